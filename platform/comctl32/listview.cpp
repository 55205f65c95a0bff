// The list view: rows of text, images, state bits and data in four views (icons, small icons,
// list, report with a header of columns), selection and focus with their notifications, label
// editing, hit tests, sorting with a callback, a background colour or image.
//
// Metrics (at the control's font): a row is the font's height or the small image's, whichever is
// taller, plus 2; the header is the font's height plus 7; list-view columns are 100 pixels wide
// until set; icon cells default to the normal image's size plus 43 each way.
#include "platform/comctl32/classes.h"
#include "platform/comctl32/control.h"
#include "platform/user32/dialogs.h"
#include "platform/win32/text.h"

#include <algorithm>
#include <numeric>
#include <optional>
#include <utility>
#include <vector>

namespace platform::comctl32 {
namespace {

// Keeps a list view's rows and columns in vectors and answers its messages, painting and input
// from them. Message offers a message to five handler groups in turn and falls back to Control.
// Painting, hit tests and scrolling share one geometry, worked out afresh from the view style,
// font, image lists and scroll state: top_ for report and list, origin_ for the icon views. Row
// changes pass through methods that notify the parent, whose code may change the list before the
// call returns. Columns are held here and mirrored into a child header, whose width changes come
// back through WM_NOTIFY.
constexpr int kListColumnWidth = 100;
constexpr int kIconMargin = 43;

// One row. position is in view coordinates, not client ones, and counts only while placed is set
// and the list does not auto-arrange; otherwise Position works the place out from the index. state
// holds the LVIS_ bits, with the state image's number in bits 12 to 15 and the overlay's in bits 8
// to 11.
struct Item {
    std::string text;
    std::vector<std::string> subItems; // the texts of columns 1.., only as far as set
    LPARAM param = 0;
    POINT position{};
    UINT state = 0;
    int image = 0;
    int indent = 0;
    // While this is set TextFor passes over text and asks the parent. Sub-items have no such flag:
    // a marker in their own string does the same job.
    bool callbackText = false;
    bool placed = false; // given a position of its own in the icon views
};

// subItem picks the text a column shows when painted: a value above 0 is used as it is, otherwise
// the column's own index serves. Column 0 shows the row's main text whatever subItem holds.
struct ColumnInfo {
    int fmt = LVCFMT_LEFT;
    int width = 0;
    std::string text;
    int subItem = 0;
};

// Notify runs the parent's code before it returns, and that code can send messages back here that
// add or delete rows. A reference into items_ held across such a call may dangle and an index may
// be out of range, so Valid is tested again at many points below.
class ListView : public Control {
public:
    ListView(HWND w, const CREATESTRUCTA&) : Control(w) {}
    ~ListView() override {
        if (ownState_) ImageList_Destroy(state_);
    }

    LRESULT Message(UINT message, WPARAM wParam, LPARAM lParam) override;
    void Paint(HDC dc) override;

private:
    // The message groups Message hands a message to, each answering those it knows.
    // The window's own messages: size, paint, scrolling, style, font, focus, mouse, keys and the
    // header's notifications.
    std::optional<LRESULT> WindowMessage(UINT message, WPARAM wParam, LPARAM lParam);
    // Colours, image lists, the extended style and the background image.
    std::optional<LRESULT> LookMessage(UINT message, WPARAM wParam, LPARAM lParam);
    // The items: adding, changing and deleting them, their states, texts and order, finding them.
    std::optional<LRESULT> ItemMessage(UINT message, WPARAM wParam, LPARAM lParam);
    // Where the items are: rectangles and positions, hit tests, scrolling to them, the top item
    // and a page's count.
    std::optional<LRESULT> PlaceMessage(UINT message, WPARAM wParam, LPARAM lParam);
    // The columns and the header.
    std::optional<LRESULT> ColumnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    DWORD View() const { return Style() & LVS_TYPEMASK; }
    int Count() const { return static_cast<int>(items_.size()); }
    bool Valid(int i) const { return i >= 0 && i < Count(); }

    // --- Metrics
    SIZE ImageSize(HIMAGELIST list) const {
        // A missing list measures 0 by 0, so layouts without images close up with no case of their
        // own.
        int cx = 0, cy = 0;
        if (list) ImageList_GetIconSize(list, &cx, &cy);
        return SIZE{cx, cy};
    }
    int StateWidth() const { return state_ ? ImageSize(state_).cx : 0; }
    // The added 2 also keeps the height above 0, which the divisions by it rely on. A 13-pixel
    // font with 16-pixel images gives 18.
    int RowHeight() const { return std::max(TextHeight(), static_cast<int>(ImageSize(small_).cy)) + 2; }
    // Rows start below this height, so it is 0 without a header and while the header is hidden.
    // IsWindowVisible looks at the parents too, so it is also 0 while the list itself is hidden.
    int HeaderHeight() const { return header_ && IsWindowVisible(header_) ? TextHeight() + 7 : 0; }
    int ListColumnWidth() const { return listColumnWidth_ > 0 ? listColumnWidth_ : kListColumnWidth; }
    // The cell of an icon view. A part of spacing_ that is 0 means the default: without a normal
    // image list that is 32 + 43 = 75 pixels. Small icons ignore spacing_ and use the list
    // column's width and the row height.
    SIZE Spacing() const {
        if (View() == LVS_SMALLICON) return SIZE{ListColumnWidth(), RowHeight()};
        SIZE image = ImageSize(normal_);
        if (!normal_) image = SIZE{32, 32};
        return SIZE{spacing_.cx > 0 ? spacing_.cx : image.cx + kIconMargin,
                    spacing_.cy > 0 ? spacing_.cy : image.cy + kIconMargin};
    }
    RECT Client() const {
        RECT r;
        GetClientRect(window_, &r);
        return r;
    }
    // Held at 1 or more, since PartsOf and HitTest divide by it or take a remainder, and a window
    // can be lower than one row.
    int RowsPerColumn() const { return std::max(1, static_cast<int>(Client().bottom / RowHeight())); }
    int PerRow() const { return std::max(1, static_cast<int>(Client().right / Spacing().cx)); }
    int ReportWidth() const {
        int w = 0;
        for (const auto& c : columns_)
            w += c.width;
        return w;
    }
    // Counts whole rows. A client height of 200 with a header of 20 and rows of 18 gives 10. A
    // very low report gives 0, so callers that step by a page raise it to 1. The icon views treat
    // the full list as one page.
    int CountPerPage() const {
        switch (View()) {
        case LVS_REPORT:
            return std::max(0, static_cast<int>((Client().bottom - HeaderHeight()) / RowHeight()));
        case LVS_LIST:
            return RowsPerColumn() * std::max(1, static_cast<int>(Client().right / ListColumnWidth()));
        default:
            return Count();
        }
    }

    // The item's place in view coordinates (icon views), its cell's corner.
    POINT Position(int i) const {
        const Item& item = items_[static_cast<size_t>(i)];
        // LVS_AUTOARRANGE overrides a position the parent set but does not erase it, so it counts
        // again once the style is taken off.
        if (item.placed && !(Style() & LVS_AUTOARRANGE)) return item.position;
        const SIZE s = Spacing();
        // Cells fill from left to right, then down. With four 75-pixel cells in a row, item 6 is
        // in column 2 of row 1, at (150, 75).
        return POINT{(i % PerRow()) * s.cx, (i / PerRow()) * s.cy};
    }

    // The parts of an item in client coordinates.
    struct Parts {
        RECT bounds, state, icon, label;
    };
    // Nothing is cached, so the result follows inserts, scrolling and style changes at once. i
    // must be valid. In the icon and small-icon views the label is as wide as its text, so for a
    // callback item this call asks the parent and can run its code.
    Parts PartsOf(int i) const {
        Parts p{};
        const int row = RowHeight(), stateW = StateWidth();
        const Item& item = items_[static_cast<size_t>(i)];
        switch (View()) {
        case LVS_REPORT:
        case LVS_LIST: {
            int x = 0, y = 0, width = 0;
            if (View() == LVS_REPORT) {
                // Rows above top_ get a y above the header. With a header of 20, rows of 18 and
                // top_ at 3, row 5 starts at 20 + 2 * 18 = 56.
                y = HeaderHeight() + (i - top_) * row;
                width = std::max(ReportWidth(), columns_.empty() ? 0 : columns_[0].width);
                x = item.indent * ImageSize(small_).cx;
            } else {
                const int rows = RowsPerColumn();
                // Items run down a column, then on to the next, and top_ counts columns. With 10
                // rows a column and top_ at 1, item 23 is in column 2 at row 3: x is (2 - 1) * 100
                // = 100, y is 3 rows down.
                x = (i / rows - top_) * ListColumnWidth();
                y = (i % rows) * row;
                width = ListColumnWidth();
            }
            // A report row starts at 0 and spans the columns whatever its indent, so a repaint
            // covers the full row. Without columns the width is 0, and Paint then skips the row.
            p.bounds = RECT{0, y, width, y + row};
            if (View() == LVS_LIST) p.bounds = RECT{x, y, x + width, y + row};
            p.state = RECT{x + 2, y, x + 2 + stateW, y + row};
            const SIZE small = ImageSize(small_);
            p.icon = RECT{p.state.right, y, p.state.right + small.cx, y + row};
            const int labelRight =
                View() == LVS_REPORT ? (columns_.empty() ? width : columns_[0].width) : x + width;
            // The right edge never falls left of the left one. If column 0 is 10 wide and the icon
            // ends at 18, the label is empty at 20 instead of inverted.
            p.label =
                RECT{p.icon.right + 2, y, std::max(static_cast<int>(p.icon.right) + 2, labelRight), y + row};
            break;
        }
        case LVS_SMALLICON: {
            const POINT at = Position(i);
            const int x = at.x - origin_.x, y = at.y - origin_.y;
            p.state = RECT{x, y, x + stateW, y + row};
            const SIZE small = ImageSize(small_);
            p.icon = RECT{p.state.right, y, p.state.right + small.cx, y + row};
            const int label =
                std::min(TextWidth(TextFor(i)) + 4, static_cast<int>(Spacing().cx - (p.icon.right - x)));
            // The label takes the width of its text, cut to what the cell has left after the state
            // image and icon, but stays at least 4 pixels wide so that a row with empty text can
            // still be hit.
            p.label = RECT{p.icon.right + 2, y, p.icon.right + 2 + std::max(label, 4), y + row};
            p.bounds = RECT{x, y, p.label.right, y + row};
            break;
        }
        default: {
            const POINT at = Position(i);
            const int x = at.x - origin_.x, y = at.y - origin_.y;
            const SIZE s = Spacing();
            const SIZE image = normal_ ? ImageSize(normal_) : SIZE{32, 32};
            // The image is centred in the cell: 32 pixels in a cell of 75 leaves (75 - 32) / 2 =
            // 21 on the left. Its top is 2 below the cell's and the label starts 2 below its
            // bottom, so at y + 36 here. The state image stands to the left, level with the icon's
            // bottom.
            const int ix = x + (s.cx - image.cx) / 2;
            p.icon = RECT{ix, y + 2, ix + image.cx, y + 2 + image.cy};
            p.state = RECT{ix - stateW, p.icon.bottom - ImageSize(state_).cy, ix, p.icon.bottom};
            const int width = std::min(TextWidth(TextFor(i)) + 4, static_cast<int>(s.cx) - 2);
            const int lx = x + (s.cx - width) / 2;
            p.label = RECT{lx, p.icon.bottom + 2, lx + width, p.icon.bottom + 2 + TextHeight()};
            // state.left is the icon's left edge or further left, so taking the smaller of it and
            // the label's covers both. The bounds are what is drawn, which can be narrower than
            // the cell.
            p.bounds = RECT{std::min(p.label.left, p.state.left), y, std::max(p.label.right, p.icon.right),
                            p.label.bottom};
            break;
        }
        }
        (void)item;
        return p;
    }

