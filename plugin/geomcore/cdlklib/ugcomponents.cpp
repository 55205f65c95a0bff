/*
 * Adds components to the work part's assembly, sets position overrides, turns member paths into
 * occurrence tags and groups features. componentArrayStateBackup works by scope: state is recorded
 * before a change, and leaving the scope puts back suppression first and reference sets second.
 * Insertion and overrides act on whatever part is the work part at the time of the call, and turn
 * NXOpen exceptions into a null or false result. Path resolution and feature grouping work on tags
 * through UF calls, whose arrays must be freed by hand.
 */
#include "plugin/geomcore/cdlklib/ugcomponents.h"

#include "platform/nxopen/nxopen/assemblies.h"
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/nxopen/session.h"
#include "platform/nxopen/uf_assem.h"
#include "platform/nxopen/uf_modl.h"
#include "platform/nxopen/uf_obj.h"
#include "platform/nxopen/uf_ugmgr.h"
#include "plugin/TviaCadXchg/TviaCadXchgCallbacks.h"
#include "plugin/geomcore/cdlklib/ugpart.h"
#include "plugin/geomcore/cdlklib/ugsearch.h"
#include "plugin/geomcore/cdlklib/ugtools.h"
#include "plugin/geomcore/helpers.h"
#include "plugin/geomcore/resources/module_resources.h"
#include "plugin/meta/m3d/assembly/assembly.h"

using namespace TviaCadXchg;
using NXOpen::Assemblies::Component;
using NXOpen::Assemblies::ComponentAssembly;

namespace {

constexpr char kTraceFile[] = "ugcomponents";

#define WARN(level, source, message)                                                                         \
    displayCreationWarningI((level), mzComStringC(source), (message),                                        \
                            mzComStringC::fromUtf8(moduleTranslationDomain()), __FILE__,                     \
                            __PRETTY_FUNCTION__, __LINE__)

mzComStringC upper(const NXOpen::NXString& text) {
    return NXStr2Str(text).toUpper();
}

ComponentAssembly* workAssembly() {
    NXOpen::BasePart* work = NXOpen::Session::GetSession()->Parts()->BaseWork();
    return work ? work->ComponentAssembly() : nullptr;
}

} // namespace

// The parent occurrence's prototype is the part in which the component is a direct child, and a
// reference set is replaced through that part's assembly. A missing link in the chain gives null.
ComponentAssembly* componentOwner(Component* component) {
    Component* parent = component ? component->Parent() : nullptr;
    NXOpen::BasePart* part = parent ? parent->Prototype() : nullptr;
    return part ? part->ComponentAssembly() : nullptr;
}

// --- componentArrayStateBackup

namespace {

// A component removed since it was recorded has no state to get back.
bool Alive(Component* component) {
    return UF_OBJ_ask_status(component->Tag()) == UF_OBJ_ALIVE;
}

} // namespace

componentArrayStateBackup::componentArrayStateBackup(Component* component) {
    if (component) {
        owner = componentOwner(component);
        addComponent(component, component->ReferenceSet(), component->IsSuppressed());
    } else {
        owner = workAssembly();
    }
}

componentArrayStateBackup::~componentArrayStateBackup() {
    // A destructor must not throw: what NX refuses here stays as it is.
    try {
        restoreSuppressionAndRefsets();
    } catch (const NXOpen::NXException& e) {
        TVIA_TRACE(kTraceFile, kTraceLevelError,
                   mzComStringC("componentArrayStateBackup: ") + mzComStringC::fromUtf8(e.Message()));
    }
}

void componentArrayStateBackup::addComponent(Component* component, NXOpen::NXString referenceSet,
                                             bool suppressed) {
    // The first record holds the state from before the changes. If a component recorded with MODEL
    // is switched to another set and added again, MODEL is still what comes back.
    if (recorded_.count(component) != 0) return;
    const NXOpen::NXString entire = component->EntirePartRefsetName();
    // Stored in the component's own spelling because restoreAllRefsets compares exactly; "ENTIRE
    // PART" against "Entire Part" would otherwise count as a difference.
    if (NXStr2Str(referenceSet).length() == 0 || upper(referenceSet) == upper(entire)) referenceSet = entire;
    entries_.push_back({component, referenceSet, suppressed});
    recorded_.insert(component);
}

