/*
 * Drives CQDBManagerImpl against real database files in a temporary folder, with the application
 * profile redirected to an ini file in the same folder. A typical test fills the "DB" section and
 * makes files, creates a manager, lists or adds databases, and checks the flags, names and error
 * texts that come back. The manager is reference counted and writes its list back when its last
 * holder goes, so keys it should have written are read after Release. The last tests also load the
 * language library, which supplies the template for new databases and the error texts.
 */
#include "persistence/db/manager.h"
#include "persistence/db/record_set.h"
#include "persistence/db/schema.h"
#include "platform/mfc/winapp.h"
#include "platform/win32/message_box.h"
#include "platform/win32/modules.h"
#include "tests/persistence/db/db_fixture.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Description = CQDBManager::DBDescription;

// Holds the surroundings of a manager, not the manager itself: the tests create their own, because
// the moment of its creation and of its last Release is part of what they check.
class Manager : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to happen before the first profile access, so that the keys go to the test's own ini
        // file and not to one named after the application.
        CWinApp::SetText(&app.m_pszProfileName, (dir.path() / "program.ini").string().c_str());
        // The program folder is the same temporary folder, which is why bare names such as "shelf"
        // or "user.mdb" in the profile lead to files made by Make.
        persistence::db::testing::SetProgramFolder(dir.path().string());
    }
    std::string Path(const std::string& name) const { return (dir.path() / name).string(); }
    std::string Make(const std::string& name, uint32_t id, const char* title = "Catalogue", int infoRows = 1,
                     LONG flags = 0) {
        // Names may contain a folder, as in "shelf/listed.mdb", and that folder has to exist
        // before the database file can be made in it.
        std::filesystem::create_directories(std::filesystem::path(Path(name)).parent_path());
        wq5test::MakeObjectDatabase(Path(name), id, title, infoRows, flags);
        return Path(name);
    }
    CString Profile(const char* key) { return app.GetProfileString("DB", key, ""); }
    void SetProfile(const char* key, const std::string& value) {
        app.WriteProfileString("DB", key, value.c_str());
    }
    // The expectation is not fatal: if the enumeration fails, the test goes on with whatever the
    // list holds and usually stops at its own size check.
    static std::vector<Description> List(CQDBManager* manager) {
        std::vector<Description> list;
        EXPECT_TRUE(manager->EnumerateDatabases(list));
        return list;
    }

    // Declared before app and so destroyed after it: the folder with the ini file is still there
    // while app is being destroyed.
    wq5test::TempDir dir;
    CWinApp app{"Manager test"};
};

TEST_F(Manager, TheProfileListRegistersReadOnlyAndWritablePaths) {
    // MaxIndex is the highest index read, not a count. With 2, the indexes 0, 1 and 2 are tried: 0
    // has a Path key, 1 has no key and is passed over, 2 has a WritablePath key.
    SetProfile("MaxIndex", "2");
    SetProfile("Path0", Make("a.mdb", 11, "First"));
    SetProfile("WritablePath2", Make("b.mdb", 12, "Second"));
    SetProfile("Path3", Make("c.mdb", 13)); // beyond MaxIndex
    auto* manager = new CQDBManagerImpl;
    std::vector<CString> missing;
    EXPECT_TRUE(manager->OpenDatabases(missing, false));
    EXPECT_TRUE(missing.empty());
    const std::vector<Description> list = List(manager);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].dbId, 11u);
    // The kind of key decides the flag: Path gives 1 (read-only), WritablePath gives 0, as the
    // second entry shows.
    EXPECT_EQ(list[0].flags, 1u);
    EXPECT_EQ(list[0].name, CString("First"));
    EXPECT_EQ(list[0].state, 1);
    EXPECT_EQ(list[1].dbId, 12u);
    EXPECT_EQ(list[1].flags, 0u);
    manager->Release();
    EXPECT_EQ(Profile("MaxIndex"), CString("2")); // nothing changed, nothing written
}

