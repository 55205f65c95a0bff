/*
 * Exercises how a Direct3D 9 device is lost, reset and validated, and what Present accepts. The
 * tests start from the fixture's 640 by 480 windowed device and force conditions through
 * SetCooperativeLevel and SetValidatePolicy, then read the results through the ordinary device
 * calls. A lost device must first become resettable, then have its default-pool objects released,
 * before Reset can bring it back. References taken in a test sit in Com holders, which let go
 * before the fixture's TearDown expects the device's last Release to return 0.
 */
#include "device_fixture.h"

#include <cstring>

using namespace platform::d3d9;

using D3d9Cooperative = DeviceTest;

// Walks the device from lost to resettable to working, checking at each stage which calls fail and
// with which code.
TEST_F(D3d9Cooperative, LostDeviceRefusesPresentUntilReset) {
    EXPECT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    SetCooperativeLevel(device_, CooperativeLevel::Lost);
    EXPECT_EQ(device_->TestCooperativeLevel(), D3DERR_DEVICELOST);
    EXPECT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
    // Differs from the fixture's 640 by 480, so the back buffer's size at the end shows that Reset
    // applied these values.
    D3DPRESENT_PARAMETERS pp = WindowedParams(320, 240);
    EXPECT_EQ(device_->Reset(&pp), D3DERR_DEVICELOST); // not yet resettable
    // While lost, work is accepted and dropped.
    ASSERT_EQ(device_->BeginScene(), D3D_OK);
    EXPECT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.f, 0), D3D_OK);
    ASSERT_EQ(device_->EndScene(), D3D_OK);

    SetCooperativeLevel(device_, CooperativeLevel::NotReset);
    EXPECT_EQ(device_->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    // Present gives the same error in both states; TestCooperativeLevel is what tells a caller
    // that Reset may now be tried.
    EXPECT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
    ASSERT_EQ(device_->Reset(&pp), D3D_OK);
    EXPECT_EQ(device_->TestCooperativeLevel(), D3D_OK);
    EXPECT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    Com<IDirect3DSurface9> back;
    device_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, back.out());
    D3DSURFACE_DESC d{};
    back->GetDesc(&d);
    EXPECT_EQ(d.Width, 320u);
    EXPECT_EQ(d.Height, 240u);
}

// Two objects block Reset in turn, a default-pool render target and then a held back buffer, while
// the managed texture stays alive throughout.
TEST_F(D3d9Cooperative, ResetFailsWhileDefaultPoolResourcesLive) {
    Com<IDirect3DTexture9> managed, target;
    ASSERT_EQ(device_->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, managed.out(), nullptr),
              D3D_OK);
    ASSERT_EQ(device_->CreateTexture(8, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                     target.out(), nullptr),
              D3D_OK);
    D3DLOCKED_RECT l{};
    managed->LockRect(0, &l, nullptr, 0);
    // A marker byte, looked for again after the reset to show that the contents were kept.
    static_cast<BYTE*>(l.pBits)[0] = 0x5A;
    managed->UnlockRect(0);

    D3DPRESENT_PARAMETERS pp = WindowedParams(640, 480);
    EXPECT_EQ(device_->Reset(&pp), D3DERR_INVALIDCALL);
    // A failed Reset leaves the device in need of one: it stops presenting until a later Reset
    // succeeds.
    EXPECT_EQ(device_->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    EXPECT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);

    // A held back buffer blocks the reset as well.
    target.reset();
    Com<IDirect3DSurface9> back;
    device_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, back.out());
    EXPECT_EQ(device_->Reset(&pp), D3DERR_INVALIDCALL);
    back.reset();
    // The same parameters that failed twice now work, so the references held were the only
    // obstacle.
    ASSERT_EQ(device_->Reset(&pp), D3D_OK);

    // Managed resources survive with their contents.
    managed->LockRect(0, &l, nullptr, D3DLOCK_READONLY);
    EXPECT_EQ(static_cast<BYTE*>(l.pBits)[0], 0x5A);
    managed->UnlockRect(0);
}

