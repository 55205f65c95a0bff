// UF_FACET: faceted models of solids, read facet by facet.
#include "platform/nxopen/uf/common.h"
#include "platform/nxopen/uf_facet.h"

#include <algorithm>
#include <cmath>

using namespace nxopen::uf;

namespace {

constexpr double kDefaultTolerance = 0.0;

const FacetData* Faceted(tag_t model, int* rc) {
    *rc = Check(model, kTypeFacetedModel);
    return *rc ? nullptr : &Get(model).As<FacetData>();
}

} // namespace

extern "C" {

int UF_FACET_ask_default_parameters(UF_FACET_parameters_p_t parameters) {
    NX_ENTER("UF_FACET_ask_default_parameters");
    if (!parameters) return nxopen::core::kErrBadArgument;
    *parameters = {};
    parameters->max_facet_edges = 3;
    parameters->surface_dist_tolerance = kDefaultTolerance;
    parameters->surface_angular_tolerance = 0.35;
    parameters->curve_dist_tolerance = kDefaultTolerance;
    parameters->curve_angular_tolerance = 0.35;
    return 0;
}

int UF_FACET_facet_solid(tag_t solid, UF_FACET_parameters_p_t parameters, tag_t* model) {
    NX_ENTER("UF_FACET_facet_solid", solid);
    if (int rc = Check(solid, kTypeSolid)) return rc;
    if (!model) return nxopen::core::kErrBadArgument;
    if (Get(solid).subtype == kSubFace) solid = Get(solid).As<FaceEdgeData>().body;
    if (Get(solid).subtype != kSubBody) return nxopen::core::kErrBadArgument;
    if (parameters && parameters->max_facet_edges < 3) return nxopen::core::kErrBadArgument;
    if (!Evaluating()) return nxopen::core::kErrNotEvaluated;
    const geom::Shape s = BodyShape(solid);
    if (s.Empty()) return nxopen::core::kErrKernel;
    const double deviation =
        parameters && parameters->specify_surface_tolerance ? parameters->surface_dist_tolerance : 0.0;
    const auto mesh = geom::Facets(s, deviation);
    FacetData d;
    d.solid = solid;
    d.faceTags = parameters && parameters->store_face_tags;
    for (size_t f = 0; f < mesh->faces.size(); ++f) {
        const geom::FaceMesh& fm = mesh->faces[f];
        for (const auto& t : fm.triangles) {
            d.triangles.push_back({fm.vertices[t[0]], fm.vertices[t[1]], fm.vertices[t[2]]});
            d.normals.push_back({fm.normals[t[0]], fm.normals[t[1]], fm.normals[t[2]]});
            d.faceOf.push_back(static_cast<int>(f));
        }
    }
    *model = M().Create(kTypeFacetedModel, 0, Get(solid).part, std::move(d), true).tag;
    return 0;
}

int UF_FACET_ask_models_of_solid(tag_t solid, int* count, tag_t** models) {
    NX_ENTER("UF_FACET_ask_models_of_solid", solid);
    if (int rc = Check(solid, kTypeSolid)) return rc;
    if (!count || !models) return nxopen::core::kErrBadArgument;
    if (Get(solid).subtype == kSubFace) solid = Get(solid).As<FaceEdgeData>().body;
    std::vector<Tag> out;
    M().ForEach([&](const Object& o) {
        if (o.alive && o.Is<FacetData>() && o.As<FacetData>().solid == solid) out.push_back(o.tag);
    });
    *count = static_cast<int>(out.size());
    *models = nxopen::core::AllocateArray(out);
    return 0;
}

int UF_FACET_disassoc_from_solid(tag_t model) {
    NX_ENTER("UF_FACET_disassoc_from_solid", model);
    int rc;
    if (!Faceted(model, &rc)) return rc;
    M().Edit(model).As<FacetData>().solid = kNullTag;
    return 0;
}

int UF_FACET_ask_available_solid(tag_t model, tag_t* solid) {
    NX_ENTER("UF_FACET_ask_available_solid", model);
    int rc;
    const FacetData* d = Faceted(model, &rc);
    if (!d) return rc;
    if (!solid) return nxopen::core::kErrBadArgument;
    *solid = d->solid != kNullTag && M().Alive(d->solid) ? d->solid : NULL_TAG;
    return 0;
}

int UF_FACET_ask_max_facet_verts(tag_t model, int* max_verts) {
    NX_ENTER("UF_FACET_ask_max_facet_verts", model);
    int rc;
    if (!Faceted(model, &rc)) return rc;
    if (!max_verts) return nxopen::core::kErrBadArgument;
    *max_verts = Get(model).As<FacetData>().maxVerts;
    return 0;
}

int UF_FACET_ask_n_facets_in_model(tag_t model, int* count) {
    NX_ENTER("UF_FACET_ask_n_facets_in_model", model);
    int rc;
    const FacetData* d = Faceted(model, &rc);
    if (!d) return rc;
    if (!count) return nxopen::core::kErrBadArgument;
    *count = static_cast<int>(d->triangles.size());
    return 0;
}

int UF_FACET_cycle_facets(tag_t model, int* facet) {
    NX_ENTER("UF_FACET_cycle_facets", model, facet ? *facet : 0);
    int rc;
    const FacetData* d = Faceted(model, &rc);
    if (!d) return rc;
    if (!facet || *facet < -1) return nxopen::core::kErrBadArgument;
    const int next = *facet + 1;
    *facet = next < static_cast<int>(d->triangles.size()) ? next : UF_FACET_NULL_FACET_ID;
    return 0;
}

int UF_FACET_ask_num_verts_in_facet(tag_t model, int facet, int* count) {
    NX_ENTER("UF_FACET_ask_num_verts_in_facet", model, facet);
    int rc;
    const FacetData* d = Faceted(model, &rc);
    if (!d) return rc;
    if (!count || facet < 0 || facet >= static_cast<int>(d->triangles.size()))
        return nxopen::core::kErrBadArgument;
    *count = 3;
    return 0;
}

int UF_FACET_ask_vertices_of_facet(tag_t model, int facet, int* count, double vertices[][3]) {
    NX_ENTER("UF_FACET_ask_vertices_of_facet", model, facet);
    int rc;
    const FacetData* d = Faceted(model, &rc);
    if (!d) return rc;
    if (!count || !vertices || facet < 0 || facet >= static_cast<int>(d->triangles.size()))
        return nxopen::core::kErrBadArgument;
    *count = 3;
    for (int k = 0; k < 3; ++k)
        Copy3(d->triangles[facet][k], vertices[k]);
    return 0;
}

int UF_FACET_ask_normals_of_facet(tag_t model, int facet, int* count, double normals[][3]) {
    NX_ENTER("UF_FACET_ask_normals_of_facet", model, facet);
    int rc;
    const FacetData* d = Faceted(model, &rc);
    if (!d) return rc;
    if (!count || !normals || facet < 0 || facet >= static_cast<int>(d->normals.size()))
        return nxopen::core::kErrBadArgument;
    *count = 3;
    for (int k = 0; k < 3; ++k)
        Copy3(d->normals[facet][k], normals[k]);
    return 0;
}

int UF_FACET_ask_face_id_of_solid_face(tag_t model, tag_t face, int* face_id) {
    NX_ENTER("UF_FACET_ask_face_id_of_solid_face", model, face);
    int rc;
    const FacetData* d = Faceted(model, &rc);
    if (!d) return rc;
    if (int r = Check(face, kTypeSolid)) return r;
    if (!face_id || Get(face).subtype != kSubFace) return nxopen::core::kErrBadArgument;
    const Object& f = Get(face);
    if (f.As<FaceEdgeData>().body != d->solid || !d->faceTags) return nxopen::core::kErrWrongType;
    *face_id = f.As<FaceEdgeData>().index;
    return 0;
}

int UF_FACET_cycle_facets_in_face(tag_t model, int face_id, int* facet) {
    NX_ENTER("UF_FACET_cycle_facets_in_face", model, face_id, facet ? *facet : 0);
    int rc;
    const FacetData* d = Faceted(model, &rc);
    if (!d) return rc;
    if (!facet || *facet < -1) return nxopen::core::kErrBadArgument;
    for (int i = *facet + 1; i < static_cast<int>(d->faceOf.size()); ++i)
        if (d->faceOf[i] == face_id) {
            *facet = i;
            return 0;
        }
    *facet = UF_FACET_NULL_FACET_ID;
    return 0;
}

int UF_FACET_create_model(tag_t part, tag_t* model) {
    NX_ENTER("UF_FACET_create_model", part);
    if (int rc = Check(part, kTypePart)) return rc;
    if (!model) return nxopen::core::kErrBadArgument;
    *model = M().Create(kTypeFacetedModel, 0, part, FacetData{}, true).tag;
    return 0;
}

int UF_FACET_add_facet_to_model(tag_t model, int num_vertices, double vertices[][3], double normals[][3],
                                int adjacent_facets[], int* facet_id) {
    NX_ENTER("UF_FACET_add_facet_to_model", model, num_vertices);
    int rc;
    if (!Faceted(model, &rc)) return rc;
    if (!vertices || (num_vertices != 3 && num_vertices != 4)) return nxopen::core::kErrBadArgument;
    FacetData& d = M().Edit(model).As<FacetData>();
    if (facet_id) *facet_id = static_cast<int>(d.triangles.size());
    auto add = [&](int a, int b, int c) {
        const std::array<Vec3, 3> t{In3(vertices[a]), In3(vertices[b]), In3(vertices[c])};
        const Vec3 u{t[1][0] - t[0][0], t[1][1] - t[0][1], t[1][2] - t[0][2]};
        const Vec3 v{t[2][0] - t[0][0], t[2][1] - t[0][1], t[2][2] - t[0][2]};
        Vec3 n{u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
        const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        if (length > 0) n = {n[0] / length, n[1] / length, n[2] / length};
        d.triangles.push_back(t);
        if (normals)
            d.normals.push_back({In3(normals[a]), In3(normals[b]), In3(normals[c])});
        else
            d.normals.push_back({n, n, n});
        d.faceOf.push_back(-1);
    };
    add(0, 1, 2);
    if (num_vertices == 4) {
        add(0, 2, 3);
        d.maxVerts = 4;
    }
    return 0;
}

int UF_FACET_model_edits_done(tag_t model) {
    NX_ENTER("UF_FACET_model_edits_done", model);
    int rc;
    return Faceted(model, &rc) ? 0 : rc;
}

} // extern "C"
