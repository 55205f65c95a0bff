/*
 * Answers questions about an NX model: what a ray hits, which bodies there are, which edge of a
 * feature lies nearest, which name is free, and where a Teamcenter folder is. The ray search and
 * the body listing share one collector, which takes the part's own bodies and then walks the
 * component tree for occurrences. The ray search without a direction calls the one with a
 * direction once per axis. The public functions run their work inside traceRoutine, and what UF
 * allocates for them is released before the result is returned.
 */
#include "libs/cdlklib/ugsearch.h"

#include "TviaCadXchg/TviaCadXchgCallbacks.h"
#include "libs/cdlklib/ugtools.h"
#include "libs/geomcore/resources/module_resources.h"
#include "platform/nxopen/nxopen/assemblies.h"
#include "platform/nxopen/nxopen/geometry.h"
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/uf_assem.h"
#include "platform/nxopen/uf_curve.h"
#include "platform/nxopen/uf_layer.h"
#include "platform/nxopen/uf_modl.h"
#include "platform/nxopen/uf_mtx.h"
#include "platform/nxopen/uf_obj.h"
#include "platform/nxopen/uf_part.h"
#include "platform/nxopen/uf_ugmgr.h"

#include <cmath>
#include <string>

using namespace TviaCadXchg;

namespace {

constexpr char kTraceFile[] = "ugsearch";
constexpr int kSolidType = 70;
constexpr int kCircularEdge = 3002, kIntersectionEdge = 3004;
constexpr int kCylindricalFace = 16, kPlanarFace = 22;

double DistanceTolerance() {
    // Stays 0 when the query sets nothing; the ray search then runs without any slack.
    double tolerance = 0;
    UF_CALL(UF_MODL_ask_distance_tolerance(&tolerance));
    return tolerance;
}

bool Parallel(const double a[3], const double b[3]) {
    const double la = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
    const double lb = std::sqrt(b[0] * b[0] + b[1] * b[1] + b[2] * b[2]);
    // A vector without length has no direction and counts as parallel, so a hit that reports a
    // zero normal is kept rather than dropped. This also avoids the division by zero below.
    if (la == 0 || lb == 0) return true;
    const double c = (a[0] * b[0] + a[1] * b[1] + a[2] * b[2]) / (la * lb);
    // The absolute cosine makes opposite vectors parallel too: (0,0,2) and (0,0,-1) give c = -2 /
    // 2 = -1 and pass. The limit of 1e-10 on the cosine allows an angle of about 1.4e-5 radians.
    return std::fabs(1.0 - std::fabs(c)) <= 1e-10;
}

// The bodies of a component and of its components, as occurrences in the assembly.
void CollectComponentBodies(NXOpen::Assemblies::Component* component, std::vector<NXOpen::Body*>& out) {
    // Only bodies of the children are added, not those of the component passed in; ModelBodies
    // starts at the root, whose bodies it has already taken from the part itself.
    for (NXOpen::Assemblies::Component* child : component->GetChildren()) {
        auto* prototype = dynamic_cast<NXOpen::Part*>(child->Prototype());
        // A child whose prototype is not available as a part adds no bodies, but its own children
        // are still visited. The bodies of the prototype are turned into occurrences because those
        // carry the position in the assembly.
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
    // When NX raises an exception here, the root stays null and the search goes on with the part's
    // own bodies alone.
    try {
        root = assembly ? assembly->RootComponent() : nullptr;
    } catch (const NXOpen::NXException&) {
    }
    if (root) CollectComponentBodies(root, bodies);
    return bodies;
}

mzComStringC PartName(tag_t part) {
    char name[257] = {};
    UF_PART_ask_part_name(part, name);
    return mzComStringC::fromUtf8(name);
}

} // namespace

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
        // The ray starts one tolerance before the start point, so that a face passing through that
        // point is still hit: start x = 10, direction +X and tolerance 0.01 give an origin of
        // 9.99. The step scales with the length of the direction, so this holds for a unit vector.
        double origin[3] = {startPoint.x - direction.x * tolerance, startPoint.y - direction.y * tolerance,
                            startPoint.z - direction.z * tolerance};
        double dir[3] = {direction.x, direction.y, direction.z};
        double transform[16];
        UF_MTX4_identity(transform);
        std::vector<tag_t> bodies;
        for (NXOpen::Body* body : ModelBodies(basePart)) {
            int type = 0, subtype = 0;
            // The subtype is fetched only because the call returns both; the type alone decides.
            if (UF_OBJ_ask_type_and_subtype(body->Tag(), &type, &subtype) == 0 && type == kSolidType)
                bodies.push_back(body->Tag());
        }
        if (bodies.empty()) {
            displayCreationWarningI(
                warnFailure, mzComStringC("Geometry engine; part '") + PartName(part) + "'",
                mzComStringC("Unable to find solids in the part. "),
                mzComStringC::fromUtf8(moduleTranslationDomain()), __FILE__, __PRETTY_FUNCTION__, __LINE__);
            return result;
        }
        int count = 0;
        UF_MODL_ray_hit_point_info_t* hits = nullptr;
        // The tracer is asked for four times maxObjects, as hits may still be dropped below.
        // Nothing cuts the result back afterwards: maxObjects 5 asks for 20 hits, and more than 5
        // may be returned.
        UF_CALL(UF_MODL_trace_a_ray(static_cast<int>(bodies.size()), bodies.data(), origin, dir, transform,
                                    maxObjects * 4, &count, &hits));
        uf_list_p_t found = nullptr;
        UF_MODL_create_list(&found);
        for (int i = 0; i < count; ++i) {
            const UF_MODL_ray_hit_point_info_t& hit = hits[i];
            const double dx = hit.hit_point[0] - startPoint.x, dy = hit.hit_point[1] - startPoint.y,
                         dz = hit.hit_point[2] - startPoint.z;
            // The distance counts from the real start point, not from the shifted origin, so with
            // maxDistance 5 and tolerance 0.01 a hit at 5.01 is still within reach. Leaving the
            // loop instead of skipping the hit relies on hits coming nearest first.
            if (std::sqrt(dx * dx + dy * dy + dz * dz) > maxDistance + tolerance) break;
            if (orthogonalOnly == 1 && !Parallel(hit.hit_normal, dir)) continue;
            UF_MODL_put_list_item(found, getBodies == 1 ? hit.hit_body : hit.hit_face);
        }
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

std::vector<unsigned int> getAllObjOccsAlongVector(tag_t part, vectorC3d<double> startPoint,
                                                   double maxDistance, int maxObjects, int getBodies) {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__, "getAllObjOccsAlongVector"};
    return traceRoutine(site, [&]() -> std::vector<unsigned int> {
        // Only the positive directions are tried, so an object lying solely towards -X of the
        // point is not found. The order matters: a hit along X hides whatever lies along Y or Z.
        const vectorC3d<double> axes[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        for (const vectorC3d<double>& axis : axes) {
            std::vector<unsigned int> hits =
                getAllObjOccsAlongVector(part, startPoint, axis, maxDistance, maxObjects, getBodies, 0);
            if (!hits.empty()) return hits;
        }
        return {};
    });
}

std::vector<NXOpen::Body*> getAllBodiesInModel(NXOpen::Part* targetPart, bool allBodies, bool unfiltered) {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__, "getAllBodiesInModel"};
    return traceRoutine(site, [&]() -> std::vector<NXOpen::Body*> {
        std::vector<NXOpen::Body*> result;
        if (!targetPart) return result;
        for (NXOpen::Body* body : ModelBodies(targetPart)) {
            // This test applies even when unfiltered is set; that flag switches off only the
            // checks below.
            if (!allBodies && !body->IsSolidBody()) continue;
            if (!unfiltered) {
                if (body->IsBlanked()) continue;
                // Status 3 means a living object; any other status drops the body.
                if (UF_OBJ_ask_status(body->Tag()) != 3) continue;
                if (body->GetFaces().empty()) continue;
                const int layer = body->Layer();
                int status = 0;
                if (layer > 256) continue;
                // Status 4 is an inactive layer. If the layer's status cannot be read, the body is
                // kept.
                if (UF_LAYER_ask_status(layer, &status) == 0 && status == 4) continue;
            }
            result.push_back(body);
        }
        return result;
    });
}

