// The object files' bzip2 block decoder against the library: the input is a bzip2 stream; its
// first block (up to the first mark after it) is unpacked by the block decoder, and whenever that
// gives bytes, the library unpacks the same block as a stream of its own to the very same bytes.
#include "formats/p3d/bzip2_block.h"

#include <bzlib.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

void Require(bool ok) {
    if (!ok) __builtin_trap();
}

uint64_t BitsAt(const uint8_t* b, size_t at, unsigned count) {
    uint64_t v = 0;
    for (unsigned i = 0; i < count; ++i, ++at)
        v = (v << 1) | ((b[at >> 3] >> (7 - (at & 7))) & 1u);
    return v;
}

void AppendBits(std::vector<uint8_t>& out, size_t& bits, uint64_t value, unsigned count) {
    while (count--) {
        if ((bits & 7) == 0) out.push_back(0);
        out.back() = static_cast<uint8_t>(out.back() | (((value >> count) & 1u) << (7 - (bits & 7))));
        ++bits;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr uint64_t kBlockMark = 0x314159265359ull, kEndMark = 0x177245385090ull;
    if (size < 14 || size > (1u << 20) || std::memcmp(data, "BZh", 3) != 0) return 0;
    const size_t bits = size * 8;
    // The block runs from bit 32 to the next mark.
    size_t to = 0;
    for (size_t at = 32 + 48; at + 48 <= bits; ++at) {
        const uint64_t mark = BitsAt(data, at, 48);
        if (mark == kBlockMark || mark == kEndMark) {
            to = at;
            break;
        }
    }
    if (to == 0 || to + 80 > bits) return 0;
    const uint32_t crc = static_cast<uint32_t>(BitsAt(data, 32 + 48, 32));
    // The last byte (padding and CRC bits) sometimes sets a small output limit.
    const size_t most = data[size - 1] < 0x30 ? size_t{1} << (data[size - 1] % 24) : SIZE_MAX;
    const auto fast = UnpackBzip2Block(data, size, 32, to, data[3], crc, most);
    if (!fast) return 0;
    Require(fast->size() <= most);
    // The same block as a stream of its own, for the library.
    std::vector<uint8_t> stream(data, data + 4);
    size_t length = 32;
    for (size_t at = 32; at < to; ++at)
        AppendBits(stream, length, BitsAt(data, at, 1), 1);
    AppendBits(stream, length, kEndMark, 48);
    AppendBits(stream, length, crc, 32);
    std::vector<char> out(fast->size() + 1);
    unsigned int produced = static_cast<unsigned int>(out.size());
    Require(BZ2_bzBuffToBuffDecompress(out.data(), &produced, reinterpret_cast<char*>(stream.data()),
                                       static_cast<unsigned int>(stream.size()), 0, 0) == BZ_OK);
    Require(produced == fast->size() && std::memcmp(out.data(), fast->data(), produced) == 0);
    return 0;
}
