// The list of polygons with holes and its GDI+ output.
#include "api/wrappers/polygon_list.h"

#include "api/wrappers/point_pool.h"

#include <algorithm>

namespace qornvis {

namespace {

// The count is tested first, so a record with no contours is rejected before its sizes are looked
// at. The drawing and appending code below relies on this test before it walks the contours.
bool HasContours(const PolygonWithHoles& record) {
    return record.loopCount > 0 && IsReadablePolygon(record);
}

} // namespace

CQVPolHolList::~CQVPolHolList() {
    Clear();
}

// The count starts at 0, so the first holder must call AddRef before a matching Release can reach
// 0. The result is kept in a local because Destroy deletes the list, after which no member may be
// read.
LONG CQVPolHolList::Release() {
    const LONG left = --refCount;
    if (left == 0) Destroy();
    return left;
}

void CQVPolHolList::DropCached() {
    cached.reset();
    cachedKey = -1;
}

void CQVPolHolList::SetCached(std::unique_ptr<CQVPolHolCached> object, int32_t key) {
    cached = std::move(object);
    // The test reads the member because the parameter is empty after the move. A null object
    // therefore stores key -1, whatever key was passed.
    cachedKey = cached ? key : -1;
}

void CQVPolHolList::Reserve(uint32_t needed) {
    if (owned && needed <= capacity) return;
    // Growth is by half with a floor of 8: a first record gives 8 slots, the ninth max(9, 8, 12) =
    // 12, the thirteenth max(13, 8, 18) = 18.
    const uint32_t grown = std::max<uint32_t>({needed, 8u, capacity + capacity / 2});
    auto* larger = new PolygonWithHoles[grown];
    if (owned) {
        // Records move by value with their arrays; the old array's slots are not freed one by one.
        std::copy(entries, entries + count, larger);
        delete[] entries;
    } else {
        // A borrowed array stays its owner's: the list copies what it keeps.
        try {
            for (uint32_t i = 0; i < count; ++i)
                CopyPolygonWithHoles(&larger[i], entries[i]);
        } catch (...) {
            FreePolygonWithHolesArray(&larger, grown);
            throw;
        }
        // Set only once all copies exist, so a throw above leaves the list still borrowing its old
        // array, unchanged.
        owned = true;
    }
    entries = larger;
    capacity = grown;
}

void CQVPolHolList::Add(const PolygonWithHoles& record) {
    if (!HasContours(record)) return;
    PolygonWithHoles copy;
    // Copied before Reserve, which may delete the old array: the record may be an entry of this
    // very list.
    CopyPolygonWithHoles(&copy, record);
    try {
        Reserve(count + 1);
    } catch (...) {
        FreePolygonWithHoles(&copy);
        throw;
    }
    // The slot takes over the copy's arrays by value, so the local must not be freed afterwards.
    entries[count++] = copy;
    DropCached();
}

void CQVPolHolList::SetEntries(const PolygonWithHoles* records, uint32_t newCount) {
    if (!records || !newCount) return;
    // Copying before Clear lets the records come from this list's own entries, and a throw while
    // copying leaves the old contents in place.
    PolygonWithHoles* copy = CopyPolygonWithHolesArray(records, newCount);
    Clear();
    entries = copy;
    count = newCount;
    capacity = newCount;
}

void CQVPolHolList::SetOwned(PolygonWithHoles* records, uint32_t newCount) {
    // Unlike SetEntries, this empties the list even for a null array or a count of 0. Clear also
    // sets the owned flag that the new array needs.
    Clear();
    if (!records || !newCount) return;
    entries = records;
    count = newCount;
    capacity = newCount;
}

void CQVPolHolList::Clear() {
    if (owned && entries) {
        // Slots past the count are empty records; freeing them all frees the whole array.
        PolygonWithHoles* array = entries;
        FreePolygonWithHolesArray(&array, std::max(count, capacity));
    }
    entries = nullptr;
    count = 0;
    capacity = 0;
    // An empty list counts as owned; with capacity 0 the next Add still allocates.
    owned = true;
    DropCached();
}

void AddPolygonWithHolesToPath(const PolygonWithHoles& record, Gdiplus::GraphicsPath* path, float scale) {
    if (!path || !HasContours(record)) return;
    const PolygonPoint* contour = record.points;
    for (uint32_t c = 0; c < record.loopCount; ++c) {
        const uint32_t size = record.loopSizes[c];
        Gdiplus::ScopedPointArray points(contour, size, scale);
        path->AddPolygon(points.Get(), points.Count());
        // Contours lie back to back in one point array: with sizes 4 and 3, contour 1 starts at
        // point 4.
        contour += size;
    }
}

void DrawPolygonWithHoles(Gdiplus::Graphics* graphics, const PolygonWithHoles& record, float scale,
                          const Gdiplus::Pen* outlinePen, const Gdiplus::Pen* holePen, uintptr_t edgeValue) {
    if (!graphics || !HasContours(record)) return;
    const PolygonPoint* contour = record.points;
    const uintptr_t* values = record.edgeValues;
    for (uint32_t c = 0; c < record.loopCount; ++c) {
        const uint32_t size = record.loopSizes[c];
        const Gdiplus::Pen* pen = c == 0 ? outlinePen : holePen;
        if (edgeValue == 0) {
            Gdiplus::ScopedPointArray points(contour, size, scale);
            graphics->DrawPolygon(pen, points.Get(), points.Count());
        } else if (values && size > 0) {
            // Edges by their end points, the closing edge first; a point's value belongs to
            // the edge that leaves it.
            for (uint32_t end = 0; end < size; ++end) {
                // For size 4 the edges come as 3-0, 0-1, 1-2, 2-3. With an edge value but no value
                // array, nothing is drawn.
                const uint32_t start = end == 0 ? size - 1 : end - 1;
                if (values[start] != edgeValue) continue;
                const PolygonPoint ends[2] = {contour[start], contour[end]};
                Gdiplus::ScopedPointArray points(ends, 2, scale);
                graphics->DrawLine(pen, points.Get()[0], points.Get()[1]);
            }
        }
        contour += size;
        // The values run parallel to the points, so both pointers must advance together, even past
        // contours where no edge matched.
        if (values) values += size;
    }
}

void CQVPolHolList::AddToPath(Gdiplus::GraphicsPath* path, float scale, uintptr_t polygonId) const {
    if (!path) return;
    for (uint32_t e = 0; e < count; ++e) {
        const PolygonWithHoles& record = entries[e];
        if (!HasContours(record)) continue;
        // Identifier 0 turns the filter off; otherwise a record without contour values is skipped,
        // as it cannot match.
        if (polygonId != 0 && (!record.loopValues || record.loopValues[0] != polygonId)) continue;
        AddPolygonWithHolesToPath(record, path, scale);
    }
}

void CQVPolHolList::Draw(Gdiplus::Graphics* graphics, float scale, const Gdiplus::Pen* outlinePen,
                         const Gdiplus::Pen* holePen, uintptr_t edgeValue) const {
    for (uint32_t e = 0; e < count; ++e)
        DrawPolygonWithHoles(graphics, entries[e], scale, outlinePen, holePen, edgeValue);
}

} // namespace qornvis
