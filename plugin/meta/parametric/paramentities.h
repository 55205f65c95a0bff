// The entity classes of the parametric document's collections that have no members of their own
// yet, and the feature and annotation instances with their single references to a location and a
// feature vector. A getter by number views a child as the collection's element class whatever its
// tag says, so a model is never viewed as its part or assembly kind.
#pragma once

#include "plugin/TviaMetaApi/metaread/metadict.h"
#include "plugin/meta/parametric/featvec.h"
#include "plugin/meta/parametric/paramlocation.h"

class mRCClassInstanceC;
class mDocClassifyListC;
class m3dParamModelC;
class m3dParamModelInstanceC;
class m3dParamClassificationC;
class m3dParamClassificationEntryC;
class m3dParamClassificationEntryInstanceC;
class m3dParamClassificationValueC;

// Translations: "PTRANSS" holds "PAIR" children of a language ("PLANG") and a text ("PTRANS").
class m3dParamLanguageC : public metaObjStrC {
public:
    META_VIEW_CONSTRUCTORS(m3dParamLanguageC, metaObjStrC)
    static mzComStringC tag() { return mzComStringC("PLANG"); }
};

class m3dParamTranslationC : public metaObjStrC {
public:
    META_VIEW_CONSTRUCTORS(m3dParamTranslationC, metaObjStrC)
    static mzComStringC tag() { return mzComStringC("PTRANS"); }
};

class m3dParamTranslationsC : public metaObjDictTemplateC<m3dParamLanguageC, m3dParamTranslationC> {
public:
    using dictT = metaObjDictTemplateC<m3dParamLanguageC, m3dParamTranslationC>;
    META_VIEW_CONSTRUCTORS(m3dParamTranslationsC, dictT)
    static mzComStringC tag() { return mzComStringC("PTRANSS"); }
};

// Attachments and attributes carry no lengths: their scale and transform change nothing.
class m3dParamAttachmentC : public m3dParamEntityC {
public:
    META_VIEW_CONSTRUCTORS(m3dParamAttachmentC, m3dParamEntityC)
    static mzComStringC tag() { return mzComStringC("PATTACH"); }
    mzComStringC getIdent(int32_t& ok) const;
    int32_t scale(double) override { return 1; }
    int32_t transform(const matrixC4x4<double>&) override { return 1; }
};

class m3dParamAttachmentInstanceC : public m3dParamEntityC {
public:
    META_VIEW_CONSTRUCTORS(m3dParamAttachmentInstanceC, m3dParamEntityC)
    static mzComStringC tag() { return mzComStringC("PATTACHI"); }
    m3dParamAttachmentC getAttachment() const;
    int32_t getAttachmentRef(int32_t& ok) const { return getReference("PATTACHREF", ok); }
    // IDENT of the attachment.
    mzComStringC getIdent() const;
    // The model instances listing this instance, once per occurrence.
    pageMemC<m3dParamModelInstanceC> getModelInstances() const;
    int32_t scale(double) override { return 1; }
    int32_t transform(const matrixC4x4<double>&) override { return 1; }
};

// Type codes: 0 and 5 string, 1 and 6 double, 2 and 7 integer, 3 and 8 boolean; any other none.
class m3dParamAttributeC : public m3dParamEntityC {
public:
    META_VIEW_CONSTRUCTORS(m3dParamAttributeC, m3dParamEntityC)
    static mzComStringC tag() { return mzComStringC("PATTR"); }
    static bool isStringType(int32_t t) { return t == 0 || t == 5; }
    static bool isDoubleType(int32_t t) { return t == 1 || t == 6; }
    static bool isIntegerType(int32_t t) { return t == 2 || t == 7; }
    static bool isBooleanType(int32_t t) { return t == 3 || t == 8; }
    bool isString() const { return isStringType(getType()); }
    bool isDouble() const { return isDoubleType(getType()); }
    bool isInteger() const { return isIntegerType(getType()); }
    bool isBoolean() const { return isBooleanType(getType()); }
    // The first instance of "PATTRIREFS" whose VALUE equals the text; no node when none.
    m3dParamAttributeInstanceC findInstanceByValue(const mzComStringC& value) const;
    int32_t scale(double factor) override;
    int32_t transform(const matrixC4x4<double>& m) override;
};

