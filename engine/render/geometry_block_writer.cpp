// The encoder's side of the geometry block assembly: one encoded block per section, then the
// container around them.
#include "engine/geometry/geometry_encoder.h"
#include "engine/render/geometry_block_input.h"

#include <memory>

namespace {

// An encoded section's new[] arrays.
struct EncodedSection {
    // Owning pointers, so that leaving the section loop early frees what earlier sections
    // produced.
    std::unique_ptr<BYTE[]> block;
    DWORD blockSize = 0;
    std::unique_ptr<BYTE[]> dropOut;
    DWORD dropOutSize = 0;
};

} // namespace

// Encodes the sections one after another and stops at the first failure. The outputs are not
// touched before the container call, so after a failed encode they hold what the caller put there.
HRESULT AssembleGeometryBlock(const GeometryBlockInput& in, BYTE** block, DWORD* blockSize, BYTE** dropOut,
                              DWORD* dropOutSize) {
    const bool wantDropOut = dropOut && dropOutSize;
    std::vector<GeometryEncoderPart> parts;
    parts.reserve(in.parts.size());
    for (const GeometryBlockPart& p : in.parts)
        parts.push_back({p.meshIndex, {p.values[0], p.values[1], p.values[2]}, p.hasMaterial, p.colourTexture});

    std::vector<EncodedSection> sections(in.meshes.size());
    DWORD firstStripEnd = 0;
    for (size_t s = 0; s < in.meshes.size(); ++s) {
        // The slot stays empty rather than being removed, so later sections keep their numbers. If
        // section 0 has no mesh, firstStripEnd remains 0, since it is asked for with that section
        // alone.
        if (!in.meshes[s]) continue; // stored with length 0
        BYTE* data = nullptr;
        BYTE* drop = nullptr;
        EncodedSection& out = sections[s];
        const HRESULT hr =
            EncodeMeshBlock(in.positionBits, in.weightBits, in.textureBits, static_cast<DWORD>(parts.size()),
                            parts.data(), in.meshes[s], static_cast<DWORD>(s), true, in.untexturedSubsets, &data,
                            &out.blockSize, wantDropOut ? &drop : nullptr, wantDropOut ? &out.dropOutSize : nullptr,
                            s == 0 ? &firstStripEnd : nullptr);
        // Ownership is taken before the result is tested, so an array handed out by a failing call
        // is freed too.
        out.block.reset(data);
        out.dropOut.reset(drop);
        if (FAILED(hr)) return hr;
    }

    GeometryContainerFields fields;
    for (int i = 0; i < 4; ++i)
        fields.modelFlagBytes[i] = in.modelFlags[i];
    fields.modelFloat = in.modelValue;
    fields.modelFlagByte = in.modelByte;
    fields.creaseAngle = in.creaseAngle;
    fields.secondModelFlag = in.bindingMode != 0;
    static_assert(sizeof(ModelPoint) == 7 * sizeof(float));
    // Whole points only: 15 floats give 2 points and the last float is ignored. Point 1 reads
    // floats 7 to 13.
    std::vector<ModelPoint> points(in.points.size() / 7);
    for (size_t i = 0; i < points.size(); ++i) {
        const float* f = &in.points[7 * i];
        points[i] = {{f[0], f[1], f[2]}, {f[3], f[4], f[5]}, f[6]};
    }
    // Borrowed pointers into sections, which must stay alive until the container has been written.
    std::vector<GeometryBlockBytes> blocks(sections.size());
    for (size_t s = 0; s < sections.size(); ++s)
        blocks[s] = {sections[s].block.get(), sections[s].blockSize, sections[s].dropOut.get(),
                     sections[s].dropOutSize};
    return WriteGeometryContainer(fields, points.data(), static_cast<DWORD>(points.size()), blocks.data(),
                                  static_cast<DWORD>(blocks.size()), firstStripEnd, block, blockSize,
                                  wantDropOut ? dropOut : nullptr, wantDropOut ? dropOutSize : nullptr);
}
