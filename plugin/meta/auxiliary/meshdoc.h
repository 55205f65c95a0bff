// Mesh documents: faceted models beside the 3D documents. A mesh part ("MESHPART", meshpart.h)
// holds points, normals and facets; a mesh assembly ("MESHASM") places the documents of its pool
// ("MESHDOCPOOL", a member's POOLID is a position there) by members with MAT and EXPMAT. Every mesh
// document has a box ("MESHSIZE") in its own coordinates and preferences with UNITBASE. A plain
// mMeshDocC view runs the class registered for its tag under "mMeshDocC".
//
// Matrices are 16 doubles, row-major, applied to row vectors (matrix.h); applying A then B is A x B.
#pragma once

#include "plugin/meta/auxiliary/geomreps.h"
#include "plugin/meta/m2d/m2dbase.h"

class mMeshAsmC;
class mMeshMembersC;

class mMesh3dBaseC : public metaObjectC {
public:
    META_VIEW_CONSTRUCTORS(mMesh3dBaseC, metaObjectC)
};

class mMeshPrefsC : public mMesh3dBaseC, public mDocumentPrefsC {
public:
    META_VIEW_CONSTRUCTORS2(mMeshPrefsC, mMesh3dBaseC, mDocumentPrefsC)
};

class mMeshAsmPrefsC : public mMeshPrefsC {
public:
    META_VIEW_CONSTRUCTORS(mMeshAsmPrefsC, mMeshPrefsC)
    static mzComStringC tag() { return mzComStringC("MESHASMPREFS"); }
};

class mMeshPartPrefsC : public mMeshPrefsC {
public:
    META_VIEW_CONSTRUCTORS(mMeshPartPrefsC, mMeshPrefsC)
    static mzComStringC tag() { return mzComStringC("MESHPARTPREFS"); }
};

class mMeshSizeMinPkC : public metaObjPoint3dC {
public:
    META_VIEW_CONSTRUCTORS(mMeshSizeMinPkC, metaObjPoint3dC)
    static mzComStringC tag() { return mzComStringC("MINPK"); }
};

class mMeshSizeMaxPkC : public metaObjPoint3dC {
public:
    META_VIEW_CONSTRUCTORS(mMeshSizeMaxPkC, metaObjPoint3dC)
    static mzComStringC tag() { return mzComStringC("MAXPK"); }
};

// The sentinels of a box that holds nothing.
inline constexpr double kMeshSizeEmpty = 1e10;

class mMeshSizeC : public mMesh3dBaseC {
public:
    META_VIEW_CONSTRUCTORS(mMeshSizeC, mMesh3dBaseC)
    static mzComStringC tag() { return mzComStringC("MESHSIZE"); }

    mMeshSizeMinPkC getMin() const { return mMeshSizeMinPkC(getChild("MINPK"), 0); }
    mMeshSizeMaxPkC getMax() const { return mMeshSizeMaxPkC(getChild("MAXPK"), 0); }
    vectorC3d<double> getMinPoint() const { return getMin().getValue(); }
    vectorC3d<double> getMaxPoint() const { return getMax().getValue(); }
    bool hasMin() const { return hasChild("MINPK"); }
    bool hasMax() const { return hasChild("MAXPK"); }
    void setCorners(const vectorC3d<double>& min, const vectorC3d<double>& max) const;
    // The box of the eight mapped corners. A box whose minimum exceeds its maximum in some
    // coordinate holds nothing and stays as it is.
    void transform(const double m[16]) const;
    // This box (a missing corner: empty) grown by the other's stored corners.
    void merge(const mMeshSizeC& other) const;
};

// The box of the eight corners of (min, max) mapped by m; false for a box that holds nothing.
bool meshBoxTransformed(const vectorC3d<double>& min, const vectorC3d<double>& max, const double m[16],
                        vectorC3d<double>& outMin, vectorC3d<double>& outMax);

class mMeshDocC : public mMesh3dBaseC, public mDocumentC {
public:
    META_VIEW_CONSTRUCTORS2(mMeshDocC, mMesh3dBaseC, mDocumentC)
    static const char* lookupClassName() { return "mMeshDocC"; }

    // Each runs the class registered for the tag; without one nothing happens (a view without node).
    virtual void setUnitBase(double unit, bool recurse);
    virtual void transform(const double m[16]);
    virtual void scale(double factor);
    virtual mMeshPrefsC getPreferences();

    mMeshSizeC getSize() const { return mMeshSizeC(getChild("MESHSIZE"), 0); }
    bool isAssembly() const;
    bool isPart() const;
    static metaNodeLookupS<mMeshDocC> findPrototype(metaTreePtrT node) {
        return metaLookupClassT<mMeshDocC>::interfaceForNode(node);
    }
    static mMeshDocC* findPrototypeByTag(const mzComStringC& tag) {
        return metaLookupClassT<mMeshDocC>::interfaceForTag(tag);
    }
};

