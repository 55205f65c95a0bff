// Drawing backgrounds and fog on the call log: what each kind clears, the background model without
// depth test, the stencil-limited fill of mirror passes, the overlay picture's rectangle, the
// overlays of each display mode, and the fog that clears with its colour.
#include "engine/scene/background.h"

#include "engine/render/back_buffer.h"
#include "engine/render/model_draw.h"
#include "engine/render/render_request.h"
#include "engine/scene/material.h"
#include "engine/scene/object.h"
#include "engine/scene/texture.h"
#include "engine/scene/view.h"
#include "platform/d3d9/policy.h"
#include "tests/support/engine_fixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using platform::d3d9::LoggedCall;

// Says yes without conditions, to reach the case where the colour is cleared although the
// background draws a model.
class CompleteClear final : public RenderTargetQuery {
public:
    bool MustClearCompletely() override { return true; }
};

// Provides what the draws share: a 200 by 480 part of a test back buffer and a view from the
// origin along +x with z up. Tests change request and background in place; googletest builds a new
// fixture object for each test, so nothing carries over.
class BackgroundDrawTest : public wq5test::EngineTest {
protected:
    void SetUp() override {
        // The base class goes first, because the device and the part come from the engine it sets
        // up.
        EngineTest::SetUp();
        device = engine->MainDevice();
        part = std::make_unique<BackBufferPart_>(engine->devices.defaultDevice, RECT{0, 0, 200, 480},
                                                 &target.buffer, 0, 0);
        const D3DXVECTOR3 eye(0, 0, 0), at(1, 0, 0), up(0, 0, 1);
        ASSERT_EQ(CreateView(&eye, &at, &up, 0, 2, 2, 0.1f, 100, &view), S_OK);
        request.view = view;
    }
    void TearDown() override {
        // Everything is given back before the base class takes the engine down. The log goes off
        // first, and background is still null in a test that never called Make, such as the fog
        // test.
        platform::d3d9::EnableCallLog(false);
        if (background) ReleaseBackground(&background);
        QVReleaseView(&view);
        part.reset();
        EngineTest::TearDown();
    }
    // ASSERT_EQ needs a function that returns void. Call this once per test, since TearDown
    // releases only the one pointer kept here. The description is copied, but pointers in it still
    // lead to the caller's data.
    void Make(BackgroundDesc desc) { ASSERT_EQ(CreateBackground(&desc, &background), S_OK); }
    // Clearing the log right before the scene keeps calls from setup or an earlier scene out of
    // the result, and the log is copied before logging goes off. Direct3D 9 wants draws between
    // BeginScene and EndScene, so fn runs there.
    template <class Fn> std::vector<LoggedCall> Logged(Fn fn) {
        platform::d3d9::EnableCallLog(true);
        platform::d3d9::ClearCallLog(device);
        device->BeginScene();
        fn();
        device->EndScene();
        std::vector<LoggedCall> log = platform::d3d9::CallLog(device);
        platform::d3d9::EnableCallLog(false);
        return log;
    }
    // Keeps the order of the calls, so index 0 is the first call of that name.
    static std::vector<LoggedCall> Only(const std::vector<LoggedCall>& log, const std::string& method) {
        std::vector<LoggedCall> out;
        for (const LoggedCall& call : log)
            if (call.method == method) out.push_back(call);
        return out;
    }
    // Counts two draw methods only; a draw through DrawPrimitiveUP, for example, would not show up
    // here.
    static size_t Draws(const std::vector<LoggedCall>& log) {
        return Only(log, "DrawIndexedPrimitive").size() + Only(log, "DrawPrimitive").size();
    }

    IDirect3DDevice9* device = nullptr;
    wq5test::TestBackBuffer target{RECT{0, 0, 200, 480}};
    // Built over target.buffer, so it must not outlive target; TearDown resets it.
    std::unique_ptr<BackBufferPart_> part;
    View_* view = nullptr;
    RenderRequest request{};
    Background_* background = nullptr;
};

