// The common-control wrappers: each member call against the control's state and the
// notifications its parent's message map receives; CImageList's images, handle map and drag
// image; CToolTipCtrl's tools, texts and delays.
#include "platform/mfc/commctrl_wrappers.h"
#include "platform/mfc/dialog.h"
#include "platform/mfc/gdi_objects.h"
#include "platform/testing/driver/driver.h"
#include "platform/testing/seams.h"
#include "tests/platform/mfc/images.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

// ON_NOTIFY matches on notification code and control id together, so these must differ within one
// host. The tests give the buddy button 20 and the tooltip's child 100, clear of this range.
constexpr UINT kList = 10, kTree = 11, kHeader = 12, kTabs = 13, kSpin = 14, kSlider = 15, kProgress = 16;

// A window whose map logs what its controls tell it.
class CHost : public CWnd {
public:
    // Entries stand in order of arrival. Tests clear the log just before the call they look at, so
    // that earlier notifications do not mix in.
    std::vector<std::string> log;
    LRESULT deltaAnswer = 0; // UDN_DELTAPOS: 1 blocks the step
    // While null, OnExpanding just logs and inserts nothing.
    CTreeCtrl* lazyTree = nullptr;

    // The 400 x 300 area is what the rectangles in Controls are laid out for; the tooltip test's
    // corner tool also ends at its lower right edge.
    BOOL Make() {
        return CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr);
    }

protected:
    // Logs the row's data instead of its index, because indexes shift while rows are being
    // deleted.
    void OnDeleteItem(NMHDR* hdr, LRESULT*) {
        const auto* nm = reinterpret_cast<NMLISTVIEW*>(hdr);
        log.push_back("delete:" + std::to_string(nm->lParam));
    }
    // A nonzero answer would tell the list to skip the LVN_DELETEITEM notifications, and the
    // "delete all" case expects four of them after this entry.
    void OnDeleteAll(NMHDR*, LRESULT* result) {
        log.push_back("delete all");
        *result = 0; // every row tells its own deletion
    }
    // Runs before the item opens, so a child inserted here is shown by the same expansion. The
    // GetChildItem test stops a second load when the item already has a child.
    void OnExpanding(NMHDR* hdr, LRESULT*) {
        const auto* nm = reinterpret_cast<NMTREEVIEW*>(hdr);
        log.push_back("expanding:" + std::to_string(nm->action));
        // Loads the children on first demand.
        if (lazyTree && !lazyTree->GetChildItem(nm->itemNew.hItem))
            lazyTree->InsertItem("loaded", nm->itemNew.hItem);
    }
    // iPos is the position before the step and iDelta the proposed change: a step up from 4 logs
    // "delta:4,1". The control reads *result afterwards to decide whether to move.
    void OnDeltaPos(NMHDR* hdr, LRESULT* result) {
        const auto* nm = reinterpret_cast<NMUPDOWN*>(hdr);
        log.push_back("delta:" + std::to_string(nm->iPos) + "," + std::to_string(nm->iDelta));
        *result = deltaAnswer;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CHost, CWnd)
ON_NOTIFY(LVN_DELETEITEM, kList, OnDeleteItem)
ON_NOTIFY(LVN_DELETEALLITEMS, kList, OnDeleteAll)
ON_NOTIFY(TVN_ITEMEXPANDING, kTree, OnExpanding)
ON_NOTIFY(UDN_DELTAPOS, kSpin, OnDeltaPos)
END_MESSAGE_MAP()

constexpr COLORREF kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255), kGreen = RGB(0, 255, 0),
                   kKey = RGB(255, 0, 255), kWhite = RGB(255, 255, 255);

// Draws image i of the list (with style) on white and answers the pixels at the points.
std::vector<COLORREF> DrawnAt(CImageList& list, int i, UINT style, const std::vector<POINT>& points) {
    // The white surface makes transparency measurable: a pixel the list does not paint reads back
    // as kWhite. The images under test therefore avoid white as a visible colour.
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap surface;
    surface.Attach(mfc_test::Images(1, 16, 16, [](int, int, int) { return kWhite; }));
    CBitmap* old = dc.SelectObject(&surface);
    // EXPECT rather than ASSERT, since a fatal assertion needs a function returning void.
    EXPECT_TRUE(list.Draw(&dc, i, POINT{0, 0}, style));
    std::vector<COLORREF> out;
    for (POINT p : points)
        out.push_back(dc.GetPixel(p.x, p.y));
    // surface is destroyed before dc, and a bitmap cannot be deleted while selected into a device
    // context, so the old one goes back first.
    dc.SelectObject(old);
    return out;
}

