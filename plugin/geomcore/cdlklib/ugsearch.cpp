/*
 * Queries NX by UF tags and, where parts, components and bodies are walked, by NXOpen classes. The
 * directional ray search and getAllBodiesInModel both draw on ModelBodies, which joins a part's
 * own bodies with the occurrences of its components' bodies; fullyLoadComponents is a loop over
 * ask_next_component. Several functions use a tag as a cursor that starts at 0 and is handed back
 * to NX for the next object. Lists and arrays that NX allocates for an answer are released here,
 * while the tags and body pointers returned still belong to NX. Many lookups turn a failing NX
 * call into a skipped item, an empty result or 0, which the caller cannot tell from nothing found.
 */
#include "plugin/geomcore/cdlklib/ugsearch.h"

#include "platform/nxopen/nxopen/assemblies.h"
#include "platform/nxopen/nxopen/geometry.h"
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/uf_assem.h"
#include "platform/nxopen/uf_csys.h"
#include "platform/nxopen/uf_curve.h"
#include "platform/nxopen/uf_layer.h"
#include "platform/nxopen/uf_modl.h"
#include "platform/nxopen/uf_mtx.h"
#include "platform/nxopen/uf_obj.h"
#include "platform/nxopen/uf_part.h"
#include "platform/nxopen/uf_ugmgr.h"
#include "plugin/TviaCadXchg/TviaCadXchgCallbacks.h"
#include "plugin/geomcore/cdlklib/ugtools.h"
#include "plugin/geomcore/resources/module_resources.h"

#include <cmath>
#include <string>

using namespace TviaCadXchg;

namespace {

constexpr char kTraceFile[] = "ugsearch";
constexpr int kSolidType = 70;
// Edge types as UF_MODL_ask_edge_type reports them.
constexpr int kCircularEdge = 3002, kIntersectionEdge = 3004;
// Face types as UF_MODL_ask_face_type reports them; findClosestEdge accepts an edge when one of
// its faces has either.
constexpr int kCylindricalFace = 16, kPlanarFace = 22;

// Asked anew at each call, because the tolerance is a setting that can change during the session.
// It stays 0 when NX writes no value, and callers then work without a margin.
double DistanceTolerance() {
    double tolerance = 0;
    UF_CALL(UF_MODL_ask_distance_tolerance(&tolerance));
    return tolerance;
}

// Compares the absolute cosine of the angle, so opposite vectors count as parallel and their
// lengths play no part. As 1 - cos a is about a²/2, the limit of 1e-10 allows an angle of roughly
// 1.4e-5 radians.
bool Parallel(const double a[3], const double b[3]) {
    const double la = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
    const double lb = std::sqrt(b[0] * b[0] + b[1] * b[1] + b[2] * b[2]);
    // A zero vector has no direction and would lead to a division by zero. It counts as parallel,
    // so the orthogonal filter keeps such a hit.
    if (la == 0 || lb == 0) return true;
    const double c = (a[0] * b[0] + a[1] * b[1] + a[2] * b[2]) / (la * lb);
    return std::fabs(1.0 - std::fabs(c)) <= 1e-10;
}

// The bodies of a component and of its components, as occurrences in the assembly.
void CollectComponentBodies(NXOpen::Assemblies::Component* component, std::vector<NXOpen::Body*>& out) {
    // Goes depth first: a child's own bodies come before those of its sub-components. The
    // component passed in adds no bodies of its own, which suits the root, whose bodies
    // ModelBodies has already taken from the part.
    for (NXOpen::Assemblies::Component* child : component->GetChildren()) {
        // Bodies belong to the prototype part, and FindOccurrence gives their counterpart under
        // this child. A part used twice therefore yields two distinct sets of bodies, each at its
        // own place. A child whose prototype is no Part adds nothing itself, but its children are
        // still visited.
        auto* prototype = dynamic_cast<NXOpen::Part*>(child->Prototype());
        if (prototype)
            for (NXOpen::Body* body : prototype->Bodies()->ToArray())
                if (auto* occurrence = dynamic_cast<NXOpen::Body*>(child->FindOccurrence(body)))
                    out.push_back(occurrence);
        CollectComponentBodies(child, out);
    }
}

// The bodies of the part and of its components.
std::vector<NXOpen::Body*> ModelBodies(NXOpen::Part* part) {
    std::vector<NXOpen::Body*> bodies = part->Bodies()->ToArray();
    NXOpen::Assemblies::ComponentAssembly* assembly = part->ComponentAssembly();
    NXOpen::Assemblies::Component* root = nullptr;
    // An NXException while asking for the root is treated like a part without components: the
    // part's own bodies are still returned.
    try {
        root = assembly ? assembly->RootComponent() : nullptr;
    } catch (const NXOpen::NXException&) {
    }
    if (root) CollectComponentBodies(root, bodies);
    return bodies;
}

// The buffer starts zeroed, so a failing query puts an empty name into the warning instead of
// random bytes.
mzComStringC PartName(tag_t part) {
    char name[257] = {};
    UF_PART_ask_part_name(part, name);
    return mzComStringC::fromUtf8(name);
}

} // namespace

