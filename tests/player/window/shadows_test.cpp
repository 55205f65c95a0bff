// The shadow calculation of a control in the test host: a box over a floor that receives shadows,
// lit by a light that casts them; the picture before and after, the cancels (the "Cancel" button,
// the host window closing) against a foreign window closing, and the progress the status shows.
#include "engine/scene/light.h"
#include "engine/scene/material.h"
#include "engine/scene/model.h"
#include "engine/scene/object.h"
#include "platform/user32/dialogs.h"
#include "platform/win32/crt.h"
#include "tests/engine/scene/model_fixture.h"
#include "tests/player/control/support.h"
#include "tests/player/support/fixture.h"
#include "tests/player/support/host.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using playertest::TestHost;

// Holds the engine objects that a test builds. The lists below own them and the host is just given
// pointers, so the tests call the host's ReleaseScene first and then this class's own.
class ShadowsTest : public playertest::HostTest {
protected:
    // Covers a test that stopped at a failed ASSERT before its own ReleaseScene. After a normal
    // end the lists are empty and the call releases nothing.
    void TearDown() override {
        ReleaseScene();
        HostTest::TearDown();
    }
    // The test's engine objects go while the host's engine still runs.
    void ReleaseScene() {
        // Users go before what they use: objects, then models, then materials. The loop variable
        // is a reference, so the release function gets the address of the list's own slot.
        for (Object_*& object : objects_)
            QVReleaseObject(&object);
        for (Model_*& model : models_)
            QVReleaseModel(&model);
        for (Material_*& material : materials_)
            QVReleaseMaterial(&material);
        for (Light_*& light : lights_)
            QVReleaseLight(&light);
        objects_.clear();
        models_.clear();
        materials_.clear();
        lights_.clear();
    }

    Material_* Plain(float r, float g, float b) {
        const D3DMATERIAL9 colours{{r, g, b, 1}, {r, g, b, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, 10};
        auto* material = new Material_(&colours, nullptr, nullptr, nullptr, 0, 0, 0, 1, 1, 0, 0);
        materials_.push_back(material);
        return material;
    }
    Object_* Place(Model_* model) {
        models_.push_back(model);
        auto* object = new Object_(model, nullptr, nullptr, 0);
        objects_.push_back(object);
        return object;
    }
    // A 4 x 4 floor at height 0 that receives shadows, and a red box standing above it.
    void BuildScene(TestHost& host, bool withFloorPlane = true) {
        ModelPartEntry floorPart = wq5test::Part(0, 2, Plain(1, 1, 1));
        // The plane is given by hand and has to agree with the corners below: they lie at z = 0,
        // so the normal is +z and the direction within the plane is +x.
        floorPart.hasMirrorPlane = withFloorPlane ? 1 : 0;
        floorPart.typeWord = 0x5000;
        floorPart.planarNormal = {0, 0, 1};
        floorPart.principalDirection = {1, 0, 0};
        const std::vector<D3DXVECTOR3> corners{{-2, -2, 0}, {2, -2, 0}, {2, 2, 0}, {-2, 2, 0}};
        // Placed first, so that it becomes objects_[0], which Floor returns.
        Place(wq5test::BuildModel(wq5test::ShortVertices(corners), {0, 1, 2, 0, 2, 3}, {floorPart}));
        std::vector<D3DXVECTOR3> box;
        // x and y are halved, and z becomes 0.5 for the lower corners and 1.2 for the upper ones,
        // which leaves a gap of 0.5 between box and floor.
        for (const D3DXVECTOR3& c : wq5test::CubeCorners())
            box.push_back({c.x * 0.5f, c.y * 0.5f, c.z < 0 ? 0.5f : 1.2f});
        Place(wq5test::BuildModel(wq5test::ShortVertices(box), wq5test::CubeTriangles(),
                                  {wq5test::Part(0, 12, Plain(0.8f, 0.2f, 0.2f))}));
        // One light that casts shadows, above and to the side, as the host's light set.
        LightDesc desc{};
        desc.light.Type = D3DLIGHT_POINT;
        desc.light.Diffuse = {0.9f, 0.9f, 0.9f, 1};
        desc.light.Ambient = {0.2f, 0.2f, 0.2f, 1};
        desc.light.Range = 1000;
        desc.light.Attenuation0 = 1;
        desc.useDiffuse = desc.useSpecular = desc.useAmbient = 1;
        desc.colorScale = 1;
        desc.auxFlag = 1;
        desc.auxValue = 1.0f; // hard: one sample
        Light_* light = nullptr;
        ASSERT_EQ(CreateLight(&desc, &light), S_OK);
        D3DXMATRIX m;
        // The light stands off to the side, so the shadow slides out from under the box. A box
        // corner at (-0.5, -0.5, 1.2) throws its shadow at 4 / (4 - 1.2) = 1.43 times its offset
        // from the light, to about (-1.36, -1.14), inside the floor's edge at -2.
        const D3DXVECTOR3 at(1.5f, 1.0f, 4.0f), down(0, 0, -1);
        MatrixFromDirection(&at, &down, &m);
        SetLightTransform(light, &m);
        lights_.push_back(light);
        // A member and not a local, as the host is given its address and may read it after
        // BuildScene has returned.
        sets_ = {{light}};
        host.Private()->SetLightSets(&sets_);
        host.SetObjects(objects_);
        host.Control()->ShadowSettings().Resolution = 0; // 64 texels over the floor
    }
    Object_* Floor() const { return objects_[0]; }
    // The vector may be empty and its first entry null, so both are tested before computed is
    // read. Later entries are not looked at.
    static bool FloorHasShadows(Object_* floor) {
        return !floor->lightBuffers.empty() && floor->lightBuffers[0] && floor->lightBuffers[0]->computed;
    }

    std::vector<Object_*> objects_;
    std::vector<Model_*> models_;
    std::vector<Material_*> materials_;
    std::vector<Light_*> lights_;
    std::vector<std::vector<Light_*>> sets_;
};

// The mean grey level of the picture.
double Brightness(const platform::testing::Image& image) {
    // Adds the three colour channels and divides by three times the number of pixels, so a picture
    // of 0xC0C0C0 throughout gives 192. Without pixels the answer is 0, not a division by zero.
    double sum = 0;
    for (uint32_t p : image.pixels)
        sum += ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF);
    return image.pixels.empty() ? 0 : sum / (3.0 * static_cast<double>(image.pixels.size()));
}

