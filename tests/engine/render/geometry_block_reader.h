// What the geometry decoder reads back of a container, in plain values (the decoder's types and
// the model's cannot meet in one file).
#pragma once

#include "platform/d3dx9/d3dx9mesh.h"

#include <cstdint>
#include <vector>

struct ReadBackContainer {
    HRESULT result = E_FAIL;
    DWORD decodedBlocks = 0;
    std::vector<DWORD> faces; // per decoded mesh
    std::vector<DWORD> vertices;
    std::vector<int32_t> subsetValues; // three per subset
    DWORD partCounter = 0;
    BYTE flags[4] = {};
    float value = 0;
    BYTE flagByte = 0;
    float creaseAngle = 0;
    BYTE secondFlag = 0;
    std::vector<float> points; // seven per point
};

ReadBackContainer ReadBack(const BYTE* data, size_t size, IDirect3DDevice9* device);
// The block encoder's bytes and first-strip end for one mesh with single parts 0..partCount-1.
std::vector<BYTE> EncodeSection(ID3DXMesh* mesh, DWORD meshIndex, const std::vector<int32_t>& sourceIndices,
                                DWORD* firstStripEnd);
