// How every program answers --help and arguments it cannot take: asked for, the usage goes to
// standard output and the program ends with 0; otherwise a line naming what is wrong and the usage
// go to standard error and the program ends with 1. Programs check their whole command line
// before they read or write anything, so that a wrong argument never becomes a file name.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace wq5usage {

constexpr int kHelpStatus = 0;
constexpr int kWrongStatus = 1;

// "--help" or "-h".
inline bool IsHelp(std::string_view argument) {
    return argument == "--help" || argument == "-h";
}

// A dash and something after it; "-" alone is no option.
inline bool IsOptionLike(std::string_view argument) {
    return argument.size() > 1 && argument[0] == '-';
}

class Usage {
public:
    // text: the whole usage, each line ending with a line break, the first one "usage: ...".
    constexpr Usage(const char* program, const char* text) : program_(program), text_(text) {}

    // Whether --help or -h is one of the arguments before the first "--" (argv[0] is the program).
    bool Asked(int argc, const char* const* argv) const {
        for (int i = 1; i < argc && argv[i]; ++i) {
            if (std::string_view(argv[i]) == "--") return false;
            if (IsHelp(argv[i])) return true;
        }
        return false;
    }
    bool Asked(int argc, char** argv) const { return Asked(argc, const_cast<const char* const*>(argv)); }

    int Help() const {
        std::fputs(text_, stdout);
        return kHelpStatus;
    }

    // "<program>: <problem>" and the usage on standard error.
    int Wrong(std::string_view problem) const {
        std::fprintf(stderr, "%s: %.*s\n", program_, static_cast<int>(problem.size()), problem.data());
        std::fputs(text_, stderr);
        return kWrongStatus;
    }
    // An argument the program has no place for.
    int Unknown(std::string_view argument) const {
        return Wrong((IsOptionLike(argument) ? "unknown option " : "unexpected argument ") +
                     std::string(argument));
    }
    int NeedsValue(std::string_view option) const { return Wrong(std::string(option) + " needs a value"); }

    const char* program() const { return program_; }
    const char* text() const { return text_; }

private:
    const char* program_;
    const char* text_;
};

} // namespace wq5usage
