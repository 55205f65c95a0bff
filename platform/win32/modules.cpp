#include "platform/win32/modules.h"
#include "platform/win32/pe_resources.h"
#include "platform/win32/resource_bundle.h"
#include "platform/win32/resources.h"

#include "platform/testing/seams.h"
#include "platform/win32/crt.h"
#include "platform/win32/kernel_object.h"
#include "platform/win32/locale.h"
#include "platform/win32/objects.h"
#include "platform/win32/paths.h"
#include "platform/win32/sync.h"
#include "platform/win32/text.h"
#include "platform/win32/threads.h"

#include <dlfcn.h>
#include <elf.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <set>

namespace platform::win32 {
namespace {

// ---------------------------------------------------------------------------------------------
// Names

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return out;
}

bool EndsWithNoCase(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && Lower(s.substr(s.size() - suffix.size())) == suffix;
}

bool HasDirectory(std::string_view name) {
    return name.find_first_of("/\\") != std::string_view::npos || (name.size() >= 2 && name[1] == ':');
}

std::string_view BaseName(std::string_view path) {
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The registry key of a module name: its file name without folder and ".dll", lower case.
std::string ModuleKey(std::string_view name) {
    std::string key = Lower(BaseName(name));
    if (EndsWithNoCase(key, ".dll")) key.resize(key.size() - 4);
    return key;
}

// Module paths go through the path layer (drive letters, case-insensitive lookup); a path it
// cannot map is tried as written, with "/" separators.
std::string DefaultMapper(std::string_view path) {
    if (std::string host = ToHostPath(path); !host.empty()) return host;
    std::string out(path);
    for (char& c : out)
        if (c == '\\') c = '/';
    return out;
}

bool IsRegularFile(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string RealPath(const std::string& path) {
    char buffer[PATH_MAX];
    return realpath(path.c_str(), buffer) ? std::string(buffer) : path;
}

std::string ProgramPath() {
    char buffer[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
}

std::string DirectoryOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

std::string CurrentDirectory() {
    char buffer[PATH_MAX];
    return getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string(".");
}

// ---------------------------------------------------------------------------------------------
// Images of the loaded shared objects

struct Image {
    uintptr_t base = 0; // lowest mapped address: the module handle
    uintptr_t end = 0;
    uintptr_t bias = 0;
    uintptr_t entry = 0;
    std::string path;
    bool program = false;
};

int CollectImage(dl_phdr_info* info, size_t, void* data) {
    auto* images = static_cast<std::vector<Image>*>(data);
    const bool program = images->empty(); // the dynamic linker lists the program first
    const char* name = info->dlpi_name;
    // Objects without a file (the vDSO) are not modules.
    if (!program && (!name || !std::strchr(name, '/'))) return 0;
    Image image;
    image.program = program;
    image.bias = info->dlpi_addr;
    uintptr_t low = UINTPTR_MAX, high = 0;
    bool headerMapped = false;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const auto& ph = info->dlpi_phdr[i];
        if (ph.p_type != PT_LOAD) continue;
        if (ph.p_vaddr < low) {
            low = ph.p_vaddr;
            headerMapped = ph.p_offset == 0;
        }
        high = std::max<uintptr_t>(high, ph.p_vaddr + ph.p_memsz);
    }
    if (low == UINTPTR_MAX) return 0;
    const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    image.base = (info->dlpi_addr + low) & ~(page - 1);
    image.end = info->dlpi_addr + high;
    if (headerMapped) {
        const auto* header = reinterpret_cast<const ElfW(Ehdr)*>(image.base);
        if (std::memcmp(header->e_ident, ELFMAG, SELFMAG) == 0 && header->e_entry != 0)
            image.entry = info->dlpi_addr + header->e_entry;
    }
    image.path = program ? ProgramPath() : std::string(name);
    images->push_back(std::move(image));
    return 0;
}

// Never call with the registry lock held: the dynamic linker's lock is taken here, and a library's
// constructors may call into this file while it is held.
std::vector<Image> Images() {
    std::vector<Image> images;
    dl_iterate_phdr(CollectImage, &images);
    return images;
}

bool ImageAt(uintptr_t base, Image* out) {
    for (auto& image : Images())
        if (image.base == base) {
            *out = std::move(image);
            return true;
        }
    return false;
}

bool ImageContaining(uintptr_t address, Image* out) {
    for (auto& image : Images())
        if (address >= image.base && address < image.end) {
            *out = std::move(image);
            return true;
        }
    return false;
}

uintptr_t ProgramBase() {
    static const uintptr_t base = [] {
        auto images = Images();
        return images.empty() ? uintptr_t{0} : images.front().base;
    }();
    return base;
}

HMODULE AsModule(uintptr_t base) {
    return reinterpret_cast<HMODULE>(base);
}
uintptr_t AsBase(HMODULE module) {
    return reinterpret_cast<uintptr_t>(module);
}

// ---------------------------------------------------------------------------------------------
// The registry

struct Linked {
    std::string name; // as first registered
    std::map<std::string, void*> byName;
    std::map<WORD, void*> byOrdinal;

    void Add(const std::vector<LinkedExport>& exports) {
        for (const auto& e : exports) {
            byName[e.name] = e.address;
            if (e.ordinal) byOrdinal[e.ordinal] = e.address;
        }
    }
    void* Find(LPCSTR proc) const {
        if (IS_INTRESOURCE(proc)) {
            auto it = byOrdinal.find(static_cast<WORD>(reinterpret_cast<uintptr_t>(proc)));
            return it == byOrdinal.end() ? nullptr : it->second;
        }
        auto it = byName.find(proc);
        return it == byName.end() ? nullptr : it->second;
    }
};

struct Loaded {
    void* handle;
    std::string path; // real path
    long references;
};

struct Registry {
    std::mutex mutex;
    std::map<std::string, std::unique_ptr<Linked>> linked;
    std::map<uintptr_t, Loaded> loaded;
    Linked program;
    std::set<std::string> absent;
    ModulePathMapper mapper = DefaultMapper;
    uint32_t attempts = 0;

    const Linked* LinkedOf(HMODULE module) const {
        for (const auto& [key, entry] : linked)
            if (reinterpret_cast<HMODULE>(entry.get()) == module) return entry.get();
        return nullptr;
    }
};

void ResetSeams();

Registry& State() {
    static Registry* registry = [] {
        auto* r = new Registry;
        // kernel32's exports that the system looks up by name.
        auto kernel32 = std::make_unique<Linked>();
        kernel32->name = "kernel32";
        kernel32->Add(
            {Export("InitializeCriticalSectionAndSpinCount", &InitializeCriticalSectionAndSpinCount),
             Export("GetUserDefaultUILanguage", &GetUserDefaultUILanguage),
             Export("GetLongPathNameA", &GetLongPathNameA), Export("GetLongPathNameW", &GetLongPathNameW)});
        r->linked.emplace("kernel32", std::move(kernel32));
        return r;
    }();
    static const bool registered = (platform::testing::RegisterReset(ResetSeams), true);
    (void)registered;
    return *registry;
}

void ResetSeams() {
    auto& r = State();
    std::lock_guard lock(r.mutex);
    r.absent.clear();
    r.attempts = 0;
}

// The files a module name may be, in the order they are tried.
std::vector<std::string> Candidates(std::string_view name) {
    ModulePathMapper mapper;
    {
        auto& r = State();
        std::lock_guard lock(r.mutex);
        mapper = r.mapper;
    }
    const bool hasDirectory = HasDirectory(name);
    const std::string host = hasDirectory ? mapper(name) : std::string(name);
    const size_t slash = host.find_last_of('/');
    std::string file = slash == std::string::npos ? host : host.substr(slash + 1);
    std::vector<std::string> folders;
    if (slash != std::string::npos)
        folders.push_back(slash == 0 ? std::string("/") : host.substr(0, slash));
    else
        folders = {DirectoryOf(ProgramPath()), CurrentDirectory()};
    // Windows' rule: no extension means ".dll"; a trailing dot means no extension at all.
    if (!file.empty() && file.back() == '.') {
        while (!file.empty() && file.back() == '.')
            file.pop_back();
    } else if (file.find('.') == std::string::npos) {
        file += ".dll";
    }
    std::vector<std::string> files{file};
    if (EndsWithNoCase(file, ".dll")) {
        const std::string stem = file.substr(0, file.size() - 4);
        files.push_back("lib" + stem + ".so");
        files.push_back(stem + ".so");
    }
    std::vector<std::string> out;
    for (const auto& folder : folders)
        for (const auto& f : files)
            out.push_back(folder == "/" ? "/" + f : folder + "/" + f);
    return out;
}

bool IsAbsent(const std::string& key) {
    auto& r = State();
    std::lock_guard lock(r.mutex);
    return r.absent.count(key) != 0;
}

HMODULE FindLinked(std::string_view name) {
    if (HasDirectory(name)) return nullptr;
    auto& r = State();
    std::lock_guard lock(r.mutex);
    auto it = r.linked.find(ModuleKey(name));
    return it == r.linked.end() ? nullptr : reinterpret_cast<HMODULE>(it->second.get());
}

uintptr_t BaseOfHandle(void* handle, const std::string& path) {
    link_map* map = nullptr;
    if (dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || !map) return 0;
    for (const auto& image : Images())
        if (!image.program && (image.path == path || image.bias == map->l_addr)) return image.base;
    return 0;
}

bool StartsLikeBundle(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    char head[8] = {};
    return in.read(head, sizeof head) && LooksLikeBundle(reinterpret_cast<const uint8_t*>(head), sizeof head);
}

// A Windows program file: its resources are read as data, its code never runs.
bool StartsLikePe(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    char head[2] = {};
    return in.read(head, sizeof head) && LooksLikePe(reinterpret_cast<const uint8_t*>(head), sizeof head);
}

constexpr DWORD kDataFlags =
    LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE | LOAD_LIBRARY_AS_DATAFILE_EXCLUSIVE;

HMODULE Load(const char* name, HANDLE file, DWORD flags) {
    if (!name || !*name || file || (flags & ~(LOAD_WITH_ALTERED_SEARCH_PATH | kDataFlags))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (IsAbsent(ModuleKey(name))) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    const bool asData = (flags & kDataFlags) != 0;
    if (!asData)
        if (HMODULE linked = FindLinked(name)) return linked;
    auto& r = State();
    for (const auto& candidate : Candidates(name)) {
        if (!IsRegularFile(candidate)) continue;
        const std::string path = RealPath(candidate);
        // A library loaded as data is a resource bundle or a Windows program file's resources,
        // whatever its name; it never runs code, so a shared object put in its place is refused.
        // A bundle found by a plain load is data too.
        if (asData || StartsLikeBundle(path)) {
            if (!StartsLikeBundle(path) && !(asData && StartsLikePe(path))) {
                SetLastError(ERROR_BAD_EXE_FORMAT);
                return nullptr;
            }
            return LoadDataModule(path);
        }
        {
            std::lock_guard lock(r.mutex);
            for (auto& [base, entry] : r.loaded)
                if (entry.path == path) {
                    ++entry.references;
                    return AsModule(base);
                }
            ++r.attempts;
        }
        void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* reason = dlerror();
            OutputDebugStringA(
                ("LoadLibrary " + path + ": " + (reason ? reason : "cannot load") + "\n").c_str());
            SetLastError(ERROR_BAD_EXE_FORMAT);
            return nullptr;
        }
        const uintptr_t base = BaseOfHandle(handle, path);
        if (!base) {
            dlclose(handle);
            SetLastError(ERROR_BAD_EXE_FORMAT);
            return nullptr;
        }
        bool extra = false;
        {
            std::lock_guard lock(r.mutex);
            auto [it, inserted] = r.loaded.try_emplace(base, Loaded{handle, path, 1});
            if (!inserted) {
                ++it->second.references; // another thread loaded it meanwhile
                extra = true;
            }
        }
        if (extra) dlclose(handle);
        return AsModule(base);
    }
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
}

HMODULE Find(const char* name) {
    if (!name) return AsModule(ProgramBase());
    if (IsAbsent(ModuleKey(name))) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    if (HMODULE linked = FindLinked(name)) return linked;
    // A bare name matches any loaded object of one of its file names; a path matches the file.
    const auto candidates = Candidates(name);
    const bool bare = !HasDirectory(name);
    std::set<std::string> names, paths;
    for (const auto& c : candidates) {
        names.insert(Lower(BaseName(c)));
        if (IsRegularFile(c)) paths.insert(RealPath(c));
    }
    for (const auto& image : Images()) {
        if (image.program) continue;
        if (bare ? names.count(Lower(BaseName(image.path))) != 0 : paths.count(RealPath(image.path)) != 0)
            return AsModule(image.base);
    }
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
}

// The file name of a module, or false.
std::mutex& ProgramNameMutex() {
    static std::mutex m;
    return m;
}
std::string& ProgramNameOverride() {
    static std::string name;
    return name;
}

bool FileNameOf(HMODULE module, std::string* out) {
    if (DataModulePath(module, out)) return true;
    if (!module || AsBase(module) == ProgramBase()) {
        {
            std::lock_guard lock(ProgramNameMutex());
            *out = ProgramNameOverride();
        }
        if (out->empty()) *out = ProgramPath();
        return true;
    }
    {
        auto& r = State();
        std::lock_guard lock(r.mutex);
        if (const Linked* linked = r.LinkedOf(module)) {
            std::string file = linked->name;
            if (BaseName(file).find('.') == std::string_view::npos) file += ".dll";
            *out = DirectoryOf(ProgramPath()) + "/" + file;
            return true;
        }
    }
    Image image;
    if (!ImageAt(AsBase(module), &image)) return false;
    *out = image.path;
    return true;
}

template <class Char> DWORD DeliverFileName(const std::basic_string<Char>& name, Char* buffer, DWORD size) {
    if (size == 0 || !buffer) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    if (name.size() >= size) {
        std::memcpy(buffer, name.data(), (size - 1) * sizeof(Char));
        buffer[size - 1] = Char(0);
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
    std::memcpy(buffer, name.c_str(), (name.size() + 1) * sizeof(Char));
    return static_cast<DWORD>(name.size());
}

// A symbol of a shared object's own image, by name or through its ordinal table.
void* SymbolOf(const Image& image, LPCSTR proc) {
    void* handle = nullptr;
    bool temporary = false;
    {
        auto& r = State();
        std::lock_guard lock(r.mutex);
        if (auto it = r.loaded.find(image.base); it != r.loaded.end()) handle = it->second.handle;
    }
    if (!handle) {
        handle =
            image.program ? dlopen(nullptr, RTLD_LAZY) : dlopen(image.path.c_str(), RTLD_LAZY | RTLD_NOLOAD);
        temporary = handle != nullptr;
    }
    if (!handle) return nullptr;
    const char* name = proc;
    if (IS_INTRESOURCE(proc)) {
        name = nullptr;
        const auto ordinal = static_cast<WORD>(reinterpret_cast<uintptr_t>(proc));
        if (const auto* table = static_cast<const ExportOrdinal*>(dlsym(handle, kExportOrdinalsSymbol));
            table && reinterpret_cast<uintptr_t>(table) >= image.base &&
            reinterpret_cast<uintptr_t>(table) < image.end) {
            for (const ExportOrdinal* e = table; e->ordinal != 0; ++e)
                if (e->ordinal == ordinal) {
                    name = e->name;
                    break;
                }
        }
    }
    void* symbol = name ? dlsym(handle, name) : nullptr;
    if (temporary) dlclose(handle);
    const auto address = reinterpret_cast<uintptr_t>(symbol);
    // dlsym also searches the object's dependencies; an export must be the module's own.
    return address >= image.base && address < image.end ? symbol : nullptr;
}

BOOL HandleEx(DWORD flags, const char* name, HMODULE* module) {
    if (!module) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *module = nullptr;
    HMODULE found = nullptr;
    if (flags & GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS) {
        Image image;
        if (!ImageContaining(reinterpret_cast<uintptr_t>(name), &image)) {
            SetLastError(ERROR_MOD_NOT_FOUND);
            return FALSE;
        }
        found = AsModule(image.base);
    } else {
        found = Find(name);
        if (!found) return FALSE;
    }
    if (!(flags & GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT)) {
        auto& r = State();
        std::lock_guard lock(r.mutex);
        if (auto it = r.loaded.find(AsBase(found)); it != r.loaded.end())
            it->second.references += (flags & GET_MODULE_HANDLE_EX_FLAG_PIN) ? (1L << 30) : 1;
    }
    *module = found;
    return TRUE;
}

bool IsCurrentProcess(HANDLE process) {
    return LookupHandle(process) == CurrentProcessObject();
}

} // namespace

void RegisterLinkedModule(std::string_view name, const std::vector<LinkedExport>& exports) {
    auto& r = State();
    std::lock_guard lock(r.mutex);
    auto& entry = r.linked[ModuleKey(name)];
    if (!entry) {
        entry = std::make_unique<Linked>();
        entry->name = std::string(BaseName(name));
    }
    entry->Add(exports);
}

void RegisterProgramExports(const std::vector<LinkedExport>& exports) {
    auto& r = State();
    std::lock_guard lock(r.mutex);
    r.program.Add(exports);
}

void SetModulePathMapper(ModulePathMapper mapper) {
    auto& r = State();
    std::lock_guard lock(r.mutex);
    r.mapper = mapper ? mapper : DefaultMapper;
}

void SetModuleAbsent(std::string_view name, bool absent) {
    auto& r = State();
    std::lock_guard lock(r.mutex);
    if (absent)
        r.absent.insert(ModuleKey(name));
    else
        r.absent.erase(ModuleKey(name));
}

uint32_t ModuleFileLoadAttempts() {
    auto& r = State();
    std::lock_guard lock(r.mutex);
    return r.attempts;
}

} // namespace platform::win32

using namespace platform::win32;

HMODULE LoadLibraryA(LPCSTR name) {
    return Load(name, nullptr, 0);
}
HMODULE LoadLibraryW(LPCWSTR name) {
    return name ? Load(Utf16ToUtf8(name).c_str(), nullptr, 0) : Load(nullptr, nullptr, 0);
}
HMODULE LoadLibraryExA(LPCSTR name, HANDLE file, DWORD flags) {
    return Load(name, file, flags);
}
HMODULE LoadLibraryExW(LPCWSTR name, HANDLE file, DWORD flags) {
    return name ? Load(Utf16ToUtf8(name).c_str(), file, flags) : Load(nullptr, file, flags);
}

BOOL FreeLibrary(HMODULE module) {
    auto& r = State();
    void* unload = nullptr;
    if (ReleaseDataModule(module)) return TRUE;
    {
        std::lock_guard lock(r.mutex);
        if (r.LinkedOf(module) || (module && AsBase(module) == ProgramBase())) return TRUE;
        if (auto it = r.loaded.find(AsBase(module)); it != r.loaded.end()) {
            if (--it->second.references == 0) {
                unload = it->second.handle;
                r.loaded.erase(it);
            }
            if (!unload) return TRUE;
        }
    }
    if (unload) {
        dlclose(unload);
        return TRUE;
    }
    Image image;
    if (module && ImageAt(AsBase(module), &image)) return TRUE; // not loaded through us: nothing to drop
    SetLastError(ERROR_MOD_NOT_FOUND);
    return FALSE;
}

FARPROC GetProcAddress(HMODULE module, LPCSTR procName) {
    if (!procName) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    if (!module) module = AsModule(ProgramBase());
    void* address = nullptr;
    bool known = false;
    {
        auto& r = State();
        std::lock_guard lock(r.mutex);
        if (const Linked* linked = r.LinkedOf(module)) {
            known = true;
            address = linked->Find(procName);
        } else if (AsBase(module) == ProgramBase()) {
            address = r.program.Find(procName);
        }
    }
    if (!known && !address) {
        Image image;
        if (!ImageAt(AsBase(module), &image)) {
            SetLastError(ERROR_MOD_NOT_FOUND);
            return nullptr;
        }
        // The program's ordinals are only those it registered.
        if (!(image.program && IS_INTRESOURCE(procName))) address = SymbolOf(image, procName);
    }
    if (!address) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<FARPROC>(address);
}

HMODULE GetModuleHandleA(LPCSTR name) {
    return Find(name);
}
HMODULE GetModuleHandleW(LPCWSTR name) {
    return name ? Find(Utf16ToUtf8(name).c_str()) : Find(nullptr);
}

BOOL GetModuleHandleExA(DWORD flags, LPCSTR name, HMODULE* module) {
    return HandleEx(flags, name, module);
}

BOOL GetModuleHandleExW(DWORD flags, LPCWSTR name, HMODULE* module) {
    if ((flags & GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS) || !name)
        return HandleEx(flags, reinterpret_cast<const char*>(name), module);
    return HandleEx(flags, Utf16ToUtf8(name).c_str(), module);
}

DWORD GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size) {
    std::string name;
    if (!FileNameOf(module, &name)) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return 0;
    }
    return DeliverFileName(name, fileName, size);
}

