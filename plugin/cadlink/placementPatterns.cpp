#include "plugin/cadlink/placementPatterns.h"

#include "platform/nxopen/nxopen/component_patterns.h"
#include "platform/nxopen/nxopen/features.h"
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/nxopen/patterns.h"
#include "platform/nxopen/nxopen/session.h"
#include "platform/nxopen/uf_assem.h"
#include "platform/nxopen/uf_modl.h"
#include "platform/nxopen/uf_obj.h"
#include "plugin/TviaCadXchg/TviaCadXchgCallbacks.h"
#include "plugin/TviaCore/trace.h"
#include "plugin/cadlink/nxplacementmanager.h"
#include "plugin/geomcore/cdlklib/ugnames.h"
#include "plugin/geomcore/cdlklib/ugtools.h"

#include <algorithm>
#include <map>

namespace PlacementStrategies {

namespace {

constexpr char kTraceFile[] = "cadlink\\placementPatterns";
constexpr int kSolidType = 70;
constexpr int kFaceSubtype = 2;
constexpr int kEdgeSubtype = 3;

void Warn(TviaCadXchg::warnLevel level, const mzComStringC& message, const char* function, int line) {
    TviaCadXchg::displayCreationWarningI(level, mzComStringC("Placement engine"), message, mzComStringC(),
                                         kTraceFile, function, line);
}

// A feature list of NX, deleted when the scope ends (also when NX raises on the way).
struct featureListS {
    uf_list_p_t list = nullptr;
    featureListS() = default;
    featureListS(const featureListS&) = delete;
    featureListS& operator=(const featureListS&) = delete;
    ~featureListS() {
        if (list) UF_MODL_delete_list(&list);
    }
};

// The component pattern builder, its component set cleared and the builder destroyed when the
// scope ends, also when NX raises on the way.
struct patternBuilderS {
    NXOpen::Assemblies::ComponentPatternBuilder* builder = nullptr;
    patternBuilderS() = default;
    patternBuilderS(const patternBuilderS&) = delete;
    patternBuilderS& operator=(const patternBuilderS&) = delete;
    ~patternBuilderS() {
        if (!builder) return;
        try {
            builder->ComponentPatternSet()->Clear();
            builder->Destroy();
        } catch (const NXOpen::NXException&) {
            // What NX refuses while taking the builder down stays as it is.
        }
    }
};

// The features owning a face or edge (of the prototype when the object is an occurrence), in NX's
// order; the list is the caller's to delete.
uf_list_p_t OwningFeatures(tag_t object, int subtype) {
    const tag_t prototype = UF_ASSEM_is_occurrence(object) ? UF_ASSEM_ask_prototype_of_occ(object) : object;
    uf_list_p_t list = nullptr;
    if (subtype == kFaceSubtype)
        UF_CALL(UF_MODL_ask_face_feats(prototype, &list));
    else
        UF_CALL(UF_MODL_ask_edge_feats(prototype, &list));
    return list;
}

std::vector<NXOpen::Features::Feature*> FeaturesOf(uf_list_p_t list) {
    std::vector<NXOpen::Features::Feature*> out;
    int count = 0;
    if (!list || UF_CALL(UF_MODL_ask_list_count(list, &count)) != 0) return out;
    for (int i = 0; i < count; ++i) {
        tag_t tag = 0;
        if (UF_CALL(UF_MODL_ask_list_item(list, i, &tag)) != 0) continue;
        if (auto* feature = dynamic_cast<NXOpen::Features::Feature*>(NXOpen::NXObjectManager::Get(tag)))
            out.push_back(feature);
    }
    return out;
}

// The pattern feature among the feature's children whose own feature list holds the feature.
NXOpen::Features::Feature* PatternFeatureOf(NXOpen::Features::Feature* feature, tag_t part) {
    auto* owner = dynamic_cast<NXOpen::Part*>(NXOpen::NXObjectManager::Get(part));
    for (NXOpen::Features::Feature* child : feature->GetChildren()) {
        if (std::string(child->FeatureType().GetText()) != "Pattern Feature" || !owner) continue;
        NXOpen::Features::PatternFeatureBuilder* builder =
            owner->Features()->CreatePatternFeatureBuilder(child);
        const std::vector<NXOpen::Features::Feature*> list = builder->FeatureList()->GetArray();
        builder->Destroy();
        if (std::find(list.begin(), list.end(), feature) != list.end()) return child;
    }
    return nullptr;
}

} // namespace

int checkForPatterns(std::vector<PointObjS>* selectedObjects) {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__,
                                 "checkForPatterns(selectedObjects)"};
    return traceRoutine(site, [&]() -> int {
        if (!selectedObjects) return 0;
        try {
            int answer = -1;
            std::vector<PointObjS> collected;
            std::map<tag_t, size_t> seen;
            const auto collect = [&](tag_t key, const PointObjS& record) {
                if (seen.emplace(key, collected.size()).second) collected.push_back(record);
            };
            for (const PointObjS& record : *selectedObjects) {
                NXOpen::TaggedObject* object = NXOpen::NXObjectManager::Get(record.tag);
                if (!object) continue;
                if (UF_ASSEM_is_occurrence(record.tag)) {
                    const tag_t partOcc = UF_ASSEM_ask_part_occurrence(record.tag);
                    if (auto* component = dynamic_cast<NXOpen::Assemblies::Component*>(
                            NXOpen::NXObjectManager::Get(partOcc)))
                        if (NXOpen::BasePart* prototype = component->Prototype()) prototype->LoadFully();
                }
                int type = 0, subtype = 0;
                UF_CALL(UF_OBJ_ask_type_and_subtype(record.tag, &type, &subtype));
                if (type != kSolidType || (subtype != kEdgeSubtype && subtype != kFaceSubtype)) continue;

                featureListS owners;
                owners.list = OwningFeatures(record.tag, subtype);
                bool patterned = false;
                tag_t iset = 0;
                for (NXOpen::Features::Feature* feature : FeaturesOf(owners.list)) {
                    char* featureType = nullptr;
                    UF_CALL(UF_MODL_ask_feat_type(feature->Tag(), &featureType));
                    UF_free(featureType);
                    iset = 0;
                    UF_CALL(UF_MODL_ask_instance_iset(feature->Tag(), &iset));
                    tag_t part = 0;
                    UF_CALL(UF_OBJ_ask_owning_part(feature->Tag(), &part));
                    if (NXOpen::Features::Feature* pattern = PatternFeatureOf(feature, part)) {
                        patterned = true;
                        collect(pattern->Tag(), record);
                    }
                    NXOpen::Features::Feature* container = feature->ContainerFeature();
                    if (container) {
                        // The instance's own container is the pattern; without one the pick is
                        // patterned but has nothing to stand for it.
                        patterned = true;
                        if (NXOpen::Features::Feature* pattern = container->ContainerFeature())
                            collect(pattern->Tag(), record);
                    }
                    if (container || iset != 0) break;
                }
                if (iset != 0) {
                    patterned = true;
                    featureListS instances;
                    UF_CALL(UF_MODL_ask_instance(iset, &instances.list));
                    UF_CALL(UF_MODL_delete_list(&instances.list));
                    collect(iset, record);
                }
                UF_CALL(UF_MODL_delete_list(&owners.list));

                if (patterned && answer == -1) {
                    const ProxyPtrT<nxPlacementManager> manager = nxPlacementManager::Instance();
                    int choice = -1;
                    if (manager) manager->askFillPattern(choice);
                    answer = choice;
                    if (answer != 1) return answer == 0 ? 0 : -1;
                }
                if (!patterned) collect(record.tag, record);
            }
            if (answer != 1) return 0;
            *selectedObjects = std::move(collected);
            return 1;
        } catch (const NXOpen::NXException& e) {
            Warn(TviaCadXchg::warnFailure, mzComStringC(e.Message()), __func__, __LINE__);
            return 0;
        }
    });
}