TEST_F(BackgroundDrawTest, AColourBackgroundOnlyClears) {
    BackgroundDesc desc{};
    // 58, 110 and 165 are 3A, 6E and A5 in hexadecimal, which with full alpha in front give the
    // 0xFF3A6EA5 expected below.
    desc.colorA = {58 / 255.0f, 110 / 255.0f, 165 / 255.0f, 1};
    Make(desc);
    const auto log = Logged([&] { background->Draw(view, part.get(), &request, nullptr, nullptr); });
    const auto clears = Only(log, "Clear");
    ASSERT_EQ(clears.size(), 1u);
    // Arguments count from 0 in the order of IDirect3DDevice9::Clear: 2 is the flags, 3 the colour
    // and 4 the depth.
    EXPECT_EQ(clears[0].U(2), static_cast<uint64_t>(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER));
    EXPECT_EQ(clears[0].U(3), 0xFF3A6EA5u);
    EXPECT_EQ(clears[0].F(4), 1.0);
    EXPECT_EQ(Draws(log), 0u);
}

TEST_F(BackgroundDrawTest, TheSkySphereClearsOnlyDepthAndDrawsWithoutDepthTest) {
    BackgroundDesc desc{};
    ASSERT_EQ(InitBackgroundDesc(&desc), S_OK); // the gradient sphere
    Make(desc);
    ASSERT_NE(background->model, nullptr);
    D3DXMATRIX out;
    const auto log = Logged([&] { background->Draw(view, part.get(), &request, nullptr, &out); });
    const auto clears = Only(log, "Clear");
    ASSERT_EQ(clears.size(), 1u);
    // The sphere surrounds the eye and supplies the colour itself, so depth alone is cleared.
    EXPECT_EQ(clears[0].U(2), static_cast<uint64_t>(D3DCLEAR_ZBUFFER));
    EXPECT_GT(Draws(log), 0u);
    // Depth test off around the draws, on again after.
    bool depthOff = false;
    // Replays the log in order and remembers the latest D3DRS_ZENABLE value, so each indexed draw
    // is judged by the state in force at that moment. What remains after the loop is the state
    // left behind for later draws.
    for (const LoggedCall& call : log) {
        if (call.method == "SetRenderState" && call.U(0) == D3DRS_ZENABLE) depthOff = call.U(1) == 0;
        if (call.method == "DrawIndexedPrimitive") {
            EXPECT_TRUE(depthOff);
        }
    }
    EXPECT_FALSE(depthOff);
    // The sphere sits at the eye; the view's own description is back.
    EXPECT_EQ(view->Desc().nearPlane, 0.1f);
    D3DXMATRIX viewProjection;
    // Asked for after the draw, this is the matrix of the restored view, while out was filled with
    // the one the background was drawn with.
    ASSERT_EQ(view->GetViewProjection(&viewProjection), S_OK);
    EXPECT_NE(out, viewProjection) << "the background view's near and far differ";

    // A complete clear is asked for: the colour clear comes back.
    CompleteClear query;
    request.targetQuery = &query;
    const auto again = Logged([&] { background->Draw(view, part.get(), &request, nullptr, nullptr); });
    EXPECT_EQ(Only(again, "Clear")[0].U(2), static_cast<uint64_t>(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER));
}

