// The feature history without the kernel, and its editing with it: suppression, reorder,
// deletion and expression changes re-evaluate what follows.
#include "tests/platform/nxopen/fixture.h"

#include "platform/nxopen/model/model.h"
#include "platform/nxopen/model/ops.h"
#include "platform/nxopen/nxopen/geometry.h"
#include "platform/nxopen/nxopen/measure.h"
#include "platform/nxopen/uf_assem.h"
#include "platform/nxopen/uf_modl.h"
#include "platform/nxopen/uf_part.h"
#include "platform/nxopen/uf_undo.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace {

using namespace NXOpen;
namespace t = nxopen::test;

class History : public nxtest::Fresh {};

// The benchmark's part: a 200 × 200 × 10 plate cut by n × n holes of 4 mm, one feature each.
std::string HoledPlate(bool evaluate, int n) {
    t::Reset();
    t::SetShapeEvaluation(evaluate);
    Part* part = nxtest::NewPart("plate");
    Body* plate = nxtest::Plate(part, 200, 200, 10)->GetBodies().front();
    nxtest::Holes(part, plate, n, n, 5, 5, 10, 4, 10);
    return t::Dump(part->Tag(), false);
}

TEST_F(History, WithShapeEvaluationOffTheHistoryIsTheSameAndTheKernelIsNeverCalled) {
    // Evaluated, 400 cuts take the kernel minutes under the sanitizers: the benchmark compares
    // the full plate (bench/nxopen_session.cpp); here a 4 × 4 grid goes both ways.
    const std::string evaluated = HoledPlate(true, 4);
    t::ResetKernelCalls();
    EXPECT_EQ(HoledPlate(false, 4), evaluated);
    const std::string plate400 = HoledPlate(false, 20);
    EXPECT_EQ(t::KernelCalls(), 0u);
    EXPECT_NE(plate400.find("feature Cylinder(400) type=CYLINDER boolean=2 body=body#1 values=p801,p802\n"),
              std::string::npos);
    EXPECT_EQ(plate400.find("Cylinder(401)"), std::string::npos);
}

TEST_F(History, EditsReplayTheFeaturesAfterThem) {
    Part* part = nxtest::NewPart("edits");
    Features::Feature* plate = nxtest::Plate(part, 100, 100, 10);
    Body* body = plate->GetBodies().front();
    Features::Feature* hole = nxtest::Cylinder(part, 50, 50, -1, 20, 12, 2, body);
    Features::Feature* boss = nxtest::Cylinder(part, 20, 20, 10, 10, 5, 1, body);
    auto volume = [&] { return part->MeasureManager()->NewMassProperties({}, 0.99, {body})->Volume(); };
    const double full = 100.0 * 100 * 10 - M_PI * 100 * 10 + M_PI * 25 * 5;
    EXPECT_NEAR(volume(), full, 1e-6);

    hole->Suppress();
    EXPECT_NEAR(volume(), full + M_PI * 100 * 10, 1e-6) << "the later boss replays on the whole plate";
    hole->Unsuppress();
    EXPECT_NEAR(volume(), full, 1e-6);

    // The hole's diameter is an expression: changed, the update replays it and what follows.
    Expression* diameter = hole->GetExpressions()[0];
    diameter->SetRightHandSide("30");
    EXPECT_NEAR(volume(), full, 1e-6) << "nothing changes before the update";
    ASSERT_EQ(UF_MODL_update(), 0);
    const double wider = full - M_PI * (225 - 100) * 10;
    EXPECT_NEAR(volume(), wider, 1e-6);

    // Reordered before the hole, the boss still unites; deleted, its volume goes.
    uf_list_p_t list;
    UF_MODL_create_list(&list);
    UF_MODL_put_list_item(list, boss->Tag());
    ASSERT_EQ(UF_MODL_reorder_feature(hole->Tag(), list, 1), 0);
    EXPECT_LT(boss->Timestamp(), hole->Timestamp());
    EXPECT_NEAR(volume(), wider, 1e-6);
    ASSERT_EQ(UF_MODL_delete_feature(list), 0);
    UF_MODL_delete_list(&list);
    EXPECT_NEAR(volume(), wider - M_PI * 25 * 5, 1e-6);
    // A feature the kernel cannot build is not committed.
    auto* b = part->Features()->CreateCylinderBuilder(nullptr);
    b->Diameter()->SetRightHandSide("-4");
    b->SetAxis(part->Axes()->CreateAxis(
        part->Points()->CreatePoint({0, 0, 0}),
        part->Directions()->CreateDirection({}, {0, 0, 1}, SmartObject::UpdateOptionWithinModeling),
        SmartObject::UpdateOptionWithinModeling));
    EXPECT_THROW(b->CommitFeature(), NXException);
    b->Destroy();
    EXPECT_EQ(part->Features()->ToArray().size(), 2u);
}

