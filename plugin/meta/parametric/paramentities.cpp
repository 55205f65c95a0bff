#include "plugin/meta/parametric/paramentities.h"

#include "plugin/meta/m3d/matrix.h"
#include "plugin/meta/parametric/paramclassify.h"
#include "plugin/meta/parametric/paramlists.h"
#include "plugin/meta/parametric/paramlookup.h"
#include "plugin/meta/parametric/runtimeclass.h"

namespace {

using param_detail::FirstInList;
using param_detail::HoldersListing;
using param_detail::StringMember;

const metaClassRegistrationT<m3dParamEntityC, m3dParamAnnotationC> registerAnnotation;
const metaClassRegistrationT<m3dParamEntityC, m3dParamAnnotationInstanceC> registerAnnotationInstance;
const metaClassRegistrationT<m3dParamEntityC, m3dParamAttachmentC> registerAttachment;
const metaClassRegistrationT<m3dParamEntityC, m3dParamAttachmentInstanceC> registerAttachmentInstance;
const metaClassRegistrationT<m3dParamEntityC, m3dParamAttributeC> registerAttribute;
const metaClassRegistrationT<m3dParamEntityC, m3dParamAttributeInstanceC> registerAttributeInstance;
const metaClassRegistrationT<m3dParamEntityC, m3dParamClassificationC> registerClassification;
const metaClassRegistrationT<m3dParamEntityC, m3dParamClassificationEntryC> registerEntry;
const metaClassRegistrationT<m3dParamEntityC, m3dParamClassificationEntryInstanceC> registerEntryInstance;
const metaClassRegistrationT<m3dParamEntityC, m3dParamClassificationValueC> registerValue;
const metaClassRegistrationT<m3dParamEntityC, m3dParamClassificationValueInstanceC> registerValueInstance;
const metaClassRegistrationT<m3dParamEntityC, m3dParamFeatureC> registerFeature;
const metaClassRegistrationT<m3dParamEntityC, m3dParamFeatureInstanceC> registerFeatureInstance;
const metaClassRegistrationT<m3dParamEntityC, m3dParamModelC> registerModel;
const metaClassRegistrationT<m3dParamEntityC, m3dParamModelInstanceC> registerModelInstance;
const metaClassRegistrationT<m3dParamModelC, m3dParamPartC> registerPart;
const metaClassRegistrationT<m3dParamModelC, m3dParamAssemblyC> registerAssembly;
const metaClassRegistrationT<m3dParamModelInstanceC, m3dParamPartInstanceC> registerPartInstance;
const metaClassRegistrationT<m3dParamModelInstanceC, m3dParamAssemblyInstanceC> registerAssemblyInstance;

// The model instances whose instance found by name is the target itself.
template <class Find>
pageMemC<m3dParamModelInstanceC> ModelInstancesFinding(const m3dParamEntityC& target, Find find) {
    pageMemC<m3dParamModelInstanceC> found;
    const m3dParamDocumentC document = target.getDocument();
    if (!document.getNode() || !target.getNode()) return found;
    document.findEntity("PMODELIS", [&](metaTreePtrT node) {
        const m3dParamModelInstanceC instance(node, 0);
        if (find(instance) == target.getNode()) found.push(instance);
        return false;
    });
    return found;
}

int32_t FindPlacedReference(const m3dParamEntityC& holder, const char* listKey, const char* collection,
                            int32_t location, int32_t featureVector) {
    const m3dParamReferencesC list(holder.getChild(listKey), 0);
    for (int32_t i = 0; i < holder.getListCount(listKey); ++i) {
        const m3dParamPlacedEntityC instance(holder.resolveListElement(listKey, i, collection), 0);
        int32_t ok = 0;
        if (instance.getLocationRef(ok) == location && instance.getFeatureVectorRef(ok) == featureVector)
            return list.getReferenceAt(i, ok);
    }
    return -1;
}

// What differs between the copy-on-write of feature instances and of annotation instances.
struct HeldKindS {
    const char* listKey;    // the holder's list and the owner's list of instances
    const char* collection; // the instances' collection
    const char* ownerKey;   // the instance's reference to its owner
    const char* owners;     // the owners' collection
};

constexpr HeldKindS kHeldFeatureInstances{"PFEATIREFS", "PFEATIS", "PFEATUREREF", "PFEATS"};
constexpr HeldKindS kHeldAnnotationInstances{"PANNOIREFS", "PANNOIS", "PANNOREF", "PANNOS"};

template <class Instance, class Move>
void CopyOnWriteHeld(const m3dParamEntityC& holder, const HeldKindS& kind, Move move) {
    const m3dParamDocumentC document = holder.getDocument();
    metaTreeApi* api = getMetaTreeApi();
    if (!document.getNode() || !api) return;
    const m3dParamReferencesC list(holder.getChild(kind.listKey), 0);
    for (int32_t i = 0; i < holder.getListCount(kind.listKey); ++i) {
        const Instance original(holder.resolveListElement(kind.listKey, i, kind.collection), 0);
        if (!original.getNode()) continue;
        int32_t ok = 0;
        const int32_t location0 = original.getLocationRef(ok);
        const int32_t vector0 = original.getFeatureVectorRef(ok);
        Instance copy(original.copyNode(1), 0);
        if (!copy.getNode()) continue;
        document.addEntity(kind.collection, copy);
        move(copy);
        const int32_t location1 = copy.getLocationRef(ok);
        const int32_t vector1 = copy.getFeatureVectorRef(ok);
        if (location1 == location0 && vector1 == vector0) {
            copy.unlink(1);
            continue;
        }
        const m3dParamEntityC owner(original.resolveReference(kind.ownerKey, kind.owners), 0);
        const int32_t existing =
            FindPlacedReference(owner, kind.listKey, kind.collection, location1, vector1);
        if (existing < 0) {
            const int32_t number = document.getEntityCount(kind.collection) - 1;
            list.setReferenceAt(i, number, ok);
            owner.addListReference(kind.listKey, number);
        } else {
            list.setReferenceAt(i, existing, ok);
            copy.unlink(1);
        }
    }
}

// The location step of a placed instance's scale: the translation times the factor.
void ScaleLocation(const m3dParamPlacedEntityC& entity, double factor) {
    matrixC4x4<double> m = entity.getLocation().getMatrix();
    matrix4x4ScaleTranslation(m.m, factor);
    setLocationByMatrix(entity, m);
}

// The location step of a transform: the instance's placement followed by m.
void TransformLocation(const m3dParamPlacedEntityC& entity, const matrixC4x4<double>& m) {
    setLocationByMatrix(entity, matrixProduct(entity.getLocation().getMatrix(), m));
}

} // namespace

