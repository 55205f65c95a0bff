/*
 * Builds the converter's main window and runs its conversion and material commands. On creation
 * the frame gets a status line, a toolbar and a docked material bar, whose hierarchy viewer shows
 * the conversion database. Conversion commands pick paths, run the driver under a progress dialog
 * and then report the result; option commands edit copies and store them on OK. New materials,
 * whether blank, from a file or from the clipboard, all pass through the selector and are then
 * saved to the database. Teardown withdraws shared pointers, such as the dialog creator and the
 * player's engine, before the objects behind them go.
 */
#include "converter/app/conv_mainframe.h"

#include "api/wrappers/material_transfer.h"
#include "converter/app/conv_app.h"
#include "converter/app/conversion_dialogs.h"
#include "converter/app/mat_bar.h"
#include "converter/app/mat_items.h"
#include "converter/app/material_saving.h"
#include "converter/app/qms_creator.h"
#include "converter/drivers/conversion_drivers.h"
#include "converter/matselector/matselector.h"
#include "converter/settings/converter_settings.h"
#include "engine/scene/material.h"
#include "framework/app/folder_browser.h"
#include "framework/controls/toolbar/qf_toolbar.h"
#include "framework/dialogs/files/file_dialogs.h"
#include "framework/hierarchy/db_nodes.h"
#include "framework/resources/checked_format.h"
#include "framework/toolbars/toolbar_manager.h"
#include "framework/views/list_views.h"
#include "platform/gdi/gdi.h"
#include "platform/mfc/exceptions.h"
#include "platform/shell32/shellapi.h"
#include "player/control/interfaces.h"
#include "player/control/private.h"

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Texts of the conversion messages.
constexpr UINT kConvertedString = 741;
constexpr UINT kFailedString = 742;
constexpr UINT kSourceFolderTitle = 743;
constexpr UINT kTargetFolderTitle = 744;
constexpr UINT kFromFilePrefix = 745;
constexpr UINT kNotAFileString = 746;

// The text's resource id is also passed as the message box's help id, so help can tell success
// from failure.
void ShowConversionResult(bool ok, const std::string& source, const std::string& target) {
    const UINT id = ok ? kConvertedString : kFailedString;
    const std::string format = converter::app::LoadText(id, ok ? "%s has been converted to %s."
                                                               : "%s could not be converted to %s.");
    const std::string text = framework::resources::FormatChecked(
        format, ok ? "%s -> %s" : "%s -> %s failed", {std::string_view(source), std::string_view(target)});
    AfxMessageBox(text.c_str(), ok ? MB_ICONINFORMATION : MB_ICONERROR, id);
}

ConverterSettings* Settings() {
    CWQ5ConverterApp* app = GetConverterApp();
    return app ? app->GetSettings() : nullptr;
}

} // namespace

// --- CNoContainer

IMPLEMENT_DYNAMIC(CNoContainer, CControlBar)

BEGIN_MESSAGE_MAP(CNoContainer, CControlBar)
ON_WM_SIZE()
END_MESSAGE_MAP()

CNoContainer::CNoContainer() = default;

// The single child is owned here. Its window is destroyed while the object still exists; the smart
// pointer deletes the object after this body has run.
CNoContainer::~CNoContainer() {
    if (single_ && ::IsWindow(single_->m_hWnd)) single_->DestroyWindow();
}

BOOL CNoContainer::Create(const char* caption, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    if (!CreateBar(style, parent, id)) return FALSE;
    SetWindowText(caption);
    MoveWindow(&rect, FALSE);
    return TRUE;
}

// The window is borrowed: the one it replaces is hidden, not destroyed, and stays a child of the
// bar until its owner deals with it. Null leaves the bar without a top window and gives its height
// back to the pages.
void CNoContainer::SetTopWindow(CWnd* window) {
    if (window == top_) return;
    if (top_ && ::IsWindow(top_->m_hWnd)) top_->ShowWindow(SW_HIDE);
    top_ = window;
    if (top_) {
        top_->SetParent(this);
        top_->ShowWindow(SW_SHOW);
    }
    RECT client{};
    if (m_hWnd) {
        GetClientRect(&client);
        Layout(client.right - client.left, client.bottom - client.top);
    }
}

