/*
 * Serializes a tree of nodes into the bytes of an X file, as text or as binary tokens. Write
 * builds a 16-byte header, then the whole body in one buffer, walking each node depth first:
 * fields, children, references. Both walkers keep that order, so the two forms describe the same
 * objects. Compression comes last and works on the finished body, so neither walker has to know of
 * it.
 */
#include "tests/support/xfile_writer.h"

#include "tests/support/byte_writers.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace xfile_writer {
namespace {

// Binary token numbers of the X file format.
enum : uint16_t {
    kName = 1,
    kString = 2,
    kInteger = 3,
    kGuid = 5,
    kIntegerList = 6,
    kFloatList = 7,
    kOBrace = 10,
    kCBrace = 11,
    kSemicolon = 20,
    kTemplate = 31,
    kFloat = 42,
};

class Bytes {
public:
    void U16(uint16_t v) { wq5test::PutU16(out, v); }
    void U32(uint32_t v) { wq5test::PutU32(out, v); }
    void F32(float f) { wq5test::PutF32(out, f); }
    // The bits go out as two 32-bit halves, low half first: 1.0 (0x3FF0000000000000) becomes
    // U32(0), then U32(0x3FF00000).
    void F64(double d) {
        uint64_t bits;
        std::memcpy(&bits, &d, 8);
        U32(uint32_t(bits));
        U32(uint32_t(bits >> 32));
    }
    void raw(std::initializer_list<uint8_t> b) { out.insert(out.end(), b); }
    void text(const std::string& s) { wq5test::PutText(out, s, false); }
    // A length-prefixed record, used for names and strings alike: "Mesh" under kName is the token
    // 1, the count 4 and the four characters.
    void name(uint16_t token, const std::string& s) {
        U16(token);
        U32(uint32_t(s.size()));
        text(s);
    }
    std::vector<uint8_t> out;
};

// Nine significant digits bring a 32-bit float back exactly, seventeen a 64-bit one: 0.1 prints as
// "0.1" or as "0.10000000000000001". Integers get neither point nor exponent.
std::string Number(double v, bool integer, bool doubles) {
    char buffer[40];
    if (integer)
        std::snprintf(buffer, sizeof buffer, "%.0f", v);
    else
        std::snprintf(buffer, sizeof buffer, doubles ? "%.17g" : "%.9g", v);
    return buffer;
}

// Commas part the numbers of a field and one semicolon ends it: Ints({3, 4}) becomes "3,4;", and
// an empty list leaves a bare ";".
void WriteText(const Node& n, int depth, bool doubles, std::string& out) {
    const std::string indent(static_cast<size_t>(depth) * 2, ' ');
    out += indent + n.type + (n.name.empty() ? "" : " " + n.name) + " {\n";
    for (const Field& f : n.fields) {
        out += indent + "  ";
        if (f.kind == Field::Kind::String) {
            out += "\"" + f.text + "\";\n";
            continue;
        }
        for (size_t i = 0; i < f.numbers.size(); ++i)
            out += (i ? "," : "") + Number(f.numbers[i], f.kind == Field::Kind::Ints, doubles);
        out += ";\n";
    }
    for (const Node& c : n.children)
        WriteText(c, depth + 1, doubles, out);
    for (const std::string& r : n.references)
        out += indent + "  { " + r + " }\n";
    out += indent + "}\n";
}

void WriteBinary(const Node& n, bool doubles, Bytes& out) {
    out.name(kName, n.type);
    if (!n.name.empty()) out.name(kName, n.name);
    out.U16(kOBrace);
    for (const Field& f : n.fields) {
        if (f.kind == Field::Kind::String) {
            out.name(kString, f.text);
            out.U16(kSemicolon);
        } else if (f.kind == Field::Kind::Ints && f.numbers.size() == 1) {
            // A lone integer has its own token and no count. A lone float goes through the list
            // branch below with a count of 1, as does an empty integer list with a count of 0.
            out.U16(kInteger);
            out.U32(uint32_t(f.numbers[0]));
        } else {
            out.U16(f.kind == Field::Kind::Ints ? kIntegerList : kFloatList);
            out.U32(uint32_t(f.numbers.size()));
            for (double v : f.numbers) {
                if (f.kind == Field::Kind::Ints)
                    out.U32(uint32_t(v));
                else if (doubles)
                    out.F64(v);
                else
                    out.F32(float(v));
            }
        }
    }
    for (const Node& c : n.children)
        WriteBinary(c, doubles, out);
    // A reference is a name in braces of its own; the missing type before the brace sets it apart
    // from a nested object.
    for (const std::string& r : n.references) {
        out.U16(kOBrace);
        out.name(kName, r);
        out.U16(kCBrace);
    }
    out.U16(kCBrace);
}

// MSZIP: blocks of at most 32 KB, each "CK" and a raw deflate stream whose dictionary is the
// previous block.
std::vector<uint8_t> Compress(const std::vector<uint8_t>& body) {
    Bytes out;
    // The size is that of the whole unpacked file, so the 16 header bytes, which are not in the
    // body, are added. A 70000-byte body gives 70016 here and blocks of 32768, 32768 and 4464
    // bytes; an empty body gives 16 and no block.
    out.U32(uint32_t(body.size() + 16));
    for (size_t at = 0; at < body.size(); at += 32768) {
        const size_t n = std::min<size_t>(32768, body.size() - at);
        z_stream z{};
        deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
        // The dictionary is the previous block's unpacked bytes and must be set before the first
        // deflate call. `at` is a multiple of 32768, so a non-zero one has a full block behind it.
        if (at) deflateSetDictionary(&z, body.data() + at - 32768, 32768);
        std::vector<uint8_t> packed(deflateBound(&z, uLong(n)));
        z.next_in = const_cast<uint8_t*>(body.data() + at);
        z.avail_in = uInt(n);
        z.next_out = packed.data();
        z.avail_out = uInt(packed.size());
        deflate(&z, Z_FINISH);
        packed.resize(z.total_out);
        deflateEnd(&z);
        out.U16(uint16_t(n));
        // The packed size counts the two bytes of "CK" too.
        out.U16(uint16_t(packed.size() + 2));
        out.raw({'C', 'K'});
        out.out.insert(out.out.end(), packed.begin(), packed.end());
    }
    return out.out;
}

} // namespace

