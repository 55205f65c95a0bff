// Materials applied to the engine's main device with the call log on: one-colour textures, an
// object to draw for, a validation table of the test's own, and the states a call left.
#pragma once

#include "engine/render/render_request.h"
#include "engine/scene/material.h"
#include "engine/scene/material_draw.h"
#include "engine/scene/object.h"
#include "engine/scene/texture.h"
#include "platform/d3d9/policy.h"
#include "tests/engine/scene/model_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace wq5test {

// Apply runs one material through the context and keeps the calls it made. Calls and Applied then
// read that record, while Stage and Bound ask the device for its present state. Tests change
// context, request, object or material between applications, and such changes last until they are
// undone.
class MaterialDrawTest : public EngineTest {
protected:
    // The base class has to start the engine before its device can be fetched. If the device is
    // null the test body is skipped but TearDown still runs, which is why it checks object and
    // model for null.
    void SetUp() override {
        EngineTest::SetUp();
        device = engine->MainDevice();
        ASSERT_NE(device, nullptr);
        model = BuildModel(ShortVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}), {0, 1, 2});
        object = new Object_(model, nullptr, nullptr, 0);
        context.device = device;
        context.validation = &table;
        context.object = object;
        context.pass = kPassStandard;
    }
    // Everything created on the device is let go before the base class shuts the engine down.
    void TearDown() override {
        platform::d3d9::EnableCallLog(false);
        held.ReleaseAll();
        if (object) object->Release();
        if (model) model->Release();
        EngineTest::TearDown();
    }

    // A 1 x 1 texture of a COLORREF colour; the fixture keeps its reference.
    Texture_* Colour(COLORREF colour) {
        Texture_* t = nullptr;
        EXPECT_EQ(CreateColorTexture(colour, &t, nullptr), S_OK);
        // The vector is the one inside held, so this reference is dropped in TearDown and tests
        // must not release the texture themselves.
        textures.push_back(t);
        return t;
    }
    // A material of the colours (diffuse (0.8, 0.6, 0.4, alpha), ambient (0.3, 0.3, 0.3, 1),
    // specular (0.2, 0.2, 0.2, 1), emissive (0.1, 0.1, 0.1, 1), power 10) and these textures.
    Material_* MakeMaterial(Texture_* colour = nullptr, Texture_* reflection = nullptr,
                            Texture_* bump = nullptr, float alpha = 1.0f) {
        const D3DMATERIAL9 colours{{0.8f, 0.6f, 0.4f, alpha},
                                   {0.3f, 0.3f, 0.3f, 1},
                                   {0.2f, 0.2f, 0.2f, 1},
                                   {0.1f, 0.1f, 0.1f, 1},
                                   10};
        // The textures are set by hand after construction, so the loop below adds the reference
        // that each used slot needs beside the fixture's own. A texture passed for two slots gets
        // two.
        auto* m = new Material_(&colours, nullptr, nullptr, nullptr, 1, 0, 0, 0.4f, 0.25f, 0, 0);
        m->colorTexture = colour;
        m->reflectionTexture = reflection;
        m->bumpTexture = bump;
        for (Texture_* t : {colour, reflection, bump})
            if (t) t->AddRef();
        materials.push_back(m);
        return m;
    }

    int32_t Apply(Material_* material, const DecalLayer* decal = nullptr) {
        platform::d3d9::EnableCallLog(true);
        // Clearing first limits the log to this application. Device states are not reset, so
        // values from an earlier one can still be read back.
        platform::d3d9::ClearCallLog(device);
        const int32_t passes = material->ApplyDeviceStates(&context, decal);
        log = platform::d3d9::CallLog(device);
        return passes;
    }
    // The calls of the last application with that method name.
    std::vector<platform::d3d9::LoggedCall> Calls(const std::string& method) const {
        std::vector<platform::d3d9::LoggedCall> out;
        for (const auto& call : log)
            if (call.method == method) out.push_back(call);
        return out;
    }
    // Rebuilds the lighting material from the last SetMaterial call. D3DMATERIAL9 is 17 floats in
    // a row, four colours of four and the power, matching the 17 logged arguments. Without such a
    // call the result is all zeros, so an expected zero does not by itself show that a material
    // was set.
    D3DMATERIAL9 Applied() const {
        const auto set = Calls("SetMaterial");
        D3DMATERIAL9 m{};
        if (set.empty() || set.back().args.size() < 17) return m;
        float* f = &m.Diffuse.r;
        for (int i = 0; i < 17; ++i)
            f[i] = static_cast<float>(set.back().F(static_cast<size_t>(i)));
        return m;
    }
    DWORD Stage(DWORD stage, D3DTEXTURESTAGESTATETYPE type) const {
        DWORD v = 0;
        device->GetTextureStageState(stage, type, &v);
        return v;
    }
    IDirect3DBaseTexture9* Bound(DWORD stage) const {
        IDirect3DBaseTexture9* t = nullptr;
        device->GetTexture(stage, &t);
        // GetTexture adds a reference, which is given back at once. The result is meant for
        // comparing pointers, not for keeping.
        if (t) t->Release();
        return t;
    }

    IDirect3DDevice9* device = nullptr;
    Model_* model = nullptr;
    Object_* object = nullptr;
    StageValidationTable table{};
    MaterialDrawContext context;
    RenderRequest request{};
    std::vector<platform::d3d9::LoggedCall> log;
    // Has to be declared before the two references below, which bind to its vectors in declaration
    // order.
    wq5test::HeldParts held;
    std::vector<Material_*>& materials = held.materials;
    std::vector<Texture_*>& textures = held.textures;
};

} // namespace wq5test
