// The current user's classes as text, with the places that name a built file put in words, for
// golden dumps of what a server's registration writes.
#pragma once

#include "platform/win32/registry.h"

#include <string>
#include <utility>
#include <vector>

namespace wq5test {

// Every occurrence of each `from` replaced by its `to`, in the order given.
inline std::string ReplaceAll(std::string text,
                              const std::vector<std::pair<std::string, std::string>>& pairs) {
    for (const auto& [from, to] : pairs) {
        if (from.empty()) continue;
        for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
    }
    return text;
}

// HKEY_CURRENT_USER\Software\Classes dumped; empty when the key is missing.
inline std::string UserClassesDump(const std::vector<std::pair<std::string, std::string>>& replacements) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Classes", 0, KEY_READ, &key) != ERROR_SUCCESS) return "";
    const std::string dump = platform::win32::DumpRegistry(key);
    RegCloseKey(key);
    return ReplaceAll(dump, replacements);
}

} // namespace wq5test
