// The application's toolbar manager: the one registry of its toolbars and menus. Toolbars are
// registered from their "QFTOOLBAR" descriptions, attached to the windows the main frame makes,
// docked or floated, filled from layout lists (so that the user can move buttons between bars) and
// shown by mode; the manager keeps the menu registry (menu_registry.cpp), the add-on commands
// (addons.cpp) and the configuration files (config_file.cpp). docs/toolbar-manager.md has the
// decisions the rest of the framework relies on.
#pragma once

#include "framework/app/qf_winapp.h"
#include "framework/controls/toolbar/qf_toolbar.h"
#include "framework/controls/toolbar/toolbar_manager.h"
#include "platform/mfc/cstring.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CFrameWnd;
class CTreeCtrl;
class CQFTBCUserChunkClient;

// Layout list kinds.
constexpr int kLayoutButtons = 1;
constexpr int kLayoutControls = 2;
constexpr int kLayoutItems = 3;

// Bar ids the visibility commands use.
constexpr uint32_t kBarVisibilityCommand = 2090;
constexpr uint32_t kBarVisibilityMaskPair = 2091;
constexpr uint32_t kApplicationBarCommand = 2089;
constexpr uint32_t kConfigManagerCommand = 2140;
constexpr UINT kDockFloating = 0xFFFF;

// Add-on command ranges: menu add-ons from 1950, toolbar add-ons from 1975.
constexpr UINT kMenuAddonFirst = 1950;
constexpr UINT kToolbarAddonFirst = 1975;

// A plug-in's contribution (hook 6) and the block its callbacks get; docs/abi64.md has their
// 64-bit layouts.
struct QFPluginContributionItem {
    void (*callback)(void* block);
    void* data;
    const char* title;
    Gdiplus::Image* images[3]; // the first non-null: a toolbar button; null: a menu item
    int32_t placement;
    int32_t position;
};
struct QFPluginContribution {
    uint32_t count;
    QFPluginContributionItem* items;
};
struct QFAddonCallbackBlock {
    int32_t code; // 1 update the command UI, 2 execute
    void* data;
    CCmdUI* cmdUI; // code 1 only
};
static_assert(sizeof(void*) == 8 ? sizeof(QFPluginContributionItem) == 56
                                 : sizeof(QFPluginContributionItem) == 32);
static_assert(sizeof(void*) == 8 ? sizeof(QFPluginContribution) == 16 : sizeof(QFPluginContribution) == 8);
static_assert(sizeof(void*) == 8 ? sizeof(QFAddonCallbackBlock) == 24 : sizeof(QFAddonCallbackBlock) == 12);
constexpr int32_t kAddonUpdate = 1;
constexpr int32_t kAddonExecute = 2;

// A default button: the bar's record with what the manager adds to it.
struct QFManagedButton {
    QFToolbarItemRecord record;
    uint32_t toolbarId = 0;
    uint32_t featureId = 0, featureBit = 0;
    int32_t group = 0;
    int32_t parameter = 0; // run-time parameter, not part of the fingerprint
};
struct QFManagedControl {
    QFToolbarControlRecord record;
    uint32_t featureId = 0;
};
struct QFManagedItem {
    QFToolbarImageRecord record;
    uint32_t featureId = 0;
};
struct QFLayoutEntry {
    int32_t sourceToolbar = 0, command = 0, x = 0, y = 0;
    bool operator==(const QFLayoutEntry&) const = default;
};

struct QFToolbarEntry {
    uint32_t id = 0;
    uint32_t value1 = 0, value2 = 0;
    CQFToolbar* window = nullptr; // not owned
    uint32_t modeMask = 0xFFFFFFFF, featureId = 0, dockingFlags = 0, options = 0;
    std::vector<QFManagedButton> buttons;
    std::vector<QFManagedControl> controls;
    std::vector<QFToolbarBackgroundRecord> variants;
    std::vector<QFManagedItem> items;
    struct ImageSet {
        QFToolbarResource::PlacedImageSet set; // state sets keep their images in entries[].image
        std::array<std::unique_ptr<Gdiplus::Image>, 8> images;
        bool loaded = false;
    };
    std::vector<ImageSet> stateSets, placedSets;
    int32_t defaultButtonCount = 0;
    RECT placement{};
    UINT dockBar = 0;
    uint32_t face1 = 0, weight1 = 400, face2 = 0, weight2 = 400;
    COLORREF colour1 = 0, colour2 = 0;
    std::vector<QFLayoutEntry> layouts[3]; // buttons, controls, other items
    uint32_t fingerprint = 0;
    bool layoutLoaded = false;
    bool visible = true;
    bool restoredOrChanged = false;

