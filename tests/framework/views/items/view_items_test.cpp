// View items over database nodes: what their rows show, which commands their menus offer and
// what the commands do to the node, the database and the frames around the list.
#include "api/sessions/dll_handles.h"
#include "api/wrappers/part_list.h"
#include "converter/dbui/db_entries.h"
#include "framework/resources/resource_ids.h"
#include "framework/views/items/node_constructors.h"
#include "platform/com/hglobal.h"
#include "platform/comdlg32/commdlg.h"
#include "platform/dao/statement_log.h"
#include "platform/testing/driver/driver.h"
#include "platform/user32/seams.h"
#include "platform/win32/message_box.h"
#include "tests/framework/views/items/items_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using hierarchy::CHierNodeBase;
using hierarchy::CRef;
using itemstest::ItemsTest;
using itemstest::ListHost;
namespace cmd = view_item_commands;

// The frames of a tree-and-list pair, noting what they are told.
struct Frames : CTreeFrameHost, CListFrameHost {
    void RevealNode(CHierNodeBase* node) override { Note("reveal", node); }
    int SelectNode(bool notify, CHierNodeBase* node, bool fallBack, CHierNodeBase* object) override {
        Note(std::string("select ") + (notify ? "notify " : "") + (fallBack ? "fallback" : "exact"), node,
             object);
        return 1;
    }
    void ShowNode(bool notify, CHierNodeBase* node, uint32_t, CHierNodeBase*) override {
        Note(notify ? "show notify" : "show", node);
    }
    void OnNodeActivated(bool flag, CHierNodeBase* node) override {
        Note(flag ? "activated open" : "activated", node);
    }
    void OnNodeSelected(CHierNodeBase* node) override { Note("selected", node); }
    void BeforeNavigate(CHierNodeBase* folder, bool, CHierNodeBase* object) override {
        Note("before", folder, object);
    }
    int AfterNavigate(CHierNodeBase* folder, bool, CHierNodeBase* object) override {
        Note("after", folder, object);
        return 2;
    }
    CItemListHost* GetListView() override { return view; }

    struct Call {
        std::string what;
        CHierNodeBase* node;
        CHierNodeBase* object;
    };
    void Note(std::string what, CHierNodeBase* node, CHierNodeBase* object = nullptr) {
        calls.push_back({std::move(what), node, object});
    }
    std::vector<Call> calls;
    CItemListHost* view = nullptr;
};

// The command ids of every menu the items track.
std::vector<UINT> TrackedMenu(CViewItem& item, HWND parent, int* menus = nullptr) {
    std::vector<UINT> ids;
    int tracked = 0;
    platform::user32::SetMenuScript([&](const platform::user32::MenuTrack& track) {
        ++tracked;
        EXPECT_EQ(track.flags & (TPM_RETURNCMD | TPM_NONOTIFY), TPM_RETURNCMD | TPM_NONOTIFY);
        for (int i = 0; i < GetMenuItemCount(track.menu); ++i) {
            ids.push_back(GetMenuItemID(track.menu, i));
        }
        return 0u;
    });
    item.ShowContextMenu(parent, 10, 10);
    platform::user32::SetMenuScript(nullptr);
    if (menus != nullptr) {
        *menus = tracked;
    }
    return ids;
}

void HoldKeys(bool leftShift, bool rightShift, bool control) {
    platform::user32::SetAsyncKeyState(VK_LSHIFT, leftShift);
    platform::user32::SetAsyncKeyState(VK_RSHIFT, rightShift);
    platform::user32::SetAsyncKeyState(VK_SHIFT, leftShift || rightShift);
    platform::user32::SetAsyncKeyState(VK_CONTROL, control);
}

std::string ClipboardText() {
    std::string text;
    if (!OpenClipboard(nullptr)) {
        return text;
    }
    if (HANDLE data = GetClipboardData(CF_TEXT)) {
        text = static_cast<const char*>(GlobalLock(data));
        GlobalUnlock(data);
    }
    CloseClipboard();
    return text;
}

