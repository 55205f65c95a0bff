// The framework application: CQFWinApp, the interface every framework object reaches through MFC's
// current application (AfxGetApp), and CQFWinAppImpl, its implementation. The converter's
// application class derives from CQFWinAppImpl.
//
// CQFWinAppImpl starts the framework (GDI+, COM, common controls, the profile file, the language
// and skin resource libraries, HTML Help, the recent-file list, the optional dialog-capture library
// and a call-window hook), shuts it down in order, and serves the resource, image and cursor
// look-ups, the feature and behaviour queries, the plug-in hooks and the registered cleaners.
#pragma once

#include "framework/app/shell_hooks.h"
#include "platform/gdiplus/gdiplus.h"
#include "platform/mfc/winapp.h"
#include "platform/user32/user32.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CDashStyleExtCB;
class CListFrameWithTBs;
class CPluginMgrImpl;
class CQFCustomMaterialList;
class CQFDialogContainerSelectorBarBase;
class CQFDragManager;
class CQFTextureFileDialog;
struct ID2D1Factory;
struct LineStyle;
struct QFComboDependency;
class CQBScope;
class CQDBManager;
class CQFDialogContainer;
class CQFDialogContainerSelectorBarBase;
class CFrameWnd;
class CQFSplashDisplay;
class Material_;
class Model_;
namespace qornvis {
class qvhMaterialWrapper;
}

// An object the application tells to release what it holds at ExitInstance (its first virtual
// operation). The application never deletes a cleaner.
class CQFCleaner {
public:
    virtual void Cleanup() = 0;

protected:
    ~CQFCleaner() = default;
};

// Command ids of the language menu: automatic, then one per language library.
constexpr UINT ID_LANGUAGE_AUTOMATIC = 27100;
constexpr UINT ID_LANGUAGE_FIRST = 27101;
constexpr UINT ID_LANGUAGE_LAST = 27151;

class CQFWinApp : public CWinAppEx {
    DECLARE_DYNAMIC(CQFWinApp)

public:
    CQFWinApp();
    ~CQFWinApp() override;

