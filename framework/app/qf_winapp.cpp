/*
 * Implements the application object: start-up, shut-down, plug-in events, language and skin
 * libraries, images and cursors. The free functions near the top forward to the running CQFWinApp
 * and fall back to null, false or the unchanged value when there is none. InitInstance makes the
 * plug-in manager and runs InitFramework, which picks the profile file early because the language,
 * the skin and the recent files are read from it. ExitInstance releases images before GDI+ goes
 * down; the destructor then unloads the plug-ins and may start the program again. Most file names
 * are built from the program's folder and base name plus a language number or suffix.
 */
#include "framework/app/qf_winapp.h"

#include "framework/app/drag_manager.h"
#include "framework/app/focus_bar_grips.h"
#include "framework/app/image_cache.h"
#include "framework/app/plugin_manager.h"
#include "framework/app/splash.h"
#include "framework/messages/registered_messages.h"
#include "framework/resources/resource_ids.h"
#include "framework/units/units.h"
#include "platform/com/activation.h"
#include "platform/com/objbase.h"
#include "platform/comctl32/commctrl.h"
#include "platform/gdi/gdi.h"
#include "platform/mfc/exceptions.h"
#include "platform/mfc/menu.h"
#include "platform/mfc/occ.h"
#include "platform/mfc/tooltip_manager.h"
#include "platform/shell32/shlobj.h"
#include "platform/system_modules/htmlhelp.h"
#include "platform/testing/seams.h"
#include "platform/win32/env.h"
#include "platform/win32/files.h"
#include "platform/win32/launch.h"
#include "platform/win32/locale.h"
#include "platform/win32/message_box.h"
#include "platform/win32/modules.h"
#include "platform/win32/resources.h"
#include "platform/win32/shell_folders.h"
#include "platform/win32/text.h"
#include "platform/win32/threads.h"

#include <algorithm>
#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>
#include <strings.h>

namespace {

const UINT kFocusBarGripRealign = framework::messages::Register(framework::messages::kFocusBarGripRealign);

// A non-empty text here replaces the real module path in ProgramPath, and with it the folder and
// base name that other file names are derived from.
std::string& ProgramPathOverride() {
    static std::string path;
    return path;
}

void ResetProgramPath() {
    ProgramPathOverride().clear();
}

} // namespace

// Finds the module by the string's block of 16, since single strings cannot be searched for: 2403
// lies in block 2403 / 16 + 1 = 151. Text beyond 1023 bytes is cut off. On failure out keeps its
// old value.
bool LoadAppString(UINT id, std::string* out) {
    char buffer[1024];
    HMODULE module = AfxFindResourceHandle(MAKEINTRESOURCEA(static_cast<WORD>(id / 16 + 1)), RT_STRING);
    const int length = LoadStringA(module, id, buffer, sizeof buffer);
    if (length <= 0) return false;
    out->assign(buffer, static_cast<size_t>(length));
    return true;
}

