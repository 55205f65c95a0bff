// Decoding of one geometry block: header, symbol tables, the bit stream of subsets, strips and
// vertices, the drop-out pass and the mesh.
#include "engine/geometry/geometry_decoder.h"
#include "engine/geometry/symbol_table.h"
#include "platform/base/byte_cursor.h"
#include "platform/base/entry_guard.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

using platform::base::BitsFloat;
using platform::base::ByteCursor;

namespace {

// Reads the low width bits as two's complement. With width 4, 13 gives (13 ^ 8) - 8 = -3 and 5
// gives (5 ^ 8) - 8 = 5. The width must be at least 1, or the shift is undefined; ReadHeader
// ensures this for the quantised fields.
int32_t SignExtend(uint32_t value, uint32_t width) {
    if (width >= 32) return static_cast<int32_t>(value);
    const uint32_t sign = uint32_t{1} << (width - 1);
    value &= (sign << 1) - 1;
    return static_cast<int32_t>((value ^ sign) - sign);
}

// A table whose only leaf is a plain symbol codes every value in 0 bits, so such a value can be
// read where the stream has already ended (the last values of a block that fills its last byte).
bool ZeroBitValue(const SymbolDecoderTable& table, uint32_t width, uint32_t* value) {
    if (width == 0 || width > 32 || table.width == 0 || table.nodes.size() != 1) return false;
    const uint32_t symbol = table.nodes[0].symbol;
    // An escape symbol stands for no value by itself, so it cannot be completed once the stream
    // has ended.
    if (symbol == table.escapeSymbol) return false;
    // The value is made of symbolsPerValue copies of the one symbol, lowest first, then cut to the
    // value's bits. Symbol 5 of width 4, taken twice, gives 0x55; cut to 6 bits that is 0x15.
    uint64_t v = 0;
    for (uint32_t i = 0; i < table.symbolsPerValue; ++i)
        v |= static_cast<uint64_t>(symbol) << (i * table.width);
    const uint32_t bits = std::min(table.valueBits, width);
    *value = static_cast<uint32_t>(v & ((uint64_t{1} << bits) - 1));
    return true;
}

// The bit stream of a block or drop-out stream, with the bits of every read added to a counter.
class StreamReader {
public:
    // Starts on an empty range, where fields of one or more bits fail until a real stream is
    // assigned.
    StreamReader() : reader_(nullptr, 0) {}
    StreamReader(const BYTE* data, size_t size) : reader_(data, size) {}

    // A field of 0 bits reads nothing and always succeeds.
    bool Raw(uint32_t count, uint32_t* value, uint32_t* counter) {
        // ReadBits fails at the end of the data even for zero bits, so the empty field must be
        // answered before it is called.
        if (count == 0) {
            *value = 0;
            return true;
        }
        if (!ReadBits(count, reader_, value)) return false;
        *counter += count;
        return true;
    }
    bool Coded(uint32_t width, const SymbolDecoderTable* table, uint32_t* value, uint32_t* counter) {
        // A coded field whose table the block did not supply cannot be read and fails the decode.
        if (!table) return false;
        // At the end of the data a value can still be valid if its code has no bits; that case
        // reads nothing and adds nothing to the counter.
        if (reader_.AtEnd()) return ZeroBitValue(*table, width, value);
        if (!ReadCodedValue(width, table, reader_, value)) return false;
        *counter += reader_.lastBits;
        return true;
    }
    uint64_t RemainingBits() const {
        return static_cast<uint64_t>(reader_.BytesAvailable()) * 8 - reader_.bitPosition;
    }

private:
    BitReader reader_;
};

// One subset's counts and its places in the flat arrays shared by all subsets. Indexes are kept
// rather than pointers, as the arrays are sized only after all subset headers have been read. The
// three values stay -1 when the block's version does not store them.
struct SubsetState {
    uint32_t stripCount = 0;
    uint32_t stripVertexTotal = 0;
    bool noTexture = false;
    size_t firstStrip = 0; // into the strip arrays
    size_t firstEntry = 0; // into the strip vertex entries
    size_t boxOffset = 0;  // into the box arrays
    GeometrySubsetValues values{-1, -1, -1};
};

// Rotation, scale and translation of an instanced strip: v x matrix + translation.
struct StripTransform {
    // Rows are the images of the axes, with the scale already multiplied in.
    float m[3][3];
    float t[3];
};

// Decodes one block in two steps. Read parses header, tables and bit stream into flat arrays:
// vertex records by slot, and for every strip vertex the slot it names. BuildMesh then turns those
// arrays into a mesh without touching the stream again. BuildMesh and AppendSubsetValues rely on a
// successful Read, and an object decodes one block, since slots, history and restart position run
// on from call to call. The input bytes belong to the caller and the statistics are written
// through a reference.
class BlockDecoder {
public:
    BlockDecoder(DWORD maxVersion, const BYTE* data, size_t available, const BYTE* dropOut,
                 size_t dropOutAvailable, GeometryBlockStats& stats)
        : maxVersion_(maxVersion), data_(data), available_(available), dropOut_(dropOut),
          dropOutAvailable_(dropOutAvailable), st_(stats) {}