    // Language menu: removes a lone separator, appends "automatic" (withAutomatic) and one item per
    // language library with the system's name of the language.
    virtual bool BuildLanguageMenu(HMENU menu, bool withAutomatic) = 0;
    // The program's file name without folder and extension.
    virtual const char* GetAppBaseName() = 0;
    virtual bool IsSplashSuppressed() = 0;
    virtual bool WantsSplash() = 0;
    // Folder, base name, language and ext: "<folder>/<base><language>.<ext>".
    virtual CString& GetLocalizedFileName(const char* ext, CString& out) = 0;
    virtual CString& GetLocalizedFileNameFor(const char* prefix, const char* ext, CString& out) = 0;
    // The company word of the registry keys.
    virtual const char* GetCompanyName() = 0;
    // Images of the skin library through the resource image cache.
    virtual Gdiplus::Image* LoadImageResource(uint32_t id) = 0;
    virtual Gdiplus::Image* LoadImageResourceEx(uint32_t id, const char* type, uint32_t options) = 0;
    virtual void ReleaseImageResource(const char* type, uint32_t id) = 0;
    // The skin library first, then MFC's resource chain; *module gets where it was found.
    virtual HRSRC FindAppResource(uint32_t id, const char* type, HMODULE* module) = 0;
    virtual HICON LoadMainIcon() = 0;
    virtual HCURSOR LoadAppCursor(int32_t id) = 0;
    virtual bool SupportsColorCursors() = 0;
    virtual void RegisterCursor(int32_t id, HCURSOR cursor) = 0;
    // The main window's place in "lastWindowPos"/"Main" (window_position.h). Load answers false
    // when the entry is missing or not ten numbers; Restore then maximises the main window (as it
    // does for a stored place far beyond any screen), and lets the toolbar manager place its bars
    // either way.
    virtual bool SaveWindowPosition(const WINDOWPLACEMENT* placement) = 0;
    virtual bool LoadWindowPosition(WINDOWPLACEMENT* placement) = 0;
    virtual void RestoreMainWindowPosition() = 0;
    // Made on first request; null when that fails.
    virtual CQFDragManager* GetDragManager() = 0;
    virtual bool HasBehaviour(const int32_t* behaviourId) = 0;
    virtual bool IsFeatureEnabled(const int32_t* featureId) = 0;
    // Options that tune framework details; the framework answers none (context_help.cpp).
    virtual bool HasAppOption(const int32_t* optionId);
    // The first line of the context id's string as a help text popup at (x, y) for the item;
    // false when there is no such string.
    virtual bool ShowContextHelp(HWND item, UINT contextId, int x, int y);
    // Tooltip timing ("Global"/"ToolTipTiming", read once): 0 short (25 ms), 1 the control's
    // default, 2 the longest delay the control keeps (kLongToolTipDelay), others 1 ms.
    virtual int32_t GetToolTipTiming() = 0;
    virtual void SetToolTipTiming(int32_t timing) = 0;
    virtual void ApplyToolTipTiming() = 0;
    virtual void HideToolTip() = 0;
    virtual void RegisterCleaner(CQFCleaner* cleaner) = 0;
    virtual void UnregisterCleaner(CQFCleaner* cleaner) = 0;
    virtual void GetModuleFolder(CString& out) = 0;
    virtual void GetDataFolder(CString& out, UINT companyStringId, UINT appStringId) = 0;
    virtual uint16_t GetLanguageId() = 0;
    virtual bool InitFramework(bool gdiplusStarted, bool resourcesLoaded) = 0;
    virtual bool CallPluginHooks(int32_t hookIndex, uintptr_t argument) = 0;
    virtual bool MayInitialize() = 0;
    virtual bool ResourcesLoadedByCaller() = 0;
    virtual bool GdiplusStartedByCaller() = 0;
    virtual void InitSystem() = 0;
    virtual void ExitSystem() = 0;
    virtual bool LoadResourceDll() = 0;
    virtual bool StopAfterResources() = 0;
    virtual bool LoadSkinLibrary() = 0;
    virtual CString& GetUserDataFolder(CString& out, int32_t csidl, UINT companyStringId,
                                       UINT appStringId) = 0;
    virtual CString& GetSkinLibraryFileName(CString& out) = 0;

    // Services held until ExitInstance: three default materials (each answered with one added
    // reference), engine materials and models named by string resources (optionally cached by
    // id), the check of database references, the expression scope with its built-in names and
    // the database manager.
    virtual Material_* GetDefaultMaterial() = 0;
    virtual Material_* GetTranslucentMaterial() = 0;
    virtual Material_* GetRedMaterial() = 0;
    virtual bool HasMaterialSupport() = 0;
    virtual bool CachesResourceMaterials() = 0;
    virtual void ClearMaterialCache() = 0;
    virtual uint32_t MaterialStringIdFor(uint32_t id) = 0;
    virtual bool UsesAlternateMaterialIds() = 0;
    virtual bool LoadMaterialFromStringId(uint32_t id, Material_** material) = 0;
    virtual bool LoadMaterialResource(uint32_t id, Material_** material) = 0;
    virtual bool UsesAlternateModelIds() = 0;
    virtual bool LoadModelFromStringId(uint32_t id, Model_** model) = 0;
    virtual bool LoadModelResource(uint32_t id, Model_** model) = 0;
    // True for a plain file name; a "*0;" reference is true when it names a row of the primary or
    // of a read-only database.
    virtual bool CheckDatabaseReference(const char* name) = 0;
    // The application's scope, with one added reference.
    virtual CQBScope* GetExpressionScope() = 0;
    virtual void RegisterExpressionNames(CQBScope* scope) = 0;
    virtual void SetDatabaseManager(CQDBManager* manager) = 0;
    virtual CQDBManager* GetDatabaseManager() = 0;
    virtual bool WantsWritableListing() = 0;
    // The toolbar ids of the application: the first names the add-on toolbar; *count gets the
    // number below which an add-on's position wish is refused. Null (and 0): no list.
    virtual const int32_t* GetToolbarIdList(int32_t* count) = 0;
    // Behaviour 232 and the profile's "EasyMode"/"UseEasyMode" (1 by default), read once.
    virtual bool IsEasyModeOn() = 0;
    // Only with behaviour 232: stores the choice and rebuilds features, toolbars and menus.
    virtual void SetEasyMode(bool on) = 0;
    // A context the application serves itself; true keeps it from HTML Help.
    virtual bool HandleHelpContext(uint32_t context) { return false; }
    // The string's text up to a line break after its first character as HTML Help's text popup
    // at (x, y); false when the string does not exist.
    virtual bool ShowHelpPopup(HWND caller, uint32_t stringId, int32_t x, int32_t y);
    // The application's own container for the docked container bar; null lets the bar make a
    // plain one.
    virtual CQFDialogContainer* CreateDockedDialogContainer() { return nullptr; }
    // The application's own selector bar for the multi-dialog container of the frame; null lets
    // the container make a CQFDialogContainerSelectorBar.
    virtual CQFDialogContainerSelectorBarBase* CreateSelectorBar(CFrameWnd* frame) { return nullptr; }

