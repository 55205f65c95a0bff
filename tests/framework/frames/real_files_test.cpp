// A hierarchy viewer over an object database holding the textures of Debian's assimp test models
// (when installed), on a framework dialog and as panes of the main frame's multi-dialog container,
// after navigating down, back and forward; both written as PNG.
#include "framework/dialogs/multi_dialog_container.h"
#include "framework/dialogs/qf_dialog.h"
#include "framework/frames/hierarchy_viewer.h"
#include "framework/hierarchy/db_nodes.h"
#include "framework/messages/registered_messages.h"
#include "persistence/db/database_impl.h"
#include "platform/mfc/mdi.h"
#include "platform/testing/driver/driver.h"
#include "platform/user32/seams.h"
#include "tests/framework/app/app_fixture.h"
#include "tests/framework/frames/resources/ids.h"
#include "tests/persistence/db/db_fixture.h"
#include "tests/support/node_items.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace pt = platform::testing;
namespace fv = framework::views;
using hierarchy::CHierNodeBase;
using hierarchy::CRef;

constexpr uint32_t kDb = 7;
// Equal to kDb by value alone. Fill adds the root under this number and Build asks for it again,
// so the two calls must keep using the same constant.
constexpr uint32_t kTextureRoot = 7;

class App : public apptest::CWq5ConverterApp {
public:
    // A null id answers false before it is read. Feature 2 and the history feature are on and
    // other numbers are off.
    bool IsFeatureEnabled(const int32_t* id) override {
        return id && (*id == 2 || *id == fv::kHistoryFeature);
    }
};

using Constructor = wq5test::NodeItemsConstructor;

