// Fixed-function states: render, texture-stage and sampler states with their defaults, transforms,
// lights, material, clip planes, viewport, scissor rectangle and ValidateDevice.
#include "platform/d3d9/device.h"

#include "platform/d3d9/settings.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace platform::d3d9 {
namespace {

// Direct3D passes float-valued states as the bit pattern of the float in a DWORD. 1.f becomes
// 0x3F800000, whereas a plain conversion would store the integer 1. memcpy reads the bits without
// breaking the aliasing rules.
DWORD Bits(float f) {
    DWORD d;
    std::memcpy(&d, &f, 4);
    return d;
}

// The tables made of these entries serve two purposes: SetDefaultStates writes their values, and
// IsRenderState, IsStageState and IsSamplerState accept the states they list. A state left out of
// its table is refused by its setter and getter. Each state must lie below the slot count of its
// array, because SetDefaultStates uses it as an index without a check.
struct StateDefault {
    DWORD state;
    DWORD value;
};

// Render-state defaults of a new or reset device. D3DRS_ZENABLE and D3DRS_POINTSIZE_MAX depend on
// the device and are set separately.
const StateDefault kRenderDefaults[] = {
    {D3DRS_ZENABLE, D3DZB_FALSE},
    {D3DRS_FILLMODE, D3DFILL_SOLID},
    {D3DRS_SHADEMODE, D3DSHADE_GOURAUD},
    {D3DRS_ZWRITEENABLE, TRUE},
    {D3DRS_ALPHATESTENABLE, FALSE},
    {D3DRS_LASTPIXEL, TRUE},
    {D3DRS_SRCBLEND, D3DBLEND_ONE},
    {D3DRS_DESTBLEND, D3DBLEND_ZERO},
    {D3DRS_CULLMODE, D3DCULL_CCW},
    {D3DRS_ZFUNC, D3DCMP_LESSEQUAL},
    {D3DRS_ALPHAREF, 0},
    {D3DRS_ALPHAFUNC, D3DCMP_ALWAYS},
    {D3DRS_DITHERENABLE, FALSE},
    {D3DRS_ALPHABLENDENABLE, FALSE},
    {D3DRS_FOGENABLE, FALSE},
    {D3DRS_SPECULARENABLE, FALSE},
    {D3DRS_FOGCOLOR, 0},
    {D3DRS_FOGTABLEMODE, D3DFOG_NONE},
    {D3DRS_FOGSTART, Bits(0.f)},
    {D3DRS_FOGEND, Bits(1.f)},
    {D3DRS_FOGDENSITY, Bits(1.f)},
    {D3DRS_RANGEFOGENABLE, FALSE},
    {D3DRS_STENCILENABLE, FALSE},
    {D3DRS_STENCILFAIL, D3DSTENCILOP_KEEP},
    {D3DRS_STENCILZFAIL, D3DSTENCILOP_KEEP},
    {D3DRS_STENCILPASS, D3DSTENCILOP_KEEP},
    {D3DRS_STENCILFUNC, D3DCMP_ALWAYS},
    {D3DRS_STENCILREF, 0},
    {D3DRS_STENCILMASK, 0xFFFFFFFF},
    {D3DRS_STENCILWRITEMASK, 0xFFFFFFFF},
    {D3DRS_TEXTUREFACTOR, 0xFFFFFFFF},
    {D3DRS_WRAP0, 0},
    {D3DRS_WRAP1, 0},
    {D3DRS_WRAP2, 0},
    {D3DRS_WRAP3, 0},
    {D3DRS_WRAP4, 0},
    {D3DRS_WRAP5, 0},
    {D3DRS_WRAP6, 0},
    {D3DRS_WRAP7, 0},
    {D3DRS_CLIPPING, TRUE},
    {D3DRS_LIGHTING, TRUE},
    {D3DRS_AMBIENT, 0},
    {D3DRS_FOGVERTEXMODE, D3DFOG_NONE},
    {D3DRS_COLORVERTEX, TRUE},
    {D3DRS_LOCALVIEWER, TRUE},
    {D3DRS_NORMALIZENORMALS, FALSE},
    {D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1},
    {D3DRS_SPECULARMATERIALSOURCE, D3DMCS_COLOR2},
    {D3DRS_AMBIENTMATERIALSOURCE, D3DMCS_MATERIAL},
    {D3DRS_EMISSIVEMATERIALSOURCE, D3DMCS_MATERIAL},
    {D3DRS_VERTEXBLEND, D3DVBF_DISABLE},
    {D3DRS_CLIPPLANEENABLE, 0},
    {D3DRS_POINTSIZE, Bits(1.f)},
    {D3DRS_POINTSIZE_MIN, Bits(1.f)},
    {D3DRS_POINTSPRITEENABLE, FALSE},
    {D3DRS_POINTSCALEENABLE, FALSE},
    {D3DRS_POINTSCALE_A, Bits(1.f)},
    {D3DRS_POINTSCALE_B, Bits(0.f)},
    {D3DRS_POINTSCALE_C, Bits(0.f)},
    {D3DRS_MULTISAMPLEANTIALIAS, TRUE},
    {D3DRS_MULTISAMPLEMASK, 0xFFFFFFFF},
    {D3DRS_PATCHEDGESTYLE, D3DPATCHEDGE_DISCRETE},
    {D3DRS_DEBUGMONITORTOKEN, D3DDMT_ENABLE},
    {D3DRS_POINTSIZE_MAX, Bits(64.f)},
    {D3DRS_INDEXEDVERTEXBLENDENABLE, FALSE},
    {D3DRS_COLORWRITEENABLE, 0x0000000F},
    {D3DRS_TWEENFACTOR, Bits(0.f)},
    {D3DRS_BLENDOP, D3DBLENDOP_ADD},
    {D3DRS_POSITIONDEGREE, D3DDEGREE_CUBIC},
    {D3DRS_NORMALDEGREE, D3DDEGREE_LINEAR},
    {D3DRS_SCISSORTESTENABLE, FALSE},
    {D3DRS_SLOPESCALEDEPTHBIAS, 0},
    {D3DRS_ANTIALIASEDLINEENABLE, FALSE},
    {D3DRS_MINTESSELLATIONLEVEL, Bits(1.f)},
    {D3DRS_MAXTESSELLATIONLEVEL, Bits(1.f)},
    {D3DRS_ADAPTIVETESS_X, Bits(0.f)},
    {D3DRS_ADAPTIVETESS_Y, Bits(0.f)},
    {D3DRS_ADAPTIVETESS_Z, Bits(1.f)},
    {D3DRS_ADAPTIVETESS_W, Bits(0.f)},
    {D3DRS_ENABLEADAPTIVETESSELLATION, FALSE},
    {D3DRS_TWOSIDEDSTENCILMODE, FALSE},
    {D3DRS_CCW_STENCILFAIL, D3DSTENCILOP_KEEP},
    {D3DRS_CCW_STENCILZFAIL, D3DSTENCILOP_KEEP},
    {D3DRS_CCW_STENCILPASS, D3DSTENCILOP_KEEP},
    {D3DRS_CCW_STENCILFUNC, D3DCMP_ALWAYS},
    {D3DRS_COLORWRITEENABLE1, 0x0000000F},
    {D3DRS_COLORWRITEENABLE2, 0x0000000F},
    {D3DRS_COLORWRITEENABLE3, 0x0000000F},
    {D3DRS_BLENDFACTOR, 0xFFFFFFFF},
    {D3DRS_SRGBWRITEENABLE, 0},
    {D3DRS_DEPTHBIAS, 0},
    {D3DRS_WRAP8, 0},
    {D3DRS_WRAP9, 0},
    {D3DRS_WRAP10, 0},
    {D3DRS_WRAP11, 0},
    {D3DRS_WRAP12, 0},
    {D3DRS_WRAP13, 0},
    {D3DRS_WRAP14, 0},
    {D3DRS_WRAP15, 0},
    {D3DRS_SEPARATEALPHABLENDENABLE, FALSE},
    {D3DRS_SRCBLENDALPHA, D3DBLEND_ONE},
    {D3DRS_DESTBLENDALPHA, D3DBLEND_ZERO},
    {D3DRS_BLENDOPALPHA, D3DBLENDOP_ADD},
};

// Stage defaults; COLOROP, ALPHAOP and TEXCOORDINDEX depend on the stage number.
const StateDefault kStageDefaults[] = {
    {D3DTSS_COLOROP, D3DTOP_DISABLE},   {D3DTSS_COLORARG1, D3DTA_TEXTURE},
    {D3DTSS_COLORARG2, D3DTA_CURRENT},  {D3DTSS_ALPHAOP, D3DTOP_DISABLE},
    {D3DTSS_ALPHAARG1, D3DTA_TEXTURE},  {D3DTSS_ALPHAARG2, D3DTA_CURRENT},
    {D3DTSS_BUMPENVMAT00, Bits(0.f)},   {D3DTSS_BUMPENVMAT01, Bits(0.f)},
    {D3DTSS_BUMPENVMAT10, Bits(0.f)},   {D3DTSS_BUMPENVMAT11, Bits(0.f)},
    {D3DTSS_TEXCOORDINDEX, 0},          {D3DTSS_BUMPENVLSCALE, Bits(0.f)},
    {D3DTSS_BUMPENVLOFFSET, Bits(0.f)}, {D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE},
    {D3DTSS_COLORARG0, D3DTA_CURRENT},  {D3DTSS_ALPHAARG0, D3DTA_CURRENT},
    {D3DTSS_RESULTARG, D3DTA_CURRENT},  {D3DTSS_CONSTANT, 0},
};

// Applied alike to each sampler slot, with no adjustment per slot afterwards. The mipmap bias
// holds a float, and 0 is also the bit pattern of 0.f.
const StateDefault kSamplerDefaults[] = {
    {D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP},
    {D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP},
    {D3DSAMP_ADDRESSW, D3DTADDRESS_WRAP},
    {D3DSAMP_BORDERCOLOR, 0},
    {D3DSAMP_MAGFILTER, D3DTEXF_POINT},
    {D3DSAMP_MINFILTER, D3DTEXF_POINT},
    {D3DSAMP_MIPFILTER, D3DTEXF_NONE},
    {D3DSAMP_MIPMAPLODBIAS, 0},
    {D3DSAMP_MAXMIPLEVEL, 0},
    {D3DSAMP_MAXANISOTROPY, 1},
    {D3DSAMP_SRGBTEXTURE, 0},
    {D3DSAMP_ELEMENTINDEX, 0},
    {D3DSAMP_DMAPOFFSET, 0},
};

// Taking the array by reference keeps its length, so a table can grow without a separate count to
// maintain.
template <size_t N> bool Listed(const StateDefault (&table)[N], DWORD state) {
    return std::any_of(std::begin(table), std::end(table),
                       [&](const StateDefault& d) { return d.state == state; });
}

D3DMATRIX Identity() {
    D3DMATRIX m{};
    m._11 = m._22 = m._33 = m._44 = 1.f;
    return m;
}

// The transform array is indexed by the raw state number, so this is its bounds check as well. It
// admits view, projection, the eight texture matrices and the world matrices, which start at 256:
// D3DTS_WORLDMATRIX(3) is slot 259.
bool ValidTransform(DWORD state) {
    return state == D3DTS_VIEW || state == D3DTS_PROJECTION ||
           (state >= D3DTS_TEXTURE0 && state <= D3DTS_TEXTURE7) || (state >= 256 && state < kTransformSlots);
}

bool Finite(float f) {
    return std::isfinite(f);
}

bool LightIsValid(const D3DLIGHT9& l) {
    if (l.Type < D3DLIGHT_POINT || l.Type > D3DLIGHT_DIRECTIONAL) return false;
    const float range = l.Range;
    // The limit is the square root of the largest float, about 1.84e19, so the square of a range
    // still fits a float. The negated comparison also refuses NaN, for which range >= 0 is false.
    // Directional lights have no range and skip the test.
    if (l.Type != D3DLIGHT_DIRECTIONAL && (!(range >= 0.f) || range > std::sqrt(3.402823466e38f)))
        return false;
    // Spot and directional lights need a direction. The zero vector is refused, but the length
    // need not be 1.
    if (l.Type != D3DLIGHT_POINT) {
        const D3DVECTOR& d = l.Direction;
        if (d.x == 0.f && d.y == 0.f && d.z == 0.f) return false;
    }
    if (l.Type == D3DLIGHT_SPOT) {
        constexpr float kPi = 3.14159265358979f;
        // Requires 0 <= Theta <= Phi <= pi, with NaN refused in either angle. Theta 0.5 with Phi
        // 1.0 passes; swapped, the pair fails.
        if (!(l.Theta >= 0.f) || !(l.Phi >= l.Theta) || l.Phi > kPi) return false;
    }
    // The position is tested for directional lights too, although they do not use it.
    return Finite(l.Position.x) && Finite(l.Position.y) && Finite(l.Position.z);
}

// The light LightEnable creates at an index that was never set: white, directional, along +z.
D3DLIGHT9 DefaultLight() {
    D3DLIGHT9 l{};
    l.Type = D3DLIGHT_DIRECTIONAL;
    l.Diffuse = {1.f, 1.f, 1.f, 0.f};
    l.Direction = {0.f, 0.f, 1.f};
    return l;
}

} // namespace

