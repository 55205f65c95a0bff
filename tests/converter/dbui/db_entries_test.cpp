// The entries of the database user interface: the request table of RunDatabaseDialog, the
// folder name-and-picture dialog of RunImageSoundDialog, the list of databases that failed to
// open, and the entries reaching CqornDBUIDLL once linked in.
#include "converter/dbui/db_entries.h"

#include "api/sessions/dll_handles.h"
#include "converter/dbui/export_wizard.h"
#include "converter/dbui/plant_care.h"
#include "converter/dbui/plant_details_dialog.h"
#include "converter/dbui/plant_search_dialog.h"
#include "framework/controls/image_viewer.h"
#include "framework/hierarchy/db_nodes.h"
#include "framework/resources/resource_ids.h"
#include "platform/comdlg32/commdlg.h"
#include "platform/dao/dao.h"
#include "platform/testing/driver/driver.h"
#include "platform/user32/standard_controls.h"
#include "platform/win32/message_box.h"
#include "tests/converter/dbui/object_db_fixture.h"
#include "tests/support/plant_db.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pt = platform::testing;

namespace {

// Drives modal dialogs from inside their own message loop. The entries return only once their
// dialog has ended, so a test first installs a script with OnDialog, then calls the entry; the
// script reads the controls, stores what it saw in the test's locals and ends the dialog with a
// command. The checks on the answer and on those locals follow after the call. The hook is shared
// by the whole process, which is why it has to be cleared between tests.
class Entries : public dbuitest::DatabaseApp {
protected:
    // Scripts hold references to locals of the test body; clearing the hook keeps a later dialog
    // from running one whose locals are gone.
    ~Entries() override { pt::OnModalLoop(nullptr); }
    // Runs the script on the first dialog loop (a message box left alone takes the seam's answer).
    void OnDialog(std::function<void(HWND)> script) {
        // Loops of another kind, such as menus, pass untouched. The flag is set before the script
        // runs, because the script's messages may start a nested dialog loop that calls this hook
        // again. Each OnDialog call starts with a fresh flag.
        pt::OnModalLoop([script, done = false](const platform::user32::ModalLoop& loop) mutable {
            if (loop.kind != MSGF_DIALOGBOX || done) return;
            done = true;
            script(loop.window);
        });
    }
    // Cuts texts at 255 characters; the zeroed buffer gives "" when nothing is written.
    static std::string WindowText(HWND window) {
        char text[256] = {};
        ::GetWindowTextA(window, text, sizeof text);
        return text;
    }
};

TEST_F(Entries, RequestsWithoutADialogOfTheirOwnAnswerZero) {
    qornVector<CString> items;
    // Leaves out 1, 4, 5, 8, 9, 11, 14 and 15, which other tests here use; 99 and -1 lie outside
    // that range on either side.
    for (int32_t request : {0, 2, 3, 6, 7, 12, 13, 16, 99, -1})
        EXPECT_EQ(RunDatabaseDialog(host_.m_hWnd, request, &items, nullptr, nullptr), 0) << request;
}

TEST_F(Entries, RemovingDatabasesAsksFirstAndNoChangesNothing) {
    const std::string kept = (Folder() / "kept.mdb").string(), removed = (Folder() / "removed.mdb").string();
    // MaxIndex is the highest index in use, not a count: 1 covers Path0 and Path1.
    app_.WriteProfileInt("DB", "MaxIndex", 1);
    app_.WriteProfileString("DB", "Path0", kept.c_str());
    app_.WriteProfileString("DB", "Path1", removed.c_str());
    qornVector<CString> items;
    items.PushBack(removed.c_str());
    pt::SetMessageBoxAnswer(IDNO);
    EXPECT_EQ(RunDatabaseDialog(host_.m_hWnd, 14, &items, nullptr, nullptr), 0);
    const auto calls = pt::MessageBoxCalls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().textId, static_cast<UINT>(IDS_REMOVE_DATABASES));
    EXPECT_EQ(calls.back().helpId, static_cast<DWORD_PTR>(IDS_REMOVE_DATABASES));
    // The mask ignores icon and default button flags that may be combined with the Yes/No style.
    EXPECT_EQ(calls.back().type & MB_YESNO, static_cast<UINT>(MB_YESNO));
    EXPECT_EQ(std::string(app_.GetProfileString("DB", "Path1", "")), removed);
    pt::SetMessageBoxAnswer(IDYES);
    // Both answers of the message box make the entry return 0, so only the profile shows whether
    // the path was removed.
    EXPECT_EQ(RunDatabaseDialog(host_.m_hWnd, 14, &items, nullptr, nullptr), 0);
    EXPECT_EQ(std::string(app_.GetProfileString("DB", "Path1", "")), "");
    // The entry that was not listed keeps its index as well as its path.
    EXPECT_EQ(std::string(app_.GetProfileString("DB", "Path0", "")), kept);
}

