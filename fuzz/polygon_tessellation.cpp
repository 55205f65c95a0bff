// Contours for the polygon tessellation: flags, a contour count and sizes, then the points (and
// texture coordinates when asked). Whatever the tessellator makes of them, only whole triangles
// enter the constructor and a refused polygon leaves it as it was.
#include "engine/scene/model_constructor.h"
#include "fuzz/planar_input.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 0x10000) return 0;
    planar_fuzz::Input in(data, size);
    const uint8_t flags = in.Byte();
    const UINT contours = in.Byte() % 9;
    std::vector<UINT> sizes(contours);
    size_t total = 0;
    for (UINT& s : sizes) {
        s = in.Byte();
        total += s;
    }
    std::vector<float> points(total * 3), tex(total * 2);
    for (size_t i = 0; i < total; ++i) {
        points[i * 3] = in.Coordinate();
        points[i * 3 + 1] = in.Coordinate();
        points[i * 3 + 2] = (flags & 4) ? in.Coordinate() : 0;
        if (flags & 8) tex[i * 2] = in.Coordinate(), tex[i * 2 + 1] = in.Coordinate();
    }
    ModelConstructor_ c;
    c.reverseWinding = (flags & 2) ? 1 : 0;
    const float square[] = {0, 0, 0, 1, 0, 0, 1, 1, 0};
    ModelConstructorAddConvexPolygon(&c, square, 3, nullptr);
    const size_t before = c.vertices.size();
    HRESULT hr;
    if (flags & 16) {
        std::vector<float> flat(total * 2);
        for (size_t i = 0; i < total; ++i)
            flat[i * 2] = points[i * 3], flat[i * 2 + 1] = points[i * 3 + 1];
        const auto checkpoint = c.Save();
        hr = c.AddPolygon2D(flat.data(), 0, sizes.data(), contours, flags & 1,
                            (flags & 8) ? tex.data() : nullptr);
        if (FAILED(hr)) c.Restore(checkpoint);
    } else {
        hr = ModelConstructorAddPolygonEx(&c, points.data(), static_cast<UINT>(total), contours, sizes.data(),
                                          flags & 1, (flags & 8) ? tex.data() : nullptr,
                                          (flags & 32) ? points.data() : nullptr);
    }
    if (c.vertices.size() != c.faces.size() * 3) __builtin_trap();
    if (FAILED(hr) && c.vertices.size() != before) __builtin_trap();
    return 0;
}