// Collects the solids, traces one ray through them and keeps hits in the order NX gives them until
// one lies beyond maxDistance. A tag that is 0 or no Part gives an empty result without a warning.
std::vector<unsigned int> getAllObjOccsAlongVector(tag_t part, vectorC3d<double> startPoint,
                                                   vectorC3d<double> direction, double maxDistance,
                                                   int maxObjects, int getBodies, int orthogonalOnly) {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__, "getAllObjOccsAlongVector"};
    return traceRoutine(site, [&]() -> std::vector<unsigned int> {
        std::vector<unsigned int> result;
        if (part == 0) return result;
        auto* basePart = dynamic_cast<NXOpen::Part*>(NXOpen::NXObjectManager::Get(part));
        if (!basePart) return result;
        const double tolerance = DistanceTolerance();
        // The ray starts slightly behind startPoint so that a face lying exactly on it is still
        // hit. With start (0,0,0), direction (0,0,1) and tolerance 0.01 it leaves from z = -0.01.
        // The step back is one tolerance for a unit direction and grows with the length of the
        // vector.
        double origin[3] = {startPoint.x - direction.x * tolerance, startPoint.y - direction.y * tolerance,
                            startPoint.z - direction.z * tolerance};
        double dir[3] = {direction.x, direction.y, direction.z};
        double transform[16];
        UF_MTX4_identity(transform);
        std::vector<tag_t> bodies;
        for (NXOpen::Body* body : ModelBodies(basePart)) {
            int type = 0, subtype = 0;
            if (UF_OBJ_ask_type_and_subtype(body->Tag(), &type, &subtype) == 0 && type == kSolidType)
                bodies.push_back(body->Tag());
        }
        // Without solids there is nothing to trace. The result is as empty as for a ray that
        // misses, so the warning is what tells the two apart.
        if (bodies.empty()) {
            displayCreationWarningI(
                warnFailure, mzComStringC("Geometry engine; part '") + PartName(part) + "'",
                mzComStringC("Unable to find solids in the part. "),
                mzComStringC::fromUtf8(moduleTranslationDomain()), __FILE__, __PRETTY_FUNCTION__, __LINE__);
            return result;
        }
        int count = 0;
        UF_MODL_ray_hit_point_info_t* hits = nullptr;
        // The limit passed to NX counts hits, not objects: maxObjects 10 allows 40 hits. The loop
        // below does not cut the list back to maxObjects.
        UF_CALL(UF_MODL_trace_a_ray(static_cast<int>(bodies.size()), bodies.data(), origin, dir, transform,
                                    maxObjects * 4, &count, &hits));
        uf_list_p_t found = nullptr;
        UF_MODL_create_list(&found);
        for (int i = 0; i < count; ++i) {
            const UF_MODL_ray_hit_point_info_t& hit = hits[i];
            const double dx = hit.hit_point[0] - startPoint.x, dy = hit.hit_point[1] - startPoint.y,
                         dz = hit.hit_point[2] - startPoint.z;
            // The distance is taken from startPoint, not from the shifted origin, with the
            // tolerance as margin. Leaving the loop here relies on the hits being sorted along the
            // ray; in another order a near hit after a far one would be lost.
            if (std::sqrt(dx * dx + dy * dy + dz * dz) > maxDistance + tolerance) break;
            // A slanted hit is skipped without ending the loop, because a face further along may
            // still be square to the ray. Values of orthogonalOnly other than 1 turn the filter
            // off.
            if (orthogonalOnly == 1 && !Parallel(hit.hit_normal, dir)) continue;
            UF_MODL_put_list_item(found, getBodies == 1 ? hit.hit_body : hit.hit_face);
        }
        // NX allocated the hit array for the caller; the tags needed from it are on the list by
        // now.
        if (hits) UF_free(hits);
        int listed = 0;
        UF_MODL_ask_list_count(found, &listed);
        for (int i = 0; i < listed; ++i) {
            tag_t item = 0;
            if (UF_MODL_ask_list_item(found, i, &item) == 0) result.push_back(item);
        }
        UF_MODL_delete_list(&found);
        return result;
    });
}

