// The "Edit" control, single- and multi-line: its text with selection, caret, limit, undo and
// clipboard, the EN_* notifications, and the classic look.
#include "platform/com/hglobal.h"
#include "platform/user32/control_support.h"
#include "platform/user32/controls.h"
#include "platform/user32/dialogs.h"
#include "platform/user32/standard_controls.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <optional>
#include <vector>

namespace {

using namespace platform::user32::detail;

constexpr size_t kDefaultLimit = 30000;      // what a new edit control takes from the user
constexpr size_t kLargestLimit = 0x7FFFFFFE; // EM_LIMITTEXT with 0
constexpr int kMargin = 2;                   // between the client edge and the text

// Offsets count bytes of EditState::text. For "ab\r\ncd" the lines are {0, 2} and {4, 2}; a line
// cut by wrapping has no break to leave out and keeps its trailing space.
struct Line {
    size_t start = 0, length = 0; // the line's bytes, without its line break
};

// What one control holds between messages. The anchor, the caret and the undo pair are byte
// offsets, not character counts, and the caret may stand before the anchor; SelMin and SelMax give
// the ordered range. Code that puts another text in place must set both offsets again, since
// drawing and editing use them without checking them against text.size().
struct EditState {
    std::string text;
    size_t anchor = 0, caret = 0; // the selection runs from the anchor to the caret
    size_t limit = kDefaultLimit;
    char password = 0;
    bool modified = false;
    bool canUndo = false;
    // A full copy of the text before the last undoable change, so there is a single level of undo.
    // It counts only while canUndo is set.
    std::string undoText;
    size_t undoAnchor = 0, undoCaret = 0;
    HFONT font = nullptr;
    int firstLine = 0; // multi-line: the top line shown
    int xOffset = 0;   // single-line: pixels scrolled to the left
    bool tracking = false;
    HWND combo = nullptr; // the combo box this edit belongs to
};

// Keyed by window: EditProc makes an entry at WM_NCCREATE and WM_NCDESTROY drops it. A reference
// to an EditState must therefore not be used after a call that may have destroyed the window.
StateTable<EditState>& States() {
    static StateTable<EditState> t;
    return t;
}

// Read from the window at each call rather than cached, so a style changed by EM_SETREADONLY or by
// the program takes effect at once.
DWORD Style(HWND w) {
    return static_cast<DWORD>(GetWindowLongA(w, GWL_STYLE));
}
bool Multi(HWND w) {
    return (Style(w) & ES_MULTILINE) != 0;
}
bool ReadOnly(HWND w) {
    return (Style(w) & ES_READONLY) != 0;
}
size_t SelMin(const EditState& s) {
    return std::min(s.anchor, s.caret);
}
size_t SelMax(const EditState& s) {
    return std::max(s.anchor, s.caret);
}

// Steps over the bytes of a UTF-8 character.
size_t NextChar(const std::string& t, size_t i) {
    if (i >= t.size()) return t.size();
    // A line break counts as one character, so the arrow keys and Delete step over or remove both
    // of its bytes together.
    if (t.compare(i, 2, "\r\n") == 0) return i + 2;
    ++i;
    // Continuation bytes have the form 10xxxxxx. With "é" stored as C3 A9, a step from 0 passes A9
    // and ends at 2.
    while (i < t.size() && (static_cast<unsigned char>(t[i]) & 0xC0) == 0x80)
        ++i;
    return i;
}
size_t PrevChar(const std::string& t, size_t i) {
    if (i == 0) return 0;
    // The mirror of NextChar: Backspace after a line break takes both bytes, and otherwise the
    // walk goes back to a byte that is not a continuation byte.
    if (i >= 2 && t.compare(i - 2, 2, "\r\n") == 0) return i - 2;
    --i;
    while (i > 0 && (static_cast<unsigned char>(t[i]) & 0xC0) == 0x80)
        --i;
    return i;
}

// A DC of the window with the control's font, for measuring.
class MeasureDC {
public:
    MeasureDC(HWND w, HFONT font) : w_(w), dc_(GetDC(w)) { old_ = SelectObject(dc_, FontOrSystem(font)); }
    // The old font goes back in before the DC is released, so the control's font is not left
    // selected in it.
    ~MeasureDC() {
        SelectObject(dc_, old_);
        ReleaseDC(w_, dc_);
    }
    // A copy would restore the font and release the same DC a second time.
    MeasureDC(const MeasureDC&) = delete;
    MeasureDC& operator=(const MeasureDC&) = delete;
    HDC dc() const { return dc_; }

private:
    HWND w_;
    HDC dc_;
    HGDIOBJ old_;
};

// At least 1, because callers divide the height of the control by it to count the visible lines.
int LineHeight(HDC dc) {
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    return std::max<int>(1, tm.tmHeight);
}

// What is shown for the text: the password character in place of each byte.
std::string Shown(HWND w, const EditState& s) {
    // One password character per byte, not per UTF-8 character, keeps the string as long as the
    // text. Offsets into s.text can then be used in the shown string unchanged, which PosOf,
    // CharAt and Paint depend on. A multi-line control ignores the password character.
    if (s.password && !Multi(w)) return std::string(s.text.size(), s.password);
    return s.text;
}

// Width in pixels of the bytes from `from` up to `to`; an empty or reversed range is 0. A tab is
// measured as one space, and Paint draws it the same way; the two must change together or the
// caret and the selection drift away from the text.
int Extent(HDC dc, const std::string& shown, size_t from, size_t to) {
    if (to <= from) return 0;
    std::string part = shown.substr(from, to - from);
    std::replace(part.begin(), part.end(), '\t', ' ');
    SIZE size{};
    GetTextExtentPoint32A(dc, part.c_str(), static_cast<int>(part.size()), &size);
    return size.cx;
}

RECT FormatRect(HWND w) {
    RECT rc;
    GetClientRect(w, &rc);
    // The right edge is held at or beyond the left one. A client area 3 pixels wide gives left 2
    // and right max(2, 1) = 2, so the width is 0 and not negative.
    return {rc.left + kMargin, rc.top + 1, std::max(rc.left + kMargin, rc.right - kMargin), rc.bottom};
}

// The lines as shown: broken at line breaks, and at word ends when a multi-line control wraps.
std::vector<Line> Layout(HWND w, const EditState& s, HDC dc) {
    std::vector<Line> lines;
    // A single-line control is one line whatever the text holds, even line breaks that came in
    // with WM_SETTEXT. The result has at least one line in every case, and callers index it on
    // that condition.
    if (!Multi(w)) {
        lines.push_back({0, s.text.size()});
        return lines;
    }
    const DWORD style = Style(w);
    const bool wrap = !(style & (ES_AUTOHSCROLL | WS_HSCROLL));
    const RECT fr = FormatRect(w);
    const int width = fr.right - fr.left;
    size_t start = 0;
    while (true) {
        size_t end = s.text.find("\r\n", start);
        if (end == std::string::npos) end = s.text.size();
        size_t at = start;
        // Cuts pieces off the front until the rest fits. If five characters fit, "ab cd ef" first
        // breaks after "ab " (the space stays on the upper line), and the remaining "cd ef" fits
        // as it is.
        while (wrap && at < end && Extent(dc, s.text, at, end) > width) {
            // The longest run of whole words that fits, at least one character.
            size_t fit = at, lastSpace = std::string::npos;
            for (size_t i = at; i < end; i = NextChar(s.text, i)) {
                if (Extent(dc, s.text, at, NextChar(s.text, i)) > width) break;
                fit = NextChar(s.text, i);
                if (s.text[i] == ' ') lastSpace = fit;
            }
            // Without a space the word itself is cut where it stops fitting. Taking at least one
            // character keeps the loop moving when the control is narrower than a single
            // character.
            size_t cut = lastSpace != std::string::npos ? lastSpace : std::max(fit, NextChar(s.text, at));
            lines.push_back({at, cut - at});
            at = cut;
        }
        lines.push_back({at, end - at});
        // The test comes after the line is added, so a text ending in a line break gets a last
        // empty line for the caret: "a\r\n" gives {0, 1} and {3, 0}.
        if (end == s.text.size()) break;
        start = end + 2;
    }
    return lines;
}

// Searches from the end for the last line that starts at or before the index. An offset inside a
// line break belongs to the line before it, and the offset where a wrapped line was cut belongs to
// the lower line.
size_t LineOf(const std::vector<Line>& lines, size_t index) {
    for (size_t i = lines.size(); i-- > 0;)
        if (index >= lines[i].start) return i;
    return 0;
}

int LineX(HWND w, HDC dc, const std::string& shown, const Line& line) {
    const DWORD align = Style(w) & (ES_CENTER | ES_RIGHT);
    if (!align) return 0;
    const RECT fr = FormatRect(w);
    const int room = fr.right - fr.left - Extent(dc, shown, line.start, line.start + line.length);
    // A line wider than the control starts at the left edge, whatever its alignment, instead of at
    // a negative offset.
    if (room <= 0) return 0;
    return (align & ES_RIGHT) ? room : room / 2;
}

// The client position of the top left corner of a character, with scrolling and alignment taken
// in. It may lie outside the control when that character is scrolled out of view. CharAt undoes
// the same sums, so a change to one needs the matching change in the other.
POINT PosOf(HWND w, const EditState& s, HDC dc, const std::vector<Line>& lines, size_t index) {
    const RECT fr = FormatRect(w);
    const size_t li = LineOf(lines, index);
    const std::string shown = Shown(w, s);
    const Line& line = lines[li];
    // An offset between the bytes of a line break is drawn at the end of its line.
    const size_t in = std::min(index, line.start + line.length);
    const int x = fr.left - s.xOffset + LineX(w, dc, shown, line) + Extent(dc, shown, line.start, in);
    const int y = fr.top + (static_cast<int>(li) - s.firstLine) * LineHeight(dc);
    return {x, y};
}

size_t CharAt(HWND w, const EditState& s, HDC dc, const std::vector<Line>& lines, POINT p) {
    const RECT fr = FormatRect(w);
    const int lh = LineHeight(dc);
    // A point above the text counts as the line before the first one shown, so dragging upwards
    // out of the control selects, and thereby scrolls, one line further. The clamp then keeps the
    // result within the existing lines.
    int li = s.firstLine + (p.y >= fr.top ? (p.y - fr.top) / lh : -1);
    li = std::clamp(li, 0, static_cast<int>(lines.size()) - 1);
    const Line& line = lines[static_cast<size_t>(li)];
    const std::string shown = Shown(w, s);
    const int x = p.x - fr.left + s.xOffset - LineX(w, dc, shown, line);
    size_t best = line.start;
    for (size_t i = line.start; i < line.start + line.length;) {
        const size_t next = NextChar(s.text, i);
        const int left = Extent(dc, shown, line.start, i), right = Extent(dc, shown, line.start, next);
        // The nearer edge of the character wins. For one that spans 10 to 18 pixels, x = 13
        // answers the offset before it and x = 14 the offset after it. Past the end of the line
        // the answer is the line's end.
        if (x < (left + right) / 2) break;
        best = next;
        i = next;
    }
    return best;
}

void UpdateScrollBar(HWND w, EditState& s, size_t lineCount, int visible) {
    if (!Multi(w) || !(Style(w) & WS_VSCROLL)) return;
    // The range is 0 to lineCount - 1 with a page of the visible lines, so the thumb's furthest
    // position is lineCount - visible, the same limit that WM_VSCROLL applies. SIF_DISABLENOSCROLL
    // greys the bar instead of hiding it when everything fits, which keeps the client width, and
    // with it the wrapping, steady.
    SCROLLINFO si{sizeof si,
                  SIF_ALL | SIF_DISABLENOSCROLL,
                  0,
                  static_cast<int>(lineCount) - 1,
                  static_cast<UINT>(std::max(visible, 1)),
                  s.firstLine,
                  0};
    SetScrollInfo(w, SB_VERT, &si, TRUE);
}

// Scrolls so that the caret shows, and puts the system caret there when the control has the focus.
void ShowCaretPlace(HWND w, EditState& s) {
    MeasureDC m(w, s.font);
    const auto lines = Layout(w, s, m.dc());
    const RECT fr = FormatRect(w);
    const int lh = LineHeight(m.dc());
    const int visible = std::max(1, static_cast<int>((fr.bottom - fr.top) / lh));
    if (Multi(w)) {
        const int li = static_cast<int>(LineOf(lines, s.caret));
        if (li < s.firstLine) s.firstLine = li;
        if (li >= s.firstLine + visible) s.firstLine = li - visible + 1;
        s.firstLine = std::clamp(s.firstLine, 0, std::max(0, static_cast<int>(lines.size()) - 1));
        UpdateScrollBar(w, s, lines.size(), visible);
    } else if (Style(w) & ES_AUTOHSCROLL) {
        const std::string shown = Shown(w, s);
        const int x = Extent(m.dc(), shown, 0, s.caret);
        const int width = fr.right - fr.left;
        // Scrolls past the caret by a third of the width, so that not every further character
        // scrolls again. With width 90 and the caret at 200, the offset becomes 200 - 90 + 30 =
        // 140 and the caret shows at 60. Going back to 100 then gives 100 - 30 = 70.
        if (x - s.xOffset > width) s.xOffset = x - width + width / 3;
        if (x < s.xOffset) s.xOffset = std::max(0, x - width / 3);
        // Text that fits as a whole is shown from its start, for instance after much of it was
        // deleted.
        if (Extent(m.dc(), shown, 0, shown.size()) <= width) s.xOffset = 0;
    }
    // The caret is shared by the windows of a thread, so a control without the focus must not move
    // it. The scrolling above happens either way; repainting is left to the callers.
    if (GetFocus() == w) {
        const POINT p = PosOf(w, s, m.dc(), lines, s.caret);
        SetCaretPos(p.x, p.y);
    }
}

void Changed(HWND w) {
    NotifyParent(w, EN_UPDATE);
    // The parent may destroy the control while it handles EN_UPDATE. Callers must likewise expect
    // the window and its EditState to be gone once Changed returns.
    if (!IsWindow(w)) return;
    InvalidateRect(w, nullptr, TRUE);
    NotifyParent(w, EN_CHANGE);
}

// The text the window system keeps for the window follows the control's own.
void SyncWindowText(HWND w, const EditState& s) {
    // Calls the default procedure directly: sending WM_SETTEXT to the window would come back to
    // this control's own handler, which resets the selection and the undo state.
    DefWindowProcA(w, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(s.text.c_str()));
}

std::string Cased(HWND w, std::string t) {
    const DWORD style = Style(w);
    if (style & ES_UPPERCASE)
        for (char& c : t)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (style & ES_LOWERCASE)
        for (char& c : t)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return t;
}

// Puts text in place of the selection, keeping to the limit; answers whether anything changed.
bool Replace(HWND w, EditState& s, std::string insert, bool undoable) {
    // Typing, pasting, deleting and EM_REPLACESEL all come through here; an empty insert deletes
    // the selection. Callers check for read-only themselves, because EM_REPLACESEL is allowed to
    // change a read-only control.
    insert = Cased(w, std::move(insert));
    if (!Multi(w)) {
        // A single line keeps the text up to its first line break.
        const size_t cut = insert.find_first_of("\r\n");
        if (cut != std::string::npos) insert.resize(cut);
    }
    const size_t from = SelMin(s), to = SelMax(s);
    // The selected bytes are about to go, so they do not count against the limit. With limit 10,
    // 10 bytes of text and 3 selected, 7 are kept and 3 may be inserted.
    const size_t kept = s.text.size() - (to - from);
    bool truncated = false;
    if (kept + insert.size() > s.limit) {
        // The text can already exceed the limit, as WM_SETTEXT does not apply it and EM_LIMITTEXT
        // does not shorten what is there. The test keeps the unsigned subtraction from wrapping
        // round.
        size_t room = s.limit > kept ? s.limit - kept : 0;
        // Backs up to the start of a character so that none is cut in half: with room for 1 byte,
        // "é" (2 bytes) is left out altogether.
        while (room > 0 && room < insert.size() && (static_cast<unsigned char>(insert[room]) & 0xC0) == 0x80)
            --room;
        insert.resize(room);
        truncated = true;
    }
    if (!Multi(w) && !(Style(w) & ES_AUTOHSCROLL) && !insert.empty()) {
        // A single line that does not scroll takes no more than it can show.
        MeasureDC m(w, s.font);
        const RECT fr = FormatRect(w);
        std::string shown = s.text;
        shown.replace(from, to - from, insert);
        if (s.password) shown.assign(shown.size(), s.password);
        // Drops whole characters from the end of the insertion until the result fits. The existing
        // text is never shortened here, so if it is already too wide the insertion ends up empty.
        while (!insert.empty() && Extent(m.dc(), shown, 0, shown.size()) > fr.right - fr.left) {
            const size_t cut = PrevChar(insert, insert.size());
            shown.erase(from + cut, insert.size() - cut);
            insert.resize(cut);
            truncated = true;
        }
    }
    // Nothing to insert and nothing selected: text, undo copy and modified flag stay as they are,
    // and the parent hears only that the limit was met. With a selection the deletion still goes
    // ahead, even if none of the new text found room.
    if (insert.empty() && from == to) {
        if (truncated) NotifyParent(w, EN_MAXTEXT);
        return false;
    }
    // Must come before the text and the offsets are changed, since undo brings back all three.
    if (undoable) {
        s.undoText = s.text;
        s.undoAnchor = s.anchor;
        s.undoCaret = s.caret;
        s.canUndo = true;
    }
    s.text.replace(from, to - from, insert);
    s.anchor = s.caret = from + insert.size();
    s.modified = true;
    SyncWindowText(w, s);
    ShowCaretPlace(w, s);
    Changed(w);
    // Sent last, after EN_CHANGE, and only if the window outlived the notifications. Neither s nor
    // its text is touched from here on.
    if (truncated && IsWindow(w)) NotifyParent(w, EN_MAXTEXT);
    return true;
}

void Select(HWND w, EditState& s, size_t anchor, size_t caret) {
    // Offsets past the end are cut to the text's length, so EM_SETSEL may pass any large number.
    // An unchanged selection returns early and causes no repaint.
    anchor = std::min(anchor, s.text.size());
    caret = std::min(caret, s.text.size());
    if (anchor == s.anchor && caret == s.caret) return;
    s.anchor = anchor;
    s.caret = caret;
    ShowCaretPlace(w, s);
    InvalidateRect(w, nullptr, FALSE);
}

void Copy(HWND w, const EditState& s) {
    // The text behind a password character is not put on the clipboard.
    if (s.password && !Multi(w)) return;
    const std::string part = s.text.substr(SelMin(s), SelMax(s) - SelMin(s));
    if (part.empty() || !OpenClipboard(w)) return;
    EmptyClipboard();
    // One byte more than the text, for the NUL that ends CF_TEXT. The block is not freed here
    // because a successful SetClipboardData hands it to the system.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, part.size() + 1);
    if (memory) {
        std::memcpy(GlobalLock(memory), part.c_str(), part.size() + 1);
        GlobalUnlock(memory);
        SetClipboardData(CF_TEXT, memory);
    }
    CloseClipboard();
}

void Paste(HWND w, EditState& s) {
    if (ReadOnly(w) || !OpenClipboard(w)) return;
    std::string text;
    if (HANDLE data = GetClipboardData(CF_TEXT)) {
        const auto* p = static_cast<const char*>(GlobalLock(data));
        // The block comes from another program and may lack its NUL, so the search for the end
        // stops at the block's size.
        if (p) text.assign(p, strnlen(p, GlobalSize(data)));
        GlobalUnlock(data);
    }
    // The text has been copied out and the clipboard is closed before Replace notifies the parent,
    // whose handler may want to open the clipboard itself.
    CloseClipboard();
    if (!text.empty()) Replace(w, s, text, true);
}

void Undo(HWND w, EditState& s) {
    if (!s.canUndo || ReadOnly(w)) return;
    // Swapping instead of copying makes a second undo bring the change back: after "ab" became
    // "abc", undo shows "ab" and the next one "abc". canUndo stays set for this reason.
    std::swap(s.text, s.undoText);
    std::swap(s.anchor, s.undoAnchor);
    std::swap(s.caret, s.undoCaret);
    s.anchor = std::min(s.anchor, s.text.size());
    s.caret = std::min(s.caret, s.text.size());
    s.modified = true;
    SyncWindowText(w, s);
    ShowCaretPlace(w, s);
    Changed(w);
}

bool IsWordChar(char c) {
    // Bytes of 0x80 and above count as part of a word, so a word step or a double click does not
    // stop inside a UTF-8 character.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || (static_cast<unsigned char>(c) & 0x80);
}
// Goes back over blanks and punctuation first, then over the word. In "one two", 7 leads to 4, the
// start of "two", and 4 leads to 0.
size_t WordLeft(const std::string& t, size_t i) {
    while (i > 0 && !IsWordChar(t[i - 1]))
        --i;
    while (i > 0 && IsWordChar(t[i - 1]))
        --i;
    return i;
}
// Goes over the rest of the word and then over what separates it from the next, so in "one two" 0
// leads to 4. It does not run across a line break.
size_t WordRight(const std::string& t, size_t i) {
    while (i < t.size() && IsWordChar(t[i]))
        ++i;
    while (i < t.size() && !IsWordChar(t[i]) && t[i] != '\r')
        ++i;
    return i;
}

void KeyDown(HWND w, EditState& s, WPARAM key) {
    if (s.combo) {
        // The keys that open, close and walk the list are the combo box's.
        switch (key) {
        case VK_UP:
        case VK_DOWN:
        case VK_PRIOR:
        case VK_NEXT:
        case VK_F4:
        case VK_RETURN:
        case VK_ESCAPE:
            // Passed on before the edit looks at them, so in a combo box these keys never move the
            // caret here.
            SendMessageA(s.combo, WM_KEYDOWN, key, 0);
            return;
        default:
            break;
        }
    }
    const bool shift = GetKeyState(VK_SHIFT) < 0, control = GetKeyState(VK_CONTROL) < 0;
    // With Shift the anchor stays and the selection grows or shrinks; without it both ends go to
    // the new place and nothing remains selected.
    auto move = [&](size_t to) { Select(w, s, shift ? s.anchor : to, to); };
    MeasureDC m(w, s.font);
    const auto lines = Layout(w, s, m.dc());
    const size_t li = LineOf(lines, s.caret);
    const Line& line = lines[li];
    // Shifts the caret's pixel position by whole lines and asks CharAt for the nearest character
    // there. What is kept is the horizontal place on the screen, not the number of characters
    // before the caret.
    auto vertical = [&](int delta) {
        const int target = std::clamp(static_cast<int>(li) + delta, 0, static_cast<int>(lines.size()) - 1);
        POINT p = PosOf(w, s, m.dc(), lines, s.caret);
        p.y += (target - static_cast<int>(li)) * LineHeight(m.dc());
        move(CharAt(w, s, m.dc(), lines, p));
    };
    switch (key) {
    case VK_LEFT:
        // An arrow without Shift first drops an existing selection, leaving the caret at the edge
        // on that side, and moves no further.
        if (!shift && s.anchor != s.caret)
            move(SelMin(s));
        else
            move(control ? WordLeft(s.text, s.caret) : PrevChar(s.text, s.caret));
        break;
    case VK_RIGHT:
        if (!shift && s.anchor != s.caret)
            move(SelMax(s));
        else
            move(control ? WordRight(s.text, s.caret) : NextChar(s.text, s.caret));
        break;
    case VK_HOME:
        move(control ? 0 : line.start);
        break;
    case VK_END:
        move(control ? s.text.size() : line.start + line.length);
        break;
    case VK_UP:
        if (Multi(w)) vertical(-1);
        break;
    case VK_DOWN:
        if (Multi(w)) vertical(1);
        break;
    case VK_PRIOR:
    case VK_NEXT:
        if (Multi(w)) {
            const RECT fr = FormatRect(w);
            const int page = std::max(1, static_cast<int>((fr.bottom - fr.top) / LineHeight(m.dc())));
            vertical(key == VK_PRIOR ? -page : page);
        }
        break;
    case VK_DELETE:
        if (ReadOnly(w)) break;
        // Shift+Delete cuts the selection and does nothing without one. Plain Delete without a
        // selection first selects the next character, so that Replace removes it; at the end of
        // the text that range is empty and nothing changes.
        if (shift) {
            Copy(w, s);
        } else if (s.anchor == s.caret) {
            s.anchor = NextChar(s.text, s.caret);
        }
        Replace(w, s, "", true);
        break;
    case VK_INSERT:
        if (control) Copy(w, s);
        if (shift) Paste(w, s);
        break;
    default:
        break;
    }
}

void Char(HWND w, EditState& s, WPARAM wParam) {
    const char c = static_cast<char>(wParam & 0xFF);
    switch (c) {
    case 0x03: // Ctrl+C
        // Copying comes before the read-only test further down, so it works in read-only controls
        // too.
        Copy(w, s);
        return;
    case 0x16: // Ctrl+V
        Paste(w, s);
        return;
    case 0x18: // Ctrl+X
        if (ReadOnly(w)) return;
        Copy(w, s);
        Replace(w, s, "", true);
        return;
    case 0x1A: // Ctrl+Z
        Undo(w, s);
        return;
    default:
        break;
    }
    if (ReadOnly(w)) return;
    if (c == '\b') {
        if (s.anchor == s.caret) s.anchor = PrevChar(s.text, s.caret);
        Replace(w, s, "", true);
        return;
    }
    std::string insert;
    if (c == '\r' || c == '\n') {
        if (!Multi(w)) return;
        // Either character is stored as "\r\n", the only form that Layout, NextChar and PrevChar
        // take as a line break.
        insert = "\r\n";
    } else if (c == '\t') {
        if (!Multi(w)) return;
        insert = "\t";
    } else if (static_cast<unsigned char>(c) < 0x20) {
        return;
    } else {
        // Filters typed characters only; pasted text and EM_REPLACESEL do not pass through here.
        if ((Style(w) & ES_NUMBER) && !(c >= '0' && c <= '9')) {
            MessageBeep(0);
            return;
        }
        insert.assign(1, c);
    }
    Replace(w, s, insert, true);
}

void Paint(HWND w, HDC dc) {
    EditState* sp = States().Find(w);
    if (!sp) return;
    EditState& s = *sp;
    const bool enabled = IsWindowEnabled(w);
    const bool still = ReadOnly(w) || !enabled;
    // Read-only and disabled edits colour like static texts, as their parents expect.
    HBRUSH brush = ControlBrush(w, dc, still ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT,
                                still ? COLOR_BTNFACE : COLOR_WINDOW, COLOR_WINDOWTEXT);
    // ControlBrush asks the parent for the colours, and its handler may destroy this control, so
    // the state is looked up again before it is used.
    if (!IsWindow(w) || !(sp = States().Find(w))) return;
    RECT rc;
    GetClientRect(w, &rc);
    FillRect(dc, &rc, brush);
    const int saved = SaveDC(dc);
    HGDIOBJ oldFont = SelectObject(dc, FontOrSystem(s.font));
    if (!enabled) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    // Taken after the parent's choice and the grey of a disabled control are in place. The draw
    // function returns to it after each highlighted part.
    const COLORREF textColor = GetTextColor(dc);
    SetBkMode(dc, TRANSPARENT);
    const RECT fr = FormatRect(w);
    // Partly scrolled text would otherwise be drawn over the margins. RestoreDC at the end removes
    // the clip along with the colours.
    IntersectClipRect(dc, fr.left, fr.top, fr.right, fr.bottom);
    const auto lines = Layout(w, s, dc);
    const std::string shown = Shown(w, s);
    const int lh = LineHeight(dc);
    const bool showSel = GetFocus() == w || (Style(w) & ES_NOHIDESEL);
    const size_t selFrom = SelMin(s), selTo = SelMax(s);
    for (size_t i = static_cast<size_t>(std::max(0, s.firstLine)); i < lines.size(); ++i) {
        const int y = fr.top + (static_cast<int>(i) - s.firstLine) * lh;
        if (y >= fr.bottom) break;
        const Line& line = lines[i];
        const int x0 = fr.left - s.xOffset + LineX(w, dc, shown, line);
        auto draw = [&](size_t from, size_t to, bool selected) {
            if (to <= from) return;
            const int x = x0 + Extent(dc, shown, line.start, from);
            std::string part = shown.substr(from, to - from);
            std::replace(part.begin(), part.end(), '\t', ' ');
            if (selected) {
                SIZE size{};
                GetTextExtentPoint32A(dc, part.c_str(), static_cast<int>(part.size()), &size);
                RECT r{x, y, x + size.cx, y + lh};
                FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
                SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
            } else {
                SetTextColor(dc, textColor);
            }
            TextOutA(dc, x, y, part.c_str(), static_cast<int>(part.size()));
        };
        const size_t a = line.start, b = line.start + line.length;
        // Draws the line in one piece when it holds none of the selection, or when the selection
        // is hidden because the control has no focus and lacks ES_NOHIDESEL.
        if (!showSel || selFrom == selTo || selTo <= a || selFrom >= b) {
            draw(a, b, false);
        } else {
            // Cuts the selection to this line. For a line of bytes 10 to 20 and a selection from
            // 15 to 30, 10 to 15 is drawn plain, 15 to 20 highlighted, and the empty third part is
            // skipped.
            const size_t f = std::max(a, selFrom), t = std::min(b, selTo);
            draw(a, f, false);
            draw(f, t, true);
            draw(t, b, false);
        }
    }
    SelectObject(dc, oldFont);
    RestoreDC(dc, saved);
}

LRESULT LineIndex(HWND w, EditState& s, WPARAM wParam) {
    MeasureDC m(w, s.font);
    const auto lines = Layout(w, s, m.dc());
    const auto line =
        static_cast<intptr_t>(wParam) == -1 ? LineOf(lines, s.caret) : static_cast<size_t>(wParam);
    return line < lines.size() ? static_cast<LRESULT>(lines[line].start) : -1;
}

} // namespace

