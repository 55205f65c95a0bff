/*
 * Checks how FromKeyframerNodes turns a linked list of nodes, whose keys are timed in frames, into
 * tracks, curves, a clip and bindings. The two track builders make the key lists, Built owns the
 * animation that receives the result, and the tests then look at the tracks or at the returned
 * HRESULT. Nodes and object records live on the test's stack and are reached by pointer, so they
 * must outlast the call. Frames become seconds at 15 per second, rotation keys become quaternions,
 * and node ids become parent pointers.
 */
#include "engine/scene/animation/keyframer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr float kPi = 3.14159265f;

// Keys and values run in parallel: key k owns the floats 3k to 3k+2 of values.
KeyframerTrack VectorTrack(std::initializer_list<std::pair<uint32_t, D3DXVECTOR3>> keys, uint16_t flags = 0) {
    KeyframerTrack track;
    track.flags = flags;
    for (const auto& [frame, v] : keys) {
        KeyframerKey key;
        key.frame = frame;
        track.keys.push_back(key);
        track.values.insert(track.values.end(), {v.x, v.y, v.z});
    }
    return track;
}

// A rotation key takes four floats, the angle in radians first and then the axis, so key k starts
// at value 4k.
KeyframerTrack RotationTrack(std::initializer_list<std::pair<uint32_t, float>> keys, D3DXVECTOR3 axis) {
    KeyframerTrack track;
    for (const auto& [frame, angle] : keys) {
        KeyframerKey key;
        key.frame = frame;
        track.keys.push_back(key);
        track.values.insert(track.values.end(), {angle, axis.x, axis.y, axis.z});
    }
    return track;
}

// The destructor releases the animation even when an ASSERT leaves the test early. Do not copy a
// Built: both copies would release the same pointer.
struct Built {
    KeyFrameAnimation_* animation = NewKeyFrameAnimation();
    HRESULT hr = E_FAIL;
    ~Built() { ReleaseKeyFrameAnimation(&animation); }
};

TEST(Keyframer, KeysInFramesGiveAClipAndCurvesInSeconds) {
    KeyframerNode node;
    node.position = VectorTrack({{0, {0, 0, 0}}, {30, {3, 0, 0}}});
    Built b;
    // The entry -1 names no track; the list must arrive in the animation unchanged.
    const int32_t bindings[] = {0, -1};
    b.hr = b.animation->FromKeyframerNodes(&node, 1, bindings, 2);
    ASSERT_EQ(b.hr, S_OK);
    ASSERT_EQ(b.animation->clips.size(), 1u);
    const AnimationClip& clip = b.animation->clips[0];
    EXPECT_EQ(clip.name, "3DS-Animation");
    EXPECT_FLOAT_EQ(clip.start, 0.0f);
    // 30 frames at 15 frames per second give 2 seconds, expected for the clip's end, the curve's
    // end and the second key.
    EXPECT_FLOAT_EQ(clip.end, 2.0f);
    EXPECT_EQ(clip.flag, 1);
    EXPECT_EQ(clip.trackCount, 1u);
    EXPECT_FLOAT_EQ(b.animation->frameRate, 15.0f);
    const AnimationCurve& curve = *b.animation->tracks[0].position;
    EXPECT_FLOAT_EQ(curve.defaults.start, 0.0f);
    EXPECT_FLOAT_EQ(curve.defaults.end, 2.0f);
    EXPECT_FLOAT_EQ(curve.keys[1].time, 2.0f);
    EXPECT_EQ(b.animation->bindings, (std::vector<int32_t>{0, -1}));
    // Half-way in time lies between the keys.
    const D3DXMATRIX* m = nullptr;
    // The band from 0.5 to 2.5 around the linear value 1.5 leaves the shape of the interpolation
    // open, but rules out the key values 0 and 3.
    EvaluateAnimationTrack(&b.animation->tracks[0], &clip, 1.0f, &m);
    EXPECT_GT(m->_41, 0.5f);
    EXPECT_LT(m->_41, 2.5f);
}

TEST(Keyframer, RotationKeysAccumulateFromTheKeyBefore) {
    KeyframerNode node;
    const D3DXVECTOR3 axis(0, 0, 1);
    // Both keys hold a quarter turn. Added up they give pi/2 and then pi, and the curve stores the
    // opposite sense, hence the expected -pi/2 and -pi.
    node.rotation = RotationTrack({{0, kPi / 2}, {10, kPi / 2}}, axis);
    Built b;
    ASSERT_EQ(b.animation->FromKeyframerNodes(&node, 1, nullptr, 0), S_OK);
    const AnimationCurve& curve = *b.animation->tracks[0].rotation;
    EXPECT_EQ(curve.rotation, 1);
    D3DXQUATERNION expected[2];
    D3DXQuaternionRotationAxis(&expected[0], &axis, -kPi / 2);
    D3DXQuaternionRotationAxis(&expected[1], &axis, -kPi);
    for (int k = 0; k < 2; ++k) {
        const D3DXVECTOR4& v = curve.keys[k].value;
        // q and -q are the same rotation.
        const float dot =
            v.x * expected[k].x + v.y * expected[k].y + v.z * expected[k].z + v.w * expected[k].w;
        EXPECT_NEAR(std::fabs(dot), 1.0f, 1e-5f) << "key " << k;
    }
}

