// A viewer in a 300 x 200 child of a 400 x 300 dialog at the screen origin, with cubes and lights
// made for a test and released after it.
#pragma once

#include "framework/viewer/viewer_impl.h"

#include "engine/render/all_globals.h"
#include "engine/scene/material.h"
#include "engine/scene/model.h"
#include "formats/importers/model_loader.h"

#include "tests/support/engine_fixture.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cmath>

namespace wq5test {

// A cube from (-1, -1, -1) to (1, 1, 1) as DirectX text.
inline std::string CubeX() {
    // Eight corners followed by twelve triangles, two for each face. Each triangle is written as
    // its corner count, 3, and three indices into the corners.
    return "xof 0303txt 0032\nMesh cube {\n 8;\n"
           " -1;-1;-1;, 1;-1;-1;, 1;1;-1;, -1;1;-1;, -1;-1;1;, 1;-1;1;, 1;1;1;, -1;1;1;;\n 12;\n"
           " 3;0,3,2;, 3;0,2,1;, 3;4,5,6;, 3;4,6,7;, 3;0,1,5;, 3;0,5,4;,\n"
           " 3;3,7,6;, 3;3,6,2;, 3;0,4,7;, 3;0,7,3;, 3;1,2,6;, 3;1,6,5;;\n}\n";
}

// The parent window of the viewers under test. It is a popup without a frame, so its client area
// starts at the window's own corner.
class Host : public CWnd {
public:
    bool Make() {
        return CreateEx(0, nullptr, "dialog", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr);
    }
};

inline void ExpectVec(const D3DXVECTOR3& v, float x, float y, float z) {
    EXPECT_NEAR(v.x, x, 1e-4f);
    EXPECT_NEAR(v.y, y, 1e-4f);
    EXPECT_NEAR(v.z, z, 1e-4f);
}

// Owns one reference to each object and light it makes, beside those a scene takes, so reference
// counts in tests start at 1.
class ViewerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(host.Make());
        cube = dir.write("cube.x", CubeX()).string();
        // The wrapper returns the interface type; the cast gives tests the implementation's
        // inspection methods.
        viewer = static_cast<qorn3DViewerImpl*>(
            C3DViewerWrapper().CreateViewer(RECT{10, 10, 310, 210}, &host, 0, WS_CHILD | WS_VISIBLE));
        ASSERT_NE(viewer, nullptr);
    }
    void TearDown() override {
        for (Object_*& object : made)
            QVReleaseObject(&object);
        for (Light_*& light : lights)
            QVReleaseLight(&light);
        // Null when SetUp stopped early, because TearDown runs even then.
        if (viewer) viewer->Destroy();
        host.DestroyWindow();
        wq5test::StopEngine();
    }
    Object_* MakeCube(float x = 0) {
        Model_* model = nullptr;
        EXPECT_EQ(LoadModel(cube.c_str(), &model), S_OK);
        D3DXMATRIX world;
        D3DXMatrixTranslation(&world, x, 0, 0);
        Object_* object = nullptr;
        EXPECT_EQ(CreateObject(model, &object, &world), S_OK);
        // The object goes on using the model after this, so only the local reference is given up.
        QVReleaseModel(&model);
        made.push_back(object);
        return object;
    }
    Light_* MakeLight() {
        LightDesc desc;
        InitLightDesc(&desc);
        Light_* light = nullptr;
        EXPECT_EQ(CreateLight(&desc, &light), S_OK);
        lights.push_back(light);
        return light;
    }

    wq5test::TempDir dir;
    std::string cube;
    Host host;
    qorn3DViewerImpl* viewer = nullptr;
    // A test must not release these itself, since TearDown does.
    std::vector<Object_*> made;
    std::vector<Light_*> lights;
};

} // namespace wq5test