class m3dParamAttributeInstanceC : public m3dParamEntityC {
public:
    META_VIEW_CONSTRUCTORS(m3dParamAttributeInstanceC, m3dParamEntityC)
    static mzComStringC tag() { return mzComStringC("PATTRI"); }
    m3dParamAttributeC getAttribute() const;
    int32_t getAttributeRef(int32_t& ok) const { return getReference("PATTRIBUTEREF", ok); }
    mzComStringC getValue(int32_t& ok) const;
    mzComStringC getValue() const;
    // From the VALUE text whatever the type: a whole number not 0; a double; the service's second
    // whole-number conversion.
    bool getValueAsBool() const;
    double getValueAsDouble() const;
    int32_t getValueAsInt() const;
    // NAME and TYPE of the attribute ("" and 0 when it cannot be resolved).
    mzComStringC getName() const;
    int32_t getType() const;
    bool isString() const { return m3dParamAttributeC::isStringType(getType()); }
    bool isDouble() const { return m3dParamAttributeC::isDoubleType(getType()); }
    bool isInteger() const { return m3dParamAttributeC::isIntegerType(getType()); }
    bool isBoolean() const { return m3dParamAttributeC::isBooleanType(getType()); }
    // The model instances whose attribute instance of this attribute's NAME is this one.
    pageMemC<m3dParamModelInstanceC> getModelInstances() const;
    int32_t scale(double) override { return 1; }
    int32_t transform(const matrixC4x4<double>&) override { return 1; }
};

// An annotation: a type number and a runtime class ("PRCCREF").
class m3dParamAnnotationC : public m3dParamEntityC {
public:
    META_VIEW_CONSTRUCTORS(m3dParamAnnotationC, m3dParamEntityC)
    static mzComStringC tag() { return mzComStringC("PANNO"); }
    int32_t getRuntimeClassRef(int32_t& ok) const { return getReference("PRCCREF", ok); }
    // A new detached runtime class instance of the annotation's runtime class. The view owns it; a
    // caller that attaches the node disowns the view first.
    mRCClassInstanceC createRuntimeClassInstance() const;
    // The features (models) listing this annotation, once per occurrence.
    pageMemC<m3dParamFeatureC> getFeatures() const;
    pageMemC<m3dParamModelC> getModels() const;
    // Every instance in place.
    int32_t scale(double factor) override;
    int32_t transform(const matrixC4x4<double>& m) override;
};

// Runtime classes and their properties are reached only through their collections: no tag.
// A property: "PNAME", "PTYPE" ("S" a string, anything else a number), "PEXPR" and "PVALUE".
class m3dParamRuntimeClassPropertyC : public m3dParamEntityC {
public:
    META_VIEW_CONSTRUCTORS(m3dParamRuntimeClassPropertyC, m3dParamEntityC)
    mzComStringC getPropertyName(int32_t& ok) const;
    mzComStringC getPropertyType(int32_t& ok) const;
    mzComStringC getExpression(int32_t& ok) const;
    mzComStringC getValueText(int32_t& ok) const;
};

// A class: "PNAME" and its properties by number ("PRCCPREFS").
class m3dParamRuntimeClassC : public m3dParamEntityC {
public:
    META_VIEW_CONSTRUCTORS(m3dParamRuntimeClassC, m3dParamEntityC)
    mzComStringC getClassName(int32_t& ok) const;
    m3dParamRuntimeClassPropertyReferencesC getPropertyReferences() const {
        return m3dParamRuntimeClassPropertyReferencesC(getChild("PRCCPREFS"), 0);
    }
    int32_t getPropertyCount() const { return getListCount("PRCCPREFS"); }
    m3dParamRuntimeClassPropertyC getProperty(int32_t i) const;
    int32_t addPropertyReference(int32_t number) const { return addListReference("PRCCPREFS", number); }
};

// An entity placed by a location and parameterised by a feature vector: "PLOCATIONREF" and
// "PFEATUREVECTORREF" resolved through the document (a missing member resolves to number 0), read as
// numbers with an ok flag, and written.
class m3dParamPlacedEntityC : public m3dParamEntityC {
public:
    META_VIEW_CONSTRUCTORS(m3dParamPlacedEntityC, m3dParamEntityC)