    // The items that may show (all of them in the icon views).
    std::pair<int, int> ShownRange() const {
        // The extra row is the one cut off by the lower edge: with 10 whole rows and top_ at 3 the
        // range is 3 up to, but not including, 14.
        if (View() == LVS_REPORT) return {top_, std::min(Count(), top_ + CountPerPage() + 1)};
        if (View() == LVS_LIST) {
            // top_ counts columns here, so it is turned into an item index first. The range takes
            // one more column than fits, for the one cut off at the right. Both ends are held to
            // Count(), as top_ may lie past a list that has shrunk.
            const int first = top_ * RowsPerColumn();
            return {std::min(first, Count()), std::min(Count(), first + CountPerPage() + RowsPerColumn())};
        }
        return {0, Count()};
    }

    // --- Text through the parent for callback items
    std::string TextFor(int i, int sub = 0) const {
        const Item& item = items_[static_cast<size_t>(i)];
        // The main text is stored and needs no question to the parent. The reference is not used
        // again once AskText is called below, since the parent may move the rows.
        if (sub == 0 && !item.callbackText) return item.text;
        if (sub > 0) {
            const size_t s = static_cast<size_t>(sub - 1);
            if (s < item.subItems.size() && item.subItems[s] != "\x01") return item.subItems[s];
            // A column past the stored texts is plainly empty. The parent is asked only about
            // sub-items that were set to the callback value.
            if (s >= item.subItems.size()) return std::string();
        }
        return AskText(i, sub);
    }
    // The parent may fill the buffer or point pszText at a string of its own; either is copied
    // before this returns. Text in the buffer without a terminator ends at 260 characters, and a
    // null or a callback value left in pszText counts as empty.
    std::string AskText(int i, int sub) const {
        char buffer[260] = {};
        NMLVDISPINFOA info{};
        info.item.mask = LVIF_TEXT;
        info.item.iItem = i;
        info.item.iSubItem = sub;
        info.item.pszText = buffer;
        info.item.cchTextMax = sizeof buffer;
        info.item.lParam = items_[static_cast<size_t>(i)].param;
        Notify(LVN_GETDISPINFOA, &info.hdr);
        if (!info.item.pszText || info.item.pszText == LPSTR_TEXTCALLBACKA) return std::string();
        if (info.item.pszText == buffer) return std::string(buffer, strnlen(buffer, sizeof buffer));
        return std::string(info.item.pszText);
    }
    // I_IMAGECALLBACK sends the question to the parent. The record starts zeroed, so a parent that
    // leaves it alone gets image 0.
    int ImageFor(int i) const {
        const Item& item = items_[static_cast<size_t>(i)];
        if (item.image != I_IMAGECALLBACK) return item.image;
        NMLVDISPINFOA info{};
        info.item.mask = LVIF_IMAGE;
        info.item.iItem = i;
        info.item.lParam = item.param;
        Notify(LVN_GETDISPINFOA, &info.hdr);
        return info.item.iImage;
    }

