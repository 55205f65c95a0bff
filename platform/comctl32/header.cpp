// The header control: columns with text, width, format and data; clicks and divider drags tell
// the parent (HDN_*); the classic raised buttons.
#include "platform/comctl32/classes.h"
#include "platform/comctl32/control.h"
#include "platform/user32/dialogs.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace platform::comctl32 {
namespace {

// Keeps a row of columns in a vector and turns mouse input on them into notifications to the
// parent. Messages read or edit the vector, and painting and hit testing both add up the same
// widths from the left, so no positions are stored. A button press begins either a divider drag or
// a column press, and the move, release and capture messages carry it on through shared state.
// Width changes from a drag and changes asked for by message go through one path, which lets the
// parent refuse them.
constexpr int kDividerGrip = 4; // pixels each side of a divider that start a drag

struct Column {
    std::string text;
    int width = 0;
    int fmt = HDF_LEFT | HDF_STRING;
    LPARAM param = 0;
    int image = 0;
};

// At most one gesture is under way: tracking_ is set during a divider drag and pressed_ during a
// button press, and -1 means neither.
class Header : public Control {
public:
    Header(HWND w, const CREATESTRUCTA&) : Control(w) {}

    LRESULT Message(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
        case HDM_GETITEMCOUNT:
            return static_cast<LRESULT>(columns_.size());
        case HDM_INSERTITEMA: {
            const auto* item = reinterpret_cast<const HDITEMA*>(lParam);
            if (!item) return -1;
            // A position past the end appends: with 3 columns, wParam 10 becomes 3. The position
            // really used is returned.
            const size_t at = std::min(static_cast<size_t>(wParam), columns_.size());
            columns_.insert(columns_.begin() + static_cast<ptrdiff_t>(at), Column{});
            // The new column starts with the defaults, and only the fields named in the mask
            // overwrite them. This path does not ask the parent, unlike HDM_SETITEMA.
            Apply(columns_[at], *item);
            Invalidate();
            return static_cast<LRESULT>(at);
        }
        case HDM_DELETEITEM:
            if (wParam >= columns_.size()) return FALSE;
            columns_.erase(columns_.begin() + static_cast<ptrdiff_t>(wParam));
            Invalidate();
            return TRUE;
        case HDM_GETITEMA: {
            auto* item = reinterpret_cast<HDITEMA*>(lParam);
            if (!item || wParam >= columns_.size()) return FALSE;
            const Column& c = columns_[wParam];
            if (item->mask & HDI_WIDTH) item->cxy = c.width;
            if (item->mask & HDI_TEXT) CopyOut(c.text, item->pszText, item->cchTextMax);
            if (item->mask & HDI_FORMAT) item->fmt = c.fmt;
            if (item->mask & HDI_LPARAM) item->lParam = c.param;
            if (item->mask & HDI_IMAGE) item->iImage = c.image;
            // Columns are stored in the order they are shown, so the order reported is the index
            // itself.
            if (item->mask & HDI_ORDER) item->iOrder = static_cast<int>(wParam);
            return TRUE;
        }
        case HDM_SETITEMA: {
            const auto* item = reinterpret_cast<const HDITEMA*>(lParam);
            if (!item || wParam >= columns_.size()) return FALSE;
            // FALSE here can also mean that the parent refused the change.
            return Change(static_cast<int>(wParam), *item) ? TRUE : FALSE;
        }
        case HDM_LAYOUT: {
            // The header takes a row of its height at the top of the rectangle given.
            auto* layout = reinterpret_cast<HDLAYOUT*>(lParam);
            if (!layout || !layout->prc || !layout->pwpos) return FALSE;
            // A hidden header still answers, but with no height, so the caller's rectangle stays
            // whole.
            const int height = (Style() & HDS_HIDDEN) ? 0 : Height();
            RECT& r = *layout->prc;
            *layout->pwpos = WINDOWPOS{window_, nullptr, r.left, r.top, r.right - r.left, height, 0};
            // The rest of the rectangle is left for the caller's content. With a rectangle of 0,
            // 0, 300, 200 and a height of 20, the header is placed at 0, 0 with size 300 x 20 and
            // the top becomes 20.
            r.top += height;
            return TRUE;
        }
        case HDM_HITTEST: {
            auto* info = reinterpret_cast<HDHITTESTINFO*>(lParam);
            if (!info) return -1;
            return HitTest(info);
        }
        case HDM_GETITEMRECT: {
            auto* r = reinterpret_cast<RECT*>(lParam);
            if (!r || wParam >= columns_.size()) return FALSE;
            *r = ItemRect(static_cast<int>(wParam));
            return TRUE;
        }
        case HDM_SETIMAGELIST: {
            // The header only holds the handle and does not destroy the list. The previous handle
            // goes back to the caller.
            HIMAGELIST old = images_;
            images_ = reinterpret_cast<HIMAGELIST>(lParam);
            Invalidate();
            return reinterpret_cast<LRESULT>(old);
        }
        case HDM_GETIMAGELIST:
            return reinterpret_cast<LRESULT>(images_);
        case WM_LBUTTONDOWN: {
            HDHITTESTINFO info{POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, 0, -1};
            HitTest(&info);
            // HitTest prefers dividers to column bodies, so a press close to an edge resizes even
            // when the header has buttons.
            if ((info.flags & HHT_ONDIVIDER) && info.iItem >= 0) {
                NMHEADERA n{};
                n.iItem = info.iItem;
                HDITEMA item{};
                item.mask = HDI_WIDTH;
                item.cxy = columns_[static_cast<size_t>(info.iItem)].width;
                n.pitem = &item;
                // A nonzero answer from the parent stops the drag before any state or capture is
                // set.
                if (Notify(HDN_BEGINTRACKA, &n.hdr)) return 0;
                tracking_ = info.iItem;
                // This keeps the distance between the pointer and the divider, so the column does
                // not jump when the drag starts. If a column starts at 100 with width 50 and is
                // pressed at 151, trackStart_ is 101; moving to 171 gives width 70.
                trackStart_ = info.pt.x - columns_[static_cast<size_t>(info.iItem)].width;
                SetCapture(window_);
            } else if ((info.flags & HHT_ONHEADER) && (Style() & HDS_BUTTONS)) {
                pressed_ = info.iItem;
                // With the capture held, the release arrives here even when the pointer has left
                // the header.
                SetCapture(window_);
                Invalidate();
            }
            return 0;
        }
        case WM_MOUSEMOVE:
            if (tracking_ >= 0) {
                // Dragging left past the column's start stops at width 0.
                const int width = std::max(0, GET_X_LPARAM(lParam) - trackStart_);
                NMHEADERA n{};
                n.iItem = tracking_;
                HDITEMA item{};
                item.mask = HDI_WIDTH;
                item.cxy = width;
                n.pitem = &item;
                // The column resizes while the pointer moves. A nonzero answer to HDN_TRACKA skips
                // the change for this move, and Change can still be refused through
                // HDN_ITEMCHANGING.
                if (!Notify(HDN_TRACKA, &n.hdr)) Change(tracking_, item);
            }
            return 0;
        case WM_LBUTTONUP: {
            if (tracking_ >= 0) {
                // The index is copied and the state cleared before ReleaseCapture, because that
                // call sends WM_CAPTURECHANGED, which resets both gesture fields.
                const int column = tracking_;
                tracking_ = -1;
                ReleaseCapture();
                NMHEADERA n{};
                n.iItem = column;
                HDITEMA item{};
                item.mask = HDI_WIDTH;
                // The moves have already applied the width, so the end notification reports what
                // the column now has.
                item.cxy = columns_[static_cast<size_t>(column)].width;
                n.pitem = &item;
                Notify(HDN_ENDTRACKA, &n.hdr);
            } else if (pressed_ >= 0) {
                const int column = pressed_;
                pressed_ = -1;
                ReleaseCapture();
                Invalidate();
                const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
                // A click counts only if the button is released over the column it was pressed on.
                // The count is checked first because ItemRect indexes the vector directly.
                if (static_cast<size_t>(column) < columns_.size() && Inside(ItemRect(column), p)) {
                    NMHEADERA n{};
                    n.iItem = column;
                    Notify(HDN_ITEMCLICKA, &n.hdr);
                }
            }
            return 0;
        }
        case WM_LBUTTONDBLCLK: {
            HDHITTESTINFO info{POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, 0, -1};
            HitTest(&info);
            if ((info.flags & HHT_ONDIVIDER) && info.iItem >= 0) {
                NMHEADERA n{};
                n.iItem = info.iItem;
                Notify(HDN_DIVIDERDBLCLICKA, &n.hdr);
            }
            return 0;
        }
        case WM_CAPTURECHANGED:
            // Losing the capture for any reason drops the gesture without a click or end
            // notification. The repaint raises a pressed button again.
            tracking_ = pressed_ = -1;
            Invalidate();
            return 0;
        default:
            return Control::Message(message, wParam, lParam);
        }
    }