// Moves each state away from its default and leaves a scene open, so that every check after Reset
// can tell a restored value from an untouched one.
TEST_F(D3d9Cooperative, ResetRestoresDefaultStates) {
    Com<IDirect3DTexture9> texture;
    device_->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, texture.out(), nullptr);
    device_->SetTexture(0, texture.get());
    device_->SetRenderState(D3DRS_LIGHTING, FALSE);
    device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    // Enabling a light that was never set creates a default one, so GetLight failing after the
    // reset shows that the light was removed.
    device_->LightEnable(0, TRUE);
    D3DMATRIX m{};
    m._11 = 3.f;
    device_->SetTransform(D3DTS_WORLD, &m);
    device_->BeginScene();

    D3DPRESENT_PARAMETERS pp = WindowedParams(100, 50);
    ASSERT_EQ(device_->Reset(&pp), D3D_OK);
    DWORD v = 0;
    device_->GetRenderState(D3DRS_LIGHTING, &v);
    EXPECT_EQ(v, static_cast<DWORD>(TRUE));
    device_->GetTextureStageState(0, D3DTSS_COLOROP, &v);
    EXPECT_EQ(v, static_cast<DWORD>(D3DTOP_MODULATE));
    D3DLIGHT9 light{};
    EXPECT_EQ(device_->GetLight(0, &light), D3DERR_INVALIDCALL);
    device_->GetTransform(D3DTS_WORLD, &m);
    // The world matrix is the identity again: _11 was 3 and is now 1.
    EXPECT_EQ(m._11, 1.f);
    IDirect3DBaseTexture9* bound = nullptr;
    device_->GetTexture(0, &bound);
    EXPECT_EQ(bound, nullptr);
    D3DVIEWPORT9 vp{};
    device_->GetViewport(&vp);
    // The viewport follows the new back buffer, 100 wide, instead of staying at 640.
    EXPECT_EQ(vp.Width, 100u);
    EXPECT_EQ(device_->BeginScene(), D3D_OK); // the scene was ended by the reset
    device_->EndScene();
}

