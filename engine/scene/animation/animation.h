// Key-frame animation of model parts: tracks that move parts by a translation, a rotation and a
// scale over time, arranged in a parent hierarchy, with named clips that select a time range and
// a binding table that says which track moves which part.
//
// Times are f32 seconds. Matrices follow D3DX (row vectors, the left factor applies first).
#pragma once

#include "platform/d3dx9/d3dx9math.h"
#include "platform/win32/base.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// What a curve does outside its range. Stored values outside 0 to 5 are kept as they are and
// behave like constant.
enum AnimationRangeMode : int32_t {
    kRangeConstant = 0,       // hold the value at the range end
    kRangeRepeat = 1,         // start again at the other end
    kRangeLoop = 2,           // repeat with tangents that run on across the seam
    kRangePingPong = 3,       // every other cycle runs backwards
    kRangeLinear = 4,         // extrapolate along the end key's tangent
    kRangeRelativeRepeat = 5, // repeat, adding end minus start once per cycle
};

constexpr float kDefaultAnimationFrameRate = 15.0f;
// Cached time of a track never evaluated: -1e10 after a build, +1e10 after reading QPAN, so the
// first evaluation is never answered from the cache.
constexpr float kTrackNotEvaluatedBuilt = -1e10f;
constexpr float kTrackNotEvaluatedRead = 1e10f;
// A clip whose end is not after its start is given this much length.
constexpr float kMinimumRangeLength = 0.00001f;
// Interpolation parameters this close to a key give the key's value.
constexpr float kKeySnap = 0.00001f;
// Time range of an animation without clips.
constexpr float kNoClipStart = 1e10f;
constexpr float kNoClipEnd = -1e10f;

struct AnimationClip;
struct KeyframerNode;

struct AnimationKey {
    D3DXVECTOR4 value{0, 0, 0, 0}; // vector x, y, z and 0, or quaternion x, y, z, w
    float time = 0;
    D3DXVECTOR4 inTangent{0, 0, 0, 0};
    D3DXVECTOR4 outTangent{0, 0, 0, 0};
    float tension = 0;
    float continuity = 0;
    float bias = 0;
    // 0: the tangents are computed from tension, continuity and bias when the curve is built.
    BYTE tangentsPresent = 0;
};

// A range of a curve and what happens before and after it.
struct AnimationRange {
    float start = 0;
    float end = 0;
    AnimationRangeMode before = kRangeConstant;
    AnimationRangeMode after = kRangeConstant;
};

struct AnimationCurve {
    std::vector<AnimationKey> keys;     // sorted by time, at least one
    BYTE rotation = 0;                  // non-zero: the values are quaternions
    AnimationRange current;             // what a clip set; the default range without one
    AnimationRange defaults;            // as built or read
    D3DXVECTOR4 startValue{0, 0, 0, 0}; // the value at the current start and end
    D3DXVECTOR4 endValue{0, 0, 0, 0};
    // Tangents of the first and the last key as the loop behaviour uses them across the seam.
    D3DXVECTOR4 loopInFirst{0, 0, 0, 0};
    D3DXVECTOR4 loopOutFirst{0, 0, 0, 0};
    D3DXVECTOR4 loopInLast{0, 0, 0, 0};
    D3DXVECTOR4 loopOutLast{0, 0, 0, 0};

    // Kochanek-Bartels tangents of the keys that have none, the loop tangents and the end values;
    // run once by every builder after the keys are in place (nothing for a single key).
    void ComputeTangents();
    // The curve's value at a time under its current range.
    D3DXVECTOR4 Evaluate(float time) const;
    // The last key whose time is not after the given time (0 before the first key).
    UINT FindKey(float time) const;
    // The clip's range and behaviours, or the defaults without a clip; then the end values.
    void SetRange(const AnimationClip* clip);
};

struct alignas(16) AnimationTrack {
    // Neither this track nor an ancestor has a curve with more than one key: evaluated once when
    // the animation is built, then answered from that result.
    BYTE constant = 0;
    D3DXMATRIXA16 pre;
    D3DXMATRIXA16 post;
    D3DXVECTOR3 pivot{0, 0, 0};
    std::unique_ptr<AnimationCurve> position;
    std::unique_ptr<AnimationCurve> scale;
    std::unique_ptr<AnimationCurve> rotation;
    AnimationTrack* parent = nullptr; // a track of the same animation
    float cachedTime = kTrackNotEvaluatedBuilt;
    D3DXMATRIXA16 result; // pre x T(-pivot) x local x post of the last evaluation
    D3DXMATRIXA16 local;  // scale, rotation and translation times the ancestors' local matrices
    const AnimationClip* cachedClip = nullptr;
    // Link from an ancestor to the descendant evaluated after it; lets a chain be evaluated from
    // its top without recursion or allocation.
    AnimationTrack* evaluateNext = nullptr;

