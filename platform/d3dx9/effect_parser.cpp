// Reads the declarations of an effect source: a small preprocessor (object-like #define, #undef,
// #if/#ifdef/#ifndef/#elif/#else/#endif), then structures, parameters, techniques and passes.
// Function bodies, pass states and annotations are skipped.
#include "platform/d3dx9/effect_parser.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>

namespace platform::d3dx9 {
namespace {

// Turns effect source into an EffectDecl in three stages. Lines splits the text into tokens,
// Preprocessor runs the directives and expands macros into one flat list closed by an End token,
// and Parser reads that list by recursive descent. Problems at any stage are thrown by Fail and
// caught in ParseEffect, which returns a message and an empty result.
enum class Kind { Identifier, Number, String, Punct, End };

struct Token {
    Kind kind;
    std::string text;
    int line;
};

// Thrown for errors in the source, and caught by ParseEffect alone.
struct Failure {
    std::string message;
};

// Builds messages such as "(12): expected a type"; D3DXCreateEffect puts the source name in front.
// Being noreturn, it may end a function that returns a value.
[[noreturn]] void Fail(int line, const std::string& why) {
    throw Failure{"(" + std::to_string(line) + "): " + why};
}

// The bounds-checked reader of the source bytes.
class SourceCursor {
public:
    explicit SourceCursor(std::string_view s) : s_(s) {}
    bool End() const { return pos_ >= s_.size(); }
    // Past the end this gives a zero character, so the tokeniser can look one or two characters
    // ahead without testing the length.
    char Peek(size_t ahead = 0) const { return pos_ + ahead < s_.size() ? s_[pos_ + ahead] : '\0'; }
    char Next() { return End() ? '\0' : s_[pos_++]; }
    size_t pos() const { return pos_; }
    // The text from an earlier pos() up to the current position. It is a view of the source, so
    // tokens make a copy.
    std::string_view Slice(size_t from) const { return s_.substr(from, pos_ - from); }

private:
    std::string_view s_;
    size_t pos_ = 0;
};

// The cast matters: the ctype functions are undefined for negative values, which bytes above 127
// become where char is signed.
bool IsIdentStart(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}
bool IsIdentChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// Splits the source into logical lines (continuations joined, comments removed) and tokenises each.
std::vector<std::vector<Token>> Lines(std::string_view source) {
    std::vector<std::vector<Token>> lines(1);
    SourceCursor c(source);
    int line = 1;
    // Opens a new logical line and counts a source line. Continuations and block comments raise
    // the count alone, so an index in lines is no line number and each token carries its own.
    const auto newLine = [&] {
        lines.emplace_back();
        ++line;
    };
    while (!c.End()) {
        const char ch = c.Peek();
        if (ch == '\n') {
            c.Next();
            newLine();
        } else if (ch == '\\' && (c.Peek(1) == '\n' || (c.Peek(1) == '\r' && c.Peek(2) == '\n'))) {
            c.Next();
            if (c.Peek() == '\r') c.Next();
            c.Next();
            ++line; // the logical line goes on
        } else if (std::isspace(static_cast<unsigned char>(ch))) {
            c.Next();
        } else if (ch == '/' && c.Peek(1) == '/') {
            while (!c.End() && c.Peek() != '\n')
                c.Next();
        } else if (ch == '/' && c.Peek(1) == '*') {
            c.Next(), c.Next();
            while (!c.End() && !(c.Peek() == '*' && c.Peek(1) == '/')) {
                if (c.Next() == '\n') ++line; // comment lines belong to the current logical line
            }
            if (c.End()) Fail(line, "unterminated comment");
            c.Next(), c.Next();
        } else if (ch == '"') {
            c.Next();
            const size_t from = c.pos();
            while (!c.End() && c.Peek() != '"' && c.Peek() != '\n') {
                // The character after a backslash is skipped with it, so an escaped quote does not
                // end the string. Escapes stay in the token text as written.
                if (c.Peek() == '\\') c.Next();
                c.Next();
            }
            if (c.Peek() != '"') Fail(line, "unterminated string");
            lines.back().push_back({Kind::String, std::string(c.Slice(from)), line});
            c.Next();
        } else if (IsIdentStart(ch)) {
            const size_t from = c.pos();
            while (IsIdentChar(c.Peek()))
                c.Next();
            lines.back().push_back({Kind::Identifier, std::string(c.Slice(from)), line});
        } else if (std::isdigit(static_cast<unsigned char>(ch)) ||
                   (ch == '.' && std::isdigit(static_cast<unsigned char>(c.Peek(1))))) {
            const size_t from = c.pos();
            // In a hexadecimal number e is a digit, not an exponent: 0x1E+2 must give the three
            // tokens 0x1E, + and 2.
            const bool hex = ch == '0' && (c.Peek(1) == 'x' || c.Peek(1) == 'X');
            for (;;) {
                const char next = c.Peek();
                // A sign belongs to the number only directly after an exponent letter, so 1e-3 is
                // one token but 1-3 is three. Suffixes, as in 1.5f, stay attached and are handled
                // by the readers.
                const char last = c.Slice(from).empty() ? '\0' : c.Slice(from).back();
                if (IsIdentChar(next) || next == '.' ||
                    (!hex && (next == '+' || next == '-') && (last == 'e' || last == 'E')))
                    c.Next();
                else
                    break;
            }
            lines.back().push_back({Kind::Number, std::string(c.Slice(from)), line});
        } else {
            static const char* const kPairs[] = {"==", "!=", "<=", ">=", "&&", "||", "##", "::"};
            // Takes one character, then a second if both form a known pair, so the parser sees
            // ">=" as one token and not as a closing ">".
            std::string text(1, c.Next());
            for (const char* pair : kPairs)
                if (text[0] == pair[0] && c.Peek() == pair[1]) {
                    text += c.Next();
                    break;
                }
            lines.back().push_back({Kind::Punct, text, line});
        }
    }
    return lines;
}

// Keeps the macro table and the stack of open conditions while it goes through the lines once, so
// a macro takes effect from its definition onwards.
class Preprocessor {
public:
    explicit Preprocessor(const D3DXMACRO* defines) {
        // The caller's table ends at the first entry without a name. Each entry is turned into a
        // #define line, so its text is tokenised like one in the source; a null definition gives
        // an empty macro.
        for (const D3DXMACRO* d = defines; d && d->Name; ++d) {
            std::string text = std::string("#define ") + d->Name + " " + (d->Definition ? d->Definition : "");
            for (const auto& line : Lines(text))
                Directive(line);
        }
    }

