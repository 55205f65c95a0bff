// Building a key-frame animation from 3DS keyframer nodes.
#include "engine/scene/animation/keyframer.h"

#include <algorithm>
#include <limits>

// Bits above the low two have no say: flags of 0x0A leave 2 and give repeat, 0x04 leaves 0 and
// gives constant.
AnimationRangeMode KeyframerRangeMode(uint16_t trackFlags) {
    switch (trackFlags & 3) {
    case 0:
        return kRangeConstant;
    case 2:
        return kRangeRepeat;
    default:
        return kRangeLoop;
    }
}

namespace {

// A value list shorter than its keys need reads as zeros instead of running past the end.
float ValueAt(const KeyframerTrack& track, size_t index) {
    return index < track.values.size() ? track.values[index] : 0.0f;
}

// A track without keys gives no curve, and EvaluateOne then leaves that part of the transform out.
// The range spans the first to the last key in seconds: frames 0 and 30 give 0 to 2. The keys keep
// the order they come in, and FindKey's binary search relies on ascending times.
std::unique_ptr<AnimationCurve> MakeCurve(const KeyframerTrack& track, bool rotation) {
    if (track.keys.empty()) return nullptr;
    auto curve = std::make_unique<AnimationCurve>();
    curve->rotation = rotation ? 1 : 0;
    curve->defaults.start = track.keys.front().frame / kKeyframerFrameRate;
    curve->defaults.end = track.keys.back().frame / kKeyframerFrameRate;
    curve->defaults.before = curve->defaults.after = KeyframerRangeMode(track.flags);
    // Must be set before ComputeTangents, which evaluates the curve at both ends of the current
    // range.
    curve->current = curve->defaults;
    curve->keys.resize(track.keys.size());
    D3DXQUATERNION running(0, 0, 0, 1);
    for (size_t i = 0; i < track.keys.size(); ++i) {
        const KeyframerKey& in = track.keys[i];
        AnimationKey& key = curve->keys[i];
        key.time = in.frame / kKeyframerFrameRate;
        // A parameter without its flag counts as 0 whatever the key holds. With all three at 0,
        // both tangents are half the sum of the differences to the neighbouring keys.
        key.tension = (in.flags & kKeyframerTension) ? in.tension : 0.0f;
        key.continuity = (in.flags & kKeyframerContinuity) ? in.continuity : 0.0f;
        key.bias = (in.flags & kKeyframerBias) ? in.bias : 0.0f;
        key.tangentsPresent = 0;
        if (!rotation) {
            key.value =
                D3DXVECTOR4(ValueAt(track, 3 * i), ValueAt(track, 3 * i + 1), ValueAt(track, 3 * i + 2), 0);
            continue;
        }
        // Relative rotations: each key turns on from the previous one; the running product stays
        // unnormalised, the key takes it normalised.
        const float angle = ValueAt(track, 4 * i);
        const D3DXVECTOR3 axis(ValueAt(track, 4 * i + 1), ValueAt(track, 4 * i + 2),
                               ValueAt(track, 4 * i + 3));
        D3DXQUATERNION q;
        D3DXQuaternionRotationAxis(&q, &axis, -angle);
        // The first key is taken whole, as there is nothing to turn on from. Three keys of 0.5
        // radians about one axis add up to -0.5, -1.0 and -1.5, the sign coming from the negated
        // angle above.
        if (i == 0)
            running = q;
        else
            D3DXQuaternionMultiply(&running, &running, &q);
        D3DXQUATERNION normalised;
        D3DXQuaternionNormalize(&normalised, &running);
        key.value = D3DXVECTOR4(normalised.x, normalised.y, normalised.z, normalised.w);
    }
    curve->ComputeTangents();
    return curve;
}

} // namespace

// Works in two passes: the first finds the frame range, the second turns up to count nodes into
// tracks under one clip that covers them all. The nodes are not referred to afterwards, since
// matrices, pivot and key data are copied.
HRESULT KeyFrameAnimation_::FromKeyframerNodes(const KeyframerNode* first, UINT count,
                                               const int32_t* bindingTable, UINT bindingCount) {
    frameRate = kKeyframerFrameRate;
    if (!first || count == 0) return E_FAIL;
    uint32_t lowest = std::numeric_limits<uint32_t>::max();
    uint32_t highest = 0;
    bool anyKey = false;
    for (const KeyframerNode* node = first; node; node = node->next)
        for (const KeyframerTrack* track : {&node->position, &node->rotation, &node->scale})
            for (const KeyframerKey& key : track->keys) {
                lowest = std::min(lowest, key.frame);
                highest = std::max(highest, key.frame);
                anyKey = true;
            }
    // Without a key there is no range for the clip. Tracks, clips and bindings are still untouched
    // here.
    if (!anyKey) return E_FAIL;

    std::vector<const KeyframerNode*> nodes;
    for (const KeyframerNode* node = first; node && nodes.size() < count; node = node->next)
        nodes.push_back(node);

    AnimationClip clip;
    clip.name = kKeyframerClipName;
    // Lowest and highest frame in seconds: frames 15 to 60 give a clip from 1 to 4.
    clip.start = lowest / kKeyframerFrameRate;
    clip.end = highest / kKeyframerFrameRate;
    clip.flag = 1;
    clip.firstTrack = 0;
    clip.trackCount = static_cast<UINT>(nodes.size());
    clips.assign(1, clip);

    // Built at its final size, because parent pointers lead into this array and a later
    // reallocation would leave them dangling.
    tracks = std::vector<AnimationTrack>(nodes.size());
    for (size_t i = 0; i < nodes.size(); ++i) {
        const KeyframerNode& node = *nodes[i];
        AnimationTrack& track = tracks[i];
        track.cachedTime = kTrackNotEvaluatedBuilt;
        track.cachedClip = nullptr;
        if (node.object) {
            D3DXMATRIX inversePlacement;
            // The inverse is null for a singular placement, such as one with a zero scale;
            // identity stands in for it.
            if (!D3DXMatrixInverse(&inversePlacement, nullptr, &node.object->placement))
                D3DXMatrixIdentity(&inversePlacement);
            D3DXMatrixMultiply(&track.pre, &inversePlacement, &node.object->inverseMesh);
            track.post = node.object->unitScaling;
            track.pivot = node.object->pivot;
        }
        // The search covers all kept nodes, so a parent may come after its child in the list. The
        // first node with the id wins, and an id that none has sets no parent.
        if (node.parent != kKeyframerNoParent)
            for (size_t p = 0; p < nodes.size(); ++p)
                if (nodes[p]->id == node.parent) {
                    track.parent = &tracks[p];
                    break;
                }
        track.position = MakeCurve(node.position, false);
        track.rotation = MakeCurve(node.rotation, true);
        track.scale = MakeCurve(node.scale, false);
    }
    // Needs the tracks and the clip in place. A null binding table leaves the bindings as they
    // are.
    if (FAILED(FinishBuild())) return E_FAIL;
    if (bindingTable) bindings.assign(bindingTable, bindingTable + bindingCount);
    return S_OK;
}
