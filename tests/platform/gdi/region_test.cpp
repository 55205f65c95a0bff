/*
 * Builds regions from lists of boxes, runs GDI region calls on them and compares what comes back
 * with exact lists of rectangles. Make joins boxes into one region with CombineRgn, and Rects
 * reads a region back through GetRegionData, so a fault in either call can show up in several
 * tests. Box exists so that rectangles can be compared with ==. Each test deletes the handles it
 * creates.
 */
#include "platform/gdi/region.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

struct Box {
    LONG l, t, r, b;
    bool operator==(const Box&) const = default;
};

// Asks GetRegionData for the size first, then again for the data. The region must be a live
// handle, because a size of 0 would leave no header to read nCount from.
std::vector<Box> Rects(HRGN region) {
    const DWORD size = GetRegionData(region, 0, nullptr);
    std::vector<char> bytes(size);
    auto* data = reinterpret_cast<RGNDATA*>(bytes.data());
    EXPECT_EQ(GetRegionData(region, size, data), size);
    std::vector<Box> out;
    for (DWORD i = 0; i < data->rdh.nCount; ++i) {
        RECT r;
        // Buffer is a plain char array, so each rectangle is copied out instead of being read
        // through a cast pointer.
        std::memcpy(&r, data->Buffer + i * sizeof(RECT), sizeof r);
        out.push_back({r.left, r.top, r.right, r.bottom});
    }
    return out;
}

// The caller owns the returned region. An empty list gives the empty region, which the copy case
// uses as its unused second source.
HRGN Make(const std::vector<Box>& boxes) {
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    for (const Box& b : boxes) {
        HRGN r = CreateRectRgn(b.l, b.t, b.r, b.b);
        CombineRgn(region, region, r, RGN_OR);
        DeleteObject(r);
    }
    return region;
}

TEST(Regions, CombineGivesTheCanonicalBandedForm) {
    // The expected lists are in banded order: bands from top to bottom, boxes from left to right
    // within a band, and all boxes of a band sharing top and bottom. The overlap union therefore
    // splits at y 5 and y 10 into three bands.
    struct Case {
        const char* what;
        std::vector<Box> a, b;
        int mode;
        int kind;
        std::vector<Box> expected;
    };
    // clang-format off
    const Case cases[] = {
        {"side by side merge", {{0, 0, 10, 10}}, {{10, 0, 20, 10}}, RGN_OR, SIMPLEREGION, {{0, 0, 20, 10}}},
        {"stacked merge", {{0, 0, 10, 5}}, {{0, 5, 10, 10}}, RGN_OR, SIMPLEREGION, {{0, 0, 10, 10}}},
        {"L shape", {{0, 0, 20, 10}}, {{0, 10, 10, 20}}, RGN_OR, COMPLEXREGION,
         {{0, 0, 20, 10}, {0, 10, 10, 20}}},
        {"overlap union", {{0, 0, 10, 10}}, {{5, 5, 15, 15}}, RGN_OR, COMPLEXREGION,
         {{0, 0, 10, 5}, {0, 5, 15, 10}, {5, 10, 15, 15}}},
        {"intersection", {{0, 0, 10, 10}}, {{5, 5, 15, 15}}, RGN_AND, SIMPLEREGION, {{5, 5, 10, 10}}},
        {"disjoint intersection", {{0, 0, 10, 10}}, {{20, 20, 30, 30}}, RGN_AND, NULLREGION, {}},
        {"hole", {{0, 0, 30, 30}}, {{10, 10, 20, 20}}, RGN_DIFF, COMPLEXREGION,
         {{0, 0, 30, 10}, {0, 10, 10, 20}, {20, 10, 30, 20}, {0, 20, 30, 30}}},
        {"xor", {{0, 0, 10, 10}}, {{5, 0, 15, 10}}, RGN_XOR, COMPLEXREGION, {{0, 0, 5, 10}, {10, 0, 15, 10}}},
        {"copy", {{1, 2, 3, 4}}, {}, RGN_COPY, SIMPLEREGION, {{1, 2, 3, 4}}},
        // Two monitors of different heights: the visible part of a window across both.
        {"desktop clip", {{0, 0, 1920, 1080}, {1920, 0, 3200, 1024}}, {{1800, 1000, 2100, 1100}}, RGN_AND,
         COMPLEXREGION, {{1800, 1000, 2100, 1024}, {1800, 1024, 1920, 1080}}},
    };
    // clang-format on
    for (const Case& c : cases) {
        // The separate destination is tried first because the second combine overwrites a, after
        // which the original source is gone.
        HRGN a = Make(c.a), b = Make(c.b), dest = CreateRectRgn(0, 0, 0, 0);
        EXPECT_EQ(CombineRgn(dest, a, b, c.mode), c.kind) << c.what;
        EXPECT_EQ(Rects(dest), c.expected) << c.what;
        // The destination may be a source.
        EXPECT_EQ(CombineRgn(a, a, b, c.mode), c.kind) << c.what;
        EXPECT_EQ(Rects(a), c.expected) << c.what;
        for (HRGN r : {a, b, dest})
            EXPECT_TRUE(DeleteObject(r));
    }
}

