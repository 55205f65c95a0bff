// The texture effects, the engine's effect table, and the application of texture layers.
#include "engine/scene/texture_effects.h"

#include "engine/render/all_globals.h"
#include "platform/win32/time.h"

#include <algorithm>
#include <cmath>

namespace {

// Turns texture layers into Direct3D 9 stage state. ApplyLayer sets address modes, filters and a
// texture matrix on one or two stages, and for an animated layer combines the layer's matrix with
// the one that the virtual Compute returns. Time runs from timeGetTime through the layer's speed
// into cycles, which TextureEffectPhase folds into the phase that Compute takes. The effects hold
// no state beyond their inherited identity matrix, so one object of each can serve many layers.
// Those objects live in the engine's table, which CreateTextureEffects fills and
// DestroyTextureEffects empties.
constexpr DWORD kFilterPoint = D3DTEXF_POINT;
constexpr DWORD kFilterLinear = D3DTEXF_LINEAR;
constexpr DWORD kFilterNone = D3DTEXF_NONE;
constexpr int32_t kAddressWrap = D3DTADDRESS_WRAP;

// A grid dimension: the parameter truncated to a whole number, at least 1.
uint32_t GridCount(float p) {
    // The negated comparison also catches NaN, which gives 1 just as zero and negative values do;
    // 3.7 gives 3.
    if (!(p >= 1.0f)) return 1;
    // A value this large does not fit the cast below, whose result would be undefined, so the
    // count saturates.
    if (p >= 4294967295.0f) return 0xFFFFFFFFu;
    return static_cast<uint32_t>(p);
}

struct EffectInfo {
    int32_t count;
    float defaults[3];
    float minimums[3];
    float maximums[3];
};

constexpr EffectInfo kFloatingInfo{2, {1, 1}, {0, 0}, {1000, 1000}};
constexpr EffectInfo kSubPicInfo{2, {1, 1}, {1, 1}, {10, 10}};
constexpr EffectInfo kSpiralInfo{3, {1, 1, 1}, {0, 0.01f, 0.01f}, {100, 100, 100}};

// Hands out pointers into the constexpr tables above: they stay valid for the whole run and
// callers must not free them.
void FillInfo(const EffectInfo& info, int32_t* count, const float** defaults, const float** minimums,
              const float** maximums, int32_t* a, int32_t* b) {
    if (count) *count = info.count;
    if (defaults) *defaults = info.defaults;
    if (minimums) *minimums = info.minimums;
    if (maximums) *maximums = info.maximums;
    if (a) *a = 0;
    if (b) *b = 0;
}

} // namespace

// D3DXMATRIX leaves its elements unset by default, and ApplyLayer passes this one to the device as
// it stands.
CTexEffect::CTexEffect() {
    D3DXMatrixIdentity(&identity);
}

void CFloatingTexEffect::Compute(float t, const float* params, const BYTE*, D3DXMATRIX* out) const {
    D3DXMatrixIdentity(out);
    // The shift goes into the fourth row, from where ApplyLayer moves it to the third; params[0] =
    // 2 at t = 0.25 shifts u by 0.5.
    out->_41 = params[0] * t;
    out->_42 = params[1] * t;
}

void CFloatingTexEffect::GetInfo(int32_t* count, const float** defaults, const float** minimums,
                                 const float** maximums, int32_t* a, int32_t* b) const {
    FillInfo(kFloatingInfo, count, defaults, minimums, maximums, a, b);
}

// Pictures are numbered along the rows. In a grid of 4 columns and 2 rows, t = 0.7 gives 5.6, so
// picture 5: column 1, row 1, offset (0.25, 0.5).
void CSubPicAnimTexEffect::Compute(float t, const float* params, const BYTE*, D3DXMATRIX* out) const {
    const uint32_t columns = GridCount(params[0]);
    const uint32_t rows = GridCount(params[1]);
    // The picture number stays inside the grid whatever the phase.
    const double cells = double(columns) * rows;
    // A ping-pong phase can be exactly 1, which in a grid of 8 cells gives 8; the clamp below
    // brings it back to 7. A negative phase gives picture 0.
    const double at = std::trunc(double(t) * columns * rows);
    const auto picture = static_cast<uint64_t>(at >= 0 ? std::min(at, cells - 1) : 0);
    D3DXMatrixScaling(out, 1.0f / static_cast<float>(columns), 1.0f / static_cast<float>(rows), 1.0f);
    out->_41 = static_cast<float>(picture % columns) / static_cast<float>(columns);
    out->_42 = static_cast<float>(picture / columns) / static_cast<float>(rows);
}