    m3dParamLocationC getLocation() const;
    int32_t getLocationRef(int32_t& ok) const { return getReference("PLOCATIONREF", ok); }
    void setLocationRef(int32_t number) const { setReference("PLOCATIONREF", number); }

    m3dParamFeatureVectorC getFeatureVector() const;
    int32_t getFeatureVectorRef(int32_t& ok) const { return getReference("PFEATUREVECTORREF", ok); }
    void setFeatureVectorRef(int32_t number) const { setReference("PFEATUREVECTORREF", number); }
};

class m3dParamFeatureInstanceC : public m3dParamPlacedEntityC {
public:
    META_VIEW_CONSTRUCTORS(m3dParamFeatureInstanceC, m3dParamPlacedEntityC)
    static mzComStringC tag() { return mzComStringC("PFEATI"); }

    // "PFEATUREREF" resolved in "PFEATS".
    m3dParamFeatureC getFeature() const;
    int32_t getFeatureRef(int32_t& ok) const { return getReference("PFEATUREREF", ok); }
    mzComStringC getFeatureName() const;
    mzComStringC getFeatureType() const;
    // The model instances whose feature instance of this feature's NAME is this one.
    pageMemC<m3dParamModelInstanceC> getModelInstances() const;
    // Location, feature vector, then the held annotation instances by copy-on-write.
    int32_t scale(double factor) override;
    int32_t transform(const matrixC4x4<double>& m) override;
};

// Copy-on-write of the instances a holder lists: each is copied, the copy scaled or transformed;
// the holder then points at the copy (a new instance of the feature or annotation), at an existing
// instance with the copy's location and vector numbers, or, when nothing changed, keeps the original
// (the copy is dropped).
void scaleHeldFeatureInstances(const m3dParamEntityC& holder, double factor);
void transformHeldFeatureInstances(const m3dParamEntityC& holder, const matrixC4x4<double>& m);
void scaleHeldAnnotationInstances(const m3dParamEntityC& holder, double factor);
void transformHeldAnnotationInstances(const m3dParamEntityC& holder, const matrixC4x4<double>& m);

// Scale and transform re-point the location (translation scaled, or the placement followed by m)
// and the feature vector; the entities others share are never written.
class m3dParamAnnotationInstanceC : public m3dParamPlacedEntityC {
public:
    META_VIEW_CONSTRUCTORS(m3dParamAnnotationInstanceC, m3dParamPlacedEntityC)
    static mzComStringC tag() { return mzComStringC("PANNOI"); }
    m3dParamAnnotationC getAnnotation() const;
    int32_t getAnnotationRef(int32_t& ok) const { return getReference("PANNOREF", ok); }
    int32_t getAnnotationType() const { return getAnnotation().getType(); }
    mRCClassInstanceC createRuntimeClassInstance() const;
    // The holders listing this instance, once per occurrence.
    pageMemC<m3dParamFeatureInstanceC> getFeatureInstances() const;
    pageMemC<m3dParamModelInstanceC> getModelInstances() const;
    int32_t scale(double factor) override;
    int32_t transform(const matrixC4x4<double>& m) override;
};

class m3dParamFeatureC : public m3dParamEntityC {
public:
    META_VIEW_CONSTRUCTORS(m3dParamFeatureC, m3dParamEntityC)
    static mzComStringC tag() { return mzComStringC("PFEAT"); }
    // Every instance in place.
    int32_t scale(double factor) override;
    int32_t transform(const matrixC4x4<double>& m) override;
};

// The feature instances of the target's document whose reference under key resolves (in the
// collection) to the target's very node, in document order; empty without a document.
pageMemC<m3dParamFeatureInstanceC> featureInstancesReferring(const m3dParamEntityC& target, const char* key,
                                                             const char* collection);

// Classifications carry no lengths; they keep the entity base's scale and transform.
class m3dParamClassificationC : public m3dParamEntityC {
public:
    META_VIEW_CONSTRUCTORS(m3dParamClassificationC, m3dParamEntityC)
    static mzComStringC tag() { return mzComStringC("PCLASS"); }
};

