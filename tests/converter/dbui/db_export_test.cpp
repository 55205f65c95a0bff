// The database export: property tables, placement and merging, references, and what a run reports.
#include "converter/dbui/db_exporter.h"
#include "persistence/db/node_ref.h"
#include "persistence/db/record_set.h"
#include "persistence/dbio/db_loader.h"
#include "platform/dao/statement_log.h"
#include "platform/testing/driver/driver.h"
#include "platform/user32/seams.h"
#include "platform/win32/guid.h"
#include "platform/win32/message_box.h"
#include "tests/converter/dbui/export_fixture.h"
#include "tests/platform/gdiplus/support.h"
#include "tests/support/temp_dir.h"

#include "engine/scene/records/material_record.h"
#include "formats/importers/model_blob.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sqlite3.h>
#include <strings.h>
#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

// Exports small database fixtures with known contents and then checks the target database, the
// source, the run summary and the message boxes that were shown. The usual path is to fill an
// ExportSettings, run Export on chosen source nodes with their roots, open the result with Target
// and look nodes and objects up by category, name or GUID. Expected values rest on the fixture
// numbering, so FixtureGuid(40) is the cube in the source and must still be the cube in the
// target. Tests that run several exports close the target between them, and some also replace its
// file. The statement log, the recorded message boxes and the object texture message are state
// outside the fixture objects, so tests reset them or compare counts taken before and after.
extern char** environ;

