#include "formats/p3d/bzip2_block.h"

#include "engine/scene/util/parallel_slots.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

constexpr uint64_t kBlockMark = 0x314159265359ull;
constexpr unsigned kMaxCodeLength = 20;
constexpr unsigned kMaxGroups = 6;
constexpr unsigned kMaxSelectors = 18002;
constexpr unsigned kGroupSize = 50;
constexpr unsigned kRunA = 0, kRunB = 1;
constexpr unsigned kFastBits = 10;
// Undoing the block sorting: segments of the text and how many are walked at once.
constexpr size_t kSegments = 512;
constexpr size_t kLanes = 16;
// Large blocks share their segments out to threads in this many groups.
constexpr size_t kGroups = 4;
constexpr size_t kMinGroupedBlock = 200000;

// Bits [pos, end) of a byte string, first bit highest.
class BitReader {
public:
    BitReader(const BYTE* bytes, size_t size, size_t from, size_t to)
        : bytes_(bytes), size_(size), pos_(from), end_(to) {}
    // The next `count` (1 to 32) bits, zeros past the data; not consumed.
    uint32_t Peek(unsigned count) const {
        const size_t at = pos_ >> 3;
        uint64_t window = 0;
        if (at + 8 <= size_) {
            std::memcpy(&window, bytes_ + at, 8);
            window = __builtin_bswap64(window);
        } else {
            for (size_t i = 0; i < 8; ++i)
                window = (window << 8) | (at + i < size_ ? bytes_[at + i] : 0u);
        }
        return static_cast<uint32_t>((window << (pos_ & 7)) >> (64 - count));
    }
    bool Skip(unsigned count) {
        if (end_ - pos_ < count) return false;
        pos_ += count;
        return true;
    }
    bool Read(unsigned count, uint32_t* value) {
        if (end_ - pos_ < count) return false;
        *value = Peek(count);
        pos_ += count;
        return true;
    }
    bool AtEnd() const { return pos_ == end_; }

private:
    const BYTE* bytes_;
    size_t size_;
    size_t pos_;
    size_t end_;
};

// A canonical prefix code: codes are given in order of length, and within a length in symbol order.
struct Code {
    std::array<uint16_t, 1u << kFastBits> fast{};     // symbol << 5 | length, 0 for longer codes
    std::array<uint32_t, kMaxCodeLength + 2> first{}; // first code of each length
    std::array<uint32_t, kMaxCodeLength + 2> count{};
    std::array<uint32_t, kMaxCodeLength + 2> index{}; // where each length starts in `symbols`
    std::array<uint16_t, 258> symbols{};

    bool Build(const BYTE* lengths, unsigned alphabet) {
        for (unsigned s = 0; s < alphabet; ++s)
            ++count[lengths[s]];
        uint32_t code = 0, at = 0;
        for (unsigned length = 1; length <= kMaxCodeLength; ++length) {
            first[length] = code;
            index[length] = at;
            at += count[length];
            code += count[length];
            if (code > (1u << length)) return false; // more codes than the length holds
            code <<= 1;
        }
        std::array<uint32_t, kMaxCodeLength + 2> fill = index;
        for (unsigned s = 0; s < alphabet; ++s)
            symbols[fill[lengths[s]]++] = static_cast<uint16_t>(s);
        for (unsigned length = 1; length <= kFastBits; ++length)
            for (uint32_t i = 0; i < count[length]; ++i) {
                const uint32_t c = first[length] + i;
                const uint16_t entry = static_cast<uint16_t>((symbols[index[length] + i] << 5) | length);
                for (uint32_t e = c << (kFastBits - length); e < (c + 1) << (kFastBits - length); ++e)
                    fast[e] = entry;
            }
        return true;
    }

    bool Decode(BitReader& bits, unsigned* symbol) const {
        const uint32_t peek = bits.Peek(kMaxCodeLength);
        const uint16_t entry = fast[peek >> (kMaxCodeLength - kFastBits)];
        if (entry) {
            *symbol = entry >> 5;
            return bits.Skip(entry & 31u);
        }
        for (unsigned length = kFastBits + 1; length <= kMaxCodeLength; ++length) {
            const uint32_t c = peek >> (kMaxCodeLength - length);
            if (c >= first[length] && c - first[length] < count[length]) {
                *symbol = symbols[index[length] + (c - first[length])];
                return bits.Skip(length);
            }
        }
        return false;
    }
};

// The block CRC: CRC-32 with the polynomial 0x04C11DB7, first bit highest.
const std::array<uint32_t, 256>& CrcTable() {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i << 24;
            for (int k = 0; k < 8; ++k)
                c = (c & 0x80000000u) ? (c << 1) ^ 0x04C11DB7u : c << 1;
            t[i] = c;
        }
        return t;
    }();
    return table;
}