class m3dParamClassificationValueC : public m3dParamEntityC {
public:
    META_VIEW_CONSTRUCTORS(m3dParamClassificationValueC, m3dParamEntityC)
    static mzComStringC tag() { return mzComStringC("PCLASSVALUE"); }
    mzComStringC getValueId(int32_t& ok) const;
    mzComStringC getValueName(int32_t& ok) const;
};

class m3dParamClassificationEntryC : public m3dParamEntityC {
public:
    META_VIEW_CONSTRUCTORS(m3dParamClassificationEntryC, m3dParamEntityC)
    static mzComStringC tag() { return mzComStringC("PCLASSENTRY"); }
    mzComStringC getClassId(int32_t& ok) const;
    int32_t getClassificationReference() const;
    m3dParamClassificationC getClassification() const;
    int32_t addValueReference(int32_t number) const { return addListReference("PCLASSVALUEREFS", number); }
    int32_t getValueCount() const { return getListCount("PCLASSVALUEREFS"); }
    m3dParamClassificationValueC getValue(int32_t i) const;
    // The first value whose VALUEID equals the text; no node when none.
    m3dParamClassificationValueC findValueById(const mzComStringC& id) const;
    // The models listing this entry, once per occurrence.
    pageMemC<m3dParamModelC> getModels() const;
};

class m3dParamClassificationValueInstanceC;

class m3dParamClassificationEntryInstanceC : public m3dParamEntityC {
public:
    META_VIEW_CONSTRUCTORS(m3dParamClassificationEntryInstanceC, m3dParamEntityC)
    static mzComStringC tag() { return mzComStringC("PCLASSENTRYI"); }
    mzComStringC getInstanceId(int32_t& ok) const;
    int32_t getEntryReference() const;
    m3dParamClassificationEntryC getEntry() const;
    int32_t addValueInstanceReference(int32_t number) const {
        return addListReference("PCLASSVALUEIREFS", number);
    }
    int32_t getValueInstanceCount() const { return getListCount("PCLASSVALUEIREFS"); }
    m3dParamClassificationValueInstanceC getValueInstance(int32_t i) const;
    // The first value instance whose value's VALUEID equals the text; no node when none.
    m3dParamClassificationValueInstanceC findValueInstanceById(const mzComStringC& id) const;
    pageMemC<m3dParamModelInstanceC> getModelInstances() const;
};

class m3dParamClassificationValueInstanceC : public m3dParamEntityC {
public:
    META_VIEW_CONSTRUCTORS(m3dParamClassificationValueInstanceC, m3dParamEntityC)
    static mzComStringC tag() { return mzComStringC("PCLASSVALUEI"); }
    int32_t getValueReference() const;
    m3dParamClassificationValueC getValue() const;
    mzComStringC getValueId() const;
    mzComStringC getValueName() const;
    mzComStringC getValueText(int32_t& ok) const;
    mzComStringC getUnit(int32_t& ok) const;
    // The entry instances listing this value instance, once per occurrence.
    pageMemC<m3dParamClassificationEntryInstanceC> getEntryInstances() const;
};

// Models: the definitions of the part family. Scale and transform reach every listed instance.
class m3dParamModelC : public m3dParamEntityC {
public:
    META_VIEW_CONSTRUCTORS(m3dParamModelC, m3dParamEntityC)
    static mzComStringC tag() { return mzComStringC("PMODEL"); }
    // The registry's lookup of the part and assembly kinds.
    static const char* lookupClassName() { return "m3dParamModelC"; }

    int32_t addModelInstanceReference(int32_t n) const { return addListReference("PMODELIREFS", n); }
    int32_t addFeatureReference(int32_t n) const { return addListReference("PFEATREFS", n); }
    int32_t addAttributeReference(int32_t n) const { return addListReference("PATTRREFS", n); }
    int32_t addAttachmentReference(int32_t n) const { return addListReference("PATTACHREFS", n); }
    int32_t addClassificationEntryReference(int32_t n) const {
        return addListReference("PCLASSENTRYREFS", n);
    }
    int32_t getModelInstanceCount() const { return getListCount("PMODELIREFS"); }
    int32_t getFeatureCount() const { return getListCount("PFEATREFS"); }
    int32_t getAttributeCount() const { return getListCount("PATTRREFS"); }
    int32_t getAttachmentCount() const { return getListCount("PATTACHREFS"); }
    int32_t getClassificationEntryCount() const { return getListCount("PCLASSENTRYREFS"); }
    m3dParamModelInstanceC getModelInstance(int32_t i) const;
    m3dParamFeatureC getFeature(int32_t i) const;
    m3dParamAttributeC getAttribute(int32_t i) const;
    m3dParamAttachmentC getAttachment(int32_t i) const;
    m3dParamClassificationEntryC getClassificationEntry(int32_t i) const;

