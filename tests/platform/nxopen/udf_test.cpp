// User-defined features in the session: a definition kept in its part file with its prompts, and
// an instantiation that copies the definition's cut onto new parents, refusing parents that do not
// fit before it makes anything. Also the menu and prompt dialogs' scripts.
#include "tests/platform/nxopen/fixture.h"

#include "platform/nxopen/model/ops.h"
#include "platform/nxopen/nxopen/blends.h"
#include "platform/nxopen/nxopen/geometry.h"
#include "platform/nxopen/uf_assem.h"
#include "platform/nxopen/uf_modl.h"
#include "platform/nxopen/uf_obj.h"
#include "platform/nxopen/uf_part.h"
#include "platform/nxopen/uf_ui.h"

#include <filesystem>

namespace {

using namespace NXOpen;
namespace t = nxopen::test;
namespace m = nxopen::model;

// A square pocket's outline on top of a 10 mm plate.
std::vector<IBaseCurve*> Square(Part* part, double x, double y, double side) {
    // The four lines run head to tail and close: with x 10, y 10 and side 10 they go from (10, 10)
    // to (20, 10), (20, 20), (10, 20) and back to (10, 10). Each end repeats the next start
    // exactly, so the curves chain into one closed outline.
    return {part->Curves()->CreateLine({x, y, 10}, {x + side, y, 10}),
            part->Curves()->CreateLine({x + side, y, 10}, {x + side, y + side, 10}),
            part->Curves()->CreateLine({x + side, y + side, 10}, {x, y + side, 10}),
            part->Curves()->CreateLine({x, y + side, 10}, {x, y, 10})};
}

// Makes one section out of the curves, through a single curve-list rule. The list must not be
// empty, as its first tag is also passed on its own. The checks are EXPECT, because ASSERT cannot
// be used in a function that returns a value: after a failure the function runs on, and the caller
// may get NULL_TAG.
tag_t SectionOf(const std::vector<IBaseCurve*>& curves) {
    std::vector<tag_t> tags;
    // IBaseCurve is an interface, so the tag is reached by casting across to TaggedObject.
    for (auto* c : curves)
        tags.push_back(dynamic_cast<TaggedObject*>(c)->Tag());
    UF_SC_section_data_t data{};
    EXPECT_EQ(UF_MODL_initialize_section_data(&data), 0);
    int status = 0;
    // rule_types and rules run in parallel, one entry for each rule, so both are allocated for
    // exactly this count.
    data.n_rules = 1;
    data.rule_types = static_cast<int*>(UF_allocate_memory(sizeof(int), &status));
    data.rules = static_cast<UF_SC_input_data_t*>(UF_allocate_memory(sizeof(UF_SC_input_data_t), &status));
    data.rule_types[0] = UF_SC_RULE_CURVE_LIST;
    EXPECT_EQ(UF_MODL_init_sc_input_data(UF_SC_RULE_CURVE_LIST, &data.rules[0]), 0);
    data.rules[0].num_curves = static_cast<int>(tags.size());
    data.rules[0].curves = tags.data();
    tag_t section = NULL_TAG;
    EXPECT_EQ(UF_MODL_create_section(tags[0], 1, &data, NULL_TAG, nullptr, nullptr, FALSE, &section), 0);
    EXPECT_EQ(UF_MODL_free_section_data(&data), 0);
    return section;
}

// The volume in cubic millimetres. The mass properties are asked for in metres, hence the factor:
// a cut of 20 x 20 x 5 mm is 2e-6 cubic metres and comes out as 2000.
double Volume(tag_t body) {
    double props[47], stats[13], acc = 0.99;
    UF_MODL_ask_mass_props_3d(&body, 1, 1, 4, 1.0, 1, &acc, props, stats);
    return props[1] * 1e9;
}

// Keeps the definition and its parents as tags, not pointers, and looks the objects up again
// through As. The tags are NULL_TAG until MakePocket has run, so a test that uses them calls it
// first.
class Udf : public nxtest::Fresh {
protected:
    // The pocket UDF: a 10 mm square cut "depth" (3) deep into a plate, through an expression of the
    // extrude that refers to depth by name.
    void MakePocket() {
        Part* part = nxtest::NewPart("pocket");
        pocketPart = part->Tag();
        pocketBody = nxtest::Plate(part, 30, 30, 10)->GetBodies().front()->Tag();
        pocketSection = SectionOf(Square(part, 10, 10, 10));
        // This must exist before the extrude's end limit names it. A failed ASSERT leaves only
        // this helper, not the test that called it, and definition then stays NULL_TAG.
        ASSERT_EQ(UF_MODL_create_exp_tag("depth=3", &depth), 0);
        auto* b = part->Features()->CreateExtrudeBuilder(nullptr);
        b->SetSection(As<Section>(pocketSection));
        b->SetDirection(part->Directions()->CreateDirection({0, 0, 0}, {0, 0, -1},
                                                            SmartObject::UpdateOptionWithinModeling));
        // The outline lies at z 10 and the direction is down, so the limits 0 and depth (3) cut
        // from z 10 to z 7.
        b->Limits()->StartExtend()->Value()->SetRightHandSide("0");
        // The text after the formula is an expression comment. An instance has to carry this
        // right-hand side over to its own expression with the comment in place.
        b->Limits()->EndExtend()->Value()->SetRightHandSide("depth // the pocket's");
        b->BooleanOption()->SetType(GeometricUtilities::BooleanOperation::BooleanTypeSubtract);
        b->BooleanOption()->SetTargetBodies({As<Body>(pocketBody)});
        // The tag is taken before the builder is destroyed; the feature outlives the builder.
        cut = b->CommitFeature()->Tag();
        b->Destroy();
        // The order here, section and then body, is the order in which the definition gives its
        // parents back. The quotes and the line break in the first prompt check that such
        // characters survive the part file.
        definition = t::MakeUdfDefinition(
            pocketPart, {cut}, {{pocketSection, "Outline \"square\"\nof the pocket"}, {pocketBody, "Face"}},
            {{depth, "Depth"}});
    }

