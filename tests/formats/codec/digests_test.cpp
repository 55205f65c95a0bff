/*
 * Checks MD5, SHA-512 and CRC-32 against known results and against themselves. DigestOf runs a
 * message through a fresh digest object, whole or in pieces, and returns hex text, so one helper
 * serves both the vector table and the comparison of chunk sizes. Each object takes its updates
 * first and then a single Final, because Final wipes the context; a separate test looks at the raw
 * bytes of the objects to prove that.
 */
#include "formats/codec/digests.h"
#include "tests/support/byte_writers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <new>
#include <string>
#include <vector>

namespace {

using wq5test::HexText;

// A chunk of 0 means one Update with the whole message. Otherwise the last piece is cut to what is
// left: 130 bytes in chunks of 64 go in as 64, 64 and 2.
template <class Digest> std::string DigestOf(const std::string& message, size_t chunk = 0) {
    Digest digest;
    if (chunk == 0) {
        digest.Update(message.data(), message.size());
    } else {
        for (size_t at = 0; at < message.size(); at += chunk)
            digest.Update(message.data() + at, std::min(chunk, message.size() - at));
    }
    BYTE out[Digest::kDigestSize];
    digest.Final(out);
    return HexText(out, sizeof out);
}

// At 56 and 112 bytes, these messages leave no room in their last block for the padding byte and
// the length field (56 + 1 + 8 > 64 for MD5, 112 + 1 + 16 > 128 for SHA-512), so the padding
// spills into another block.
const std::string k448 = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
const std::string k896 =
    "abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrst"
    "nopqrstu";
const std::string kMillionA(1000000, 'a');

// The message is held by pointer, so the table does not copy the million-byte string.
struct Vector {
    const std::string* message;
    const char* md5;
    const char* sha512;
};

const std::string kEmpty, kAbc = "abc";
// The empty message has to stay first: PiecewiseUpdatesEqualOneUpdate compares with kVectors[0].
const Vector kVectors[] = {
    {&kEmpty, "d41d8cd98f00b204e9800998ecf8427e",
     "cf83e1357eefb8bdf1542850d66d8007d620e4050b5715dc83f4a921d36ce9ce47d0d13c5d85f2b0ff8318d2877eec2f63b931b"
     "d47417a81a538327af927da3e"},
    {&kAbc, "900150983cd24fb0d6963f7d28e17f72",
     "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c23a3feebbd454d442"
     "3643ce80e2a9ac94fa54ca49f"},
    {&k448, "8215ef0796a20bcaaae116d3876c664a",
     "204a8fc6dda82f0a0ced7beb8e08a41657c16ef468b228a8279be331a703c33596fd15c13b1b07f9aa1d3bea57789ca031ad85c"
     "7a71dd70354ec631238ca3445"},
    {&k896, "03dd8807a93175fb062dfb55dc7d359c",
     "8e959b75dae313da8cf4f72814fc143f8f7779c6eb9f7fa17299aeadb6889018501d289e4900f7e4331b99dec4b5433ac7d329e"
     "eb6dd26545e96e55b874be909"},
    {&kMillionA, "7707d6ae4e027c70eea2a935c2296f21",
     "e718483d0ce769644e2e42c7bc15b4638e1f98b13b2044285632a803afa973ebde0ff244877ea60a4cb0432ce577c31beb009c5"
     "c2c49aa2e4eadb217ad8cc09b"},
};

} // namespace

TEST(Digests, PublishedVectors) {
    for (const Vector& v : kVectors) {
        EXPECT_EQ(DigestOf<Md5Digest>(*v.message), v.md5) << v.message->size() << " bytes";
        EXPECT_EQ(DigestOf<Sha512Digest>(*v.message), v.sha512) << v.message->size() << " bytes";
    }
    // The rest of RFC 1321's suite.
    EXPECT_EQ(DigestOf<Md5Digest>("a"), "0cc175b9c0f1b6a831c399e269772661");
    EXPECT_EQ(DigestOf<Md5Digest>("message digest"), "f96b697d7cb7938d525a2f31aaf161d0");
    EXPECT_EQ(DigestOf<Md5Digest>("abcdefghijklmnopqrstuvwxyz"), "c3fcd3d76192e4007dfb496cca67e13b");
    EXPECT_EQ(Sha512Digest::GetSize(), 64u);
}

TEST(Digests, PiecewiseUpdatesEqualOneUpdate) {
    std::string message;
    // 131 is odd, so the bytes run through all 256 values before they repeat: 7, 138, 13 and so
    // on.
    for (int i = 0; i < 1500; ++i)
        message += static_cast<char>((i * 131 + 7) & 0xFF);
    // Lengths around both block sizes and their padding limits (56 of 64, 112 of 128 bytes).
    for (size_t length : {55u, 56u, 57u, 63u, 64u, 65u, 111u, 112u, 113u, 127u, 128u, 129u, 1500u}) {
        const std::string part = message.substr(0, length);
        const std::string md5 = DigestOf<Md5Digest>(part);
        const std::string sha = DigestOf<Sha512Digest>(part);
        // Chunks just under and over a block size make pieces straddle the block boundaries; a
        // chunk longer than the message is a single Update.
        for (size_t chunk : {1u, 3u, 7u, 63u, 64u, 65u, 127u, 129u}) {
            EXPECT_EQ(DigestOf<Md5Digest>(part, chunk), md5) << length << "/" << chunk;
            EXPECT_EQ(DigestOf<Sha512Digest>(part, chunk), sha) << length << "/" << chunk;
        }
    }
    Sha512Digest sha;
    sha.Update(nullptr, 0); // length 0 does nothing
    BYTE out[64];
    EXPECT_EQ(sha.Final(out), 1);
    EXPECT_EQ(HexText(out, 64), kVectors[0].sha512);
}

TEST(Digests, FinalLeavesTheContextZeroFilled) {
    // The objects are built in plain byte arrays so that their whole storage can be read after
    // Final; alignas gives the arrays the alignment placement new requires.
    alignas(Md5Digest) BYTE md5Storage[sizeof(Md5Digest)];
    alignas(Sha512Digest) BYTE shaStorage[sizeof(Sha512Digest)];
    auto* md5 = new (md5Storage) Md5Digest();
    auto* sha = new (shaStorage) Sha512Digest();
    md5->Update("abc", 3);
    sha->Update("abc", 3);
    BYTE out[64];
    md5->Final(out);
    sha->Final(out);
    EXPECT_TRUE(std::all_of(std::begin(md5Storage), std::end(md5Storage), [](BYTE b) { return b == 0; }));
    EXPECT_TRUE(std::all_of(std::begin(shaStorage), std::end(shaStorage), [](BYTE b) { return b == 0; }));
    // Objects made by placement new are not destroyed automatically, so the destructors are called
    // by hand, after the bytes have been checked.
    md5->~Md5Digest();
    sha->~Sha512Digest();
}

TEST(Digests, Crc32) {
    Crc32Accumulator crc;
    EXPECT_EQ(crc.GetValue(), 0u);
    crc.Update("123456789", 9);
    // This is the standard check value of CRC-32 for these nine digits; after Clear, feeding them
    // one at a time must give it again.
    EXPECT_EQ(crc.GetValue(), 0xCBF43926u);
    crc.Clear();
    for (char c : std::string("123456789"))
        crc.Update(&c, 1);
    EXPECT_EQ(crc.GetValue(), 0xCBF43926u);
    crc.Update(nullptr, 0);
    EXPECT_EQ(crc.GetValue(), 0xCBF43926u);
}
