// Geometry block assembly: each section encoded by the geometry codec, then the container around
// the blocks.
#include "engine/render/geometry_block.h"

#include "engine/geometry/geometry_encoder.h"
#include "engine/render/model_geometry.h"
#include "engine/scene/material.h"
#include "engine/scene/util/parallel_slots.h"

#include <cstring>
#include <functional>
#include <vector>

// Gathers a model's parts and section meshes into plain arrays, has the encoder turn them into one
// block per section, and hands blocks, points and header fields to the container writer. Section
// order is kept throughout, so index s means the same section in meshes, sections and blocks. The
// encoded blocks stay owned by the local sections vector, which frees them on success and failure
// alike. The caller receives just what the container writer produces.
HRESULT EncodeGeometryBlock(Model_* model, DWORD positionBits, DWORD weightBits, DWORD textureBits,
                            BOOL untexturedSubsets, float creaseAngle, BYTE** block, DWORD* blockSize,
                            BYTE** dropOut, DWORD* dropOutSize) {
    if (block) *block = nullptr;
    if (blockSize) *blockSize = 0;
    if (dropOut) *dropOut = nullptr;
    if (dropOutSize) *dropOutSize = 0;
    if (!model || !block || !blockSize) return E_INVALIDARG;
    const size_t sectionCount = model->SectionCount();
    if (sectionCount == 0) return E_FAIL;
    // One drop-out output without the other counts as not wanted; it has been cleared above and
    // stays so.
    const bool wantDropOut = dropOut && dropOutSize;

    std::vector<GeometryEncoderPart> parts;
    parts.reserve(model->parts.size());
    // A part without a material is recorded as having no colour texture either, so the encoder
    // never needs the material itself.
    for (const ModelPartEntry& part : model->parts)
        parts.push_back({part.meshIndex,
                         {part.sourceIndex, part.groupWords[0], part.groupWords[1]},
                         part.material != nullptr,
                         part.material && part.material->colorTexture});

    // The sections are encoded together, so that the positions they share decode alike in each;
    // the work on each section runs on several threads, each into its own slot, and the bytes are
    // those of one thread.
    std::vector<ID3DXMesh*> meshes(sectionCount, nullptr);
    for (size_t s = 0; s < sectionCount; ++s)
        if (const QPXMesh_* section = model->Section(s)) meshes[s] = section->mesh; // none: length 0
    std::vector<GeometryEncodedBlock> sections(sectionCount);
    DWORD firstStripEnd = 0;
    const HRESULT encoded = EncodeModelMeshBlocks(
        positionBits, weightBits, textureBits, static_cast<DWORD>(parts.size()), parts.data(), meshes.data(),
        static_cast<DWORD>(sectionCount), true, untexturedSubsets != 0, wantDropOut, sections.data(),
        &firstStripEnd, [](size_t count, const std::function<void(size_t)>& work) {
            engine::util::RunSlotsInParallel(count, work);
        });
    if (FAILED(encoded)) return encoded;

    GeometryContainerFields fields;
    // The size comes from the destination, so modelFlags must hold at least that many bytes.
    std::memcpy(fields.modelFlagBytes, model->modelFlags, sizeof fields.modelFlagBytes);
    fields.modelFloat = model->modelValue;
    fields.modelFlagByte = model->modelByte;
    fields.creaseAngle = creaseAngle;
    fields.secondModelFlag = model->BindingMode() != 0;
    // These records borrow the encoded arrays, so sections must outlive the container call. A
    // section without a mesh keeps its place here, which keeps later sections at their own index.
    std::vector<GeometryBlockBytes> blocks(sectionCount);
    for (size_t s = 0; s < sectionCount; ++s)
        blocks[s] = {sections[s].block.get(), sections[s].blockSize, sections[s].dropOut.get(),
                     sections[s].dropOutSize};
    return WriteGeometryContainer(fields, model->points.data(), static_cast<DWORD>(model->points.size()),
                                  blocks.data(), static_cast<DWORD>(blocks.size()), firstStripEnd, block,
                                  blockSize, wantDropOut ? dropOut : nullptr,
                                  wantDropOut ? dropOutSize : nullptr);
}
