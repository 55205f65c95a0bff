/*
 * Codes fixed-width values with Huffman tables: each value is cut into symbols of a few bits, and
 * symbols that occur once share an escape leaf. BuildSymbolTable counts the values and picks a
 * symbol width, or a raw table when Huffman coding would not pay. WriteSymbolTable serialises the
 * result and ReadSymbolTable rebuilds a decoding tree from those bytes, with a lookup for short
 * codes. EncodeSymbolValue and WriteCodedValue write values with the built table, so a table must
 * have been built from the values it is to code. Width 0 marks a raw table throughout.
 */
#include "engine/geometry/symbol_table.h"

#include "platform/base/entry_guard.h"
#include "platform/base/little_endian.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

using platform::base::LoadU16;
using platform::base::LoadU32;
using platform::base::StoreU16;
using platform::base::StoreU32;

namespace {

// Codes are held in a uint64_t with the first step in bit 0, so 64 steps are the most that fit.
constexpr uint32_t kMaxCodeLength = 64;
// Walks of up to this many steps are resolved through one lookup when decoding.
constexpr uint32_t kLookupBitsMax = 11;

// Rounds up: 12-bit values cut into 5-bit symbols need 3, and the last one carries only 2 value
// bits with zeros above them.
uint32_t SymbolsPerValue(uint32_t valueBits, uint32_t width) {
    return (valueBits + width - 1) / width;
}

using symbol_detail::ValueMask;

// The value of one element: valueBits bits from bitOffset of its little-endian bytes.
uint32_t ElementValue(const BYTE* element, uint32_t bitOffset, uint32_t valueBits) {
    const BYTE* first = element + (bitOffset >> 3);
    const uint32_t shift = bitOffset & 7;
    // Reads only the bytes the field touches, so the last element is not overrun. Offset 6 with 12
    // bits spans 18 bits, hence 3 bytes; a 32-bit field at shift 7 needs 5, which is why the
    // window has 64 bits.
    const uint32_t bytes = (shift + valueBits + 7) >> 3;
    uint64_t window = 0;
    for (uint32_t i = 0; i < bytes; ++i)
        window |= static_cast<uint64_t>(first[i]) << (8 * i);
    return static_cast<uint32_t>(window >> shift) & ValueMask(valueBits);
}

// Builds the Huffman table of one symbol width (`BuildSymbolTableForWidth`).
bool BuildForWidth(const std::vector<uint32_t>& values, uint32_t valueBits, uint32_t bitOffset,
                   uint32_t width, SymbolEncoderTable& t) {
    const uint32_t leaves = 1u << width;
    const uint32_t escape = leaves;
    t.tag = kSymbolEncoderTag;
    t.width = width;
    t.valueBits = valueBits;
    t.bitOffset = bitOffset;
    t.symbolsPerValue = SymbolsPerValue(valueBits, width);
    // Indices below leaves are the symbols themselves, index leaves is the escape leaf, and merged
    // nodes follow. An escape leaf replaces at least one symbol leaf, so at most leaves entries
    // are queued and leaves - 1 nodes merged, which fits.
    t.nodes.assign(2 * static_cast<size_t>(leaves) + 1, SymbolEncoderNode{});
    std::vector<SymbolEncoderNode>& nodes = t.nodes;

    const uint32_t mask = leaves - 1;
    for (uint32_t v : values)
        for (uint32_t i = 0, shift = 0; i < t.symbolsPerValue; ++i, shift += width)
            ++nodes[(v >> shift) & mask].count;
    for (uint32_t s = 0; s < leaves; ++s)
        nodes[s].symbol = s;

    // Symbols seen once share the escape leaf; the escape symbol is the highest of them.
    uint64_t singletons = 0;
    t.escapeSymbol = kSymbolTableNoEscape;
    for (uint32_t s = 0; s < leaves; ++s)
        if (nodes[s].count == 1) {
            ++singletons;
            t.escapeSymbol = s;
        }
    nodes[escape].count = singletons;
    // The escape symbol was seen once and so has no leaf of its own. A leaf bearing its number in
    // the stored tree can therefore only be the escape leaf.
    nodes[escape].symbol = t.escapeSymbol;

    // The queue ordered by count, an entry going after all entries of equal count: leaves in
    // symbol order, then the escape leaf, sorted stably. Merged nodes have non-decreasing counts,
    // so they form a second ordered queue, and on equal counts a leaf comes before a merged node.
    std::vector<uint32_t> queued;
    for (uint32_t s = 0; s < leaves; ++s)
        if (nodes[s].count > 1) queued.push_back(s);
    if (singletons > 0) queued.push_back(escape);
    std::stable_sort(queued.begin(), queued.end(),
                     [&](uint32_t a, uint32_t b) { return nodes[a].count < nodes[b].count; });
    std::vector<uint32_t> merged;
    merged.reserve(queued.size());
    size_t nextLeaf = 0, nextMerged = 0;
    auto takeFirst = [&]() {
        // The comparison must stay <=, as it is what puts a leaf before a merged node of equal
        // count. Another tie rule would change the codes and the stored tree.
        if (nextLeaf < queued.size() &&
            (nextMerged == merged.size() || nodes[queued[nextLeaf]].count <= nodes[merged[nextMerged]].count))
            return queued[nextLeaf++];
        return merged[nextMerged++];
    };
    t.nodeCount = static_cast<uint32_t>(queued.size());
    uint32_t nextInternal = leaves + 1;
    // With a single queued entry nothing is merged: the root is a leaf with a code of length 0.
    while ((queued.size() - nextLeaf) + (merged.size() - nextMerged) > 1) {
        const uint32_t first = takeFirst();
        const uint32_t second = takeFirst();
        const uint32_t node = nextInternal++;
        nodes[node].count = nodes[first].count + nodes[second].count;
        // The rarer of the two goes on the "1" side. For 2-bit values 0, 0, 0, 1, 2 the escape
        // leaf (count 2) becomes child1 and symbol 0 (count 3) child0.
        nodes[node].child1 = first;
        nodes[node].child0 = second;
        nodes[first].parent = node;
        nodes[second].parent = node;
        merged.push_back(node);
        ++t.nodeCount;
    }
    t.root = takeFirst();

    // One walk: costs and the code of every leaf.
    t.codes.assign(static_cast<size_t>(leaves) + 1, 0);
    t.codeLengths.assign(static_cast<size_t>(leaves) + 1, 0);
    t.treeBits = 0;
    t.dataBits = 0;
    struct Step {
        uint32_t node;
        uint32_t depth;
        uint64_t code;
    };
    std::vector<Step> stack{{t.root, 0, 0}};
    while (!stack.empty()) {
        const Step s = stack.back();
        stack.pop_back();
        const SymbolEncoderNode& n = nodes[s.node];
        if (n.child0 != kSymbolNone) {
            if (s.depth >= kMaxCodeLength) return false; // needs more than 2^36 symbols; cannot occur
            t.treeBits += 1;
            stack.push_back({n.child1, s.depth + 1, s.code | (uint64_t{1} << s.depth)});
            stack.push_back({n.child0, s.depth + 1, s.code});
            continue;
        }
        // A stored leaf is one marker bit plus its symbol. The tree of the five values above takes
        // 1 + 3 + 3 = 7 bits.
        t.treeBits += width + 1;
        t.dataBits += static_cast<uint64_t>(s.depth) * n.count;
        // An escaped symbol is followed by its own width bits. In the same example the data takes
        // 3 x 1 for symbol 0 and 2 x (1 + 2) for the escaped ones, 9 bits in all.
        if (s.node == escape) t.dataBits += static_cast<uint64_t>(width) * n.count;
        t.codes[s.node] = s.code;
        t.codeLengths[s.node] = static_cast<uint8_t>(s.depth);
    }
    return true;
}

// Assigning a fresh table drops nodes and codes left from the Huffman attempt.
void MakeRawTable(uint32_t valueBits, uint32_t bitOffset, uint32_t valueCount, SymbolEncoderTable& t) {
    t = SymbolEncoderTable{};
    t.valueBits = valueBits;
    t.bitOffset = bitOffset;
    t.dataBits = static_cast<uint64_t>(valueBits) * valueCount;
}

} // namespace