namespace {

// Accepts both kinds of slash and drops the last one: "C:\app\Draw.exe" gives "C:\app". A path
// without a slash gives an empty text.
std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// False for a folder as well as for a path that does not exist.
bool IsFile(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsFolder(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The target of a shell shortcut, resolved without user interface.
bool ResolveShortcut(const std::string& link, std::string* target) {
    // Needs COM on this thread, which InitSystem starts; without it the creation fails and the
    // shortcut counts as unresolved.
    IShellLinkA* shellLink = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                reinterpret_cast<void**>(&shellLink)))) {
        return false;
    }
    bool resolved = false;
    IPersistFile* file = nullptr;
    if (SUCCEEDED(shellLink->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
        WCHAR wide[MAX_PATH];
        // Resolve must answer S_OK exactly; other success codes do not count as resolved.
        if (MultiByteToWideChar(CP_ACP, 0, link.c_str(), -1, wide, MAX_PATH) > 0 &&
            SUCCEEDED(file->Load(wide, 0)) &&
            shellLink->Resolve(nullptr, SLR_NO_UI | SLR_ANY_MATCH | SLR_UPDATE) == S_OK) {
            char path[MAX_PATH] = {};
            // GetPath can succeed without giving a path, for a target that is not a file, hence
            // the check for an empty text.
            if (SUCCEEDED(shellLink->GetPath(path, MAX_PATH, nullptr, 0)) && path[0]) {
                *target = path;
                resolved = true;
            }
        }
        file->Release();
    }
    shellLink->Release();
    return resolved;
}

// A candidate of the local-file rule: its ".lnk" shortcut stands for the shortcut's target.
bool CandidateExists(const std::string& candidate, std::string* chosen) {
    std::string target;
    // The shortcut wins over a plain file of the same name: "Draw.ini.lnk" is tried before
    // "Draw.ini". Its target is taken as resolved, with no further check that it is a file. A
    // shortcut that does not resolve leaves the plain file its chance.
    if (IsFile(candidate + ".lnk") && ResolveShortcut(candidate + ".lnk", &target)) {
        *chosen = target;
        return true;
    }
    if (IsFile(candidate)) {
        *chosen = candidate;
        return true;
    }
    return false;
}

// Called by GDI+ itself, as InitFramework passes it to GdiplusStartup. Longer messages are cut to
// the buffer.
void WINAPI GdiplusDebugEvent(Gdiplus::DebugEventLevel level, CHAR* message) {
    const bool warning = level == Gdiplus::DebugEventLevelWarning;
    char text[1024];
    std::snprintf(text, sizeof text, "%s\n\n%s", warning ? "Warning" : "Fatal Error", message ? message : "");
    MessageBoxA(nullptr, text, nullptr, warning ? MB_ICONWARNING : MB_ICONERROR);
}

// Keeps the focus-bar grips aligned with their targets; only posts.
LRESULT CALLBACK CallWndProcHook(int code, WPARAM wParam, LPARAM lParam) {
    // A negative code must be passed on without being looked at.
    if (code >= 0 && lParam) {
        const auto* message = reinterpret_cast<const CWPSTRUCT*>(lParam);
        for (const FocusBarGrip& grip : FocusBarGrips()) {
            bool realign = false;
            if (message->message == WM_WINDOWPOSCHANGED) {
                // A grip follows its target, the target's parent and the parent's parent, since
                // moving any of these can move the target. Null parents are tested first, so that
                // a missing level does not take part in the comparison.
                const HWND parent = GetParent(grip.target);
                realign = message->hwnd == grip.target || (parent && message->hwnd == parent) ||
                          (parent && GetParent(parent) && message->hwnd == GetParent(parent));
            } else if (message->message == WM_SHOWWINDOW) {
                realign = message->hwnd == grip.target;
            }
            // This hook runs before the window has handled the message. A posted message is
            // handled afterwards, when the new position is in effect, and posting does not
            // re-enter the hook as sending would.
            if (realign) PostMessageA(grip.grip, kFocusBarGripRealign, 0, 0);
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

} // namespace

// Built on first use. The hook reads the list anew for each message, so a change counts from the
// next one.
std::vector<FocusBarGrip>& FocusBarGrips() {
    static std::vector<FocusBarGrip> grips;
    return grips;
}

namespace framework::app::testing {
void SetProgramPath(const std::string& path) {
    // The static's initialiser runs once, so the reset is registered a single time however often a
    // path is set.
    static const bool registered = (platform::testing::RegisterReset(ResetProgramPath), true);
    (void)registered;
    ProgramPathOverride() = path;
}
} // namespace framework::app::testing

// --- CQFWinApp

IMPLEMENT_DYNAMIC(CQFWinApp, CWinAppEx)

CQFWinApp::CQFWinApp() : CWinAppEx(TRUE) {}
CQFWinApp::~CQFWinApp() = default;

// Null before the application object exists and also when the running application is of another
// class.
CQFWinApp* GetQFApp() {
    return dynamic_cast<CQFWinApp*>(AfxGetApp());
}

// With CQFWinAppImpl the image stays owned by the cache and each call takes a lock, which
// ReleaseImageResource gives back.
Gdiplus::Image* LoadApplicationImage(uint32_t id, const char* type) {
    CQFWinApp* app = GetQFApp();
    return app ? app->LoadImageResourceEx(id, type, 0) : nullptr;
}

// With CQFWinAppImpl the caller owns the returned image, unlike that of LoadApplicationImage.
Gdiplus::Image* LoadAppBitmap(uint32_t id) {
    CQFWinApp* app = GetQFApp();
    return app ? app->LoadImageResource(id) : nullptr;
}

bool IsFeatureEnabled(const int32_t* id) {
    CQFWinApp* app = GetQFApp();
    return app && app->IsFeatureEnabled(id);
}

bool HasBehaviour(const int32_t* id) {
    CQFWinApp* app = GetQFApp();
    return app && app->HasBehaviour(id);
}

CQFTextureFileDialog* CreateAppTextureFileDialog(BOOL open, LPCSTR fileName, DWORD flags, CWnd* parent,
                                                 LPCSTR textureName) {
    CQFWinApp* app = GetQFApp();
    return app ? app->CreateTextureFileDialog(open, fileName, flags, parent, textureName) : nullptr;
}

double TranslateAppValue(double value, int32_t kind, int32_t flags) {
    CQFWinApp* app = GetQFApp();
    return app ? app->TranslateValue(value, kind, flags) : value;
}

CQFCustomMaterialList* GetAppCustomMaterials() {
    CQFWinApp* app = GetQFApp();
    return app ? app->GetCustomMaterials() : nullptr;
}

// Returns keep unchanged, so a handler can test and hide in one step. With keep false the item is
// disabled first, which is all that happens to a toolbar button or a submenu's entry.
bool RemoveMenuItemUnless(bool keep, CCmdUI* cmdUI) {
    if (keep || !cmdUI) return keep;
    cmdUI->Enable(FALSE);
    // A plain item of a menu, not a submenu's entry nor a toolbar button.
    if (cmdUI->m_pMenu && !cmdUI->m_pSubMenu && !cmdUI->m_pOther)
        cmdUI->m_pMenu->RemoveMenu(cmdUI->m_nIndex, MF_BYPOSITION);
    return keep;
}

// The items are int32_t values closed by a 0, which the caller must not leave out, as it is the
// one end mark. An empty list answers true.
bool CQFWinApp::QueryAllItems(int32_t context, int32_t flags, ...) {
    va_list items;
    va_start(items, flags);
    bool answer = true;
    // Stops at the first item answered false. One more argument has been read by then, at most the
    // closing 0.
    for (int32_t item = va_arg(items, int32_t); item != 0 && answer; item = va_arg(items, int32_t))
        answer = QueryItem(context, item, flags);
    va_end(items);
    return answer;
}

namespace framework::app {
// One shared table of functions; its entries may be unset, so ExitInstance tests the one it calls.
AppMakers& Makers() {
    static AppMakers makers;
    return makers;
}
} // namespace framework::app

// --- CQFWinAppImpl: construction, start-up and shut-down

BEGIN_MESSAGE_MAP(CQFWinAppImpl, CQFWinApp)
ON_COMMAND(ID_LANGUAGE_AUTOMATIC, OnLanguageAutomatic)
ON_COMMAND_RANGE(ID_LANGUAGE_FIRST, ID_LANGUAGE_LAST, OnLanguage)
ON_UPDATE_COMMAND_UI_RANGE(ID_LANGUAGE_AUTOMATIC, ID_LANGUAGE_LAST, OnUpdateLanguage)
END_MESSAGE_MAP()

CQFWinAppImpl::CQFWinAppImpl() {
    std::setlocale(LC_ALL, "");
}

// Made on first request and owned by this object. If memory runs out the answer is null and the
// next call tries again.
CQFDragManager* CQFWinAppImpl::GetDragManager() {
    if (dragManager_ == nullptr) {
        dragManager_ = new (std::nothrow) CQFDragManager();
    }
    return dragManager_;
}

// Runs after ExitInstance in a normal shut-down. The plug-in manager lives until here because
// ExitInstance still calls the plug-ins' hooks, and deleting it unloads their libraries.
CQFWinAppImpl::~CQFWinAppImpl() {
    CloseSplash(nullptr);
    delete dragManager_;
    dragManager_ = nullptr;
    ReleaseServices();
    delete pluginManager_;
    pluginManager_ = nullptr;
    ReleaseD2DFactory();
    if (callWndHook_) UnhookWindowsHookEx(callWndHook_);
    callWndHook_ = nullptr;
    // Set by AskForRestart. The new process starts after the services, plug-ins and hook of this
    // one are gone.
    if (restartOnExit_) {
        const std::string program = ProgramPath();
        // The quotes keep a path with spaces together as the first argument; m_lpCmdLine holds the
        // arguments without the program name, so they are added behind it.
        std::string commandLine = "\"" + program + "\"";
        if (m_lpCmdLine && *m_lpCmdLine) commandLine += std::string(" ") + m_lpCmdLine;
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process{};
        if (CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                           &startup, &process)) {
            // Closing the handles does not end the new process; it just gives up this process's
            // hold on it.
            CloseHandle(process.hProcess);
            CloseHandle(process.hThread);
        }
    }
    cleaners_.clear();
    cursorCache_.clear();
    languageIds_.clear();
}

BOOL CQFWinAppImpl::InitInstance() {
    CMFCToolTipInfo params;
    params.m_bVislManagerTheme = TRUE;
    if (CTooltipManager* manager = GetTooltipManager()) {
        manager->SetTooltipParams(AFX_TOOLTIP_TYPE_ALL, RUNTIME_CLASS(CMFCToolTipCtrl), &params);
    }
    const int32_t feature4 = 4;
    if (IsFeatureEnabled(&feature4)) SetToolTipTiming(0);
    // Made before InitFramework, so the version text is looked up in the resource modules as they
    // stand before LoadResourceDll installs the language library.
    pluginManager_ = new CPluginMgrImpl(this);
    return InitFramework(GdiplusStartedByCaller(), ResourcesLoadedByCaller()) ? TRUE : FALSE;
}

// The order of steps matters: COM first, because LocalFile may have to resolve a shortcut; then
// the profile file, which the later steps read; then the language library, which sets the language
// used for the help file's name. False stops the start-up.
bool CQFWinAppImpl::InitFramework(bool gdiplusStarted, bool resourcesLoaded) {
    // A message that failed to register would be numbered 0 and never answered.
    const std::string failed = framework::messages::FirstFailedRegistration();
    if (!failed.empty()) {
        const std::string text = "Could not register the window message \"" + failed + "\".";
        MessageBoxA(nullptr, text.c_str(), nullptr, MB_ICONERROR);
        return false;
    }
    // Remembers whether this call started GDI+, so that the failure path below does not shut down
    // one started by the caller.
    bool startedGdiplus = false;
    if (!gdiplusStarted) {
        // The output argument may be null because GDI+ keeps its own background thread here.
        Gdiplus::GdiplusStartupInput input(GdiplusDebugEvent, FALSE, FALSE);
        if (Gdiplus::GdiplusStartup(&gdiplusToken_, &input, nullptr) == Gdiplus::Ok) startedGdiplus = true;
    }
    InitSystem();
    SelectProfileFile();
    if (!MayInitialize()) return false;
    if (!resourcesLoaded && !LoadResourceDll()) {
        if (startedGdiplus) {
            Gdiplus::GdiplusShutdown(gdiplusToken_);
            // Zeroed so that ExitInstance does not shut GDI+ down a second time.
            gdiplusToken_ = 0;
        }
        return false;
    }
    if (!LoadSkinLibrary()) return false;
    if (WantsSplash()) ShowSplash();
    // Must follow LoadResourceDll: the name with a language number is tried only when languages
    // were found.
    const std::string help = LocalFile(".chm", true);
    SetText(&m_pszHelpFilePath, help.c_str());
    // Puts HTML Help on this thread. That is why PreTranslateMessage offers it the messages, and
    // the cookie is needed to end it in ExitInstance.
    HtmlHelpA(nullptr, nullptr, HH_INITIALIZE, reinterpret_cast<DWORD_PTR>(&htmlHelpCookie_));
    // Keeps up to four recent files, read from the profile chosen above.
    LoadStdProfileSettings(4);
    SetToolTipTiming(GetToolTipTiming());
    // Only ever from the program's own folder: a bare name would be looked for in the current
    // folder and along the search path too.
    const std::string capture = FolderOf(ProgramPath()) + "/qpDialogCapture.dll";
    dialogCaptureLibrary_ = IsFile(capture) ? LoadLibraryA(capture.c_str()) : nullptr;
    // Limited to the calling thread, so windows of other threads do not reach the hook.
    callWndHook_ = SetWindowsHookExA(WH_CALLWNDPROC, CallWndProcHook, m_hInstance, GetCurrentThreadId());
    return true;
}

// Plug-ins and cleaners go first, while images, GDI+ and COM can still be used.
int CQFWinAppImpl::ExitInstance() {
    // A splash nobody closed goes now at the latest.
    CloseSplash(nullptr);
    // Converted to CQFWinApp* before it becomes a number, so a plug-in must convert it back to
    // that type and no other.
    CallPluginHooks(1, reinterpret_cast<uintptr_t>(static_cast<CQFWinApp*>(this)));
    // Walks a copy, because a Cleanup may unregister its cleaner and so change the list.
    for (CQFCleaner* cleaner : std::vector<CQFCleaner*>(cleaners_))
        cleaner->Cleanup();
    ReleaseServices();
    if (dialogCaptureLibrary_) FreeLibrary(dialogCaptureLibrary_);
    dialogCaptureLibrary_ = nullptr;
    HtmlHelpA(nullptr, nullptr, HH_UNINITIALIZE, htmlHelpCookie_);
    htmlHelpCookie_ = 0;
    if (framework::app::Makers().releaseSharedControlImages)
        framework::app::Makers().releaseSharedControlImages();
    FreeUnitDefinitions();
    // Deleting a GDI+ image needs a running GDI+, so the cache is emptied before the shut-down
    // below.
    ReleaseCachedImages(nullptr);
    if (gdiplusToken_) {
        Gdiplus::GdiplusShutdown(gdiplusToken_);
        gdiplusToken_ = 0;
    }
    // Last of the releases, so that COM objects let go above still find COM running.
    ExitSystem();
    return CWinAppEx::ExitInstance();
}

BOOL CQFWinAppImpl::OnIdle(LONG lCount) {
    // The splash gives way once the main window is on screen.
    if (splash_ && m_pMainWnd && m_pMainWnd->m_hWnd && IsWindowVisible(m_pMainWnd->m_hWnd))
        CloseSplash(m_pMainWnd);
    return CQFWinApp::OnIdle(lCount);
}

// HTML Help sees a message first, and one it handles goes no further. The rest goes straight to
// CWinThread, past the overrides of the classes between.
BOOL CQFWinAppImpl::PreTranslateMessage(MSG* pMsg) {
    if (HtmlHelpA(nullptr, nullptr, HH_PRETRANSLATEMESSAGE, reinterpret_cast<DWORD_PTR>(pMsg))) return TRUE;
    return CWinThread::PreTranslateMessage(pMsg);
}

// Paired with ExitSystem, as COM counts its initialisations per thread.
void CQFWinAppImpl::InitSystem() {
    InitCommonControls();
    CoInitialize(nullptr);
    AfxEnableControlContainer();
}

void CQFWinAppImpl::ExitSystem() {
    CoUninitialize();
}

// True when at least one plug-in's hook answered true; false without a manager.
bool CQFWinAppImpl::CallPluginHooks(int32_t hookIndex, uintptr_t argument) {
    return pluginManager_ && pluginManager_->CallHooks(static_cast<unsigned>(hookIndex), argument);
}

// The pointer is kept but not owned. Cleaners run in the order of registration, and one registered
// twice runs twice.
void CQFWinAppImpl::RegisterCleaner(CQFCleaner* cleaner) {
    cleaners_.push_back(cleaner);
}

// Removes one registration, the oldest; an unknown cleaner is ignored.
void CQFWinAppImpl::UnregisterCleaner(CQFCleaner* cleaner) {
    const auto it = std::find(cleaners_.begin(), cleaners_.end(), cleaner);
    if (it != cleaners_.end()) cleaners_.erase(it);
}

// --- Files and folders

std::string CQFWinAppImpl::ProgramPath() {
    if (!ProgramPathOverride().empty()) return ProgramPathOverride();
    char path[MAX_PATH] = {};
    // If the call fails, path stays empty, and so do the folder and base name derived from it.
    GetModuleFileNameA(m_hInstance, path, MAX_PATH);
    return path;
}

// "C:\app\Draw.exe" gives "Draw" and "Draw.old.exe" gives "Draw.old". The result points into a
// member that the next call rewrites, so callers that need it for longer copy it.
const char* CQFWinAppImpl::GetAppBaseName() {
    const std::string path = ProgramPath();
    const size_t slash = path.find_last_of("\\/");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.find_last_of('.');
    // A name that starts with its only dot is kept whole.
    if (dot != std::string::npos && dot > 0) name.resize(dot);
    std::snprintf(baseName_, sizeof baseName_, "%s", name.c_str());
    return baseName_;
}

void CQFWinAppImpl::GetModuleFolder(CString& out) {
    out = FolderOf(ProgramPath()).c_str();
}

// Builds shell folder, company and application name, such as "<shell folder>/Company/Draw". A
// company id of 0 or a missing string drops that level; a missing application string is replaced
// by the base name.
CString& CQFWinAppImpl::GetUserDataFolder(CString& out, int32_t csidl, UINT companyStringId,
                                          UINT appStringId) {
    out = "";
    char shellFolder[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathA(nullptr, csidl, nullptr, 0, shellFolder))) return out;
    std::string folder = std::string(shellFolder) + "/";
    std::string text;
    if (companyStringId && LoadAppString(companyStringId, &text)) folder += text + "/";
    if (appStringId && LoadAppString(appStringId, &text)) {
        folder += text;
    } else {
        folder += GetAppBaseName();
    }
    // Nothing is created: out stays empty unless the folder exists, and GetDataFolder relies on
    // that.
    if (IsFolder(folder)) out = folder.c_str();
    return out;
}

// Falls back to the program's own folder, so out is filled even for a user without a data folder.
void CQFWinAppImpl::GetDataFolder(CString& out, UINT companyStringId, UINT appStringId) {
    GetUserDataFolder(out, CSIDL_APPDATA, companyStringId, appStringId);
    if (out.IsEmpty()) GetModuleFolder(out);
}

// With language 1033 and ".chm", "Draw1033.chm" is tried before "Draw.chm", each with its shortcut
// first. If neither exists the plain name is returned all the same, so the result need not be an
// existing file.
std::string CQFWinAppImpl::LocalFile(const char* ext, bool withLanguage) {
    const std::string folder = FolderOf(ProgramPath()) + "/";
    const std::string base = GetAppBaseName();
    std::string chosen;
    if (withLanguage && !languageIds_.empty()) {
        if (CandidateExists(folder + base + std::to_string(GetLanguageId()) + ext, &chosen)) return chosen;
    }
    const std::string generic = folder + base + ext;
    return CandidateExists(generic, &chosen) ? chosen : generic;
}

// Runs before the languages are known, hence the search without a language. The user's own file
// wins, but only if it is there already; otherwise the profile lies beside the program.
void CQFWinAppImpl::SelectProfileFile() {
    CString folder;
    GetDataFolder(folder, 0, 0);
    const std::string perUser =
        std::string(static_cast<const char*>(folder)) + "/" + GetAppBaseName() + ".ini";
    const std::string profile = IsFile(perUser) ? perUser : LocalFile(".ini", false);
    SetText(&m_pszProfileName, profile.c_str());
    profileChosen_ = true;
}

// The loaded library's language, or the user's Windows language while languageIndex_ names no
// entry of the list.
uint16_t CQFWinAppImpl::GetLanguageId() {
    if (languageIndex_ >= 0 && static_cast<size_t>(languageIndex_) < languageIds_.size()) {
        return languageIds_[static_cast<size_t>(languageIndex_)];
    }
    return GetUserDefaultLangID();
}

CString& CQFWinAppImpl::GetLocalizedFileName(const char* ext, CString& out) {
    // The base name's buffer stays intact here, as GetLocalizedFileNameFor does not call
    // GetAppBaseName.
    return GetLocalizedFileNameFor(GetAppBaseName(), ext, out);
}

// Adds the dot itself, so ext comes without one, unlike in LocalFile: "Draw", 1031 and "txt" give
// "Draw1031.txt". The file need not exist.
CString& CQFWinAppImpl::GetLocalizedFileNameFor(const char* prefix, const char* ext, CString& out) {
    const std::string name =
        FolderOf(ProgramPath()) + "/" + prefix + std::to_string(GetLanguageId()) + "." + ext;
    out = name.c_str();
    return out;
}

// --- Language and skin libraries

bool CQFWinAppImpl::TryLoadLanguage(size_t index, std::string* tried) {
    *tried = FolderOf(ProgramPath()) + "/" + GetAppBaseName() + std::to_string(languageIds_[index]) + ".dll";
    // As data only: a language library never runs code.
    HMODULE library = LoadLibraryExA(tried->c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    // The members change only after a successful load, so a failed try leaves the earlier state.
    // The path in tried remains for the error message.
    if (!library) return false;
    languageLibrary_ = library;
    languageIndex_ = static_cast<int32_t>(index);
    return true;
}

// Collects the language numbers from the file names beside the program, then loads one library. A
// single one is taken as it is. Among several, the profile's choice comes first, then the user's
// exact Windows language, then one with the same primary language.
bool CQFWinAppImpl::LoadResourceDll() {
    const std::string folder = FolderOf(ProgramPath());
    const std::string base = GetAppBaseName();
    std::string tried = folder + "/" + base + "*.dll";
    languageIds_.clear();
    WIN32_FIND_DATAA found{};
    HANDLE find = FindFirstFileA(tried.c_str(), &found);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            // The search can also match a file's short name, so the long name is compared again.
            if (strncasecmp(found.cFileName, base.c_str(), base.size()) != 0) continue;
            const unsigned long number = std::strtoul(found.cFileName + base.size(), nullptr, 10);
            // "Draw1033.dll" gives 1033; "DrawRes.DLL" has no number after the base name, gives 0
            // and is left out, which keeps skin libraries out of the list.
            if ((number & 0xFFFF) != 0) languageIds_.push_back(static_cast<uint16_t>(number & 0xFFFF));
        } while (FindNextFileA(find, &found));
        FindClose(find);
    }