    // --- Changes with their notifications
    LRESULT NotifyItem(UINT code, int i, UINT newState = 0, UINT oldState = 0, UINT changed = 0,
                       POINT at = {}) const {
        NMLISTVIEW n{};
        n.iItem = i;
        n.uNewState = newState;
        n.uOldState = oldState;
        n.uChanged = changed;
        n.ptAction = at;
        // An index of -1 is allowed and sends a data value of 0; DeleteAll uses it for the notice
        // about the full list.
        n.lParam = Valid(i) ? items_[static_cast<size_t>(i)].param : 0;
        return Notify(code, &n.hdr);
    }
    void InvalidateItem(int i) const {
        if (!Valid(i)) return;
        const RECT r = PartsOf(i).bounds;
        Invalidate(&r);
    }
    bool SetState(int i, UINT state, UINT mask);
    // Items whose masked bits already match are passed over, so the parent hears only of changes.
    // Count() is read again on each round because SetState notifies, and the parent may delete
    // rows meanwhile.
    void SetAllStates(UINT state, UINT mask, int except = -1) {
        for (int i = 0; i < Count(); ++i)
            if (i != except && (items_[static_cast<size_t>(i)].state & mask) != (state & mask))
                SetState(i, state, mask);
    }
    // The others are cleared first with i left out, so an item that is already selected does not
    // lose and regain its selection in front of the parent. With an invalid i this just clears the
    // selection.
    void SelectOnly(int i) {
        SetAllStates(0, LVIS_SELECTED, i);
        if (Valid(i)) SetState(i, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        EnsureVisible(i);
    }
    int Focused() const {
        for (int i = 0; i < Count(); ++i)
            if (items_[static_cast<size_t>(i)].state & LVIS_FOCUSED) return i;
        return -1;
    }

    // The text, image, data and indent a record gives.
    static void Apply(Item& item, const LVITEMA& in) {
        // LVIF_STATE is not handled here: Insert and SetItem deal with it themselves, because
        // selection and focus need their notices and effects on other items.
        if (in.mask & LVIF_TEXT) {
            item.callbackText = in.pszText == LPSTR_TEXTCALLBACKA;
            item.text = TextOf(in.pszText);
        }
        if (in.mask & LVIF_IMAGE) item.image = in.iImage;
        if (in.mask & LVIF_PARAM) item.param = in.lParam;
        if (in.mask & LVIF_INDENT) item.indent = in.iIndent;
    }
    int Insert(const LVITEMA& item);
    bool Delete(int i);
    void DeleteAll();
    bool GetItem(LVITEMA* item) const;
    bool SetItem(const LVITEMA& item);
    int Find(int start, const LVFINDINFOA& find) const;
    int HitTest(LVHITTESTINFO* info) const;
    bool EnsureVisible(int i);
    bool Sort(PFNLVCOMPARE compare, LPARAM sortParam, bool byIndex);
    void SetExtendedStyle(DWORD mask, DWORD style);
    void SyncHeader();
    void Layout();
    HWND EditLabel(int i);
    // Report view only: the item's hit test, with the column under the point in iSubItem; a
    // point right of the last column is no hit.
    int SubItemHitTest(LVHITTESTINFO* info) const;
    // Column 0 is the item's own rectangle of that part; another column is its cell.
    bool SubItemRect(int i, int column, int part, RECT* r) const;
    static void LabelEdited(HWND owner, const std::string& text, bool cancelled);

    // --- Input
    void Click(POINT p, WPARAM keys);
    // NM_CLICK, NM_DBLCLK or NM_RCLICK with the item under the point; answers that item.
    int NotifyClick(UINT code, POINT p, WPARAM keys) const {
        // A click on empty space still notifies, with item -1. The index comes from before the
        // parent was told, so the parent may have deleted that row by the time callers use it;
        // NotifyItem tests it again.
        LVHITTESTINFO hit{p, 0, -1, 0};
        NMITEMACTIVATE click{};
        click.iItem = HitTest(&hit);
        click.ptAction = p;
        click.uKeyFlags = static_cast<UINT>(keys);
        Notify(code, &click.hdr);
        return click.iItem;
    }
    void Key(WPARAM key);
    void ToggleCheck(int i) {
        // Image 2 goes back to 1, and another value, none included, becomes 2.
        // INDEXTOSTATEIMAGEMASK shifts the number left by 12, the reverse of the shift here.
        const UINT image = (items_[static_cast<size_t>(i)].state & LVIS_STATEIMAGEMASK) >> 12;
        SetState(i, INDEXTOSTATEIMAGEMASK(image == 2 ? 1 : 2), LVIS_STATEIMAGEMASK);
    }

    // The window's own scroll bars show what lies beyond the client area (none with
    // LVS_NOSCROLL): rows in the report view, columns in the list view, pixels in the icon views.
    // They follow the view before each paint and after each scroll.
    void SyncScrollBars();
    void Scroll(int bar, WORD code);
    void ScrollTo(int bar, int pos);
    SIZE IconExtent() const;
    // Set while SyncScrollBars runs. Showing or hiding a bar resizes the client area and can bring
    // messages back into this window before the call returns.
    bool syncing_ = false;
    void PaintItem(HDC dc, int i, NMLVCUSTOMDRAW* draw, bool notifyItems);
    void PaintBackground(HDC dc, const RECT& client);

    std::vector<Item> items_;
    std::vector<ColumnInfo> columns_;
    HWND header_ = nullptr;
    HIMAGELIST normal_ = nullptr, small_ = nullptr, state_ = nullptr;
    bool ownState_ = false;
    // Either background may be CLR_NONE: PaintBackground then leaves out its fill, and PaintItem
    // leaves out the one behind the text.
    COLORREF background_ = GetSysColor(COLOR_WINDOW), text_ = GetSysColor(COLOR_WINDOWTEXT),
             textBackground_ = GetSysColor(COLOR_WINDOW);
    DWORD extended_ = 0;
    // A part that is 0 stands for the default, which Spacing derives from the image size in use at
    // the time.
    SIZE spacing_{0, 0};
    int listColumnWidth_ = 0;
    int top_ = 0;    // first row (report) or column (list) shown
    // Added to a client point to get a view point, and taken from a view point to get a client
    // one. The report and list views do not use it.
    POINT origin_{}; // the icon views' scroll
    HWND edit_ = nullptr;
    // The row being edited, or -1. Delete moves it down when an earlier row goes, so that
    // LabelEdited reaches the right row.
    int editItem_ = -1;
    // The background image.
    ULONG bkFlags_ = LVBKIF_SOURCE_NONE;
    HBITMAP bkBitmap_ = nullptr;
    std::string bkUrl_;
    int bkX_ = 0, bkY_ = 0;
    // The left button went down on this item at this point; a move beyond the drag distance
    // starts a drag.
    bool tracking_ = false;
    int downItem_ = -1;
    POINT downAt_{};
};

// The one route by which selection and focus change with notices. Bits outside mask are kept: an
// item focused and selected (3), given state 0 with mask 2, ends as 1. No change counts as success
// and sends nothing; the result is false for a bad index or when the parent refuses.
bool ListView::SetState(int i, UINT state, UINT mask) {
    if (!Valid(i)) return false;
    Item& item = items_[static_cast<size_t>(i)];
    const UINT old = item.state, now = (old & ~mask) | (state & mask);
    if (old == now) return true;
    // A nonzero answer refuses the change, and nothing has been touched at this point. The item is
    // looked up again by index afterwards, since the parent may have moved or deleted rows.
    if (NotifyItem(LVN_ITEMCHANGING, i, now, old, LVIF_STATE)) return false;
    if (!Valid(i)) return false;
    // One focused item; one selected item in a single-selection list.
    if ((now & LVIS_FOCUSED) && !(old & LVIS_FOCUSED)) SetAllStates(0, LVIS_FOCUSED, i);
    // The others let go before this item takes the state. The nested SetState calls clear the bit,
    // so they do not reach this branch again and the recursion ends there. They notify as well,
    // which is why the index is tested once more below.
    if ((now & LVIS_SELECTED) && !(old & LVIS_SELECTED) && (Style() & LVS_SINGLESEL))
        SetAllStates(0, LVIS_SELECTED, i);
    if (!Valid(i)) return false;
    items_[static_cast<size_t>(i)].state = now;
    InvalidateItem(i);
    NotifyItem(LVN_ITEMCHANGED, i, now, old, LVIF_STATE);
    return true;
}

// Answers the row's final index, which in a sorted list can differ from the one asked for, or -1
// for a record that names a sub-item. The row is in place before LVN_INSERTITEM goes out, so the
// parent can query it from there.
int ListView::Insert(const LVITEMA& in) {
    if (in.iSubItem != 0) return -1;
    Item item;
    Apply(item, in);
    // Selection and focus arrive through SetState below, so the others let go as they should.
    const UINT wanted = (in.mask & LVIF_STATE) ? in.state & in.stateMask : 0;
    item.state = wanted & ~(LVIS_SELECTED | LVIS_FOCUSED);
    // With check boxes on, a new row that brings no state image starts unchecked, as image 1.
    if ((extended_ & LVS_EX_CHECKBOXES) && !(item.state & LVIS_STATEIMAGEMASK))
        item.state |= INDEXTOSTATEIMAGEMASK(1);
    // An index past the end appends and a negative one inserts at the front.
    int at = std::clamp(in.iItem, 0, Count());
    if ((Style() & (LVS_SORTASCENDING | LVS_SORTDESCENDING)) && !item.callbackText) {
        const bool down = Style() & LVS_SORTDESCENDING;
        // True for the first row that belongs after the new one. Equal texts do not count, so a
        // new row lands behind its equals: adding "Pear" to "apple", "pear" in ascending order
        // gives index 2, as case is ignored.
        auto before = [&](const Item& other) {
            const int c = _stricmp(item.text.c_str(), other.text.c_str());
            return down ? c > 0 : c < 0;
        };
        at = static_cast<int>(std::find_if(items_.begin(), items_.end(), before) - items_.begin());
    }
    items_.insert(items_.begin() + at, std::move(item));
    if (View() == LVS_REPORT || View() == LVS_LIST) {
        // Only what shows from the new row on needs painting again.
        const auto shown = ShownRange();
        // A row added past the shown range changes no pixel, so filling a long list does not
        // repaint for each row. The report repaints from the new row down; the list view repaints
        // whole, since later items move across columns.
        if (at < shown.second) {
            RECT r = Client();
            if (View() == LVS_REPORT) r.top = PartsOf(at).bounds.top;
            Invalidate(&r);
        }
    } else {
        Invalidate();
    }
    NotifyItem(LVN_INSERTITEM, at);
    // This runs after the insert notice, so the parent learns of the row before it hears of the
    // row's selection or focus.
    if (wanted & (LVIS_SELECTED | LVIS_FOCUSED)) SetState(at, wanted, LVIS_SELECTED | LVIS_FOCUSED);
    return at;
}

bool ListView::Delete(int i) {
    if (!Valid(i)) return false;
    // An edit open on this row is closed while the row still exists.
    if (edit_ && editItem_ == i) DestroyWindow(edit_);
    // The row is still there while the parent is told, so its data can be read and released. The
    // parent may delete rows during the call, hence the second test before erasing.
    NotifyItem(LVN_DELETEITEM, i);
    if (!Valid(i)) return false;
    items_.erase(items_.begin() + i);
    // The edited row has moved up by one place along with the rows after i.
    if (editItem_ > i) --editItem_;
    // Keeps the first shown row or column from pointing past a shortened list; 0 when the list is
    // empty.
    top_ = std::min(top_, std::max(0, Count() - 1));
    Invalidate();
    return true;
}

void ListView::DeleteAll() {
    if (edit_) DestroyWindow(edit_);
    // An answer of 0 asks for every row's own LVN_DELETEITEM.
    if (!NotifyItem(LVN_DELETEALLITEMS, -1))
        for (int i = 0; i < Count(); ++i)
            NotifyItem(LVN_DELETEITEM, i);
    items_.clear();
    top_ = 0;
    origin_ = POINT{};
    Invalidate();
}

bool ListView::GetItem(LVITEMA* out) const {
    if (!out || !Valid(out->iItem)) return false;
    const Item& item = items_[static_cast<size_t>(out->iItem)];
    if (out->mask & LVIF_TEXT) {
        const int sub = out->iSubItem;
        if (sub < 0) return false;
        CopyOut(TextFor(out->iItem, sub), out->pszText, out->cchTextMax);
    }
    // Sub-items carry text alone, so for them the image, data, state and indent fields are left as
    // the caller had them.
    if (out->iSubItem != 0) return true;
    if (out->mask & LVIF_IMAGE) out->iImage = ImageFor(out->iItem);
    if (out->mask & LVIF_PARAM) out->lParam = item.param;
    if (out->mask & LVIF_STATE) out->state = item.state & out->stateMask;
    if (out->mask & LVIF_INDENT) out->iIndent = item.indent;
    return true;
}

// Sub-item text is stored without notices. For the row itself the fields go first, between a
// changing and a changed notice, and the state follows through SetState. A refusal of the fields
// stops the call before the state is looked at.
bool ListView::SetItem(const LVITEMA& in) {
    if (!Valid(in.iItem) || in.iSubItem < 0) return false;
    const int i = in.iItem;
    if (in.iSubItem > 0) {
        if (!(in.mask & LVIF_TEXT)) return true;
        Item& item = items_[static_cast<size_t>(i)];
        const size_t s = static_cast<size_t>(in.iSubItem - 1);
        // Texts skipped over stay empty: setting column 3 on a row with none stored grows the
        // vector to 3 entries and leaves the first two blank.
        if (item.subItems.size() <= s) item.subItems.resize(s + 1);
        // "\x01" marks a sub-item whose text is asked of the parent.
        item.subItems[s] = in.pszText == LPSTR_TEXTCALLBACKA ? std::string("\x01") : TextOf(in.pszText);
        InvalidateItem(i);
        return true;
    }
    const UINT changed = in.mask & (LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM | LVIF_INDENT);
    if (changed) {
        if (NotifyItem(LVN_ITEMCHANGING, i, 0, 0, changed)) return false;
        if (!Valid(i)) return false;
        Apply(items_[static_cast<size_t>(i)], in);
        InvalidateItem(i);
        NotifyItem(LVN_ITEMCHANGED, i, 0, 0, changed);
    }
    if (in.mask & LVIF_STATE) return SetState(i, in.state, in.stateMask);
    return true;
}

// The search starts after start, or at 0 when start is negative. In five rows with start 3 it
// looks at row 4 alone; with LVFI_WRAP it goes 4, 0, 1, 2, 3, so the start row comes last. Answers
// -1 when nothing matches.
int ListView::Find(int start, const LVFINDINFOA& find) const {
    const int n = Count();
    if (n == 0) return -1;
    const int first = start < 0 ? 0 : start + 1;
    const int steps = (find.flags & LVFI_WRAP) ? n : n - std::min(first, n);
    const std::string wanted = TextOf(find.psz);
    for (int k = 0; k < steps; ++k) {
        const int i = (first + k) % n;
        const Item& item = items_[static_cast<size_t>(i)];
        // A search by data value takes precedence over the string flags and does not ask the
        // parent for texts.
        if (find.flags & LVFI_PARAM) {
            if (item.param == find.lParam) return i;
        } else if (find.flags & (LVFI_STRING | LVFI_PARTIAL)) {
            const std::string text = TextFor(i);
            if (find.flags & LVFI_PARTIAL) {
                // A prefix match without regard to case; the length test rejects texts shorter
                // than the prefix.
                if (text.size() >= wanted.size() &&
                    _strnicmp(text.c_str(), wanted.c_str(), wanted.size()) == 0)
                    return i;
            } else if (_stricmp(text.c_str(), wanted.c_str()) == 0) {
                return i;
            }
        }
    }
    return -1;
}

// Runs the plain hit test first, which sets iSubItem to 0, then walks the widths to find the
// column. Each column takes its left edge but not its right, so a point on a border belongs to the
// column on the right.
int ListView::SubItemHitTest(LVHITTESTINFO* info) const {
    const int i = HitTest(info);
    if (i < 0 || View() != LVS_REPORT) return i;
    int left = 0;
    for (size_t c = 0; c < columns_.size(); ++c) {
        if (info->pt.x >= left && info->pt.x < left + columns_[c].width) {
            info->iSubItem = static_cast<int>(c);
            return i;
        }
        left += columns_[c].width;
    }
    // HitTest has already filled in a row, so the record is set back to match the answer of -1.
    info->flags = LVHT_NOWHERE;
    info->iItem = -1;
    return -1;
}

bool ListView::SubItemRect(int i, int column, int part, RECT* r) const {
    if (!Valid(i) || View() != LVS_REPORT || column < 0 || static_cast<size_t>(column) >= columns_.size())
        return false;
    const Parts parts = PartsOf(i);
    if (column == 0) {
        *r = part == LVIR_ICON ? parts.icon : part == LVIR_LABEL ? parts.label : parts.bounds;
        return true;
    }
    int left = 0;
    for (int c = 0; c < column; ++c)
        left += columns_[static_cast<size_t>(c)].width;
    *r =
        RECT{left, parts.bounds.top, left + columns_[static_cast<size_t>(column)].width, parts.bounds.bottom};
    return true;
}

// Fills in the flags and item of the record and answers the same item, or -1. The order of the
// tests matters: the state image comes before the icon and the icon before the label, so a click
// on a check box is reported as such.
int ListView::HitTest(LVHITTESTINFO* info) const {
    const RECT client = Client();
    const POINT p = info->pt;
    info->flags = 0;
    info->iItem = -1;
    info->iSubItem = 0;
    // The outside flags combine: a point at (-5, -5) is both above and to the left. A point
    // outside the client area is not tested against the items.
    if (p.y < 0) info->flags |= LVHT_ABOVE;
    if (p.y >= client.bottom) info->flags |= LVHT_BELOW;
    if (p.x < 0) info->flags |= LVHT_TOLEFT;
    if (p.x >= client.right) info->flags |= LVHT_TORIGHT;
    if (info->flags) return -1;
    auto test = [&](int i) {
        const Parts parts = PartsOf(i);
        UINT flags = 0;
        if (state_ && Inside(parts.state, p))
            flags = LVHT_ONITEMSTATEICON;
        else if (Inside(parts.icon, p))
            flags = LVHT_ONITEMICON;
        else if (Inside(parts.label, p) || (View() == LVS_REPORT && Inside(parts.bounds, p)))
            flags = LVHT_ONITEMLABEL;
        if (!flags) return false;
        info->flags = flags;
        info->iItem = i;
        return true;
    };
    if (View() == LVS_REPORT) {
        // At y 60 with a header of 20, rows of 18 and top_ at 3, this gives 40 / 18 + 3 = 5. The
        // header test below is needed as division rounds towards zero: a point at y 10 would
        // otherwise land on the top row.
        const int row = (p.y - HeaderHeight()) / RowHeight() + top_;
        if (p.y >= HeaderHeight() && Valid(row) && test(row)) return row;
    } else if (View() == LVS_LIST) {
        const int i = (p.x / ListColumnWidth() + top_) * RowsPerColumn() + p.y / RowHeight();
        // The space under the last whole row belongs to no item. With 10 rows of 18, y 185 divides
        // to 10, and without this test it would hit the first item of the next column.
        if (p.y / RowHeight() < RowsPerColumn() && Valid(i) && test(i)) return i;
    } else {
        // The topmost (last drawn) item under the point.
        for (int i = Count() - 1; i >= 0; --i)
            if (test(i)) return i;
    }
    info->flags = LVHT_NOWHERE;
    return -1;
}

// Scrolls by the least that shows the item and leaves the view alone if it already shows. A valid
// index answers true even when nothing had to move.
bool ListView::EnsureVisible(int i) {
    if (!Valid(i)) return false;
    const int old = top_;
    const POINT oldOrigin = origin_;
    if (View() == LVS_REPORT) {
        // With a page of 10 and top_ at 3, asking for row 25 sets top_ to 16, so rows 16 to 25
        // show and the wanted one is last.
        const int page = std::max(1, CountPerPage());
        if (i < top_)
            top_ = i;
        else if (i >= top_ + page)
            top_ = i - page + 1;
    } else if (View() == LVS_LIST) {
        const int column = i / RowsPerColumn();
        const int columns = std::max(1, static_cast<int>(Client().right / ListColumnWidth()));
        if (column < top_)
            top_ = column;
        else if (column >= top_ + columns)
            top_ = column - columns + 1;
    } else {
        // Here the item's full cell must fit, not just its icon and label. If the cell begins
        // before the visible part its corner is brought to the edge; otherwise its far side is.
        const RECT client = Client();
        const POINT at = Position(i);
        const SIZE s = Spacing();
        if (at.x < origin_.x)
            origin_.x = at.x;
        else if (at.x + s.cx > origin_.x + client.right)
            origin_.x = at.x + s.cx - client.right;
        if (at.y < origin_.y)
            origin_.y = at.y;
        else if (at.y + s.cy > origin_.y + client.bottom)
            origin_.y = at.y + s.cy - client.bottom;
    }
    if (old != top_ || oldOrigin.x != origin_.x || oldOrigin.y != origin_.y) {
        Invalidate();
        SyncScrollBars();
    }
    return true;
}

// The extent runs from the origin to the furthest cell's far corner, so one item placed far out is
// enough to make the scroll bars appear.
SIZE ListView::IconExtent() const {
    const SIZE s = Spacing();
    SIZE extent{0, 0};
    for (int i = 0; i < Count(); ++i) {
        const POINT at = Position(i);
        extent.cx = std::max(extent.cx, static_cast<LONG>(at.x + s.cx));
        extent.cy = std::max(extent.cy, static_cast<LONG>(at.y + s.cy));
    }
    return extent;
}

void ListView::SyncScrollBars() {
    if (syncing_ || (Style() & LVS_NOSCROLL)) return;
    syncing_ = true;
    // Showing or hiding a bar changes the client area and so the page: twice settles it.
    for (int round = 0; round < 2; ++round) {
        SCROLLINFO v{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 0, 0, 0, 0};
        SCROLLINFO h = v;
        const RECT client = Client();
        switch (View()) {
        case LVS_REPORT:
            // A bar stops at nMax - nPage + 1: 50 rows with 10 to a page give 49 - 10 + 1 = 40,
            // which is the top row that puts row 49 last.
            v.nMax = Count() > 0 ? Count() - 1 : 0;
            v.nPage = static_cast<UINT>(std::max(1, CountPerPage()));
            v.nPos = top_;
            if (Count() <= CountPerPage()) v.nMax = 0;
            break;
        case LVS_LIST: {
            const int rows = RowsPerColumn();
            // Rounds up to whole columns: 45 items at 10 a column need (45 + 9) / 10 = 5. With 3
            // columns shown nMax is 4, and the bar stops at column 2.
            const int columns = (Count() + rows - 1) / rows;
            const int shown = std::max(1, static_cast<int>(client.right / ListColumnWidth()));
            h.nMax = columns > shown ? columns - 1 : 0;
            h.nPage = static_cast<UINT>(shown);
            h.nPos = top_;
            break;
        }
        default: {
            const SIZE extent = IconExtent();
            if (extent.cy > client.bottom) {
                v.nMax = extent.cy - 1;
                v.nPage = static_cast<UINT>(std::max(1, static_cast<int>(client.bottom)));
                v.nPos = origin_.y;
            }
            if (extent.cx > client.right) {
                h.nMax = extent.cx - 1;
                h.nPage = static_cast<UINT>(std::max(1, static_cast<int>(client.right)));
                h.nPos = origin_.x;
            }
            break;
        }
        }
        // An empty range hides the bar.
        SetScrollInfo(window_, SB_VERT, &v, TRUE);
        SetScrollInfo(window_, SB_HORZ, &h, TRUE);
    }
    // The bars clamp the position to the last page; the view follows them.
    const int vpos = GetScrollPos(window_, SB_VERT), hpos = GetScrollPos(window_, SB_HORZ);
    // After rows are deleted or the window grows, top_ can lie past the last page; taking the
    // bar's position fills the window again.
    if (View() == LVS_REPORT && top_ != vpos) {
        top_ = vpos;
        Invalidate();
    } else if (View() == LVS_LIST && top_ != hpos) {
        top_ = hpos;
        Invalidate();
    }
    syncing_ = false;
}

void ListView::Scroll(int bar, WORD code) {
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
    const bool icons = View() != LVS_REPORT && View() != LVS_LIST;
    // One line is a row or column in the report and list views, where top_ counts whole ones, and
    // a full cell in pixels in the icon views.
    const int line = icons ? static_cast<int>(bar == SB_VERT ? Spacing().cy : Spacing().cx) : 1;
    int pos = 0;
    if (GetScrollInfo(window_, bar, &si) && ScrollTarget(si, code, line, &pos)) ScrollTo(bar, pos);
}

void ListView::ScrollTo(int bar, int pos) {
    if (edit_) DestroyWindow(edit_); // the label edit does not move with the rows
    // The report and list views each scroll one way only, so bar does not matter for them.
    if (View() == LVS_REPORT || View() == LVS_LIST)
        top_ = pos;
    else if (bar == SB_VERT)
        origin_.y = pos;
    else
        origin_.x = pos;
    SetScrollPos(window_, bar, pos, TRUE);
    Invalidate();
}

// byIndex gives the callback row numbers from before the sort in place of data values. The sort is
// stable, so rows that compare equal keep their order. Data values 30, 10, 20 in ascending order
// make the index list 1, 2, 0, and the rows are moved only after that is complete.
bool ListView::Sort(PFNLVCOMPARE compare, LPARAM sortParam, bool byIndex) {
    if (!compare) return false;
    // The callback sees the rows as they were: the order is worked out on indices first.
    std::vector<int> order(items_.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const LPARAM x = byIndex ? a : items_[static_cast<size_t>(a)].param;
        const LPARAM y = byIndex ? b : items_[static_cast<size_t>(b)].param;
        return compare(x, y, sortParam) < 0;
    });
    std::vector<Item> sorted;
    sorted.reserve(items_.size());
    for (int i : order)
        sorted.push_back(std::move(items_[static_cast<size_t>(i)]));
    items_ = std::move(sorted);
    // Positions of their own are dropped, so that the icon views lay the rows out in the new
    // order.
    for (auto& item : items_)
        item.placed = false;
    Invalidate();
    return true;
}

void ListView::SetExtendedStyle(DWORD mask, DWORD style) {
    // A mask of 0 stands for all bits. Otherwise bits outside it are kept: mask 4 with style 0x24
    // changes only bit 4 and leaves 0x20 as it was.
    if (!mask) mask = ~0u;
    const DWORD old = extended_;
    extended_ = (extended_ & ~mask) | (style & mask);
    if ((extended_ & LVS_EX_CHECKBOXES) && !(old & LVS_EX_CHECKBOXES)) {
        // The check boxes are state images 1 (clear) and 2 (checked) of a list of its own.
        if (!state_) {
            state_ = MakeCheckBoxList();
        }
        // Rows without a state image start unchecked; those that have one keep it.
        for (auto& item : items_)
            if (!(item.state & LVIS_STATEIMAGEMASK)) item.state |= INDEXTOSTATEIMAGEMASK(1);
    } else if (!(extended_ & LVS_EX_CHECKBOXES) && (old & LVS_EX_CHECKBOXES)) {
        // Clearing the image number drops the check marks, so turning the style on again starts
        // with unchecked rows.
        for (auto& item : items_)
            item.state &= ~LVIS_STATEIMAGEMASK;
        if (ownState_) {
            ImageList_Destroy(state_);
            state_ = nullptr;
            ownState_ = false;
        }
    }
    Invalidate();
}

// The header is created the first time the report view needs it, and only hidden in the other
// views. Columns added before that exist just in columns_, so they are inserted here; later ones
// are sent to the header as they change.
void ListView::SyncHeader() {
    const bool wanted = View() == LVS_REPORT && !(Style() & LVS_NOCOLUMNHEADER);
    if (wanted && !header_) {
        header_ = CreateWindowExA(0, WC_HEADERA, "",
                                  WS_CHILD | HDS_HORZ | ((Style() & LVS_NOSORTHEADER) ? 0 : HDS_BUTTONS), 0,
                                  0, 0, 0, window_, nullptr, nullptr, nullptr);
        SendMessageA(header_, WM_SETFONT, reinterpret_cast<WPARAM>(Font()), FALSE);
        for (size_t i = 0; i < columns_.size(); ++i) {
            HDITEMA h{HDI_WIDTH | HDI_TEXT | HDI_FORMAT,
                      columns_[i].width,
                      columns_[i].text.data(),
                      nullptr,
                      0,
                      columns_[i].fmt | HDF_STRING,
                      0,
                      0,
                      0};
            SendMessageA(header_, HDM_INSERTITEMA, i, reinterpret_cast<LPARAM>(&h));
        }
    }
    if (header_) ShowWindow(header_, wanted ? SW_SHOWNA : SW_HIDE);
    Layout();
}

void ListView::Layout() {
    if (!header_) return;
    RECT client = Client();
    WINDOWPOS pos{};
    HDLAYOUT layout{&client, &pos};
    SendMessageA(header_, HDM_LAYOUT, 0, reinterpret_cast<LPARAM>(&layout));
    // The header control proposes position and width, but the height is set to the same sum
    // HeaderHeight uses. If the two differed, rows would be drawn under the header or leave a gap.
    SetWindowPos(header_, nullptr, pos.x, pos.y, pos.cx, TextHeight() + 7, SWP_NOZORDER | SWP_NOACTIVATE);
}

// Answers the edit window, or null if the index is bad or the parent refuses. Closing an earlier
// edit comes first, as its end can notify the parent and change the rows, so the index is tested
// after it.
HWND ListView::EditLabel(int i) {
    if (edit_) DestroyWindow(edit_);
    if (!Valid(i)) return nullptr;
    SetFocus(window_);
    NMLVDISPINFOA info{};
    info.item.mask = LVIF_TEXT | LVIF_PARAM | LVIF_STATE;
    info.item.iItem = i;
    info.item.lParam = items_[static_cast<size_t>(i)].param;
    info.item.state = items_[static_cast<size_t>(i)].state;
    std::string text = TextFor(i);
    info.item.pszText = text.data();
    if (Notify(LVN_BEGINLABELEDITA, &info.hdr) || !Valid(i)) return nullptr;
    // Scrolling must come before the label is measured, or the edit would open where the row used
    // to be.
    EnsureVisible(i);
    RECT r = PartsOf(i).label;
    r.right = std::max(r.right, r.left + TextWidth(text) + 16);
    // LabelEdited takes the row from this field, so it is set before the edit starts.
    editItem_ = i;
    edit_ = StartLabelEdit(window_, r, text, Font(), &ListView::LabelEdited);
    return edit_;
}

// Called when the edit ends, with the object found through the owner window's first extra slot.
// The edit fields are reset before the parent is told, so the parent may start another edit or
// delete rows from within the notice.
void ListView::LabelEdited(HWND owner, const std::string& text, bool cancelled) {
    auto* self = reinterpret_cast<ListView*>(GetWindowLongPtrA(owner, 0));
    if (!self) return;
    const int i = self->editItem_;
    self->edit_ = nullptr;
    self->editItem_ = -1;
    if (!self->Valid(i)) return;
    NMLVDISPINFOA info{};
    std::string copy = text;
    info.item.mask = LVIF_TEXT | LVIF_PARAM;
    info.item.iItem = i;
    info.item.lParam = self->items_[static_cast<size_t>(i)].param;
    // A null text tells the parent that the edit was cancelled; its answer is then ignored.
    info.item.pszText = cancelled ? nullptr : copy.data();
    info.item.cchTextMax = static_cast<int>(copy.size() + 1);
    // TRUE keeps the new text.
    if (self->Notify(LVN_ENDLABELEDITA, &info.hdr) && !cancelled && self->Valid(i)) {
        self->items_[static_cast<size_t>(i)].text = text;
        // The row now holds a text of its own, so the parent is no longer asked for it.
        self->items_[static_cast<size_t>(i)].callbackText = false;
        self->InvalidateItem(i);
    }
}

// A press on a check box toggles it and leaves the selection alone. With Ctrl in a
// multiple-selection list the item's selection flips and it takes the focus; otherwise it becomes
// the only one selected. A press on empty space clears the selection unless Ctrl is held.
void ListView::Click(POINT p, WPARAM keys) {
    SetFocus(window_);
    LVHITTESTINFO hit{p, 0, -1, 0};
    const int i = HitTest(&hit);
    if (i >= 0 && (hit.flags & LVHT_ONITEMSTATEICON) && (extended_ & LVS_EX_CHECKBOXES)) {
        ToggleCheck(i);
    } else if (i >= 0) {
        if ((keys & MK_CONTROL) && !(Style() & LVS_SINGLESEL)) {
            const bool selected = items_[static_cast<size_t>(i)].state & LVIS_SELECTED;
            SetState(i, (selected ? 0 : LVIS_SELECTED) | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        } else {
            SelectOnly(i);
        }
    } else if (!(keys & MK_CONTROL)) {
        SetAllStates(0, LVIS_SELECTED);
    }
    // Remembered for WM_MOUSEMOVE, which may start a drag, and WM_LBUTTONUP, which sends the
    // click. The capture makes both arrive here even when the pointer leaves the window.
    tracking_ = true;
    downItem_ = i;
    downAt_ = p;
    SetCapture(window_);
}

// The parent hears of the key first, and focus and count are read afterwards, so changes it makes
// count. A target outside the list, such as Up from the first row or End in an empty list, does
// nothing: there is no wrapping.
void ListView::Key(WPARAM key) {
    NMLVKEYDOWN down{};
    down.wVKey = static_cast<WORD>(key);
    Notify(LVN_KEYDOWN, &down.hdr);
    const int focus = Focused(), n = Count();
    int next = -1;
    const bool icons = View() == LVS_ICON || View() == LVS_SMALLICON;
    switch (key) {
    case VK_UP:
        next = focus - (icons ? PerRow() : 1);
        break;
    case VK_DOWN:
        // With nothing focused Down goes to the first item. In the icon views it moves by a visual
        // row, so with 4 cells in a row item 1 leads to item 5.
        next = focus < 0 ? 0 : focus + (icons ? PerRow() : 1);
        break;
    case VK_LEFT:
        // Left goes back one column in the list view and one item in the icon views. The report
        // keeps -1, which moves nothing.
        next = View() == LVS_LIST ? focus - RowsPerColumn() : View() == LVS_REPORT ? -1 : focus - 1;
        break;
    case VK_RIGHT:
        next = View() == LVS_LIST ? focus + RowsPerColumn() : View() == LVS_REPORT ? -1 : focus + 1;
        break;
    case VK_HOME:
        next = 0;
        break;
    case VK_END:
        next = n - 1;
        break;
    case VK_PRIOR:
        // Steps one less than a page so that one row stays in sight: with 10 to a page, Page Down
        // goes from row 0 to 9, then to 18.
        next = std::max(0, focus - std::max(1, CountPerPage() - 1));
        break;
    case VK_NEXT:
        next = std::min(n - 1, focus + std::max(1, CountPerPage() - 1));
        break;
    case VK_SPACE:
        if (Valid(focus) && (extended_ & LVS_EX_CHECKBOXES)) ToggleCheck(focus);
        return;
    case VK_RETURN:
        // A nonzero answer to NM_RETURN means the parent has dealt with the key, and no activation
        // follows.
        if (!NotifyCode(NM_RETURN) && Valid(focus)) NotifyItem(LVN_ITEMACTIVATE, focus);
        return;
    case VK_F2:
        if ((Style() & LVS_EDITLABELS) && Valid(focus)) EditLabel(focus);
        return;
    default:
        return;
    }
    if (Valid(next)) SelectOnly(next);
}

std::optional<LRESULT> ListView::WindowMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        SyncHeader();
        return 0;
    case WM_SIZE:
        Layout();
        Invalidate();
        return 0;
    case WM_PAINT:
        SyncScrollBars();
        return Control::Message(message, wParam, lParam);
    case WM_VSCROLL:
    case WM_HSCROLL:
        // Only the window's own bars (a control bar's message names its window).
        if (!lParam) Scroll(message == WM_VSCROLL ? SB_VERT : SB_HORZ, LOWORD(wParam));
        return 0;
    case WM_STYLECHANGED:
        SyncHeader();
        Invalidate();
        return 0;
    case WM_SETFONT: {
        const LRESULT r = Control::Message(message, wParam, lParam);
        if (header_) SendMessageA(header_, WM_SETFONT, wParam, lParam);
        Layout();
        return r;
    }
    case WM_DESTROY:
        // Runs first, while the window can still notify, so that the parent can release the data
        // behind the rows.
        DeleteAll();
        // The lists it was given go with it unless they are shared, as on Windows.
        if (!(Style() & LVS_SHAREIMAGELISTS)) {
            if (normal_) ImageList_Destroy(normal_);
            // One list may serve as both normal and small; it must be destroyed once.
            if (small_ && small_ != normal_) ImageList_Destroy(small_);
            if (state_ && !ownState_) ImageList_Destroy(state_);
            normal_ = small_ = nullptr;
            if (!ownState_) state_ = nullptr;
        }
        return 0;
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        Invalidate();
        NotifyCode(message == WM_SETFOCUS ? NM_SETFOCUS : NM_KILLFOCUS);
        return 0;
    case WM_LBUTTONDOWN:
        Click(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, wParam);
        return 0;
    case WM_MOUSEMOVE:
        // A press that is not the list's own (a drag of its scroll bar's thumb) is the window
        // system's to follow.
        if (!tracking_) return Control::Message(message, wParam, lParam);
        // A press on empty space is tracked for its click but starts no drag.
        if (downItem_ >= 0) {
            const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            // The limit is half the system's drag size on either side: for a size of 4 the pointer
            // must move 3 pixels.
            if (std::abs(p.x - downAt_.x) > GetSystemMetrics(SM_CXDRAG) / 2 ||
                std::abs(p.y - downAt_.y) > GetSystemMetrics(SM_CYDRAG) / 2) {
                // Cleared before the capture is released, because the release sends
                // WM_CAPTURECHANGED back here. It also makes the later button-up pass by, so a
                // drag does not end in NM_CLICK.
                tracking_ = false;
                ReleaseCapture();
                NotifyCode(NM_RELEASEDCAPTURE);
                // Reports the point of the press, not the present one, so the parent can tell
                // where in the item the drag took hold.
                NotifyItem(LVN_BEGINDRAG, downItem_, 0, 0, 0, downAt_);
            }
        }
        return 0;
    case WM_LBUTTONUP: {
        if (!tracking_) return Control::Message(message, wParam, lParam);
        tracking_ = false;
        ReleaseCapture();
        NotifyCode(NM_RELEASEDCAPTURE);
        const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        const int i = NotifyClick(NM_CLICK, p, wParam);
        if (i >= 0 && (extended_ & LVS_EX_ONECLICKACTIVATE)) NotifyItem(LVN_ITEMACTIVATE, i, 0, 0, 0, p);
        return 0;
    }
    // The second press arrives as this message in place of WM_LBUTTONDOWN. Click is not run for
    // it, so tracking_ stays off and the release that follows sends no second NM_CLICK.
    case WM_LBUTTONDBLCLK: {
        const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        const int i = NotifyClick(NM_DBLCLK, p, wParam);
        if (i >= 0 && !(extended_ & LVS_EX_ONECLICKACTIVATE)) NotifyItem(LVN_ITEMACTIVATE, i, 0, 0, 0, p);
        return 0;
    }
    case WM_RBUTTONDOWN:
        SetFocus(window_);
        return 0;
    case WM_RBUTTONUP:
        NotifyClick(NM_RCLICK, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, wParam);
        return 0;
    // The capture was taken away, so the press is given up without a click or a drag.
    case WM_CAPTURECHANGED:
        tracking_ = false;
        return Control::Message(message, wParam, lParam);
    case WM_KEYDOWN:
        Key(wParam);
        return 0;
    case WM_NOTIFY: {
        const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
        // Notices from windows other than the header are answered with 0 and go no further.
        if (!hdr || hdr->hwndFrom != header_ || !header_) return 0;
        const auto* n = reinterpret_cast<const NMHEADERA*>(lParam);
        if (hdr->code == HDN_ITEMCLICKA) {
            NMLISTVIEW click{};
            click.iItem = -1;
            click.iSubItem = n->iItem;
            Notify(LVN_COLUMNCLICK, &click.hdr);
        } else if (hdr->code == HDN_ITEMCHANGEDA && n->pitem && (n->pitem->mask & HDI_WIDTH) &&
                   static_cast<size_t>(n->iItem) < columns_.size()) {
            columns_[static_cast<size_t>(n->iItem)].width = n->pitem->cxy;
            Invalidate();
        }
        return 0;
    }

    default:
        return std::nullopt;
    }
}

std::optional<LRESULT> ListView::LookMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case LVM_GETBKCOLOR:
        return static_cast<LRESULT>(background_);
    case LVM_SETBKCOLOR:
        background_ = static_cast<COLORREF>(lParam);
        Invalidate();
        return TRUE;
    case LVM_GETTEXTCOLOR:
        return static_cast<LRESULT>(text_);
    case LVM_SETTEXTCOLOR:
        text_ = static_cast<COLORREF>(lParam);
        Invalidate();
        return TRUE;
    case LVM_GETTEXTBKCOLOR:
        return static_cast<LRESULT>(textBackground_);
    case LVM_SETTEXTBKCOLOR:
        textBackground_ = static_cast<COLORREF>(lParam);
        Invalidate();
        return TRUE;
    case LVM_GETIMAGELIST:
        return reinterpret_cast<LRESULT>(wParam == LVSIL_NORMAL  ? normal_
                                         : wParam == LVSIL_SMALL ? small_
                                         : wParam == LVSIL_STATE ? state_
                                                                 : nullptr);
    case LVM_SETIMAGELIST: {
        auto list = reinterpret_cast<HIMAGELIST>(lParam);
        HIMAGELIST old = nullptr;
        if (wParam == LVSIL_NORMAL)
            old = std::exchange(normal_, list);
        else if (wParam == LVSIL_SMALL)
            old = std::exchange(small_, list);
        else if (wParam == LVSIL_STATE) {
            if (ownState_) ImageList_Destroy(state_);
            ownState_ = false;
            old = std::exchange(state_, list);
        } else {
            return 0;
        }
        Invalidate();
        return reinterpret_cast<LRESULT>(old);
    }
    case LVM_SETICONSPACING: {
        // The spacing in effect, defaults included, is what the caller gets back, not the raw
        // stored pair.
        const SIZE old = Spacing();
        // Each half is read as signed, so 0xFFFF becomes -1. A width of 90 with a height of -1 is
        // stored as 90 and 0, and the height then follows the image size.
        const int cx = static_cast<int16_t>(LOWORD(lParam)), cy = static_cast<int16_t>(HIWORD(lParam));
        // -1 (either part, or the whole) takes the default back.
        spacing_ = lParam == -1 ? SIZE{0, 0} : SIZE{cx < 0 ? 0 : cx, cy < 0 ? 0 : cy};
        Invalidate();
        return MAKELONG(static_cast<WORD>(old.cx), static_cast<WORD>(old.cy));
    }
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
        const DWORD old = extended_;
        SetExtendedStyle(static_cast<DWORD>(wParam), static_cast<DWORD>(lParam));
        return static_cast<LRESULT>(old);
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE:
        return static_cast<LRESULT>(extended_);
    case LVM_SETBKIMAGEA: {
        const auto* image = reinterpret_cast<const LVBKIMAGEA*>(lParam);
        if (!image) return FALSE;
        bkFlags_ = image->ulFlags;
        bkBitmap_ = (image->ulFlags & LVBKIF_SOURCE_MASK) == LVBKIF_SOURCE_HBITMAP ? image->hbm : nullptr;
        // A URL is kept and answered; only bitmaps are drawn.
        bkUrl_ = (image->ulFlags & LVBKIF_SOURCE_MASK) == LVBKIF_SOURCE_URL ? TextOf(image->pszImage) : "";
        bkX_ = image->xOffsetPercent;
        bkY_ = image->yOffsetPercent;
        Invalidate();
        return TRUE;
    }
    case LVM_GETBKIMAGEA: {
        auto* image = reinterpret_cast<LVBKIMAGEA*>(lParam);
        if (!image) return FALSE;
        image->ulFlags = bkFlags_;
        image->hbm = bkBitmap_;
        if ((bkFlags_ & LVBKIF_SOURCE_MASK) == LVBKIF_SOURCE_URL)
            CopyOut(bkUrl_, image->pszImage, static_cast<int>(image->cchImageMax));
        image->xOffsetPercent = bkX_;
        image->yOffsetPercent = bkY_;
        return TRUE;
    }
    default:
        return std::nullopt;
    }
}

