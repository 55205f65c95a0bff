// A list of planar polygons with holes, drawn in 2D beside the 3D model: the outlines of generated
// geometry, drawn into GDI+ paths and graphics by the line-style drawers.
#pragma once

#include "engine/scene/polygon_with_holes.h"
#include "platform/gdiplus/gdiplus.h"

#include <cstdint>
#include <memory>

namespace qornvis {

// Whatever a user of the list derives from it and caches there; the list only owns and drops it.
class CQVPolHolCached {
public:
    virtual ~CQVPolHolCached() = default;
};

// One record's contours as closed polygons; nothing for a record without readable contours.
void AddPolygonWithHolesToPath(const PolygonWithHoles& record, Gdiplus::GraphicsPath* path, float scale);
// One record's contours, closed (outline pen for contour 0, hole pen for the others); with an edge
// value other than 0 only the edges whose start point carries it, as lines.
void DrawPolygonWithHoles(Gdiplus::Graphics* graphics, const PolygonWithHoles& record, float scale,
                          const Gdiplus::Pen* outlinePen, const Gdiplus::Pen* holePen, uintptr_t edgeValue);

class CQVPolHolList {
public:
    CQVPolHolList() = default;
    virtual ~CQVPolHolList();
    CQVPolHolList(const CQVPolHolList&) = delete;
    CQVPolHolList& operator=(const CQVPolHolList&) = delete;

    virtual LONG AddRef() { return ++refCount; }
    // Destroys the list at 0; returns the new count.
    virtual LONG Release();
    virtual void Destroy() { delete this; }

    // Appends a deep copy of the record; a record without contours (or whose contour sizes
    // cannot be read) is ignored. Only the new record is copied.
    void Add(const PolygonWithHoles& record);
    // Replaces the entries by deep copies; nothing happens for a null array or a count of 0.
    void SetEntries(const PolygonWithHoles* records, uint32_t count);
    // Takes the array (made by CopyPolygonWithHolesArray) as owned entries, after clearing.
    void SetOwned(PolygonWithHoles* records, uint32_t count);
    void Clear();

    // Every contour of every entry (with an identifier other than 0: of the entries whose contour
    // value 0 equals it) as a closed polygon.
    void AddToPath(Gdiplus::GraphicsPath* path, float scale, uintptr_t polygonId) const;
    // Every contour as a closed polygon (outline pen for contour 0, hole pen for the others);
    // with an edge value other than 0 only the edges whose start point carries it, as lines.
    void Draw(Gdiplus::Graphics* graphics, float scale, const Gdiplus::Pen* outlinePen,
              const Gdiplus::Pen* holePen, uintptr_t edgeValue) const;

    uint32_t GetCount() const { return count; }
    const PolygonWithHoles* GetEntries() const { return entries; }
    bool IsOwned() const { return owned; }
    LONG GetRefCount() const { return refCount; }
    // The cached object (owned) and its key, -1 when there is none.
    void SetCached(std::unique_ptr<CQVPolHolCached> object, int32_t key);
    CQVPolHolCached* GetCached() const { return cached.get(); }
    int32_t GetCachedKey() const { return cachedKey; }

private:
    void DropCached();
    // Room for one more owned entry; the array grows geometrically, so n additions copy O(n)
    // records (by value: their arrays move with them).
    void Reserve(uint32_t needed);

    LONG refCount = 0;
    uint32_t count = 0;
    PolygonWithHoles* entries = nullptr;
    bool owned = true;
    uint32_t capacity = 0; // of an owned array made by Add
    std::unique_ptr<CQVPolHolCached> cached;
    int32_t cachedKey = -1;
};

} // namespace qornvis
