#include "formats/collada/collada_mesh.h"

#include "formats/collada/collada_numbers.h"
#include "formats/collada/collada_polygons.h"

#include "engine/scene/model_loss.h"
#include "engine/scene/util/parallel_slots.h"

#include "platform/d3dx9/d3dx9math.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace {
// Below this much number text the sources are parsed on the calling thread.
constexpr size_t kParallelSourceText = size_t{1} << 20;
} // namespace

bool ReferenceMatches(std::string_view reference, std::string_view id) {
    if (reference.size() != id.size() + 1) return false;
    return id.empty() || reference.find(id) == 1;
}

void ParseSourceValues(ColladaSource& source) {
    std::vector<float>& values = source.values;
    values.clear();
    std::string_view text = source.floatArray.text.view();
    const size_t count = source.floatArray.count > 0 ? static_cast<size_t>(source.floatArray.count) : 0;
    if (const std::shared_ptr<ColladaNumberList>& list = source.floatArray.text.sharedNumbers()) {
        // Read from the file already: taken over when no one else holds them.
        if (list.use_count() == 1) {
            values = std::move(list->floats);
            source.floatArray.text = ColladaRawText();
        } else {
            values = list->floats;
        }
        const size_t padded = std::min(count, values.size() + kColladaMaxPadding);
        if (values.size() < padded) values.resize(padded, 0.0f);
        return;
    }
    // A count tells how many numbers decimal commas must make; without one, any number will do.
    std::string withPoints;
    switch (ReadCommas(text, count ? count : 1, count ? count : SIZE_MAX, &withPoints)) {
    case ColladaCommas::kDecimal:
        text = withPoints;
        break;
    case ColladaCommas::kUnreadable:
        source.unreadable = "the numbers of source \"" + source.id + "\" have decimal commas, but not " +
                            std::to_string(count) + " of them as its count says";
        break;
    default:
        break;
    }
    // Never more room than the text can hold numbers.
    values.reserve(std::min(count, text.size() / 2 + 1));
    ParseFloatList(text, values);
    const size_t padded = std::min(count, values.size() + kColladaMaxPadding);
    if (values.size() < padded) values.resize(padded, 0.0f);
}

namespace {

// Calls visit(value) for each integer of a list, as ForEachInt reads its text.
template <class Visit> bool ForEachListInt(const ColladaRawText& list, Visit&& visit) {
    if (const ColladaNumberList* numbers = list.numbers()) {
        for (const int32_t v : numbers->ints)
            if (!visit(v)) return false;
        return true;
    }
    return ForEachInt(list.view(), visit);
}

size_t CountNumbers(const ColladaRawText& list) {
    if (const ColladaNumberList* numbers = list.numbers()) return numbers->ints.size();
    const std::string_view text = list.view();
    size_t n = 0;
    bool inNumber = false;
    for (const char c : text) {
        const bool digit = static_cast<unsigned char>(c - '0') <= 9;
        n += digit && !inNumber;
        inNumber = digit;
    }
    return n;
}

// What an input reads from: the source its reference names, with the accessor's offset and
// stride.
struct InputSource {
    const ColladaSource* source = nullptr;
    int64_t offset = 0;
    int64_t stride = 0;

    // Component k of element i; 0 where the values do not reach.
    float Value(int64_t i, int k) const {
        const int64_t at = offset + i * stride + k;
        if (at < 0 || static_cast<uint64_t>(at) >= source->values.size()) return 0.0f;
        return source->values[static_cast<size_t>(at)];
    }
    void Vector(int64_t i, float out[3]) const {
        if (i < source->accessor.count) {
            for (int k = 0; k < 3; ++k)
                out[k] = Value(i, k);
        } else {
            out[0] = 0;
            out[1] = 0;
            out[2] = 1;
        }
    }
};

InputSource FindSource(const ColladaMesh& mesh, const std::string& reference) {
    for (const ColladaSource& s : mesh.sources)
        if (ReferenceMatches(reference, s.id)) return InputSource{&s, s.accessor.offset, s.accessor.stride};
    return InputSource{};
}

enum class Semantic { kOther, kVertex, kPosition, kNormal, kTexcoord };

Semantic SemanticOf(const std::string& s) {
    if (s == "VERTEX") return Semantic::kVertex;
    if (s == "POSITION") return Semantic::kPosition;
    if (s == "NORMAL") return Semantic::kNormal;
    if (s == "TEXCOORD") return Semantic::kTexcoord;
    return Semantic::kOther;
}

struct ResolvedInput {
    Semantic semantic;
    InputSource source;
    int64_t offset;
};

void ApplyInput(const ResolvedInput& in, int64_t index, ColladaVertex& v) {
    if (!in.source.source) return;
    switch (in.semantic) {
    case Semantic::kPosition:
        in.source.Vector(index, v.position);
        break;
    case Semantic::kNormal:
        in.source.Vector(index, v.normal);
        break;
    case Semantic::kTexcoord:
        v.u = in.source.Value(index, 0);
        v.v = 1.0f - in.source.Value(index, 1);
        break;
    default:
        break;
    }
}

// Distinct index tuples, numbered in the order of their first occurrence. The keys lie one after
// another in one array; the table holds key numbers plus one. When every number of a key is the
// same one (all inputs at one offset, as exporters mostly write them), keys below `directLimit`
// are looked up by that number in a plain array instead: the same numbering, without hashing.
class TupleSet {
public:
    TupleSet(size_t width, bool oneNumber, size_t directLimit) : width_(width) {
        if (oneNumber) direct_.assign(directLimit, 0);
        Grow(64);
    }

