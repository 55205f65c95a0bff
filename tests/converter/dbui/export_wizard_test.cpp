// The export wizard run modally: its four pages as pictures, the file choice and the page it
// skips, the proposed database id and its range, the placement preview, the options page and
// the standard-database choice.
#include "converter/dbui/export_wizard.h"

#include "framework/resources/resource_ids.h"
#include "platform/comdlg32/commdlg.h"
#include "platform/testing/driver/driver.h"
#include "platform/win32/message_box.h"
#include "tests/converter/dbui/object_db_fixture.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace pt = platform::testing;

namespace {

// Each test starts with source.mdb (id 90001) open and its root as the one item to export. The
// base class is constructed first and destroyed last, so the manager exists when the source is
// registered and still exists when it is released.
class ExportWizard : public dbuitest::DatabaseApp {
protected:
    ExportWizard() {
        source_ = Register(WriteDatabase("source.mdb", 90001));
        items_ = {Reference(90001, source_, Root(source_))};
    }
    ~ExportWizard() override {
        // The hook is removed first, so that no callback into a finished test remains.
        pt::OnModalLoop(nullptr);
        if (source_) source_->Release();
    }
    // Runs the wizard; the script acts on it, file dialogs take the queued paths in turn.
    INT_PTR Run(std::function<void(CExportDBDlg&, HWND)> script, bool singleRootItem = false) {
        // The wizard lives on this stack frame; a script may use it only while Run is active, and
        // what a test checks afterwards is the copy in settings_.
        CExportDBDlg wizard(source_, &host_, items_, singleRootItem, false, nullptr);
        bool ran = false;
        // DoModal blocks, so the test acts from inside the modal loop. The first dialog loop seen
        // is the wizard's own and gets the script; each later one belongs to a dialog opened from
        // it and goes to nested_ if set, otherwise to the file queue.
        pt::OnModalLoop([&](const platform::user32::ModalLoop& loop) {
            if (loop.kind != MSGF_DIALOGBOX) return;
            if (!ran) {
                // Set before the script runs, because the script can open further dialogs that
                // enter this hook again.
                ran = true;
                pt::PumpUntilIdle();
                script(wizard, loop.window);
                // A script that ends without finishing the wizard, also through a failed ASSERT,
                // which only leaves the lambda, has it cancelled here; otherwise DoModal would not
                // return.
                if (::IsWindow(loop.window) && ::IsWindowVisible(loop.window))
                    ::SendMessageA(loop.window, WM_COMMAND, IDCANCEL, 0);
                return;
            }
            if (nested_) {
                nested_(loop.window);
                return;
            }
            // With no path left the file dialog is cancelled, so an unexpected one cannot block
            // the test.
            if (files_.empty()) {
                ::SendMessageA(loop.window, WM_COMMAND, IDCANCEL, 0);
                return;
            }
            ::SetDlgItemTextA(loop.window, edt1, files_.front().c_str());
            files_.pop_front();
            ::SendMessageA(loop.window, WM_COMMAND, IDOK, 0);
        });
        const INT_PTR answer = wizard.DoModal();
        pt::OnModalLoop(nullptr);
        settings_ = wizard.Settings();
        return answer;
    }
    // Sends the command straight to the wizard instead of clicking the button, so it arrives even
    // when the button is disabled; a test that cares must ask Enabled first.
    static void Press(HWND wizard, UINT id) {
        ::SendMessageA(wizard, WM_COMMAND, id, 0);
        pt::PumpUntilIdle();
    }
    static bool Enabled(HWND wizard, UINT id) {
        return ::IsWindowEnabled(::GetDlgItem(wizard, static_cast<int>(id))) != 0;
    }
    static void SetText(CWnd* page, UINT id, const char* text) {
        ::SetDlgItemTextA(page->m_hWnd, static_cast<int>(id), text);
        // The registered message makes the page take up the new text, so that Enabled gives the
        // state belonging to it right after this call.
        page->SendMessage(::RegisterWindowMessageA("QFWmUpdateDisplay"), 0, 0);
        pt::PumpUntilIdle();
    }
    static std::string Text(CWnd* page, UINT id) {
        // Texts longer than 1023 characters would be cut; the expected paths and previews have to
        // stay below that.
        char text[1024] = {};
        ::GetDlgItemTextA(page->m_hWnd, static_cast<int>(id), text, sizeof text);
        return text;
    }