TEST_F(Manager, OneFileRegisteredTwiceIsOneEntryWithBothFlags) {
    const std::string path = Make("Objects.mdb", 5);
    auto* manager = new CQDBManagerImpl;
    manager->SetOptions(1);
    Description first;
    Description second;
    ASSERT_TRUE(manager->AddDatabase(path.c_str(), 1, false, first));
    std::string upper = path;
    // The last 11 characters are exactly "Objects.mdb", so only the file name changes case and the
    // folder part stays as it is on disk. Both spellings must be taken for one file.
    std::transform(upper.end() - 11, upper.end(), upper.end() - 11, ::toupper);
    ASSERT_TRUE(manager->AddDatabase(upper.c_str(), 2, false, second));
    const std::vector<Description> list = List(manager);
    ASSERT_EQ(list.size(), 1u);
    // The flags of the two registrations are combined, 1 | 2 = 3. The top bit shows up in the
    // enumerated entry but not in the description that AddDatabase returns, which has plain 3.
    EXPECT_EQ(list[0].flags, 3u | 0x80000000u);
    EXPECT_EQ(second.flags, 3u);
    manager->Release();
}

// Registration errors: the result is false and the name carries the error text with its number.
TEST_F(Manager, RegistrationErrorsAndRenumbering) {
    auto* manager = new CQDBManagerImpl;
    manager->SetOptions(1);
    Description d;
    ASSERT_TRUE(manager->AddDatabase(Make("a.mdb", 7).c_str(), 0, false, d));
    // number is the text that must occur somewhere in the returned name: the id in conflict for a
    // duplicate, an error number for the others.
    struct Case {
        std::string path;
        const char* number;
    };
    // a.mdb already holds id 7, so same.mdb collides with it. The next two fail on two info rows
    // and on an id of 0x37000000, the last on having no info row.
    const Case cases[] = {
        {Make("same.mdb", 7), "7"},
        {Make("two.mdb", 8, "Two", 2), "1003"},
        {Make("big.mdb", 0x37000000u), "1004"},
        {Make("none.mdb", 9, "None", 0), "1001"},
    };
    for (const Case& c : cases) {
        Description out;
        EXPECT_FALSE(manager->AddDatabase(c.path.c_str(), 0, false, out)) << c.path;
        EXPECT_NE(std::string(out.name).find(c.number), std::string::npos) << c.path << ": " << out.name;
    }
    // A refused file leaves no trace in the list; only a.mdb is there.
    EXPECT_EQ(List(manager).size(), 1u);
    manager->SetRenumberDuplicates();
    Description renumbered;
    ASSERT_TRUE(manager->AddDatabase(Path("same.mdb").c_str(), 0, false, renumbered));
    // Once renumbering is on, the same file that was refused above is accepted under a new id. New
    // ids count up from 0x37000000, a value a file may not bring along itself (error 1004), so the
    // next duplicate of 7 gets 0x37000001.
    EXPECT_EQ(renumbered.dbId, 0x37000000u);
    ASSERT_TRUE(manager->AddDatabase(Make("third.mdb", 7).c_str(), 0, false, renumbered));
    EXPECT_EQ(renumbered.dbId, 0x37000001u);
    manager->Release();
}

TEST_F(Manager, RemovedEntriesLeaveTheProfileAndMaxIndexDrops) {
    SetProfile("MaxIndex", "1");
    SetProfile("Path0", Make("a.mdb", 1));
    SetProfile("WritablePath1", Make("b.mdb", 2));
    auto* manager = new CQDBManagerImpl;
    ASSERT_EQ(List(manager).size(), 2u);
    // The argument is the database id, not the profile index: id 2 is b.mdb, which stands at index
    // 1. A second removal finds nothing and answers false.
    EXPECT_TRUE(manager->RemoveDatabase(2));
    EXPECT_FALSE(manager->RemoveDatabase(2));
    manager->Release();
    EXPECT_EQ(Profile("WritablePath1"), CString(""));
    EXPECT_EQ(Profile("Path0"), CString(Path("a.mdb").c_str()));
    // Index 1 has become free, so the highest index in use falls from 1 to 0, while the entry at
    // index 0 keeps its place.
    EXPECT_EQ(Profile("MaxIndex"), CString("0"));
}

