// Encoding of one mesh into a geometry block: subsets and strips, vertex slots, duplicates,
// quantisation, histories, symbol tables, the block and the drop-out stream.
#include "engine/geometry/geometry_encoder.h"

#include "engine/geometry/symbol_table.h"
#include "platform/base/entry_guard.h"
#include "platform/base/joined_sets.h"
#include "platform/base/little_endian.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <new>
#include <tuple>

using platform::base::FloatBits;
using platform::base::StoreU16;
using platform::base::StoreU32;

namespace {

// Slots are refused once 65535 are in use, so the numbers run from 0 to 65534 and none can be
// taken for the empty mark.
constexpr uint32_t kMaxSlots = 0xFFFF;   // slot numbers are 16-bit and 0xFFFF marks an empty history entry
constexpr uint32_t kMaxSubsets = 0xFFFF; // the header's subset count is 16-bit
// The top bit of a history symbol, set when the reference names the vertex's representative
// instead of its own slot. The history position shares the symbol, so it has to stay below this
// bit. Were the symbols 5 bits wide, position 3 would be coded as 3 plainly and as 3 + 16 = 19 for
// a duplicate.
constexpr uint32_t kDuplicateHistoryBit = 1u << (kEncoderHistoryBits - 1);

// trunc() into an integer; NaN gives 0 and values beyond the range saturate.
int32_t Truncate(float x) {
    // A NaN compares unequal to itself, and converting it to an integer would be undefined
    // behaviour.
    if (!(x == x)) return 0;
    // The test is against 2^31 because INT32_MAX has no exact float. The largest float below the
    // limit, 2147483520, still converts normally.
    if (x >= 2147483648.0f) return INT32_MAX;
    if (x <= -2147483648.0f) return INT32_MIN;
    return static_cast<int32_t>(x);
}

// A strict weak order on floats that keeps NaNs together (after every number).
int CompareFloats(float a, float b) {
    // The two zeros compare equal here, as they do in SameVertex, so -0 and +0 fall into one group
    // of duplicates.
    if (a < b) return -1;
    if (b < a) return 1;
    // Reached when neither value is less: equal numbers, or at least one NaN. Plain `<` would make
    // a NaN equivalent to every number, which breaks the ordering that std::sort requires.
    const bool aNaN = a != a, bNaN = b != b;
    if (aNaN != bNaN) return aNaN ? 1 : -1;
    return 0;
}

// One strip vertex in one stream.
struct StreamCode {
    // Starts true where a slot first appears. CodeVertexReference clears it when an earlier vertex
    // can stand in, so after CodeStrips it means that the vertex itself follows in the stream.
    bool isNew = false;
    // Set just at the first appearance of a slot that has a representative: the number coded is
    // then the representative's. Later uses of the slot are coded under its own number.
    bool duplicate = false;
    bool history = false;
    // With `history` the position that VertexHistory::Find returned, otherwise the distance back
    // from the history's count. It has no meaning while isNew is set.
    uint32_t value = 0;
};

// The two codes are decided separately. A vertex that shares its position with an earlier one but
// has other texture coordinates is new in the main stream and a duplicate in the drop-out stream.
struct Entry {
    uint16_t slot = 0;
    StreamCode main;
    StreamCode drop;
};

// The unit that carries its own box, texture choice and strips. Its entries are a contiguous
// range, and the same indices hold in entrySlots_ during collection and in entries_ afterwards.
struct Subset {
    bool noTexture = false;
    // WriteBlock keeps the low 16 bits of each value, so the default -1 is stored as 0xFFFF.
    GeometrySubsetValues values{-1, -1, -1};
    size_t firstEntry = 0;
    size_t entryCount = 0;
    // Triangles per strip, not vertices: a strip of n triangles takes n + 2 entries. Strips of 4
    // and 1 triangles take 6 + 3 = 9 entries, and walks over the entries advance by length + 2.
    std::vector<uint32_t> stripLengths;
    // Both have one element per component of the layout. Components that the subset does not store
    // stay zero and are not written.
    std::vector<float> minimum, maximum;
};

// A vertex of a block whose values the decoder keeps as coded, in the search for values that more
// than one such vertex holds: the subset whose box quantises it (numbered across the model's
// blocks) and its key, with a hash of the key that sorts equal keys together cheaply. The key is
// the kind, the vertex format and the first `count` values' bits (-0 taken as +0, as the duplicate
// search compares numbers); it is read from the block's own vertices rather than copied, since a
// large model has millions of holders.
struct Holder {
    // Orders the holders and rejects most unequal pairs early. Equality is settled by comparing
    // the keys themselves, so a collision costs time but joins nothing wrongly.
    uint64_t hash;
    uint32_t block;
    uint32_t slot;
    uint32_t subset;
    // 0 for a key made of the position alone, 1 for one made of all the float components.
    uint16_t kind;
    uint16_t count;
};

// A null `table` means that there were no values of this kind. The writers then store no table and
// leave its flag clear.
struct BuiltTable {
    SymbolEncoderTablePtr table;
    std::vector<BYTE> bytes;
    // What the coded values add to the payload, apart from the table's own bytes; WriteBlock and
    // WriteDropOut size their buffers with it.
    uint64_t dataBits = 0;
};

// Builds the table for `count` values of `valueBits` bits, spaced `stride` bytes apart, and
// serialises it at once, since its byte size is needed before a block can be allocated. No values
// is a success that leaves `out` untouched.
HRESULT BuildTable(const void* values, uint32_t stride, uint32_t valueBits, size_t count, BuiltTable* out) {
    if (count == 0) return S_OK;
    if (count > UINT32_MAX) return E_FAIL;
    SymbolEncoderTable* table = nullptr;
    HRESULT hr = BuildSymbolTable(values, stride, 0, valueBits, static_cast<uint32_t>(count), 0, &table,
                                  &out->dataBits);
    if (FAILED(hr)) return hr;
    // Ownership passes to the smart pointer before the table is written out, so a failure below
    // still releases it.
    out->table.reset(table);
    BYTE* bytes = nullptr;
    DWORD size = 0;
    hr = WriteSymbolTable(table, &bytes, &size);
    if (FAILED(hr)) return hr;
    out->bytes.assign(bytes, bytes + size);
    delete[] bytes;
    return S_OK;
}

// Turns one mesh into a block. The calls depend on each other: CollectSubsets, ComputeSubsetBounds
// and FindDuplicateVertices gather the input; the search for shared values may then replace boxes
// and mark slots; WidenBounds, CodeStrips, BuildTables and the writers follow in that order. Each
// writer relies on sizes and tables that the earlier steps fixed.
class MeshEncoder {
public:
    MeshEncoder(const QuantisationConstants (&quant)[3], const VertexLayout& layout, bool untexturedSubsets,
                bool wantDropOut)
        : layout_(layout), components_(layout.Components()), untexturedSubsets_(untexturedSubsets),
          wantDropOut_(wantDropOut) {
        std::copy(std::begin(quant), std::end(quant), quant_);
        // The kind of each component is looked up once, because the quantising and writing loops
        // ask for it per vertex.
        for (uint32_t c = 0; c < components_; ++c)
            kinds_[c] = KindOfComponent(layout_, c);
    }

