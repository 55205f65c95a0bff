// CFileDialog: a derived dialog with a template and a preview control, as an application's file
// dialogs are built, answered by the modal script.
#include "platform/mfc/commondialog.h"
#include "platform/mfc/frame.h"
#include "platform/mfc/winapp.h"
#include "platform/testing/driver/driver.h"
#include "platform/win32/modules.h"
#include "tests/platform/mfc/resources/ids.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace drv = platform::testing;

namespace {

// Records the notifications a file dialog gives its derived class and checks their order, the
// resulting path and the state of the owner window. The constructor attaches an extra template,
// the overrides append to log while the dialog runs, and a script registered before DoModal plays
// the user. App supplies the owner frame and a temporary folder with two files. A second test
// cancels a plain save dialog built with a smaller record size.
class CPreviewFileDialog : public CFileDialog {
public:
    CPreviewFileDialog(BOOL open, DWORD flags, LPCSTR filter, CWnd* parent)
        : CFileDialog(open, nullptr, nullptr, flags | OFN_ENABLETEMPLATE, filter, parent) {
        // The template name is used only because the constructor also sets OFN_ENABLETEMPLATE; the
        // two belong together.
        m_ofn.lpTemplateName = MAKEINTRESOURCEA(IDD_FILE_PREVIEW);
    }
    std::vector<std::string> log;
    int refusals = 1;
    CRect previewRect, standardRect;

