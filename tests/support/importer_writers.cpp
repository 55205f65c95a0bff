/*
 * Builds binary model files in memory from plain layout structures, as input for importer tests.
 * Every writer returns its own byte vector and no state is shared, so the results can be nested: a
 * geometry block goes into a Bramo file or an object blob, and a body into a container. Sizes and
 * offsets are taken from the buffers as they grow, so the order of the appends is part of each
 * format. Fixed-size headers and records are padded with zeros by resizing, or are zeroed first
 * and filled in place.
 */
#include "tests/support/importer_writers.h"

#include "formats/importers/records/object_body.h"
#include "formats/importers/records/object_container.h"
#include "formats/importers/records/sp3d_format.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

namespace wq5test {

// Writes a header of counts, then the arrays in a fixed order: section 0, materials, texture
// names, objects, normals, vertices, faces. Without texture names their count is 0 and the records
// are left out too; the two must agree, or the arrays behind them would be read from the wrong
// place.
Bytes WriteGeometryBlock(const PolygonGeometry& g, bool withTextureNames) {
    Bytes out;
    const uint32_t vertices = static_cast<uint32_t>(g.vertices.size());
    const uint32_t faces = static_cast<uint32_t>(g.faces.size());
    const bool wideVertices = vertices > kGeometryNarrowLimit;
    // Corners are vertex indexes, so wide vertices force wide faces. The reverse does not hold:
    // many faces over few vertices give wide face records beside narrow vertex records.
    const bool wideFaces = wideVertices || faces > kGeometryNarrowLimit;
    PutU32(out, static_cast<uint32_t>(g.section0.size()));
    PutU32(out, static_cast<uint32_t>(g.materials.size()));
    PutU32(out, withTextureNames ? static_cast<uint32_t>(g.textureNames.size()) : 0);
    PutU32(out, static_cast<uint32_t>(g.objects.size()));
    PutU32(out, 0);
    PutU32(out, static_cast<uint32_t>(g.normals.size()));
    PutU32(out, vertices);
    PutU32(out, faces);
    // Zero-fills the rest of the header, so that the first array starts at its fixed offset.
    out.resize(kPolygonBlockHeaderSize, 0);
    for (const auto& record : g.section0)
        out.insert(out.end(), record.begin(), record.end());
    for (const PolygonMaterial& m : g.materials) {
        const size_t start = out.size();
        for (float f : m.colour)
            PutF32(out, f);
        for (float f : m.specular)
            PutF32(out, f);
        for (float f : {m.opacity, m.ambientFactor, m.diffuseFactor, m.specularFactor, m.shininess})
            PutF32(out, f);
        PutU32(out, m.textureIndex);
        PutU32(out, m.flags);
        // Padding is counted from the record's own start, which keeps the stride constant whatever
        // was written before.
        out.resize(start + kGeometryMaterialRecordSize, 0);
    }
    if (withTextureNames)
        for (const std::string& name : g.textureNames) {
            const size_t start = out.size();
            out.push_back(static_cast<BYTE>(name.size()));
            PutText(out, name);
            // Fills up a short name and cuts a long one, so the next record starts in place either
            // way.
            out.resize(start + kGeometryTextureNameRecordSize, 0);
        }
    for (const PolygonObject& o : g.objects) {
        const size_t start = out.size();
        // The two counts belong at offsets 24 and 28 of the record; what comes before them stays
        // zero.
        out.resize(start + 24, 0);
        PutU32(out, o.vertexCount);
        PutU32(out, static_cast<uint32_t>(o.faceCount));
        out.resize(start + kGeometryObjectRecordSize, 0);
    }
    for (const auto& n : g.normals)
        for (float f : n)
            PutF32(out, f);
    for (const PolygonVertex& v : g.vertices) {
        for (float f : {v.x, v.y, v.z, v.u, v.v})
            PutF32(out, f);
        if (wideVertices)
            PutU32(out, v.sharing);
        else
            PutU16(out, v.sharing);
        PutU16(out, v.flags);
    }
    for (const PolygonFace& f : g.faces) {
        PutU32(out, 0);
        // Corners, neighbours and the normal change width together; flags, material and texture
        // keep 16 bits in both forms.
        if (wideFaces) {
            for (uint32_t c : f.corners)
                PutU32(out, c);
            for (uint32_t n : f.neighbours)
                PutU32(out, n);
            PutU16(out, f.flags);
            PutU32(out, f.normal);
        } else {
            for (uint32_t c : f.corners)
                PutU16(out, c);
            for (uint32_t n : f.neighbours)
                PutU16(out, n);
            PutU16(out, f.flags);
            PutU16(out, f.normal);
        }
        PutU16(out, f.material);
        PutU16(out, f.texture);
    }
    return out;
}

// Lays out the zeroed header, the records' data, an overflow table if needed, and the geometry
// block. Header fields are filled in as soon as the offsets they hold are known.
Bytes WriteBramoFile(const BramoFileLayout& layout) {
    Bytes out(kBramoHeaderSize, 0);
    out[0] = 8;
    // Copies at most eight bytes; a shorter version leaves zeros behind it.
    std::memcpy(out.data() + 1, layout.version.data(), std::min<size_t>(8, layout.version.size()));
    // Records after the header, then the overflow table, then the block.
    std::vector<DataRecordDescriptor> descriptors;
    for (const auto& record : layout.records) {
        // The offset is taken before the data is appended, so it is the record's absolute
        // position. The first is kBramoHeaderSize; after a record of 10 bytes the next is 10
        // higher.
        descriptors.push_back(
            {record.type, static_cast<uint32_t>(out.size()), static_cast<uint32_t>(record.data.size()), 0});
        out.insert(out.end(), record.data.begin(), record.data.end());
    }
    // Overwrites bytes that must already exist. It takes an index, not a pointer, because `out`
    // may move when the overflow table grows it.
    auto putDescriptor = [&](size_t at, const DataRecordDescriptor& d) {
        SetU32(out, at, d.type);
        SetU32(out, at + 4, d.offset);
        SetU32(out, at + 8, d.size);
        SetU32(out, at + 12, d.reserved);
    };
    // The header has four slots of 16 bytes, at 24, 40, 56 and 72, so up to four descriptors fit
    // without a table.
    if (descriptors.size() <= 4 && !layout.forceOverflowTable) {
        for (size_t i = 0; i < descriptors.size(); ++i)
            putDescriptor(24 + 16 * i, descriptors[i]);
    } else {
        for (size_t i = 0; i < 3 && i < descriptors.size(); ++i)
            putDescriptor(24 + 16 * i, descriptors[i]);
        // The fourth slot now points to the table, leaving three for descriptors. The count is of
        // all descriptors, not just those in the table: with five records it says 5 and the table
        // holds two.
        SetU32(out, 72, kBramoMoreDescriptors);
        // Must be read before the loop below grows the file. When a table is forced with three
        // records or fewer, it is empty and this is simply the end of the data.
        SetU32(out, 76, static_cast<uint32_t>(out.size()));
        SetU32(out, 80, static_cast<uint32_t>(descriptors.size()));
        for (size_t i = 3; i < descriptors.size(); ++i) {
            const size_t at = out.size();
            out.resize(at + 16, 0);
            putDescriptor(at, descriptors[i]);
        }
    }
    SetU32(out, 92, layout.headerFlags);
    SetU32(out, 108, layout.modelValue);
    // The limit of 98 ends the name at 218 at the latest, so byte 219 stays zero and the block's
    // offset at 220 is untouched.
    std::memcpy(out.data() + 121, layout.objectName.data(), std::min<size_t>(layout.objectName.size(), 98));
    // Valid only because nothing is appended between here and the block itself.
    SetU32(out, 220, static_cast<uint32_t>(out.size()));
    SetU32(out, 224, static_cast<uint32_t>(layout.block.size()));
    // A delta other than zero stores a checksum that does not match the block, for tests of
    // damaged files.
    SetU32(out, 228, GeometryBlockChecksum(layout.block.data(), layout.block.size()) + layout.checksumDelta);
    out.insert(out.end(), layout.block.begin(), layout.block.end());
    return out;
}

// The header gives the block's size before the list's, yet the list is stored first and the block
// behind it.
Bytes WriteObjectBlob(const std::vector<std::string>& names, const Bytes& block) {
    Bytes list;
    for (const std::string& name : names)
        PutText(list, name);
    // One more zero closes a list that has names; an empty list takes no bytes at all.
    if (!names.empty()) list.push_back(0);
    Bytes out;
    PutU32(out, kObjectBlobMagic);
    PutU32(out, 0);
    PutU32(out, static_cast<uint32_t>(block.size()));
    PutU32(out, static_cast<uint32_t>(list.size()));
    out.resize(kObjectBlobHeaderSize, 0);
    out.insert(out.end(), list.begin(), list.end());
    out.insert(out.end(), block.begin(), block.end());
    return out;
}

namespace {

// Maps the range linearly, `minimum` to 0 and `maximum` to about kObjectQuantisationSteps,
// dropping the fraction. A flat range, such as z in a planar part, gives 0 instead of dividing by
// zero.
uint16_t Quantise(float value, float minimum, float maximum) {
    const float extent = maximum - minimum;
    const float scale = extent == 0 ? 0.0f : kObjectQuantisationSteps / extent;
    return static_cast<uint16_t>(static_cast<int64_t>(std::trunc((value - minimum) * scale)) & 0xFFFF);
}

// Every new corner as a vertex-only record, then a closing record with explicit references in
// the face's own order.
Bytes EncodePart(const BodyPart& part, float* box, float* uv, uint16_t* words) {
    // Starting values that ordinary coordinates replace at the first vertex; indexes 0 to 2 are
    // the position, 3 and 4 the texture coordinates.
    float mn[5] = {1e30f, 1e30f, 1e30f, 1e30f, 1e30f}, mx[5] = {-1e30f, -1e30f, -1e30f, -1e30f, -1e30f};
    for (const auto& v : part.vertices)
        for (int i = 0; i < 5; ++i) {
            mn[i] = std::min(mn[i], v[i]);
            mx[i] = std::max(mx[i], v[i]);
        }
    // Without this an empty part would store the inverted starting values as its bounds.
    if (part.vertices.empty())
        for (int i = 0; i < 5; ++i)
            mn[i] = mx[i] = 0;
    for (int i = 0; i < 3; ++i) {
        box[i] = mn[i];
        box[3 + i] = mx[i];
    }
    // Minimum and maximum alternate here, while the box holds its three minimums first and then
    // its three maximums.
    uv[0] = mn[3];
    uv[1] = mx[3];
    uv[2] = mn[4];
    uv[3] = mx[4];
    Bytes stream;
    // Maps a vertex's index in the part to its place in the stream, which differs when faces use
    // vertices out of order.
    std::map<uint32_t, uint32_t> emitted;
    // Deltas start from zero, so the first vertex is in effect stored as its full values.
    uint16_t prev[5] = {};
    uint32_t count = 0;
    uint16_t material = 0;
    *words = 0;
    const uint16_t bits[5] = {kStreamDeltaX, kStreamDeltaY, kStreamDeltaZ, kStreamDeltaU, kStreamDeltaV};
    for (size_t f = 0; f < part.faces.size(); ++f) {
        for (uint32_t corner : part.faces[f]) {
            // A corner shared by several faces is stored at its first use and referred to from
            // then on.
            if (emitted.count(corner)) continue;
            uint16_t q[5];
            uint16_t control = kStreamNoFace | kStreamStraightOrder;
            for (int i = 0; i < 5; ++i) {
                q[i] = Quantise(part.vertices[corner][i], mn[i], mx[i]);
                if (q[i] != prev[i]) control |= bits[i];
            }
            // A vertex equal to the previous one would set no delta bit and so not count as new; a
            // zero X delta marks it. This happens to the first vertex of SquareLayout, which
            // quantises to all zeros.
            if (!(control & kStreamNewVertex)) control |= kStreamDeltaX;
            PutU16(stream, control);
            for (int i = 0; i < 5; ++i)
                if (control & bits[i]) PutU16(stream, static_cast<uint16_t>(q[i] - prev[i]));
            std::copy(q, q + 5, prev);
            emitted[corner] = count++;
            // Counts records, that is control words, not the 16-bit values that follow them.
            ++*words;
        }
        // Faces past the end of the material list use material 0, which is also the stream's
        // starting material.
        const uint16_t faceMaterial = f < part.faceMaterials.size() ? part.faceMaterials[f] : 0;
        uint32_t refs[3];
        bool wide = false;
        uint16_t control = kStreamStraightOrder;
        const uint16_t refBits[3] = {kStreamReference0, kStreamReference1, kStreamReference2};
        for (int i = 0; i < 3; ++i) {
            // References count back from the newest vertex, which is 0. In SquareLayout the first
            // face has three vertices behind it, so its corners 0, 1, 2 become 2, 1, 0.
            refs[i] = count - 1 - emitted[part.faces[f][i]];
            // A reference equal to its own position is left out as the default. For 2, 1, 0 the
            // middle one is omitted and the outer two are written.
            if (refs[i] != static_cast<uint32_t>(i)) control |= refBits[i];
            wide = wide || refs[i] > 255;
        }
        // One flag covers the whole record, so a single reference above 255 widens all those
        // written. It has to be set before the control word goes out.
        if (wide) control |= kStreamWideReferences;
        if (faceMaterial != material) control |= kStreamMaterial;
        PutU16(stream, control);
        // The material comes between the control word and the references, and only when it changes
        // from the previous face.
        if (faceMaterial != material) {
            PutU16(stream, faceMaterial);
            material = faceMaterial;
        }
        for (int i = 0; i < 3; ++i)
            if (control & refBits[i]) {
                if (wide)
                    PutU16(stream, refs[i]);
                else
                    stream.push_back(static_cast<BYTE>(refs[i]));
            }
        ++*words;
    }
    return stream;
}

} // namespace

// Builds the object data, the record list and the preview area separately, then joins them behind
// a header of offsets. Inside the data, part records come first and the vertex streams of all
// parts follow together.
Bytes WriteObjectBody(const BodyLayout& layout) {
    Bytes data;
    // Head first with placeholders, filled once the parts are coded.
    data.resize(kObjectDataHeadSize, 0);
    PutText(data, layout.name);
    const size_t listStart = data.size();
    for (const std::string& name : layout.textureNames)
        PutText(data, name);
    if (!layout.textureNames.empty()) data.push_back(0);
    // Includes the closing zero, so a reader that skips this length lands on the points.
    const size_t listLength = data.size() - listStart;
    for (const auto& p : layout.points) {
        data.insert(data.end(), p.colour, p.colour + 3);
        for (float f : p.position)
            PutF32(data, f);
    }
    for (const auto& m : layout.materials) {
        data.insert(data.end(), m.colour, m.colour + 3);
        data.insert(data.end(), m.specular, m.specular + 3);
        for (uint16_t v : {m.opacity, m.ambient, m.diffuse, m.specularFactor, m.shininess, m.texture})
            PutU16(data, v);
        data.push_back(11);
        data.push_back(m.flags);
    }
    Bytes streams;
    uint32_t vertexTotal = 0, faceTotal = 0;
    std::vector<uint32_t> partVertices;
    for (const BodyPart& part : layout.parts) {
        // Zero is a valid part index, so only a negative value means the part has its own
        // geometry. An instance stores a transform and that index, and has no stream.
        if (part.instanceOf >= 0) {
            data.push_back(1);
            for (float f : part.transform)
                PutF32(data, f);
            PutU16(data, static_cast<uint32_t>(part.instanceOf));
            // An instance adds the counts of the part it repeats, so the totals describe the model
            // with its copies expanded.
            vertexTotal += static_cast<uint32_t>(layout.parts[part.instanceOf].vertices.size());
            faceTotal += static_cast<uint32_t>(layout.parts[part.instanceOf].faces.size());
            continue;
        }
        float box[6], uv[4];
        uint16_t words = 0;
        // Also fills in the bounds and the record count, so it must run before the part's record
        // is written.
        const Bytes stream = EncodePart(part, box, uv, &words);
        data.push_back(0);
        for (float f : box)
            PutF32(data, f);
        for (float f : uv)
            PutF32(data, f);
        PutU16(data, static_cast<uint32_t>(part.vertices.size()));
        PutU16(data, static_cast<uint32_t>(part.faces.size()));
        PutU16(data, words);
        streams.insert(streams.end(), stream.begin(), stream.end());
        vertexTotal += static_cast<uint32_t>(part.vertices.size());
        faceTotal += static_cast<uint32_t>(part.faces.size());
    }
    data.insert(data.end(), streams.begin(), streams.end());
    // The head.
    Bytes head;
    for (int i = 0; i < 6; ++i)
        PutF32(head, 0);
    PutF32(head, 0);
    bool animation = false;
    for (const auto& r : layout.records)
        animation = animation || r.type == 20;
    // The flag follows from the records: one of type 20 is enough to set it.
    PutU16(head, animation ? kObjectFlagAnimation : 0);
    PutU32(head, vertexTotal);
    PutU32(head, faceTotal);
    PutU16(head, static_cast<uint32_t>(layout.name.size() + 1));
    PutU16(head, static_cast<uint32_t>(listLength));
    PutU16(head, static_cast<uint32_t>(layout.points.size()));
    PutU16(head, static_cast<uint32_t>(layout.materials.size()));
    PutU16(head, static_cast<uint32_t>(layout.textureNames.size()));
    PutU16(head, static_cast<uint32_t>(layout.parts.size()));
    // Overwrites the placeholder from its start. The head must not outgrow kObjectDataHeadSize, or
    // it would run over the name.
    std::copy(head.begin(), head.end(), data.begin());

    Bytes records;
    for (const auto& r : layout.records) {
        PutU32(records, r.type);
        PutU32(records, static_cast<uint32_t>(r.data.size()));
        records.insert(records.end(), r.data.begin(), r.data.end());
    }
    // A record with type and size zero ends the list, so even an empty list takes these two
    // values.
    PutU32(records, 0);
    PutU32(records, 0);

    Bytes area;
    if (!layout.preview.empty() || !layout.secondPreview.empty()) {
        // Only the first preview has a stored length; the second takes up what is left of the
        // area.
        PutU32(area, static_cast<uint32_t>(layout.preview.size()));
        area.insert(area.end(), layout.preview.begin(), layout.preview.end());
        area.insert(area.end(), layout.secondPreview.begin(), layout.secondPreview.end());
    }
    Bytes body;
    body.insert(body.end(), kObjectBodyMagic, kObjectBodyMagic + 4);
    // The sections follow one another without gaps: header, preview area, object data, records.
    // Each offset is the previous one plus that section's size.
    const uint32_t objectOffset = kObjectBodyHeaderSize + static_cast<uint32_t>(area.size());
    const uint32_t recordOffset = objectOffset + static_cast<uint32_t>(data.size());
    const uint32_t total = recordOffset + static_cast<uint32_t>(records.size());
    PutU32(body, total);
    PutU32(body, kObjectBodyVersion);
    PutU32(body, area.empty() ? 0 : static_cast<uint32_t>(kObjectBodyHeaderSize));
    PutU32(body, static_cast<uint32_t>(area.size()));
    PutU32(body, objectOffset);
    PutU32(body, static_cast<uint32_t>(data.size()));
    PutU32(body, recordOffset);
    PutU32(body, static_cast<uint32_t>(records.size()));
    // No padding follows this last field, so the fields above must add up to exactly
    // kObjectBodyHeaderSize for the offsets to hold.
    PutU32(body, 0);
    body.insert(body.end(), area.begin(), area.end());
    body.insert(body.end(), data.begin(), data.end());
    body.insert(body.end(), records.begin(), records.end());
    return body;
}

Bytes WriteTextureList(const std::vector<TextureListEntry>& entries) {
    Bytes out;
    PutU16(out, static_cast<uint32_t>(entries.size()));
    for (const TextureListEntry& e : entries) {
        // The top bit marks an external texture, so index 3 becomes 0x8003; that leaves 15 bits
        // for the index.
        PutU16(out, static_cast<uint32_t>(e.textureIndex | (e.external ? 0x8000u : 0u)));
        // Sharing takes precedence over the external options and the size. An entry shared with
        // number 2 stores 0x80000002.
        if (e.sharedWith >= 0)
            PutU32(out, 0x80000000u | static_cast<uint32_t>(e.sharedWith));
        else
            PutU32(out, e.external ? e.options : static_cast<uint32_t>(e.image.size()));
    }
    for (const TextureListEntry& e : entries)
        if (!e.external && e.sharedWith < 0) out.insert(out.end(), e.image.begin(), e.image.end());
    return out;
}

// A unit square in the plane z = 0, made of two triangles that share the diagonal from corner 0 to
// corner 2. Texture coordinates equal x and y.
BodyLayout SquareLayout() {
    BodyLayout layout;
    layout.name = "square";
    layout.materials.resize(1);
    BodyPart part;
    part.vertices = {{0, 0, 0, 0, 0}, {1, 0, 0, 1, 0}, {1, 1, 0, 1, 1}, {0, 1, 0, 0, 1}};
    part.faces = {{0, 1, 2}, {0, 2, 3}};
    layout.parts = {part};
    return layout;
}

// Repeats one triangle `faces` times over three vertices, which gives a large face count from
// little data. Above kGeometryNarrowLimit this yields wide faces with narrow vertices.
Bytes WriteStackedTrianglesBramo(uint32_t faces) {
    PolygonGeometry g;
    const float xy[3][2] = {{0, 0}, {1, 0}, {0, 1}};
    for (const auto& p : xy) {
        PolygonVertex v;
        v.x = p[0];
        v.y = p[1];
        v.flags = kPolygonVertexEdgeSharing;
        g.vertices.push_back(v);
    }
    PolygonFace f;
    f.corners[0] = 0;
    f.corners[1] = 1;
    f.corners[2] = 2;
    for (uint32_t& n : f.neighbours)
        n = 0xFFFFFFFF; // none: the face itself
    g.faces.assign(faces, f);
    BramoFileLayout layout;
    layout.block = WriteGeometryBlock(g, true);
    return WriteBramoFile(layout);
}

Bytes WriteObjectContainer(const Bytes& body, bool compressed) {
    Bytes out;
    out.insert(out.end(), kObjectContainerMagic, kObjectContainerMagic + 4);
    PutU32(out, 0);
    PutU32(out, kObjectContainerHeaderSize);
    PutU32(out, compressed ? 1 : 0);
    // Counts the unpacked body plus the header, even when the body is stored compressed.
    PutU32(out, static_cast<uint32_t>(body.size() + kObjectContainerHeaderSize));
    out.resize(kObjectContainerHeaderSize, 0);
    if (!compressed) {
        out.insert(out.end(), body.begin(), body.end());
        return out;
    }
    // The worst-case size, so compress2 has room for any body. It then sets `length` to the bytes
    // really used, and just those are appended.
    uLongf length = compressBound(static_cast<uLong>(body.size()));
    Bytes packed(length);
    compress2(packed.data(), &length, body.data(), static_cast<uLong>(body.size()), 9);
    out.insert(out.end(), packed.begin(), packed.begin() + length);
    return out;
}

// Writes an inner file and packs it behind a small outer header. The inner file holds counts,
// texture names, sized images, part records, then the vertices of all parts and the triangles of
// all parts.
Bytes WriteSP3D(const std::vector<std::pair<std::string, Bytes>>& textures,
                const std::vector<Sp3dLayoutPart>& parts) {
    Bytes inner;
    PutText(inner, "SP3D", false);
    PutU32(inner, 0);
    PutU32(inner, 0);
    PutU32(inner, static_cast<uint32_t>(textures.size()));
    PutU32(inner, static_cast<uint32_t>(parts.size()));
    uint32_t vertices = 0, triangles = 0;
    for (const auto& p : parts) {
        vertices += static_cast<uint32_t>(p.vertices.size());
        triangles += static_cast<uint32_t>(p.triangles.size());
    }
    PutU32(inner, vertices);
    PutU32(inner, triangles);
    for (const auto& t : textures)
        PutText(inner, t.first);
    for (const auto& t : textures) {
        PutU32(inner, static_cast<uint32_t>(t.second.size()));
        inner.insert(inner.end(), t.second.begin(), t.second.end());
    }
    for (const auto& p : parts) {
        PutU32(inner, static_cast<uint32_t>(p.texture));
        for (float f : p.colour)
            PutF32(inner, f);
        // These counts are what divides the joined vertex and triangle arrays between the parts
        // again.
        PutU32(inner, static_cast<uint32_t>(p.vertices.size()));
        PutU32(inner, static_cast<uint32_t>(p.triangles.size()));
    }
    for (const auto& p : parts)
        for (const auto& v : p.vertices)
            for (float f : v)
                PutF32(inner, f);
    for (const auto& p : parts)
        for (const auto& t : p.triangles)
            for (uint32_t i : t)
                PutU32(inner, i);
    // Raw deflate behind the outer header.
    z_stream z{};
    // Negative window bits select raw deflate, without the zlib header and checksum that compress2
    // writes.
    deflateInit2(&z, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    // The bound depends on the settings above, so it is asked for after the initialisation. With
    // that much room a single call with Z_FINISH completes the stream.
    Bytes packed(deflateBound(&z, static_cast<uLong>(inner.size())));
    z.next_in = inner.data();
    z.avail_in = static_cast<uInt>(inner.size());
    z.next_out = packed.data();
    z.avail_out = static_cast<uInt>(packed.size());
    deflate(&z, Z_FINISH);
    packed.resize(z.total_out);
    deflateEnd(&z);
    Bytes out;
    PutText(out, "SP3D", false);
    // The unpacked size, not the length of the packed data that follows.
    PutU32(out, static_cast<uint32_t>(inner.size()));
    out.resize(kSP3DOuterHeaderSize, 0);
    out.insert(out.end(), packed.begin(), packed.end());
    return out;
}

// Recursive: a chunk's own data comes first, then its children in order, each complete with its
// header.
Bytes WriteChunk(const Chunk3ds& chunk) {
    Bytes body = chunk.data;
    for (const Chunk3ds& child : chunk.children) {
        const Bytes bytes = WriteChunk(child);
        body.insert(body.end(), bytes.begin(), bytes.end());
    }
    Bytes out;
    PutU16(out, chunk.id);
    // The size includes the 6 bytes of id and size. A chunk with 4 data bytes and one empty child
    // stores 4 + 6 + 6 = 16.
    PutU32(out, static_cast<uint32_t>(body.size() + 6));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

} // namespace wq5test
