// Resources of modules: the program's linked bundles, data modules from bundle files, look-ups by
// language and strings.
#include "platform/win32/resources.h"

#include "platform/win32/locale.h"
#include "platform/win32/modules.h"
#include "platform/win32/pe_resources.h"
#include "platform/win32/resource_bundle.h"
#include "platform/win32/utf16.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <vector>

namespace platform::win32 {
namespace {

// Bundle files larger than this are refused rather than read.
constexpr std::streamoff kMaxBundleFile = std::streamoff{256} << 20;

struct Bundle {
    std::vector<uint8_t> owned; // data modules own their bytes; linked bundles do not
    BundleView view;
    const uint8_t* linked = nullptr; // the linked bytes
    HMODULE module = nullptr;        // the shared library they are linked into; null: the program
    // Entries in type and name order (as the compiler writes them): looked up by halving, so a
    // library with thousands of resources costs no more than a small one.
    bool sorted = false;
};

bool KeyLess(const BundleView::Entry& a, const BundleView::Entry& b) {
    return a.type < b.type || (a.type == b.type && a.name < b.name);
}

void MarkSorted(Bundle& b) {
    b.sorted = std::is_sorted(b.view.entries.begin(), b.view.entries.end(), KeyLess);
}

// The entries of type and name: a sorted bundle's equal range, else all of them.
std::pair<const BundleView::Entry*, const BundleView::Entry*>
Candidates(const Bundle& b, const ResourceKey& type, const ResourceKey& name) {
    const BundleView::Entry* first = b.view.entries.data();
    const BundleView::Entry* last = first + b.view.entries.size();
    if (!b.sorted) return {first, last};
    BundleView::Entry key{type, name, 0, nullptr, 0};
    return std::equal_range(first, last, key, KeyLess);
}

bool Holds(const Bundle& b, const BundleView::Entry* e) {
    const BundleView::Entry* first = b.view.entries.data();
    const std::less<const BundleView::Entry*> less;
    return !less(e, first) && less(e, first + b.view.entries.size());
}

struct DataModule {
    std::string path;
    Bundle bundle;
    long references = 1;
};

struct Table {
    std::mutex mutex;
    std::vector<Bundle> program; // newest first
    std::list<DataModule> data;  // stable addresses: the handle points into an element
};

Table& T() {
    static Table* t = new Table;
    return *t;
}

HMODULE HandleOf(const DataModule& m) {
    // Data modules are told apart from code modules by the low bit, as on Windows.
    return reinterpret_cast<HMODULE>(reinterpret_cast<uintptr_t>(&m) | 2);
}

DataModule* DataOf(HMODULE module) {
    const auto v = reinterpret_cast<uintptr_t>(module);
    if (!(v & 2)) return nullptr;
    for (DataModule& m : T().data)
        if (HandleOf(m) == module) return &m;
    return nullptr;
}

// The bundles of a module, searched in order; empty for an unknown module.
std::vector<const Bundle*> BundlesOf(HMODULE module) {
    std::vector<const Bundle*> out;
    if (DataModule* d = DataOf(module)) {
        out.push_back(&d->bundle);
        return out;
    }
    if (module == GetModuleHandleA(nullptr)) module = nullptr;
    for (const Bundle& b : T().program)
        if (b.module == module) out.push_back(&b);
    return out;
}

const BundleView::Entry* Exact(const std::vector<const Bundle*>& bundles, const ResourceKey& type,
                               const ResourceKey& name, int language) {
    for (const Bundle* b : bundles) {
        const auto [first, last] = Candidates(*b, type, name);
        for (const BundleView::Entry* e = first; e != last; ++e)
            if (e->type == type && e->name == name && (language < 0 || e->language == language)) return e;
    }
    return nullptr;
}

const BundleView::Entry* Primary(const std::vector<const Bundle*>& bundles, const ResourceKey& type,
                                 const ResourceKey& name, WORD primary) {
    for (const Bundle* b : bundles) {
        const auto [first, last] = Candidates(*b, type, name);
        for (const BundleView::Entry* e = first; e != last; ++e)
            if (e->type == type && e->name == name && PRIMARYLANGID(e->language) == primary) return e;
    }
    return nullptr;
}

const BundleView::Entry* Look(HMODULE module, const ResourceKey& type, const ResourceKey& name, int language,
                              bool fallback) {
    std::lock_guard lock(T().mutex);
    const auto bundles = BundlesOf(module);
    const auto exact = [&](int l) { return Exact(bundles, type, name, l); };
    if (language >= 0) {
        if (auto* e = exact(language)) return e;
        if (auto* e = exact(MAKELANGID(PRIMARYLANGID(static_cast<LANGID>(language)), SUBLANG_NEUTRAL)))
            return e;
        if (auto* e = exact(LANG_NEUTRAL)) return e;
        if (!fallback) return nullptr;
        if (auto* e = Primary(bundles, type, name, PRIMARYLANGID(static_cast<LANGID>(language)))) return e;
        if (auto* e = exact(GetUserDefaultUILanguage())) return e;
        if (auto* e = exact(0x0409)) return e;
    }
    return exact(-1);
}

HRSRC AsHandle(const BundleView::Entry* e) {
    return reinterpret_cast<HRSRC>(const_cast<BundleView::Entry*>(e));
}

const BundleView::Entry* Known(HRSRC resource) {
    if (!resource) return nullptr;
    std::lock_guard lock(T().mutex);
    const auto* wanted = reinterpret_cast<const BundleView::Entry*>(resource);
    for (const Bundle& b : T().program)
        if (Holds(b, wanted)) return wanted;
    for (const DataModule& d : T().data)
        if (Holds(d.bundle, wanted)) return wanted;
    return nullptr;
}

HRSRC Find(HMODULE module, const ResourceKey& type, const ResourceKey& name, int language, bool fallback) {
    const BundleView::Entry* e = Look(module, type, name, language, fallback);
    if (!e) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    return AsHandle(e);
}

// The string's UTF-16 text in its table block; false when the block or the string is missing.
bool StringOf(HINSTANCE instance, UINT id, std::u16string_view* out) {
    ResourceKey type, block;
    type.id = 6;
    block.id = static_cast<uint16_t>((id >> 4) + 1);
    const BundleView::Entry* e = Look(instance, type, block, GetThreadUILanguage(), true);
    if (!e) return false;
    size_t at = 0;
    for (UINT i = 0; i < 16; ++i) {
        if (at + 2 > e->size) return false;
        const size_t length = static_cast<size_t>(e->data[at] | (e->data[at + 1] << 8));
        at += 2;
        if (length > (e->size - at) / 2) return false;
        if (i == (id & 15)) {
            if (!length) return false;
            // The bundle's bytes are 4-aligned in memory and the strings 2-aligned in the block.
            *out = std::u16string_view(reinterpret_cast<const char16_t*>(e->data + at), length);
            return true;
        }
        at += 2 * length;
    }
    return false;
}

} // namespace

void RegisterProgramResources(const uint8_t* data, size_t size) {
    Bundle b;
    if (!ReadBundle(data, size, &b.view)) return;
    MarkSorted(b);
    b.linked = data;
    // Bytes inside a shared library are that library's resources.
    HMODULE module = nullptr;
    if (GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                               GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           reinterpret_cast<LPCSTR>(data), &module) &&
        module != GetModuleHandleA(nullptr))
        b.module = module;
    std::lock_guard lock(T().mutex);
    T().program.insert(T().program.begin(), std::move(b));
}