namespace platform::user32 {

namespace detail {
void AttachEditToCombo(HWND edit, HWND combo) {
    if (EditState* s = States().Find(edit)) s->combo = combo;
}
} // namespace detail

namespace {

// The field's own window messages: creation, destruction, text, font, size, focus and keys.
std::optional<LRESULT> EditWindowMessage(HWND w, EditState& s, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_NCCREATE: {
        // The default handling comes first because it stores the window's initial text, which is
        // then read back, cased and stored again.
        const LRESULT r = DefWindowProcA(w, message, wParam, lParam);
        if (Style(w) & ES_PASSWORD) s.password = '*';
        s.text = Cased(w, WindowText(w));
        SyncWindowText(w, s);
        return r;
    }
    case WM_NCDESTROY:
        // s refers to freed state after this, so only the window handle is used below.
        States().Forget(w);
        return DefWindowProcA(w, message, wParam, lParam);
    case WM_GETDLGCODE: {
        LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
        // Null when the caller asks in general and not about a particular key.
        const auto* msg = reinterpret_cast<const MSG*>(lParam);
        if (Multi(w) && msg && msg->message == WM_KEYDOWN) {
            // Return goes to the default button unless ES_WANTRETURN is set, and Tab leaves the
            // control unless Ctrl is held. Claiming the message keeps the dialog's own key
            // handling away from it.
            if (msg->wParam == VK_RETURN && (Style(w) & ES_WANTRETURN)) code |= DLGC_WANTMESSAGE;
            if (msg->wParam == VK_TAB && GetKeyState(VK_CONTROL) < 0) code |= DLGC_WANTMESSAGE;
        }
        if (s.combo) code |= SendMessageA(s.combo, WM_GETDLGCODE, wParam, lParam);
        return code;
    }
    case WM_SETTEXT: {
        // The text is kept as given, line breaks too; only what is typed or pasted is cut at one.
        s.text = Cased(w, lParam ? reinterpret_cast<const char*>(lParam) : "");
        // The old offsets may lie beyond the new text, so they are reset before anything is
        // measured. Undo is dropped as well, since its copy belongs to the replaced text.
        s.anchor = s.caret = 0;
        s.modified = false;
        s.canUndo = false;
        s.firstLine = 0;
        s.xOffset = 0;
        SyncWindowText(w, s);
        ShowCaretPlace(w, s);
        Changed(w);
        return TRUE;
    }
    case WM_SETFONT:
        // The font stays the caller's: it is used for measuring and drawing but not deleted here.
        s.font = reinterpret_cast<HFONT>(wParam);
        ShowCaretPlace(w, s);
        if (LOWORD(lParam)) InvalidateRect(w, nullptr, TRUE);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(s.font);
    case WM_SIZE:
    case WM_STYLECHANGED:
    case WM_ENABLE:
        // A new width can wrap the lines differently, so the caret's line and the scroll range are
        // worked out again.
        ShowCaretPlace(w, s);
        InvalidateRect(w, nullptr, TRUE);
        return DefWindowProcA(w, message, wParam, lParam);
    case WM_SETFOCUS: {
        MeasureDC m(w, s.font);
        // The caret takes its height from the font. It starts hidden, so it is placed first and
        // shown afterwards.
        CreateCaret(w, nullptr, 1, LineHeight(m.dc()));
        ShowCaretPlace(w, s);
        ShowCaret(w);
        InvalidateRect(w, nullptr, FALSE);
        NotifyParent(w, EN_SETFOCUS);
        return 0;
    }
    case WM_KILLFOCUS:
        DestroyCaret();
        // The selection is drawn only with the focus unless ES_NOHIDESEL is set, so losing the
        // focus needs a repaint.
        InvalidateRect(w, nullptr, FALSE);
        NotifyParent(w, EN_KILLFOCUS);
        return 0;
    case WM_KEYDOWN:
        KeyDown(w, s, wParam);
        return 0;
    case WM_CHAR:
        Char(w, s, wParam);
        return 0;
    case WM_SYSKEYDOWN:
        if (s.combo && (wParam == VK_DOWN || wParam == VK_UP)) {
            SendMessageA(s.combo, WM_SYSKEYDOWN, wParam, lParam);
            return 0;
        }
        return DefWindowProcA(w, message, wParam, lParam);
    default:
        return std::nullopt;
    }
}

// The mouse and the scroll bar.
std::optional<LRESULT> EditMouseMessage(HWND w, EditState& s, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        if (GetFocus() != w) SetFocus(w);
        // Taking the focus notifies the parent, which may destroy the control; s must not be used
        // before this check.
        if (!States().Find(w)) return 0;
        MeasureDC m(w, s.font);
        const auto lines = Layout(w, s, m.dc());
        const size_t at = CharAt(w, s, m.dc(), lines, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        if (message == WM_LBUTTONDBLCLK) {
            // Widens both ways over word characters. On a blank between other blanks both ends
            // stay at the click, so only the caret is placed.
            size_t a = at, b = at;
            while (a > 0 && IsWordChar(s.text[a - 1]))
                --a;
            while (b < s.text.size() && IsWordChar(s.text[b]))
                ++b;
            Select(w, s, a, b);
            return 0;
        }
        Select(w, s, (wParam & MK_SHIFT) ? s.anchor : at, at);
        s.tracking = true;
        // With the mouse captured, moves outside the window still arrive and extend the selection
        // until the button is released.
        SetCapture(w);
        return 0;
    }
    case WM_MOUSEMOVE:
        if (s.tracking) {
            MeasureDC m(w, s.font);
            const auto lines = Layout(w, s, m.dc());
            Select(w, s, s.anchor, CharAt(w, s, m.dc(), lines, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}));
        }
        return 0;
    case WM_LBUTTONUP:
        if (s.tracking) {
            s.tracking = false;
            ReleaseCapture();
        }
        return 0;
    case WM_CAPTURECHANGED:
        // Another window may take the capture in the middle of a drag. Without this, later moves
        // would go on selecting with no button held.
        s.tracking = false;
        return 0;
    case WM_VSCROLL: {
        if (!Multi(w)) return 0;
        MeasureDC m(w, s.font);
        const auto lines = Layout(w, s, m.dc());
        const RECT fr = FormatRect(w);
        const int visible = std::max(1, static_cast<int>((fr.bottom - fr.top) / LineHeight(m.dc())));
        int first = s.firstLine;
        switch (LOWORD(wParam)) {
        case SB_LINEUP:
            --first;
            break;
        case SB_LINEDOWN:
            ++first;
            break;
        case SB_PAGEUP:
            first -= visible;
            break;
        case SB_PAGEDOWN:
            first += visible;
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            first = static_cast<short>(HIWORD(wParam));
            break;
        case SB_TOP:
            first = 0;
            break;
        case SB_BOTTOM:
            first = static_cast<int>(lines.size());
            break;
        default:
            return 0;
        }
        // One clamp serves all the cases above, which may overshoot freely. With 20 lines and 8
        // visible the last first line is 12, so SB_BOTTOM's 20 becomes 12. The caret is not moved
        // and may scroll out of view.
        first = std::clamp(first, 0, std::max(0, static_cast<int>(lines.size()) - visible));
        if (first != s.firstLine) {
            s.firstLine = first;
            UpdateScrollBar(w, s, lines.size(), visible);
            InvalidateRect(w, nullptr, TRUE);
        }
        return 0;
    }
    default:
        return std::nullopt;
    }
}

