// Recognising and unpacking "wq5!" object containers.
#include "formats/importers/records/object_container.h"
#include "formats/importers/records/import_cursor.h"
#include "formats/importers/records/object_body.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t kBodyStartOffset = 8;
constexpr size_t kCompressedOffset = 12;
constexpr size_t kBufferSizeOffset = 16;

bool HeaderLooksRight(const BYTE* data, size_t size) {
    return data && size >= 16 && std::memcmp(data, kObjectContainerMagic, 4) == 0 &&
           LoadLE32(data + 4) == 0 && LoadLE32(data + kCompressedOffset) <= 1;
}

bool BodyHeadLooksRight(const BYTE* head) {
    return std::memcmp(head, kObjectBodyMagic, 4) == 0 && LoadLE32(head + 8) == kObjectBodyVersion;
}

// Inflates at most limit bytes; the result tells whether the stream ended.
enum class Inflated { Error, More, End };
Inflated InflateUpTo(const BYTE* in, size_t inSize, size_t limit, std::vector<BYTE>* out) {
    out->clear();
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return Inflated::Error;
    z.next_in = const_cast<Bytef*>(in);
    z.avail_in = static_cast<uInt>(std::min<size_t>(inSize, UINT32_MAX));
    int status = Z_OK;
    while (out->size() < limit) {
        const size_t chunk = std::min<size_t>(limit - out->size(), std::max<size_t>(out->size(), 1 << 16));
        const size_t before = out->size();
        out->resize(before + chunk);
        z.next_out = out->data() + before;
        z.avail_out = static_cast<uInt>(chunk);
        status = inflate(&z, Z_NO_FLUSH);
        out->resize(before + (chunk - z.avail_out));
        if (status == Z_STREAM_END) break;
        if (status != Z_OK) break;
        if (z.avail_out != 0 && z.avail_in == 0) break; // the input ran out mid-stream
    }
    inflateEnd(&z);
    if (status == Z_STREAM_END) return Inflated::End;
    if (status == Z_OK || status == Z_BUF_ERROR)
        return out->size() >= limit ? Inflated::More : Inflated::Error;
    return Inflated::Error;
}

} // namespace

bool IsObjectContainerData(const BYTE* data, DWORD size) {
    if (!HeaderLooksRight(data, size)) return false;
    const uint32_t start = LoadLE32(data + kBodyStartOffset);
    if (start > size) return false;
    if (LoadLE32(data + kCompressedOffset) == 1) {
        std::vector<BYTE> head;
        if (InflateUpTo(data + start, size - start, kObjectBodyHeaderSize, &head) != Inflated::More)
            return false;
        return BodyHeadLooksRight(head.data());
    }
    return size - start >= kObjectBodyHeaderSize && BodyHeadLooksRight(data + start);
}

bool UnpackObjectContainer(const BYTE* data, size_t size, std::vector<BYTE>* body) {
    body->clear();
    if (!HeaderLooksRight(data, size) || size < kObjectContainerHeaderSize) return false;
    const uint32_t start = LoadLE32(data + kBodyStartOffset);
    const uint32_t limit = LoadLE32(data + kBufferSizeOffset);
    if (start > size) return false;
    if (LoadLE32(data + kCompressedOffset) == 1)
        return InflateUpTo(data + start, size - start, limit, body) != Inflated::Error;
    // A stored body is copied up to the end of the data, but never past the announced size.
    body->assign(data + start, data + start + std::min<size_t>(size - start, limit));
    return true;
}
