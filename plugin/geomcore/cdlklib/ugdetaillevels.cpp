// Detail levels of a part: for each of the levels "HI", "MED" and "LO" the part's features minus
// the excluded ones give a detail body (a faceted model or an extracted body), filed blanked in a
// reference set of the level's name, on the level's layer, in the part's detail colour.
#include "platform/nxopen/nxopen/extract.h"
#include "platform/nxopen/nxopen/geometry.h"
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/nxopen/session.h"
#include "platform/nxopen/uf_assem.h"
#include "platform/nxopen/uf_facet.h"
#include "platform/nxopen/uf_layer.h"
#include "platform/nxopen/uf_modl.h"
#include "platform/nxopen/uf_obj.h"
#include "plugin/TviaCadXchg/TviaCadXchgCallbacks.h"
#include "plugin/geomcore/cdlklib/uggeomtools.h"
#include "plugin/geomcore/cdlklib/uglayer.h"
#include "plugin/geomcore/cdlklib/ugnames.h"
#include "plugin/geomcore/cdlklib/ugpart.h"
#include "plugin/geomcore/cdlklib/ugtools.h"
#include "plugin/geomcore/helpers.h"
#include "plugin/geomcore/resources/module_resources.h"
#include "plugin/meta/features/detaillevel.h"

#include <string>

using namespace TviaCadXchg;

namespace {

constexpr char kTraceFile[] = "ugdetaillevels";
constexpr int kReferenceSetType = 64;
constexpr int kStatusAlive = 3;
constexpr int32_t kFacetNameChars = 376;

#define WARN(level, message)                                                                                 \
    displayCreationWarningI((level), mzComStringC("Geometry engine; part '") + getNameValue() + "'",         \
                            (message), mzComStringC::fromUtf8(moduleTranslationDomain()), __FILE__,          \
                            __PRETTY_FUNCTION__, __LINE__)

// An NX list that is deleted when the scope ends.
class ufListC {
public:
    ufListC() = default;
    ufListC(const ufListC&) = delete;
    ufListC& operator=(const ufListC&) = delete;
    ~ufListC() {
        if (list) UF_MODL_delete_list(&list);
    }
    uf_list_p_t list = nullptr;
};

std::vector<tag_t> ItemsOf(uf_list_p_t list) {
    std::vector<tag_t> out;
    int count = 0;
    if (!list || UF_MODL_ask_list_count(list, &count) != 0) return out;
    for (int i = 0; i < count; ++i) {
        tag_t item = 0;
        if (UF_MODL_ask_list_item(list, i, &item) == 0) out.push_back(item);
    }
    return out;
}

// The features excluded for a level are suppressed for the scope; when it ends, also by an
// exception, they are unsuppressed and the features suppressed before are suppressed again.
class suppressionScopeC {
public:
    suppressionScopeC(uf_list_p_t excluded, uf_list_p_t saved) : excluded_(excluded), saved_(saved) {}
    suppressionScopeC(const suppressionScopeC&) = delete;
    suppressionScopeC& operator=(const suppressionScopeC&) = delete;
    ~suppressionScopeC() {
        try {
            UF_CALL(UF_MODL_unsuppress_feature(excluded_));
            if (!ItemsOf(saved_).empty()) UF_CALL(UF_MODL_suppress_feature(saved_));
        } catch (...) {
            // NX raised while restoring: what could be restored is; the scope ends all the same.
        }
    }

private:
    uf_list_p_t excluded_;
    uf_list_p_t saved_;
};

// "name:layer": the name before the first ":", the layer after it as a number (0 = keep the
// layer); without ":" the whole text is both.
void SplitRefSetText(const mzComStringC& text, mzComStringC& name, int& layer) {
    const int32_t colon = text.indexOf(mzComStringC(":"));
    name = colon < 0 ? text : text.left(colon);
    bool ok = false;
    layer = (colon < 0 ? text : text.mid(colon + 1)).toInt(&ok);
    if (!ok) layer = 0;
}

bool IsInstanceSet(tag_t feature) {
    char* type = nullptr;
    if (UF_MODL_ask_feat_type(feature, &type) != 0 || !type) return false;
    const mzComStringC lower = mzComStringC::fromUtf8(type).toLower();
    UF_free(type);
    return lower == "circular_iset" || lower == "linear_iset";
}

bool HasFeatureType(tag_t tag) {
    char* type = nullptr;
    if (UF_MODL_ask_feat_type(tag, &type) != 0) return false;
    UF_free(type);
    return true;
}

} // namespace