    CQDBDatabase* source_ = nullptr;
    std::vector<CString> items_;
    std::deque<std::string> files_;
    // Answers the dialogs the wizard opens, when set (instead of the file queue).
    std::function<void(HWND)> nested_;
    ExportSettings settings_;
};

// Walks straight through with a new file, filling in only the target and the name. The settings
// checked at the end are therefore mostly the wizard's defaults, such as placement mode 1 and kept
// standard references.
TEST_F(ExportWizard, TheFourPagesAsPictures) {
    const std::string target = (Folder() / "new.mdb").string();
    std::vector<int> visited;
    const INT_PTR answer = Run([&](CExportDBDlg& wizard, HWND window) {
        for (int i = 0; i < 4; ++i) {
            ASSERT_EQ(wizard.CurrentPage(), wizard.Page(i));
            visited.push_back(i);
            if (i == 0) SetText(wizard.Page(0), IDC_EXPORT_NEW_FILE, target.c_str());
            if (i == 1) SetText(wizard.Page(1), IDC_EXPORT_DB_NAME, "Exported plants");
            pt::SaveSnapshot(window, "export_wizard_page_" + std::to_string(i + 1));
            // Next is pressed on pages 0 to 2 only; the last page is left with Finish.
            if (i < 3) Press(window, CQFWizardDlg::kNext);
        }
        EXPECT_TRUE(Enabled(window, CQFWizardDlg::kFinish));
        Press(window, CQFWizardDlg::kFinish);
    });
    EXPECT_EQ(answer, IDOK);
    EXPECT_EQ(visited, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(std::string(settings_.targetPath), target);
    EXPECT_TRUE(settings_.createNewDb);
    EXPECT_EQ(std::string(settings_.newDbName), "Exported plants");
    EXPECT_EQ(settings_.placementMode, 1);
    EXPECT_TRUE(settings_.exportReferenced);
    EXPECT_TRUE(settings_.keepStandardRefs);
    EXPECT_FALSE(settings_.deleteSource);
}

TEST_F(ExportWizard, ANewFileThenAnExistingOneSkipsTheNewDatabasePage) {
    const std::string fresh = (Folder() / "fresh.mdb").string();
    const std::string existing = WriteDatabase("existing.mdb", 90002); // on disk, not open
    // The order matters: the first browse button takes the fresh path, the second the existing
    // one.
    files_ = {fresh, existing};
    // The index of the current page after each step.
    std::vector<int> pages;
    std::string newShown, existingShown, backShown, backNewShown;
    // Starts as true so that the check for false fails if the script never gets to set it.
    bool nextAtStart = true;
    const INT_PTR answer = Run([&](CExportDBDlg& wizard, HWND window) {
        // Gives -1 when the current page is none of the four, which then shows up in the compared
        // list.
        auto current = [&] {
            for (int i = 0; i < 4; ++i)
                if (wizard.CurrentPage() == wizard.Page(i)) return i;
            return -1;
        };
        CWnd* first = wizard.Page(0);
        nextAtStart = Enabled(window, CQFWizardDlg::kNext); // nothing chosen yet
        // Choosing a file moves the wizard on by itself, so no Next is pressed between the browse
        // click and the reading of the page.
        first->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_EXPORT_BROWSE_NEW, BN_CLICKED), 0);
        pt::PumpUntilIdle();
        pages.push_back(current());
        Press(window, CQFWizardDlg::kBack);
        first->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_EXPORT_BROWSE_EXISTING, BN_CLICKED), 0);
        pt::PumpUntilIdle();
        pages.push_back(current());
        // Both fields are read because choosing the existing file also has to empty the field that
        // held fresh.mdb.
        newShown = Text(first, IDC_EXPORT_NEW_FILE);
        existingShown = Text(first, IDC_EXPORT_EXISTING_FILE);
        Press(window, CQFWizardDlg::kBack);
        pages.push_back(current());
        backShown = Text(first, IDC_EXPORT_EXISTING_FILE);
        backNewShown = Text(first, IDC_EXPORT_NEW_FILE);
        Press(window, CQFWizardDlg::kNext);
        pages.push_back(current());
        Press(window, CQFWizardDlg::kNext);
        pages.push_back(current());
        EXPECT_TRUE(Enabled(window, CQFWizardDlg::kFinish));
        Press(window, CQFWizardDlg::kFinish);
        EXPECT_FALSE(::IsWindow(window) && ::IsWindowVisible(window));
    });
    EXPECT_EQ(answer, IDOK);
    EXPECT_FALSE(nextAtStart);
    // A new file leads to its page; an existing one skips it, forwards and back.
    EXPECT_EQ(pages, (std::vector<int>{1, 2, 0, 2, 3}));
    EXPECT_EQ(newShown, "");
    EXPECT_EQ(existingShown, existing);
    EXPECT_EQ(backShown, existing); // Back shows the file in the field of its kind
    EXPECT_EQ(backNewShown, "");
    EXPECT_FALSE(settings_.createNewDb);
    EXPECT_EQ(std::string(settings_.targetPath), existing);
}