DWORD GetModuleFileNameW(HMODULE module, LPWSTR fileName, DWORD size) {
    std::string name;
    if (!FileNameOf(module, &name)) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return 0;
    }
    return DeliverFileName(Utf8ToUtf16(name), fileName, size);
}

BOOL EnumProcessModules(HANDLE process, HMODULE* modules, DWORD bytes, LPDWORD bytesNeeded) {
    if (!IsCurrentProcess(process)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!bytesNeeded || (!modules && bytes > 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const auto images = Images();
    *bytesNeeded = static_cast<DWORD>(images.size() * sizeof(HMODULE));
    const size_t room = bytes / sizeof(HMODULE);
    for (size_t i = 0; i < images.size() && i < room; ++i)
        modules[i] = AsModule(images[i].base);
    return TRUE;
}

BOOL GetModuleInformation(HANDLE process, HMODULE module, LPMODULEINFO info, DWORD bytes) {
    if (!IsCurrentProcess(process)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!info || bytes < sizeof(MODULEINFO)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    Image image;
    if (!ImageAt(module ? AsBase(module) : ProgramBase(), &image)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    info->lpBaseOfDll = reinterpret_cast<LPVOID>(image.base);
    info->SizeOfImage = static_cast<DWORD>(image.end - image.base);
    info->EntryPoint = reinterpret_cast<LPVOID>(image.entry);
    return TRUE;
}

namespace platform::testing {

void SetProgramFileName(const std::string& path) {
    static const bool registered = (RegisterReset([] { SetProgramFileName(std::string()); }), true);
    (void)registered;
    std::lock_guard lock(platform::win32::ProgramNameMutex());
    platform::win32::ProgramNameOverride() = path;
}

} // namespace platform::testing
