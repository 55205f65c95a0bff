// Image lists: masks from a colour, a mask bitmap and icons, overlays, and the drag image drawn
// into a window's surface and taken away again.
#include "fixture.h"

#include <gtest/gtest.h>

namespace {

using comctl_test::Strip;
namespace drv = platform::testing;

constexpr COLORREF kKey = RGB(255, 0, 255);
constexpr COLORREF kPaper = RGB(10, 20, 30);
const COLORREF kColours[] = {RGB(200, 0, 0), RGB(0, 200, 0), RGB(0, 0, 200)};

// Image i is its colour with a magenta hole in its left half's top rows (y < 4, x < 8).
HBITMAP Holed(int count) {
    return Strip(count, 16, 16, [](int i, int x, int y) { return x < 8 && y < 4 ? kKey : kColours[i]; });
}

// A memory DC of 16 x 16 filled with the paper colour; pixel reads through GetPixel.
struct Canvas {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = Strip(1, 16, 16, [](int, int, int) { return kPaper; });
    HGDIOBJ old = SelectObject(dc, bitmap);
    ~Canvas() {
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
};

TEST(ImageList, MasksLeaveThePaperAndOverlaysDrawOnTop) {
    HIMAGELIST list = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 4, 4);
    ASSERT_TRUE(list);
    HBITMAP strip = Holed(3);
    EXPECT_EQ(ImageList_AddMasked(list, strip, kKey), 0);
    EXPECT_EQ(ImageList_GetImageCount(list), 3);
    // A mask bitmap: white is transparent.
    HBITMAP one = Strip(1, 16, 16, [](int, int, int) { return RGB(1, 2, 3); });
    HBITMAP mask =
        Strip(1, 16, 16, [](int, int x, int) { return x >= 12 ? RGB(255, 255, 255) : RGB(0, 0, 0); });
    EXPECT_EQ(ImageList_Add(list, one, mask), 3);

    struct Case {
        int image;
        UINT style;
        POINT at;
        COLORREF expected;
    };
    ASSERT_TRUE(ImageList_SetOverlayImage(list, 2, 1));
    const Case cases[] = {
        {1, ILD_NORMAL, {10, 10}, kColours[1]},
        {1, ILD_NORMAL, {2, 2}, kPaper},                                     // the key colour's hole
        {0, ILD_TRANSPARENT | INDEXTOOVERLAYMASK(1), {10, 10}, kColours[2]}, // the overlay covers it
        {0, ILD_TRANSPARENT | INDEXTOOVERLAYMASK(1), {2, 2}, kPaper},        // both have the hole
        {0, ILD_TRANSPARENT | INDEXTOOVERLAYMASK(2), {10, 10}, kColours[0]}, // overlay 2 is not set
        {3, ILD_NORMAL, {13, 5}, kPaper},                                    // the mask bitmap's white
        {3, ILD_NORMAL, {5, 5}, RGB(1, 2, 3)},
        {1, ILD_MASK, {10, 10}, RGB(0, 0, 0)},
    };
    for (const Case& c : cases) {
        Canvas canvas;
        EXPECT_TRUE(ImageList_Draw(list, c.image, canvas.dc, 0, 0, c.style));
        EXPECT_EQ(GetPixel(canvas.dc, c.at.x, c.at.y), c.expected) << c.image << " style " << c.style;
    }
    // Out of range and stale handles fail cleanly.
    Canvas canvas;
    EXPECT_FALSE(ImageList_Draw(list, 4, canvas.dc, 0, 0, ILD_NORMAL));
    EXPECT_TRUE(ImageList_Remove(list, 0));
    EXPECT_EQ(ImageList_GetImageCount(list), 3);
    EXPECT_TRUE(ImageList_Destroy(list));
    EXPECT_FALSE(ImageList_Destroy(list));
    EXPECT_EQ(ImageList_GetImageCount(list), 0);
    EXPECT_EQ(ImageList_AddMasked(list, strip, kKey), -1);
    DeleteObject(strip);
    DeleteObject(one);
    DeleteObject(mask);
}

TEST(ImageList, IconsKeepTheirMaskAndAppendAtMinusOne) {
    HIMAGELIST list = ImageList_Create(16, 16, ILC_COLOR32, 1, 1);
    HBITMAP color = Strip(1, 16, 16, [](int, int, int) { return RGB(0, 90, 0); });
    HBITMAP mask =
        Strip(1, 16, 16, [](int, int, int y) { return y < 8 ? RGB(255, 255, 255) : RGB(0, 0, 0); });
    ICONINFO info{TRUE, 0, 0, mask, color};
    HICON icon = CreateIconIndirect(&info);
    ASSERT_TRUE(icon);
    EXPECT_EQ(ImageList_ReplaceIcon(list, -1, icon), 0);
    EXPECT_EQ(ImageList_ReplaceIcon(list, -1, icon), 1);
    EXPECT_EQ(ImageList_ReplaceIcon(list, 0, icon), 0);
    EXPECT_EQ(ImageList_ReplaceIcon(list, 5, icon), -1);
    Canvas canvas;
    ImageList_Draw(list, 1, canvas.dc, 0, 0, ILD_NORMAL);
    EXPECT_EQ(GetPixel(canvas.dc, 4, 2), kPaper);
    EXPECT_EQ(GetPixel(canvas.dc, 4, 12), RGB(0, 90, 0));
    DestroyIcon(icon);
    DeleteObject(color);
    DeleteObject(mask);
    ImageList_Destroy(list);
}

TEST(ImageList, TheDragImageShowsMovesAndLeavesTheSurfaceAsItWas) {
    comctl_test::Parent parent(120, 80);
    drv::PumpUntilIdle();
    HIMAGELIST list = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 1, 1);
    HBITMAP strip = Holed(1);
    ImageList_AddMasked(list, strip, kKey);
    HDC dc = GetWindowDC(parent.window());
    const COLORREF face = GetPixel(dc, 50, 50);

    ASSERT_TRUE(ImageList_BeginDrag(list, 0, 4, 4));
    ASSERT_TRUE(ImageList_DragEnter(parent.window(), 44, 44));
    POINT at{}, hotspot{};
    EXPECT_TRUE(ImageList_GetDragImage(&at, &hotspot));
    EXPECT_EQ(at.x, 44);
    EXPECT_EQ(hotspot.x, 4);
    // The image's corner is at the point less the hotspot; its hole shows what is under it.
    EXPECT_EQ(GetPixel(dc, 50, 50), kColours[0]);
    EXPECT_EQ(GetPixel(dc, 41, 41), face);
    EXPECT_TRUE(ImageList_DragMove(80, 20));
    EXPECT_EQ(GetPixel(dc, 50, 50), face);
    EXPECT_EQ(GetPixel(dc, 86, 26), kColours[0]);
    EXPECT_TRUE(ImageList_DragShowNolock(FALSE));
    EXPECT_EQ(GetPixel(dc, 86, 26), face);
    EXPECT_TRUE(ImageList_DragShowNolock(TRUE));
    EXPECT_EQ(GetPixel(dc, 86, 26), kColours[0]);
    EXPECT_TRUE(ImageList_DragLeave(parent.window()));
    EXPECT_EQ(GetPixel(dc, 86, 26), face);
    ImageList_EndDrag();
    EXPECT_FALSE(ImageList_GetDragImage(nullptr, nullptr));
    EXPECT_FALSE(ImageList_DragMove(1, 1));
    ReleaseDC(parent.window(), dc);
    DeleteObject(strip);
    ImageList_Destroy(list);
}

} // namespace