    HRESULT CollectSubsets(ID3DXMesh* mesh, DWORD partCount, const GeometryEncoderPart* parts,
                           DWORD meshIndex);
    // The box around each subset's vertices; WidenBounds then adds the margins.
    void ComputeSubsetBounds();
    // Has to follow the sharing of boxes: subsets given the same plain box get the same widened
    // one, and with it the same decoded floats.
    void WidenBounds();
    void FindDuplicateVertices();
    // The vertices whose positions the decoder keeps as coded, keyed by position: those the main
    // stream codes, or with a drop-out stream only the first of each position (the stream gives
    // the others its floats). Then the vertices the main stream codes, keyed by all their values.
    // Only vertices whose positions `candidate` accepts are handed out.
    // Kind 0 hands out the first, kind 1 the second list.
    void Holders(uint32_t block, uint32_t firstSubset, const std::function<bool(const float*)>& candidate,
                 uint16_t kind, std::vector<Holder>& out) const;
    // At most the number of holders of the kind that Holders hands out.
    size_t HolderBound(uint16_t kind) const;
    // Word i of a holder's key (kind, format, then the values' bits).
    uint32_t KeyWord(const Holder& h, uint32_t i) const {
        if (i == 0) return h.kind;
        if (i == 1) return layout_.fvf;
        const float v = vertices_[size_t{h.slot} * components_ + (i - 2)];
        return v == 0.0f ? 0u : FloatBits(v);
    }
    // The box around the positions of the slots (NaNs left out; empty without any).
    void PositionBounds(float* minimum, float* maximum) const;
    size_t SubsetCount() const { return subsets_.size(); }
    bool SubsetHasVertices(size_t subset) const { return subsets_[subset].entryCount != 0; }
    DWORD Fvf() const { return layout_.fvf; }
    uint32_t Positions() const { return layout_.positions; }
    uint32_t SubsetStoredComponents(size_t subset) const {
        return StoredComponents(subsets_[subset].noTexture);
    }
    // A subset's box (before the margins), read and replaced in its first `count` components.
    const float* BoxMinimum(size_t subset) const { return subsets_[subset].minimum.data(); }
    const float* BoxMaximum(size_t subset) const { return subsets_[subset].maximum.data(); }
    void SetBox(size_t subset, const float* minimum, const float* maximum, uint32_t count);
    // Quantises the slot absolutely wherever it is coded.
    void CodeAbsolutely(uint32_t slot) { absolute_[slot] = 1; }
    void CodeStrips();
    HRESULT BuildTables();
    HRESULT WriteBlock(BYTE** block, DWORD* blockSize, DWORD* firstStripEnd);
    HRESULT WriteDropOut(BYTE** dropOut, DWORD* dropOutSize);

private:
    bool IsTexture(uint32_t c) const { return kinds_[c] == ComponentKind::Texture; }
    const QuantisationConstants& Quant(uint32_t c) const { return quant_[static_cast<int>(kinds_[c])]; }
    // The pointer is valid until vertices_ grows, so CollectSubsets asks for it only after the
    // resize. recon_ and quantised_ are sized once in CodeStrips, which is why pointers into them
    // can be kept along a strip.
    float* Vertex(size_t slot) { return vertices_.data() + slot * components_; }
    float* Recon(size_t slot) { return recon_.data() + slot * components_; }
    uint32_t* Quantised(size_t slot) { return quantised_.data() + slot * components_; }
    // The number of components a subset stores in its box and its absolute vertices.
    uint32_t StoredComponents(bool noTexture) const {
        return noTexture ? layout_.positions + layout_.weights : components_;
    }
    // Size of an absolutely coded vertex, whose components are written as plain fixed-width
    // numbers. With 3 position components of 14 bits, no weights and 2 texture floats of 12 bits
    // it is 42 + 24 = 66 bits, or 42 in a subset without texture.
    uint64_t AbsoluteBits(bool noTexture) const {
        return uint64_t{layout_.positions} * quant_[0].bits + uint64_t{layout_.weights} * quant_[1].bits +
               (noTexture ? 0 : uint64_t{layout_.textureFloats} * quant_[2].bits);
    }
    // Defines the sort order of slots over the first `count` components, then the two colours when
    // `colours` is set. Unlike SameVertex it returns 0 for two NaNs in the same place.
    int CompareSlots(uint32_t a, uint32_t b, uint32_t count, bool colours) const;
    bool SameVertex(uint32_t a, uint32_t b, uint32_t count, bool colours) const;
    void Representatives(std::vector<uint32_t>& order, uint32_t count, bool colours,
                         std::vector<int32_t>& out);
    void QuantizeAbsoluteVertex(const Subset& s, uint32_t slot);
    void QuantizePredictedVertex(const Subset& s, uint32_t slot, bool odd, const float* const prev[3]);
    // `target` is the representative's slot, or -1 when the vertex has none. It is static because
    // it works only on the code and history passed in, which lets both streams use it.
    static void CodeVertexReference(StreamCode& code, VertexHistory& history, int32_t target, uint32_t slot);
    bool WriteStreamCode(const StreamCode& code, const SymbolEncoderTable* historyTable, uint32_t backBits,
                         BitWriter& w) const;
    bool WriteNewVertex(const Subset& s, uint32_t slot, BitWriter& w) const;

    const VertexLayout layout_;
    const uint32_t components_;
    // Adds a flag to the block and one bit per subset telling whether its texture floats were left
    // out.
    const bool untexturedSubsets_;
    const bool wantDropOut_;
    // Indexed by ComponentKind: 0 for positions, 1 for weights, 2 for texture floats. The residual
    // lists and the table choice in WriteNewVertex use the same order.
    QuantisationConstants quant_[3];
    ComponentKind kinds_[kVertexComponents] = {};

    std::vector<Subset> subsets_;
    // The slot of each strip entry, from the collection until the strips are coded; then the
    // entries with their codes. Every block's collection is held at once (the search for shared
    // values needs them all), so until then an entry is its slot number only.
    std::vector<uint16_t> entrySlots_;
    std::vector<Entry> entries_;
    // Slots handed out so far. They are numbered by first appearance in the strips, and both the
    // detection of new vertices and the choice of representatives rest on that.
    uint32_t slots_ = 0;
    // components_ floats per slot, as read from the mesh. They stay unchanged, so prediction
    // errors are measured against the source and not against decoded values.
    std::vector<float> vertices_;
    std::vector<DWORD> diffuse_, specular_;
    // The texture choice of the subset in which the slot is first used, which is also the subset
    // that codes it.
    std::vector<uint8_t> noTexture_;
    std::vector<uint32_t> slotSubset_; // the subset in which each slot is first used
    // Set through CodeAbsolutely for slots whose values are shared. CodeStrips then skips the
    // prediction, because its result would depend on the neighbours in the strip.
    std::vector<uint8_t> absolute_;
    // -1 for a slot that represents itself, otherwise the lowest slot with equal values. The first
    // list compares all components and colours, the second the position alone.
    std::vector<int32_t> duplicate_, positionDuplicate_;
    // The floats a decoder arrives at, not the source's. Predictions start from these, so
    // quantisation errors do not build up along a strip.
    std::vector<float> recon_;
    // For an absolute slot the number from 0 to maxq, for a predicted one the signed residual
    // stored as unsigned. predicted_ tells which.
    std::vector<uint32_t> quantised_;
    std::vector<uint8_t> predicted_;
    // These maxima and the total cover the whole block. They give the bit widths of the strip
    // counts and lengths, which WriteBlock needs before it writes the first subset.
    uint32_t longestStrip_ = 0;
    uint32_t largestStripCount_ = 0;
    uint32_t largestStripTotal_ = 0;
    uint64_t totalStrips_ = 0;

    // The streams refer to different representatives, so each keeps its own history; mixing them
    // would change the distances coded.
    VertexHistory mainHistory_{kEncoderHistoryBits};
    VertexHistory dropHistory_{kEncoderHistoryBits};

