/*
 * Sets up an OpenGL-backed engine for a test and gives it an off-screen surface pair to draw into
 * and read back. SetUp starts the engine and exposes its default device, on which a test can build
 * a PixelTarget. The target binds itself on construction, so drawing and clearing reach its
 * surfaces until something else is bound. Reading copies the pixels to system memory, and
 * destruction unbinds the surfaces while the device still exists.
 */
#include "tests/support/pixel_harness.h"

#include "platform/d3d9/gl/opengl.h"
#include "tests/support/engine_fixture.h"

#include <algorithm>

namespace wq5test {

// The part keeps to the buffer declared before it, so the member order in the class matters. A
// failed surface creation is recorded as a test failure but does not stop the constructor.
PixelTarget::PixelTarget(Device_* device, UINT width, UINT height)
    : device_(device), buffer_(nullptr, &result_),
      part_(device, RECT{0, 0, static_cast<LONG>(width), static_cast<LONG>(height)}, &buffer_, 0, 0) {
    buffer_.screenRect = RECT{0, 0, static_cast<LONG>(width), static_cast<LONG>(height)};
    IDirect3DDevice9* d = Device();
    EXPECT_EQ(d->CreateRenderTarget(width, height, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0, FALSE, &target_,
                                    nullptr),
              D3D_OK);
    EXPECT_EQ(d->CreateDepthStencilSurface(width, height, D3DFMT_D24S8, D3DMULTISAMPLE_NONE, 0, FALSE,
                                           &depth_, nullptr),
              D3D_OK);
    Bind();
}

PixelTarget::~PixelTarget() {
    if (IDirect3DDevice9* d = Device()) {
        // Give the device its own back buffer back before the surfaces go.
        IDirect3DSurface9* own = nullptr;
        // GetBackBuffer adds a reference, which is released once the device has the surface as its
        // target.
        if (SUCCEEDED(d->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &own)) && own) {
            d->SetRenderTarget(0, own);
            own->Release();
        }
        d->SetDepthStencilSurface(nullptr);
    }
    if (depth_) depth_->Release();
    if (target_) target_->Release();
}

// The viewport comes last because Direct3D 9 resets it to the full target whenever a render target
// is set.
void PixelTarget::Bind() {
    IDirect3DDevice9* d = Device();
    d->SetRenderTarget(0, target_);
    d->SetDepthStencilSurface(depth_);
    d->SetViewport(&part_.viewport);
}

// This clears whatever is bound at the moment, within the current viewport, so call Bind first if
// other code has changed the target.
void PixelTarget::Clear(D3DCOLOR colour, DWORD stencil) {
    Device()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, colour, 1.0f, stencil);
}

// The target is created as not lockable, so its pixels go through a system-memory surface of the
// same size and format. If the copy cannot be created or locked, the picture stays 0 x 0.
Picture PixelTarget::Read() {
    Picture picture;
    D3DSURFACE_DESC desc{};
    target_->GetDesc(&desc);
    IDirect3DSurface9* copy = nullptr;
    IDirect3DDevice9* d = Device();
    EXPECT_EQ(d->CreateOffscreenPlainSurface(desc.Width, desc.Height, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM,
                                             &copy, nullptr),
              D3D_OK);
    if (!copy) return picture;
    EXPECT_EQ(d->GetRenderTargetData(target_, copy), D3D_OK);
    D3DLOCKED_RECT locked{};
    if (SUCCEEDED(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
        picture.width = desc.Width;
        picture.height = desc.Height;
        picture.pixels.resize(static_cast<size_t>(desc.Width) * desc.Height);
        // Rows are copied one at a time because the pitch is in bytes and may be larger than four
        // times the width.
        for (UINT y = 0; y < desc.Height; ++y) {
            const auto* row = reinterpret_cast<const D3DCOLOR*>(static_cast<const BYTE*>(locked.pBits) +
                                                                static_cast<size_t>(y) * locked.Pitch);
            std::copy(row, row + desc.Width,
                      picture.pixels.begin() + static_cast<std::ptrdiff_t>(y) * desc.Width);
        }
        copy->UnlockRect();
    }
    copy->Release();
    return picture;
}

void GlEngineTest::SetUp() {
    std::string reason;
    if (!platform::d3d9::gl::OpenGlAvailable(&reason)) GTEST_SKIP() << "no OpenGL here: " << reason;
    // The back end has to be chosen before InitEngine, which starts the engine's devices.
    platform::d3d9::gl::UseOpenGlBackend();
    EngineStartParams params{};
    params.createTinyBackBuffers = tinyBackBuffers ? 1 : 0;
    ASSERT_EQ(InitEngine(&params), S_OK);
    engine = CurrentEngine();
    ASSERT_NE(engine, nullptr);
    drawing = engine->devices.defaultDevice;
    ASSERT_NE(drawing, nullptr);
    device = drawing->d3dDevice;
    ASSERT_NE(device, nullptr);
}

// GoogleTest also calls this after a skipped or failed SetUp, so StopEngine can be reached with no
// engine started.
void GlEngineTest::TearDown() {
    StopEngine();
}

} // namespace wq5test