// The selection, the lines and the positions of characters.
std::optional<LRESULT> EditLineMessage(HWND w, EditState& s, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case EM_GETSEL: {
        const auto from = static_cast<DWORD>(SelMin(s)), to = static_cast<DWORD>(SelMax(s));
        if (wParam) *reinterpret_cast<DWORD*>(wParam) = from;
        if (lParam) *reinterpret_cast<DWORD*>(lParam) = to;
        // The result has 16 bits for each end, so larger offsets are capped: 70000 answers 65535.
        // The two optional pointers receive the full values.
        return MAKELONG(std::min<DWORD>(from, 0xFFFF), std::min<DWORD>(to, 0xFFFF));
    }
    case EM_SETSEL: {
        // Going through int32_t makes a -1 passed as 0xFFFFFFFF negative in 64 bits as well. A
        // negative start drops the selection at the caret; 0 and -1 select everything. A start
        // beyond the end is kept so, with the caret before the anchor.
        const auto start = static_cast<intptr_t>(static_cast<int32_t>(wParam));
        const auto end = static_cast<intptr_t>(static_cast<int32_t>(lParam));
        if (start < 0) {
            Select(w, s, s.caret, s.caret);
            return 0;
        }
        const size_t a = static_cast<size_t>(start);
        const size_t b = end < 0 ? s.text.size() : static_cast<size_t>(end);
        Select(w, s, a, b);
        return 0;
    }
    case EM_REPLACESEL:
        Replace(w, s, lParam ? reinterpret_cast<const char*>(lParam) : "", wParam != 0);
        return 0;
    case EM_GETRECT:
        if (lParam) *reinterpret_cast<RECT*>(lParam) = FormatRect(w);
        return 0;
    case EM_SCROLLCARET:
        ShowCaretPlace(w, s);
        InvalidateRect(w, nullptr, TRUE);
        return TRUE;
    case EM_GETLINECOUNT: {
        MeasureDC m(w, s.font);
        return static_cast<LRESULT>(Layout(w, s, m.dc()).size());
    }
    case EM_LINEINDEX:
        return LineIndex(w, s, wParam);
    case EM_LINELENGTH: {
        MeasureDC m(w, s.font);
        const auto lines = Layout(w, s, m.dc());
        if (static_cast<intptr_t>(wParam) == -1) {
            // The characters of the selection's lines that are not selected.
            const Line& first = lines[LineOf(lines, SelMin(s))];
            const Line& last = lines[LineOf(lines, SelMax(s))];
            // For "hello\r\nworld" with 2 to 9 selected, 2 bytes stand before the selection and 12
            // - 9 = 3 after it, which makes 5.
            return static_cast<LRESULT>((SelMin(s) - first.start) + (last.start + last.length - SelMax(s)));
        }
        // Here wParam is the offset of a character, not a line number; the length is that of the
        // line it stands in.
        return static_cast<LRESULT>(lines[LineOf(lines, std::min<size_t>(wParam, s.text.size()))].length);
    }
    case EM_LINEFROMCHAR: {
        MeasureDC m(w, s.font);
        const auto lines = Layout(w, s, m.dc());
        const size_t index = static_cast<intptr_t>(wParam) == -1 ? SelMin(s) : static_cast<size_t>(wParam);
        return static_cast<LRESULT>(LineOf(lines, std::min(index, s.text.size())));
    }
    case EM_GETLINE: {
        if (!lParam) return 0;
        MeasureDC m(w, s.font);
        const auto lines = Layout(w, s, m.dc());
        const size_t li = Multi(w) ? static_cast<size_t>(wParam) : 0;
        if (li >= lines.size()) return 0;
        auto* buffer = reinterpret_cast<char*>(lParam);
        WORD room;
        // Has to be read before the text is copied over it.
        std::memcpy(&room, buffer, sizeof room); // the buffer's size comes in its first word
        const size_t n = std::min<size_t>(room, lines[li].length);
        std::memcpy(buffer, s.text.data() + lines[li].start, n);
        // The text is ended with a NUL only if there is room left, so callers must go by the
        // returned length.
        if (n < room) buffer[n] = '\0';
        return static_cast<LRESULT>(n);
    }
    case EM_GETFIRSTVISIBLELINE: {
        if (Multi(w)) return s.firstLine;
        MeasureDC m(w, s.font);
        const std::string shown = Shown(w, s);
        size_t i = 0;
        // A single-line control answers the first character shown instead of a line: the first
        // offset whose left edge has not been scrolled away.
        while (i < shown.size() && Extent(m.dc(), shown, 0, i) < s.xOffset)
            i = NextChar(s.text, i);
        return static_cast<LRESULT>(i);
    }
    case EM_POSFROMCHAR: {
        // The end of the text is not a character, so an index equal to the length answers -1 too.
        if (wParam >= s.text.size()) return -1;
        MeasureDC m(w, s.font);
        const POINT p = PosOf(w, s, m.dc(), Layout(w, s, m.dc()), wParam);
        return MAKELONG(static_cast<WORD>(p.x), static_cast<WORD>(p.y));
    }
    case EM_CHARFROMPOS: {
        MeasureDC m(w, s.font);
        const auto lines = Layout(w, s, m.dc());
        const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        const size_t at = CharAt(w, s, m.dc(), lines, p);
        return MAKELONG(static_cast<WORD>(at), static_cast<WORD>(LineOf(lines, at)));
    }
    default:
        return std::nullopt;
    }
}

