// The back end as a whole: starting without OpenGL, several threads and devices, presents,
// multisampling, lockable back buffers, other target formats and texture formats.
#include "tests/platform/d3d9/gl/pixel_fixture.h"

#include <thread>

namespace {

// Without OpenGL a device can still be created, keep render states and clear its back buffer in
// memory. Draws are the part that fails, and they report it by their return code.
TEST(OpenGlUnavailable, DevicesKeepStateButDrawsFail) {
    // Set before the back end is chosen and the device created, so that both meet the blocked
    // state.
    platform::d3d9::gl::SetOpenGlBlocked(true);
    std::string reason;
    EXPECT_FALSE(platform::d3d9::gl::OpenGlAvailable(&reason));
    EXPECT_FALSE(reason.empty());
    platform::d3d9::gl::UseOpenGlBackend();
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(d3d, nullptr);
    D3DPRESENT_PARAMETERS pp = WindowedParams(4, 4);
    pp.BackBufferFormat = D3DFMT_A8R8G8B8;
    // Lets the test lock the back buffer directly, which Direct3D 9 refuses without this flag.
    pp.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
    IDirect3DDevice9* device = nullptr;
    ASSERT_EQ(
        d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &device),
        D3D_OK);
    EXPECT_EQ(platform::d3d9::gl::RendererOf(device), "");
    ASSERT_EQ(device->SetRenderState(D3DRS_LIGHTING, FALSE), D3D_OK);
    DWORD value = 0;
    ASSERT_EQ(device->GetRenderState(D3DRS_LIGHTING, &value), D3D_OK);
    EXPECT_EQ(value, 0u);
    // Clears still reach the CPU copy.
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, kRed, 1.f, 0), D3D_OK);
    {
        // The enclosing block ends the surface's life before device->Release(), which must return
        // 0.
        Com<IDirect3DSurface9> back;
        ASSERT_EQ(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, back.out()), D3D_OK);
        D3DLOCKED_RECT lr;
        ASSERT_EQ(back->LockRect(&lr, nullptr, D3DLOCK_READONLY), D3D_OK);
        EXPECT_EQ(platform::d3d9::ReadArgb(D3DFMT_A8R8G8B8, static_cast<const BYTE*>(lr.pBits)), kRed);
        back->UnlockRect();
    }
    const std::vector<ScreenVertex> tri = {{0, 0, 0, 1, kRed}, {4, 0, 0, 1, kRed}, {0, 4, 0, 1, kRed}};
    ASSERT_EQ(device->SetFVF(kScreenFvf), D3D_OK);
    ASSERT_EQ(device->BeginScene(), D3D_OK);
    // The vertices, format and scene are all in order, so the driver error rather than
    // D3DERR_INVALIDCALL shows that the call passed the parameter checks and failed at the
    // rendering step.
    EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, tri.data(), sizeof(ScreenVertex)),
              D3DERR_DRIVERINTERNALERROR);
    ASSERT_EQ(device->EndScene(), D3D_OK);
    EXPECT_EQ(device->Release(), 0u);
    d3d->Release();
}

TEST_F(PixelTest, ReportsItsRendererAndCountsPresents) {
    EXPECT_FALSE(platform::d3d9::gl::RendererOf(device_).empty());
    EXPECT_EQ(platform::d3d9::gl::PresentCount(device_), 0u);
    Clear(kRed);
    EXPECT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    EXPECT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    EXPECT_EQ(platform::d3d9::gl::PresentCount(device_), 2u);
    // Presenting twice leaves the back buffer's contents readable and unchanged.
    EXPECT_EQ(Pixel(0, 0), kRed);
}

// The device may be used from several threads in turn (under the caller's lock): the context
// follows the calling thread.
TEST_F(PixelTest, ThreadsTakeTurnsOnOneDevice) {
    Clear(kBlack);
    // Each thread is joined before the device is used again. That keeps the calls from
    // overlapping, so no lock is needed here.
    std::thread worker([&] { FillRect(0, 0, 8, 16, kRed); });
    worker.join();
    FillRect(8, 0, 16, 16, kGreen);
    std::thread reader([&] {
        const std::vector<D3DCOLOR> pixels = Read();
        // Row 3, column 2 lies in the half drawn by the worker, column 12 in the half drawn by the
        // main thread; a third thread sees both.
        EXPECT_EQ(pixels[3 * kWidth + 2], kRed);
        EXPECT_EQ(pixels[3 * kWidth + 12], kGreen);
    });
    reader.join();
}