    // The number of the tuple, new or found.
    uint32_t Insert(const int32_t* key) {
        if (!direct_.empty() && static_cast<uint32_t>(key[0]) < direct_.size()) {
            uint32_t& entry = direct_[static_cast<uint32_t>(key[0])];
            if (!entry) {
                keys_.insert(keys_.end(), key, key + width_);
                entry = static_cast<uint32_t>(++count_);
            }
            return entry - 1;
        }
        if ((hashed_ + 1) * 2 > slots_.size()) Grow(slots_.size() * 2);
        size_t slot = Hash(key) & (slots_.size() - 1);
        while (const uint32_t entry = slots_[slot]) {
            if (Same(key, keys_.data() + (entry - 1) * width_)) return entry - 1;
            slot = (slot + 1) & (slots_.size() - 1);
        }
        keys_.insert(keys_.end(), key, key + width_);
        slots_[slot] = static_cast<uint32_t>(++count_);
        ++hashed_;
        return static_cast<uint32_t>(count_ - 1);
    }
    size_t Count() const { return count_; }
    const int32_t* Key(size_t number) const { return keys_.data() + number * width_; }

private:
    // Keys are a few numbers: a loop beats a call of memcmp for each probe.
    bool Same(const int32_t* a, const int32_t* b) const {
        for (size_t i = 0; i < width_; ++i)
            if (a[i] != b[i]) return false;
        return true;
    }
    size_t Hash(const int32_t* key) const {
        uint64_t h = 0x9E3779B97F4A7C15ull;
        for (size_t i = 0; i < width_; ++i) {
            h ^= static_cast<uint32_t>(key[i]);
            h *= 0xFF51AFD7ED558CCDull;
            h ^= h >> 32;
        }
        return static_cast<size_t>(h);
    }
    bool Hashed(size_t number) const {
        return direct_.empty() || static_cast<uint32_t>(Key(number)[0]) >= direct_.size();
    }
    void Grow(size_t size) {
        slots_.assign(size, 0);
        for (size_t n = 0; n < count_; ++n) {
            if (!Hashed(n)) continue;
            size_t slot = Hash(Key(n)) & (size - 1);
            while (slots_[slot])
                slot = (slot + 1) & (size - 1);
            slots_[slot] = static_cast<uint32_t>(n + 1);
        }
    }

    size_t width_;
    size_t count_ = 0;
    size_t hashed_ = 0; // keys in the table
    std::vector<int32_t> keys_;
    std::vector<uint32_t> slots_;
    std::vector<uint32_t> direct_; // key number plus one, by the key's one number
};

size_t NumbersOf(const ColladaMeshPrimitives& element) {
    size_t n = 0;
    for (const ColladaRawText& p : element.pTexts)
        n += CountNumbers(p);
    return n;
}

// Vertex counts of the polygons of a polylist (from vcount) or of polygons and strips (one per p).
std::vector<int64_t> PolygonSizes(const ColladaMeshPrimitives& element, bool fromVcount, int64_t stride) {
    std::vector<int64_t> sizes;
    if (fromVcount) {
        ForEachListInt(element.vcountText, [&](int32_t v) {
            sizes.push_back(v);
            return true;
        });
    } else {
        for (const ColladaRawText& p : element.pTexts)
            sizes.push_back(static_cast<int64_t>(CountNumbers(p)) / stride);
    }
    return sizes;
}

} // namespace

int64_t PrimitiveStride(const ColladaMeshPrimitives& element) {
    int64_t largest = 0;
    for (const ColladaInput& in : element.inputs) {
        if (in.offset < 0) return 0;
        largest = std::max<int64_t>(largest, in.offset);
    }
    return largest + 1;
}

