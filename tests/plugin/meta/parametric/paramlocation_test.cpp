// Locations: the matrices of the five kinds and of unknown ones, direction frames, angles, scale and
// transform of the stored values, the content lookups and the copy-on-write of a shared location.
#include "tests/plugin/meta/model_fixture.h"

#include "plugin/meta/parametric/paramdocument.h"

#include <cmath>
#include <string>

namespace {

using wq5test::ModelTest;

class ParamLocationTest : public ModelTest {
public:
    // Both strings go into the text as they are, so the values must be numbers separated by
    // blanks. An empty string gives an empty PLOCVALS list, not a PLOC without one.
    m3dParamLocationC Location(const std::string& type, const std::string& values) {
        return m3dParamLocationC(Doc("PLOC{TYPE{" + type + "} PLOCVALS{" + values + "}}"), 0);
    }
};

double Dot(const vectorC3d<double>& a, const vectorC3d<double>& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
// The order of the arguments matters: Cross(x, y) is +z for a right-handed frame, and swapping
// them flips the sign.
vectorC3d<double> Cross(const vectorC3d<double>& a, const vectorC3d<double>& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// Elements are compared in storage order: 0-2, 4-6 and 8-10 are the images of the X, Y and Z axes,
// 12-14 the translation. The tolerance is there because the cosine of 90 degrees comes out near
// 6e-17 and not as 0.
void ExpectMatrix(const matrixC4x4<double>& m, const double (&expected)[16]) {
    for (int32_t i = 0; i < 16; ++i)
        EXPECT_NEAR(m[i], expected[i], 1e-12) << "element " << i;
}

// In type 4 the values are the angles about Z, Y and X. For 90 90 0 the turn about Y sends X to
// -Z, where the turn about Z leaves it; Y ends at -X; Z goes to X and then on to Y. These are the
// three rows of the expected matrix. For a direction the unit vector is the third row.
TEST_F(ParamLocationTest, MatricesOfTheKinds) {
    struct Case {
        const char* type;
        const char* values;
        // An initializer of {0} fills the remaining elements with zeros too, so types 7 and -1
        // expect the zero matrix, element 15 included, and not the identity.
        double matrix[16];
        double translation[3];
    } cases[] = {
        {"0", "1.0 2.0 3.0 90.0 0.0 0.0", {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1}, {1, 2, 3}},
        // Rx first, then Ry, then Rz: the X axis goes to Y by Rz(90) after Ry(90) sent it to -Z.
        {"4", "90.0 90.0 0.0", {0, 0, -1, 0, -1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1}, {0, 0, 0}},
        {"2", "10.0 20.0", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, 20, 0, 1}, {10, 20, 0}},
        {"3", "0.0 0.0 1.0", {0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, {0, 0, 0}},
        {"3", "0.0 0.0 -1.0", {0, 1, 0, 0, 1, 0, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1}, {0, 0, 0}},
        // The frame is built from the unit direction whatever its stored length.
        {"1", "1.0 2.0 3.0 0.0 0.0 5.0", {0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1}, {1, 2, 3}},
        {"3", "0.0 4.0 0.0", {0, 0, -1, 0, -1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1}, {0, 0, 0}},
        // No direction: the identity rotation.
        {"1", "1.0 2.0 3.0 0.0 0.0 0.0", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1}, {1, 2, 3}},
        {"3", "", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, {0, 0, 0}},
        {"7", "1.0 2.0 3.0", {0}, {0, 0, 0}},
        {"-1", "1.0 2.0 3.0", {0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + ": " + c.values);
        const m3dParamLocationC location = Location(c.type, c.values);
        ExpectMatrix(location.getMatrix(), c.matrix);
        // The translation is compared exactly, as no rotation enters it. A missing third value
        // reads as 0 (type 2 with 10 20), and an unknown type has no translation although three
        // values are stored.
        EXPECT_EQ(location.getTranslationX(), c.translation[0]);
        EXPECT_EQ(location.getTranslationY(), c.translation[1]);
        EXPECT_EQ(location.getTranslationZ(), c.translation[2]);
    }
    // A stored direction keeps its length.
    EXPECT_EQ(Location("1", "1.0 2.0 3.0 0.0 0.0 5.0").getValue(5), 5.0);
}

TEST_F(ParamLocationTest, FramesAreOrthonormalAndRightHanded) {
    const double directions[][3] = {{1, 2, 3}, {-0.5, 0, 7}, {0, 1e-9, -3}, {1e-9, 0, 2}, {3, -4, 0}};
    for (const auto& d : directions) {
        SCOPED_TRACE(std::to_string(d[0]) + " " + std::to_string(d[1]) + " " + std::to_string(d[2]));
        const matrixC4x4<double> m =
            Location("3", std::to_string(d[0]) + " " + std::to_string(d[1]) + " " + std::to_string(d[2]))
                .getMatrix();
        // Elements 3, 7 and 11 belong to the fourth column and are left out of the axes.
        const vectorC3d<double> x{m[0], m[1], m[2]}, y{m[4], m[5], m[6]}, z{m[8], m[9], m[10]};
        EXPECT_NEAR(Dot(x, x), 1.0, 1e-12);
        EXPECT_NEAR(Dot(y, y), 1.0, 1e-12);
        EXPECT_NEAR(Dot(z, z), 1.0, 1e-12);
        EXPECT_NEAR(Dot(x, y), 0.0, 1e-12);
        // This is the determinant of the frame: +1 is right-handed, -1 mirrored. It also covers z
        // against x and y: for perpendicular unit x and y the cross product has length 1, so its
        // product with the unit z is 1 only if z is that very vector.
        EXPECT_NEAR(Dot(Cross(x, y), z), 1.0, 1e-12);
    }
}

// The getters do not hand back the stored triple: 30 90 0 reads as 0, 90, 330 before anything has
// been written. With Y at 90 only the difference X - Z counts, 0 - 30 = -30, read as 330; with Y
// at -90 it is the sum, 0 + 30 = 30.
TEST_F(ParamLocationTest, AnglesAndTheirStoredForm) {
    struct Case {
        const char* type;
        const char* values;
        double z, y, x;          // the getters, in [0, 360)
        const char* transformed; // PLOCVALS after a transform by the identity
    } cases[] = {
        {"0", "0.0 0.0 0.0 -30.0 0.0 0.0", 330, 0, 0, "PLOCVALS{0.0 0.0 0.0 -30.0 0.0 0.0}"},
        {"0", "0.0 0.0 0.0 90.0 0.0 0.0", 90, 0, 0, "PLOCVALS{0.0 0.0 0.0 90.0 0.0 0.0}"},
        {"4", "10.0 20.0 30.0", 10, 20, 30, "PLOCVALS{10.0 20.0 30.0}"},
        // About Y by +-90 the angle about Z is 0 and the rest goes into X.
        {"4", "30.0 90.0 0.0", 0, 90, 330, "PLOCVALS{0.0 90.0 -30.0}"},
        {"4", "30.0 -90.0 0.0", 0, 270, 30, "PLOCVALS{0.0 -90.0 30.0}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + ": " + c.values);
        m3dParamLocationC location = Location(c.type, c.values);
        EXPECT_NEAR(location.getAngleZ(), c.z, 1e-9);
        EXPECT_NEAR(location.getAngleY(), c.y, 1e-9);
        EXPECT_NEAR(location.getAngleX(), c.x, 1e-9);
        // The default matrix is the identity, so the rotation stays and only the way it is stored
        // can change. The transform must follow the getters, which are checked against the values
        // as given. Stored angles keep their sign: -30 stays -30 where the getter says 330.
        EXPECT_EQ(location.transform(matrixC4x4<double>()), 1);
        // Stored angles are rounded to the nearest 1e-9 for the comparison of their text.
        m3dParamLocationValuesC values = location.getValues();
        for (int32_t i = 0; i < values.count(); ++i) {
            int32_t ok = 0;
            const double v = std::round(values.getValueAt(i, ok) * 1e9) / 1e9;
            // A negative zero equals 0.0 and is replaced by it here, since it would otherwise be
            // written as -0.0 and fail the text comparison.
            metaObjDoubleNodeC(values.at(i), 0).setValue(v == 0.0 ? 0.0 : v);
        }
        EXPECT_EQ(Text(values.getNode()), c.transformed);
    }
}

// Scaling doubles positions and leaves directions and angles alone, so a direction 0 0 2 keeps its
// length. A transform writes the direction back as a unit vector, 0 0 1, even when the matrix only
// translates.
TEST_F(ParamLocationTest, ScaleAndTransformOfTheValues) {
    const matrixC4x4<double> shift = wq5test::Translation(1, 2, 3);
    struct Case {
        const char* type;
        const char* values;
        const char* scaled;      // after scale(2)
        const char* transformed; // after a translation by (1, 2, 3) of the original
    } cases[] = {
        {"2", "10.0 20.0 30.0", "PLOCVALS{20.0 40.0 60.0}", "PLOCVALS{11.0 22.0 33.0}"},
        // Missing values are skipped, never created.
        {"2", "10.0 20.0", "PLOCVALS{20.0 40.0}", "PLOCVALS{11.0 22.0}"},
        {"1", "1.0 1.0 1.0 0.0 0.0 2.0", "PLOCVALS{2.0 2.0 2.0 0.0 0.0 2.0}",
         "PLOCVALS{2.0 3.0 4.0 0.0 0.0 1.0}"},
        {"3", "0.0 0.0 2.0", "PLOCVALS{0.0 0.0 2.0}", "PLOCVALS{0.0 0.0 1.0}"},
        // The angle about Y is computed from -m2, so a zero comes back as -0.
        {"4", "10.0 0.0 0.0", "PLOCVALS{10.0 0.0 0.0}", "PLOCVALS{10.0 -0.0 0.0}"},
        {"7", "1.0 2.0 3.0", "PLOCVALS{1.0 2.0 3.0}", "PLOCVALS{1.0 2.0 3.0}"},
        {"-2", "1.0 2.0 3.0", "PLOCVALS{1.0 2.0 3.0}", "PLOCVALS{1.0 2.0 3.0}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + ": " + c.values);
        m3dParamLocationC scaled = Location(c.type, c.values);
        // The result is 1 for the unknown types as well, whose values stay as they are, so it does
        // not tell whether anything changed.
        EXPECT_EQ(scaled.scale(2.0), 1);
        EXPECT_EQ(Text(scaled.getValues().getNode()), c.scaled);
        // The first location already holds scaled values, so the transform starts from a new one.
        m3dParamLocationC moved = Location(c.type, c.values);
        EXPECT_EQ(moved.transform(shift), 1);
        EXPECT_EQ(Text(moved.getValues().getNode()), c.transformed);
    }
    m3dParamLocationC location = Location("2", "");
    EXPECT_EQ(location.addValue(4.0), 1);
    EXPECT_EQ(location.getValueCount(), 1);
    // An index past the end reads as 0.0; the list holds one value here.
    EXPECT_EQ(location.getValue(3), 0.0);
    EXPECT_EQ(m3dParamLocationC().addValue(1.0), 1);
}

// Every matrix element has its own tolerance: a difference of 1e-8 still matches, 2e-8 does not.
// NAN must match nothing, which a test for "differs by more than 1e-8" would get wrong, because
// each comparison with NAN is false.
TEST_F(ParamLocationTest, FindLocationWithinTolerance) {
    metaTreePtrT node = Doc("PDOC{PLOCS{PLOC{TYPE{2} PLOCVALS{0.0 0.0 0.0}} "
                            "PLOC{TYPE{0} PLOCVALS{0.0 0.0 0.0 90.0 0.0 0.0}}}}");
    const m3dParamDocumentC doc(node, 0);
    const matrixC4x4<double> quarter = doc.getLocation(1).getMatrix();
    struct Case {
        int32_t type;
        int32_t entry;
        double offset;
        int32_t found;
    } cases[] = {
        {0, 12, 0.0, 1},    {0, 12, 1e-8, 1}, {0, 12, 2e-8, -1}, {0, 13, -1e-8, 1},
        {0, 14, -2e-8, -1}, {0, 0, 2e-8, -1}, {2, 12, 0.0, -1},  {0, 12, NAN, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.entry) + " + " + std::to_string(c.offset));
        // Each case starts from a copy, so the offsets do not add up.
        matrixC4x4<double> m = quarter;
        m[c.entry] += c.offset;
        EXPECT_EQ(doc.findLocation(c.type, m), c.found);
    }
    EXPECT_EQ(doc.findLocation(2, matrixC4x4<double>()), 0);

    pageMemC<double> values;
    values.push(0.0);
    values.push(0.0);
    values.push(0.0);
    EXPECT_EQ(doc.findLocationByValues(2, values), 0);
    // Only the values given are compared: three zeros match the first three of the six values of
    // location 1. The fourth still matches at 90 + 1e-8, and the fifth, 1.0 against a stored 0.0,
    // ends the match.
    EXPECT_EQ(doc.findLocationByValues(0, values), 1);
    values.push(90.0 + 1e-8);
    EXPECT_EQ(doc.findLocationByValues(0, values), 1);
    values.push(1.0);
    EXPECT_EQ(doc.findLocationByValues(0, values), -1);
    // An empty list has nothing that could differ, but the type must still match and no location
    // has type 3.
    EXPECT_EQ(doc.findLocationByValues(3, pageMemC<double>()), -1);
}

TEST_F(ParamLocationTest, MovingInstancesThatShareALocation) {
    metaTreePtrT node = Doc("PDOC{PLOCS{PLOC{TYPE{0} PLOCVALS{1.0 0.0 0.0 0.0 0.0 0.0}}} "
                            "PFEATIS{PFEATI{PLOCATIONREF{0}} PFEATI{PLOCATIONREF{0}}}}");
    const m3dParamDocumentC doc(node, 0);
    const std::string shared = Text(doc.getLocation(0).getNode());
    // The location's own matrix comes first, then the rotation about the origin, so the position
    // (1, 0, 0) moves to (0, 1, 0).
    const matrixC4x4<double> moved =
        matrixProduct(doc.getLocation(0).getMatrix(), locationRotation(90, 0, 0));
    // Both passes expect the same numbers for different reasons: the first instance gets a new
    // location 1 because the second still uses location 0, and the second then finds location 1
    // and is pointed to it.
    for (int32_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const m3dParamEntityC instance(doc.getEntityNode("PFEATIS", i), 0);
        EXPECT_EQ(setLocationByMatrix(instance, moved), 1);
        int32_t ok = 0;
        EXPECT_EQ(instance.getReference("PLOCATIONREF", ok), 1);
        EXPECT_EQ(doc.getLocationCount(), 2);
    }
    EXPECT_EQ(Text(doc.getLocation(0).getNode()), shared);
    ExpectMatrix(doc.getLocation(1).getMatrix(), {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 1});
    EXPECT_NEAR(doc.getLocation(1).getValue(3), 90.0, 1e-12);

    // Moving to a matrix some location already has only re-points.
    const m3dParamEntityC first(doc.getEntityNode("PFEATIS", 0), 0);
    EXPECT_EQ(setLocationByMatrix(first, doc.getLocation(0).getMatrix()), 1);
    int32_t ok = 0;
    EXPECT_EQ(first.getReference("PLOCATIONREF", ok), 0);
    EXPECT_EQ(doc.getLocationCount(), 2);

    // A kind that cannot hold the matrix: a direction moved along itself stays what it was, and the
    // instance stays on the location that equals the result instead of appending a copy.
    metaTreePtrT direction = Doc("PDOC{PLOCS{PLOC{TYPE{3} PLOCVALS{0.0 0.0 2.0}}} PFEATIS{PFEATI}}");
    const m3dParamDocumentC directionDoc(direction, 0);
    const m3dParamEntityC along(directionDoc.getEntityNode("PFEATIS", 0), 0);
    EXPECT_EQ(setLocationByMatrix(along, wq5test::Translation(0, 0, 5)), 1);
    EXPECT_EQ(along.getReference("PLOCATIONREF", ok), 0);
    EXPECT_EQ(directionDoc.getLocationCount(), 1);
    // The length 2 shows that the location was not rewritten; a transform in place would have left
    // 0.0 0.0 1.0.
    EXPECT_EQ(Text(directionDoc.getLocation(0).getNode()), "PLOC{TYPE{3} PLOCVALS{0.0 0.0 2.0}}");

    // Without a location to copy nothing is appended.
    metaTreePtrT bare = Doc("PDOC{PFEATIS{PFEATI}}");
    const m3dParamDocumentC bareDoc(bare, 0);
    EXPECT_EQ(setLocationByMatrix(m3dParamEntityC(bareDoc.getEntityNode("PFEATIS", 0), 0), moved), 0);
    EXPECT_EQ(bareDoc.getLocationCount(), 0);
}

} // namespace