TEST_F(Entries, TheMissingDatabasesAreListedAndCommandFourEndsTheDialog) {
    qornVector<CString> files;
    files.PushBack("C:\\data\\gone.mdb");
    files.PushBack("D:\\shared\\other.mdb");
    std::vector<std::string> listed;
    bool iconSet = false;
    // Help has to be asked for before the IDC_MISSING_DB_OTHER click, since that click ends the
    // dialog and gives the 4 checked below.
    OnDialog([&](HWND window) {
        const HWND list = ::GetDlgItem(window, IDC_MISSING_DB_LIST);
        const auto count = ::SendMessageA(list, LB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < count; ++i) {
            char text[256] = {};
            ::SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
            listed.emplace_back(text);
        }
        // A WM_GETICON parameter of 1 asks for the big icon; a zero result means that none was
        // set.
        iconSet = ::SendMessageA(window, WM_GETICON, 1, 0) != 0;
        pt::SaveSnapshot(window, "missing_databases");
        ::SendMessageA(window, WM_COMMAND, IDHELP, 0);
        ::SendMessageA(window, WM_COMMAND, MAKEWPARAM(IDC_MISSING_DB_OTHER, BN_CLICKED), 0);
    });
    EXPECT_EQ(RunDatabaseDialog(host_.m_hWnd, 1, &files, nullptr, nullptr), 4);
    // The comparison covers the order too: the list box shows the files as they were passed in.
    EXPECT_EQ(listed, (std::vector<std::string>{"C:\\data\\gone.mdb", "D:\\shared\\other.mdb"}));
    EXPECT_TRUE(iconSet);
    ASSERT_FALSE(app_.helpCalls.empty());
    EXPECT_EQ(app_.helpCalls.back().first, static_cast<DWORD_PTR>(IDD_MISSING_DBS));
    EXPECT_EQ(app_.m_pMainWnd, nullptr); // the stand-in main window is given back
}

TEST_F(Entries, ASingleItemThatIsItsOwnRootStartsTheWizardInModeZero) {
    const std::string path = WriteDatabase("source.mdb", 90003);
    CQDBDatabase* db = Register(path);
    const CString root = Reference(90003, db, Root(db));
    const CString object = Reference(90003, db, Object(db, "Object of plant 1"));
    struct Case {
        CString item, root;
        int32_t mode;
    };
    // The item equals its root in the first case, giving mode 0; in the second it is an object
    // below the root, giving mode 1.
    for (const Case& c : {Case{root, root, 0}, Case{object, root, 1}}) {
        qornVector<CString> items, roots;
        items.PushBack(c.item);
        roots.PushBack(c.root);
        // No expected mode is -1, so a wizard that never opened shows up as a failure.
        int32_t mode = -1;
        OnDialog([&](HWND window) {
            auto* wizard = dynamic_cast<CExportDBDlg*>(CWnd::FromHandle(window));
            ASSERT_NE(wizard, nullptr);
            mode = wizard->Settings().placementMode;
            ::SendMessageA(window, WM_COMMAND, IDCANCEL, 0);
        });
        EXPECT_EQ(RunDatabaseDialog(host_.m_hWnd, 4, &items, &roots, db), IDCANCEL);
        EXPECT_EQ(mode, c.mode);
    }
    db->Release();
}

