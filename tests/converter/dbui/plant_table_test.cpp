// The plant table's value lists, month names, number lists and table checks.
#include "converter/dbui/plant_table.h"
#include "persistence/db/record_set.h"
#include "platform/dao/dao.h"
#include "platform/mfc/std_controls.h"
#include "tests/framework/dialogs/dialog_fixture.h"
#include "tests/support/plant_db.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// The database tests write a file under dir_ first and then open it anew with Open, so what they
// check has been through the file.
class PlantTable : public dlgtest::RunningApp {
protected:
    std::string PathOf(const char* name) const { return (dir_.path() / name).string(); }
    std::unique_ptr<CDaoDatabase> Open(const std::string& path) {
        auto db = std::make_unique<CDaoDatabase>();
        db->Open(path.c_str());
        return db;
    }
};

TEST_F(PlantTable, NumberListsTakeTheTextsOfTheirNumbersUpToTheFirstThatIsNone) {
    PlantValueList& soil = SoilList();
    ASSERT_STREQ(soil.Text(7), "well-drained"); // string 4370
    struct Case {
        const char* cell;
        const char* text;
    };
    // An entry that is no number ends the list: 7,x,3 gives the text of 7 and does not reach 3. So
    // do 0, -1, 100 and a number too long for an integer, as the 3, 2 or 1 behind them adds
    // nothing. A 9 has no text in this list but does not end it: 2, 9,1 still gives the texts of 2
    // and 1. Blank entries and blanks around a number are passed over.
    for (const Case& c : {Case{"7,x,3", "well-drained"}, Case{"0, 3", ""}, Case{"3 ,5", "humus-rich, acid"},
                          Case{"9", ""}, Case{"2, 9,1", "loamy, sandy"}, Case{"", ""}, Case{"100,1", ""},
                          Case{"99999999999999999999,1", ""}, Case{" ,\t1", "sandy"}, Case{"-1,2", ""}}) {
        SCOPED_TRACE(c.cell);
        // Cases that expect an empty text also show that old content of the result is replaced.
        CString out = "left over";
        FormatNumberList(c.cell, soil, out);
        EXPECT_EQ(std::string(out.GetString()), c.text);
    }
}

TEST_F(PlantTable, ValueListsCountTheirTextsAndFillComboBoxesWithTheirValues) {
    struct Case {
        PlantValueList* list;
        int32_t last;
        const char* lastText;
    };
    for (const Case& c : {Case{&ColourList(), 17, "multicoloured"}, Case{&GroupList(), 8, "Herbs"},
                          Case{&LifeFormList(), 9, "aquatic"}, Case{&SoilList(), 7, "well-drained"},
                          Case{&LightList(), 6, "light shade"}, Case{&WaterList(), 5, "very high"},
                          Case{&NutrientList(), 5, "very high"}, Case{&ClimateZoneList(), 11, "Zone 11"},
                          Case{&ClassificationList(), 25, "ornamental fruit"}}) {
        SCOPED_TRACE(c.lastText);
        c.list->LoadTexts();
        EXPECT_EQ(c.list->first, 1);
        EXPECT_EQ(c.list->last, c.last);
        EXPECT_STREQ(c.list->Text(c.last), c.lastText);
        // Numbers outside first to last, such as 0 and 9 for the eight groups, have no text, so a
        // caller must be ready for null.
        EXPECT_EQ(c.list->Text(0), nullptr);
        EXPECT_EQ(c.list->Text(c.last + 1), nullptr);
    }
    CWnd host;
    host.CreateEx(0, nullptr, "Host", WS_POPUP, 0, 0, 200, 200, nullptr, nullptr);
    CComboBox combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | CBS_DROPDOWNLIST, CRect(0, 0, 100, 200), &host, 1));
    GroupList().FillComboBox(&combo);
    ASSERT_EQ(combo.GetCount(), 8);
    CString text;
    // Positions count from 0 and values from 1: the third entry, at position 2, carries 3 as item
    // data. Code that stores a choice has to take the item data, not the position.
    combo.GetLBText(2, text);
    EXPECT_EQ(text, "Perennials");
    EXPECT_EQ(combo.GetItemData(2), 3u);
    combo.DestroyWindow();
    host.DestroyWindow();
}

TEST_F(PlantTable, MonthNamesExistForOneToTwelveOnly) {
    // A month out of range leaves the caller's string as it was.
    CString name = "kept";
    EXPECT_FALSE(GetMonthName(13, name));
    EXPECT_FALSE(GetMonthName(0, name));
    EXPECT_EQ(name, "kept");
    ASSERT_TRUE(GetMonthName(1, name));
    EXPECT_EQ(name, "January");
    ASSERT_TRUE(GetShortMonthName(12, name));
    EXPECT_EQ(name, "Dec");
}

