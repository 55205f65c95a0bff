// The one bounded inflate of the system: zlib and raw deflate streams held in memory, inflated
// into a growing buffer that never passes the caller's limit and grows only with what really
// comes out, so a size that a file announces costs nothing until the stream delivers it.
#pragma once

#include "platform/base/byte_view.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform::inflate {

enum class Format : uint8_t {
    kRaw,  // a bare deflate stream (ZIP members, MSZIP blocks, SP3D scenes)
    kZlib, // the two-byte zlib header, the stream and its Adler-32
};

enum class Inflated : uint8_t {
    kEnd,      // the stream ended within the limit
    kLimit,    // limit bytes came out before the stream ended (a limit of 0 inflates nothing)
    kDamaged,  // the stream is damaged or cut short
    kNoMemory, // zlib could not allocate its state
};

struct InflateOptions {
    Format format = Format::kZlib;
    // At most this many bytes are appended.
    size_t limit = 0;
    // Room for the first output; after it the room doubles with what came out, up to the limit.
    size_t firstRoom = 64 * 1024;
    // The preset dictionary of a raw stream (MSZIP: the previous block). It may lie in *out: it is
    // taken before *out grows.
    platform::base::ByteView dictionary;
};

// Appends what in inflates to (at most options.limit bytes) to *out. Whatever the result, *out
// holds the bytes that came out. A caller that needs a stream of exactly N bytes asks for N + 1
// and takes kEnd with N bytes appended. Throws std::bad_alloc when *out cannot grow.
Inflated Inflate(platform::base::ByteView in, const InflateOptions& options, std::vector<uint8_t>* out);
// Inflates into the caller's room of `size` bytes at out, allocating nothing for the output, so a
// caller that knows the size hands the bytes on without a copy: kEnd when the stream ended within
// the room, kLimit when it gives more than `size` bytes. *written gets the bytes written; only
// those are touched.
Inflated InflateInto(platform::base::ByteView in, Format format, uint8_t* out, size_t size, size_t* written);
// Inflates a whole stream that starts at in's first byte into the caller's room of `size` bytes in
// one pass, about twice as fast as the streaming inflate above, for callers that hold the whole
// input and know the size. kEnd when the stream ended within the room, with *consumed (the
// stream's bytes, trailer included) and *written; kLimit when it gives more than `size` bytes;
// kDamaged when it is damaged or cut short. Unlike InflateInto, the room may be written beyond
// *written whatever the result, so a caller that falls back to the streaming inflate on anything
// but kEnd keeps only what that one writes.
Inflated InflateWhole(platform::base::ByteView in, Format format, uint8_t* out, size_t size, size_t* consumed,
                      size_t* written);
// The same with the default first room and no dictionary.
inline Inflated Inflate(platform::base::ByteView in, Format format, size_t limit, std::vector<uint8_t>* out) {
    InflateOptions options;
    options.format = format;
    options.limit = limit;
    return Inflate(in, options, out);
}

} // namespace platform::inflate
