// Polygon sets for the overlay: subject and clip counts, a tolerance, then per polygon its loops
// and points, with per-vertex, per-edge and per-loop values. The result must be well formed:
// every loop of at least one point, finite points, values that came from the input or the callback.
#include "engine/scene/polygon_overlay.h"
#include "fuzz/planar_input.h"

#include <cmath>
#include <vector>

namespace {

// Owns the storage that the PolygonWithHoles records point into, so it must stay alive and its
// vectors must not grow once the records are built.
struct Polygon {
    std::vector<PolygonPoint> points;
    std::vector<uint32_t> sizes;
    std::vector<uintptr_t> values, edges, loops;
};

// Passes on firstValue unless it is zero, then secondValue, and never makes up a value; the vertex
// check after the overlay relies on that.
void Callback(int direction, const OverlayCrossingInfo* info, uintptr_t* out) {
    if (direction != 0 && direction != 1) __builtin_trap();
    *out = info->firstValue ? info->firstValue : info->secondValue;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 0x10000) return 0;
    planar_fuzz::Input in(data, size);
    const uint8_t head = in.Byte();
    // The low two bits give 1 to 4 subjects and the next two 0 to 3 clips; bits 16 and 32 turn on
    // values and the callback. A head of 54 means 3 subjects, 1 clip and both options.
    const uint32_t subjects = 1 + head % 4, clips = (head / 4) % 4;
    const uint8_t t = in.Byte();
    // Negative tolerances run from -0.00001 to -0.00016, the others from 0 to 0.007; t = 130 gives
    // 0.002.
    const float tolerance =
        t < 128 ? -0.00001f * static_cast<float>(1 + t % 16) : 0.001f * static_cast<float>(t % 8);
    std::vector<Polygon> polygons(subjects + clips);
    for (Polygon& p : polygons) {
        // A polygon may have no loops, and a loop no points, so the overlay also meets empty
        // input.
        const uint32_t loops = in.Byte() % 5;
        for (uint32_t l = 0; l < loops; ++l) {
            const uint32_t n = in.Byte() % 48;
            p.sizes.push_back(n);
            for (uint32_t i = 0; i < n; ++i)
                p.points.push_back({in.Coordinate(), in.Coordinate()});
        }
        // At most 4 loops of 47 points make 188 values, so the vertex, edge and loop ranges cannot
        // overlap.
        for (size_t i = 0; i < p.points.size(); ++i) {
            p.values.push_back(0x10000 + i);
            p.edges.push_back(0x20000 + i);
        }
        for (size_t l = 0; l < p.sizes.size(); ++l)
            p.loops.push_back(0x30000 + l);
    }
    const bool values = (head & 16) != 0;
    std::vector<PolygonWithHoles> records;
    for (Polygon& p : polygons) {
        PolygonWithHoles r;
        r.points = p.points.empty() ? nullptr : p.points.data();
        r.loopCount = static_cast<uint32_t>(p.sizes.size());
        r.loopSizes = p.sizes.empty() ? nullptr : p.sizes.data();
        if (values && !p.points.empty()) {
            r.vertexValues = p.values.data();
            r.edgeValues = p.edges.data();
            r.loopValues = p.loops.data();
        }
        records.push_back(r);
    }
    PolygonWithHoles* out = nullptr;
    uint32_t count = 0;
    const HRESULT hr =
        IntersectPolygonSets(records.data(), subjects, clips ? records.data() + subjects : nullptr, clips,
                             (head & 32) ? &Callback : nullptr, &out, &count, tolerance);
    // Every input must succeed, and an empty result must come with a null array.
    if (FAILED(hr) || (count == 0) != (out == nullptr)) __builtin_trap();
    for (uint32_t i = 0; i < count; ++i) {
        const PolygonWithHoles& r = out[i];
        if (r.loopCount == 0 || !r.points || !r.loopSizes || !r.edgeValues || !r.vertexValues ||
            !r.loopValues)
            __builtin_trap();
        size_t total = 0;
        for (uint32_t l = 0; l < r.loopCount; ++l) {
            if (r.loopSizes[l] == 0) __builtin_trap();
            total += r.loopSizes[l];
        }
        for (size_t k = 0; k < total; ++k) {
            if (!std::isfinite(r.points[k].x) || !std::isfinite(r.points[k].y)) __builtin_trap();
            const uintptr_t v = r.vertexValues[k];
            // Zero is accepted as no value; an edge or loop value in a vertex slot traps.
            if (v != 0 && (v < 0x10000 || v >= 0x20000)) __builtin_trap();
        }
    }
    // Copied even when empty; the copy and the result are then freed separately, so they must not
    // share storage.
    PolygonWithHoles* copy = CopyPolygonWithHolesArray(out, count);
    if (count) FreePolygonWithHolesArray(&copy, count);
    if (count) FreePolygonWithHolesArray(&out, count);
    return 0;
}