// --- Entity base: lists and lookups.

int32_t m3dParamEntityC::getListCount(const char* listKey) const {
    const m3dParamReferencesC list(getChild(listKey), 0);
    return list.getNode() ? list.count() : 0;
}

int32_t m3dParamEntityC::addListReference(const char* listKey, int32_t number) const {
    return m3dParamReferencesC(getChild(listKey), 0).addReference(number);
}

m3dParamFeatureInstanceReferencesC m3dParamEntityC::getFeatureInstanceReferences() const {
    return m3dParamFeatureInstanceReferencesC(getChild("PFEATIREFS"), 0);
}

m3dParamFeatureInstanceC m3dParamEntityC::getFeatureInstance(int32_t i) const {
    return m3dParamFeatureInstanceC(resolveListElement("PFEATIREFS", i, "PFEATIS"), 0);
}

int32_t m3dParamEntityC::findFeatureInstanceReference(int32_t location, int32_t featureVector) const {
    return FindPlacedReference(*this, "PFEATIREFS", "PFEATIS", location, featureVector);
}

m3dParamFeatureC m3dParamEntityC::findFeature(const mzComStringC& name) const {
    return FirstInList<m3dParamFeatureC>(*this, "PFEATREFS", "PFEATS",
                                         [&](const m3dParamFeatureC& f) { return f.getNameValue() == name; });
}

m3dParamFeatureInstanceC m3dParamEntityC::findFeatureInstance(const mzComStringC& name) const {
    return FirstInList<m3dParamFeatureInstanceC>(
        *this, "PFEATIREFS", "PFEATIS",
        [&](const m3dParamFeatureInstanceC& f) { return f.getFeatureName() == name; });
}

