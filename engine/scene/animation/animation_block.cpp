// Reading and writing the animation block of object containers.
#include "engine/scene/animation/animation_block.h"
#include "engine/scene/animation/qpan.h"

#include "platform/base/byte_view.h"

#include <algorithm>
#include <cstring>

namespace {

// Random-access little-endian reads inside the block; every read checks the end.
using BlockReader = platform::base::ByteView;

// The comparison is unsigned, so 6 and above, including a negative number stored as 0xFFFFFFFF,
// becomes constant and the cast only sees 0 to 5.
AnimationRangeMode ReadMode(uint32_t raw) {
    return raw <= kRangeRelativeRepeat ? static_cast<AnimationRangeMode>(raw) : kRangeConstant;
}

// A matrix whose _44 is 0 counts as not given and becomes the identity. The read result is not
// checked here: ReadBlock has already made sure that the whole track record fits.
void ReadMatrix(const BlockReader& in, uint64_t at, D3DXMATRIXA16* m) {
    in.F32sAt(at, &m->_11, 16);
    if (m->_44 == 0) D3DXMatrixIdentity(m);
}

// Header counts and byte offsets from the start of the block. The frame rate divides every stored
// time, so ReadBlock replaces a 0 before any curve or clip is read.
struct Sections {
    float frameRate = 0;
    uint32_t tracks = 0, clips = 0, values = 0, bindings = 0;
    uint32_t trackOffset = 0, clipOffset = 0, keyOffset = 0, valueOffset = 0, bindingOffset = 0;
};

// Reads the curve header at the given byte offset, then follows it to the key records and from
// those to the values. The curve is built in a local pointer and reaches the slot only when
// complete; false makes ReadBlock give up the whole animation.
bool ReadCurve(const BlockReader& in, uint64_t header, const Sections& s, bool rotation,
               std::unique_ptr<AnimationCurve>* slot) {
    uint32_t keyCount = 0, valueSize = 0, firstKey = 0, before = 0, after = 0;
    float start = 0, end = 0;
    if (!in.U32At(header, &keyCount) || !in.U32At(header + 4, &valueSize) ||
        !in.U32At(header + 8, &firstKey) || !in.F32At(header + 12, &start) || !in.F32At(header + 16, &end) ||
        !in.U32At(header + 20, &before) || !in.U32At(header + 24, &after))
        return false;
    // Floats used per value. The stored value size is only the stride and may be larger: the
    // writer below stores rotations with 5 floats, of which 4 are read.
    const uint32_t needed = rotation ? 4 : 3;
    // Each key record takes at least 12 bytes, which bounds the allocation by the block.
    if (keyCount == 0 || valueSize < needed || !in.Fits(firstKey, 12 * uint64_t{keyCount})) return false;
    auto curve = std::make_unique<AnimationCurve>();
    curve->rotation = rotation ? 1 : 0;
    // Times are stored in frames: at 15 frames per second, an end of 30 becomes 2.0 seconds.
    curve->defaults = {start / s.frameRate, end / s.frameRate, ReadMode(before), ReadMode(after)};
    curve->current = curve->defaults;
    curve->keys.resize(keyCount);
    uint64_t at = firstKey;
    // Key records vary in length, so a key can only be found by walking over the ones before it.
    for (AnimationKey& key : curve->keys) {
        uint32_t valueIndex = 0, flags = 0;
        float frames = 0;
        if (!in.U32At(at, &valueIndex) || !in.F32At(at + 4, &frames) || !in.U32At(at + 8, &flags))
            return false;
        at += 12;
        key.time = frames / s.frameRate;
        float* parameters[5] = {&key.tension, &key.continuity, &key.bias, nullptr, nullptr};
        // Each set bit from 0 to 4 adds one float to the record, in bit order. Bits 3 and 4 have
        // no target, but their floats must still be stepped over or the next key would be read
        // from the wrong place. Flags with bits 0 and 3 set make a record of 12 + 4 + 4 = 20
        // bytes.
        for (int bit = 0; bit < 5; ++bit) {
            if (!(flags & (1u << bit))) continue;
            float value = 0;
            if (!in.F32At(at, &value)) return false;
            if (parameters[bit]) *parameters[bit] = value;
            at += 4;
        }
        key.tangentsPresent = (flags & kBlockKeyTangents) ? 1 : 0;
        // A key with tangents owns three values in a row: its value, the in tangent and the out
        // tangent. With a value size of 5 that is 15 floats.
        const uint64_t entries = key.tangentsPresent ? 3 : 1;
        // The sum is 64-bit and cannot wrap. Together with ReadBlock's check that the value
        // section fits, it covers the tangent reads below, whose results are not checked.
        if (uint64_t{valueIndex} + entries * valueSize > s.values) return false;
        const uint64_t value = s.valueOffset + 4 * uint64_t{valueIndex};
        float v[4] = {};
        if (!in.F32sAt(value, v, needed)) return false;
        if (rotation) {
            // The block stores w negated, and WriteValue negates it again on the way out. The
            // tangents below keep their sign in both directions.
            D3DXQUATERNION q(v[0], v[1], v[2], -v[3]);
            D3DXQuaternionNormalize(&q, &q);
            key.value = D3DXVECTOR4(q.x, q.y, q.z, q.w);
        } else {
            key.value = D3DXVECTOR4(v[0], v[1], v[2], 0);
        }
        if (key.tangentsPresent) {
            float t[4] = {};
            in.F32sAt(value + 4 * uint64_t{valueSize}, t, needed);
            key.inTangent = D3DXVECTOR4(t[0], t[1], t[2], rotation ? t[3] : 0);
            in.F32sAt(value + 8 * uint64_t{valueSize}, t, needed);
            key.outTangent = D3DXVECTOR4(t[0], t[1], t[2], rotation ? t[3] : 0);
        }
    }
    curve->ComputeTangents();
    *slot = std::move(curve);
    return true;
}

// Fills an empty animation in the order tracks, clips, bindings, and finishes the build. On false
// the animation may be partly filled, and the caller has to release it.
bool ReadBlock(const BlockReader& in, KeyFrameAnimation_& animation) {
    Sections s;
    if (!in.F32At(60, &s.frameRate) || !in.U32At(64, &s.tracks) || !in.U32At(68, &s.clips) ||
        !in.U32At(80, &s.values) || !in.U32At(84, &s.bindings) || !in.U32At(88, &s.trackOffset) ||
        !in.U32At(92, &s.clipOffset) || !in.U32At(96, &s.keyOffset) || !in.U32At(100, &s.valueOffset) ||
        !in.U32At(104, &s.bindingOffset))
        return false;
    if (s.frameRate == 0) s.frameRate = kDefaultAnimationFrameRate;
    animation.frameRate = s.frameRate;
    // Only the fixed size of each record is checked here, which also bounds the track and clip
    // allocations by the block size. Curve headers between tracks and extra values behind clips
    // are checked as they are reached. The 64-bit products keep large counts from wrapping.
    if (s.tracks == 0 || !in.Fits(s.trackOffset, kAnimationBlockTrackSize * uint64_t{s.tracks}) ||
        !in.Fits(s.valueOffset, 4 * uint64_t{s.values}) ||
        !in.Fits(s.bindingOffset, 4 * uint64_t{s.bindings}) ||
        !in.Fits(s.clipOffset, kAnimationBlockClipSize * uint64_t{s.clips}))
        return false;

    // Sized once, before any parent is resolved: a parent may come later in the array, and the
    // pointers taken below must stay valid.
    animation.tracks = std::vector<AnimationTrack>(s.tracks);
    uint64_t at = s.trackOffset;
    for (AnimationTrack& track : animation.tracks) {
        uint32_t flags = 0, parent = 0;
        // Checked again for each track, because the curve headers of earlier tracks push the
        // position beyond what the check on the section covered. The unchecked reads below rely on
        // it.
        if (!in.Fits(at, kAnimationBlockTrackSize)) return false;
        ReadMatrix(in, at, &track.pre);
        ReadMatrix(in, at + 64, &track.post);
        in.U32At(at + 128, &flags);
        in.F32sAt(at + 132, &track.pivot.x, 3);
        in.U32At(at + 144, &parent);
        track.cachedTime = kTrackNotEvaluatedBuilt;
        track.cachedClip = nullptr;
        const int32_t parentIndex = static_cast<int32_t>(parent);
        // Any negative index means a root. An index at or past the track count fails the load,
        // while a cycle, such as a track that is its own parent, is left for FinishBuild to
        // refuse.
        if (parentIndex >= 0) {
            if (static_cast<uint32_t>(parentIndex) >= s.tracks) return false;
            track.parent = &animation.tracks[parentIndex];
        }
        at += kAnimationBlockTrackSize;
        // Curve headers follow their track directly, in the order position, rotation, scale, and
        // only for the flags set. CurvesInBlockOrder has to keep the same order for writing.
        if (flags & kBlockTrackPosition) {
            if (!ReadCurve(in, at, s, false, &track.position)) return false;
            at += kAnimationBlockCurveSize;
        }
        if (flags & kBlockTrackRotation) {
            if (!ReadCurve(in, at, s, true, &track.rotation)) return false;
            at += kAnimationBlockCurveSize;
        }
        if (flags & kBlockTrackScale) {
            if (!ReadCurve(in, at, s, false, &track.scale)) return false;
            at += kAnimationBlockCurveSize;
        }
    }

    // At least one clip; one the block does not describe covers every track from time 0.
    animation.clips.assign(s.clips ? s.clips : 1, AnimationClip{});
    animation.clips[0].trackCount = s.tracks;
    at = s.clipOffset;
    for (uint32_t c = 0; c < s.clips; ++c) {
        AnimationClip& clip = animation.clips[c];
        uint32_t extra = 0, flags = 0;
        uint16_t before = 0, after = 0;
        // The last test covers the extra values behind the fixed record, so the resize and the
        // unchecked reads below stay within the block.
        if (!in.U32At(at + 128, &extra) || !in.F32At(at + 132, &clip.start) ||
            !in.F32At(at + 136, &clip.end) || !in.U16At(at + 140, &before) || !in.U16At(at + 142, &after) ||
            !in.U32At(at + 144, &flags) || !in.Fits(at + kAnimationBlockClipSize, 4 * uint64_t{extra}))
            return false;
        const char* name = reinterpret_cast<const char*>(in.At(at));
        // With a track range, its two numbers start at this offset, so the name has to stop before
        // them. The limit also ends a name that has no terminating zero.
        const size_t nameLimit =
            (flags & kBlockClipTrackRange) ? kAnimationBlockClipRangeOffset : kAnimationBlockClipNameSize;
        clip.name.assign(name, strnlen(name, nameLimit));
        clip.start /= s.frameRate;
        clip.end /= s.frameRate;
        clip.before = ReadMode(before);
        clip.after = ReadMode(after);
        clip.flag = (flags & kBlockClipFlag) ? 1 : 0;
        clip.reverse = (flags & kBlockClipReverse) ? 1 : 0;
        clip.firstTrack = 0;
        clip.trackCount = s.tracks;
        if (flags & kBlockClipTrackRange) {
            in.U32At(at + kAnimationBlockClipRangeOffset, &clip.firstTrack);
            in.U32At(at + kAnimationBlockClipRangeOffset + 4, &clip.trackCount);
            // Written as a subtraction so that no sum can wrap; the first test keeps the
            // difference from going below 0. With 10 tracks, first 4 and count 7 fail, since 7 is
            // more than 6.
            if (clip.firstTrack > s.tracks || clip.trackCount > s.tracks - clip.firstTrack) return false;
        }
        clip.extra.resize(extra);
        for (uint32_t i = 0; i < extra; ++i) {
            uint32_t value = 0;
            in.U32At(at + kAnimationBlockClipSize + 4 * uint64_t{i}, &value);
            clip.extra[i] = static_cast<int32_t>(value);
        }
        at += kAnimationBlockClipSize + 4 * uint64_t{extra};
    }

    animation.bindings.resize(s.bindings);
    for (uint32_t i = 0; i < s.bindings; ++i) {
        uint32_t raw = 0;
        in.U32At(s.bindingOffset + 4 * uint64_t{i}, &raw);
        const int32_t entry = static_cast<int32_t>(raw);
        // An entry that names no track does not fail the load but becomes -1: with 12 tracks, 11
        // is kept and 12 is not.
        animation.bindings[i] = entry >= 0 && static_cast<uint32_t>(entry) < s.tracks ? entry : -1;
    }
    // Has to come last, since it walks the parents and evaluates constant tracks from their
    // finished curves.
    return SUCCEEDED(animation.FinishBuild());
}

// Little-endian stores into a buffer sized beforehand.
class BlockWriter {
public:
    // Does not own the buffer and checks no bounds; every offset has to lie within the size the
    // serializer added up.
    explicit BlockWriter(BYTE* out) : out_(out) {}
    void U32(size_t at, uint32_t value) { platform::base::StoreU32(out_ + at, value); }
    void U16(size_t at, uint32_t value) { platform::base::StoreU16(out_ + at, static_cast<uint16_t>(value)); }
    void F32(size_t at, float value) { platform::base::StoreF32(out_ + at, value); }
    void F32s(size_t at, const float* values, size_t count) {
        for (size_t i = 0; i < count; ++i)
            F32(at + 4 * i, values[i]);
    }
    BYTE* At(size_t at) { return out_ + at; }

private:
    BYTE* out_;
};

// Null when the track lacks that curve. The sizing pass and the writing pass both go through this
// order.
const AnimationCurve* CurvesInBlockOrder(const AnimationTrack& track, int i) {
    return i == 0 ? track.position.get() : i == 1 ? track.rotation.get() : track.scale.get();
}

// Bytes of one key record; must match what the writing loop adds to its key position. Tangents
// replace the three parameters, so such a key takes 12 bytes; tension 0.5, continuity 0 and bias
// 0.2 take 12 + 8 = 20.
uint64_t KeyBytes(const AnimationKey& key) {
    if (key.tangentsPresent) return 12;
    return 12 + 4 * uint64_t((key.tension != 0) + (key.continuity != 0) + (key.bias != 0));
}

// Counted in floats, not bytes: a rotation key takes 5, or 15 with tangents, and a vector key 3 or
// 9.
uint64_t KeyValues(const AnimationCurve& curve, const AnimationKey& key) {
    return (curve.rotation ? 5 : 3) * (key.tangentsPresent ? 3 : 1);
}

// Rotations are padded with a fifth float of 0. A key value (0, 0, 0, 1) is stored as 0, 0, 0, -1,
// 0 and ReadCurve turns it back.
void WriteValue(BlockWriter& out, size_t at, const D3DXVECTOR4& v, bool rotation, bool invertW) {
    if (!rotation) {
        out.F32s(at, &v.x, 3);
        return;
    }
    const float values[5] = {v.x, v.y, v.z, invertW ? -v.w : v.w, 0.0f};
    out.F32s(at, values, 5);
}

} // namespace

