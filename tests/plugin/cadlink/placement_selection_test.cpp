// What the selecting strategies share: the pick loop with Back and Cancel and the picks it refuses,
// the point a pick stands for, the connection point of a placement record, the face occurrence
// under a point, the frame move, view mapping, and the guards that close a run on every way out.
#include "platform/nxopen/nxopen/assemblies.h"
#include "platform/nxopen/nxopen/geometry.h"
#include "platform/nxopen/nxopen/positioning.h"
#include "platform/nxopen/uf_assem.h"
#include "platform/nxopen/uf_obj.h"
#include "platform/nxopen/uf_ui.h"
#include "platform/nxopen/uf_undo.h"
#include "platform/nxopen/uf_view.h"
#include "plugin/TviaCadComm/TviaCadCommUI.h"
#include "plugin/cadlink/placementGuards.h"
#include "plugin/cadlink/placementSelection.h"
#include "plugin/meta/m3d/matrix.h"
#include "tests/plugin/cadlink/placement_fixture.h"

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace PlacementStrategies;
using cadlinktest::PlacementFixture;
using wq5test::Lines;

using Vec = std::array<double, 3>;

// The result is a plain UTF-8 std::string, so EXPECT_EQ compares contents and prints readable text
// when a check fails.
std::string Text(const mzComStringC& s) {
    return s.toUtf8();
}

// The order of the list is kept, so comparing the result with an expected vector checks the order
// of the picks as well as which objects were taken.
std::vector<tag_t> Tags(const std::vector<PointObjS>& list) {
    std::vector<tag_t> out;
    for (const PointObjS& p : list)
        out.push_back(p.tag);
    return out;
}

// Compares coordinate by coordinate with an absolute tolerance. The checks are non-fatal, so one
// call can report several coordinates, each with its index.
void ExpectNear(const Vec& got, const Vec& want, double tolerance = 1e-6) {
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(got[i], want[i], tolerance) << "coordinate " << i;
}

// The objects of the type in the part (points and lines the loop must not leave behind).
size_t CountOfType(NXOpen::Part* part, int type) {
    size_t n = 0;
    // Starting the cycle with NULL_TAG asks for the first object; each call then replaces t with
    // the next one. A non-zero return also ends the loop, so a failing call yields the count
    // reached so far and not an error.
    tag_t t = NULL_TAG;
    while (UF_OBJ_cycle_objs_in_part(part->Tag(), type, &t) == 0 && t != NULL_TAG)
        ++n;
    return n;
}

// Fixture for the pick loop on a single part. The constructor builds the plate and keeps the tags
// of two of its faces, top and side, which the tests queue as picks and then look for in the list
// and in the highlighting.
class Selection : public PlacementFixture {
public:
    Selection() {
        MakePlate();
        top = TopFace();
        // A face counts as the side when the x component of its direction is above 0.5, so it
        // faces mainly along +x. If several qualify, the last one found is kept.
        for (const cadlinktest::faceS& f : Faces(plate, 22))
            if (f.direction[0] > 0.5) side = f.tag;
    }
    // The strategy's filter: solid faces and points.
    const std::vector<int> filter{70, 2, 21, 2, 0, 0};
    // These initializers run before the constructor body, so they don't overwrite what it finds.
    // With no face facing +x, side stays 0, which is why the first test asserts both tags before
    // using them.
    tag_t top = 0, side = 0;
};

