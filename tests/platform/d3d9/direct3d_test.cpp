/*
 * Asks the IDirect3D9 object about its adapters, formats, capabilities and multisample types, then
 * creates devices with good and bad parameters. What the object answers comes from hooks set
 * beforehand: SetAdapters supplies the adapter table, SetWindowSizeProvider the window sizes and
 * SetDeviceRequestHook the verdict on a device request. The adapter table and the availability
 * switch must be set before Direct3DCreate9 to affect the object it returns. CreateDevice also
 * writes into the caller's D3DPRESENT_PARAMETERS, so several tests read the resolved size or
 * format back from there.
 */
#include "device_fixture.h"

#include <cstring>

using namespace platform::d3d9;

namespace {

// Starts from DefaultAdapter and overrides selected fields, so whatever is not assigned here keeps
// the default's value. The overrides differ from what the default adapter answers in these tests,
// which lets ConfiguredAdapterTable tell an answer for adapter 1 from one for adapter 0.
AdapterConfig SecondAdapter() {
    AdapterConfig a = DefaultAdapter();
    a.identifier.VendorId = 0x10DE;
    // This desktop format is also the one a windowed device ends up with: CreateDevice later
    // resolves BackBufferFormat to R5G6B5.
    a.displayMode = {1280, 1024, 75, D3DFMT_R5G6B5};
    a.deviceTypes = {D3DDEVTYPE_REF};
    a.caps.MaxTextureWidth = 2048;
    // Clears a single bit and leaves the other DevCaps as they were. Without it, device creation
    // with mixed vertex processing is refused on this adapter.
    a.caps.DevCaps &= ~D3DDEVCAPS_HWTRANSFORMANDLIGHT;
    a.depthFormats = {D3DFMT_D16};
    // Pairs a sample type with its number of quality levels; the 3 comes back through the quality
    // pointer of CheckDeviceMultiSampleType.
    a.multiSample = {{D3DMULTISAMPLE_4_SAMPLES, 3}};
    a.monitor = reinterpret_cast<HMONITOR>(static_cast<uintptr_t>(0x20002));
    return a;
}

} // namespace

TEST(D3d9Direct3D, CreationFollowsVersionAndAvailability) {
    // The version has to match D3D_SDK_VERSION, and a mismatch yields null instead of an object.
    // The high bit is tolerated in the next call, because the Direct3D 9 headers set it in debug
    // builds.
    EXPECT_EQ(Direct3DCreate9(31), nullptr);
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION | 0x80000000u);
    ASSERT_NE(d3d, nullptr);
    EXPECT_EQ(d3d->Release(), 0u);
    SetDirect3DAvailable(false);
    EXPECT_EQ(Direct3DCreate9(D3D_SDK_VERSION), nullptr);
}

