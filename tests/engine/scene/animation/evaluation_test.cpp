#include "engine/scene/animation/animation.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

namespace {

struct KeyAt {
    float time;
    float x;
};

// A vector curve on x with TCB parameters 0, ranged [start, end] with the given behaviours.
std::unique_ptr<AnimationCurve> Curve(std::vector<KeyAt> keys, float start, float end,
                                      AnimationRangeMode before, AnimationRangeMode after) {
    auto curve = std::make_unique<AnimationCurve>();
    for (const KeyAt& k : keys) {
        AnimationKey key;
        key.time = k.time;
        key.value = D3DXVECTOR4(k.x, 0, 0, 0);
        curve->keys.push_back(key);
    }
    curve->defaults = AnimationRange{start, end, before, after};
    curve->current = curve->defaults;
    curve->ComputeTangents();
    return curve;
}

std::unique_ptr<AnimationCurve> Curve(std::vector<KeyAt> keys, float start, float end,
                                      AnimationRangeMode mode) {
    return Curve(std::move(keys), start, end, mode, mode);
}

// Values 0, 1 and 4 at 0, 1 and 2 (s0 = 0, s1 = 2, D = 2). With TCB 0 the key tangents are
// 0.5, 2 and 1.5; the loop tangents are -1.5 at the first key and -0.5 at the last.
const std::vector<KeyAt> kThreeKeys = {{0, 0}, {1, 1}, {2, 4}};

struct Animation {
    KeyFrameAnimation_* a = NewKeyFrameAnimation();
    ~Animation() { ReleaseKeyFrameAnimation(&a); }
};

} // namespace

TEST(AnimationCurve, RangeBehavioursAtPointsOutsideTheRange) {
    // Hermite at s = 0.5 weighs values 0.5 / 0.5 and tangents 0.125 / -0.125:
    // curve(0.5) = 0.3125, curve(1.5) = 2.5625.
    struct Case {
        AnimationRangeMode mode;
        float afterHalf;       // s1 + 0.5D = 3
        float beforeQuarter;   // s0 - 0.25D = -0.5
        float afterOneQuarter; // s1 + 1.25D = 4.5
    } const cases[] = {
        {kRangeConstant, 4, 0, 4},
        {kRangeRepeat, 1, 2.5625f, 0.3125f},           // curve(1), curve(1.5), curve(0.5)
        {kRangeLoop, 1, 2.8125f, 0.0625f},             // the segments at the seam take the loop tangents
        {kRangePingPong, 1, 0.3125f, 0.3125f},         // curve(1), curve(0.5), curve(0.5)
        {kRangeLinear, 5.5f, -0.25f, 7.75f},           // 4 + 1 x 1.5, 0 - 0.5 x 0.5, 4 + 2.5 x 1.5
        {kRangeRelativeRepeat, 5, -1.4375f, 8.3125f},  // plus k x (4 - 0) for k = 1, -1, 2
        {static_cast<AnimationRangeMode>(7), 4, 0, 4}, // unknown values hold like constant
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        const auto curve = Curve(kThreeKeys, 0, 2, c.mode);
        EXPECT_FLOAT_EQ(curve->Evaluate(3.0f).x, c.afterHalf);
        EXPECT_FLOAT_EQ(curve->Evaluate(-0.5f).x, c.beforeQuarter);
        EXPECT_FLOAT_EQ(curve->Evaluate(4.5f).x, c.afterOneQuarter);
    }
}

TEST(AnimationCurve, InsideTheRange) {
    const auto curve = Curve({{0.5f, 0}, {1, 1}, {1.5f, 4}}, 0, 2, kRangeConstant);
    struct Case {
        float time;
        float x;
        UINT key;
    } const cases[] = {
        {0.25f, 0, 0},                   // before the first key: its value
        {0.5f, 0, 0},                    // on a key
        {1.0f, 1, 1},                    //
        {1.0f - 0.5f * 0.000001f, 1, 0}, // in the last 0.001 % of a segment: the next key
        {1.5f, 4, 2},                    //
        {1.75f, 4, 2},                   // after the last key: its value
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        EXPECT_EQ(curve->Evaluate(c.time).x, c.x);
        EXPECT_EQ(curve->FindKey(c.time), c.key);
    }
    EXPECT_EQ(curve->FindKey(-5), 0u);
    EXPECT_EQ(curve->FindKey(5), 2u);
}

