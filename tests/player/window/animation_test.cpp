// An animated object in the control window: the house slides along a key-frame track while the
// animation plays at the control's clock, the slider and the play and stop buttons follow it, the
// end stops it (or starts it again with repeat), and the animation commands and buttons start and
// stop it.
#include "engine/render/engine_api.h"
#include "engine/render/model_entries.h"
#include "engine/scene/animation/animation.h"
#include "engine/scene/model.h"
#include "engine/scene/object.h"
#include "platform/comctl32/commctrl.h"
#include "tests/player/control/support.h"
#include "tests/player/support/fixture.h"
#include "tests/player/support/host.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using playertest::TestHost;
constexpr DISPID kAnimationDone = 3, kAnimationStarted = 4;

// Gives every model of the objects one track that moves all its parts `distance` along x over
// 0 to 4 seconds, with the clips "slide" (0 to 4) and "start" (0 to 1).
void Animate(const std::vector<Object_*>& objects, float distance) {
    for (Object_* object : objects) {
        Model_* model = nullptr;
        ASSERT_EQ(ObjectGetModel(object, &model), S_OK);
        KeyFrameAnimation_* animation = NewKeyFrameAnimation();
        animation->tracks.resize(1);
        auto curve = std::make_unique<AnimationCurve>();
        for (auto [time, x] : {std::pair{0.0f, 0.0f}, std::pair{4.0f, distance}}) {
            AnimationKey key;
            key.time = time;
            key.value = D3DXVECTOR4(x, 0, 0, 0);
            curve->keys.push_back(key);
        }
        curve->defaults = AnimationRange{0, 4, kRangeConstant, kRangeConstant};
        curve->current = curve->defaults;
        curve->ComputeTangents();
        animation->tracks[0].position = std::move(curve);
        animation->bindings.assign(model->parts.size(), 0);
        AnimationClip slide, start;
        slide.name = "slide", slide.start = 0, slide.end = 4;
        start.name = "start", start.start = 0, start.end = 1;
        animation->clips = {slide, start};
        ASSERT_EQ(animation->FinishBuild(), S_OK);
        ASSERT_EQ(SetModelAnimation(model, animation), S_OK);
        ReleaseKeyFrameAnimation(&animation);
        QVReleaseModel(&model);
    }
}

class AnimationTest : public playertest::HostTest {
protected:
    std::vector<Object_*> AnimatedHouseObjects(TestHost& host, float distance) {
        std::vector<Object_*> house = House(host);
        Animate(house, distance);
        return house;
    }
    struct SlidingHouse;
};

// The host shows an animated house with the control bars on; the control runs on `clock`.
class AnimatedHouse {
public:
    AnimatedHouse(std::vector<Object_*> house, TestHost& host, DWORD* clock) : host_(host) {
        host.SetObjects(house);
        for (Object_*& object : house)
            QVReleaseObject(&object);
        host.Control()->SetTickSource([clock] { return *clock; });
        EXPECT_EQ(host.Player()->put_HideControls(VARIANT_FALSE), S_OK);
        sink_.Attach(new playertest::EventSink("sink", &events));
        cookie_ = playertest::Connect(host.Player(), DIID__WQ5PlayerEvents, sink_.Get());
    }
    ~AnimatedHouse() { playertest::Disconnect(host_.Player(), DIID__WQ5PlayerEvents, cookie_); }
    int Count(DISPID dispid) const {
        int n = 0;
        for (const playertest::Received& e : events)
            n += e.dispid == dispid;
        return n;
    }
    LRESULT SliderPosition() const {
        return SendMessageA(host_.Control()->Children().slider, TBM_GETPOS, 0, 0);
    }
    std::vector<playertest::Received> events;

private:
    TestHost& host_;
    platform::com::ComPtr<playertest::EventSink> sink_;
    DWORD cookie_ = 0;
};

// A 300 x 200 host with the house sliding 6 along x, its control on a clock from `start`, and the
// animation record of the house's first part.
struct AnimationTest::SlidingHouse {
    SlidingHouse(AnimationTest& test, DWORD start)
        : clock(start), house(test.AnimatedHouseObjects(host, 6.0f), host, &clock), control(host.Control()),
          state(control->PartAnimation(0)) {}
    TestHost host{300, 200};
    DWORD clock;
    AnimatedHouse house;
    player::CPreviewCtrl* control;
    const player::AnimationState* state;
};