// What a block states before its symbols: the row of its first byte, the bytes in use, the
// group of each run of symbols and each group's prefix code.
struct BlockTables {
    uint32_t origin = 0;
    std::array<BYTE, 256> byteOf{};
    unsigned inUse = 0;
    uint32_t selectorCount = 0;
    std::vector<BYTE> selectors;
    std::vector<Code> codes;
};

// The block's mark, CRC and tables; false when they are damaged or the CRC is not the one stated.
bool ReadTables(BitReader& bits, uint32_t blockCrc, BlockTables& tables) {
    uint32_t value = 0;
    // Mark, CRC, randomised flag (never written by today's packers: left to the library), origin.
    uint32_t markHigh = 0, markLow = 0;
    if (!bits.Read(24, &markHigh) || !bits.Read(24, &markLow) ||
        ((uint64_t{markHigh} << 24) | markLow) != kBlockMark || !bits.Read(32, &value) || value != blockCrc ||
        !bits.Read(1, &value) || value != 0)
        return false;
    uint32_t origin = 0;
    if (!bits.Read(24, &origin)) return false;

    // The bytes in use, as a 16 x 16 map.
    uint32_t used16 = 0;
    if (!bits.Read(16, &used16)) return false;
    std::array<BYTE, 256> byteOf{};
    unsigned inUse = 0;
    for (unsigned i = 0; i < 16; ++i) {
        if (!(used16 & (0x8000u >> i))) continue;
        uint32_t used = 0;
        if (!bits.Read(16, &used)) return false;
        for (unsigned j = 0; j < 16; ++j)
            if (used & (0x8000u >> j)) byteOf[inUse++] = static_cast<BYTE>(i * 16 + j);
    }
    if (inUse == 0) return false;
    const unsigned alphabet = inUse + 2;

    // Code groups and the selector of each run of 50 symbols, move-to-front coded.
    uint32_t groups = 0, selectorCount = 0;
    if (!bits.Read(3, &groups) || groups < 2 || groups > kMaxGroups || !bits.Read(15, &selectorCount) ||
        selectorCount < 1 || selectorCount > kMaxSelectors)
        return false;
    std::vector<BYTE> selectors(selectorCount);
    {
        std::array<BYTE, kMaxGroups> order{0, 1, 2, 3, 4, 5};
        for (uint32_t i = 0; i < selectorCount; ++i) {
            unsigned j = 0;
            for (;;) {
                if (!bits.Read(1, &value)) return false;
                if (!value) break;
                if (++j >= groups) return false;
            }
            const BYTE group = order[j];
            for (; j > 0; --j)
                order[j] = order[j - 1];
            order[0] = group;
            selectors[i] = group;
        }
    }
    // Code lengths, delta coded.
    std::vector<Code> codes(groups);
    for (uint32_t g = 0; g < groups; ++g) {
        std::array<BYTE, 258> lengths{};
        uint32_t length = 0;
        if (!bits.Read(5, &length)) return false;
        for (unsigned s = 0; s < alphabet; ++s) {
            for (;;) {
                if (length < 1 || length > kMaxCodeLength || !bits.Read(1, &value)) return false;
                if (!value) break;
                if (!bits.Read(1, &value)) return false;
                length = value ? length - 1 : length + 1;
            }
            lengths[s] = static_cast<BYTE>(length);
        }
        if (!codes[g].Build(lengths.data(), alphabet)) return false;
    }
    tables = {origin, byteOf, inUse, selectorCount, std::move(selectors), std::move(codes)};
    return true;
}