TEST_F(ItemsTest, ReferenceCommandsNeedTheLeftShiftAndACtrlKey) {
    Populate();
    Build();
    CRef<CHierNodeBase> beech = Object(tree_->GetRoot(), "Beech");
    ASSERT_TRUE(beech);
    CNodeLVItem object(beech.Get(), nullptr, nullptr);
    CNodeLVItemBase referenceOnly(beech.Get(), nullptr, nullptr);
    const std::vector<UINT> plain{cmd::kRename, cmd::kPictureFromFile, cmd::kDelete};
    const std::vector<UINT> withReference{cmd::kRename, cmd::kPictureFromFile, cmd::kDelete,
                                          cmd::kShowReference, cmd::kCopyReference};
    struct Case {
        const char* keys;
        bool leftShift, rightShift, control, offered;
    };
    for (const Case& c :
         {Case{"left Shift + Ctrl", true, false, true, true},
          Case{"both Shift keys + Ctrl", true, true, true, true},
          Case{"right Shift + Ctrl", false, true, true, false},
          Case{"left Shift alone", true, false, false, false}, Case{"Ctrl alone", false, false, true, false},
          Case{"nothing", false, false, false, false}}) {
        SCOPED_TRACE(c.keys);
        HoldKeys(c.leftShift, c.rightShift, c.control);
        EXPECT_EQ(object.IsCommandEnabled(cmd::kShowReference), c.offered);
        EXPECT_EQ(object.IsCommandEnabled(cmd::kCopyReference), c.offered);
        EXPECT_EQ(TrackedMenu(object, *frame_), c.offered ? withReference : plain);
        // The reference commands alone make no menu.
        int menus = -1;
        EXPECT_TRUE(TrackedMenu(referenceOnly, *frame_, &menus).empty());
        EXPECT_EQ(menus, 0);
        EXPECT_FALSE(referenceOnly.HasCommands());
    }

    // A folder that may copy a picture from its content, and its menu texts.
    app_.behaviours.insert(203);
    HoldKeys(false, false, false);
    CNodeLVItemHier folder(Child(tree_->GetRoot(), "A"), nullptr, nullptr);
    EXPECT_EQ(TrackedMenu(folder, *frame_),
              (std::vector<UINT>{cmd::kRename, cmd::kPictureFromFile, cmd::kPictureFromContent,
                                 cmd::kProperties, cmd::kDelete}));
    HMENU menu = CreatePopupMenu();
    HoldKeys(true, false, true);
    object.AppendCommands(menu);
    char text[64] = {};
    GetMenuStringA(menu, cmd::kCopyReference, text, sizeof text, MF_BYCOMMAND);
    EXPECT_STREQ(text, "Copy refere&nce");
    DestroyMenu(menu);
}

TEST_F(ItemsTest, ReferenceCommandsShowAndCopyTheDatabaseReference) {
    Populate();
    Build();
    CRef<CHierNodeBase> beech = Object(tree_->GetRoot(), "Beech");
    ASSERT_TRUE(beech);
    CString expected;
    ASSERT_TRUE(beech->GetData()->GetReference(expected));
    ASSERT_EQ(std::string(expected.GetString()).rfind("*0;7;" + std::to_string(beech_.id) + ";{", 0), 0u);

    CNodeLVItem item(beech.Get(), nullptr, nullptr);
    HoldKeys(false, false, true);
    EXPECT_FALSE(item.ExecuteCommand(cmd::kCopyReference)); // not offered: nothing copied
    EXPECT_EQ(ClipboardText(), "");

    HoldKeys(true, false, true);
    EXPECT_TRUE(item.ExecuteCommand(cmd::kCopyReference));
    EXPECT_EQ(ClipboardText(), std::string(expected.GetString()));
    EXPECT_EQ(item.GetReferenceText(), expected);

    EXPECT_TRUE(item.ExecuteCommand(cmd::kShowReference));
    const auto boxes = platform::testing::MessageBoxCalls();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, std::string("The reference of this entry:\n") + expected.GetString());
}

