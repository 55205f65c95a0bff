// The parametric document ("PDOC"): a catalog part described by its entity collections (models,
// features, feature vectors, locations, annotations, ...) and its preferences. Every entity number
// is turned back into an entity here: the number is the entity's position among the children of its
// collection, and the system only appends to collections.
#pragma once

#include "libs/meta/m3d/document.h"
#include "libs/meta/parametric/featvec.h"
#include "libs/meta/parametric/paramlocation.h"

// The preferences child "PDOCPREFS": the names of the root model and of the selected instance.
class m3dParamDocumentPreferencesC : public metaObjectC {
public:
    META_VIEW_CONSTRUCTORS(m3dParamDocumentPreferencesC, metaObjectC)
    ~m3dParamDocumentPreferencesC() override = default;
    static mzComStringC tag() { return mzComStringC("PDOCPREFS"); }

    // "ROOTMODEL" and "SELECTEDINSTANCE" (created when missing).
    mzComStringC getRootModelName(int32_t& ok) const;
    mzComStringC getSelectedInstanceName(int32_t& ok) const;
};

class m3dParamLocationsC : public metaObjKeyContainerTemplateC<m3dParamLocationC> {
public:
    META_VIEW_CONSTRUCTORS(m3dParamLocationsC, metaObjKeyContainerTemplateC<m3dParamLocationC>)
    ~m3dParamLocationsC() override = default;
    static mzComStringC tag() { return mzComStringC("PLOCS"); }
};

class m3dParamDocumentC : public m3dDocumentC {
public:
    META_VIEW_CONSTRUCTORS(m3dParamDocumentC, m3dDocumentC)
    ~m3dParamDocumentC() override = default;
    static mzComStringC tag() { return mzComStringC("PDOC"); }

    // Any collection by its key ("PFEATS", "PLOCS", ...): the view of the child (created when
    // missing), its number of children (0 without a node), the child at a number (null when there is
    // none; nothing is created) and the append of an entity's own node as its last child (1; nothing
    // attached when either side has no node).
    metaObjKeyContainerC getCollection(const char* key) const;
    int32_t getEntityCount(const char* key) const;
    metaTreePtrT getEntityNode(const char* key, int32_t number) const;
    int32_t addEntity(const char* key, const metaObjectVirtualDataBaseC& entity) const;

    m3dParamLocationsC getLocations() const;
    int32_t getLocationCount() const { return getEntityCount("PLOCS"); }
    m3dParamLocationC getLocation(int32_t number) const;
    int32_t addLocation(const m3dParamLocationC& location) const { return addEntity("PLOCS", location); }

    // The number of the first location of the type whose matrix matches m in all 16 entries (each
    // within 1e-8), or whose first n values match the given ones; -1 when none. A value that is not a
    // number never matches.
    int32_t findLocation(int32_t type, const matrixC4x4<double>& m) const;
    int32_t findLocationByValues(int32_t type, const pageMemC<double>& values) const;

    int32_t getFeatureVectorCount() const { return getEntityCount("PFEATVECS"); }
    m3dParamFeatureVectorC getFeatureVector(int32_t number) const {
        return m3dParamFeatureVectorC(getEntityNode("PFEATVECS", number), 0);
    }
    int32_t addFeatureVector(const m3dParamFeatureVectorC& vector) const {
        return addEntity("PFEATVECS", vector);
    }
    // The number of the first vector of the type with exactly these elements (doubles and point
    // coordinates within 1e-8, a value that is not a number matching nothing); -1 when none.
    int32_t findFeatureVector(const mzComStringC& type, const pageMemC<int32_t>& longs,
                              const pageMemC<double>& doubles, const pageMemC<mzComStringC>& strings,
                              const pageMemC<vectorC2d<double>>& points2d,
                              const pageMemC<vectorC3d<double>>& points3d) const;

    int32_t getFeatureVectorDescCount() const { return getEntityCount("PFEATVECDESCS"); }
    m3dParamFeatureVectorDescC getFeatureVectorDesc(int32_t number) const;
    int32_t addFeatureVectorDesc(const m3dParamFeatureVectorDescC& desc) const {
        return addEntity("PFEATVECDESCS", desc);
    }
    // The first description whose TYPE equals the type (case-sensitive); no node when none.
    m3dParamFeatureVectorDescC getFeatureVectorDescByType(const mzComStringC& type) const;

    m3dParamDocumentPreferencesC getDocumentPreferences() const;

    // Only this document's node.
    pageMemC<metaTreePtrT> collectDocumentNodes() override;
    // The preferences child viewed as document preferences.
    m3dDocPrefsC getPreferences() override;
};
