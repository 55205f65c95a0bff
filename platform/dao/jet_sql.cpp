/*
 * Turns one Jet statement into SQLite text plus the list of values to bind to it. TranslateJet has
 * Lex cut the text into tokens, reads a leading PARAMETERS clause, then either hands CREATE INDEX
 * to its own parser or copies the tokens one by one, rewriting them by kind. Because a literal is
 * a single token by then, the later steps can look for keywords and punctuation without mistaking
 * its contents for SQL. Malformed input leaves through ThrowJet, and no state outlives a call.
 */
#include "platform/dao/jet_sql.h"

#include "platform/dao/exception.h"
#include "platform/mfc/text_case.h"

#include <cctype>

namespace platform::dao {
namespace {

// Bytes from 0x80 up count as letters, so a UTF-8 name stays one word. The parameter is unsigned
// because std::isalpha is undefined for negative values other than EOF.
bool IsWordStart(unsigned char c) {
    return std::isalpha(c) || c == '_' || c >= 0x80;
}
bool IsWordChar(unsigned char c) {
    return std::isalnum(c) || c == '_' || c >= 0x80;
}
bool IsSpace(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

// Changes ASCII letters only, which is enough for comparing with keywords and does not depend on
// the locale.
std::string Upper(std::string_view word) {
    std::string out(word);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return out;
}

// One lexical item of the Jet text.
struct Token {
    // Keeping kBracketed apart from kWord stops a name such as [From] from being taken for a
    // keyword, since IsWord accepts kWord alone.
    enum Kind { kSpace, kWord, kBracketed, kLiteral, kNumber, kPunct } kind;
    std::string text; // word, name without brackets, literal value, or the characters
};

// The first character picks the branch, so a bracket inside quotes or a quote inside brackets is
// plain content. Each branch moves i forward by at least one byte, which ends the loop.
std::vector<Token> Lex(std::string_view s) {
    std::vector<Token> out;
    size_t i = 0;
    const auto at = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    while (i < s.size()) {
        const unsigned char c = at(i);
        if (IsSpace(c)) {
            size_t j = i;
            while (j < s.size() && IsSpace(at(j)))
                ++j;
            out.push_back({Token::kSpace, " "});
            i = j;
        } else if (c == '"' || c == '\'') {
            std::string value;
            size_t j = i + 1;
            bool closed = false;
            while (j < s.size()) {
                if (at(j) == c) {
                    // A doubled quote is one quote of the value: 'O''Brien' yields O'Brien. Only
                    // the kind that opened the literal counts, so an apostrophe inside "..." needs
                    // no doubling.
                    if (j + 1 < s.size() && at(j + 1) == c) {
                        value += static_cast<char>(c);
                        j += 2;
                        continue;
                    }
                    closed = true;
                    ++j;
                    break;
                }
                value += s[j++];
            }
            if (!closed) ThrowJet(jet::kSyntaxError, "unterminated text literal");
            out.push_back({Token::kLiteral, std::move(value)});
            i = j;
        } else if (c == '[') {
            const size_t end = s.find(']', i + 1);
            if (end == std::string_view::npos) ThrowJet(jet::kSyntaxError, "unterminated bracketed name");
            out.push_back({Token::kBracketed, std::string(s.substr(i + 1, end - i - 1))});
            i = end + 1;
        } else if (IsWordStart(c)) {
            size_t j = i;
            while (j < s.size() && IsWordChar(at(j)))
                ++j;
            out.push_back({Token::kWord, std::string(s.substr(i, j - i))});
            i = j;
        } else if (std::isdigit(c)) {
            size_t j = i;
            // Letters and dots are taken along, so 1.5 and 2E3 are single tokens, while .5 becomes
            // a '.' followed by the number 5.
            while (j < s.size() && (std::isalnum(at(j)) || at(j) == '.'))
                ++j;
            out.push_back({Token::kNumber, std::string(s.substr(i, j - i))});
            i = j;
        } else {
            out.push_back({Token::kPunct, std::string(1, static_cast<char>(c))});
            ++i;
        }
    }
    return out;
}

bool IsWord(const Token& t, const char* upper) {
    return t.kind == Token::kWord && Upper(t.text) == upper;
}

bool IsPunct(const Token& t, char c) {
    return t.kind == Token::kPunct && t.text[0] == c;
}

size_t SkipSpace(const std::vector<Token>& t, size_t i) {
    while (i < t.size() && t[i].kind == Token::kSpace)
        ++i;
    return i;
}

bool IsName(const Token& t) {
    return t.kind == Token::kWord || t.kind == Token::kBracketed;
}

// "CREATE [UNIQUE] INDEX name ON table (field [ASC|DESC], ...) [WITH PRIMARY] [;]" from the word
// CREATE at i. Index names are per table in Jet, so the index is stored as "table.name"; a primary
// index is a unique one. Anything else in the statement is refused (3075).
std::string CreateIndexSql(const std::vector<Token>& t, size_t i) {
    // The code after each check reads t[i] without testing again, so it relies on this call never
    // returning.
    auto fail = [&] { ThrowJet(jet::kSyntaxError, "CREATE INDEX"); };
    auto next = [&](size_t at) { return SkipSpace(t, at + 1); };
    i = next(i);
    bool unique = false;
    if (i < t.size() && IsWord(t[i], "UNIQUE")) {
        unique = true;
        i = next(i);
    }
    if (i >= t.size() || !IsWord(t[i], "INDEX")) fail();
    i = next(i);
    // The index name may hold no '.', so the last dot of the stored "table.name" always separates
    // the two.
    if (i >= t.size() || !IsName(t[i]) || !IsValidJetName(t[i].text)) fail();
    const std::string index = t[i].text;
    i = next(i);
    if (i >= t.size() || !IsWord(t[i], "ON")) fail();
    i = next(i);
    if (i >= t.size() || !IsName(t[i])) fail();
    const std::string table = t[i].text;
    i = next(i);
    if (i >= t.size() || !IsPunct(t[i], '(')) fail();
    std::string fields;
    for (i = next(i);; i = next(i)) {
        if (i >= t.size() || !IsName(t[i])) fail();
        fields += (fields.empty() ? "" : ", ") + QuoteIdentifier(t[i].text);
        i = next(i);
        // ASC is accepted but not written, since ascending is SQLite's default.
        if (i < t.size() && (IsWord(t[i], "ASC") || IsWord(t[i], "DESC"))) {
            if (IsWord(t[i], "DESC")) fields += " DESC";
            i = next(i);
        }
        if (i < t.size() && IsPunct(t[i], ')')) break;
        if (i >= t.size() || !IsPunct(t[i], ',')) fail();
    }
    i = next(i);
    if (i < t.size() && IsWord(t[i], "WITH")) {
        i = next(i);
        if (i >= t.size() || !IsWord(t[i], "PRIMARY")) fail();
        unique = true;
        i = next(i);
    }
    if (i < t.size() && IsPunct(t[i], ';')) i = next(i);
    if (i < t.size()) ThrowJet(jet::kCharactersAfterEnd);
    // CREATE INDEX ByDate ON Orders (Placed DESC, ID) becomes CREATE INDEX "Orders.ByDate" ON
    // "Orders" ("Placed" DESC, "ID"); and WITH PRIMARY would add UNIQUE.
    return std::string(unique ? "CREATE UNIQUE INDEX " : "CREATE INDEX ") +
           QuoteIdentifier(table + "." + index) + " ON " + QuoteIdentifier(table) + " (" + fields + ");";
}

// Reads "PARAMETERS name type [(size)], ... ;" starting at the keyword; returns the index after
// the terminating ';'.
size_t ReadParameters(const std::vector<Token>& t, size_t i, std::vector<Parameter>& out) {
    i = SkipSpace(t, i + 1);
    for (;;) {
        if (i >= t.size() || (t[i].kind != Token::kWord && t[i].kind != Token::kBracketed))
            ThrowJet(jet::kSyntaxError, "PARAMETERS");
        Parameter p{t[i].text, {}};
        i = SkipSpace(t, i + 1);
        if (i >= t.size() || t[i].kind != Token::kWord) ThrowJet(jet::kSyntaxError, "PARAMETERS");
        // The type is kept as written; a size is checked for its form and then dropped, so Text
        // (255) is stored as Text.
        p.type = t[i].text;
        i = SkipSpace(t, i + 1);
        if (i < t.size() && IsPunct(t[i], '(')) { // a size, as in Text (255)
            i = SkipSpace(t, i + 1);
            if (i >= t.size() || t[i].kind != Token::kNumber) ThrowJet(jet::kSyntaxError, "PARAMETERS");
            i = SkipSpace(t, i + 1);
            if (i >= t.size() || !IsPunct(t[i], ')')) ThrowJet(jet::kSyntaxError, "PARAMETERS");
            i = SkipSpace(t, i + 1);
        }
        // Names must differ by more than case, because FindParameter returns the first match and
        // would never reach a second.
        for (const Parameter& q : out)
            if (platform::mfc::CompareNoCase(q.name, p.name) == 0)
                ThrowJet(jet::kFieldDefinedTwice, p.name.c_str());
        out.push_back(std::move(p));
        if (i < t.size() && IsPunct(t[i], ',')) {
            i = SkipSpace(t, i + 1);
            continue;
        }
        if (i < t.size() && IsPunct(t[i], ';')) return i + 1;
        ThrowJet(jet::kSyntaxError, "PARAMETERS");
    }
}

// Gives the position in the order of declaration, which ends up in Binding::parameter, or -1 for a
// name that has to stay in the SQL.
int FindParameter(const std::vector<Parameter>& parameters, const std::string& name) {
    for (size_t k = 0; k < parameters.size(); ++k)
        if (platform::mfc::CompareNoCase(parameters[k].name, name) == 0) return static_cast<int>(k);
    return -1;
}

// Whether the select starting at token `i` (just after SELECT) reads one plain table, and which.
bool PlainSingleTable(const std::vector<Token>& t, size_t i, std::string& table) {
    size_t from = t.size();
    // The scan stops at the first FROM, so parentheses in a WHERE clause do not count against the
    // statement.
    for (size_t k = i; k < t.size(); ++k) {
        if (IsPunct(t[k], '(')) return false; // functions or subqueries in the select list
        if (IsWord(t[k], "DISTINCT") || IsWord(t[k], "DISTINCTROW") || IsWord(t[k], "TOP")) return false;
        if (IsWord(t[k], "FROM")) {
            from = k;
            break;
        }
    }
    if (from == t.size()) return false;
    size_t k = SkipSpace(t, from + 1);
    if (k >= t.size() || (t[k].kind != Token::kWord && t[k].kind != Token::kBracketed)) return false;
    // Filled in before the last test, so the caller can have a table name even when the result is
    // false; the result has to be looked at first.
    table = t[k].text;
    k = SkipSpace(t, k + 1);
    // The token after the table name decides. The end, ';', WHERE or ORDER leave one table; a
    // comma, a join, an alias or GROUP gives false, so FROM A, B is rejected at the comma.
    if (k >= t.size() || IsPunct(t[k], ';')) return true;
    return IsWord(t[k], "WHERE") || IsWord(t[k], "ORDER");
}

// Whether the token before `i`, spaces skipped, ends a comparison operator.
bool AfterComparison(const std::vector<Token>& t, size_t i) {
    while (i > 0 && t[i - 1].kind == Token::kSpace)
        --i;
    if (i == 0 || t[i - 1].kind != Token::kPunct) return false;
    // Operators are lexed one character at a time, so the last one is enough: <= ends in '=' and
    // <> in '>'.
    const char c = t[i - 1].text[0];
    return c == '=' || c == '<' || c == '>';
}

} // namespace

std::string QuoteIdentifier(std::string_view name) {
    std::string out = "\"";
    for (char c : name) {
        // The name a"b becomes "a""b"; undoubled, its quote would end the identifier early.
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
    return out;
}

bool IsValidJetName(std::string_view name) {
    // A UTF-8 character takes at most 4 bytes, so more than 256 bytes cannot be 64 characters. The
    // exact count follows below.
    if (name.empty() || name.size() > 64 * 4 || name[0] == ' ') return false;
    size_t characters = 0;
    for (unsigned char c : name) {
        if (c < 0x20 || c == 0x7F || c == '.' || c == '!' || c == '`' || c == '[' || c == ']') return false;
        // Skips UTF-8 continuation bytes (10xxxxxx), so é, stored as C3 A9, adds one.
        if ((c & 0xC0) != 0x80) ++characters;
    }
    return characters <= 64;
}

Translation TranslateJet(std::string_view jet) {
    const std::vector<Token> t = Lex(jet);
    Translation out;
    size_t i = SkipSpace(t, 0);
    // The clause has to be consumed before the verb is read; otherwise verb would be PARAMETERS
    // and the clause would be copied into sql.
    if (i < t.size() && IsWord(t[i], "PARAMETERS")) i = SkipSpace(t, ReadParameters(t, i, out.parameters));
    if (i < t.size() && t[i].kind == Token::kWord) out.verb = Upper(t[i].text);
    // Only index creation branches off here; CREATE TABLE goes on through the token loop.
    if (out.verb == "CREATE" && out.parameters.empty()) {
        const size_t kind = SkipSpace(t, i + 1);
        if (kind < t.size() && (IsWord(t[kind], "INDEX") || IsWord(t[kind], "UNIQUE"))) {
            out.sql = CreateIndexSql(t, i);
            return out;
        }
    }

    bool afterDelete = false;
    bool ended = false;
    for (; i < t.size(); ++i) {
        const Token& tok = t[i];
        if (ended) {
            if (tok.kind != Token::kSpace) ThrowJet(jet::kCharactersAfterEnd);
            continue;
        }
        // A name next to a dot is never replaced: with a parameter ID declared, Orders.ID stays a
        // column while a bare ID becomes a placeholder.
        const bool qualified =
            (i > 0 && IsPunct(t[i - 1], '.')) || (i + 1 < t.size() && IsPunct(t[i + 1], '.'));
        switch (tok.kind) {
        case Token::kSpace:
            out.sql += ' ';
            continue;
        case Token::kLiteral:
            // Adding the binding before taking the size numbers placeholders from 1 and keeps ?n
            // in step with bindings[n - 1]. Parameters and integers below follow the same order.
            out.bindings.push_back({false, 0, tok.text});
            out.sql += '?' + std::to_string(out.bindings.size());
            break;
        case Token::kBracketed:
        case Token::kWord: {
            const int p = qualified ? -1 : FindParameter(out.parameters, tok.text);
            if (p >= 0) {
                // Each use gets a binding of its own: a parameter used twice gives ?1 and ?2 with
                // the same index.
                out.bindings.push_back({true, static_cast<size_t>(p), {}});
                out.sql += '?' + std::to_string(out.bindings.size());
            } else if (tok.kind == Token::kBracketed) {
                out.sql += QuoteIdentifier(tok.text);
            } else {
                out.sql += tok.text;
                if (Upper(tok.text) == "DELETE") {
                    afterDelete = true;
                    // Passes over the reset at the end of the loop, as kSpace does, so the flag
                    // survives the blanks between DELETE and its star.
                    continue;
                }
                // selectListAt is 0 only until the first SELECT is written, so one in a subquery
                // or after UNION cannot overwrite these fields.
                if (Upper(tok.text) == "SELECT" && out.selectListAt == 0 && out.verb == "SELECT") {
                    out.selectListAt = out.sql.size();
                    out.singleTable = PlainSingleTable(t, i + 1, out.table);
                }
            }
            break;
        }
        case Token::kNumber:
            // ID=5 becomes ID=?1 with the integer 5. =1.5 stays text because of its dot, and =-5
            // because a '-' precedes the digit. So does ORDER BY 1, where a bound value would no
            // longer select a column. Eighteen digits always fit a long long, so std::stoll cannot
            // overflow.
            if (out.verb == "SELECT" && out.parameters.empty() && AfterComparison(t, i) &&
                tok.text.size() <= 18 && tok.text.find_first_not_of("0123456789") == std::string::npos) {
                Binding b;
                b.isInteger = true;
                b.integer = std::stoll(tok.text);
                out.bindings.push_back(std::move(b));
                out.sql += '?' + std::to_string(out.bindings.size());
            } else {
                out.sql += tok.text;
            }
            break;
        case Token::kPunct: {
            const char c = tok.text[0];
            if (c == '*' && afterDelete) { // DELETE * FROM
                afterDelete = false;
                continue;
            }
            if (c == ';') {
                out.sql += ';';
                ended = true;
                break;
            }
            // SQLite's placeholders mean nothing in Jet; values come only through literals and
            // declared parameters.
            if (c == '?' || c == ':' || c == '@' || c == '$') ThrowJet(jet::kSyntaxError, tok.text.c_str());
            out.sql += c;
            // Jet has no comments: a second '-' or a '*' after '/' is an operator, not a comment.
            if ((c == '-' || c == '/') && i + 1 < t.size() && t[i + 1].kind == Token::kPunct &&
                (t[i + 1].text[0] == '-' || t[i + 1].text[0] == '*'))
                out.sql += ' ';
            break;
        }
        }
        // Reached through break only: any token other than a blank or DELETE itself ends the wait
        // for a star.
        afterDelete = false;
    }
    return out;
}

} // namespace platform::dao
