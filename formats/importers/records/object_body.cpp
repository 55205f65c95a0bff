// Reading object bodies and turning them into polygon geometry blocks.
#include "formats/importers/records/object_body.h"
#include "engine/scene/util/parallel_slots.h"
#include "formats/importers/records/geometry_block.h"
#include "formats/importers/records/import_cursor.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>
#include <exception>
#include <system_error>
#include <thread>

namespace {

struct PartRecord {
    bool instance = false;
    float box[6] = {};
    float uvRange[4] = {}; // min u, max u, min v, max v
    uint16_t vertexCount = 0, faceCount = 0, words = 0;
    float transform[12] = {}; // rows 0 to 3, three columns each
    uint16_t source = 0;
};

bool ReadPartRecord(ImportCursor& c, PartRecord* p) {
    BYTE kind = 0;
    if (!c.U8(&kind)) return false;
    if (kind == 1) {
        p->instance = true;
        return c.F32s(p->transform, 12) && c.U16(&p->source);
    }
    if (kind != 0) return false;
    return c.F32s(p->box, 6) && c.F32s(p->uvRange, 4) && c.U16(&p->vertexCount) && c.U16(&p->faceCount) &&
           c.U16(&p->words);
}

float Dequantise(uint16_t q, float minimum, float maximum) {
    // An empty range (no textured face: 1e10 to -1e10) gives 0 instead of a huge coordinate.
    if (!(maximum >= minimum)) return 0;
    const float extent = maximum - minimum;
    return extent == 0 ? minimum : minimum + static_cast<float>(q) * extent / kObjectQuantisationSteps;
}

// The bytes after each control word, by its field bits (bits 1 to 12).
struct FieldBytesTable {
    BYTE bytes[1u << 13] = {};
    constexpr FieldBytesTable() {
        constexpr uint16_t wordFields = kStreamNewVertex | kStreamMaterial;
        constexpr uint16_t references = kStreamReference0 | kStreamReference1 | kStreamReference2;
        for (unsigned control = 0; control < (1u << 13); ++control)
            bytes[control] = static_cast<BYTE>(2 * std::popcount(control & wordFields) +
                                               ((control & kStreamWideReferences) ? 2 : 1) *
                                                   std::popcount(control & references));
    }
};
constexpr FieldBytesTable kFieldBytes;

// The bytes that follow a record's control word.
size_t RecordFieldBytes(uint16_t control) {
    return kFieldBytes.bytes[control & 0x1FFF];
}

// With cut, the data may end inside the stream: the records read whole are kept and the stream
// reports itself cut (the caller stops there), instead of failing.
bool DecodePartStream(ImportCursor& c, const PartRecord& p, ObjectBodyObject* object, bool* cut = nullptr) {
    uint16_t q[5] = {};
    uint16_t material = 0;
    const float minimum[5] = {p.box[0], p.box[1], p.box[2], p.uvRange[0], p.uvRange[2]};
    const float maximum[5] = {p.box[3], p.box[4], p.box[5], p.uvRange[1], p.uvRange[3]};
    const uint16_t deltaBits[5] = {kStreamDeltaX, kStreamDeltaY, kStreamDeltaZ, kStreamDeltaU, kStreamDeltaV};
    // The record's counts are only a guess (the stream decides). Every vertex and every face needs
    // a word of its own, two bytes at least, so the room asked for is bounded by what the stream
    // can still bring: a body of many parts that claim full counts and bring nothing asks for none.
    const size_t most = std::min<size_t>(p.words, c.Remaining() / 2);
    object->vertices.reserve(std::min<size_t>(p.vertexCount, most));
    object->faces.reserve(std::min<size_t>(p.faceCount, most));
    for (uint32_t w = 0; w < p.words; ++w) {
        if (cut) {
            // A record read only in part brings nothing: its vertex is taken back, and so is the
            // quantised state it moved.
            ImportCursor probe = c;
            uint16_t control = 0;
            if (!probe.U16(&control) || !probe.Skip(RecordFieldBytes(control))) {
                *cut = true;
                return true;
            }
        }
        uint16_t control = 0;
        if (!c.U16(&control)) return false;
        if (control & kStreamNewVertex) {
            // Written in place (a stream that fails here fails the whole body).
            std::array<float, 5>& vertex = object->vertices.emplace_back();
            for (int i = 0; i < 5; ++i) {
                if (control & deltaBits[i]) {
                    int16_t delta = 0;
                    if (!c.I16(&delta)) return false;
                    q[i] = static_cast<uint16_t>(q[i] + static_cast<uint16_t>(delta));
                }
                vertex[i] = Dequantise(q[i], minimum[i], maximum[i]);
            }
        }
        if (control & kStreamMaterial)
            if (!c.U16(&material)) return false;
        uint32_t references[3] = {0, 1, 2};
        const uint16_t referenceBits[3] = {kStreamReference0, kStreamReference1, kStreamReference2};
        for (int i = 0; i < 3; ++i) {
            if (!(control & referenceBits[i])) continue;
            if (control & kStreamWideReferences) {
                uint16_t r = 0;
                if (!c.U16(&r)) return false;
                references[i] = r;
            } else {
                BYTE r = 0;
                if (!c.U8(&r)) return false;
                references[i] = r;
            }
        }
        if (control & kStreamNoFace) continue;
        const size_t brought = object->vertices.size();
        uint32_t corners[3];
        for (int i = 0; i < 3; ++i) {
            if (references[i] >= brought) return false;
            corners[i] = static_cast<uint32_t>(brought - 1 - references[i]);
        }
        ObjectBodyFace& face = object->faces.emplace_back();
        face.material = material;
        face.corners[0] = corners[0];
        face.corners[1] = (control & kStreamStraightOrder) ? corners[1] : corners[2];
        face.corners[2] = (control & kStreamStraightOrder) ? corners[2] : corners[1];
    }
    return true;
}

void CopyInstance(const ObjectBodyObject& source, const float* m, ObjectBodyObject* object) {
    object->faces = source.faces;
    object->vertices.reserve(source.vertices.size());
    for (const auto& v : source.vertices) {
        // Row vectors: (x, y, z, 1) times the rows, translation in row 3.
        std::array<float, 5> out = v;
        for (int col = 0; col < 3; ++col)
            out[col] = v[0] * m[col] + v[1] * m[3 + col] + v[2] * m[6 + col] + m[9 + col];
        object->vertices.push_back(out);
    }
}

// Steps over a coded part's records by their control words alone: the vertices and faces the part
// brings. False when the data ends inside them.
bool ScanPartStream(ImportCursor& c, const PartRecord& p, uint64_t* vertices, uint64_t* faces) {
    const BYTE* const begin = c.Here();
    const BYTE* const end = begin + c.Remaining();
    const BYTE* at = begin;
    uint64_t brought = 0, closed = 0;
    for (uint32_t w = 0; w < p.words; ++w) {
        if (end - at < 2) return false;
        const uint16_t control = LoadU16(at);
        const size_t fields = RecordFieldBytes(control);
        if (static_cast<size_t>(end - at) - 2 < fields) return false;
        at += 2 + fields;
        brought += (control & kStreamNewVertex) != 0;
        closed += (control & kStreamNoFace) == 0;
    }
    *vertices += brought;
    *faces += closed;
    return c.Skip(static_cast<size_t>(at - begin));
}

// Object data of this many stream bytes and more decodes its coded parts on several threads.
constexpr size_t kParallelStreamBytes = 1u << 18;

// The parts of a whole object data. This thread steps over the streams in order, finding where
// each coded part's stream begins and checking the totals as far as it got; every part found and
// within the totals is decoded meanwhile on the other threads, side by side (each writes only its
// own object, from where its stream begins, so the objects are the ones one pass makes, and no part
// is decoded before the totals up to it are known to hold). The instances copy their sources last,
// in order.
bool ReadWholeParts(ImportCursor c, const std::vector<PartRecord>& parts, uint64_t vertexLimit,
                    uint64_t faceLimit, ObjectBody* body) {
    std::vector<size_t> coded;
    for (size_t i = 0; i < parts.size(); ++i)
        if (!parts[i].instance) coded.push_back(i);
    std::vector<ImportCursor> starts(parts.size(), c);
    // Coded parts found and checked so far; kScanFailed once the stepping failed.
    constexpr size_t kScanFailed = SIZE_MAX;
    std::atomic<size_t> scanned{0};
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    std::exception_ptr thrown;
    std::atomic_flag thrownTaken = ATOMIC_FLAG_INIT;
    const auto decode = [&](bool waitForParts) {
        while (!failed) {
            const size_t k = next++;
            if (k >= coded.size()) break;
            size_t ready = scanned.load(std::memory_order_acquire);
            while (waitForParts && ready <= k) {
                scanned.wait(ready, std::memory_order_acquire);
                ready = scanned.load(std::memory_order_acquire);
            }
            if (ready == kScanFailed) break;
            const size_t i = coded[k];
            try {
                // Decoded apart from the shared list, whose neighbouring entries other threads write.
                ImportCursor stream = starts[i];
                ObjectBodyObject object;
                if (!DecodePartStream(stream, parts[i], &object)) failed = true;
                body->objects[i] = std::move(object);
            } catch (...) {
                if (!thrownTaken.test_and_set()) thrown = std::current_exception();
                failed = true;
            }
        }
    };
    const size_t threads = c.Remaining() < kParallelStreamBytes
                               ? 1
                               : std::min<size_t>({coded.size() + 1, engine::util::kMaxLoadThreads,
                                                   std::max<size_t>(1, std::thread::hardware_concurrency())});
    std::vector<std::thread> pool;
    if (threads > 1) {
        pool.reserve(threads - 1);
        try {
            for (size_t t = 1; t < threads; ++t)
                pool.emplace_back(decode, true);
        } catch (const std::system_error&) {
            // Fewer threads: what is not decoded meanwhile is decoded here after the stepping.
        }
    }
    const auto scan = [&]() -> bool {
        std::vector<uint64_t> vertexCounts(parts.size(), 0), faceCounts(parts.size(), 0);
        uint64_t vertices = 0, faces = 0;
        size_t found = 0;
        for (size_t i = 0; i < parts.size(); ++i) {
            if (parts[i].instance) {
                if (parts[i].source >= i) return false;
                vertexCounts[i] = vertexCounts[parts[i].source];
                faceCounts[i] = faceCounts[parts[i].source];
            } else {
                starts[i] = c;
                if (!ScanPartStream(c, parts[i], &vertexCounts[i], &faceCounts[i])) return false;
            }
            vertices += vertexCounts[i];
            faces += faceCounts[i];
            if (vertices > vertexLimit || faces > faceLimit) return false;
            if (!parts[i].instance) {
                scanned.store(++found, std::memory_order_release);
                scanned.notify_all();
            }
        }
        return true;
    };
    bool whole = false;
    try {
        whole = scan();
    } catch (...) {
        scanned.store(kScanFailed, std::memory_order_release);
        scanned.notify_all();
        for (std::thread& thread : pool)
            thread.join();
        throw;
    }
    if (!whole) {
        scanned.store(kScanFailed, std::memory_order_release);
        scanned.notify_all();
    }
    if (whole) decode(false);
    for (std::thread& thread : pool)
        thread.join();
    if (thrown) std::rethrow_exception(thrown);
    if (!whole || failed) return false;
    for (size_t i = 0; i < parts.size(); ++i)
        if (parts[i].instance)
            CopyInstance(body->objects[parts[i].source], parts[i].transform, &body->objects[i]);
    return true;
}

// With prefix, the object data may end inside the geometry streams: the parts end with the
// last whole stream record (later parts are left out).
bool ReadObjectData(ImportCursor c, ObjectBody* body, bool prefix = false) {
    uint32_t vertexTotal = 0, faceTotal = 0;
    uint16_t nameLength = 0, listLength = 0, pointCount = 0, materialCount = 0, textureCount = 0,
             partCount = 0;
    if (!c.F32s(body->box, 6) || !c.F32(&body->modelValue) || !c.U16(&body->objectFlags) ||
        !c.U32(&vertexTotal) || !c.U32(&faceTotal) || !c.U16(&nameLength) || !c.U16(&listLength) ||
        !c.U16(&pointCount) || !c.U16(&materialCount) || !c.U16(&textureCount) || !c.U16(&partCount))
        return false;
    const BYTE* name = nullptr;
    if (!c.Span(nameLength, &name)) return false;
    body->name.assign(reinterpret_cast<const char*>(name),
                      strnlen(reinterpret_cast<const char*>(name), nameLength));
    // The list counts every name, empty ones too, so the count (not the first empty name) ends it.
    ImportCursor list;
    if (!c.Sub(listLength, &list)) return false;
    body->textureNames.resize(textureCount);
    for (std::string& texture : body->textureNames)
        if (!list.CString(&texture)) return false;
    if (uint64_t{pointCount} * kObjectPointRecordSize + uint64_t{materialCount} * kObjectMaterialRecordSize >
        c.Remaining())
        return false;
    body->points.resize(pointCount);
    for (ObjectBodyPoint& point : body->points)
        if (!c.Bytes(point.colour, 3) || !c.F32s(point.position, 3)) return false;
    body->materials.resize(materialCount);
    for (ObjectBodyMaterial& m : body->materials) {
        BYTE unused = 0;
        if (!c.Bytes(m.colour, 3) || !c.Bytes(m.specular, 3) || !c.U16(&m.opacity) ||
            !c.U16(&m.ambientRatio) || !c.U16(&m.diffuseFactor) || !c.U16(&m.specularFactor) ||
            !c.U16(&m.shininess) || !c.U16(&m.textureIndex) || !c.U8(&unused) || !c.U8(&m.flags))
            return false;
    }
    if (uint64_t{partCount} * kObjectCodedPartSize > c.Remaining()) return false;
    std::vector<PartRecord> parts(partCount);
    for (PartRecord& part : parts)
        if (!ReadPartRecord(c, &part)) return false;
    body->objects.resize(partCount);
    // Instances copy earlier parts, so a small body could ask for huge geometry: the parts may
    // bring no more than the head's totals, and those no more than the ceiling.
    const uint64_t vertexLimit = std::min<uint64_t>(vertexTotal, kObjectBodyMaxVertices);
    const uint64_t faceLimit = std::min<uint64_t>(faceTotal, kObjectBodyMaxFaces);
    if (!prefix) return ReadWholeParts(c, parts, vertexLimit, faceLimit, body);
    uint64_t vertices = 0, faces = 0;
    for (size_t i = 0; i < parts.size(); ++i) {
        ObjectBodyObject& object = body->objects[i];
        if (parts[i].instance) {
            if (parts[i].source >= i) return false;
            const ObjectBodyObject& source = body->objects[parts[i].source];
            if (vertices + source.vertices.size() > vertexLimit || faces + source.faces.size() > faceLimit)
                return false;
            CopyInstance(source, parts[i].transform, &object);
        } else {
            bool cut = false;
            if (!DecodePartStream(c, parts[i], &object, &cut)) return false;
            if (cut) {
                body->objects.resize(i + (object.faces.empty() ? 0 : 1));
                return true;
            }
            if (vertices + object.vertices.size() > vertexLimit || faces + object.faces.size() > faceLimit)
                return false;
        }
        vertices += object.vertices.size();
        faces += object.faces.size();
    }
    return true;
}

// Neighbours: an unlinked soft edge joins the first face collected at its first vertex that has
// an unlinked edge over the same two vertices, running the other way (or the same way when
// either face may be linked so). Every face that holds an edge over both vertices holds the first
// one, so the faces to try are those with an edge over the pair, in face order: the edges are
// filed under their smaller vertex (one counting pass, no list per vertex), and a look-up reads
// only the few edges at that vertex.
void LinkNeighbours(PolygonGeometry* g) {
    const size_t faceCount = g->faces.size();
    const size_t vertexCount = g->vertices.size();
    for (size_t fi = 0; fi < faceCount; ++fi)
        for (uint32_t& neighbour : g->faces[fi].neighbours)
            neighbour = static_cast<uint32_t>(fi);
    struct Edge {
        uint32_t other; // the larger vertex of the pair
        uint32_t face;
        uint32_t corner;
    };
    std::vector<uint32_t> start(vertexCount + 1, 0);
    for (const PolygonFace& f : g->faces) {
        const uint32_t n = f.CornerCount();
        for (uint32_t e = 0; e < n; ++e)
            ++start[std::min(f.corners[e], f.corners[(e + 1) % n]) + 1];
    }
    for (size_t v = 0; v < vertexCount; ++v)
        start[v + 1] += start[v];
    std::vector<Edge> edges(start[vertexCount]);
    {
        std::vector<uint32_t> fill(start.begin(), start.end() - 1);
        for (size_t fi = 0; fi < faceCount; ++fi) {
            const PolygonFace& f = g->faces[fi];
            const uint32_t n = f.CornerCount();
            for (uint32_t e = 0; e < n; ++e) {
                const uint32_t a = f.corners[e], b = f.corners[(e + 1) % n];
                edges[fill[std::min(a, b)]++] = {std::max(a, b), static_cast<uint32_t>(fi), e};
            }
        }
    }
    for (size_t fi = 0; fi < faceCount; ++fi) {
        PolygonFace& f = g->faces[fi];
        const uint32_t n = f.CornerCount();
        for (uint32_t e = 0; e < n; ++e) {
            if (f.HardEdge(e) || f.neighbours[e] != fi) continue;
            const uint32_t a = f.corners[e], b = f.corners[(e + 1) % n];
            const uint32_t low = std::min(a, b), high = std::max(a, b);
            for (uint32_t k = start[low]; k < start[low + 1]; ++k) {
                const Edge& candidate = edges[k];
                if (candidate.other != high || candidate.face == fi) continue;
                PolygonFace& h = g->faces[candidate.face];
                const uint32_t j = candidate.corner;
                if (h.neighbours[j] != candidate.face) continue;
                const bool sameWay = ((f.flags | h.flags) & kPolygonFaceLinkSameDirection) != 0;
                const uint32_t c0 = h.corners[j];
                if (c0 == b || (sameWay && c0 == a)) {
                    f.neighbours[e] = candidate.face;
                    h.neighbours[j] = static_cast<uint32_t>(fi);
                    break;
                }
            }
        }
    }
}

} // namespace