std::optional<LRESULT> ListView::ItemMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case LVM_GETITEMCOUNT:
        return Count();
    case LVM_GETITEMA:
        return GetItem(reinterpret_cast<LVITEMA*>(lParam)) ? TRUE : FALSE;
    case LVM_SETITEMA:
        return lParam && SetItem(*reinterpret_cast<const LVITEMA*>(lParam)) ? TRUE : FALSE;
    case LVM_INSERTITEMA:
        return lParam ? Insert(*reinterpret_cast<const LVITEMA*>(lParam)) : -1;
    case LVM_DELETEITEM:
        return Delete(static_cast<int>(wParam)) ? TRUE : FALSE;
    case LVM_DELETEALLITEMS:
        DeleteAll();
        return TRUE;
    case LVM_GETNEXTITEM: {
        const int flags = static_cast<int>(LOWORD(lParam));
        // Starts after the given item, so -1 begins at the first. When both flags are set an item
        // must meet both; without flags the next index is the answer.
        for (int i = static_cast<int>(wParam) + 1; i < Count(); ++i) {
            const UINT s = items_[static_cast<size_t>(i)].state;
            if ((flags & LVNI_SELECTED) && !(s & LVIS_SELECTED)) continue;
            if ((flags & LVNI_FOCUSED) && !(s & LVIS_FOCUSED)) continue;
            return i;
        }
        return -1;
    }
    case LVM_FINDITEMA:
        return lParam ? Find(static_cast<int>(wParam), *reinterpret_cast<const LVFINDINFOA*>(lParam)) : -1;
    case LVM_EDITLABELA:
        return reinterpret_cast<LRESULT>(EditLabel(static_cast<int>(wParam)));
    case LVM_GETEDITCONTROL:
        return reinterpret_cast<LRESULT>(edit_);
    case LVM_SETITEMSTATE: {
        const auto* item = reinterpret_cast<const LVITEMA*>(lParam);
        if (!item) return FALSE;
        const int i = static_cast<int>(static_cast<intptr_t>(wParam));
        // An index of -1 means the full list. The answer is then TRUE even if the parent refused
        // some of the changes.
        if (i == -1) {
            SetAllStates(item->state, item->stateMask);
            return TRUE;
        }
        return SetState(i, item->state, item->stateMask) ? TRUE : FALSE;
    }
    case LVM_GETITEMSTATE:
        return Valid(static_cast<int>(wParam))
                   ? static_cast<LRESULT>(items_[wParam].state & static_cast<UINT>(lParam))
                   : 0;
    case LVM_GETITEMTEXTA: {
        auto* item = reinterpret_cast<LVITEMA*>(lParam);
        if (!item || !Valid(static_cast<int>(wParam)) || item->iSubItem < 0) return 0;
        return CopyOut(TextFor(static_cast<int>(wParam), item->iSubItem), item->pszText, item->cchTextMax);
    }
    case LVM_SETITEMTEXTA: {
        const auto* item = reinterpret_cast<const LVITEMA*>(lParam);
        if (!item) return FALSE;
        // The row comes from wParam and just the text counts here, so the index and mask in the
        // caller's record, which may be unset, are replaced in a copy.
        LVITEMA copy = *item;
        copy.mask = LVIF_TEXT;
        copy.iItem = static_cast<int>(wParam);
        return SetItem(copy) ? TRUE : FALSE;
    }
    case LVM_SORTITEMS:
    case LVM_SORTITEMSEX:
        return Sort(reinterpret_cast<PFNLVCOMPARE>(lParam), static_cast<LPARAM>(wParam),
                    message == LVM_SORTITEMSEX)
                   ? TRUE
                   : FALSE;
    case LVM_GETSELECTEDCOUNT:
        return std::count_if(items_.begin(), items_.end(),
                             [](const Item& i) { return i.state & LVIS_SELECTED; });
    default:
        return std::nullopt;
    }
}