m3dParamAnnotationReferencesC m3dParamEntityC::getAnnotationReferences() const {
    return m3dParamAnnotationReferencesC(getChild("PANNOREFS"), 0);
}

m3dParamAnnotationC m3dParamEntityC::getReferencedAnnotation(int32_t i) const {
    return m3dParamAnnotationC(resolveListElement("PANNOREFS", i, "PANNOS"), 0);
}

m3dParamAnnotationInstanceReferencesC m3dParamEntityC::getAnnotationInstanceReferences() const {
    return m3dParamAnnotationInstanceReferencesC(getChild("PANNOIREFS"), 0);
}

m3dParamAnnotationInstanceC m3dParamEntityC::getAnnotationInstance(int32_t i) const {
    return m3dParamAnnotationInstanceC(resolveListElement("PANNOIREFS", i, "PANNOIS"), 0);
}

m3dParamAttributeInstanceReferencesC m3dParamEntityC::getAttributeInstanceReferences() const {
    return m3dParamAttributeInstanceReferencesC(getChild("PATTRIREFS"), 0);
}

m3dParamAttributeInstanceC m3dParamEntityC::getAttributeInstance(int32_t i) const {
    return m3dParamAttributeInstanceC(resolveListElement("PATTRIREFS", i, "PATTRIS"), 0);
}

m3dParamAttachmentInstanceReferencesC m3dParamEntityC::getAttachmentInstanceReferences() const {
    return m3dParamAttachmentInstanceReferencesC(getChild("PATTACHIREFS"), 0);
}

m3dParamAttachmentInstanceC m3dParamEntityC::getAttachmentInstance(int32_t i) const {
    return m3dParamAttachmentInstanceC(resolveListElement("PATTACHIREFS", i, "PATTACHIS"), 0);
}

int32_t m3dParamEntityC::findAnnotationInstanceReference(int32_t location, int32_t featureVector) const {
    return FindPlacedReference(*this, "PANNOIREFS", "PANNOIS", location, featureVector);
}

m3dParamAnnotationInstanceC
m3dParamEntityC::findAnnotationInstance(const m3dParamAnnotationC& annotation) const {
    return FirstInList<m3dParamAnnotationInstanceC>(
        *this, "PANNOIREFS", "PANNOIS", [&](const m3dParamAnnotationInstanceC& a) {
            return a.getAnnotation().getNode() == annotation.getNode();
        });
}

m3dParamAttributeInstanceC m3dParamEntityC::findAttributeInstanceByName(const mzComStringC& name) const {
    return FirstInList<m3dParamAttributeInstanceC>(
        *this, "PATTRIREFS", "PATTRIS",
        [&](const m3dParamAttributeInstanceC& a) { return a.getName() == name; });
}

m3dParamAttributeInstanceC m3dParamEntityC::findAttributeInstance(const m3dParamEntityC& attribute) const {
    return findAttributeInstanceByName(attribute.getNameValue());
}

m3dParamAttachmentInstanceC m3dParamEntityC::findAttachmentInstanceByIdent(const mzComStringC& ident) const {
    return FirstInList<m3dParamAttachmentInstanceC>(
        *this, "PATTACHIREFS", "PATTACHIS",
        [&](const m3dParamAttachmentInstanceC& a) { return a.getIdent() == ident; });
}

m3dParamAttachmentInstanceC m3dParamEntityC::findAttachmentInstance(const m3dParamEntityC& attachment) const {
    int32_t ok = 0;
    return findAttachmentInstanceByIdent(StringMember(attachment, "IDENT", ok));
}

m3dParamAttributeC m3dParamEntityC::findAttributeByName(const mzComStringC& name) const {
    return FirstInList<m3dParamAttributeC>(
        *this, "PATTRREFS", "PATTRS", [&](const m3dParamAttributeC& a) { return a.getNameValue() == name; });
}

m3dParamTranslationsC m3dParamEntityC::getTranslations() const {
    return m3dParamTranslationsC(getChild("PTRANSS"), 0);
}