TEST_F(Manager, RunTimeEntriesAreWrittenBackExceptThoseOfListedFolders) {
    SetProfile("Directory0", "shelf");
    Make("shelf/listed.mdb", 3);
    const std::string own = Make("own.mdb", 4);
    const std::string user = Make("user.mdb", 5);
    const std::string readOnly = Make("other/read.mdb", 6);
    auto* manager = new CQDBManagerImpl;
    manager->SetWritableListing();
    EXPECT_EQ(List(manager).size(), 1u); // the folder's file
    Description d;
    // This file is already listed through its folder. Adding it by its path succeeds, but it must
    // not get a numbered key of its own, or it would be registered by both path and folder later.
    ASSERT_TRUE(manager->AddDatabase((dir.path() / "shelf" / "listed.mdb").string().c_str(), 0, false, d));
    ASSERT_TRUE(manager->AddDatabase(own.c_str(), 0, false, d));
    ASSERT_TRUE(manager->AddDatabase(readOnly.c_str(), 1, false, d));
    ASSERT_TRUE(manager->AddDatabase(user.c_str(), 2, false, d));
    manager->Release();
    // Path and WritablePath share one numbering: own.mdb takes 0 and the read-only file 1. The
    // database added with flag 2 goes to UserWriteDB and uses no index, so MaxIndex ends at 1
    // although four files were added.
    EXPECT_EQ(Profile("WritablePath0"), CString(own.c_str()));
    EXPECT_EQ(Profile("Path1"), CString(readOnly.c_str()));
    EXPECT_EQ(Profile("WritablePath2"), CString(""));
    EXPECT_EQ(Profile("UserWriteDB"), CString(user.c_str()));
    EXPECT_EQ(Profile("MaxIndex"), CString("1"));
}

TEST_F(Manager, FilesThatCannotBeUsedAreListedAsMissingWithTheirReason) {
    {
        // Builds a file that starts like an old Jet database but has no usable content. The block
        // closes the stream, so the bytes are on disk before the manager looks at them.
        std::ofstream jet(Path("old.mdb"), std::ios::binary);
        const char header[] = "\x00\x01\x00\x00Standard Jet DB\x00";
        // Written by length, because the header begins with a zero byte and would be cut to
        // nothing if it were streamed as a C string.
        jet.write(header, sizeof header);
        jet << std::string(2000, '\0');
    }
    SetProfile("MaxIndex", "1");
    SetProfile("Path0", Path("old.mdb"));
    SetProfile("Path1", Path("gone.mdb"));
    SetProfile("UserWriteDB", "user.mdb"); // relative: found in the program folder
    Make("user.mdb", 9);
    auto* manager = new CQDBManagerImpl;
    manager->SetOptions(1);
    std::vector<CString> missing;
    std::vector<CString> reasons;
    // missing and reasons are filled in parallel, so reasons[0] belongs to missing[0]. The order
    // is that of the profile indexes.
    manager->OpenDatabases(missing, false, &reasons);
    ASSERT_EQ(missing.size(), 2u);
    EXPECT_EQ(missing[0], CString(Path("old.mdb").c_str()));
    EXPECT_NE(std::string(reasons[0]).find("mdbimport"), std::string::npos) << reasons[0];
    EXPECT_EQ(missing[1], CString(Path("gone.mdb").c_str()));
    EXPECT_EQ(platform::testing::MessageBoxCalls().size(), 1u);
    const std::vector<Description> list = List(manager);
    ASSERT_EQ(list.size(), 1u);
    // Only the user database is left. The 2 comes from its being named by UserWriteDB, without any
    // flag in the profile.
    EXPECT_EQ(list[0].flags, 2u | 0x80000000u);
    manager->Release();
}

