// Geometry containers: the three header kinds, decoding all blocks into meshes, and the layout
// scan of section sizes.
#include "engine/geometry/geometry_decoder.h"
#include "platform/base/byte_cursor.h"
#include "platform/base/entry_guard.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

using platform::base::ByteCursor;

namespace {

struct ContainerHeader {
    size_t headerSize = 0;
    uint32_t blockCount = 0;
    uint32_t minimumSize = 0;
    BYTE flagBytes[4] = {};
    float modelFloat = 0;
    uint32_t pointCount = 0;
    BYTE modelFlagByte = 0;
    float creaseAngle = 0;
    BYTE secondModelFlag = 1; // the kinds without the byte read as set
    size_t pointsOffset = 0;
    size_t blocksOffset = 0;
};

// Reads the header of any kind; false for a short or unknown header, a point array that does not
// fit, or data shorter than the stored minimum size.
bool ReadContainerHeader(const BYTE* data, size_t size, ContainerHeader* h) {
    if (size < kContainerHeaderSizeQPGE) return false;
    ByteCursor cursor(data, size);
    BYTE magic[4];
    cursor.Bytes(magic, 4);
    cursor.U32(&h->blockCount);
    cursor.U32(&h->minimumSize);
    if (std::memcmp(magic, kContainerMagicQPGY, 4) == 0) {
        h->headerSize = kContainerHeaderSizeQPGY;
    } else if (std::memcmp(magic, kContainerMagicQPGX, 4) == 0) {
        h->headerSize = kContainerHeaderSizeQPGX;
    } else if (std::memcmp(magic, kContainerMagicQPGE, 4) == 0) {
        h->headerSize = kContainerHeaderSizeQPGE;
    } else {
        return false;
    }
    if (size < h->headerSize) return false;
    if (h->headerSize >= kContainerHeaderSizeQPGX) {
        cursor.Bytes(h->flagBytes, 4);
        cursor.F32(&h->modelFloat);
    }
    if (h->headerSize == kContainerHeaderSizeQPGY) {
        BYTE second = 0;
        cursor.U32(&h->pointCount);
        cursor.U8(&h->modelFlagByte);
        cursor.F32(&h->creaseAngle);
        cursor.U8(&second);
        h->secondModelFlag = second == 0 ? 1 : 0;
    }
    h->pointsOffset = h->headerSize;
    const uint64_t blocks = uint64_t{h->headerSize} + uint64_t{kModelPointSize} * h->pointCount;
    if (blocks > size) return false;
    h->blocksOffset = static_cast<size_t>(blocks);
    return size >= h->minimumSize;
}

// Blocks whose length word fits the data: more cannot be decoded, so no array grows beyond them.
uint32_t ReachableBlocks(const ContainerHeader& h, size_t size) {
    return static_cast<uint32_t>(std::min<uint64_t>(h.blockCount, (size - h.blocksOffset) / 4));
}

// Moves the part numbers of a block decoded from part 0 on to start at `first`: the attribute of
// every face and of every range of the attribute table.
bool NumberPartsFrom(ID3DXMesh* mesh, DWORD first) {
    DWORD* attributes = nullptr;
    if (FAILED(mesh->LockAttributeBuffer(0, &attributes))) return false;
    for (DWORD f = 0, faces = mesh->GetNumFaces(); f < faces; ++f)
        attributes[f] += first;
    mesh->UnlockAttributeBuffer();
    DWORD count = 0;
    if (FAILED(mesh->GetAttributeTable(nullptr, &count))) return false;
    std::vector<D3DXATTRIBUTERANGE> table(count);
    if (count && FAILED(mesh->GetAttributeTable(table.data(), &count))) return false;
    for (D3DXATTRIBUTERANGE& range : table)
        range.AttribId += first;
    return SUCCEEDED(mesh->SetAttributeTable(table.data(), count));
}

} // namespace

