// The parametric document ("PDOC"): a catalog part described by its entity collections (models,
// features, feature vectors, locations, annotations, ...) and its preferences. Every entity number
// is turned back into an entity here: the number is the entity's position among the children of its
// collection, and the system only appends to collections.
#pragma once

#include "plugin/meta/m3d/document.h"
#include "plugin/meta/parametric/paramentities.h"

#include <functional>

// The preferences child "PDOCPREFS": the names of the root model and of the selected instance.
class m3dParamDocumentPreferencesC : public metaObjectC {
public:
    META_VIEW_CONSTRUCTORS(m3dParamDocumentPreferencesC, metaObjectC)
    static mzComStringC tag() { return mzComStringC("PDOCPREFS"); }

    // "ROOTMODEL" and "SELECTEDINSTANCE" (created when missing).
    mzComStringC getRootModelName(int32_t& ok) const;
    mzComStringC getSelectedInstanceName(int32_t& ok) const;
};

// The collections: key containers of their element class, the key being the collection's tag.
#define M3D_PARAM_COLLECTION(Class, Element, Key)                                                            \
    class Class : public metaObjKeyContainerTemplateC<Element> {                                             \
    public:                                                                                                  \
        META_VIEW_CONSTRUCTORS(Class, metaObjKeyContainerTemplateC<Element>)                                 \
        static mzComStringC tag() { return mzComStringC(Key); }                                              \
    };

M3D_PARAM_COLLECTION(m3dParamAnnotationsC, m3dParamAnnotationC, "PANNOS")
M3D_PARAM_COLLECTION(m3dParamAnnotationInstancesC, m3dParamAnnotationInstanceC, "PANNOIS")
M3D_PARAM_COLLECTION(m3dParamAttachmentsC, m3dParamAttachmentC, "PATTACHS")
M3D_PARAM_COLLECTION(m3dParamAttachmentInstancesC, m3dParamAttachmentInstanceC, "PATTACHIS")
M3D_PARAM_COLLECTION(m3dParamAttributesC, m3dParamAttributeC, "PATTRS")
M3D_PARAM_COLLECTION(m3dParamAttributeInstancesC, m3dParamAttributeInstanceC, "PATTRIS")
M3D_PARAM_COLLECTION(m3dParamClassificationsC, m3dParamClassificationC, "PCLASSES")
M3D_PARAM_COLLECTION(m3dParamClassificationEntriesC, m3dParamClassificationEntryC, "PCLASSENTRIES")
M3D_PARAM_COLLECTION(m3dParamClassificationEntryInstancesC, m3dParamClassificationEntryInstanceC,
                     "PCLASSENTRYIS")
M3D_PARAM_COLLECTION(m3dParamClassificationValuesC, m3dParamClassificationValueC, "PCLASSVALUES")
M3D_PARAM_COLLECTION(m3dParamClassificationValueInstancesC, m3dParamClassificationValueInstanceC,
                     "PCLASSVALUEIS")
M3D_PARAM_COLLECTION(m3dParamFeaturesC, m3dParamFeatureC, "PFEATS")
M3D_PARAM_COLLECTION(m3dParamFeatureInstancesC, m3dParamFeatureInstanceC, "PFEATIS")
M3D_PARAM_COLLECTION(m3dParamFeatureVectorsC, m3dParamFeatureVectorC, "PFEATVECS")
M3D_PARAM_COLLECTION(m3dParamFeatureVectorDescsC, m3dParamFeatureVectorDescC, "PFEATVECDESCS")
M3D_PARAM_COLLECTION(m3dParamLocationsC, m3dParamLocationC, "PLOCS")
M3D_PARAM_COLLECTION(m3dParamModelsC, m3dParamModelC, "PMODELS")
M3D_PARAM_COLLECTION(m3dParamModelInstancesC, m3dParamModelInstanceC, "PMODELIS")
M3D_PARAM_COLLECTION(m3dParamRuntimeClassesC, m3dParamRuntimeClassC, "PRCCS")
M3D_PARAM_COLLECTION(m3dParamRuntimeClassPropertiesC, m3dParamRuntimeClassPropertyC, "PRCCPS")

#undef M3D_PARAM_COLLECTION

