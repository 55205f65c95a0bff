// Connection points: named frames on a part (CONNPOINT children of the document's CONNECT list),
// MAT rows 0 to 2 the axes and row 3 the origin in part coordinates. Mates attach to them.
#pragma once

#include "plugin/meta/m3d/geombase.h"

class m3dConnectionsC;

class m3dConnPointC : public m3dGeomOpBaseC {
public:
    META_VIEW_CONSTRUCTORS(m3dConnPointC, m3dGeomOpBaseC)
    static mzComStringC tag() { return mzComStringC("CONNPOINT"); }

    // The nearest ancestor named CONNECT (no node when there is none).
    m3dConnectionsC getConnections() const;
    // The origin times the factor, the axes kept; MAT is written as 16 values (the identity frame
    // when it did not hold 16).
    int32_t scale(double factor) override;
    // MAT := MAT x m; a result with a negative determinant gets its Y axis negated, so the frame
    // stays right-handed.
    int32_t transform(const matrixC4x4<double>& m) override;
};

class m3dConnectionsC : public metaObjKeyContainerTemplateC<m3dConnPointC>, public m3dGeomOpBaseC {
public:
    META_VIEW_CONSTRUCTORS2(m3dConnectionsC, metaObjKeyContainerTemplateC<m3dConnPointC>, m3dGeomOpBaseC)
    static mzComStringC tag() { return mzComStringC("CONNECT"); }

    // The first CONNPOINT child whose NAME (created when missing) equals the name, case-sensitively;
    // a view without node when there is none.
    m3dConnPointC findByName(const mzComStringC& name) const;
    int32_t countConnPoints() const { return elementCount(); }
    m3dConnPointC getConnPoint(int32_t index) const { return element(index); }
    // The CONNPOINT children only.
    int32_t scale(double factor) override;
    int32_t transform(const matrixC4x4<double>& m) override;
};

inline m3dConnectionsC m3dConnPointC::getConnections() const {
    return m3dConnectionsC(findAncestor("CONNECT"), 0);
}