// The leftmost column whose colour differs from the corner's (the back colour).
int LeftEdge(const platform::testing::Image& image) {
    const uint32_t back = image.ColorAt(2, 2);
    for (int x = 0; x < image.width; ++x)
        for (int y = 0; y < image.height - 40; ++y)
            if (image.ColorAt(x, y) != back) return x;
    return -1;
}

TEST_F(AnimationTest, TheHouseSlidesWhileTheSliderAndButtonsFollowAndTheEndStopsIt) {
    InitCommonControls();
    TestHost host(400, 300);
    DWORD clock = 100000;
    AnimatedHouse house(AnimatedHouseObjects(host, 2.5f), host, &clock);
    player::CPreviewCtrl* control = host.Control();
    const player::CPreviewCtrl::ChildWindows& c = control->Children();
    ASSERT_NE(c.slider, nullptr);
    // A host's object has its own record: the whole range of its clips.
    const player::AnimationState* state = control->PartAnimation(0);
    ASSERT_NE(state, nullptr);
    EXPECT_TRUE(state->hasAnimation);
    EXPECT_EQ(state->subAnimationCount, 2);
    EXPECT_EQ(state->endTime, 4.0f);
    EXPECT_EQ(control->FirstAnimatedPart(), 0);
    VARIANT_BOOL has = VARIANT_FALSE;
    ASSERT_EQ(host.Player()->get_ObjectHasAnimation(&has), S_OK);
    EXPECT_EQ(has, VARIANT_TRUE);

    const platform::testing::Image still = host.Paint();
    EXPECT_TRUE(IsWindowVisible(c.slider));
    EXPECT_TRUE(IsWindowEnabled(c.startAnimation));
    EXPECT_FALSE(IsWindowEnabled(c.stopAnimation));
    // Sub-animation 0 ("slide", 0 to 4 s) once.
    SendMessageA(host.Window(), WM_COMMAND, MAKEWPARAM(28001, 0), 0);
    EXPECT_TRUE(state->playing);
    EXPECT_FALSE(IsWindowEnabled(c.startAnimation));
    EXPECT_TRUE(IsWindowEnabled(c.stopAnimation));
    EXPECT_EQ(house.Count(kAnimationStarted), 1);

    clock += 2000; // half way
    const platform::testing::Image half = host.Paint();
    platform::testing::SaveImage(still, "player_animation_start");
    platform::testing::SaveImage(half, "player_animation_half");
    EXPECT_EQ(house.SliderPosition(), 50);
    EXPECT_FLOAT_EQ(state->currentTime, 2.0f);
    float now = 0;
    ASSERT_EQ(host.Player()->get_CurrentTime(&now), S_OK);
    EXPECT_FLOAT_EQ(now, 2.0f);
    const int before = LeftEdge(still), during = LeftEdge(half);
    ASSERT_GE(before, 0);
    EXPECT_NE(before, during) << "the house moved with the animation";
    EXPECT_TRUE(control->AnimationsRunning());
    // The repaint timer carries the motion on; its tick asks for the next frame.
    EXPECT_TRUE(KillTimer(host.Window(), player::CPreviewCtrl::kTimerRepaint));
    ValidateRect(host.Window(), nullptr);
    SendMessageA(host.Window(), WM_TIMER, player::CPreviewCtrl::kTimerRepaint, 0);
    RECT dirty{};
    EXPECT_TRUE(GetUpdateRect(host.Window(), &dirty, FALSE));

    clock += 2500; // past the end: the end pose, stopped, done once
    const platform::testing::Image end = host.Paint();
    platform::testing::SaveImage(end, "player_animation_end");
    EXPECT_EQ(house.SliderPosition(), 100);
    EXPECT_FLOAT_EQ(state->currentTime, 4.0f);
    EXPECT_FALSE(state->playing);
    EXPECT_FALSE(control->AnimationsRunning());
    EXPECT_EQ(house.Count(kAnimationDone), 1);
    EXPECT_TRUE(IsWindowEnabled(c.startAnimation));
    EXPECT_FALSE(IsWindowEnabled(c.stopAnimation));
    clock += 1000;
    host.Paint();
    EXPECT_EQ(house.Count(kAnimationDone), 1);
    EXPECT_FLOAT_EQ(state->currentTime, 4.0f) << "a stopped animation stays where it ended";
    EXPECT_FALSE(KillTimer(host.Window(), player::CPreviewCtrl::kTimerRepaint)) << "nothing moves any more";
}