void ugPartC::createDetailLevels(const mzComStringC& hi, const mzComStringC& med, const mzComStringC& lo) {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__, "createDetailLevels"};
    traceRoutine(site, [&]() {
        const tag_t body = firstSolidBodyOfPart(ugActivePart);
        if (body == 0) return;
        ufListC saved;
        UF_CALL(UF_MODL_ask_suppress_list(&saved.list));

        const m3dPartDetailLevelEntriesC entries = getDetailLevel().getEntries();
        for (int32_t i = 0; i < entries.count(); ++i) {
            const m3dPartDetailLevelEntryC entry = entries.getEntry(i);
            const mzComStringC level = entry.getNameValue();
            const mzComStringC refSetText = level == "HI"    ? hi
                                            : level == "MED" ? med
                                            : level == "LO"  ? lo
                                                             : "";
            if (refSetText.length() == 0) continue;

            ufListC excluded;
            UF_CALL(UF_MODL_create_list(&excluded.list));
            pageMemC<mzComStringC> names;
            entry.getExcludeFeatureList().getAll(names);
            for (int64_t n = names.count() - 1; n >= 0; --n) {
                featureLookupC record;
                if (!findBuiltFeature(names[n], record) || record.tags.count() == 0 || record.tags[0] == 0)
                    findBuiltSketch(names[n], record);
                if (record.tags.count() == 0 || record.tags[0] == 0) continue;
                const tag_t first = record.tags[0];
                if (IsInstanceSet(first)) {
                    ufListC instances;
                    UF_CALL(UF_MODL_ask_instance(first, &instances.list));
                    for (tag_t instance : ItemsOf(instances.list)) {
                        int suppressed = 0;
                        if (instance == 0) continue;
                        UF_CALL(UF_MODL_ask_suppress_feature(instance, &suppressed));
                        if (!suppressed) UF_CALL(UF_MODL_put_list_item(excluded.list, instance));
                    }
                    continue;
                }
                const bool isFeature = HasFeatureType(first);
                for (int64_t t = 0; t < record.tags.count(); ++t) {
                    tag_t feature = record.tags[t];
                    if (!isFeature) {
                        feature = 0;
                        UF_MODL_ask_object_feat(record.tags[t], &feature);
                    }
                    if (feature == 0) {
                        WARN(
                            warnValueReplaced,
                            mzComStringC("Non-feature object passed for suppression in LOD Reference Set '") +
                                refSetText + "'");
                        continue;
                    }
                    UF_CALL(UF_MODL_put_list_item(excluded.list, feature));
                }
            }

            const suppressionScopeC restore(excluded.list, saved.list);
            UF_CALL(UF_MODL_suppress_feature(excluded.list));
            createDetailedRefSet(body, refSetText);
        }
    });
}

