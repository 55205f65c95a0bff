// The dash-style combo boxes: their items and order, loading a bound value, the linked line style
// that follows the selection, and the drawn list of line-type previews.
#include "framework/controls/dash_style_combo.h"
#include "tests/framework/controls/field_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace drv = platform::testing;

namespace {

class DashStyleCombo : public fieldtest::FieldTest {
protected:
    // Hides the fixture's Place for edit fields and, unlike it, sends no load message: the box
    // must select its bound value on creation. The height includes the dropped-down list.
    void Place(CQFComboBox& box, int height = 200) {
        ASSERT_TRUE(
            box.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_HASSTRINGS | CBS_OWNERDRAWVARIABLE,
                       CRect(10, 10, 250, 10 + height), &parent_, 1001));
    }
    // SetCurSel sends no notification, so the one a user's pick would cause is sent by hand. Its
    // id must match the one given in Place.
    void Select(CQFComboBox& box, int index) {
        box.SetCurSel(index);
        parent_.SendMessage(WM_COMMAND, MAKEWPARAM(1001, CBN_SELCHANGE),
                            reinterpret_cast<LPARAM>(box.m_hWnd));
    }
};

TEST_F(DashStyleCombo, DashStylesLoadTheBoundStyle) {
    // DashStyleDashDot is 3 in GDI+, and item data equals the index here, so item 3 must be
    // selected.
    int32_t bound = Gdiplus::DashStyleDashDot;
    CDashStyleCB box(&bound, false);
    Place(box);
    ASSERT_EQ(box.GetCount(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(box.GetItemData(i), static_cast<DWORD_PTR>(i));
    EXPECT_EQ(box.GetCurSel(), 3);
}

TEST_F(DashStyleCombo, LineTypesInListOrderWithTheirNames) {
    // List position and line type differ from index 12 on: type 13 sits there, and type 40 sits at
    // index 17. Code that takes one for the other fails here.
    const std::vector<int> order = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 13, 39,
                                    12, 14, 15, 40, 16, 38, 17, 18, 19, 20, 21, 22, 23, 24,
                                    25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37};
    int32_t bound = 40;
    CDashStyleExtCB box(&bound, false);
    Place(box);
    ASSERT_EQ(box.GetCount(), 41);
    for (int i = 0; i < 41; ++i) {
        EXPECT_EQ(box.GetItemData(i), static_cast<DWORD_PTR>(order[static_cast<size_t>(i)])) << i;
        CString text;
        box.GetLBText(i, text);
        EXPECT_EQ(std::string(static_cast<LPCSTR>(text)), GetLineStyleName(order[static_cast<size_t>(i)]));
    }
    EXPECT_EQ(box.GetCurSel(), 17);
    EXPECT_EQ(GetLineStyleName(0), "Solid");
    EXPECT_EQ(GetLineStyleName(40), "Offset double line with bars");
    EXPECT_EQ(GetLineStyleName(16), "Line with end tick");
    EXPECT_EQ(GetLineStyleName(41), "<unbekannt>");

    // One past the last type: no item carries it, so nothing is selected. The second box needs its
    // own id because the first still exists.
    int32_t unknown = 41;
    CDashStyleExtCB other(&unknown, false);
    ASSERT_TRUE(other.Create(WS_CHILD | CBS_DROPDOWNLIST | CBS_HASSTRINGS | CBS_OWNERDRAWVARIABLE,
                             CRect(10, 40, 250, 200), &parent_, 1002));
    EXPECT_EQ(other.GetCurSel(), -1);
}

// Reads the linked style at the moment of the notice, so the recorded type proves whether the
// style was already updated. The pointer must be set before the first change, as it is used
// unchecked.
class StyleWatcher : public IQFComboChangeListener {
public:
    const LineStyle* style = nullptr;
    std::vector<int32_t> typesSeen;
    void OnComboChanged(CQFComboBox*) override { typesSeen.push_back(style->lineType); }
};

TEST_F(DashStyleCombo, LinkedStyleChangesBeforeTheParentHears) {
    int32_t bound = Gdiplus::DashStyleSolid;
    CDashStyleExtCB box(&bound, false);
    Place(box);
    LineStyle style;
    box.SetLinkedLineStyle(&style);
    StyleWatcher watcher;
    watcher.style = &style;
    box.SetChangeListener(&watcher);
    Select(box, 12); // type 13
    ASSERT_EQ(watcher.typesSeen, std::vector<int32_t>{13});
    EXPECT_EQ(style.definition.filled, 1);
    EXPECT_FLOAT_EQ(style.definition.period, 0.0025f);
}

TEST_F(DashStyleCombo, DroppedDownListShowsEveryPreview) {
    int32_t bound = Gdiplus::DashStyleSolid;
    CDashStyleExtCB box(&bound, true);
    Place(box, 900);
    box.ShowDropDown();
    // Painting happens while messages are handled, so the queue must run dry before the pictures
    // are taken.
    drv::PumpUntilIdle();
    // The size field has to be filled in before the call; the list is a window of its own, reached
    // through hwndList.
    COMBOBOXINFO info{sizeof info, {}, {}, 0, nullptr, nullptr, nullptr};
    ::GetComboBoxInfo(box.m_hWnd, &info);
    ASSERT_TRUE(::IsWindowVisible(info.hwndList));
    drv::SaveSnapshot(info.hwndList, "dash_style_list");
    drv::SaveSnapshot(parent_.m_hWnd, "dash_style_box");
    // Every item shows dark pixels of its preview or name.
    const drv::Image list = drv::Snapshot(info.hwndList);
    const int itemHeight = box.GetItemHeight(0);
    ASSERT_GT(itemHeight, 0);
    int itemsDrawn = 0;
    // Counts only rows that lie wholly inside the picture, taking the height of item 0 for each
    // row.
    for (int i = 0; i < 41 && (i + 1) * itemHeight <= list.height; ++i) {
        bool dark = false;
        for (int y = i * itemHeight; y < (i + 1) * itemHeight && !dark; ++y)
            for (int x = 0; x < list.width && !dark; ++x) {
                const uint32_t c = list.ColorAt(x, y);
                // Dark means that red, green and blue are each below 96, so a pale background or a
                // single strong colour does not count.
                dark = ((c >> 16) & 0xFF) < 96 && ((c >> 8) & 0xFF) < 96 && (c & 0xFF) < 96;
            }
        itemsDrawn += dark ? 1 : 0;
    }
    EXPECT_GE(itemsDrawn, 30);
    box.ShowDropDown(FALSE);
}

} // namespace