std::optional<LRESULT> ListView::PlaceMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case LVM_GETITEMRECT: {
        auto* r = reinterpret_cast<RECT*>(lParam);
        if (!r || !Valid(static_cast<int>(wParam))) return FALSE;
        const Parts p = PartsOf(static_cast<int>(wParam));
        // On the way in, left holds the code of the part wanted, so it is read before the
        // rectangle is overwritten.
        switch (r->left) {
        case LVIR_ICON:
            *r = p.icon;
            break;
        case LVIR_LABEL:
            *r = p.label;
            break;
        // Runs from the icon to the label's end and leaves out the state image, at the full height
        // of the bounds.
        case LVIR_SELECTBOUNDS:
            *r = RECT{p.icon.left, p.bounds.top, p.label.right, p.bounds.bottom};
            break;
        default:
            *r = p.bounds;
            break;
        }
        return TRUE;
    }
    case LVM_GETITEMPOSITION: {
        auto* p = reinterpret_cast<POINT*>(lParam);
        if (!p || !Valid(static_cast<int>(wParam))) return FALSE;
        const RECT b = PartsOf(static_cast<int>(wParam)).bounds;
        if (View() == LVS_ICON || View() == LVS_SMALLICON) {
            const POINT at = Position(static_cast<int>(wParam));
            *p = POINT{at.x - origin_.x, at.y - origin_.y};
        } else {
            *p = POINT{b.left, b.top};
        }
        return TRUE;
    }
    case LVM_SETITEMPOSITION32: {
        const auto* p = reinterpret_cast<const POINT*>(lParam);
        const int i = static_cast<int>(wParam);
        if (!p || !Valid(i)) return FALSE;
        if (View() != LVS_ICON && View() != LVS_SMALLICON) return FALSE;
        Item& item = items_[static_cast<size_t>(i)];
        // The caller gives a client point and the item stores a view point. With the view scrolled
        // down by 300, (10, 20) becomes (10, 320), and the item moves along with later scrolling.
        item.position = POINT{p->x + origin_.x, p->y + origin_.y};
        item.placed = true;
        Invalidate();
        return TRUE;
    }
    case LVM_HITTEST:
        return lParam ? HitTest(reinterpret_cast<LVHITTESTINFO*>(lParam)) : -1;
    case LVM_SUBITEMHITTEST:
        return lParam ? SubItemHitTest(reinterpret_cast<LVHITTESTINFO*>(lParam)) : -1;
    case LVM_GETSUBITEMRECT: {
        auto* r = reinterpret_cast<RECT*>(lParam);
        // The caller passes the column in top and the part code in left; both are copied as
        // arguments before the rectangle is written.
        return r && SubItemRect(static_cast<int>(wParam), r->top, r->left, r) ? TRUE : FALSE;
    }
    case LVM_ENSUREVISIBLE:
        return EnsureVisible(static_cast<int>(wParam)) ? TRUE : FALSE;
    case LVM_GETTOPINDEX:
        if (View() == LVS_REPORT) return top_;
        // top_ is a column in the list view, so it is multiplied into an item index and held to
        // the count.
        if (View() == LVS_LIST) return std::min(Count(), top_ * RowsPerColumn());
        return 0;
    case LVM_GETCOUNTPERPAGE:
        return CountPerPage();
    default:
        return std::nullopt;
    }
}