TEST(MfcImageList, ImagesMasksOverlaysAndTheHandleMap) {
    CImageList list;
    // Starts empty and grows by 4. ILC_MASK is needed for both ways of hiding pixels that follow.
    ASSERT_TRUE(list.Create(16, 16, ILC_COLOR32 | ILC_MASK, 0, 4));
    EXPECT_FALSE(list.Create(16, 16, ILC_COLOR32, 0, 4)) << "one list per object";
    // Red with a key-coloured border, then green whose left half a mask bitmap hides.
    CBitmap red, green, mask, blue;
    // The outermost pixel on the four sides has the key colour, so (0, 0) should come out
    // transparent and (8, 8) red.
    red.Attach(mfc_test::Images(
        1, 16, 16, [](int, int x, int y) { return x == 0 || y == 0 || x == 15 || y == 15 ? kKey : kRed; }));
    green.Attach(mfc_test::Images(1, 16, 16, [](int, int, int) { return kGreen; }));
    // In a mask, white means transparent and black means opaque. Here x 0 to 7 are hidden and x 8
    // to 15 show.
    mask.Attach(mfc_test::Images(1, 16, 16, [](int, int x, int) { return x < 8 ? kWhite : RGB(0, 0, 0); }));
    blue.Attach(mfc_test::Images(1, 16, 16, [](int, int, int) { return kBlue; }));
    // Add answers the index of the new image, so 0 and then 1; the checks below rely on these
    // indexes.
    EXPECT_EQ(list.Add(&red, kKey), 0);
    EXPECT_EQ(list.Add(&green, &mask), 1);
    EXPECT_EQ(list.GetImageCount(), 2);
    int cx = 0, cy = 0;
    EXPECT_TRUE(list.GetIconSize(&cx, &cy));
    // Packs both sizes into one number: 16 * 100 + 16 = 1616.
    EXPECT_EQ(cx * 100 + cy, 1616);

    struct Case {
        const char* what;
        int image;
        UINT style;
        std::vector<POINT> at;
        std::vector<COLORREF> expected;
    };
    // These run before the overlay and Replace steps, as Replace changes image 0 for good.
    const Case before[] = {
        {"mask colour: border transparent", 0, ILD_TRANSPARENT, {{0, 0}, {8, 8}}, {kWhite, kRed}},
        {"mask bitmap: white hides", 1, ILD_TRANSPARENT, {{2, 8}, {12, 8}}, {kWhite, kGreen}},
    };
    for (const Case& c : before)
        EXPECT_EQ(DrawnAt(list, c.image, c.style, c.at), c.expected) << c.what;

    // Overlay 1 is image 1 (green on its right half) drawn over image 0.
    EXPECT_TRUE(list.SetOverlayImage(1, 1));
    // At x = 4 the overlay's masked half lets the red of image 0 through; at x = 12 its green
    // covers the red.
    EXPECT_EQ(DrawnAt(list, 0, ILD_TRANSPARENT | INDEXTOOVERLAYMASK(1), {{4, 8}, {12, 8}}),
              (std::vector<COLORREF>{kRed, kGreen}));
    // Replace without a mask: all of it shows.
    EXPECT_TRUE(list.Replace(0, &blue, nullptr));
    // The point (0, 0) was transparent under the old border mask. Blue there shows that Replace
    // dropped that mask along with the picture.
    EXPECT_EQ(DrawnAt(list, 0, ILD_TRANSPARENT, {{0, 0}, {8, 8}}), (std::vector<COLORREF>{kBlue, kBlue}));
    EXPECT_FALSE(list.Replace(5, &blue, nullptr)) << "no image 5";

    // The handle map: the object for its list; a temporary one once detached.
    HIMAGELIST h = list.GetSafeHandle();
    // Both lookups find the attached object. They differ once it is detached: FromHandlePermanent
    // answers null, while FromHandle makes a temporary object.
    EXPECT_EQ(CImageList::FromHandle(h), &list);
    EXPECT_EQ(CImageList::FromHandlePermanent(h), &list);
    EXPECT_EQ(list.Detach(), h);
    EXPECT_EQ(CImageList::FromHandlePermanent(h), nullptr);
    CImageList* temporary = CImageList::FromHandle(h);
    ASSERT_NE(temporary, nullptr);
    EXPECT_NE(temporary, &list);
    // The temporary object wraps the same system list, so the two images are still there after
    // Detach.
    EXPECT_EQ(temporary->GetImageCount(), 2);
    EXPECT_TRUE(list.Attach(h)) << "a temporary object gives way to a permanent one";
    EXPECT_EQ(CImageList::FromHandle(h), &list);
    CImageList other;
    // other is left without a handle, so h still belongs to one object when the test ends.
    EXPECT_FALSE(other.Attach(h)) << "one permanent object per list";
    EXPECT_EQ(CImageList::FromHandle(nullptr), nullptr);
}