TEST_F(ShadowsTest, ALitBoxOverTheFloorCastsItsShadowAfterTheCalculation) {
    win_srand(1);
    TestHost host(320, 240);
    IWQ5Player2* player = host.Player();
    // Starts as the opposite of the expected answer, so a call that writes nothing fails the test.
    VARIANT_BOOL answer = VARIANT_TRUE;
    EXPECT_EQ(player->HasShadowPlanes(&answer), S_OK);
    EXPECT_EQ(answer, VARIANT_FALSE) << "a new control has none";
    BuildScene(host);
    const platform::testing::Image before = host.Paint();
    platform::testing::SaveImage(before, "player_shadows_before");
    EXPECT_EQ(player->HasShadowPlanes(&answer), S_OK);
    EXPECT_EQ(answer, VARIANT_TRUE);
    EXPECT_EQ(player->CanShowShadows(&answer), S_OK);
    EXPECT_EQ(answer, VARIANT_TRUE);
    EXPECT_EQ(player->HasCalculatedShadows(nullptr), E_POINTER);

    // Switched off: the call only invalidates.
    player::CPreviewCtrl* control = host.Control();
    // True although nothing is computed: the result does not tell whether there are shadows, so
    // HasCalculatedShadows is asked.
    EXPECT_TRUE(control->CalculateShadows(false));
    player->HasCalculatedShadows(&answer);
    EXPECT_EQ(answer, VARIANT_FALSE);
    EXPECT_FALSE(FloorHasShadows(Floor()));

    ASSERT_EQ(player->SetShowShadows(VARIANT_TRUE, VARIANT_FALSE), S_OK);
    EXPECT_TRUE(control->CalculateShadows(false));
    player->HasCalculatedShadows(&answer);
    EXPECT_EQ(answer, VARIANT_TRUE);
    EXPECT_FALSE(control->LongOperationRunning());
    EXPECT_TRUE(FloorHasShadows(Floor()));
    const platform::testing::Image after = host.Paint();
    platform::testing::SaveImage(after, "player_shadows");
    // The shadow darkens a part of the floor that was lit.
    ASSERT_EQ(after.pixels.size(), before.pixels.size());
    // Compares the blue channel, as int so that a brighter pixel gives a negative difference
    // instead of wrapping. A drop from 200 to 150 counts, one to 160 does not. 400 pixels are
    // about half a percent of the 76800.
    size_t darker = 0;
    for (size_t i = 0; i < after.pixels.size(); ++i) {
        const int b = static_cast<int>(before.pixels[i] & 0xFF), a = static_cast<int>(after.pixels[i] & 0xFF);
        darker += b - a > 40;
    }
    EXPECT_GT(darker, 400u) << "brightness " << Brightness(before) << " -> " << Brightness(after);

    // Changing the switches drops what was computed.
    ASSERT_EQ(player->SetShowShadows(VARIANT_FALSE, VARIANT_FALSE), S_OK);
    player->HasCalculatedShadows(&answer);
    EXPECT_EQ(answer, VARIANT_FALSE);
    EXPECT_FALSE(FloorHasShadows(Floor()));
    // The control lets go of the scene while the objects are still alive; the test releases them
    // after that.
    host.Private()->ReleaseScene();
    ReleaseScene();
}