    // Reads the whole block (and the drop-out stream); false on any fault.
    bool Read() {
        // The order is fixed: the tables tell where the bit stream starts, and each later stage
        // continues at the bit where the one before it stopped. The drop-out pass comes last
        // because it changes positions of finished vertices.
        return ReadHeader() && ReadTables() && ReadDropOutHeader() && ReadRestarts() && ReadSubsetHeaders() &&
               DecodeSubsets() && DropOutPass();
    }
    bool BuildMesh(IDirect3DDevice9* device, DWORD options, DWORD* attributeCounter, ID3DXMesh** out);
    void AppendSubsetValues(std::vector<GeometrySubsetValues>& list) const {
        for (const SubsetState& s : subsets_)
            list.push_back(s.values);
    }

private:
    bool ReadHeader();
    bool ReadTables();
    bool ReadDropOutHeader();
    bool ReadRestarts();
    bool ReadSubsetHeaders();
    bool DecodeSubsets();
    bool DecodeStrips(SubsetState& s);
    bool ReadStripTransform(const SubsetState& s, const float* origin, StripTransform* xf);
    bool DecodeVertex(const SubsetState& s, size_t stripBase, uint32_t k, bool instanced, size_t sourceBase,
                      const StripTransform& xf);
    bool DecodeAbsolute(const SubsetState& s, float* record);
    bool DecodePredicted(const SubsetState& s, size_t stripBase, uint32_t k, float* record);
    bool DropOutPass();

    // The pointer stays valid while decoding, because ReadSubsetHeaders sizes records_ once for
    // the largest possible number of slots. The slot must be below maxSlots_.
    float* Record(size_t slot) { return records_.data() + slot * components_; }
    // Null when the block's flags do not announce that table.
    const SymbolDecoderTable* Table(int index) const { return tables_[index].get(); }
    // Counts the triangles with three different slots. BuildMesh skips by the same test, and both
    // must agree, since this total sizes the index buffer that BuildMesh fills. The slots 4 5 5 6
    // 7 hold one triangle, 5 6 7.
    uint32_t Triangles(size_t first, uint32_t count) const {
        uint32_t n = 0;
        for (uint32_t k = 2; k < count; ++k) {
            const uint16_t a = entries_[first + k - 2], b = entries_[first + k - 1], c = entries_[first + k];
            if (a != b && b != c && a != c) ++n;
        }
        return n;
    }

    const DWORD maxVersion_;
    const BYTE* const data_;
    const size_t available_;
    const BYTE* const dropOut_;
    const size_t dropOutAvailable_;
    GeometryBlockStats& st_;

    // Header.
    DWORD version_ = 0;
    DWORD flags_ = 0;
    DWORD fvf_ = 0;
    DWORD longestStrip_ = 0;
    DWORD restartCount_ = 0;
    uint32_t subsetCount_ = 0;
    uint32_t headerVertexCount_ = 0;
    uint32_t restartBits_ = 0;
    uint32_t stripCountBits_ = 0;
    uint32_t stripTotalBits_ = 0;
    uint32_t backReferenceBits_ = 0;
    uint32_t historyBits_ = 0;
    VertexLayout layout_;
    uint32_t components_ = 0;
    QuantisationConstants quant_[3]; // positions, weights, texture floats
    ComponentKind kinds_[kVertexComponents] = {};

    SymbolDecoderTablePtr tables_[kGeometryTableCount];
    size_t streamOffset_ = 0;
    StreamReader in_;

    // Drop-out stream.
    bool dropOutActive_ = false;
    uint32_t dropOutBackReferenceBits_ = 0;
    SymbolDecoderTablePtr dropOutTable_;
    StreamReader dropIn_;

    // Each value is the number of predicted vertices to pass before the next vertex is stored
    // absolutely.
    std::vector<uint32_t> restarts_;
    size_t nextRestart_ = 0;
    // Predicted vertices since the last restart; it runs on across strips and subsets.
    uint32_t run_ = 0;

