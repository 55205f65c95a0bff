#include "engine/scene/animation/animation.h"

#include <algorithm>

AnimationTrack::AnimationTrack() {
    D3DXMatrixIdentity(&pre);
    D3DXMatrixIdentity(&post);
    D3DXMatrixIdentity(&result);
    D3DXMatrixIdentity(&local);
}

KeyFrameAnimation_* NewKeyFrameAnimation() {
    return new KeyFrameAnimation_();
}

int32_t KeyFrameAnimation_::DropReference() {
    const int32_t count = --refCount;
    if (count == 0) {
        Clear();
        delete this;
    }
    return count;
}

void KeyFrameAnimation_::Clear() {
    tracks = std::vector<AnimationTrack>();
    clips = std::vector<AnimationClip>();
    bindings = std::vector<int32_t>();
}

HRESULT KeyFrameAnimation_::FinishBuild() {
    // Parents must be tracks of this animation and must not form a cycle, which would make every
    // walk up a chain endless. Each track is visited once: a walk stops at a track already known
    // to end at a root; meeting a track of the current walk again is a cycle.
    enum : BYTE { kUnseen, kOnWalk, kEndsAtRoot };
    constexpr int32_t kRoot = -1;
    constexpr int32_t kForeign = -2;
    const auto parentOf = [this](int32_t at) {
        const AnimationTrack* parent = tracks[at].parent;
        if (!parent) return kRoot;
        const int32_t index = TrackIndex(parent);
        return index < 0 ? kForeign : index;
    };
    std::vector<BYTE> state(tracks.size(), kUnseen);
    for (size_t i = 0; i < tracks.size(); ++i) {
        int32_t at = static_cast<int32_t>(i);
        while (at >= 0 && state[at] == kUnseen) {
            state[at] = kOnWalk;
            at = parentOf(at);
        }
        if (at == kForeign || (at >= 0 && state[at] == kOnWalk)) return E_FAIL;
        for (int32_t mark = static_cast<int32_t>(i); mark >= 0 && state[mark] == kOnWalk;
             mark = parentOf(mark))
            state[mark] = kEndsAtRoot;
    }
    for (AnimationTrack& track : tracks) {
        track.constant = 0;
        if (IsTrackChainConstant(&track)) {
            EvaluateAnimationTrack(&track, nullptr, 0.0f, nullptr);
            track.constant = 1;
        }
    }
    return S_OK;
}

bool KeyFrameAnimation_::Rebase(const D3DXMATRIX* placement) {
    if (!placement) return true;
    D3DXMATRIXA16 inverse;
    if (!D3DXMatrixInverse(&inverse, nullptr, placement)) return false;
    for (AnimationTrack& track : tracks) {
        D3DXMatrixMultiply(&track.pre, &inverse, &track.pre);
        D3DXMatrixMultiply(&track.post, &track.post, placement);
        // The cached results were made with the old matrices. The cached clip stays: the curves
        // keep the range it set.
        track.cachedTime = kTrackNotEvaluatedRead;
    }
    for (AnimationTrack& track : tracks) {
        if (!track.constant) continue;
        track.constant = 0;
        EvaluateAnimationTrack(&track, nullptr, 0.0f, nullptr);
        track.constant = 1;
    }
    return true;
}

int32_t KeyFrameAnimation_::TrackIndex(const AnimationTrack* track) const {
    if (tracks.empty() || track < tracks.data() || track >= tracks.data() + tracks.size()) return -1;
    return static_cast<int32_t>(track - tracks.data());
}

HRESULT ReleaseKeyFrameAnimation(KeyFrameAnimation_** animation) {
    if (!animation) return S_OK;
    if (*animation) (*animation)->DropReference();
    *animation = nullptr;
    return S_OK;
}

HRESULT GetKeyFrameAnimationTimeRange(const KeyFrameAnimation_* animation, float* start, float* end) {
    if (!animation) return E_INVALIDARG;
    float first = kNoClipStart;
    float last = kNoClipEnd;
    for (const AnimationClip& clip : animation->clips) {
        first = std::min(first, clip.start);
        last = std::max(last, clip.end);
    }
    if (start) *start = first;
    if (end) *end = last;
    return S_OK;
}