// On success the caller owns the one reference of the new animation. On failure the output, if
// given, is null.
bool CreateKeyFrameAnimationFromBlock(const BYTE* block, UINT size, KeyFrameAnimation_** animation) {
    if (!animation) return false;
    *animation = nullptr;
    if (!block || size == 0) return false;
    KeyFrameAnimation_* result = NewKeyFrameAnimation();
    if (!ReadBlock(BlockReader(block, size), *result)) {
        // Drops the only reference, which frees whatever ReadBlock had filled in.
        ReleaseKeyFrameAnimation(&result);
        return false;
    }
    *animation = result;
    return true;
}

// Picks the format by the leading magic and returns null when reading fails. The caller owns the
// reference returned.
KeyFrameAnimation_* ReadAnimationRecord(const BYTE* data, UINT size) {
    KeyFrameAnimation_* animation = nullptr;
    if (!data || size == 0) return nullptr;
    // The size test comes first so that the comparison never reads past short data.
    if (size >= sizeof kQpanMagic && std::memcmp(data, kQpanMagic, sizeof kQpanMagic) == 0) {
        if (FAILED(CreateKeyFrameAnimation(data, size, &animation, nullptr))) return nullptr;
        return animation;
    }
    // The result can be ignored, because a failure leaves the pointer null.
    CreateKeyFrameAnimationFromBlock(data, size, &animation);
    return animation;
}

