// Encoding of D3DX meshes into geometry blocks (with their drop-out streams), and the assembly of
// blocks into a QPGY geometry container. Formats: engine/geometry/geometry_format.h and
// engine/geometry/geometry_decoder.h.
#pragma once

#include "engine/geometry/geometry_format.h"
#include "platform/d3dx9/d3dx9mesh.h"

#include <memory>

// What the encoder reads of one model part: which mesh holds it, the three values its subset
// stores (the source index and the two group words that follow the part number), and whether it
// has a material and that material a colour texture.
struct GeometryEncoderPart {
    DWORD meshIndex = 0;
    GeometrySubsetValues values{-1, -1, -1};
    bool hasMaterial = false;
    bool materialHasColourTexture = false;
};

// Encodes one mesh into a geometry block. The subsets are the parts, in part order, whose mesh
// index is meshIndex; part i is the mesh's attribute number i. Bit counts of 0 take the defaults
// (12, 10, 10); counts above 16 become 16. The single-texture-set switch keeps only the first
// texture set; the untextured-subsets switch stores no texture coordinates for parts whose
// material has no colour texture. The block (and the drop-out stream, made only when both of its
// outputs are given) are new[] arrays that the caller frees with delete[]. firstStripEnd (optional)
// receives the byte offset in the block at which the first strip of the first subset ends.
// Positions that several of its vertices hold are coded as EncodeModelMeshBlocks says.
// E_INVALIDARG for a missing mesh or block output, or parts missing for a non-zero count; E_FAIL
// when the mesh cannot be coded: a vertex format other than XYZ positions with texture sets of
// one or two floats, 32-bit indices, more than 65535 strip vertices used or subsets, no triangle
// in any subset, or a D3DX call or lock that fails.
HRESULT EncodeMeshBlock(DWORD positionBits, DWORD weightBits, DWORD textureBits, DWORD partCount,
                        const GeometryEncoderPart* parts, ID3DXMesh* mesh, DWORD meshIndex,
                        bool singleTextureSet, bool untexturedSubsets, BYTE** block, DWORD* blockSize,
                        BYTE** dropOut, DWORD* dropOutSize, DWORD* firstStripEnd);

// One encoded block of a model and its drop-out stream (empty when none was asked for).
struct GeometryEncodedBlock {
    std::unique_ptr<BYTE[]> block;
    DWORD blockSize = 0;
    std::unique_ptr<BYTE[]> dropOut;
    DWORD dropOutSize = 0;
};

// Encodes all meshes of one model, mesh i (null: no block) into blocks[i] as EncodeMeshBlock does
// with mesh index i, and makes every position that the model holds in more than one place decode
// to the same three floats everywhere: in several blocks, or (without drop-out streams, which
// otherwise join them) in several vertices of one block that are not copies of each other; a
// vertex that several blocks hold with all its values decodes to the same values in each. Coded
// one by one, each block would round such a vertex on its own (its own prediction, its own
// subset's box). Such vertices are quantised absolutely, and the subsets that hold them take one
// box, the box around them all. The blocks are prepared and written through runSlots when given.
// Fails as EncodeMeshBlock does for any mesh that cannot be coded; firstStripEnd (optional) is
// block 0's. With one mesh and a drop-out stream the block is the one EncodeMeshBlock writes.
HRESULT EncodeModelMeshBlocks(DWORD positionBits, DWORD weightBits, DWORD textureBits, DWORD partCount,
                              const GeometryEncoderPart* parts, ID3DXMesh* const* meshes, DWORD meshCount,
                              bool singleTextureSet, bool untexturedSubsets, bool wantDropOut,
                              GeometryEncodedBlock* blocks, DWORD* firstStripEnd,
                              const GeometrySlotRunner& runSlots = {});

// The model fields a QPGY container header carries.
struct GeometryContainerFields {
    BYTE modelFlagBytes[4] = {};
    float modelFloat = 0;
    BYTE modelFlagByte = 0;
    float creaseAngle = 0;
    bool secondModelFlag = false; // stored inverted
};

// One encoded block and its drop-out stream (null and 0 when there is none).
struct GeometryBlockBytes {
    const BYTE* block = nullptr;
    DWORD blockSize = 0;
    const BYTE* dropOut = nullptr;
    DWORD dropOutSize = 0;
};

// Assembles a QPGY container: the 64-byte header (minimum size 64 + 28 x points + 4 x blocks +
// firstStripEnd, which is block 0's), the points, then each block as u32 length and bytes. The
// drop-out data, when its outputs are given, holds each block's drop-out stream as u32 length and
// bytes. Both are new[] arrays freed with delete[]. E_INVALIDARG for a missing output or array.
HRESULT WriteGeometryContainer(const GeometryContainerFields& fields, const ModelPoint* points,
                               DWORD pointCount, const GeometryBlockBytes* blocks, DWORD blockCount,
                               DWORD firstStripEnd, BYTE** container, DWORD* containerSize,
                               BYTE** dropOutData, DWORD* dropOutDataSize);
