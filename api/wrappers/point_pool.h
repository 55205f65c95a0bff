// GDI+ point arrays for the 2D layer. Shapes keep their points in model units; each GDI+ call gets
// them converted into an array leased from one pool, so that steady drawing does not allocate.
// The pool serves the user-interface thread only and has no lock.
#pragma once

#include "engine/scene/polygon_with_holes.h"
#include "platform/d3dx9/d3dx9math.h"
#include "platform/gdiplus/gdiplus.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Gdiplus {

struct PNC2ArrayPoolEntry {
    int32_t nextFree = -1; // the next free entry, -1 for none
    std::unique_ptr<PointF[]> points;
    uint32_t capacity = 0; // in points
};

// One array, held between Acquire and Return.
struct PNC2ArrayLease {
    PointF* points = nullptr;
    int32_t index = -1;
};

// value, or value x 1000 / scale for any scale but 0.
inline float ScaleModelUnit(float value, float scale) {
    return scale == 0.0f ? value : value * 1000.0f / scale;
}

class CPNC2ArrayPool {
public:
    // Takes the first free entry (grown to count points when smaller, keeping its contents) or
    // appends a new one of exactly count points. Always true.
    bool Acquire(uint32_t count, int32_t* index, PNC2ArrayLease* lease);
    // The entry becomes the first free one; indices that are not leased are ignored.
    void Return(int32_t index);
    // Acquires count points and fills them with the points converted by the scale rule.
    bool ConvertPoints(PNC2ArrayLease* lease, const D3DXVECTOR2* points, uint32_t count, float scale);
    bool ConvertPoints(PNC2ArrayLease* lease, const PolygonPoint* points, uint32_t count, float scale);

    size_t GetEntryCount() const { return entries.size(); }
    const PNC2ArrayPoolEntry& GetEntry(size_t i) const { return *entries[i]; }
    int32_t GetFirstFree() const { return firstFree; }

private:
    template <class Point>
    bool Convert(PNC2ArrayLease* lease, const Point* points, uint32_t count, float scale);

    std::vector<std::unique_ptr<PNC2ArrayPoolEntry>> entries; // owned; never removed
    std::vector<bool> leased;                                 // per entry
    int32_t firstFree = -1;
};

// The program's pool.
CPNC2ArrayPool& PointArrayPool();

// Converts points into a leased array and returns the lease when it goes out of scope, on every
// path out of the GDI+ call it serves.
class ScopedPointArray {
public:
    ScopedPointArray(const D3DXVECTOR2* points, uint32_t count, float scale);
    ScopedPointArray(const PolygonPoint* points, uint32_t count, float scale);
    ~ScopedPointArray();
    ScopedPointArray(const ScopedPointArray&) = delete;
    ScopedPointArray& operator=(const ScopedPointArray&) = delete;
    const PointF* Get() const { return lease.points; }
    // The count as GDI+ takes it.
    INT Count() const { return count; }

private:
    template <class Point> void Convert(const Point* points, uint32_t count, float scale);

    PNC2ArrayLease lease;
    INT count = 0;
};

} // namespace Gdiplus