    // The lengths of the runs of predicted vertices, each ended by an absolute one inside a strip.
    // This is how the stream tells where prediction is interrupted, as no bit per vertex does.
    std::vector<uint32_t> runs_;
    BuiltTable tables_[kGeometryTableCount];
    BuiltTable dropTable_;
    uint32_t restartBits_ = 1;
};

// Converts each part of this mesh to triangle strips and renumbers the vertices they use into
// slots, copying each vertex once. Any failure leaves the encoder half filled, and EncodeMeshes
// then drops it.
HRESULT MeshEncoder::CollectSubsets(ID3DXMesh* mesh, DWORD partCount, const GeometryEncoderPart* parts,
                                    DWORD meshIndex) {
    const DWORD vertexCount = mesh->GetNumVertices();
    const DWORD vertexSize = mesh->GetNumBytesPerVertex();
    // ReadVertex takes a whole record from each vertex, so a stride smaller than the layout's
    // record would have it read past the last one.
    if (VertexRecordBytes(layout_) > vertexSize) return E_FAIL;
    // Maps a mesh vertex to its slot, with -1 for one not met yet. Vertices that no strip uses get
    // no slot and are not stored.
    std::vector<int32_t> slotOf(vertexCount, -1);
    // Each of the mesh's vertices becomes at most one slot: the slot lists are sized once.
    const size_t slotBound = std::min<size_t>(vertexCount, kMaxSlots);
    vertices_.reserve(slotBound * components_);
    diffuse_.reserve(slotBound);
    specular_.reserve(slotBound);
    noTexture_.reserve(slotBound);
    slotSubset_.reserve(slotBound);
    absolute_.reserve(slotBound);

    void* locked = nullptr;
    if (FAILED(mesh->LockVertexBuffer(D3DLOCK_READONLY, &locked))) return E_FAIL;
    const BYTE* vertexData = static_cast<const BYTE*>(locked);
    // Declared after the lock has succeeded, so each later return, early ones included, unlocks
    // the buffer exactly once.
    struct Unlock {
        ID3DXMesh* mesh;
        ~Unlock() { mesh->UnlockVertexBuffer(); }
    } unlock{mesh};

    for (DWORD part = 0; part < partCount; ++part) {
        const GeometryEncoderPart& p = parts[part];
        // `part` stays the index in the whole model's list, since it is also the attribute number
        // given to the strip conversion below. Renumbering the parts per mesh would select the
        // wrong faces.
        if (p.meshIndex != meshIndex) continue;
        if (subsets_.size() >= kMaxSubsets) return E_FAIL;
        Subset s;
        // A part without a material keeps its texture floats; they are dropped only when a
        // material is present and has no colour texture.
        s.noTexture = untexturedSubsets_ && p.hasMaterial && !p.materialHasColourTexture;
        s.values = p.values;
        s.firstEntry = entrySlots_.size();

        IDirect3DIndexBuffer9* indexBuffer = nullptr;
        ID3DXBuffer* lengths = nullptr;
        DWORD indexCount = 0, stripCount = 0;
        if (FAILED(D3DXConvertMeshSubsetToStrips(mesh, part, D3DXMESH_IB_MANAGED, &indexBuffer, &indexCount,
                                                 &lengths, &stripCount)))
            return E_FAIL;
        // Releases whatever the conversion returned on each way out of this iteration.
        struct Release {
            IDirect3DIndexBuffer9* ib;
            ID3DXBuffer* lengths;
            ~Release() {
                if (ib) ib->Release();
                if (lengths) lengths->Release();
            }
        } release{indexBuffer, lengths};
        // A part without faces yields no strips but is still kept as a subset, so the subsets stay
        // in step with the parts.
        if (stripCount != 0) {
            if (!indexBuffer || !lengths || lengths->GetBufferSize() < stripCount * sizeof(DWORD))
                return E_FAIL;
            const DWORD* stripLengths = static_cast<const DWORD*>(lengths->GetBufferPointer());
            uint64_t total = 0;
            for (DWORD j = 0; j < stripCount; ++j) {
                if (stripLengths[j] == 0) return E_FAIL; // a length of 0 marks an instanced strip
                // Each strip takes its triangles plus two entries, summed in 64 bits so that large
                // lengths cannot wrap. Strips of 4 and 1 triangles must come with exactly 9
                // indices; any other count is refused, as the later walks by length + 2 would
                // leave the range.
                total += uint64_t{stripLengths[j]} + 2;
                s.stripLengths.push_back(stripLengths[j]);
                longestStrip_ = std::max(longestStrip_, static_cast<uint32_t>(stripLengths[j]));
            }
            if (total != indexCount) return E_FAIL;
            // The entries of a block's first subset are sized once; later ones grow by half.
            const size_t needed = entrySlots_.size() + indexCount;
            if (needed > entrySlots_.capacity())
                entrySlots_.reserve(std::max(needed, entrySlots_.capacity() + entrySlots_.capacity() / 2));
            // The indices are read as 16-bit words below, so another format is refused before the
            // buffer is locked.
            D3DINDEXBUFFER_DESC desc{};
            if (FAILED(indexBuffer->GetDesc(&desc)) || desc.Format != D3DFMT_INDEX16) return E_FAIL;
            void* indices = nullptr;
            if (FAILED(indexBuffer->Lock(0, 0, &indices, D3DLOCK_READONLY))) return E_FAIL;
            const WORD* index = static_cast<const WORD*>(indices);
            for (DWORD i = 0; i < indexCount; ++i) {
                const DWORD v = index[i];
                // Checked before slotOf and the vertex data are indexed with it. The index buffer
                // has no guard object for its lock, hence the explicit Unlock on the early
                // returns.
                if (v >= vertexCount) {
                    indexBuffer->Unlock();
                    return E_FAIL;
                }
                // Indices 7, 9, 7, 4 become slots 0, 1, 0, 2: a slot is allotted at the first
                // meeting and reused afterwards.
                if (slotOf[v] < 0) {
                    if (slots_ >= kMaxSlots) {
                        indexBuffer->Unlock();
                        return E_FAIL;
                    }
                    // A slot is new where it is first used: entry slots count up from 0.
                    slotOf[v] = static_cast<int32_t>(slots_++);
                    // The per-slot lists grow together here so that they stay the same length, and
                    // before Vertex and the back() addresses are taken, as growth may move the
                    // storage.
                    vertices_.resize(vertices_.size() + components_);
                    diffuse_.push_back(0);
                    specular_.push_back(0);
                    noTexture_.push_back(s.noTexture);
                    // The subset is appended after its strips are read, so the present size is the
                    // index it will have.
                    slotSubset_.push_back(static_cast<uint32_t>(subsets_.size()));
                    absolute_.push_back(0);
                    ReadVertex(vertexData + static_cast<size_t>(v) * vertexSize, layout_, s.noTexture,
                               Vertex(slots_ - 1), &diffuse_.back(), &specular_.back());
                }
                entrySlots_.push_back(static_cast<uint16_t>(slotOf[v]));
            }
            indexBuffer->Unlock();
        }
        s.entryCount = indexCount;
        largestStripCount_ = std::max(largestStripCount_, static_cast<uint32_t>(stripCount));
        largestStripTotal_ = std::max(largestStripTotal_, static_cast<uint32_t>(indexCount));
        totalStrips_ += stripCount;
        subsets_.push_back(std::move(s));
    }
    return totalStrips_ == 0 ? E_FAIL : S_OK; // a block without triangles cannot be decoded
}

// Gives each subset the tightest box around the components it stores. It reads entrySlots_, which
// CodeStrips releases, so it has to run before that.
void MeshEncoder::ComputeSubsetBounds() {
    for (Subset& s : subsets_) {
        // A subset without faces keeps a box of zeros.
        s.minimum.assign(components_, 0.0f);
        s.maximum.assign(components_, 0.0f);
        if (s.entryCount == 0) continue;
        const uint32_t stored = StoredComponents(s.noTexture);
        // The box starts from a real vertex; starting from the zeros above would stretch it to the
        // origin.
        const float* first = Vertex(entrySlots_[s.firstEntry]);
        std::copy(first, first + stored, s.minimum.begin());
        std::copy(first, first + stored, s.maximum.begin());
        // Walks the entries and not the slots, because a slot may serve several subsets and each
        // needs it inside its own box. Meeting a slot twice changes nothing.
        for (size_t i = s.firstEntry; i < s.firstEntry + s.entryCount; ++i) {
            const float* v = Vertex(entrySlots_[i]);
            for (uint32_t c = 0; c < stored; ++c) {
                if (v[c] < s.minimum[c]) s.minimum[c] = v[c];
                if (v[c] > s.maximum[c]) s.maximum[c] = v[c];
            }
        }
    }
}

// Adds a margin on both sides in proportion to the extent. A prediction may then land a little
// outside the vertices' own box without forcing the vertex to be coded absolutely.
void MeshEncoder::WidenBounds() {
    for (Subset& s : subsets_) {
        if (s.entryCount == 0) continue;
        const uint32_t stored = StoredComponents(s.noTexture);
        for (uint32_t c = 0; c < stored; ++c) {
            const float d = s.maximum[c] - s.minimum[c];
            // A component that is constant in the subset keeps a width of 0, which the quantisers
            // treat as a case of its own and decode to exactly that constant.
            if (d > 0.0f) {
                const float margin = d / kBoxMarginDivisor;
                s.minimum[c] = s.minimum[c] - margin;
                s.maximum[c] = s.maximum[c] + margin;
            }
        }
    }
}

int MeshEncoder::CompareSlots(uint32_t a, uint32_t b, uint32_t count, bool colours) const {
    const float* va = vertices_.data() + size_t{a} * components_;
    const float* vb = vertices_.data() + size_t{b} * components_;
    for (uint32_t c = 0; c < count; ++c)
        if (const int r = CompareFloats(va[c], vb[c])) return r;
    // Vertices that agree in their floats but not in a colour must end up in separate groups when
    // whole vertices are compared.
    if (colours) {
        if (diffuse_[a] != diffuse_[b]) return diffuse_[a] < diffuse_[b] ? -1 : 1;
        if (specular_[a] != specular_[b]) return specular_[a] < specular_[b] ? -1 : 1;
    }
    return 0;
}

// Tests true equality, so a NaN matches nothing, not even another NaN, and a vertex that contains
// one among the compared components is never taken for a duplicate.
bool MeshEncoder::SameVertex(uint32_t a, uint32_t b, uint32_t count, bool colours) const {
    const float* va = vertices_.data() + size_t{a} * components_;
    const float* vb = vertices_.data() + size_t{b} * components_;
    for (uint32_t c = 0; c < count; ++c)
        if (!(va[c] == vb[c])) return false;
    return !colours || (diffuse_[a] == diffuse_[b] && specular_[a] == specular_[b]);
}

void MeshEncoder::Representatives(std::vector<uint32_t>& order, uint32_t count, bool colours,
                                  std::vector<int32_t>& out) {
    // `order` is scratch space that must already hold slots_ elements. It is refilled here, so one
    // vector can serve several calls.
    for (uint32_t i = 0; i < slots_; ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
        const int r = CompareSlots(a, b, count, colours);
        // Equal vertices are ordered by slot, which puts the lowest of each group first. That one
        // becomes the representative, and as slots count up by first use it is coded before its
        // duplicates.
        return r != 0 ? r < 0 : a < b;
    });
    out.assign(slots_, -1);
    uint32_t groupStart = 0;
    for (size_t i = 0; i < order.size(); ++i) {
        // Each vertex is compared with the head of the current group. For slots holding A, B, A, A
        // with A sorting before B the order is 0, 2, 3, 1 and the result -1, -1, 0, 0. A NaN fails
        // the test and starts its own group.
        if (i != 0 && SameVertex(order[i], groupStart, count, colours))
            out[order[i]] = static_cast<int32_t>(groupStart);
        else
            groupStart = order[i];
    }
}

void MeshEncoder::FindDuplicateVertices() {
    std::vector<uint32_t> order(slots_);
    // Whole vertices, colours included, for the main stream; the second pass compares positions
    // alone for the drop-out stream and for the search for shared positions.
    Representatives(order, components_, true, duplicate_);
    Representatives(order, layout_.positions, false, positionDuplicate_);
}

void MeshEncoder::Holders(uint32_t block, uint32_t firstSubset,
                          const std::function<bool(const float*)>& candidate, uint16_t kind,
                          std::vector<Holder>& out) const {
    // Appends the slot unless the candidate test or a NaN rules it out. The subset recorded is the
    // one in which the slot is first used, since its box quantises the vertex.
    const auto add = [&](uint32_t slot, uint16_t count) {
        const float* v = vertices_.data() + size_t{slot} * components_;
        if (!candidate(v)) return;
        for (uint32_t c = 0; c < count; ++c)
            if (!(v[c] == v[c])) return; // a NaN equals nothing
        // The kind and the vertex format come first, so that keys of different kinds never meet.
        Holder h{0, block, slot, firstSubset + slotSubset_[slot], kind, count};
        // Computed from KeyWord, the function that also serves the comparison. Equal keys
        // therefore get equal hashes, with -0 and +0 already made the same.
        uint64_t hash = 0xCBF29CE484222325ull;
        for (uint32_t i = 0; i < 2u + count; ++i)
            hash = (hash ^ KeyWord(h, i)) * 0x100000001B3ull;
        h.hash = hash ^ (hash >> 32);
        out.push_back(h);
    };
    if (kind == 0) {
        // Without a drop-out stream each distinct vertex is decoded on its own, so two slots of
        // one block with the same position both count. With one, the first slot of each position
        // is enough.
        const std::vector<int32_t>& joined = wantDropOut_ ? positionDuplicate_ : duplicate_;
        for (uint32_t slot = 0; slot < slots_; ++slot)
            if (joined[slot] == -1) add(slot, static_cast<uint16_t>(layout_.positions));
    } else if (components_ != layout_.positions) {
        // Skipped for layouts with nothing but a position, where this key would repeat the first
        // kind. Colours are not in the key, so two slots that differ only in colour both appear
        // and share it.
        for (uint32_t slot = 0; slot < slots_; ++slot)
            if (duplicate_[slot] == -1) add(slot, static_cast<uint16_t>(components_));
    }
}

