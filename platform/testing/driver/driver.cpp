// The test driver: input, pumping, the clock, menu scripts and snapshots.
#include "platform/testing/driver/driver.h"

#include "platform/gdi/bitmap_access.h"
#include "platform/png/png_file.h"
#include "platform/testing/seams.h"
#include "platform/user32/drop.h"
#include "platform/user32/window_table.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace platform::testing {
namespace {

using platform::user32::detail::Find;
using platform::user32::detail::Mutex;
using platform::user32::detail::Window;

// Limits the messages one pump dispatches, for queues that refill themselves.
constexpr int kPumpBound = 100000;

POINT ToScreen(HWND window, POINT client) {
    ClientToScreen(window, &client);
    return client;
}

} // namespace

int PumpUntilIdle() {
    int count = 0;
    MSG msg;
    // A window still invalid after several of its paints in a row never validates: stop
    // there. A window that validates and is invalidated again by later messages (a download
    // redrawing each block) is painted every time, or its last picture would be lost.
    HWND lastPaint = nullptr;
    // Counts paints in a row that left the same window invalid. The ninth brings it to 9, so the
    // tenth WM_PAINT is answered by ValidateRect and not dispatched.
    int unvalidated = 0;
    while (count < kPumpBound && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // PeekMessageA has taken WM_QUIT off the queue. Posting it again leaves it for the
            // message loop it was meant for; the pump must then stop, or it would fetch it again.
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        const bool paint = msg.message == WM_PAINT;
        if (paint) {
            if (msg.hwnd != lastPaint) unvalidated = 0;
            lastPaint = msg.hwnd;
            if (unvalidated > 8) {
                ValidateRect(msg.hwnd, nullptr);
                continue;
            }
        }
        // A message that PreTranslateModal takes is not dispatched here, yet it counts as handled.
        if (!platform::user32::PreTranslateModal(&msg)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        if (paint) {
            // Locked only after the dispatch, so the window procedure runs without the lock. The
            // window is looked up afresh because its own paint may have destroyed it; a vanished
            // window sets the count back to 0.
            std::lock_guard lock(Mutex());
            const Window* w = Find(msg.hwnd);
            unvalidated = w && (!w->update.empty() || w->internalPaint) ? unvalidated + 1 : 0;
        }
        ++count;
    }
    return count;
}

// With the clock at 1000, ms 100 and timers due at 1030 and 1070, the clock stops at 1030, 1070
// and 1100, with a pump at each. SetTicks leaves it frozen at the end.
void AdvanceClock(uint32_t ms) {
    const uint32_t end = Ticks() + ms;
    // Lets timers that are already due fire at the present time, and lets waiting messages set or
    // kill timers, before the first due time is sought.
    PumpUntilIdle();
    for (;;) {
        // The earliest timer of this thread that falls due before the end of the step.
        const uint32_t now = Ticks();
        uint32_t next = end;
        {
            // Searched anew in each round, as the pump before may have changed the timers. The
            // lock is released before SetTicks and the next pump.
            auto* q = platform::user32::detail::CurrentQueue();
            std::lock_guard lock(q->mutex);
            // Signed differences keep the order when the tick count wraps: due 0x00000010 at now
            // 0xFFFFFFF0 is 32 ahead. Timers not later than now are passed over, so one that stays
            // overdue cannot hold the clock still.
            for (const auto& t : q->timers)
                if (static_cast<int32_t>(t.due - now) > 0 && static_cast<int32_t>(t.due - next) < 0)
                    next = t.due;
        }
        SetTicks(next);
        PumpUntilIdle();
        // A timer due exactly at the end has been served by the pump just done.
        if (next == end) break;
    }
}

void MoveMouse(HWND window, POINT client) {
    platform::user32::InjectMouseMove(ToScreen(window, client));
    PumpUntilIdle();
}

void Click(HWND window, POINT client, Button button) {
    // Worked out once, before any pump, so press and release hit the same screen point even if the
    // window moves in answer to the first events.
    const POINT p = ToScreen(window, client);
    platform::user32::InjectMouseMove(p);
    PumpUntilIdle();
    platform::user32::InjectMouseButton(static_cast<int>(button), true, p);
    PumpUntilIdle();
    platform::user32::InjectMouseButton(static_cast<int>(button), false, p);
    PumpUntilIdle();
}

// The clock is not advanced between the clicks, so on a frozen clock both normally fall on the
// same tick.
void DoubleClick(HWND window, POINT client, Button button) {
    Click(window, client, button);
    Click(window, client, button);
}

void Drag(HWND window, POINT from, POINT to, int steps, Button button) {
    const POINT a = ToScreen(window, from), b = ToScreen(window, to);
    platform::user32::InjectMouseMove(a);
    PumpUntilIdle();
    platform::user32::InjectMouseButton(static_cast<int>(button), true, a);
    PumpUntilIdle();
    // At least one step, which also keeps the division below from dividing by zero.
    steps = std::max(steps, 1);
    for (int i = 1; i <= steps; ++i) {
        // Multiplying before dividing makes the last move land exactly on the end: x from 10 to 21
        // in 4 steps gives 12, 15, 18, 21.
        platform::user32::InjectMouseMove({a.x + (b.x - a.x) * i / steps, a.y + (b.y - a.y) * i / steps});
        PumpUntilIdle();
    }
    platform::user32::InjectMouseButton(static_cast<int>(button), false, b);
    PumpUntilIdle();
}

// The events are all injected before the one pump. Modifiers go down before the key and come up
// after it, in reverse order, so the key arrives with them held.
void PressKey(int virtualKey, Modifiers m) {
    if (m.control) platform::user32::InjectKey(VK_CONTROL, true);
    if (m.shift) platform::user32::InjectKey(VK_SHIFT, true);
    if (m.alt) platform::user32::InjectKey(VK_MENU, true);
    platform::user32::InjectKey(virtualKey, true);
    platform::user32::InjectKey(virtualKey, false);
    if (m.alt) platform::user32::InjectKey(VK_MENU, false);
    if (m.shift) platform::user32::InjectKey(VK_SHIFT, false);
    if (m.control) platform::user32::InjectKey(VK_CONTROL, false);
    PumpUntilIdle();
}

bool DropFiles(HWND window, POINT client, const std::vector<std::string>& files) {
    HWND target = window;
    while (target && !(GetWindowLongA(target, GWL_EXSTYLE) & WS_EX_ACCEPTFILES))
        target = GetAncestor(target, GA_PARENT);
    if (!target) return false;
    // Converted by way of the screen, because the target may be an ancestor whose client area
    // starts elsewhere.
    POINT at = client;
    ClientToScreen(window, &at);
    ScreenToClient(target, &at);
    HDROP drop = user32::CreateDrop(files, at, false);
    if (!drop) return false;
    // From here the drop belongs to the receiver of the message, which by Win32 convention
    // releases it with DragFinish.
    PostMessageA(target, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);
    PumpUntilIdle();
    return true;
}

void TypeText(const std::string& utf8) {
    for (size_t i = 0; i < utf8.size();) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        char32_t cp = c;
        size_t n = 1;
        // Tested from the longest form down, since a lower threshold also admits the longer lead
        // bytes; the index tests keep the reads inside the string. For C3 A9, n is 2 and cp is
        // (0x03 << 6) | 0x29 = 0xE9.
        if (c >= 0xF0 && i + 3 < utf8.size() + 0) {
            n = 4;
            cp = ((c & 0x07u) << 18) | ((utf8[i + 1] & 0x3Fu) << 12) | ((utf8[i + 2] & 0x3Fu) << 6) |
                 (utf8[i + 3] & 0x3Fu);
        } else if (c >= 0xE0 && i + 2 < utf8.size()) {
            n = 3;
            cp = ((c & 0x0Fu) << 12) | ((utf8[i + 1] & 0x3Fu) << 6) | (utf8[i + 2] & 0x3Fu);
        } else if (c >= 0xC0 && i + 1 < utf8.size()) {
            n = 2;
            cp = ((c & 0x1Fu) << 6) | (utf8[i + 1] & 0x3Fu);
        }
        i += n;
        if ((cp >= 'a' && cp <= 'z') || (cp >= '0' && cp <= '9') || cp == ' ') {
            // Letter keys have the codes of the capitals, so 'a' is pressed as 'A' without Shift,
            // and a capital needs Shift.
            PressKey(cp >= 'a' && cp <= 'z' ? static_cast<int>(cp - 'a' + 'A') : static_cast<int>(cp));
        } else if (cp >= 'A' && cp <= 'Z') {
            PressKey(static_cast<int>(cp), {.shift = true});
        } else if (cp == '\r' || cp == '\n') {
            // "\r\n" presses Return twice, once for each character.
            PressKey(VK_RETURN);
        } else {
            platform::user32::InjectCharacter(cp);
            PumpUntilIdle();
        }
    }
}

