// Database hierarchy nodes over a database file made from the schema: what each tree operation
// writes (the statement log, the rows left behind) and what the tree shows afterwards.
#include "framework/hierarchy/db_nodes.h"
#include "persistence/db/database_impl.h"
#include "persistence/db/node_ref.h"
#include "platform/dao/statement_log.h"
#include "platform/testing/seams.h"
#include "platform/win32/modules.h"
#include "tests/persistence/db/db_consistency.h"
#include "tests/persistence/db/db_fixture.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using DBObjID = CQDBDatabase::DBObjID;
using hierarchy::CHierarchy;
using hierarchy::CHierNodeBase;
using hierarchy::CRef;
using hierarchy::NodeList;

constexpr uint32_t kDb = 7;
// The type stored in the root row. It equals kDb by value alone; the first test reads it back from
// tRoots as 7.
constexpr uint32_t kMaterialRoot = 7;

// Shared by the whole test process, so SetUp puts it back to 0 before each test.
uint8_t g_behaviour69 = 0;
// Reads the id without a null check, so callers must pass a valid pointer. Behaviours other than
// 69 answer 0.
uint8_t TestBehaviour(const int32_t* id) {
    return *id == 69 ? g_behaviour69 : 0;
}

// The caller owns the bitmap and lends its raw pointer to the database calls.
std::unique_ptr<Gdiplus::Bitmap> Picture() {
    return std::make_unique<Gdiplus::Bitmap>(4, 4, Gdiplus::PixelFormat32bppARGB);
}

// Each test works on a new database file and looks at it from three sides: the tree built by
// Build, the rows read by Rows, and the statements collected by Writes. Populate fills the file
// through the database interface, without a tree, so Build has to read everything from storage.
// TearDown closes both and then checks the file for inconsistencies, which makes that check part
// of every test here.
class DBNodes : public ::testing::Test {
protected:
    void SetUp() override {
        // Registered before a hierarchy exists, so that the question about behaviour 69 reaches
        // TestBehaviour.
        platform::win32::RegisterProgramExports({platform::win32::Export("QFHasBehaviour", &TestBehaviour)});
        g_behaviour69 = 0;
        path = (dir.path() / "objects.mdb").string();
        // The number and the 31 are given again to Open on the next line and have to agree with
        // it.
        wq5test::MakeObjectDatabase(path, kDb, "Catalogue", 1, 31);
        db = CQDBDatabaseImpl::Open(kDb, nullptr, path.c_str(), 0x0409, false, 31);
        ASSERT_NE(db, nullptr);
    }
    void TearDown() override {
        // The tree is let go before the database it was built on.
        tree.Reset();
        // TearDown also runs after a failed assertion in SetUp, when there may be no database to
        // release.
        if (db != nullptr) {
            db->Release();
        }
        // Comes last, so the file is examined after the tree and the fixture's database reference
        // are gone.
        EXPECT_EQ(wq5test::Inconsistencies(path), std::vector<std::string>{});
    }
    // A material root with folders A (holding A1) and B; objects Oak and Beech in A.
    void Populate() {
        ASSERT_TRUE(db->AddRoot(root, kMaterialRoot, "Materials", nullptr, nullptr));
        // One bitmap serves all the rows. It has to live until the last Add call and is freed when
        // Populate returns.
        auto picture = Picture();
        ASSERT_TRUE(db->AddHierNode(a, root, "A", picture.get(), nullptr));
        ASSERT_TRUE(db->AddHierNode(a1, a, "A1", picture.get(), nullptr));
        ASSERT_TRUE(db->AddHierNode(b, root, "B", picture.get(), nullptr));
        // Oak lies in A1, two levels down, and Beech directly in A. The FindNode test relies on
        // these different depths.
        ASSERT_TRUE(db->AddObject(oak, a1, "Oak", picture.get(), nullptr));
        ASSERT_TRUE(db->AddObject(beech, a, "Beech", picture.get(), nullptr));
    }
    // With create false a missing root leaves tree empty, so tests on an empty file must check it
    // before use. A second call replaces the tree and ends the life of plain node pointers taken
    // from the old one.
    void Build(bool create = false) {
        tree = hierarchy::CreateHierarchy(
            hierarchy::CreateHierNodeConstrDB(db, kMaterialRoot, "Materials", create, nullptr));
    }
    // Queries the file by its path and not through the tree, so a test sees what was stored and
    // not what a node remembers.
    std::vector<std::string> Rows(const std::string& sql) { return wq5test::Rows(path, sql); }
    // Looks at direct children only, with case. The pointer is borrowed from the tree; null means
    // no such folder.
    static CHierNodeBase* Child(CHierNodeBase* node, const char* name) {
        for (auto it = node->GetChildrenBegin(); it != node->GetChildrenEnd(); ++it) {
            if ((*it)->GetData()->GetName() == CString(name)) {
                return it->Get();
            }
        }
        return nullptr;
    }
    // Returns a counted reference, because the list that the node was found in is gone when this
    // returns. An empty reference means no object of that name.
    static CRef<CHierNodeBase> Object(CHierNodeBase* folder, const char* name) {
        NodeList objects;
        folder->GetObjects(objects);
        for (auto& object : objects) {
            if (object->GetData()->GetName() == CString(name)) {
                return object;
            }
        }
        return {};
    }
    // The statements that change the file, in order.
    static std::vector<std::string> Writes() {
        std::vector<std::string> writes;
        for (const auto& statement : platform::dao::LoggedStatements()) {
            const std::string& sql = statement.sql;
            // Calling rfind with position 0 tests the start of the text, so "SELECT ..." is
            // dropped and "INSERT INTO tObjHierLink ..." is kept. The transaction words are
            // searched for anywhere, so a write that contains one of them in capitals would be
            // left out too.
            if (sql.rfind("SELECT", 0) != 0 && sql.rfind("PRAGMA", 0) != 0 &&
                sql.find("BEGIN") == std::string::npos && sql.find("COMMIT") == std::string::npos &&
                sql.find("SAVEPOINT") == std::string::npos && sql.find("RELEASE") == std::string::npos) {
                writes.push_back(sql);
            }
        }
        return writes;
    }

