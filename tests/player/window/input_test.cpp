// The mouse, the wheel and touch on the control window over the house, on the test clock: a wheel
// notch, the magnifier's zoom, the flick that keeps the view turning, the click inside the
// double-click rectangle, the blocked rotation, and the gestures with and without the system's
// gesture functions.
#include "engine/scene/view.h"
#include "platform/gdi/gdi.h"
#include "platform/testing/driver/driver.h"
#include "platform/testing/seams.h"
#include "platform/user32/gestures.h"
#include "platform/user32/seams.h"
#include "platform/win32/modules.h"
#include "tests/player/control/support.h"
#include "tests/player/support/fixture.h"
#include "tests/player/support/host.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using playertest::TestHost;

constexpr int kWidth = 400, kHeight = 300;

float EyeDistance(const player::CPreviewCtrl* control) {
    const D3DXVECTOR3 d = control->View().camera - control->View().target;
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

// Counts the mouse events of the control: Click (2), MouseReleased (11), ClickWithKeys (12) and
// MouseDown (13); and ActivationStateChanged (17) and wq5ActiveXFirstTimeInit (19).
class MouseSink final : public playertest::EventsDispatch {
public:
    HRESULT STDMETHODCALLTYPE Invoke(DISPID dispid, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                     UINT*) override {
        if (dispid == 2) ++clicks;
        if (dispid == 11) ++releases;
        if (dispid == 12) ++clicksWithKeys;
        if (dispid == 13) ++presses;
        if (dispid == 17) ++activations;
        if (dispid == 19) ++firstTimeInits;
        return S_OK;
    }
    int clicks = 0, releases = 0, clicksWithKeys = 0, presses = 0, activations = 0, firstTimeInits = 0;
};

class InputTest : public playertest::HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        if (IsSkipped()) return;
        platform::testing::SetTicks(500000);
        host_ = std::make_unique<TestHost>(kWidth, kHeight);
        ShowHouse(*host_);
        sink_ = new MouseSink;
        EXPECT_NE(playertest::Connect(Player(), DIID__WQ5PlayerEvents, sink_), 0u);
        platform::testing::PumpUntilIdle();
    }
    void TearDown() override {
        if (IsSkipped()) return;
        host_.reset();
        sink_->Release();
        HostTest::TearDown();
    }
    IWQ5Player2* Player() const { return host_->Player(); }
    player::CPreviewCtrl* Control() const { return host_->Control(); }
    HWND Window() const { return host_->Window(); }
    POINT Screen(POINT client) const {
        ClientToScreen(Window(), &client);
        return client;
    }
    void Wheel(int delta, POINT client = POINT{kWidth / 2, kHeight / 2}) {
        const POINT screen = Screen(client);
        SendMessageA(Window(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(static_cast<SHORT>(delta))),
                     MAKELPARAM(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y)));
    }
    // A left-button drag of dx pixels to the right, 10 pixels and 10 ms apart each move,
    // and the release pause ms after the last step.
    void RotateAndRelease(int dx, uint32_t pause) {
        LetDoubleClickTimePass();
        POINT at = Screen(POINT{kWidth / 2, kHeight / 2});
        platform::user32::InjectMouseMove(at);
        platform::user32::InjectMouseButton(0, true, at);
        platform::testing::PumpUntilIdle();
        for (int moved = 10; moved <= dx; moved += 10) {
            platform::testing::AdvanceTicks(10);
            platform::user32::InjectMouseMove(POINT{at.x + moved, at.y});
            platform::testing::PumpUntilIdle();
        }
        platform::testing::AdvanceTicks(pause);
        platform::user32::InjectMouseButton(0, false, POINT{at.x + dx, at.y});
        platform::testing::PumpUntilIdle();
    }
    LRESULT Gesture(DWORD id, DWORD flags, ULONGLONG arguments,
                    POINT client = POINT{kWidth / 2, kHeight / 2}) {
        const POINT screen = Screen(client);
        GESTUREINFO info{};
        info.cbSize = sizeof info;
        info.dwID = id;
        info.dwFlags = flags;
        info.ptsLocation = POINTS{static_cast<SHORT>(screen.x), static_cast<SHORT>(screen.y)};
        info.ullArguments = arguments;
        return platform::user32::SendGesture(Window(), info);
    }
    float Phi() const {
        FLOAT phi = 0;
        EXPECT_EQ(Player()->get_Phi(&phi), S_OK);
        return phi;
    }
    std::unique_ptr<TestHost> host_;
    MouseSink* sink_ = nullptr;
};