TEST_F(History, AnEditDeepInALongHistoryReplaysFromAShapeKeptBeforeIt) {
    // 20 holes: the body keeps only some of its earlier shapes, so an edit replays from the
    // nearest kept one; wherever the edit falls the result is the part built anew, and an edit
    // near the end replays much less than one at the start.
    Part* part = nxtest::NewPart("long");
    Body* body = nxtest::Plate(part, 200, 100, 10)->GetBodies().front();
    nxtest::Holes(part, body, 5, 4, 10, 10, 20, 4, 10);
    std::vector<Features::Feature*> features = part->Features()->ToArray();
    ASSERT_EQ(features.size(), 21u);
    auto volume = [&] { return part->MeasureManager()->NewMassProperties({}, 0.99, {body})->Volume(); };
    const double hole = M_PI * 4 * 10, full = 200.0 * 100 * 10 - 20 * hole;
    EXPECT_NEAR(volume(), full, 1e-6);
    std::map<size_t, uint64_t> calls;
    for (size_t k : {1u, 2u, 16u, 17u, 18u, 20u}) {
        SCOPED_TRACE(k);
        t::ResetKernelCalls();
        features[k]->Suppress();
        calls[k] = t::KernelCalls();
        EXPECT_NEAR(volume(), full + hole, 1e-6);
        features[k]->Unsuppress();
        EXPECT_NEAR(volume(), full, 1e-6);
    }
    EXPECT_LT(calls[20] * 4, calls[1]);
    EXPECT_LT(calls[18] * 2, calls[2]);
    // Undone to a mark set before the edits, the part is as it was.
    int mark = 0;
    ASSERT_EQ(UF_UNDO_set_mark(UF_UNDO_invisible, nullptr, &mark), 0);
    features[10]->Suppress();
    EXPECT_NEAR(volume(), full + hole, 1e-6);
    ASSERT_EQ(UF_UNDO_undo_to_mark(mark, nullptr), 0);
    EXPECT_NEAR(volume(), full, 1e-6);
    features[19]->Suppress();
    EXPECT_NEAR(volume(), full + hole, 1e-6);
}

TEST(KeptShapes, ALongHistoryKeepsAFewAndAnEditReplaysLittleMoreThanItMust) {
    // For every length of history: the last feature keeps its shape, a few tens keep theirs at
    // most, a shape given up is never needed again as the history grows, and an edit of any
    // feature replays at most fifteen unchanged features before it, or a third as many as
    // replay after it anyway.
    using nxopen::model::KeepsShape;
    std::vector<bool> before;
    for (size_t last = 0; last < 1500; ++last) {
        SCOPED_TRACE(last);
        std::vector<bool> kept(last + 1);
        size_t count = 0;
        for (size_t i = 0; i <= last; ++i)
            count += kept[i] = KeepsShape(i, last);
        ASSERT_TRUE(kept[last]);
        ASSERT_TRUE(kept[0]);
        ASSERT_LE(count, last < 128 ? 9u : 24u);
        for (size_t i = 0; i + 1 < before.size(); ++i)
            ASSERT_TRUE(before[i] || !kept[i]) << "feature " << i << " keeps a shape it gave up";
        size_t from = 0; // the nearest feature before the edited one that keeps its shape
        for (size_t edited = 1; edited <= last; ++edited) {
            if (kept[edited - 1]) from = edited - 1;
            const size_t unchanged = edited - from - 1, after = last - edited + 1;
            ASSERT_LE(unchanged, std::max<size_t>(15, after / 3)) << "editing " << edited;
        }
        before = kept;
    }
}

