// Compressed mesh geometry: the shared vocabulary of the geometry block encoder and decoder.
//
// A geometry container holds one geometry block per mesh of a model, optionally accompanied by
// drop-out data (one drop-out stream per block). A block stores its mesh as triangle strips over
// quantised vertices; its bit stream is least significant bit first, its multi-byte fields are
// little-endian.
//
// Geometry block, 38-byte header:
//   0 u32 version (0 to 2)      4 u32 flags               8 u32 FVF
//  12 u32 longest strip         16 u32 restart count      20 u32 payload bits (not read)
//  24 u16 subset count          26 u16 vertex count
//  28 u8 restart value bits  29 strip count bits  30 strip vertex total bits  31 back-reference bits
//  32 u8 position bits  33 weight bits  34 texture coordinate bits  35 history bits  36 u16 zero
// then the symbol tables of the set flags in flag order (u32 length + serialised table each), then
// the bit stream to the end of the block.
//
// Drop-out stream: u8 version 1, u8 flags (0x08 = history table), u16 + u16 payload bits,
// u8 back-reference bits, u8 zero, [u32 length + table], then its bit stream.
#pragma once

#include "platform/win32/base.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

// Runs work(i) for i in [0, count), in any order and on any threads; every i runs once.
using GeometrySlotRunner = std::function<void(size_t count, const std::function<void(size_t)>& work)>;

// Block header and versions.
constexpr size_t kGeometryBlockHeaderSize = 38;
constexpr uint32_t kGeometryBlockHeaderBits = kGeometryBlockHeaderSize * 8;
constexpr DWORD kGeometryBlockVersion = 2;        // written by the encoder; the newest a decoder reads
constexpr DWORD kGeometrySubsetValuesVersion = 2; // first version whose subsets carry values

// Block flags.
constexpr DWORD kGeometryFlagNoTextureBit = 0x001; // each subset header carries a no-texture bit
constexpr DWORD kGeometryFlagRestartTable = 0x002;
constexpr DWORD kGeometryFlagStripLengthTable = 0x004;
constexpr DWORD kGeometryFlagHistoryTable = 0x008;
constexpr DWORD kGeometryFlagPositionTable = 0x010;
constexpr DWORD kGeometryFlagWeightTable = 0x020;
constexpr DWORD kGeometryFlagTextureTable = 0x040;
constexpr DWORD kGeometryFlagDiffuseTable = 0x080;
constexpr DWORD kGeometryFlagSpecularTable = 0x100;
// The eight table flags, in their stored order.
constexpr DWORD kGeometryTableFlags[8] = {kGeometryFlagRestartTable, kGeometryFlagStripLengthTable,
                                          kGeometryFlagHistoryTable, kGeometryFlagPositionTable,
                                          kGeometryFlagWeightTable,  kGeometryFlagTextureTable,
                                          kGeometryFlagDiffuseTable, kGeometryFlagSpecularTable};
constexpr int kGeometryTableCount = 8;
enum GeometryTable : int {
    kRestartTable,
    kStripLengthTable,
    kHistoryTable,
    kPositionTable,
    kWeightTable,
    kTextureTable,
    kDiffuseTable,
    kSpecularTable
};

// Quantisation.
constexpr DWORD kDefaultPositionBits = 12;
constexpr DWORD kDefaultWeightBits = 10;
constexpr DWORD kDefaultTextureBits = 10;
constexpr DWORD kMaxQuantisationBits = 16;
constexpr DWORD kEncoderHistoryBits = 7; // a history of 64 entries
constexpr DWORD kMaxHistoryBits = 16;
// Boxes are widened by this fraction of their extent on each side.
constexpr float kBoxMarginDivisor = 128.0f;

// Instanced strips: rotation entries are 14-bit two's-complement fractions of 8191.
constexpr uint32_t kStripRotationBits = 14;
constexpr float kStripRotationScale = 8191.0f;