TEST_F(InputTest, AWheelNotchScalesTheEyeDistanceOrTheShownMagnifier) {
    const float before = EyeDistance(Control());
    Wheel(120);
    EXPECT_NEAR(EyeDistance(Control()) / before, 0.93f, 1e-4f);
    Wheel(-120);
    EXPECT_NEAR(EyeDistance(Control()) / before, 0.93f * 1.07f, 1e-4f);
    // AllowMouseWheel(false) leaves the view alone.
    ASSERT_EQ(Player()->AllowMouseWheel(VARIANT_FALSE), S_OK);
    const float held = EyeDistance(Control());
    Wheel(120);
    EXPECT_EQ(EyeDistance(Control()), held);
    ASSERT_EQ(Player()->AllowMouseWheel(VARIANT_TRUE), S_OK);

    ASSERT_EQ(Player()->ShowMagnifier(VARIANT_TRUE), S_OK);
    const float shown = EyeDistance(Control());
    FLOAT zoom = 0;
    Wheel(120);
    ASSERT_EQ(Player()->GetMagnifierZoom(&zoom), S_OK);
    EXPECT_NEAR(zoom, 2.2f, 1e-5f);
    for (int i = 0; i < 20; ++i)
        Wheel(120);
    ASSERT_EQ(Player()->GetMagnifierZoom(&zoom), S_OK);
    EXPECT_EQ(zoom, 10.0f) << "20 notches stop at 10";
    for (int i = 0; i < 40; ++i)
        Wheel(-120);
    ASSERT_EQ(Player()->GetMagnifierZoom(&zoom), S_OK);
    EXPECT_NEAR(zoom, 1.1f, 1e-6f);
    EXPECT_EQ(EyeDistance(Control()), shown) << "the magnifier takes the wheel";
}

TEST_F(InputTest, AQuickReleaseKeepsTheViewSpinningASlowOneStopsIt) {
    ASSERT_EQ(Player()->put_KeepSpinning(VARIANT_TRUE), S_OK);
    struct Case {
        uint32_t pause;
        bool spins;
    };
    for (const Case c : {Case{70, true}, Case{74, true}, Case{75, false}, Case{80, false}}) {
        const float phi = Phi();
        RotateAndRelease(60, c.pause);
        EXPECT_GT(std::fabs(Phi() - phi), 1.0f) << "the drag turned the view";
        EXPECT_EQ(Control()->Rotating(), c.spins) << c.pause << " ms";
        FLOAT speed = 0;
        ASSERT_EQ(Player()->get_SpinPhi(&speed), S_OK);
        // 60 pixels of 400 are 54 degrees.
        if (c.spins) {
            EXPECT_NEAR(speed, 54.0f, 0.01f);
            // The view goes on turning with the paints on the clock, until a press stops it.
            const float released = Phi();
            host_->Paint();
            platform::testing::AdvanceTicks(500);
            host_->Paint();
            EXPECT_GT(std::fabs(Phi() - released), 10.0f);
            platform::testing::Click(Window(), POINT{10, 10});
            EXPECT_FALSE(Control()->Rotating()) << "a press stops the spin";
        }
    }
    // Without automatic rotation a flick leaves the view where the drag put it.
    ASSERT_EQ(Player()->put_KeepSpinning(VARIANT_FALSE), S_OK);
    RotateAndRelease(60, 10);
    EXPECT_FALSE(Control()->Rotating());
}