    std::vector<QFLayoutEntry>& Layout(int kind) { return layouts[kind - 1]; }
};

// Menus (menu_registry.cpp).
struct QFMenuItem {
    std::string text;
    uint32_t number = 0, menuIndex = 0;
    std::vector<QFMenuItem> children;
    uint16_t command = 0;
    bool separator = false;
    bool popup = false; // opens a submenu (kept when the submenu is empty)
    uint32_t Key() const { return ((menuIndex + 1) << 16) | number; }
};
struct QFMenuOverride {
    std::string text;
    uint32_t key = 0;
    bool removed = false;
};
struct QFMenuEntry {
    std::string name;
    std::vector<QFMenuItem> defaults, current;
    std::vector<QFMenuOverride> overrides;
    std::vector<HMENU> handles;
    uint32_t fingerprint = 0;
    uint32_t id = 0;
    bool hasOverrides = false, restructured = false;
};
// The customisation dialog's side of FillMenuTree and ApplyMenuTree.
class CQFMenuOverrideSink {
public:
    virtual void Reset() = 0;
    virtual void Add(const QFMenuOverride& record) = 0;

protected:
    ~CQFMenuOverrideSink() = default;
};
class CQFMenuOverrideSource {
public:
    virtual size_t GetOverrideCount() = 0;
    virtual QFMenuOverride GetOverride(size_t index) = 0;

protected:
    ~CQFMenuOverrideSource() = default;
};

struct QFMenuAddon {
    std::string title, run;
    int32_t placement = 1, position = -2;
    void (*callback)(void*) = nullptr;
    void* data = nullptr;
};
struct QFToolbarAddon {
    std::string title, run;
    std::unique_ptr<Gdiplus::Image> image;
    void (*callback)(void*) = nullptr;
    void* data = nullptr;
};

class CQFToolBarManager : public IQFToolBarManager, public CQFCleaner, public CQFAppToolbarHost {
public:
    CQFToolBarManager();
    virtual ~CQFToolBarManager();
    CQFToolBarManager(const CQFToolBarManager&) = delete;
    CQFToolBarManager& operator=(const CQFToolBarManager&) = delete;

    // --- Toolbars (toolbar_registry.cpp)
    virtual bool AddToolbarFromResource(uint32_t id);
    virtual bool AddToolbar(uint32_t id, const QFToolbarResource& resource);
    virtual bool IsToolbarAvailable(uint32_t id);
    virtual bool AttachToolbar(CQFToolbar* window, uint32_t id, uint32_t value1, uint32_t value2,
                               uint32_t dockingFlags);
    virtual bool EnableDockingAll(CFrameWnd* frame);
    void DockToolbars(CFrameWnd* frame) override;
    virtual bool GetControlPlacement(int32_t control, RECT* rect, CWnd** window);
    virtual bool GetCommandRect(uint32_t command, RECT* rect, CWnd** window);
    virtual bool SetCommandChecked(uint32_t command, bool checked);
    virtual int GetToolbarCount() { return static_cast<int>(toolbars_.size()); }
    virtual bool GetToolbarInfo(int index, uint32_t* id, uint32_t* value1, uint32_t* value2);
    virtual bool GetToolbarName(int index, CString* text);
    virtual bool ToolbarHasContent(int index);
    virtual bool HideUnavailableButtons(CQFToolbar* window, uint32_t id);
    void ResetLayouts() override;
    virtual bool SetCommandParameter(uint32_t command, int32_t value);
    virtual bool ShowCommand(uint32_t command, bool show);
    virtual bool SelectGroupCommand(int32_t group, uint32_t command);
    virtual int32_t GetCommandGroup(uint32_t command);
    virtual bool IsCommandHidden(uint32_t command);
    virtual void RemoveLayoutItem(uint32_t id, int index, int kind, CWnd* control);
    virtual void MoveLayoutItem(uint32_t sourceId, int index, uint32_t targetId, int targetIndex, int kind,
                                POINT point);
    virtual void InsertLayoutItem(uint32_t sourceId, int32_t command, uint32_t targetId, int targetIndex,
                                  int kind, POINT point);
    virtual void SetLayoutItemPosition(uint32_t id, int index, int kind, POINT point);
    virtual bool IsCommandInLayouts(int32_t command, int kind);
    virtual bool IsToolbarOptionSet(uint32_t id);
    virtual void CaptureLayoutPositions(uint32_t id);
    virtual bool SetCommandText(uint32_t command, int kind, const char* text);
    virtual bool GetImageSet(uint32_t id, uint32_t setId, QFToolbarResource::StateImageSet* set,
                             Gdiplus::Image* images[8]);
    virtual bool GetImageSet2(uint32_t id, uint32_t setId, QFToolbarResource::PlacedImageSet* set,
                              Gdiplus::Image* images[8]);
    virtual bool RebuildToolbars();
    virtual bool SetMode(uint32_t mode);
    uint32_t GetMode() override { return mode_; }
    virtual void SetBarVisible(uint32_t id, bool on);
    virtual bool IsBarVisible(uint32_t id);
    virtual void SetVisibilityMasks(uint32_t visibility, uint32_t commandModes);
    virtual bool IsVisibilityCommandEnabled() { return (visibilityModes_ & mode_) != 0; }
    virtual void SetHolderParent(CWnd* parent) { holderParent_ = parent; }
    virtual void CleanupBeforeExit();