TEST_F(PlantTable, ATableHasRowsOnlyWhenItExistsAndHoldsOne) {
    wq5test::PlantDatabase content;
    content.rows.push_back(wq5test::Plant(1, "Rosa canina", "Hundsrose"));
    content.sounds[1] = {'R', 'I', 'F', 'F'};
    ASSERT_TRUE(wq5test::WritePlantDatabase(PathOf("plants.mdb"), content));
    // Same rows and sound, but written without the audio table, so the check below meets a missing
    // table and not just an empty one.
    content.withAudio = false;
    ASSERT_TRUE(wq5test::WritePlantDatabase(PathOf("no_audio.mdb"), content));
    auto plants = Open(PathOf("plants.mdb"));
    EXPECT_TRUE(TableHasRows(plants.get(), "Tabelle1"));
    EXPECT_TRUE(HasAudioTable(plants.get()));
    EXPECT_FALSE(HasImagesTable(plants.get())); // there, but empty
    EXPECT_FALSE(TableHasRows(plants.get(), "Missing"));
    EXPECT_FALSE(TableHasRows(nullptr, "Tabelle1"));
    EXPECT_FALSE(HasAudioTable(Open(PathOf("no_audio.mdb")).get()));
}

TEST_F(PlantTable, NumbersStoredAsTextOrIntegersReadAsNoValue) {
    wq5test::PlantDatabase content;
    // Only these two columns are given another type; kLight keeps its usual one and serves as the
    // control that values do get through.
    content.types = {{plantcol::kGroup, dbText}, {plantcol::kLifeForm, dbLong}};
    content.rows.push_back(wq5test::Plant(4, "Rosa canina", "Hundsrose")
                               .Set(plantcol::kGroup, 2.0)
                               .Set(plantcol::kLifeForm, 3.0)
                               .Set(plantcol::kLight, 4.0));
    ASSERT_TRUE(wq5test::WritePlantDatabase(PathOf("types.mdb"), content));
    auto plants = Open(PathOf("types.mdb"));
    CQDBRecordSet row(plants.get(), "SELECT * FROM Tabelle1 WHERE NR = 4;", true);
    // Without a row the zeros below would prove nothing.
    ASSERT_TRUE(row.HasCurrentRecord());
    EXPECT_EQ(row.GetFieldDouble(plantcol::kGroup, false), 0.0);
    EXPECT_EQ(row.GetFieldDouble(plantcol::kLifeForm, false), 0.0);
    EXPECT_EQ(row.GetFieldDouble(plantcol::kLight, false), 4.0);
}

TEST_F(PlantTable, TheEncyclopaediaIsAPlainFileBesideItsDatabase) {
    wq5test::PlantDatabase content;
    content.rows.push_back(wq5test::Plant(1, "Rosa canina", "Hundsrose"));
    ASSERT_TRUE(wq5test::WritePlantDatabase(PathOf("plants.mdb"), content));
    struct Case {
        const char* name;
        bool opens;
    };
    // Only a bare file name that exists in the folder of the object database opens; a name with a
    // drive or folder part, an unknown one and an empty one give null.
    for (const Case& c :
         {Case{"plants.mdb", true}, Case{"", false}, Case{"missing.mdb", false}, Case{"../plants.mdb", false},
          Case{"C:\\plants.mdb", false}, Case{"sub/plants.mdb", false}}) {
        SCOPED_TRACE(c.name);
        const std::string path = PathOf("objects.mdb");
        // DAO's Create fails on a path that exists, and the previous case has left its file here.
        std::remove(path.c_str());
        {
            CDaoDatabase objects;
            objects.Create(path.c_str());
            objects.Execute("CREATE TABLE tInfo (Encyclopaedia Text(255));");
            objects.Execute(
                ("INSERT INTO tInfo (Encyclopaedia) VALUES (" + JetLiteral(c.name) + ");").c_str());
            objects.Close();
        }
        auto objects = Open(path);
        CDaoDatabase* plants = OpenEncyclopaediaDatabase(objects.get());
        EXPECT_EQ(plants != nullptr, c.opens);
        if (plants) {
            EXPECT_TRUE(TableHasRows(plants, "Tabelle1"));
            EXPECT_TRUE(plants->CanUpdate());
        }
        // The caller owns the returned database; deleting null is harmless for the refused names.
        delete plants;
    }
}

} // namespace