// Packs the sparse sampler numbers into array slots: 0 to 15 stay as they are, D3DDMAPSAMPLER
// (256) becomes 16 and the four vertex samplers (257 to 260) become 17 to 20. Other numbers give
// -1, which callers must test before indexing.
int SamplerSlot(DWORD sampler) {
    if (sampler < 16) return static_cast<int>(sampler);
    if (sampler >= D3DDMAPSAMPLER && sampler <= D3DVERTEXTEXTURESAMPLER3)
        return static_cast<int>(sampler - 240);
    return -1;
}

// The range test keeps the number inside the state array, and the table lookup refuses numbers
// within the range that name no state, such as 0.
bool IsRenderState(DWORD state) {
    return state < kRenderStateSlots && Listed(kRenderDefaults, state);
}
bool IsStageState(DWORD type) {
    return type < kStageStateSlots && Listed(kStageDefaults, type);
}
bool IsSamplerState(DWORD type) {
    return type < kSamplerStateSlots && Listed(kSamplerDefaults, type);
}

// Takes the size from render target 0, so it must run after that slot has changed, as it does in
// SetRenderTarget and SetDefaultStates. A 640x480 target gives a 640x480 viewport with depth 0 to
// 1 and the scissor (0,0)-(640,480). Without a target both become empty.
void Device::ResetViewportAndScissor() {
    Surface* rt = state_.renderTargets[0];
    const UINT w = rt ? rt->desc().Width : 0, h = rt ? rt->desc().Height : 0;
    state_.viewport = {0, 0, w, h, 0.f, 1.f};
    state_.scissor = {0, 0, static_cast<LONG>(w), static_cast<LONG>(h)};
}