void OnMenu(std::function<UINT(const platform::user32::MenuTrack&)> script) {
    platform::user32::SetMenuScript(std::move(script));
}

namespace {
// Cuts the text at the first tab and drops each "&" that has a character after it, keeping that
// character: "&Save\tCtrl+S" gives "Save" and "A && B" gives "A & B". A "&" at the very end stays.
std::string Plain(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\t') break;
        if (text[i] == '&' && i + 1 < text.size()) {
            out += text[++i];
            continue;
        }
        out += text[i];
    }
    return out;
}
} // namespace

// Searches depth first and answers the first exact, case-sensitive match, or 0 when there is none.
// Whether the item is enabled is not looked at.
UINT FindMenuCommand(HMENU menu, const std::string& text) {
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        char buffer[256] = {};
        GetMenuStringA(menu, static_cast<UINT>(i), buffer, sizeof buffer, MF_BYPOSITION);
        // An item that opens a submenu is not compared itself, only what lies below it. A 0 from
        // there means not found, and the search goes on with the next item.
        if (HMENU sub = GetSubMenu(menu, i)) {
            if (const UINT id = FindMenuCommand(sub, text)) return id;
            continue;
        }
        if (Plain(buffer) == text) return GetMenuItemID(menu, i);
    }
    return 0;
}

