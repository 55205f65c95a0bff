/*
 * Reads and writes the binary block form of a key frame animation. The reading tests start from a
 * small block built byte by byte, change single numbers in it and check the animation that comes
 * out or that the block is refused. The writing tests build an animation from keyframer nodes,
 * serialize it together with a model, whose parts shape the binding table, and read it back. Times
 * are frames in the block and seconds in the animation, so the frame rate enters every time
 * compared.
 */
#include "engine/scene/animation/animation_block.h"
#include "engine/scene/animation/keyframer.h"
#include "tests/support/byte_writers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Stands in for a model where only the number of parts, their source indices and the binding mode
// matter; the tracks handed over are dropped. The mode given to the constructor takes effect only
// through Bind.
class PartsModel : public AnimatedModel {
public:
    PartsModel(std::vector<int32_t> sources, BYTE mode) : sources_(std::move(sources)), mode_(mode) {}
    UINT AnimatedPartCount() const override { return static_cast<UINT>(sources_.size()); }
    int32_t AnimatedPartSourceIndex(UINT part) const override { return sources_[part]; }
    void SetAnimatedPartTrack(UINT, AnimationTrack*) override {}
    void Bind(KeyFrameAnimation_* animation) { AttachPartRecords(this, animation, mode_); }

private:
    std::vector<int32_t> sources_;
    BYTE mode_;
};

using Bytes = std::vector<BYTE>;

using wq5test::SetF32;
using wq5test::SetU32;

// One track (identity matrices unless told, one position curve of two keys), one clip, two
// binding entries. Offsets: tracks 108, clips 288, keys 436, values 460, bindings 484.
Bytes HandBlock() {
    Bytes b(500, 0);
    SetF32(b, 60, 30.0f);
    SetU32(b, 64, 1); // tracks
    SetU32(b, 68, 1); // clips
    SetU32(b, 76, 2); // keys
    SetU32(b, 80, 6); // values
    SetU32(b, 84, 2); // bindings
    // The sections follow each other without gaps: a track of 180 bytes from 108 to 288, a clip of
    // 148 to 436, two keys of 12 to 460, six floats to 484 and two bindings to 492. Changing one
    // size means moving every later offset.
    SetU32(b, 88, 108);
    SetU32(b, 92, 288);
    SetU32(b, 96, 436);
    SetU32(b, 100, 460);
    SetU32(b, 104, 484);
    // The track begins with two 4 x 4 matrices of 64 bytes each. Every fifth float lies on the
    // diagonal, so setting those to 1 makes an identity.
    for (size_t m : {size_t{108}, size_t{172}})
        for (int i = 0; i < 4; ++i)
            SetF32(b, m + 4 * (5 * i), 1.0f);
    SetU32(b, 108 + 128, kBlockTrackPosition);
    SetU32(b, 108 + 144, 0xFFFFFFFF); // no parent
    const size_t curve = 108 + 148;
    // A curve holds its key count, the floats per value, the offset of its keys from the start of
    // the block, its start and end frames, and the behaviours before and after.
    SetU32(b, curve, 2);
    SetU32(b, curve + 4, 3);
    SetU32(b, curve + 8, 436);
    SetF32(b, curve + 12, 0);
    SetF32(b, curve + 16, 30);
    SetU32(b, curve + 20, 7); // outside 0 to 5
    SetU32(b, curve + 24, 2);
    std::memcpy(b.data() + 288, "walk", 4);
    SetF32(b, 288 + 132, 0);
    SetF32(b, 288 + 136, 60);
    SetU32(b, 288 + 140, 0x00070001); // before 1, after 7
    SetU32(b, 288 + 144, kBlockClipFlag | kBlockClipReverse);
    // Keys: value index 0 at frame 0, value index 3 at frame 30.
    SetU32(b, 436, 0);
    SetF32(b, 440, 0);
    // The index counts floats, not whole values: key 1 begins at 3 and takes the floats 3, 4 and 5
    // as x, y and z.
    SetU32(b, 448, 3);
    SetF32(b, 452, 30);
    for (int i = 0; i < 6; ++i)
        SetF32(b, 460 + 4 * i, static_cast<float>(i));
    SetU32(b, 484, 0);
    SetU32(b, 488, 1); // equal to the track count
    // Cut to the exact end of the bindings, so that one entry too many already reaches outside.
    b.resize(492);
    return b;
}

