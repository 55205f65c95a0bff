/*
 * Starts the engine on simulated adapters and monitors and checks which Direct3D devices it
 * creates, with which sizes and antialiasing, and what it does when a creation or reset is
 * refused. Adapters, monitors and the request hook belong to the platform layer and are set before
 * the engine starts, because creation happens during the start. The hook decides the answer to a
 * request, and the request log shows what was tried. Later tests post resets and resizes to the
 * device queue, whose own thread makes the Direct3D calls. Tables with several starts reset the
 * platform layer before each case.
 */
#include "engine/render/all_globals.h"
#include "platform/d3d9/policy.h"
#include "platform/testing/seams.h"
#include "platform/user32/seams.h"
#include "platform/win32/threads.h"
#include "tests/support/engine_fixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using platform::d3d9::AdapterConfig;
using platform::d3d9::DeviceRequest;
using platform::user32::MonitorHandle;
using wq5test::EngineStopper;

// The part of a creation request that the fallback steps change, kept small so that whole
// sequences can be compared at once.
struct Created {
    UINT width, height;
    int multiSample;
    bool operator==(const Created&) const = default;
};

// A failed comparison prints an attempt as, for example, 1920x1080 ms4.
std::ostream& operator<<(std::ostream& os, const Created& c) {
    return os << c.width << "x" << c.height << " ms" << c.multiSample;
}

// The device creations the Direct3D layer saw, in order, whatever their answer.
std::vector<Created> Creations() {
    std::vector<Created> out;
    // Creations and resets share one log, so the resets are left out here.
    for (const DeviceRequest& r : platform::d3d9::DeviceRequests())
        if (!r.reset)
            out.push_back({r.params.BackBufferWidth, r.params.BackBufferHeight, r.params.MultiSampleType});
    return out;
}

// Starts from the default adapter and replaces its antialiasing types and monitor. An empty list
// leaves an adapter that takes no antialiasing at all.
AdapterConfig Adapter(std::vector<D3DMULTISAMPLE_TYPE> multiSample, size_t monitor = 0) {
    AdapterConfig a = platform::d3d9::DefaultAdapter();
    a.multiSample.clear();
    for (D3DMULTISAMPLE_TYPE t : multiSample)
        a.multiSample.push_back({t, 1});
    a.monitor = MonitorHandle(monitor);
    return a;
}

// The second monitor is 3200 - 1920 = 1280 wide and 1024 high, so it differs from the first in
// both directions and a mix-up of the two shows.
void TwoMonitors() {
    platform::user32::SetMonitors({{{0, 0, 1920, 1080}, {}, true}, {{1920, 0, 3200, 1024}, {}, false}});
}

// The defaults are filled in first, so a test differs from them just in the fields it sets.
EngineStartParams Params(int multiSample) {
    EngineStartParams p;
    InitEngineParams(&p);
    p.multiSampleType = multiSample;
    return p;
}

// A window of another process that answers the suspend message and counts it.
class SuspendListener {
public:
    SuspendListener() {
        WNDCLASSA wc{};
        wc.lpfnWndProc = Proc;
        wc.lpszClassName = "SuspendListener";
        RegisterClassA(&wc);
        window_ = CreateWindowExA(0, "SuspendListener", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                  nullptr);
        // The broadcast skips windows of its own process, so without a foreign process id the
        // listener would never be asked.
        platform::user32::SetWindowProcessId(window_, GetCurrentProcessId() + 1000);
        // The window procedure is static and has no object to count in, so the count is shared by
        // all listeners. A new one starts it at zero, and two at the same time would disturb each
        // other.
        count_ = 0;
    }
    ~SuspendListener() { DestroyWindow(window_); }
    int count() const { return count_; }

private:
    static LRESULT Proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
        if (m == SuspendGraphicsMessage()) {
            ++count_;
            return kSuspendGraphicsAnswer;
        }
        return DefWindowProcA(w, m, wp, lp);
    }
    static inline int count_ = 0;
    HWND window_;
};