    // --- Menus (menu_registry.cpp)
    virtual void RegisterMenu(uint32_t id, HMENU menu);
    virtual bool IsMenuRegistered(uint32_t id, HMENU menu);
    virtual bool FillMenuTree(int index, CTreeCtrl* tree, bool useDefault, CQFMenuOverrideSink* sink);
    virtual bool ApplyMenuTree(int index, CTreeCtrl* tree, CQFMenuOverrideSource* source);
    virtual int GetMenuCount() { return static_cast<int>(menus_.size()); }
    virtual bool GetMenuName(int index, CString* text);

    // --- Configuration files (config_file.cpp)
    bool GetConfigFileName(CString* name) override;
    bool SaveConfiguration() override;
    virtual bool WriteConfiguration(const char* fileName);
    virtual bool LoadConfiguration();
    virtual bool ReadConfiguration(const char* fileName);
    bool ReloadConfiguration(const char* fileName) override;
    virtual void ApplyVisibility();
    void ApplyMenuCustomisation() override;
    virtual void SetAppBlock(const uint8_t* data, size_t size);
    virtual bool GetAppBlock(const uint8_t** data, size_t* size);
    virtual void ClearAppBlock();
    virtual bool GetVisibilityPairs(std::vector<uint8_t>* out);
    virtual void SetVisibilityPairs(const uint8_t* data, size_t size);
    // The bytes of a configuration and their reading (the file operations use these).
    std::vector<uint8_t> SerializeConfiguration();
    bool ParseConfiguration(const uint8_t* data, size_t size);
    // Delivers the held user-chunk block to the registered clients (all, or only the one given).
    void DeliverUserChunks(CQFTBCUserChunkClient* only = nullptr);

    // --- Add-ons (addons.cpp)
    virtual void ReadAddons();
    virtual void AddToolbarAddon(const char* title, const char* run, Gdiplus::Image* image,
                                 int32_t placement);
    virtual void AddMenuAddon(const char* title, const char* run, int32_t placement, int32_t position);
    virtual void AddPluginContributions(const QFPluginContribution& record);
    virtual void InsertMenuAddons(HMENU menuBar);
    virtual void ExecuteAddonCommand(UINT command);
    virtual void UpdateAddonCommandUI(UINT command, CCmdUI* cmdUI);
    virtual bool GetSearchButtons(std::vector<std::string>* titles, std::vector<std::string>* addresses);
    virtual bool GetStartAssistantLink(std::string* text);
    virtual bool GetStartAssistantDescription(std::string* text);
    virtual bool GetWebTitle(std::string* text);
    virtual Gdiplus::Bitmap* GetWebIcon();

    // --- What the bars ask (IQFToolBarManager)
    bool SelectFeatureCommand(uint32_t featureKey, uint32_t command) override;
    uint32_t GetFeatureKey(uint32_t command) override;
    bool FindStateImageSet(uint32_t resourceId, uint32_t setId, QFToolbarResource::StateImageSet* set,
                           Gdiplus::Image* images[8]) override {
        return GetImageSet(resourceId, setId, set, images);
    }
    bool FindPlacedImageSet(uint32_t resourceId, uint32_t setId, QFToolbarResource::PlacedImageSet* set,
                            Gdiplus::Image* images[8]) override {
        return GetImageSet2(resourceId, setId, set, images);
    }
    void StoreUserLayout(const uint8_t* data, size_t size) override { SetAppBlock(data, size); }
    bool GetUserLayout(const uint8_t** data, size_t* size) override { return GetAppBlock(data, size); }
    void FreeUserLayout() override { ClearAppBlock(); }
    void RegisterUserChunkClient(intptr_t group, int32_t id, CQFTBCUserChunkClient* client) override;
    void UnregisterUserChunkClient(intptr_t group, int32_t id, CQFTBCUserChunkClient* client) override;
    void Cleanup() override { CleanupBeforeExit(); }

