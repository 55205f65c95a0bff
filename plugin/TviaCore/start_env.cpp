#include "plugin/TviaCore/start_env.h"

#include "platform/win32/env.h"
#include "platform/win32/file_trust.h"
#include "platform/win32/files.h"
#include "platform/win32/registry.h"
#include "platform/win32/shell_folders.h"
#include "platform/win32/temp.h"
#include "platform/win32/text.h"
#include "platform/win32/utf16.h"
#include "plugin/TviaCore/module_registry.h"
#include "plugin/TviaCore/mzsync.h"
#include "plugin/TviaCore/runtime_singleton.h"
#include "plugin/TviaCore/start_file.h"

#include <cstdlib>
#include <functional>
#include <utility>

namespace {

// Start files larger than this are not start files.
constexpr DWORD kMaxStartFileBytes = 1 << 20;
constexpr size_t kSetterChars = 1023;
constexpr UINT kFolderChars = 260;

std::u16string Lower(std::u16string_view s) {
    std::u16string out(s);
    for (char16_t& c : out)
        c = u16lower(c);
    return out;
}

bool EqualsNoCase(std::u16string_view a, std::u16string_view b) {
    return Lower(a) == Lower(b);
}

class VariableTable {
public:
    void set(std::u16string_view name, std::u16string_view value) {
        const std::u16string key = Lower(name);
        for (auto& [n, v] : entries_)
            if (n == key) {
                v = value;
                return;
            }
        entries_.emplace_back(key, std::u16string(value));
    }
    bool find(std::u16string_view name, std::u16string* value) const {
        const std::u16string key = Lower(name);
        for (const auto& [n, v] : entries_)
            if (n == key) {
                *value = v;
                return true;
            }
        return false;
    }

private:
    std::vector<std::pair<std::u16string, std::u16string>> entries_;
};

// Guards the tables and their one-time loads; recursive, since expanding looks things up again.
constinit mzCriticalSectionC g_lock;

std::u16string FromSetter(const char* text) {
    std::u16string out = platform::win32::Utf8ToUtf16(text ? text : "");
    if (out.size() > kSetterChars) out.resize(kSetterChars);
    return out;
}

} // namespace

// The store of the start environment.
struct mzSysTables {
    VariableTable startFiles;
    VariableTable overrides;
    VariableTable runtime;
    bool startFilesLoaded = false;
    bool runtimeDefined = false;

    void loadStartFiles();
    void readStartFile(const mzFoundStartFileS& file);
};

