/*
 * Keeps the process-wide settings of the Direct3D 9 layer, the list of live devices and the text
 * form of logged calls. Setters store into one Settings object behind g_mutex, and readers get
 * copies. Hooks, the window provider and the back-end factory are copied out and called after the
 * lock is released, so they may use the setters themselves. The first use of S() registers a
 * callback that restores the defaults. Device functions look the interface pointer up in a
 * separate list with its own mutex and give a neutral answer when it is not there.
 */
#include "platform/d3d9/policy.h"

#include "platform/d3d9/backend.h"
#include "platform/d3d9/device.h"
#include "platform/d3d9/settings.h"
#include "platform/testing/seams.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace platform::d3d9 {
namespace {

// The member initialisers double as the reset values, because a reset assigns a fresh Settings{}.
// A setting added here needs nothing more to be restored.
struct Settings {
    bool available = true;
    std::vector<AdapterConfig> adapters{DefaultAdapter()};
    UINT pitchAlignment = 4;
    WindowSizeProvider windowSize;
    DeviceRequestHook hook;
    TextureRequestHook textureHook;
    std::vector<DeviceRequest> requests;
    ValidatePolicy validate;
    BackendFactory backendFactory;
};

std::mutex g_mutex;
// This flag and the pitch alignment sit outside Settings so that they can be read without g_mutex;
// ResetSettings therefore has to restore each by name.
std::atomic<bool> g_logEnabled{false};
std::atomic<UINT> g_pitchAlignment{4};

void ResetSettings();

Settings& S() {
    static Settings settings;
    // A function-local static, so registration runs once, on the first call. Callers such as
    // SetAdapters already hold g_mutex here, so the callback must not run during registration: it
    // takes the same mutex.
    static const bool registered = (platform::testing::RegisterReset(&ResetSettings), true);
    (void)registered;
    return settings;
}

// Live devices and the logs they hold are left alone; only settings and recorded requests are
// cleared.
void ResetSettings() {
    std::lock_guard lock(g_mutex);
    S() = Settings{};
    g_logEnabled = false;
    g_pitchAlignment = 4;
}

std::vector<Device*>& Live() {
    static std::vector<Device*> devices;
    return devices;
}
std::mutex g_liveMutex;

// Compares addresses and never dereferences the argument, so an unknown pointer yields null. The
// lock ends on return, so the caller has to keep the device alive while using the result.
Device* Find(IDirect3DDevice9* device) {
    std::lock_guard lock(g_liveMutex);
    for (Device* d : Live())
        if (static_cast<IDirect3DDevice9*>(d) == device) return d;
    return nullptr;
}

// A text longer than size - 1 is cut and still ends in a zero; size must be at least 1.
void CopyText(char* dst, size_t size, const char* text) {
    std::memset(dst, 0, size);
    std::strncpy(dst, text, size - 1);
}

} // namespace