HRESULT DecodeGeometryContainer(DWORD maxVersion, const BYTE* data, size_t size, const BYTE* dropOut,
                                size_t dropOutSize, DWORD meshOptions, IDirect3DDevice9* device,
                                DWORD* partCounter, ID3DXMesh*** meshes, DWORD* decodedBlocks,
                                BYTE* modelFlagBytes, float* modelFloat, DWORD* pointCount,
                                ModelPoint** points, BYTE* modelFlagByte,
                                std::vector<GeometrySubsetValues>* subsetValues, float* creaseAngle,
                                BYTE* secondModelFlag, const GeometrySlotRunner& runSlots) {
    if (meshes) *meshes = nullptr;
    if (!partCounter || !meshes || !decodedBlocks) return E_INVALIDARG;
    *decodedBlocks = 0;
    *partCounter = 0;
    if (modelFlagBytes) std::memset(modelFlagBytes, 0, 4);
    if (modelFloat) *modelFloat = 0;
    if (modelFlagByte) *modelFlagByte = 0;
    if (creaseAngle) *creaseAngle = 0;
    if (secondModelFlag) *secondModelFlag = 1;
    if (pointCount) *pointCount = 0;
    if (points) *points = nullptr;

    ContainerHeader h;
    if (!data || !ReadContainerHeader(data, size, &h)) return E_FAIL;

    const uint32_t reachable = ReachableBlocks(h, size);
    std::unique_ptr<ID3DXMesh*[]> meshArray(new (std::nothrow) ID3DXMesh*[reachable]());
    std::unique_ptr<ModelPoint[]> pointArray;
    if (!meshArray) return E_OUTOFMEMORY;
    if (h.pointCount != 0 && points) {
        pointArray.reset(new (std::nothrow) ModelPoint[h.pointCount]);
        if (!pointArray) return E_OUTOFMEMORY;
        ByteCursor cursor(data + h.pointsOffset, size - h.pointsOffset);
        for (uint32_t i = 0; i < h.pointCount; ++i) {
            ModelPoint& p = pointArray[i];
            for (float* f : {&p.position[0], &p.position[1], &p.position[2], &p.second[0], &p.second[1],
                             &p.second[2], &p.scale})
                cursor.F32(f);
        }
    }

    const auto releaseFrom = [&](size_t first) {
        for (size_t m = first; m < reachable; ++m)
            if (meshArray[m]) {
                meshArray[m]->Release();
                meshArray[m] = nullptr;
            }
    };
    DWORD decoded = 0;
    const HRESULT blocks = platform::GuardEntry([&]() -> HRESULT {
        // Where each block and its drop-out stream lie, up to the block after which the data or the
        // drop-out data ends; these do not depend on what the blocks decode to.
        struct Place {
            const BYTE* data;
            size_t available;
            const BYTE* dropData;
            size_t dropAvailable;
        };
        std::vector<Place> places;
        const bool haveDropOut = dropOut && dropOutSize != 0;
        size_t offset = h.blocksOffset;
        size_t dropOffset = 0;
        for (uint32_t i = 0; i < reachable; ++i) {
            ByteCursor cursor(data + offset, size - offset);
            uint32_t length = 0;
            if (!cursor.U32(&length)) break;
            offset += 4;
            const BYTE* dropData = nullptr;
            size_t dropAvailable = 0;
            uint32_t dropLength = 0;
            bool dropOutEnds = false;
            if (haveDropOut) {
                ByteCursor dropCursor(dropOut + dropOffset, dropOutSize - dropOffset);
                if (dropCursor.U32(&dropLength)) {
                    dropOffset += 4;
                    dropData = dropOut + dropOffset;
                    dropAvailable = std::min<size_t>(dropLength, dropOutSize - dropOffset);
                } else {
                    dropOutEnds = true; // this block decodes without drop-out data, and is the last
                }
            }
            // A block reads no further than its length: a block never needs the bytes of the next one,
            // and overlapping blocks could otherwise each read the rest of the container.
            places.push_back(
                {data + offset, std::min<size_t>(length, size - offset), dropData, dropAvailable});
            if (size - offset < length || dropOutEnds) break;
            offset += length;
            if (haveDropOut) {
                if (dropAvailable < dropLength) break;
                dropOffset += dropLength;
            }
        }

        // Each block numbers its parts from 0; the running part number is added once the blocks before
        // it are known, so that blocks need not wait for each other.
        struct Outcome {
            GeometryBlockResult result = GeometryBlockResult::kRefused;
            DWORD parts = 0;
            std::vector<GeometrySubsetValues> values;
        };
        std::vector<Outcome> outcomes(places.size());
        const auto decodeBlock = [&](size_t i) {
            const Place& place = places[i];
            Outcome& out = outcomes[i];
            out.result = DecodeGeometryBlockResult(
                maxVersion, place.data, place.available, place.dropData, place.dropAvailable, &meshArray[i],
                &out.parts, device, meshOptions, subsetValues ? &out.values : nullptr, nullptr);
        };
        if (runSlots) {
            runSlots(places.size(), decodeBlock);
        } else {
            for (size_t i = 0; i < places.size(); ++i) {
                decodeBlock(i);
                if (outcomes[i].result != GeometryBlockResult::kDecoded) break;
            }
        }
        for (size_t i = 0; i < places.size(); ++i) {
            const Outcome& out = outcomes[i];
            if (out.result == GeometryBlockResult::kOutOfMemory) return E_OUTOFMEMORY;
            if (out.result == GeometryBlockResult::kRefused) {
                releaseFrom(i);
                break;
            }
            if (*partCounter != 0 && !NumberPartsFrom(meshArray[i], *partCounter)) {
                releaseFrom(i);
                break;
            }
            *partCounter += out.parts;
            if (subsetValues) subsetValues->insert(subsetValues->end(), out.values.begin(), out.values.end());
            ++decoded;
        }
        return S_OK;
    });
    if (FAILED(blocks)) {
        releaseFrom(0);
        return blocks;
    }

    *decodedBlocks = decoded;
    *meshes = meshArray.release();
    if (modelFlagBytes) std::memcpy(modelFlagBytes, h.flagBytes, 4);
    if (modelFloat) *modelFloat = h.modelFloat;
    if (modelFlagByte) *modelFlagByte = h.modelFlagByte;
    if (creaseAngle) *creaseAngle = h.creaseAngle;
    if (secondModelFlag) *secondModelFlag = h.secondModelFlag;
    if (pointCount) *pointCount = h.pointCount;
    if (points) *points = pointArray.release();
    // Still a success for callers that take what was decoded, but one they can tell apart.
    return decoded < h.blockCount ? S_FALSE : S_OK;
}