// The wanted number is counted down until all adapters accept it. With 8 wanted, the first adapter
// would take 8 but the second takes 4 at most, so both devices get 4. The value 1 is passed over,
// as it is the nonmaskable type in Direct3D and not a sample count: 3 goes to 2 and then to 0.
// Wishes outside 0 to 16 end at the nearest bound.
TEST(Devices, MultiSampleTypeIsLoweredUntilEveryAdapterTakesIt) {
    struct Case {
        const char* what;
        std::vector<std::vector<D3DMULTISAMPLE_TYPE>> adapters;
        int wanted;
        int expected;
    };
    const Case cases[] = {
        {"9 falls to 4", {{D3DMULTISAMPLE_4_SAMPLES}}, 9, 4},
        {"2 falls to 0, never 1", {{D3DMULTISAMPLE_NONMASKABLE}}, 3, 0},
        {"3 falls to 2", {{D3DMULTISAMPLE_2_SAMPLES}}, 3, 2},
        {"lowest over all adapters",
         {{D3DMULTISAMPLE_2_SAMPLES, D3DMULTISAMPLE_4_SAMPLES, D3DMULTISAMPLE_8_SAMPLES},
          {D3DMULTISAMPLE_4_SAMPLES}},
         8,
         4},
        {"none wanted", {{D3DMULTISAMPLE_4_SAMPLES}}, 0, 0},
        {"negative wanted", {{D3DMULTISAMPLE_4_SAMPLES}}, -5, 0},
        {"beyond 16", {{D3DMULTISAMPLE_16_SAMPLES}}, 99, 16},
    };
    for (const Case& c : cases) {
        platform::testing::ResetAll();
        // Declared inside the loop so that the engine of one case is stopped before the next case
        // resets the platform layer.
        EngineStopper stopper;
        TwoMonitors();
        std::vector<AdapterConfig> adapters;
        // Adapter i sits on monitor i, so the two monitors are enough for the longest list in the
        // table.
        for (size_t i = 0; i < c.adapters.size(); ++i)
            adapters.push_back(Adapter(c.adapters[i], i));
        platform::d3d9::SetAdapters(adapters);
        const EngineStartParams params = Params(c.wanted);
        ASSERT_EQ(InitEngine(&params), S_OK) << c.what;
        const auto& devices = CurrentEngine()->devices.queue.devices;
        ASSERT_EQ(devices.size(), c.adapters.size()) << c.what;
        for (const Device_* d : devices) {
            EXPECT_EQ(d->presentParameters.MultiSampleType, c.expected) << c.what;
            // The lowered value also replaces the stored wish, so the number first asked for is
            // not kept in the device.
            EXPECT_EQ(d->wantedMultiSample, c.expected) << c.what;
        }
    }
}

