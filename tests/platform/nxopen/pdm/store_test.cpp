/*
 * Exercises the store directly, without a server or a socket, on a folder that lasts as long as
 * one test. The tests write through one Store object, often close and reopen it on the same
 * folder, and read back, so what they see then comes from disk. Refusals are checked beside the
 * successes by their status, because callers tell a missing thing from a duplicate, a bad name and
 * a storage failure. Site functions come from a configuration file in the store folder that is
 * read on opening, so a test must reopen after writing it.
 */
#include "platform/nxopen/pdm/store.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace nxopen::pdm {
namespace {

// Each test begins with an empty store, already open; Reopen stands for a restart of the process
// that owns it.
class PdmStore : public ::testing::Test {
protected:
    void SetUp() override { Reopen(); }
    void Reopen() {
        // The old store must be closed before the next one opens the same folder; otherwise the
        // new object could see data the old one still held open.
        store_.reset();
        std::string error;
        ASSERT_EQ(Store::Open(dir_.path() / "store", &store_, &error), Status::kOk) << error;
    }
    // Type, revision and folder stay at their defaults, which the tests rely on: type "Item",
    // first revision "A", and the store's default folder.
    NewItem Item(const std::string& number) {
        NewItem item;
        item.number = number;
        item.name = "name of " + number;
        item.description = "description of " + number;
        item.withMaster = true;
        return item;
    }

    // Declared before store_, so the store is closed before its folder is removed.
    wq5test::TempDir dir_;
    std::unique_ptr<Store> store_;
};

TEST_F(PdmStore, ItemsRevisionsAndDatasetsSurviveReopening) {
    ASSERT_EQ(store_->CreateItem(Item("1000")), Status::kOk) << store_->LastError();
    EXPECT_EQ(store_->CreateItem(Item("1000")), Status::kExists);
    ASSERT_EQ(store_->AddRevision("1000", "B"), Status::kOk);
    EXPECT_EQ(store_->AddRevision("1000", "B"), Status::kExists);
    EXPECT_EQ(store_->AddRevision("9999", "B"), Status::kNotFound);
    ASSERT_EQ(store_->AddDataset("1000", "B", {"UGALTREP", "simple", "", false, 0}), Status::kOk);
    EXPECT_EQ(store_->AddDataset("1000", "B", {"UGALTREP", "simple", "", false, 0}), Status::kExists);
    // The item exists but revision C does not, and that too is kNotFound; a dataset does not
    // create the revision it names.
    EXPECT_EQ(store_->AddDataset("1000", "C", {"UGALTREP", "simple", "", false, 0}), Status::kNotFound);
    ASSERT_EQ(store_->SetAttribute("1000", "MATERIAL", "steel"), Status::kOk);
    Reopen();

    ItemInfo item;
    ASSERT_EQ(store_->FindItem("1000", &item), Status::kOk);
    EXPECT_EQ(item.type, "Item");
    // The whole map is compared, so an extra attribute fails as well. Only MATERIAL was set by
    // hand; the others are derived from the item, and DB_PART_REV is B because that revision was
    // added last.
    EXPECT_EQ(item.attributes, (std::map<std::string, std::string>{{"DB_PART_NO", "1000"},
                                                                   {"DB_PART_REV", "B"},
                                                                   {"DB_PART_NAME", "name of 1000"},
                                                                   {"DB_PART_DESC", "description of 1000"},
                                                                   {"DB_PART_TYPE", "Item"},
                                                                   {"MATERIAL", "steel"}}));
    std::vector<std::string> revisions;
    ASSERT_EQ(store_->Revisions("1000", &revisions), Status::kOk);
    EXPECT_EQ(revisions, (std::vector<std::string>{"A", "B"}));
    std::vector<DatasetInfo> datasets;
    ASSERT_EQ(store_->Datasets("1000", "A", &datasets), Status::kOk);
    ASSERT_EQ(datasets.size(), 1u);
    EXPECT_EQ(datasets[0].type, kMasterType);
    // The same vector is passed again and holds one entry afterwards, not two: a listing replaces
    // what was in it.
    ASSERT_EQ(store_->Datasets("1000", "B", &datasets), Status::kOk);
    ASSERT_EQ(datasets.size(), 1u);
    EXPECT_EQ(datasets[0].name, "simple");
    EXPECT_EQ(store_->FindItem("1001", &item), Status::kNotFound);
    EXPECT_NE(store_->LastError().find("1001"), std::string::npos);
    EXPECT_TRUE(store_->IntegrityOk());
}

TEST_F(PdmStore, TextsAreStoredAsGivenNeverAsSql) {
    // The quote would end a text literal if the number were pasted into a statement, and the rest
    // would then run as SQL. It has to come back as plain data, from the item lookup and from the
    // list.
    const std::string number = "1'); DROP TABLE items; --";
    ASSERT_EQ(store_->CreateItem(Item(number)), Status::kOk) << store_->LastError();
    ASSERT_EQ(store_->SetAttribute(number, "x' OR '1'='1", "%_\"'"), Status::kOk);
    ItemInfo item;
    ASSERT_EQ(store_->FindItem(number, &item), Status::kOk);
    EXPECT_EQ(item.attributes["x' OR '1'='1"], "%_\"'");
    std::vector<ItemInfo> items;
    ASSERT_EQ(store_->ListItems(&items), Status::kOk);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].number, number);
    // The stored number begins with "1", so a lookup that matched patterns would find it with
    // "1%". Numbers are compared exactly.
    EXPECT_EQ(store_->FindItem("1%", &item), Status::kNotFound);
}

