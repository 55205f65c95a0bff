// 2D shapes in model units for the framework's 2D drawing: an abstract shape with hit tests,
// lengths, bounds and GDI+ output; a shape over an array of 2D vectors with editing and
// offsetting; one with per-point transforms; one over N borrowed points; and a curve shape drawn
// as cardinal splines.
#pragma once

#include "api/wrappers/planar_geometry.h"
#include "platform/gdiplus/gdiplus.h"

#include <cstdint>
#include <vector>

class CPoly2DBase;

class CPoly2DVisitor {
public:
    virtual void Visit(int32_t value, CPoly2DBase* shape) = 0;

protected:
    ~CPoly2DVisitor() = default;
};

// HitTest answers.
enum Poly2DHit : int32_t { kPoly2DMiss = 0, kPoly2DInside = 1, kPoly2DEdge = 2, kPoly2DVertex = 3 };

class CPoly2DBase {
public:
    explicit CPoly2DBase(bool closed) : closed(closed ? 1 : 0) {}
    virtual ~CPoly2DBase() = default;

    virtual void GetPoint(D3DXVECTOR2* out, uint32_t index) const = 0;
    // Edge i runs from point i to point (i + 1) mod count. Hit when the distance to its line is at
    // most the tolerance and the projection lies within the edge widened by the tolerance.
    virtual bool EdgeHit(const D3DXMATRIX* transform, uint32_t edge, const D3DXVECTOR2& point,
                         float tolerance, float* distance, D3DXVECTOR2* closest, float* parameter) const;
    // Crossings of a ray from a point outside the box, counted with their directions.
    virtual bool Contains(const D3DXVECTOR2& point) const;
    virtual bool OutlineHit(const D3DXMATRIX* transform, const D3DXVECTOR2& point, float tolerance) const;
    // Lowers the distance to the smallest outline distance below it; true when it did.
    virtual bool ReduceOutlineDistance(const D3DXMATRIX* transform, const D3DXVECTOR2& point,
                                       float* distance) const;
    virtual int32_t NearestVertex(const D3DXVECTOR2& point, float tolerance, float* squaredDistance) const;
    virtual int32_t NearestEdge(const D3DXVECTOR2& point, float tolerance, float* distance,
                                D3DXVECTOR2* closest, float* parameter) const;
    // A vertex (3) before the inside (1) before an edge (2); 0 for none.
    virtual int32_t HitTest(const D3DXVECTOR2& point, float tolerance, int32_t* index) const;
    virtual float GetLength() const;
    virtual float GetLengthOfEdges(uint32_t edgeCount) const;
    virtual float GetEdgeLength(uint32_t edge) const;
    virtual bool IsQuad() const { return GetCount() == 4; }
    virtual bool OffsetEdges(const float* distances) = 0;
    virtual bool OffsetTowards(const D3DXVECTOR2& reference, float distance) = 0;
    virtual void Accept(CPoly2DVisitor* visitor, int32_t value);
    // The least and largest (d . p, d.x p.y - d.y p.x) over the points.
    virtual bool GetProjectedExtent(const D3DXMATRIX* transform, D3DXVECTOR2* minimum, D3DXVECTOR2* maximum,
                                    const D3DXVECTOR2& direction) const;
    virtual bool ComputeBoundingBox(const D3DXMATRIX* transform, D3DXVECTOR2* minimum,
                                    D3DXVECTOR2* maximum) const;
    virtual void Invalidate();
    virtual void SwapPoints(uint32_t i, uint32_t j) = 0;
    virtual void PlacePoint(uint32_t index, const Placement2D& placement) = 0;
    virtual void TransformPoint(uint32_t index, const D3DXMATRIX* transform) = 0;
    virtual void TranslatePoint(uint32_t index, const D3DXVECTOR2& offset) = 0;
    virtual void RotatePoint(uint32_t index, float angle) = 0;
    virtual uint32_t GetCount() const = 0;
    virtual void Clear() = 0;
    // The closed flag with more than two points.
    virtual bool IsClosed() const { return closed && GetCount() > 2; }
    virtual bool SetClosed(bool flag);
    virtual void AddPoint(float x, float y) = 0;
    // GDI+ output of the points converted by the pool's scale rule: a closed shape is filled, drawn
    // and added as a polygon; an open one is not filled and is drawn and added as lines.
    virtual void Fill(Gdiplus::Graphics* graphics, const Gdiplus::Brush* brush, float scale,
                      Gdiplus::FillMode fillMode) const;
    virtual void Draw(Gdiplus::Graphics* graphics, const Gdiplus::Pen* pen, float scale) const;
    virtual void AddToPath(Gdiplus::GraphicsPath* path, float scale) const;

