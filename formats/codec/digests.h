// Message digests and the running CRC of the object codec: MD5 for the file signature, SHA-512
// for the closing digest, CRC-32 for chunk checks. MD5 and SHA-512 follow RFC 1321 and FIPS 180-4.
#pragma once

#include "platform/win32/base.h"

#include <cstddef>
#include <cstdint>

// One MD5 computation. Final writes the digest and zero-fills the context: a context is not reused
// after Final (a second Final digests from the zeroed state, it does not repeat the first result).
class Md5Digest {
public:
    static constexpr size_t kDigestSize = 16;

    Md5Digest();
    ~Md5Digest() = default;

    void Update(const void* bytes, size_t length);
    void Final(BYTE digest[kDigestSize]);

private:
    uint32_t state_[4];
    uint64_t bitCount_; // message length in bits, modulo 2^64 as RFC 1321 counts it
    BYTE block_[64];
};

// One SHA-512 computation; Final writes the eight state words big-endian and zero-fills the context.
class Sha512Digest {
public:
    static constexpr size_t kDigestSize = 64;

    Sha512Digest();
    ~Sha512Digest() = default;

    void Update(const void* bytes, size_t length); // length 0 does nothing
    int Final(BYTE digest[kDigestSize]);           // returns 1
    static constexpr size_t GetSize() { return kDigestSize; }

private:
    uint64_t state_[8];
    uint64_t lengthLow_; // message length in bytes, low and high words of the 128-bit count
    uint64_t lengthHigh_;
    BYTE block_[128];
};

// The running CRC-32 (zlib's polynomial and conventions), starting at 0.
class Crc32Accumulator {
public:
    void Clear() { value_ = 0; }
    void Update(const void* bytes, size_t length);
    DWORD GetValue() const { return value_; }

private:
    DWORD value_ = 0;
};