// Brings the whole state to that of a new device. The old bindings go first, the tables follow,
// and the viewport comes last because it depends on target 0. The caps, behaviour flags, back
// buffers and automatic depth surface must be in place before the call. It takes no lock itself.
void Device::SetDefaultStates() {
    UnbindAll();
    DeviceState& s = state_;
    // Slots that the table does not list get a defined value of 0 too.
    s.renderStates.fill(0);
    for (const auto& d : kRenderDefaults)
        s.renderStates[d.state] = d.value;
    // These two lines must follow the loop, as the table contains placeholder values for both
    // states and would overwrite them.
    s.renderStates[D3DRS_ZENABLE] = autoDepthStencil_ ? D3DZB_TRUE : D3DZB_FALSE;
    s.renderStates[D3DRS_POINTSIZE_MAX] = Bits(caps_.MaxPointSize);
    for (UINT stage = 0; stage < kStageCount; ++stage) {
        s.stageStates[stage].fill(0);
        for (const auto& d : kStageDefaults)
            s.stageStates[stage][d.state] = d.value;
        // By default a stage reads the texture coordinate set with its own number, so stage 3 uses
        // set 3.
        s.stageStates[stage][D3DTSS_TEXCOORDINDEX] = stage;
    }
    // Stage 0 is the one stage that starts enabled. The others keep D3DTOP_DISABLE from the table,
    // so ValidateDevice counts one active stage after a reset.
    s.stageStates[0][D3DTSS_COLOROP] = D3DTOP_MODULATE;
    s.stageStates[0][D3DTSS_ALPHAOP] = D3DTOP_SELECTARG1;
    for (auto& sampler : s.samplerStates) {
        sampler.fill(0);
        for (const auto& d : kSamplerDefaults)
            sampler[d.state] = d.value;
    }
    s.transforms.fill(Identity());
    s.lights.clear();
    s.material = {};
    for (auto& plane : s.clipPlanes)
        plane.fill(0.f);
    s.fvf = 0;
    s.softwareVertexProcessing = (behaviorFlags_ & D3DCREATE_SOFTWARE_VERTEXPROCESSING) != 0;
    // Without back buffers slot 0 stays null, a state that SetRenderTarget does not let a caller
    // create.
    BindSurface(s.renderTargets[0], backBuffers_.empty() ? nullptr : backBuffers_[0]);
    BindSurface(s.depthStencil, autoDepthStencil_);
    ResetViewportAndScissor();
}

