// The part's volume at a density, one density on every body, and NX materials on its solid bodies.
#include "platform/nxopen/nxopen/geometry.h"
#include "platform/nxopen/nxopen/material.h"
#include "platform/nxopen/nxopen/measure.h"
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/nxopen/session.h"
#include "platform/nxopen/uf_modl.h"
#include "platform/nxopen/uf_obj.h"
#include "platform/nxopen/uf_sf.h"
#include "plugin/TviaCadXchg/TviaCadXchgCallbacks.h"
#include "plugin/geomcore/cdlklib/ugpart.h"
#include "plugin/geomcore/cdlklib/ugtools.h"
#include "plugin/geomcore/helpers.h"
#include "plugin/geomcore/resources/module_resources.h"

#include <vector>

using namespace TviaCadXchg;

namespace {

constexpr char kTraceFile[] = "ugmaterial";
constexpr int kSolidType = 70;
constexpr int kBodySubtype = 0;

// The caller passes its own function and line, since __LINE__ in here would give the same place
// for every warning.
void Warn(warnLevel level, const mzComStringC& source, const mzComStringC& message, const char* function,
          int line) {
    displayCreationWarningI(level, source, message, mzComStringC::fromUtf8(moduleTranslationDomain()),
                            __FILE__, function, line);
}

// The bodies (type 70, subtype 0) of the part, in NX's cycling order; the type question is checked.
std::vector<tag_t> BodiesOf(tag_t ugActivePart) {
    // The tags are collected before the callers touch a body, so their changes do not happen in
    // the middle of the cycling.
    std::vector<tag_t> bodies;
    // Zero starts the cycle and also marks its end; in between, the last tag goes back in to get
    // the next object.
    tag_t bodyTag = 0;
    for (;;) {
        // clang-format off
        UF_CALL_FLAG_TEXT(UF_OBJ_cycle_objs_in_part( ugActivePart, 70, &bodyTag ),
                          "UF_OBJ_cycle_objs_in_part( ugActivePart, UF_solid_type, &bodyTag )", 1);
        // clang-format on
        if (bodyTag == 0) break;
        // Faces and edges share type 70 with bodies, so the type alone does not pick out a body;
        // the subtype has to be asked as well.
        int objectType = 0, subType = 0;
        // clang-format off
        UF_CALL(UF_OBJ_ask_type_and_subtype( bodyTag, &objectType, &subType ));
        // clang-format on
        if (objectType == kSolidType && subType == kBodySubtype) bodies.push_back(bodyTag);
    }
    return bodies;
}

} // namespace

// Measures in two ways: first all solid bodies of the session's work part in one go, then each
// body of ugActivePart by itself. The sum of the second way is the answer; the first counts only
// when the second measured no solid body. The call also changes the part, because the density is
// set on the bodies along the way.
double ugPartC::calculateVolume(UF_MODL_density_units_e units, double density) {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__,
                                 "calculateVolume(units, density)"};
    return traceRoutine(site, [&]() -> double {
        // A density of zero, below zero or under 1e-12 is replaced by NX's default in the asked
        // units. The parameter is a copy, so the caller's value stays.
        if (density < 1e-12) UF_CALL(UF_MODL_ask_default_density(units, &density));
        double result = 0;
        NXOpen::Part* work = NXOpen::Session::GetSession()->Parts()->Work();
        if (work) {
            std::vector<NXOpen::Body*> solids;
            for (NXOpen::Body* body : work->Bodies()->ToArray())
                if (body->IsSolidBody()) solids.push_back(body);
            if (!solids.empty()) {
                std::vector<double> accuracy(11, 0.0);
                accuracy[0] = 0.01;
                result = work->MeasureManager()->NewMassProperties({}, accuracy, solids)->Volume();
            }
        }
        // Every body takes the density; the result is the volume of all solid bodies together,
        // each measured in the given units.
        double total = 0;
        // Tells "no solid body was found" apart from a sum that happens to be zero.
        bool measured = false;
        for (tag_t bodyTag : BodiesOf(ugActivePart)) {
            // Comes before the solid test, so sheet bodies take the density too although they add
            // nothing to the sum.
            UF_CALL(UF_MODL_set_body_density(bodyTag, units, density));
            auto* body = dynamic_cast<NXOpen::Body*>(NXOpen::NXObjectManager::Get(bodyTag));
            if (!body || !body->IsSolidBody()) continue;
            const int count = 1, bodyType = 1, accuracy = 1;
            double acc_val[11] = {0.01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
            double massprop[47] = {};
            double massprop_stat[13] = {};
            UF_CALL(UF_MODL_ask_mass_props_3d(&bodyTag, count, bodyType, units, density, accuracy, acc_val,
                                              massprop, massprop_stat));
            // Element 1 of the mass properties is the volume. Two solids of 10 and 5 and one sheet
            // body give 15.
            total += massprop[1];
            measured = true;
        }
        return measured ? total : result;
    });
}

// Works on the bodies of the session's work part, not on ugActivePart. The answer is 1 even when
// that part has no bodies.
int ugPartC::setBodiesDensity(double density) {
    // A density up to 1e-8 counts as not given: the bodies keep theirs and the answer is 0. No
    // default is put in its place, unlike in calculateVolume.
    if (density <= 1e-8) return 0;
    NXOpen::Part* work = NXOpen::Session::GetSession()->Parts()->Work();
    if (!work) return 0;
    for (NXOpen::Body* body : work->Bodies()->ToArray())
        body->SetDensity(density);
    return 1;
}

