// Feature groups: the features a build added to a part (after the template's) collected into named
// groups by object type, optionally nested in parent groups.
#include "platform/nxopen/nxopen/feature_groups.h"
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/nxopen/session.h"
#include "platform/nxopen/uf_modl.h"
#include "platform/nxopen/uf_obj.h"
#include "plugin/TviaCadXchg/TviaCadXchgCallbacks.h"
#include "plugin/TviaCore/trace.h"
#include "plugin/geomcore/build3d/buildfinish3d.h"
#include "plugin/geomcore/cdlklib/uggeomtools.h"
#include "plugin/geomcore/cdlklib/ugtools.h"
#include "plugin/geomcore/helpers.h"
#include "plugin/geomcore/resources/module_resources.h"

#include <vector>

namespace {

constexpr char kTraceFile[] = "buildgroups3d";
constexpr int kFeatureType = 205;
constexpr int kSolidType = 70;
// NX's code for a feature that already is a member of the group.
constexpr int kAlreadyMember = 674983;

mzComStringC WorkLeaf() {
    NXOpen::Part* work = NXOpen::Session::GetSession()->Parts()->Work();
    return work ? NXStr2Str(work->Leaf()) : mzComStringC();
}

void Warn(TviaCadXchg::warnLevel level, const mzComStringC& message, const char* function, int line) {
    TviaCadXchg::displayCreationWarningI(
        level, mzComStringC("Geometry engine; document '") + WorkLeaf() + "'", message,
        mzComStringC::fromUtf8(moduleTranslationDomain()), __FILE__, function, line);
}

NXOpen::Features::FeatureGroup* GroupNamed(const mzComStringC& name) {
    tag_t set = 0;
    if (UF_MODL_ask_set_from_name(name.toUtf8().c_str(), &set) != 0 || !set) return nullptr;
    return dynamic_cast<NXOpen::Features::FeatureGroup*>(NXOpen::NXObjectManager::Get(set));
}

std::vector<NXOpen::Features::Feature*> FeaturesOf(const std::vector<tag_t>& tags) {
    std::vector<NXOpen::Features::Feature*> out;
    for (tag_t t : tags)
        if (auto* f = dynamic_cast<NXOpen::Features::Feature*>(NXOpen::NXObjectManager::Get(t)))
            out.push_back(f);
    return out;
}

int CreateSet(const mzComStringC& name, std::vector<tag_t> members, int embed, tag_t* set) {
    *set = 0;
    return UF_MODL_create_set_of_feature(name.toUtf8().c_str(), members.data(),
                                         static_cast<int>(members.size()), embed, set);
}

} // namespace

featureGroupDefinitionS parseFeatureGroupDefinition(const mzComStringC& value) {
    featureGroupDefinitionS out;
    mzComStringC rest = value;
    out.type = rest.takeToken(mzComStringC(":"));
    out.name = rest.takeToken(mzComStringC(":"));
    out.embed = rest.takeToken(mzComStringC(":")).toInt();
    while (rest.length() > 0)
        out.parents.push_back(rest.takeToken(mzComStringC(":")));
    return out;
}

std::vector<mzComStringC> featureGroupDefinitions(const mDocumentCreationOptionSettingsC& settings) {
    std::vector<mzComStringC> out;
    if (!settings.getNode()) return out;
    // Keys are stored upper-cased; the prefix is matched in any case.
    const mzComStringC prefix("feature_group");
    for (int32_t i = 0; i < settings.elementCount(); ++i) {
        const mDocumentCreationOptionSettingC setting = settings.element(i);
        if (setting.getKey().startsWith(prefix, 0)) out.push_back(setting.getValue());
    }
    return out;
}