// The fixture starts the application in a temporary program folder, opens a main frame and creates
// an empty object database. A test calls Fill to store the textures and build tree_, puts a viewer
// over that tree, and lets DownBackForward drive it. RowsWithPictures then judges a screenshot.
// Teardown runs the other way: tree, database, frame, application.
class RealFiles : public apptest::ProgramFolder {
protected:
    // The two resource DLLs must be in the folder before InitInstance runs. Checks here are EXPECT
    // because GoogleTest's ASSERT macros cannot be used in a constructor.
    RealFiles() {
        Place(WQ5_LANGUAGE_1033, "WQ5Converter1033.dll");
        Place(WQ5_SKIN, "WQ5ConverterRes.dll");
        started_ = app_.InitInstance() != FALSE;
        EXPECT_TRUE(started_);
        // Not held by a smart pointer: an MFC frame deletes itself once its window is destroyed,
        // so the destructor calls DestroyWindow and no delete.
        frame_ = new CMDIFrameWnd;
        EXPECT_TRUE(
            frame_->Create(nullptr, "Converter", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 900, 640)));
        app_.m_pMainWnd = frame_;
        dbPath_ = (dir_.path() / "textures.mdb").string();
        wq5test::MakeObjectDatabase(dbPath_, kDb, "Textures", 1, 31);
        db_ = CQDBDatabaseImpl::Open(kDb, nullptr, dbPath_.c_str(), 0x0409, false, 31);
    }
    ~RealFiles() override {
        // The tree was built over db_, so it lets go first and the database reference follows.
        // Pumping then handles messages still queued while the frame exists.
        tree_.Reset();
        if (db_) db_->Release();
        pt::PumpUntilIdle();
        // Cleared before the frame goes, so that the application does not point at a window that
        // is being destroyed.
        app_.m_pMainWnd = nullptr;
        if (frame_->m_hWnd) frame_->DestroyWindow();
        // ExitInstance is paired with a successful InitInstance and is left out when the start
        // failed.
        if (started_) app_.ExitInstance();
    }
    // Root "Textures" with folder 3DS, and folder Collada holding "More" with the 3DS textures.
    bool Fill() {
        // Gives false when either folder yields no thumbnails, and the tests turn that into a
        // skip. This check comes before anything is written to the database.
        auto threeDS = wq5test::ListThumbnails("/usr/share/assimp/models/3DS");
        auto collada = wq5test::ListThumbnails("/usr/share/assimp/models/Collada");
        if (threeDS.empty() || collada.empty()) return false;
        CQDBDatabase::DBObjID root;
        // The root row has to exist before Build, which passes false for the create flag and so
        // would find no root to open.
        EXPECT_TRUE(db_->AddRoot(root, kTextureRoot, "Textures", nullptr, nullptr));
        Build();
        CHierNodeBase* top = tree_->GetRoot();
        CHierNodeBase* a = top->CreateFolder("3DS", threeDS.front().second.get());
        CHierNodeBase* b = top->CreateFolder("Collada", collada.front().second.get());
        EXPECT_TRUE(a && b);
        // A second level below Collada gives DownBackForward two steps down, and so a place to go
        // back to.
        CHierNodeBase* more = b->CreateFolder("More", threeDS.back().second.get());
        EXPECT_TRUE(more);
        // Every 3DS picture is stored twice, as one object in the folder 3DS and as another in
        // More.
        for (auto& [file, picture] : threeDS) {
            CRef<CHierNodeBase> one(
                a->CreateObject(file.c_str(), nullptr, picture.get(), nullptr, nullptr, 0, true));
            CRef<CHierNodeBase> two(
                more->CreateObject(file.c_str(), nullptr, picture.get(), nullptr, nullptr, 0, true));
        }
        for (auto& [file, picture] : collada)
            CRef<CHierNodeBase> one(
                b->CreateObject(file.c_str(), nullptr, picture.get(), nullptr, nullptr, 0, true));
        // The pointers a, b and more belong to the tree replaced here, so tests look their nodes
        // up again with Child.
        Build(); // a fresh hierarchy reads it all back
        return true;
    }
    void Build() {
        tree_ = hierarchy::CreateHierarchy(
            hierarchy::CreateHierNodeConstrDB(db_, kTextureRoot, "Textures", false, nullptr));
        ASSERT_TRUE(tree_);
    }
    // Searches direct children only and compares names with case. The first match wins and no
    // match gives null. The pointer is borrowed from the tree, so it must not be used after Build
    // has replaced tree_.
    CHierNodeBase* Child(CHierNodeBase* node, const char* name) {
        for (auto it = node->GetChildrenBegin(); it != node->GetChildrenEnd(); ++it)
            if ((*it)->GetData()->GetName() == CString(name)) return it->Get();
        return nullptr;
    }
    // Root, Collada, More; back to Collada; forward to More again.
    // backShot: a window to write as PNG while Collada is shown (its folder row with the mark).
    void DownBackForward(CQFHierarchyViewer& viewer, CWnd* backShot = nullptr) {
        CHierNodeBase* collada = Child(tree_->GetRoot(), "Collada");
        ASSERT_TRUE(collada);
        CHierNodeBase* more = Child(collada, "More");
        ASSERT_TRUE(more);
        CListFrameWithTBs* list = viewer.GetListFrame();
        // Both steps go through NavigateToNode, leaving Collada behind More in the history. Back
        // must therefore land on Collada, not on the root.
        NavigateToNode(viewer.GetTreeFrame(), list, true, collada, false);
        NavigateToNode(viewer.GetTreeFrame(), list, true, more, false);
        ASSERT_EQ(viewer.GetListView()->GetCurrentNode(), more);
        // The command is handed straight to the list frame, as a menu or toolbar would route it,
        // so no button has to be found and clicked.
        list->OnCmdMsg(fv::kBackCommand, CN_COMMAND, nullptr, nullptr);
        ASSERT_EQ(viewer.GetListView()->GetCurrentNode(), collada);
        // Going back has to move the tree's selection as well as the list's current node.
        ASSERT_EQ(viewer.GetTreeSelection(), collada);
        // Collada's folder row carries the folder mark of the skin, overlay 1.
        CHListView* view = viewer.GetListView();
        EXPECT_GE(view->GetOverlay(0), 0);
        // More is the one folder inside Collada. Row 0 shows that folders are listed ahead of the
        // textures.
        const int folderRow = view->FindItemByNode(more);
        ASSERT_EQ(folderRow, 0);
        // The overlay index sits in bits 8 to 11 of the item state, so index 1 is compared as
        // 0x0100.
        EXPECT_EQ(view->GetListCtrl().GetItemState(folderRow, LVIS_OVERLAYMASK), INDEXTOOVERLAYMASK(1));
        if (backShot) {
            // Pending paint messages are handled first, or the picture could show the list before
            // it went back.
            pt::PumpUntilIdle();
            pt::SaveSnapshot(backShot->m_hWnd, "frames_textures_dialog_back");
        }
        list->OnCmdMsg(fv::kForwardCommand, CN_COMMAND, nullptr, nullptr);
        ASSERT_EQ(viewer.GetListView()->GetCurrentNode(), more);
        viewer.GetListView()->SelectOnly(1);
        pt::PumpUntilIdle();
    }
    // Rows whose thumbnail shows: at the centre of each row's icon the pixel is not the list's white.
    int RowsWithPictures(CHListView* view, const pt::Image& shot, HWND shotWindow) {
        // A row counts when the middle of its icon is not white. A thumbnail that is white at that
        // point is missed, so the result is a lower bound and callers compare it with GE.
        int shown = 0;
        for (int row = 0; row < view->GetListCtrl().GetItemCount(); ++row) {
            RECT icon{};
            // LVM_GETITEMRECT reads the wanted part from the left member and then overwrites the
            // whole rectangle, so this must be set anew for each row.
            icon.left = LVIR_ICON;
            ::SendMessageA(view->m_hWnd, LVM_GETITEMRECT, static_cast<WPARAM>(row),
                           reinterpret_cast<LPARAM>(&icon));
            // For an icon from 10 to 106 across and 4 to 100 down this gives (58, 52), in list
            // coordinates. The mapping below turns it into a point of the window that was
            // photographed.
            POINT centre{(icon.left + icon.right) / 2, (icon.top + icon.bottom) / 2};
            ::MapWindowPoints(view->m_hWnd, shotWindow, &centre, 1);
            // Rows scrolled out of view have centres outside the picture. They are passed over,
            // since reading a pixel there would be out of range.
            if (centre.x < 0 || centre.y < 0 || centre.x >= shot.width || centre.y >= shot.height) continue;
            // The mask drops the alpha byte: 0xFFFFFFFF becomes 0xFFFFFF and is taken for
            // background, while 0xFF20A040 becomes 0x20A040 and counts.
            if ((shot.At(centre.x, centre.y) & 0xFFFFFF) != 0xFFFFFF) ++shown;
        }
        return shown;
    }

    App app_;
    bool started_ = false;
    CMDIFrameWnd* frame_ = nullptr;
    std::string dbPath_;
    // A counted reference from Open, given back with Release in the destructor.
    CQDBDatabaseImpl* db_ = nullptr;
    CRef<hierarchy::CHierarchy> tree_;
};

