// Copying features into another part and moving them: the references a body's features stand on,
// the paste with copies of unplaced parents and of the expressions, and moves from one coordinate
// system to another, instance copies included, kept in part files.
#include "tests/platform/nxopen/fixture.h"

#include "platform/nxopen/uf_csys.h"
#include "platform/nxopen/uf_modl.h"
#include "platform/nxopen/uf_obj.h"
#include "platform/nxopen/uf_part.h"

#include <array>
#include <cmath>
#include <filesystem>

namespace {

using namespace NXOpen;
namespace t = nxopen::test;

// Builds a small body in one part, pastes its features into another and compares volume, centre of
// mass and part dumps before and after. MakeSource has to run first in each test: it fills the
// fixture's members and makes the target the displayed part, which Paste copies into. BodyFeatures
// gives the features in the order in which the paste returns its copies, so index 0 is the plate
// on both sides. Mass holds cubic millimetres and millimetres; volume shows a lost or doubled cut,
// the centre a misplaced one.
struct Mass {
    double volume = 0;
    std::array<double, 3> centre{};
};

// The properties come back in metres, hence the factors: a solid 40 × 10 × 5 block is 2e-6 cubic
// metres, times 1e9 gives 2000. If the call fails the test records it and the result is all zeros.
Mass MassOf(tag_t body) {
    double props[47] = {}, stats[13] = {}, acc = 0.99;
    EXPECT_EQ(UF_MODL_ask_mass_props_3d(&body, 1, 1, 4, 1.0, 1, &acc, props, stats), 0);
    return {props[1] * 1e9, {props[3] * 1e3, props[4] * 1e3, props[5] * 1e3}};
}

// The tags are copied out before the list is deleted, so the caller has nothing of UF's to free.
std::vector<tag_t> BodyFeatures(tag_t body) {
    uf_list_p_t list = nullptr;
    EXPECT_EQ(UF_MODL_ask_body_feats(body, &list), 0);
    int n = 0;
    UF_MODL_ask_list_count(list, &n);
    std::vector<tag_t> out(n);
    for (int i = 0; i < n; ++i)
        UF_MODL_ask_list_item(list, i, &out[i]);
    UF_MODL_delete_list(&list);
    return out;
}

// Pastes the features into the displayed part with every reference copied along.
std::vector<tag_t> Paste(std::vector<tag_t> feats, int* rc = nullptr) {
    tag_t* parents = nullptr;
    char** names = nullptr;
    int n = 0;
    EXPECT_EQ(UF_MODL_ask_references_of_features(feats.data(), static_cast<int>(feats.size()), &parents,
                                                 &names, &n),
              0);
    // One entry for each reference, in the order of parents. NULL_TAG names no replacement, so the
    // reference itself is copied.
    std::vector<tag_t> none(n, NULL_TAG);
    tag_t* made = nullptr;
    const int status = UF_MODL_copy_paste_features(feats.data(), static_cast<int>(feats.size()), parents,
                                                   none.data(), n, 1, 1, &made);
    // The status is not checked here. A caller that passes no rc sees a refusal only as an empty
    // result.
    if (rc) *rc = status;
    std::vector<tag_t> out;
    // On success made holds one new tag for each feature passed in, in the same order.
    if (status == 0) out.assign(made, made + feats.size());
    UF_free(made);
    UF_free(parents);
    UF_free_string_array(n, names);
    return out;
}

// A quarter turn about Z, then 100 along X: (x, y, z) → (100 − y, x, z).
int MoveQuarter(const std::vector<tag_t>& feats) {
    uf_list_p_t list = nullptr;
    UF_MODL_create_list(&list);
    for (tag_t f : feats)
        UF_MODL_put_list_item(list, f);
    // Two frames of twelve numbers, from and to: origin, X axis, Y axis, Z axis. The second has
    // its origin at (100, 0, 0), X along (0, 1, 0) and Y along (-1, 0, 0), so the point (5, 5, 0)
    // goes to (100 - 5, 5, 0) = (95, 5, 0).
    double mat[24] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 100, 0, 0, 0, 1, 0, -1, 0, 0, 0, 0, 1};
    const int rc = UF_MODL_move_feature(list, 2, mat);
    UF_MODL_delete_list(&list);
    return rc;
}