// The steps depend on one another: BeginDrag sets up the image, DragEnter shows it in a window,
// DragMove shifts it, and DragLeave and EndDrag undo the two in reverse.
TEST(MfcImageList, TheDragImageFollowsTheCalls) {
    CHost host;
    ASSERT_TRUE(host.Make());
    CImageList list;
    ASSERT_TRUE(list.Create(16, 16, ILC_COLOR32, 1, 1));
    CBitmap red;
    red.Attach(mfc_test::Images(1, 16, 16, [](int, int, int) { return kRed; }));
    // The cast selects the overload that takes a mask bitmap; null says there is no mask, which
    // suits a list made without ILC_MASK.
    ASSERT_EQ(list.Add(&red, static_cast<CBitmap*>(nullptr)), 0);

    // Lets the host paint itself first, so that the colour sampled next is its real background.
    platform::testing::PumpUntilIdle();
    CWindowDC dc(&host);
    // Taken before the drag starts and from a point neither position covers: the second image
    // begins at x = 120 - 4 = 116, to the right of 112.
    const COLORREF face = dc.GetPixel(112, 127);

    // The hotspot (4, 5) is the image pixel held at the drag point, so the image's corner lies at
    // the point minus (4, 5).
    ASSERT_TRUE(list.BeginDrag(0, CPoint(4, 5)));
    ASSERT_TRUE(CImageList::DragEnter(&host, CPoint(50, 60)));
    POINT at{}, hot{};
    CImageList* drag = CImageList::GetDragImage(&at, &hot);
    ASSERT_NE(drag, nullptr);
    EXPECT_EQ(drag->GetImageCount(), 1);
    // Both coordinates in one number: 50 * 1000 + 60 = 50060. The hotspot check works alike, with
    // 4 * 10 + 5 = 45.
    EXPECT_EQ(at.x * 1000 + at.y, 50060);
    EXPECT_EQ(hot.x * 10 + hot.y, 45);
    // The image shows in the window with its hotspot at the point.
    EXPECT_EQ(dc.GetPixel(50 - 4 + 8, 60 - 5 + 8), kRed);
    EXPECT_TRUE(CImageList::DragMove(CPoint(120, 130)));
    // Either output may be null when the caller wants just the other.
    CImageList::GetDragImage(&at, nullptr);
    EXPECT_EQ(at.x * 1000 + at.y, 120130);
    // The corner is now (116, 125), and adding 8 reads near the middle of the image, at (124,
    // 133).
    EXPECT_EQ(dc.GetPixel(120 - 4 + 8, 130 - 5 + 8), kRed);
    EXPECT_EQ(dc.GetPixel(50 - 4 + 8, 60 - 5 + 8), face) << "what was under the image is back";
    // Hides the image while the drag goes on, so the background must be back although DragLeave
    // has not been called.
    EXPECT_TRUE(CImageList::DragShowNolock(FALSE));
    EXPECT_EQ(dc.GetPixel(120 - 4 + 8, 130 - 5 + 8), face);
    EXPECT_TRUE(CImageList::DragLeave(&host));
    CImageList::EndDrag();
    EXPECT_EQ(CImageList::GetDragImage(nullptr, nullptr), nullptr);
}

TEST(MfcToolTipCtrl, ToolsTextsAndDelays) {
    // Puts the test on a clock it controls; the delay check at the end advances it by exact
    // milliseconds.
    platform::testing::SetTicks(1000);
    CHost host;
    ASSERT_TRUE(host.Make());
    CButton child;
    ASSERT_TRUE(child.Create("Child", WS_CHILD | WS_VISIBLE, CRect(10, 10, 90, 40), &host, 100));
    CToolTipCtrl tip;
    ASSERT_TRUE(tip.Create(&host));
    // The tooltip is a window of its own that host owns, not a child clipped to host.
    EXPECT_EQ(::GetWindow(tip.m_hWnd, GW_OWNER), host.m_hWnd);

    const CRect corner(300, 200, 400, 300);
    // A tool without a rectangle is the whole window. The next call gives a rectangle and id 7,
    // which makes the tool a part of host.
    EXPECT_TRUE(tip.AddTool(&child, "Child tip"));
    EXPECT_TRUE(tip.AddTool(&host, "Corner tip", &corner, 7));
    EXPECT_EQ(tip.GetToolCount(), 2);
    TOOLINFO info{};
    // No id is passed for a window tool, as its window identifies it; the part of host is found by
    // window and id 7 together.
    ASSERT_TRUE(tip.GetToolInfo(info, &child));
    EXPECT_EQ(info.hwnd, host.m_hWnd) << "a window tool is told to the window's parent";
    EXPECT_EQ(info.uId, reinterpret_cast<UINT_PTR>(child.m_hWnd));
    EXPECT_TRUE(info.uFlags & TTF_IDISHWND);
    ASSERT_TRUE(tip.GetToolInfo(info, &host, 7));
    EXPECT_EQ(CRect(info.rect), corner);

    struct TextCase {
        CWnd* wnd;
        UINT_PTR id;
        const char* update; // null: leave the text
        const char* expected;
    };
    // The order matters: the first two rows read the texts given to AddTool, and the last two
    // replace them and read them back.
    const TextCase texts[] = {
        {&child, 0, nullptr, "Child tip"},
        {&host, 7, nullptr, "Corner tip"},
        {&child, 0, "Changed", "Changed"},
        {&host, 7, "Corner, changed", "Corner, changed"},
    };
    for (const TextCase& c : texts) {
        if (c.update) tip.UpdateTipText(c.update, c.wnd, c.id);
        CString text;
        tip.GetText(text, c.wnd, c.id);
        EXPECT_STREQ(text, c.expected);
    }

    struct DelayCase {
        DWORD which;
        int set;
        int initial, autoPop, reshow;
    };
    // Settings carry over from row to row. Automatic 300 derives the others: 300 * 10 = 3000 for
    // the showing time and 300 / 5 = 60 for the reshow delay. The last row changes the reshow
    // delay alone.
    const DelayCase delays[] = {
        {TTDT_INITIAL, 120, 120, 5000, 100},
        {TTDT_AUTOMATIC, 300, 300, 3000, 60},
        {TTDT_RESHOW, 20, 300, 3000, 20},
    };
    for (const DelayCase& c : delays) {
        // The one-argument overload is the automatic setting, so this branch covers that member
        // too.
        if (c.which == TTDT_AUTOMATIC)
            tip.SetDelayTime(static_cast<UINT>(c.set));
        else
            tip.SetDelayTime(c.which, c.set);
        EXPECT_EQ(tip.GetDelayTime(TTDT_INITIAL), c.initial);
        EXPECT_EQ(tip.GetDelayTime(TTDT_AUTOPOP), c.autoPop);
        EXPECT_EQ(tip.GetDelayTime(TTDT_RESHOW), c.reshow);
    }

    // A relayed move over the child shows its tip after the initial delay.
    MSG move{child.m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5), 0, {}};
    // The initial delay is 300 by now, left by the delay table. After 299 ms the tip must still be
    // hidden, and one more millisecond shows it.
    tip.RelayEvent(&move);
    platform::testing::AdvanceClock(299);
    EXPECT_FALSE(tip.IsWindowVisible());
    platform::testing::AdvanceClock(1);
    EXPECT_TRUE(tip.IsWindowVisible());
    tip.Activate(FALSE);
    EXPECT_FALSE(tip.IsWindowVisible()) << "an inactive tooltip hides";
    tip.DelTool(&child);
    // The corner tool on host is the one that remains.
    EXPECT_EQ(tip.GetToolCount(), 1);
}

