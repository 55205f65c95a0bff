// The technique validity cache of a device's replacement effect and the kind-3 default loader.
#include "engine/scene/engine_services.h"

#include "engine/render/all_globals.h"
#include "platform/d3d9/policy.h"
#include "platform/d3dx9/policy.h"
#include "tests/support/engine_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

constexpr char kTechniques[] = "technique DX9FixedFuncReplacementEffect { pass P0 { } }\n"
                               "technique DX9FixedFuncReplacementEffectNoLs { pass P0 { } }\n";

class TechniqueCache : public wq5test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        device = engine->MainDevice();
        ASSERT_EQ(D3DXCreateEffect(device, kTechniques, sizeof kTechniques - 1, nullptr, nullptr, 0, nullptr,
                                   &effect, nullptr),
                  D3D_OK);
        data.effect = effect;
        platform::d3dx9::SetTechniqueValidator([this](IDirect3DDevice9*, const std::string& name) {
            validated.push_back(name);
            return name == failing ? E_FAIL : S_OK;
        });
        platform::d3d9::EnableCallLog(true);
    }
    void TearDown() override {
        platform::d3d9::EnableCallLog(false);
        if (effect) effect->Release();
        EngineTest::TearDown();
    }
    size_t SetTechniqueCalls() const {
        const auto calls = platform::d3dx9::EffectCalls(effect);
        return static_cast<size_t>(std::count_if(calls.begin(), calls.end(), [](const std::string& c) {
            return c.rfind("SetTechnique", 0) == 0;
        }));
    }

    IDirect3DDevice9* device = nullptr;
    ID3DXEffect* effect = nullptr;
    DeviceEffectData data;
    std::string failing;
    std::vector<std::string> validated;
};

TEST_F(TechniqueCache, AFailingTechniqueIsSetOnceAndAnswersZeroEachTime) {
    failing = "DX9FixedFuncReplacementEffect";
    EXPECT_EQ(SelectValidatedTechnique(data, 0, "DX9FixedFuncReplacementEffect"), 0);
    EXPECT_EQ(SelectValidatedTechnique(data, 0, "DX9FixedFuncReplacementEffect"), 0);
    EXPECT_EQ(SetTechniqueCalls(), 1u);
    EXPECT_EQ(validated.size(), 1u);
}

TEST_F(TechniqueCache, TheFirstValidationOfASlotDecidesForEveryName) {
    failing = "DX9FixedFuncReplacementEffectNoLs";
    EXPECT_EQ(SelectValidatedTechnique(data, 0, "DX9FixedFuncReplacementEffect"), 1);
    EXPECT_EQ(SelectValidatedTechnique(data, 0, "DX9FixedFuncReplacementEffectNoLs"), 1);
    EXPECT_EQ(validated, (std::vector<std::string>{"DX9FixedFuncReplacementEffect"}));
    EXPECT_EQ(SetTechniqueCalls(), 2u) << "a valid slot sets the technique asked for";
    // Another slot keeps its own entry.
    EXPECT_EQ(SelectValidatedTechnique(data, 1, "DX9FixedFuncReplacementEffectNoLs"), 0);
    EXPECT_EQ(SelectValidatedTechnique(data, kTechniqueSlots, "DX9FixedFuncReplacementEffect"), 0);
    DeviceEffectData none;
    EXPECT_EQ(SelectValidatedTechnique(none, 0, "DX9FixedFuncReplacementEffect"), 0);
}

size_t KindThreeLoaders(const AllGlobals_& engine) {
    const auto& loaders = engine.loaders.Loaders();
    return static_cast<size_t>(std::count_if(
        loaders.begin(), loaders.end(), [](const Loader_* l) { return l->kind == kLoaderKindConstruction; }));
}

TEST(KindThreeLoader, IsRegisteredOnceOverTwoStarts) {
    wq5test::EngineStopper stop;
    ASSERT_EQ(InitEngine(nullptr), S_OK);
    ASSERT_EQ(InitEngine(nullptr), S_OK);
    AllGlobals_* engine = CurrentEngine();
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(KindThreeLoaders(*engine), 1u);
    RegisterDefaultFileLoaderKind3(*engine);
    EXPECT_EQ(KindThreeLoaders(*engine), 1u) << "registered already";
    UnregisterDefaultFileLoaderKind3(*engine);
    EXPECT_EQ(KindThreeLoaders(*engine), 0u);
    UnregisterDefaultFileLoaderKind3(*engine);
    EXPECT_EQ(KindThreeLoaders(*engine), 0u) << "nothing when it is not registered";
    RegisterDefaultFileLoaderKind3(*engine);
    EXPECT_EQ(KindThreeLoaders(*engine), 1u);
}

} // namespace
