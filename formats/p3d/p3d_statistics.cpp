/*
 * Adds up where the bytes of a P3D file go and fills the plain C-style P3DStatistics with arrays
 * that the caller later frees. P3DGetStatistics maps a file and passes its bytes to
 * P3DScanStatistics, which checks the header, walks the chunks and gives the records of sound ones
 * to a Scan. Scan gathers meshes, textures, materials and sub-records in vectors and a map, and
 * its Finish, called once after the last chunk, turns them into new[] arrays. Sizes inside a
 * compressed chunk are estimated from that chunk's ratio. P3DFreeStatistics undoes Finish, layouts
 * included.
 */
#include "formats/p3d/p3d_statistics.h"

#include "engine/geometry/geometry_decoder.h"
#include "engine/scene/animation/qpan.h"
#include "engine/scene/records/material_array.h"
#include "engine/scene/util/mapped_file.h"
#include "formats/codec/jpeg2000.h"
#include "formats/p3d/p3d_file.h"
#include "formats/p3d/p3d_records.h"
#include "platform/base/entry_guard.h"
#include "platform/com/hglobal.h"
#include "platform/com/stream.h"
#include "platform/gdiplus/gdiplus.h"

#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <vector>

// The header's extern declaration gives this const external linkage; without that include it would
// be local to this source.
const GUID kP3DJpeg2000Format{0xBF8D2ECF, 0xA402, 0x49C2, {0xB3, 0xB1, 0xDD, 0x6A, 0x10, 0x74, 0x4E, 0x71}};

DWORD CountP3DMaterialArray(const BYTE* block, size_t size) {
    // The upper bound protects the narrowing to DWORD below.
    if (!block || size == 0 || size > UINT32_MAX) return 0;
    DecodedMaterialArray decoded;
    if (FAILED(DecodeMaterialArray(block, static_cast<DWORD>(size), &decoded))) return 0;
    return static_cast<DWORD>(decoded.entries.size());
}

void ProbeP3DTextureImage(const BYTE* data, size_t size, P3DTextureStatistics* texture) {
    // Cleared first, so that every early return below reports an image that could not be read.
    texture->width = texture->height = 0;
    texture->format = GUID_NULL;
    if (!data || size == 0) return;
    const P3DCursor image(data, size);
    UINT width = 0, height = 0;
    if (GetJpeg2000ImageSize(image.Here(), image.Size(), &width, &height)) {
        texture->width = width;
        texture->height = height;
        texture->format = kP3DJpeg2000Format;
        return;
    }
    // CreateStreamOnHGlobal needs movable memory, hence GMEM_MOVEABLE and the lock around the
    // copy.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, image.Size());
    if (!memory) return;
    std::memcpy(GlobalLock(memory), image.Here(), image.Size());
    GlobalUnlock(memory);
    IStream* stream = nullptr;
    // TRUE hands the memory to the stream, which frees it on its last release. Only when no stream
    // was made does the block still belong to this function.
    if (FAILED(CreateStreamOnHGlobal(memory, TRUE, &stream))) {
        GlobalFree(memory);
        return;
    }
    std::unique_ptr<Gdiplus::Bitmap> bitmap(Gdiplus::Bitmap::FromStream(stream));
    // GDI+ keeps its own reference to the stream while the bitmap needs it, so ours can go before
    // the bitmap is used.
    stream->Release();
    GUID format = GUID_NULL;
    // FromStream can return an object whose status is a failure, so the pointer alone proves
    // nothing. The fields are written only once the format is known too.
    if (bitmap && bitmap->GetLastStatus() == Gdiplus::Ok && bitmap->GetRawFormat(&format) == Gdiplus::Ok) {
        texture->width = bitmap->GetWidth();
        texture->height = bitmap->GetHeight();
        texture->format = format;
    }
}