TEST_F(ItemsTest, FolderRowsShowOverlayOneAndObjectRowsNone) {
    Populate();
    Build();
    ListHost list(*frame_, LVS_ICON, 400, 300);
    CHierNodeBase* folder = Child(tree_->GetRoot(), "A");
    CRef<CHierNodeBase> beech = Object(tree_->GetRoot(), "Beech");
    const int folderRow = list.Insert(new CNodeLVItemHier(folder, nullptr, nullptr));
    const int objectRow = list.Insert(new CNodeLVItem(beech.Get(), nullptr, nullptr));
    EXPECT_EQ(list.StateOf(folderRow), INDEXTOOVERLAYMASK(1));
    EXPECT_EQ(list.StateOf(objectRow), 0u);
    // Both previews went into the large list after the folder mark, and into the small list.
    EXPECT_EQ(list.ImageOf(folderRow), 1);
    EXPECT_EQ(list.ImageOf(objectRow), 2);
    EXPECT_EQ(ImageList_GetImageCount(list.Large()), 3);

    // Filling keeps the state bits outside the overlay's lowest one.
    CNodeLVItemHier item(folder, nullptr, nullptr);
    LVITEMA row{};
    row.state = 0x0600 | LVIS_SELECTED;
    char buffer[64] = {};
    item.FillItem(row, &list, buffer, sizeof buffer);
    EXPECT_EQ(row.state, 0x0700u);
    EXPECT_EQ(row.stateMask & LVIS_OVERLAYMASK, LVIS_OVERLAYMASK);
    EXPECT_STREQ(buffer, "A");
}

TEST_F(ItemsTest, DeleteAsksFirstAndAFailedDeleteKeepsTheNode) {
    Populate();
    Build();
    ListHost list(*frame_, LVS_ICON, 400, 300);
    CHierNodeBase* top = tree_->GetRoot();
    CRef<CHierNodeBase> beech = Object(top, "Beech");
    auto* item = new CNodeLVItem(beech.Get(), nullptr, nullptr);
    list.Insert(item);

    platform::testing::SetMessageBoxAnswer(IDNO);
    EXPECT_FALSE(item->ExecuteCommand(cmd::kDelete));
    auto boxes = platform::testing::MessageBoxCalls();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Do you really want to delete \"Beech\"?");
    EXPECT_EQ(boxes[0].helpId, cmd::kDeletePrompt);
    EXPECT_EQ(boxes[0].type & (MB_YESNO | MB_HELP), static_cast<UINT>(MB_YESNO | MB_HELP));
    EXPECT_TRUE(Object(top, "Beech"));

    platform::testing::SetMessageBoxAnswer(IDYES);
    platform::dao::FailStatementAt(1);
    EXPECT_FALSE(item->ExecuteCommand(cmd::kDelete));
    platform::dao::FailStatementAt(0);
    boxes = platform::testing::MessageBoxCalls();
    ASSERT_GE(boxes.size(), 3u); // the prompt, the database's own message, then ours
    EXPECT_EQ(boxes.back().text, "The entry could not be deleted.");
    EXPECT_EQ(boxes.back().helpId, cmd::kDeleteFailed);
    EXPECT_EQ(boxes.back().type & MB_ICONERROR, static_cast<UINT>(MB_ICONERROR));
    EXPECT_TRUE(Object(top, "Beech"));
    EXPECT_EQ(list.Rows(), 1);

    EXPECT_TRUE(item->ExecuteCommand(cmd::kDelete));
    EXPECT_FALSE(Object(top, "Beech"));
}

TEST_F(ItemsTest, ThumbnailSizeIsDecidedAtTheFirstCall) {
    EXPECT_EQ(GetThumbnailSize(true), CSize(64, 64));
    app_.features.insert(113);
    EXPECT_EQ(GetThumbnailSize(true), CSize(64, 64));
    framework::views::testing::ResetThumbnailSize();
    EXPECT_EQ(GetThumbnailSize(true), CSize(96, 96));
    app_.features.clear();
    EXPECT_EQ(GetThumbnailSize(true), CSize(96, 96));
    EXPECT_EQ(GetThumbnailSize(false), CSize(64, 64));
}

