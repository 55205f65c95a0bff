// Value views: typed reads and writes of the plain values a model object keeps in the store.
// Member views (metaObjStrC, metaObjIntC, metaObjDoubleC, metaObjKeyC) sit on a member, a name token
// whose first child is the value; node views (metaObjStrNodeC, metaObjIntNodeC, metaObjDoubleNodeC)
// sit on the value node itself. Getters answer a default with ok 0 when there is no value of their
// kind; setters on a value of another kind change nothing. Points and matrices are lists of number
// nodes of exactly 2, 3 or 16 elements.
#pragma once

#include "plugin/TviaMetaApi/common/vectors.h"
#include "plugin/TviaMetaApi/metaread/metacontainers.h"

class metaObjStrC : public metaObjectC {
public:
    META_VIEW_CONSTRUCTORS(metaObjStrC, metaObjectC)
    mzComStringC getValue() const;
    mzComStringC getValue(int32_t& ok) const;
    void setValue(const mzComStringC& value) const;
    void setValue(const char* value) const;
};

// Numbers read as a double and truncated toward zero (beyond the int range: the nearest int).
class metaObjIntC : public metaObjectC {
public:
    META_VIEW_CONSTRUCTORS(metaObjIntC, metaObjectC)
    int32_t getValue() const;
    int32_t getValue(int32_t& ok) const;
    void setValue(int32_t value) const;
};

class metaObjDoubleC : public metaObjectC {
public:
    META_VIEW_CONSTRUCTORS(metaObjDoubleC, metaObjectC)
    double getValue() const;
    double getValue(int32_t& ok) const;
    void setValue(double value) const;
};

// A keyword: the member's first child is a name token.
class metaObjKeyC : public metaObjectC {
public:
    META_VIEW_CONSTRUCTORS(metaObjKeyC, metaObjectC)
    mzComStringC getValue() const;
    mzComStringC getValue(int32_t& ok) const;
    void setValue(const mzComStringC& value) const;
    void setValue(const char* value) const;
};

class metaObjStrNodeC : public metaObjectC {
public:
    META_VIEW_CONSTRUCTORS(metaObjStrNodeC, metaObjectC)
    mzComStringC getValue() const;
    mzComStringC getValue(int32_t& ok) const;
    void setValue(const mzComStringC& value) const;
};

class metaObjIntNodeC : public metaObjectC {
public:
    META_VIEW_CONSTRUCTORS(metaObjIntNodeC, metaObjectC)
    int32_t getValue() const;
    int32_t getValue(int32_t& ok) const;
    void setValue(int32_t value) const;
};

class metaObjDoubleNodeC : public metaObjectC {
public:
    META_VIEW_CONSTRUCTORS(metaObjDoubleNodeC, metaObjectC)
    double getValue() const;
    double getValue(int32_t& ok) const;
    void setValue(double value) const;
};

class metaObjPoint2dC : public metaObjListValContainerT<double> {
public:
    META_VIEW_CONSTRUCTORS(metaObjPoint2dC, metaObjListValContainerT<double>)
    // Exactly 2 number values, else (0, 0) with ok 0.
    vectorC2d<double> getValue() const;
    vectorC2d<double> getValue(int32_t& ok) const;
    void setValue(const vectorC2d<double>& p) const;
};

class metaObjPoint3dC : public metaObjListValContainerT<double> {
public:
    META_VIEW_CONSTRUCTORS(metaObjPoint3dC, metaObjListValContainerT<double>)
    // Exactly 3 number values, else (0, 0, 0) with ok 0.
    vectorC3d<double> getValue() const;
    vectorC3d<double> getValue(int32_t& ok) const;
    void setValue(const vectorC3d<double>& p) const;
    // The point as a row vector times the matrix (row-major, no division by a fourth component),
    // written back; a view without 3 values is read as the origin.
    metaObjPoint3dC& transform(const double m[16]);
};