// Each case queues a series of dialog answers, runs the loop once and compares the list, the cue
// and the highlighting. In the first case top and side are picked, Back removes side, and OK
// returns a list of top alone with side no longer highlighted.
TEST_F(Selection, BackTakesTheNewestPickBackAndCancelDropsThemAll) {
    ASSERT_NE(top, 0u);
    ASSERT_NE(side, 0u);
    // The response numbers follow from the case names: 4 is a pick, 3 is OK, 2 is Cancel and 1 is
    // Back. The cue "prompt" means the caller's text is left as it was; other cues are message ids
    // that go through Tr before the comparison.
    struct Case {
        const char* name;
        std::vector<std::array<int, 2>> picks; // response, 1 = top, 2 = side, 0 = none
        std::vector<int> listed;
        const char* cue;
        int topHighlight, sideHighlight;
    } cases[] = {
        {"two picks, back, OK", {{4, 1}, {4, 2}, {1, 0}, {3, 0}}, {1}, "Msg_PartConn_010", 1, 0},
        {"a pick, cancel", {{4, 1}, {2, 0}}, {}, "Msg_selection_001", 0, 0},
        {"OK at once", {{3, 0}}, {}, "prompt", 0, 0},
        {"back on the last record ends", {{4, 1}, {1, 0}}, {}, "Msg_PartConn_010", 0, 0},
        {"back on nothing ends", {{1, 0}}, {}, "prompt", 0, 0},
        {"picks until OK", {{4, 1}, {4, 2}, {3, 0}}, {1, 2}, "prompt", 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The lock and unlock counts below are per run of the loop, so the calls recorded by the
        // previous case have to go first.
        ClearCalls();
        std::vector<PointObjS> list;
        // Answers are queued before the loop starts, because createSelection takes them one after
        // the other without returning to the test. A which of 0 queues an answer with tag 0, as
        // for OK, Back and Cancel.
        for (const auto& [response, which] : c.picks)
            Pick(response, which == 1 ? top : which == 2 ? side : 0, {30, 30, 10});
        mzComStringC msg("prompt");
        // Back on an empty list and Cancel also return 0, so a caller can't tell them from OK by
        // the result; it has to look at the list.
        EXPECT_EQ(createSelection(list, filter, msg), 0u);
        std::vector<tag_t> expected;
        // The expected tags are built in pick order, so a list with the right faces in the wrong
        // order fails.
        for (int which : c.listed)
            expected.push_back(which == 1 ? top : side);
        EXPECT_EQ(Tags(list), expected);
        EXPECT_EQ(Text(msg), Text(std::string(c.cue) == "prompt" ? mzComStringC("prompt") : Tr(c.cue)));
        EXPECT_EQ(Highlight(top), c.topHighlight);
        EXPECT_EQ(Highlight(side), c.sideHighlight);
        // For the cases that end on Back this is the proof that the loop stopped by itself: no OK
        // is queued after it. An answer left over would also be taken by the next case.
        EXPECT_TRUE(nxopen::test::UserInterface().selections.empty()) << "every answer was taken";
        EXPECT_EQ(CallsOf("LockPlaceManagerDialog").size(), 1u);
        EXPECT_EQ(CallsOf("UnlockPlaceManagerDialog").size(), 1u) << "the dialog is given back";
        // Removes the highlighting that OK leaves on the listed faces. Without this, a face kept
        // by one case would still be highlighted when the next one checks for 0.
        clearSelection(list);
    }
    // Cancel also sets NX's prompt; the title is the selection text.
    EXPECT_EQ(nxopen::test::Prompt(), Text(Tr("Msg_selection_001")));
    const auto& offers = nxopen::test::UserInterface().offers;
    ASSERT_FALSE(offers.empty());
    EXPECT_EQ(offers.back().title, Text(Tr("Msg_placement_029")));
    // The flat filter of six numbers reaches the dialog as two groups of three, in the same order:
    // 70, 2, 21 and then 2, 0, 0.
    EXPECT_EQ(offers.back().enabled, (std::vector<std::array<int, 3>>{{70, 2, 21}, {2, 0, 0}}));
}

// The first answer is a normal pick and the second makes the dialog raise an NX error. The loop
// returns 1 and leaves the first pick both listed and highlighted, so after a failure the caller
// still has to call clearSelection.
TEST_F(Selection, AnNXErrorInTheDialogFailsWithTheEarlierPicksKept) {
    Pick(4, top, {30, 30, 10});
    nxopen::ui::SelectionAnswer failing;
    // Only the exception code is set; the answer stands for a dialog that fails and not for a
    // response of the user.
    failing.exceptionCode = 3520016;
    nxopen::test::UserInterface().selections.push_back(failing);
    std::vector<PointObjS> list;
    mzComStringC msg("prompt");
    EXPECT_EQ(createSelection(list, filter, msg), 1u);
    EXPECT_EQ(Tags(list), (std::vector<tag_t>{top}));
    EXPECT_EQ(Highlight(top), 1) << "the strategy clears them";
    // The dialog lock is given back on the error path too; otherwise it would stay locked after a
    // failed run.
    EXPECT_EQ(CallsOf("UnlockPlaceManagerDialog").size(), 1u);
    clearSelection(list);
    EXPECT_EQ(Highlight(top), 0);
}

// The point a pick stands for: along the view through the cursor, else the nearest point, and a
// point object's own coordinates.
TEST_F(Selection, ThePickedPointFollowsTheViewThroughTheCursor) {
    tag_t view = 0;
    ASSERT_EQ(UF_VIEW_ask_work_view(&view), 0);
    double matrix[9];
    ASSERT_EQ(uc6433("", matrix), 0);
    // The third row of the view matrix is the view's z axis in absolute coordinates. The cases
    // shift the cursor along it, which must not change the point that is found.
    const Vec viewZ{matrix[6], matrix[7], matrix[8]};
    // Created before the counts are taken, so this point belongs to the baseline and doesn't look
    // like something the loop left behind.
    NXOpen::Point* point = plate->Points()->CreatePoint({5, 5, 5});
    const size_t points = CountOfType(plate, UF_point_type), lines = CountOfType(plate, UF_line_type);
    // In the second case the cursor stands 7 units in front of (30, 10, 10) along the view, and
    // the line through it meets the face at that point again. In the fifth the view looks down z
    // and the line at x 150, y 30 misses the plate, so the nearest point of the face, (100, 30,
    // 10), is taken. For the point object the cursor at (70, 70, 70) has no influence.
    struct Case {
        const char* name;
        tag_t object;
        Vec cursor, expected;
        bool topView;
    } cases[] = {
        {"on the face", top, {30, 10, 10}, {30, 10, 10}, false},
        {"in front of the face along the view",
         top,
         {30 + 7 * viewZ[0], 10 + 7 * viewZ[1], 10 + 7 * viewZ[2]},
         {30, 10, 10},
         false},
        {"behind it", top, {60 - 3 * viewZ[0], 50 - 3 * viewZ[1], 10 - 3 * viewZ[2]}, {60, 50, 10}, false},
        {"from the top, high above", top, {30, 10, 500}, {30, 10, 10}, true},
        {"beside the face: its nearest point", top, {150, 30, 50}, {100, 30, 10}, true},
        {"a point object", point->Tag(), {70, 70, 70}, {5, 5, 5}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The orientation is set anew for each case, so a top view doesn't carry over to the next
        // one. The identity matrix looks along z; the other is the matrix read before the loop.
        nxopen::test::SetViewOrientation(
            view, c.topView ? nxopen::model::Matrix3{1, 0, 0, 0, 1, 0, 0, 0, 1}
                            : nxopen::model::Matrix3{matrix[0], matrix[1], matrix[2], matrix[3], matrix[4],
                                                     matrix[5], matrix[6], matrix[7], matrix[8]});
        std::vector<PointObjS> list;
        Pick(4, c.object, c.cursor);
        // An OK has to follow the pick, since the loop goes on asking after an accepted object.
        Pick(3);
        mzComStringC msg("prompt");
        ASSERT_EQ(createSelection(list, filter, msg), 0u);
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0].tag, c.object);
        ExpectNear(list[0].point, c.expected);
        // Empties the list as well as removing the highlighting; both are checked here because the
        // records must not outlive the pick.
        unhighlightAndRelease(list);
        EXPECT_TRUE(list.empty());
        EXPECT_EQ(Highlight(c.object), 0);
    }
    // Checked after all the cases, so a helper object left by any one of them shows up here,
    // whether its line met the face or not.
    EXPECT_EQ(CountOfType(plate, UF_point_type), points) << "the intersection points are deleted";
    EXPECT_EQ(CountOfType(plate, UF_line_type), lines) << "the line through the cursor is deleted";
}

