// The picture bars of the plant details, pixel by pixel, and the ranges and pictograms of values.
#include "converter/dbui/plant_bars.h"
#include "framework/app/qf_winapp.h"
#include "platform/gdiplus/gdiplus.h"
#include "platform/testing/driver/driver.h"
#include "tests/framework/dialogs/dialog_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace pt = platform::testing;

namespace {

// Compares the bar on screen with a separately loaded copy of the same picture. A test calls Show,
// which sets the picture, range and snapshot, and then Row, which turns the middle line of pixels
// into letters.
class PlantBars : public dlgtest::RunningApp {
protected:
    PlantBars() { host.CreateEx(0, nullptr, "Host", WS_POPUP | WS_VISIBLE, 0, 0, 200, 40, nullptr, nullptr); }
    ~PlantBars() override {
        // The bar is a child of the host, so it goes first.
        bar.DestroyWindow();
        host.DestroyWindow();
    }
    // The bar of the picture with the range, as it shows, and the picture's own pixels.
    void Show(uint32_t pictureId, int left, int right) {
        // Created once and used again, so a loop of cases also checks that a new picture and range
        // replace the old ones.
        if (!bar.m_hWnd) {
            ASSERT_TRUE(bar.Create("", WS_CHILD | WS_VISIBLE, CRect(0, 0, 150, 20), &host, 1));
        }
        // The picture comes before the range: a bar without a picture does not take one.
        ASSERT_NE(bar.SetPicture(pictureId), nullptr);
        bar.SetRange(left, right);
        picture.reset(LoadAppBitmap(pictureId));
        ASSERT_NE(picture, nullptr);
        shot = pt::Snapshot(host.m_hWnd);
    }
    // Each pixel of the middle row: 'b' bright (the picture's own), 'd' dimmed (white at 192 over
    // it), '?' neither.
    std::string Row() {
        auto* bitmap = static_cast<Gdiplus::Bitmap*>(picture.get());
        const int y = static_cast<int>(picture->GetHeight()) / 2;
        std::string row;
        for (int x = 0; x < static_cast<int>(picture->GetWidth()); ++x) {
            Gdiplus::Color own;
            bitmap->GetPixel(x, y, &own);
            // The bar sits at the host's top left corner, so picture and snapshot share
            // coordinates.
            const COLORREF shown = shot.ColorAt(x, y);
            // src × 63/255 + 255 × 192/255, to the nearest level.
            auto dimmed = [](int src) {
                // An own level of 0 becomes 192 and 100 becomes 217 (24.7 + 192, rounded). White
                // stays 255 either way and counts as 'b', since bright is tested first; the row
                // read should hold no white pixels.
                return static_cast<int>(src * 63.0 / 255.0 + 255.0 * 192.0 / 255.0 + 0.5);
            };
            if (shown == RGB(own.GetR(), own.GetG(), own.GetB()))
                row += 'b';
            else if (shown == RGB(dimmed(own.GetR()), dimmed(own.GetG()), dimmed(own.GetB())))
                row += 'd';
            else
                row += '?';
        }
        return row;
    }

