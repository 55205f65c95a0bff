// Reading the part file form: records of key=value fields, one per line, BREP payloads of a
// stated length, and a closing digest (docs/nxopen-part-files.md); writing is in
// partfile_write.cpp.
#include "platform/nxopen/model/partfile.h"

#include "platform/nxopen/model/ops.h"
#include "platform/nxopen/model/partfile_digest.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <tuple>
#include <unordered_map>

#include <unistd.h>

namespace nxopen::model {

using partfile::Digest;
using partfile::Hex;

namespace {

// Caps a part file at 2^30 = 1073741824 bytes. ReadPartText tests a file's size against it before
// taking memory for the text, and ReadRecords tests the text again, which also covers text that
// came from the vault or straight from a caller.
constexpr size_t kMaxFile = size_t(1) << 30;
// Bounds the items of one comma-separated list, 2^24 = 16777216, and the line count a note may
// state, so that one record cannot make the reader build lists without end.
constexpr size_t kMaxList = size_t(1) << 24;

// A record as the text holds it: its kind, its fields sorted by name (names and the BREP text are
// views of the file's text, which outlives the reading), and the BREP text after a brep or import
// record.
struct Record {
    std::string_view kind;
    // Names are views, but values are strings of their own, because a quoted value is unescaped
    // while it is read and may differ from the file's bytes. Parse leaves the list sorted and
    // without duplicates, which Find relies on.
    std::vector<std::pair<std::string_view, std::string>> fields;
    std::string_view payload;