TEST(D3d9Direct3D, DefaultAdapterAnswers) {
    Com<IDirect3D9> d3d(Direct3DCreate9(D3D_SDK_VERSION));
    ASSERT_EQ(d3d->GetAdapterCount(), 1u);
    D3DDISPLAYMODE mode{};
    ASSERT_EQ(d3d->GetAdapterDisplayMode(0, &mode), D3D_OK);
    EXPECT_EQ(mode.Width, 1920u);
    EXPECT_EQ(mode.Height, 1080u);
    EXPECT_EQ(mode.Format, D3DFMT_X8R8G8B8);
    // With one adapter the valid index is 0, so index 1 is the first one out of range.
    EXPECT_EQ(d3d->GetAdapterDisplayMode(1, &mode), D3DERR_INVALIDCALL);

    const UINT modes = d3d->GetAdapterModeCount(0, D3DFMT_X8R8G8B8);
    // Stops the test before modes - 1 is computed: with 0 modes the unsigned subtraction would
    // wrap to the largest UINT.
    ASSERT_GT(modes, 0u);
    EXPECT_EQ(d3d->EnumAdapterModes(0, D3DFMT_X8R8G8B8, modes - 1, &mode), D3D_OK);
    EXPECT_EQ(mode.Format, D3DFMT_X8R8G8B8);
    // Mode indices run from 0 to modes - 1, so the count itself is already one too far.
    EXPECT_EQ(d3d->EnumAdapterModes(0, D3DFMT_X8R8G8B8, modes, &mode), D3DERR_INVALIDCALL);
    // A format without modes gives a count of 0, not an error code.
    EXPECT_EQ(d3d->GetAdapterModeCount(0, D3DFMT_A2R10G10B10), 0u);

    // The two formats are the display's and the back buffer's. X8R8G8B8 and A8R8G8B8 differ only
    // in whether the top byte is alpha, so they go together in a window, while R5G6B5 has another
    // pixel layout and is refused.
    EXPECT_EQ(d3d->CheckDeviceType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, TRUE), D3D_OK);
    EXPECT_EQ(d3d->CheckDeviceType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8, TRUE), D3D_OK);
    EXPECT_EQ(d3d->CheckDeviceType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, TRUE),
              D3DERR_NOTAVAILABLE);
    // The default adapter offers the HAL but neither the software nor the reference device.
    // GetDeviceCaps further down refuses the reference device with the same code.
    EXPECT_EQ(d3d->CheckDeviceType(0, D3DDEVTYPE_SW, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, TRUE),
              D3DERR_NOTAVAILABLE);
    EXPECT_EQ(d3d->CheckDeviceType(0, D3DDEVTYPE_REF, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, TRUE),
              D3DERR_NOTAVAILABLE);

    // The depth formats the engine tries, in its order: the stencil ones first.
    const D3DFORMAT depth[] = {D3DFMT_D24S8, D3DFMT_D24X4S4, D3DFMT_D15S1, D3DFMT_D32, D3DFMT_D16};
    // Matched to depth by index, so both arrays must keep the same order and length, and the loop
    // bound of 5 must follow them.
    const HRESULT expected[] = {D3D_OK, D3DERR_NOTAVAILABLE, D3DERR_NOTAVAILABLE, D3D_OK, D3D_OK};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DUSAGE_DEPTHSTENCIL,
                                         D3DRTYPE_SURFACE, depth[i]),
                  expected[i])
            << depth[i];
        // Must agree with CheckDeviceFormat for each format, which is why both calls share one
        // expected value.
        EXPECT_EQ(d3d->CheckDepthStencilMatch(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, depth[i]),
                  expected[i]);
    }
    EXPECT_EQ(d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 0, D3DRTYPE_TEXTURE, D3DFMT_R8G8B8),
              D3D_OK);
    EXPECT_EQ(d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DUSAGE_RENDERTARGET,
                                     D3DRTYPE_TEXTURE, D3DFMT_P8),
              D3DERR_NOTAVAILABLE);

    D3DCAPS9 caps{};
    ASSERT_EQ(d3d->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps), D3D_OK);
    EXPECT_EQ(caps.DeviceType, D3DDEVTYPE_HAL);
    EXPECT_EQ(caps.MaxTextureBlendStages, 8u);
    EXPECT_EQ(caps.MaxActiveLights, 8u);
    // SecondAdapter clears this bit.
    EXPECT_TRUE(caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT);
    EXPECT_EQ(d3d->GetDeviceCaps(0, D3DDEVTYPE_REF, &caps), D3DERR_NOTAVAILABLE);
    EXPECT_NE(d3d->GetAdapterMonitor(0), nullptr);
    EXPECT_EQ(d3d->GetAdapterMonitor(1), nullptr);
}

// The returned quality is a number of levels, so the highest usable MultiSampleQuality is one
// less: 4 levels allow 0 to 3, and 1 level allows just 0. Refused types report 0 levels.
TEST(D3d9Direct3D, MultiSampleTypesAndQualityLevels) {
    Com<IDirect3D9> d3d(Direct3DCreate9(D3D_SDK_VERSION));
    struct Case {
        D3DMULTISAMPLE_TYPE type;
        HRESULT result;
        DWORD quality;
    } cases[] = {
        {D3DMULTISAMPLE_NONE, D3D_OK, 1},      {D3DMULTISAMPLE_NONMASKABLE, D3D_OK, 4},
        {D3DMULTISAMPLE_2_SAMPLES, D3D_OK, 1}, {D3DMULTISAMPLE_3_SAMPLES, D3DERR_NOTAVAILABLE, 0},
        {D3DMULTISAMPLE_8_SAMPLES, D3D_OK, 1}, {D3DMULTISAMPLE_9_SAMPLES, D3DERR_NOTAVAILABLE, 0},
    };
    for (const Case& c : cases) {
        // No case expects 99, so a call that leaves the value untouched fails the comparison, also
        // for refused types, which must write 0.
        DWORD quality = 99;
        EXPECT_EQ(d3d->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, TRUE, c.type, &quality),
                  c.result)
            << c.type;
        EXPECT_EQ(quality, c.quality) << c.type;
    }
    // The quality pointer is optional; the type is still checked without it.
    EXPECT_EQ(d3d->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, TRUE,
                                              D3DMULTISAMPLE_4_SAMPLES, nullptr),
              D3D_OK);
}