    // Declared before the members that use the file, and so destroyed after them.
    wq5test::TempDir dir;
    std::string path;
    CQDBDatabaseImpl* db = nullptr;
    CRef<CHierarchy> tree;
    // Filled in by Populate; tests use them to name rows in SQL and to compare keys.
    DBObjID root, a, a1, b, oak, beech;
};

TEST_F(DBNodes, MissingRootIsAddedOnlyWithTheCreateFlag) {
    // Opening without the flag must leave tRoots empty as well as giving no tree.
    Build(false);
    EXPECT_FALSE(tree);
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM tRoots;"), std::vector<std::string>{"0"});
    Build(true);
    ASSERT_TRUE(tree);
    EXPECT_EQ(Rows("SELECT Type FROM tRoots;"), std::vector<std::string>{"7"});
    EXPECT_STREQ(tree->GetRoot()->GetData()->GetName(), "Materials");
    EXPECT_EQ(tree->GetDatabase(), db);
    // A second hierarchy finds the root it made.
    Build(true);
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM tRoots;"), std::vector<std::string>{"1"});
}

TEST_F(DBNodes, ListsFoldersAndObjectsWithKeysAndReferences) {
    Populate();
    Build();
    ASSERT_TRUE(tree);
    CHierNodeBase* top = tree->GetRoot();
    ASSERT_EQ(top->GetChildCount(), 2u);
    CHierNodeBase* folderA = Child(top, "A");
    ASSERT_NE(folderA, nullptr);
    EXPECT_TRUE(folderA->GetData()->IsFolder());
    EXPECT_EQ(folderA->GetData()->GetNodeKind(), 4);
    CRef<CHierNodeBase> node = Object(folderA, "Beech");
    ASSERT_TRUE(node);
    hierarchy::NodeKey key;
    ASSERT_TRUE(node->GetKey(key));
    EXPECT_EQ(key, beech);
    CString reference;
    ASSERT_TRUE(node->GetData()->GetReference(reference));
    CQDBDatabase::HierObjInfoItem item;
    // The expected text is formatted from the stored row, so the node's own reference is checked
    // against a separate source.
    ASSERT_TRUE(db->GetEntryInfo(beech, item));
    CString expected;
    QDBNodeRef::Format(item, expected);
    EXPECT_STREQ(reference, expected);
    // For a row with id 5 the text has to begin "*0;7;5;{". The part inside the braces differs
    // from row to row and is covered by the full comparison above.
    EXPECT_EQ(std::string(reference.GetString()).rfind("*0;7;" + std::to_string(beech.id) + ";{", 0), 0u);
    EXPECT_TRUE(node->GetData()->IsReference(reference));
    // A plain file path must not pass for a database reference.
    EXPECT_FALSE(node->GetData()->IsReference("C:/models/oak.3ds"));
    EXPECT_NE(node->GetData()->GetImage(), nullptr); // the row's preview, kept by the row
}

