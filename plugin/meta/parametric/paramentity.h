// The entities of a parametric document. Entities point at each other only by entity numbers, the
// position of the target among the children of its document collection; every access resolves the
// number through the document again, so views never hold on to a target.
//
// A list position outside the list resolves to nothing (an empty view), not to entity 0; a missing
// single reference member still reads as 0 and so resolves to entity 0, which documents that omit the
// member rely on.
#pragma once

#include "plugin/TviaMetaApi/metaread/metacontainers.h"
#include "plugin/meta/m3d/geombase.h"

class m3dParamDocumentC;
class m3dParamAnnotationC;
class m3dParamAnnotationInstanceC;
class m3dParamAttachmentInstanceC;
class m3dParamAttributeC;
class m3dParamAttributeInstanceC;
class m3dParamFeatureC;
class m3dParamFeatureInstanceC;
class m3dParamAnnotationReferencesC;
class m3dParamAnnotationInstanceReferencesC;
class m3dParamAttributeInstanceReferencesC;
class m3dParamAttachmentInstanceReferencesC;
class m3dParamFeatureInstanceReferencesC;
class m3dParamTranslationsC;

class m3dParamEntityC : public m3dGeomOpBaseC {
public:
    META_VIEW_CONSTRUCTORS(m3dParamEntityC, m3dGeomOpBaseC)
    static const char* lookupClassName() { return "m3dParamEntityC"; }

    // Through the class registered for the node's tag under "m3dParamEntityC"; 1 and nothing done
    // when there is none or it does not override the operation.
    int32_t scale(double factor) override;
    int32_t transform(const matrixC4x4<double>& m) override;

    // The nearest ancestor named "PDOC" (never the entity's own node), not owned; empty when none.
    m3dParamDocumentC getDocument() const;

    // "TYPE" (created when missing): as an int (0 when empty), as a string, or written as a string.
    int32_t getType() const;
    mzComStringC getTypeString(int32_t& ok) const;
    void setTypeString(const mzComStringC& type) const;

    // A single reference member (created when missing): its number, ok 1 when it holds one.
    int32_t getReference(const char* key, int32_t& ok) const;
    void setReference(const char* key, int32_t number) const;
    // The target of a single reference in the document collection; a missing member resolves to
    // number 0.
    metaTreePtrT resolveReference(const char* key, const char* collection) const;
    // The target of element i of a reference list; null when i is outside the list.
    metaTreePtrT resolveListElement(const char* listKey, int32_t i, const char* collection) const;

    // A reference list under its key (created when missing): its count, element i resolved in the
    // collection (no node outside the list) and an appended number (1 either way).
    int32_t getListCount(const char* listKey) const;
    int32_t addListReference(const char* listKey, int32_t number) const;

    // "PFEATIREFS": the feature instances a feature, or a model instance, holds.
    m3dParamFeatureInstanceReferencesC getFeatureInstanceReferences() const;
    int32_t getFeatureInstanceCount() const { return getListCount("PFEATIREFS"); }
    m3dParamFeatureInstanceC getFeatureInstance(int32_t i) const;
    int32_t addFeatureInstanceReference(int32_t number) const {
        return addListReference("PFEATIREFS", number);
    }
    // The number stored for the first held instance with exactly these location and vector
    // numbers; -1 when none.
    int32_t findFeatureInstanceReference(int32_t location, int32_t featureVector) const;
    // The first feature of "PFEATREFS" / instance of "PFEATIREFS" whose (feature's) NAME equals the
    // name case-sensitively; no node when none.
    m3dParamFeatureC findFeature(const mzComStringC& name) const;
    m3dParamFeatureInstanceC findFeatureInstance(const mzComStringC& name) const;

    // "PANNOREFS": the annotations of a feature or a model.
    m3dParamAnnotationReferencesC getAnnotationReferences() const;
    int32_t getAnnotationReferenceCount() const { return getListCount("PANNOREFS"); }
    m3dParamAnnotationC getReferencedAnnotation(int32_t i) const;
    int32_t addAnnotationReference(int32_t number) const { return addListReference("PANNOREFS", number); }

    // "PANNOIREFS", "PATTRIREFS", "PATTACHIREFS": placed instances.
    m3dParamAnnotationInstanceReferencesC getAnnotationInstanceReferences() const;
    int32_t getAnnotationInstanceCount() const { return getListCount("PANNOIREFS"); }
    m3dParamAnnotationInstanceC getAnnotationInstance(int32_t i) const;
    int32_t addAnnotationInstanceReference(int32_t number) const {
        return addListReference("PANNOIREFS", number);
    }
    m3dParamAttributeInstanceReferencesC getAttributeInstanceReferences() const;
    int32_t getAttributeInstanceCount() const { return getListCount("PATTRIREFS"); }
    m3dParamAttributeInstanceC getAttributeInstance(int32_t i) const;
    int32_t addAttributeInstanceReference(int32_t number) const {
        return addListReference("PATTRIREFS", number);
    }
    m3dParamAttachmentInstanceReferencesC getAttachmentInstanceReferences() const;
    int32_t getAttachmentInstanceCount() const { return getListCount("PATTACHIREFS"); }
    m3dParamAttachmentInstanceC getAttachmentInstance(int32_t i) const;
    int32_t addAttachmentInstanceReference(int32_t number) const {
        return addListReference("PATTACHIREFS", number);
    }

