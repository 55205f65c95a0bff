// The control window over the test host that plays the converter's part: the house painted through
// the engine, the private host interface, and the window's own cases.
#include "engine/render/all_globals.h"
#include "engine/render/engine_api.h"
#include "engine/render/model_entries.h"
#include "engine/scene/light.h"
#include "engine/scene/object.h"
#include "engine/scene/view.h"
#include "platform/d3d9/gl/opengl.h"
#include "platform/d3d9/policy.h"
#include "platform/win32/message_box.h"
#include "platform/win32/threads.h"
#include "platform/win32/time.h"
#include "tests/player/control/support.h"
#include "tests/player/support/fixture.h"
#include "tests/player/support/host.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

using playertest::TestHost;

// The alpha byte is 0xFF because the comparisons below OR 0xFF000000 into the captured pixel
// first, so a pixel matches on its red, green and blue whatever its own alpha holds.
constexpr uint32_t kBackColour = 0xFFC0C0C0; // the BackColor the control paints behind

// The share of pixels that are not the control's back colour.
double Covered(const platform::testing::Image& image) {
    // An empty capture would divide 0 by 0; as 0 it fails a lower bound such as covered > 0.08
    // with a readable number.
    if (image.pixels.empty()) return 0;
    size_t drawn = 0;
    for (uint32_t pixel : image.pixels)
        drawn += (pixel | 0xFF000000) != kBackColour;
    return static_cast<double>(drawn) / static_cast<double>(image.pixels.size());
}

using ControlWindowTest = playertest::HostTest;

TEST_F(ControlWindowTest, TheHostsHouseShowsUnderTheDefaultRig) {
    TestHost host(400, 300);
    ASSERT_EQ(host.AttachResult(), S_OK);
    ASSERT_NE(host.Window(), nullptr);
    std::vector<Object_*> house = House(host);
    host.SetObjects(house);
    const platform::testing::Image shot = host.Paint();
    platform::testing::SaveImage(shot, "player_house");
    ASSERT_EQ(shot.width, 400);
    ASSERT_EQ(shot.height, 300);
    // The house fills the middle of the view and leaves background around it.
    const double covered = Covered(shot);
    // Of 400 x 300 = 120000 pixels, more than 9600 and fewer than 96000 must differ from the back
    // colour. The upper bound also catches a frame cleared to some other colour, which would count
    // as fully covered.
    EXPECT_GT(covered, 0.08);
    EXPECT_LT(covered, 0.8);
    // The share alone does not say where the drawn pixels lie, so the exact centre must be drawn
    // and a pixel near the corner must not.
    EXPECT_NE(shot.At(200, 150) | 0xFF000000, kBackColour);
    EXPECT_EQ(shot.At(2, 2) | 0xFF000000, kBackColour);
    // Four rig lights, each with its own grey level.
    ASSERT_EQ(host.Control()->LightList().size(), 4u);
    LightDesc desc{};
    // The ASSERT on the list's size above stops the test before index 2 could run past the end of
    // a shorter list.
    ASSERT_EQ(GetLightDesc(host.Control()->LightList()[2], &desc), S_OK);
    EXPECT_FLOAT_EQ(desc.light.Diffuse.r, 0.6f);
    Release(house);
}

TEST_F(ControlWindowTest, EveryRigLightOffLeavesOneDisabledLight) {
    TestHost host(200, 150);
    std::vector<Object_*> house = House(host);
    host.SetObjects(house);
    // 0x10 leaves bits 0 to 3 clear and sets bit 4. The frame then gets a single light with its
    // diffuse part off, so bit 4 by itself adds no lit rig light and the list still does not
    // become empty.
    host.Control()->SetLightsMask(0x10);
    host.Paint();
    ASSERT_EQ(host.Control()->LightList().size(), 1u);
    LightDesc desc{};
    ASSERT_EQ(GetLightDesc(host.Control()->LightList()[0], &desc), S_OK);
    EXPECT_EQ(desc.useDiffuse, 0);
    Release(house);
}

TEST_F(ControlWindowTest, WithoutObjectsTheWindowShowsTheIdlePanelOnTheBackColour) {
    TestHost host(400, 300);
    const platform::testing::Image shot = host.Paint();
    ASSERT_FALSE(shot.pixels.empty());
    // ColorAt is compared without an alpha byte, unlike At. Grey and white have equal channels, so
    // the order of red and blue does not matter to these two checks.
    EXPECT_EQ(shot.ColorAt(5, 5), 0xC0C0C0u);
    EXPECT_EQ(shot.ColorAt(200, 150), 0xFFFFFFu) << "inside the panel";
}

