// Small parts built through the NXOpen face, as the plug-in builds them.
#pragma once

#include "platform/nxopen/nxopen/features.h"
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/nxopen/session.h"
#include "platform/nxopen/testing.h"
#include "platform/nxopen/uf.h"
#include "platform/nxopen/uf_csys.h"
#include "platform/nxopen/uf_curve.h"
#include "platform/nxopen/uf_modl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace nxtest {

// Each test starts a new session.
class Fresh : public ::testing::Test {
protected:
    void SetUp() override { nxopen::test::Reset(); }
    void TearDown() override {
        EXPECT_TRUE(nxopen::test::MemoryFaults().empty()) << nxopen::test::MemoryFaults().front();
        nxopen::test::Reset();
    }
};

NXOpen::Part* NewPart(const std::string& name, int units = NXOpen::BasePart::UnitsMillimeters);

// A block with its corner at (x, y, z); boolean: 0 create, else against the target.
NXOpen::Features::Feature* Block(NXOpen::Part* part, double x, double y, double z, double dx, double dy,
                                 double dz, int boolean = 0, NXOpen::Body* target = nullptr);
// A cylinder along +z (or the direction) from the point.
NXOpen::Features::Feature* Cylinder(NXOpen::Part* part, double x, double y, double z, double diameter,
                                    double height, int boolean = 0, NXOpen::Body* target = nullptr,
                                    NXOpen::Vector3d direction = {0, 0, 1});
// A plate w × h × t with its corner at the origin, as an extruded rectangle.
NXOpen::Features::Feature* Plate(NXOpen::Part* part, double w, double h, double t);
// n × m holes of the diameter through the plate, on a grid with the pitch, starting at (x0, y0).
void Holes(NXOpen::Part* part, NXOpen::Body* plate, int n, int m, double x0, double y0, double pitch,
           double diameter, double thickness);
NXOpen::Body* FirstBody(NXOpen::Part* part);
// The last of the body's faces or edges (as `ask` lists them) that `accepts` takes; 0 when it
// takes none.
template <class Accepts> tag_t LastOfBody(int (*ask)(tag_t, uf_list_p_t*), tag_t body, Accepts accepts) {
    uf_list_p_t list = nullptr;
    EXPECT_EQ(ask(body, &list), 0);
    int n = 0;
    UF_MODL_ask_list_count(list, &n);
    tag_t found = 0;
    for (int i = 0; i < n; ++i) {
        tag_t item = 0;
        UF_MODL_ask_list_item(list, i, &item);
        if (accepts(item)) found = item;
    }
    UF_MODL_delete_list(&list);
    return found;
}
// The circular edge of the body (or its occurrence) whose centre is (x, y, z) in absolute
// coordinates; 0 when it has none (the last one when several are). Inline: only the tests that ask
// for it link the test framework's checks.
inline tag_t CircleEdgeAt(tag_t body, double x, double y, double z) {
    return LastOfBody(UF_MODL_ask_body_edges, body, [&](tag_t e) {
        UF_CURVE_arc_t arc{};
        if (UF_CURVE_ask_arc_data(e, &arc) != 0) return false;
        double m[9];
        UF_CSYS_ask_matrix_values(arc.matrix_tag, m);
        const double* c = arc.arc_center;
        const double at[3] = {c[0] * m[0] + c[1] * m[3] + c[2] * m[6],
                              c[0] * m[1] + c[1] * m[4] + c[2] * m[7],
                              c[0] * m[2] + c[1] * m[5] + c[2] * m[8]};
        return std::abs(at[0] - x) < 1e-6 && std::abs(at[1] - y) < 1e-6 && std::abs(at[2] - z) < 1e-6;
    });
}
// The bytes of a legacy material library of the materials (name, density in kg/m³), in order.
std::string LegacyLibrary(const std::vector<std::pair<std::string, double>>& materials);

// A folder of its own below the test folder, emptied.
std::string TempDir(const std::string& name);

} // namespace nxtest