int32_t m3dParamEntityC::addTranslation(const mzComStringC& language, const mzComStringC& text) const {
    const m3dParamTranslationsC::pairT pair = getTranslations().add();
    if (pair.getNode()) {
        pair.key().setValue(language);
        pair.value().setValue(text);
    }
    return 1;
}

mzComStringC m3dParamEntityC::getTranslation(const mzComStringC& language) const {
    const m3dParamTranslationsC::pairT pair = getTranslations().find(language);
    if (!pair.getNode()) return mzComStringC();
    return pair.value().getValue();
}

int32_t m3dParamEntityC::getTranslationCount() const {
    const m3dParamTranslationsC translations = getTranslations();
    return translations.getNode() ? translations.count() : 0;
}

// --- Attachments and attributes.

mzComStringC m3dParamAttachmentC::getIdent(int32_t& ok) const {
    return StringMember(*this, "IDENT", ok);
}

m3dParamAttachmentC m3dParamAttachmentInstanceC::getAttachment() const {
    return m3dParamAttachmentC(resolveReference("PATTACHREF", "PATTACHS"), 0);
}

mzComStringC m3dParamAttachmentInstanceC::getIdent() const {
    int32_t ok = 0;
    return getAttachment().getIdent(ok);
}

pageMemC<m3dParamModelInstanceC> m3dParamAttachmentInstanceC::getModelInstances() const {
    return HoldersListing<m3dParamModelInstanceC>(*this, "PMODELIS", "PATTACHIREFS", "PATTACHIS");
}

m3dParamAttributeInstanceC m3dParamAttributeC::findInstanceByValue(const mzComStringC& value) const {
    return FirstInList<m3dParamAttributeInstanceC>(
        *this, "PATTRIREFS", "PATTRIS",
        [&](const m3dParamAttributeInstanceC& a) { return a.getValue() == value; });
}

int32_t m3dParamAttributeC::scale(double factor) {
    for (int32_t i = 0; i < getAttributeInstanceCount(); ++i)
        getAttributeInstance(i).scale(factor);
    return 1;
}

int32_t m3dParamAttributeC::transform(const matrixC4x4<double>& m) {
    for (int32_t i = 0; i < getAttributeInstanceCount(); ++i)
        getAttributeInstance(i).transform(m);
    return 1;
}

m3dParamAttributeC m3dParamAttributeInstanceC::getAttribute() const {
    return m3dParamAttributeC(resolveReference("PATTRIBUTEREF", "PATTRS"), 0);
}

mzComStringC m3dParamAttributeInstanceC::getValue(int32_t& ok) const {
    return StringMember(*this, "VALUE", ok);
}

mzComStringC m3dParamAttributeInstanceC::getValue() const {
    int32_t ok = 0;
    return getValue(ok);
}

bool m3dParamAttributeInstanceC::getValueAsBool() const {
    return getValue().toInt() != 0;
}

double m3dParamAttributeInstanceC::getValueAsDouble() const {
    return getValue().toDouble();
}

int32_t m3dParamAttributeInstanceC::getValueAsInt() const {
    return getValue().toIntegerValue();
}

mzComStringC m3dParamAttributeInstanceC::getName() const {
    return getAttribute().getNameValue();
}

int32_t m3dParamAttributeInstanceC::getType() const {
    return getAttribute().getType();
}

pageMemC<m3dParamModelInstanceC> m3dParamAttributeInstanceC::getModelInstances() const {
    const mzComStringC name = getName();
    return ModelInstancesFinding(*this, [&](const m3dParamModelInstanceC& instance) {
        return instance.findAttributeInstanceByName(name).getNode();
    });
}

// --- Annotations.

