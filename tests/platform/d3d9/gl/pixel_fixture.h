// A device drawing through OpenGL into a small back buffer, with helpers to draw and to read
// pixels back. Tests are skipped, with the reason, where OpenGL cannot start.
#pragma once

#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/formats.h"
#include "platform/d3d9/gl/opengl.h"
#include "platform/d3d9/policy.h"
#include "tests/platform/d3d9/device_fixture.h"
#include "tests/support/pixels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

// Field order and size follow the FVF's fixed layout, 20 bytes here, because DrawUp passes
// sizeof(Vertex) as the stride. With XYZRHW, x and y are already pixel positions and z is the
// depth, so the transforms are skipped.
struct ScreenVertex { // D3DFVF_XYZRHW | D3DFVF_DIFFUSE
    float x, y, z, rhw;
    D3DCOLOR colour;
};
constexpr DWORD kScreenFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE;

struct ScreenTexVertex { // D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1
    float x, y, z, rhw;
    D3DCOLOR colour;
    float u, v;
};
constexpr DWORD kScreenTexFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// Unlike the RHW vertices, these pass through the world, view and projection matrices and, while
// D3DRS_LIGHTING is on, through lighting.
struct WorldVertex { // D3DFVF_XYZ | D3DFVF_DIFFUSE
    float x, y, z;
    D3DCOLOR colour;
};
constexpr DWORD kWorldFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE;

// Channels of two colours differ by at most tolerance steps.
inline ::testing::AssertionResult Near(D3DCOLOR expected, D3DCOLOR actual, int tolerance = 1) {
    return wq5test::NearColour(expected, actual, tolerance);
}

class PixelTest : public ::testing::Test {
protected:
    static constexpr UINT kWidth = 16;
    static constexpr UINT kHeight = 16;

    // The backend is chosen before the device is created. After a skip, GoogleTest still runs
    // TearDown, which therefore has to cope with null pointers.
    void SetUp() override {
        std::string reason;
        if (!platform::d3d9::gl::OpenGlAvailable(&reason)) GTEST_SKIP() << "no OpenGL here: " << reason;
        platform::d3d9::gl::UseOpenGlBackend();
        CreateDevice(Params());
    }

    virtual D3DPRESENT_PARAMETERS Params() {
        D3DPRESENT_PARAMETERS pp = WindowedParams(kWidth, kHeight);
        pp.BackBufferFormat = D3DFMT_A8R8G8B8;
        return pp;
    }