TEST_F(InputTest, APressAndReleaseInsideTheDoubleClickRectangleIsAClick) {
    const int halfWidth = GetSystemMetrics(SM_CXDOUBLECLK) / 2;
    ASSERT_GT(halfWidth, 0);
    const POINT from{kWidth / 2, kHeight / 2};
    const float phi = Phi();
    platform::testing::Drag(Window(), from, POINT{from.x + halfWidth, from.y}, 2);
    EXPECT_EQ(sink_->presses, 1);
    EXPECT_EQ(sink_->clicks, 1);
    EXPECT_EQ(Phi(), phi) << "no drag inside the rectangle";
    EXPECT_EQ(sink_->releases, 1) << "MouseReleased after the capture went";

    LetDoubleClickTimePass();
    platform::testing::Drag(Window(), from, POINT{from.x + halfWidth + 20, from.y}, 4);
    EXPECT_EQ(sink_->clicks, 1) << "a drag is no click";
    EXPECT_NE(Phi(), phi);

    // With rotating inhibited the press only clicks.
    LONG old = 0;
    ASSERT_EQ(Player()->DisableUserMovements(wq5UmvRotate, &old), S_OK);
    const float held = Phi();
    LetDoubleClickTimePass();
    platform::testing::Drag(Window(), from, POINT{from.x + 80, from.y}, 4);
    EXPECT_EQ(Phi(), held);
    EXPECT_EQ(sink_->clicks, 2);
}

TEST_F(InputTest, CtrlZoomsShiftPansAndTheRightButtonZooms) {
    const D3DXVECTOR3 target = Control()->View().target;
    const float before = EyeDistance(Control());
    platform::user32::SetAsyncKeyState(VK_CONTROL, true);
    // Four steps down: four zooms in by 0.93.
    platform::testing::Drag(Window(), POINT{200, 100}, POINT{200, 140}, 4);
    platform::user32::SetAsyncKeyState(VK_CONTROL, false);
    EXPECT_NEAR(EyeDistance(Control()) / before, std::pow(0.93f, 4.0f), 1e-4f);
    EXPECT_EQ(sink_->clicksWithKeys, 0) << "the view was moved by the drag";

    const float distance = EyeDistance(Control());
    const float width = Control()->View().right - Control()->View().left;
    platform::user32::SetAsyncKeyState(VK_SHIFT, true);
    platform::testing::Drag(Window(), POINT{200, 150}, POINT{300, 150}, 4);
    platform::user32::SetAsyncKeyState(VK_SHIFT, false);
    const D3DXVECTOR3 moved = Control()->View().target - target;
    // A quarter of the client to the right: the target moves a quarter of the view's width.
    EXPECT_NEAR(std::sqrt(moved.x * moved.x + moved.y * moved.y + moved.z * moved.z), width / 4,
                width * 1e-3f);
    EXPECT_NEAR(EyeDistance(Control()), distance, distance * 1e-4f) << "panning keeps the distance";

    // The right button zooms once the pointer left the double-click rectangle: the first step
    // out starts the drag, the three after it zoom out (upwards).
    platform::testing::Drag(Window(), POINT{200, 200}, POINT{200, 160}, 4, platform::testing::Button::Right);
    EXPECT_NEAR(EyeDistance(Control()) / distance, std::pow(1.07f, 3.0f), 1e-4f);
    EXPECT_EQ(GetCapture(), nullptr);
}

// The scene follows the pointer of a pan drag: the point under the press is under the release.
TEST_F(InputTest, APanDragKeepsThePointUnderThePointer) {
    const auto screenOf = [&](const D3DXVECTOR3& world) {
        D3DXMATRIX viewProjection;
        EXPECT_EQ(GetViewViewProjection(Control()->EngineView(), &viewProjection), S_OK);
        D3DXVECTOR3 device;
        D3DXVec3TransformCoord(&device, &world, &viewProjection);
        return device;
    };
    const D3DXVECTOR3 target = Control()->View().target;
    const D3DXVECTOR3 start = screenOf(target);
    ASSERT_NEAR(start.x, 0.0f, 1e-3f);
    ASSERT_NEAR(start.y, 0.0f, 1e-3f);
    platform::user32::SetAsyncKeyState(VK_SHIFT, true);
    platform::testing::Drag(Window(), POINT{200, 150}, POINT{300, 225}, 4);
    platform::user32::SetAsyncKeyState(VK_SHIFT, false);
    host_->Paint();
    platform::testing::SaveSnapshot(Window(), "input_pan_dragged");
    const D3DXVECTOR3 moved = screenOf(target);
    // A quarter of the width to the right and of the height down (the engine's device y runs
    // down), as the pointer went.
    EXPECT_NEAR(moved.x, 0.5f, 1e-3f);
    EXPECT_NEAR(moved.y, 0.5f, 1e-3f);
}