std::optional<LRESULT> ListView::ColumnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case LVM_GETCOLUMNA: {
        auto* c = reinterpret_cast<LVCOLUMNA*>(lParam);
        if (!c || wParam >= columns_.size()) return FALSE;
        const ColumnInfo& info = columns_[wParam];
        if (c->mask & LVCF_FMT) c->fmt = info.fmt;
        if (c->mask & LVCF_WIDTH) c->cx = info.width;
        if (c->mask & LVCF_TEXT) CopyOut(info.text, c->pszText, c->cchTextMax);
        if (c->mask & LVCF_SUBITEM) c->iSubItem = info.subItem;
        return TRUE;
    }
    case LVM_INSERTCOLUMNA:
    case LVM_SETCOLUMNA: {
        const auto* c = reinterpret_cast<const LVCOLUMNA*>(lParam);
        if (!c) return -1;
        size_t at = wParam;
        if (message == LVM_INSERTCOLUMNA) {
            // An index past the end appends: asking for 10 with 3 columns gives 3. The new column
            // first shows the sub-item of that same index, unless the record names another.
            at = std::min(at, columns_.size());
            columns_.insert(columns_.begin() + static_cast<ptrdiff_t>(at),
                            ColumnInfo{LVCFMT_LEFT, 0, "", static_cast<int>(at)});
        } else if (at >= columns_.size()) {
            return FALSE;
        }
        ColumnInfo& info = columns_[at];
        if (c->mask & LVCF_FMT) info.fmt = c->fmt;
        if (c->mask & LVCF_WIDTH) info.width = std::max(0, c->cx);
        if (c->mask & LVCF_TEXT) info.text = TextOf(c->pszText);
        if (c->mask & LVCF_SUBITEM) info.subItem = c->iSubItem;
        // columns_ is updated before the header is told, so notices the header sends back meet
        // widths and counts that are already right.
        if (header_) {
            HDITEMA h{HDI_WIDTH | HDI_TEXT | HDI_FORMAT,
                      info.width,
                      info.text.data(),
                      nullptr,
                      0,
                      (info.fmt & 3) | HDF_STRING,
                      0,
                      0,
                      0};
            SendMessageA(header_, message == LVM_INSERTCOLUMNA ? HDM_INSERTITEMA : HDM_SETITEMA, at,
                         reinterpret_cast<LPARAM>(&h));
        }
        Invalidate();
        return message == LVM_INSERTCOLUMNA ? static_cast<LRESULT>(at) : TRUE;
    }
    case LVM_DELETECOLUMN:
        if (wParam >= columns_.size()) return FALSE;
        columns_.erase(columns_.begin() + static_cast<ptrdiff_t>(wParam));
        if (header_) SendMessageA(header_, HDM_DELETEITEM, wParam, 0);
        Invalidate();
        return TRUE;
    case LVM_GETCOLUMNWIDTH:
        if (View() == LVS_LIST) return ListColumnWidth();
        return wParam < columns_.size() ? columns_[wParam].width : 0;
    case LVM_SETCOLUMNWIDTH: {
        int width = static_cast<int16_t>(LOWORD(lParam));
        if (View() == LVS_LIST) {
            // The list view has one width for its columns, so only column 0 is accepted. A width
            // of 0 brings back the default of 100.
            if (wParam != 0 || width < 0) return FALSE;
            listColumnWidth_ = width;
            Invalidate();
            return TRUE;
        }
        if (wParam >= columns_.size()) return FALSE;
        if (width == LVSCW_AUTOSIZE || width == LVSCW_AUTOSIZE_USEHEADER) {
            // As wide as the widest text of the column (and its title when asked), plus margins.
            int widest = width == LVSCW_AUTOSIZE_USEHEADER ? TextWidth(columns_[wParam].text) + 12 : 0;
            for (int i = 0; i < Count(); ++i) {
                int w = TextWidth(TextFor(i, static_cast<int>(wParam))) + 12;
                // Column 0 also holds the state image and the icon. A text of 80 with 16-pixel
                // images and no state list needs 80 + 12 + 16 + 2 = 110.
                if (wParam == 0) w += StateWidth() + ImageSize(small_).cx + 2;
                widest = std::max(widest, w);
            }
            width = widest;
        }
        // The two automatic codes are negative and have been replaced by now, so a width still
        // below 0 is refused.
        if (width < 0) return FALSE;
        columns_[wParam].width = width;
        if (header_) {
            HDITEMA h{};
            h.mask = HDI_WIDTH;
            h.cxy = width;
            SendMessageA(header_, HDM_SETITEMA, wParam, reinterpret_cast<LPARAM>(&h));
        }
        Invalidate();
        return TRUE;
    }
    case LVM_GETHEADER:
        return reinterpret_cast<LRESULT>(header_);
    default:
        return std::nullopt;
    }
}