// The control identifiers name placeholders in the dialog template, and the viewer puts its tree
// and list frames in their places. Navigation runs before the final screenshot, so the picture
// shows More with its second row selected.
TEST_F(RealFiles, TheTexturesInAFrameworkDialog) {
    if (!Fill()) GTEST_SKIP() << "assimp-testmodels is not installed";
    CRef<CNodeConstrInterface> constructor(new Constructor);
    CQFDialogImpl dialog(IDD_TEST_BROWSER, frame_);
    ASSERT_TRUE(dialog.Create(IDD_TEST_BROWSER, frame_));
    CQFDlgHierarchyViewer viewer(
        QFHierarchyViewerConfig(tree_.Get(), constructor.Get(), 0, IDC_TEST_TREE, IDC_TEST_LIST), 0);
    ASSERT_TRUE(viewer.CreateInDialog(&dialog, "", IDC_TEST_TREE, IDC_TEST_LIST));
    dialog.ShowWindow(SW_SHOW);
    DownBackForward(viewer, &dialog);
    // The frames sit where the placeholders were, which are hidden now.
    EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(dialog.m_hWnd, IDC_TEST_LIST)));
    RECT list{}, dialogRect{};
    ::GetWindowRect(viewer.GetListFrame()->m_hWnd, &list);
    ::GetWindowRect(dialog.m_hWnd, &dialogRect);
    // The list must start well to the right of the dialog's edge, which leaves room for the tree
    // beside it.
    EXPECT_GT(list.left, dialogRect.left + 100);

    const std::string png = pt::SaveSnapshot(dialog.m_hWnd, "frames_textures_dialog");
    const pt::Image shot = pt::Snapshot(dialog.m_hWnd);
    ASSERT_GT(shot.width, 0);
    CHListView* view = viewer.GetListView();
    // The picture check below asks for two rows, so a shorter list stops here with a clearer
    // failure.
    ASSERT_GT(view->GetListCtrl().GetItemCount(), 1);
    EXPECT_GE(RowsWithPictures(view, shot, dialog.m_hWnd), 2);
    // The viewer's frames are children of the dialog and are taken down while it still exists.
    viewer.DestroyDialogWindows();
    dialog.DestroyWindow();
}

