// Models, model instances and classifications of the parametric document.
#include "libs/meta/parametric/paramclassify.h"
#include "libs/meta/parametric/paramlists.h"
#include "libs/meta/parametric/paramlookup.h"

#include <string>
#include <string_view>
#include <vector>

namespace {

using param_detail::FirstInList;
using param_detail::HoldersListing;
using param_detail::StringMember;

int32_t IntMember(const m3dParamEntityC& entity, const char* key) {
    int32_t ok = 0;
    return entity.getReference(key, ok);
}

} // namespace

// --- Classifications.

mzComStringC m3dParamClassificationValueC::getValueId(int32_t& ok) const {
    return StringMember(*this, "VALUEID", ok);
}
mzComStringC m3dParamClassificationValueC::getValueName(int32_t& ok) const {
    return StringMember(*this, "VALUENAME", ok);
}

mzComStringC m3dParamClassificationEntryC::getClassId(int32_t& ok) const {
    return StringMember(*this, "CLASSID", ok);
}
int32_t m3dParamClassificationEntryC::getClassificationReference() const {
    return IntMember(*this, "PCLASSREF");
}
m3dParamClassificationC m3dParamClassificationEntryC::getClassification() const {
    return m3dParamClassificationC(resolveReference("PCLASSREF", "PCLASSES"), 0);
}
m3dParamClassificationValueC m3dParamClassificationEntryC::getValue(int32_t i) const {
    return m3dParamClassificationValueC(resolveListElement("PCLASSVALUEREFS", i, "PCLASSVALUES"), 0);
}
m3dParamClassificationValueC m3dParamClassificationEntryC::findValueById(const mzComStringC& id) const {
    return FirstInList<m3dParamClassificationValueC>(*this, "PCLASSVALUEREFS", "PCLASSVALUES",
                                                     [&](const m3dParamClassificationValueC& v) {
                                                         int32_t ok = 0;
                                                         return v.getValueId(ok) == id;
                                                     });
}
pageMemC<m3dParamModelC> m3dParamClassificationEntryC::getModels() const {
    return HoldersListing<m3dParamModelC>(*this, "PMODELS", "PCLASSENTRYREFS", "PCLASSENTRIES");
}

mzComStringC m3dParamClassificationEntryInstanceC::getInstanceId(int32_t& ok) const {
    return StringMember(*this, "INSTANCEID", ok);
}
int32_t m3dParamClassificationEntryInstanceC::getEntryReference() const {
    return IntMember(*this, "PCLASSENTRYREF");
}
m3dParamClassificationEntryC m3dParamClassificationEntryInstanceC::getEntry() const {
    return m3dParamClassificationEntryC(resolveReference("PCLASSENTRYREF", "PCLASSENTRIES"), 0);
}
m3dParamClassificationValueInstanceC m3dParamClassificationEntryInstanceC::getValueInstance(int32_t i) const {
    return m3dParamClassificationValueInstanceC(resolveListElement("PCLASSVALUEIREFS", i, "PCLASSVALUEIS"),
                                                0);
}
m3dParamClassificationValueInstanceC
m3dParamClassificationEntryInstanceC::findValueInstanceById(const mzComStringC& id) const {
    return FirstInList<m3dParamClassificationValueInstanceC>(
        *this, "PCLASSVALUEIREFS", "PCLASSVALUEIS",
        [&](const m3dParamClassificationValueInstanceC& v) { return v.getValueId() == id; });
}
pageMemC<m3dParamModelInstanceC> m3dParamClassificationEntryInstanceC::getModelInstances() const {
    return HoldersListing<m3dParamModelInstanceC>(*this, "PMODELIS", "PCLASSENTRYIREFS", "PCLASSENTRYIS");
}

