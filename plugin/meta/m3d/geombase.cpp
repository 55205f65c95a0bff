// The geometric base bodies, the children walks and the classes of "m3dGeomOpBaseC" registered so far.
#include "plugin/meta/features/blend.h"
#include "plugin/meta/features/body.h"
#include "plugin/meta/features/pattern.h"
#include "plugin/meta/features/plane.h"
#include "plugin/meta/features/sweep.h"
#include "plugin/meta/m3d/annotationsets.h"
#include "plugin/meta/m3d/assembly/mates.h"
#include "plugin/meta/m3d/connections.h"
#include "plugin/meta/m3d/document.h"
#include "plugin/meta/m3d/drilling.h"
#include "plugin/meta/m3d/part.h"

#include "plugin/TviaMetaApi/metaread/metatext.h"
#include "plugin/TviaMetaApi/metaread/metawalk.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

// The registrations of "m3dGeomOpBaseC" live with its dispatching bodies, which every program that
// dispatches links.
template <class T> using geomRegistration = metaClassRegistrationT<m3dGeomOpBaseC, T>;
// A tag with no registration yields no interface, so RunWalk passes over such a child, and the
// walk does not go down into that child's own children either. A new class that should follow
// scale and transform therefore needs an entry, here or elsewhere.
const geomRegistration<m3dAnnotationCustomDimP2PC> registerCustomDimP2P;
const geomRegistration<m3dAnnotationCustomDimRefPointC> registerCustomDimRefPoint;
const geomRegistration<m3dAnnotationCustomDimRefPointListC> registerCustomDimRefPoints;
const geomRegistration<m3dAnnotationCustomDimViewC> registerCustomDimView;
const geomRegistration<m3dAnnotationCustomDimViewListC> registerCustomDimViewList;
const geomRegistration<m3dAnnotationConicThreadSpecificationC> registerConicThreadSpec;
const geomRegistration<m3dAnnotationCosSketchC> registerCosSketch;
const geomRegistration<m3dAnnotationCylinderThreadSpecificationC> registerCylinderThreadSpec;
const geomRegistration<m3dAnnotationEdgeC> registerEdgeAnnotation;
const geomRegistration<m3dAnnotationFaceC> registerFaceAnnotation;
const geomRegistration<m3dAnnotationPointC> registerPointAnnotation;
const geomRegistration<m3dAnnotationSetCosmeticDrawsC> registerCosmeticDrawsSet;
const geomRegistration<m3dAnnotationSetCustomDimC> registerCustomDimSet;
const geomRegistration<m3dAnnotationSetEdgeC> registerEdgeSet;
const geomRegistration<m3dAnnotationSetFaceC> registerFaceSet;
const geomRegistration<m3dAnnotationSetPointC> registerPointSet;
const geomRegistration<m3dAnnotationSetsC> registerAnnotationSets;
const geomRegistration<m3dAnnotationSetThreadC> registerThreadSet;
const geomRegistration<m3dAnnotationThreadC> registerThreadAnnotation;
const geomRegistration<m3dAnnotationThreadSpecificationContainerC> registerThreadSpecContainer;
const geomRegistration<m3dBoundingBoxC> registerBoundingBox;
const geomRegistration<m3dFeatBaseC> registerBaseFeature;
const geomRegistration<m3dFeatBlendC> registerBlend;
const geomRegistration<m3dFeatBlendFacesC> registerBlendFaces;
const geomRegistration<m3dFeatBlendFacesIntersectionC> registerBlendFacesIntersection;
const geomRegistration<m3dBlendRefSurfaceC> registerBlendRefSurface;
const geomRegistration<m3dFeatCutC> registerCutFeature;
const geomRegistration<m3dFeatPatternC> registerPatternFeature;
const geomRegistration<m3dFeatPatternBaseFeatC> registerPatternBaseFeature;
const geomRegistration<m3dFeatPatternSketchC> registerPatternSketch;
const geomRegistration<m3dPartItemsC> registerPartItems;
const geomRegistration<m3dPartC> registerPart;
const geomRegistration<m3dFeatDrillingC> registerDrilling;
const geomRegistration<m3dFeatSweepC> registerSweep;
const geomRegistration<m3dPlaneC> registerPlaneFeature;
// Spelled out because it passes a third template argument, m3dFeatGenC, which the two-argument
// alias cannot carry.
const metaClassRegistrationT<m3dGeomOpBaseC, m3dSketchC, m3dFeatGenC> registerSketchFeature;
const geomRegistration<m3dSketchOnC> registerSketchOn;
const geomRegistration<m3dConnectionsC> registerConnections;
const geomRegistration<m3dConnPointC> registerConnPoint;
const geomRegistration<m3dToolDocumentC> registerToolDocument;
const geomRegistration<m3dToolDocumentsC> registerToolDocuments;
const geomRegistration<m3dAsmC> registerAssembly;
const geomRegistration<m3dMemberC> registerMember;
const geomRegistration<m3dMatesC> registerMates;
const geomRegistration<m3dMateTransZC> registerTransZ;