D3DCAPS9 DefaultCaps() {
    D3DCAPS9 c{};
    c.DeviceType = D3DDEVTYPE_HAL;
    c.AdapterOrdinal = 0;
    c.Caps = 0x00020000;                                                         // D3DCAPS_READ_SCANLINE
    c.Caps2 = 0x00020000 | D3DCAPS2_CANAUTOGENMIPMAP | D3DCAPS2_DYNAMICTEXTURES; // with FULLSCREENGAMMA
    c.Caps3 = 0x00000320; // ALPHA_FULLSCREEN_FLIP_OR_DISCARD, COPY_TO_VIDMEM, COPY_TO_SYSTEMMEM
    c.PresentationIntervals = D3DPRESENT_INTERVAL_IMMEDIATE | D3DPRESENT_INTERVAL_ONE |
                              D3DPRESENT_INTERVAL_TWO | D3DPRESENT_INTERVAL_THREE | D3DPRESENT_INTERVAL_FOUR;
    c.DevCaps = D3DDEVCAPS_EXECUTESYSTEMMEMORY | D3DDEVCAPS_EXECUTEVIDEOMEMORY |
                D3DDEVCAPS_TLVERTEXSYSTEMMEMORY | D3DDEVCAPS_TLVERTEXVIDEOMEMORY |
                D3DDEVCAPS_TEXTUREVIDEOMEMORY | D3DDEVCAPS_DRAWPRIMTLVERTEX | D3DDEVCAPS_CANRENDERAFTERFLIP |
                D3DDEVCAPS_DRAWPRIMITIVES2 | D3DDEVCAPS_DRAWPRIMITIVES2EX | D3DDEVCAPS_HWTRANSFORMANDLIGHT |
                D3DDEVCAPS_HWRASTERIZATION | D3DDEVCAPS_PUREDEVICE;
    c.PrimitiveMiscCaps = 0x0002AEF2; // masks, all cull modes, colour write enable, blend ops, TSS temp
    c.RasterCaps = 0x07732191;        // dither, z test, fog, LOD bias, anisotropy, scissor, depth bias
    c.ZCmpCaps = 0xFF;
    c.AlphaCmpCaps = 0xFF;
    c.SrcBlendCaps = 0x3FFF;
    c.DestBlendCaps = 0x3FFF;
    c.ShadeCaps = 0x00084208;
    // Leaving out D3DPTEXTURECAPS_POW2 and D3DPTEXTURECAPS_SQUAREONLY is what announces textures
    // of arbitrary width and height up to the maxima below.
    c.TextureCaps = D3DPTEXTURECAPS_PERSPECTIVE | D3DPTEXTURECAPS_ALPHA | D3DPTEXTURECAPS_PROJECTED |
                    D3DPTEXTURECAPS_CUBEMAP | D3DPTEXTURECAPS_MIPMAP | D3DPTEXTURECAPS_MIPCUBEMAP;
    c.TextureFilterCaps = 0x07030700; // point, linear, anisotropic min/mag; point and linear mip
    c.CubeTextureFilterCaps = 0x03030300;
    c.VolumeTextureFilterCaps = 0x03030300;
    c.TextureAddressCaps = 0x3F; // wrap, mirror, clamp, border, independent UV, mirror once
    c.VolumeTextureAddressCaps = 0x3F;
    c.LineCaps = 0x1F;
    c.MaxTextureWidth = 8192;
    c.MaxTextureHeight = 8192;
    c.MaxVolumeExtent = 2048;
    c.MaxTextureRepeat = 8192;
    c.MaxTextureAspectRatio = 8192;
    c.MaxAnisotropy = 16;
    c.MaxVertexW = 1e10f;
    c.GuardBandLeft = -32768.f;
    c.GuardBandTop = -32768.f;
    c.GuardBandRight = 32768.f;
    c.GuardBandBottom = 32768.f;
    c.StencilCaps = 0x1FF;
    c.FVFCaps = 0x00180008; // 8 texture coordinate sets, point size, elements not stripped
    c.TextureOpCaps = 0x03FFFFFF;
    c.MaxTextureBlendStages = 8;
    c.MaxSimultaneousTextures = 8;
    c.VertexProcessingCaps = 0x17B;
    c.MaxActiveLights = 8;
    c.MaxUserClipPlanes = 6;
    c.MaxVertexBlendMatrices = 4;
    c.MaxPointSize = 64.f;
    c.MaxPrimitiveCount = 0xFFFFF;
    c.MaxVertexIndex = 0xFFFFFF;
    c.MaxStreams = 16;
    c.MaxStreamStride = 508;
    c.VertexShaderVersion = D3DVS_VERSION(3, 0);
    c.MaxVertexShaderConst = 256;
    c.PixelShaderVersion = D3DPS_VERSION(3, 0);
    c.PixelShader1xMaxValue = 65504.f;
    c.MasterAdapterOrdinal = 0;
    c.AdapterOrdinalInGroup = 0;
    c.NumberOfAdaptersInGroup = 1;
    c.DeclTypes = 0x3FF;
    c.NumSimultaneousRTs = 4;
    c.StretchRectFilterCaps = 0x03000300;
    return c;
}