// The four operations of a collection: its view (created when missing), its count, the entity at a
// number (no node when there is none) and the append of an entity's own node (1).
#define M3D_PARAM_FAMILY(Plural, Singular, Collection, Element, Key)                                         \
    Collection get##Plural() const {                                                                         \
        return Collection(getChild(Key), 0);                                                                 \
    }                                                                                                        \
    int32_t get##Singular##Count() const {                                                                   \
        return getEntityCount(Key);                                                                          \
    }                                                                                                        \
    Element get##Singular(int32_t number) const {                                                            \
        return Element(getEntityNode(Key, number), 0);                                                       \
    }                                                                                                        \
    int32_t add##Singular(const Element& entity) const {                                                     \
        return addEntity(Key, entity);                                                                       \
    }

class m3dParamDocumentC : public m3dDocumentC {
public:
    META_VIEW_CONSTRUCTORS(m3dParamDocumentC, m3dDocumentC)
    static mzComStringC tag() { return mzComStringC("PDOC"); }

    // Any collection by its key ("PFEATS", "PLOCS", ...): the view of the child (created when
    // missing), its number of children (0 without a node), the child at a number (null when there is
    // none; nothing is created) and the append of an entity's own node as its last child (1; nothing
    // attached when either side has no node).
    metaObjKeyContainerC getCollection(const char* key) const;
    int32_t getEntityCount(const char* key) const;
    metaTreePtrT getEntityNode(const char* key, int32_t number) const;
    int32_t addEntity(const char* key, const metaObjectVirtualDataBaseC& entity) const;
    // The number of the first entity of the collection that matches; -1 when none. The walk follows
    // the children's links: a lookup by number starts again from the first child, which made every
    // content lookup quadratic.
    int32_t findEntity(const char* key, const std::function<bool(metaTreePtrT)>& matches) const;

    M3D_PARAM_FAMILY(Annotations, Annotation, m3dParamAnnotationsC, m3dParamAnnotationC, "PANNOS")
    M3D_PARAM_FAMILY(AnnotationInstances, AnnotationInstance, m3dParamAnnotationInstancesC,
                     m3dParamAnnotationInstanceC, "PANNOIS")
    M3D_PARAM_FAMILY(Attachments, Attachment, m3dParamAttachmentsC, m3dParamAttachmentC, "PATTACHS")
    M3D_PARAM_FAMILY(ParamAttributes, ParamAttribute, m3dParamAttributesC, m3dParamAttributeC, "PATTRS")
    M3D_PARAM_FAMILY(ParamAttributeInstances, ParamAttributeInstance, m3dParamAttributeInstancesC,
                     m3dParamAttributeInstanceC, "PATTRIS")
    M3D_PARAM_FAMILY(Classifications, Classification, m3dParamClassificationsC, m3dParamClassificationC,
                     "PCLASSES")
    M3D_PARAM_FAMILY(ClassificationEntries, ClassificationEntry, m3dParamClassificationEntriesC,
                     m3dParamClassificationEntryC, "PCLASSENTRIES")
    M3D_PARAM_FAMILY(ClassificationEntryInstances, ClassificationEntryInstance,
                     m3dParamClassificationEntryInstancesC, m3dParamClassificationEntryInstanceC,
                     "PCLASSENTRYIS")
    M3D_PARAM_FAMILY(ClassificationValues, ClassificationValue, m3dParamClassificationValuesC,
                     m3dParamClassificationValueC, "PCLASSVALUES")
    M3D_PARAM_FAMILY(ClassificationValueInstances, ClassificationValueInstance,
                     m3dParamClassificationValueInstancesC, m3dParamClassificationValueInstanceC,
                     "PCLASSVALUEIS")
    M3D_PARAM_FAMILY(Features, Feature, m3dParamFeaturesC, m3dParamFeatureC, "PFEATS")
    M3D_PARAM_FAMILY(FeatureInstances, FeatureInstance, m3dParamFeatureInstancesC, m3dParamFeatureInstanceC,
                     "PFEATIS")
    M3D_PARAM_FAMILY(FeatureVectors, FeatureVector, m3dParamFeatureVectorsC, m3dParamFeatureVectorC,
                     "PFEATVECS")
    M3D_PARAM_FAMILY(FeatureVectorDescs, FeatureVectorDesc, m3dParamFeatureVectorDescsC,
                     m3dParamFeatureVectorDescC, "PFEATVECDESCS")
    M3D_PARAM_FAMILY(Locations, Location, m3dParamLocationsC, m3dParamLocationC, "PLOCS")
    M3D_PARAM_FAMILY(Models, Model, m3dParamModelsC, m3dParamModelC, "PMODELS")
    M3D_PARAM_FAMILY(ModelInstances, ModelInstance, m3dParamModelInstancesC, m3dParamModelInstanceC,
                     "PMODELIS")
    M3D_PARAM_FAMILY(RuntimeClasses, RuntimeClass, m3dParamRuntimeClassesC, m3dParamRuntimeClassC, "PRCCS")
    M3D_PARAM_FAMILY(RuntimeClassProperties, RuntimeClassProperty, m3dParamRuntimeClassPropertiesC,
                     m3dParamRuntimeClassPropertyC, "PRCCPS")

