// Datum planes ("PLANE"): a frame in part space kept as MAT (rows X, Y, normal, origin) and, for the
// parametric kinds, how it was made: an offset from another plane (TYP "OFF_TO_PLANE") or an angle
// about an axis of another plane ("ROT_TO_PLANE"). The kind views share m3dPlaneC's operations; what
// they do depends on TYP at the time of the call. A transformed plane is absolute ("ABS_PLANE") and
// stays right-handed.
#pragma once

#include "plugin/meta/features/featgen.h"

class m3dOffsetPlaneParamC : public metaObjListContainerC {
public:
    META_VIEW_CONSTRUCTORS(m3dOffsetPlaneParamC, metaObjListContainerC)
    // Three elements: an integer flip (0 or 1), a number, a string; overwritten in place when there
    // are three, else the list is made anew.
    void setValues(int32_t flip, double distance, const mzComStringC& reference) const;
};

class m3dRotPlaneParamC : public metaObjListContainerC {
public:
    META_VIEW_CONSTRUCTORS(m3dRotPlaneParamC, metaObjListContainerC)
    // A number, a string and the token "PA_X", "PA_Y" or "PA_Z" (axis 0, 1, 2; an empty token else).
    void setValues(double angle, const mzComStringC& reference, int32_t axis) const;
};

class m3dPlaneC : public m3dFeatGenC {
public:
    META_VIEW_CONSTRUCTORS(m3dPlaneC, m3dFeatGenC)
    static mzComStringC tag() { return mzComStringC("PLANE"); }

    // A new detached PLANE without members.
    static m3dPlaneC createNode(int32_t owned);

    bool isAbsolute() const { return getType() == mzComStringC("ABS_PLANE"); }
    bool isOffset() const { return getType() == mzComStringC("OFF_TO_PLANE"); }
    bool isRotated() const { return getType() == mzComStringC("ROT_TO_PLANE"); }
    m3dOffsetPlaneParamC getOffsetParam() const { return m3dOffsetPlaneParamC(getChild("PARAM"), 0); }
    m3dRotPlaneParamC getRotParam() const { return m3dRotPlaneParamC(getChild("PARAM"), 0); }

    // The base's scale, MAT's origin times the factor, an offset plane's distance too; 1.
    int32_t scale(double factor) override;
    // Annotations and history; then TYP := "ABS_PLANE", MAT := MAT x m with Y negated when that
    // mirrors; 0 without node.
    int32_t transform(const matrixC4x4<double>& m) override;
    // An offset or rotated plane's reference plane name; 1.
    uint32_t collectReferences(pageMemC<mzComStringC>& references) override;
    uint32_t renameReference(const mzComStringC& oldName, const mzComStringC& newName) override;
};

class m3dAbsPlaneC : public m3dPlaneC {
public:
    META_VIEW_CONSTRUCTORS(m3dAbsPlaneC, m3dPlaneC)
    static m3dAbsPlaneC create(const mzComStringC& name, const matrixC4x4<double>& m, int32_t owned);
};

class m3dBasicPlaneC : public m3dPlaneC {
public:
    META_VIEW_CONSTRUCTORS(m3dBasicPlaneC, m3dPlaneC)
    // "XY", "ZX" or "YZ" with its NAME, TYP and MAT; another kind gives a PLANE without members.
    static m3dBasicPlaneC create(const mzComStringC& kind, int32_t owned);
    void setXY() const;
    void setZX() const;
    void setYZ() const;
};

class m3dOffsetPlaneC : public m3dPlaneC {
public:
    META_VIEW_CONSTRUCTORS(m3dOffsetPlaneC, m3dPlaneC)
    // The reference's frame moved along its normal by the distance (against it when flipped); without
    // node when the reference is no PLANE.
    static m3dOffsetPlaneC create(const m3dPlaneC& reference, const mzComStringC& name, int32_t flip,
                                  double distance, int32_t owned);
    // PARAM of exactly three elements; outputs untouched otherwise.
    bool getOffsetParams(int32_t& flip, double& distance, mzComStringC& reference) const;
    void setOffsetParams(int32_t flip, double distance, const mzComStringC& reference) const;
};

class m3dRotPlaneC : public m3dPlaneC {
public:
    META_VIEW_CONSTRUCTORS(m3dRotPlaneC, m3dPlaneC)
    // Each output is written once its element is accepted; false at the first that is not.
    bool getRotation(double& angle, mzComStringC& reference, int32_t& axis) const;
    void setRotation(double angle, const mzComStringC& reference, int32_t axis) const;
};

bool isPlaneNode(metaTreePtrT node);
bool isOffsetPlaneNode(metaTreePtrT node);
bool isBasicPlaneNode(metaTreePtrT node);
// The reflection about the plane through p with unit normal n (row-vector layout).
matrixC4x4<double> reflectionMatrix(const vectorC3d<double>& p, const vectorC3d<double>& n);
