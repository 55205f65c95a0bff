#include "plugin/geomcore/cdlklib/ugphysprops.h"

#include "platform/nxopen/uf_assem.h"
#include "platform/nxopen/uf_part.h"
#include "platform/nxopen/uf_weight.h"
#include "plugin/geomcore/cdlklib/ugtools.h"
#include "plugin/meta/parametric/paramclassify.h"

namespace {

constexpr char kTraceFile[] = "ugphysprops";
// Below this a product or sum of catalog values counts as zero.
constexpr double kZero = 1e-8;

double Variable(const mDocClassifyIdInfoC& entry, const char* name) {
    return getDocClassifyVarValue(entry, mzComStringC(name), mzComStringC("0")).toDouble();
}

} // namespace

int assertPhysicalProperties(unsigned int partTag, mDocumentAttrC attr) {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__,
                                 "assertPhysicalProperties(partTag, attr)"};
    return traceRoutine(site, [&]() -> int {
        // The member holds the list's text form; a list stored as its children is read as well.
        const mDocClassifyListC list =
            mDocClassifyListC::fromClassificationInfo(attr.findChild("CLASSIFICATIONINFO"));
        const mDocClassifyInfoC vlt = list.findByName(mzComStringC("vlt"));
        if (!vlt.getNode()) return 1;
        const mDocClassifyIdInfoC entry = getDocClassifyIdInfo(vlt, mzComStringC("VLTPHYPROP"), 0);
        if (!entry.isIdInfo()) return 1;

        double mass = Variable(entry, "VLTMASSEXACT");     // kg
        double density = Variable(entry, "VLTDENSITY");    // kg/dm³
        double volume = Variable(entry, "VLTVOLUMEEXACT"); // dm³
        const double centre[3] = {Variable(entry, "VLT_COG_X"), Variable(entry, "VLT_COG_Y"),
                                  Variable(entry, "VLT_COG_Z")};
        if (mass == 0 && !(density * volume > kZero)) return density + volume > kZero ? -1 : 1;

        int units = 0;
        // clang-format off
        UF_CALL(UF_PART_ask_units( UF_ASSEM_ask_work_part(), &units ));
        // clang-format on
        UF_WEIGHT_properties_t props{};
        if (units == UF_PART_METRIC) {
            props.units = UF_WEIGHT_units_kmm;
            density /= 1000000; // kg/mm³
            volume *= 1000000;  // mm³
        } else {
            props.units = UF_WEIGHT_units_li;
            density *= 0.036127292; // lb/in³
            mass *= 2.20462;        // lb
            volume *= 61.0237441;   // in³
        }
        if (mass != 0) {
            props.mass = mass;
            props.mass_state = UF_WEIGHT_asserted;
            props.density_state = props.volume_state = UF_WEIGHT_unknown;
            if (density != 0) {
                props.density = density;
                props.density_state = UF_WEIGHT_asserted;
                props.volume = mass / density;
                props.volume_state = UF_WEIGHT_derived;
            } else if (volume != 0) {
                props.volume = volume;
                props.volume_state = UF_WEIGHT_asserted;
                props.density = mass / volume;
                props.density_state = UF_WEIGHT_derived;
            }
            props.moi_state = UF_WEIGHT_unknown;
        } else {
            props.density = density;
            props.density_state = UF_WEIGHT_asserted;
            props.volume = volume;
            props.volume_state = UF_WEIGHT_asserted;
            props.mass = volume * density;
            props.mass_state = UF_WEIGHT_derived;
            props.moi_state = UF_WEIGHT_asserted;
        }
        props.cache_state = UF_WEIGHT_asserted;
        props.accuracy = 1.0;
        props.area_state = UF_WEIGHT_unknown;
        for (int i = 0; i < 3; ++i)
            props.center_of_mass[i] = centre[i];
        props.cofm_state = UF_WEIGHT_asserted;
        const int ret = UF_WEIGHT_assert_part_props(partTag, &props);
        UF_CALL(ret);
        return ret;
    });
}
