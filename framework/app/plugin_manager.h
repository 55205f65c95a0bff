// The plug-in manager: libraries that the registry lists under
// "Software\kelvora\ulmo\<key word>\<plug-in>\<version>" (value "LoadFile"), loaded once when the
// manager is made, asked through their export "ulmoEntry" for a table of hooks, and called by
// index whenever the application reaches one of its events (1 shut-down, 2 easy-mode switch,
// 6 add-on commands).
//
// The entry block and the hooks are an interface plug-ins are built against; docs/abi64.md gives
// the block's layout in 64-bit builds. A "LoadFile" that is not an absolute path to an existing
// regular file is skipped, as a library that fails to load is: a bare name would be looked for
// along the search path, a relative one from wherever the process happens to be.
#pragma once

#include "platform/win32/base.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CObject;

using UlmoHook = unsigned char (*)(uintptr_t argument);

// The block passed by address to a plug-in's ulmoEntry. 20 bytes with 32-bit pointers; in a 64-bit
// build the pointers are 8 bytes at natural alignment, 32 bytes in all (docs/abi64.md).
struct UlmoEntryBlock {
    uint32_t size;       // in: sizeof(UlmoEntryBlock)
    uint32_t version;    // in: 1
    const char* keyWord; // in: valid during the call
    uint32_t hookCount;  // out
    UlmoHook* hooks;     // out
};
#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(sizeof(UlmoEntryBlock) == 20);
#else
static_assert(sizeof(UlmoEntryBlock) == 32 && offsetof(UlmoEntryBlock, keyWord) == 8 &&
              offsetof(UlmoEntryBlock, hookCount) == 16 && offsetof(UlmoEntryBlock, hooks) == 24);
#endif
using UlmoEntry = int32_t (*)(UlmoEntryBlock* block);

class CPluginMgr {
public:
    virtual bool CallHooks(unsigned index, uintptr_t argument) = 0;
    // Frees every plug-in library, then the manager.
    virtual ~CPluginMgr() = default;
};

// One loaded plug-in. Copies share the module and the table; the manager frees the modules.
struct PluginRecord {
    HMODULE module = nullptr;
    uint32_t hookCount = 0;
    UlmoHook* hooks = nullptr;
    std::string path;
};

class CPluginMgrImpl final : public CPluginMgr {
public:
    // Reads the version from string 2403 and the key word from the application's run-time class,
    // then scans HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE.
    explicit CPluginMgrImpl(CObject* application);
    ~CPluginMgrImpl() override;
    CPluginMgrImpl(const CPluginMgrImpl&) = delete;
    CPluginMgrImpl& operator=(const CPluginMgrImpl&) = delete;

    bool CallHooks(unsigned index, uintptr_t argument) override;

    const std::vector<PluginRecord>& Records() const { return records_; }
    uint32_t Version() const { return version_; }
    const std::string& KeyWord() const { return keyWord_; }

private:
    void ScanRegistry(HKEY root, const std::string& keyWord, uint32_t version);
    void AddPlugin(const std::string& keyWord, const std::string& path);
    static bool LoadPlugin(PluginRecord& record, const std::string& keyWord, const std::string& path);

    std::vector<PluginRecord> records_;
    uint32_t version_ = 0;
    std::string keyWord_;
};

namespace framework::app {
// The application version of a text like "V.15" or "v. 16": a leading "V." (any case) and the
// white space after it are dropped, then the leading decimal digits count (none: 0).
uint32_t ParsePluginVersion(const char* text);
// Whether a version subkey name ("15", "10-20") covers version.
bool VersionKeyMatches(const char* name, uint32_t version);
// The key word of a run-time class name: one leading "C" and one trailing "App" dropped.
std::string PluginKeyWord(const char* className);
} // namespace framework::app
