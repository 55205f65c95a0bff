// The entity classes of the parametric document's collections that have no members of their own
// yet, and the feature and annotation instances with their single references to a location and a
// feature vector. A getter by number views a child as the collection's element class whatever its
// tag says, so a model is never viewed as its part or assembly kind.
#pragma once

#include "libs/meta/parametric/featvec.h"
#include "libs/meta/parametric/paramlocation.h"

#define M3D_PARAM_ENTITY(Class, Tag)                                                                         \
    class Class : public m3dParamEntityC {                                                                   \
    public:                                                                                                  \
        META_VIEW_CONSTRUCTORS(Class, m3dParamEntityC)                                                       \
        ~Class() override = default;                                                                         \
        static mzComStringC tag() { return mzComStringC(Tag); }                                              \
    };

M3D_PARAM_ENTITY(m3dParamAnnotationC, "PANNO")
M3D_PARAM_ENTITY(m3dParamAttachmentC, "PATTACH")
M3D_PARAM_ENTITY(m3dParamAttachmentInstanceC, "PATTACHI")
M3D_PARAM_ENTITY(m3dParamAttributeC, "PATTR")
M3D_PARAM_ENTITY(m3dParamAttributeInstanceC, "PATTRI")
M3D_PARAM_ENTITY(m3dParamClassificationC, "PCLASS")
M3D_PARAM_ENTITY(m3dParamClassificationEntryC, "PCLASSENTRY")
M3D_PARAM_ENTITY(m3dParamClassificationEntryInstanceC, "PCLASSENTRYI")
M3D_PARAM_ENTITY(m3dParamClassificationValueC, "PCLASSVALUE")
M3D_PARAM_ENTITY(m3dParamClassificationValueInstanceC, "PCLASSVALUEI")
M3D_PARAM_ENTITY(m3dParamFeatureC, "PFEAT")
M3D_PARAM_ENTITY(m3dParamModelC, "PMODEL")
M3D_PARAM_ENTITY(m3dParamModelInstanceC, "PMODELI")

#undef M3D_PARAM_ENTITY

// Runtime classes and their properties are reached only through their collections: no tag.
class m3dParamRuntimeClassC : public m3dParamEntityC {
public:
    META_VIEW_CONSTRUCTORS(m3dParamRuntimeClassC, m3dParamEntityC)
    ~m3dParamRuntimeClassC() override = default;
};

class m3dParamRuntimeClassPropertyC : public m3dParamEntityC {
public:
    META_VIEW_CONSTRUCTORS(m3dParamRuntimeClassPropertyC, m3dParamEntityC)
    ~m3dParamRuntimeClassPropertyC() override = default;
};

// An entity placed by a location and parameterised by a feature vector: "PLOCATIONREF" and
// "PFEATUREVECTORREF" resolved through the document (a missing member resolves to number 0), read as
// numbers with an ok flag, and written.
class m3dParamPlacedEntityC : public m3dParamEntityC {
public:
    META_VIEW_CONSTRUCTORS(m3dParamPlacedEntityC, m3dParamEntityC)
    ~m3dParamPlacedEntityC() override = default;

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
    ~m3dParamFeatureInstanceC() override = default;
    static mzComStringC tag() { return mzComStringC("PFEATI"); }

    // "PFEATUREREF" resolved in "PFEATS".
    m3dParamFeatureC getFeature() const;
    int32_t getFeatureRef(int32_t& ok) const { return getReference("PFEATUREREF", ok); }
};

class m3dParamAnnotationInstanceC : public m3dParamPlacedEntityC {
public:
    META_VIEW_CONSTRUCTORS(m3dParamAnnotationInstanceC, m3dParamPlacedEntityC)
    ~m3dParamAnnotationInstanceC() override = default;
    static mzComStringC tag() { return mzComStringC("PANNOI"); }
};

// The feature instances of the target's document whose reference under key resolves (in the
// collection) to the target's very node, in document order; empty without a document.
pageMemC<m3dParamFeatureInstanceC> featureInstancesReferring(const m3dParamEntityC& target, const char* key,
                                                             const char* collection);
