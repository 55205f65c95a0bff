/*
 * Turns a text with placeholders into a finished string in three steps: Parse splits the text into
 * Placeholder records, Fits compares them with the arguments, and Apply copies the literal parts
 * and renders each placeholder. Apply relies on both checks: it indexes the arguments and calls
 * std::get without testing again, so it must run only after Parse and Fits have returned true for
 * the same text and arguments. PlaceholdersFit stops after the checks, while FormatChecked tries
 * the text, then the fallback, and hands back the raw fallback if neither passes.
 */
#include "framework/resources/checked_format.h"

#include <cstdio>
#include <vector>

namespace framework::resources {
namespace {

enum class Kind { Integer, Text, Floating };

struct Placeholder {
    size_t begin = 0, end = 0; // the placeholder's bytes in the text
    bool positional = false;
    size_t index = 0;          // positional: 0-based argument
    Kind kind = Kind::Integer; // printf
    std::string directive;     // printf: flags, width and precision with the conversion, no length
};

// The placeholders of text in order; false for a malformed one (a lone "%" at the end, an unknown
// conversion, "*" widths).
bool Parse(std::string_view text, std::vector<Placeholder>* out, bool* literalOnlyPercent) {
    *literalOnlyPercent = true;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') continue;
        const size_t begin = i++;
        if (i >= text.size()) return false;
        // "%%" leaves no record; the literal step in Apply later folds the pair into one "%".
        if (text[i] == '%') continue;
        *literalOnlyPercent = false;
        Placeholder p;
        p.begin = begin;
        const size_t start = i;
        std::string directive = "%";
        while (i < text.size() && std::string_view("-+ 0#").find(text[i]) != std::string_view::npos)
            directive += text[i++];
        // Three digits at most, so a width reaches 999 and "%1234d" is malformed. A leading zero
        // was already taken as a flag: "%05d" has flag 0 and width 5.
        for (int digits = 0; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
            if (++digits > 3) return false;
            directive += text[i];
        }
        if (i < text.size() && text[i] == '.') {
            directive += text[i++];
            for (int digits = 0; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
                if (++digits > 3) return false;
                directive += text[i];
            }
        }
        // Dropped rather than kept, as Printf adds "ll" itself: "%ld" and "%d" both end up as
        // "%lld".
        while (i < text.size() && text[i] == 'l')
            ++i; // the argument's width is the wrapper's
        // At the end of the text '\0' leads to the default case, so a text ending in "%1" is still
        // positional while one ending in "%-" is malformed.
        const char conversion = i < text.size() ? text[i] : '\0';
        switch (conversion) {
        case 'd':
        case 'i':
        case 'u':
        case 'x':
        case 'X':
        case 'c':
            p.kind = Kind::Integer;
            break;
        case 's':
            p.kind = Kind::Text;
            break;
        case 'f':
        case 'e':
        case 'g':
        case 'G':
            p.kind = Kind::Floating;
            break;
        default:
            // Not printf's: "%1" to "%9" followed by anything else name an argument.
            if (text[start] >= '1' && text[start] <= '9') {
                p.positional = true;
                p.index = static_cast<size_t>(text[start] - '1');
                p.end = start + 1;
                out->push_back(p);
                // Back to the digit, so that the loop resumes right behind it: in "%12 m" the
                // record names argument 0 and "2 m" stays literal text.
                i = start;
                continue;
            }
            return false;
        }
        p.directive = directive + conversion;
        p.end = i + 1;
        out->push_back(p);
    }
    return true;
}

Kind KindOf(const FormatArg& arg) {
    if (std::holds_alternative<std::string_view>(arg)) return Kind::Text;
    if (std::holds_alternative<double>(arg)) return Kind::Floating;
    return Kind::Integer;
}

bool Fits(const std::vector<Placeholder>& placeholders, std::initializer_list<FormatArg> args) {
    bool positional = false, printf = false;
    for (const Placeholder& p : placeholders)
        (p.positional ? positional : printf) = true;
    if (positional && printf) return false;
    if (positional) {
        for (const Placeholder& p : placeholders) {
            if (p.index >= args.size()) return false;
        }
        return true;
    }
    // A text without placeholders gets here too and fits only an empty argument list.
    if (placeholders.size() != args.size()) return false;
    auto arg = args.begin();
    for (const Placeholder& p : placeholders) {
        if (KindOf(*arg++) != p.kind) return false;
    }
    return true;
}

std::string AsText(const FormatArg& arg) {
    if (const auto* text = std::get_if<std::string_view>(&arg)) return std::string(*text);
    if (const auto* value = std::get_if<int64_t>(&arg)) return std::to_string(*value);
    if (const auto* value = std::get_if<uint64_t>(&arg)) return std::to_string(*value);
    char buffer[64];
    // "%g" keeps six significant digits: 1234567.0 becomes "1.23457e+06".
    std::snprintf(buffer, sizeof buffer, "%g", std::get<double>(arg));
    return buffer;
}

std::string Printf(const Placeholder& p, const FormatArg& arg) {
    char buffer[512];
    std::string directive = p.directive;
    const char conversion = directive.back();
    if (p.kind == Kind::Text) {
        const auto text = std::get<std::string_view>(arg);
        // Width and precision of a text apply to the whole text, which may be longer than a buffer.
        directive.pop_back();
        // A string_view need not end in a null byte, which "%s" relies on, hence the copy.
        const std::string copy(text);
        // The first call only measures, the second writes; its size + 1 makes room for the
        // terminator, which lands on the string's own.
        const int n = std::snprintf(nullptr, 0, (directive + "s").c_str(), copy.c_str());
        std::string out(static_cast<size_t>(n > 0 ? n : 0), '\0');
        if (n > 0) std::snprintf(out.data(), out.size() + 1, (directive + "s").c_str(), copy.c_str());
        return out;
    }
    if (p.kind == Kind::Floating) {
        std::snprintf(buffer, sizeof buffer, directive.c_str(), std::get<double>(arg));
        return buffer;
    }
    // The conversion, not the argument's type, decides which reading is printed, so both are
    // prepared: a signed -1 shows as -1 with "%d" and as ffffffffffffffff with "%x".
    const bool isSigned = std::holds_alternative<int64_t>(arg);
    const int64_t s = isSigned ? std::get<int64_t>(arg) : static_cast<int64_t>(std::get<uint64_t>(arg));
    const uint64_t u = isSigned ? static_cast<uint64_t>(std::get<int64_t>(arg)) : std::get<uint64_t>(arg);
    directive.pop_back();
    if (conversion == 'c') {
        std::snprintf(buffer, sizeof buffer, (directive + "c").c_str(),
                      static_cast<int>(static_cast<unsigned char>(u)));
    } else if (conversion == 'd' || conversion == 'i') {
        std::snprintf(buffer, sizeof buffer, (directive + "lld").c_str(), static_cast<long long>(s));
    } else {
        std::snprintf(buffer, sizeof buffer, (directive + "ll" + conversion).c_str(),
                      static_cast<unsigned long long>(u));
    }
    return buffer;
}

std::string Apply(std::string_view text, const std::vector<Placeholder>& placeholders,
                  std::initializer_list<FormatArg> args) {
    std::string out;
    size_t at = 0;
    auto nextArg = args.begin();
    auto literal = [&out](std::string_view part) {
        for (size_t i = 0; i < part.size(); ++i) {
            out += part[i];
            // Parse rejected lone percent signs, so one found here is the first of a pair and its
            // twin is skipped.
            if (part[i] == '%' && i + 1 < part.size() && part[i + 1] == '%') ++i;
        }
    };
    for (const Placeholder& p : placeholders) {
        literal(text.substr(at, p.begin - at));
        // Fits allows no mix of the two forms and, for printf's, demands equal counts, so nextArg
        // moves once per placeholder and stays within the arguments.
        out += p.positional ? AsText(*(args.begin() + p.index)) : Printf(p, *nextArg++);
        at = p.end;
    }
    literal(text.substr(at));
    return out;
}

} // namespace

bool PlaceholdersFit(std::string_view text, std::initializer_list<FormatArg> args) {
    std::vector<Placeholder> placeholders;
    bool onlyPercent = false;
    return Parse(text, &placeholders, &onlyPercent) && Fits(placeholders, args);
}

std::string FormatChecked(std::string_view text, std::string_view fallback,
                          std::initializer_list<FormatArg> args) {
    // An empty text fits an empty argument list, so it then yields an empty string and not the
    // fallback.
    for (std::string_view candidate : {text, fallback}) {
        std::vector<Placeholder> placeholders;
        bool onlyPercent = false;
        if (Parse(candidate, &placeholders, &onlyPercent) && Fits(placeholders, args)) {
            return Apply(candidate, placeholders, args);
        }
    }
    // The fallback comes back unformatted here, with its placeholders and each "%%" still in it.
    return std::string(fallback);
}

} // namespace framework::resources
