// The eight drawing style tables (chunks 2 to 9): pens, fills, hatches, line-and-fill styles,
// polygon styles, snap settings, part-list entries and fonts, each stored as fixed-size records.
// Styles that hold other styles store their parts' identifiers in the linked tables, which the
// owner of all tables creates first; writing a table therefore fills the tables it links to.
#pragma once

#include "api/wrappers/drawing_styles.h"
#include "api/wrappers/line_styles.h"
#include "api/wrappers/part_list.h"
#include "persistence/tables/obj_to_id.h"

namespace persistence {

constexpr uint32_t kLineChunk = 2;
constexpr uint32_t kFillChunk = 3;
constexpr uint32_t kHatchChunk = 4;
constexpr uint32_t kLineNFillChunk = 5;
constexpr uint32_t kPolyChunk = 6;
constexpr uint32_t kSnapChunk = 7;
constexpr uint32_t kPartListChunk = 8;
constexpr uint32_t kFontChunk = 9;

// The base table gives ToRecord a buffer of exactly this size, so it must cover the last offset
// used: a line writes byte 100 of its 104. The size also goes into the chunk header, and records
// of another size take the FromShortRecord path. A new field belongs at the end, so that the
// leading bytes of existing records keep their meaning.
constexpr uint32_t kLineRecordSize = 104;
constexpr uint32_t kFillRecordSize = 56;
constexpr uint32_t kHatchRecordSize = 132;
constexpr uint32_t kLineNFillRecordSize = 6;
constexpr uint32_t kPolyRecordSize = 4;
constexpr uint32_t kSnapRecordSize = 20;
constexpr uint32_t kPartListRecordSize = 48;
constexpr uint32_t kFontRecordSize = 28;

// With no Hash or Equal here, CObjToID looks pens up in its ordered map. Two pens share an
// identifier when neither sorts before the other, so the comparison must stay a strict weak
// ordering.
struct qppLineST {
    bool operator()(const qppLine& a, const qppLine& b) const { return a < b; }
};
struct qppFillST {
    bool operator()(const qppFill& a, const qppFill& b) const { return a < b; }
};
struct qppHatchST {
    bool operator()(const qppHatch& a, const qppHatch& b) const { return a < b; }
};
struct qppLineNFillST {
    bool operator()(const qppLineNFill& a, const qppLineNFill& b) const { return a < b; }
};
struct qppPolyST {
    bool operator()(const qppPoly& a, const qppPoly& b) const { return a < b; }
};
struct qppPartListST {
    bool operator()(const qornvis::qppPartList& a, const qornvis::qppPartList& b) const { return a < b; }
};
// Two fonts share an identifier when CompareBytes puts neither below the other.
struct qppFontST {
    bool operator()(const qppFont& a, const qppFont& b) const { return CompareBytes(a, b) < 0; }
};

// A table whose records of another size are laid over a record of the kind's defaults, so that
// fields a shorter record lacks take those defaults.
template <class T, class ST> class CStyleTable : public CObjToID<unsigned short, T, ST> {
public:
    using CObjToID<unsigned short, T, ST>::CObjToID;

protected:
    // Receives a zeroed buffer of GetRecordSize() bytes, so an override stores just the defaults
    // that are not zero.
    virtual void DefaultRecord(BYTE* out) = 0;
    // Serves shorter and longer records alike. A 96-byte line record replaces bytes 0 to 95 and
    // leaves offsets 96 and 100 from the defaults; a 120-byte one is cut to its first 104, and the
    // caller still steps on by 120.
    void FromShortRecord(IqpLoader* loader, const BYTE* record, uint32_t size) override {
        std::vector<BYTE> buffer(this->GetRecordSize(), 0);
        DefaultRecord(buffer.data());
        std::memcpy(buffer.data(), record, std::min<size_t>(size, buffer.size()));
        this->Add(this->FromRecord(loader, buffer.data()));
    }
};

class CqppLineID : public CStyleTable<qppLine, qppLineST> {
public:
    CqppLineID();
    uint32_t GetRecordSize() const override { return kLineRecordSize; }

protected:
    void ToRecord(BYTE* out, IqpSaver* saver, const qppLine& line) override;
    qppLine FromRecord(IqpLoader* loader, const BYTE* record) override;
    void DefaultRecord(BYTE* out) override;
};

class CqppFillID : public CStyleTable<qppFill, qppFillST> {
public:
    CqppFillID();
    uint32_t GetRecordSize() const override { return kFillRecordSize; }

protected:
    void ToRecord(BYTE* out, IqpSaver* saver, const qppFill& fill) override;
    qppFill FromRecord(IqpLoader* loader, const BYTE* record) override;
    void DefaultRecord(BYTE* out) override;
};

class CqppHatchID : public CStyleTable<qppHatch, qppHatchST> {
public:
    explicit CqppHatchID(CqppLineID* lines);
    uint32_t GetRecordSize() const override { return kHatchRecordSize; }

protected:
    void ToRecord(BYTE* out, IqpSaver* saver, const qppHatch& hatch) override;
    qppHatch FromRecord(IqpLoader* loader, const BYTE* record) override;
    void DefaultRecord(BYTE* out) override;

private:
    // Not owned and may be null; the line table has to outlive the use of this one.
    CqppLineID* m_pLines;
};

// Not a CStyleTable: a record shorter than 6 bytes becomes the default object as a whole, with
// none of its bytes read, and a longer one is read by its first 6.
class CqppLineNFillID : public CObjToID<unsigned short, qppLineNFill, qppLineNFillST> {
public:
    // Copies the defaults of the linked tables at once, so those must already be constructed. A
    // null table is replaced by that style's own default.
    CqppLineNFillID(CqppLineID* lines, CqppFillID* fills, CqppHatchID* hatches);
    uint32_t GetRecordSize() const override { return kLineNFillRecordSize; }

protected:
    void ToRecord(BYTE* out, IqpSaver* saver, const qppLineNFill& style) override;
    qppLineNFill FromRecord(IqpLoader* loader, const BYTE* record) override;

private:
    CqppLineID* m_pLines;
    CqppFillID* m_pFills;
    CqppHatchID* m_pHatches;
};

class CqppPolyID : public CObjToID<unsigned short, qppPoly, qppPolyST> {
public:
    explicit CqppPolyID(CqppLineNFillID* styles);
    uint32_t GetRecordSize() const override { return kPolyRecordSize; }

protected:
    void ToRecord(BYTE* out, IqpSaver* saver, const qppPoly& poly) override;
    qppPoly FromRecord(IqpLoader* loader, const BYTE* record) override;

private:
    CqppLineNFillID* m_pStyles;
};

// qppSnap is both the object and its ordering, so the map default-constructs a qppSnap to compare
// with.
class CqppSnapID : public CObjToID<unsigned short, qppSnap, qppSnap> {
public:
    uint32_t GetRecordSize() const override { return kSnapRecordSize; }

protected:
    void ToRecord(BYTE* out, IqpSaver* saver, const qppSnap& snap) override;
    qppSnap FromRecord(IqpLoader* loader, const BYTE* record) override;
};

class CqppPartListID : public CStyleTable<qornvis::qppPartList, qppPartListST> {
public:
    CqppPartListID();
    uint32_t GetRecordSize() const override { return kPartListRecordSize; }

protected:
    void ToRecord(BYTE* out, IqpSaver* saver, const qornvis::qppPartList& entry) override;
    qornvis::qppPartList FromRecord(IqpLoader* loader, const BYTE* record) override;
    void DefaultRecord(BYTE*) override {} // all zero
};

// Derives from CObjToID directly, so a record below 28 bytes gives the default font.
class CqppFontID : public CObjToID<unsigned short, qppFont, qppFontST> {
public:
    uint32_t GetRecordSize() const override { return kFontRecordSize; }

protected:
    void ToRecord(BYTE* out, IqpSaver* saver, const qppFont& font) override;
    qppFont FromRecord(IqpLoader* loader, const BYTE* record) override;
};

// A part-list value as stored: "%f" in the C locale, the empty text for 0.0; and back.
std::string PartListValueText(double value);
double PartListValueFromText(const char* text);

} // namespace persistence