    std::vector<Token> Run(std::string_view source) {
        std::vector<Token> out;
        int lastLine = 1;
        for (const auto& line : Lines(source)) {
            // Blank lines, and those holding just a comment, have no tokens, and line[0] below
            // needs one.
            if (line.empty()) continue;
            lastLine = line.back().line;
            // Directives are handled in skipped regions too, or a nested #endif there would close
            // the wrong condition.
            if (line[0].kind == Kind::Punct && line[0].text == "#") {
                Directive(line);
            } else if (Active()) {
                for (const Token& t : line)
                    Expand(t, out, 0);
            }
        }
        if (!conditions_.empty()) Fail(lastLine, "missing #endif");
        // The parser relies on this last token: it looks ahead without bounds checks of its own
        // and stops here.
        out.push_back({Kind::End, "", lastLine});
        return out;
    }

private:
    // parentActive tells whether the surrounding code is read, taken whether some branch of this
    // chain was already chosen, and active whether the current one is read. For #if 0, #elif 1,
    // #else, the values of taken are 0, 1, 1 and those of active 0, 1, 0.
    struct Condition {
        bool parentActive, taken, active;
    };

    bool Active() const { return conditions_.empty() || conditions_.back().active; }

    void Expand(const Token& t, std::vector<Token>& out, int depth) {
        const auto macro = t.kind == Kind::Identifier ? macros_.find(t.text) : macros_.end();
        // A name met again during its own expansion is passed through unchanged, so a macro
        // defined as itself ends after one step instead of recursing forever.
        if (macro == macros_.end() || expanding_.count(t.text)) {
            out.push_back(t);
            return;
        }
        // Limits the recursion for long chains of macros that refer to one another.
        if (depth > 64) Fail(t.line, "macro expansion too deep");
        expanding_.insert(t.text);
        for (Token body : macro->second) {
            // Expanded tokens take the line of the use, so later errors point there and not at the
            // #define.
            body.line = t.line;
            Expand(body, out, depth + 1);
        }
        expanding_.erase(t.text);
    }

