// Track evaluation as the renderer does it each frame: every track of a 1 000-track animation at a
// new time, with the tracks hung in parent chains of a given depth. Each track has a position
// curve (8 keys), a rotation curve (8 keys) and a scale curve (2 keys).
#include "engine/scene/animation/animation.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

constexpr int kTracks = 1000;

std::unique_ptr<AnimationCurve> MakeCurve(int keys, bool rotation, int seed) {
    auto curve = std::make_unique<AnimationCurve>();
    curve->rotation = rotation;
    for (int i = 0; i < keys; ++i) {
        AnimationKey key;
        key.time = i * 0.25f;
        const float a = 0.1f * float(i + seed);
        key.value = rotation ? D3DXVECTOR4(0, std::sin(a), 0, std::cos(a)) : D3DXVECTOR4(a, 2 * a, -a, 0);
        key.tension = 0.1f * float(i % 3);
        curve->keys.push_back(key);
    }
    curve->defaults = curve->current = AnimationRange{0, (keys - 1) * 0.25f, kRangeLoop, kRangeRepeat};
    curve->ComputeTangents();
    return curve;
}

// 1 000 tracks in chains of `depth`; parents come before their children, as builders list them.
KeyFrameAnimation_* MakeAnimation(int depth) {
    KeyFrameAnimation_* animation = NewKeyFrameAnimation();
    animation->tracks = std::vector<AnimationTrack>(kTracks);
    for (int i = 0; i < kTracks; ++i) {
        AnimationTrack& track = animation->tracks[i];
        track.position = MakeCurve(8, false, i);
        track.rotation = MakeCurve(8, true, i);
        track.scale = MakeCurve(2, false, i);
        track.pivot = D3DXVECTOR3(0.1f, 0, 0);
        if (i % depth != 0) track.parent = &animation->tracks[i - 1];
    }
    animation->FinishBuild();
    return animation;
}

// Children first: the first request of a chain evaluates the whole chain from its top.
void BM_EvaluateAllTracks(benchmark::State& state) {
    KeyFrameAnimation_* animation = MakeAnimation(static_cast<int>(state.range(0)));
    float time = 0;
    for (auto _ : state) {
        time += 0.013f;
        for (int i = kTracks - 1; i >= 0; --i) {
            const D3DXMATRIX* result = nullptr;
            EvaluateAnimationTrack(&animation->tracks[i], nullptr, time, &result);
            benchmark::DoNotOptimize(result);
        }
    }
    state.SetItemsProcessed(state.iterations() * kTracks);
    ReleaseKeyFrameAnimation(&animation);
}
BENCHMARK(BM_EvaluateAllTracks)->Arg(1000)->Arg(100)->Arg(10)->Arg(1);

// The same frame asked again: every request is answered from the cache.
void BM_CachedFrame(benchmark::State& state) {
    KeyFrameAnimation_* animation = MakeAnimation(1000);
    for (int i = kTracks - 1; i >= 0; --i)
        EvaluateAnimationTrack(&animation->tracks[i], nullptr, 0.5f, nullptr);
    for (auto _ : state) {
        for (int i = kTracks - 1; i >= 0; --i) {
            const D3DXMATRIX* result = nullptr;
            EvaluateAnimationTrack(&animation->tracks[i], nullptr, 0.5f, &result);
            benchmark::DoNotOptimize(result);
        }
    }
    state.SetItemsProcessed(state.iterations() * kTracks);
    ReleaseKeyFrameAnimation(&animation);
}
BENCHMARK(BM_CachedFrame);

} // namespace