bool ReadObjectBody(const BYTE* data, size_t size, ObjectBody* body) {
    *body = ObjectBody{};
    ImportCursor c(data, size);
    BYTE magic[4];
    uint32_t total = 0, version = 0, previewOffset = 0, previewSize = 0, objectOffset = 0, objectSize = 0,
             recordOffset = 0, recordSize = 0;
    if (!c.Bytes(magic, 4) || std::memcmp(magic, kObjectBodyMagic, 4) != 0 || !c.U32(&total) ||
        !c.U32(&version) || !c.U32(&previewOffset) || !c.U32(&previewSize) || !c.U32(&objectOffset) ||
        !c.U32(&objectSize) || !c.U32(&recordOffset) || !c.U32(&recordSize))
        return false;
    if (version != kObjectBodyVersion || total < kObjectBodyHeaderSize || total > size) return false;
    if (!FitsIn(objectOffset, objectSize, total)) return false;
    if (!ReadObjectData(ImportCursor(data + objectOffset, objectSize), body)) return false;
    if (recordSize && FitsIn(recordOffset, recordSize, total)) {
        ImportCursor records(data + recordOffset, recordSize);
        // A record that does not fit ends the list; what came before stays.
        uint32_t type = 0, length = 0;
        const BYTE* payload = nullptr;
        while (records.U32(&type) && records.U32(&length) && !(type == 0 && length == 0) &&
               records.Span(length, &payload))
            body->records.push_back({type, payload, length});
    }
    return true;
}