// Returns at the first axis with hits, so hits of different axes are not mixed, and the normal
// filter is off. Each attempt collects the bodies anew, and a part without solids goes through the
// warning once per axis.
std::vector<unsigned int> getAllObjOccsAlongVector(tag_t part, vectorC3d<double> startPoint,
                                                   double maxDistance, int maxObjects, int getBodies) {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__, "getAllObjOccsAlongVector"};
    return traceRoutine(site, [&]() -> std::vector<unsigned int> {
        const vectorC3d<double> axes[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        for (const vectorC3d<double>& axis : axes) {
            std::vector<unsigned int> hits =
                getAllObjOccsAlongVector(part, startPoint, axis, maxDistance, maxObjects, getBodies, 0);
            if (!hits.empty()) return hits;
        }
        return {};
    });
}

// The two switches work independently. With allBodies true and unfiltered false, as savePartAsSTL
// passes them, sheet bodies are let in but must still be unblanked, alive and on a usable layer.
// The order is that of ModelBodies.
std::vector<NXOpen::Body*> getAllBodiesInModel(NXOpen::Part* targetPart, bool allBodies, bool unfiltered) {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__, "getAllBodiesInModel"};
    return traceRoutine(site, [&]() -> std::vector<NXOpen::Body*> {
        std::vector<NXOpen::Body*> result;
        if (!targetPart) return result;
        for (NXOpen::Body* body : ModelBodies(targetPart)) {
            if (!allBodies && !body->IsSolidBody()) continue;
            if (!unfiltered) {
                if (body->IsBlanked()) continue;
                // 3 is the UF status of a live object; others are dropped before their faces are
                // asked for.
                if (UF_OBJ_ask_status(body->Tag()) != 3) continue;
                if (body->GetFaces().empty()) continue;
                const int layer = body->Layer();
                int status = 0;
                // NX layers end at 256, so a higher number is rejected before its status is
                // queried.
                if (layer > 256) continue;
                // Status 4 means an inactive layer. When the query itself fails, the body is kept.
                if (UF_LAYER_ask_status(layer, &status) == 0 && status == 4) continue;
            }
            result.push_back(body);
        }
        return result;
    });
}

