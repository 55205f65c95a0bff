/*
 * Turns QPAN bytes into a key-frame animation and back. After the header, reading runs through one
 * cursor in stream order: tracks with their curves, clips, then the binding table, so the field
 * order in the readers and writers must stay the same. Tangents are not stored; a curve derives
 * them as soon as its keys are read. Writing first measures the animation, then fills a buffer of
 * exactly that size without bounds checks, so the size functions and the write functions have to
 * change together.
 */
#include "engine/scene/animation/qpan.h"

#include "platform/base/byte_cursor.h"

#include <cstring>
#include <limits>

namespace {

// QPAN fields are read through the cursor of platform/base: every read checks what remains, and a
// read that does not fit fails and leaves the cursor where it was.
using QpanReader = platform::base::ByteCursor;

// Whether count records of each bytes can still be read.
bool Fits(const QpanReader& in, uint64_t count, size_t each) {
    // Dividing what remains avoids a product that could overflow: with 100 bytes left and 4 each,
    // 25 records fit and 26 do not. Callers ask before they resize, so a huge count fails instead
    // of allocating.
    return count <= in.Remaining() / each;
}

// The number is not checked against the known modes. Evaluate treats one it does not know as
// neither cycling nor linear and holds the value at the end of the range.
bool ReadMode(QpanReader& in, AnimationRangeMode* mode) {
    int32_t raw;
    if (!in.I32(&raw)) return false;
    *mode = static_cast<AnimationRangeMode>(raw);
    return true;
}

// A text of length bytes (no terminator).
bool ReadText(QpanReader& in, std::string* text, size_t length) {
    // Span checks the length before the string allocates anything.
    const BYTE* bytes = nullptr;
    if (!in.Span(length, &bytes)) return false;
    text->assign(reinterpret_cast<const char*>(bytes), length);
    return true;
}

// Writes into a buffer sized beforehand.
class QpanWriter {
public:
    // Does no bounds check; the buffer must have the size TotalBytes gives.
    explicit QpanWriter(BYTE* out) : out_(out) {}
    size_t Written() const { return at_; }

