// A dialog of 60 standard controls (static texts, edits, list boxes, combo boxes of each kind,
// check boxes, push buttons, scroll bars): made from its template, and repainted whole.
// Targets: made in at most 3 ms, repainted in at most 5 ms.
#include "platform/user32/dialogs.h"
#include "platform/user32/user32.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// A classic DLGTEMPLATE in memory, as the resource compiler writes it.
class TemplateWriter {
public:
    // Low byte first, as the template format wants it: 0x1234 is stored as 34 12.
    void Word(uint16_t v) {
        bytes_.push_back(static_cast<uint8_t>(v & 0xFF));
        bytes_.push_back(static_cast<uint8_t>(v >> 8));
    }
    // The low word goes first, which together with Word gives a little-endian 32-bit value.
    void Dword(uint32_t v) {
        Word(static_cast<uint16_t>(v & 0xFFFF));
        Word(static_cast<uint16_t>(v >> 16));
    }
    // Widens each character to a 16-bit unit and ends with a zero unit; an empty string is just
    // that zero. The cast through unsigned char stops a byte such as 0xE9 from being sign-extended
    // to 0xFFE9.
    void Text(const std::string& ascii) {
        for (char c : ascii)
            Word(static_cast<uint16_t>(static_cast<unsigned char>(c)));
        Word(0);
    }
    // Pads with zeros to the next multiple of four, counted from the start of the buffer: 30 bytes
    // become 32, and 32 stay as they are.
    void Align() {
        while (bytes_.size() % 4)
            bytes_.push_back(0);
    }
    // Appends one DLGITEMTEMPLATE. Its fields have no names or offsets in the data, so the order
    // of the writes is the format. Each item must start on a DWORD boundary, and the text before
    // it can end on any even offset, hence the Align first.
    void Item(uint32_t style, int16_t x, int16_t y, int16_t cx, int16_t cy, uint16_t id, uint16_t cls,
              const std::string& text) {
        Align();
        Dword(style | WS_CHILD | WS_VISIBLE);
        Dword(0);
        for (int16_t v : {x, y, cx, cy})
            Word(static_cast<uint16_t>(v));
        Word(id);
        // 0xFFFF says that the next word is the ordinal of a predefined class and not the start of
        // a class name. The callers pass 0x80 for buttons, 0x81 edits, 0x82 statics, 0x83 list
        // boxes, 0x84 scroll bars and 0x85 combo boxes.
        Word(0xFFFF);
        Word(cls);
        Text(text);
        // Zero bytes of creation data follow the item.
        Word(0);
    }
    const std::vector<uint8_t>& bytes() const { return bytes_; }
    std::vector<uint8_t>& bytes() { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
};

// Lays out 12 rows of five controls. Row r starts at y = 5 + 20r and its ids start at 1000 + 10r,
// so the third control of row 2 has id 1022; Fill and the repaint benchmark find controls by that
// formula.
std::vector<uint8_t> SixtyControls() {
    constexpr int kRows = 12;
    TemplateWriter w;
    // DS_SETFONT promises a point size and a face name after the title. Without the flag those
    // words would be read as the start of the first item.
    w.Dword(DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU);
    w.Dword(0);
    // Must equal the number of Item calls below, as the dialog manager reads that many items: a
    // label, an edit, one control from the switch, a check box and a button per row.
    w.Word(kRows * 5);
    for (int v : {0, 0, 400, kRows * 20 + 10})
        w.Word(static_cast<uint16_t>(v));
    // Two zero words: no menu, and the default dialog class.
    w.Word(0);
    w.Word(0);
    w.Text("Sixty controls");
    w.Word(8);
    w.Text("MS Shell Dlg");
    for (int row = 0; row < kRows; ++row) {
        const auto y = static_cast<int16_t>(5 + row * 20);
        const auto id = static_cast<uint16_t>(1000 + row * 10);
        const std::string n = std::to_string(row);
        w.Item(SS_LEFT, 5, static_cast<int16_t>(y + 2), 40, 8, static_cast<uint16_t>(id + 0), 0x82,
               "&Label " + n);
        w.Item(WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 50, y, 80, 14, static_cast<uint16_t>(id + 1), 0x81,
               "Text " + n);
        // The third control changes with the row, so each of the four kinds appears in three rows;
        // rows 2, 6 and 10 hold the list boxes.
        switch (row % 4) {
        case 0:
            w.Item(WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 135, y, 80, 60, static_cast<uint16_t>(id + 2),
                   0x85, "");
            break;
        case 1:
            w.Item(WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN, 135, y, 80, 60, static_cast<uint16_t>(id + 2),
                   0x85, "");
            break;
        case 2:
            w.Item(WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY, 135, y, 80, 18,
                   static_cast<uint16_t>(id + 2), 0x83, "");
            break;
        default:
            w.Item(WS_TABSTOP | SBS_HORZ, 135, y, 80, 10, static_cast<uint16_t>(id + 2), 0x84, "");
            break;
        }
        w.Item(WS_TABSTOP | BS_AUTOCHECKBOX, 220, y, 60, 10, static_cast<uint16_t>(id + 3), 0x80,
               "&Check " + n);
        // Row 0 holds the default button, with the id IDOK in place of 1004; the other rows keep
        // the id formula.
        w.Item(WS_TABSTOP | (row == 0 ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON), 290, y, 60, 14,
               static_cast<uint16_t>(row == 0 ? IDOK : id + 4), 0x80, "Button " + n);
    }
    return w.bytes();
}

// Runs inside the creation call, on WM_INITDIALOG, so its work is part of the timed creation. TRUE
// leaves the initial focus to the system; FALSE leaves other messages to the default handling.
INT_PTR Fill(HWND dialog, UINT message, WPARAM, LPARAM) {
    if (message != WM_INITDIALOG) return FALSE;
    // A few items in each list, as a real dialog would have.
    for (int row = 0; row < 12; ++row) {
        HWND list = GetDlgItem(dialog, 1000 + row * 10 + 2);
        const UINT add = row % 4 == 2 ? LB_ADDSTRING : CB_ADDSTRING;
        // Rows 3, 7 and 11 have a scroll bar under this id, which takes no items.
        if (row % 4 == 3) continue;
        for (const char* t : {"one", "two", "three", "four"})
            SendMessageA(list, add, 0, reinterpret_cast<LPARAM>(t));
        // Selects index 1, "two". The repaint benchmark looks for the highlight on exactly this
        // item.
        SendMessageA(list, row % 4 == 2 ? LB_SETCURSEL : CB_SETCURSEL, 1, 0);
    }
    return TRUE;
}

// Walks the direct children only, so an edit that a combo box makes inside itself does not raise
// the count above 60.
int Children(HWND dialog) {
    int n = 0;
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        ++n;
    return n;
}

void CreateSixtyControlDialog(benchmark::State& state) {
    const std::vector<uint8_t> bytes = SixtyControls();
    // The template is read straight from the vector's memory, so the vector has to live as long as
    // the loop.
    const auto* t = reinterpret_cast<LPCDLGTEMPLATEA>(bytes.data());
    for (auto _ : state) {
        // The template lacks WS_VISIBLE and nothing shows the dialog here, so this measures
        // creation and filling, not a repaint of a visible window.
        HWND dialog = CreateDialogIndirectParamA(nullptr, t, nullptr, Fill, 0);
        if (!dialog || Children(dialog) != 60) {
            state.SkipWithError("the dialog was not made whole");
            break;
        }
        state.PauseTiming();
        DestroyWindow(dialog);
        state.ResumeTiming();
    }
}
BENCHMARK(CreateSixtyControlDialog)->Unit(benchmark::kMillisecond);

void RepaintSixtyControlDialog(benchmark::State& state) {
    const std::vector<uint8_t> bytes = SixtyControls();
    HWND dialog = CreateDialogIndirectParamA(nullptr, reinterpret_cast<LPCDLGTEMPLATEA>(bytes.data()),
                                             nullptr, Fill, 0);
    ShowWindow(dialog, SW_SHOWNORMAL);
    UpdateWindow(dialog);
    // What a repaint draws: the selected row of the first list in the highlight colour.
    HWND list = GetDlgItem(dialog, 1000 + 2 * 10 + 2);
    for (auto _ : state) {
        // RDW_UPDATENOW has the painting done before the call returns, which puts it inside the
        // timed part, and RDW_ALLCHILDREN extends it to the controls.
        RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        state.PauseTiming();
        RECT r;
        SendMessageA(list, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r));
        HDC dc = GetDC(list);
        // Samples three pixels in from the right edge at half the item's height, away from the
        // short text at the left, so the pixel shows the row's background.
        const COLORREF row = GetPixel(dc, r.right - 3, (r.top + r.bottom) / 2);
        ReleaseDC(list, dc);
        if (row != GetSysColor(COLOR_HIGHLIGHT)) state.SkipWithError("the controls did not paint");
        // Clear it, so the next repaint has to paint it again.
        dc = GetDC(list);
        RECT all;
        GetClientRect(list, &all);
        // The brush belongs to the system and must not be deleted.
        FillRect(dc, &all, GetSysColorBrush(COLOR_WINDOW));
        ReleaseDC(list, dc);
        state.ResumeTiming();
    }
    DestroyWindow(dialog);
}
BENCHMARK(RepaintSixtyControlDialog)->Unit(benchmark::kMillisecond);

} // namespace