void componentArrayStateBackup::restoreAllRefsets() {
    for (const entryS& entry : entries_) {
        if (!Alive(entry.component) || entry.component->IsSuppressed() ||
            entry.component->ReferenceSet().str() == entry.referenceSet.str())
            continue;
        try {
            // Asked per entry and not taken from owner, since the entries may lie in different
            // subassemblies.
            ComponentAssembly* direct = componentOwner(entry.component);
            if (direct) direct->ReplaceReferenceSet(entry.component, entry.referenceSet);
        } catch (const NXOpen::NXException& e) {
            WARN(warnCreationFailed, "Placement",
                 mzComStringC("Failed to set reference set '") + NXStr2Str(entry.referenceSet) +
                     "': " + mzComStringC::fromUtf8(e.Message()));
        }
    }
}

// NX is called where the present state differs from the record. There is no catch here, so a
// refusal leaves the walk and reaches the caller.
void componentArrayStateBackup::restoreSuppression() {
    for (const entryS& entry : entries_) {
        if (!Alive(entry.component)) continue;
        const bool now = entry.component->IsSuppressed();
        if (entry.suppressed && !now) entry.component->Suppress();
        if (!entry.suppressed && now) entry.component->Unsuppress();
    }
}

void componentArrayStateBackup::restoreSuppressionAndRefsets() {
    // This order matters: restoreAllRefsets skips suppressed components, so one that was
    // suppressed after recording must be active again before its reference set can be put back.
    restoreSuppression();
    restoreAllRefsets();
}

// --- insertion