    CWnd host;
    CBmpRangeDisplay bar;
    std::unique_ptr<Gdiplus::Image> picture;
    pt::Image shot;
};

TEST_F(PlantBars, ARangeOverTheYearEndDimsTheMiddleAndKeepsBothEndsBright) {
    int left = 0, right = 0;
    // The start lies after the end, so the bright part wraps round the year: ten months before
    // November are 83 per cent, two months to the end of February 16.
    MonthRangePercent(11, 2, &left, &right);
    EXPECT_EQ(left, 83);
    EXPECT_EQ(right, 16);
    Show(4127, left, right); // 120 pixels wide
    // Of 120 pixels, 16 per cent is 19.2 and 83 per cent is 99.6: pixels 0 to 18 and 100 to 119
    // stay bright, 19 to 99 are dimmed.
    EXPECT_EQ(Row(), std::string(19, 'b') + std::string(81, 'd') + std::string(20, 'b'));
    pt::SaveImage(shot, "plant_bar_november_to_february");
}

TEST_F(PlantBars, RangesDimWhatLiesOutside) {
    struct Case {
        uint32_t picture;
        int left, right;
        std::string row;
    };
    // Picture 4161 is 100 pixels wide, so per cent equals pixels: 20 to 40 leaves pixels 20 to 39
    // bright. On the 120 pixels of 4127, 16 to 25 gives 19 to 29. In the last case 50 exceeds 1
    // and the range wraps, but its 1.2 pixels at the left count as none, so only 60 to 119 stay
    // bright.
    for (const Case& c :
         {Case{4161, 1, 50, std::string(50, 'b') + std::string(50, 'd')}, // 1 does not exceed 1
          Case{4161, 0, 0, std::string(100, 'd')}, Case{4161, 0, 100, std::string(100, 'b')},
          Case{4161, 20, 40, std::string(20, 'd') + std::string(20, 'b') + std::string(60, 'd')},
          Case{4127, 16, 25, std::string(19, 'd') + std::string(11, 'b') + std::string(90, 'd')},
          Case{4127, 50, 1, std::string(60, 'd') + std::string(60, 'b')}}) { // x2 below 2 is 0
        SCOPED_TRACE(testing::Message() << c.left << "-" << c.right);
        Show(c.picture, c.left, c.right);
        EXPECT_EQ(Row(), c.row);
    }
}

TEST_F(PlantBars, ABarWithoutARangePaintsNothing) {
    ASSERT_TRUE(bar.Create("", WS_CHILD | WS_VISIBLE, CRect(0, 0, 150, 20), &host, 1));
    ASSERT_NE(bar.SetPicture(4127), nullptr);
    EXPECT_FALSE(bar.HasRange());
    const pt::Image blank = pt::Snapshot(host.m_hWnd);
    std::unique_ptr<Gdiplus::Image> own(LoadAppBitmap(4127));
    Gdiplus::Color first;
    static_cast<Gdiplus::Bitmap*>(own.get())->GetPixel(5, 8, &first);
    // One pixel inside the picture is enough: with a picture set but no range, its own colour must
    // not show.
    EXPECT_NE(blank.ColorAt(5, 8), RGB(first.GetR(), first.GetG(), first.GetB()));
    // An unknown picture also drops the one set before, so the range that follows is not taken.
    EXPECT_EQ(bar.SetPicture(99999), nullptr);
    bar.SetRange(0, 100); // no picture: nothing to draw
    EXPECT_FALSE(bar.HasRange());
}

TEST(PlantValues, MonthRangesLevelsAndSizePictograms) {
    struct Month {
        uint32_t from, to;
        int left, right;
    };
    // A sixth of the year, 16.67 per cent, is expected as 16 where February ends but as 17 where
    // March begins. A missing end month (5, 0) still gives the start, 33, with an end of 0.
    for (const Month& m : {Month{11, 2, 83, 16}, Month{3, 3, 17, 25}, Month{5, 0, 33, 0}, Month{0, 0, 0, 0},
                           Month{1, 12, 0, 100}}) {
        // Starting from -1 shows that both results are written even when the answer is 0.
        int left = -1, right = -1;
        MonthRangePercent(m.from, m.to, &left, &right);
        EXPECT_EQ(left, m.left) << m.from << "-" << m.to;
        EXPECT_EQ(right, m.right) << m.from << "-" << m.to;
    }
    struct Level {
        uint32_t level;
        int left, right;
    };
    // Levels 1 to 5 are bands of 20 running downwards: level 3 is 40 to 60, level 1 the top band.
    // Level 6 covers the whole bar, while 0 and the unknown 9 give an empty range.
    for (const Level& l : {Level{6, 0, 100}, Level{0, 0, 0}, Level{1, 80, 100}, Level{5, 0, 20},
                           Level{3, 40, 60}, Level{9, 0, 0}}) {
        int left = -1, right = -1;
        LevelPercent(l.level, &left, &right);
        EXPECT_EQ(left, l.left) << l.level;
        EXPECT_EQ(right, l.right) << l.level;
    }
    struct Size {
        double height;
        uint32_t pictogram;
    };
    // The upper limits belong to the smaller pictogram: 20 still gives 4167 and 200 still 4169,
    // while 20.5 and 200.01 move on to the next.
    for (const Size& s : {Size{0, 4167}, Size{20, 4167}, Size{20.5, 4168}, Size{100, 4168}, Size{200, 4169},
                          Size{200.01, 4170}})
        EXPECT_EQ(SizePictogram(s.height), s.pictogram) << s.height;
}

} // namespace