    bool loaded = false;
    if (languageIds_.size() == 1) {
        loaded = TryLoadLanguage(0, &tried);
    } else if (languageIds_.size() > 1) {
        languageIsAutomatic_ = false;
        const UINT current = GetProfileInt("Language", "Current", 0);
        const auto chosen =
            std::find(languageIds_.begin(), languageIds_.end(), static_cast<uint16_t>(current));
        // 0 means that no language was chosen. The range check matters because the search above
        // used the value cut to 16 bits: 66569 would look like 1033.
        if (current != 0 && current <= 0xFFFF && chosen != languageIds_.end()) {
            loaded = TryLoadLanguage(static_cast<size_t>(chosen - languageIds_.begin()), &tried);
        }
        if (!loaded) {
            // Also reached when the chosen library does not load, so the menu then shows the
            // automatic choice.
            languageIsAutomatic_ = true;
            const LANGID user = GetUserDefaultLangID();
            auto match = std::find(languageIds_.begin(), languageIds_.end(), user);
            if (match == languageIds_.end()) {
                // The primary language is the low 10 bits: a user with 0x0807 (Swiss German) gets
                // a library for 0x0407 (German), as both give 0x07.
                match = std::find_if(languageIds_.begin(), languageIds_.end(), [user](uint16_t id) {
                    return PRIMARYLANGID(id) == PRIMARYLANGID(user);
                });
            }
            // Libraries exist but none fits the user's language; this ends the start-up without
            // the message below.
            if (match == languageIds_.end()) return false;
            loaded = TryLoadLanguage(static_cast<size_t>(match - languageIds_.begin()), &tried);
        }
    }
    // When no library was found at all, tried still holds the search pattern, and the message
    // shows that.
    if (!loaded) {
        const DWORD error = GetLastError();
        char text[1024];
        std::snprintf(text, sizeof text, "Could not load resource DLL: %s\r\nError code: 0x%x", tried.c_str(),
                      static_cast<unsigned>(error));
        MessageBoxA(nullptr, text, nullptr, MB_ICONWARNING);
        return false;
    }
    // From here on MFC looks for strings, menus and dialogs in the language library first.
    AfxSetResourceHandle(languageLibrary_);
    char title[256];
    if (LoadStringA(languageLibrary_, IDS_APP_TITLE, title, sizeof title) > 0) {
        SetText(&m_pszAppName, title);
    } else {
        SetText(&m_pszAppName, m_pszExeName ? m_pszExeName : GetAppBaseName());
    }
    return !StopAfterResources();
}