// Mesh documents reach metaObjectC twice and are handed out through their mesh base.
template <> struct metaLookupPathT<mMeshDocC> { using type = mMesh3dBaseC; };

class mMemberExplosionMatrixC : public metaObjMatrix4x4C {
public:
    META_VIEW_CONSTRUCTORS(mMemberExplosionMatrixC, metaObjMatrix4x4C)
    static mzComStringC tag() { return mzComStringC("EXPMAT"); }
};

class mMeshMemberC : public mMesh3dBaseC {
public:
    META_VIEW_CONSTRUCTORS(mMeshMemberC, mMesh3dBaseC)
    static mzComStringC tag() { return mzComStringC("MESHMEM"); }

    // POOLID (created when missing); 0 with ok 0 without a number.
    int32_t getPoolId(int32_t& ok) const;
    void setPoolId(int32_t id) const;
    // The pooled document at POOLID in the holding assembly's pool; a view without node when there
    // is none. Nothing but POOLID is created.
    mMeshDocC getDocument() const;
    // The node (or a copy) appended to the holding assembly's pool; POOLID names it.
    void setDocument(metaTreePtrT node, bool copy) const;
    bool isAssembly() const { return getDocument().isAssembly(); }
    bool isPart() const { return getDocument().isPart(); }
    matrixC4x4<double> getMatrix() const { return getMatrixView().getValue(); }
    mObjMatrix4x4C getMatrixView() const { return mObjMatrix4x4C(getChild("MAT"), 0); }
    void setMatrix(const double m[16]) const { getMatrixView().setMatrix(m); }
    mMemberExplosionMatrixC getExplosionMatrix() const {
        return mMemberExplosionMatrixC(getChild("EXPMAT"), 0);
    }
    mMeshMembersC getContainer() const;
};

class mMeshMembersC : public mMesh3dBaseC, public metaObjKeyContainerTemplateC<mMeshMemberC> {
public:
    META_VIEW_CONSTRUCTORS2(mMeshMembersC, mMesh3dBaseC, metaObjKeyContainerTemplateC<mMeshMemberC>)
    static mzComStringC tag() { return mzComStringC("MESHMEMS"); }

    int32_t count() const { return elementCount(); }
    mMeshMemberC at(int32_t index) const { return index < 0 ? mMeshMemberC() : element(index); }
    mMeshAsmC getAssembly() const;
};

class mMeshDocPoolC : public mMesh3dBaseC, public metaObjListContainerC {
public:
    META_VIEW_CONSTRUCTORS2(mMeshDocPoolC, mMesh3dBaseC, metaObjListContainerC)
    static mzComStringC tag() { return mzComStringC("MESHDOCPOOL"); }

    // The element at the pool id (all children count); null when there is none.
    metaTreePtrT documentAt(int32_t id) const;
    // The node (a copy when copy is set) as the last child; its pool id.
    int32_t append(metaTreePtrT node, bool copy) const;
};

class mMeshAsmC : public mMeshDocC {
public:
    META_VIEW_CONSTRUCTORS(mMeshAsmC, mMeshDocC)
    static mzComStringC tag() { return mzComStringC("MESHASM"); }

    // UNITBASE := unit (also when equal), the placements and box rescaled by old / unit; with
    // recurse every placed document gets the call.
    void setUnitBase(double unit, bool recurse) override;
    // The box and every member's MAT := MAT x m; EXPMAT and the documents stay.
    void transform(const double m[16]) override;
    // scaleLocal, then every pooled document once.
    void scale(double factor) override;
    mMeshPrefsC getPreferences() override;

    mMeshAsmPrefsC getAsmPrefs() const { return mMeshAsmPrefsC(getChild("MESHASMPREFS"), 0); }
    mMeshDocPoolC getDocPool() const { return mMeshDocPoolC(getChild("MESHDOCPOOL"), 0); }
    mMeshMembersC getMembers() const { return mMeshMembersC(getChild("MESHMEMS"), 0); }
    // MAT and EXPMAT translations and the box times the factor; not the documents.
    void scaleLocal(double factor) const;
    // MESHSIZE from the members: the eight corners of each placed document's box mapped by MAT.
    // Sub-assemblies' boxes are recomputed first.
    void updateSize() const;
    // Every member placing a sub-assembly replaced by that sub-assembly's members, placed by the
    // product of both matrices; the documents they place are copied into this pool.
    void flatten() const;
};

class mMeshGeomRepContentC : public mGeomRepresentationC {
public:
    META_VIEW_CONSTRUCTORS(mMeshGeomRepContentC, mGeomRepresentationC)
    static mzComStringC tag() { return mzComStringC("MESHREPCONTENT"); }

    int32_t scale(double factor) override;
    int32_t transform(const matrixC4x4<double>& m) override;
    void setUnitBase(double unitBase, bool recurse) override;
    // The MESHPART child, else the MESHASM child, else a view without node; nothing is created.
    metaObjectC getContent() override;
    // The document's node appended: a copy when the view owns it, the node itself otherwise.
    void setContent(const mMeshDocC& document) const;
};
