// Modelling: lists, features and the history, expressions, bodies, faces and edges, and the
// geometric queries over them (mass, boxes, distances, rays).
#pragma once

#include "platform/nxopen/uf.h"

typedef struct uf_list_s {
    tag_t eid;
    struct uf_list_s* next;
} uf_list_t, *uf_list_p_t;

// Feature booleans (UF_MODL_ask_feature_boolean).
typedef enum {
    UF_NULLSIGN = 0,
    UF_POSITIVE = 1,
    UF_NEGATIVE = 2,
    UF_UNSIGNED = 3,
    UF_NO_BOOLEAN = 4,
} UF_FEATURE_SIGN;

// Body types.
#define UF_MODL_SOLID_BODY 5601
#define UF_MODL_SHEET_BODY 5602

// Face types.
#define UF_MODL_CYLINDRICAL_FACE 16
#define UF_MODL_CONICAL_FACE 17
#define UF_MODL_SPHERICAL_FACE 18
#define UF_MODL_TOROIDAL_FACE 19
#define UF_MODL_SWEPT_FACE 20
#define UF_MODL_PLANAR_FACE 22
#define UF_MODL_BLENDING_FACE 23
#define UF_MODL_PARAMETRIC_FACE 43
#define UF_MODL_OFFSET_FACE 65

// Edge types.
#define UF_MODL_LINEAR_EDGE 3001
#define UF_MODL_CIRCULAR_EDGE 3002
#define UF_MODL_ELLIPTICAL_EDGE 3003
#define UF_MODL_INTERSECTION_EDGE 3004

// Mass property units (UF_MODL_ask_mass_props_3d): 1 pounds and inches, 2 pounds and feet, 3 grams
// and centimetres, 4 kilograms and metres.
#define UF_MODL_pounds_inches 1
#define UF_MODL_pounds_feet 2
#define UF_MODL_grams_centimeters 3
#define UF_MODL_kilograms_meters 4
// Density units (UF_MODL_set_body_density), numbered as the mass property units they go with.
typedef enum UF_MODL_density_units_e {
    UF_MODL_pounds_in = 1,
    UF_MODL_pounds_ft = 2,
    UF_MODL_grams_cm = 3,
    UF_MODL_kilograms_m = 4,
    UF_MODL_kilograms_mm = 5,
} UF_MODL_density_units_t;

// A hit of UF_MODL_trace_a_ray.
typedef struct UF_MODL_ray_hit_point_info_s {
    tag_t hit_body;
    tag_t hit_face;
    double hit_point[3];
    double hit_normal[3];
} UF_MODL_ray_hit_point_info_t;

// The record of a symbolic thread (UF_MODL_create_symb_thread); texts are UTF-8 numbers or names.
typedef struct UF_MODL_symb_thread_data_s {
    tag_t cyl_face;           // the cylindrical face threaded
    tag_t start_face;         // a planar face or datum plane where it starts
    double axis_direction[3]; // into the face from the start
    int include_instances;
    int rotation;    // 1 right hand, 2 left hand
    int length_flag; // 1: the whole face
    int tapered;
    int num_starts;
    char* length;
    char* form;
    char* method;
    char* callout;
    char* major_dia;
    char* minor_dia;
    char* tapped_dia;
    char* pitch;
    char* angle;
    logical internal_thread;
} UF_MODL_symb_thread_data_t, *UF_MODL_symb_thread_data_p_t;

// Section rules (UF_MODL_create_section): the selection-intent rule types the session knows, each
// over an explicit list of objects.
#define UF_SC_RULE_EDGE_LIST 0
#define UF_SC_RULE_CURVE_LIST 30

// One rule's input: its type and the objects it takes (the caller's array, not NX's).
typedef struct UF_SC_input_data_s {
    int input_type;
    int num_curves;
    tag_t* curves;
    tag_t seed;
    double help_point[3];
    logical allow_gaps;
    double reserved[8];
} UF_SC_input_data_t, *UF_SC_input_data_p_t;

// A section's rules: n_rules entries of rule types and rule inputs, both arrays from
// UF_allocate_memory, freed by UF_MODL_free_section_data.
typedef struct UF_SC_section_data_s {
    int n_rules;
    int* rule_types;
    UF_SC_input_data_t* rules;
    double chaining_tolerance;
    double distance_tolerance;
    double angle_tolerance;
} UF_SC_section_data_t, *UF_SC_section_data_p_t;