tag_t findClosestEdge(tag_t feature, vectorC3d<double> point, double& distance) {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__, "findClosestEdge"};
    return traceRoutine(site, [&]() -> tag_t {
        // The distance query works between two objects, so a temporary point is created in the
        // part and deleted again before returning.
        double at[3] = {point.x, point.y, point.z};
        tag_t pointTag = 0;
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
            // On entry distance is the search limit, then it shrinks to the best value so far. An
            // equal value passes, so the last of several equally close edges wins: limit 5 and
            // edges at 4, 6 and 4 return the third.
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
                // One suitable face is enough. After the first match distance equals value, so a
                // second suitable face merely repeats the same assignment.
                if ((faceType == kCylindricalFace || faceType == kPlanarFace) && distance >= value) {
                    distance = value;
                    found = edge;
                }
            }
            if (faces) UF_MODL_delete_list(&faces);
        }
        if (edges) UF_MODL_delete_list(&edges);
        if (pointTag) UF_OBJ_delete_object(pointTag);
        return found;
    });
}

mzComStringC createUniqueName(const mzComStringC& inputName, int objectType) {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__, "createUniqueName"};
    return traceRoutine(site, [&]() -> mzComStringC {
        const tag_t work = UF_ASSEM_ask_work_part();
        // With "HOLE" and "HOLE_1" taken, the third round returns "HOLE_2". The name is not
        // reserved, so the object should get it before another name is requested.
        for (int32_t suffix = 0;; ++suffix) {
            const mzComStringC candidate =
                suffix == 0 ? inputName : inputName + "_" + mzComStringC::number(suffix);
            const std::string name = candidate.toUtf8();
            // The cycle continues from the tag it is given, so it has to start at 0 for every
            // candidate. A failing query counts as a free name.
            tag_t object = 0;
            if (UF_OBJ_cycle_by_name_and_type(work, name.c_str(), objectType, false, &object) != 0 ||
                object == 0)
                return candidate;
        }
    });
}

tag_t findTeamcenterFolderByName(tag_t baseFolder, const mzComStringC& folderName) {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__, "findTeamcenterFolderByName"};
    return traceRoutine(site, [&]() -> tag_t {
        const std::string wanted = folderName.toUtf8();
        int count = 0;
        UF_UGMGR_tag_t* contents = nullptr;
        // A folder that cannot be listed is treated as an empty one, so the caller gets 0 just as
        // for a name that is not there.
        if (UF_UGMGR_list_folder_contents(baseFolder, &count, &contents) != 0) count = 0;
        tag_t found = 0;
        for (int i = 0; i < count && !found; ++i) {
            int type = 0;
            char name[UF_UGMGR_NAME_BUFSIZE] = {};
            // Items of other types may bear the same name, so the type is checked before the name
            // is read.
            if (UF_UGMGR_ask_object_type(contents[i], &type) != 0 || type != UF_UGMGR_type_folder) continue;
            if (UF_UGMGR_ask_folder_name(contents[i], name) != 0) continue;
            if (wanted == name) found = contents[i];
        }
        if (contents) UF_free(contents);
        return found;
    });
}
