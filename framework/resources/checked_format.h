// The one formatter for texts taken from resources that hold placeholders. A translated text is
// outside input: its placeholders must fit the arguments the code passes, or the built-in default
// text is formatted instead, so a wrong translation can never read a missing argument or read a
// number as a string.
//
// Placeholders: printf's "%d", "%i", "%u", "%x", "%X", "%c" (integers), "%s" (a text), "%f", "%e",
// "%g", "%G" (floating point), each with optional flags ("-+ 0#"), width and precision, the length
// modifiers "l" and "ll", and "%%"; or positional "%1" to "%9", which take any argument as text
// ("%1" directly followed by a conversion letter, as in "%5d", is printf's width).
// A text uses either kind, not both. Printf placeholders must match the arguments one to one in
// number and kind; positional ones may leave arguments out but name none past the last.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace framework::resources {

using FormatArg = std::variant<int64_t, uint64_t, double, std::string_view>;

// Whether text's placeholders fit args.
bool PlaceholdersFit(std::string_view text, std::initializer_list<FormatArg> args);

// text formatted with args when its placeholders fit them, else fallback formatted with them;
// when neither fits, fallback as it stands.
std::string FormatChecked(std::string_view text, std::string_view fallback,
                          std::initializer_list<FormatArg> args);

// Wraps integers, floating point values and texts of any width into FormatArg.
template <class T> FormatArg Arg(T value) {
    if constexpr (std::is_floating_point_v<T>) {
        return static_cast<double>(value);
    } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
        return static_cast<int64_t>(value);
    } else if constexpr (std::is_integral_v<T>) {
        return static_cast<uint64_t>(value);
    } else {
        return std::string_view(value);
    }
}

} // namespace framework::resources
