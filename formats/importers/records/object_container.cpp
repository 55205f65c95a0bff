// Recognising and unpacking "wq5!" object containers.
#include "formats/importers/records/object_container.h"
#include "formats/importers/records/import_cursor.h"
#include "formats/importers/records/object_body.h"

#include "platform/inflate/inflate.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t kBodyStartOffset = 8;
constexpr size_t kCompressedOffset = 12;
constexpr size_t kBufferSizeOffset = 16;

bool HeaderLooksRight(const BYTE* data, size_t size) {
    return data && size >= 16 && std::memcmp(data, kObjectContainerMagic, 4) == 0 && LoadU32(data + 4) == 0 &&
           LoadU32(data + kCompressedOffset) <= 1;
}

bool BodyHeadLooksRight(const BYTE* head) {
    return std::memcmp(head, kObjectBodyMagic, 4) == 0 && LoadU32(head + 8) == kObjectBodyVersion;
}

// Inflates at most limit bytes of the zlib stream at in.
platform::inflate::Inflated InflateUpTo(const BYTE* in, size_t inSize, size_t limit, std::vector<BYTE>* out) {
    out->clear();
    return platform::inflate::Inflate(platform::base::ByteView(in, inSize), platform::inflate::Format::kZlib,
                                      limit, out);
}

// A body that ended, or that filled the announced buffer size.
bool IsWhole(platform::inflate::Inflated result) {
    return result == platform::inflate::Inflated::kEnd || result == platform::inflate::Inflated::kLimit;
}

} // namespace

bool IsObjectContainerData(const BYTE* data, DWORD size) {
    if (!HeaderLooksRight(data, size)) return false;
    const uint32_t start = LoadU32(data + kBodyStartOffset);
    if (start > size) return false;
    if (LoadU32(data + kCompressedOffset) == 1) {
        std::vector<BYTE> head;
        if (InflateUpTo(data + start, size - start, kObjectBodyHeaderSize, &head) !=
            platform::inflate::Inflated::kLimit)
            return false;
        return BodyHeadLooksRight(head.data());
    }
    return size - start >= kObjectBodyHeaderSize && BodyHeadLooksRight(data + start);
}

bool UnpackObjectContainer(const BYTE* data, size_t size, std::vector<BYTE>* body) {
    body->clear();
    if (!HeaderLooksRight(data, size) || size < kObjectContainerHeaderSize) return false;
    const uint32_t start = LoadU32(data + kBodyStartOffset);
    const uint32_t limit = LoadU32(data + kBufferSizeOffset);
    if (start > size) return false;
    if (LoadU32(data + kCompressedOffset) == 1)
        return IsWhole(InflateUpTo(data + start, size - start, limit, body));
    // A stored body is copied up to the end of the data, but never past the announced size.
    body->assign(data + start, data + start + std::min<size_t>(size - start, limit));
    return true;
}
