#include "platform/win32/registry.h"

#include "platform/base/little_endian.h"
#include "platform/testing/seams.h"
#include "platform/win32/handles.h"
#include "platform/win32/host_io.h"
#include "platform/win32/names.h"
#include "platform/win32/registry_file.h"
#include "platform/win32/utf16.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace pw = platform::win32;
namespace reg = platform::win32::reg;

namespace {

constexpr int kHiveCount = 3;
constexpr int kLocalMachine = 0, kCurrentUser = 1, kUsers = 2;
constexpr const char* kHiveFiles[kHiveCount] = {"HKEY_LOCAL_MACHINE.txt", "HKEY_CURRENT_USER.txt",
                                                "HKEY_USERS.txt"};
constexpr size_t kMaxKeyNameChars = 255;
constexpr size_t kMaxValueNameChars = 16383;

struct HiveState {
    std::shared_ptr<reg::Key> root;
    bool damaged = false; // the file on disk was not read completely; keep it before replacing it
};

struct Registry {
    std::mutex mutex;
    std::string folder;     // "" until chosen
    std::string testFolder; // made for the current test; removed by the next reset
    HiveState hives[kHiveCount];
};

Registry& R() {
    static Registry* r = new Registry;
    return *r;
}

class KeyObject : public pw::KernelObject {
public:
    KeyObject(std::shared_ptr<reg::Key> k, int h, REGSAM a) : key(std::move(k)), hive(h), access(a) {}
    std::shared_ptr<reg::Key> key;
    int hive;
    REGSAM access;
};

std::string DefaultFolder() {
    if (const char* dir = std::getenv("WQ5_REGISTRY_DIR"); dir && *dir) return dir;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
        return std::string(xdg) + "/wq5/registry";
    const char* home = std::getenv("HOME");
    std::string h = home && *home ? home : "";
    if (h.empty())
        if (passwd* pwent = ::getpwuid(::getuid())) h = pwent->pw_dir ? pwent->pw_dir : "";
    if (h.empty()) h = ".";
    return h + "/.config/wq5/registry";
}

// --- Under the registry lock

const std::string& Folder(Registry& r) {
    if (r.folder.empty()) r.folder = DefaultFolder();
    return r.folder;
}

void DropHives(Registry& r) {
    for (auto& h : r.hives) {
        if (h.root) h.root->MarkDeleted();
        h.root.reset();
        h.damaged = false;
    }
}

std::shared_ptr<reg::Key>& HiveRoot(Registry& r, int hive) {
    HiveState& h = r.hives[hive];
    if (h.root) return h.root;
    h.root = std::make_shared<reg::Key>();
    std::string path = Folder(r) + "/" + kHiveFiles[hive];
    if (auto text = pw::ReadHostFile(path, reg::kMaxHiveBytes)) {
        reg::ParseReport report = reg::ParseHive(*text, *h.root);
        h.damaged = report.badLines > 0 || (report.headerMissing && !text->empty());
    } else {
        h.damaged = errno != ENOENT;
    }
    return h.root;
}

LONG Save(Registry& r, int hive) {
    HiveState& h = r.hives[hive];
    if (!h.root) return ERROR_SUCCESS;
    const std::string& folder = Folder(r);
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) return ERROR_CANTWRITE;
    std::string path = folder + "/" + kHiveFiles[hive];
    if (h.damaged) {
        if (::rename(path.c_str(), (path + ".damaged").c_str()) != 0 && errno != ENOENT)
            return ERROR_CANTWRITE;
        h.damaged = false;
    }
    if (pw::WriteHostFileAtomically(path, reg::WriteHive(*h.root)) != 0) return ERROR_CANTWRITE;
    return ERROR_SUCCESS;
}

int PredefinedHive(HKEY key, bool& classes) {
    classes = false;
    intptr_t v = reinterpret_cast<intptr_t>(key);
    auto pre = [](uint32_t x) { return static_cast<intptr_t>(static_cast<int32_t>(x)); };
    if (v == pre(0x80000000u)) {
        classes = true;
        return kLocalMachine;
    }
    if (v == pre(0x80000001u)) return kCurrentUser;
    if (v == pre(0x80000002u)) return kLocalMachine;
    if (v == pre(0x80000003u)) return kUsers;
    return -1;
}