int usePatterns(PointObjS selectedObject, mzComStringC defaultReferenceSet, unsigned int insertOcc) {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__,
                                 "usePatterns(selectedObject, defaultReferenceSet, insertOcc)"};
    return traceRoutine(site, [&]() -> int {
        featureListS owners;
        patternBuilderS made;
        try {
            NXOpen::Part* work = NXOpen::Session::GetSession()->Parts()->Work();
            auto* component =
                dynamic_cast<NXOpen::Assemblies::Component*>(NXOpen::NXObjectManager::Get(insertOcc));
            auto* target = dynamic_cast<NXOpen::NXObject*>(NXOpen::NXObjectManager::Get(selectedObject.tag));
            if (!work || !component || !target)
                throw NXOpen::NXException(1, "No component or target to pattern");
            NXOpen::Assemblies::ComponentAssembly* assembly = work->ComponentAssembly();
            made.builder = assembly->CreateComponentPatternBuilder(nullptr);
            NXOpen::Assemblies::ComponentPatternBuilder* builder = made.builder;
            builder->ComponentPatternSet()->Add(component);
            if (component->GetChildren().empty()) {
                if (NXOpen::Assemblies::Component* owner = component->DirectOwner())
                    owner->Prototype()->ComponentAssembly()->ReplaceReferenceSet(
                        component, NXOpen::NXString(defaultReferenceSet.toStdString().c_str()));
                else
                    assembly->ReplaceReferenceSet(
                        component, NXOpen::NXString(defaultReferenceSet.toStdString().c_str()));
            }

            int type = 0, subtype = 0;
            UF_CALL(UF_OBJ_ask_type_and_subtype(selectedObject.tag, &type, &subtype));
            owners.list =
                OwningFeatures(selectedObject.tag, subtype == kFaceSubtype ? kFaceSubtype : kEdgeSubtype);
            int first = 0, second = 0;
            for (NXOpen::Features::Feature* feature : FeaturesOf(owners.list)) {
                NXOpen::Features::Feature* container = feature->ContainerFeature();
                const std::string typeText = (container ? container : feature)->FeatureType().GetText();
                mzComStringC name;
                mzComStringC pattern;
                if (container && typeText == "Instance Feature") {
                    name = mzComStringC::fromUtf8(container->GetFeatureName().GetText());
                    pattern = mzComStringC(".+\\[(\\d+)\\]\\[(\\d+)\\]$");
                } else if (typeText == "INSTANCE") {
                    name = mzComStringC::fromUtf8(feature->GetFeatureName().GetText());
                    pattern = mzComStringC("Instance\\[(\\d+),?(\\d+)?\\].+");
                } else {
                    continue;
                }
                name.replaceRegExp(pattern, mzComStringC("\\1,\\2"));
                first = name.takeToken(mzComStringC(",")).toInt();
                second = name.toInt();
                break;
            }

            NXOpen::GeometricUtilities::PatternDefinition* definition = builder->PatternDefinition();
            definition->SetPatternType(NXOpen::GeometricUtilities::PatternDefinition::PatternEnumReference);
            definition->ReferenceDefinition()->ReferencedPattern()->SetValue(target);
            definition->ReferenceDefinition()->SetBaseInstance(first, second);
            auto* pattern = dynamic_cast<NXOpen::Assemblies::ComponentPattern*>(builder->Commit());

            char componentName[31] = {};
            UF_CALL(UF_OBJ_ask_name(insertOcc, componentName));
            const NXOpen::NXString patternName = nxValidObjectName(mzComStringC(componentName));
            if (pattern) {
                pattern->SetName(patternName);
                if (pattern->GetAllPatternMembers().empty())
                    Warn(TviaCadXchg::warnValueReplaced,
                         mzComStringC("Component pattern '") + patternName.GetText() +
                             "' created without any members. Please validate the placement target.",
                         __func__, __LINE__);
            }
            made.builder = nullptr;
            builder->ComponentPatternSet()->Clear();
            builder->Destroy();
            UF_CALL(UF_MODL_delete_list(&owners.list));
            return 1;
        } catch (const NXOpen::NXException& e) {
            Warn(TviaCadXchg::warnFailure, mzComStringC(e.Message()), __func__, __LINE__);
            return 0;
        }
    });
}

} // namespace PlacementStrategies
