#include "formats/p3d/p3d_file.h"

#include "engine/scene/util/parallel_slots.h"
#include "formats/codec/digests.h"
#include "formats/p3d/bzip2_block.h"

#include <bzlib.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <optional>
#include <utility>

namespace {

constexpr size_t kMax32 = std::numeric_limits<DWORD>::max();
// Output of a decompression grows in steps of at least this much (and at most doubles).
constexpr size_t kUnpackStep = size_t{1} << 20;

DWORD Crc32Of(const BYTE* bytes, size_t size) {
    Crc32Accumulator crc;
    crc.Update(bytes, size);
    return crc.GetValue();
}

bool CompressInParallel(const BYTE* records, size_t size, int blockSize, size_t capacity,
                        std::vector<BYTE>* out);

// bzip2 one-call compression into a buffer of unpacked x 1.01 + 600 bytes; false when the library
// refuses (then the caller stores the chunk).
bool Compress(const BYTE* records, size_t size, int blockSize, std::vector<BYTE>* out) {
    const double bound = static_cast<double>(size) * 1.01 + 600.0;
    if (bound > static_cast<double>(kMax32)) return false;
    unsigned int capacity = static_cast<unsigned int>(bound);
    if (CompressInParallel(records, size, blockSize, capacity, out)) return true;
    out->resize(capacity);
    const int result =
        BZ2_bzBuffToBuffCompress(reinterpret_cast<char*>(out->data()), &capacity,
                                 const_cast<char*>(reinterpret_cast<const char*>(records)),
                                 static_cast<unsigned int>(size), blockSize, 0, kP3DBzip2WorkFactor);
    if (result != BZ_OK) return false;
    out->resize(capacity);
    return true;
}

void AppendHeader(std::vector<BYTE>& out, const P3DChunkHeader& header) {
    BYTE bytes[kP3DChunkHeaderSize];
    StoreP3DChunkHeader(header, bytes);
    out.insert(out.end(), bytes, bytes + sizeof bytes);
}

// Unpacks one bzip2 stream into `out`, which grows with what the stream yields (so a hostile size
// cannot make it allocate more than the stream gives) up to one byte beyond `most`, which tells a
// stream that gives too much from one that fits. True when the stream ended within `most` bytes
// (and, with `whole`, used all its input). Running out of memory is no damaged stream: it goes on
// to the reader's entry.
bool UnpackStream(const BYTE* in, size_t size, size_t most, std::vector<BYTE>* out, bool whole) {
    out->clear();
    bz_stream stream{};
    if (size > kMax32 || BZ2_bzDecompressInit(&stream, 0, 0) != BZ_OK) return false;
    struct StreamEnd {
        bz_stream& stream;
        ~StreamEnd() { BZ2_bzDecompressEnd(&stream); }
    } end{stream};
    stream.next_in = const_cast<char*>(reinterpret_cast<const char*>(in));
    stream.avail_in = static_cast<unsigned int>(size);
    size_t produced = 0;
    int result = BZ_OK;
    const size_t limit = most + 1;
    while (result == BZ_OK) {
        if (produced == out->size()) {
            const size_t grown = std::min(limit, std::max(produced * 2, produced + kUnpackStep));
            if (grown == produced) break;
            out->resize(grown);
        }
        const size_t room = std::min<size_t>(out->size() - produced, kMax32);
        stream.next_out = reinterpret_cast<char*>(out->data() + produced);
        stream.avail_out = static_cast<unsigned int>(room);
        const unsigned int before = stream.avail_in;
        result = BZ2_bzDecompress(&stream);
        produced += room - stream.avail_out;
        // No progress with input left means the stream is stuck.
        if (result == BZ_OK && stream.avail_out == room && stream.avail_in == before) break;
    }
    out->resize(produced);
    return result == BZ_STREAM_END && produced <= most && (!whole || stream.avail_in == 0);
}

// --- Unpacking a bzip2 stream block by block on several threads.
// A bzip2 stream is "BZh" and a size digit, then blocks, each starting on any bit with a 48-bit
// mark and its CRC, then an end mark with the CRC of the whole stream. Blocks decode on their
// own: each is cut out, made a stream of its own (header, block, end mark with the block's CRC)
// and unpacked by the library. The result is taken only when every block ends exactly where the
// next begins, the block CRCs combine to the stream's and the sizes add up to the declared one;
// otherwise (a mark that came up by chance inside the data, a damaged stream, one block only) the
// caller unpacks the stream in one piece, which decides the result as always.

constexpr uint64_t kBlockMark = 0x314159265359ull;
constexpr uint64_t kEndMark = 0x177245385090ull;
constexpr uint64_t kMask48 = (uint64_t{1} << 48) - 1;
constexpr size_t kHeaderBits = 32;
// Below this much unpacked data one piece is as fast as any split.
constexpr size_t kMinParallelUnpacked = size_t{1} << 20;
// Below this much input packing in one piece is as fast.
constexpr size_t kMinParallelPacked = size_t{1} << 20;
// Packed data of models shrinks a few times at most; a stream that stands for more than this many
// times its size is mostly runs.
constexpr size_t kRunsRatio = 1024;

class BitSource {
public:
    BitSource(const BYTE* bytes, size_t size) : bytes_(bytes), bits_(size * 8) {}
    size_t bits() const { return bits_; }
    const BYTE* bytes() const { return bytes_; }
    // `count` (at most 32) bits from bit `at` on, first bit highest.
    uint32_t Read(size_t at, unsigned count) const {
        uint32_t value = 0;
        for (unsigned i = 0; i < count; ++i, ++at)
            value = (value << 1) | ((bytes_[at >> 3] >> (7 - (at & 7))) & 1u);
        return value;
    }
    // Appends bits [from, to) to `out`, which is `outBits` bits long (its last byte partly filled).
    void CopyTo(size_t from, size_t to, std::vector<BYTE>& out, size_t& outBits) const {
        for (; from < to && (outBits & 7); ++from)
            AppendBit(out, outBits, Read(from, 1));
        // Whole bytes now start on a byte of `out`.
        const unsigned shift = from & 7;
        for (; from + 8 <= to; from += 8) {
            const size_t q = from >> 3;
            const unsigned byte =
                shift ? ((bytes_[q] << shift) | (bytes_[q + 1] >> (8 - shift))) & 0xFFu : bytes_[q];
            out.push_back(static_cast<BYTE>(byte));
            outBits += 8;
        }
        for (; from < to; ++from)
            AppendBit(out, outBits, Read(from, 1));
    }
    static void AppendBit(std::vector<BYTE>& out, size_t& outBits, uint32_t bit) {
        if ((outBits & 7) == 0) out.push_back(0);
        out.back() = static_cast<BYTE>(out.back() | (bit << (7 - (outBits & 7))));
        ++outBits;
    }
    static void AppendBits(std::vector<BYTE>& out, size_t& outBits, uint64_t value, unsigned count) {
        while (count--)
            AppendBit(out, outBits, static_cast<uint32_t>((value >> count) & 1u));
    }

private:
    const BYTE* bytes_;
    size_t bits_;
};

// Bit positions where `mark` starts (at or after the stream header).
void FindMarks(const BYTE* bytes, size_t size, std::vector<size_t>& blocks, std::vector<size_t>& ends) {
    // A mark that ends within byte j holds byte j - 2 whole, as bits 16 - s to 23 - s of the mark
    // for the shift s: only bytes that can be one of those are worth the eight shifted compares.
    std::array<bool, 256> inMark{};
    for (unsigned s = 0; s < 8; ++s) {
        inMark[(kBlockMark >> (16 - s)) & 0xFFu] = true;
        inMark[(kEndMark >> (16 - s)) & 0xFFu] = true;
    }
    uint64_t window = 0;
    for (size_t j = 0; j < size; ++j) {
        window = (window << 8) | bytes[j];
        if (j < 5 || !inMark[bytes[j - 2]]) continue;
        // The last byte read ends at bit 8j + 7; a mark ending s bits before it starts 47 bits earlier.
        for (unsigned s = 0; s < 8; ++s) {
            const uint64_t bits = (window >> s) & kMask48;
            if (bits != kBlockMark && bits != kEndMark) continue;
            const size_t end = j * 8 + 7 - s;
            if (end + 1 < 48 + kHeaderBits) continue;
            (bits == kBlockMark ? blocks : ends).push_back(end + 1 - 48);
        }
    }
    std::sort(blocks.begin(), blocks.end());
    std::sort(ends.begin(), ends.end());
}

// One block as a stream of its own, unpacked; nullopt unless it unpacks whole and ends exactly.
// A block that comes to more than maxUnpacked is not handed to the library: the stream as a
// whole is then past its declared size, which the caller's unpacking in one piece decides.
std::optional<std::vector<BYTE>> UnpackBlock(const BitSource& source, BYTE sizeDigit, size_t from, size_t to,
                                             uint32_t blockCrc, size_t maxUnpacked, bool* tooLarge) {
    if (auto fast = UnpackBzip2Block(source.bytes(), source.bits() / 8, from, to, sizeDigit, blockCrc,
                                     maxUnpacked, tooLarge))
        return fast;
    if (*tooLarge) return std::nullopt;
    // Whatever that decoder does not take, the library decides.
    std::vector<BYTE> packed{'B', 'Z', 'h', sizeDigit};
    packed.reserve((to - from) / 8 + 16);
    size_t bits = kHeaderBits;
    source.CopyTo(from, to, packed, bits);
    BitSource::AppendBits(packed, bits, kEndMark, 48);
    BitSource::AppendBits(packed, bits, blockCrc, 32);
    std::vector<BYTE> out;
    if (!UnpackStream(packed.data(), packed.size(), maxUnpacked, &out, true)) return std::nullopt;
    return out;
}

// True when the stream was unpacked block by block into `unpacked` (exactly `target` bytes).
bool UnpackInParallel(const BYTE* stored, size_t size, size_t target, std::vector<BYTE>* unpacked) {
    if (target < kMinParallelUnpacked || size < 4 || size > kMax32 || stored[0] != 'B' || stored[1] != 'Z' ||
        stored[2] != 'h' || stored[3] < '1' || stored[3] > '9')
        return false;
    std::vector<size_t> blocks, ends;
    FindMarks(stored, size, blocks, ends);
    const BitSource source(stored, size);
    if (blocks.size() < 2 || blocks.front() != kHeaderBits || ends.empty()) return false;
    // The stream's end is the last end mark with its CRC inside the data and after every block.
    const size_t streamEnd = ends.back();
    if (streamEnd <= blocks.back() || streamEnd + 48 + 32 > source.bits()) return false;
    std::vector<uint32_t> crcs(blocks.size());
    for (size_t i = 0; i < blocks.size(); ++i) {
        const size_t next = i + 1 < blocks.size() ? blocks[i + 1] : streamEnd;
        if (next < blocks[i] + 48 + 32) return false;
        crcs[i] = source.Read(blocks[i] + 48, 32);
    }
    uint32_t combined = 0;
    for (const uint32_t crc : crcs)
        combined = ((combined << 1) | (combined >> 31)) ^ crc;
    if (combined != source.Read(streamEnd + 48, 32)) return false;

    std::vector<std::optional<std::vector<BYTE>>> pieces(blocks.size());
    // Blocks that unpack to more than the declared size together stop early: what the pieces hold
    // stays within the declared size and one piece in work per thread. A block past what is left
    // ends the attempt at once, and the blocks not yet begun are skipped.
    std::atomic<size_t> done{0};
    std::atomic<bool> tooLarge{false};
    const auto unpack = [&](size_t i) {
        const size_t before = done.load();
        if (before > target || tooLarge.load()) return;
        const size_t next = i + 1 < blocks.size() ? blocks[i + 1] : streamEnd;
        bool large = false;
        pieces[i] = UnpackBlock(source, stored[3], blocks[i], next, crcs[i], target - before, &large);
        if (pieces[i]) done += pieces[i]->size();
        if (large) tooLarge = true;
    };
    // A stream this much smaller than its unpacked size holds little but runs (a bomb is made so):
    // its first block is unpacked before the others begin, and when that one fails (alone past
    // the declared size, say), no other block is worked on.
    const size_t first = target / kRunsRatio > size ? 1 : 0;
    if (first) {
        unpack(0);
        if (!pieces[0]) return false;
    }
    engine::util::RunSlotsInParallel(
        blocks.size() - first, [&](size_t k) { unpack(k + first); }, engine::util::kMaxDecodeThreads);
    size_t total = 0;
    for (const auto& piece : pieces) {
        if (!piece) return false;
        total += piece->size();
    }
    if (total != target) return false;
    unpacked->resize(target);
    size_t at = 0;
    for (const auto& piece : pieces) {
        if (!piece->empty()) std::memcpy(unpacked->data() + at, piece->data(), piece->size());
        at += piece->size();
    }
    return true;
}

// --- Packing a bzip2 stream block by block on several threads, to the same bytes.
// The library cuts its input into blocks by the run-length stage: a block is full once it holds
// at least 100 000 x block size - 19 bytes, and the byte just read, a run of one that is not yet
// in any block, begins the next block. Replaying that stage finds where each block's input begins;
// each piece packed alone gives a stream of exactly that one block, whose bits are those the
// library writes for it in the whole stream. The blocks are joined behind one header and closed
// by the end mark with the combined CRC.

// Input offsets where the library starts a new block; false when the replay does not end a block
// on a run of one (then the stream is packed in one piece).
bool BlockStarts(const BYTE* records, size_t size, int blockSize, std::vector<size_t>& starts) {
    const size_t full = size_t{100000} * static_cast<size_t>(blockSize) - 19;
    starts.assign(1, 0);
    unsigned run = 256; // no byte yet
    unsigned length = 0;
    size_t filled = 0;
    const auto pair = [](unsigned n) -> size_t { return n < 4 ? n : 5; };
    for (size_t i = 0; i < size; ++i) {
        if (filled >= full) {
            if (length != 1 || run != records[i - 1]) return false;
            starts.push_back(i - 1);
            filled = 0;
        }
        const unsigned byte = records[i];
        if (byte != run && length == 1) {
            ++filled;
            run = byte;
        } else if (byte != run || length == 255) {
            if (run < 256) filled += pair(length);
            run = byte;
            length = 1;
        } else {
            ++length;
        }
    }
    return true;
}

// The bits of the one block of a stream the library packed: [32, end); nullopt unless the stream
// ends in the end mark with the block's CRC and zero padding, in one way only.
std::optional<std::pair<size_t, uint32_t>> OnlyBlock(const std::vector<BYTE>& stream) {
    const BitSource source(stream.data(), stream.size());
    if (source.bits() < kHeaderBits + 48 + 32 + 48 + 32 ||
        (uint64_t{source.Read(kHeaderBits, 16)} << 32 | source.Read(kHeaderBits + 16, 32)) != kBlockMark)
        return std::nullopt;
    const uint32_t crc = source.Read(kHeaderBits + 48, 32);
    std::optional<std::pair<size_t, uint32_t>> found;
    for (unsigned pad = 0; pad < 8; ++pad) {
        const size_t end = source.bits() - pad - 80;
        if (end < kHeaderBits + 80 || source.Read(end + 80, pad) != 0) continue;
        const uint64_t mark = uint64_t{source.Read(end, 16)} << 32 | source.Read(end + 16, 32);
        if (mark != kEndMark || source.Read(end + 48, 32) != crc) continue;
        if (found) return std::nullopt;
        found = std::pair{end, crc};
    }
    return found;
}

bool CompressInParallel(const BYTE* records, size_t size, int blockSize, size_t capacity,
                        std::vector<BYTE>* out) {
    if (size < kMinParallelPacked || blockSize < 1 || blockSize > 9) return false;
    std::vector<size_t> starts;
    if (!BlockStarts(records, size, blockSize, starts) || starts.size() < 2) return false;
    std::vector<std::vector<BYTE>> pieces(starts.size());
    std::vector<std::optional<std::pair<size_t, uint32_t>>> blocks(starts.size());
    engine::util::RunSlotsInParallel(starts.size(), [&](size_t i) {
        const size_t from = starts[i], to = i + 1 < starts.size() ? starts[i + 1] : size;
        const double bound = static_cast<double>(to - from) * 1.01 + 600.0;
        unsigned int room = static_cast<unsigned int>(bound);
        std::vector<BYTE>& piece = pieces[i];
        piece.resize(room);
        if (BZ2_bzBuffToBuffCompress(reinterpret_cast<char*>(piece.data()), &room,
                                     const_cast<char*>(reinterpret_cast<const char*>(records + from)),
                                     static_cast<unsigned int>(to - from), blockSize, 0,
                                     kP3DBzip2WorkFactor) != BZ_OK)
            return;
        piece.resize(room);
        blocks[i] = OnlyBlock(piece);
    });
    std::vector<BYTE> joined{'B', 'Z', 'h', static_cast<BYTE>('0' + blockSize)};
    size_t bits = kHeaderBits;
    uint32_t combined = 0;
    for (size_t i = 0; i < starts.size(); ++i) {
        if (!blocks[i]) return false;
        BitSource(pieces[i].data(), pieces[i].size()).CopyTo(kHeaderBits, blocks[i]->first, joined, bits);
        std::vector<BYTE>().swap(pieces[i]);
        combined = ((combined << 1) | (combined >> 31)) ^ blocks[i]->second;
        if (joined.size() > capacity) return false;
    }
    BitSource::AppendBits(joined, bits, kEndMark, 48);
    BitSource::AppendBits(joined, bits, combined, 32);
    if (joined.size() > capacity) return false;
    *out = std::move(joined);
    return true;
}
} // namespace