// ---------------------------------------------------------------------------------------------

HRESULT Device::SetRenderState(D3DRENDERSTATETYPE State, DWORD Value) {
    std::lock_guard lock(mutex_);
    Record("SetRenderState", {ArgU(State), ArgU(Value)});
    // The state number is checked, but the value is stored as given.
    if (!IsRenderState(State)) return D3DERR_INVALIDCALL;
    state_.renderStates[State] = Value;
    return D3D_OK;
}

HRESULT Device::GetRenderState(D3DRENDERSTATETYPE State, DWORD* pValue) {
    std::lock_guard lock(mutex_);
    Record("GetRenderState", {ArgU(State)});
    if (!pValue || !IsRenderState(State)) return D3DERR_INVALIDCALL;
    *pValue = state_.renderStates[State];
    return D3D_OK;
}

HRESULT Device::SetTextureStageState(DWORD Stage, D3DTEXTURESTAGESTATETYPE Type, DWORD Value) {
    std::lock_guard lock(mutex_);
    Record("SetTextureStageState", {ArgU(Stage), ArgU(Type), ArgU(Value)});
    // An operation the device lacks is accepted here and comes to light in ValidateDevice.
    if (Stage >= kStageCount || !IsStageState(Type)) return D3DERR_INVALIDCALL;
    state_.stageStates[Stage][Type] = Value;
    return D3D_OK;
}