std::shared_ptr<reg::Key> ChildPtr(reg::Key& parent, std::string_view name, bool create,
                                   bool* created = nullptr) {
    if (created) *created = false;
    auto it = parent.children.find(pw::FoldCase(name));
    if (it != parent.children.end()) return it->second;
    if (!create) return nullptr;
    parent.Child(name, created);
    return parent.children.find(pw::FoldCase(name))->second;
}

struct Target {
    std::shared_ptr<reg::Key> key;
    int hive = 0;
    REGSAM access = 0;
    bool predefined = false;
};

LONG Resolve(Registry& r, HKEY handle, Target& t) {
    bool classes = false;
    int hive = PredefinedHive(handle, classes);
    if (hive >= 0) {
        t.hive = hive;
        t.access = KEY_ALL_ACCESS;
        t.predefined = true;
        t.key = HiveRoot(r, hive);
        if (classes) t.key = ChildPtr(*ChildPtr(*t.key, "Software", true), "Classes", true);
        return ERROR_SUCCESS;
    }
    auto object = pw::LookupHandleAs<KeyObject>(reinterpret_cast<HANDLE>(handle));
    if (!object) return ERROR_INVALID_HANDLE;
    if (object->key->deleted) return ERROR_KEY_DELETED;
    t.key = object->key;
    t.hive = object->hive;
    t.access = object->access;
    return ERROR_SUCCESS;
}

size_t Depth(const reg::Key& key) {
    size_t d = 0;
    for (const reg::Key* k = &key; k->parent; k = k->parent)
        ++d;
    return d;
}

LONG SplitPath(std::string_view path, std::vector<std::string>& parts, size_t startDepth) {
    parts.clear();
    if (!path.empty() && path.front() == '\\') return ERROR_BAD_PATHNAME;
    while (!path.empty()) {
        size_t cut = path.find('\\');
        std::string_view part = path.substr(0, cut);
        if (!part.empty()) {
            if (pw::wide::FromUtf8(part).size() > kMaxKeyNameChars) return ERROR_INVALID_PARAMETER;
            parts.emplace_back(part);
        }
        if (cut == std::string_view::npos) break;
        path.remove_prefix(cut + 1);
    }
    if (startDepth + parts.size() > reg::kMaxDepth) return ERROR_INVALID_PARAMETER;
    return ERROR_SUCCESS;
}

std::shared_ptr<reg::Key> Walk(std::shared_ptr<reg::Key> from, const std::vector<std::string>& parts) {
    for (const auto& p : parts) {
        from = ChildPtr(*from, p, false);
        if (!from) return nullptr;
    }
    return from;
}

REGSAM NormalizeAccess(REGSAM desired) {
    if (desired & (GENERIC_ALL | MAXIMUM_ALLOWED)) return KEY_ALL_ACCESS;
    REGSAM a = desired & KEY_ALL_ACCESS;
    if (desired & GENERIC_READ) a |= KEY_READ;
    if (desired & GENERIC_WRITE) a |= KEY_WRITE;
    return a;
}

HKEY NewHandle(std::shared_ptr<reg::Key> key, int hive, REGSAM access) {
    return reinterpret_cast<HKEY>(
        pw::InsertHandle(std::make_shared<KeyObject>(std::move(key), hive, access)));
}

bool ValueNameFits(std::string_view name) {
    return pw::wide::FromUtf8(name).size() <= kMaxValueNameChars;
}

// The bytes a query gives: the stored (narrow) form, or UTF-16 for the wide calls' strings.
std::string ValueBytes(const reg::Value& v, bool wide) {
    if (!wide || !reg::IsStringType(v.type)) return v.data;
    std::u16string w = pw::wide::FromUtf8(v.data);
    std::string out;
    out.reserve(w.size() * 2);
    for (char16_t c : w) {
        out.push_back(static_cast<char>(c & 0xFF));
        out.push_back(static_cast<char>(c >> 8));
    }
    return out;
}