mRCClassInstanceC m3dParamAnnotationC::createRuntimeClassInstance() const {
    int32_t ok = 0;
    const m3dParamRuntimeClassC runtimeClass = getDocument().getRuntimeClass(getRuntimeClassRef(ok));
    mRCClassInstanceC instance = mRCClassInstanceC::create(true);
    instance.setNameValue(runtimeClass.getClassName(ok));
    const mRCClassInstancePropertiesC properties = instance.getProperties();
    for (int32_t i = 0; i < runtimeClass.getPropertyCount(); ++i) {
        const m3dParamRuntimeClassPropertyC property = runtimeClass.getProperty(i);
        const bool isString = property.getPropertyType(ok) == mzComStringC("S");
        const mRCClassInstancePropertyC added = properties.addProperty(isString ? "RCIPS" : "RCIPD");
        added.setNameValue(property.getPropertyName(ok));
        added.setExpression(property.getExpression(ok));
        const mzComStringC value = property.getValueText(ok);
        if (isString)
            mRCClassInstanceStringPropertyC(added.getNode(), 0).setValue(value);
        else
            mRCClassInstanceDoublePropertyC(added.getNode(), 0).setValue(value.toDouble());
    }
    return instance;
}

pageMemC<m3dParamFeatureC> m3dParamAnnotationC::getFeatures() const {
    return HoldersListing<m3dParamFeatureC>(*this, "PFEATS", "PANNOREFS", "PANNOS");
}

pageMemC<m3dParamModelC> m3dParamAnnotationC::getModels() const {
    return HoldersListing<m3dParamModelC>(*this, "PMODELS", "PANNOREFS", "PANNOS");
}

int32_t m3dParamAnnotationC::scale(double factor) {
    const param_lookup::ScopeC lookups(getDocument().getNode());
    for (int32_t i = 0; i < getAnnotationInstanceCount(); ++i)
        getAnnotationInstance(i).scale(factor);
    return 1;
}

int32_t m3dParamAnnotationC::transform(const matrixC4x4<double>& m) {
    const param_lookup::ScopeC lookups(getDocument().getNode());
    for (int32_t i = 0; i < getAnnotationInstanceCount(); ++i)
        getAnnotationInstance(i).transform(m);
    return 1;
}

m3dParamAnnotationC m3dParamAnnotationInstanceC::getAnnotation() const {
    return m3dParamAnnotationC(resolveReference("PANNOREF", "PANNOS"), 0);
}

mRCClassInstanceC m3dParamAnnotationInstanceC::createRuntimeClassInstance() const {
    return getAnnotation().createRuntimeClassInstance();
}

pageMemC<m3dParamFeatureInstanceC> m3dParamAnnotationInstanceC::getFeatureInstances() const {
    return HoldersListing<m3dParamFeatureInstanceC>(*this, "PFEATIS", "PANNOIREFS", "PANNOIS");
}

pageMemC<m3dParamModelInstanceC> m3dParamAnnotationInstanceC::getModelInstances() const {
    return HoldersListing<m3dParamModelInstanceC>(*this, "PMODELIS", "PANNOIREFS", "PANNOIS");
}

int32_t m3dParamAnnotationInstanceC::scale(double factor) {
    ScaleLocation(*this, factor);
    scaleReferencedFeatureVector(*this, factor);
    return 1;
}

int32_t m3dParamAnnotationInstanceC::transform(const matrixC4x4<double>& m) {
    TransformLocation(*this, m);
    transformReferencedFeatureVector(*this, m);
    return 1;
}

// --- Features.

int32_t m3dParamFeatureC::scale(double factor) {
    const param_lookup::ScopeC lookups(getDocument().getNode());
    for (int32_t i = 0; i < getFeatureInstanceCount(); ++i)
        getFeatureInstance(i).scale(factor);
    return 1;
}

int32_t m3dParamFeatureC::transform(const matrixC4x4<double>& m) {
    const param_lookup::ScopeC lookups(getDocument().getNode());
    for (int32_t i = 0; i < getFeatureInstanceCount(); ++i)
        getFeatureInstance(i).transform(m);
    return 1;
}

m3dParamLocationC m3dParamPlacedEntityC::getLocation() const {
    return m3dParamLocationC(resolveReference("PLOCATIONREF", "PLOCS"), 0);
}

m3dParamFeatureVectorC m3dParamPlacedEntityC::getFeatureVector() const {
    return m3dParamFeatureVectorC(resolveReference("PFEATUREVECTORREF", "PFEATVECS"), 0);
}

