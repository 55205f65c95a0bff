// Numeric fields linked to a track bar: the slider follows loaded, typed and stepped values, a
// slider move sets the field (a float field hands it on 10 ms after the move, a unit field at
// once), only the arrow keys move it, and either side may go first.
#include "framework/controls/numeric_edit.h"
#include "framework/controls/unit_edit.h"
#include "framework/messages/registered_messages.h"
#include "platform/comctl32/commctrl.h"
#include "tests/framework/controls/field_fixture.h"

#include <gtest/gtest.h>

namespace drv = platform::testing;
namespace fm = framework::messages;

namespace {

constexpr UINT kSliderId = 1501;

class SliderLink : public fieldtest::FieldTest {
protected:
    HWND MakeSlider() {
        HWND slider = ::CreateWindowExA(
            0, TRACKBAR_CLASSA, "", WS_CHILD | WS_VISIBLE | TBS_HORZ, 10, 60, 200, 30, parent_.m_hWnd,
            reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kSliderId)), nullptr, nullptr);
        EXPECT_NE(slider, nullptr);
        return slider;
    }
    static int Pos(HWND slider) { return static_cast<int>(::SendMessageA(slider, TBM_GETPOS, 0, 0)); }
    static int RangeMax(HWND slider) {
        return static_cast<int>(::SendMessageA(slider, TBM_GETRANGEMAX, 0, 0));
    }
    static void Key(HWND slider, WPARAM key) { ::SendMessageA(slider, WM_KEYDOWN, key, 0); }
};

TEST_F(SliderLink, FloatFieldAndSliderFollowEachOther) {
    HWND slider = MakeSlider();
    float bound = 2.5f;
    CQFFloatEdit field(&bound, 2, 0.0f, 10.0f, kSliderId);
    Place(field, 1001);
    ASSERT_TRUE(field.IsAttached());
    EXPECT_EQ(::SendMessageA(slider, fm::Register(fm::kIsSlider), 0, 0), fm::kIdentifyAnswer);
    EXPECT_EQ(RangeMax(slider), 1000);
    EXPECT_EQ(Pos(slider), 250);
    // Only the arrow keys move the slider.
    Key(slider, VK_NEXT);
    EXPECT_EQ(Pos(slider), 250);
    Key(slider, VK_RIGHT);
    EXPECT_EQ(Pos(slider), 251);
    EXPECT_EQ(Text(field), "2.51");
    EXPECT_TRUE(parent_.displays.empty());
    drv::AdvanceClock(10);
    ASSERT_EQ(parent_.displays.size(), 1u);
    EXPECT_EQ(Exchange(field, 1), 1);
    EXPECT_FLOAT_EQ(bound, 2.51f);
    // A saved text and a spin step move the slider.
    Type(field, "7");
    EXPECT_EQ(Exchange(field, 1), 1);
    EXPECT_EQ(Pos(slider), 700);
    field.SetSel(1, 1);
    Spin(field, 1);
    EXPECT_EQ(Pos(slider), 800);
}

TEST_F(SliderLink, IntegerAndUnitFields) {
    HWND slider = MakeSlider();
    int32_t count = 4;
    CQFLongEdit field(&count, 0, 20, kSliderId);
    Place(field, 1001);
    EXPECT_EQ(RangeMax(slider), 20);
    EXPECT_EQ(Pos(slider), 4);
    Key(slider, VK_LEFT);
    EXPECT_EQ(Text(field), "3");
    drv::AdvanceClock(250); // through the commit timer
    EXPECT_EQ(parent_.displays.size(), 1u);
    field.DestroyWindow();
    ::DestroyWindow(slider);

    // A unit field's slider works in the shown unit and hands each move on at once.
    HWND unitSlider = MakeSlider();
    float metres = 0.25f;
    CQFUFloatEdit length(4, &metres, 0.0f, 1.0f, -1, kSliderId);
    Place(length, 1002);
    EXPECT_EQ(RangeMax(unitSlider), 10000);
    EXPECT_EQ(Pos(unitSlider), 2500);
    parent_.displays.clear();
    Key(unitSlider, VK_RIGHT);
    EXPECT_EQ(Text(length), "25.01");
    ASSERT_EQ(parent_.displays.size(), 1u);
    EXPECT_EQ(parent_.displays[0].stepped, 1);
}

TEST_F(SliderLink, EitherSideMayBeDestroyedFirst) {
    HWND slider = MakeSlider();
    {
        float bound = 1;
        CQFFloatEdit field(&bound, 2, 0.0f, 10.0f, kSliderId);
        Place(field, 1001);
        field.DestroyWindow();
    }
    Key(slider, VK_RIGHT); // the connector is gone: nothing is told
    ::DestroyWindow(slider);

    HWND second = MakeSlider();
    float bound = 1;
    CQFFloatEdit field(&bound, 2, 0.0f, 10.0f, kSliderId);
    Place(field, 1002);
    ::DestroyWindow(second);
    Type(field, "3");
    EXPECT_EQ(Exchange(field, 1), 1); // the field no longer moves a slider
    // A field whose slider never appeared deletes the slider object itself.
    CQFFloatEdit lonely(&bound, 2, 0.0f, 10.0f, 1599);
    Place(lonely, 1003, 10, 120);
    EXPECT_FALSE(lonely.IsAttached());
}

} // namespace