TEST_F(ItemsTest, PictureFromFileStoresAThumbnailOfTheLargeSize) {
    app_.features.insert(113);
    Populate();
    Build();
    platform::testing::Image image;
    image.width = 200;
    image.height = 100;
    image.pixels.assign(200 * 100, 0xFF20A040);
    const std::string file = Path("leaf.png");
    ASSERT_TRUE(platform::testing::WritePng(image, file));

    ListHost list(*frame_, LVS_ICON, 400, 300);
    CRef<CHierNodeBase> beech = Object(tree_->GetRoot(), "Beech");
    auto* item = new CNodeLVItem(beech.Get(), nullptr, nullptr);
    list.Insert(item);
    for (const bool ok : {false, true}) {
        platform::testing::OnModalLoop([&](const platform::user32::ModalLoop& loop) {
            if (loop.kind != MSGF_DIALOGBOX) {
                return;
            }
            SetDlgItemTextA(loop.window, edt1, file.c_str());
            platform::testing::PressKey(ok ? VK_RETURN : VK_ESCAPE);
        });
        EXPECT_EQ(item->ExecuteCommand(cmd::kPictureFromFile), ok);
        platform::testing::OnModalLoop(nullptr);
    }
    EXPECT_EQ(list.updates, 1);
    // The database holds the new preview: read back after a refresh.
    beech->GetData()->Refresh();
    Gdiplus::Image* stored = beech->GetData()->GetImage();
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->GetWidth(), 96u);
    EXPECT_EQ(stored->GetHeight(), 96u);
    beech->GetData()->ReleaseImage(&stored);
}

TEST_F(ItemsTest, RowsAndTreeItemsTellTheirFrames) {
    Populate();
    Build();
    Frames frames;
    ListHost list(*frame_, LVS_ICON, 400, 300);
    frames.view = &list;
    CHierNodeBase* top = tree_->GetRoot();
    CHierNodeBase* folder = Child(top, "A");
    CRef<CHierNodeBase> oak = Object(folder, "Oak");

    CNodeLVItem object(oak.Get(), &frames, &frames);
    object.Select();
    object.Activate(true);
    CNodeLVItemHier folderItem(folder, &frames, &frames);
    folderItem.Open();
    folder->GetData()->SetContext(5, false); // a context makes opening select
    folderItem.Open();
    EXPECT_EQ(NavigateToNode(&frames, &frames, false, oak.Get(), false), 2);
    EXPECT_EQ(NavigateToNode(nullptr, &frames, false, oak.Get(), false), 0);

    CNodeTVItem treeItem(folder, &frames);
    treeItem.OnSelect(true);
    struct Expected {
        const char* what;
        CHierNodeBase* node;
        CHierNodeBase* object;
    };
    const std::vector<Expected> expected{
        {"selected", oak.Get(), nullptr},
        {"activated open", oak.Get(), nullptr},
        {"before", folder, nullptr},
        {"reveal", folder, nullptr},
        {"select notify exact", folder, nullptr},
        {"after", folder, nullptr},
        {"before", folder, nullptr},
        {"reveal", folder, nullptr},
        {"select notify fallback", folder, nullptr},
        {"after", folder, nullptr},
        {"before", folder, oak.Get()},
        {"reveal", folder, nullptr},
        {"select exact", folder, oak.Get()},
        {"after", folder, oak.Get()},
        {"show notify", folder, nullptr},
    };
    ASSERT_EQ(frames.calls.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(frames.calls[i].what, expected[i].what);
        EXPECT_EQ(frames.calls[i].node, expected[i].node);
        EXPECT_EQ(frames.calls[i].object, expected[i].object);
    }
}

TEST_F(ItemsTest, TreeItemsCheckUnmarkedNodesAndShowTheirTexts) {
    Populate();
    Build();
    CHierNodeBase* top = tree_->GetRoot();
    CNodeTVItem folder(Child(top, "A"), nullptr);
    EXPECT_TRUE(folder.GetItemCheck());
    folder.SetItemCheck(false);
    EXPECT_FALSE(folder.GetItemCheck());
    folder.SetItemCheck(true);
    EXPECT_TRUE(folder.GetItemCheck());
    CNodeTVItem root(top, nullptr);
    root.SetItemCheck(false); // a node without a parent never counts as marked
    EXPECT_TRUE(root.GetItemCheck());

    char buffer[3] = {};
    TVITEMA row{};
    folder.FillTreeItem(row, nullptr, buffer, sizeof buffer);
    EXPECT_EQ(row.mask, static_cast<UINT>(TVIF_TEXT));
    EXPECT_STREQ(buffer, "A");
    EXPECT_TRUE(root.GetText(buffer, sizeof buffer)); // cut to the buffer
    EXPECT_STREQ(buffer, "Ma");
    EXPECT_TRUE(folder.GetText2(buffer, sizeof buffer));
    EXPECT_FALSE(folder.GetText3(buffer, sizeof buffer));
}