void OnModalLoop(std::function<void(const platform::user32::ModalLoop&)> script) {
    platform::user32::SetModalScript(std::move(script));
}

void ChooseMenuItem(const std::string& text) {
    // The text is captured by value, as the script runs later, when the caller's string may be
    // gone.
    OnMenu([text](const platform::user32::MenuTrack& track) { return FindMenuCommand(track.menu, text); });
}

COLORREF Image::ColorAt(int x, int y) const {
    const uint32_t v = At(x, y);
    // A COLORREF holds red in its low byte: 0xFF112233 becomes 0x00332211.
    return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

namespace {

// Clips r to the bitmap, so a window partly outside it gives a smaller image. An unreadable
// bitmap, one that is not 32-bit, or no overlap gives an empty image of 0 by 0.
Image FromBitmap(HBITMAP bitmap, RECT r) {
    Image image;
    platform::gdi::BitmapPixels px;
    if (!platform::gdi::GetBitmapPixels(bitmap, &px) || px.bitCount != 32) return image;
    r.left = std::max<LONG>(r.left, 0);
    r.top = std::max<LONG>(r.top, 0);
    r.right = std::min<LONG>(r.right, px.width);
    r.bottom = std::min<LONG>(r.bottom, px.height);
    if (r.left >= r.right || r.top >= r.bottom) return image;
    image.width = r.right - r.left;
    image.height = r.bottom - r.top;
    image.pixels.resize(static_cast<size_t>(image.width) * image.height);
    for (int y = 0; y < image.height; ++y) {
        // r.left is added after the cast, so it counts pixels, not bytes.
        const auto* row = reinterpret_cast<const uint32_t*>(px.top + (r.top + y) * px.rowStep) + r.left;
        // The top byte is forced to 0xFF, because GDI drawing may leave it 0: 0x00112233 is stored
        // as 0xFF112233.
        for (int x = 0; x < image.width; ++x)
            image.pixels[static_cast<size_t>(y) * image.width + x] = 0xFF000000u | (row[x] & 0xFFFFFF);
    }
    return image;
}

Image Printed(HWND window) {
    RECT wr;
    GetWindowRect(window, &wr);
    // At least 1 by 1, so that a window without extent still gets a bitmap.
    const int w = std::max<LONG>(1, wr.right - wr.left), h = std::max<LONG>(1, wr.bottom - wr.top);
    HBITMAP bitmap = CreateBitmap(w, h, 1, 32, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    SendMessageA(window, WM_PRINT, reinterpret_cast<WPARAM>(dc),
                 PRF_NONCLIENT | PRF_CLIENT | PRF_ERASEBKGND | PRF_CHILDREN);
    // The bitmap has to leave the DC before it is deleted; GDI does not delete a selected one.
    SelectObject(dc, old);
    DeleteDC(dc);
    Image image = FromBitmap(bitmap, {0, 0, w, h});
    DeleteObject(bitmap);
    return image;
}

} // namespace

Image Snapshot(HWND window) {
    PumpUntilIdle();
    if (!window) {
        HDC screen = GetDC(nullptr);
        const int w = GetDeviceCaps(screen, HORZRES), h = GetDeviceCaps(screen, VERTRES);
        // Reading the screen DC composes the windows on the desktop.
        HBITMAP bitmap = CreateBitmap(w, h, 1, 32, nullptr);
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, bitmap);
        BitBlt(dc, 0, 0, w, h, screen, 0, 0, SRCCOPY);
        SelectObject(dc, old);
        DeleteDC(dc);
        ReleaseDC(nullptr, screen);
        Image image = FromBitmap(bitmap, {0, 0, w, h});
        DeleteObject(bitmap);
        return image;
    }
    if (!IsWindowVisible(window)) return Printed(window);
    HBITMAP surface = nullptr;
    RECT r{};
    {
        // Held just to copy the surface handle and the rectangles. It must be free again before
        // Printed sends its message, as the window procedure runs then.
        std::lock_guard lock(Mutex());
        Window* w = Find(window);
        if (!w) return {};
        Window* top = platform::user32::detail::TopLevelOf(w);
        surface = top->surface;
        const RECT tr = platform::user32::detail::ScreenRect(*top);
        const RECT wr = platform::user32::detail::ScreenRect(*w);
        // The surface starts at the top-level window's corner. With that at (100,50), a 30 by 10
        // child at (120,90) is cut out as {20,40,50,50}.
        r = {wr.left - tr.left, wr.top - tr.top, wr.right - tr.left, wr.bottom - tr.top};
    }
    // Without a surface to read from, the window is asked to print itself, like a hidden one.
    if (!surface) return Printed(window);
    return FromBitmap(surface, r);
}

// Writes three bytes a pixel, red first, and drops alpha. An empty image is refused before any
// file is touched.
bool WritePng(const Image& image, const std::string& path) {
    if (image.width <= 0 || image.height <= 0) return false;
    std::vector<uint8_t> rgb(static_cast<size_t>(image.width) * image.height * 3);
    uint8_t* out = rgb.data();
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const uint32_t v = image.At(x, y);
            *out++ = static_cast<uint8_t>(v >> 16);
            *out++ = static_cast<uint8_t>(v >> 8);
            *out++ = static_cast<uint8_t>(v);
        }
    return platform::png::WriteRgbFile(path, image.width, image.height, rgb.data());
}