TEST_F(ShadowsTest, ACancelLeavesShadowsOffButAForeignWindowClosingDoesNot) {
    TestHost host(200, 150);
    BuildScene(host);
    host.Paint();
    player::CPreviewCtrl* control = host.Control();
    // The status is never redrawn on this clock: only the filtered pumping runs.
    control->SetShadowTickSource([] { return DWORD{1}; });
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "ForeignWindow";
    RegisterClassA(&wc);
    HWND foreign =
        CreateWindowExA(0, "ForeignWindow", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(foreign, nullptr);

    struct Case {
        const char* what;
        std::function<void()> post;
        bool cancels;
    };
    HWND around = GetParent(host.Window());
    const Case cases[] = {
        {"a foreign window closing", [&] { PostMessageA(foreign, WM_CLOSE, 0, 0); }, false},
        {"the host window closing", [&] { PostMessageA(around, WM_CLOSE, 0, 0); }, true},
        {"the control window closing", [&] { PostMessageA(host.Window(), WM_CLOSE, 0, 0); }, true},
        {"the Cancel button", [&] { PostMessageA(control->Children().cancel, BM_CLICK, 0, 0); }, true},
    };
    for (const Case& c : cases) {
        // Switched on again in each pass: a cancel leaves the shadows off, and the uncancelled
        // case switches them off at its end.
        ASSERT_EQ(host.Player()->SetShowShadows(VARIANT_TRUE, VARIANT_FALSE), S_OK) << c.what;
        // The message is in the queue before the calculation starts, and is found when the
        // calculation pumps.
        c.post();
        // Returns true for a cancelled run too, so the outcome is read from HasCalculatedShadows
        // and the floor's buffer.
        EXPECT_TRUE(control->CalculateShadows(false)) << c.what;
        VARIANT_BOOL calculated = VARIANT_FALSE;
        host.Player()->HasCalculatedShadows(&calculated);
        EXPECT_EQ(calculated != 0, !c.cancels) << c.what;
        EXPECT_EQ(FloorHasShadows(Floor()), !c.cancels) << c.what;
        if (c.cancels) {
            EXPECT_EQ(control->ShadowStatus().text, "") << "the status was removed";
        }
        // A close left for the thread's loop is still queued; take it so nothing closes.
        MSG message;
        // Takes a WM_CLOSE for any window of the thread and no other message. Left in the queue,
        // the close of the host window would still be there in the next case.
        const bool closeQueued = PeekMessageA(&message, nullptr, WM_CLOSE, WM_CLOSE, PM_REMOVE);
        // what is a const char*, so one side is made a std::string to compare the letters and not
        // the addresses. The click is used up during the calculation, while a close remains queued
        // even when it cancels.
        EXPECT_EQ(closeQueued, c.what != std::string("the Cancel button")) << c.what;
        if (!c.cancels) host.Player()->SetShowShadows(VARIANT_FALSE, VARIANT_FALSE);
    }
    DestroyWindow(foreign);
    host.Private()->ReleaseScene();
    ReleaseScene();
}

TEST_F(ShadowsTest, TheStatusShowsTheFractionAsPercentAtMostTwiceASecond) {
    TestHost host(200, 150);
    host.Paint();
    player::CPreviewCtrl* control = host.Control();
    std::vector<std::string> texts;
    control->SetProgressCallback(&texts, [](void* data, const char* text) {
        static_cast<std::vector<std::string>*>(data)->push_back(text);
        return true;
    });
    DWORD now = 1000;
    control->SetShadowTickSource([&now] { return now; });
    control->InitShadowStatus();
    struct Step {
        DWORD tick;
        float fraction;
        const char* shown; // null: no update
    };
    // The first call shows at once. 1400 and 1499 lie 400 and 499 ms after it and show nothing;
    // 1500 is 500 ms after it and shows. The time counts from the last update and not from the
    // last call, or 1500, just 1 ms after 1499, would be silent too.
    for (const Step s : {Step{1000, 0.5f, "Calculating shadows: (50%)"}, Step{1400, 0.7f, nullptr},
                         Step{1499, 0.8f, nullptr}, Step{1500, 1.0f, "Calculating shadows: (100%)"}}) {
        now = s.tick;
        texts.clear();
        // True means carry on, also when no update was due. The control is passed as the
        // callback's user pointer, as the function has no object of its own.
        EXPECT_TRUE(player::CPreviewCtrl::ShadowProgress(s.fraction, control)) << s.tick;
        if (s.shown) {
            ASSERT_FALSE(texts.empty()) << s.tick;
            EXPECT_EQ(texts.back(), s.shown);
        } else {
            EXPECT_TRUE(texts.empty()) << s.tick;
        }
    }
    control->SetProgressCallback(nullptr, nullptr);
}

} // namespace

