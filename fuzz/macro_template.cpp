// Outside bytes as a placement macro template and the values of its placeholders: the template up
// to the first 0xFF byte, then one value per placeholder, separated by 0xFF. A filled macro never
// holds a line break or NUL the template did not, a refusal names a placeholder the template uses
// with such a value, and the revision index of the values is a position among them.
#include "plugin/cadlink/macroTemplate.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

void Require(bool ok) {
    if (!ok) __builtin_trap();
}

size_t Controls(const std::string& text) {
    return static_cast<size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n' || c == '\0'; }));
}

const char* const kPlaceholders[] = {
    "<<VLT_FILENAME>>",     "<<VLT_DIRNAME>>",          "<<VLT_SHORTFILENAME>>", "<<VLT_ITEM_NUMBER>>",
    "<<VLT_ITEM_REV>>",     "<<VLT_DSET_NAME>>",        "<<VLT_ITEMREVINDEX>>",  "<<VLT_ALTREPINDEX>>",
    "<<VLT_REVISIONRULE>>", "<<VLT_REVISIONRULEINDEX>>"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> parts;
    for (size_t at = 0;;) {
        const size_t end = input.find('\xff', at);
        parts.push_back(input.substr(at, end == std::string::npos ? std::string::npos : end - at));
        if (end == std::string::npos) break;
        at = end + 1;
    }
    const std::string& text = parts[0];
    cadlink::macroValuesT values;
    std::vector<std::string> ids;
    for (size_t i = 1; i < parts.size() && i <= std::size(kPlaceholders); ++i) {
        values.emplace_back(kPlaceholders[i - 1], parts[i]);
        ids.push_back(parts[i]);
    }

    std::string out = "untouched", refused;
    if (cadlink::fillMacroTemplate(text, values, out, &refused)) {
        Require(Controls(out) == Controls(text));
        for (const auto& [placeholder, value] : values)
            if (Controls(value) == 0 && value.find("<<") == std::string::npos &&
                text.find(placeholder) != std::string::npos && text.find("<<", 0) == text.find(placeholder))
                Require(out.find(value) != std::string::npos);
    } else {
        Require(out == "untouched");
        Require(text.find(refused) != std::string::npos);
        const auto it =
            std::find_if(values.begin(), values.end(), [&](const auto& v) { return v.first == refused; });
        Require(it != values.end() && Controls(it->second) > 0);
    }

    if (!ids.empty()) {
        const std::string index = cadlink::revisionIndex(ids, ids.back());
        const unsigned long position = std::stoul(index);
        Require(position >= 1 && position <= ids.size());
    }
    return 0;
}