// Takes ownership of child. The identity test comes first because setting the same child again
// would otherwise destroy the very window being kept.
void CNoContainer::SetSingleChild(CWnd* child) {
    if (single_.get() == child) return;
    if (single_ && ::IsWindow(single_->m_hWnd)) single_->DestroyWindow();
    single_.reset(child);
    if (m_hWnd) {
        RECT client{};
        GetClientRect(&client);
        Layout(client.right - client.left, client.bottom - client.top);
    }
}

// Fills the first free of two page slots and refuses a third window. The placement pointer is kept
// only as a number. A page added before its window or the bar's exists is recorded but not
// reparented here.
bool CNoContainer::AddDialog(int, CWnd* window, uint32_t, void* placement, int) {
    if (!window) return false;
    CWnd** slot = !first_ ? &first_ : !second_ ? &second_ : nullptr;
    if (!slot) return false;
    *slot = window;
    (slot == &first_ ? firstScope_ : secondScope_) = reinterpret_cast<intptr_t>(placement);
    if (m_hWnd && window->m_hWnd) {
        window->SetParent(this);
        RECT client{};
        GetClientRect(&client);
        Layout(client.right - client.left, client.bottom - client.top);
    }
    return true;
}

// A single child takes the whole area and hides the other arrangement from the calculation.
// Otherwise the top window keeps its own height and the pages share the rest equally: with cy 600,
// a top of 40 and two pages, each gets 280, placed at 40 and 320.
void CNoContainer::Layout(int cx, int cy) {
    if (single_ && single_->m_hWnd) {
        single_->MoveWindow(0, 0, cx, cy);
        return;
    }
    int top = 0;
    if (top_ && top_->m_hWnd) {
        RECT rect{};
        top_->GetWindowRect(&rect);
        const int height = rect.bottom - rect.top;
        top_->MoveWindow(0, 0, cx, height);
        top = height;
    }
    const int pages = (first_ ? 1 : 0) + (second_ ? 1 : 0);
    if (pages == 0) return;
    // Whole-number division: an odd remainder, such as 561 for two pages, leaves one pixel row
    // unused at the bottom.
    const int each = (cy - top) / pages;
    for (CWnd* page : {first_, second_}) {
        if (!page) continue;
        if (page->m_hWnd) page->MoveWindow(0, top, cx, each);
        top += each;
    }
}

void CNoContainer::OnSize(UINT, int cx, int cy) {
    Layout(cx, cy);
}

CSize CNoContainer::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
    HDC screen = ::GetDC(nullptr);
    const int dpi = screen ? ::GetDeviceCaps(screen, LOGPIXELSX) : 96;
    if (screen) ::ReleaseDC(nullptr, screen);
    // Scales the 96 dpi base width and rounds to the nearest pixel: a base of 201 at 144 dpi would
    // give 301.5, plus 0.5, so 302. A failed or zero dpi reading counts as 96.
    int width = static_cast<int>(kBaseWidth * static_cast<double>(dpi > 0 ? dpi : 96) / 96.0 + 0.5);
    if (single_ && single_->m_hWnd) {
        RECT rect{};
        single_->GetWindowRect(&rect);
        // The bar may grow for a wide single child but does not shrink below the scaled base
        // width.
        width = std::max(width, static_cast<int>(rect.right - rect.left) + 3);
    }
    int height = 0;
    if (CWnd* parent = GetParent()) {
        RECT client{};
        parent->GetClientRect(&client);
        height = client.bottom - client.top;
    }
    // 32767 is MFC's way of asking for all the space in the stretched direction: the width for a
    // horizontal bar, the height for a vertical one.
    if (bStretch) return bHorz ? CSize(32767, height) : CSize(width, 32767);
    return CSize(width, height);
}

void CNoContainer::PostNcDestroy() {
    // The pages' windows went with the bar's; their objects are their makers' (the hierarchy
    // viewer's frames delete themselves with their windows), so the bar only forgets them.
    first_ = second_ = nullptr;
    top_ = nullptr;
    // Called last because MFC's control bar deletes itself here when it is set to auto-delete; no
    // member may be touched afterwards.
    CControlBar::PostNcDestroy();
}