// AnimPlaying plays the whole animation with repeat: past its end it starts again.
TEST_F(AnimationTest, AnimPlayingRepeatsTheWholeAnimation) {
    InitCommonControls();
    SlidingHouse sliding(*this, 7000);
    auto& [host, clock, house, control, state] = sliding;
    ASSERT_NE(state, nullptr);
    host.Paint();
    ASSERT_EQ(host.Player()->put_AnimPlaying(VARIANT_TRUE), S_OK);
    VARIANT_BOOL playing = VARIANT_FALSE;
    host.Player()->get_AnimPlaying(&playing);
    EXPECT_EQ(playing, VARIANT_TRUE);
    EXPECT_TRUE(state->repeat);
    clock += 4100;
    host.Paint();
    EXPECT_TRUE(state->playing);
    EXPECT_FLOAT_EQ(state->currentTime, 0.0f);
    EXPECT_EQ(house.Count(kAnimationDone), 0);
    clock += 1000;
    host.Paint();
    EXPECT_FLOAT_EQ(state->currentTime, 1.0f);
    EXPECT_EQ(house.SliderPosition(), 25);
    ASSERT_EQ(host.Player()->put_AnimPlaying(VARIANT_FALSE), S_OK);
    host.Player()->get_AnimPlaying(&playing);
    EXPECT_EQ(playing, VARIANT_FALSE);
    EXPECT_EQ(house.Count(kAnimationDone), 1);
}

TEST_F(AnimationTest, ARepeatedSubAnimationStartsAgainFromItsOwnStart) {
    InitCommonControls();
    SlidingHouse sliding(*this, 5000);
    auto& [host, clock, house, control, state] = sliding;
    ASSERT_NE(state, nullptr);
    player::AnimationState& record = *control->PartAnimation(0);
    Object_* object = control->HostObjects()[0];
    ASSERT_TRUE(control->StartRecordSubAnimation(object, record, 0, 1, true)); // "start": 0 to 1
    EXPECT_FALSE(IsWindowEnabled(control->Children().startAnimation));
    EXPECT_FALSE(control->StartRecordSubAnimation(object, record, 0, 2, true)) << "there is no third";
    clock += 600;
    host.Paint();
    EXPECT_NEAR(state->currentTime, 0.6f, 1e-5);
    EXPECT_EQ(house.SliderPosition(), 60);
    clock += 500; // past 1: again from 0, still playing, nothing done
    host.Paint();
    EXPECT_TRUE(state->playing);
    EXPECT_FLOAT_EQ(state->currentTime, 0.0f);
    EXPECT_EQ(house.Count(kAnimationDone), 0);
    clock += 300;
    host.Paint();
    EXPECT_NEAR(state->currentTime, 0.3f, 1e-5);
}

