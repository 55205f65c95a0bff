// Geometry representations: the list's operations reach each element through the class registered
// for its tag, the alternative format ignores scale, transform and unit changes, files are added
// whole or not at all, and the part document drives the list from its own operations.
#include "tests/plugin/meta/model_fixture.h"
#include "tests/support/temp_dir.h"

#include "plugin/meta/auxiliary/geomreps.h"
#include "plugin/meta/m3d/part.h"

#include <string>

namespace {

using wq5test::ModelTest;

// A kind that records what reaches it: VAL scaled, the matrix's element 12 and the unit base with
// its flag written down.
class testGeomRepC : public mGeomRepresentationC {
public:
    META_VIEW_CONSTRUCTORS(testGeomRepC, mGeomRepresentationC)
    static mzComStringC tag() { return mzComStringC("TESTGEOMREP"); }
    // The result 7 is neither 0 nor 1, so the tests can tell this override's answer from that of
    // an element that does nothing or of the list.
    int32_t scale(double factor) override {
        metaObjDoubleC value(getChild("VAL"), 0);
        value.setValue(value.getValue() * factor);
        return 7;
    }
    // The test documents have no MOVED member, so getChild has to add it; its presence afterwards
    // proves that the call arrived.
    int32_t transform(const matrixC4x4<double>& m) override {
        metaObjDoubleC(getChild("MOVED"), 0).setValue(m[12]);
        return 7;
    }
    // The flag is stored as a number so that it appears in the text the tests compare.
    void setUnitBase(double unitBase, bool flag) override {
        metaObjDoubleC(getChild("UNIT"), 0).setValue(unitBase);
        metaObjDoubleC(getChild("FLAG"), 0).setValue(flag ? 1.0 : 0.0);
    }
    // Uses findChild, not getChild, so asking for the content does not add a VAL member.
    metaObjectC getContent() override { return metaObjectC(findChild("VAL"), 0); }
};

// Constructed before the tests run, this ties the tag to the class. Without it a TESTGEOMREP
// element would be treated like OTHERREP below, and the overrides would not be reached.
const metaClassRegistrationT<mGeomRepresentationC, testGeomRepC> g_testGeomRep;

class GeomRepsTest : public ModelTest {};

const char* const kAltFormat = "ALTFMTREP{ALTFMTREPCONTENT{CODE{0} SIZE{3} DATA{\"QUJD\"} FMTNAME{\"STEP\"} "
                               "FMTVERSION{\"AP214\"} FMTOPTIONS{\"\"} FILENAME{\"a.stp\"}}}";

TEST_F(GeomRepsTest, TheListReachesEachElementThroughItsRegisteredClass) {
    // Four cases in one list: a kind that ignores the operations, the recording kind, a tag
    // without a class and a bare number without a name.
    metaTreePtrT list =
        Doc(std::string("GEOMREPS{") + kAltFormat + " TESTGEOMREP{VAL{1.5}} OTHERREP{VAL{1.0}} 4.0}");
    const std::string alt = Text(Find(list, "ALTFMTREP"));
    const mGeomRepresentationsC reps(list, 0);
    ASSERT_EQ(reps.elementCount(), 4);
    matrixC4x4<double> move;
    move[12] = 9.0;

    // The list answers 1 for the whole run; the 7 of the single element is not passed on.
    EXPECT_EQ(reps.scale(2.0), 1);
    EXPECT_EQ(reps.transform(move), 1);
    reps.setUnitBase(0.5, true);
    // 1.5 * 2.0 gives VAL 3.0. The other members stand in the order in which the calls first wrote
    // them.
    EXPECT_EQ(Text(Find(list, "TESTGEOMREP")), "TESTGEOMREP{VAL{3.0} MOVED{9.0} UNIT{0.5} FLAG{1.0}}");
    EXPECT_EQ(Text(Find(list, "ALTFMTREP")), alt);
    EXPECT_EQ(Text(Find(list, "OTHERREP")), "OTHERREP{VAL{1.0}}");

    // One by one: the alternative format and the unregistered tag and nameless node give 0.
    struct Case {
        int32_t index;
        int32_t scaled;
        const char* contentName;
    } cases[] = {{0, 0, "ALTFMTREPCONTENT"}, {1, 7, "VAL"}, {2, 0, ""}, {3, 0, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        mGeomRepresentationC rep = reps.at(c.index);
        // The factor 1.0 reaches the override but leaves VAL as it is, so the calls can be made
        // one by one without disturbing the document.
        EXPECT_EQ(rep.scale(1.0), c.scaled);
        EXPECT_EQ(rep.transform(move), c.scaled);
        EXPECT_EQ(rep.getContentName().toUtf8(), c.contentName);
        // A content node is expected exactly where a content name is, which ties the two answers
        // together.
        EXPECT_EQ(rep.getContent().getNode() != nullptr, *c.contentName != '\0');
    }
    EXPECT_EQ(Text(Find(list, "OTHERREP")), "OTHERREP{VAL{1.0}}");

    EXPECT_EQ(reps.findByContentName(mzComStringC("VAL")).getNode(), Find(list, "TESTGEOMREP"));
    EXPECT_EQ(reps.findByContentName(mzComStringC("ALTFMTREPCONTENT")).getNode(), Find(list, "ALTFMTREP"));
    // Content names are matched by case, unlike attribute names.
    EXPECT_EQ(reps.findByContentName(mzComStringC("altfmtrepcontent")).getNode(), nullptr);
}

TEST_F(GeomRepsTest, ContentOfAnEmptyAlternativeFormatCreatesNothing) {
    metaTreePtrT rep = Doc("ALTFMTREP");
    mGeomRepresentationC view(rep, 0);
    // The node is seen through the base view, and reading its content must not add an empty
    // ALTFMTREPCONTENT.
    EXPECT_EQ(view.getContent().getNode(), nullptr);
    view.setUnitBase(1000.0, true);
    EXPECT_EQ(Text(rep), "ALTFMTREP");
}

TEST_F(GeomRepsTest, FilesAreAddedWholeOrNotAtAll) {
    wq5test::TempDir dir;
    // 37 is odd, so 1000 steps pass through all 256 byte values, zero included; treating the data
    // as text anywhere would damage it.
    std::string bytes;
    for (int i = 0; i < 1000; ++i)
        bytes += static_cast<char>(i * 37);
    const std::filesystem::path first = dir.write("first.igs", bytes);
    const std::filesystem::path second = dir.write("second.stp", "ISO-10303-21;");
    metaTreePtrT rep = Doc("ALTFMTREP");
    const mGeomRepAltFormatC alt(rep, 0);
    const auto path = [](const std::filesystem::path& p) {
        return mzComStringC::fromUtf8(p.string().c_str());
    };

    // The checks below index both contents, so the test stops if either file was not attached.
    ASSERT_TRUE(alt.addContentFile(path(first), mzComStringC("first.igs"), mzComStringC("IGES"),
                                   mzComStringC("5.3"), mzComStringC("")));
    ASSERT_TRUE(alt.addContentFile(path(second), mzComStringC("second.stp"), mzComStringC("STEP"),
                                   mzComStringC("AP214"), mzComStringC("schema=AP214")));
    // A file that cannot be read (missing, or a folder) attaches nothing.
    const std::string before = Text(rep);
    EXPECT_FALSE(alt.addContentFile(path(dir.path() / "missing.igs"), mzComStringC("missing.igs"),
                                    mzComStringC("IGES"), mzComStringC(""), mzComStringC("")));
    EXPECT_FALSE(alt.addContentFile(path(dir.path()), mzComStringC("dir"), mzComStringC("IGES"),
                                    mzComStringC(""), mzComStringC("")));
    // Comparing the whole text also rules out a content element left half filled by the failed
    // calls.
    EXPECT_EQ(Text(rep), before);

    ASSERT_EQ(alt.contentCount(), 2);
    // With several files attached, the content of the representation is the first one.
    EXPECT_EQ(mGeomRepAltFormatC(rep, 0).getContent().getNode(), alt.contentAt(0).getNode());
    const mGeomRepAltFormatContentC second0 = alt.contentAt(1);
    // SIZE is the number of bytes in the file, 13, and not the length of DATA, which takes 18
    // base64 characters and is written without padding.
    EXPECT_EQ(Text(second0.getNode()), "ALTFMTREPCONTENT{CODE{0} SIZE{13} DATA{\"SVNPLTEwMzAzLTIxOw\"} "
                                       "FMTNAME{\"STEP\"} FMTVERSION{\"AP214\"} FMTOPTIONS{\"schema=AP214\"} "
                                       "FILENAME{\"second.stp\"}}");
    const std::filesystem::path out = dir.path() / "out.igs";
    // Writes the stored data back to disk, so the comparison below covers both encoding and
    // decoding.
    ASSERT_EQ(alt.contentAt(0).saveFile(path(out)), 1);
    EXPECT_EQ(wq5test::ReadFileBytes(out), bytes);
    EXPECT_EQ(mGeomRepAltFormatContentC::tag().toUtf8(), "ALTFMTREPCONTENT");
}

TEST_F(GeomRepsTest, ThePartDrivesItsRepresentations) {
    wq5test::TempDir dir;
    // 300 KiB that are no text.
    std::string bytes(300 * 1024, '\0');
    // A fixed formula gives the same bytes on each run, so a failure can be repeated.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>((i * 2654435761u) >> 13);
    const std::filesystem::path file = dir.write("big.bin", bytes);
    metaTreePtrT part = Doc("PART{ITEMS GEOMREPS{ALTFMTREP TESTGEOMREP{VAL{2.0}}}}");
    const m3dPartC view(part, 0);
    ASSERT_TRUE(mGeomRepAltFormatC(view.getGeomRepresentations().at(0), 0)
                    .addContentFile(mzComStringC::fromUtf8(file.string().c_str()), mzComStringC("big.bin"),
                                    mzComStringC("BIN"), mzComStringC("1"), mzComStringC("")));
    // Taken after the file was attached and before the document is changed, as the reference for
    // showing that the three operations leave it alone.
    const std::string alt = Text(Find(Find(part, "GEOMREPS"), "ALTFMTREP"));

    // A second view of the same part node; what it does is seen through the nodes already at hand.
    m3dDocumentC document(part, 0);
    document.scale(1000.0);
    matrixC4x4<double> m;
    // A quarter turn in the xy plane with a shift of 5 along x; the recording kind keeps only
    // element 12, the shift.
    m[0] = 0, m[1] = 1, m[4] = -1, m[5] = 0, m[12] = 5.0;
    document.transform(m);
    // The call passes false, yet the expected text has FLAG{1.0}: the flag given to the document
    // is not the one its representations receive.
    document.setUnitBase(0.5, false);
    EXPECT_EQ(Text(Find(Find(part, "GEOMREPS"), "ALTFMTREP")), alt);
    // Scale 1000, then the unit change's content scale leaves it alone: the representation is told
    // the new unit base instead.
    EXPECT_EQ(Text(Find(Find(part, "GEOMREPS"), "TESTGEOMREP")),
              "TESTGEOMREP{VAL{2000.0} MOVED{5.0} UNIT{0.5} FLAG{1.0}}");
    const std::filesystem::path out = dir.path() / "out.bin";
    // Saved after all three operations, so equal bytes show that the attached file came through
    // them unchanged.
    ASSERT_EQ(mGeomRepAltFormatC(view.getGeomRepresentations().at(0), 0)
                  .contentAt(0)
                  .saveFile(mzComStringC::fromUtf8(out.string().c_str())),
              1);
    EXPECT_EQ(wq5test::ReadFileBytes(out), bytes);

    // Without GEOMREPS none is created.
    metaTreePtrT bare = Doc("PART{ITEMS}");
    m3dDocumentC(bare, 0).setUnitBase(2.0, true);
    m3dDocumentC(bare, 0).transform(m);
    // Neither call may add the list as a side effect, so a part without representations stays
    // without them.
    EXPECT_EQ(Find(bare, "GEOMREPS"), nullptr);
}

TEST_F(GeomRepsTest, AddChildNodeAppendsAnEmptyChild) {
    metaTreePtrT node = Doc("X{A{1.0}}");
    // Adds a new child even though one named A exists already, and returns the new node, not the
    // existing one.
    const metaTreePtrT added = metaObjectC(node, 0).addChildNode(mzComStringC("A"));
    EXPECT_EQ(Text(node), "X{A{1.0} A}");
    // The number counts children of that name from zero, so 1 is the second A, the one just added.
    EXPECT_EQ(metaObjectC(node, 0).findChildByKeyNumber(1, "A"), added);
}

} // namespace