TEST_F(RealFiles, TheTexturesAsPanesOfTheMultiDialogContainer) {
    if (!Fill()) GTEST_SKIP() << "assimp-testmodels is not installed";
    // Declared before the viewer, so the viewer is destroyed first and the container outlives it.
    auto multi = std::make_unique<CQFMultiDlgContainer>(2090);
    ASSERT_TRUE(multi->Create(frame_, 2090, 0x56000000));
    multi->Docked()->SetAccordion(false);
    CRef<CNodeConstrInterface> constructor(new Constructor);
    // A pane identifier joins the frame's number in the low word with 0x0050 in the high word: the
    // tree is 0x00500001 and the list 0x00500002.
    QFHierarchyViewerConfig config(tree_.Get(), constructor.Get(), 0x0050, 1, 2);
    // Set before the viewer is constructed, because the viewer is given the configuration there.
    config.listHeight = 330;
    CQFHierarchyViewer viewer(config);
    ASSERT_TRUE(viewer.AttachToContainer(multi.get(), 0, 0, 0));
    EXPECT_EQ(viewer.GetContainer(), multi.get());
    EXPECT_GE(multi->IndexOfId(MAKELONG(1, 0x0050)), 0);
    EXPECT_GE(multi->IndexOfId(MAKELONG(2, 0x0050)), 0);
    // Each frame answers its pane identifier as its band.
    const UINT band = framework::messages::Register(framework::messages::kBandGetBandId);
    EXPECT_EQ(::SendMessageA(viewer.GetListFrame()->m_hWnd, band, 0, 0),
              static_cast<LRESULT>(MAKELONG(2, 0x0050)));
    EXPECT_EQ(::SendMessageA(viewer.GetTreeFrame()->m_hWnd, band, 0, 0),
              static_cast<LRESULT>(MAKELONG(1, 0x0050)));
    // The layout gives the container its place in the frame, and pumping lets the panes settle
    // before navigation and the screenshot.
    frame_->RecalcLayout();
    pt::PumpUntilIdle();
    DownBackForward(viewer);
    const std::string png = pt::SaveSnapshot(frame_->m_hWnd, "frames_textures_container");
    const pt::Image shot = pt::Snapshot(frame_->m_hWnd);
    ASSERT_GT(shot.width, 0);
    // The screenshot is of the whole frame here, so the frame's window is what the icon centres
    // are mapped to.
    EXPECT_GE(RowsWithPictures(viewer.GetListView(), shot, frame_->m_hWnd), 2);
    // Detaching has to undo both sides: the viewer drops its tree frame and the container no
    // longer finds the pane, which it reports as -1.
    EXPECT_TRUE(viewer.DetachFromContainer(multi.get()));
    EXPECT_EQ(viewer.GetTreeFrame(), nullptr);
    EXPECT_EQ(multi->IndexOfId(MAKELONG(1, 0x0050)), -1);
}

// A tile another window of this process drops: four bytes and a green picture.
class Tile : public CHLVDropData {
public:
    // The buffer passes to the caller, who must return it through FreeBuffer. Whether a saver came
    // along is noted for the test.
    bool Write(uint8_t*& buffer, uint32_t& size, CQORNSaverInterface* saver) override {
        sawSaver = saver != nullptr;
        buffer = new uint8_t[4]{1, 2, 3, 4};
        size = 4;
        return true;
    }
    // Pairs with the array new in Write; the count shows whether the receiver returned the buffer
    // exactly once.
    void FreeBuffer(uint8_t* buffer) override {
        ++freed;
        delete[] buffer;
    }
    // The tile keeps no pointer to the bitmap, so it belongs to the caller.
    Gdiplus::Bitmap* GetPicture(int width, int height) override {
        auto* picture = new Gdiplus::Bitmap(width, height, Gdiplus::PixelFormat32bppARGB);
        Gdiplus::Graphics graphics(picture);
        graphics.Clear(Gdiplus::Color(0xFF20A040));
        return picture;
    }
    bool sawSaver = false;
    int freed = 0;
};

