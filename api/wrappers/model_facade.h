// The model-constructor facade: application code builds engine models from primitives (quads,
// polygons with holes, walls, cylinders and tubes, ellipsoids, 3D text, planar point sets). The
// facade computes the compound primitives itself and hands plain faces to the model constructor;
// equal materials come from its cache, and 2D outlines can be kept alongside.
#pragma once

#include "api/wrappers/material_cache.h"
#include "api/wrappers/object_wrappers.h"
#include "api/wrappers/polygon_list.h"
#include "engine/scene/polygon_with_holes.h"

#include <cstdint>
#include <vector>

namespace qornvis {

// --- The geometry of the compound primitives, computed before anything reaches a constructor.

struct FacadeMesh {
    std::vector<float> positions; // three floats per vertex
    std::vector<float> texCoords; // two floats per vertex
    std::vector<uint32_t> quads;  // four indices per face
    std::vector<uint32_t> triangles;
};

// n + 1 rings (latitudes) of m vertices; vertex l * m + t. The rings 0 and n collapse onto the poles,
// which 2m triangles close; m (n - 2) quads join the other rings. Radius y 0 means radius x,
// radius z 0 means radius y.
FacadeMesh EllipsoidMesh(const D3DXVECTOR3& centre, uint32_t n, uint32_t m, float radiusX, float radiusY,
                         float radiusZ);

// Two unit axes across top - base: U is perpendicular to it in the plane of its two largest
// components, V = (top - base) x U.
void CylinderAxes(const D3DXVECTOR3& base, const D3DXVECTOR3& top, D3DXVECTOR3* axisU, D3DXVECTOR3* axisV);

// A text to place, with its material, font (a handle, or a face name when the handle is 0) and
// placement.
struct QVTextRecord {
    const qvhMaterialWrapper* material = nullptr;
    const char* text = nullptr;
    HFONT font = nullptr;
    const char* faceName = nullptr;
    int32_t fontHeight = 0;
    float deviation = 0;
    float extrusion = 0;
    float position[3] = {};
    float rotationZ = 0;
    float scale = 1;
    int32_t alignment = 1; // 2: centred, 4: right-aligned, anything else: left-aligned
    float rotationX = 1.5707964f;
};

// Where a text went: the box of the unplaced lettering and the matrix that placed it.
struct QVTextPlacement {
    float box[6] = {}; // minimum x, y, z, maximum x, y, z
    D3DXMATRIX matrix;
    bool valid = false;
};

// Values the caller keeps with an outline; the facade stores and hands them back unchanged.
struct QVOutlineAttributes {
    uintptr_t values[4] = {};
};

class IqornVisModelConstructor;

// The edge visitor of ForEachEdge: the facade, the previous and the current point, the two user
// values, the counter's value and the running index of the current point over all contours.
// Answering false stops the walk.
using EdgeCallback = bool (*)(IqornVisModelConstructor* facade, float previousX, float previousY,
                              float currentX, float currentY, uintptr_t user1, uintptr_t user2,
                              int32_t counter, uint32_t index);

// A boolean result is true when the constructor call answered a non-negative HRESULT.
class IqvModelConstructorBasic {
public:
    // The following faces form a new part with the feedback value (logical type 0).
    virtual bool NewPart(int32_t feedback) = 0;
    virtual bool NewPart(int32_t feedback, int32_t logicalType) = 0;
    // The texture-plane record is a plane of four floats (a x + b y + c z + d = 0).
    virtual bool NewPart(int32_t feedback, int32_t logicalType, const float* plane) = 0;
    virtual bool SetValues(int32_t first, int32_t second) = 0;
    virtual bool AddQuad(const qvhMaterialWrapper& material, const D3DXVECTOR3 corners[4],
                         const float texCoords[8]) = 0;
    virtual bool AddEllipsoid(const qvhMaterialWrapper& material, const D3DXVECTOR3& centre, uint32_t n,
                              uint32_t m, float radiusX, float radiusY, float radiusZ) = 0;
    // Caps only where the cap's wrapper holds a material.
    virtual bool AddCylinder(const qvhMaterialWrapper& bottom, const qvhMaterialWrapper& top,
                             const qvhMaterialWrapper& side, const D3DXVECTOR3& base,
                             const D3DXVECTOR3& topCentre, uint32_t segments, float radius1,
                             float radius2) = 0;
    virtual bool AddTube(const qvhMaterialWrapper& side, const D3DXVECTOR3& base,
                         const D3DXVECTOR3& topCentre, uint32_t segments, float radius1, float radius2) = 0;
    virtual bool AddCylinderWithAxes(const qvhMaterialWrapper& bottom, const qvhMaterialWrapper& top,
                                     const qvhMaterialWrapper& side, const D3DXVECTOR3& base,
                                     const D3DXVECTOR3& topCentre, const D3DXVECTOR3& axisU,
                                     const D3DXVECTOR3& axisV, uint32_t segments, float radius1,
                                     float radius2) = 0;
    virtual bool AddPolygon(const qvhMaterialWrapper& material, const D3DXVECTOR3* points, uint32_t count,
                            const float* texCoords) = 0;
    virtual bool AddPolygonWithHoles(const qvhMaterialWrapper& material, const D3DXVECTOR3* points,
                                     uint32_t contourCount, const uint32_t* pointCounts, BYTE keepOrientation,
                                     const float* texCoords) = 0;
    virtual bool AddContours(const qvhMaterialWrapper& material, const PolygonWithHoles& contours,
                             float height) = 0;
    // A new part per wall.
    virtual bool AddWalls(const PolygonWithHoles& contours, float height0, float height1, int32_t feedback,
                          int32_t logicalType, const qvhMaterialWrapper& material, const float* plane) = 0;
    virtual bool AddWalls(const PolygonWithHoles& contours, float height0, float height1, bool partPerWall,
                          int32_t feedback, int32_t logicalType, const qvhMaterialWrapper* material,
                          const float* plane) = 0;
    // Keeps the record (a deep copy in the outline list) and a copy of the attributes; a record
    // without contours is ignored.
    virtual void AddOutline(const PolygonWithHoles& record, const QVOutlineAttributes& attributes) = 0;
    virtual bool AddText(const qvhMaterialWrapper& material, const char* text, HFONT font, float deviation,
                         float extrusion, const D3DXVECTOR3& position, float rotationZ, float scale,
                         int32_t alignment) = 0;
    virtual bool AddText(const qvhMaterialWrapper& material, const char* text, const char* faceName,
                         int32_t fontHeight, float deviation, float extrusion, const D3DXVECTOR3& position,
                         float rotationZ, float scale, int32_t alignment) = 0;
    virtual bool AddWalls(const PolygonWithHoles& contours, float height0, float height1) = 0;
    // The contours at the height; texture coordinates are the 2D points, (x, -y) when flipped. The
    // material stays as it is.
    virtual bool AddContourPolygon(const PolygonWithHoles& contours, float height, bool flip) = 0;
    virtual bool AddPolygonAtHeight(const qvhMaterialWrapper& material, const PolygonPoint* points,
                                    uint32_t count, float height) = 0;
    virtual bool AddPointSet(const qvhMaterialWrapper& material, const PolygonPoint* points, uint32_t count,
                             uint32_t outlineCount, const float* texCoords) = 0;
    // The first outline's attributes; null when there are none.
    virtual const QVOutlineAttributes* GetOutlineRecords() const = 0;

protected:
    ~IqvModelConstructorBasic() = default;
};

class IqornVisModelConstructor : public IqvModelConstructorBasic {
public:
    virtual ~IqornVisModelConstructor() = default;
    // placement may be null.
    virtual bool AddText(const QVTextRecord& record, QVTextPlacement* placement) = 0;
    // False from the callback stops at once and leaves the counter; after a whole walk it has
    // grown by the total point count.
    virtual bool ForEachEdge(const PolygonWithHoles& contours, EdgeCallback callback, uintptr_t user1,
                             uintptr_t user2, int32_t* counter) = 0;
    virtual bool GetDefaultMaterial(qvhMaterialWrapper& out) = 0;
    virtual bool GetMaterialEx(qvhMaterialWrapper& out, const D3DMATERIAL9* description, Texture_* texture,
                               int keepDiffuse, int flag4, int alphaTest, int asReflection) = 0;
    virtual bool GetMaterial(qvhMaterialWrapper& out, const D3DMATERIAL9* description, Texture_* texture) = 0;
    virtual bool GetColorMaterial(qvhMaterialWrapper& out, float red, float green, float blue,
                                  float alpha) = 0;
    virtual CQVPolHolList* GetOutlineList() const = 0;
    virtual bool IsEmpty() const = 0;
};

class CqornVisModelConstructor final : public IqornVisModelConstructor {
public:
    CqornVisModelConstructor() = default;
    ~CqornVisModelConstructor() override;
    CqornVisModelConstructor(const CqornVisModelConstructor&) = delete;
    CqornVisModelConstructor& operator=(const CqornVisModelConstructor&) = delete;

