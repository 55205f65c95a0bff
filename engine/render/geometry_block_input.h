// What the geometry block assembly takes of a model, in plain records: the encoder's side
// (geometry_block_writer.cpp) and the model's side (geometry_block.cpp) meet here without either
// seeing the other's types.
#pragma once

#include "platform/d3dx9/d3dx9mesh.h"

#include <cstdint>
#include <vector>

struct GeometryBlockPart {
    uint32_t meshIndex;
    int32_t values[3]; // source index and the two group words
    bool hasMaterial;
    bool colourTexture;
};

struct GeometryBlockInput {
    DWORD positionBits = 0;
    DWORD weightBits = 0;
    DWORD textureBits = 0;
    bool untexturedSubsets = false;
    float creaseAngle = 0;
    BYTE modelFlags[4] = {};
    float modelValue = 0;
    BYTE modelByte = 0;
    BYTE bindingMode = 0;
    std::vector<float> points; // seven floats each
    std::vector<GeometryBlockPart> parts;
    std::vector<ID3DXMesh*> meshes; // per section; null for a section without a mesh
};

// Encodes each mesh and writes the container (see EncodeGeometryBlock).
HRESULT AssembleGeometryBlock(const GeometryBlockInput& in, BYTE** block, DWORD* blockSize, BYTE** dropOut,
                              DWORD* dropOutSize);