void UnregisterProgramResources(const uint8_t* data) {
    std::lock_guard lock(T().mutex);
    std::erase_if(T().program, [data](const Bundle& b) { return b.linked == data; });
}

HMODULE LoadDataModule(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    const std::streamoff size = in.tellg();
    if (size < 0 || size > kMaxBundleFile) {
        SetLastError(ERROR_BAD_EXE_FORMAT);
        return nullptr;
    }
    std::lock_guard lock(T().mutex);
    for (DataModule& m : T().data)
        if (m.path == path) {
            ++m.references;
            return HandleOf(m);
        }
    DataModule m;
    m.path = path;
    m.bundle.owned.resize(static_cast<size_t>(size));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(m.bundle.owned.data()), size)) {
        SetLastError(ERROR_BAD_EXE_FORMAT);
        return nullptr;
    }
    // A Windows program file's resources become a bundle of their own.
    if (LooksLikePe(m.bundle.owned.data(), m.bundle.owned.size())) {
        std::vector<BundleEntry> entries;
        if (!ReadPeResources(m.bundle.owned.data(), m.bundle.owned.size(), &entries)) {
            SetLastError(ERROR_BAD_EXE_FORMAT);
            return nullptr;
        }
        m.bundle.owned = WriteBundle(std::move(entries));
    }
    if (!ReadBundle(m.bundle.owned.data(), m.bundle.owned.size(), &m.bundle.view)) {
        SetLastError(ERROR_BAD_EXE_FORMAT);
        return nullptr;
    }
    MarkSorted(m.bundle);
    T().data.push_back(std::move(m));
    return HandleOf(T().data.back());
}