    // The field's index, or fields.size() when the record has none of that name.
    size_t Find(std::string_view key) const {
        // Binary search by name, so it holds only after Parse has sorted the fields. The lower
        // bound may be the next greater name, hence the equality test before the index is
        // returned.
        const auto it =
            std::lower_bound(fields.begin(), fields.end(), key,
                             [](const auto& field, std::string_view k) { return field.first < k; });
        return it != fields.end() && it->first == key ? static_cast<size_t>(it - fields.begin())
                                                      : fields.size();
    }
    // Looks without obligation: an absent field gives null instead of a refusal, and the field is
    // not marked as read. Code that consumes a field has to go through Fields::Str, or
    // RefuseUnread will later object to it.
    const std::string* Value(std::string_view key) const {
        const size_t at = Find(key);
        return at == fields.size() ? nullptr : &fields[at].second;
    }
};

// Carries every refusal of the text out of the nested readers. ReadPart and ReadPartAttributes
// catch it and hand its message to the caller; the class is local to this file, so no refusal
// leaves as an exception. The text is in message, as what() is not overridden.
class Refused : public std::exception {
public:
    explicit Refused(std::string m) : message(std::move(m)) {}
    std::string message;
};

// Splits a record line into its kind and key=value fields.
Record Parse(std::string_view line, size_t lineNo) {
    Record r;
    size_t i = 0;
    auto fail = [&](const std::string& what) {
        throw Refused("line " + std::to_string(lineNo) + ": " + what);
    };
    // The kind runs to the first blank. A line without a blank is a record with a kind and no
    // fields, which is accepted here and judged by whoever reads the record.
    while (i < line.size() && line[i] != ' ')
        ++i;
    r.kind = line.substr(0, i);
    while (i < line.size()) {
        // Each round starts on the blank before a field. After a quoted value the next character
        // must therefore be a blank or the line's end: a="x"b=1 is refused here, and a blank at
        // the end of a line fails just below for want of an '='.
        if (line[i] != ' ') fail("fields are separated by one blank");
        ++i;
        const size_t eq = line.find('=', i);
        if (eq == std::string_view::npos) fail("a field has no '='");
        const std::string_view key = line.substr(i, eq - i);
        // A name holding a blank means that a field before the '=' had none of its own, or that
        // two blanks stood together: "part  units=1" gives the key " units" and is refused.
        if (key.empty() || key.find(' ') != std::string_view::npos) fail("a field has no name");
        i = eq + 1;
        std::string value;
        if (i < line.size() && line[i] == '"') {
            ++i;
            for (;;) {
                if (i >= line.size()) fail("a text has no closing quote");
                const char c = line[i++];
                if (c == '"') break;
                if (c != '\\') {
                    value += c;
                    continue;
                }
                if (i >= line.size()) fail("a text ends in an escape");
                const char e = line[i++];
                value += e == 'n' ? '\n' : e == 'r' ? '\r' : e;
            }
        } else {
            // An unquoted value ends at the next blank or at the line's end, where find returns
            // npos and min turns that into the length. For "id=5 kind=curve" the value is "5" and
            // i rests on the blank. The value may be empty, as in "parents=".
            const size_t end = std::min(line.find(' ', i), line.size());
            value = std::string(line.substr(i, end - i));
            i = end;
        }
        r.fields.emplace_back(key, std::move(value));
    }
    // Sorting serves both Find and the duplicate test below, since equal names end up side by
    // side. The order the fields had in the line is lost, so no reader may depend on it.
    std::stable_sort(r.fields.begin(), r.fields.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t k = 1; k < r.fields.size(); ++k)
        if (r.fields[k - 1].first == r.fields[k].first) fail("a field appears twice");
    return r;
}

// Typed access to a record's fields; every value is checked.
class Fields {
public:
    // Keeps a reference to the record, which must outlive this object. The line number is only for
    // the messages.
    Fields(const Record& r, size_t line) : r_(r), line_(line) {}
    bool Has(const char* key) const { return r_.Find(key) < r_.fields.size(); }
    // The one door to a field's value: it refuses an absent field and marks a present one as read.
    // The typed readers below come through here, so whatever they take counts for RefuseUnread.
    // The reference returned points into the record.
    const std::string& Str(const char* key) const {
        const size_t at = r_.Find(key);
        if (at == r_.fields.size()) Fail(std::string("the field '") + key + "' is missing");
        // The marks are made at the first read. A record of which nothing was read has an empty
        // list, so RefuseUnread compares the index with its size before it looks.
        if (read_.empty()) read_.assign(r_.fields.size(), false);
        read_[at] = true;
        return r_.fields[at].second;
    }
    // Refuses a field the record's reading did not take (besides those named): a field the
    // session does not know, or one its record of that kind does not have.
    void RefuseUnread(std::initializer_list<const char*> alsoKnown = {}) const {
        // Has does not mark a field, so an optional field must also be read to be accepted. A
        // feature whose rkind is not kInstance but which carries "xform" is refused this way,
        // because ReadFeature reads that field for kInstance alone.
        for (size_t at = 0; at < r_.fields.size(); ++at) {
            const std::string_view key = r_.fields[at].first;
            if (at < read_.size() && read_[at]) continue;
            if (std::none_of(alsoKnown.begin(), alsoKnown.end(), [&](const char* k) { return key == k; })) {
                const std::string* kind = r_.kind == "object" ? r_.Value("kind") : nullptr;
                Fail(
                    "the field '" + std::string(key) + "' does not belong to " +
                    (kind ? "an object of kind '" + *kind + "'" : "a '" + std::string(r_.kind) + "' record"));
            }
        }
    }
    // The whole text must be the number: "12x", "+5" and " 5" all fail, as does a number too large
    // for 64 bits. The range is checked before the value is returned, so a caller may narrow it to
    // int when its bounds fit one.
    int64_t Int(const char* key, int64_t lo, int64_t hi) const {
        const std::string& s = Str(key);
        int64_t v = 0;
        auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
        if (ec != std::errc() || p != s.data() + s.size() || v < lo || v > hi)
            Fail(std::string("the field '") + key + "' is not a number in range");
        return v;
    }
    bool Bool(const char* key) const { return Int(key, 0, 1) != 0; }
    double Num(const char* key) const {
        const std::string& s = Str(key);
        return ParseDouble(s, key);
    }
    // The count must match exactly; a vector with two or four numbers is refused, not padded or
    // cut. An empty value gives no numbers and so fails too.
    template <size_t N> std::array<double, N> Nums(const char* key) const {
        const std::vector<double> v = Reals(key);
        if (v.size() != N) Fail(std::string("the field '") + key + "' has the wrong count of numbers");
        std::array<double, N> out{};
        for (size_t i = 0; i < N; ++i)
            out[i] = v[i];
        return out;
    }
    std::vector<double> Reals(const char* key) const {
        std::vector<double> out;
        for (const std::string& part : Split(Str(key)))
            out.push_back(ParseDouble(part, key));
        return out;
    }
    // The range joins two uses, signed 32-bit numbers and unsigned 32-bit object ids. A caller
    // that needs less narrows it itself, as ReadPartRecord does for the drafting preferences and
    // ObjectIds::Tags for references.
    std::vector<int64_t> Ints(const char* key) const {
        std::vector<int64_t> out;
        for (const std::string& part : Split(Str(key))) {
            int64_t v = 0;
            auto [p, ec] = std::from_chars(part.data(), part.data() + part.size(), v);
            if (ec != std::errc() || p != part.data() + part.size() || v < INT32_MIN || v > UINT32_MAX)
                Fail(std::string("the field '") + key + "' holds a bad number");
            out.push_back(v);
        }
        return out;
    }
    [[noreturn]] void Fail(const std::string& what) const {
        throw Refused("line " + std::to_string(line_) + ": " + what);
    }

private:
    double ParseDouble(const std::string& s, const char* key) const {
        // The empty text needs its own test: strtod would consume nothing, the end pointer would
        // equal the start plus a size of 0, and the field would read as 0.
        if (s.empty() || s.size() > 40) Fail(std::string("the field '") + key + "' holds a bad number");
        char* end = nullptr;
        const double v = std::strtod(s.c_str(), &end);
        // strtod also accepts "inf" and "nan" and turns an overflow such as 1e999 into infinity.
        // The isfinite test refuses them, so geometry read from a file holds finite numbers only.
        if (end != s.c_str() + s.size() || !std::isfinite(v))
            Fail(std::string("the field '") + key + "' holds a bad number");
        return v;
    }
    // An empty text is a list of no items. Otherwise there is one item more than there are commas:
    // "1,,2" gives three and "1," gives two, and the empty ones are then refused by the number
    // readers.
    std::vector<std::string> Split(const std::string& s) const {
        std::vector<std::string> out;
        if (s.empty()) return out;
        size_t start = 0;
        for (;;) {
            const size_t comma = s.find(',', start);
            out.push_back(s.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
            if (out.size() > kMaxList) Fail("a list is too long");
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
        return out;
    }
    const Record& r_;
    size_t line_;
    // Mutable, because the readers are const and still have to note what they took.
    mutable std::vector<bool> read_; // by field, once one was read
};

struct Loaded {
    Fields fields;
    const Record& record;
};

// A record's line as the file holds it, with its number, its kind and the BREP text after it.
// Records are kept so until they are read: a part of hundreds of thousands of records holds its
// lines, not their fields, while it is checked.
struct Line {
    // These views point into the text given to ReadRecords, so that text must outlive the records.
    // Pending keeps the payload views even longer, until the shapes are read.
    std::string_view text;
    size_t number;
    std::string_view kind;
    std::string_view payload;
};
using Records = std::vector<Line>;

// Parses the line again, which ReadRecords has already done once to check it, so a line that got
// this far parses the same way here. The payload has to be attached by hand because it lies
// outside the record's own line.
Record Parsed(const Line& line) {
    Record r = Parse(line.text, line.number);
    r.payload = line.payload;
    return r;
}

// The records of part text, each line checked; payloads follow their record. Refused unless the
// digest closes the text and matches it.
Records ReadRecords(std::string_view text) {
    if (text.size() > kMaxFile) throw Refused("the file is too large");
    // Any other file (an empty one too) is told apart by its first line before its digest is asked.
    if (text.substr(0, kPartFileMagic.size() + 1) != std::string(kPartFileMagic) + "\n")
        throw Refused("not a part file of this session");
    // The digest line closes the file; everything before it must hash to it.
    if (text.size() < 25 || text.back() != '\n') throw Refused("the file is cut short (no digest)");
    // The search starts before the final newline and runs backwards, so it finds the last "digest
    // " in the text. It must also stand at the start of a line; the word inside some earlier field
    // is not taken for the closing line.
    const size_t digestAt = text.rfind("digest ", text.size() - 2);
    if (digestAt == std::string_view::npos || (digestAt > 0 && text[digestAt - 1] != '\n'))
        throw Refused("the file is cut short (no digest)");
    const std::string_view body = text.substr(0, digestAt);
    // Skips the 7 characters of "digest " and leaves out the final newline. With the digest line
    // at 100 in a text of 124 bytes, the stated value is 124 - 100 - 8 = 16 characters, from 107
    // to 122.
    const std::string_view stated = text.substr(digestAt + 7, text.size() - digestAt - 8);
    if (stated != Hex(Digest(body))) throw Refused("the file was altered (its digest does not match)");
    if (body.substr(0, kPartFileMagic.size() + 1) != std::string(kPartFileMagic) + "\n")
        throw Refused("not a part file of this session");

    Records records;
    // Reading starts after the first line, already compared above, so the next line is number 2.
    // The count matters because each refusal names the line it concerns.
    size_t pos = kPartFileMagic.size() + 1, lineNo = 2;
    bool ended = false;
    while (pos < body.size()) {
        const size_t nl = body.find('\n', pos);
        if (nl == std::string_view::npos) throw Refused("line " + std::to_string(lineNo) + ": no line end");
        const std::string_view line = body.substr(pos, nl - pos);
        pos = nl + 1;
        // "end" must be the last thing before the digest line: the loop stops here, and the test
        // after it refuses the text unless pos has then reached the end of the body.
        if (line == "end") {
            ended = true;
            break;
        }
        // Parsed here to check the line and to learn its kind; the fields are dropped at the end
        // of the round. The kind stays valid in the kept line because it is a view of the file's
        // text, not of this record.
        const Record r = Parse(line, lineNo);
        Line kept{line, lineNo, r.kind, {}};
        if (r.kind == "brep" || r.kind == "import") {
            // The stated length decides where the payload ends, so the shape text may hold
            // newlines or lines that look like records. It is also why brep and import records
            // cannot be split off by line alone.
            const int64_t n = Fields(r, lineNo).Int("bytes", 0, static_cast<int64_t>(body.size()));
            // One byte more than the payload is needed for the newline that must close it. Testing
            // the room first keeps body[pos + n] inside the body: with 60 bytes left, n may be at
            // most 59.
            if (static_cast<size_t>(n) + 1 > body.size() - pos || body[pos + n] != '\n')
                throw Refused("line " + std::to_string(lineNo) + ": the body text runs past the file");
            kept.payload = body.substr(pos, n);
            for (char c : kept.payload)
                lineNo += c == '\n';
            pos += n + 1;
            ++lineNo;
        }
        records.push_back(kept);
        ++lineNo;
    }
    if (!ended || pos != body.size()) throw Refused("the records do not end with 'end'");
    // ReadPart takes the first record as the part's without looking at its kind and gives the rest
    // to Contents. A second part record further on is refused there as unknown.
    if (records.empty() || records.front().kind != "part") throw Refused("the part record is missing");

    return records;
}

// Reads the fields of an attr record except "of", which the caller reads to learn the owner. Each
// field is required whatever the attribute's type, so an integer attribute still has to carry its
// text and time. Contents and ReadPartAttributes share it.
Attribute ReadAttribute(const Fields& f) {
    Attribute a;
    a.title = f.Str("title");
    if (a.title.empty()) f.Fail("an attribute has no title");
    a.index = static_cast<int>(f.Int("index", -1, INT32_MAX));
    a.type = static_cast<int>(f.Int("type", kAttrNull, kAttrReference));
    a.category = f.Str("category");
    a.text = f.Str("text");
    a.integer = f.Int("int", INT64_MIN, INT64_MAX);
    a.real = f.Num("real");
    a.boolean = f.Bool("bool");
    a.time = f.Int("time", INT64_MIN, INT64_MAX);
    a.unit = f.Str("unit");
    a.expression = f.Str("expr");
    a.locked = f.Bool("locked");
    a.ownedBySystem = f.Bool("system");
    return a;
}

} // namespace

namespace {

// The part files being read, outermost first: a component naming one of them would make the part
// contain itself, and the reads would call each other without end.
thread_local std::vector<std::string> g_opening;

// The name a file is known by while it is read: its full path without links, so that two
// spellings of one file meet; a vault name as it is.
std::string OpeningKey(const std::string& path) {
    // weakly_canonical also works when the end of the path does not exist, so a key can be made
    // for a file that is not there. If it fails, the path serves as it was given, and then only
    // equal spellings meet.
    if (IsVaultName(path)) return path;
    std::error_code ec;
    const std::filesystem::path full = std::filesystem::weakly_canonical(path, ec);
    return ec ? path : full.string();
}

// Holds the file's place on the stack of parts being read for as long as it lives, and gives it
// back on every way out of ReadPart. Copying is forbidden because each copy would pop an entry it
// had not pushed.
class Opening {
public:
    explicit Opening(const std::string& path) { g_opening.push_back(OpeningKey(path)); }
    ~Opening() { g_opening.pop_back(); }
    Opening(const Opening&) = delete;
    Opening& operator=(const Opening&) = delete;
};

// Why the component file cannot be loaded below the parts being read: it is one of them (the
// cycle, by file names), or it lies deeper than components may nest; "" when it can.
std::string ComponentRefusal(const std::string& file) {
    const std::string key = OpeningKey(file);
    const auto at = std::find(g_opening.begin(), g_opening.end(), key);
    // The message walks the stack from the earlier opening to the top and closes with the file
    // itself. With a.prt, b.prt and c.prt open and c.prt naming b.prt, it reads "b.prt > c.prt >
    // b.prt"; a.prt is outside the cycle and is left out.
    if (at != g_opening.end()) {
        auto file = [](const std::string& k) { return std::filesystem::path(k).filename().string(); };
        std::string cycle;
        for (auto it = at; it != g_opening.end(); ++it)
            cycle += file(*it) + " > ";
        return "the part would contain itself (" + cycle + file(key) + ")";
    }
    // The outermost part is on the stack as well but is no component, so the stack may hold
    // kMaxComponentDepth + 1 entries: that part and the permitted levels below it.
    if (g_opening.size() > kMaxComponentDepth)
        return "components nest more than " + std::to_string(kMaxComponentDepth) + " levels deep";
    return "";
}

} // namespace

namespace {

// The objects a file holds, by id with their kinds: read first, so that references can be checked
// before anything is made.
class ObjectIds {
public:
    explicit ObjectIds(const Records& records) {
        for (const Line& l : records) {
            if (l.kind != "object") continue;
            const Record r = Parsed(l);
            const Fields f(r, l.number);
            // Ids start at 1 because 0 in a reference field means no object, and in an attribute's
            // "of" the part itself.
            const int64_t id = f.Int("id", 1, UINT32_MAX);
            const std::string* kind = r.Value("kind");
            // A record without a kind is entered with an empty one, so that it has its place among
            // the ids. ReadObject refuses it later, when it asks for the field.
            if (!ids_.emplace(id, kind ? *kind : std::string()).second) f.Fail("an object id appears twice");
        }
    }
    size_t Count() const { return ids_.size(); }
    void CheckRef(const Fields& f, int64_t id) const {
        if (id != 0 && !ids_.count(id)) f.Fail("a reference names no object of the file");
    }
    // The kind of object a reference names must be the one the field is for.
    void CheckKind(const Fields& f, int64_t id, const char* kind) const {
        // CheckRef has to come first: ids_.at on an unknown id would throw std::out_of_range,
        // which ReadPart does not catch, instead of a refusal with a line number.
        CheckRef(f, id);
        if (id != 0 && ids_.at(id) != kind) f.Fail(std::string("a reference does not name a ") + kind);
    }
    // The values returned are still file ids, only held in Tag's type; TagMap turns them into
    // session tags after the objects are made. With no kind given, a reference may name an object
    // of whatever kind, as for group members.
    std::vector<Tag> Tags(const Fields& f, const char* key, const char* kind = nullptr) const {
        std::vector<Tag> out;
        for (int64_t v : f.Ints(key)) {
            // A list holds no empty places: 0 is refused here, while Ref below takes it as a
            // reference to nothing.
            if (v <= 0 || v > UINT32_MAX) f.Fail("a reference is out of range");
            if (kind)
                CheckKind(f, v, kind);
            else
                CheckRef(f, v);
            out.push_back(static_cast<Tag>(v));
        }
        return out;
    }
    Tag Ref(const Fields& f, const char* key, const char* kind) const {
        const int64_t v = f.Int(key, 0, UINT32_MAX);
        CheckKind(f, v, kind);
        return static_cast<Tag>(v);
    }

private:
    std::map<int64_t, std::string> ids_;
};

// The part record: the part's own data, and the ids of the objects it names.
struct PartRecord {
    PartData data;
    // Kept as file ids beside the part's data, because the objects they name get their tags only
    // in MakePart, which then fills the matching fields.
    int64_t wcs, view, drawing;
};

PartRecord ReadPartRecord(const Line& line, const std::string& path, const ObjectIds& ids) {
    const Record pr = Parsed(line);
    Fields pf(pr, line.number);
    const int units = static_cast<int>(pf.Int("units", 1, 2));
    PartData pd;
    // Path and name come from where the text was read, not from the text, so a file that was
    // copied or moved is known by its new place.
    pd.path = path;
    pd.name = Leaf(path);
    pd.units = units;
    pd.description = pf.Str("description");
    pd.workLayer = static_cast<int>(pf.Int("worklayer", 1, kLayerCount));
    pd.nextTimestamp = static_cast<int>(pf.Int("timestamp", 0, INT32_MAX));
    pd.nextExpression = static_cast<int>(pf.Int("pexpr", 0, INT32_MAX));
    pd.distanceTolerance = pf.Num("tolerance");
    pd.optimizeCurve = pf.Bool("optimize");
    const std::vector<int64_t> layers = pf.Ints("layers");
    // The list is indexed by layer number, and layers count from 1, so it has an entry 0 as well
    // and is one longer than the number of layers. The length is checked before the loop writes
    // into layerStatus.
    if (layers.size() != kLayerCount + 1) pf.Fail("the layer list has the wrong length");
    for (size_t l = 0; l < layers.size(); ++l) {
        if (layers[l] < 0 || layers[l] > kLayerInactive) pf.Fail("a layer status is out of range");
        pd.layerStatus[l] = static_cast<int>(layers[l]);
    }
    // Ints lets values up to UINT32_MAX through. They are held to the int range here, before the
    // assignment below narrows them.
    for (int64_t v : pf.Ints("dints"))
        if (v < INT32_MIN || v > INT32_MAX) pf.Fail("a drafting preference is out of range");
    const std::vector<int64_t> dints = pf.Ints("dints");
    pd.draftingInts.assign(dints.begin(), dints.end());
    pd.draftingReals = pf.Reals("dreals");
    if (pd.draftingInts.size() != 100 || pd.draftingReals.size() != 70)
        pf.Fail("the drafting preferences have the wrong length");
    const int64_t wcs = pf.Int("wcs", 0, UINT32_MAX), view = pf.Int("workview", 0, UINT32_MAX),
                  drawing = pf.Int("drawing", 0, UINT32_MAX);
    // No object has been read yet, but the id index already knows each object's kind, so a bad
    // reference refuses the file before the session is touched.
    ids.CheckKind(pf, wcs, "csys");
    ids.CheckKind(pf, view, "view");
    ids.CheckKind(pf, drawing, "drawing");
    // Family data, written only for the parts of a family.
    if (pf.Has("famtemplate")) pd.familyTemplate = pf.Bool("famtemplate");
    if (pf.Has("templatefile")) {
        pd.templateFile = pf.Str("templatefile");
        // A template lies in the folder of its instances, so only a file name is meant here; a
        // slash of either sort would lead out of that folder.
        if (pd.templateFile.find_first_of("/\\") != std::string::npos)
            pf.Fail("a template file name holds a folder");
    }
    if (pf.Has("templatemember")) {
        pd.familyMember = pf.Str("templatemember");
        // FamilyMemberPath builds a file path from such a name, so a name that is not plain is
        // refused on reading. An empty name is let through.
        if (!pd.familyMember.empty() && !IsPlainMemberName(pd.familyMember))
            pf.Fail("a family member's name holds a folder");
    }
    // Comes after the last optional field has been read; a field read further down would be
    // refused as unknown.
    pf.RefuseUnread();
    return {std::move(pd), wcs, view, drawing};
}

// An object's record checked and turned into its data, still with file ids.
struct Pending {
    int64_t id;
    Object object;
    // Views of the file's text, set when the brep or import record is met. The line numbers are
    // kept with them because the texts are checked only after the last record, when the record
    // itself is gone.
    std::string_view brep, imported;
    size_t brepLine = 0, importLine = 0;
    geom::Shape brepShape, importShape;
};

FeatureData ReadFeature(const Fields& f, const ObjectIds& ids) {
    FeatureData d;
    d.type = f.Str("ftype");
    d.name = f.Str("fname");
    d.timestamp = static_cast<int>(f.Int("ts", 0, INT32_MAX));
    d.suppressed = f.Bool("supp");
    d.browseable = f.Bool("browse");
    d.internal = f.Bool("internal");
    d.boolean = static_cast<int>(f.Int("bool", 0, 4));
    d.target = ids.Ref(f, "target", "body");
    d.parents = ids.Tags(f, "parents", "feature");
    d.body = ids.Ref(f, "body", "body");
    d.members = ids.Tags(f, "members", "feature");
    // kInstance is the upper bound of what is accepted. A recipe kind numbered above it would be
    // refused on reading until this bound is raised.
    d.recipe.kind =
        static_cast<FeatureRecipe::Kind>(f.Int("rkind", 0, static_cast<int>(FeatureRecipe::Kind::kInstance)));
    d.recipe.point = f.Nums<3>("point");
    d.recipe.direction = f.Nums<3>("dir");
    d.recipe.xDirection = f.Nums<3>("xdir");
    d.recipe.section = ids.Ref(f, "section", "section");
    d.recipe.expressions = ids.Tags(f, "exprs", "expression");
    if (f.Has("section2")) d.recipe.section2 = ids.Ref(f, "section2", "section");
    // The transform is required of an instance feature and refused for the other kinds, since
    // there the field stays unread.
    if (d.recipe.kind == FeatureRecipe::Kind::kInstance) d.recipe.transform = f.Nums<16>("xform");
    if (f.Has("moved")) d.recipe.moved = f.Nums<16>("moved");
    // These are edge indices, not object references, so they are checked for sign and size but not
    // against the file's ids, and TagMap leaves them alone.
    for (int64_t e : f.Has("edges") ? f.Ints("edges") : std::vector<int64_t>()) {
        if (e < 0 || e > INT32_MAX) f.Fail("the field 'edges' holds a bad edge");
        d.recipe.edges.push_back(static_cast<int>(e));
    }
    // The three placement expressions come together: "pe" calls for "de" and "xe", and either of
    // those without "pe" stays unread and is refused.
    if (f.Has("pe"))
        d.recipe.placement = {ids.Ref(f, "pe", "expression"), ids.Ref(f, "de", "expression"),
                              ids.Ref(f, "xe", "expression")};
    d.recipe.importedFrom = f.Str("from");
    if (f.Has("thaxis")) {
        SymbThreadData t;
        t.axis = f.Nums<3>("thaxis");
        t.start = f.Nums<3>("thstart");
        t.drawnLength = f.Num("thlen");
        t.majorDiameter = f.Num("thmajor");
        t.minorDiameter = f.Num("thminor");
        t.form = f.Str("thform");
        t.pitch = f.Str("thpitch");
        t.internal = f.Bool("thinternal");
        // A drawing needs a direction and sizes; a thread without them is dropped.
        const double axis = std::hypot(t.axis[0], t.axis[1], t.axis[2]);
        // The length is tested against 1e-9 because the axis is divided by it further down: an
        // axis of (0, 0, 2) has length 2 and becomes (0, 0, 1), while a zero axis makes the thread
        // undrawable. The thread's fields have all been read by then, so dropping it does not make
        // RefuseUnread object.
        bool drawable = axis > 1e-9 && std::isfinite(axis);
        for (double v : {t.start[0], t.start[1], t.start[2], t.drawnLength, t.majorDiameter, t.minorDiameter})
            drawable = drawable && std::isfinite(v) && std::abs(v) < 1e9;
        if (drawable && t.drawnLength > 0 && t.majorDiameter > 0 && t.minorDiameter > 0) {
            for (double& c : t.axis)
                c /= axis;
            d.thread = t;
        }
    }
    if (f.Has("udfparents")) {
        UdfData u;
        u.parents = ids.Tags(f, "udfparents");
        u.expressions = ids.Tags(f, "udfexprs", "expression");
        u.features = ids.Tags(f, "udffeats", "feature");
        u.cgm = f.Str("udfcgm");
        // The prompts get one empty text per parent and per expression. The udfprompt records that
        // follow fill them by index, and a place without such a record keeps its empty text.
        u.parentPrompts.resize(u.parents.size());
        u.expressionPrompts.resize(u.expressions.size());
        d.udf = std::move(u);
    }
    return d;
}

NoteData ReadNote(const Fields& f, const ObjectIds& ids) {
    NoteData n;
    const int64_t count = f.Int("count", 0, static_cast<int64_t>(kMaxList));
    const std::string& lines = f.Str("lines");
    size_t start = 0;
    // The lines are joined by newlines, and the count settles what the text cannot: an empty text
    // is no line at count=0 and one empty line at count=1. The last line takes the rest. With
    // count=2, "a\nb" gives "a" and "b"; with count=3 it is refused at the second line.
    for (int64_t k = 0; k < count; ++k) {
        const size_t nl = lines.find('\n', start);
        if (k + 1 < count && nl == std::string::npos) f.Fail("the note has fewer lines than counted");
        n.lines.push_back(lines.substr(start, k + 1 < count ? nl - start : std::string::npos));
        start = nl + 1;
    }
    n.origin = f.Nums<3>("origin");
    n.drawing = ids.Ref(f, "drawing", "drawing");
    // Files written before notes kept their lettering have none.
    if (f.Has("nheight")) {
        n.height = f.Num("nheight");
        n.widthFactor = f.Num("nwidth");
        n.angle = f.Num("nangle");
        n.alignment = static_cast<int>(f.Int("nalign", 0, 9));
    }
    return n;
}

CurveData ReadCurve(const Fields& f, const ObjectIds& ids) {
    CurveData c;
    c.kind = static_cast<CurveKind>(f.Int("ckind", 0, 3));
    // Minor radius and rotation are read for an ellipse only, so another curve that carries them
    // is refused by RefuseUnread.
    if (c.kind == CurveKind::kEllipse) {
        c.minorRadius = f.Num("minor");
        c.rotation = f.Num("rot");
        if (!(c.minorRadius > 0)) f.Fail("an ellipse's minor radius must be positive");
    }
    c.start = f.Nums<3>("start");
    c.end = f.Nums<3>("end");
    c.centre = f.Nums<3>("centre");
    c.radius = f.Num("radius");
    c.startAngle = f.Num("a0");
    c.endAngle = f.Num("a1");
    c.matrix = f.Nums<9>("matrix");
    c.matrixTag = ids.Ref(f, "mtag", "matrix");
    c.sketch = ids.Ref(f, "sketch", "sketch");
    if (f.Has("ptexpr")) c.expression = ids.Ref(f, "ptexpr", "expression");
    return c;
}

LayerCategory ReadCategory(const Fields& f) {
    LayerCategory c;
    c.name = f.Str("cname");
    c.description = f.Str("descr");
    const std::string& bits = f.Str("layers");
    if (bits.size() != kLayerCount) f.Fail("the category's layers have the wrong length");
    for (int l = 0; l < kLayerCount; ++l) {
        if (bits[l] != '0' && bits[l] != '1') f.Fail("the category's layers are not 0 and 1");
        // The text starts with layer 1 while the set is indexed by layer number, hence the shift:
        // "01" at the start puts layer 2 into the category and leaves layer 1 out.
        c.layers.set(l + 1, bits[l] == '1');
    }
    return c;
}

// The data of an object of the kind, from its record's fields.
Payload ReadPayload(const std::string& kind, const Fields& f, const ObjectIds& ids) {
    // Each branch reads just the fields of its kind, and a field no branch has read refuses the
    // record afterwards. A new field must therefore be read here before files may carry it, and
    // behind Has if older files are to stay readable.
    if (kind == "matrix") return MatrixData{f.Nums<9>("values")};
    if (kind == "csys")
        return CsysData{f.Nums<3>("origin"), ids.Ref(f, "matrix", "matrix"), f.Nums<9>("values")};
    if (kind == "view")
        return ViewData{f.Str("vname"), f.Nums<9>("matrix"), f.Nums<3>("origin"), f.Num("scale")};
    // Only the right-hand side is taken from the file. The value is worked out by
    // EvaluateExpressions once the part's expressions are all in the session.
    if (kind == "expression") {
        ExpressionData e;
        e.name = f.Str("ename");
        e.kind = static_cast<ExprKind>(f.Int("ekind", 0, 5));
        e.unit = f.Str("unit");
        e.system = f.Bool("system");
        e.rhs = f.Str("rhs");
        return e;
    }
    if (kind == "curve") return ReadCurve(f, ids);
    if (kind == "datum")
        return DatumData{f.Nums<3>("point"),
                         f.Nums<3>("dir"),
                         ids.Ref(f, "feature", "feature"),
                         ids.Ref(f, "expr", "expression"),
                         ids.Ref(f, "pt", "curve"),
                         ids.Ref(f, "dirobj", "datum")};
    if (kind == "sketch") {
        SketchData s;
        s.name = f.Str("sname");
        s.origin = f.Nums<3>("origin");
        s.matrix = f.Nums<9>("matrix");
        s.curves = ids.Tags(f, "curves", "curve");
        s.active = f.Bool("active");
        s.feature = ids.Ref(f, "feature", "feature");
        return s;
    }
    if (kind == "section") {
        SectionData s;
        s.curves = ids.Tags(f, "curves", "curve");
        s.distanceTolerance = f.Num("dtol");
        s.chainingTolerance = f.Num("ctol");
        s.allowSelfIntersection = f.Bool("self");
        if (f.Has("sfeats")) s.features = ids.Tags(f, "sfeats", "feature");
        return s;
    }
    if (kind == "feature") return ReadFeature(f, ids);
    // The shape is not among these fields; it comes from a brep record after this one. The density
    // stays unset when the field is absent, so the body has none of its own.
    if (kind == "body") {
        BodyData b;
        b.sheet = f.Bool("sheet");
        if (f.Has("density")) b.density = f.Num("density");
        return b;
    }
    if (kind == "refset") {
        ReferenceSetData s;
        s.name = f.Str("rname");
        s.members = ids.Tags(f, "members");
        s.origin = f.Nums<3>("origin");
        s.matrix = f.Nums<9>("matrix");
        return s;
    }
    if (kind == "instance") {
        // The child part is named by path and looked up in LoadComponents after the part is made.
        // The parent is not in the file at all: MapReferences sets it to the part being read.
        InstanceData d;
        d.childPath = f.Str("child");
        d.name = f.Str("iname");
        d.referenceSet = f.Str("refset");
        d.origin = f.Nums<3>("origin");
        d.matrix = f.Nums<9>("matrix");
        d.suppressed = f.Bool("supp");
        d.layer = static_cast<int>(f.Int("ilayer", -1, kLayerCount));
        return d;
    }
    if (kind == "note") return ReadNote(f, ids);
    if (kind == "group") return GroupData{ids.Tags(f, "members")};
    if (kind == "drawing") {
        DrawingData d;
        d.name = f.Str("dname");
        d.size = static_cast<int>(f.Int("size", INT32_MIN, INT32_MAX));
        d.height = f.Num("height");
        d.length = f.Num("length");
        d.scale = f.Num("scale");
        d.units = static_cast<int>(f.Int("dunits", 1, 2));
        d.projection = static_cast<int>(f.Int("proj", INT32_MIN, INT32_MAX));
        return d;
    }
    if (kind == "routing") {
        RoutingData d;
        d.point = f.Nums<3>("point");
        d.direction = f.Nums<3>("dir");
        d.flow = static_cast<int>(f.Int("flow", 0, 3));
        d.feature = ids.Ref(f, "feature", "feature");
        return d;
    }
    if (kind == "category") return ReadCategory(f);
    f.Fail("unknown object kind '" + kind + "'");
}

// The object's type follows from its kind; the file must agree.
int ExpectedType(const std::string& kind, const Object& o) {
    // A curve's type depends on its data, not on its kind name alone, so the payload must be in
    // place before this is called. Whatever is not a point, line or ellipse counts as an arc.
    if (kind == "curve") switch (std::get<CurveData>(o.data).kind) {
        case CurveKind::kPoint:
            return int(kTypePoint);
        case CurveKind::kLine:
            return int(kTypeLine);
        case CurveKind::kEllipse:
            return int(kTypeConic);
        default:
            return int(kTypeArc);
        }
    if (kind == "datum")
        for (int t : {kTypeDatumAxis, kTypeDatumPlane, kTypeDirection, kTypeAxis, kTypePlane})
            if (o.type == t) return t;
    if (kind == "csys" && o.type == kTypeXform) return int(kTypeXform);
    if (kind == "routing" && o.type == kTypeAnchor) return int(kTypeAnchor);
    static const std::map<std::string, int> kTypes = {
        {"matrix", kTypeMatrix},       {"csys", kTypeCsys},
        {"view", kTypeView},           {"expression", kTypeExpression},
        {"sketch", kTypeSketch},       {"section", kTypeSection},
        {"feature", kTypeFeature},     {"body", kTypeSolid},
        {"refset", kTypeReferenceSet}, {"instance", kTypeInstance},
        {"note", kTypeDraftingEntity}, {"group", kTypeGroup},
        {"drawing", kTypeDrawing},     {"category", kTypeLayerCategory},
        {"routing", kTypePort}};
    return kTypes.at(kind);
}

Pending ReadObject(const Fields& f, const ObjectIds& ids) {
    Pending p;
    p.id = f.Int("id", 1, UINT32_MAX);
    Object& o = p.object;
    // Stays below kTypePart, so an object record cannot pass itself off as a part.
    o.type = static_cast<int>(f.Int("type", 1, kTypePart - 1));
    o.subtype = static_cast<int>(f.Int("subtype", 0, 1000));
    o.name = f.Str("name");
    const std::vector<int64_t> disp = f.Ints("disp");
    if (disp.size() != 6) f.Fail("the display properties have the wrong count");
    o.display = {static_cast<int>(disp[0]), static_cast<int>(disp[1]), static_cast<int>(disp[2]),
                 static_cast<int>(disp[3]), static_cast<int>(disp[4]), static_cast<int>(disp[5])};
    if (o.display.layer < 1 || o.display.layer > kLayerCount) f.Fail("a layer is out of range");
    o.displayable = f.Bool("displayable");
    const std::string& kind = f.Str("kind");
    o.data = ReadPayload(kind, f, ids);
    // ReadPayload must have run by now, as the expected type of a curve is taken from the data it
    // filled in.
    if (o.type != ExpectedType(kind, o)) f.Fail("the object's type does not fit its kind");
    if (kind == "body" && o.subtype != kSubBody) f.Fail("a body has the wrong subtype");
    return p;
}

// The records after the part's, checked and turned into object data, still with file ids.
class Contents {
public:
    // Keeps references to the ids and to the part's data, so both must outlive the reading. Family
    // and history records go straight into that data, which MakePart moves into the session
    // afterwards.
    Contents(const ObjectIds& ids, PartData& pd) : ids(ids), pd(pd) { objects.reserve(ids.Count()); }