    // The object file formats the application's object dialogs accept beside the engine's: a
    // null-terminated list of format identifiers; null (the framework's answer) is none.
    virtual const GUID* const* GetObjectFileTypes() { return nullptr; }
    // The texture file dialog of the application (the caller deletes it); the framework's is a
    // CQFTextureFileDialog over templates 2036 and 2038, null when that dialog's library is not
    // linked in.
    virtual CQFTextureFileDialog* CreateTextureFileDialog(BOOL open, LPCSTR fileName, DWORD flags,
                                                          CWnd* parent, LPCSTR textureName) = 0;
    // The custom material list, made on first request (null without material support or without
    // the list's library); the application keeps it until ExitInstance.
    virtual CQFCustomMaterialList* GetCustomMaterials() = 0;
    // A new list frame with toolbars for a hierarchy viewer (null when the frames' library is not
    // linked in).
    virtual CListFrameWithTBs* CreateListFrameWithToolbars(bool largeIcons, bool option,
                                                           int32_t cellSize) = 0;
    // A value the application may convert before the framework shows it; the framework keeps it.
    virtual double TranslateValue(double value, int32_t kind, int32_t flags) { return value; }
    // A new dash-style combo over a bound line type, or over a line style whose type it binds
    // and whose definition follows the selection (null when the controls' library is not linked
    // in).
    virtual CDashStyleExtCB* CreateDashStyleCombo(int32_t* bound, bool namesInFace,
                                                  const QFComboDependency* dependencies) = 0;
    virtual CDashStyleExtCB* CreateDashStyleComboFromList(LineStyle* style, bool namesInFace,
                                                          const QFComboDependency* dependencies) = 0;
    bool HasBehaviour106() {
        const int32_t id = 106;
        return HasBehaviour(&id);
    }
    bool HasBehaviour230() {
        const int32_t id = 230;
        return HasBehaviour(&id);
    }
    // Whether the item may be used in the context; the framework allows every item.
    virtual bool QueryItem(int32_t context, int32_t item, int32_t flags) { return true; }
    // QueryItem for each item of the zero-terminated list after flags while the answer is true;
    // the last answer (true for an empty list).
    bool QueryAllItems(int32_t context, int32_t flags, ...);
    // Handed to dialog containers, wizards and radio frames when they are made.
    virtual bool UseAlternateDialogLayout(bool forWizard) { return false; }
    // True: the containers' selector bar takes no floater drops.
    virtual bool DisablesSelectorDrops() { return false; }
    // A new dialog container (style 0); null when the dialogs' library is not linked in.
    virtual CQFDialogContainer* CreateDialogContainer() = 0;
    // The band selector of a dialog container made in parent; null lets the container make its
    // own selector bar.
    virtual CQFDialogContainerSelectorBarBase* CreateContainerSelector(CWnd* parent) { return nullptr; }
    // Asked before a container floats one of its bands on its own; false keeps it docked.
    virtual bool AllowsBandUndocking(int32_t reserved) { return true; }
    // The Direct2D factory, made on first request; null when the library is missing (the
    // failure is remembered, later requests answer null at once).
    virtual ID2D1Factory* GetD2DFactory(uint32_t options) = 0;

