// Start files are outside bytes: any file must read without harm, every definition must keep the
// text it was read from, and expanding their values against each other must end within bounds.
#include "plugin/TviaCore/start_env.h"
#include "plugin/TviaCore/start_file.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

// Fixed answers, so that a run depends on the bytes only.
std::u16string Environment(const std::u16string&) {
    return u"xxABCxx64";
}
bool Exists(const std::u16string& path) {
    return path.size() % 2 == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto definitions = parseStartFile(bytes, {Environment, Exists});
    std::vector<std::pair<std::u16string, std::u16string>> variables;
    for (const auto& d : definitions) {
        Check(d.name.find(u'=') == std::u16string::npos);
        Check(d.name.empty() || d.name[0] != u'[');
        Check(d.name.size() + d.value.size() < kStartFileMaxLine);
        for (const auto& ref : scanVariableRefs(d.value)) {
            Check(ref.position + ref.text.size() <= d.value.size());
            Check(d.value.compare(ref.position, ref.text.size(), ref.text) == 0);
            Check(ref.name.size() < ref.text.size());
        }
        variables.emplace_back(d.name, d.value);
    }
    for (size_t i = 0; i < definitions.size() && i < 8; ++i) {
        const std::u16string expanded = expandWithVariables(definitions[i].value, variables);
        Check(expanded.size() <= std::max<size_t>(kMaxExpandedChars, definitions[i].value.size()));
    }
    return 0;
}