TEST_F(ItemsTest, PartListEntryIsMadeOnceFromTheText) {
    Populate();
    Build();
    CRef<CHierNodeBase> beech = Object(tree_->GetRoot(), "Beech");
    CNodeLVItem item(beech.Get(), nullptr, nullptr);
    qornvis::qppPartList* entry = item.GetPartListEntry();
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(item.GetPartListEntry(), entry);
    EXPECT_STREQ(entry->text1, "Beech");
    EXPECT_EQ(entry->codeA, 1);
    EXPECT_EQ(entry->codeC, 1);
    EXPECT_EQ(entry->codeD, 1);
    CNodeLVItem empty(nullptr, nullptr, nullptr);
    EXPECT_EQ(empty.GetPartListEntry(), nullptr);
    EXPECT_FALSE(empty.HasCommands());
    EXPECT_FALSE(empty.ExecuteCommand(cmd::kDelete));
}

// A constructor of a tree-and-list pair as the converter makes one.
class PairConstructor : public CQFNodeConstructorImpl {
public:
    explicit PairConstructor(int* deleted) : deleted_(deleted) {}
    ~PairConstructor() override { ++*deleted_; }
    CTreeViewItem* CreateFolderTreeItem(CHierNodeBase* node) override {
        return new CNodeTVItem(node, GetListFrame());
    }
    CListViewItem* CreateObjectListItem(CHierNodeBase* node) override {
        return new CNodeLVItem(node, GetListFrame(), GetTreeFrame());
    }

private:
    int* deleted_;
};

class DBPairConstructor : public CQFNodeConstructorDB {
public:
    using CQFNodeConstructorDB::CQFNodeConstructorDB;
    CTreeViewItem* CreateFolderTreeItem(CHierNodeBase* node) override {
        return new CNodeTVItem(node, GetListFrame());
    }
    CListViewItem* CreateObjectListItem(CHierNodeBase* node) override {
        return new CNodeLVItem(node, GetListFrame(), GetTreeFrame());
    }
};

TEST_F(ItemsTest, NodeConstructorsMakeItemsForThePairTheyServe) {
    Populate();
    Build();
    Frames frames;
    int deleted = 0;
    {
        CRef<PairConstructor> constructor(new PairConstructor(&deleted));
        constructor->Init(&frames, &frames);
        CTreeFrameHost* tree = nullptr;
        CListFrameHost* list = nullptr;
        constructor->GetInit(tree, list);
        EXPECT_EQ(tree, &frames);
        EXPECT_EQ(list, &frames);

        CHierNodeBase* folder = Child(tree_->GetRoot(), "A");
        CRef<CHierNodeBase> oak = Object(folder, "Oak");
        std::unique_ptr<CListViewItem> folderItem(constructor->CreateFolderListItem(folder));
        auto* hier = dynamic_cast<CNodeLVItemHier*>(folderItem.get());
        ASSERT_NE(hier, nullptr);
        EXPECT_EQ(hier->GetTreeFrame(), &frames);
        EXPECT_EQ(hier->GetListFrame(), &frames);
        std::unique_ptr<CListViewItem> objectItem(constructor->GetObjectListItem(oak.Get()));
        ASSERT_NE(dynamic_cast<CNodeLVItem*>(objectItem.get()), nullptr);
        EXPECT_EQ(objectItem->GetNode(), oak.Get());
        EXPECT_FALSE(constructor->CacheItem(objectItem.get())); // no item cache: the caller keeps it
        EXPECT_EQ(constructor->TakeCachedItem(oak.Get()), nullptr);
        std::unique_ptr<CTreeViewItem> treeItem(constructor->CreateObjectTreeItem(oak.Get()));
        EXPECT_EQ(treeItem->GetNodeOfItem(), oak.Get());
        EXPECT_TRUE(constructor->AllowsCommandBroadcast(2121));
        EXPECT_FALSE(constructor->CanCreateNewNode(0, folder));
        EXPECT_EQ(deleted, 0);
    }
    EXPECT_EQ(deleted, 1);

    // The database constructor holds its database while it lives.
    const long before = db_->AddRef() - 1;
    db_->Release();
    {
        CRef<DBPairConstructor> constructor(new DBPairConstructor(db_));
        EXPECT_EQ(constructor->GetDatabase(), db_);
        EXPECT_FALSE(constructor->AllowsCommandBroadcast(2121));
        EXPECT_EQ(db_->AddRef() - 1, before + 1);
        db_->Release();
    }
    EXPECT_EQ(db_->AddRef() - 1, before);
    db_->Release();
}

} // namespace

