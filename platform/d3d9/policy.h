// Configuration and test controls of the Direct3D 9 layer: the adapter table, capabilities,
// device-creation answers, ValidateDevice answers, cooperative levels and the call log.
//
// Every setting here is reset to its default before each test (platform::testing::ResetAll).
// Defaults describe one adapter with a 1920 x 1080 X8R8G8B8 desktop and a capable HAL device.
#pragma once

#include "platform/d3d9/d3d9.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform::d3d9 {

struct MultiSampleSupport {
    D3DMULTISAMPLE_TYPE type;
    DWORD qualityLevels; // CheckDeviceMultiSampleType's quality answer; at least 1
};

struct AdapterConfig {
    D3DADAPTER_IDENTIFIER9 identifier;
    D3DDISPLAYMODE displayMode;          // the current desktop mode
    std::vector<D3DDISPLAYMODE> modes;   // modes EnumAdapterModes lists (filtered by format)
    HMONITOR monitor;                    // what GetAdapterMonitor answers
    std::vector<D3DDEVTYPE> deviceTypes; // types CheckDeviceType and CreateDevice accept
    D3DCAPS9 caps;                       // answered for every accepted type (type and ordinal filled in)
    std::vector<D3DFORMAT> displayFormats;
    std::vector<D3DFORMAT> textureFormats;
    std::vector<D3DFORMAT> renderTargetFormats;
    std::vector<D3DFORMAT> depthFormats;
    std::vector<MultiSampleSupport> multiSample; // types other than NONE that surfaces accept
    UINT availableTextureMem;                    // bytes, what GetAvailableTextureMem answers
};

// The default adapter: vendor 0x10DE is not used (a neutral vendor id), 1920 x 1080 at 60 Hz.
AdapterConfig DefaultAdapter();
// Caps of a capable fixed-function device: 8 stages and textures, 8 lights, 6 clip planes,
// 8192 x 8192 textures without power-of-two restrictions, hardware transform and lighting.
D3DCAPS9 DefaultCaps();

void SetAdapters(std::vector<AdapterConfig> adapters);
std::vector<AdapterConfig> Adapters();

// False makes Direct3DCreate9 return null, as on a machine without Direct3D 9.
void SetDirect3DAvailable(bool available);

// Row pitch of CPU surfaces is the row size rounded up to this many bytes (default 4).
void SetPitchAlignment(UINT bytes);
UINT PitchAlignment();

// Client size of a window, used where a back-buffer size of 0 asks for it. Without a provider (or
// when it answers false) the size is that of the adapter's desktop, which is what the desktop
// window gives.
using WindowSizeProvider = std::function<bool(HWND window, UINT& width, UINT& height)>;
void SetWindowSizeProvider(WindowSizeProvider provider);

// Every CreateDevice and Reset that passed validation is offered to the hook, which may refuse it
// (for instance by back-buffer size, to drive fallback chains). The parameters are the resolved
// ones (sizes and formats filled in).
struct DeviceRequest {
    bool reset;
    UINT adapter;
    D3DDEVTYPE deviceType;
    DWORD behaviorFlags;
    D3DPRESENT_PARAMETERS params;
};
using DeviceRequestHook = std::function<HRESULT(const DeviceRequest&)>;
void SetDeviceRequestHook(DeviceRequestHook hook);
// Every CreateTexture that passed validation is offered to the hook, which may refuse it (for
// instance with D3DERR_OUTOFVIDEOMEMORY above a size).
struct TextureRequest {
    UINT width;
    UINT height;
    UINT levels;
    DWORD usage;
    D3DFORMAT format;
    D3DPOOL pool;
};
using TextureRequestHook = std::function<HRESULT(const TextureRequest&)>;
void SetTextureRequestHook(TextureRequestHook hook);
// The requests seen so far, in order, whatever their answer.
std::vector<DeviceRequest> DeviceRequests();

// ValidateDevice's answer. The stage layout counts the stages before the first whose colour
// operation is D3DTOP_DISABLE. Checks, in order: more stages than maxStages (or than the caps'
// MaxTextureBlendStages) gives D3DERR_TOOMANYOPERATIONS; a forbidden colour or alpha operation,
// or one missing from the caps' TextureOpCaps, gives D3DERR_UNSUPPORTEDCOLOROPERATION or
// D3DERR_UNSUPPORTEDALPHAOPERATION; a forbidden argument among those the stage's operations read
// (or its result argument), compared without modifier bits, gives D3DERR_UNSUPPORTEDCOLORARG or
// D3DERR_UNSUPPORTEDALPHAARG; then the custom check, when set, has the last word.
struct ValidatePolicy {
    DWORD maxStages = 8;
    std::vector<DWORD> forbiddenOps;  // D3DTOP_* values
    std::vector<DWORD> forbiddenArgs; // D3DTA_* values
    std::function<HRESULT(IDirect3DDevice9* device)> custom;
};
void SetValidatePolicy(ValidatePolicy policy);
// Number of ValidateDevice calls a device has answered.
DWORD ValidateDeviceCallCount(IDirect3DDevice9* device);

// Cooperative level. Lost: TestCooperativeLevel, Present and Reset answer D3DERR_DEVICELOST.
// NotReset: TestCooperativeLevel and Present answer D3DERR_DEVICENOTRESET / D3DERR_DEVICELOST
// until a Reset succeeds. A failed Reset also leaves the device NotReset.
enum class CooperativeLevel { Ok, Lost, NotReset };
void SetCooperativeLevel(IDirect3DDevice9* device, CooperativeLevel level);
CooperativeLevel GetCooperativeLevel(IDirect3DDevice9* device);

// Devices alive now, in creation order (no reference is added).
std::vector<IDirect3DDevice9*> LiveDevices();

// --- Call log: every device call with its arguments, per device, in order.
struct LoggedArg {
    enum class Kind { Int, Uint, Float, Pointer };
    Kind kind;
    int64_t i;
    uint64_t u;
    double f;
    const void* p;
};
struct LoggedCall {
    std::string method;
    std::vector<LoggedArg> args;
    uint64_t U(size_t index) const { return args.at(index).u; }
    double F(size_t index) const { return args.at(index).f; }
    const void* P(size_t index) const { return args.at(index).p; }
    // "SetRenderState(137,0)": integers in decimal, floats as %g, pointers as null or ptr.
    std::string Text() const;
};
// Off by default; switching it on makes every device record from then on.
void EnableCallLog(bool enable);
bool CallLogEnabled();
std::vector<LoggedCall> CallLog(IDirect3DDevice9* device);
// Text() of every logged call, optionally only those whose method name equals one given.
std::vector<std::string> CallLogText(IDirect3DDevice9* device, const std::vector<std::string>& methods = {});
void ClearCallLog(IDirect3DDevice9* device);

} // namespace platform::d3d9