namespace {

// tupleCount tuples, which the p lists hold completely.
size_t BuildTuples(const ColladaMesh& mesh, const ColladaMeshPrimitives& element, int64_t stride,
                   size_t tupleCount, std::vector<ColladaVertex>& vertices, std::vector<uint32_t>& indices,
                   uint32_t indexBase) {
    if (tupleCount == 0) return 0;

    const size_t width = element.inputs.size();
    std::vector<ResolvedInput> inputs;
    inputs.reserve(width);
    for (const ColladaInput& in : element.inputs)
        inputs.push_back({SemanticOf(in.semantic), FindSource(mesh, in.source), in.offset});
    std::vector<ResolvedInput> vertexInputs;
    for (const ColladaInput& in : mesh.vertices.inputs)
        vertexInputs.push_back({SemanticOf(in.semantic), FindSource(mesh, in.source), 0});

    // One pass over the numbers: each complete tuple is looked up or added. Keys of one number
    // mostly stay below the largest source, which bounds the plain array.
    bool oneNumber = width > 0;
    for (const ResolvedInput& in : inputs)
        oneNumber = oneNumber && in.offset == inputs.front().offset;
    int64_t largest = 0;
    for (const ColladaSource& source : mesh.sources)
        largest = std::max<int64_t>(largest, source.accessor.count);
    TupleSet tuples(width, oneNumber,
                    static_cast<size_t>(std::min<int64_t>(largest, static_cast<int64_t>(tupleCount))));
    std::vector<int32_t> tuple(static_cast<size_t>(stride));
    std::vector<int32_t> key(width);
    ReserveMore(indices, tupleCount);
    size_t filled = 0;
    size_t made = 0;
    for (const ColladaRawText& p : element.pTexts) {
        const bool more = ForEachListInt(p, [&](int32_t value) {
            tuple[filled++] = value;
            if (filled < tuple.size()) return true;
            filled = 0;
            for (size_t j = 0; j < width; ++j)
                key[j] = tuple[static_cast<size_t>(inputs[j].offset)];
            indices.push_back(indexBase + tuples.Insert(key.data()));
            return ++made < tupleCount;
        });
        if (!more) break;
    }

    // Each vertex from its first tuple, the inputs applied in order.
    const size_t first = vertices.size();
    ReserveMore(vertices, tuples.Count());
    vertices.resize(first + tuples.Count());
    for (size_t n = 0; n < tuples.Count(); ++n) {
        ColladaVertex& v = vertices[first + n];
        const int32_t* k = tuples.Key(n);
        for (size_t j = 0; j < width; ++j) {
            if (inputs[j].semantic == Semantic::kVertex) {
                for (const ResolvedInput& vi : vertexInputs)
                    ApplyInput(vi, k[j], v);
            } else if (inputs[j].semantic == Semantic::kNormal || inputs[j].semantic == Semantic::kTexcoord) {
                ApplyInput(inputs[j], k[j], v);
            }
        }
    }
    return made;
}

} // namespace

size_t BuildPrimitiveVertices(const ColladaMesh& mesh, const ColladaMeshPrimitives& element,
                              size_t tupleCount, std::vector<ColladaVertex>& vertices,
                              std::vector<uint32_t>& indices, uint32_t indexBase) {
    const int64_t stride = PrimitiveStride(element);
    if (stride <= 0) return 0;
    // Only tuples the p lists hold completely.
    tupleCount = std::min<uint64_t>(tupleCount, NumbersOf(element) / static_cast<uint64_t>(stride));
    return BuildTuples(mesh, element, stride, tupleCount, vertices, indices, indexBase);
}

