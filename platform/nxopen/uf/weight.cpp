// UF_WEIGHT: weight properties a part asserts.
#include "platform/nxopen/uf/common.h"
#include "platform/nxopen/uf_weight.h"

#include <cmath>

using namespace nxopen::uf;

namespace {

bool ValidState(int state) {
    return state >= UF_WEIGHT_no_cache && state <= UF_WEIGHT_derived;
}

} // namespace

int UF_WEIGHT_assert_part_props(tag_t part, UF_WEIGHT_properties_p_t properties) {
    NX_ENTER("UF_WEIGHT_assert_part_props", part);
    if (int rc = Check(part, kTypePart)) return rc;
    if (!properties) return nxopen::core::kErrBadArgument;
    const UF_WEIGHT_properties_t& p = *properties;
    if (p.units < UF_WEIGHT_units_li || p.units > UF_WEIGHT_units_kmm) return nxopen::core::kErrBadArgument;
    for (const int state : {p.cache_state, p.density_state, p.volume_state, p.mass_state, p.area_state,
                            p.cofm_state, p.moi_state})
        if (!ValidState(state)) return nxopen::core::kErrBadArgument;
    for (const double value : {p.density, p.volume, p.mass, p.area})
        if (!std::isfinite(value) || value < 0) return nxopen::core::kErrBadArgument;
    WeightData w;
    w.units = p.units;
    w.cacheState = p.cache_state;
    w.accuracy = p.accuracy;
    w.density = p.density;
    w.densityState = p.density_state;
    w.volume = p.volume;
    w.volumeState = p.volume_state;
    w.mass = p.mass;
    w.massState = p.mass_state;
    w.area = p.area;
    w.areaState = p.area_state;
    w.centre = In3(p.center_of_mass);
    w.centreState = p.cofm_state;
    w.moments = In3(p.moments_of_inertia);
    w.products = In3(p.products_of_inertia);
    w.momentsState = p.moi_state;
    M().Edit(part).As<PartData>().weight = w;
    return 0;
}

int UF_WEIGHT_ask_part_props(tag_t part, UF_WEIGHT_properties_p_t properties) {
    NX_ENTER("UF_WEIGHT_ask_part_props", part);
    if (int rc = Check(part, kTypePart)) return rc;
    if (!properties) return nxopen::core::kErrBadArgument;
    const std::optional<WeightData>& weight = Get(part).As<PartData>().weight;
    if (!weight) return nxopen::core::kErrNotFound;
    const WeightData& w = *weight;
    UF_WEIGHT_properties_t& p = *properties;
    p = UF_WEIGHT_properties_t{};
    p.units = static_cast<UF_WEIGHT_units_type_t>(w.units);
    p.cache_state = static_cast<UF_WEIGHT_state_type_t>(w.cacheState);
    p.accuracy = w.accuracy;
    p.density = w.density;
    p.density_state = static_cast<UF_WEIGHT_state_type_t>(w.densityState);
    p.volume = w.volume;
    p.volume_state = static_cast<UF_WEIGHT_state_type_t>(w.volumeState);
    p.mass = w.mass;
    p.mass_state = static_cast<UF_WEIGHT_state_type_t>(w.massState);
    p.area = w.area;
    p.area_state = static_cast<UF_WEIGHT_state_type_t>(w.areaState);
    Copy3(w.centre, p.center_of_mass);
    p.cofm_state = static_cast<UF_WEIGHT_state_type_t>(w.centreState);
    Copy3(w.moments, p.moments_of_inertia);
    Copy3(w.products, p.products_of_inertia);
    p.moi_state = static_cast<UF_WEIGHT_state_type_t>(w.momentsState);
    return 0;
}
