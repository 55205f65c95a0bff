/*
 * Turns NX faces into script proxies for planes, cylinders, cones and other faces, and derives the
 * values scripts read from them. createFace picks the class from the face's kind; the getters then
 * ask NX afresh by face tag, many of them through AskFaceData, and nothing is cached. Some answers
 * are NX's own numbers, others are computed, such as a cylinder's origin or a cone's apex and base
 * radius. A failed geometry read ends in fail, which throws with the face's name, while
 * orientation answers 0 and the edge list comes back empty.
 */
#include "plugin/proxy/core/geometry/NXFace.h"

#include "platform/nxopen/uf_csys.h"
#include "platform/nxopen/uf_modl.h"
#include "platform/nxopen/uf_mtx.h"
#include "plugin/geomcore/cdlklib/ugsearch.h"
#include "plugin/geomcore/helpers.h"
#include "plugin/proxy/core/prxConstants.h"
#include "plugin/proxy/core/prxGeometryItem.h"
#include "plugin/proxy/core/prxNxObjects.h"

#include <cmath>

namespace TviaCadProxies::RIVU {

namespace {

constexpr char kFaceTrace[] = "NXFace";

// One reply of UF_MODL_ask_face_data. The meaning of the fields depends on the kind of face:
// radData is the half angle in radians for a cone. The values count only when status is 0, so
// callers test it before handing them out.
struct FaceDataS {
    int status = 0;
    int type = 0;
    double point[3] = {}, dir[3] = {}, box[6] = {};
    double radius = 0, radData = 0;
    int sense = 0;
    vectorC3d<double> p() const { return {point[0], point[1], point[2]}; }
    vectorC3d<double> d() const { return {dir[0], dir[1], dir[2]}; }
};

FaceDataS AskFaceData(tag_t face) {
    FaceDataS f;
    f.status = UF_MODL_ask_face_data(face, &f.type, f.point, f.dir, f.box, &f.radius, &f.radData, &f.sense);
    return f;
}

// NX's normal flag as the scripts' orientation: 2 along the surface normal, 1 reversed.
int32_t Orientation(int sense) {
    // Integer arithmetic maps the two flags: 1 gives (1 + 1) / 2 + 1 = 2, and -1 gives 0 / 2 + 1 =
    // 1. The result is never 0 for these flags, which leaves 0 free to mean that there is no
    // orientation.
    return (sense + 1) / 2 + 1;
}

bool Finite(const vectorC3d<double>& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

double Length(const vectorC3d<double>& v) {
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// The orthonormalised matrix of the face, or false.
bool FaceMatrix(tag_t face, double m[9]) {
    tag_t matrix = 0;
    // A successful call can still deliver no matrix, so the tag is tested as well as the status.
    // On false, m may be unset and must not be read.
    if (UF_CSYS_ask_matrix_of_object(face, &matrix) != 0 || matrix == 0) return false;
    if (UF_CSYS_ask_matrix_values(matrix, m) != 0) return false;
    // Works in place and makes the rows perpendicular and of length 1, so callers can return a row
    // as a direction without scaling it.
    UF_MTX3_ortho_normalize(m);
    return true;
}

} // namespace

// The factory and the edges of a face.

ProxyPtrT<cadFaceC> NXFaceC::createFace(const tag_t& owner, NXOpen::Face* face) {
    // The class is chosen once from the current kind and stays with the proxy. Kinds without a
    // class of their own, such as spheres or blends, become NXUnknownFaceC, so an empty pointer is
    // returned only for a null face.
    PRX_HANDLER(kFaceTrace, "createFace(pOwner, pSurface)", {
        if (!face) return ProxyPtrT<cadFaceC>();
        switch (face->SolidFaceType()) {
        case NXOpen::Face::FaceTypePlanar:
            return ProxyPtrT<cadFaceC>(new NXPlaneFaceC(owner, face));
        case NXOpen::Face::FaceTypeCylindrical:
            return ProxyPtrT<cadFaceC>(new NXCylinderFaceC(owner, face));
        case NXOpen::Face::FaceTypeConical:
            return ProxyPtrT<cadFaceC>(new NXConeFaceC(owner, face));
        default:
            return ProxyPtrT<cadFaceC>(new NXUnknownFaceC(owner, face));
        }
    });
}

tag_t NXFaceC::getNativeHandle(const ProxyPtrT<cadGeometryItemC>& proxy) {
    // Casts across from the geometry interface to NXFaceC, a separate base of the proxy. An empty
    // pointer or a foreign proxy makes the cast null and gives tag 0.
    PRX_HANDLER(kFaceTrace, "getNativeHandle(pProxy)", {
        const NXFaceC* face = dynamic_cast<const NXFaceC*>(proxy.get());
        return face ? face->faceTag() : tag_t(0);
    });
}

pageMemC<ProxyPtrT<cadEdgeC>> NXFaceC::onGetEdges() const {
    // The list belongs to the caller once UF has filled it and is released after the loop. Each
    // edge proxy gets this face's owner tag, and its place in the result matches its place in NX's
    // list.
    PRX_HANDLER(kFaceTrace, "onGetEdges()", {
        pageMemC<ProxyPtrT<cadEdgeC>> result;
        uf_list_p_t list = nullptr;
        int count = 0;
        if (faceTag() == 0 || UF_MODL_ask_face_edges(faceTag(), &list) != 0) return result;
        UF_MODL_ask_list_count(list, &count);
        result.resize(count);
        tag_t owner = getOwner();
        for (int i = 0; i < count; ++i) {
            // Starts at 0 for each item, so a failed read does not leave the previous edge's tag
            // in place.
            tag_t edge = 0;
            UF_MODL_ask_list_item(list, i, &edge);
            result[i] = NXGeometryItemC::createEdge(
                owner, dynamic_cast<NXOpen::Edge*>(NXOpen::NXObjectManager::Get(edge)));
        }
        UF_MODL_delete_list(&list);
        return result;
    });
}

// The handlers every face class shares.

template <class Leaf> NXOpen::Face* NXFaceProxyT<Leaf>::getFace() const {
    return resolveAs<NXOpen::Face>(m_faceTag);
}

template <class Leaf> void NXFaceProxyT<Leaf>::fail(const char* text) {
    // Always throws, so callers need no return after it. The text must end with an opening quote,
    // because the name and the closing quote are appended here: "Failed to read the origin point
    // of '" becomes "Failed to read the origin point of 'TOP'." for a face named TOP.
    throw cadExceptionC(mzComStringC(className()), mzComStringC(text) + this->GetName() + mzComStringC("'."));
}

template <class Leaf> ProxyPtrT<cadScriptingRootC> NXFaceProxyT<Leaf>::onGetScriptingRoot() {
    return getNXScriptingRoot();
}

template <class Leaf> bool NXFaceProxyT<Leaf>::onIsValid() {
    PRX_HANDLER(traceFile(), "onIsValid()", { return getFace() != nullptr; });
}

template <class Leaf> mzComStringC NXFaceProxyT<Leaf>::onGetName() {
    PRX_HANDLER(traceFile(), "onGetName()", {
        NXOpen::Face* face = getFace();
        return face ? NXStr2Str(face->Name()) : mzComStringC();
    });
}

template <class Leaf> mzComVariantArrayC NXFaceProxyT<Leaf>::onGetAttributes() {
    PRX_HANDLER(traceFile(), "onGetAttributes()", { return mzComVariantArrayC(); });
}

template <class Leaf>
ProxyPtrT<cadAttributeC> NXFaceProxyT<Leaf>::onAddAttribute(mzComStringC, uint32_t, int32_t, mzComVariantC) {
    PRX_HANDLER(traceFile(), "onAddAttribute(name, attributeClass, attributeType, value)", {
        throw cadExceptionC(mzComStringC(className()), mzComStringC("Cannot add attributes to faces."));
        return ProxyPtrT<cadAttributeC>();
    });
}

template <class Leaf> pageMemC<ProxyPtrT<cadEdgeC>> NXFaceProxyT<Leaf>::onGetEdges() {
    // Calls the base's version by its qualified name; without that the override would call itself.
    PRX_HANDLER(traceFile(), "onGetEdges()", { return NXFaceC::onGetEdges(); });
}

template <class Leaf> mzComVariantC NXFaceProxyT<Leaf>::onGetMesh() {
    // Hands over the tag without resolving the face first, and runs outside PRX_HANDLER, unlike
    // the neighbouring getters.
    const mzIDispatchC mesh = createMesh(m_faceTag);
    mzComVariantC result;
    // A null object when no script object could be made.
    result = mesh ? mzComPtrT<mzIUnknown>::queryFrom(mesh.get()) : mzComPtrT<mzIUnknown>();
    return result;
}

// These instantiations make the template members defined above available to other files. A face
// class built on another leaf type needs a line here, or it will not link.
template class NXFaceProxyT<cadPlaneFaceImplT<cadPlaneFaceC>>;
template class NXFaceProxyT<cadCylinderFaceImplT<cadCylinderFaceC>>;
template class NXFaceProxyT<cadConeFaceImplT<cadConeFaceC>>;
template class NXFaceProxyT<cadUnknownFaceImplT<cadFaceC>>;

// Planes.

vectorC3d<double> NXPlaneFaceC::onGetOrigin() {
    PRX_HANDLER(traceFile(), "onGetOrigin()", {
        const FaceDataS f = AskFaceData(faceTag());
        if (f.status != 0) fail("Failed to read the origin point of '");
        return f.p();
    });
}

vectorC3d<double> NXPlaneFaceC::onGetNormal() {
    // The direction is passed on as NX reports it; the sense flag plays no part in it.
    PRX_HANDLER(traceFile(), "onGetNormal()", {
        const FaceDataS f = AskFaceData(faceTag());
        if (f.status != 0) fail("Failed to read the normal direction of '");
        return f.d();
    });
}

// The first derivative in u or v at the lowest parameters, scaled to length 1. A degenerate face
// whose derivative has no length fails rather than handing the script infinities.
vectorC3d<double> NXPlaneFaceC::derivative(bool v, const char* text) {
    // The limits arrive as u min, u max, v min, v max.
    double uv[4] = {};
    if (UF_MODL_ask_face_uv_minmax(faceTag(), uv) != 0) fail(text);
    // Takes the two minima, so limits of 0, 10, 5, 8 evaluate the face at u = 0, v = 5. On a plane
    // the directions do not depend on the spot, so a corner serves as well as any other point.
    double param[2] = {uv[0], uv[2]};
    double point[3], du[3], dv[3], du2[3], dv2[3], normal[3], radii[2];
    if (UF_MODL_ask_face_props(faceTag(), param, point, du, dv, du2, dv2, normal, radii) != 0) fail(text);
    const double* d = v ? dv : du;
    const vectorC3d<double> r{d[0], d[1], d[2]};
    const double length = Length(r);
    // Written as a negated comparison so that NaN is refused along with 0; an infinite length
    // needs the second test.
    if (!(length > 0) || !std::isfinite(length)) fail(text);
    // A derivative of (0, 4, 3) has length 5 and becomes (0, 0.8, 0.6).
    return {r.x * (1 / length), r.y * (1 / length), r.z * (1 / length)};
}

vectorC3d<double> NXPlaneFaceC::onGetUDirection() {
    PRX_HANDLER(traceFile(), "onGetUDirection()",
                { return derivative(false, "Failed to read the u direction of '"); });
}

vectorC3d<double> NXPlaneFaceC::onGetVDirection() {
    PRX_HANDLER(traceFile(), "onGetVDirection()",
                { return derivative(true, "Failed to read the v direction of '"); });
}

// Cylinders.

vectorC3d<double> NXCylinderFaceC::onGetOrigin() {
    // Steps back from NX's point by half the face's length, against the axis. With point (0, 0,
    // 10), direction (0, 0, 1) and length 20, h is 10 and the origin is (0, 0, 0). onGetZDirection
    // returns the same direction unchanged, so changing the sign in one place requires changing it
    // in the other.
    PRX_HANDLER(traceFile(), "onGetOrigin()", {
        const FaceDataS f = AskFaceData(faceTag());
        const double h = GetLength() * 0.5;
        if (f.status != 0) fail("Failed to read the origin point of cylinder face '");
        return vectorC3d<double>{f.point[0] - f.dir[0] * h, f.point[1] - f.dir[1] * h,
                                 f.point[2] - f.dir[2] * h};
    });
}

vectorC3d<double> NXCylinderFaceC::onGetXDirection() {
    // The X direction is the first row of the face's matrix, the Y direction below is the second.
    // The Z direction comes from the face data instead, and so does not depend on a matrix being
    // available.
    PRX_HANDLER(traceFile(), "onGetXDirection()", {
        double m[9];
        if (!FaceMatrix(faceTag(), m)) fail("Failed to read the cylinder face X-direction of '");
        return vectorC3d<double>{m[0], m[1], m[2]};
    });
}

vectorC3d<double> NXCylinderFaceC::onGetYDirection() {
    PRX_HANDLER(traceFile(), "onGetYDirection()", {
        double m[9];
        if (!FaceMatrix(faceTag(), m)) fail("Failed to read the cylinder face Y-direction of '");
        return vectorC3d<double>{m[3], m[4], m[5]};
    });
}

vectorC3d<double> NXCylinderFaceC::onGetZDirection() {
    PRX_HANDLER(traceFile(), "onGetZDirection()", {
        const FaceDataS f = AskFaceData(faceTag());
        if (f.status != 0) fail("Failed to read the cylinder Z-axis direction of '");
        return f.d();
    });
}

double NXCylinderFaceC::onGetRadius() {
    PRX_HANDLER(traceFile(), "onGetRadius()", {
        const FaceDataS f = AskFaceData(faceTag());
        if (f.status != 0) fail("Failed to read the cylinder radius of '");
        return f.radius;
    });
}

double NXCylinderFaceC::onGetLength() {
    // getFaceAxialLength returns 0 on failure, unlike UF calls. The sign of the length is dropped,
    // so -20 is reported as 20.
    PRX_HANDLER(traceFile(), "onGetLength()", {
        tag_t face = faceTag();
        double length = 0;
        if (face == 0 || getFaceAxialLength(face, length) == 0)
            fail("Failed to read the cylinder face length of '");
        return std::fabs(length);
    });
}

// Untraced and never an error: a face NX cannot read has no orientation (0).
int32_t NXCylinderFaceC::onGetOrientation() {
    const FaceDataS f = AskFaceData(faceTag());
    return f.status != 0 ? 0 : Orientation(f.sense);
}

// Cones: NX gives a point on the axis, the radius there, the half angle and the direction towards
// the apex.

vectorC3d<double> NXConeFaceC::onGetOrigin() {
    // Moves from NX's axis point to the apex. The radius shrinks to nothing over radius / tan(half
    // angle): with radius 5 at (0, 0, 0), half angle 45 degrees and direction (0, 0, 1), k is 5
    // and the origin is (0, 0, 5). The division comes before the status test, which does no harm
    // because a failed read throws before the result is returned.
    PRX_HANDLER(traceFile(), "onGetOrigin()", {
        const FaceDataS f = AskFaceData(faceTag());
        const double k = f.radius / std::tan(f.radData);
        const vectorC3d<double> origin{f.point[0] + f.dir[0] * k, f.point[1] + f.dir[1] * k,
                                       f.point[2] + f.dir[2] * k};
        // A half angle of 0 puts the apex at infinity: no origin a script could use.
        if (f.status != 0 || !Finite(origin)) fail("Failed to read the origin point of '");
        return origin;
    });
}

vectorC3d<double> NXConeFaceC::onGetXDirection() {
    PRX_HANDLER(traceFile(), "onGetXDirection()", {
        double m[9];
        if (!FaceMatrix(faceTag(), m)) fail("Failed to read the cone X-direction of '");
        return vectorC3d<double>{m[0], m[1], m[2]};
    });
}

vectorC3d<double> NXConeFaceC::onGetYDirection() {
    // The second row is negated to go with the negated Z direction below, while X stays as it is.
    // Reversing two axes together keeps the handedness of a frame; reversing just one would mirror
    // it.
    PRX_HANDLER(traceFile(), "onGetYDirection()", {
        double m[9];
        if (!FaceMatrix(faceTag(), m)) fail("Failed to read the cone Y-direction of '");
        return vectorC3d<double>{-m[3], -m[4], -m[5]};
    });
}

vectorC3d<double> NXConeFaceC::onGetZDirection() {
    // NX's direction points to the apex, so the reversed one runs from the origin, which is the
    // apex, into the widening cone.
    PRX_HANDLER(traceFile(), "onGetZDirection()", {
        const FaceDataS f = AskFaceData(faceTag());
        if (f.status != 0) fail("Failed to read the cone Z-direction of '");
        return vectorC3d<double>{-f.dir[0], -f.dir[1], -f.dir[2]};
    });
}

// The radius at the base: the distance of the narrowest point from the axis plus the widening over
// the face's length.
double NXConeFaceC::onGetRadius() {
    // The cross product of the axis direction and d gives the distance from the axis, whatever the
    // position along it, provided the direction has length 1. With direction (0, 0, 1) and d = (3,
    // 4, 7) it is (-4, 3, 0), a distance of 5; a length of 10 at 45 degrees adds 10, giving 15.
    // Only the first position is used. onGetLength throws by itself, so an unreadable length is
    // reported with its own message, ahead of the radius check.
    PRX_HANDLER(traceFile(), "onGetRadius()", {
        const FaceDataS f = AskFaceData(faceTag());
        int count = 0;
        double radii[2] = {}, positions[6] = {}, params[4] = {};
        const int s2 = UF_MODL_ask_face_min_radii(faceTag(), &count, radii, positions, params);
        const double length = onGetLength();
        const vectorC3d<double> d{positions[0] - f.point[0], positions[1] - f.point[1],
                                  positions[2] - f.point[2]};
        const vectorC3d<double> c{f.dir[1] * d.z - f.dir[2] * d.y, f.dir[2] * d.x - f.dir[0] * d.z,
                                  f.dir[0] * d.y - f.dir[1] * d.x};
        const double r = Length(c) + length * std::tan(f.radData);
        if (f.status + s2 != 0 || !std::isfinite(r)) fail("Failed to read the cone radius of '");
        return r;
    });
}

double NXConeFaceC::onGetLength() {
    PRX_HANDLER(traceFile(), "onGetLength()", {
        tag_t face = faceTag();
        double length = 0;
        if (face == 0 || getFaceAxialLength(face, length) == 0)
            fail("Failed to read the cone face length of '");
        return std::fabs(length);
    });
}

double NXConeFaceC::onGetAngle() {
    // This is the half angle between axis and surface, in radians, not the full opening angle: a
    // cone that opens 90 degrees in all returns about 0.785.
    PRX_HANDLER(traceFile(), "onGetAngle()", {
        const FaceDataS f = AskFaceData(faceTag());
        if (f.status != 0) fail("Failed to read the cone angle of '");
        return f.radData;
    });
}

int32_t NXConeFaceC::onGetOrientation() {
    const FaceDataS f = AskFaceData(faceTag());
    // A cone also needs a usable axis: a direction no longer than 1e-4 counts as none and gives 0.
    // The negated comparison catches NaN too. As with cylinders, the answer is 0 and not an
    // exception.
    if (f.status != 0 || !(Length(f.d()) > 1e-4)) return 0;
    return Orientation(f.sense);
}

} // namespace TviaCadProxies::RIVU