// Values may be fields inside larger structures: elementStride is the distance between elements in
// bytes, bitOffset the field's place in each. Width 0 asks for a search over the widths. The
// caller owns the table and releases it with FreeSymbolTable; on failure it receives null and
// dataBits is not written.
HRESULT BuildSymbolTable(const void* values, uint32_t elementStride, uint32_t bitOffset, uint32_t valueBits,
                         uint32_t valueCount, uint32_t width, SymbolEncoderTable** table,
                         uint64_t* dataBits) {
    if (table) *table = nullptr;
    if (!values || elementStride == 0 || valueBits == 0 || valueCount == 0 || !table || !dataBits)
        return E_INVALIDARG;
    if (valueBits > kSymbolValueBitsMax) return E_INVALIDARG;
    if (width != 0 && (width < kSymbolWidthMin || width > kSymbolWidthMax)) return E_INVALIDARG;
    // Keeps the reads of ElementValue inside the element. The sum is formed in 64 bits so that a
    // huge offset cannot wrap.
    if (static_cast<uint64_t>(bitOffset) + valueBits > static_cast<uint64_t>(elementStride) * 8)
        return E_INVALIDARG;

    return platform::GuardEntry([&]() -> HRESULT {
        std::vector<uint32_t> cut(valueCount);
        const BYTE* element = static_cast<const BYTE*>(values);
        for (uint32_t i = 0; i < valueCount; ++i, element += elementStride)
            cut[i] = ElementValue(element, bitOffset, valueBits);

        auto best = std::make_unique<SymbolEncoderTable>();
        if (width != 0) {
            // A requested width above the value size is cut down to it, so 1-bit values get width
            // 1 here, while the search below gives them width 2.
            if (!BuildForWidth(cut, valueBits, bitOffset, std::min(valueBits, width), *best)) return E_FAIL;
        } else {
            // Every width from 2 up, but none above the value bits except 2; ties keep the narrower.
            SymbolEncoderTable candidate;
            bool have = false;
            for (uint32_t w = kSymbolWidthMin; w <= kSymbolWidthMax; ++w) {
                if (w > kSymbolWidthMin && w > valueBits) break;
                if (!BuildForWidth(cut, valueBits, bitOffset, w, candidate)) return E_FAIL;
                // The tree counts along with the data, since wider symbols can shorten the data
                // yet need a much larger tree.
                if (!have || candidate.treeBits + candidate.dataBits < best->treeBits + best->dataBits) {
                    // The swap hands the former best to the next round as its work table, so its
                    // arrays can be reused.
                    std::swap(*best, candidate);
                    have = true;
                }
            }
        }
        // Each side includes its header: 6 bytes (48 bits) for a raw table, 16 bytes (128 bits)
        // for a Huffman one. Five 2-bit values with a 7-bit tree and 9 data bits compare as 58 <
        // 144 and become raw. This applies to a requested width too, and a tie keeps the Huffman
        // table.
        const uint64_t rawBits = static_cast<uint64_t>(valueBits) * valueCount;
        if (rawBits + 48 < best->treeBits + best->dataBits + 128)
            MakeRawTable(valueBits, bitOffset, valueCount, *best);
        *dataBits = best->dataBits;
        *table = best.release();
        return S_OK;
    });
}

