// Huffman symbol tables of geometry blocks. Values of a fixed bit width are cut into symbols of
// w bits (from the least significant bit upward), the symbols are Huffman coded, and symbols that
// occur only once share one escape code followed by the raw symbol. A table that does not pay
// for itself is replaced by a raw table, whose values stand in the stream as plain bits.
//
// Serialised forms, little-endian:
//   Huffman table: "QPHF", u8 version 1, u8 symbol width, u16 value bits, u32 node count,
//                  u32 escape symbol (0xFFFFFFFF when none), then the tree in preorder, least
//                  significant bit first: internal node = 1 bit, "0" subtree, "1" subtree;
//                  leaf = 0 bit and its symbol in w bits. Unused bits of the last byte are 0.
//   Raw table:     "QPHN", u16 value bits.
#pragma once

#include "engine/geometry/bit_stream.h"
#include "platform/win32/base.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

constexpr uint32_t kSymbolEncoderTag = 0x12345678;
constexpr uint32_t kSymbolDecoderTag = 0x87654321;
constexpr BYTE kSymbolTableHuffmanMagic[4] = {'Q', 'P', 'H', 'F'};
constexpr BYTE kSymbolTableRawMagic[4] = {'Q', 'P', 'H', 'N'};
constexpr BYTE kSymbolTableVersion = 1;
constexpr size_t kSymbolTableHuffmanHeaderSize = 16;
constexpr size_t kSymbolTableRawSize = 6;
constexpr uint32_t kSymbolTableNoEscape = 0xFFFFFFFF;
constexpr uint32_t kSymbolWidthMin = 2;
constexpr uint32_t kSymbolWidthMax = 16;
constexpr uint32_t kSymbolValueBitsMax = 32;
constexpr uint32_t kSymbolNone = 0xFFFFFFFF; // no node

// One tree node of an encoder table. Nodes 0 to 2^w - 1 are the symbols' leaves, node 2^w is the
// escape leaf, internal nodes follow.
struct SymbolEncoderNode {
    uint64_t count = 0; // occurrences; for internal nodes the sum of the children
    uint32_t symbol = 0;
    uint32_t child0 = kSymbolNone;
    uint32_t child1 = kSymbolNone;
    uint32_t parent = kSymbolNone;
};

struct SymbolEncoderTable {
    uint32_t tag = kSymbolEncoderTag;
    uint32_t width = 0; // symbol width w; 0 for a raw table
    uint32_t valueBits = 0;
    uint32_t bitOffset = 0; // of the values inside their elements
    std::vector<SymbolEncoderNode> nodes;
    uint32_t root = kSymbolNone;
    uint32_t nodeCount = 0; // leaves in the tree plus internal nodes
    uint64_t dataBits = 0;  // what the table's values cost in the stream
    uint64_t treeBits = 0;  // size of the serialised tree
    uint32_t symbolsPerValue = 0;
    uint32_t escapeSymbol = kSymbolTableNoEscape;
    // Per leaf (symbols and the escape leaf): its code from the root, first step in bit 0.
    std::vector<uint64_t> codes;
    std::vector<uint8_t> codeLengths;
};

struct SymbolDecoderNode {
    uint32_t child0 = 0; // 0 for a leaf: node 0 is the root and nobody's child
    uint32_t child1 = 0;
    uint32_t symbol = 0;
};

struct SymbolDecoderTable {
    uint32_t tag = kSymbolDecoderTag;
    uint32_t width = 0; // 0 for a raw table
    uint32_t valueBits = 0;
    uint32_t symbolsPerValue = 0;
    uint32_t escapeSymbol = kSymbolTableNoEscape;
    std::vector<SymbolDecoderNode> nodes; // node 0 is the root
    // Walks of up to lookupBits steps resolved at once: entry = the node reached and the bits used.
    uint32_t lookupBits = 0;
    std::vector<uint32_t> lookupNode;
    std::vector<uint8_t> lookupLength;
};

// Builds a table for valueCount values of valueBits (1 to 32) bits, each at bitOffset inside a
// little-endian element of elementStride bytes. width 0 chooses the cheapest width from 2 to 16;
// a width from 2 to 16 is used as given (at most valueBits). E_INVALIDARG for missing or zero
// arguments, a width outside those, or values that do not fit their elements.
HRESULT BuildSymbolTable(const void* values, uint32_t elementStride, uint32_t bitOffset, uint32_t valueBits,
                         uint32_t valueCount, uint32_t width, SymbolEncoderTable** table, uint64_t* dataBits);

// Serialises a table into a new[] array (freed with delete[]).
HRESULT WriteSymbolTable(const SymbolEncoderTable* table, BYTE** bytes, DWORD* byteCount);

// Reads a serialised table. E_INVALIDARG for missing arguments or a zero count; E_FAIL for a
// short, unknown or inconsistent table.
HRESULT ReadSymbolTable(const BYTE* bytes, size_t byteCount, SymbolDecoderTable** table);

// Writes one value at bit *bitPosition of output (outputBytes long) and advances the position.
// E_FAIL for a table without the encoder tag, a value whose symbols the table was not built
// from, or too little room; nothing is written then.
HRESULT EncodeSymbolValue(const SymbolEncoderTable* table, uint32_t value, BYTE* output, size_t outputBytes,
                          uint32_t* bitPosition, uint32_t* bitsWritten);

// Reads one value from bit *bitPosition of input (bytesAvailable long) and advances the position.
// The value's bits go to *destination from bit destinationOffset on; bits of the destination
// beyond those decoded, up to bitsToProduce, are cleared (destinationOffset + bitsToProduce <= 32).
// E_INVALIDARG for missing arguments or zero counts; E_FAIL for a table without the decoder tag or
// when the value runs past the input.
// Inline (defined below): the block decoder reads a value or more per vertex.
inline HRESULT DecodeSymbolValue(const SymbolDecoderTable* table, uint32_t* destination,
                                 uint32_t destinationOffset, uint32_t bitsToProduce, const BYTE* input,
                                 size_t bytesAvailable, uint32_t* bitPosition, uint32_t* bitsRead);