TEST(D3d9Direct3D, ConfiguredAdapterTable) {
    // The position in the list becomes the adapter index: the default adapter is 0 and
    // SecondAdapter is 1.
    SetAdapters({DefaultAdapter(), SecondAdapter()});
    Com<IDirect3D9> d3d(Direct3DCreate9(D3D_SDK_VERSION));
    // The object keeps the table it was created with.
    SetAdapters({DefaultAdapter()});
    ASSERT_EQ(d3d->GetAdapterCount(), 2u);
    D3DADAPTER_IDENTIFIER9 id{};
    ASSERT_EQ(d3d->GetAdapterIdentifier(1, 0, &id), D3D_OK);
    EXPECT_EQ(id.VendorId, 0x10DEu);
    // SecondAdapter lists just the reference device, so the HAL is refused even with the adapter's
    // own desktop format.
    EXPECT_EQ(d3d->CheckDeviceType(1, D3DDEVTYPE_HAL, D3DFMT_R5G6B5, D3DFMT_R5G6B5, TRUE),
              D3DERR_NOTAVAILABLE);
    EXPECT_EQ(d3d->CheckDeviceType(1, D3DDEVTYPE_REF, D3DFMT_R5G6B5, D3DFMT_R5G6B5, TRUE), D3D_OK);
    // Windowed devices present in the desktop format only.
    EXPECT_EQ(d3d->CheckDeviceType(1, D3DDEVTYPE_REF, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, TRUE),
              D3DERR_NOTAVAILABLE);
    D3DCAPS9 caps{};
    ASSERT_EQ(d3d->GetDeviceCaps(1, D3DDEVTYPE_REF, &caps), D3D_OK);
    EXPECT_EQ(caps.MaxTextureWidth, 2048u);
    // SecondAdapter does not write the ordinal; the expected 1 is its index in the table.
    EXPECT_EQ(caps.AdapterOrdinal, 1u);
    DWORD quality = 0;
    EXPECT_EQ(d3d->CheckDeviceMultiSampleType(1, D3DDEVTYPE_REF, D3DFMT_R5G6B5, TRUE,
                                              D3DMULTISAMPLE_4_SAMPLES, &quality),
              D3D_OK);
    EXPECT_EQ(quality, 3u);
    EXPECT_EQ(d3d->GetAdapterMonitor(1), reinterpret_cast<HMONITOR>(static_cast<uintptr_t>(0x20002)));

    // Hardware vertex processing needs hardware transform and lighting.
    D3DPRESENT_PARAMETERS pp = WindowedParams(64, 64);
    // D16 is the single entry in this adapter's depth list, so the depth format cannot be what
    // makes the first CreateDevice below fail.
    pp.AutoDepthStencilFormat = D3DFMT_D16;
    IDirect3DDevice9* device = nullptr;
    EXPECT_EQ(d3d->CreateDevice(1, D3DDEVTYPE_REF, nullptr, D3DCREATE_MIXED_VERTEXPROCESSING, &pp, &device),
              D3DERR_INVALIDCALL);
    ASSERT_EQ(
        d3d->CreateDevice(1, D3DDEVTYPE_REF, nullptr, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp, &device),
        D3D_OK);
    // The caller's structure was filled in with the desktop format of adapter 1, not that of
    // adapter 0.
    EXPECT_EQ(pp.BackBufferFormat, D3DFMT_R5G6B5);
    EXPECT_EQ(device->Release(), 0u);
}