// Display size, the same again after asking other engines to suspend, without antialiasing, then
// the fixed sizes and last a 1 x 1 back buffer.
TEST(Devices, BackBufferFallbackChain) {
    // A case lists the full sequence of attempts. The broadcast count equals the number of repeats
    // at the display size: 4 samples, 4 again and then 0 make two repeats and two broadcasts,
    // while a start without antialiasing has one of each. The smaller sizes add none.
    struct Case {
        const char* what;
        int multiSample;
        std::function<bool(const D3DPRESENT_PARAMETERS&)> refuse;
        std::vector<Created> tried;
        int broadcasts;
        HRESULT result;
        // Zero marks a device that got just the 1 x 1 back buffer. The maximum size then still
        // answers 640 x 480, so the two pairs differ in that case.
        UINT storedWidth, storedHeight; // of the device
        UINT maxWidth, maxHeight;       // GetMaxBackBufferSize
    };
    using Refuse = std::function<bool(const D3DPRESENT_PARAMETERS&)>;
    const Refuse display = [](const D3DPRESENT_PARAMETERS& p) { return p.BackBufferWidth == 1920; };
    const Refuse large = [](const D3DPRESENT_PARAMETERS& p) { return p.BackBufferWidth >= 1024; };
    const Refuse allButOne = [](const D3DPRESENT_PARAMETERS& p) { return p.BackBufferWidth > 1; };
    const Refuse all = [](const D3DPRESENT_PARAMETERS&) { return true; };
    // Refuses the first creation and accepts those after it. The counter is shared through the
    // reference and has to go back to zero before each case.
    int calls = 0;
    const Refuse firstOnly = [&calls](const D3DPRESENT_PARAMETERS&) { return calls++ == 0; };
    // clang-format off
    const Case cases[] = {
        {"display size refused", 4, display,
         {{1920, 1080, 4}, {1920, 1080, 4}, {1920, 1080, 0}, {1280, 1024, 0}},
         2, S_OK, 1280, 1024, 1280, 1024},
        {"first smaller size that works", 0, large,
         {{1920, 1080, 0}, {1920, 1080, 0}, {1280, 1024, 0}, {1024, 768, 0}, {800, 600, 0}},
         1, S_OK, 800, 600, 800, 600},
        {"only one pixel", 0, allButOne,
         {{1920, 1080, 0}, {1920, 1080, 0}, {1280, 1024, 0}, {1024, 768, 0}, {800, 600, 0}, {640, 480, 0},
          {1, 1, 0}},
         1, S_OK, 0, 0, 640, 480},
        {"nothing works", 8, all,
         {{1920, 1080, 8}, {1920, 1080, 8}, {1920, 1080, 0}, {1280, 1024, 0}, {1024, 768, 0}, {800, 600, 0},
          {640, 480, 0}, {1, 1, 0}},
         2, -2, 0, 0, 0, 0},
        {"retry after the broadcast works", 8, firstOnly,
         {{1920, 1080, 8}, {1920, 1080, 8}},
         1, S_OK, 1920, 1080, 1920, 1080},
    };
    // clang-format on
    for (const Case& c : cases) {
        platform::testing::ResetAll();
        EngineStopper stopper;
        // Has to exist before the engine starts, because the broadcasts are sent while the devices
        // are being created.
        SuspendListener listener;
        calls = 0;
        platform::d3d9::SetDeviceRequestHook([&c](const DeviceRequest& r) -> HRESULT {
            // Resets pass, and because of the order of the test they do not reach the counting
            // hook either.
            return !r.reset && c.refuse(r.params) ? D3DERR_OUTOFVIDEOMEMORY : D3D_OK;
        });
        const EngineStartParams params = Params(c.multiSample);
        EXPECT_EQ(InitEngine(&params), c.result) << c.what;
        EXPECT_EQ(Creations(), c.tried) << c.what;
        EXPECT_EQ(listener.count(), c.broadcasts) << c.what;
        // A failed start has no default device to examine.
        if (c.result != S_OK) continue;
        const Device_& d = *CurrentEngine()->devices.defaultDevice;
        EXPECT_EQ(d.presentParameters.BackBufferWidth, c.storedWidth) << c.what;
        EXPECT_EQ(d.presentParameters.BackBufferHeight, c.storedHeight) << c.what;
        // A device with the 1 x 1 back buffer is marked for a resize before it is of use.
        EXPECT_EQ(d.needsResize, c.storedWidth == 0 ? 1 : 0) << c.what;
        // The first monitor starts at the origin, so the right and bottom edges equal width and
        // height.
        EXPECT_EQ(d.area.right, static_cast<LONG>(c.maxWidth)) << c.what;
        EXPECT_EQ(d.area.bottom, static_cast<LONG>(c.maxHeight)) << c.what;
        UINT w = 0, h = 0;
        EXPECT_EQ(GetMaxBackBufferSize(&w, &h), S_OK);
        EXPECT_EQ(w, c.maxWidth) << c.what;
        EXPECT_EQ(h, c.maxHeight) << c.what;
        EXPECT_EQ(GetMaxBackBufferSize(&w, nullptr), E_INVALIDARG);
    }
}

TEST(Devices, AntialiasingDroppedForOneDeviceStaysOffForTheNext) {
    EngineStopper stopper;
    TwoMonitors();
    platform::d3d9::SetAdapters(
        {Adapter({D3DMULTISAMPLE_4_SAMPLES}, 0), Adapter({D3DMULTISAMPLE_4_SAMPLES}, 1)});
    // Adapter 1 would accept 4 samples, so its device ends without antialiasing solely because the
    // device created before it had to give it up.
    platform::d3d9::SetDeviceRequestHook([](const DeviceRequest& r) -> HRESULT {
        return r.adapter == 0 && r.params.MultiSampleType != D3DMULTISAMPLE_NONE ? D3DERR_OUTOFVIDEOMEMORY
                                                                                 : D3D_OK;
    });
    const EngineStartParams params = Params(4);
    ASSERT_EQ(InitEngine(&params), S_OK);
    const auto& devices = CurrentEngine()->devices.queue.devices;
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_EQ(devices[0]->presentParameters.MultiSampleType, D3DMULTISAMPLE_NONE);
    EXPECT_EQ(devices[1]->presentParameters.MultiSampleType, D3DMULTISAMPLE_NONE);
}