// Checks map_abs2view against the rows of the view matrix, then that map_view2abs reverses it. The
// tolerance is 1e-12, so only rounding is allowed between the two.
TEST_F(Selection, ViewMappingGoesThereAndBack) {
    tag_t view = 0;
    ASSERT_EQ(UF_VIEW_ask_work_view(&view), 0);
    double m[9];
    ASSERT_EQ(uc6433("", m), 0);
    // The view's own axes are its unit vectors.
    for (int axis = 0; axis < 3; ++axis) {
        // Row number axis of the matrix, taken as a point. The rows are perpendicular and of
        // length 1, so row 1, for example, must map to (0, 1, 0).
        vectorC3d<double> p{m[3 * axis], m[3 * axis + 1], m[3 * axis + 2]};
        map_abs2view(p, view);
        Vec want{0, 0, 0};
        want[axis] = 1;
        ExpectNear({p.x, p.y, p.z}, want, 1e-12);
    }
    // A point with three different coordinates, one of them negative, so a swapped axis or a lost
    // sign can't pass unnoticed in the round trip.
    vectorC3d<double> p{12.5, -3, 40};
    map_abs2view(p, view);
    double back[3] = {p.x, p.y, p.z};
    map_view2abs(back, view);
    ExpectNear({back[0], back[1], back[2]}, {12.5, -3, 40}, 1e-12);
    // A view by name; a name the display part has no view of is an error.
    ASSERT_EQ(uc6433("FRONT", m), 0);
    // Element 5 is the z component of the second row: in the front view, the view's y axis points
    // along absolute z.
    EXPECT_EQ(m[5], 1);
    EXPECT_NE(uc6433("NOWHERE", m), 0);
}

// An assembly: SUB (a subassembly holding the plate) and OTHER (the plate), with SUB the work
// occurrence: picks in OTHER are refused.
class OccurrencePicks : public PlacementFixture {
public:
    // Builds the assembly from the inside out: the plate, SUB holding it at the origin, then the
    // assembly holding SUB and OTHER. Both face occurrences come from the one prototype face, so
    // they differ in tag and place but not in shape. SUB is made the work component last, after
    // the components have been added.
    OccurrencePicks() {
        NXOpen::PartCollection* parts = NXOpen::Session::GetSession()->Parts();
        NXOpen::Part* platePart = MakePlate();
        const tag_t top = TopFace();
        NXOpen::Part* sub = nxtest::NewPart((core.root() / "sub.prt").string());
        sub->ComponentAssembly()->AddComponent(platePart, "", "PLATE", {0, 0, 0}, {}, -1, nullptr);
        NXOpen::Part* assembly = nxtest::NewPart((core.root() / "asm.prt").string());
        MakeWorkAndDisplay(assembly);
        subComponent =
            assembly->ComponentAssembly()->AddComponent(sub, "", "SUB", {0, 0, 0}, {}, -1, nullptr);
        // The plate again, shifted by 100 along y: the plate's point (30, 30, 10) shows at (30,
        // 130, 10) in the assembly. The picks below use these numbers.
        other =
            assembly->ComponentAssembly()->AddComponent(platePart, "", "OTHER", {0, 100, 0}, {}, -1, nullptr);
        // The face belongs to the plate, so its occurrence is asked of the plate's component
        // inside SUB and not of SUB itself.
        NXOpen::Assemblies::Component* inner = subComponent->GetChildren().front();
        inSub =
            inner->FindOccurrence(dynamic_cast<NXOpen::NXObject*>(NXOpen::NXObjectManager::Get(top)))->Tag();
        inOther =
            other->FindOccurrence(dynamic_cast<NXOpen::NXObject*>(NXOpen::NXObjectManager::Get(top)))->Tag();
        parts->SetWorkComponent(subComponent, NXOpen::PartCollection::RefsetOptionEntire,
                                NXOpen::PartCollection::WorkComponentOptionVisible, nullptr);
    }
    const std::vector<int> filter{70, 2, 21};
    NXOpen::Assemblies::Component *subComponent = nullptr, *other = nullptr;
    tag_t inSub = 0, inOther = 0;
    // The tests count this text in the log, so it has to follow the wording the pick loop writes.
    const std::string rejected = "Invalid selection ingored: Unable to place into an inactive subassembly.\n";
};

TEST_F(OccurrencePicks, APickOutsideTheWorkOccurrenceIsRefusedAndTheDialogShownAgain) {
    ASSERT_NE(inSub, 0u);
    ASSERT_NE(inOther, 0u);
    // The refusals below depend on SUB being the work occurrence, so this is checked before
    // anything is picked.
    ASSERT_EQ(UF_ASSEM_ask_work_occurrence(), subComponent->Tag());
    // Only what is logged from here on counts, so warnings from building the assembly don't
    // disturb the check.
    const size_t from = core.log().size();
    // The refused pick comes first, then an accepted one, then OK. A refusal shows the dialog
    // again without a record, which makes three offers for one entry in the list.
    Pick(4, inOther, {30, 130, 10});
    Pick(4, inSub, {30, 30, 10});
    Pick(3);
    std::vector<PointObjS> list;
    mzComStringC msg("prompt");
    EXPECT_EQ(createSelection(list, filter, msg), 0u);
    EXPECT_EQ(Tags(list), (std::vector<tag_t>{inSub}));
    EXPECT_EQ(Text(msg), "prompt") << "the cue stays";
    EXPECT_EQ(Highlight(inOther), 0);
    EXPECT_EQ(Warnings(from, rejected), 1u);
    EXPECT_EQ(nxopen::test::UserInterface().offers.size(), 3u);
    clearSelection(list);

    // Refused with Cancel: the loop ends as for Cancel.
    Pick(4, inSub, {30, 30, 10});
    // An answer that carries both a Cancel response and an object in OTHER. The object is refused,
    // but the response still ends the loop, and the earlier pick in SUB is dropped and loses its
    // highlighting.
    nxopen::ui::SelectionAnswer cancelled;
    cancelled.response = 2;
    cancelled.objects = {inOther};
    nxopen::test::UserInterface().selections.push_back(cancelled);
    EXPECT_EQ(createSelection(list, filter, msg), 0u);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(Highlight(inSub), 0);
    EXPECT_EQ(Highlight(inOther), 0);
    EXPECT_EQ(Text(msg), Text(Tr("Msg_selection_001")));
}