// Calls alternate between the devices: the fill on the first comes after a clear on the second, so
// it must land in the first one's back buffer again and leave the other's blue untouched.
TEST_F(PixelTest, TwoDevicesKeepTheirOwnPixels) {
    IDirect3DDevice9* other = nullptr;
    D3DPRESENT_PARAMETERS pp = Params();
    ASSERT_EQ(
        d3d_->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &other),
        D3D_OK);
    Clear(kRed);
    ASSERT_EQ(other->Clear(0, nullptr, D3DCLEAR_TARGET, kBlue, 1.f, 0), D3D_OK);
    FillRect(0, 0, 4, 4, kGreen);
    EXPECT_EQ(Pixel(1, 1), kGreen);
    EXPECT_EQ(Pixel(8, 8), kRed);
    {
        // GetRenderTargetData copies into a system memory surface of the same size and format,
        // which can then be locked. Both surfaces end with this block, before the final Release of
        // the other device is checked for 0.
        Com<IDirect3DSurface9> back, copy;
        ASSERT_EQ(other->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, back.out()), D3D_OK);
        ASSERT_EQ(other->CreateOffscreenPlainSurface(kWidth, kHeight, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM,
                                                     copy.out(), nullptr),
                  D3D_OK);
        ASSERT_EQ(other->GetRenderTargetData(back.get(), copy.get()), D3D_OK);
        D3DLOCKED_RECT lr;
        ASSERT_EQ(copy->LockRect(&lr, nullptr, D3DLOCK_READONLY), D3D_OK);
        EXPECT_EQ(platform::d3d9::ReadArgb(D3DFMT_A8R8G8B8, static_cast<const BYTE*>(lr.pBits)), kBlue);
        copy->UnlockRect();
    }
    EXPECT_EQ(other->Release(), 0u);
}

TEST_F(PixelTest, DrawsAgainAfterAReset) {
    Clear(kRed);
    // Direct3D 9 refuses a Reset while the application still holds a back buffer, so the fixture's
    // reference has to go first and is fetched again afterwards.
    backBuffer_.reset();
    D3DPRESENT_PARAMETERS pp = Params();
    pp.BackBufferWidth = 8;
    pp.BackBufferHeight = 8;
    ASSERT_EQ(device_->Reset(&pp), D3D_OK);
    ASSERT_EQ(device_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, backBuffer_.out()), D3D_OK);
    // The depth buffer is cleared as well, since the Reset replaced it and its contents cannot be
    // relied on.
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBlack, 1.f, 0), D3D_OK);
    FillRect(0, 0, 4, 8, kGreen);
    const std::vector<D3DCOLOR> pixels = Read(backBuffer_.get());
    // The 8 x 8 size confirms that the new back buffer is read, and guards the indexing below.
    // Pixel 1 is inside the filled columns 0 to 3, pixel 6 outside.
    ASSERT_EQ(pixels.size(), 64u);
    EXPECT_EQ(pixels[1], kGreen);
    EXPECT_EQ(pixels[6], kBlack);
}

class MultisampleTest : public PixelTest {
protected:
    // Extends the base parameters instead of building new ones, so this device differs from the
    // PixelTest one by its sample type alone.
    D3DPRESENT_PARAMETERS Params() override {
        D3DPRESENT_PARAMETERS pp = PixelTest::Params();
        pp.MultiSampleType = D3DMULTISAMPLE_4_SAMPLES;
        return pp;
    }
};

TEST_F(MultisampleTest, EdgesBlendAfterTheResolve) {
    Clear(kBlack);
    const std::vector<ScreenVertex> tri = {
        {0, 0, 0.5f, 1, kWhite}, {16, 0, 0.5f, 1, kWhite}, {0, 16, 0.5f, 1, kWhite}};
    DrawUp(D3DPT_TRIANGLELIST, kScreenFvf, tri, 1);
    Com<IDirect3DSurface9> resolved;
    // A target without multisampling is needed for reading: StretchRect from the multisampled back
    // buffer resolves the samples into it.
    ASSERT_EQ(device_->CreateRenderTarget(kWidth, kHeight, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0, FALSE,
                                          resolved.out(), nullptr),
              D3D_OK);
    ASSERT_EQ(device_->StretchRect(backBuffer_.get(), nullptr, resolved.get(), nullptr, D3DTEXF_NONE),
              D3D_OK);
    const std::vector<D3DCOLOR> pixels = Read(resolved.get());
    EXPECT_EQ(pixels[2 * kWidth + 2], kWhite);
    EXPECT_EQ(pixels[14 * kWidth + 14], kBlack);
    // The diagonal x + y = 16 passes through pixel centres (8, 8): partly covered.
    const DWORD edge = pixels[8 * kWidth + 8] & 0xff;
    // Strictly between black and white: either extreme would mean the samples were not averaged.
    EXPECT_GT(edge, 0u);
    EXPECT_LT(edge, 255u);
}

class LockableBackBufferTest : public PixelTest {
protected:
    D3DPRESENT_PARAMETERS Params() override {
        D3DPRESENT_PARAMETERS pp = PixelTest::Params();
        // Needed for the LockRect on backBuffer_ in the test below.
        pp.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
        return pp;
    }
};

