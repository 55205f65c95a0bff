/*
 * Turns script text into tokens and carries out the preprocessor lines on the way. Next first
 * drains the lexer of an included file, then takes tokens from Raw, dropping those inside a
 * condition that is off. Raw calls Directive for a '#' that starts a line, and Directive may
 * change the defines, the condition stack or the nested lexer. The defines are shared by pointer
 * between a file, its includes and the small lexers ValueOf makes, so a name defined in a header
 * is known to the script after the #include.
 */
#include "tools/rescomp/script_lexer.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace rescomp {

// A file that cannot be opened gives an empty text and no error, so callers have to check the path
// themselves, as Locate does. Binary mode keeps the bytes of data files unchanged.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Returns the path so that a caller can record and use it in one expression. With no list set it
// records nothing.
std::string NoteRead(const Options& options, std::string path) {
    if (options.filesRead &&
        std::find(options.filesRead->begin(), options.filesRead->end(), path) == options.filesRead->end())
        options.filesRead->push_back(path);
    return path;
}

std::string Upper(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

const std::map<std::string, long long>& Known() {
    static const std::map<std::string, long long> table = {
#include "tools/rescomp/script_constants.inc"
    };
    return table;
}

// An exhausted nested lexer is dropped and reading goes on in this file behind the #include line.
// The end token is handed out even while skipping, otherwise the loop would never finish.
Token Lexer::Next() {
    for (;;) {
        if (nested_) {
            Token t = nested_->Next();
            if (t.kind != Kind::End) return t;
            nested_.reset();
        }
        Token t = Raw();
        if (t.kind == Kind::End || !skipping()) return t;
    }
}

void Lexer::SkipSpace() {
    for (;;) {
        const int c = Peek();
        if (c == '\n') {
            ++line_;
            ++pos_;
            // Spaces and comments leave this flag alone, so a '#' may be indented and still start
            // a directive.
            atLineStart_ = true;
        } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
            ++pos_;
        } else if (c == '/' && Peek(1) == '/') {
            while (Peek() != -1 && Peek() != '\n')
                ++pos_;
        } else if (c == '/' && Peek(1) == '*') {
            pos_ += 2;
            while (Peek() != -1 && !(Peek() == '*' && Peek(1) == '/')) {
                if (Peek() == '\n') ++line_;
                ++pos_;
            }
            if (Peek() == -1) Fail(line_, "comment not closed");
            pos_ += 2;
        } else {
            return;
        }
    }
}

// Stops in front of the newline, which SkipSpace then consumes to count the line and set
// atLineStart_. A backslash before the newline joins the next line on, and a // comment is
// dropped.
std::string Lexer::RestOfLine() {
    std::string s;
    while (Peek() != -1 && Peek() != '\n') {
        if (Peek() == '\\' && Peek(1) == '\n') {
            pos_ += 2;
            ++line_;
            continue;
        }
        if (Peek() == '/' && Peek(1) == '/') {
            while (Peek() != -1 && Peek() != '\n')
                ++pos_;
            break;
        }
        s += static_cast<char>(text_[pos_++]);
    }
    return s;
}

std::string Lexer::Trim(std::string s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.pop_back();
    size_t a = 0;
    while (a < s.size() && std::isspace(static_cast<unsigned char>(s[a])))
        ++a;
    return s.substr(a);
}

// Evaluates the text of a #define or #if at once, so a define holds a number and later changes to
// the names it used do not affect it. Operators have equal rank and apply left to right: "1 | 1 +
// 1" gives 2.
long long Lexer::ValueOf(const std::string& text, int line) {
    Lexer sub(file_, text, false, defines_, options_, depth_);
    sub.line_ = line;
    std::vector<Token> tokens;
    for (Token t = sub.Raw(); t.kind != Kind::End; t = sub.Raw())
        tokens.push_back(t);
    size_t at = 0;
    int nesting = 0;
    const std::function<long long()> term = [&]() -> long long {
        if (at >= tokens.size()) Fail(line, "a value is missing in #define");
        // Parentheses and signs nest through this function: bounded, so that no value is
        // deep enough to end the compiler.
        struct Nesting {
            // The destructor lowers the count on every way out of the function, thrown errors
            // included.
            int& n;
            ~Nesting() { --n; }
        } nested{++nesting};
        if (nesting > kMaxExpressionNesting) Fail(line, "the value nests too deeply in #define");
        const Token& t = tokens[at++];
        if (t.kind == Kind::Number) return t.value;
        if (t.kind == Kind::Punct && t.text == "(") {
            long long v = term();
            while (at < tokens.size() && tokens[at].kind == Kind::Punct && tokens[at].text != ")") {
                const std::string op = tokens[at++].text;
                const long long r = term();
                v = op == "|" ? v | r : op == "+" ? v + r : op == "-" ? v - r : op == "&" ? v & r : v;
            }
            if (at < tokens.size()) ++at;
            return v;
        }
        if (t.kind == Kind::Punct && t.text == "-") return -term();
        if (t.kind == Kind::Punct && t.text == "~") return ~term();
        if (t.kind == Kind::Name) {
            // The script's own defines come first, so a script can give a built-in constant
            // another value.
            if (auto it = defines_->find(t.text); it != defines_->end()) return it->second;
            if (auto it = Known().find(t.text); it != Known().end()) return it->second;
        }
        Fail(line, "cannot read the value \"" + text + "\"");
    };
    long long v = term();
    while (at < tokens.size() && tokens[at].kind == Kind::Punct) {
        const std::string op = tokens[at++].text;
        const long long r = term();
        v = op == "|" ? v | r : op == "+" ? v + r : op == "-" ? v - r : v;
    }
    return v;
}