    // The cached box (without transform); false for no points.
    bool GetBoundingBox(D3DXVECTOR2* minimum, D3DXVECTOR2* maximum) const;
    D3DXVECTOR2 GetValue() const { return value; }

protected:
    void DrawPoints(const D3DXVECTOR2* points, uint32_t count, Gdiplus::Graphics* graphics,
                    const Gdiplus::Brush* brush, const Gdiplus::Pen* pen, Gdiplus::GraphicsPath* path,
                    float scale, Gdiplus::FillMode mode) const;

    BYTE closed = 0;
    mutable BYTE boxValid = 0;
    mutable D3DXVECTOR2 boxMin{0, 0};
    mutable D3DXVECTOR2 boxMax{0, 0};
    D3DXVECTOR2 value{0, 0}; // reset on every change
};

inline D3DXVECTOR2 get2D_VCT2(const D3DXVECTOR2& p) {
    return p;
}
inline void set2D_VCT2(D3DXVECTOR2& p, const D3DXVECTOR2& v) {
    p = v;
}

template <class P, D3DXVECTOR2 (*Get)(const P&), void (*Set)(P&, const D3DXVECTOR2&)>
class CPoly2DTemplate : public CPoly2DBase {
public:
    // owns: the array came from new[] and goes with the shape; copyNow: the points are copied into
    // an owned array at once. A null array holds no points.
    CPoly2DTemplate(P* points = nullptr, uint32_t count = 0, bool owns = false, bool copyNow = false);
    ~CPoly2DTemplate() override;
    CPoly2DTemplate(const CPoly2DTemplate&) = delete;
    CPoly2DTemplate& operator=(const CPoly2DTemplate&) = delete;

    void GetPoint(D3DXVECTOR2* out, uint32_t index) const override;
    bool OffsetEdges(const float* distances) override;
    bool OffsetTowards(const D3DXVECTOR2& reference, float distance) override;
    void SwapPoints(uint32_t i, uint32_t j) override;
    void PlacePoint(uint32_t, const Placement2D&) override {}
    void TransformPoint(uint32_t, const D3DXMATRIX*) override {}
    void TranslatePoint(uint32_t, const D3DXVECTOR2&) override {}
    void RotatePoint(uint32_t, float) override {}
    uint32_t GetCount() const override { return count; }
    void Clear() override;
    void AddPoint(float x, float y) override;
    virtual bool SetPoint(uint32_t index, const D3DXVECTOR2& point);
    virtual bool Append(const D3DXVECTOR2& point);
    virtual void Insert(uint32_t index, const D3DXVECTOR2& point);
    virtual bool Remove(uint32_t index);
    virtual bool AppendIfNew(const D3DXVECTOR2& point);
    virtual bool AppendIfNewNotFirst(const D3DXVECTOR2& point);
    virtual void AppendPoints(const D3DXVECTOR2* points, uint32_t pointCount);
    virtual bool IsEmpty() const { return count == 0; }
    virtual void Changed() { Invalidate(); }
    // Negative when the reference point lies inside, positive outside.
    virtual void OrientDistance(const D3DXVECTOR2& reference, float* distance) const;
    virtual void EdgeVector(D3DXVECTOR2* out, const D3DXVECTOR2& a, const D3DXVECTOR2& b) const;
    virtual void EdgeVectorReversed(D3DXVECTOR2* out, const D3DXVECTOR2& a, const D3DXVECTOR2& b) const;
    virtual void EdgeNormal(D3DXVECTOR2* out, const D3DXVECTOR2& a, const D3DXVECTOR2& b) const;
    virtual void EdgeNormalReversed(D3DXVECTOR2* out, const D3DXVECTOR2& a, const D3DXVECTOR2& b) const;
    virtual void OffsetVertex(D3DXVECTOR2* out, float before, float after, const D3DXVECTOR2& vertex,
                              const D3DXVECTOR2* previous, const D3DXVECTOR2* next) const;
    // Between two edges that run back along each other the vertex moves by the distance along
    // their bisector normal (the rule of BisectorNormal) instead of an unbounded mitre.
    virtual void OffsetVertexUniform(D3DXVECTOR2* out, float distance, const D3DXVECTOR2& vertex,
                                     const D3DXVECTOR2* previous, const D3DXVECTOR2* next) const;
    virtual bool Offset(float distance);
    virtual bool OffsetWithNeighbours(float distance, const D3DXVECTOR2* before, const D3DXVECTOR2* after);

