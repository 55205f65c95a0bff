// QPAN, the serialised form of a key-frame animation that object files and model blobs store.
//
// Little-endian, packed without gaps; matrices are 16 f32 in row order.
//   header (28): "QPAN", u32 version (2 written, 1 and 2 read alike), u32 total length, u32 track
//                count, u32 clip count, u32 binding count, u32 0
//   tracks, then clips, then binding count x i32.
//   track (148): pre matrix, post matrix, pivot x y z, u32 flags (1 position, 2 scale, 4 rotation
//                curve follows, 8 parent present), u32 parent index (0 without parent); then the
//                present curves in the order position, scale, rotation.
//   curve (21):  u8 rotation flag, f32 default start, f32 default end, i32 before-range and i32
//                after-range behaviour, u32 key count; then the keys.
//   key:         value (x y z, or x y z w for rotation curves), f32 time, u8 flags (1 tension,
//                2 continuity, 4 bias follows), the flagged parameters as f32 in that order.
//   clip (34):   u32 name length n, f32 start, f32 end, i32 before, i32 after, u8 flag, u8 reverse,
//                u32 first track, u32 track count, u32 extra count m; n name bytes; m x i32.
// Tangents are not stored: a reader computes them from tension, continuity and bias.
#pragma once

#include "engine/scene/animation/animation.h"

constexpr BYTE kQpanMagic[4] = {'Q', 'P', 'A', 'N'};
constexpr uint32_t kQpanVersion = 2;
constexpr uint32_t kQpanOldVersion = 1;
constexpr size_t kQpanHeaderSize = 28;
constexpr size_t kQpanTrackSize = 148;
constexpr size_t kQpanCurveSize = 21;
constexpr size_t kQpanVectorKeySize = 17;
constexpr size_t kQpanRotationKeySize = 21;
constexpr size_t kQpanClipSize = 34;

constexpr uint32_t kQpanTrackPosition = 1;
constexpr uint32_t kQpanTrackScale = 2;
constexpr uint32_t kQpanTrackRotation = 4;
constexpr uint32_t kQpanTrackParent = 8;

constexpr BYTE kQpanKeyTension = 1;
constexpr BYTE kQpanKeyContinuity = 2;
constexpr BYTE kQpanKeyBias = 4;

// Reads size bytes of QPAN data into a new animation (reference count 1): S_OK, or E_FAIL and a
// null animation. Once magic and version are right, the declared total length is stored through
// length (when given), also when the read then fails. Refused: a declared length below the header
// or beyond size, no tracks, a curve without keys, a parent index outside the tracks or a parent
// cycle, a clip whose tracks lie outside the track array, and any field beyond the declared
// length. Binding entries that name no track become -1. E_INVALIDARG for a null out pointer.
HRESULT CreateKeyFrameAnimation(const BYTE* data, UINT size, KeyFrameAnimation_** animation, UINT* length);

// Writes the animation as QPAN into a new[] array of exactly its total length (zero-filled
// first); the caller frees it with delete[]. Curves are written with their default ranges.
// E_INVALIDARG for null arguments; E_FAIL when the form would pass 4 GiB.
HRESULT SerializeKeyFrameAnimation(const KeyFrameAnimation_* animation, BYTE** data, UINT* size);