TEST(D3d9Direct3D, CreateDeviceResolvesAndChecksParameters) {
    UINT asked = 0;
    // The provider knows one window, handle 7. For another handle it returns false without writing
    // a size, and CreateDevice then takes the 1920 x 1080 desktop size.
    SetWindowSizeProvider([&](HWND window, UINT& w, UINT& h) {
        ++asked;
        if (window != reinterpret_cast<HWND>(static_cast<uintptr_t>(7))) return false;
        w = 300, h = 200;
        return true;
    });
    Com<IDirect3D9> d3d(Direct3DCreate9(D3D_SDK_VERSION));
    Com<IDirect3DDevice9> device;

    // Size 0 takes the device window's client size; without a known window the desktop's.
    D3DPRESENT_PARAMETERS pp = WindowedParams();
    pp.hDeviceWindow = reinterpret_cast<HWND>(static_cast<uintptr_t>(7));
    ASSERT_EQ(
        d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, device.out()),
        D3D_OK);
    EXPECT_EQ(pp.BackBufferWidth, 300u);
    EXPECT_EQ(pp.BackBufferHeight, 200u);
    EXPECT_EQ(pp.BackBufferFormat, D3DFMT_X8R8G8B8);
    Com<IDirect3DSurface9> back;
    // The back buffer itself must have the resolved size, not just the parameters that were
    // written back.
    ASSERT_EQ(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, back.out()), D3D_OK);
    D3DSURFACE_DESC desc{};
    back->GetDesc(&desc);
    EXPECT_EQ(desc.Width, 300u);
    EXPECT_EQ(desc.Usage, D3DUSAGE_RENDERTARGET);
    // The surface goes before the device, since a Direct3D 9 surface can keep its device alive.
    back.reset();
    device.reset();

    pp = WindowedParams();
    ASSERT_EQ(
        d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, device.out()),
        D3D_OK);
    EXPECT_EQ(pp.BackBufferWidth, 1920u);
    EXPECT_EQ(pp.BackBufferHeight, 1080u);
    // One question to the provider for each of the two creations so far, including the one where
    // it did not know the window.
    EXPECT_EQ(asked, 2u);
    device.reset();

    // Each entry starts from a 64 x 64 windowed setup and changes the flags or a few parameters
    // through edit, so a refusal can be traced to that change. The lambdas capture nothing, which
    // is what allows them to be stored as plain function pointers. The result matters as much as
    // the refusal: an oversized back buffer reports a lack of video memory, the others an invalid
    // call.
    struct Bad {
        const char* what;
        DWORD flags;
        void (*edit)(D3DPRESENT_PARAMETERS&);
        HRESULT result;
    } bad[] = {
        {"no vertex processing", D3DCREATE_MULTITHREADED, [](D3DPRESENT_PARAMETERS&) {}, D3DERR_INVALIDCALL},
        {"two vertex processings", D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_HARDWARE_VERTEXPROCESSING,
         [](D3DPRESENT_PARAMETERS&) {}, D3DERR_INVALIDCALL},
        {"unsupported multisample", D3DCREATE_HARDWARE_VERTEXPROCESSING,
         [](D3DPRESENT_PARAMETERS& p) { p.MultiSampleType = D3DMULTISAMPLE_9_SAMPLES; }, D3DERR_INVALIDCALL},
        {"multisample quality too high", D3DCREATE_HARDWARE_VERTEXPROCESSING,
         [](D3DPRESENT_PARAMETERS& p) {
             // Two samples come with 1 quality level, so 0 is the highest valid quality and 1 is
             // just past it.
             p.MultiSampleType = D3DMULTISAMPLE_2_SAMPLES, p.MultiSampleQuality = 1;
         },
         D3DERR_INVALIDCALL},
        {"multisample with copy", D3DCREATE_HARDWARE_VERTEXPROCESSING,
         [](D3DPRESENT_PARAMETERS& p) {
             // Direct3D 9 allows multisampling only with the discard swap effect; the sample type
             // alone would be accepted.
             p.MultiSampleType = D3DMULTISAMPLE_2_SAMPLES, p.SwapEffect = D3DSWAPEFFECT_COPY;
         },
         D3DERR_INVALIDCALL},
        {"unsupported depth format", D3DCREATE_HARDWARE_VERTEXPROCESSING,
         [](D3DPRESENT_PARAMETERS& p) { p.AutoDepthStencilFormat = D3DFMT_D15S1; }, D3DERR_INVALIDCALL},
        {"four back buffers", D3DCREATE_HARDWARE_VERTEXPROCESSING,
         [](D3DPRESENT_PARAMETERS& p) { p.BackBufferCount = 4; }, D3DERR_INVALIDCALL},
        {"back buffer larger than a texture", D3DCREATE_HARDWARE_VERTEXPROCESSING,
         [](D3DPRESENT_PARAMETERS& p) { p.BackBufferWidth = 9000, p.BackBufferHeight = 10; },
         D3DERR_OUTOFVIDEOMEMORY},
        {"full screen in no mode", D3DCREATE_HARDWARE_VERTEXPROCESSING,
         [](D3DPRESENT_PARAMETERS& p) {
             // Size and format are given in full, which leaves the missing 1000 x 700 display mode
             // as the reason for the refusal.
             p.Windowed = FALSE, p.BackBufferWidth = 1000, p.BackBufferHeight = 700;
             p.BackBufferFormat = D3DFMT_X8R8G8B8;
         },
         D3DERR_INVALIDCALL},
    };
    // Direct3D 9 wants a focus or device window for full screen. Passing one in all cases keeps
    // its absence from causing the full-screen refusal.
    const HWND focus = reinterpret_cast<HWND>(static_cast<uintptr_t>(9));
    for (const Bad& b : bad) {
        // Rebuilt for each case, because edit changes the structure and CreateDevice may write
        // into it.
        pp = WindowedParams(64, 64);
        b.edit(pp);
        EXPECT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, focus, b.flags, &pp, device.out()), b.result)
            << b.what;
        // A refused creation must not leave a device in the holder.
        EXPECT_FALSE(device) << b.what;
    }
    pp = WindowedParams();
    // The counterpart to the refused full-screen case: the same path with a size that is in the
    // mode list succeeds.
    pp.Windowed = FALSE, pp.BackBufferWidth = 1024, pp.BackBufferHeight = 768,
    pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    pp.PresentationInterval = D3DPRESENT_INTERVAL_ONE;
    EXPECT_EQ(
        d3d->CreateDevice(0, D3DDEVTYPE_HAL, focus, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, device.out()),
        D3D_OK);
}

