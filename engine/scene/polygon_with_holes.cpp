// Deep copies and frees of polygon-with-holes records.
#include "engine/scene/polygon_with_holes.h"

#include <algorithm>
#include <memory>

namespace {

// Null covers two cases, an absent optional array and an empty one, so the caller gets no
// zero-length allocation to free.
template <class T> T* Duplicate(const T* source, uint64_t count) {
    if (!source || !count) return nullptr;
    T* copy = new T[count];
    std::copy(source, source + count, copy);
    return copy;
}

} // namespace

uint64_t PolygonPointCount(const PolygonWithHoles& record) {
    if (!record.loopCount || !record.loopSizes) return 0;
    uint64_t total = 0;
    for (uint32_t i = 0; i < record.loopCount; ++i)
        total += record.loopSizes[i];
    return total;
}

bool IsReadablePolygon(const PolygonWithHoles& record) {
    if (!record.loopCount) return true;
    // This test must come before the sum, as it bounds how many sizes the loop in
    // PolygonPointCount walks.
    if (!record.loopSizes || record.loopCount > kMaxPolygonPoints) return false;
    const uint64_t total = PolygonPointCount(record);
    // Contours that are all empty may come without a point array.
    return total < kMaxPolygonPoints && (total == 0 || record.points);
}

void CopyPolygonWithHoles(PolygonWithHoles* target, const PolygonWithHoles& source) {
    PolygonWithHoles copy;
    copy.userPointer = source.userPointer;
    // A record that fails this test still yields a valid copy, holding userPointer alone.
    if (source.loopCount && IsReadablePolygon(source)) {
        const uint64_t points = PolygonPointCount(source);
        // Built in owners first, so a failed allocation leaks nothing.
        std::unique_ptr<PolygonPoint[]> p(Duplicate(source.points, points));
        std::unique_ptr<uint32_t[]> sizes(Duplicate(source.loopSizes, source.loopCount));
        // Edge and vertex values run per point, loop values per contour: sizes {4, 3} give 7 edge
        // values, 7 vertex values and 2 loop values.
        std::unique_ptr<uintptr_t[]> edges(Duplicate(source.edgeValues, points));
        std::unique_ptr<uintptr_t[]> vertices(Duplicate(source.vertexValues, points));
        std::unique_ptr<uintptr_t[]> loops(Duplicate(source.loopValues, source.loopCount));
        // Nothing from here on can throw, so target changes only once every array exists. Its
        // previous arrays are overwritten without being freed, so it must own none on entry.
        copy.loopCount = source.loopCount;
        copy.points = p.release();
        copy.loopSizes = sizes.release();
        copy.edgeValues = edges.release();
        copy.vertexValues = vertices.release();
        copy.loopValues = loops.release();
    }
    *target = copy;
}

// The reset after the deletes leaves an empty record, so freeing it again does nothing.
void FreePolygonWithHoles(PolygonWithHoles* record) {
    delete[] record->points;
    delete[] record->loopSizes;
    delete[] record->edgeValues;
    delete[] record->vertexValues;
    delete[] record->loopValues;
    *record = PolygonWithHoles{};
}

PolygonWithHoles* CopyPolygonWithHolesArray(const PolygonWithHoles* records, uint32_t count) {
    if (!records || !count) return nullptr;
    auto* copy = new PolygonWithHoles[count];
    uint32_t done = 0;
    try {
        for (; done < count; ++done)
            CopyPolygonWithHoles(&copy[done], records[done]);
    } catch (...) {
        // The record that threw was never written and owns nothing, so only those before done hold
        // arrays to free.
        for (uint32_t i = 0; i < done; ++i)
            FreePolygonWithHoles(&copy[i]);
        delete[] copy;
        throw;
    }
    return copy;
}

HRESULT FreePolygonWithHolesArray(PolygonWithHoles** records, uint32_t count) {
    if (!records) return count == 0 ? S_OK : E_FAIL;
    if (!count) return E_FAIL;
    // A null array with a nonzero count is accepted and returns S_OK.
    if (*records) {
        for (uint32_t i = 0; i < count; ++i)
            FreePolygonWithHoles(&(*records)[i]);
        delete[] * records;
    }
    *records = nullptr;
    return S_OK;
}
