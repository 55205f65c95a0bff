// The command feature manager: one 32-bit mask per feature number says in which modes a command,
// toolbar button or dialog option is offered. The masks come from the feature resources of the
// resource libraries ("JPEG" 331, or 332 in easy mode; docs/resources.md) and may be restricted
// further by the configuration-manager library "qCfgMgr.DLL" through settings blobs of the same
// form (docs/features.md).
#pragma once

#include "platform/win32/base.h"

#include <cstddef>
#include <cstdint>
#include <string>

// What the configuration-manager library receives: the feature table and the settings calls.
class CFeatureManager {
public:
    virtual int32_t GetFeatureCount() = 0;
    virtual int32_t GetFeatureKind(uint32_t number) = 0;
    virtual bool GetFeatureName(uint32_t number, std::string* name) = 0;
    virtual int32_t GetFeatureParent(uint32_t number) = 0;
    // For a kind-3 entry, the value after the tag character up to the first character below a
    // blank (or with the top bit set).
    virtual bool GetFeatureAttribute(uint32_t number, char tag, std::string* value) = 0;
    // False when capacity is below the count; else the destination is cleared and filled.
    virtual bool CopyMasks(int32_t* destination, uint32_t capacity) = 0;
    // A settings blob restricts the loaded masks (AND). Layout files it carries are written to new
    // files in the temporary folder, whose paths come back. False, with the masks as loaded, for
    // a blob that is damaged or names features outside its range.
    virtual bool ApplySettings(const void* data, size_t length, std::string* toolbarFile,
                               std::string* menuFile) = 0;
    virtual bool ApplySettingsFile(const char* path, std::string* toolbarFile, std::string* menuFile) = 0;
    virtual void SetEasyMode(bool easy) = 0;
    // Reads the feature resource; a layout file it carries is written to its path only when that
    // file does not exist (an empty path writes nothing).
    virtual void LoadFromResource(const char* toolbarLayoutPath, const char* menuLayoutPath) = 0;

protected:
    ~CFeatureManager() = default;
};

// The facade the rest of the system reaches the manager through (GetFeatureManager()).
class CQBFeatureManagerInterface {
public:
    virtual void RegisterFeatureKind1(uint32_t number, const char* name, int32_t parent) = 0;
    virtual void RegisterFeatureKind2(uint32_t number, const char* name, int32_t parent) = 0;
    virtual void RegisterFeatureWithText(uint32_t number, const char* name, const char* text,
                                         int32_t parent) = 0;
    virtual bool IsEnabled(uint32_t number) = 0;
    virtual int32_t GetMask(uint32_t number) = 0;
    virtual bool IsConfigManagerAvailable() = 0;
    // Ordinal 2 of the library with (argument, manager); 0 without the library.
    virtual int32_t RunConfigManager(void* windowOrPointer) = 0;
    // Ordinal 3 with (a, manager, b); 0 without the library.
    virtual int32_t InvokeConfigManager(intptr_t a, intptr_t b) = 0;
    // Zeroes the masks for the registered features, reads the resource, and drops the feature table
    // when there is no configuration manager (the masks stay). Answers 1.
    virtual int32_t Load(const char* toolbarLayoutPath, const char* menuLayoutPath) = 0;
    virtual void LoadFromResource(const char* toolbarLayoutPath, const char* menuLayoutPath) = 0;
    virtual bool ApplySettings(const void* data, size_t length, std::string* toolbarFile,
                               std::string* menuFile) = 0;
    virtual bool ApplySettingsFile(const char* path, std::string* toolbarFile, std::string* menuFile) = 0;
    virtual void SetEasyMode(bool easy) = 0;

protected:
    ~CQBFeatureManagerInterface() = default;
};

CQBFeatureManagerInterface* GetFeatureManager();

// The mode test of callers: mode 0 asks IsEnabled, mode m > 0 bit m - 1 of the mask.
bool IsFeatureInMode(uint32_t number, int32_t mode);

namespace framework::features {

// The exports of "qCfgMgr.DLL" by ordinal.
using RunConfigFunction = int32_t (*)(void* windowOrPointer, CFeatureManager* manager);
using InvokeConfigFunction = int32_t (*)(intptr_t a, CFeatureManager* manager, intptr_t b);
inline constexpr WORD kRunConfigOrdinal = 2;
inline constexpr WORD kInvokeConfigOrdinal = 3;
inline constexpr char kConfigManagerLibrary[] = "qCfgMgr.DLL";

inline constexpr uint16_t kFeatureResource = 331;
inline constexpr uint16_t kEasyFeatureResource = 332;
inline constexpr char kFeatureResourceType[] = "JPEG";

// Record types of the inflated stream.
inline constexpr int32_t kMaskRecord = 0x5A;
inline constexpr int32_t kMenuLayoutRecord = 0x5B;
inline constexpr int32_t kToolbarLayoutRecord = 0x5C;
// A resource may not grow the table beyond this many features.
inline constexpr int32_t kMaxFeatures = 1 << 16;

} // namespace framework::features