// The pixels have to travel both ways: a lock must see what was drawn before it, and the unlock
// must hand written bytes back before the next draw.
TEST_F(LockableBackBufferTest, LockReadsTheDrawnPixelsAndWritesReachTheNextDraw) {
    Clear(kBlack);
    FillRect(0, 0, 4, 4, kRed);
    D3DLOCKED_RECT lr;
    ASSERT_EQ(backBuffer_->LockRect(&lr, nullptr, 0), D3D_OK);
    auto* row = static_cast<BYTE*>(lr.pBits);
    // Pixels here take 4 bytes, and the offsets stay within row 0, so the pitch is not needed.
    // Column 3 is the last one of the red square, column 5 is beyond it.
    EXPECT_EQ(platform::d3d9::ReadArgb(D3DFMT_A8R8G8B8, row + 3 * 4), kRed);
    EXPECT_EQ(platform::d3d9::ReadArgb(D3DFMT_A8R8G8B8, row + 5 * 4), kBlack);
    platform::d3d9::WriteArgb(D3DFMT_A8R8G8B8, kBlue, row + 10 * 4);
    ASSERT_EQ(backBuffer_->UnlockRect(), D3D_OK);
    // Covers rows 8 to 11 only, so the blue pixel in row 0 must come from the lock and not from
    // this draw.
    FillRect(0, 8, 4, 12, kGreen);
    const std::vector<D3DCOLOR> pixels = Read();
    EXPECT_EQ(pixels[10], kBlue);
    EXPECT_EQ(pixels[1], kRed);
    EXPECT_EQ(pixels[9 * kWidth + 1], kGreen);
}

TEST_F(PixelTest, SixteenBitTargetsReadBackInTheirLayout) {
    for (D3DFORMAT format : {D3DFMT_R5G6B5, D3DFMT_X1R5G5B5, D3DFMT_A1R5G5B5}) {
        SCOPED_TRACE(format);
        Com<IDirect3DSurface9> target;
        ASSERT_EQ(device_->CreateRenderTarget(kWidth, kHeight, format, D3DMULTISAMPLE_NONE, 0, FALSE,
                                              target.out(), nullptr),
                  D3D_OK);
        ASSERT_EQ(device_->SetRenderTarget(0, target.get()), D3D_OK);
        Clear(kBlack);
        FillRect(0, 0, 8, 8, 0xffff8000);
        const std::vector<D3DCOLOR> pixels = Read(target.get());
        // Green 0x80 has no exact value in five bits: 16 of 31 reads back as about 132, which the
        // tolerance of 8 allows.
        EXPECT_TRUE(Near(0xffff8000, pixels[2 * kWidth + 2], 8));
        EXPECT_EQ(pixels[12 * kWidth + 12], kBlack);
        // Puts the fixture's back buffer in place again before this pass's target goes out of
        // scope.
        ASSERT_EQ(device_->SetRenderTarget(0, backBuffer_.get()), D3D_OK);
    }
}

// The expected colour comes from the CPU conversion: writing and reading the same format applies
// its rounding and fills in its missing channels, so one source colour serves all formats.
TEST_F(PixelTest, TextureFormatsSampleAsTheirChannels) {
    const D3DFORMAT formats[] = {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R8G8B8,   D3DFMT_R5G6B5,
                                 D3DFMT_X1R5G5B5, D3DFMT_A1R5G5B5, D3DFMT_A4R4G4B4, D3DFMT_X4R4G4B4,
                                 D3DFMT_A8,       D3DFMT_L8,       D3DFMT_A8L8,     D3DFMT_A8B8G8R8};
    // Passes the first argument through unchanged, so the vertex colour does not take part in the
    // colour result.
    ASSERT_EQ(device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1), D3D_OK);
    // The four channels have different values, so swapped channels would show.
    const D3DCOLOR written = 0x9c40c0e0;
    for (D3DFORMAT format : formats) {
        SCOPED_TRACE(format);
        // With a single texel, the texture coordinates do not affect which colour is sampled.
        Com<IDirect3DTexture9> t(MakeTexture(1, 1, {written}, format));
        // Four bytes hold one pixel of the widest format in the list.
        BYTE stored[4] = {};
        platform::d3d9::WriteArgb(format, written, stored);
        const D3DCOLOR expected = platform::d3d9::ReadArgb(format, stored);
        ASSERT_EQ(device_->SetTexture(0, t.get()), D3D_OK);
        Clear(kBlack);
        const std::vector<ScreenTexVertex> quad = {{0, 0, 0.5f, 1, kWhite, 0, 0},
                                                   {16, 0, 0.5f, 1, kWhite, 1, 0},
                                                   {16, 16, 0.5f, 1, kWhite, 1, 1},
                                                   {0, 16, 0.5f, 1, kWhite, 0, 1}};
        DrawUp(D3DPT_TRIANGLEFAN, kScreenTexFvf, quad, 2);
        EXPECT_TRUE(Near(expected, Pixel(5, 5)));
        // Unbinds the texture before its holder goes out of scope at the end of the pass.
        ASSERT_EQ(device_->SetTexture(0, nullptr), D3D_OK);
    }
}

} // namespace
