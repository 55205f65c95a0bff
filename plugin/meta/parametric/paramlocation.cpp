/*
 * Builds a placement matrix from a location's kind and its stored values, and turns a matrix back
 * into values. locationMatrix does the first for getMatrix, from which the angle getters and
 * transform start; transform then writes back what the kind can hold. Elements 0-2, 4-6 and 8-10
 * of a matrix are the images of the X, Y and Z axes, 12-14 the translation, and matrixProduct(a,
 * b) applies a first. scale and transform change stored values in place, whereas
 * setLocationByMatrix transforms a copy and moves only the entity's reference.
 */
#include "plugin/meta/parametric/paramlocation.h"

#include "plugin/TviaMetaApi/metaread/metavalues.h"
#include "plugin/meta/parametric/paramdocument.h"

#include <algorithm>
#include <cmath>

namespace {

const metaClassRegistrationT<m3dParamEntityC, m3dParamLocationC> registerLocation;

constexpr double kDegrees = 57.29577951308232;
constexpr double kRadians = 3.141592653589793 / 180.0;

// Rx(x) · Ry(y) · Rz(z) with z applied first; callers pass two zero angles.
matrixC4x4<double> AxisRotation(double x, double y, double z) {
    const double cx = std::cos(x * kRadians), sx = std::sin(x * kRadians);
    const double cy = std::cos(y * kRadians), sy = std::sin(y * kRadians);
    const double cz = std::cos(z * kRadians), sz = std::sin(z * kRadians);
    matrixC4x4<double> r;
    r[0] = cz * cy;
    r[1] = sy * sx * cz + sz * cx;
    r[2] = sz * sx - cx * sy * cz;
    r[4] = -sz * cy;
    r[5] = cx * cz - sy * sx * sz;
    r[6] = cx * sy * sz + sx * cz;
    r[8] = sy;
    r[9] = -sx * cy;
    r[10] = cx * cy;
    return r;
}

// A unit vector perpendicular to the unit direction d.
vectorC3d<double> Perpendicular(const vectorC3d<double>& d) {
    // Each case divides by the length of two components, so the tests keep that length clear of
    // zero. (1, 0, 0) gives (0, -1, 0); (0, 1, 0) falls through to the second case and gives (0,
    // 0, -1).
    if (std::fabs(d.x) >= 1e-8) {
        const double n = std::sqrt(d.x * d.x + d.y * d.y);
        return {d.y / n, -d.x / n, 0.0};
    }
    if (std::fabs(d.y) >= 1e-8) {
        const double n = std::sqrt(d.y * d.y + d.z * d.z);
        return {0.0, d.z / n, -d.y / n};
    }
    // (0, -1, 0) for (0, 0, 1), as the axis case asks, but exactly perpendicular when d.y is small
    // rather than 0: the placement stays orthonormal.
    const double n = std::sqrt(d.y * d.y + d.z * d.z);
    return {0.0, -d.z / n, d.y / n};
}

// Z the unit direction, X perpendicular to it, Y = Z x X; the identity rotation for a direction
// without length (or one that is not finite).
matrixC4x4<double> DirectionFrame(vectorC3d<double> d, const vectorC3d<double>& translation) {
    // Starts as the identity, which remains as the rotation when the direction is rejected; the
    // translation is written either way. For (0, 0, 5) the steps give Z (0, 0, 1), X (0, -1, 0)
    // and Y (1, 0, 0).
    matrixC4x4<double> m;
    // Scaled by its largest component first, so that no length under- or overflows.
    const double largest = std::max({std::fabs(d.x), std::fabs(d.y), std::fabs(d.z)});
    if (std::isfinite(largest) && largest > 0.0) {
        d = {d.x / largest, d.y / largest, d.z / largest};
        const double length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        d = {d.x / length, d.y / length, d.z / length};
        const vectorC3d<double> x = Perpendicular(d);
        const vectorC3d<double> y = {d.y * x.z - d.z * x.y, d.z * x.x - d.x * x.z, d.x * x.y - d.y * x.x};
        m[0] = x.x, m[1] = x.y, m[2] = x.z;
        m[4] = y.x, m[5] = y.y, m[6] = y.z;
        m[8] = d.x, m[9] = d.y, m[10] = d.z;
    }
    m[12] = translation.x, m[13] = translation.y, m[14] = translation.z;
    return m;
}

// Moves a negative angle up one turn: -90 becomes 270, while 180 stays.
double Positive(double degrees) {
    return degrees < 0.0 ? degrees + 360.0 : degrees;
}

// The cast turns a negative kind into a large number, so one comparison rejects both -1 and 3.
bool TypeHoldsTranslation(int32_t type) {
    return static_cast<uint32_t>(type) <= 2u;
}

} // namespace

