/*
 * Finds, loads and calls the plug-ins of the application. The constructor works out a version and
 * a key word and scans both registry roots; ScanRegistry walks plug-in and version subkeys and
 * passes each matching "LoadFile" to AddPlugin, which skips duplicates and keeps what LoadPlugin
 * accepts. The records hold hook tables that the plug-ins supply, so the libraries stay loaded
 * until the destructor. CallHooks then runs the records in the order they were loaded.
 */
#include "framework/app/plugin_manager.h"

#include "framework/resources/resource_ids.h"
#include "platform/mfc/object.h"
#include "platform/mfc/winapp.h"
#include "platform/win32/files.h"
#include "platform/win32/modules.h"
#include "platform/win32/registry.h"
#include "platform/win32/resources.h"
#include "platform/win32/text.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace framework::app {

uint32_t ParsePluginVersion(const char* text) {
    // A missing version text counts as version 15.
    if (!text || !*text) text = "V.15";
    if ((text[0] == 'V' || text[0] == 'v') && text[1] == '.') {
        text += 2;
        while (*text == ' ' || *text == '\t')
            ++text;
    }
    uint32_t value = 0;
    for (; *text >= '0' && *text <= '9'; ++text)
        value = value * 10 + static_cast<uint32_t>(*text - '0');
    return value;
}

namespace {
// Stops at the first character that is not a digit; without a leading digit the result is 0.
uint32_t LeadingNumber(const char* text) {
    uint32_t value = 0;
    for (; *text >= '0' && *text <= '9'; ++text)
        value = value * 10 + static_cast<uint32_t>(*text - '0');
    return value;
}
} // namespace

// A name with a dash is a range with both ends included: "10-20" covers 15 and 20 but not 21. A
// missing lower end reads as 0, so "-20" covers 0 to 20. Without a dash the number must be equal.
bool VersionKeyMatches(const char* name, uint32_t version) {
    if (const char* dash = std::strchr(name, '-')) {
        const std::string low(name, dash);
        return LeadingNumber(low.c_str()) <= version && version <= LeadingNumber(dash + 1);
    }
    return LeadingNumber(name) == version;
}

// "CDrawApp" gives "Draw" and "CApp" gives an empty word; the comparison minds letter case.
std::string PluginKeyWord(const char* className) {
    std::string word = className ? className : "";
    if (!word.empty() && word[0] == 'C') word.erase(0, 1);
    if (word.size() >= 3 && word.compare(word.size() - 3, 3, "App") == 0) word.resize(word.size() - 3);
    return word;
}

namespace {
// A path that names one file wherever the process runs: absolute, and an existing regular file.
bool IsLoadablePath(const std::string& path) {
    const bool rooted = !path.empty() && (path[0] == '/' || path[0] == '\\');
    const bool drive = path.size() > 2 && std::isalpha(static_cast<unsigned char>(path[0])) &&
                       path[1] == ':' && (path[2] == '\\' || path[2] == '/');
    if (!rooted && !drive) return false;
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}
} // namespace

} // namespace framework::app

// String resources lie in blocks of 16, numbered from 1, and the block is what can be searched
// for: 2403 / 16 + 1 = 151. If the string is not found, text stays empty and the default version
// applies.
CPluginMgrImpl::CPluginMgrImpl(CObject* application) {
    char text[256] = {};
    LoadStringA(AfxFindResourceHandle(MAKEINTRESOURCEA(IDS_VERSION / 16 + 1), RT_STRING), IDS_VERSION, text,
                sizeof text);
    version_ = framework::app::ParsePluginVersion(text);
    const CRuntimeClass* runtimeClass = application ? application->GetRuntimeClass() : nullptr;
    keyWord_ = framework::app::PluginKeyWord(runtimeClass ? runtimeClass->m_lpszClassName : "");
    // The user's plug-ins load first, so their hooks run before the machine's, and a library
    // listed under both roots is loaded from here.
    ScanRegistry(HKEY_CURRENT_USER, keyWord_, version_);
    ScanRegistry(HKEY_LOCAL_MACHINE, keyWord_, version_);
}

