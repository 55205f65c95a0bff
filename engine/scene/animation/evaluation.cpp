// Curve tangents, key search, curve evaluation under the range behaviours, and track evaluation
// along the parent chain.
#include "engine/scene/animation/animation.h"

#include <cmath>

namespace {

// Kochanek-Bartels tangents from the differences to the previous and to the next key.
void TcbTangents(const D3DXVECTOR4& prev, const D3DXVECTOR4& next, float tension, float continuity,
                 float bias, D3DXVECTOR4* in, D3DXVECTOR4* out) {
    const float t = 1.0f - tension;
    *in = prev * (t * (1.0f - continuity) * (1.0f + bias) * 0.5f) +
          next * (t * (1.0f + continuity) * (1.0f - bias) * 0.5f);
    *out = prev * (t * (1.0f + continuity) * (1.0f + bias) * 0.5f) +
           next * (t * (1.0f - continuity) * (1.0f - bias) * 0.5f);
}

bool Cycles(AnimationRangeMode mode) {
    return mode == kRangeRepeat || mode == kRangeLoop || mode == kRangePingPong ||
           mode == kRangeRelativeRepeat;
}

bool IsCurrent(const AnimationTrack& track, const AnimationClip* clip, float time) {
    return track.constant || (track.cachedClip == clip && track.cachedTime == time);
}

// One track, whose parent (if any) is current for this clip and time.
void EvaluateOne(AnimationTrack& track, const AnimationClip* clip, float time) {
    track.cachedTime = time;
    if (clip != track.cachedClip) {
        track.cachedClip = clip;
        for (AnimationCurve* curve : {track.position.get(), track.rotation.get(), track.scale.get()})
            if (curve) curve->SetRange(clip);
    }
    D3DXMATRIXA16 local;
    if (track.position) {
        const D3DXVECTOR4 v = track.position->Evaluate(time);
        D3DXMatrixTranslation(&local, v.x, v.y, v.z);
    } else {
        D3DXMatrixIdentity(&local);
    }
    D3DXMATRIXA16 step;
    if (track.rotation) {
        const D3DXVECTOR4 v = track.rotation->Evaluate(time);
        const D3DXQUATERNION q(v.x, v.y, v.z, v.w);
        D3DXMatrixRotationQuaternion(&step, &q);
        D3DXMatrixMultiply(&local, &step, &local);
    }
    if (track.scale) {
        const D3DXVECTOR4 v = track.scale->Evaluate(time);
        D3DXMatrixScaling(&step, v.x, v.y, v.z);
        D3DXMatrixMultiply(&local, &step, &local);
    }
    D3DXMATRIXA16 m;
    D3DXMatrixTranslation(&m, -track.pivot.x, -track.pivot.y, -track.pivot.z);
    D3DXMatrixMultiply(&m, &m, &local);
    if (track.parent) {
        D3DXMatrixMultiply(&m, &m, &track.parent->local);
        D3DXMatrixMultiply(&local, &local, &track.parent->local);
    }
    track.local = local;
    D3DXMatrixMultiply(&m, &track.pre, &m);
    D3DXMatrixMultiply(&track.result, &m, &track.post);
}

} // namespace

void AnimationCurve::ComputeTangents() {
    const size_t n = keys.size();
    if (n < 2) return;
    const D3DXVECTOR4 zero(0, 0, 0, 0);
    for (size_t i = 0; i < n; ++i) {
        AnimationKey& key = keys[i];
        const D3DXVECTOR4 prev = i > 0 ? key.value - keys[i - 1].value : zero;
        const D3DXVECTOR4 next = i + 1 < n ? keys[i + 1].value - key.value : zero;
        if (key.tangentsPresent) continue;
        TcbTangents(prev, next, key.tension, key.continuity, key.bias, &key.inTangent, &key.outTangent);
        key.tangentsPresent = 1;
    }
    const AnimationKey& first = keys[0];
    const AnimationKey& last = keys[n - 1];
    TcbTangents(first.value - last.value, keys[1].value - first.value, first.tension, first.continuity,
                first.bias, &loopInFirst, &loopOutFirst);
    TcbTangents(last.value - keys[n - 2].value, first.value - last.value, last.tension, last.continuity,
                last.bias, &loopInLast, &loopOutLast);
    startValue = Evaluate(current.start);
    endValue = Evaluate(current.end);
}

UINT AnimationCurve::FindKey(float time) const {
    const UINT n = static_cast<UINT>(keys.size());
    if (time < keys[0].time) return 0;
    if (time > keys[n - 1].time) return n - 1;
    UINT lo = 0;
    UINT hi = n - 1;
    while (lo + 1 < hi) {
        const UINT mid = (lo + hi) / 2;
        if (time < keys[mid].time)
            hi = mid;
        else
            lo = mid;
    }
    if (time >= keys[hi].time) return hi;
    return hi == 0 ? 0 : hi - 1;
}