// Tries the numbered skin first, such as "DrawRes_2.DLL" for 2, and "DrawRes.DLL" if none is
// selected or it does not load. A program without a skin still starts: skinLibrary_ stays null,
// and resources come from MFC's chain.
bool CQFWinAppImpl::LoadSkinLibrary() {
    const std::string prefix = FolderOf(ProgramPath()) + "/" + GetAppBaseName();
    const UINT selected = GetProfileInt("Skins", "selected resource library", 0);
    if (selected != 0) {
        const std::string name = prefix + "Res_" + std::to_string(selected) + ".DLL";
        skinLibrary_ = LoadLibraryExA(name.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    }
    if (!skinLibrary_)
        skinLibrary_ = LoadLibraryExA((prefix + "Res.DLL").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    return true;
}

// Gives the file name without its folder, or an empty text when no skin is loaded.
CString& CQFWinAppImpl::GetSkinLibraryFileName(CString& out) {
    char path[MAX_PATH] = {};
    if (skinLibrary_) GetModuleFileNameA(skinLibrary_, path, MAX_PATH);
    const std::string full = path;
    const size_t slash = full.find_last_of("\\/");
    out = (slash == std::string::npos ? full : full.substr(slash + 1)).c_str();
    return out;
}

bool CQFWinAppImpl::BuildLanguageMenu(HMENU menu, bool withAutomatic) {
    // A menu holding nothing but a separator is taken as an empty placeholder, so the separator
    // goes before the real items come.
    if (GetMenuItemCount(menu) == 1 && (GetMenuState(menu, 0, MF_BYPOSITION) & MF_SEPARATOR)) {
        RemoveMenu(menu, 0, MF_BYPOSITION);
    }
    if (withAutomatic) {
        std::string text;
        LoadAppString(ID_LANGUAGE_AUTOMATIC, &text);
        AppendMenuA(menu, MF_STRING, ID_LANGUAGE_AUTOMATIC, text.c_str());
    }
    // Item i stands for languageIds_[i]; OnLanguage and OnUpdateLanguage count back from the id in
    // the same way, so the list must keep its order. The limit keeps the ids inside the range of
    // the message map.
    for (size_t i = 0; i < languageIds_.size() && i <= ID_LANGUAGE_LAST - ID_LANGUAGE_FIRST; ++i) {
        char name[128] = {};
        GetLocaleInfoA(MAKELCID(languageIds_[i], SORT_DEFAULT), LOCALE_SLANGUAGE, name, sizeof name);
        AppendMenuA(menu, MF_STRING, ID_LANGUAGE_FIRST + i, name);
    }
    return true;
}

void CQFWinAppImpl::OnLanguageAutomatic() {
    // Writing null removes the entry, so the next start reads 0 and chooses automatically.
    WriteProfileString("Language", "Current", nullptr);
    AskForRestart();
}

void CQFWinAppImpl::OnLanguage(UINT id) {
    const UINT offset = id - ID_LANGUAGE_FIRST;
    // Guards the index, as a command in the range need not have a language behind it.
    if (offset > 50 || offset >= languageIds_.size()) return;
    WriteProfileInt("Language", "Current", languageIds_[offset]);
    AskForRestart();
}

// The choice is already in the profile, so after a "no" it takes effect at the next ordinary
// start.
void CQFWinAppImpl::AskForRestart() {
    if (AfxMessageBox(IDS_LANGUAGE_RESTART, MB_YESNO | MB_HELP) != IDYES) return;
    // Documents come before the flag: if saving is called off, the program goes on and does not
    // restart later by surprise.
    if (!SaveAllModified()) return;
    restartOnExit_ = true;
    // Ends the message loop; the destructor then sees the flag and starts the new process.
    PostQuitMessage(0);
}

void CQFWinAppImpl::OnUpdateLanguage(CCmdUI* pCmdUI) {
    if (pCmdUI->m_nID == ID_LANGUAGE_AUTOMATIC) {
        pCmdUI->SetCheck(languageIsAutomatic_ ? 1 : 0);
    } else {
        // languageIndex_ is set for an automatic choice too, so both "automatic" and the language
        // in use can be checked.
        pCmdUI->SetCheck(static_cast<int32_t>(pCmdUI->m_nID - ID_LANGUAGE_FIRST) == languageIndex_ ? 1 : 0);
    }
}

// --- Resources, images and cursors

HRSRC CQFWinAppImpl::FindAppResource(uint32_t id, const char* type, HMODULE* module) {
    LPCSTR name = MAKEINTRESOURCEA(static_cast<WORD>(id));
    // The skin overrides the other modules, so a skin needs to hold just the resources it changes.
    HRSRC resource = skinLibrary_ ? FindResourceA(skinLibrary_, name, type) : nullptr;
    HMODULE holder = skinLibrary_;
    if (!resource) {
        holder = AfxFindResourceHandle(name, type);
        resource = FindResourceA(holder, name, type);
    }
    // A resource handle is useful only together with the module it came from, so both are
    // reported, or both are null.
    if (module) *module = resource ? holder : nullptr;
    return resource;
}

// Unshared: the caller owns the image and deletes it, and no lock has to be given back.
Gdiplus::Image* CQFWinAppImpl::LoadImageResource(uint32_t id) {
    return LoadCachedImage(MAKEINTRESOURCEA(static_cast<WORD>(id)), skinLibrary_, nullptr, 0, false, nullptr);
}

Gdiplus::Image* CQFWinAppImpl::LoadImageResourceEx(uint32_t id, const char* type, uint32_t options) {
    // The token is asked for so that the image is locked rather than pinned. Its value can be
    // dropped because it equals the resource number, which ReleaseImageResource passes instead.
    uintptr_t token = 0;
    return LoadCachedImage(MAKEINTRESOURCEA(static_cast<WORD>(id)), skinLibrary_, type, options, true,
                           &token);
}

// Call it once for each LoadImageResourceEx with the same type and id. The ids must fit in 16
// bits, as loading cuts them to that size.
void CQFWinAppImpl::ReleaseImageResource(const char* type, uint32_t id) {
    UnlockCachedImage(skinLibrary_, type, id);
}

// LoadIcon gives a shared icon, which the caller must not destroy.
HICON CQFWinAppImpl::LoadMainIcon() {
    LPCSTR name = MAKEINTRESOURCEA(IDI_MAIN);
    return LoadIconA(AfxFindResourceHandle(name, RT_GROUP_ICON), name);
}

bool CQFWinAppImpl::SupportsColorCursors() {
    // A negative value means not yet asked; the answer is kept, so a later change of the display's
    // colour depth is not noticed.
    if (colorCursors_ < 0) {
        OSVERSIONINFOA version{};
        version.dwOSVersionInfoSize = sizeof version;
        const bool family9x = GetVersionExA(&version) && version.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS;
        HDC screen = GetDC(nullptr);
        const int bits = screen ? GetDeviceCaps(screen, BITSPIXEL) : 0;
        if (screen) ReleaseDC(nullptr, screen);
        // In effect this asks for a 32-bit display: 24 bits are not enough.
        colorCursors_ = !family9x && bits >= 25 ? 1 : 0;
    }
    return colorCursors_ == 1;
}

HCURSOR CQFWinAppImpl::LoadAppCursor(int32_t id) {
    if (id == lastCursorId_ && lastCursor_) return lastCursor_;
    const auto cached = cursorCache_.find(id);
    if (cached != cursorCache_.end()) {
        lastCursorId_ = id;
        lastCursor_ = cached->second;
        return cached->second;
    }
    const auto load = [](int32_t number) {
        LPCSTR name = MAKEINTRESOURCEA(static_cast<WORD>(number));
        return static_cast<HCURSOR>(LoadImageA(AfxFindResourceHandle(name, RT_GROUP_CURSOR), name,
                                               IMAGE_CURSOR, 0, 0, LR_DEFAULTSIZE));
    };
    // Cursors come in pairs, an even id for the colour form and the next odd one for the other:
    // 100 and 101 both give 100 here. The display then decides which is loaded, not the id asked
    // for.
    const int32_t colour = id & ~1;
    HCURSOR cursor = nullptr;
    if (SupportsColorCursors()) {
        cursor = load(colour);
    } else {
        cursor = load(colour + 1);
        // Without the second form, the colour form is used even on a display that lacks support
        // for it.
        if (!cursor) cursor = load(colour);
    }
    cursorCache_[colour] = cursor;
    lastCursorId_ = id;
    lastCursor_ = cursor;
    return cursor;
}

// Puts a ready handle into the map that LoadAppCursor searches before it loads from the resources.
void CQFWinAppImpl::RegisterCursor(int32_t id, HCURSOR cursor) {
    cursorCache_[id] = cursor;
}

// The answer for an application without such a list: null and a count of 0. The count may be left
// out.
const int32_t* CQFWinAppImpl::GetToolbarIdList(int32_t* count) {
    if (count) *count = 0;
    return nullptr;
}