HRESULT Device::GetTextureStageState(DWORD Stage, D3DTEXTURESTAGESTATETYPE Type, DWORD* pValue) {
    std::lock_guard lock(mutex_);
    Record("GetTextureStageState", {ArgU(Stage), ArgU(Type)});
    if (!pValue || Stage >= kStageCount || !IsStageState(Type)) return D3DERR_INVALIDCALL;
    *pValue = state_.stageStates[Stage][Type];
    return D3D_OK;
}

HRESULT Device::SetSamplerState(DWORD Sampler, D3DSAMPLERSTATETYPE Type, DWORD Value) {
    std::lock_guard lock(mutex_);
    Record("SetSamplerState", {ArgU(Sampler), ArgU(Type), ArgU(Value)});
    const int slot = SamplerSlot(Sampler);
    if (slot < 0 || !IsSamplerState(Type)) return D3DERR_INVALIDCALL;
    state_.samplerStates[slot][Type] = Value;
    return D3D_OK;
}

HRESULT Device::GetSamplerState(DWORD Sampler, D3DSAMPLERSTATETYPE Type, DWORD* pValue) {
    std::lock_guard lock(mutex_);
    Record("GetSamplerState", {ArgU(Sampler), ArgU(Type)});
    const int slot = SamplerSlot(Sampler);
    if (!pValue || slot < 0 || !IsSamplerState(Type)) return D3DERR_INVALIDCALL;
    *pValue = state_.samplerStates[slot][Type];
    return D3D_OK;
}

HRESULT Device::SetTransform(D3DTRANSFORMSTATETYPE State, const D3DMATRIX* pMatrix) {
    std::lock_guard lock(mutex_);
    // Testing for logging first avoids building the argument list on each call when nothing is
    // recorded. The list holds the state and then the 16 elements row by row, so i = 6 is m[1][2].
    // A null matrix logs the state alone.
    if (logging()) {
        std::vector<LoggedArg> args{ArgU(State)};
        if (pMatrix)
            for (int i = 0; i < 16; ++i)
                args.push_back(ArgF(pMatrix->m[i / 4][i % 4]));
        log_.push_back({"SetTransform", std::move(args)});
    }
    if (!pMatrix || !ValidTransform(State)) return D3DERR_INVALIDCALL;
    state_.transforms[State] = *pMatrix;
    return D3D_OK;
}

HRESULT Device::GetTransform(D3DTRANSFORMSTATETYPE State, D3DMATRIX* pMatrix) {
    std::lock_guard lock(mutex_);
    Record("GetTransform", {ArgU(State)});
    if (!pMatrix || !ValidTransform(State)) return D3DERR_INVALIDCALL;
    *pMatrix = state_.transforms[State];
    return D3D_OK;
}