    void Directive(const std::vector<Token>& line) {
        const int n = line[0].line;
        if (line.size() < 2 || line[1].kind != Kind::Identifier) {
            if (line.size() == 1) return; // a lone '#'
            Fail(n, "malformed preprocessor line");
        }
        const std::string& name = line[1].text;
        // Fetches the name after the directive and fails without one. It runs just in the branches
        // that need a name.
        const auto argument = [&]() -> const std::string& {
            if (line.size() < 3 || line[2].kind != Kind::Identifier) Fail(n, "#" + name + " needs a name");
            return line[2].text;
        };
        if (name == "if" || name == "ifdef" || name == "ifndef") {
            bool value = false;
            // Inside a skipped region the condition is not evaluated, so an expression this reader
            // cannot handle does no harm there.
            if (Active()) {
                if (name == "if")
                    value = Evaluate({line.begin() + 2, line.end()}, n) != 0;
                else
                    value = (macros_.count(argument()) != 0) == (name == "ifdef");
            }
            // Active() still describes the surrounding code here, since its calls come before the
            // new entry is pushed. If that code is skipped, parentActive is false and every branch
            // of the chain stays off.
            conditions_.push_back({Active(), value, Active() && value});
        } else if (name == "elif") {
            if (conditions_.empty()) Fail(n, "#elif without #if");
            Condition& c = conditions_.back();
            // The expression is evaluated just when it can matter, so after a chosen branch a
            // malformed #elif passes unnoticed.
            const bool value = c.parentActive && !c.taken && Evaluate({line.begin() + 2, line.end()}, n) != 0;
            c.active = value;
            c.taken = c.taken || value;
        } else if (name == "else") {
            if (conditions_.empty()) Fail(n, "#else without #if");
            Condition& c = conditions_.back();
            c.active = c.parentActive && !c.taken;
            // Marks the chain as used up, so any further branch before #endif stays off.
            c.taken = true;
        } else if (name == "endif") {
            if (conditions_.empty()) Fail(n, "#endif without #if");
            conditions_.pop_back();
        } else if (!Active()) {
            // Placed after the conditionals, which must be tracked everywhere, and before the
            // rest: an #error or #include in a skipped branch has no effect.
            return;
        } else if (name == "define") {
            // argument() guarantees three tokens, so begin() + 3 below is at most the end. A plain
            // #define X stores an empty body: it expands to nothing but still counts as defined.
            const std::string& macro = argument();
            // Function-like macros are not expanded: the declarations do not need them.
            const bool functionLike = line.size() > 3 && line[3].text == "(" && line[3].kind == Kind::Punct;
            if (!functionLike) macros_[macro] = {line.begin() + 3, line.end()};
        } else if (name == "undef") {
            macros_.erase(argument());
        } else if (name == "include") {
            Fail(n, "#include is not supported");
        } else if (name == "error") {
            Fail(n, "#error");
        } else if (name != "pragma" && name != "line" && name != "warning") {
            Fail(n, "unknown directive #" + name);
        }
    }

