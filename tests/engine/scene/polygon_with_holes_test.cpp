// Polygon-with-holes arrays: deep copies, the frees' answers, and records whose contour sizes
// cannot describe readable points.
#include "engine/scene/polygon_with_holes.h"

#include <gtest/gtest.h>

namespace {

TEST(PolygonWithHoles, CopiesAreDeepAndFreesAnswerAsAgreed) {
    PolygonPoint points[] = {{0, 0}, {1, 0}, {0, 1}};
    uint32_t sizes[] = {3};
    uintptr_t vertexValues[] = {5, 6, 7};
    PolygonWithHoles record;
    record.points = points;
    record.loopCount = 1;
    record.loopSizes = sizes;
    record.vertexValues = vertexValues;
    record.userPointer = 77;
    // The source arrays live on the stack, so the copy needs storage of its own; it goes back
    // through FreePolygonWithHolesArray at the end of the test.
    PolygonWithHoles* copy = CopyPolygonWithHolesArray(&record, 1);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->points, points);
    // Changing the source after the copy tells deep from shallow: a shared array would give y = 9
    // below instead of 1.
    points[2] = PolygonPoint{9, 9};
    EXPECT_EQ(copy->points[2].y, 1);
    EXPECT_EQ(copy->vertexValues[2], 7u);
    EXPECT_EQ(copy->edgeValues, nullptr);
    EXPECT_EQ(copy->userPointer, 77u);

    EXPECT_EQ(CopyPolygonWithHolesArray(nullptr, 3), nullptr);
    EXPECT_EQ(CopyPolygonWithHolesArray(&record, 0), nullptr);
    EXPECT_EQ(FreePolygonWithHolesArray(nullptr, 0), S_OK);
    // Pointer and count have to agree. The refused call with count 0 must leave copy intact,
    // because the next call frees it and sets it to null.
    EXPECT_EQ(FreePolygonWithHolesArray(nullptr, 1), E_FAIL);
    EXPECT_EQ(FreePolygonWithHolesArray(&copy, 0), E_FAIL);
    EXPECT_EQ(FreePolygonWithHolesArray(&copy, 1), S_OK);
    EXPECT_EQ(copy, nullptr);
}

TEST(PolygonWithHoles, ForgedSizesAreNotRead) {
    PolygonPoint points[] = {{0, 0}, {1, 0}, {0, 1}};
    uint32_t huge[] = {0xFFFFFFFFu, 0xFFFFFFFFu}; // would wrap to 0xFFFFFFFE in 32 bits
    PolygonWithHoles forged;
    forged.points = points;
    forged.loopCount = 2;
    forged.loopSizes = huge;
    // The sum is 2 * 0xFFFFFFFF, so it needs 64 bits. Counting adds up the sizes alone and must
    // not touch the three real points.
    EXPECT_EQ(PolygonPointCount(forged), 0x1FFFFFFFEull);
    EXPECT_FALSE(IsReadablePolygon(forged));
    PolygonWithHoles noPoints;
    uint32_t three[] = {3};
    noPoints.loopCount = 1;
    noPoints.loopSizes = three;
    EXPECT_FALSE(IsReadablePolygon(noPoints));
    PolygonWithHoles noSizes;
    noSizes.loopCount = 1;
    EXPECT_FALSE(IsReadablePolygon(noSizes));
    // Copied without contours.
    PolygonWithHoles* copy = CopyPolygonWithHolesArray(&forged, 1);
    // An unreadable polygon does not fail the array copy: its element arrives with zero loops and
    // still has to be freed.
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->loopCount, 0u);
    EXPECT_EQ(copy->points, nullptr);
    EXPECT_EQ(FreePolygonWithHolesArray(&copy, 1), S_OK);
}

} // namespace