// Counts the representatives without the candidate and NaN tests, so the number may be too high
// but not too low. It serves to reserve the list in one step.
size_t MeshEncoder::HolderBound(uint16_t kind) const {
    if (kind != 0 && components_ == layout_.positions) return 0;
    const std::vector<int32_t>& joined = kind == 0 && wantDropOut_ ? positionDuplicate_ : duplicate_;
    return static_cast<size_t>(std::count(joined.begin(), joined.end(), -1));
}

void MeshEncoder::PositionBounds(float* minimum, float* maximum) const {
    for (uint32_t c = 0; c < layout_.positions; ++c) {
        // Without slots the minimum stays above the maximum, so no position can lie inside such
        // bounds.
        minimum[c] = std::numeric_limits<float>::infinity();
        maximum[c] = -std::numeric_limits<float>::infinity();
    }
    for (uint32_t slot = 0; slot < slots_; ++slot) {
        const float* v = vertices_.data() + size_t{slot} * components_;
        for (uint32_t c = 0; c < layout_.positions; ++c)
            if (v[c] == v[c]) {
                minimum[c] = std::min(minimum[c], v[c]);
                maximum[c] = std::max(maximum[c], v[c]);
            }
    }
}

// Components from `count` on keep the subset's own range. That is what is wanted when the members
// of a group share only their positions.
void MeshEncoder::SetBox(size_t subset, const float* minimum, const float* maximum, uint32_t count) {
    Subset& s = subsets_[subset];
    std::copy(minimum, minimum + count, s.minimum.begin());
    std::copy(maximum, maximum + count, s.maximum.begin());
}

// Maps each component linearly from the box to an integer and records both that number and the
// float it decodes to. The result depends on nothing but the value and the box, so equal vertices
// in equal boxes decode alike in any block.
void MeshEncoder::QuantizeAbsoluteVertex(const Subset& s, uint32_t slot) {
    const float* v = Vertex(slot);
    float* r = Recon(slot);
    uint32_t* q = Quantised(slot);
    for (uint32_t c = 0; c < components_; ++c) {
        // Such texture floats are not written, so there is nothing to quantise. Keeping the source
        // value leaves the arrays filled without influencing the stream.
        if (IsTexture(c) && noTexture_[slot]) {
            r[c] = v[c];
            q[c] = 0;
            continue;
        }
        const QuantisationConstants& k = Quant(c);
        const float minimum = s.minimum[c];
        const float d = s.maximum[c] - minimum;
        // A box of zero width gives 0, which avoids the division and decodes to the minimum.
        // Otherwise the fraction is cut off, not rounded: in a box from 0 to 10 with maxq 15 the
        // value 4.5 gives 6.75 and is stored as 6. The clamp keeps values at or beyond the edges
        // within the available bits.
        int32_t value = 0;
        if (d != 0.0f)
            value = std::clamp(Truncate(((v[c] - minimum) * k.maxq) / d), 0, static_cast<int32_t>(k.maxq));
        // The decoder's formula, so that predictions on both sides start from the same values.
        r[c] = minimum + ((static_cast<float>(value) * d) * k.inv);
        q[c] = static_cast<uint32_t>(value);
    }
    predicted_[slot] = 0;
}

// Codes the difference from a prediction made of up to three decoded vertices before it in the
// strip, newest first in `prev`. The vertex is coded absolutely instead when nothing precedes it
// or when the prediction leaves the box.
void MeshEncoder::QuantizePredictedVertex(const Subset& s, uint32_t slot, bool odd,
                                          const float* const prev[3]) {
    if (!prev[0]) {
        QuantizeAbsoluteVertex(s, slot);
        return;
    }
    const float* p1 = prev[0];
    // Missing predecessors repeat the one before. At the second vertex of a strip the formula is
    // p1 + p1 - p1, at the third p1 - p2 + p2, so both are predicted from p1.
    const float* p2 = prev[1] ? prev[1] : p1;
    const float* p3 = prev[2] ? prev[2] : p2;
    float prediction[kVertexComponents];
    for (uint32_t c = 0; c < components_; ++c) {
        if (IsTexture(c) && noTexture_[slot]) continue;
        // `odd` is the parity of the position in the strip. After corners (0,0), (0,1) and (1,0)
        // the fourth vertex, an odd one, is predicted at (1,0) + (0,1) - (0,0) = (1,1). The
        // grouping fixes how the floats round; another order of the terms could give slightly
        // different decoded values.
        prediction[c] = odd ? (p1[c] + p2[c]) - p3[c] : (p1[c] - p2[c]) + p3[c];
        // One component outside the box is enough to code the whole vertex absolutely. The test
        // runs over all components before any result is stored, so no vertex is a mix of both
        // forms.
        if (prediction[c] < s.minimum[c] || prediction[c] > s.maximum[c]) {
            QuantizeAbsoluteVertex(s, slot);
            return;
        }
    }
    const float* v = Vertex(slot);
    float* r = Recon(slot);
    uint32_t* q = Quantised(slot);
    for (uint32_t c = 0; c < components_; ++c) {
        if (IsTexture(c) && noTexture_[slot]) {
            r[c] = v[c];
            q[c] = 0;
            continue;
        }
        const QuantisationConstants& k = Quant(c);
        const float minimum = s.minimum[c], maximum = s.maximum[c];
        const float d = maximum - minimum;
        // Residuals are signed and fill the same width: 4 bits hold -8 to 7.
        const int32_t limit = int32_t{1} << (k.bits - 1);
        // Each step of a residual spans two quantisation steps, so the signed range still reaches
        // across the box. In a box from 0 to 10 with maxq 15 a difference of 4 gives 4 * 1.5 * 0.5
        // = 3, and the full width of 10 gives 7.5, cut to 7.
        int32_t residual = 0;
        if (d != 0.0f)
            residual =
                std::clamp(Truncate(((v[c] - prediction[c]) * (k.maxq / d)) * 0.5f), -limit, limit - 1);
        // The decoder's formula, clamp included.
        float value = prediction[c] + ((static_cast<float>(residual) * (d * k.inv)) * 2.0f);
        // Adding the residual can overshoot the box. The clamped value is the one stored, because
        // the next predictions start from it.
        if (value < minimum) value = minimum;
        if (value > maximum) value = maximum;
        r[c] = value;
        q[c] = static_cast<uint32_t>(residual);
    }
    predicted_[slot] = 1;
}

void MeshEncoder::CodeVertexReference(StreamCode& code, VertexHistory& history, int32_t target,
                                      uint32_t slot) {
    // Turns an entry into a reference. `duplicate` holds only where a new vertex is replaced by
    // its representative; both flags are settled first, as they decide the number looked up.
    code.duplicate = false;
    if (target != -1) {
        code.duplicate = code.isNew;
        code.isNew = false;
    }
    // Comes ahead of Find and Count, so that what it changes in the history is already part of the
    // value coded below.
    if (code.duplicate) history.CountDuplicate();
    // At its first use a duplicate is looked up and pushed as its representative, later as its own
    // slot.
    const uint16_t number = static_cast<uint16_t>(code.duplicate ? target : static_cast<int32_t>(slot));
    const int h = history.Find(number);
    if (h >= 0) {
        code.history = true;
        code.value = static_cast<uint32_t>(h);
    } else {
        code.history = false;
        // Not in the history, so the vertex is named by its distance from the count: with a count
        // of 12 and number 9 the value is 3. The largest distance is tracked because it sets the
        // width of all such values in the stream.
        code.value = static_cast<uint32_t>(history.Count() - number);
        history.largestBackReference = std::max(history.largestBackReference, code.value);
    }
    // Pushed after the lookup, as a reference must be found in the history as it stood before this
    // entry.
    history.Push(number, false);
}

