// QPAN reader: whatever it accepts must serialise, read back and serialise to the same bytes, and
// evaluate at any time under every clip.
#include "engine/scene/animation/qpan.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 20) return 0;
    KeyFrameAnimation_* animation = nullptr;
    UINT length = 0;
    if (FAILED(CreateKeyFrameAnimation(data, static_cast<UINT>(size), &animation, &length))) return 0;

    BYTE* first = nullptr;
    UINT firstSize = 0;
    if (FAILED(SerializeKeyFrameAnimation(animation, &first, &firstSize))) abort();
    KeyFrameAnimation_* again = nullptr;
    if (FAILED(CreateKeyFrameAnimation(first, firstSize, &again, nullptr))) abort();
    BYTE* second = nullptr;
    UINT secondSize = 0;
    if (FAILED(SerializeKeyFrameAnimation(again, &second, &secondSize))) abort();
    if (secondSize != firstSize || std::memcmp(first, second, firstSize) != 0) abort();
    delete[] first;
    delete[] second;
    ReleaseKeyFrameAnimation(&again);

    const float times[] = {0.0f, -1.5f, 0.25f, 3.0f, 1e9f, -1e30f};
    // No clip and the first few clips: enough to meet every range and the reversed clips.
    const size_t clips = std::min<size_t>(animation->clips.size(), 4);
    for (size_t c = 0; c <= clips; ++c) {
        const AnimationClip* clip = c < clips ? &animation->clips[c] : nullptr;
        for (float time : times)
            for (AnimationTrack& track : animation->tracks) {
                const D3DXMATRIX* result = nullptr;
                EvaluateKeyFrameAnimation(animation, &track, clip, time, &result);
                if (result != &track.result) abort();
            }
    }
    D3DXMATRIXA16 placement;
    D3DXMatrixScaling(&placement, 2, 2, 2);
    animation->Rebase(&placement);
    float start, end;
    GetKeyFrameAnimationTimeRange(animation, &start, &end);
    ReleaseKeyFrameAnimation(&animation);
    return 0;
}
