// Reading and listing "wq5!" containers on the shared byte cursor.
#include "formats/wq5/wq5_dump.h"

#include "formats/wq5/container_writer.h"
#include "formats/wq5/object_block.h"
#include "formats/wq5/part_geometry.h"
#include "platform/base/byte_cursor.h"
#include "platform/inflate/inflate.h"

#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>

namespace {

using platform::base::ByteCursor;
using platform::base::ByteView;

// Bodies larger than this are not listed.
constexpr size_t kMaxListedBody = 64u << 20;

// Returning false lets a reader record its reason and leave in one statement. Whatever was already
// stored in the listing stays there, so the text can still show the content up to the stop.
bool Fail(Wq5Listing* out, const std::string& problem) {
    out->problem = problem;
    return false;
}

// Maps a quantised value linearly onto the range: q = 0 gives minimum, and q =
// kObjectQuantisationSteps gives maximum up to rounding.
float Dequantise(uint16_t q, float minimum, float maximum) {
    // Written as a negated comparison so that a NaN bound also ends here, which maximum < minimum
    // would let through.
    if (!(maximum >= minimum)) return 0; // no range (a part without textured faces)
    const float extent = maximum - minimum;
    return extent == 0 ? minimum : minimum + static_cast<float>(q) * extent / kObjectQuantisationSteps;
}

// Decodes one part's stream. The cursor is taken by reference because the streams lie back to back
// without byte lengths: the next part's stream begins where this one leaves the cursor. The word
// count alone decides how many records are read.
bool ReadStream(ByteCursor& c, Wq5PartListing& part, size_t index, Wq5Listing* out) {
    const std::string where = "part " + std::to_string(index) + ": ";
    // Running state of the stream: the quantised x, y, z, u, v and the material start at 0 for
    // each part and carry over from word to word.
    uint16_t q[5] = {};
    uint16_t material = 0;
    // The box holds three minima and then three maxima, while uvRange alternates minimum and
    // maximum. This is why u and v take their minima from indices 0 and 2 and their maxima from 1
    // and 3.
    const float minimum[5] = {part.box[0], part.box[1], part.box[2], part.uvRange[0], part.uvRange[2]};
    const float maximum[5] = {part.box[3], part.box[4], part.box[5], part.uvRange[1], part.uvRange[3]};
    const uint16_t deltaBits[5] = {kStreamDeltaX, kStreamDeltaY, kStreamDeltaZ, kStreamDeltaU, kStreamDeltaV};
    const uint16_t referenceBits[3] = {kStreamReference0, kStreamReference1, kStreamReference2};
    // Every record needs at least its control word.
    part.records.reserve(std::min<size_t>(part.wordCount, c.Remaining() / 2));
    // The data behind a control word has a fixed order: deltas, material, references. Its bits
    // tell which of them are there, so reading them in another order would misplace every later
    // word.
    for (uint32_t w = 0; w < part.wordCount; ++w) {
        Wq5StreamRecord r;
        if (!c.U16(&r.control)) return Fail(out, where + "stream ends in word " + std::to_string(w));
        // Delta bits count only together with this bit; without it no delta bytes are read and no
        // vertex is added.
        if (r.control & kStreamNewVertex) {
            std::array<float, 5> vertex{};
            for (int i = 0; i < 5; ++i) {
                if (r.control & deltaBits[i]) {
                    if (!c.I16(&r.deltas[i]))
                        return Fail(out, where + "delta cut off in word " + std::to_string(w));
                    // The sum wraps modulo 65536, so a signed 16-bit delta can reach any value
                    // from any other. From q = 10 a delta of -3 adds 65533 and gives 7; from q = 0
                    // a delta of -25536 gives 40000.
                    q[i] = static_cast<uint16_t>(q[i] + static_cast<uint16_t>(r.deltas[i]));
                }
                // Done for an axis without a delta too: it repeats the value of the vertex before.
                vertex[i] = Dequantise(q[i], minimum[i], maximum[i]);
            }
            part.vertices.push_back(vertex);
        }
        // Reads straight into the running material, so words that bring none keep the last one.
        if ((r.control & kStreamMaterial) && !c.U16(&material))
            return Fail(out, where + "material cut off in word " + std::to_string(w));
        r.material = material;
        for (int i = 0; i < 3; ++i) {
            // A reference without its bit takes no bytes and keeps its default of 0, 1 or 2, which
            // together mean the three newest vertices.
            if (!(r.control & referenceBits[i])) continue;
            // The width holds for all references of the word: 16 bits each, or 8 bits each.
            if (r.control & kStreamWideReferences) {
                uint16_t v = 0;
                if (!c.U16(&v)) return Fail(out, where + "reference cut off in word " + std::to_string(w));
                r.references[i] = v;
            } else {
                uint8_t v = 0;
                if (!c.U8(&v)) return Fail(out, where + "reference cut off in word " + std::to_string(w));
                r.references[i] = v;
            }
        }
        r.closesFace = !(r.control & kStreamNoFace);
        if (r.closesFace) {
            // References count backwards from the newest vertex, including one brought by this
            // same word, since that was added above. With 5 vertices so far, references 0, 1, 2
            // become corners 4, 3, 2.
            const size_t brought = part.vertices.size();
            uint32_t corners[3];
            for (int i = 0; i < 3; ++i) {
                // Must come before the subtraction below, which would wrap around for a reference
                // reaching back past the first vertex. With 2 vertices, reference 2 is refused.
                if (r.references[i] >= brought)
                    return Fail(out,
                                where + "word " + std::to_string(w) + " refers to a vertex not yet brought");
                corners[i] = static_cast<uint32_t>(brought - 1 - r.references[i]);
            }
            // Without this bit the last two corners change places, which reverses the winding:
            // corners 4, 3, 2 become the face 4, 2, 3.
            const bool straight = (r.control & kStreamStraightOrder) != 0;
            r.face[0] = corners[0];
            r.face[1] = straight ? corners[1] : corners[2];
            r.face[2] = straight ? corners[2] : corners[1];
        }
        // Only complete records are added. When a word fails after its vertex was decoded,
        // vertices holds that vertex but records has no entry for the word.
        part.records.push_back(r);
    }
    return true;
}

// Reads the object data in its stored order: fixed head, name, texture names, points, materials,
// all part records, then the streams of the coded parts. No offsets lead to these sections, so
// each can be found only by reading the ones before it.
bool ReadObjectData(ByteCursor c, Wq5Listing* out) {
    uint16_t nameLength = 0, listLength = 0, pointCount = 0, materialCount = 0, textureCount = 0,
             partCount = 0;
    if (!c.F32s(out->box, 6) || !c.F32(&out->modelValue) || !c.U16(&out->objectFlags) ||
        !c.U32(&out->vertexTotal) || !c.U32(&out->faceTotal) || !c.U16(&nameLength) || !c.U16(&listLength) ||
        !c.U16(&pointCount) || !c.U16(&materialCount) || !c.U16(&textureCount) || !c.U16(&partCount))
        return Fail(out, "object data shorter than its head");
    const uint8_t* name = nullptr;
    if (!c.Span(nameLength, &name)) return Fail(out, "name runs past the object data");
    // The name ends at its first zero byte, or after nameLength bytes if there is none. Eight
    // bytes starting with "box" and a zero give "box".
    out->name.assign(reinterpret_cast<const char*>(name),
                     strnlen(reinterpret_cast<const char*>(name), nameLength));
    // The names get a cursor of their own over listLength bytes, so that an unterminated name
    // cannot run on into the points.
    ByteCursor list;
    if (!c.Sub(listLength, &list)) return Fail(out, "texture name list runs past the object data");
    for (uint16_t i = 0; i < textureCount; ++i) {
        std::string texture;
        if (!list.CString(&texture)) return Fail(out, "texture name list holds fewer names than its count");
        out->textureNames.push_back(texture);
    }
    // One check covers both tables, which is why the reads in the two loops below ignore their
    // results. They take 15 bytes per point and 20 per material; a field added there needs the
    // matching record size constant raised as well.
    if (!c.Has(kObjectPointRecordSize * size_t{pointCount} +
               kObjectMaterialRecordSize * size_t{materialCount}))
        return Fail(out, "points and materials run past the object data");
    out->points.resize(pointCount);
    for (Wq5PointListing& p : out->points) {
        c.Bytes(p.second, 3);
        c.F32s(p.position, 3);
    }
    out->materials.resize(materialCount);
    for (Wq5MaterialListing& m : out->materials) {
        c.Bytes(m.colour, 3);
        c.Bytes(m.specular, 3);
        c.U16(&m.opacity);
        c.U16(&m.ambientRatio);
        c.U16(&m.diffuseFactor);
        c.U16(&m.specularFactor);
        c.U16(&m.power);
        c.U16(&m.textureIndex);
        c.U8(&m.tag);
        c.U8(&m.flags);
    }
    // A lower bound only: a coded record takes 1 + 24 + 16 + 6 = 47 bytes and an instance 1 + 48 +
    // 2 = 51. The reads in the loop therefore still check for themselves.
    if (!c.Has(kObjectCodedPartSize * size_t{partCount}))
        return Fail(out, "part records run past the object data");
    out->parts.resize(partCount);
    for (size_t i = 0; i < out->parts.size(); ++i) {
        Wq5PartListing& p = out->parts[i];
        uint8_t kind = 0;
        c.U8(&kind);
        if (kind == 1) {
            p.instance = true;
            if (!c.F32s(p.transform, 12) || !c.U16(&p.source))
                return Fail(out, "part " + std::to_string(i) + ": instance record cut off");
            // A source must come earlier in the list, so a part cannot copy itself and following
            // sources always ends. Part 2 may name 0 or 1; part 0 can never be an instance.
            if (p.source >= i) return Fail(out, "part " + std::to_string(i) + ": copies no earlier part");
        } else if (kind == 0) {
            if (!c.F32s(p.box, 6) || !c.F32s(p.uvRange, 4) || !c.U16(&p.vertexCount) ||
                !c.U16(&p.faceCount) || !c.U16(&p.wordCount))
                return Fail(out, "part " + std::to_string(i) + ": record cut off");
        } else {
            return Fail(out, "part " + std::to_string(i) + ": unknown kind " + std::to_string(kind));
        }
    }
    // The streams start only after the last part record and follow in part order. Instances have
    // none, so they are passed over without moving the cursor.
    for (size_t i = 0; i < out->parts.size(); ++i)
        if (!out->parts[i].instance && !ReadStream(c, out->parts[i], i, out)) return false;
    return true;
}

// Reads a count, that many 6-byte entries, and then the images one after another in entry order.
// payloadOffset is where the payload starts in the body and turns cursor positions into body
// offsets.
bool ReadTextureTable(ByteView payload, size_t payloadOffset, Wq5Listing* out) {
    ByteCursor c(payload);
    uint16_t count = 0;
    if (!c.U16(&count) || !c.Has(6 * size_t{count}))
        return Fail(out, "texture table shorter than its entries");
    out->textures.resize(count);
    for (Wq5TextureEntryListing& e : out->textures) {
        c.U16(&e.textureIndex);
        c.U32(&e.sizeWord);
    }
    // Needs a second pass because the first image begins behind the last entry, where the cursor
    // now stands.
    for (size_t i = 0; i < out->textures.size(); ++i) {
        Wq5TextureEntryListing& e = out->textures[i];
        if (e.sizeWord & kWq5TextureReference) {
            // The low 15 bits name the entry whose image is shared: 0x80000002 in entry 5 means
            // entry 2. An entry naming itself or a later one is refused.
            if ((e.sizeWord & 0x7FFF) >= i) {
                // Drops this entry and all after it, whose images have not been located. The
                // reference e is invalid from here on.
                out->textures.resize(i);
                return Fail(out, "texture entry " + std::to_string(i) + " names no earlier entry");
            }
            // A reference brings no image bytes, so the cursor stays where the next image begins.
            continue;
        }
        // Taken before the skip, so it is the start of the image. With the payload at 100 and 2
        // entries, the first image lies at 100 + 2 + 12 = 114.
        e.imageOffset = payloadOffset + c.Offset();
        if (!c.Skip(e.sizeWord)) {
            out->textures.resize(i); // only the entries whose images are there
            return Fail(out, "texture entry " + std::to_string(i) + " runs past its record");
        }
    }
    return true;
}

// Reads the block from out->body, which must be filled before and must not change meanwhile, as
// the views point into it. Object data comes before the record section, so a failure there leaves
// the records unlisted.
bool ReadBlock(Wq5Listing* out) {
    const ByteView body(out->body.data(), out->body.size());
    ByteCursor c(body);
    uint8_t magic[4];
    uint32_t zero = 0;
    if (!c.Bytes(magic, 4) || std::memcmp(magic, kObjectBodyMagic, 4) != 0)
        return Fail(out, "no \"WQ51\" block");
    if (!c.U32(&out->blockLength) || !c.U32(&out->version) || !c.U32(&out->previewOffset) ||
        !c.U32(&out->previewSize) || !c.U32(&out->objectOffset) || !c.U32(&out->objectSize) ||
        !c.U32(&out->recordOffset) || !c.U32(&out->recordSize) || !c.U32(&zero))
        return Fail(out, "block header cut off");
    // The body may be longer than the block; bytes behind blockLength are not looked at.
    if (out->blockLength < kObjectBodyHeaderSize || out->blockLength > body.Size())
        return Fail(out, "block length " + std::to_string(out->blockLength) + " does not fit the body");
    // Sections are checked against this view, not the body, so none can reach into bytes behind
    // the block.
    const ByteView block(body.Data(), out->blockLength);
    // Offset 0 means there is no preview. The sum is made in 64 bits because a size of 0xFFFFFFFF
    // plus 4 would wrap to 3 in 32 bits and pass.
    if (out->previewOffset && !block.Fits(out->previewOffset, 4 + uint64_t{out->previewSize}))
        return Fail(out, "preview runs past the block");
    ByteView data;
    if (!block.Sub(out->objectOffset, out->objectSize, &data))
        return Fail(out, "object data runs past the block");
    if (!ReadObjectData(ByteCursor(data), out)) return false;
    ByteView records;
    if (!block.Sub(out->recordOffset, out->recordSize, &records))
        return Fail(out, "record section runs past the block");
    ByteCursor r(records);
    while (!r.AtEnd()) {
        Wq5RecordListing record;
        if (!r.U32(&record.type) || !r.U32(&record.size)) return Fail(out, "record head cut off");
        // Both words must be 0 to end the section; type 0 with a size is listed like any other
        // record.
        if (record.type == 0 && record.size == 0) {
            out->endRecord = true;
            break;
        }
        // The block starts at the beginning of the body, so an offset into the block is also one
        // into the body.
        record.offset = out->recordOffset + r.Offset();
        // Proves that the payload lies inside the section before the texture table's view is built
        // on it below.
        if (!r.Skip(record.size))
            return Fail(out, "record of type " + std::to_string(record.type) + " runs past the section");
        // Added before the table is read, so a broken table still shows its record in the listing.
        out->records.push_back(record);
        if (record.type == kWq5RecordTextureTable &&
            !ReadTextureTable(ByteView(body.Data() + record.offset, record.size), record.offset, out))
            return false;
    }
    if (!out->endRecord) return Fail(out, "no end record");
    return true;
}

// The first four bytes decide: with the container magic the body is inflated or copied from behind
// the file header, otherwise the whole input is taken as a bare block, whose own magic ReadBlock
// checks.
bool ReadAll(ByteView bytes, Wq5Listing* out) {
    if (bytes.Size() >= 4 && std::memcmp(bytes.Data(), kObjectContainerMagic, 4) == 0) {
        out->hasFileHeader = true;
        ByteCursor c(bytes);
        uint32_t zero = 0, headerSize = 0;
        c.Skip(4);
        if (!c.U32(&zero) || !c.U32(&headerSize) || !c.U32(&out->compressed) || !c.U32(&out->announcedSize) ||
            !c.U32(&out->timeLow) || !c.U32(&out->timeHigh))
            return Fail(out, "file header cut off");
        if (zero != 0) return Fail(out, "file header word at 4 is not 0");
        if (headerSize < kObjectContainerHeaderSize || headerSize > bytes.Size())
            return Fail(out, "header size does not fit");
        if (out->compressed > 1) return Fail(out, "compressed flag is neither 0 nor 1");
        // Keeps the subtraction below from wrapping to a huge size.
        if (out->announcedSize < kObjectContainerHeaderSize)
            return Fail(out, "announced size below the header");
        const size_t size = out->announcedSize - kObjectContainerHeaderSize;
        if (size > kMaxListedBody) return Fail(out, "body too large to list");
        // The body starts at the header size the file states, which may be larger than the known
        // header; the announced size is reduced by the known header size alone.
        const ByteView stored(bytes.Data() + headerSize, bytes.Size() - headerSize);
        if (out->compressed) {
            try {
                // The limit is one byte above the expected size, so a stream that yields too much
                // shows as a size mismatch.
                const auto result = platform::inflate::Inflate(stored, platform::inflate::Format::kZlib,
                                                               size + 1, &out->body);
                if (result != platform::inflate::Inflated::kEnd || out->body.size() != size)
                    return Fail(out,
                                "body does not inflate to the announced " + std::to_string(size) + " bytes");
            } catch (const std::bad_alloc&) {
                // Turns a failed allocation into a reason in the listing instead of ending the
                // program.
                return Fail(out, "no memory for the body");
            }
        } else {
            // Stored bytes beyond the announced size are left out of the body.
            if (stored.Size() < size) return Fail(out, "stored body shorter than announced");
            out->body.assign(stored.Data(), stored.Data() + size);
        }
    } else {
        if (bytes.Size() > kMaxListedBody) return Fail(out, "block too large to list");
        out->body.assign(bytes.Data(), bytes.Data() + bytes.Size());
    }
    return ReadBlock(out);
}

// Declared apart from its definition because GCC does not accept the attribute there. It makes the
// compiler check the arguments against the format.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
    // Text beyond 511 characters is cut, so lines of open length are put together from several
    // calls, as the stream words are.
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

} // namespace