AdapterConfig DefaultAdapter() {
    AdapterConfig a{};
    CopyText(a.identifier.Driver, sizeof a.identifier.Driver, "wq5d3d9");
    CopyText(a.identifier.Description, sizeof a.identifier.Description, "CPU Direct3D 9 adapter");
    CopyText(a.identifier.DeviceName, sizeof a.identifier.DeviceName, "\\\\.\\DISPLAY1");
    a.identifier.DriverVersion.QuadPart = 0x0009000000000000LL;
    a.identifier.VendorId = 0; // no PCI vendor
    a.identifier.DeviceId = 0;
    a.identifier.WHQLLevel = 1;
    a.displayMode = {1920, 1080, 60, D3DFMT_X8R8G8B8};
    // Two formats times five sizes give ten modes, grouped by format. The fifth equals
    // displayMode; a changed desktop mode needs a matching entry here to stay listed.
    for (D3DFORMAT f : {D3DFMT_X8R8G8B8, D3DFMT_R5G6B5})
        for (auto [w, h] :
             {std::pair{640u, 480u}, {800u, 600u}, {1024u, 768u}, {1280u, 1024u}, {1920u, 1080u}})
            a.modes.push_back({w, h, 60, f});
    a.monitor = reinterpret_cast<HMONITOR>(static_cast<uintptr_t>(0x10001));
    a.deviceTypes = {D3DDEVTYPE_HAL};
    a.caps = DefaultCaps();
    a.displayFormats = {D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, D3DFMT_X1R5G5B5};
    for (D3DFORMAT f : {D3DFMT_R8G8B8,   D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8,     D3DFMT_R5G6B5,
                        D3DFMT_X1R5G5B5, D3DFMT_A1R5G5B5, D3DFMT_A4R4G4B4,     D3DFMT_X4R4G4B4,
                        D3DFMT_A8,       D3DFMT_A8B8G8R8, D3DFMT_X8B8G8R8,     D3DFMT_P8,
                        D3DFMT_L8,       D3DFMT_A8L8,     D3DFMT_V8U8,         D3DFMT_L6V5U5,
                        D3DFMT_X8L8V8U8, D3DFMT_Q8W8V8U8, D3DFMT_V16U16,       D3DFMT_DXT1,
                        D3DFMT_DXT2,     D3DFMT_DXT3,     D3DFMT_DXT4,         D3DFMT_DXT5,
                        D3DFMT_L16,      D3DFMT_R16F,     D3DFMT_G16R16F,      D3DFMT_A16B16G16R16F,
                        D3DFMT_R32F,     D3DFMT_G32R32F,  D3DFMT_A32B32G32R32F})
        a.textureFormats.push_back(f);
    a.renderTargetFormats = {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, D3DFMT_X1R5G5B5,
                             D3DFMT_A1R5G5B5};
    a.depthFormats = {D3DFMT_D24S8, D3DFMT_D24X8, D3DFMT_D16, D3DFMT_D32, D3DFMT_D16_LOCKABLE};
    // Each pair is a type and its number of quality levels: with 4 levels the non-maskable type
    // takes quality values 0 to 3, the others only 0.
    a.multiSample = {{D3DMULTISAMPLE_NONMASKABLE, 4},
                     {D3DMULTISAMPLE_2_SAMPLES, 1},
                     {D3DMULTISAMPLE_4_SAMPLES, 1},
                     {D3DMULTISAMPLE_8_SAMPLES, 1}};
    a.availableTextureMem = 512u * 1024 * 1024;
    return a;
}

void SetAdapters(std::vector<AdapterConfig> adapters) {
    std::lock_guard lock(g_mutex);
    S().adapters = std::move(adapters);
}

std::vector<AdapterConfig> Adapters() {
    std::lock_guard lock(g_mutex);
    return S().adapters;
}

void SetDirect3DAvailable(bool available) {
    std::lock_guard lock(g_mutex);
    S().available = available;
}

bool Direct3DAvailable() {
    std::lock_guard lock(g_mutex);
    return S().available;
}

void SetPitchAlignment(UINT bytes) {
    // Called only to register the reset. Without it, a run that touches no other setting would
    // keep the changed alignment.
    S();
    // Zero becomes 1, so readers never round to a multiple of zero. Other values are stored as
    // given, even 3, so readers must not assume a power of two.
    g_pitchAlignment = std::max(1u, bytes);
}
UINT PitchAlignment() {
    return g_pitchAlignment;
}

void SetWindowSizeProvider(WindowSizeProvider provider) {
    std::lock_guard lock(g_mutex);
    S().windowSize = std::move(provider);
}

// Without a provider this returns false and leaves width and height untouched; otherwise the
// provider's own result decides.
bool WindowClientSize(HWND window, UINT& width, UINT& height) {
    WindowSizeProvider provider;
    {
        std::lock_guard lock(g_mutex);
        provider = S().windowSize;
    }
    return provider && provider(window, width, height);
}

void SetDeviceRequestHook(DeviceRequestHook hook) {
    std::lock_guard lock(g_mutex);
    S().hook = std::move(hook);
}

std::vector<DeviceRequest> DeviceRequests() {
    std::lock_guard lock(g_mutex);
    return S().requests;
}

HRESULT OfferDeviceRequest(const DeviceRequest& request) {
    DeviceRequestHook hook;
    {
        std::lock_guard lock(g_mutex);
        // Recorded before the hook is asked, so a refused request stays in the list and the hook
        // can already find it through DeviceRequests(). Refusing once and then accepting leaves
        // two entries.
        S().requests.push_back(request);
        hook = S().hook;
    }
    return hook ? hook(request) : D3D_OK;
}

void SetTextureRequestHook(TextureRequestHook hook) {
    std::lock_guard lock(g_mutex);
    S().textureHook = std::move(hook);
}

HRESULT OfferTextureRequest(const TextureRequest& request) {
    TextureRequestHook hook;
    {
        std::lock_guard lock(g_mutex);
        hook = S().textureHook;
    }
    return hook ? hook(request) : D3D_OK;
}

void SetValidatePolicy(ValidatePolicy policy) {
    std::lock_guard lock(g_mutex);
    S().validate = std::move(policy);
}