// --- The controls: a member call, then what the control holds and what the parent was told.

// One object of each wrapper.
struct Wrappers {
    CListCtrl list;
    CTreeCtrl tree;
    CHeaderCtrl header;
    CTabCtrl tabs;
    CSpinButtonCtrl spin;
    CSliderCtrl slider;
    CProgressCtrl progress;
};

// The wrappers sit in a base so that they outlive host: members are destroyed before bases, so the
// parent goes while the objects of its child controls still exist.
struct Controls : Wrappers {
    CHost host;
    CButton buddy;
    // Uses EXPECT because a constructor cannot contain a fatal gtest assertion; a control that
    // fails to appear is reported here and the test goes on.
    Controls() {
        EXPECT_TRUE(host.Make());
        // Report view is what gives the list columns and visible sub-items.
        EXPECT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 200, 150), &host, kList));
        // TVS_CHECKBOXES is what SetCheck and GetCheck in the tree test work on.
        EXPECT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_CHECKBOXES,
                                CRect(200, 0, 400, 150), &host, kTree));
        EXPECT_TRUE(header.Create(WS_CHILD | WS_VISIBLE, CRect(0, 150, 200, 170), &host, kHeader));
        EXPECT_TRUE(tabs.Create(WS_CHILD | WS_VISIBLE, CRect(0, 180, 200, 280), &host, kTabs));
        EXPECT_TRUE(buddy.Create("0", WS_CHILD | WS_VISIBLE, CRect(210, 180, 260, 200), &host, 20));
        // With UDS_SETBUDDYINT the control writes its position into its buddy's text. No buddy is
        // set here; the spin case does that with SetBuddy.
        EXPECT_TRUE(
            spin.Create(WS_CHILD | WS_VISIBLE | UDS_SETBUDDYINT, CRect(260, 180, 276, 200), &host, kSpin));
        EXPECT_TRUE(slider.Create(WS_CHILD | WS_VISIBLE, CRect(200, 210, 400, 240), &host, kSlider));
        EXPECT_TRUE(progress.Create(WS_CHILD | WS_VISIBLE, CRect(200, 250, 400, 270), &host, kProgress));
    }
};

// A negative answer puts a first. With sign 1, a = 30 and b = 10 give -20, so larger data comes
// first; sign -1 would reverse the order.
int CALLBACK ByDataDescending(LPARAM a, LPARAM b, LPARAM sign) {
    return static_cast<int>((b - a) * sign);
}

