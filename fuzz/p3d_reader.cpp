// P3D reader: header checks, chunk iteration (CRC, bzip2), the record and sub-record walks and every
// record's reader, and the listing that p3ddump prints. Each input is read as it comes, repaired so
// that the checks pass, and as the unpacked bytes of one chunk.
#include "formats/p3d/p3d_dump.h"
#include "formats/p3d/p3d_file.h"
#include "formats/p3d/p3d_records.h"
#include "fuzz/p3d_repair.h"

#include <cstdlib>

namespace {

void SubRecords(P3DCursor payload) {
    P3DSubRecordReader reader(payload);
    P3DSubRecord sub;
    while (reader.Next(&sub)) {
        std::vector<P3DViewing32> v32;
        std::vector<P3DViewing60> v60;
        std::vector<P3DViewingName> names;
        std::vector<P3DPartParams> params;
        P3DCurrentViewing current;
        P3DBackgroundSubRecord background;
        P3DInformationText text;
        switch (sub.type) {
        case kP3DSubViewings32:
            ParseP3DViewings32(sub.data, &v32);
            break;
        case kP3DSubViewings60:
            ParseP3DViewings60(sub.data, &v60);
            break;
        case kP3DSubViewingNames:
            ParseP3DViewingNames(sub.data, &names);
            break;
        case kP3DSubCurrentViewing:
            ParseP3DCurrentViewing(sub.data, &current);
            break;
        case kP3DSubPartParams:
            ParseP3DPartParams(sub.data, &params);
            break;
        case kP3DSubBackground:
            ParseP3DBackground(sub.data, &background);
            break;
        case kP3DSubInformation:
            ParseP3DInformationText(sub.data, &text);
            break;
        default:
            break;
        }
    }
}

void Records(P3DCursor bytes) {
    P3DRecordReader reader(bytes);
    P3DRecord record;
    size_t offset = 0;
    while (reader.Next(&record)) {
        // Records follow each other without gaps and stay inside the chunk.
        if (record.offset != offset ||
            record.payload.Size() > bytes.Size() - record.offset - kP3DRecordHeaderSize)
            abort();
        offset = record.offset + kP3DRecordHeaderSize + record.payload.Size();
        switch (record.type) {
        case RecLegacyMesh:
        case RecMeshV1:
        case RecMesh: {
            P3DMeshRecord mesh;
            if (!ParseP3DMeshRecord(record.type, record.payload, &mesh)) break;
            if (mesh.instances.Size() != static_cast<size_t>(mesh.instanceCount) * mesh.instanceSize) abort();
            for (DWORD i = 0; i < mesh.instanceCount && i < 4096; ++i)
                mesh.Instance(i);
            break;
        }
        case RecAnimation: {
            P3DAnimationRecord animation;
            ParseP3DAnimationRecord(record.payload, &animation);
            break;
        }
        case RecTextureV1:
        case RecTexture: {
            P3DTextureRecord texture;
            if (ParseP3DTextureRecord(record.type, record.payload, &texture) &&
                texture.name.size() + texture.image.Size() > record.payload.Size())
                abort();
            break;
        }
        case RecModelData:
            SubRecords(record.payload);
            break;
        case RecLightSet: {
            std::vector<P3DLightSetEntry> entries;
            ParseP3DLightSet(record.payload, &entries);
            break;
        }
        case RecLightSetList: {
            std::vector<P3DLightList> sets;
            ParseP3DLightSetList(record.payload, &sets);
            break;
        }
        case RecLightBufferOptions: {
            P3DLightBufferOptionsRecord options;
            ParseP3DLightBufferOptions(record.payload, &options);
            break;
        }
        case RecValueList: {
            std::vector<DWORD> values;
            ParseP3DValueList(record.payload, &values);
            break;
        }
        case RecFacePlanes: {
            std::vector<P3DFacePlaneEntry> entries;
            ParseP3DFacePlanes(record.payload, &entries);
            break;
        }
        case RecMaterialEntries36: {
            P3DMaterialEntries36Record entries;
            ParseP3DMaterialEntries36(record.payload, &entries);
            break;
        }
        case RecMaterialEntries76: {
            P3DMaterialEntries76Record entries;
            ParseP3DMaterialEntries76(record.payload, &entries);
            break;
        }
        case RecMaterialArray: {
            P3DQpmaHeader qpma;
            ReadP3DQpmaHeader(record.payload, &qpma);
            break;
        }
        default:
            break;
        }
    }
}

// The dump tool's budget for the whole file, chunks bounded as the repair bounds them: a few
// kilobytes of bombs unpack to the budget once, not to the limit of every chunk.
P3DReadLimits Limits() {
    P3DReadLimits limits;
    limits.maxUnpackedChunk = p3dfuzz::kMaxUnpacked;
    limits.unpackFloor = kP3DDumpUnpackFloor;
    return limits;
}

void File(const BYTE* data, size_t size) {
    P3DFileReader reader(data, size, Limits());
    if (reader.CheckHeader(kP3DSystemFormats) != P3DHeaderCheck::kOk) return;
    P3DChunkInfo info;
    P3DCursor records;
    while (reader.NextChunk(&info, &records)) {
        if (info.state == P3DChunkState::kSound) {
            if (records.Size() != info.header.unpackedSize) abort();
            Records(records);
        } else if (records.Size() != 0) {
            abort();
        }
    }
    if (reader.IsWhole() && (reader.DamagedChunks() != 0 || reader.End().digest != P3DDigestState::kValid))
        abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    File(data, size);
    const std::vector<BYTE> repaired = p3dfuzz::Repaired(data, size);
    File(repaired.data(), repaired.size());
    DumpP3DFile(
        repaired.data(), repaired.size(), [](std::string_view) {}, Limits());
    Records(P3DCursor(data, size));
    return 0;
}
