// P3D chunks: 100 MB of records written into a file (bzip2 with 900 kB blocks, CRC-32, SHA-512) and
// read back (CRC, decompression, record walk, digest check). Bytes per second count the records.
#include "formats/p3d/p3d_file.h"
#include "formats/p3d/p3d_records.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

// Measures writing and reading P3D files, with compressed and with stored chunks, on the same
// generated records. Chunks makes the record buffers once and keeps them; Write packs them into a
// file in memory, which BM_WriteChunks times and BM_ReadChunks prepares ahead of its loop as
// input. Both rates are based on RecordBytes, the size before packing, so the figures of the two
// packings can be compared directly.
constexpr size_t kTotal = 100u << 20;
constexpr size_t kChunk = 4u << 20;    // records per chunk
constexpr size_t kPayload = 64u << 10; // bytes per record

// Mesh-like payloads: a wavy surface quantised to 12 bits with a little noise, as floats. bzip2
// shrinks such data to roughly a third.
std::vector<P3DByteBuffer> MakeChunks() {
    std::vector<P3DByteBuffer> chunks;
    uint32_t seed = 12345;
    size_t made = 0;
    while (made < kTotal) {
        P3DByteBuffer chunk;
        chunk.Reserve(kChunk + 64);
        // 64 payloads alone fill the 4 MiB exactly, so with their headers at most 63 records fit.
        // A record must fit an empty chunk, or the outer loop would add empty chunks for ever. The
        // last record may take the total slightly past kTotal.
        while (chunk.Size() + kPayload + kP3DRecordHeaderSize <= kChunk && made < kTotal) {
            // The returned position has to be kept for EndP3DRecord, which closes the record once
            // its payload is complete.
            const size_t record = BeginP3DRecord(chunk, RecDropOutData);
            for (size_t i = 0; i < kPayload / 4; ++i) {
                seed = seed * 1664525u + 1013904223u;
                const float x = static_cast<float>(i % 256),
                            y = static_cast<float>(made / kPayload + i / 256);
                const float z = std::round(std::sin(0.05f * x) * std::cos(0.03f * y) * 2048.0f) / 2048.0f;
                // Values go out in the order x, y, z. The noise is at most 15 / 65536, about
                // 0.00023, which is less than half the quantising step of 1 / 2048.
                chunk.AppendFloat(i % 3 == 2 ? z + static_cast<float>(seed >> 28) / 65536.0f
                                             : (i % 3 ? y : x));
            }
            EndP3DRecord(chunk, record);
            made += kPayload + kP3DRecordHeaderSize;
        }
        chunks.push_back(std::move(chunk));
    }
    return chunks;
}

const std::vector<P3DByteBuffer>& Chunks() {
    static const std::vector<P3DByteBuffer> chunks = MakeChunks();
    return chunks;
}

size_t RecordBytes() {
    size_t total = 0;
    // Sizes include the record headers as well as the payloads.
    for (const P3DByteBuffer& c : Chunks())
        total += c.Size();
    return total;
}

std::vector<BYTE> Write(P3DChunkPacking packing) {
    P3DFileWriter writer(kP3DFormatObjectConversion);
    for (const P3DByteBuffer& c : Chunks())
        writer.WriteChunk(c, packing);
    std::vector<BYTE> file;
    writer.Finish(&file);
    return file;
}

void BM_WriteChunks(benchmark::State& state, P3DChunkPacking packing) {
    size_t fileSize = 0;
    for (auto _ : state) {
        const std::vector<BYTE> file = Write(packing);
        fileSize = file.size();
        benchmark::DoNotOptimize(file.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * RecordBytes()));
    state.counters["file_MB"] = static_cast<double>(fileSize) / (1 << 20);
}

void BM_ReadChunks(benchmark::State& state, P3DChunkPacking packing) {
    const std::vector<BYTE> file = Write(packing);
    for (auto _ : state) {
        P3DFileReader reader(file.data(), file.size());
        reader.CheckHeader(kP3DSystemFormats);
        P3DChunkInfo info;
        P3DCursor records;
        size_t seen = 0;
        while (reader.NextChunk(&info, &records)) {
            P3DRecordReader walk(records);
            P3DRecord record;
            while (walk.Next(&record))
                ++seen;
        }
        // The loop ends whenever NextChunk has nothing more to give. IsWhole then tells a complete
        // file from one that broke off, so a failed read is not reported as a fast one.
        if (!reader.IsWhole()) state.SkipWithError("file not whole");
        benchmark::DoNotOptimize(seen);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * RecordBytes()));
}

BENCHMARK_CAPTURE(BM_WriteChunks, bzip2, P3DChunkPacking::Compressed())
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK_CAPTURE(BM_ReadChunks, bzip2, P3DChunkPacking::Compressed())
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_WriteChunks, stored, P3DChunkPacking::Stored())
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_ReadChunks, stored, P3DChunkPacking::Stored())
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace
