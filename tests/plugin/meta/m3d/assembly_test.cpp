// Assemblies: document lists and numbers, unit changes with and without recursion, records, frames
// and cosmetic sketches through placed members (rigid, scaled, singular), member placements, member
// paths and references, negative members, and mates (scaling, resolution, grouping, axes).
#include "tests/plugin/meta/model_fixture.h"

#include "plugin/meta/m3d/assembly/mates.h"
#include "plugin/meta/m3d/part.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace {

using wq5test::ModelTest;

class AssemblyTest : public ModelTest {};

std::string Mat(const matrixC4x4<double>& m) {
    std::string text = "MAT{";
    for (int i = 0; i < 16; ++i) {
        char number[40];
        std::snprintf(number, sizeof number, "%.17g%s", m[i], std::floor(m[i]) == m[i] ? ".0" : "");
        text += (i ? " " : "") + std::string(number);
    }
    return text + "}";
}

std::string Moved(double x, double y, double z) {
    return Mat(wq5test::Translation(x, y, z));
}

// The turn about z that maps (1, 0, 0) to (0, 1, 0).
matrixC4x4<double> QuarterTurn() {
    matrixC4x4<double> m;
    m[0] = 0, m[1] = 1, m[4] = -1, m[5] = 0;
    return m;
}

double UnitBase(metaTreePtrT document, const char* prefs) {
    int32_t ok = 0;
    const double v = mDocumentPrefsC(metaObjectC(document, 0).findChild(prefs), 0).getUnitBaseValue(ok);
    return ok ? v : -1.0;
}

TEST_F(AssemblyTest, DocumentListsAndNumbers) {
    metaTreePtrT a1 = Doc("ASSEMBLY{MEMBER{PART{NAME{\"P1\"}}} MEMBER{ASSEMBLY{MEMBER{PART{NAME{\"P3\"}}}}} "
                          "MEMBER{MAT}}");
    m3dDocumentC doc(a1, 0);
    metaTreePtrT p1 = Find(Child(a1, 0), "PART");
    metaTreePtrT a2 = Find(Child(a1, 1), "ASSEMBLY");
    metaTreePtrT p3 = Find(Child(a2, 0), "PART");
    const pageMemC<metaTreePtrT> nodes = doc.collectDocumentNodes();
    ASSERT_EQ(nodes.count(), 4);
    EXPECT_EQ(nodes[0], a1);
    EXPECT_EQ(nodes[1], p1);
    EXPECT_EQ(nodes[2], a2);
    EXPECT_EQ(nodes[3], p3);
    const pageMemC<metaTreePtrT> leaves = doc.collectDocuments();
    ASSERT_EQ(leaves.count(), 2);
    EXPECT_EQ(leaves[0], p1);
    EXPECT_EQ(leaves[1], p3);

    EXPECT_EQ(m3dDocumentC(Doc("ASSEMBLY{MEMBER{PART} MEMBER{PART}}"), 0).renumberDocuments(1), 3);
    EXPECT_EQ(m3dDocumentC(Doc("ASSEMBLY"), 0).collectDocuments().count(), 0);

    // Navigation: the owner member of P3, its member list, that list's assembly, the root.
    const m3dPartC part(p3, 0);
    EXPECT_TRUE(part.getOwnerMember().isMember());
    EXPECT_EQ(part.getOwnerMember().getParentMembers().getAssembly().getNode(), a2);
    EXPECT_EQ(part.getRootAssembly().getNode(), a1);
    EXPECT_EQ(m3dDocumentC(a1, 0).getRootAssembly().getNode(), a1);
    EXPECT_FALSE(m3dMembersC(a1, 0).getMember(3).isMember());
    EXPECT_EQ(m3dMembersC(a1, 0).indexOfMember(m3dMemberC(Child(a1, 2), 0)), 2);
    EXPECT_EQ(m3dMembersC(a2, 0).indexOfMember(m3dMemberC(Child(a1, 2), 0)), -1);
}

