/*
 * Turns a parsed list of toolbar statements into a flat stream of 16-bit words. EncodeToolbar
 * works in two passes: the first sorts statements into header settings, backgrounds and other
 * records, attaching each clause to the record most recently opened; the second writes the header,
 * then the backgrounds, then the other records in statement order. Writer collects the output and
 * range-checks each number as it narrows it. Helpers report bad input by throwing Failure, which
 * EncodeToolbar catches and turns into a message and a statement index.
 */
#include "tools/rescomp/toolbar_text.h"

#include <array>
#include <optional>
#include <set>

namespace rescomp {
namespace {

// Default mode mask with all 32 bits set. Held as a positive 64-bit value, it is exactly the
// largest number Writer::Long accepts.
constexpr long long kAllModes = 0xFFFFFFFFLL;

struct Failure {
    std::string message;
};

struct Slot {
    long long image = 0, x = 0, y = 0;
};

// One record statement plus the clauses that followed it. The struct is shared by all kinds, so a
// field whose clause was never given keeps its default and is written as such. Many values are
// range-checked only when written, long after parsing, which is why the statement index is kept
// for error reporting.
struct Record {
    size_t at = 0;    // index of its statement
    std::string kind; // ITEM, CONTROL, IMAGE, GRADIENT, STATESET, PLACEDSET, BACKGROUND
    // The statement's own values; HeadCount has fixed their number before the record is stored, so
    // later code indexes them without checking.
    std::vector<long long> head;
    std::array<Slot, 8> slots{};
    bool anySlot = false;
    long long stateSet = 0, placedSet = 0;
    std::array<long long, 4> text{}, hit{};
    long long pressedX = 0, pressedY = 0;
    long long flags = 0, modes = kAllModes, feature = 0, featureIndex = 0, group = 0;
    bool forceLong = false;
    // Presence matters as well as value: a CONTROL with a minimum gets a different type word and
    // two extra words.
    std::optional<std::array<long long, 2>> minimum;
    long long kept32 = 0, kept16 = 0;
    bool keep = false;
    long long from = 0, to = 0, colourFlags = 0;
    long long first = 0, endCap = 0;
};

// Demands an exact count. Callers index the values straight afterwards, so this has to run first.
void Need(const ToolbarStatement& s, size_t count) {
    if (s.values.size() != count)
        throw Failure{s.keyword + " takes " + std::to_string(count) + (count == 1 ? " value" : " values")};
}

long long Ranged(long long v, long long low, long long high, const char* what) {
    if (v < low || v > high) throw Failure{std::string(what) + " is out of range"};
    return v;
}

class Writer {
public:
    std::vector<uint16_t> words;
    // Accepts both signed and unsigned 16-bit spellings, so -1 and 65535 both become 0xFFFF.
    // Anything outside -32768 to 65535 throws instead of being truncated.
    void Word(long long v, const char* what = "a value") {
        words.push_back(static_cast<uint16_t>(Ranged(v, -32768, 0xFFFF, what)));
    }
    // High word first.
    void Long(long long v, const char* what = "a value") {
        // The 32-bit counterpart of Word's rule: -1 and 0xFFFFFFFF give the same two words, and
        // 0x00FF1234 is stored as 0x00FF, 0x1234.
        const auto u = static_cast<uint32_t>(Ranged(v, -2147483648LL, 0xFFFFFFFFLL, what));
        words.push_back(static_cast<uint16_t>(u >> 16));
        words.push_back(static_cast<uint16_t>(u));
    }
    // Left, top, width, height stored as left, top, right, bottom.
    void Rect(const std::array<long long, 4>& r) {
        // For example 10, 5, 100, 20 is stored as 10, 5, 110, 25. The sums are range-checked too,
        // so a left and width that each fit can still fail together.
        Word(r[0], "a rectangle's left");
        Word(r[1], "a rectangle's top");
        Word(r[0] + r[2], "a rectangle's right");
        Word(r[1] + r[3], "a rectangle's bottom");
    }
    // Puts x in the low byte and y in the high byte: x 3, y 2 gives 0x0203. Negative offsets are
    // refused because they would spill into the other byte.
    void Packed(long long x, long long y) {
        Word(Ranged(x, 0, 255, "an image offset") | (Ranged(y, 0, 255, "an image offset") << 8));
    }
};

// Needs at least four values from the given index on; callers rely on an earlier Need for that.
std::array<long long, 4> Four(const std::vector<long long>& v, size_t at) {
    return {v[at], v[at + 1], v[at + 2], v[at + 3]};
}

// The clauses each record takes.
bool Takes(const std::string& kind, const std::string& clause) {
    // STATESET has no entry, so any clause after one is rejected.
    static const std::set<std::pair<std::string, std::string>> table = {
        {"ITEM", "STATE"},      {"ITEM", "SETS"},       {"ITEM", "TEXT"},        {"ITEM", "PRESSED"},
        {"ITEM", "HIT"},        {"ITEM", "FLAGS"},      {"ITEM", "MODES"},       {"ITEM", "FEATURE"},
        {"ITEM", "GROUP"},      {"ITEM", "LONG"},       {"CONTROL", "MIN"},      {"CONTROL", "MODES"},
        {"CONTROL", "KEPT"},    {"IMAGE", "KEEP"},      {"IMAGE", "MODES"},      {"IMAGE", "KEPT"},
        {"GRADIENT", "FROM"},   {"GRADIENT", "TO"},     {"GRADIENT", "SYSFROM"}, {"GRADIENT", "SYSTO"},
        {"GRADIENT", "MODES"},  {"PLACEDSET", "STATE"}, {"BACKGROUND", "FIRST"}, {"BACKGROUND", "ENDCAP"},
        {"BACKGROUND", "MODES"}};
    return table.count({kind, clause}) != 0;
}

// Stores one clause in the open record. Takes has already matched clause to kind, so the branches
// look only at the keyword. Repeating a clause overwrites the earlier values, except that STATE
// replaces just the slot it names.
void Clause(Record& r, const ToolbarStatement& s) {
    const std::string& k = s.keyword;
    const auto& v = s.values;
    if (!Takes(r.kind, k)) throw Failure{k + " does not belong to " + r.kind};
    if (k == "STATE") {
        if (v.size() != 2 && v.size() != 4)
            throw Failure{"STATE takes a slot, an image id and an optional offset"};
        // Checked here rather than on writing, because the value indexes the eight-element slot
        // array on the next line.
        const long long slot = Ranged(v[0], 0, 7, "a state slot");
        r.slots[slot] = {v[1], v.size() == 4 ? v[2] : 0, v.size() == 4 ? v[3] : 0};
        r.anySlot = true;
    } else if (k == "SETS") {
        Need(s, 2);
        r.stateSet = v[0];
        r.placedSet = v[1];
    } else if (k == "TEXT") {
        Need(s, 4);
        r.text = Four(v, 0);
    } else if (k == "HIT") {
        Need(s, 4);
        r.hit = Four(v, 0);
    } else if (k == "PRESSED") {
        Need(s, 2);
        r.pressedX = Ranged(v[0], -128, 127, "a pressed text offset");
        r.pressedY = Ranged(v[1], -128, 127, "a pressed text offset");
    } else if (k == "FLAGS") {
        Need(s, 1);
        r.flags = v[0];
    } else if (k == "MODES") {
        Need(s, 1);
        r.modes = v[0];
    } else if (k == "FEATURE") {
        Need(s, 2);
        r.feature = v[0];
        r.featureIndex = Ranged(v[1], 0, 255, "a feature index");
    } else if (k == "GROUP") {
        Need(s, 1);
        // These are the only values with a meaningful entry in WriteItem's type tables, which are
        // indexed directly by group.
        if (v[0] != 0 && v[0] != 1 && v[0] != 2 && v[0] != 4 && v[0] != 8)
            throw Failure{"GROUP is 1 or 2 (first or last of a layout group) or 4 or 8 (a submenu)"};
        r.group = v[0];
    } else if (k == "LONG") {
        Need(s, 0);
        r.forceLong = true;
    } else if (k == "MIN") {
        Need(s, 2);
        r.minimum = std::array<long long, 2>{v[0], v[1]};
    } else if (k == "KEPT") {
        Need(s, 2);
        r.kept32 = v[0];
        r.kept16 = v[1];
    } else if (k == "KEEP") {
        Need(s, 0);
        r.keep = true;
    } else if (k == "FROM" || k == "SYSFROM") {
        Need(s, 1);
        r.from = v[0];
        // Bit 0 marks a system start colour and bit 1 a system end colour. Each branch clears only
        // its own bit, so SYSFROM then SYSTO gives 3, and a later FROM brings it back to 2.
        r.colourFlags = (r.colourFlags & ~1) | (k == "SYSFROM" ? 1 : 0);
    } else if (k == "TO" || k == "SYSTO") {
        Need(s, 1);
        r.to = v[0];
        r.colourFlags = (r.colourFlags & ~2) | (k == "SYSTO" ? 2 : 0);
    } else if (k == "FIRST") {
        Need(s, 1);
        r.first = v[0];
    } else if (k == "ENDCAP") {
        Need(s, 1);
        r.endCap = v[0];
    }
}

// Picks the compact layout when nothing would be lost by it, otherwise the full one. Both share
// the same ending from the position onwards; the short form takes 23 words in total and the long
// form 38.
void WriteItem(Writer& w, const Record& r) {
    bool shortForm = !r.forceLong && r.stateSet == 0 && r.placedSet == 0 && r.group <= 2;
    for (int i = 0; i < 8; ++i) {
        const Slot& s = r.slots[i];
        // The short form has room only for the images of slots 0, 4 and 7, and none for offsets.
        // So STATE 4 120 stays short, while STATE 2 120 or STATE 4 120 3 2 forces the long form.
        if ((i != 0 && i != 4 && i != 7 && s.image != 0) || s.x != 0 || s.y != 0) shortForm = false;
    }
    // Both tables are indexed by group. A short item has group 0, 1 or 2, while groups 4 and 8
    // exist only in the long table; the zeros there fill indexes Clause never lets through.
    static constexpr long long kShortType[] = {0, 60001, 60000};
    static constexpr long long kLongType[] = {4, 60003, 60002, 0, 60005, 0, 0, 0, 60004};
    w.Word(shortForm ? kShortType[r.group] : kLongType[r.group]);
    w.Word(r.head[0], "a command id");
    if (shortForm) {
        // The stored order is slot 7, then 0, then 4, not ascending.
        w.Word(r.slots[7].image, "an image id");
        w.Word(r.slots[0].image, "an image id");
        w.Word(r.slots[4].image, "an image id");
    } else {
        w.Word(r.stateSet, "a state image set id");
        w.Word(r.placedSet, "a placed image set id");
        // All eight offsets come before all eight images, so the two loops cannot be merged.
        for (const Slot& s : r.slots)
            w.Packed(s.x, s.y);
        for (const Slot& s : r.slots)
            w.Word(s.image, "an image id");
    }
    w.Word(r.head[1], "a position");
    w.Word(r.head[2], "a position");
    w.Rect(r.text);
    // Masking keeps a negative offset's sign bits out of the other byte: -1 and 2 become 0x02FF.
    w.Word((r.pressedX & 0xFF) | ((r.pressedY & 0xFF) << 8));
    w.Rect(r.hit);
    w.Long(r.flags, "item flags");
    w.Long(r.modes, "a mode mask");
    w.Long(r.feature, "a feature key");
    w.Word(r.featureIndex);
}

// Writes a type word, then the fields for that kind. Backgrounds never come here; EncodeToolbar
// writes them itself, without a type word.
void WriteRecord(Writer& w, const Record& r) {
    if (r.kind == "ITEM") {
        WriteItem(w, r);
    } else if (r.kind == "CONTROL" || r.kind == "IMAGE") {
        const bool resizable = r.kind == "CONTROL" && r.minimum;
        w.Word(r.kind == "CONTROL" ? (resizable ? 8 : 1) : (r.keep ? 3 : 2));
        w.Word(r.head[0], r.kind == "CONTROL" ? "a control id" : "an image id");
        w.Rect(Four(r.head, 1));
        if (resizable) {
            w.Word((*r.minimum)[0], "a minimum width");
            w.Word((*r.minimum)[1], "a minimum height");
        }
        w.Long(r.modes, "a mode mask");
        w.Long(r.kept32);
        w.Word(r.kept16);
    } else if (r.kind == "GRADIENT") {
        w.Word(5);
        w.Word(Ranged(r.head[0], 0, 3, "a gradient mode"));
        w.Word(r.colourFlags);
        for (int i = 1; i <= 4; ++i)
            w.Word(r.head[i], "an inset");
        w.Long(r.from, "a colour");
        w.Long(r.to, "a colour");
        w.Long(r.modes, "a mode mask");
    } else if (r.kind == "STATESET") {
        w.Word(6);
        for (long long v : r.head)
            w.Word(v, "an image id");
    } else if (r.kind == "PLACEDSET") {
        w.Word(7);
        w.Word(r.head[0], "a set id");
        for (const Slot& s : r.slots)
            w.Packed(s.x, s.y);
        for (const Slot& s : r.slots)
            w.Word(s.image, "an image id");
    }
}

// Values a record statement takes itself.
size_t HeadCount(const std::string& kind) {
    if (kind == "ITEM") return 3;
    if (kind == "CONTROL" || kind == "IMAGE" || kind == "GRADIENT") return 5;
    if (kind == "STATESET") return 9;
    return 1; // PLACEDSET, BACKGROUND
}

bool IsRecord(const std::string& k) {
    return k == "ITEM" || k == "CONTROL" || k == "IMAGE" || k == "GRADIENT" || k == "STATESET" ||
           k == "PLACEDSET" || k == "BACKGROUND";
}

} // namespace

// Header settings, record names and clauses share one case-sensitive set. A match does not mean
// the word is allowed where it stands; EncodeToolbar decides that.
bool IsToolbarKeyword(const std::string& name) {
    static const std::set<std::string> words = {
        "FLAGS",  "FONT",  "SECONDFONT", "VALUE", "FEATURE",  "ORIENTATION", "BACKGROUND", "FIRST",
        "ENDCAP", "MODES", "ITEM",       "STATE", "SETS",     "TEXT",        "PRESSED",    "HIT",
        "GROUP",  "LONG",  "CONTROL",    "MIN",   "KEPT",     "IMAGE",       "KEEP",       "GRADIENT",
        "FROM",   "TO",    "SYSFROM",    "SYSTO", "STATESET", "PLACEDSET"};
    return words.count(name) != 0;
}

// On success only the words are replaced; on a Failure they are left untouched and the error and
// index are set. Other exceptions, such as running out of memory, pass through to the caller.
bool EncodeToolbar(const std::vector<ToolbarStatement>& statements, std::vector<uint16_t>* words,
                   std::string* error, size_t* failedAt) {
    long long flags = 0, value = 0, feature = 0;
    std::array<long long, 5> font1{0, 0, 0, 0, 400}, font2{0, 0, 0, 0, 400};
    std::optional<long long> orientation;
    std::vector<Record> backgrounds, records;
    Record* current = nullptr;
    size_t i = 0;
    try {
        for (; i < statements.size(); ++i) {
            const ToolbarStatement& s = statements[i];
            const std::string& k = s.keyword;
            if (IsRecord(k)) {
                Need(s, HeadCount(k));
                Record r;
                r.kind = k;
                r.head = s.values;
                r.at = i;
                auto& list = k == "BACKGROUND" ? backgrounds : records;
                // Zero ends the background list in the output, so a background with that id would
                // cut the list short.
                if (k == "BACKGROUND" && s.values[0] == 0) throw Failure{"a background needs an image id"};
                list.push_back(std::move(r));
                // Points into a vector that may reallocate on the next push_back. That is fine
                // only because the pointer is set again straight after every push.
                current = &list.back();
            } else if (current) {
                // Once a record is open, every non-record statement is treated as its clause.
                // FLAGS and FEATURE therefore set the toolbar's own values only before the first
                // record, and the item's after an ITEM.
                Clause(*current, s);
            } else if (k == "FLAGS" || k == "VALUE" || k == "FEATURE") {
                Need(s, 1);
                (k == "FLAGS" ? flags : k == "VALUE" ? value : feature) = s.values[0];
            } else if (k == "FONT" || k == "SECONDFONT") {
                Need(s, 5);
                auto& f = k == "FONT" ? font1 : font2;
                for (size_t j = 0; j < 5; ++j)
                    f[j] = s.values[j];
                for (size_t j = 1; j < 4; ++j)
                    Ranged(f[j], 0, 255, "a colour channel");
            } else if (k == "ORIENTATION") {
                Need(s, 1);
                orientation = Ranged(s.values[0], 0, 2, "the orientation");
            } else {
                throw Failure{k + " belongs to a record"};
            }
        }
        // Header values no longer know their statement, so a range failure while writing them is
        // reported against the first one.
        i = 0;
        Writer w;
        w.Long(flags, "the toolbar flags");
        for (const auto* f : {&font1, &font2}) {
            w.Word((*f)[0], "a face name string id");
            for (size_t j = 1; j < 4; ++j)
                w.Word((*f)[j]);
            w.Word((*f)[4], "a font weight");
        }
        w.Long(value);
        w.Long(feature, "a feature key");
        // The extended layout is chosen for the whole toolbar: one background with FIRST or ENDCAP
        // makes every background carry both words, zero where not given.
        bool extended = orientation.has_value();
        for (const Record& b : backgrounds)
            if (b.first != 0 || b.endCap != 0) extended = true;
        if (extended) {
            // Marks the extended layout, standing where the first background id or the terminator
            // would otherwise be.
            w.Word(0xFFFF);
            w.Word(1);
            w.Word(orientation.value_or(0));
            // With no backgrounds or records the stream stops here, without even the terminating
            // zero.
            if (backgrounds.empty() && records.empty()) {
                *words = std::move(w.words);
                return true;
            }
        } else if (backgrounds.empty() && records.empty()) {
            *words = std::move(w.words);
            return true;
        }
        for (const Record& b : backgrounds) {
            i = b.at;
            w.Word(b.head[0], "an image id");
            if (extended) {
                w.Word(b.first, "an image id");
                w.Word(b.endCap, "an image id");
            }
            w.Long(b.modes, "a mode mask");
        }
        // Ends the background list, and is written even when there are records but no backgrounds.
        w.Word(0);
        for (const Record& r : records) {
            // Lets a range failure inside WriteRecord point at the record's own statement, even if
            // the bad value came from one of its clauses.
            i = r.at;
            WriteRecord(w, r);
        }
        *words = std::move(w.words);
        return true;
    } catch (const Failure& f) {
        *error = f.message;
        *failedAt = i < statements.size() ? i : statements.empty() ? 0 : statements.size() - 1;
        return false;
    }
}

} // namespace rescomp