// Walks the strips in stream order and decides how each entry is coded, filling recon_, quantised_
// and predicted_ on the way. The order matters: both the predictions and the histories depend on
// what came before.
void MeshEncoder::CodeStrips() {
    entries_.resize(entrySlots_.size());
    uint32_t used = 0; // slots seen so far: the next new one is numbered so
    for (size_t i = 0; i < entrySlots_.size(); ++i) {
        Entry& e = entries_[i];
        e.slot = entrySlots_[i];
        // New slots appear in increasing order, so an entry is new exactly when its slot equals
        // the count seen so far. For 0, 1, 0, 2 the entries 0, 1 and 3 are new.
        if (e.slot == used) {
            e.main.isNew = e.drop.isNew = true;
            ++used;
        }
    }
    // Swapping with an empty vector gives the memory back, which clear() need not do.
    std::vector<uint16_t>().swap(entrySlots_);
    recon_.assign(vertices_.size(), 0.0f);
    quantised_.assign(vertices_.size(), 0);
    predicted_.assign(slots_, 0);
    for (const Subset& s : subsets_) {
        size_t base = s.firstEntry;
        for (uint32_t length : s.stripLengths) {
            // Prediction starts afresh with each strip, so a strip's first vertex, if new, is
            // coded absolutely.
            const float* prev[3] = {nullptr, nullptr, nullptr};
            for (uint32_t k = 0; k < length + 2; ++k) {
                Entry& e = entries_[base + k];
                const uint32_t a = e.slot;
                const int32_t c = duplicate_[a], p = positionDuplicate_[a];
                // The subset passed on is the one being walked, which for a new slot is also the
                // one in which it is first used.
                if (c == -1 && e.main.isNew) {
                    if (absolute_[a])
                        QuantizeAbsoluteVertex(s, a);
                    else
                        QuantizePredictedVertex(s, a, (k & 1) != 0, prev);
                    mainHistory_.Push(static_cast<uint16_t>(a), true);
                } else {
                    CodeVertexReference(e.main, mainHistory_, c, a);
                    // The representative has a lower slot and is therefore already reconstructed.
                    // Taking its decoded values gives later predictions the same start as on the
                    // decoding side.
                    if (c != -1) std::copy(Recon(c), Recon(c) + components_, Recon(a));
                }
                // The drop-out code looks at the position alone, so a vertex can be new in one
                // stream and a reference in the other.
                if (wantDropOut_) {
                    if (p == -1 && e.drop.isNew)
                        dropHistory_.Push(static_cast<uint16_t>(a), true);
                    else
                        CodeVertexReference(e.drop, dropHistory_, p, a);
                }
                // Shifted from oldest to newest; the other way round one vertex would fill all
                // three places.
                prev[2] = prev[1];
                prev[1] = prev[0];
                prev[0] = Recon(a); // a copy of c's when a duplicates c
            }
            base += length + 2;
        }
    }
}

// Gathers the symbols of each kind and builds a table for each list that is not empty. It needs
// the finished codes of CodeStrips, and the values collected here must be the ones the writers
// later look up.
HRESULT MeshEncoder::BuildTables() {
    // Runs of predicted vertices between the absolute ones that are not first in their strip.
    std::vector<uint32_t> lengths, history, dropHistory, residuals[3];
    std::vector<BYTE> colours[2];
    // Carried on across strips and subsets, as it is reset only by an absolute vertex inside a
    // strip. Predicted, predicted, absolute, predicted, absolute within a strip records runs of 2
    // and 1. A run still open at the end is not recorded.
    uint32_t run = 0;
    for (const Subset& s : subsets_) {
        size_t base = s.firstEntry;
        for (uint32_t length : s.stripLengths) {
            lengths.push_back(length);
            for (uint32_t k = 0; k < length + 2; ++k) {
                const Entry& e = entries_[base + k];
                if (e.main.isNew) {
                    if (predicted_[e.slot])
                        ++run;
                    else if (k != 0) {
                        // An absolute vertex at k = 0 is left out, since with nothing before it in
                        // the strip it cannot be predicted anyway.
                        runs_.push_back(run);
                        run = 0;
                    }
                } else if (e.main.history) {
                    // Must be formed exactly as in WriteStreamCode, or the writer would look for a
                    // symbol that the table was not built from.
                    history.push_back(e.main.value | (e.main.duplicate ? kDuplicateHistoryBit : 0));
                }
                if (wantDropOut_ && !e.drop.isNew && e.drop.history)
                    dropHistory.push_back(e.drop.value | (e.drop.duplicate ? kDuplicateHistoryBit : 0));
            }
            base += length + 2;
        }
    }
    // Residuals and colours in slot order, which is the order in which new vertices are coded.
    for (uint32_t slot = 0; slot < slots_; ++slot) {
        // A duplicate is coded as a reference, so it contributes no residuals of its own.
        if (duplicate_[slot] != -1) continue;
        if (layout_.diffuse)
            for (int i = 0; i < 4; ++i)
                colours[0].push_back(static_cast<BYTE>(diffuse_[slot] >> (8 * i)));
        if (layout_.specular)
            for (int i = 0; i < 4; ++i)
                colours[1].push_back(static_cast<BYTE>(specular_[slot] >> (8 * i)));
        // Absolute vertices are written as plain bits and must not weigh on the residual
        // statistics.
        if (!predicted_[slot]) continue;
        const uint32_t* q = Quantised(slot);
        for (uint32_t c = 0; c < components_; ++c)
            if (!(IsTexture(c) && noTexture_[slot])) residuals[static_cast<int>(kinds_[c])].push_back(q[c]);
    }
    uint32_t largestRun = 0;
    for (uint32_t r : runs_)
        largestRun = std::max(largestRun, r);
    // At least one bit, also when the largest run is 0 or there are no runs.
    restartBits_ = std::max<uint32_t>(1, BitLength(largestRun));

    HRESULT hr = S_OK;
    // After the first failure the remaining builds are skipped, and the first error is the one
    // returned.
    const auto build = [&](int table, const void* values, uint32_t stride, uint32_t bits, size_t count) {
        if (SUCCEEDED(hr)) hr = BuildTable(values, stride, bits, count, &tables_[table]);
    };
    build(kRestartTable, runs_.data(), 4, restartBits_, runs_.size());
    build(kStripLengthTable, lengths.data(), 4, BitLength(longestStrip_), lengths.size());
    build(kHistoryTable, history.data(), 4, kEncoderHistoryBits, history.size());
    build(kPositionTable, residuals[0].data(), 4, quant_[0].bits, residuals[0].size());
    build(kWeightTable, residuals[1].data(), 4, quant_[1].bits, residuals[1].size());
    build(kTextureTable, residuals[2].data(), 4, quant_[2].bits, residuals[2].size());
    build(kDiffuseTable, colours[0].data(), 1, 8, colours[0].size());
    build(kSpecularTable, colours[1].data(), 1, 8, colours[1].size());
    // The list is empty unless a drop-out stream is wanted, and the table then stays null.
    if (SUCCEEDED(hr))
        hr = BuildTable(dropHistory.data(), 4, kEncoderHistoryBits, dropHistory.size(), &dropTable_);
    return hr;
}

// A 0 bit means a new vertex. 1, 0 and a symbol name a history position; 1, 1, a duplicate bit and
// `backBits` bits name a distance. A distance of 5 in 4 bits takes 7 bits in all. WriteBlock and
// WriteDropOut count the same sizes.
bool MeshEncoder::WriteStreamCode(const StreamCode& code, const SymbolEncoderTable* historyTable,
                                  uint32_t backBits, BitWriter& w) const {
    if (code.isNew) return WriteBits(0, 1, w);
    if (!WriteBits(1, 1, w)) return false;
    if (code.history)
        return WriteBits(0, 1, w) && historyTable != nullptr &&
               WriteCodedValue(code.value | (code.duplicate ? kDuplicateHistoryBit : 0), historyTable, w);
    return WriteBits(1, 1, w) && WriteBits(code.duplicate ? 1 : 0, 1, w) &&
           WriteBits(code.value, backBits, w);
}

// Writes the quantised components in layout order: symbols for a predicted vertex, plain numbers
// for an absolute one. A predicted vertex without a table for its kind is reported as a failure.
bool MeshEncoder::WriteNewVertex(const Subset& s, uint32_t slot, BitWriter& w) const {
    static constexpr int kTables[3] = {kPositionTable, kWeightTable, kTextureTable};
    const uint32_t* q = quantised_.data() + size_t{slot} * components_;
    const bool predicted = predicted_[slot] != 0;
    for (uint32_t c = 0; c < components_; ++c) {
        if (IsTexture(c) && s.noTexture) continue;
        const int kind = static_cast<int>(kinds_[c]);
        if (predicted) {
            const SymbolEncoderTable* table = tables_[kTables[kind]].table.get();
            if (!table || !WriteCodedValue(q[c], table, w)) return false;
        } else if (!WriteBits(q[c], quant_[kind].bits, w)) {
            return false;
        }
    }
    return true;
}

