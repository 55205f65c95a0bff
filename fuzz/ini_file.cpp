// Ini files are outside input: any bytes must parse without harm and serialise back unchanged,
// and edits must leave a text in which they read back.
#include "platform/win32/profile_format.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace ini = platform::win32::ini;

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    ini::Document doc = ini::Document::Parse(text);
    Check(doc.Serialize() == text);
    for (const auto& section : doc.SectionNames()) {
        Check(doc.HasSection(section));
        for (const auto& key : doc.Keys(section))
            Check(doc.Value(section, key).has_value());
        (void)doc.SectionLines(section);
    }

    // Edit the first section and key found (so that edits meet real lines), and another key that
    // cannot be the same one.
    auto sections = doc.SectionNames();
    const std::string section = sections.empty() ? "S" : sections.front();
    auto keys = doc.Keys(section);
    const std::string key = keys.empty() ? "k" : keys.front();
    Check(doc.Set(section, key, "fuzz value") || doc.Value(section, key) == "fuzz value");
    const std::string other = key + "\x01";
    Check(doc.Set("Fuzz New", other, "1") || doc.Value("Fuzz New", other) == "1");
    ini::Document reread = ini::Document::Parse(doc.Serialize());
    Check(reread.Value(section, key) == "fuzz value");
    Check(reread.Value("fuzz new", other) == "1");

    doc.DeleteKey(section, key);
    Check(!ini::Document::Parse(doc.Serialize()).Value(section, key).has_value());
    doc.ReplaceSection(section, {"a=1", "b"});
    reread = ini::Document::Parse(doc.Serialize());
    Check(reread.Value(section, "a") == "1" && reread.Value(section, "b") == "");
    doc.DeleteSection(section);
    Check(!ini::Document::Parse(doc.Serialize()).HasSection(section));
    return 0;
}