    void Read(const Line& l) {
        const Record r = Parsed(l);
        const size_t line = l.number;
        Fields f(r, line);
        if (r.kind == "colour") {
            // The palette starts as NX's default and a record replaces one entry, so colours the
            // file does not mention keep their default. The palette's size bounds the index: with
            // 216 colours and the background, 0 to 216.
            const int64_t index = f.Int("index", 0, static_cast<int64_t>(colours.size()) - 1);
            const std::array<double, 3> rgb = f.Nums<3>("rgb");
            for (double v : rgb)
                if (v < 0 || v > 1) f.Fail("a colour value is out of range");
            colours[index] = {f.Str("cname"), rgb};
        } else if (r.kind == "famattr") {
            if (!pd.familyTemplate) f.Fail("a family attribute belongs to no family template");
            const int type = static_cast<int>(f.Int("type", 0, INT32_MAX));
            const std::string name = f.Str("name");
            if (f.Bool("chosen")) pd.chosenAttributes.push_back(name);
            pd.familyAttributes.emplace_back(type, name);
        } else if (r.kind == "fammember") {
            if (!pd.familyTemplate) f.Fail("a family member belongs to no family template");
            const std::string name = f.Str("mname");
            // The insert doubles as the test for a repeated name: it reports false when the name
            // was there already.
            if (name.empty() || !memberNames.insert(name).second)
                f.Fail("a family member's name is empty or taken");
            if (!IsPlainMemberName(name)) f.Fail("a family member's name holds a folder");
            pd.familyMembers.push_back({name, {}});
        } else if (r.kind == "famvalue") {
            // A value belongs to the member record last read before it, so the order of these
            // records in the file carries meaning.
            if (pd.familyMembers.empty()) f.Fail("a family value belongs to no member");
            pd.familyMembers.back().values[f.Str("column")] = f.Str("value");
        } else if (r.kind == "history") {
            // Accepts up to kMaxHistoryEvents events, the same number SavePartFile trims to, so a
            // part with a full history can be read back.
            if (pd.history.size() >= kMaxHistoryEvents) f.Fail("a part holds too many history events");
            HistoryEvent e;
            // No later than 9999-12-31 23:59:59 UTC, so that every time read can be shown.
            e.time = f.Int("time", 0, 253402300799);
            e.user = f.Str("user");
            e.machine = f.Str("machine");
            e.version = static_cast<int>(f.Int("version", 1, INT32_MAX));
            pd.history.push_back(std::move(e));
        } else if (r.kind == "override") {
            // The steps are places in a part's list of instances, not object ids, because deeper
            // steps lie in other files. PlaceOverrides resolves them once the components are
            // loaded.
            std::vector<int64_t> path = f.Ints("path");
            if (path.size() < 2 || path.size() > 64) f.Fail("an override's path has a bad length");
            for (int64_t v : path)
                if (v < 0 || v > INT32_MAX) f.Fail("an override's path is out of range");
            overrides.emplace_back(std::move(path), f.Nums<16>("transform"));
        } else if (r.kind == "attr") {
            const int64_t of = f.Int("of", 0, UINT32_MAX); // 0: the part
            // Checked against the id index, so an attribute may come before the object it belongs
            // to. Characteristics, shape texts and prompts look in pendingOf instead and must
            // follow theirs.
            ids.CheckRef(f, of);
            Attribute a = ReadAttribute(f);
            attrs.emplace_back(of, std::move(a));
        } else if (r.kind == "charac") {
            ReadCharacteristic(f);
        } else if (r.kind == "brep" || r.kind == "import") {
            ReadShapeText(f, r, line);
        } else if (r.kind == "udfprompt") {
            ReadUdfPrompt(f);
        } else if (r.kind == "object") {
            Pending p = ReadObject(f, ids);
            // Notes the index before the push, when the size is still the place the object will
            // take. Indices stay right when the vector grows, which pointers to its elements would
            // not.
            pendingOf[p.id] = objects.size();
            objects.push_back(std::move(p));
        } else {
            f.Fail("unknown record '" + std::string(r.kind) + "'");
        }
        // "bytes" was read in ReadRecords through another Fields object, so this one has no mark
        // for it and has to be told the name.
        if (r.kind == "brep" || r.kind == "import")
            f.RefuseUnread({"bytes"}); // read with the record's text
        else
            f.RefuseUnread();
    }

