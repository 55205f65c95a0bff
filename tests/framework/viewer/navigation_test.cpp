// Navigation by injected mouse, wheel and keys on the test clock: spin throws, clicks that stop
// and resume a spin, wheel zoom towards the picked point, walking keys, fitting, Escape, dolly.
#include "tests/framework/viewer/viewer_fixture.h"

#include "platform/testing/driver/driver.h"
#include "platform/testing/seams.h"

#include <cmath>

namespace {

using platform::testing::PumpUntilIdle;
using platform::user32::InjectKey;
using platform::user32::InjectMouseButton;
using platform::user32::InjectMouseMove;
using wq5test::ExpectVec;

// A sink that records the calls and handles left releases when asked.
class Sink : public Q3DVMouseEventSink {
public:
    bool handleLeftUp = false;
    int moves = 0, leftDowns = 0, leftUps = 0;
    bool OnMouseMove(POINT, ViewerPickInfo*) override { return ++moves, false; }
    bool OnTrackCursor(POINT, ViewerPickInfo*) override { return false; }
    bool OnLButtonDown(POINT, ViewerPickInfo*) override { return ++leftDowns, false; }
    bool OnLButtonUp(POINT, ViewerPickInfo*, BYTE*) override { return ++leftUps, handleLeftUp; }
    bool OnRButtonDown(POINT, ViewerPickInfo*) override { return false; }
    bool OnRButtonUp(POINT, ViewerPickInfo*, BYTE*) override { return false; }
    bool OnMButtonDown(POINT, ViewerPickInfo*) override { return false; }
    bool OnMButtonUp(POINT, ViewerPickInfo*) override { return false; }
};

class Navigation : public wq5test::ViewerTest {
protected:
    void SetUp() override {
        ViewerTest::SetUp();
        platform::testing::SetTicks(100000);
        Object_* object = MakeCube();
        viewer->AddObjects(&object, 1, nullptr);
        SetForegroundWindow(host.GetSafeHwnd());
        viewer->SetFocus();
    }
    // A point of the viewer's client area on the screen.
    POINT Screen(int x, int y) {
        POINT p{x, y};
        ClientToScreen(viewer->GetSafeHwnd(), &p);
        return p;
    }
    void Move(int x, int y) {
        InjectMouseMove(Screen(x, y));
        PumpUntilIdle();
    }
    void Button(int button, bool down, int x, int y) {
        InjectMouseButton(button, down, Screen(x, y));
        PumpUntilIdle();
    }
    void Key(int key, bool down) {
        InjectKey(key, down);
        PumpUntilIdle();
    }
    // A left drag by dx in steps of 10 pixels, released after ms on the clock.
    void Drag(int dx, uint32_t ms) {
        Move(150, 100);
        Button(0, true, 150, 100);
        for (int x = 10; x <= dx; x += 10)
            Move(150 + x, 100);
        platform::testing::AdvanceTicks(ms);
        Button(0, false, 150 + dx, 100);
    }
    D3DXVECTOR3 Eye() {
        D3DXVECTOR3 eye;
        viewer->GetCamera(&eye, nullptr, nullptr);
        return eye;
    }
    D3DXVECTOR3 Target() {
        D3DXVECTOR3 target;
        viewer->GetCamera(nullptr, &target, nullptr);
        return target;
    }
};

TEST_F(Navigation, AQuickDragThrowsASpinAndASlowOneDoesNot) {
    struct Case {
        uint32_t releaseAfter;
        bool spins;
    };
    for (const Case c : {Case{150, true}, Case{0, true}, Case{600, false}}) {
        viewer->SetSpin(0, 0, true);
        Drag(40, c.releaseAfter);
        float x = 0, y = 0;
        viewer->GetSpin(&x, &y, nullptr);
        EXPECT_TRUE(std::isfinite(x) && std::isfinite(y)) << c.releaseAfter;
        const float t = static_cast<float>(std::max<uint32_t>(c.releaseAfter, 1));
        EXPECT_FLOAT_EQ(x, c.spins ? -40.0f / t * 500.0f / 3.0f : 0.0f) << c.releaseAfter;
        EXPECT_FLOAT_EQ(y, 0.0f);
        EXPECT_TRUE(viewer->HasUserNavigated());
        int32_t kind = -1;
        viewer->GetNavigation(&kind, nullptr);
        EXPECT_EQ(kind, 0); // the release ended the orbit drag
        EXPECT_FALSE(viewer->CaptureHeld());
    }
}

TEST_F(Navigation, AClickStopsASpinAndASinkHandledReleaseResumesIt) {
    Sink sink;
    viewer->SetMouseSink(&sink);
    for (const bool handled : {false, true}) {
        viewer->SetSpin(7, 3, true);
        sink.handleLeftUp = handled;
        Move(150, 100);
        Button(0, true, 150, 100);
        Move(151, 100); // within the drag threshold: a click, yet the spin stops
        float x = 1, y = 1;
        viewer->GetSpin(&x, &y, nullptr);
        EXPECT_EQ(x, 0.0f);
        Button(0, false, 151, 100);
        viewer->GetSpin(&x, &y, nullptr);
        EXPECT_EQ(x, handled ? 7.0f : 0.0f) << handled;
        EXPECT_EQ(y, handled ? 3.0f : 0.0f) << handled;
    }
    EXPECT_EQ(sink.leftDowns, 2);
    EXPECT_EQ(sink.leftUps, 2);
    EXPECT_GE(sink.moves, 2);
    viewer->SetMouseSink(nullptr);
    viewer->SetSpin(0, 0, true);
}

TEST_F(Navigation, TheSpinOrbitsEveryFrameByItsSpeedTimesTheFrameTime) {
    viewer->SetOneShotRedraw(true);
    const D3DXVECTOR3 before = Eye();
    viewer->RedrawNow(); // the frame time starts here
    viewer->SetSpin(100, 0, true);
    platform::testing::AdvanceTicks(50);
    viewer->RedrawNow();
    // 100 / 200 x 50 = 25 pixels of orbit: 25 / 200 radians about Z through the centre.
    const D3DXVECTOR3 after = Eye();
    const float turned = std::atan2(after.x, -after.y) - std::atan2(before.x, -before.y);
    EXPECT_NEAR(std::fabs(turned), 25.0f / 200.0f, 1e-4f);
    EXPECT_NEAR(D3DXVec3Length(&after), D3DXVec3Length(&before), 1e-4f);
    viewer->SetSpin(0, 0, true);
}

TEST_F(Navigation, TheWheelMovesWholeNotchTenthsTowardsThePickedPoint) {
    Move(150, 100); // the cube's front face under the cursor
    ViewerPickInfo pick;
    const POINT centre = Screen(150, 100);
    ASSERT_TRUE(viewer->Pick(centre.x, centre.y, &pick));
    ASSERT_TRUE(pick.hit) << "the cube is not under the viewer's centre";
    if (pick.material) QVReleaseMaterial(&pick.material);
    const D3DXVECTOR3 hit = pick.position;

    const D3DXVECTOR3 start = Eye();
    SendMessageA(viewer->GetSafeHwnd(), WM_MOUSEWHEEL, MAKEWPARAM(0, 60), MAKELPARAM(centre.x, centre.y));
    ExpectVec(Eye(), start.x, start.y, start.z);
    EXPECT_EQ(SendMessageA(viewer->GetSafeHwnd(), WM_MOUSEWHEEL, MAKEWPARAM(0, 240),
                           MAKELPARAM(centre.x, centre.y)),
              1);
    const D3DXVECTOR3 expected = start + (hit - start) * 0.2f;
    ExpectVec(Eye(), expected.x, expected.y, expected.z);
    EXPECT_TRUE(viewer->HasUserNavigated());
}

TEST_F(Navigation, PageUpRaisesOnlyTogetherWithAnArrowKey) {
    Move(150, 100);
    const D3DXVECTOR3 eye = Eye(), target = Target();
    Key(VK_PRIOR, true);
    Key(VK_PRIOR, false);
    ExpectVec(Eye(), eye.x, eye.y, eye.z);
    EXPECT_FALSE(viewer->Walking());

    Key(VK_UP, true); // walks forward by 200 pixels' worth
    EXPECT_TRUE(viewer->Walking());
    const D3DXVECTOR3 walked = Eye(), walkedTarget = Target();
    Key(VK_PRIOR, true);
    // v = cube diagonal x 0.006 / 10; Page Up raises both by v / 20 x 200 on top of the walk.
    const float v = 2 * std::sqrt(3.0f) * 0.006f / 10.0f;
    const float forward = walked.y - eye.y;
    EXPECT_NEAR(forward, v / 20 * 200, 1e-5f);
    EXPECT_NEAR(Eye().z - walked.z, v / 20 * 200, 1e-5f);
    EXPECT_NEAR(Target().z - walkedTarget.z, v / 20 * 200, 1e-5f);
    EXPECT_NEAR(Target().z - target.z, Eye().z - eye.z, 1e-6f);
    Key(VK_PRIOR, false);
    EXPECT_FALSE(viewer->Walking()); // any release ends keyboard walking
    Key(VK_UP, false);
}

TEST_F(Navigation, AFitsAndEscapeEndsADrag) {
    const D3DXVECTOR3 fitted = Eye();
    const D3DXVECTOR3 away(5, -9, 2), origin(0, 0, 0);
    viewer->SetCamera(&away, &origin, nullptr, true);
    Key('A', true);
    Key('A', false);
    const D3DXVECTOR3 refitted = Eye();
    // The same distance from the centre along the new direction.
    EXPECT_NEAR(D3DXVec3Length(&refitted), D3DXVec3Length(&fitted), 1e-4f);

    Move(150, 100);
    Button(0, true, 150, 100);
    EXPECT_EQ(viewer->DragKind(), 2);
    EXPECT_TRUE(viewer->CaptureHeld());
    Key(VK_ESCAPE, true);
    Key(VK_ESCAPE, false);
    EXPECT_EQ(viewer->DragKind(), 0);
    EXPECT_FALSE(viewer->CaptureHeld());
    const D3DXVECTOR3 still = Eye();
    Move(190, 100); // no orbit after Escape
    ExpectVec(Eye(), still.x, still.y, still.z);
    Button(0, false, 190, 100);
}

TEST_F(Navigation, TheRightButtonDolliesOnlyWithExtendedNavigation) {
    for (const bool extended : {true, false}) {
        viewer->SetExtendedNavigation(extended);
        const D3DXVECTOR3 eye = Eye();
        D3DXVECTOR3 ahead = Target() - eye;
        D3DXVec3Normalize(&ahead, &ahead);
        Move(150, 100);
        Button(1, true, 150, 100);
        for (int y = 110; y <= 130; y += 10)
            Move(150, y); // the first move stays within the threshold
        Button(1, false, 150, 130);
        const D3DXVECTOR3 moved = Eye() - eye;
        const float along = D3DXVec3Dot(&moved, &ahead);
        EXPECT_NEAR(along, extended ? 2 * 10 * 0.015f : 0.0f, 1e-5f) << extended;
        float x = 0;
        viewer->GetSpin(&x, nullptr, nullptr);
        EXPECT_EQ(x, 0.0f); // no throw from the right button
    }
}

TEST_F(Navigation, WalkingSteersByTheCursorOffsetEveryTwentyMilliseconds) {
    viewer->SetNavigation(2, 0, true);
    Move(150, 100);
    Button(0, true, 150, 100);
    EXPECT_TRUE(viewer->Walking());
    Move(150, 80); // 20 pixels above the press: forward, no turn
    const D3DXVECTOR3 eye = Eye();
    platform::testing::AdvanceClock(100); // five walk steps
    // v = diagonal x 0.006 / 10; each step moves v / 20 x 20 along the view's ground direction.
    const float v = 2 * std::sqrt(3.0f) * 0.006f / 10.0f;
    EXPECT_NEAR(Eye().y - eye.y, 5 * v / 20 * 20, 1e-4f);
    EXPECT_NEAR(Eye().x, eye.x, 1e-5f);
    Button(0, false, 150, 80);
    EXPECT_FALSE(viewer->Walking());
    const D3DXVECTOR3 stopped = Eye();
    platform::testing::AdvanceClock(100);
    ExpectVec(Eye(), stopped.x, stopped.y, stopped.z);
}

TEST_F(Navigation, TheLKeySwitchesTheGeneratedLightsAfterHalfASecondOnTheClock) {
    const uint32_t before = platform::testing::Ticks();
    Key('L', true);
    EXPECT_TRUE(viewer->CurrentScene()->useGeneratedLights);
    EXPECT_EQ(platform::testing::Ticks() - before, 500u);
    Key('L', false);
}

} // namespace