    // Hook slots the application may fill; the framework's answers.
    virtual int32_t HookAppInteger() { return 0; }
    virtual void HookNotify() {}
    virtual bool HookFlag(int32_t) { return false; }
    virtual bool HookQuery() { return false; }
    virtual int32_t HookLevel() { return 0; }
    virtual int32_t HookPair(intptr_t, intptr_t) { return 0; }
    virtual int32_t HookFive(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) { return 0; }
    virtual int32_t HookCountA() { return 0; }
    virtual int32_t HookCountB() { return 0; }
    virtual int32_t HookCountC() { return 0; }
    virtual bool HookAllowA() { return true; }
    virtual bool HookAllowB() { return true; }
    virtual bool HookRefuse() { return false; }
    virtual bool HookAccept(intptr_t) { return true; }
    virtual int32_t HookLast() { return 0; }
};

class CQFWinAppImpl : public CQFWinApp {
public:
    CQFWinAppImpl();
    ~CQFWinAppImpl() override;

    BOOL InitInstance() override;
    int ExitInstance() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnIdle(LONG lCount) override;

    bool BuildLanguageMenu(HMENU menu, bool withAutomatic) override;
    const char* GetAppBaseName() override;
    bool IsSplashSuppressed() override { return false; }
    bool WantsSplash() override { return !IsSplashSuppressed(); }
    CString& GetLocalizedFileName(const char* ext, CString& out) override;
    CString& GetLocalizedFileNameFor(const char* prefix, const char* ext, CString& out) override;
    Gdiplus::Image* LoadImageResource(uint32_t id) override;
    Gdiplus::Image* LoadImageResourceEx(uint32_t id, const char* type, uint32_t options) override;
    void ReleaseImageResource(const char* type, uint32_t id) override;
    HRSRC FindAppResource(uint32_t id, const char* type, HMODULE* module) override;
    HICON LoadMainIcon() override;
    HCURSOR LoadAppCursor(int32_t id) override;
    bool SupportsColorCursors() override;
    void RegisterCursor(int32_t id, HCURSOR cursor) override;
    CQFDragManager* GetDragManager() override;
    bool HasBehaviour(const int32_t*) override { return false; }
    bool IsFeatureEnabled(const int32_t* featureId) override { return featureId && *featureId == 2; }
    int32_t GetToolTipTiming() override;
    void SetToolTipTiming(int32_t timing) override;
    void RegisterCleaner(CQFCleaner* cleaner) override;
    void UnregisterCleaner(CQFCleaner* cleaner) override;
    void GetModuleFolder(CString& out) override;
    void GetDataFolder(CString& out, UINT companyStringId, UINT appStringId) override;
    uint16_t GetLanguageId() override;
    bool InitFramework(bool gdiplusStarted, bool resourcesLoaded) override;
    bool CallPluginHooks(int32_t hookIndex, uintptr_t argument) override;
    bool MayInitialize() override { return true; }
    bool ResourcesLoadedByCaller() override { return false; }
    bool GdiplusStartedByCaller() override { return false; }
    void InitSystem() override;
    void ExitSystem() override;
    bool LoadResourceDll() override;
    bool StopAfterResources() override { return false; }
    bool LoadSkinLibrary() override;
    CString& GetUserDataFolder(CString& out, int32_t csidl, UINT companyStringId, UINT appStringId) override;
    CString& GetSkinLibraryFileName(CString& out) override;
    const int32_t* GetToolbarIdList(int32_t* count) override;
    bool IsEasyModeOn() override;
    void SetEasyMode(bool on) override;
    bool SaveWindowPosition(const WINDOWPLACEMENT* placement) override;
    bool LoadWindowPosition(WINDOWPLACEMENT* placement) override;
    void RestoreMainWindowPosition() override;
    void ApplyToolTipTiming() override;
    void HideToolTip() override;
    // HTML Help: command 1 the context (through HandleHelpContext first), 3 the index, 11 the
    // table of contents; feature 90 turns every request into the index.
    void WinHelp(DWORD_PTR data, UINT command = 0x0001) override;