    // Null when the tag's object is not a T.
    template <class T> static T* As(tag_t tag) { return dynamic_cast<T*>(NXOpen::NXObjectManager::Get(tag)); }

    tag_t pocketPart = NULL_TAG, pocketBody = NULL_TAG, pocketSection = NULL_TAG, depth = NULL_TAG,
          cut = NULL_TAG, definition = NULL_TAG;
};

TEST_F(Udf, ADefinitionKeepsItsParentsExpressionsAndPromptsInThePartFile) {
    MakePocket();
    const std::string file = nxtest::TempDir("udf") + "/pocket.prt";
    As<Part>(pocketPart)->SaveAs(file)->Dispose();
    // Closing the part means that what is read below comes from the file. The fixture's tags
    // belong to the closed part, so the definition has to be searched for again after opening.
    ASSERT_EQ(UF_PART_close(pocketPart, 1, 1), 0);
    tag_t part = NULL_TAG;
    UF_PART_load_status_t status{};
    ASSERT_EQ(UF_PART_open(file.c_str(), &part, &status), 0);
    tag_t feature = NULL_TAG, found = NULL_TAG;
    // The tag is both cursor and result: it starts as NULL_TAG, and NULL_TAG again marks the end.
    while (UF_OBJ_cycle_objs_in_part(part, UF_feature_type, &feature) == 0 && feature != NULL_TAG)
        if (t::Model().Find(feature)->As<m::FeatureData>().type == "UDF_DEF") found = feature;
    ASSERT_NE(found, NULL_TAG);
    tag_t *parents = nullptr, *expressions = nullptr;
    char **parentPrompts = nullptr, **expressionPrompts = nullptr;
    int nParents = 0, nExpressions = 0;
    ASSERT_EQ(UF_MODL_ask_udf_definition(found, &parents, &parentPrompts, &nParents, &expressions,
                                         &expressionPrompts, &nExpressions),
              0);
    ASSERT_EQ(nParents, 2);
    ASSERT_EQ(nExpressions, 1);
    EXPECT_STREQ(parentPrompts[0], "Outline \"square\"\nof the pocket");
    EXPECT_STREQ(parentPrompts[1], "Face");
    EXPECT_STREQ(expressionPrompts[0], "Depth");
    int type = 0, subtype = 0;
    UF_OBJ_ask_type_and_subtype(parents[0], &type, &subtype);
    EXPECT_EQ(type, UF_section_type);
    UF_OBJ_ask_type_and_subtype(parents[1], &type, &subtype);
    EXPECT_EQ(type, UF_solid_type);
    char* text = nullptr;
    ASSERT_EQ(UF_MODL_ask_exp_tag_string(expressions[0], &text), 0);
    EXPECT_STREQ(text, "depth=3");
    UF_free(text);
    UF_free(parents);
    UF_free(expressions);
    // The prompts are arrays of separately allocated strings, so they are freed with their count;
    // the tag arrays above are single blocks.
    UF_free_string_array(nParents, parentPrompts);
    UF_free_string_array(nExpressions, expressionPrompts);
}

TEST_F(Udf, AnInstanceCutsTheNewParentsWithItsOwnValuesAndNames) {
    MakePocket();
    Part* plate = nxtest::NewPart("plate");
    const tag_t body = nxtest::Plate(plate, 40, 40, 10)->GetBodies().front()->Tag();
    // The instance is made in the work part, so its expressions land beside the depth created
    // next.
    UF_ASSEM_set_work_part(plate->Tag());
    tag_t taken = NULL_TAG;
    ASSERT_EQ(UF_MODL_create_exp_tag("depth=1", &taken), 0); // the work part's own depth stays
    const double before = Volume(body);
    const tag_t section = SectionOf(Square(plate, 5, 5, 20));
    // Counted after the plate, its own depth and the section are made, so that any difference
    // later comes from the instantiation alone.
    const size_t expressionsBefore = m::Members(plate->Tag(), m::kTypeExpression).size();
    uf_list_p_t faces = nullptr;
    UF_MODL_ask_body_faces(body, &faces);
    tag_t face = NULL_TAG;
    UF_MODL_ask_list_item(faces, 0, &face);
    UF_MODL_delete_list(&faces);

    // The definition's parents, matched by index with the new ones: entry 0 is replaced by entry 0
    // of the array passed after it.
    tag_t parents[] = {pocketSection, pocketBody}, expressions[] = {depth};
    char rhs[] = "5";
    char* sides[] = {rhs};
    tag_t feature = NULL_TAG;
    // Parents that do not fit: the section and the face swapped, a parent of another part.
    tag_t swapped[] = {face, section}, foreign[] = {pocketSection, face};
    EXPECT_EQ(UF_MODL_create_instantiated_udf(definition, "pocket.cgm", parents, swapped, 2, expressions,
                                              sides, 1, &feature),
              nxopen::core::kErrWrongType);
    EXPECT_EQ(UF_MODL_create_instantiated_udf(definition, "pocket.cgm", parents, foreign, 2, expressions,
                                              sides, 1, &feature),
              nxopen::core::kErrWrongType);
    EXPECT_EQ(m::Members(plate->Tag(), m::kTypeExpression).size(), expressionsBefore); // nothing made

    // The definition's second parent is a body, yet a face is given for it: the cut goes into the
    // body that owns the face.
    tag_t fitting[] = {section, face};
    ASSERT_EQ(UF_MODL_create_instantiated_udf(definition, "pocket.cgm", parents, fitting, 2, expressions,
                                              sides, 1, &feature),
              0);
    const m::FeatureData& udf = t::Model().Find(feature)->As<m::FeatureData>();
    EXPECT_EQ(udf.type, "UDF");
    ASSERT_TRUE(udf.udf);
    EXPECT_EQ(udf.udf->cgm, "pocket.cgm");
    // The definition lists one feature, the cut, so the instance has one member.
    EXPECT_EQ(udf.members.size(), 1u);
    // The new outline has side 20 and the depth is 5, so 2000 of the plate's 16000 go. With the
    // definition's own depth of 3 it would be 1200.
    EXPECT_NEAR(before - Volume(body), 20 * 20 * 5, 1e-6 * before);
    double value = 0;
    ASSERT_EQ(UF_MODL_eval_exp("depth", &value), 0);
    EXPECT_EQ(value, 1);
    // The name depth is taken in this part, so the copy's expression gets a suffix and the
    // existing one keeps its value of 1.
    ASSERT_EQ(UF_MODL_eval_exp("depth_1", &value), 0);
    EXPECT_EQ(value, 5);
    // The copy follows its expression.
    ASSERT_EQ(UF_MODL_edit_exp("depth_1=2"), 0);
    // Editing the expression does not rebuild the body by itself; after the update the cut is 20 x
    // 20 x 2, or 800.
    ASSERT_EQ(UF_MODL_update(), 0);
    EXPECT_NEAR(before - Volume(body), 20 * 20 * 2, 1e-6 * before);
}

TEST_F(Udf, TheMenuAndThePromptAnswerFromTheirScripts) {
    char items[2][UF_UI_MENU_ITEM_BYTES] = {"One", "Two"};
    // One answer for two calls: the first call uses it up, and the second finds none.
    t::UserInterface().menuAnswers = {UF_UI_MENU_FIRST_ITEM + 1};
    EXPECT_EQ(uc1603("Pick", 1, items, 2), UF_UI_MENU_FIRST_ITEM + 1);
    EXPECT_EQ(uc1603("Pick", 2, items, 2), UF_UI_MENU_CANCEL); // nobody answers: cancelled
    ASSERT_EQ(t::UserInterface().menus.size(), 2u);
    EXPECT_EQ(t::UserInterface().menus[1].highlighted, 2);
    EXPECT_EQ(t::UserInterface().menus[0].items, (std::vector<std::string>{"One", "Two"}));

    char text[UF_UI_MAX_STRING_BUFSIZE] = "12";
    int length = 2;
    // The answer is longer than the buffer holds, so the text must come back cut to
    // UF_UI_MAX_STRING_LEN, with length, which went in as 2, set to match.
    t::UserInterface().promptAnswers = {{UF_UI_PROMPT_TEXT_ENTERED, std::string(200, 'x')}};
    EXPECT_EQ(uc1600("Value", text, &length), UF_UI_PROMPT_TEXT_ENTERED);
    EXPECT_EQ(length, UF_UI_MAX_STRING_LEN);
    EXPECT_EQ(std::string(text), std::string(UF_UI_MAX_STRING_LEN, 'x'));
    // The prompt records the text as it stood on entry, before the answer overwrote the buffer.
    EXPECT_EQ(t::UserInterface().prompts.at(0).shownText, "12");
    EXPECT_EQ(uc1600("Value", text, &length), UF_UI_PROMPT_CANCEL);
}

} // namespace

