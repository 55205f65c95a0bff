// Reading the polygon geometry block.
#include "formats/importers/records/geometry_block.h"
#include "formats/importers/records/import_cursor.h"

// The reader turns one polygon geometry block into vectors of widened records. ReadGeometryBlock
// takes the section counts from the header, chooses the record widths from them, checks the total
// size once and then reads the sections in file order through a single cursor. The record helpers
// work on a sub-cursor of exactly one record, so fields they leave unread do not shift the next
// record. ReadGeometryBlock does not look at a checksum; comparing one with the two checksum
// functions is up to the caller.
uint32_t GeometryBlockChecksum(const BYTE* block, size_t length) {
    uint32_t sum = 0;
    for (size_t i = 0; i < length; ++i)
        sum += block[i];
    return sum;
}

// A sum of 6 accepts a stored 6 or 7, but not 5. The addition wraps, so a sum of 0xFFFFFFFF also
// accepts 0.
bool GeometryChecksumMatches(uint32_t stored, uint32_t sum) {
    return stored == sum || stored == sum + 1;
}

namespace {

// Declared in the order of the header's first eight words, which is also the order of the sections
// after it.
struct SectionCounts {
    uint32_t section0, materials, textureNames, objects, section4, normals, vertices, faces;
};

// The fields take 52 of the record's 64 bytes; the last 12 are not read.
bool ReadMaterial(ImportCursor& c, PolygonMaterial* m) {
    ImportCursor r;
    if (!c.Sub(kGeometryMaterialRecordSize, &r)) return false;
    r.F32s(m->colour, 3);
    r.F32s(m->specular, 3);
    r.F32(&m->opacity);
    r.F32(&m->ambientFactor);
    r.F32(&m->diffuseFactor);
    r.F32(&m->specularFactor);
    r.F32(&m->shininess);
    r.U32(&m->textureIndex);
    r.U32(&m->flags);
    return true;
}

bool ReadTextureName(ImportCursor& c, std::string* name) {
    const BYTE* record = nullptr;
    if (!c.Span(kGeometryTextureNameRecordSize, &record)) return false;
    // A length byte, then the text up to its zero (or the record's end).
    size_t length = 0;
    // The length byte is stepped over and not consulted: a record of 9, 'a', 'b', 0 gives "ab". A
    // record without a zero gives 255 characters.
    while (1 + length < kGeometryTextureNameRecordSize && record[1 + length] != 0)
        ++length;
    name->assign(reinterpret_cast<const char*>(record + 1), length);
    return true;
}

// The widths differ only in the sharing field: 20 bytes of floats, then 2 + 2 bytes make 24, or 4
// + 2 make 26.
bool ReadVertex(ImportCursor& c, bool wide, PolygonVertex* v) {
    ImportCursor r;
    if (!c.Sub(wide ? kGeometryVertexWideSize : kGeometryVertexNarrowSize, &r)) return false;
    r.F32(&v->x);
    r.F32(&v->y);
    r.F32(&v->z);
    r.F32(&v->u);
    r.F32(&v->v);
    if (wide) {
        r.U32(&v->sharing);
    } else {
        // Zero extension keeps 0xFFFF as 0xFFFF, so kPolygonVertexNoSharing compares equal after a
        // narrow read too.
        uint16_t sharing = 0;
        r.U16(&sharing);
        v->sharing = sharing;
    }
    r.U16(&v->flags);
    return true;
}

// Corners, neighbours and the normal are 16-bit in the narrow form and 32-bit in the wide one;
// flags, material and texture stay 16-bit in both. With the four skipped bytes that makes 28 or
// 46.
bool ReadFace(ImportCursor& c, bool wide, PolygonFace* f) {
    ImportCursor r;
    if (!c.Sub(wide ? kGeometryFaceWideSize : kGeometryFaceNarrowSize, &r)) return false;
    r.Skip(4);
    if (wide) {
        for (uint32_t& corner : f->corners)
            r.U32(&corner);
        for (uint32_t& neighbour : f->neighbours)
            r.U32(&neighbour);
        r.U16(&f->flags);
        r.U32(&f->normal);
    } else {
        uint16_t value = 0;
        for (uint32_t& corner : f->corners) {
            r.U16(&value);
            corner = value;
        }
        for (uint32_t& neighbour : f->neighbours) {
            r.U16(&value);
            neighbour = value;
        }
        r.U16(&f->flags);
        r.U16(&value);
        f->normal = value;
    }
    r.U16(&f->material);
    r.U16(&f->texture);
    return true;
}

} // namespace