m3dParamFeatureC m3dParamFeatureInstanceC::getFeature() const {
    return m3dParamFeatureC(resolveReference("PFEATUREREF", "PFEATS"), 0);
}

mzComStringC m3dParamFeatureInstanceC::getFeatureName() const {
    return getFeature().getNameValue();
}

mzComStringC m3dParamFeatureInstanceC::getFeatureType() const {
    int32_t ok = 0;
    return getFeature().getTypeString(ok);
}

pageMemC<m3dParamModelInstanceC> m3dParamFeatureInstanceC::getModelInstances() const {
    const mzComStringC name = getFeatureName();
    return ModelInstancesFinding(*this, [&](const m3dParamModelInstanceC& instance) {
        return instance.findFeatureInstance(name).getNode();
    });
}

int32_t m3dParamFeatureInstanceC::scale(double factor) {
    ScaleLocation(*this, factor);
    scaleReferencedFeatureVector(*this, factor);
    scaleHeldAnnotationInstances(*this, factor);
    return 1;
}

int32_t m3dParamFeatureInstanceC::transform(const matrixC4x4<double>& m) {
    TransformLocation(*this, m);
    transformReferencedFeatureVector(*this, m);
    transformHeldAnnotationInstances(*this, m);
    return 1;
}

void scaleHeldFeatureInstances(const m3dParamEntityC& holder, double factor) {
    CopyOnWriteHeld<m3dParamFeatureInstanceC>(holder, kHeldFeatureInstances,
                                              [factor](m3dParamFeatureInstanceC& c) { c.scale(factor); });
}

void transformHeldFeatureInstances(const m3dParamEntityC& holder, const matrixC4x4<double>& m) {
    CopyOnWriteHeld<m3dParamFeatureInstanceC>(holder, kHeldFeatureInstances,
                                              [&m](m3dParamFeatureInstanceC& c) { c.transform(m); });
}

void scaleHeldAnnotationInstances(const m3dParamEntityC& holder, double factor) {
    CopyOnWriteHeld<m3dParamAnnotationInstanceC>(
        holder, kHeldAnnotationInstances, [factor](m3dParamAnnotationInstanceC& c) { c.scale(factor); });
}

void transformHeldAnnotationInstances(const m3dParamEntityC& holder, const matrixC4x4<double>& m) {
    CopyOnWriteHeld<m3dParamAnnotationInstanceC>(holder, kHeldAnnotationInstances,
                                                 [&m](m3dParamAnnotationInstanceC& c) { c.transform(m); });
}

pageMemC<m3dParamFeatureInstanceC> featureInstancesReferring(const m3dParamEntityC& target, const char* key,
                                                             const char* collection) {
    pageMemC<m3dParamFeatureInstanceC> found;
    const m3dParamDocumentC document = target.getDocument();
    if (!document.getNode() || !target.getNode()) return found;
    const int32_t count = document.getFeatureInstanceCount();
    for (int32_t i = 0; i < count; ++i) {
        const m3dParamFeatureInstanceC instance = document.getFeatureInstance(i);
        if (instance.resolveReference(key, collection) == target.getNode()) found.push(instance);
    }
    return found;
}

// --- Runtime classes.

mzComStringC m3dParamRuntimeClassC::getClassName(int32_t& ok) const {
    return StringMember(*this, "PNAME", ok);
}

m3dParamRuntimeClassPropertyC m3dParamRuntimeClassC::getProperty(int32_t i) const {
    return m3dParamRuntimeClassPropertyC(resolveListElement("PRCCPREFS", i, "PRCCPS"), 0);
}

mzComStringC m3dParamRuntimeClassPropertyC::getPropertyName(int32_t& ok) const {
    return StringMember(*this, "PNAME", ok);
}
mzComStringC m3dParamRuntimeClassPropertyC::getPropertyType(int32_t& ok) const {
    return StringMember(*this, "PTYPE", ok);
}
mzComStringC m3dParamRuntimeClassPropertyC::getExpression(int32_t& ok) const {
    return StringMember(*this, "PEXPR", ok);
}
mzComStringC m3dParamRuntimeClassPropertyC::getValueText(int32_t& ok) const {
    return StringMember(*this, "PVALUE", ok);
}