TEST_F(RealFiles, ATileDroppedOnAFolderBecomesANamedObjectOfTheDatabase) {
    if (!Fill()) GTEST_SKIP() << "assimp-testmodels is not installed";
    CRef<CNodeConstrInterface> constructor(new Constructor);
    CQFDialogImpl dialog(IDD_TEST_BROWSER, frame_);
    ASSERT_TRUE(dialog.Create(IDD_TEST_BROWSER, frame_));
    QFHierarchyViewerConfig config(tree_.Get(), constructor.Get(), 0, IDC_TEST_TREE, IDC_TEST_LIST);
    // Must be set before the viewer is made from this configuration.
    config.acceptsTiles = 1;
    CQFDlgHierarchyViewer viewer(config, 0);
    ASSERT_TRUE(viewer.CreateInDialog(&dialog, "", IDC_TEST_TREE, IDC_TEST_LIST));
    CHierNodeBase* folder = Child(tree_->GetRoot(), "3DS");
    NavigateToNode(viewer.GetTreeFrame(), viewer.GetListFrame(), true, folder, false);
    CHListView* view = viewer.GetListView();
    const int rows = view->GetListCtrl().GetItemCount();
    ASSERT_GT(rows, 0);

    Tile tile;
    const UINT addTile = framework::messages::Register(framework::messages::kDragAddTile);
    // A cancelled name adds nothing and asks the tile for nothing.
    pt::OnModalLoop([](const platform::user32::ModalLoop& loop) {
        // Posted, not sent, so the dialog's own loop picks it up after this callback returns. The
        // drop message below blocks until that dialog closes.
        if (loop.kind == MSGF_DIALOGBOX) ::PostMessageA(loop.window, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(
        framework::messages::SendWithAddresses(view->m_hWnd, addTile, 0, reinterpret_cast<LPARAM>(&tile)), 0);
    // Still false from its initial value, which proves that Write has not run.
    EXPECT_FALSE(tile.sawSaver);
    EXPECT_EQ(view->GetListCtrl().GetItemCount(), rows);

    pt::OnModalLoop([](const platform::user32::ModalLoop& loop) {
        if (loop.kind != MSGF_DIALOGBOX) return;
        ::SetWindowTextA(::GetDlgItem(loop.window, CAskSaveNameDlg::kNameField), "  Slate ");
        ::PostMessageA(loop.window, WM_COMMAND, IDOK, 0);
    });
    // The typed name has spaces around it and the object is later found as "Slate", so the drop
    // also covers trimming.
    EXPECT_EQ(
        framework::messages::SendWithAddresses(view->m_hWnd, addTile, 0, reinterpret_cast<LPARAM>(&tile)), 1);
    // Removes the callback, so a later modal loop is not answered with this name.
    pt::OnModalLoop(nullptr);
    EXPECT_TRUE(tile.sawSaver);
    // One release over both drops: the cancelled one contributed none.
    EXPECT_EQ(tile.freed, 1);
    // The hierarchy told the viewer, and the list shows the new object.
    EXPECT_EQ(view->GetListCtrl().GetItemCount(), rows + 1);
    CHierNodeBase* added = view->GetLastAddedNode();
    ASSERT_TRUE(added);
    EXPECT_EQ(added->GetData()->GetName(), CString("Slate"));
    // The viewer was configured with a plain pointer to the current tree, so its windows close
    // before Build replaces that tree.
    viewer.DestroyDialogWindows();
    dialog.DestroyWindow();

    // The database holds it: a fresh hierarchy reads it back with its picture.
    Build();
    hierarchy::NodeList objects;
    Child(tree_->GetRoot(), "3DS")->GetObjects(objects);
    const auto slate = std::find_if(objects.begin(), objects.end(), [](const auto& node) {
        return node->GetData()->GetName() == CString("Slate");
    });
    ASSERT_NE(slate, objects.end());
    // The image is on loan from the node and goes back through ReleaseImage once its width has
    // been read.
    Gdiplus::Image* picture = (*slate)->GetData()->GetImage();
    ASSERT_TRUE(picture);
    EXPECT_GT(picture->GetWidth(), 0u);
    (*slate)->GetData()->ReleaseImage(&picture);
}

} // namespace