// Tries the material libraries of the part's material manager first, then the UF library search,
// and links what it found to the bodies. 0 means an empty name, no valid part or no material of
// that name; a link that fails only warns and does not change the answer.
int ugPartC::setMaterial(const mzComStringC& material) {
    traceFrameC frame(kTraceFile, __PRETTY_FUNCTION__, __LINE__, mzComStringC("setMaterial:") + material,
                      kTraceLevelInfo);
    if (material.length() == 0) return 0;
    mzComStringC matName = material;
    mzComStringC libName;
    const int at = material.indexOf(mzComStringC("@"));
    if (at >= 0) {
        matName = material.left(at);
        libName = material.mid(at + 1);
    }
    const mzComStringC source =
        mzComStringC("Attribute creation; part '") + getNameValue() + mzComStringC("'");
    TVIA_TRACE(kTraceFile, kTraceLevelInfo,
               mzComStringC("(NXOpen::Part*)NXOpen::NXObjectManager::Get( ugActivePart )"));
    // The cast gives null for a tag that is no part, and the material manager below needs a real
    // one.
    auto* part = dynamic_cast<NXOpen::Part*>(NXOpen::NXObjectManager::Get(ugActivePart));
    if (!part) {
        Warn(warnFailure, source, mzComStringC("No valid conversion to Part Object found."),
             __PRETTY_FUNCTION__, __LINE__);
        TVIA_TRACE(kTraceFile, kTraceLevelError, mzComStringC("Exception"));
        return 0;
    }
    TVIA_TRACE(kTraceFile, kTraceLevelInfo, mzComStringC("part->MaterialManager()"));
    NXOpen::PhysicalMaterialCollection* collection = part->MaterialManager()->PhysicalMaterials();
    NXOpen::PhysicalMaterial* loaded = nullptr;
    try {
        if (at >= 0) {
            // Only the text after the last dot counts, in lower case, so "a.b.DAT" takes the
            // legacy way. That way passes the material name alone; libName is handed on only for
            // the other extensions.
            const int dot = libName.lastIndexOf(mzComStringC("."));
            const mzComStringC extension = dot >= 0 ? libName.mid(dot + 1).toLower() : mzComStringC();
            if (extension == mzComStringC("dat")) {
                TVIA_TRACE(kTraceFile, kTraceLevelInfo,
                           mzComStringC("collection->LoadFromLegacynxlibrary(Str2NXStr(matName))"));
                loaded = collection->LoadFromLegacynxlibrary(Str2NXStr(matName));
            } else {
                // The library file is named by the document; it is only read.
                TVIA_TRACE(kTraceFile, kTraceLevelInfo,
                           mzComStringC(
                               "collection->LoadFromMatmlLibrary(Str2NXStr( libName),Str2NXStr( matName))"));
                loaded = collection->LoadFromMatmlLibrary(Str2NXStr(libName), Str2NXStr(matName));
            }
        } else {
            TVIA_TRACE(kTraceFile, kTraceLevelInfo,
                       mzComStringC("collection->LoadFromNxlibrary(Str2NXStr(matName))"));
            loaded = collection->LoadFromNxlibrary(Str2NXStr(matName));
        }
    } catch (...) {
        // A failed load is not the end: the exception stops here, loaded is null, and the UF
        // search below gets its turn.
        Warn(warnSecondaryFailure, source, mzComStringC("Material with new API not found: ") + material,
             __PRETTY_FUNCTION__, __LINE__);
        loaded = nullptr;
    }
    tag_t materialTag = loaded ? loaded->Tag() : 0;
    if (materialTag == 0) {
        int count = 0;
        char** material_librefs = nullptr;
        char** material_names = nullptr;
        char** material_categories = nullptr;
        const std::string name = matName.toUtf8();
        // Searches by material name with both other filters open, so a library named after the "@"
        // plays no part here. Of several hits the first is taken.
        UF_CALL(UF_SF_ask_library_materials("*", "*", name.c_str(), &count, &material_librefs,
                                            &material_names, &material_categories));
        if (count <= 0) return 0;
        // clang-format off
        UF_CALL(UF_SF_retrieve_library_material( material_librefs[0], &materialTag ));
        // clang-format on
        UF_free_string_array(count, material_librefs);
        // The arrays belong to the caller and are freed with the count the search gave. The first
        // one had to live until the retrieval had read its entry 0.
        UF_free_string_array(count, material_names);
        UF_free_string_array(count, material_categories);
        if (materialTag == 0) return 1;
    }
    const mzComStringC engine = mzComStringC("Geometry engine; part '") + getNameValue() + mzComStringC("'");
    // The loop goes on after a failed link, so one body that refuses the material does not keep it
    // from the rest.
    for (tag_t bodyTag : BodiesOf(ugActivePart)) {
        // clang-format off
        const int status = UF_CALL(UF_SF_link_material( materialTag, bodyTag ));
        // clang-format on
        if (status != 0) {
            // Zero-filled, so it is a valid empty string even if no message text is written.
            char message[133] = {};
            UF_get_fail_message(status, message);
            Warn(warnCreationFailed, engine, mzComStringC::fromUtf8(message), __PRETTY_FUNCTION__, __LINE__);
        }
    }
    return 1;
}
