// The plant search dialog: the Jet texts of its criteria, searches over a generated plant
// database, names, yes/no pairs, reset, take-over and the dialog as a picture.
#include "converter/dbui/plant_search_dialog.h"
#include "converter/dbui/plant_table.h"
#include "framework/resources/resource_ids.h"
#include "persistence/db/database_impl.h"
#include "persistence/db/record_set.h"
#include "platform/comctl32/commctrl.h"
#include "platform/dao/dao.h"
#include "platform/mfc/std_controls.h"
#include "platform/testing/driver/driver.h"
#include "tests/framework/dialogs/dialog_fixture.h"
#include "tests/support/plant_db.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace pt = platform::testing;
using wq5test::Plant;

namespace {

// The stored texts of docs/plant-database.md.
const char* const kYes = "ja";
const char* const kNo = "nein";

// Copies into a std::string so that the expectations compare and print characters, not pointers.
std::string Text(const CString& s) {
    return s.GetString();
}

// The stored texts come from the language library.
class PlantConditions : public dlgtest::RunningApp {};

TEST_F(PlantConditions, CriteriaBecomeTheirJetTexts) {
    struct Case {
        const char* name;
        PlantSearchCriteria criteria;
        const char* condition;
    };
    std::vector<Case> cases;
    // Each case starts from default criteria, so its lambda sets only what the case is about. The
    // lambdas differ in type, hence the auto parameter.
    auto add = [&](const char* name, auto fill, const char* condition) {
        Case c{name, {}, condition};
        fill(c.criteria);
        cases.push_back(c);
    };
    add(
        "nothing", [](PlantSearchCriteria&) {}, "");
    // A quote inside a Jet text is written twice, and the appended * makes the name a prefix
    // search: Ro"se becomes "Ro""se*".
    add(
        "a quote in the German name", [](PlantSearchCriteria& c) { c.germanName = "Ro\"se"; },
        "[Art (deutsch)] LIKE \"Ro\"\"se*\"");
    add(
        "the German name wins",
        [](PlantSearchCriteria& c) {
            // With both names set only the German one yields a term; the Latin one is dropped, not
            // joined with AND.
            c.germanName = "Rose";
            c.latinName = "Rosa";
        },
        "[Art (deutsch)] LIKE \"Rose*\"");
    // The Jet wildcards ?, *, [ ] and # pass through unescaped, and the closing * is still
    // appended.
    add(
        "wildcards stay wildcards", [](PlantSearchCriteria& c) { c.latinName = "R?sa*[ab]#"; },
        "[Art (lateinisch)] LIKE \"R?sa*[ab]#*\"");
    add(
        "sizes that are numbers",
        [](PlantSearchCriteria& c) {
            // Entry 0 is a lower limit and entry 1 an upper one. Blanks around a number are
            // ignored and the decimal comma becomes the point that Jet needs: " 1,5 " turns into
            // 1.5.
            c.sizes[0] = "20";
            c.sizes[1] = " 1,5 ";
            c.sizes[2] = "abc";        // no number: no term
            c.sizes[3] = "3) OR (1=1"; // no number either
        },
        "[Wuchshöhe von (in cm)] >= 20 AND [Wuchshöhe bis (in cm)] <= 1.5");
    // 1e999 does not fit a double, so it counts as no number, and the condition stays empty.
    add(
        "a size out of range", [](PlantSearchCriteria& c) { c.sizes[2] = "1e999"; }, "");
    // The mask has one bit per value: 1 for "ja", 2 for "nein", 4 for "bedingt", so 3 asks for the
    // first two. The outer parentheses keep the ORs together when another term is joined with AND.
    add(
        "frost yes and no", [](PlantSearchCriteria& c) { c.frostMask = 3; },
        "(([Frosthärte] = \"ja\") OR ([Frosthärte] = \"nein\"))");
    // All bits set is not the same as no filter: the three comparisons are still written, so a
    // plant whose frost field is null matches none of them.
    add(
        "every frost value", [](PlantSearchCriteria& c) { c.frostMask = 7; },
        "(([Frosthärte] = \"ja\") OR ([Frosthärte] = \"nein\") OR ([Frosthärte] = \"bedingt\"))");
    add(
        "yes/no features",
        [](PlantSearchCriteria& c) {
            // 1 asks for "ja", 2 for "nein", and 0 adds no term: entry 2 stays 0, so the text goes
            // straight from [Giftig] to [Pflegeleicht].
            c.yesNo[0] = 1;
            c.yesNo[1] = 2;
            c.yesNo[3] = 1;
        },
        "[Schnittblume] = \"ja\" AND [Giftig] = \"nein\" AND [Pflegeleicht] = \"ja\"");
    add(
        "months",
        [](PlantSearchCriteria& c) {
            // In these entries an even index is the start of a period, compared with >=, and an
            // odd one its end, compared with <=: entry 0 gives "von >= 5", entry 3 "bis <= 9" and
            // entry 5 "bis <= 12".
            c.months[0] = 5;
            c.months[3] = 9;
            c.months[5] = 12;
        },
        "[Blütezeit von (Monat)] >= 5 AND [Aussaat Freiland bis (Monat)] <= 9 AND [Erntezeit bis (Monat)] <= "
        "12");
    add(
        "value lists in their order",
        [](PlantSearchCriteria& c) {
            // Entry i gets the number i + 1, so the expected text shows which entry feeds which
            // column. Entries 0 and 3 come first as quoted LIKE terms, then 2 and 1 change places,
            // and 4 to 7 follow in order as plain numbers.
            for (uint32_t i = 0; i < 8; ++i)
                c.lists[i] = i + 1;
        },
        "[Blütenfarbe] LIKE \"1\" AND [Bodenart] LIKE \"4\" AND [Lebensform] = 3 AND [Gruppe] = 2 AND "
        "[Lichtanspruch] = 5 AND [Wasserbedarf] = 6 AND [Nährstoffbedarf] = 7 AND [Klimazone] = 8");
    add(
        "a name with frost",
        [](PlantSearchCriteria& c) {
            c.germanName = "Ro\"se";
            c.frostMask = 3;
        },
        "[Art (deutsch)] LIKE \"Ro\"\"se*\" AND (([Frosthärte] = \"ja\") OR ([Frosthärte] = \"nein\"))");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The old text shows that BuildPlantCondition replaces what it is given; if it appended,
        // even the case without criteria would fail.
        CString condition = "old";
        BuildPlantCondition(c.criteria, condition);
        EXPECT_EQ(Text(condition), c.condition);
    }
}