int createFeatureGroups(const unsigned int part, mDocumentCreationOptionSettingsC& creationSettings,
                        unsigned int lastTemplateFeature) {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__,
                                 "createFeatureGroups(part,creationSettings, lastTemplateFeature)"};
    return traceRoutine(site, [&]() -> int {
        int result = 1;
        int threshold = -1;
        if (lastTemplateFeature) UF_CALL(UF_MODL_ask_time_stamp_of_feature(lastTemplateFeature, &threshold));
        auto qualifies = [&](tag_t feature) {
            int stamp = -1;
            if (UF_MODL_ask_time_stamp_of_feature(feature, &stamp) != 0 || stamp <= threshold) return false;
            logical browseable = true;
            UF_MODL_is_browseable_feature(feature, &browseable);
            return browseable != 0;
        };

        for (const mzComStringC& value : featureGroupDefinitions(creationSettings)) {
            const featureGroupDefinitionS definition = parseFeatureGroupDefinition(value);
            if (definition.name.length() == 0) {
                Warn(TviaCadXchg::warnSecondaryFailure,
                     mzComStringC("Blank feature group for object type '") + definition.type + "' skipped.",
                     __PRETTY_FUNCTION__, __LINE__);
                continue;
            }
            pageMemC<unsigned int> objects;
            getObjectsByType(part, definition.type, objects);
            if (objects.count() == 0) {
                Warn(TviaCadXchg::warnSecondaryFailure,
                     mzComStringC("No objects of type '") + definition.type +
                         "' found to add to feature group '" + definition.name + "'.",
                     __PRETTY_FUNCTION__, __LINE__);
                continue;
            }
            Warn(TviaCadXchg::warnPartFileMissing,
                 mzComStringC("Adding ") + mzComStringC::number(objects.count(), 10) +
                     " object(s) of type '" + definition.type + "' to feature group '" + definition.name +
                     "'.",
                 __PRETTY_FUNCTION__, __LINE__);

            int type = 0, subtype = 0;
            UF_OBJ_ask_type_and_subtype(objects.at(0), &type, &subtype);
            std::vector<tag_t> collected;
            if (type != kSolidType || subtype != 0) {
                for (int64_t i = 0; i < objects.count(); ++i) {
                    const tag_t object = objects.at(i);
                    tag_t feature = 0;
                    int objectType = 0, objectSubtype = 0;
                    UF_OBJ_ask_type_and_subtype(object, &objectType, &objectSubtype);
                    if (objectType == kFeatureType) {
                        feature = object;
                    } else if (const int rc = UF_MODL_ask_object_feat(object, &feature); rc != 0) {
                        reportUFCallError(__FILE__, __PRETTY_FUNCTION__, __LINE__, "UF_MODL_ask_object_feat",
                                          rc, 1);
                        continue;
                    }
                    if (feature && qualifies(feature)) collected.push_back(feature);
                }
            } else {
                std::vector<std::vector<tag_t>> perBody;
                for (int64_t i = 0; i < objects.count(); ++i) {
                    uf_list_p_t list = nullptr;
                    if (const int rc = UF_MODL_ask_body_feats(objects.at(i), &list); rc != 0) {
                        reportUFCallError(__FILE__, __PRETTY_FUNCTION__, __LINE__, "UF_MODL_ask_body_feats",
                                          rc, 1);
                        continue;
                    }
                    std::vector<tag_t> features;
                    int count = 0;
                    UF_MODL_ask_list_count(list, &count);
                    for (int k = 0; k < count; ++k) {
                        tag_t feature = 0;
                        UF_MODL_ask_list_item(list, k, &feature);
                        if (qualifies(feature)) features.push_back(feature);
                    }
                    UF_MODL_delete_list(&list);
                    if (!features.empty()) perBody.push_back(std::move(features));
                }
                if (perBody.size() == 1) {
                    collected = perBody.front();
                } else {
                    for (size_t b = 0; b < perBody.size(); ++b) {
                        tag_t set = 0;
                        result =
                            CreateSet(definition.name + mzComStringC::number(static_cast<int64_t>(b + 1), 10),
                                      perBody[b], definition.embed, &set);
                        if (set) collected.push_back(set);
                    }
                }
            }

            if (NXOpen::Features::FeatureGroup* group = GroupNamed(definition.name)) {
                try {
                    group->AddMembersWithRelocation(FeaturesOf(collected), false, false);
                } catch (const NXOpen::NXException& e) {
                    Warn(TviaCadXchg::warnCreationFailed,
                         mzComStringC("Failed to add features to feature group \"") + definition.name +
                             "\". Failure reason: " + mzComStringC::fromUtf8(e.Message()),
                         __PRETTY_FUNCTION__, __LINE__);
                }
            } else {
                tag_t set = 0;
                result = CreateSet(definition.name, collected, definition.embed, &set);
            }

            mzComStringC current = definition.name;
            for (const mzComStringC& parentName : definition.parents) {
                NXOpen::Features::FeatureGroup* group = GroupNamed(current);
                if (NXOpen::Features::FeatureGroup* parent = GroupNamed(parentName)) {
                    try {
                        if (collected.size() > 1)
                            parent->AddMembersWithRelocation(FeaturesOf(collected), false, true);
                        else if (group)
                            parent->AddMembersWithRelocation({group}, false, false);
                    } catch (const NXOpen::NXException& e) {
                        // Already a member: nothing to tell. Anything else is traced and reported
                        // into the listing window.
                        if (e.ErrorCode() != kAlreadyMember) {
                            TVIA_TRACE(kTraceFile, kTraceLevelInfo,
                                       mzComStringC("Failed to add feature group \"") + current +
                                           "\" to feature group \"" + parentName +
                                           "\". Failure reason: " + mzComStringC::fromUtf8(e.Message()));
                            UF_CALL_CARE(e.ErrorCode(), __FILE__, __PRETTY_FUNCTION__, __LINE__,
                                         "ex.ErrorCode()", 1);
                        }
                    }
                } else {
                    tag_t set = 0;
                    result =
                        CreateSet(parentName, group ? std::vector<tag_t>{group->Tag()} : std::vector<tag_t>{},
                                  definition.embed, &set);
                }
                current = parentName;
            }
        }
        return result;
    });
}