// The conditional words are handled before the skipping test, because an #if inside a skipped
// block must still be pushed to pair with its own #endif. Every other directive has no effect
// while skipping.
void Lexer::Directive(int line) {
    ++pos_; // '#'
    std::string rest = Trim(RestOfLine());
    size_t sp = 0;
    while (sp < rest.size() && (std::isalnum(static_cast<unsigned char>(rest[sp])) || rest[sp] == '_'))
        ++sp;
    const std::string word = rest.substr(0, sp);
    const std::string arg = Trim(rest.substr(sp));
    if (word == "ifdef" || word == "ifndef") {
        const bool defined = defines_->count(arg) != 0;
        conditions_.push_back(word == "ifdef" ? defined : !defined);
        conditionLines_.push_back(line);
        return;
    }
    if (word == "if") {
        // The expression of an #if in a skipped block is not evaluated: it may use names that were
        // never defined, which would be an error.
        conditions_.push_back(skipping() ? false : ValueOf(arg, line) != 0);
        conditionLines_.push_back(line);
        return;
    }
    if (word == "else") {
        if (conditions_.empty()) Fail(line, "#else without #if");
        // Flipping an inner condition inside a skipped block is harmless, since skipping() looks
        // at all levels and the outer one is still off.
        conditions_.back() = !conditions_.back();
        return;
    }
    if (word == "endif") {
        if (conditions_.empty()) Fail(line, "#endif without #if");
        conditions_.pop_back();
        conditionLines_.pop_back();
        return;
    }
    if (skipping()) return;
    if (word == "define") {
        size_t n = 0;
        while (n < arg.size() && (std::isalnum(static_cast<unsigned char>(arg[n])) || arg[n] == '_'))
            ++n;
        const std::string name = arg.substr(0, n);
        if (name.empty()) Fail(line, "#define without a name");
        if (n < arg.size() && arg[n] == '(') return; // macros with parameters are not values
        const std::string value = Trim(arg.substr(n));
        // A name without a value counts as 1, so both #ifdef and #if find it true.
        if (value.empty()) {
            (*defines_)[name] = 1;
            return;
        }
        // The right side of the assignment is evaluated first, so a value that fails leaves the
        // name as it was, without a new entry.
        try {
            (*defines_)[name] = ValueOf(value, line);
        } catch (const ScriptError&) {
            if (!definesOnly_) throw;
            // Headers define more than values; what is not a value is no resource id.
        }
        return;
    }
    if (word == "undef") {
        defines_->erase(arg);
        return;
    }
    if (word == "include") {
        if (arg.size() < 2 ||
            !((arg.front() == '"' && arg.back() == '"') || (arg.front() == '<' && arg.back() == '>')))
            Fail(line, "#include needs a file name in quotes");
        const std::string name = arg.substr(1, arg.size() - 2);
        const std::string path = Locate(name);
        if (path.empty()) Fail(line, "cannot find the included file \"" + name + "\"");
        // The script itself has depth 0 and the deepest file that can be opened has depth 17. This
        // stops a file that includes itself without a guard.
        if (depth_ > 16) Fail(line, "files include each other too deeply");
        const std::string ext = Upper(std::filesystem::path(name).extension().string());
        // A header contributes only its preprocessor lines, and so does everything included from
        // it, whatever the extension.
        const bool headerOnly = definesOnly_ || ext == ".H" || ext == ".HPP";
        nested_ = std::make_unique<Lexer>(path, ReadFile(path), headerOnly, defines_, options_, depth_ + 1);
        return;
    }
    // #pragma and the rest change nothing here.
}

// Looks beside the including file first, then in the include directories in their given order;
// names in quotes and in angle brackets are treated alike. Only the file found is recorded as
// read, and an empty result means none was.
std::string Lexer::Locate(const std::string& name) const {
    std::vector<std::filesystem::path> dirs{std::filesystem::path(file_).parent_path()};
    for (const auto& d : options_.includeDirs)
        dirs.emplace_back(d);
    for (const auto& d : dirs)
        if (std::filesystem::is_regular_file(d / name)) return NoteRead(options_, (d / name).string());
    return {};
}