    void Byte(BYTE value) { out_[at_++] = value; }
    void U32(uint32_t value) {
        platform::base::StoreU32(out_ + at_, value);
        at_ += 4;
    }
    void F32(float value) { U32(platform::base::FloatBits(value)); }
    void Floats(const float* values, size_t count) {
        for (size_t i = 0; i < count; ++i)
            F32(values[i]);
    }
    void Bytes(const void* data, size_t size) {
        if (size) std::memcpy(out_ + at_, data, size);
        at_ += size;
    }

private:
    BYTE* out_;
    size_t at_ = 0;
};

// The slot is filled at the very end, so a curve that fails midway is dropped and the track keeps
// none.
bool ReadCurve(QpanReader& in, std::unique_ptr<AnimationCurve>* slot) {
    auto curve = std::make_unique<AnimationCurve>();
    uint32_t keyCount;
    if (!in.U8(&curve->rotation) || !in.F32(&curve->defaults.start) || !in.F32(&curve->defaults.end) ||
        !ReadMode(in, &curve->defaults.before) || !ReadMode(in, &curve->defaults.after) || !in.U32(&keyCount))
        return false;
    const size_t valueSize = curve->rotation ? 4 : 3;
    // The smallest key is its value, a 4-byte time and a flag byte: 17 bytes for a vector, 21 for
    // a rotation. Zero keys are refused because Evaluate and FindKey read keys[0] unconditionally.
    if (keyCount == 0 || !Fits(in, keyCount, valueSize * 4 + 5)) return false;
    // ComputeTangents evaluates the ends of the current range, so this has to come first.
    curve->current = curve->defaults;
    curve->keys.resize(keyCount);
    for (AnimationKey& key : curve->keys) {
        BYTE flags;
        if (!in.F32s(&key.value.x, valueSize) || !in.F32(&key.time) || !in.U8(&flags)) return false;
        // A parameter takes up bytes in the stream only if its flag is set; otherwise the key
        // keeps its default. The order tension, continuity, bias is fixed.
        if ((flags & kQpanKeyTension) && !in.F32(&key.tension)) return false;
        if ((flags & kQpanKeyContinuity) && !in.F32(&key.continuity)) return false;
        if ((flags & kQpanKeyBias) && !in.F32(&key.bias)) return false;
    }
    curve->ComputeTangents();
    *slot = std::move(curve);
    return true;
}

// Expects animation.tracks at its full size already, so that a parent may be a track that has not
// been read yet.
bool ReadTrack(QpanReader& in, KeyFrameAnimation_& animation, AnimationTrack& track) {
    uint32_t flags;
    uint32_t parent;
    if (!in.F32s(&track.pre._11, 16) || !in.F32s(&track.post._11, 16) || !in.F32s(&track.pivot.x, 3) ||
        !in.U32(&flags) || !in.U32(&parent))
        return false;
    track.cachedTime = kTrackNotEvaluatedRead;
    track.cachedClip = nullptr;
    // The parent word is in the stream either way, but counts only under this flag.
    if (flags & kQpanTrackParent) {
        if (parent >= animation.tracks.size()) return false;
        track.parent = &animation.tracks[parent];
    }
    // The curves follow as position, scale, rotation, unlike the animation block, which puts
    // rotation before scale.
    if ((flags & kQpanTrackPosition) && !ReadCurve(in, &track.position)) return false;
    if ((flags & kQpanTrackScale) && !ReadCurve(in, &track.scale)) return false;
    if ((flags & kQpanTrackRotation) && !ReadCurve(in, &track.rotation)) return false;
    return true;
}

// The name's length opens the record, but its text comes after the fixed fields, followed by the
// extra values.
bool ReadClip(QpanReader& in, size_t trackCount, AnimationClip& clip) {
    uint32_t nameLength;
    uint32_t extraCount;
    if (!in.U32(&nameLength) || !in.F32(&clip.start) || !in.F32(&clip.end) || !ReadMode(in, &clip.before) ||
        !ReadMode(in, &clip.after) || !in.U8(&clip.flag) || !in.U8(&clip.reverse) ||
        !in.U32(&clip.firstTrack) || !in.U32(&clip.trackCount) || !in.U32(&extraCount))
        return false;
    // Subtracting keeps the test free of wraparound: first track 3 with a count of 0xFFFFFFFF
    // would add up to 2 in 32 bits and pass. With 10 tracks and first track 3, at most 7 are
    // allowed.
    if (clip.firstTrack > trackCount || clip.trackCount > trackCount - clip.firstTrack) return false;
    if (!ReadText(in, &clip.name, nameLength) || !Fits(in, extraCount, 4)) return false;
    clip.extra.resize(extraCount);
    // Fits has vouched for these bytes, so the reads need no check.
    for (int32_t& value : clip.extra)
        in.I32(&value);
    return true;
}

bool ReadAnimation(QpanReader& in, uint32_t trackCount, uint32_t clipCount, uint32_t bindingCount,
                   KeyFrameAnimation_& animation) {
    // kQpanTrackSize covers a track without curves, so this is a lower bound; ReadCurve checks the
    // rest as it goes.
    if (trackCount == 0 || !Fits(in, trackCount, kQpanTrackSize)) return false;
    // Sized once, since ReadTrack stores addresses of elements as parents.
    animation.tracks = std::vector<AnimationTrack>(trackCount);
    for (AnimationTrack& track : animation.tracks)
        if (!ReadTrack(in, animation, track)) return false;
    if (!Fits(in, clipCount, kQpanClipSize)) return false;
    animation.clips.resize(clipCount);
    for (AnimationClip& clip : animation.clips)
        if (!ReadClip(in, trackCount, clip)) return false;
    // With the space checked here, the reads below cannot fail. Given 5 tracks, entries 0 to 4
    // stay and 5 becomes -1.
    if (!Fits(in, bindingCount, 4)) return false;
    animation.bindings.resize(bindingCount);
    for (int32_t& entry : animation.bindings) {
        in.I32(&entry);
        // A model part bound to a track outside the array would follow memory that is not one.
        if (entry < 0 || static_cast<uint32_t>(entry) >= trackCount) entry = -1;
    }
    // Runs last, when tracks, clips and bindings are complete; its failure rejects the whole
    // animation.
    return SUCCEEDED(animation.FinishBuild());
}

// Must use the same non-zero tests as WriteCurve. A vector key with tension 0.5 and no other
// parameter costs its base size plus 4 bytes.
uint64_t CurveBytes(const AnimationCurve& curve) {
    uint64_t bytes = kQpanCurveSize;
    const size_t keySize = curve.rotation ? kQpanRotationKeySize : kQpanVectorKeySize;
    for (const AnimationKey& key : curve.keys)
        bytes += keySize + 4 * ((key.tension != 0) + (key.continuity != 0) + (key.bias != 0));
    return bytes;
}

// Summed in 64 bits so that the caller can see a total too large for the 32-bit length field.
uint64_t TotalBytes(const KeyFrameAnimation_& animation) {
    uint64_t bytes = kQpanHeaderSize;
    for (const AnimationTrack& track : animation.tracks) {
        bytes += kQpanTrackSize;
        for (const AnimationCurve* curve : {track.position.get(), track.scale.get(), track.rotation.get()})
            if (curve) bytes += CurveBytes(*curve);
    }
    for (const AnimationClip& clip : animation.clips)
        bytes += kQpanClipSize + clip.name.size() + 4 * uint64_t(clip.extra.size());
    return bytes + 4 * uint64_t(animation.bindings.size());
}

// Writes the default range, not the current one, so a clip that was played last does not alter the
// output. Tangents are left out, even those a key was given explicitly.
void WriteCurve(QpanWriter& out, const AnimationCurve& curve) {
    out.Byte(curve.rotation);
    out.F32(curve.defaults.start);
    out.F32(curve.defaults.end);
    out.U32(static_cast<uint32_t>(curve.defaults.before));
    out.U32(static_cast<uint32_t>(curve.defaults.after));
    out.U32(static_cast<uint32_t>(curve.keys.size()));
    for (const AnimationKey& key : curve.keys) {
        out.Floats(&key.value.x, curve.rotation ? 4 : 3);
        out.F32(key.time);
        const BYTE flags = (key.tension != 0 ? kQpanKeyTension : 0) |
                           (key.continuity != 0 ? kQpanKeyContinuity : 0) |
                           (key.bias != 0 ? kQpanKeyBias : 0);
        out.Byte(flags);
        if (flags & kQpanKeyTension) out.F32(key.tension);
        if (flags & kQpanKeyContinuity) out.F32(key.continuity);
        if (flags & kQpanKeyBias) out.F32(key.bias);
    }
}

} // namespace