    // --- State read by tests and tools
    QFToolbarEntry* FindToolbar(uint32_t id);
    const std::vector<std::unique_ptr<QFToolbarEntry>>& Toolbars() const { return toolbars_; }
    const std::vector<QFMenuEntry>& Menus() const { return menus_; }
    const std::vector<QFMenuAddon>& MenuAddons() const { return menuAddons_; }
    const std::vector<QFToolbarAddon>& ToolbarAddons() const { return toolbarAddons_; }
    bool ConfigurationRead() const { return configurationRead_; }
    bool HasHeldBlock(uint32_t tag) const;
    // The fingerprint of a toolbar's default content (computed afresh).
    static uint32_t Fingerprint(const QFToolbarEntry& entry);
    CQFToolbar* HolderToolbar();

private:
    struct ChunkClient {
        intptr_t group = 0; // its low 32 bits are the record's first key
        int32_t id = 0;
        CQFTBCUserChunkClient* client = nullptr;
        bool served = false;
    };
    // Makes the layout lists of an entry from its defaults where they are empty.
    void DeriveLayouts(QFToolbarEntry& entry);
    void Assemble(QFToolbarEntry& entry);
    QFToolbarEntry* FindLayoutOwner(int kind, int32_t command, size_t* index);
    void RemoveToolbar(uint32_t id);
    void ShowBar(QFToolbarEntry& entry, bool show);
    // Menus.
    void NumberHandle(HMENU menu, uint32_t menuIndex, uint32_t* number, std::vector<QFMenuItem>* into,
                      uint32_t* crc);
    void ApplyOverridesToHandle(HMENU menu, const std::vector<QFMenuOverride>& overrides);
    void RebuildHandle(HMENU menu, const std::vector<QFMenuItem>& tree);
    void ApplyMenuBlock(const uint8_t* data, size_t size);
    void InsertAddonGroup(HMENU popup, int32_t placement);
    // Takes out the items and separators the add-ons put into a menu bar.
    static void RemoveMenuAddons(HMENU menuBar);
    std::vector<uint8_t> MenuBlock();
    // Add-ons.
    std::string AddonsFile();
    std::string AddonsFolder();

    std::vector<std::unique_ptr<QFToolbarEntry>> toolbars_;
    std::vector<QFMenuEntry> menus_;
    std::vector<QFToolbarAddon> toolbarAddons_;
    std::vector<QFMenuAddon> menuAddons_;
    std::unique_ptr<CQFToolbar> holder_;
    CWnd* holderParent_ = nullptr;
    uint32_t mode_ = 1;
    int32_t groupCounter_ = 0;
    std::map<uint32_t, std::vector<uint8_t>> held_; // tags 40, 50, 70, 100
    uint32_t visibilityMask_ = 0xFFFFFFFF;
    uint32_t visibilityModes_ = 0xFFFFFFFF;
    bool configurationRead_ = false;
    bool applicationBar_ = true;
    std::vector<ChunkClient> clients_;
    int addonsBehaviour_ = -1; // behaviour 133, asked once
};

// The application's manager: made on first use, installed as the bars' manager and registered as
// a cleaner with the application (when there is one).
CQFToolBarManager* GetQFToolBarManager();

// Feature id 0: true; bit n (1 to 32): bit n - 1 of the feature's mask; bit 0: the feature is on.
bool IsFeatureItemAvailable(uint32_t featureId, uint32_t bit);

// The first "${version}" of text replaced by the application's version (string 2403 without a
// leading "V." and blanks; "15" without the string).
std::string ExpandVersion(const std::string& text);

// The behaviours the manager asks for.
constexpr int32_t kBehaviourAddons = 133;
constexpr int32_t kBehaviourNoConfiguration = 319;
constexpr int32_t kBehaviourSearchButtons = 349;
constexpr int32_t kBehaviourWebLinks = 350;
