#include "persistence/db/blob.h"

#include "platform/base/little_endian.h"
#include "platform/inflate/inflate.h"

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <limits>
#include <memory>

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

std::atomic<size_t> g_maxBlobSize{kDefaultMaxBlobSize};

// Inflates the zlib stream into exactly `size` bytes at out: the stream must end there, with its
// check value, and give no byte more.
bool InflateInto(platform::base::ByteView payload, uint8_t* out, size_t size) {
    size_t written = 0;
    return platform::inflate::InflateInto(payload, platform::inflate::Format::kZlib, out, size, &written) ==
               platform::inflate::Inflated::kEnd &&
           written == size;
}

} // namespace

void SetMaxBlobSize(size_t bytes) {
    g_maxBlobSize = bytes ? bytes : kDefaultMaxBlobSize;
}

size_t MaxBlobSize() {
    return g_maxBlobSize;
}

bool InflateBlob(const uint8_t* source, size_t sourceSize, uint8_t* destination, size_t destinationSize) {
    if (!destination && destinationSize) return false;
    return InflateInto(platform::base::ByteView(source, sourceSize), destination, destinationSize);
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

bool BlobDataLength(platform::base::ByteView value, size_t* length) {
    *length = 0;
    uint32_t mode = 0;
    uint32_t stated = 0;
    if (!value.U32At(0, &mode) || !value.U32At(4, &stated) || stated == 0 || stated > MaxBlobSize())
        return false;
    const size_t payload = value.Size() - kBlobHeaderSize;
    if (mode == kBlobStored) {
        if (payload < stated) return false;
    } else if (mode != kBlobDeflated || stated / kMaxRatio > payload + 1) {
        return false;
    }
    *length = stated;
    return true;
}

bool DecodeBlobInto(platform::base::ByteView value, uint8_t* destination, size_t length) {
    size_t stated = 0;
    if (!destination || !BlobDataLength(value, &stated) || stated != length) return false;
    platform::base::ByteView payload;
    value.Sub(kBlobHeaderSize, value.Size() - kBlobHeaderSize, &payload);
    uint32_t mode = 0;
    value.U32At(0, &mode);
    if (mode == kBlobStored) {
        std::copy(payload.Data(), payload.Data() + length, destination);
        return true;
    }
    return InflateInto(payload, destination, length);
}

bool DecodeBlob(platform::base::ByteView value, std::vector<uint8_t>* data) {
    data->clear();
    size_t length = 0;
    if (!BlobDataLength(value, &length)) return false;
    // Reserved, not filled: the pages the payload does not reach are never touched.
    std::unique_ptr<uint8_t[]> room(new uint8_t[length]);
    if (!DecodeBlobInto(value, room.get(), length)) return false;
    data->assign(room.get(), room.get() + length);
    return true;
}

} // namespace persistence::db