Component* insertComponent(mzComStringC fileName, mzComStringC componentName, mzComStringC referenceSet,
                           vectorC3d<double> position, matrixC3x3<double> orientation) {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__,
                                 "insertComponent(fileName, compName, refsetName, position, orientation)"};
    return traceRoutine(site, [&]() -> Component* {
        // Z is X x Y: a given third row that disagrees with the first two would tilt the part.
        const matrixC3x3<double>& m = orientation;
        // The third row of orientation is not read. With X = (0,1,0) and Y = (-1,0,0) the products
        // give Z = (0,0,1). Nothing is normalised, so the first two rows must already be
        // perpendicular unit vectors.
        const NXOpen::Matrix3x3 rows{m[0],
                                     m[1],
                                     m[2],
                                     m[3],
                                     m[4],
                                     m[5],
                                     m[1] * m[5] - m[2] * m[4],
                                     m[2] * m[3] - m[0] * m[5],
                                     m[0] * m[4] - m[1] * m[3]};
        if (componentName.length() == 0) {
            if (isTCActive()) {
                // The buffers start zeroed, so number reads as an empty string if the decoding
                // leaves it untouched; of the four parts it is the one used as the name.
                char number[UF_UGMGR_PARTNO_BUFSIZE] = {}, revision[UF_UGMGR_PARTREV_BUFSIZE] = {},
                     type[UF_UGMGR_FTYPE_BUFSIZE] = {}, name[UF_UGMGR_FNAME_BUFSIZE] = {};
                const std::string encoded = fileName.toUtf8();
                UF_CALL(UF_UGMGR_decode_part_file_name(encoded.c_str(), number, revision, type, name));
                componentName = mzComStringC::fromUtf8(number);
            } else {
                // The file's own name: a whole path is no component name and soon longer than NX
                // takes one.
                const std::string path = fileName.toUtf8();
                // Both separators count, and the extension stays: "C:\parts\bolt.prt" gives
                // "bolt.prt".
                const size_t slash = path.find_last_of("/\\");
                componentName = slash == std::string::npos
                                    ? fileName
                                    : mzComStringC::fromUtf8(path.substr(slash + 1).c_str());
            }
        }
        TVIA_TRACE(kTraceFile, kTraceLevelInfo, mzComStringC("FileName:") + fileName);
        TVIA_TRACE(kTraceFile, kTraceLevelInfo, mzComStringC("CompName:") + componentName);

        NXOpen::PartCollection* parts = NXOpen::Session::GetSession()->Parts();
        NXOpen::BasePart* work = parts->BaseWork();
        ComponentAssembly* assembly = work ? work->ComponentAssembly() : nullptr;
        // The root is needed for its names of the entire and the empty reference set. A work part
        // without components may have none, so the part to be inserted is asked instead if it is
        // loaded; with no root at all referenceSet is passed on as given.
        Component* root = nullptr;
        try {
            root = assembly ? assembly->RootComponent() : nullptr;
            if (!root && isPartLoaded(fileName)) {
                NXOpen::BasePart* inserted = parts->FindObject(Str2NXStr(fileName));
                root = inserted ? inserted->ComponentAssembly()->RootComponent() : nullptr;
            }
        } catch (const NXOpen::NXException& e) {
            WARN(warnFailure, "Placement engine", mzComStringC::fromUtf8(e.Message()));
            root = nullptr;
        }
        if (root) {
            const mzComStringC entire = NXStr2Str(root->EntirePartRefsetName());
            const mzComStringC empty = NXStr2Str(root->EmptyPartRefsetName());
            // Matching ignores case. The two special sets get NX's own spelling, an empty name
            // means the entire part, and another name goes on in capitals: "model" becomes
            // "MODEL".
            const mzComStringC wanted = referenceSet.toUpper();
            if (wanted.length() == 0 || wanted == entire.toUpper())
                referenceSet = entire;
            else if (wanted == empty.toUpper())
                referenceSet = empty;
            else
                referenceSet = wanted;
        }
        // Without a work part nothing can be added; null is returned here without a warning.
        if (!assembly) return nullptr;
        try {
            NXOpen::PartLoadStatus* status = nullptr;
            Component* added = assembly->AddComponent(
                Str2NXStr(fileName), Str2NXStr(referenceSet), Str2NXStr(componentName),
                NXOpen::Point3d(position.x, position.y, position.z), rows, -1, &status);
            if (status) status->Dispose();
            return added;
        } catch (const NXOpen::NXException& e) {
            WARN(warnFailure, mzComStringC("Geometry engine; part '") + fileName + "'",
                 mzComStringC("Failed to add part as component '") + componentName +
                     "'. Reason: " + mzComStringC::fromUtf8(e.Message()));
            return nullptr;
        }
    });
}

namespace {

// Goes depth first, so grandchildren get their override before their parent does. The component
// passed in gets none here; overrideComponentPositions decides about it.
void overrideChildren(Component* component, Component* work) {
    for (Component* child : component->GetChildren()) {
        if (!child->GetChildren().empty()) overrideChildren(child, work);
        child->EstablishPositionOverride(work);
    }
}

} // namespace

bool overrideComponentPositions(Component* component) {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__,
                                 "overrideComponentPositions(comp)"};
    return traceRoutine(site, [&]() -> bool {
        if (!component) return false;
        try {
            NXOpen::Session* session = NXOpen::Session::GetSession();
            Component* work = session->Parts()->WorkComponent();
            Component* parent = component->Parent();
            // The root has no parent, and a first-level component has a parent without one; both
            // keep their position, while deeper ones get an override.
            if (parent && parent->Parent()) component->EstablishPositionOverride(work);
            overrideChildren(component, work);
            ComponentAssembly* assembly = workAssembly();
            if (!assembly) return false;
            assembly->Positioner()->LoadConstraintGeometry({});
            return true;
        } catch (const NXOpen::NXException&) {
            // Overrides set before the refusal stay; false is the only sign, as no warning is
            // given.
            return false;
        }
    });
}