TEST_F(PdmStore, VaultFilesResolveOnlyInsideTheVault) {
    ASSERT_EQ(store_->CreateItem(Item("2000")), Status::kOk);
    const auto source = dir_.write("source.prt", "part bytes");
    // An empty type and name stand for the revision's master dataset, which is how the store
    // itself addresses it here and below.
    ASSERT_EQ(store_->StoreFile({"2000", "A", "", ""}, source, 5), Status::kOk) << store_->LastError();
    ASSERT_EQ(store_->StoreFile({"2000", "A", "UGALTREP", "light"}, source, 0), Status::kOk);
    DatasetInfo master;
    ASSERT_EQ(store_->FindDataset({"2000", "A", "", ""}, &master), Status::kOk);
    EXPECT_TRUE(master.resolves);
    EXPECT_EQ(master.attributeCount, 5);
    // The dataset holds a plain file name, relative to the vault folder, so a caller has to join
    // the two.
    EXPECT_EQ(wq5test::ReadFileBytes(store_->VaultDir() / master.file), "part bytes");
    DatasetInfo light;
    ASSERT_EQ(store_->FindDataset({"2000", "A", "UGALTREP", "light"}, &light), Status::kOk);
    EXPECT_TRUE(light.resolves);
    EXPECT_EQ(light.attributeCount, 0);
    EXPECT_EQ(store_->FindDataset({"2000", "A", "UGALTREP", "heavy"}, &light), Status::kNotFound);

    // A dataset naming a file the vault does not hold is kept, and does not resolve.
    ASSERT_EQ(store_->AddDataset("2000", "A", {"UGPART", "gone", "missing.prt", false, 1}), Status::kOk);
    DatasetInfo gone;
    ASSERT_EQ(store_->FindDataset({"2000", "A", "UGPART", "gone"}, &gone), Status::kOk);
    EXPECT_FALSE(gone.resolves);
    // The file goes while its dataset stays. The next lookup still succeeds but no longer
    // resolves, so existence is tested at lookup and not remembered from StoreFile.
    std::filesystem::remove(store_->VaultDir() / master.file);
    ASSERT_EQ(store_->FindDataset({"2000", "A", "", ""}, &master), Status::kOk);
    EXPECT_FALSE(master.resolves);

    dir_.write("outside.prt", "x");
    // Refused are a way up, an absolute path, a leading dot, a subfolder, the parent itself, a
    // backslash and a control character. Both ways of naming a file, AddDataset and CreateItem,
    // must apply the same rule.
    for (const char* file : {"../outside.prt", "/etc/passwd", ".hidden", "a/b.prt", "..", "a\\b", "x\n"}) {
        EXPECT_EQ(store_->AddDataset("2000", "A", {"UGPART", "bad", file, false, 0}), Status::kInvalid)
            << file;
        // The number is made from the code of the first character, so the three names that begin
        // with a dot all give "bad46". That is no clash as long as each creation is refused, which
        // kInvalid rather than kExists shows.
        NewItem item = Item(std::string("bad") + std::to_string(file[0]));
        item.masterFile = file;
        EXPECT_EQ(store_->CreateItem(item), Status::kInvalid) << file;
    }
    // A source that cannot be read is a storage failure, while a target item that does not exist
    // is kNotFound.
    EXPECT_EQ(store_->StoreFile({"2000", "A", "", ""}, dir_.path() / "no such file", 0), Status::kStorage);
    EXPECT_EQ(store_->StoreFile({"2001", "A", "", ""}, source, 0), Status::kNotFound);
}

