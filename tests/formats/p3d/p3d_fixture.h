// Helpers of the P3D tests: fixed seams, a small file with a few record kinds in several chunks,
// and a way to see which records of a file survive.
#pragma once

#include "formats/p3d/p3d_file.h"
#include "formats/p3d/p3d_records.h"
#include "platform/testing/seams.h"
#include "tests/support/byte_writers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace p3dtest {

using Bytes = std::vector<BYTE>;

constexpr uint64_t kFixedTime = 0x01D9A1B2C3D4E5F6ull;
constexpr GUID kFixedFileGuid{0x11223344, 0x5566, 0x7788, {0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF, 0x01}};

inline void FixSeams() {
    platform::testing::SetSystemTime(kFixedTime);
    platform::testing::SetGuidSource([] { return kFixedFileGuid; });
}

using wq5test::PutF32;
using wq5test::PutText;
using wq5test::PutU32;
inline uint32_t Get32(const Bytes& b, size_t at) {
    return platform::base::LoadU32(b.data() + at);
}

// Bytes that bzip2 shrinks well, and bytes it cannot shrink.
inline Bytes Compressible(size_t size) {
    Bytes b(size);
    for (size_t i = 0; i < size; ++i)
        b[i] = static_cast<BYTE>("geometry "[i % 9]);
    return b;
}
inline Bytes Noise(size_t size, uint32_t seed = 1) {
    Bytes b(size);
    for (size_t i = 0; i < size; ++i) {
        seed = seed * 1664525u + 1013904223u;
        b[i] = static_cast<BYTE>(seed >> 24);
    }
    return b;
}

// One record as a reader sees it.
struct SeenRecord {
    DWORD type;
    Bytes payload;
    bool operator==(const SeenRecord&) const = default;
};
inline std::vector<SeenRecord> RecordsOf(P3DCursor bytes) {
    std::vector<SeenRecord> out;
    P3DRecordReader reader(bytes);
    P3DRecord r;
    while (reader.Next(&r))
        out.push_back({r.type, Bytes(r.payload.Here(), r.payload.Here() + r.payload.Size())});
    return out;
}

// What a reader takes from a file: the records of its sound chunks, chunk by chunk.
struct ReadBack {
    P3DHeaderCheck check = P3DHeaderCheck::kTooShort;
    std::vector<P3DChunkInfo> chunks;
    std::vector<std::vector<SeenRecord>> records; // per chunk, empty for damaged ones
    P3DFileEnd end;
    bool whole = false;
};
// With `ahead`, the chunks are read ahead first and the header checked again, as a decoder of a
// file read ahead does.
inline ReadBack Read(const Bytes& file, const GUID* const* accepted = kP3DSystemFormats, bool ahead = false) {
    // An exact heap copy, so that the sanitizer sees any read past the end.
    std::unique_ptr<BYTE[]> copy(new BYTE[file.size() + 1]);
    if (!file.empty()) std::memcpy(copy.get(), file.data(), file.size());
    ReadBack back;
    P3DFileReader reader(copy.get(), file.size());
    back.check = reader.CheckHeader(accepted);
    if (ahead) {
        reader.ReadAhead();
        back.check = reader.CheckHeader(accepted);
    }
    P3DChunkInfo info;
    P3DCursor records;
    while (reader.NextChunk(&info, &records)) {
        back.chunks.push_back(info);
        back.records.push_back(RecordsOf(records));
    }
    back.end = reader.End();
    back.whole = reader.IsWhole();
    return back;
}

// Three chunks of records: model data, meshes (a geometry stand-in), textures. The chunks can be
// packed in any way.
struct SampleChunks {
    P3DByteBuffer modelData, meshes, textures;
};
inline SampleChunks MakeSampleChunks() {
    SampleChunks s;
    const size_t data = BeginP3DRecord(s.modelData, RecModelData);
    P3DCurrentViewing viewing;
    viewing.eye[0] = 1;
    viewing.target[2] = -5;
    viewing.fieldOfView = 0.75f;
    viewing.currentFlag = 1;
    P3DByteBuffer sub;
    AppendP3DCurrentViewing(sub, viewing);
    AppendP3DSubRecord(s.modelData, kP3DSubCurrentViewing, 0, sub.Data(), sub.Size());
    EndP3DRecord(s.modelData, data);

    const Bytes geometry = Compressible(600);
    P3DInstance instances[2];
    instances[1].objectSlot = 1;
    instances[1].materialArray = 1;
    instances[1].world[12] = 10;
    AppendP3DRecord(s.meshes, RecDropOutData, "drop", 4);
    AppendP3DMeshRecord(s.meshes, RecMesh, geometry.data(), static_cast<DWORD>(geometry.size()), instances,
                        2);

    const Bytes image = Noise(300);
    AppendP3DTextureRecord(s.textures, RecTexture, 0, "wood.png", image.data(), image.size());
    AppendP3DTextureRecord(s.textures, RecTexture, kP3DTextureNoEmbed, "stone.jpg", image.data(), 100);
    return s;
}

inline Bytes WriteFile(const std::vector<std::pair<const P3DByteBuffer*, P3DChunkPacking>>& chunks,
                       const GUID& format = kP3DFormatObjectConversion) {
    P3DFileWriter writer(format);
    for (const auto& [records, packing] : chunks)
        EXPECT_EQ(writer.WriteChunk(*records, packing), S_OK);
    Bytes file;
    EXPECT_EQ(writer.Finish(&file), S_OK);
    return file;
}

inline Bytes WriteSample(const SampleChunks& s) {
    return WriteFile({{&s.modelData, P3DChunkPacking::Compressed()},
                      {&s.meshes, P3DChunkPacking::Smallest(3.0f)},
                      {&s.textures, P3DChunkPacking::Compressed()}});
}

} // namespace p3dtest