bool ReadPng(const std::string& path, Image* image) {
    png_image p{};
    // libpng wants the version set and the rest zero before the read begins.
    p.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&p, path.c_str())) return false;
    // The bytes B, G, R, A read as one little-endian uint32_t are 0xAARRGGBB, the layout of Image.
    p.format = PNG_FORMAT_BGRA;
    // Bounded: snapshots are screen-sized at most.
    if (p.width == 0 || p.height == 0 || p.width > 16384 || p.height > 16384) {
        // Giving up between begin and finish means freeing the reader here; png_image_finish_read
        // does it by itself. The size check comes before the buffer is allocated, and up to here
        // *image is untouched.
        png_image_free(&p);
        return false;
    }
    image->width = static_cast<int>(p.width);
    image->height = static_cast<int>(p.height);
    image->pixels.assign(static_cast<size_t>(p.width) * p.height, 0);
    if (!png_image_finish_read(&p, nullptr, image->pixels.data(), 0, nullptr)) return false;
    return true;
}

std::string SaveImage(const Image& image, const std::string& name) {
    const char* dir = std::getenv("WQ5_SNAPSHOT_DIR");
    if (!dir || !*dir) return {};
    std::error_code ignored;
    // A failure here is left to WritePng, which then cannot write, so the answer is the empty
    // path.
    std::filesystem::create_directories(dir, ignored);
    const std::string path = std::string(dir) + "/" + name + ".png";
    return WritePng(image, path) ? path : std::string{};
}

std::string SaveSnapshot(HWND window, const std::string& name) {
    // Asked here as well as in SaveImage, so that without the variable the window is neither
    // pumped nor copied.
    if (!std::getenv("WQ5_SNAPSHOT_DIR")) return {};
    return SaveImage(Snapshot(window), name);
}

} // namespace platform::testing
