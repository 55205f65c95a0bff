// Four faces at a time give the scalar arithmetic's values to the bit: the normals and corner
// cosines of D3DXComputeNormals and of the engine's crease rebuild depend on it.
#include "platform/d3dx9/face_measures.h"
#include "platform/d3dx9/mesh_impl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

using platform::d3dx9::Cross;
using platform::d3dx9::Dot;
using platform::d3dx9::Unit;

#if defined(PLATFORM_D3DX9_FACE_MEASURES)

// Comparing the bits is stricter than ==: 0 and -0 count as different. Two NaNs with the same bits
// count as equal, so degenerate faces can be compared as well.
uint32_t Bits(float f) {
    return std::bit_cast<uint32_t>(f);
}

TEST(D3dxFaceMeasures, FourFacesAtOnceMatchTheScalarArithmeticToTheBit) {
    // Random faces at scales from tiny to huge, and the awkward ones: points repeated (no edge,
    // no area), collinear points, subnormal and overflowing extents, cosines at -1 and 1.
    uint32_t seed = 12345;
    // A fixed seed gives the same faces on each run, and the unsigned multiplication wraps modulo
    // 2^32. The top 24 bits fit a float exactly, so values run from -0.5 up to just under 0.5.
    const auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24) - 0.5f;
    };
    std::vector<D3DXVECTOR3> positions;
    const float scales[] = {1.0f, 1e-3f, 1e3f, 1e-20f, 1e19f, 1e-40f};
    for (const float scale : scales)
        for (int i = 0; i < 60; ++i)
            positions.emplace_back(next() * scale, next() * scale, next() * scale);
    const size_t special = positions.size();
    positions.insert(positions.end(), {{0, 0, 0},
                                       {1, 0, 0},
                                       {2, 0, 0},
                                       {0, 1, 0},
                                       {1e-45f, 0, 0},
                                       {0, 1e-45f, 0},
                                       {3e38f, 0, 0},
                                       {-3e38f, 3e38f, 0},
                                       {1, 1e-7f, 0}});
    std::vector<DWORD> corners;
    // The multipliers spread a face's corners over the scales: v = 10 gives points 10, 71 and 135,
    // from the groups scaled by 1, 1e-3 and 1e3.
    for (DWORD v = 0; v + 2 < special; ++v)
        corners.insert(corners.end(), {v, (v * 7 + 1) % DWORD(special), (v * 13 + 5) % DWORD(special)});
    const DWORD s = static_cast<DWORD>(special);
    const DWORD odd[][3] = {{s, s, s},         {s, s + 1, s + 1}, {s, s + 1, s + 2}, {s + 2, s, s + 1},
                            {s, s + 4, s + 5}, {s, s + 6, s + 7}, {s, s + 1, s + 8}, {s + 1, s + 8, s}};
    for (const auto& face : odd)
        corners.insert(corners.end(), face, face + 3);
    // MeasureFaces takes twelve corners at a time, so the list is filled up to whole blocks: 358
    // random and 8 odd faces make 366, and two more bring it to 368.
    while (corners.size() % 12 != 0)
        corners.insert(corners.end(), {0, 1, 2});

    const auto positionOf = [&](DWORD v) -> const D3DXVECTOR3& { return positions[v]; };
    for (size_t f = 0; f < corners.size() / 3; f += 4) {
        platform::d3dx9::FaceBlock block;
        platform::d3dx9::MeasureFaces(&corners[f * 3], positionOf, &block);
        for (size_t l = 0; l < 4; ++l) {
            const D3DXVECTOR3 p[3] = {positions[corners[(f + l) * 3]], positions[corners[(f + l) * 3 + 1]],
                                      positions[corners[(f + l) * 3 + 2]]};
            const D3DXVECTOR3 n = Cross(p[1] - p[0], p[2] - p[0]);
            const D3DXVECTOR3 unit = Unit(n);
            EXPECT_EQ(Bits(block.lengthSq[l]), Bits(platform::d3dx9::LengthSq(n))) << f + l;
            EXPECT_EQ(Bits(block.normal[0][l]), Bits(unit.x)) << f + l;
            EXPECT_EQ(Bits(block.normal[1][l]), Bits(unit.y)) << f + l;
            EXPECT_EQ(Bits(block.normal[2][l]), Bits(unit.z)) << f + l;
            const D3DXVECTOR3 edge[3] = {Unit(p[1] - p[0]), Unit(p[2] - p[1]), Unit(p[0] - p[2])};
            for (int k = 0; k < 3; ++k) {
                // Corner k lies between the edge leaving it and the reverse of the edge arriving:
                // at k = 0 that is edge[0] and -edge[2], both pointing away from p[0]. The clamp
                // keeps rounding from pushing the cosine outside -1 to 1.
                const float cosine = std::clamp(Dot(edge[k], -edge[(k + 2) % 3]), -1.0f, 1.0f);
                EXPECT_EQ(Bits(block.cosine[k][l]), Bits(cosine)) << f + l << "/" << k;
            }
        }
    }
}

#endif

} // namespace