TEST_F(PlantConditions, PictureFiltersJoinTheConditionAndTheTailEndsTheStatement) {
    struct Case {
        uint32_t filter;
        const char* condition;
        const char* tail;
    };
    // Filter 1 wants plants listed in Images, 3 those not listed, and 2 also wants [rep 2DBild] to
    // be null or 0. 0 and the unknown 7 leave the condition alone. The texts are compared exactly,
    // down to the two blanks before NR with filter 3.
    for (const Case& c :
         {Case{0, "", " FROM Tabelle1;"}, Case{0, "NR=3", " FROM Tabelle1 WHERE NR=3;"},
          Case{3, "", " FROM Tabelle1 WHERE  NR NOT IN (SELECT ID FROM Images);"},
          Case{3, "NR=3", " FROM Tabelle1 WHERE NR=3 AND  NR NOT IN (SELECT ID FROM Images);"},
          Case{1, "", " FROM Tabelle1 WHERE NR IN (SELECT ID FROM Images);"},
          Case{2, "NR=3",
               " FROM Tabelle1 WHERE NR=3 AND ([rep 2DBild] IS NULL OR [rep 2DBild] = 0) AND NR NOT IN "
               "(SELECT ID "
               "FROM Images);"},
          Case{7, "NR=3", " FROM Tabelle1 WHERE NR=3;"}}) {
        SCOPED_TRACE(c.filter);
        CString condition = c.condition;
        // The filter is added to the condition in place, with AND only if there is something to
        // join. PlantQueryTail then writes WHERE only for a condition that is not empty.
        AddPictureFilter(c.filter, condition);
        EXPECT_EQ(Text(PlantQueryTail(condition)), c.tail);
    }
}

