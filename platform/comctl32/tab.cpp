// The tab control: items with text, image and data, the selection with TCN_SELCHANGING /
// TCN_SELCHANGE and NM_CLICK, and TCM_ADJUSTRECT on fixed metrics.
//
// Metrics (at the control's font): a row of tabs is the font's height plus 7 and starts 2 pixels
// down; a tab is its text's width plus 12 (plus the image and 4) and the tabs start 2 pixels in;
// several rows (TCS_MULTILINE) stack in item order. The display area lies below the rows: its frame
// is 2 pixels and 2 more of margin, so TCM_ADJUSTRECT(FALSE) moves the left, right and bottom in by
// 4 and the top down by 4 plus the rows' height, and TCM_ADJUSTRECT(TRUE) undoes exactly that.
#include "platform/comctl32/classes.h"
#include "platform/comctl32/control.h"
#include "platform/user32/dialogs.h"

#include <algorithm>
#include <vector>

namespace platform::comctl32 {
namespace {

// kPadding covers both sides of the text together; Paint puts half of it, 6, in front.
constexpr int kTop = 2, kLeft = 2, kPadding = 12, kFrame = 4;

struct Tab {
    std::string text;
    // A negative index means no image: Width then reserves no room and Paint draws none.
    int image = -1;
    LPARAM param = 0;
    DWORD state = 0;
};

// Tab rectangles are not stored: Layout recomputes them from the tabs, style, font and client size
// whenever painting, hit testing or row counting needs them. What must stay in step is selected_,
// an index into tabs_ or -1 for none, which inserting and deleting have to adjust.
class TabControl : public Control {
public:
    TabControl(HWND w, const CREATESTRUCTA&) : Control(w) {}

    LRESULT Message(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
        case WM_GETDLGCODE:
            // Without this a dialog would use the arrow keys to move the focus, and WM_KEYDOWN
            // below would not see them.
            return DLGC_WANTARROWS;
        case WM_SETFOCUS:
        // The focus rectangle depends on the focus, and the wrapping of rows on the width, so each
        // of these needs a repaint.
        case WM_KILLFOCUS:
        case WM_SIZE:
            Invalidate();
            return 0;
        case WM_LBUTTONDOWN: {
            SetFocus(window_);
            // The tab changes on the press, while NM_CLICK waits for the release and EndClick's
            // agreement.
            const int i = HitTest(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, nullptr);
            if (i >= 0) Choose(i);
            BeginClick();
            return 0;
        }
        case WM_LBUTTONUP:
            if (EndClick()) NotifyCode(NM_CLICK);
            return 0;
        case WM_RBUTTONUP:
            NotifyCode(NM_RCLICK);
            return 0;
        case WM_KEYDOWN: {
            NMTCKEYDOWN down{};
            down.wVKey = static_cast<WORD>(wParam);
            // The parent hears of the key before the selection moves. With nothing selected, the
            // right arrow picks tab 0 and the left one does nothing.
            Notify(TCN_KEYDOWN, &down.hdr);
            if (wParam == VK_LEFT && selected_ > 0) Choose(selected_ - 1);
            if (wParam == VK_RIGHT && selected_ + 1 < Count()) Choose(selected_ + 1);
            return 0;
        }
        case TCM_GETIMAGELIST:
            return reinterpret_cast<LRESULT>(images_);
        case TCM_SETIMAGELIST: {
            HIMAGELIST old = images_;
            // Just the handle is kept; this class does not destroy the list, and the previous
            // handle goes back to the caller.
            images_ = reinterpret_cast<HIMAGELIST>(lParam);
            Invalidate();
            return reinterpret_cast<LRESULT>(old);
        }
        case TCM_GETITEMCOUNT:
            return Count();
        case TCM_INSERTITEMA: {
            const auto* item = reinterpret_cast<const TCITEMA*>(lParam);
            if (!item) return -1;
            // An index past the end appends: 99 with three tabs inserts at 3. A negative one
            // inserts at the front.
            const int at = std::clamp(static_cast<int>(wParam), 0, Count());
            tabs_.insert(tabs_.begin() + at, Tab{});
            Apply(tabs_[static_cast<size_t>(at)], *item);
            // Keeps the same tab selected when one goes in at or before it: with 2 selected, an
            // insertion at 1 makes it 3.
            if (selected_ >= at) ++selected_;
            if (selected_ < 0) selected_ = 0; // the first tab is selected as it comes
            Invalidate();
            return at;
        }
        case TCM_SETITEMA: {
            const auto* item = reinterpret_cast<const TCITEMA*>(lParam);
            if (!item || !Valid(static_cast<int>(wParam))) return FALSE;
            Apply(tabs_[wParam], *item);
            Invalidate();
            return TRUE;
        }
        case TCM_GETITEMA: {
            auto* item = reinterpret_cast<TCITEMA*>(lParam);
            if (!item || !Valid(static_cast<int>(wParam))) return FALSE;
            const Tab& t = tabs_[wParam];
            // The mask chooses which members are written; the others keep what the caller had in
            // them. State bits outside dwStateMask come back as zero.
            if (item->mask & TCIF_TEXT) CopyOut(t.text, item->pszText, item->cchTextMax);
            if (item->mask & TCIF_IMAGE) item->iImage = t.image;
            if (item->mask & TCIF_PARAM) item->lParam = t.param;
            if (item->mask & TCIF_STATE) item->dwState = t.state & item->dwStateMask;
            return TRUE;
        }
        case TCM_DELETEITEM: {
            const int i = static_cast<int>(wParam);
            if (!Valid(i)) return FALSE;
            tabs_.erase(tabs_.begin() + i);
            // Deleting the selected tab leaves none selected, with no notification sent here.
            // Deleting an earlier one shifts the index: 3 becomes 2 when tab 1 goes.
            if (selected_ == i)
                selected_ = -1;
            else if (selected_ > i)
                --selected_;
            Invalidate();
            return TRUE;
        }
        case TCM_DELETEALLITEMS:
            tabs_.clear();
            selected_ = -1;
            Invalidate();
            return TRUE;
        case TCM_GETITEMRECT: {
            auto* r = reinterpret_cast<RECT*>(lParam);
            if (!r || !Valid(static_cast<int>(wParam))) return FALSE;
            *r = Layout()[wParam];
            return TRUE;
        }
        case TCM_GETCURSEL:
            return selected_;
        case TCM_SETCURSEL: {
            // No notifications: the caller knows.
            const int old = selected_;
            // A bad index leaves the selection alone. The -1 is also what a successful call
            // returns when nothing was selected before.
            if (!Valid(static_cast<int>(wParam))) return -1;
            selected_ = static_cast<int>(wParam);
            Invalidate();
            return old;
        }
        case TCM_HITTEST: {
            auto* info = reinterpret_cast<TCHITTESTINFO*>(lParam);
            return info ? HitTest(info->pt, &info->flags) : -1;
        }
        case TCM_ADJUSTRECT: {
            auto* r = reinterpret_cast<RECT*>(lParam);
            if (!r) return 0;
            // With a row height of 20 and one row this is 24, so a window rectangle of 0, 0, 200,
            // 100 becomes the display area 4, 24, 196, 96.
            const int top = Rows() * RowHeight() + kFrame;
            if (wParam) { // display rectangle to window rectangle
                r->left -= kFrame;
                r->right += kFrame;
                r->bottom += kFrame;
                r->top -= top;
            } else {
                r->left += kFrame;
                r->right -= kFrame;
                r->bottom -= kFrame;
                r->top += top;
            }
            return 0;
        }
        case TCM_GETROWCOUNT:
            return Rows();
        default:
            return Control::Message(message, wParam, lParam);
        }
    }