HRESULT AppendP3DChunk(std::vector<BYTE>& out, const BYTE* records, size_t size, P3DChunkPacking packing) {
    if (size > kMax32 || (!records && size)) return E_INVALIDARG;
    P3DChunkHeader header;
    header.unpackedSize = static_cast<DWORD>(size);
    std::vector<BYTE> compressed;
    bool useCompressed = false;
    if (packing.mode != P3DChunkPacking::Mode::kStored) {
        const bool smallest = packing.mode == P3DChunkPacking::Mode::kSmallest;
        if (Compress(records, size, smallest ? kP3DBzip2SmallBlockSize : kP3DBzip2BlockSize, &compressed)) {
            useCompressed =
                !smallest || static_cast<float>(size) / (packing.thresholdPercent / 100.0f + 1.0f) >
                                 static_cast<float>(compressed.size());
        }
    }
    const BYTE* stored = useCompressed ? compressed.data() : records;
    const size_t storedSize = useCompressed ? compressed.size() : size;
    header.type = useCompressed ? kP3DChunkCompressed : kP3DChunkStored;
    header.storedSize = static_cast<DWORD>(storedSize);
    header.crc = Crc32Of(stored, storedSize);
    AppendHeader(out, header);
    if (storedSize) out.insert(out.end(), stored, stored + storedSize);
    return S_OK;
}