class PlantSearch : public dlgtest::RunningApp {
protected:
    // Each test gets a host window and a freshly written database file. A constructor cannot use
    // ASSERT macros, so a failed write is only recorded and the set-up goes on.
    PlantSearch() {
        host.CreateEx(0, nullptr, "Host", WS_POPUP | WS_VISIBLE, 0, 0, 900, 700, nullptr, nullptr);
        wq5test::PlantDatabase content;
        // The searches below tie three columns to their meaning: 23 is the frost value, 16 the cut
        // flower and 36 [rep 2DBild]. So Tulpe borrows the picture of plant 4, while the 0 of
        // Minze names no picture.
        content.rows = {
            Plant(1, "Rosa canina", "Hundsrose", "Rosaceae", "Rosengewächse")
                .Set(23, kYes)
                .Set(16, kYes)
                .Set(24, "1, 3"),
            Plant(2, "Rosa gallica", "Ro\"se", "Rosaceae", "Rosengewächse").Set(23, kNo),
            Plant(3, "Lavandula angustifolia", "Lavendel", "Lamiaceae", "Lippenblütler")
                .Set(23, "bedingt")
                .Set(21, kYes),
            Plant(4, "Helianthus annuus", "Sonnenblume", "Asteraceae", "Korbblütler")
                .Set(23, kNo)
                .Set(5, 5.0),
            Plant(5, "Tulipa gesneriana", "Tulpe", "Liliaceae", "Liliengewächse").Set(23, kYes).Set(36, 4.0),
            Plant(6, "Mentha spicata", "Minze", "Lamiaceae", "Lippenblütler").Set(23, kNo).Set(36, 0.0),
        };
        // Only Lavendel (3) and Sonnenblume (4) have pictures of their own; the picture filters
        // and the row menu test count on that.
        content.images[3] = {1, 2, 3};
        content.images[4] = {4, 5, 6};
        path = (dir_.path() / "plants.mdb").string();
        EXPECT_TRUE(wq5test::WritePlantDatabase(path, content));
        plants = std::make_unique<CDaoDatabase>();
        plants->Open(path.c_str());
    }
    // The dialog goes before the host window it was created under. Its handle is tested first,
    // since some tests have already destroyed the window.
    ~PlantSearch() override {
        if (dialog) {
            if (dialog->m_hWnd) dialog->DestroyWindow();
            dialog.reset();
        }
        host.DestroyWindow();
    }
    // Replaces an earlier dialog object but does not destroy its window, so a test that opens
    // twice calls DestroyWindow in between. A failed ASSERT leaves only this method, not the test
    // that called it.
    void Open(uint32_t filter = 0, const char* takeOver = "Take over") {
        dialog = std::make_unique<CPflanzenDBDlg>(&host, nullptr, &taken, takeOver, plants.get(), 0, filter);
        ASSERT_TRUE(dialog->Create(IDD_PLANT_SEARCH, &host));
        dialog->ShowWindow(SW_SHOW);
        pt::PumpUntilIdle();
    }
    HWND Item(UINT id) const { return ::GetDlgItem(dialog->m_hWnd, static_cast<int>(id)); }
    // Sends what the button would send when clicked, then lets the dialog finish its work, so the
    // results can be read as soon as this returns.
    void Search() {
        ::SendMessageA(dialog->m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_PLANT_SEARCH, BN_CLICKED),
                       reinterpret_cast<LPARAM>(Item(IDC_PLANT_SEARCH)));
        pt::PumpUntilIdle();
    }
    // The list's German names from top to bottom.
    std::vector<std::string> GermanNames() {
        std::vector<std::string> names;
        CListCtrl& list = dialog->ResultList();
        for (int i = 0; i < list.GetItemCount(); ++i)
            names.push_back(Text(list.GetItemText(i, 2)));
        return names;
    }
    std::string Matches() const {
        // The text is cut to 31 characters and a null, ample for a count.
        char text[32] = {};
        ::GetWindowTextA(Item(IDC_PLANT_MATCHES), text, sizeof text);
        return text;
    }
    // Clicks near the left edge at half height, where a check box has its box, so the control and
    // the dialog react as they would to the mouse.
    void Click(UINT id) {
        CRect r;
        ::GetClientRect(Item(id), &r);
        pt::Click(Item(id), CPoint(5, r.Height() / 2));
        pt::PumpUntilIdle();
    }
    bool Checked(UINT id) const { return ::SendMessageA(Item(id), BM_GETCHECK, 0, 0) == BST_CHECKED; }

    CWnd host;
    std::string path;
    std::unique_ptr<CDaoDatabase> plants;
    qornVector<CString> taken;
    // Declared last, so it is destroyed first: the dialog holds plain pointers to taken and to the
    // database.
    std::unique_ptr<CPflanzenDBDlg> dialog;
};