// --- Cwq5ConvMainFrame

IMPLEMENT_DYNCREATE(Cwq5ConvMainFrame, CQFMainFrame)

BEGIN_MESSAGE_MAP(Cwq5ConvMainFrame, CQFMainFrame)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_COMMAND(kWriteOptions, OnWriteOptions)
ON_COMMAND(kSingleOptions, OnSingleOptions)
ON_COMMAND(kConvertObject, OnConvertObject)
ON_COMMAND(kConvertObjectSameFolder, OnConvertObjectSameFolder)
ON_COMMAND(kDirectoryOptions, OnDirectoryOptions)
ON_COMMAND(kConvertDirectory, OnConvertDirectory)
ON_COMMAND(kConvertDirectoryInPlace, OnConvertDirectoryInPlace)
ON_COMMAND(kNewMaterial, OnNewMaterial)
ON_COMMAND(kMaterialFromFile, OnMaterialFromFile)
ON_COMMAND(kMaterialFromClipboard, OnMaterialFromClipboard)
ON_UPDATE_COMMAND_UI(kMaterialFromClipboard, OnUpdateMaterialFromClipboard)
ON_COMMAND(kTextureFolders, OnTextureFolders)
ON_COMMAND(kMaterialSaveOptions, OnMaterialSaveOptions)
ON_COMMAND(kToolbarId, OnToggleToolbar)
ON_UPDATE_COMMAND_UI(kToolbarId, OnUpdateToolbar)
ON_UPDATE_COMMAND_UI(kHiddenToolbarCommand, OnUpdateHidden)
ON_MESSAGE(WM_DROPFILES, OnDropFiles)
END_MESSAGE_MAP()

Cwq5ConvMainFrame* GetConverterMainFrame() {
    CWinApp* app = AfxGetApp();
    // The cast also gives null when the application's main window is some other kind of frame, so
    // callers must test the result.
    return app ? dynamic_cast<Cwq5ConvMainFrame*>(app->m_pMainWnd) : nullptr;
}

Cwq5ConvMainFrame::Cwq5ConvMainFrame() = default;

// The viewer is released here only if OnDestroy did not run or a new one was set after it, since
// OnDestroy clears the pointer.
Cwq5ConvMainFrame::~Cwq5ConvMainFrame() {
    delete toolbar_;
    toolbar_ = nullptr;
    DeleteDialogCreator();
    if (viewer_) viewer_->Release();
}

// Holds one reference to the player. The new one is referenced before the old one is released, and
// null simply drops the held one.
void Cwq5ConvMainFrame::SetViewerInterface(IWQ5Player2* player) {
    if (player == viewer_) return;
    if (player) player->AddRef();
    if (viewer_) viewer_->Release();
    viewer_ = player;
}

// Passes engine on together with the host layout sizes and version the player is to compare or
// use; OnDestroy calls it with a null engine to withdraw the pointer.
HRESULT Cwq5ConvMainFrame::DetachHostEngine(player::IWQ5PlayerPrivate4* privateInterface,
                                            AllGlobals_* engine) {
    if (!privateInterface) return E_POINTER;
    return privateInterface->AttachHostEngine(engine, player::kHostLayoutGlobalsSize,
                                              player::kHostLayoutSecondSize, player::kHostLayoutThirdSize,
                                              player::kHostLayoutVersion, player::kHostLayoutFifth);
}

bool Cwq5ConvMainFrame::CreateStatusLine() {
    static const UINT indicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};
    if (!statusBar_.Create(this, kStatusBarStyle, kStatusBarId)) return false;
    // The count must match the array above: one message pane and three key indicators.
    return statusBar_.SetIndicators(indicators, 4) != FALSE;
}

void Cwq5ConvMainFrame::CreateAppBars() {
    CreateToolBars();
    CreateDockBars();
}