// On entry distance is the search radius, on return the distance of the edge found; it is
// unchanged when 0 is returned. Entering with 5 and suitable edges at 7, 3 and 4, the first is too
// far, the second sets distance to 3 and the third is then rejected. Of two edges equally close,
// the later in the feature's list wins.
tag_t findClosestEdge(tag_t feature, vectorC3d<double> point, double& distance) {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__, "findClosestEdge"};
    return traceRoutine(site, [&]() -> tag_t {
        double at[3] = {point.x, point.y, point.z};
        tag_t pointTag = 0;
        // The minimum distance query works between NX objects, so the coordinates need a temporary
        // point, deleted at the end.
        UF_CALL(UF_CURVE_create_point(at, &pointTag));
        tag_t found = 0;
        uf_list_p_t edges = nullptr;
        UF_CALL(UF_MODL_ask_feat_edges(feature, &edges));
        int edgeCount = 0;
        if (edges) UF_MODL_ask_list_count(edges, &edgeCount);
        for (int i = 0; i < edgeCount; ++i) {
            tag_t edge = 0;
            int edgeType = 0;
            if (UF_MODL_ask_list_item(edges, i, &edge) != 0 || UF_MODL_ask_edge_type(edge, &edgeType) != 0)
                continue;
            if (edgeType != kCircularEdge && edgeType != kIntersectionEdge) continue;
            double value = 0, onPoint[3], onEdge[3], accuracy = 0;
            if (UF_CALL(UF_MODL_ask_minimum_dist_3(2, pointTag, edge, 0, nullptr, 0, nullptr, &value, onPoint,
                                                   onEdge, &accuracy)) != 0)
                continue;
            // Drops edges that are too far before their faces are fetched. Equal distance passes,
            // which lets an edge exactly at the radius count.
            if (distance < value) continue;
            uf_list_p_t faces = nullptr;
            UF_CALL(UF_MODL_ask_edge_faces(edge, &faces));
            int faceCount = 0;
            if (faces) UF_MODL_ask_list_count(faces, &faceCount);
            for (int j = 0; j < faceCount; ++j) {
                tag_t face = 0;
                int faceType = 0;
                if (UF_MODL_ask_list_item(faces, j, &face) != 0 ||
                    UF_MODL_ask_face_type(face, &faceType) != 0)
                    continue;
                // One suitable face is enough. After a match distance equals value, so a second
                // suitable face just sets the same result again.
                if ((faceType == kCylindricalFace || faceType == kPlanarFace) && distance >= value) {
                    distance = value;
                    found = edge;
                }
            }
            if (faces) UF_MODL_delete_list(&faces);
        }
        if (edges) UF_MODL_delete_list(&edges);
        // The loop above skips with continue instead of returning, so control gets here and the
        // search leaves no point behind.
        if (pointTag) UF_OBJ_delete_object(pointTag);
        return found;
    });
}

mzComStringC createUniqueName(const mzComStringC& inputName, int objectType) {
    return createUniqueName(inputName, objectType, 0, nullptr);
}

// Tries names until NX finds no object bearing one. If HOLE and HOLE_1 exist, suffixes 0 and 1
// fail and HOLE_2 is returned with taken 2, so the next search can begin at 3. The name is not
// reserved: until an object bears it, the same call gives the same answer.
mzComStringC createUniqueName(const mzComStringC& inputName, int objectType, int32_t firstSuffix,
                              int32_t* taken) {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__, "createUniqueName"};
    return traceRoutine(site, [&]() -> mzComStringC {
        const tag_t work = UF_ASSEM_ask_work_part();
        // A negative firstSuffix counts as 0, which stands for the bare name.
        for (int32_t suffix = firstSuffix > 0 ? firstSuffix : 0;; ++suffix) {
            const mzComStringC candidate =
                suffix == 0 ? inputName : inputName + "_" + mzComStringC::number(suffix);
            const std::string name = candidate.toUtf8();
            // Must be 0 again for each candidate, because the cycle call continues after the
            // object passed in.
            tag_t object = 0;
            // A failing lookup counts as a free name. Otherwise a lasting NX error would keep this
            // unbounded loop running.
            if (UF_OBJ_cycle_by_name_and_type(work, name.c_str(), objectType, false, &object) != 0 ||
                object == 0) {
                if (taken) *taken = suffix;
                return candidate;
            }
        }
    });
}