// Returns null for a refused block and checks that the result and the pointer agree. The caller
// releases the animation.
KeyFrameAnimation_* Read(const Bytes& b) {
    KeyFrameAnimation_* a = nullptr;
    const bool read = CreateKeyFrameAnimationFromBlock(b.data(), static_cast<UINT>(b.size()), &a);
    EXPECT_EQ(read, a != nullptr);
    return a;
}

TEST(AnimationBlock, ReadsAHandMadeBlock) {
    KeyFrameAnimation_* a = Read(HandBlock());
    ASSERT_NE(a, nullptr);
    EXPECT_FLOAT_EQ(a->frameRate, 30.0f);
    ASSERT_EQ(a->tracks.size(), 1u);
    const AnimationCurve& c = *a->tracks[0].position;
    EXPECT_FLOAT_EQ(c.defaults.end, 1.0f) << "30 frames at 30 per second";
    EXPECT_EQ(c.defaults.before, kRangeConstant) << "behaviour 7 reads as 0";
    EXPECT_EQ(c.defaults.after, kRangeLoop);
    ASSERT_EQ(c.keys.size(), 2u);
    EXPECT_FLOAT_EQ(c.keys[1].time, 1.0f);
    EXPECT_FLOAT_EQ(c.keys[1].value.x, 3.0f);
    EXPECT_FLOAT_EQ(c.keys[1].value.z, 5.0f);
    ASSERT_EQ(a->clips.size(), 1u);
    EXPECT_EQ(a->clips[0].name, "walk");
    EXPECT_FLOAT_EQ(a->clips[0].end, 2.0f);
    EXPECT_EQ(a->clips[0].before, kRangeRepeat);
    EXPECT_EQ(a->clips[0].after, kRangeConstant);
    EXPECT_EQ(a->clips[0].flag, 1);
    EXPECT_EQ(a->clips[0].reverse, 1);
    EXPECT_EQ(a->clips[0].trackCount, 1u);
    EXPECT_EQ(a->bindings, (std::vector<int32_t>{0, -1}))
        << "an entry equal to the track count names no track";
    ReleaseKeyFrameAnimation(&a);
}

TEST(AnimationBlock, DefaultsForZeroRateMissingMatrixAndNoClips) {
    Bytes b = HandBlock();
    SetF32(b, 60, 0);       // frame rate 0
    // A zero in _44 marks the matrix as absent, and the whole matrix is then replaced by the
    // identity. The 9 written to _41 shows that the other elements are not kept.
    SetF32(b, 108 + 60, 0); // pre matrix _44 = 0
    SetF32(b, 108 + 48, 9); // and a translation that must not survive
    SetU32(b, 68, 0);       // no clips
    KeyFrameAnimation_* a = Read(b);
    ASSERT_NE(a, nullptr);
    EXPECT_FLOAT_EQ(a->frameRate, 15.0f);
    // Without a rate, 15 frames per second apply, so the key at frame 30 lies at 2 seconds.
    EXPECT_FLOAT_EQ(a->tracks[0].position->keys[1].time, 2.0f);
    EXPECT_FLOAT_EQ(a->tracks[0].pre._41, 0.0f);
    EXPECT_FLOAT_EQ(a->tracks[0].pre._44, 1.0f);
    // An animation without clips gets a nameless one that covers all its tracks.
    ASSERT_EQ(a->clips.size(), 1u);
    EXPECT_EQ(a->clips[0].name, "");
    EXPECT_EQ(a->clips[0].firstTrack, 0u);
    EXPECT_EQ(a->clips[0].trackCount, 1u);
    ReleaseKeyFrameAnimation(&a);
}

TEST(AnimationBlock, ClipTrackRangeInsideTheName) {
    Bytes b = HandBlock();
    // All 128 name bytes are filled, leaving no terminating zero. With the range flag, bytes 111
    // to 118 of the name field hold the first track and the track count, so the name has to stop
    // after 111 characters.
    std::memset(b.data() + 288, 'x', 128);
    SetU32(b, 288 + 144, kBlockClipTrackRange);
    SetU32(b, 288 + 111, 0);
    SetU32(b, 288 + 115, 1);
    KeyFrameAnimation_* a = Read(b);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->clips[0].name, std::string(111, 'x'));
    ReleaseKeyFrameAnimation(&a);
    SetU32(b, 288 + 115, 2); // more tracks than the animation has
    EXPECT_EQ(Read(b), nullptr);
}

