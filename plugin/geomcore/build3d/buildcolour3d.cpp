// The part's colour and translucency: an exact colour through the part's colour table, whose
// entries this build redefines are marked with the name suffix "used".
#include "platform/nxopen/nxopen/display.h"
#include "platform/nxopen/nxopen/geometry.h"
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/uf_disp.h"
#include "platform/nxopen/uf_part.h"
#include "plugin/TviaCadXchg/TviaCadXchgCallbacks.h"
#include "plugin/TviaCore/trace.h"
#include "plugin/geomcore/build3d/build3dpart.h"
#include "plugin/geomcore/cdlklib/ugnames.h"
#include "plugin/geomcore/cdlklib/ugtools.h"
#include "plugin/geomcore/helpers.h"
#include "plugin/geomcore/resources/module_resources.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace {

// Sets the colour and translucency of a part's bodies. The wanted RGB value is first turned into
// an index of the colour table; if the nearest entry is not exact and default colours are not
// asked for, an entry is redefined to the wanted value. The name suffix written by Redefine is
// what Taken later looks for, so the table itself remembers between calls which entries are in
// use. The index is then applied to the bodies together with the translucency.
constexpr char kTraceFile[] = "buildcolour3d";
constexpr double kColourMatch = 1e-6;
const std::string kUsed = "used";

struct entryS {
    std::string name;
    double rgb[3] = {};
};

double Distance(const double a[3], const double b[3]) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                     (a[2] - b[2]) * (a[2] - b[2]));
}

// A name shorter than the suffix is never taken; "Red" is free, "Redused" and plain "used" are
// taken.
bool Taken(const entryS& e) {
    return e.name.size() >= kUsed.size() &&
           e.name.compare(e.name.size() - kUsed.size(), kUsed.size(), kUsed) == 0;
}

// The entry's name and colour; false when NX could not read it (reported as the flag says).
bool ReadEntry(int index, entryS& entry, bool careful) {
    char* name = nullptr;
    const int rc = careful ? UF_CALL(UF_DISP_ask_color(index, UF_DISP_rgb_model, &name, entry.rgb))
                           : UF_DISP_ask_color(index, UF_DISP_rgb_model, &name, entry.rgb);
    if (!careful && rc != 0)
        reportUFCallError(__FILE__, __PRETTY_FUNCTION__, __LINE__, "UF_DISP_ask_color", rc, 1);
    entry.name = name ? name : "";
    // NX allocates the name, so it is copied into the entry before it is released here.
    UF_free(name);
    return rc == 0;
}

// The old name followed by "used"; the name is shortened first where the table's names would
// otherwise cut the mark off.
void Redefine(int index, const entryS& entry, const double wanted[3]) {
    std::string name = entry.name.substr(0, UF_DISP_MAX_NAME_SIZE - kUsed.size()) + kUsed;
    double values[3] = {wanted[0], wanted[1], wanted[2]};
    // The index stays the same while its colour changes, so whatever already uses this index
    // changes colour too. That is why callers pass entries without the mark.
    UF_CALL(UF_DISP_set_color(index, UF_DISP_rgb_model, name.c_str(), values));
}

} // namespace

// Returns the colour index used, or -1 when no colour was given. A red component of -1 or less
// means no colour, a negative translucency means none; with neither, nothing is touched.
int meta3dComPartC::setPartColorAndTranslucency(const unsigned int& partTag, const vectorC3d<double>& color,
                                                double translucency, bool useDefaultColors) {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__, "setPartColorAndTranslucency"};
    return traceRoutine(site, [&]() -> int {
        int index = -1;
        if (color.x <= -1 && translucency < 0) return -1;
        double wanted[3] = {color.x, color.y, color.z};
        if (color.x > -1) {
            if (const int rc = UF_DISP_ask_closest_color(UF_DISP_rgb_model, wanted,
                                                         UF_DISP_CCM_EUCLIDEAN_DISTANCE, &index);
                rc != 0)
                reportUFCallError(
                    __FILE__, __PRETTY_FUNCTION__, __LINE__,
                    "UF_DISP_ask_closest_color - \"Error while trying to get color from Colortable.\"", rc,
                    1);
            // With default colours the nearest entry is accepted as it is and the table stays
            // unchanged.
            if (!useDefaultColors) {
                char partName[257] = {};
                UF_CALL(UF_PART_ask_part_name(partTag, partName));
                int count = 0;
                UF_CALL(UF_DISP_ask_color_count(&count));
                entryS closest;
                ReadEntry(index, closest, true);
                const double distance = Distance(closest.rgb, wanted);
                // A distance up to 1e-6 counts as exact, and the entry found is used without
                // redefining it.
                if (!Taken(closest) && distance > kColourMatch) {
                    Redefine(index, closest, wanted);
                } else if (Taken(closest) && distance > kColourMatch) {
                    // The nearest entry already holds another redefined colour, so the scan stops
                    // at the first entry that is either marked with the wanted colour or still
                    // free. If entry 1 is "Redused" in another colour and entry 2 is "Blue", entry
                    // 2 becomes "Blueused" and its index is used.
                    for (int i = 1; i < count; ++i) {
                        entryS entry;
                        if (!ReadEntry(i, entry, false)) continue;
                        const bool taken = Taken(entry);
                        if (taken && Distance(entry.rgb, wanted) < kColourMatch) {
                            index = i;
                            break;
                        }
                        if (!taken) {
                            Redefine(i, entry, wanted);
                            index = i;
                            break;
                        }
                        // Every entry up to the last is taken and differs, so the part gets a
                        // warning and the nearest colour instead of the exact one.
                        if (i == count - 1) {
                            TviaCadXchg::displayCreationWarningI(
                                TviaCadXchg::warnCreationFailed, mzComStringC("Geometry engine"),
                                mzComStringC("too many colors in part") +
                                    trimRight(mzComStringC::fromUtf8(partName)),
                                mzComStringC::fromUtf8(moduleTranslationDomain()), __FILE__,
                                __PRETTY_FUNCTION__, __LINE__);
                            UF_CALL(UF_DISP_ask_closest_color(UF_DISP_rgb_model, wanted,
                                                              UF_DISP_CCM_EUCLIDEAN_DISTANCE, &index));
                        }
                    }
                }
            }
        }

        auto* part = dynamic_cast<NXOpen::Part*>(NXOpen::NXObjectManager::Get(partTag));
        if (!part) return index;
        std::unique_ptr<NXOpen::DisplayModification> modification(
            part->DisplayManager()->NewDisplayModification());
        modification->SetApplyToAllFaces(true);
        modification->SetApplyToOwningParts(false);
        // The index is still -1 when just a translucency was given; the bodies then keep their
        // colour.
        if (index >= 0) modification->SetNewColor(index);
        // A document's value beyond 1 is full translucency; one that is no number changes nothing.
        if (translucency >= 0 && std::isfinite(translucency))
            modification->SetNewTranslucency(static_cast<int>(std::min(translucency, 1.0) * 100));
        // Apply takes displayable objects, and a vector of bodies does not convert to that, so the
        // pointers are copied one by one.
        std::vector<NXOpen::DisplayableObject*> bodies;
        for (NXOpen::Body* body : part->Bodies()->ToArray())
            bodies.push_back(body);
        modification->Apply(bodies);
        return index;
    });
}