    // Integer expressions of #if and #elif: numbers, defined(), !, comparisons, && and ||.
    long long Evaluate(std::vector<Token> raw, int line) {
        std::vector<Token> tokens;
        for (size_t i = 0; i < raw.size(); ++i) {
            if (raw[i].kind == Kind::Identifier && raw[i].text == "defined") {
                // defined is resolved before macro expansion, which would otherwise replace the
                // very name it asks about.
                size_t j = i + 1;
                const bool paren = j < raw.size() && raw[j].text == "(";
                if (paren) ++j;
                if (j >= raw.size() || raw[j].kind != Kind::Identifier) Fail(line, "defined needs a name");
                tokens.push_back({Kind::Number, macros_.count(raw[j].text) ? "1" : "0", line});
                // Moves to the last token used, the name or the closing bracket; the loop's
                // increment then steps past it.
                i = j + (paren ? 1 : 0);
                if (paren && (i >= raw.size() || raw[i].text != ")")) Fail(line, "missing ) after defined");
            } else {
                Expand(raw[i], tokens, 0);
            }
        }
        size_t pos = 0;
        const long long v = Or(tokens, pos, line, 0);
        // Leftover tokens mean an operator outside this grammar: in #if 1 + 1 the evaluation stops
        // at the plus, after one of three tokens.
        if (pos != tokens.size()) Fail(line, "unexpected token in #if");
        return v;
    }
    // The lowest level of the grammar: Or calls And, And calls Compare, Compare calls Unary, and
    // brackets lead back to Or. p is shared and moves past each token used.
    long long Or(const std::vector<Token>& t, size_t& p, int line, int depth) {
        long long v = And(t, p, line, depth);
        // The right side is called first, before v is looked at. With v in front, || would skip
        // the call when v is true and its tokens would stay unread.
        while (p < t.size() && t[p].text == "||")
            v = (And(t, ++p, line, depth) || v) ? 1 : 0;
        return v;
    }
    long long And(const std::vector<Token>& t, size_t& p, int line, int depth) {
        long long v = Compare(t, p, line, depth);
        // As in Or, the operand is parsed before v is tested, so a false left side still consumes
        // the right one.
        while (p < t.size() && t[p].text == "&&")
            v = (Compare(t, ++p, line, depth) && v) ? 1 : 0;
        return v;
    }
    // Takes at most one comparison. A chain such as 1 < 2 < 3 leaves its second operator unread
    // and fails in Evaluate.
    long long Compare(const std::vector<Token>& t, size_t& p, int line, int depth) {
        const long long a = Unary(t, p, line, depth);
        if (p >= t.size()) return a;
        const std::string op = t[p].text;
        if (op != "==" && op != "!=" && op != "<" && op != ">" && op != "<=" && op != ">=") return a;
        const long long b = Unary(t, ++p, line, depth);
        return op == "=="   ? a == b
               : op == "!=" ? a != b
               : op == "<"  ? a < b
               : op == ">"  ? a > b
               : op == "<=" ? a <= b
                            : a >= b;
    }
    long long Unary(const std::vector<Token>& t, size_t& p, int line, int depth) {
        // Each !, minus sign and bracket goes one level deeper, so this bounds the recursion on
        // hostile or broken nesting.
        if (depth > 64) Fail(line, "#if expression too deep");
        if (p >= t.size()) Fail(line, "incomplete #if expression");
        const Token& tok = t[p++];
        if (tok.text == "!") return Unary(t, p, line, depth + 1) ? 0 : 1;
        if (tok.text == "-") return -Unary(t, p, line, depth + 1);
        if (tok.text == "(") {
            const long long v = Or(t, p, line, depth + 1);
            if (p >= t.size() || t[p].text != ")") Fail(line, "missing ) in #if");
            ++p;
            return v;
        }
        // Base 0 follows the prefix: 0x10 is 16 and 010 is 8. Reading stops at the first other
        // character, so a suffix as in 1L is ignored.
        if (tok.kind == Kind::Number) return std::strtoll(tok.text.c_str(), nullptr, 0);
        if (tok.kind == Kind::Identifier) return 0; // an undefined name
        Fail(line, "unexpected '" + tok.text + "' in #if");
    }

