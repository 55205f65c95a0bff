#include "tests/libs/TviaCore/nx_host.h"

#include <map>
#include <mutex>

namespace {
std::mutex g_mutex;
std::map<std::string, std::string> g_variables;
} // namespace

namespace wq5test {

void SetNxVariable(const std::string& name, std::optional<std::string> value) {
    std::lock_guard lock(g_mutex);
    if (value)
        g_variables[name] = *value;
    else
        g_variables.erase(name);
}

void ClearNxVariables() {
    std::lock_guard lock(g_mutex);
    g_variables.clear();
}

} // namespace wq5test

// The host's NX: the translation stays owned by NX.
extern "C" int UF_translate_variable(const char* variable, char** translation) {
    std::lock_guard lock(g_mutex);
    auto it = g_variables.find(variable ? variable : "");
    if (!translation) return 1;
    *translation = it == g_variables.end() ? nullptr : it->second.data();
    return 0;
}