TEST(AnimationBlock, RefusesWhatReachesOutside) {
    // Each case changes one number of the good block. Value index 4, for example, needs the floats
    // 4 to 6 where only 0 to 5 exist, and three bindings end at 484 + 12 = 496, past the size of
    // 492.
    struct Case {
        const char* what;
        size_t at;
        uint32_t value;
    } cases[] = {
        {"no tracks", 64, 0},
        {"track section past the end", 88, 480},
        {"curve keys past the end", 108 + 148 + 8, 490},
        {"value index past the values", 448, 4},
        {"values past the end", 80, 100},
        {"bindings past the end", 84, 3},
        {"clips past the end", 68, 2},
        {"parent past the tracks", 108 + 144, 1},
        {"curve without keys", 108 + 148, 0},
        {"curve value size too small", 108 + 148 + 4, 2},
    };
    for (const Case& c : cases) {
        Bytes b = HandBlock();
        SetU32(b, c.at, c.value);
        KeyFrameAnimation_* a = nullptr;
        EXPECT_FALSE(CreateKeyFrameAnimationFromBlock(b.data(), static_cast<UINT>(b.size()), &a)) << c.what;
        EXPECT_EQ(a, nullptr) << c.what;
    }
    const Bytes b = HandBlock();
    // The dummy shows that a refusal also clears the caller's pointer.
    KeyFrameAnimation_* a = reinterpret_cast<KeyFrameAnimation_*>(1);
    EXPECT_FALSE(CreateKeyFrameAnimationFromBlock(b.data(), 0, &a));
    EXPECT_EQ(a, nullptr);
    EXPECT_FALSE(CreateKeyFrameAnimationFromBlock(nullptr, 100, &a));
    // The cuts run from 0 to 490, each shorter than the block. The last one takes only two bytes
    // off the final binding and must still be refused.
    for (size_t cut = 0; cut < b.size(); cut += 7) {
        EXPECT_FALSE(CreateKeyFrameAnimationFromBlock(b.data(), static_cast<UINT>(cut), &a)) << cut;
    }
}

// A two-node 3DS-style animation: multi-key curves (tangents computed), a single-key curve with
// tension, a parent.
KeyFrameAnimation_* KeyframerAnimation() {
    KeyframerNode nodes[2];
    nodes[0].id = 0;
    nodes[1].id = 1;
    nodes[1].parent = 0;
    nodes[0].next = &nodes[1];
    for (uint32_t f : {0u, 10u, 25u}) {
        KeyframerKey key;
        key.frame = f;
        key.flags = kKeyframerTension;
        key.tension = 0.25f;
        nodes[0].position.keys.push_back(key);
        nodes[0].position.values.insert(nodes[0].position.values.end(), {float(f), 1.0f, -2.0f});
        nodes[0].rotation.keys.push_back(key);
        nodes[0].rotation.values.insert(nodes[0].rotation.values.end(), {0.5f, 0.0f, 1.0f, 0.0f});
    }
    KeyframerKey single;
    single.flags = kKeyframerTension | kKeyframerBias;
    single.tension = 0.5f;
    single.bias = -0.5f;
    nodes[1].scale.keys.push_back(single);
    nodes[1].scale.values = {2, 2, 2};
    KeyFrameAnimation_* a = NewKeyFrameAnimation();
    // The table differs from 0, 1, 2, so that a mix-up of part numbers and track numbers shows.
    const int32_t bindings[] = {1, 0, 1};
    EXPECT_EQ(a->FromKeyframerNodes(&nodes[0], 2, bindings, 3), S_OK);
    return a;
}

Bytes Serialize(const KeyFrameAnimation_* a, const AnimatedModel& model) {
    BYTE* data = nullptr;
    UINT size = 0;
    EXPECT_EQ(SerializeKeyFrameAnimationBlock(a, &model, &data, &size), S_OK);
    Bytes out(data, data + size);
    // The serializer hands over an array made with new[], which the caller has to delete.
    delete[] data;
    return out;
}

