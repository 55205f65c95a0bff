// The fixture of the tests that host the control in the test host: OpenGL drawing (skipped where
// there is none), COM for the thread, the sample house decoded from its object file, and every
// engine start given back afterwards. Include after the test's path header (WQ5_SAMPLES_DIR).
#pragma once

#include "engine/render/all_globals.h"
#include "engine/render/engine_api.h"
#include "engine/scene/object.h"
#include "platform/d3d9/gl/opengl.h"
#include "platform/testing/seams.h"
#include "tests/player/support/host.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace playertest {

class HostTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string reason;
        if (!platform::d3d9::gl::OpenGlAvailable(&reason)) GTEST_SKIP() << "no OpenGL here: " << reason;
        ASSERT_EQ(CoInitialize(nullptr), S_OK);
    }
    void TearDown() override {
        if (IsSkipped()) return;
        CoUninitialize();
        for (int i = 0; i < 100 && CurrentEngine(); ++i)
            ExitEngine();
    }
    // The control's window asks for double clicks: a press that follows another at the same place
    // on the test clock lets the double-click time pass first, so that it is a press of its own.
    static void LetDoubleClickTimePass() { platform::testing::AdvanceTicks(GetDoubleClickTime() + 1); }
    // The house's objects, decoded from the object file the host wrote (host's engine running).
    std::vector<Object_*> House(TestHost&) {
        const std::filesystem::path file = WriteHouseObjectFile(WQ5_SAMPLES_DIR, dir_.path());
        EXPECT_FALSE(file.empty());
        std::vector<Object_*> objects = DecodeObjectFile(file);
        EXPECT_EQ(objects.size(), 1u);
        return objects;
    }
    static void Release(std::vector<Object_*>& objects) {
        for (Object_*& object : objects)
            QVReleaseObject(&object);
    }
    // Hands the house over and paints once, so objects are shown.
    void ShowHouse(TestHost& host) {
        std::vector<Object_*> house = House(host);
        host.SetObjects(house);
        Release(house);
        host.Paint();
    }
    wq5test::TempDir dir_;
};

} // namespace playertest