// The export entry of a folder of the database tree: the wizard opens over the main window with
// the folder as its item and the tree's root as its root.
TEST_F(Entries, ExportingAFolderOfTheTreeOpensTheWizardOverTheMainWindow) {
    // The export below starts at a tree node, not at RunDatabaseDialog, so the entries must be
    // registered beforehand.
    LinkDatabaseUserInterface();
    const std::string path = WriteDatabase("source.mdb", 90004);
    CQDBDatabase* db = Register(path);
    qornVector<CQDBDatabase::RootInfoItem> rootRows;
    ASSERT_TRUE(db->GetRoots(rootRows));
    ASSERT_GT(rootRows.Size(), 0u);
    hierarchy::CRef<hierarchy::CHierarchy> tree(hierarchy::CreateHierarchy(
        hierarchy::CreateHierNodeConstrDB(db, rootRows.At(0).type, nullptr, false, nullptr)));
    ASSERT_TRUE(tree);
    hierarchy::CHierNodeBase* root = tree->GetRoot();
    // Export gets no window as an argument; the owner checked below can only match if the main
    // window is set here.
    app_.m_pMainWnd = &host_;

    int opened = 0;
    HWND owner = nullptr;
    int32_t mode = -1;
    OnDialog([&](HWND window) {
        auto* wizard = dynamic_cast<CExportDBDlg*>(CWnd::FromHandle(window));
        ASSERT_NE(wizard, nullptr);
        // The script runs once at most, so a count of 1 shows that the wizard opened, while 0
        // would mean that Export never reached it.
        ++opened;
        owner = ::GetParent(window);
        mode = wizard->Settings().placementMode;
        ::SendMessageA(window, WM_COMMAND, IDCANCEL, 0);
    });
    // The script cancels the wizard, and Export reports that as false.
    EXPECT_FALSE(root->GetData()->Export(root));
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(owner, host_.m_hWnd);
    EXPECT_EQ(mode, 0); // the root folder is its own root

    // Taken down in reverse: the borrowed root pointer goes before the tree, the tree before the
    // database it was built on. The entries are process-wide, so they are emptied for the tests
    // that follow.
    app_.m_pMainWnd = nullptr;
    root = nullptr;
    tree.Reset();
    db->Release();
    RegisterDBUIEntries(DBUIEntries{});
}