// A valid output pointer is null after any failure. The optional length is set once magic and
// version match, even if the animation is then rejected.
HRESULT CreateKeyFrameAnimation(const BYTE* data, UINT size, KeyFrameAnimation_** animation, UINT* length) {
    if (!animation) return E_INVALIDARG;
    *animation = nullptr;
    if (!data) return E_FAIL;
    // Input too short for the magic leaves zeros in it, and the version read then fails too.
    QpanReader header(data, size);
    BYTE magic[4] = {};
    for (BYTE& byte : magic)
        header.U8(&byte);
    uint32_t version = 0;
    uint32_t total = 0;
    if (!header.U32(&version) || std::memcmp(magic, kQpanMagic, 4) != 0 ||
        (version != kQpanVersion && version != kQpanOldVersion) || !header.U32(&total))
        return E_FAIL;
    if (length) *length = total;
    // The header is 28 bytes: 12 up to the length field and four more words. This test keeps total
    // - 12 from wrapping and lets those four reads go unchecked.
    if (total < kQpanHeaderSize || total > size) return E_FAIL;

    // Everything after the length field is read from the declared length only.
    QpanReader in(data + 12, total - 12);
    uint32_t trackCount, clipCount, bindingCount, reserved;
    in.U32(&trackCount);
    in.U32(&clipCount);
    in.U32(&bindingCount);
    in.U32(&reserved);
    // The reference from here passes to the caller on success and is dropped on failure.
    KeyFrameAnimation_* result = NewKeyFrameAnimation();
    if (!ReadAnimation(in, trackCount, clipCount, bindingCount, *result)) {
        result->DropReference();
        return E_FAIL;
    }
    *animation = result;
    return S_OK;
}

// On success the caller owns the array and frees it with delete[]. Null arguments are refused
// before the outputs are cleared.
HRESULT SerializeKeyFrameAnimation(const KeyFrameAnimation_* animation, BYTE** data, UINT* size) {
    if (!animation || !data || !size) return E_INVALIDARG;
    *data = nullptr;
    *size = 0;
    const uint64_t total = TotalBytes(*animation);
    if (total > std::numeric_limits<UINT>::max()) return E_FAIL;
    BYTE* bytes = new BYTE[total]();
    QpanWriter out(bytes);
    out.Bytes(kQpanMagic, 4);
    out.U32(kQpanVersion);
    out.U32(static_cast<uint32_t>(total));
    out.U32(static_cast<uint32_t>(animation->tracks.size()));
    out.U32(static_cast<uint32_t>(animation->clips.size()));
    out.U32(static_cast<uint32_t>(animation->bindings.size()));
    out.U32(0);
    for (const AnimationTrack& track : animation->tracks) {
        out.Floats(&track.pre._11, 16);
        out.Floats(&track.post._11, 16);
        out.Floats(&track.pivot.x, 3);
        // A negative index means no parent: the flag stays clear and the word is written as 0,
        // which ReadTrack ignores.
        const int32_t parent = animation->TrackIndex(track.parent);
        const uint32_t flags =
            (track.position ? kQpanTrackPosition : 0) | (track.scale ? kQpanTrackScale : 0) |
            (track.rotation ? kQpanTrackRotation : 0) | (parent >= 0 ? kQpanTrackParent : 0);
        out.U32(flags);
        out.U32(parent >= 0 ? static_cast<uint32_t>(parent) : 0);
        for (const AnimationCurve* curve : {track.position.get(), track.scale.get(), track.rotation.get()})
            if (curve) WriteCurve(out, *curve);
    }
    for (const AnimationClip& clip : animation->clips) {
        out.U32(static_cast<uint32_t>(clip.name.size()));
        out.F32(clip.start);
        out.F32(clip.end);
        out.U32(static_cast<uint32_t>(clip.before));
        out.U32(static_cast<uint32_t>(clip.after));
        out.Byte(clip.flag);
        out.Byte(clip.reverse);
        out.U32(clip.firstTrack);
        out.U32(clip.trackCount);
        out.U32(static_cast<uint32_t>(clip.extra.size()));
        out.Bytes(clip.name.data(), clip.name.size());
        for (int32_t value : clip.extra)
            out.U32(static_cast<uint32_t>(value));
    }
    // An unbound part's -1 goes out as 0xFFFFFFFF and is read back as -1.
    for (int32_t entry : animation->bindings)
        out.U32(static_cast<uint32_t>(entry));
    *data = bytes;
    *size = static_cast<UINT>(total);
    return S_OK;
}