    BOOL OnInitDialog() override {
        log.push_back("init");
        return CFileDialog::OnInitDialog();
    }
    // This object is bound to the child window made from the template, while the standard controls
    // belong to its parent. The preview is therefore looked up here and the list through
    // GetParent(). Both rectangles are converted to the parent's client coordinates so that they
    // can be compared.
    void OnInitDone() override {
        log.push_back("init done");
        // The preview lies inside the hook's window, below the standard controls.
        CWnd* preview = GetDlgItem(IDC_FILE_PREVIEW);
        if (preview) {
            preview->GetWindowRect(&previewRect);
            GetParent()->ScreenToClient(&previewRect);
        }
        CWnd* list = GetParent()->GetDlgItem(lst1);
        if (list) {
            list->GetWindowRect(&standardRect);
            GetParent()->ScreenToClient(&standardRect);
        }
    }
    void OnFolderChange() override { log.push_back("folder"); }
    // The filter index counts from 1, so moving down from the first of two filters logs "type 2".
    void OnTypeChange() override { log.push_back("type " + std::to_string(m_ofn.nFilterIndex)); }
    void OnFileNameChange() override { log.push_back("selection"); }
    BOOL OnFileNameOK() override {
        log.push_back("ok " + std::string(static_cast<LPCSTR>(GetFileName())));
        // A nonzero result keeps the dialog open. With refusals at 1, the first OK returns TRUE
        // and the next returns FALSE, as do later ones.
        return refusals-- > 0;
    }
    void OnHelp() { log.push_back("help"); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CPreviewFileDialog, CFileDialog)
ON_COMMAND(IDHELP, OnHelp)
END_MESSAGE_MAP()

struct App {
    CWinApp app{"File dialog test"};
    CFrameWnd* frame = new CFrameWnd;
    wq5test::TempDir dir;
    App() {
        frame->Create(nullptr, "Files", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 700, 560));
        app.m_pMainWnd = frame;
        dir.write("model.wq5", "m");
        dir.write("notes.txt", "n");
    }
    // The frame deletes itself when its window is destroyed, so a delete here would free it twice.
    ~App() { frame->DestroyWindow(); }
    std::string operator/(const std::string& name) const { return (dir.path() / name).string(); }
};

TEST(FileDialogs, ADerivedDialogWithATemplateIsToldEveryStepAndGivesThePath) {
    App a;
    CPreviewFileDialog dlg(TRUE, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY,
                           "Models (*.wq5)|*.wq5|All files (*.*)|*.*||", a.frame);
    // lpstrInitialDir stores only a pointer, so the string needs a name and must live until
    // DoModal returns.
    const std::string folder = a.dir.path().string();
    dlg.m_ofn.lpstrInitialDir = folder.c_str();
    // Both start at the value that fails the checks below, so a script that never ran cannot pass.
    bool ownerEnabled = true, bound = false;
    drv::OnModalLoop([&](const platform::user32::ModalLoop& loop) {
        if (loop.kind != MSGF_DIALOGBOX) return;
        // The owner is disabled only while the dialog is modal, so this has to be read inside the
        // loop.
        ownerEnabled = a.frame->IsWindowEnabled() != FALSE;
        bound = dlg.m_hWnd && ::GetParent(dlg.m_hWnd) == loop.window;
        drv::SaveSnapshot(loop.window, "mfc_file_dialog_preview");
        bound = bound && ::IsWindowVisible(dlg.m_hWnd) &&
                ::IsWindowVisible(dlg.GetDlgItem(IDC_FILE_PREVIEW)->m_hWnd);
        SetFocus(GetDlgItem(loop.window, cmb1));
        drv::PressKey(VK_DOWN); // all files
        // The help command of "commdlg_help" reaches the object's map.
        ::SendMessageA(dlg.m_hWnd, RegisterWindowMessageA(HELPMSGSTRINGA), 0, 0);
        // Typed text goes to the focused window, and the focus was last set to the filter box.
        SetFocus(GetDlgItem(loop.window, edt1));
        drv::TypeText("notes.txt");
        drv::PressKey(VK_RETURN); // refused once by OnFileNameOK
        drv::PressKey(VK_RETURN);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // The script refers to locals of this test, so it is removed before they go out of scope.
    drv::OnModalLoop(nullptr);
    EXPECT_FALSE(ownerEnabled);
    EXPECT_TRUE(bound);
    EXPECT_TRUE(a.frame->IsWindowEnabled());
    EXPECT_EQ(dlg.m_hWnd, nullptr);
    // No "selection" entry appears: the name was typed, not picked from the list. The refused and
    // the accepted OK each log the name.
    EXPECT_EQ(dlg.log, (std::vector<std::string>{"init", "init done", "folder", "type 2", "help",
                                                 "ok notes.txt", "ok notes.txt"}));
    EXPECT_EQ(std::string(static_cast<LPCSTR>(dlg.GetPathName())), a / "notes.txt");
    EXPECT_EQ(std::string(static_cast<LPCSTR>(dlg.GetFileExt())), "txt");
    EXPECT_EQ(std::string(static_cast<LPCSTR>(dlg.GetFileTitle())), "notes");
    // The template's stc32 holds the standard controls; the preview below it moved down past them.
    EXPECT_GT(dlg.previewRect.top, dlg.standardRect.bottom);
    EXPECT_EQ(dlg.m_nIDHelp, AFX_IDD_FILEOPEN);
}

TEST(FileDialogs, CancelAndARecordOfA32BitProgram) {
    App a;
    CFileDialog dlg(FALSE, "wq5", "plan", OFN_OVERWRITEPROMPT, nullptr, a.frame, OPENFILENAME_SIZE_32);
    std::string shown;
    drv::OnModalLoop([&](const platform::user32::ModalLoop& loop) {
        if (loop.kind != MSGF_DIALOGBOX) return;
        char text[MAX_PATH] = {};
        GetDlgItemTextA(loop.window, edt1, text, sizeof text);
        shown = text;
        drv::PressKey(VK_ESCAPE);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    drv::OnModalLoop(nullptr);
    // The default extension is not added to the name shown in the edit field.
    EXPECT_EQ(shown, "plan");
    // DoModal also returns IDCANCEL when the dialog fails, and a zero error code tells a real
    // cancel from that.
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    EXPECT_EQ(dlg.m_nIDHelp, AFX_IDD_FILESAVE);
    EXPECT_TRUE(a.frame->IsWindowEnabled());
}

} // namespace
