#include "platform/inflate/inflate.h"

#include <zlib.h>

#include <algorithm>
#include <climits>

namespace platform::inflate {

namespace {

// Ends the stream however the inflation leaves (a buffer that cannot grow throws).
struct Stream {
    z_stream z{};
    bool open = false;
    ~Stream() {
        if (open) inflateEnd(&z);
    }
};

} // namespace

Inflated Inflate(platform::base::ByteView in, const InflateOptions& options, std::vector<uint8_t>* out) {
    Stream stream;
    z_stream& z = stream.z;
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
        out->resize(start + produced);
        if (status == Z_STREAM_END) return Inflated::kEnd;
        if (status == Z_MEM_ERROR) return Inflated::kNoMemory;
        if (status != Z_OK) return Inflated::kDamaged;
        if (z.avail_out != 0 && z.avail_in == 0 && unread == 0) return Inflated::kDamaged; // cut short
    }
    return Inflated::kLimit;
}

} // namespace platform::inflate
