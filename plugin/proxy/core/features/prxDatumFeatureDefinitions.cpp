/*
 * Answers a script's questions about datum planes, datum axes, datum coordinate systems and
 * features of no known kind. Each geometric answer is read from NX through the feature tag when
 * asked and nothing is cached. For planes and axes the file's helpers resolve the tag or throw, so
 * the handlers only convert the numbers. The coordinate system instead reads through a temporary
 * builder and reports failure as a matrix of zeros. The unknown definition gives its type name and
 * refuses the operations that change something.
 */
#include "plugin/proxy/core/features/prxDatumFeatureDefinitions.h"

#include "platform/nxopen/nxopen/features.h"
#include "platform/nxopen/nxopen/geometry.h"
#include "platform/nxopen/uf_csys.h"
#include "platform/nxopen/uf_modl.h"
#include "platform/nxopen/uf_obj.h"
#include "plugin/TviaCore/loader/proxy_factory.h"
#include "plugin/proxy/core/features/prxFeatureMethods.h"
#include "plugin/proxy/core/prxNxObjects.h"

namespace TviaCadProxies::RIVU {

namespace {

constexpr char kTraceFile[] = "prxDatumFeatureDefinitions";
// Shared by PlaneOf and PlaneMatrix, so a script sees the same error whichever of the two lookups
// fails.
constexpr char kNoPlane[] = "Couldn't retrieve plane data.";
constexpr char kNoAxis[] = "Couldn't retrieve axis data.";

proxyAutoRegisterT<PlaneFeatureDefinition> g_registerPlane;
proxyAutoRegisterT<AxisFeatureDefinition> g_registerAxis;
proxyAutoRegisterT<CsysFeatureDefinition> g_registerCsys;
proxyAutoRegisterT<UnknownFeatureDefinition> g_registerUnknown;

// Carries the X, Y and Z of NX points and directions alike into the proxy's vector type.
vectorC3d<double> Vector(double x, double y, double z) {
    vectorC3d<double> v;
    v.x = x;
    v.y = y;
    v.z = z;
    return v;
}

// Goes from the feature to the datum plane object it holds. Either step missing throws, so the
// result is never null and callers use it unchecked.
NXOpen::DatumPlane* PlaneOf(tag_t feature) {
    auto* datum = resolveAs<NXOpen::Features::DatumPlaneFeature>(feature);
    NXOpen::DatumPlane* plane = datum ? datum->DatumPlane() : nullptr;
    if (!plane) throw cadExceptionC(mzComStringC(kNoPlane));
    return plane;
}

// Works as PlaneOf does, for a datum axis: the result is never null.
NXOpen::DatumAxis* AxisOf(tag_t feature) {
    auto* datum = resolveAs<NXOpen::Features::DatumAxisFeature>(feature);
    NXOpen::DatumAxis* axis = datum ? datum->DatumAxis() : nullptr;
    if (!axis) throw cadExceptionC(mzComStringC(kNoAxis));
    return axis;
}

// The matrix of the feature's first object. A tag without objects (no feature, or a datum plane
// object rather than its feature) has no plane directions: the plane's error.
void PlaneMatrix(tag_t feature, double values[9]) {
    int count = 0;
    tag_t* objects = nullptr;
    UF_MODL_ask_feat_object(feature, &count, &objects);
    // The tag is copied out before the array is freed.
    const tag_t first = count > 0 && objects ? objects[0] : 0;
    // Freed ahead of the checks, so the throw below leaves no array behind.
    if (objects) UF_free(objects);
    tag_t matrix = 0;
    // The order matters: each call needs what the one before it delivered, and the first failure
    // stops the chain. On success values holds three directions in a row: 0 to 2, 3 to 5 and 6 to
    // 8.
    if (first == 0 || UF_CSYS_ask_matrix_of_object(first, &matrix) != 0 ||
        UF_CSYS_ask_matrix_values(matrix, values) != 0)
        throw cadExceptionC(mzComStringC(kNoPlane));
}

} // namespace

// --- the plane

const proxyTypeDescriptorC* PlaneFeatureDefinition::staticTypeInfo() {
    return featureDefinitionDescriptor<PlaneFeatureDefinition, cadPlaneFeatureDefinitionC>(
        "PlaneFeatureDefinition");
}

mzStatus PlaneFeatureDefinition::queryInterface(const mzIIDS& id, mzComPtrT<mzIUnknown>& out) {
    return featureDefinitionQuery<cadPlaneFeatureDefinitionImplT<cadPlaneFeatureDefinitionC>>(
        this, "PlaneFeatureDefinition", id, out);
}

mzComStringC PlaneFeatureDefinition::onGetFeatureType() {
    PRX_HANDLER(kTraceFile, "FeatureDefinition::onGetFeatureType()",
                { return mzComStringC("cadPlaneFeatureDefinitionC"); });
}

vectorC3d<double> PlaneFeatureDefinition::onGetNormal() {
    PRX_HANDLER(kTraceFile, "onGetNormal()", {
        const NXOpen::Vector3d n = PlaneOf(getFeatureTag())->Normal();
        return Vector(n.X, n.Y, n.Z);
    });
}

// The dot product of normal and origin, which for a unit normal is the signed distance of the
// plane from the absolute origin. Normal (0, 0, 1) and origin (5, 7, 25) give 25; with the normal
// reversed the same plane gives -25. It is therefore meaningful only together with onGetNormal.
double PlaneFeatureDefinition::onGetOffset() {
    PRX_HANDLER(kTraceFile, "onGetOffset()", {
        NXOpen::DatumPlane* plane = PlaneOf(getFeatureTag());
        const NXOpen::Vector3d n = plane->Normal();
        const NXOpen::Point3d o = plane->Origin();
        double offset = 0;
        offset += n.X * o.X;
        offset += n.Y * o.Y;
        offset += n.Z * o.Z;
        return offset;
    });
}

// The first direction of the matrix of the feature's first object. It comes from the object's
// matrix, whereas onGetNormal asks the datum plane itself.
vectorC3d<double> PlaneFeatureDefinition::onGetUDirection() {
    PRX_HANDLER(kTraceFile, "onGetUDirection()", {
        double m[9] = {};
        PlaneMatrix(getFeatureTag(), m);
        return Vector(m[0], m[1], m[2]);
    });
}

// The second direction of the same matrix, elements 3 to 5.
vectorC3d<double> PlaneFeatureDefinition::onGetVDirection() {
    PRX_HANDLER(kTraceFile, "onGetVDirection()", {
        double m[9] = {};
        PlaneMatrix(getFeatureTag(), m);
        return Vector(m[3], m[4], m[5]);
    });
}

// --- the axis

const proxyTypeDescriptorC* AxisFeatureDefinition::staticTypeInfo() {
    return featureDefinitionDescriptor<AxisFeatureDefinition, cadAxisFeatureDefinitionC>(
        "AxisFeatureDefinition");
}

mzStatus AxisFeatureDefinition::queryInterface(const mzIIDS& id, mzComPtrT<mzIUnknown>& out) {
    return featureDefinitionQuery<cadAxisFeatureDefinitionImplT<cadAxisFeatureDefinitionC>>(
        this, "AxisFeatureDefinition", id, out);
}

mzComStringC AxisFeatureDefinition::onGetFeatureType() {
    PRX_HANDLER(kTraceFile, "FeatureDefinition::onGetFeatureType()",
                { return mzComStringC("cadAxisFeatureDefinitionC"); });
}

// The origin the datum axis reports; with onGetDirection it fixes the line.
vectorC3d<double> AxisFeatureDefinition::onGetPoint() {
    PRX_HANDLER(kTraceFile, "onGetPoint()", {
        const NXOpen::Point3d o = AxisOf(getFeatureTag())->Origin();
        return Vector(o.X, o.Y, o.Z);
    });
}

// Passed on as NX gives it, with no scaling to unit length here.
vectorC3d<double> AxisFeatureDefinition::onGetDirection() {
    PRX_HANDLER(kTraceFile, "onGetDirection()", {
        const NXOpen::Vector3d d = AxisOf(getFeatureTag())->Direction();
        return Vector(d.X, d.Y, d.Z);
    });
}

// --- the coordinate system

const proxyTypeDescriptorC* CsysFeatureDefinition::staticTypeInfo() {
    return featureDefinitionDescriptor<CsysFeatureDefinition, cadCsysFeatureDefinitionC>(
        "CsysFeatureDefinition");
}

mzStatus CsysFeatureDefinition::queryInterface(const mzIIDS& id, mzComPtrT<mzIUnknown>& out) {
    return featureDefinitionQuery<cadCsysFeatureDefinitionImplT<cadCsysFeatureDefinitionC>>(
        this, "CsysFeatureDefinition", id, out);
}

mzComStringC CsysFeatureDefinition::onGetFeatureType() {
    PRX_HANDLER(kTraceFile, "FeatureDefinition::onGetFeatureType()",
                { return mzComStringC("cadCsysFeatureDefinitionC"); });
}

// Columns: the X, Y and Z axes and the origin; the last row 0, 0, 0, 1. A tag that is no datum
// coordinate system gives sixteen zeros.
matrixC4x4<double> CsysFeatureDefinition::onGetPosition() {
    // The zeros are also the answer when no part can be found or the builder has no coordinate
    // system. The last element tells the cases apart: 1 for a real position, 0 for none. The
    // builder is only read and then destroyed without a commit, so the feature is not changed.
    PRX_HANDLER(kTraceFile, "onGetPosition()", {
        matrixC4x4<double> position;
        for (double& v : position.m)
            v = 0;
        auto* datum = resolveAs<NXOpen::Features::DatumCsys>(getFeatureTag());
        if (!datum) return position;
        NXOpen::Part* work = workPart();
        // Without a work part the feature's own part reads it.
        if (!work) work = dynamic_cast<NXOpen::Part*>(datum->OwningPart());
        if (!work) return position;
        NXOpen::Features::DatumCsysBuilder* builder = work->Features()->CreateDatumCsysBuilder(datum);
        NXOpen::CartesianCoordinateSystem* csys = builder->Csys();
        NXOpen::Matrix3x3 r;
        NXOpen::Point3d o;
        if (csys) {
            // Copied into local values while the builder is alive, since the matrix is filled
            // after it is destroyed. With the axes turned 90 degrees about Z, the X axis (0, 1, 0)
            // fills the first column, so elements 0, 4 and 8 are 0, 1, 0; an origin of (10, 20,
            // 30) goes to elements 3, 7 and 11.
            r = csys->Orientation()->Element();
            o = csys->Origin();
        }
        builder->Destroy();
        if (!csys) return position;
        const double values[16] = {r.Xx, r.Yx, r.Zx, o.X, r.Xy, r.Yy, r.Zy, o.Y,
                                   r.Xz, r.Yz, r.Zz, o.Z, 0,    0,    0,    1};
        for (int i = 0; i < 16; ++i)
            position.m[i] = values[i];
        return position;
    });
}

// Kept as the catalog knows it: a datum coordinate system (which holds no coordinate-system object)
// answers 1 and moves nothing, and layer 256 is refused although NX has it.
int32_t CsysFeatureDefinition::setLayer(uint32_t layer) {
    auto* csys = resolveAs<NXOpen::CartesianCoordinateSystem>(getFeatureTag());
    // Checked before the object, so layer 300 answers 2 even when the tag is no coordinate system.
    if (layer > 255) return 2;
    if (!csys) return 1;
    tag_t feature = 0;
    // The layer is set on the whole feature, so the way leads from the object to the feature and
    // back to all the feature's objects.
    UF_MODL_ask_object_feat(csys->Tag(), &feature);
    // A coordinate system that belongs to no feature is left where it is and answers 0.
    if (feature == 0) return 0;
    int count = 0;
    tag_t* objects = nullptr;
    UF_MODL_ask_feat_object(feature, &count, &objects);
    for (int i = 0; i < count && objects; ++i)
        UF_OBJ_set_layer(objects[i], static_cast<int>(layer));
    // NX allocated the array, so it is released with UF_free.
    if (objects) UF_free(objects);
    // The same value as for a tag that is no coordinate system, so 1 alone does not prove that
    // anything moved.
    return 1;
}

// --- the unknown feature definition

const proxyTypeDescriptorC* UnknownFeatureDefinition::staticTypeInfo() {
    // The descriptor is built on the general cadFeatureDefinitionC interface, while
    // onGetFeatureType answers with a name of its own, cadUnknownFeatureDefinitionC.
    return featureDefinitionDescriptor<UnknownFeatureDefinition, cadFeatureDefinitionC>(
        "UnknownFeatureDefinition");
}

mzStatus UnknownFeatureDefinition::queryInterface(const mzIIDS& id, mzComPtrT<mzIUnknown>& out) {
    return featureDefinitionQuery<cadFeatureDefinitionImplT<cadFeatureDefinitionC>>(
        this, "UnknownFeatureDefinition", id, out);
}

mzComStringC UnknownFeatureDefinition::onGetFeatureType() {
    PRX_HANDLER(kTraceFile, "FeatureDefinition::onGetFeatureType()",
                { return mzComStringC("cadUnknownFeatureDefinitionC"); });
}

int32_t UnknownFeatureDefinition::addToProductInterface() {
    // Throws without looking at the feature.
    throw cadExceptionC(mzComStringC("Invalid Operation"));
}

int32_t UnknownFeatureDefinition::setReferenceSet(mzComStringC) {
    // The name is ignored: any reference set is refused, unlike for a component.
    throw cadExceptionC(mzComStringC("Invalid Operation"));
}

} // namespace TviaCadProxies::RIVU
