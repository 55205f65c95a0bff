// The part of one build: the NX objects recorded per neutral feature and sketch, copies, and the
// facet models of the bodies that are shown.
#include "plugin/geomcore/cdlklib/ugpart.h"

#include "platform/nxopen/nxopen/geometry.h"
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/uf_facet.h"
#include "plugin/meta/features/foreign.h"
#include "plugin/meta/m3d/part.h"
#include "tests/platform/nxopen/fixture.h"
#include "tests/plugin/geomcore/cdlklib/cdlk_fixture.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// Turns a tag list into a std::vector so that one EXPECT_EQ compares length, order and values
// together; an empty list gives an empty vector.
std::vector<unsigned int> Tags(const pageMemC<unsigned int>& tags) {
    std::vector<unsigned int> out;
    for (int64_t i = 0; i < tags.count(); ++i)
        out.push_back(tags.at(i));
    return out;
}

class BuildState : public cdlktest::Session {};

TEST_F(BuildState, RecordsGoByNodeLookupsByNameAndACopyStandsAlone) {
    // BASE and CUT carry the same NAME "F" on purpose: only then can the test tell a match by node
    // from a match by name.
    metaObjectC document("PART{NAME{\"P\"} BASE{NAME{\"F\"}} CUT{NAME{\"F\"}} SKETCH{NAME{\"S\"}}}", 1, 0);
    ASSERT_TRUE(document.isValid());
    ugPartC part(document.getNode(), 0);
    const m3dFeatGenC base(document.getChild("BASE"), 0), cut(document.getChild("CUT"), 0);
    const m3dFeatGenC sameBase(document.getChild("BASE"), 0), sketch(document.getChild("SKETCH"), 0);
    part.addFeatureTag(11, base);
    part.addFeatureTag(12, sameBase); // another view of the same node
    part.addFeatureTag(21, cut);      // equal NAME, another node
    part.addSketchTag(31, sketch);
    // Three calls leave two records. Tags 11 and 12 meet in one because both views stand on the
    // BASE node, while 21 gets its own although CUT has the same name.
    ASSERT_EQ(part.builtFeatures.count(), 2);
    EXPECT_EQ(Tags(part.builtFeatures.at(0).tags), (std::vector<unsigned int>{11, 12})) << "in call order";
    EXPECT_EQ(Tags(part.builtFeatures.at(1).tags), std::vector<unsigned int>{21});

    featureLookupC found;
    EXPECT_EQ(part.findBuiltFeature(mzComStringC("F"), found), 1);
    EXPECT_EQ(Tags(found.tags), (std::vector<unsigned int>{11, 12})) << "the first of two with the name";
    // Names are case-sensitive. The miss must also empty `found`, which still holds 11 and 12 from
    // the hit above; otherwise a caller that skips the result would go on with stale tags.
    EXPECT_EQ(part.findBuiltFeature(mzComStringC("f"), found), 0);
    EXPECT_EQ(found.tags.count(), 0);
    EXPECT_EQ(part.findBuiltSketch(mzComStringC("S"), found), 1);
    EXPECT_EQ(Tags(found.tags), std::vector<unsigned int>{31});
    EXPECT_EQ(part.findBuiltFeature(mzComStringC("S"), found), 0) << "sketches are a list of their own";

    // Set to 3 before the copy and to 4 in the copy afterwards, so a counter shared by the two
    // would show up as 4 in the original.
    part.sketchCount = 3;
    ugPartC copy(part);
    copy.sketchCount = 4;
    // Tag 13 extends a record taken over from the original and tag 41 starts a new one, so the
    // inner tag lists and the outer record list are both shown to be separate from the original's.
    copy.addFeatureTag(13, base);
    copy.addFeatureTag(41, m3dFeatGenC(document.getChild("SKETCH"), 0));
    EXPECT_EQ(part.sketchCount, 3);
    EXPECT_EQ(part.builtFeatures.count(), 2);
    EXPECT_EQ(Tags(part.builtFeatures.at(0).tags), (std::vector<unsigned int>{11, 12}));
    EXPECT_EQ(Tags(copy.builtFeatures.at(0).tags), (std::vector<unsigned int>{11, 12, 13}));
    EXPECT_EQ(copy.builtFeatures.at(0).feature.getNode(), base.getNode())
        << "the copy's views share the nodes";
    EXPECT_EQ(copy.getNode(), part.getNode());
    EXPECT_EQ(copy.firstBodyPending, 1);

    pageMemC<unsigned int> target;
    // The 7 is there first, so that an empty source can be seen to leave the target alone and a
    // filled one to add behind what is present: 7, then 11 and 12.
    target.push(7);
    appendTags(pageMemC<unsigned int>(), target);
    EXPECT_EQ(Tags(target), std::vector<unsigned int>{7});
    appendTags(part.builtFeatures.at(0).tags, target);
    EXPECT_EQ(Tags(target), (std::vector<unsigned int>{7, 11, 12}));
}