TEST_F(BackgroundDrawTest, MirrorPassesFillOnlyBelowTheStencilReference) {
    BackgroundDesc desc{};
    Make(desc);
    // D3DCMP_GREATER passes where the reference is above the stored stencil value. Reference 1,
    // for inner 0, fills pixels that hold 0; reference 2, for inner 1, fills those that hold 0 or
    // 1 and leaves those at 2 alone. D3DSTENCILOP_ZERO sets the filled pixels back to 0.
    for (BYTE inner : {0, 1}) {
        MirrorContext mirror;
        const D3DXPLANE plane(0, 0, 1, 0);
        mirror.plane = &plane;
        mirror.testStencil = 1;
        mirror.mirrorSurfacePass = inner;
        const auto log = Logged([&] { background->Draw(view, part.get(), &request, &mirror, nullptr); });
        // Holds the last value written to each state. The two enable switches are skipped, as the
        // checks below concern only how the stencil test is set up.
        std::map<DWORD, DWORD> states;
        for (const LoggedCall& call : log)
            if (call.method == "SetRenderState" && call.U(0) != D3DRS_STENCILENABLE &&
                call.U(0) != D3DRS_ZENABLE)
                states[static_cast<DWORD>(call.U(0))] = static_cast<DWORD>(call.U(1));
        EXPECT_EQ(states[D3DRS_STENCILFUNC], static_cast<DWORD>(D3DCMP_GREATER));
        EXPECT_EQ(states[D3DRS_STENCILREF], inner ? 2u : 1u);
        EXPECT_EQ(states[D3DRS_STENCILPASS], static_cast<DWORD>(D3DSTENCILOP_ZERO));
        // Clear pays no heed to the stencil test, so a colour clear would also hit pixels outside
        // the mirror pass. The colour comes from one stencil-tested draw instead.
        EXPECT_EQ(Only(log, "Clear")[0].U(2), static_cast<uint64_t>(D3DCLEAR_ZBUFFER));
        EXPECT_EQ(Only(log, "DrawPrimitive").size(), 1u);
        EXPECT_EQ(mirror.plane, &plane) << "the plane comes back after the draw";
    }
}

TEST_F(BackgroundDrawTest, TheOverlayPictureCoversItsPixelRectangle) {
    Texture_* picture = nullptr;
    std::vector<BYTE> pixels(64 * 32 * 4, 0xFF);
    ASSERT_EQ(CreateTextureFromPixels(pixels.data(), nullptr, 64, 32, nullptr, &picture, nullptr), S_OK);
    BackgroundDesc desc{};
    desc.overlayPicture = picture;
    // x counts from the left edge and y from the bottom edge up to the picture's lower side.
    desc.overlayPictureX = 10;
    desc.overlayPictureY = 20;
    Make(desc);
    // The test gives up its reference here, yet the draws below still use the picture, so the
    // background has to hold a reference of its own.
    QVReleaseTexture(&picture);
    auto log = Logged([&] { background->DrawOverlayPicture(part.get(), 480); });
    auto viewports = Only(log, "SetViewport");
    ASSERT_EQ(viewports.size(), 1u);
    // The order is x, y, width, height. Viewports count y from the top, so 480 - 20 - 32 gives
    // 428.
    EXPECT_EQ(
        std::vector<uint64_t>({viewports[0].U(0), viewports[0].U(1), viewports[0].U(2), viewports[0].U(3)}),
        (std::vector<uint64_t>{10, 428, 64, 32}));
    EXPECT_EQ(Only(log, "DrawPrimitive").size(), 1u);

    // Cut at the left edge; nothing when nothing is left.
    background->desc.overlayPictureX = -24;
    log = Logged([&] { background->DrawOverlayPicture(part.get(), 480); });
    viewports = Only(log, "SetViewport");
    ASSERT_EQ(viewports.size(), 1u);
    EXPECT_EQ(viewports[0].U(0), 0u);
    EXPECT_EQ(viewports[0].U(2), 40u);
    background->desc.overlayPictureX = -64;
    EXPECT_EQ(Draws(Logged([&] { background->DrawOverlayPicture(part.get(), 480); })), 0u);
    background->desc.overlayPictureX = 10;
    // The top would be 480 - 480 - 32 = -32 and the bottom 0, so the picture lies wholly above the
    // visible area.
    background->desc.overlayPictureY = 480;
    EXPECT_EQ(Draws(Logged([&] { background->DrawOverlayPicture(part.get(), 480); })), 0u) << "bottom 0";
}