namespace {

enum class Kind { kTriangles, kPolylist, kPolygons, kStrips, kFans };

// The triangles of one polygon of v corners whose vertex numbers start at corners.
void AppendPolygon(ColladaMesh& mesh, const uint32_t* corners, size_t v, size_t& budget) {
    std::vector<float> positions(3 * v);
    for (size_t i = 0; i < v; ++i)
        std::copy_n(mesh.builtVertices[corners[i]].position, 3, positions.data() + 3 * i);
    std::vector<std::array<uint32_t, 3>> triangles;
    triangles.reserve(v - 2);
    TriangulatePolygon(positions.data(), v, triangles, budget);
    for (const std::array<uint32_t, 3>& t : triangles)
        for (const uint32_t corner : t)
            mesh.builtIndices.push_back(corners[corner]);
}

// numbers: how many numbers the element's p lists hold, when counted already.
void BuildElement(ColladaMesh& mesh, const ColladaMeshPrimitives& element, Kind kind,
                  const std::string& label, uint32_t& triangleBase, size_t& earBudget,
                  std::optional<size_t> numbers = std::nullopt) {
    const int64_t stride = PrimitiveStride(element);
    if (stride <= 0) return; // a negative offset: nothing can be read
    if (kind != Kind::kTriangles && element.count == 0) return;

    const uint64_t available = (numbers ? *numbers : NumbersOf(element)) / static_cast<uint64_t>(stride);
    const uint32_t vertexBase = static_cast<uint32_t>(mesh.builtVertices.size());
    uint64_t triangles = 0;
    if (kind == Kind::kTriangles) {
        // Triangles that the p lists do not hold completely are left out.
        const uint64_t wanted = element.count > 0 ? static_cast<uint64_t>(element.count) : 0;
        triangles = std::min<uint64_t>(wanted, available / 3);
        BuildTuples(mesh, element, stride, triangles * 3, mesh.builtVertices, mesh.builtIndices, vertexBase);
    } else {
        // Polygons (or strips) whose tuples the p lists do not hold completely are left out.
        std::vector<int64_t> sizes = PolygonSizes(element, kind == Kind::kPolylist, stride);
        uint64_t tuples = 0;
        size_t used = 0;
        for (; used < sizes.size() && tuples + static_cast<uint64_t>(sizes[used]) <= available; ++used) {
            tuples += static_cast<uint64_t>(sizes[used]);
            if (sizes[used] > 2) triangles += static_cast<uint64_t>(sizes[used] - 2);
        }
        std::vector<uint32_t> local;
        BuildTuples(mesh, element, stride, tuples, mesh.builtVertices, local, vertexBase);
        ReserveMore(mesh.builtIndices, triangles * 3);
        size_t o = 0;
        for (size_t k = 0; k < used; ++k) {
            const size_t v = static_cast<size_t>(sizes[k]);
            if (v > 2) {
                if (kind == Kind::kStrips) {
                    // The first triangle keeps the strip's order and every second one after it
                    // swaps its first two corners, so that all of them face the same way.
                    for (size_t i = 0; i + 2 < v; ++i) {
                        const bool odd = i % 2 == 1;
                        mesh.builtIndices.push_back(local[o + i + (odd ? 1 : 0)]);
                        mesh.builtIndices.push_back(local[o + i + (odd ? 0 : 1)]);
                        mesh.builtIndices.push_back(local[o + i + 2]);
                    }
                } else if (kind == Kind::kFans) {
                    for (size_t i = 2; i < v; ++i) {
                        mesh.builtIndices.push_back(local[o]);
                        mesh.builtIndices.push_back(local[o + i - 1]);
                        mesh.builtIndices.push_back(local[o + i]);
                    }
                } else {
                    AppendPolygon(mesh, local.data() + o, v, earBudget);
                }
            }
            o += v;
        }
    }
    ColladaPart part;
    part.firstTriangle = triangleBase;
    part.triangleCount = static_cast<uint32_t>(triangles);
    mesh.builtParts.push_back(part);
    mesh.partMaterialSymbols.push_back(element.material);
    mesh.partLabels.push_back(label);
    triangleBase += static_cast<uint32_t>(triangles);
}

bool IsZero(const float n[3]) {
    return n[0] == 0.0f && n[1] == 0.0f && n[2] == 0.0f;
}

// An accessor that steps over fewer values than it names per element, or reads past its array,
// would collapse the elements onto each other or onto zeros: the file is damaged. Sources without
// a float array read nothing.
std::optional<std::string> AccessorDamage(const ColladaSource& source) {
    const ColladaAccessor& a = source.accessor;
    const ColladaFloatArray& array = source.floatArray;
    if (array.id.empty() && array.count == 0 && array.text.view().empty()) return std::nullopt;
    const std::string what = "the accessor of source \"" + source.id + "\"";
    const int64_t params = static_cast<int64_t>(a.params.size());
    if (a.count < 0 || a.offset < 0) return what + " has a negative " + (a.count < 0 ? "count" : "offset");
    if (a.stride < std::max<int64_t>(params, 1))
        return what + " has stride " + std::to_string(a.stride) + ", fewer than its " +
               std::to_string(std::max<int64_t>(params, 1)) + " values per element";
    const int64_t end = int64_t{a.offset} + int64_t{a.count} * a.stride;
    if (end > static_cast<int64_t>(source.values.size()))
        return what + " reaches past its array: offset " + std::to_string(a.offset) + " + count " +
               std::to_string(a.count) + " x stride " + std::to_string(a.stride) + " is more than its " +
               std::to_string(source.values.size()) + " values";
    return std::nullopt;
}

} // namespace

