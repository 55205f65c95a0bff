// The part document: unit base changes with and without tool documents, scale and transform of its
// members, item records classified against a frame, detail levels, model types, expression
// references and connection points by index.
#include "tests/plugin/meta/model_fixture.h"

#include "plugin/meta/features/detaillevel.h"
#include "plugin/meta/m3d/connections.h"
#include "plugin/meta/m3d/part.h"

#include <cmath>
#include <string>

namespace {

using wq5test::ModelTest;

class PartTest : public ModelTest {};

const std::string kMat = "MAT{1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0 0.0 ";

// A part with one cylinder (a circle of radius 2 at (5, 0) extruded by depth) and a tool document
// holding a connection point at x = 4.
std::string CylinderPart(const char* depth, const std::string& prefs, const char* tools = "") {
    return std::string("PART{ITEMS{SKETCH{NAME{\"S\"} ") + kMat +
           "0.0 0.0 0.0 1.0} LOOP{CIRCLE{POINT{5.0 0.0} RAD{2.0}}}} BASE{NAME{\"B\"} TYP{EXTRUDE} "
           "USED{\"S\"} PARAM{" +
           depth + " 0.0 0.0}}} " + prefs + tools + "}";
}

const char* const kTool = " TOOLDOCS{TOOLDOC{PART{CONNECT{CONNPOINT{MAT{1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 "
                          "0.0 1.0 0.0 4.0 0.0 0.0 1.0}}}} MAT{1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0 "
                          "0.0 8.0 0.0 0.0 1.0}}}";

double Depth(metaTreePtrT part) {
    const metaObjectC base(metaObjectC(metaObjectC(part, 0).findChild("ITEMS"), 0).findChild("BASE"), 0);
    int32_t ok = 0;
    return metaObjListValContainerT<double>(base.findChild("PARAM"), 0).getValueAt(0, ok);
}

TEST_F(PartTest, UnitBase) {
    struct Case {
        const char* name;
        const char* prefs;
        double unitBase;
        bool recurse;
        bool tools;
        double depth;       // of the cylinder afterwards (10 before)
        const char* stored; // UNITBASE afterwards, "" for no PARTPREFS
        double toolPoint;   // x of the tool document's connection point afterwards (4 before)
    } cases[] = {
        {"zero changes and creates nothing", "", 0.0, true, true, 10, "", 4},
        {"no prefs counts as 1, x = 1 stops", "", 1.0, true, true, 10, "PARTPREFS{UNITBASE}", 4},
        {"no prefs counts as 1", "", 1000.0, false, false, 0.01, "PARTPREFS{UNITBASE{1000.0}}", 4},
        {"stored value writes nothing", "PARTPREFS{UNITBASE{0.25}}", 0.25, true, true, 10,
         "PARTPREFS{UNITBASE{0.25}}", 4},
        {"zero old value counts as 1", "PARTPREFS{UNITBASE{0.0}}", 0.5, false, false, 20,
         "PARTPREFS{UNITBASE{0.5}}", 4},
        {"text old value counts as 1", "PARTPREFS{UNITBASE{\"mm\"}}", 0.5, false, false, 20,
         "PARTPREFS{UNITBASE{0.5}}", 4},
        {"without recursion the tools stay", "PARTPREFS{UNITBASE{1.0}}", 0.5, false, true, 20,
         "PARTPREFS{UNITBASE{0.5}}", 4},
        {"with recursion the tools scale by old / new", "PARTPREFS{UNITBASE{1.0}}", 0.5, true, true, 20,
         "PARTPREFS{UNITBASE{0.5}}", 8},
        {"not finite changes nothing", "PARTPREFS{UNITBASE{1.0}}", INFINITY, true, true, 10,
         "PARTPREFS{UNITBASE{1.0}}", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        metaTreePtrT node = Doc(CylinderPart("10.0", c.prefs, c.tools ? kTool : ""));
        const std::string before = Text(node);
        m3dDocumentC(node, 0).setUnitBase(c.unitBase, c.recurse);
        EXPECT_NEAR(Depth(node), c.depth, 1e-12);
        const metaTreePtrT prefs = Find(node, "PARTPREFS");
        EXPECT_EQ(prefs ? Text(prefs) : std::string(), c.stored);
        if (c.unitBase == 0.0) {
            EXPECT_EQ(Text(node), before);
        }
        if (c.tools) {
            const metaTreePtrT tool = Find(Find(node, "TOOLDOCS"), "TOOLDOC");
            const metaTreePtrT point = Find(Find(Find(tool, "PART"), "CONNECT"), "CONNPOINT");
            EXPECT_NEAR(mObjMatrix4x4C(Find(point, "MAT"), 0).getValue()[12], c.toolPoint, 1e-12);
            // The tool's placement follows the tool's own scale only.
            EXPECT_NEAR(mObjMatrix4x4C(Find(tool, "MAT"), 0).getValue()[12], c.toolPoint * 2, 1e-12);
            // The tool document's own unit base is not touched.
            EXPECT_EQ(Find(Find(tool, "PART"), "PARTPREFS"), nullptr);
        }
    }
}

TEST_F(PartTest, ScaleAndTransformReachTheMembers) {
    // A factor of 1 changes no length but creates TOOLDOCS.
    metaTreePtrT one = Doc(CylinderPart("10.0", ""));
    EXPECT_EQ(m3dGeomOpBaseC(one, 0).scale(1.0), 1);
    EXPECT_EQ(Text(one), Text(Doc(CylinderPart("10.0", "TOOLDOCS"))));

    metaTreePtrT part = Doc(CylinderPart("10.0",
                                         "BBOX3D{POINTS3D{POINT3D{0.0 0.0 0.0} POINT3D{1.0 1.0 1.0}}} "
                                         "CONNECT{CONNPOINT{" +
                                             kMat +
                                             "1.0 0.0 0.0 1.0}}} "
                                             "PARTCONSTITEMS{BASE{NAME{\"C\"} TYP{EXTRUDE} "
                                             "PARAM{3.0 0.0 0.0}}}",
                                         kTool));
    m3dGeomOpBaseC view(part, 0);
    EXPECT_EQ(view.scale(2), 1);
    EXPECT_NEAR(Depth(part), 20, 1e-12);
    EXPECT_EQ(Text(Find(Find(part, "PARTCONSTITEMS"), "BASE")),
              "BASE{NAME{\"C\"} TYP{EXTRUDE} PARAM{6.0 0.0 0.0}}");
    EXPECT_EQ(Text(Find(part, "BBOX3D")), "BBOX3D{POINTS3D{POINT3D{0.0 0.0 0.0} POINT3D{2.0 2.0 2.0}}}");
    EXPECT_EQ(mObjMatrix4x4C(Find(Find(Find(part, "CONNECT"), "CONNPOINT"), "MAT"), 0).getValue()[12], 2.0);
    const metaTreePtrT tool = Find(Find(part, "TOOLDOCS"), "TOOLDOC");
    EXPECT_EQ(mObjMatrix4x4C(Find(tool, "MAT"), 0).getValue()[12], 16.0);

    // A quarter turn about z: the sketch, the connection point and the box follow; the tool
    // document keeps its MAT and its content ends where the part's motion takes it.
    matrixC4x4<double> turn;
    turn[0] = 0, turn[1] = 1, turn[4] = -1, turn[5] = 0;
    EXPECT_EQ(view.transform(turn), 1);
    const matrixC4x4<double> sketch =
        mObjMatrix4x4C(Find(Find(Find(part, "ITEMS"), "SKETCH"), "MAT"), 0).getValue();
    EXPECT_EQ(sketch[0], 0.0);
    EXPECT_EQ(sketch[1], 1.0);
    const matrixC4x4<double> point =
        mObjMatrix4x4C(Find(Find(Find(part, "CONNECT"), "CONNPOINT"), "MAT"), 0).getValue();
    EXPECT_NEAR(point[12], 0.0, 1e-12);
    EXPECT_NEAR(point[13], 2.0, 1e-12);
    EXPECT_EQ(mObjMatrix4x4C(Find(tool, "MAT"), 0).getValue()[12], 16.0);
    const matrixC4x4<double> inner =
        mObjMatrix4x4C(Find(Find(Find(Find(tool, "PART"), "CONNECT"), "CONNPOINT"), "MAT"), 0).getValue();
    // The tool's point (8 + 16 = 24 in the part) turned to (0, 24), that is (-16, 24) in the tool.
    EXPECT_NEAR(inner[12], -16.0, 1e-12);
    EXPECT_NEAR(inner[13], 24.0, 1e-12);
}

TEST_F(PartTest, ItemRecordsAreClassifiedAgainstRowTwoOfTheFrame) {
    const double s = std::sqrt(0.5);
    struct Case {
        const char* name;
        const char* depth;
        vectorC3d<double> direction;
        int32_t all;
        int32_t kind; // -1: rejected
    } cases[] = {
        {"parallel", "10.0", {0, 0, 1}, 0, 1},
        {"anti-parallel", "10.0", {0, 0, -1}, 0, 1},
        {"perpendicular", "10.0", {1, 0, 0}, 0, 2},
        {"45 degrees", "10.0", {s, 0, s}, 0, -1},
        {"zero length", "0.0", {0, 0, 1}, 0, -1},
        {"all keeps the feature's kind", "10.0", {s, 0, s}, 1, 0},
        {"all keeps a zero length", "0.0", {s, 0, s}, 1, 0},
    };
    for (const char* docnr : {"", "DOCNR{7}"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " " + docnr);
            m3dPartC part(Doc(CylinderPart(c.depth, docnr)), 0);
            matrixC4x4<double> frame;
            frame[8] = c.direction.x, frame[9] = c.direction.y, frame[10] = c.direction.z;
            pageMemC<itemRecordS> records;
            records.push(itemRecordS{});
            static_cast<m3dDocumentC&>(part).collectItemRecords(frame, records, c.all);
            ASSERT_EQ(records.count(), c.kind < 0 ? 1 : 2);
            if (c.kind < 0) continue;
            EXPECT_EQ(records[1].kind, c.kind);
            EXPECT_EQ(records[1].index, *docnr ? 7 : 0);
            EXPECT_EQ(records[1].diameter, 4.0);
        }
    }
}

TEST_F(PartTest, DetailLevels) {
    const std::string lod =
        "PARTLOD{PARTLODENTS{PARTLODENT{NAME{\"coarse\"} PARTLODEXCFEATLST{\"B\" \"MISSING\"}} "
        "PARTLODENT{NAME{\"fine\"} PARTLODEXCFEATLST{\"S\"}} PARTLODENT{NAME{\"coarse\"} "
        "PARTLODEXCFEATLST{\"X\"}}}}";
    metaTreePtrT node = Doc(CylinderPart("10.0", lod.c_str()));
    m3dPartC part(node, 0);
    const m3dPartDetailLevelC level = part.getDetailLevel();
    const pageMemC<mzComStringC> names = level.getEntryNames();
    ASSERT_EQ(names.count(), 3);
    EXPECT_EQ(names[2], mzComStringC("coarse"));
    EXPECT_EQ(level.findEntry(mzComStringC("fine")).getNode(),
              Child(Find(Find(node, "PARTLOD"), "PARTLODENTS"), 1));
    EXPECT_EQ(level.findEntry(mzComStringC("Fine")).getNode(), nullptr);
    // The second entry of a name is searched too.
    EXPECT_EQ(level.isFeatureExcluded(mzComStringC("coarse"), mzComStringC("X")), 1);
    EXPECT_EQ(level.isFeatureExcluded(mzComStringC("fine"), mzComStringC("X")), 0);
    // An unknown level changes nothing.
    const std::string before = Text(node);
    EXPECT_EQ(part.applyDetailLevel(mzComStringC("medium")), 0);
    EXPECT_EQ(Text(node), before);
    // A known one removes its features (a missing name is passed over) and every entry.
    EXPECT_EQ(part.applyDetailLevel(mzComStringC("coarse")), 1);
    EXPECT_EQ(Find(Find(node, "ITEMS"), "BASE"), nullptr);
    EXPECT_NE(Find(Find(node, "ITEMS"), "SKETCH"), nullptr);
    EXPECT_EQ(Text(Find(node, "PARTLOD")), "PARTLOD{PARTLODENTS}");
}

TEST_F(PartTest, ModelTypePrefixesReferencesAndConnections) {
    struct Case {
        const char* part;
        bool negative;
    } cases[] = {{"PART{MTYP{NEG}}", true},
                 {"PART{MTYP{neg}}", false},
                 {"PART", false},
                 {"PART{MTYP{\"NEG\"}}", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.part);
        metaTreePtrT node = Doc(c.part);
        EXPECT_EQ(m3dPartC(node, 0).isNegativeModel(), c.negative);
        // Reading leaves an MTYP.
        EXPECT_NE(Find(node, "MTYP"), nullptr);
    }
    int32_t ok = 1;
    EXPECT_EQ(m3dPartC(Doc("PART"), 0).getModelType(&ok), mzComStringC());
    EXPECT_EQ(ok, 0);

    m3dPartC part(Doc("PART{PARTATTR{DOCNAMEPRE{\"a\" \"b\"}} CONNECT{CONNPOINT{NAME{\"p\"}} NAME{\"x\"} "
                      "CONNPOINT{NAME{\"q\"}}} PARTEXPRREFS{PARTEXPRREF PARTEXPRREF}}"),
                  0);
    pageMemC<mzComStringC> prefixes;
    part.getDocNamePrefixes(prefixes);
    ASSERT_EQ(prefixes.count(), 2);
    EXPECT_EQ(prefixes[1], mzComStringC("b"));
    const m3dConnectionsC connections = part.getConnections();
    EXPECT_EQ(connections.countConnPoints(), 2);
    EXPECT_EQ(connections.getConnPoint(1).getNameValue(), mzComStringC("q"));
    EXPECT_EQ(connections.getConnPoint(1).getConnections().getNode(), connections.getNode());
    EXPECT_EQ(m3dConnPointC(Doc("CONNPOINT"), 0).getConnections().getNode(), nullptr);
    EXPECT_EQ(connections.getConnPoint(2).getNode(), nullptr);
    const m3dPartExprRefsC refs = part.getExpressionReferences();
    EXPECT_EQ(refs.count(), 2);
    // Entries without a reference find no node, nor the null handle; a set reference is found.
    EXPECT_EQ(refs.findByReference(connections.getNode()).getNode(), nullptr);
    refs.getEntry(1).getReference().setTarget(connections.getNode());
    EXPECT_EQ(refs.findByReference(connections.getNode()).getNode(), refs.getEntry(1).getNode());
    EXPECT_EQ(refs.findByReference(nullptr).getNode(), nullptr);
    // Attributes and preferences are the part's members seen as document views.
    EXPECT_EQ(part.getPartPreferences().getOwnerPart().getNode(), part.getNode());
    EXPECT_EQ(part.getAttributes().getNode(), Find(part.getNode(), "PARTATTR"));
    // The box: asking whether there is one creates none; getting it does.
    EXPECT_FALSE(part.hasBoundingBox());
    EXPECT_EQ(Find(part.getNode(), "BBOX3D"), nullptr);
    const m3dBoundingBoxC box = part.getBoundingBox();
    EXPECT_TRUE(part.hasBoundingBox());
    EXPECT_EQ(box.getNode(), Find(part.getNode(), "BBOX3D"));
    EXPECT_EQ(part.getBoundingBox().getNode(), box.getNode()) << "the same child again";
}

} // namespace
