// UF_WEIGHT: weight properties a part asserts.
#include "platform/nxopen/uf/common.h"
#include "platform/nxopen/uf_weight.h"

#include <cmath>

using namespace nxopen::uf;

namespace {

// Keeps two separate weight records on a part: one asserted by the caller and read back as given,
// and one computed from solid bodies. The computed record is stored in grams and centimetres and
// converted to the requested units on each answer. Establishing resolves the object to a part,
// gathers its solids and those of its components, measures them and fills the cache that
// UF_WEIGHT_ask_props reads. Asking never computes anything, so a part has to be established
// first.
bool ValidState(int state) {
    return state >= UF_WEIGHT_no_cache && state <= UF_WEIGHT_derived;
}

} // namespace

int UF_WEIGHT_assert_part_props(tag_t part, UF_WEIGHT_properties_p_t properties) {
    NX_ENTER("UF_WEIGHT_assert_part_props", part);
    if (int rc = Check(part, kTypePart)) return rc;
    if (!properties) return nxopen::core::kErrBadArgument;
    const UF_WEIGHT_properties_t& p = *properties;
    // The units are checked as a range, so this relies on the order of the enum's values, as
    // ValidState does for the states.
    if (p.units < UF_WEIGHT_units_li || p.units > UF_WEIGHT_units_kmm) return nxopen::core::kErrBadArgument;
    for (const int state : {p.cache_state, p.density_state, p.volume_state, p.mass_state, p.area_state,
                            p.cofm_state, p.moi_state})
        if (!ValidState(state)) return nxopen::core::kErrBadArgument;
    // NaN needs the isfinite test, since it would pass value < 0. The centre and the products of
    // inertia are not in this list; they can rightly be negative.
    for (const double value : {p.density, p.volume, p.mass, p.area})
        if (!std::isfinite(value) || value < 0) return nxopen::core::kErrBadArgument;
    // The record is built only after every check has passed, so a refused call leaves the earlier
    // assertion in place.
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
    // Replaces the whole asserted record and leaves weightCache alone, so UF_WEIGHT_ask_props does
    // not see these values.
    M().Edit(part).As<PartData>().weight = w;
    return 0;
}