TEST_F(Entries, PlantCareWantsReferencesADatabaseAndAnEncyclopaedia) {
    qornVector<CString> none, bad;
    bad.PushBack("not a reference");
    // An empty list and an unreadable reference both answer 2, without a dialog.
    EXPECT_EQ(RunDatabaseDialog(host_.m_hWnd, 11, &none, nullptr, nullptr), 2);
    EXPECT_EQ(RunDatabaseDialog(host_.m_hWnd, 11, &bad, nullptr, nullptr), 2); // no cache either
    const std::string path = WriteDatabase("no_plants.mdb", 90004);
    {
        // The file is changed and closed through a connection of its own before Register opens it.
        CDaoDatabase raw;
        raw.Open(path.c_str());
        raw.Execute("UPDATE tInfo SET Flags = 29;"); // no encyclopaedia
        raw.Close();
    }
    CQDBDatabase* db = Register(path);
    qornVector<CString> items;
    items.PushBack(Reference(90004, db, Object(db, "Object of plant 1")));
    db->Release(); // the manager keeps it open
    // The call log keeps earlier message boxes, so the check compares against the count before the
    // request.
    const size_t before = pt::MessageBoxCalls().size();
    bool dialogShown = false;
    OnDialog([&](HWND window) {
        dialogShown = true;
        ::SendMessageA(window, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(RunDatabaseDialog(host_.m_hWnd, 11, &items, nullptr, nullptr), 2);
    EXPECT_FALSE(dialogShown);
    const auto calls = pt::MessageBoxCalls();
    ASSERT_EQ(calls.size(), before + 1);
    // Each refusal in this test answers 2; the message text is what ties this one to the
    // encyclopaedia.
    EXPECT_NE(calls.back().text.find("no plant encyclopaedia"), std::string::npos);
    // Repeats the unreadable reference now that a database is open, so the 2 no longer depends on
    // there being none.
    EXPECT_EQ(RunDatabaseDialog(host_.m_hWnd, 11, &bad, nullptr, nullptr), 2);
}

TEST_F(Entries, AnEmptyFolderDialogHandsBackTheDefaultPicture) {
    // Request 6 starts with an empty name whatever is passed in; shownName proves it below.
    std::string name = "ignored";
    auto* given = new Gdiplus::Bitmap(8, 8, Gdiplus::PixelFormat32bppARGB);
    // Passed by reference and replaced by the entry. The test deletes what the pointer holds on
    // return and leaves the given bitmap to the entry.
    Gdiplus::Bitmap* picture = given;
    std::string shownName;
    bool okEnabled = false, okWithoutName = true;
    OnDialog([&](HWND window) {
        shownName = WindowText(::GetDlgItem(window, IDC_FOLDER_NAME));
        okEnabled = ::IsWindowEnabled(::GetDlgItem(window, IDOK)) != 0;
        ::SetDlgItemTextA(window, IDC_FOLDER_NAME, "Shrubs");
        ::SendMessageA(window, WM_COMMAND, MAKEWPARAM(IDC_FOLDER_NAME, EN_CHANGE),
                       reinterpret_cast<LPARAM>(::GetDlgItem(window, IDC_FOLDER_NAME)));
        // Read after "Shrubs" was entered and EN_CHANGE was sent, so okWithoutName holds the state
        // of the button with a name present.
        okWithoutName = ::IsWindowEnabled(::GetDlgItem(window, IDOK)) != 0;
        pt::SaveSnapshot(window, "folder_properties");
        ::SendMessageA(window, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(RunImageSoundDialog(host_.m_hWnd, 6, name, picture), IDOK);
    EXPECT_EQ(shownName, "");
    EXPECT_FALSE(okEnabled); // no name yet
    EXPECT_TRUE(okWithoutName);
    EXPECT_EQ(name, "Shrubs");
    ASSERT_NE(picture, nullptr);
    EXPECT_NE(picture, given);
    EXPECT_EQ(picture->GetWidth(), 64u);
    // The default folder picture: its front is yellow.
    Gdiplus::Color colour;
    picture->GetPixel(32, 40, &colour);
    // Compares the full ARGB value, so the pixel must be opaque as well as yellow.
    EXPECT_EQ(colour.GetValue(), Gdiplus::Color(255, 250, 210, 90).GetValue());
    delete picture;
}

TEST_F(Entries, AFolderDialogShowsTheNameAndPictureAndHandsThemBackAfterCancelToo) {
    const std::string file = (Folder() / "red.png").string();
    pt::Image red;
    red.width = 30;
    red.height = 20;
    // 30 * 20 = 600 pixels of opaque red, in ARGB order.
    red.pixels.assign(600, 0xFFFF0000u);
    ASSERT_TRUE(pt::WritePng(red, file));
    // Cancel and OK run the same script; they differ in the name alone. Cancel returns "Roses", OK
    // "Red roses", and both return the picture 30 pixels wide.
    for (INT_PTR answer : {IDCANCEL, IDOK}) {
        std::string name = "Roses";
        Gdiplus::Bitmap* picture = new Gdiplus::Bitmap(10, 10, Gdiplus::PixelFormat32bppARGB);
        std::string shownName;
        bool refused = true, shownInViewer = false;
        OnDialog([&](HWND window) {
            auto* dialog = dynamic_cast<CDBNewFolderPropsDlg*>(CWnd::FromHandle(window));
            ASSERT_NE(dialog, nullptr);
            shownName = WindowText(::GetDlgItem(window, IDC_FOLDER_NAME));
            // A file that cannot be loaded is refused and leaves the current picture in place,
            // hence the width of 10 checked before the real file is used.
            refused = !dialog->UsePictureFile((Folder() / "missing.png").string().c_str());
            EXPECT_EQ(dialog->Picture()->GetWidth(), 10u);
            EXPECT_TRUE(dialog->UsePictureFile(file.c_str()));
            shownInViewer = dialog->Viewer()->HasImage();
            ::SetDlgItemTextA(window, IDC_FOLDER_NAME, "Red roses");
            ::SendMessageA(window, WM_COMMAND, answer, 0);
        });
        EXPECT_EQ(RunImageSoundDialog(host_.m_hWnd, 3, name, picture), answer);
        EXPECT_EQ(shownName, "Roses");
        EXPECT_TRUE(refused);
        EXPECT_TRUE(shownInViewer);
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->GetWidth(), 30u); // the chosen picture, also after Cancel
        EXPECT_EQ(name, answer == IDOK ? "Red roses" : "Roses");
        // The caller owns the returned picture after Cancel too.
        delete picture;
    }
}

TEST_F(Entries, LinkedInTheEntriesReachTheLibraryHandle) {
    LinkDatabaseUserInterface();
    // Compares the function addresses, so a wrapper or a double in their place would fail.
    EXPECT_EQ(CurrentDBUIEntries().database, &RunDatabaseDialog);
    EXPECT_EQ(CurrentDBUIEntries().imageSound, &RunImageSoundDialog);
    qornVector<CString> items;
    // Request 15 with no items answers 2 through the linked entry and 0 once the entries are
    // empty, which tells the two states apart.
    EXPECT_EQ(CqornDBUIDLL().RunDatabaseDialog(host_.m_hWnd, 15, &items, nullptr, nullptr), 2);
    std::string name;
    Gdiplus::Bitmap* picture = nullptr;
    // An image request without a dialog answers 0; picture may stay null here.
    EXPECT_EQ(CqornDBUIDLL().RunImageSoundDialog(host_.m_hWnd, 9, name, picture), 0);
    // A double replaces them for one test only.
    persistence::testing::SetDBUIEntries(DBUIEntries{});
    EXPECT_EQ(CqornDBUIDLL().RunDatabaseDialog(host_.m_hWnd, 15, &items, nullptr, nullptr), 0);
    // Empties the registration itself, so that later tests do not find the linked entries.
    RegisterDBUIEntries(DBUIEntries{});
}

} // namespace

namespace {

// Objects of plants 1 and 2 in a database whose encyclopaedia lies beside it.
class PlantEntries : public Entries {
protected:
    // Writes both files into the same folder, the encyclopaedia first. EXPECT is used because the
    // fatal ASSERT macros cannot return from a constructor.
    PlantEntries() {
        wq5test::PlantDatabase plants;
        plants.rows = {wq5test::Plant(1, "Rosa canina", "Hundsrose"), wq5test::Plant(2, "Tulipa", "Tulpe")};
        EXPECT_TRUE(wq5test::WritePlantDatabase((Folder() / "plants.mdb").string(), plants));
        // The manager keeps the database open; the entries reach it through the cache.
        CQDBDatabase* db = Register(WriteDatabase("garden.mdb", 90010));
        first_ = Reference(90010, db, Object(db, "Object of plant 1"));
        second_ = Reference(90010, db, Object(db, "Object of plant 2"));
        // The references are texts naming database 90010 and the object, so they outlive this
        // pointer.
        db->Release();
    }

    CString first_, second_;
};

TEST_F(PlantEntries, DetailsSearchAndCareOpenTheirDialogs) {
    qornVector<CString> one, two, roots;
    one.PushBack(first_);
    two.PushBack(first_);
    two.PushBack(second_);
    roots.PushBack("Take this plant");
    std::string seen;
    // Tells the dialogs apart by their class and notes what each was opened with, then cancels. A
    // dialog of another class leaves the text empty.
    auto record = [&](HWND window) {
        CWnd* dialog = CWnd::FromHandle(window);
        if (dynamic_cast<CPflanzenDetailsDlg*>(dialog)) seen = "details";
        if (auto* care = dynamic_cast<CPlantCareDlg*>(dialog))
            seen = "care " + std::to_string(care->Records().size());
        if (dynamic_cast<CPflanzenDBDlg*>(dialog))
            seen = "search " + WindowText(::GetDlgItem(window, IDC_PLANT_TAKE_OVER));
        ::SendMessageA(window, WM_COMMAND, IDCANCEL, 0);
    };
    struct Case {
        int32_t request;
        IqornVector<CString>* items;
        IqornVector<CString>* roots;
        // A details, care or search dialog that was shown answers 1 even when cancelled; 2 means
        // that the request was refused.
        int32_t answer;
        const char* seen;
    };
    // Request 8 takes exactly one plant here: two items answer 2 and no dialog opens. Request 11
    // accepts both and loads two records. Request 9 uses the first text of roots as the caption of
    // its button.
    for (const Case& c :
         {Case{8, &one, nullptr, 1, "details"}, Case{8, &two, nullptr, 2, ""},
          Case{11, &two, nullptr, 1, "care 2"}, Case{9, &one, &roots, 1, "search Take this plant"}}) {
        SCOPED_TRACE(c.request);
        // Without this the refused case would still see "details" from the case before it.
        seen.clear();
        OnDialog(record);
        EXPECT_EQ(RunDatabaseDialog(host_.m_hWnd, c.request, c.items, c.roots, nullptr), c.answer);
        EXPECT_EQ(seen, c.seen);
    }
}

} // namespace

namespace {

TEST_F(Entries, AnExportFinishedInTheWizardCopiesIntoTheNewDatabase) {
    CQDBDatabase* db = Register(WriteDatabase("source.mdb", 90020));
    qornVector<CString> items, roots;
    items.PushBack(Reference(90020, db, Root(db)));
    // The item is its own root, which selects mode 0 and decides where the copies land.
    roots.PushBack(items.At(0));
    // The request below passes no database, so the references must be resolved through the one the
    // manager still holds.
    db->Release();
    const std::string target = (Folder() / "target.mdb").string();
    OnDialog([&](HWND window) {
        auto* wizard = dynamic_cast<CExportDBDlg*>(CWnd::FromHandle(window));
        ASSERT_NE(wizard, nullptr);
        ::SetDlgItemTextA(wizard->Page(0)->m_hWnd, IDC_EXPORT_NEW_FILE, target.c_str());
        // The path was set from outside, so page 0 is updated before kNext is sent. Page 1 is
        // filled in only after that step, and kFinish comes last.
        wizard->Page(0)->UpdateDisplay(0, 0);
        ::SendMessageA(window, WM_COMMAND, CQFWizardDlg::kNext, 0);
        ::SetDlgItemTextA(wizard->Page(1)->m_hWnd, IDC_EXPORT_DB_NAME, "Copy");
        ::SendMessageA(window, WM_COMMAND, CQFWizardDlg::kFinish, 0);
    });
    // A finished export answers 1, unlike the 2 of a cancelled one.
    EXPECT_EQ(RunDatabaseDialog(host_.m_hWnd, 4, &items, &roots, nullptr), 1);
    CQDBDatabase* copy = Register(target);
    ASSERT_NE(copy, nullptr);
    qornVector<CQDBDatabase::HierObjInfoItem> objects;
    copy->GetNodeObjects(Root(copy), objects, true, nullptr);
    EXPECT_EQ(objects.Size(), 2u); // mode 0: the root's contents straight into the target root
    copy->Release();
    // Cancelled: 2, nothing exported.
    OnDialog([](HWND window) { ::SendMessageA(window, WM_COMMAND, IDCANCEL, 0); });
    EXPECT_EQ(RunDatabaseDialog(host_.m_hWnd, 5, &items, &roots, nullptr), 2);
}

} // namespace

namespace {

TEST_F(Entries, ThePictureButtonTakesTheChosenFileAndKeepsTheOldPictureOnCancel) {
    const std::string file = (Folder() / "blue.png").string();
    pt::Image blue;
    blue.width = 12;
    blue.height = 34;
    blue.pixels.assign(12 * 34, 0xFF0000FFu);
    ASSERT_TRUE(pt::WritePng(blue, file));
    std::vector<uint32_t> widths;
    int loops = 0;
    // OnDialog scripts a single loop, but this test needs three: the folder dialog, then two file
    // dialogs opened from inside it. The hook is therefore entered again while its first call is
    // still sending clicks.
    pt::OnModalLoop([&](const platform::user32::ModalLoop& loop) {
        if (loop.kind != MSGF_DIALOGBOX) return;
        // Counted before the branches, so the nested calls see 2 and 3: the first file dialog gets
        // the path and OK, the second gets Cancel.
        ++loops;
        if (loops == 1) {
            auto* dialog = dynamic_cast<CDBNewFolderPropsDlg*>(CWnd::FromHandle(loop.window));
            ASSERT_NE(dialog, nullptr);
            for (int i = 0; i < 2; ++i) {
                ::SendMessageA(loop.window, WM_COMMAND, MAKEWPARAM(IDC_FOLDER_CHOOSE, BN_CLICKED), 0);
                // Lets pending messages run before the picture is read.
                pt::PumpUntilIdle();
                widths.push_back(dialog->Picture()->GetWidth());
            }
            ::SendMessageA(loop.window, WM_COMMAND, IDOK, 0);
        } else if (loops == 2) {
            ::SetDlgItemTextA(loop.window, edt1, file.c_str());
            ::SendMessageA(loop.window, WM_COMMAND, IDOK, 0);
        } else {
            ::SendMessageA(loop.window, WM_COMMAND, IDCANCEL, 0);
        }
    });
    std::string name = "Pond";
    Gdiplus::Bitmap* picture = new Gdiplus::Bitmap(5, 5, Gdiplus::PixelFormat32bppARGB);
    EXPECT_EQ(RunImageSoundDialog(host_.m_hWnd, 2, name, picture), IDOK);
    // The hook refers to the locals of this test, so it is cleared as soon as the dialog has
    // ended.
    pt::OnModalLoop(nullptr);
    EXPECT_EQ(widths, (std::vector<uint32_t>{12, 12})); // the second choice was cancelled
    ASSERT_NE(picture, nullptr);
    // The old picture was 5 by 5 and the file is 12 by 34, so a height of 34 can only come from
    // the file.
    EXPECT_EQ(picture->GetHeight(), 34u);
    EXPECT_EQ(name, "Pond");
    delete picture;
}

} // namespace