bool ReadObjectBodyPrefix(const BYTE* data, size_t size, ObjectBody* body) {
    *body = ObjectBody{};
    ImportCursor c(data, size);
    BYTE magic[4];
    uint32_t total = 0, version = 0, previewOffset = 0, previewSize = 0, objectOffset = 0, objectSize = 0;
    if (!c.Bytes(magic, 4) || std::memcmp(magic, kObjectBodyMagic, 4) != 0 || !c.U32(&total) ||
        !c.U32(&version) || !c.U32(&previewOffset) || !c.U32(&previewSize) || !c.U32(&objectOffset) ||
        !c.U32(&objectSize))
        return false;
    if (version != kObjectBodyVersion || total < kObjectBodyHeaderSize) return false;
    if (!FitsIn(objectOffset, objectSize, total) || objectOffset > size) return false;
    const size_t have = std::min<size_t>(objectSize, size - objectOffset);
    return ReadObjectData(ImportCursor(data + objectOffset, have), body, have < objectSize);
}

void ObjectBodyHeadToGeometry(const ObjectBody& body, PolygonGeometry* g) {
    *g = PolygonGeometry{};
    g->section0.resize(body.points.size());
    for (size_t i = 0; i < body.points.size(); ++i) {
        auto& record = g->section0[i];
        record.fill(0);
        for (int k = 0; k < 3; ++k) {
            const float colour = body.points[i].colour[k] / 255.0f;
            uint32_t bits;
            std::memcpy(&bits, &colour, 4);
            StoreU32(record.data() + 4 * k, bits);
            std::memcpy(&bits, &body.points[i].position[k], 4);
            StoreU32(record.data() + 12 + 4 * k, bits);
        }
    }
    g->materials.resize(body.materials.size());
    for (size_t i = 0; i < body.materials.size(); ++i) {
        const ObjectBodyMaterial& in = body.materials[i];
        PolygonMaterial& m = g->materials[i];
        for (int k = 0; k < 3; ++k) {
            m.colour[k] = in.colour[k] / 255.0f;
            m.specular[k] = in.specular[k] / 255.0f;
        }
        m.opacity = in.opacity / 65536.0f;
        m.ambientFactor = in.ambientRatio / 256.0f;
        m.diffuseFactor = in.diffuseFactor / 256.0f;
        m.specularFactor = in.specularFactor / 256.0f;
        m.shininess = in.shininess / 256.0f;
        m.textureIndex = in.textureIndex;
        m.flags = in.flags & 0x3F;
    }
    g->textureNames = body.textureNames;
    g->objects.resize(body.objects.size());
    for (size_t o = 0; o < body.objects.size(); ++o) {
        g->objects[o].vertexCount = static_cast<uint32_t>(body.objects[o].vertices.size());
        g->objects[o].faceCount = static_cast<int32_t>(body.objects[o].faces.size());
    }
}