TEST_F(DBNodes, SecondTextIsChunk497AndAChunkOfAnotherSizeIsIgnored) {
    Populate();
    // Three bytes is not the size a stored second text has. The node must then ignore the chunk
    // and show its name as the text.
    const uint8_t three[3] = {1, 0, 0};
    ASSERT_TRUE(db->WriteChunk(beech, 497, three, sizeof three));
    Build();
    CRef<CHierNodeBase> node = Object(Child(tree->GetRoot(), "A"), "Beech");
    ASSERT_TRUE(node);
    EXPECT_STREQ(node->GetData()->GetText(), "Beech");

    platform::dao::SetStatementLogging(true);
    // The text already reads "Beech", so setting it again succeeds without a write.
    EXPECT_TRUE(node->GetData()->SetText("Beech"));
    EXPECT_EQ(Writes(), std::vector<std::string>{});
    ASSERT_TRUE(node->GetData()->SetText("Fagus sylvatica"));
    EXPECT_FALSE(Writes().empty());
    // A new hierarchy reads the text back from the chunk.
    tree.Reset();
    Build();
    // Taken from the new tree, so the text comes from the file and not from the node that was
    // changed.
    node = Object(Child(tree->GetRoot(), "A"), "Beech");
    EXPECT_STREQ(node->GetData()->GetText(), "Fagus sylvatica");
    // The second text is held as a string reference: the odd chunk has been replaced, and one
    // reference is recorded for it.
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM tChunkStrRef WHERE ObjID=" + std::to_string(beech.id) +
                   " AND ChunkID=497;"),
              std::vector<std::string>{"1"});
}

TEST_F(DBNodes, AFailedWriteGivesTheNodeItsOldValuesBack) {
    Populate();
    Build();
    CRef<CHierNodeBase> node = Object(Child(tree->GetRoot(), "A"), "Beech");
    ASSERT_TRUE(node);
    hierarchy::CHierNodeInterface* data = node->GetData();
    // The argument 1 makes the next statement fail and 0 switches the failure off. It is set again
    // before each operation that should fail.
    platform::dao::FailStatementAt(1);
    EXPECT_FALSE(data->SetName("Copper beech"));
    EXPECT_STREQ(data->GetName(), "Beech");
    platform::dao::FailStatementAt(1);
    EXPECT_FALSE(data->SetText("Fagus"));
    EXPECT_STREQ(data->GetText(), "Beech");
    // Switched off while the image is fetched, so that a read cannot use up the failure meant for
    // SetPreview.
    platform::dao::FailStatementAt(0);
    Gdiplus::Image* before = data->GetImage();
    platform::dao::FailStatementAt(1);
    auto* fresh = new Gdiplus::Bitmap(2, 2, Gdiplus::PixelFormat32bppARGB);
    // The address is passed because the node takes the bitmap and clears the caller's pointer,
    // even on failure. The caller must not delete it afterwards.
    EXPECT_FALSE(data->SetPreview(&fresh));
    EXPECT_EQ(fresh, nullptr); // taken either way
    EXPECT_EQ(data->GetImage(), before);
    platform::dao::FailStatementAt(0);
    // The same node accepts a name after the failures, and the query shows that it reached the
    // string table.
    ASSERT_TRUE(data->SetName("Copper beech"));
    EXPECT_EQ(Rows("SELECT s.en FROM tObj o JOIN tStrings s ON s.ID=o.Name WHERE o.ID=" +
                   std::to_string(beech.id) + ";"),
              std::vector<std::string>{"Copper beech"});
}

