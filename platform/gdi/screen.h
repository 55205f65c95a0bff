// The screen that device contexts report: its size, depth and resolution. A setting, so that tests
// and tools can pick the monitor they need; reset to the default before each test.
#pragma once

namespace platform::gdi {

struct ScreenSettings {
    int width = 1920;
    int height = 1080;
    int bitsPerPixel = 32;
    int dpi = 96;  // LOGPIXELSX and LOGPIXELSY
};

ScreenSettings Screen();
void SetScreen(const ScreenSettings& settings);

}  // namespace platform::gdi
