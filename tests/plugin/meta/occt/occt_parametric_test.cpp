// Locations of the parametric document against Open CASCADE: the placement matrices of the angle
// kinds against gp_Trsf composed from the same rotations, their angles against the yaw, pitch and
// roll of gp_Quaternion, and the direction frames for directions of any length.
#include "tests/plugin/meta/model_fixture.h"

#include "plugin/meta/parametric/paramlocation.h"

#include <gp_Ax1.hxx>
#include <gp_Pnt.hxx>
#include <gp_Quaternion.hxx>
#include <gp_Trsf.hxx>
#include <gp_Vec.hxx>

#include <cmath>
#include <random>
#include <string>

namespace {

using wq5test::ModelTest;

constexpr double kDegree = 3.14159265358979323846 / 180;

class OcctLocationTest : public ModelTest {};

gp_Trsf RotationAbout(const gp_Dir& axis, double degrees) {
    gp_Trsf t;
    t.SetRotation(gp_Ax1(gp_Pnt(0, 0, 0), axis), degrees * kDegree);
    return t;
}

// The distance of two angles in degrees on the circle.
double AngleDistance(double a, double b) {
    const double d = std::fmod(std::fabs(a - b), 360.0);
    return std::min(d, 360.0 - d);
}

// Kind 0 (translation, then angles about Z, Y, X) and kind 4 (angles only): the matrix applies the X
// rotation first, then Y, then Z, then the translation.
TEST_F(OcctLocationTest, AngleKindsAgreeWithGpTrsf) {
    std::mt19937_64 random(39);
    std::uniform_real_distribution<double> angle(-180, 180), pitch(-89, 89), shift(-500, 500),
        coordinate(-10, 10);
    int checkedAngles = 0;
    for (int n = 0; n < 1000; ++n) {
        const bool withTranslation = n % 2 == 0;
        const double z = angle(random), y = n % 10 == 1 ? pitch(random) : angle(random), x = angle(random);
        const gp_Vec move = withTranslation ? gp_Vec(shift(random), shift(random), shift(random)) : gp_Vec();
        std::string text = std::string("PLOC{TYPE{") + (withTranslation ? "0" : "4") + "} PLOCVALS{";
        char number[64];
        const double values[] = {move.X(), move.Y(), move.Z(), z, y, x};
        for (int k = withTranslation ? 0 : 3; k < 6; ++k) {
            std::snprintf(number, sizeof number, "%.17g ", values[k]);
            text += number;
        }
        const m3dParamLocationC location(Doc(text + "}}"), 0);
        gp_Trsf translation;
        translation.SetTranslation(move);
        const gp_Trsf rotation =
            RotationAbout(gp::DZ(), z) * RotationAbout(gp::DY(), y) * RotationAbout(gp::DX(), x);
        const gp_Trsf expected = translation * rotation;
        const matrixC4x4<double> m = location.getMatrix();
        for (int p = 0; p < 4; ++p) {
            const gp_Pnt point(coordinate(random), coordinate(random), coordinate(random));
            const gp_Pnt want = point.Transformed(expected);
            const double got[3] = {point.X() * m[0] + point.Y() * m[4] + point.Z() * m[8] + m[12],
                                   point.X() * m[1] + point.Y() * m[5] + point.Z() * m[9] + m[13],
                                   point.X() * m[2] + point.Y() * m[6] + point.Z() * m[10] + m[14]};
            ASSERT_NEAR(got[0], want.X(), 1e-12) << text;
            ASSERT_NEAR(got[1], want.Y(), 1e-12) << text;
            ASSERT_NEAR(got[2], want.Z(), 1e-12) << text;
        }
        // Away from +-90 degrees about Y the angles are those of the rotation.
        double yaw = 0, pitchAngle = 0, roll = 0;
        rotation.GetRotation().GetEulerAngles(gp_YawPitchRoll, yaw, pitchAngle, roll);
        if (std::fabs(std::fabs(pitchAngle / kDegree) - 90) < 1) continue;
        ++checkedAngles;
        EXPECT_LT(AngleDistance(location.getAngleZ(), yaw / kDegree), 1e-9) << text;
        EXPECT_LT(AngleDistance(location.getAngleY(), pitchAngle / kDegree), 1e-9) << text;
        EXPECT_LT(AngleDistance(location.getAngleX(), roll / kDegree), 1e-9) << text;
        for (double a : {location.getAngleZ(), location.getAngleY(), location.getAngleX()}) {
            EXPECT_GE(a, 0.0);
            EXPECT_LT(a, 360.0);
        }
    }
    EXPECT_GT(checkedAngles, 900);
}

// Kinds 1 and 3: the frame of a direction of any length is orthonormal and right-handed, its Z axis
// the unit direction.
TEST_F(OcctLocationTest, DirectionFramesAreOrthonormal) {
    std::mt19937_64 random(3939);
    std::normal_distribution<double> component;
    std::uniform_real_distribution<double> exponent(-300, 300);
    for (int n = 0; n < 1000; ++n) {
        gp_Vec d(component(random), component(random), component(random));
        // Some directions lie on or near the axes, where the perpendicular takes its other branches.
        if (n % 7 == 0) d.SetX(0);
        if (n % 11 == 0) d.SetY(n % 2 ? 0 : 1e-9);
        if (d.Magnitude() < 1e-6) continue;
        d.Normalize();
        const gp_Vec unit = d;
        d.Multiply(std::pow(10.0, exponent(random)));
        char text[256];
        if (n % 2)
            std::snprintf(text, sizeof text, "PLOC{TYPE{1} PLOCVALS{1.0 2.0 3.0 %.17e %.17e %.17e}}", d.X(),
                          d.Y(), d.Z());
        else
            std::snprintf(text, sizeof text, "PLOC{TYPE{3} PLOCVALS{%.17e %.17e %.17e}}", d.X(), d.Y(),
                          d.Z());
        const matrixC4x4<double> m = m3dParamLocationC(Doc(text), 0).getMatrix();
        const gp_Vec x(m[0], m[1], m[2]), y(m[4], m[5], m[6]), z(m[8], m[9], m[10]);
        EXPECT_NEAR(x.Magnitude(), 1.0, 1e-12) << text;
        EXPECT_NEAR(y.Magnitude(), 1.0, 1e-12) << text;
        EXPECT_NEAR(x.Dot(y), 0.0, 1e-12) << text;
        EXPECT_NEAR(x.Crossed(y).Subtracted(z).Magnitude(), 0.0, 1e-12) << text;
        EXPECT_NEAR(z.Subtracted(unit).Magnitude(), 0.0, 1e-12) << text;
        EXPECT_EQ(m[12], n % 2 ? 1.0 : 0.0);
    }
}

} // namespace