// Never fails outright: a listing that stopped has whole = false, the reason in problem, and
// everything read up to then.
Wq5Listing ReadWq5Listing(ByteView bytes) {
    Wq5Listing out;
    out.whole = ReadAll(bytes, &out);
    return out;
}

// Prints whatever the listing holds, whole or not. The conditions on the first lines leave out
// sections that were never reached.
std::string FormatWq5Listing(const Wq5Listing& l) {
    std::string t;
    if (l.hasFileHeader)
        t += Format("container: compressed %u, body %zu bytes (announced %u), time 0x%08X:0x%08X\n",
                    l.compressed, l.body.size(), l.announcedSize, l.timeHigh, l.timeLow);
    if (l.blockLength)
        t += Format("block: length %u, version %u, preview at %u (%u bytes), object data at %u (%u bytes), "
                    "records at "
                    "%u (%u bytes)\n",
                    l.blockLength, l.version, l.previewOffset, l.previewSize, l.objectOffset, l.objectSize,
                    l.recordOffset, l.recordSize);
    if (l.objectSize || !l.name.empty())
        t +=
            Format("object \"%s\": box %g %g %g to %g %g %g, value %g, flags 0x%02X, vertices %u, faces %u\n",
                   l.name.c_str(), l.box[0], l.box[1], l.box[2], l.box[3], l.box[4], l.box[5], l.modelValue,
                   l.objectFlags, l.vertexTotal, l.faceTotal);
    for (size_t i = 0; i < l.textureNames.size(); ++i)
        t += Format("texture name %zu: \"%s\"\n", i, l.textureNames[i].c_str());
    for (size_t i = 0; i < l.points.size(); ++i) {
        const Wq5PointListing& p = l.points[i];
        t += Format("point %zu: second %u %u %u, position %g %g %g\n", i, p.second[0], p.second[1],
                    p.second[2], p.position[0], p.position[1], p.position[2]);
    }
    for (size_t i = 0; i < l.materials.size(); ++i) {
        const Wq5MaterialListing& m = l.materials[i];
        // A texture index of 0xFFFF is printed as -1; both arms of the choice become int, as %d
        // needs.
        t += Format(
            "material %zu: colour %u %u %u, specular %u %u %u, opacity 0x%04X, ambient 0x%04X, diffuse "
            "0x%04X, specular factor 0x%04X, power 0x%04X, texture %d, tag %u, flags 0x%02X\n",
            i, m.colour[0], m.colour[1], m.colour[2], m.specular[0], m.specular[1], m.specular[2], m.opacity,
            m.ambientRatio, m.diffuseFactor, m.specularFactor, m.power,
            m.textureIndex == 0xFFFF ? -1 : m.textureIndex, m.tag, m.flags);
    }
    for (size_t i = 0; i < l.parts.size(); ++i) {
        const Wq5PartListing& p = l.parts[i];
        if (p.instance) {
            const float* m = p.transform;
            t +=
                Format("part %zu: instance of part %u, rows (%g %g %g) (%g %g %g) (%g %g %g) (%g %g %g)\n", i,
                       p.source, m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8], m[9], m[10], m[11]);
            continue;
        }
        t += Format(
            "part %zu: box %g %g %g to %g %g %g, u %g to %g, v %g to %g, %u vertices, %u faces, %u words\n",
            i, p.box[0], p.box[1], p.box[2], p.box[3], p.box[4], p.box[5], p.uvRange[0], p.uvRange[1],
            p.uvRange[2], p.uvRange[3], p.vertexCount, p.faceCount, p.wordCount);
        // Goes by the records decoded, not by wordCount, so a stream that broke off shows its
        // words up to the break.
        for (size_t w = 0; w < p.records.size(); ++w) {
            const Wq5StreamRecord& r = p.records[w];
            t += Format("  word %zu: 0x%04X", w, r.control);
            const char* axes[5] = {"x", "y", "z", "u", "v"};
            // Must keep the order of deltaBits in ReadStream, since k also picks the entry of
            // deltas.
            const uint16_t bits[5] = {kStreamDeltaX, kStreamDeltaY, kStreamDeltaZ, kStreamDeltaU,
                                      kStreamDeltaV};
            for (int k = 0; k < 5; ++k)
                if (r.control & bits[k]) t += Format(" d%s %d", axes[k], r.deltas[k]);
            if (r.control & kStreamMaterial) t += Format(" material %u", r.material);
            if (r.closesFace)
                t += Format(" refs %u %u %u face %u %u %u", r.references[0], r.references[1], r.references[2],
                            r.face[0], r.face[1], r.face[2]);
            else
                t += " (vertex only)";
            t += "\n";
        }
    }
    for (const Wq5RecordListing& r : l.records)
        t += Format("record type %u: %u bytes at %zu\n", r.type, r.size, r.offset);
    // ReadTextureTable has cut the list back on failure, so an entry printed here has either a
    // checked image or a checked reference.
    for (size_t i = 0; i < l.textures.size(); ++i) {
        const Wq5TextureEntryListing& e = l.textures[i];
        if (e.sizeWord & kWq5TextureReference)
            t += Format("  texture entry %zu: index %u, same image as entry %u\n", i, e.textureIndex,
                        e.sizeWord & 0x7FFF);
        else
            t += Format("  texture entry %zu: index %u, %u bytes at %zu\n", i, e.textureIndex, e.sizeWord,
                        e.imageOffset);
    }
    if (l.endRecord) t += "end record\n";
    t += l.whole ? "summary: whole\n" : "stopped: " + l.problem + "\n";
    return t;
}
