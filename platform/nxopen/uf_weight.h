// Weight properties: values a part asserts in place of what NX would compute from its geometry, and
// the properties NX establishes from a part's solids and keeps as the part's cache.
#pragma once

#include "platform/nxopen/uf.h"

// The unit pairs of a record.
typedef enum UF_WEIGHT_units_type_e : int {
    UF_WEIGHT_units_li = 1, // pounds, inches
    UF_WEIGHT_units_lf = 2, // pounds, feet
    UF_WEIGHT_units_gm = 3, // grams, millimetres
    UF_WEIGHT_units_gc = 4, // grams, centimetres: the units the proxy model's mass cache is kept in
    UF_WEIGHT_units_km = 5, // kilograms, metres
    UF_WEIGHT_units_kmm = 6 // kilograms, millimetres
} UF_WEIGHT_units_type_t;

// The state of each value.
typedef enum UF_WEIGHT_state_type_e : int {
    UF_WEIGHT_no_cache = 0,
    UF_WEIGHT_cached = 1,
    UF_WEIGHT_asserted = 2, // given
    UF_WEIGHT_unknown = 3,
    UF_WEIGHT_inherited = 4,
    UF_WEIGHT_assumed = 5,
    UF_WEIGHT_derived = 6 // derived from the other values
} UF_WEIGHT_state_type_t;

typedef struct UF_WEIGHT_properties_s {
    UF_WEIGHT_units_type_t units;
    UF_WEIGHT_state_type_t cache_state;
    double accuracy;
    double density;
    UF_WEIGHT_state_type_t density_state;
    double volume;
    UF_WEIGHT_state_type_t volume_state;
    double mass;
    UF_WEIGHT_state_type_t mass_state;
    double area;
    UF_WEIGHT_state_type_t area_state;
    double center_of_mass[3];
    UF_WEIGHT_state_type_t cofm_state;
    double moments_of_inertia[3];
    double products_of_inertia[3];
    UF_WEIGHT_state_type_t moi_state;
} UF_WEIGHT_properties_t, *UF_WEIGHT_properties_p_t;

// What an establishing call could not measure (kept empty here: every solid is measured).
typedef struct UF_WEIGHT_exceptions_s {
    int n_exceptions;
    int* exception_counts;
} UF_WEIGHT_exceptions_t, *UF_WEIGHT_exceptions_p_t;

extern "C" {

// Asserts the record's values for the part (replacing what it asserted before). Refused: no part,
// no record, units or states outside their enumerations, a density, volume, mass or area that is
// negative or not finite.
int UF_WEIGHT_assert_part_props(tag_t part, UF_WEIGHT_properties_p_t properties);
// The record last asserted; 1600006 when the part asserts nothing.
int UF_WEIGHT_ask_part_props(tag_t part, UF_WEIGHT_properties_p_t properties);
// The part's cached properties in the units: a record whose cache_state is UF_WEIGHT_no_cache (all
// values 0) while nothing is established. The tag is a part, a component (its part) or a family
// instance (its family's loaded template; 1600013 when the template is not loaded).
int UF_WEIGHT_ask_props(tag_t object, UF_WEIGHT_units_type_t units, UF_WEIGHT_properties_p_t properties);
// Measures the part's solid bodies (OCCT's BRepGProp, the bodies' own densities, else the default
// density), keeps the result as the part's cache (undone with the model) and answers it in the
// units: moments of inertia and products (xy, xz, yz) about the centre of mass. A part without a
// solid answers zeros with the cache state UF_WEIGHT_cached. The accuracy is not used.
int UF_WEIGHT_estab_part_props(tag_t part, double accuracy, logical update_cache,
                               UF_WEIGHT_units_type_t units, UF_WEIGHT_properties_p_t properties,
                               UF_WEIGHT_exceptions_p_t exceptions);
// The same for a component: its part's solids, in the part's own coordinates.
int UF_WEIGHT_estab_comp_props(tag_t component, double accuracy, logical update_cache,
                               UF_WEIGHT_units_type_t units, UF_WEIGHT_properties_p_t properties,
                               UF_WEIGHT_exceptions_p_t exceptions);
int UF_WEIGHT_init_exceptions(UF_WEIGHT_exceptions_p_t exceptions);
int UF_WEIGHT_free_exceptions(UF_WEIGHT_exceptions_p_t exceptions);
}
