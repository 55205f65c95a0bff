/*
 * Runs lists of values through the symbol coder: a table is built from their counts, serialised,
 * read back as a decoder table, and the values are written to a bit stream and decoded again. The
 * helpers follow that path, and the cost in bits reported by the build step sizes the stream and
 * is checked against what was really written. A small tree worked out by hand serves as the
 * reference for code patterns, serialised bytes, damaged input and stream positions. The helpers
 * report failures without stopping the test, so a test has to assert that its table exists before
 * using it. The tests share only constants and can run in any order.
 */
#include "engine/geometry/symbol_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

namespace {

using Bytes = std::vector<BYTE>;

// Owns an encoder table together with the cost of its data. dataBits counts the coded values
// alone; the tree's own bits are in the table's treeBits, so comparing two tables by size needs
// the sum of both.
struct Built {
    SymbolEncoderTablePtr table;
    uint64_t dataBits = 0;
};

// Treats the vector as 4-byte elements whose value starts at bit 0. Width 0 leaves the choice of
// symbol width to the builder, while another number pins it. The table is null when the build
// fails.
Built Build(const std::vector<uint32_t>& values, uint32_t valueBits, uint32_t width = 0) {
    Built b;
    SymbolEncoderTable* t = nullptr;
    EXPECT_EQ(BuildSymbolTable(values.data(), 4, 0, valueBits, static_cast<uint32_t>(values.size()), width,
                               &t, &b.dataBits),
              S_OK);
    b.table.reset(t);
    return b;
}

// The serialised bytes arrive in an array the caller has to free with delete[], so they are copied
// into a vector first.
Bytes Write(const SymbolEncoderTable* table) {
    BYTE* bytes = nullptr;
    DWORD count = 0;
    EXPECT_EQ(WriteSymbolTable(table, &bytes, &count), S_OK);
    Bytes out(bytes, bytes + count);
    delete[] bytes;
    return out;
}

// The result is null when the bytes are refused, which callers have to check before they decode.
SymbolDecoderTablePtr Read(const Bytes& bytes, HRESULT expected = S_OK) {
    SymbolDecoderTable* t = nullptr;
    EXPECT_EQ(ReadSymbolTable(bytes.data(), bytes.size(), &t), expected);
    return SymbolDecoderTablePtr(t);
}

// Encodes every value into a buffer of exactly dataBits bits and decodes them again.
std::vector<uint32_t> RoundTrip(const std::vector<uint32_t>& values, const SymbolEncoderTable* encoder,
                                uint64_t dataBits, const SymbolDecoderTable* decoder, uint32_t valueBits) {
    // Rounding up to whole bytes leaves as many as 7 spare bits, so a writer slightly over the
    // cost could still succeed. The sum of lastBits is therefore compared with dataBits
    // separately.
    Bytes stream((dataBits + 7) / 8);
    BitWriter writer(stream.data(), stream.size());
    uint64_t written = 0;
    for (uint32_t v : values) {
        EXPECT_TRUE(WriteCodedValue(v, encoder, writer));
        written += writer.lastBits;
    }
    EXPECT_EQ(written, dataBits); // the table's cost is what its values take in the stream
    BitReader reader(stream.data(), stream.size());
    std::vector<uint32_t> decoded;
    for (size_t i = 0; i < values.size(); ++i) {
        uint32_t v = 0;
        if (!ReadCodedValue(valueBits, decoder, reader, &v)) {
            ADD_FAILURE() << "value " << i << " did not decode";
            // Stopping here returns a shorter vector, so the caller's comparison fails as well and
            // a broken stream gives one message instead of thousands.
            break;
        }
        decoded.push_back(v);
    }
    return decoded;
}

// Expands value and count pairs into a list, equal values side by side. A count of 1 matters: such
// a symbol gets no leaf of its own and goes through the escape.
std::vector<uint32_t> Repeat(std::initializer_list<std::pair<uint32_t, int>> counts) {
    std::vector<uint32_t> values;
    for (auto [value, count] : counts)
        values.insert(values.end(), count, value);
    return values;
}

// 3-bit values cut as 3-bit symbols with counts 0:2 1:2 2:1 3:1 4:4 5:6 7:1000. Symbols 2 and 3
// share the escape leaf (count 2, escape symbol 3), which ties with leaves 0 and 1.
//   queue 0(2) 1(2) E(2) 4(4) 5(6) 7(1000)
//   0+1 -> A(4) after 4(4);  E+4 -> B(6) after 5(6);  A+5 -> C(10);  B+C -> D(16);  D+7 -> root
// The first node taken is the "1" child. Codes from the root: 7 = 0, 5 = 100, 1 = 1010, 0 = 1011,
// 4 = 110, escape = 111.
const std::vector<uint32_t> kSkewed = Repeat({{0, 2}, {1, 2}, {2, 1}, {3, 1}, {4, 4}, {5, 6}, {7, 1000}});
// After the magic come version 1, width 3, value bits 3, node count 11 and escape symbol 3,
// little-endian. The tree follows from the root down, "0" child first: a 1 bit is an internal
// node, a 0 bit plus three symbol bits a leaf. 0x7D read from bit 0 gives 1 (root), 0 111 (leaf
// 7), 1, 1, and the 0 that opens leaf 5, whose symbol bits start the next byte. The 29 bits leave
// three zero bits of padding.
const Bytes kSkewedTable = {'Q', 'P', 'H', 'F', 1, 3, 3, 0, 11, 0, 0, 0, 3, 0, 0, 0, 0x7D, 0x2D, 0x10, 0x0D};

} // namespace