// Two starts with the same adapters. The first asks for 1 x 1 back buffers, which are stored as 0
// x 0 with the resize mark, as after the last step of the fallback chain. The second adds a
// full-screen device for each adapter.
TEST(Devices, TinyBackBuffersAndFullScreenDevices) {
    EngineStopper stopper;
    TwoMonitors();
    platform::d3d9::SetAdapters({Adapter({}, 0), Adapter({}, 1)});
    EngineStartParams params = Params(0);
    params.createTinyBackBuffers = 1;
    ASSERT_EQ(InitEngine(&params), S_OK);
    for (const Device_* d : CurrentEngine()->devices.queue.devices) {
        EXPECT_EQ(d->needsResize, 1);
        EXPECT_EQ(d->presentParameters.BackBufferWidth, 0u);
        EXPECT_EQ(d->presentParameters.BackBufferHeight, 0u);
    }
    EXPECT_EQ(Creations(), (std::vector<Created>{{1, 1, 0}, {1, 1, 0}}));
    ExitEngine();

    platform::d3d9::SetDeviceRequestHook({});
    params.createTinyBackBuffers = 0;
    params.addFullScreenDevices = 1;
    ASSERT_EQ(InitEngine(&params), S_OK);
    const AllDevices_& devices = CurrentEngine()->devices;
    ASSERT_EQ(devices.queue.devices.size(), 4u);
    EXPECT_EQ(devices.fullScreenDeviceCount, 2);
    EXPECT_EQ(devices.defaultDevice, devices.queue.devices[0]);
    // The windowed devices of both adapters come first and the full-screen ones follow in the same
    // adapter order. Indices 0 to 3 therefore belong to adapters 0, 1, 0, 1, which is i % 2.
    for (size_t i = 0; i < 4; ++i) {
        const D3DPRESENT_PARAMETERS& p = devices.queue.devices[i]->presentParameters;
        EXPECT_EQ(p.Windowed, i < 2 ? TRUE : FALSE) << i;
        EXPECT_EQ(p.PresentationInterval, i < 2 ? D3DPRESENT_INTERVAL_DEFAULT : D3DPRESENT_INTERVAL_ONE) << i;
        EXPECT_EQ(devices.queue.devices[i]->adapter, i % 2) << i;
    }
}