    std::vector<SubsetState> subsets_;
    std::vector<float> boxes_; // per subset: minimum, maximum, extent, prediction step (components each)
    std::vector<uint32_t> stripLengths_;
    std::vector<size_t> stripStarts_;
    std::vector<uint16_t> entries_; // the slot each strip vertex names
    std::vector<float> records_;
    std::vector<uint8_t> noTexture_;
    // Upper bound of slots_, fixed before the first vertex is decoded.
    uint32_t maxSlots_ = 0;
    uint32_t slots_ = 0;
    uint32_t triangles_ = 0;
    // A placeholder width until ReadHeader knows the block's own.
    VertexHistory history_{1};
};

bool BlockDecoder::ReadHeader() {
    // The whole header is checked for here, which is why the reads below do not test their
    // results.
    if (!data_ || available_ < kGeometryBlockHeaderSize) return false;
    ByteCursor h(data_, available_);
    uint32_t payloadBits = 0;
    uint16_t subsets = 0, vertices = 0;
    BYTE bytes[8] = {};
    h.U32(&version_);
    h.U32(&flags_);
    h.U32(&fvf_);
    h.U32(&longestStrip_);
    h.U32(&restartCount_);
    h.U32(&payloadBits);
    h.U16(&subsets);
    h.U16(&vertices);
    h.Bytes(bytes, 8);
    // A block newer than the caller allows, or newer than this decoder knows, is refused before
    // its other fields are used.
    if (version_ > maxVersion_ || version_ > kGeometryBlockVersion) return false;
    subsetCount_ = subsets;
    headerVertexCount_ = vertices;
    restartBits_ = bytes[0];
    stripCountBits_ = bytes[1];
    stripTotalBits_ = bytes[2];
    backReferenceBits_ = bytes[3];
    historyBits_ = bytes[7];
    // Bytes 4, 5 and 6 hold the widths for positions, weights and texture floats, in the order of
    // ComponentKind, so a kind can index quant_ directly. At least one bit is required because
    // SignExtend shifts by the width less one.
    for (int kind = 0; kind < 3; ++kind) {
        const uint32_t bits = bytes[4 + kind];
        if (bits < 1 || bits > kMaxQuantisationBits) return false;
        quant_[kind] = MakeQuantisationConstants(bits);
    }
    // The top bit of a history value is the duplicate flag, so at least one bit is needed; with
    // exactly one, the index part is always 0.
    if (historyBits_ < 1 || historyBits_ > kMaxHistoryBits) return false;
    // A restart value is used by at most one new vertex.
    if (restartCount_ > headerVertexCount_) return false;

    st_.positionBits = quant_[0].bits;
    st_.weightBits = quant_[1].bits;
    st_.textureBits = quant_[2].bits;
    st_.subsetCount = subsetCount_;
    st_.header = {st_.startBit, kGeometryBlockHeaderBits, kGeometryBlockHeaderBits};

    layout_ = ComputeVertexLayout(fvf_, false);
    components_ = layout_.Components();
    for (uint32_t c = 0; c < components_; ++c)
        kinds_[c] = KindOfComponent(layout_, c);
    history_ = VertexHistory(historyBits_);
    return true;
}

bool BlockDecoder::ReadTables() {
    ByteCursor cursor(data_, available_);
    // ReadHeader used a cursor of its own, so this one steps over the header again.
    cursor.Skip(kGeometryBlockHeaderSize);
    for (int i = 0; i < kGeometryTableCount; ++i) {
        // Tables follow one another in index order, and one whose flag is clear takes no bytes at
        // all.
        if (!(flags_ & kGeometryTableFlags[i])) continue;
        uint32_t length = 0;
        // Five bytes are the four of the length and at least one after it.
        if (cursor.Remaining() < 5 || !cursor.U32(&length)) return false;
        if (cursor.Remaining() <= length) return false; // the stream needs a byte after the table
        SymbolDecoderTable* table = nullptr;
        if (FAILED(platform::ThrowIfOutOfMemory(ReadSymbolTable(cursor.Here(), length, &table))))
            return false;
        tables_[i].reset(table);
        // The cursor stands behind the length field here, so the recorded section covers the
        // table's own bytes and not its length.
        st_.tables[i] = {static_cast<uint32_t>(st_.startBit + cursor.Offset() * 8), length * 8u, length * 8u};
        cursor.Skip(length);
    }
    streamOffset_ = cursor.Offset();
    // The stream is given all the remaining bytes; its true end shows only from what is decoded.
    in_ = StreamReader(data_ + streamOffset_, available_ - streamOffset_);
    return true;
}

bool BlockDecoder::ReadDropOutHeader() {
    // No drop-out data, or data of another version, is not a fault: the block decodes without the
    // drop-out pass. Data of the right version that is cut short does fail the block.
    if (!dropOut_ || dropOutAvailable_ == 0 || dropOut_[0] != kDropOutVersion) return true; // ignored
    ByteCursor cursor(dropOut_, dropOutAvailable_);
    BYTE header[kDropOutHeaderSize];
    if (!cursor.Bytes(header, sizeof header)) return false;
    dropOutBackReferenceBits_ = header[6];
    if (header[1] & kDropOutFlagHistoryTable) {
        uint32_t length = 0;
        if (cursor.Remaining() < 5 || !cursor.U32(&length)) return false;
        if (cursor.Remaining() <= length) return false;
        SymbolDecoderTable* table = nullptr;
        if (FAILED(platform::ThrowIfOutOfMemory(ReadSymbolTable(cursor.Here(), length, &table))))
            return false;
        dropOutTable_.reset(table);
        cursor.Skip(length);
    }
    // The cursor stands behind the header and, when there is one, the history table; the rest is
    // the second bit stream.
    dropIn_ = StreamReader(cursor.Here(), cursor.Remaining());
    dropOutActive_ = true;
    return true;
}

bool BlockDecoder::ReadRestarts() {
    const SymbolDecoderTable* table = Table(kRestartTable);
    // Without the table restarts_ stays empty, and DecodeVertex finds no restart whatever count
    // the header gives.
    if (!table) return true;
    // ReadHeader limited the count to the 16-bit vertex count, so this is at most 65535 values.
    restarts_.resize(restartCount_);
    for (uint32_t& value : restarts_)
        if (!in_.Coded(restartBits_, table, &value, &st_.restartValueBits)) return false;
    return true;
}

bool BlockDecoder::ReadSubsetHeaders() {
    subsets_.resize(subsetCount_);
    // The totals are 64 bits wide, so that up to 65535 subsets with 32-bit counts cannot overflow
    // them.
    uint64_t totalStrips = 0, totalVertices = 0;
    for (SubsetState& s : subsets_) {
        uint32_t noTexture = 0;
        if (!in_.Raw(stripCountBits_, &s.stripCount, &st_.stripCountBits) ||
            !in_.Raw(stripTotalBits_, &s.stripVertexTotal, &st_.stripVertexTotalBits))
            return false;
        if ((flags_ & kGeometryFlagNoTextureBit) && !in_.Raw(1, &noTexture, &st_.noTextureBits)) return false;
        s.noTexture = noTexture != 0;
        // Every strip has at least one vertex (in fact three).
        if (s.stripCount > s.stripVertexTotal) return false;
        // The running totals become start indexes: subsets with 2 strips of 10 vertices and 3
        // strips of 12 start at strips 0 and 2, and at entries 0 and 10.
        s.firstStrip = static_cast<size_t>(totalStrips);
        s.firstEntry = static_cast<size_t>(totalVertices);
        totalStrips += s.stripCount;
        totalVertices += s.stripVertexTotal;
    }
    // Each strip vertex costs at least one bit, so the stream bounds every array that follows.
    if (totalVertices > in_.RemainingBits()) return false;
    st_.totalStrips = static_cast<uint32_t>(totalStrips);
    st_.totalStripVertices = static_cast<uint32_t>(totalVertices);

    stripLengths_.assign(static_cast<size_t>(totalStrips), 0);
    stripStarts_.assign(static_cast<size_t>(totalStrips), 0);
    entries_.assign(static_cast<size_t>(totalVertices), 0);
    // A strip vertex creates at most one slot, so the smaller number is enough: 500 in the header
    // and 120 strip vertices give 120. As the header's count has 16 bits, slot numbers fit the
    // uint16_t entries.
    maxSlots_ = static_cast<uint32_t>(std::min<uint64_t>(headerVertexCount_, totalVertices));
    records_.assign(static_cast<size_t>(maxSlots_) * components_, 0.0f);
    noTexture_.assign(maxSlots_, 0);
    // Four rows of floats per subset; with 5 components, the subset at index 2 begins at float 40.
    boxes_.assign(static_cast<size_t>(subsetCount_) * components_ * 4, 0.0f);
    for (size_t i = 0; i < subsets_.size(); ++i)
        subsets_[i].boxOffset = i * components_ * 4;
    return true;
}

bool BlockDecoder::DecodeSubsets() {
    for (SubsetState& s : subsets_) {
        float* minimum = boxes_.data() + s.boxOffset;
        float* maximum = minimum + components_;
        float* extent = maximum + components_;
        float* step = extent + components_;
        // The box is read before the strips, because every absolute and predicted value of the
        // subset is scaled by it.
        for (uint32_t c = 0; c < components_; ++c) {
            // A subset without texture stores no box for these components; their rows keep the
            // zeros they were assigned.
            if (kinds_[c] == ComponentKind::Texture && s.noTexture) continue;
            uint32_t low = 0, high = 0;
            if (!in_.Raw(32, &low, &st_.boundingBoxBits) || !in_.Raw(32, &high, &st_.boundingBoxBits))
                return false;
            minimum[c] = BitsFloat(low);
            maximum[c] = BitsFloat(high);
            extent[c] = maximum[c] - minimum[c];
            // One prediction step for this component, worked out once here and used for each
            // predicted vertex.
            step[c] = extent[c] * quant_[static_cast<int>(kinds_[c])].inv;
        }
        if (version_ >= kGeometrySubsetValuesVersion) {
            uint32_t v[3];
            for (uint32_t& value : v)
                if (!in_.Raw(16, &value, &st_.subsetValueBits)) return false;
            // 0xFFFF in the stream means "no value" and becomes -1; 0 to 65534 are taken as they
            // are.
            const auto value = [](uint32_t x) { return x == 0xFFFF ? -1 : static_cast<int32_t>(x); };
            s.values = {value(v[0]), value(v[1]), value(v[2])};
        }
        if (!DecodeStrips(s)) return false;
    }
    st_.vertexCount = slots_;
    st_.triangleCount = triangles_;
    return true;
}

bool BlockDecoder::DecodeStrips(SubsetState& s) {
    // The field is just wide enough for the longest strip: a maximum of 10 needs 4 bits.
    const uint32_t lengthWidth = BitLength(longestStrip_);
    size_t used = 0;
    for (uint32_t j = 0; j < s.stripCount; ++j) {
        uint32_t length = 0;
        if (!in_.Coded(lengthWidth, Table(kStripLengthTable), &length, &st_.stripLengthBits)) return false;
        // The coded length is the vertex count less two, that is, the number of triangles. A strip
        // without triangles is not stored, which leaves 0 free to mark a moved copy of an earlier
        // strip.
        const bool instanced = length == 0;
        size_t sourceBase = 0;
        StripTransform xf{};
        if (instanced) {
            uint32_t source = 0;
            if (!in_.Raw(stripCountBits_, &source, &st_.instancedSourceBits)) return false;
            if (source >= j) return false; // only an earlier strip of this subset
            // The copy takes over its source's length, and that is what is recorded for it below.
            // Recorded lengths are therefore never 0, and a later strip may in turn copy this one.
            length = stripLengths_[s.firstStrip + source];
            sourceBase = stripStarts_[s.firstStrip + source];
            // The first vertex of the source strip is the point about which rotation and scale are
            // applied.
            if (!ReadStripTransform(s, Record(entries_[sourceBase]), &xf)) return false;
        }
        // Added in 64 bits, as a length near the 32-bit limit would otherwise wrap to a tiny count
        // and pass the next check.
        const uint64_t count = static_cast<uint64_t>(length) + 2;
        // used never exceeds the subset's total, so the difference cannot wrap, and the strip
        // stays inside its own part of entries_.
        if (count > s.stripVertexTotal - used) return false;
        const size_t base = s.firstEntry + used;
        stripLengths_[s.firstStrip + j] = length;
        // The start is recorded even for a copy, so that copies of copies and BuildMesh find its
        // entries the same way.
        stripStarts_[s.firstStrip + j] = base;
        for (uint32_t k = 0; k < count; ++k)
            if (!DecodeVertex(s, base, k, instanced, sourceBase, xf)) return false;
        triangles_ += Triangles(base, static_cast<uint32_t>(count));
        used += static_cast<size_t>(count);
    }
    return true;
}

bool BlockDecoder::ReadStripTransform(const SubsetState& s, const float* origin, StripTransform* xf) {
    // Reads, in this order, two numbers for each of two matrix rows, three offsets, two sign bits
    // and a scale flag, followed by a 32-bit float if the flag is set. All bits go to one counter.
    uint32_t* bits = &st_.stripTransformBits;
    uint32_t raw[4];
    for (uint32_t& r : raw)
        if (!in_.Raw(kStripRotationBits, &r, bits)) return false;
    uint32_t t[3];
    for (uint32_t& v : t)
        if (!in_.Raw(quant_[0].bits, &v, bits)) return false;
    uint32_t s1 = 0, s2 = 0, hasScale = 0, scaleBits = 0;
    if (!in_.Raw(1, &s1, bits) || !in_.Raw(1, &s2, bits) || !in_.Raw(1, &hasScale, bits)) return false;
    // Without the flag the strip is only rotated and moved.
    float scale = 1.0f;
    if (hasScale) {
        if (!in_.Raw(32, &scaleBits, bits)) return false;
        scale = BitsFloat(scaleBits);
    }
    const auto row = [&](uint32_t a, uint32_t b, bool negate, float* out) {
        const float x = static_cast<float>(SignExtend(a, kStripRotationBits)) / kStripRotationScale;
        const float y = static_cast<float>(SignExtend(b, kStripRotationBits)) / kStripRotationScale;
        // The row has unit length, so its third number follows from the other two and just its
        // sign is stored: x = 0.6 and y = 0 leave 0.64, hence z = 0.8 or -0.8. Rounding can push
        // the rest slightly below 0, which must not reach the square root.
        const float zz = (1.0f - x * x) - y * y;
        float z = zz > 0.0f ? std::sqrt(zz) : 0.0f;
        if (negate) z = -z;
        out[0] = x;
        out[1] = y;
        out[2] = z;
    };
    float(&m)[3][3] = xf->m;
    row(raw[0], raw[1], s1 != 0, m[0]);
    row(raw[2], raw[3], s2 != 0, m[1]);
    // The third row is the cross product of the first two and takes no bits: (1, 0, 0) and (0, 1,
    // 0) give (0, 0, 1).
    m[2][0] = m[0][1] * m[1][2] - m[0][2] * m[1][1];
    m[2][1] = m[0][2] * m[1][0] - m[0][0] * m[1][2];
    m[2][2] = m[0][0] * m[1][1] - m[0][1] * m[1][0];
    // The scale is applied after the cross product; applied before it, the third row would carry
    // the scale squared.
    for (auto& r : m)
        for (float& e : r)
            e *= scale;

    // Positions beyond the block's position count read as 0, as in a zeroed record.
    const float* minimum = boxes_.data() + s.boxOffset;
    const float* extent = minimum + 2 * components_;
    float p0[3] = {};
    for (uint32_t i = 0; i < 3 && i < layout_.positions; ++i)
        p0[i] = origin[i];
    for (int j = 0; j < 3; ++j) {
        // A component the block does not have gets no extent, so its offset is 0.
        const float e = j < static_cast<int>(layout_.positions) ? extent[j] : 0.0f;
        // A signed field reaches half as far as an unsigned one of the same width (with 8 bits,
        // -128 to 127 against 0 to 255); the factor 2 makes up for it.
        const float delta =
            ((static_cast<float>(SignExtend(t[j], quant_[0].bits)) * e) * 2.0f) * quant_[0].inv;
        const float moved = (p0[0] * m[0][j] + p0[1] * m[1][j]) + p0[2] * m[2][j];
        // Chosen so that the origin lands exactly delta away from where it was. With scale 2, no
        // rotation, an origin x of 3 and a delta of 1, moved is 6 and the translation -2; the
        // vertex at 3 goes to 3 * 2 - 2 = 4.
        xf->t[j] = (p0[j] + delta) - moved;
    }
    return true;
}

bool BlockDecoder::DecodeAbsolute(const SubsetState& s, float* record) {
    const float* minimum = boxes_.data() + s.boxOffset;
    const float* extent = minimum + 2 * components_;
    for (uint32_t c = 0; c < components_; ++c) {
        const ComponentKind kind = kinds_[c];
        // Texture components of such a subset take no bits, so reading a field here would shift
        // everything after it.
        if (kind == ComponentKind::Texture && s.noTexture) {
            record[c] = 0.0f;
            continue;
        }
        const QuantisationConstants& q = quant_[static_cast<int>(kind)];
        uint32_t value = 0;
        if (!in_.Raw(q.bits, &value, &st_.absoluteVertexBits)) return false;
        // A stored 0 gives the box minimum. The grouping of the products matters: another order
        // can round differently, and vertices predicted from this one would carry the difference
        // on.
        record[c] = minimum[c] + ((static_cast<float>(value) * extent[c]) * q.inv);
    }
    return true;
}

// Predicts each component from up to three vertices before it in the strip and adds a coded
// correction. k must be at least 1; DecodeVertex sends the first vertex of a strip to
// DecodeAbsolute. The neighbours are looked up through entries_, so vertices that were references
// count just like new ones.
bool BlockDecoder::DecodePredicted(const SubsetState& s, size_t stripBase, uint32_t k, float* record) {
    const float* p1 = Record(entries_[stripBase + k - 1]);
    // Missing neighbours repeat the nearest one. At k = 1 all three are the same vertex and at k =
    // 2 the last two are, so in both cases the prediction is simply the previous vertex.
    const float* p2 = k >= 2 ? Record(entries_[stripBase + k - 2]) : p1;
    const float* p3 = k >= 3 ? Record(entries_[stripBase + k - 3]) : p2;
    const float* minimum = boxes_.data() + s.boxOffset;
    const float* maximum = minimum + components_;
    const float* step = maximum + 2 * components_;
    const bool odd = (k & 1) != 0;
    // Indexed by ComponentKind, as are the counters below and quant_.
    static constexpr int kTables[3] = {kPositionTable, kWeightTable, kTextureTable};
    uint32_t* counters[3] = {&st_.predictedPositionBits, &st_.predictedWeightBits, &st_.predictedTextureBits};
    for (uint32_t c = 0; c < components_; ++c) {
        const int kind = static_cast<int>(kinds_[c]);
        if (kinds_[c] == ComponentKind::Texture && s.noTexture) {
            record[c] = 0.0f;
            continue;
        }
        uint32_t raw = 0;
        if (!in_.Coded(quant_[kind].bits, Table(kTables[kind]), &raw, counters[kind])) return false;
        const float r = static_cast<float>(SignExtend(raw, quant_[kind].bits));
        // The sign pattern alternates with the strip's triangles. For neighbours 5, 4 and 2 an odd
        // k predicts 5 + 4 - 2 = 7 and an even k 5 - 4 + 2 = 3.
        const float prediction = odd ? (p1[c] + p2[c]) - p3[c] : (p1[c] - p2[c]) + p3[c];
        // The correction is counted in double steps: r = -3 with a step of 0.5 moves a prediction
        // of 7 to 4.
        float value = prediction + ((r * step[c]) * 2.0f);
        // The clamped value is the one stored, so later predictions start from it; leaving the
        // clamp out would change the vertices that follow as well.
        if (value < minimum[c]) value = minimum[c];
        if (value > maximum[c]) value = maximum[c];
        record[c] = value;
    }
    return true;
}

// Decodes the k-th vertex of a strip. One bit tells a new vertex from a reference to an earlier
// one. Either way exactly one entry is written and the history is pushed once, which keeps later
// history indexes in step with the stream.
bool BlockDecoder::DecodeVertex(const SubsetState& s, size_t stripBase, uint32_t k, bool instanced,
                                size_t sourceBase, const StripTransform& xf) {
    uint32_t isReference = 0;
    if (!in_.Raw(1, &isReference, &st_.newVertexBits)) return false;
    uint16_t name = 0;
    if (!isReference) {
        // The stream may hold more new vertices than the header promised; records_ has no room for
        // them.
        if (slots_ >= maxSlots_) return false;
        const uint32_t slot = slots_++;
        float* record = Record(slot);
        noTexture_[slot] = s.noTexture;
        if (instanced) {
            // Both strips have the same number of vertices, so position k exists in the source,
            // and its entry is filled since the source strip came earlier.
            const uint16_t source = entries_[sourceBase + k];
            std::memcpy(record, Record(source), components_ * sizeof(float));
            noTexture_[slot] = noTexture_[source];
            // The old position is set aside first, because each new coordinate needs all three old
            // ones. Everything after the position is kept from the source.
            float p[3] = {};
            for (uint32_t i = 0; i < 3 && i < layout_.positions; ++i)
                p[i] = record[i];
            for (uint32_t j = 0; j < 3 && j < layout_.positions; ++j)
                record[j] = ((p[0] * xf.m[0][j] + p[1] * xf.m[1][j]) + p[2] * xf.m[2][j]) + xf.t[j];
        } else if (k == 0 || !Table(kPositionTable)) {
            // The first vertex of a strip has no neighbours to predict from, and without a
            // position table the block stores no corrections. This path leaves run_ and the
            // restart list alone.
            if (!DecodeAbsolute(s, record)) return false;
        } else if (nextRestart_ < restarts_.size() && restarts_[nextRestart_] == run_) {
            if (!DecodeAbsolute(s, record)) return false;
            // With restart values 2 and 3, two predicted vertices are followed by an absolute one,
            // then three predicted and another absolute one. First vertices of strips and vertices
            // of copied strips are not counted.
            ++nextRestart_;
            run_ = 0;
        } else {
            if (!DecodePredicted(s, stripBase, k, record)) return false;
            ++run_;
        }
        history_.Push(static_cast<uint16_t>(slot), true);
        name = static_cast<uint16_t>(slot);
    } else {
        // A reference comes in two forms: kind 0 is an index into the recent history, kind 1 a
        // distance back from the current vertex count.
        uint32_t kind = 0, value = 0;
        bool duplicate = false;
        if (!in_.Raw(1, &kind, &st_.historyBits)) return false;
        if (kind == 0) {
            if (!in_.Coded(historyBits_, Table(kHistoryTable), &value, &st_.historyReferenceBits))
                return false;
            // The top bit carries the duplicate flag and the rest the index: with 5 history bits,
            // 19 means a duplicate of history place 3.
            const uint32_t top = uint32_t{1} << (historyBits_ - 1);
            duplicate = (value & top) != 0;
            // The duplicate is counted before At is asked. The kind 1 branch and DropOutPass keep
            // the same order, and it must stay so for the numbers to match.
            if (duplicate) history_.CountDuplicate();
            value = history_.At(value & (top - 1));
        } else {
            uint32_t flag = 0;
            if (!in_.Raw(1, &flag, &st_.duplicateBits)) return false;
            duplicate = flag != 0;
            if (duplicate) history_.CountDuplicate();
            uint32_t back = 0;
            if (!in_.Raw(backReferenceBits_, &back, &st_.backReferenceValueBits)) return false;
            // Kept to 16 bits like the slot numbers: a count of 300 and a distance of 12 name slot
            // 288.
            value = (history_.Count() - back) & 0xFFFF;
        }
        // Without this check a damaged stream could name a slot that holds no vertex yet, or one
        // outside records_.
        if (value >= slots_) return false; // not created yet
        const uint16_t referenced = static_cast<uint16_t>(value);
        name = referenced;
        if (duplicate) {
            if (slots_ >= maxSlots_) return false;
            // A duplicate gets a slot of its own holding the same data, and the strip names the
            // new slot instead of the original. DropOutPass can later give such a slot another
            // position.
            const uint32_t slot = slots_++;
            std::memcpy(Record(slot), Record(referenced), components_ * sizeof(float));
            noTexture_[slot] = noTexture_[referenced];
            name = static_cast<uint16_t>(slot);
        }
        // The history receives the original slot, not the duplicate's; pushing name instead would
        // change what later indexes mean.
        history_.Push(referenced, false);
    }
    entries_[stripBase + k] = name;
    return true;
}

// Walks the strips a second time with the drop-out stream, which has its own new, reference and
// duplicate bits. It creates no vertices and leaves entries_ alone; its one effect is to overwrite
// the positions of slots that this stream marks as duplicates. The statistics add to the same
// counters as the first pass.
bool BlockDecoder::DropOutPass() {
    if (!dropOutActive_) return true;
    // A fresh history is needed, because history_ still holds the state left by the first pass.
    // Slots are likewise numbered from 0 again.
    VertexHistory history(historyBits_);
    const uint32_t top = uint32_t{1} << (historyBits_ - 1);
    const uint32_t positions = layout_.positions;
    uint32_t slots = 0;
    for (const SubsetState& s : subsets_) {
        for (uint32_t j = 0; j < s.stripCount; ++j) {
            // The strip lengths come from the first pass; this stream does not repeat them.
            const uint64_t count = static_cast<uint64_t>(stripLengths_[s.firstStrip + j]) + 2;
            for (uint64_t k = 0; k < count; ++k) {
                uint32_t isReference = 0;
                if (!dropIn_.Raw(1, &isReference, &st_.newVertexBits)) return false;
                if (!isReference) {
                    // This pass may number no more slots than the first one created.
                    if (slots >= slots_) return false;
                    history.Push(static_cast<uint16_t>(slots++), true);
                    continue;
                }
                uint32_t kind = 0, value = 0;
                bool duplicate = false;
                if (!dropIn_.Raw(1, &kind, &st_.historyBits)) return false;
                if (kind == 0) {
                    if (!dropIn_.Coded(historyBits_, dropOutTable_.get(), &value, &st_.historyReferenceBits))
                        return false;
                    duplicate = (value & top) != 0;
                    if (duplicate) history.CountDuplicate();
                    value = history.At(value & (top - 1));
                } else {
                    uint32_t flag = 0, back = 0;
                    if (!dropIn_.Raw(1, &flag, &st_.duplicateBits)) return false;
                    duplicate = flag != 0;
                    if (duplicate) history.CountDuplicate();
                    if (!dropIn_.Raw(dropOutBackReferenceBits_, &back, &st_.backReferenceValueBits))
                        return false;
                    value = (history.Count() - back) & 0xFFFF;
                }
                if (value >= slots) return false;
                if (duplicate) {
                    if (slots >= slots_) return false;
                    // Just the position floats at the start of the record are copied: if slot 12
                    // duplicates slot 7, it takes over the position of 7 and keeps its own weights
                    // and texture floats.
                    std::memcpy(Record(slots), Record(value), positions * sizeof(float));
                    ++slots;
                }
                history.Push(static_cast<uint16_t>(value), false);
            }
        }
    }
    return true;
}

bool BlockDecoder::BuildMesh(IDirect3DDevice9* device, DWORD options, DWORD* attributeCounter,
                             ID3DXMesh** out) {
    // A mesh needs at least one triangle, and the indices are written as 16-bit words below, so a
    // mesh with 32-bit indices is refused.
    if (triangles_ == 0 || !layout_.MatchesDirect3D() || (options & D3DXMESH_32BIT)) return false;
    ID3DXMesh* mesh = nullptr;
    if (FAILED(platform::ThrowIfOutOfMemory(
            D3DXCreateMeshFVF(triangles_, slots_, options, fvf_, device, &mesh))))
        return false;
    // Holds the pointer by reference, so each early return releases the mesh; setting mesh to null
    // at the end hands it to the caller instead.
    struct Release {
        ID3DXMesh*& mesh;
        ~Release() {
            if (mesh) mesh->Release();
        }
    } release{mesh};
    const DWORD vertexSize = mesh->GetNumBytesPerVertex();
    // Checked before writing, since a record larger than the mesh's vertex would run past the end
    // of the buffer.
    if (VertexRecordBytes(layout_) > vertexSize) return false;

    BYTE* vertices = nullptr;
    if (FAILED(mesh->LockVertexBuffer(0, reinterpret_cast<void**>(&vertices)))) return false;
    for (uint32_t slot = 0; slot < slots_; ++slot)
        WriteVertex(Record(slot), 0, 0, vertices + static_cast<size_t>(slot) * vertexSize, layout_);
    mesh->UnlockVertexBuffer();

    WORD* indices = nullptr;
    DWORD* attributes = nullptr;
    if (FAILED(mesh->LockIndexBuffer(0, reinterpret_cast<void**>(&indices)))) return false;
    if (FAILED(mesh->LockAttributeBuffer(0, &attributes))) {
        // The index buffer is already locked here and has to be unlocked before leaving.
        mesh->UnlockIndexBuffer();
        return false;
    }
    std::vector<D3DXATTRIBUTERANGE> ranges;
    DWORD face = 0;
    // Numbering continues from the caller's counter, so that subsets of successive blocks get
    // different attributes.
    DWORD attribute = attributeCounter ? *attributeCounter : 0;
    for (const SubsetState& s : subsets_) {
        // VertexStart begins at the largest value, so the first triangle's minimum replaces it.
        D3DXATTRIBUTERANGE range{attribute, face, 0, 0xFFFFFFFF, 0};
        DWORD highest = 0;
        for (uint32_t j = 0; j < s.stripCount; ++j) {
            const size_t base = stripStarts_[s.firstStrip + j];
            const uint32_t count = stripLengths_[s.firstStrip + j] + 2;
            for (uint32_t k = 2; k < count; ++k) {
                const uint16_t a = entries_[base + k - 2], b = entries_[base + k - 1], c = entries_[base + k];
                // The same test as in Triangles; it keeps face within the triangles_ faces the
                // mesh was created with.
                if (a == b || b == c || a == c) continue;
                const bool odd = (k & 1) != 0;
                // Every second triangle of a strip runs the other way round, and swapping its
                // first two corners keeps the winding uniform: slots 0 1 2 3 give (0, 1, 2) and
                // (2, 1, 3).
                indices[face * 3] = odd ? b : a;
                indices[face * 3 + 1] = odd ? a : b;
                indices[face * 3 + 2] = c;
                attributes[face] = attribute;
                range.VertexStart = std::min<DWORD>({range.VertexStart, a, b, c});
                highest = std::max<DWORD>({highest, a, b, c});
                ++face;
            }
        }
        range.FaceCount = face - range.FaceStart;
        // A subset without triangles gets no range but still uses up a number: with three subsets
        // and the middle one empty, the ranges carry 0 and 2 and the next number is 3.
        if (range.FaceCount != 0) {
            // Both ends count: slots 10 to 14 make 5. Slots in between that the subset does not
            // use are included.
            range.VertexCount = highest - range.VertexStart + 1;
            ranges.push_back(range);
        }
        ++attribute;
    }
    mesh->UnlockAttributeBuffer();
    mesh->UnlockIndexBuffer();
    if (FAILED(mesh->SetAttributeTable(ranges.data(), static_cast<DWORD>(ranges.size())))) return false;
    // Stored only after the attribute table is set, so a block that fails leaves the caller's
    // numbering unchanged.
    if (attributeCounter) *attributeCounter = attribute;
    *out = mesh;
    mesh = nullptr;
    return true;
}

} // namespace