// With the automatic update on, a change of light set or lights asks for new shadows, while the
// shadows are shown and a light casts them over typed parts; the change drops the old ones.
TEST_F(ShadowsTest, ALightChangeAsksForNewShadowsOnlyWithTheAutomaticUpdate) {
    TestHost host(200, 150);
    BuildScene(host);
    host.Paint();
    player::CPreviewCtrl* control = host.Control();
    IWQ5Player2* player = host.Player();
    // Both calls are made with the shadows switched off: true leaves the switch out of account and
    // asks just about the lights and the scene.
    EXPECT_FALSE(control->ShadowsApply(false)) << "shadows off";
    EXPECT_TRUE(control->ShadowsApply(true)) << "the light casts shadows over the typed floor";
    ASSERT_EQ(player->SetShowShadows(VARIANT_TRUE, VARIANT_FALSE), S_OK);
    EXPECT_FALSE(control->ShadowRecalculationRequested()) << "the automatic update is off";
    ASSERT_TRUE(control->CalculateShadows(false));
    EXPECT_TRUE(FloorHasShadows(Floor()));
    ASSERT_EQ(player->SetAutoShadowUpdate(VARIANT_TRUE), S_OK);
    ASSERT_EQ(player->SelectLightSet(0), S_OK);
    EXPECT_TRUE(control->ShadowRecalculationRequested());
    EXPECT_FALSE(FloorHasShadows(Floor())) << "the old shadows went";
    VARIANT_BOOL calculated = VARIANT_TRUE;
    player->HasCalculatedShadows(&calculated);
    EXPECT_FALSE(calculated);
    ASSERT_EQ(player->SetAutoShadowUpdate(VARIANT_FALSE), S_OK);
    // The request seen above must be gone as well: with the automatic update off, the new lights
    // neither keep it nor raise another.
    ASSERT_EQ(player->put_Lights(15), S_OK);
    EXPECT_FALSE(control->ShadowRecalculationRequested());
    host.Private()->ReleaseScene();
    ReleaseScene();
}