HRESULT Device::SetViewport(const D3DVIEWPORT9* pViewport) {
    std::lock_guard lock(mutex_);
    // The log reads through the pointer before the null check below, so null needs a record of its
    // own. SetMaterial, SetLight, SetClipPlane and SetScissorRect follow the same pattern.
    if (pViewport)
        Record("SetViewport", {ArgU(pViewport->X), ArgU(pViewport->Y), ArgU(pViewport->Width),
                               ArgU(pViewport->Height), ArgF(pViewport->MinZ), ArgF(pViewport->MaxZ)});
    else
        Record("SetViewport", {ArgP(nullptr)});
    if (!pViewport) return D3DERR_INVALIDCALL;
    const Surface* rt = state_.renderTargets[0];
    const D3DVIEWPORT9& v = *pViewport;
    // The viewport must lie wholly inside target 0. The sums are 64-bit because X and Width are
    // DWORDs: X = 0xFFFFFFFF with Width = 2 would wrap to 1 in 32 bits and pass. The negated depth
    // comparisons refuse NaN.
    if (!rt || v.Width == 0 || v.Height == 0 || static_cast<uint64_t>(v.X) + v.Width > rt->desc().Width ||
        static_cast<uint64_t>(v.Y) + v.Height > rt->desc().Height || !(v.MinZ >= 0.f) || !(v.MaxZ <= 1.f) ||
        v.MinZ > v.MaxZ)
        return D3DERR_INVALIDCALL;
    state_.viewport = v;
    return D3D_OK;
}

HRESULT Device::GetViewport(D3DVIEWPORT9* pViewport) {
    std::lock_guard lock(mutex_);
    Record("GetViewport", {});
    if (!pViewport) return D3DERR_INVALIDCALL;
    *pViewport = state_.viewport;
    return D3D_OK;
}

HRESULT Device::SetMaterial(const D3DMATERIAL9* pMaterial) {
    std::lock_guard lock(mutex_);
    if (pMaterial) {
        const D3DMATERIAL9& m = *pMaterial;
        Record("SetMaterial",
               {ArgF(m.Diffuse.r), ArgF(m.Diffuse.g), ArgF(m.Diffuse.b), ArgF(m.Diffuse.a), ArgF(m.Ambient.r),
                ArgF(m.Ambient.g), ArgF(m.Ambient.b), ArgF(m.Ambient.a), ArgF(m.Specular.r),
                ArgF(m.Specular.g), ArgF(m.Specular.b), ArgF(m.Specular.a), ArgF(m.Emissive.r),
                ArgF(m.Emissive.g), ArgF(m.Emissive.b), ArgF(m.Emissive.a), ArgF(m.Power)});
    } else {
        Record("SetMaterial", {ArgP(nullptr)});
    }
    if (!pMaterial) return D3DERR_INVALIDCALL;
    state_.material = *pMaterial;
    return D3D_OK;
}

HRESULT Device::GetMaterial(D3DMATERIAL9* pMaterial) {
    std::lock_guard lock(mutex_);
    Record("GetMaterial", {});
    if (!pMaterial) return D3DERR_INVALIDCALL;
    *pMaterial = state_.material;
    return D3D_OK;
}

HRESULT Device::SetLight(DWORD Index, const D3DLIGHT9* pLight) {
    std::lock_guard lock(mutex_);
    if (pLight)
        Record("SetLight", {ArgU(Index), ArgU(pLight->Type), ArgF(pLight->Diffuse.r), ArgF(pLight->Diffuse.g),
                            ArgF(pLight->Diffuse.b), ArgF(pLight->Position.x), ArgF(pLight->Position.y),
                            ArgF(pLight->Position.z), ArgF(pLight->Direction.x), ArgF(pLight->Direction.y),
                            ArgF(pLight->Direction.z), ArgF(pLight->Range)});
    else
        Record("SetLight", {ArgU(Index), ArgP(nullptr)});
    if (!pLight || !LightIsValid(*pLight)) return D3DERR_INVALIDCALL;
    // A new light starts disabled. If the index exists, try_emplace changes nothing and the
    // assignment below replaces the light alone, so updating an enabled light does not switch it
    // off.
    auto [it, inserted] = state_.lights.try_emplace(Index, LightSlot{*pLight, false});
    if (!inserted) it->second.light = *pLight;
    return D3D_OK;
}

HRESULT Device::GetLight(DWORD Index, D3DLIGHT9* pLight) {
    std::lock_guard lock(mutex_);
    Record("GetLight", {ArgU(Index)});
    const auto it = state_.lights.find(Index);
    // An index is known once SetLight or LightEnable has created it; before that the call fails.
    if (!pLight || it == state_.lights.end()) return D3DERR_INVALIDCALL;
    *pLight = it->second.light;
    return D3D_OK;
}

HRESULT Device::LightEnable(DWORD Index, BOOL Enable) {
    std::lock_guard lock(mutex_);
    Record("LightEnable", {ArgU(Index), ArgU(Enable ? 1 : 0)});
    auto it = state_.lights.find(Index);
    // The entry is created even when Enable is FALSE, so GetLight succeeds for this index
    // afterwards and returns the default light.
    if (it == state_.lights.end()) it = state_.lights.emplace(Index, LightSlot{DefaultLight(), false}).first;
    it->second.enabled = Enable != FALSE;
    return D3D_OK;
}