int32_t m3dParamClassificationValueInstanceC::getValueReference() const {
    return IntMember(*this, "PCLASSVALUEREF");
}
m3dParamClassificationValueC m3dParamClassificationValueInstanceC::getValue() const {
    return m3dParamClassificationValueC(resolveReference("PCLASSVALUEREF", "PCLASSVALUES"), 0);
}
mzComStringC m3dParamClassificationValueInstanceC::getValueId() const {
    int32_t ok = 0;
    return getValue().getValueId(ok);
}
mzComStringC m3dParamClassificationValueInstanceC::getValueName() const {
    int32_t ok = 0;
    return getValue().getValueName(ok);
}
mzComStringC m3dParamClassificationValueInstanceC::getValueText(int32_t& ok) const {
    return StringMember(*this, "VALUE", ok);
}
mzComStringC m3dParamClassificationValueInstanceC::getUnit(int32_t& ok) const {
    return StringMember(*this, "UNIT", ok);
}
pageMemC<m3dParamClassificationEntryInstanceC>
m3dParamClassificationValueInstanceC::getEntryInstances() const {
    return HoldersListing<m3dParamClassificationEntryInstanceC>(*this, "PCLASSENTRYIS", "PCLASSVALUEIREFS",
                                                                "PCLASSVALUEIS");
}

// --- Models.

m3dParamModelInstanceC m3dParamModelC::getModelInstance(int32_t i) const {
    return m3dParamModelInstanceC(resolveListElement("PMODELIREFS", i, "PMODELIS"), 0);
}
m3dParamFeatureC m3dParamModelC::getFeature(int32_t i) const {
    return m3dParamFeatureC(resolveListElement("PFEATREFS", i, "PFEATS"), 0);
}
m3dParamAttributeC m3dParamModelC::getAttribute(int32_t i) const {
    return m3dParamAttributeC(resolveListElement("PATTRREFS", i, "PATTRS"), 0);
}
m3dParamAttachmentC m3dParamModelC::getAttachment(int32_t i) const {
    return m3dParamAttachmentC(resolveListElement("PATTACHREFS", i, "PATTACHS"), 0);
}
m3dParamClassificationEntryC m3dParamModelC::getClassificationEntry(int32_t i) const {
    return m3dParamClassificationEntryC(resolveListElement("PCLASSENTRYREFS", i, "PCLASSENTRIES"), 0);
}

m3dParamModelInstanceC m3dParamModelC::findModelInstanceByName(const mzComStringC& name) const {
    return FirstInList<m3dParamModelInstanceC>(
        *this, "PMODELIREFS", "PMODELIS",
        [&](const m3dParamModelInstanceC& m) { return m.getNameValue() == name; });
}

m3dParamClassificationEntryC
m3dParamModelC::findClassificationEntry(const m3dParamClassificationC& classification,
                                        const mzComStringC& classId) const {
    return FirstInList<m3dParamClassificationEntryC>(
        *this, "PCLASSENTRYREFS", "PCLASSENTRIES", [&](const m3dParamClassificationEntryC& e) {
            int32_t ok = 0;
            return e.getClassification().getNode() == classification.getNode() && e.getClassId(ok) == classId;
        });
}

m3dParamClassificationEntryC m3dParamModelC::findClassificationEntryById(const mzComStringC& classId) const {
    return FirstInList<m3dParamClassificationEntryC>(*this, "PCLASSENTRYREFS", "PCLASSENTRIES",
                                                     [&](const m3dParamClassificationEntryC& e) {
                                                         int32_t ok = 0;
                                                         return e.getClassId(ok) == classId;
                                                     });
}

mzComStringC m3dParamModelC::getMIdent() const {
    if (getModelInstanceCount() == 0) return mzComStringC();
    return getModelInstance(0).getMIdent();
}

int32_t m3dParamModelC::scale(double factor) {
    const param_lookup::ScopeC lookups(getDocument().getNode());
    for (int32_t i = 0; i < getModelInstanceCount(); ++i)
        getModelInstance(i).scale(factor);
    return 1;
}

int32_t m3dParamModelC::transform(const matrixC4x4<double>& m) {
    const param_lookup::ScopeC lookups(getDocument().getNode());
    for (int32_t i = 0; i < getModelInstanceCount(); ++i)
        getModelInstance(i).transform(m);
    return 1;
}

// --- Model instances.

int32_t m3dParamModelInstanceC::getModelReference() const {
    return IntMember(*this, "PMODELREF");
}

