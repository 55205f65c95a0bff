// A parent window for the common controls' tests: it records every WM_NOTIFY (and the scroll
// messages controls send) and answers from a table, or from a hook a test sets.
#pragma once

#include "platform/comctl32/commctrl.h"
#include "platform/testing/driver/driver.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace comctl_test {

struct Note {
    UINT code = 0;
    int item = -1;    // list view and header: iItem; up-down: iPos; custom draw: dwItemSpec
    LPARAM param = 0; // the item's data
    UINT newState = 0, oldState = 0;
    DWORD stage = 0; // custom draw
    HTREEITEM itemNew = nullptr, itemOld = nullptr;
    UINT action = 0; // tree view
    int delta = 0;   // up-down
};

class Parent {
public:
    Parent(int width = 400, int height = 300);
    ~Parent();
    HWND window() const { return window_; }
    // A child control of the parent, shown, 10 pixels in.
    HWND Child(const char* className, DWORD style, int width, int height, int id = 100);

    std::vector<Note> notes;
    std::vector<UINT> codes() const;
    std::map<UINT, LRESULT> answers;              // by notification code
    std::function<LRESULT(NMHDR*)> hook;          // asked first when set; its answer wins
    std::vector<std::pair<UINT, WPARAM>> scrolls; // WM_HSCROLL / WM_VSCROLL: message, wParam

    static LRESULT Proc(HWND w, UINT message, WPARAM wParam, LPARAM lParam);

private:
    HWND window_;
};

// An n-image strip of cx x cy solid colours in a 32-bit bitmap; each pixel given by colour(i, x, y).
HBITMAP Strip(int count, int cx, int cy, const std::function<COLORREF(int, int, int)>& colour);

} // namespace comctl_test