    // Lookups over those lists; first match, no node (or -1) when none. Texts compare
    // case-sensitively.
    int32_t findAnnotationInstanceReference(int32_t location, int32_t featureVector) const;
    m3dParamAnnotationInstanceC findAnnotationInstance(const m3dParamAnnotationC& annotation) const;
    m3dParamAttributeInstanceC findAttributeInstanceByName(const mzComStringC& name) const;
    m3dParamAttributeInstanceC findAttributeInstance(const m3dParamEntityC& attribute) const;
    m3dParamAttachmentInstanceC findAttachmentInstanceByIdent(const mzComStringC& ident) const;
    m3dParamAttachmentInstanceC findAttachmentInstance(const m3dParamEntityC& attachment) const;
    m3dParamAttributeC findAttributeByName(const mzComStringC& name) const;

    // Translated texts under "PTRANSS": appended pairs of language and text; the first pair of a
    // language is the one found; no fallback language.
    m3dParamTranslationsC getTranslations() const;
    int32_t addTranslation(const mzComStringC& language, const mzComStringC& text) const;
    mzComStringC getTranslation(const mzComStringC& language) const;
    int32_t getTranslationCount() const;

    static m3dParamEntityC* interfaceForTag(const mzComStringC& tag) {
        return metaLookupClassT<m3dParamEntityC>::interfaceForTag(tag);
    }
};

// A list of entity numbers under its key; the list keeps its order.
class m3dParamReferencesC : public metaObjListValContainerT<int32_t> {
public:
    META_VIEW_CONSTRUCTORS(m3dParamReferencesC, metaObjListValContainerT<int32_t>)

    // Element i read as a number truncated toward zero; ok 0 (and 0) when there is no element i or
    // it holds no number.
    int32_t getReferenceAt(int32_t i, int32_t& ok) const;
    // Writes element i only when it exists; ok tells whether it did.
    void setReferenceAt(int32_t i, int32_t number, int32_t& ok) const;
    // Appends an element holding the number when the list has a node; 1 either way.
    int32_t addReference(int32_t number) const;
};

#define M3D_PARAM_REFERENCES(Class, Key)                                                                     \
    class Class : public m3dParamReferencesC {                                                               \
    public:                                                                                                  \
        META_VIEW_CONSTRUCTORS(Class, m3dParamReferencesC)                                                   \
        static mzComStringC tag() { return mzComStringC(Key); }                                              \
    };

M3D_PARAM_REFERENCES(m3dParamFeatureReferencesC, "PFEATREFS")
M3D_PARAM_REFERENCES(m3dParamFeatureInstanceReferencesC, "PFEATIREFS")
M3D_PARAM_REFERENCES(m3dParamAnnotationReferencesC, "PANNOREFS")
M3D_PARAM_REFERENCES(m3dParamAnnotationInstanceReferencesC, "PANNOIREFS")
M3D_PARAM_REFERENCES(m3dParamAttributeReferencesC, "PATTRREFS")
M3D_PARAM_REFERENCES(m3dParamAttributeInstanceReferencesC, "PATTRIREFS")
M3D_PARAM_REFERENCES(m3dParamAttachmentReferencesC, "PATTACHREFS")
M3D_PARAM_REFERENCES(m3dParamAttachmentInstanceReferencesC, "PATTACHIREFS")
M3D_PARAM_REFERENCES(m3dParamModelInstanceReferencesC, "PMODELIREFS")
M3D_PARAM_REFERENCES(m3dParamClassificationEntryReferencesC, "PCLASSENTRYREFS")
M3D_PARAM_REFERENCES(m3dParamClassificationEntryInstanceReferencesC, "PCLASSENTRYIREFS")
M3D_PARAM_REFERENCES(m3dParamClassificationValueReferencesC, "PCLASSVALUEREFS")
M3D_PARAM_REFERENCES(m3dParamClassificationValueInstanceReferencesC, "PCLASSVALUEIREFS")
M3D_PARAM_REFERENCES(m3dParamRuntimeClassPropertyReferencesC, "PRCCPREFS")

#undef M3D_PARAM_REFERENCES
