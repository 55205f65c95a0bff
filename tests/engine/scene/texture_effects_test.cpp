/*
 * Checks how texture effects turn a layer's parameters and a clock time into a Direct3D 9 texture
 * matrix, and which stage and sampler states go with it. To apply a layer, a test calls ApplyLayer
 * on an entry of the engine's effect table and reads the result back from the main device. Device
 * state stays between calls, so a reading describes the latest call for that stage. The phase
 * arithmetic and the sub-picture grid are also called directly, without a device.
 */
#include "engine/render/all_globals.h"
#include "engine/scene/texture_effects.h"
#include "platform/testing/seams.h"
#include "tests/support/engine_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class TextureEffects : public wq5test::EngineTest {
protected:
    IDirect3DDevice9* Device() const { return engine->MainDevice(); }
    D3DMATRIX Transform(DWORD stage) const {
        D3DMATRIX m{};
        Device()->GetTransform(static_cast<D3DTRANSFORMSTATETYPE>(D3DTS_TEXTURE0 + stage), &m);
        return m;
    }
    DWORD Sampler(DWORD stage, D3DSAMPLERSTATETYPE type) const {
        DWORD v = 0;
        Device()->GetSamplerState(stage, type, &v);
        return v;
    }
    DWORD StageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type) const {
        DWORD v = 0;
        Device()->GetTextureStageState(stage, type, &v);
        return v;
    }
    // Applies an effect layer at a clock time (milliseconds since the material's creation).
    D3DMATRIX ApplyAt(int32_t effect, TextureLayer layer, DWORD elapsed, BYTE* animated = nullptr) {
        // The effect sees the clock minus this start, so elapsed 1500 means ticks 6500 and 1.5 s.
        // The 0 after it asks for a fresh time, which lands in stored and is dropped here. The
        // layer came by value, so what ApplyLayer writes into it does not reach the caller's.
        constexpr DWORD kStart = 5000;
        platform::testing::SetTicks(kStart + elapsed);
        float stored = -1;
        engine->texEffects[effect]->ApplyLayer(0, nullptr, Device(), kStart, 0, &stored, &layer, animated, 0,
                                               0, 0);
        return Transform(0);
    }
};

// Starts from the identity layer, so a scale or translation in the result comes from the effect.
// Callers pass 0 for parameters that an effect does not use.
TextureLayer EffectLayer(int32_t effect, float p0, float p1, float p2, float speed, BYTE pingPong = 0) {
    TextureLayer l = IdentityTextureLayer(1);
    l.effectOn = 1;
    l.effectIndex = effect;
    l.effectParams[0] = p0;
    l.effectParams[1] = p1;
    l.effectParams[2] = p2;
    l.effectSpeed = speed;
    l.pingPong = pingPong;
    return l;
}

TEST_F(TextureEffects, TableMadeAtStart) {
    ASSERT_EQ(engine->texEffectCount, 3);
    // Effects with two parameters leave the third place at zero; the loop below stops at count, so
    // that zero is not compared.
    struct Expected {
        int32_t count;
        float defaults[3], minimums[3], maximums[3];
    };
    const Expected expected[] = {
        {2, {1, 1}, {0, 0}, {1000, 1000}},
        {2, {1, 1}, {1, 1}, {10, 10}},
        {3, {1, 1, 1}, {0, 0.01f, 0.01f}, {100, 100, 100}},
    };
    for (int i = 0; i < 3; ++i) {
        int32_t count = 0, a = 9, b = 9;
        const float *defaults = nullptr, *minimums = nullptr, *maximums = nullptr;
        engine->texEffects[i]->GetInfo(&count, &defaults, &minimums, &maximums, &a, &b);
        EXPECT_EQ(count, expected[i].count);
        for (int p = 0; p < count; ++p) {
            EXPECT_EQ(defaults[p], expected[i].defaults[p]);
            EXPECT_EQ(minimums[p], expected[i].minimums[p]);
            EXPECT_EQ(maximums[p], expected[i].maximums[p]);
        }
        EXPECT_EQ(a, 0);
        EXPECT_EQ(b, 0);
    }
}