const char* P3DChunkStateText(P3DChunkState state) {
    switch (state) {
    case P3DChunkState::kSound:
        return "ok";
    case P3DChunkState::kCrcMismatch:
        return "CRC mismatch";
    case P3DChunkState::kUnpackFailed:
        return "unpacking failed";
    case P3DChunkState::kCut:
        return "cut off";
    case P3DChunkState::kTooLarge:
        return "too large";
    }
    return "?";
}

P3DChunkState UnpackP3DChunk(const P3DChunkHeader& header, const BYTE* stored, std::vector<BYTE>* unpacked,
                             DWORD* computedCrc, size_t maxUnpacked) {
    unpacked->clear();
    const DWORD crc = Crc32Of(stored, header.storedSize);
    if (computedCrc) *computedCrc = crc;
    if (crc != header.crc) return P3DChunkState::kCrcMismatch;
    if (header.unpackedSize > maxUnpacked) return P3DChunkState::kTooLarge;
    if (header.type == kP3DChunkStored) {
        if (header.storedSize != header.unpackedSize) return P3DChunkState::kUnpackFailed;
        unpacked->assign(stored, stored + header.storedSize);
        return P3DChunkState::kSound;
    }
    if (header.type != kP3DChunkCompressed) return P3DChunkState::kUnpackFailed;
    if (UnpackInParallel(stored, header.storedSize, header.unpackedSize, unpacked))
        return P3DChunkState::kSound;
    if (!UnpackStream(stored, header.storedSize, header.unpackedSize, unpacked, false) ||
        unpacked->size() != header.unpackedSize) {
        unpacked->clear();
        return P3DChunkState::kUnpackFailed;
    }
    return P3DChunkState::kSound;
}