tag_t findTeamcenterFolderByName(tag_t baseFolder, const mzComStringC& folderName) {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__, "findTeamcenterFolderByName"};
    return traceRoutine(site, [&]() -> tag_t {
        const std::string wanted = folderName.toUtf8();
        int count = 0;
        UF_UGMGR_tag_t* contents = nullptr;
        // A failed listing is handled as an empty folder, so the answer is 0, as when no name
        // matches.
        if (UF_UGMGR_list_folder_contents(baseFolder, &count, &contents) != 0) count = 0;
        tag_t found = 0;
        for (int i = 0; i < count && !found; ++i) {
            int type = 0;
            char name[UF_UGMGR_NAME_BUFSIZE] = {};
            if (UF_UGMGR_ask_object_type(contents[i], &type) != 0 || type != UF_UGMGR_type_folder) continue;
            if (UF_UGMGR_ask_folder_name(contents[i], name) != 0) continue;
            // Compares UTF-8 bytes; setting found also ends the loop, so the first of several
            // equal names wins.
            if (wanted == name) found = contents[i];
        }
        if (contents) UF_free(contents);
        return found;
    });
}

// Unlike getAllBodiesInModel, this leaves out the bodies of components and does not look at
// blanking or layers, so hidden solids are returned too.
std::vector<unsigned int> getAllBodiesfromPart(tag_t partTag) {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__, "getAllBodiesfromPart"};
    return traceRoutine(site, [&]() -> std::vector<unsigned int> {
        std::vector<unsigned int> result;
        if (partTag == 0) return result;
        auto* part = dynamic_cast<NXOpen::Part*>(NXOpen::NXObjectManager::Get(partTag));
        if (!part) return result;
        for (NXOpen::Body* body : part->Bodies()->ToArray())
            if (body->IsSolidBody()) result.push_back(body->Tag());
        return result;
    });
}

// Stops at the first match in the order of the face's edges. For a cylindrical face bounded by two
// circles, passing one circle gives the other.
tag_t findOtherCircularEdge(tag_t edge, tag_t face) {
    uf_list_p_t edges = nullptr;
    if (UF_MODL_ask_face_edges(face, &edges) != 0) return 0;
    int edgeCount = 0;
    UF_MODL_ask_list_count(edges, &edgeCount);
    tag_t found = 0;
    for (int i = 0; i < edgeCount && !found; ++i) {
        tag_t candidate = 0;
        int edgeType = 0;
        if (UF_MODL_ask_list_item(edges, i, &candidate) != 0 || candidate == edge) continue;
        if (UF_MODL_ask_edge_type(candidate, &edgeType) != 0 || edgeType != kCircularEdge) continue;
        uf_list_p_t faces = nullptr;
        if (UF_MODL_ask_edge_faces(candidate, &faces) != 0) continue;
        int faceCount = 0;
        UF_MODL_ask_list_count(faces, &faceCount);
        // Confirms from the edge's side that it borders this face before accepting it.
        for (int j = 0; j < faceCount && !found; ++j) {
            tag_t edgeFace = 0;
            if (UF_MODL_ask_list_item(faces, j, &edgeFace) == 0 && edgeFace == face) found = candidate;
        }
        UF_MODL_delete_list(&faces);
    }
    UF_MODL_delete_list(&edges);
    return found;
}

// The centre is written on success alone; an edge of another type or a failed arc query leaves it
// as it was.
int getCircularEdgeCenter(tag_t& edge, vectorC3d<double>& centre) {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__, "getCircularEdgeCenter"};
    return traceRoutine(site, [&]() -> int {
        int edgeType = 0;
        if (UF_MODL_ask_edge_type(edge, &edgeType) != 0 || edgeType != kCircularEdge) return 0;
        UF_CURVE_arc_t arc{};
        if (UF_CURVE_ask_arc_data(edge, &arc) != 0) return 0;
        // The centre comes in the arc's own frame; its matrix rows are the frame's axes.
        double m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        // The identity set above stays in force if NX writes no matrix, and the centre is then
        // used as already absolute.
        UF_CALL(UF_CSYS_ask_matrix_values(arc.matrix_tag, m));
        const double* c = arc.arc_center;
        double absolute[3];
        // Adds up the axes weighted by the local coordinates. For c = (1,2,3) and rows (0,1,0),
        // (-1,0,0), (0,0,1) the result is (-2,1,3).
        for (int i = 0; i < 3; ++i)
            absolute[i] = c[0] * m[i] + c[1] * m[3 + i] + c[2] * m[6 + i];
        centre = {absolute[0], absolute[1], absolute[2]};
        return 1;
    });
}