TEST_F(ExportWizard, AnExistingFileThatIsOpenIsRefusedWithAMessage) {
    // The constructor already holds this file open as the source, which is what the refusal
    // depends on.
    const std::string open = (Folder() / "source.mdb").string();
    bool stayed = false;
    const size_t before = pt::MessageBoxCalls().size();
    Run([&](CExportDBDlg& wizard, HWND window) {
        SetText(wizard.Page(0), IDC_EXPORT_EXISTING_FILE, open.c_str());
        // Being open does not disable Next; the refusal comes only when it is pressed. A missing
        // file or a folder, tried below, disables the button instead.
        EXPECT_TRUE(Enabled(window, CQFWizardDlg::kNext)); // a file that exists
        Press(window, CQFWizardDlg::kNext);
        stayed = wizard.CurrentPage() == wizard.Page(0);
        SetText(wizard.Page(0), IDC_EXPORT_EXISTING_FILE, (Folder() / "nothing.mdb").string().c_str());
        EXPECT_FALSE(Enabled(window, CQFWizardDlg::kNext));
        SetText(wizard.Page(0), IDC_EXPORT_EXISTING_FILE, Folder().string().c_str()); // a folder
        EXPECT_FALSE(Enabled(window, CQFWizardDlg::kNext));
    });
    EXPECT_TRUE(stayed);
    const auto calls = pt::MessageBoxCalls();
    // The list of calls keeps growing, so it is compared with its earlier size: exactly one
    // message, from the single press of Next.
    ASSERT_EQ(calls.size(), before + 1);
    EXPECT_EQ(calls.back().textId, static_cast<UINT>(IDS_EXPORT_DB_OPEN));
}

TEST_F(ExportWizard, TheProposedIdFollowsTheLastOneUsedAndStaysInTheUserRange) {
    uint32_t first = 0, later = 0;
    // This first run only reads the proposal and is then cancelled by Run. With no id recorded it
    // is 90000; after 90041 is written to the profile the second run proposes 90042.
    Run([&](CExportDBDlg& wizard, HWND) { first = wizard.Settings().targetDbId; });
    app_.WriteProfileInt("UserDBs", "LastUserDBIdUsed", 90041);
    struct Case {
        const char* id;
        bool accepted;
    };
    std::vector<bool> next;
    const size_t before = pt::MessageBoxCalls().size();
    Run([&](CExportDBDlg& wizard, HWND window) {
        later = wizard.Settings().targetDbId;
        SetText(wizard.Page(0), IDC_EXPORT_NEW_FILE, (Folder() / "n.mdb").string().c_str());
        Press(window, CQFWizardDlg::kNext);
        CWnd* page = wizard.Page(1);
        ASSERT_EQ(wizard.CurrentPage(), page);
        EXPECT_FALSE(Enabled(window, CQFWizardDlg::kNext)); // no name yet
        SetText(page, IDC_EXPORT_DB_NAME, "Mine");
        // Both edges from both sides: 89999 and 100000 keep Next disabled, 90000 and 99999 enable
        // it, so the range includes its ends. The name is set beforehand, since an empty one
        // disables Next too.
        for (const Case& c :
             {Case{"89999", false}, Case{"100000", false}, Case{"90000", true}, Case{"99999", true}}) {
            SetText(page, IDC_EXPORT_DB_ID, c.id);
            next.push_back(Enabled(window, CQFWizardDlg::kNext));
        }
        SetText(page, IDC_EXPORT_DB_ID, "12");
        // Press reaches the page whatever the button's state, so this checks that the page itself
        // holds back an id below the range.
        Press(window, CQFWizardDlg::kNext); // refused with the range message
        EXPECT_EQ(wizard.CurrentPage(), page);
    });
    EXPECT_EQ(first, 90000u);
    EXPECT_EQ(later, 90042u);
    EXPECT_EQ(next, (std::vector<bool>{false, false, true, true}));
    EXPECT_GT(pt::MessageBoxCalls().size(), before);
}