// inSub lies in the work occurrence and would be accepted as it was in the test before. The loop
// finds that out by walking up the parents, and with that call failing the pick is treated as
// lying outside, with the same warning.
TEST_F(OccurrencePicks, AFailingParentWalkRefusesThePickInsteadOfLooping) {
    const size_t from = core.log().size();
    nxopen::test::FailCall("UF_ASSEM_ask_parent_component", 1, 1, -1);
    Pick(4, inSub, {30, 30, 10});
    Pick(3);
    std::vector<PointObjS> list;
    mzComStringC msg("prompt");
    EXPECT_EQ(createSelection(list, filter, msg), 0u);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(Highlight(inSub), 0);
    EXPECT_EQ(Warnings(from, rejected), 1u);
    // The second half needs the parent calls to work again.
    nxopen::test::ClearFailures();

    // With the display part as the work part every component lies in it.
    NXOpen::Session::GetSession()->Parts()->SetWorkComponent(
        nullptr, NXOpen::PartCollection::RefsetOptionEntire,
        NXOpen::PartCollection::WorkComponentOptionVisible, nullptr);
    // The same face that was refused while SUB was the work component is now accepted.
    Pick(4, inOther, {30, 130, 10});
    Pick(3);
    EXPECT_EQ(createSelection(list, filter, msg), 0u);
    EXPECT_EQ(Tags(list), (std::vector<tag_t>{inOther}));
    // Given in the assembly's coordinates: y 130 is the plate's own y 30 plus OTHER's shift of
    // 100.
    ExpectNear(list[0].point, {30, 130, 10});
    clearSelection(list);
}