// Works in two passes: the first adds up the section sizes, the second fills one buffer of that
// size. The buffer comes from new[] and passes to the caller. A null argument leaves the outputs
// alone; a block that is too large leaves them null and 0.
HRESULT SerializeKeyFrameAnimationBlock(const KeyFrameAnimation_* animation, const AnimatedModel* model,
                                        BYTE** data, UINT* size) {
    if (!animation || !model || !data || !size) return E_INVALIDARG;
    *data = nullptr;
    *size = 0;
    const float rate = animation->frameRate;
    // Sizes.
    uint64_t trackBytes = 0, clipBytes = 0, keyBytes = 0, valueCount = 0, keyCount = 0;
    for (const AnimationTrack& track : animation->tracks) {
        trackBytes += kAnimationBlockTrackSize;
        for (int i = 0; i < 3; ++i)
            if (const AnimationCurve* curve = CurvesInBlockOrder(track, i)) {
                trackBytes += kAnimationBlockCurveSize;
                for (const AnimationKey& key : curve->keys) {
                    keyBytes += KeyBytes(key);
                    valueCount += KeyValues(*curve, key);
                    ++keyCount;
                }
            }
    }
    for (const AnimationClip& clip : animation->clips)
        clipBytes += kAnimationBlockClipSize + 4 * uint64_t(clip.extra.size());
    const UINT partCount = model->AnimatedPartCount();
    const uint64_t trackOffset = kAnimationBlockHeaderSize;
    const uint64_t clipOffset = trackOffset + trackBytes;
    const uint64_t keyOffset = clipOffset + clipBytes;
    const uint64_t valueOffset = keyOffset + keyBytes;
    const uint64_t bindingOffset = valueOffset + 4 * valueCount;
    const uint64_t total = bindingOffset + 4 * uint64_t{partCount};
    // Offsets are stored in 32 bits. They are summed in 64 bits and none exceeds the total, so
    // this one test covers them all.
    if (total > UINT32_MAX) return E_FAIL;
    // The buffer starts zeroed, which the header fields not written below and the ends of short
    // clip names rely on.
    BYTE* block = new BYTE[total]();
    BlockWriter out(block);

    // Header.
    out.F32(60, rate);
    out.U32(64, static_cast<uint32_t>(animation->tracks.size()));
    out.U32(68, static_cast<uint32_t>(animation->clips.size()));
    // ReadBlock does not use this count; it finds the keys through the curve headers.
    out.U32(76, static_cast<uint32_t>(keyCount));
    out.U32(80, static_cast<uint32_t>(valueCount));
    out.U32(84, partCount);
    out.U32(88, static_cast<uint32_t>(trackOffset));
    out.U32(92, static_cast<uint32_t>(clipOffset));
    out.U32(96, static_cast<uint32_t>(keyOffset));
    out.U32(100, static_cast<uint32_t>(valueOffset));
    out.U32(104, static_cast<uint32_t>(bindingOffset));

    // 3, 5 and 6. Tracks with their curve headers, key records and values.
    size_t at = trackOffset;
    // Three positions advance independently: bytes in the track section, bytes in the key section,
    // and floats in the value section.
    size_t keyAt = keyOffset;
    uint32_t valueIndex = 0;
    for (const AnimationTrack& track : animation->tracks) {
        out.F32s(at, &track.pre._11, 16);
        out.F32s(at + 64, &track.post._11, 16);
        out.U32(at + 128, (track.position ? kBlockTrackPosition : 0) |
                              (track.rotation ? kBlockTrackRotation : 0) |
                              (track.scale ? kBlockTrackScale : 0));
        out.F32s(at + 132, &track.pivot.x, 3);
        out.U32(at + 144, static_cast<uint32_t>(track.parent ? animation->TrackIndex(track.parent) : -1));
        at += kAnimationBlockTrackSize;
        for (int i = 0; i < 3; ++i) {
            const AnimationCurve* curve = CurvesInBlockOrder(track, i);
            if (!curve) continue;
            const bool rotation = curve->rotation != 0;
            out.U32(at, static_cast<uint32_t>(curve->keys.size()));
            out.U32(at + 4, rotation ? 5 : 3);
            out.U32(at + 8, static_cast<uint32_t>(keyAt));
            // The default range is written, not the current one, which a clip may have changed.
            // Seconds go back to frames: 2.0 at rate 15 is stored as 30.
            out.F32(at + 12, curve->defaults.start * rate);
            out.F32(at + 16, curve->defaults.end * rate);
            out.U32(at + 20, static_cast<uint32_t>(curve->defaults.before));
            out.U32(at + 24, static_cast<uint32_t>(curve->defaults.after));
            at += kAnimationBlockCurveSize;
            const uint32_t valueSize = rotation ? 5 : 3;
            for (const AnimationKey& key : curve->keys) {
                out.U32(keyAt, valueIndex);
                out.F32(keyAt + 4, key.time * rate);
                const size_t valueAt = valueOffset + 4 * size_t{valueIndex};
                WriteValue(out, valueAt, key.value, rotation, true);
                if (key.tangentsPresent) {
                    out.U32(keyAt + 8, kBlockKeyTangents);
                    keyAt += 12;
                    // For a rotation the in tangent lies 20 bytes after the key value and the out
                    // tangent 40, where ReadCurve looks for them with a value size of 5.
                    WriteValue(out, valueAt + 4 * valueSize, key.inTangent, rotation, false);
                    WriteValue(out, valueAt + 8 * valueSize, key.outTangent, rotation, false);
                    valueIndex += 3 * valueSize;
                } else {
                    const uint32_t flags = (key.tension != 0 ? kBlockKeyTension : 0) |
                                           (key.continuity != 0 ? kBlockKeyContinuity : 0) |
                                           (key.bias != 0 ? kBlockKeyBias : 0);
                    out.U32(keyAt + 8, flags);
                    keyAt += 12;
                    // Same order and same non-zero test as the flags above and KeyBytes; a
                    // difference would shift every later key.
                    for (float parameter : {key.tension, key.continuity, key.bias})
                        if (parameter != 0) {
                            out.F32(keyAt, parameter);
                            keyAt += 4;
                        }
                    valueIndex += valueSize;
                }
            }
        }
    }

    // Clips; a name that does not fit keeps its first 127 bytes and a zero.
    at = clipOffset;
    for (const AnimationClip& clip : animation->clips) {
        std::memcpy(out.At(at), clip.name.data(),
                    std::min(clip.name.size(), kAnimationBlockClipNameSize - 1));
        out.U32(at + 128, static_cast<uint32_t>(clip.extra.size()));
        out.F32(at + 132, clip.start * rate);
        out.F32(at + 136, clip.end * rate);
        out.U16(at + 140, static_cast<uint32_t>(clip.before));
        out.U16(at + 142, static_cast<uint32_t>(clip.after));
        // The track range flag is not set, so a clip read back covers all tracks and its name may
        // use the whole field.
        out.U32(at + 144, (clip.flag ? kBlockClipFlag : 0) | (clip.reverse ? kBlockClipReverse : 0));
        for (size_t i = 0; i < clip.extra.size(); ++i)
            out.U32(at + kAnimationBlockClipSize + 4 * i, static_cast<uint32_t>(clip.extra[i]));
        at += kAnimationBlockClipSize + 4 * clip.extra.size();
    }

    // Binding table, one entry per model part.
    const std::vector<int32_t>& bindings = animation->bindings;
    for (UINT part = 0; part < partCount; ++part) {
        int32_t entry = -1;
        if (!bindings.empty()) {
            const int64_t slot = model->BindingMode() ? model->AnimatedPartSourceIndex(part) : int64_t{part};
            // The table is resolved to one entry per part, the form that binding by part index
            // needs. A part without a usable slot takes the first entry: with bindings {3, 5},
            // part 2 by part index gets 3. An empty table gives -1 throughout.
            entry = slot >= 0 && static_cast<uint64_t>(slot) < bindings.size() ? bindings[slot] : bindings[0];
        }
        out.U32(bindingOffset + 4 * size_t{part}, static_cast<uint32_t>(entry));
    }
    *data = block;
    *size = static_cast<UINT>(total);
    return S_OK;
}
