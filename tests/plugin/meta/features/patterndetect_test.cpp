// Feature-pattern geometry detection: the circular and linear tables, instance indices and counts,
// and the tolerant greatest common divisor.
#include "tests/plugin/meta/model_fixture.h"
#include "tests/support/num_text.h"
#include "tests/support/temp_dir.h"

#include "plugin/meta/features/patterndetect.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

using wq5test::ModelTest;
using wq5test::Num;

// Shared by the circle and grid tests: it turns a plain list of plane points into a feature
// pattern node, so a test row can state its geometry in sketch coordinates.
class PatternDetectTest : public ModelTest {
public:
    // A pattern whose base feature sits at the first point and whose sketch, placed by a MAT moved by
    // (5, -3, 2), holds the others in its plane.
    m3dFeatPatternC Pattern(const std::vector<vectorC2d<double>>& p, bool centre = false) {
        // The base goes in as a space point with the shift added by hand, the others as plane
        // coordinates that MAT shifts. The base (10, -2) becomes (15, -5, 2) and has to come back
        // as (10, -2) in the sketch plane to share a circle with the rest. p[0] is read
        // unconditionally, so p must not be empty.
        std::string points;
        for (size_t i = 1; i < p.size(); ++i)
            points += "POINT{" + Num(p[i].x) + " " + Num(p[i].y) + "} ";
        return m3dFeatPatternC(
            Doc("FEATPATTERN{FPBASEFEAT{NAME{\"B\"} POINT3D{" + Num(p[0].x + 5) + " " + Num(p[0].y - 3) +
                " 2.0}} FPSKETCH{MAT{1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0 0.0 5.0 -3.0 2.0 1.0} "
                "FPSKETCHPOINTS{" +
                points + "}" + (centre ? " FPSKETCHROTCP{0.0 0.0}" : "") + "}}"),
            0);
    }
};

// Centre (3, -2) and radius 7 are what the Circles test expects back. The angles keep their order,
// so the first one becomes the base.
std::vector<vectorC2d<double>> OnCircle(std::initializer_list<double> degrees) {
    std::vector<vectorC2d<double>> p;
    for (double a : degrees)
        p.push_back({3 + 7 * std::cos(a * M_PI / 180), -2 + 7 * std::sin(a * M_PI / 180)});
    return p;
}

TEST_F(PatternDetectTest, Circles) {
    // Angles 90 and 270 from the base share a step of 90, so the points take slots 0, 1 and 3 of
    // 360 / 90 = 4. Steps of 100 do not divide 360; the count is then the last slot plus one, 3.
    // Read clockwise, 260 and 160 are 100 and 200. In the last row, (3.5, -9) lies about 7.018
    // from the centre the other three fix, and that is enough to refuse the circle.
    struct Case {
        const char* name;
        std::vector<vectorC2d<double>> points;
        int found;
        double step;
        int counterClockwise;
        std::vector<int32_t> indices;
        int count;
        bool complete;
    } cases[] = {
        {"thirds", OnCircle({0, 120, 240}), 1, 120, 1, {0, 1, 2}, 3, true},
        {"a quarter missing", OnCircle({0, 90, 270}), 1, 90, 1, {0, 1, 3}, 4, false},
        {"steps of 100", OnCircle({0, 100, 200}), 1, 100, 1, {0, 1, 2}, 3, true},
        {"steps of 100 clockwise", OnCircle({0, 260, 160}), 1, 100, 0, {0, 1, 2}, 3, true},
        {"collinear", {{0, 0}, {1, 1}, {2, 2}}, 0, 0, 1, {}, 0, false},
        {"a step below the tolerance", OnCircle({0, 0.3, 0.6}), 0, 0, 1, {}, 0, false},
        {"a point off the circle", {{10, -2}, {3, 5}, {-4, -2}, {3.5, -9}}, 0, 0, 1, {}, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The 1 takes the base in with the sketch points; 0.5 is the tolerance that rules out
        // steps of 0.3 degrees.
        featPatternGeomCircleC circle(Pattern(c.points), 1, 0.5);
        ASSERT_EQ(circle.points.size(), c.points.size());
        // The constructor has already collected the points, and reset() must leave them in place
        // for detect().
        circle.reset();
        EXPECT_EQ(circle.detect(), c.found);
        if (!c.found) continue;
        // The centre is in sketch coordinates, without the (5, -3) shift of MAT.
        EXPECT_NEAR(circle.center.x, 3, 1e-9);
        EXPECT_NEAR(circle.center.y, -2, 1e-9);
        EXPECT_NEAR(circle.radius, 7, 1e-9);
        EXPECT_NEAR(circle.step, c.step, 1e-6);
        EXPECT_EQ(circle.counterClockwise, c.counterClockwise);
        std::vector<int32_t> indices;
        ASSERT_TRUE(circle.getInstanceIndices(indices));
        EXPECT_EQ(indices, c.indices);
        EXPECT_EQ(circle.getInstanceCount(), c.count);
        EXPECT_EQ(circle.isComplete(), c.complete);
    }
}

TEST_F(PatternDetectTest, Grids) {
    // A single row reports count2 1 and spacing2 0, with direction2 still set at right angles to
    // it. Instances at 10 and -10 around the base are refused, and so is an evenly spaced row
    // whose sketch has a rotation centre.
    struct Case {
        const char* name;
        std::vector<vectorC2d<double>> points;
        bool centre;
        int found;
        double spacing1, spacing2;
        int count1, count2;
        double angle2; // of direction2, degrees
    } cases[] = {
        {"a row", {{1, 1}, {11, 1}, {21, 1}, {31, 1}}, false, 1, 10, 0, 4, 1, 90},
        {"both sides of the base", {{0, 0}, {10, 0}, {-10, 0}}, false, 0, 0, 0, 0, 0, 0},
        {"a rotation centre", {{0, 0}, {10, 0}, {20, 0}}, true, 0, 0, 0, 0, 0, 0},
        {"a 2 x 3 grid", {{0, 0}, {10, 0}, {0, 20}, {10, 20}, {0, 40}, {10, 40}}, false, 1, 10, 20, 2, 3, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        featPatternGeomLinearC grid(Pattern(c.points, c.centre), 1);
        grid.reset();
        EXPECT_EQ(grid.detect(), c.found);
        if (!c.found) continue;
        EXPECT_NEAR(grid.spacing1, c.spacing1, 1e-9);
        EXPECT_NEAR(grid.spacing2, c.spacing2, 1e-9);
        EXPECT_EQ(grid.count1, c.count1);
        EXPECT_EQ(grid.count2, c.count2);
        EXPECT_NEAR(std::atan2(grid.direction2.y, grid.direction2.x) * 180 / M_PI, c.angle2, 1e-9);
        std::vector<int32_t> indices, expected;
        ASSERT_TRUE(grid.getInstanceIndices(indices));
        // The points are listed row by row, so position and index agree: (10, 20) is one step
        // along each direction, 1 + 1 * 2 = 3.
        for (size_t i = 0; i < c.points.size(); ++i)
            expected.push_back(static_cast<int32_t>(i));
        EXPECT_EQ(indices, expected);
        EXPECT_TRUE(grid.isComplete());
    }
    // Without the base point there is no grid.
    featPatternGeomLinearC without(Pattern({{0, 0}, {10, 0}, {20, 0}}), 0);
    EXPECT_EQ(without.detect(), 0);
    // A sketch point on the base point is collected once.
    featPatternGeomLinearC doubled(Pattern({{0, 0}, {0, 0}, {10, 0}}), 1);
    EXPECT_EQ(doubled.points.size(), 2u);
}

TEST(ApproximateGcd, Table) {
    // Zeros are passed over, as in 0, 25, 75 giving 25, and values as small as 1e-9 count as zero.
    // The empty row passes a count of 0 with a data() pointer that may be null.
    struct Case {
        std::vector<double> values;
        double gcd;
    } cases[] = {
        {{20, 40, 60}, 20}, {{30, 45}, 15}, {{1e-9, 5e-9}, 0}, {{0, 25, 75}, 25}, {{120, 240}, 120}, {{}, 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(approximateGcd(c.values.data(), static_cast<int32_t>(c.values.size())), c.gcd, 1e-6);
    EXPECT_EQ(approximateGcdPair(7, 0), 7);
    EXPECT_EQ(approximateGcdPair(0, 3), 3);
    // 1.5 leaves 0.5 after 1, and 1 leaves nothing after 0.5.
    EXPECT_NEAR(approximateGcdPair(1, 1.5), 0.5, 1e-6);
    // Values that are no numbers end the run.
    const double odd[] = {1.0, NAN, 1e300, INFINITY};
    EXPECT_TRUE(std::isfinite(approximateGcd(odd, 4)));
}

TEST(DetectPatternVerb, ALinePerPatternAndKind) {
    wq5test::TempDir dir;
    const std::string in = (dir.path() / "p.mtt").string(), out = (dir.path() / "p.txt").string();
    const std::string mat = "MAT{1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0}";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the tool reads it.
    std::ofstream(in)
        << "PART{ITEMS{FEATPATTERN{NAME{\"Ring\"} FPBASEFEAT{POINT3D{10.0 0.0 0.0}} FPSKETCH{" + mat +
               " FPSKETCHPOINTS{POINT{-5.0 8.6602540378443873} POINT{-5.0 -8.6602540378443873}} "
               "FPSKETCHROTCP{0.0 0.0}}} FEATPATTERN{NAME{\"Row\"} FPBASEFEAT{POINT3D{0.0 0.0 0.0}} "
               "FPSKETCH{" +
               mat + " FPSKETCHPOINTS{POINT{10.0 0.0} POINT{30.0 0.0}}}}}}";
    ASSERT_EQ(std::system((std::string(WQ5_METATOOL) + " detect-pattern " + in + " -o " + out).c_str()), 0);
    // The whole output is compared, so document order and circle before linear are part of the
    // contract. The row has points at 0, 10 and 30: spacing 10, four slots, and no "complete"
    // because the slot at 20 is empty.
    EXPECT_EQ(wq5test::ReadFileBytes(out), "Ring circle 0 0 radius 10 step 120 ccw count 3 complete\n"
                                           "Ring linear none\n"
                                           "Row circle none\n"
                                           "Row linear spacing 10 0 count 4 1\n");
}

} // namespace