TEST(Regions, RegionDataLayout) {
    HRGN region = Make({{0, 0, 20, 10}, {0, 10, 10, 20}});
    EXPECT_EQ(GetRegionData(region, 0, nullptr), 32u + 2 * 16);
    std::vector<char> bytes(64);
    // One byte short of the 64 needed, the call returns 0 instead of a partial copy.
    EXPECT_EQ(GetRegionData(region, 63, reinterpret_cast<RGNDATA*>(bytes.data())), 0u);
    ASSERT_EQ(GetRegionData(region, 64, reinterpret_cast<RGNDATA*>(bytes.data())), 64u);
    DWORD header[8];
    // The header is read as eight 32-bit values, with the bounding box in 4 to 7 as left, top,
    // right, bottom. The L shape is 20 wide in its upper box and reaches y 20 in its lower one,
    // hence 20 and 20.
    std::memcpy(header, bytes.data(), sizeof header);
    EXPECT_EQ(header[0], 32u);                  // dwSize
    EXPECT_EQ(header[1], RDH_RECTANGLES);       // iType
    EXPECT_EQ(header[2], 2u);                   // nCount
    EXPECT_EQ(header[3], 32u);                  // nRgnSize
    EXPECT_EQ(static_cast<LONG>(header[4]), 0); // rcBound
    EXPECT_EQ(static_cast<LONG>(header[6]), 20);
    EXPECT_EQ(static_cast<LONG>(header[7]), 20);
    DeleteObject(region);
}

TEST(Regions, OffsetBoxAndEmptyRegions) {
    HRGN region = CreateRectRgn(10, 20, 0, 0); // corners swapped
    RECT box;
    EXPECT_EQ(GetRgnBox(region, &box), SIMPLEREGION);
    EXPECT_EQ((Box{box.left, box.top, box.right, box.bottom}), (Box{0, 0, 10, 20}));
    // Moves (0, 0, 10, 20) to (-5, 7, 5, 27); negative coordinates are valid.
    EXPECT_EQ(OffsetRgn(region, -5, 7), SIMPLEREGION);
    EXPECT_EQ(Rects(region), (std::vector<Box>{{-5, 7, 5, 27}}));
    // Left equals right, so the region is empty and its box reads as all zeros, not as the corners
    // given.
    HRGN empty = CreateRectRgn(5, 5, 5, 9);
    EXPECT_EQ(GetRgnBox(empty, &box), NULLREGION);
    EXPECT_EQ((Box{box.left, box.top, box.right, box.bottom}), (Box{0, 0, 0, 0}));
    EXPECT_EQ(GetObjectType(region), OBJ_REGION);
    EXPECT_TRUE(DeleteObject(region));
    EXPECT_FALSE(DeleteObject(region));
    // The variable still holds the deleted handle's value, and every call given it must fail.
    EXPECT_EQ(CombineRgn(empty, region, empty, RGN_OR), ERROR);
    EXPECT_EQ(GetRegionData(region, 0, nullptr), 0u);
    DeleteObject(empty);
}

} // namespace
