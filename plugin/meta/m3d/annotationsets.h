// Annotation sets: the annotations of a document or feature grouped by kind under its ANNOTATIONSETS
// list. Scaling and transforming a set reaches its annotations through their classes (the cosmetic
// drawings only their ANNOTATIONCOSSKETCH children); a set can be searched for the annotations
// classified for an owner.
#pragma once

#include "plugin/TviaMetaApi/common/pagemem.h"
#include "plugin/meta/m3d/annotations.h"

class m3dAnnotationSetC : public metaObjListObjectCommonBaseTemplateC<m3dAnnotationC>, public m3dGeomOpBaseC {
public:
    META_VIEW_CONSTRUCTORS2(m3dAnnotationSetC, metaObjListObjectCommonBaseTemplateC<m3dAnnotationC>,
                            m3dGeomOpBaseC)

    // A view sharing element i's node; no node when i is out of range.
    m3dAnnotationC getAnnotation(int32_t i) const { return element(i); }

    // The annotations, in set order, whose FACD is an "ECLASSREF" instance with CLASSNAME equal to
    // className (UTF-8) and CLASSID and INSTID equal to the owner's (its CLASSID and INSTID children,
    // created when missing; so an owner without them matches empty or absent values). Reading creates
    // FACD on every annotation; the parsed instances are released before the search returns.
    pageMemC<m3dAnnotationC> findClassifiedAnnotations(const char* className,
                                                       const metaObjectVirtualDataBaseC& owner) const;
};

#define M3D_ANNOTATION_SET(Class, Tag)                                                                       \
    class Class : public m3dAnnotationSetC {                                                                 \
    public:                                                                                                  \
        META_VIEW_CONSTRUCTORS(Class, m3dAnnotationSetC)                                                     \
        static mzComStringC tag() { return mzComStringC(Tag); }                                              \
        int32_t scale(double factor) override;                                                               \
        int32_t transform(const matrixC4x4<double>& m) override;                                             \
    };
M3D_ANNOTATION_SET(m3dAnnotationSetThreadC, "ANNOTATIONSETTHREAD")
M3D_ANNOTATION_SET(m3dAnnotationSetFaceC, "ANNOTATIONSETFACE")
M3D_ANNOTATION_SET(m3dAnnotationSetEdgeC, "ANNOTATIONSETEDGE")
M3D_ANNOTATION_SET(m3dAnnotationSetPointC, "ANNOTATIONSETPOINT")
M3D_ANNOTATION_SET(m3dAnnotationSetCustomDimC, "ANNOTATIONSETCUSTOMDIM")
#undef M3D_ANNOTATION_SET

// Only the children named ANNOTATIONCOSSKETCH.
class m3dAnnotationSetCosmeticDrawsC : public m3dAnnotationSetC {
public:
    META_VIEW_CONSTRUCTORS(m3dAnnotationSetCosmeticDrawsC, m3dAnnotationSetC)
    static mzComStringC tag() { return mzComStringC("ANNOTATIONSETCOSDRAWS"); }
    int32_t scale(double factor) override;
    int32_t transform(const matrixC4x4<double>& m) override;
    // One cosmetic sketch view for each element of the set, in order (features/sketch/).
    pageMemC<m3dAnnotationCosSketchC> collectCosmeticSketches() const;
};

class m3dAnnotationSetsC : public metaObjListObjectCommonBaseTemplateC<m3dAnnotationSetC>,
                           public m3dGeomOpBaseC {
public:
    META_VIEW_CONSTRUCTORS2(m3dAnnotationSetsC, metaObjListObjectCommonBaseTemplateC<m3dAnnotationSetC>,
                            m3dGeomOpBaseC)
    static mzComStringC tag() { return mzComStringC("ANNOTATIONSETS"); }

    // The child named key, appended when missing.
    m3dAnnotationSetC getAnnotationSet(const mzComStringC& key) const {
        return m3dAnnotationSetC(getChild(key), 0);
    }
    int32_t scale(double factor) override;
    int32_t transform(const matrixC4x4<double>& m) override;
};
