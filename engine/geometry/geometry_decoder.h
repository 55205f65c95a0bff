// Decoding of geometry containers and blocks into D3DX meshes, and the section-size scan behind
// the object statistics.
//
// Geometry containers (little-endian):
//   QPGY: "QPGY", u32 block count n, u32 minimum size, 4 model flag bytes, f32 model parameter,
//         u32 point count e, u8 model flag, f32 crease angle (unaligned, offset 25), u8 second
//         model flag stored inverted, 34 zero bytes; e points of 28 bytes; n blocks.
//   QPGX: "QPGX", n, minimum size, 4 flag bytes, f32 (20-byte header); n blocks.
//   QPGE: "QPGE", n, minimum size (12-byte header); n blocks.
// Each block is a u32 byte length and that many bytes. Drop-out data, when a producer keeps it,
// is a separate array: per block a u32 length and that many bytes of drop-out stream.
#pragma once

#include "engine/geometry/geometry_format.h"
#include "platform/d3dx9/d3dx9mesh.h"

#include <functional>
#include <vector>

// Decodes one block. With a mesh output and a device it creates the mesh (FVF of the block,
// 16-bit indices, one attribute number per subset taken from *attributeCounter, an attribute table
// with one range per subset that has triangles); otherwise it only reads the block. The subset
// values of a decoded block are appended to subsetValues (when given). stats (optional): the
// caller sets startBit (the block's bit offset in its container), sizeBits and scaledSizeBits; the
// decoder fills the rest. Returns true when the mesh was made, or, without mesh or device, when
// stats were given and the block was read to its end. On failure *mesh is null.
bool DecodeGeometryBlock(DWORD maxVersion, const BYTE* data, size_t available, const BYTE* dropOut,
                         size_t dropOutAvailable, ID3DXMesh** mesh, DWORD* attributeCounter,
                         IDirect3DDevice9* device, DWORD meshOptions,
                         std::vector<GeometrySubsetValues>* subsetValues, GeometryBlockStats* stats);
// The same, telling a block that cannot be read (damaged, or of a version or layout not supported)
// from one that could not be decoded for want of memory.
enum class GeometryBlockResult { kDecoded, kRefused, kOutOfMemory };
GeometryBlockResult DecodeGeometryBlockResult(DWORD maxVersion, const BYTE* data, size_t available,
                                              const BYTE* dropOut, size_t dropOutAvailable, ID3DXMesh** mesh,
                                              DWORD* attributeCounter, IDirect3DDevice9* device,
                                              DWORD meshOptions,
                                              std::vector<GeometrySubsetValues>* subsetValues,
                                              GeometryBlockStats* stats);

// Decodes a whole container, block by block until the first block that fails. Each block (and
// its drop-out stream) is read within its stored length, or what remains of the data when that is
// shorter; a block that had fewer bytes than its length is the last one decoded.
// partCounter, meshes and decodedBlocks are required (E_INVALIDARG otherwise); the other outputs
// are optional. E_FAIL, with nothing decoded, for data under 12 bytes, an unknown magic, a header
// or point array that does not fit, or data shorter than the stored minimum size. Otherwise S_OK
// when every block was decoded, or S_FALSE when a block failed: *decodedBlocks then says how many
// blocks, from the first, were decoded. E_OUTOFMEMORY, with nothing handed out, when memory ran out.
// *meshes is a new[] array with one slot per block whose length word fits the data (slots of
// blocks not decoded are null; free with delete[] after releasing the meshes); *points a new[]
// array of *pointCount records (null when there are none). With runSlots the blocks are decoded
// through it (blocks after a failing one may be decoded and are then released); the results are
// those of decoding them one after the other.
HRESULT DecodeGeometryContainer(DWORD maxVersion, const BYTE* data, size_t size, const BYTE* dropOut,
                                size_t dropOutSize, DWORD meshOptions, IDirect3DDevice9* device,
                                DWORD* partCounter, ID3DXMesh*** meshes, DWORD* decodedBlocks,
                                BYTE* modelFlagBytes /* [4] */, float* modelFloat, DWORD* pointCount,
                                ModelPoint** points, BYTE* modelFlagByte,
                                std::vector<GeometrySubsetValues>* subsetValues, float* creaseAngle,
                                BYTE* secondModelFlag, const GeometrySlotRunner& runSlots = {});

// The section sizes of a container: its header, points and the statistics of each block, read
// without creating meshes. E_INVALIDARG for missing data, zero size or a missing output; E_FAIL
// (no layout) for data of 11 bytes or less, an unknown magic, a header that does not fit, data
// shorter than the stored minimum size, or data of 512 MiB or more (its bit size would not fit
// the record). The block array has one entry per block whose length word fits the data; the first
// block that fails and those after it keep zero statistics.
HRESULT GetGeometryBlockLayout(const BYTE* data, size_t size, GeometryContainerLayout** layout);
// Frees a layout and nulls the pointer; E_INVALIDARG without an address, S_OK otherwise.
HRESULT FreeGeometryBlockLayout(GeometryContainerLayout** layout);