HRESULT GetGeometryBlockLayout(const BYTE* data, size_t size, GeometryContainerLayout** layout) {
    if (layout) *layout = nullptr;
    if (!data || size == 0 || !layout) return E_INVALIDARG;
    ContainerHeader h;
    if (size <= 11 || !ReadContainerHeader(data, size, &h)) return E_FAIL;
    // Bit offsets and sizes are 32-bit.
    if (size >= (size_t{1} << 29)) return E_FAIL;

    const uint32_t reachable = ReachableBlocks(h, size);
    std::unique_ptr<GeometryContainerLayout> l(new (std::nothrow) GeometryContainerLayout{});
    if (!l) return E_OUTOFMEMORY;
    std::unique_ptr<GeometryBlockStats[]> blocks(new (std::nothrow) GeometryBlockStats[reachable]());
    if (!blocks) return E_OUTOFMEMORY;
    const uint32_t bits = static_cast<uint32_t>(size * 8);
    l->container = {0, bits, bits};
    const uint32_t headerBits = static_cast<uint32_t>(h.headerSize * 8);
    l->header = {0, headerBits, headerBits};
    if (h.headerSize == kContainerHeaderSizeQPGY) {
        l->pointCount = h.pointCount;
        const uint32_t pointBits = static_cast<uint32_t>(uint64_t{h.pointCount} * kModelPointSize * 8);
        l->points = {headerBits, pointBits, pointBits};
    }

    size_t offset = h.blocksOffset;
    for (uint32_t i = 0; i < reachable; ++i) {
        ByteCursor cursor(data + offset, size - offset);
        uint32_t length = 0;
        if (!cursor.U32(&length)) break;
        offset += 4;
        GeometryBlockStats& stats = blocks[i];
        stats.startBit = static_cast<uint32_t>(offset * 8);
        stats.sizeBits = stats.scaledSizeBits = static_cast<uint32_t>(uint64_t{length} * 8);
        std::vector<GeometrySubsetValues> values;
        if (!DecodeGeometryBlock(kGeometryBlockVersion, data + offset,
                                 std::min<size_t>(length, size - offset), nullptr, 0, nullptr, nullptr,
                                 nullptr, 0, &values, &stats)) {
            stats = GeometryBlockStats{};
            break;
        }
        if (size - offset < length) break;
        offset += length;
    }
    l->blockCount = reachable;
    l->blocks = blocks.release();
    *layout = l.release();
    return S_OK;
}

HRESULT FreeGeometryBlockLayout(GeometryContainerLayout** layout) {
    if (!layout) return E_INVALIDARG;
    if (*layout) {
        delete[](*layout)->blocks;
        delete *layout;
        *layout = nullptr;
    }
    return S_OK;
}
