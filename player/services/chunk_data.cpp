#include "player/services/chunk_data.h"

#include <bzlib.h>
#include <zlib.h>

#include <algorithm>
#include <climits>
#include <new>

namespace player {

void IncrementalChunkData::AddCrc(const BYTE* bytes, size_t count) {
    while (count > 0) {
        const uInt piece = static_cast<uInt>(std::min<size_t>(count, UINT_MAX));
        crc_ = static_cast<uint32_t>(crc32(crc_, bytes, piece));
        bytes += piece;
        count -= piece;
    }
}

bool IncrementalChunkData::Put(const BYTE* bytes, size_t count) {
    // The header's unpacked size bounds the stream: a chunk that would give more is damaged, and
    // keeps only what fits (whatever the blocks its bytes came in).
    const size_t room = unpackedSize_ - (dropped_ + stream_.size());
    stream_.insert(stream_.end(), bytes, bytes + std::min(count, room));
    if (count > room) failed_ = true;
    return !failed_;
}

bool IncrementalChunkData::Append(const BYTE* bytes, size_t count) {
    AddCrc(bytes, count);
    if (failed_) return false;
    return Put(bytes, count);
}

void IncrementalChunkData::Compact() {
    if (readPos_ < 4096 || readPos_ < stream_.size() / 2) return;
    stream_.erase(stream_.begin(), stream_.begin() + static_cast<std::ptrdiff_t>(readPos_));
    dropped_ += readPos_;
    readPos_ = 0;
}

IncrementalDecompressingData::IncrementalDecompressingData(DWORD unpackedSize)
    : IncrementalChunkData(unpackedSize) {
    auto* bz = new bz_stream{};
    bz_ = bz;
    started_ = BZ2_bzDecompressInit(bz, 0, 0) == BZ_OK;
    if (!started_) failed_ = true;
}

IncrementalDecompressingData::~IncrementalDecompressingData() {
    auto* bz = static_cast<bz_stream*>(bz_);
    if (started_) BZ2_bzDecompressEnd(bz);
    delete bz;
}

bool IncrementalDecompressingData::Append(const BYTE* bytes, size_t count) {
    AddCrc(bytes, count);
    if (failed_) return false;
    if (ended_) {
        // Stored bytes after the end of the stream: the chunk is not what its header says.
        if (count > 0) failed_ = true;
        return !failed_;
    }
    auto* bz = static_cast<bz_stream*>(bz_);
    BYTE window[kWindow];
    while (count > 0 && !ended_) {
        const unsigned piece = static_cast<unsigned>(std::min<size_t>(count, UINT_MAX / 2));
        bz->next_in = reinterpret_cast<char*>(const_cast<BYTE*>(bytes));
        bz->avail_in = piece;
        // Run the decompressor until it has taken this input and has nothing more to give.
        for (;;) {
            bz->next_out = reinterpret_cast<char*>(window);
            bz->avail_out = kWindow;
            const int result = BZ2_bzDecompress(bz);
            const size_t made = kWindow - bz->avail_out;
            // What a failing round still gave is kept, so the bytes read do not depend on how the
            // input was split.
            if (made > 0 && !Put(window, made)) return false;
            if (result != BZ_OK && result != BZ_STREAM_END) {
                failed_ = true;
                return false;
            }
            if (result == BZ_STREAM_END) {
                ended_ = true;
                break;
            }
            // A round that made nothing while input is left waits for more input; with no input
            // left and a full window there may be more output.
            if (made < kWindow && bz->avail_in == 0) break;
            if (made == 0) break;
        }
        const size_t used = piece - bz->avail_in;
        bytes += used;
        count -= used;
        if (ended_) {
            if (count > 0) failed_ = true;
            break;
        }
        if (used == 0) break;
    }
    return !failed_;
}

} // namespace player