// Returns a new[] array that the caller owns. On failure the outputs are null and 0.
HRESULT WriteSymbolTable(const SymbolEncoderTable* table, BYTE** bytes, DWORD* byteCount) {
    if (bytes) *bytes = nullptr;
    if (byteCount) *byteCount = 0;
    if (!table || !bytes || !byteCount) return E_INVALIDARG;
    if (table->tag != kSymbolEncoderTag) return E_FAIL;

    if (table->width == 0) {
        BYTE* out = new (std::nothrow) BYTE[kSymbolTableRawSize];
        if (!out) return E_OUTOFMEMORY;
        std::memcpy(out, kSymbolTableRawMagic, 4);
        StoreU16(out + 4, table->valueBits);
        *bytes = out;
        *byteCount = static_cast<DWORD>(kSymbolTableRawSize);
        return S_OK;
    }

    // The tree is padded to whole bytes: 7 tree bits take one byte after the header.
    const size_t size = kSymbolTableHuffmanHeaderSize + static_cast<size_t>((table->treeBits + 7) / 8);
    // Zero-initialised, so the padding bits after the tree start out as 0.
    BYTE* out = new (std::nothrow) BYTE[size]();
    if (!out) return E_OUTOFMEMORY;
    std::memcpy(out, kSymbolTableHuffmanMagic, 4);
    out[4] = kSymbolTableVersion;
    out[5] = static_cast<BYTE>(table->width);
    StoreU16(out + 6, table->valueBits);
    StoreU32(out + 8, table->nodeCount);
    StoreU32(out + 12, table->escapeSymbol);

    // Preorder: a node, its "0" subtree, then its "1" subtree.
    BYTE* tree = out + kSymbolTableHuffmanHeaderSize;
    size_t position = 0;
    std::vector<uint32_t> stack{table->root};
    while (!stack.empty()) {
        const SymbolEncoderNode& n = table->nodes[stack.back()];
        stack.pop_back();
        if (n.child0 != kSymbolNone) {
            PutBitsUnchecked(tree, position++, 1, 1);
            // The stack returns the last entry first, so child1 is pushed before child0 to get the
            // "0" subtree written first. ReadSymbolTable depends on this order.
            stack.push_back(n.child1);
            stack.push_back(n.child0);
        } else {
            PutBitsUnchecked(tree, position++, 0, 1);
            PutBitsUnchecked(tree, position, n.symbol, table->width);
            position += table->width;
        }
    }
    *bytes = out;
    *byteCount = static_cast<DWORD>(size);
    return S_OK;
}