TEST_F(BackgroundDrawTest, ForegroundOverlaysAreLeftOutInSomeModes) {
    Material_* red = new Material_(1, 0, 0, 1, 0);
    // The rectangle runs from x 10 to 60 and from y 20 to 40, which makes it 50 wide and 20 high.
    const OverlayItem item{10, 60, 20, 40, red};
    BackgroundDesc desc{};
    desc.foregroundOverlayCount = 1;
    desc.foregroundOverlays = const_cast<OverlayItem*>(&item);
    Make(desc);
    // As with the picture, the test drops its reference while the background goes on drawing with
    // the material.
    red->Release();
    // Of the modes tried, 0 and 1 draw the overlay and the other five must draw nothing.
    for (uint32_t mode : {0u, 1u, 3u, 6u, 7u, 9u, 10u}) {
        request.flags = mode;
        const auto log = Logged([&] { background->DrawOverlays(1, &request, part.get(), nullptr); });
        const bool drawn = mode == 0 || mode == 1;
        EXPECT_EQ(Draws(log) > 0, drawn) << mode;
    }
    // The item's rectangle in viewport pixels (y down) over the unit square of the overlay view.
    request.flags = 0;
    // Draws once more in mode 0, because the loop ended with mode 10, which leaves the overlays
    // out.
    Logged([&] { background->DrawOverlays(1, &request, part.get(), nullptr); });
    // _11 and _22 scale by the size over the 200 by 480 viewport, giving 0.25 and about 0.042. _41
    // and _42 move the lower left corner; y is flipped, so the bottom edge at 40 becomes 440 /
    // 480, about 0.917.
    const D3DXMATRIX& world = *background->foregroundOverlayObjects[0]->world;
    EXPECT_FLOAT_EQ(world._11, 50.0f / 200);
    EXPECT_FLOAT_EQ(world._22, 20.0f / 480);
    EXPECT_FLOAT_EQ(world._41, 10.0f / 200);
    EXPECT_FLOAT_EQ(world._42, (480.0f - 40) / 480);
    // Light 0 is lent to the overlays and given back.
    BOOL enabled = TRUE;
    EXPECT_EQ(device->GetLightEnable(0, &enabled), D3D_OK);
    EXPECT_FALSE(enabled);
    // A background from a description has no foreground model.
    EXPECT_EQ(Draws(Logged([&] { background->DrawForeground(&request, part.get(), nullptr); })), 0u);
}

TEST_F(BackgroundDrawTest, FogClearsWithItsColour) {
    const float colour[4] = {0, 1, 0, 1};
    Fog_* fog = new Fog_(10, 50, colour, 1, 0);
    // With both flags 0 an ordinary Clear sets colour and depth. The green given as floats in red,
    // green, blue, alpha order becomes 0xFF00FF00, with alpha in the top byte.
    auto log = Logged([&] { fog->ApplyWithClear(5, 200, device, 0, 0); });
    auto clears = Only(log, "Clear");
    ASSERT_EQ(clears.size(), 1u);
    EXPECT_EQ(clears[0].U(2), static_cast<uint64_t>(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER));
    EXPECT_EQ(clears[0].U(3), 0xFF00FF00u);
    DWORD on = 0;
    device->GetRenderState(D3DRS_FOGENABLE, &on);
    EXPECT_EQ(on, 1u);
    // The fill flag clears through the stencil, the inner flag with reference 2.
    log = Logged([&] { fog->ApplyWithClear(5, 200, device, 1, 1); });
    // The fill is a drawn primitive here, as in the mirror passes, because only a draw is subject
    // to the stencil test.
    EXPECT_EQ(Only(log, "DrawPrimitive").size(), 1u);
    DWORD reference = 0;
    // Asks the device rather than the log, so the reference must still be set when ApplyWithClear
    // has returned.
    device->GetRenderState(D3DRS_STENCILREF, &reference);
    EXPECT_EQ(reference, 2u);

    EXPECT_EQ(ReleaseFog(nullptr), E_INVALIDARG);
    // Raising the count by hand stands in for a second owner. The first release lowers it to 1 and
    // nulls only the pointer it was given; that is why a copy, first, goes in, and fog can still
    // be used to read the count. The second release is the last, and the object must not be
    // touched after it.
    fog->refCount = 2;
    Fog_* first = fog;
    EXPECT_EQ(ReleaseFog(&first), S_OK);
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(fog->refCount, 1);
    EXPECT_EQ(ReleaseFog(&fog), S_OK);
    EXPECT_EQ(fog, nullptr);
}

} // namespace