    void Paint(HDC dc) override {
        RECT client;
        GetClientRect(window_, &client);
        HGDIOBJ oldFont = SelectObject(dc, Font());
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, SysColor(IsWindowEnabled(window_) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
        // Follows the right edge of the last column painted. It stays 0 without columns, so the
        // filler below then covers the whole row.
        int right = 0;
        for (size_t i = 0; i < columns_.size(); ++i) {
            RECT r = ItemRect(static_cast<int>(i));
            right = r.right;
            FillSolid(dc, r, SysColor(COLOR_BTNFACE));
            RECT edge = r;
            DrawEdge(dc, &edge, static_cast<int>(i) == pressed_ ? BDR_SUNKENOUTER : EDGE_RAISED, BF_RECT);
            // Six pixels on each side keep the image and text clear of the raised edge.
            RECT text{r.left + 6, r.top, r.right - 6, r.bottom};
            if (images_ && (columns_[i].fmt & HDF_IMAGE)) {
                int cx = 0, cy = 0;
                ImageList_GetIconSize(images_, &cx, &cy);
                // The image is centred vertically: in a row 23 high, an image 16 high starts 3
                // pixels down.
                ImageList_Draw(images_, columns_[i].image, dc, text.left, r.top + (r.bottom - r.top - cy) / 2,
                               ILD_TRANSPARENT);
                // Text starts 4 pixels after the image, so a 16 pixel image moves it 20 to the
                // right.
                text.left += cx + 4;
            }
            // A value other than right or centre is drawn left-aligned.
            const int justify = columns_[i].fmt & HDF_JUSTIFYMASK;
            const UINT format = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS |
                                (justify == HDF_RIGHT    ? DT_RIGHT
                                 : justify == HDF_CENTER ? DT_CENTER
                                                         : DT_LEFT);
            DrawTextA(dc, columns_[i].text.c_str(), -1, &text, format);
        }
        // The rest of the row is an empty button, as the classic header shows it.
        if (right < client.right) {
            RECT rest{right, 0, client.right, client.bottom};
            FillSolid(dc, rest, SysColor(COLOR_BTNFACE));
            DrawEdge(dc, &rest, EDGE_RAISED, BF_RECT);
        }
        // The font is taken out of the device context again, which leaves the context as the
        // caller passed it.
        SelectObject(dc, oldFont);
    }

private:
    // The 7 extra pixels leave room around the text: a text height of 13 gives a row of 20.
    int Height() const { return TextHeight() + 7; }

    // Copies just the fields named in the mask and leaves the others as they were. It sends no
    // notification and does not repaint; the callers do that.
    static void Apply(Column& c, const HDITEMA& item) {
        // Negative widths become 0, so column edges never run backwards in ItemRect and HitTest.
        if (item.mask & HDI_WIDTH) c.width = std::max(0, item.cxy);
        if (item.mask & HDI_TEXT) c.text = TextOf(item.pszText);
        if (item.mask & HDI_FORMAT) c.fmt = item.fmt;
        if (item.mask & HDI_LPARAM) c.param = item.lParam;
        if (item.mask & HDI_IMAGE) c.image = item.iImage;
    }

    // HDN_ITEMCHANGING (TRUE refuses), the change, HDN_ITEMCHANGED.
    bool Change(int index, const HDITEMA& item) {
        NMHEADERA n{};
        n.iItem = index;
        // The parent is handed a copy, so fields it writes there do not alter what is applied to
        // the column.
        HDITEMA copy = item;
        n.pitem = &copy;
        if (Notify(HDN_ITEMCHANGINGA, &n.hdr)) return false;
        // The index is checked after the notification too, because the parent may delete columns
        // while handling it.
        if (static_cast<size_t>(index) >= columns_.size()) return false;
        Apply(columns_[static_cast<size_t>(index)], item);
        Invalidate();
        // The pointer is set again in case the parent replaced it during the first notification.
        n.pitem = &copy;
        Notify(HDN_ITEMCHANGEDA, &n.hdr);
        return true;
    }

    // The left edge is the sum of the widths before the column. With widths 100, 50 and 80, index
    // 2 spans 150 to 230. The index must be valid, since nothing here checks it.
    RECT ItemRect(int index) const {
        RECT client;
        GetClientRect(window_, &client);
        int x = 0;
        for (int i = 0; i < index; ++i)
            x += columns_[static_cast<size_t>(i)].width;
        return RECT{x, 0, x + columns_[static_cast<size_t>(index)].width, client.bottom};
    }

    LRESULT HitTest(HDHITTESTINFO* info) const {
        RECT client;
        GetClientRect(window_, &client);
        const POINT p = info->pt;
        info->iItem = -1;
        info->flags = 0;
        if (p.y < 0) info->flags |= HHT_ABOVE;
        if (p.y >= client.bottom) info->flags |= HHT_BELOW;
        if (p.x < 0) info->flags |= HHT_TOLEFT;
        if (p.x >= client.right) info->flags |= HHT_TORIGHT;
        // Outside the client area only the direction flags are set, and two may combine, such as
        // above and to the left. No column is reported.
        if (info->flags) return -1;
        // A divider first (the one nearest the point), then the column under it.
        int x = 0, nearest = kDividerGrip;
        for (size_t i = 0; i < columns_.size(); ++i) {
            const int right = x + columns_[i].width;
            // The comparison is strict, so a divider at 100 answers from 97 to 103. On equal
            // distances the earlier column wins, which includes the case of a zero-width column
            // sharing its neighbour's edge.
            if (std::abs(p.x - right) < nearest) {
                nearest = std::abs(p.x - right);
                info->flags = HHT_ONDIVIDER;
                info->iItem = static_cast<int>(i);
            }
            x = right;
        }
        if (info->flags) return info->iItem;
        x = 0;
        for (size_t i = 0; i < columns_.size(); ++i) {
            const int right = x + columns_[i].width;
            // The left edge belongs to the column and the right edge to the next one, so a point
            // falls in at most one column and never in one of zero width.
            if (p.x >= x && p.x < right) {
                info->flags = HHT_ONHEADER;
                info->iItem = static_cast<int>(i);
                return info->iItem;
            }
            x = right;
        }
        // Reached inside the header but to the right of the last column; iItem is still -1.
        if (!info->flags) info->flags = HHT_NOWHERE;
        return info->iItem;
    }

    std::vector<Column> columns_;
    HIMAGELIST images_ = nullptr;
    // Indexes into columns_, with -1 for no gesture. trackStart_ has meaning only while tracking_
    // is set.
    int tracking_ = -1, trackStart_ = 0, pressed_ = -1;
};

} // namespace

void RegisterHeader() {
    // CS_DBLCLKS is needed for Windows to send WM_LBUTTONDBLCLK, which the divider double click
    // depends on.
    RegisterControlClass(WC_HEADERA, &ControlProc<Header>, CS_DBLCLKS, COLOR_BTNFACE);
}

} // namespace platform::comctl32
