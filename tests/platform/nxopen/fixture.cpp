#include "tests/platform/nxopen/fixture.h"

#include "platform/nxopen/nxopen/geometry.h"

#include <cstdlib>
#include <filesystem>

namespace nxtest {

using namespace NXOpen;

Part* NewPart(const std::string& name, int units) {
    return NXOpen::Session::GetSession()->Parts()->NewDisplay(name, units);
}

namespace {
std::string Num(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}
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

std::string TempDir(const std::string& name) {
    const char* root = std::getenv("WQ5_TEST_TMP");
    std::filesystem::path dir = std::filesystem::path(root ? root : "/tmp") / "nxopen" / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

} // namespace nxtest
