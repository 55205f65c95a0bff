// Point sets for the triangulation and its clipping: flags, an outline count and a point count,
// then the points (and texture coordinates when asked). Only whole triangles enter the
// constructor, a refused set leaves it as it was, and every vertex lies within the points' box.
#include "engine/scene/model_constructor.h"
#include "fuzz/planar_input.h"

#include <algorithm>
#include <cmath>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 0x10000) return 0;
    planar_fuzz::Input in(data, size);
    const uint8_t flags = in.Byte();
    const UINT outline = in.Byte();
    const UINT count = in.Word() % 4096;
    std::vector<float> points(size_t{count} * 2), tex(size_t{count} * 2);
    for (UINT i = 0; i < count; ++i) {
        points[i * 2] = in.Coordinate();
        points[i * 2 + 1] = in.Coordinate();
        if (flags & 1) tex[i * 2] = in.Coordinate(), tex[i * 2 + 1] = in.Coordinate();
    }
    ModelConstructor_ c;
    const HRESULT hr =
        ModelConstructorAddPointSet(&c, points.data(), count, outline, (flags & 1) ? tex.data() : nullptr);
    if (c.vertices.size() != c.faces.size() * 3) __builtin_trap();
    if (FAILED(hr) && !c.vertices.empty()) __builtin_trap();
    if (SUCCEEDED(hr) && !c.vertices.empty()) {
        float minX = points[0], maxX = points[0], minY = points[1], maxY = points[1];
        for (UINT i = 0; i < count; ++i) {
            minX = std::min(minX, points[i * 2]), maxX = std::max(maxX, points[i * 2]);
            minY = std::min(minY, points[i * 2 + 1]), maxY = std::max(maxY, points[i * 2 + 1]);
        }
        // Clipped pieces lie inside the outline, within float rounding of the box.
        const float slackX = (maxX - minX) * 1e-3f, slackY = (maxY - minY) * 1e-3f;
        for (const ConstructorVertex& v : c.vertices)
            if (v.x < minX - slackX || v.x > maxX + slackX || v.y < minY - slackY || v.y > maxY + slackY)
                __builtin_trap();
    }
    return 0;
}
