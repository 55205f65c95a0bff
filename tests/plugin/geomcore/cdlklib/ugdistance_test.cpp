// Distances along a direction between NX objects, and the frames placement builds.
#include "plugin/geomcore/cdlklib/ugdistance.h"

#include "platform/nxopen/nxopen/geometry.h"
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/uf_modl.h"
#include "tests/platform/nxopen/fixture.h"
#include "tests/plugin/geomcore/cdlklib/cdlk_fixture.h"

#include <cmath>
#include <vector>

namespace {

// SetUp gives each test an empty part; BlockAt fills it, and Face and Edge pick faces and edges by
// their coordinates, so the tests do not depend on the order in which NX lists them.
class Distances : public cdlktest::Session {
public:
    void SetUp() override { nx = nxtest::NewPart("distances"); }
    // The face of the body whose outward normal is the direction (planar faces only).
    static tag_t Face(NXOpen::Body* body, double nx_, double ny, double nz) {
        uf_list_p_t faces = nullptr;
        EXPECT_EQ(UF_MODL_ask_body_faces(body->Tag(), &faces), 0);
        tag_t found = 0;
        for (uf_list_p_t f = faces; f && f->eid; f = f->next) {
            int type = 0, sense = 0;
            double p[3], d[3], box[6], r, rd;
            UF_MODL_ask_face_data(f->eid, &type, p, d, box, &r, &rd, &sense);
            // The absolute differences are summed: for (0, 0, 1) the top of a block gives 0 and
            // its bottom 2. Without a match the tag stays 0 and, unlike in Edge, no failure is
            // recorded here.
            if (type == 22 && std::abs(d[0] - nx_) + std::abs(d[1] - ny) + std::abs(d[2] - nz) < 1e-9)
                found = f->eid;
        }
        UF_MODL_delete_list(&faces);
        return found;
    }
    // The edge of the body between the two points (either way round).
    static tag_t Edge(NXOpen::Body* body, std::vector<double> a, std::vector<double> b) {
        uf_list_p_t edges = nullptr;
        EXPECT_EQ(UF_MODL_ask_body_edges(body->Tag(), &edges), 0);
        tag_t found = 0;
        auto same = [](const double* p, const std::vector<double>& q) {
            return std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) < 1e-9;
        };
        for (uf_list_p_t e = edges; e && e->eid; e = e->next) {
            double p1[3], p2[3];
            int n = 0;
            UF_MODL_ask_edge_verts(e->eid, p1, p2, &n);
            // Both orders are tried because the caller does not know at which end NX starts the
            // edge.
            if ((same(p1, a) && same(p2, b)) || (same(p1, b) && same(p2, a))) found = e->eid;
        }
        UF_MODL_delete_list(&edges);
        EXPECT_NE(found, 0u);
        return found;
    }
    NXOpen::Body* BlockAt(double x, double y, double z) {
        nxtest::Block(nx, x, y, z, 10, 10, 10);
        // The new body is taken from the end of the list, so this relies on the block making a
        // body of its own that is listed last.
        return nx->Bodies()->ToArray().back();
    }
    NXOpen::Part* nx = nullptr;
};

