/*
 * Computes MD5 and SHA-512 over data that arrives in pieces, and a running CRC-32 through zlib.
 * Both digests work alike: Update first tops up a partly filled block, then transforms whole
 * blocks straight from the caller's memory and keeps the tail in block_ for the next call. How
 * full block_ is gets derived from the message length, not stored. Final pads through Update
 * itself, writes the state out and zeroes the context, so it has to come last. Splitting the input
 * differently between Update calls does not change a result.
 */
#include "formats/codec/digests.h"

#include "platform/base/little_endian.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

// ---------------------------------------------------------------------------------------------
// MD5 (RFC 1321)
namespace {

// Needs n from 1 to 31, since n = 0 would shift by 32, which is undefined; the shift table holds 4
// to 23.
constexpr uint32_t Rotl32(uint32_t x, unsigned n) {
    return (x << n) | (x >> (32 - n));
}

// Per-round shift amounts and the sine-derived constants T[i] = floor(2^32 * |sin(i + 1)|).
constexpr unsigned kMd5Shift[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                                    5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                                    4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                                    6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};
constexpr uint32_t kMd5T[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

// Mixes one 64-byte block into the state. The words are read little-endian, as MD5 defines them,
// so the result does not depend on the machine.
void Md5Transform(uint32_t state[4], const BYTE block[64]) {
    uint32_t x[16];
    for (int i = 0; i < 16; ++i)
        x[i] = platform::base::LoadU32(block + 4 * i);
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    for (unsigned i = 0; i < 64; ++i) {
        uint32_t f;
        unsigned k;
        if (i < 16) {
            f = (b & c) | (~b & d);
            k = i;
        } else if (i < 32) {
            f = (b & d) | (c & ~d);
            // Each round visits the sixteen words in its own order: here i = 16, 17 give words 1
            // and 6. In the next round i = 32 gives 5, and in the last i = 48, 49 give 0 and 7.
            k = (5 * i + 1) % 16;
        } else if (i < 48) {
            f = b ^ c ^ d;
            k = (3 * i + 5) % 16;
        } else {
            f = c ^ (b | ~d);
            k = (7 * i) % 16;
        }
        // The old d becomes the new a, but a is still needed in the sum below, so d is kept aside
        // until then.
        const uint32_t t = d;
        d = c;
        c = b;
        b = b + Rotl32(a + f + x[k] + kMd5T[i], kMd5Shift[i]);
        a = t;
    }
    // The old state is added to the mixed words, which chains this block to those before it.
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

} // namespace

Md5Digest::Md5Digest() : state_{0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476}, bitCount_(0), block_{} {}

void Md5Digest::Update(const void* bytes, size_t length) {
    const BYTE* in = static_cast<const BYTE*>(bytes);
    // Bytes waiting in block_, taken from the count before this call is added to it. The count
    // wraps at 2^64 bits, a multiple of the block size, so the remainder stays right.
    size_t used = static_cast<size_t>((bitCount_ >> 3) & 63);
    bitCount_ += static_cast<uint64_t>(length) << 3;
    if (used != 0) {
        const size_t take = std::min(length, 64 - used);
        std::memcpy(block_ + used, in, take);
        in += take;
        length -= take;
        used += take;
        // The block is still not full, so the input is used up and nothing can be transformed yet.
        if (used < 64) return;
        Md5Transform(state_, block_);
    }
    for (; length >= 64; in += 64, length -= 64)
        Md5Transform(state_, in);
    // Here block_ holds no pending bytes, so the tail starts at its beginning.
    if (length != 0) std::memcpy(block_, in, length);
}

void Md5Digest::Final(BYTE digest[kDigestSize]) {
    BYTE length[8];
    // The length is saved, low byte first, before padding, because the Update calls below add the
    // padding to bitCount_ as well.
    for (int i = 0; i < 8; ++i)
        length[i] = static_cast<BYTE>(bitCount_ >> (8 * i));
    // Pad with 0x80 and zeros up to 56 bytes modulo 64, then the original length in bits.
    static const BYTE kPadding[64] = {0x80};
    const size_t used = static_cast<size_t>((bitCount_ >> 3) & 63);
    // At least one padding byte is always added. With 3 bytes pending, 53 are added to reach 56,
    // and the 8 length bytes complete the block. With 60 pending the length no longer fits, so 60
    // are added to reach 120 and a second block is completed at 128. The largest padding is 64
    // bytes, for 56 pending, which is the size of kPadding.
    Update(kPadding, used < 56 ? 56 - used : 120 - used);
    Update(length, 8);
    for (int i = 0; i < 4; ++i)
        platform::base::StoreU32(digest + 4 * i, state_[i]);
    // The digest is already written out; clearing leaves no message bytes or state behind in the
    // context.
    std::memset(state_, 0, sizeof state_);
    bitCount_ = 0;
    std::memset(block_, 0, sizeof block_);
}

// ---------------------------------------------------------------------------------------------
// SHA-512 (FIPS 180-4)
namespace {

// Needs n from 1 to 63, for the same reason as Rotl32.
constexpr uint64_t Rotr64(uint64_t x, unsigned n) {
    return (x >> n) | (x << (64 - n));
}

uint64_t Load64Be(const BYTE* p) {
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i)
        v = (v << 8) | p[i];
    return v;
}

void Store64Be(BYTE* p, uint64_t v) {
    // Fills from the last byte backwards, so the lowest byte of v lands at p[7].
    for (int i = 7; i >= 0; --i, v >>= 8)
        p[i] = static_cast<BYTE>(v);
}

constexpr uint64_t kSha512K[80] = {
    0x428a2f98d728ae22, 0x7137449123ef65cd, 0xb5c0fbcfec4d3b2f, 0xe9b5dba58189dbbc, 0x3956c25bf348b538,
    0x59f111f1b605d019, 0x923f82a4af194f9b, 0xab1c5ed5da6d8118, 0xd807aa98a3030242, 0x12835b0145706fbe,
    0x243185be4ee4b28c, 0x550c7dc3d5ffb4e2, 0x72be5d74f27b896f, 0x80deb1fe3b1696b1, 0x9bdc06a725c71235,
    0xc19bf174cf692694, 0xe49b69c19ef14ad2, 0xefbe4786384f25e3, 0x0fc19dc68b8cd5b5, 0x240ca1cc77ac9c65,
    0x2de92c6f592b0275, 0x4a7484aa6ea6e483, 0x5cb0a9dcbd41fbd4, 0x76f988da831153b5, 0x983e5152ee66dfab,
    0xa831c66d2db43210, 0xb00327c898fb213f, 0xbf597fc7beef0ee4, 0xc6e00bf33da88fc2, 0xd5a79147930aa725,
    0x06ca6351e003826f, 0x142929670a0e6e70, 0x27b70a8546d22ffc, 0x2e1b21385c26c926, 0x4d2c6dfc5ac42aed,
    0x53380d139d95b3df, 0x650a73548baf63de, 0x766a0abb3c77b2a8, 0x81c2c92e47edaee6, 0x92722c851482353b,
    0xa2bfe8a14cf10364, 0xa81a664bbc423001, 0xc24b8b70d0f89791, 0xc76c51a30654be30, 0xd192e819d6ef5218,
    0xd69906245565a910, 0xf40e35855771202a, 0x106aa07032bbd1b8, 0x19a4c116b8d2d0c8, 0x1e376c085141ab53,
    0x2748774cdf8eeb99, 0x34b0bcb5e19b48a8, 0x391c0cb3c5c95a63, 0x4ed8aa4ae3418acb, 0x5b9cca4f7763e373,
    0x682e6ff3d6b2b8a3, 0x748f82ee5defb2fc, 0x78a5636f43172f60, 0x84c87814a1f0ab72, 0x8cc702081a6439ec,
    0x90befffa23631e28, 0xa4506cebde82bde9, 0xbef9a3f7b2c67915, 0xc67178f2e372532b, 0xca273eceea26619c,
    0xd186b8c721c0c207, 0xeada7dd6cde0eb1e, 0xf57d4f7fee6ed178, 0x06f067aa72176fba, 0x0a637dc5a2c898a6,
    0x113f9804bef90dae, 0x1b710b35131c471b, 0x28db77f523047d84, 0x32caab7b40c72493, 0x3c9ebe0a15c9bebc,
    0x431d67c49c100d4c, 0x4cc5d4becb3e42b6, 0x597f299cfc657e2a, 0x5fcb6fab3ad6faec, 0x6c44198c4a475817};

// Mixes one 128-byte block into the state. The sixteen big-endian words of the block are first
// stretched to eighty, one for each round.
void Sha512Transform(uint64_t state[8], const BYTE block[128]) {
    uint64_t w[80];
    for (int t = 0; t < 16; ++t)
        w[t] = Load64Be(block + 8 * t);
    // Must run upwards: w[t] uses words up to w[t - 2], which from t = 18 on are themselves
    // products of this loop.
    for (int t = 16; t < 80; ++t) {
        const uint64_t s0 = Rotr64(w[t - 15], 1) ^ Rotr64(w[t - 15], 8) ^ (w[t - 15] >> 7);
        const uint64_t s1 = Rotr64(w[t - 2], 19) ^ Rotr64(w[t - 2], 61) ^ (w[t - 2] >> 6);
        w[t] = w[t - 16] + s0 + w[t - 7] + s1;
    }
    uint64_t a = state[0], b = state[1], c = state[2], d = state[3];
    uint64_t e = state[4], f = state[5], g = state[6], h = state[7];
    for (int t = 0; t < 80; ++t) {
        const uint64_t sum1 = Rotr64(e, 14) ^ Rotr64(e, 18) ^ Rotr64(e, 41);
        const uint64_t ch = (e & f) ^ (~e & g);
        const uint64_t t1 = h + sum1 + ch + kSha512K[t] + w[t];
        const uint64_t sum0 = Rotr64(a, 28) ^ Rotr64(a, 34) ^ Rotr64(a, 39);
        const uint64_t maj = (a & b) ^ (a & c) ^ (b & c);
        const uint64_t t2 = sum0 + maj;
        // The variables shift down by one place, from h back to a, so each value is copied before
        // it is overwritten. e takes the old d plus t1, and so must be set before d changes.
        h = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
    state[4] += e;
    state[5] += f;
    state[6] += g;
    state[7] += h;
}

} // namespace

Sha512Digest::Sha512Digest()
    : state_{0x6a09e667f3bcc908, 0xbb67ae8584caa73b, 0x3c6ef372fe94f82b, 0xa54ff53a5f1d36f1,
             0x510e527fade682d1, 0x9b05688c2b3e6c1f, 0x1f83d9abfb41bd6b, 0x5be0cd19137e2179},
      lengthLow_(0), lengthHigh_(0), block_{} {}

void Sha512Digest::Update(const void* bytes, size_t length) {
    if (length == 0) return;
    const BYTE* in = static_cast<const BYTE*>(bytes);
    // The low word alone is enough, since 2^64 is a multiple of 128.
    size_t used = static_cast<size_t>(lengthLow_ & 127);
    const uint64_t before = lengthLow_;
    lengthLow_ += length;
    // An unsigned sum smaller than its start has wrapped, so one is carried into the high word.
    if (lengthLow_ < before) ++lengthHigh_;
    if (used != 0) {
        const size_t take = std::min(length, 128 - used);
        std::memcpy(block_ + used, in, take);
        in += take;
        length -= take;
        used += take;
        if (used < 128) return;
        Sha512Transform(state_, block_);
    }
    for (; length >= 128; in += 128, length -= 128)
        Sha512Transform(state_, in);
    if (length != 0) std::memcpy(block_, in, length);
}

int Sha512Digest::Final(BYTE digest[kDigestSize]) {
    // The 128-bit message length in bits, big-endian.
    BYTE length[16];
    // Bytes become bits by a shift of 3 across both words; the top three bits of the low word move
    // into the high one. As in Md5Digest::Final, this must precede the padding.
    Store64Be(length, (lengthHigh_ << 3) | (lengthLow_ >> 61));
    Store64Be(length + 8, lengthLow_ << 3);
    static const BYTE kPadding[128] = {0x80};
    const size_t used = static_cast<size_t>(lengthLow_ & 127);
    // The same scheme with 16 length bytes: 3 pending bytes get 109 of padding to reach 112, while
    // 120 pending get 120 to reach 240, and the length ends the second block at 256. At most 128
    // bytes are taken from kPadding.
    Update(kPadding, used < 112 ? 112 - used : 240 - used);
    Update(length, 16);
    for (int i = 0; i < 8; ++i)
        Store64Be(digest + 8 * i, state_[i]);
    std::memset(state_, 0, sizeof state_);
    lengthLow_ = 0;
    lengthHigh_ = 0;
    std::memset(block_, 0, sizeof block_);
    return 1;
}

// ---------------------------------------------------------------------------------------------
// CRC-32
void Crc32Accumulator::Update(const void* bytes, size_t length) {
    // zlib takes 32-bit lengths; longer buffers go through in slices.
    const BYTE* in = static_cast<const BYTE*>(bytes);
    while (length != 0) {
        // A slice is at most 2^30 bytes, which fits uInt; a 3 GiB buffer takes three rounds.
        const uInt slice = static_cast<uInt>(std::min<size_t>(length, 1u << 30));
        // crc32 continues from the value passed in, so slices and separate Update calls give the
        // same result as one call over the joined bytes.
        value_ = static_cast<DWORD>(crc32(value_, in, slice));
        in += slice;
        length -= slice;
    }
}