TEST_F(DBNodes, DuplicateCopiesChunksAndTakesAUseOfEachReferencedString) {
    Populate();
    const uint8_t model[] = {'P', '3', 'D', 0};
    ASSERT_TRUE(db->WriteChunk(beech, 1, model, sizeof model));
    // A string on its own, to be referenced from chunk 600. Its use count is what the copies below
    // are measured by.
    const uint32_t text = db->AddString("bark.jpg");
    ASSERT_NE(text, 0u);
    qornVector<uint32_t> ids;
    ids.PushBack(text);
    const uint8_t extra[] = {9, 8, 7};
    // Naming the string here records the reference in tChunkStrRef, which a duplicate has to
    // repeat for its own row.
    ASSERT_TRUE(db->WriteChunkWithStrings(beech, 600, extra, sizeof extra, ids));
    Build();
    CHierNodeBase* folderA = Child(tree->GetRoot(), "A");
    CRef<CHierNodeBase> node = Object(folderA, "Beech");
    ASSERT_TRUE(node->GetData()->SetText("Fagus"));
    const std::string uses = "SELECT use FROM tStrings WHERE ID=" + std::to_string(text) + ";";
    // One use before copying, so each duplicate should raise it by one: 2 after the first and 3
    // after the second.
    EXPECT_EQ(Rows(uses), std::vector<std::string>{"1"});

    CHierNodeBase* folderB = Child(tree->GetRoot(), "B");
    // More than a check for zero: counting makes B list its objects now, so the copy has to be
    // added to a level that is already loaded.
    EXPECT_EQ(folderB->GetObjectCount(), 0u);
    // The name works as a format: %s becomes "Beech" and %% becomes a single percent sign.
    CRef<CHierNodeBase> copy(node->Duplicate("Copy of %s (100%%)", folderB));
    ASSERT_TRUE(copy);
    EXPECT_STREQ(copy->GetData()->GetName(), "Copy of Beech (100%)");
    EXPECT_STREQ(copy->GetData()->GetText(), "Fagus");
    hierarchy::NodeKey key;
    copy->GetKey(key);
    const std::string id = std::to_string(key.id);
    // Chunks 1 and 600 were written by the test and 497 came from SetText; the copy must have all
    // three.
    EXPECT_EQ(Rows("SELECT ChunkID FROM tChunks WHERE ID=" + id + " ORDER BY ChunkID;"),
              (std::vector<std::string>{"1", "497", "600"}));
    // Chunk 600 records its own string only; the second text's string has a use from each 497.
    EXPECT_EQ(Rows("SELECT StringID FROM tChunkStrRef WHERE ObjID=" + id + " AND ChunkID=600;"),
              std::vector<std::string>{std::to_string(text)});
    // The copy shares the string row and adds a use to it, where a second string row would have
    // left this at 1.
    EXPECT_EQ(Rows(uses), std::vector<std::string>{"2"});
    const std::string secondText = "SELECT s.use FROM tStrings s WHERE s.en='Fagus';";
    EXPECT_EQ(Rows(secondText), std::vector<std::string>{"2"});
    // A copy of the copy records no more than the copy did.
    CRef<CHierNodeBase> second(copy->Duplicate("%s again", folderB));
    ASSERT_TRUE(second);
    second->GetKey(key);
    EXPECT_EQ(
        Rows("SELECT StringID FROM tChunkStrRef WHERE ObjID=" + std::to_string(key.id) + " AND ChunkID=600;"),
        std::vector<std::string>{std::to_string(text)});
    EXPECT_EQ(Rows(uses), std::vector<std::string>{"3"});
    EXPECT_EQ(Rows(secondText), std::vector<std::string>{"3"});
    // B's objects were listed: the copy shows there without a reload.
    EXPECT_EQ(Object(folderB, "Copy of Beech (100%)").Get(), copy.Get());
}

