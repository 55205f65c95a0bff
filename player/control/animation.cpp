// The animations the control plays: the records of the render list's parts, starting and
// stopping a part's animation, the stepping every frame does while one plays, the animation
// controls that follow it and the window's animation commands.
#include "engine/scene/animation/animation.h"
#include "engine/render/model_entries.h"
#include "engine/scene/model.h"
#include "platform/comctl32/commctrl.h"
#include "platform/user32/user32.h"
#include "player/control/control.h"

#include <algorithm>
#include <cmath>

namespace player {
namespace {

constexpr DISPID kAnimPlaying = 0xB, kPhi = 0xD, kPsi = 0xE;
// Beyond this many radians the rotation counts again from the angles it reached.
constexpr float kRotationRestart = 31.415928f;
constexpr float kDegreesPerRadian = 57.29578f;
constexpr DISPID kObjectHasAnimation = 7;

// The time of the clock `now` reaches in a record started at startTick.
float TimeAt(const AnimationState& state, DWORD now) {
    return state.startTime + static_cast<float>(now - state.startTick) / 1000.0f * state.speed;
}

} // namespace

ModelRef::ModelRef(Object_* object) {
    if (object && FAILED(ObjectGetModel(object, &model))) model = nullptr;
}

ModelRef::~ModelRef() {
    if (model) QVReleaseModel(&model);
}

const KeyFrameAnimation_* ModelRef::Animation() const {
    return model ? model->Animation() : nullptr;
}

const std::vector<AnimationClip>* ModelRef::Clips() const {
    const KeyFrameAnimation_* animation = Animation();
    return animation ? &animation->clips : nullptr;
}

bool SetUpAnimationRecord(Object_* object, AnimationState& state) {
    state.subAnimationCount = 0;
    const ModelRef model(object);
    const KeyFrameAnimation_* animation = model.Animation();
    if (!animation || animation->clips.empty()) {
        // A record whose object was replaced by one without clips has no animation to offer or
        // play any more.
        state.hasAnimation = false;
        state.playing = false;
    }
    if (!animation) return false;
    const std::vector<AnimationClip>& clips = animation->clips;
    if (!clips.empty()) {
        state.subAnimationCount = static_cast<int32_t>(clips.size());
        state.currentTime = 0;
        state.hasAnimation = true;
        state.frameRate = animation->frameRate;
        FindSpanningSubAnimation(
            clips.size(), [&](size_t i) { return std::pair(clips[i].start, clips[i].end); }, &state.startTime,
            &state.endTime);
    }
    return true;
}

AnimationState* CPreviewCtrl::PartAnimation(size_t part) {
    if (part >= hostRecords_.size()) return nullptr;
    HostObjectRecord& record = hostRecords_[part];
    if (record.entry >= 0)
        if (ObjectEntry* entry = objects_.Find(record.entry)) return &entry->animation;
    return &record.animation;
}

int32_t CPreviewCtrl::FirstAnimatedPart() {
    RebuildRenderList();
    for (size_t part = 0; part < hostObjects_.size(); ++part)
        if (const AnimationState* state = PartAnimation(part); state && state->hasAnimation)
            return static_cast<int32_t>(part);
    return -1;
}

int32_t CPreviewCtrl::PartOfEntry(int32_t entry) {
    RebuildRenderList();
    for (size_t part = 0; part < hostRecords_.size(); ++part)
        if (hostRecords_[part].entry == entry) return static_cast<int32_t>(part);
    return -1;
}

bool CPreviewCtrl::IsCurrentPart(int32_t part) {
    if (part < 0 || static_cast<size_t>(part) >= hostRecords_.size()) return false;
    if (objects_.Count() > 0) return hostRecords_[static_cast<size_t>(part)].entry == objects_.current;
    return part == FirstAnimatedPart();
}

void CPreviewCtrl::RecomputeAnimationsRunning() {
    // Only what is drawn counts: a hidden entry's playing record would keep the repeat timer
    // running for frames that never step it.
    RebuildRenderList();
    animationsRunning_ = false;
    for (size_t part = 0; part < hostRecords_.size() && !animationsRunning_; ++part)
        if (const AnimationState* state = PartAnimation(part); state && state->playing)
            animationsRunning_ = true;
}

void CPreviewCtrl::SetAnimationButtons(bool playing) {
    if (children_.startAnimation) EnableWindow(children_.startAnimation, playing ? FALSE : TRUE);
    if (children_.stopAnimation) EnableWindow(children_.stopAnimation, playing ? TRUE : FALSE);
}

void CPreviewCtrl::UpdateAnimationSlider() {
    if (!children_.slider || hideControls_) return;
    const AnimationState* state = CurrentAnimation();
    if (!state || !state->hasAnimation) return;
    const float length = state->endTime - state->startTime;
    const float fraction = length > 0 ? (state->currentTime - state->startTime) / length : 0.0f;
    const auto position = static_cast<LPARAM>(std::lround(std::clamp(fraction, 0.0f, 1.0f) * 100.0f));
    SendMessageA(children_.slider, TBM_SETPOS, TRUE, position);
}

bool CPreviewCtrl::StartPartAnimation(int32_t part) {
    RebuildRenderList();
    AnimationState* state = part >= 0 ? PartAnimation(static_cast<size_t>(part)) : nullptr;
    if (!state || !state->hasAnimation) return false;
    if (IsCurrentPart(part)) SetAnimationButtons(true);
    // Playing goes on from the current time.
    const double elapsed =
        (static_cast<double>(state->currentTime) - state->startTime) / state->speed * 1000.0;
    state->startTick = Now() - static_cast<DWORD>(std::clamp(elapsed, 0.0, 4294967295.0));
    state->playing = state->repeat = true;
    animationsRunning_ = true;
    // The whole animation: from the earliest clip start to the latest clip end.
    Model_* model = nullptr;
    if (SUCCEEDED(ObjectGetModel(hostObjects_[static_cast<size_t>(part)], &model)) && model) {
        float start = 0, end = 0;
        if (SUCCEEDED(GetKeyFrameAnimationTimeRange(model->Animation(), &start, &end)) && start <= end) {
            state->startTime = start;
            state->endTime = end;
        }
        QVReleaseModel(&model);
    }
    if (FreezeCount() == 0) {
        const int32_t saved = objects_.eventObject;
        objects_.eventObject = 0;
        events_.Fire_AnimationStarted(-1, std::string(), true);
        objects_.eventObject = saved;
        Notify(kAnimPlaying);
    }
    RequestViewChange();
    return true;
}

bool CPreviewCtrl::StopPartAnimation(int32_t part) {
    RebuildRenderList();
    if (part < 0 || static_cast<size_t>(part) >= hostRecords_.size()) return false;
    AnimationState* state = PartAnimation(static_cast<size_t>(part));
    if (!state->playing) return true;
    state->playing = false;
    RecomputeAnimationsRunning();
    if (IsCurrentPart(part)) SetAnimationButtons(false);
    Redraw();
    if (FreezeCount() == 0) {
        const int32_t saved = objects_.eventObject;
        const int32_t entry = hostRecords_[static_cast<size_t>(part)].entry;
        objects_.eventObject = entry >= 0 ? entry : part;
        events_.Fire_AnimationDone();
        objects_.eventObject = saved;
        Notify(kAnimPlaying);
    }
    return true;
}

void CPreviewCtrl::StepAnimations() {
    if (!animationsRunning_) return;
    const DWORD now = Now();
    for (size_t part = 0; part < hostRecords_.size(); ++part) {
        AnimationState* state = PartAnimation(part);
        if (!state || !state->playing) continue;
        state->currentTime = TimeAt(*state, now);
        if (state->currentTime < state->endTime) continue;
        if (state->repeat) {
            // Again from the start of what plays (time 0 would show a pose outside a clip that
            // starts later for one frame).
            state->startTick = now;
            state->currentTime = state->startTime;
            continue;
        }
        // The last frame shows the end pose, not one past it.
        state->currentTime = state->endTime;
        state->playing = false;
        const int32_t entry = hostRecords_[part].entry;
        const int32_t saved = objects_.eventObject;
        objects_.eventObject = entry >= 0 ? entry : static_cast<int32_t>(part);
        events_.Fire_AnimationDone();
        objects_.eventObject = saved;
        if (IsCurrentPart(static_cast<int32_t>(part))) SetAnimationButtons(false);
    }
    RecomputeAnimationsRunning();
    // The slider shows where the current object is, also the end it just reached.
    UpdateAnimationSlider();
}

bool CPreviewCtrl::Rotating() const {
    return !walkthrough_ && (spinPhi_ != 0 || spinPsi_ != 0);
}

void CPreviewCtrl::StepRotation() {
    if (!Rotating() || !viewExists_) return;
    const DWORD now = Now();
    if (spinStartTick_ == 0) {
        // The first step only starts the count.
        spinStartTick_ = now;
        return;
    }
    const float seconds = static_cast<float>(now - spinStartTick_) / 1000.0f;
    float phi = view_.Phi() / kDegreesPerRadian, psi = view_.Psi() / kDegreesPerRadian;
    if (spinPhi_ != 0) phi = spinPhi_ * seconds + spinReferencePhi_;
    if (spinPsi_ != 0) psi = spinPsi_ * seconds + spinReferencePsi_;
    view_.SetAnglesDegrees(phi * kDegreesPerRadian, psi * kDegreesPerRadian);
    viewChanged_ = true;
    ReleaseLights(); // the rig follows the camera
    if (FreezeCount() == 0) {
        Notify(kPhi);
        Notify(kPsi);
    }
    NotifyViewChanged();
    if (std::fabs(phi) > kRotationRestart || std::fabs(psi) > kRotationRestart) {
        spinStartTick_ = now;
        spinReferencePhi_ = view_.Phi() / kDegreesPerRadian;
        spinReferencePsi_ = view_.Psi() / kDegreesPerRadian;
    }
}

void CPreviewCtrl::ApplyAnimationTimes() {
    for (size_t part = 0; part < hostObjects_.size(); ++part)
        if (const AnimationState* state = PartAnimation(part);
            state && state->hasAnimation && hostObjects_[part])
            ObjectSetAnimationTime(hostObjects_[part], state->currentTime);
}

void CPreviewCtrl::SetupObjectAnimation(int32_t entry) {
    if (ObjectEntry* e = objects_.Find(entry)) SetupObjectAnimation(e->object, e->animation);
}

void CPreviewCtrl::SetupObjectAnimation(Object_* object, AnimationState& record) {
    if (!SetUpAnimationRecord(object, record)) return;
    // The animation controls show while the current object is drawn: the table's current entry,
    // or without a table the host's first animated part.
    const bool wasShown = animationControlsShown_;
    const bool table = objects_.Count() > 0;
    animationControlsShown_ = false;
    RebuildRenderList();
    const ObjectEntry* current = objects_.Find(objects_.current);
    if (!table)
        animationControlsShown_ = FirstAnimatedPart() >= 0;
    else if (current && current->object)
        animationControlsShown_ =
            std::find(hostObjects_.begin(), hostObjects_.end(), current->object) != hostObjects_.end();
    if (HasWindow() && wasShown != animationControlsShown_) {
        UpdateAnimationControls();
        if (!hideControls_) RelayOut();
    }
    if (!table)
        hasAnimation_ = animationControlsShown_;
    else if (current)
        hasAnimation_ = current->animation.hasAnimation;
    Notify(kObjectHasAnimation);
}

HRESULT CPreviewCtrl::StartAnimation() {
    if (!HasWindow()) {
        autoplayRequest_ = true;
        return S_OK;
    }
    if (!StartUp()) return E_FAIL;
    const int32_t part = objects_.Count() > 0 ? PartOfEntry(objects_.current) : FirstAnimatedPart();
    StartPartAnimation(part);
    return S_OK;
}

void CPreviewCtrl::AnimationCommand(WORD command) {
    RebuildRenderList(); // the objects that arrived since the last paint count too
    if (!objectsReady_) return;
    // The current object: the table's current entry, else the first animated part.
    const ObjectEntry* current = objects_.Find(objects_.current);
    const bool ofCurrent = current != nullptr;
    const int32_t part = ofCurrent ? PartOfEntry(objects_.current) : FirstAnimatedPart();
    AnimationState* state = ofCurrent   ? &objects_.Find(objects_.current)->animation
                            : part >= 0 ? PartAnimation(static_cast<size_t>(part))
                                        : nullptr;
    Object_* object = ofCurrent   ? current->object
                      : part >= 0 ? hostObjects_[static_cast<size_t>(part)]
                                  : nullptr;
    if (!state) return;
    const ModelRef model(object);
    const std::vector<AnimationClip>* clips = model.Clips();
    if (!clips) return;
    if (state->playing) {
        if (part >= 0)
            StopPartAnimation(part);
        else {
            state->playing = false;
            RecomputeAnimationsRunning();
        }
        return;
    }
    if (command == kCommandWholeAnimation) {
        if (ofCurrent) {
            StartPartAnimation(part);
            return;
        }
        // Another object plays again the clip whose range it showed last.
        for (size_t i = 0; i < clips->size(); ++i)
            if ((*clips)[i].start == state->startTime && (*clips)[i].end == state->endTime) {
                StartRecordSubAnimation(object, *state, part, static_cast<LONG>(i), false);
                return;
            }
        return;
    }
    const LONG sub = command - kCommandWholeAnimation - 1;
    if (ofCurrent)
        StartEntrySubAnimation(objects_.current, sub, false);
    else
        StartRecordSubAnimation(object, *state, part, sub, false);
}

bool CPreviewCtrl::StartRecordSubAnimation(Object_* object, AnimationState& state, int32_t index, LONG sub,
                                           bool repeat) {
    const ModelRef model(object);
    const std::vector<AnimationClip>* clips = model.Clips();
    if (sub < 0 || !clips || static_cast<size_t>(sub) >= clips->size()) return false;
    // A copy: the handlers of AnimationStarted may give the model other clips.
    const AnimationClip clip = (*clips)[static_cast<size_t>(sub)];
    state.currentTime = 0;
    state.startTime = clip.start;
    state.endTime = clip.end;
    state.startTick = Now();
    state.repeat = repeat;
    state.playing = true;
    animationsRunning_ = true;
    const bool current = objects_.Count() > 0 ? index == objects_.current : index == FirstAnimatedPart();
    if (current) SetAnimationButtons(true);
    if (autoStartState_ != 0) autoStartState_ = 2;
    const int32_t saved = objects_.current;
    objects_.current = index;
    events_.Fire_AnimationStarted(sub, clip.name, repeat);
    objects_.current = saved;
    if (drawingSuspended_ == 0) RequestViewChange();
    return true;
}

} // namespace player