namespace {

// Resolves every walk of up to lookupBits steps at once: each index of lookupBits stream bits
// names the leaf it reaches (and the bits that took) or the node reached after lookupBits steps.
void BuildLookup(SymbolDecoderTable& t) {
    struct Step {
        uint32_t node;
        uint32_t depth;
        uint32_t code;
    };
    uint32_t deepest = 0;
    std::vector<Step> stack{{0, 0, 0}};
    while (!stack.empty()) {
        const Step s = stack.back();
        stack.pop_back();
        const SymbolDecoderNode& n = t.nodes[s.node];
        // Node 0 is the root and can be nobody's child, so child0 == 0 marks a leaf.
        if (n.child0 == 0) {
            deepest = std::max(deepest, s.depth);
            continue;
        }
        // The children would lie at the limit or beyond, so the lookup takes its full size and
        // this branch need not be followed further.
        if (s.depth + 1 >= kLookupBitsMax) {
            deepest = kLookupBitsMax;
            continue;
        }
        stack.push_back({n.child0, s.depth + 1, 0});
        stack.push_back({n.child1, s.depth + 1, 0});
    }
    t.lookupBits = std::min(deepest, kLookupBitsMax);
    // A root that is itself a leaf consumes no bits, so there is nothing to look up.
    if (t.lookupBits == 0) return;
    const uint32_t size = 1u << t.lookupBits;
    t.lookupNode.assign(size, 0);
    t.lookupLength.assign(size, 0);
    stack.push_back({0, 0, 0});
    while (!stack.empty()) {
        const Step s = stack.back();
        stack.pop_back();
        const SymbolDecoderNode& n = t.nodes[s.node];
        if (n.child0 == 0 || s.depth == t.lookupBits) {
            // The stream bits above a short code can be anything, so the leaf fills each index
            // that ends in its code. With 3 lookup bits, code 1 of length 1 fills 1, 3, 5 and 7. A
            // node cut off at lookupBits fills exactly one.
            for (uint32_t high = 0; high < (size >> s.depth); ++high) {
                const uint32_t index = s.code | (high << s.depth);
                t.lookupNode[index] = s.node;
                t.lookupLength[index] = static_cast<uint8_t>(s.depth);
            }
            continue;
        }
        stack.push_back({n.child0, s.depth + 1, s.code});
        stack.push_back({n.child1, s.depth + 1, s.code | (1u << s.depth)});
    }
}

} // namespace

