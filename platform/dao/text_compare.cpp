/*
 * Gives SQLite a caseless text collation and a LIKE with Jet's wildcards. RegisterTextComparisons
 * installs both on one connection, so it has to run before statements there that need them. For a
 * LIKE, SQLite calls LikeFunction, which has JetLike fold both texts, parse the pattern into
 * elements and match them. Collate and TextEqualNoCase share CompareNoCase, so SQL and C++ agree
 * on which texts are equal.
 */
#include "platform/dao/text_compare.h"

#include "platform/dao/connection.h"
#include "platform/mfc/text_case.h"

#include <vector>

namespace platform::dao {
namespace {

// Works in code points, so that ? stands for one character even where UTF-8 uses several bytes.
// The loop relies on FoldAt giving a length of at least 1.
std::u32string Folded(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const platform::mfc::FoldedChar c = platform::mfc::FoldAt(text, i);
        out.push_back(c.cp);
        i += c.length;
    }
    return out;
}

// One element of a pattern.
struct Element {
    enum Kind { kChar, kAny, kRun, kDigit, kSet } kind;
    char32_t ch = 0;
    bool negated = false;
    std::vector<std::pair<char32_t, char32_t>> ranges = {};
};

// Expects a folded pattern, which is why [A-C] also accepts b. After a false return, out is
// incomplete and must not be matched.
bool Parse(const std::u32string& p, std::vector<Element>& out) {
    for (size_t i = 0; i < p.size(); ++i) {
        const char32_t c = p[i];
        if (c == U'*') {
            if (out.empty() || out.back().kind != Element::kRun) out.push_back({Element::kRun});
        } else if (c == U'?') {
            out.push_back({Element::kAny});
        } else if (c == U'#') {
            out.push_back({Element::kDigit});
        } else if (c == U'[') {
            size_t j = i + 1;
            Element e{Element::kSet};
            if (j < p.size() && p[j] == U'!') {
                e.negated = true;
                ++j;
            }
            bool closed = false;
            for (; j < p.size(); ++j) {
                if (p[j] == U']') {
                    closed = true;
                    break;
                }
                char32_t lo = p[j], hi = p[j];
                // A '-' makes a range only between two characters; in [a-] and [-a] it stands for
                // itself.
                if (j + 2 < p.size() && p[j + 1] == U'-' && p[j + 2] != U']') {
                    hi = p[j + 2];
                    j += 2;
                }
                if (hi < lo) return false;
                e.ranges.push_back({lo, hi});
            }
            if (!closed) return false;
            if (e.ranges.empty() && e.negated) // "[!]" is the character '!'
                out.push_back({Element::kChar, U'!'});
            else
                out.push_back(std::move(e));
            // j is on the ']', which the loop's ++i then passes.
            i = j;
        } else {
            out.push_back({Element::kChar, c});
        }
    }
    return true;
}

bool MatchOne(const Element& e, char32_t c) {
    switch (e.kind) {
    case Element::kChar:
        return e.ch == c;
    case Element::kAny:
        return true;
    case Element::kDigit:
        return c >= U'0' && c <= U'9';
    case Element::kSet: {
        bool in = false;
        for (const auto& [lo, hi] : e.ranges)
            in = in || (c >= lo && c <= hi);
        return in != e.negated;
    }
    case Element::kRun:
        break;
    }
    return false;
}

// Greedy matching with one backtrack point per run, which is linear enough for names.
bool Match(const std::vector<Element>& p, const std::u32string& s) {
    size_t pi = 0, si = 0;
    size_t starP = SIZE_MAX, starS = 0;
    while (si < s.size()) {
        if (pi < p.size() && p[pi].kind == Element::kRun) {
            starP = pi++;
            starS = si;
        } else if (pi < p.size() && MatchOne(p[pi], s[si])) {
            ++pi;
            ++si;
        } else if (starP != SIZE_MAX) {
            // Lets the last run swallow one more character and retries behind it. For *ab on aab,
            // b fails at the second a, so the search restarts there and matches.
            pi = starP + 1;
            si = ++starS;
        } else {
            return false;
        }
    }
    // Runs left over match empty text, so a* accepts a.
    while (pi < p.size() && p[pi].kind == Element::kRun)
        ++pi;
    return pi == p.size();
}

// Indexes built with this collation are stored in its order, so changing the order would make
// existing ones wrong until rebuilt.
int Collate(void*, int n1, const void* a, int n2, const void* b) {
    return platform::mfc::CompareNoCase(
        std::string_view(static_cast<const char*>(a), static_cast<size_t>(n1)),
        std::string_view(static_cast<const char*>(b), static_cast<size_t>(n2)));
}

std::string_view Text(sqlite3_value* v) {
    // Has to come before sqlite3_value_bytes: it may convert the value to UTF-8, and the length
    // must be that of the converted text.
    const auto* bytes = sqlite3_value_text(v);
    return bytes ? std::string_view(reinterpret_cast<const char*>(bytes),
                                    static_cast<size_t>(sqlite3_value_bytes(v)))
                 : std::string_view();
}

// like(pattern, text): SQLite calls it for "text LIKE pattern".
void LikeFunction(sqlite3_context* context, int, sqlite3_value** argv) {
    // Returning without setting a result yields NULL, as SQL expects of LIKE with a NULL operand.
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) return;
    bool valid = true;
    const bool matched = JetLike(Text(argv[0]), Text(argv[1]), valid);
    if (!valid) {
        sqlite3_result_error(context, "Invalid pattern string", -1);
        return;
    }
    sqlite3_result_int(context, matched ? 1 : 0);
}

} // namespace

bool TextEqualNoCase(std::string_view a, std::string_view b) {
    return platform::mfc::CompareNoCase(a, b) == 0;
}

bool JetLike(std::string_view pattern, std::string_view text, bool& valid) {
    std::vector<Element> elements;
    valid = Parse(Folded(pattern), elements);
    return valid && Match(elements, Folded(text));
}

void RegisterTextComparisons(sqlite3* db) {
    sqlite3_create_collation_v2(db, kTextCollation, SQLITE_UTF8, nullptr, Collate, nullptr);
    // Replaces only the two-argument form; LIKE with ESCAPE calls a three-argument one.
    // SQLITE_DETERMINISTIC requires that the result depend on the arguments alone.
    sqlite3_create_function_v2(db, "like", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
                               LikeFunction, nullptr, nullptr, nullptr);
}

} // namespace platform::dao