std::vector<uint8_t> Write(const std::vector<Node>& nodes, const Options& o) {
    const bool text = o.form == Form::Text;
    std::string header = "xof 0303";
    // The tags are padded to four characters, which keeps the header at 8 + 4 + 4 = 16 bytes, the
    // number Compress adds.
    header += o.compressed ? (text ? "tzip" : "bzip") : (text ? "txt " : "bin ");
    header += o.doubles ? "0064" : "0032";
    std::vector<uint8_t> body;
    if (text) {
        std::string s = "\n";
        if (o.templates)
            s += "template Coords2d {\n <F6F23F44-7686-11cf-8F52-0040333594A3>\n FLOAT u;\n FLOAT v;\n}\n\n";
        for (const Node& n : nodes)
            WriteText(n, 0, o.doubles, s);
        body.assign(s.begin(), s.end());
    } else {
        Bytes b;
        if (o.templates) {
            b.U16(kTemplate);
            b.name(kName, "Coords2d");
            b.U16(kOBrace);
            b.U16(kGuid);
            for (int i = 0; i < 16; ++i)
                b.raw({uint8_t(i)});
            for (const char* member : {"u", "v"}) {
                b.U16(kFloat);
                b.name(kName, member);
                b.U16(kSemicolon);
            }
            b.U16(kCBrace);
        }
        for (const Node& n : nodes)
            WriteBinary(n, o.doubles, b);
        body = std::move(b.out);
    }
    std::vector<uint8_t> out(header.begin(), header.end());
    const std::vector<uint8_t> rest = o.compressed ? Compress(body) : body;
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
}

} // namespace xfile_writer