class metaObjMatrix4x4C : public metaObjListValContainerT<double> {
public:
    META_VIEW_CONSTRUCTORS(metaObjMatrix4x4C, metaObjListValContainerT<double>)
    // Exactly 16 number values in list order, else the identity with ok 0; nothing is created.
    matrixC4x4<double> getValue() const;
    matrixC4x4<double> getValue(int32_t& ok) const;
    void setValue(const matrixC4x4<double>& m) const;
};

// The model's views of points, vectors and matrices; tag() is the key under which they are stored.
class mObjPoint2dC : public metaObjPoint2dC {
public:
    META_VIEW_CONSTRUCTORS(mObjPoint2dC, metaObjPoint2dC)
    static mzComStringC tag() { return mzComStringC("POINT"); }
};

class mObjPoint3dC : public metaObjPoint3dC {
public:
    META_VIEW_CONSTRUCTORS(mObjPoint3dC, metaObjPoint3dC)
    static mzComStringC tag() { return mzComStringC("POINT3D"); }
};

class mObjVec3dC : public metaObjPoint3dC {
public:
    META_VIEW_CONSTRUCTORS(mObjVec3dC, metaObjPoint3dC)
    static mzComStringC tag() { return mzComStringC("VEC3D"); }
};

class mObjMatrix4x4C : public metaObjMatrix4x4C {
public:
    META_VIEW_CONSTRUCTORS(mObjMatrix4x4C, metaObjMatrix4x4C)
    static mzComStringC tag() { return mzComStringC("MAT"); }
    // The 16 values (the identity unless there are exactly 16) with elements 12 to 14 times the
    // factor, written back.
    void scaleTranslation(double factor) const;
    // The 16 values written in place when the list holds 16 numbers, else the list is rebuilt.
    void setMatrix(const double m[16]) const;
    void setMatrix(const matrixC4x4<double>& m) const { setMatrix(m.m); }
};

// Lists of points: the children named "POINT" or "POINT3D".
// The point-list helpers walk every child, whatever its name; getLastPoint takes the last element.
class metaObjListPoint2dContainerC : public metaObjKeyContainerTemplateC<mObjPoint2dC> {
public:
    META_VIEW_CONSTRUCTORS(metaObjListPoint2dContainerC, metaObjKeyContainerTemplateC<mObjPoint2dC>)
    // The list is emptied first; a child without exactly two values reads as (0, 0). The count.
    int32_t getPoints(pageMemC<vectorC2d<double>>& out) const;
    // Every number of every child times the factor.
    void scalePoints(double factor) const;
    // Every child replaced by its image under the 2D transform (two values written).
    void transformPoints(const matrixC3x3<double>& m) const;
    mObjPoint2dC getLastPoint() const;
};

class metaObjListPoint3dContainerC : public metaObjKeyContainerTemplateC<mObjPoint3dC> {
public:
    META_VIEW_CONSTRUCTORS(metaObjListPoint3dContainerC, metaObjKeyContainerTemplateC<mObjPoint3dC>)
    // Every double of every child (whatever its name or value count) times the factor.
    void scalePoints(double factor) const;
    int32_t getPoints(pageMemC<vectorC3d<double>>& out) const;
    // Every child replaced by its image under the 4x4 matrix (three values written).
    void transformPoints(const double m[16]) const;
    mObjPoint3dC getLastPoint() const;
    // The index-th element named "POINT3D" (a view without node when there is none).
    mObjPoint3dC getPoint(int32_t index) const;
    // Its three values := the point; nothing when there is no such element.
    void setPoint(int32_t index, const vectorC3d<double>& p) const;
    // One new "POINT3D" element per point after the existing children, attached in one step.
    void setPoints(const vectorC3d<double>* points, int32_t count) const;
    void setPoints(const pageMemC<vectorC3d<double>>& points) const;
};

// The node is a name token named "POINT3D".
bool isPoint3dNode(metaTreePtrT node);

class mObjPoints3dC : public metaObjListPoint3dContainerC {
public:
    META_VIEW_CONSTRUCTORS(mObjPoints3dC, metaObjListPoint3dContainerC)
    static mzComStringC tag() { return mzComStringC("POINTS3D"); }
};