TEST_F(PlantSearch, NoCriteriaFindsEveryPlantSortedByGermanName) {
    Open();
    Search();
    EXPECT_EQ(GermanNames(),
              (std::vector<std::string>{"Hundsrose", "Lavendel", "Minze", "Ro\"se", "Sonnenblume", "Tulpe"}));
    EXPECT_EQ(Matches(), "6");
    EXPECT_EQ(dialog->Results().size(), 6u);
    // The name lists hold every name with its number.
    CComboBox* german = dialog->Combo(IDC_PLANT_GERMAN_NAME);
    ASSERT_NE(german, nullptr);
    ASSERT_EQ(german->GetCount(), 6);
    CString first;
    german->GetLBText(0, first);
    EXPECT_EQ(first, "Hundsrose");
    // The item data of a name is the plant's number: Hundsrose is plant 1.
    EXPECT_EQ(german->GetItemData(0), 1u);
    // With several matches none is selected, so there is no plant whose details could open.
    EXPECT_FALSE(::IsWindowEnabled(Item(IDC_PLANT_DETAILS)));
}

TEST_F(PlantSearch, ANameWithAQuoteAndTwoFrostValuesFindsWhatMatchesBoth) {
    Open();
    ::SetWindowTextA(Item(IDC_PLANT_GERMAN_NAME), "Ro\"s");
    // Checking both boxes widens the search: the frost terms are joined with OR, and only the name
    // narrows it with AND.
    Click(IDC_PLANT_FROST_YES);
    Click(IDC_PLANT_FROST_NO);
    CString condition;
    dialog->BuildSearchCondition(condition);
    EXPECT_EQ(Text(condition),
              "[Art (deutsch)] LIKE \"Ro\"\"s*\" AND (([Frosthärte] = \"ja\") OR ([Frosthärte] = \"nein\"))");
    Search();
    // The frost terms alone also admit Hundsrose, Sonnenblume, Tulpe and Minze; the prefix Ro"s
    // leaves only plant 2, whose frost value is "nein".
    EXPECT_EQ(GermanNames(), std::vector<std::string>{"Ro\"se"});
    // Exactly one match: it is selected and its details can be opened at once.
    EXPECT_EQ(dialog->SelectionMark(), 0);
    EXPECT_TRUE(::IsWindowEnabled(Item(IDC_PLANT_DETAILS)));
    EXPECT_TRUE(::IsWindowEnabled(Item(IDC_PLANT_TAKE_OVER)));
    // A search that finds nothing shows nothing and says so.
    ::SetWindowTextA(Item(IDC_PLANT_GERMAN_NAME), "Zz");
    Search();
    EXPECT_EQ(dialog->ResultList().GetItemCount(), 0);
    EXPECT_TRUE(dialog->Results().empty());
    EXPECT_EQ(Matches(), "0");
}

TEST_F(PlantSearch, PictureFiltersRestrictEverySearch) {
    struct Case {
        uint32_t filter;
        std::vector<std::string> names;
    };
    // Filter 2 leaves out Tulpe, whose [rep 2DBild] is 4. Filter 3 looks only at a plant's own
    // pictures, so Tulpe comes back.
    for (const Case& c : {Case{1, {"Lavendel", "Sonnenblume"}},
                          Case{2, {"Hundsrose", "Minze", "Ro\"se"}}, // 0 in rep 2DBild is no picture either
                          Case{3, {"Hundsrose", "Minze", "Ro\"se", "Tulpe"}}}) {
        SCOPED_TRACE(c.filter);
        Open(c.filter);
        Search();
        EXPECT_EQ(GermanNames(), c.names);
        // The next Open replaces the dialog object, so its window has to be gone by then.
        dialog->DestroyWindow();
    }
}