bool IsDataModule(HMODULE module) {
    std::lock_guard lock(T().mutex);
    return DataOf(module) != nullptr;
}

bool ReleaseDataModule(HMODULE module) {
    std::lock_guard lock(T().mutex);
    DataModule* d = DataOf(module);
    if (!d) return false;
    if (--d->references == 0) T().data.remove_if([d](const DataModule& m) { return &m == d; });
    return true;
}

bool DataModulePath(HMODULE module, std::string* path) {
    std::lock_guard lock(T().mutex);
    DataModule* d = DataOf(module);
    if (!d) return false;
    *path = d->path;
    return true;
}

bool ResourceExtent(const void* address, const uint8_t** begin, size_t* size) {
    const auto* p = static_cast<const uint8_t*>(address);
    std::lock_guard lock(T().mutex);
    const auto inside = [&](const BundleView& v) {
        for (const auto& e : v.entries)
            if (p >= e.data && p < e.data + e.size) {
                *begin = e.data;
                *size = e.size;
                return true;
            }
        return false;
    };
    for (const Bundle& b : T().program)
        if (inside(b.view)) return true;
    for (const DataModule& d : T().data)
        if (inside(d.bundle.view)) return true;
    return false;
}

} // namespace platform::win32

using namespace platform::win32;

HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type) {
    if (!name || !type) return nullptr;
    return Find(module, KeyOf(type), KeyOf(name), GetThreadUILanguage(), true);
}

HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type) {
    if (!name || !type) return nullptr;
    return Find(module, KeyOfWide(type), KeyOfWide(name), GetThreadUILanguage(), true);
}

HRSRC FindResourceExA(HMODULE module, LPCSTR type, LPCSTR name, WORD language) {
    if (!name || !type) return nullptr;
    if (language == 0) return Find(module, KeyOf(type), KeyOf(name), GetThreadUILanguage(), true);
    return Find(module, KeyOf(type), KeyOf(name), language, false);
}

HRSRC FindResourceExW(HMODULE module, LPCWSTR type, LPCWSTR name, WORD language) {
    if (!name || !type) return nullptr;
    if (language == 0) return Find(module, KeyOfWide(type), KeyOfWide(name), GetThreadUILanguage(), true);
    return Find(module, KeyOfWide(type), KeyOfWide(name), language, false);
}

HGLOBAL LoadResource(HMODULE, HRSRC resource) {
    const BundleView::Entry* e = Known(resource);
    if (!e) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return nullptr;
    }
    return const_cast<uint8_t*>(e->data);
}

LPVOID LockResource(HGLOBAL data) {
    return data;
}

DWORD SizeofResource(HMODULE, HRSRC resource) {
    const BundleView::Entry* e = Known(resource);
    return e ? e->size : 0;
}

BOOL FreeResource(HGLOBAL) {
    return FALSE;
}

int LoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int size) {
    if (!buffer) return 0;
    std::u16string_view text;
    if (!StringOf(instance, id, &text)) {
        if (size > 0) buffer[0] = 0;
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return 0;
    }
    if (size == 0) {
        *reinterpret_cast<const char16_t**>(buffer) = text.data();
        return static_cast<int>(text.size());
    }
    const size_t n = std::min(text.size(), static_cast<size_t>(size) - 1);
    std::memcpy(buffer, text.data(), n * sizeof(char16_t));
    buffer[n] = 0;
    return static_cast<int>(n);
}

int LoadStringA(HINSTANCE instance, UINT id, LPSTR buffer, int size) {
    if (!buffer || size <= 0) return 0;
    buffer[0] = 0;
    std::u16string_view text;
    if (!StringOf(instance, id, &text)) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return 0;
    }
    const std::string utf8 = wide::ToUtf8(text);
    size_t n = std::min(utf8.size(), static_cast<size_t>(size) - 1);
    while (n > 0 && n < utf8.size() && (static_cast<unsigned char>(utf8[n]) & 0xC0) == 0x80)
        --n; // not inside a character
    std::memcpy(buffer, utf8.data(), n);
    buffer[n] = 0;
    return static_cast<int>(n);
}