TEST_F(PdmStore, OnlyItsUserReadsTheDatabaseAndTheVault) {
    // An item and a stored file come first, so that the database has been written to and the vault
    // holds a file whose mode can be read.
    ASSERT_EQ(store_->CreateItem(Item("3000")), Status::kOk);
    ASSERT_EQ(store_->StoreFile({"3000", "A", "", ""}, dir_.write("source.prt", "part bytes"), 0),
              Status::kOk);
    DatasetInfo master;
    ASSERT_EQ(store_->FindDataset({"3000", "A", "", ""}, &master), Status::kOk);
    const std::filesystem::path store = dir_.path() / "store";
    namespace fs = std::filesystem;
    // The mask covers the special bits as well as the nine usual ones, so a stray one would show
    // as a fourth digit. Four digits and the terminator fit the eight bytes.
    const auto mode = [](const fs::path& p) {
        char octal[8];
        std::snprintf(octal, sizeof octal, "%o",
                      static_cast<unsigned>(fs::status(p).permissions() & fs::perms::all));
        return std::string(octal);
    };
    for (const fs::path& folder : {store, store / "vault"})
        EXPECT_EQ(mode(folder), "700") << folder;
    // The -wal and -shm files belong to SQLite's write-ahead log and normally vanish when the last
    // connection closes, so they are checked while store_ is open.
    for (const fs::path& file : {store / "pdm.sqlite", store / "pdm.sqlite-wal", store / "pdm.sqlite-shm",
                                 store / "vault" / master.file})
        EXPECT_EQ(mode(file), "600") << file;
}