TEST_F(TextureEffects, EffectsOverTime) {
    struct Case {
        const char* what;
        TextureLayer layer;
        DWORD elapsed;
        float m11, m22, m31, m32; // texture translation sits in the third row
    };
    // The phase is seconds times speed, less the whole cycles. Floating moves by parameter times
    // phase: 1.1 s at speed 2 gives 2.2, phase 0.2, so (1, 0.5) moves (0.2, 0.1). A grid takes
    // picture floor(phase x columns x rows): 0.99 x 8 = 7.92 is picture 7, column 3 and row 1 of a
    // 4 x 2 grid, starting at (0.75, 0.5). Ping-pong reverses odd cycles, so 1.25 becomes 1 - 0.25
    // = 0.75.
    const Case cases[] = {
        {"floating (0.5, 0) at 1.5 s", EffectLayer(kFloatingTexEffect, 0.5f, 0, 0, 1), 1500, 1, 1, 0.25f, 0},
        {"floating at twice the speed", EffectLayer(kFloatingTexEffect, 1, 0.5f, 0, 2), 1100, 1, 1, 0.2f,
         0.1f},
        {"grid (4, 2), picture 7", EffectLayer(kSubPicAnimTexEffect, 4, 2, 0, 1), 990, 0.25f, 0.5f, 0.75f,
         0.5f},
        {"grid (4, 2), picture 2", EffectLayer(kSubPicAnimTexEffect, 4, 2, 0, 1), 2300, 0.25f, 0.5f, 0.5f, 0},
        {"grid (0, 0) is one picture", EffectLayer(kSubPicAnimTexEffect, 0, 0, 0, 1), 990, 1, 1, 0, 0},
        {"ping-pong at 1.25 s runs backwards", EffectLayer(kFloatingTexEffect, 1, 0, 0, 1, 1), 1250, 1, 1,
         0.75f, 0},
        {"ping-pong at 0.75 s", EffectLayer(kFloatingTexEffect, 1, 0, 0, 1, 1), 750, 1, 1, 0.75f, 0},
        {"ping-pong at 2.25 s runs forwards", EffectLayer(kFloatingTexEffect, 1, 0, 0, 1, 1), 2250, 1, 1,
         0.25f, 0},
        {"speed 0 stays at phase 0", EffectLayer(kFloatingTexEffect, 1, 1, 0, 0), 12345, 1, 1, 0, 0},
        {"spiral with scales 0 uses 1, no turn", EffectLayer(kSpiralTexEffect, 0, 0, 0, 1), 500, 1, 1, 0, 0},
        {"spiral zoom 2 at phase 0", EffectLayer(kSpiralTexEffect, 1, 2, 2, 1), 0, 2, 2, -0.75f, -0.75f},
    };
    for (const Case& c : cases) {
        const D3DMATRIX m = ApplyAt(c.layer.effectIndex, c.layer, c.elapsed);
        EXPECT_NEAR(m._11, c.m11, 1e-5) << c.what;
        EXPECT_NEAR(m._22, c.m22, 1e-5) << c.what;
        EXPECT_NEAR(m._31, c.m31, 1e-5) << c.what;
        EXPECT_NEAR(m._32, c.m32, 1e-5) << c.what;
        // The translation is expected in the fourth row too. Two-dimensional coordinates reach the
        // matrix as (u, v, 1), so for them the third row does the moving.
        EXPECT_EQ(m._31, m._41) << c.what;
        EXPECT_EQ(m._32, m._42) << c.what;
    }
    // A spiral of one turn per cycle at a quarter cycle turns by 90 degrees about the centre.
    const D3DMATRIX spiral = ApplyAt(kSpiralTexEffect, EffectLayer(kSpiralTexEffect, 1, 1, 1, 1), 250);
    EXPECT_NEAR(spiral._11, 0.0f, 1e-5);
    EXPECT_NEAR(spiral._12, 1.0f, 1e-5);
    EXPECT_NEAR(spiral._21, -1.0f, 1e-5);
    // The centre (0.5, 0.5) stays: (0.5 x _11 + 0.5 x _21 + _41, 0.5 x _12 + 0.5 x _22 + _42).
    EXPECT_NEAR(0.5f * spiral._11 + 0.5f * spiral._21 + spiral._41, 0.5f, 1e-5);
    EXPECT_NEAR(0.5f * spiral._12 + 0.5f * spiral._22 + spiral._42, 0.5f, 1e-5);
}

