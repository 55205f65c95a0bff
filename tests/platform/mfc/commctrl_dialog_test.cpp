// A derived dialog with a tree and a list bound by DDX_Control, filled in OnInitDialog and
// refilled when the user picks a folder; rendered to PNG.
#include "platform/mfc/commctrl_wrappers.h"
#include "platform/mfc/dialog.h"
#include "platform/mfc/gdi_objects.h"
#include "platform/testing/driver/driver.h"
#include "tests/platform/mfc/images.h"
#include "tests/platform/mfc/resources/ids.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

namespace drv = platform::testing;

// Two 16 x 16 images: a yellow folder and a blue page, on a magenta key.
HBITMAP FolderAndPage() {
    // The strip is drawn pixel by pixel: i picks the image and x, y the pixel within it. Index 0
    // must stay the folder and 1 the page, since the tree and the list pass those numbers.
    return mfc_test::Images(2, 16, 16, [](int i, int x, int y) {
        // The folder covers x 1 to 14 and y 3 to 13, so 14 x 11 pixels; the page covers 10 x 14.
        // The rest gets the key colour, which Add later turns transparent.
        const bool inside =
            i == 0 ? x >= 1 && x <= 14 && y >= 3 && y <= 13 : x >= 3 && x <= 12 && y >= 1 && y <= 14;
        return !inside ? RGB(255, 0, 255) : i == 0 ? RGB(0xE8, 0xC0, 0x30) : RGB(0x30, 0x60, 0xD0);
    });
}

struct Entry {
    const char* name;
    const char* size;
    const char* kind;
};
const std::vector<Entry> kModels = {
    {"engine.p3d", "1 204 KB", "Model"}, {"wheel.p3d", "88 KB", "Model"}, {"chassis.p3d", "640 KB", "Model"}};
const std::vector<Entry> kTextures = {{"paint.dds", "512 KB", "Texture"},
                                      {"rubber.dds", "128 KB", "Texture"}};

class CBrowserDialog : public CDialog {
public:
    CBrowserDialog() : CDialog(IDD_BROWSER) {}
    CTreeCtrl m_folders;
    CListCtrl m_items;
    // A member because both controls keep using the list after OnInitDialog has returned.
    CImageList m_images;
    // OnFolderChanged tells the folders apart by these handles, so they must be set before the
    // first selection.
    HTREEITEM m_models = nullptr, m_textures = nullptr;
    std::vector<std::string> m_shown; // the folders the list showed, in turn

