// The parser's statements and expressions, and the compiler's entry points; the resources' bodies
// are in script_resources.cpp.
#include "tools/rescomp/script.h"

#include "tools/rescomp/script_binary.h"
#include "tools/rescomp/script_parser.h"
#include "tools/rescomp/toolbar_text.h"

#include "platform/win32/utf16.h"

#include <algorithm>
#include <filesystem>

namespace rescomp {

std::vector<BundleEntry> Parser::Run() {
    while (tok_.kind != Kind::End)
        Statement();
    for (auto& [key, table] : strings_) {
        const auto& [language, block] = key;
        std::vector<uint8_t> data;
        for (const std::string& s : table) {
            const std::u16string w = platform::win32::wide::FromUtf8(s);
            AppendU16(data, static_cast<long long>(w.size()));
            for (char16_t c : w)
                AppendU16(data, c);
        }
        Add(Id(6), Id(block), language, std::move(data));
    }
    return std::move(entries_);
}

void Parser::Advance() {
    if (!pending_.empty()) {
        tok_ = pending_.back();
        pending_.pop_back();
        return;
    }
    tok_ = lexer_.Next();
}

bool Parser::Begin() {
    if (IsWord("BEGIN") || IsPunct("{")) {
        Advance();
        return true;
    }
    return false;
}

bool Parser::End() {
    if (IsWord("END") || IsPunct("}")) {
        Advance();
        return true;
    }
    return false;
}

long long Parser::Term() {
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

long long Parser::Expression(long long* removed) {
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

uint16_t Parser::Word(const char* what) {
    const Token at = tok_;
    const long long v = Expression();
    if (v < -32768 || v > 0xFFFF) Fail(at, std::string(what) + " does not fit in 16 bits");
    return static_cast<uint16_t>(v);
}

std::string Parser::Text() {
    if (tok_.kind != Kind::String) Fail(tok_, "expected a string in quotes");
    std::string s = tok_.text;
    Advance();
    return s;
}

ResourceKey Parser::Key() {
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

void Parser::Add(ResourceKey type, ResourceKey name, uint16_t language, std::vector<uint8_t> data,
                 const Token* at) {
    for (const BundleEntry& e : entries_)
        if (e.type == type && e.name == name && e.language == language) {
            if (at) Fail(*at, "a resource of that type, name and language exists already");
            break;
        }
    entries_.push_back({std::move(type), std::move(name), language, std::move(data)});
}

uint16_t Parser::Language() {
    const uint16_t primary = Word("a language");
    Expect(",");
    const uint16_t sub = Word("a sub-language");
    return static_cast<uint16_t>((sub << 10) | primary);
}

uint16_t Parser::ResourceOptions() {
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

std::string Parser::FilePath(const Token& at, const std::string& name) {
    std::vector<std::filesystem::path> dirs{std::filesystem::path(at.file).parent_path()};
    for (const auto& d : options_.includeDirs)
        dirs.emplace_back(d);
    for (const auto& d : dirs)
        if (std::filesystem::is_regular_file(d / name)) return NoteRead(options_, (d / name).string());
    Fail(at, "cannot find the file \"" + name + "\"");
}

void Parser::Statement() {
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
                            AppendU32(data, v);
                        else if (v < -32768 || v > 0xFFFF)
                            Fail(at, "a value of a data block fits in 16 bits unless written with L");
                        else
                            AppendU16(data, v);
                    }
                    SkipComma();
                }
            }
        }
        Add(t, name, language, std::move(data), &start);
    }
}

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