TEST_F(PlantSearch, YesNoPairsHoldAtMostOneCheckAndTheResetClearsThem) {
    Open();
    Click(IDC_PLANT_CUT_YES);
    // Checking one box of a pair takes the check off the other, so a search never asks for both
    // answers at once.
    Click(IDC_PLANT_CUT_NO);
    EXPECT_FALSE(Checked(IDC_PLANT_CUT_YES));
    EXPECT_TRUE(Checked(IDC_PLANT_CUT_NO));
    // A click on the checked box clears it, which leaves the pair empty: the feature is then no
    // criterion.
    Click(IDC_PLANT_CUT_NO);
    EXPECT_FALSE(Checked(IDC_PLANT_CUT_YES));
    EXPECT_FALSE(Checked(IDC_PLANT_CUT_NO));
    Click(IDC_PLANT_CUT_YES);
    Search();
    // Hundsrose alone has "ja" in the cut flower column.
    EXPECT_EQ(GermanNames(), std::vector<std::string>{"Hundsrose"});
    ::SendMessageA(dialog->m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_PLANT_RESET, BN_CLICKED),
                   reinterpret_cast<LPARAM>(Item(IDC_PLANT_RESET)));
    // The reset clears the old results too, and with them the selection that enabled the details
    // button.
    EXPECT_FALSE(Checked(IDC_PLANT_CUT_YES));
    EXPECT_EQ(dialog->ResultList().GetItemCount(), 0);
    EXPECT_FALSE(::IsWindowEnabled(Item(IDC_PLANT_DETAILS)));
}

TEST_F(PlantSearch, ChoosingANameSearchesThatPlantAndEmptiesTheOtherName) {
    Open();
    ::SetWindowTextA(Item(IDC_PLANT_LATIN_NAME), "Rosa");
    CComboBox* german = dialog->Combo(IDC_PLANT_GERMAN_NAME);
    ASSERT_NE(german, nullptr);
    // Setting the selection from code sends no notification, so the closing of the list is sent by
    // hand below. Index 1 is the second name in sorted order.
    german->SetCurSel(1); // Lavendel
    ::SendMessageA(dialog->m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_PLANT_GERMAN_NAME, CBN_CLOSEUP),
                   reinterpret_cast<LPARAM>(Item(IDC_PLANT_GERMAN_NAME)));
    pt::PumpUntilIdle();
    EXPECT_EQ(::GetWindowTextLengthA(Item(IDC_PLANT_LATIN_NAME)), 0);
    EXPECT_EQ(GermanNames(), std::vector<std::string>{"Lavendel"});
    // Typing a name empties the other and the list.
    ::SendMessageA(dialog->m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_PLANT_LATIN_NAME, CBN_EDITCHANGE),
                   reinterpret_cast<LPARAM>(Item(IDC_PLANT_LATIN_NAME)));
    // No messages are pumped here: the list must be empty by the time the notification returns.
    EXPECT_EQ(dialog->ResultList().GetItemCount(), 0);
    EXPECT_TRUE(dialog->Results().empty());
}

TEST_F(PlantSearch, TakingAPlantOverHandsItsReferenceAndNumberBack) {
    Open();
    ::SetWindowTextA(Item(IDC_PLANT_GERMAN_NAME), "Tul");
    Search();
    // "Tul" matches one plant, which the search selects by itself; the take-over works on that
    // selection.
    ASSERT_EQ(dialog->SelectionMark(), 0);
    ::SendMessageA(dialog->m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_PLANT_TAKE_OVER, BN_CLICKED),
                   reinterpret_cast<LPARAM>(Item(IDC_PLANT_TAKE_OVER)));
    ASSERT_EQ(taken.Size(), 2u);
    // The dialog was opened without an object database, so the reference names no object: its
    // numbers and its GUID are zero. The plant's own number follows as the second entry.
    EXPECT_EQ(taken.At(0), "*0;0;0;{00000000-0000-0000-0000-000000000000};");
    EXPECT_EQ(taken.At(1), "5");
}