TEST_F(ControlWindowTest, ASizeOfHeightZeroKeepsTheBackBufferAndATallerWindowShowsMore) {
    TestHost host(300, 200);
    std::vector<Object_*> house = House(host);
    host.SetObjects(house);
    host.Paint();
    player::CPreviewCtrl* control = host.Control();
    BackBuffer_* before = control->WindowBackBuffer();
    ASSERT_NE(before, nullptr);
    // WM_SIZE carries the client width in the low word of lParam and the height in the high word.
    // Height 0 leaves the existing buffer in place, which the pointer comparison shows.
    SendMessageA(host.Window(), WM_SIZE, 0, MAKELPARAM(300, 0));
    EXPECT_EQ(control->WindowBackBuffer(), before);
    // The size in this message, 300 x 400, would be a usable one, so the unchanged buffer shows
    // that the control goes by SIZE_MINIMIZED in wParam and not just by a height of 0.
    SendMessageA(host.Window(), WM_SIZE, SIZE_MINIMIZED, MAKELPARAM(300, 400));
    EXPECT_EQ(control->WindowBackBuffer(), before);

    const float width = control->View().right - control->View().left;
    const float height = control->View().top - control->View().bottom;
    SetWindowPos(host.Window(), nullptr, 0, 0, 300, 400, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_FLOAT_EQ(control->View().right - control->View().left, width);
    // The window keeps its width of 300 while its height goes from 200 to 400, so the view keeps
    // its horizontal extent and its vertical extent doubles; the picture is not stretched. The
    // tolerance is relative to the old height, since the extent depends on the scene's units.
    EXPECT_NEAR(control->View().top - control->View().bottom, height * 2, height * 1e-4);
    Release(house);
}

TEST_F(ControlWindowTest, ASinkThatTakesThePaintStopsPainting) {
    TestHost host(200, 150);
    std::vector<Object_*> house = House(host);
    host.SetObjects(house);
    // The predicate is asked per message, and true means the sink has dealt with it, so the
    // control's own handling of WM_PAINT does not run.
    host.Sink().takes = [](UINT message) { return message == WM_PAINT; };
    host.Paint();
    // The back buffer comes into being with the first rendered frame, which makes a null pointer
    // proof that none was drawn.
    EXPECT_EQ(host.Control()->WindowBackBuffer(), nullptr); // no frame was rendered
    // This shows that the sink was really asked; otherwise the missing frame could also mean that
    // no message ever got there.
    EXPECT_FALSE(host.Sink().filtered.empty());
    host.Sink().takes = nullptr;
    host.Paint();
    EXPECT_NE(host.Control()->WindowBackBuffer(), nullptr);
    Release(house);
}

TEST_F(ControlWindowTest, GetVersionWritesTwoZeroZeroEightyTwo) {
    TestHost host(100, 100);
    // The four out pointers are optional: with null for each the call still succeeds and writes
    // nothing.
    EXPECT_EQ(host.Private()->GetVersion(nullptr, nullptr, nullptr, nullptr), S_OK);
    // Two of the expected parts are 0, so the array starts at -1; from zeros, a part that was
    // never written would pass unnoticed.
    LONG v[4] = {-1, -1, -1, -1};
    EXPECT_EQ(host.Private()->GetVersion(&v[0], &v[1], &v[2], &v[3]), S_OK);
    EXPECT_EQ(v[0], 2);
    EXPECT_EQ(v[1], 0);
    EXPECT_EQ(v[2], 0);
    EXPECT_EQ(v[3], 82);
}

TEST_F(ControlWindowTest, AttachingWithOtherLayoutNumbersFailsAndCountsNoUser) {
    TestHost host(100, 100);
    player::IWQ5PlayerPrivate4* second = nullptr;
    auto other = playertest::NewControl();
    ASSERT_EQ(other->QueryInterface(player::IID_IWQ5PlayerPrivate4, reinterpret_cast<void**>(&second)), S_OK);
    // The count is shared by the controls of the process and may already be above 0 here, so the
    // test compares with the value it finds and not with a fixed number.
    const LONG users = player::Globals().engineUsers;
    // Each row differs from the accepted numbers 364, 448, 288, 9, 32 in exactly one place: the
    // last, the first and the fourth. One mismatch is enough for a refusal, and the count must
    // stay as it was after each.
    const LONG layouts[][5] = {{364, 448, 288, 9, 33}, {363, 448, 288, 9, 32}, {364, 448, 288, 8, 32}};
    for (const auto& l : layouts) {
        EXPECT_EQ(second->AttachHostEngine(CurrentEngine(), l[0], l[1], l[2], l[3], l[4]), E_FAIL);
        EXPECT_EQ(player::Globals().engineUsers, users);
    }
    // Nothing attached: detaching fails too.
    EXPECT_EQ(second->AttachHostEngine(nullptr, 0, 0, 0, 0, 0), E_FAIL);
    // A refused detach must not count down either, or it would take away a user that some other
    // control had added.
    EXPECT_EQ(player::Globals().engineUsers, users);
    // QueryInterface added a reference for this raw pointer; the smart pointer in other holds its
    // own and does not give this one back.
    second->Release();
}

TEST_F(ControlWindowTest, ScreenToViewportMapsTheClientCornersWithoutFlippingY) {
    TestHost host(200, 100);
    POINT topLeft{0, 0}, bottomRight{200, 100};
    ClientToScreen(host.Window(), &topLeft);
    ClientToScreen(host.Window(), &bottomRight);
    // None of the expected results is 9, so each component that still held its starting value
    // would fail its check.
    float v[3] = {9, 9, 9};
    ASSERT_EQ(host.Private()->ScreenToViewport(topLeft.x, topLeft.y, v), S_OK);
    // The method takes screen coordinates, hence the ClientToScreen calls. The client's left and
    // top edges map to -1 and its far edges to 1: on a width of 200, x = 200 gives 2 * 200 / 200 -
    // 1 = 1. In Direct3D's clip space the top edge would be +1 instead.
    EXPECT_FLOAT_EQ(v[0], -1);
    EXPECT_FLOAT_EQ(v[1], -1);
    EXPECT_FLOAT_EQ(v[2], 0);
    ASSERT_EQ(host.Private()->ScreenToViewport(bottomRight.x, bottomRight.y, v), S_OK);
    EXPECT_FLOAT_EQ(v[0], 1);
    EXPECT_FLOAT_EQ(v[1], 1);
    EXPECT_FLOAT_EQ(v[2], 0);
}

TEST_F(ControlWindowTest, SetObjectsExWithoutObjectsEmptiesTheListAndLeavesTheFlag) {
    TestHost host(100, 100);
    std::vector<Object_*> house = House(host);
    host.SetObjects(house);
    ASSERT_EQ(host.Control()->HostObjects().size(), 1u);
    // 7 is neither TRUE nor FALSE, so finding it again afterwards proves that the call left the
    // flag alone and did not happen to write the same value.
    BOOL done = 7;
    EXPECT_EQ(host.Private()->SetObjectsEx(nullptr, 0, 0, &done), S_OK);
    EXPECT_EQ(done, 7);
    EXPECT_TRUE(host.Control()->HostObjects().empty());
    Release(house);
}

TEST_F(ControlWindowTest, NullLightSetsReleaseTheLightListButKeepTheSets) {
    TestHost host(100, 100);
    LightDesc desc{};
    desc.light.Type = D3DLIGHT_DIRECTIONAL;
    Light_* light = nullptr;
    ASSERT_EQ(CreateLight(&desc, &light), S_OK);
    const std::vector<std::vector<Light_*>> sets{{light}};
    ASSERT_EQ(host.Private()->SetLightSets(&sets), S_OK);
    // One reference comes from CreateLight and belongs to the test, the other was added by
    // SetLightSets. The vector in the test holds a bare pointer and counts for nothing.
    EXPECT_EQ(light->refCount, 2);
    std::vector<Object_*> house = House(host);
    host.SetObjects(house);
    host.Paint();
    ASSERT_EQ(host.Control()->LightList().size(), 1u); // the first set lights the frame
    EXPECT_EQ(host.Control()->LightList()[0], light);
    // The light list is what a frame is lit with, while the sets are kept apart from it. Null
    // empties the first and leaves the second, so HasLightSets still answers 1 below.
    ASSERT_EQ(host.Private()->SetLightSets(nullptr), S_OK);
    EXPECT_TRUE(host.Control()->LightList().empty());
    BYTE has = 0;
    EXPECT_EQ(host.Private()->HasLightSets(&has), S_OK);
    EXPECT_EQ(has, 1);
    Release(house);
    // This gives back the reference from CreateLight; the one SetLightSets took is the control's
    // own to release.
    QVReleaseLight(&light);
}

TEST_F(ControlWindowTest, EightRightArrowsTurnTheHouseByAQuarterOfPiAndHomeBringsTheFirstViewBack) {
    TestHost host(400, 300);
    std::vector<Object_*> house = House(host);
    host.SetObjects(house);
    host.Paint();
    float phi0 = 0, psi0 = 0;
    ASSERT_EQ(host.Player()->get_Phi(&phi0), S_OK);
    ASSERT_EQ(host.Player()->get_Psi(&psi0), S_OK);
    // This has to be a copy: View() gives access to the live description, which the key presses
    // below change.
    const player::ViewDescription first = host.Control()->View();
    platform::com::ComPtr<playertest::NotifySink> sink;
    sink.Attach(new playertest::NotifySink);
    ASSERT_NE(playertest::Connect(host.Player(), IID_IPropertyNotifySink, sink.Get()), 0u);
    // SendMessage runs the window procedure before it returns, so the eight presses have been
    // handled when the loop ends and no message needs pumping.
    for (int i = 0; i < 8; ++i)
        SendMessageA(host.Window(), WM_KEYDOWN, VK_RIGHT, 0);
    EXPECT_EQ(sink->changed, std::vector<DISPID>(8, 0xD)); // one Phi notification a press
    float phi = 0, psi = 0;
    host.Player()->get_Phi(&phi);
    host.Player()->get_Psi(&psi);
    // remainder brings the difference into -180 to 180, so passing through 0 or 360 does no harm:
    // from 2 down to 317 the plain difference is -315, which becomes 45. Eight presses for 45
    // degrees make 5.625 degrees each, and Phi falls with the right arrow.
    EXPECT_NEAR(std::remainder(phi0 - phi, 360.0f), 45.0f, 1e-3f);
    EXPECT_NEAR(psi, psi0, 1e-3f);
    const platform::testing::Image turned = host.Paint();
    platform::testing::SaveImage(turned, "player_house_turned");
    EXPECT_GT(Covered(turned), 0.08);

    SendMessageA(host.Window(), WM_KEYDOWN, VK_HOME, 0);
    host.Player()->get_Phi(&phi);
    EXPECT_NEAR(std::remainder(phi - phi0, 360.0f), 0.0f, 1e-3f);
    // The fitted view looks along the first view's line of sight at the box's centre.
    const player::ViewDescription& home = host.Control()->View();
    const D3DXVECTOR3 a = first.camera - first.target, b = home.camera - home.target;
    // The cross product of the two lines of sight in the x-y plane, divided by both lengths, is
    // the sine of the angle between them. Their lengths may differ, because fitting the view may
    // change the camera's distance, so the vectors themselves cannot be compared.
    EXPECT_NEAR((a.x * b.y - a.y * b.x) / (std::hypot(a.x, a.y) * std::hypot(b.x, b.y)), 0.0f, 1e-4f);
    const platform::testing::Image fitted = host.Paint();
    platform::testing::SaveImage(fitted, "player_house_home");
    EXPECT_GT(Covered(fitted), Covered(turned) * 0.5);
    Release(house);
}

TEST_F(ControlWindowTest, ShowAllOnAnEmptySceneChangesNothing) {
    TestHost host(200, 150);
    host.Paint();
    float zoom0 = 0, phi0 = 0;
    host.Player()->get_Zoom(&zoom0);
    host.Player()->get_Phi(&phi0);
    EXPECT_EQ(host.Player()->ShowAll(), S_OK);
    float zoom = 0, phi = 0;
    host.Player()->get_Zoom(&zoom);
    host.Player()->get_Phi(&phi);
    // The comparison is exact on purpose: with nothing to fit, the values should not even pass
    // through a calculation that rounds them.
    EXPECT_EQ(zoom, zoom0);
    EXPECT_EQ(phi, phi0);
}

TEST_F(ControlWindowTest, TheLightKeysSwitchTheRig) {
    TestHost host(200, 150);
    std::vector<Object_*> house = House(host);
    host.SetObjects(house);
    player::CPreviewCtrl* control = host.Control();
    struct Case {
        LONG before;
        UINT key;
        LONG after;
    };
    // Key '0' turns the whole mask off when it is 31 and sets it to 31 from anything else, so 5
    // becomes 31 and not 0. A digit n flips bit n - 1: '1' takes 31 to 30 and back, '5' takes off
    // 16 and leaves 15.
    const Case cases[] = {{31, '0', 0},  {0, '0', 31},  {5, '0', 31},
                          {31, '1', 30}, {30, '1', 31}, {31, '5', 15}};
    for (const Case& c : cases) {
        control->SetLightsMask(c.before);
        SendMessageA(host.Window(), WM_KEYDOWN, c.key, 0);
        EXPECT_EQ(control->LightsMask(), c.after) << c.before << " " << c.key;
    }
    // Two rig lights on: two lights in the next frame.
    control->SetLightsMask(0x5);
    // The current lights are dropped so that the next paint has to build the list again from the
    // mask. 0x5 has bits 0 and 2 set, which gives the two lights expected.
    control->ReleaseLights();
    host.Paint();
    EXPECT_EQ(control->LightList().size(), 2u);
    Release(house);
}

TEST_F(ControlWindowTest, TwoControlsOnOneHostEngineDetachInOrder) {
    ASSERT_EQ(InitEngine(nullptr), S_OK);
    AllGlobals_* hostEngine = CurrentEngine();
    {
        // The controls' module is another module than the host's.
        engine::testing::ScopedSecondModule controls;
        // Two separate controls share the one engine here, so that the first detach leaves a user
        // behind and the second does not.
        auto first = playertest::NewControl(), second = playertest::NewControl();
        player::IWQ5PlayerPrivate4 *a = nullptr, *b = nullptr;
        ASSERT_EQ(first->QueryInterface(player::IID_IWQ5PlayerPrivate4, reinterpret_cast<void**>(&a)), S_OK);
        ASSERT_EQ(second->QueryInterface(player::IID_IWQ5PlayerPrivate4, reinterpret_cast<void**>(&b)), S_OK);
        const LONG users = player::Globals().engineUsers;
        for (player::IWQ5PlayerPrivate4* p : {a, b})
            EXPECT_EQ(p->AttachHostEngine(hostEngine, 364, 448, 288, 9, 32), S_OK);
        EXPECT_EQ(player::Globals().engineUsers, users + 2);
        EXPECT_EQ(CurrentEngine(), hostEngine);
        // The first control to go must not take the engine from the other: the module's current
        // engine stays the host's until b has detached as well, and just then the user count is
        // back at its starting value.
        EXPECT_EQ(a->AttachHostEngine(nullptr, 0, 0, 0, 0, 0), S_OK);
        EXPECT_EQ(CurrentEngine(), hostEngine);
        EXPECT_EQ(b->AttachHostEngine(nullptr, 0, 0, 0, 0, 0), S_OK);
        EXPECT_NE(CurrentEngine(), hostEngine);
        EXPECT_EQ(player::Globals().engineUsers, users);
        // These references come from the two QueryInterface calls and are given back while the
        // smart pointers still hold the controls.
        a->Release();
        b->Release();
    }
    // With the scope closed the host's module is the current one again, and its engine has
    // outlived both detaches. The host ends it itself with the call that pairs with InitEngine.
    EXPECT_EQ(CurrentEngine(), hostEngine);
    ExitEngine();
}

TEST_F(ControlWindowTest, WithoutDirect3DThePaintShowsTheNotice) {
    platform::d3d9::SetDirect3DAvailable(false);
    // A plain host window stands in for TestHost, so no host engine is handed to the control and
    // it has to look for Direct3D itself when it is attached.
    platform::axhost::HostWindow* window =
        platform::axhost::CreateHostWindow(nullptr, RECT{0, 0, 240, 80}, {});
    ASSERT_NE(window, nullptr);
    auto control = playertest::NewControl();
    // The recorded calls pile up over the life of the process, so the test notes how many there
    // were and later expects exactly one more.
    const size_t boxes = platform::testing::MessageBoxCalls().size();
    ASSERT_EQ(window->AttachControl(control.Get(), nullptr, true), S_OK);
    const platform::testing::Image shot = platform::testing::Snapshot(window->ControlWindow());
    // The setting outlasts this test, so it goes back on as soon as the picture is taken; later
    // tests that render need it.
    platform::d3d9::SetDirect3DAvailable(true);
    // The start-up tells once why there is no picture.
    const auto calls = platform::testing::MessageBoxCalls();
    ASSERT_EQ(calls.size(), boxes + 1);
    EXPECT_EQ(calls.back().text, "There is no Direct3D Version 9 available on this machine!");
    EXPECT_EQ(calls.back().type, static_cast<UINT>(MB_OK | MB_ICONERROR));
    platform::testing::SaveImage(shot, "player_no_directx");
    EXPECT_TRUE(playertest::Ctrl(control)->NoDirect3D());
    ASSERT_FALSE(shot.pixels.empty());
    // Black text at the top left on white; the rest stays white.
    int black = 0;
    // Counting black pixels in the top left 140 x 16 area, with a low bound of 20, shows that text
    // is there without depending on the shapes of a particular font.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 140; ++x)
            black += shot.ColorAt(x, y) == 0;
    EXPECT_GT(black, 20);
    EXPECT_EQ(shot.ColorAt(200, 60), 0xFFFFFFu);
    // The control is let go before the window that holds it is destroyed.
    window->ReleaseControl();
    DestroyWindow(window->Window());
}

TEST_F(ControlWindowTest, TheHostSetsTheViewVectorsAndReadsThemBack) {
    TestHost host(200, 150);
    std::vector<Object_*> house = House(host);
    host.SetObjects(house);
    host.Paint();
    const player::HostViewVectors set{
        {10, -5, 3}, {1, 1, 1}, {0, 0, 1}, {{-2, 2, 1.5f, -1.5f}, {-2, 2, 1.5f, -1.5f}}, {}};
    ASSERT_EQ(host.Private()->SetViewVectors(&set), S_OK);
    player::HostViewVectors got{};
    ASSERT_EQ(host.Private()->GetViewVectors(&got), S_OK);
    // The whole structure is compared byte by byte, which works because both sides start out
    // zeroed. It also shows that the host gets back what it passed, with no vector normalised or
    // recalculated on the way.
    EXPECT_EQ(std::memcmp(&got, &set, sizeof got), 0);
    // Home takes the view back from the host.
    SendMessageA(host.Window(), WM_KEYDOWN, VK_HOME, 0);
    ASSERT_EQ(host.Private()->GetViewVectors(&got), S_OK);
    // A changed eye is enough to show that the view no longer is the host's; what Home fits the
    // view to is left to other tests.
    EXPECT_NE(std::memcmp(got.eye, set.eye, sizeof got.eye), 0);
    Release(house);
}

TEST_F(ControlWindowTest, TheHostClearsItsSinkBeforeTheControlWindowGoes) {
    // The log is declared outside the inner scope because the sink writes to it through a pointer
    // while the host is being torn down, and it is read after that.
    std::vector<UINT> log;
    {
        TestHost host(100, 100);
        host.Sink().log = &log;
        host.Paint();
    }
    // Finding WM_PAINT proves that the log was connected. Without that, the missing WM_DESTROY
    // below would prove nothing.
    EXPECT_NE(std::find(log.begin(), log.end(), static_cast<UINT>(WM_PAINT)), log.end());
    // The control window's destruction never reaches the sink.
    EXPECT_EQ(std::find(log.begin(), log.end(), static_cast<UINT>(WM_DESTROY)), log.end());
}

TEST_F(ControlWindowTest, OverlaysAreLaidOutForTheClient) {
    TestHost host(200, 100);
    struct Case {
        const char* name;
        player::HostOverlay overlay;
        player::HostOverlayRect expected;
    };
    auto pixels = [](float x0, float x1, float y0, float y1, bool right, bool bottom) {
        player::HostOverlay o{};
        o.x0 = x0, o.x1 = x1, o.y0 = y0, o.y1 = y1;
        o.fromRight = right, o.fromBottom = bottom;
        return o;
    };
    // On the 200 x 100 client, x runs from 0.1 * 200 = 20 to 0.3 * 200 = 60 and y from 0.2 * 100 =
    // 20 to 0.5 * 100 = 50.
    player::HostOverlay fractions = pixels(0.1f, 0.3f, 0.2f, 0.5f, false, false);
    fractions.fractions = 1;
    // Measured from the right, x goes from 200 - 60 = 140 to 200 - 20 = 180, a width of 40. The
    // reference sizes 4 and 1 make the height 40 * 1 / 4 = 10, and the bottom edge lies at 100 -
    // 0.2 * 100 = 80, so the top is at 70. The y1 of 0.5 has no part in the result.
    player::HostOverlay following = pixels(0.1f, 0.3f, 0.2f, 0.5f, true, true);
    following.fractions = 1, following.heightFollowsWidth = 1;
    following.referenceWidth = 4, following.referenceHeight = 1;
    std::vector<Case> cases = {
        {"pixels from the right", pixels(10, 30, 5, 25, true, false), {170, 190, 5, 25, 0}},
        {"pixels from the bottom", pixels(10, 30, 5, 25, false, true), {10, 30, 75, 95, 0}},
        {"fractions", fractions, {20, 60, 20, 50, 0}},
        {"fractions, height from the width, from the corner", following, {140, 180, 70, 80, 0}},
    };
    // The vector gets its full size at once because the overlays keep pointers to its elements;
    // growing it later could move them and leave those pointers dangling.
    std::vector<player::HostOverlayRect> outputs(cases.size());
    std::vector<player::HostOverlay> overlays;
    for (size_t i = 0; i < cases.size(); ++i) {
        // The pointer is set before the overlay is copied into the list on the next line; set
        // afterwards, it would be missing from the copy that the control reads.
        cases[i].overlay.output = &outputs[i];
        overlays.push_back(cases[i].overlay);
    }
    overlays.push_back(pixels(0, 1, 0, 1, false, false)); // no output: left alone
    ASSERT_EQ(host.Private()->SetOverlays(&overlays), S_OK);
    for (size_t i = 0; i < cases.size(); ++i) {
        player::HostOverlayRect got{};
        ASSERT_EQ(host.Private()->GetOverlayRect(static_cast<LONG>(i), &got), S_OK);
        const player::HostOverlayRect& e = cases[i].expected;
        EXPECT_NEAR(got.left, e.left, 1e-4) << cases[i].name;
        EXPECT_NEAR(got.right, e.right, 1e-4) << cases[i].name;
        EXPECT_NEAR(got.top, e.top, 1e-4) << cases[i].name;
        EXPECT_NEAR(got.bottom, e.bottom, 1e-4) << cases[i].name;
    }
    player::HostOverlayRect untouched{1, 2, 3, 4, 5};
    // Index 4 is the overlay without an output: the call succeeds but writes nothing, so the
    // caller's rectangle keeps its 1.
    EXPECT_EQ(host.Private()->GetOverlayRect(static_cast<LONG>(cases.size()), &untouched), S_OK);
    EXPECT_EQ(untouched.left, 1);
    // Five overlays were set, so index 5 is the first one past the end. It fails, as do a negative
    // index and a null result pointer.
    EXPECT_EQ(host.Private()->GetOverlayRect(static_cast<LONG>(overlays.size()), &untouched), E_FAIL);
    EXPECT_EQ(host.Private()->GetOverlayRect(-1, &untouched), E_FAIL);
    EXPECT_EQ(host.Private()->GetOverlayRect(0, nullptr), E_FAIL);
    // Passing null takes the list away, after which even index 0, valid a moment ago, is refused.
    ASSERT_EQ(host.Private()->SetOverlays(nullptr), S_OK);
    EXPECT_EQ(host.Private()->GetOverlayRect(0, &untouched), E_FAIL);
}

TEST_F(ControlWindowTest, TheCursorFollowsTheModeAndTheNavigation) {
    TestHost host(100, 100);
    player::CPreviewCtrl* control = host.Control();
    auto cursorAfter = [&](wq5CursorTypes mode) {
        // The cursor is cleared first, so a cursor left over from the previous mode cannot pass
        // for the answer to this one.
        SetCursor(nullptr);
        EXPECT_EQ(control->SetCursorMode(mode), S_OK);
        // The low word of lParam is the hit test code and the high word the mouse message;
        // HTCLIENT says that the pointer is over the client area, where the mode applies.
        SendMessageA(host.Window(), WM_SETCURSOR, reinterpret_cast<WPARAM>(host.Window()),
                     MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        return GetCursor();
    };
    EXPECT_EQ(cursorAfter(static_cast<wq5CursorTypes>(36)), control->ModuleCursor(36)); // erase
    EXPECT_EQ(cursorAfter(static_cast<wq5CursorTypes>(3)), LoadCursorA(nullptr, IDC_ARROW));
    EXPECT_EQ(cursorAfter(static_cast<wq5CursorTypes>(15)), LoadCursorA(nullptr, IDC_WAIT));
    EXPECT_EQ(cursorAfter(static_cast<wq5CursorTypes>(0)), nullptr);
    EXPECT_EQ(cursorAfter(static_cast<wq5CursorTypes>(1)), control->ModuleCursor(17)); // rotate
    LONG previous = 0;
    // Mode 1 shows a cursor for the navigation that is possible at the moment. With rotation
    // disabled the same mode therefore falls back to the arrow, without another cursor being
    // chosen.
    host.Player()->DisableUserMovements(wq5UmvRotate, &previous);
    EXPECT_EQ(cursorAfter(static_cast<wq5CursorTypes>(1)), LoadCursorA(nullptr, IDC_ARROW));
}

TEST_F(ControlWindowTest, AZoomAboutAPointKeepsThatPointUnderThePointer) {
    TestHost host(200, 100);
    std::vector<Object_*> house = House(host);
    host.SetObjects(house);
    host.Paint();
    player::CPreviewCtrl* control = host.Control();
    // The point of the target plane under a client pixel.
    auto under = [&](POINT p) {
        // The lambda reads the live view at each call, so the same pixel gives different points
        // before and after the zoom.
        const player::ViewDescription& v = control->View();
        const D3DXVECTOR3 d = v.target - v.camera;
        // This is the line of sight crossed with the up vector, the view's horizontal axis, scaled
        // to length 1 below. v.up is used as it stands, so the result holds for an up vector of
        // length 1 at right angles to the line of sight.
        D3DXVECTOR3 right(d.y * v.up.z - d.z * v.up.y, d.z * v.up.x - d.x * v.up.z,
                          d.x * v.up.y - d.y * v.up.x);
        right /= std::sqrt(right.x * right.x + right.y * right.y + right.z * right.z);
        // The window's middle need not be at the target: a zoom about a point can shift left,
        // right, top and bottom to one side, so the offset is counted from their middle.
        const float cx = (v.left + v.right) / 2, cy = (v.top + v.bottom) / 2;
        // Pixel (150, 30) lies 150 / 200 - 0.5 = 0.25 of the view's width to the right of the
        // middle and 0.5 - 30 / 100 = 0.2 of its height above it. The y term is reversed because
        // client y runs down.
        return v.target + right * (cx + (p.x / 200.0f - 0.5f) * (v.right - v.left)) +
               v.up * (cy + (0.5f - p.y / 100.0f) * (v.top - v.bottom));
    };
    const POINT pointer{150, 30};
    const D3DXVECTOR3 before = under(pointer), centre = under(POINT{100, 50});
    const float width = control->View().right - control->View().left;
    control->ZoomView(0.5f, true, &pointer);
    const D3DXVECTOR3 after = under(pointer);
    EXPECT_NEAR(after.x, before.x, 1e-4);
    EXPECT_NEAR(after.y, before.y, 1e-4);
    EXPECT_NEAR(after.z, before.z, 1e-4);
    // And the engine draws that point under the pointer (its device y runs down).
    D3DXMATRIX viewProjection;
    ASSERT_EQ(GetViewViewProjection(control->EngineView(), &viewProjection), S_OK);
    D3DXVECTOR3 device;
    D3DXVec3TransformCoord(&device, &before, &viewProjection);
    // Pixel 150 of 200 is 0.5 in device x and pixel 30 of 100 is -0.4 in device y. This checks the
    // engine's own matrix, while the lambda above checks the control's view description.
    EXPECT_NEAR(device.x, 2 * 150 / 200.0f - 1, 1e-3);
    EXPECT_NEAR(device.y, 2 * 30 / 100.0f - 1, 1e-3);
    EXPECT_NEAR(control->View().right - control->View().left, width / 2, 1e-5);
    // The view's centre moved towards the pointer.
    const D3DXVECTOR3 moved = under(POINT{100, 50}) - centre;
    // A zoom about the middle of the window would leave this distance at 0, so it shows that the
    // pointer was really used as the fixed point.
    EXPECT_GT(std::sqrt(moved.x * moved.x + moved.y * moved.y + moved.z * moved.z), 0.1f);
    Release(house);
}

// The play button with nothing animated starts nothing and leaves the focus (the animation tests
// press it with an animated object).
TEST_F(ControlWindowTest, TheAnimationButtonsCountOnlyAsClicks) {
    TestHost host(100, 100);
    SetFocus(nullptr);
    SendMessageA(host.Window(), WM_COMMAND, MAKEWPARAM(58006, 0), 0);
    EXPECT_NE(GetFocus(), host.Window());
    for (WORD command : {58007}) {
        SetFocus(nullptr);
        // The high word of wParam is the notification code. A click is 0, so the same command with
        // 1 must leave the focus alone; clearing the focus beforehand means that the click alone
        // can have brought it to the window.
        SendMessageA(host.Window(), WM_COMMAND, MAKEWPARAM(command, 1), 0);
        EXPECT_NE(GetFocus(), host.Window()) << command;
        SendMessageA(host.Window(), WM_COMMAND, MAKEWPARAM(command, 0), 0);
        EXPECT_EQ(GetFocus(), host.Window()) << command;
    }
}

TEST_F(ControlWindowTest, TheHostTakesTheEnginesViewOver) {
    TestHost host(200, 150);
    std::vector<Object_*> house = House(host);
    host.SetObjects(house);
    host.Paint();
    View_* view = host.Control()->EngineView();
    ASSERT_NE(view, nullptr);
    const D3DXVECTOR3 eye(20, 0, 5), target(0, 0, 0), up(0, 0, 1);
    // The camera is changed on the engine's view, past the control. The control's description does
    // not follow until SyncViewFromEngine copies it over.
    ASSERT_EQ(SetViewCamera(view, &eye, &target, &up), S_OK);
    ASSERT_EQ(host.Private()->SyncViewFromEngine(), S_OK);
    EXPECT_FLOAT_EQ(host.Control()->View().camera.x, 20);
    player::HostViewVectors got{};
    ASSERT_EQ(host.Private()->GetViewVectors(&got), S_OK);
    EXPECT_FLOAT_EQ(got.eye[0], 20); // the host's view stays until Home
    Release(house);
}

TEST_F(ControlWindowTest, WalkingSteersByThePointersZoneAndTheClipPlanesFollow) {
    TestHost host(400, 300);
    ShowHouse(host);
    player::CPreviewCtrl* control = host.Control();
    ASSERT_EQ(host.Player()->put_Walkthrough(VARIANT_TRUE), S_OK);
    // A copy again, as the later positions are measured against it while View() goes on changing.
    const player::ViewDescription start = control->View();
    control->SteerWalk(POINT{200, 160}, true); // the middle: standing still
    EXPECT_EQ(control->WalkZoneShown(), 4);
    EXPECT_EQ(GetCursor(), control->ModuleCursor(wq5CursorFlyNOMOVE));
    EXPECT_EQ(control->View().camera, start.camera);
    // With false as the second argument the call updates zone and cursor but takes no step, so the
    // camera must be exactly where it was although the pointer is in a steering zone.
    control->SteerWalk(POINT{10, 10}, false); // only the zone and the cursor
    EXPECT_EQ(control->WalkZoneShown(), 0);
    EXPECT_EQ(GetCursor(), control->ModuleCursor(wq5CursorFlyLEFTUP));
    EXPECT_EQ(control->View().camera, start.camera);
    control->SteerWalk(POINT{200, 10}, true); // straight ahead
    const player::ViewDescription& walked = control->View();
    const D3DXVECTOR3 heading = start.target - start.camera, moved = walked.camera - start.camera;
    // A positive dot product in the x-y plane means a step towards where the view was looking. The
    // z of the heading is left out since walking keeps the eye's height, which the next check asks
    // for.
    EXPECT_GT(heading.x * moved.x + heading.y * moved.y, 0);
    EXPECT_FLOAT_EQ(moved.z, 0);
    const player::ClipDistances clip = control->ClipPlanes();
    EXPECT_GT(clip.farDistance, clip.nearDistance);
    EXPECT_GT(clip.nearDistance, 0);
    const platform::testing::Image shot = host.Paint();
    platform::testing::SaveImage(shot, "player_house_walked");
    EXPECT_GT(Covered(shot), 0.05);
}

// Projects the house's box corners through the engine view: the largest |x| or |y|.
float ProjectedExtent(player::CPreviewCtrl& control, Object_* object) {
    D3DXMATRIX viewProjection;
    // gtest's ASSERT macros return without a value and so do not compile in a function that
    // returns a float; EXPECT reports the failure and carries on.
    EXPECT_EQ(GetViewViewProjection(control.EngineView(), &viewProjection), S_OK);
    D3DXVECTOR3 lo, hi;
    EXPECT_EQ(ObjectGetBoundingBox(object, &lo, &hi), S_OK);
    float extent = 0;
    for (int i = 0; i < 8; ++i) {
        // The three low bits of i choose between low and high for x, y and z: i = 5, binary 101,
        // is the corner (hi.x, lo.y, hi.z).
        const D3DXVECTOR3 corner((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z);
        D3DXVECTOR4 p;
        D3DXVec3Transform(&p, &corner, &viewProjection);
        // Dividing by w gives device coordinates, in which the window's edges lie at -1 and 1. An
        // extent of 1 thus means that the box just touches an edge and 0.5 that it reaches
        // halfway; this holds for corners in front of the camera.
        extent = std::max({extent, std::fabs(p.x / p.w), std::fabs(p.y / p.w)});
    }
    return extent;
}

TEST_F(ControlWindowTest, FittingTheViewToTheSceneMakesTheProjectedBoxFillIt) {
    TestHost host(300, 200);
    std::vector<Object_*> house = House(host);
    host.SetObjects(house);
    host.Paint();
    player::CPreviewCtrl& control = *host.Control();
    control.ZoomView(2.0f, false, nullptr); // the house small in the middle
    // ProjectedExtent reads the engine's matrix, not the control's description, so a changed view
    // has to be applied before each measurement.
    ASSERT_TRUE(control.ApplyViewIfChanged(true));
    const float before = ProjectedExtent(control, house[0]);
    EXPECT_GT(before, 0.05f);
    EXPECT_LT(before, 0.95f);
    control.FitViewToScene();
    ASSERT_TRUE(control.ApplyViewIfChanged(false));
    // The extent is the larger of the two directions, so exactly 1 means that the box reaches an
    // edge in one of them and stays within the window in the other.
    EXPECT_NEAR(ProjectedExtent(control, house[0]), 1.0f, 1e-3);
    Release(house);
}

// ShowAll puts the projected box in the middle of the window, inside it on every side.
TEST_F(ControlWindowTest, ShowAllCentresTheProjectedBoxAndKeepsItInside) {
    TestHost host(240, 240);
    std::vector<Object_*> house = House(host);
    host.SetObjects(house);
    host.Paint();
    player::CPreviewCtrl& control = *host.Control();
    ASSERT_EQ(host.Player()->ShowAll(), S_OK);
    ASSERT_TRUE(control.ApplyViewIfChanged(false));
    D3DXMATRIX viewProjection;
    ASSERT_EQ(GetViewViewProjection(control.EngineView(), &viewProjection), S_OK);
    D3DXVECTOR3 lo, hi;
    ASSERT_EQ(ObjectGetBoundingBox(house[0], &lo, &hi), S_OK);
    // The limits start far outside in the wrong direction, so the first corner replaces all four
    // of them.
    float x0 = 1e30f, x1 = -1e30f, y0 = 1e30f, y1 = -1e30f;
    for (int i = 0; i < 8; ++i) {
        const D3DXVECTOR3 corner((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z);
        D3DXVECTOR4 p;
        D3DXVec3Transform(&p, &corner, &viewProjection);
        x0 = std::min(x0, p.x / p.w), x1 = std::max(x1, p.x / p.w);
        y0 = std::min(y0, p.y / p.w), y1 = std::max(y1, p.y / p.w);
    }
    // The middle of the projected box is checked with a wider tolerance than the fit above; the
    // strict checks are the four below, which keep each side off the window's edge.
    EXPECT_NEAR((x0 + x1) / 2, 0.0f, 0.05f);
    EXPECT_NEAR((y0 + y1) / 2, 0.0f, 0.05f);
    EXPECT_GT(x0, -1.0f);
    EXPECT_LT(x1, 1.0f);
    EXPECT_GT(y0, -1.0f);
    EXPECT_LT(y1, 1.0f);
    Release(house);
}

TEST_F(ControlWindowTest, TheTargetMovesOntoANearSurfaceKeepingTheApparentSize) {
    TestHost host(200, 200);
    ShowHouse(host);
    player::CPreviewCtrl& control = *host.Control();
    const player::ViewDescription shown = control.View();
    const D3DXVECTOR3 lo = shown.sceneMin, hi = shown.sceneMax, centre = (lo + hi) * 0.5f;
    const D3DXVECTOR3 box = hi - lo;
    // Distances are given as parts of the box's diagonal, so the cases do not depend on the size
    // of the house.
    const float diagonal = std::sqrt(box.x * box.x + box.y * box.y + box.z * box.z);
    struct Case {
        float away; // the camera's distance in front of the wall at the box's near side
        bool moves;
    };
    // At 0.1 of the diagonal the wall is near enough for the target to move onto it; at 0.6 the
    // target and the view's size must stay as the host set them.
    for (const Case c : {Case{0.1f, true}, Case{0.6f, false}}) {
        const float eyeY = lo.y - c.away * diagonal;
        // Eye and target share x and z, so the camera looks straight along y at the middle of the
        // near wall and the surface it meets lies at lo.y.
        const player::HostViewVectors set{{centre.x, eyeY, centre.z},
                                          {centre.x, centre.y, centre.z},
                                          {0, 0, 1},
                                          {{-2, 2, 2, -2}, {-2, 2, 2, -2}},
                                          {}};
        ASSERT_EQ(host.Private()->SetViewVectors(&set), S_OK);
        host.Paint();
        control.PullTargetToSurface();
        const player::ViewDescription& v = control.View();
        if (!c.moves) {
            EXPECT_FLOAT_EQ(v.target.y, centre.y) << c.away;
            EXPECT_FLOAT_EQ(v.right, 2) << c.away;
            continue;
        }
        // The wall of the near side, seen straight on: its distance over the target's.
        EXPECT_NEAR(v.target.y, lo.y, 0.02f * diagonal);
        // The apparent size stays when the view's window shrinks with the target's distance. If
        // the wall is 1 away and the centre was 4 away, the scale is 0.25 and the right edge goes
        // from 2 to 0.5.
        const float scale = (v.target.y - eyeY) / (centre.y - eyeY);
        EXPECT_NEAR(v.right, 2 * scale, 1e-3);
        EXPECT_NEAR(v.top, 2 * scale, 1e-3);
    }
}

TEST_F(ControlWindowTest, EndingTheMouseCaptureReleasesItAndPostsTheCaptureMessage) {
    TestHost host(100, 100);
    player::CPreviewCtrl& control = *host.Control();
    // This call also counts in the check below: had it posted a message without a capture, two
    // would be found at the end and not one.
    control.EndMouseCapture(); // not captured: nothing
    control.BeginMouseCapture();
    EXPECT_TRUE(control.MouseCaptured());
    EXPECT_EQ(GetCapture(), host.Window());
    control.EndMouseCapture();
    EXPECT_FALSE(control.MouseCaptured());
    EXPECT_EQ(GetCapture(), nullptr);
    MSG message;
    int posted = 0;
    // The message is posted, not sent, so it waits in the queue. The filter takes out this one
    // message number and leaves the rest of the window's messages where they are.
    while (PeekMessageA(&message, host.Window(), player::CPreviewCtrl::kMessageCaptureEnded,
                        player::CPreviewCtrl::kMessageCaptureEnded, PM_REMOVE))
        ++posted;
    EXPECT_EQ(posted, 1);
    EXPECT_EQ(control.GetModifierKeys(), 0); // no key is held
}

} // namespace

namespace {

// An ObjectURL put before the control has its view waits for the first paint, which starts its
// download into the entry made for it, not into whatever entry was current.
TEST_F(ControlWindowTest, ThePendingObjectLoadStartsAtTheFirstPaintIntoItsOwnEntry) {
    TestHost host(200, 150);
    player::CPreviewCtrl* control = host.Control();
    ASSERT_FALSE(control->ViewExists());
    const std::string address = (dir_.path() / "missing.z3q").string();
    // The address is widened character by character, which is right for plain ASCII paths. The
    // caller owns the BSTR and frees it after the property has been set.
    BSTR url = SysAllocString(std::u16string(address.begin(), address.end()).c_str());
    ASSERT_EQ(host.Player()->put_ObjectURL(url), S_OK);
    SysFreeString(url);
    EXPECT_TRUE(control->LoadPending());
    // At this point the load is no more than a note that it is due; the entry for it is made when
    // the download starts.
    EXPECT_EQ(control->Objects().Count(), 0);
    // Entries a script added meanwhile, the second current.
    LONG first = -1, second = -1;
    BSTR none = SysAllocString(u"");
    ASSERT_EQ(host.Player()->AddObject(none, &first), S_OK);
    ASSERT_EQ(host.Player()->AddObject(none, &second), S_OK);
    SysFreeString(none);
    // Making the second entry current sets the trap: a download that took the current entry would
    // overwrite it, and the checks after the paint would find the address there.
    control->Objects().current = second;
    EXPECT_EQ(control->StartPendingObjectDownload(), 1) << "not started yet: nothing happens";
    EXPECT_TRUE(control->LoadPending());
    host.Paint();
    EXPECT_FALSE(control->LoadPending());
    // Two entries come from the script and one from the load that the paint started, so the load's
    // own entry has index 2.
    ASSERT_EQ(control->Objects().Count(), 3);
    EXPECT_EQ(control->Objects().Find(second)->url, "") << "the current entry keeps what it had";
    EXPECT_EQ(control->Objects().current, second);
    ASSERT_NE(control->Objects().Find(2), nullptr);
    EXPECT_EQ(control->Objects().Find(2)->url, address);
    // The download of the missing file fails on its own; it ends before the control goes.
    for (int i = 0; i < 1000 && control->DownloadsRunning(); ++i) {
        // The download reports back through the message loop, so the wait has to pump. A thousand
        // rounds with 5 ms of sleep give it at least 5 seconds before the check below fails.
        platform::testing::PumpUntilIdle();
        Sleep(5);
    }
    EXPECT_FALSE(control->DownloadsRunning());
}

} // namespace

namespace {

// With DelayBeforeLoad the start-up sets timer 55 instead of loading: paints meanwhile start
// nothing, the timer's tick starts the load, and a later tick of the same timer (the preview
// delay's) starts no second one.
TEST_F(ControlWindowTest, DelayBeforeLoadHoldsThePendingLoadUntilItsTimer) {
    TestHost host(200, 150);
    player::CPreviewCtrl* control = host.Control();
    ASSERT_EQ(host.Player()->put_DelayBeforeLoad(150), S_OK);
    const std::string address = (dir_.path() / "missing.z3q").string();
    BSTR url = SysAllocString(std::u16string(address.begin(), address.end()).c_str());
    ASSERT_EQ(host.Player()->put_ObjectURL(url), S_OK);
    SysFreeString(url);
    // The time is taken before the paint that sets the timer, so the measured span includes the
    // whole wait.
    const DWORD start = GetTickCount();
    host.Paint();
    EXPECT_TRUE(control->LoadDelayed());
    host.Paint();
    // On a slow machine the delay may be over before this line, and the load could then rightly
    // have begun, so the checks apply just while there is time left. The bound is 140 and not 150
    // because GetTickCount moves in steps of some milliseconds.
    if (GetTickCount() - start < 140) {
        EXPECT_TRUE(control->LoadPending()) << "a paint before the delay starts nothing";
        EXPECT_EQ(control->Objects().Count(), 0);
    }
    for (int i = 0; i < 400 && control->LoadPending(); ++i) {
        platform::testing::PumpUntilIdle();
        Sleep(5);
    }
    EXPECT_GE(GetTickCount() - start, 140u);
    EXPECT_FALSE(control->LoadPending());
    EXPECT_FALSE(control->LoadDelayed());
    ASSERT_EQ(control->Objects().Count(), 1);
    EXPECT_EQ(control->Objects().Find(0)->url, address);
    // The object count must stay at 1 here: a tick that arrives once the pending load has started
    // must not make a second entry.
    SendMessageA(host.Window(), WM_TIMER, player::CPreviewCtrl::kTimerPreviewDelay, 0);
    EXPECT_EQ(control->Objects().Count(), 1);
    for (int i = 0; i < 1000 && control->DownloadsRunning(); ++i) {
        platform::testing::PumpUntilIdle();
        Sleep(5);
    }
    EXPECT_FALSE(control->DownloadsRunning());
}

} // namespace

namespace {

HRESULT PutObjectUrl(IWQ5Player2* player, const std::string& text) {
    BSTR url = SysAllocString(std::u16string(text.begin(), text.end()).c_str());
    const HRESULT hr = player->put_ObjectURL(url);
    SysFreeString(url);
    return hr;
}

// Clearing ObjectURL drops the load that waited for the old address, before the start-up and
// during DelayBeforeLoad's wait; neither a paint nor a late tick of timer 55 starts it then.
TEST_F(ControlWindowTest, ClearingObjectURLDropsTheLoadThatWaitedForIt) {
    const std::string address = (dir_.path() / "missing.z3q").string();
    // With 0 the address is cleared before any paint, so before the start-up. With 5000 a paint
    // has begun the wait, and the delay is so long that the real timer should not fire during the
    // test.
    for (const LONG delay : {0, 5000}) {
        TestHost host(200, 150);
        player::CPreviewCtrl* control = host.Control();
        ASSERT_EQ(host.Player()->put_DelayBeforeLoad(delay), S_OK);
        ASSERT_EQ(PutObjectUrl(host.Player(), address), S_OK);
        if (delay != 0) {
            host.Paint();
            ASSERT_TRUE(control->LoadDelayed());
        }
        ASSERT_EQ(PutObjectUrl(host.Player(), ""), S_OK);
        EXPECT_FALSE(control->LoadPending()) << delay;
        EXPECT_FALSE(control->LoadDelayed()) << delay;
        host.Paint();
        // The tick is sent by hand, as one already on its way when the address was cleared would
        // arrive. Pumping afterwards lets anything it might have set off show up in the checks.
        SendMessageA(host.Window(), WM_TIMER, player::CPreviewCtrl::kTimerDelayBeforeLoad, 0);
        platform::testing::PumpUntilIdle();
        EXPECT_EQ(control->Objects().Count(), 0) << delay;
        EXPECT_FALSE(control->DownloadsRunning()) << delay;
    }
}

// While the download panel tells of a download, the pointer where the navigation does not
// decide (here the window's border) gets the wait cursor, and the input hook hears of it; over
// the client the navigation's cursor stays. Without the status, or with the control disabled,
// nothing waits.
TEST_F(ControlWindowTest, TheDownloadStatusShowsTheWaitCursorWhereTheNavigationDoesNotDecide) {
    TestHost host(200, 150);
    player::CPreviewCtrl* control = host.Control();
    host.Paint();
    ASSERT_EQ(control->SetCursorMode(static_cast<wq5CursorTypes>(5)), S_OK); // IDC_HAND
    playertest::QuietInputHook hook;
    ASSERT_EQ(host.Private()->SetInputHook(&hook), S_OK);
    // Clearing the cursor first makes GetCursor report what this one message led to. The hit test
    // code varies so that the same question can be asked over the border and over the client area.
    auto cursorAt = [&](LRESULT hitTest) {
        SetCursor(nullptr);
        SendMessageA(host.Window(), WM_SETCURSOR, reinterpret_cast<WPARAM>(host.Window()),
                     MAKELPARAM(static_cast<WORD>(hitTest), WM_MOUSEMOVE));
        return GetCursor();
    };
    const HCURSOR wait = LoadCursorA(nullptr, IDC_WAIT), hand = LoadCursorA(nullptr, IDC_HAND);
    // This is the state without a status: the border gives no wait cursor and the hook hears
    // nothing, so what follows can be put down to the panel.
    EXPECT_NE(cursorAt(HTBORDER), wait);
    EXPECT_TRUE(hook.cursors.empty());

    player::StatusRecord record;
    control->InitStatus(record, 150, 146, 0);
    control->ShowStatusText(record, "Loading 3D geometry");
    control->ShowStatus(record);
    host.Paint();
    ASSERT_TRUE(control->PanelShown());
    EXPECT_EQ(cursorAt(HTBORDER), wait);
    // 32514 is the resource number behind IDC_WAIT, so the hook is told the system's number for
    // the wait cursor. Over the client it is told 5, the mode set at the start.
    EXPECT_EQ(hook.cursors, (std::vector<LONG>{32514}));
    EXPECT_EQ(cursorAt(HTCLIENT), hand);
    EXPECT_EQ(hook.cursors, (std::vector<LONG>{32514, 5}));

    ASSERT_EQ(host.Player()->put_Enabled(VARIANT_FALSE), S_OK);
    // The record is emptied so that the check below sees calls made while the control is disabled
    // and not the two from before.
    hook.cursors.clear();
    EXPECT_NE(cursorAt(HTBORDER), wait);
    EXPECT_NE(cursorAt(HTCLIENT), hand);
    EXPECT_TRUE(hook.cursors.empty());
    ASSERT_EQ(host.Player()->put_Enabled(VARIANT_TRUE), S_OK);

    control->RemoveStatus(record, true);
    EXPECT_NE(cursorAt(HTBORDER), wait);
    EXPECT_TRUE(hook.cursors.empty());
    // The hook is a local variable, so the control has to forget it before it goes out of scope.
    ASSERT_EQ(host.Private()->SetInputHook(nullptr), S_OK);
}

} // namespace
