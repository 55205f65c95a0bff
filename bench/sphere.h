// The scene of the drawing benchmarks: a sphere of about one million triangles in a 1024 x 768
// picture, the same for the raw OpenGL ceiling, the Direct3D 9 layer and RenderScene.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

namespace bench {

constexpr unsigned kWidth = 1024, kHeight = 768;
constexpr unsigned kRings = 500, kSegments = 1000; // 2 x 500 x 1000 = 1,000,000 triangles
constexpr unsigned kSphereTriangles = 2 * kRings * kSegments;

struct SphereVertex {
    float x, y, z;    // position (radius 1)
    float nx, ny, nz; // normal
    float u, v;       // texture coordinates
};

// Rings from pole to pole, segments around; the grid's seam and pole vertices are repeated so that
// every vertex has one texture coordinate. Triangles wound counter-clockwise seen from outside.
inline void MakeSphere(std::vector<SphereVertex>& vertices, std::vector<uint32_t>& indices) {
    vertices.clear();
    indices.clear();
    vertices.reserve((kRings + 1) * (kSegments + 1));
    const double pi = 3.14159265358979323846;
    for (unsigned r = 0; r <= kRings; ++r) {
        const double theta = pi * r / kRings;
        for (unsigned s = 0; s <= kSegments; ++s) {
            const double phi = 2 * pi * s / kSegments;
            const auto x = static_cast<float>(std::sin(theta) * std::cos(phi));
            const auto y = static_cast<float>(std::sin(theta) * std::sin(phi));
            const auto z = static_cast<float>(std::cos(theta));
            vertices.push_back(
                {x, y, z, x, y, z, static_cast<float>(s) / kSegments, static_cast<float>(r) / kRings});
        }
    }
    indices.reserve(3 * kSphereTriangles);
    for (unsigned r = 0; r < kRings; ++r)
        for (unsigned s = 0; s < kSegments; ++s) {
            const uint32_t a = r * (kSegments + 1) + s, b = a + kSegments + 1;
            indices.insert(indices.end(), {a, b, a + 1, a + 1, b, b + 1});
        }
}

// The camera: at (0, -2.6, 0.8) looking at the centre, so that the sphere fills most of the picture.
constexpr float kEye[3] = {0.0f, -2.6f, 0.8f};
constexpr float kFovY = 0.75f; // radians
constexpr float kNear = 0.5f, kFar = 10.0f;
// The light: directional, from the upper left front.
constexpr float kLightDirection[3] = {0.4f, 0.6f, -0.7f};

} // namespace bench

namespace bench {

// Row-vector matrices (v x M), as Direct3D takes them: a right-handed look-at with z up, a
// right-handed perspective, and their product.
inline void View(float view[16]) {
    const float up[3] = {0, 0, 1};
    auto normalise = [](float v[3]) {
        const float l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        for (int i = 0; i < 3; ++i)
            v[i] /= l;
    };
    auto cross = [](const float a[3], const float b[3], float o[3]) {
        o[0] = a[1] * b[2] - a[2] * b[1];
        o[1] = a[2] * b[0] - a[0] * b[2];
        o[2] = a[0] * b[1] - a[1] * b[0];
    };
    auto dot = [](const float a[3], const float b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
    float z[3] = {kEye[0], kEye[1], kEye[2]}, x[3], y[3]; // looking at the origin
    normalise(z);
    cross(up, z, x);
    normalise(x);
    cross(z, x, y);
    const float m[16] = {x[0], y[0], z[0], 0, x[1],          y[1],          z[1],          0,
                         x[2], y[2], z[2], 0, -dot(x, kEye), -dot(y, kEye), -dot(z, kEye), 1};
    for (int i = 0; i < 16; ++i)
        view[i] = m[i];
}

inline void Projection(float projection[16], float aspect) {
    const float h = 1.0f / std::tan(kFovY / 2), w = h / aspect;
    const float q = kFar / (kNear - kFar);
    const float m[16] = {w, 0, 0, 0, 0, h, 0, 0, 0, 0, q, -1, 0, 0, kNear * q, 0};
    for (int i = 0; i < 16; ++i)
        projection[i] = m[i];
}

inline void ViewProjection(float out[16], float aspect) {
    float view[16], projection[16];
    View(view);
    Projection(projection, aspect);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float s = 0;
            for (int k = 0; k < 4; ++k)
                s += view[4 * i + k] * projection[4 * k + j];
            out[4 * i + j] = s;
        }
}

} // namespace bench