TEST_F(AnimationTest, TheButtonsAndTheAnimationCommandsStartAndStop) {
    InitCommonControls();
    SlidingHouse sliding(*this, 0);
    auto& [host, clock, house, control, state] = sliding;
    ASSERT_NE(state, nullptr);
    HWND window = host.Window();
    host.Paint();

    // The play button starts the whole animation and gives the control the focus; a
    // notification other than a click does nothing.
    SetFocus(nullptr);
    SendMessageA(window, WM_COMMAND, MAKEWPARAM(58006, 1), 0);
    EXPECT_FALSE(state->playing);
    EXPECT_NE(GetFocus(), window);
    SendMessageA(window, WM_COMMAND, MAKEWPARAM(58006, 0), 0);
    EXPECT_TRUE(state->playing);
    EXPECT_EQ(GetFocus(), window);
    SetFocus(nullptr);
    SendMessageA(window, WM_COMMAND, MAKEWPARAM(58007, 1), 0);
    EXPECT_TRUE(state->playing);
    SendMessageA(window, WM_COMMAND, MAKEWPARAM(58007, 0), 0);
    EXPECT_FALSE(state->playing);
    EXPECT_EQ(GetFocus(), window);
    EXPECT_EQ(house.Count(kAnimationDone), 1);

    // 28002 plays sub-animation 1 ("start"), once; the same command while it plays stops it.
    house.events.clear();
    SendMessageA(window, WM_COMMAND, MAKEWPARAM(28002, 0), 0);
    EXPECT_TRUE(state->playing);
    EXPECT_FALSE(state->repeat);
    EXPECT_EQ(state->endTime, 1.0f);
    ASSERT_EQ(house.Count(kAnimationStarted), 1);
    SendMessageA(window, WM_COMMAND, MAKEWPARAM(28002, 0), 0);
    EXPECT_FALSE(state->playing);
    EXPECT_EQ(house.Count(kAnimationDone), 1);
    // Without an object table the object is not the table's current one: 28000 plays again the
    // clip it showed last, once. Beyond the clips nothing starts.
    SendMessageA(window, WM_COMMAND, MAKEWPARAM(28000, 0), 0);
    EXPECT_TRUE(state->playing);
    EXPECT_EQ(state->endTime, 1.0f);
    EXPECT_FALSE(state->repeat);
    SendMessageA(window, WM_COMMAND, MAKEWPARAM(28000, 0), 0);
    EXPECT_FALSE(state->playing);
    SendMessageA(window, WM_COMMAND, MAKEWPARAM(28010, 0), 0);
    EXPECT_FALSE(state->playing);
    EXPECT_FALSE(control->AnimationsRunning());

    // StopAnimation and StartAnimation of the script act on the same record.
    ASSERT_EQ(host.Player()->StartAnimation(), S_OK);
    EXPECT_TRUE(state->playing);
    ASSERT_EQ(host.Player()->put_AnimPlaying(VARIANT_FALSE), S_OK);
    EXPECT_FALSE(state->playing);
}

TEST_F(AnimationTest, TheSliderSetsTheTimeAndCurrentTimeMovesTheSlider) {
    InitCommonControls();
    SlidingHouse sliding(*this, 0);
    auto& [host, clock, house, control, state] = sliding;
    host.Paint();
    ASSERT_EQ(host.Player()->put_CurrentTime(3.0f), S_OK);
    EXPECT_EQ(house.SliderPosition(), 75);
    SendMessageA(control->Children().slider, TBM_SETPOS, TRUE, 25);
    SendMessageA(host.Window(), WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 25),
                 reinterpret_cast<LPARAM>(control->Children().slider));
    float now = 0;
    ASSERT_EQ(host.Player()->get_CurrentTime(&now), S_OK);
    EXPECT_FLOAT_EQ(now, 1.0f);
    // The engine object shows that time at the next frame.
    host.Paint();
    EXPECT_FLOAT_EQ(control->HostObjects()[0]->animationTime, 1.0f);
}

// SpinPhi turns the view by its speed at the control's clock, frame by frame through the repeat
// timer; walking stops the turning.
TEST_F(AnimationTest, AutomaticRotationTurnsTheViewByItsSpeed) {
    TestHost host(300, 200);
    ShowHouse(host);
    DWORD clock = 50000;
    player::CPreviewCtrl* control = host.Control();
    control->SetTickSource([&clock] { return clock; });
    float start = 0;
    ASSERT_EQ(host.Player()->get_Phi(&start), S_OK);
    ASSERT_EQ(host.Player()->put_SpinPhi(30.0f), S_OK); // degrees per second
    EXPECT_TRUE(control->Rotating());
    host.Paint();
    clock += 2000;
    host.Paint();
    float phi = 0;
    ASSERT_EQ(host.Player()->get_Phi(&phi), S_OK);
    EXPECT_NEAR(std::fmod(phi - start + 720.0f, 360.0f), 60.0f, 1e-2);
    EXPECT_TRUE(KillTimer(host.Window(), player::CPreviewCtrl::kTimerRepaint));
    ASSERT_EQ(host.Player()->put_Walkthrough(VARIANT_TRUE), S_OK);
    clock += 2000;
    host.Paint();
    float still = 0;
    host.Player()->get_Phi(&still);
    EXPECT_FLOAT_EQ(still, phi);
    EXPECT_FALSE(KillTimer(host.Window(), player::CPreviewCtrl::kTimerRepaint));
}

} // namespace