TEST_F(PlantSearch, TheRowMenuOffersThePictureOperationsAndRunsThem) {
    Open();
    Search();
    CListCtrl& list = dialog->ResultList();
    // Finds the row by name, so the test does not depend on the sort order; -1 means not found and
    // is caught by the ASSERT below.
    auto rowOf = [&](const char* german) {
        for (int i = 0; i < list.GetItemCount(); ++i)
            if (Text(list.GetItemText(i, 2)) == german) return i;
        return -1;
    };
    const int lavender = rowOf("Lavendel");
    ASSERT_GE(lavender, 0);
    CRect row;
    list.GetItemRect(lavender, &row, LVIR_BOUNDS);
    std::vector<UINT> offered;
    // The handler plays the user: it notes the commands on offer and returns the one to run. It
    // has to be installed before the right click that brings up the menu.
    pt::OnMenu([&](const platform::user32::MenuTrack& t) {
        for (int i = 0; i < ::GetMenuItemCount(t.menu); ++i)
            offered.push_back(::GetMenuItemID(t.menu, i));
        return 4393u; // give this plant's picture to another
    });
    // The picker lists the plants without a picture of their own; Minze is taken over.
    bool picked = false;
    pt::OnModalLoop([&](const platform::user32::ModalLoop& loop) {
        // The handler can be called again while the picker runs, also through the messages it
        // sends itself, so it acts once. Setting the flag before sending is what stops a second
        // round.
        if (loop.kind != MSGF_DIALOGBOX || picked) return;
        picked = true;
        ::SetDlgItemTextA(loop.window, IDC_PLANT_GERMAN_NAME, "Minze");
        ::SendMessageA(loop.window, WM_COMMAND, MAKEWPARAM(IDC_PLANT_SEARCH, BN_CLICKED), 0);
        ::SendMessageA(loop.window, WM_COMMAND, MAKEWPARAM(IDC_PLANT_TAKE_OVER, BN_CLICKED), 0);
    });
    pt::Click(list.m_hWnd, row.CenterPoint(), pt::Button::Right);
    pt::PumpUntilIdle();
    // Both handlers refer to local variables of this test, so they must be removed before it ends.
    pt::OnMenu(nullptr);
    pt::OnModalLoop(nullptr);
    EXPECT_EQ(offered, (std::vector<UINT>{4390, 4391, 4392, 4393})); // no sounds in this database
    EXPECT_TRUE(picked);
    // Reads the result from the database, not from the dialog: the field of Minze (6) was 0 and
    // now holds 3, the number of Lavendel.
    CQDBRecordSet minze(plants.get(), "SELECT [rep 2DBild] FROM Tabelle1 WHERE NR=6;", true);
    ASSERT_TRUE(minze.HasCurrentRecord());
    EXPECT_EQ(minze.GetFieldDouble(0, false), 3.0);

    // A database that cannot be changed offers no menu.
    dialog->DestroyWindow();
    plants->Close();
    // The arguments are not exclusive and read-only. The CDaoDatabase object stays the same, so
    // the next Open() hands the dialog the read-only database.
    plants->Open(path.c_str(), FALSE, TRUE);
    Open();
    Search();
    bool menu = false;
    pt::OnMenu([&](const platform::user32::MenuTrack&) {
        menu = true;
        // 0 chooses nothing: should a menu appear, the flag fails the test without a command being
        // run.
        return 0u;
    });
    dialog->ResultList().GetItemRect(0, &row, LVIR_BOUNDS);
    pt::Click(dialog->ResultList().m_hWnd, row.CenterPoint(), pt::Button::Right);
    pt::PumpUntilIdle();
    pt::OnMenu(nullptr);
    EXPECT_FALSE(menu);
}

TEST_F(PlantSearch, WithoutACaptionTheTakeOverButtonIsHidden) {
    // An empty caption means that the caller takes no plant over; the button is then not visible,
    // which is more than disabled.
    Open(0, "");
    EXPECT_FALSE(::IsWindowVisible(Item(IDC_PLANT_TAKE_OVER)));
}