bool resolveMemberPath(const m3dDocumentC& document, memberPathS path, tag_t& instanceTag,
                       tag_t& occurrenceTag) {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__,
                                 "resolveMemberPath(doc, memberPath, instTag, occTag)"};
    return traceRoutine(site, [&]() -> bool {
        path.reset();
        // Numbers count from 1 and come from the right. For 2 and 3, left to right, 3 picks the
        // member with key 2, and 2 then picks children[1] of its occurrence.
        const int32_t index = path.popIndex();
        const m3dMembersC members = m3dAsmC(document.getNode(), 0).getMembers();
        const m3dMemberC member(members.findChildByKeyNumber(index - 1, "MEMBER"), 0);
        occurrenceTag = static_cast<tag_t>(metaObjIntC(member.findChild("OT"), 0).getValue());
        instanceTag = static_cast<tag_t>(metaObjIntC(member.findChild("IT"), 0).getValue());
        while (path.restLength() > 0) {
            const int32_t number = path.popIndex();
            tag_t* children = nullptr;
            const int count = UF_ASSEM_ask_part_occ_children(occurrenceTag, &children);
            const bool found = count > 0 && number >= 1 && number <= count;
            // Both tags change together and after the range test, so with 3 children a number 4
            // leaves the last level reached. The child is loaded so that its own children can be
            // listed on the next turn.
            if (found) {
                occurrenceTag = children[number - 1];
                instanceTag = UF_ASSEM_ask_inst_of_part_occ(occurrenceTag);
                int status = 0;
                UF_CALL(UF_ASSEM_ensure_child_loaded(instanceTag, &status));
            }
            if (children) UF_free(children);
            if (!found) return false;
        }
        return true;
    });
}

int addFeaturesToFeatureGroup(std::vector<tag_t> features, mzComStringC groupName) {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__,
                                 "addFeaturesToFeatureGroup(features, groupName)"};
    return traceRoutine(site, [&]() -> int {
        const int featureCount = static_cast<int>(features.size());
        int status = 0;
        tag_t* ugFeatures = static_cast<tag_t*>(UF_allocate_memory(
            static_cast<unsigned int>(sizeof(tag_t) * (features.empty() ? 1 : features.size())), &status));
        // A failed allocation must not look like success: 1 stands in when status is 0.
        if (!ugFeatures) return status ? status : 1;
        for (size_t i = 0; i < features.size(); ++i) {
            int type = 0, subtype = 0;
            UF_CALL(UF_OBJ_ask_type_and_subtype(features[i], &type, &subtype));
            tag_t featureTag = features[i];
            // An object of type 205 goes in as it is; another is replaced by the feature
            // UF_MODL_ask_object_feat reports. The tag is reset first, so a lookup that sets
            // nothing leaves 0 in the slot and not the object's own tag.
            if (type != 205) {
                featureTag = 0;
                UF_CALL_FLAG_TEXT(UF_MODL_ask_object_feat(features[i], &featureTag),
                                  "UF_MODL_ask_object_feat(features[i], &featureTag)", 1);
            }
            ugFeatures[i] = featureTag;
        }
        groupName = createUniqueName(groupName, 205);
        tag_t featureGroupTag = 0;
        // The temporary NXString lives to the end of this full expression, so its text stays valid
        // during the call; the cast drops const for a char* parameter.
        const int result =
            UF_CALL_FLAG_TEXT(UF_MODL_create_set_of_feature((char*)Str2NXStr(groupName).GetUTF8Text(),
                                                            ugFeatures, featureCount, 1, &featureGroupTag),
                              "UF_MODL_create_set_of_feature((char*)Str2NXStr(groupName).GetUTF8Text(), "
                              "ugFeatures, featureCount, "
                              "TRUE, &featureGroupTag)",
                              1);
        // Freed whether or not the group was made; result already holds the status.
        UF_free(ugFeatures);
        return result;
    });
}