class CopyPaste : public nxtest::Fresh {
protected:
    // A 40 × 10 × 5 plate with a hole at (5, 5) copied twice along X, 10 apart (an instance set):
    // four features of one body, asymmetric so that a copy in the wrong place moves the centre.
    void MakeSource() {
        source = nxtest::NewPart("source");
        nxtest::Plate(source, 40, 10, 5);
        Body* plate = nxtest::FirstBody(source);
        // The cylinder runs from z = -1 to 6 and so cuts through the 5 thick plate, with 1 to
        // spare above it.
        Features::Feature* hole = nxtest::Cylinder(source, 5, 5, -1, 4, 7, 2, plate);
        uf_list_p_t list = nullptr;
        UF_MODL_create_list(&list);
        UF_MODL_put_list_item(list, hole->Tag());
        tag_t iset = NULL_TAG;
        // The count of 3 includes the original, giving holes at x = 5, 15 and 25; the second
        // direction has a count of 1 and adds none.
        ASSERT_EQ(UF_MODL_create_linear_iset(0, "3", "10", "1", "0", list, &iset), 0);
        UF_MODL_delete_list(&list);
        body = plate->Tag();
        // Taken with all three holes cut: 2000 - 3 × π × 2² × 5, about 1811.5, with the centre at
        // x of about 20.5 because the holes lie towards one end.
        before = MassOf(body);
        target = nxtest::NewPart("target");
        ASSERT_EQ(UF_PART_set_display_part(target->Tag()), 0);
    }
    Part* source = nullptr;
    Part* target = nullptr;
    tag_t body = NULL_TAG;
    Mass before;
};

TEST_F(CopyPaste, ABodyIsPastedWholeWithItsSectionsAndExpressionsCopied) {
    MakeSource();
    // An expression of the target's own takes the first name: the copy gets a number.
    tag_t own = NULL_TAG;
    ASSERT_EQ(UF_MODL_create_exp_tag("p0=7", &own), 0);
    const std::vector<tag_t> feats = BodyFeatures(body);
    ASSERT_EQ(feats.size(), 4u) << "the plate, the hole and its two copies";
    // The whole dump is kept as text, so any change the paste makes to the source part shows up,
    // not just a change of the body.
    const std::string sourceBefore = t::Dump(source->Tag());
    const std::vector<tag_t> made = Paste(feats);
    ASSERT_EQ(made.size(), feats.size());
    tag_t pasted = NULL_TAG;
    ASSERT_EQ(UF_MODL_ask_feat_body(made[0], &pasted), 0);
    EXPECT_EQ(BodyFeatures(pasted), made) << "every feature on one new body, in time-stamp order";
    const Mass after = MassOf(pasted);
    EXPECT_NEAR(after.volume, before.volume, 1e-6);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(after.centre[i], before.centre[i], 1e-6);
    double value = 0;
    EXPECT_EQ(UF_MODL_eval_exp("p0", &value), 0);
    EXPECT_EQ(value, 7) << "the target's own expression is untouched";
    EXPECT_EQ(t::Dump(source->Tag()), sourceBefore) << "the source is unchanged";
    // The copy follows expressions of its own: its end limit of 5 made 6 thickens the copy only.
    int count = 0;
    tag_t* exps = nullptr;
    ASSERT_EQ(UF_MODL_ask_exps_of_feature(made[0], &count, &exps), 0);
    std::string limit;
    for (int i = 0; i < count; ++i) {
        char* text = nullptr;
        double v = 0;
        UF_MODL_ask_exp_tag_value(exps[i], &v);
        UF_MODL_ask_exp_tag_string(exps[i], &text);
        const std::string whole = text;
        // The text has the form name=value, so the part before the sign is the name: "p3=5" gives
        // "p3". The end limit is recognised by its value of 5, the plate's thickness.
        if (v == 5) limit = whole.substr(0, whole.find('='));
        EXPECT_NE(whole.substr(0, whole.find('=')), "p0") << "the target's own name is not taken";
        UF_free(text);
    }
    UF_free(exps);
    ASSERT_FALSE(limit.empty());
    ASSERT_EQ(UF_MODL_edit_exp((limit + "=6").c_str()), 0);
    // The edit alone does not rebuild the body; the update has to run before its volume is
    // measured.
    ASSERT_EQ(UF_MODL_update(), 0);
    // The cylinders still reach z = 6, so the holes go right through the thicker plate and the
    // volume grows in proportion: 1811.5 × 6 / 5 is about 2173.8.
    EXPECT_NEAR(MassOf(pasted).volume, before.volume * 6 / 5, 1e-6);
    EXPECT_NEAR(MassOf(body).volume, before.volume, 1e-6);
}