// Decodes a block inside a guard that turns exceptions into result codes. With a mesh pointer and
// a device it builds the mesh; without them it can still decode for the statistics alone. The mesh
// pointer is cleared at the start and is null again after any failure.
GeometryBlockResult DecodeGeometryBlockResult(DWORD maxVersion, const BYTE* data, size_t available,
                                              const BYTE* dropOut, size_t dropOutAvailable, ID3DXMesh** mesh,
                                              DWORD* attributeCounter, IDirect3DDevice9* device,
                                              DWORD meshOptions,
                                              std::vector<GeometrySubsetValues>* subsetValues,
                                              GeometryBlockStats* stats) {
    ScopedGeometryFloatingPoint floatingPoint;
    if (mesh) *mesh = nullptr;
    GeometryBlockStats local{};
    GeometryBlockStats& st = stats ? *stats : local;
    // These three fields of the statistics are input from the caller. They are set aside while the
    // rest is cleared, and startBit is used by the decoder to place the sections it records.
    const GeometrySection block{st.startBit, st.sizeBits, st.scaledSizeBits};
    st = GeometryBlockStats{};
    st.startBit = block.startBit;
    st.sizeBits = block.sizeBits;
    st.scaledSizeBits = block.scaledSizeBits;

    using Result = GeometryBlockResult;
    const Result result = platform::GuardEntry(Result::kOutOfMemory, Result::kRefused, [&] {
        BlockDecoder decoder(maxVersion, data, available, dropOut, dropOutAvailable, st);
        if (!decoder.Read()) return Result::kRefused;
        const bool built = mesh && device;
        if (built && !decoder.BuildMesh(device, meshOptions, attributeCounter, mesh)) return Result::kRefused;
        // With neither a mesh to build nor statistics to fill, there is nothing to deliver and the
        // call counts as refused.
        if (!built && !stats) return Result::kRefused;
        // Appended last, so a refused block adds nothing to the caller's list.
        if (subsetValues) decoder.AppendSubsetValues(*subsetValues);
        return Result::kDecoded;
    });
    // Reached when appending the subset values throws after the mesh was already handed over; the
    // finished mesh is then released here.
    if (result != Result::kDecoded && mesh && *mesh) {
        (*mesh)->Release();
        *mesh = nullptr;
    }
    return result;
}

bool DecodeGeometryBlock(DWORD maxVersion, const BYTE* data, size_t available, const BYTE* dropOut,
                         size_t dropOutAvailable, ID3DXMesh** mesh, DWORD* attributeCounter,
                         IDirect3DDevice9* device, DWORD meshOptions,
                         std::vector<GeometrySubsetValues>* subsetValues, GeometryBlockStats* stats) {
    // Running out of memory and a refused block both come back as false; a caller that must tell
    // them apart uses the function above.
    return DecodeGeometryBlockResult(maxVersion, data, available, dropOut, dropOutAvailable, mesh,
                                     attributeCounter, device, meshOptions, subsetValues,
                                     stats) == GeometryBlockResult::kDecoded;
}