// The records are in the work part's coordinates: a point of the assembly picked while OTHER (at
// y 100) is the work component stands 100 lower.
TEST_F(OccurrencePicks, APickedPointIsInTheWorkPartsCoordinates) {
    NXOpen::PartCollection* parts = NXOpen::Session::GetSession()->Parts();
    // Made directly in the display part, outside any component, so its own coordinates are those
    // of the assembly.
    NXOpen::Point* point = parts->Display()->Points()->CreatePoint({5, 105, 5});
    const std::vector<int> points{2, 0, 0};
    const struct {
        const char* name;
        NXOpen::Assemblies::Component* work;
        Vec expected;
    } cases[] = {
        {"the assembly is the work part", nullptr, {5, 105, 5}},
        {"OTHER is the work part", other, {5, 5, 5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the work component changes between the cases. With OTHER as the work part the
        // record is measured from OTHER's origin, so y becomes 105 - 100 = 5.
        parts->SetWorkComponent(c.work, NXOpen::PartCollection::RefsetOptionEntire,
                                NXOpen::PartCollection::WorkComponentOptionVisible, nullptr);
        // The cursor is far from the point, so the expected coordinates can only come from the
        // object itself.
        Pick(4, point->Tag(), {0, 0, 0});
        Pick(3);
        std::vector<PointObjS> list;
        mzComStringC msg("prompt");
        ASSERT_EQ(createSelection(list, points, msg), 0u);
        ASSERT_EQ(list.size(), 1u);
        ExpectNear(list[0].point, c.expected);
        clearSelection(list);
    }
}

// A face picked while a component off the origin (moved, or turned too) is the work part: the line
// through the cursor is made in the work part and meets the face where it shows, so the record
// holds the work part's point under the cursor, or the face's point nearest to the line.
TEST_F(OccurrencePicks, AFacePickedInAnOffsetWorkComponentIsWhereTheCursorIs) {
    NXOpen::PartCollection* parts = NXOpen::Session::GetSession()->Parts();
    // The prototype is the face in the plate part. It is needed to ask the turned component for
    // its own occurrence of that face.
    const tag_t top = UF_ASSEM_ask_prototype_of_occ(inOther);
    // A quarter turn about z: the plate's x along +y, its y along -x.
    NXOpen::Assemblies::Component* turned = parts->Display()->ComponentAssembly()->AddComponent(
        plate, "", "TURNED", {200, 0, 0}, {0, 1, 0, -1, 0, 0, 0, 0, 1}, -1, nullptr);
    const tag_t inTurned =
        turned->FindOccurrence(dynamic_cast<NXOpen::NXObject*>(NXOpen::NXObjectManager::Get(top)))->Tag();
    tag_t view = 0;
    ASSERT_EQ(UF_VIEW_ask_work_view(&view), 0);
    // Read before the loop, because the cases change the view's orientation and the oblique view
    // has to be restored from these values.
    double trimetric[9];
    ASSERT_EQ(uc6433("", trimetric), 0);
    const Vec viewZ{trimetric[6], trimetric[7], trimetric[8]};
    const nxopen::model::Matrix3 fromTop{1, 0, 0, 0, 1, 0, 0, 0, 1};
    const nxopen::model::Matrix3 oblique{trimetric[0], trimetric[1], trimetric[2], trimetric[3], trimetric[4],
                                         trimetric[5], trimetric[6], trimetric[7], trimetric[8]};
    // Cursor and result are both in the work part's coordinates. In TURNED the plate's x runs
    // along +y and its y along -x from (200, 0, 0), so the cursor (30, 10, 10) shows at (190, 30,
    // 10) in the assembly. OTHER is moved but not turned, so there the view's z axis can be added
    // to the plate's coordinates as it is.
    struct Case {
        const char* name;
        NXOpen::Assemblies::Component* work;
        tag_t face;
        bool topView;
        Vec cursor, expected; // in the work part's coordinates
    } cases[] = {
        {"the assembly is the work part", nullptr, inOther, false, {30, 130, 10}, {30, 130, 10}},
        {"OTHER is the work part", other, inOther, false, {30, 30, 10}, {30, 30, 10}},
        {"OTHER, in front of the face along the view",
         other,
         inOther,
         false,
         {30 + 7 * viewZ[0], 30 + 7 * viewZ[1], 10 + 7 * viewZ[2]},
         {30, 30, 10}},
        {"OTHER, beside the face: its nearest point", other, inOther, true, {150, 30, 50}, {100, 30, 10}},
        {"TURNED is the work part", turned, inTurned, false, {30, 10, 10}, {30, 10, 10}},
        {"TURNED, from the top", turned, inTurned, true, {70, 50, 300}, {70, 50, 10}},
        {"TURNED, beside the face: its nearest point", turned, inTurned, true, {150, 30, 50}, {100, 30, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Comes before the counts, which are taken in the work part: that is where the helper
        // point and line are made, and it changes from case to case.
        parts->SetWorkComponent(c.work, NXOpen::PartCollection::RefsetOptionEntire,
                                NXOpen::PartCollection::WorkComponentOptionVisible, nullptr);
        nxopen::test::SetViewOrientation(view, c.topView ? fromTop : oblique);
        const size_t points = CountOfType(parts->Work(), UF_point_type);
        const size_t lines = CountOfType(parts->Work(), UF_line_type);
        std::vector<PointObjS> list;
        mzComStringC msg("prompt");
        vectorC3d<double> cursor{c.cursor[0], c.cursor[1], c.cursor[2]};
        // Called directly, without dialog or queued answers, so the test decides the cursor and
        // the view itself. One accepted object adds one record to the list.
        processSelection(msg, NXOpen::Selection::ResponseObjectSelected, NXOpen::NXObjectManager::Get(c.face),
                         cursor, view, list);
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0].tag, c.face);
        ExpectNear(list[0].point, c.expected);
        // Compared inside the loop, since the next case may have another work part and therefore
        // another baseline.
        EXPECT_EQ(CountOfType(parts->Work(), UF_point_type), points);
        EXPECT_EQ(CountOfType(parts->Work(), UF_line_type), lines);
    }
}

// The point decides, not the occurrence handed in: inSub with the point (30, 110, 10) gives
// OTHER's face, because 110 - 100 = 10 lies on the plate there. (30, 10, 10) also lies on the face
// in SUB, which sits at the origin, yet the prototype is returned. One unit above the face, at z
// 11, nothing is found and the result is 0.
TEST_F(OccurrencePicks, TheFaceOccurrenceUnderAPoint) {
    const tag_t top = UF_ASSEM_ask_prototype_of_occ(inOther);
    struct Case {
        const char* name;
        tag_t face;
        Vec point;
        tag_t expected;
    } cases[] = {
        {"none", 0, {0, 0, 0}, 0},
        {"on the prototype", top, {30, 10, 10}, top},
        {"an occurrence asked for the prototype's point", inOther, {30, 10, 10}, top},
        {"on the other occurrence", inSub, {30, 110, 10}, inOther},
        {"on no occurrence", top, {30, 10, 11}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(findFaceOccurrenceAtPoint(c.face, {c.point[0], c.point[1], c.point[2]}), c.expected);
    }
}

// --- Connection-point data

class ConnectionPoint : public PlacementFixture {
public:
    // Runs getCPData and leaves its results in the members for the test to check. Only cpInstance
    // is reset beforehand, so the other members may still hold values of an earlier call when this
    // one fails. The result is 0 on success and 1 on failure.
    unsigned int Read(const recordS& r, tag_t inserted = 77) {
        cpInstance = 0;
        return getCPData(inserted, Record(r), cpInstance, axis, plane, flip, direction, matrix);
    }
    unsigned int cpInstance = 0;
    mzComStringC axis, plane, direction;
    bool flip = false;
    matrixC4x4<double> matrix;
};

// The name is what follows the first comma, or the whole text if there is none: "pre,CP1,x" gives
// "CP1,x", and "A," gives an empty name, leaving just the endings _RA and _AP. flip is false only
// where DirectionNegative reads as 1, be it a number or the text "1"; 0, 2 and -1 all give true.
TEST_F(ConnectionPoint, NamesDirectionAndFlipFromTheRecord) {
    struct Case {
        const char* pointName;
        mzComVariantC negative;
        const char *axis, *plane;
        bool flip;
    } cases[] = {
        {"pre,CP1,x", mzComVariantC(int32_t{1}), "CP1,x_RA", "CP1,x_AP", false},
        {"CP1", mzComVariantC(int32_t{0}), "CP1_RA", "CP1_AP", true},
        {",B", mzComVariantC(int32_t{2}), "B_RA", "B_AP", true},
        {"A,", mzComVariantC(int32_t{-1}), "_RA", "_AP", true},
        {"pre,CP2", mzComVariantC(mzComStringC("1")), "CP2_RA", "CP2_AP", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pointName);
        recordS r;
        r.pointName = c.pointName;
        r.directionNegative = c.negative;
        r.directionName = "y";
        // A quarter turn with the origin (5, 6, 7) in elements 12 to 14. It is not symmetric, so a
        // transposed copy would fail the comparison element by element below.
        r.position = std::array<double, 16>{0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1};
        ASSERT_EQ(Read(r), 0u);
        EXPECT_EQ(Text(axis), c.axis);
        EXPECT_EQ(Text(plane), c.plane);
        EXPECT_EQ(flip, c.flip);
        EXPECT_EQ(Text(direction), "y");
        EXPECT_EQ(cpInstance, 77u) << "no component path: the inserted component itself";
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(matrix.m[i], (*r.position)[i]);
    }
}

TEST_F(ConnectionPoint, AMissingParameterFailsWithItsWarning) {
    // Returns a fresh record changed by the given function, so each case lacks just the one
    // parameter it names and the failure can be put down to that.
    const auto without = [](auto change) {
        recordS r;
        change(r);
        return r;
    };
    struct Case {
        const char* name;
        recordS record;
        const char* warning; // "" none
    } cases[] = {
        {"no DirectionNegative", without([](recordS& r) { r.directionNegative.reset(); }),
         "DirectionNegative access failed"},
        {"no PointName", without([](recordS& r) { r.pointName.reset(); }), ""},
        {"no DirectionName", without([](recordS& r) { r.directionName.reset(); }), ""},
        {"no position", without([](recordS& r) { r.position.reset(); }),
         "ConnectionPointPositionInWorld access failed"},
        {"a position of another kind", without([](recordS& r) {
             // The typed position is removed and a plain number put in under the same parameter
             // name. The parameter is then present but isn't a matrix, and that fails with the
             // same warning as a missing one.
             r.position.reset();
             r.more = {{"ConnectionPointPositionInWorld", mzComVariantC(1.5)}};
         }),
         "ConnectionPointPositionInWorld access failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t from = core.log().size();
        EXPECT_EQ(Read(c.record), 1u);
        // Where no text is given only the failing result is checked; the test says nothing about
        // the log in those cases.
        if (*c.warning) {
            EXPECT_EQ(Warnings(from, c.warning), 1u);
        }
    }
}

// The connector: a part with three children, the third of which has a child of its own.
TEST_F(ConnectionPoint, TheComponentPathWalksDownAndAnIndexBeyondTheChildrenFails) {
    // The tree is built from the leaf upwards: the connector holds A, B and M, in that order, and
    // M holds one more leaf. The path indices below rely on this order.
    NXOpen::Part* leaf = nxtest::NewPart((core.root() / "leaf.prt").string());
    NXOpen::Part* middle = nxtest::NewPart((core.root() / "middle.prt").string());
    middle->ComponentAssembly()->AddComponent(leaf, "", "LEAF", {0, 0, 0}, {}, -1, nullptr);
    NXOpen::Part* connector = nxtest::NewPart((core.root() / "connector.prt").string());
    for (const char* name : {"A", "B"})
        connector->ComponentAssembly()->AddComponent(leaf, "", name, {0, 0, 0}, {}, -1, nullptr);
    connector->ComponentAssembly()->AddComponent(middle, "", "M", {0, 0, 0}, {}, -1, nullptr);
    NXOpen::Part* assembly = nxtest::NewPart((core.root() / "asm.prt").string());
    MakeWorkAndDisplay(assembly);
    NXOpen::Assemblies::Component* inserted =
        assembly->ComponentAssembly()->AddComponent(connector, "", "C", {0, 0, 0}, {}, -1, nullptr);
    // The call allocates the array and returns the number of children. The test has to free its
    // own arrays, or the allocation count at the end would include them.
    tag_t* children = nullptr;
    ASSERT_EQ(UF_ASSEM_ask_part_occ_children(inserted->Tag(), &children), 3);
    const tag_t third = children[2];
    UF_free(children);
    ASSERT_EQ(UF_ASSEM_ask_part_occ_children(third, &children), 1);
    const tag_t grandchild = children[0];
    UF_free(children);

    // The indices start at 0: {2, 0} is the third child, M, and then M's first child. {3} is past
    // the three children, {2, 1} past M's single child, and {0, 0} asks for a child of A, which
    // has none. A successful path yields the instance tag of the component reached, not the tag of
    // its occurrence.
    struct Case {
        std::vector<int> path;
        unsigned int result;
        tag_t instance;
    } cases[] = {
        {{2, 0}, 0, UF_ASSEM_ask_inst_of_part_occ(grandchild)},
        {{2}, 0, UF_ASSEM_ask_inst_of_part_occ(third)},
        {{3}, 1, 0},
        {{2, 1}, 1, 0},
        {{-1}, 1, 0},
        {{0, 0}, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.path));
        recordS r;
        r.path = c.path;
        EXPECT_EQ(Read(r, inserted->Tag()), c.result);
        if (c.result == 0) {
            EXPECT_EQ(cpInstance, c.instance);
        }
    }
    // This covers the failing paths too, where the walk stops part of the way down with a child
    // array already fetched.
    EXPECT_EQ(nxopen::test::OutstandingAllocations(), 0u) << "every child array is freed";
    // Asked without an inserted component, the path is not walked.
    recordS r;
    // These indices don't exist in the connector, so the result of 0 shows that they were never
    // looked up.
    r.path = {5, 5};
    EXPECT_EQ(Read(r, 0), 0u);
    EXPECT_EQ(cpInstance, 0u);
}

// --- The frame move

TEST_F(ConnectionPoint, TheConnectionFrameLandsOnTheTarget) {
    MakePlate();
    const std::string bolt = MakeBolt();
    // Elements 0 to 11 of cp hold the three axes in rows of four, 12 to 14 the origin; axis picks
    // the row that serves as the connection axis. In the shifted case the origin (0, 0, 20) has to
    // land on (30, 20, 10) with z pointing down, which puts the component's own origin at (30, 20,
    // 30). The scaled frame's axis has length 2, and since a turn keeps lengths it is still 2 long
    // after the move.
    struct Case {
        const char* name;
        std::array<double, 16> cp;
        Vec target, direction;
        int axis;
        Vec axisInWorld; // the connection axis after the move: against the direction
    } cases[] = {
        {"Z, identity",
         {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1},
         {10, 0, 0},
         {0, 0, 1},
         2,
         {0, 0, -1}},
        {"Z, shifted connection point",
         {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 20, 1},
         {30, 20, 10},
         {0, 0, 1},
         2,
         {0, 0, -1}},
        {"X", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, {5, 5, 5}, {1, 0, 0}, 0, {-1, 0, 0}},
        {"Y onto a slanted face",
         {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1},
         {0, 0, 0},
         {0, 0.6, 0.8},
         1,
         {0, -0.6, -0.8}},
        // A left-handed connection frame cannot be reached by a turn: its origin and connection
        // axis land all the same, and the component is not mirrored.
        {"Z of a mirrored frame",
         {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 4, 0, 0, 1},
         {10, 0, 0},
         {0, 0, 1},
         2,
         {0, 0, -1}},
        {"X of a mirrored frame",
         {0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1},
         {0, 5, 0},
         {0, 1, 0},
         0,
         {0, -1, 0}},
        {"Z of a scaled frame",
         {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 7, 1},
         {3, 3, 3},
         {1, 0, 0},
         2,
         {-2, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new component for each case, so one move doesn't build on the one before.
        NXOpen::Assemblies::Component* component = insertComponent(
            mzComStringC::fromUtf8(bolt.c_str()), mzComStringC("B"), mzComStringC(""), {}, {});
        ASSERT_NE(component, nullptr);
        matrixC4x4<double> cp;
        for (int i = 0; i < 16; ++i)
            cp.m[i] = c.cp[i];
        moveComponentOntoFrame(component, cp, {c.target[0], c.target[1], c.target[2]},
                               {c.direction[0], c.direction[1], c.direction[2]}, c.axis);
        NXOpen::Point3d origin;
        NXOpen::Matrix3x3 r;
        component->GetPosition(&origin, &r);
        // The placement as a row-vector matrix: rows X, Y, Z of the component, then its origin.
        const double placement[16] = {r.Xx, r.Xy, r.Xz, 0, r.Yx,     r.Yy,     r.Yz,     0,
                                      r.Zx, r.Zy, r.Zz, 0, origin.X, origin.Y, origin.Z, 1};
        // The frame's origin is sent through the placement read back from NX, so the check rests
        // on where the component really is and not on the matrix used for the move.
        const vectorC3d<double> landed = transformPoint3d({c.cp[12], c.cp[13], c.cp[14]}, placement);
        ExpectNear({landed.x, landed.y, landed.z}, c.target);
        // Each row has four elements, so the connection axis starts at 0, 4 or 8: the slanted case
        // with axis 1 reads elements 4 to 6.
        const int row = 4 * c.axis;
        // Transformed as a direction, without the shift by the component's origin, because only
        // its orientation matters here.
        const vectorC3d<double> axis =
            transformDirection3d({c.cp[row], c.cp[row + 1], c.cp[row + 2]}, placement);
        ExpectNear({axis.x, axis.y, axis.z}, c.axisInWorld);
        // A mirrored placement would give -1. For the left-handed frames this shows that the
        // component was turned and not reflected to fit.
        EXPECT_NEAR(rotationDeterminant(placement), 1.0, 1e-12) << "a turn, never a mirror";
    }
}

// Frames and directions from which no turn can be built. The component must keep its placement and
// one warning must be logged. The connection axis is 2 throughout, and the axis after it is row 0;
// in the third case both are (0, 0, 1), which leaves the turn about that axis undetermined.
TEST_F(ConnectionPoint, AnUnusableFrameOrDirectionLeavesTheComponentWhereItIs) {
    MakePlate();
    const std::string bolt = MakeBolt();
    const double nan = std::nan("");
    struct Case {
        const char* name;
        std::array<double, 16> cp;
        Vec direction;
    } cases[] = {
        {"a zero matrix", {}, {0, 0, 1}},
        {"the connection axis of no length", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, {0, 0, 1}},
        {"the next axis along the connection axis",
         {0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1},
         {0, 0, 1}},
        {"a NaN origin", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, nan, 0, 0, 1}, {0, 0, 1}},
        {"no direction", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, {0, 0, 0}},
        {"a NaN direction", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, {nan, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NXOpen::Assemblies::Component* component = insertComponent(
            mzComStringC::fromUtf8(bolt.c_str()), mzComStringC("B"), mzComStringC(""), {}, {});
        ASSERT_NE(component, nullptr);
        matrixC4x4<double> cp;
        for (int i = 0; i < 16; ++i)
            cp.m[i] = c.cp[i];
        // Taken after the insertion, so only warnings of the move itself are counted.
        const size_t from = core.log().size();
        // The target is away from the origin in all three coordinates, so even a move without a
        // turn would be noticed.
        moveComponentOntoFrame(component, cp, {10, 20, 30}, {c.direction[0], c.direction[1], c.direction[2]},
                               2);
        NXOpen::Point3d origin;
        NXOpen::Matrix3x3 r;
        component->GetPosition(&origin, &r);
        ExpectNear({origin.X, origin.Y, origin.Z}, {0, 0, 0});
        // For a rotation, ones on the whole diagonal leave no room for any other matrix than the
        // identity, so the remaining six elements need no check.
        ExpectNear({r.Xx, r.Yy, r.Zz}, {1, 1, 1});
        EXPECT_EQ(Warnings(from, "Connection point frame or target direction unusable: component not moved"),
                  1u);
    }
}

// --- The run's guards

class Guards : public PlacementFixture {
public:
    Guards() { MakePlate(); }
    // Picks the named calls out of the session log in the order they were made. Other calls in
    // between are left out, so they can't upset a comparison of the sequence.
    static std::vector<std::string> Calls(const std::vector<std::string>& names) {
        std::vector<std::string> out;
        for (const auto& record : nxopen::test::Log())
            for (const std::string& name : names)
                if (record.name == name) out.push_back(name);
        return out;
    }
    const std::vector<std::string> bracketCalls{"Session::SetUndoMark",
                                                "Positioner::ClearNetwork",
                                                "ComponentPositioner::BeginAssemblyConstraints",
                                                "Positioner::EstablishNetwork",
                                                "Network::ResetDisplay",
                                                "Network::ApplyToModel",
                                                "Update::DoUpdate",
                                                "Session::DeleteUndoMark",
                                                "ComponentPositioner::EndAssemblyConstraints"};
};

// Leaves the bracket by an explicit close, by the end of the scope and by an exception, and
// expects the same calls in the same order each time.
TEST_F(Guards, TheBracketClosesAppliedOnEveryWayOut) {
    NXOpen::Positioning::ComponentPositioner* positioner = plate->ComponentAssembly()->Positioner();
    // The undo mark is set before anything else, and constraint mode is left last. ClearNetwork
    // appears twice, before the network is established and after it has been applied, and the
    // update runs while the mark still exists.
    const std::vector<std::string> closed = {"Session::SetUndoMark",
                                             "Positioner::ClearNetwork",
                                             "ComponentPositioner::BeginAssemblyConstraints",
                                             "Positioner::EstablishNetwork",
                                             "Network::ResetDisplay",
                                             "Network::ApplyToModel",
                                             "Positioner::ClearNetwork",
                                             "Update::DoUpdate",
                                             "Session::DeleteUndoMark",
                                             "ComponentPositioner::EndAssemblyConstraints"};
    enum class way { close, scope, exception };
    for (way w : {way::close, way::scope, way::exception}) {
        SCOPED_TRACE(static_cast<int>(w));
        nxopen::test::SetLogging(true);
        // The constructor's calls are part of the expected sequence, so the log is emptied just
        // before the bracket is made.
        nxopen::test::ClearLog();
        // Kept outside the try block, since the mark is looked up after the bracket is gone.
        NXOpen::Session::UndoMarkId mark = 0;
        try {
            constraintBracketC bracket(plate);
            ASSERT_TRUE(bracket.isOpen());
            EXPECT_TRUE(positioner->InAssemblyConstraints());
            EXPECT_TRUE(bracket.network()->MoveObjectsState());
            mark = bracket.undoMark();
            EXPECT_NE(mark, 0);
            if (w == way::close) {
                bracket.close();
                EXPECT_FALSE(bracket.isOpen());
                // The second close, and the destructor after it, must do nothing; otherwise the
                // closing calls would appear more than once in the log.
                bracket.close();
            }
            // Leaving the try block by an exception destroys the bracket before the handler runs,
            // so its destructor does the closing.
            if (w == way::exception) throw std::runtime_error("placement failed");
        } catch (const std::runtime_error&) {
        }
        EXPECT_FALSE(positioner->InAssemblyConstraints());
        EXPECT_EQ(Calls(bracketCalls), closed);
        // Starts as true, the opposite of what is expected, so a query that writes nothing can't
        // make the check pass.
        logical exists = true;
        UF_UNDO_ask_mark_exist(mark, nullptr, &exists);
        EXPECT_FALSE(exists) << "the run's mark is gone";
    }
}

TEST_F(Guards, AFailingStepStillEndsTheBracket) {
    NXOpen::Positioning::ComponentPositioner* positioner = plate->ComponentAssembly()->Positioner();
    nxopen::test::FailCall("Network::ApplyToModel", 1, 1, 1, true);
    {
        constraintBracketC bracket(plate);
        // An explicit close hands the NX error on to the caller, but the bracket counts as closed
        // afterwards and constraint mode has been left. The destructor that follows has nothing
        // more to do.
        EXPECT_THROW(bracket.close(), NXOpen::NXException);
        EXPECT_FALSE(bracket.isOpen());
    }
    EXPECT_FALSE(positioner->InAssemblyConstraints());
    // The same failure during unwinding is swallowed.
    nxopen::test::FailCall("Network::ApplyToModel", 1, 1, 1, true);
    { constraintBracketC bracket(plate); }
    // An exception leaving a destructor ends the process by default, so getting this far already
    // shows that the error was held back.
    EXPECT_FALSE(positioner->InAssemblyConstraints());
    // Without a work part nothing opens.
    constraintBracketC none(nullptr);
    EXPECT_FALSE(none.isOpen());
    // Closing a bracket that never opened has no effect and doesn't throw.
    none.close();
}

// The part is closed, so the pointer refers to an object NX no longer accepts. When a constructor
// throws, the destructor of that object doesn't run, so nothing would remove a mark set before the
// failure. The log must therefore show neither the setting nor the deleting of one.
TEST_F(Guards, AWorkPartThatIsGoneOpensNothingAndLeavesNoMark) {
    NXOpen::Part* gone = nxtest::NewPart((core.root() / "gone.prt").string());
    gone->Close(NXOpen::BasePart::CloseWholeTreeFalse, NXOpen::BasePart::CloseModifiedCloseModified, nullptr);
    nxopen::test::SetLogging(true);
    nxopen::test::ClearLog();
    EXPECT_THROW(constraintBracketC bracket(gone), NXOpen::NXException);
    EXPECT_EQ(Calls({"Session::SetUndoMark", "Session::DeleteUndoMark"}), std::vector<std::string>{});
}

TEST_F(Guards, TheLocationMarkUndoesAMoveAndGoesWithItsScope) {
    const std::string bolt = MakeBolt();
    NXOpen::Assemblies::Component* component =
        insertComponent(mzComStringC::fromUtf8(bolt.c_str()), mzComStringC("B"), mzComStringC(""), {}, {});
    ASSERT_NE(component, nullptr);
    int mark = 0;
    {
        // The inner block ends the guard's life before the last check, which expects the mark to
        // have gone with it.
        locationUndoMarkC location;
        ASSERT_TRUE(location.isSet());
        mark = location.mark();
        // The default matrix has to be a usable frame here: an all-zero one would leave the
        // component unmoved, and the z of 30 checked next would not be reached.
        moveComponentOntoFrame(component, matrixC4x4<double>(), {10, 20, 30}, {0, 0, 1}, 2);
        NXOpen::Point3d origin;
        NXOpen::Matrix3x3 r;
        component->GetPosition(&origin, &r);
        EXPECT_EQ(origin.Z, 30);
        // Takes back the move but not the insertion, which came before the mark, so the component
        // can still be asked for its position.
        location.undo();
        component->GetPosition(&origin, &r);
        EXPECT_EQ(origin.Z, 0) << "back at the origin";
        // Starts as false because true is expected here; the check after the block starts from
        // true for the same reason.
        logical exists = false;
        UF_UNDO_ask_mark_exist(mark, nullptr, &exists);
        EXPECT_TRUE(exists) << "undo keeps the mark";
    }
    logical exists = true;
    UF_UNDO_ask_mark_exist(mark, nullptr, &exists);
    EXPECT_FALSE(exists);
}

} // namespace
