// Symbolic threads and B-spline sheets: what NX refuses of their records and arrays.
#include "tests/platform/nxopen/fixture.h"

#include "platform/nxopen/nxopen/geometry.h"
#include "platform/nxopen/uf_modl.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace NXOpen;
namespace t = nxopen::test;

// Tables of cases feed the UF_MODL calls one good input and several that each break one rule. The
// thread test takes the wall and top faces of a cylinder, fills a record from each row and reads
// the stored thread back when one was made. The sheet test varies the knots, a weight and an order
// of a small patch and measures the resulting body. Output tags start at 1, so a refusal passes
// only if the call itself sets them to 0.
class SymbolicThreads : public nxtest::Fresh {};

TEST_F(SymbolicThreads, TheRecordMustFitItsFaces) {
    Part* part = nxtest::NewPart("threads");
    nxtest::Cylinder(part, 0, 0, 0, 10, 20);
    uf_list_p_t faces = nullptr;
    ASSERT_EQ(UF_MODL_ask_body_faces(nxtest::FirstBody(part)->Tag(), &faces), 0);
    tag_t wall = 0, top = 0;
    for (uf_list_p_t f = faces; f && f->eid; f = f->next) {
        int type = 0, sense = 0;
        double p[3], d[3], box[6], r, rd;
        UF_MODL_ask_face_data(f->eid, &type, p, d, box, &r, &rd, &sense);
        if (type == 16) wall = f->eid;
        // The Z component tells the upper end face from the lower one, which has the same type.
        if (type == 22 && d[2] > 0.5) top = f->eid;
    }
    // The tags were copied out of the list, so they stay usable after it is freed.
    UF_MODL_delete_list(&faces);
    // Each row after the first differs from it in one input, so a refusal points to that input.
    struct Case {
        const char* name;
        tag_t face, start;
        double axisZ;
        const char *length, *major, *minor;
        int rotation;
        bool made;
    } cases[] = {
        {"down from the top", wall, top, -1, "12", "10", "8.5", 1, true},
        {"the start face is no plane", wall, wall, -1, "12", "10", "8.5", 1, false},
        {"the face is no cylinder", top, top, -1, "12", "10", "8.5", 1, false},
        {"the axis is not square to the start", wall, top, 0, "12", "10", "8.5", 1, false},
        {"a length that is no number", wall, top, -1, "12mm", "10", "8.5", 1, false},
        {"the minor diameter above the major", wall, top, -1, "12", "8", "8.5", 1, false},
        {"a rotation NX does not know", wall, top, -1, "12", "10", "8.5", 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The record takes writable char pointers, so the texts are copied into strings that live
        // until the call is done.
        std::string length = c.length, major = c.major, minor = c.minor, pitch = "1.5", angle = "60",
                    form = "Metric", method = "Cut";
        UF_MODL_symb_thread_data_t d;
        std::memset(&d, 0, sizeof d);
        d.cyl_face = c.face;
        d.start_face = c.start;
        // An axisZ of 0 gives the axis (1, 0, 0), which lies in the top plane; otherwise it is (0,
        // 0, -1), down into the cylinder.
        d.axis_direction[0] = c.axisZ == 0 ? 1 : 0;
        d.axis_direction[2] = c.axisZ;
        d.rotation = c.rotation;
        d.num_starts = 1;
        d.length = length.data();
        d.form = form.data();
        d.method = method.data();
        d.major_dia = major.data();
        d.minor_dia = minor.data();
        d.tapped_dia = minor.data();
        d.pitch = pitch.data();
        d.angle = angle.data();
        tag_t thread = 1;
        const int rc = UF_MODL_create_symb_thread(&d, &thread);
        EXPECT_EQ(rc == 0, c.made) << rc;
        EXPECT_EQ(thread != 0, c.made);
        if (!c.made) continue;
        const auto& made = *t::Model().Find(thread)->As<nxopen::model::FeatureData>().thread;
        EXPECT_NEAR(made.start[2], 20, 1e-9) << "on the axis at the start plane";
        // The record's texts are stored as numbers: "10" as 10 and "12" as 12.
        EXPECT_EQ(made.majorDiameter, 10);
        EXPECT_EQ(made.drawnLength, 12);
    }
}

TEST_F(SymbolicThreads, BSplineSheetsRefuseArraysThatDoNotFit) {
    nxtest::NewPart("bsurf");
    // A bilinear patch: 2 × 2 poles, orders 2.
    std::vector<double> poles = {0, 0, 0, 1, 1, 0, 0, 1, 0, 1, 0, 1, 1, 1, 1, 1};
    // A knot array holds poles plus order values, here 2 + 2 = 4. The row with order 3 has 2 + 3 =
    // 5 knots in u, so its count fits and only the order is wrong.
    struct Case {
        const char* name;
        std::vector<double> u, v;
        double weight;
        int orderU;
        bool made;
    } cases[] = {
        {"a patch", {0, 0, 1, 1}, {0, 0, 1, 1}, 1, 2, true},
        {"decreasing knots", {0, 1, 0, 1}, {0, 0, 1, 1}, 1, 2, false},
        {"a weight of 0", {0, 0, 1, 1}, {0, 0, 1, 1}, 0, 2, false},
        {"an order above the poles", {0, 0, 0, 1, 1}, {0, 0, 1, 1}, 1, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<double> p = poles;
        // Each pole is x, y, z and weight, so index 3 is the first pole's weight. The copy is made
        // anew for each case, which keeps a weight of 0 out of the next one.
        p[3] = c.weight;
        std::vector<double> u = c.u, v = c.v;
        tag_t sheet = 1;
        int kf = 1, pf = 1;
        const int rc =
            UF_MODL_create_bsurf(2, 2, c.orderU, 2, u.data(), v.data(), p.data(), &sheet, &kf, &pf);
        EXPECT_EQ(rc == 0, c.made) << rc;
        EXPECT_EQ(sheet != 0, c.made);
        if (!c.made) continue;
        int type = 0;
        ASSERT_EQ(UF_MODL_ask_body_type(sheet, &type), 0);
        EXPECT_EQ(type, UF_MODL_SHEET_BODY);
        double box[6];
        ASSERT_EQ(UF_MODL_ask_bounding_box(sheet, box), 0);
        // The box holds the three minima, then the three maxima, so index 5 is the highest Z: the
        // one pole raised to 1 is a corner, which the patch reaches.
        EXPECT_NEAR(box[5], 1, 1e-6);
    }
}

} // namespace