// Pins the exact tree, not just its cost: other ways of breaking the ties between equal counts
// would give an equally short stream but different codes and bytes, and so change the serialised
// form.
TEST(SymbolTable, HandMadeTreeAndSerialisedForm) {
    Built b = Build(kSkewed, 3, 3);
    ASSERT_TRUE(b.table);
    EXPECT_EQ(b.table->width, 3u);
    EXPECT_EQ(b.table->nodeCount, 11u);
    EXPECT_EQ(b.table->escapeSymbol, 3u);
    EXPECT_EQ(b.table->treeBits, 29u); // 5 internal nodes + 6 leaves of 1 + 3 bits
    // 1000 x 1 + 6 x 3 + 4 x 3 + 2 x 4 + 2 x 4, and the escape: 2 x (3 code + 3 raw bits)
    EXPECT_EQ(b.dataBits, 1058u);
    EXPECT_EQ(Write(b.table.get()), kSkewedTable);

    struct Case {
        uint32_t value;
        uint32_t bits;
        uint32_t pattern; // in stream order, first bit in bit 0
    } cases[] = {
        {7, 1, 0b0},       {5, 3, 0b001}, {1, 4, 0b0101},
        {0, 4, 0b1101},    {4, 3, 0b011}, {3, 6, 0b011'111}, // escape code 111, then 3 in three raw bits
        {2, 6, 0b010'111},
    };
    for (const Case& c : cases) {
        BYTE out[2] = {};
        uint32_t position = 0, bits = 0;
        ASSERT_EQ(EncodeSymbolValue(b.table.get(), c.value, out, sizeof out, &position, &bits), S_OK)
            << c.value;
        EXPECT_EQ(bits, c.bits) << c.value;
        EXPECT_EQ(position, c.bits) << c.value;
        // Codes are written from the root with the first bit lowest, so the number looks reversed:
        // value 0 has code 1011 and is stored as 0b1101.
        EXPECT_EQ(static_cast<uint32_t>(out[0] | (out[1] << 8)), c.pattern) << c.value;
    }
    // Symbol 6 was never counted: a table only codes the values it was built from.
    BYTE out[2] = {};
    uint32_t position = 0, bits = 0;
    // Value 6 fits in 3 bits, yet it has no leaf and was not among the rare symbols behind the
    // escape. The refusal must leave the position where it was.
    EXPECT_EQ(EncodeSymbolValue(b.table.get(), 6, out, sizeof out, &position, &bits), E_FAIL);
    EXPECT_EQ(position, 0u);

    auto decoder = Read(kSkewedTable);
    ASSERT_TRUE(decoder);
    EXPECT_EQ(RoundTrip(kSkewed, b.table.get(), b.dataBits, decoder.get(), 3), kSkewed);
}

TEST(SymbolTable, NoSingletonsMeansNoEscape) {
    Built b = Build(Repeat({{0, 2}, {1, 3}, {5, 900}}), 3, 3);
    ASSERT_TRUE(b.table);
    EXPECT_EQ(b.table->escapeSymbol, kSymbolTableNoEscape);
    Bytes bytes = Write(b.table.get());
    ASSERT_GE(bytes.size(), 16u);
    // Bytes 12 to 15 hold the escape symbol, and all ones there mean that the tree has none. Every
    // symbol here occurs at least twice.
    EXPECT_EQ(Bytes(bytes.begin() + 12, bytes.begin() + 16), (Bytes{0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(bytes[8], 5); // three leaves, two internal nodes
}

TEST(SymbolTable, SmallSetsBecomeRawTables) {
    const std::vector<uint32_t> values = {5, 9, 5};
    Built b = Build(values, 4);
    ASSERT_TRUE(b.table);
    // Width 0 marks a raw table. Three values of 4 bits cost 12 plain bits, and the serialised
    // form shrinks to six bytes: the magic and the value bits, with no tree.
    EXPECT_EQ(b.table->width, 0u);
    EXPECT_EQ(b.dataBits, 12u);
    EXPECT_EQ(Write(b.table.get()), (Bytes{'Q', 'P', 'H', 'N', 4, 0}));

    BYTE out[2] = {};
    uint32_t position = 0, bits = 0;
    ASSERT_EQ(EncodeSymbolValue(b.table.get(), 9, out, sizeof out, &position, &bits), S_OK);
    EXPECT_EQ(bits, 4u);
    EXPECT_EQ(out[0], 9); // stored as its plain bits

    auto decoder = Read(Write(b.table.get()));
    ASSERT_TRUE(decoder);
    EXPECT_EQ(decoder->width, 0u);
    EXPECT_EQ(RoundTrip(values, b.table.get(), b.dataBits, decoder.get(), 4), values);
}

TEST(SymbolTable, SevenBitValuesInTwoBitSymbols) {
    // 0x7F cuts into 3, 3, 3 and a last symbol of one bit (1).
    Built b = Build(std::vector<uint32_t>(100, 0x7F), 7, 2);
    ASSERT_TRUE(b.table);
    EXPECT_EQ(b.table->width, 2u);
    EXPECT_EQ(b.table->symbolsPerValue, 4u);
    // Leaves are found at the index of their symbol. Each of the 100 values adds three to symbol 3
    // and one to symbol 1, because 0x7F is 3 + (3 << 2) + (3 << 4) + (1 << 6).
    EXPECT_EQ(b.table->nodes[3].count, 300u);
    EXPECT_EQ(b.table->nodes[1].count, 100u);
    EXPECT_EQ(b.dataBits, 400u); // one bit per symbol
    auto decoder = Read(Write(b.table.get()));
    ASSERT_TRUE(decoder);
    EXPECT_EQ(RoundTrip(std::vector<uint32_t>(100, 0x7F), b.table.get(), b.dataBits, decoder.get(), 7),
              std::vector<uint32_t>(100, 0x7F));
}

TEST(SymbolTable, ChoosesTheCheapestWidth) {
    // 8-bit values whose low and high nibbles vary independently: whole bytes are rare, nibbles are
    // frequent, so 4-bit symbols beat 8-bit ones, and every width costs what its table says.
    std::mt19937 random(7);
    std::vector<uint32_t> values(5000);
    for (auto& v : values)
        v = (random() % 3) | ((random() % 3) << 4);
    // Width 0 makes the builder search. The loop below repeats that search from outside by pinning
    // each width from 2 up to the 8 bits of a value.
    Built chosen = Build(values, 8);
    ASSERT_TRUE(chosen.table);
    uint64_t cheapest = UINT64_MAX;
    uint32_t cheapestWidth = 0;
    for (uint32_t w = 2; w <= 8; ++w) {
        Built b = Build(values, 8, w);
        ASSERT_TRUE(b.table);
        // Raw results are skipped because they have no tree to weigh. The strict comparison keeps
        // the narrowest width on a tie, so the builder has to break ties the same way for the
        // width check to hold.
        if (b.table->width != 0 && b.table->treeBits + b.dataBits < cheapest) {
            cheapest = b.table->treeBits + b.dataBits;
            cheapestWidth = w;
        }
    }
    EXPECT_EQ(chosen.table->width, cheapestWidth);
    EXPECT_EQ(chosen.table->treeBits + chosen.dataBits, cheapest);
}

TEST(SymbolTable, HundredThousandSkewedValuesRoundTrip) {
    // Geometric residual-like values of 12 bits, a few large outliers among them.
    std::mt19937 random(12345);
    // The engine's sequence is fixed by the C++ standard but the distribution's output is not, so
    // the values can differ between standard libraries. The checks below use bounds and a round
    // trip rather than exact sizes.
    std::geometric_distribution<uint32_t> geometric(0.15);
    std::vector<uint32_t> values(100000);
    for (auto& v : values)
        v = (random() % 500 == 0) ? random() & 0xFFF : std::min<uint32_t>(geometric(random), 0xFFF);
    Built b = Build(values, 12);
    ASSERT_TRUE(b.table);
    EXPECT_NE(b.table->width, 0u);
    // Plain storage takes 1,200,000 bits, so the coded data must stay below 600,000, or 6 bits per
    // value on average.
    EXPECT_LT(b.dataBits, 12u * values.size() / 2);
    auto decoder = Read(Write(b.table.get()));
    ASSERT_TRUE(decoder);
    EXPECT_EQ(RoundTrip(values, b.table.get(), b.dataBits, decoder.get(), 12), values);
}

TEST(SymbolTable, DeepTreesDecodePastTheLookup) {
    // Fibonacci counts make a chain-shaped tree deeper than any lookup shortcut.
    std::vector<uint32_t> values;
    // Starting at 2 and 3 keeps every symbol above a count of 1, so none is moved to the escape.
    // The merged node is always among the two smallest: 2+3 = 5, then 5+5 = 10, then 10+8 = 18,
    // and so on, which adds one level per symbol.
    uint32_t a = 2, b = 3;
    for (uint32_t symbol = 0; symbol < 20; ++symbol) {
        values.insert(values.end(), a, symbol);
        const uint32_t next = a + b;
        a = b;
        b = next;
    }
    std::mt19937 random(3);
    // The order does not change the counts or the tree. Shuffling mixes long and short codes, so
    // long ones start at varying bit positions within a byte.
    std::shuffle(values.begin(), values.end(), random);
    // Pinning the width to 5 makes each value a single symbol, so the symbol counts are exactly
    // the Fibonacci counts above.
    Built built = Build(values, 5, 5);
    ASSERT_TRUE(built.table);
    ASSERT_NE(built.table->width, 0u);
    // A chain with 20 leaves puts its two rarest symbols 19 levels below the root, and symbol 0 is
    // one of them.
    EXPECT_GE(built.table->codeLengths[0], 19u);
    auto decoder = Read(Write(built.table.get()));
    ASSERT_TRUE(decoder);
    EXPECT_EQ(RoundTrip(values, built.table.get(), built.dataBits, decoder.get(), 5), values);
}

TEST(SymbolTable, ElementsWithStrideAndOffset) {
    // Values stored in bits 4..11 of 3-byte records.
    std::vector<uint32_t> expected;
    Bytes records;
    for (uint32_t i = 0; i < 2000; ++i) {
        const uint32_t v = (i % 7 == 0) ? 200 : i % 3;
        expected.push_back(v);
        // The bits around the value are all set, so reading from a wrong offset gives a different
        // value. For i = 0, 200 is 0xC8, the word is 0xFC8F and the record is 8F FC EE.
        const uint32_t word = 0xF00F | (v << 4);
        records.insert(records.end(), {static_cast<BYTE>(word), static_cast<BYTE>(word >> 8), 0xEE});
    }
    SymbolEncoderTable* t = nullptr;
    uint64_t dataBits = 0;
    ASSERT_EQ(BuildSymbolTable(records.data(), 3, 4, 8, 2000, 0, &t, &dataBits), S_OK);
    SymbolEncoderTablePtr table(t);
    EXPECT_EQ(table->bitOffset, 4u);
    auto decoder = Read(Write(table.get()));
    ASSERT_TRUE(decoder);
    // The table remembers the offset of its source records, but coding takes the plain value, so
    // the expected list goes in unshifted.
    EXPECT_EQ(RoundTrip(expected, table.get(), dataBits, decoder.get(), 8), expected);
}

TEST(SymbolTable, DecodingAHandMadeEscapeOnlyTable) {
    // Only the escape leaf (escape symbol 5): every symbol is 0 code bits plus 3 raw bits.
    const Bytes table = {'Q', 'P', 'H', 'F', 1, 3, 6, 0, 1, 0, 0, 0, 5, 0, 0, 0, 0x0A};
    auto decoder = Read(table);
    ASSERT_TRUE(decoder);
    const BYTE stream[2] = {0b11'010'110, 0b0000'0001}; // symbols 6, 2 (value 6 | 2 << 3), then 7, 0...
    uint32_t value = 0, position = 0, bits = 0;
    // A 6-bit value is two 3-bit symbols, the low one first. The single leaf needs no code bits,
    // so the whole cost is the raw bits behind the escape.
    ASSERT_EQ(DecodeSymbolValue(decoder.get(), &value, 0, 6, stream, 2, &position, &bits), S_OK);
    EXPECT_EQ(value, 6u | (2u << 3));
    EXPECT_EQ(bits, 6u);
    ASSERT_EQ(DecodeSymbolValue(decoder.get(), &value, 0, 6, stream, 2, &position, &bits), S_OK);
    EXPECT_EQ(value, 7u);
    EXPECT_EQ(position, 12u);
    // After 12 of the 16 bits, four are left: enough for the first symbol of another value but not
    // for the second.
    EXPECT_EQ(DecodeSymbolValue(decoder.get(), &value, 0, 6, stream, 2, &position, &bits), E_FAIL);
}

TEST(SymbolTable, DecodedBitsLandAtTheDestinationOffset) {
    auto decoder = Read(kSkewedTable);
    ASSERT_TRUE(decoder);
    const BYTE stream[1] = {0b1101}; // the code of 0: 1, 0, 1, 1
    uint32_t destination = 0xFFFFFFFF, position = 0, bits = 0;
    // 3 decoded bits at offset 4, cleared up to 8 bits: bits 4..11 become 0, the rest stays.
    ASSERT_EQ(DecodeSymbolValue(decoder.get(), &destination, 4, 8, stream, 1, &position, &bits), S_OK);
    EXPECT_EQ(destination, 0xFFFFF00Fu);
    destination = 0;
    position = 0;
    // The code of 7 is a single 0 bit. At offset 29 its three bits end exactly at bit 31, the last
    // place where a 3-bit value still fits in the destination.
    const BYTE seven[1] = {0};
    ASSERT_EQ(DecodeSymbolValue(decoder.get(), &destination, 29, 3, seven, 1, &position, &bits), S_OK);
    EXPECT_EQ(destination, 7u << 29);
}

TEST(SymbolTable, DecodingStopsAtTheEndOfTheInput) {
    auto decoder = Read(kSkewedTable);
    ASSERT_TRUE(decoder);
    // The code of 0 (1011) needs four bits; only three of the byte are left after position 5.
    const BYTE stream[1] = {0xA0}; // bits 5..7 are 1, 0, 1: an internal node when the input ends
    uint32_t value = 0, position = 5, bits = 0;
    EXPECT_EQ(DecodeSymbolValue(decoder.get(), &value, 0, 3, stream, 1, &position, &bits), E_FAIL);
    // A failed decode does not consume the bits it looked at, so the position still points at the
    // start of the code.
    EXPECT_EQ(position, 5u);
    // Position 8 is the end of the one-byte input, so not even the first bit of a code can be
    // read.
    position = 8;
    EXPECT_EQ(DecodeSymbolValue(decoder.get(), &value, 0, 3, stream, 1, &position, &bits), E_FAIL);
    // An escape whose raw bits are cut off.
    const BYTE escape[1] = {0b0111'0000}; // at position 4: 1,1,1 then one raw bit only
    position = 4;
    EXPECT_EQ(DecodeSymbolValue(decoder.get(), &value, 0, 3, escape, 1, &position, &bits), E_FAIL);
    // Raw tables read nothing past the end either.
    auto raw = Read(Bytes{'Q', 'P', 'H', 'N', 12, 0});
    ASSERT_TRUE(raw);
    position = 0;
    EXPECT_EQ(DecodeSymbolValue(raw.get(), &value, 0, 12, stream, 1, &position, &bits), E_FAIL);
}

TEST(SymbolTable, ReaderRefusesDamagedTables) {
    // Overwrites bytes of the good table from an offset on. The offsets used are 0 for the magic,
    // 4 version, 5 width, 6 value bits, 8 node count and 12 escape symbol; the tree starts at 16.
    auto with = [](size_t offset, std::initializer_list<BYTE> replacement) {
        Bytes b = kSkewedTable;
        std::copy(replacement.begin(), replacement.end(), b.begin() + offset);
        return b;
    };
    // Keeps only the first bytes. A cut at 19 leaves 24 of the 29 tree bits, and one at 16 leaves
    // a full header without a tree.
    auto cut = [](size_t size) { return Bytes(kSkewedTable.begin(), kSkewedTable.begin() + size); };
    struct Case {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"five bytes", cut(5)},
        {"short header", cut(15)},
        {"version 2", with(4, {2})},
        {"unknown magic", with(0, {'Q', 'P', 'H', 'X'})},
        {"width 0", with(5, {0})},
        {"width 17", with(5, {17})},
        {"value bits 0", with(6, {0, 0})},
        {"value bits 33", with(6, {33, 0})},
        {"escape symbol not a 3-bit symbol", with(12, {8, 0, 0, 0})},
        {"node count 0", with(8, {0, 0, 0, 0})},
        {"node count huge", with(8, {0xFF, 0xFF, 0xFF, 0x7F})},
        {"tree needs more nodes than announced", with(8, {9, 0, 0, 0})},
        {"tree needs fewer nodes than announced", with(8, {13, 0, 0, 0})},
        {"tree runs past the bytes", cut(19)},
        {"header only", cut(16)},
        {"raw table without value bits", Bytes{'Q', 'P', 'H', 'N', 0, 0}},
        {"raw table of 40-bit values", Bytes{'Q', 'P', 'H', 'N', 40, 0}},
        {"six bytes that are no raw table", Bytes{'Q', 'P', 'H', 'F', 1, 3}},
    };
    for (const Case& c : cases) {
        // Starts from a non-null pointer to prove that the reader clears its output on failure.
        // Otherwise a caller could go on to use or free a stale pointer.
        SymbolDecoderTable* t = reinterpret_cast<SymbolDecoderTable*>(1);
        EXPECT_EQ(ReadSymbolTable(c.bytes.data(), c.bytes.size(), &t), E_FAIL) << c.what;
        EXPECT_EQ(t, nullptr) << c.what;
    }
    // A table followed by unrelated bytes reads fine.
    Bytes longer = kSkewedTable;
    // The tree ends by itself once its last leaf is read, so the reader does not need the table to
    // fill the whole buffer.
    longer.insert(longer.end(), {0xAA, 0xBB});
    EXPECT_TRUE(Read(longer));
}

TEST(SymbolTable, ArgumentsAndTags) {
    const uint32_t values[4] = {1, 2, 3, 1};
    SymbolEncoderTable* t = nullptr;
    uint64_t bits = 0;
    // Each row has one bad argument. The 33-bit row uses 8-byte elements so that the value fits
    // its element and only the 32-bit limit is broken; the last row asks for bits 28 to 35 of a
    // 32-bit element.
    struct Case {
        const char* what;
        const void* values;
        uint32_t stride, offset, valueBits, count, width;
        SymbolEncoderTable** out;
        uint64_t* dataBits;
    } cases[] = {
        {"no values", nullptr, 4, 0, 8, 4, 0, &t, &bits},
        {"no stride", values, 0, 0, 8, 4, 0, &t, &bits},
        {"no value bits", values, 4, 0, 0, 4, 0, &t, &bits},
        {"no count", values, 4, 0, 8, 0, 0, &t, &bits},
        {"no table output", values, 4, 0, 8, 4, 0, nullptr, &bits},
        {"no data bits output", values, 4, 0, 8, 4, 0, &t, nullptr},
        {"33 value bits", values, 8, 0, 33, 2, 0, &t, &bits},
        {"width 1", values, 4, 0, 8, 4, 1, &t, &bits},
        {"width 17", values, 4, 0, 8, 4, 17, &t, &bits},
        {"values past their elements", values, 4, 28, 8, 4, 0, &t, &bits},
    };
    for (const Case& c : cases)
        EXPECT_EQ(
            BuildSymbolTable(c.values, c.stride, c.offset, c.valueBits, c.count, c.width, c.out, c.dataBits),
            E_INVALIDARG)
            << c.what;

    BYTE* bytes = nullptr;
    DWORD count = 0;
    EXPECT_EQ(WriteSymbolTable(nullptr, &bytes, &count), E_INVALIDARG);
    SymbolDecoderTable* d = nullptr;
    EXPECT_EQ(ReadSymbolTable(nullptr, 6, &d), E_INVALIDARG);
    EXPECT_EQ(ReadSymbolTable(kSkewedTable.data(), 0, &d), E_INVALIDARG);
    EXPECT_EQ(ReadSymbolTable(kSkewedTable.data(), kSkewedTable.size(), nullptr), E_INVALIDARG);

    Built b = Build(kSkewed, 3, 3);
    auto decoder = Read(kSkewedTable);
    ASSERT_TRUE(b.table && decoder);
    BYTE buffer[4] = {};
    uint32_t position = 0, value = 0, read = 0;
    EXPECT_EQ(EncodeSymbolValue(nullptr, 1, buffer, 4, &position, &read), E_INVALIDARG);
    EXPECT_EQ(EncodeSymbolValue(b.table.get(), 1, buffer, 4, nullptr, &read), E_INVALIDARG);
    EXPECT_EQ(DecodeSymbolValue(decoder.get(), &value, 0, 0, buffer, 4, &position, &read), E_INVALIDARG);
    EXPECT_EQ(DecodeSymbolValue(decoder.get(), &value, 0, 3, buffer, 0, &position, &read), E_INVALIDARG);
    // Bits 30 to 32 would run one past the 32-bit destination, though offset and size are each
    // valid alone.
    EXPECT_EQ(DecodeSymbolValue(decoder.get(), &value, 30, 3, buffer, 4, &position, &read), E_INVALIDARG);
    EXPECT_EQ(DecodeSymbolValue(decoder.get(), nullptr, 0, 3, buffer, 4, &position, &read), E_INVALIDARG);

    // A table that does not carry its kind's tag is refused by every operation.
    b.table->tag = kSymbolDecoderTag;
    decoder->tag = kSymbolEncoderTag;
    EXPECT_EQ(EncodeSymbolValue(b.table.get(), 1, buffer, 4, &position, &read), E_FAIL);
    EXPECT_EQ(WriteSymbolTable(b.table.get(), &bytes, &count), E_FAIL);
    EXPECT_EQ(DecodeSymbolValue(decoder.get(), &value, 0, 3, buffer, 4, &position, &read), E_FAIL);
    // FreeSymbolTable takes the address of a pointer and clears it on success, so it gets copies
    // here. The refused calls must leave the tables alive, as the smart pointers still own them.
    SymbolEncoderTable* encoderRaw = b.table.get();
    SymbolDecoderTable* decoderRaw = decoder.get();
    EXPECT_EQ(FreeSymbolTable(&encoderRaw), E_FAIL);
    EXPECT_EQ(FreeSymbolTable(&decoderRaw), E_FAIL);
    EXPECT_EQ(encoderRaw, b.table.get());
    // The real tags have to be back before the tables are freed, because a table with the wrong
    // tag is refused.
    b.table->tag = kSymbolEncoderTag;
    decoder->tag = kSymbolDecoderTag;

    // Ownership is given up first; otherwise the smart pointer would free the same table again at
    // the end of the test.
    encoderRaw = b.table.release();
    EXPECT_EQ(FreeSymbolTable(&encoderRaw), S_OK);
    EXPECT_EQ(encoderRaw, nullptr);
    EXPECT_EQ(FreeSymbolTable(&encoderRaw), S_OK); // a null table
    EXPECT_EQ(FreeSymbolTable(static_cast<SymbolDecoderTable**>(nullptr)), E_INVALIDARG);
}

TEST(SymbolTable, CodedValuesThroughTheStreams) {
    Built b = Build(kSkewed, 3, 3);
    auto decoder = Read(kSkewedTable);
    ASSERT_TRUE(b.table && decoder);
    BYTE block[2] = {};
    BitWriter writer(block, sizeof block);
    ASSERT_TRUE(WriteBits(1, 1, writer));
    ASSERT_TRUE(WriteCodedValue(3, b.table.get(), writer)); // 6 bits
    ASSERT_TRUE(WriteCodedValue(5, nullptr, writer));       // no table: nothing written
    ASSERT_TRUE(WriteCodedValue(0, b.table.get(), writer)); // 4 bits
    // 1 + 6 + 4 = 11 bits are written, which is one full byte and three bits of the next.
    EXPECT_EQ(writer.current, block + 1);
    EXPECT_EQ(writer.bitPosition, 3u);
    // The cost is known to exceed the room left, and the writer must not move, so that a caller
    // can still rely on its position.
    EXPECT_FALSE(WriteCodedValue(3, b.table.get(), writer)); // 6 bits do not fit in the 5 left
    EXPECT_EQ(writer.bitPosition, 3u);

    BitReader reader(block, sizeof block);
    uint32_t v = 0;
    ASSERT_TRUE(ReadBits(1, reader, &v));
    ASSERT_TRUE(ReadCodedValue(3, decoder.get(), reader, &v));
    EXPECT_EQ(v, 3u);
    EXPECT_EQ(reader.lastBits, 6u);
    ASSERT_TRUE(ReadCodedValue(3, decoder.get(), reader, &v));
    EXPECT_EQ(v, 0u);
    // The reader has consumed the same 11 bits and stands where the writer stopped.
    EXPECT_EQ(reader.current, block + 1);
    EXPECT_EQ(reader.bitPosition, 3u);
    // Writing without a table succeeds and writes nothing, but reading without one fails, since
    // there is no value to return.
    EXPECT_FALSE(ReadCodedValue(3, nullptr, reader, &v)); // a coded value needs its table
}
