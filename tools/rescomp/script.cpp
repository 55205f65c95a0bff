// Lexer, preprocessor, parser and the binary forms of the resources.
#include "tools/rescomp/script.h"

#include "tools/rescomp/feature_text.h"
#include "tools/rescomp/toolbar_text.h"

#include "platform/win32/utf16.h"

#include <png.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

namespace rescomp {
namespace {

using platform::win32::BundleEntry;
using platform::win32::ResourceKey;

// How deep parentheses and signs may nest in a value or an expression.
constexpr int kMaxExpressionNesting = 256;

// --- Tokens

enum class Kind { Name, Number, String, Punct, End };

struct Token {
    Kind kind = Kind::End;
    std::string text; // names, strings (decoded) and punctuation
    long long value = 0;
    bool isLong = false; // a number written with an L suffix
    std::string file;
    int line = 0;
};

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Records a file the script makes the compiler read, for the build's dependency rule.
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

// Constants the scripts name: styles, keys and languages, with Windows' values.
const std::map<std::string, long long>& Known() {
    static const std::map<std::string, long long> table = {
        {"WS_OVERLAPPED", 0x00000000},
        {"WS_POPUP", 0x80000000},
        {"WS_CHILD", 0x40000000},
        {"WS_MINIMIZE", 0x20000000},
        {"WS_VISIBLE", 0x10000000},
        {"WS_DISABLED", 0x08000000},
        {"WS_CLIPSIBLINGS", 0x04000000},
        {"WS_CLIPCHILDREN", 0x02000000},
        {"WS_MAXIMIZE", 0x01000000},
        {"WS_CAPTION", 0x00C00000},
        {"WS_BORDER", 0x00800000},
        {"WS_DLGFRAME", 0x00400000},
        {"WS_VSCROLL", 0x00200000},
        {"WS_HSCROLL", 0x00100000},
        {"WS_SYSMENU", 0x00080000},
        {"WS_THICKFRAME", 0x00040000},
        {"WS_GROUP", 0x00020000},
        {"WS_TABSTOP", 0x00010000},
        {"WS_MINIMIZEBOX", 0x00020000},
        {"WS_MAXIMIZEBOX", 0x00010000},
        {"WS_OVERLAPPEDWINDOW", 0x00CF0000},
        {"WS_POPUPWINDOW", 0x80880000},
        {"WS_EX_DLGMODALFRAME", 0x1},
        {"WS_EX_NOPARENTNOTIFY", 0x4},
        {"WS_EX_TOPMOST", 0x8},
        {"WS_EX_ACCEPTFILES", 0x10},
        {"WS_EX_TRANSPARENT", 0x20},
        {"WS_EX_TOOLWINDOW", 0x80},
        {"WS_EX_WINDOWEDGE", 0x100},
        {"WS_EX_CLIENTEDGE", 0x200},
        {"WS_EX_CONTEXTHELP", 0x400},
        {"WS_EX_RIGHT", 0x1000},
        {"WS_EX_CONTROLPARENT", 0x10000},
        {"WS_EX_STATICEDGE", 0x20000},
        {"WS_EX_APPWINDOW", 0x40000},
        {"WS_EX_NOACTIVATE", 0x08000000},
        {"DS_ABSALIGN", 0x1},
        {"DS_SYSMODAL", 0x2},
        {"DS_LOCALEDIT", 0x20},
        {"DS_SETFONT", 0x40},
        {"DS_MODALFRAME", 0x80},
        {"DS_NOIDLEMSG", 0x100},
        {"DS_SETFOREGROUND", 0x200},
        {"DS_3DLOOK", 0x4},
        {"DS_FIXEDSYS", 0x8},
        {"DS_NOFAILCREATE", 0x10},
        {"DS_CONTROL", 0x400},
        {"DS_CENTER", 0x800},
        {"DS_CENTERMOUSE", 0x1000},
        {"DS_CONTEXTHELP", 0x2000},
        {"DS_SHELLFONT", 0x48},
        {"BS_PUSHBUTTON", 0x0},
        {"BS_DEFPUSHBUTTON", 0x1},
        {"BS_CHECKBOX", 0x2},
        {"BS_AUTOCHECKBOX", 0x3},
        {"BS_RADIOBUTTON", 0x4},
        {"BS_3STATE", 0x5},
        {"BS_AUTO3STATE", 0x6},
        {"BS_GROUPBOX", 0x7},
        {"BS_USERBUTTON", 0x8},
        {"BS_AUTORADIOBUTTON", 0x9},
        {"BS_OWNERDRAW", 0xB},
        {"BS_LEFTTEXT", 0x20},
        {"BS_ICON", 0x40},
        {"BS_BITMAP", 0x80},
        {"BS_LEFT", 0x100},
        {"BS_RIGHT", 0x200},
        {"BS_CENTER", 0x300},
        {"BS_TOP", 0x400},
        {"BS_BOTTOM", 0x800},
        {"BS_VCENTER", 0xC00},
        {"BS_PUSHLIKE", 0x1000},
        {"BS_MULTILINE", 0x2000},
        {"BS_NOTIFY", 0x4000},
        {"BS_FLAT", 0x8000},
        {"ES_LEFT", 0x0},
        {"ES_CENTER", 0x1},
        {"ES_RIGHT", 0x2},
        {"ES_MULTILINE", 0x4},
        {"ES_UPPERCASE", 0x8},
        {"ES_LOWERCASE", 0x10},
        {"ES_PASSWORD", 0x20},
        {"ES_AUTOVSCROLL", 0x40},
        {"ES_AUTOHSCROLL", 0x80},
        {"ES_NOHIDESEL", 0x100},
        {"ES_OEMCONVERT", 0x400},
        {"ES_READONLY", 0x800},
        {"ES_WANTRETURN", 0x1000},
        {"ES_NUMBER", 0x2000},
        {"SS_LEFT", 0x0},
        {"SS_CENTER", 0x1},
        {"SS_RIGHT", 0x2},
        {"SS_ICON", 0x3},
        {"SS_BLACKRECT", 0x4},
        {"SS_GRAYRECT", 0x5},
        {"SS_WHITERECT", 0x6},
        {"SS_BLACKFRAME", 0x7},
        {"SS_GRAYFRAME", 0x8},
        {"SS_WHITEFRAME", 0x9},
        {"SS_SIMPLE", 0xB},
        {"SS_LEFTNOWORDWRAP", 0xC},
        {"SS_OWNERDRAW", 0xD},
        {"SS_BITMAP", 0xE},
        {"SS_ETCHEDHORZ", 0x10},
        {"SS_ETCHEDVERT", 0x11},
        {"SS_ETCHEDFRAME", 0x12},
        {"SS_NOPREFIX", 0x80},
        {"SS_NOTIFY", 0x100},
        {"SS_CENTERIMAGE", 0x200},
        {"SS_SUNKEN", 0x1000},
        {"SS_ENDELLIPSIS", 0x4000},
        {"SS_PATHELLIPSIS", 0x8000},
        {"CBS_SIMPLE", 0x1},
        {"CBS_DROPDOWN", 0x2},
        {"CBS_DROPDOWNLIST", 0x3},
        {"CBS_OWNERDRAWFIXED", 0x10},
        {"CBS_OWNERDRAWVARIABLE", 0x20},
        {"CBS_AUTOHSCROLL", 0x40},
        {"CBS_SORT", 0x100},
        {"CBS_HASSTRINGS", 0x200},
        {"CBS_NOINTEGRALHEIGHT", 0x400},
        {"LBS_NOTIFY", 0x1},
        {"LBS_SORT", 0x2},
        {"LBS_NOREDRAW", 0x4},
        {"LBS_MULTIPLESEL", 0x8},
        {"LBS_OWNERDRAWFIXED", 0x10},
        {"LBS_HASSTRINGS", 0x40},
        {"LBS_NOINTEGRALHEIGHT", 0x100},
        {"LBS_EXTENDEDSEL", 0x800},
        {"LBS_STANDARD", 0xA00003},
        {"SBS_HORZ", 0x0},
        {"SBS_VERT", 0x1},
        {"SBS_RIGHTALIGN", 0x4},
        {"TBS_VERT", 0x2},
        {"TBS_NOTICKS", 0x10},
        {"UDS_SETBUDDYINT", 0x2},
        {"UDS_ALIGNRIGHT", 0x4},
        {"UDS_ARROWKEYS", 0x20},
        {"UDS_HOTTRACK", 0x100},
        {"TCS_MULTILINE", 0x200},
        {"TCS_HOTTRACK", 0x40},
        {"VK_BACK", 0x08},
        {"VK_TAB", 0x09},
        {"VK_RETURN", 0x0D},
        {"VK_SHIFT", 0x10},
        {"VK_CONTROL", 0x11},
        {"VK_MENU", 0x12},
        {"VK_ESCAPE", 0x1B},
        {"VK_SPACE", 0x20},
        {"VK_PRIOR", 0x21},
        {"VK_NEXT", 0x22},
        {"VK_END", 0x23},
        {"VK_HOME", 0x24},
        {"VK_LEFT", 0x25},
        {"VK_UP", 0x26},
        {"VK_RIGHT", 0x27},
        {"VK_DOWN", 0x28},
        {"VK_INSERT", 0x2D},
        {"VK_DELETE", 0x2E},
        {"VK_F1", 0x70},
        {"VK_F2", 0x71},
        {"VK_F3", 0x72},
        {"VK_F4", 0x73},
        {"VK_F5", 0x74},
        {"VK_F6", 0x75},
        {"VK_F7", 0x76},
        {"VK_F8", 0x77},
        {"VK_F9", 0x78},
        {"VK_F10", 0x79},
        {"VK_F11", 0x7A},
        {"VK_F12", 0x7B},
        {"VK_ADD", 0x6B},
        {"VK_SUBTRACT", 0x6D},
        {"LANG_NEUTRAL", 0x00},
        {"LANG_ENGLISH", 0x09},
        {"LANG_GERMAN", 0x07},
        {"LANG_FRENCH", 0x0C},
        {"LANG_ITALIAN", 0x10},
        {"LANG_SPANISH", 0x0A},
        {"LANG_DUTCH", 0x13},
        {"LANG_POLISH", 0x15},
        {"LANG_CZECH", 0x05},
        {"LANG_RUSSIAN", 0x19},
        {"LANG_JAPANESE", 0x11},
        {"LANG_CHINESE", 0x04},
        {"SUBLANG_NEUTRAL", 0x00},
        {"SUBLANG_DEFAULT", 0x01},
        {"SUBLANG_SYS_DEFAULT", 0x02},
        {"SUBLANG_ENGLISH_US", 0x01},
        {"SUBLANG_ENGLISH_UK", 0x02},
        {"SUBLANG_GERMAN", 0x01},
        {"SUBLANG_GERMAN_SWISS", 0x02},
        {"SUBLANG_GERMAN_AUSTRIAN", 0x03},
        {"SUBLANG_FRENCH", 0x01},
        {"SUBLANG_ITALIAN", 0x01},
        {"SUBLANG_SPANISH", 0x01},
        {"SUBLANG_DUTCH", 0x01},
        {"IDOK", 1},
        {"IDCANCEL", 2},
        {"IDABORT", 3},
        {"IDRETRY", 4},
        {"IDIGNORE", 5},
        {"IDYES", 6},
        {"IDNO", 7},
        {"IDCLOSE", 8},
        {"IDHELP", 9},
        {"IDC_STATIC", -1},
    };
    return table;
}

class Lexer {
public:
    Lexer(std::string file, std::string text, bool definesOnly, std::map<std::string, long long>* defines,
          const Options& options, int depth)
        : file_(std::move(file)), text_(std::move(text)), definesOnly_(definesOnly), defines_(defines),
          options_(options), depth_(depth) {}

