// The bases of every view of the 3D model: m3dBaseObjC marks a view as part of the 3D model, and
// m3dGeomOpBaseC adds the two geometric operations, scale (lengths times a factor, for unit changes)
// and transform (points and directions through a 4x4 matrix, matrix.h). A view may be of any base
// class over any node: the base bodies run the operation of the class registered for the node's tag
// under "m3dGeomOpBaseC", and scaleChildren / transformChildren do the same for the children of a
// node, on which the container classes build their own operations.
//
// Children walks never nest on the stack: a walk started while another one runs on the thread (from
// inside a child's operation) is queued and run by the outermost walk before it returns. An
// operation that starts a walk on its own children therefore must not rely on those children being
// done when scaleChildren returns inside another walk; they are done when the outermost walk returns.
// Queued walks hold node handles, so no operation run by a walk may release a name node.
#pragma once

#include "plugin/TviaMetaApi/metaread/metaregistry.h"
#include "plugin/TviaMetaApi/metaread/metavalues.h"
#include "plugin/meta/m3d/matrix.h"

class m3dAnnotationSetsC;
class m3dAsmC;
class m3dMembersC;

class m3dBaseObjC : public metaObjectC {
public:
    META_VIEW_CONSTRUCTORS(m3dBaseObjC, metaObjectC)
};

class m3dGeomOpBaseC : public m3dBaseObjC {
public:
    META_VIEW_CONSTRUCTORS(m3dGeomOpBaseC, m3dBaseObjC)
    static const char* lookupClassName() { return "m3dGeomOpBaseC"; }

    // 1 when the object handled the call; here, the result of the class registered for the node's
    // tag, or 0 (nothing changed) when there is none or it is this view itself.
    virtual int32_t scale(double factor);
    virtual int32_t transform(const matrixC4x4<double>& m);

    // The children (all for an empty name, else those named name), each through the class registered
    // for its tag; children without one are skipped, results are ignored.
    void scaleChildren(double factor, const mzComStringC& name) const;
    void transformChildren(const matrixC4x4<double>& m, const mzComStringC& name) const;

    // "MAT" (created when missing): its 16 values, else the identity.
    matrixC4x4<double> getMatrix() const;
    mObjMatrix4x4C getMatrixView() const;
    int32_t isConnPoint() const;
    // "ANNOTATIONSETS" (created when missing); the test creates nothing.
    m3dAnnotationSetsC getAnnotationSets() const;
    int32_t hasAnnotationSets() const;
    // The parent node seen as a member list or as an assembly (assembly/assembly.h).
    m3dMembersC getParentMembers() const;
    m3dAsmC getParentAssembly() const;

    static metaNodeLookupS<m3dGeomOpBaseC> interfaceForNode(metaTreePtrT node) {
        return metaLookupClassT<m3dGeomOpBaseC>::interfaceForNode(node);
    }
    static m3dGeomOpBaseC* interfaceForTag(const mzComStringC& tag) {
        return metaLookupClassT<m3dGeomOpBaseC>::interfaceForTag(tag);
    }
};

// The node is a name token named "CONNPOINT".
bool isConnPointNode(metaTreePtrT node);

// The POINT3D member (created when missing) of annotations and reference points: every number it
// holds times the factor; or read as a point ((0, 0, 0) unless it holds three numbers) and written
// back mapped. Both answer 1.
int32_t point3dMemberScale(const metaObjectVirtualDataBaseC& view, double factor);
int32_t point3dMemberTransform(const metaObjectVirtualDataBaseC& view, const matrixC4x4<double>& m);
// POINT3D mapped as a point and VEC3D (created when missing) as a direction: the 3x3 block only, not
// normalised; 1.
int32_t pointAndVectorMembersTransform(const metaObjectVirtualDataBaseC& view, const matrixC4x4<double>& m);

// The angle in degrees, in [0, 360), from b to c turning about a by the right-hand rule, of c's
// projection onto the plane through b and a x b. A zero vector among the three (or one that is not
// finite) gives 0.
double angleAboutAxis(vectorC3d<double> a, vectorC3d<double> b, vectorC3d<double> c);

// A box by two stored corners: "POINTS3D" entry 0 the minimum, entry 1 the maximum.
class m3dBoundingBoxC : public m3dGeomOpBaseC {
public:
    META_VIEW_CONSTRUCTORS(m3dBoundingBoxC, m3dGeomOpBaseC)
    static mzComStringC tag() { return mzComStringC("BBOX3D"); }

    mObjPoints3dC getPoints() const { return mObjPoints3dC(getChild("POINTS3D"), 0); }
    int32_t hasPoints() const { return hasChild("POINTS3D"); }

    // Every number of every child of POINTS3D (created when missing) times the factor.
    int32_t scale(double factor) override;
    // Only the two stored corners are mapped, then sorted per coordinate into minimum and maximum;
    // a box without POINTS3D stays as it is.
    int32_t transform(const matrixC4x4<double>& m) override;
};