// --- Writer.

P3DFileWriter::P3DFileWriter(const GUID& formatGuid) : P3DFileWriter(MakeP3DFileHeader(formatGuid)) {}

P3DFileWriter::P3DFileWriter(const P3DFileHeader& header) {
    bytes_.resize(kP3DFileHeaderSize);
    StoreP3DFileHeader(header, bytes_.data());
}

HRESULT P3DFileWriter::WriteChunk(const BYTE* records, size_t size, P3DChunkPacking packing) {
    if (finished_) return E_UNEXPECTED;
    if (size > kMax32) return E_INVALIDARG;
    const size_t before = bytes_.size();
    const HRESULT hr = AppendP3DChunk(bytes_, records, size, packing);
    if (FAILED(hr)) return hr;
    if (bytes_.size() + kP3DChunkHeaderSize + kP3DDigestSize > kMax32) {
        bytes_.resize(before);
        return E_FAIL;
    }
    ++chunks_;
    return S_OK;
}

HRESULT P3DFileWriter::Finish(std::vector<BYTE>* file) {
    if (finished_ || !file) return finished_ ? E_UNEXPECTED : E_INVALIDARG;
    finished_ = true;
    P3DChunkHeader end;
    end.type = kP3DChunkEnd;
    AppendHeader(bytes_, end);
    Sha512Digest sha;
    sha.Update(bytes_.data(), bytes_.size());
    BYTE digest[kP3DDigestSize];
    sha.Final(digest);
    bytes_.insert(bytes_.end(), digest, digest + sizeof digest);
    *file = std::move(bytes_);
    bytes_.clear();
    return S_OK;
}