TEST_F(Distances, AlongAGivenOrDerivedDirection) {
    NXOpen::Point* a = nx->Points()->CreatePoint(NXOpen::Point3d(0, 0, 0));
    NXOpen::Point* b = nx->Points()->CreatePoint(NXOpen::Point3d(3, 4, 0));
    EXPECT_NEAR(calculateProjectedDistance(a->Tag(), b->Tag(), {1, 0, 0}), 3, 1e-9);
    // The direction has length 2, yet 4 is wanted and not 8: the distance is measured along the
    // unit direction.
    EXPECT_NEAR(calculateProjectedDistance(b->Tag(), a->Tag(), {0, -2, 0}), 4, 1e-9) << "never negative";

    NXOpen::Body* lower = BlockAt(0, 0, 0);
    NXOpen::Body* upper = BlockAt(4, 3, 25);
    // The lower block's top lies at z = 10 and the upper block's bottom at z = 25. The shift of 4
    // and 3 within the planes does not count.
    EXPECT_NEAR(measureDistance(Face(lower, 0, 0, 1), Face(upper, 0, 0, -1)), 15, 1e-9)
        << "the gap of the planes";

    const tag_t base = Edge(lower, {0, 0, 0}, {10, 0, 0});
    NXOpen::Body* beside = BlockAt(5, 0, 20);
    EXPECT_NEAR(measureDistance(base, Edge(beside, {5, 0, 20}, {15, 0, 20})), 20, 1e-9) << "parallel lines";
    NXOpen::Body* along = BlockAt(20, 0, 0);
    // The edges end at x = 10 and start again at x = 20, but the result is 0 and not 10: edges are
    // measured as endless lines.
    EXPECT_NEAR(measureDistance(base, Edge(along, {20, 0, 0}, {30, 0, 0})), 0, 1e-12) << "one line";
    NXOpen::Body* skew = BlockAt(20, -5, 10);
    // One edge runs along X at z = 0, the other along Y at z = 10, so the common normal is Z and
    // the distance 10. The closest points, (10, 0, 0) and (20, 0, 10), are about 14.1 apart.
    EXPECT_NEAR(measureDistance(base, Edge(skew, {20, -5, 10}, {20, 5, 10})), 10, 1e-9)
        << "along the common normal, not the closest points' distance";
}

TEST_F(Distances, ObjectsThatAreNeitherFacesNorEdgesNeedADirection) {
    NXOpen::Point* a = nx->Points()->CreatePoint(NXOpen::Point3d(0, 0, 0));
    NXOpen::Point* b = nx->Points()->CreatePoint(NXOpen::Point3d(3, 4, 0));
    TviaCadXchg::creationWarningRecorderC warnings;
    // Zero is also a proper distance, as for two edges on one line, so the warning is what tells
    // the two apart.
    EXPECT_EQ(measureDistance(a->Tag(), b->Tag()), 0);
    ASSERT_EQ(warnings.warnings().size(), 1u);
    EXPECT_EQ(warnings.warnings()[0].level, 75);
}

TEST(PlacementFrames, FromOriginAndNormalAndFromAnOccurrence) {
    struct Case {
        vectorC3d<double> normal, x, y;
    } cases[] = {
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {{0, 0, -3}, {1, 0, 0}, {0, -1, 0}},
        {{0, 2, 0}, {1, 0, 0}, {0, 0, -1}},
    };
    for (const Case& c : cases) {
        const matrixC4x4<double> m = frameFromOriginAndNormal({1, 2, 3}, c.normal);
        // Rows hold the x axis, the y axis, the normal and the origin. The zeros at 8 to 10 are
        // placeholders that the loop replaces with the normal divided by its length, so (0, 0, -3)
        // is wanted as (0, 0, -1).
        const double want[16] = {c.x.x, c.x.y, c.x.z, 0, c.y.x, c.y.y, c.y.z, 0, 0, 0, 0, 0, 1, 2, 3, 1};
        const double n = std::sqrt(dot(c.normal, c.normal));
        for (int i = 0; i < 16; ++i) {
            double w = want[i];
            if (i == 8) w = c.normal.x / n;
            if (i == 9) w = c.normal.y / n;
            if (i == 10) w = c.normal.z / n;
            EXPECT_NEAR(m.m[i], w, 1e-12)
                << "normal " << c.normal.x << " " << c.normal.y << " " << c.normal.z << " element " << i;
        }
    }
    // NX keeps the axes in columns and the translation in the fourth column, while the result has
    // them in rows: the first column (0, 1, 0) becomes the first row. The sevens must not turn up
    // anywhere, as the bottom row is not carried over.
    const double nxTransform[4][4] = {{0, -1, 0, 10}, {1, 0, 0, 20}, {0, 0, 1, 30}, {7, 7, 7, 7}};
    const matrixC4x4<double> m = occurrenceTransformToMatrix(nxTransform);
    const double want[16] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 10, 20, 30, 1};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(m.m[i], want[i]) << i;
}

} // namespace