    // The next token of the file (and of the files it includes); Kind::End at the end.
    Token Next() {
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

    [[noreturn]] void Fail(int line, const std::string& message) const {
        throw ScriptError(file_, line, message);
    }

private:
    bool skipping() const {
        return std::any_of(conditions_.begin(), conditions_.end(), [](bool on) { return !on; });
    }

    int Peek(size_t k = 0) const {
        return pos_ + k < text_.size() ? static_cast<unsigned char>(text_[pos_ + k]) : -1;
    }

    void SkipSpace() {
        for (;;) {
            const int c = Peek();
            if (c == '\n') {
                ++line_;
                ++pos_;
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

    std::string RestOfLine() {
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

    static std::string Trim(std::string s) {
        while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
            s.pop_back();
        size_t a = 0;
        while (a < s.size() && std::isspace(static_cast<unsigned char>(s[a])))
            ++a;
        return s.substr(a);
    }

    // A defined value: a number, or an expression of numbers and names in parentheses.
    long long ValueOf(const std::string& text, int line) {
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

    void Directive(int line) {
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
            conditions_.push_back(skipping() ? false : ValueOf(arg, line) != 0);
            conditionLines_.push_back(line);
            return;
        }
        if (word == "else") {
            if (conditions_.empty()) Fail(line, "#else without #if");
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
            if (value.empty()) {
                (*defines_)[name] = 1;
                return;
            }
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
            if (depth_ > 16) Fail(line, "files include each other too deeply");
            const std::string ext = Upper(std::filesystem::path(name).extension().string());
            const bool headerOnly = definesOnly_ || ext == ".H" || ext == ".HPP";
            nested_ =
                std::make_unique<Lexer>(path, ReadFile(path), headerOnly, defines_, options_, depth_ + 1);
            return;
        }
        // #pragma and the rest change nothing here.
    }

    std::string Locate(const std::string& name) const {
        std::vector<std::filesystem::path> dirs{std::filesystem::path(file_).parent_path()};
        for (const auto& d : options_.includeDirs)
            dirs.emplace_back(d);
        for (const auto& d : dirs)
            if (std::filesystem::is_regular_file(d / name)) return NoteRead(options_, (d / name).string());
        return {};
    }

    Token Raw() {
        for (;;) {
            SkipSpace();
            Token t;
            t.file = file_;
            t.line = line_;
            const int c = Peek();
            if (c == -1) {
                if (!conditions_.empty() && !nested_) Fail(conditionLines_.back(), "#if without #endif");
                return t;
            }
            if (c == '#' && atLineStart_) {
                Directive(line_);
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
            t.kind = Kind::Punct;
            t.text = std::string(1, static_cast<char>(c));
            ++pos_;
            return t;
        }
    }

    Token Number(Token t) {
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

    Token String(Token t) {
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
                case '0':
                    t.text += '\0';
                    break;
                case '\\':
                case '"':
                    t.text += static_cast<char>(e);
                    break;
                case 'x': {
                    int v = 0, digits = 0;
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

    std::string file_;
    std::string text_;
    bool definesOnly_;
    std::map<std::string, long long>* defines_;
    const Options& options_;
    int depth_;
    size_t pos_ = 0;
    int line_ = 1;
    bool atLineStart_ = true;
    std::vector<bool> conditions_;
    std::vector<int> conditionLines_;
    std::unique_ptr<Lexer> nested_;
};

// --- Binary forms

void Put16(std::vector<uint8_t>& out, long long v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& out, long long v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void PutText(std::vector<uint8_t>& out, const std::string& utf8) {
    for (char16_t c : platform::win32::wide::FromUtf8(utf8))
        Put16(out, c);
    Put16(out, 0);
}
void Align4(std::vector<uint8_t>& out) {
    while (out.size() % 4)
        out.push_back(0);
}

struct Pixels {
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> bgra; // rows top-down
};

Pixels LoadPng(const std::string& path, const Token& at) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        throw ScriptError(at.file, at.line, "cannot read the PNG file \"" + path + "\"");
    image.format = PNG_FORMAT_BGRA;
    if (image.width == 0 || image.height == 0 || image.width > 4096 || image.height > 4096) {
        png_image_free(&image);
        throw ScriptError(at.file, at.line,
                          "the PNG file \"" + path + "\" is empty or larger than 4096 pixels");
    }
    Pixels p;
    p.width = image.width;
    p.height = image.height;
    p.bgra.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, p.bgra.data(), 0, nullptr))
        throw ScriptError(at.file, at.line, "cannot read the PNG file \"" + path + "\"");
    return p;
}

// A BITMAPINFOHEADER with 32-bit pixels bottom-up, and for icons the AND mask after them (the
// height counted twice, as icon images have it).
std::vector<uint8_t> Dib(const Pixels& p, bool icon) {
    std::vector<uint8_t> out;
    Put32(out, 40);
    Put32(out, p.width);
    Put32(out, icon ? 2 * p.height : p.height);
    Put16(out, 1);
    Put16(out, 32);
    Put32(out, 0);
    const uint32_t maskStride = ((p.width + 31) / 32) * 4;
    Put32(out, p.width * p.height * 4 + (icon ? maskStride * p.height : 0));
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 0);
    for (uint32_t y = p.height; y-- > 0;)
        out.insert(out.end(), p.bgra.begin() + static_cast<ptrdiff_t>(y * p.width * 4),
                   p.bgra.begin() + static_cast<ptrdiff_t>((y + 1) * p.width * 4));
    if (icon) {
        for (uint32_t y = p.height; y-- > 0;) {
            std::vector<uint8_t> row(maskStride, 0);
            for (uint32_t x = 0; x < p.width; ++x)
                if (p.bgra[(y * p.width + x) * 4 + 3] == 0)
                    row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
            out.insert(out.end(), row.begin(), row.end());
        }
    }
    return out;
}

// --- Parser

struct Dialog;

class Parser {
    int nesting_ = 0; // of Term
public:
    Parser(const std::string& path, const Options& options)
        : defines_(options.defines), lexer_(path, ReadFile(path), false, &defines_, options, 0),
          options_(options) {
        if (!std::filesystem::is_regular_file(path)) throw ScriptError(path, 0, "cannot open the script");
        Advance();
    }

    std::vector<BundleEntry> Run() {
        while (tok_.kind != Kind::End)
            Statement();
        for (auto& [key, table] : strings_) {
            const auto& [language, block] = key;
            std::vector<uint8_t> data;
            for (const std::string& s : table) {
                const std::u16string w = platform::win32::wide::FromUtf8(s);
                Put16(data, static_cast<long long>(w.size()));
                for (char16_t c : w)
                    Put16(data, c);
            }
            Add(Id(6), Id(block), language, std::move(data));
        }
        return std::move(entries_);
    }

private:
    [[noreturn]] void Fail(const Token& t, const std::string& message) const {
        throw ScriptError(t.file, t.line, message);
    }

    void Advance() {
        if (!pending_.empty()) {
            tok_ = pending_.back();
            pending_.pop_back();
            return;
        }
        tok_ = lexer_.Next();
    }
    void PushBack(const Token& t) {
        pending_.push_back(tok_);
        tok_ = t;
    }
    bool IsWord(const char* w) const { return tok_.kind == Kind::Name && Upper(tok_.text) == w; }
    bool IsPunct(const char* p) const { return tok_.kind == Kind::Punct && tok_.text == p; }
    void Expect(const char* p) {
        if (!IsPunct(p)) Fail(tok_, std::string("expected \"") + p + "\"");
        Advance();
    }
    void SkipComma() {
        if (IsPunct(",")) Advance();
    }
    bool Begin() {
        if (IsWord("BEGIN") || IsPunct("{")) {
            Advance();
            return true;
        }
        return false;
    }
    bool End() {
        if (IsWord("END") || IsPunct("}")) {
            Advance();
            return true;
        }
        return false;
    }
    void ExpectBegin() {
        if (!Begin()) Fail(tok_, "expected BEGIN");
    }

    static ResourceKey Id(uint16_t id) {
        ResourceKey k;
        k.id = id;
        return k;
    }

    // A number, a defined name, a known constant, with |, +, - and NOT; removes bits by NOT.
    // Parentheses and signs nest through Term: bounded, so that no expression is deep enough to
    // end the compiler.
    long long Term() {
        struct Nesting {
            int& n;
            ~Nesting() { --n; }
        } nested{++nesting_};
        if (nesting_ > kMaxExpressionNesting) Fail(tok_, "the expression nests too deeply");
        if (IsPunct("(")) {
            Advance();
            const long long v = Expression();
            Expect(")");
            return v;
        }
        if (IsPunct("-")) {
            Advance();
            return -Term();
        }
        if (IsPunct("~")) {
            Advance();
            return ~Term();
        }
        if (tok_.kind == Kind::Number) {
            const long long v = tok_.value;
            Advance();
            return v;
        }
        if (tok_.kind == Kind::Name) {
            if (auto it = defines_.find(tok_.text); it != defines_.end()) {
                Advance();
                return it->second;
            }
            if (auto it = Known().find(tok_.text); it != Known().end()) {
                Advance();
                return it->second;
            }
            Fail(tok_, "unknown name \"" + tok_.text + "\"");
        }
        Fail(tok_, "expected a number");
    }
    long long Expression(long long* removed = nullptr) {
        long long v = 0;
        bool first = true;
        for (;;) {
            if (IsWord("NOT")) {
                Advance();
                const long long bits = Term();
                if (removed) *removed |= bits;
                v &= ~bits;
            } else {
                const long long t = Term();
                v = first ? t : (v | t);
            }
            first = false;
            if (IsPunct("|")) {
                Advance();
                continue;
            }
            if (IsPunct("+")) {
                Advance();
                v += Term();
                if (!IsPunct("|") && !IsPunct("+") && !IsPunct("-")) return v;
                continue;
            }
            if (IsPunct("-")) {
                Advance();
                v -= Term();
                if (!IsPunct("|") && !IsPunct("+") && !IsPunct("-")) return v;
                continue;
            }
            return v;
        }
    }
    uint16_t Word(const char* what) {
        const Token at = tok_;
        const long long v = Expression();
        if (v < -32768 || v > 0xFFFF) Fail(at, std::string(what) + " does not fit in 16 bits");
        return static_cast<uint16_t>(v);
    }
    std::string Text() {
        if (tok_.kind != Kind::String) Fail(tok_, "expected a string in quotes");
        std::string s = tok_.text;
        Advance();
        return s;
    }

    // A resource name or type: a number or defined name, else the name itself.
    ResourceKey Key() {
        if (tok_.kind == Kind::Name && !defines_.count(tok_.text) && !Known().count(tok_.text)) {
            ResourceKey k;
            k.name = Upper(tok_.text);
            if (k.name.size() > platform::win32::kMaxResourceName) Fail(tok_, "name too long");
            Advance();
            return k;
        }
        if (tok_.kind == Kind::String) {
            ResourceKey k;
            k.name = Upper(tok_.text);
            Advance();
            return k;
        }
        return Id(Word("a resource id"));
    }

    void Add(ResourceKey type, ResourceKey name, uint16_t language, std::vector<uint8_t> data,
             const Token* at = nullptr) {
        for (const BundleEntry& e : entries_)
            if (e.type == type && e.name == name && e.language == language) {
                if (at) Fail(*at, "a resource of that type, name and language exists already");
                break;
            }
        entries_.push_back({std::move(type), std::move(name), language, std::move(data)});
    }

    uint16_t Language() {
        const uint16_t primary = Word("a language");
        Expect(",");
        const uint16_t sub = Word("a sub-language");
        return static_cast<uint16_t>((sub << 10) | primary);
    }

    // Options between a resource's header and its body.
    uint16_t ResourceOptions() {
        uint16_t language = language_;
        for (;;) {
            if (IsWord("LANGUAGE")) {
                Advance();
                language = Language();
            } else if (IsWord("CHARACTERISTICS") || IsWord("VERSION")) {
                Advance();
                Expression();
            } else if (IsWord("DISCARDABLE") || IsWord("MOVEABLE") || IsWord("PURE") || IsWord("PRELOAD") ||
                       IsWord("LOADONCALL") || IsWord("FIXED") || IsWord("IMPURE")) {
                Advance();
            } else {
                return language;
            }
        }
    }

    std::string FilePath(const Token& at, const std::string& name) {
        std::vector<std::filesystem::path> dirs{std::filesystem::path(at.file).parent_path()};
        for (const auto& d : options_.includeDirs)
            dirs.emplace_back(d);
        for (const auto& d : dirs)
            if (std::filesystem::is_regular_file(d / name)) return NoteRead(options_, (d / name).string());
        Fail(at, "cannot find the file \"" + name + "\"");
    }

    void Statement() {
        if (IsWord("LANGUAGE")) {
            Advance();
            language_ = Language();
            return;
        }
        if (IsWord("STRINGTABLE")) {
            Advance();
            StringTable();
            return;
        }
        const Token start = tok_;
        ResourceKey name = Key();
        if (tok_.kind != Kind::Name && tok_.kind != Kind::Number && tok_.kind != Kind::String)
            Fail(tok_, "expected a resource type after the name");
        const std::string type = tok_.kind == Kind::Name ? Upper(tok_.text) : std::string();
        const Token typeToken = tok_;
        if (type == "MENU") {
            Advance();
            Menu(name, start);
        } else if (type == "ACCELERATORS") {
            Advance();
            Accelerators(name, start);
        } else if (type == "ICON" || type == "CURSOR") {
            Advance();
            IconOrCursor(name, type == "ICON", start);
        } else if (type == "BITMAP") {
            Advance();
            const uint16_t language = ResourceOptions();
            const Token fileToken = tok_;
            const Pixels p = LoadPng(FilePath(fileToken, Text()), fileToken);
            Add(Id(2), name, language, Dib(p, false), &start);
        } else if (type == "DIALOGEX" || type == "DIALOG") {
            Advance();
            DialogBody(name, type == "DIALOGEX", start);
        } else if (type == "MENUEX" || type == "VERSIONINFO" || type == "FONT" || type == "MESSAGETABLE") {
            Fail(typeToken, "the resource type " + type + " is not offered");
        } else {
            // A custom type by name or number, RCDATA and HTML included.
            ResourceKey t;
            if (type == "RCDATA")
                t = Id(10), Advance();
            else if (type == "HTML")
                t = Id(23), Advance();
            else
                t = Key();
            const uint16_t language = ResourceOptions();
            std::vector<uint8_t> data;
            if (tok_.kind == Kind::String) {
                const Token fileToken = tok_;
                const std::string content = ReadFile(FilePath(fileToken, Text()));
                data.assign(content.begin(), content.end());
            } else {
                ExpectBegin();
                if (type == "QFTOOLBAR" && tok_.kind == Kind::Name && IsToolbarKeyword(Upper(tok_.text))) {
                    data = ToolbarBody();
                } else if (type == "JPEG" && IsWord("FEATURES")) {
                    data = FeatureBody();
                } else {
                    while (!End()) {
                        if (tok_.kind == Kind::End) Fail(tok_, "END missing");
                        if (tok_.kind == Kind::String) {
                            const std::string s = Text();
                            data.insert(data.end(), s.begin(), s.end());
                        } else {
                            const bool isLong = tok_.kind == Kind::Number && tok_.isLong;
                            const Token at = tok_;
                            const long long v = Expression();
                            if (isLong)
                                Put32(data, v);
                            else if (v < -32768 || v > 0xFFFF)
                                Fail(at, "a value of a data block fits in 16 bits unless written with L");
                            else
                                Put16(data, v);
                        }
                        SkipComma();
                    }
                }
            }
            Add(t, name, language, std::move(data), &start);
        }
    }

    // The statements of a toolbar description up to END, as its words.
    std::vector<uint8_t> ToolbarBody() {
        std::vector<ToolbarStatement> statements;
        std::vector<Token> at;
        auto isKeyword = [&] { return tok_.kind == Kind::Name && IsToolbarKeyword(Upper(tok_.text)); };
        while (!End()) {
            if (tok_.kind == Kind::End) Fail(tok_, "END missing");
            if (!isKeyword()) Fail(tok_, "expected a keyword of a toolbar description");
            at.push_back(tok_);
            statements.push_back({Upper(tok_.text), {}});
            Advance();
            if (isKeyword() || IsWord("END") || IsPunct("}")) continue;
            for (;;) {
                statements.back().values.push_back(Expression());
                if (!IsPunct(",")) break;
                Advance();
            }
        }
        std::vector<uint16_t> words;
        std::string error;
        size_t failed = 0;
        if (!EncodeToolbar(statements, &words, &error, &failed)) Fail(at.empty() ? tok_ : at[failed], error);
        std::vector<uint8_t> data;
        for (uint16_t w : words)
            Put16(data, w);
        return data;
    }

    // A feature resource: FEATURES starts a masks record, MASK and RUN add to it, the layout
    // statements store a file as it is; the records are packed as the feature manager reads them.
    std::vector<uint8_t> FeatureBody() {
        std::vector<FeatureRecord> records;
        std::unique_ptr<MaskPayload> masks;
        auto flush = [&] {
            if (masks) records.push_back({0x5A, std::move(masks->bytes)});
            masks.reset();
        };
        auto value = [&](long long low, long long high, const char* what) {
            const Token at = tok_;
            const long long v = Expression();
            if (v < low || v > high) Fail(at, std::string(what) + " is out of range");
            return v;
        };
        while (!End()) {
            if (tok_.kind == Kind::End) Fail(tok_, "END missing");
            const Token at = tok_;
            if (IsWord("FEATURES")) {
                Advance();
                flush();
                masks = std::make_unique<MaskPayload>(
                    static_cast<int32_t>(value(0, 0x7FFFFFFF, "the highest feature number")));
            } else if (IsWord("MASK") || IsWord("RUN")) {
                const bool run = IsWord("RUN");
                Advance();
                if (!masks) Fail(at, "MASK and RUN follow FEATURES");
                const auto first = static_cast<uint32_t>(value(0, 0x7FFFFFFF, "a feature number"));
                std::vector<int32_t> list;
                while (IsPunct(",")) {
                    Advance();
                    list.push_back(static_cast<int32_t>(value(-0x80000000LL, 0xFFFFFFFFLL, "a mask")));
                }
                if (!run && list.size() != 1) Fail(at, "MASK takes a feature number and one mask");
                if (run)
                    masks->Run(first, list);
                else
                    masks->Single(first, list[0]);
            } else if (IsWord("MENULAYOUT") || IsWord("TOOLBARLAYOUT")) {
                const int32_t kind = IsWord("MENULAYOUT") ? 0x5B : 0x5C;
                Advance();
                flush();
                const Token fileToken = tok_;
                const std::string content = ReadFile(FilePath(fileToken, Text()));
                records.push_back({kind, std::vector<uint8_t>(content.begin(), content.end())});
            } else {
                Fail(tok_, "expected FEATURES, MASK, RUN, MENULAYOUT or TOOLBARLAYOUT");
            }
        }
        flush();
        return PackFeatureStream(FeatureStream(records));
    }

    void StringTable() {
        const uint16_t language = ResourceOptions();
        ExpectBegin();
        while (!End()) {
            if (tok_.kind == Kind::End) Fail(tok_, "END missing in STRINGTABLE");
            const Token at = tok_;
            const uint16_t id = Word("a string id");
            SkipComma();
            std::string text = Text();
            while (tok_.kind == Kind::String)
                text += Text(); // adjacent strings join
            auto& table = strings_[{language, static_cast<uint16_t>((id >> 4) + 1)}];
            if (table.empty()) table.resize(16);
            if (!table[id & 15].empty()) Fail(at, "string " + std::to_string(id) + " is defined twice");
            if (text.empty()) Fail(at, "a string of a string table cannot be empty");
            table[id & 15] = text;
        }
    }

    UINT MenuOptions() {
        UINT flags = 0;
        for (;;) {
            SkipComma();
            if (IsWord("CHECKED"))
                flags |= 0x08;
            else if (IsWord("GRAYED"))
                flags |= 0x01;
            else if (IsWord("INACTIVE"))
                flags |= 0x02;
            else if (IsWord("MENUBARBREAK"))
                flags |= 0x20;
            else if (IsWord("MENUBREAK"))
                flags |= 0x40;
            else if (IsWord("HELP"))
                flags |= 0x4000;
            else
                return flags;
            Advance();
        }
    }

    struct MenuItem {
        UINT flags = 0;
        uint16_t id = 0;
        std::string text;
        std::vector<MenuItem> children;
        bool popup = false;
    };

    std::vector<MenuItem> MenuItems() {
        ExpectBegin();
        std::vector<MenuItem> items;
        while (!End()) {
            if (tok_.kind == Kind::End) Fail(tok_, "END missing in MENU");
            MenuItem item;
            if (IsWord("MENUITEM")) {
                Advance();
                if (IsWord("SEPARATOR")) {
                    Advance();
                    item.flags = 0x800;
                } else {
                    item.text = Text();
                    SkipComma();
                    item.id = Word("a command id");
                    item.flags = MenuOptions();
                }
            } else if (IsWord("POPUP")) {
                Advance();
                item.text = Text();
                item.flags = MenuOptions() | 0x10;
                item.popup = true;
                item.children = MenuItems();
            } else {
                Fail(tok_, "expected MENUITEM or POPUP");
            }
            items.push_back(std::move(item));
        }
        return items;
    }

    void WriteMenu(std::vector<uint8_t>& out, const std::vector<MenuItem>& items) {
        for (size_t i = 0; i < items.size(); ++i) {
            const MenuItem& m = items[i];
            const UINT last = i + 1 == items.size() ? 0x80 : 0;
            if (m.popup) {
                Put16(out, (m.flags | last) & 0xFFFF);
                PutText(out, m.text);
                WriteMenu(out, m.children);
            } else if (m.flags & 0x800) {
                Put16(out, last);
                Put16(out, 0);
                Put16(out, 0);
            } else {
                Put16(out, (m.flags | last) & 0xFFFF);
                Put16(out, m.id);
                PutText(out, m.text);
            }
        }
    }

    void Menu(const ResourceKey& name, const Token& start) {
        const uint16_t language = ResourceOptions();
        const std::vector<MenuItem> items = MenuItems();
        std::vector<uint8_t> data;
        Put16(data, 0); // version
        Put16(data, 0); // header size
        WriteMenu(data, items);
        Add(Id(4), name, language, std::move(data), &start);
    }

    void Accelerators(const ResourceKey& name, const Token& start) {
        const uint16_t language = ResourceOptions();
        ExpectBegin();
        std::vector<std::array<uint16_t, 3>> entries;
        while (!End()) {
            if (tok_.kind == Kind::End) Fail(tok_, "END missing in ACCELERATORS");
            const Token at = tok_;
            uint16_t key;
            bool fromString = false, control = false;
            if (tok_.kind == Kind::String) {
                std::string s = Text();
                fromString = true;
                if (s.size() == 2 && s[0] == '^') {
                    control = true;
                    s = s.substr(1);
                }
                if (s.size() != 1) Fail(at, "an accelerator key is one character (or ^ and one)");
                key = static_cast<uint8_t>(control ? std::toupper(static_cast<unsigned char>(s[0])) - '@'
                                                   : s[0]);
            } else {
                key = Word("an accelerator key");
            }
            SkipComma();
            const uint16_t command = Word("a command id");
            uint16_t flags = 0;
            bool virt = false;
            while (IsPunct(",")) {
                Advance();
                if (IsWord("VIRTKEY"))
                    virt = true;
                else if (IsWord("ASCII"))
                    virt = false;
                else if (IsWord("NOINVERT"))
                    flags |= 0x02;
                else if (IsWord("SHIFT"))
                    flags |= 0x04;
                else if (IsWord("CONTROL"))
                    flags |= 0x08;
                else if (IsWord("ALT"))
                    flags |= 0x10;
                else
                    Fail(tok_, "unknown accelerator option");
                Advance();
            }
            if (virt) {
                flags |= 0x01;
                if (fromString && !control) key = static_cast<uint16_t>(std::toupper(key));
            }
            if (control && virt) Fail(at, "\"^\" keys are ASCII keys");
            entries.push_back({flags, key, command});
        }
        std::vector<uint8_t> data;
        for (size_t i = 0; i < entries.size(); ++i) {
            Put16(data, entries[i][0] | (i + 1 == entries.size() ? 0x80 : 0));
            Put16(data, entries[i][1]);
            Put16(data, entries[i][2]);
            Put16(data, 0);
        }
        Add(Id(9), name, language, std::move(data), &start);
    }

    void IconOrCursor(const ResourceKey& name, bool icon, const Token& start) {
        const uint16_t language = ResourceOptions();
        const Token fileToken = tok_;
        const Pixels p = LoadPng(FilePath(fileToken, Text()), fileToken);
        if (p.width > 256 || p.height > 256) Fail(fileToken, "icons and cursors are at most 256 pixels");
        long long hx = 0, hy = 0;
        if (!icon && IsPunct(",")) {
            Advance();
            hx = Expression();
            Expect(",");
            hy = Expression();
            if (hx < 0 || hy < 0 || hx >= p.width || hy >= p.height)
                Fail(fileToken, "the hot spot lies outside the cursor");
        }
        std::vector<uint8_t> image;
        if (!icon) {
            Put16(image, hx);
            Put16(image, hy);
        }
        const std::vector<uint8_t> dib = Dib(p, true);
        image.insert(image.end(), dib.begin(), dib.end());
        const uint16_t id = ++imageIds_;
        std::vector<uint8_t> group;
        Put16(group, 0);
        Put16(group, icon ? 1 : 2);
        Put16(group, 1);
        if (icon) {
            group.push_back(static_cast<uint8_t>(p.width >= 256 ? 0 : p.width));
            group.push_back(static_cast<uint8_t>(p.height >= 256 ? 0 : p.height));
            group.push_back(0);
            group.push_back(0);
            Put16(group, 1);
            Put16(group, 32);
        } else {
            Put16(group, p.width);
            Put16(group, 2 * p.height);
            Put16(group, 1);
            Put16(group, 32);
        }
        Put32(group, static_cast<long long>(image.size()));
        Put16(group, id);
        Add(Id(icon ? 3 : 1), Id(id), language, std::move(image));
        Add(Id(icon ? 14 : 12), name, language, std::move(group), &start);
    }

    // sz_Or_Ord: a name, an ordinal, or nothing.
    void PutNameOrOrdinal(std::vector<uint8_t>& out, const ResourceKey& k, bool present) {
        if (!present) {
            Put16(out, 0);
        } else if (k.IsName()) {
            PutText(out, k.name);
        } else {
            Put16(out, 0xFFFF);
            Put16(out, k.id);
        }
    }

    struct Control {
        std::string text;
        bool textIsId = false;
        uint16_t textId = 0;
        long long id = 0;
        ResourceKey cls;
        uint32_t style = 0, exStyle = 0, help = 0;
        uint32_t kindMask = 0; // the statement's kind bits a given style replaces
        int16_t x = 0, y = 0, cx = 0, cy = 0;
    };

    int16_t Coordinate() {
        const Token at = tok_;
        const long long v = Expression();
        if (v < -32768 || v > 32767) Fail(at, "a coordinate does not fit in 16 bits");
        return static_cast<int16_t>(v);
    }

    void Rect(Control& c) {
        c.x = Coordinate();
        Expect(",");
        c.y = Coordinate();
        Expect(",");
        c.cx = Coordinate();
        Expect(",");
        c.cy = Coordinate();
    }

    // The optional trailing style and extended style of a short control form.
    void TrailingStyles(Control& c) {
        if (!IsPunct(",")) return;
        Advance();
        long long removed = 0;
        const uint32_t s = static_cast<uint32_t>(Expression(&removed));
        if (s & c.kindMask) c.style &= ~c.kindMask;
        c.style = (c.style | s) & ~static_cast<uint32_t>(removed);
        if (!IsPunct(",")) return;
        Advance();
        c.exStyle = static_cast<uint32_t>(Expression());
        if (IsPunct(",")) {
            Advance();
            c.help = static_cast<uint32_t>(Expression());
        }
    }

    static ResourceKey ClassOrdinal(uint16_t ord) {
        ResourceKey k;
        k.id = ord;
        return k;
    }

    Control ParseControl() {
        struct Short {
            const char* word;
            uint16_t cls;
            uint32_t style;
            bool hasText;
            // The bits that say which kind of control this is (button kind, static kind, combo
            // kind): a given style naming a kind replaces the statement's, as ORing the two
            // would make a third kind (CBS_SIMPLE | CBS_DROPDOWN is CBS_DROPDOWNLIST).
            uint32_t kindMask;
        };
        static const Short kShort[] = {
            {"LTEXT", 0x82, 0x00000 | 0x20000, true, 0x1F},
            {"RTEXT", 0x82, 0x2 | 0x20000, true, 0x1F},
            {"CTEXT", 0x82, 0x1 | 0x20000, true, 0x1F},
            {"PUSHBUTTON", 0x80, 0x0 | 0x10000, true, 0xF},
            {"DEFPUSHBUTTON", 0x80, 0x1 | 0x10000, true, 0xF},
            {"CHECKBOX", 0x80, 0x2 | 0x10000, true, 0xF},
            {"AUTOCHECKBOX", 0x80, 0x3 | 0x10000, true, 0xF},
            {"RADIOBUTTON", 0x80, 0x4, true, 0xF},
            {"AUTORADIOBUTTON", 0x80, 0x9, true, 0xF},
            {"STATE3", 0x80, 0x5 | 0x10000, true, 0xF},
            {"AUTO3STATE", 0x80, 0x6 | 0x10000, true, 0xF},
            {"GROUPBOX", 0x80, 0x7, true, 0xF},
            {"PUSHBOX", 0x80, 0xA | 0x10000, true, 0xF},
            {"EDITTEXT", 0x81, 0x00800000 | 0x10000, false, 0x3},
            {"COMBOBOX", 0x85, 0x1 | 0x10000, false, 0x3},
            {"LISTBOX", 0x83, 0x1 | 0x00800000, false, 0x0},
            {"SCROLLBAR", 0x84, 0x0, false, 0x0},
            {"ICON", 0x82, 0x3, true, 0x1F},
        };
        Control c;
        const Token at = tok_;
        const std::string word = Upper(tok_.text);
        Advance();
        c.style = 0x40000000 | 0x10000000; // WS_CHILD | WS_VISIBLE
        if (word == "CONTROL") {
            if (tok_.kind == Kind::String) {
                c.text = Text();
            } else {
                c.textIsId = true;
                c.textId = Word("a control text id");
            }
            Expect(",");
            c.id = Expression();
            Expect(",");
            if (tok_.kind == Kind::String) {
                const std::string name = Upper(Text());
                static const std::map<std::string, uint16_t> ordinals = {
                    {"BUTTON", 0x80},  {"EDIT", 0x81},      {"STATIC", 0x82},
                    {"LISTBOX", 0x83}, {"SCROLLBAR", 0x84}, {"COMBOBOX", 0x85}};
                if (auto it = ordinals.find(name); it != ordinals.end())
                    c.cls = ClassOrdinal(it->second);
                else
                    c.cls.name = name;
            } else {
                c.cls = Key();
            }
            Expect(",");
            long long removed = 0;
            const long long style = Expression(&removed);
            c.style = (c.style | static_cast<uint32_t>(style)) & ~static_cast<uint32_t>(removed);
            Expect(",");
            Rect(c);
            if (IsPunct(",")) {
                Advance();
                c.exStyle = static_cast<uint32_t>(Expression());
                if (IsPunct(",")) {
                    Advance();
                    c.help = static_cast<uint32_t>(Expression());
                }
            }
            return c;
        }
        const Short* s = nullptr;
        for (const Short& k : kShort)
            if (word == k.word) s = &k;
        if (!s) Fail(at, "unknown control \"" + word + "\"");
        c.cls = ClassOrdinal(s->cls);
        c.style |= s->style;
        c.kindMask = s->kindMask;
        if (s->hasText) {
            if (tok_.kind == Kind::String) {
                c.text = Text();
            } else {
                c.textIsId = true;
                c.textId = Word("an icon id");
            }
            Expect(",");
        }
        c.id = Expression();
        Expect(",");
        if (word == "ICON") {
            c.x = Coordinate();
            Expect(",");
            c.y = Coordinate();
            if (IsPunct(",")) {
                Advance();
                c.cx = Coordinate();
                Expect(",");
                c.cy = Coordinate();
            }
        } else {
            Rect(c);
        }
        TrailingStyles(c);
        return c;
    }

    void DialogBody(const ResourceKey& name, bool extended, const Token& start) {
        int16_t x = Coordinate();
        Expect(",");
        int16_t y = Coordinate();
        Expect(",");
        int16_t cx = Coordinate();
        Expect(",");
        int16_t cy = Coordinate();
        uint32_t help = 0;
        if (extended && IsPunct(",")) {
            Advance();
            help = static_cast<uint32_t>(Expression());
        }
        uint16_t language = language_;
        uint32_t style =
            0x80000000 | 0x00C00000 | 0x00080000 | 0x10000000 * 0; // WS_POPUP | WS_CAPTION | WS_SYSMENU
        bool styleGiven = false;
        uint32_t exStyle = 0;
        std::string caption;
        bool hasCaption = false, hasFont = false;
        uint16_t pointSize = 0, weight = 0;
        uint8_t italic = 0, charset = 1;
        std::string face;
        ResourceKey menu, cls;
        bool hasMenu = false, hasClass = false;
        for (;;) {
            if (IsWord("STYLE")) {
                Advance();
                style = static_cast<uint32_t>(Expression());
                styleGiven = true;
            } else if (IsWord("EXSTYLE")) {
                Advance();
                exStyle = static_cast<uint32_t>(Expression());
            } else if (IsWord("CAPTION")) {
                Advance();
                caption = Text();
                hasCaption = true;
            } else if (IsWord("FONT")) {
                Advance();
                pointSize = Word("a point size");
                Expect(",");
                face = Text();
                hasFont = true;
                if (IsPunct(",")) {
                    Advance();
                    weight = Word("a weight");
                    if (IsPunct(",")) {
                        Advance();
                        italic = static_cast<uint8_t>(Expression());
                        if (IsPunct(",")) {
                            Advance();
                            charset = static_cast<uint8_t>(Expression());
                        }
                    }
                }
            } else if (IsWord("MENU")) {
                Advance();
                menu = Key();
                hasMenu = true;
            } else if (IsWord("CLASS")) {
                Advance();
                cls = Key();
                hasClass = true;
            } else if (IsWord("LANGUAGE")) {
                Advance();
                language = Language();
            } else if (IsWord("CHARACTERISTICS") || IsWord("VERSION")) {
                Advance();
                Expression();
            } else {
                break;
            }
        }
        (void)styleGiven;
        if (hasFont) style |= 0x40; // DS_SETFONT
        if (hasCaption) style |= 0x00C00000;
        ExpectBegin();
        std::vector<Control> controls;
        while (!End()) {
            if (tok_.kind != Kind::Name) Fail(tok_, "expected a control");
            controls.push_back(ParseControl());
        }
        if (controls.size() > 0xFFFF) Fail(start, "too many controls");
        std::vector<uint8_t> d;
        Put16(d, 1);      // dlgVer
        Put16(d, 0xFFFF); // signature: the extended form
        Put32(d, help);
        Put32(d, exStyle);
        Put32(d, style);
        Put16(d, static_cast<long long>(controls.size()));
        Put16(d, x);
        Put16(d, y);
        Put16(d, cx);
        Put16(d, cy);
        PutNameOrOrdinal(d, menu, hasMenu);
        PutNameOrOrdinal(d, cls, hasClass);
        PutText(d, caption);
        if (style & 0x40) {
            Put16(d, pointSize);
            Put16(d, weight);
            d.push_back(italic);
            d.push_back(charset);
            PutText(d, face);
        }
        for (const Control& c : controls) {
            Align4(d);
            Put32(d, c.help);
            Put32(d, c.exStyle);
            Put32(d, c.style);
            Put16(d, c.x);
            Put16(d, c.y);
            Put16(d, c.cx);
            Put16(d, c.cy);
            Put32(d, c.id);
            PutNameOrOrdinal(d, c.cls, true);
            if (c.textIsId) {
                Put16(d, 0xFFFF);
                Put16(d, c.textId);
            } else {
                PutText(d, c.text);
            }
            Put16(d, 0); // no creation data
        }
        Add(Id(5), name, language, std::move(d), &start);
    }

    std::map<std::string, long long> defines_;
    Lexer lexer_;
    const Options& options_;
    Token tok_;
    std::vector<Token> pending_;
    uint16_t language_ = 0x0409;
    uint16_t imageIds_ = 0;
    std::map<std::pair<uint16_t, uint16_t>, std::vector<std::string>> strings_;
    std::vector<BundleEntry> entries_;
};

} // namespace

std::vector<BundleEntry> Compile(const std::string& path, const Options& options) {
    Parser parser(path, options);
    return parser.Run();
}

std::string DepfileText(const std::string& target, const std::vector<std::string>& files) {
    const auto escape = [](const std::string& path) {
        std::string out;
        for (const char c : path) {
            if (c == ' ' || c == '#') out += '\\';
            if (c == '$') out += '$';
            out += c;
        }
        return out;
    };
    std::string text = escape(target) + ":";
    for (const std::string& f : files)
        text += " \\\n  " + escape(f);
    return text + "\n";
}

} // namespace rescomp