    // First match in list order, case-sensitive; no node when none.
    m3dParamModelInstanceC findModelInstanceByName(const mzComStringC& name) const;
    m3dParamClassificationEntryC findClassificationEntry(const m3dParamClassificationC& classification,
                                                         const mzComStringC& classId) const;
    m3dParamClassificationEntryC findClassificationEntryById(const mzComStringC& classId) const;
    // The MIDENT of the first instance; "" when none.
    mzComStringC getMIdent() const;

    int32_t scale(double factor) override;
    int32_t transform(const matrixC4x4<double>& m) override;
};

class m3dParamPartC : public m3dParamModelC {
public:
    META_VIEW_CONSTRUCTORS(m3dParamPartC, m3dParamModelC)
    static mzComStringC tag() { return mzComStringC("PPART"); }
};

class m3dParamAssemblyC : public m3dParamModelC {
public:
    META_VIEW_CONSTRUCTORS(m3dParamAssemblyC, m3dParamModelC)
    static mzComStringC tag() { return mzComStringC("PASM"); }
};

// A member of the part family. Scale and transform move its feature instances, then its
// annotation instances, by copy-on-write.
class m3dParamModelInstanceC : public m3dParamEntityC {
public:
    META_VIEW_CONSTRUCTORS(m3dParamModelInstanceC, m3dParamEntityC)
    static mzComStringC tag() { return mzComStringC("PMODELI"); }
    static const char* lookupClassName() { return "m3dParamModelInstanceC"; }

    int32_t getModelReference() const;
    m3dParamModelC getModel() const;
    using m3dParamEntityC::findFeatureInstance;
    // The held instance whose feature has the given feature's NAME.
    m3dParamFeatureInstanceC findFeatureInstance(const m3dParamFeatureC& feature) const;
    // The VALUE of the attribute instance named "MIDENT"; "" when none.
    mzComStringC getMIdent() const;

    int32_t addClassificationEntryInstanceReference(int32_t n) const {
        return addListReference("PCLASSENTRYIREFS", n);
    }
    int32_t getClassificationEntryInstanceCount() const { return getListCount("PCLASSENTRYIREFS"); }
    m3dParamClassificationEntryInstanceC getClassificationEntryInstance(int32_t i) const;
    // The first entry instance whose entry is the given entry's node.
    m3dParamClassificationEntryInstanceC
    findClassificationEntryInstance(const m3dParamClassificationEntryC& entry) const;
    m3dParamClassificationEntryInstanceC
    getClassificationEntryInstanceById(const m3dParamClassificationC& classification,
                                       const mzComStringC& classId) const;
    m3dParamClassificationEntryInstanceC
    getClassificationEntryInstanceByName(const mzComStringC& classification,
                                         const mzComStringC& classId) const;
    // The instance's classification as a new detached list that the returned view owns.
    mDocClassifyListC getDocClassifyList() const;

    int32_t scale(double factor) override;
    int32_t transform(const matrixC4x4<double>& m) override;
};

class m3dParamPartInstanceC : public m3dParamModelInstanceC {
public:
    META_VIEW_CONSTRUCTORS(m3dParamPartInstanceC, m3dParamModelInstanceC)
    static mzComStringC tag() { return mzComStringC("PPARTI"); }
};

class m3dParamAssemblyInstanceC : public m3dParamModelInstanceC {
public:
    META_VIEW_CONSTRUCTORS(m3dParamAssemblyInstanceC, m3dParamModelInstanceC)
    static mzComStringC tag() { return mzComStringC("PASMI"); }
};