void ObjectBodyToGeometry(const ObjectBody& body, PolygonGeometry* g) {
    ObjectBodyHeadToGeometry(body, g);
    size_t vertexTotal = 0, faceTotal = 0;
    for (const ObjectBodyObject& object : body.objects) {
        vertexTotal += object.vertices.size();
        faceTotal += object.faces.size();
    }
    g->vertices.reserve(vertexTotal);
    g->faces.reserve(faceTotal);
    for (size_t o = 0; o < body.objects.size(); ++o) {
        const ObjectBodyObject& object = body.objects[o];
        const uint32_t base = static_cast<uint32_t>(g->vertices.size());
        for (const auto& v : object.vertices) {
            PolygonVertex vertex;
            vertex.x = v[0];
            vertex.y = v[1];
            vertex.z = v[2];
            vertex.u = v[3];
            vertex.v = v[4];
            g->vertices.push_back(vertex);
        }
        for (const ObjectBodyFace& in : object.faces) {
            PolygonFace f;
            for (int k = 0; k < 3; ++k)
                f.corners[k] = base + in.corners[k];
            f.material = in.material;
            if (in.material < g->materials.size()) {
                const PolygonMaterial& m = g->materials[in.material];
                f.texture = static_cast<uint16_t>(m.textureIndex);
                if (m.flags & kPolygonMaterialTextured) f.flags |= kPolygonFaceTextured;
                if (body.materials[in.material].opacity != 0) f.flags |= kPolygonFaceTransparent;
                if (m.flags & kPolygonMaterialBit1) f.flags |= kPolygonFaceMaterialBit1;
                if (m.flags & kPolygonMaterialSecondTexture) f.flags |= kPolygonFaceMaterialBit5;
            }
            g->faces.push_back(f);
        }
    }
    LinkNeighbours(g);
    for (const PolygonFace& f : g->faces)
        for (uint32_t e = 0; e < f.CornerCount(); ++e)
            if (f.HardEdge(e)) {
                g->vertices[f.corners[e]].flags |= kPolygonVertexEdgeSharing;
                g->vertices[f.corners[(e + 1) % f.CornerCount()]].flags |= kPolygonVertexEdgeSharing;
            }
}
