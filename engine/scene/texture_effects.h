// Texture effects: a floating (scrolling) texture, a sub-picture animation through a grid of
// pictures and a spiral that turns and zooms, and the application of a material's texture layer
// to one or two texture stages at the current time.
#pragma once

#include "engine/scene/records/material_record.h"
#include "platform/d3dx9/d3dx9math.h"

class AllGlobals_;
struct IDirect3DDevice9;

// Indices into the engine's effect table.
constexpr int32_t kFloatingTexEffect = 0;
constexpr int32_t kSubPicAnimTexEffect = 1;
constexpr int32_t kSpiralTexEffect = 2;
constexpr int32_t kTextureEffectCount = 3;

class CTexEffect {
public:
    CTexEffect();
    // The effect's texture transform at phase t (0 <= t < 1). params are the layer's three effect
    // parameters, extra its effect bytes (no effect reads them).
    virtual void Compute(float t, const float* params, const BYTE* extra, D3DXMATRIX* out) const = 0;
    // Each output optional: the parameter count and constant arrays of defaults, minimums and
    // maximums; a and b are always 0.
    virtual void GetInfo(int32_t* count, const float** defaults, const float** minimums,
                         const float** maximums, int32_t* a, int32_t* b) const = 0;
    virtual ~CTexEffect() = default;

    // Sets the layer (or, without one, plain wrapped texturing) on stages base + offsetA and
    // base + offsetB: address modes, border colour, filters, and the texture transform. An
    // animated layer runs from startTime (timeGetTime milliseconds); with useStoredTime and a
    // stored time that time is reused, else the time computed is stored. animated, when given, is
    // set to 1 for an effect with a non-zero speed. objectMatrix serves projected layers.
    void ApplyLayer(BYTE pointFilter, const D3DMATRIX* objectMatrix, IDirect3DDevice9* device,
                    DWORD startTime, BYTE useStoredTime, float* storedTime, TextureLayer* layer,
                    BYTE* animated, DWORD stageBase, DWORD stageOffsetA, DWORD stageOffsetB) const;

    D3DXMATRIX identity; // for stages without a layer
};

class CFloatingTexEffect final : public CTexEffect {
public:
    void Compute(float t, const float* params, const BYTE* extra, D3DXMATRIX* out) const override;
    void GetInfo(int32_t* count, const float** defaults, const float** minimums, const float** maximums,
                 int32_t* a, int32_t* b) const override;
};

class CSubPicAnimTexEffect final : public CTexEffect {
public:
    void Compute(float t, const float* params, const BYTE* extra, D3DXMATRIX* out) const override;
    void GetInfo(int32_t* count, const float** defaults, const float** minimums, const float** maximums,
                 int32_t* a, int32_t* b) const override;
};

class CSpiralEffect final : public CTexEffect {
public:
    void Compute(float t, const float* params, const BYTE* extra, D3DXMATRIX* out) const override;
    void GetInfo(int32_t* count, const float** defaults, const float** minimums, const float** maximums,
                 int32_t* a, int32_t* b) const override;
};

// The phase (0 <= phase < 1, or above -1 for a time running backwards) of an effect at time t in
// cycles; with ping-pong every odd cycle runs backwards.
float TextureEffectPhase(float t, bool pingPong);
