/*
 * Binds a model's parts to the tracks of one shared animation. Attaching goes through
 * AttachPartRecords, which swaps the counted reference and then asks TrackForPart for each part's
 * track, so reference and part pointers change together. SetModelAnimation reuses the stored
 * binding mode, and the destructor gives the reference back.
 */
#include "engine/scene/animation/animated_model.h"

AnimatedModel::~AnimatedModel() {
    if (animation_) animation_->DropReference();
}

namespace {

AnimationTrack* TrackForPart(const AnimatedModel& model, KeyFrameAnimation_& animation, UINT part,
                             BYTE bindingMode) {
    const std::vector<int32_t>& bindings = animation.bindings;
    int32_t entry = -1;
    if (bindingMode) {
        const int32_t source = model.AnimatedPartSourceIndex(part);
        if (source >= 0 && static_cast<size_t>(source) < bindings.size()) entry = bindings[source];
    } else if (bindings.size() == model.AnimatedPartCount()) {
        entry = bindings[part];
    }
    // With bindings {2, -1}, two parts and three tracks, binding by part index gives part 0 track
    // 2 and part 1 none.
    if (entry < 0 || static_cast<size_t>(entry) >= animation.tracks.size()) return nullptr;
    return &animation.tracks[entry];
}

} // namespace

void AttachPartRecords(AnimatedModel* model, KeyFrameAnimation_* animation, BYTE bindingMode) {
    if (!model) return;
    model->bindingMode_ = bindingMode;
    // The new reference first: the previous animation may be the same one.
    if (animation) animation->AddReference();
    if (model->animation_) model->animation_->DropReference();
    model->animation_ = animation;
    const UINT parts = model->AnimatedPartCount();
    // Dropping the previous animation may have deleted it, so the parts' old track pointers must
    // not be followed until this loop has replaced them.
    for (UINT part = 0; part < parts; ++part)
        model->SetAnimatedPartTrack(part, animation ? TrackForPart(*model, *animation, part, bindingMode)
                                                    : nullptr);
}

HRESULT GetModelAnimation(AnimatedModel* model, KeyFrameAnimation_** animation) {
    if (!model || !animation) return E_INVALIDARG;
    *animation = model->Animation();
    if (*animation) (*animation)->AddReference();
    return S_OK;
}

HRESULT SetModelAnimation(AnimatedModel* model, KeyFrameAnimation_* animation) {
    if (!model) return E_INVALIDARG;
    AttachPartRecords(model, animation, model->BindingMode());
    return S_OK;
}
