// The common bases of the 2D model's views and of model documents, and the accessors every view of
// the 2D model has.
#pragma once

#include "plugin/TviaMetaApi/metaread/metavalues.h"
#include "plugin/meta/auxiliary/extattr.h"

// Common base of the 2D model's views.
class m2dBaseObjC : public metaObjectC {
public:
    META_VIEW_CONSTRUCTORS(m2dBaseObjC, metaObjectC)
};

// Common bases of model documents (2D, 3D and others), their attributes and their preferences.
class mDocumentC : public metaObjectC {
public:
    META_VIEW_CONSTRUCTORS(mDocumentC, metaObjectC)
};

class mDocumentAttrC : public metaObjectC {
public:
    META_VIEW_CONSTRUCTORS(mDocumentAttrC, metaObjectC)
};

// Preferences hold "UNITBASE": the unit of the document's lengths as a factor.
class mDocumentPrefsC : public metaObjectC {
public:
    META_VIEW_CONSTRUCTORS(mDocumentPrefsC, metaObjectC)
    // 0 and ok 0 when absent.
    double getUnitBaseValue(int32_t& ok) const;
    double getUnitBaseValue() const;
    // Writes the value; nothing is rescaled.
    void setUnitBaseValue(double unitBase) const;
    double getDesignUnitBaseValue(int32_t& ok) const;
};

// Accessors of any 2D view.
inline int32_t hasPointChild(const metaObjectVirtualDataBaseC& view) {
    return view.hasChild("POINT");
}
inline int32_t isFigureTag(const metaObjectVirtualDataBaseC& view) {
    return view.isNamed("FIGURE");
}
// "VEC3D" (created) as a 3D vector with ok flag.
vectorC3d<double> getVectorValue(const metaObjectVirtualDataBaseC& view, int32_t& ok);
// "POINT" (created) as a point view, or its value with ok flag.
mObjPoint2dC getPointView(const metaObjectVirtualDataBaseC& view);
vectorC2d<double> getPointValue(const metaObjectVirtualDataBaseC& view, int32_t& ok);