int UF_WEIGHT_ask_part_props(tag_t part, UF_WEIGHT_properties_p_t properties) {
    NX_ENTER("UF_WEIGHT_ask_part_props", part);
    if (int rc = Check(part, kTypePart)) return rc;
    if (!properties) return nxopen::core::kErrBadArgument;
    const std::optional<WeightData>& weight = Get(part).As<PartData>().weight;
    // A part that never had properties asserted reports not found, unlike UF_WEIGHT_ask_props,
    // which answers zeros for an empty cache.
    if (!weight) return nxopen::core::kErrNotFound;
    const WeightData& w = *weight;
    UF_WEIGHT_properties_t& p = *properties;
    p = UF_WEIGHT_properties_t{};
    // The values go out in the units they were asserted in; no conversion takes place.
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

namespace {

// Centimetres and grams in one length and one mass unit of the record's units.
bool UnitFactors(int units, double* cmPerLength, double* gPerMass) {
    // Grams in one pound.
    constexpr double lb = 453.59237;
    switch (units) {
    case UF_WEIGHT_units_li:
        *cmPerLength = 2.54, *gPerMass = lb;
        return true;
    case UF_WEIGHT_units_lf:
        *cmPerLength = 30.48, *gPerMass = lb;
        return true;
    case UF_WEIGHT_units_gc:
        *cmPerLength = 1, *gPerMass = 1;
        return true;
    case UF_WEIGHT_units_gm:
        *cmPerLength = 0.1, *gPerMass = 1;
        return true;
    case UF_WEIGHT_units_km:
        *cmPerLength = 100, *gPerMass = 1000;
        return true;
    case UF_WEIGHT_units_kmm:
        *cmPerLength = 0.1, *gPerMass = 1000;
        return true;
    }
    // The outputs are left untouched for unknown units, so callers start them at 1.
    return false;
}

// The part whose cache stands for the tag: a part, a component's part, a family instance's loaded
// template.
int WeightPart(tag_t object, Tag* part) {
    // A family instance that isn't alive itself is weighed through its family's template, and
    // reports not loaded if there is none. One that is alive goes on to the ordinary checks.
    if (const nxopen::core::Host::FamilyInstance* instance = FamilyInstanceRecord(object)) {
        if (!M().Alive(object)) {
            *part = TemplateOfFamily(instance->family);
            return *part == kNullTag ? nxopen::core::kErrNotLoaded : 0;
        }
    }
    if (int rc = Check(object)) return rc;
    const Object& o = Get(object);
    if (o.type == kTypePart) {
        *part = object;
        return 0;
    }
    // A component leads to its prototype part, which must be loaded. Components of the same part
    // therefore share one cache.
    if (o.type == kTypeComponent && o.Is<OccurrenceData>()) {
        const Tag prototype = o.As<OccurrenceData>().prototype;
        if (!M().Alive(prototype)) return nxopen::core::kErrNotLoaded;
        *part = prototype;
        return 0;
    }
    return nxopen::core::kErrWrongType;
}

// The g/cm record in the units.
void Answer(const WeightData& w, int units, UF_WEIGHT_properties_t* out) {
    double L = 1, m = 1;
    // The result isn't checked here: the callers have already refused unknown units.
    UnitFactors(units, &L, &m);
    UF_WEIGHT_properties_t& p = *out;
    p = UF_WEIGHT_properties_t{};
    p.units = static_cast<UF_WEIGHT_units_type_t>(units);
    p.cache_state = static_cast<UF_WEIGHT_state_type_t>(w.cacheState);
    p.accuracy = w.accuracy;
    // Density is mass over length cubed, so it is divided by the mass factor and multiplied by the
    // length factor three times. In pounds and inches, 1 g/cm3 becomes 2.54 * 2.54 * 2.54 /
    // 453.59237, about 0.0361.
    p.density = w.density / m * L * L * L;
    p.density_state = static_cast<UF_WEIGHT_state_type_t>(w.densityState);
    // With L = 0.1 for millimetres, 1 cm3 becomes 1 / 0.001 = 1000 mm3.
    p.volume = w.volume / (L * L * L);
    p.volume_state = static_cast<UF_WEIGHT_state_type_t>(w.volumeState);
    p.mass = w.mass / m;
    p.mass_state = static_cast<UF_WEIGHT_state_type_t>(w.massState);
    p.area = w.area / (L * L);
    p.area_state = static_cast<UF_WEIGHT_state_type_t>(w.areaState);
    for (int k = 0; k < 3; ++k) {
        p.center_of_mass[k] = w.centre[k] / L;
        // Moments and products are mass times length squared. In grams and millimetres, 1 g cm2
        // becomes 1 / (1 * 0.1 * 0.1) = 100.
        p.moments_of_inertia[k] = w.moments[k] / (m * L * L);
        p.products_of_inertia[k] = w.products[k] / (m * L * L);
    }
    p.cofm_state = static_cast<UF_WEIGHT_state_type_t>(w.centreState);
    p.moi_state = static_cast<UF_WEIGHT_state_type_t>(w.momentsState);
}

// The solid bodies of the part occurrence's loaded components, all levels down, as seen in the
// occurrence's tree (placed in its root part's space); suppressed components count nothing.
void ComponentSolids(Tag partOccurrence, std::vector<tag_t>* solids) {
    for (const Tag child : Get(partOccurrence).As<OccurrenceData>().children) {
        const Object* o = M().Alive(child);
        if (!o || !o->Is<OccurrenceData>()) continue;
        const OccurrenceData& d = o->As<OccurrenceData>();
        const Object* instance = M().Alive(d.instance);
        // Skipping a suppressed component skips everything below it too, as the recursion is not
        // reached.
        if (instance && instance->Is<InstanceData>() && instance->As<InstanceData>().suppressed) continue;
        // A component whose part isn't loaded is passed over without an error, along with its
        // subtree, so the sum covers loaded parts only.
        if (!M().Alive(d.prototype)) continue;
        // Each solid is added as its occurrence under this child, not as the prototype's body. A
        // part placed twice therefore counts twice, each time at its own position.
        for (const Tag body : Bodies(d.prototype))
            if (geom::KindOf(BodyShape(body)) == geom::BodyKind::kSolid)
                if (const Tag seen = ObjectOccurrence(child, body)) solids->push_back(seen);
        // The child is itself a part occurrence, so its own children are gathered the same way.
        ComponentSolids(child, solids);
    }
}

// Computes the properties of the object's part, stores them in weightCache and answers in the
// requested units.
int Establish(tag_t object, double accuracy, int units, UF_WEIGHT_properties_p_t properties) {
    double L = 1, m = 1;
    // The units are tested before any work, so a bad value can't leave a new cache behind; the
    // factors themselves are applied later in Answer.
    if (!properties || !UnitFactors(units, &L, &m)) return nxopen::core::kErrBadArgument;
    Tag part = kNullTag;
    if (int rc = WeightPart(object, &part)) return rc;
    std::vector<tag_t> solids;
    // Only solid bodies count; bodies of other kinds are skipped.
    for (const Tag body : Bodies(part))
        if (geom::KindOf(BodyShape(body)) == geom::BodyKind::kSolid) solids.push_back(body);
    // An assembly weighs what its components hold, as NX's assembly weight management sums them.
    if (!Members(part, kTypeInstance).empty()) ComponentSolids(RootOccurrence(part), &solids);
    WeightData w;
    // The cache is held in grams and centimetres whatever units were asked for, so a later
    // UF_WEIGHT_ask_props can convert it to any of them.
    w.units = UF_WEIGHT_units_gc;
    w.cacheState = UF_WEIGHT_cached;
    w.accuracy = accuracy;
    w.densityState = w.volumeState = w.massState = w.areaState = w.centreState = w.momentsState =
        UF_WEIGHT_cached;
    // This density stands when there is nothing to measure: a part without solids answers it with
    // zero mass, volume and area, and is still marked as cached.
    w.density = kDefaultDensity / 1000;
    if (!solids.empty()) {
        double props[47] = {};
        // The results go straight into the gram and centimetre record, so the call has to measure
        // in those units. On failure the function returns before the cache is written, and the
        // previous one stays.
        if (int rc = UF_MODL_ask_mass_props_3d(solids.data(), static_cast<int>(solids.size()), 1, 3,
                                               kDefaultDensity / 1000, 1, nullptr, props, nullptr))
            return rc;
        w.area = props[0];
        w.volume = props[1];
        w.mass = props[2];
        // The overall density is total mass over total volume; the test avoids dividing by zero.
        if (w.volume > 0) w.density = w.mass / w.volume;
        w.centre = {props[3], props[4], props[5]};
        w.moments = {props[12], props[13], props[14]};
        // The mass-property array's centroidal products are xy, yz, xz.
        w.products = {props[19], props[21], props[20]};
    }
    // Stored on the resolved part, not on the component that was passed in.
    M().Edit(part).As<PartData>().weightCache = w;
    Answer(w, units, properties);
    return 0;
}

} // namespace

int UF_WEIGHT_ask_props(tag_t object, UF_WEIGHT_units_type_t units, UF_WEIGHT_properties_p_t properties) {
    NX_ENTER("UF_WEIGHT_ask_props", object, static_cast<int>(units));
    double L = 1, m = 1;
    if (!properties || !UnitFactors(units, &L, &m)) return nxopen::core::kErrBadArgument;
    Tag part = kNullTag;
    // The same resolution as in Establish, so a component reads the cache of its prototype part.
    if (int rc = WeightPart(object, &part)) return rc;
    const std::optional<WeightData>& cache = Get(part).As<PartData>().weightCache;
    // A missing cache is not an error: the call returns 0 with a zeroed record that carries only
    // the requested units. Callers must not take the zero mass for a measured one.
    if (!cache) {
        *properties = UF_WEIGHT_properties_t{};
        properties->units = units;
        return 0;
    }
    Answer(*cache, units, properties);
    return 0;
}

int UF_WEIGHT_estab_part_props(tag_t part, double accuracy, logical, UF_WEIGHT_units_type_t units,
                               UF_WEIGHT_properties_p_t properties, UF_WEIGHT_exceptions_p_t) {
    NX_ENTER("UF_WEIGHT_estab_part_props", part, accuracy, static_cast<int>(units));
    return Establish(part, accuracy, units, properties);
}

int UF_WEIGHT_estab_comp_props(tag_t component, double accuracy, logical, UF_WEIGHT_units_type_t units,
                               UF_WEIGHT_properties_p_t properties, UF_WEIGHT_exceptions_p_t) {
    NX_ENTER("UF_WEIGHT_estab_comp_props", component, accuracy, static_cast<int>(units));
    // Restricts this call to components; UF_WEIGHT_estab_part_props accepts whatever WeightPart
    // can resolve, components included.
    if (int rc = Check(component, kTypeComponent)) return rc;
    return Establish(component, accuracy, units, properties);
}

int UF_WEIGHT_init_exceptions(UF_WEIGHT_exceptions_p_t exceptions) {
    NX_ENTER("UF_WEIGHT_init_exceptions");
    if (!exceptions) return nxopen::core::kErrBadArgument;
    *exceptions = UF_WEIGHT_exceptions_t{};
    return 0;
}

int UF_WEIGHT_free_exceptions(UF_WEIGHT_exceptions_p_t exceptions) {
    NX_ENTER("UF_WEIGHT_free_exceptions");
    if (!exceptions) return nxopen::core::kErrBadArgument;
    *exceptions = UF_WEIGHT_exceptions_t{};
    return 0;
}