    // The start-up splash (splash.h): made at start-up when WantsSplash; CloseSplash hands the
    // screen to the main window (null: none) and takes the splash down. ExitInstance closes a
    // splash still shown.
    void ShowSplash();
    void CloseSplash(CWnd* mainWindow);
    CQFSplashDisplay* Splash() const { return splash_; }

    Material_* GetDefaultMaterial() override;
    Material_* GetTranslucentMaterial() override;
    Material_* GetRedMaterial() override;
    bool HasMaterialSupport() override { return true; }
    bool CachesResourceMaterials() override { return false; }
    void ClearMaterialCache() override;
    uint32_t MaterialStringIdFor(uint32_t id) override { return id; }
    bool UsesAlternateMaterialIds() override { return false; }
    bool LoadMaterialFromStringId(uint32_t id, Material_** material) override;
    bool LoadMaterialResource(uint32_t id, Material_** material) override;
    bool UsesAlternateModelIds() override { return false; }
    bool LoadModelFromStringId(uint32_t id, Model_** model) override;
    bool LoadModelResource(uint32_t id, Model_** model) override;
    bool CheckDatabaseReference(const char* name) override;
    CQBScope* GetExpressionScope() override;
    void RegisterExpressionNames(CQBScope* scope) override;
    void SetDatabaseManager(CQDBManager* manager) override;
    CQDBManager* GetDatabaseManager() override { return databaseManager_; }
    bool WantsWritableListing() override { return false; }

    CQFTextureFileDialog* CreateTextureFileDialog(BOOL open, LPCSTR fileName, DWORD flags, CWnd* parent,
                                                  LPCSTR textureName) override;
    CQFCustomMaterialList* GetCustomMaterials() override;
    CListFrameWithTBs* CreateListFrameWithToolbars(bool largeIcons, bool option, int32_t cellSize) override;
    CDashStyleExtCB* CreateDashStyleCombo(int32_t* bound, bool namesInFace,
                                          const QFComboDependency* dependencies) override;
    CDashStyleExtCB* CreateDashStyleComboFromList(LineStyle* style, bool namesInFace,
                                                  const QFComboDependency* dependencies) override;
    CQFDialogContainer* CreateDialogContainer() override;
    ID2D1Factory* GetD2DFactory(uint32_t options) override;
    // The MFC application's show command.
    int32_t HookAppInteger() override { return m_nCmdShow; }

    // State the tests and later parts read.
    int32_t LanguageIndex() const { return languageIndex_; }
    bool LanguageIsAutomatic() const { return languageIsAutomatic_; }
    const std::vector<uint16_t>& LanguageIds() const { return languageIds_; }
    HMODULE SkinLibrary() const { return skinLibrary_; }
    bool RestartOnExit() const { return restartOnExit_; }
    CPluginMgrImpl* PluginManager() const { return pluginManager_; }

protected:
    // The language commands: 27100 follows the system's language, 27101 + i chooses language i;
    // after a change the user is asked whether to restart now.
    void OnLanguageAutomatic();
    void OnLanguage(UINT id);
    void OnUpdateLanguage(CCmdUI* pCmdUI);
    // Chooses the ini file all profile calls go to.
    void SelectProfileFile();

    DECLARE_MESSAGE_MAP()

private:
    // The program's own path (GetModuleFileName of the instance).
    std::string ProgramPath();
    // The local-file rule: a file beside the program, with the language when one was chosen, the
    // candidate's ".lnk" shortcut standing for its target.
    std::string LocalFile(const char* ext, bool withLanguage);
    bool TryLoadLanguage(size_t index, std::string* tried);
    void AskForRestart();
    Material_* DefaultMaterial(int index);
    // What the services hold, released by ExitInstance.
    void ReleaseServices();
    // The destructor's release of the Direct2D factory.
    void ReleaseD2DFactory();