// The symbols: move-to-front values with zero runs, decoded into the last column of the sorted
// block (n bytes) with the count of each byte; false when damaged.
bool DecodeSymbols(BitReader& bits, const BlockTables& tables, size_t maxBlock, std::vector<BYTE>& last,
                   std::array<uint32_t, 256>& counts, size_t& n) {
    const std::array<BYTE, 256>& byteOf = tables.byteOf;
    const unsigned inUse = tables.inUse;
    const uint32_t selectorCount = tables.selectorCount;
    const std::vector<BYTE>& selectors = tables.selectors;
    const std::vector<Code>& codes = tables.codes;
    // Move-to-front values with zero runs, into the last column of the sorted block.
    std::array<BYTE, 256> front{};
    for (unsigned i = 0; i < 256; ++i)
        front[i] = static_cast<BYTE>(i);
    const unsigned endOfBlock = inUse + 1;
    uint32_t selector = 0, left = 0;
    const Code* code = nullptr;
    const auto next = [&](unsigned* symbol) {
        if (left == 0) {
            if (selector >= selectorCount) return false;
            code = &codes[selectors[selector++]];
            left = kGroupSize;
        }
        --left;
        return code->Decode(bits, symbol);
    };
    unsigned symbol = 0;
    if (!next(&symbol)) return false;
    for (;;) {
        if (symbol == endOfBlock) break;
        if (symbol == kRunA || symbol == kRunB) {
            size_t run = 0, weight = 1;
            do {
                run += weight << (symbol == kRunB ? 1 : 0);
                weight <<= 1;
                if (weight > (size_t{1} << 21)) return false;
                if (!next(&symbol)) return false;
            } while (symbol == kRunA || symbol == kRunB);
            if (run > maxBlock - n) return false;
            const BYTE b = byteOf[front[0]];
            counts[b] += static_cast<uint32_t>(run);
            std::memset(last.data() + n, b, run);
            n += run;
            continue;
        }
        if (n >= maxBlock) return false;
        const unsigned m = symbol - 1; // 1 .. inUse - 1
        const BYTE moved = front[m];
        std::memmove(front.data() + 1, front.data(), m);
        front[0] = moved;
        const BYTE b = byteOf[moved];
        ++counts[b];
        last[n++] = b;
        if (!next(&symbol)) return false;
    }
    return true;
}

// The text from the last column (n bytes, overwritten with the text), its byte counts and the
// row of its first byte; false when the rows do not make one text.
bool UndoSort(std::vector<BYTE>& last, size_t n, const std::array<uint32_t, 256>& counts, uint32_t origin) {
    // Undoing the sort: forward[j] = the row after j in the text (bits 8 to 27) and the byte of
    // j. The text is one cycle through all rows; walking it row by row waits on memory at every
    // step, so it is cut at marked rows into segments walked side by side (kLanes loads in flight
    // at once) and joined afterwards in the order the segments lead into each other.
    std::vector<uint32_t> forward(n);
    {
        std::array<uint32_t, 256> start{};
        uint32_t sum = 0;
        for (unsigned b = 0; b < 256; ++b) {
            start[b] = sum;
            sum += counts[b];
        }
        for (size_t i = 0; i < n; ++i)
            forward[i] = last[i];
        for (size_t i = 0; i < n; ++i)
            forward[start[last[i]]++] |= static_cast<uint32_t>(i) << 8;
    }
    constexpr uint32_t kMark = 1u << 31, kRow = 0xFFFFFu;
    // Segment starts: the row of the first byte and evenly spaced rows, in row order.
    const uint32_t first = (forward[origin] >> 8) & kRow;
    std::vector<uint32_t> starts;
    const size_t segments = std::min<size_t>(n, kSegments);
    starts.reserve(segments + 1);
    for (size_t k = 0; k < segments; ++k)
        starts.push_back(static_cast<uint32_t>(k * n / segments));
    starts.push_back(first);
    std::sort(starts.begin(), starts.end());
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
    for (const uint32_t row : starts)
        forward[row] |= kMark;
    const auto segmentOf = [&](uint32_t row) {
        return static_cast<size_t>(std::lower_bound(starts.begin(), starts.end(), row) - starts.begin());
    };
    // Each row lies on one cycle, and each segment starts at a marked row and ends before the next
    // marked row of its cycle: the segments never overlap, every walk ends, and the segments lead
    // into each other one to one, so following them from any one comes back to it.
    const size_t count = starts.size();
    std::vector<std::vector<BYTE>> pieces(count);
    std::vector<uint32_t> leadsTo(count);
    // Groups of segments, each walked by one thread: a group's segments are its own to write.
    const auto walkGroup = [&](size_t group) {
        struct Lane {
            uint32_t row;
            uint32_t segment;
            std::vector<BYTE>* out;
        };
        std::array<Lane, kLanes> lanes{};
        size_t open = 0, taken = group * count / kGroups;
        const size_t last = (group + 1) * count / kGroups;
        const auto begin = [&](Lane& lane) {
            const uint32_t s = static_cast<uint32_t>(taken++);
            std::vector<BYTE>& out = pieces[s];
            out.reserve(2 * n / count + 64);
            const uint32_t e = forward[starts[s]];
            out.push_back(static_cast<BYTE>(e));
            lane = {(e >> 8) & kRow, s, &out};
        };
        for (; open < kLanes && taken < last; ++open)
            begin(lanes[open]);
        while (open > 0) {
            for (size_t l = 0; l < open;) {
                Lane& lane = lanes[l];
                const uint32_t e = forward[lane.row];
                if (!(e & kMark)) {
                    lane.out->push_back(static_cast<BYTE>(e));
                    lane.row = (e >> 8) & kRow;
                    ++l;
                    continue;
                }
                leadsTo[lane.segment] = static_cast<uint32_t>(segmentOf(lane.row));
                if (taken < last) {
                    begin(lane);
                    ++l;
                } else {
                    lane = lanes[--open];
                }
            }
        }
    };
    if (n >= kMinGroupedBlock)
        engine::util::RunSlotsInParallel(kGroups, walkGroup, engine::util::kMaxDecodeThreads);
    else
        for (size_t group = 0; group < kGroups; ++group)
            walkGroup(group);
    std::vector<uint32_t>().swap(forward);
    // The text runs along the cycle through the first byte's row, from that segment through those
    // it leads into and back; a text that repeats one piece throughout (its rows on several equal
    // cycles) is that cycle's bytes over and over.
    std::vector<BYTE>& text = last; // the last column is no longer needed
    {
        const size_t from = segmentOf(first);
        size_t at = 0, s = from, steps = 0;
        do {
            const std::vector<BYTE>& piece = pieces[s];
            if (++steps > count || piece.size() > n - at) return false;
            std::memcpy(text.data() + at, piece.data(), piece.size());
            at += piece.size();
            s = leadsTo[s];
        } while (s != from);
        for (const size_t cycle = at; at < n; ++at)
            text[at] = text[at - cycle];
    }
    return true;
}