HRESULT Device::GetLightEnable(DWORD Index, BOOL* pEnable) {
    std::lock_guard lock(mutex_);
    Record("GetLightEnable", {ArgU(Index)});
    const auto it = state_.lights.find(Index);
    // An index that was not created is an error, not a disabled light.
    if (!pEnable || it == state_.lights.end()) return D3DERR_INVALIDCALL;
    *pEnable = it->second.enabled ? TRUE : FALSE;
    return D3D_OK;
}

HRESULT Device::SetClipPlane(DWORD Index, const float* pPlane) {
    std::lock_guard lock(mutex_);
    if (pPlane)
        Record("SetClipPlane",
               {ArgU(Index), ArgF(pPlane[0]), ArgF(pPlane[1]), ArgF(pPlane[2]), ArgF(pPlane[3])});
    else
        Record("SetClipPlane", {ArgU(Index), ArgP(nullptr)});
    // The index must satisfy both the device cap and the Direct3D maximum. With MaxUserClipPlanes
    // = 6, index 5 is the last one accepted.
    if (!pPlane || Index >= caps_.MaxUserClipPlanes || Index >= D3DMAXUSERCLIPPLANES)
        return D3DERR_INVALIDCALL;
    std::copy(pPlane, pPlane + 4, state_.clipPlanes[Index].begin());
    return D3D_OK;
}

HRESULT Device::GetClipPlane(DWORD Index, float* pPlane) {
    std::lock_guard lock(mutex_);
    Record("GetClipPlane", {ArgU(Index)});
    if (!pPlane || Index >= caps_.MaxUserClipPlanes || Index >= D3DMAXUSERCLIPPLANES)
        return D3DERR_INVALIDCALL;
    // The caller's buffer must have room for the plane's four floats, which SetClipPlane copied
    // in.
    std::copy(state_.clipPlanes[Index].begin(), state_.clipPlanes[Index].end(), pPlane);
    return D3D_OK;
}

HRESULT Device::SetScissorRect(const RECT* pRect) {
    std::lock_guard lock(mutex_);
    if (pRect)
        Record("SetScissorRect",
               {ArgI(pRect->left), ArgI(pRect->top), ArgI(pRect->right), ArgI(pRect->bottom)});
    else
        Record("SetScissorRect", {ArgP(nullptr)});
    // Inverted rectangles are refused, but an empty one, such as left = right = 10, is valid.
    // Unlike the viewport, the rectangle is not compared with the render target.
    if (!pRect || pRect->left > pRect->right || pRect->top > pRect->bottom) return D3DERR_INVALIDCALL;
    state_.scissor = *pRect;
    return D3D_OK;
}

HRESULT Device::GetScissorRect(RECT* pRect) {
    std::lock_guard lock(mutex_);
    Record("GetScissorRect", {});
    if (!pRect) return D3DERR_INVALIDCALL;
    *pRect = state_.scissor;
    return D3D_OK;
}

HRESULT Device::SetSoftwareVertexProcessing(BOOL bSoftware) {
    std::lock_guard lock(mutex_);
    Record("SetSoftwareVertexProcessing", {ArgU(bSoftware ? 1 : 0)});
    // Only mixed devices can switch; the others keep the processing they were created with.
    if (!(behaviorFlags_ & D3DCREATE_MIXED_VERTEXPROCESSING)) {
        const bool software = (behaviorFlags_ & D3DCREATE_SOFTWARE_VERTEXPROCESSING) != 0;
        // Asking for the mode already in force succeeds. On a device created with hardware
        // processing, FALSE returns D3D_OK and TRUE fails.
        return (bSoftware != FALSE) == software ? D3D_OK : D3DERR_INVALIDCALL;
    }
    state_.softwareVertexProcessing = bSoftware != FALSE;
    return D3D_OK;
}

BOOL Device::GetSoftwareVertexProcessing() {
    std::lock_guard lock(mutex_);
    Record("GetSoftwareVertexProcessing", {});
    return state_.softwareVertexProcessing ? TRUE : FALSE;
}

