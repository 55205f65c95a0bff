// How a model carries an animation and binds its parts to tracks.
//
// The model implements AnimatedModel: it names its parts (count and, per part, the source index
// the binding by source index uses) and keeps, per part, the track that moves it. The base holds
// the model's reference to its animation and its binding mode, and drops the reference when the
// model goes away.
#pragma once

#include "engine/scene/animation/animation.h"

class AnimatedModel {
public:
    AnimatedModel() = default;
    AnimatedModel(const AnimatedModel&) = delete;
    AnimatedModel& operator=(const AnimatedModel&) = delete;

    // Number of parts that can follow a track.
    virtual UINT AnimatedPartCount() const = 0;
    // The part's source index (its slot in the binding table in the binding mode by source
    // index); -1 when it has none.
    virtual int32_t AnimatedPartSourceIndex(UINT part) const = 0;
    // Points a part at its track, or at none (null). The pointer stays valid while the model
    // holds the animation.
    virtual void SetAnimatedPartTrack(UINT part, AnimationTrack* track) = 0;

    KeyFrameAnimation_* Animation() const { return animation_; }
    // Non-zero: parts find their binding entry by source index; 0: by part index.
    BYTE BindingMode() const { return bindingMode_; }

protected:
    ~AnimatedModel();

private:
    friend void AttachPartRecords(AnimatedModel* model, KeyFrameAnimation_* animation, BYTE bindingMode);
    KeyFrameAnimation_* animation_ = nullptr;
    BYTE bindingMode_ = 0;
};

// Stores the binding mode, takes a reference to the animation (null detaches), drops the one to
// the previous animation, and points every part at its track:
// - in the binding mode by source index, a part whose source index s is not -1 and below the
//   binding count uses entry s;
// - in the other mode the part index selects the entry, and only when the table has one entry per
//   part.
// An entry of -1, an entry that names no track of the animation, or no usable entry leaves the
// part without a track.
void AttachPartRecords(AnimatedModel* model, KeyFrameAnimation_* animation, BYTE bindingMode);

// The model's animation with one reference added (null without one). E_INVALIDARG for nulls.
HRESULT GetModelAnimation(AnimatedModel* model, KeyFrameAnimation_** animation);
// Attaches the animation (null detaches) with the model's binding mode. E_INVALIDARG for a null
// model.
HRESULT SetModelAnimation(AnimatedModel* model, KeyFrameAnimation_* animation);