void CSubPicAnimTexEffect::GetInfo(int32_t* count, const float** defaults, const float** minimums,
                                   const float** maximums, int32_t* a, int32_t* b) const {
    FillInfo(kSubPicInfo, count, defaults, minimums, maximums, a, b);
}

void CSpiralEffect::Compute(float t, const float* params, const BYTE*, D3DXMATRIX* out) const {
    // The zoom runs linearly from params[1] at t = 0 to params[2] at t = 1: from 1 to 3 it is 2
    // halfway.
    float s = (params[2] - params[1]) * t + params[1];
    // The last translation divides by s, so it must not be zero.
    if (s == 0.0f) s = 1.0f;
    D3DXMATRIX toCentre, turn, zoom, back;
    D3DXMatrixTranslation(&toCentre, -0.5f, -0.5f, 0.0f);
    // params[0] counts full turns per cycle. D3DX works with row vectors, so the product below
    // applies from left to right.
    D3DXMatrixRotationZ(&turn, 2.0f * D3DX_PI * t * params[0]);
    D3DXMatrixScaling(&zoom, s, s, s);
    D3DXMatrixTranslation(&back, 0.5f / s, 0.5f / s, 0.0f);
    *out = toCentre * turn * zoom * back;
}

void CSpiralEffect::GetInfo(int32_t* count, const float** defaults, const float** minimums,
                            const float** maximums, int32_t* a, int32_t* b) const {
    FillInfo(kSpiralInfo, count, defaults, minimums, maximums, a, b);
}

// 2.25 gives 0.25; with ping-pong 3.25 gives 0.75, as cycle 3 is odd.
float TextureEffectPhase(float t, bool pingPong) {
    if (!std::isfinite(t)) return 0.0f;
    // Kept in floating point, since a large time would not fit an integer.
    const float whole = std::trunc(t);
    float phase = t - whole;
    // The cycle number's parity; 2^32 cycles later it is the same.
    if (pingPong && std::fmod(whole, 2.0f) != 0.0f) phase = 1.0f - phase;
    return phase;
}