    CPluginMgrImpl* pluginManager_ = nullptr;
    CQFDragManager* dragManager_ = nullptr;
    int32_t languageIndex_ = -1;
    bool languageIsAutomatic_ = false;
    std::vector<uint16_t> languageIds_;
    std::map<int32_t, HCURSOR> cursorCache_;
    int32_t lastCursorId_ = -1;
    HCURSOR lastCursor_ = nullptr;
    int32_t easyMode_ = -1;
    DWORD_PTR htmlHelpCookie_ = 0;
    ULONG_PTR gdiplusToken_ = 0;
    HMODULE dialogCaptureLibrary_ = nullptr;
    HMODULE skinLibrary_ = nullptr;
    HMODULE languageLibrary_ = nullptr;
    bool restartOnExit_ = false;
    std::vector<CQFCleaner*> cleaners_;
    int32_t toolTipTiming_ = -1;
    // Set once the ini file is chosen: nothing is written to the profile before.
    bool profileChosen_ = false;
    HHOOK callWndHook_ = nullptr;
    int colorCursors_ = -1; // -1 not asked yet
    char baseName_[260] = {};
    qornvis::qvhMaterialWrapper* defaultMaterials_[3] = {};
    std::map<uint32_t, qornvis::qvhMaterialWrapper*>* materialCache_ =
        nullptr; // an empty wrapper: a failed load
    CQBScope* expressionScope_ = nullptr;
    CQDBManager* databaseManager_ = nullptr;
    CQFSplashDisplay* splash_ = nullptr;
    CQFCustomMaterialList* customMaterials_ = nullptr;
    ID2D1Factory* d2dFactory_ = nullptr;
    bool d2dUnavailable_ = false;
};

// The initial tooltip delay of timing 2: the longest the control's signed 16-bit field keeps.
inline constexpr int32_t kLongToolTipDelay = 32767;

// The running framework application, or null (AfxGetApp is not a CQFWinApp).
CQFWinApp* GetQFApp();

// Free wrappers of the most frequent calls; null or false without an application.
Gdiplus::Image* LoadApplicationImage(uint32_t id, const char* type);
Gdiplus::Image* LoadAppBitmap(uint32_t id);
bool IsFeatureEnabled(const int32_t* id);
bool HasBehaviour(const int32_t* id);
bool HasAppOption(const int32_t* id);
bool ShowContextHelp(HWND item, UINT contextId, int x, int y);
// The text of a string resource along MFC's resource chain; false when it is missing.
bool LoadAppString(UINT id, std::string* out);
CQFTextureFileDialog* CreateAppTextureFileDialog(BOOL open, LPCSTR fileName, DWORD flags, CWnd* parent,
                                                 LPCSTR textureName);
// The value unchanged without an application.
double TranslateAppValue(double value, int32_t kind, int32_t flags);
CQFCustomMaterialList* GetAppCustomMaterials();
CQFDragManager* GetAppDragManager();
class CCmdUI;
// keep false: disables the item and, for a plain menu item, removes it from its menu. Answers
// keep.
bool RemoveMenuItemUnless(bool keep, CCmdUI* cmdUI);

// What the framework application makes of the libraries above it. Each library installs its
// maker when its code is linked in (a load-time registration in the file of the class it makes);
// without one the application answers null.
namespace framework::app {
struct AppMakers {
    CQFTextureFileDialog* (*textureFileDialog)(BOOL open, LPCSTR fileName, DWORD flags, CWnd* parent,
                                               LPCSTR textureName) = nullptr;
    CQFCustomMaterialList* (*customMaterials)() = nullptr;
    void (*deleteCustomMaterials)(CQFCustomMaterialList* list) = nullptr;
    CListFrameWithTBs* (*listFrameWithToolbars)(bool largeIcons, bool option, int32_t cellSize) = nullptr;
    CDashStyleExtCB* (*dashStyleCombo)(int32_t* bound, bool namesInFace,
                                       const QFComboDependency* dependencies) = nullptr;
    CDashStyleExtCB* (*dashStyleComboFromList)(LineStyle* style, bool namesInFace,
                                               const QFComboDependency* dependencies) = nullptr;
    CQFDialogContainer* (*dialogContainer)() = nullptr;
    // Releases the pictures the controls keep for the whole run (the colour popup's pick cell);
    // ExitInstance calls it before GDI+ shuts down.
    void (*releaseSharedControlImages)() = nullptr;
};
AppMakers& Makers();
} // namespace framework::app

namespace framework::app::testing {
// The program path the application works from instead of the test program's own (empty: the
// real one). Reset before every test.
void SetProgramPath(const std::string& path);
} // namespace framework::app::testing