// Works out the exact size of the stream first, allocates once, then writes header, tables and
// stream. The outputs are set only after everything has been written, except *firstStripEnd, which
// is set on the way.
HRESULT MeshEncoder::WriteBlock(BYTE** block, DWORD* blockSize, DWORD* firstStripEnd) {
    const uint32_t stripCountBits = BitLength(largestStripCount_);
    const uint32_t stripTotalBits = BitLength(largestStripTotal_);
    const uint32_t backBits = BitLength(mainHistory_.largestBackReference);
    DWORD flags = untexturedSubsets_ ? kGeometryFlagNoTextureBit : 0;

    // The sums below mirror the writes further down item by item, so a change to what is written
    // needs the same change here. Kept in 64 bits, because the limit is tested only at the end.
    uint64_t payload = 0;
    for (int i = 0; i < kGeometryTableCount; ++i) {
        if (!tables_[i].table) continue;
        flags |= kGeometryTableFlags[i];
        // A 32-bit length word, the table's bytes, and the bits of all values coded with it.
        payload += 32 + 8 * uint64_t{tables_[i].bytes.size()} + tables_[i].dataBits;
    }
    for (const Subset& s : subsets_) {
        payload += stripCountBits + stripTotalBits + (untexturedSubsets_ ? 1 : 0);
        // A minimum and a maximum of 32 bits for each stored component, and three 16-bit subset
        // values.
        payload += 64 * uint64_t{StoredComponents(s.noTexture)} + 48;
        for (size_t i = s.firstEntry; i < s.firstEntry + s.entryCount; ++i) {
            const Entry& e = entries_[i];
            payload += 1;
            if (e.main.isNew) {
                if (!predicted_[e.slot]) payload += AbsoluteBits(s.noTexture);
            } else {
                // One bit more when the history names the vertex, whose symbol is already in
                // dataBits; otherwise a selector bit, the duplicate bit and the distance.
                payload += e.main.history ? 1 : 2 + backBits;
            }
        }
    }
    // Leaves room for the slack, so that neither the stored bit count nor the block's size can
    // overflow 32 bits.
    if (payload > UINT32_MAX - 8 * (kGeometryBlockSlack + 8)) return E_FAIL;
    // The payload rounded up to bytes, 17 bits taking 3. It does not count the header, which
    // therefore has to fit in the slack together with any reserve at the end.
    const size_t size = static_cast<size_t>((payload + 7) / 8) + kGeometryBlockSlack;
    std::unique_ptr<BYTE[]> out(new (std::nothrow) BYTE[size]());
    if (!out) return E_OUTOFMEMORY;

    BYTE* h = out.get();
    StoreU32(h + 0, kGeometryBlockVersion);
    StoreU32(h + 4, flags);
    StoreU32(h + 8, layout_.fvf);
    StoreU32(h + 12, longestStrip_);
    StoreU32(h + 16, static_cast<uint32_t>(runs_.size()));
    // Counts the tables with their length words and the stream in bits, without header and slack.
    StoreU32(h + 20, static_cast<uint32_t>(payload));
    StoreU16(h + 24, static_cast<uint32_t>(subsets_.size()));
    StoreU16(h + 26, slots_);
    h[28] = static_cast<BYTE>(restartBits_);
    h[29] = static_cast<BYTE>(stripCountBits);
    h[30] = static_cast<BYTE>(stripTotalBits);
    h[31] = static_cast<BYTE>(backBits);
    h[32] = static_cast<BYTE>(quant_[0].bits);
    h[33] = static_cast<BYTE>(quant_[1].bits);
    h[34] = static_cast<BYTE>(quant_[2].bits);
    h[35] = static_cast<BYTE>(kEncoderHistoryBits);
    size_t offset = kGeometryBlockHeaderSize;
    // Tables follow in index order with no number of their own; the flags set above tell which are
    // present.
    for (const BuiltTable& t : tables_) {
        if (!t.table) continue;
        StoreU32(h + offset, static_cast<uint32_t>(t.bytes.size()));
        std::memcpy(h + offset + 4, t.bytes.data(), t.bytes.size());
        offset += 4 + t.bytes.size();
    }

    BitWriter w(h + offset, size - offset);
    bool ok = true;
    // The runs come first, ahead of any strip, so where prediction is interrupted is known before
    // the first vertex is read.
    if (const SymbolEncoderTable* restart = tables_[kRestartTable].table.get())
        for (uint32_t r : runs_)
            ok = ok && WriteCodedValue(r, restart, w);
    // The strip and entry counts of all subsets precede the first subset's data.
    for (const Subset& s : subsets_) {
        ok = ok && WriteBits(static_cast<uint32_t>(s.stripLengths.size()), stripCountBits, w) &&
             WriteBits(static_cast<uint32_t>(s.entryCount), stripTotalBits, w);
        if (untexturedSubsets_) ok = ok && WriteBits(s.noTexture ? 1 : 0, 1, w);
    }
    const SymbolEncoderTable* lengthTable = tables_[kStripLengthTable].table.get();
    const SymbolEncoderTable* historyTable = tables_[kHistoryTable].table.get();
    for (size_t si = 0; si < subsets_.size() && ok; ++si) {
        const Subset& s = subsets_[si];
        const uint32_t stored = StoredComponents(s.noTexture);
        // The box goes out as raw float bits after widening, because the same floats were used to
        // quantise. Rounding them here would shift each decoded value.
        for (uint32_t c = 0; c < stored; ++c)
            ok = ok && WriteBits(FloatBits(s.minimum[c]), 32, w) && WriteBits(FloatBits(s.maximum[c]), 32, w);
        // Only the low 16 bits survive: -1 becomes 0xFFFF, and 70000 would become 4464.
        for (int32_t v : {s.values.sourceIndex, s.values.groupWord0, s.values.groupWord1})
            ok = ok && WriteBits(static_cast<uint32_t>(v) & 0xFFFF, 16, w);
        size_t base = s.firstEntry;
        for (size_t j = 0; j < s.stripLengths.size(); ++j) {
            const uint32_t length = s.stripLengths[j];
            ok = ok && lengthTable && WriteCodedValue(length, lengthTable, w);
            for (uint32_t k = 0; k < length + 2 && ok; ++k) {
                const Entry& e = entries_[base + k];
                ok = WriteStreamCode(e.main, historyTable, backBits, w) &&
                     (!e.main.isNew || WriteNewVertex(s, e.slot, w));
            }
            base += length + 2;
            // Byte position in the block after the very first strip, which WriteGeometryContainer
            // adds to the stored minimum size. It is not set when the first subset has no strips.
            if (si == 0 && j == 0) *firstStripEnd = static_cast<DWORD>(w.current - h);
        }
    }
    if (!ok) return E_FAIL; // the stream did not fit its computed size
    *blockSize = static_cast<DWORD>(size);
    *block = out.release();
    return S_OK;
}

// Writes one code per entry in the main stream's order. No strip lengths or vertices are stored,
// so the stream can be read only alongside its block.
HRESULT MeshEncoder::WriteDropOut(BYTE** dropOut, DWORD* dropOutSize) {
    const uint32_t backBits = BitLength(dropHistory_.largestBackReference);
    uint64_t payload = 0;
    if (dropTable_.table) payload += 32 + 8 * uint64_t{dropTable_.bytes.size()} + dropTable_.dataBits;
    for (const Entry& e : entries_) {
        payload += 1;
        if (!e.drop.isNew) payload += e.drop.history ? 1 : 2 + backBits;
    }
    if (payload > UINT32_MAX) return E_FAIL;
    const size_t size = static_cast<size_t>((payload + 7) / 8) + kGeometryBlockSlack;
    std::unique_ptr<BYTE[]> out(new (std::nothrow) BYTE[size]());
    if (!out) return E_OUTOFMEMORY;
    BYTE* h = out.get();
    h[0] = kDropOutVersion;
    h[1] = dropTable_.table ? kDropOutFlagHistoryTable : 0;
    // The 32-bit count is split into two 16-bit halves, the low one first: 0x00012345 is stored as
    // 0x2345 and 0x0001.
    StoreU16(h + 2, static_cast<uint32_t>(payload & 0xFFFF));
    StoreU16(h + 4, static_cast<uint32_t>(payload >> 16));
    h[6] = static_cast<BYTE>(backBits);
    size_t offset = kDropOutHeaderSize;
    if (dropTable_.table) {
        StoreU32(h + offset, static_cast<uint32_t>(dropTable_.bytes.size()));
        std::memcpy(h + offset + 4, dropTable_.bytes.data(), dropTable_.bytes.size());
        offset += 4 + dropTable_.bytes.size();
    }
    BitWriter w(h + offset, size - offset);
    for (const Entry& e : entries_)
        if (!WriteStreamCode(e.drop, dropTable_.table.get(), backBits, w)) return E_FAIL;
    *dropOutSize = static_cast<DWORD>(size);
    *dropOut = out.release();
    return S_OK;
}

DWORD EffectiveBits(DWORD bits, DWORD defaultBits) {
    // 0 asks for the default, and widths above the supported maximum are lowered to it rather than
    // refused.
    if (bits == 0) return defaultBits;
    return std::min(bits, kMaxQuantisationBits);
}

// Subsets numbered across a model's blocks, joined into groups that share positions.
using SubsetGroups = platform::base::JoinedSets;

