/*
 * Builds the small parts and files the tests work on. Block, Cylinder and Plate follow one path:
 * take a builder from the part's feature collection, set its inputs, commit, destroy the builder
 * and return the feature. Holes repeats Cylinder as a subtraction. The part comes from NewPart,
 * which uses the current session, so the session must exist first. LegacyLibrary and TempDir do
 * not touch the session: one returns bytes, the other prepares a folder on disk.
 */
#include "tests/platform/nxopen/fixture.h"

#include "platform/nxopen/nxopen/geometry.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace nxtest {

using namespace NXOpen;

Part* NewPart(const std::string& name, int units) {
    return NXOpen::Session::GetSession()->Parts()->NewDisplay(name, units);
}

namespace {
// Lengths reach the builders as expression text. Seventeen significant digits bring any finite
// double back unchanged, and the longest such text, about 24 characters, fits the buffer.
std::string Num(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}
// The number is cast straight to the enum; the tests pass 0 to create, 1 to unite and 2 to
// subtract. Without a target none is set, which suits 0.
void Boolean(Features::BodyFeatureBuilder* b, int boolean, Body* target) {
    b->BooleanOption()->SetType(static_cast<GeometricUtilities::BooleanOperation::BooleanType>(boolean));
    if (target) b->BooleanOption()->SetTargetBodies({target});
}
} // namespace

Features::Feature* Block(Part* part, double x, double y, double z, double dx, double dy, double dz,
                         int boolean, Body* target) {
    auto* b = part->Features()->CreateBlockFeatureBuilder(nullptr);
    b->SetOriginAndLengths({x, y, z}, Num(dx), Num(dy), Num(dz));
    Boolean(b, boolean, target);
    Features::Feature* f = b->CommitFeature();
    b->Destroy();
    return f;
}

Features::Feature* Cylinder(Part* part, double x, double y, double z, double diameter, double height,
                            int boolean, Body* target, Vector3d direction) {
    auto* b = part->Features()->CreateCylinderBuilder(nullptr);
    b->Diameter()->SetRightHandSide(Num(diameter));
    b->Height()->SetRightHandSide(Num(height));
    Point* p = part->Points()->CreatePoint({x, y, z});
    Direction* d =
        part->Directions()->CreateDirection({x, y, z}, direction, SmartObject::UpdateOptionWithinModeling);
    b->SetAxis(part->Axes()->CreateAxis(p, d, SmartObject::UpdateOptionWithinModeling));
    Boolean(b, boolean, target);
    Features::Feature* f = b->CommitFeature();
    b->Destroy();
    return f;
}

Features::Feature* Plate(Part* part, double w, double h, double t) {
    Section* s = part->Sections()->CreateSection(0.0095, 0.01, 0.5);
    // Four lines end to end, the last returning to the origin. The loop must close for the
    // extrusion to be a solid.
    std::vector<IBaseCurve*> curves = {
        part->Curves()->CreateLine({0, 0, 0}, {w, 0, 0}), part->Curves()->CreateLine({w, 0, 0}, {w, h, 0}),
        part->Curves()->CreateLine({w, h, 0}, {0, h, 0}), part->Curves()->CreateLine({0, h, 0}, {0, 0, 0})};
    s->AddToSection({part->ScRuleFactory()->CreateRuleCurveDumb(curves)}, nullptr, nullptr, nullptr, {},
                    Section::ModeCreate, false);
    auto* b = part->Features()->CreateExtrudeBuilder(nullptr);
    b->SetSection(s);
    b->SetDirection(
        part->Directions()->CreateDirection({0, 0, 0}, {0, 0, 1}, SmartObject::UpdateOptionWithinModeling));
    b->Limits()->StartExtend()->Value()->SetRightHandSide("0");
    b->Limits()->EndExtend()->Value()->SetRightHandSide(Num(t));
    Features::Feature* f = b->CommitFeature();
    b->Destroy();
    return f;
}

// Each tool starts at z = -1 and is thickness + 2 long, so it passes both faces by 1: for
// thickness 10 it runs from -1 to 11. This needs a plate whose underside lies at z = 0. Each hole
// is a feature of its own, n × m in all.
void Holes(Part* part, Body* plate, int n, int m, double x0, double y0, double pitch, double diameter,
           double thickness) {
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < m; ++j)
            Cylinder(part, x0 + i * pitch, y0 + j * pitch, -1, diameter, thickness + 2, 2, plate);
}

Body* FirstBody(Part* part) {
    const auto bodies = part->Bodies()->ToArray();
    return bodies.empty() ? nullptr : bodies.front();
}

namespace {
// Least significant byte first: 0x01020304 is stored as 04 03 02 01. The four bytes from at must
// already exist in b.
void Put32(std::string& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<char>(v >> (8 * i) & 0xFF);
}
} // namespace

// Header, records, then the names one after another.
std::string LegacyLibrary(const std::vector<std::pair<std::string, double>>& materials) {
    std::string names;
    // 24 bytes of header and 16 for each material: with two materials the names start at byte 56,
    // the value stored at 16.
    std::string b(24 + 16 * materials.size(), '\0');
    std::memcpy(b.data(), "NXMATDAT", 8);
    Put32(b, 8, 1);
    Put32(b, 12, static_cast<uint32_t>(materials.size()));
    Put32(b, 16, static_cast<uint32_t>(b.size()));
    for (size_t i = 0; i < materials.size(); ++i) {
        // Offset within the block of names, so it is taken before this name is appended. The
        // length beside it marks the end, as no terminator is written.
        Put32(b, 24 + 16 * i, static_cast<uint32_t>(names.size()));
        Put32(b, 28 + 16 * i, static_cast<uint32_t>(materials[i].first.size()));
        std::memcpy(b.data() + 32 + 16 * i, &materials[i].second, 8);
        names += materials[i].first;
    }
    Put32(b, 20, static_cast<uint32_t>(names.size()));
    return b + names;
}

// Deletes whatever the folder held, so a second call with the same name loses files written since
// the first.
std::string TempDir(const std::string& name) {
    const char* root = std::getenv("WQ5_TEST_TMP");
    std::filesystem::path dir = std::filesystem::path(root ? root : "/tmp") / "nxopen" / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

} // namespace nxtest