TEST_F(Manager, TheScratchCopyReplacesTheUserDatabaseKeepingABackup) {
    // Both files have the id 5 and differ in their title, so the title alone tells which of them
    // is in use after the replacement.
    const std::string user = Make("user.mdb", 5, "Before");
    Make("dbScratch.org", 5, "After");
    SetProfile("UserWriteDB", user);
    auto* manager = new CQDBManagerImpl;
    manager->SetOptions(1);
    EXPECT_TRUE(manager->HasScratchDatabase());
    // Scheduling only sets a profile entry. The files are exchanged later, when the databases are
    // listed, and the entry is cleared after that succeeds.
    EXPECT_TRUE(manager->ScheduleScratchReplace());
    EXPECT_EQ(app.GetProfileInt("DB", "ReplaceDBScratchScheduled", 0), 1u);
    const std::vector<Description> list = List(manager);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].name, CString("After"));
    EXPECT_TRUE(std::filesystem::exists(user + ".bak"));
    EXPECT_EQ(app.GetProfileInt("DB", "ReplaceDBScratchScheduled", 0), 0u);
    manager->Release();

    // A copy that cannot be made keeps the schedule and says so.
    std::filesystem::remove(Path("dbScratch.org"));
    app.WriteProfileInt("DB", "ReplaceDBScratchScheduled", 1);
    // The recorded message boxes add up, so the count is taken first and only the difference is
    // checked.
    const size_t boxes = platform::testing::MessageBoxCalls().size();
    manager = new CQDBManagerImpl;
    manager->SetOptions(1);
    EXPECT_EQ(List(manager).size(), 1u);
    EXPECT_EQ(platform::testing::MessageBoxCalls().size(), boxes + 1);
    // The user database stays listed and the entry stays set, so the replacement is still pending
    // for a later manager.
    EXPECT_EQ(app.GetProfileInt("DB", "ReplaceDBScratchScheduled", 0), 1u);
    manager->Release();
}

TEST_F(Manager, OpenDatabasesAreSharedAndAnswerFalseAfterCloseAll) {
    Description d;
    auto* manager = new CQDBManagerImpl;
    manager->SetOptions(1);
    ASSERT_TRUE(manager->AddDatabase(Make("a.mdb", 4).c_str(), 0, false, d));
    CQDBDatabase* db = manager->OpenDatabase(4, false);
    ASSERT_NE(db, nullptr);
    // Opening the same id again gives the same object, even with a different second argument, and
    // adds a reference. That is why the Release below leaves db usable for AddRoot.
    EXPECT_EQ(manager->OpenDatabase(4, true), db);
    db->Release();
    EXPECT_EQ(manager->OpenDatabase(5, false), nullptr);
    CQDBDatabase::DBObjID root;
    EXPECT_TRUE(db->AddRoot(root, 7, "Materials", nullptr, nullptr));
    // Closes the databases under their holders: the object itself lives on through the reference
    // the test still has, but its calls no longer reach a file and answer false.
    manager->CloseAll();
    CQDBDatabase::DBObjID other;
    EXPECT_FALSE(db->AddRoot(other, 8, "More", nullptr, nullptr));
    qornVector<CQDBDatabase::RootInfoItem> roots;
    // Accepts either answer of a closed database, a false result or a true one with an empty list.
    EXPECT_FALSE(db->GetRoots(roots) && roots.Size() > 0);
    db->Release();
    manager->Release();
}

