/*
 * Turns zlib and raw deflate bytes held in memory into plain bytes by three routes that share one
 * set of result codes. Two drive zlib in a loop, one appending to a vector that grows in steps,
 * one filling a fixed room; both feed the input in pieces and leave the release of zlib's state to
 * a local guard. The third gives the whole input to libdeflate in a single call.
 */
#include "platform/inflate/inflate.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <climits>

namespace platform::inflate {

namespace {

// Ends the stream however the inflation leaves (a buffer that cannot grow throws).
struct Stream {
    // Zeroed because inflateInit2 reads the allocator fields, and null there selects zlib's own
    // allocator.
    z_stream z{};
    // Set once inflateInit2 has succeeded, so the destructor never ends a stream that was not set
    // up.
    bool open = false;
    ~Stream() {
        if (open) inflateEnd(&z);
    }
};

} // namespace

Inflated Inflate(platform::base::ByteView in, const InflateOptions& options, std::vector<uint8_t>* out) {
    Stream stream;
    z_stream& z = stream.z;
    // Negative window bits tell zlib to expect bare deflate data with no header and no checksum.
    if (inflateInit2(&z, options.format == Format::kRaw ? -MAX_WBITS : MAX_WBITS) != Z_OK)
        return Inflated::kNoMemory;
    stream.open = true;
    if (!options.dictionary.Empty() &&
        inflateSetDictionary(&z, options.dictionary.Data(), static_cast<uInt>(options.dictionary.Size())) !=
            Z_OK)
        return Inflated::kDamaged;

    // zlib counts in 32 bits: larger inputs and rooms go in pieces.
    const uint8_t* next = in.Data();
    size_t unread = in.Size();
    const size_t start = out->size();
    const size_t firstRoom = std::max<size_t>(options.firstRoom, 1);
    size_t produced = 0;
    while (produced < options.limit) {
        // With a limit of 200000 and a first room of 65536, full rounds offer 65536, 65536 and
        // 68928 bytes: the total doubles until the limit cuts the last round.
        const size_t room =
            std::min<size_t>({options.limit - produced, std::max(produced, firstRoom), size_t{UINT_MAX}});
        if (z.avail_in == 0 && unread) {
            const size_t piece = std::min<size_t>(unread, UINT_MAX);
            z.next_in = const_cast<Bytef*>(next);
            z.avail_in = static_cast<uInt>(piece);
            next += piece;
            unread -= piece;
        }
        // Exactly the room asked for: resize alone may double the block past the limit.
        if (start + produced + room > out->capacity()) out->reserve(start + produced + room);
        out->resize(start + produced + room);
        z.next_out = out->data() + start + produced;
        z.avail_out = static_cast<uInt>(room);
        const int status = ::inflate(&z, Z_NO_FLUSH);
        produced += room - z.avail_out;
        // Drops the unfilled tail before the returns below, so *out ends at the last byte that
        // came out.
        out->resize(start + produced);
        if (status == Z_STREAM_END) return Inflated::kEnd;
        if (status == Z_MEM_ERROR) return Inflated::kNoMemory;
        // Z_BUF_ERROR lands here as well: a round that can neither read nor write means the stream
        // stopped early.
        if (status != Z_OK) return Inflated::kDamaged;
        if (z.avail_out != 0 && z.avail_in == 0 && unread == 0) return Inflated::kDamaged; // cut short
    }
    return Inflated::kLimit;
}

Inflated InflateInto(platform::base::ByteView in, Format format, uint8_t* out, size_t size, size_t* written) {
    *written = 0;
    Stream stream;
    z_stream& z = stream.z;
    if (inflateInit2(&z, format == Format::kRaw ? -MAX_WBITS : MAX_WBITS) != Z_OK) return Inflated::kNoMemory;
    stream.open = true;
    const uint8_t* next = in.Data();
    size_t unread = in.Size();
    size_t produced = 0;
    uint8_t spare = 0; // one byte past the room tells a longer stream apart
    for (;;) {
        if (z.avail_in == 0 && unread) {
            const size_t piece = std::min<size_t>(unread, UINT_MAX);
            z.next_in = const_cast<Bytef*>(next);
            z.avail_in = static_cast<uInt>(piece);
            next += piece;
            unread -= piece;
        }
        // Once the room is full, or at once when size is 0, output goes to the spare byte. With
        // size 10, a 10-byte stream can still reach its end there and give kEnd; an 11th byte
        // gives kLimit with *written left at 10.
        const bool past = produced == size;
        const size_t room = past ? 1 : std::min<size_t>(size - produced, UINT_MAX);
        z.next_out = past ? &spare : out + produced;
        z.avail_out = static_cast<uInt>(room);
        const int status = ::inflate(&z, Z_NO_FLUSH);
        const size_t got = room - z.avail_out;
        if (past && got) return Inflated::kLimit;
        produced += got;
        *written = produced;
        if (status == Z_STREAM_END) return Inflated::kEnd;
        if (status == Z_MEM_ERROR) return Inflated::kNoMemory;
        if (status != Z_OK && status != Z_BUF_ERROR) return Inflated::kDamaged;
        // No progress possible: the input is used up before the stream's end.
        if (z.avail_in == 0 && unread == 0 && (status == Z_BUF_ERROR || z.avail_out != 0))
            return Inflated::kDamaged;
    }
}

Inflated InflateWhole(platform::base::ByteView in, Format format, uint8_t* out, size_t size, size_t* consumed,
                      size_t* written) {
    *consumed = 0;
    *written = 0;
    libdeflate_decompressor* decompressor = libdeflate_alloc_decompressor();
    if (!decompressor) return Inflated::kNoMemory;
    size_t in_bytes = 0, out_bytes = 0;
    // Asking for both counts lets the stream be shorter than the input and the room; without
    // out_bytes libdeflate reports a part-filled room as an error.
    const libdeflate_result result =
        format == Format::kRaw ? libdeflate_deflate_decompress_ex(decompressor, in.Data(), in.Size(), out,
                                                                  size, &in_bytes, &out_bytes)
                               : libdeflate_zlib_decompress_ex(decompressor, in.Data(), in.Size(), out, size,
                                                               &in_bytes, &out_bytes);
    libdeflate_free_decompressor(decompressor);
    switch (result) {
    case LIBDEFLATE_SUCCESS:
        *consumed = in_bytes;
        *written = out_bytes;
        return Inflated::kEnd;
    case LIBDEFLATE_INSUFFICIENT_SPACE:
        return Inflated::kLimit;
    default:
        return Inflated::kDamaged;
    }
}

} // namespace platform::inflate
