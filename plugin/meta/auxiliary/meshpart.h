// Mesh parts: points ("MESH3DPKS") and unit vertex normals ("MESH3DNORS"), each a list of POINT3D,
// facets ("MESHPATCH": MPKNRS and MNORNRS, 0-based numbers into the two lists) and threads (an axis
// MPTS to MPTE with the diameter MPTD).
#pragma once

#include "plugin/meta/auxiliary/meshdoc.h"

class mMeshPartPointsC;
class mMeshPartNormalsC;
class mMeshPatchesC;
class mMeshPartThreadsC;

class mMeshPartC : public mMeshDocC {
public:
    META_VIEW_CONSTRUCTORS(mMeshPartC, mMeshDocC)
    static mzComStringC tag() { return mzComStringC("MESHPART"); }
    // A view on a new detached MESHPART node.
    static mMeshPartC create(int32_t owned);

    // Nothing for 0 or the stored unit; otherwise scale by old / unit, then UNITBASE := unit.
    void setUnitBase(double unit, bool recurse) override;
    // Points with the translation, normals by the inverse transpose of the 3x3 block (normalised;
    // a zero normal stays zero), and the box; the threads stay. In place: no node is made.
    void transform(const double m[16]) override;
    void scale(double factor) override;
    mMeshPrefsC getPreferences() override;

    mMeshPartPrefsC getPartPrefs() const { return mMeshPartPrefsC(getChild("MESHPARTPREFS"), 0); }
    mMeshPartPointsC getPoints() const;
    mMeshPartNormalsC getNormals() const;
    mMeshPatchesC getPatches() const;
    mMeshPartThreadsC getThreads() const;
    void transformThreads(const double m[16]) const;
};

class mMeshPartPointsC : public metaObjListPoint3dContainerC {
public:
    META_VIEW_CONSTRUCTORS(mMeshPartPointsC, metaObjListPoint3dContainerC)
    static mzComStringC tag() { return mzComStringC("MESH3DPKS"); }

    void ensurePointCount(int32_t n) const { ensureCount("POINT3D", n); }
    void getFirstTwoPoints(vectorC3d<double>& a, vectorC3d<double>& b) const;
    void setTwoPoints(const vectorC3d<double>& a, const vectorC3d<double>& b) const;
    // The index-th POINT3D value; (0, 0, 0) when missing or malformed.
    vectorC3d<double> pointValue(int32_t index) const;
};

class mMeshPartNormalsC : public mMeshPartPointsC {
public:
    META_VIEW_CONSTRUCTORS(mMeshPartNormalsC, mMeshPartPointsC)
    static mzComStringC tag() { return mzComStringC("MESH3DNORS"); }
};

class mMeshPointNumbersC : public metaObjListValContainerT<int32_t> {
public:
    META_VIEW_CONSTRUCTORS(mMeshPointNumbersC, metaObjListValContainerT<int32_t>)
    static mzComStringC tag() { return mzComStringC("MPKNRS"); }
};

class mMeshNormalNumbersC : public metaObjListValContainerT<int32_t> {
public:
    META_VIEW_CONSTRUCTORS(mMeshNormalNumbersC, metaObjListValContainerT<int32_t>)
    static mzComStringC tag() { return mzComStringC("MNORNRS"); }
};

class mMeshPatchC : public mMesh3dBaseC {
public:
    META_VIEW_CONSTRUCTORS(mMeshPatchC, mMesh3dBaseC)
    static mzComStringC tag() { return mzComStringC("MESHPATCH"); }

    mMeshPointNumbersC getPointNumbers() const { return mMeshPointNumbersC(getChild("MPKNRS"), 0); }
    mMeshNormalNumbersC getNormalNumbers() const { return mMeshNormalNumbersC(getChild("MNORNRS"), 0); }
    mMeshPatchesC getPatches() const;
    // The unit normal of the first three vertices, turned to the side of the first vertex normal;
    // when those vertices are collinear, the first vertex normal itself.
    vectorC3d<double> getNormal(const mMeshPartPointsC& points, const mMeshPartNormalsC& normals) const;
    vectorC3d<double> getNormal() const;
};

class mMeshPatchesC : public mMesh3dBaseC, public metaObjKeyContainerTemplateC<mMeshPatchC> {
public:
    META_VIEW_CONSTRUCTORS2(mMeshPatchesC, mMesh3dBaseC, metaObjKeyContainerTemplateC<mMeshPatchC>)
    static mzComStringC tag() { return mzComStringC("MESHPATCHES"); }

    mMeshPatchC addPatch() const { return mMeshPatchC(addChild(mMeshPatchC::tag(), nullptr, 0), 0); }
    mMeshPartC getPart() const { return mMeshPartC(getParent(), 0); }
};

class mMeshPartThreadStartPointC : public metaObjPoint3dC {
public:
    META_VIEW_CONSTRUCTORS(mMeshPartThreadStartPointC, metaObjPoint3dC)
    static mzComStringC tag() { return mzComStringC("MPTS"); }
};

class mMeshPartThreadEndPointC : public metaObjPoint3dC {
public:
    META_VIEW_CONSTRUCTORS(mMeshPartThreadEndPointC, metaObjPoint3dC)
    static mzComStringC tag() { return mzComStringC("MPTE"); }
};

class mMeshPartThreadC : public mMesh3dBaseC {
public:
    META_VIEW_CONSTRUCTORS(mMeshPartThreadC, mMesh3dBaseC)
    static mzComStringC tag() { return mzComStringC("MESHPARTTHR"); }

    mMeshPartThreadStartPointC getStartPoint() const {
        return mMeshPartThreadStartPointC(getChild("MPTS"), 0);
    }
    mMeshPartThreadEndPointC getEndPoint() const { return mMeshPartThreadEndPointC(getChild("MPTE"), 0); }
    double getDiameter(int32_t& ok) const;
    void setDiameter(double d) const { metaObjDoubleC(getChild("MPTD"), 0).setValue(d); }
    // Both ends mapped; the diameter times the length of the mapped X direction.
    void transform(const double m[16]) const;
};

class mMeshPartThreadsC : public metaObjKeyContainerTemplateC<mMeshPartThreadC> {
public:
    META_VIEW_CONSTRUCTORS(mMeshPartThreadsC, metaObjKeyContainerTemplateC<mMeshPartThreadC>)
    static mzComStringC tag() { return mzComStringC("MESHPARTTHRS"); }

    int32_t count() const { return elementCount(); }
    mMeshPartThreadC at(int32_t index) const { return index < 0 ? mMeshPartThreadC() : element(index); }
    void transform(const double m[16]) const;
};

inline mMeshPartPointsC mMeshPartC::getPoints() const {
    return mMeshPartPointsC(getChild("MESH3DPKS"), 0);
}
inline mMeshPartNormalsC mMeshPartC::getNormals() const {
    return mMeshPartNormalsC(getChild("MESH3DNORS"), 0);
}
inline mMeshPatchesC mMeshPartC::getPatches() const {
    return mMeshPatchesC(getChild("MESHPATCHES"), 0);
}
inline mMeshPartThreadsC mMeshPartC::getThreads() const {
    return mMeshPartThreadsC(getChild("MESHPARTTHRS"), 0);
}
inline mMeshPatchesC mMeshPatchC::getPatches() const {
    return mMeshPatchesC(getParent(), 0);
}