namespace {

// Sizes within one chunk scaled by the chunk's ratio stored / unpacked, rounded toward zero.
struct ChunkRatio {
    uint64_t stored = 1;
    uint64_t unpacked = 1;
    // Multiplies before dividing, in 64 bits: with 300 stored and 1000 unpacked bytes, a record of
    // 250 gives 250 * 300 / 1000 = 75, where dividing first would give 0. An unpacked size of 0
    // returns the size unchanged.
    DWORD Scale(uint64_t size) const {
        return unpacked ? static_cast<DWORD>(size * stored / unpacked) : static_cast<DWORD>(size);
    }
};

void ScaleSection(GeometrySection& section, const ChunkRatio& ratio) {
    section.scaledSizeBits = ratio.Scale(section.sizeBits);
}

// The ratio has no unit, so it serves bit counts as well as bytes. Each part is rounded down on
// its own, so scaled parts can add up to less than the scaled container: at 1/2, two parts of 3
// bits give 1 + 1, their whole of 6 gives 3.
void ScaleLayout(GeometryContainerLayout& layout, const ChunkRatio& ratio) {
    ScaleSection(layout.container, ratio);
    ScaleSection(layout.header, ratio);
    ScaleSection(layout.points, ratio);
    for (DWORD b = 0; b < layout.blockCount; ++b) {
        GeometryBlockStats& block = layout.blocks[b];
        block.scaledSizeBits = ratio.Scale(block.sizeBits);
        ScaleSection(block.header, ratio);
        for (GeometrySection& table : block.tables)
            ScaleSection(table, ratio);
    }
}

// Answers null for no items, matching a count of 0. The copy is shallow for pointer members: a
// copied mesh shares its layout with the original until Finish clears the vector.
template <class T> T* NewArray(const std::vector<T>& items) {
    if (items.empty()) return nullptr;
    T* array = new T[items.size()];
    for (size_t i = 0; i < items.size(); ++i)
        array[i] = items[i];
    return array;
}

// Owns the geometry layouts from the moment a mesh is pushed until Finish passes them on; a scan
// abandoned before that frees them in its destructor.
class Scan {
public:
    void Chunk(P3DCursor records, const P3DChunkHeader& header) {
        ChunkRatio ratio;
        // Other chunk types keep the 1/1 default, so their estimates equal the real sizes.
        if (header.type == kP3DChunkCompressed) ratio = {header.storedSize, header.unpackedSize};
        P3DRecordReader reader(records);
        P3DRecord record;
        while (reader.Next(&record))
            Record(record, ratio, header.storedSize);
    }

    // Every array is made before any is handed over: running out of memory half-way leaves the
    // statistics empty and the layouts with the scan.
    void Finish(P3DStatistics* statistics) {
        std::vector<std::unique_ptr<P3DSubRecordStatistics[]>> lists(meshes_.size());
        for (size_t m = 0; m < meshes_.size(); ++m) {
            // Only model numbers that have a mesh are looked up; sub-records naming any other
            // number are not reported.
            auto list = subRecords_.find(static_cast<DWORD>(m));
            if (list != subRecords_.end()) lists[m].reset(NewArray(list->second));
        }
        std::unique_ptr<P3DMeshStatistics[]> meshes(NewArray(meshes_));
        std::unique_ptr<P3DTextureStatistics[]> textures(NewArray(textures_));
        std::unique_ptr<P3DMaterialStatistics[]> materials(NewArray(materials_));
        // No array is allocated from here on, so ownership can move. The key is known to exist, so
        // operator[] adds nothing to the map.
        for (size_t m = 0; m < meshes_.size(); ++m) {
            if (!lists[m]) continue;
            meshes[m].subRecordCount = static_cast<INT>(subRecords_[static_cast<DWORD>(m)].size());
            meshes[m].subRecords = lists[m].release();
        }
        statistics->meshes = meshes.release();
        statistics->meshCount = static_cast<INT>(meshes_.size());
        statistics->textures = textures.release();
        statistics->textureCount = static_cast<INT>(textures_.size());
        statistics->materials = materials.release();
        statistics->materialCount = static_cast<INT>(materials_.size());
        meshes_.clear(); // the layouts moved into the statistics
    }

    ~Scan() {
        for (P3DMeshStatistics& mesh : meshes_)
            FreeGeometryBlockLayout(&mesh.layout);
    }

private:
    void Record(const P3DRecord& record, const ChunkRatio& ratio, DWORD chunkStoredSize) {
        // The payload alone: the 8 bytes of record type and size are in neither this figure nor
        // the overhead.
        const DWORD size = static_cast<DWORD>(record.payload.Size());
        switch (record.type) {
        case RecMaterialArray:
            materials_.push_back(
                {CountP3DMaterialArray(record.payload.Here(), record.payload.Size()), size, chunkStoredSize});
            break;
        case RecAnimation: {
            P3DAnimationRecord animation;
            if (!ParseP3DAnimationRecord(record.payload, &animation)) break;
            KeyFrameAnimation_* created = nullptr;
            CreateKeyFrameAnimation(animation.qpan.Here(), static_cast<UINT>(animation.qpan.Size()), &created,
                                    nullptr);
            ReleaseKeyFrameAnimation(&created);
            // The mesh must come before its animation in the file, otherwise the animation is not
            // counted. A second animation for the same model replaces the first one's sizes.
            if (animation.model < meshes_.size()) {
                meshes_[animation.model].animationSize = size;
                meshes_[animation.model].animationEstimatedSize = ratio.Scale(size);
            }
            break;
        }
        case RecMeshV1:
        case RecMesh: {
            // Every mesh record takes the next model number, also one that does not read.
            P3DMeshStatistics mesh{};
            mesh.estimatedSize = ratio.Scale(size);
            P3DMeshRecord parsed;
            // When a step fails, the mesh is still pushed with its estimated size, so later model
            // numbers stay aligned.
            if (ParseP3DMeshRecord(record.type, record.payload, &parsed) && parsed.geometry.Size() &&
                SUCCEEDED(
                    GetGeometryBlockLayout(parsed.geometry.Here(), parsed.geometry.Size(), &mesh.layout)) &&
                mesh.layout)
                ScaleLayout(*mesh.layout, ratio);
            meshes_.push_back(mesh);
            break;
        }
        case RecTexture: {
            P3DTextureRecord parsed;
            if (!ParseP3DTextureRecord(record.type, record.payload, &parsed)) break;
            P3DTextureStatistics texture{};
            // The parsed name is a view into the payload, so it is copied to outlive the scan.
            texture.name = std::string(parsed.name);
            texture.payloadSize = size;
            ProbeP3DTextureImage(parsed.image.Here(), parsed.image.Size(), &texture);
            textures_.push_back(std::move(texture));
            break;
        }
        case RecModelData: {
            P3DSubRecordReader reader(record.payload);
            P3DSubRecord sub;
            while (reader.Next(&sub)) {
                if (sub.type == kP3DSubModelFirstPass) continue;
                const DWORD subSize = static_cast<DWORD>(sub.data.Size());
                // Several model data records may name the same model; their sub-records join one
                // list in file order.
                subRecords_[sub.model].push_back({sub.type, subSize, ratio.Scale(subSize)});
            }
            break;
        }
        default:
            break;
        }
    }