// Gives every position that more than one holder has (in different blocks, or in one block
// without a drop-out stream) the same floats wherever it is decoded, and so every vertex that
// several blocks hold with all its values: the holders are quantised absolutely, which depends on
// nothing but the values and the box, and the subsets that quantise them take the box around all
// of them.
void ShareRepeatedValues(std::vector<std::unique_ptr<MeshEncoder>>& encoders, bool wantDropOut) {
    // One block's holders have distinct values when its drop-out stream joins the positions.
    if (wantDropOut &&
        std::count_if(encoders.begin(), encoders.end(), [](const auto& e) { return e != nullptr; }) < 2)
        return;
    // Gives the subsets of all blocks one running number, so that a group can join subsets of
    // different blocks. Null encoders contribute none.
    struct SubsetRef {
        uint32_t block;
        uint32_t subset;
    };
    std::vector<SubsetRef> subsets;
    std::vector<uint32_t> firstSubset(encoders.size(), 0);
    for (size_t b = 0; b < encoders.size(); ++b) {
        if (!encoders[b]) continue;
        firstSubset[b] = static_cast<uint32_t>(subsets.size());
        for (size_t i = 0; i < encoders[b]->SubsetCount(); ++i)
            subsets.push_back({static_cast<uint32_t>(b), static_cast<uint32_t>(i)});
    }
    // With drop-out streams only what two blocks hold counts, and a position can be in two blocks
    // only where their boxes overlap: a cheap test that keeps the search to the blocks' borders.
    struct Bounds {
        float minimum[4], maximum[4];
        uint32_t positions;
    };
    std::vector<Bounds> bounds(encoders.size());
    for (size_t b = 0; b < encoders.size(); ++b)
        if (encoders[b]) {
            encoders[b]->PositionBounds(bounds[b].minimum, bounds[b].maximum);
            bounds[b].positions = encoders[b]->Positions();
        }
    // Keys compare word by word, the shorter first; equal keys by block and slot.
    const auto compareKeys = [&](const Holder& a, const Holder& b) {
        // Keys of different length are unequal, and testing this first keeps the loop from reading
        // more words than both have.
        if (a.count != b.count) return a.count < b.count ? -1 : 1;
        const MeshEncoder& ea = *encoders[a.block];
        const MeshEncoder& eb = *encoders[b.block];
        for (uint32_t i = 0; i < 2u + a.count; ++i) {
            const uint32_t x = ea.KeyWord(a, i), y = eb.KeyWord(b, i);
            if (x != y) return x < y ? -1 : 1;
        }
        return 0;
    };
    const auto sameKey = [&](const Holder& a, const Holder& b) {
        return a.hash == b.hash && compareKeys(a, b) == 0;
    };
    // Subsets that quantise a common value must use the same box. Joining is transitive: if A
    // shares with B and B with C, all three take one box although A and C may have no value in
    // common.
    SubsetGroups groups(subsets.size());
    std::vector<uint8_t> grouped(subsets.size(), 0);
    // Positions first, then whole vertices. Keys of different kinds never meet, and which
    // holders share a key decides everything below, whatever the order: so each kind is searched
    // on its own, and only its holders are held.
    for (uint16_t kind = 0; kind < 2; ++kind) {
        // Declared inside the loop, so the list of the first kind is freed before the second is
        // built.
        std::vector<Holder> holders;
        if (!wantDropOut) { // every distinct vertex is a holder: the list is sized once
            size_t bound = 0;
            for (const auto& encoder : encoders)
                if (encoder) bound += encoder->HolderBound(kind);
            holders.reserve(bound);
        }
        for (size_t b = 0; b < encoders.size(); ++b) {
            if (!encoders[b]) continue;
            // Accepts a position that lies within the bounds of at least one other block. This
            // only narrows the search; whether the value is really there is decided by the keys.
            // Without drop-out streams one block can repeat a position, so nothing is filtered.
            const auto inAnotherBlock = [&](const float* v) {
                if (!wantDropOut) return true;
                for (size_t o = 0; o < encoders.size(); ++o) {
                    if (o == b || !encoders[o]) continue;
                    bool inside = true;
                    for (uint32_t c = 0; c < bounds[o].positions && inside; ++c)
                        inside = v[c] >= bounds[o].minimum[c] && v[c] <= bounds[o].maximum[c];
                    if (inside) return true;
                }
                return false;
            };
            encoders[b]->Holders(static_cast<uint32_t>(b), firstSubset[b], inAnotherBlock, kind, holders);
        }
        // Brings equal keys next to each other. The comparison by key after the hash matters: two
        // different keys with one hash could otherwise alternate and split a run.
        std::sort(holders.begin(), holders.end(), [&](const Holder& a, const Holder& b) {
            if (a.hash != b.hash) return a.hash < b.hash;
            if (const int r = compareKeys(a, b)) return r < 0;
            return std::tie(a.block, a.slot) < std::tie(b.block, b.slot);
        });
        for (size_t i = 0; i < holders.size();) {
            size_t j = i + 1;
            while (j < holders.size() && sameKey(holders[i], holders[j]))
                ++j;
            // A run of one holder is a value found once, which can go on being predicted. In
            // longer runs each holder is coded absolutely and its subset joined to that of the
            // first.
            if (j - i > 1)
                for (size_t k = i; k < j; ++k) {
                    encoders[holders[k].block]->CodeAbsolutely(holders[k].slot);
                    groups.Join(holders[i].subset, holders[k].subset);
                    grouped[holders[k].subset] = 1;
                }
            i = j;
        }
    }
    // The box of each group: the union of its subsets' boxes, which the margins then widen alike;
    // all components when the subsets store the same ones, else the positions.
    struct Box {
        float minimum[kVertexComponents], maximum[kVertexComponents];
        uint32_t members = 0;
        uint32_t filled = 0;
        DWORD fvf = 0;
        uint32_t stored = 0;
        uint32_t count = 0; // the components the members share
    };
    // Indexed by the number that Find returns for a group; the other elements stay unused.
    std::vector<Box> boxes(subsets.size());
    // The first pass settles how many components the members have in common, the second unites
    // that many. In one pass a component could be united before a later member shows that it is
    // not shared.
    for (uint32_t pass = 0; pass < 2; ++pass)
        for (uint32_t i = 0; i < subsets.size(); ++i) {
            const MeshEncoder& encoder = *encoders[subsets[i].block];
            const size_t subset = subsets[i].subset;
            if (!grouped[i] || !encoder.SubsetHasVertices(subset)) continue;
            Box& box = boxes[groups.Find(i)];
            if (pass == 0) {
                const uint32_t stored = encoder.SubsetStoredComponents(subset);
                if (box.members++ == 0) {
                    box.fvf = encoder.Fvf();
                    box.stored = box.count = stored;
                } else if (box.fvf != encoder.Fvf() || box.stored != stored) {
                    // Members with different formats or stored components agree on the meaning of
                    // the positions alone. A textured subset storing 5 components and an
                    // untextured one storing 3 share the first 3.
                    box.count = std::min(box.count, encoder.Positions());
                }
                continue;
            }
            const float* minimum = encoder.BoxMinimum(subset);
            const float* maximum = encoder.BoxMaximum(subset);
            for (uint32_t c = 0; c < box.count; ++c) {
                // The floats of a Box have no initial value, so the first member copies its range
                // instead of comparing with it.
                box.minimum[c] = box.filled ? std::min(box.minimum[c], minimum[c]) : minimum[c];
                box.maximum[c] = box.filled ? std::max(box.maximum[c], maximum[c]) : maximum[c];
            }
            box.filled = 1;
        }
    for (uint32_t i = 0; i < subsets.size(); ++i) {
        MeshEncoder& encoder = *encoders[subsets[i].block];
        if (!grouped[i] || !encoder.SubsetHasVertices(subsets[i].subset)) continue;
        const Box& box = boxes[groups.Find(i)];
        // A group of one subset already has its own box, so only larger groups are changed.
        if (box.members > 1) encoder.SetBox(subsets[i].subset, box.minimum, box.maximum, box.count);
    }
}

// Encodes meshes[i] with the parts of meshIndices[i] into blocks[i] (null meshes give no block).
HRESULT EncodeMeshes(DWORD positionBits, DWORD weightBits, DWORD textureBits, DWORD partCount,
                     const GeometryEncoderPart* parts, ID3DXMesh* const* meshes, const DWORD* meshIndices,
                     size_t count, bool singleTextureSet, bool untexturedSubsets, bool wantDropOut,
                     GeometryEncodedBlock* blocks, DWORD* firstStripEnd, const GeometrySlotRunner& runSlots) {
    // The order is that of ComponentKind, by which the encoder indexes the constants.
    const QuantisationConstants quant[3] = {
        MakeQuantisationConstants(EffectiveBits(positionBits, kDefaultPositionBits)),
        MakeQuantisationConstants(EffectiveBits(weightBits, kDefaultWeightBits)),
        MakeQuantisationConstants(EffectiveBits(textureBits, kDefaultTextureBits))};
    // Each piece of work touches only the elements of its own index, so the order does not matter.
    // A runner has to finish all of them before it returns, because the results are read right
    // after.
    const auto run = [&](const std::function<void(size_t)>& work) {
        if (runSlots) {
            runSlots(count, work);
        } else {
            for (size_t i = 0; i < count; ++i)
                work(i);
        }
    };
    return platform::GuardEntry([&]() -> HRESULT {
        std::vector<std::unique_ptr<MeshEncoder>> encoders(count);
        std::vector<HRESULT> results(count, S_OK);
        // The floating-point settings belong to the thread, so each piece of work sets them.
        run([&](size_t i) {
            ID3DXMesh* mesh = meshes[i];
            if (!mesh) return;
            ScopedGeometryFloatingPoint floatingPoint;
            const VertexLayout layout = ComputeVertexLayout(mesh->GetFVF(), singleTextureSet);
            // Indices are read as 16-bit words, so 32-bit meshes are refused, as are formats whose
            // computed layout does not match Direct3D's.
            if (!layout.MatchesDirect3D() || (mesh->GetOptions() & D3DXMESH_32BIT)) {
                results[i] = E_FAIL;
                return;
            }
            auto encoder = std::make_unique<MeshEncoder>(
                quant, layout, untexturedSubsets && layout.textureFloats != 0, wantDropOut);
            results[i] = encoder->CollectSubsets(mesh, partCount, parts, meshIndices[i]);
            // The slot in `encoders` stays null, and the loop after this phase returns the error
            // before anything uses it.
            if (FAILED(results[i])) return;
            encoder->ComputeSubsetBounds();
            encoder->FindDuplicateVertices();
            encoders[i] = std::move(encoder);
        });
        // Results are examined in mesh order, so the error returned does not depend on which piece
        // of work ended first.
        for (const HRESULT hr : results)
            if (FAILED(hr)) return hr;
        // Needs the collected vertices of all meshes at once and changes boxes and marks across
        // encoders. That is why the work is split in two phases with this step between them,
        // outside the runner.
        ShareRepeatedValues(encoders, wantDropOut);
        DWORD end = 0;
        run([&](size_t i) {
            if (!encoders[i]) return;
            ScopedGeometryFloatingPoint floatingPoint;
            MeshEncoder& encoder = *encoders[i];
            // Margins first, as the quantisation in CodeStrips uses the final box; then codes,
            // tables and the block, each built from the step before.
            encoder.WidenBounds();
            encoder.CodeStrips();
            HRESULT hr = encoder.BuildTables();
            BYTE* out = nullptr;
            DWORD outSize = 0, stripEnd = 0;
            if (SUCCEEDED(hr)) hr = encoder.WriteBlock(&out, &outSize, &stripEnd);
            if (FAILED(hr)) {
                results[i] = hr;
                return;
            }
            blocks[i].block.reset(out);
            blocks[i].blockSize = outSize;
            // Only the first mesh's piece of work writes this, so no two compete for it. It stays
            // 0 when that mesh is null.
            if (i == 0) end = stripEnd;
            if (wantDropOut) {
                BYTE* drop = nullptr;
                results[i] = encoder.WriteDropOut(&drop, &blocks[i].dropOutSize);
                blocks[i].dropOut.reset(drop);
            }
            encoders[i].reset(); // its working memory goes as soon as its block is written
        });
        for (const HRESULT hr : results)
            if (FAILED(hr)) return hr;
        if (firstStripEnd) *firstStripEnd = end;
        return S_OK;
    });
}

} // namespace