namespace {

using namespace exporttest;
namespace pt = platform::testing;

// GUID is one 32-bit, two 16-bit and eight 8-bit fields with no padding between them, so comparing
// the raw bytes is an exact comparison.
bool SameGuid(const GUID& a, const GUID& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Yields an empty vector both when the data can't be classified and when it has no name list, so
// callers check the size before they index the result.
std::vector<std::string> NameList(const std::vector<uint8_t>& data) {
    BYTE isObject = 0;
    BYTE* list = nullptr;
    std::vector<std::string> names;
    if (FAILED(ClassifyObjectData(data.data(), static_cast<DWORD>(data.size()), &isObject, &list)) || !list)
        return names;
    // The list is a run of null-terminated strings closed by an empty one. Each step jumps over a
    // name and its terminator: after "ab" the pointer moves by 3.
    for (const char* n = reinterpret_cast<const char*>(list); *n; n += std::strlen(n) + 1)
        names.emplace_back(n);
    // ClassifyObjectData hands the list over, and the names have been copied into strings by now,
    // so it can go.
    delete[] list;
    return names;
}

struct Material {
    std::string texture, bump, attached;
};
// A blob that can't be read gives three empty strings, the same as a record without names. Null
// name pointers become "" because a std::string must not be built from null. The copies are made
// before the record is freed.
Material MaterialOf(const std::vector<uint8_t>& data) {
    MaterialRecord* record = nullptr;
    Material m;
    if (FAILED(MaterialRecordFromBlob(data.data(), static_cast<DWORD>(data.size()), &record))) return m;
    m.texture = record->colorTextureName ? record->colorTextureName : "";
    m.bump = record->bumpTextureName ? record->bumpTextureName : "";
    m.attached = record->attachedModelName ? record->attachedModelName : "";
    FreeMaterialRecord(&record);
    return m;
}

// Counts the matching boxes among all calls recorded so far, including those of earlier exports in
// the same test. A caller that has already run an export must take the count beforehand and
// compare the difference.
size_t MessagesWithText(const std::string& part) {
    size_t n = 0;
    for (const auto& call : platform::testing::MessageBoxCalls())
        if (call.text.find(part) != std::string::npos) ++n;
    return n;
}

// --- Property tables and category names

class PropertyTables : public dlgtest::RunningApp {};

TEST_F(PropertyTables, BothStepsMakeThreeTablesAndAddOnlyBitFour) {
    const std::string path = (dir_.path() / "bare.mdb").string();
    wq5test::MakeObjectDatabaseWithoutProperties(path, 7, "Bare");
    CDaoDatabase db;
    db.Open(path.c_str());
    // Starts from a flag value that isn't zero, so the final check can tell adding a bit from
    // overwriting the field.
    db.Execute("UPDATE tInfo SET Flags=1;");
    const short before = db.GetTableDefCount();
    // Two bits are passed, one for each step, but just bit 4 is to be recorded in tInfo. Flags
    // therefore goes from 1 to 5, not to 21.
    ASSERT_TRUE(CreatePropertyTables(&db, 4 | 0x10));
    EXPECT_EQ(db.GetTableDefCount(), before + 3);
    CDaoTableDef props(&db);
    props.Open("tProps");
    ASSERT_EQ(props.GetFieldCount(), 5);
    const char* names[] = {"ID", "PropID", "strVal", "dblVal", "SubItem"};
    // The types are checked by position along with the names, so a change in column order fails
    // here even if all five columns are still there.
    const short types[] = {dbLong, dbLong, dbLong, dbDouble, dbLong};
    for (int i = 0; i < 5; ++i) {
        CDaoFieldInfo info;
        props.GetFieldInfo(i, info);
        EXPECT_EQ(std::string(info.m_strName.GetString()), names[i]);
        EXPECT_EQ(info.m_nType, types[i]);
    }
    CDaoTableDef defs(&db);
    defs.Open("tPropDefs");
    CDaoFieldInfo guid;
    defs.GetFieldInfo("GUID", guid);
    EXPECT_EQ(guid.m_nType, dbText);
    EXPECT_EQ(guid.m_lSize, 40);
    CDaoTableDef sub(&db);
    sub.Open("tSubPropDefs");
    EXPECT_EQ(sub.GetFieldCount(), 3);
    CQDBRecordSet info(&db, "SELECT Flags FROM tInfo;", true);
    EXPECT_EQ(info.GetFieldLong(0), 1 | 4);
}

TEST_F(PropertyTables, AFailingStepLeavesNothingOfItselfAndIsReported) {
    // Tables already there: the step fails as a whole, the flag stays.
    const std::string path = (dir_.path() / "full.mdb").string();
    wq5test::MakeEmptyObjectDatabase(path, 8, "Full", 0);
    CDaoDatabase full;
    full.Open(path.c_str());
    // The count is taken right before the failing call, so the check below asks for exactly one
    // new box, whatever was shown earlier.
    const size_t boxes = platform::testing::MessageBoxCalls().size();
    EXPECT_FALSE(CreatePropertyTables(&full, 4));
    EXPECT_EQ(platform::testing::MessageBoxCalls().size(), boxes + 1);
    CQDBRecordSet flags(&full, "SELECT Flags FROM tInfo;", true);
    EXPECT_EQ(flags.GetFieldLong(0), 0);

    // No tInfo row: the tables of the step are not left behind.
    const std::string bare = (dir_.path() / "noinfo.mdb").string();
    wq5test::MakeObjectDatabaseWithoutProperties(bare, 9, "NoInfo");
    CDaoDatabase db;
    db.Open(bare.c_str());
    db.Execute("DELETE FROM tInfo;");
    // Taken after the row is deleted and before the step runs. An equal count afterwards shows
    // that the tables were rolled back together with the failed flag update.
    const short before = db.GetTableDefCount();
    EXPECT_FALSE(CreatePropertyTables(&db, 4 | 0x10));
    EXPECT_EQ(db.GetTableDefCount(), before);
}

TEST_F(PropertyTables, RootCategoryNamesAndTheirStringNumbers) {
    struct Case {
        uint32_t category;
        bool known;
        UINT id;
    };
    // The known categories fall into ranges with their own offsets. 1 and 55 map to 56100 plus the
    // category, 1000 and 1001 to 56180 and 56181, 3000 to 56183, and 4000 to 4999 map to 56200
    // plus the distance from 4000, so 4999 gives 57199. The neighbours 0, 56, 1002 and 5000 check
    // that the ranges end where they should.
    for (const Case& c :
         {Case{55, true, 56155}, Case{56, false, 0}, Case{4000, true, 56200}, Case{1001, true, 56181},
          Case{1, true, 56101}, Case{0, false, 0}, Case{1000, true, 56180}, Case{3000, true, 56183},
          Case{4999, true, 57199}, Case{5000, false, 0}, Case{1002, false, 0}}) {
        SCOPED_TRACE(c.category);
        // The outputs start with recognisable values, so an unknown category can be shown to leave
        // the text and the first number as they were.
        CString text = "untouched";
        UINT id = 1, second = 2, third = 3;
        EXPECT_EQ(GetRootCategoryName(c.category, text, &id, &second, &third), c.known);
        if (!c.known) {
            EXPECT_EQ(text, CString("untouched"));
            EXPECT_EQ(id, 1u);
            continue;
        }
        EXPECT_EQ(id, c.id);
        // The second and third numbers follow the first at fixed distances of 200 and 400:
        // category 55 gives 56155, 56355 and 56555.
        EXPECT_EQ(second, c.id + 200);
        EXPECT_EQ(third, c.id + 400);
    }
    CString text;
    // The number pointers can be left out by callers that want just the text.
    ASSERT_TRUE(GetRootCategoryName(29, text));
    EXPECT_EQ(text, CString("Materials"));
}

// --- Placement and merging

class DbExport : public ExportFixture {
protected:
    void SetUp() override {
        ExportFixture::SetUp();
        // The message about object textures comes once per program run, and the tests of one
        // binary share that run. Without this reset, a test that expects the message would depend
        // on which tests ran before it.
        dbexport::testing::ResetObjectTextureMessage();
    }
};

TEST_F(DbExport, ARootInModeZeroMakesTheTargetRootWithTheSourcesNamePictureAndGuid) {
    ExportSummary summary;
    ASSERT_TRUE(Export(Settings(), {f.furniture}, {f.furniture}, &summary));
    CQDBDatabase* t = Target();
    const DBObjID root = RootOf(t, 1);
    // RootOf gives id 0 when the target has no root of the category, so this check must come
    // before the root is used.
    ASSERT_NE(root.id, 0u);
    Item info;
    ASSERT_TRUE(t->GetEntryInfoWithPreview(root, info));
    EXPECT_EQ(info.name, CString("Furniture"));
    EXPECT_TRUE(SameGuid(info.guid, wq5test::FixtureGuid(1)));
    ASSERT_NE(info.preview, nullptr);
    Gdiplus::Color colour;
    info.preview->GetPixel(2, 2, &colour);
    EXPECT_EQ(colour.GetR(), 10);
    // The caller owns the preview picture that GetEntryInfoWithPreview returns and has to delete
    // it.
    delete info.preview;
    // The contents go straight into the root, with the source's GUIDs.
    const DBObjID chairs = ChildNamed(t, root, "Chairs");
    ASSERT_NE(chairs.id, 0u);
    // The four objects of Chairs are counted here and the one of Round below, which makes the five
    // chosen objects of the summary.
    EXPECT_EQ(Objects(t, chairs).size(), 4u);
    const DBObjID round = ChildNamed(t, ChildNamed(t, root, "Tables"), "Round");
    ASSERT_EQ(Objects(t, round).size(), 1u);
    EXPECT_TRUE(SameGuid(Objects(t, round)[0].guid, wq5test::FixtureGuid(44)));
    // Five chosen objects and the one their model load reference names; the link's target is
    // not counted.
    EXPECT_EQ(summary.objects, 6u);
    EXPECT_EQ(summary.failures, 0u);
    EXPECT_TRUE(summary.allItems);
    EXPECT_EQ(MessagesWithText("6 objects were exported."), 1u);
    // The property value travels only into a new target.
    EXPECT_EQ(CountRows(t, "SELECT COUNT(*) FROM tProps;"), 0u);
}

TEST_F(DbExport, ModeTwoWalksThePathAndGivesTheLastNodeThePicture) {
    // The three spellings of the path must lead to the same place. The target isn't replaced
    // between passes, so the second and third exports also meet the nodes a and b that the first
    // one made.
    for (const char* path : {"\\a\\b", "a\\b", "\\\\a\\b"}) {
        SCOPED_TRACE(path);
        ExportSettings s = Settings();
        s.placementMode = 2;
        s.targetPath2 = path;
        ASSERT_TRUE(Export(s, {f.chairs}, {f.furniture}));
        CQDBDatabase* t = Target();
        const DBObjID root = RootOf(t, 1);
        // One child after each pass shows that leading backslashes make no empty node and that a
        // later pass reuses the existing a.
        ASSERT_EQ(Children(t, root).size(), 1u);
        const DBObjID a = ChildNamed(t, root, "a");
        const DBObjID b = ChildNamed(t, a, "b");
        ASSERT_NE(b.id, 0u);
        Item info;
        ASSERT_TRUE(t->GetEntryInfoWithPreview(b, info));
        ASSERT_NE(info.preview, nullptr);
        Gdiplus::Color colour;
        info.preview->GetPixel(1, 1, &colour);
        EXPECT_EQ(colour.GetR(), 220); // the chairs' picture
        delete info.preview;
        // The last node takes the picture of Chairs but not its identity: b comes from the path
        // and is not a copy of the source node.
        EXPECT_FALSE(SameGuid(info.guid, wq5test::FixtureGuid(2)));
        // Still four in the later passes, since objects whose GUIDs are already in the target are
        // not copied a second time.
        EXPECT_EQ(Objects(t, b).size(), 4u);
        // The next pass exports into the same file, so this test's connection is closed first.
        CloseTarget();
    }
}

// The application's default folder picture as a plain image, a bitmap or none: a new node gets
// it whatever its type (the image is the caller's and goes after use), a given preview wins.
class CFolderPictureApp : public CQFWinAppImpl {
public:
    enum class Kind { PlainImage, Bitmap, None };
    explicit CFolderPictureApp(Kind kind) : kind_(kind) {}
    const char* GetCompanyName() override { return "Halvik"; }
    Gdiplus::Image* LoadImageResource(uint32_t id) override {
        if (id != IDB_DEFAULT_FOLDER || kind_ == Kind::None) return nullptr;
        // Both image kinds are read from the same PNG bytes, so the class of the returned object
        // is the one difference between them. The green value 140 is what the test looks for in
        // the stored picture.
        Gdiplus::Bitmap solid(5, 4, Gdiplus::PixelFormat32bppARGB);
        for (INT y = 0; y < 4; ++y)
            for (INT x = 0; x < 5; ++x)
                solid.SetPixel(x, y, Gdiplus::Color(255, 30, 140, 70));
        IStream* stream = gdiplus_test::StreamOver(gdiplus_test::SaveToBytes(solid, u"image/png"));
        Gdiplus::Image* image =
            kind_ == Kind::PlainImage ? new Gdiplus::Image(stream) : new Gdiplus::Bitmap(stream);
        stream->Release();
        // Each call returns a new image that belongs to the caller, so repeated requests can't end
        // up sharing one object.
        return image;
    }

private:
    Kind kind_;
};

TEST(EnsureChildNode, ANewNodeGetsTheDefaultFolderPictureOfAnyImageType) {
    using Kind = CFolderPictureApp::Kind;
    struct Case {
        Kind kind;
        bool withPreview;
        int green; // of the new node's picture; 0 for none
    } const cases[] = {
        {Kind::PlainImage, false, 140},
        {Kind::Bitmap, false, 140},
        {Kind::None, false, 0},
        {Kind::PlainImage, true, 200},
    };
    for (const Case& c : cases) {
        // Packs both inputs into one number for the failure text: Bitmap without a preview shows
        // as 10, None without a preview as 20, and PlainImage with a preview as 1.
        SCOPED_TRACE(static_cast<int>(c.kind) * 10 + c.withPreview);
        wq5test::TempDir dir;
        // The application object isn't passed to anything below. Constructing it is enough for
        // EnsureChildNode to reach its LoadImageResource, so it must stay alive for the whole
        // pass.
        CFolderPictureApp app(c.kind);
        const std::string path = (dir.path() / "target.mdb").string();
        wq5test::MakeEmptyObjectDatabase(path, kTargetId, "Target");
        CQDBDatabaseImpl* target =
            CQDBDatabaseImpl::Open(kTargetId, nullptr, path.c_str(), 0x0409, false, 31);
        ASSERT_NE(target, nullptr);
        DBObjID node;
        ASSERT_TRUE(target->AddRoot(node, 1, "Furniture", nullptr, nullptr));
        // Its green value of 200 differs from the 140 of the default folder, so a single pixel
        // tells which of the two pictures was stored.
        Gdiplus::Bitmap preview(3, 3, Gdiplus::PixelFormat32bppARGB);
        for (INT y = 0; y < 3; ++y)
            for (INT x = 0; x < 3; ++x)
                preview.SetPixel(x, y, Gdiplus::Color(255, 10, 200, 10));
        // The node argument works in both directions: it goes in as the parent root and comes out
        // as the child "Chairs", which the checks below then read.
        ASSERT_TRUE(EnsureChildNode(target, node, "Chairs", 1, c.withPreview ? &preview : nullptr, nullptr));
        Item info;
        ASSERT_TRUE(target->GetEntryInfoWithPreview(node, info));
        EXPECT_EQ(info.name, CString("Chairs"));
        if (c.green == 0) {
            EXPECT_EQ(info.preview, nullptr);
        } else {
            ASSERT_NE(info.preview, nullptr);
            Gdiplus::Color colour;
            info.preview->GetPixel(1, 1, &colour);
            EXPECT_EQ(colour.GetG(), c.green);
        }
        delete info.preview;
        target->Release();
    }
}

// Names are compared exactly. With "Chairs" already under the root the export merges into it and
// one child remains; with "chairs" it adds a second node beside it.
TEST_F(DbExport, AnExactNameMergesAndACaseVariantMakesANodeOfItsOwn) {
    struct Case {
        const char* existing;
        size_t children;
    };
    for (const Case& c : {Case{"Chairs", 1}, Case{"chairs", 2}}) {
        SCOPED_TRACE(c.existing);
        // Each case needs a target that holds nothing from the case before, or the child counts
        // would add up.
        std::filesystem::remove(targetPath);
        wq5test::MakeEmptyObjectDatabase(targetPath, kTargetId, "Target");
        // Declared outside the inner block because its id is needed after the export, to tell the
        // node that was there before from a newly made one.
        DBObjID node;
        {
            CQDBDatabase* t = Target();
            DBObjID root;
            ASSERT_TRUE(t->AddRoot(root, 1, "Mine", nullptr, nullptr));
            ASSERT_TRUE(t->AddHierNode(node, root, c.existing, nullptr, nullptr));
            CloseTarget();
        }
        ExportSettings s = Settings();
        // In mode 1 the chosen node itself becomes a child of the target root. In mode 0 its
        // contents go straight into the root.
        s.placementMode = 1;
        ASSERT_TRUE(Export(s, {f.chairs}, {f.furniture}));
        CQDBDatabase* t = Target();
        const DBObjID root = RootOf(t, 1);
        EXPECT_EQ(Children(t, root).size(), c.children);
        // The contents lie in the merged node, or in the new one beside the case variant.
        for (const Item& child : Children(t, root))
            EXPECT_EQ(Objects(t, child.id).size(), child.id.id == node.id && c.children == 2 ? 0u : 4u);
        CloseTarget();
    }
}

TEST_F(DbExport, AnObjectWhoseGuidIsInTheTargetIsLinkedNotCopied) {
    {
        CQDBDatabase* t = Target();
        DBObjID root, node, existing;
        ASSERT_TRUE(t->AddRoot(root, 1, "Mine", nullptr, nullptr));
        ASSERT_TRUE(t->AddHierNode(node, root, "Elsewhere", nullptr, nullptr));
        // The target's object has the GUID of the source's cube but another name and another
        // parent, so a match can come from the GUID alone.
        const GUID cube = wq5test::FixtureGuid(40);
        ASSERT_TRUE(t->AddObject(existing, node, "my cube", nullptr, &cube));
        CloseTarget();
    }
    ExportSummary summary;
    ASSERT_TRUE(Export(Settings(), {f.chairs}, {f.furniture}, &summary));
    CQDBDatabase* t = Target();
    // Fixture GUIDs carry their number in hexadecimal in the first group: 40 is 0x28, hence
    // 5EED0028. One row means that no second cube was added.
    EXPECT_EQ(CountRows(t, "SELECT COUNT(*) FROM tObj WHERE GUID='{5EED0028-1234-0000-0000-000000000077}';"),
              1u);
    // The object must now also lie in the root and still have the target's own name. A copy from
    // the source would show up as "cube" instead.
    bool linked = false;
    for (const Item& object : Objects(t, RootOf(t, 1)))
        linked |= object.name == CString("my cube");
    EXPECT_TRUE(linked);
    // A linked object counts as exported too: the four objects of Chairs and the one loaded by
    // reference make 5, though the cube was not copied.
    EXPECT_EQ(summary.objects, 5u);
}

TEST_F(DbExport, ItemsOfAnotherCategoryGoIntoTheFirstOneWithNewGuids) {
    ExportSettings s = Settings();
    s.placementMode = 1;
    s.rootCategory = 1;
    // The two items come from different root categories, and rootCategory 1 sends both under the
    // Furniture root. No root of category 2 may appear in the target.
    ASSERT_TRUE(Export(s, {f.chairs, f.others}, {f.furniture, f.others}));
    CQDBDatabase* t = Target();
    EXPECT_EQ(RootOf(t, 2).id, 0u);
    const DBObjID root = RootOf(t, 1);
    const DBObjID chairs = ChildNamed(t, root, "Chairs"), others = ChildNamed(t, root, "Others");
    ASSERT_NE(chairs.id, 0u);
    ASSERT_NE(others.id, 0u);
    Item info;
    ASSERT_TRUE(t->GetEntryInfo(chairs, info));
    // The node whose category matches the target root keeps its GUID, while the one moved in from
    // another category must get a new one.
    EXPECT_TRUE(SameGuid(info.guid, wq5test::FixtureGuid(2)));
    ASSERT_TRUE(t->GetEntryInfo(others, info));
    EXPECT_FALSE(SameGuid(info.guid, wq5test::FixtureGuid(7)));
    // other and extra were already copied as hidden objects of the chairs: linked, not copied.
    EXPECT_EQ(Objects(t, others).size(), 2u);
    // 0x1E is 30, the GUID number of "other". It is reached twice, as a reference from Chairs and
    // as a chosen object in Others, and must still have one row.
    EXPECT_EQ(CountRows(t, "SELECT COUNT(*) FROM tObj WHERE GUID='{5EED001E-1234-0000-0000-000000000077}';"),
              1u);
}

// --- References

TEST_F(DbExport, SharedTexturesAreCopiedOnceAndStandardReferencesStay) {
    ExportSummary summary;
    ASSERT_TRUE(Export(Settings(), {f.chairs}, {f.furniture}, &summary));
    CQDBDatabase* t = Target();
    const DBObjID textures = RootOf(t, 6), materials = RootOf(t, 29);
    ASSERT_EQ(Objects(t, textures).size(), 1u);
    // The reference text of the single copied texture. The copied materials below must name
    // exactly this object and no longer the one in the source.
    const std::string textureCopy = wq5test::NodeRef(t, Objects(t, textures)[0].id);
    // The texture's own data must survive the copy unchanged; it is the references to it that are
    // rewritten.
    EXPECT_EQ(Chunk(t, Objects(t, textures)[0].id, 1), Chunk(source, f.t1, 1));
    std::set<std::string> names;
    for (const Item& m : Objects(t, materials)) {
        names.insert(m.name.GetString());
        const Material material = MaterialOf(Chunk(t, m.id, 1));
        if (m.name == CString("m3")) {
            // The object texture keeps naming the source.
            EXPECT_EQ(material.attached, Ref(f.other));
            continue;
        }
        EXPECT_EQ(material.texture, textureCopy);
        if (m.name == CString("m2")) {
            // A bump name of one space is no reference, and it must pass through as it is, neither
            // resolved nor turned into an empty string.
            EXPECT_EQ(material.bump, " ");
        }
    }
    EXPECT_EQ(names, (std::set<std::string>{"m1", "m2", "m3"}));
    // The box's list: m2 and m3 copied, the standard material kept.
    DBObjID box;
    for (const Item& o : Objects(t, RootOf(t, 1)))
        if (o.name == CString("box")) box = o.id;
    const std::vector<std::string> list = NameList(Chunk(t, box, 1));
    ASSERT_EQ(list.size(), 3u);
    // Searching backwards from position 0 can match just at the start, so this tests the prefix.
    // The number after "*0;" is the database id: 502 for the standard material that was kept, 601
    // for the two materials copied into the target.
    EXPECT_EQ(list[1].rfind("*0;502;", 0), 0u);
    EXPECT_EQ(list[0].rfind("*0;601;", 0), 0u);
    EXPECT_EQ(list[2].rfind("*0;601;", 0), 0u);
    // m3 came along as a referenced item here, and its object texture isn't counted. The next test
    // exports m3 as part of a chosen node and gets a count of 1.
    EXPECT_EQ(summary.sourceReferences, 0u);
}

TEST_F(DbExport, AnExportedMaterialKeepsItsObjectTextureAndCountsIt) {
    ExportSummary summary;
    ASSERT_TRUE(Export(Settings(), {f.materials}, {f.materials}, &summary));
    CQDBDatabase* t = Target();
    for (const Item& m : Objects(t, RootOf(t, 29)))
        if (m.name == CString("m3")) {
            EXPECT_EQ(MaterialOf(Chunk(t, m.id, 1)).attached, Ref(f.other));
        }
    EXPECT_EQ(summary.objects, 3u);
    EXPECT_EQ(summary.sourceReferences, 1u);
    EXPECT_EQ(MessagesWithText("References to objects used as textures"), 1u);
    EXPECT_EQ(MessagesWithText("1 references still point outside"), 1u);
}

// With a main window the export shows its progress window, centred on it, with the count of the
// objects exported so far; it is painted while a message of the run waits and gone afterwards.
TEST_F(DbExport, TheProgressWindowShowsTheCountOverTheMainWindow) {
    CWnd main;
    ASSERT_TRUE(main.CreateEx(0, nullptr, "Main", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr, nullptr));
    app_.m_pMainWnd = &main;
    HWND progress = nullptr;
    std::string count, picture;
    RECT box{}, mainBox{};
    // The hook runs while a message box of the export waits, the one moment at which the test can
    // look at the progress window. Once the window has been found, later calls return at once, so
    // the values come from a single moment.
    pt::OnModalLoop([&](const platform::user32::ModalLoop& loop) {
        if (loop.kind != MSGF_MESSAGEBOX || progress) return;
        progress = ::FindWindowA(nullptr, "Exporting");
        if (!progress) return;
        char text[32] = {};
        ::GetDlgItemTextA(progress, IDC_EXPORT_PROGRESS_COUNT, text, sizeof text);
        count = text;
        ::GetWindowRect(progress, &box);
        ::GetWindowRect(main.m_hWnd, &mainBox);
        picture = pt::SaveSnapshot(progress, "db_export_progress");
    });
    ASSERT_TRUE(Export(Settings(), {f.materials}, {f.materials})); // m3's object texture asks
    // The hook captures local variables by reference, so it must be removed before they go out of
    // scope.
    pt::OnModalLoop(nullptr);
    // The application must not keep a pointer to the main window once that window is destroyed
    // below.
    app_.m_pMainWnd = nullptr;
    main.DestroyWindow();
    ASSERT_NE(progress, nullptr);
    EXPECT_FALSE(::IsWindow(progress));
    // Three materials are exported and the message comes up at m3. The count at that moment
    // depends on the order in which they are listed, so anything from 1 to 3 is right.
    EXPECT_GE(std::atoi(count.c_str()), 1);
    EXPECT_LE(std::atoi(count.c_str()), 3);
    // The centres are found by integer division, which can be off by one pixel when a width or
    // height is odd.
    EXPECT_NEAR((box.left + box.right) / 2, (mainBox.left + mainBox.right) / 2, 1);
    EXPECT_NEAR((box.top + box.bottom) / 2, (mainBox.top + mainBox.bottom) / 2, 1);
    // The picture is an extra check: an empty path means there is no snapshot to compare.
    if (!picture.empty()) {
        pt::Image image;
        ASSERT_TRUE(pt::ReadPng(picture, &image));
        EXPECT_EQ(image.width, box.right - box.left);
    }
}

TEST_F(DbExport, WithoutKeepingStandardReferencesTheStandardMaterialIsCopiedToo) {
    ExportSettings s = Settings();
    s.keepStandardRefs = false;
    ASSERT_TRUE(Export(s, {f.chairs}, {f.furniture}));
    CQDBDatabase* t = Target();
    std::set<std::string> names;
    for (const Item& m : Objects(t, RootOf(t, 29)))
        names.insert(m.name.GetString());
    // "steel" is the standard material that stays a reference under the default settings. With
    // keepStandardRefs off it has to appear among the target's own materials.
    EXPECT_TRUE(names.count("steel"));
}

TEST_F(DbExport, TheObjectTextureMessageComesOncePerProgramRun) {
    ASSERT_TRUE(Export(Settings(), {f.materials}, {f.materials}));
    std::filesystem::remove(targetPath);
    // The second run gets an empty target, so it copies m3 again and meets the same object
    // texture. The message count of 1 is therefore due to the message having been shown before.
    wq5test::MakeEmptyObjectDatabase(targetPath, kTargetId, "Target");
    ASSERT_TRUE(Export(Settings(), {f.materials}, {f.materials}));
    EXPECT_EQ(MessagesWithText("References to objects used as textures"), 1u);
}

TEST_F(DbExport, WithoutReferencedItemsChunkOneIsCopiedByteForByteButLoadReferencesStillGo) {
    ExportSettings s = Settings();
    s.exportReferenced = false;
    ExportSummary summary;
    ASSERT_TRUE(Export(s, {f.chairs}, {f.furniture}, &summary));
    CQDBDatabase* t = Target();
    for (const Item& o : Objects(t, RootOf(t, 1))) {
        SCOPED_TRACE(o.name.GetString());
        DBObjID original;
        // Copied objects keep their GUIDs, which lets the test find each one's original in the
        // source without relying on names or order.
        ASSERT_TRUE(source->FindByGUID(&o.guid, original));
        EXPECT_EQ(Chunk(t, o.id, 1), Chunk(source, original, 1));
    }
    // With referenced items off, neither a texture root nor a material root may be created, not
    // even an empty one.
    EXPECT_EQ(RootOf(t, 6).id, 0u);
    EXPECT_EQ(RootOf(t, 29).id, 0u);
    // extra, which loader loads, lies in the hidden objects.
    const std::vector<Item> hidden = Objects(t, RootOf(t, 31));
    ASSERT_EQ(hidden.size(), 1u);
    EXPECT_TRUE(SameGuid(hidden[0].guid, wq5test::FixtureGuid(31)));
    // The four objects of Chairs and the hidden one make 5: load references are followed even when
    // exportReferenced is off.
    EXPECT_EQ(summary.objects, 5u);
    // The unchanged link keeps the source's string ids; the target knows their texts.
    DBObjID link;
    for (const Item& o : Objects(t, RootOf(t, 1)))
        if (o.name == CString("link")) link = o.id;
    // String ids stored in a chunk mean something only together with the string table of their
    // database. The test therefore compares the texts that the target gives for them.
    qornVector<CQDBDatabase::ObjChunkStrings> strings;
    ASSERT_TRUE(t->GetChunkStrings(link, 1, strings));
    std::set<std::string> texts;
    for (const auto& s : strings.storage())
        texts.insert(s.text.GetString());
    EXPECT_EQ(texts, (std::set<std::string>{Ref(f.other), "second text"}));
}

TEST_F(DbExport, ALinkedObjectIsCopiedIntoTheHiddenObjectsAndTheLinkPointsThere) {
    ASSERT_TRUE(Export(Settings(), {f.chairs}, {f.furniture}));
    CQDBDatabase* t = Target();
    DBObjID link;
    for (const Item& o : Objects(t, RootOf(t, 1)))
        if (o.name == CString("link")) link = o.id;
    const std::vector<uint8_t> chunk = Chunk(t, link, 1);
    ASSERT_EQ(chunk.size(), 32u);
    const std::vector<uint8_t> original = Chunk(source, f.link, 1);
    // The tail from byte 24 on must be the same as in the source. The front isn't compared, since
    // the link now points elsewhere; the loader below reads what it refers to.
    EXPECT_EQ(std::vector<uint8_t>(chunk.begin() + 24, chunk.end()),
              std::vector<uint8_t>(original.begin() + 24, original.end()));
    // The loader belongs to the target and to this object, so ReadLinkChunk looks the string ids
    // up in the target's own table.
    persistence::CQDBLoader loader(t, link);
    CString reference, second;
    ASSERT_TRUE(ReadLinkChunk(chunk.data(), 32, loader, reference, second));
    EXPECT_EQ(second, CString("second text"));
    Item parsed;
    ASSERT_TRUE(QDBNodeRef::Parse(reference, parsed));
    EXPECT_EQ(parsed.id.dbId, kTargetId);
    // The reference names the target database but keeps the GUID of "other", which proves that the
    // link was moved to the copy and not to some new object.
    EXPECT_TRUE(SameGuid(parsed.guid, wq5test::FixtureGuid(30)));
    std::set<std::string> hidden;
    for (const Item& o : Objects(t, RootOf(t, 31)))
        hidden.insert(o.name.GetString());
    EXPECT_EQ(hidden, (std::set<std::string>{"other", "extra"}));
    EXPECT_EQ(Chunk(t, parsed.id, 1), Chunk(source, f.other, 1));
}

// Plain names and subfolders below the source's folder are accepted. A path with "..", an absolute
// path, a drive letter or a missing file leaves the link's text as it was.
TEST_F(DbExport, AModelFileALinkNamesIsTakenFromTheSourceFolderOnly) {
    struct Case {
        const char* file;
        bool copied;
    };
    std::filesystem::create_directories(dir_.path() / "sub");
    // The same model is put into a subfolder, so the backslash case finds a real file. The case
    // with ".." would reach an existing file as well, so it is the form of the path that must rule
    // it out.
    std::filesystem::copy_file(dir_.path() / "cubes.3ds", dir_.path() / "sub" / "cubes.3ds");
    for (const Case& c :
         {Case{"cubes.3ds", true}, Case{"sub\\cubes.3ds", true}, Case{"sub/../cubes.3ds", false},
          Case{"/usr/share/assimp/models/3DS/fels.3ds", false}, Case{"C:\\cubes.3ds", false},
          Case{"missing.3ds", false}}) {
        SCOPED_TRACE(c.file);
        std::filesystem::remove(targetPath);
        wq5test::MakeEmptyObjectDatabase(targetPath, kTargetId, "Target");
        const uint32_t reference = source->AddString(c.file);
        const uint32_t second = source->AddString("file link");
        const std::vector<uint8_t> chunk = wq5test::LinkChunk(reference, second);
        qornVector<uint32_t> ids;
        ids.PushBack(reference);
        ids.PushBack(second);
        // Rewrites the link's chunk in the source on every pass, with the string ids listed next
        // to it. The source is shared by all cases, so each pass replaces the file name of the one
        // before.
        ASSERT_TRUE(source->WriteChunkWithStrings(f.link, 1, chunk.data(), 32, ids));
        ASSERT_TRUE(Export(Settings(), {f.chairs}, {f.furniture}));
        CQDBDatabase* t = Target();
        DBObjID link;
        for (const Item& o : Objects(t, RootOf(t, 1)))
            if (o.name == CString("link")) link = o.id;
        persistence::CQDBLoader loader(t, link);
        CString text, secondText;
        const std::vector<uint8_t> copied = Chunk(t, link, 1);
        ASSERT_TRUE(ReadLinkChunk(copied.data(), 32, loader, text, secondText));
        Item parsed;
        // A copied file turns the link into a node reference, which parses. A file name doesn't
        // parse, so the result of Parse shows which of the two happened.
        EXPECT_EQ(QDBNodeRef::Parse(text, parsed), c.copied) << text.GetString();
        if (c.copied) {
            const std::vector<uint8_t> blob = Chunk(t, parsed.id, 1);
            // The stored chunk has to begin with the marker of the converted model. The bytes of
            // the 3DS file itself would not pass.
            EXPECT_EQ(std::memcmp(blob.data(), "Q3D", 3), 0);
        } else {
            EXPECT_EQ(text, CString(c.file));
        }
        CloseTarget();
    }
}

// --- Failures and deleting the source

// Makes the target refuse to store chunks of one id (a constraint of the chunk table).
void RefuseChunk(const std::string& path, uint32_t chunkId) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    std::string declared;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT sql FROM sqlite_master WHERE name='tChunks';", -1, &st, nullptr);
    if (sqlite3_step(st) == SQLITE_ROW) declared = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
    // The last closing parenthesis ends the column list, so the constraint is inserted right
    // before it. For id 496, "(A, B)" becomes "(A, B, CHECK (ChunkID <> 496))".
    const size_t close = declared.rfind(')');
    ASSERT_NE(close, std::string::npos);
    declared.insert(close, ", CHECK (ChunkID <> " + std::to_string(chunkId) + ")");
    // SQLite can't add a CHECK to an existing table, so the table is dropped and declared again.
    // Its rows are lost with it, which is why this has to run on a target that holds no chunks
    // yet.
    const std::string sql = "DROP TABLE tChunks; " + declared + ";";
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

TEST_F(DbExport, DeleteSourceTakesExactlyTheExportedNodesAfterAFullSuccess) {
    ExportSettings s = Settings();
    s.deleteSource = true;
    ExportSummary summary;
    ASSERT_TRUE(Export(s, {f.chairs}, {f.furniture}, &summary));
    EXPECT_TRUE(summary.sourceDeleted);
    EXPECT_EQ(ChildNamed(source, f.furniture, "Chairs").id, 0u);
    EXPECT_NE(ChildNamed(source, f.furniture, "Tables").id, 0u);
    // Round lies under the same root but wasn't chosen, so its object must stay.
    EXPECT_EQ(Objects(source, f.round).size(), 1u);
    Item info;
    // "other" was copied as the target of a link, not as a chosen item, and the source must keep
    // it.
    EXPECT_TRUE(source->GetEntryInfo(f.other, info));
}

TEST_F(DbExport, AFailingObjectIsRolledBackCountedAndKeepsTheSource) {
    // The constraint goes into the target file before the export opens it. Objects without a chunk
    // 496 are stored as usual, so just part of the run fails.
    RefuseChunk(targetPath, 496);
    ExportSettings s = Settings();
    s.deleteSource = true;
    ExportSummary summary;
    EXPECT_FALSE(Export(s, {f.chairs}, {f.furniture}, &summary));
    // allItems tells that the run got through all its items, not that each object succeeded. It
    // stays true next to a failure count of 1, while a run that stops early sets it to false.
    EXPECT_TRUE(summary.allItems);
    EXPECT_EQ(summary.failures, 1u);
    // A full run over Chairs counts 5. With the refusal the count is 3, matching the three objects
    // found in the target root below.
    EXPECT_EQ(summary.objects, 3u);
    EXPECT_FALSE(summary.sourceDeleted);
    EXPECT_NE(ChildNamed(source, f.furniture, "Chairs").id, 0u);
    EXPECT_EQ(Objects(source, f.chairs).size(), 4u);
    CQDBDatabase* t = Target();
    // The refused object is absent as a whole: no row, no chunk, no link of it.
    EXPECT_EQ(CountRows(t, "SELECT COUNT(*) FROM tObj WHERE GUID='{5EED002B-1234-0000-0000-000000000077}';"),
              0u);
    EXPECT_EQ(CountRows(t, "SELECT COUNT(*) FROM tChunks WHERE ID NOT IN (SELECT ID FROM tObj);"), 0u);
    EXPECT_EQ(CountRows(t, "SELECT COUNT(*) FROM tObjHierLink WHERE Obj NOT IN (SELECT ID FROM tObj);"), 0u);
    EXPECT_EQ(Objects(t, RootOf(t, 1)).size(), 3u);
    EXPECT_EQ(MessagesWithText("1 items could not be exported"), 1u);
}

// The counted positions (1-based, as FailStatementAt counts) of the logged statements that hold
// every one of the given texts and have the given first bound value.
std::vector<size_t> CountedPositionsOf(const std::vector<std::string>& parts, const std::string& first) {
    std::vector<size_t> found;
    size_t n = 0;
    for (const auto& logged : platform::dao::LoggedStatements()) {
        const char* text = logged.sql.c_str() + std::strspn(logged.sql.c_str(), " \t\r\n");
        bool control = false;
        for (const char* verb : {"BEGIN", "COMMIT", "ROLLBACK", "SAVEPOINT", "RELEASE", "PRAGMA"})
            control = control || strncasecmp(text, verb, std::strlen(verb)) == 0;
        if (control) continue;
        ++n;
        bool all = true;
        for (const std::string& part : parts)
            all = all && logged.sql.find(part) != std::string::npos;
        // The emptiness check has to come first, since front on an empty parameter list is
        // undefined.
        if (all && !logged.parameters.empty() && logged.parameters.front() == first) found.push_back(n);
    }
    return found;
}

class DbExportListing : public DbExport {
protected:
    // Where, in an export of Chairs with deleteSource, the source lists Chairs' objects: learnt
    // from one run, after which the fixture is made afresh.
    size_t ChairsObjectListing() {
        ExportSettings s = Settings();
        s.deleteSource = true;
        // Logging starts from an empty log directly before Export, the same point at which the
        // test later arms the failure. Both counts then begin at the same statement.
        platform::dao::ClearStatementLog();
        platform::dao::SetStatementLogging(true);
        platform::dao::FailStatementAt(0);
        EXPECT_TRUE(Export(s, {f.chairs}, {f.furniture}));
        platform::dao::SetStatementLogging(false);
        const std::vector<size_t> at = CountedPositionsOf(
            {"INNER JOIN tObjHierLink", "WHERE tObjHierLink.Parent="}, std::to_string(f.chairs.id));
        // The learning run has deleted Chairs from the source, so the fixture is closed, its files
        // are removed and it is set up again. Closing comes before the removal, and the
        // framework's own TearDown still runs at the end on the new fixture.
        TearDown();
        std::filesystem::remove_all(dir_.path() / "source.mdb");
        std::filesystem::remove_all(dir_.path() / "standard.mdb");
        std::filesystem::remove_all(targetPath);
        SetUp();
        // Positions start at 1, so 0 is free to mean that no statement matched, and the caller
        // rejects it.
        return at.empty() ? 0 : at.front();
    }
};

TEST_F(DbExportListing, AFailedListingCountsAsAFailureAndKeepsTheSource) {
    const size_t at = ChairsObjectListing();
    ASSERT_NE(at, 0u);
    ExportSettings s = Settings();
    s.deleteSource = true;
    ExportSummary summary;
    // The fixture has been through one export already, so the message is judged by its increase
    // over this count.
    const size_t shown = MessagesWithText("1 items could not be exported");
    platform::dao::FailStatementAt(at);
    EXPECT_FALSE(Export(s, {f.chairs}, {f.furniture}, &summary));
    // Switches the failure off before the checks, whose own queries would otherwise be counted
    // towards it.
    platform::dao::FailStatementAt(0);
    EXPECT_EQ(summary.failures, 1u);
    EXPECT_FALSE(summary.sourceDeleted);
    EXPECT_NE(ChildNamed(source, f.furniture, "Chairs").id, 0u);
    EXPECT_EQ(Objects(source, f.chairs).size(), 4u);
    // A listing that fails must not pass for an empty folder. The next test shows that a folder
    // which really is empty exports without failures and is deleted.
    EXPECT_EQ(MessagesWithText("1 items could not be exported"), shown + 1);
}

TEST_F(DbExport, AnEmptyFolderExportsAndItsSourceGoes) {
    DBObjID empty;
    ASSERT_TRUE(source->AddHierNode(empty, f.furniture, "Empty", nullptr, nullptr));
    ExportSettings s = Settings();
    s.deleteSource = true;
    ExportSummary summary;
    ASSERT_TRUE(Export(s, {empty}, {f.furniture}, &summary));
    EXPECT_EQ(summary.failures, 0u);
    EXPECT_TRUE(summary.sourceDeleted);
    EXPECT_EQ(ChildNamed(source, f.furniture, "Empty").id, 0u);
}

TEST_F(DbExport, ANewTargetGetsThePropertyDefinitionsAndValues) {
    ExportSettings s = Settings();
    // The export has to create the file itself here, so the empty target made by the fixture is
    // removed first.
    std::filesystem::remove(targetPath);
    s.createNewDb = true;
    s.targetDbId = kTargetId;
    s.newDbName = "Fresh";
    ASSERT_TRUE(Export(s, {f.chairs}, {f.furniture}));
    // The id given to a new database is remembered in the profile as the last one used.
    EXPECT_EQ(app_.GetProfileInt("UserDBs", "LastUserDBIdUsed", 0), kTargetId);
    CQDBDatabase* t = Target();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(CountRows(t, "SELECT COUNT(*) FROM tPropDefs;"), 1u);
    // The same bit 4 that CreatePropertyTables records in tInfo, so the new target knows that it
    // has property tables.
    EXPECT_TRUE(t->Supports(4));
    DBObjID cube;
    for (const Item& o : Objects(t, RootOf(t, 1)))
        if (o.name == CString("cube")) cube = o.id;
    qornVector<DBProps::DBPropertyValue> values;
    ASSERT_TRUE(t->GetProperties(cube, values));
    ASSERT_EQ(values.Size(), 1u);
    EXPECT_DOUBLE_EQ(values.Element(0).dblVal, 4.5);
    EXPECT_EQ(values.Element(0).name, CString("Weight"));
}

TEST_F(DbExport, AnItemThatCannotBePlacedStopsTheRunAndReportsNothingAsDone) {
    struct Case {
        const char* what;
        std::string item, root;
    };
    // The first item can't be parsed at all. The second root is well formed but names an id the
    // source doesn't have. Both must end the run before anything is counted.
    const std::vector<Case> cases = {
        {"unparsable item", "not a reference", Ref(f.furniture)},
        {"root not in the source", Ref(f.chairs), "*0;501;9999;{00000000-0000-0000-0000-000000000000};"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExportSummary summary;
        ExportSettings s = Settings();
        // Calls the export directly with raw texts, because the point is references that don't
        // belong to any real node.
        EXPECT_FALSE(
            ExportToDatabase(source, s, {CString(c.item.c_str())}, {CString(c.root.c_str())}, &summary));
        EXPECT_FALSE(summary.allItems);
        EXPECT_EQ(summary.objects, 0u);
    }
}

// --- The exported objects in a new process

// Renders objects of a database file in the render program; the raw pixels of object i land in
// prefix_i.raw, the picture in renders/<name>_i.png.
bool RenderInNewProcess(const std::string& database, uint32_t dbId, const std::string& guids,
                        const std::string& prefix) {
    // The strings own the text that envp points to, so they must outlive the spawn call. The
    // pointers are collected after the last push_back, since a growing vector moves its strings
    // and would leave earlier pointers dangling.
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        env.emplace_back(*e);
    env.push_back("WQ5_RENDER_DB=" + database);
    env.push_back("WQ5_RENDER_DBID=" + std::to_string(dbId));
    env.push_back("WQ5_RENDER_GUIDS=" + guids);
    env.push_back("WQ5_RENDER_OUT=" + prefix);
    env.push_back(std::string("WQ5_RENDER_DIR=") + WQ5_DB_RENDER_DIR);
    env.push_back("LP_NUM_THREADS=2");
    env.push_back("ASAN_OPTIONS=detect_leaks=0");
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    // posix_spawn takes no count: a null pointer ends the environment, and argv is closed in the
    // same way.
    envp.push_back(nullptr);
    std::string program = WQ5_DB_RENDER, filter = "--gtest_filter=DatabaseObjects.*";
    char* argv[] = {program.data(), filter.data(), nullptr};
    pid_t pid = 0;
    // posix_spawn reports an error through its return value, and in that case there is no child to
    // wait for.
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, envp.data()) != 0) return false;
    int status = 0;
    waitpid(pid, &status, 0);
    // Both parts are needed: a child killed by a signal has no exit status, and a run with failed
    // tests exits with a nonzero one.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A missing or empty file gives no pixels, which the caller notices by the size. Up to three bytes
// left over at the end are dropped by the division, and copying avoids reading a char buffer
// through a pointer of another type.
std::vector<uint32_t> RawPixels(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<uint32_t> pixels(bytes.size() / 4);
    if (!pixels.empty()) std::memcpy(pixels.data(), bytes.data(), pixels.size() * 4);
    return pixels;
}

TEST_F(DbExport, ExportedObjectsRenderInANewProcessLikeTheSources) {
    ASSERT_TRUE(Export(Settings(), {f.chairs}, {f.furniture}));
    // The target is closed so that the other process opens a finished file that nothing here still
    // holds.
    CloseTarget();
    // The order of the list fixes the file numbers: object 40 lands in the files ending in _0 and
    // object 41 in those ending in _1.
    const std::string guids = platform::win32::GuidToString(wq5test::FixtureGuid(40)) + "," +
                              platform::win32::GuidToString(wq5test::FixtureGuid(41));
    ASSERT_TRUE(RenderInNewProcess(f.sourcePath, wq5test::SourceFixture::kSourceId, guids, PathOf("source")));
    ASSERT_TRUE(RenderInNewProcess(targetPath, kTargetId, guids, PathOf("target")));
    for (const char* n : {"0", "1"}) {
        SCOPED_TRACE(n);
        const std::vector<uint32_t> before = RawPixels(PathOf("source_") + n + ".raw");
        const std::vector<uint32_t> after = RawPixels(PathOf("target_") + n + ".raw");
        ASSERT_EQ(before.size(), 320u * 240u);
        ASSERT_EQ(after.size(), before.size());
        size_t drawn = 0, differing = 0;
        for (size_t i = 0; i < before.size(); ++i) {
            // Masks out the top byte and counts the pixels that differ from the background colour.
            // Without this count, two empty pictures would pass as equal.
            drawn += (before[i] & 0xFFFFFF) != 0x3A6EA5u;
            for (int shift : {0, 8, 16})
                if (std::abs(static_cast<int>((before[i] >> shift) & 0xFF) -
                             static_cast<int>((after[i] >> shift) & 0xFF)) > 8) {
                    // Leaving the channel loop at the first deviation counts a pixel once, even if
                    // all three channels differ. A difference of 8 still passes, 9 does not.
                    ++differing;
                    break;
                }
        }
        EXPECT_GT(drawn, 2000u) << "the object covers part of the picture";
        // One percent of 320 by 240 pixels is 768, so at most 767 pixels may differ between the
        // two renderings.
        EXPECT_LT(differing, before.size() / 100);
    }
}

} // namespace