TEST_F(TextureEffects, AnimatedByteAndStoredTime) {
    // The byte carries over from one call to the next, so the still layer goes first; after the
    // moving one a 1 could be left over.
    BYTE animated = 0;
    ApplyAt(kFloatingTexEffect, EffectLayer(kFloatingTexEffect, 1, 0, 0, 0), 700, &animated);
    EXPECT_EQ(animated, 0) << "speed 0 does not animate";
    ApplyAt(kFloatingTexEffect, EffectLayer(kFloatingTexEffect, 1, 0, 0, 1), 700, &animated);
    EXPECT_EQ(animated, 1);

    // A pass that asks for the stored time reuses it, whatever the clock says.
    TextureLayer layer = EffectLayer(kFloatingTexEffect, 1, 0, 0, 1);
    float stored = 0;
    platform::testing::SetTicks(1400);
    engine->texEffects[0]->ApplyLayer(0, nullptr, Device(), 1000, 0, &stored, &layer, nullptr, 0, 0, 0);
    EXPECT_FLOAT_EQ(stored, 0.4f);
    platform::testing::SetTicks(1900);
    // The argument after the start time is now 1. The clock would give 0.9 s, but 0.4 s comes from
    // stored, so passes that share a stored time share a phase.
    engine->texEffects[0]->ApplyLayer(0, nullptr, Device(), 1000, 1, &stored, &layer, nullptr, 0, 0, 0);
    EXPECT_NEAR(Transform(0)._31, 0.4f, 1e-6);
    // The clock's wrap-around is an unsigned difference.
    platform::testing::SetTicks(100);
    // 100 - 0xFFFFFF00 modulo 2^32 is 100 + 256 = 356 ms. Taken in wider or floating numbers, the
    // difference would be hugely negative.
    engine->texEffects[0]->ApplyLayer(0, nullptr, Device(), 0xFFFFFF00u, 0, &stored, &layer, nullptr, 0, 0,
                                      0);
    EXPECT_NEAR(stored, 0.356f, 1e-6);
}