    BOOL OnInitDialog() override {
        // Has to come first: until it returns, m_folders and m_items have no window to work on.
        CDialog::OnInitDialog(); // binds the controls (DDX_Control)
        m_images.Create(16, 16, ILC_COLOR32 | ILC_MASK, 2, 2);
        CBitmap strip;
        strip.Attach(FolderAndPage());
        // Add cuts the 32-pixel strip at the list's width of 16 into images 0 and 1 and copies
        // them, so strip may go at the end of this method.
        m_images.Add(&strip, RGB(255, 0, 255));
        m_folders.SetImageList(&m_images, TVSIL_NORMAL);
        m_items.SetImageList(&m_images, LVSIL_SMALL);
        m_items.InsertColumn(0, "Name", LVCFMT_LEFT, 130);
        // Sub-items 1 and 2 need their columns, so these are inserted before a selection can fill
        // rows.
        m_items.InsertColumn(1, "Size", LVCFMT_RIGHT, 70);
        m_items.InsertColumn(2, "Kind", LVCFMT_LEFT, 70);

        HTREEITEM project = m_folders.InsertItem("Project", 0, 0);
        m_models = m_folders.InsertItem("Models", 0, 0, project);
        m_textures = m_folders.InsertItem("Textures", 0, 0, project);
        m_folders.InsertItem("Scenes", 0, 0, project);
        // Expanding works on existing children, hence after the three inserts.
        m_folders.Expand(project, TVE_EXPAND);
        // Kept last: the notification arrives inside this call, and its handler uses the columns,
        // the images and both stored handles.
        m_folders.SelectItem(m_models); // fills the list through TVN_SELCHANGED
        return TRUE;
    }
    void DoDataExchange(CDataExchange* pDX) override {
        DDX_Control(pDX, IDC_FOLDERS, m_folders);
        DDX_Control(pDX, IDC_ITEMS, m_items);
    }

protected:
    void OnFolderChanged(NMHDR* hdr, LRESULT*) {
        const auto* nm = reinterpret_cast<NMTREEVIEW*>(hdr);
        const HTREEITEM folder = nm->itemNew.hItem;
        m_items.DeleteAllItems();
        // "Project" and "Scenes" match neither handle and give nullptr, which leaves the list
        // empty.
        const std::vector<Entry>* entries = folder == m_models     ? &kModels
                                            : folder == m_textures ? &kTextures
                                                                   : nullptr;
        // Logged before the early return, so folders without entries are recorded too.
        m_shown.push_back(std::string(m_folders.GetItemText(folder)));
        if (!entries) return;
        for (size_t i = 0; i < entries->size(); ++i) {
            const Entry& e = (*entries)[i];
            // The sub-items go to the row that InsertItem answers, which need not be i if the
            // control sorts.
            const int row = m_items.InsertItem(static_cast<int>(i), e.name, 1);
            m_items.SetItemText(row, 1, e.size);
            m_items.SetItemText(row, 2, e.kind);
        }
        // Both tables have entries, so row 0 exists here.
        m_items.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CBrowserDialog, CDialog)
ON_NOTIFY(TVN_SELCHANGED, IDC_FOLDERS, OnFolderChanged)
END_MESSAGE_MAP()

TEST(MfcControlDialog, ATreeAndAListBoundByDataExchangeAndFilledByTheDialog) {
    CBrowserDialog dlg;
    // Holds copies of what the callback saw, because the control windows are gone once DoModal
    // returns.
    struct Seen {
        bool bound = false;
        int rowsAtStart = 0, rowsAfterClick = 0;
        std::string firstRow, firstRowAfterClick, selectedFolder;
    } seen;
    // Registered before DoModal, which does not return until the dialog ends; the callback
    // therefore does the reading and the input.
    drv::OnModalLoop([&](const platform::user32::ModalLoop& loop) {
        if (loop.kind != MSGF_DIALOGBOX) return;
        HWND d = loop.window;
        seen.bound = CWnd::FromHandlePermanent(GetDlgItem(d, IDC_ITEMS)) == &dlg.m_items &&
                     CWnd::FromHandlePermanent(GetDlgItem(d, IDC_FOLDERS)) == &dlg.m_folders;
        seen.rowsAtStart = dlg.m_items.GetItemCount();
        seen.firstRow = dlg.m_items.GetItemText(0, 0);
        drv::SaveSnapshot(d, "mfc_browser_dialog");
        // The user picks the textures folder.
        CRect r;
        // TRUE asks for the label's rectangle instead of the whole line, so the centre lies on the
        // text.
        dlg.m_folders.GetItemRect(dlg.m_textures, &r, TRUE);
        drv::Click(dlg.m_folders.m_hWnd, r.CenterPoint());
        seen.selectedFolder = dlg.m_folders.GetItemText(dlg.m_folders.GetSelectedItem());
        seen.rowsAfterClick = dlg.m_items.GetItemCount();
        seen.firstRowAfterClick = dlg.m_items.GetItemText(0, 0);
        drv::SaveSnapshot(d, "mfc_browser_dialog_textures");
        // Ends the dialog through its default button, which gives the IDOK expected from DoModal.
        drv::PressKey(VK_RETURN);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(seen.bound);
    EXPECT_EQ(seen.rowsAtStart, 3);
    EXPECT_EQ(seen.firstRow, "engine.p3d");
    EXPECT_EQ(seen.selectedFolder, "Textures");
    EXPECT_EQ(seen.rowsAfterClick, 2);
    EXPECT_EQ(seen.firstRowAfterClick, "paint.dds");
    // Comparing the whole vector also catches a surplus notification, such as "Models" reported
    // twice.
    EXPECT_EQ(dlg.m_shown, (std::vector<std::string>{"Models", "Textures"}));
    EXPECT_EQ(dlg.m_items.m_hWnd, nullptr) << "the controls let go with the dialog";
}

} // namespace