TEST_F(D3d9Cooperative, ValidateDeviceAnswersFromThePolicy) {
    // Five stages under a three-stage policy.
    SetValidatePolicy({3, {}, {}, {}});
    // Stages 0 to 4 are all active, which is five against a limit of three.
    for (DWORD stage = 0; stage < 5; ++stage)
        device_->SetTextureStageState(stage, D3DTSS_COLOROP, D3DTOP_MODULATE);
    // Starts at a value that is neither expected answer, so the 0 below proves the failing call
    // wrote it.
    DWORD passes = 7;
    EXPECT_EQ(device_->ValidateDevice(&passes), D3DERR_TOOMANYOPERATIONS);
    EXPECT_EQ(passes, 0u);
    // Counting stops at stage 3, leaving stages 0, 1 and 2, which just fits the limit. Stage 4
    // still holds an operation but is not reached.
    device_->SetTextureStageState(3, D3DTSS_COLOROP, D3DTOP_DISABLE);
    EXPECT_EQ(device_->ValidateDevice(&passes), D3D_OK); // stages after the first disabled one do not count
    EXPECT_EQ(passes, 1u);

    ValidatePolicy policy;
    policy.forbiddenOps = {D3DTOP_BUMPENVMAP, D3DTOP_MULTIPLYADD, D3DTOP_BLENDFACTORALPHA};
    policy.forbiddenArgs = {D3DTA_TEMP};
    SetValidatePolicy(policy);
    device_->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_BLENDFACTORALPHA);
    EXPECT_EQ(device_->ValidateDevice(&passes), D3DERR_UNSUPPORTEDCOLOROPERATION);
    // 40 is not in forbiddenOps, so this refusal comes from the check for known operations.
    device_->SetTextureStageState(1, D3DTSS_COLOROP, 40); // no such operation
    EXPECT_EQ(device_->ValidateDevice(&passes), D3DERR_UNSUPPORTEDCOLOROPERATION);
    device_->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device_->SetTextureStageState(2, D3DTSS_ALPHAOP, D3DTOP_MULTIPLYADD);
    EXPECT_EQ(device_->ValidateDevice(&passes), D3DERR_UNSUPPORTEDALPHAOPERATION);
    // Each fault is undone before the next is set, so that a result can be traced to a single
    // cause.
    device_->SetTextureStageState(2, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    // An unused argument does not matter; a used one or the result argument does.
    device_->SetTextureStageState(1, D3DTSS_COLORARG0, D3DTA_TEMP);
    EXPECT_EQ(device_->ValidateDevice(&passes), D3D_OK);
    device_->SetTextureStageState(1, D3DTSS_RESULTARG, D3DTA_TEMP);
    EXPECT_EQ(device_->ValidateDevice(&passes), D3DERR_UNSUPPORTEDCOLORARG);
    device_->SetTextureStageState(1, D3DTSS_RESULTARG, D3DTA_CURRENT);
    // The complement modifier is an extra bit on the argument, so the comparison must look at the
    // source beneath it.
    device_->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_TEMP | D3DTA_COMPLEMENT);
    EXPECT_EQ(device_->ValidateDevice(&passes), D3DERR_UNSUPPORTEDCOLORARG);
    device_->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_CURRENT);

    // Runs the caller's own rule against the device's current state, in addition to the lists
    // above.
    policy.custom = [](IDirect3DDevice9* d) {
        DWORD factor = 0;
        d->GetRenderState(D3DRS_TEXTUREFACTOR, &factor);
        return factor == 0 ? D3DERR_UNSUPPORTEDFACTORVALUE : D3D_OK;
    };
    SetValidatePolicy(policy);
    // The texture factor defaults to all bits set, so the custom rule passes until the next line
    // sets it to 0.
    EXPECT_EQ(device_->ValidateDevice(&passes), D3D_OK);
    device_->SetRenderState(D3DRS_TEXTUREFACTOR, 0);
    EXPECT_EQ(device_->ValidateDevice(&passes), D3DERR_UNSUPPORTEDFACTORVALUE);
    // Counts every call in this test, the seven that failed as well as the three that succeeded.
    EXPECT_EQ(ValidateDeviceCallCount(device_), 10u);
}

TEST_F(D3d9Cooperative, PresentRectanglesOnlyForWindowedDevices) {
    // The second rectangle has left and right both at 5, so it is 4 high but has no width.
    const RECT r{0, 0, 100, 100}, empty{5, 5, 5, 9};
    EXPECT_EQ(device_->Present(&r, &r, nullptr, nullptr), D3D_OK);
    EXPECT_EQ(device_->Present(&empty, nullptr, nullptr, nullptr), D3DERR_INVALIDCALL);
    D3DPRESENT_PARAMETERS pp = WindowedParams();
    pp.Windowed = FALSE, pp.BackBufferWidth = 800, pp.BackBufferHeight = 600,
    pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    // A second device from the same IDirect3D9; its holder releases it at the end of the test,
    // before TearDown checks that no devices are left.
    Com<IDirect3DDevice9> full;
    ASSERT_EQ(d3d_->CreateDevice(0, D3DDEVTYPE_HAL, reinterpret_cast<HWND>(static_cast<uintptr_t>(5)),
                                 D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, full.out()),
              D3D_OK);
    // The same rectangle was accepted by the windowed device above, so only the full-screen mode
    // makes it invalid.
    EXPECT_EQ(full->Present(&r, nullptr, nullptr, nullptr), D3DERR_INVALIDCALL);
    EXPECT_EQ(full->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    D3DDISPLAYMODE mode{};
    full->GetDisplayMode(0, &mode);
    // A full-screen device sets the display mode from its back buffer size.
    EXPECT_EQ(mode.Width, 800u);
}