TEST(MfcListCtrl, MembersAgainstTheRows) {
    Controls c;
    CListCtrl& l = c.list;
    EXPECT_EQ(l.InsertColumn(0, "Name", LVCFMT_LEFT, 120), 0);
    EXPECT_EQ(l.InsertColumn(1, "Size", LVCFMT_RIGHT, 60, 1), 1);
    EXPECT_EQ(l.GetColumnWidth(1), 60);
    EXPECT_TRUE(l.SetColumnWidth(1, 70));
    EXPECT_EQ(l.GetColumnWidth(1), 70);
    const char* names[] = {"alpha", "beta", "gamma"};
    for (int i = 0; i < 3; ++i) {
        // Rows get the data 10, 20 and 30, and sizes "0", "100" and "200".
        EXPECT_EQ(l.InsertItem(LVIF_TEXT | LVIF_PARAM, i, names[i], 0, 0, 0, (i + 1) * 10), i);
        EXPECT_TRUE(l.SetItemText(i, 1, std::to_string(i * 100).c_str()));
    }
    // Pushes the others down by one: alpha is now row 1, beta 2 and gamma 3. The cases below use
    // these positions.
    EXPECT_EQ(l.InsertItem(0, "first"), 0) << "inserted before the others";
    EXPECT_TRUE(l.SetItemData(0, 5));

    // call carries out the step and turns what it finds into text, so that results of different
    // types fit one table.
    struct Case {
        const char* what;
        std::function<std::string()> call;
        std::string expected;
    };
    // The cases share one list and run in order. Those that address rows by position stand before
    // the sort, and the deletion comes last.
    const std::vector<Case> cases = {
        {"count", [&] { return std::to_string(l.GetItemCount()); }, "4"},
        {"text of a row", [&] { return std::string(l.GetItemText(1, 0)); }, "alpha"},
        {"text of a sub-item", [&] { return std::string(l.GetItemText(3, 1)); }, "200"},
        {"data", [&] { return std::to_string(l.GetItemData(2)) + "," + std::to_string(l.GetItemData(0)); },
         "20,5"},
        {"state set and read",
         [&] {
             // Expected "2,1,2": the value of LVIS_SELECTED is 2, one row is selected, and
             // searching from -1 finds it at index 2.
             l.SetItemState(2, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
             return std::to_string(l.GetItemState(2, LVIS_SELECTED)) + "," +
                    std::to_string(l.GetSelectedCount()) + "," +
                    std::to_string(l.GetNextItem(-1, LVNI_SELECTED));
         },
         "2,1,2"},
        {"overlay and state images in the state bits",
         [&] {
             // The overlay index sits in bits 8 to 11 and the state image in bits 12 to 15: 2 << 8
             // is 0x200 and 1 << 12 is 0x1000, together 0x1200.
             l.SetItemState(1, INDEXTOOVERLAYMASK(2) | INDEXTOSTATEIMAGEMASK(1),
                            LVIS_OVERLAYMASK | LVIS_STATEIMAGEMASK);
             return std::to_string(l.GetItemState(1, LVIS_OVERLAYMASK | LVIS_STATEIMAGEMASK));
         },
         std::to_string(0x1200)},
        {"find by data",
         [&] {
             // The data 30 belongs to gamma, which the row inserted in front has moved to index 3.
             LVFINDINFO find{};
             find.flags = LVFI_PARAM;
             find.lParam = 30;
             return std::to_string(l.FindItem(&find));
         },
         "3"},
        {"hit test at a row's middle",
         [&] {
             CRect r;
             l.GetItemRect(2, &r, LVIR_BOUNDS);
             UINT flags = 0;
             const int item = l.HitTest(r.CenterPoint(), &flags);
             return std::to_string(item) + "," + std::to_string((flags & LVHT_ONITEM) != 0);
         },
         "2,1"},
        {"hit test below the rows", [&] { return std::to_string(l.HitTest(CPoint(5, 145))); }, "-1"},
        {"sort with a callback",
         [&] {
             // The data 30, 20, 10, 5 in descending order gives gamma, beta, alpha, first.
             l.SortItems(&ByDataDescending, 1);
             std::string order;
             for (int i = 0; i < l.GetItemCount(); ++i)
                 order += std::string(l.GetItemText(i, 0)) + " ";
             return order;
         },
         "gamma beta alpha first "},
        {"extended style",
         [&] {
             l.SetExtendedStyle(LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
             return std::to_string(l.GetExtendedStyle());
         },
         std::to_string(LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT)},
        {"background colour",
         [&] {
             l.SetBkColor(RGB(1, 2, 3));
             return std::to_string(l.GetBkColor());
         },
         std::to_string(RGB(1, 2, 3))},
        {"delete all: every row tells its deletion",
         [&] {
             // Cleared so that the text holds just this call's notifications. They follow the
             // sorted rows, hence 30, 20, 10 and then 5 for "first".
             c.host.log.clear();
             l.DeleteAllItems();
             std::string s;
             for (const auto& e : c.host.log)
                 s += e + ";";
             return s + std::to_string(l.GetItemCount());
         },
         "delete all;delete:30;delete:20;delete:10;delete:5;0"},
    };
    for (const Case& k : cases)
        EXPECT_EQ(k.call(), k.expected) << k.what;
}

TEST(MfcListCtrl, ImageListsComeBackAsTheirObjects) {
    Controls c;
    // Declared after c and so destroyed before it; the calls at the end of the test take the lists
    // out of the controls first.
    CImageList small, normal;
    ASSERT_TRUE(small.Create(16, 16, ILC_COLOR32, 0, 1));
    ASSERT_TRUE(normal.Create(32, 32, ILC_COLOR32, 0, 1));
    // SetImageList answers the list it replaces, so null the first time. Later calls must yield
    // the very object, not a temporary one for the same handle.
    EXPECT_EQ(c.list.SetImageList(&small, LVSIL_SMALL), nullptr);
    EXPECT_EQ(c.list.SetImageList(&normal, LVSIL_NORMAL), nullptr);
    EXPECT_EQ(c.list.GetImageList(LVSIL_SMALL), &small);
    EXPECT_EQ(c.list.SetImageList(nullptr, LVSIL_NORMAL), &normal);
    EXPECT_EQ(c.tree.SetImageList(&small, TVSIL_NORMAL), nullptr);
    EXPECT_EQ(c.tree.GetImageList(TVSIL_NORMAL), &small);
    EXPECT_EQ(c.tabs.SetImageList(&small), nullptr);
    EXPECT_EQ(c.tabs.GetImageList(), &small);
    // Takes back the lists still set; normal was already removed above.
    c.list.SetImageList(nullptr, LVSIL_SMALL);
    c.tree.SetImageList(nullptr, TVSIL_NORMAL);
    c.tabs.SetImageList(nullptr);
}

TEST(MfcTreeCtrl, MembersAgainstTheItems) {
    Controls c;
    CTreeCtrl& t = c.tree;
    // Makes the host's OnExpanding handler supply the missing child when B is opened.
    c.host.lazyTree = &t;
    HTREEITEM a = t.InsertItem("A");
    HTREEITEM b =
        t.InsertItem(TVIF_TEXT | TVIF_PARAM | TVIF_CHILDREN, "B", 0, 0, 0, 0, 42, TVI_ROOT, TVI_LAST);
    // This InsertItem overload has no argument for the child count, so it is set separately. A
    // count of 1 marks B as expandable although it has no child yet.
    TVITEM lazy{};
    lazy.hItem = b;
    lazy.mask = TVIF_CHILDREN;
    lazy.cChildren = 1;
    t.SetItem(&lazy);
    HTREEITEM a1 = t.InsertItem("A1", a);
    HTREEITEM a2 = t.InsertItem("A2", a);
    t.SetItemData(a2, 7);

    struct Case {
        const char* what;
        std::function<std::string()> call;
        std::string expected;
    };
    // A dash stands for a null handle, which makes the end of a walk visible in the expected text.
    auto name = [&](HTREEITEM h) { return h ? std::string(t.GetItemText(h)) : std::string("-"); };
    const std::vector<Case> cases = {
        {"count", [&] { return std::to_string(t.GetCount()); }, "4"},
        {"walks",
         [&] {
             // Read in order: root A, its sibling B, its child A1, then A2, back to A1, up to A,
             // and a dash after B.
             return name(t.GetRootItem()) + name(t.GetNextSiblingItem(a)) + name(t.GetChildItem(a)) +
                    name(t.GetNextSiblingItem(a1)) + name(t.GetPrevSiblingItem(a2)) +
                    name(t.GetParentItem(a2)) + name(t.GetNextSiblingItem(b));
         },
         "ABA1A2A1A-"},
        {"data", [&] { return std::to_string(t.GetItemData(a2)) + "," + std::to_string(t.GetItemData(b)); },
         "7,42"},
        {"children flag",
         [&] { return std::to_string(t.ItemHasChildren(b)) + std::to_string(t.ItemHasChildren(a1)); }, "10"},
        {"visible walk while collapsed",
         [&] {
             // Must run before A is expanded: as long as its children are hidden, the line after A
             // is B.
             return name(t.GetFirstVisibleItem()) + name(t.GetNextVisibleItem(a)) +
                    name(t.GetNextVisibleItem(b));
         },
         "AB-"},
        {"expand shows the children",
         [&] {
             t.Expand(a, TVE_EXPAND);
             return name(t.GetNextVisibleItem(a)) + "," +
                    std::to_string((t.GetItemState(a, TVIS_EXPANDED) & TVIS_EXPANDED) != 0);
         },
         "A1,1"},
        {"a lazy item loads on expanding",
         [&] {
             c.host.log.clear();
             // The handler runs within this call, so both the log entry and the new child are
             // there on the next line. at(0) throws on an empty log instead of reading past its
             // end.
             t.Expand(b, TVE_EXPAND);
             return c.host.log.at(0) + "," + name(t.GetChildItem(b));
         },
         "expanding:" + std::to_string(TVE_EXPAND) + ",loaded"},
        {"select and drop highlight",
         [&] {
             // Selection and drop highlight are separate states, so one must not move the other.
             t.SelectItem(a2);
             t.SelectDropTarget(a1);
             return name(t.GetSelectedItem()) + name(t.GetDropHilightItem());
         },
         "A2A1"},
        {"check boxes",
         [&] {
             t.SetCheck(a1);
             const std::string on = std::to_string(t.GetCheck(a1));
             t.SetCheck(a1, FALSE);
             return on + std::to_string(t.GetCheck(a1));
         },
         "10"},
        {"item rectangle and hit test",
         [&] {
             // A2 has a rectangle because an earlier case expanded A; an item under a collapsed
             // parent has none.
             CRect r;
             t.GetItemRect(a2, &r, TRUE);
             UINT flags = 0;
             HTREEITEM hit = t.HitTest(r.CenterPoint(), &flags);
             return name(hit) + "," + std::to_string((flags & TVHT_ONITEMLABEL) != 0);
         },
         "A2,1"},
        {"images",
         [&] {
             // No image list is set here, so this checks the stored numbers and not any drawing.
             t.SetItemImage(a, 3, 4);
             int image = 0, selected = 0;
             t.GetItemImage(a, image, selected);
             return std::to_string(image) + std::to_string(selected);
         },
         "34"},
        {"delete all",
         [&] {
             t.DeleteAllItems();
             return std::to_string(t.GetCount()) + name(t.GetRootItem());
         },
         "0-"},
    };
    for (const Case& k : cases)
        EXPECT_EQ(k.call(), k.expected) << k.what;
}

TEST(MfcSmallControls, HeaderTabsSpinSliderProgress) {
    Controls c;
    struct Case {
        const char* what;
        std::function<std::string()> call;
        std::string expected;
    };
    auto rect = [](const RECT& r) {
        return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
               std::to_string(r.bottom);
    };
    const std::vector<Case> cases = {
        {"header items",
         [&] {
             HDITEM item{};
             item.mask = HDI_TEXT | HDI_WIDTH;
             item.pszText = const_cast<LPSTR>("One");
             // The widths 80 and 50 place the second item at 80 to 130, so the hit test at x = 100
             // must answer index 1.
             item.cxy = 80;
             c.header.InsertItem(0, &item);
             item.pszText = const_cast<LPSTR>("Two");
             item.cxy = 50;
             c.header.InsertItem(1, &item);
             CRect r;
             c.header.GetItemRect(1, &r);
             HDHITTESTINFO hit{};
             hit.pt = POINT{100, 5};
             return std::to_string(c.header.GetItemCount()) + ";" + std::to_string(r.left) + "-" +
                    std::to_string(r.right) + ";" + std::to_string(c.header.HitTest(&hit));
         },
         "2;80-130;1"},
        {"tab items and selection",
         [&] {
             c.tabs.InsertItem(TCIF_TEXT | TCIF_PARAM, 0, "General", 0, 11);
             c.tabs.InsertItem(1, "Advanced");
             // The first tab inserted became the selected one, so the previous selection is 0.
             const int old = c.tabs.SetCurSel(1);
             TCITEM item{};
             item.mask = TCIF_PARAM;
             // Reads tab 0 while tab 1 is selected; its data 11 was given on insertion.
             c.tabs.GetItem(0, &item);
             return std::to_string(c.tabs.GetItemCount()) + "," + std::to_string(old) + "," +
                    std::to_string(c.tabs.GetCurSel()) + "," + std::to_string(item.lParam);
         },
         "2,0,1,11"},
        {"tab display area and back",
         [&] {
             CRect r(0, 0, 200, 100);
             c.tabs.AdjustRect(FALSE, &r);
             // Keeps the display area as text, because the next call turns r back into the outer
             // rectangle. The right and bottom edges are 4 in from 200 and 100.
             const std::string inner = rect(r);
             c.tabs.AdjustRect(TRUE, &r);
             return std::to_string(r.left == 4) +
                    std::to_string(inner.rfind(",196,96") != std::string::npos) + " " + rect(r);
         },
         "01 0,0,200,100"},
        {"spin range, position and buddy",
         [&] {
             CWnd* before = c.spin.SetBuddy(&c.buddy);
             c.spin.SetRange32(-5, 5);
             int lo = 0, hi = 0;
             c.spin.GetRange32(lo, hi);
             c.spin.SetPos32(3);
             // Starts as TRUE so that the 0 in the result proves GetPos32 cleared it. In the
             // expected "30" the 3 is the position and the 0 this flag.
             BOOL error = TRUE;
             const int pos = c.spin.GetPos32(&error);
             CString text;
             c.buddy.GetWindowText(text);
             return std::to_string(before == nullptr) + std::to_string(c.spin.GetBuddy() == &c.buddy) + ";" +
                    std::to_string(lo) + "," + std::to_string(hi) + ";" + std::to_string(pos) +
                    std::to_string(error) + ";" + std::string(text);
         },
         "11;-5,5;30;3"},
        {"spin 16-bit range packs upper low",
         [&] {
             // The negative bound shows whether the sign survives packing into 16 bits: -10 must
             // not come back as 65526.
             c.spin.SetRange(-10, 20);
             int lo = 0, hi = 0;
             c.spin.GetRange(lo, hi);
             return std::to_string(lo) + "," + std::to_string(hi);
         },
         "-10,20"},
        {"slider range past 16 bits, position, channel",
         [&] {
             // 100000 and 70000 both exceed 65535, so a range or position cut to 16 bits would
             // show up here.
             c.slider.SetRange(0, 100000);
             c.slider.SetPos(70000);
             int lo = 0, hi = 0;
             c.slider.GetRange(lo, hi);
             CRect channel;
             c.slider.GetChannelRect(&channel);
             return std::to_string(lo) + "," + std::to_string(hi) + ";" + std::to_string(c.slider.GetPos()) +
                    ";" + std::to_string(channel.left) + "," + std::to_string(channel.right) + "," +
                    std::to_string(channel.Height());
         },
         "0,100000;70000;8,192,4"},
        {"slider page and line sizes",
         [&] {
             c.slider.SetPageSize(25);
             // The setter answers the old line size, which is 1 by default.
             const int old = c.slider.SetLineSize(3);
             return std::to_string(c.slider.GetPageSize()) + "," + std::to_string(c.slider.GetLineSize()) +
                    "," + std::to_string(old);
         },
         "25,3,1"},
        {"progress",
         [&] {
             c.progress.SetRange(0, 1000);
             // The calls answer the value from before the change: SetPos gives 0, OffsetPos 400
             // and StepIt 450. The position goes 400, 450, 550, and 10 is the default step that
             // SetStep replaces.
             const int p0 = c.progress.SetPos(400);
             const int p1 = c.progress.OffsetPos(50);
             const int oldStep = c.progress.SetStep(100);
             const int p2 = c.progress.StepIt();
             int lo = 0, hi = 0;
             c.progress.GetRange(lo, hi);
             return std::to_string(p0) + "," + std::to_string(p1) + "," + std::to_string(oldStep) + "," +
                    std::to_string(p2) + "," + std::to_string(c.progress.GetPos()) + ";" +
                    std::to_string(lo) + "-" + std::to_string(hi);
         },
         "0,400,10,450,550;0-1000"},
    };
    for (const Case& k : cases)
        EXPECT_EQ(k.call(), k.expected) << k.what;
}

TEST(MfcSmallControls, AnUpDownStepTheParentAnswersOneIsBlocked) {
    Controls c;
    c.spin.SetRange32(0, 10);
    c.spin.SetPos32(4);
    struct Case {
        LRESULT answer;
        int pos;
    };
    // The blocked step comes first and leaves the position at 4, so both rounds log "delta:4,1".
    // The other way round, the second would start from 5.
    for (const Case k : {Case{1, 4}, Case{0, 5}}) {
        c.host.log.clear();
        c.host.deltaAnswer = k.answer;
        // The control is 16 x 20, so (8, 3) lies in its upper half.
        platform::testing::Click(c.spin.m_hWnd, {8, 3}); // the upper arrow
        // Fatal, because the next line reads the first entry.
        ASSERT_FALSE(c.host.log.empty());
        EXPECT_EQ(c.host.log[0], "delta:4,1");
        EXPECT_EQ(c.spin.GetPos32(), k.pos) << "answer " << k.answer;
    }
}

TEST(MfcControls, EachWrapperBindsByDataExchangeAndTemporariesAreOfTheirClass) {
    CHost host;
    ASSERT_TRUE(host.Make());
    // The windows below are made directly and not through a wrapper's Create, so their window
    // classes have to be registered beforehand.
    platform::mfc::EnsureCommonControls();
    Wrappers w;
    // References, not a structured binding: the lambdas below capture them.
    CListCtrl& list = w.list;
    CTreeCtrl& tree = w.tree;
    CHeaderCtrl& header = w.header;
    CTabCtrl& tabs = w.tabs;
    CSpinButtonCtrl& spin = w.spin;
    CSliderCtrl& slider = w.slider;
    CProgressCtrl& progress = w.progress;
    // isOfClass looks at the object before binding and probe works on it afterwards, so one row
    // covers both states of a control.
    struct Case {
        const char* cls;
        DWORD style;
        CWnd* wrapper;
        std::function<bool(CWnd*)> isOfClass; // the temporary object of the unbound control
        std::function<std::string()> probe;   // a member through the bound object
        std::string expected;
    };
    const std::vector<Case> cases = {
        {WC_LISTVIEW, LVS_REPORT, &list, [](CWnd* w) { return dynamic_cast<CListCtrl*>(w) != nullptr; },
         [&] {
             list.InsertColumn(0, "A");
             list.InsertColumn(1, "B");
             // The list's own header counts 2 items, one per column; a missing header gives -1
             // instead of a null access.
             CHeaderCtrl* h = list.GetHeaderCtrl();
             return std::to_string(list.InsertItem(0, "row")) + "," +
                    std::to_string(h ? h->GetItemCount() : -1);
         },
         "0,2"},
        {WC_TREEVIEW, 0, &tree, [](CWnd* w) { return dynamic_cast<CTreeCtrl*>(w) != nullptr; },
         [&] { return std::string(tree.GetItemText(tree.InsertItem("node"))); }, "node"},
        {WC_HEADER, 0, &header, [](CWnd* w) { return dynamic_cast<CHeaderCtrl*>(w) != nullptr; },
         [&] { return std::to_string(header.GetItemCount()); }, "0"},
        {WC_TABCONTROL, 0, &tabs, [](CWnd* w) { return dynamic_cast<CTabCtrl*>(w) != nullptr; },
         [&] { return std::to_string(tabs.InsertItem(0, "tab")); }, "0"},
        {UPDOWN_CLASS, 0, &spin, [](CWnd* w) { return dynamic_cast<CSpinButtonCtrl*>(w) != nullptr; },
         [&] {
             spin.SetRange32(0, 9);
             spin.SetPos32(9);
             return std::to_string(spin.GetPos32());
         },
         "9"},
        {TRACKBAR_CLASS, 0, &slider, [](CWnd* w) { return dynamic_cast<CSliderCtrl*>(w) != nullptr; },
         [&] {
             // 40 fits the default range of 0 to 100, so no range is set first.
             slider.SetPos(40);
             return std::to_string(slider.GetPos());
         },
         "40"},
        {PROGRESS_CLASS, 0, &progress, [](CWnd* w) { return dynamic_cast<CProgressCtrl*>(w) != nullptr; },
         [&] {
             progress.SetPos(30);
             return std::to_string(progress.GetPos());
         },
         "30"},
    };
    // The ids run from 301 up and match no entry in the host's map. One id per control lets
    // GetDlgItem find the right one although the windows overlap.
    int id = 300;
    for (const Case& c : cases) {
        ++id;
        // For a child window the menu argument carries the control id, hence the cast.
        HWND control =
            CreateWindowExA(0, c.cls, nullptr, WS_CHILD | WS_VISIBLE | c.style, 0, 0, 150, 60, host.m_hWnd,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
        ASSERT_TRUE(control) << c.cls;
        // Has to come before the exchange: afterwards the same lookup answers the bound wrapper,
        // as checked below.
        EXPECT_TRUE(c.isOfClass(host.GetDlgItem(id))) << c.cls;
        // FALSE makes this an exchange from data to controls.
        CDataExchange dx(&host, FALSE);
        DDX_Control(&dx, id, *c.wrapper);
        DDX_Control(&dx, id, *c.wrapper); // a second exchange leaves the binding
        EXPECT_EQ(CWnd::FromHandlePermanent(control), c.wrapper) << c.cls;
        EXPECT_EQ(host.GetDlgItem(id), c.wrapper) << c.cls;
        EXPECT_EQ(c.probe(), c.expected) << c.cls;
    }
}

} // namespace
