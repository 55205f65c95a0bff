// Per-object state on shared models: stretch deformations (whose deformed vertex buffers are shared
// by every object with the same deformation), and the part overrides an object applies to its
// model around a scene pass or a light-buffer computation.
#pragma once

#include "platform/d3dx9/d3dx9math.h"

#include <vector>

class Model_;
class Object_;
class DeviceSpecificModelData_;

// Stretches the slab of `width` around the plane to `newWidth`; the geometry on either side moves
// outwards by (newWidth - width) / 2.
struct DeformationEntry {
    D3DXVECTOR3 normal{0, 0, 0};
    float offset = 0;
    float width = 0;
    float newWidth = 0;
    BYTE flag = 0;
};

// Field by field, same count.
bool DeformationEntriesEqual(const std::vector<DeformationEntry>& a, const std::vector<DeformationEntry>& b);

// Copies each 40-byte source vertex to the destination and moves its position by the entry, with
// the plane distance measured on the reference vertices.
void DeformVertices(UINT count, const BYTE* reference, const DeformationEntry& entry, const BYTE* source,
                    BYTE* destination, UINT stride);

// One distinct list of deformation entries in use on a model. The sections of the model's data on
// every device keep one buffer set per state, in the same order (SectionStateBuffers).
struct DeformationState {
    std::vector<Object_*> objects;
    std::vector<DeformationEntry> entries;
    std::vector<std::pair<D3DXVECTOR3, D3DXVECTOR3>> partBoxes;
    D3DXVECTOR3 modelMin{0, 0, 0};
    D3DXVECTOR3 modelMax{0, 0, 0};
};

// Device data made for a further device gets the buffers of every state in use.
void AddDeformationStatesToDevice(Model_& model, DeviceSpecificModelData_& data);

// An entry of a part-override list.
struct PartOverrideEntry {
    uint32_t part = 0;
    int32_t value = 0; // kept for the flat interface
    D3DXPLANE plane{0, 0, 0, 0};
    uint32_t savedType = 0;
    BYTE savedLightBuffer = 0;
    D3DXPLANE savedPlane{0, 0, 0, 0};
    BYTE backFace = 0;
};
using PartOverrides = std::vector<PartOverrideEntry>;

// The first list is applied while light buffers are computed, the second while a scene is drawn.
enum class PartOverrideList { LightBuffer = 0, Scene = 1 };
