/*
 * Binds the parts of a model to the tracks of a key frame animation and checks which track each
 * part gets and who holds references. A small fake model records the track handed to each part,
 * and the tests turn those pointers back into track indices. Attaching takes a reference on the
 * animation, and replacing it, detaching it or destroying the model gives that reference back.
 */
#include "engine/scene/animation/animated_model.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A model with parts that have source indices and keep the track they were given.
class FakeModel : public AnimatedModel {
public:
    // The tracks start as a non-null dummy, so a part that is never told its track cannot pass for
    // one that was told null. sources_ must stay declared before tracks, because its size is read
    // after the argument has been moved into it.
    explicit FakeModel(std::vector<int32_t> sources)
        : sources_(std::move(sources)), tracks(sources_.size(), reinterpret_cast<AnimationTrack*>(1)) {}
    UINT AnimatedPartCount() const override { return static_cast<UINT>(sources_.size()); }
    int32_t AnimatedPartSourceIndex(UINT part) const override { return sources_[part]; }
    void SetAnimatedPartTrack(UINT part, AnimationTrack* track) override { tracks[part] = track; }

    // The bound track of each part as an index into the animation's tracks, -1 for none.
    std::vector<int32_t> Bound(const KeyFrameAnimation_* animation) const {
        std::vector<int32_t> out;
        for (AnimationTrack* track : tracks)
            out.push_back(track ? animation->TrackIndex(track) : -1);
        return out;
    }

private:
    std::vector<int32_t> sources_;

public:
    std::vector<AnimationTrack*> tracks;
};

// The caller gets the first reference and has to release it.
KeyFrameAnimation_* AnimationWith(UINT trackCount, std::vector<int32_t> bindings) {
    KeyFrameAnimation_* a = NewKeyFrameAnimation();
    a->tracks = std::vector<AnimationTrack>(trackCount);
    a->bindings = std::move(bindings);
    return a;
}

} // namespace

TEST(AnimatedModel, PartsFindTheirTracks) {
    // Mode 0 reads bindings[part] and mode 1 reads bindings[source index]. With bindings {1, 0}
    // and sources {1, -1, 5}, mode 1 gives part 0 the track bindings[1] = 0, while -1 and 5 lie
    // outside the table and bind nothing.
    struct Case {
        const char* name;
        BYTE mode;
        std::vector<int32_t> bindings;
        std::vector<int32_t> sources;
        std::vector<int32_t> expected;
    } const cases[] = {
        {"by part index", 0, {1, 0, -1}, {2, 2, 2}, {1, 0, -1}},
        {"by part index needs one entry per part", 0, {1, 0}, {0, 1, 0}, {-1, -1, -1}},
        {"by source index", 1, {1, 0}, {1, -1, 5}, {0, -1, -1}},
        {"by source index, never by part index", 1, {1, 0, 1}, {-1, 0, 7}, {-1, 1, -1}},
        {"entries that name no track", 0, {2, -5, 1}, {0, 0, 0}, {-1, -1, 1}},
        {"no table", 1, {}, {0, 1, 2}, {-1, -1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KeyFrameAnimation_* a = AnimationWith(2, c.bindings);
        {
            FakeModel model(c.sources);
            AttachPartRecords(&model, a, c.mode);
            EXPECT_EQ(model.BindingMode(), c.mode);
            EXPECT_EQ(model.Animation(), a);
            EXPECT_EQ(model.Bound(a), c.expected);
            // One reference belongs to the test and one to the model.
            EXPECT_EQ(a->refCount, 2);
        }
        EXPECT_EQ(a->refCount, 1); // the model let go when it went away
        ReleaseKeyFrameAnimation(&a);
    }
}

TEST(AnimatedModel, SetAndGetTheAnimation) {
    FakeModel model({0, 1});
    // Starting from a non-null dummy shows that the call writes null when there is no animation.
    KeyFrameAnimation_* got = reinterpret_cast<KeyFrameAnimation_*>(1);
    EXPECT_EQ(GetModelAnimation(&model, &got), S_OK);
    EXPECT_EQ(got, nullptr);

    KeyFrameAnimation_* a = AnimationWith(2, {1, 0});
    EXPECT_EQ(SetModelAnimation(&model, a), S_OK);
    EXPECT_EQ(model.Bound(a), (std::vector<int32_t>{1, 0}));
    EXPECT_EQ(GetModelAnimation(&model, &got), S_OK);
    EXPECT_EQ(got, a);
    // The three references are the creator's, the model's and the one GetModelAnimation adds for
    // its caller.
    EXPECT_EQ(a->refCount, 3);
    ReleaseKeyFrameAnimation(&got);
    ReleaseKeyFrameAnimation(&a);

    // The model holds the only reference; attaching the same animation again keeps it alive.
    a = model.Animation();
    // If the old animation were released before the new one is referenced, the count would reach 0
    // here and the animation would be destroyed while being attached.
    EXPECT_EQ(SetModelAnimation(&model, a), S_OK);
    EXPECT_EQ(a->refCount, 1);
    EXPECT_EQ(model.Bound(a), (std::vector<int32_t>{1, 0}));

    // Another animation replaces it; null detaches every part.
    KeyFrameAnimation_* b = AnimationWith(1, {0, 0});
    // The model held the last reference to the old animation, so a must not be used from here on.
    AttachPartRecords(&model, b, 0);
    EXPECT_EQ(model.Bound(b), (std::vector<int32_t>{0, 0}));
    EXPECT_EQ(SetModelAnimation(&model, nullptr), S_OK);
    EXPECT_EQ(model.tracks, (std::vector<AnimationTrack*>{nullptr, nullptr}));
    EXPECT_EQ(b->refCount, 1);
    ReleaseKeyFrameAnimation(&b);

    EXPECT_EQ(GetModelAnimation(nullptr, &got), E_INVALIDARG);
    EXPECT_EQ(GetModelAnimation(&model, nullptr), E_INVALIDARG);
    EXPECT_EQ(SetModelAnimation(nullptr, nullptr), E_INVALIDARG);
}