TEST_F(PlantSearch, WithoutPlantsOrPicturesTheDialogEndsAtOnce) {
    // Neither an object database nor a plant database is given. DoModal has to return by itself,
    // as nobody is there to close the dialog.
    CPflanzenDBDlg none(&host, nullptr, nullptr, nullptr, nullptr, 0, 0);
    EXPECT_EQ(none.DoModal(), IDCANCEL);
    // A picture filter needs pictures.
    wq5test::PlantDatabase bare;
    bare.rows = {Plant(1, "Rosa canina", "Hundsrose")};
    const std::string barePath = (dir_.path() / "bare.mdb").string();
    ASSERT_TRUE(wq5test::WritePlantDatabase(barePath, bare));
    CDaoDatabase db;
    db.Open(barePath.c_str());
    // The database has a plant but no pictures, so filter 1 could never find anything.
    CPflanzenDBDlg filtered(&host, nullptr, nullptr, nullptr, &db, 0, 1);
    EXPECT_EQ(filtered.DoModal(), IDCANCEL);
}

// The object database needs an owner to report to; the test has no use for the reports, so they do
// nothing.
struct NoOwner : CQDBDatabaseOwner {
    void AddOwnerRef() override {}
    void ReleaseOwnerRef() override {}
    void DatabaseClosed(uint32_t) override {}
};

TEST_F(PlantSearch, PlantsWithAnObjectAreMarkedAndTheIconColumnPutsThemFirst) {
    const std::string objectsPath = (dir_.path() / "objects.mdb").string();
    // Object database 7 refers to the plant database by its file name in the same directory, and
    // has objects for plants 3 and 5.
    ASSERT_TRUE(wq5test::WriteObjectDatabase(objectsPath, 7, "plants.mdb", {3, 5}));
    NoOwner owner;
    CQDBDatabaseImpl* objects = CQDBDatabaseImpl::Open(7, &owner, objectsPath.c_str(), 0x0409, false, 31);
    ASSERT_NE(objects, nullptr);
    // The dialog opens the plant database the object database names, and keeps its own reference.
    dialog = std::make_unique<CPflanzenDBDlg>(&host, objects, &taken, "Take over", nullptr, 0, 0);
    objects->Release();
    ASSERT_TRUE(dialog->Create(IDD_PLANT_SEARCH, &host));
    dialog->ShowWindow(SW_SHOW);
    Search();
    ASSERT_EQ(dialog->ResultList().GetItemCount(), 6);
    CListCtrl& list = dialog->ResultList();
    // Collects the marked plants from top to bottom. The item's lParam is its index in Results(),
    // so a row finds its result however the list is sorted; image 0 has to appear exactly on rows
    // with an object.
    auto marked = [&] {
        std::vector<std::string> names;
        for (int i = 0; i < list.GetItemCount(); ++i) {
            LVITEMA item{};
            item.mask = LVIF_IMAGE | LVIF_PARAM;
            item.iItem = i;
            list.GetItem(&item);
            const auto& result = dialog->Results().at(static_cast<size_t>(item.lParam));
            EXPECT_EQ(item.iImage == 0, result.id.id != 0) << i;
            if (result.id.id != 0) {
                EXPECT_EQ(result.id.dbId, 7u);
                names.push_back(Text(list.GetItemText(i, 2)));
            }
        }
        return names;
    };
    EXPECT_EQ(marked(), (std::vector<std::string>{"Lavendel", "Tulpe"}));
    // The message a list view sends for a click on a column header: no item, and column 0, the one
    // with the icons.
    NMLISTVIEW click{};
    click.hdr.hwndFrom = list.m_hWnd;
    click.hdr.idFrom = IDC_PLANT_RESULTS;
    click.hdr.code = LVN_COLUMNCLICK;
    click.iItem = -1;
    click.iSubItem = 0;
    ::SendMessageA(dialog->m_hWnd, WM_NOTIFY, IDC_PLANT_RESULTS, reinterpret_cast<LPARAM>(&click));
    const std::vector<std::string> order = GermanNames();
    ASSERT_EQ(order.size(), 6u);
    // Compared with marked() and not with fixed names: the plants with objects must fill the first
    // two rows, but their order among themselves is left open.
    EXPECT_EQ(std::vector<std::string>(order.begin(), order.begin() + 2), marked());
    // After the sort row 0 is a plant with an object, which the take-over below needs.
    list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    pt::PumpUntilIdle();
    pt::SaveImage(pt::Snapshot(dialog->m_hWnd), "plant_search_objects");
    // Taking over a plant with an object names the object.
    ::SendMessageA(dialog->m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_PLANT_TAKE_OVER, BN_CLICKED),
                   reinterpret_cast<LPARAM>(Item(IDC_PLANT_TAKE_OVER)));
    ASSERT_EQ(taken.Size(), 2u);
    // rfind from position 0 can match only at the start, so this asks whether the text begins with
    // *0;7;. The object's own part is not fixed; it only has to differ from an empty reference.
    EXPECT_EQ(Text(taken.At(0)).rfind("*0;7;", 0), 0u);
    EXPECT_NE(Text(taken.At(0)), "*0;7;0;{00000000-0000-0000-0000-000000000000};");
    dialog->DestroyWindow();
}