CPluginMgrImpl::~CPluginMgrImpl() {
    for (const PluginRecord& record : records_) {
        if (record.module) FreeLibrary(record.module);
    }
}

bool CPluginMgrImpl::CallHooks(unsigned index, uintptr_t argument) {
    bool result = false;
    for (const PluginRecord& record : records_) {
        if (index < record.hookCount && record.hooks && record.hooks[index]) {
            // The hook stands left of the ||, so it is called even when an earlier plug-in has
            // already answered true.
            result = record.hooks[index](argument) != 0 || result;
        }
    }
    return result;
}

void CPluginMgrImpl::ScanRegistry(HKEY root, const std::string& keyWord, uint32_t version) {
    const std::string keyName = "Software\\kelvora\\ulmo\\" + keyWord;
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, keyName.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return;
    char name[1000];
    for (DWORD i = 0;; ++i) {
        // The call overwrites the length with that of the name found, so it is set again for each
        // subkey.
        DWORD length = sizeof name;
        if (RegEnumKeyExA(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        HKEY plugin = nullptr;
        if (RegOpenKeyExA(key, name, 0, KEY_READ, &plugin) != ERROR_SUCCESS) continue;
        char versionName[1000];
        for (DWORD j = 0;; ++j) {
            DWORD versionLength = sizeof versionName;
            if (RegEnumKeyExA(plugin, j, versionName, &versionLength, nullptr, nullptr, nullptr, nullptr) !=
                ERROR_SUCCESS) {
                break;
            }
            if (!framework::app::VersionKeyMatches(versionName, version)) continue;
            HKEY versionKey = nullptr;
            if (RegOpenKeyExA(plugin, versionName, 0, KEY_READ, &versionKey) != ERROR_SUCCESS) continue;
            BYTE value[2000];
            // Registry text need not end in a null; the spare byte makes room for the one added
            // below. A longer value makes the query fail and is skipped.
            DWORD size = sizeof value - 1;
            if (RegQueryValueExA(versionKey, "LoadFile", nullptr, nullptr, value, &size) == ERROR_SUCCESS) {
                value[size] = 0;
                AddPlugin(keyWord, reinterpret_cast<const char*>(value));
            }
            RegCloseKey(versionKey);
        }
        RegCloseKey(plugin);
    }
    RegCloseKey(key);
}

// Paths are compared without regard to case. A plug-in that failed leaves no record, so a second
// listing of it is tried again.
void CPluginMgrImpl::AddPlugin(const std::string& keyWord, const std::string& path) {
    for (const PluginRecord& record : records_) {
        if (record.module && strcasecmp(record.path.c_str(), path.c_str()) == 0) return;
    }
    PluginRecord record;
    if (LoadPlugin(record, keyWord, path)) records_.push_back(record);
}

bool CPluginMgrImpl::LoadPlugin(PluginRecord& record, const std::string& keyWord, const std::string& path) {
    if (record.module) FreeLibrary(record.module);
    record.module = nullptr;
    if (!framework::app::IsLoadablePath(path)) return false;
    record.module = LoadLibraryA(path.c_str());
    if (!record.module) return false;
    record.path = path;
    const auto entry = reinterpret_cast<UlmoEntry>(GetProcAddress(record.module, "ulmoEntry"));
    // Zero hooks and a null table are the preset, so a plug-in that fills in nothing is kept but
    // not called.
    UlmoEntryBlock block{sizeof(UlmoEntryBlock), 1, keyWord.c_str(), 0, nullptr};
    // A library stays loaded only if it has the export and the export answers 1.
    if (!entry || entry(&block) != 1) {
        FreeLibrary(record.module);
        record.module = nullptr;
        return false;
    }
    // The table is not copied, so it must stay valid for as long as the module is loaded.
    record.hookCount = block.hookCount;
    record.hooks = block.hooks;
    return true;
}
