#include "persistence/db/blob.h"

#include "platform/base/little_endian.h"
#include "platform/inflate/inflate.h"

#include <zlib.h>

#include <algorithm>
#include <limits>

namespace persistence::db {

namespace {

// One compressor per thread, reset between blobs: setting one up clears a few hundred kilobytes of
// tables, which costs more than compressing a small chunk. A reset stream compresses exactly as a
// new one does.
struct Compressor {
    z_stream z{};
    bool ready = false;
    Compressor() { ready = deflateInit(&z, 9) == Z_OK; }
    ~Compressor() {
        if (ready) deflateEnd(&z);
    }
    Compressor(const Compressor&) = delete;
    Compressor& operator=(const Compressor&) = delete;
};

} // namespace

bool DeflateBlob(const uint8_t* data, size_t size, std::vector<uint8_t>* buffer) {
    buffer->clear();
    if (size > std::numeric_limits<uInt>::max() / 2) return false; // one deflate call takes uInt sizes
    thread_local Compressor compressor;
    if (!compressor.ready || deflateReset(&compressor.z) != Z_OK) return false;
    buffer->resize((size + 80) + (size + 80) / 9);
    z_stream& z = compressor.z;
    z.next_in = const_cast<Bytef*>(data);
    z.avail_in = static_cast<uInt>(size);
    z.next_out = buffer->data();
    z.avail_out = static_cast<uInt>(buffer->size());
    const int rc = deflate(&z, Z_FINISH);
    const size_t written = z.total_out;
    if (rc != Z_STREAM_END) {
        buffer->clear();
        return false;
    }
    buffer->resize(written);
    return true;
}

namespace {

// Deflate expands at most about 1032:1: a length beyond that cannot come out of the payload.
constexpr size_t kMaxRatio = 1032;

bool InflateExact(platform::base::ByteView payload, size_t length, std::vector<uint8_t>* out) {
    out->clear();
    if (length / kMaxRatio > payload.Size() + 1) return false;
    platform::inflate::InflateOptions options;
    options.format = platform::inflate::Format::kZlib;
    options.limit = length + 1; // one byte more tells a longer stream apart
    // The whole length at once: the ratio check above already bounds it by the payload, and one
    // block saves the copies of a growing buffer.
    options.firstRoom = length + 1;
    if (platform::inflate::Inflate(payload, options, out) == platform::inflate::Inflated::kEnd &&
        out->size() == length)
        return true;
    out->clear();
    return false;
}

} // namespace

bool InflateBlob(const uint8_t* source, size_t sourceSize, uint8_t* destination, size_t destinationSize) {
    std::vector<uint8_t> out;
    if (!InflateExact(platform::base::ByteView(source, sourceSize), destinationSize, &out)) return false;
    std::copy(out.begin(), out.end(), destination);
    return true;
}

std::vector<uint8_t> EncodeBlob(const uint8_t* data, size_t size) {
    if (!data) size = 0;
    std::vector<uint8_t> compressed;
    const bool deflated = size > 0 && DeflateBlob(data, size, &compressed) && compressed.size() < size;
    const uint8_t* payload = deflated ? compressed.data() : data;
    const size_t payloadSize = deflated ? compressed.size() : size;
    std::vector<uint8_t> value(kBlobHeaderSize + payloadSize);
    platform::base::StoreU32(value.data(), deflated ? kBlobDeflated : kBlobStored);
    platform::base::StoreU32(value.data() + 4, static_cast<uint32_t>(size));
    if (payloadSize) std::copy(payload, payload + payloadSize, value.data() + kBlobHeaderSize);
    return value;
}

bool DecodeBlob(platform::base::ByteView value, std::vector<uint8_t>* data) {
    data->clear();
    uint32_t mode = 0;
    uint32_t length = 0;
    if (!value.U32At(0, &mode) || !value.U32At(4, &length) || length == 0) return false;
    platform::base::ByteView payload;
    value.Sub(kBlobHeaderSize, value.Size() - kBlobHeaderSize, &payload);
    if (mode == kBlobStored) {
        platform::base::ByteView stored;
        if (!payload.Sub(0, length, &stored)) return false;
        data->assign(stored.Data(), stored.Data() + stored.Size());
        return true;
    }
    if (mode != kBlobDeflated) return false;
    return InflateExact(payload, length, data);
}

} // namespace persistence::db
