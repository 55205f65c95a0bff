/*
 * Checks reading and writing of the binary QPAN animation format against a hand-built file of 571
 * bytes. Fixture lays out the bytes and records the offsets of chosen fields, Read hands a copy to
 * CreateKeyFrameAnimation, and Serialize turns an animation back into bytes for comparison. The
 * refusal tests patch the fixture at those offsets or shorten it, and then expect E_FAIL with a
 * null animation. After a successful read the caller owns the animation and gives it back with
 * ReleaseKeyFrameAnimation.
 */
#include "engine/scene/animation/qpan.h"

#include "tests/support/byte_writers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <memory>
#include <vector>

namespace {

using Bytes = wq5test::ByteBuilder;

// Where the fixture keeps the fields the refusal cases change.
struct Offsets {
    size_t version, length, trackCount;
    size_t track0Flags, track0Parent, track0KeyCount;
    size_t track1Parent;
    size_t clipFirstTrack;
    size_t bindings;
};

// Two tracks (the second a child of the first), a position curve with three TCB keys, a scale
// and a rotation curve, one clip, two binding entries.
Bytes Fixture(Offsets* at = nullptr) {
    // Each offset is the builder's size just before its field is written, so the offsets follow by
    // themselves when the layout changes.
    Offsets o{};
    Bytes b;
    b.Text("QPAN", false);
    o.version = b.Size();
    b.U32(2);
    o.length = b.Size();
    // The total length is written by hand: 28 bytes of header, 236 for track 0, 253 for track 1,
    // 46 for the clip and 8 for the bindings. A change of layout must also change this number and
    // the 571 in the first test.
    b.U32(571);
    o.trackCount = b.Size();
    // Two tracks, one clip, two bindings and a zero complete the 28 byte header.
    b.U32(2).U32(1).U32(2).U32(0);
    // Track 0: pre moves by (1, 2, 3), post scales by 2; pivot (0.5, 0, 0); position curve.
    b.Floats({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1});
    b.Floats({2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1});
    b.Floats({0.5f, 0, 0});
    o.track0Flags = b.Size();
    // Bit 0 announces a position curve. Bit 3 is clear, so the parent field that follows is
    // ignored and its 0 does not mean track 0.
    b.U32(1);
    o.track0Parent = b.Size();
    b.U32(0);
    // A curve starts with 21 bytes: the rotation byte, start, end, the range modes before and
    // after, and the key count.
    b.U8(0).F32(0).F32(2).I32(0).I32(1);
    o.track0KeyCount = b.Size();
    b.U32(3);
    b.Floats({0, 0, 0}).F32(0).U8(0);
    // The byte after the time tells which parameters follow: 1 tension, 2 continuity, 4 bias. Here
    // 7 brings all three, so the plain 17 byte key grows to 29; the next key's 2 brings continuity
    // alone.
    b.Floats({1, 2, 0}).F32(1).U8(7).Floats({0.5f, -0.25f, 0.75f});
    b.Floats({2, 0, 0}).F32(2).U8(2).F32(0.5f);
    // Track 1: identity matrices, child of track 0; scale curve (one key), rotation curve (two).
    b.Floats({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    b.Floats({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    b.Floats({0, 0, 0});
    // 2 and 4 announce the scale and rotation curves, and 8 makes the parent index count.
    b.U32(2 | 4 | 8);
    o.track1Parent = b.Size();
    b.U32(0);
    b.U8(0).F32(0).F32(0).I32(0).I32(0).U32(1);
    b.Floats({1, 1, 1}).F32(0).U8(0);
    // The leading 1 marks a rotation curve, whose keys carry four floats instead of three.
    b.U8(1).F32(0).F32(1).I32(2).I32(3).U32(2);
    b.Floats({0, 0, 0, 1}).F32(0).U8(0);
    b.Floats({0, 0, 0.70710677f, 0.70710677f}).F32(1).U8(4).F32(-1);
    // Clip "Walk" from 0.5 to 1.5, repeat before, relative repeat after, flag 1, reversed, tracks
    // 0 and 1, extra integers 7 and -3.
    b.U32(4).F32(0.5f).F32(1.5f).I32(1).I32(5).U8(1).U8(1);
    o.clipFirstTrack = b.Size();
    // After the fixed 34 bytes of a clip come its two variable parts, the name without a
    // terminator and the extra integers. Their sizes, 4 and 2, stand in the fixed part.
    b.U32(0).U32(2).U32(2).Text("Walk", false).I32(7).I32(-3);
    o.bindings = b.Size();
    b.I32(1).I32(-1);
    if (at) *at = o;
    return b;
}

struct ReadResult {
    HRESULT hr;
    KeyFrameAnimation_* animation;
    UINT length;
};

// Reads from a heap copy of exactly the given size, so that a read past it is caught.
ReadResult Read(const std::vector<BYTE>& bytes, UINT declaredSize = UINT(-1)) {
    // UINT(-1) stands for the whole vector. Another size must not exceed bytes.size(), because
    // that many bytes are copied. For size 0 a one byte block still gives a pointer that is not
    // null.
    const UINT size = declaredSize == UINT(-1) ? static_cast<UINT>(bytes.size()) : declaredSize;
    std::unique_ptr<BYTE[]> copy(new BYTE[size ? size : 1]);
    if (size) std::memcpy(copy.get(), bytes.data(), size);
    // The outputs start with marker values, so a test can tell an output that was set from one
    // that was left alone.
    ReadResult r{E_UNEXPECTED, reinterpret_cast<KeyFrameAnimation_*>(1), 0xDEADBEEF};
    r.hr = CreateKeyFrameAnimation(copy.get(), size, &r.animation, &r.length);
    return r;
}

std::vector<BYTE> Serialize(const KeyFrameAnimation_* animation) {
    BYTE* data = nullptr;
    UINT size = 0;
    // The serializer allocates the buffer and the caller frees it with delete[]. EXPECT is used
    // because ASSERT works only in functions that return void.
    EXPECT_EQ(SerializeKeyFrameAnimation(animation, &data, &size), S_OK);
    std::vector<BYTE> out(data, data + size);
    delete[] data;
    return out;
}

} // namespace

TEST(Qpan, FixtureReadsFieldByFieldAndWritesTheSameBytes) {
    const Bytes fixture = Fixture();
    ASSERT_EQ(fixture.Size(), 571u);
    ReadResult r = Read(fixture.bytes);
    ASSERT_EQ(r.hr, S_OK);
    EXPECT_EQ(r.length, 571u);
    KeyFrameAnimation_* a = r.animation;
    EXPECT_EQ(a->refCount, 1);
    // No field of the fixture holds 15, so the rate comes from the reading side.
    EXPECT_EQ(a->frameRate, 15.0f);
    ASSERT_EQ(a->tracks.size(), 2u);

    const AnimationTrack& t0 = a->tracks[0];
    EXPECT_EQ(t0.pre._41, 1.0f);
    EXPECT_EQ(t0.pre._43, 3.0f);
    EXPECT_EQ(t0.post._22, 2.0f);
    EXPECT_EQ(t0.pivot.x, 0.5f);
    EXPECT_EQ(t0.parent, nullptr);
    ASSERT_TRUE(t0.position);
    EXPECT_FALSE(t0.scale);
    EXPECT_FALSE(t0.rotation);
    EXPECT_EQ(t0.constant, 0);
    const AnimationCurve& p = *t0.position;
    EXPECT_EQ(p.defaults.end, 2.0f);
    EXPECT_EQ(p.defaults.after, kRangeRepeat);
    EXPECT_EQ(p.current.end, 2.0f);
    ASSERT_EQ(p.keys.size(), 3u);
    EXPECT_EQ(p.keys[1].value, D3DXVECTOR4(1, 2, 0, 0));
    EXPECT_EQ(p.keys[1].tension, 0.5f);
    EXPECT_EQ(p.keys[1].continuity, -0.25f);
    EXPECT_EQ(p.keys[1].bias, 0.75f);
    // The flag byte 2 brought one number, 0.5, which belongs to continuity; tension stays 0.
    EXPECT_EQ(p.keys[2].tension, 0.0f);
    EXPECT_EQ(p.keys[2].continuity, 0.5f);
    // The fixture stores no tangents, yet after the read each key must be marked as having them.
    for (const AnimationKey& key : p.keys)
        EXPECT_EQ(key.tangentsPresent, 1);

    const AnimationTrack& t1 = a->tracks[1];
    EXPECT_EQ(t1.parent, &a->tracks[0]);
    ASSERT_TRUE(t1.scale && t1.rotation);
    EXPECT_FALSE(t1.position);
    EXPECT_EQ(t1.scale->keys[0].value, D3DXVECTOR4(1, 1, 1, 0));
    EXPECT_EQ(t1.rotation->rotation, 1);
    EXPECT_EQ(t1.rotation->defaults.before, kRangeLoop);
    EXPECT_EQ(t1.rotation->keys[1].value.w, 0.70710677f);
    EXPECT_EQ(t1.rotation->keys[1].bias, -1.0f);
    // The rotation curve has two keys, so this track is not constant and has not been evaluated by
    // the read.
    EXPECT_EQ(t1.cachedTime, kTrackNotEvaluatedRead);

    ASSERT_EQ(a->clips.size(), 1u);
    const AnimationClip& c = a->clips[0];
    EXPECT_EQ(c.name, "Walk");
    EXPECT_EQ(c.start, 0.5f);
    EXPECT_EQ(c.end, 1.5f);
    EXPECT_EQ(c.before, kRangeRepeat);
    EXPECT_EQ(c.after, kRangeRelativeRepeat);
    EXPECT_EQ(c.flag, 1);
    EXPECT_EQ(c.reverse, 1);
    EXPECT_EQ(c.firstTrack, 0u);
    EXPECT_EQ(c.trackCount, 2u);
    EXPECT_EQ(c.extra, (std::vector<int32_t>{7, -3}));
    EXPECT_EQ(a->bindings, (std::vector<int32_t>{1, -1}));

    // A clip set on the curves does not reach the file: curves are written with their defaults.
    const D3DXMATRIX* m = nullptr;
    // Evaluating the child also sets the clip on its parent's curves: track 0 now starts at the
    // clip's 0.5 instead of its default 0.
    EvaluateAnimationTrack(&a->tracks[1], &a->clips[0], 1.0f, &m);
    EXPECT_EQ(a->tracks[0].position->current.start, 0.5f);
    EXPECT_EQ(Serialize(a), fixture.bytes);
    ReleaseKeyFrameAnimation(&r.animation);
}

TEST(Qpan, VersionOneReadsLikeVersionTwo) {
    Offsets at;
    Bytes v1 = Fixture(&at);
    // The layout stays the same and only the number changes. Writing gives version 2 again, hence
    // the comparison with the unpatched fixture.
    v1.SetU32(at.version, 1);
    ReadResult r = Read(v1.bytes);
    ASSERT_EQ(r.hr, S_OK);
    EXPECT_EQ(Serialize(r.animation), Fixture().bytes);
    ReleaseKeyFrameAnimation(&r.animation);
}

TEST(Qpan, EmptyNamesAndZeroParametersWriteNothingExtra) {
    Bytes b;
    // The length adds up to 252: header 28, track 148, curve start 21, one key 17, clip 34 and one
    // binding 4. An empty name and an empty extra list add nothing to the clip's 34.
    b.Text("QPAN", false).U32(2).U32(28 + 148 + 21 + 17 + 34 + 4).U32(1).U32(1).U32(1).U32(0);
    b.Floats({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    b.Floats({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    b.Floats({0, 0, 0}).U32(1).U32(0);
    b.U8(0).F32(0).F32(1).I32(0).I32(0).U32(1).Floats({3, 4, 5}).F32(0).U8(0);
    b.U32(0).F32(0).F32(1).I32(0).I32(0).U8(0).U8(0).U32(0).U32(1).U32(0);
    b.I32(0);
    ReadResult r = Read(b.bytes);
    ASSERT_EQ(r.hr, S_OK);
    KeyFrameAnimation_* a = r.animation;
    // One track whose only curve has one key: constant, evaluated when read.
    EXPECT_EQ(a->tracks[0].constant, 1);
    EXPECT_EQ(a->tracks[0].result._41, 3.0f);
    EXPECT_EQ(a->tracks[0].result._43, 5.0f);
    EXPECT_EQ(a->clips[0].name, "");
    EXPECT_EQ(Serialize(a), b.bytes);
    ReleaseKeyFrameAnimation(&r.animation);
}

TEST(Qpan, NoTracksFailsAndStillReportsTheLength) {
    Bytes b;
    // The length field is right, so the refusal comes from the track count of 0, after the length
    // has been reported.
    b.Text("QPAN", false).U32(2).U32(28).U32(0).U32(0).U32(0).U32(0);
    ReadResult r = Read(b.bytes);
    EXPECT_EQ(r.hr, E_FAIL);
    EXPECT_EQ(r.animation, nullptr);
    EXPECT_EQ(r.length, 28u);
}

TEST(Qpan, DamagedDataIsRefused) {
    struct Case {
        const char* name;
        void (*damage)(Bytes&, const Offsets&);
        bool lengthReported;
    };
    // Only a wrong magic or version stops the read before the length is reported. The huge key
    // count is chosen at a point where 32-bit sizes wrap: 0x40000000 times 4 gives 0. The clip
    // case starts at track 1 and still counts 2, so it would end at 3 with only 2 tracks there.
    // The lambdas capture nothing, since they must convert to plain function pointers.
    const Case cases[] = {
        {"magic", [](Bytes& b, const Offsets&) { b.bytes[3] = 'X'; }, false},
        {"version 3", [](Bytes& b, const Offsets& o) { b.SetU32(o.version, 3); }, false},
        {"length past the data", [](Bytes& b, const Offsets& o) { b.SetU32(o.length, 572); }, true},
        {"length below the header", [](Bytes& b, const Offsets& o) { b.SetU32(o.length, 27); }, true},
        {"no keys", [](Bytes& b, const Offsets& o) { b.SetU32(o.track0KeyCount, 0); }, true},
        {"huge key count", [](Bytes& b, const Offsets& o) { b.SetU32(o.track0KeyCount, 0x40000000); }, true},
        {"huge track count", [](Bytes& b, const Offsets& o) { b.SetU32(o.trackCount, 0xFFFFFFFF); }, true},
        {"parent outside", [](Bytes& b, const Offsets& o) { b.SetU32(o.track1Parent, 2); }, true},
        {"own parent", [](Bytes& b, const Offsets& o) { b.SetU32(o.track1Parent, 1); }, true},
        {"parent cycle",
         [](Bytes& b, const Offsets& o) {
             // Flag 8 makes track 0's parent field count. It then names track 1, whose parent is
             // track 0. Without the flag the index would be ignored and there would be no cycle.
             b.SetU32(o.track0Flags, 1 | 8);
             b.SetU32(o.track0Parent, 1);
         },
         true},
        {"clip tracks outside", [](Bytes& b, const Offsets& o) { b.SetU32(o.clipFirstTrack, 1); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Offsets at;
        Bytes b = Fixture(&at);
        c.damage(b, at);
        ReadResult r = Read(b.bytes);
        EXPECT_EQ(r.hr, E_FAIL);
        EXPECT_EQ(r.animation, nullptr);
        // An untouched marker means that the length was never reported.
        EXPECT_EQ(r.length != 0xDEADBEEF, c.lengthReported);
    }
}

TEST(Qpan, EveryShorterDeclaredLengthFailsInsideIt) {
    const Bytes fixture = Fixture();
    for (UINT size = 0; size < fixture.Size(); ++size) {
        SCOPED_TRACE(size);
        Bytes cut;
        cut.bytes.assign(fixture.bytes.begin(), fixture.bytes.begin() + size);
        // Bytes 8 to 11 are the length field. Patched to the cut size, it agrees with the data, so
        // from 28 bytes on the length check passes and the read has to notice the missing part
        // itself. Below 12 bytes the field is incomplete and cannot be patched.
        if (size >= 12) cut.SetU32(8, size);
        ReadResult r = Read(cut.bytes);
        EXPECT_EQ(r.hr, E_FAIL);
        EXPECT_EQ(r.animation, nullptr);
    }
}

TEST(Qpan, BindingEntriesThatNameNoTrackBecomeNone) {
    Offsets at;
    Bytes b = Fixture(&at);
    // With two tracks, 2 is one past the last index and -7 is negative. Both become -1, whereas a
    // parent index outside the tracks fails the whole read.
    b.SetU32(at.bindings, 2);
    b.SetU32(at.bindings + 4, static_cast<uint32_t>(-7));
    ReadResult r = Read(b.bytes);
    ASSERT_EQ(r.hr, S_OK);
    EXPECT_EQ(r.animation->bindings, (std::vector<int32_t>{-1, -1}));
    ReleaseKeyFrameAnimation(&r.animation);
}

TEST(Qpan, NullArguments) {
    const Bytes fixture = Fixture();
    // A missing place for the result is an argument error. Missing data fails like a damaged file
    // instead, and the result pointer is cleared.
    EXPECT_EQ(CreateKeyFrameAnimation(fixture.bytes.data(), 567, nullptr, nullptr), E_INVALIDARG);
    KeyFrameAnimation_* a = reinterpret_cast<KeyFrameAnimation_*>(1);
    EXPECT_EQ(CreateKeyFrameAnimation(nullptr, 567, &a, nullptr), E_FAIL);
    EXPECT_EQ(a, nullptr);
    BYTE* data = nullptr;
    UINT size = 0;
    EXPECT_EQ(SerializeKeyFrameAnimation(nullptr, &data, &size), E_INVALIDARG);
}
