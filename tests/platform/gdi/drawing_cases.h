// The table of drawing cases (a drawing call and the pixels it must leave) and the target
// bitmaps they are drawn on, shared by the drawing and metafile tests.
#pragma once

#include "platform/gdi/draw.h"
#include "platform/gdi/surface.h"

#include <functional>
#include <string>
#include <vector>

namespace gdi_cases {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
// Half-strength green, not 255, so a probe also notices a channel that is merely switched fully
// on.
constexpr COLORREF kGreen = RGB(0, 128, 0);

enum class Target { TopDown32, BottomUp32, BottomUp24, Device };

// gtest accepts only letters, digits and underscores in a test name, so a new target needs a
// plain, unique word here.
inline std::string Name(Target t) {
    switch (t) {
    case Target::TopDown32:
        return "TopDown32";
    case Target::BottomUp32:
        return "BottomUp32";
    case Target::BottomUp24:
        return "BottomUp24";
    default:
        return "Device";
    }
}

// A 20 x 20 white bitmap selected into a memory DC.
class Canvas {
public:
    explicit Canvas(Target target, int size = 20) {
        dc_ = CreateCompatibleDC(nullptr);
        if (target == Target::Device) {
            // The bitmap takes its format from the screen DC; dc_ still holds its monochrome
            // default bitmap and would give one bit per pixel.
            HDC screen = GetDC(nullptr);
            bitmap_ = CreateCompatibleBitmap(screen, size, size);
            ReleaseDC(nullptr, screen);
        } else {
            BITMAPINFO info{};
            info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
            info.bmiHeader.biWidth = size;
            // A negative height puts the top row first in memory, a positive one the bottom row.
            info.bmiHeader.biHeight = target == Target::TopDown32 ? -size : size;
            info.bmiHeader.biPlanes = 1;
            info.bmiHeader.biBitCount = target == Target::BottomUp24 ? 24 : 32;
            void* bits = nullptr;
            bitmap_ = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        }
        old_ = SelectObject(dc_, bitmap_);
        RECT all{0, 0, size, size};
        FillRect(dc_, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    ~Canvas() {
        // The bitmap has to leave the DC before it can be deleted, so the original one goes back
        // first.
        SelectObject(dc_, old_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    HDC dc() const { return dc_; }

private:
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ old_ = nullptr;
};

// Coordinates are read with GetPixel, so they are logical ones of the DC that was drawn on.
struct Probe {
    int x, y;
    COLORREF expected;
};

struct Case {
    const char* name;
    // Runs on a white canvas and must leave clip and origin as it found them, since the probes are
    // read afterwards.
    std::function<void(HDC)> draw;
    std::vector<Probe> probes;
};

// The pen lives only while f runs: the old one is selected again before the delete, because a
// selected pen can't be deleted. Calls can be nested with WithBrush.
inline void WithPen(HDC dc, COLORREF color, int width, const std::function<void()>& f) {
    HPEN pen = CreatePen(PS_SOLID, width, color);
    HGDIOBJ old = SelectObject(dc, pen);
    f();
    SelectObject(dc, old);
    DeleteObject(pen);
}

inline void WithBrush(HDC dc, COLORREF color, const std::function<void()>& f) {
    HBRUSH brush = CreateSolidBrush(color);
    HGDIOBJ old = SelectObject(dc, brush);
    f();
    SelectObject(dc, old);
    DeleteObject(brush);
}

// Returns the same list on each call, so references to its cases stay valid.
const std::vector<Case>& Cases();

} // namespace gdi_cases