TEST_F(DBNodes, MovingAnObjectLinksBeforeItUnlinks) {
    Populate();
    Build();
    CHierNodeBase* folderA = Child(tree->GetRoot(), "A");
    CHierNodeBase* folderB = Child(tree->GetRoot(), "B");
    CRef<CHierNodeBase> node = Object(folderA, "Beech");
    // Lists B before the move, so the moved object must be inserted into a loaded level.
    EXPECT_EQ(folderB->GetObjectCount(), 0u);
    // Switched on after both folders are listed, just before the move that is to be recorded.
    platform::dao::SetStatementLogging(true);
    ASSERT_TRUE(node->MoveTo(folderB, true));
    std::vector<std::string> links;
    for (const std::string& sql : Writes()) {
        if (sql.find("tObjHierLink") != std::string::npos) {
            // Six letters are enough to tell the two apart: "INSERT INTO ..." gives "INSERT" and
            // "DELETE FROM ..." gives "DELETE".
            links.push_back(sql.substr(0, 6));
        }
    }
    ASSERT_EQ(links.size(), 2u);
    // Adding the new link first means the object has a folder at every moment. In the other order,
    // a failure between the two statements would leave it in none.
    EXPECT_EQ(links[0], "INSERT");
    EXPECT_EQ(links[1], "DELETE");
    EXPECT_EQ(Rows("SELECT Parent FROM tObjHierLink WHERE Obj=" + std::to_string(beech.id) + ";"),
              std::vector<std::string>{std::to_string(b.id)});
    // The same node object must turn up in B, not a new one for the same row, so references held
    // elsewhere stay valid.
    EXPECT_EQ(Object(folderB, "Beech").Get(), node.Get());
}

TEST_F(DBNodes, AFolderCannotMoveBelowItself) {
    Populate();
    Build();
    CHierNodeBase* folderA = Child(tree->GetRoot(), "A");
    CHierNodeBase* folderA1 = Child(folderA, "A1");
    // A1 lies inside A, so this move would close a loop. The stored operation has to refuse it by
    // itself, and so does MoveTo on the next line.
    EXPECT_FALSE(folderA->GetData()->MoveStored(true, tree->GetRoot()->GetData(), folderA1->GetData()));
    EXPECT_FALSE(folderA->MoveTo(folderA1, true));
    // B is not above A1, so the same target is accepted. This shows that the refusals come from
    // the loop and not from the folder.
    EXPECT_TRUE(Child(tree->GetRoot(), "B")->MoveTo(folderA1, true));
    EXPECT_EQ(Rows("SELECT Parent FROM tHier WHERE ID=" + std::to_string(b.id) + ";"),
              std::vector<std::string>{std::to_string(a1.id)});
}

TEST_F(DBNodes, DeleteUnlinksFromTheFolderOrDeletesTheRowWithoutOne) {
    Populate();
    // Beech now has links from both A and B, added before Build so that the tree sees them.
    ASSERT_TRUE(db->LinkObject(b, beech));
    Build();
    CHierNodeBase* folderA = Child(tree->GetRoot(), "A");
    CRef<CHierNodeBase> node = Object(folderA, "Beech");
    // The node was reached through A, so just that link goes. The row and its link from B must
    // remain.
    ASSERT_TRUE(node->Delete(true));
    EXPECT_EQ(Rows("SELECT Parent FROM tObjHierLink WHERE Obj=" + std::to_string(beech.id) + ";"),
              std::vector<std::string>{std::to_string(b.id)});
    EXPECT_FALSE(Object(folderA, "Beech"));
    // A search result has no parent: its row goes.
    hierarchy::CHierNodeConstructorInterface::SearchRequest request;
    request.pattern = "Beech";
    // Searches by name across the tree. The results do not belong to a folder, which decides what
    // Delete does with them.
    ASSERT_TRUE(tree->GetConstructor()->SearchByName(tree.Get(), request));
    ASSERT_EQ(request.results.size(), 1u);
    EXPECT_EQ(request.results[0]->GetParent(), nullptr);
    ASSERT_TRUE(request.results[0]->Delete(true));
    // The row is gone although B still linked to it; the consistency check in TearDown would
    // report a link left behind.
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM tObj WHERE ID=" + std::to_string(beech.id) + ";"),
              std::vector<std::string>{"0"});
}