TEST_F(BuildState, OnlyBodiesThatAreShownAreFaceted) {
    NXOpen::Part* part = nxtest::NewPart("facets");
    for (int i = 0; i < 3; ++i)
        nxtest::Block(part, 20.0 * i, 0, 0, 10, 10, 10);
    const std::vector<NXOpen::Body*> bodies = part->Bodies()->ToArray();
    // The middle body is hidden, not the last, so that a result which was merely cut short after
    // two bodies would fail.
    bodies[1]->Blank();
    const pageMemC<unsigned int> models = ugPartC::facetSolidsOfPart(part->Tag());
    ASSERT_EQ(models.count(), 2);
    for (int64_t i = 0; i < models.count(); ++i) {
        // Asks each facet model which solid it was made from. Model 0 must answer body 0 and model
        // 1 body 2, so the order of the part's bodies is kept across the gap.
        tag_t solid = 0;
        ASSERT_EQ(UF_FACET_ask_available_solid(models.at(i), &solid), 0);
        EXPECT_EQ(solid, bodies[i == 0 ? 0 : 2]->Tag());
    }
    // A null part tag gives an empty list, not an error.
    EXPECT_EQ(ugPartC::facetSolidsOfPart(0).count(), 0);
}

} // namespace

namespace {

// --- part expressions

class PartExpressions : public cdlktest::Session {
public:
    // A part whose PARAM value refers to the expression name (depending on `depends`), with the
    // creation options declaring `declared` with the attribute type.
    std::unique_ptr<metaObjectC> Document(const std::string& name, const std::string& depends, double value,
                                          const char* declaredType = "DM") {
        // `depends` goes in unquoted, so the caller quotes each name and can pass several. MOREF
        // stays empty because its target is a node that exists only after parsing; Run fills it
        // in.
        std::string text = "PART{NAME{\"P\"} BASE{NAME{\"B\"} PARAM{" + std::to_string(value) +
                           " 0.0 0.0}} PARTEXPR{PARTEXPRREFS{PARTEXPRREF{MOREF{} EXPR{\"" + name +
                           "\"} PARTEXPRREFDEP{" + depends +
                           "}}}} CREAOPTS{CREAOPTATTRMAP{PAIR{CREAOPTATTRMAPKEY{\"A\"} EXTATTRLIST{"
                           "EXTATTRVAR{NAME{\"" +
                           name + "\"} TYPE{\"" + declaredType + "\"}}}}}}}";
        auto document = std::make_unique<metaObjectC>(text.c_str(), 1, 0);
        // EXPECT and not ASSERT, since ASSERT returns without a value and this method has to
        // return the document.
        EXPECT_TRUE(document->isValid()) << text;
        return document;
    }
    static metaTreePtrT Depth(const metaObjectC& document) {
        return getParamValueNode(m3dFeatGenC(document.getChild("BASE"), 0)).getNode();
    }
    // Points the first reference at the parameter's value node and then asks for that same node.
    // The target must be set before addPartExpression, which could not otherwise connect the value
    // with the expression name. Gives the expression's name, or an empty string when none is made.
    mzComStringC Run(const metaObjectC& document) {
        const metaObjectC expr(document.getChild("PARTEXPR"), 0);
        const m3dPartExprRefsC refs(expr.getChild("PARTEXPRREFS"), 0);
        refs.getEntry(0).getReference().setTarget(Depth(document));
        ugPartC part(document.getNode(), 0);
        // The constructor gets only the document node, so the NX part that receives the expression
        // is set by hand.
        part.ugActivePart = nxpart->Tag();
        return addPartExpression(part, Depth(document));
    }
    void SetUp() override { nxpart = nxtest::NewPart("expressions"); }
    NXOpen::Part* nxpart = nullptr;
};

TEST_F(PartExpressions, SystemNamesAreRefusedAndDeclaredOnesAreMade) {
    // System names are p and a number: p12, P7 and p0 are refused. Near misses pass: P0 (capital
    // with zero), p012 (leading zero), p1a (trailing letter) and d10. The last two are refused
    // because they are not single identifiers.
    struct Case {
        std::string name;
        bool accepted;
    } cases[] = {{"p12", false}, {"P7", false},    {"p0", false}, {"P0", true},     {"p012", true},
                 {"p1a", true},  {"length", true}, {"d10", true}, {"a=1+b", false}, {"x y", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew in each round, so that the count below belongs to one name.
        TviaCadXchg::creationWarningRecorderC warnings;
        const auto document = Document(c.name, "\"" + c.name + "\"", 3);
        EXPECT_EQ(Run(*document).toUtf8(), c.accepted ? c.name : "");
        if (!c.accepted) {
            ASSERT_EQ(warnings.warnings().size(), 1u);
            EXPECT_EQ(warnings.warnings()[0].level, 50);
            EXPECT_EQ(warnings.warnings()[0].source, "Geometry engine; part 'P'");
        } else {
            EXPECT_TRUE(warnings.warnings().empty());
        }
    }
    // The document text holds 3.000000, as std::to_string writes it; the expression must read just
    // 3.
    EXPECT_EQ(std::string(nxopen::test::Model()
                              .Find(nxpart->Expressions()->FindObject("length")->Tag())
                              ->As<nxopen::model::ExpressionData>()
                              .rhs),
              "3");
    const auto system = Document("p12", "\"p12\"", 3);
    TviaCadXchg::creationWarningRecorderC warnings;
    Run(*system);
    EXPECT_EQ(warnings.warnings()[0].message,
              "User expression 'p12' has the name of a system expression and will be ignored.");
}

TEST_F(PartExpressions, ValuesAreWrittenShortAndOnlyADeclaredSingleDependencyMakesOne) {
    // The entries c, e and g each break one condition: c depends on two names, e on f instead of
    // itself, and g is declared with type XX instead of DM.
    struct Case {
        std::string name, depends;
        double value;
        const char* type;
        std::string made; // the right-hand side, "" when nothing is made
    } cases[] = {
        {"a", "\"a\"", 12.5, "DM", "12.5"}, {"b", "\"b\"", 0.1, "DM", "0.1"},
        {"c", "\"c\" \"d\"", 1, "DM", ""},  {"e", "\"f\"", 1, "DM", ""},
        {"g", "\"g\"", 1, "XX", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto document = Document(c.name, c.depends, c.value, c.type);
        EXPECT_EQ(Run(*document).toUtf8(), c.made.empty() ? "" : c.name);
        // FindObject reports an unknown name by throwing, so the flag starts as true and only the
        // handler clears it.
        bool found = true;
        try {
            NXOpen::Expression* e = nxpart->Expressions()->FindObject(c.name.c_str());
            EXPECT_EQ(nxopen::test::Model().Find(e->Tag())->As<nxopen::model::ExpressionData>().rhs, c.made);
        } catch (const NXOpen::NXException&) {
            found = false;
        }
        EXPECT_EQ(found, !c.made.empty());
    }
    // An expression the part has is answered as it is, whatever the value and the declaration.
    nxpart->Expressions()->CreateExpression("Number", "h=99");
    // Type XX made nothing for g above. Getting "h" back here shows that an expression already in
    // the part is accepted before the declaration counts, and 99 below shows that the 5 is not
    // written over it.
    const auto existing = Document("h", "\"h\"", 5, "XX");
    EXPECT_EQ(Run(*existing).toUtf8(), "h");
    EXPECT_EQ(nxopen::test::Model()
                  .Find(nxpart->Expressions()->FindObject("h")->Tag())
                  ->As<nxopen::model::ExpressionData>()
                  .rhs,
              "99");

    metaObjectC bare("PART{NAME{\"Q\"} BASE{PARAM{1.0 0.0 0.0}}}", 1, 0);
    ugPartC part(bare.getNode(), 0);
    part.ugActivePart = nxpart->Tag();
    EXPECT_EQ(
        addPartExpression(part, getParamValueNode(m3dFeatGenC(bare.getChild("BASE"), 0)).getNode()).toUtf8(),
        "");
    // Asking changes the document: the missing PARTEXPR and its PARTEXPRREFS are added even though
    // no expression results.
    EXPECT_TRUE(bare.hasChild("PARTEXPR"));
    EXPECT_TRUE(metaObjectC(bare.getChild("PARTEXPR"), 0).hasChild("PARTEXPRREFS"));
}

} // namespace