TEST(Devices, AdapterRecordsChoiceAndPerAdapterSettings) {
    EngineStopper stopper;
    TwoMonitors();
    // The first adapter offers the reference device type alone, has no hardware transform and
    // lighting, and lacks the D24S8 depth format, so each choice made for it must differ from that
    // of the second.
    AdapterConfig reference = Adapter({}, 0);
    reference.deviceTypes = {D3DDEVTYPE_REF};
    reference.depthFormats = {D3DFMT_D16, D3DFMT_D32};
    reference.caps.DevCaps &= ~D3DDEVCAPS_HWTRANSFORMANDLIGHT;
    reference.caps.MaxTextureWidth = 16384;
    AdapterConfig hal = Adapter({}, 1);
    hal.identifier.VendorId = 0x10DE;
    hal.caps.MaxActiveLights = 16;
    hal.caps.MaxSimultaneousTextures = 4;
    platform::d3d9::SetAdapters({reference, hal});
    EngineStartParams params = Params(0);
    params.preserveFpu = 1;
    ASSERT_EQ(InitEngine(&params), S_OK);
    const AllDevices_& devices = CurrentEngine()->devices;
    ASSERT_EQ(devices.queue.devices.size(), 2u);
    const Device_& ref = *devices.queue.devices[0];
    const Device_& chosen = *devices.queue.devices[1];
    EXPECT_EQ(ref.deviceType, D3DDEVTYPE_REF);
    // With D16 and D32 on offer, the deeper format is taken.
    EXPECT_EQ(ref.presentParameters.AutoDepthStencilFormat, D3DFMT_D32);
    EXPECT_EQ(chosen.presentParameters.AutoDepthStencilFormat, D3DFMT_D24S8);
    EXPECT_EQ(devices.defaultDevice, &chosen); // the HAL adapter wins
    // The limits are not all those of the default device: 16 lights and 4 textures were set on the
    // second adapter, the texture width of 16384 on the first.
    EXPECT_EQ(devices.maxActiveLights, 16);
    EXPECT_EQ(devices.maxSimultaneousTextures, 4);
    EXPECT_EQ(devices.maxTextureWidth, 16384u);
    EXPECT_EQ(devices.hasNvidiaAdapter, 1);
    EXPECT_EQ(ref.area.left, 0);
    // The area is in desktop coordinates: the second monitor starts at x = 1920, and its right
    // edge of 3200 is a position, not a width.
    EXPECT_EQ(chosen.area.left, 1920);
    EXPECT_EQ(chosen.area.right, 3200);
    EXPECT_EQ(chosen.area.bottom, 1024);
    const auto requests = platform::d3d9::DeviceRequests();
    ASSERT_EQ(requests.size(), 2u);
    // Software vertex processing follows from the missing hardware support, mixed processing from
    // its presence. The FPU flag comes from preserveFpu and is passed on for both adapters.
    EXPECT_EQ(requests[0].behaviorFlags,
              D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_FPU_PRESERVE | D3DCREATE_MULTITHREADED);
    EXPECT_EQ(requests[1].behaviorFlags,
              D3DCREATE_MIXED_VERTEXPROCESSING | D3DCREATE_FPU_PRESERVE | D3DCREATE_MULTITHREADED);
    EXPECT_EQ(requests[1].params.hDeviceWindow, GetDesktopWindow());

    // The desktop region is the union of the monitors.
    const DWORD size = GetRegionData(devices.desktopRegion, 0, nullptr);
    // The call with a null buffer gives the number of bytes needed, and the second call fills
    // them.
    std::vector<char> bytes(size);
    auto* data = reinterpret_cast<RGNDATA*>(bytes.data());
    ASSERT_EQ(GetRegionData(devices.desktopRegion, size, data), size);
    // The heights differ, so the union is no single rectangle. Rows 0 to 1024 reach from x = 0 to
    // 3200, and rows 1024 to 1080 end at 1920: two rectangles within a bound of 3200 x 1080.
    EXPECT_EQ(data->rdh.nCount, 2u);
    EXPECT_EQ(data->rdh.rcBound.right, 3200);
    EXPECT_EQ(data->rdh.rcBound.bottom, 1080);
    ASSERT_EQ(devices.monitors.size(), 2u);
    EXPECT_EQ(devices.monitors[1].monitor, MonitorHandle(1));
}

TEST(Devices, SoftwareVertexProcessingReportsNoLightLimit) {
    EngineStopper stopper;
    AdapterConfig a = Adapter({});
    a.caps.MaxActiveLights = 4; // fewer than 8: software vertex processing
    platform::d3d9::SetAdapters({a});
    ASSERT_EQ(InitEngine(nullptr), S_OK);
    // The adapter's own limit of 4 is not reported; -1 stands for no limit.
    EXPECT_EQ(CurrentEngine()->devices.maxActiveLights, -1);
}