TEST_F(PdmStore, FoldersWalkFileAndTakeNewItems) {
    int64_t a = 0, b = 0, lower = 0, user = 0, again = 0;
    ASSERT_EQ(store_->CreateFolder(store_->RootFolder(), "A", &a), Status::kOk);
    ASSERT_EQ(store_->CreateFolder(a, "B", &b), Status::kOk);
    ASSERT_EQ(store_->CreateFolder(store_->RootFolder(), "a", &lower), Status::kOk)
        << "names are case-sensitive";
    EXPECT_EQ(store_->CreateFolder(store_->RootFolder(), "A", &again), Status::kExists);
    // 4711 is an id no folder has here; it serves below for each call that takes a folder.
    EXPECT_EQ(store_->CreateFolder(4711, "C", &again), Status::kNotFound);
    ASSERT_EQ(store_->AddOtherEntry(a, "a note"), Status::kOk);
    ASSERT_EQ(store_->UserFolder("jane", &user), Status::kOk);
    // Asking for a user's folder makes it the first time and finds it the next, so the two ids
    // must be equal.
    ASSERT_EQ(store_->UserFolder("jane", &again), Status::kOk);
    EXPECT_EQ(again, user);

    ASSERT_EQ(store_->SetDefaultFolder(b), Status::kOk);
    EXPECT_EQ(store_->SetDefaultFolder(4711), Status::kNotFound);
    // This item names no folder and so goes to the default one, b. The next names the user's
    // folder, which takes precedence.
    ASSERT_EQ(store_->CreateItem(Item("3000")), Status::kOk);
    NewItem filed = Item("3001");
    filed.folder = user;
    ASSERT_EQ(store_->CreateItem(filed), Status::kOk);
    filed.number = "3002";
    filed.folder = 4711;
    // An unknown folder refuses the whole item; it does not fall back to the default folder.
    EXPECT_EQ(store_->CreateItem(filed), Status::kNotFound);
    Reopen();

    int64_t defaultFolder = 0;
    ASSERT_EQ(store_->DefaultFolder(&defaultFolder), Status::kOk);
    EXPECT_EQ(defaultFolder, b);
    std::vector<FolderEntry> root, inA, inB, inUser;
    ASSERT_EQ(store_->FolderContents(store_->RootFolder(), &root), Status::kOk);
    // A, a and jane. The refused second "A" left no entry, and B does not show because a listing
    // goes one level deep.
    ASSERT_EQ(root.size(), 3u);
    EXPECT_EQ(root[0].name, "A");
    EXPECT_EQ(root[0].kind, EntryKind::kFolder);
    EXPECT_EQ(root[1].name, "a");
    EXPECT_EQ(root[2].name, "jane");
    ASSERT_EQ(store_->FolderContents(root[0].id, &inA), Status::kOk);
    ASSERT_EQ(inA.size(), 2u);
    EXPECT_EQ(inA[0].kind, EntryKind::kFolder);
    EXPECT_EQ(inA[1].kind, EntryKind::kOther);
    EXPECT_EQ(inA[1].name, "a note");
    ASSERT_EQ(store_->FolderContents(inA[0].id, &inB), Status::kOk);
    ASSERT_EQ(inB.size(), 1u);
    EXPECT_EQ(inB[0].kind, EntryKind::kItem);
    EXPECT_EQ(inB[0].name, "3000");
    // The id handed out before Reopen is still good, so folder ids are lasting and may be kept by
    // callers.
    ASSERT_EQ(store_->FolderContents(user, &inUser), Status::kOk);
    ASSERT_EQ(inUser.size(), 1u);
    EXPECT_EQ(inUser[0].name, "3001");
    std::string name;
    ASSERT_EQ(store_->FolderName(b, &name), Status::kOk);
    EXPECT_EQ(name, "B");
    EXPECT_EQ(store_->FolderName(4711, &name), Status::kNotFound);
    EXPECT_EQ(store_->FolderContents(4711, &inB), Status::kNotFound);
}

