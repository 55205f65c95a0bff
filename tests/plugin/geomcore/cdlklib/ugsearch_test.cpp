// Names NX accepts, and the geometric searches on Open CASCADE blocks.
#include "plugin/geomcore/cdlklib/ugnames.h"
#include "plugin/geomcore/cdlklib/ugsearch.h"

#include "platform/nxopen/nxopen/features.h"
#include "platform/nxopen/nxopen/geometry.h"
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/uf_modl.h"
#include "platform/nxopen/uf_obj.h"
#include "plugin/geomcore/helpers.h"
#include "tests/platform/nxopen/fixture.h"
#include "tests/plugin/geomcore/cdlklib/cdlk_fixture.h"

#include <algorithm>

namespace {

using cdlktest::Session;

// The text is taken as UTF-8, so "Größe" arrives as five characters and not as seven bytes.
mzComStringC U(const std::string& text) {
    return mzComStringC::fromUtf8(text.c_str());
}

class Names : public Session {};

TEST_F(Names, NamesBecomeValidNXNames) {
    struct Case {
        // Object names have forbidden characters replaced and are cut to 127 characters, with the
        // blanks around them removed. Identifiers get one underscore per unsuitable character, so
        // "ö" gives one although it is two bytes. Compact names drop such characters, underscores
        // included, and end at 384: 380 "A" and ten "b" keep four "b". trimRight takes blanks and
        // tabs off the end and stops at a line feed.
        const char* function;
        std::string in, out;
    } cases[] = {
        {"object", "a:b|c", "a_b_c"},
        {"object", "@*!?:<>|`x", "_________x"},
        {"object", std::string(200, 'n'), std::string(127, 'n')},
        {"object", "  " + std::string(125, 'n') + "  tail", std::string(125, 'n')},
        {"identifier", "a-b c", "a_b_c"},
        {"identifier", "Größe", "Gr__e"},
        {"compact", "a-b c", "abc"},
        {"compact", "___", ""},
        {"compact", std::string(380, 'A') + std::string(10, 'b'), std::string(380, 'A') + "bbbb"},
        {"compact", std::string(400, 'A'), std::string(384, 'A')},
        {"trimRight", "  a \t \n \t ", "  a \t \n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.function) + " " + c.in.substr(0, 20));
        // A function word without a branch of its own ends up in trimRight, so a further function
        // needs its branch before the last else.
        const std::string function = c.function;
        std::string got;
        if (function == "object")
            got = nxValidObjectName(U(c.in)).GetUTF8Text();
        else if (function == "identifier")
            got = nxValidIdentifier(U(c.in)).toUtf8();
        else if (function == "compact")
            got = nxCompactName(U(c.in)).toUtf8();
        else
            got = trimRight(U(c.in)).toUtf8();
        EXPECT_EQ(got, c.out);
    }
}

TEST_F(Names, LongConnectionPointNamesEndInTheirIndex) {
    // The first point only takes up index 0. The second name has 19 letters and the third 20 plus
    // a hyphen, one on each side of the limit.
    metaObjectC document("PART{CONNECT{CONNPOINT{NAME{\"first\"}} CONNPOINT{NAME{\"abcdefghijklmnopqrs\"}} "
                         "CONNPOINT{NAME{\"abcdefghij-klmnopqrst\"}}}}",
                         1, 0);
    ASSERT_TRUE(document.isValid());
    const m3dConnectionsC connect(document.getChild("CONNECT"), 0);
    ASSERT_EQ(connect.countConnPoints(), 3);
    EXPECT_EQ(makeConnPointName(connect.getConnPoint(1)).toUtf8(), "ABCDEFGHIJKLMNOPQRS") << "19 characters";
    // The hyphen goes first, which leaves 20 letters. That is over the limit, so the name is cut
    // to 18 and "_2", the zero-based index, is added.
    EXPECT_EQ(makeConnPointName(connect.getConnPoint(2)).toUtf8(), "ABCDEFGHIJKLMNOPQR_2");
}

// --- searches

class Searches : public Session {};

// The block begins at z = 0. A ray from z = -1 meets it after 1, which is within 2 but not within
// 0. A start on the face itself is a hit even at distance 0, so the limit is inclusive.
TEST_F(Searches, RaysFindTheBodiesAlongThemWithinTheDistance) {
    NXOpen::Part* part = nxtest::NewPart("rays");
    nxtest::Block(part, 0, 0, 0, 10, 10, 10);
    const tag_t a = nxtest::FirstBody(part)->Tag();
    struct Case {
        vectorC3d<double> from;
        double maxDistance;
        std::vector<unsigned int> hits;
    } cases[] = {{{5, 5, -1}, 2, {a}}, {{5, 5, -1}, 0, {}}, {{5, 5, 0}, 0, {a}}};
    for (const Case& c : cases)
        EXPECT_EQ(getAllObjOccsAlongVector(part->Tag(), c.from, {0, 0, 1}, c.maxDistance, 1, 1, 0), c.hits)
            << c.from.x << " " << c.from.y << " " << c.from.z << " within " << c.maxDistance;

    // This block spans x 15 to 25 and y 20 to 30. From (20, 5, 5) the +X ray passes it at y = 5,
    // and the +Y ray meets it after 15. This call is given no direction.
    nxtest::Block(part, 15, 20, 0, 10, 10, 10);
    tag_t b = 0;
    for (NXOpen::Body* body : part->Bodies()->ToArray())
        if (body->Tag() != a) b = body->Tag();
    EXPECT_EQ(getAllObjOccsAlongVector(part->Tag(), {20, 5, 5}, 100, 1, 1), std::vector<unsigned int>{b})
        << "+X misses, +Y finds B; A lies along -X only";
    // Starting at z = -1, the ray crosses z = 0 after 1 and z = 10 after 11, both within 20. It
    // runs parallel to the side faces and meets none of them.
    const std::vector<unsigned int> faces =
        getAllObjOccsAlongVector(part->Tag(), {5, 5, -1}, {0, 0, 1}, 20, 2, 0, 1);
    EXPECT_EQ(faces.size(), 2u) << "the bottom and top faces";

    // The recorder starts only after the searches above, so the single warning belongs to the
    // empty part.
    TviaCadXchg::creationWarningRecorderC warnings;
    NXOpen::Part* empty = nxtest::NewPart("empty");
    EXPECT_TRUE(getAllObjOccsAlongVector(empty->Tag(), {0, 0, 0}, {1, 0, 0}, 10, 1, 1, 0).empty());
    ASSERT_EQ(warnings.warnings().size(), 1u);
    EXPECT_EQ(warnings.warnings()[0].message, "Unable to find solids in the part. ");
}

TEST_F(Searches, BodiesOfTheModelLeaveOutBlankedOnesAndThoseAboveTheLayers) {
    NXOpen::Part* part = nxtest::NewPart("bodies");
    // The blocks are 10 wide and 20 apart, so they stay three separate bodies.
    for (int i = 0; i < 3; ++i)
        nxtest::Block(part, 20.0 * i, 0, 0, 10, 10, 10);
    std::vector<NXOpen::Body*> bodies = part->Bodies()->ToArray();
    ASSERT_EQ(bodies.size(), 3u);
    // Blanking the middle body shows that the result closes the gap and keeps the order of the
    // others. With the last argument true the blanked body is listed as well.
    bodies[1]->Blank();
    EXPECT_EQ(getAllBodiesInModel(part, false, false), (std::vector<NXOpen::Body*>{bodies[0], bodies[2]}));
    EXPECT_EQ(getAllBodiesInModel(part, false, true), bodies);
    // A null part gives an empty list.
    EXPECT_TRUE(getAllBodiesInModel(nullptr, true, true).empty());
}

TEST_F(Searches, UniqueNamesCountUpAndTheClosestEdgeRespectsTheStartDistance) {
    NXOpen::Part* part = nxtest::NewPart("names");
    NXOpen::Features::Feature* cylinder = nxtest::Cylinder(part, 0, 0, 0, 10, 20);
    const tag_t body = nxtest::FirstBody(part)->Tag();
    // A name that is not taken comes back unchanged.
    EXPECT_EQ(createUniqueName(mzComStringC("HOLE"), 70).toUtf8(), "HOLE");
    UF_OBJ_set_name(body, "HOLE");
    EXPECT_EQ(createUniqueName(mzComStringC("HOLE"), 70).toUtf8(), "HOLE_1");
    nxtest::Block(part, 50, 0, 0, 1, 1, 1);
    // The block just made is expected to be the last body of the part. With HOLE and HOLE_1 both
    // taken, the count moves on to HOLE_2.
    UF_OBJ_set_name(part->Bodies()->ToArray().back()->Tag(), "HOLE_1");
    EXPECT_EQ(createUniqueName(mzComStringC("HOLE"), 70).toUtf8(), "HOLE_2");
    EXPECT_EQ(createUniqueName(mzComStringC("HOLE"), 2).toUtf8(), "HOLE") << "another type";

    // The distance goes in as the largest one allowed and comes out as the one found. The nearest
    // edge is about 11.18 away, so a limit of 1 finds nothing and leaves the value alone, while
    // 100 finds the top circle.
    double distance = 1.0;
    EXPECT_EQ(findClosestEdge(cylinder->Tag(), {0, 0, 30}, distance), 0u);
    EXPECT_EQ(distance, 1.0) << "unchanged";
    distance = 100;
    const tag_t top = findClosestEdge(cylinder->Tag(), {0, 0, 30}, distance);
    EXPECT_NE(top, 0u);
    EXPECT_NEAR(distance, std::sqrt(25.0 + 100.0), 1e-6) << "the top circle, 10 above and 5 out";
}

// The faces and edges of a body, as tags.
std::vector<tag_t> ListOf(int (*ask)(tag_t, uf_list_p_t*), tag_t of) {
    // Any UF question that takes a tag and fills a list fits here, so the same helper serves the
    // faces of a body, the edges of a body and the edges of a face. A question that fails gives an
    // empty result.
    uf_list_p_t list = nullptr;
    std::vector<tag_t> out;
    if (ask(of, &list) != 0) return out;
    int count = 0;
    UF_MODL_ask_list_count(list, &count);
    for (int i = 0; i < count; ++i) {
        tag_t item = 0;
        UF_MODL_ask_list_item(list, i, &item);
        out.push_back(item);
    }
    // The list belongs to the caller and has to be given back; the tags are copied out before
    // that.
    UF_MODL_delete_list(&list);
    return out;
}

int FaceType(tag_t face) {
    // If the question fails the type stays 0, which does not pass for the cylindrical type 16.
    int type = 0;
    UF_MODL_ask_face_type(face, &type);
    return type;
}

TEST_F(Searches, CircularEdgesGiveTheirOtherEdgeTheirCentreAndTheFaceItsAxialLength) {
    // A cylinder along +X from (5, 6, 7), so that the arcs' frames are not the absolute one.
    NXOpen::Part* part = nxtest::NewPart("circles");
    nxtest::Cylinder(part, 5, 6, 7, 10, 20, 0, nullptr, {1, 0, 0});
    const tag_t body = nxtest::FirstBody(part)->Tag();
    tag_t side = 0, end = 0;
    // Type 16 is the round side. The two flat faces both go to end, which keeps whichever comes
    // last; either will do, as each has one circle.
    for (tag_t face : ListOf(UF_MODL_ask_body_faces, body))
        (FaceType(face) == 16 ? side : end) = face;
    ASSERT_NE(side, 0u);
    const std::vector<tag_t> edges = ListOf(UF_MODL_ask_face_edges, side);
    ASSERT_EQ(edges.size(), 2u);

    EXPECT_EQ(findOtherCircularEdge(edges[0], side), edges[1]);
    EXPECT_EQ(findOtherCircularEdge(edges[1], side), edges[0]);
    EXPECT_EQ(findOtherCircularEdge(ListOf(UF_MODL_ask_face_edges, end)[0], end), 0u)
        << "an end has one circle";

    std::vector<double> xs;
    for (tag_t edge : edges) {
        // The start values lie off the cylinder's axis, so a centre that was never written fails
        // the checks.
        vectorC3d<double> centre{-1, -1, -1};
        tag_t e = edge;
        ASSERT_EQ(getCircularEdgeCenter(e, centre), 1);
        EXPECT_NEAR(centre.y, 6, 1e-9);
        EXPECT_NEAR(centre.z, 7, 1e-9);
        xs.push_back(centre.x);
    }
    // The order of the two edges is not fixed, so the centres are sorted before they are compared
    // with the ends: x = 5, and 5 + 20 = 25.
    std::sort(xs.begin(), xs.end());
    EXPECT_NEAR(xs[0], 5, 1e-9);
    EXPECT_NEAR(xs[1], 25, 1e-9);

    double length = 0;
    EXPECT_EQ(getFaceAxialLength(side, length), 1);
    EXPECT_NEAR(length, 20, 1e-9);

    nxtest::Block(part, 100, 0, 0, 10, 10, 10);
    tag_t line = ListOf(UF_MODL_ask_body_edges, part->Bodies()->ToArray().back()->Tag())[0];
    // For an edge that is not circular the answer is 0 and the caller's vector keeps its values.
    vectorC3d<double> untouched{1, 2, 3};
    EXPECT_EQ(getCircularEdgeCenter(line, untouched), 0) << "a straight edge";
    EXPECT_EQ(untouched.x, 1);
    tag_t none = 0;
    EXPECT_EQ(getFaceAxialLength(none, length), 0);
}

TEST_F(Searches, ObjectsOfAPartAreAppendedInCyclingOrderAndOnlySolidBodiesCount) {
    NXOpen::Part* part = nxtest::NewPart("objects");
    nxtest::Block(part, 0, 0, 0, 10, 10, 10);
    nxtest::Block(part, 20, 0, 0, 10, 10, 10);
    const std::vector<NXOpen::Body*> bodies = part->Bodies()->ToArray();
    pageMemC<unsigned int> objects;
    // An entry that is already there shows that the call adds to the array and does not clear it,
    // which makes 1 + 2 = 3 entries.
    objects.push(42u);
    cycleObjectsInPart(part->Tag(), 70, objects);
    ASSERT_EQ(objects.count(), 3);
    EXPECT_EQ(objects[0], 42u) << "appended to";
    EXPECT_EQ(objects[1], bodies[0]->Tag());
    EXPECT_EQ(objects[2], bodies[1]->Tag());

    EXPECT_EQ(getAllBodiesfromPart(part->Tag()),
              (std::vector<unsigned int>{bodies[0]->Tag(), bodies[1]->Tag()}));
    // A null tag is answered with an empty list.
    EXPECT_TRUE(getAllBodiesfromPart(0).empty());
}

TEST_F(Searches, CustomerDefaultsAreReadByTheirFirst396Characters) {
    nxopen::test::SetCustomerDefault("UG_initialUnits", "Metric");
    // The default is stored under a key of exactly 396 characters. Asking with 400 finds it only
    // because the key is cut before the lookup.
    nxopen::test::SetCustomerDefault(std::string(396, 'k'), "long");
    EXPECT_EQ(getCustomerDefaultText(mzComStringC("UG_initialUnits"), 0).toUtf8(), "Metric");
    EXPECT_EQ(getCustomerDefaultText(U(std::string(400, 'k')), 0).toUtf8(), "long");
    EXPECT_EQ(getCustomerDefaultText(mzComStringC("missing"), 0).toUtf8(), "");
    // A read that fails looks like a missing default to the caller: both give empty text.
    nxopen::test::FailCall("UF_get_customer_default", 1600001);
    EXPECT_EQ(getCustomerDefaultText(mzComStringC("UG_initialUnits"), 0).toUtf8(), "");
    // This comes last so that it covers the found, missing and failed reads alike: none may leave
    // memory from NX unreleased.
    EXPECT_EQ(nxopen::test::OutstandingAllocations(), 0u);
}

} // namespace