// Frees a table and nulls the pointer: S_OK for a null table, E_INVALIDARG without an address,
// E_FAIL (nothing freed) when the table does not carry its kind's tag.
HRESULT FreeSymbolTable(SymbolEncoderTable** table);
HRESULT FreeSymbolTable(SymbolDecoderTable** table);

struct SymbolTableDeleter {
    void operator()(SymbolEncoderTable* table) const { FreeSymbolTable(&table); }
    void operator()(SymbolDecoderTable* table) const { FreeSymbolTable(&table); }
};
using SymbolEncoderTablePtr = std::unique_ptr<SymbolEncoderTable, SymbolTableDeleter>;
using SymbolDecoderTablePtr = std::unique_ptr<SymbolDecoderTable, SymbolTableDeleter>;

// A value through a table at the stream's position; the stream keeps its bit position below 8.
// Writing without a table writes nothing (and succeeds); reading without one fails.
bool WriteCodedValue(uint32_t value, const SymbolEncoderTable* table, BitWriter& writer);
inline bool ReadCodedValue(uint32_t width, const SymbolDecoderTable* table, BitReader& reader,
                           uint32_t* value);

namespace symbol_detail {

inline uint32_t ValueMask(uint32_t bits) {
    return bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
}

// Up to 32 bits at a bit position known to lie inside the input (reads only existing bytes).
inline uint32_t Peek(const BYTE* input, size_t bytes, uint64_t position, uint32_t count) {
    const size_t first = static_cast<size_t>(position >> 3);
    if (first + 8 <= bytes) {
        uint64_t window = 0;
        for (int i = 0; i < 8; ++i)
            window |= static_cast<uint64_t>(input[first + i]) << (8 * i);
        window >>= (position & 7);
        return static_cast<uint32_t>(window & ((uint64_t{1} << count) - 1));
    }
    return PeekBitsUnchecked(input, bytes, static_cast<size_t>(position), count);
}

} // namespace symbol_detail

inline HRESULT DecodeSymbolValue(const SymbolDecoderTable* table, uint32_t* destination,
                                 uint32_t destinationOffset, uint32_t bitsToProduce, const BYTE* input,
                                 size_t bytesAvailable, uint32_t* bitPosition, uint32_t* bitsRead) {
    if (!table || !destination || !input || !bitPosition || !bitsRead) return E_INVALIDARG;
    if (bitsToProduce == 0 || bytesAvailable == 0) return E_INVALIDARG;
    if (destinationOffset >= 32 || bitsToProduce > 32 - destinationOffset) return E_INVALIDARG;
    if (table->tag != kSymbolDecoderTag) return E_FAIL;
    const uint64_t start = *bitPosition;
    const uint64_t limit = static_cast<uint64_t>(bytesAvailable) * 8;
    if (start >= limit) return E_FAIL;
    uint64_t position = start;
    uint64_t value = 0;

    if (table->width == 0) {
        if (limit - position < table->valueBits) return E_FAIL;
        value = symbol_detail::Peek(input, bytesAvailable, position, table->valueBits);
        position += table->valueBits;
    } else {
        const uint32_t w = table->width;
        const SymbolDecoderNode* nodes = table->nodes.data();
        for (uint32_t i = 0; i < table->symbolsPerValue; ++i) {
            uint32_t node = 0;
            if (table->lookupBits != 0 && limit - position >= table->lookupBits) {
                const uint32_t index =
                    symbol_detail::Peek(input, bytesAvailable, position, table->lookupBits);
                node = table->lookupNode[index];
                position += table->lookupLength[index];
            }
            while (nodes[node].child0 != 0) {
                if (position >= limit) return E_FAIL;
                const uint32_t bit = (input[position >> 3] >> (position & 7)) & 1;
                node = bit ? nodes[node].child1 : nodes[node].child0;
                ++position;
            }
            uint32_t symbol = nodes[node].symbol;
            if (symbol == table->escapeSymbol) {
                if (limit - position < w) return E_FAIL;
                symbol = symbol_detail::Peek(input, bytesAvailable, position, w);
                position += w;
            }
            value |= static_cast<uint64_t>(symbol) << (i * w);
        }
        value &= symbol_detail::ValueMask(table->valueBits);
    }
    if (position > UINT32_MAX) return E_FAIL;

    const uint32_t produced = std::min(table->valueBits, bitsToProduce);
    const uint32_t rangeMask = symbol_detail::ValueMask(bitsToProduce) << destinationOffset;
    const uint32_t bits = (static_cast<uint32_t>(value) & symbol_detail::ValueMask(produced))
                          << destinationOffset;
    *destination = (*destination & ~rangeMask) | bits;
    *bitPosition = static_cast<uint32_t>(position);
    *bitsRead = static_cast<uint32_t>(position - start);
    return S_OK;
}

inline bool ReadCodedValue(uint32_t width, const SymbolDecoderTable* table, BitReader& reader,
                           uint32_t* value) {
    if (!table || !value || reader.AtEnd()) return false;
    uint32_t decoded = 0;
    uint32_t position = reader.bitPosition;
    uint32_t bits = 0;
    if (FAILED(DecodeSymbolValue(table, &decoded, 0, width, reader.current, reader.BytesAvailable(),
                                 &position, &bits)))
        return false;
    reader.current += position >> 3;
    reader.bitPosition = position & 7;
    reader.lastBits = bits;
    *value = decoded;
    return true;
}