// Takes two opposite parameter corners of the face and measures how far apart they are along its
// direction. The length is not touched when 0 is returned.
int getFaceAxialLength(tag_t& face, double& length) {
    double uv[4] = {};
    if (UF_MODL_ask_face_uv_minmax(face, uv) != 0) return 0;
    double points[2][3] = {};
    // uv holds u min, u max, v min, v max in that order, so the pairs are (u min, v min) and (u
    // max, v max).
    const double params[2][2] = {{uv[0], uv[2]}, {uv[1], uv[3]}};
    for (int i = 0; i < 2; ++i) {
        double param[2] = {params[i][0], params[i][1]};
        double u1[3], v1[3], u2[3], v2[3], normal[3], radii[2];
        if (UF_MODL_ask_face_props(face, param, points[i], u1, v1, u2, v2, normal, radii) != 0) return 0;
    }
    int type = 0, sense = 0;
    double point[3], direction[3], box[6], radius = 0, radiusData = 0;
    if (UF_MODL_ask_face_data(face, &type, point, direction, box, &radius, &radiusData, &sense) != 0)
        return 0;
    double distance = 0;
    // The plane passes through the second corner, perpendicular to the face's direction, which
    // removes the sideways offset between the corners. For a half cylinder along Z with corners
    // (5,0,0) and (-5,0,20) the distance is 20, not the straight 22.4.
    if (UF_VEC3_distance_to_plane(points[0], points[1], direction, DistanceTolerance(), &distance) != 0)
        return 0;
    // The distance is signed by the side of the plane, which depends on which way the direction
    // points.
    length = std::fabs(distance);
    return 1;
}

void cycleObjectsInPart(tag_t part, int type, pageMemC<unsigned int>& objs) {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__, "cycleObjectsInPart"};
    traceRoutine(site, [&] {
        tag_t object = 0;
        // The tag is both cursor and result: 0 asks for the first object, and NX gives 0 again
        // after the last.
        while (UF_OBJ_cycle_objs_in_part(part, type, &object) == 0 && object != 0)
            objs.push(object);
    });
}

tag_t ask_next_component(tag_t part, tag_t comp) {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__,
                                 "ask_next_component( part, comp)"};
    return traceRoutine(site, [&]() -> tag_t {
        for (;;) {
            if (UF_CALL_FLAG_TEXT(UF_OBJ_cycle_objs_in_part(part, 63, &comp),
                                  "UF_OBJ_cycle_objs_in_part(part, UF_component_type, &comp)", 1) != 0)
                return comp;
            if (comp == 0) return 0;
            int type = 0, subtype = 0;
            UF_CALL(UF_OBJ_ask_type_and_subtype(comp, &type, &subtype));
            // Component objects of other subtypes are passed over; comp then already holds the
            // cursor for the next round.
            if (subtype == 1) return comp;
        }
    });
}

// A tag that resolves to no Part is ignored.
void fullyLoadPart(tag_t part) {
    auto* loaded = dynamic_cast<NXOpen::Part*>(NXOpen::NXObjectManager::Get(part));
    if (loaded && !loaded->IsFullyLoaded()) loaded->LoadFully();
}

// Walks occurrences, so a part used several times comes up several times; the test in
// fullyLoadPart then avoids loading it again.
void fullyLoadComponents(tag_t part) {
    for (tag_t comp = ask_next_component(part, 0); comp != 0; comp = ask_next_component(part, comp))
        fullyLoadPart(UF_ASSEM_ask_prototype_of_occ(comp));
}

mzComStringC getCustomerDefaultText(const mzComStringC& name, int moduleId) {
    // The cut is made in characters before conversion, so it cannot split a multi-byte UTF-8
    // sequence, though the key may exceed 396 bytes.
    const std::string key = name.left(396).toUtf8();
    char* value = nullptr;
    if (UF_get_customer_default(key.c_str(), moduleId, &value) != 0 || !value) return mzComStringC();
    mzComStringC text = mzComStringC::fromUtf8(value);
    UF_free(value);
    return text;
}
