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
HRESULT DecodeSymbolValue(const SymbolDecoderTable* table, uint32_t* destination, uint32_t destinationOffset,
                          uint32_t bitsToProduce, const BYTE* input, size_t bytesAvailable,
                          uint32_t* bitPosition, uint32_t* bitsRead);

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
bool ReadCodedValue(uint32_t width, const SymbolDecoderTable* table, BitReader& reader, uint32_t* value);
