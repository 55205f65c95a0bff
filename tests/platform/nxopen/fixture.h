// Small parts built through the NXOpen face, as the plug-in builds them.
#pragma once

#include "platform/nxopen/nxopen/features.h"
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/nxopen/session.h"
#include "platform/nxopen/testing.h"

#include <gtest/gtest.h>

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
// The bytes of a legacy material library of the materials (name, density in kg/m³), in order.
std::string LegacyLibrary(const std::vector<std::pair<std::string, double>>& materials);

// A folder of its own below the test folder, emptied.
std::string TempDir(const std::string& name);

} // namespace nxtest