// The result is cleared first and filled only after all checks, so a false return leaves it empty.
bool ReadGeometryBlock(const BYTE* block, size_t length, bool withTextureNames, PolygonGeometry* g) {
    *g = PolygonGeometry{};
    ImportCursor c(block, length);
    SectionCounts n{};
    // The eight counts fill 32 bytes; the seek steps over the rest of the 64-byte header.
    if (!c.U32(&n.section0) || !c.U32(&n.materials) || !c.U32(&n.textureNames) || !c.U32(&n.objects) ||
        !c.U32(&n.section4) || !c.U32(&n.normals) || !c.U32(&n.vertices) || !c.U32(&n.faces) ||
        !c.Seek(kPolygonBlockHeaderSize))
        return false;
    // Zeroing the count keeps the section out of both the size check and the reading below.
    if (!withTextureNames) n.textureNames = 0;
    const bool wideVertices = n.vertices > kGeometryNarrowLimit;
    // Faces refer to vertices and to other faces, so either count can widen them: 70000 vertices
    // with 10 faces use 26-byte vertices and 46-byte faces, while 10 vertices with 70000 faces use
    // 24 and 46.
    const bool wideFaces = n.faces > kGeometryNarrowLimit || n.vertices > kGeometryNarrowLimit;
    // Every section must fit before anything is allocated.
    const uint64_t need =
        uint64_t{n.section0} * kGeometrySection0RecordSize +
        uint64_t{n.materials} * kGeometryMaterialRecordSize +
        uint64_t{n.textureNames} * kGeometryTextureNameRecordSize +
        uint64_t{n.objects} * kGeometryObjectRecordSize + uint64_t{n.section4} * kGeometrySection4RecordSize +
        uint64_t{n.normals} * kGeometryNormalRecordSize +
        uint64_t{n.vertices} * (wideVertices ? kGeometryVertexWideSize : kGeometryVertexNarrowSize) +
        uint64_t{n.faces} * (wideFaces ? kGeometryFaceWideSize : kGeometryFaceNarrowSize);
    // The 64-bit terms cannot overflow with 32-bit counts. Bytes left over after the last section
    // are accepted. Since the room is established here, the reads below do not test their results.
    if (need > c.Remaining()) return false;

    g->section0.resize(n.section0);
    for (auto& record : g->section0)
        c.Bytes(record.data(), record.size());
    g->materials.resize(n.materials);
    for (PolygonMaterial& m : g->materials)
        ReadMaterial(c, &m);
    g->textureNames.resize(n.textureNames);
    for (std::string& name : g->textureNames)
        ReadTextureName(c, &name);
    g->objects.resize(n.objects);
    for (PolygonObject& o : g->objects) {
        ImportCursor r;
        c.Sub(kGeometryObjectRecordSize, &r);
        // Only the two words at offsets 24 and 28 of the 40-byte record are kept.
        r.Seek(24);
        r.U32(&o.vertexCount);
        r.I32(&o.faceCount);
    }
    // The section is dropped, but the cursor must still pass it to reach the normals.
    c.Skip(uint64_t{n.section4} * kGeometrySection4RecordSize);
    g->normals.resize(n.normals);
    for (auto& normal : g->normals)
        c.F32s(normal.data(), 3);
    g->vertices.resize(n.vertices);
    for (PolygonVertex& v : g->vertices)
        ReadVertex(c, wideVertices, &v);
    g->faces.resize(n.faces);
    for (PolygonFace& f : g->faces)
        ReadFace(c, wideFaces, &f);
    return true;
}