TEST_F(History, AHistoryOfHundredsOfFeaturesGivesUpItsOldShapesAndStillReplaysRight) {
    // 200 cuts of one hole (the body stays small, so that the kernel is quick) and two holes of
    // their own early and late: only the shapes the rule keeps are held, and an edit deep in the
    // history, replayed from one of them, gives the part built anew.
    Part* part = nxtest::NewPart("hundreds");
    Body* body = nxtest::Block(part, 0, 0, 0, 60, 20, 10)->GetBodies().front();
    const double hole = M_PI * 4 * 10, full = 60.0 * 20 * 10 - 3 * hole;
    for (int i = 0; i < 200; ++i) {
        const double x = i == 20 ? 30 : i == 180 ? 50 : 10;
        nxtest::Cylinder(part, x, 10, -1, 4, 12, 2, body);
    }
    std::vector<Features::Feature*> features = part->Features()->ToArray();
    ASSERT_EQ(features.size(), 201u);
    auto volume = [&] { return part->MeasureManager()->NewMassProperties({}, 0.99, {body})->Volume(); };
    auto keeping = [&] {
        std::vector<size_t> out;
        for (size_t i = 0; i < features.size(); ++i)
            if (nxopen::model::M().Alive(features[i]->Tag())->As<nxopen::model::FeatureData>().cached)
                out.push_back(i);
        return out;
    };
    std::vector<size_t> expected;
    for (size_t i = 0; i < features.size(); ++i)
        if (nxopen::model::KeepsShape(i, features.size() - 1)) expected.push_back(i);
    EXPECT_EQ(keeping(), expected);
    EXPECT_LT(expected.size(), 20u);
    EXPECT_NEAR(volume(), full, 1e-6);
    for (size_t k : {21u, 181u}) {
        SCOPED_TRACE(k);
        t::ResetKernelCalls();
        features[k]->Suppress();
        const uint64_t calls = t::KernelCalls();
        EXPECT_NEAR(volume(), full + hole, 1e-6);
        features[k]->Unsuppress();
        EXPECT_NEAR(volume(), full, 1e-6);
        // Each replayed feature makes its tool and cuts: the features after the edit and at most
        // a third as many before it.
        EXPECT_LE(calls, 2 * (features.size() - k) * 4 / 3 + 8);
        EXPECT_EQ(keeping(), expected) << "an edit keeps the same shapes";
    }
}

TEST_F(History, FacesKeepTheirTagsThroughLaterFeatures) {
    Part* part = nxtest::NewPart("tags");
    Body* body = nxtest::Block(part, 0, 0, 0, 100, 100, 10)->GetBodies().front();
    std::vector<Face*> before = body->GetFaces();
    body->GetFaces()[0]->SetColor(186);
    nxtest::Cylinder(part, 50, 50, -1, 20, 12, 2, body);
    std::vector<Face*> after = body->GetFaces();
    ASSERT_EQ(after.size(), before.size() + 1);
    int kept = 0;
    for (Face* f : before)
        kept += std::find(after.begin(), after.end(), f) != after.end();
    EXPECT_EQ(kept, 6) << "the block's faces are still the block's faces, the holed ones too";
    EXPECT_EQ(before[0]->Color(), 186);
    // The new face belongs to the hole's feature.
    Face* wall = nullptr;
    for (Face* f : after)
        if (f->SolidFaceType() == Face::FaceTypeCylindrical) wall = f;
    ASSERT_NE(wall, nullptr);
    ASSERT_EQ(part->Features()->GetAssociatedFeaturesOfFace(wall).size(), 1u);
    EXPECT_EQ(part->Features()->GetAssociatedFeaturesOfFace(wall)[0]->FeatureType(), NXString("CYLINDER"));
}

