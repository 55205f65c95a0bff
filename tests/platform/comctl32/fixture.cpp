/*
 * Gives the control tests a real parent window that writes down what its children send and answers
 * them as a test asks. The constructor creates the window and then publishes the object through
 * one file-level pointer, which the static window procedure uses to find it; for that reason only
 * one Parent can be in use at a time. Each WM_NOTIFY becomes a Note first, then the hook may
 * answer, then the table by code, and otherwise 0. A separate helper builds bitmaps from a colour
 * function.
 */
#include "fixture.h"
#include "platform/testing/seams.h"

#include <gtest/gtest.h>

namespace comctl_test {

namespace {
// Does not own the object. It is null outside a Parent's life and while its window is being
// created, and messages then get default handling.
Parent* g_parent = nullptr;
}

LRESULT Parent::Proc(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NOTIFY && g_parent) {
        auto* hdr = reinterpret_cast<NMHDR*>(lParam);
        Note note;
        note.code = hdr->code;
        const UINT code = hdr->code;
        // lParam points to a different struct for different codes, so the code decides the cast.
        // Notification codes are negative numbers held in a UINT and their ranges count downwards,
        // which is why a range runs from FIRST down to just above FIRST - 100.
        if (code == NM_CUSTOMDRAW) {
            auto* d = reinterpret_cast<NMCUSTOMDRAW*>(lParam);
            note.stage = d->dwDrawStage;
            note.item = static_cast<int>(d->dwItemSpec);
        } else if (code <= LVN_FIRST && code > LVN_FIRST - 100) {
            if (code == LVN_GETDISPINFOA || code == LVN_BEGINLABELEDITA || code == LVN_ENDLABELEDITA) {
                auto* d = reinterpret_cast<NMLVDISPINFOA*>(lParam);
                note.item = d->item.iItem;
                note.param = d->item.lParam;
            } else if (code != LVN_KEYDOWN) {
                auto* n = reinterpret_cast<NMLISTVIEW*>(lParam);
                note.item = n->iItem;
                note.param = n->lParam;
                note.newState = n->uNewState;
                note.oldState = n->uOldState;
            }
        } else if (code == TVN_GETINFOTIPA) {
            // Tested before the general tree view range, which also contains this code but reads a
            // different struct.
            auto* n = reinterpret_cast<NMTVGETINFOTIPA*>(lParam);
            note.itemNew = n->hItem;
            note.param = n->lParam;
        } else if (code <= TVN_FIRST && code > TVN_FIRST - 100 && code != TVN_KEYDOWN &&
                   code != TVN_GETDISPINFOA) {
            auto* n = reinterpret_cast<NMTREEVIEWA*>(lParam);
            note.action = n->action;
            note.itemNew = n->itemNew.hItem;
            note.itemOld = n->itemOld.hItem;
            // The old item's data wins when there is an old item; otherwise the new item's is
            // kept.
            note.param = n->itemOld.hItem ? n->itemOld.lParam : n->itemNew.lParam;
        } else if (code == UDN_DELTAPOS) {
            auto* n = reinterpret_cast<NMUPDOWN*>(lParam);
            note.item = n->iPos;
            note.delta = n->iDelta;
        } else if (code <= HDN_FIRST && code > HDN_FIRST - 100) {
            note.item = reinterpret_cast<NMHEADERA*>(lParam)->iItem;
        }
        // Recorded before the hook runs, so a hook finds its own notification at the back of the
        // list.
        g_parent->notes.push_back(note);
        if (g_parent->hook) {
            const LRESULT r = g_parent->hook(hdr);
            if (r) return r;
        }
        // A hook that returned 0 falls through to here. Using find keeps the lookup from adding
        // empty entries to the table.
        auto it = g_parent->answers.find(code);
        return it == g_parent->answers.end() ? 0 : it->second;
    }
    if ((message == WM_HSCROLL || message == WM_VSCROLL) && g_parent) {
        g_parent->scrolls.emplace_back(message, wParam);
        return 0;
    }
    return DefWindowProcA(w, message, wParam, lParam);
}

Parent::Parent(int width, int height) {
    // A frozen clock: timers set now fall due exactly when the test steps the clock there.
    platform::testing::SetTicks(100000);
    InitCommonControls();
    WNDCLASSA wc{};
    wc.lpfnWndProc = Proc;
    wc.lpszClassName = "ComctlTestParent";
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_BTNFACE + 1));
    RegisterClassA(&wc);
    window_ = CreateWindowExA(0, "ComctlTestParent", "parent", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0,
                              width, height, nullptr, nullptr, nullptr, nullptr);
    // Set only after the window exists, so messages sent during creation are not recorded.
    g_parent = this;
}

Parent::~Parent() {
    // The window goes first, while the pointer and the members are still valid, because its
    // children may send notifications as they are destroyed.
    DestroyWindow(window_);
    g_parent = nullptr;
}

HWND Parent::Child(const char* className, DWORD style, int width, int height, int id) {
    HWND w = CreateWindowExA(0, className, "", WS_CHILD | WS_VISIBLE | style, 10, 10, width, height, window_,
                             reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
    // A non-fatal check, as the fatal kind cannot be used in a function that returns a value.
    EXPECT_TRUE(w) << className;
    return w;
}

std::vector<UINT> Parent::codes() const {
    std::vector<UINT> out;
    for (const Note& n : notes)
        out.push_back(n.code);
    return out;
}

// The caller owns the bitmap and must delete it.
HBITMAP Strip(int count, int cx, int cy, const std::function<COLORREF(int, int, int)>& colour) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = count * cx;
    // A negative height makes the rows run from the top down, so y = 0 is the first row in memory.
    info.bmiHeader.biHeight = -cy;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    auto* p = static_cast<uint32_t*>(bits);
    for (int i = 0; i < count; ++i)
        for (int y = 0; y < cy; ++y)
            for (int x = 0; x < cx; ++x) {
                const COLORREF c = colour(i, x, y);
                // Images lie side by side, so a row is count * cx pixels long. With two images 16
                // wide, pixel (3, 2) of the second is at 2 * 32 + 16 + 3 = 83. COLORREF keeps red
                // in its low byte and the bitmap keeps blue there, so RGB(1, 2, 3) is stored as
                // 0x010203.
                p[static_cast<size_t>(y) * count * cx + i * cx + x] =
                    (static_cast<uint32_t>(GetRValue(c)) << 16) | (GetGValue(c) << 8) | GetBValue(c);
            }
    return bitmap;
}

} // namespace comctl_test