// The manager goes (and writes its list back) with the last reference on it or on a database it
// opened, whatever the order; the database cache's own references on the databases keep nothing
// alive. Steps: D/d take/release a database, C/c the cache, m releases the manager's creator.
TEST_F(Manager, TheManagerGoesWithItsLastHolderAndTheCacheKeepsNothingAlive) {
    struct Case {
        const char* steps;
        // Counted from zero. In "DCdmc" the list is written at index 3, the m, though the cache is
        // only released at index 4; in "DCmdc" it is the d at index 3. New cases may not put D or
        // C after m, as both call the manager.
        size_t goneAfter; // index of the step after which the list is written back
    } const cases[] = {
        {"DCcdm", 4}, // a database held when the cache is made (the cache then holds it too)
        {"DCmcd", 4},   {"DCdmc", 3},   {"DCmdc", 3},
        {"CDmdc", 3},   {"CcDmd", 4},   // the cache made and dropped before the database is taken
        {"DCdcDdm", 6}, {"DCdDmdc", 5}, // a database taken again after only the cache held it
    };
    const std::string own = Make("own.mdb", 4);
    Make("user.mdb", 5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps);
        // The previous case has written this key. It has to be empty again, since the key changing
        // to the file's path is the sign that the manager has gone.
        SetProfile("Path0", "");
        SetProfile("UserWriteDB", Path("user.mdb"));
        auto* manager = new CQDBManagerImpl;
        Description d;
        // Flag 1 makes the entry read-only, so its path is written to Path0, the key watched after
        // each step.
        ASSERT_TRUE(manager->AddDatabase(own.c_str(), 1, false, d));
        CQDBDatabase* db = nullptr;
        CQDBDatabase* cache = nullptr;
        for (size_t i = 0; c.steps[i]; ++i) {
            switch (c.steps[i]) {
            case 'D':
                db = manager->OpenDatabase(4, false);
                break;
            case 'd':
                db->Release();
                break;
            case 'C':
                cache = manager->GetCache();
                break;
            case 'c':
                cache->Release();
                break;
            case 'm':
                manager->Release();
                break;
            }
            // Only a D step needs a database and only a C step a cache; for the other steps the
            // conditions hold at once.
            ASSERT_TRUE(c.steps[i] != 'D' || db) << i;
            ASSERT_TRUE(c.steps[i] != 'C' || cache) << i;
            // Checks both directions: the key must still be empty after the steps before goneAfter
            // and must hold the path from that step on.
            EXPECT_EQ(Profile("Path0") == CString(own.c_str()), i >= c.goneAfter) << "after step " << i;
        }
    }
}

TEST_F(Manager, TheEncyclopaediaMustLieBesideItsDatabase) {
    struct Case {
        const char* name;
        bool opens;
    };
    // Only a bare file name is accepted. A parent folder, a subfolder or a drive in the name makes
    // GetEncyclopaediaDatabase return null.
    const Case cases[] = {
        {"plants.mdb", true}, {"../plants.mdb", false}, {"sub/plants.mdb", false}, {"C:\\plants.mdb", false}};
    Make("plants.mdb", 90);
    for (const Case& c : cases) {
        const std::string path = Make("objects.mdb", 4, "Objects", 1, persistence::db::kFeatureEncyclopaedia);
        {
            // raw goes out of scope before the manager is created, so the changed name is stored
            // by the time the manager reads the file.
            CDaoDatabase raw;
            raw.Open(path.c_str());
            raw.Execute(("UPDATE tInfo SET Encyclopaedia='" + std::string(c.name) + "';").c_str());
        }
        auto* manager = new CQDBManagerImpl;
        manager->SetOptions(1);
        Description d;
        ASSERT_TRUE(manager->AddDatabase(path.c_str(), 0, true, d));
        CQDBDatabase* db = manager->OpenDatabase(4, true);
        CString folder;
        // Asked for by the id of the object database, 4, not by that of the encyclopaedia file,
        // 90. On success folder receives the folder both files lie in.
        CDaoDatabase* encyclopaedia = manager->GetEncyclopaediaDatabase(4, folder);
        EXPECT_EQ(encyclopaedia != nullptr, c.opens) << c.name;
        if (c.opens) {
            EXPECT_EQ(folder, CString(dir.path().string().c_str()));
        }
        db->Release();
        manager->Release();
        // The next case makes the file anew under the same name, so the old one has to go after
        // the manager has let go of it.
        std::filesystem::remove(path);
    }
}