TEST(OriginHistory, GivesBackEveryOriginItWasGivenInFewRuns) {
    using From = nxopen::geom::Origin::From;
    auto o = [](From from, int index, bool modified = false) {
        nxopen::geom::Origin out;
        out.from = from;
        out.index = index;
        out.modified = modified;
        return out;
    };
    // A hole cut into a body: its faces kept in order, the modified ones, the new ones from the tool,
    // then kept ones after a gap, an index that steps back, and new ones.
    std::vector<nxopen::geom::Origin> list;
    for (int i = 0; i < 40; ++i)
        list.push_back(o(From::kTarget, i));
    list.push_back(o(From::kTarget, 40, true));
    list.push_back(o(From::kTarget, 41, true));
    for (int i = 0; i < 4; ++i)
        list.push_back(o(From::kTool, i));
    for (int i = 50; i < 60; ++i)
        list.push_back(o(From::kTarget, i));
    list.push_back(o(From::kTarget, 45));
    list.push_back(o(From::kNew, -1));
    list.push_back(o(From::kNew, -1));
    const struct {
        const char* name;
        std::vector<nxopen::geom::Origin> list;
        size_t runs;
    } cases[] = {
        {"none", {}, 0},
        {"one", {o(From::kTool, 3)}, 1},
        {"mixed", list, 6},
        {"all new", std::vector<nxopen::geom::Origin>(7, o(From::kNew, -1)), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const nxopen::model::OriginHistory history = c.list;
        ASSERT_EQ(history.size(), c.list.size());
        EXPECT_EQ(history.empty(), c.list.empty());
        EXPECT_EQ(history.Runs(), c.runs);
        for (size_t i = 0; i < c.list.size(); ++i) {
            SCOPED_TRACE(i);
            const nxopen::geom::Origin got = history[i];
            EXPECT_EQ(got.from, c.list[i].from);
            EXPECT_EQ(got.index, c.list[i].index);
            EXPECT_EQ(got.modified, c.list[i].modified);
        }
    }
    nxopen::model::OriginHistory none;
    none.assign(5, o(From::kNew, -1));
    EXPECT_EQ(none.size(), 5u);
    EXPECT_FALSE(none.Any(From::kTool));
    EXPECT_TRUE(nxopen::model::OriginHistory(list).Any(From::kTool));
}

// Without parameters a body keeps its shape and its faces' tags, also in its file; its features go,
// with the expressions only they used.
TEST_F(History, ABodyWithoutParametersKeepsItsShapeAndLosesItsFeatures) {
    const std::string dir = nxtest::TempDir("body-parameters");
    Part* part = nxtest::NewPart(dir + "/plain.prt");
    Features::Feature* plate = nxtest::Plate(part, 100, 100, 10);
    Body* body = plate->GetBodies().front();
    Features::Feature* hole = nxtest::Cylinder(part, 50, 50, -1, 20, 12, 2, body);
    Features::Feature* other = nxtest::Block(part, 200, 0, 0, 5, 5, 5);
    // The hole's diameter is also used by an expression of the user's: it stays.
    const std::string diameter = hole->GetExpressions()[0]->Name().str();
    part->Expressions()->CreateExpression("Number", ("twice=" + diameter + "*2").c_str());
    auto volume = [&] { return part->MeasureManager()->NewMassProperties({}, 0.99, {body})->Volume(); };
    const double full = 100.0 * 100 * 10 - M_PI * 100 * 10;
    ASSERT_NEAR(volume(), full, 1e-6);
    std::vector<tag_t> faces;
    for (Face* f : body->GetFaces())
        faces.push_back(f->Tag());
    auto names = [&] {
        std::vector<std::string> out;
        for (Expression* e : part->Expressions()->ToArray())
            out.push_back(e->Name().str());
        std::sort(out.begin(), out.end());
        return out;
    };
    // What stays: every expression but those the plate's features used, the diameter excepted.
    std::vector<std::string> kept = names();
    for (Features::Feature* f : {plate, hole})
        for (Expression* e : f->GetExpressions())
            if (e->Name().str() != diameter) std::erase(kept, e->Name().str());
    ASSERT_LT(kept.size(), names().size());

    uf_list_p_t list;
    UF_MODL_create_list(&list);
    // A list with anything but bodies is refused, and nothing changes.
    UF_MODL_put_list_item(list, hole->Tag());
    EXPECT_NE(UF_MODL_delete_body_parms(list), 0);
    EXPECT_EQ(part->Features()->ToArray().size(), 3u);
    UF_MODL_delete_list(&list);
    UF_MODL_create_list(&list);
    UF_MODL_put_list_item(list, body->Tag());
    ASSERT_EQ(UF_MODL_delete_body_parms(list), 0);
    UF_MODL_delete_list(&list);

    EXPECT_EQ(part->Features()->ToArray(), std::vector<Features::Feature*>{other})
        << "the other body's stays";
    EXPECT_EQ(names(), kept);
    EXPECT_NEAR(volume(), full, 1e-6);
    std::vector<tag_t> after;
    for (Face* f : body->GetFaces())
        after.push_back(f->Tag());
    EXPECT_EQ(after, faces);
    EXPECT_EQ(UF_MODL_update(), 0);
    EXPECT_NEAR(volume(), full, 1e-6) << "an update has nothing to replay";

    // Saved and opened again, the body is there with its shape and no feature.
    ASSERT_EQ(UF_ASSEM_set_work_part(part->Tag()), 0);
    ASSERT_EQ(UF_PART_save(), 0);
    UF_PART_close_all();
    tag_t opened = NULL_TAG;
    ASSERT_EQ(UF_PART_open((dir + "/plain.prt").c_str(), &opened, nullptr), 0);
    const std::string dump = t::Dump(opened);
    EXPECT_EQ(dump.find("body=body#1"), std::string::npos) << dump;
    auto* reopened = dynamic_cast<Part*>(NXObjectManager::Get(opened));
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->Features()->ToArray().size(), 1u);
    const std::vector<Body*> bodies = reopened->Bodies()->ToArray();
    ASSERT_EQ(bodies.size(), 2u);
    EXPECT_NEAR(reopened->MeasureManager()->NewMassProperties({}, 0.99, {bodies[0]})->Volume(), full, 1e-6);
}

} // namespace