std::string StoredBytes(DWORD type, const BYTE* data, DWORD size, bool wide) {
    std::string raw(reinterpret_cast<const char*>(data), size);
    if (!wide || !reg::IsStringType(type)) return raw;
    std::u16string w;
    for (size_t k = 0; k + 1 < raw.size(); k += 2)
        w.push_back(platform::base::LoadU16(reinterpret_cast<const uint8_t*>(raw.data()) + k));
    return pw::wide::ToUtf8(w);
}

LONG CopyData(const std::string& bytes, LPBYTE data, LPDWORD size) {
    if (!size) return data ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
    if (!data) {
        *size = static_cast<DWORD>(bytes.size());
        return ERROR_SUCCESS;
    }
    if (*size < bytes.size()) {
        *size = static_cast<DWORD>(bytes.size());
        return ERROR_MORE_DATA;
    }
    std::memcpy(data, bytes.data(), bytes.size());
    *size = static_cast<DWORD>(bytes.size());
    return ERROR_SUCCESS;
}

// The key below key; with create, what is missing of the path is made first (the key must allow
// creating subkeys), and disposition, when given, says whether anything was.
LONG OpenOrCreateKey(HKEY key, std::string_view subKey, REGSAM desired, bool create, PHKEY result,
                     LPDWORD disposition) {
    if (!result) return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    Registry& r = R();
    std::lock_guard lock(r.mutex);
    Target t;
    if (LONG err = Resolve(r, key, t)) return err;
    std::vector<std::string> parts;
    if (LONG err = SplitPath(subKey, parts, Depth(*t.key))) return err;
    auto node = Walk(t.key, parts);
    bool created = false;
    if (!node) {
        if (!create) return ERROR_FILE_NOT_FOUND;
        if (!(t.access & KEY_CREATE_SUB_KEY)) return ERROR_ACCESS_DENIED;
        node = t.key;
        for (const auto& p : parts) {
            bool made = false;
            node = ChildPtr(*node, p, true, &made);
            created = created || made;
        }
    }
    if (created)
        if (LONG err = Save(r, t.hive)) return err;
    if (disposition) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    *result = NewHandle(node, t.hive, NormalizeAccess(desired));
    return ERROR_SUCCESS;
}

LONG OpenKey(HKEY key, std::string_view subKey, REGSAM desired, PHKEY result) {
    return OpenOrCreateKey(key, subKey, desired, false, result, nullptr);
}

LONG CreateKey(HKEY key, std::string_view subKey, REGSAM desired, PHKEY result, LPDWORD disposition) {
    return OpenOrCreateKey(key, subKey, desired, true, result, disposition);
}