HRESULT P3DFileWriter::Finish(BYTE** data, DWORD* size) {
    if (!data || !size) return E_INVALIDARG;
    *data = nullptr;
    *size = 0;
    std::vector<BYTE> file;
    const HRESULT hr = Finish(&file);
    if (FAILED(hr)) return hr;
    *data = new BYTE[file.size()];
    std::memcpy(*data, file.data(), file.size());
    *size = static_cast<DWORD>(file.size());
    return S_OK;
}

// --- Reader.

const char* P3DDigestStateText(P3DDigestState state) {
    switch (state) {
    case P3DDigestState::kValid:
        return "ok";
    case P3DDigestState::kMismatch:
        return "mismatch";
    case P3DDigestState::kMissing:
        return "missing";
    }
    return "?";
}

P3DFileReader::P3DFileReader(const BYTE* data, size_t size, P3DReadLimits limits)
    : data_(data), size_(data ? size : 0), limits_(limits) {}

P3DHeaderCheck P3DFileReader::CheckHeader(const GUID* const* accepted) {
    const P3DHeaderCheck check = CheckP3DFileHeader(data_, size_, accepted, &header_);
    headerOk_ = check == P3DHeaderCheck::kOk;
    if (!readAhead_) done_ = !headerOk_; // chunks read ahead keep how reading ended
    return check;
}

