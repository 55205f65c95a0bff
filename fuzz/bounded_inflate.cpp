// Outside bytes through the bounded inflate: the first byte picks the format and the limit, the
// rest is the stream. The limit always holds, what comes out under a smaller limit is a prefix of
// what comes out under a larger one, and a stream that ends does so whatever the limit above it.
#include "platform/inflate/inflate.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace bounded = platform::inflate;
using bounded::Inflated;

static void Require(bool ok) {
    if (!ok) __builtin_trap();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const bounded::Format format = data[0] & 1 ? bounded::Format::kRaw : bounded::Format::kZlib;
    const size_t limit = size_t{1} << ((data[0] >> 1) % 21); // 1 byte to 1 MiB
    const platform::base::ByteView stream(data + 1, size - 1);

    bounded::InflateOptions options;
    options.format = format;
    options.limit = limit;
    options.firstRoom = 1 + (data[0] >> 6) * 1000;
    std::vector<uint8_t> small = {0xAA};
    const Inflated first = bounded::Inflate(stream, options, &small);
    Require(first != Inflated::kNoMemory);
    Require(small.size() - 1 <= limit && small[0] == 0xAA);
    if (first == Inflated::kLimit) Require(small.size() - 1 == limit);

    options.limit = 2 * limit + 7;
    options.firstRoom = 64 * 1024;
    std::vector<uint8_t> large;
    const Inflated second = bounded::Inflate(stream, options, &large);
    Require(large.size() <= options.limit);
    Require(std::equal(small.begin() + 1, small.end(), large.begin(), large.begin() + (small.size() - 1)));
    if (first == Inflated::kEnd) Require(second == Inflated::kEnd && large.size() == small.size() - 1);
    if (first == Inflated::kDamaged) Require(second == Inflated::kDamaged);
    return 0;
}