TEST(Keyframer, ParentsByNodeIdAndTheObjectRecordsMatrices) {
    KeyframerObject object;
    D3DXMatrixTranslation(&object.placement, 1, 2, 3);
    D3DXMatrixScaling(&object.inverseMesh, 2, 2, 2);
    D3DXMatrixScaling(&object.unitScaling, 0.0254f, 0.0254f, 0.0254f);
    object.pivot = {4, 5, 6};
    KeyframerNode nodes[3];
    nodes[0].id = 7;
    nodes[0].object = &object;
    // Only this node has a key. The other two still get a track each, so one key anywhere in the
    // list is enough for the conversion to succeed.
    nodes[0].position = VectorTrack({{0, {0, 0, 0}}});
    nodes[1].id = 8;
    nodes[1].parent = 7;
    nodes[2].id = 9;
    nodes[2].parent = 42; // no node has it
    nodes[0].next = &nodes[1];
    nodes[1].next = &nodes[2];
    Built b;
    ASSERT_EQ(b.animation->FromKeyframerNodes(&nodes[0], 3, nullptr, 0), S_OK);
    const auto& tracks = b.animation->tracks;
    ASSERT_EQ(tracks.size(), 3u);
    EXPECT_EQ(tracks[1].parent, &tracks[0]);
    // An unknown parent id does not fail the conversion; the node becomes a root.
    EXPECT_EQ(tracks[2].parent, nullptr);
    EXPECT_EQ(tracks[0].parent, nullptr);
    // pre = inverse(placement) x inverse mesh matrix: (p - (1, 2, 3)) x 2.
    D3DXVECTOR3 p(1, 2, 3), out;
    D3DXVec3TransformCoord(&out, &p, &tracks[0].pre);
    EXPECT_FLOAT_EQ(out.x, 0);
    EXPECT_FLOAT_EQ(out.z, 0);
    // One unit along x from the placement gives (1, 0, 0), which the scale doubles to 2. With the
    // matrices multiplied in the other order x would be 2 x 2 - 1 = 3.
    p = {2, 2, 3};
    D3DXVec3TransformCoord(&out, &p, &tracks[0].pre);
    EXPECT_FLOAT_EQ(out.x, 2);
    EXPECT_FLOAT_EQ(tracks[0].post._11, 0.0254f);
    EXPECT_FLOAT_EQ(tracks[0].pivot.y, 5);
    // Without an object record the matrices are the identity.
    EXPECT_FLOAT_EQ(tracks[1].pre._41, 0);
    EXPECT_FLOAT_EQ(tracks[1].post._11, 1);
}

TEST(Keyframer, RefusesNoNodesNoKeysAndParentCycles) {
    {
        Built b;
        EXPECT_EQ(b.animation->FromKeyframerNodes(nullptr, 1, nullptr, 0), E_FAIL);
    }
    {
        KeyframerNode node;
        Built b;
        EXPECT_EQ(b.animation->FromKeyframerNodes(&node, 1, nullptr, 0), E_FAIL) << "no keys";
    }
    {
        KeyframerNode nodes[2];
        nodes[0].id = 1;
        nodes[0].parent = 2;
        nodes[1].id = 2;
        nodes[1].parent = 1;
        nodes[0].next = &nodes[1];
        // The key keeps the refusal for missing keys out of the way, so that the E_FAIL below
        // stands for the cycle.
        nodes[0].position = VectorTrack({{0, {0, 0, 0}}});
        Built b;
        EXPECT_EQ(b.animation->FromKeyframerNodes(&nodes[0], 2, nullptr, 0), E_FAIL) << "cycle";
    }
}

TEST(Keyframer, TrackFlagsChooseTheRangeBehaviour) {
    // Flag value 3 loops like 1, so bit 0 wins over bit 1. 0xFFF8 has the low three bits clear and
    // counts as constant, so the high bits must not influence the choice.
    const struct {
        uint16_t flags;
        AnimationRangeMode mode;
    } cases[] = {
        {0, kRangeConstant}, {1, kRangeLoop}, {2, kRangeRepeat}, {3, kRangeLoop}, {0xFFF8, kRangeConstant}};
    for (const auto& c : cases) {
        KeyframerNode node;
        node.scale = VectorTrack({{0, {1, 1, 1}}, {5, {2, 2, 2}}}, c.flags);
        Built b;
        ASSERT_EQ(b.animation->FromKeyframerNodes(&node, 1, nullptr, 0), S_OK);
        EXPECT_EQ(b.animation->tracks[0].scale->defaults.before, c.mode) << c.flags;
        EXPECT_EQ(b.animation->tracks[0].scale->defaults.after, c.mode) << c.flags;
    }
}

} // namespace