bool BuildColladaMesh(ColladaMesh& mesh, const std::string& geometryName) {
    // Each source parses its own text into its own values, so large sources can share the threads;
    // small ones are parsed before a thread would have started.
    size_t text = 0;
    for (const ColladaSource& source : mesh.sources)
        text += source.floatArray.text.view().size();
    if (text >= kParallelSourceText)
        engine::util::RunSlotsInParallel(mesh.sources.size(),
                                         [&](size_t i) { ParseSourceValues(mesh.sources[i]); });
    else
        for (ColladaSource& source : mesh.sources)
            ParseSourceValues(source);
    for (const ColladaSource& source : mesh.sources) {
        if (!source.unreadable.empty()) NoteUnreadableValue(source.unreadable);
        if (const std::optional<std::string> damage = AccessorDamage(source)) NoteUnreadableValue(*damage);
    }
    // Models keep no colour per vertex.
    bool colours = false;
    for (const ColladaInput& in : mesh.vertices.inputs)
        colours = colours || in.semantic == "COLOR";
    for (const auto* list :
         {&mesh.triangles, &mesh.polylists, &mesh.polygons, &mesh.tristrips, &mesh.trifans})
        for (const ColladaMeshPrimitives& e : *list)
            for (const ColladaInput& in : e.inputs)
                colours = colours || in.semantic == "COLOR";
    if (colours) NoteModelLoss("vertex colours dropped");
    mesh.builtVertices.clear();
    mesh.builtIndices.clear();
    mesh.builtParts.clear();
    uint32_t triangleBase = 0;
    // The triangle lists' indices in one piece: growing them list by list would hold the old and
    // the new block at once.
    std::vector<size_t> numbers;
    size_t indices = 0;
    for (const ColladaMeshPrimitives& e : mesh.triangles) {
        numbers.push_back(NumbersOf(e));
        const int64_t stride = PrimitiveStride(e);
        if (stride > 0 && e.count > 0)
            indices += std::min<size_t>(static_cast<size_t>(e.count),
                                        numbers.back() / static_cast<size_t>(stride) / 3) *
                       3;
    }
    mesh.builtIndices.reserve(indices);
    size_t earBudget = kColladaEarBudget;
    for (size_t k = 0; k < mesh.triangles.size(); ++k)
        BuildElement(mesh, mesh.triangles[k], Kind::kTriangles, geometryName, triangleBase, earBudget,
                     numbers[k]);
    for (const ColladaMeshPrimitives& e : mesh.polylists)
        BuildElement(mesh, e, Kind::kPolylist, geometryName, triangleBase, earBudget);
    for (const ColladaMeshPrimitives& e : mesh.polygons)
        BuildElement(mesh, e, Kind::kPolygons, geometryName, triangleBase, earBudget);
    for (const ColladaMeshPrimitives& e : mesh.tristrips)
        BuildElement(mesh, e, Kind::kStrips, geometryName, triangleBase, earBudget);
    for (const ColladaMeshPrimitives& e : mesh.trifans)
        BuildElement(mesh, e, Kind::kFans, geometryName, triangleBase, earBudget);

    // Vertices without a normal take that of the first triangle that uses them.
    std::vector<ColladaVertex>& v = mesh.builtVertices;
    const std::vector<uint32_t>& idx = mesh.builtIndices;
    for (size_t t = 0; t + 2 < idx.size(); t += 3) {
        ColladaVertex* corner[3] = {&v[idx[t]], &v[idx[t + 1]], &v[idx[t + 2]]};
        if (!IsZero(corner[0]->normal) && !IsZero(corner[1]->normal) && !IsZero(corner[2]->normal)) continue;
        const D3DXVECTOR3 p0(corner[0]->position[0], corner[0]->position[1], corner[0]->position[2]);
        const D3DXVECTOR3 p1(corner[1]->position[0], corner[1]->position[1], corner[1]->position[2]);
        const D3DXVECTOR3 p2(corner[2]->position[0], corner[2]->position[1], corner[2]->position[2]);
        const D3DXVECTOR3 a = p1 - p0, b = p2 - p0;
        D3DXVECTOR3 n;
        D3DXVec3Cross(&n, &a, &b);
        D3DXVec3Normalize(&n, &n);
        for (ColladaVertex* c : corner) {
            if (!IsZero(c->normal)) continue;
            c->normal[0] = n.x;
            c->normal[1] = n.y;
            c->normal[2] = n.z;
        }
    }
    return true;
}