m3dParamModelC m3dParamModelInstanceC::getModel() const {
    return m3dParamModelC(resolveReference("PMODELREF", "PMODELS"), 0);
}

m3dParamFeatureInstanceC m3dParamModelInstanceC::findFeatureInstance(const m3dParamFeatureC& feature) const {
    return findFeatureInstance(feature.getNameValue());
}

mzComStringC m3dParamModelInstanceC::getMIdent() const {
    const m3dParamAttributeInstanceC found = findAttributeInstanceByName(mzComStringC("MIDENT"));
    return found.getNode() ? found.getValue() : mzComStringC();
}

m3dParamClassificationEntryInstanceC m3dParamModelInstanceC::getClassificationEntryInstance(int32_t i) const {
    return m3dParamClassificationEntryInstanceC(resolveListElement("PCLASSENTRYIREFS", i, "PCLASSENTRYIS"),
                                                0);
}

m3dParamClassificationEntryInstanceC
m3dParamModelInstanceC::findClassificationEntryInstance(const m3dParamClassificationEntryC& entry) const {
    return FirstInList<m3dParamClassificationEntryInstanceC>(
        *this, "PCLASSENTRYIREFS", "PCLASSENTRYIS", [&](const m3dParamClassificationEntryInstanceC& e) {
            return e.getEntry().getNode() == entry.getNode();
        });
}

m3dParamClassificationEntryInstanceC
m3dParamModelInstanceC::getClassificationEntryInstanceById(const m3dParamClassificationC& classification,
                                                           const mzComStringC& classId) const {
    const m3dParamClassificationEntryC entry = getModel().findClassificationEntry(classification, classId);
    // No entry matches no instance (an instance whose entry does not resolve has no node either).
    if (!entry.getNode()) return m3dParamClassificationEntryInstanceC();
    return findClassificationEntryInstance(entry);
}

m3dParamClassificationEntryInstanceC
m3dParamModelInstanceC::getClassificationEntryInstanceByName(const mzComStringC& classification,
                                                             const mzComStringC& classId) const {
    return getClassificationEntryInstanceById(getDocument().getClassificationByName(classification), classId);
}

namespace {

// The children of a collection in number order, walked once along their links: the lists resolve
// their numbers here instead of searching the collection from its first child for every element.
class CollectionIndexC {
public:
    CollectionIndexC(const m3dParamDocumentC& document, const char* key) {
        document.findEntity(key, [this](metaTreePtrT node) {
            nodes_.push_back(node);
            return false;
        });
    }
    metaTreePtrT at(int32_t number) const {
        return number >= 0 && number < static_cast<int32_t>(nodes_.size())
                   ? nodes_[static_cast<size_t>(number)]
                   : nullptr;
    }

private:
    std::vector<metaTreePtrT> nodes_;
};

// A new last child named key holding the text, made in three store calls; the list is new, so no
// member of that key is there to be replaced.
void AppendText(metaTreeApi* api, metaTreePtrT parent, const char16_t* key, const mzComStringC& text) {
    metaTreePtrT child = nullptr, value = nullptr;
    const std::u16string wide = text.toStdWString();
    if (api->createNamedChild(parent, key, static_cast<int32_t>(std::u16string_view(key).size()), -1,
                              &child) != metaOk ||
        !child)
        return;
    if (api->createStringNode(wide.data(), static_cast<int32_t>(wide.size()), &value) != metaOk || !value)
        return;
    api->appendChain(child, value);
}

} // namespace