D3DXVECTOR4 AnimationCurve::Evaluate(float time) const {
    const UINT n = static_cast<UINT>(keys.size());
    D3DXVECTOR4 result = keys[0].value;
    const float s0 = current.start;
    const float s1 = current.end;
    const float span = s1 - s0;
    if (n == 1 || span <= 0) return result;
    // A time without a place on the curve (NaN) or past every cycle (an infinity) has no phase to
    // fold or extrapolate from: it holds the value at the range start, or at the end for +inf,
    // rather than giving NaN or infinite matrices to everything the track moves.
    if (std::isnan(time)) return startValue;
    if (std::isinf(time)) return time > 0 ? endValue : startValue;

    // Cycles: o is the time folded into the range, u the cycle count relative repeat adds. The
    // count stays a float: a huge or non-finite time must not become an integer.
    float o = time;
    float u = 0;
    const auto fold = [&](AnimationRangeMode mode) {
        const float l = (time - s1) / span;
        float k = std::trunc(l);
        if (l >= k) k += 1.0f;
        o = time - k * span;
        if (mode == kRangePingPong && std::fmod(k, 2.0f) != 0) o = s1 - (o - s0);
        if (mode == kRangeRelativeRepeat) u = k;
    };
    if (time < s0 && Cycles(current.before))
        fold(current.before);
    else if (time > s1 && Cycles(current.after))
        fold(current.after);
    const auto withCycleOffset = [&](D3DXVECTOR4 value) {
        if (u != 0) value += (endValue - startValue) * u;
        return value;
    };

    // Seam of a loop: segments that touch the first or the last key run across to the other end.
    const AnimationRangeMode governing = time < s0 + span * 0.5f ? current.before : current.after;
    bool wrap = false;
    if (governing == kRangeLoop) {
        wrap = o < keys[1].time || o > keys[n - 2].time;
        if (o < keys[0].time) o += span;
    }

    const UINT t = FindKey(o);
    UINT w;
    if (wrap) {
        w = t < n - 1 ? t + 1 : 0;
    } else {
        if (o < s0) {
            result = startValue;
            if (current.before == kRangeLinear) result += keys[t].outTangent * (o - s0);
            return withCycleOffset(result);
        }
        if (o > s1) {
            result = endValue;
            if (current.after == kRangeLinear) result += keys[t < n - 1 ? t + 1 : t].inTangent * (o - s1);
            return withCycleOffset(result);
        }
        w = t < n - 1 ? t + 1 : t;
    }

    const AnimationKey& q = keys[t];
    const AnimationKey& p = keys[w];
    const D3DXVECTOR4* qOut = &q.outTangent;
    const D3DXVECTOR4* pIn = &p.inTangent;
    if (wrap) {
        if (t == n - 1) {
            pIn = &loopInFirst;
            qOut = &loopOutLast;
        }
        if (t == 0) qOut = &loopOutFirst;
        if (w == n - 1) pIn = &loopInLast;
    }
    float d = p.time - q.time;
    if (d < 0) d += span;
    if (d == 0) {
        result = q.value;
    } else {
        const float s = (o - q.time) / d;
        if (s < kKeySnap)
            result = q.value;
        else if (s > 1.0f - kKeySnap)
            result = p.value;
        else
            D3DXVec4Hermite(&result, &q.value, qOut, &p.value, pIn, s);
    }
    if (rotation) {
        D3DXQUATERNION quaternion(result.x, result.y, result.z, result.w);
        D3DXQuaternionNormalize(&quaternion, &quaternion);
        result = D3DXVECTOR4(quaternion.x, quaternion.y, quaternion.z, quaternion.w);
    }
    return withCycleOffset(result);
}

void AnimationCurve::SetRange(const AnimationClip* clip) {
    if (clip)
        current = AnimationRange{clip->start, clip->end, clip->before, clip->after};
    else
        current = defaults;
    if (current.start >= current.end) current.end = current.start + kMinimumRangeLength;
    startValue = Evaluate(current.start);
    endValue = Evaluate(current.end);
}

bool IsTrackChainConstant(const AnimationTrack* track) {
    for (; track; track = track->parent)
        for (const AnimationCurve* curve : {track->position.get(), track->scale.get(), track->rotation.get()})
            if (curve && curve->keys.size() > 1) return false;
    return true;
}

void EvaluateAnimationTrack(AnimationTrack* track, const AnimationClip* clip, float time,
                            const D3DXMATRIX** out) {
    if (!track) {
        if (out) *out = nullptr;
        return;
    }
    // The effective time; ancestors get the same one, so a reversed clip turns once for the chain.
    const float t = clip && clip->reverse ? clip->end - (time - clip->start) : time;
    if (!IsCurrent(*track, clip, t)) {
        // Link the ancestors that are not current for this clip and time, then evaluate from the
        // top down: each one finds its parent's local matrix current.
        AnimationTrack* top = track;
        track->evaluateNext = nullptr;
        for (AnimationTrack* up = track->parent; up && !IsCurrent(*up, clip, t); up = up->parent) {
            up->evaluateNext = top;
            top = up;
        }
        for (AnimationTrack* at = top; at; at = at->evaluateNext)
            EvaluateOne(*at, clip, t);
    }
    if (out) *out = &track->result;
}

void EvaluateKeyFrameAnimation(KeyFrameAnimation_* animation, AnimationTrack* track,
                               const AnimationClip* clip, float time, const D3DXMATRIX** out) {
    (void)animation;
    EvaluateAnimationTrack(track, clip, time, out);
}