// Drop-out stream.
constexpr size_t kDropOutHeaderSize = 8;
constexpr BYTE kDropOutVersion = 1;
constexpr BYTE kDropOutFlagHistoryTable = 0x08;

// Every block and drop-out stream is allocated as ceil(payload bits / 8) + this many bytes.
constexpr size_t kGeometryBlockSlack = 38;

// Containers.
constexpr BYTE kContainerMagicQPGY[4] = {'Q', 'P', 'G', 'Y'};
constexpr BYTE kContainerMagicQPGX[4] = {'Q', 'P', 'G', 'X'};
constexpr BYTE kContainerMagicQPGE[4] = {'Q', 'P', 'G', 'E'};
constexpr size_t kContainerHeaderSizeQPGY = 64;
constexpr size_t kContainerHeaderSizeQPGX = 20;
constexpr size_t kContainerHeaderSizeQPGE = 12;
constexpr size_t kModelPointSize = 28;

// Components of a decoded vertex record, by index: 0 to 3 positions, 4 to 6 weights, 7 diffuse,
// 8 specular, 9 onward texture coordinates.
constexpr uint32_t kComponentPosition = 0;
constexpr uint32_t kComponentWeight = 4;
constexpr uint32_t kComponentDiffuse = 7;
constexpr uint32_t kComponentSpecular = 8;
constexpr uint32_t kComponentTexture = 9;
constexpr uint32_t kVertexComponents = 43;
constexpr uint32_t kMaxTextureSets = 8;

// A point of a model (light slots): two 3D vectors and a scale, stored verbatim in QPGY
// containers.
struct ModelPoint {
    float position[3];
    float second[3];
    float scale;
};
static_assert(sizeof(ModelPoint) == kModelPointSize);

// The three values of one subset, in block and subset order: the part's source index and the two
// group words that follow its part number (-1 for none).
struct GeometrySubsetValues {
    int32_t sourceIndex;
    int32_t groupWord0;
    int32_t groupWord1;
};

// Which components a block's vertices have (`ComputeVertexLayout`).
struct VertexLayout {
    DWORD fvf = 0;          // the block's FVF (texture count 1 when the sets were reduced)
    uint32_t positions = 0; // P
    uint32_t weights = 0;   // W
    bool diffuse = false;
    bool specular = false;
    uint32_t textureSets = 0;   // S
    uint32_t textureFloats = 0; // T
    uint8_t setFloats[kMaxTextureSets] = {};

    // The quantised components (positions, weights, texture floats), in that order.
    uint32_t Components() const { return positions + weights + textureFloats; }
    // True when the layout describes Direct3D's vertex of the FVF: only XYZ positions do.
    bool MatchesDirect3D() const;
};

VertexLayout ComputeVertexLayout(DWORD fvf, bool singleTextureSet);

// Quantisation constants of one kind of component for b bits: maxq = 2^b - 1, inv = 1 / maxq.
struct QuantisationConstants {
    uint32_t bits = 0;
    float maxq = 0;
    float inv = 0;
};
QuantisationConstants MakeQuantisationConstants(uint32_t bits);

// The bit count of a component of the layout: positions, weights, then texture floats.
enum class ComponentKind : uint8_t { Position, Weight, Texture };
inline ComponentKind KindOfComponent(const VertexLayout& layout, uint32_t component) {
    if (component < layout.positions) return ComponentKind::Position;
    if (component < layout.positions + layout.weights) return ComponentKind::Weight;
    return ComponentKind::Texture;
}

// Vertex records in compact form: the layout's quantised components (positions, weights, texture
// floats) and the two colours. `ReadVertex` takes them out of a vertex in the layout's format;
// texture floats stay 0 when noTexture is set. `WriteVertex` writes them back, skipping normal and
// point size and writing the colours; only layouts that match Direct3D can be written.
void ReadVertex(const BYTE* vertex, const VertexLayout& layout, bool noTexture, float* components,
                DWORD* diffuse, DWORD* specular);