// Encodes a single mesh through the same path as a whole model, as a list of one without a runner.
// `meshIndex` selects its parts from the model's list. The arrays handed out belong to the caller.
HRESULT EncodeMeshBlock(DWORD positionBits, DWORD weightBits, DWORD textureBits, DWORD partCount,
                        const GeometryEncoderPart* parts, ID3DXMesh* mesh, DWORD meshIndex,
                        bool singleTextureSet, bool untexturedSubsets, BYTE** block, DWORD* blockSize,
                        BYTE** dropOut, DWORD* dropOutSize, DWORD* firstStripEnd) {
    // Outputs are cleared before the arguments are checked, so a caller finds null and 0 after a
    // failure too.
    if (block) *block = nullptr;
    if (blockSize) *blockSize = 0;
    // The drop-out stream is produced only when both outputs are given; with one of them it is
    // left out without an error.
    const bool wantDropOut = dropOut && dropOutSize;
    if (wantDropOut) {
        *dropOut = nullptr;
        *dropOutSize = 0;
    }
    if (firstStripEnd) *firstStripEnd = 0;
    if (!mesh || !block || !blockSize || (partCount != 0 && !parts)) return E_INVALIDARG;
    GeometryEncodedBlock encoded;
    const HRESULT hr =
        EncodeMeshes(positionBits, weightBits, textureBits, partCount, parts, &mesh, &meshIndex, 1,
                     singleTextureSet, untexturedSubsets, wantDropOut, &encoded, firstStripEnd, {});
    if (FAILED(hr)) return hr;
    *block = encoded.block.release();
    *blockSize = encoded.blockSize;
    if (wantDropOut) {
        *dropOut = encoded.dropOut.release();
        *dropOutSize = encoded.dropOutSize;
    }
    return S_OK;
}

HRESULT EncodeModelMeshBlocks(DWORD positionBits, DWORD weightBits, DWORD textureBits, DWORD partCount,
                              const GeometryEncoderPart* parts, ID3DXMesh* const* meshes, DWORD meshCount,
                              bool singleTextureSet, bool untexturedSubsets, bool wantDropOut,
                              GeometryEncodedBlock* blocks, DWORD* firstStripEnd,
                              const GeometrySlotRunner& runSlots) {
    if (firstStripEnd) *firstStripEnd = 0;
    if ((meshCount != 0 && (!meshes || !blocks)) || (partCount != 0 && !parts)) return E_INVALIDARG;
    // Resets each result, which also releases arrays left from an earlier use.
    for (DWORD i = 0; i < meshCount; ++i)
        blocks[i] = GeometryEncodedBlock{};
    std::vector<DWORD> indices(meshCount);
    // Here mesh i takes the parts whose meshIndex is i, while EncodeMeshBlock lets the caller name
    // the index.
    for (DWORD i = 0; i < meshCount; ++i)
        indices[i] = i;
    return EncodeMeshes(positionBits, weightBits, textureBits, partCount, parts, meshes, indices.data(),
                        meshCount, singleTextureSet, untexturedSubsets, wantDropOut, blocks, firstStripEnd,
                        runSlots);
}

// Sums the sizes first, then fills one allocation with the header, points and length-prefixed
// blocks, and a second with the drop-out streams. Results are handed over only after both are
// complete, so a failure leaves the outputs null.
HRESULT WriteGeometryContainer(const GeometryContainerFields& fields, const ModelPoint* points,
                               DWORD pointCount, const GeometryBlockBytes* blocks, DWORD blockCount,
                               DWORD firstStripEnd, BYTE** container, DWORD* containerSize,
                               BYTE** dropOutData, DWORD* dropOutDataSize) {
    if (container) *container = nullptr;
    if (containerSize) *containerSize = 0;
    const bool wantDropOut = dropOutData && dropOutDataSize;
    if (wantDropOut) {
        *dropOutData = nullptr;
        *dropOutDataSize = 0;
    }
    if (!container || !containerSize || (pointCount && !points) || (blockCount && !blocks))
        return E_INVALIDARG;

    // Summed in 64 bits, so the test against UINT32_MAX sees the true size and not a wrapped one.
    uint64_t size = kContainerHeaderSizeQPGY + uint64_t{kModelPointSize} * pointCount;
    uint64_t dropSize = 0;
    for (DWORD i = 0; i < blockCount; ++i) {
        size += 4 + uint64_t{blocks[i].blockSize};
        dropSize += 4 + uint64_t{blocks[i].dropOutSize};
    }
    // How much data is needed to reach the end of the first block's first strip, plus a length
    // word for each block. With the 64-byte header, 1 point, 2 blocks and a strip end of 200 this
    // is 64 + 28 + 8 + 200 = 300.
    const uint64_t minimum = kContainerHeaderSizeQPGY + uint64_t{kModelPointSize} * pointCount +
                             4 * uint64_t{blockCount} + firstStripEnd;
    if (size > UINT32_MAX || minimum > UINT32_MAX) return E_FAIL;

    // The trailing parentheses zero the array, which supplies the header's reserved bytes; they
    // are not written below.
    std::unique_ptr<BYTE[]> out(new (std::nothrow) BYTE[static_cast<size_t>(size)]());
    if (!out) return E_OUTOFMEMORY;
    BYTE* p = out.get();
    std::memcpy(p, kContainerMagicQPGY, 4);
    StoreU32(p + 4, blockCount);
    StoreU32(p + 8, static_cast<uint32_t>(minimum));
    std::memcpy(p + 12, fields.modelFlagBytes, 4);
    StoreU32(p + 16, FloatBits(fields.modelFloat));
    StoreU32(p + 20, pointCount);
    p[24] = fields.modelFlagByte;
    // This field starts at offset 25 and is not aligned, so it is stored through the byte pointer
    // like the rest.
    StoreU32(p + 25, FloatBits(fields.creaseAngle));
    // Stored inverted: a set flag is written as 0, a clear one as 1.
    p[29] = fields.secondModelFlag ? 0 : 1;
    size_t offset = kContainerHeaderSizeQPGY;
    for (DWORD i = 0; i < pointCount; ++i) {
        const ModelPoint& m = points[i];
        // Listed one by one, so the stored order does not depend on how ModelPoint is laid out in
        // memory. Seven floats make the 28 bytes of a point.
        const float values[7] = {m.position[0], m.position[1], m.position[2], m.second[0],
                                 m.second[1],   m.second[2],   m.scale};
        for (float v : values) {
            StoreU32(p + offset, FloatBits(v));
            offset += 4;
        }
    }
    for (DWORD i = 0; i < blockCount; ++i) {
        StoreU32(p + offset, blocks[i].blockSize);
        // An empty block still gets its length word. The copy is skipped because its pointer may
        // be null, which memcpy does not allow even for zero bytes.
        if (blocks[i].blockSize) std::memcpy(p + offset + 4, blocks[i].block, blocks[i].blockSize);
        offset += 4 + blocks[i].blockSize;
    }

    if (wantDropOut) {
        // Until the end of this branch the container is held by `out`, so each return here frees
        // it.
        if (dropSize > UINT32_MAX) return E_FAIL;
        std::unique_ptr<BYTE[]> drop(new (std::nothrow) BYTE[static_cast<size_t>(dropSize)]());
        if (!drop) return E_OUTOFMEMORY;
        size_t at = 0;
        for (DWORD i = 0; i < blockCount; ++i) {
            // One length word per block, 0 for a block without a stream, which keeps the entries
            // in step with the container's blocks.
            StoreU32(drop.get() + at, blocks[i].dropOutSize);
            if (blocks[i].dropOutSize)
                std::memcpy(drop.get() + at + 4, blocks[i].dropOut, blocks[i].dropOutSize);
            at += 4 + blocks[i].dropOutSize;
        }
        *dropOutData = drop.release();
        *dropOutDataSize = static_cast<DWORD>(dropSize);
    }
    *containerSize = static_cast<DWORD>(size);
    *container = out.release();
    return S_OK;
}