const char* P3DStopText(P3DStop stop) {
    switch (stop) {
    case P3DStop::kEndChunk:
        return "end chunk";
    case P3DStop::kOtherChunk:
        return "chunk of unknown type";
    case P3DStop::kDataEnded:
        return "data ended without end chunk";
    case P3DStop::kCutHeader:
        return "data ended inside a chunk header";
    case P3DStop::kCutChunk:
        return "data ended inside a chunk";
    }
    return "?";
}

void P3DFileReader::Stop(P3DStop stop, size_t offset) {
    done_ = true;
    end_.stop = stop;
    end_.stopOffset = offset;
}

bool P3DFileReader::NextChunk(P3DChunkInfo* info, P3DCursor* records) {
    if (!readAhead_) return ReadNextChunk(info, records);
    *records = P3DCursor();
    if (!headerOk_ || handedOut_ >= ahead_.size()) return false;
    const ReadChunk& chunk = ahead_[handedOut_++];
    *info = chunk.info;
    *records = chunk.records;
    return true;
}

void P3DFileReader::ReadAhead() {
    if (readAhead_ || !headerOk_) return;
    P3DChunkInfo info;
    P3DCursor records;
    while (ReadNextChunk(&info, &records)) {
        ReadChunk chunk{info, {}, records};
        if (records.Size() && records.Here() == unpacked_.data()) {
            chunk.unpacked = std::move(unpacked_);
            chunk.records = P3DCursor(chunk.unpacked.data(), chunk.unpacked.size());
        }
        ahead_.push_back(std::move(chunk));
    }
    readAhead_ = true;
}