namespace {

// The same closed loop as Square, but at a given height, since a ruled feature needs its two
// outlines at different z.
std::vector<IBaseCurve*> SquareAt(Part* part, double x, double y, double side, double z) {
    return {part->Curves()->CreateLine({x, y, z}, {x + side, y, z}),
            part->Curves()->CreateLine({x + side, y, z}, {x + side, y + side, z}),
            part->Curves()->CreateLine({x + side, y + side, z}, {x, y + side, z}),
            part->Curves()->CreateLine({x, y + side, z}, {x, y, z})};
}

} // namespace

// A ruled feature has two sections: the copy must stand on both new parents, not on the
// definition's second section.
TEST_F(Udf, ARuledFeatureIsCopiedOntoBothNewSections) {
    Part* source = nxtest::NewPart("ruled");
    auto* builder = source->Features()->CreateRuledBuilder(nullptr);
    builder->FirstSection()->AddToSection(
        {source->ScRuleFactory()->CreateRuleCurveDumb(SquareAt(source, 0, 0, 10, 0))}, nullptr, nullptr,
        nullptr, {}, Section::ModeCreate, false);
    builder->SecondSection()->AddToSection(
        {source->ScRuleFactory()->CreateRuleCurveDumb(SquareAt(source, 0, 0, 10, 10))}, nullptr, nullptr,
        nullptr, {}, Section::ModeCreate, false);
    const tag_t ruled = builder->CommitFeature()->Tag();
    builder->Destroy();
    const m::FeatureRecipe& recipe = t::Model().Find(ruled)->As<m::FeatureData>().recipe;
    // Both tags are copied out of the recipe here, before the definition is added to the model.
    const tag_t first = recipe.section, second = recipe.section2;
    ASSERT_NE(second, NULL_TAG);
    const tag_t ruledUdf =
        t::MakeUdfDefinition(source->Tag(), {ruled}, {{first, "Bottom"}, {second, "Top"}}, {});

    Part* work = nxtest::NewPart("work");
    UF_ASSEM_set_work_part(work->Tag());
    // Place, side and height (8 instead of 10) all differ from the source's outlines.
    const tag_t bottom = SectionOf(SquareAt(work, 50, 0, 4, 0)), top = SectionOf(SquareAt(work, 50, 0, 4, 8));
    tag_t parents[] = {first, second}, fitting[] = {bottom, top};
    tag_t feature = NULL_TAG;
    // The definition has no expressions, so both arrays are null with a count of 0.
    ASSERT_EQ(UF_MODL_create_instantiated_udf(ruledUdf, "ruled.cgm", parents, fitting, 2, nullptr, nullptr, 0,
                                              &feature),
              0);
    const m::FeatureData& udf = t::Model().Find(feature)->As<m::FeatureData>();
    ASSERT_EQ(udf.members.size(), 1u);
    const m::FeatureRecipe& copied = t::Model().Find(udf.members.front())->As<m::FeatureData>().recipe;
    // Comparing tags also catches the two sections being exchanged, which a count of members would
    // not show.
    EXPECT_EQ(copied.section, bottom);
    EXPECT_EQ(copied.section2, top);
}