bool Cwq5ConvMainFrame::CreateToolBars() {
    CQFToolBarManager* manager = Manager();
    // The manager is given the resource only when it does not know the toolbar yet, so the
    // description is not added twice.
    if (manager && !manager->FindToolbar(kToolbarId)) manager->AddToolbarFromResource(kToolbarId);
    auto* bar = new CQFToolbar;
    // toolbar_ is set only for a bar that was really created; when creation fails it stays null,
    // and the users of toolbar_ test for that.
    if (CreateToolbar(bar, kToolbarId, 0, 0, CBRS_ALIGN_TOP, 0x402800))
        toolbar_ = bar;
    else
        delete bar;
    // No container bar of the framework's own: the material bar is this frame's.
    return false;
}

// The bar's window must exist before the viewer is put into it, and docking is enabled on both the
// frame and the bar before the bar is docked on the right. If the bar cannot be made, none of the
// later steps run.
void Cwq5ConvMainFrame::CreateDockBars() {
    SetViewerInterface(nullptr);
    RECT rect{};
    GetClientRect(&rect);
    // Takes a strip at the right edge; in a client area narrower than the bar, the strip starts at
    // the left edge instead of outside the window.
    rect.left = std::max(rect.left, rect.right - kMaterialBarWidth);
    if (!materialBar_.Create("MatDB", kMaterialBarStyle, rect, this, kMaterialBarId)) return;
    CreateMaterialViewer();
    CQFListViewOptions::Set(0);
    EnableDockingFor(CBRS_ALIGN_ANY);
    materialBar_.EnableDocking(CBRS_ALIGN_RIGHT);
    DockControlBar(&materialBar_, AFX_IDW_DOCKBAR_RIGHT);
    // The right dock bar is laid out after the status bar and the toolbar, so that both span the
    // frame's whole width and the material bar stands between them.
    if (HWND dock = ::GetDlgItem(m_hWnd, static_cast<int>(AFX_IDW_DOCKBAR_RIGHT)))
        ::SetWindowPos(dock, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

int Cwq5ConvMainFrame::OnCreate(LPCREATESTRUCTA lpcs) {
    if (CQFMainFrame::OnCreate(lpcs) == -1) return -1;
    CreateDialogCreator();
    // The bar is shown only after the base class has finished creating the frame, and only if
    // CreateToolBars produced one.
    if (toolbar_) ShowBar(kToolbarId, true);
    return 0;
}

// The player gives up the host's engine before its last reference from this frame is dropped, and
// both happen before the base class tears the window down. A player without the private interface
// is just released.
void Cwq5ConvMainFrame::OnDestroy() {
    if (viewer_) {
        player::IWQ5PlayerPrivate4* privateInterface = nullptr;
        if (SUCCEEDED(viewer_->QueryInterface(player::IID_IWQ5PlayerPrivate4,
                                              reinterpret_cast<void**>(&privateInterface))) &&
            privateInterface) {
            DetachHostEngine(privateInterface, nullptr);
            privateInterface->Release();
        }
        viewer_->Release();
        viewer_ = nullptr;
    }
    CQFMainFrame::OnDestroy();
}

void Cwq5ConvMainFrame::WinHelp(DWORD_PTR data, UINT command) {
    if (command == 1) {
        POINT cursor{};
        ::GetCursorPos(&cursor);
        // Climbs from the window under the cursor through its parents. The climb ends when a
        // window answers the message with nonzero or when the material bar or its single child is
        // reached; only the latter looks for a flagged toolbar command to give help on. The base
        // class is called in every case.
        for (HWND window = ::WindowFromPoint(cursor); window; window = ::GetParent(window)) {
            if (::SendMessageA(window, 0x518, 0, 0)) break;
            const bool inBar =
                window == materialBar_.m_hWnd ||
                (materialBar_.GetSingleChild() && window == materialBar_.GetSingleChild()->m_hWnd);
            if (!inBar) continue;
            if (toolbar_ && AfxGetApp())
                for (UINT id : {1159u, 1160u, 1161u, 1162u, 1163u})
                    if (toolbar_->GetCommandFlags(id) & 0x10000) AfxGetApp()->WinHelp(id, 1);
            break;
        }
    }
    CQFMainFrame::WinHelp(data, command);
}

// All names are copied out and the drop handle is released before the first file opens, because
// opening may show modal dialogs and would keep the handle in use for as long.
LRESULT Cwq5ConvMainFrame::OnDropFiles(WPARAM wParam, LPARAM) {
    auto drop = reinterpret_cast<HDROP>(wParam);
    const UINT count = ::DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
    std::vector<std::string> files;
    for (UINT i = 0; i < count; ++i) {
        // Each name at its own length: a path cut at MAX_PATH would name some other file.
        const UINT length = ::DragQueryFileA(drop, i, nullptr, 0);
        if (length == 0) continue;
        // The extra byte is for the terminator the shell writes; the resize below cuts it off
        // again, so a 12-character path uses a 13-byte buffer and ends with length 12.
        std::string path(static_cast<size_t>(length) + 1, '\0');
        const UINT copied = ::DragQueryFileA(drop, i, path.data(), length + 1);
        // A name that did not arrive in full is skipped rather than opened under a partial path.
        if (copied != length) continue;
        path.resize(copied);
        files.push_back(std::move(path));
    }
    ::DragFinish(drop);
    for (const std::string& file : files)
        OpenDroppedFile(file);
    return 0;
}

bool Cwq5ConvMainFrame::OpenDroppedFile(const std::string& path) {
    // Only regular files open: a folder, a device or a pipe dropped here is refused.
    std::error_code error;
    // The error_code form does not throw: a missing or inaccessible path just yields false and
    // ends in the same message.
    if (!std::filesystem::is_regular_file(path, error)) {
        const std::string text = framework::resources::FormatChecked(
            converter::app::LoadText(kNotAFileString, "%s is not a file and cannot be opened."),
            "%s is not a file and cannot be opened.", {std::string_view(path)});
        AfxMessageBox(text.c_str(), MB_ICONEXCLAMATION, kNotAFileString);
        return false;
    }
    CWQ5ConverterApp* app = GetConverterApp();
    return app && app->OpenDocument(path.c_str());
}

// --- Commands

CWnd* Cwq5ConvMainFrame::GetToolbarWindow() {
    return toolbar_ && toolbar_->m_hWnd ? toolbar_ : nullptr;
}

// Finds the place of a slot by its command id, since the toolbar gives rectangles by item index.
// The loop has no bound of its own; it stops at the match or when the toolbar has no rectangle for
// the next index. rect is written only on success.
bool Cwq5ConvMainFrame::GetToolbarSlotRect(UINT slot, RECT* rect) {
    if (!toolbar_ || !rect || !toolbar_->HasElement(kToolbarControl, static_cast<int32_t>(slot)))
        return false;
    for (int i = 0;; ++i) {
        RECT place{};
        if (!toolbar_->GetElementRect(i, kToolbarControl, &place)) return false;
        if (toolbar_->GetToolbarItemCommand(i, kToolbarControl) == slot) {
            *rect = place;
            return true;
        }
    }
}

// Stores window for the slot and returns the one held before, so the caller can deal with it.
// Nothing is shown, hidden or destroyed here.
CWnd* Cwq5ConvMainFrame::ExchangeToolbarSlotWindow(UINT slot, CWnd* window) {
    CWnd*& held = slotWindows_[slot];
    CWnd* previous = held;
    held = window;
    return previous;
}

hierarchy::CHierNodeBase* Cwq5ConvMainFrame::GetCurrentMaterialFolder() {
    return CurrentMaterialFolder();
}

void Cwq5ConvMainFrame::OnWriteOptions() {
    ConverterSettings* settings = Settings();
    if (!settings) return;
    // The dialog works on a copy, so Cancel leaves the settings as they were; GetParams returns a
    // reference, which is why the result can be assigned through it below. The other option
    // commands follow the same pattern.
    P3DParams copy = settings->GetParams(ParamsPurpose::kDocumentSave);
    CdlgWriteProps dialog(&copy, this);
    if (dialog.DoModal() == IDOK) settings->GetParams(ParamsPurpose::kDocumentSave) = copy;
}

void Cwq5ConvMainFrame::OnSingleOptions() {
    ConverterSettings* settings = Settings();
    if (!settings) return;
    P3DParams params = settings->GetParams(ParamsPurpose::kSingleObject);
    ConvSingleObjectOptions options = settings->GetSingleObjectOptions();
    CdlgWritePropsSingleObject dialog(&params, &options, this);
    if (dialog.DoModal() != IDOK) return;
    // Parameters and options are stored together, and only after OK, so the two cannot come from
    // different runs of the dialog.
    settings->GetParams(ParamsPurpose::kSingleObject) = params;
    settings->GetSingleObjectOptions() = options;
}

void Cwq5ConvMainFrame::OnDirectoryOptions() {
    ConverterSettings* settings = Settings();
    if (!settings) return;
    P3DParams params = settings->GetParams(ParamsPurpose::kDirectory);
    ConvDirectoryOptions options = settings->GetDirectoryOptions();
    CdlgWritePropsDirectory dialog(&params, &options, this);
    if (dialog.DoModal() != IDOK) return;
    settings->GetParams(ParamsPurpose::kDirectory) = params;
    settings->GetDirectoryOptions() = options;
}

void Cwq5ConvMainFrame::OnTextureFolders() {
    ConverterSettings* settings = Settings();
    if (!settings) return;
    std::vector<std::string> folders = settings->GetTextureFolders();
    CdlgTexturePaths dialog(&folders, this);
    if (dialog.DoModal() != IDOK) return;
    // The setter is called only for a list that really differs, so confirming an unchanged dialog
    // has no further effect.
    if (folders != settings->GetTextureFolders()) settings->SetTextureFolders(folders);
}

// The dialog gets pointers to the two options themselves, not copies, so its result needs no
// handling here.
void Cwq5ConvMainFrame::OnMaterialSaveOptions() {
    Cwq5MatSaveOptionsDlg dialog(&createObjectCategory, &appendObjectName, this);
    dialog.DoModal();
}

// The common end of the three material commands: edit in the selector, then save. False after a
// cancelled edit, in which case the save step is not reached.
bool Cwq5ConvMainFrame::EditAndSaveMaterial(qornvis::qvhMaterialWrapper& material) {
    CWQ5ConverterApp* app = GetConverterApp();
    CQDBDatabase* database = app ? app->GetConversionDatabase() : nullptr;
    if (!EditMaterialInSelector(material, this, nullptr, 0, nullptr, database)) return false;
    return SaveMaterialToDatabase(nullptr, material, this);
}

void Cwq5ConvMainFrame::OnNewMaterial() {
    qornvis::qvhMaterialWrapper material;
    EditAndSaveMaterial(material);
}

void Cwq5ConvMainFrame::OnMaterialFromFile() {
    qornvis::qvhMaterialWrapper material;
    if (!LoadMaterialFromFile(material, this)) return;
    const std::string name = MaterialName(material);
    // Marks the material as coming from a file by putting the prefix before its name: a prefix
    // "File " turns "Oak" into "File Oak". An unnamed material stays unnamed instead of being
    // called by the prefix alone.
    if (!name.empty())
        material.Get()->name = CopyName((converter::app::LoadText(kFromFilePrefix, "") + name).c_str());
    EditAndSaveMaterial(material);
}

void Cwq5ConvMainFrame::OnMaterialFromClipboard() {
    if (!qornvis::IsMaterialOnClipboard()) return;
    qornvis::qvhMaterialWrapper material = qornvis::PasteFromClipboard();
    // The clipboard can change between the test and the paste, so the pasted material is checked
    // again.
    if (!material.Get()) return;
    EditAndSaveMaterial(material);
}

void Cwq5ConvMainFrame::OnUpdateMaterialFromClipboard(CCmdUI* pCmdUI) {
    pCmdUI->Enable(qornvis::IsMaterialOnClipboard() ? TRUE : FALSE);
}

void Cwq5ConvMainFrame::OnToggleToolbar() {
    ToggleBar(kToolbarId);
}

void Cwq5ConvMainFrame::OnUpdateToolbar(CCmdUI* pCmdUI) {
    UpdateControlBarCommand(pCmdUI);
}

void Cwq5ConvMainFrame::OnUpdateHidden(CCmdUI* pCmdUI) {
    pCmdUI->SetCheck(0x80000);
}

// In place, the target is the source folder itself and the second question is left out. Cancelling
// either folder dialog ends the command without a message.
void Cwq5ConvMainFrame::ConvertDirectoryCommand(bool inPlace) {
    ConverterSettings* settings = Settings();
    if (!settings) return;
    CString source;
    if (!BrowseFolder(converter::app::LoadText(kSourceFolderTitle, "Source folder"), 0x221, source)) return;
    CString target = source;
    if (!inPlace &&
        !BrowseFolder(converter::app::LoadText(kTargetFolderTitle, "Target folder"), 0x71, target))
        return;
    const std::string from = static_cast<LPCSTR>(source);
    const std::string to = static_cast<LPCSTR>(target);
    bool ok = false;
    {
        // The inner scope closes and destroys the progress dialog before the result message
        // appears.
        CConvProgDialog progress;
        progress.Open(this, 0, 0, false);
        ok = RunDirectoryConversion(from, to, settings->GetParams(ParamsPurpose::kDirectory),
                                    &settings->GetDirectoryOptions(), progress.DriverProgress());
        progress.Close();
    }
    ShowConversionResult(ok, from, to);
}

// Converts one chosen file, either beside its source under the proposed name or to a path the user
// confirms. Network roots gathered on the way are reported only after a successful conversion.
void Cwq5ConvMainFrame::ConvertObjectCommand(bool sameFolder) {
    ConverterSettings* settings = Settings();
    if (!settings) return;
    CString chosen;
    if (!PickSourceFile(chosen)) return;
    const std::string source = static_cast<LPCSTR>(chosen);
    std::string target = ProposedTarget(source);
    if (!sameFolder) {
        CString saved = target.c_str();
        if (!PickTargetFile(saved)) return;
        target = static_cast<LPCSTR>(saved);
    }
    NetworkRoots roots;
    bool ok = false;
    {
        CConvProgDialog progress;
        progress.Open(this, 0, 0, false);
        const ConvProgressFileNames names{source.c_str(), target.c_str()};
        progress.ShowFileNames(&names);
        ConversionProgress bar = progress.DriverProgress();
        ok = RunObjectConversion(source, target, settings->GetParams(ParamsPurpose::kSingleObject), &roots,
                                 [bar](float done, const ConversionPathPair*) { return bar(done, nullptr); });
        progress.Close();
    }
    if (!ok) {
        ShowConversionResult(false, source, target);
        return;
    }
    ShowConversionWarnings(roots);
    // The object opens in the viewer when asked; when the shell cannot open it, the user is told
    // of the conversion instead of nothing happening.
    CWQ5ConverterApp* app = GetConverterApp();
    // Evaluated from left to right, so the shell is asked only when the option is on and an
    // application exists. The success message is left out only when the shell did open the file.
    if (!settings->GetSingleObjectOptions().openwq5Player || !app || !app->OpenFileWithShell(target.c_str()))
        ShowConversionResult(true, source, target);
}

// Swaps the extension, or adds one when the name itself has none: "C:/m/car.3ds" becomes
// "C:/m/car.z3q", while in "C:/m.v2/car" the dot belongs to the folder, so the result is
// "C:/m.v2/car.z3q".
std::string Cwq5ConvMainFrame::ProposedTarget(const std::string& source) {
    const size_t slash = source.find_last_of("/\\");
    const size_t dot = source.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return source + ".z3q";
    return source.substr(0, dot) + ".z3q";
}

bool Cwq5ConvMainFrame::BrowseFolder(const std::string& title, UINT flags, CString& path) {
    return BrowseForFolder(m_hWnd, title.c_str(), flags, path);
}

bool Cwq5ConvMainFrame::PickSourceFile(CString& path) {
    Cwq5ConversionFileDialog dialog(TRUE, nullptr, nullptr, 6, nullptr, this,
                                    converter::app::kFileDialogTemplate, converter::app::kFilePreview);
    if (dialog.Run(true) != IDOK) return false;
    path = dialog.GetCurrentPath().c_str();
    return true;
}

// path is both input and output: it supplies the proposed name and is replaced only after OK.
bool Cwq5ConvMainFrame::PickTargetFile(CString& path) {
    const std::string filter = converter::app::ObjectFilter();
    CQFFileDialog dialog(FALSE, "z3q", path, 0x80006, filter.c_str(), this);
    if (dialog.DoModal() != IDOK) return false;
    path = dialog.GetCurrentPath().c_str();
    return true;
}

bool Cwq5ConvMainFrame::RunObjectConversion(const std::string& source, const std::string& target,
                                            const P3DParams& params, NetworkRoots* roots,
                                            const ConversionProgress& progress) {
    return ConvertObjectFile(source, target, params, roots, progress);
}

bool Cwq5ConvMainFrame::RunDirectoryConversion(const std::string& source, const std::string& target,
                                               const P3DParams& params, const ConvDirectoryOptions* options,
                                               const ConversionProgress& progress) {
    return ConvertDirectoryTree(source, target, params, options, progress);
}

CQFHierarchyViewer* Cwq5ConvMainFrame::CreateHierarchyViewer(const QFHierarchyViewerConfig& description) {
    // CreateMaterialViewer casts the added viewer to this type, so a different class here would
    // leave materialViewer_ null.
    return new Cwq5MatHierarchyViewer(description);
}

// Builds the chain from database to node constructor to tree, then hands tree and item constructor
// to a viewer inside the material bar. A missing database manager, database or tree ends it early,
// leaving the bar empty and materialViewer_ unset.
void Cwq5ConvMainFrame::CreateMaterialViewer() {
    CWQ5ConverterApp* app = GetConverterApp();
    CQDBDatabase* database = app ? app->GetConversionDatabase() : nullptr;
    if (!app || !app->GetDatabaseManager() || !database) return;
    const std::string rootName = converter::app::LoadText(kMaterialRootString, "Conversion materials");
    hierarchy::CRef<hierarchy::CHierNodeConstrDB> treeConstructor(
        hierarchy::CreateHierNodeConstrDB(database, kMaterialRootType, rootName.c_str(), true, nullptr));
    if (!treeConstructor) return;
    hierarchy::CRef<hierarchy::CHierarchy> tree(hierarchy::CreateHierarchy(treeConstructor.Get()));
    if (!tree) return;
    hierarchy::CRef<CMatEditNodeConstructor> items(new CMatEditNodeConstructor(database, 1));
    const QFHierarchyViewerConfig description(tree.Get(), items.Get(), kMaterialRootString, kMaterialTreeId,
                                              kMaterialListId);
    materialViewer_ =
        dynamic_cast<Cwq5MatHierarchyViewer*>(AddHierarchyViewer(description, 0, 128, 128, &materialBar_));
    // The tree is kept only together with a viewer; otherwise the local reference drops it on
    // return.
    if (materialViewer_) materialTree_ = tree;
}

// The selected folder, or the tree's root when nothing is selected. Null without a viewer, so
// callers must be ready for no folder at all.
hierarchy::CHierNodeBase* Cwq5ConvMainFrame::CurrentMaterialFolder() {
    if (!materialViewer_) return nullptr;
    hierarchy::CHierNodeBase* node = materialViewer_->GetTreeSelection();
    if (!node && materialTree_) node = materialTree_->GetRoot();
    return node;
}

// Registers one creator with the selector library; a second call changes nothing, so the
// registered pointer stays the one DeleteDialogCreator will withdraw.
void Cwq5ConvMainFrame::CreateDialogCreator() {
    if (dialogCreator_) return;
    dialogCreator_ = new Cwq5QMSDialogCreator;
    SetMaterialDialogCreator(dialogCreator_);
}

void Cwq5ConvMainFrame::DeleteDialogCreator() {
    if (!dialogCreator_) return;
    // The selector library holds only the pointer: it must not outlive the creator.
    SetMaterialDialogCreator(nullptr);
    delete dialogCreator_;
    dialogCreator_ = nullptr;
}