TEST_F(TextureEffects, StageStatesOfLayers) {
    CTexEffect& effect = *engine->texEffects[0];
    // Without a layer: plain wrapped texturing on both stages.
    effect.ApplyLayer(1, nullptr, Device(), 0, 0, nullptr, nullptr, nullptr, 1, 0, 2);
    // The call names stage 1 and ends with 2, and stage 3 is expected to get the same states, so
    // both are read.
    for (DWORD stage : {1u, 3u}) {
        EXPECT_EQ(StageState(stage, D3DTSS_TEXTURETRANSFORMFLAGS), DWORD{D3DTTFF_COUNT2});
        EXPECT_EQ(Sampler(stage, D3DSAMP_ADDRESSU), DWORD{D3DTADDRESS_WRAP});
        EXPECT_EQ(Sampler(stage, D3DSAMP_MAGFILTER), DWORD{D3DTEXF_POINT});
        EXPECT_EQ(Sampler(stage, D3DSAMP_MIPFILTER), DWORD{D3DTEXF_NONE});
        EXPECT_EQ(Transform(stage)._11, 1.0f);
    }

    // Address modes 0 become wrap in the layer itself; the border colour and point filter go on.
    TextureLayer layer{};
    layer.matrix = IdentityTextureLayer(0).matrix;
    layer.matrix._41 = 0.3f;
    layer.borderColor = 0x12345678;
    layer.pointFilter = 1;
    effect.ApplyLayer(0, nullptr, Device(), 0, 0, nullptr, &layer, nullptr, 0, 0, 0);
    EXPECT_EQ(layer.addressU, 1);
    EXPECT_EQ(layer.addressV, 1);
    EXPECT_EQ(Sampler(0, D3DSAMP_BORDERCOLOR), 0x12345678u);
    EXPECT_EQ(Sampler(0, D3DSAMP_MAGFILTER), DWORD{D3DTEXF_POINT});
    EXPECT_EQ(Sampler(0, D3DSAMP_MIPFILTER), DWORD{D3DTEXF_LINEAR});
    EXPECT_EQ(Transform(0)._31, 0.3f) << "two-dimensional coordinates take the third row";

    // A projected layer: inverse view x object x layer, the third column from the fourth.
    D3DXMATRIX view, object;
    D3DXMatrixTranslation(&view, 0, 0, 5);
    D3DXMatrixScaling(&object, 2, 2, 2);
    Device()->SetTransform(D3DTS_VIEW, &view);
    TextureLayer projected = IdentityTextureLayer(3);
    projected.matrix._14 = 1.0f;
    effect.ApplyLayer(0, &object, Device(), 0, 0, nullptr, &projected, nullptr, 0, 0, 0);
    EXPECT_EQ(StageState(0, D3DTSS_TEXTURETRANSFORMFLAGS), DWORD{D3DTTFF_COUNT3 | D3DTTFF_PROJECTED});
    EXPECT_EQ(Sampler(0, D3DSAMP_ADDRESSU), DWORD{D3DTADDRESS_CLAMP});
    D3DXMATRIX inverse;
    D3DXMatrixInverse(&inverse, nullptr, &view);
    // Row 1 of this product is (2, 0, 0, 2) and row 4 is (0, 0, -10, 1). The device must therefore
    // show 2 in _13 and 1 in _43: a projected lookup with three coordinates divides by the third,
    // so the w column has to move there.
    D3DXMATRIX expected = inverse * object * D3DXMATRIX(projected.matrix);
    const D3DMATRIX m = Transform(0);
    EXPECT_NEAR(m._11, expected._11, 1e-6);
    EXPECT_NEAR(m._13, expected._14, 1e-6);
    EXPECT_NEAR(m._43, expected._44, 1e-6);
    EXPECT_NEAR(m._41, expected._41, 1e-6);
    EXPECT_NEAR(m._42, expected._42, 1e-6);
}

TEST_F(TextureEffects, PhaseOfAnyTime) {
    EXPECT_FLOAT_EQ(TextureEffectPhase(1.25f, true), 0.75f);
    EXPECT_FLOAT_EQ(TextureEffectPhase(0.75f, true), 0.75f);
    EXPECT_FLOAT_EQ(TextureEffectPhase(3.5f, false), 0.5f);
    // Whole cycles are cut off toward zero, so a negative time keeps its sign.
    EXPECT_FLOAT_EQ(TextureEffectPhase(-0.25f, false), -0.25f);
    EXPECT_EQ(TextureEffectPhase(NAN, true), 0.0f);
    EXPECT_EQ(TextureEffectPhase(INFINITY, false), 0.0f);
    EXPECT_EQ(TextureEffectPhase(1e30f, true), 0.0f);
    // A sub-picture grid never leaves its pictures, whatever the parameters.
    D3DXMATRIX m;
    const float huge[3] = {1e20f, -5, 0};
    // A phase just below the end of a cycle gives the highest picture number. 1e20 columns are far
    // beyond a 32-bit integer, yet the offset must stay within the texture; -5 rows count as one,
    // which leaves _22 at 1.
    engine->texEffects[kSubPicAnimTexEffect]->Compute(0.999f, huge, nullptr, &m);
    EXPECT_LE(m._41, 1.0f);
    EXPECT_EQ(m._22, 1.0f);
}

} // namespace
