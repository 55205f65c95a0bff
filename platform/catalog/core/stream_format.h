// The byte form of the core module's data streams: every value is a one-byte tag followed by its
// payload, little-endian. Texts are a 32-bit count of UTF-16 units and the units; binary blocks a
// 32-bit count and the bytes; variants their kind byte and the kind's payload. Readers check
// every count against the bytes that remain.
#pragma once

#include "platform/base/little_endian.h"
#include "platform/catalog/api/value_services.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

namespace platform::catalog::core {

// Nesting of arrays inside variants.
constexpr int kStreamMaxDepth = 64;
// Elements that the arrays of one variant read from a stream may hold together (about 30 MiB of
// values); a stream that states more is refused.
constexpr size_t kStreamMaxArrayElements = size_t{1} << 18;

enum StreamTag : uint8_t {
    kTagBool = 'b',
    kTagInt = 'i',
    kTagUInt = 'u',
    kTagInt64 = 'l',
    kTagDouble = 'd',
    kTagString = 's',
    kTagVariant = 'v',
    kTagBinary = 'x',
};

class StreamWriter {
public:
    StreamWriter(std::vector<uint8_t>& bytes, mzDataStreamHandle handle) : bytes_(bytes), handle_(handle) {}
    void u8(uint8_t v) { bytes_.push_back(v); }
    void u32(uint32_t v) { platform::base::AppendU32(bytes_, v); }
    void u64(uint64_t v) { platform::base::AppendU64(bytes_, v); }
    void f64(double v) { u64(std::bit_cast<uint64_t>(v)); }
    void text(const std::u16string& s) {
        u32(static_cast<uint32_t>(s.size()));
        for (char16_t c : s)
            platform::base::AppendU16(bytes_, c);
    }
    void block(std::span<const uint8_t> b) {
        u32(static_cast<uint32_t>(b.size()));
        bytes_.insert(bytes_.end(), b.begin(), b.end());
    }
    // The stream itself, for native values that write through it.
    mzDataStreamHandle handle() const { return handle_; }

private:
    std::vector<uint8_t>& bytes_;
    mzDataStreamHandle handle_;
};

// A bounds-checked cursor over the bytes of a stream.
class StreamReader {
public:
    StreamReader(std::span<const uint8_t> bytes, size_t& position, mzDataStreamHandle handle)
        : bytes_(bytes), position_(position), handle_(handle) {}
    size_t remaining() const { return position_ <= bytes_.size() ? bytes_.size() - position_ : 0; }
    bool u8(uint8_t& v) {
        if (remaining() < 1) return false;
        v = bytes_[position_++];
        return true;
    }
    bool u32(uint32_t& v) {
        if (remaining() < 4) return false;
        v = platform::base::LoadU32(bytes_.data() + position_);
        position_ += 4;
        return true;
    }
    bool u64(uint64_t& v) {
        if (remaining() < 8) return false;
        v = platform::base::LoadU64(bytes_.data() + position_);
        position_ += 8;
        return true;
    }
    bool f64(double& v) {
        uint64_t bits = 0;
        if (!u64(bits)) return false;
        v = std::bit_cast<double>(bits);
        return true;
    }
    bool text(std::u16string& s) {
        uint32_t count = 0;
        if (!u32(count) || count > remaining() / 2) return false;
        s.resize(count);
        for (uint32_t k = 0; k < count; ++k) {
            s[k] = platform::base::LoadU16(bytes_.data() + position_);
            position_ += 2;
        }
        return true;
    }
    bool block(std::vector<uint8_t>& b) {
        uint32_t count = 0;
        if (!u32(count) || count > remaining()) return false;
        b.assign(bytes_.begin() + static_cast<ptrdiff_t>(position_),
                 bytes_.begin() + static_cast<ptrdiff_t>(position_ + count));
        position_ += count;
        return true;
    }
    // The next byte is the tag, which is taken.
    bool tag(StreamTag expected) {
        uint8_t t = 0;
        return u8(t) && t == expected;
    }
    mzDataStreamHandle handle() const { return handle_; }

private:
    std::span<const uint8_t> bytes_;
    size_t& position_;
    mzDataStreamHandle handle_;
};

// A variant's value in and out of a stream (defined with the variant service).
void WriteValue(StreamWriter& out, mzVariantHandle value);
bool ReadValue(StreamReader& in, mzVariantHandle value);

} // namespace platform::catalog::core