TEST_F(InputTest, WalkingGoesOnWhileTheLeftButtonIsHeldAndTheRightButtonTurnsTheHead) {
    ASSERT_EQ(Player()->put_Walkthrough(VARIANT_TRUE), S_OK);
    // The upper middle of the client walks ahead.
    const POINT ahead = Screen(POINT{kWidth / 2, kHeight / 5});
    platform::user32::InjectMouseMove(ahead);
    platform::user32::InjectMouseButton(0, true, ahead);
    platform::testing::PumpUntilIdle();
    const D3DXVECTOR3 start = Control()->View().camera;
    platform::testing::AdvanceClock(300);
    const D3DXVECTOR3 walked = Control()->View().camera - start;
    EXPECT_GT(std::sqrt(walked.x * walked.x + walked.y * walked.y + walked.z * walked.z), 0.0f);
    platform::user32::InjectMouseButton(0, false, ahead);
    platform::testing::PumpUntilIdle();
    const D3DXVECTOR3 stopped = Control()->View().camera;
    platform::testing::AdvanceClock(300);
    EXPECT_EQ(Control()->View().camera.x, stopped.x) << "the release ends the walk";
    EXPECT_EQ(Control()->View().camera.y, stopped.y);

    // Turning the head: the eye stays, the target turns towards the pointer at its distance.
    const player::ViewDescription before = Control()->View();
    const float distance = EyeDistance(Control());
    platform::testing::Drag(Window(), POINT{kWidth / 2, kHeight / 2}, POINT{kWidth / 2 + 100, kHeight / 2}, 5,
                            platform::testing::Button::Right);
    EXPECT_EQ(Control()->View().camera.x, before.camera.x);
    EXPECT_EQ(Control()->View().camera.y, before.camera.y);
    EXPECT_NEAR(EyeDistance(Control()), distance, distance * 1e-4f);
    EXPECT_GT(std::fabs(Phi() - before.Phi()), 0.01f);
    EXPECT_NEAR(Control()->View().Psi(), before.Psi(), 0.01f) << "a horizontal move keeps the elevation";

    // Zooming inhibited still lets the head turn; rotating inhibited does not.
    LONG old = 0;
    ASSERT_EQ(Player()->DisableUserMovements(wq5UmvZoom, &old), S_OK);
    float phi = Phi();
    LetDoubleClickTimePass();
    platform::testing::Drag(Window(), POINT{kWidth / 2, kHeight / 2}, POINT{kWidth / 2 + 100, kHeight / 2}, 5,
                            platform::testing::Button::Right);
    EXPECT_GT(std::fabs(Phi() - phi), 0.01f);
    ASSERT_EQ(Player()->DisableUserMovements(wq5UmvRotate, &old), S_OK);
    phi = Phi();
    LetDoubleClickTimePass();
    platform::testing::Drag(Window(), POINT{kWidth / 2, kHeight / 2}, POINT{kWidth / 2 + 100, kHeight / 2}, 5,
                            platform::testing::Button::Right);
    EXPECT_EQ(Phi(), phi);
}

// A host's sink that takes the left press (unless told otherwise): the control starts nothing of
// its own. It notes the double clicks it hears of.
class TakingSink final : public player::IWQ5PlayerPrivate4Events {
public:
    bool OnLeftButtonDown(POINT, const player::PickResult&) override { return ++presses, takes; }
    bool OnRightButtonDown(POINT, const player::PickResult&) override { return false; }
    bool OnDoubleClick(POINT screen, const player::PickResult&) override {
        ++doubleClicks;
        doubleClickAt = screen;
        return false;
    }
    bool FilterMessage(UINT, WPARAM, LPARAM, LRESULT*) override { return false; }
    bool PickWholeObjects(POINT) override { return false; }
    bool takes = true;
    int presses = 0, doubleClicks = 0;
    POINT doubleClickAt{};
};

