/*
 * Checks that what a windowed device presents can be read back from the window through GDI. The
 * fixture creates a borderless window and a device whose back buffer has the same 120 x 80 size;
 * the tests clear, present and then compare single window pixels. Each test relies on the window's
 * earlier contents, so the order of presents and reads matters.
 */
#include "tests/platform/d3d9/device_fixture.h"

#include "platform/gdi/draw.h"
#include "platform/gdi/gdi.h"
#include "platform/user32/user32.h"

#include <gtest/gtest.h>

namespace {

// A visible top-level window of the headless window system, and a windowed device presenting to it.
class PresentToWindow : public ::testing::Test {
protected:
    void SetUp() override {
        window = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 120, 80, nullptr, nullptr,
                                 nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        d3d = Direct3DCreate9(D3D_SDK_VERSION);
        D3DPRESENT_PARAMETERS pp = WindowedParams(120, 80);
        pp.BackBufferFormat = D3DFMT_X8R8G8B8;
        pp.hDeviceWindow = window;
        ASSERT_EQ(
            d3d->CreateDevice(0, D3DDEVTYPE_HAL, window, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &device),
            D3D_OK);
    }
    // This also runs when SetUp stopped half way, hence the null checks. The window goes last
    // because the device presents to it.
    void TearDown() override {
        if (device) device->Release();
        if (d3d) d3d->Release();
        DestroyWindow(window);
    }
    COLORREF Pixel(int x, int y) {
        HDC dc = GetDC(window);
        const COLORREF c = GetPixel(dc, x, y);
        ReleaseDC(window, dc);
        return c;
    }

    HWND window = nullptr;
    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = nullptr;
};

TEST_F(PresentToWindow, AWindowedFrameLandsInTheWindowsPixels) {
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_XRGB(200, 30, 10), 1.0f, 0), D3D_OK);
    const D3DRECT corner{0, 0, 20, 10};
    ASSERT_EQ(device->Clear(1, &corner, D3DCLEAR_TARGET, D3DCOLOR_XRGB(0, 0, 250), 1.0f, 0), D3D_OK);
    ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    EXPECT_EQ(Pixel(60, 40), RGB(200, 30, 10));
    // In a flipped frame this corner would be at the bottom, in rows 70 to 79.
    EXPECT_EQ(Pixel(5, 5), RGB(0, 0, 250)); // rows are not flipped

    // A part of the frame goes to the destination rectangle only.
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_XRGB(0, 160, 0), 1.0f, 0), D3D_OK);
    const RECT part{0, 0, 10, 10}, to{100, 60, 110, 70};
    ASSERT_EQ(device->Present(&part, &to, nullptr, nullptr), D3D_OK);
    EXPECT_EQ(Pixel(105, 65), RGB(0, 160, 0));
    // The back buffer is all green by now, so red here proves that the present left the rest of
    // the window alone.
    EXPECT_EQ(Pixel(60, 40), RGB(200, 30, 10));
}

TEST_F(PresentToWindow, AHiddenWindowKeepsItsPixels) {
    HDC dc = GetDC(window);
    const COLORREF before = GetPixel(dc, 10, 10);
    ReleaseDC(window, dc);
    ShowWindow(window, SW_HIDE);
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_XRGB(1, 2, 3), 1.0f, 0), D3D_OK);
    ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    // The window is shown again, without activating it, before its pixels are read and compared
    // with those from before it was hidden.
    ShowWindow(window, SW_SHOWNA);
    EXPECT_EQ(Pixel(10, 10), before);
}

} // namespace