// The text's runs expanded and checked against the block's CRC; none when the CRC differs, a
// count is missing or the block unpacks to more than maxUnpacked (tooLarge set).
std::optional<std::vector<BYTE>> ExpandRuns(const std::vector<BYTE>& text, size_t n, uint32_t blockCrc,
                                            size_t maxUnpacked, bool* tooLarge) {
    // Every run of four equal bytes is followed by a count of further copies. The counts are
    // added up first: a block past the limit is refused before any of it is made.
    size_t unpackedSize = 0;
    {
        int previous = -1;
        unsigned run = 0;
        for (size_t i = 0; i < n;) {
            const BYTE c = text[i++];
            ++unpackedSize;
            run = c == previous ? run + 1 : 1;
            previous = c;
            if (run == 4) {
                if (i == n) return std::nullopt; // the count is missing, which the library refuses
                unpackedSize += text[i++];
                previous = -1;
                run = 0;
            }
        }
    }
    if (unpackedSize > maxUnpacked) {
        if (tooLarge) *tooLarge = true;
        return std::nullopt;
    }
    std::vector<BYTE> out;
    out.reserve(unpackedSize);
    const std::array<uint32_t, 256>& table = CrcTable();
    uint32_t crc = 0xFFFFFFFFu;
    const auto emit = [&](BYTE c, size_t times) {
        if (times == 1)
            out.push_back(c);
        else
            out.insert(out.end(), times, c);
        for (size_t t = 0; t < times; ++t)
            crc = (crc << 8) ^ table[(crc >> 24) ^ c];
    };
    int previous = -1;
    unsigned run = 0;
    for (size_t i = 0; i < n;) {
        const BYTE c = text[i++];
        emit(c, 1);
        run = c == previous ? run + 1 : 1;
        previous = c;
        if (run == 4) {
            emit(c, text[i++]);
            previous = -1;
            run = 0;
        }
    }
    if (~crc != blockCrc) return std::nullopt;
    return out;
}

} // namespace

std::optional<std::vector<BYTE>> UnpackBzip2Block(const BYTE* bytes, size_t size, size_t from, size_t to,
                                                  BYTE sizeDigit, uint32_t blockCrc, size_t maxUnpacked,
                                                  bool* tooLarge) {
    if (tooLarge) *tooLarge = false;
    if (sizeDigit < '1' || sizeDigit > '9' || to < from || to > size * 8) return std::nullopt;
    const size_t maxBlock = size_t{100000} * static_cast<size_t>(sizeDigit - '0');
    BitReader bits(bytes, size, from, to);
    BlockTables tables;
    if (!ReadTables(bits, blockCrc, tables)) return std::nullopt;
    std::vector<BYTE> last(maxBlock);
    std::array<uint32_t, 256> counts{};
    size_t n = 0;
    if (!DecodeSymbols(bits, tables, maxBlock, last, counts, n)) return std::nullopt;
    // The block ends where the next mark begins.
    if (!bits.AtEnd() || n == 0 || tables.origin >= n) return std::nullopt;
    if (!UndoSort(last, n, counts, tables.origin)) return std::nullopt;
    return ExpandRuns(last, n, blockCrc, maxUnpacked, tooLarge);
}
