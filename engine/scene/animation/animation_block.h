// The animation block: the key-frame animation as the "wq5!" object container stores it (the
// payload of a model data record of type 20). Unlike QPAN it counts times in frames beside the
// frame rate, stores quaternions with the sign of w inverted and carries explicit key tangents.
//
// Little-endian. Header (108 bytes): 60 zero bytes; f32 frame rate at 60; u32 track count, clip
// count, 0, total key count, total value count (in f32), binding count at 64 to 84; u32 offsets of
// the track records, clip records, key records, values and binding table at 88 to 104 (from the
// block's start). Track record (148 bytes): pre and post matrix (16 f32 each), u32 flags (1
// position, 2 rotation, 4 scale curve), pivot, i32 parent (-1 none); then a 32-byte header per
// present curve in the order position, rotation, scale: u32 key count, u32 value size (5 for
// rotation, else 3), u32 offset of its first key record, f32 default start and end (frames),
// u32 before and after behaviour, 0. Clip record (148 bytes + 4 m): 128-byte name, u32 m, f32
// start and end (frames), u16 before and after, u32 flags (1 flag, 2 reverse, 4 track range at 111
// and 115 inside the name), m i32. Key record: u32 value index, f32 time (frames), u32 flags, then
// f32 tension (1), continuity (2), bias (4), ease to (8), ease from (16); flag 32: the value is
// followed by its incoming and outgoing tangent. Values: x, y, z; rotations x, y, z, -w, 0
// (tangents x, y, z, w, 0). Binding table: one i32 per model part.
#pragma once

#include "engine/scene/animation/animated_model.h"
#include "engine/scene/animation/animation.h"

constexpr size_t kAnimationBlockHeaderSize = 108;
constexpr size_t kAnimationBlockTrackSize = 148;
constexpr size_t kAnimationBlockCurveSize = 32;
constexpr size_t kAnimationBlockClipSize = 148;
constexpr size_t kAnimationBlockClipNameSize = 128;
constexpr size_t kAnimationBlockClipRangeOffset = 111;

constexpr uint32_t kBlockTrackPosition = 1;
constexpr uint32_t kBlockTrackRotation = 2;
constexpr uint32_t kBlockTrackScale = 4;

constexpr uint32_t kBlockKeyTension = 1;
constexpr uint32_t kBlockKeyContinuity = 2;
constexpr uint32_t kBlockKeyBias = 4;
constexpr uint32_t kBlockKeyEaseTo = 8;
constexpr uint32_t kBlockKeyEaseFrom = 16;
constexpr uint32_t kBlockKeyTangents = 32;

constexpr uint32_t kBlockClipFlag = 1;
constexpr uint32_t kBlockClipReverse = 2;
constexpr uint32_t kBlockClipTrackRange = 4;

// Reads size bytes into a new animation (reference count 1): true on success; otherwise false and
// a null animation. Every offset, count, value index and parent is checked against the block.
bool CreateKeyFrameAnimationFromBlock(const BYTE* block, UINT size, KeyFrameAnimation_** animation);

// The animation of a model data record of type 20: QPAN when the record begins with its magic
// (Bramo files and object blobs store that form), otherwise an animation block (object
// containers). Null for data that neither reads.
KeyFrameAnimation_* ReadAnimationRecord(const BYTE* data, UINT size);

// Writes the block into a new[] array the caller frees. The binding table has one entry per part
// of the model: the entry the part is bound by (its source index, or its part index in the other
// binding mode; an index outside the table takes the first entry; -1 for all without a table).
// E_INVALIDARG for a null argument (outputs cleared first); E_FAIL for a block past 4 GiB.
HRESULT SerializeKeyFrameAnimationBlock(const KeyFrameAnimation_* animation, const AnimatedModel* model,
                                        BYTE** data, UINT* size);
