// The resource script's parser: its statements, expressions and resources, each made into its
// binary form as it is read.
#pragma once

#include "tools/rescomp/script_lexer.h"

#include "platform/win32/resource_bundle.h"

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace rescomp {

using platform::win32::BundleEntry;
using platform::win32::ResourceKey;

class Parser {
    int nesting_ = 0; // of Term
public:
    Parser(const std::string& path, const Options& options)
        : defines_(options.defines), lexer_(path, ReadFile(path), false, &defines_, options, 0),
          options_(options) {
        if (!std::filesystem::is_regular_file(path)) throw ScriptError(path, 0, "cannot open the script");
        Advance();
    }

    std::vector<BundleEntry> Run();

private:
    [[noreturn]] void Fail(const Token& t, const std::string& message) const {
        throw ScriptError(t.file, t.line, message);
    }

    void Advance();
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
    bool Begin();
    bool End();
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
    long long Term();
    long long Expression(long long* removed = nullptr);
    uint16_t Word(const char* what);
    std::string Text();

    // A resource name or type: a number or defined name, else the name itself.
    ResourceKey Key();

    void Add(ResourceKey type, ResourceKey name, uint16_t language, std::vector<uint8_t> data,
             const Token* at = nullptr);

    uint16_t Language();

    // Options between a resource's header and its body.
    uint16_t ResourceOptions();

    std::string FilePath(const Token& at, const std::string& name);

    void Statement();

    // The statements of a toolbar description up to END, as its words.
    std::vector<uint8_t> ToolbarBody();

    // A feature resource: FEATURES starts a masks record, MASK and RUN add to it, the layout
    // statements store a file as it is; the records are packed as the feature manager reads them.
    std::vector<uint8_t> FeatureBody();

    void StringTable();

    UINT MenuOptions();

    struct MenuItem {
        UINT flags = 0;
        uint16_t id = 0;
        std::string text;
        std::vector<MenuItem> children;
        bool popup = false;
    };

    std::vector<MenuItem> MenuItems();

    void WriteMenu(std::vector<uint8_t>& out, const std::vector<MenuItem>& items);

    void Menu(const ResourceKey& name, const Token& start);

    void Accelerators(const ResourceKey& name, const Token& start);

    void IconOrCursor(const ResourceKey& name, bool icon, const Token& start);

    // sz_Or_Ord: a name, an ordinal, or nothing.
    void PutNameOrOrdinal(std::vector<uint8_t>& out, const ResourceKey& k, bool present);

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

    int16_t Coordinate();

    void Rect(Control& c);

    // The optional trailing style and extended style of a short control form.
    void TrailingStyles(Control& c);

    static ResourceKey ClassOrdinal(uint16_t ord) {
        ResourceKey k;
        k.id = ord;
        return k;
    }

    Control ParseControl();

    void DialogBody(const ResourceKey& name, bool extended, const Token& start);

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

} // namespace rescomp