// The window system makes a double click of two quick presses in place, and the control hands it
// to the host's sink at the screen point; two presses far apart stay two presses.
TEST_F(InputTest, ADoubleClickReachesTheHostsSink) {
    TakingSink sink;
    sink.takes = false;
    ASSERT_EQ(host_->Private()->SetEventSink(&sink), S_OK);
    const POINT at{200, 150};
    platform::testing::DoubleClick(Window(), at);
    EXPECT_EQ(sink.doubleClicks, 1);
    EXPECT_EQ(sink.doubleClickAt.x, Screen(at).x);
    EXPECT_EQ(sink.doubleClickAt.y, Screen(at).y);
    EXPECT_EQ(sink_->clicks, 2) << "the second press clicks as the first did";
    platform::testing::AdvanceTicks(1000);
    platform::testing::Click(Window(), at);
    platform::testing::Click(Window(), POINT{at.x + 40, at.y});
    EXPECT_EQ(sink.doubleClicks, 1);
    ASSERT_EQ(host_->Private()->SetEventSink(&host_->Sink()), S_OK);
}

TEST_F(InputTest, APressTheHostTakesStartsNoNavigation) {
    TakingSink sink;
    ASSERT_EQ(host_->Private()->SetEventSink(&sink), S_OK);
    const float phi = Phi();
    platform::testing::Drag(Window(), POINT{200, 150}, POINT{300, 150}, 4);
    EXPECT_EQ(sink.presses, 1);
    EXPECT_EQ(Phi(), phi);
    EXPECT_EQ(sink_->presses, 0) << "no MouseDown";
    EXPECT_EQ(sink_->clicks, 0) << "the release of a press the host took is no click";
    ASSERT_EQ(host_->Private()->SetEventSink(&host_->Sink()), S_OK);
    // Nor is a release whose press went elsewhere.
    SendMessageA(Window(), WM_LBUTTONUP, 0, MAKELPARAM(200, 150));
    EXPECT_EQ(sink_->clicks, 0);
    platform::testing::Click(Window(), POINT{200, 150});
    EXPECT_EQ(sink_->clicks, 1);
    // The second press of a double click (with a class that asks for them) clicks again.
    SendMessageA(Window(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(200, 150));
    SendMessageA(Window(), WM_LBUTTONUP, 0, MAKELPARAM(200, 150));
    EXPECT_EQ(sink_->clicks, 2);
}

// A drag whose capture another window took: its release goes there, and the moves over the
// control after it, with no button held, leave the view alone.
TEST_F(InputTest, ADragThatLostTheCaptureDrivesNothingAfterwards) {
    HWND other = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 500, 500, 50, 50, nullptr, nullptr,
                                 nullptr, nullptr);
    ASSERT_NE(other, nullptr);
    struct Case {
        const char* name;
        int key; // held during the press
        platform::testing::Button button;
    };
    for (const Case c : {Case{"rotate", 0, platform::testing::Button::Left},
                         Case{"pan", VK_SHIFT, platform::testing::Button::Left},
                         Case{"zoom", VK_CONTROL, platform::testing::Button::Left},
                         Case{"right zoom", 0, platform::testing::Button::Right}}) {
        const POINT at = Screen(POINT{kWidth / 2, kHeight / 2});
        if (c.key) platform::user32::SetAsyncKeyState(c.key, true);
        platform::user32::InjectMouseMove(at);
        platform::user32::InjectMouseButton(static_cast<int>(c.button), true, at);
        platform::testing::PumpUntilIdle();
        for (int step = 1; step <= 3; ++step) {
            platform::user32::InjectMouseMove(POINT{at.x + 15 * step, at.y + 15 * step});
            platform::testing::PumpUntilIdle();
        }
        if (c.key) platform::user32::SetAsyncKeyState(c.key, false);
        ASSERT_TRUE(GetCapture() == Window()) << c.name;
        SetCapture(other);
        platform::user32::InjectMouseButton(static_cast<int>(c.button), false, POINT{at.x + 45, at.y + 45});
        platform::testing::PumpUntilIdle();
        ReleaseCapture();
        platform::testing::PumpUntilIdle();
        const player::ViewDescription before = Control()->View();
        for (int step = 1; step <= 3; ++step) {
            platform::user32::InjectMouseMove(POINT{at.x - 20 * step, at.y - 20 * step});
            platform::testing::PumpUntilIdle();
        }
        EXPECT_EQ(Control()->View().camera.x, before.camera.x) << c.name;
        EXPECT_EQ(Control()->View().camera.y, before.camera.y) << c.name;
        EXPECT_EQ(Control()->View().camera.z, before.camera.z) << c.name;
        // The next press and release settle the navigation again.
        platform::testing::Click(Window(), POINT{kWidth / 2, kHeight / 2}, c.button);
    }
    DestroyWindow(other);

    // The control is switched off during a drag: its release still lets the mouse go, and a move
    // after it is switched on again drives nothing.
    const POINT at = Screen(POINT{kWidth / 2, kHeight / 2});
    platform::user32::InjectMouseMove(at);
    platform::user32::InjectMouseButton(0, true, at);
    platform::testing::PumpUntilIdle();
    platform::user32::InjectMouseMove(POINT{at.x + 40, at.y});
    platform::testing::PumpUntilIdle();
    ASSERT_TRUE(Control()->Navigation().rotating);
    ASSERT_EQ(Player()->put_Enabled(VARIANT_FALSE), S_OK);
    platform::user32::InjectMouseButton(0, false, POINT{at.x + 40, at.y});
    platform::testing::PumpUntilIdle();
    EXPECT_FALSE(Control()->Navigation().rotating);
    EXPECT_FALSE(Control()->Navigation().captured);
    EXPECT_NE(GetCapture(), Window());
    ASSERT_EQ(Player()->put_Enabled(VARIANT_TRUE), S_OK);
}