TEST_F(PlantSearch, TheDialogWithResultsAsAPicture) {
    Open();
    Search();
    // Row 1 is selected and row 0 stays plain, so the two can be compared at the end.
    dialog->ResultList().SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    pt::PumpUntilIdle();
    const pt::Image shot = pt::Snapshot(dialog->m_hWnd);
    pt::SaveImage(shot, "plant_search");
    ASSERT_GT(shot.width, 400);

    // What the picture shows of the results: each found plant's names in the four text columns,
    // nothing in the row below the last, and the selected row set off from the others.
    HWND results = dialog->ResultList().m_hWnd;
    RECT frame;
    ::GetWindowRect(dialog->m_hWnd, &frame);
    // Goes from client to screen coordinates, then takes off the dialog's top left corner, since
    // the picture starts at the window's frame and not at its client area.
    const auto onShot = [&](RECT r) { // the list's client coordinates to the picture's
        ::MapWindowPoints(results, nullptr, reinterpret_cast<POINT*>(&r), 2);
        return RECT{r.left - frame.left, r.top - frame.top, r.right - frame.left, r.bottom - frame.top};
    };
    const auto cell = [&](int row, int column) {
        // The message reads its input from the rectangle: the part wanted in left and the column
        // in top. For column 0 the bounds would be those of the whole row, so the loop below
        // starts at 1.
        RECT r{LVIR_BOUNDS, column, 0, 0};
        ::SendMessageA(results, LVM_GETSUBITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r));
        return onShot(r);
    };
    // Counts dark pixels: the three channels add up to under 300 of 765. Black text counts, a grey
    // of 120 (360) does not. The inset keeps lines at the cell's edge out of the count.
    const auto ink = [&](RECT r) {
        int dark = 0;
        for (int y = r.top + 1; y < r.bottom - 1; ++y)
            for (int x = r.left + 2; x < r.right - 2; ++x) {
                const COLORREF c = shot.ColorAt(x, y);
                dark += GetRValue(c) + GetGValue(c) + GetBValue(c) < 300;
            }
        return dark;
    };
    const int rows = dialog->ResultList().GetItemCount();
    ASSERT_EQ(rows, 6);
    for (int row = 0; row < rows; ++row)
        for (int column = 1; column <= 4; ++column)
            EXPECT_GT(ink(cell(row, column)), 40) << "no text in row " << row << ", column " << column;
    // Moves the last row's cell down by its own height. No ink there shows that the counts above
    // come from the text and not from the background.
    RECT below = cell(rows - 1, 2);
    const LONG height = below.bottom - below.top;
    below.top += height;
    below.bottom += height;
    EXPECT_EQ(ink(below), 0);
    const RECT plain = cell(0, 2), selected = cell(1, 2);
    const COLORREF list = static_cast<COLORREF>(::SendMessageA(results, LVM_GETBKCOLOR, 0, 0));
    // Samples 4 pixels from the right edge of the German name, past the end of these short names,
    // so the pixel shows the row's background and not a letter.
    EXPECT_EQ(shot.ColorAt(plain.right - 4, (plain.top + plain.bottom) / 2), list);
    EXPECT_NE(shot.ColorAt(selected.right - 4, (selected.top + selected.bottom) / 2), list);
}

} // namespace