TEST(AnimationCurve, TangentsFollowTensionContinuityAndBias) {
    auto curve = std::make_unique<AnimationCurve>();
    curve->keys.resize(3);
    const float xs[] = {0, 1, 4};
    for (int i = 0; i < 3; ++i) {
        curve->keys[i].time = float(i);
        curve->keys[i].value = D3DXVECTOR4(xs[i], 0, 0, 0);
    }
    curve->keys[1].tension = 0.5f;
    curve->keys[1].continuity = 0.5f;
    curve->keys[1].bias = -0.5f;
    // Given tangents stay as they are.
    curve->keys[2].tangentsPresent = 1;
    curve->keys[2].inTangent = D3DXVECTOR4(9, 0, 0, 0);
    curve->defaults = curve->current = AnimationRange{0, 2, kRangeConstant, kRangeConstant};
    curve->ComputeTangents();
    // prev = 1, next = 3: in = 1 x 0.5 x 0.5 x 0.5 / 2 + 3 x 0.5 x 1.5 x 1.5 / 2 = 0.0625 + 1.6875;
    // out = 1 x 0.5 x 1.5 x 0.5 / 2 + 3 x 0.5 x 0.5 x 1.5 / 2 = 0.1875 + 0.5625.
    EXPECT_FLOAT_EQ(curve->keys[1].inTangent.x, 1.75f);
    EXPECT_FLOAT_EQ(curve->keys[1].outTangent.x, 0.75f);
    EXPECT_EQ(curve->keys[0].outTangent.x, 0.5f);
    EXPECT_EQ(curve->keys[2].inTangent.x, 9.0f);
    EXPECT_EQ(curve->keys[1].tangentsPresent, 1);
    EXPECT_EQ(curve->loopInFirst.x, -1.5f); // (0 - 4 + 1 - 0) / 2
    EXPECT_EQ(curve->loopOutLast.x, -0.5f); // (4 - 1 + 0 - 4) / 2
    EXPECT_EQ(curve->endValue.x, 4.0f);
}

TEST(AnimationCurve, LoopRunsAcrossTheSeam) {
    // First key at s0 + 0.5, last at s1 - 0.5: one seam segment of length 1 from the last key
    // (value 4, loop out-tangent -0.5) to the first (value 0, loop in-tangent -1.5).
    const auto curve = Curve({{0.5f, 0}, {1, 1}, {1.5f, 4}}, 0, 2, kRangeLoop);
    EXPECT_FLOAT_EQ(curve->Evaluate(1.75f).x, 3.375f);  // s = 0.25 after the last key
    EXPECT_FLOAT_EQ(curve->Evaluate(0.25f).x, 0.8125f); // s = 0.75, before the first key
    EXPECT_FLOAT_EQ(curve->Evaluate(2.0f).x, curve->Evaluate(0.0f).x);
    EXPECT_FLOAT_EQ(curve->Evaluate(3.75f).x, 3.375f); // a cycle later
    // Keys exactly at s0 and s1: the seam segment has length 0 and gives the last key.
    EXPECT_EQ(Curve(kThreeKeys, 0, 2, kRangeLoop)->Evaluate(2.0f).x, 4.0f);
}

TEST(AnimationCurve, OneKeyHoldsUnderEveryBehaviour) {
    for (int mode = 0; mode <= 5; ++mode)
        for (float time : {-100.f, 0.f, 0.5f, 3.f, 1e30f}) {
            const auto curve = Curve({{0.5f, 7}}, 0, 2, static_cast<AnimationRangeMode>(mode));
            EXPECT_EQ(curve->Evaluate(time).x, 7.0f) << mode << " " << time;
        }
}