// The routine NX asks about UDF parents it cannot place (UF_MODL_register_rpo_routine).
typedef int (*UF_MODL_rpo_f_p_t)(tag_t udf_feature);

extern "C" {

// Lists.
int UF_MODL_create_list(uf_list_p_t* list);
int UF_MODL_put_list_item(uf_list_p_t list, tag_t object);
int UF_MODL_ask_list_count(uf_list_p_t list, int* count);
int UF_MODL_ask_list_item(uf_list_p_t list, int index, tag_t* object);
int UF_MODL_delete_list_item(uf_list_p_t* list, tag_t object);
int UF_MODL_delete_list(uf_list_p_t* list);

// The part modelling works in.
int UF_MODL_active_part(tag_t body, int mode);
int UF_MODL_ask_distance_tolerance(double* tolerance);
int UF_MODL_update(void);
int UF_MODL_update_all_features(void);

// Features and the history.
int UF_MODL_ask_feat_type(tag_t feature, char** type);
int UF_MODL_ask_feat_name(tag_t feature, char** name);
int UF_MODL_ask_feat_body(tag_t feature, tag_t* body);
int UF_MODL_ask_body_feats(tag_t body, uf_list_p_t* features);
int UF_MODL_ask_feat_faces(tag_t feature, uf_list_p_t* faces);
int UF_MODL_ask_feat_edges(tag_t feature, uf_list_p_t* edges);
int UF_MODL_ask_face_feats(tag_t face, uf_list_p_t* features);
int UF_MODL_ask_edge_feats(tag_t edge, uf_list_p_t* features);
int UF_MODL_ask_object_feat(tag_t object, tag_t* feature);
// The objects a feature made: its datum plane or axis, a datum coordinate system's coordinate
// system, the body a creating feature made (allocated, UF_free; null when none).
int UF_MODL_ask_feat_object(tag_t feature, int* count, tag_t** objects);
// A datum axis's origin and unit direction; a datum plane's origin and unit normal.
int UF_MODL_ask_datum_axis_parms(tag_t datum_axis, double origin[3], double direction[3]);
int UF_MODL_ask_datum_plane(tag_t datum_plane, double origin[3], double normal[3]);
int UF_MODL_ask_time_stamp_of_feature(tag_t feature, int* time_stamp);
int UF_MODL_ask_feature_boolean(tag_t feature, UF_FEATURE_SIGN* sign);
int UF_MODL_ask_suppress_feature(tag_t feature, int* suppressed);
int UF_MODL_ask_suppress_list(uf_list_p_t* features);
// The instances of an instance set ("CIRCULAR_ISET", "LINEAR_ISET": the original first, then its
// copies in the set's order of positions) or of a pattern feature (its copies), a list the caller
// deletes.
int UF_MODL_ask_instance(tag_t feature, uf_list_p_t* instances);
// The instance set or pattern feature the feature is an instance of (the original included), 0
// when it is none's.
int UF_MODL_ask_instance_iset(tag_t feature, tag_t* iset);
// An instance set of the features along the work part's WCS: number_in_x copies distance_x apart
// along its X axis, each repeated number_in_y times distance_y apart along its Y axis; the texts
// are expressions. Position (r, i) is instance r * number_in_y + i. Method 0 only.
int UF_MODL_create_linear_iset(int method, const char* number_in_x, const char* distance_x,
                               const char* number_in_y, const char* distance_y, uf_list_p_t features,
                               tag_t* iset);
// An instance set of the features turned about the axis through origin along direction: number
// positions angle degrees apart (the original at position 0).
int UF_MODL_create_circular_iset(int method, const double origin[3], const double direction[3],
                                 const char* number, const char* angle, uf_list_p_t features, tag_t* iset);
int UF_MODL_suppress_feature(uf_list_p_t features);
int UF_MODL_unsuppress_feature(uf_list_p_t features);
int UF_MODL_delete_feature(uf_list_p_t features);
// Removes the parameters of the listed bodies: each keeps its shape as a body without features, and
// the expressions only its features used are gone.
int UF_MODL_delete_body_parms(uf_list_p_t body_list);
// Moves the features before (method 1) or after (method 2) the reference feature.
int UF_MODL_reorder_feature(tag_t reference, uf_list_p_t features, int method);
int UF_MODL_ask_current_feature(tag_t part, tag_t* feature);
int UF_MODL_ask_next_feature(tag_t feature, tag_t* next);
int UF_MODL_is_browseable_feature(tag_t feature, logical* browseable);
int UF_MODL_is_body_feature(tag_t feature, logical* is_body_feature);
// Parents and children of features; allocated arrays.
int UF_MODL_ask_feat_relatives(tag_t feature, int* n_parents, tag_t** parents, int* n_children,
                               tag_t** children);
// The objects the features stand on that are not among them (sections, parent features, the body
// the first works on), with names; allocated arrays (UF_free_string_array, UF_free), none: null.
int UF_MODL_ask_references_of_features(tag_t* features, int n_features, tag_t** parents, char*** parent_names,
                                       int* n_parents);
// Copies the features, in time-stamp order, into the displayed part. Each reference is either
// placed on its new parent (an object of the displayed part of the same type) or, for a null new
// parent, copied along (sections with their curves; a body the first feature works on becomes a
// new body; parent features are dropped). Every expression the features read is copied under its
// own name, or with "_1", "_2", ... where the part has that name. Modes 1 only. new_features
// (allocated) answers the copies in the order of features.
int UF_MODL_copy_paste_features(tag_t* features, int n_features, tag_t* parents, tag_t* new_parents,
                                int n_parents, int expression_mode, int parent_mode, tag_t** new_features);
// Moves what the features make by the rigid move from one coordinate system to another; method 2
// only: matrix holds 24 values, the first system's origin and x, y and z axes, then the second's.
int UF_MODL_move_feature(uf_list_p_t features, int method, double* matrix);
int UF_MODL_create_set_of_feature(const char* name, tag_t* features, int count, int embed, tag_t* set);
int UF_MODL_ask_set_from_name(const char* name, tag_t* set);

// Expressions.
int UF_MODL_create_exp(const char* expression);
int UF_MODL_create_exp_tag(const char* expression, tag_t* exp);
int UF_MODL_edit_exp(const char* expression);
int UF_MODL_delete_exp(const char* name);
int UF_MODL_eval_exp(const char* name, double* value);
int UF_MODL_ask_exp(const char* name, char expression[133]);
int UF_MODL_ask_exp_tag_value(tag_t exp, double* value);
int UF_MODL_ask_exp_tag_string(tag_t exp, char** expression);
int UF_MODL_dissect_exp_string(const char* expression, char** lhs, char** rhs, tag_t* exp);
int UF_MODL_ask_exps_of_part(tag_t part, int* count, tag_t** exps);
int UF_MODL_ask_exps_of_feature(tag_t feature, int* count, tag_t** exps);

// Bodies, faces and edges.
int UF_MODL_ask_body_type(tag_t body, int* body_type);
int UF_MODL_ask_body_faces(tag_t body, uf_list_p_t* faces);
int UF_MODL_ask_body_edges(tag_t body, uf_list_p_t* edges);
int UF_MODL_ask_face_edges(tag_t face, uf_list_p_t* edges);
int UF_MODL_ask_edge_faces(tag_t edge, uf_list_p_t* faces);
int UF_MODL_ask_face_body(tag_t face, tag_t* body);
int UF_MODL_ask_edge_body(tag_t edge, tag_t* body);
int UF_MODL_ask_face_type(tag_t face, int* type);
int UF_MODL_ask_face_data(tag_t face, int* type, double point[3], double dir[3], double box[6],
                          double* radius, double* rad_data, int* norm_dir);
int UF_MODL_ask_face_loops_count(tag_t face, int* count);
int UF_MODL_ask_face_uv_minmax(tag_t face, double uv_min_max[4]);
int UF_MODL_ask_face_parm(tag_t face, double ref_pnt[3], double parm[2], double face_pnt[3]);
int UF_MODL_ask_face_props(tag_t face, double param[2], double point[3], double u1[3], double v1[3],
                           double u2[3], double v2[3], double unit_norm[3], double radii[2]);
int UF_MODL_ask_face_min_radii(tag_t face, int* num_radii, double radii[2], double positions[6],
                               double params[4]);
int UF_MODL_ask_edge_type(tag_t edge, int* type);
int UF_MODL_ask_edge_verts(tag_t edge, double point1[3], double point2[3], int* vertex_count);
int UF_MODL_ask_bounding_box(tag_t object, double box[6]);
int UF_MODL_set_body_density(tag_t body, UF_MODL_density_units_t units, double density);
int UF_MODL_ask_body_density(tag_t body, UF_MODL_density_units_t units, double* density);
// The density of a body without one of its own, in the units.
int UF_MODL_ask_default_density(UF_MODL_density_units_t units, double* density);
// Mass properties of solid (type 1) or sheet (type 2) bodies in the units (1 to 4); a body's own
// density wins over the density argument. Results: [0] area, [1] volume, [2] mass,
// [3..5] centre of mass, [6..8] first moments, [9..11] moments of inertia about the WCS axes,
// [12..14] the same about the centroid, [15] the spherical moment, [16..18] products of
// inertia about the WCS, [19..21] the same about the centroid, [22..30] principal axes,
// [31..33] principal moments, [34..36] radii of gyration about the WCS axes, [37..39] the same
// about the centroid, [40] the spherical radius of gyration, [41..45] the density used (the
// first body's) and reserved zeros, [46] the count of bodies.
int UF_MODL_ask_mass_props_3d(tag_t* objects, int count, int type, int units, double density, int accuracy,
                              double* acc_value, double mass_props[47], double statistics[13]);
int UF_MODL_ask_minimum_dist_3(int guess_option, tag_t object1, tag_t object2, int guess1_given,
                               double guess1[3], int guess2_given, double guess2[3], double* distance,
                               double pt_on_obj1[3], double pt_on_obj2[3], double* accuracy);
// Intersection points of two objects (faces, edges, curves, bodies); allocated array of tags of
// new point objects. A line meets a face or edge between its ends, in order from its start.
int UF_MODL_intersect_objects(tag_t object1, tag_t object2, double tolerance, int* count,
                              tag_t** intersections);
// Hits of the ray with the bodies after transforming origin and direction by the 4×4 matrix
// (row-major, translation at [3], [7], [11]); nearest first, at most n_desired; allocated.
// A symbolic thread on the record's cylindrical face: a feature that changes no geometry.
int UF_MODL_create_symb_thread(UF_MODL_symb_thread_data_t* thread, tag_t* feature);
// A sheet body of one B-spline surface: poles num_u × num_v, u fastest, each (w·x, w·y, w·z, w);
// full knot vectors. The fix-up flags come back 0 (nothing was changed).
int UF_MODL_create_bsurf(int num_poles_u, int num_poles_v, int order_u, int order_v, double* knots_u,
                         double* knots_v, double* poles, tag_t* bsurf, int* knot_fixup, int* pole_fixup);
// Sections. initialize: no rules, the part's tolerances. init_sc_input_data: a rule of the type
// with no objects. create_section: a section in the part of `owner` (an object of the rules)
// collecting the rules' objects; start, help point and direction are optional.
int UF_MODL_initialize_section_data(UF_SC_section_data_t* data);
int UF_MODL_init_sc_input_data(int rule_type, UF_SC_input_data_t* input);
int UF_MODL_free_section_data(UF_SC_section_data_t* data);
int UF_MODL_create_section(tag_t owner, int n_section_data, UF_SC_section_data_t* section_data,
                           tag_t start_object, double* help_point, double* direction, logical reverse,
                           tag_t* section);

// User-defined features. A definition (feature type "UDF_DEF") names its parents and expressions,
// each with a prompt; arrays and prompt texts are NX's (UF_free, UF_free_string_array).
int UF_MODL_ask_udf_definition(tag_t udf_definition, tag_t** parents, char*** parent_prompts, int* n_parents,
                               tag_t** expressions, char*** expression_prompts, int* n_expressions);
// Copies the definition's features into the work part, each parent replaced by its new parent
// (a face or edge stands for its body) and each expression given its new right-hand side. The
// new feature ("UDF") groups the copies.
int UF_MODL_create_instantiated_udf(tag_t udf_definition, const char* cgm_name, tag_t* parents,
                                    tag_t* new_parents, int n_parents, tag_t* expressions, char** new_rhs,
                                    int n_expressions, tag_t* udf_feature);
int UF_MODL_register_rpo_routine(UF_MODL_rpo_f_p_t routine);
int UF_MODL_unregister_rpo_routine(void);
// NX's own routine for such parents: the session places every parent, so it has nothing to ask.
int UF_MODL_udf_rpo_menu(tag_t udf_feature);

int UF_MODL_trace_a_ray(int num_bodies, tag_t* bodies, double origin[3], double direction[3],
                        double transform[16], int num_desired, int* num_results,
                        UF_MODL_ray_hit_point_info_t** hit_list);
}