    void Paint(HDC dc) override {
        RECT client;
        GetClientRect(window_, &client);
        // The frame begins where the last row ends and is drawn before the tabs, so that the
        // selected tab can cover part of its top line.
        const int top = kTop + Rows() * RowHeight();
        RECT frame{0, top, client.right, client.bottom};
        DrawEdge(dc, &frame, EDGE_RAISED, BF_RECT);
        HGDIOBJ oldFont = SelectObject(dc, Font());
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, SysColor(IsWindowEnabled(window_) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
        const std::vector<RECT> rects = Layout();
        for (int i = 0; i < Count(); ++i) {
            RECT r = rects[static_cast<size_t>(i)];
            // The selected tab grows 2 pixels to the left, top and right, and 1 down; in the
            // bottom row that extra pixel overlaps the frame and joins the two.
            if (i == selected_) r = RECT{r.left - 2, r.top - 2, r.right + 2, r.bottom + 1};
            FillSolid(dc, r, SysColor(COLOR_BTNFACE));
            RECT edge = r;
            // The bottom edge is left out so that the tab stays open towards the display area.
            DrawEdge(dc, &edge, EDGE_RAISED, BF_LEFT | BF_TOP | BF_RIGHT);
            RECT text{r.left + kPadding / 2, r.top, r.right - kPadding / 2, r.bottom};
            const Tab& t = tabs_[static_cast<size_t>(i)];
            if (images_ && t.image >= 0) {
                int cx = 0, cy = 0;
                ImageList_GetIconSize(images_, &cx, &cy);
                ImageList_Draw(images_, t.image, dc, text.left, r.top + (r.bottom - r.top - cy) / 2,
                               ILD_TRANSPARENT);
                // The image and its gap of 4 must match what Width adds, or the text would no
                // longer fit its tab.
                text.left += cx + 4;
            }
            DrawTextA(dc, t.text.c_str(), -1, &text, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
            if (i == selected_ && GetFocus() == window_) {
                RECT focus{r.left + 3, r.top + 3, r.right - 3, r.bottom - 2};
                DrawFocusRect(dc, &focus);
            }
        }
        // Puts back the font the device context came with, so the control's font is not left
        // selected in it.
        SelectObject(dc, oldFont);
    }

private:
    int Count() const { return static_cast<int>(tabs_.size()); }
    bool Valid(int i) const { return i >= 0 && i < Count(); }
    int RowHeight() const { return TextHeight() + 7; }
    // A text 40 wide gives 52, or 72 with an image 16 wide.
    int Width(const Tab& t) const {
        int w = TextWidth(t.text) + kPadding;
        if (images_ && t.image >= 0) {
            int cx = 0, cy = 0;
            ImageList_GetIconSize(images_, &cx, &cy);
            w += cx + 4;
        }
        return w;
    }
    // Returns one rectangle per tab in item order, in client coordinates, so callers index the
    // result with the tab's own index.
    std::vector<RECT> Layout() const {
        RECT client;
        GetClientRect(window_, &client);
        const bool multi = Style() & TCS_MULTILINE;
        // Zero means each tab has its own width; with TCS_FIXEDWIDTH all take the widest one's.
        int fixed = 0;
        if (Style() & TCS_FIXEDWIDTH)
            for (const Tab& t : tabs_)
                fixed = std::max(fixed, Width(t));
        std::vector<RECT> out;
        int x = kLeft, row = 0;
        const int h = RowHeight();
        for (const Tab& t : tabs_) {
            const int w = fixed ? fixed : Width(t);
            // In a client 200 wide the limit is 198: tabs of 80 sit at 2 and 82, and the third,
            // which would end at 242, starts a new row. Testing x > kLeft keeps a tab wider than
            // the client from leaving an empty row before it.
            if (multi && x > kLeft && x + w > client.right - kLeft) {
                ++row;
                x = kLeft;
            }
            out.push_back(RECT{x, kTop + row * h, x + w, kTop + (row + 1) * h});
            x += w;
        }
        return out;
    }
    int Rows() const {
        const std::vector<RECT> rects = Layout();
        // Rows stack in item order, so the last tab is in the lowest one: a bottom of 42 with rows
        // of 20 gives 2. With no tabs one row is still counted, which keeps its space above the
        // frame.
        return rects.empty() ? 1 : static_cast<int>((rects.back().bottom - kTop) / RowHeight());
    }
    // Tests the plain rectangles from Layout, so the extra pixels Paint gives the selected tab do
    // not count as part of it.
    int HitTest(POINT p, UINT* flags) const {
        const std::vector<RECT> rects = Layout();
        for (int i = 0; i < Count(); ++i)
            if (Inside(rects[static_cast<size_t>(i)], p)) {
                if (flags) *flags = TCHT_ONITEMLABEL;
                return i;
            }
        if (flags) *flags = TCHT_NOWHERE;
        return -1;
    }
    void Apply(Tab& t, const TCITEMA& item) {
        if (item.mask & TCIF_TEXT) t.text = TextOf(item.pszText);
        if (item.mask & TCIF_IMAGE) t.image = item.iImage;
        if (item.mask & TCIF_PARAM) t.param = item.lParam;
        // Bits outside dwStateMask survive: state 1 with mask 2 and new state 2 becomes 3.
        if (item.mask & TCIF_STATE)
            t.state = (t.state & ~item.dwStateMask) | (item.dwState & item.dwStateMask);
    }
    // The user's choice: TCN_SELCHANGING (TRUE keeps the old tab), then TCN_SELCHANGE.
    void Choose(int i) {
        if (i == selected_) return;
        if (NotifyCode(TCN_SELCHANGING)) return;
        // Checked again because the parent may have deleted tabs while handling TCN_SELCHANGING.
        if (!Valid(i)) return;
        // Set before TCN_SELCHANGE goes out, so a parent that asks for TCM_GETCURSEL in its
        // handler gets the new tab.
        selected_ = i;
        Invalidate();
        NotifyCode(TCN_SELCHANGE);
    }

    std::vector<Tab> tabs_;
    int selected_ = -1;
    HIMAGELIST images_ = nullptr;
};

} // namespace

void RegisterTab() {
    // With CS_DBLCLKS the second press of a double click arrives as WM_LBUTTONDBLCLK, which
    // TabControl leaves to Control::Message.
    RegisterControlClass(WC_TABCONTROLA, &ControlProc<TabControl>, CS_DBLCLKS, COLOR_BTNFACE);
}

} // namespace platform::comctl32