TEST_F(DBNodes, FindNodeByReferenceWalksThePathOfTheRow) {
    Populate();
    Build();
    // Going through A to A1 lists these levels beforehand, which the last lookup depends on.
    CHierNodeBase* folderA1 = Child(Child(tree->GetRoot(), "A"), "A1");
    CHierNodeBase* folderB = Child(tree->GetRoot(), "B");
    struct Case {
        DBObjID row;
        const char* name;
    };
    // Covers an object two levels down, an object one level down and a folder, so both kinds of
    // row and different path lengths are walked.
    for (const Case& c : {Case{oak, "Oak"}, Case{beech, "Beech"}, Case{a1, "A1"}}) {
        CQDBDatabase::HierObjInfoItem item;
        ASSERT_TRUE(db->GetEntryInfo(c.row, item));
        CString reference;
        QDBNodeRef::Format(item, reference);
        CHierNodeBase* found = tree->FindNode(reference);
        ASSERT_NE(found, nullptr) << c.name;
        EXPECT_STREQ(found->GetData()->GetName(), c.name);
    }
    // Well formed, but no row has id 999, so the lookup gives null. The plain file name on the
    // next line is no reference at all and gives the same.
    EXPECT_EQ(tree->FindNode("*0;7;999;{01234567-89AB-CDEF-0123-456789ABCDEF};"), nullptr);
    EXPECT_EQ(tree->FindNode("oak.3ds"), nullptr);
    // Folders already listed are found in place.
    EXPECT_EQ(tree->FindNode(Child(folderA1->GetParent(), "A1")->GetData()->GetReferenceText()), folderA1);
    EXPECT_NE(folderB, nullptr);
}

TEST_F(DBNodes, SortingFollowsTheFrameworkBehaviour) {
    Populate();
    DBObjID a0;
    // The temporary bitmap lives until the end of the full expression, so the pointer holds for
    // the length of the call.
    ASSERT_TRUE(db->AddHierNode(a0, root, "a0", Picture().get(), nullptr));
    g_behaviour69 = 0;
    Build();
    std::vector<std::string> unsorted;
    for (auto it = tree->GetRoot()->GetChildrenBegin(); it != tree->GetRoot()->GetChildrenEnd(); ++it) {
        unsorted.emplace_back((*it)->GetData()->GetName().GetString());
    }
    // Stored order, which is also plain byte order, since capitals come before small letters. The
    // sorted list below differs by ignoring case and putting a0 between A and B.
    EXPECT_EQ(unsorted, (std::vector<std::string>{"A", "B", "a0"}));
    // The answer is asked once: a change takes a fresh process (here: the reset of the seams).
    g_behaviour69 = 1;
    // The constructor has already kept the answer 0, so changing the variable has no effect on
    // this tree.
    EXPECT_FALSE(tree->GetConstructor()->SortsChildren());
    // Forgets the kept answer, so the next Build asks again and gets 1.
    platform::testing::ResetAll();
    Build();
    std::vector<std::string> sorted;
    for (auto it = tree->GetRoot()->GetChildrenBegin(); it != tree->GetRoot()->GetChildrenEnd(); ++it) {
        sorted.emplace_back((*it)->GetData()->GetName().GetString());
    }
    EXPECT_EQ(sorted, (std::vector<std::string>{"A", "a0", "B"}));
}

} // namespace

namespace {

TEST_F(DBNodes, FoldersShowOnceAndAlsoWithoutAPreview) {
    Populate();
    DBObjID plain;
    // A null picture stores the folder without a preview; it must still be listed and then answer
    // null for its image.
    ASSERT_TRUE(db->AddHierNode(plain, root, "Plain", nullptr, nullptr));
    Build();
    CHierNodeBase* top = tree->GetRoot();
    // A, B and Plain. A1 lies under A and does not count here.
    ASSERT_EQ(top->GetChildCount(), 3u);
    CHierNodeBase* plainNode = Child(top, "Plain");
    ASSERT_NE(plainNode, nullptr);
    EXPECT_EQ(plainNode->GetData()->GetImage(), nullptr);
    Gdiplus::Image* image = Child(top, "A")->GetData()->GetImage();
    EXPECT_NE(image, nullptr);
    // The image obtained from the folder is handed back to the node it came from.
    Child(top, "A")->GetData()->ReleaseImage(&image);

    // A folder made under a parent whose level was never listed is listed once.
    CHierNodeBase* folderB = Child(top, "B");
    auto picture = Picture();
    // B's children have not been listed yet. The new folder could be added by CreateFolder and
    // again when the level is read, so a count of one shows that the two do not add up.
    CRef<CHierNodeBase> made(folderB->CreateFolder("B1", picture.get()));
    ASSERT_TRUE(made);
    ASSERT_EQ(folderB->GetChildCount(), 1u);
    // The listed child and the returned node must be one object, not two nodes for the same row.
    EXPECT_EQ(Child(folderB, "B1"), made.Get());
    EXPECT_EQ(made->GetParent(), folderB);
}

} // namespace