    std::vector<Pending> objects;
    std::map<int64_t, size_t> pendingOf;
    std::vector<std::pair<int64_t, Attribute>> attrs;
    std::vector<Colour> colours = DefaultColours();
    std::vector<std::pair<std::vector<int64_t>, Matrix4>> overrides;

private:
    void ReadCharacteristic(const Fields& f) {
        const int64_t of = f.Int("of", 1, UINT32_MAX);
        auto it = pendingOf.find(of);
        // Routing data may belong to a port or to an anchor; only a port takes characteristics,
        // hence the test of the type as well.
        if (it == pendingOf.end() || !objects[it->second].object.Is<RoutingData>() ||
            objects[it->second].object.type != kTypePort)
            f.Fail("a characteristic belongs to no port before it");
        Characteristic c;
        c.title = f.Str("title");
        c.type = static_cast<int>(f.Int("type", kAttrInteger, kAttrString));
        // The range above only limits the value to what lies between the integer and string types.
        // Others may lie between them too, so the three allowed ones are compared one by one.
        if (c.type != kAttrInteger && c.type != kAttrReal && c.type != kAttrString)
            f.Fail("a characteristic has a bad type");
        c.text = f.Str("text");
        c.integer = f.Int("int", INT32_MIN, INT32_MAX);
        c.real = f.Num("real");
        objects[it->second].object.As<RoutingData>().characteristics.push_back(std::move(c));
    }
    void ReadShapeText(const Fields& f, const Record& r, size_t line) {
        const int64_t of = f.Int("of", 1, UINT32_MAX);
        auto it = pendingOf.find(of);
        if (it == pendingOf.end()) f.Fail("a body text belongs to no object before it");
        Pending& p = objects[it->second];
        if (r.kind == "brep" && !p.object.Is<BodyData>()) f.Fail("a body text belongs to no body");
        if (r.kind == "import" && !p.object.Is<FeatureData>()) f.Fail("an import text belongs to no feature");
        (r.kind == "brep" ? p.brep : p.imported) = r.payload;
        (r.kind == "brep" ? p.brepLine : p.importLine) = line;
    }
    void ReadUdfPrompt(const Fields& f) {
        const int64_t of = f.Int("of", 1, UINT32_MAX);
        auto it = pendingOf.find(of);
        if (it == pendingOf.end()) f.Fail("a prompt belongs to no object before it");
        Object& po = objects[it->second].object;
        if (!po.Is<FeatureData>() || !po.As<FeatureData>().udf) f.Fail("a prompt belongs to no UDF");
        UdfData& u = *po.As<FeatureData>().udf;
        std::vector<std::string>& texts = f.Bool("list") ? u.expressionPrompts : u.parentPrompts;
        // The upper bound is the last prompt's index. For a UDF without entries in that list it is
        // -1, so no index passes.
        const int64_t index = f.Int("index", 0, static_cast<int64_t>(texts.size()) - 1);
        texts[static_cast<size_t>(index)] = f.Str("text");
    }