TEST_F(ExportWizard, PlacementModesShowWhereTheEntriesGo) {
    std::vector<std::string> previews;
    std::string proposed;
    Run([&](CExportDBDlg& wizard, HWND window) {
        // The placement page is driven directly while the wizard still stands on its first page;
        // nothing here depends on moving to it.
        auto* page = dynamic_cast<CExportWizSelectHierTargetPage*>(wizard.Page(2));
        ASSERT_NE(page, nullptr);
        ASSERT_EQ(wizard.Settings().previewEntries.size(), 1u);
        EXPECT_EQ(std::string(wizard.Settings().previewEntries[0].first), "Garden");
        // The same two objects are previewed in each mode. The root mode drops the "Garden" level;
        // the other two keep it, the path mode because the proposed path is "\Garden" and each
        // line is that path followed by the object's name.
        for (UINT mode : {IDC_EXPORT_MODE_ROOT, IDC_EXPORT_MODE_NODE, IDC_EXPORT_MODE_PATH}) {
            ::SendDlgItemMessageA(page->m_hWnd, static_cast<int>(mode), BM_CLICK, 0, 0);
            page->UpdateDisplay(0, 0);
            previews.push_back(Text(page, IDC_EXPORT_PREVIEW));
        }
        proposed = Text(page, IDC_EXPORT_PATH);
        // Run hands the wizard no category provider, and without one the control does not exist at
        // all.
        EXPECT_EQ(::GetDlgItem(page->m_hWnd, IDC_EXPORT_ROOT_CATEGORY), nullptr); // no category choice
    });
    ASSERT_EQ(previews.size(), 3u);
    EXPECT_EQ(previews[0], "\\Object of plant 1\r\n\\Object of plant 2");
    EXPECT_EQ(previews[1], "\\Garden\\Object of plant 1\r\n\\Garden\\Object of plant 2");
    EXPECT_EQ(previews[2], "\\Garden\\Object of plant 1\r\n\\Garden\\Object of plant 2");
    EXPECT_EQ(proposed, "\\Garden");
}

