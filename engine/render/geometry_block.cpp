// The model's side of the geometry block assembly: what the container writer needs of a model,
// handed over as plain records (geometry_block_writer.cpp holds the encoder's side).
#include "engine/render/geometry_block.h"

#include "engine/render/geometry_block_input.h"
#include "engine/render/model_geometry.h"
#include "engine/scene/material.h"

#include <cstring>
#include <vector>

HRESULT EncodeGeometryBlock(Model_* model, DWORD positionBits, DWORD weightBits, DWORD textureBits,
                            BOOL untexturedSubsets, float creaseAngle, BYTE** block, DWORD* blockSize,
                            BYTE** dropOut, DWORD* dropOutSize) {
    if (block) *block = nullptr;
    if (blockSize) *blockSize = 0;
    if (dropOut) *dropOut = nullptr;
    if (dropOutSize) *dropOutSize = 0;
    if (!model || !block || !blockSize) return E_INVALIDARG;
    const size_t sections = model->SectionCount();
    if (sections == 0) return E_FAIL;

    GeometryBlockInput in;
    in.positionBits = positionBits;
    in.weightBits = weightBits;
    in.textureBits = textureBits;
    in.untexturedSubsets = untexturedSubsets != 0;
    in.creaseAngle = creaseAngle;
    std::memcpy(in.modelFlags, model->modelFlags, sizeof in.modelFlags);
    in.modelValue = model->modelValue;
    in.modelByte = model->modelByte;
    in.bindingMode = model->BindingMode();
    static_assert(sizeof(ModelPoint) == 7 * sizeof(float));
    in.points.resize(model->points.size() * 7);
    if (!model->points.empty())
        std::memcpy(in.points.data(), model->points.data(), model->points.size() * sizeof(ModelPoint));
    for (const ModelPartEntry& part : model->parts)
        in.parts.push_back({part.meshIndex,
                            {part.sourceIndex, part.groupWords[0], part.groupWords[1]},
                            part.material != nullptr,
                            part.material && part.material->colorTexture});
    for (size_t s = 0; s < sections; ++s) {
        const QPXMesh_* section = model->Section(s);
        in.meshes.push_back(section ? section->mesh : nullptr);
    }
    return AssembleGeometryBlock(in, block, blockSize, dropOut, dropOutSize);
}