LONG QueryValue(HKEY key, std::string_view name, LPDWORD type, LPBYTE data, LPDWORD size, bool wide) {
    Registry& r = R();
    std::lock_guard lock(r.mutex);
    Target t;
    if (LONG err = Resolve(r, key, t)) return err;
    if (!(t.access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
    const reg::Value* v = t.key->FindValue(name);
    if (!v) return ERROR_FILE_NOT_FOUND;
    if (type) *type = v->type;
    return CopyData(ValueBytes(*v, wide), data, size);
}

LONG SetValue(HKEY key, std::string_view name, DWORD type, const BYTE* data, DWORD size, bool wide) {
    if ((!data && size) || size > reg::kMaxValueBytes || !ValueNameFits(name)) return ERROR_INVALID_PARAMETER;
    Registry& r = R();
    std::lock_guard lock(r.mutex);
    Target t;
    if (LONG err = Resolve(r, key, t)) return err;
    if (!(t.access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
    t.key->SetValue(name, type, data ? StoredBytes(type, data, size, wide) : std::string());
    return Save(r, t.hive);
}

// Removes a key from its parent and marks it (and what is below) deleted.
void Unlink(reg::Key& key) {
    if (key.parent) key.parent->children.erase(pw::FoldCase(key.name));
}

std::string Narrow(LPCWSTR s) {
    return s ? pw::wide::ToUtf8(pw::wide::View(s)) : std::string();
}

void ResetHook() {
    Registry& r = R();
    std::lock_guard lock(r.mutex);
    DropHives(r);
    std::error_code ec;
    if (!r.testFolder.empty()) std::filesystem::remove_all(r.testFolder, ec);
    static std::atomic<unsigned> counter{0};
    const char* base = std::getenv("WQ5_TEST_TMP");
    std::filesystem::path root =
        base && *base ? std::filesystem::path(base) : std::filesystem::temp_directory_path(ec);
    r.testFolder =
        (root / ("wq5-registry-" + std::to_string(::getpid()) + "-" + std::to_string(counter++))).string();
    r.folder = r.testFolder;
}

const bool g_registered = [] {
    platform::testing::RegisterReset(&ResetHook);
    return true;
}();

} // namespace

LONG RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD, REGSAM desired, PHKEY result) {
    return OpenKey(key, subKey ? subKey : "", desired, result);
}

LONG RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD, REGSAM desired, PHKEY result) {
    return OpenKey(key, Narrow(subKey), desired, result);
}

LONG RegCreateKeyExA(HKEY key, LPCSTR subKey, DWORD, LPSTR, DWORD, REGSAM desired, LPSECURITY_ATTRIBUTES,
                     PHKEY result, LPDWORD disposition) {
    if (!subKey) return ERROR_INVALID_PARAMETER;
    return CreateKey(key, subKey, desired, result, disposition);
}

LONG RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD, LPWSTR, DWORD, REGSAM desired, LPSECURITY_ATTRIBUTES,
                     PHKEY result, LPDWORD disposition) {
    if (!subKey) return ERROR_INVALID_PARAMETER;
    return CreateKey(key, Narrow(subKey), desired, result, disposition);
}

LONG RegCloseKey(HKEY key) {
    bool classes = false;
    if (PredefinedHive(key, classes) >= 0) return ERROR_SUCCESS;
    HANDLE h = reinterpret_cast<HANDLE>(key);
    if (!pw::LookupHandleAs<KeyObject>(h) || !pw::RemoveHandle(h)) return ERROR_INVALID_HANDLE;
    return ERROR_SUCCESS;
}

LONG RegQueryValueExA(HKEY key, LPCSTR valueName, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD dataSize) {
    return QueryValue(key, valueName ? valueName : "", type, data, dataSize, false);
}

LONG RegQueryValueExW(HKEY key, LPCWSTR valueName, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD dataSize) {
    return QueryValue(key, Narrow(valueName), type, data, dataSize, true);
}

LONG RegSetValueExA(HKEY key, LPCSTR valueName, DWORD, DWORD type, const BYTE* data, DWORD dataSize) {
    return SetValue(key, valueName ? valueName : "", type, data, dataSize, false);
}

LONG RegSetValueExW(HKEY key, LPCWSTR valueName, DWORD, DWORD type, const BYTE* data, DWORD dataSize) {
    return SetValue(key, Narrow(valueName), type, data, dataSize, true);
}