TEST_F(CopyPaste, AMoveTakesEveryFeatureAndTheInstanceCopiesAlong) {
    MakeSource();
    const std::vector<tag_t> made = Paste(BodyFeatures(body));
    ASSERT_EQ(MoveQuarter(made), 0);
    tag_t pasted = NULL_TAG;
    UF_MODL_ask_feat_body(made[0], &pasted);
    const Mass after = MassOf(pasted);
    EXPECT_NEAR(after.volume, before.volume, 1e-6);
    // The same map as in MoveQuarter applied to the centre: about (20.5, 5, 2.5) becomes (95,
    // 20.5, 2.5).
    const std::array<double, 3> want = {100 - before.centre[1], before.centre[0], before.centre[2]};
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(after.centre[i], want[i], 1e-6) << i;
    double box[6];
    ASSERT_EQ(UF_MODL_ask_bounding_box(pasted, box), 0);
    // The old y range of 0 to 10 becomes x from 100 - 10 = 90 to 100, and the old x range of 0 to
    // 40 becomes y.
    const double boxWant[6] = {90, 0, 0, 100, 40, 5};
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(box[i], boxWant[i], 1e-6) << i;

    // Kept in the part file: the reopened part replays its history where the move put it.
    const std::string file = nxtest::TempDir("copy_paste") + "/moved.prt";
    target->SaveAs(file)->Dispose();
    // The session starts over here, so no tag or Part pointer from before is used below; only the
    // file name and the wanted centre carry over.
    t::Reset();
    tag_t reopened = NULL_TAG;
    UF_PART_load_status_t status{};
    ASSERT_EQ(UF_PART_open(file.c_str(), &reopened, &status), 0);
    UF_PART_free_load_status(&status);
    // Starting from NULL_TAG asks the cycle for the first object of the type.
    tag_t again = NULL_TAG;
    ASSERT_EQ(UF_OBJ_cycle_objs_in_part(reopened, 70, &again), 0);
    const std::vector<tag_t> feats = BodyFeatures(again);
    ASSERT_FALSE(feats.empty());
    uf_list_p_t one = nullptr;
    UF_MODL_create_list(&one);
    UF_MODL_put_list_item(one, feats.back());
    // Suppressing the last feature and bringing it back makes the body be built again from its
    // features. Without this the check could pass on stored geometry alone.
    ASSERT_EQ(UF_MODL_suppress_feature(one), 0);
    ASSERT_EQ(UF_MODL_unsuppress_feature(one), 0);
    UF_MODL_delete_list(&one);
    const Mass replayed = MassOf(again);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(replayed.centre[i], want[i], 1e-6) << i;
}

// Each call has one thing wrong with it, so the code it returns belongs to that fault. At the end
// the target has no new objects and the source body has not moved.
TEST_F(CopyPaste, RefusalsChangeNothing) {
    MakeSource();
    const std::vector<tag_t> feats = BodyFeatures(body);
    tag_t* parents = nullptr;
    char** names = nullptr;
    int n = 0;
    ASSERT_EQ(UF_MODL_ask_references_of_features(const_cast<tag_t*>(feats.data()),
                                                 static_cast<int>(feats.size()), &parents, &names, &n),
              0);
    // Needed by the cases below: wrong[0] must exist, and passing 0 parents is a fault only when
    // there are references.
    ASSERT_GT(n, 0);
    const int all = static_cast<int>(feats.size());
    const size_t objects = t::Dump(target->Tag()).size();
    tag_t* made = nullptr;
    std::vector<tag_t> none(n, NULL_TAG);
    // Only some of the features: the instance copies' original stays behind.
    EXPECT_EQ(UF_MODL_copy_paste_features(const_cast<tag_t*>(feats.data()) + 2, all - 2, parents, none.data(),
                                          n, 1, 1, &made),
              1600006);
    // A reference left out of the parents.
    EXPECT_EQ(UF_MODL_copy_paste_features(const_cast<tag_t*>(feats.data()), all, parents, none.data(), 0, 1,
                                          1, &made),
              1600006);
    // A new parent of another type.
    std::vector<tag_t> wrong(n, NULL_TAG);
    // The tag of a part cannot stand in for a reference of a feature.
    wrong[0] = target->Tag();
    EXPECT_EQ(UF_MODL_copy_paste_features(const_cast<tag_t*>(feats.data()), all, parents, wrong.data(), n, 1,
                                          1, &made),
              1600004);
    // Differs from the call in Paste only in the 0 after the count of references, where Paste
    // passes 1.
    EXPECT_EQ(UF_MODL_copy_paste_features(const_cast<tag_t*>(feats.data()), all, parents, none.data(), n, 0,
                                          1, &made),
              1600005);
    // None of the four refused calls has written to the output, so there is nothing to free.
    EXPECT_EQ(made, nullptr);
    EXPECT_EQ(t::Dump(target->Tag()).size(), objects);
    UF_free(parents);
    UF_free_string_array(n, names);

    uf_list_p_t list = nullptr;
    UF_MODL_create_list(&list);
    UF_MODL_put_list_item(list, feats[0]);
    // The X axis of the second frame is (1, 1, 0): it is not of unit length and not at right
    // angles to Y, which is (0, 1, 0).
    double skew[24] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 1};
    EXPECT_EQ(UF_MODL_move_feature(list, 2, skew), 1600005) << "axes that are no frame";
    // A frame moved onto itself is a valid request, so the method of 1 is all that is wrong in the
    // next call.
    double identity[24] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    EXPECT_EQ(UF_MODL_move_feature(list, 1, identity), 1600005) << "method 2 only";
    // Index 12 is the x of the second origin. The method is 2 again, so only the NaN can cause the
    // refusal.
    identity[12] = NAN;
    EXPECT_EQ(UF_MODL_move_feature(list, 2, identity), 1600005);
    UF_MODL_delete_list(&list);
    const Mass same = MassOf(body);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(same.centre[i], before.centre[i], 1e-9);
}

} // namespace