bool P3DFileReader::ReadNextChunk(P3DChunkInfo* info, P3DCursor* records) {
    *records = P3DCursor();
    if (done_) return false;
    if (offset_ >= size_) {
        Stop(P3DStop::kDataEnded, offset_);
        return false;
    }
    P3DChunkHeader header;
    if (!LoadP3DChunkHeader(data_ + offset_, size_ - offset_, &header)) {
        Stop(P3DStop::kCutHeader, offset_);
        return false;
    }
    if (!IsP3DDataChunk(header.type)) {
        Stop(header.type == kP3DChunkEnd ? P3DStop::kEndChunk : P3DStop::kOtherChunk, offset_);
        end_.stopHeader = header;
        const size_t digestAt = offset_ + kP3DChunkHeaderSize;
        if (end_.stop == P3DStop::kEndChunk && size_ - digestAt >= kP3DDigestSize) {
            Sha512Digest sha;
            sha.Update(data_, digestAt);
            BYTE digest[kP3DDigestSize];
            sha.Final(digest);
            end_.digest = std::memcmp(digest, data_ + digestAt, kP3DDigestSize) == 0
                              ? P3DDigestState::kValid
                              : P3DDigestState::kMismatch;
            end_.trailingBytes = size_ - digestAt - kP3DDigestSize;
        }
        return false;
    }
    P3DChunkInfo chunk;
    chunk.offset = offset_;
    chunk.header = header;
    const size_t storedAt = offset_ + kP3DChunkHeaderSize;
    const size_t available = size_ - storedAt;
    if (header.storedSize > available) {
        // Nothing can follow a chunk whose bytes run past the data.
        chunk.state = P3DChunkState::kCut;
        chunk.computedCrc = Crc32Of(data_ + storedAt, available);
        chunks_.push_back(chunk);
        *info = chunk;
        Stop(P3DStop::kCutChunk, offset_);
        return true;
    }
    const BYTE* stored = data_ + storedAt;
    if (header.type == kP3DChunkStored) {
        // A stored chunk is read in place.
        chunk.computedCrc = Crc32Of(stored, header.storedSize);
        if (chunk.computedCrc != header.crc)
            chunk.state = P3DChunkState::kCrcMismatch;
        else if (header.storedSize != header.unpackedSize)
            chunk.state = P3DChunkState::kUnpackFailed;
        else
            *records = P3DCursor(stored, header.storedSize);
    } else {
        const size_t scaled = size_ > SIZE_MAX / std::max<size_t>(limits_.unpackRatio, 1)
                                  ? SIZE_MAX
                                  : size_ * limits_.unpackRatio;
        const size_t budget = std::min(limits_.maxUnpackedTotal, std::max(limits_.unpackFloor, scaled));
        const size_t left = budget > unpackedTotal_ ? budget - unpackedTotal_ : 0;
        chunk.state = UnpackP3DChunk(header, stored, &unpacked_, &chunk.computedCrc,
                                     std::min(limits_.maxUnpackedChunk, left));
        if (chunk.state == P3DChunkState::kSound) {
            unpackedTotal_ += unpacked_.size();
            *records = P3DCursor(unpacked_.data(), unpacked_.size());
        } else if (chunk.state == P3DChunkState::kUnpackFailed) {
            // A stream that gave other than its unpacked size was unpacked up to that size all the
            // same: it costs the budget, or a file of such chunks would unpack each one in full.
            unpackedTotal_ += header.unpackedSize;
        }
    }
    offset_ = storedAt + header.storedSize;
    chunks_.push_back(chunk);
    *info = chunk;
    return true;
}

size_t P3DFileReader::DamagedChunks() const {
    return static_cast<size_t>(std::count_if(chunks_.begin(), chunks_.end(), [](const P3DChunkInfo& c) {
        return c.state != P3DChunkState::kSound;
    }));
}

bool P3DFileReader::IsWhole() const {
    return headerOk_ && done_ && DamagedChunks() == 0 && end_.stop == P3DStop::kEndChunk &&
           end_.digest == P3DDigestState::kValid && end_.trailingBytes == 0;
}
