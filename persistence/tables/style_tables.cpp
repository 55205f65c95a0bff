/*
 * Packs drawing styles into fixed-layout records and unpacks them again; each ToRecord and
 * FromRecord pair shares one set of offsets that must change together. The base table hands
 * ToRecord a zeroed record, so padding needs no store. A style held inside another is replaced by
 * the identifier GetID gives in the linked table, which may add it there, and texts are replaced
 * by the saver's identifiers. Tables with links therefore have to be written before the tables
 * they link to, and read after them.
 */
#include "persistence/tables/style_tables.h"

#include "persistence/container/saver.h"

#include <charconv>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <locale.h>

namespace persistence {

using platform::base::LoadF32;
using platform::base::LoadU16;
using platform::base::LoadU32;
using platform::base::StoreF32;
using platform::base::StoreU16;
using platform::base::StoreU32;

namespace {

uint32_t TextId(IqpSaver* saver, const char* text) {
    return saver ? saver->AddStringText(text) : 0;
}
uint32_t TextId(IqpSaver* saver, const std::string& text) {
    return TextId(saver, text.c_str());
}
uint32_t TextId(IqpSaver* saver, const CString& text) {
    return TextId(saver, static_cast<const char*>(text));
}

// A null loader and a null answer from it both give the empty string, so callers need no check of
// their own.
std::string TextOf(IqpLoader* loader, const BYTE* at) {
    const char* text = loader ? loader->GetStringText(LoadU32(at)) : nullptr;
    return text ? std::string(text) : std::string();
}

int32_t LoadI32(const BYTE* p) {
    return static_cast<int32_t>(LoadU32(p));
}
void StoreI32(BYTE* p, int32_t v) {
    StoreU32(p, static_cast<uint32_t>(v));
}

// A flag takes a whole float, 1.0 or 0.0, so a byte of 7 is written as 1.0 and comes back as 1.
void StoreFlagFloats(BYTE* out, const BYTE (&flags)[4]) {
    for (int i = 0; i < 4; ++i)
        StoreF32(out + 4 * i, flags[i] ? 1.0f : 0.0f);
}
void LoadFlagFloats(const BYTE* at, BYTE (&flags)[4]) {
    for (int i = 0; i < 4; ++i)
        flags[i] = LoadF32(at + 4 * i) != 0.0f ? 1 : 0;
}

qppLine DefaultPen() {
    return qppLine(0xFF000000, 0, 0.0f);
}

} // namespace

// Lines.

CqppLineID::CqppLineID() : CStyleTable(DefaultPen()) {}

// The first word holds the flags in bits 0 to 2, the dash style from bit 8, the start cap in 12 to
// 19, the end cap in 20 to 27, the join in 28 and 29 and the alignment in 30. The masks keep a
// large value out of its neighbour's bits. For example, flagA with dash 2, start cap 1 and join 2
// gives 0x20001201.
void CqppLineID::ToRecord(BYTE* out, IqpSaver*, const qppLine& line) {
    const uint32_t dash = static_cast<uint32_t>(line.dashStyle);
    uint32_t flags = (line.flagA ? 1u : 0u) | (line.flagB ? 2u : 0u) | (line.flagC ? 4u : 0u);
    // The unsigned copy makes a negative style fail this test too. Such styles, and those from 5
    // up, leave the bits zero and are held only by the full integer at offset 96.
    if (dash < 5) flags |= dash << 8;
    flags |= (static_cast<uint32_t>(line.startCap) & 0xFF) << 12;
    flags |= (static_cast<uint32_t>(line.endCap) & 0xFF) << 20;
    flags |= (static_cast<uint32_t>(line.lineJoin) & 3) << 28;
    flags |= (static_cast<uint32_t>(line.penAlignment) & 1) << 30;
    StoreU32(out, flags);
    StoreU32(out + 4, line.color);
    StoreF32(out + 8, line.width);
    const qppLineDecoration& g = line.decoration;
    StoreF32(out + 12, g.number1);
    StoreF32(out + 16, g.number2);
    out[20] = g.byte1;
    for (int i = 0; i < 4; ++i) {
        StoreI32(out + 24 + 4 * i, g.values[i]);
        StoreF32(out + 40 + 4 * i, g.numbers[i]);
    }
    for (int i = 0; i < 6; ++i)
        StoreF32(out + 56 + 4 * i, g.numbers6[i]);
    StoreFlagFloats(out + 80, g.bytes);
    StoreI32(out + 96, line.dashStyle);
    out[100] = g.enabled;
}

qppLine CqppLineID::FromRecord(IqpLoader*, const BYTE* record) {
    qppLine line = DefaultPen();
    const uint32_t flags = LoadU32(record);
    line.flagA = flags & 1;
    line.flagB = (flags >> 1) & 1;
    line.flagC = (flags >> 2) & 1;
    line.dashStyle = static_cast<int32_t>((flags >> 8) & 0xF);
    // Compared unsigned, so negative styles and those from 5 up come from offset 96, while 0 to 4
    // come from the flag bits. Style 7 leaves 0 in the bits and 7 here, and 7 wins.
    if (LoadU32(record + 96) > 4) line.dashStyle = LoadI32(record + 96);
    line.startCap = static_cast<int32_t>((flags >> 12) & 0xFF);
    line.endCap = static_cast<int32_t>((flags >> 20) & 0xFF);
    line.lineJoin = static_cast<int32_t>((flags >> 28) & 3);
    line.penAlignment = static_cast<int32_t>((flags >> 30) & 1);
    line.color = LoadU32(record + 4);
    line.width = LoadF32(record + 8);
    qppLineDecoration& g = line.decoration;
    g.number1 = LoadF32(record + 12);
    g.number2 = LoadF32(record + 16);
    g.byte1 = record[20];
    for (int i = 0; i < 4; ++i) {
        g.values[i] = LoadI32(record + 24 + 4 * i);
        g.numbers[i] = LoadF32(record + 40 + 4 * i);
    }
    for (int i = 0; i < 6; ++i)
        g.numbers6[i] = LoadF32(record + 56 + 4 * i);
    LoadFlagFloats(record + 80, g.bytes);
    g.enabled = record[100];
    return line;
}

void CqppLineID::DefaultRecord(BYTE* out) {
    ToRecord(out, nullptr, DefaultPen());
    // Has to follow ToRecord, which fills these bytes: a record shorter than 12 bytes then reads
    // its missing fields as zero, while a missing decoration still comes from the default pen.
    std::memset(out, 0, 12); // flags, colour and width
}

// Fills.

CqppFillID::CqppFillID() : CStyleTable(qppFill()) {}

namespace {

// Fills offsets 0 to 44 of the fill record. Bytes 1 to 3 and 45 to 47 are padding and keep the
// zeros of the caller's buffer.
void StoreBrush(BYTE* out, const qppFillSettings& s) {
    out[0] = s.version;
    StoreI32(out + 4, s.value1);
    StoreU32(out + 8, s.color1);
    StoreU32(out + 12, s.color2);
    StoreI32(out + 16, s.value2);
    StoreF32(out + 20, s.number1);
    StoreI32(out + 24, s.value3);
    StoreF32(out + 28, s.number2);
    StoreF32(out + 32, s.number3);
    StoreF32(out + 36, s.number4);
    StoreF32(out + 40, s.number5);
    out[44] = s.flag1;
}

qppFillSettings LoadBrush(const BYTE* at) {
    qppFillSettings s;
    s.version = at[0];
    s.value1 = LoadI32(at + 4);
    s.color1 = LoadU32(at + 8);
    s.color2 = LoadU32(at + 12);
    s.value2 = LoadI32(at + 16);
    s.number1 = LoadF32(at + 20);
    s.value3 = LoadI32(at + 24);
    s.number2 = LoadF32(at + 28);
    s.number3 = LoadF32(at + 32);
    s.number4 = LoadF32(at + 36);
    s.number5 = LoadF32(at + 40);
    s.flag1 = at[44];
    return s;
}

} // namespace

void CqppFillID::ToRecord(BYTE* out, IqpSaver* saver, const qppFill& fill) {
    StoreBrush(out, fill.fill.settings);
    StoreU32(out + 48, TextId(saver, fill.name));
    out[52] = fill.flag4;
    out[53] = fill.fill.flag2;
    out[54] = fill.fill.flag3;
}

qppFill CqppFillID::FromRecord(IqpLoader* loader, const BYTE* record) {
    qppFill fill;
    fill.fill.settings = LoadBrush(record);
    // Any nonzero byte becomes 1 for these two flags, while flag4 is kept as stored.
    fill.fill.flag2 = record[53] ? 1 : 0;
    fill.fill.flag3 = record[54] ? 1 : 0;
    fill.name = TextOf(loader, record + 48);
    // These two values have no place in the record, so a fill read back has 0 in both.
    fill.value4 = 0;
    fill.value5 = 0;
    fill.flag4 = record[52];
    return fill;
}

void CqppFillID::DefaultRecord(BYTE* out) {
    StoreBrush(out, qppFillSettings());
    // flag2 defaults to on: a record of 48 bytes ends before offset 53 and so reads with flag2
    // set, flag3 and flag4 clear.
    out[53] = 1;
}

// Hatches.

CqppHatchID::CqppHatchID(CqppLineID* lines) : CStyleTable(qppHatch(0)), m_pLines(lines) {}

namespace {

// Takes the start of the whole hatch record, not of the pattern: the offsets run from 32 to 128,
// matching those in FromRecord.
void StorePattern(BYTE* out, const qppHatchPattern& p) {
    StoreI32(out + 32, p.value1);
    StoreF32(out + 36, p.number1);
    StoreF32(out + 40, p.number2);
    StoreF32(out + 44, p.number3);
    out[48] = p.byte1;
    out[49] = p.byte2;
    for (int i = 0; i < 4; ++i) {
        StoreU32(out + 52 + 4 * i, p.colors[i]);
        StoreF32(out + 68 + 4 * i, p.numbers[i]);
    }
    for (int i = 0; i < 6; ++i)
        StoreF32(out + 84 + 4 * i, p.numbers6[i]);
    StoreFlagFloats(out + 108, p.bytes);
    StoreI32(out + 124, p.value2);
    out[128] = p.byte3;
}

} // namespace

void CqppHatchID::ToRecord(BYTE* out, IqpSaver*, const qppHatch& hatch) {
    // Bits 0 to 3 mark the enabled families and bit 4 holds hatch.flag, so families 0 and 2 with
    // the flag set give 0x15. The spacing of a disabled family is stored all the same.
    uint32_t flags = hatch.flag ? 0x10u : 0u;
    for (int i = 0; i < 4; ++i) {
        if (hatch.families[i].enabled) flags |= 1u << i;
        StoreF32(out + 4 + 4 * i, hatch.families[i].spacing);
    }
    StoreU32(out, flags);
    // GetID adds the line when the table holds no equal one, so the line table's size is final
    // only after the hatches are written. A full line table answers 0, and its own WriteChunk then
    // fails.
    StoreU16(out + 20, m_pLines ? m_pLines->GetID(hatch.line) : 0);
    StoreF32(out + 24, hatch.number);
    StorePattern(out, hatch.pattern);
}

qppHatch CqppHatchID::FromRecord(IqpLoader*, const BYTE* record) {
    qppHatch hatch(0);
    const uint32_t flags = LoadU32(record);
    for (int i = 0; i < 4; ++i) {
        hatch.families[i].enabled = (flags >> i) & 1;
        hatch.families[i].spacing = LoadF32(record + 4 + 4 * i);
    }
    hatch.flag = (flags >> 4) & 1;
    // An identifier beyond the line table gives the default pen, which is what every hatch would
    // get if the lines were not read first.
    if (m_pLines) hatch.line = m_pLines->GetObject(LoadU16(record + 20));
    hatch.number = LoadF32(record + 24);
    qppHatchPattern& p = hatch.pattern;
    p.value1 = LoadI32(record + 32);
    p.number1 = LoadF32(record + 36);
    p.number2 = LoadF32(record + 40);
    p.number3 = LoadF32(record + 44);
    p.byte1 = record[48];
    p.byte2 = record[49];
    for (int i = 0; i < 4; ++i) {
        p.colors[i] = LoadU32(record + 52 + 4 * i);
        p.numbers[i] = LoadF32(record + 68 + 4 * i);
    }
    for (int i = 0; i < 6; ++i)
        p.numbers6[i] = LoadF32(record + 84 + 4 * i);
    LoadFlagFloats(record + 108, p.bytes);
    p.value2 = LoadI32(record + 124);
    p.byte3 = record[128];
    return hatch;
}

// A record of 32 bytes takes the whole default pattern. Fields before offset 32 default to zero,
// so a record lacking them has line identifier 0.
void CqppHatchID::DefaultRecord(BYTE* out) {
    StorePattern(out, qppHatchPattern());
}

// Lines and fills.

CqppLineNFillID::CqppLineNFillID(CqppLineID* lines, CqppFillID* fills, CqppHatchID* hatches)
    : CObjToID(qppLineNFill(lines ? lines->GetDefault() : DefaultPen(),
                            fills ? fills->GetDefault() : qppFill(),
                            hatches ? hatches->GetDefault() : qppHatch(0))),
      m_pLines(lines), m_pFills(fills), m_pHatches(hatches) {}

// Adding a hatch here does not yet add the hatch's own line; that happens when the hatch table
// writes its records. The hatch table therefore has to follow this one, and the line table has to
// follow both.
void CqppLineNFillID::ToRecord(BYTE* out, IqpSaver*, const qppLineNFill& style) {
    StoreU16(out, m_pLines ? m_pLines->GetID(style.line) : 0);
    StoreU16(out + 2, m_pFills ? m_pFills->GetID(style.fill) : 0);
    StoreU16(out + 4, m_pHatches ? m_pHatches->GetID(style.hatch) : 0);
}

qppLineNFill CqppLineNFillID::FromRecord(IqpLoader*, const BYTE* record) {
    // Starting from m_default leaves the default part in place wherever a linked table is null.
    qppLineNFill style = m_default;
    if (m_pLines) style.line = m_pLines->GetObject(LoadU16(record));
    if (m_pFills) style.fill = m_pFills->GetObject(LoadU16(record + 2));
    if (m_pHatches) style.hatch = m_pHatches->GetObject(LoadU16(record + 4));
    return style;
}

// Polygons.

CqppPolyID::CqppPolyID(CqppLineNFillID* styles)
    : CObjToID(qppPoly(styles ? styles->GetDefault() : qppLineNFill(), 0)), m_pStyles(styles) {}

void CqppPolyID::ToRecord(BYTE* out, IqpSaver*, const qppPoly& poly) {
    StoreU16(out, m_pStyles ? m_pStyles->GetID(poly.style) : 0);
    out[2] = poly.style.line.flagB;
}

qppPoly CqppPolyID::FromRecord(IqpLoader*, const BYTE* record) {
    qppPoly poly = m_default;
    if (m_pStyles) poly.style = m_pStyles->GetObject(LoadU16(record));
    // Has to follow the assignment of the style, which would overwrite it: byte 2 of the record
    // wins over the flagB of the linked style's line.
    poly.style.line.flagB = record[2];
    // The version is not stored in the record; polygons read from a record get this constant.
    poly.version = kStyleRecordVersion;
    return poly;
}

// Snap settings.

void CqppSnapID::ToRecord(BYTE* out, IqpSaver*, const qppSnap& snap) {
    // Bytes 5 to 7 and 13 to 15 stay zero as padding, which puts the integer and the float at
    // multiples of 4.
    out[0] = snap.version;
    std::memcpy(out + 1, snap.settings, 4);
    StoreI32(out + 8, snap.value);
    out[12] = snap.flag;
    StoreF32(out + 16, snap.angle);
}

qppSnap CqppSnapID::FromRecord(IqpLoader*, const BYTE* record) {
    qppSnap snap;
    snap.version = record[0];
    std::memcpy(snap.settings, record + 1, 4);
    snap.value = LoadI32(record + 8);
    snap.flag = record[12];
    snap.angle = LoadF32(record + 16);
    return snap;
}

// Part lists.

namespace {

// Switches this thread to the "C" numeric conventions while it lives; other threads' locale is
// never switched under them.
class CNumericScope {
public:
    // uselocale acts on the calling thread and returns the locale it replaced, which the
    // destructor puts back; a scope must therefore end on the thread that began it.
    CNumericScope() : m_previous(uselocale(Locale())) {}
    ~CNumericScope() { uselocale(m_previous); }
    CNumericScope(const CNumericScope&) = delete;
    CNumericScope& operator=(const CNumericScope&) = delete;

private:
    static locale_t Locale() {
        // Created once, on first use, and shared by later scopes in all threads. It is not freed,
        // so the handle stays valid for them.
        static const locale_t c = newlocale(LC_NUMERIC_MASK, "C", nullptr);
        return c;
    }
    locale_t m_previous;
};

} // namespace

std::string PartListValueText(double value) {
    // Minus zero compares equal too and gives the empty text. Other values keep six decimals: 2.5
    // gives "2.500000", and 0.0000001 gives "0.000000", which reads back as 0.0.
    if (value == 0.0) return std::string();
    char text[400]; // "%f" of the largest double needs 317 characters
    int n = 0;
    {
        // In a locale with a decimal comma 2.5 would become "2,500000", and reading that in the C
        // locale would stop at the comma and give 2.
        CNumericScope scope;
        n = std::snprintf(text, sizeof text, "%f", value);
    }
    // snprintf answers the length it needed, not what fitted, hence the cap at 399 characters; a
    // negative answer means failure and gives the empty text.
    return n > 0 ? std::string(text, std::min<size_t>(static_cast<size_t>(n), sizeof text - 1))
                 : std::string();
}

double PartListValueFromText(const char* text) {
    if (text == nullptr || *text == '\0') return 0.0;
    CNumericScope scope;
    // Reads the longest leading number and ignores the rest: "12abc" gives 12, and a text without
    // a number gives 0.0.
    return std::strtod(text, nullptr);
}

CqppPartListID::CqppPartListID() : CStyleTable(qornvis::qppPartList(0, 0)) {}

void CqppPartListID::ToRecord(BYTE* out, IqpSaver* saver, const qornvis::qppPartList& entry) {
    out[0] = entry.codeA;
    out[1] = entry.codeB;
    // The order here fixes the offsets, text1 at 4 up to text6 at 24, and must match the array in
    // FromRecord.
    const CString* texts[] = {&entry.text1, &entry.text2, &entry.text3,
                              &entry.text4, &entry.text5, &entry.text6};
    for (int i = 0; i < 6; ++i)
        StoreU32(out + 4 + 4 * i, TextId(saver, *texts[i]));
    out[28] = entry.codeC;
    out[29] = entry.finalCode;
    // Stored inverted: byte 30 is 1 when codeD is 0. FromRecord inverts it back, so a codeD of 5
    // is stored as 0 and returns as 1, as does a byte missing from a shorter record.
    out[30] = entry.codeD == 0 ? 1 : 0;
    out[32] = entry.valueFlag;
    StoreU32(out + 36, TextId(saver, PartListValueText(entry.value)));
    StoreU32(out + 40, TextId(saver, entry.text7));
    StoreU32(out + 44, TextId(saver, entry.text8));
}

qornvis::qppPartList CqppPartListID::FromRecord(IqpLoader* loader, const BYTE* record) {
    qornvis::qppPartList entry(record[0], record[1]);
    CString* texts[] = {&entry.text1, &entry.text2, &entry.text3, &entry.text4, &entry.text5, &entry.text6};
    for (int i = 0; i < 6; ++i)
        *texts[i] = TextOf(loader, record + 4 + 4 * i).c_str();
    entry.codeC = record[28];
    entry.finalCode = record[29];
    entry.codeD = record[30] == 0 ? 1 : 0;
    entry.valueFlag = record[32];
    entry.value = PartListValueFromText(TextOf(loader, record + 36).c_str());
    entry.text7 = TextOf(loader, record + 40).c_str();
    entry.text8 = TextOf(loader, record + 44).c_str();
    return entry;
}

// Fonts.

void CqppFontID::ToRecord(BYTE* out, IqpSaver* saver, const qppFont& font) {
    const LOGFONTA& d = font.description;
    // The weight shrinks to one bit: 900 comes back as 700, and 300 as 400.
    uint32_t flags = d.lfWeight >= 700 ? 1u : 0u;
    if (d.lfItalic) flags |= 2;
    if (d.lfUnderline) flags |= 4;
    if (d.lfStrikeOut) flags |= 8;
    if (font.byte1) flags |= 0x10;
    if (font.byte2) flags |= 0x20;
    if (font.last) flags |= 0x40;
    StoreU32(out, flags);
    // The bound keeps the length inside the array even when the face name has no terminator.
    const size_t n = strnlen(d.lfFaceName, sizeof d.lfFaceName - 1);
    StoreU32(out + 4, TextId(saver, std::string(d.lfFaceName, n)));
    // The floats are not in index order: numbers[2] and numbers[3] come first, then numbers[0] and
    // numbers[1].
    StoreF32(out + 8, font.numbers[2]);
    StoreF32(out + 12, font.numbers[3]);
    StoreF32(out + 16, font.numbers[0]);
    StoreF32(out + 20, font.numbers[1]);
    StoreI32(out + 24, font.value);
}

qppFont CqppFontID::FromRecord(IqpLoader* loader, const BYTE* record) {
    qppFont font(LoadF32(record + 12), LoadI32(record + 24), LoadF32(record + 8));
    if (const char* face = loader ? loader->GetStringText(LoadU32(record + 4)) : nullptr)
        font.SetFaceName(face);
    const uint32_t flags = LoadU32(record);
    // Set after the constructor and SetFaceName, so the stored flags win over whatever those left
    // in these fields. Description fields not set here, such as the height, have no place in the
    // record.
    LOGFONTA& d = font.description;
    d.lfWeight = (flags & 1) ? 700 : 400;
    d.lfItalic = (flags >> 1) & 1;
    d.lfUnderline = (flags >> 2) & 1;
    d.lfStrikeOut = (flags >> 3) & 1;
    font.byte1 = (flags >> 4) & 1;
    font.byte2 = (flags >> 5) & 1;
    font.last = (flags >> 6) & 1;
    font.numbers[0] = LoadF32(record + 16);
    font.numbers[1] = LoadF32(record + 20);
    return font;
}

} // namespace persistence