TEST_F(AssemblyTest, ScaleTransformAndUnitBase) {
    const std::string text = "ASSEMBLY{MEMBER{PART{ITEMS{POINT3D{1.0 0.0 0.0}}} " + Moved(10, 0, 0) +
                             "} MEMBER{ASSEMBLY{MEMBER{PART " + Moved(0, 4, 0) + "}} " + Moved(0, 0, 8) +
                             "}}";
    {
        metaTreePtrT a = Doc(text);
        const std::string before = Text(a);
        EXPECT_EQ(m3dAsmC(a, 0).scale(1), 1);
        EXPECT_EQ(Text(a), before);
        EXPECT_EQ(m3dGeomOpBaseC(a, 0).scale(2), 1);
        EXPECT_EQ(m3dMemberC(Child(a, 0), 0).getMatrix()[12], 20.0);
        EXPECT_EQ(m3dMemberC(Child(Find(Child(a, 1), "ASSEMBLY"), 0), 0).getMatrix()[13], 8.0);
        EXPECT_TRUE(Find(a, "MATES") != nullptr);
    }
    {
        // The identity still rewrites every MAT (and the documents stay).
        metaTreePtrT a = Doc("ASSEMBLY{MEMBER{PART}}");
        EXPECT_EQ(m3dAsmC(a, 0).transform({}), 1);
        EXPECT_EQ(Text(a), "ASSEMBLY{MEMBER{PART " + Mat({}) + "} MATES}");
    }
    struct Case {
        const char* name;
        double unitBase;
        bool recurse;
        double x;      // member 1's translation afterwards (10 before)
        double stored; // the assembly's UNITBASE, -1 for none
        double nested; // the nested part's UNITBASE, -1 for none
    } cases[] = {
        {"zero does nothing", 0.0, true, 10.0, -1.0, -1.0},
        {"not finite does nothing", NAN, true, 10.0, -1.0, -1.0},
        {"inch without recursion", 25.4, false, 10.0 / 25.4, 25.4, -1.0},
        {"inch with recursion", 25.4, true, 10.0 / 25.4, 25.4, 25.4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        metaTreePtrT a = Doc(text);
        m3dDocumentC(a, 0).setUnitBase(c.unitBase, c.recurse);
        EXPECT_NEAR(m3dMemberC(Child(a, 0), 0).getMatrix()[12], c.x, 1e-12);
        EXPECT_EQ(UnitBase(a, "ASMPREFS"), c.stored);
        metaTreePtrT nested = Find(Child(Find(Child(a, 1), "ASSEMBLY"), 0), "PART");
        EXPECT_EQ(UnitBase(nested, "PARTPREFS"), c.nested);
        if (c.stored < 0) continue;
        // A repeat changes nothing.
        const std::string after = Text(a);
        m3dDocumentC(a, 0).setUnitBase(c.unitBase, c.recurse);
        EXPECT_EQ(Text(a), after);
    }
    {
        // With the unit already stored, the recursion still reaches the documents below.
        metaTreePtrT a = Doc("ASSEMBLY{ASMPREFS{UNITBASE{25.4}} MEMBER{PART " + Moved(10, 0, 0) + "}}");
        m3dDocumentC(a, 0).setUnitBase(25.4, true);
        EXPECT_EQ(m3dMemberC(Child(a, 1), 0).getMatrix()[12], 10.0);
        EXPECT_EQ(UnitBase(Find(Child(a, 1), "PART"), "PARTPREFS"), 25.4);
    }
}

// A part whose one record runs along z from (1, 2, 3) (a cylinder of radius 2 about x = 1, y = 2,
// from z = 3 to 13), and the frames it is asked with.
std::string RecordPart() {
    return "PART{DOCNR{7} ITEMS{SKETCH{NAME{\"S\"} " + Moved(0, 0, 3) +
           " LOOP{CIRCLE{POINT{1.0 2.0} RAD{2.0}}}} BASE{NAME{\"B\"} TYP{EXTRUDE} USED{\"S\"} "
           "PARAM{10.0 0.0 0.0}}}}";
}

TEST_F(AssemblyTest, RecordsAndFramesThroughMembers) {
    matrixC4x4<double> scaled;
    scaled[0] = scaled[5] = scaled[10] = 2.0;
    scaled[12] = 10.0;
    matrixC4x4<double> singular;
    singular[10] = 0.0;
    struct Case {
        const char* name;
        matrixC4x4<double> m;
        int records; // 0: the member is left out
        vectorC3d<double> start;
    } cases[] = {
        {"translated", wq5test::Translation(10, 0, 0), 1, {11, 2, 3}},
        {"turned", QuarterTurn(), 1, {-2, 1, 3}},
        {"scaled", scaled, 1, {12, 4, 6}},
        {"singular", singular, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        metaTreePtrT a = Doc("ASSEMBLY{MEMBER{" + RecordPart() + " " + Mat(c.m) + "}}");
        pageMemC<itemRecordS> records;
        m3dDocumentC(a, 0).collectItemRecords({}, records, 0);
        ASSERT_EQ(records.count(), c.records);
        if (!c.records) continue;
        EXPECT_NEAR(records[0].start.x, c.start.x, 1e-12);
        EXPECT_NEAR(records[0].start.y, c.start.y, 1e-12);
        EXPECT_NEAR(records[0].start.z, c.start.z, 1e-12);
        EXPECT_EQ(records[0].index, 7);
    }
    // The frame the part sees: F x inverse(M); a frame perpendicular to the record in the assembly
    // stays perpendicular in the part also when M scales (the rigid inverse would tilt it).
    matrixC4x4<double> inverse;
    ASSERT_TRUE(memberFrameInverse(wq5test::Translation(10, 0, 0), inverse));
    EXPECT_EQ(inverse[12], -10.0);
    matrixC4x4<double> shear;
    shear[4] = 1.0; // y picks up x
    ASSERT_TRUE(memberFrameInverse(shear, inverse));
    const matrixC4x4<double> back = matrixProduct(shear, inverse);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(back[i], i % 5 == 0 ? 1.0 : 0.0, 1e-15);
    EXPECT_FALSE(memberFrameInverse(singular, inverse));
}

TEST_F(AssemblyTest, CosmeticSketchesTwoLevelsDownAndPlacements) {
    const std::string sketch = "ANNOTATIONSETS{ANNOTATIONSETCOSDRAWS{ANNOTATIONCOSSKETCH{NAME{\"C\"} " +
                               Moved(1, 0, 0) + " COSSHAPES{LINE{POINT{0.0 0.0} POINT{1.0 1.0}}}}}}";
    metaTreePtrT a1 = Doc("ASSEMBLY{MEMBER{PART} MEMBER{ASSEMBLY{MEMBER{PART{DOCNR{3} " + sketch +
                          " ITEMS} " + Moved(0, 5, 0) + "}} " + Mat(QuarterTurn()) + "}}");
    metaTreePtrT results = Doc("RESULTS");
    m3dDocumentC(a1, 0).collectCosmeticSketches({}, metaObjectC(results, 0));
    ASSERT_EQ(metaObjectC(results, 0).countChildren("ANNOTATIONCOSSKETCH"), 1);
    // Its MAT x inner MAT x outer MAT: (1, 0, 0) + (0, 5, 0), turned: (-5, 1, 0).
    const matrixC4x4<double> placed = getCosSketchResultAt(metaObjectC(results, 0), 0).getMatrix();
    EXPECT_NEAR(placed[12], -5.0, 1e-12);
    EXPECT_NEAR(placed[13], 1.0, 1e-12);

    metaTreePtrT a2 = Find(Child(a1, 1), "ASSEMBLY");
    const m3dMemberC m2(Child(a2, 0), 0);
    matrixC4x4<double> out;
    ASSERT_TRUE(getMemberPlacement(m2, m3dDocumentC(a1, 0), out));
    EXPECT_NEAR(out[12], -5.0, 1e-12);
    EXPECT_NEAR(out[13], 0.0, 1e-12);
    ASSERT_TRUE(getMemberPlacement(m2, m3dDocumentC(a2, 0), out));
    EXPECT_EQ(out[13], 5.0);
    // Not an ancestor; not a member.
    EXPECT_FALSE(getMemberPlacement(m3dMemberC(Child(a1, 0), 0), m3dDocumentC(a2, 0), out));
    EXPECT_FALSE(getMemberPlacement(m3dMemberC(a2, 0), m3dDocumentC(a1, 0), out));
}

// Six members; the fifth holds a sub-assembly of two parts with connection points.
std::string PathAssembly() {
    std::string text = "ASSEMBLY{";
    for (int i = 1; i <= 6; ++i) {
        if (i == 5)
            text += "MEMBER{ASSEMBLY{MEMBER{PART} MEMBER{PART{CONNECT{CONNPOINT{NAME{\"CP1\"}}}}}}} ";
        else
            text += "MEMBER{PART{NAME{\"P" + std::to_string(i) + "\"}}} ";
    }
    // Ten more, so that "010" has a member to address.
    for (int i = 7; i <= 10; ++i)
        text += "MEMBER{PART{NAME{\"P" + std::to_string(i) + "\"}}} ";
    return text + "}";
}

TEST_F(AssemblyTest, MemberPathsAndReferences) {
    EXPECT_EQ(referenceConnPointName("CP1@2@5").toStdString(), "CP1");
    EXPECT_EQ(referencePath("CP1@2@5").path.toStdString(), "2@5");
    EXPECT_EQ(referencePath("CP1@2@5").rest.toStdString(), "2@5");
    EXPECT_EQ(referencePath("CP1").path.length(), 0);
    EXPECT_EQ(referenceConnPointName("CP1").length(), 0);
    memberPathS p = referencePath("x@2@5");
    EXPECT_EQ(p.popIndex(), 5);
    EXPECT_EQ(p.restCopy().toStdString(), "2");
    EXPECT_EQ(p.popIndex(), 2);
    EXPECT_EQ(p.restLength(), 0);
    p.reset();
    EXPECT_EQ(p.restCopy().toStdString(), "2@5");
    mzComStringC r("A@1@2");
    replaceReferenceConnPointName(r, "B");
    EXPECT_EQ(r.toStdString(), "B@1@2");
    r = "A";
    replaceReferenceConnPointName(r, "B");
    EXPECT_EQ(r.toStdString(), "B@");

    metaTreePtrT a = Doc(PathAssembly());
    const std::string before = Text(a);
    const m3dDocumentC top(a, 0);
    metaTreePtrT sub = Find(Child(a, 4), "ASSEMBLY");
    struct Case {
        const char* path;
        metaTreePtrT member; // null: an empty view
    } cases[] = {
        {"2@5", Child(sub, 1)}, {"5", Child(a, 4)}, {"010", Child(a, 9)}, {"0", nullptr},
        {"11", nullptr},        {"1@3", nullptr},   {"", nullptr},        {"-1", nullptr},
        {"+2", nullptr},        {"2@", nullptr},    {"@5", nullptr},      {"4294967297", nullptr},
        {"3@2@5", nullptr},     {" 5", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        memberPathS path{c.path, c.path};
        EXPECT_EQ(resolveMemberPath(path, top).getNode(), c.member);
    }
    EXPECT_EQ(Text(a), before); // resolving creates nothing

    memberPathS built;
    ASSERT_TRUE(buildMemberPath(built, top, m3dMemberC(Child(sub, 1), 0)));
    EXPECT_EQ(built.path.toStdString(), "2@5");
    EXPECT_EQ(built.rest.toStdString(), "2@5");
    ASSERT_TRUE(buildMemberPath(built, m3dDocumentC(sub, 0), m3dMemberC(Child(sub, 1), 0)));
    EXPECT_EQ(built.path.toStdString(), "2");
    EXPECT_FALSE(buildMemberPath(built, m3dDocumentC(sub, 0), m3dMemberC(Child(a, 0), 0)));
    EXPECT_EQ(built.path.length(), 0);
    EXPECT_EQ(memberPathOf(m3dMemberC(Child(a, 5), 0), built, top).path.toStdString(), "6");

    EXPECT_EQ(buildConnPointReference(top, m3dMemberC(Child(sub, 1), 0), "CP1").toStdString(), "CP1@2@5");
    EXPECT_EQ(buildConnPointReference(top, m3dMemberC(Child(sub, 1), 0), "CP9").length(), 0);
    EXPECT_EQ(buildConnPointReference(top, m3dMemberC(Child(a, 4), 0), "CP1").length(), 0);
    EXPECT_EQ(resolveConnPointReference("CP1@2@5", top).getNode(),
              Find(Find(Find(Child(sub, 1), "PART"), "CONNECT"), "CONNPOINT"));
    EXPECT_EQ(resolveConnPointReference("CP1@5", top).getNode(), nullptr);
}

TEST_F(AssemblyTest, RemoveNegativeMembers) {
    metaTreePtrT a = Doc("ASSEMBLY{MEMBER{PART{MTYP{NEG}}} MEMBER{ASSEMBLY{MEMBER{PART{MTYP{NEG}}}}} "
                         "MEMBER{PART{MTYP{NEG}}}}");
    EXPECT_EQ(m3dDocumentC(a, 0).removeNegativeMembers(), 3);
    EXPECT_EQ(Text(a), "ASSEMBLY{MEMBER{ASSEMBLY}}");
    EXPECT_EQ(m3dDocumentC(Doc("PART{MTYP{NEG}}"), 0).removeNegativeMembers(), 0);
}

// Members 1 and 2 are parts with connection points A (Z up) and B (Z down) and C (Z along x);
// member 3 holds an assembly.
std::string MateAssembly(const std::string& mates) {
    matrixC4x4<double> down;
    down[5] = -1, down[10] = -1;
    matrixC4x4<double> along;
    along[0] = 0, along[2] = -1, along[8] = 1, along[10] = 0;
    const std::string points = "CONNECT{CONNPOINT{NAME{\"A\"} " + Mat({}) + "} CONNPOINT{NAME{\"B\"} " +
                               Mat(down) + "} CONNPOINT{NAME{\"C\"} " + Mat(along) + "}}";
    return "ASSEMBLY{MEMBER{PART{" + points + "}} MEMBER{PART{" + points + "} " + Mat(QuarterTurn()) +
           "} MEMBER{ASSEMBLY{MEMBER{PART}}} MATES{" + mates + "}}";
}

std::string Mate(const char* tag, const char* first, const char* second, const char* values = "") {
    return std::string(tag) + "{MEMBER{\"" + first + "\" \"" + second + "\"} " + values + "} ";
}

TEST_F(AssemblyTest, MatesScaleAndResolve) {
    metaTreePtrT a = Doc(MateAssembly(Mate("TRANSZ", "A@1", "A@2", "VALUE{10.0} FREEVAL{3.0}") +
                                      Mate("TRANSZ", "A@1", "A@2", "FREEVAL{3.0} MINVAL{-1.0} MAXVAL{5.0}") +
                                      Mate("ROTATEZ", "A@1", "B@2", "VALUE{10.0}")));
    m3dMatesC mates = m3dAsmC(a, 0).getMates();
    EXPECT_EQ(mates.scale(2), 1);
    const m3dMateC m0 = mates.getMate(0), m1 = mates.getMate(1), m2 = mates.getMate(2);
    EXPECT_EQ(m0.getValue(), 20.0);
    EXPECT_EQ(m0.getFreeValue(), 3.0);
    EXPECT_EQ(m1.getFreeValue(), 6.0);
    EXPECT_EQ(m1.getMinValue(), -2.0);
    EXPECT_EQ(m1.getMaxValue(), 10.0);
    EXPECT_FALSE(m1.hasValue());
    EXPECT_EQ(m2.getValue(), 10.0);
    int32_t ok = 1;
    EXPECT_EQ(m1.getValue(&ok), 0.0);
    EXPECT_EQ(ok, 0);
    EXPECT_FALSE(mates.getMate(3, &ok).getNode());
    EXPECT_EQ(ok, 0);

    m3dMemberC first, second;
    EXPECT_TRUE(m0.resolveMembers(first, second));
    EXPECT_EQ(first.getNode(), Child(a, 0));
    EXPECT_EQ(second.getNode(), Child(a, 1));
    m3dConnPointC p0, p1;
    EXPECT_TRUE(m2.resolveConnectionPoints(p0, p1));
    EXPECT_EQ(p1.getNameValue().toStdString(), "B");

    struct Case {
        const char* first;
        const char* second;
        int32_t expected;
    } cases[] = {
        {"A@1", "C@2", 2}, // perpendicular
        {"A@1", "B@2", 1}, // opposite
        {"A@1", "A@2", 2}, // the same way
        {"A@1", "A@3", 0}, // member 3 holds an assembly
        {"A@1", "A@9", 0}, // no such member
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " " + c.second);
        metaTreePtrT b = Doc(MateAssembly(Mate("ROTATEZ", c.first, c.second)));
        EXPECT_EQ(m3dAsmC(b, 0).getMates().getMate(0).compareAxisDirections(), c.expected);
    }
}

TEST_F(AssemblyTest, MatesGroupAndWrite) {
    metaTreePtrT a = Doc(MateAssembly(Mate("TRANSZ", "A@1", "B@1") + Mate("TRANSZ", "A@2", "B@2") +
                                      Mate("ROTATEZ", "A@2", "B@1") + Mate("ROTATEZ", "B@1", "A@2")));
    const m3dMatesC mates = m3dAsmC(a, 0).getMates();
    const pageMemC<m3dMateListT> bySecond = mates.groupBySecondMember();
    ASSERT_EQ(bySecond.count(), 2);
    // Second members 1, 2, 1, 2.
    ASSERT_EQ(bySecond[0].count(), 2);
    EXPECT_EQ(bySecond[0][1].getNode(), mates.getMate(2).getNode());
    EXPECT_EQ(bySecond[1].count(), 2);
    EXPECT_EQ(mates.matesWithFirstMember("2").count(), 2);
    // The last two share the members but not the order: two groups of their own.
    const pageMemC<m3dMateListT> byConnection = mates.groupByConnection();
    EXPECT_EQ(byConnection.count(), 4);
    metaTreePtrT same = Doc(MateAssembly(Mate("TRANSZ", "A@1", "B@2") + Mate("ROTATEZ", "A@1", "B@2")));
    EXPECT_EQ(m3dAsmC(same, 0).getMates().groupByConnection().count(), 1);

    const m3dMateC mate = mates.getMate(0);
    const std::string before = Text(a);
    EXPECT_FALSE(mate.setMembers(m3dMemberC(Child(a, 2), 0), "A", m3dMemberC(Child(a, 0), 0), "A"));
    EXPECT_FALSE(mate.setMembers(m3dMemberC(Child(a, 0), 0), "Z", m3dMemberC(Child(a, 1), 0), "A"));
    EXPECT_EQ(Text(a), before);
    EXPECT_TRUE(mate.setMembers(m3dMemberC(Child(a, 1), 0), "C", m3dMemberC(Child(a, 0), 0), "A"));
    mzComStringC e0, e1;
    mate.getMembers().getEntries(e0, e1);
    EXPECT_EQ(e0.toStdString(), "C@2");
    EXPECT_EQ(e1.toStdString(), "A@1");
    EXPECT_TRUE(mate.getMembers().setConnPointNames("B", "C"));
    mate.getMembers().getEntries(e0, e1);
    EXPECT_EQ(e0.toStdString(), "B@2");
    EXPECT_EQ(e1.toStdString(), "C@1");
}

} // namespace