// One children walk: the children of parent (all, or those named name), each scaled or transformed
// through its class.
struct ChildWalkS {
    // A bare node handle: a queued walk reads it only after the operation that asked for the walk
    // has returned, so the node must still exist then.
    metaTreePtrT parent = nullptr;
    std::u16string name;
    bool all = true;
    bool transform = false;
    double factor = 1.0;
    // Read only when transform is set; otherwise factor is the operand.
    matrixC4x4<double> m;
};

// The calling thread's walks: whether one runs, and those started inside it.
struct WalksS {
    // True from the start of the outermost walk until its Finish object is destroyed; while it is
    // true, Walk only queues.
    bool running = false;
    std::vector<ChildWalkS> pending;
};

// One state per thread, so a walk on one thread never ends up in the queue of another.
WalksS& ThreadWalks() {
    thread_local WalksS walks;
    return walks;
}

// Handles the direct children only. Deeper levels are reached when a child's operation calls
// scaleChildren or transformChildren itself, which lands in the queue of Walk.
void RunWalk(const ChildWalkS& walk) {
    metaTreeApi* api = getMetaTreeApi();
    if (!api) return;
    // The next child is taken after the current one's operation: what the operations add or remove
    // below the children does not disturb the walk.
    for (metaTreePtrT child = meta_detail::firstChild(api, walk.parent); child;
         child = meta_detail::nextSibling(api, child)) {
        if (!walk.all && !meta_detail::isNamedKey(api, child, walk.name)) continue;
        const metaNodeLookupS<m3dGeomOpBaseC> found = m3dGeomOpBaseC::interfaceForNode(child);
        if (!found.interface) continue;
        // The operation works on the node its view is bound to, so the interface found for the tag
        // is bound to this child first. The binding ends before the loop moves on to the next
        // sibling.
        nodeRebindGuardC guard(*found.interface, child);
        if (walk.transform)
            found.interface->transform(walk.m);
        else
            found.interface->scale(walk.factor);
        guard.restore();
    }
}

// Runs the walk, or queues it when one already runs on this thread; the outermost runs the queue
// before it returns, so the stack stays flat however deep the document.
void Walk(ChildWalkS&& walk) {
    // For a parent whose children B and C each start a walk, RunWalk first operates on B and C and
    // queues two walks. The loop then takes C's walk before B's, because the queue is emptied from
    // its back. Anything queued meanwhile is run before the older entries.
    WalksS& walks = ThreadWalks();
    if (walks.running) {
        walks.pending.push_back(std::move(walk));
        return;
    }
    // A destructor does the reset so that it also happens when an operation throws. If running
    // stayed true, each later walk on this thread would be queued and not run; entries left in
    // pending would be run by an unrelated later walk.
    struct Finish {
        WalksS& walks;
        ~Finish() {
            walks.running = false;
            walks.pending.clear();
        }
    } finish{walks};
    walks.running = true;
    RunWalk(walk);
    while (!walks.pending.empty()) {
        // The entry is moved out and removed before it runs, because RunWalk may push further
        // walks and the vector may then reallocate, which would leave a reference into it
        // dangling.
        const ChildWalkS next = std::move(walks.pending.back());
        walks.pending.pop_back();
        RunWalk(next);
    }
}

// Leaves the operation at its default, a scale by 1.0; the caller sets the factor, or the
// transform flag and the matrix.
ChildWalkS MakeWalk(metaTreePtrT parent, const mzComStringC& name) {
    ChildWalkS walk;
    walk.parent = parent;
    walk.all = name.length() == 0;
    if (!walk.all) walk.name = name.toStdWString();
    return walk;
}

// The vector divided by its length, computed without overflow; false for a zero vector and for one
// that is not finite.
bool Normalise(vectorC3d<double>& v) {
    // Dividing by the largest component first keeps the squares in range. (3e200, 4e200, 0) would
    // overflow when squared; scaled it is (0.75, 1, 0) with length 1.25, which gives (0.6, 0.8,
    // 0). When the result is false, v is left untouched.
    const double m = std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)});
    if (!(m > 0.0) || !std::isfinite(m)) return false;
    const vectorC3d<double> s{v.x / m, v.y / m, v.z / m};
    const double length = std::sqrt(s.x * s.x + s.y * s.y + s.z * s.z);
    v = {s.x / length, s.y / length, s.z / length};
    return true;
}