TEST_F(Manager, LanguageColumnsAndBack) {
    auto* manager = new CQDBManagerImpl;
    manager->SetOptions(1);
    CString column;
    // 0x0807 is Swiss German, so the column name has language and country. The way back ignores
    // case, takes a bare "en" as US English (0x0409) and gives 0 for an unknown name.
    manager->GetLanguageColumnName(0x0807, column);
    EXPECT_EQ(column, CString("de_CH"));
    EXPECT_EQ(manager->LanguageFromColumnName("DE_ch"), 0x0807);
    EXPECT_EQ(manager->LanguageFromColumnName("en"), 0x0409);
    EXPECT_EQ(manager->LanguageFromColumnName("xx"), 0);
    manager->Release();
}

} // namespace

namespace {

// The language library gives the template of new databases and the error texts.
class ManagerWithLanguage : public Manager {
protected:
    void SetUp() override {
        // The base goes first: the profile and program folder are in place before the language
        // library is loaded.
        Manager::SetUp();
        language = LoadLibraryA(WQ5_LANGUAGE_1033);
        ASSERT_NE(language, nullptr);
        AfxSetResourceHandle(reinterpret_cast<HINSTANCE>(language));
    }
    void TearDown() override {
        // The resource handle is taken back before the library is freed, so that no later text
        // lookup goes to an unloaded module.
        AfxSetResourceHandle(nullptr);
        FreeLibrary(language);
    }
    HMODULE language = nullptr;
};

TEST_F(ManagerWithLanguage, NewDatabasesComeFromTheTemplate) {
    auto* manager = new CQDBManagerImpl;
    manager->SetOptions(1);
    // Decides which text column the name of a new database goes into: with 0x0407 (German) it is
    // found in column de of tStrings below.
    manager->SetLanguage(0x0407);
    const std::string named = Path("named.mdb");
    ASSERT_TRUE(manager->CreateDatabase(named.c_str(), 77, "Neue Objekte", nullptr));
    {
        CDaoDatabase raw;
        raw.Open(named.c_str(), FALSE, TRUE);
        CQDBRecordSet info(&raw, "SELECT DBID, Name, Icon, Flags FROM tInfo;", true);
        ASSERT_TRUE(info.HasCurrentRecord());
        EXPECT_EQ(info.GetFieldLong(0), 77);
        // Name holds a number, the ID of a row in tStrings, and not the text itself; the query on
        // tStrings reads row 1 for that reason.
        EXPECT_EQ(info.GetFieldLong(1), 1);
        EXPECT_EQ(info.GetFieldValue(2).vt, VT_NULL);
        CQDBRecordSet pictures(&raw, "SELECT COUNT(*) FROM tPic;", true);
        EXPECT_EQ(pictures.GetFieldLong(0), 0);
        CQDBRecordSet name(&raw, "SELECT de FROM tStrings WHERE ID=1;", true);
        CString text;
        ASSERT_TRUE(name.GetFieldString(0, text));
        EXPECT_EQ(text, CString("Neue Objekte"));
    }
    Gdiplus::Bitmap icon(2, 2, Gdiplus::PixelFormat32bppARGB);
    const std::string withIcon = Path("icon.mdb");
    // Creation without a name succeeds. The lack of one only shows when the database is
    // registered, which then fails with error 1005.
    ASSERT_TRUE(manager->CreateDatabase(withIcon.c_str(), 78, nullptr, &icon));
    Description d;
    ASSERT_TRUE(manager->AddDatabase(named.c_str(), 0, false, d));
    EXPECT_EQ(d.name, CString("Neue Objekte"));
    EXPECT_FALSE(manager->AddDatabase(withIcon.c_str(), 0, false, d)); // no name in any column
    EXPECT_EQ(d.name, CString("The database cannot be used (error 1005)."));
    // named.mdb is registered with id 77 at this point, so this file of the same id brings up the
    // duplicate text from the language library.
    wq5test::MakeObjectDatabase(Path("twin.mdb"), 77);
    EXPECT_FALSE(manager->AddDatabase(Path("twin.mdb").c_str(), 0, false, d));
    EXPECT_EQ(d.name, CString("A database with the id 77 is already in use."));
    manager->Release();
}

} // namespace
