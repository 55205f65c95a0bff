// Geometry block assembly: each section encoded by the geometry codec, then the container around
// the blocks.
#include "engine/render/geometry_block.h"

#include "engine/geometry/geometry_encoder.h"
#include "engine/render/model_geometry.h"
#include "engine/scene/material.h"
#include "engine/scene/util/parallel_slots.h"

#include <cstring>
#include <memory>
#include <vector>

namespace {

// An encoded section's new[] arrays.
struct EncodedSection {
    std::unique_ptr<BYTE[]> block;
    DWORD blockSize = 0;
    std::unique_ptr<BYTE[]> dropOut;
    DWORD dropOutSize = 0;
};

} // namespace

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
    const bool wantDropOut = dropOut && dropOutSize;

    std::vector<GeometryEncoderPart> parts;
    parts.reserve(model->parts.size());
    for (const ModelPartEntry& part : model->parts)
        parts.push_back({part.meshIndex,
                         {part.sourceIndex, part.groupWords[0], part.groupWords[1]},
                         part.material != nullptr,
                         part.material && part.material->colorTexture});

    std::vector<EncodedSection> sections(sectionCount);
    std::vector<HRESULT> results(sectionCount, S_OK);
    DWORD firstStripEnd = 0;
    // Sections are encoded on several threads, each into its own slot; the container joins them in
    // section order, so the bytes are those of one thread.
    engine::util::RunSlotsInParallel(sectionCount, [&](size_t s) {
        const QPXMesh_* section = model->Section(s);
        if (!section || !section->mesh) return; // stored with length 0
        BYTE* data = nullptr;
        BYTE* drop = nullptr;
        EncodedSection& out = sections[s];
        results[s] =
            EncodeMeshBlock(positionBits, weightBits, textureBits, static_cast<DWORD>(parts.size()),
                            parts.data(), section->mesh, static_cast<DWORD>(s), true, untexturedSubsets != 0,
                            &data, &out.blockSize, wantDropOut ? &drop : nullptr,
                            wantDropOut ? &out.dropOutSize : nullptr, s == 0 ? &firstStripEnd : nullptr);
        out.block.reset(data);
        out.dropOut.reset(drop);
    });
    for (const HRESULT hr : results)
        if (FAILED(hr)) return hr;

    GeometryContainerFields fields;
    std::memcpy(fields.modelFlagBytes, model->modelFlags, sizeof fields.modelFlagBytes);
    fields.modelFloat = model->modelValue;
    fields.modelFlagByte = model->modelByte;
    fields.creaseAngle = creaseAngle;
    fields.secondModelFlag = model->BindingMode() != 0;
    std::vector<GeometryBlockBytes> blocks(sectionCount);
    for (size_t s = 0; s < sectionCount; ++s)
        blocks[s] = {sections[s].block.get(), sections[s].blockSize, sections[s].dropOut.get(),
                     sections[s].dropOutSize};
    return WriteGeometryContainer(fields, model->points.data(), static_cast<DWORD>(model->points.size()),
                                  blocks.data(), static_cast<DWORD>(blocks.size()), firstStripEnd, block,
                                  blockSize, wantDropOut ? dropOut : nullptr,
                                  wantDropOut ? dropOutSize : nullptr);
}
