#include "engine/scene/animation/qpan.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <memory>
#include <vector>

namespace {

// Appends little-endian fields, as the format lays them out.
struct Bytes {
    std::vector<BYTE> data;
    size_t size() const { return data.size(); }
    Bytes& u8(BYTE v) {
        data.push_back(v);
        return *this;
    }
    Bytes& u32(uint32_t v) {
        for (int i = 0; i < 4; ++i)
            data.push_back(static_cast<BYTE>(v >> (8 * i)));
        return *this;
    }
    Bytes& i32(int32_t v) { return u32(static_cast<uint32_t>(v)); }
    Bytes& f32(float v) {
        uint32_t raw;
        std::memcpy(&raw, &v, 4);
        return u32(raw);
    }
    Bytes& floats(std::initializer_list<float> values) {
        for (float v : values)
            f32(v);
        return *this;
    }
    Bytes& text(const char* s) {
        data.insert(data.end(), s, s + std::strlen(s));
        return *this;
    }
    void put32(size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            data[at + i] = static_cast<BYTE>(v >> (8 * i));
    }
};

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
    Offsets o{};
    Bytes b;
    b.text("QPAN");
    o.version = b.size();
    b.u32(2);
    o.length = b.size();
    b.u32(571);
    o.trackCount = b.size();
    b.u32(2).u32(1).u32(2).u32(0);
    // Track 0: pre moves by (1, 2, 3), post scales by 2; pivot (0.5, 0, 0); position curve.
    b.floats({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1});
    b.floats({2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1});
    b.floats({0.5f, 0, 0});
    o.track0Flags = b.size();
    b.u32(1);
    o.track0Parent = b.size();
    b.u32(0);
    b.u8(0).f32(0).f32(2).i32(0).i32(1);
    o.track0KeyCount = b.size();
    b.u32(3);
    b.floats({0, 0, 0}).f32(0).u8(0);
    b.floats({1, 2, 0}).f32(1).u8(7).floats({0.5f, -0.25f, 0.75f});
    b.floats({2, 0, 0}).f32(2).u8(2).f32(0.5f);
    // Track 1: identity matrices, child of track 0; scale curve (one key), rotation curve (two).
    b.floats({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    b.floats({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    b.floats({0, 0, 0});
    b.u32(2 | 4 | 8);
    o.track1Parent = b.size();
    b.u32(0);
    b.u8(0).f32(0).f32(0).i32(0).i32(0).u32(1);
    b.floats({1, 1, 1}).f32(0).u8(0);
    b.u8(1).f32(0).f32(1).i32(2).i32(3).u32(2);
    b.floats({0, 0, 0, 1}).f32(0).u8(0);
    b.floats({0, 0, 0.70710677f, 0.70710677f}).f32(1).u8(4).f32(-1);
    // Clip "Walk" from 0.5 to 1.5, repeat before, relative repeat after, flag 1, reversed, tracks
    // 0 and 1, extra integers 7 and -3.
    b.u32(4).f32(0.5f).f32(1.5f).i32(1).i32(5).u8(1).u8(1);
    o.clipFirstTrack = b.size();
    b.u32(0).u32(2).u32(2).text("Walk").i32(7).i32(-3);
    o.bindings = b.size();
    b.i32(1).i32(-1);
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
    const UINT size = declaredSize == UINT(-1) ? static_cast<UINT>(bytes.size()) : declaredSize;
    std::unique_ptr<BYTE[]> copy(new BYTE[size ? size : 1]);
    if (size) std::memcpy(copy.get(), bytes.data(), size);
    ReadResult r{E_UNEXPECTED, reinterpret_cast<KeyFrameAnimation_*>(1), 0xDEADBEEF};
    r.hr = CreateKeyFrameAnimation(copy.get(), size, &r.animation, &r.length);
    return r;
}

std::vector<BYTE> Serialize(const KeyFrameAnimation_* animation) {
    BYTE* data = nullptr;
    UINT size = 0;
    EXPECT_EQ(SerializeKeyFrameAnimation(animation, &data, &size), S_OK);
    std::vector<BYTE> out(data, data + size);
    delete[] data;
    return out;
}

} // namespace

TEST(Qpan, FixtureReadsFieldByFieldAndWritesTheSameBytes) {
    const Bytes fixture = Fixture();
    ASSERT_EQ(fixture.size(), 571u);
    ReadResult r = Read(fixture.data);
    ASSERT_EQ(r.hr, S_OK);
    EXPECT_EQ(r.length, 571u);
    KeyFrameAnimation_* a = r.animation;
    EXPECT_EQ(a->refCount, 1);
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
    EXPECT_EQ(p.keys[2].tension, 0.0f);
    EXPECT_EQ(p.keys[2].continuity, 0.5f);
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
    EvaluateAnimationTrack(&a->tracks[1], &a->clips[0], 1.0f, &m);
    EXPECT_EQ(a->tracks[0].position->current.start, 0.5f);
    EXPECT_EQ(Serialize(a), fixture.data);
    ReleaseKeyFrameAnimation(&r.animation);
}

TEST(Qpan, VersionOneReadsLikeVersionTwo) {
    Offsets at;
    Bytes v1 = Fixture(&at);
    v1.put32(at.version, 1);
    ReadResult r = Read(v1.data);
    ASSERT_EQ(r.hr, S_OK);
    EXPECT_EQ(Serialize(r.animation), Fixture().data);
    ReleaseKeyFrameAnimation(&r.animation);
}

TEST(Qpan, EmptyNamesAndZeroParametersWriteNothingExtra) {
    Bytes b;
    b.text("QPAN").u32(2).u32(28 + 148 + 21 + 17 + 34 + 4).u32(1).u32(1).u32(1).u32(0);
    b.floats({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    b.floats({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    b.floats({0, 0, 0}).u32(1).u32(0);
    b.u8(0).f32(0).f32(1).i32(0).i32(0).u32(1).floats({3, 4, 5}).f32(0).u8(0);
    b.u32(0).f32(0).f32(1).i32(0).i32(0).u8(0).u8(0).u32(0).u32(1).u32(0);
    b.i32(0);
    ReadResult r = Read(b.data);
    ASSERT_EQ(r.hr, S_OK);
    KeyFrameAnimation_* a = r.animation;
    // One track whose only curve has one key: constant, evaluated when read.
    EXPECT_EQ(a->tracks[0].constant, 1);
    EXPECT_EQ(a->tracks[0].result._41, 3.0f);
    EXPECT_EQ(a->tracks[0].result._43, 5.0f);
    EXPECT_EQ(a->clips[0].name, "");
    EXPECT_EQ(Serialize(a), b.data);
    ReleaseKeyFrameAnimation(&r.animation);
}

TEST(Qpan, NoTracksFailsAndStillReportsTheLength) {
    Bytes b;
    b.text("QPAN").u32(2).u32(28).u32(0).u32(0).u32(0).u32(0);
    ReadResult r = Read(b.data);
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
    const Case cases[] = {
        {"magic", [](Bytes& b, const Offsets&) { b.data[3] = 'X'; }, false},
        {"version 3", [](Bytes& b, const Offsets& o) { b.put32(o.version, 3); }, false},
        {"length past the data", [](Bytes& b, const Offsets& o) { b.put32(o.length, 572); }, true},
        {"length below the header", [](Bytes& b, const Offsets& o) { b.put32(o.length, 27); }, true},
        {"no keys", [](Bytes& b, const Offsets& o) { b.put32(o.track0KeyCount, 0); }, true},
        {"huge key count", [](Bytes& b, const Offsets& o) { b.put32(o.track0KeyCount, 0x40000000); }, true},
        {"huge track count", [](Bytes& b, const Offsets& o) { b.put32(o.trackCount, 0xFFFFFFFF); }, true},
        {"parent outside", [](Bytes& b, const Offsets& o) { b.put32(o.track1Parent, 2); }, true},
        {"own parent", [](Bytes& b, const Offsets& o) { b.put32(o.track1Parent, 1); }, true},
        {"parent cycle",
         [](Bytes& b, const Offsets& o) {
             b.put32(o.track0Flags, 1 | 8);
             b.put32(o.track0Parent, 1);
         },
         true},
        {"clip tracks outside", [](Bytes& b, const Offsets& o) { b.put32(o.clipFirstTrack, 1); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Offsets at;
        Bytes b = Fixture(&at);
        c.damage(b, at);
        ReadResult r = Read(b.data);
        EXPECT_EQ(r.hr, E_FAIL);
        EXPECT_EQ(r.animation, nullptr);
        EXPECT_EQ(r.length != 0xDEADBEEF, c.lengthReported);
    }
}

TEST(Qpan, EveryShorterDeclaredLengthFailsInsideIt) {
    const Bytes fixture = Fixture();
    for (UINT size = 0; size < fixture.size(); ++size) {
        SCOPED_TRACE(size);
        Bytes cut;
        cut.data.assign(fixture.data.begin(), fixture.data.begin() + size);
        if (size >= 12) cut.put32(8, size);
        ReadResult r = Read(cut.data);
        EXPECT_EQ(r.hr, E_FAIL);
        EXPECT_EQ(r.animation, nullptr);
    }
}

TEST(Qpan, BindingEntriesThatNameNoTrackBecomeNone) {
    Offsets at;
    Bytes b = Fixture(&at);
    b.put32(at.bindings, 2);
    b.put32(at.bindings + 4, static_cast<uint32_t>(-7));
    ReadResult r = Read(b.data);
    ASSERT_EQ(r.hr, S_OK);
    EXPECT_EQ(r.animation->bindings, (std::vector<int32_t>{-1, -1}));
    ReleaseKeyFrameAnimation(&r.animation);
}

TEST(Qpan, NullArguments) {
    const Bytes fixture = Fixture();
    EXPECT_EQ(CreateKeyFrameAnimation(fixture.data.data(), 567, nullptr, nullptr), E_INVALIDARG);
    KeyFrameAnimation_* a = reinterpret_cast<KeyFrameAnimation_*>(1);
    EXPECT_EQ(CreateKeyFrameAnimation(nullptr, 567, &a, nullptr), E_FAIL);
    EXPECT_EQ(a, nullptr);
    BYTE* data = nullptr;
    UINT size = 0;
    EXPECT_EQ(SerializeKeyFrameAnimation(nullptr, &data, &size), E_INVALIDARG);
}
