/*
 * Serves the scripts' document calls for one NX part file and supplies the tag helpers that other
 * proxies use too. The document stores just a tag and turns it into a live NX object when a call
 * needs one, so a part closed between two calls shows up as a missing object and not as a dangling
 * pointer. Name, path and root definition accept a component and go on to its owning part, while
 * saving and the family file list need the tag to be a part itself. Both save calls meet in one
 * private method.
 */
#include "plugin/proxy/core/prxDocument.h"

#include "platform/nxopen/nxopen/assemblies.h"
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/nxopen/session.h"
#include "platform/nxopen/uf_fam.h"
#include "platform/nxopen/uf_obj.h"
#include "platform/nxopen/uf_part.h"
#include "plugin/TviaCadComm/TviaCadComm.h"
#include "plugin/TviaCadXchg/TviaCadXchgCallbacks.h"
#include "plugin/geomcore/cdlklib/ugtools.h"
#include "plugin/geomcore/helpers.h"
#include "plugin/proxy/core/attributes/prxParameterAttribute.h"
#include "plugin/proxy/core/attributes/prxUnitPropertyAttribute.h"
#include "plugin/proxy/core/prxConstants.h"
#include "plugin/proxy/core/prxModelDefinition.h"
#include "plugin/proxy/core/prxNxObjects.h"