    const ObjectIds& ids;
    PartData& pd;
    std::set<std::string> memberNames;
};

// Shape texts: checked whatever the session evaluates, and read before anything is made, so that
// a text the kernel refuses refuses the file.
void ReadShapes(std::vector<Pending>& objects) {
    for (Pending& p : objects)
        for (auto [text, line, shape] : {std::tuple{&p.brep, p.brepLine, &p.brepShape},
                                         std::tuple{&p.imported, p.importLine, &p.importShape}}) {
            // An object without a shape text, or with one of 0 bytes, keeps an empty shape and is
            // not an error.
            if (text->empty()) continue;
            const std::string fault = geom::CheckBrepText(*text);
            if (!fault.empty())
                throw Refused("line " + std::to_string(line) + ": the shape text is malformed: " + fault);
            // Without evaluation the text is still checked for form, but no kernel shape is built,
            // and the body stays without one in the session.
            if (!Evaluating()) continue;
            auto s = geom::FromBrep(*text);
            if (!s.Ok()) throw Refused("line " + std::to_string(line) + ": " + s.error.message);
            *shape = *s.value;
        }
}

// File ids to the session's tags; an id of no object made maps to no tag.
class TagMap {
public:
    // Creates an entry when the id is new, so it serves to fill the map. The const calls below
    // only look up and never add one.
    Tag& operator[](int64_t id) { return tagOf_[id]; }
    void operator()(Tag& t) const {
        if (t == kNullTag) return;
        auto it = tagOf_.find(t);
        // Changes the reference in place, so it must run once per field: on a second run the
        // session tag would be taken for a file id and end up as null or as another object's tag.
        t = it == tagOf_.end() ? kNullTag : it->second;
    }
    void operator()(std::vector<Tag>& v) const {
        for (Tag& t : v)
            (*this)(t);
    }

private:
    std::map<int64_t, Tag> tagOf_;
};

// The objects' references from file ids to tags; the part's features in timestamp order.
std::vector<Tag> MapReferences(Model& m, Tag part, const std::vector<Pending>& objects, TagMap& tagOf) {
    // Two names for the same map, one for single references and one for lists. The loop can run
    // only after the last object has its tag, since a reference may point to an object further on
    // in the file.
    const TagMap& map1 = tagOf;
    const TagMap& mapAll = tagOf;
    std::vector<Tag> features;
    std::vector<std::pair<int, Tag>> stamped;
    for (const Pending& p : objects) {
        const Tag t = tagOf[p.id];
        Object& o = m.Edit(t, true);
        VisitPayload(o.data, [&](auto& d) {
            using T = std::decay_t<decltype(d)>;
            if constexpr (std::is_same_v<T, CsysData>) map1(d.matrix);
            if constexpr (std::is_same_v<T, CurveData>) map1(d.matrixTag), map1(d.sketch), map1(d.expression);
            if constexpr (std::is_same_v<T, DatumData>)
                map1(d.feature), map1(d.expression), map1(d.pointObject), map1(d.directionObject);
            if constexpr (std::is_same_v<T, SketchData>) mapAll(d.curves), map1(d.feature);
            if constexpr (std::is_same_v<T, SectionData>) mapAll(d.curves), mapAll(d.features);
            if constexpr (std::is_same_v<T, FeatureData>) {
                map1(d.target), map1(d.body), mapAll(d.parents), mapAll(d.members);
                map1(d.recipe.section), map1(d.recipe.section2), mapAll(d.recipe.expressions),
                    mapAll(d.recipe.placement);
                if (d.udf) mapAll(d.udf->parents), mapAll(d.udf->expressions), mapAll(d.udf->features);
                // Features are gathered with their time stamps because file order need not be
                // history order. Sorting the pairs compares the stamp first and then the tag, so
                // features with equal stamps follow the order in which they were made.
                stamped.emplace_back(d.timestamp, t);
            }
            if constexpr (std::is_same_v<T, ReferenceSetData>) mapAll(d.members);
            if constexpr (std::is_same_v<T, NoteData>) map1(d.drawing);
            if constexpr (std::is_same_v<T, RoutingData>) map1(d.feature);
            if constexpr (std::is_same_v<T, GroupData>) mapAll(d.members);
            if constexpr (std::is_same_v<T, InstanceData>) d.parentPart = part;
        });
    }
    std::stable_sort(stamped.begin(), stamped.end());
    for (auto& [stamp, t] : stamped)
        features.push_back(t);
    return features;
}

// What is left to give the objects once made: their shapes.
struct Shaped {
    Tag tag;
    // True for a body, whose brep is to be set; false for a feature that is here only for its
    // imported shape.
    bool body;
    geom::Shape brep, imported;
};

struct MadePart {
    Tag part;
    std::vector<Tag> features;
    std::vector<Shaped> shaped;
};

// Checked: now the session gets the part. File ids map to new tags in file order. The checked
// records go before the expressions are evaluated, which a part of many expressions holds memory
// for.
MadePart MakePart(Model& m, PartRecord&& pr, Contents& c) {
    std::vector<Pending>& objects = c.objects;
    // The part is made first because its tag is the owner each object is created with. Only the
    // data is moved out of pr; the three ids beside it are still needed below.
    const Tag part = m.Create(kTypePart, 0, kNullTag, std::move(pr.data)).tag;
    TagMap tagOf;
    for (Pending& p : objects) {
        Object& o =
            m.Create(p.object.type, p.object.subtype, part, std::move(p.object.data), p.object.displayable);
        o.name = p.object.name;
        o.display = p.object.display;
        tagOf[p.id] = o.tag;
    }
    const TagMap& map1 = tagOf;
    std::vector<Tag> features = MapReferences(m, part, objects, tagOf);
    // Owner 0 is the part itself; other owners go through the map, which holds each object by now.
    // File order is kept within an owner.
    for (auto& [of, a] : c.attrs)
        m.Edit(of == 0 ? part : tagOf[of], true).attributes.push_back(std::move(a));
    {
        PartData& p = m.Edit(part, true).As<PartData>();
        Tag w = static_cast<Tag>(pr.wcs), v = static_cast<Tag>(pr.view), d = static_cast<Tag>(pr.drawing);
        map1(w), map1(v), map1(d);
        p.wcs = w;
        p.workView = v;
        p.currentDrawing = d;
        p.features = features;
        p.colours = c.colours;
    }
    std::vector<Shaped> shaped;
    // The payloads have been moved out by now, but a moved-from std::variant still holds its
    // alternative, so asking whether the object is a body still works.
    for (Pending& p : objects)
        if (p.object.Is<BodyData>() || !p.importShape.Empty())
            shaped.push_back({tagOf[p.id], p.object.Is<BodyData>(), p.brepShape, p.importShape});
    // Swapping with an empty vector gives the memory back at once, where clear() would keep the
    // capacity.
    std::vector<Pending>().swap(objects);
    return {part, std::move(features), std::move(shaped)};
}

// Expressions get their values; bodies their shapes (from the file, checked by the digest).
void GiveShapes(Model& m, const MadePart& made) {
    const std::vector<Tag>& features = made.features;
    // Has to come before the marks are cleared below: evaluating marks features that use a changed
    // value as dirty, and every value is new here. In the other order the next update would
    // rebuild features whose shapes came with the file.
    EvaluateExpressions(made.part);
    for (const Shaped& p : made.shaped)
        if (!p.imported.Empty()) m.Edit(p.tag, true).As<FeatureData>().recipe.imported = p.imported;
    for (const Shaped& p : made.shaped) {
        const Tag t = p.tag;
        if (!p.body) continue;
        std::vector<Tag> mine;
        // The features come in time stamp order, so the last one gathered is the body's latest and
        // stands for its finished shape.
        for (Tag f : features)
            if (Get(f).As<FeatureData>().body == t) mine.push_back(f);
        const geom::Shape shape = p.brep;
        m.Edit(t, true).As<BodyData>().shape = shape;
        // The last feature carries the body's shape; the ones before replay when one changes.
        for (size_t k = 0; k < mine.size(); ++k) {
            FeatureData& fd = m.Edit(mine[k], true).As<FeatureData>();
            fd.dirty = false;
            // Only the last feature is cached, and only if there is a shape. Of a body's three
            // features the first two get false and the third true; when nothing is evaluated the
            // shape is empty and none is cached.
            fd.cached = k + 1 == mine.size() && !shape.Empty();
            if (fd.cached) fd.shape = shape;
        }
    }
    // The loop above reached only features that belong to a body. Those without one, such as
    // sketches or datums, are cleared here.
    for (Tag f : features)
        if (Get(f).As<FeatureData>().body == kNullTag) m.Edit(f, true).As<FeatureData>().dirty = false;
}

// Components: their parts, from the files the instances name.
void LoadComponents(Model& m, Tag part, const std::string& path, ReadResult& result) {
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    for (Tag t : Members(part, kTypeInstance)) {
        // A copy, because opening the child below adds parts and objects to the model while this
        // data is still in use.
        const InstanceData inst = Get(t).As<InstanceData>();
        Tag child = FindPart(inst.childPath);
        if (child == kNullTag) {
            // A vault name is a name, not a path to take relative to the part's folder.
            std::filesystem::path file(inst.childPath);
            if (!IsVaultName(inst.childPath)) {
                // A relative name is taken from the assembly's folder, and if nothing is there,
                // the bare file name is tried in that folder. For /p/top.prt and the child
                // "sub/a.prt" these are /p/sub/a.prt and then /p/a.prt.
                if (file.is_relative()) file = folder / file;
                if (!std::filesystem::exists(file))
                    file = folder / std::filesystem::path(inst.childPath).filename();
            }
            if (PartFileExists(file.string())) {
                // The first search used the name as the instance holds it; the part may be loaded
                // under its resolved path, and opening it again would give the session two of it.
                child = FindPart(file.string());
                const std::string refusal = child == kNullTag ? ComponentRefusal(file.string()) : "";
                if (!refusal.empty()) {
                    // A component that cannot be loaded does not refuse the assembly: the reason
                    // goes into the list, and the instance stays with no child part.
                    result.missing.push_back(inst.childPath + ": " + refusal);
                } else if (child == kNullTag) {
                    // The recursion: this leads back through ReadPart to LoadComponents for the
                    // child's own components. What they lack is added to this result, so the
                    // outermost caller gets the whole list.
                    ReadResult r = OpenPartFile(file.string());
                    child = r.part;
                    // Components load partially, as NX loads them; LoadFully completes them.
                    if (child != kNullTag) m.Edit(child, true).As<PartData>().loadState = 2;
                    result.missing.insert(result.missing.end(), r.missing.begin(), r.missing.end());
                    if (!r.error.empty()) result.missing.push_back(inst.childPath + ": " + r.error);
                }
            } else {
                result.missing.push_back(inst.childPath + ": " + core::FailMessage(core::kErrFileNotFound));
            }
        }
        m.Edit(t, true).As<InstanceData>().childPart = child;
    }
}

// Overrides whose components are all loaded; the others have nothing to place.
void PlaceOverrides(Model& m, Tag part, std::vector<std::pair<std::vector<int64_t>, Matrix4>>& overrides) {
    for (auto& [places, transform] : overrides) {
        PositionOverride o{{}, transform};
        Tag at = part;
        // Walks down one instance per step. For the path 0,2 that is the first instance of this
        // part and then the third instance of the part it shows.
        for (int64_t place : places) {
            const std::vector<Tag> instances = Members(at, kTypeInstance);
            if (at == kNullTag || place >= static_cast<int64_t>(instances.size())) break;
            o.path.push_back(instances[static_cast<size_t>(place)]);
            at = Get(o.path.back()).As<InstanceData>().childPart;
        }
        // A walk that stopped early, at a component that is not loaded or a place that does not
        // exist, leaves a shorter path, and the override is left out.
        if (o.path.size() == places.size())
            m.Edit(part, true).As<PartData>().overrides.push_back(std::move(o));
    }
}

} // namespace

ReadResult ReadPart(std::string_view text, const std::string& path) {
    ReadResult result;
    // Must stand before the reading and live to the end of the function, so that the components
    // loaded below find this file on the stack.
    const Opening opening(path);
    try {
        const Records records = ReadRecords(text);
        // Goes through the records once for the ids alone, which lets the readers below check
        // references to objects that come later in the file.
        const ObjectIds ids(records);
        Model& m = M();
        // The part: made empty, then filled; nothing of a refused file stays.
        PartRecord pr = ReadPartRecord(records.front(), path, ids);
        Contents c(ids, pr.data);
        for (size_t i = 1; i < records.size(); ++i)
            c.Read(records[i]);
        // The last step that can refuse the file. From MakePart on nothing here throws Refused, as
        // a component's refusal is caught in its own ReadPart, so the catch below has nothing to
        // remove from the session.
        ReadShapes(c.objects);
        const MadePart made = MakePart(m, std::move(pr), c);
        const Tag part = made.part;
        GiveShapes(m, made);
        LoadComponents(m, part, path, result);
        PlaceOverrides(m, part, c.overrides);
        m.parts.push_back(part);
        if (m.display == kNullTag) m.display = part;
        if (m.work == kNullTag) m.work = part;
        // Filling the part went through the same edits as a user's change, so the mark is cleared
        // at the end, after the last of them.
        m.Edit(part, true).As<PartData>().modified = false;
        result.part = part;
    } catch (const Refused& r) {
        result.error = r.message;
        result.part = kNullTag;
    }
    return result;
}

namespace {
// Not owned: whoever sets the vault keeps it alive while it is set. Null means there is none, and
// then names are plain file paths.
PartVault* g_vault = nullptr;
} // namespace

void SetPartVault(PartVault* vault) {
    g_vault = vault;
}

bool IsVaultName(const std::string& name) {
    // True only when a vault is set, so code that has passed this test may use g_vault without
    // testing it again.
    return g_vault && g_vault->Claims(name);
}

// Reads the part's own attributes without making a part. The whole text must still pass
// ReadRecords, digest included, but references and shapes are not checked. The output is written
// on success only, and error may be null.
bool ReadPartAttributes(std::string_view text, std::vector<Attribute>* attributes, std::string* error) {
    try {
        std::vector<Attribute> out;
        for (const Line& l : ReadRecords(text)) {
            if (l.kind != "attr") continue;
            const Record r = Parsed(l);
            const Fields f(r, l.number);
            if (f.Int("of", 0, UINT32_MAX) == 0) out.push_back(ReadAttribute(f));
        }
        *attributes = std::move(out);
        return true;
    } catch (const Refused& r) {
        if (error) *error = r.message;
        return false;
    }
}

namespace {

// The save about to be written: the next version, now, the user and the machine.
HistoryEvent NextSave(const PartData& p) {
    HistoryEvent e;
    // Counting stops at the largest version the reader takes, so that every save can be read again.
    const int last = p.history.empty() ? 0 : p.history.front().version;
    e.version = last < INT32_MAX ? last + 1 : INT32_MAX;
    // A saveClock other than 0 replaces the system's time, in seconds since the epoch. The user is
    // likewise taken from the session first, then from USER, then from the fixed name.
    e.time = core::H().saveClock ? core::H().saveClock
                                 : std::chrono::duration_cast<std::chrono::seconds>(
                                       std::chrono::system_clock::now().time_since_epoch())
                                       .count();
    const char* login = std::getenv("USER");
    e.user = !core::H().saveUser.empty() ? core::H().saveUser : login ? login : "nxuser";
    // Zeroed and passed one byte short, so the name ends in a zero even if gethostname cuts it
    // off.
    char host[256] = {};
    e.machine = gethostname(host, sizeof host - 1) == 0 ? host : "";
    return e;
}

} // namespace

int SavePartFile(Tag part, const std::string& path, std::string* error) {
    if (int rc = Check(part, kTypePart)) return rc;
    // The file carries its own save; a failed write leaves the history as it was.
    const std::vector<HistoryEvent> before = Get(part).As<PartData>().history;
    {
        PartData& p = M().Edit(part, true).As<PartData>();
        // NextSave runs before the insert and so still sees the previous save at the front. The
        // new one goes there, and the trim below drops the oldest from the back.
        p.history.insert(p.history.begin(), NextSave(p));
        if (p.history.size() > kMaxHistoryEvents) p.history.resize(kMaxHistoryEvents);
    }
    // Written after the history has grown, so the text already contains this save.
    const std::string text = WritePart(part);
    auto restore = [&] { M().Edit(part, true).As<PartData>().history = before; };
    if (IsVaultName(path)) {
        const int count = static_cast<int>(Get(part).attributes.size());
        std::string why;
        // The vault's own code is returned as it is. The part keeps its path, name and modified
        // mark on this way out, and its history is put back.
        if (int rc = g_vault->Write(path, text, count, &why)) {
            if (error) *error = why;
            restore();
            return rc;
        }
    } else {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        if (out) out.write(text.data(), static_cast<std::streamsize>(text.size()));
        if (!out) {
            if (error) *error = "cannot write '" + path + "'";
            restore();
            return core::kErrFileWrite;
        }
    }
    // Reached only when the write has reported no failure. From here on the part is known by the
    // new path, which is how saving under another name renames it in the session.
    PartData& p = M().Edit(part, true).As<PartData>();
    p.path = path;
    p.name = IsVaultName(path) ? path : Leaf(path);
    p.modified = false;
    return 0;
}

// An error while asking, such as a folder that may not be read, counts as absent. A directory
// counts as present here and is refused later by ReadPartText.
bool PartFileExists(const std::string& path) {
    if (IsVaultName(path)) return g_vault->Exists(path);
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

int ReadPartText(const std::string& path, std::string* text, std::string* error) {
    if (IsVaultName(path)) return g_vault->Read(path, text, error);
    std::error_code ec;
    // Asked first because on Linux opening a directory as a stream can succeed and fail only on
    // reading, which would give a less telling message.
    if (std::filesystem::is_directory(path, ec)) {
        *error = "'" + path + "' is a directory";
        return core::kErrFileRefused;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = core::FailMessage(core::kErrFileNotFound);
        return core::kErrFileNotFound;
    }
    in.seekg(0, std::ios::end);
    // tellg gives -1 when the stream has failed, and the size test catches that as well. It stands
    // before the text is sized, so no memory is taken for a file over the limit.
    const std::streamoff size = in.tellg();
    if (size < 0 || static_cast<uint64_t>(size) > kMaxFile) {
        *error = "the file is too large";
        return core::kErrFileRefused;
    }
    text->assign(static_cast<size_t>(size), '\0');
    in.seekg(0);
    in.read(text->data(), size);
    if (!in) {
        *error = "cannot read '" + path + "'";
        return core::kErrFileRefused;
    }
    return 0;
}

ReadResult OpenPartFile(const std::string& path) {
    ReadResult r;
    // Lives until ReadPart has returned, as the records read there are views of it.
    std::string text;
    if (ReadPartText(path, &text, &r.error)) return r;
    return ReadPart(text, path);
}

} // namespace nxopen::model
