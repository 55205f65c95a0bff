// Engine start and stop around a test: a test that fails half-way never leaves an instance behind.
#pragma once

#include "engine/render/all_globals.h"
#include "engine/render/back_buffer.h"
#include "platform/com/objbase.h"

#include <gtest/gtest.h>

namespace wq5test {

// Stops the engine until no instance is left.
inline void StopEngine() {
    for (int i = 0; i < 100 && CurrentEngine(); ++i)
        ExitEngine();
}

struct EngineStopper {
    ~EngineStopper() { StopEngine(); }
};

// A test with a started engine on the Direct3D layer's default adapter.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(InitEngine(nullptr), S_OK);
        engine = CurrentEngine();
        ASSERT_NE(engine, nullptr);
    }
    void TearDown() override { StopEngine(); }
    AllGlobals_* engine = nullptr;
};

// An engine test that reads models through COM objects (the XML parser of COLLADA documents):
// COM is initialised after the engine starts and ended before it stops.
class ComEngineTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_EQ(CoInitialize(nullptr), S_OK);
    }
    void TearDown() override {
        CoUninitialize();
        EngineTest::TearDown();
    }
};

// A back buffer of a screen area without window; its parts are made by hand.
struct TestBackBuffer {
    explicit TestBackBuffer(RECT area) { buffer.screenRect = area; }
    int32_t result = 0;
    BackBuffer_ buffer{nullptr, &result};
};

} // namespace wq5test