namespace TviaCadProxies::RIVU {

namespace {

constexpr char kTraceFile[] = "prxDocument";
constexpr char kNoName[] = "Couldn't retrieve name of model";
constexpr char kNoFileName[] = "Couldn't retrieve filename of model.";

// NX's name of the part under Teamcenter, without trailing blanks.
mzComStringC TeamcenterName(tag_t part) {
    // Zero-filled, so the name is an empty string when NX writes nothing.
    char name[257] = {};
    UF_PART_ask_part_name(part, name);
    std::string text(name);
    // Only the end is trimmed: "bolt A  " becomes "bolt A", and a name of blanks alone becomes
    // empty.
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.pop_back();
    return utf8ToComString(text.c_str());
}

} // namespace

NXOpen::TaggedObject* resolveTag(tag_t tag) {
    // The status is asked before the object manager, so a zero or deleted tag ends here as nullptr
    // and Get is asked for live tags alone.
    if (tag == 0 || UF_OBJ_ask_status(tag) != UF_OBJ_ALIVE) return nullptr;
    return NXOpen::NXObjectManager::Get(tag);
}

NXOpen::BasePart* partOfTag(tag_t tag) {
    if (auto* part = resolveAs<NXOpen::BasePart>(tag)) return part;
    // For a component this is the part that holds it, not the part it is an instance of; code that
    // needs the latter has to ask for the prototype.
    if (auto* component = resolveAs<NXOpen::Assemblies::Component>(tag)) return component->OwningPart();
    return nullptr;
}

int typeOfTag(tag_t tag) {
    // Both start at 0, which is the answer when NX leaves them untouched; the subtype is fetched
    // because the call demands it and is then dropped.
    int type = 0, subtype = 0;
    UF_OBJ_ask_type_and_subtype(tag, &type, &subtype);
    return type;
}

NXOpen::Part* workPart() {
    NXOpen::Session* session = NXOpen::Session::GetSession();
    // A missing session and a missing work part both give null, so callers have one pointer to
    // test.
    return session ? session->Parts()->Work() : nullptr;
}

mzStatus Document::queryInterface(const mzIIDS& id, mzComPtrT<mzIUnknown>& out) {
    static constexpr mzIIDS kDocument{"Document"};
    if (id == kDocument) {
        // The cast goes through mzIDispatch to name one definite base path to mzIUnknown.
        out = mzComPtrT<mzIUnknown>(static_cast<mzIUnknown*>(static_cast<mzIDispatch*>(this)));
        return mzStatusOk;
    }
    return cadDocumentImplT<cadDocumentC>::queryInterface(id, out);
}

ProxyPtrT<cadScriptingRootC> Document::onGetScriptingRoot() {
    return getNXScriptingRoot();
}

bool Document::onIsValid() {
    // A component's document is valid as long as its owning part can be reached, not merely while
    // the tag is alive.
    PRX_HANDLER(kTraceFile, "onIsValid()", { return partOfTag(m_tag) != nullptr; });
}

mzComStringC Document::onGetName() {
    PRX_HANDLER(kTraceFile, "onGetName()", {
        NXOpen::Part* part = dynamic_cast<NXOpen::Part*>(resolveTag(m_tag));
        NXOpen::Assemblies::Component* component = resolveAs<NXOpen::Assemblies::Component>(m_tag);
        NXOpen::BasePart* owner = component ? component->OwningPart() : nullptr;
        if (isTCActive() == 1) {
            // Under Teamcenter NX's part name is the final answer, even when it is blank; the
            // fallbacks below belong to plain files.
            NXOpen::BasePart* named = part ? part : owner;
            if (!named) throw cadExceptionC(mzComStringC(kNoName));
            return TeamcenterName(named->Tag());
        }
        if (part) {
            // An empty leaf is no answer. A part tag has no component and so no owner, which means
            // an empty leaf there leads straight to the exception.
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

// The path is read first and replaced by the part name under Teamcenter. Whichever text remains
// must not be empty, or the call raises the same message as for an invalid document.
mzComStringC Document::onGetFileName() {
    PRX_HANDLER(kTraceFile, "onGetFileName()", {
        if (!IsValid()) throw cadExceptionC(mzComStringC(kNoFileName));
        NXOpen::BasePart* part = partOfTag(m_tag);
        mzComStringC text;
        if (part) text = NXStr2Str(part->FullPath());
        if (part && isTCActive() == 1) text = TeamcenterName(part->Tag());
        if (text.length() == 0) throw cadExceptionC(mzComStringC(kNoFileName));
        return text;
    });
}

mzComVariantArrayC Document::onGetAttributes() {
    PRX_HANDLER(kTraceFile, "onGetAttributes()", {
        const cachedProxyConstantsS& c = cachedProxyConstants();
        const ProxyPtrT<cadObjectC> self(this);
        mzComVariantArrayC list;
        auto append = [&](cadAttributeC* attribute) {
            // The new attribute goes into a holder at once, so it has an owner before the append
            // can fail.
            const ProxyPtrT<cadAttributeC> held(attribute);
            list.append(mzComVariantC(static_cast<proxyObjectC*>(held.get())));
        };
        // A tag that is no object lists only the two units, which then report themselves invalid.
        if (auto* object = resolveAs<NXOpen::NXObject>(m_tag))
            appendUserAttributes(list, object, self, c.attributeClass_PARAMETER | c.attributeClass_TVIA);
        const int32_t unitClass = c.attributeClass_PROPERTY | c.attributeClass_CAD | c.attributeClass_TVIA;
        append(new UnitPropertyAttribute(this, mzComStringC("LengthUnit"), unitClass));
        append(new UnitPropertyAttribute(this, mzComStringC("MassUnit"), unitClass));
        return list;
    });
}

// Lists the files of the family members that stand directly under the root of the work part's
// assembly. A component tag, a part that is no family template or a work part without a root
// component gives an empty list and no error. A member placed twice is listed twice, as paths are
// not compared.
mzComVariantArrayC Document::onGetAuxiliaryFileNames() {
    PRX_HANDLER(kTraceFile, "onGetAuxiliaryFileNames()", {
        mzComVariantArrayC list;
        NXOpen::BasePart* part = resolveAs<NXOpen::BasePart>(m_tag);
        if (!part) return list;
        logical isTemplate = false;
        UF_CALL(UF_PART_is_family_template(part->Tag(), &isTemplate));
        if (!isTemplate) return list;
        int count = 0;
        tag_t* families = nullptr;
        UF_CALL(UF_PART_ask_families(part->Tag(), &count, &families));
        const tag_t family = count > 0 && families ? families[0] : 0;
        if (families) UF_free(families);
        NXOpen::Part* work = NXOpen::Session::GetSession()->Parts()->Work();
        NXOpen::Assemblies::Component* root = work ? work->ComponentAssembly()->RootComponent() : nullptr;
        if (!root) return list;
        for (NXOpen::Assemblies::Component* child : root->GetChildren()) {
            // The child is a placement; the family questions concern the part it shows, so a child
            // without a prototype is skipped.
            NXOpen::BasePart* member = child->Prototype();
            if (!member) continue;
            logical isInstance = false;
            UF_CALL(UF_PART_is_family_instance(member->Tag(), &isInstance));
            if (!isInstance) continue;
            // Two steps lead from the member to its family: the part gives its instance tag, and
            // the instance gives the family and the row. The index starts at -1, so a member for
            // which NX fills in nothing fails the test below.
            tag_t instance = 0, memberFamily = 0;
            int index = -1;
            UF_PART_ask_family_instance(member->Tag(), &instance);
            UF_FAM_ask_instance_data(instance, &memberFamily, &index);
            // Just the template's first family counts: if it holds families 70 and 71, a member of
            // 71 is not listed.
            if (index >= 0 && memberFamily == family)
                list.append(mzComVariantC(NXStr2Str(member->FullPath())));
        }
        return list;
    });
}

// The part's own tag is handed on, so a component's document answers the definition of the owning
// part.
ProxyPtrT<cadModelDefinitionC> Document::onGetRootModelDefinition() {
    PRX_HANDLER(kTraceFile, "onGetRootModelDefinition()", {
        NXOpen::BasePart* part = partOfTag(m_tag);
        if (!part) throw cadExceptionC(mzComStringC(kNoName));
        return ProxyPtrT<cadModelDefinitionC>(new ModelDefinition(part->Tag()));
    });
}

ProxyPtrT<cadModelDefinitionC> Document::onGetModelDefinitionByName(mzComStringC name) {
    PRX_HANDLER(kTraceFile, "onGetModelDefinitionByName(name)", {
        const mzComStringC text =
            mzComStringC("Couldn't retrieve model definition with given name '") + name + "'";
        try {
            NXOpen::PartCollection* parts = NXOpen::Session::GetSession()->Parts();
            // The first leaf name that matches wins, so of two open parts with the same leaf the
            // one NX lists first is returned.
            for (NXOpen::BasePart* part : parts->ToArray())
                if (NXStr2Str(part->Leaf()) == name)
                    return ProxyPtrT<cadModelDefinitionC>(new ModelDefinition(part->Tag()));
            // With no matching leaf, the text is tried as the identifier by which NX finds objects
            // in a collection.
            if (NXOpen::BasePart* part = parts->FindObject(Str2NXStr(name)))
                return ProxyPtrT<cadModelDefinitionC>(new ModelDefinition(part->Tag()));
        } catch (const NXOpen::NXException& e) {
            // NX's reason follows the quoted name directly; the throw after this block covers a
            // search that ends without a part and without an error.
            throw cadExceptionC(text + mzComStringC::fromUtf8(e.Message()));
        }
        throw cadExceptionC(text + ".");
        return ProxyPtrT<cadModelDefinitionC>();
    });
}

mzComVariantArrayC Document::onGetModelDefinitions() {
    PRX_HANDLER(kTraceFile, "onGetModelDefinitions()", {
        const ProxyPtrT<cadModelDefinitionC> definition(new ModelDefinition(m_tag));
        mzComVariantArrayC list;
        list.append(mzComVariantC(static_cast<proxyObjectC*>(definition.get())));
        return list;
    });
}

bool Document::onIsModified() {
    PRX_HANDLER(kTraceFile, "onIsModified()", { return UF_PART_is_modified(m_tag) != 0; });
}

int32_t Document::onSave() {
    // The signature is taken here and not inside save, so a warning names the call the script
    // made. A null name selects the plain save.
    PRX_HANDLER(kTraceFile, "onSave()", { return save(nullptr, __PRETTY_FUNCTION__); });
}

int32_t Document::onSaveAs(mzComStringC name) {
    PRX_HANDLER(kTraceFile, "onSaveAs(name)", { return save(&name, __PRETTY_FUNCTION__); });
}

// Saves the part (under the name when given). A family instance is not saved: it answers 0 with a
// creation warning. A tag that is no part is refused: saving a component's assembly from a document
// of the component would save more than the script asked for.
int32_t Document::save(const mzComStringC* name, const char* signature) {
    NXOpen::BasePart* part = resolveAs<NXOpen::BasePart>(m_tag);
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
    // The plain save leaves the components unsaved and the part open; with a name, NX gets the
    // name alone.
    NXOpen::PartSaveStatus* status =
        name ? part->SaveAs(Str2NXStr(*name))
             : part->Save(NXOpen::BasePart::SaveComponentsFalse, NXOpen::BasePart::CloseAfterSaveFalse);
    // No status object counts as success.
    if (!status) return 0;
    // Only the first unsaved part is reported: with none the result is 0, with two it is the code
    // of index 0. The values are read before Dispose, which ends the status object.
    const int32_t result = status->NumberUnsavedParts() >= 1 ? status->GetStatus(0) : 0;
    status->Dispose();
    return result;
}

} // namespace TviaCadProxies::RIVU