TEST(AnimationBlock, WrittenBlocksReadBackWithTheirTangents) {
    KeyFrameAnimation_* a = KeyframerAnimation();
    const PartsModel model({0, 1, 2}, 0);
    const Bytes first = Serialize(a, model);
    KeyFrameAnimation_* b = Read(first);
    ASSERT_NE(b, nullptr);
    const AnimationCurve& pa = *a->tracks[0].position;
    const AnimationCurve& pb = *b->tracks[0].position;
    for (size_t k = 0; k < pa.keys.size(); ++k) {
        EXPECT_EQ(pb.keys[k].tangentsPresent, 1);
        EXPECT_FLOAT_EQ(pb.keys[k].outTangent.x, pa.keys[k].outTangent.x);
        EXPECT_FLOAT_EQ(pb.keys[k].inTangent.y, pa.keys[k].inTangent.y);
        EXPECT_FLOAT_EQ(pb.keys[k].time, pa.keys[k].time);
    }
    for (size_t k = 0; k < 3; ++k)
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR((&b->tracks[0].rotation->keys[k].value.x)[i],
                        (&a->tracks[0].rotation->keys[k].value.x)[i], 1e-6f);
    // A lone key has no neighbours to compute tangents from, so the block keeps its tension and
    // bias instead.
    EXPECT_EQ(b->tracks[1].scale->keys[0].tangentsPresent, 0);
    EXPECT_FLOAT_EQ(b->tracks[1].scale->keys[0].tension, 0.5f);
    EXPECT_FLOAT_EQ(b->tracks[1].scale->keys[0].bias, -0.5f);
    EXPECT_EQ(b->tracks[1].parent, &b->tracks[0]);
    EXPECT_EQ(b->clips[0].name, "3DS-Animation");
    EXPECT_EQ(b->bindings, (std::vector<int32_t>{1, 0, 1}));
    // And it writes the same bytes again.
    EXPECT_EQ(Serialize(b, model), first);
    ReleaseKeyFrameAnimation(&a);
    ReleaseKeyFrameAnimation(&b);
}

TEST(AnimationBlock, BindingTableFollowsTheModelsParts) {
    KeyFrameAnimation_* a = KeyframerAnimation(); // bindings 1, 0, 1
    // The table written has one entry for each part of the model, not a copy of the animation's.
    // In mode 1 the sources {2, 0, 7, -1} pick bindings[2] = 1 and bindings[0] = 1, and the two
    // outside the table also fall back to bindings[0].
    const struct {
        std::vector<int32_t> sources;
        BYTE mode;
        std::vector<int32_t> expected;
    } cases[] = {
        {{2, 0, 7, -1}, 1, {1, 1, 1, 1}}, // by source index; 7 and -1 take the first entry
        {{5, 5}, 0, {1, 0}},              // by part index
    };
    for (const auto& c : cases) {
        PartsModel model(c.sources, c.mode);
        // Attaching gives the model its binding mode, which the serializer then goes by.
        model.Bind(a);
        const Bytes block = Serialize(a, model);
        KeyFrameAnimation_* b = Read(block);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->bindings, c.expected);
        ReleaseKeyFrameAnimation(&b);
    }
    // With no table to pick from, the block still gets an entry for each part, and each reads back
    // as -1.
    a->bindings.clear();
    KeyFrameAnimation_* b = Read(Serialize(a, PartsModel({0, 1}, 1)));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->bindings, (std::vector<int32_t>{-1, -1}));
    ReleaseKeyFrameAnimation(&b);

    BYTE* data = reinterpret_cast<BYTE*>(1);
    UINT size = 1;
    const PartsModel model({0}, 0);
    EXPECT_EQ(SerializeKeyFrameAnimationBlock(nullptr, &model, &data, &size), E_INVALIDARG);
    EXPECT_EQ(SerializeKeyFrameAnimationBlock(a, nullptr, &data, &size), E_INVALIDARG);
    EXPECT_EQ(SerializeKeyFrameAnimationBlock(a, &model, nullptr, &size), E_INVALIDARG);
    ReleaseKeyFrameAnimation(&a);
}

} // namespace
