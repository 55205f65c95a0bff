// Key-frame animation from the keyframer nodes of 3D Studio files. The 3DS reader hands over the
// nodes as it parsed them (and frees them after the call); the builder turns each node into one
// track. Frames are counted at 15 per second.
#pragma once

#include "engine/scene/animation/animation.h"

#include <cstdint>
#include <vector>

constexpr float kKeyframerFrameRate = 15.0f;
constexpr uint16_t kKeyframerNoParent = 0xFFFF;
inline constexpr char kKeyframerClipName[] = "3DS-Animation";

// Key flags: which of the parameters the file gave.
constexpr uint32_t kKeyframerTension = 1;
constexpr uint32_t kKeyframerContinuity = 2;
constexpr uint32_t kKeyframerBias = 4;

// One key as the 3DS reader stores it (28 bytes in the file's keyframer records).
struct KeyframerKey {
    uint32_t frame = 0;
    uint32_t flags = 0;
    float tension = 0;
    float continuity = 0;
    float bias = 0;
    float easeTo = 0; // not used
    float easeFrom = 0;
};

// Position and scale keys have three values each (x, y, z); rotation keys four: an angle, then
// the axis. A 3DS rotation key turns from the previous key's orientation.
struct KeyframerTrack {
    uint16_t flags = 0; // the low two bits: out-of-range behaviour
    std::vector<KeyframerKey> keys;
    std::vector<float> values;
};

// What the 3DS reader computed for the mesh instance a node animates.
struct KeyframerObject {
    D3DXMATRIX placement;   // the node's transform at frame 0, unit scale included
    D3DXMATRIX inverseMesh; // inverse of the mesh matrix
    D3DXMATRIX unitScaling;
    D3DXVECTOR3 pivot{0, 0, 0};
};

struct KeyframerNode {
    const KeyframerNode* next = nullptr;
    uint16_t id = 0;
    uint16_t parent = kKeyframerNoParent;
    const KeyframerObject* object = nullptr; // none for nodes without an instance
    KeyframerTrack position;
    KeyframerTrack rotation;
    KeyframerTrack scale;
};

// The curve behaviour of a 3DS track's flags: 0 constant, 2 repeat, 1 and 3 loop.
AnimationRangeMode KeyframerRangeMode(uint16_t trackFlags);