LONG RegDeleteValueA(HKEY key, LPCSTR valueName) {
    Registry& r = R();
    std::lock_guard lock(r.mutex);
    Target t;
    if (LONG err = Resolve(r, key, t)) return err;
    if (!(t.access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
    if (!t.key->DeleteValue(valueName ? valueName : "")) return ERROR_FILE_NOT_FOUND;
    return Save(r, t.hive);
}

LONG RegDeleteKeyA(HKEY key, LPCSTR subKey) {
    if (!subKey) return ERROR_INVALID_PARAMETER;
    Registry& r = R();
    std::lock_guard lock(r.mutex);
    Target t;
    if (LONG err = Resolve(r, key, t)) return err;
    std::vector<std::string> parts;
    if (LONG err = SplitPath(subKey, parts, Depth(*t.key))) return err;
    if (parts.empty() && t.predefined) return ERROR_ACCESS_DENIED;
    auto node = Walk(t.key, parts);
    if (!node) return ERROR_FILE_NOT_FOUND;
    if (!node->parent || !node->children.empty()) return ERROR_ACCESS_DENIED;
    Unlink(*node);
    node->MarkDeleted();
    return Save(r, t.hive);
}

LONG RegDeleteTreeA(HKEY key, LPCSTR subKey) {
    Registry& r = R();
    std::lock_guard lock(r.mutex);
    Target t;
    if (LONG err = Resolve(r, key, t)) return err;
    std::vector<std::string> parts;
    if (LONG err = SplitPath(subKey ? subKey : "", parts, Depth(*t.key))) return err;
    auto node = Walk(t.key, parts);
    if (!node) return ERROR_FILE_NOT_FOUND;
    if (parts.empty()) { // empty the key itself
        for (auto& [folded, child] : node->children)
            child->MarkDeleted();
        node->children.clear();
        node->values.clear();
        node->valueIndex.clear();
    } else {
        Unlink(*node);
        node->MarkDeleted();
    }
    return Save(r, t.hive);
}

LONG RegEnumKeyExA(HKEY key, DWORD index, LPSTR name, LPDWORD nameLength, LPDWORD, LPSTR keyClass,
                   LPDWORD classLength, LPFILETIME lastWriteTime) {
    if (!name || !nameLength) return ERROR_INVALID_PARAMETER;
    Registry& r = R();
    std::lock_guard lock(r.mutex);
    Target t;
    if (LONG err = Resolve(r, key, t)) return err;
    if (!(t.access & KEY_ENUMERATE_SUB_KEYS)) return ERROR_ACCESS_DENIED;
    if (index >= t.key->children.size()) return ERROR_NO_MORE_ITEMS;
    auto it = t.key->children.begin();
    std::advance(it, index);
    const std::string& childName = it->second->name;
    if (childName.size() + 1 > *nameLength) return ERROR_MORE_DATA;
    std::memcpy(name, childName.c_str(), childName.size() + 1);
    *nameLength = static_cast<DWORD>(childName.size());
    if (keyClass && classLength && *classLength) keyClass[0] = 0;
    if (classLength) *classLength = 0;
    if (lastWriteTime) *lastWriteTime = FILETIME{0, 0};
    return ERROR_SUCCESS;
}

LONG RegEnumValueA(HKEY key, DWORD index, LPSTR valueName, LPDWORD valueNameLength, LPDWORD, LPDWORD type,
                   LPBYTE data, LPDWORD dataSize) {
    if (!valueName || !valueNameLength) return ERROR_INVALID_PARAMETER;
    Registry& r = R();
    std::lock_guard lock(r.mutex);
    Target t;
    if (LONG err = Resolve(r, key, t)) return err;
    if (!(t.access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
    if (index >= t.key->values.size()) return ERROR_NO_MORE_ITEMS;
    const reg::Value& v = t.key->values[index];
    if (v.name.size() + 1 > *valueNameLength) return ERROR_MORE_DATA;
    std::memcpy(valueName, v.name.c_str(), v.name.size() + 1);
    *valueNameLength = static_cast<DWORD>(v.name.size());
    if (type) *type = v.type;
    return CopyData(v.data, data, dataSize);
}

LONG RegQueryInfoKeyA(HKEY key, LPSTR keyClass, LPDWORD classLength, LPDWORD, LPDWORD subKeys,
                      LPDWORD maxSubKeyLength, LPDWORD maxClassLength, LPDWORD values,
                      LPDWORD maxValueNameLength, LPDWORD maxValueLength, LPDWORD securityDescriptorSize,
                      LPFILETIME lastWriteTime) {
    Registry& r = R();
    std::lock_guard lock(r.mutex);
    Target t;
    if (LONG err = Resolve(r, key, t)) return err;
    if (!(t.access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
    size_t maxKey = 0, maxName = 0, maxData = 0;
    for (const auto& [folded, child] : t.key->children)
        maxKey = std::max(maxKey, child->name.size());
    for (const auto& v : t.key->values) {
        maxName = std::max(maxName, v.name.size());
        maxData = std::max(maxData, v.data.size());
    }
    if (keyClass && classLength && *classLength) keyClass[0] = 0;
    if (classLength) *classLength = 0;
    if (subKeys) *subKeys = static_cast<DWORD>(t.key->children.size());
    if (maxSubKeyLength) *maxSubKeyLength = static_cast<DWORD>(maxKey);
    if (maxClassLength) *maxClassLength = 0;
    if (values) *values = static_cast<DWORD>(t.key->values.size());
    if (maxValueNameLength) *maxValueNameLength = static_cast<DWORD>(maxName);
    if (maxValueLength) *maxValueLength = static_cast<DWORD>(maxData);
    if (securityDescriptorSize) *securityDescriptorSize = 0;
    if (lastWriteTime) *lastWriteTime = FILETIME{0, 0};
    return ERROR_SUCCESS;
}

LONG RegQueryValueA(HKEY key, LPCSTR subKey, LPSTR data, LPLONG dataSize) {
    Registry& r = R();
    std::lock_guard lock(r.mutex);
    Target t;
    if (LONG err = Resolve(r, key, t)) return err;
    std::vector<std::string> parts;
    if (LONG err = SplitPath(subKey ? subKey : "", parts, Depth(*t.key))) return err;
    auto node = Walk(t.key, parts);
    if (!node) return ERROR_FILE_NOT_FOUND;
    const reg::Value* v = node->FindValue("");
    if (v && v->type != REG_SZ && v->type != REG_EXPAND_SZ) return ERROR_INVALID_DATA;
    std::string text = v ? v->data : std::string();
    if (text.empty() || text.back() != '\0') text.push_back('\0');
    if (!dataSize) return data ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
    if (!data || *dataSize < static_cast<LONG>(text.size())) {
        *dataSize = static_cast<LONG>(text.size());
        return data ? ERROR_MORE_DATA : ERROR_SUCCESS;
    }
    std::memcpy(data, text.data(), text.size());
    *dataSize = static_cast<LONG>(text.size());
    return ERROR_SUCCESS;
}

LONG RegSetValueA(HKEY key, LPCSTR subKey, DWORD type, LPCSTR data, DWORD) {
    if (type != REG_SZ || !data) return ERROR_INVALID_PARAMETER;
    Registry& r = R();
    std::lock_guard lock(r.mutex);
    Target t;
    if (LONG err = Resolve(r, key, t)) return err;
    std::vector<std::string> parts;
    if (LONG err = SplitPath(subKey ? subKey : "", parts, Depth(*t.key))) return err;
    auto node = Walk(t.key, parts);
    if (!node) {
        if (!(t.access & KEY_CREATE_SUB_KEY)) return ERROR_ACCESS_DENIED;
        node = t.key;
        for (const auto& p : parts)
            node = ChildPtr(*node, p, true);
    } else if (parts.empty() && !(t.access & KEY_SET_VALUE)) {
        return ERROR_ACCESS_DENIED;
    }
    node->SetValue("", REG_SZ, std::string(data) + '\0');
    return Save(r, t.hive);
}

namespace platform::win32 {

std::string DumpRegistry(HKEY key) {
    Registry& r = R();
    std::lock_guard lock(r.mutex);
    Target t;
    if (Resolve(r, key, t) != ERROR_SUCCESS) return {};
    return reg::WriteHive(*t.key, false);
}

} // namespace platform::win32

namespace platform::testing {

void UseRegistryFolder(const std::string& hostFolder) {
    Registry& r = R();
    std::lock_guard lock(r.mutex);
    DropHives(r);
    r.folder = hostFolder;
}

std::string RegistryFolder() {
    Registry& r = R();
    std::lock_guard lock(r.mutex);
    return Folder(r);
}

void ReloadRegistry() {
    Registry& r = R();
    std::lock_guard lock(r.mutex);
    DropHives(r);
}

} // namespace platform::testing