TEST(AnimationCurve, ExtremeTimesStayDefined) {
    // Values 0 at the range start and 4 at its end; the linear and relative-repeat behaviours
    // run on along the end tangents (0.5 before, 1.5 after) and by 4 per cycle. 1e30 is a whole
    // number of cycles of 2, so the cycling behaviours land on the range start.
    constexpr float kInf = std::numeric_limits<float>::infinity();
    struct Case {
        AnimationRangeMode mode;
        float huge;         // at 1e30
        float hugeNegative; // at -1e30
    } const cases[] = {
        {kRangeConstant, 4, 0},
        {kRangeRepeat, 0, 0},
        {kRangeLoop, 0, 0},
        {kRangePingPong, 0, 0},
        {kRangeLinear, 1.5e30f, -5e29f},
        {kRangeRelativeRepeat, 2e30f, -2e30f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        const auto curve = Curve(kThreeKeys, 0, 2, c.mode);
        EXPECT_FLOAT_EQ(curve->Evaluate(1e30f).x, c.huge);
        EXPECT_FLOAT_EQ(curve->Evaluate(-1e30f).x, c.hugeNegative);
        // No phase to fold or extrapolate from: the range's end values, in every component.
        const struct {
            float time;
            float x;
        } held[] = {{kInf, 4}, {-kInf, 0}, {std::numeric_limits<float>::quiet_NaN(), 0}};
        for (const auto& h : held) {
            const D3DXVECTOR4 v = curve->Evaluate(h.time);
            EXPECT_EQ(v.x, h.x) << h.time;
            EXPECT_EQ(v.y, 0.0f) << h.time;
            EXPECT_EQ(v.w, 0.0f) << h.time;
        }
    }
}

TEST(AnimationCurve, ClipRanges) {
    auto curve = Curve(kThreeKeys, 0, 2, kRangeConstant);
    AnimationClip clip;
    clip.start = clip.end = 1;
    clip.after = kRangeRepeat;
    curve->SetRange(&clip);
    EXPECT_EQ(curve->current.start, 1.0f);
    EXPECT_EQ(curve->current.end, 1.0f + kMinimumRangeLength);
    EXPECT_EQ(curve->current.after, kRangeRepeat);
    EXPECT_EQ(curve->startValue.x, 1.0f);
    clip.start = 0;
    clip.end = 1;
    curve->SetRange(&clip);
    EXPECT_FLOAT_EQ(curve->Evaluate(1.5f).x, curve->Evaluate(0.5f).x);
    curve->SetRange(nullptr);
    EXPECT_EQ(curve->current.end, 2.0f);
    EXPECT_EQ(curve->current.after, kRangeConstant);
    EXPECT_EQ(curve->endValue.x, 4.0f);
}

TEST(AnimationTrack, ComposesPivotScaleRotationTranslationAndParents) {
    Animation an;
    an.a->tracks = std::vector<AnimationTrack>(2);
    AnimationTrack& parent = an.a->tracks[0];
    AnimationTrack& child = an.a->tracks[1];
    parent.position = Curve({{0, 100}}, 0, 1, kRangeConstant);
    parent.pivot = D3DXVECTOR3(50, 0, 0); // the parent's pivot and matrices do not reach the child
    D3DXMatrixTranslation(&parent.pre, 0, 0, 1000);
    child.parent = &parent;
    child.pivot = D3DXVECTOR3(1, 0, 0);
    child.position = Curve({{0, 1}}, 0, 1, kRangeConstant);
    child.position->keys[0].value = D3DXVECTOR4(1, 2, 3, 0);
    child.scale = Curve({{0, 2}}, 0, 1, kRangeConstant);
    child.scale->keys[0].value = D3DXVECTOR4(2, 2, 2, 0);
    child.rotation = Curve({{0, 0}}, 0, 1, kRangeConstant);
    child.rotation->rotation = 1;
    child.rotation->keys[0].value = D3DXVECTOR4(0, 0, 0.70710677f, 0.70710677f); // 90 degrees about z
    D3DXMatrixTranslation(&child.post, 0, 0, 10);
    ASSERT_EQ(an.a->FinishBuild(), S_OK);

    // (2, 0, 0): minus the pivot (1, 0, 0), scaled (2, 0, 0), turned (0, 2, 0), moved (1, 4, 3),
    // by the parent (101, 4, 3), post (101, 4, 13).
    const D3DXMATRIX* m = nullptr;
    EvaluateKeyFrameAnimation(an.a, &child, nullptr, 0.5f, &m);
    ASSERT_EQ(m, &child.result);
    D3DXVECTOR3 p(2, 0, 0);
    D3DXVec3TransformCoord(&p, &p, m);
    EXPECT_NEAR(p.x, 101, 1e-4);
    EXPECT_NEAR(p.y, 4, 1e-4);
    EXPECT_NEAR(p.z, 13, 1e-4);
}

TEST(AnimationTrack, ReversedClipTurnsTimeOnceForTheChain) {
    Animation an;
    an.a->tracks = std::vector<AnimationTrack>(2);
    AnimationTrack& parent = an.a->tracks[0];
    AnimationTrack& child = an.a->tracks[1];
    parent.position = Curve({{0, 0}, {10, 100}}, 0, 10, kRangeConstant);
    child.position = Curve({{0, 0}, {5, 3}, {10, 5}}, 0, 10, kRangeConstant);
    child.parent = &parent;
    ASSERT_EQ(an.a->FinishBuild(), S_OK);
    AnimationClip reversed;
    reversed.end = 10;
    reversed.reverse = 1;
    const D3DXMATRIX* m = nullptr;
    EvaluateAnimationTrack(&child, &reversed, 2.0f, &m);
    EXPECT_EQ(child.cachedTime, 8.0f);
    EXPECT_EQ(parent.cachedTime, 8.0f);
    EXPECT_FLOAT_EQ(m->_41, child.position->Evaluate(8).x + parent.position->Evaluate(8).x);
    EXPECT_FLOAT_EQ(parent.local._41, parent.position->Evaluate(8).x);
}

TEST(AnimationTrack, RepeatedRequestsAreAnsweredFromTheCache) {
    Animation an;
    an.a->tracks = std::vector<AnimationTrack>(2);
    AnimationTrack& parent = an.a->tracks[0];
    AnimationTrack& child = an.a->tracks[1];
    parent.position = Curve(kThreeKeys, 0, 2, kRangeConstant);
    child.position = Curve(kThreeKeys, 0, 2, kRangeConstant);
    child.parent = &parent;
    ASSERT_EQ(an.a->FinishBuild(), S_OK);
    const D3DXMATRIX* first = nullptr;
    EvaluateAnimationTrack(&child, nullptr, 1.0f, &first);
    const D3DXMATRIX before = *first;
    EXPECT_FLOAT_EQ(before._41, 2.0f);
    // Changed keys show only when a curve is evaluated again.
    parent.position->keys[1].value.x = 50;
    child.position->keys[1].value.x = 50;
    const D3DXMATRIX* second = nullptr;
    EvaluateAnimationTrack(&child, nullptr, 1.0f, &second);
    EXPECT_EQ(second, first);
    EXPECT_EQ(*second, before);
    EvaluateAnimationTrack(&child, nullptr, 1.5f, &second);
    EvaluateAnimationTrack(&child, nullptr, 1.0f, &second);
    EXPECT_FLOAT_EQ(second->_41, 100.0f);
}

TEST(AnimationTrack, AParentLastSeenUnderAnotherClipIsEvaluatedAgain) {
    Animation an;
    an.a->tracks = std::vector<AnimationTrack>(2);
    AnimationTrack& parent = an.a->tracks[0];
    AnimationTrack& child = an.a->tracks[1];
    parent.position = Curve({{0, 0}, {4, 8}}, 0, 4, kRangeConstant);
    child.position = Curve({{0, 0}, {4, 1}}, 0, 4, kRangeConstant);
    child.parent = &parent;
    ASSERT_EQ(an.a->FinishBuild(), S_OK);
    AnimationClip shortClip; // holds the value at 1 from then on
    shortClip.end = 1;
    AnimationClip longClip;
    longClip.end = 4;
    EvaluateAnimationTrack(&parent, &shortClip, 3.0f, nullptr);
    const D3DXMATRIX* m = nullptr;
    EvaluateAnimationTrack(&child, &longClip, 3.0f, &m);
    EXPECT_FLOAT_EQ(m->_41, child.position->Evaluate(3).x + parent.position->Evaluate(3).x);
}

TEST(AnimationTrack, ConstantChainsAreEvaluatedOnce) {
    Animation an;
    an.a->tracks = std::vector<AnimationTrack>(3);
    std::vector<AnimationTrack>& t = an.a->tracks;
    t[0].position = Curve({{0, 3}}, 0, 1, kRangeConstant);
    t[1].position = Curve({{0, 1}}, 0, 1, kRangeConstant);
    t[1].parent = &t[0];
    t[2].position = Curve({{0, 1}}, 0, 1, kRangeConstant);
    t[2].parent = &t[0];
    t[2].rotation = Curve({{0, 0}, {1, 1}}, 0, 1, kRangeConstant);
    ASSERT_EQ(an.a->FinishBuild(), S_OK);
    EXPECT_EQ(t[0].constant, 1);
    EXPECT_EQ(t[1].constant, 1);
    EXPECT_EQ(t[2].constant, 0);
    EXPECT_TRUE(IsTrackChainConstant(&t[1]));
    EXPECT_FALSE(IsTrackChainConstant(&t[2]));
    EXPECT_EQ(t[1].result._41, 4.0f);
    t[1].position->keys[0].value.x = 99;
    const D3DXMATRIX* m = nullptr;
    EvaluateAnimationTrack(&t[1], nullptr, 123.0f, &m);
    EXPECT_EQ(m, &t[1].result);
    EXPECT_EQ(m->_41, 4.0f);
}

TEST(AnimationTrack, RebaseShowsInConstantAndCachedResults) {
    Animation an;
    an.a->tracks = std::vector<AnimationTrack>(2);
    std::vector<AnimationTrack>& t = an.a->tracks;
    t[0].position = Curve({{0, 1}}, 0, 1, kRangeConstant);
    t[1].position = Curve({{0, 1}, {2, 1}}, 0, 2, kRangeConstant);
    ASSERT_EQ(an.a->FinishBuild(), S_OK);
    const D3DXMATRIX* m = nullptr;
    EvaluateAnimationTrack(&t[1], nullptr, 1.0f, &m);
    EXPECT_EQ(m->_41, 1.0f);

    D3DXMATRIXA16 singular;
    D3DXMatrixScaling(&singular, 0, 1, 1);
    EXPECT_FALSE(an.a->Rebase(&singular));
    EXPECT_TRUE(an.a->Rebase(nullptr));
    EXPECT_EQ(t[0].pre, t[1].pre);
    EXPECT_TRUE(D3DXMatrixIsIdentity(&t[0].pre));

    // Under a placement that scales by 2 a move by 1 becomes a move by 2.
    D3DXMATRIXA16 placement;
    D3DXMatrixScaling(&placement, 2, 2, 2);
    ASSERT_TRUE(an.a->Rebase(&placement));
    EXPECT_EQ(t[0].pre._11, 0.5f);
    EXPECT_EQ(t[0].post._11, 2.0f);
    EXPECT_EQ(t[0].result._41, 2.0f);
    EvaluateAnimationTrack(&t[1], nullptr, 1.0f, &m);
    EXPECT_EQ(m->_41, 2.0f);
}

TEST(KeyFrameAnimation, ReferencesAndTimeRange) {
    KeyFrameAnimation_* a = NewKeyFrameAnimation();
    float start = 0, end = 0;
    EXPECT_EQ(GetKeyFrameAnimationTimeRange(a, &start, &end), S_OK);
    EXPECT_EQ(start, 1e10f);
    EXPECT_EQ(end, -1e10f);
    a->clips.resize(2);
    a->clips[0].start = 1;
    a->clips[0].end = 3;
    a->clips[1].start = -2;
    a->clips[1].end = 2;
    EXPECT_EQ(GetKeyFrameAnimationTimeRange(a, &start, nullptr), S_OK);
    EXPECT_EQ(GetKeyFrameAnimationTimeRange(a, nullptr, &end), S_OK);
    EXPECT_EQ(start, -2.0f);
    EXPECT_EQ(end, 3.0f);
    EXPECT_EQ(GetKeyFrameAnimationTimeRange(nullptr, &start, &end), E_INVALIDARG);

    KeyFrameAnimation_* second = a;
    a->AddReference();
    EXPECT_EQ(ReleaseKeyFrameAnimation(&second), S_OK);
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(a->refCount, 1);
    EXPECT_EQ(ReleaseKeyFrameAnimation(&a), S_OK);
    EXPECT_EQ(a, nullptr);
    EXPECT_EQ(ReleaseKeyFrameAnimation(&a), S_OK);
    EXPECT_EQ(ReleaseKeyFrameAnimation(nullptr), S_OK);
}