// The object this is called on decides which effect runs; the layer only supplies its parameters.
void CTexEffect::ApplyLayer(BYTE pointFilter, const D3DMATRIX* objectMatrix, IDirect3DDevice9* device,
                            DWORD startTime, BYTE useStoredTime, float* storedTime, TextureLayer* layer,
                            BYTE* animated, DWORD stageBase, DWORD stageOffsetA, DWORD stageOffsetB) const {
    if (!device) return;
    const AllGlobals_* engine = CurrentEngine();
    const DWORD defaultMag = engine ? static_cast<DWORD>(engine->magFilter) : kFilterLinear;
    const DWORD mag = pointFilter ? kFilterPoint : defaultMag;
    const DWORD mip = pointFilter ? kFilterNone : kFilterLinear;
    const DWORD stageA = stageBase + stageOffsetA;
    const DWORD stageB = stageBase + stageOffsetB;
    const DWORD stages[2] = {stageA, stageB};
    // Equal offsets name one stage, which is then set once.
    const int stageCount = stageA == stageB ? 1 : 2;
    auto transformOf = [](DWORD stage) { return static_cast<D3DTRANSFORMSTATETYPE>(D3DTS_TEXTURE0 + stage); };

    // This path leaves animated and storedTime untouched. It sets no border colour, which wrapped
    // addressing does not use.
    if (!layer) {
        for (int i = 0; i < stageCount; ++i) {
            device->SetTextureStageState(stages[i], D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
            device->SetTransform(transformOf(stages[i]), &identity);
            device->SetSamplerState(stages[i], D3DSAMP_ADDRESSU, kAddressWrap);
            device->SetSamplerState(stages[i], D3DSAMP_ADDRESSV, kAddressWrap);
            device->SetSamplerState(stages[i], D3DSAMP_MAGFILTER, mag);
            device->SetSamplerState(stages[i], D3DSAMP_MIPFILTER, mip);
        }
        return;
    }
    const bool projected = !(layer->matrix._14 == 0.0f); // NaN counts as set
    // Zero is no Direct3D address mode. It is taken as wrap and written back, so the caller's
    // layer keeps the change.
    if (layer->addressU == 0) layer->addressU = kAddressWrap;
    if (layer->addressV == 0) layer->addressV = kAddressWrap;
    for (int i = 0; i < stageCount; ++i) {
        // With the projected flag the device divides the first two coordinates by the third.
        device->SetTextureStageState(stages[i], D3DTSS_TEXTURETRANSFORMFLAGS,
                                     projected ? D3DTTFF_COUNT3 | D3DTTFF_PROJECTED : D3DTTFF_COUNT2);
        device->SetSamplerState(stages[i], D3DSAMP_ADDRESSU, static_cast<DWORD>(layer->addressU));
        device->SetSamplerState(stages[i], D3DSAMP_ADDRESSV, static_cast<DWORD>(layer->addressV));
        device->SetSamplerState(stages[i], D3DSAMP_BORDERCOLOR, layer->borderColor);
        device->SetSamplerState(stages[i], D3DSAMP_MAGFILTER, layer->pointFilter ? kFilterPoint : mag);
        device->SetSamplerState(stages[i], D3DSAMP_MIPFILTER, mip);
    }

    D3DXMATRIX matrix(layer->matrix);
    if (layer->effectOn) {
        // The flag is raised here but not cleared, so a caller can collect it over several layers.
        if (animated && layer->effectSpeed != 0.0f) *animated = 1;
        float t = 0.0f;
        // Reusing the time keeps several calls in step; without a storedTime pointer the time is
        // computed anyway.
        if (useStoredTime && storedTime) {
            t = *storedTime;
        } else {
            const DWORD elapsed = timeGetTime() - startTime; // unsigned: survives the wrap
            // The speed is in cycles per second: 0.5 after 3000 ms gives 1.5 cycles.
            t = layer->effectSpeed * static_cast<float>(elapsed) / 1000.0f;
            if (storedTime) *storedTime = t;
        }
        D3DXMATRIX effect;
        Compute(TextureEffectPhase(t, layer->pingPong != 0), layer->effectParams, layer->effectBytes,
                &effect);
        matrix = matrix * effect;
        // Two-dimensional coordinates take their translation from the third row.
        matrix._31 = matrix._41;
        matrix._32 = matrix._42;
    } else if (projected) {
        D3DXMATRIX view, inverse;
        device->GetTransform(D3DTS_VIEW, &view);
        // D3DXMatrixInverse returns null for a singular view matrix; identity then stands in for
        // the inverse.
        if (!D3DXMatrixInverse(&inverse, nullptr, &view)) D3DXMatrixIdentity(&inverse);
        const D3DXMATRIX object = objectMatrix ? D3DXMATRIX(*objectMatrix) : identity;
        matrix = inverse * object * matrix;
        // The device divides by the third coordinate, so the fourth column, which holds w, is
        // copied there.
        matrix._13 = matrix._14;
        matrix._23 = matrix._24;
        matrix._33 = matrix._34;
        matrix._43 = matrix._44;
    } else {
        matrix._31 = matrix._41;
        matrix._32 = matrix._42;
    }
    for (int i = 0; i < stageCount; ++i)
        device->SetTransform(transformOf(stages[i]), &matrix);
}

// ---------------------------------------------------------------------------------------------
// The engine's table

void CreateTextureEffects(AllGlobals_& engine) {
    // The order of the objects below must match the index constants in the header.
    engine.texEffectCount = kTextureEffectCount;
    engine.texEffects = new CTexEffect* [kTextureEffectCount] {
        new CFloatingTexEffect, new CSubPicAnimTexEffect, new CSpiralEffect
    };
}

// Clearing the pointer and the count makes a second call harmless.
void DestroyTextureEffects(AllGlobals_& engine) {
    for (int32_t i = 0; i < engine.texEffectCount; ++i)
        delete engine.texEffects[i];
    delete[] engine.texEffects;
    engine.texEffects = nullptr;
    engine.texEffectCount = 0;
}
