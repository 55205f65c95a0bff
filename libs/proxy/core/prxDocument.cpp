#include "libs/proxy/core/prxDocument.h"

#include "TviaCadComm/TviaCadComm.h"
#include "TviaCadXchg/TviaCadXchgCallbacks.h"
#include "libs/cdlklib/ugtools.h"
#include "libs/geomcore/helpers.h"
#include "libs/proxy/core/prxConstants.h"
#include "platform/nxopen/nxopen/assemblies.h"
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/nxopen/session.h"
#include "platform/nxopen/uf_obj.h"
#include "platform/nxopen/uf_part.h"

namespace TviaCadProxies::RIVU {

namespace {

constexpr char kTraceFile[] = "prxDocument";
constexpr char kNoName[] = "Couldn't retrieve name of model";
constexpr char kNoFileName[] = "Couldn't retrieve filename of model.";
// What the model definitions and attribute lists answer until they are built.
constexpr char kNotImplemented[] = "Not Implemented!";

// The NX object of the tag; null for the null tag and for an object NX no longer holds (a closed
// part, a deleted component), which must not be touched.
NXOpen::TaggedObject* Resolve(tag_t tag) {
    if (tag == 0 || UF_OBJ_ask_status(tag) != UF_OBJ_ALIVE) return nullptr;
    return NXOpen::NXObjectManager::Get(tag);
}
NXOpen::BasePart* AsBasePart(tag_t tag) {
    return dynamic_cast<NXOpen::BasePart*>(Resolve(tag));
}
NXOpen::Assemblies::Component* AsComponent(tag_t tag) {
    return dynamic_cast<NXOpen::Assemblies::Component*>(Resolve(tag));
}

// The part the tag stands for: the part itself, or a component's owning part; null for neither.
NXOpen::BasePart* PartOf(tag_t tag) {
    if (NXOpen::BasePart* part = AsBasePart(tag)) return part;
    if (NXOpen::Assemblies::Component* component = AsComponent(tag)) return component->OwningPart();
    return nullptr;
}

// NX's name of the part under Teamcenter, without trailing blanks.
mzComStringC TeamcenterName(tag_t part) {
    char name[257] = {};
    UF_PART_ask_part_name(part, name);
    std::string text(name);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.pop_back();
    return utf8ToComString(text.c_str());
}

} // namespace

mzStatus Document::queryInterface(const mzIIDS& id, mzComPtrT<mzIUnknown>& out) {
    static constexpr mzIIDS kDocument{"Document"};
    if (id == kDocument) {
        out = mzComPtrT<mzIUnknown>(static_cast<mzIUnknown*>(static_cast<mzIDispatch*>(this)));
        return mzStatusOk;
    }
    return cadDocumentImplT<cadDocumentC>::queryInterface(id, out);
}

ProxyPtrT<cadScriptingRootC> Document::onGetScriptingRoot() {
    return getNXScriptingRoot();
}

bool Document::onIsValid() {
    PRX_HANDLER(kTraceFile, "onIsValid()", { return PartOf(m_tag) != nullptr; });
}

mzComStringC Document::onGetName() {
    PRX_HANDLER(kTraceFile, "onGetName()", {
        NXOpen::Part* part = dynamic_cast<NXOpen::Part*>(Resolve(m_tag));
        NXOpen::Assemblies::Component* component = AsComponent(m_tag);
        NXOpen::BasePart* owner = component ? component->OwningPart() : nullptr;
        if (isTCActive() == 1) {
            NXOpen::BasePart* named = part ? part : owner;
            if (!named) throw cadExceptionC(mzComStringC(kNoName));
            return TeamcenterName(named->Tag());
        }
        if (part) {
            const mzComStringC leaf = NXStr2Str(part->Leaf());
            if (leaf.length() > 0) return leaf;
        }
        if (owner) {
            const mzComStringC leaf = NXStr2Str(owner->Leaf());
            if (leaf.length() > 0) return leaf;
        }
        throw cadExceptionC(mzComStringC(kNoName));
    });
}

mzComStringC Document::onGetFileName() {
    PRX_HANDLER(kTraceFile, "onGetFileName()", {
        if (!IsValid()) throw cadExceptionC(mzComStringC(kNoFileName));
        NXOpen::BasePart* part = PartOf(m_tag);
        mzComStringC text;
        if (part) text = NXStr2Str(part->FullPath());
        if (part && isTCActive() == 1) text = TeamcenterName(part->Tag());
        if (text.length() == 0) throw cadExceptionC(mzComStringC(kNoFileName));
        return text;
    });
}

mzComVariantArrayC Document::onGetAttributes() {
    PRX_HANDLER(kTraceFile, "onGetAttributes()", {
        throw cadExceptionC(mzComStringC(kNotImplemented));
        return mzComVariantArrayC();
    });
}

ProxyPtrT<cadModelDefinitionC> Document::onGetRootModelDefinition() {
    PRX_HANDLER(kTraceFile, "onGetRootModelDefinition()", {
        throw cadExceptionC(mzComStringC(kNotImplemented));
        return ProxyPtrT<cadModelDefinitionC>();
    });
}

ProxyPtrT<cadModelDefinitionC> Document::onGetModelDefinitionByName(mzComStringC) {
    PRX_HANDLER(kTraceFile, "onGetModelDefinitionByName(name)", {
        throw cadExceptionC(mzComStringC(kNotImplemented));
        return ProxyPtrT<cadModelDefinitionC>();
    });
}

mzComVariantArrayC Document::onGetModelDefinitions() {
    PRX_HANDLER(kTraceFile, "onGetModelDefinitions()", {
        throw cadExceptionC(mzComStringC(kNotImplemented));
        return mzComVariantArrayC();
    });
}

bool Document::onIsModified() {
    PRX_HANDLER(kTraceFile, "onIsModified()", { return UF_PART_is_modified(m_tag) != 0; });
}

int32_t Document::onSave() {
    PRX_HANDLER(kTraceFile, "onSave()", { return save(nullptr, __PRETTY_FUNCTION__); });
}

int32_t Document::onSaveAs(mzComStringC name) {
    PRX_HANDLER(kTraceFile, "onSaveAs(name)", { return save(&name, __PRETTY_FUNCTION__); });
}

// Saves the part (under the name when given). A family instance is not saved: it answers 0 with a
// creation warning. A tag that is no part is refused: saving a component's assembly from a document
// of the component would save more than the script asked for.
int32_t Document::save(const mzComStringC* name, const char* signature) {
    NXOpen::BasePart* part = AsBasePart(m_tag);
    if (!part) throw cadExceptionC(mzComStringC(kNoName));
    logical isInstance = false;
    UF_PART_is_family_instance(m_tag, &isInstance);
    if (isInstance) {
        TviaCadXchg::displayCreationWarningI(
            TviaCadXchg::warnValueReplaced,
            mzComStringC("Geometry engine; part: ") + NXStr2Str(part->FullPath()),
            mzComStringC("Cannot save a family instance."), TviaCadComm::vorOruModuleName(), kTraceFile,
            signature, __LINE__);
        return 0;
    }
    NXOpen::PartSaveStatus* status =
        name ? part->SaveAs(Str2NXStr(*name))
             : part->Save(NXOpen::BasePart::SaveComponentsFalse, NXOpen::BasePart::CloseAfterSaveFalse);
    if (!status) return 0;
    const int32_t result = status->NumberUnsavedParts() >= 1 ? status->GetStatus(0) : 0;
    status->Dispose();
    return result;
}

} // namespace TviaCadProxies::RIVU