// Modification, the limit, undo, the password character, read-only, and the clipboard.
std::optional<LRESULT> EditStateMessage(HWND w, EditState& s, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case EM_GETMODIFY:
        return s.modified;
    case EM_SETMODIFY:
        s.modified = wParam != 0;
        return 0;
    case EM_LIMITTEXT:
        // Applies to later insertions; text that is already longer stays.
        s.limit = wParam ? static_cast<size_t>(wParam) : kLargestLimit;
        return 0;
    case EM_GETLIMITTEXT:
        return static_cast<LRESULT>(s.limit);
    case EM_CANUNDO:
        return s.canUndo;
    case EM_UNDO:
    case WM_UNDO:
        if (!s.canUndo) return FALSE;
        Undo(w, s);
        return TRUE;
    case EM_EMPTYUNDOBUFFER:
        s.canUndo = false;
        s.undoText.clear();
        return 0;
    case EM_SETPASSWORDCHAR: {
        if (Multi(w)) return 0;
        s.password = static_cast<char>(wParam);
        const DWORD style = Style(w);
        // The style bit follows the character, so a program that looks at ES_PASSWORD sees whether
        // the text is hidden. A zero character shows the text again.
        SetWindowLongA(w, GWL_STYLE, static_cast<LONG>(wParam ? style | ES_PASSWORD : style & ~ES_PASSWORD));
        ShowCaretPlace(w, s);
        InvalidateRect(w, nullptr, TRUE);
        return 0;
    }
    case EM_GETPASSWORDCHAR:
        return static_cast<unsigned char>(s.password);
    case EM_SETREADONLY: {
        const DWORD style = Style(w);
        SetWindowLongA(w, GWL_STYLE, static_cast<LONG>(wParam ? style | ES_READONLY : style & ~ES_READONLY));
        InvalidateRect(w, nullptr, TRUE);
        return TRUE;
    }
    case WM_COPY:
        Copy(w, s);
        return 0;
    case WM_CUT:
        if (ReadOnly(w)) return 0;
        Copy(w, s);
        Replace(w, s, "", true);
        return 0;
    case WM_CLEAR:
        if (!ReadOnly(w)) Replace(w, s, "", true);
        return 0;
    case WM_PASTE:
        Paste(w, s);
        return 0;
    default:
        return std::nullopt;
    }
}

} // namespace

LRESULT EditProc(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
    EditState* sp = message == WM_NCCREATE ? States().Make(w) : States().Find(w);
    // No state exists for messages that come before WM_NCCREATE or after WM_NCDESTROY, so they get
    // the default handling.
    if (!sp) return DefWindowProcA(w, message, wParam, lParam);
    EditState& s = *sp;
    if (TrackingWindowScrollBar(w) && WindowScrollBarTrackMessage(w, message, lParam)) return 0;
    if (LRESULT painted = 0; PaintMessage(w, message, wParam, Paint, &painted)) return painted;
    // The first handler that answers ends the search. An empty optional means "not mine", while
    // one holding 0 counts as an answer, so a handler must return nullopt and not 0 for messages
    // it leaves to the others.
    for (auto handler : {EditWindowMessage, EditMouseMessage, EditLineMessage, EditStateMessage})
        if (std::optional<LRESULT> result = handler(w, s, message, wParam, lParam)) return *result;
    return DefWindowProcA(w, message, wParam, lParam);
}

} // namespace platform::user32
