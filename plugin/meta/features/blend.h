// Blends ("BLEND"): a round (BLENDROUND, its radius) or a chamfer (BLENDCHAMFER, two offsets) of the
// edges that the selection (BLENDSEL) picks through reference surfaces. A blend is a chamfer when it
// has a BLENDCHAMFER child, else a round.
#pragma once

#include "plugin/meta/features/featgen.h"

// One reference surface: a point on it (POINT3D) and a direction (VEC3D).
class m3dBlendRefSurfaceC : public m3dGeomOpBaseC {
public:
    META_VIEW_CONSTRUCTORS(m3dBlendRefSurfaceC, m3dGeomOpBaseC)
    static mzComStringC tag() { return mzComStringC("BLENDSURREF"); }
    // Every number of POINT3D times the factor; the direction stays. 1.
    int32_t scale(double factor) override { return point3dMemberScale(*this, factor); }
    // POINT3D as a point, VEC3D through the 3x3 block only (not normalised); 1.
    int32_t transform(const matrixC4x4<double>& m) override {
        return pointAndVectorMembersTransform(*this, m);
    }
};

// The two selection entry kinds: sets of reference surfaces; every child is scaled and transformed.
class m3dFeatBlendFacesC : public metaObjKeyContainerTemplateC<m3dBlendRefSurfaceC>, public m3dGeomOpBaseC {
public:
    META_VIEW_CONSTRUCTORS2(m3dFeatBlendFacesC, metaObjKeyContainerTemplateC<m3dBlendRefSurfaceC>,
                            m3dGeomOpBaseC)
    static mzComStringC tag() { return mzComStringC("BLENDFACES"); }
    int32_t scale(double factor) override;
    int32_t transform(const matrixC4x4<double>& m) override;
};

class m3dFeatBlendFacesIntersectionC : public metaObjKeyContainerTemplateC<m3dBlendRefSurfaceC>,
                                       public m3dGeomOpBaseC {
public:
    META_VIEW_CONSTRUCTORS2(m3dFeatBlendFacesIntersectionC, metaObjKeyContainerTemplateC<m3dBlendRefSurfaceC>,
                            m3dGeomOpBaseC)
    static mzComStringC tag() { return mzComStringC("BLENDFACESINTER"); }
    int32_t scale(double factor) override;
    int32_t transform(const matrixC4x4<double>& m) override;
};

// What the blend applies to; the builder walks the entries 0 .. count - 1.
class m3dFeatBlendSelectionC : public metaObjKeyContainerC, public m3dGeomOpBaseC {
public:
    META_VIEW_CONSTRUCTORS2(m3dFeatBlendSelectionC, metaObjKeyContainerC, m3dGeomOpBaseC)
    static mzComStringC tag() { return mzComStringC("BLENDSEL"); }
    int32_t getSelectionCount() const { return getChildCount(); }
    // The entry numbered n (from 0, whatever its kind); null when there is none.
    metaTreePtrT findByNumber(int32_t n) const { return n < 0 ? nullptr : findChildByNumber(n); }
};

class m3dFeatBlendRoundC : public m3dGeomOpBaseC {
public:
    META_VIEW_CONSTRUCTORS(m3dFeatBlendRoundC, m3dGeomOpBaseC)
    static mzComStringC tag() { return mzComStringC("BLENDROUND"); }
    // BLENDROUNDRAD (created when missing); 0 with ok 0 when it holds no number.
    double getRadius(int32_t* ok = nullptr) const;
    void setRadius(double radius) const;
    // The radius times the factor; 1.
    int32_t scale(double factor) override;
    // A radius does not move: nothing changes; 1.
    int32_t transform(const matrixC4x4<double>& /*m*/) override { return 1; }
};

class m3dFeatBlendChamferC : public m3dGeomOpBaseC {
public:
    META_VIEW_CONSTRUCTORS(m3dFeatBlendChamferC, m3dGeomOpBaseC)
    static mzComStringC tag() { return mzComStringC("BLENDCHAMFER"); }
    // BLENDCHAMFEROFF1 and BLENDCHAMFEROFF2 (created when missing).
    double getOffset1(int32_t* ok = nullptr) const;
    double getOffset2(int32_t* ok = nullptr) const;
    void setOffset1(double offset) const;
    void setOffset2(double offset) const;
    // Both offsets times the factor; 1.
    int32_t scale(double factor) override;
    int32_t transform(const matrixC4x4<double>& /*m*/) override { return 1; }
};

class m3dFeatBlendC : public m3dFeatGenC {
public:
    META_VIEW_CONSTRUCTORS(m3dFeatBlendC, m3dFeatGenC)
    static mzComStringC tag() { return mzComStringC("BLEND"); }

    bool isChamfer() const { return hasChild("BLENDCHAMFER") != 0; }
    bool isRound() const { return hasChild("BLENDROUND") != 0; }
    // The members (created when missing).
    m3dFeatBlendChamferC getChamfer() const { return m3dFeatBlendChamferC(getChild("BLENDCHAMFER"), 0); }
    m3dFeatBlendRoundC getRound() const { return m3dFeatBlendRoundC(getChild("BLENDROUND"), 0); }
    m3dFeatBlendSelectionC getSelection() const { return m3dFeatBlendSelectionC(getChild("BLENDSEL"), 0); }

    // The shape (the chamfer when there is one, else the round, created when missing), then every
    // selection entry (BLENDSEL created when missing). Only these: the feature base's annotation sets
    // and history are left to it. 1.
    int32_t scale(double factor) override;
    int32_t transform(const matrixC4x4<double>& m) override;
};
