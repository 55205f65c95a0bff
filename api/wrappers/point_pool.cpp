// The pool of GDI+ point arrays.
#include "api/wrappers/point_pool.h"

#include <algorithm>
#include <climits>

namespace Gdiplus {

// Lends reusable GDI+ point arrays and fills them with scaled model points. Free entries form a
// chain through nextFree that starts at firstFree, so the entry returned last is handed out first,
// and leased marks the entries that are out. Each array has its own heap block, so a held pointer
// stays valid while further leases make the entry list grow. The scoped wrapper ties one lease to
// one scope: its constructor converts the points and its destructor gives the entry back.
bool CPNC2ArrayPool::Acquire(uint32_t count, int32_t* index, PNC2ArrayLease* lease) {
    int32_t taken = firstFree;
    if (taken < 0) {
        auto entry = std::make_unique<PNC2ArrayPoolEntry>();
        entry->points = std::make_unique<PointF[]>(count);
        entry->capacity = count;
        taken = static_cast<int32_t>(entries.size());
        entries.push_back(std::move(entry));
        leased.push_back(true);
    } else {
        PNC2ArrayPoolEntry& entry = *entries[static_cast<size_t>(taken)];
        // The array grows while the entry is still on the free chain, so an allocation that throws
        // leaves the chain as it was.
        if (entry.capacity < count) {
            auto grown = std::make_unique<PointF[]>(count);
            std::copy(entry.points.get(), entry.points.get() + entry.capacity, grown.get());
            entry.points = std::move(grown);
            entry.capacity = count;
        }
        firstFree = entry.nextFree;
        entry.nextFree = -1;
        leased[static_cast<size_t>(taken)] = true;
    }
    if (index) *index = taken;
    if (lease) {
        lease->points = entries[static_cast<size_t>(taken)]->points.get();
        lease->index = taken;
    }
    return true;
}

void CPNC2ArrayPool::Return(int32_t index) {
    // A second return would chain the entry to itself and hand it out twice.
    if (index < 0 || static_cast<size_t>(index) >= entries.size() || !leased[static_cast<size_t>(index)])
        return;
    leased[static_cast<size_t>(index)] = false;
    // After 2 and then 5 are returned, the chain starts 5, 2 and the next Acquire takes 5.
    entries[static_cast<size_t>(index)]->nextFree = firstFree;
    firstFree = index;
}

template <class Point>
bool CPNC2ArrayPool::Convert(PNC2ArrayLease* lease, const Point* points, uint32_t count, float scale) {
    PNC2ArrayLease local;
    Acquire(count, nullptr, &local);
    // Null points leave the array's contents unconverted. At scale 100 a coordinate of 2.5 becomes
    // 25.
    if (points)
        for (uint32_t i = 0; i < count; ++i)
            local.points[i] = PointF(ScaleModelUnit(points[i].x, scale), ScaleModelUnit(points[i].y, scale));
    if (lease) *lease = local;
    return true;
}

bool CPNC2ArrayPool::ConvertPoints(PNC2ArrayLease* lease, const D3DXVECTOR2* points, uint32_t count,
                                   float scale) {
    return Convert(lease, points, count, scale);
}

bool CPNC2ArrayPool::ConvertPoints(PNC2ArrayLease* lease, const PolygonPoint* points, uint32_t count,
                                   float scale) {
    return Convert(lease, points, count, scale);
}

CPNC2ArrayPool& PointArrayPool() {
    static CPNC2ArrayPool pool;
    return pool;
}

ScopedPointArray::ScopedPointArray(const D3DXVECTOR2* points, uint32_t count, float scale) {
    Convert(points, count, scale);
}

ScopedPointArray::ScopedPointArray(const PolygonPoint* points, uint32_t count, float scale) {
    Convert(points, count, scale);
}

template <class Point> void ScopedPointArray::Convert(const Point* points, uint32_t count, float scale) {
    // No points to read, or more than GDI+ counts, draws nothing.
    if (!points || count > static_cast<uint32_t>(INT_MAX)) count = 0;
    // The check above makes the count fit INT. Even a count of 0 takes a lease, so the destructor
    // has an entry to return.
    this->count = static_cast<INT>(count);
    PointArrayPool().ConvertPoints(&lease, points, count, scale);
}

ScopedPointArray::~ScopedPointArray() {
    PointArrayPool().Return(lease.index);
}

} // namespace Gdiplus