// Windows of this process are skipped; another process's window that does not answer 42 hands
// the message to its children until one does.
TEST(Devices, SuspendBroadcastReachesOtherProcesses) {
    // Log and names are static because window procedures are plain functions and cannot capture.
    // They are cleared so that a repeated run starts empty.
    static std::vector<std::string> log;
    log.clear();
    static std::map<HWND, std::string> names;
    names.clear();
    struct Answer {
        static LRESULT Zero(HWND w, UINT m, WPARAM wp, LPARAM lp) { return Log(w, m, wp, lp, 0); }
        static LRESULT FortyTwo(HWND w, UINT m, WPARAM wp, LPARAM lp) { return Log(w, m, wp, lp, 42); }
        static LRESULT Log(HWND w, UINT m, WPARAM wp, LPARAM lp, LRESULT answer) {
            // Creating a window already sends it other messages; these take the default path and
            // stay out of the log.
            if (m != SuspendGraphicsMessage()) return DefWindowProcA(w, m, wp, lp);
            log.push_back(names[w]);
            EXPECT_EQ(wp, 0u);
            EXPECT_EQ(lp, 0);
            return answer;
        }
    };
    // The class name states the answer, so a window's class decides whether the broadcast goes on
    // to its children.
    for (auto [name, proc] : {std::pair{"Zero", &Answer::Zero}, {"FortyTwo", &Answer::FortyTwo}}) {
        WNDCLASSA wc{};
        wc.lpfnWndProc = proc;
        wc.lpszClassName = name;
        RegisterClassA(&wc);
    }
    auto make = [](const char* cls, const char* name, DWORD style, HWND parent, bool foreign) {
        HWND w = CreateWindowExA(0, cls, name, style, 0, 0, 10, 10, parent, nullptr, nullptr, nullptr);
        names[w] = name;
        if (foreign) platform::user32::SetWindowProcessId(w, GetCurrentProcessId() + 7);
        return w;
    };
    // This window would answer and be logged if it were asked; its absence from the log shows that
    // it was skipped.
    make("FortyTwo", "own", WS_POPUP, nullptr, false);
    HWND a = make("Zero", "A", WS_POPUP, nullptr, true);
    // Children created later lie on top, so A1 comes last. A2 answers before it, and A1 must not
    // appear in the log.
    make("Zero", "A1", WS_CHILD, a, true);
    make("FortyTwo", "A2", WS_CHILD, a, true);
    make("Zero", "A3", WS_CHILD, a, true);
    make("FortyTwo", "B", WS_POPUP, nullptr, true);
    // Static, so it works here without an engine having been started.
    AllDevices_::BroadcastSuspend();
    // Topmost first: B, then A and its children from the top (A3, then A2, which answers).
    EXPECT_EQ(log, (std::vector<std::string>{"B", "A", "A3", "A2"}));
}

TEST(Devices, ResetAllDevicesSuspendsEveryDevice) {
    EngineStopper stopper;
    TwoMonitors();
    platform::d3d9::SetAdapters({Adapter({}, 0), Adapter({}, 1)});
    ASSERT_EQ(InitEngine(nullptr), S_OK);
    const auto& devices = CurrentEngine()->devices.queue.devices;
    // The creations are already in the log, so the resets are counted as the difference: one for
    // each of the two devices.
    const size_t before = platform::d3d9::DeviceRequests().size();
    EXPECT_EQ(ResetAllDevices(), S_OK);
    const auto requests = platform::d3d9::DeviceRequests();
    EXPECT_EQ(requests.size(), before + 2);
    for (const Device_* d : devices) {
        EXPECT_EQ(d->needsResize, 1);
        // This also holds for the second device, although its monitor is 1280 wide.
        EXPECT_EQ(d->presentParameters.BackBufferWidth, 1920u); // the stored parameters stay
    }
    ExitEngine();
    // An instance without devices answers too.
    platform::d3d9::SetAdapters({});
    // Without adapters the start fails with -2, yet the reset that follows finds nothing to do and
    // succeeds.
    ASSERT_EQ(InitEngine(nullptr), -2);
    EXPECT_EQ(ResetAllDevices(), S_OK);
}

LRESULT PlainProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    return DefWindowProcA(w, m, wp, lp);
}

