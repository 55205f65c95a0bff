// The engine's view of the application's resources.
#include "engine/render/resources.h"

#include "platform/testing/seams.h"

#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace {

// Keeps byte blocks in one process-wide map keyed by upper-cased type name and integer id, with
// one mutex around each access.
std::string UpperType(const char* type) {
    std::string s(type ? type : "");
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

std::mutex g_mutex;
std::map<std::pair<std::string, int>, std::vector<BYTE>> g_resources;
const bool g_resetRegistered = (platform::testing::RegisterReset(engine::ClearResources), true);

} // namespace

namespace engine {

void SetResource(const char* type, int id, std::vector<BYTE> bytes) {
    (void)g_resetRegistered;
    std::lock_guard lock(g_mutex);
    g_resources[{UpperType(type), id}] = std::move(bytes);
}

void ClearResources() {
    std::lock_guard lock(g_mutex);
    g_resources.clear();
}

// The lock ends with the lookup, and the pointer is to the map's own vector. Adding other keys
// leaves it valid; replacing this key overwrites the bytes and ClearResources destroys them.
const std::vector<BYTE>* FindResourceBytes(const char* type, int id) {
    std::lock_guard lock(g_mutex);
    auto it = g_resources.find({UpperType(type), id});
    return it == g_resources.end() ? nullptr : &it->second;
}

} // namespace engine
