// A small X file writer for tests and seed corpora: data objects written as text, as binary tokens
// (32- or 64-bit floats), or either of those MSZIP-compressed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace xfile_writer {

// One member of a data object: a list of integers or floats, or a string.
struct Field {
    enum class Kind { Ints, Floats, String } kind;
    std::vector<double> numbers;
    std::string text;
};

inline Field Ints(std::vector<double> v) {
    return {Field::Kind::Ints, std::move(v), {}};
}
inline Field Floats(std::vector<double> v) {
    return {Field::Kind::Floats, std::move(v), {}};
}
inline Field Text(std::string s) {
    return {Field::Kind::String, {}, std::move(s)};
}

struct Node {
    std::string type;
    std::string name; // may be empty
    std::vector<Field> fields;
    std::vector<Node> children;
    std::vector<std::string> references; // "{ name }" after the children
};

enum class Form { Text, Binary };

struct Options {
    Form form = Form::Text;
    bool compressed = false;
    bool doubles = false;  // "0064": binary floats of 8 bytes
    bool templates = true; // start with a template declaration (readers skip it)
};

std::vector<uint8_t> Write(const std::vector<Node>& nodes, const Options& options);

} // namespace xfile_writer