void ugPartC::createDetailedRefSet(const unsigned int& body, const mzComStringC& refSetText) {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__, "createDetailedRefSet"};
    traceRoutine(site, [&]() {
        if (UF_OBJ_ask_status(body) != kStatusAlive) {
            WARN(warnCreationFailed, mzComStringC("Unable to create reference set '") + refSetText +
                                         "' set because all its solid features have been suppressed.");
            return;
        }
        mzComStringC refSetName;
        int layer = 0;
        SplitRefSetText(refSetText, refSetName, layer);

        tag_t refSet = 0;
        // clang-format off
        UF_CALL(UF_OBJ_cycle_by_name_and_type(ugActivePart,Str2NXStr(refSetName).GetUTF8Text(),64,0,&refSet));
        // clang-format on

        mDocumentCreationOptionSettingsC settings =
            getCreationOptions(metaObjectC(getNode(), 0)).getSettings();
        const int extracted = getCreationOptions(metaObjectC(getNode(), 0))
                                  .getSetting(mzComStringC("createLODWithExtractedBodies"), 0)
                                  .getIntValue(0);
        tag_t detailBody = 0;
        if (extracted != 0) {
            ugSaveLayerC guard(mzComStringC("solid"), settings);
            NXOpen::Part* work = NXOpen::Session::GetSession()->Parts()->Work();
            auto* source = dynamic_cast<NXOpen::Body*>(NXOpen::NXObjectManager::Get(body));
            NXOpen::Features::ExtractFaceBuilder* builder =
                work->Features()->CreateExtractFaceBuilder(nullptr);
            builder->SetType(NXOpen::Features::ExtractFaceBuilder::ExtractTypeBody);
            builder->SetFixAtCurrentTimestamp(true);
            builder->SetAssociative(false);
            builder->SetInheritDisplayProperties(true);
            NXOpen::BodyDumbRule* rule = work->ScRuleFactory()->CreateRuleBodyDumb({source}, true);
            builder->ExtractBodyCollector()->ReplaceRules({rule}, true);
            NXOpen::NXObject* made = builder->Commit();
            builder->Destroy();
            if (auto* feature = dynamic_cast<NXOpen::Features::Feature*>(made)) {
                feature->SetName(nxValidObjectName(refSetName));
                UF_CALL(UF_MODL_ask_feat_body(feature->Tag(), &detailBody));
            }
        } else {
            UF_CALL(UF_MODL_update());
            UF_FACET_parameters_t parameters;
            UF_CALL(UF_FACET_ask_default_parameters(&parameters));
            UF_CALL(UF_FACET_facet_solid(body, &parameters, &detailBody));
            if (detailBody != 0) {
                UF_CALL(UF_FACET_disassoc_from_solid(detailBody));
                const mzComStringC name = mzComStringC("VLT_LOD_") + refSetText.left(kFacetNameChars);
                UF_CALL(UF_OBJ_set_name(detailBody, name.toUtf8().c_str()));
            }
        }

        double origin[3] = {0, 0, 0};
        double matrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        if (detailBody != 0) {
            if (refSet == 0) {
                // clang-format off
                UF_CALL(UF_ASSEM_create_ref_set(Str2NXStr(refSetName).GetUTF8Text(), origin, matrix, &detailBody, 1, &refSet));
                // clang-format on
            }
            if (layer != 0) {
                UF_CALL(UF_LAYER_set_status(layer, 2));
                UF_CALL(UF_OBJ_set_layer(detailBody, layer));
            }
            const int colorIndex = detailColour;
            UF_CALL(UF_OBJ_set_color(detailBody, colorIndex));
            UF_CALL(UF_OBJ_set_blank_status(detailBody, 1));
            tag_t other = 0;
            for (;;) {
                UF_CALL(UF_OBJ_cycle_objs_in_part(ugActivePart, kReferenceSetType, &other));
                if (other == 0) break;
                if (other == refSet) continue;
                if (const int code = UF_CALL(UF_ASSEM_remove_ref_set_members(other, 1, &detailBody))) {
                    char message[133] = {};
                    UF_get_fail_message(code, message);
                    WARN(warnSecondaryFailure,
                         mzComStringC("Failed to remove LOD from a temporary reference set: ") +
                             mzComStringC::fromUtf8(message));
                }
            }
        } else if (refSet == 0) {
            WARN(warnSecondaryFailure, mzComStringC("Empty refset created."));
            // clang-format off
            UF_CALL(UF_ASSEM_create_ref_set(Str2NXStr(refSetName).GetUTF8Text(), origin, matrix, 0, 0, &refSet));
            // clang-format on
        }
    });
}