    std::map<std::string, std::vector<Token>> macros_;
    std::set<std::string> expanding_;
    std::vector<Condition> conditions_;
};

// --- Declarations

std::string Lower(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Reads one top-level item at a time. Structures are added to out_ before later types can refer to
// them; parameters and techniques keep their source order, which gives them their indices in the
// effect.
class Parser {
public:
    Parser(std::vector<Token> tokens, EffectDecl& out) : t_(std::move(tokens)), out_(out) {}

    void Run() {
        while (!AtEnd()) {
            if (Accept(";")) continue;
            const Token& tok = Peek();
            if (tok.kind != Kind::Identifier) Fail(tok.line, "unexpected '" + tok.text + "'");
            const std::string word = Lower(tok.text);
            // A brace two tokens on tells a definition from a use such as struct Name v;, which
            // goes to Declaration. A definition may be followed directly by variables of that
            // type.
            if (tok.text == "struct" && Peek(2).text == "{") {
                Next();
                const StructDecl* s = Structure();
                if (!Accept(";")) Variables(TypeDecl{D3DXPC_STRUCT, D3DXPT_VOID, 1, 1, s}, false);
            } else if (tok.text == "typedef") {
                SkipStatement();
            } else if (word == "technique" || word == "technique9" || word == "technique10" ||
                       word == "technique11") {
                Next();
                Technique();
            } else {
                Declaration();
            }
        }
    }

private:
    // Clamped to the final End token, so looking beyond the list gives End again. The token list
    // must not be empty.
    const Token& Peek(size_t ahead = 0) const { return t_[std::min(p_ + ahead, t_.size() - 1)]; }
    bool AtEnd() const { return Peek().kind == Kind::End; }
    // The returned reference stays valid after the step, as t_ is not changed while parsing.
    const Token& Next() {
        const Token& tok = Peek();
        if (!AtEnd()) ++p_;
        return tok;
    }
    bool Accept(const char* punct) {
        if (Peek().kind == Kind::Punct && Peek().text == punct) return ++p_, true;
        return false;
    }
    // Fails at the token found, without consuming it.
    void Expect(const char* punct) {
        if (!Accept(punct))
            Fail(Peek().line, std::string("expected '") + punct + "' before '" + Peek().text + "'");
    }
    std::string Identifier(const char* what) {
        if (Peek().kind != Kind::Identifier) Fail(Peek().line, std::string("expected ") + what);
        return Next().text;
    }

    // Skips a balanced group that starts at the current opening token.
    void SkipGroup(const char* open, const char* close) {
        // Remembered for the error: a missing closing token shows at the end of the source, while
        // the opening line is what helps to find it.
        const int line = Peek().line;
        Expect(open);
        for (int depth = 1; depth > 0;) {
            if (AtEnd()) Fail(line, std::string("missing '") + close + "'");
            const Token& tok = Next();
            // Brackets inside a string are part of a String token and do not count towards the
            // depth.
            if (tok.kind != Kind::Punct) continue;
            if (tok.text == open)
                ++depth;
            else if (tok.text == close)
                --depth;
        }
    }
    // Consumes everything through the closing semicolon. Semicolons inside braces or brackets do
    // not end the statement.
    void SkipStatement() {
        int depth = 0;
        while (!AtEnd()) {
            const Token& tok = Next();
            if (tok.text == "{" || tok.text == "(")
                ++depth;
            else if (tok.text == "}" || tok.text == ")")
                --depth;
            else if (tok.text == ";" && depth <= 0)
                return;
        }
    }

    UINT Count(const std::string& text, int line) {
        char* end = nullptr;
        const long long v = std::strtoll(text.c_str(), &end, 0);
        // The whole token must be a number, so 2.5 and 4u are refused, as are zero and negative
        // counts. Too many digits make strtoll return its largest value, which the upper limit
        // then catches.
        if (!end || *end != '\0' || v <= 0 || v > static_cast<long long>(kMaxParameterSlots))
            Fail(line, "invalid count '" + text + "'");
        return static_cast<UINT>(v);
    }

    // Values live in 4-byte slots as BOOL, INT or FLOAT, so uint and dword are kept as INT, and
    // half and double as FLOAT. On false, type is left alone.
    bool Scalar(const std::string& w, D3DXPARAMETER_TYPE& type) const {
        if (w == "bool")
            type = D3DXPT_BOOL;
        else if (w == "int" || w == "uint" || w == "dword")
            type = D3DXPT_INT;
        else if (w == "float" || w == "half" || w == "double")
            type = D3DXPT_FLOAT;
        else
            return false;
        return true;
    }

    // Built-in names are compared in lower case, so FLOAT4X4 works as well, but structure names
    // must match exactly. Without row_major a matrix is of the column class.
    TypeDecl Type(bool rowMajor) {
        const Token tok = Next();
        if (tok.kind != Kind::Identifier) Fail(tok.line, "expected a type");
        const std::string w = Lower(tok.text);
        TypeDecl t;
        const D3DXPARAMETER_CLASS matrix = rowMajor ? D3DXPC_MATRIX_ROWS : D3DXPC_MATRIX_COLUMNS;
        // Scalars, vectors (float3) and matrices (float4x4).
        for (const char* base : {"bool", "int", "uint", "dword", "float", "half", "double"}) {
            const std::string b = base;
            // The word must start with a scalar name; what follows decides. "float" leaves nothing
            // and is a scalar, "float3" leaves "3", and "float4x3" leaves "4x3" for 4 rows and 3
            // columns. Another ending falls through, so a structure may be called intensity.
            if (w.compare(0, b.size(), b) != 0) continue;
            const std::string rest = w.substr(b.size());
            Scalar(b, t.type);
            if (rest.empty()) return t;
            if (rest.size() == 1 && rest[0] >= '1' && rest[0] <= '4') {
                t.cls = D3DXPC_VECTOR, t.cols = static_cast<UINT>(rest[0] - '0');
                return t;
            }
            if (rest.size() == 3 && rest[1] == 'x' && rest[0] >= '1' && rest[0] <= '4' && rest[2] >= '1' &&
                rest[2] <= '4') {
                t.cls = matrix, t.rows = static_cast<UINT>(rest[0] - '0'),
                t.cols = static_cast<UINT>(rest[2] - '0');
                return t;
            }
        }
        // Alone, these words mean 4 components or 4 by 4. A list in angle brackets gives the
        // scalar type and then the size, rows before columns.
        if (w == "vector" || w == "matrix") {
            const bool isMatrix = w == "matrix";
            t.cls = isMatrix ? matrix : D3DXPC_VECTOR;
            t.rows = isMatrix ? 4 : 1;
            t.cols = 4;
            if (Accept("<")) {
                const Token scalar = Next();
                if (!Scalar(Lower(scalar.text), t.type)) Fail(scalar.line, "expected a scalar type");
                Expect(",");
                const Token a = Next();
                if (isMatrix) {
                    t.rows = Count(a.text, a.line);
                    Expect(",");
                    const Token b = Next();
                    t.cols = Count(b.text, b.line);
                } else {
                    t.cols = Count(a.text, a.line);
                }
                Expect(">");
                // Count allows far larger numbers, but SetMatrix and GetMatrix index a 4x4 matrix
                // by these sizes.
                if (t.rows > 4 || t.cols > 4) Fail(tok.line, "vector or matrix larger than 4");
            }
            return t;
        }
        t.cls = D3DXPC_OBJECT;
        if (w == "texture")
            t.type = D3DXPT_TEXTURE;
        else if (w == "texture1d")
            t.type = D3DXPT_TEXTURE1D;
        else if (w == "texture2d")
            t.type = D3DXPT_TEXTURE2D;
        else if (w == "texture3d")
            t.type = D3DXPT_TEXTURE3D;
        else if (w == "texturecube")
            t.type = D3DXPT_TEXTURECUBE;
        else if (w == "sampler" || w == "sampler_state")
            t.type = D3DXPT_SAMPLER;
        else if (w == "sampler1d")
            t.type = D3DXPT_SAMPLER1D;
        else if (w == "sampler2d")
            t.type = D3DXPT_SAMPLER2D;
        else if (w == "sampler3d")
            t.type = D3DXPT_SAMPLER3D;
        else if (w == "samplercube")
            t.type = D3DXPT_SAMPLERCUBE;
        else if (w == "string")
            t.type = D3DXPT_STRING;
        else if (w == "pixelshader")
            t.type = D3DXPT_PIXELSHADER;
        else if (w == "vertexshader")
            t.type = D3DXPT_VERTEXSHADER;
        else {
            std::string name = tok.text;
            if (name == "struct") name = Identifier("a structure name");
            // Finds finished structures only. Since Structure adds one after its closing brace, a
            // structure cannot contain itself, and the recursion in SlotCount and in the effect's
            // tree comes to an end.
            for (const auto& s : out_.structures)
                if (s->name == name) return TypeDecl{D3DXPC_STRUCT, D3DXPT_VOID, 1, 1, s.get()};
            Fail(tok.line, "unknown type '" + name + "'");
        }
        return t;
    }

    // Qualifiers before a type; reports whether the variable is static.
    bool Qualifiers(bool& rowMajor) {
        bool isStatic = false;
        for (;;) {
            const std::string& w = Peek().text;
            // The first token that is no qualifier is left for Type to read. Of several row_major
            // and column_major, the last counts.
            if (Peek().kind != Kind::Identifier) return isStatic;
            if (w == "static")
                isStatic = true;
            else if (w == "row_major")
                rowMajor = true;
            else if (w == "column_major")
                rowMajor = false;
            else if (w != "uniform" && w != "extern" && w != "shared" && w != "volatile" && w != "const" &&
                     w != "inline" && w != "precise" && w != "in" && w != "out" && w != "inout")
                return isStatic;
            Next();
        }
    }

    void Dimensions(VariableDecl& v) {
        while (Peek().text == "[" && Peek().kind == Kind::Punct) {
            Next();
            const Token n = Next();
            // Macros are already replaced, so a size given by #define arrives as a number;
            // expressions are refused. Sizes are stored outermost first.
            if (n.kind != Kind::Number) Fail(n.line, "array size must be a number");
            v.dimensions.push_back(Count(n.text, n.line));
            Expect("]");
        }
    }

    // ": SEMANTIC" or ": register(...)"
    void Semantic(VariableDecl& v) {
        // Loops because a semantic and a register may both follow, as in ": NAME : register(c0)".
        // A word with brackets is skipped and does not replace the semantic.
        while (Accept(":")) {
            const std::string s = Identifier("a semantic");
            if (Peek().text == "(")
                SkipGroup("(", ")");
            else
                v.semantic = s;
        }
    }

    void Annotations() {
        if (Peek().text == "<" && Peek().kind == Kind::Punct) SkipGroup("<", ">");
    }

    // Flattens the value into a list of numbers, whatever its nesting: { 1, float2(2, 3) } gives
    // 1, 2, 3. The digit in float2 does not count, as it is part of an identifier. The ending
    // comma or semicolon is left for Variables.
    std::vector<double> Initialiser() {
        std::vector<double> numbers;
        // Sampler states and compiled shaders hold no numbers to keep, so they are skipped and the
        // list stays empty.
        if (Peek().text == "sampler_state" || Lower(Peek().text) == "compile") {
            if (Next().text == "sampler_state")
                SkipGroup("{", "}");
            else
                SkipStatementTail();
            return numbers;
        }
        int depth = 0;
        bool negative = false;
        while (!AtEnd()) {
            const Token& tok = Peek();
            // Commas inside braces or brackets separate numbers; one at depth 0 starts the next
            // declarator.
            if (depth == 0 && (tok.text == ";" || tok.text == ",")) break;
            Next();
            if (tok.text == "{" || tok.text == "(")
                ++depth;
            else if (tok.text == "}" || tok.text == ")")
                --depth;
            if (depth < 0) Fail(tok.line, "unbalanced initialiser");
            if (tok.kind == Kind::Number) {
                std::string text = tok.text;
                // Suffix letters are removed from decimal numbers only. In hexadecimal f is a
                // digit, and 0xFF would be cut down to 0x.
                const bool hex = text.size() > 2 && (text[1] == 'x' || text[1] == 'X');
                while (!hex && !text.empty() && std::strchr("fFhHuUlL", text.back()))
                    text.pop_back();
                const double v = hex ? static_cast<double>(std::strtoll(text.c_str(), nullptr, 16))
                                     : std::strtod(text.c_str(), nullptr);
                numbers.push_back(negative ? -v : v);
            } else if (tok.text == "true" || tok.text == "TRUE") {
                numbers.push_back(1);
            } else if (tok.text == "false" || tok.text == "FALSE") {
                numbers.push_back(0);
            }
            // Remembers a minus for the next token alone, so in { -1, 2 } just the 1 is negated.
            negative = tok.text == "-";
        }
        return numbers;
    }
    // Stops in front of the semicolon, unlike SkipStatement, because Variables still has to accept
    // it.
    void SkipStatementTail() {
        int depth = 0;
        while (!AtEnd()) {
            const Token& tok = Peek();
            if (depth == 0 && tok.text == ";") return;
            Next();
            if (tok.text == "{" || tok.text == "(")
                ++depth;
            else if (tok.text == "}" || tok.text == ")")
                --depth;
        }
    }

    // Declarators after a type, up to the closing ';'.
    void Variables(const TypeDecl& type, bool isStatic) {
        // One round per declarator, all sharing the type: float a = 1, b[2]; adds a with one
        // default and b with two elements.
        for (;;) {
            ParameterDecl p;
            p.variable.name = Identifier("a name");
            p.variable.type = type;
            Dimensions(p.variable);
            Semantic(p.variable);
            Annotations();
            if (Accept("=")) p.defaults = Initialiser();
            // Checked before the parameter is stored, so a short source with huge array sizes is
            // refused before anything is allocated for its values.
            if (SlotCount(p.variable) > kMaxParameterSlots) Fail(Peek().line, "parameter too large");
            // Static variables are parsed in full, to find their end, but do not become
            // parameters.
            if (!isStatic) out_.parameters.push_back(std::move(p));
            if (Accept(";")) return;
            Expect(",");
        }
    }

    void Declaration() {
        bool rowMajor = false;
        const bool isStatic = Qualifiers(rowMajor);
        if (Peek().text == "void") {
            Next();
            Function();
            return;
        }
        const TypeDecl type = Type(rowMajor);
        // After a type, a name followed by "(" is a function, whose text is skipped; anything else
        // starts a list of variables.
        if (Peek().kind == Kind::Identifier && Peek(1).text == "(") {
            Function();
            return;
        }
        Variables(type, isStatic);
    }

    void Function() {
        Identifier("a function name");
        SkipGroup("(", ")");
        while (Accept(":")) {
            Identifier("a semantic");
            if (Peek().text == "(") SkipGroup("(", ")");
        }
        // A prototype ends here; a definition goes on with its body.
        if (Accept(";")) return;
        SkipGroup("{", "}");
    }

    const StructDecl* Structure() {
        auto s = std::make_unique<StructDecl>();
        s->name = Identifier("a structure name");
        Expect("{");
        while (!Accept("}")) {
            if (AtEnd()) Fail(Peek().line, "missing '}' of structure " + s->name);
            bool rowMajor = false;
            // Called to step over the qualifiers and for the matrix order; whether a member is
            // static is ignored.
            Qualifiers(rowMajor);
            const TypeDecl type = Type(rowMajor);
            for (;;) {
                VariableDecl m;
                m.name = Identifier("a member name");
                m.type = type;
                Dimensions(m);
                Semantic(m);
                s->members.push_back(std::move(m));
                if (Accept(";")) break;
                Expect(",");
            }
        }
        // In the effect's tree a node without children counts as a leaf, so an empty structure
        // could not be told from a value.
        if (s->members.empty()) Fail(Peek().line, "empty structure " + s->name);
        // Types keep this plain pointer. It stays valid when out_.structures grows, since each
        // structure is a separate allocation owned by out_, which must outlive the types.
        const StructDecl* raw = s.get();
        out_.structures.push_back(std::move(s));
        return raw;
    }

    void Technique() {
        TechniqueDecl t;
        // The name is optional; a technique without one gets an empty string.
        if (Peek().kind == Kind::Identifier) t.name = Next().text;
        Annotations();
        Expect("{");
        while (!Accept("}")) {
            if (AtEnd()) Fail(Peek().line, "missing '}' of technique " + t.name);
            if (Lower(Peek().text) != "pass") Fail(Peek().line, "expected a pass");
            Next();
            std::string pass;
            if (Peek().kind == Kind::Identifier) pass = Next().text;
            Annotations();
            // The states inside a pass are skipped; its name and position are what remains.
            SkipGroup("{", "}");
            t.passes.push_back(pass);
        }
        out_.techniques.push_back(std::move(t));
    }

    std::vector<Token> t_;
    size_t p_ = 0;
    EffectDecl& out_;
};

uint64_t SlotsOfType(const TypeDecl& t, int depth) {
    // An object counts as one slot although the effect stores no value for it, so the limit also
    // bounds the number of textures and samplers.
    if (t.cls == D3DXPC_OBJECT) return 1;
    if (t.cls != D3DXPC_STRUCT) return static_cast<uint64_t>(t.rows) * t.cols;
    uint64_t sum = 0;
    for (const VariableDecl& m : t.structure->members) {
        sum += depth > 16 ? kMaxParameterSlots + 1 : SlotCount(m);
        // Stopping at the first excess keeps the sum small, and a result of kMaxParameterSlots + 1
        // simply means too large.
        if (sum > kMaxParameterSlots) return kMaxParameterSlots + 1;
    }
    return sum;
}

} // namespace

// Slots of one element times all array sizes: float4x4 m[10][2] gives 16, then 160, then 320.
uint64_t SlotCount(const VariableDecl& v) {
    uint64_t n = SlotsOfType(v.type, 0);
    for (UINT d : v.dimensions) {
        n *= d;
        // Tested after each factor, so the product is cut off before further sizes could overflow
        // it.
        if (n > kMaxParameterSlots) return kMaxParameterSlots + 1;
    }
    return n;
}

bool ParseEffect(std::string_view source, const D3DXMACRO* defines, EffectDecl& out, std::string& error) {
    out = EffectDecl{};
    if (source.size() > kMaxEffectSource) {
        error = "(0): source too large";
        return false;
    }
    // Sources handed over with their terminating zero.
    while (!source.empty() && source.back() == '\0')
        source.remove_suffix(1);
    // The defines are tokenised inside the try as well, since their text can fail like the source.
    // Other exceptions, such as running out of memory, pass through to the caller.
    try {
        Preprocessor pre(defines);
        Parser(pre.Run(source), out).Run();
        uint64_t total = 0;
        for (const ParameterDecl& p : out.parameters)
            total += SlotCount(p.variable);
        if (total > kMaxParameterSlots) Fail(0, "parameters too large");
        return true;
    } catch (const Failure& f) {
        error = f.message;
        // Drops what was read before the error, so the caller does not see half a declaration
        // list.
        out = EffectDecl{};
        return false;
    }
}

} // namespace platform::d3dx9
