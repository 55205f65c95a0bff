#include "plugin/geomcore/cdlklib/ugdistance.h"

#include "platform/nxopen/uf_modl.h"
#include "platform/nxopen/uf_mtx.h"
#include "platform/nxopen/uf_obj.h"
#include "plugin/TviaCadXchg/TviaCadXchgCallbacks.h"
#include "plugin/geomcore/cdlklib/ugtools.h"
#include "plugin/geomcore/resources/module_resources.h"

#include <cmath>

namespace {

constexpr char kTraceFile[] = "ugdistance";
constexpr int kSolidType = 70, kFaceSubtype = 2, kEdgeSubtype = 3;
constexpr int kCircularEdge = 3002, kPlanarFace = 22;

double Length(const vectorC3d<double>& v) {
    return std::sqrt(dot(v, v));
}
vectorC3d<double> V(const double p[3]) {
    return {p[0], p[1], p[2]};
}

// The planar face beside a circular edge (its first face of type 22), 0 when none.
tag_t PlaneBesideCircle(tag_t selCircle) {
    uf_list_p_t faces = nullptr;
    tag_t plane = 0;
    if (UF_CALL(UF_MODL_ask_edge_faces(selCircle, &faces)) == 0) {
        for (uf_list_p_t currentFace = faces; currentFace && currentFace->eid != 0 && plane == 0;
             currentFace = currentFace->next) {
            int face_type = 0;
            if (UF_CALL(UF_MODL_ask_face_type(currentFace->eid, &face_type)) == 0 && face_type == kPlanarFace)
                plane = currentFace->eid;
        }
        UF_CALL(UF_MODL_delete_list(&faces));
    }
    return plane;
}

} // namespace

double calculateProjectedDistance(tag_t sourceObject, tag_t targetObject,
                                  vectorC3d<double> projectionVector) {
    static const traceSiteS site{
        kTraceFile, __PRETTY_FUNCTION__, __LINE__,
        "calculateProjectedDistance( sourceObject, targetObject, projectionVector )"};
    return traceRoutine(site, [&]() -> double {
        int sourceType = 0, sourceSubtype = 0, targetType = 0, targetSubtype = 0;
        UF_CALL(UF_OBJ_ask_type_and_subtype(sourceObject, &sourceType, &sourceSubtype));
        UF_CALL(UF_OBJ_ask_type_and_subtype(targetObject, &targetType, &targetSubtype));
        double min_dist = 0, accuracy = 0, pt_on_obj1[3] = {0, 0, 0}, pt_on_obj2[3] = {0, 0, 0};
        UF_CALL_FLAG_TEXT(UF_MODL_ask_minimum_dist_3(2, sourceObject, targetObject, 0, 0, 0, 0, &min_dist,
                                                     pt_on_obj1, pt_on_obj2, &accuracy),
                          "UF_MODL_ask_minimum_dist_3(2, sourceObject, targetObject, 0, NULL, 0, NULL, "
                          "&min_dist, pt_on_obj1, pt_on_obj2, &accuracy)",
                          1);
        double tol = 0;
        UF_CALL(UF_MODL_ask_distance_tolerance(&tol));

        vectorC3d<double> v = projectionVector;
        if (!(Length(v) > 1e-6)) {
            const bool sourceFace = sourceType == kSolidType && sourceSubtype == kFaceSubtype;
            const bool targetFace = targetType == kSolidType && targetSubtype == kFaceSubtype;
            const bool edges = sourceType == kSolidType && targetType == kSolidType &&
                               sourceSubtype == kEdgeSubtype && targetSubtype == kEdgeSubtype;
            tag_t plane = sourceFace ? sourceObject : targetFace ? targetObject : 0;
            if (!plane && edges) {
                int edgeType = 0;
                tag_t selCircle = 0;
                if (UF_CALL(UF_MODL_ask_edge_type(sourceObject, &edgeType)) == 0 && edgeType == kCircularEdge)
                    selCircle = sourceObject;
                else if (UF_CALL(UF_MODL_ask_edge_type(targetObject, &edgeType)) == 0 &&
                         edgeType == kCircularEdge)
                    selCircle = targetObject;
                if (selCircle) plane = PlaneBesideCircle(selCircle);
            }
            if (plane) {
                int type = 0, norm_dir = 0;
                double point[3] = {0, 0, 0}, plane_normal[3] = {0, 0, 0}, box[6], radius = 0, rad_data = 0;
                UF_CALL(UF_MODL_ask_face_data(plane, &type, point, plane_normal, box, &radius, &rad_data,
                                              &norm_dir));
                v = V(plane_normal);
            } else if (!edges) {
                // Points, datums and bodies have no end points to derive a direction from.
                TviaCadXchg::displayCreationWarningI(
                    TviaCadXchg::warnSecondaryFailure, mzComStringC("Geometry engine"),
                    mzComStringC("No direction to measure along: the objects are neither faces nor edges."),
                    mzComStringC::fromUtf8(moduleTranslationDomain()), __FILE__, __PRETTY_FUNCTION__,
                    __LINE__);
                return 0.0;
            } else {
                double s1[3] = {0, 0, 0}, s2[3] = {0, 0, 0}, t1[3] = {0, 0, 0}, t2[3] = {0, 0, 0};
                int count = 0;
                UF_CALL(UF_MODL_ask_edge_verts(sourceObject, s1, s2, &count));
                UF_CALL(UF_MODL_ask_edge_verts(targetObject, t1, t2, &count));
                const vectorC3d<double> S1 = V(s1), T1 = V(t1);
                const vectorC3d<double> u = V(s2) - S1, w = V(t2) - T1;
                const vectorC3d<double> n = cross(u, w);
                if (Length(n) <= tol) {
                    const double Q = Length(S1 - T1), W = Length(w);
                    if (tol > Q * W) return 0.0;
                    const double c = std::fmax(-1.0, std::fmin(1.0, dot(S1 - T1, w) / (Q * W)));
                    return std::fabs(std::sin(std::acos(c)) * Q);
                }
                v = n;
            }
        }
        const double direction[3] = {v.x, v.y, v.z};
        double distance = 0;
        if (UF_VEC3_distance_to_plane(pt_on_obj1, pt_on_obj2, direction, tol, &distance) != 0) return 0.0;
        return std::fabs(distance);
    });
}