TEST_F(PdmStore, GeneratorsAutoLockProjectsCheckInsAndSiteFunctions) {
    std::string n1, n2, other, taken;
    ASSERT_EQ(store_->AssignNumber("Item", &n1), Status::kOk);
    ASSERT_EQ(store_->AssignNumber("Item", &n2), Status::kOk);
    ASSERT_EQ(store_->AssignNumber("Document", &other), Status::kOk);
    // Compared as text, which gives the order of counting because the numbers are padded with
    // zeros; unpadded, "10" would sort before "9".
    EXPECT_LT(n1, n2);
    EXPECT_EQ(other, n1) << "each type counts on its own";
    ASSERT_EQ(store_->CreateItem(Item("000003")), Status::kOk);
    // Two numbers of this type have been handed out and an item took 000003 without asking the
    // generator, so the next free one is 000004.
    ASSERT_EQ(store_->AssignNumber("Item", &taken), Status::kOk);
    EXPECT_EQ(taken, "000004") << "a number an item holds is passed over";

    std::string revision;
    // An item that does not exist yet gets the first revision, A, and the call succeeds.
    ASSERT_EQ(store_->AssignRevision("Item", "none yet", &revision), Status::kOk);
    EXPECT_EQ(revision, "A");
    // The item has only A, so B is proposed. Proposing adds nothing: the item still has no B when
    // Z is added next.
    ASSERT_EQ(store_->AssignRevision("Item", "000003", &revision), Status::kOk);
    EXPECT_EQ(revision, "B");
    ASSERT_EQ(store_->AddRevision("000003", "Z"), Status::kOk);
    // The next revision counts from the last one, not from the gap: after Z the letters carry over
    // to AA, and B to Y stay unused.
    ASSERT_EQ(store_->AssignRevision("Item", "000003", &revision), Status::kOk);
    EXPECT_EQ(revision, "AA");

    // Starts as true, so the false below must have been written by the call.
    bool on = true;
    ASSERT_EQ(store_->AutoLock(&on), Status::kOk);
    EXPECT_FALSE(on);
    ASSERT_EQ(store_->SetAutoLock(true), Status::kOk);
    ASSERT_EQ(store_->AutoLock(&on), Status::kOk);
    EXPECT_TRUE(on);

    ASSERT_EQ(store_->AssignProject("000003", "P1"), Status::kOk);
    // Assigning the same project twice succeeds and leaves one entry, so a caller need not check
    // first.
    ASSERT_EQ(store_->AssignProject("000003", "P1"), Status::kOk);
    EXPECT_EQ(store_->AssignProject("nope", "P1"), Status::kNotFound);
    std::vector<std::string> projects;
    ASSERT_EQ(store_->Projects("000003", &projects), Status::kOk);
    EXPECT_EQ(projects, std::vector<std::string>{"P1"});

    ASSERT_EQ(store_->RecordCheckIn({"000003", "Z", "jane", "first"}), Status::kOk);
    // A check-in of an unknown revision is refused and leaves no record, so the list below has one
    // entry.
    EXPECT_EQ(store_->RecordCheckIn({"000003", "Q", "jane", ""}), Status::kNotFound);
    std::vector<CheckIn> checkIns;
    ASSERT_EQ(store_->CheckIns(&checkIns), Status::kOk);
    ASSERT_EQ(checkIns.size(), 1u);
    EXPECT_EQ(checkIns[0].user, "jane");

    dir_.write("store/site-functions.conf", "7 = 12\n8 = -1\n");
    // The file is read when the store opens, so it has no effect until then.
    Reopen();
    int32_t output = 0;
    ASSERT_EQ(store_->InvokeSiteFunction(7, "in 1", &output), Status::kOk);
    EXPECT_EQ(output, 12);
    // A function missing from the file is refused but recorded all the same: calls[1] below is
    // function 9 with known false.
    EXPECT_EQ(store_->InvokeSiteFunction(9, "in 2", &output), Status::kNotFound);
    std::vector<Invocation> calls;
    ASSERT_EQ(store_->Invocations(&calls), Status::kOk);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].function, 7);
    EXPECT_EQ(calls[0].input, "in 1");
    EXPECT_TRUE(calls[0].known);
    EXPECT_EQ(calls[1].function, 9);
    EXPECT_FALSE(calls[1].known);

    dir_.write("store/site-functions.conf", "7 = twelve\n");
    std::unique_ptr<Store> refused;
    std::string error;
    EXPECT_EQ(Store::Open(dir_.path() / "store", &refused, &error), Status::kInvalid);
    EXPECT_NE(error.find("line 1"), std::string::npos);
}

} // namespace
} // namespace nxopen::pdm