// The first failing check decides the result: the stage count, then the operations of all active
// stages, then their arguments, then the policy's callback. An unsupported operation in stage 1 is
// therefore reported ahead of a forbidden argument in stage 0. The pass count is 0 on failure and
// 1 on success.
HRESULT Device::ValidateDevice(DWORD* pNumPasses) {
    std::lock_guard lock(mutex_);
    Record("ValidateDevice", {});
    ++validateCalls_;
    if (pNumPasses) *pNumPasses = 0;
    const ValidatePolicy policy = CurrentValidatePolicy();
    const auto forbidden = [](const std::vector<DWORD>& list, DWORD value) {
        return std::find(list.begin(), list.end(), value) != list.end();
    };
    DWORD stages = 0;
    // The active stages end at the first disabled colour operation, and settings beyond it are
    // ignored. If stage 0 is disabled the count is 0 and both loops below are skipped.
    while (stages < kStageCount && state_.stageStates[stages][D3DTSS_COLOROP] != D3DTOP_DISABLE)
        ++stages;
    if (stages > policy.maxStages || stages > caps_.MaxTextureBlendStages) return D3DERR_TOOMANYOPERATIONS;
    // An operation the caps lack (or no operation at all) is as unsupported as a forbidden one.
    const auto supported = [&](DWORD op) {
        // The caps hold one bit per operation at position op - 1: D3DTOP_MODULATE is 4 and tests
        // bit 3 (0x8). The range test must come first, because op 0 would produce an invalid shift
        // count.
        return op >= D3DTOP_DISABLE && op <= D3DTOP_LERP && (caps_.TextureOpCaps & (1u << (op - 1))) &&
               !forbidden(policy.forbiddenOps, op);
    };
    for (DWORD i = 0; i < stages; ++i) {
        const auto& st = state_.stageStates[i];
        if (!supported(st[D3DTSS_COLOROP])) return D3DERR_UNSUPPORTEDCOLOROPERATION;
        // An active stage may have its alpha operation disabled. A disabled colour operation
        // cannot occur here, because the count above stops at it.
        if (st[D3DTSS_ALPHAOP] != D3DTOP_DISABLE && !supported(st[D3DTSS_ALPHAOP]))
            return D3DERR_UNSUPPORTEDALPHAOPERATION;
    }
    for (DWORD i = 0; i < stages; ++i) {
        const auto& st = state_.stageStates[i];
        // Collects the arguments the operation reads, so a forbidden value in an unused argument
        // does not fail the stage. D3DTOP_SELECTARG1 yields a1, D3DTOP_MODULATE yields a1 and a2,
        // and D3DTOP_LERP yields a1, a2 and a0.
        const auto argsUsed = [&](DWORD op, DWORD a0, DWORD a1, DWORD a2) {
            std::vector<DWORD> used;
            if (op != D3DTOP_SELECTARG2) used.push_back(a1);
            if (op != D3DTOP_SELECTARG1) used.push_back(a2);
            if (op == D3DTOP_MULTIPLYADD || op == D3DTOP_LERP) used.push_back(a0);
            return used;
        };
        // The mask removes the modifier bits before the lookup: D3DTA_TEXTURE | D3DTA_COMPLEMENT
        // is 0x12 and is looked up as 0x02.
        for (DWORD arg :
             argsUsed(st[D3DTSS_COLOROP], st[D3DTSS_COLORARG0], st[D3DTSS_COLORARG1], st[D3DTSS_COLORARG2]))
            if (forbidden(policy.forbiddenArgs, arg & D3DTA_SELECTMASK)) return D3DERR_UNSUPPORTEDCOLORARG;
        if (forbidden(policy.forbiddenArgs, st[D3DTSS_RESULTARG] & D3DTA_SELECTMASK))
            return D3DERR_UNSUPPORTEDCOLORARG;
        // With alpha disabled its arguments are not read, so they are not checked.
        if (st[D3DTSS_ALPHAOP] == D3DTOP_DISABLE) continue;
        for (DWORD arg :
             argsUsed(st[D3DTSS_ALPHAOP], st[D3DTSS_ALPHAARG0], st[D3DTSS_ALPHAARG1], st[D3DTSS_ALPHAARG2]))
            if (forbidden(policy.forbiddenArgs, arg & D3DTA_SELECTMASK)) return D3DERR_UNSUPPORTEDALPHAARG;
    }
    if (policy.custom) {
        // Runs after the built-in checks have passed and while mutex_ is held. Its failure code is
        // returned unchanged, with the pass count still 0.
        const HRESULT hr = policy.custom(this);
        if (FAILED(hr)) return hr;
    }
    if (pNumPasses) *pNumPasses = 1;
    return D3D_OK;
}

} // namespace platform::d3d9