// The copy includes the custom check, so the caller can run it without holding g_mutex.
ValidatePolicy CurrentValidatePolicy() {
    std::lock_guard lock(g_mutex);
    return S().validate;
}

void SetBackendFactory(BackendFactory factory) {
    std::lock_guard lock(g_mutex);
    S().backendFactory = std::move(factory);
}

std::unique_ptr<Backend> MakeBackend(Device& device) {
    BackendFactory factory;
    {
        std::lock_guard lock(g_mutex);
        factory = S().backendFactory;
    }
    // A factory may decline a device by returning null; the default is then used as if no factory
    // were set, so the result is never null.
    if (factory)
        if (auto backend = factory(device)) return backend;
    return std::make_unique<Backend>(); // the null back end
}

// --- Live devices

void RegisterLiveDevice(Device* device) {
    // Appending keeps LiveDevices() in registration order. The list does not own the device, which
    // must be unregistered before it is destroyed.
    std::lock_guard lock(g_liveMutex);
    Live().push_back(device);
}

void UnregisterLiveDevice(Device* device) {
    std::lock_guard lock(g_liveMutex);
    auto& live = Live();
    live.erase(std::remove(live.begin(), live.end(), device), live.end());
}

Device* AsDevice(IDirect3DDevice9* device) {
    return Find(device);
}

std::vector<IDirect3DDevice9*> LiveDevices() {
    std::lock_guard lock(g_liveMutex);
    // Each Device* is converted to its interface pointer while copying; later registrations do not
    // change the returned snapshot.
    return {Live().begin(), Live().end()};
}

DWORD ValidateDeviceCallCount(IDirect3DDevice9* device) {
    Device* d = Find(device);
    if (!d) return 0;
    // Find has released g_liveMutex by now, so the list lock and the device lock are not held
    // together here, which rules out a lock-order deadlock between them.
    std::lock_guard lock(d->mutex());
    return d->validateCalls();
}

void SetCooperativeLevel(IDirect3DDevice9* device, CooperativeLevel level) {
    if (Device* d = Find(device)) {
        std::lock_guard lock(d->mutex());
        d->SetCooperativeLevel(level);
    }
}

CooperativeLevel GetCooperativeLevel(IDirect3DDevice9* device) {
    Device* d = Find(device);
    // Ok is also the answer for a device that is not live, so it does not prove that the device
    // exists.
    if (!d) return CooperativeLevel::Ok;
    std::lock_guard lock(d->mutex());
    return d->cooperativeLevel();
}

// --- Call log

bool CallLogEnabled() {
    // Relaxed order is enough because the flag publishes no other data; another thread may just
    // notice a switch slightly later.
    return g_logEnabled.load(std::memory_order_relaxed);
}

void EnableCallLog(bool enable) {
    S();
    g_logEnabled = enable;
}

std::vector<LoggedCall> CallLog(IDirect3DDevice9* device) {
    Device* d = Find(device);
    return d ? d->CallLogCopy() : std::vector<LoggedCall>{};
}

std::vector<std::string> CallLogText(IDirect3DDevice9* device, const std::vector<std::string>& methods) {
    std::vector<std::string> out;
    for (const LoggedCall& call : CallLog(device))
        if (methods.empty() || std::find(methods.begin(), methods.end(), call.method) != methods.end())
            out.push_back(call.Text());
    return out;
}

void ClearCallLog(IDirect3DDevice9* device) {
    if (Device* d = Find(device)) d->ClearCallLog();
}

// A call named Foo with the double 0.5 and a null pointer gives "Foo(0.5,null)". %g keeps six
// significant digits, so 1234567.0 prints as 1.23457e+06, and exact comparisons need F(). Leaving
// addresses out keeps the text equal from run to run.
std::string LoggedCall::Text() const {
    std::string text = method + "(";
    // Large enough for the longest 64-bit integer, 20 characters. The buffer is reused, so a new
    // Kind without its own case would repeat the previous argument's text.
    char buffer[64];
    for (size_t i = 0; i < args.size(); ++i) {
        const LoggedArg& a = args[i];
        switch (a.kind) {
        case LoggedArg::Kind::Int:
            std::snprintf(buffer, sizeof buffer, "%lld", static_cast<long long>(a.i));
            break;
        case LoggedArg::Kind::Uint:
            std::snprintf(buffer, sizeof buffer, "%llu", static_cast<unsigned long long>(a.u));
            break;
        case LoggedArg::Kind::Float:
            std::snprintf(buffer, sizeof buffer, "%g", a.f);
            break;
        case LoggedArg::Kind::Pointer:
            std::snprintf(buffer, sizeof buffer, "%s", a.p ? "ptr" : "null");
            break;
        }
        if (i) text += ",";
        text += buffer;
    }
    return text + ")";
}

} // namespace platform::d3d9