// The first group that gives a value ends the search. An empty optional means "not mine", which a
// plain 0 could not express, as 0 is a proper answer to many messages.
LRESULT ListView::Message(UINT message, WPARAM wParam, LPARAM lParam) {
    for (auto handler : {&ListView::WindowMessage, &ListView::LookMessage, &ListView::ItemMessage,
                         &ListView::PlaceMessage, &ListView::ColumnMessage})
        if (std::optional<LRESULT> result = (this->*handler)(message, wParam, lParam)) return *result;
    return Control::Message(message, wParam, lParam);
}

void ListView::PaintBackground(HDC dc, const RECT& client) {
    // With CLR_NONE nothing is filled, so what the device context already holds shows through.
    if (background_ != CLR_NONE) FillSolid(dc, client, background_);
    if (!bkBitmap_) return;
    BITMAP info{};
    if (!GetObjectA(bkBitmap_, sizeof info, &info) || info.bmWidth <= 0 || info.bmHeight == 0) return;
    const int w = info.bmWidth, h = std::abs(info.bmHeight);
    HDC mem = CreateCompatibleDC(nullptr);
    // Selecting fails when the handle is not a usable bitmap or is held by another device context;
    // the image is then left out.
    HGDIOBJ old = SelectObject(mem, bkBitmap_);
    if (!old) {
        DeleteDC(mem);
        return;
    }
    if (bkFlags_ & LVBKIF_STYLE_TILE) {
        // Tiles start at the client's corner and do not use the offsets; neither tiles nor a
        // single image move when the rows scroll.
        for (int y = 0; y < client.bottom; y += h)
            for (int x = 0; x < client.right; x += w)
                BitBlt(dc, x, y, w, h, mem, 0, 0, SRCCOPY);
    } else {
        // The offset is a share of the space left over: an image 100 wide in a client of 500 at 50
        // percent starts at 200.
        const int x = (client.right - w) * bkX_ / 100, y = (client.bottom - h) * bkY_ / 100;
        BitBlt(dc, x, y, w, h, mem, 0, 0, SRCCOPY);
    }
    SelectObject(mem, old);
    DeleteDC(mem);
}