vectorC3d<double> Cross(const vectorC3d<double>& a, const vectorC3d<double>& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

double Dot(const vectorC3d<double>& a, const vectorC3d<double>& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

} // namespace

// ---------------------------------------------------------------------------------------------------

int32_t m3dGeomOpBaseC::scale(double factor) {
    // The member pointer names a virtual function, so calling through it reaches the override of
    // the registered class. This body runs for views whose own class does not override scale.
    return metaDispatch<m3dGeomOpBaseC>(*this, 0, &m3dGeomOpBaseC::scale, factor);
}

int32_t m3dGeomOpBaseC::transform(const matrixC4x4<double>& m) {
    return metaDispatch<m3dGeomOpBaseC>(*this, 0, &m3dGeomOpBaseC::transform, m);
}

void m3dGeomOpBaseC::scaleChildren(double factor, const mzComStringC& name) const {
    // A view without a node has no children to walk, so the call does nothing.
    if (!getNode()) return;
    ChildWalkS walk = MakeWalk(getNode(), name);
    walk.factor = factor;
    Walk(std::move(walk));
}

void m3dGeomOpBaseC::transformChildren(const matrixC4x4<double>& m, const mzComStringC& name) const {
    if (!getNode()) return;
    ChildWalkS walk = MakeWalk(getNode(), name);
    walk.transform = true;
    // The walk keeps its own copy of the matrix, since a queued walk can run after the caller's
    // matrix has gone out of scope.
    walk.m = m;
    Walk(std::move(walk));
}

matrixC4x4<double> m3dGeomOpBaseC::getMatrix() const {
    return getMatrixView().getValue();
}

mObjMatrix4x4C m3dGeomOpBaseC::getMatrixView() const {
    return mObjMatrix4x4C(getChild("MAT"), 0);
}

int32_t m3dGeomOpBaseC::isConnPoint() const {
    return isNamed("CONNPOINT");
}

m3dAnnotationSetsC m3dGeomOpBaseC::getAnnotationSets() const {
    return m3dAnnotationSetsC(getChild("ANNOTATIONSETS"), 0);
}

int32_t m3dGeomOpBaseC::hasAnnotationSets() const {
    return hasChild("ANNOTATIONSETS");
}

bool isConnPointNode(metaTreePtrT node) {
    return metaObjectC(node, 0).isNamed("CONNPOINT") != 0;
}

int32_t point3dMemberScale(const metaObjectVirtualDataBaseC& view, double factor) {
    mObjPoint3dC(view.getChild("POINT3D"), 0).scaleValues(factor);
    return 1;
}

int32_t point3dMemberTransform(const metaObjectVirtualDataBaseC& view, const matrixC4x4<double>& m) {
    mObjPoint3dC(view.getChild("POINT3D"), 0).transform(m.m);
    return 1;
}

int32_t pointAndVectorMembersTransform(const metaObjectVirtualDataBaseC& view, const matrixC4x4<double>& m) {
    mObjPoint3dC(view.getChild("POINT3D"), 0).transform(m.m);
    // With elements 12 to 14 at zero the translation cannot reach VEC3D: under a pure shift by
    // (10, 0, 0) the point moves and a vector (0, 0, 1) stays as it is.
    matrixC4x4<double> linear = m;
    linear[12] = linear[13] = linear[14] = 0.0;
    mObjVec3dC(view.getChild("VEC3D"), 0).transform(linear.m);
    return 1;
}

// The vectors are taken by value because Normalise changes them in place.
double angleAboutAxis(vectorC3d<double> a, vectorC3d<double> b, vectorC3d<double> c) {
    // There is no angle about or from a zero vector (nor one that is not finite).
    if (!Normalise(a) || !Normalise(b) || !Normalise(c)) return 0.0;
    // For a = (0, 0, 1) and b = (1, 0, 0), y is (0, 1, 0), a quarter turn on from b. With c = (0,
    // -1, 0) the coordinates are u = (1, 0) and v = (0, -1).
    const vectorC3d<double> y = Cross(a, b);
    const double ux = Dot(b, b), uy = Dot(b, y), vx = Dot(c, b), vy = Dot(c, y);
    // The arguments are the 2D cross and dot products of u and v, so the sign tells the sense of
    // the turn. The example gives atan2(-1, 0), which is -90 degrees, and the shift below makes it
    // 270.
    double angle = std::atan2(vy * ux - vx * uy, vx * ux + vy * uy) * 180.0 / 3.141592653589793;
    if (angle > 360.0) angle -= 360.0;
    if (angle < 0.0) angle += 360.0;
    // A tiny negative angle rounds to 360 when shifted.
    if (angle >= 360.0) angle = 0.0;
    return angle;
}

int32_t m3dBoundingBoxC::scale(double factor) {
    getPoints().scalePoints(factor);
    return 1;
}

int32_t m3dBoundingBoxC::transform(const matrixC4x4<double>& m) {
    // Tested first because getPoints would create POINTS3D, and a box without corners would then
    // gain some.
    if (!hasPoints()) return 1;
    const mObjPoints3dC points = getPoints();
    // Both corners are mapped before either is stored, because each stored corner draws on both. A
    // quarter turn from X to Y takes (0, 0, 0) and (2, 1, 1) to (0, 0, 0) and (-1, 2, 1), stored
    // as (-1, 0, 0) and (0, 2, 1).
    const vectorC3d<double> q0 = transformPoint3d(points.getPoint(0).getValue(), m.m);
    const vectorC3d<double> q1 = transformPoint3d(points.getPoint(1).getValue(), m.m);
    points.setPoint(0, {std::min(q0.x, q1.x), std::min(q0.y, q1.y), std::min(q0.z, q1.z)});
    points.setPoint(1, {std::max(q0.x, q1.x), std::max(q0.y, q1.y), std::max(q0.z, q1.z)});
    return 1;
}