// Treats the bytes as untrusted input: sizes, ranges and the tree's shape are checked before they
// are used. The table goes to the caller only on success, to be released with FreeSymbolTable.
// Bytes after the end of the tree are ignored.
HRESULT ReadSymbolTable(const BYTE* bytes, size_t byteCount, SymbolDecoderTable** table) {
    if (table) *table = nullptr;
    if (!bytes || byteCount == 0 || !table) return E_INVALIDARG;
    // Also guarantees the four bytes that the magic comparison reads.
    if (byteCount < kSymbolTableRawSize) return E_FAIL;
    const bool raw = std::memcmp(bytes, kSymbolTableRawMagic, 4) == 0;
    if (!raw && byteCount < kSymbolTableHuffmanHeaderSize) return E_FAIL;

    return platform::GuardEntry([&]() -> HRESULT {
        auto t = std::make_unique<SymbolDecoderTable>();
        if (raw) {
            t->valueBits = LoadU16(bytes + 4);
            if (t->valueBits == 0 || t->valueBits > kSymbolValueBitsMax) return E_FAIL;
            *table = t.release();
            return S_OK;
        }
        if (std::memcmp(bytes, kSymbolTableHuffmanMagic, 4) != 0 || bytes[4] != kSymbolTableVersion)
            return E_FAIL;
        t->width = bytes[5];
        t->valueBits = LoadU16(bytes + 6);
        const uint32_t nodeCount = LoadU32(bytes + 8);
        t->escapeSymbol = LoadU32(bytes + 12);
        // Must come before the escape check and the node limit, which both shift by the width.
        // Width 1 is accepted because BuildSymbolTable can produce it for 1-bit values.
        if (t->width == 0 || t->width > kSymbolWidthMax) return E_FAIL;
        if (t->valueBits == 0 || t->valueBits > kSymbolValueBitsMax) return E_FAIL;
        t->symbolsPerValue = SymbolsPerValue(t->valueBits, t->width);
        if (t->escapeSymbol != kSymbolTableNoEscape && t->escapeSymbol >= (1u << t->width)) return E_FAIL;
        // Every node costs at least one bit, and no tree of w-bit symbols needs more nodes than
        // the encoder's node array holds.
        const BYTE* tree = bytes + kSymbolTableHuffmanHeaderSize;
        const size_t treeLimit = (byteCount - kSymbolTableHuffmanHeaderSize) * 8;
        // Checked before the node array is sized, so a false count cannot cause a huge allocation.
        if (nodeCount == 0 || nodeCount > treeLimit || nodeCount > 2 * (1u << t->width) + 1) return E_FAIL;

        t->nodes.resize(nodeCount);
        const size_t treeBytes = byteCount - kSymbolTableHuffmanHeaderSize;
        size_t position = 0;
        // Nodes are handed out in the order met, with node 0 as the root and the two children of a
        // node side by side. A root with two leaves uses nodes 0, 1 and 2 and ends with used = 3.
        uint32_t used = 1;
        std::vector<uint32_t> stack{0};
        while (!stack.empty()) {
            const uint32_t index = stack.back();
            stack.pop_back();
            if (position >= treeLimit) return E_FAIL;
            if (PeekBitsUnchecked(tree, treeBytes, position++, 1) != 0) {
                // used never exceeds nodeCount, so this unsigned difference cannot wrap.
                if (nodeCount - used < 2) return E_FAIL; // the tree needs more nodes than announced
                t->nodes[index].child0 = used;
                t->nodes[index].child1 = used + 1;
                used += 2;
                // child1 goes in first, so that child0 is read next, as the stored preorder
                // demands.
                stack.push_back(used - 1);
                stack.push_back(used - 2);
            } else {
                // The leaf's whole symbol must lie within the bytes given, not just its marker
                // bit.
                if (treeLimit - position < t->width) return E_FAIL;
                t->nodes[index].symbol = PeekBitsUnchecked(tree, treeBytes, position, t->width);
                position += t->width;
            }
        }
        if (used != nodeCount) return E_FAIL; // the tree and its node count disagree
        BuildLookup(*t);
        *table = t.release();
        return S_OK;
    });
}