    bool SetCount(uint32_t n);
    uint32_t GetCapacity() const { return capacity; }
    bool OwnsPoints() const { return owns; }
    const P* GetPoints() const { return points; }

protected:
    void EnsureCapacity(uint32_t n);
    D3DXVECTOR2 At(uint32_t i) const { return Get(points[i]); }

    P* points = nullptr;
    uint32_t count = 0;
    uint32_t capacity = 0;
    bool owns = false;
};

using CPoly2DVector = CPoly2DTemplate<D3DXVECTOR2, get2D_VCT2, set2D_VCT2>;
extern template class CPoly2DTemplate<D3DXVECTOR2, get2D_VCT2, set2D_VCT2>;

class CPoly2D : public CPoly2DVector {
public:
    using CPoly2DVector::CPoly2DVector;

    void PlacePoint(uint32_t index, const Placement2D& placement) override;
    void TransformPoint(uint32_t index, const D3DXMATRIX* transform) override;
    void TranslatePoint(uint32_t index, const D3DXVECTOR2& offset) override;
    // About the origin.
    void RotatePoint(uint32_t index, float angle) override;
    void Fill(Gdiplus::Graphics* graphics, const Gdiplus::Brush* brush, float scale,
              Gdiplus::FillMode fillMode) const override;
    void Draw(Gdiplus::Graphics* graphics, const Gdiplus::Pen* pen, float scale) const override;
    void AddToPath(Gdiplus::GraphicsPath* path, float scale) const override;
};

// A CPoly2D over N points that stay the caller's (until an edit needs more room).
template <uint32_t N> class CPoly2DN : public CPoly2D {
public:
    explicit CPoly2DN(D3DXVECTOR2 (&borrowed)[N]) : CPoly2D(borrowed, N, false, false) {}
};

// Curve shapes: each vertex carries its curve kind, tangents and tension.
struct CurveVertex {
    D3DXVECTOR2 point{0, 0};
    int32_t kind = 0; // 0 corners, 1 cardinal spline, 2 cardinal spline of tension 0.5
    D3DXVECTOR2 outTangent{0, 0};
    D3DXVECTOR2 inTangent{0, 0};
    float tension = 0.5f;
};
struct CurveStyle {
    bool closed = false;
    bool smooth = true;
    int32_t kind = 1;
    float tension = 0.5f;
};
// Tangents of a vertex from its neighbours (a missing neighbour stands for the vertex itself).
void ComputeCurveTangents(const D3DXVECTOR2& previous, CurveVertex* vertex, const D3DXVECTOR2& next);

class CurvePoly2D : public CPoly2DBase {
public:
    explicit CurvePoly2D(bool closed) : CPoly2DBase(closed) {}

    void GetPoint(D3DXVECTOR2* out, uint32_t index) const override;
    bool OffsetEdges(const float*) override { return false; }
    bool OffsetTowards(const D3DXVECTOR2&, float) override { return false; }
    void SwapPoints(uint32_t i, uint32_t j) override;
    void PlacePoint(uint32_t, const Placement2D&) override {}
    void TransformPoint(uint32_t, const D3DXMATRIX*) override {}
    void TranslatePoint(uint32_t, const D3DXVECTOR2&) override {}
    void RotatePoint(uint32_t, float) override {}
    uint32_t GetCount() const override { return static_cast<uint32_t>(vertices.size()); }
    void Clear() override;
    void AddPoint(float x, float y) override;

    // Smooth styles of kind 0 to 2 draw the points as corners or cardinal splines; any other style
    // draws the shape's path.
    void DrawCurve(Gdiplus::Graphics* graphics, const Gdiplus::Pen* pen, float scale,
                   const CurveStyle& style);
    const std::vector<CurveVertex>& GetVertices() const { return vertices; }

private:
    std::vector<CurveVertex> vertices;
    bool tangentsValid = false;
};