    m3dParamAttachmentInstancesC getAttachmentInstances() const {
        return m3dParamAttachmentInstancesC(getChild("PATTACHIS"), 0);
    }
    int32_t getAttachmentInstanceCount() const { return getEntityCount("PATTACHIS"); }
    m3dParamAttachmentInstanceC getAttachmentInstance(int32_t number) const {
        return m3dParamAttachmentInstanceC(getEntityNode("PATTACHIS", number), 0);
    }
    // Unlike the other appends: whether the node was attached (0 when either view has no node).
    int32_t addAttachmentInstance(const m3dParamAttachmentInstanceC& entity) const;

    // The first model (classification) whose NAME equals the name case-sensitively, in child order;
    // no node when none. A child without NAME compares as the empty name.
    m3dParamModelC getModelByName(const mzComStringC& name) const;
    m3dParamClassificationC getClassificationByName(const mzComStringC& name) const;
    // The model named by the preferences' ROOTMODEL.
    m3dParamModelC getRootModel() const;
    // The root model's instance named by SELECTEDINSTANCE; no node when either is missing.
    m3dParamModelInstanceC getSelectedInstance() const;
    // The holder's own lookups; the document itself is not consulted.
    static m3dParamModelInstanceC findModelInstance(const m3dParamEntityC& holder, const mzComStringC& name);
    static m3dParamClassificationEntryC findClassificationEntry(const m3dParamEntityC& holder,
                                                                const mzComStringC& classId);
    static m3dParamFeatureC findFeature(const m3dParamEntityC& holder, const mzComStringC& name);
    static m3dParamFeatureInstanceC findFeatureInstance(const m3dParamEntityC& holder,
                                                        const mzComStringC& name);
    static m3dParamAttributeC findParamAttribute(const m3dParamEntityC& holder, const mzComStringC& name);
    static m3dParamAttributeInstanceC findParamAttributeInstance(const m3dParamEntityC& holder,
                                                                 const mzComStringC& name);

    // The number of the first location of the type whose matrix matches m in all 16 entries (each
    // within 1e-8), or whose first n values match the given ones; -1 when none. A value that is not a
    // number never matches.
    int32_t findLocation(int32_t type, const matrixC4x4<double>& m) const;
    int32_t findLocationByValues(int32_t type, const pageMemC<double>& values) const;

    // The number of the first vector of the type with exactly these elements (doubles and point
    // coordinates within 1e-8, a value that is not a number matching nothing); -1 when none.
    int32_t findFeatureVector(const mzComStringC& type, const pageMemC<int32_t>& longs,
                              const pageMemC<double>& doubles, const pageMemC<mzComStringC>& strings,
                              const pageMemC<vectorC2d<double>>& points2d,
                              const pageMemC<vectorC3d<double>>& points3d) const;

    // The first description whose TYPE equals the type (case-sensitive); no node when none.
    m3dParamFeatureVectorDescC getFeatureVectorDescByType(const mzComStringC& type) const;

    m3dParamDocumentPreferencesC getDocumentPreferences() const;

    // Lengths live only in the locations and the feature vectors: every location, then every vector,
    // scaled by its own rule. 1.
    int32_t scale(double factor) override;
    // The root model's transform. 1.
    int32_t transform(const matrixC4x4<double>& m) override;
    // Scales by old / new (a missing or 0 UNITBASE counting as 1) and stores the new unit base; a new
    // unit base of 0, or one equal to the old, changes nothing. The flag is not used.
    void setUnitBase(double unitBase, bool recurse) override;

    // Only this document's node.
    pageMemC<metaTreePtrT> collectDocumentNodes() override;
    // The preferences child viewed as document preferences.
    m3dDocPrefsC getPreferences() override;
};

#undef M3D_PARAM_FAMILY