// A fresh control: the delayed update's timer tells the host once that the control is up; the
// first drawing after it does not again.
TEST_F(InputTest, TheDelayedTimersTellTheHostOnceThatTheControlIsUp) {
    TestHost fresh(100, 100);
    MouseSink* sink = new MouseSink;
    EXPECT_NE(playertest::Connect(fresh.Player(), DIID__WQ5PlayerEvents, sink), 0u);
    ASSERT_EQ(sink->firstTimeInits, 0);
    SendMessageA(fresh.Window(), WM_TIMER, player::CPreviewCtrl::kTimerDelayedUpdate, 0);
    EXPECT_EQ(sink->firstTimeInits, 1);
    EXPECT_EQ(sink->activations, 1);
    fresh.Paint();
    SendMessageA(fresh.Window(), WM_TIMER, player::CPreviewCtrl::kTimerDelayBeforeLoad, 0);
    EXPECT_EQ(sink->firstTimeInits, 1);
    EXPECT_EQ(sink->activations, 1);
    // The host that comes up through its first drawing hears it there, and only there.
    EXPECT_EQ(sink_->firstTimeInits, 0) << "connected after the house's first drawing";
    sink->Release();
}

// The pointer over a part that may be moved shows the grab cursor; elsewhere the rotate cursor,
// or the arrow while rotating is inhibited.
TEST_F(InputTest, TheCursorShowsWhatAPressWouldDo) {
    const POINT centre{kWidth / 2, kHeight / 2};
    const auto cursorAt = [&](POINT client) {
        platform::user32::InjectMouseMove(Screen(client));
        platform::testing::PumpUntilIdle();
        SetCursor(nullptr);
        SendMessageA(Window(), WM_SETCURSOR, reinterpret_cast<WPARAM>(Window()),
                     MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        return GetCursor();
    };
    cursorAt(centre);
    const int32_t under = Control()->Objects().underMouse;
    ASSERT_GE(under, 0) << "the house lies under the centre";
    EXPECT_EQ(cursorAt(centre), Control()->ModuleCursor(17));
    VARIANT_BOOL done = VARIANT_FALSE;
    ASSERT_EQ(Player()->ObjectMayMove(under, wq5MvMayMove, &done), S_OK);
    EXPECT_EQ(cursorAt(centre), Control()->ModuleCursor(33));
    EXPECT_EQ(cursorAt(POINT{2, 2}), Control()->ModuleCursor(17)) << "beside the house";
    LONG old = 0;
    ASSERT_EQ(Player()->DisableUserMovements(wq5UmvRotate, &old), S_OK);
    EXPECT_EQ(cursorAt(POINT{2, 2}), LoadCursorA(nullptr, IDC_ARROW));
    ASSERT_EQ(Player()->DisableUserMovements(wq5UmvPan, &old), S_OK);
    EXPECT_EQ(cursorAt(POINT{2, 2}), Control()->ModuleCursor(17)) << "panning inhibited still rotates";
}

TEST_F(InputTest, TheSmallMessagesOfTheWindow) {
    // Another program asks for the graphics devices: the smoothing goes off, the answer is 42.
    ASSERT_EQ(Player()->put_Filter(VARIANT_TRUE), S_OK);
    const UINT suspend = RegisterWindowMessageA("wmQornVisSuspendGraphicsDev");
    EXPECT_EQ(SendMessageA(Window(), suspend, 0, 0), 42);
    VARIANT_BOOL filter = VARIANT_TRUE;
    ASSERT_EQ(Player()->get_Filter(&filter), S_OK);
    EXPECT_EQ(filter, VARIANT_FALSE);
    host_->Paint(); // the devices were reset: the next frame still draws
    // The download panel's status text stands on white; another static gets the default.
    HWND status = Control()->Children().status;
    ASSERT_NE(status, nullptr);
    HDC dc = GetDC(Window());
    const auto white = reinterpret_cast<LRESULT>(GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(SendMessageA(Window(), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                           reinterpret_cast<LPARAM>(status)),
              white);
    EXPECT_NE(SendMessageA(Window(), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                           reinterpret_cast<LPARAM>(Control()->Children().cancel)),
              white);
    ReleaseDC(Window(), dc);
    // The capture-ended message fires MouseReleased with its code once nothing holds the mouse.
    PostMessageA(Window(), player::CPreviewCtrl::kMessageCaptureEnded, 3, 0);
    platform::testing::PumpUntilIdle();
    EXPECT_EQ(sink_->releases, 1);
    SetCapture(Window());
    SendMessageA(Window(), player::CPreviewCtrl::kMessageCaptureEnded, 3, 0);
    EXPECT_EQ(sink_->releases, 1) << "not while a window holds the capture";
    ReleaseCapture();
}

TEST_F(InputTest, GesturesNavigateAndATwoFingerTapShowsAll) {
    SendMessageA(Window(), WM_GESTURENOTIFY, 0, 0);
    const std::vector<GESTURECONFIG> config = platform::user32::GestureConfig(Window());
    ASSERT_EQ(config.size(), 5u);
    EXPECT_EQ(config[2].dwID, GID_PAN);
    EXPECT_EQ(config[2].dwWant,
              GC_PAN | GC_PAN_WITH_SINGLE_FINGER_VERTICALLY | GC_PAN_WITH_SINGLE_FINGER_HORIZONTALLY);
    EXPECT_EQ(config[2].dwBlock, GC_PAN_WITH_GUTTER | GC_PAN_WITH_INERTIA);

    ASSERT_EQ(Player()->ShowAll(), S_OK);
    const float all = EyeDistance(Control());
    // Fingers from 100 to 200 apart: the eye comes half the way.
    Gesture(GID_ZOOM, GF_BEGIN, 100);
    Gesture(GID_ZOOM, 0, 200);
    Gesture(GID_ZOOM, GF_END, 200);
    EXPECT_NEAR(EyeDistance(Control()) / all, 0.5f, 1e-4f);
    EXPECT_FALSE(Control()->Navigation().gesturePanning);

    // The angle runs over 4 pi in 65535 steps: 8192 steps more than at the beginning are a
    // quarter turn.
    const float phi = Phi();
    Gesture(GID_ROTATE, GF_BEGIN, 32768);
    Gesture(GID_ROTATE, GF_END, 32768 + 8192);
    EXPECT_NEAR(std::remainder(Phi() - phi - 90.0f, 360.0f), 0.0f, 0.05f);

    host_->Paint();
    platform::testing::SaveSnapshot(Window(), "input_gestures_zoomed_turned");
    Gesture(GID_TWOFINGERTAP, GF_BEGIN | GF_END, 0);
    EXPECT_NEAR(EyeDistance(Control()), all, all * 1e-4f) << "the tap shows all";
    host_->Paint();
    platform::testing::SaveSnapshot(Window(), "input_gestures_all");
    EXPECT_EQ(platform::user32::OpenGestureHandles(), 0u) << "every handle is closed";
}

// The steps of a gesture count only after its own beginning; the zoom reads its distance from the
// low double word of the arguments.
TEST_F(InputTest, GestureStepsWithoutTheirBeginningAreIgnored) {
    const auto eye = [&] { return Control()->View().camera; };
    struct Case {
        const char* name;
        DWORD id;
        ULONGLONG arguments;
        POINT at;
    };
    // A press elsewhere leaves its anchor, and a finished zoom its distance, behind.
    platform::testing::Click(Window(), POINT{10, 10});
    Gesture(GID_ZOOM, GF_BEGIN, 100);
    Gesture(GID_ZOOM, GF_END, 100);
    for (const Case c :
         {Case{"pan", GID_PAN, 0, POINT{300, 250}}, Case{"zoom", GID_ZOOM, 200, POINT{300, 250}},
          Case{"rotate", GID_ROTATE, 32768 + 8192, POINT{300, 250}}}) {
        const D3DXVECTOR3 before = eye();
        Gesture(c.id, 0, c.arguments, c.at);
        Gesture(c.id, GF_END, c.arguments, c.at);
        EXPECT_EQ(eye().x, before.x) << c.name;
        EXPECT_EQ(eye().y, before.y) << c.name;
        EXPECT_EQ(eye().z, before.z) << c.name;
    }
    // A pan begun elsewhere does not make a rotate step count.
    Gesture(GID_PAN, GF_BEGIN, 0);
    const D3DXVECTOR3 before = eye();
    Gesture(GID_ROTATE, 0, 32768 + 8192);
    EXPECT_EQ(eye().x, before.x);
    Gesture(GID_PAN, GF_END, 0);

    const float all = EyeDistance(Control());
    constexpr ULONGLONG kHigh = 0xABCDull << 32;
    Gesture(GID_ZOOM, GF_BEGIN, kHigh | 100);
    Gesture(GID_ZOOM, GF_END, kHigh | 200);
    EXPECT_NEAR(EyeDistance(Control()) / all, 0.5f, 1e-4f);
    EXPECT_EQ(platform::user32::OpenGestureHandles(), 0u);
}

TEST_F(InputTest, WithoutTheGestureFunctionsGesturesAreIgnored) {
    platform::win32::SetModuleAbsent("user32");
    SendMessageA(Window(), WM_GESTURENOTIFY, 0, 0);
    EXPECT_TRUE(platform::user32::GestureConfig(Window()).empty());
    const float before = EyeDistance(Control());
    Wheel(120);
    const float zoomed = EyeDistance(Control());
    ASSERT_LT(zoomed, before);
    Gesture(GID_TWOFINGERTAP, GF_BEGIN | GF_END, 0);
    Gesture(GID_ZOOM, GF_BEGIN, 100);
    Gesture(GID_ZOOM, 0, 200);
    EXPECT_EQ(EyeDistance(Control()), zoomed);
    // The window left them to the system, which closed their handles.
    EXPECT_EQ(platform::user32::OpenGestureHandles(), 0u);
}

} // namespace