matrixC4x4<double> locationRotation(double zAngle, double yAngle, double xAngle) {
    const matrixC4x4<double> rz = AxisRotation(0.0, 0.0, zAngle);
    const matrixC4x4<double> ry = AxisRotation(0.0, yAngle, 0.0);
    const matrixC4x4<double> rx = AxisRotation(xAngle, 0.0, 0.0);
    return matrixProduct(matrixProduct(rx, ry), rz);
}

// Element 2 is minus the sine of the Y angle and the root is the size of its cosine, so the result
// lies between -90 and 90.
double matrixAngleY(const matrixC4x4<double>& m) {
    return std::atan2(-m[2], std::sqrt(m[0] * m[0] + m[1] * m[1])) * kDegrees;
}

// At Y = 90 or -90 the X and Z turns share one axis and elements 0 and 1 vanish, so Z is set to 0
// and matrixAngleX takes the whole turn. Both functions must keep the same tolerance for this
// split to add up.
double matrixAngleZ(const matrixC4x4<double>& m) {
    const double y = matrixAngleY(m);
    if (std::fabs(y - 90.0) < 1e-8 || std::fabs(y + 90.0) < 1e-8) return 0.0;
    return std::atan2(m[1], m[0]) * kDegrees;
}

// At Y = 90, elements 4 and 5 hold the sine and cosine of x - z: angles Z 30, Y 90, X 50 come back
// as 0, 90, 20, the same rotation. At -90 they hold x + z with the sine negated, hence the minus
// sign.
double matrixAngleX(const matrixC4x4<double>& m) {
    const double y = matrixAngleY(m);
    if (std::fabs(y - 90.0) < 1e-8) return std::atan2(m[4], m[5]) * kDegrees;
    if (std::fabs(y + 90.0) < 1e-8) return -std::atan2(m[4], m[5]) * kDegrees;
    return std::atan2(m[6], m[10]) * kDegrees;
}

pageMemC<m3dParamFeatureInstanceC> m3dParamLocationC::getFeatureInstances() const {
    return featureInstancesReferring(*this, "PLOCATIONREF", "PLOCS");
}

m3dParamLocationValuesC m3dParamLocationC::getValues() const {
    return m3dParamLocationValuesC(getChild("PLOCVALS"), 0);
}

double m3dParamLocationC::getValue(int32_t i) const {
    int32_t ok = 0;
    return getValues().getValueAt(i, ok);
}

int32_t m3dParamLocationC::getValueCount() const {
    return getValues().count();
}

int32_t m3dParamLocationC::addValue(double value) const {
    const m3dParamLocationValuesC values = getValues();
    if (values.getNode()) values.appendValues(&value, 1);
    return 1;
}

// The meaning of a value depends on the kind: angles or a direction start at V3 behind a
// translation, but at V0 in kinds 3 and 4. Kind 0 with 10, 20, 30, 90, 0, 0 takes the point (1, 0,
// 0) to (10, 21, 30).
matrixC4x4<double> locationMatrix(int32_t type, const double values[6]) {
    auto v = [values](int32_t i) { return values[i]; };
    switch (type) {
    case 0: {
        matrixC4x4<double> m = locationRotation(v(3), v(4), v(5));
        m[12] = v(0), m[13] = v(1), m[14] = v(2);
        return m;
    }
    case 1:
        return DirectionFrame({v(3), v(4), v(5)}, {v(0), v(1), v(2)});
    case 2: {
        matrixC4x4<double> m;
        m[12] = v(0), m[13] = v(1), m[14] = v(2);
        return m;
    }
    case 3:
        return DirectionFrame({v(0), v(1), v(2)}, {});
    case 4:
        return locationRotation(v(0), v(1), v(2));
    default: {
        matrixC4x4<double> zeros;
        for (double& e : zeros.m)
            e = 0.0;
        return zeros;
    }
    }
}

matrixC4x4<double> m3dParamLocationC::getMatrix() const {
    const m3dParamLocationValuesC list = getValues();
    double values[6];
    for (int32_t i = 0; i < 6; ++i) {
        int32_t ok = 0;
        values[i] = list.getValueAt(i, ok);
    }
    return locationMatrix(getType(), values);
}