void ListView::PaintItem(HDC dc, int i, NMLVCUSTOMDRAW* draw, bool notifyItems) {
    // A copy: the parent may change the rows while it is asked for custom draw or text.
    const Item item = items_[static_cast<size_t>(i)];
    const Parts parts = PartsOf(i);
    const bool focused = GetFocus() == window_;
    // A selection shows while the list has the focus or LVS_SHOWSELALWAYS is set. A drop target is
    // highlighted regardless.
    const bool selected = (item.state & (LVIS_SELECTED | LVIS_DROPHILITED)) &&
                          (focused || (Style() & LVS_SHOWSELALWAYS) || (item.state & LVIS_DROPHILITED));
    // Paint reuses one record for all rows, so the colours are reset for each. Otherwise a colour
    // the parent chose for one row would carry over to the next.
    draw->clrText = text_;
    draw->clrTextBk = textBackground_;
    draw->iSubItem = 0;
    draw->nmcd.rc = parts.bounds;
    draw->nmcd.dwItemSpec = static_cast<DWORD_PTR>(i);
    draw->nmcd.uItemState = ((item.state & LVIS_SELECTED) ? CDIS_SELECTED : 0u) |
                            ((item.state & LVIS_FOCUSED) && focused ? CDIS_FOCUS : 0u);
    draw->nmcd.lItemlParam = item.param;
    LRESULT answer = CDRF_DODEFAULT;
    if (notifyItems) {
        answer = CustomDraw(&draw->nmcd, CDDS_ITEMPREPAINT);
        if (answer & CDRF_SKIPDEFAULT) return;
        // The parent has just run and may have removed the row; the rest of the painting asks for
        // its texts by index.
        if (!Valid(i)) return;
    }
    // State images are numbered from 1 with 0 meaning none, so number 2 draws the list's image 1.
    const UINT stateImage = (item.state & LVIS_STATEIMAGEMASK) >> 12;
    if (state_ && stateImage > 0)
        ImageList_Draw(state_, static_cast<int>(stateImage - 1), dc, parts.state.left,
                       parts.state.top + (parts.state.bottom - parts.state.top - ImageSize(state_).cy) / 2,
                       ILD_TRANSPARENT);
    HIMAGELIST images = View() == LVS_ICON ? normal_ : small_;
    if (images) {
        const int image = ImageFor(i);
        if (!Valid(i)) return;
        // The overlay bits sit in the same place in an item's state and in the draw style, so they
        // are passed over unshifted.
        const UINT style =
            ILD_TRANSPARENT | (item.state & LVIS_OVERLAYMASK) | (selected && focused ? ILD_SELECTED : 0u);
        ImageList_Draw(images, image, dc, parts.icon.left,
                       parts.icon.top + (parts.icon.bottom - parts.icon.top - ImageSize(images).cy) / 2,
                       style);
    }
    const bool fullRow = View() == LVS_REPORT && (extended_ & LVS_EX_FULLROWSELECT);
    RECT label = parts.label;
    // In the list view the label reaches across the column; it is cut to the text here so that the
    // highlight hugs the words.
    if (View() != LVS_REPORT)
        label.right = std::min(label.right, static_cast<LONG>(label.left + TextWidth(TextFor(i)) + 4));
    // A full-row highlight starts right of the icon, which has already been drawn and would be
    // covered.
    RECT highlight = fullRow ? RECT{parts.icon.right, label.top, parts.bounds.right, label.bottom} : label;
    if (selected) {
        FillSolid(dc, highlight,
                  SysColor(focused || (item.state & LVIS_DROPHILITED) ? COLOR_HIGHLIGHT : COLOR_BTNFACE));
        SetTextColor(
            dc, SysColor(focused || (item.state & LVIS_DROPHILITED) ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT));
    } else {
        // The fill is left out when the text's background equals the list's, which keeps a
        // background image visible behind the words.
        if (draw->clrTextBk != CLR_NONE && draw->clrTextBk != background_)
            FillSolid(dc, label, draw->clrTextBk);
        SetTextColor(dc, IsWindowEnabled(window_) ? draw->clrText : SysColor(COLOR_GRAYTEXT));
    }
    RECT text{label.left + 2, label.top, label.right - 2, label.bottom};
    const UINT single = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS;
    DrawTextA(dc, TextFor(i).c_str(), -1, &text, View() == LVS_ICON ? single | DT_CENTER : single);
    if (View() == LVS_REPORT) {
        int x = columns_.empty() ? 0 : columns_[0].width;
        for (size_t c = 1; c < columns_.size(); ++c) {
            RECT cell{x + 6, parts.bounds.top, x + columns_[c].width - 6, parts.bounds.bottom};
            const int justify = columns_[c].fmt & 3;
            // Without full-row selection the highlight covers column 0 alone, so the other cells
            // go back from the highlight's text colour to the normal one.
            if (!(selected && fullRow))
                SetTextColor(dc, IsWindowEnabled(window_) ? draw->clrText : SysColor(COLOR_GRAYTEXT));
            DrawTextA(dc,
                      TextFor(i, columns_[c].subItem > 0 ? columns_[c].subItem : static_cast<int>(c)).c_str(),
                      -1, &cell,
                      single | (justify == LVCFMT_RIGHT    ? DT_RIGHT
                                : justify == LVCFMT_CENTER ? DT_CENTER
                                                           : DT_LEFT));
            x += columns_[c].width;
        }
    }
    if ((item.state & LVIS_FOCUSED) && focused) DrawFocusRect(dc, &highlight);
    if (notifyItems && (answer & CDRF_NOTIFYPOSTPAINT)) CustomDraw(&draw->nmcd, CDDS_ITEMPOSTPAINT);
}

// The parent's answer to the first notice steers the rest: it may take over the painting, ask for
// notices per item or ask for one at the end. Leaving early is possible because the background
// alone has been drawn and no font is selected yet.
void ListView::Paint(HDC dc) {
    const RECT client = Client();
    PaintBackground(dc, client);
    NMLVCUSTOMDRAW draw{};
    draw.nmcd.hdc = dc;
    draw.nmcd.rc = client;
    const LRESULT answer = CustomDraw(&draw.nmcd, CDDS_PREPAINT);
    if (answer & CDRF_SKIPDEFAULT) return;
    HGDIOBJ oldFont = SelectObject(dc, Font());
    SetBkMode(dc, TRANSPARENT);
    const auto [first, last] = ShownRange();
    // Count() is tested again on each round, since painting a row can ask the parent for text and
    // the parent may delete rows.
    for (int i = first; i < last && i < Count(); ++i) {
        const RECT b = PartsOf(i).bounds;
        if (b.bottom <= HeaderHeight() || b.top >= client.bottom || b.right <= 0 || b.left >= client.right)
            continue;
        PaintItem(dc, i, &draw, (answer & CDRF_NOTIFYITEMDRAW) != 0);
    }
    SelectObject(dc, oldFont);
    if (answer & CDRF_NOTIFYPOSTPAINT) {
        // The rows have written their own rectangles into the record, so the client area is put
        // back for the last notice.
        draw.nmcd.rc = client;
        CustomDraw(&draw.nmcd, CDDS_POSTPAINT);
    }
}

} // namespace

// CS_DBLCLKS is needed for WM_LBUTTONDBLCLK to arrive; without it a double click would come as two
// plain presses and NM_DBLCLK would not be sent.
void RegisterListView() {
    RegisterControlClass(WC_LISTVIEWA, &ControlProc<ListView>, CS_DBLCLKS, COLOR_WINDOW);
}

} // namespace platform::comctl32