void WriteVertex(const float* components, DWORD diffuse, DWORD specular, BYTE* vertex,
                 const VertexLayout& layout);
// Bytes that ReadVertex and WriteVertex touch in one vertex.
uint32_t VertexRecordBytes(const VertexLayout& layout);

// The vertex history: a ring of 2^(bits - 1) vertex numbers (initially 0xFFFF), a write position
// and a 16-bit count of the vertex slots created so far.
class VertexHistory {
public:
    explicit VertexHistory(uint32_t historyBits);

    // Advances the write position and stores the number there; a new vertex also counts.
    void Push(uint16_t number, bool isNew) {
        position_ = (position_ + 1) & mask_;
        entries_[position_] = number;
        if (isNew) ++count_;
    }
    // The entry at distance h (0 = newest).
    uint16_t At(uint32_t distance) const { return entries_[(position_ - distance) & mask_]; }
    // The distance of the newest entry holding number, or -1.
    int Find(uint16_t number) const;
    void CountDuplicate() { ++count_; }
    uint16_t Count() const { return count_; }
    uint32_t Size() const { return mask_ + 1; }

    uint32_t largestBackReference = 0; // encoder only

private:
    std::vector<uint16_t> entries_;
    uint32_t mask_;
    uint32_t position_ = 0;
    uint16_t count_ = 0;
};

// Geometry coding runs with all floating-point exceptions masked, denormals kept and rounding to
// nearest (53-bit precision where the processor has such a setting), and restores the caller's
// control word on exit.
class ScopedGeometryFloatingPoint {
public:
    ScopedGeometryFloatingPoint();
    ~ScopedGeometryFloatingPoint();
    ScopedGeometryFloatingPoint(const ScopedGeometryFloatingPoint&) = delete;
    ScopedGeometryFloatingPoint& operator=(const ScopedGeometryFloatingPoint&) = delete;

private:
    unsigned saved_ = 0;
};

// The statistics of one block (`GeometryBlockStats`); all values 32-bit unsigned, in this order.
struct GeometrySection {
    uint32_t startBit;
    uint32_t sizeBits;
    uint32_t scaledSizeBits;
};
struct GeometryBlockStats {
    uint32_t startBit;
    uint32_t sizeBits;
    uint32_t scaledSizeBits;
    uint32_t positionBits;
    uint32_t weightBits;
    uint32_t textureBits;
    uint32_t subsetCount;
    uint32_t vertexCount;
    uint32_t triangleCount;
    uint32_t totalStrips;
    uint32_t totalStripVertices;
    GeometrySection header;
    GeometrySection tables[kGeometryTableCount]; // in flag order, 0x002 to 0x100
    // Bits spent on each kind of value.
    uint32_t restartValueBits;
    uint32_t stripLengthBits;
    uint32_t historyReferenceBits;
    uint32_t predictedPositionBits;
    uint32_t predictedWeightBits;
    uint32_t predictedTextureBits;
    uint32_t reserved[2];
    uint32_t stripCountBits;
    uint32_t stripVertexTotalBits;
    uint32_t backReferenceValueBits;
    uint32_t boundingBoxBits;
    uint32_t subsetValueBits;
    uint32_t instancedSourceBits;
    uint32_t stripTransformBits;
    uint32_t newVertexBits;
    uint32_t historyBits;
    uint32_t duplicateBits;
    uint32_t absoluteVertexBits;
    uint32_t noTextureBits;
};
static_assert(sizeof(GeometryBlockStats) == 58 * 4);

// The section sizes of a whole container (`GetGeometryBlockLayout`).
struct GeometryContainerLayout {
    GeometrySection container;
    GeometrySection header;
    uint32_t pointCount;
    GeometrySection points;
    uint32_t blockCount;
    GeometryBlockStats* blocks; // new[] array of blockCount entries
};
