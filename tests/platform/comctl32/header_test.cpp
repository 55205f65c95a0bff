// The header: hit tests, clicks, divider drags with their notifications, and the layout.
#include "fixture.h"

#include <gtest/gtest.h>

namespace {

using comctl_test::Parent;
namespace drv = platform::testing;

TEST(Header, ClicksDividerDragsAndLayout) {
    Parent parent;
    HWND header = parent.Child(WC_HEADERA, HDS_BUTTONS, 300, 20);
    const char* titles[] = {"One", "Two", "Three"};
    for (int i = 0; i < 3; ++i) {
        HDITEMA item{};
        item.mask = HDI_TEXT | HDI_WIDTH | HDI_LPARAM;
        item.pszText = const_cast<LPSTR>(titles[i]);
        // Three columns of 80 put the dividers at 80, 160 and 240, and all the points below are
        // chosen from these.
        item.cxy = 80;
        item.lParam = 100 + i;
        EXPECT_EQ(
            SendMessageA(header, HDM_INSERTITEMA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item)),
            i);
    }
    struct Case {
        POINT at;
        int item;
        UINT flags;
    };
    // A divider can be caught from either side and belongs to the column on its left, so 79 and 82
    // both give item 0. 280 lies past the last column's end at 240 and hits nothing.
    const Case hits[] = {
        {{40, 5}, 0, HHT_ONHEADER},  {{79, 5}, 0, HHT_ONDIVIDER}, {{82, 5}, 0, HHT_ONDIVIDER},
        {{120, 5}, 1, HHT_ONHEADER}, {{280, 5}, -1, HHT_NOWHERE}, {{40, -2}, -1, HHT_ABOVE},
    };
    for (const Case& c : hits) {
        HDHITTESTINFO hit{c.at, 0, -9};
        EXPECT_EQ(SendMessageA(header, HDM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), c.item) << c.at.x;
        EXPECT_EQ(hit.flags, c.flags) << c.at.x;
    }

    drv::Click(header, POINT{120, 5});
    EXPECT_EQ(parent.codes(), (std::vector<UINT>{HDN_ITEMCLICKA}));
    EXPECT_EQ(parent.notes[0].item, 1);

    // Dragging the first divider 30 pixels right widens the first column, told as it goes.
    parent.notes.clear();
    drv::Drag(header, POINT{80, 5}, POINT{110, 5}, 1);
    // The width changes during the drag: the changing and changed pair comes before the end of
    // tracking, and the right edge goes from 80 to 110.
    EXPECT_EQ(parent.codes(), (std::vector<UINT>{HDN_BEGINTRACKA, HDN_TRACKA, HDN_ITEMCHANGINGA,
                                                 HDN_ITEMCHANGEDA, HDN_ENDTRACKA}));
    RECT r;
    SendMessageA(header, HDM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r));
    EXPECT_EQ(r.right, 110);
    // BEGINTRACK answered TRUE: no drag.
    parent.notes.clear();
    parent.answers[HDN_BEGINTRACKA] = TRUE;
    // A second of clock time keeps the next press from pairing with the earlier one as a double
    // click.
    drv::AdvanceClock(1000);
    drv::Drag(header, POINT{110, 5}, POINT{150, 5}, 1);
    EXPECT_EQ(parent.codes(), (std::vector<UINT>{HDN_BEGINTRACKA}));
    SendMessageA(header, HDM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r));
    EXPECT_EQ(r.right, 110);

    // The layout: a row of the font's height plus 7 at the top of the rectangle.
    RECT area{0, 0, 300, 200};
    WINDOWPOS pos{};
    HDLAYOUT layout{&area, &pos};
    EXPECT_TRUE(SendMessageA(header, HDM_LAYOUT, 0, reinterpret_cast<LPARAM>(&layout)));
    EXPECT_EQ(pos.cx, 300);
    // The control moves the rectangle's top down by its own height, leaving the area below the
    // header for the caller.
    EXPECT_EQ(area.top, pos.cy);
    EXPECT_GT(pos.cy, 7);
    EXPECT_TRUE(SendMessageA(header, HDM_DELETEITEM, 1, 0));
    HDITEMA item{};
    item.mask = HDI_LPARAM;
    SendMessageA(header, HDM_GETITEMA, 1, reinterpret_cast<LPARAM>(&item));
    // Deleting the middle column moves the third into index 1, and it keeps its own data, 100 + 2.
    EXPECT_EQ(item.lParam, 102);
}

} // namespace
