// The part of one build: the NX objects recorded per neutral feature and sketch, copies, and the
// facet models of the bodies that are shown.
#include "libs/cdlklib/ugpart.h"

#include "platform/nxopen/nxopen/geometry.h"
#include "platform/nxopen/uf_facet.h"
#include "tests/libs/cdlklib/cdlk_fixture.h"
#include "tests/platform/nxopen/fixture.h"

#include <vector>

namespace {

// Copies the tags in their stored order into a vector, which the tests can compare whole.
std::vector<unsigned int> Tags(const pageMemC<unsigned int>& tags) {
    std::vector<unsigned int> out;
    for (int64_t i = 0; i < tags.count(); ++i)
        out.push_back(tags.at(i));
    return out;
}

class BuildState : public cdlktest::Session {};

TEST_F(BuildState, RecordsGoByNodeLookupsByNameAndACopyStandsAlone) {
    // BASE and CUT share the NAME F, so the test can tell records kept by node from lookups made
    // by name.
    metaObjectC document("PART{NAME{\"P\"} BASE{NAME{\"F\"}} CUT{NAME{\"F\"}} SKETCH{NAME{\"S\"}}}", 1, 0);
    ASSERT_TRUE(document.isValid());
    ugPartC part(document.getNode(), 0);
    const m3dFeatGenC base(document.getChild("BASE"), 0), cut(document.getChild("CUT"), 0);
    const m3dFeatGenC sameBase(document.getChild("BASE"), 0), sketch(document.getChild("SKETCH"), 0);
    part.addFeatureTag(11, base);
    part.addFeatureTag(12, sameBase); // another view of the same node
    part.addFeatureTag(21, cut);      // equal NAME, another node
    part.addSketchTag(31, sketch);
    // Three feature tags make two records: 11 and 12 share a node, 21 has its own.
    ASSERT_EQ(part.builtFeatures.count(), 2);
    EXPECT_EQ(Tags(part.builtFeatures.at(0).tags), (std::vector<unsigned int>{11, 12})) << "in call order";
    EXPECT_EQ(Tags(part.builtFeatures.at(1).tags), std::vector<unsigned int>{21});

    featureLookupC found;
    EXPECT_EQ(part.findBuiltFeature(mzComStringC("F"), found), 1);
    EXPECT_EQ(Tags(found.tags), (std::vector<unsigned int>{11, 12})) << "the first of two with the name";
    // Names are matched with their case. A failed lookup also empties the result, which still held
    // 11 and 12 from the call before.
    EXPECT_EQ(part.findBuiltFeature(mzComStringC("f"), found), 0);
    EXPECT_EQ(found.tags.count(), 0);
    EXPECT_EQ(part.findBuiltSketch(mzComStringC("S"), found), 1);
    EXPECT_EQ(Tags(found.tags), std::vector<unsigned int>{31});
    EXPECT_EQ(part.findBuiltFeature(mzComStringC("S"), found), 0) << "sketches are a list of their own";

    part.sketchCount = 3;
    // The copy has tag lists and counts of its own but points at the same document nodes, so
    // adding 13 to it must not reach the original, whose first record stays 11, 12.
    ugPartC copy(part);
    copy.sketchCount = 4;
    copy.addFeatureTag(13, base);
    // The sketch's node has no record in the feature list yet, so this adds one to the copy; the
    // original stays at two.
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
    target.push(7);
    // Appending keeps what the target already holds, and an empty source changes nothing.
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
    // The middle body is hidden, so the two models must belong to bodies 0 and 2, in that order.
    bodies[1]->Blank();
    const pageMemC<unsigned int> models = ugPartC::facetSolidsOfPart(part->Tag());
    ASSERT_EQ(models.count(), 2);
    for (int64_t i = 0; i < models.count(); ++i) {
        tag_t solid = 0;
        ASSERT_EQ(UF_FACET_ask_available_solid(models.at(i), &solid), 0);
        EXPECT_EQ(solid, bodies[i == 0 ? 0 : 2]->Tag());
    }
    // A null part tag gives an empty list and not an error.
    EXPECT_EQ(ugPartC::facetSolidsOfPart(0).count(), 0);
}

} // namespace
