// The animation block of object containers: whatever the reader accepts must write, read back and
// write the same block again, and evaluate at any time under every clip. The values section is
// left out of the comparison: rotations are normalised on every read, and the normalisation of
// arbitrary floats (tiny, huge, NaN) is not stable to the last bit.
#include "engine/scene/animation/animation_block.h"

#include <cstdlib>
#include <cstring>

namespace {

uint32_t Word(const BYTE* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Equal header, tracks, clips, key records and binding table.
bool SameBlock(const BYTE* a, const BYTE* b, UINT size) {
    const uint32_t values = Word(a + 100), bindings = Word(a + 104);
    if (values != Word(b + 100) || bindings != Word(b + 104) || values > bindings || bindings > size)
        return false;
    return std::memcmp(a, b, values) == 0 && std::memcmp(a + bindings, b + bindings, size - bindings) == 0;
}

class Parts : public AnimatedModel {
public:
    UINT AnimatedPartCount() const override { return 3; }
    int32_t AnimatedPartSourceIndex(UINT part) const override { return static_cast<int32_t>(part) - 1; }
    void SetAnimatedPartTrack(UINT, AnimationTrack*) override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 20) return 0;
    KeyFrameAnimation_* animation = nullptr;
    if (!CreateKeyFrameAnimationFromBlock(data, static_cast<UINT>(size), &animation)) return 0;
    Parts parts;
    BYTE* first = nullptr;
    UINT firstSize = 0;
    if (FAILED(SerializeKeyFrameAnimationBlock(animation, &parts, &first, &firstSize))) abort();
    KeyFrameAnimation_* again = nullptr;
    if (!CreateKeyFrameAnimationFromBlock(first, firstSize, &again)) abort();
    BYTE* second = nullptr;
    UINT secondSize = 0;
    if (FAILED(SerializeKeyFrameAnimationBlock(again, &parts, &second, &secondSize))) abort();
    if (secondSize != firstSize || !SameBlock(first, second, firstSize)) abort();
    delete[] first;
    delete[] second;
    ReleaseKeyFrameAnimation(&again);
    for (const AnimationClip& clip : animation->clips)
        for (float time : {0.0f, -2.5f, 0.5f, 7.0f, 1e9f})
            for (AnimationTrack& track : animation->tracks)
                EvaluateAnimationTrack(&track, &clip, time, nullptr);
    ReleaseKeyFrameAnimation(&animation);
    return 0;
}
