// The test driver of the window system: input at window points, pumping until idle, the test
// clock with the timers it makes fall due, scripted answers of menus and modal loops, and
// snapshots of windows and the screen as PNG images.
//
// Snapshots: WQ5_SNAPSHOT_DIR, when set, makes SaveSnapshot write its images there (tests and
// programs alike); without it SaveSnapshot writes nothing and answers an empty path.
#pragma once

#include "platform/user32/seams.h"
#include "platform/user32/user32.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform::testing {

// Answers what the calling thread's queue holds (sends, posted messages, input, paints, timers
// that are due) until nothing is left; answers the number of messages dispatched. A window whose
// WM_PAINT never validates is given up after a bound, so that a pump always ends.
int PumpUntilIdle();

// Moves the test clock on by ms in steps: to each timer's due time in turn, pumping at each, so
// that timers fire in order and as often as they would have.
void AdvanceClock(uint32_t ms);

// Input at a point of a window's client area (client coordinates), pumping after each event.
enum class Button { Left = 0, Right = 1, Middle = 2 };
void MoveMouse(HWND window, POINT client);
void Click(HWND window, POINT client, Button button = Button::Left);
void DoubleClick(HWND window, POINT client, Button button = Button::Left);
// Down at from, moves in steps, up at to.
void Drag(HWND window, POINT from, POINT to, int steps = 4, Button button = Button::Left);
// Down and up of a key; with Ctrl, Shift or Alt held when asked.
struct Modifiers {
    bool control = false, shift = false, alt = false;
};
void PressKey(int virtualKey, Modifiers modifiers = {});
// Text as keys where a key makes the character (letters, digits, space, Return), as VK_PACKET
// otherwise; messages are translated as a message loop would.
void TypeText(const std::string& utf8);

// Drops files (UTF-8 names) at a point of a window's client area, as the shell does: the window,
// or the nearest ancestor that accepts files (WS_EX_ACCEPTFILES), is posted WM_DROPFILES with the
// point in its own client coordinates, and the queue is pumped. False, and nothing posted, when
// no window there accepts files.
bool DropFiles(HWND window, POINT client, const std::vector<std::string>& files);

// Menus: the script answers TrackPopupMenu. ChooseMenuItem answers the item whose text (without
// "&" and the accelerator after a tab) matches, anywhere in the menu tree.
void OnMenu(std::function<UINT(const platform::user32::MenuTrack&)> script);
void ChooseMenuItem(const std::string& text);
UINT FindMenuCommand(HMENU menu, const std::string& text);

// Modal loops: the script runs when a loop starts (see platform/user32/seams.h).
void OnModalLoop(std::function<void(const platform::user32::ModalLoop&)> script);

// An image of pixels, 0xAARRGGBB, rows top-down.
struct Image {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    // The pixel as a COLORREF.
    COLORREF ColorAt(int x, int y) const;
};

// The window as it shows (its top-level window's surface, painting pumped first); the screen with
// the windows on it for a null window. A hidden window is printed with WM_PRINT instead.
Image Snapshot(HWND window);
// PNG of the image; false when the file cannot be written.
bool WritePng(const Image& image, const std::string& path);
bool ReadPng(const std::string& path, Image* image);
// Writes <WQ5_SNAPSHOT_DIR>/<name>.png when the variable is set; answers the path or "".
std::string SaveSnapshot(HWND window, const std::string& name);
std::string SaveImage(const Image& image, const std::string& name);

} // namespace platform::testing