double m3dParamLocationC::getTranslationX() const {
    return TypeHoldsTranslation(getType()) ? getValue(0) : 0.0;
}
double m3dParamLocationC::getTranslationY() const {
    return TypeHoldsTranslation(getType()) ? getValue(1) : 0.0;
}
double m3dParamLocationC::getTranslationZ() const {
    return TypeHoldsTranslation(getType()) ? getValue(2) : 0.0;
}

// The angles come from the matrix and not from the stored values, so direction kinds have them too
// and stored ones may read differently: Z 0, Y 120, X 0 is returned as 180, 60, 180, the same
// rotation.
double m3dParamLocationC::getAngleZ() const {
    return Positive(matrixAngleZ(getMatrix()));
}
double m3dParamLocationC::getAngleY() const {
    return Positive(matrixAngleY(getMatrix()));
}
double m3dParamLocationC::getAngleX() const {
    return Positive(matrixAngleX(getMatrix()));
}

// Only lengths scale; directions and angles keep their values, and kinds without a translation
// return at once.
int32_t m3dParamLocationC::scale(double factor) {
    if (!TypeHoldsTranslation(getType())) return 1;
    const m3dParamLocationValuesC values = getValues();
    for (int32_t i = 0; i < 3; ++i) {
        metaTreePtrT element = values.at(i);
        if (!element) continue;
        const metaObjDoubleNodeC value(element, 0);
        value.setValue(value.getValue() * factor);
    }
    return 1;
}

int32_t m3dParamLocationC::transform(const matrixC4x4<double>& m) {
    const int32_t type = getType();
    // Computed before the first put, because getMatrix reads the same values that the puts
    // overwrite.
    const matrixC4x4<double> c = matrixProduct(getMatrix(), m);
    const m3dParamLocationValuesC values = getValues();
    auto put = [&values](int32_t i, double value) {
        if (metaTreePtrT element = values.at(i)) metaObjDoubleNodeC(element, 0).setValue(value);
    };
    switch (type) {
    case 0:
        put(0, c[12]), put(1, c[13]), put(2, c[14]);
        put(3, matrixAngleZ(c)), put(4, matrixAngleY(c)), put(5, matrixAngleX(c));
        break;
    case 1:
        // Elements 8 to 10 are the frame's Z axis, so a stored direction loses its length: (0, 0,
        // 5) under an identity m is rewritten as (0, 0, 1).
        put(0, c[12]), put(1, c[13]), put(2, c[14]);
        put(3, c[8]), put(4, c[9]), put(5, c[10]);
        break;
    case 2:
        put(0, c[12]), put(1, c[13]), put(2, c[14]);
        break;
    case 3:
        put(0, c[8]), put(1, c[9]), put(2, c[10]);
        break;
    case 4:
        put(0, matrixAngleZ(c)), put(1, matrixAngleY(c)), put(2, matrixAngleX(c));
        break;
    default:
        break;
    }
    return 1;
}

int32_t setLocationByMatrix(const m3dParamEntityC& entity, const matrixC4x4<double>& m) {
    const m3dParamDocumentC document = entity.getDocument();
    const m3dParamLocationC location(entity.resolveReference("PLOCATIONREF", "PLOCS"), 0);
    const int32_t type = location.getType();
    const int32_t found = document.findLocation(type, m);
    if (found >= 0) {
        entity.setReference("PLOCATIONREF", found);
        return 1;
    }
    if (!location.getNode() || !document.getNode()) return 0;
    m3dParamLocationC copy(location.copyNode(1), 0);
    if (!copy.getNode()) return 0;
    // The copy still has the old matrix L, and transform applies its argument after it: L, then
    // the inverse of L, then m leaves just m. The inversion relies on L being a rotation with a
    // translation.
    copy.transform(matrixProduct(matrixInvertRigid(location.getMatrix()), m));
    // A kind that cannot hold all of m (a direction kind under a translation, a position under a
    // rotation) may end equal to a location the document has: that one is reused.
    const int32_t equal = document.findLocation(type, copy.getMatrix());
    if (equal >= 0) {
        // The copy was not added to the document, so it is released here before the reference goes
        // to the equal location.
        if (metaTreeApi* api = getMetaTreeApi()) api->releaseNode(copy.getNode());
        entity.setReference("PLOCATIONREF", equal);
        return 1;
    }
    document.addLocation(copy);
    // The appended copy is the last location, so its number is the count less one; the reference
    // can be set only after the append.
    entity.setReference("PLOCATIONREF", document.getLocationCount() - 1);
    return 1;
}