mDocClassifyListC m3dParamModelInstanceC::getDocClassifyList() const {
    mDocClassifyListC list = mDocClassifyListC::createDetached(1);
    const m3dParamDocumentC document = getDocument();
    // Nothing below writes the document: the collections and the lists are read once.
    const CollectionIndexC entryInstances(document, "PCLASSENTRYIS"), entries(document, "PCLASSENTRIES"),
        classifications(document, "PCLASSES"), values(document, "PCLASSVALUES"),
        valueInstances(document, "PCLASSVALUEIS");
    const pageMemC<int32_t> held = m3dParamReferencesC(getChild("PCLASSENTRYIREFS"), 0).getValues();
    metaTreeApi* api = getMetaTreeApi();
    if (!api || !list.getNode()) return list;
    int32_t ok = 0;
    for (int64_t i = 0; i < held.count(); ++i) {
        const m3dParamClassificationEntryInstanceC instance(entryInstances.at(held[i]), 0);
        const m3dParamClassificationEntryC entry(entries.at(instance.getReference("PCLASSENTRYREF", ok)), 0);
        const m3dParamClassificationC classification(classifications.at(entry.getReference("PCLASSREF", ok)),
                                                     0);
        const mzComStringC systemName = classification.getNameValue();
        mDocClassifyInfoC info = list.findByName(systemName);
        if (!info.getNode()) {
            info = list.addInfo();
            info.setNameValue(systemName);
        }
        const mDocClassifyIdInfoC membership = info.getIdList().addIdInfo();
        membership.setClassId(entry.getClassId(ok));
        membership.setInstId(instance.getInstanceId(ok));
        const mDocClassifyVarListC variables = membership.getVarList();
        const pageMemC<int32_t> held2 =
            m3dParamReferencesC(instance.getChild("PCLASSVALUEIREFS"), 0).getValues();
        for (int64_t k = 0; k < held2.count(); ++k) {
            const m3dParamClassificationValueInstanceC valueInstance(valueInstances.at(held2[k]), 0);
            const m3dParamClassificationValueC value(
                values.at(valueInstance.getReference("PCLASSVALUEREF", ok)), 0);
            const mDocClassifyVarInfoC variable = variables.addVarInfo();
            AppendText(api, variable.getNode(), u"VARID", value.getValueId(ok));
            AppendText(api, variable.getNode(), u"VARNAME", value.getValueName(ok));
            AppendText(api, variable.getNode(), u"VALUE", valueInstance.getValueText(ok));
            AppendText(api, variable.getNode(), u"UNIT", valueInstance.getUnit(ok));
        }
    }
    return list;
}

int32_t m3dParamModelInstanceC::scale(double factor) {
    const param_lookup::ScopeC lookups(getDocument().getNode());
    scaleHeldFeatureInstances(*this, factor);
    scaleHeldAnnotationInstances(*this, factor);
    return 1;
}

int32_t m3dParamModelInstanceC::transform(const matrixC4x4<double>& m) {
    const param_lookup::ScopeC lookups(getDocument().getNode());
    transformHeldFeatureInstances(*this, m);
    transformHeldAnnotationInstances(*this, m);
    return 1;
}

// --- The document's lookups.

m3dParamModelInstanceC m3dParamDocumentC::getSelectedInstance() const {
    const m3dParamModelC root = getRootModel();
    if (!root.getNode()) return m3dParamModelInstanceC();
    int32_t ok = 0;
    return root.findModelInstanceByName(getDocumentPreferences().getSelectedInstanceName(ok));
}

m3dParamModelInstanceC m3dParamDocumentC::findModelInstance(const m3dParamEntityC& holder,
                                                            const mzComStringC& name) {
    return m3dParamModelC(holder.getNode(), 0).findModelInstanceByName(name);
}

m3dParamClassificationEntryC m3dParamDocumentC::findClassificationEntry(const m3dParamEntityC& holder,
                                                                        const mzComStringC& classId) {
    return m3dParamModelC(holder.getNode(), 0).findClassificationEntryById(classId);
}

m3dParamFeatureC m3dParamDocumentC::findFeature(const m3dParamEntityC& holder, const mzComStringC& name) {
    return holder.findFeature(name);
}

m3dParamFeatureInstanceC m3dParamDocumentC::findFeatureInstance(const m3dParamEntityC& holder,
                                                                const mzComStringC& name) {
    return holder.findFeatureInstance(name);
}

m3dParamAttributeC m3dParamDocumentC::findParamAttribute(const m3dParamEntityC& holder,
                                                         const mzComStringC& name) {
    return holder.findAttributeByName(name);
}

m3dParamAttributeInstanceC m3dParamDocumentC::findParamAttributeInstance(const m3dParamEntityC& holder,
                                                                         const mzComStringC& name) {
    return holder.findAttributeInstanceByName(name);
}