TEST(Devices, ResizeToTheWindowWithFallbacks) {
    EngineStopper stopper;
    ASSERT_EQ(InitEngine(nullptr), S_OK);
    WNDCLASSA wc{};
    wc.lpfnWndProc = PlainProc;
    wc.lpszClassName = "ResizeTarget";
    RegisterClassA(&wc);
    HWND window =
        CreateWindowExA(0, "ResizeTarget", "", WS_POPUP, 0, 0, 800, 600, nullptr, nullptr, nullptr, nullptr);
    AllDevices_& devices = CurrentEngine()->devices;
    Device_* device = devices.defaultDevice;

    // The cases run one after another on the same device, so each starts from the size the
    // previous one left. With a limit of 1100 and no window, 1920 and 1280 are refused and 1024 x
    // 768 is taken. With a limit of 100 all sizes fail, and the stored size is the last fixed one,
    // 640 x 480, despite the error.
    struct Case {
        const char* what;
        HWND window;
        UINT refuseAbove; // resets wider than this are refused
        HRESULT result;
        UINT width, height;
    };
    const Case cases[] = {
        {"client size", window, 5000, S_OK, 800, 600},
        {"no window: display size", nullptr, 5000, S_OK, 1920, 1080},
        {"fixed size after the window's", nullptr, 1100, S_OK, 1024, 768},
        {"nothing fits", window, 100, E_FAIL, 640, 480},
    };
    for (const Case& c : cases) {
        // Copied so that the hook, which stays installed after the loop, holds no reference to the
        // case.
        const UINT limit = c.refuseAbove;
        platform::d3d9::SetDeviceRequestHook([limit](const DeviceRequest& r) -> HRESULT {
            // Creations pass at any width; the limit applies to resets.
            return r.reset && r.params.BackBufferWidth > limit ? D3DERR_OUTOFVIDEOMEMORY : D3D_OK;
        });
        // The post waits for the device thread and returns the result of the resize, so the device
        // can be read right after it.
        EXPECT_EQ(devices.queue.PostResizeDevice(device, c.window), c.result) << c.what;
        EXPECT_EQ(device->presentParameters.BackBufferWidth, c.width) << c.what;
        EXPECT_EQ(device->presentParameters.BackBufferHeight, c.height) << c.what;
        EXPECT_EQ(device->area.right, static_cast<LONG>(c.width)) << c.what;
        EXPECT_EQ(device->area.bottom, static_cast<LONG>(c.height)) << c.what;
    }
    DestroyWindow(window);
}

// Resets posted from two threads at once: each poster gets its own device's answer, and every
// Direct3D call runs on the device thread.
TEST(DeviceThread, ServesTwoPostersAndEndsOnShutdown) {
    EngineStopper stopper;
    TwoMonitors();
    platform::d3d9::SetAdapters({Adapter({}, 0), Adapter({}, 1)});
    // The hook runs on the device thread while the list of thread ids belongs to the test, so both
    // sides take the lock.
    std::mutex mutex;
    std::vector<DWORD> threads;
    platform::d3d9::SetDeviceRequestHook([&](const DeviceRequest& r) -> HRESULT {
        std::lock_guard lock(mutex);
        threads.push_back(GetCurrentThreadId());
        // The two devices get different answers, which makes an answer handed to the wrong poster
        // visible.
        return r.reset && r.adapter == 0 ? E_OUTOFMEMORY : D3D_OK;
    });
    ASSERT_EQ(InitEngine(nullptr), S_OK);
    AllDevices_& devices = CurrentEngine()->devices;
    const DWORD deviceThread = devices.queue.ThreadId();
    ASSERT_NE(deviceThread, 0u);
    ASSERT_NE(deviceThread, GetCurrentThreadId());

    // Both posting threads may count a wrong answer at the same time, hence the atomic.
    std::atomic<int> wrong{0};
    auto poster = [&](Device_* device, HRESULT expected) {
        for (int i = 0; i < 50; ++i)
            if (devices.queue.PostResetDevice(device) != expected) ++wrong;
    };
    std::thread first(poster, devices.queue.devices[0], E_OUTOFMEMORY);
    std::thread second(poster, devices.queue.devices[1], D3D_OK);
    first.join();
    second.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(devices.queue.devices.size(), 2u); // a failed reset keeps its device
    {
        std::lock_guard lock(mutex);
        // Two creations and 2 x 50 resets. The exact number also shows that a refused reset is not
        // tried again.
        EXPECT_EQ(threads.size(), 102u);
        for (DWORD id : threads)
            EXPECT_EQ(id, deviceThread);
    }
    // The fifty refused resets have not cost the first adapter its Direct3D device.
    EXPECT_EQ(platform::d3d9::LiveDevices().size(), 2u);

    EXPECT_EQ(ExitEngine(), S_OK);
    EXPECT_TRUE(platform::d3d9::LiveDevices().empty());
    // Shutdown waits for the device thread to end: right after it no thread with that id can be
    // opened.
    EXPECT_EQ(OpenThread(THREAD_QUERY_INFORMATION, FALSE, deviceThread), nullptr);
}

} // namespace
