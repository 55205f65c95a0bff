// Writing and reading whole P3D files: the header, data chunks (bzip2-compressed or stored, each
// with a CRC-32 of its stored bytes), the end chunk and the closing SHA-512 digest.
//
// Reading follows the format's rules: a file that fails a header check is refused; chunks are
// taken from offset 76 until a chunk of another type (the end chunk); a chunk whose CRC differs
// is lost as a whole and reading goes on. Beyond those rules the reader reports what it met: each
// chunk's state, whether the end chunk was reached, and whether the digest matches. A file counts
// as whole only when every chunk was sound, the end chunk was there and the digest matched.
#pragma once

#include "formats/p3d/p3d_cursor.h"
#include "formats/p3d/p3d_format.h"

#include <cstddef>
#include <vector>

// --- Packing one chunk.

// How a data chunk is stored.
struct P3DChunkPacking {
    enum class Mode {
        kCompressed, // bzip2 with 900 kB blocks
        kSmallest,   // bzip2 with 100 kB blocks, kept only when it saves thresholdPercent
        kStored,
    };
    Mode mode = Mode::kCompressed;
    float thresholdPercent = 3.0f;

    static P3DChunkPacking Compressed() { return {Mode::kCompressed, 0}; }
    // Compressed only when unpacked / (threshold / 100 + 1) > compressed size (as floats).
    static P3DChunkPacking Smallest(float thresholdPercent) { return {Mode::kSmallest, thresholdPercent}; }
    static P3DChunkPacking Stored() { return {Mode::kStored, 0}; }
};
constexpr int kP3DBzip2BlockSize = 9;      // x 100 kB
constexpr int kP3DBzip2SmallBlockSize = 1; // x 100 kB, the geometry chunk's rule
// The library gives the same bytes for every work factor; the lowest sends blocks of long repeats
// (meshes of regular grids) to its robust sort at once, where the default first spends a long
// time in the quick one. The slowest block sets the time of a chunk packed on several threads.
constexpr int kP3DBzip2WorkFactor = 1;

// Appends one chunk (header and stored bytes) of these records to out. A compression that fails
// falls back to a stored chunk. E_INVALIDARG for records of 4 GiB or more.
HRESULT AppendP3DChunk(std::vector<BYTE>& out, const BYTE* records, size_t size, P3DChunkPacking packing);

// The state of one data chunk as a reader met it.
enum class P3DChunkState {
    kSound,
    kCrcMismatch,  // the stored bytes are not those written
    kUnpackFailed, // the CRC matched but the bzip2 stream does not give exactly the unpacked size
    kCut,          // the stored bytes reach past the end of the data
    kTooLarge,     // the unpacked size is above the reader's limit
};
const char* P3DChunkStateText(P3DChunkState state);

// Unpacks a data chunk whose stored bytes are given: checks the CRC, then copies a stored chunk or
// decompresses a bzip2 chunk into exactly the unpacked size. The output grows with what the
// stream gives, so a damaged size field cannot make it allocate more than the stream yields.
// Running out of memory throws std::bad_alloc: it is no damage of the chunk.
P3DChunkState UnpackP3DChunk(const P3DChunkHeader& header, const BYTE* stored, std::vector<BYTE>* unpacked,
                             DWORD* computedCrc = nullptr, size_t maxUnpacked = SIZE_MAX);

// --- Writing a file.

// Builds a file in memory: the header first, then the chunks in the order they are added, and on
// Finish the end chunk and the digest.
class P3DFileWriter {
public:
    // A header made now from the seams (time, GUID).
    explicit P3DFileWriter(const GUID& formatGuid);
    explicit P3DFileWriter(const P3DFileHeader& header);

    // One data chunk of whole records. The caller leaves out a chunk that would hold nothing,
    // except where the format wants an empty one. E_INVALIDARG for 4 GiB of records or more, and
    // E_FAIL when the file would reach 4 GiB; E_UNEXPECTED after Finish.
    HRESULT WriteChunk(const BYTE* records, size_t size,
                       P3DChunkPacking packing = P3DChunkPacking::Compressed());
    HRESULT WriteChunk(const P3DByteBuffer& records,
                       P3DChunkPacking packing = P3DChunkPacking::Compressed()) {
        return WriteChunk(records.Data(), records.Size(), packing);
    }
    // Appends the end chunk and the digest and hands over the file (E_UNEXPECTED when called twice).
    HRESULT Finish(std::vector<BYTE>* file);
    // The same into a new[] buffer that the caller frees with delete[].
    HRESULT Finish(BYTE** data, DWORD* size);

    size_t Size() const { return bytes_.size(); }
    DWORD ChunkCount() const { return chunks_; }

private:
    std::vector<BYTE> bytes_;
    DWORD chunks_ = 0;
    bool finished_ = false;
};

// --- Reading a file.

struct P3DChunkInfo {
    size_t offset = 0; // of the chunk header in the file
    P3DChunkHeader header;
    DWORD computedCrc = 0; // of the stored bytes present
    P3DChunkState state = P3DChunkState::kSound;
};