    bool NewPart(int32_t feedback) override;
    bool NewPart(int32_t feedback, int32_t logicalType) override;
    bool NewPart(int32_t feedback, int32_t logicalType, const float* plane) override;
    bool SetValues(int32_t first, int32_t second) override;
    bool AddQuad(const qvhMaterialWrapper& material, const D3DXVECTOR3 corners[4],
                 const float texCoords[8]) override;
    bool AddEllipsoid(const qvhMaterialWrapper& material, const D3DXVECTOR3& centre, uint32_t n, uint32_t m,
                      float radiusX, float radiusY, float radiusZ) override;
    bool AddCylinder(const qvhMaterialWrapper& bottom, const qvhMaterialWrapper& top,
                     const qvhMaterialWrapper& side, const D3DXVECTOR3& base, const D3DXVECTOR3& topCentre,
                     uint32_t segments, float radius1, float radius2) override;
    bool AddTube(const qvhMaterialWrapper& side, const D3DXVECTOR3& base, const D3DXVECTOR3& topCentre,
                 uint32_t segments, float radius1, float radius2) override;
    bool AddCylinderWithAxes(const qvhMaterialWrapper& bottom, const qvhMaterialWrapper& top,
                             const qvhMaterialWrapper& side, const D3DXVECTOR3& base,
                             const D3DXVECTOR3& topCentre, const D3DXVECTOR3& axisU, const D3DXVECTOR3& axisV,
                             uint32_t segments, float radius1, float radius2) override;
    bool AddPolygon(const qvhMaterialWrapper& material, const D3DXVECTOR3* points, uint32_t count,
                    const float* texCoords) override;
    bool AddPolygonWithHoles(const qvhMaterialWrapper& material, const D3DXVECTOR3* points,
                             uint32_t contourCount, const uint32_t* pointCounts, BYTE keepOrientation,
                             const float* texCoords) override;
    bool AddContours(const qvhMaterialWrapper& material, const PolygonWithHoles& contours,
                     float height) override;
    bool AddWalls(const PolygonWithHoles& contours, float height0, float height1, int32_t feedback,
                  int32_t logicalType, const qvhMaterialWrapper& material, const float* plane) override;
    bool AddWalls(const PolygonWithHoles& contours, float height0, float height1, bool partPerWall,
                  int32_t feedback, int32_t logicalType, const qvhMaterialWrapper* material,
                  const float* plane) override;
    void AddOutline(const PolygonWithHoles& record, const QVOutlineAttributes& attributes) override;
    bool AddText(const qvhMaterialWrapper& material, const char* text, HFONT font, float deviation,
                 float extrusion, const D3DXVECTOR3& position, float rotationZ, float scale,
                 int32_t alignment) override;
    bool AddText(const qvhMaterialWrapper& material, const char* text, const char* faceName,
                 int32_t fontHeight, float deviation, float extrusion, const D3DXVECTOR3& position,
                 float rotationZ, float scale, int32_t alignment) override;
    bool AddWalls(const PolygonWithHoles& contours, float height0, float height1) override;
    bool AddContourPolygon(const PolygonWithHoles& contours, float height, bool flip) override;
    bool AddPolygonAtHeight(const qvhMaterialWrapper& material, const PolygonPoint* points, uint32_t count,
                            float height) override;
    bool AddPointSet(const qvhMaterialWrapper& material, const PolygonPoint* points, uint32_t count,
                     uint32_t outlineCount, const float* texCoords) override;
    const QVOutlineAttributes* GetOutlineRecords() const override;

    bool AddText(const QVTextRecord& record, QVTextPlacement* placement) override;
    bool ForEachEdge(const PolygonWithHoles& contours, EdgeCallback callback, uintptr_t user1,
                     uintptr_t user2, int32_t* counter) override;
    bool GetDefaultMaterial(qvhMaterialWrapper& out) override;
    bool GetMaterialEx(qvhMaterialWrapper& out, const D3DMATERIAL9* description, Texture_* texture,
                       int keepDiffuse, int flag4, int alphaTest, int asReflection) override;
    bool GetMaterial(qvhMaterialWrapper& out, const D3DMATERIAL9* description, Texture_* texture) override;
    bool GetColorMaterial(qvhMaterialWrapper& out, float red, float green, float blue, float alpha) override;
    CQVPolHolList* GetOutlineList() const override { return outlines_; }
    bool IsEmpty() const override;

    qvhModelConstructorWrapper& GetConstructorWrapper() { return constructor_; }
    // Builds the gathered geometry into out; the constructor is consumed, so the facade takes no
    // further geometry afterwards.
    bool BuildModel(qvhModelWrapper& out, BYTE option = 0) { return constructor_.BuildModel(out, option); }

private:
    bool SetMaterial(const qvhMaterialWrapper& material);
    // The text with its material into the constructor (font handle or face name).
    static HRESULT AddLettering(ModelConstructor_* constructor, const QVTextRecord& record);

    qvhModelConstructorWrapper constructor_;
    CqornVisMaterials materials_;
    CQVPolHolList* outlines_ = nullptr;
    std::vector<QVOutlineAttributes> outlineRecords_;
};

} // namespace qornvis