// Writes one value at bitPosition, counted from output, and advances it. On failure neither the
// output nor the position has changed.
HRESULT EncodeSymbolValue(const SymbolEncoderTable* table, uint32_t value, BYTE* output, size_t outputBytes,
                          uint32_t* bitPosition, uint32_t* bitsWritten) {
    if (!table || !output || !bitPosition || !bitsWritten) return E_INVALIDARG;
    if (table->tag != kSymbolEncoderTag) return E_FAIL;
    // Positions are summed in 64 bits, so the limit checks cannot wrap.
    const uint64_t start = *bitPosition;
    const uint64_t limit = static_cast<uint64_t>(outputBytes) * 8;
    value &= ValueMask(table->valueBits);

    if (table->width == 0) {
        if (start + table->valueBits > limit || start + table->valueBits > UINT32_MAX) return E_FAIL;
        PutBitsUnchecked(output, start, value, table->valueBits);
        *bitPosition = static_cast<uint32_t>(start + table->valueBits);
        *bitsWritten = table->valueBits;
        return S_OK;
    }

    const uint32_t w = table->width;
    const uint32_t mask = (1u << w) - 1;
    const uint32_t escape = 1u << w;
    uint64_t total = 0;
    // The first pass only adds up the cost and looks for unknown symbols, so that nothing is
    // written unless the whole value fits.
    for (uint32_t i = 0, shift = 0; i < table->symbolsPerValue; ++i, shift += w) {
        const uint32_t symbol = (value >> shift) & mask;
        const uint64_t count = table->nodes[symbol].count;
        if (count == 0) return E_FAIL; // the table was not built from this value
        total += count == 1 ? table->codeLengths[escape] + w : table->codeLengths[symbol];
    }
    if (start + total > limit || start + total > UINT32_MAX) return E_FAIL;

    uint64_t position = start;
    for (uint32_t i = 0, shift = 0; i < table->symbolsPerValue; ++i, shift += w) {
        const uint32_t symbol = (value >> shift) & mask;
        // Symbols counted once have no code of their own: the escape code goes out, then the
        // symbol in w plain bits. In a table built from the 2-bit values 0, 0, 0, 1, 2, value 1
        // costs 1 + 2 = 3 bits and value 0 one bit. The test must match the one in the pass above,
        // or the total would be wrong.
        if (table->nodes[symbol].count == 1) {
            PutBitsUnchecked(output, position, table->codes[escape], table->codeLengths[escape]);
            position += table->codeLengths[escape];
            PutBitsUnchecked(output, position, symbol, w);
            position += w;
        } else {
            PutBitsUnchecked(output, position, table->codes[symbol], table->codeLengths[symbol]);
            position += table->codeLengths[symbol];
        }
    }
    *bitPosition = static_cast<uint32_t>(position);
    *bitsWritten = static_cast<uint32_t>(total);
    return S_OK;
}

namespace {} // namespace

// The caller's pointer is cleared, so a second call with it does nothing and succeeds. A wrong tag
// fails, with nothing freed and the pointer kept.
HRESULT FreeSymbolTable(SymbolEncoderTable** table) {
    if (!table) return E_INVALIDARG;
    if (!*table) return S_OK;
    if ((*table)->tag != kSymbolEncoderTag) return E_FAIL;
    delete *table;
    *table = nullptr;
    return S_OK;
}

HRESULT FreeSymbolTable(SymbolDecoderTable** table) {
    if (!table) return E_INVALIDARG;
    if (!*table) return S_OK;
    // Decoder tables carry a different tag constant from encoder tables; otherwise this works as
    // the overload above.
    if ((*table)->tag != kSymbolDecoderTag) return E_FAIL;
    delete *table;
    *table = nullptr;
    return S_OK;
}

bool WriteCodedValue(uint32_t value, const SymbolEncoderTable* table, BitWriter& writer) {
    // No table means the value is not coded: nothing is written, lastBits keeps its old value, and
    // the call counts as a success.
    if (!table) return true;
    uint32_t position = writer.bitPosition;
    uint32_t bits = 0;
    if (FAILED(EncodeSymbolValue(table, value, writer.current, writer.BytesAvailable(), &position, &bits)))
        return false;
    // Whole bytes move into the pointer, so bitPosition stays below 8 between calls. Starting at
    // bit 5, a 14-bit code ends at 19: the pointer advances 2 bytes and bitPosition becomes 3. A
    // failed call leaves the writer's position as it was.
    writer.current += position >> 3;
    writer.bitPosition = position & 7;
    writer.lastBits = bits;
    return true;
}