namespace {

// The database user interface's folder dialog as the user answers it: what it showed, and then
// a new name and a 200 x 100 picture from a file, or Cancel.
struct FolderDialogScript {
    INT_PTR answer = IDOK;
    std::string picturePath;
    std::string seenText;
    int seenWidth = 0;

    void Install() {
        platform::testing::OnModalLoop([this](const platform::user32::ModalLoop& loop) {
            if (loop.kind != MSGF_DIALOGBOX) return;
            auto* dialog = dynamic_cast<CDBNewFolderPropsDlg*>(CWnd::FromHandle(loop.window));
            ASSERT_NE(dialog, nullptr);
            char text[128] = {};
            ::GetDlgItemTextA(loop.window, IDC_FOLDER_NAME, text, sizeof text);
            seenText = text;
            seenWidth = dialog->Picture() ? static_cast<int>(dialog->Picture()->GetWidth()) : -1;
            if (answer == IDOK) {
                ::SetDlgItemTextA(loop.window, IDC_FOLDER_NAME, "Renamed");
                EXPECT_TRUE(dialog->UsePictureFile(picturePath.c_str()));
            }
            ::SendMessageA(loop.window, WM_COMMAND, static_cast<WPARAM>(answer), 0);
        });
    }
};

TEST_F(ItemsTest, FolderPropertiesRunTheNameAndPictureDialog) {
    Populate();
    Build();
    ListHost list(*frame_, LVS_ICON, 400, 300);
    CHierNodeBase* folder = Child(tree_->GetRoot(), "A");
    auto* item = new CNodeLVItemHier(folder, nullptr, nullptr);
    list.Insert(item);
    EXPECT_FALSE(item->ExecuteCommand(cmd::kProperties)); // the user interface is not linked in

    LinkDatabaseUserInterface();
    FolderDialogScript script;
    script.picturePath = Path("wide.png");
    platform::testing::Image wide;
    wide.width = 200;
    wide.height = 100;
    wide.pixels.assign(200 * 100, 0xFF2080C0u);
    ASSERT_TRUE(platform::testing::WritePng(wide, script.picturePath));
    script.Install();
    script.answer = IDCANCEL;
    EXPECT_FALSE(item->ExecuteCommand(cmd::kProperties));
    EXPECT_EQ(script.seenText, "A");
    EXPECT_EQ(script.seenWidth, 4); // a copy of the folder's picture
    EXPECT_STREQ(folder->GetData()->GetName(), "A");

    script.answer = IDOK;
    EXPECT_TRUE(item->ExecuteCommand(cmd::kProperties));
    platform::testing::OnModalLoop(nullptr);
    RegisterDBUIEntries(DBUIEntries{});
    folder->GetData()->Refresh(); // what the database holds
    EXPECT_STREQ(folder->GetData()->GetName(), "Renamed");
    Gdiplus::Image* stored = folder->GetData()->GetImage();
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->GetWidth(), 64u);
    EXPECT_EQ(stored->GetHeight(), 64u);
    folder->GetData()->ReleaseImage(&stored);
    EXPECT_EQ(list.updates, 1);
}

} // namespace