Token Lexer::Raw() {
    for (;;) {
        SkipSpace();
        Token t;
        t.file = file_;
        t.line = line_;
        const int c = Peek();
        if (c == -1) {
            // A condition must be closed in the file that opened it; the error names the line of
            // the innermost open one.
            if (!conditions_.empty() && !nested_) Fail(conditionLines_.back(), "#if without #endif");
            return t;
        }
        if (c == '#' && atLineStart_) {
            Directive(line_);
            // The first token of the included file is returned from here and Next fetches the
            // rest. A header yields no tokens, so it is read to its end by this one call and
            // dropped.
            if (nested_) {
                Token n = nested_->Next();
                if (n.kind != Kind::End) return n;
                nested_.reset();
            }
            continue;
        }
        atLineStart_ = false;
        if (definesOnly_) {
            // Only the preprocessor lines of a header matter.
            RestOfLine();
            continue;
        }
        if (c == '"') return String(t);
        if (std::isdigit(c)) return Number(t);
        if (std::isalpha(c) || c == '_') {
            while (std::isalnum(Peek()) || Peek() == '_')
                t.text += static_cast<char>(text_[pos_++]);
            t.kind = Kind::Name;
            return t;
        }
        // Every other character is a token of its own, signs included, so "-5" arrives as two
        // tokens.
        t.kind = Kind::Punct;
        t.text = std::string(1, static_cast<char>(c));
        ++pos_;
        return t;
    }
}

// The limit is tested after each digit, so the 64-bit sum cannot overflow however many digits
// follow. The largest value is 0xFFFFFFFF; "0x1F" gives 1 * 16 + 15 = 31.
Token Lexer::Number(Token t) {
    long long v = 0;
    if (Peek() == '0' && (Peek(1) == 'x' || Peek(1) == 'X')) {
        pos_ += 2;
        if (!std::isxdigit(Peek())) Fail(line_, "a hexadecimal number needs digits");
        while (std::isxdigit(Peek())) {
            const int d = Peek();
            v = v * 16 + (std::isdigit(d) ? d - '0' : std::tolower(d) - 'a' + 10);
            ++pos_;
            if (v > 0xFFFFFFFFll) Fail(line_, "number too large");
        }
    } else {
        while (std::isdigit(Peek())) {
            v = v * 10 + (Peek() - '0');
            ++pos_;
            if (v > 0xFFFFFFFFll) Fail(line_, "number too large");
        }
    }
    while (Peek() == 'L' || Peek() == 'l' || Peek() == 'U' || Peek() == 'u') {
        if (Peek() == 'L' || Peek() == 'l') t.isLong = true;
        ++pos_;
    }
    if (std::isalpha(Peek())) Fail(line_, "unexpected letter after a number");
    t.kind = Kind::Number;
    t.value = v;
    return t;
}

// Decodes the escapes while reading. Errors name the line where the string began, and a string
// cannot run over a line end.
Token Lexer::String(Token t) {
    ++pos_;
    for (;;) {
        const int c = Peek();
        if (c == -1 || c == '\n') Fail(t.line, "string not closed");
        ++pos_;
        if (c == '"') {
            if (Peek() == '"') { // "" is one quote
                t.text += '"';
                ++pos_;
                continue;
            }
            break;
        }
        if (c == '\\') {
            const int e = Peek();
            ++pos_;
            switch (e) {
            case 'n':
                t.text += '\n';
                break;
            case 't':
                t.text += '\t';
                break;
            case 'r':
                t.text += '\r';
                break;
            case 'a':
                t.text += '\a';
                break;
            // Stored as a real zero character; the std::string goes on behind it.
            case '0':
                t.text += '\0';
                break;
            case '\\':
            case '"':
                t.text += static_cast<char>(e);
                break;
            case 'x': {
                int v = 0, digits = 0;
                // At most two digits are taken, so "\x414" is the character 0x41 followed by "4".
                while (digits < 2 && std::isxdigit(Peek())) {
                    const int d = Peek();
                    v = v * 16 + (std::isdigit(d) ? d - '0' : std::tolower(d) - 'a' + 10);
                    ++pos_;
                    ++digits;
                }
                if (!digits) Fail(t.line, "\\x needs hexadecimal digits");
                t.text += static_cast<char>(v);
                break;
            }
            default:
                Fail(t.line, std::string("unknown escape \\") + static_cast<char>(e));
            }
            continue;
        }
        t.text += static_cast<char>(c);
    }
    t.kind = Kind::String;
    return t;
}

} // namespace rescomp