    // The index is the model number that animations and sub-records refer to, so entries must not
    // be skipped or reordered.
    std::vector<P3DMeshStatistics> meshes_;
    std::vector<P3DTextureStatistics> textures_;
    std::vector<P3DMaterialStatistics> materials_;
    // By model number; a file may name any number, so the lists are keyed, not indexed.
    std::map<DWORD, std::vector<P3DSubRecordStatistics>> subRecords_;
};

} // namespace

HRESULT P3DScanStatistics(const BYTE* data, size_t size, const GUID* const* accepted,
                          P3DStatistics* statistics) {
    if (!statistics) return E_INVALIDARG;
    *statistics = P3DStatistics{};
    if (size > std::numeric_limits<DWORD>::max()) return E_FAIL;
    statistics->fileSize = static_cast<DWORD>(size);
    return platform::GuardEntry([&] {
        P3DFileReader reader(data, size);
        if (reader.CheckHeader(accepted) != P3DHeaderCheck::kOk) return E_FAIL;

        // Kept in 64 bits because a stop header may claim sizes near 4 GiB; the sum is clamped on
        // storing. Two chunks and an end chunk give 76 + 2 * 20 + 20 = 136.
        uint64_t overhead = kP3DFileHeaderSize;
        Scan scan;
        P3DChunkInfo info;
        P3DCursor records;
        while (reader.NextChunk(&info, &records)) {
            overhead += kP3DChunkHeaderSize;
            // A chunk that is not sound adds its header to the overhead and nothing else.
            if (info.state == P3DChunkState::kSound) scan.Chunk(records, info.header);
        }
        const P3DFileEnd& end = reader.End();
        if (end.stop == P3DStop::kEndChunk || end.stop == P3DStop::kOtherChunk) {
            // The chunk that ended the scan: its header, and what its sizes claim (0 for the end
            // chunk).
            overhead += kP3DChunkHeaderSize;
            overhead += end.stopHeader.storedSize ? end.stopHeader.storedSize : end.stopHeader.unpackedSize;
        }
        statistics->overhead =
            static_cast<DWORD>(std::min<uint64_t>(overhead, std::numeric_limits<DWORD>::max()));
        scan.Finish(statistics);
        return S_OK;
    });
}

HRESULT P3DGetStatistics(const char* path, const GUID* const* accepted, P3DStatistics* statistics) {
    if (!statistics) return E_INVALIDARG;
    *statistics = P3DStatistics{};
    if (!path) return E_FAIL;
    return platform::GuardEntry([&] {
        CMappedFile file(path);
        if (!file.IsOpen()) return E_FAIL;
        DWORD low = 0, high = 0;
        file.GetSize(&low, &high);
        // Only the low half is passed on, so a file of 4 GiB and 10 bytes would otherwise be
        // scanned as 10 bytes.
        if (high) return E_FAIL;
        return P3DScanStatistics(file.GetCurrentPtr(), low, accepted, statistics);
    });
}

HRESULT P3DFreeStatistics(P3DStatistics* statistics) {
    if (!statistics) return E_INVALIDARG;
    // Layouts and sub-record lists go first, as their pointers live in the mesh array. Zeroing at
    // the end makes a second call harmless; the struct must have been zeroed or filled by a scan
    // before the first.
    for (INT m = 0; m < statistics->meshCount; ++m) {
        FreeGeometryBlockLayout(&statistics->meshes[m].layout);
        delete[] statistics->meshes[m].subRecords;
    }
    delete[] statistics->meshes;
    delete[] statistics->textures;
    delete[] statistics->materials;
    *statistics = P3DStatistics{};
    return S_OK;
}
