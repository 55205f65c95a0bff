// Weight properties: values a part asserts in place of what NX would compute from its geometry.
#pragma once

#include "platform/nxopen/uf.h"

// The unit pairs of a record.
typedef enum UF_WEIGHT_units_type_e : int {
    UF_WEIGHT_units_li = 1, // pounds, inches
    UF_WEIGHT_units_lf = 2, // pounds, feet
    UF_WEIGHT_units_gc = 3, // grams, centimetres
    UF_WEIGHT_units_gm = 4, // grams, millimetres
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

extern "C" {

// Asserts the record's values for the part (replacing what it asserted before). Refused: no part,
// no record, units or states outside their enumerations, a density, volume, mass or area that is
// negative or not finite.
int UF_WEIGHT_assert_part_props(tag_t part, UF_WEIGHT_properties_p_t properties);
// The record last asserted; 1600006 when the part asserts nothing.
int UF_WEIGHT_ask_part_props(tag_t part, UF_WEIGHT_properties_p_t properties);
}
