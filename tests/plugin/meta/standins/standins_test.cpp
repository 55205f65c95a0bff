// The 3D document and feature bases with stand-ins registered, under tags of their own, for a base
// feature and a sketch with two geometric bases (the library's classes serve parts, assemblies and
// members): the registry's dispatch cases, the document operations reaching their class, document numbers,
// member and tool-document placements, and reference renames through nested histories. A program of its own,
// so that the model's registration table stays that of the library.
#include "tests/plugin/meta/model_fixture.h"

#include "plugin/meta/features/featgen.h"
#include "plugin/meta/m3d/annotationsets.h"
#include "plugin/meta/m3d/document.h"
#include "plugin/meta/parametric/paramdocument.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <typeinfo>

namespace {

using wq5test::ModelTest;

// Renames its USED reference and answers isCut with 0; the other operations stay the base's.
class standinBaseC : public m3dFeatGenC {
public:
    META_VIEW_CONSTRUCTORS(standinBaseC, m3dFeatGenC)
    static mzComStringC tag() { return mzComStringC("STANDINBASE"); }
    uint32_t isCut() override { return 0; }
    uint32_t renameReference(const mzComStringC& oldName, const mzComStringC& newName) override {
        const metaObjStrC used(findChild("USED"), 0);
        if (!used.getNode() || used.getValue() != oldName) return 0;
        used.setValue(newName);
        return 1;
    }
};

class standinSketchBaseC : public m3dGeomOpBaseC {
public:
    META_VIEW_CONSTRUCTORS(standinSketchBaseC, m3dGeomOpBaseC)
};

// Two geometric bases, one override of each operation for both.
class standinSketchC : public standinSketchBaseC, public m3dFeatGenC {
public:
    META_VIEW_CONSTRUCTORS2(standinSketchC, standinSketchBaseC, m3dFeatGenC)
    static mzComStringC tag() { return mzComStringC("STANDINSKETCH"); }
    int32_t scale(double) override {
        metaObjIntC(standinSketchBaseC::getChild("SCALED"), 0).setValue(1);
        return 7;
    }
    int32_t transform(const matrixC4x4<double>&) override { return 8; }
};

// Resolves by putting a plane in its own place, and counts its calls in the plane's NAME.
class standinSplitC : public m3dFeatGenC {
public:
    META_VIEW_CONSTRUCTORS(standinSplitC, m3dFeatGenC)
    static mzComStringC tag() { return mzComStringC("STANDINSPLIT"); }
    int32_t resolveIntoItems() override {
        const metaObjectC plane = metaObjectC::createNamed("PLANE", 0);
        plane.setNameValue(getNameValue());
        m3dPartItemsC(getParent(), 0).insertItem(m3dFeatGenC(plane.getNode(), 0), 0, getNode(), nullptr);
        metaTreeApi* api = getMetaTreeApi();
        api->releaseNode(getNode());
        return 1;
    }
};

// Resolves to 0 and stays.
class standinStopC : public m3dFeatGenC {
public:
    META_VIEW_CONSTRUCTORS(standinStopC, m3dFeatGenC)
    static mzComStringC tag() { return mzComStringC("STANDINSTOP"); }
    int32_t resolveIntoItems() override {
        metaObjIntC(getChild("CALLS"), 0).setValue(metaObjIntC(getChild("CALLS"), 0).getValue() + 1);
        return 0;
    }
};

// Changes the tree and stays: resolved once all the same.
class standinKeepC : public m3dFeatGenC {
public:
    META_VIEW_CONSTRUCTORS(standinKeepC, m3dFeatGenC)
    static mzComStringC tag() { return mzComStringC("STANDINKEEP"); }
    int32_t resolveIntoItems() override {
        metaObjIntC(getChild("CALLS"), 0).setValue(metaObjIntC(getChild("CALLS"), 0).getValue() + 1);
        return 1;
    }
};

const metaClassRegistrationT<m3dFeatGenC, standinSplitC> registerSplit;
const metaClassRegistrationT<m3dFeatGenC, standinStopC> registerStop;
const metaClassRegistrationT<m3dFeatGenC, standinKeepC> registerKeep;
const metaClassRegistrationT<m3dFeatGenC, standinBaseC> registerBaseFeature;
const metaClassRegistrationT<m3dGeomOpBaseC, standinBaseC> registerBaseGeometry;
const metaClassRegistrationT<m3dFeatGenC, standinSketchC> registerSketchFeature;
const metaClassRegistrationT<m3dGeomOpBaseC, standinSketchC, m3dFeatGenC> registerSketchGeometry;

class StandinsTest : public ModelTest {};

const std::string kId = "1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0 0.0 ";

TEST_F(StandinsTest, WhatTheLookupClassesFind) {
    metaTreePtrT part = Doc("PART"), pdoc = Doc("PDOC"), sketch = Doc("STANDINSKETCH"),
                 base = Doc("STANDINBASE");
    const auto geometric = [](metaTreePtrT n) { return m3dGeomOpBaseC::interfaceForNode(n).interface; };
    const auto document = [](metaTreePtrT n) { return m3dDocumentC::interfaceForNode(n).interface; };
    const auto feature = [](metaTreePtrT n) { return m3dFeatGenC::interfaceForNode(n).interface; };

    // PART under both lookup classes as the library's part; PDOC under the documents' only.
    ASSERT_NE(geometric(part), nullptr);
    EXPECT_EQ(typeid(*geometric(part)), typeid(m3dPartC));
    EXPECT_EQ(typeid(*document(part)), typeid(m3dPartC));
    // The parametric document is the library's own class.
    ASSERT_NE(document(pdoc), nullptr);
    EXPECT_EQ(typeid(*document(pdoc)), typeid(m3dParamDocumentC));
    EXPECT_EQ(geometric(pdoc), nullptr);
    // STANDINSKETCH under the geometric lookup is the geometric part the sketch has through m3dFeatGenC.
    standinSketchC* asFeature = dynamic_cast<standinSketchC*>(feature(sketch));
    ASSERT_NE(asFeature, nullptr);
    m3dGeomOpBaseC* asGeometry = geometric(sketch);
    EXPECT_EQ(dynamic_cast<standinSketchC*>(asGeometry), dynamic_cast<standinSketchC*>(geometric(sketch)));
    EXPECT_EQ(asGeometry, static_cast<m3dGeomOpBaseC*>(
                              static_cast<m3dFeatGenC*>(dynamic_cast<standinSketchC*>(asGeometry))));
    m3dGeomOpBaseC plain(sketch, 0);
    EXPECT_EQ(plain.scale(2), 7);
    EXPECT_EQ(plain.transform({}), 8);
    EXPECT_EQ(Text(sketch), "STANDINSKETCH{SCALED{1}}");
    // STANDINBASE through two helpers: two interface objects on this thread.
    ASSERT_NE(feature(base), nullptr);
    ASSERT_NE(geometric(base), nullptr);
    EXPECT_NE(static_cast<void*>(dynamic_cast<standinBaseC*>(feature(base))),
              static_cast<void*>(dynamic_cast<standinBaseC*>(geometric(base))));
    // Other case and other families find nothing.
    EXPECT_EQ(geometric(Doc("Part")), nullptr);
    EXPECT_EQ(document(Doc("MEMBER")), nullptr);
    EXPECT_EQ(feature(Doc("PART")), nullptr);
}

TEST_F(StandinsTest, DocumentOperationsReachTheirClass) {
    metaTreePtrT part =
        Doc("PART{ANNOTATIONSETS{ANNOTATIONSETPOINT{ANNOTATIONPOINT{POINT3D{1.0 2.0 3.0}}}}}");
    m3dGeomOpBaseC geometric(part, 0);
    EXPECT_EQ(geometric.scale(2), 1);
    EXPECT_EQ(Text(Find(Find(Find(part, "ANNOTATIONSETS"), "ANNOTATIONSETPOINT"), "ANNOTATIONPOINT")),
              "ANNOTATIONPOINT{POINT3D{2.0 4.0 6.0}}");
    m3dDocumentC doc(part, 0);
    ASSERT_EQ(doc.collectDocuments().count(), 1);
    EXPECT_EQ(doc.collectDocuments().at(0), part);
    metaTreePtrT attributes = doc.getAttributes().getNode();
    EXPECT_EQ(attributes, Find(part, "PARTATTR"));
    metaTreePtrT preferences = doc.getPreferences().getNode();
    EXPECT_EQ(preferences, Find(part, "PARTPREFS"));

    // A parametric document: no geometric class.
    metaTreePtrT pdoc =
        Doc("PDOC{ANNOTATIONSETS{ANNOTATIONSETPOINT{ANNOTATIONPOINT{POINT3D{1.0 2.0 3.0}}}}}");
    m3dDocumentC param(pdoc, 0);
    const std::string before = Text(pdoc);
    EXPECT_EQ(param.scale(2), 0);
    EXPECT_EQ(param.transform({}), 0);
    EXPECT_EQ(param.collectDocuments().count(), 0);
    EXPECT_EQ(Text(pdoc), before);
    EXPECT_EQ(m3dDocumentC(Doc("FIGURE"), 0).collectDocuments().count(), 0);

    // A container's document is a plain view that reaches the part's class.
    metaTreePtrT member = Doc("MEMBER{ASSEMBLY PART}");
    EXPECT_EQ(m3dDocumentContainerC(member, 0).getDocument().collectDocuments().at(0), Find(member, "PART"));
}

TEST_F(StandinsTest, DocumentNumbers) {
    metaTreePtrT assembly =
        Doc("ASSEMBLY{MEMBER{PART} MEMBER{PART{DOCNR{9}}} MEMBER{ASSEMBLY{MEMBER{PART}}}}");
    m3dDocumentC doc(assembly, 0);
    EXPECT_EQ(doc.collectDocumentNodes().count(), 5);
    EXPECT_EQ(doc.findDocumentNodeByNumber(42), nullptr);
    // Every document had a DOCNR read; those without one now hold an empty one.
    EXPECT_EQ(Text(assembly),
              "ASSEMBLY{MEMBER{PART{DOCNR}} MEMBER{PART{DOCNR{9}}} MEMBER{ASSEMBLY{MEMBER{PART{DOCNR}} "
              "DOCNR}} DOCNR}");
    EXPECT_EQ(doc.findDocumentNodeByNumber(9), Find(Child(assembly, 1), "PART"));
    EXPECT_EQ(doc.renumberDocuments(1), 5);
    EXPECT_EQ(Text(assembly), "ASSEMBLY{MEMBER{PART{DOCNR{2}}} MEMBER{PART{DOCNR{3}}} MEMBER{ASSEMBLY{MEMBER{"
                              "PART{DOCNR{5}}} DOCNR{4}}} DOCNR{1}}");
    EXPECT_EQ(doc.findDocumentNodeByNumber(4), Find(Child(assembly, 2), "ASSEMBLY"));

    // Two part members: the assembly 1, the parts 2 and 3.
    metaTreePtrT two = Doc("ASSEMBLY{MEMBER{PART} MEMBER{PART}}");
    EXPECT_EQ(m3dDocumentC(two, 0).renumberDocuments(1), 3);
    EXPECT_EQ(Text(two), "ASSEMBLY{MEMBER{PART{DOCNR{2}}} MEMBER{PART{DOCNR{3}}} DOCNR{1}}");
}

matrixC4x4<double> Rigid(double angle, double x, double y, double z, bool mirror) {
    matrixC4x4<double> m;
    const double c = std::cos(angle), s = std::sin(angle);
    m[0] = c, m[1] = s, m[4] = -s, m[5] = c;
    m[12] = x, m[13] = y, m[14] = z;
    if (mirror) m[10] = -1;
    return m;
}

TEST_F(StandinsTest, MembersMoveAsTheAssemblyMovesThem) {
    const std::string text =
        "ASSEMBLY{MEMBER{PART{CONNECT{CONNPOINT{MAT{" + kId + "1.0 0.0 0.0 1.0}}}} MAT{" + kId +
        "1.0 2.0 3.0 1.0}} MEMBER{PART MAT{0.0 1.0 0.0 0.0 -1.0 0.0 0.0 0.0 0.0 0.0 1.0 0.0 "
        "4.0 5.0 6.0 1.0}}}";
    metaTreePtrT byAssembly = Doc(text), byMembers = Doc(text);
    const matrixC4x4<double> m = Rigid(0.3, 10, -2, 1, true);
    EXPECT_EQ(m3dGeomOpBaseC(byAssembly, 0).transform(m), 1);
    m3dGeomOpBaseC(byMembers, 0).transformChildren(m, mzComStringC("MEMBER"));
    // The assembly's own transform also goes through its (created) MATES list.
    EXPECT_EQ(metaObjectC(byAssembly, 0).removeChild("MATES"), 1);
    EXPECT_EQ(Text(byMembers), Text(byAssembly));
    // The documents keep their own coordinates.
    EXPECT_EQ(Text(Find(Child(byMembers, 0), "PART")),
              "PART{CONNECT{CONNPOINT{MAT{" + kId + "1.0 0.0 0.0 1.0}}}}");
}

TEST_F(StandinsTest, ToolDocumentsStayWhereThePartMovesThem) {
    // A tool placed by a rotated and moved MAT, holding a point in its own coordinates.
    const matrixC4x4<double> mat = Rigid(0.7, 3, -4, 5, false);
    std::string matText;
    for (double v : mat.m) {
        char number[32];
        std::snprintf(number, sizeof number, "%.17g ", v);
        matText += number;
    }
    metaTreePtrT part = Doc("PART{TOOLDOCS{TOOLDOC{PART{ANNOTATIONSETS{ANNOTATIONSETPOINT{ANNOTATIONPOINT{"
                            "POINT3D{1.0 2.0 3.0}}}}} MAT{" +
                            matText + "}}}}");
    metaTreePtrT tool = Child(Child(part, 0), 0);
    metaTreePtrT point = Find(Child(Child(Child(Find(tool, "PART"), 0), 0), 0), "POINT3D");
    const auto inPart = [&] {
        const matrixC4x4<double> placed = mObjMatrix4x4C(Find(tool, "MAT"), 0).getValue();
        return transformPoint3d(metaObjPoint3dC(point, 0).getValue(), placed.m);
    };
    const std::string placement = Text(Find(tool, "MAT"));
    for (const matrixC4x4<double>& m : {Rigid(1.1, 10, 20, -30, false), Rigid(-2.5, 0, 1, 2, true)}) {
        const vectorC3d<double> want = transformPoint3d(inPart(), m.m);
        EXPECT_EQ(m3dGeomOpBaseC(part, 0).transform(m), 1);
        const vectorC3d<double> got = inPart();
        EXPECT_NEAR(got.x, want.x, 1e-12);
        EXPECT_NEAR(got.y, want.y, 1e-12);
        EXPECT_NEAR(got.z, want.z, 1e-12);
        EXPECT_EQ(Text(Find(tool, "MAT")), placement);
    }
    // A unit change scales the tool's content and its placement's translation together.
    const vectorC3d<double> before = inPart();
    EXPECT_EQ(m3dGeomOpBaseC(part, 0).scale(25.4), 1);
    const vectorC3d<double> after = inPart();
    EXPECT_NEAR(after.x, before.x * 25.4, 1e-11);
    EXPECT_NEAR(after.y, before.y * 25.4, 1e-11);
    EXPECT_NEAR(after.z, before.z * 25.4, 1e-11);
}

// Tool documents holding parts with tool documents, as deep as the text form allows: the part's
// walks queue one another instead of nesting.
TEST_F(StandinsTest, ToolDocumentsAsDeepAsTheTextForm) {
    const int kUnits = 1664; // TOOLDOCS, TOOLDOC and PART each
    std::string text = "PART{";
    for (int i = 0; i < kUnits; ++i)
        text += "ANNOTATIONSETS{ANNOTATIONSETPOINT{ANNOTATIONPOINT{POINT3D{1.0 0.0 0.0}}}} "
                "TOOLDOCS{TOOLDOC{MAT{" +
                kId + "1.0 0.0 0.0 1.0} PART{";
    for (int i = 0; i < kUnits; ++i)
        text += "}}}";
    text += "}";
    metaTreePtrT doc = Doc(text);
    ASSERT_NE(doc, nullptr);
    m3dGeomOpBaseC part(doc, 0);
    EXPECT_EQ(part.scale(2), 1);
    matrixC4x4<double> m;
    m[12] = 1;
    EXPECT_EQ(part.transform(m), 1);
    // Each level's MAT moves it by 1 in x from the level above: scaled, by 2. Every point, at 1 in its
    // own frame, is at 2 after the scale; the motion by 1 of the whole part reaches every level as a
    // motion by 1 in its own frame (the placements are translations), so each point ends at 3.
    metaTreePtrT level = doc;
    for (int k = 0; k < kUnits; ++k) {
        const vectorC3d<double> p =
            metaObjPoint3dC(Find(Child(Child(Child(level, 0), 0), 0), "POINT3D"), 0).getValue();
        ASSERT_EQ(p, (vectorC3d<double>{3, 0, 0})) << k;
        metaTreePtrT tool = Child(Child(level, 1), 0);
        ASSERT_EQ(mObjMatrix4x4C(Find(tool, "MAT"), 0).getValue()[12], 2.0) << k;
        level = Find(tool, "PART");
    }
}

TEST_F(StandinsTest, FeatureOperationsAndRenames) {
    metaTreePtrT feature = Doc("FOEFEAT{USED{\"S\"} HISTORY{STANDINBASE{USED{\"S\"}} STANDINBASE{USED{\"T\"} "
                               "HISTORY{STANDINBASE{USED{\"S\"}} "
                               "STANDINCUT{USED{\"S\"}}}}}}");
    m3dFeatGenC view(feature, 0);
    // The foreign feature has no class: its count is that of its history, nested histories included.
    EXPECT_EQ(view.renameReference(mzComStringC("S"), mzComStringC("S2")), 2u);
    EXPECT_EQ(Text(feature), "FOEFEAT{USED{\"S\"} HISTORY{STANDINBASE{USED{\"S2\"}} STANDINBASE{USED{\"T\"} "
                             "HISTORY{STANDINBASE{USED{\"S2\"}} "
                             "STANDINCUT{USED{\"S\"}}}}}}");
    // A registered feature adds its own count to its history's.
    m3dFeatGenC second(Child(Find(feature, "HISTORY"), 1), 0);
    EXPECT_EQ(second.renameReference(mzComStringC("T"), mzComStringC("T2")), 1u);
    EXPECT_EQ(second.renameReference(mzComStringC("S2"), mzComStringC("S3")), 1u);
    EXPECT_EQ(second.isCut(), 0u);
    EXPECT_EQ(m3dFeatGenC(Find(Find(second.getNode(), "HISTORY"), "STANDINCUT"), 0).isCut(), 2u);

    // The interface object itself runs the defaults of what its class keeps, without recursing.
    m3dFeatGenC* object = m3dFeatGenC::interfaceForNode(second.getNode()).interface;
    ASSERT_NE(object, nullptr);
    nodeRebindGuardC bound(*object, second.getNode());
    pageMemC<axisRecordS> records;
    EXPECT_EQ(object->resolveIntoItems(), 1);
    EXPECT_EQ(object->collectItemRecords(records), 0u);
    EXPECT_TRUE(object->hasHistory());
    EXPECT_EQ(object->renameReference(mzComStringC("T2"), mzComStringC("T3")), 1u);
}

TEST_F(StandinsTest, RenamesThroughHistoriesAsDeepAsTheTextForm) {
    const int kUnits = 2498;
    std::string text = "PART{ITEMS{";
    for (int i = 0; i < kUnits; ++i)
        text += "STANDINBASE{USED{\"S\"} HISTORY{";
    for (int i = 0; i < kUnits; ++i)
        text += "}}";
    text += "}}";
    metaTreePtrT doc = Doc(text);
    ASSERT_NE(doc, nullptr);
    const m3dFeatureBaseCollectionC items(Child(doc, 0), 0);
    EXPECT_EQ(items.renameReferenceAll(mzComStringC("S"), mzComStringC("R")), static_cast<uint32_t>(kUnits));
    EXPECT_EQ(m3dFeatGenC(Child(Child(doc, 0), 0), 0).renameReference(mzComStringC("R"), mzComStringC("Q")),
              static_cast<uint32_t>(kUnits));
    // Scaling and transforming the items reach every level without recursion.
    m3dFeatureBaseCollectionC list(Child(doc, 0), 0);
    EXPECT_EQ(list.scale(2), 1);
    EXPECT_EQ(list.transform({}), 1);
}

// resolveItems: the walk starts again after each change, resolves every selected item once, and stops
// at the first 0.
TEST_F(StandinsTest, ResolveItemsAfterChanges) {
    metaTreePtrT items =
        Doc("ITEMS{STANDINSPLIT{NAME{\"A\"}} STANDINKEEP PLANE STANDINSPLIT{NAME{\"B\"}} STANDINKEEP}");
    const m3dPartItemsC list(items, 0);
    pageMemC<mzComStringC> none;
    EXPECT_EQ(list.resolveItems(1, none), 1);
    EXPECT_EQ(
        Text(items),
        "ITEMS{PLANE{NAME{\"A\"}} STANDINKEEP{CALLS{1}} PLANE PLANE{NAME{\"B\"}} STANDINKEEP{CALLS{1}}}");
    // Mode 0 selects the listed tags only; a 0 stops the walk before the next item.
    metaTreePtrT stop = Doc("ITEMS{STANDINKEEP STANDINSTOP STANDINKEEP}");
    pageMemC<mzComStringC> tags;
    tags.push(mzComStringC("STANDINSTOP"));
    EXPECT_EQ(m3dPartItemsC(stop, 0).resolveItems(0, tags), 0);
    EXPECT_EQ(Text(stop), "ITEMS{STANDINKEEP STANDINSTOP{CALLS{1}} STANDINKEEP}");
    tags.push(mzComStringC("STANDINKEEP"));
    EXPECT_EQ(m3dPartItemsC(stop, 0).resolveItems(1, tags), 1); // nothing selected
    EXPECT_EQ(m3dPartItemsC(stop, 0).resolveItems(0, tags), 0);
    EXPECT_EQ(Text(stop), "ITEMS{STANDINKEEP{CALLS{1}} STANDINSTOP{CALLS{2}} STANDINKEEP}");
}

} // namespace