enum class P3DDigestState {
    kValid,
    kMismatch, // the last 64 bytes are not the SHA-512 of what precedes them
    kMissing,  // no end chunk, or fewer than 64 bytes after it
};
const char* P3DDigestStateText(P3DDigestState state);

// How reading ended, after the last data chunk.
enum class P3DStop {
    kEndChunk,   // at the end chunk, as a complete file ends
    kOtherChunk, // at a chunk of an unknown type
    kDataEnded,  // the data ran out right after a chunk
    kCutHeader,  // the data ended inside a chunk header
    kCutChunk,   // a chunk's stored bytes reach past the data
};
const char* P3DStopText(P3DStop stop);

struct P3DFileEnd {
    P3DStop stop = P3DStop::kDataEnded;
    size_t stopOffset = 0;     // of the chunk header that ended reading, or where the data ended
    P3DChunkHeader stopHeader; // the header of an end chunk or a chunk of an unknown type
    P3DDigestState digest = P3DDigestState::kMissing;
    size_t trailingBytes = 0; // after the digest
};

// No chunk the writer makes comes near this; a few compressed bytes must not make the reader
// allocate gigabytes.
constexpr size_t kP3DDefaultMaxUnpackedChunk = size_t{256} << 20;

// The whole file's budget: all its chunks together unpack to at most the total, and to at most
// the ratio times the file's size (never less than the floor). Chunks past the budget are
// reported kTooLarge, so a few kilobytes of bombs cost no more than one small chunk. A chunk that
// fails to unpack costs its unpacked size too: it was unpacked that far.
constexpr size_t kP3DDefaultMaxUnpackedTotal = size_t{1} << 30;
constexpr size_t kP3DDefaultUnpackRatio = 1024;
constexpr size_t kP3DDefaultUnpackFloor = size_t{64} << 20;

struct P3DReadLimits {
    size_t maxUnpackedChunk =
        kP3DDefaultMaxUnpackedChunk; // chunks that unpack to more are reported kTooLarge
    size_t maxUnpackedTotal = kP3DDefaultMaxUnpackedTotal;
    size_t unpackRatio = kP3DDefaultUnpackRatio;
    size_t unpackFloor = kP3DDefaultUnpackFloor;
};

// Reads a file held in memory (the bytes must outlive the reader).
//   P3DFileReader reader(data, size);
//   if (reader.CheckHeader(accepted) != P3DHeaderCheck::kOk) refuse;
//   P3DChunkInfo info; P3DCursor records;
//   while (reader.NextChunk(&info, &records)) if (info.state == P3DChunkState::kSound) ...records...
//   reader.End() (digest and how reading stopped), reader.IsWhole().
class P3DFileReader {
public:
    P3DFileReader(const BYTE* data, size_t size, P3DReadLimits limits = {});

    // Checks the header; chunks can be read only after it passed.
    P3DHeaderCheck CheckHeader(const GUID* const* accepted);
    const P3DFileHeader& Header() const { return header_; }

    // The next data chunk: true while there is one. For a sound chunk, records views its unpacked
    // bytes until the next call; for any other state it is empty. False at the end chunk, at a
    // chunk of another type and when the data runs out; End() then says how it ended.
    bool NextChunk(P3DChunkInfo* info, P3DCursor* records);
    // After the header passed: reads (and unpacks) every chunk now and keeps their records, so that
    // NextChunk then hands out the same chunks, states and records without unpacking again. Needs
    // no engine, so a file can be read on another thread while the engine starts; the data must
    // stay valid as long as the reader is used.
    void ReadAhead();
    // After NextChunk returned false: how reading ended, with the digest checked.
    const P3DFileEnd& End() const { return end_; }

    const std::vector<P3DChunkInfo>& Chunks() const { return chunks_; }
    size_t DamagedChunks() const;
    // Header passed, every chunk sound, the end chunk and a matching digest, nothing after it.
    bool IsWhole() const;

private:
    void Stop(P3DStop stop, size_t offset);

    const BYTE* data_;
    size_t size_;
    P3DReadLimits limits_;
    P3DFileHeader header_;
    bool headerOk_ = false;
    bool done_ = false;
    size_t offset_ = kP3DFileHeaderSize;
    std::vector<BYTE> unpacked_;
    size_t unpackedTotal_ = 0; // of the compressed chunks read so far
    std::vector<P3DChunkInfo> chunks_;
    P3DFileEnd end_;
    // Read ahead: each chunk's records (its unpacked bytes, or a view into the data).
    struct ReadChunk {
        P3DChunkInfo info;
        std::vector<BYTE> unpacked;
        P3DCursor records;
    };
    bool readAhead_ = false;
    std::vector<ReadChunk> ahead_;
    size_t handedOut_ = 0;
    bool ReadNextChunk(P3DChunkInfo* info, P3DCursor* records);
};
