// FEATPATTERN in the item walk: square holes through a 100 × 100 × 10 plate patterned as the
// pattern sketch's points lay them out, the instance sets of a boss that made the body, and what
// is resolved into individual features when no clean pattern comes out.
#include "platform/nxopen/nxopen/features.h"
#include "platform/nxopen/nxopen/wcs.h"
#include "platform/nxopen/uf_csys.h"
#include "platform/nxopen/uf_modl.h"
#include "plugin/TviaCadXchg/TviaCadXchgCallbacks.h"
#include "plugin/geomcore/buildfeatures3d/pattern3d.h"
#include "plugin/geomcore/errors.h"
#include "plugin/meta/features/pattern.h"
#include "tests/platform/nxopen/fixture.h"
#include "tests/plugin/geomcore/build3d/build3d_fixture.h"

#include <cmath>
#include <sstream>

namespace {

using namespace buildtest;

// The volume of the plate, 100 × 100 × 10. A test expects kPlate less kHole for each hole, for
// example 100000 - 4 × 40 = 99840 for four holes that do not overlap.
constexpr double kPlate = 100000;
constexpr double kHole = 40; // 2 × 2 through 10

// Writes a number for a document text. Seventeen digits bring a double back exactly, so ring
// points computed with cos and sin are not shifted by the text. A whole number gets ".0", so 10
// becomes 10.0, as the reals in these texts are written.
std::string Num(double v) {
    std::ostringstream out;
    out.precision(17);
    out << v;
    if (out.str().find_first_of(".e") == std::string::npos) out << ".0";
    return out.str();
}

// The plate and one square hole of side 2 centred on (x, y), named "H".
std::string PlateWithHole(double x, double y) {
    // The order counts: each sketch stands before the feature that uses it, and the plate before
    // the cut. The hole is as deep as the plate, 10, so it goes right through.
    return SketchXY("SP", 0, 100, 0, 100) +
           " BASE{NAME{\"Plate\"} USED{\"SP\"} TYP{EXTRUDE} PARAM{10.0 0.0 0.0}} " +
           SketchXY("SH", x - 1, x + 1, y - 1, y + 1) +
           " CUT{NAME{\"H\"} USED{\"SH\"} TYP{EXTRUDE} PARAM{10.0 0.0 0.0}}";
}

// A pattern of the base feature at (x0, y0, 0) on a sketch in z = 0 with the points.
std::string Pattern(const std::string& base, double x0, double y0,
                    const std::vector<std::pair<double, double>>& points, const std::string& extra = "",
                    const std::string& name = "Pat") {
    std::string list;
    for (auto [x, y] : points)
        list += "POINT{" + Num(x) + " " + Num(y) + "} ";
    // The sketch matrix is the identity, so sketch points are world coordinates and can be
    // compared with the base point directly. extra lands inside FPSKETCH, after the points, which
    // is where a rotation centre belongs.
    return "FEATPATTERN{NAME{\"" + name + "\"} FPBASEFEAT{NAME{\"" + base + "\"} POINT3D{" + Num(x0) + " " +
           Num(y0) +
           " 0.0}} FPSKETCH{MAT{1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0} "
           "FPSKETCHPOINTS{" +
           list + "}" + extra + "}}";
}

std::vector<std::pair<double, double>> Grid(int n, int m, double x0, double y0, double pitch,
                                            bool withCentre = true) {
    std::vector<std::pair<double, double>> out;
    // Row by row, with x running fastest. The centre is found by integer division: cell (1, 1) for
    // 3 × 3, but also (1, 1) for 3 × 2, which is the middle of the upper row.
    for (int j = 0; j < m; ++j)
        for (int i = 0; i < n; ++i)
            if (withCentre || i != n / 2 || j != m / 2) out.push_back({x0 + i * pitch, y0 + j * pitch});
    return out;
}

// Nine points along x and eight more up y from (10, 10), 10 apart.
std::vector<std::pair<double, double>> LShape() {
    std::vector<std::pair<double, double>> out;
    for (int i = 0; i < 9; ++i)
        out.push_back({10.0 + 10 * i, 10});
    // Starts at 1 because the corner (10, 10) is already in the list from the loop above; a second
    // copy of it would put two features at one place.
    for (int j = 1; j < 9; ++j)
        out.push_back({10, 10.0 + 10 * j});
    return out;
}

// Each step is a turn of 60° from the x direction, so step 3 lies at 180°, at (cx - r, cy).
// Leaving a number out of the list makes a gap in the ring.
std::vector<std::pair<double, double>> Ring(double cx, double cy, double r, const std::vector<int>& steps) {
    std::vector<std::pair<double, double>> out;
    for (int k : steps)
        out.push_back({cx + r * std::cos(k * M_PI / 3), cy + r * std::sin(k * M_PI / 3)});
    return out;
}

std::vector<std::string> FeatureTypes(NXOpen::Part* part) {
    std::vector<std::string> out;
    for (NXOpen::Features::Feature* f : part->Features()->ToArray())
        out.push_back(f->FeatureType().GetUTF8Text());
    return out;
}

size_t CountOf(const std::vector<std::string>& types, const std::string& type) {
    return static_cast<size_t>(std::count(types.begin(), types.end(), type));
}

// The instances UF answers for the part's pattern feature or instance set, and how many are
// suppressed.
std::pair<int, int> Instances(NXOpen::Part* part) {
    // Looks for the first feature that is a pattern or an instance set and answers for that one;
    // the tests make one per part. Without such a feature the result is {0, 0}.
    for (NXOpen::Features::Feature* f : part->Features()->ToArray()) {
        const std::string type = f->FeatureType().GetUTF8Text();
        if (type != "PATTERN_FEATURE" && type != "LINEAR_ISET" && type != "CIRCULAR_ISET") continue;
        uf_list_p_t list = nullptr;
        UF_MODL_ask_instance(f->Tag(), &list);
        int n = 0, suppressed = 0;
        UF_MODL_ask_list_count(list, &n);
        for (int i = 0; i < n; ++i) {
            tag_t t = NULL_TAG;
            UF_MODL_ask_list_item(list, i, &t);
            int s = 0;
            UF_MODL_ask_suppress_feature(t, &s);
            // The flag is 0 or 1, so adding it up counts the suppressed instances.
            suppressed += s;
        }
        // The list belongs to the caller, so it is freed here, before the return inside the loop.
        UF_MODL_delete_list(&list);
        return {n, suppressed};
    }
    return {0, 0};
}

// Whether a ray down through (x, y) meets the part's bodies.
bool Material(NXOpen::Part* part, double x, double y) {
    std::vector<tag_t> bodies;
    for (NXOpen::Body* body : part->Bodies()->ToArray())
        bodies.push_back(body->Tag());
    // The ray starts at z = 50, well above the 4 high cubes, and points down, so it meets a cube
    // that stands at (x, y) from outside.
    double origin[3] = {x, y, 50}, down[3] = {0, 0, -1};
    double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    int hits = 0;
    UF_MODL_ray_hit_point_info_t* list = nullptr;
    // An error of the trace counts as no hit, so a check for material fails on it.
    if (UF_MODL_trace_a_ray(static_cast<int>(bodies.size()), bodies.data(), origin, down, identity, 1, &hits,
                            &list) != 0)
        hits = 0;
    UF_free(list);
    return hits > 0;
}

// The sketch points of a pattern text.
std::vector<std::pair<double, double>> PointsOf(const std::string& pattern) {
    std::vector<std::pair<double, double>> out;
    // Searches for the word with its brace, so POINT3D{ and FPSKETCHPOINTS{ do not match. The 6
    // skips "POINT{", and reading two numbers stops before the closing brace.
    for (size_t at = pattern.find("POINT{"); at != std::string::npos; at = pattern.find("POINT{", at + 1)) {
        std::istringstream in(pattern.substr(at + 6));
        double x = 0, y = 0;
        in >> x >> y;
        out.push_back({x, y});
    }
    return out;
}

class Patterns : public Items {
public:
    // The reader has to know the pattern command before a test runs its document, so it is added
    // when the fixture is made.
    Patterns() { reader.addCommand(new meta3dComFeatPatC); }
};

TEST_F(Patterns, TheLayoutOfThePointsChoosesThePattern) {
    struct Case {
        const char* name;
        std::string items;
        int holes;           // in the plate afterwards
        std::string feature; // the pattern feature made ("" none)
        int instances;       // that UF answers for it
        int suppressed;
    };
    const std::string base = PlateWithHole(10, 10);
    const std::string centre = " FPSKETCHROTCP{50.0 50.0}";
    // The base point may be in the list, as in the grids, or not, as in the ray; it is never
    // counted twice. The holes include the original and the instances do not, so the 3 × 3 grid
    // without its centre has 8 holes and 7 instances. A deleted cell is gone, not suppressed,
    // hence the 0.
    const std::vector<Case> cases = {
        {"a 2 × 2 grid", base + " " + Pattern("H", 10, 10, Grid(2, 2, 10, 10, 20)), 4, "PATTERN_FEATURE", 3,
         0},
        {"a ray", base + " " + Pattern("H", 10, 10, {{30, 10}, {50, 10}, {70, 10}}), 4, "PATTERN_FEATURE", 3,
         0},
        {"a 3 × 3 grid without its centre deletes cell (1, 1)",
         base + " " + Pattern("H", 10, 10, Grid(3, 3, 10, 10, 20, false)), 8, "PATTERN_FEATURE", 7, 0},
        {"six points at 60° about the rotation centre",
         PlateWithHole(70, 50) + " " + Pattern("H", 70, 50, Ring(50, 50, 20, {0, 1, 2, 3, 4, 5}), centre), 6,
         "PATTERN_FEATURE", 5, 0},
        {"a gap at 180° deletes position 3",
         PlateWithHole(70, 50) + " " + Pattern("H", 70, 50, Ring(50, 50, 20, {0, 1, 2, 4, 5}), centre), 5,
         "PATTERN_FEATURE", 4, 0},
        {"points of neither layout make a general pattern",
         base + " " + Pattern("H", 10, 10, {{37, 12}, {71, 64}, {20, 83}, {55, 31}}), 5, "PATTERN_FEATURE", 4,
         0},
        // Points cannot tell a turn from a shift: without a rotation centre the hexagon is a grid.
        {"a hexagon without rotation centre",
         PlateWithHole(70, 50) + " " + Pattern("H", 70, 50, Ring(50, 50, 20, {0, 1, 2, 3, 4, 5})), 6,
         "PATTERN_FEATURE", 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new part for each case, since volume, feature types and instances are read from the
        // whole part.
        FreshPart("pattern", false);
        TviaCadXchg::creationWarningRecorderC warnings;
        Run(c.items);
        // The volume shows that each copy cuts the plate and that none falls on another: two holes
        // at one place would remove 40 just once.
        EXPECT_NEAR(Volume(), kPlate - c.holes * kHole, 1e-6);
        const std::vector<std::string> types = FeatureTypes(part);
        EXPECT_EQ(CountOf(types, c.feature), 1u);
        EXPECT_EQ(Instances(part), std::make_pair(c.instances, c.suppressed));
        EXPECT_EQ(Built().back(), "Pat") << "the pattern is recorded for its node";
        for (const auto& w : warnings.warnings())
            ADD_FAILURE() << w.message;
        // The pattern must be the last feature of the part. Its name is compared in capitals, as
        // the host stores it.
        EXPECT_EQ(std::string(part->Features()->ToArray().back()->Name().GetUTF8Text()), "PAT");
    }
}

TEST_F(Patterns, AHexagonWithoutRotationCentreIsTheLinearDetectorsGrid) {
    metaObjectC& doc = Document(PartText(
        "P", {}, PlateWithHole(70, 50) + " " + Pattern("H", 70, 50, Ring(50, 50, 20, {0, 1, 2, 3, 4, 5}))));
    // Reads the pattern from the document without building anything, so the detector is tested by
    // itself and not through the features it leads to.
    const m3dFeatPatternC pattern(metaObjectC(doc.getChild("ITEMS"), 0).getChild("FEATPATTERN"), 0);
    featPatternGeomLinearC linear(pattern, 1);
    // The corners of a hexagon of radius 20 lie on a skewed grid: two directions 60° apart with a
    // pitch of 20. The corners fill six cells, and the centre (50, 50) is one of the empty ones.
    EXPECT_EQ(linear.detect(), 1) << "kept as the model has it: a rotation centre asks for a circle";
}

TEST_F(Patterns, ABodyThatMadeThePartIsPatternedAsAnInstanceSetAndTheWcsStaysTheUsers) {
    // A 4 mm cube boss creates the body: NX patterns no such feature, an instance set is made.
    const std::string boss = SketchXY("SB", 8, 12, 8, 12) + " BASE{NAME{\"Boss\"} USED{\"SB\"} TYP{EXTRUDE} "
                                                            "PARAM{4.0 0.0 0.0}}";
    struct Case {
        const char* name;
        std::string pattern;
        std::string set;
        int copies, instances, suppressed;
        std::pair<double, double> gap; // where no copy stands
    };
    // An instance set counts the original and the gap as well: 3 × 3 gives 9 instances with 1
    // suppressed and 8 cubes. In the ring about (30, 10) the base at (10, 10) is step 3, so the
    // missing step 0 at (50, 10) is half a turn, three positions, away from it.
    const std::vector<Case> cases = {
        {"a 3 × 3 grid without centre suppresses instance 4",
         Pattern("Boss", 10, 10, Grid(3, 3, 10, 10, 20, false)),
         "LINEAR_ISET",
         8,
         9,
         1,
         {30, 30}},
        // Rows and columns differ in number, so a cell numbered the wrong way round is another one.
        {"a 3 × 2 grid with a gap at (1, 1) suppresses the copy there",
         Pattern("Boss", 10, 10, Grid(3, 2, 10, 10, 20, false)),
         "LINEAR_ISET",
         5,
         6,
         1,
         {30, 30}},
        {"six at 60° with a gap at 180° suppresses position 3",
         Pattern("Boss", 10, 10, Ring(30, 10, 20, {3, 4, 5, 1, 2}), " FPSKETCHROTCP{30.0 10.0}"),
         "CIRCULAR_ISET",
         5,
         6,
         1,
         {50, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshPart("iset", false);
        // A frame turned by 90° about Z with its origin off zero. With the default frame, a build
        // that reset the WCS rather than restoring it would go unnoticed.
        const NXOpen::Matrix3x3 turned{0, 1, 0, -1, 0, 0, 0, 0, 1};
        part->WCS()->SetOriginAndMatrix({5, 6, 7}, turned);
        TviaCadXchg::creationWarningRecorderC warnings;
        Run(boss + " " + c.pattern);
        // Each cube is 4 × 4 × 4 = 64, and with a pitch of 20 they do not touch, so the volume
        // gives their number: 5 copies are 320.
        EXPECT_NEAR(Volume(), c.copies * 64.0, 1e-6);
        EXPECT_EQ(CountOf(FeatureTypes(part), c.set), 1u);
        EXPECT_EQ(Instances(part), std::make_pair(c.instances, c.suppressed));
        // The volume cannot tell where the gap is, so a ray is sent down at each point of the
        // pattern and one at the gap. A wrongly numbered suppressed copy fails both ways.
        for (auto [x, y] : PointsOf(c.pattern))
            EXPECT_TRUE(Material(part, x, y)) << "a cube at (" << x << ", " << y << ")";
        EXPECT_FALSE(Material(part, c.gap.first, c.gap.second)) << "none in the gap";
        // Falling back to an instance set is reported exactly once; the build itself goes on.
        ASSERT_EQ(warnings.warnings().size(), 1u);
        EXPECT_EQ(warnings.warnings()[0].level, 50);
        EXPECT_EQ(warnings.warnings()[0].message, "Failed to create feature pattern for feature "
                                                  "'EXTRUDE(3)': . Creating an instance iset instead.");
        const NXOpen::Point3d origin = part->WCS()->Origin();
        EXPECT_EQ(std::vector<double>({origin.X, origin.Y, origin.Z}), std::vector<double>({5, 6, 7}))
            << "the WCS the part had before";
        // The origin alone would not show a lost rotation, so the nine matrix values are read too,
        // from the WCS tag by way of its matrix tag.
        tag_t wcs = NULL_TAG, matrix = NULL_TAG;
        double at[3], values[9];
        UF_CSYS_ask_wcs(&wcs);
        UF_CSYS_ask_csys_info(wcs, &matrix, at);
        UF_CSYS_ask_matrix_values(matrix, values);
        EXPECT_EQ(std::vector<double>(values, values + 9), std::vector<double>({0, 1, 0, -1, 0, 0, 0, 0, 1}));
    }
}

TEST_F(Patterns, WhatIsNoCleanPatternIsResolvedIntoIndividualFeatures) {
    // Longer than the warning can hold: the message is expected to carry the first 383 characters
    // and still end with its full closing sentence.
    const std::string longName(400, 'n');
    struct Case {
        const char* name;
        std::string items;
        std::vector<std::string> warnings; // at level 50, in order
        const char* fail;                  // the host call that fails, or none
        int holes;
    };
    const std::string ring = PlateWithHole(70, 50) + " ";
    // Three points that do not include the base, so four holes are expected once they are
    // resolved.
    const std::string general = Pattern("H", 10, 10, {{37, 12}, {71, 64}, {20, 83}});
    // The first and third rows are turned down by the layout itself: a centre off by 0.1, and a
    // grid too thinly filled. The second and fourth start to build and have a host call fail. All
    // four must end with the same holes as a working pattern would give.
    const std::vector<Case> cases = {
        {"a rotation centre off the circle's centre",
         ring + Pattern("H", 70, 50, Ring(50, 50, 20, {0, 1, 2, 3, 4, 5}), " FPSKETCHROTCP{50.1 50.0}",
                        longName),
         {"Failed to create feature pattern '" + longName.substr(0, 383) +
          "' for feature 'H'. The rotation center point differs from the pattern sketch center point."},
         nullptr,
         6},
        {"a linear build that fails is undone",
         PlateWithHole(10, 10) + " " + Pattern("H", 10, 10, Grid(2, 2, 10, 10, 20)),
         {"Failed to create feature pattern 'Pat' for feature 'H'. The pattern will be resolved as "
          "individual "
          "features."},
         "SelectFeatureList::Add",
         4},
        // 17 points along two edges would leave 64 of the 81 cells of their grid empty.
        {"a sparse grid is not built cell by cell",
         PlateWithHole(10, 10) + " " + Pattern("H", 10, 10, LShape()),
         {"Failed to create feature pattern 'Pat' for feature 'H'. The pattern will be resolved as "
          "individual features."},
         nullptr,
         17},
        // The commit's own reason, not a naming failure.
        {"a general pattern whose commit fails",
         PlateWithHole(10, 10) + " " + general,
         {"Failed to create feature pattern 'Pat' for feature 'H': injected",
          "Failed to create feature pattern 'Pat' for feature 'H'. The pattern will be resolved as "
          "individual "
          "features."},
         "PatternFeatureBuilder::Commit",
         4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshPart("resolved", false);
        TviaCadXchg::creationWarningRecorderC warnings;
        // The failure is set after the fresh part and cleared right after the run, so it hits
        // neither the setup nor the checks that follow.
        if (c.fail) nxopen::test::FailCall(c.fail, 1600008, 1, 1, false, "injected");
        Run(c.items);
        nxopen::test::ClearFailures();
        // The individual features carry the long name too, which NX refuses for their sketches
        // (level 75); the pattern's own warning is the one at 50.
        std::vector<std::string> pattern;
        std::string source;
        for (const auto& w : warnings.warnings())
            if (w.level <= 50) {
                EXPECT_EQ(w.level, 50);
                pattern.push_back(w.message);
                // Overwritten by each warning, so the last one is compared; where a commit fails
                // there are two, and the command's own comes second.
                source = w.source;
            }
        EXPECT_EQ(pattern, c.warnings);
        EXPECT_EQ(source, "Geometry engine; part 'P'") << "the command's own warning names the document";
        const std::vector<std::string> types = FeatureTypes(part);
        EXPECT_EQ(CountOf(types, "PATTERN_FEATURE"), 0u);
        // Instances are checked as well as the pattern feature, because a partly built pattern
        // could leave them behind even when the pattern itself is gone.
        EXPECT_EQ(CountOf(types, "INSTANCE"), 0u) << "what the pattern made is undone";
        // The count includes the base: the L of 17 points leaves 100000 - 17 × 40 = 99320. A
        // pattern left in place beside the individual features would show up in the feature types
        // checked above.
        EXPECT_NEAR(Volume(), kPlate - c.holes * kHole, 1e-6)
            << "the individual features stand at the points";
    }
}

TEST_F(Patterns, ABaseFeatureThatWasNotBuiltEndsTheBuild) {
    FreshPart("missing", false);
    try {
        // The plate and the hole H are built as usual and just the name in the pattern is unknown.
        // This is an error and not a warning, as there is no feature that could be copied one by
        // one.
        Run(PlateWithHole(10, 10) + " " + Pattern("Nothing", 10, 10, Grid(2, 2, 10, 10, 20)));
        ADD_FAILURE() << "no error";
    } catch (const errorC& e) {
        // The message names the base feature that was asked for, not the pattern, so the reader of
        // the error can find the wrong reference.
        EXPECT_EQ(e.getMessage().toUtf8(), "Base Feature not found: Nothing");
    }
}

} // namespace
