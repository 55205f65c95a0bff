/*
 * Parses "NAME: VALUE" text into a map and keeps one parsed copy of the text compiled into the
 * program.
 */
#include "platform/nxopen/core/customer_defaults.h"

namespace nxopen::core {

namespace {

constexpr char kInstalled[] =
#include "customer_defaults.inc"
    ;

std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

} // namespace

std::map<std::string, std::string> ParseCustomerDefaults(std::string_view text) {
    std::map<std::string, std::string> out;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        const std::string_view line = Trimmed(text.substr(0, end));
        // The last line may lack a line feed; then the whole rest is consumed, which ends the
        // loop.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.empty() || line.front() == '#') continue;
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        const std::string_view name = Trimmed(line.substr(0, colon));
        if (name.empty()) continue;
        // Only the first colon separates, so "A: b:c" gives "b:c". An empty value is kept, and a
        // repeated name takes its last value.
        out[std::string(name)] = std::string(Trimmed(line.substr(colon + 1)));
    }
    return out;
}

const std::map<std::string, std::string>& InstalledCustomerDefaults() {
    static const std::map<std::string, std::string> defaults = ParseCustomerDefaults(kInstalled);
    return defaults;
}

} // namespace nxopen::core
