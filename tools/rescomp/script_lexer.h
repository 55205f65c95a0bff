// The resource script's tokens and the lexer that makes them, with its preprocessor (defines,
// conditions and included files).
#pragma once

#include "tools/rescomp/script.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace rescomp {

// How deep parentheses and signs may nest in a value or an expression.
constexpr int kMaxExpressionNesting = 256;

enum class Kind { Name, Number, String, Punct, End };

struct Token {
    Kind kind = Kind::End;
    std::string text; // names, strings (decoded) and punctuation
    long long value = 0;
    bool isLong = false; // a number written with an L suffix
    std::string file;
    int line = 0;
};

std::string ReadFile(const std::string& path);

// Records a file the script makes the compiler read, for the build's dependency rule.
std::string NoteRead(const Options& options, std::string path);

std::string Upper(std::string s);

// Constants the scripts name: styles, keys and languages, with Windows' values.
const std::map<std::string, long long>& Known();

class Lexer {
public:
    Lexer(std::string file, std::string text, bool definesOnly, std::map<std::string, long long>* defines,
          const Options& options, int depth)
        : file_(std::move(file)), text_(std::move(text)), definesOnly_(definesOnly), defines_(defines),
          options_(options), depth_(depth) {}

    // The next token of the file (and of the files it includes); Kind::End at the end.
    Token Next();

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

    void SkipSpace();

    std::string RestOfLine();

    static std::string Trim(std::string s);

    // A defined value: a number, or an expression of numbers and names in parentheses.
    long long ValueOf(const std::string& text, int line);

    void Directive(int line);

    std::string Locate(const std::string& name) const;

    Token Raw();

    Token Number(Token t);

    Token String(Token t);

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

} // namespace rescomp