TEST(D3d9Direct3D, RequestHookDrivesFallbackChains) {
    // A machine whose video memory only holds back buffers up to 1024 x 768.
    SetDeviceRequestHook([](const DeviceRequest& r) {
        // The returned code becomes the result of the device call. 1280 x 1024 is 1310720 pixels
        // and over the limit, while 1024 x 768 equals the limit of 786432 and passes because the
        // comparison is strict.
        return r.params.BackBufferWidth * r.params.BackBufferHeight > 1024u * 768u ? D3DERR_OUTOFVIDEOMEMORY
                                                                                   : D3D_OK;
    });
    Com<IDirect3D9> d3d(Direct3DCreate9(D3D_SDK_VERSION));
    Com<IDirect3DDevice9> device;
    UINT accepted = 0;
    // Walks from the largest size down and stops at the first success. Naming std::pair in the
    // first element gives the list its type; the braced elements after it could not be deduced
    // alone.
    for (auto [w, h] : {std::pair{1920u, 1080u}, {1280u, 1024u}, {1024u, 768u}}) {
        D3DPRESENT_PARAMETERS pp = WindowedParams(w, h);
        if (d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr,
                              D3DCREATE_MIXED_VERTEXPROCESSING | D3DCREATE_MULTITHREADED, &pp,
                              device.out()) == D3D_OK) {
            accepted = w;
            break;
        }
    }
    EXPECT_EQ(accepted, 1024u);
    const std::vector<DeviceRequest> requests = DeviceRequests();
    // Refused requests are recorded too: 1920, 1280 and then the accepted 1024.
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_FALSE(requests[0].reset);
    EXPECT_EQ(requests[0].params.BackBufferWidth, 1920u);
    EXPECT_EQ(requests[2].behaviorFlags, D3DCREATE_MIXED_VERTEXPROCESSING | D3DCREATE_MULTITHREADED);

    // Reset goes through the same hook.
    D3DPRESENT_PARAMETERS pp = WindowedParams(1280, 1024);
    EXPECT_EQ(device->Reset(&pp), D3DERR_OUTOFVIDEOMEMORY);
    // Asked for again, because requests is a copy taken before the Reset.
    EXPECT_TRUE(DeviceRequests().back().reset);
    // A failed Reset leaves the device waiting for another one. The 800 x 600 attempt below fits
    // the limit and brings it back to D3D_OK.
    EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    pp = WindowedParams(800, 600);
    EXPECT_EQ(device->Reset(&pp), D3D_OK);
    EXPECT_EQ(device->TestCooperativeLevel(), D3D_OK);
}
