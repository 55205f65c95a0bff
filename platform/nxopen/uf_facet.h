// Faceted models of solids: the triangles of a body, cycled facet by facet.
#pragma once

#include "platform/nxopen/uf.h"

typedef struct UF_FACET_parameters_s {
    int max_facet_edges;
    logical specify_surface_tolerance;
    double surface_dist_tolerance;
    double surface_angular_tolerance;
    logical specify_curve_tolerance;
    double curve_dist_tolerance;
    double curve_angular_tolerance;
    double curve_max_length;
    logical specify_convex_facets;
    logical specify_max_facet_size;
    double max_facet_size;
    int number_storage_type;
    logical specify_parameters;
    logical specify_view_direction;
    logical silh_view_direction;
    // Keep the face of each facet, so that UF_FACET_ask_face_id_of_solid_face and
    // UF_FACET_cycle_facets_in_face can answer.
    logical store_face_tags;
} UF_FACET_parameters_t, *UF_FACET_parameters_p_t;

#define UF_FACET_NULL_FACET_ID (-1)

extern "C" {

int UF_FACET_ask_default_parameters(UF_FACET_parameters_p_t parameters);
// A faceted model (object type 139) of the solid, or of the body of a face; parameters may be NULL
// for the defaults (face tags not stored).
int UF_FACET_facet_solid(tag_t solid, UF_FACET_parameters_p_t parameters, tag_t* model);
// The models of the solid (for a face: of its body), oldest first.
int UF_FACET_ask_models_of_solid(tag_t solid, int* count, tag_t** models);
int UF_FACET_disassoc_from_solid(tag_t model);
int UF_FACET_ask_available_solid(tag_t model, tag_t* solid);
int UF_FACET_ask_max_facet_verts(tag_t model, int* max_verts);
int UF_FACET_ask_n_facets_in_model(tag_t model, int* count);
// Facet ids after *facet (UF_FACET_NULL_FACET_ID starts and ends).
int UF_FACET_cycle_facets(tag_t model, int* facet);
int UF_FACET_ask_num_verts_in_facet(tag_t model, int facet, int* count);
int UF_FACET_ask_vertices_of_facet(tag_t model, int facet, int* count, double vertices[][3]);
int UF_FACET_ask_normals_of_facet(tag_t model, int facet, int* count, double normals[][3]);
int UF_FACET_ask_face_id_of_solid_face(tag_t model, tag_t face, int* face_id);
int UF_FACET_cycle_facets_in_face(tag_t model, int face_id, int* facet);
// A faceted model of no solid in the part, filled facet by facet: a facet has 3 or 4 vertices (a
// quadrilateral is kept as two triangles and makes the model answer 4 as its largest facet); the
// normals may be NULL (the facet's plane normal), the adjacency is not kept.
int UF_FACET_create_model(tag_t part, tag_t* model);
int UF_FACET_add_facet_to_model(tag_t model, int num_vertices, double vertices[][3], double normals[][3],
                                int adjacent_facets[], int* facet_id);
int UF_FACET_model_edits_done(tag_t model);
}