double measureDistance(tag_t sourceObject, tag_t targetObject) {
    return calculateProjectedDistance(sourceObject, targetObject, vectorC3d<double>{0, 0, 0});
}

matrixC4x4<double> frameFromOriginAndNormal(vectorC3d<double> origin, vectorC3d<double> normal) {
    const double n = Length(normal);
    const vectorC3d<double> z = n > 0 ? normal * (1 / n) : vectorC3d<double>{0, 0, 1};
    const double ax = std::fabs(z.x), ay = std::fabs(z.y), az = std::fabs(z.z);
    vectorC3d<double> a{0, 0, 1};
    if (ay + 1e-6 >= ax && ax <= az + 1e-6)
        a = {1, 0, 0};
    else if (ay <= ax + 1e-6 && ay <= az + 1e-6)
        a = {0, 1, 0};
    vectorC3d<double> x = a - z * dot(a, z);
    x = x * (1 / Length(x));
    const vectorC3d<double> y = cross(z, x);
    return matrixFromRows(x, y, z, origin);
}

matrixC4x4<double> matrixFromRows(const vectorC3d<double>& x, const vectorC3d<double>& y,
                                  const vectorC3d<double>& z, const vectorC3d<double>& origin) {
    matrixC4x4<double> m;
    const vectorC3d<double> rows[4] = {x, y, z, origin};
    for (int i = 0; i < 4; ++i) {
        m.m[4 * i] = rows[i].x;
        m.m[4 * i + 1] = rows[i].y;
        m.m[4 * i + 2] = rows[i].z;
        m.m[4 * i + 3] = i == 3 ? 1 : 0;
    }
    return m;
}

matrixC4x4<double> occurrenceTransformToMatrix(const double transform[4][4]) {
    matrixC4x4<double> m;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 3; ++j)
            m.m[4 * i + j] = transform[j][i];
    m.m[3] = m.m[7] = m.m[11] = 0;
    m.m[15] = 1;
    return m;
}