TEST_F(ExportWizard, UntickingEveryStandardDatabaseTurnsKeepingTheirReferencesOff) {
    const std::string standard = WriteDatabase("standard.mdb", 5);
    const std::string user = WriteDatabase("user.mdb", 91000);
    // The caller's reference is not needed: the manager goes on listing the databases, as the
    // three rows of the choice show later.
    Register(standard)->Release();
    Register(user)->Release();
    std::vector<uint32_t> defaults;
    FillDefaultStandardDbIds(defaults);
    EXPECT_EQ(defaults, (std::vector<uint32_t>{5})); // user ids and the source stay out
    std::vector<std::string> rows;
    std::vector<bool> ticked;
    bool keepBefore = false;
    Run([&](CExportDBDlg& wizard, HWND window) {
        keepBefore = wizard.Settings().keepStandardRefs;
        wizard.Settings().standardDbIds.clear(); // filled again when the choice opens
        CWnd* options = wizard.Page(3);
        // The choice runs as a nested dialog: its script unticks everything.
        nested_ = [&](HWND choiceWindow) {
            auto* choice = dynamic_cast<CStdDBSelectionDlg*>(CWnd::FromHandle(choiceWindow));
            ASSERT_NE(choice, nullptr);
            CListCtrl& list = choice->List();
            for (int i = 0; i < list.GetItemCount(); ++i) {
                rows.push_back(list.GetItemText(i, 0).GetString() + std::string(" ") +
                               list.GetItemText(i, 1).GetString());
                // State image 2 is the ticked box of a list view with check boxes, 1 the empty
                // one.
                ticked.push_back(list.GetItemState(i, LVIS_STATEIMAGEMASK) == INDEXTOSTATEIMAGEMASK(2));
            }
            pt::SaveSnapshot(choiceWindow, "standard_databases");
            ::SendMessageA(choiceWindow, WM_COMMAND, MAKEWPARAM(IDC_STANDARD_DB_UNCHECK_ALL, BN_CLICKED), 0);
            ::SendMessageA(choiceWindow, WM_COMMAND, IDOK, 0);
        };
        options->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_EXPORT_CHOOSE_STANDARD, BN_CLICKED), 0);
        pt::PumpUntilIdle();
        EXPECT_EQ(::IsDlgButtonChecked(options->m_hWnd, IDC_EXPORT_KEEP_STANDARD),
                  static_cast<UINT>(BST_UNCHECKED));
        (void)window;
    });
    EXPECT_TRUE(keepBefore);
    ASSERT_EQ(rows.size(), 3u); // every open database but the user's write database
    // The list was emptied before the dialog opened, yet one row is ticked: the defaults were
    // filled in again, and they hold only id 5, not the source 90001 or the user database 91000.
    EXPECT_EQ(ticked, (std::vector<bool>{false, true, false}));
    // Confirming an empty choice leaves no ids and also clears the keep option, which had been on
    // at the start.
    EXPECT_TRUE(settings_.standardDbIds.empty());
    EXPECT_FALSE(settings_.keepStandardRefs);
}

} // namespace

namespace {

// Offers two further categories for any category.
struct TwoMore : IRootCategoryProvider {
    bool GetRelatedCategories(uint32_t, std::vector<uint32_t>& categories) override {
        // The 1 repeats the exported item's own category on purpose, so the test can see that it
        // is not listed twice.
        categories = {55, 1, 4000};
        return true;
    }
};

TEST_F(ExportWizard, WithACategoryProviderTheRootCategoryIsChosenOnThePlacementPage) {
    TwoMore provider;
    // Built by hand because Run passes no provider. The wizard outlives its modal loop here, so
    // its settings can still be read after the cancel.
    CExportDBDlg wizard(source_, &host_, items_, false, true, &provider);
    std::vector<std::string> names;
    std::vector<uint32_t> categories;
    pt::OnModalLoop([&](const platform::user32::ModalLoop& loop) {
        if (loop.kind != MSGF_DIALOGBOX) return;
        pt::PumpUntilIdle();
        categories = wizard.Settings().rootCategories;
        CWnd* page = wizard.Page(2);
        auto* combo = static_cast<CComboBox*>(page->GetDlgItem(IDC_EXPORT_ROOT_CATEGORY));
        ASSERT_NE(combo, nullptr);
        EXPECT_NE(page->GetDlgItem(IDC_EXPORT_ROOT_CATEGORY_LABEL), nullptr);
        for (int i = 0; i < combo->GetCount(); ++i) {
            CString text;
            combo->GetLBText(i, text);
            names.emplace_back(text.GetString());
        }
        EXPECT_EQ(combo->GetCurSel(), 0); // the first item's own category
        combo->SetCurSel(1);
        // Setting the selection from code sends no change notification, so the page is told to
        // read its controls; this carries the choice over into the settings.
        dynamic_cast<CQFDialogImpl*>(page)->UpdateControls(true, true);
        ::SendMessageA(loop.window, WM_COMMAND, IDCANCEL, 0);
    });
    wizard.DoModal();
    pt::OnModalLoop(nullptr);
    EXPECT_EQ(categories, (std::vector<uint32_t>{1, 55, 4000})); // its own first, no repeat
    ASSERT_EQ(names.size(), 3u);
    CString expected;
    // The expected text is asked from the program, so the test does not depend on the wording of
    // the category names.
    ASSERT_TRUE(GetRootCategoryName(55, expected));
    EXPECT_EQ(names[1], expected.GetString());
    // Index 1 of 1, 55, 4000 is 55; the choice is in the settings although the dialog was
    // cancelled.
    EXPECT_EQ(wizard.Settings().rootCategory, 55);
}

} // namespace