    AnimationTrack();
};

struct AnimationClip {
    std::string name;
    float start = 0;
    float end = 0;
    AnimationRangeMode before = kRangeConstant;
    AnimationRangeMode after = kRangeConstant;
    BYTE flag = 0;    // carried, not interpreted
    BYTE reverse = 0; // the range is played backwards
    // The tracks the clip belongs to (index into the track array); carried, not used.
    UINT firstTrack = 0;
    UINT trackCount = 0;
    std::vector<int32_t> extra; // carried, not interpreted
};

// Reference counted; shared between the model that carries it and callers that asked for it.
// The track array is sized once when the animation is built and never moves afterwards: bound
// model parts keep pointers to their tracks.
class KeyFrameAnimation_ {
public:
    KeyFrameAnimation_() = default;
    KeyFrameAnimation_(const KeyFrameAnimation_&) = delete;
    KeyFrameAnimation_& operator=(const KeyFrameAnimation_&) = delete;

    // Reference counts are plain integers: one thread uses an animation at a time.
    int32_t AddReference() { return ++refCount; }
    // Drops one reference; at 0 the animation is cleared and deleted. Returns the new count.
    int32_t DropReference();

    // Frees the tracks with their curves, the clips and the binding table (right before the
    // animation itself is freed).
    void Clear();

    // The last step of every builder, once tracks, curves and parents are in place: E_FAIL when
    // the parents form a cycle; otherwise each track whose chain has no curve with more than one
    // key is evaluated once (no clip, time 0) and marked constant.
    HRESULT FinishBuild();

    // pre = inverse(placement) x pre, post = post x placement for every track. Cached results are
    // dropped and constant tracks evaluated again, so that the new matrices show. A null or
    // singular placement changes nothing (false for a singular one).
    bool Rebase(const D3DXMATRIX* placement);

    // Index of a track of this animation in the track array; -1 for any other pointer.
    int32_t TrackIndex(const AnimationTrack* track) const;

    // Fills this empty animation from 3DS keyframer nodes (keyframer.h): one clip over all keys,
    // one track per node of the list up to count, and a copy of the binding table (one node
    // index per model part, or null). E_FAIL without nodes or keys, or with parents in a cycle;
    // the caller then releases the animation.
    HRESULT FromKeyframerNodes(const KeyframerNode* first, UINT count, const int32_t* bindingTable,
                               UINT bindingCount);

    float frameRate = kDefaultAnimationFrameRate;
    int32_t refCount = 1;
    std::vector<AnimationTrack> tracks;
    std::vector<AnimationClip> clips;
    std::vector<int32_t> bindings; // track indices, -1 = no track

private:
    ~KeyFrameAnimation_() = default;
};

// Creates an empty animation (reference count 1, frame rate 15).
KeyFrameAnimation_* NewKeyFrameAnimation();

// Drops one reference of *animation (deleting it at 0) and nulls the pointer; S_OK, also for null.
HRESULT ReleaseKeyFrameAnimation(KeyFrameAnimation_** animation);

// start = the smallest clip start, end = the largest clip end (1e10 and -1e10 without clips); a
// null output is skipped. E_INVALIDARG for a null animation.
HRESULT GetKeyFrameAnimationTimeRange(const KeyFrameAnimation_* animation, float* start, float* end);

// True when neither the track nor any ancestor has a curve with more than one key.
bool IsTrackChainConstant(const AnimationTrack* track);

// Evaluates the track at a time under a clip (or none) and its ancestors as far as they are not
// current, and gives a pointer to the track's result matrix (not a copy) when out is given.
// A repeated request for the same clip and time, and any request to a constant track, costs one
// comparison. Allocates nothing.
void EvaluateAnimationTrack(AnimationTrack* track, const AnimationClip* clip, float time,
                            const D3DXMATRIX** out);

// The same; the animation is not used (callers pass the track bound to their part).
void EvaluateKeyFrameAnimation(KeyFrameAnimation_* animation, AnimationTrack* track,
                               const AnimationClip* clip, float time, const D3DXMATRIX** out);