    // Also callable from a test that wants other parameters: it runs TearDown first and sets
    // device_ and d3d_ to null, since TearDown leaves them as they are and runs again at the end.
    void CreateDevice(D3DPRESENT_PARAMETERS pp) {
        d3d_ = Direct3DCreate9(D3D_SDK_VERSION);
        ASSERT_NE(d3d_, nullptr);
        ASSERT_EQ(d3d_->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp,
                                     &device_),
                  D3D_OK);
        ASSERT_EQ(device_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, backBuffer_.out()), D3D_OK);
    }

    void TearDown() override {
        // The back buffer reference goes first, because the device's count is expected to reach
        // zero on the next Release.
        backBuffer_.reset();
        if (device_) {
            EXPECT_EQ(device_->Release(), 0u) << "a test kept references to device objects";
        }
        if (d3d_) d3d_->Release();
    }

    // Every pixel of a render target, read through GetRenderTargetData, in A8R8G8B8.
    std::vector<D3DCOLOR> Read(IDirect3DSurface9* target) {
        D3DSURFACE_DESC d;
        target->GetDesc(&d);
        Com<IDirect3DSurface9> copy;
        // GetRenderTargetData needs a system memory surface of the target's exact size and format,
        // so both come from its description.
        EXPECT_EQ(device_->CreateOffscreenPlainSurface(d.Width, d.Height, d.Format, D3DPOOL_SYSTEMMEM,
                                                       copy.out(), nullptr),
                  D3D_OK);
        EXPECT_EQ(device_->GetRenderTargetData(target, copy.get()), D3D_OK);
        D3DLOCKED_RECT lr;
        EXPECT_EQ(copy->LockRect(&lr, nullptr, D3DLOCK_READONLY), D3D_OK);
        std::vector<D3DCOLOR> pixels(static_cast<size_t>(d.Width) * d.Height);
        const UINT bytes = platform::d3d9::FindFormat(d.Format)->blockBytes;
        // Rows are stepped by Pitch, which may be larger than Width * bytes.
        for (UINT y = 0; y < d.Height; ++y)
            for (UINT x = 0; x < d.Width; ++x)
                pixels[y * d.Width + x] = platform::d3d9::ReadArgb(
                    d.Format, static_cast<const BYTE*>(lr.pBits) + y * lr.Pitch + x * bytes);
        copy->UnlockRect();
        return pixels;
    }
    std::vector<D3DCOLOR> Read() { return Read(backBuffer_.get()); }
    // Each call copies the whole back buffer; for several pixels of one picture, call Read once
    // and index it with y * kWidth + x.
    D3DCOLOR Pixel(UINT x, UINT y) { return Read()[y * kWidth + x]; }

    void Clear(D3DCOLOR colour) {
        // Depth goes to 1 and stencil to 0 as well. D3D9 limits a clear to the viewport and
        // scissor, and fails it when no depth-stencil surface is bound.
        ASSERT_EQ(
            device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, colour, 1.f, 0),
            D3D_OK);
    }

    // The primitive count must fit the vertices: a list takes 3 per triangle, while a fan of 4
    // vertices gives 2.
    template <class Vertex>
    void DrawUp(D3DPRIMITIVETYPE type, DWORD fvf, const std::vector<Vertex>& vertices, UINT primitives) {
        ASSERT_EQ(device_->SetFVF(fvf), D3D_OK);
        ASSERT_EQ(device_->BeginScene(), D3D_OK);
        ASSERT_EQ(device_->DrawPrimitiveUP(type, primitives, vertices.data(), sizeof(Vertex)), D3D_OK);
        ASSERT_EQ(device_->EndScene(), D3D_OK);
    }

    // A pre-transformed rectangle [x0, x1) x [y0, y1) in one colour, as a clockwise fan.
    void FillRect(float x0, float y0, float x1, float y1, D3DCOLOR colour, float z = 0.5f) {
        // Clockwise on screen, so the default cull mode keeps it. The fan's shared edge runs from
        // (x0, y0) to (x1, y1), which shows up in wireframe. Corners 2 and 6 cover pixels 2 to 5.
        const std::vector<ScreenVertex> v = {
            {x0, y0, z, 1, colour}, {x1, y0, z, 1, colour}, {x1, y1, z, 1, colour}, {x0, y1, z, 1, colour}};
        DrawUp(D3DPT_TRIANGLEFAN, kScreenFvf, v, 2);
    }

    // Pixels of a colour inside [x0, x1) x [y0, y1) and another outside.
    void ExpectRect(const std::vector<D3DCOLOR>& pixels, UINT x0, UINT y0, UINT x1, UINT y1, D3DCOLOR inside,
                    D3DCOLOR outside) {
        // The pixels must be a full kWidth x kHeight read. Comparison is exact, and the first
        // mismatch ends this helper but not the calling test.
        for (UINT y = 0; y < kHeight; ++y)
            for (UINT x = 0; x < kWidth; ++x) {
                const bool in = x >= x0 && x < x1 && y >= y0 && y < y1;
                ASSERT_TRUE(Near(in ? inside : outside, pixels[y * kWidth + x], 0))
                    << "at " << x << ", " << y;
            }
    }

    // A managed texture of one level holding the texels (rows top-down); the caller owns it.
    IDirect3DTexture9* MakeTexture(UINT w, UINT h, const std::vector<D3DCOLOR>& texels,
                                   D3DFORMAT format = D3DFMT_A8R8G8B8) {
        // Release the texture before the test ends, or the device's reference count in TearDown
        // won't reach zero.
        IDirect3DTexture9* t = nullptr;
        EXPECT_EQ(device_->CreateTexture(w, h, 1, 0, format, D3DPOOL_MANAGED, &t, nullptr), D3D_OK);
        D3DLOCKED_RECT lr;
        EXPECT_EQ(t->LockRect(0, &lr, nullptr, 0), D3D_OK);
        const UINT bytes = platform::d3d9::FindFormat(format)->blockBytes;
        for (UINT y = 0; y < h; ++y)
            for (UINT x = 0; x < w; ++x)
                platform::d3d9::WriteArgb(format, texels[y * w + x],
                                          static_cast<BYTE*>(lr.pBits) + y * lr.Pitch + x * bytes);
        EXPECT_EQ(t->UnlockRect(0), D3D_OK);
        return t;
    }

    IDirect3D9* d3d_ = nullptr;
    IDirect3DDevice9* device_ = nullptr;
    Com<IDirect3DSurface9> backBuffer_;
};

constexpr D3DCOLOR kBlack = 0xff000000;
constexpr D3DCOLOR kRed = 0xffff0000;
constexpr D3DCOLOR kGreen = 0xff00ff00;
constexpr D3DCOLOR kBlue = 0xff0000ff;
constexpr D3DCOLOR kWhite = 0xffffffff;

// Render states take floats as their raw bits in a DWORD: 1.0f becomes 0x3f800000.
inline DWORD Bits(float f) {
    DWORD d;
    std::memcpy(&d, &f, 4);
    return d;
}

inline D3DMATRIX IdentityMatrix() {
    D3DMATRIX m{};
    m._11 = m._22 = m._33 = m._44 = 1;
    return m;
}

// Left-handed perspective projection (D3DX's PerspectiveFovLH).
inline D3DMATRIX Perspective(float fovY, float aspect, float zn, float zf) {
    D3DMATRIX m{};
    const float ys = 1.f / std::tan(fovY / 2), xs = ys / aspect;
    m._11 = xs;
    m._22 = ys;
    m._33 = zf / (zf - zn);
    // Copies view z into w, so the later divide by w shrinks distant points. With zn 1 and zf 10,
    // z = 1 gives depth 0 and z = 10 gives (100/9 - 10/9) / 10 = 1.
    m._34 = 1;
    m._43 = -zn * zf / (zf - zn);
    return m;
}

// Left-handed orthographic projection of a w x h view (D3DX's OrthoLH).
inline D3DMATRIX Ortho(float w, float h, float zn, float zf) {
    D3DMATRIX m{};
    m._11 = 2 / w;
    m._22 = 2 / h;
    // Depth is linear, as w stays 1: with zn 1 and zf 10, a view z of 5 gives 5/9 - 1/9 = 4/9.
    m._33 = 1 / (zf - zn);
    m._43 = zn / (zn - zf);
    m._44 = 1;
    return m;
}
