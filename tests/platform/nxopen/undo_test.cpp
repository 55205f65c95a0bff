// Undo marks give the whole model back: features, attributes, colours, components.
#include "tests/platform/nxopen/fixture.h"

#include "platform/nxopen/nxopen/assemblies.h"
#include "platform/nxopen/nxopen/geometry.h"
#include "platform/nxopen/uf_attr.h"
#include "platform/nxopen/uf_curve.h"
#include "platform/nxopen/uf_modl.h"
#include "platform/nxopen/uf_obj.h"
#include "platform/nxopen/uf_undo.h"

#include <vector>

namespace {

using namespace NXOpen;
namespace t = nxopen::test;

class Undo : public nxtest::Fresh {};

TEST_F(Undo, AMarkGivesBackTheModelBeforeAFeatureAnAttributeAColourAndAComponent) {
    Part* child = nxtest::NewPart("bolt");
    nxtest::Cylinder(child, 0, 0, 0, 8, 40);
    Part* part = nxtest::NewPart("plate");
    Body* plate = nxtest::Plate(part, 100, 50, 10)->GetBodies().front();
    plate->SetUserAttribute("MATERIAL", -1, "steel", 0);
    const std::string before = t::Dump(part->Tag());
    const size_t facesBefore = plate->GetFaces().size();

    UF_UNDO_mark_id_t mark;
    ASSERT_EQ(UF_UNDO_set_mark(UF_UNDO_visible, nullptr, &mark), 0);
    Features::Feature* hole = nxtest::Cylinder(part, 30, 25, -1, 10, 12, 2, plate);
    UF_ATTR_value_t v;
    v.type = UF_ATTR_string;
    char text[] = "ST37";
    v.value.string = text;
    ASSERT_EQ(UF_ATTR_assign(plate->Tag(), "MATERIAL", v), 0);
    ASSERT_EQ(UF_OBJ_set_color(plate->Tag(), 186), 0);
    Assemblies::Component* bolt =
        part->ComponentAssembly()->AddComponent(child, "", "BOLT", {30, 25, 10}, {}, -1, nullptr);
    ASSERT_NE(t::Dump(part->Tag()), before);
    EXPECT_EQ(plate->GetFaces().size(), facesBefore + 1);

    ASSERT_EQ(UF_UNDO_undo_to_mark(mark, nullptr), 0);
    EXPECT_EQ(t::Dump(part->Tag()), before);
    EXPECT_EQ(plate->GetFaces().size(), facesBefore) << "the body's shape is the one before";
    EXPECT_EQ(UF_OBJ_ask_status(hole->Tag()), UF_OBJ_DELETED) << "what came after the mark is gone";
    EXPECT_EQ(UF_OBJ_ask_status(bolt->Tag()), UF_OBJ_DELETED);
    EXPECT_THROW(hole->FeatureType(), NXException);
    EXPECT_EQ(plate->GetStringUserAttribute("MATERIAL", -1), NXString("steel"));

    // New work after the undo gets new tags, never the undone ones.
    Features::Feature* again = nxtest::Cylinder(part, 30, 25, -1, 10, 12, 2, plate);
    EXPECT_GT(again->Tag(), bolt->Tag());
    // The mark stays; later marks go; a deleted mark is refused.
    EXPECT_EQ(UF_UNDO_undo_to_mark(mark, nullptr), 0);
    EXPECT_EQ(t::Dump(part->Tag()), before);
    ASSERT_EQ(UF_UNDO_delete_mark(mark, nullptr), 0);
    EXPECT_NE(UF_UNDO_undo_to_mark(mark, nullptr), 0);
}

TEST_F(Undo, SessionMarksByNameAndVisibility) {
    Part* part = nxtest::NewPart("named");
    Session* s = Session::GetSession();
    const Session::UndoMarkId id = s->SetUndoMark(Session::MarkVisibilityInvisible, "blitzDings");
    nxtest::Block(part, 0, 0, 0, 1, 1, 1);
    EXPECT_EQ(part->Bodies()->ToArray().size(), 1u);
    EXPECT_EQ(s->GetNewestUndoMark(Session::MarkVisibilityInvisible), id);
    EXPECT_EQ(s->GetNewestUndoMark(Session::MarkVisibilityVisible), 0);
    s->UndoToMark(0, "blitzDings");
    EXPECT_TRUE(part->Bodies()->ToArray().empty());
    s->DeleteUndoMark(id, "");
    EXPECT_THROW(s->UndoToMark(id, ""), NXException);
}

// The member list is shared with the marks in chunks: members added after a mark, whether they fill
// the chunk the mark shares or start new ones, never show in the mark's list, nor the reverse.
TEST_F(Undo, MarksKeepTheirMembersAcrossChunkBoundaries) {
    Part* part = nxtest::NewPart("points");
    auto points = [&] {
        std::vector<tag_t> out;
        tag_t t = NULL_TAG;
        while (UF_OBJ_cycle_objs_in_part(part->Tag(), UF_point_type, &t) == 0 && t != NULL_TAG)
            out.push_back(t);
        return out;
    };
    std::vector<tag_t> made;
    auto add = [&](int n) {
        for (int i = 0; i < n; ++i) {
            double at[3] = {double(made.size()), 0, 0};
            tag_t t = NULL_TAG;
            ASSERT_EQ(UF_CURVE_create_point(at, &t), 0);
            made.push_back(t);
        }
    };
    // Marks inside a chunk, on its last slot and past the next boundary.
    struct Mark {
        UF_UNDO_mark_id_t id;
        size_t count;
    };
    std::vector<Mark> marks;
    for (int n : {300, 211, 1, 700, 100}) {
        add(n);
        Mark m{};
        ASSERT_EQ(UF_UNDO_set_mark(UF_UNDO_invisible, nullptr, &m.id), 0);
        m.count = made.size();
        marks.push_back(m);
    }
    add(50);
    ASSERT_EQ(points(), made);
    for (auto m = marks.rbegin(); m != marks.rend(); ++m) {
        ASSERT_EQ(UF_UNDO_undo_to_mark(m->id, nullptr), 0);
        const std::vector<tag_t> want(made.begin(), made.begin() + static_cast<std::ptrdiff_t>(m->count));
        EXPECT_EQ(points(), want) << "at the mark of " << m->count;
        // New members after the undo leave the mark's list as it was.
        add(3);
        EXPECT_EQ(points().size(), m->count + 3);
        made.resize(m->count);
        ASSERT_EQ(UF_UNDO_undo_to_mark(m->id, nullptr), 0);
        EXPECT_EQ(points(), want);
    }
}

} // namespace