namespace {

void DestroyTables();
constinit mzRuntimeSingletonT<mzSysTables> g_tables(kPriorityStartEnvironment, true, DestroyTables);
void DestroyTables() {
    g_tables.destroy();
}

bool IsNameChar(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_' || (c >= u'0' && c <= u'9');
}

std::u16string EnvironmentValue(const std::u16string& name) {
    const char16_t* v = _wgetenv(name.c_str());
    return v ? std::u16string(v) : std::u16string();
}

bool PathExists(const std::u16string& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool ReadRegistryString(HKEY root, const std::u16string& key, const char16_t* valueName,
                        std::u16string* out) {
    HKEY h = nullptr;
    if (RegOpenKeyExW(root, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) return false;
    DWORD type = 0, size = 0;
    bool ok = RegQueryValueExW(h, valueName, nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
              size <= kMaxRegistryValueBytes;
    std::string data(size, '\0');
    if (ok)
        ok = RegQueryValueExW(h, valueName, nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size) ==
             ERROR_SUCCESS;
    RegCloseKey(h);
    if (!ok) return false;
    std::u16string text(size / 2, u'\0');
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char16_t>(static_cast<unsigned char>(data[2 * i]) |
                                        (static_cast<unsigned char>(data[2 * i + 1]) << 8));
    if (type == REG_SZ || type == REG_EXPAND_SZ)
        while (!text.empty() && text.back() == 0)
            text.pop_back();
    *out = std::move(text);
    return true;
}

std::u16string SpecialFolder(const std::u16string& name) {
    char16_t buffer[kFolderChars];
    if (EqualsNoCase(name, u"SystemRoot")) {
        const UINT n = GetWindowsDirectoryW(buffer, kFolderChars);
        return n > 0 && n < kFolderChars ? std::u16string(buffer, n) : std::u16string();
    }
    if (EqualsNoCase(name, u"SystemTemp")) {
        const DWORD n = GetTempPathW(kFolderChars, buffer);
        return n > 0 && n < kFolderChars ? std::u16string(buffer, n) : std::u16string();
    }
    if (EqualsNoCase(name, u"UserAppData")) {
        if (SUCCEEDED(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, buffer)) &&
            buffer[0])
            return buffer;
        std::u16string value;
        if (ReadRegistryString(HKEY_CURRENT_USER,
                               u"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders",
                               u"AppData", &value))
            return value;
    }
    return {};
}

bool LookupEnvironment(const std::u16string& name, std::u16string* value) {
    std::u16string v = EnvironmentValue(name);
    if (v.empty()) ReadRegistryString(HKEY_CURRENT_USER, u"Environment", name.c_str(), &v);
    if (v.empty())
        ReadRegistryString(HKEY_LOCAL_MACHINE,
                           u"SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment", name.c_str(),
                           &v);
    if (v.empty()) v = SpecialFolder(name);
    if (v.empty()) return false;
    *value = std::move(v);
    return true;
}

bool LookupPathKeys(HKEY root, const std::u16string& name, std::u16string* value) {
    for (const char16_t* prefix : {u"Software\\VELTRA\\PATH\\", u"Software\\Wow6432Node\\VELTRA\\PATH\\"}) {
        std::u16string v;
        if (ReadRegistryString(root, prefix + name, nullptr, &v) && !v.empty()) {
            *value = std::move(v);
            return true;
        }
    }
    return false;
}

// Expands one name with a lookup; the self-reference rule and the bounds below.
class Resolver {
public:
    using Lookup = std::function<bool(const std::u16string& name, std::u16string* value)>;
    explicit Resolver(Lookup lookup) : lookup_(std::move(lookup)) {}

    // The name's value with its own references expanded. Beyond the depth bound a name counts as
    // unknown, which ends cycles of variables that refer to each other.
    bool resolve(const std::u16string& name, std::u16string* result, int depth) {
        if (depth > kMaxExpansionDepth || budget_ == 0) return false;
        --budget_;
        std::u16string value;
        if (name.empty() || !lookup_(name, &value)) return false;
        for (int pass = 0; pass < kMaxExpansionDepth; ++pass) {
            const auto refs = scanVariableRefs(value);
            if (refs.empty()) break;
            const std::u16string before = value;
            for (const auto& ref : refs) {
                std::u16string replacement;
                if (ref.name != name && !resolve(ref.name, &replacement, depth + 1)) continue;
                ReplaceFirst(value, ref.text, ref.name == name ? std::u16string() : replacement);
            }
            if (value == before) break;
        }
        *result = std::move(value);
        return true;
    }

    std::u16string expand(std::u16string_view text) {
        std::u16string out(text);
        for (const auto& ref : scanVariableRefs(text)) {
            std::u16string value;
            if (resolve(ref.name, &value, 0)) ReplaceFirst(out, ref.text, value);
        }
        return out;
    }

    static void ReplaceFirst(std::u16string& text, const std::u16string& what, const std::u16string& with) {
        const size_t at = text.find(what);
        if (at == std::u16string::npos) return;
        if (text.size() - what.size() + with.size() > kMaxExpandedChars) return;
        text.replace(at, what.size(), with);
    }

private:
    Lookup lookup_;
    // Lookups one expansion may make, so that values that fan out cannot make it run for ever.
    int budget_ = kMaxExpansionLookups;
};

// The lookup chain of a source mask over the tables.
bool LookupSources(mzSysTables& tables, uint32_t sources, const std::u16string& name, std::u16string* value) {
    if ((sources & kSourceOverride) && tables.overrides.find(name, value)) return true;
    if (sources & kSourceStartFiles) {
        tables.loadStartFiles();
        if (tables.startFiles.find(name, value)) return true;
    }
    if ((sources & kSourceEnvironment) && LookupEnvironment(name, value)) return true;
    if ((sources & kSourceUserKeys) && LookupPathKeys(HKEY_CURRENT_USER, name, value)) return true;
    if ((sources & kSourceMachineKeys) && LookupPathKeys(HKEY_LOCAL_MACHINE, name, value)) return true;
    if (sources & kSourceRuntime) {
        if (!tables.runtimeDefined) {
            tables.runtimeDefined = true;
            tables.runtime.set(u"OSNAME", kPlatformFamily);
            tables.runtime.set(u"OSSIZE", sizeof(void*) == 8 ? u"64" : u"32");
            tables.runtime.set(u"OSDLLEXT", kModuleExtension);
        }
        if (tables.runtime.find(name, value)) return true;
    }
    return false;
}

} // namespace

std::vector<mzVariableRefS> scanVariableRefs(std::u16string_view text) {
    std::vector<mzVariableRefS> refs;
    size_t i = 0;
    while (i < text.size()) {
        const size_t next = text.find_first_of(u"$%", i);
        if (next == std::u16string_view::npos) break;
        if (text[next] == u'%') {
            const size_t close = text.find(u'%', next + 1);
            if (close == std::u16string_view::npos) {
                i = next + 1;
                continue;
            }
            refs.push_back({next, std::u16string(text.substr(next, close - next + 1)),
                            std::u16string(text.substr(next + 1, close - next - 1))});
            i = close + 1;
            continue;
        }
        if (next + 1 >= text.size()) break;
        const char16_t open = text[next + 1];
        if (open == u'(' || open == u'{') {
            size_t end = next + 2;
            while (end < text.size() && IsNameChar(text[end]))
                ++end;
            if (end >= text.size()) break;
            const char16_t close = open == u'(' ? u')' : u'}';
            if (text[end] == close) {
                refs.push_back({next, std::u16string(text.substr(next, end - next + 1)),
                                std::u16string(text.substr(next + 2, end - next - 2))});
                i = end + 1;
            } else {
                i = end;
            }
            continue;
        }
        size_t end = next + 1;
        while (end < text.size() && IsNameChar(text[end]))
            ++end;
        refs.push_back({next, std::u16string(text.substr(next, end - next)),
                        std::u16string(text.substr(next + 1, end - next - 1))});
        i = end;
    }
    return refs;
}

bool findStartFile(std::u16string_view fromPath, mzFoundStartFileS* found) {
    std::u16string path(fromPath);
    size_t stop = std::u16string::npos;
    size_t first = 0;
    if (path.size() >= 2 && path[0] == u'\\' && path[1] == u'\\') first = 2;
    for (size_t i = first; i < path.size(); ++i)
        if (path[i] == u'\\') path[i] = u'/';
    if (first == 2) stop = path.find(u'/', 2);
    for (;;) {
        const size_t slash = path.find_last_of(u'/');
        if (slash == std::u16string::npos || slash == stop || slash < first) return false;
        const std::u16string candidate = path.substr(0, slash + 1) + u"start.env";
        path.resize(slash);
        const std::string narrow = platform::win32::Utf16ToUtf8(candidate);
        // Whoever can write a start file chooses the modules the process loads.
        if (!platform::win32::IsTrustedConfigFile(narrow)) continue;
        HANDLE h = CreateFileW(candidate.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE) continue;
        std::string bytes;
        const DWORD size = GetFileSize(h, nullptr);
        bool ok = size != INVALID_FILE_SIZE && size <= kMaxStartFileBytes;
        if (ok) {
            bytes.resize(size);
            DWORD read = 0;
            ok = size == 0 || (ReadFile(h, bytes.data(), size, &read, nullptr) && read == size);
        }
        CloseHandle(h);
        if (!ok) continue;
        found->folder = path;
        found->bytes = std::move(bytes);
        return true;
    }
}

void mzSysTables::readStartFile(const mzFoundStartFileS& file) {
    startFiles.set(kDirOfThisFileVariable, file.folder);
    const mzStartFileConditionsS conditions{EnvironmentValue, PathExists};
    for (auto& d : parseStartFile(file.bytes, conditions)) {
        // "$DirOfThisFile" means the folder of the file that says it, also after a second file has
        // been read: it is bound when the definition is read.
        std::u16string value = d.value;
        const auto refs = scanVariableRefs(value);
        for (auto it = refs.rbegin(); it != refs.rend(); ++it)
            if (EqualsNoCase(it->name, kDirOfThisFileVariable))
                value.replace(it->position, it->text.size(), file.folder);
        startFiles.set(d.name, value);
    }
}

void mzSysTables::loadStartFiles() {
    mzCriticalSectionLockC hold(g_lock);
    if (startFilesLoaded) return;
    startFilesLoaded = true;
    if (const char* off = std::getenv(kNoStartFilesVariable); off && std::atoi(off) == 1) return;
    mzFoundStartFileS file;
    if (findStartFile(ownModulePath(), &file)) readStartFile(file);
    std::u16string installDir;
    if (startFiles.find(kInstallDirVariable, &installDir) && findStartFile(installDir, &file))
        readStartFile(file);
}

std::u16string expandEnvironment(std::u16string_view text, uint32_t sources) {
    mzSysTables* tables = g_tables.instance();
    mzCriticalSectionLockC hold(g_lock);
    Resolver resolver([&](const std::u16string& name, std::u16string* value) {
        return LookupSources(*tables, sources, name, value);
    });
    return resolver.expand(text);
}

std::u16string expandWithVariables(std::u16string_view text,
                                   const std::vector<std::pair<std::u16string, std::u16string>>& variables) {
    VariableTable table;
    for (const auto& [name, value] : variables)
        table.set(name, value);
    Resolver resolver(
        [&](const std::u16string& name, std::u16string* value) { return table.find(name, value); });
    return resolver.expand(text);
}

void setOverrideVariable(std::u16string_view name, std::u16string_view value) {
    mzSysTables* tables = g_tables.instance();
    mzCriticalSectionLockC hold(g_lock);
    tables->overrides.set(name, value);
}

void setOverrideVariable(const char* name, const char* value) {
    setOverrideVariable(FromSetter(name), FromSetter(value));
}

void setRuntimeVariable(std::u16string_view name, std::u16string_view value) {
    mzSysTables* tables = g_tables.instance();
    mzCriticalSectionLockC hold(g_lock);
    tables->runtime.set(name, value);
}

void setRuntimeVariable(const char* name, const char* value) {
    setRuntimeVariable(FromSetter(name), FromSetter(value));
}
