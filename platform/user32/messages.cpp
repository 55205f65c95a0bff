// Registered window messages: one id per name for the life of the process.
#include "platform/user32/user32.h"
#include "platform/win32/text.h"

#include <map>
#include <mutex>
#include <string>

namespace {

struct NoCase {
    bool operator()(const std::string& a, const std::string& b) const {
        return _stricmp(a.c_str(), b.c_str()) < 0;
    }
};

struct Registered {
    std::mutex mutex;
    std::map<std::string, UINT, NoCase> ids;
    UINT next = kFirstRegisteredMessage;
};

// Not reset between tests: like the system's atom table, an id once handed out keeps its name.
Registered& State() {
    static Registered* r = new Registered;
    return *r;
}

} // namespace

UINT RegisterWindowMessageA(LPCSTR name) {
    if (!name || !*name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    Registered& r = State();
    std::lock_guard lock(r.mutex);
    if (auto it = r.ids.find(name); it != r.ids.end()) return it->second;
    if (r.next > 0xFFFF) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    r.ids.emplace(name, r.next);
    return r.next++;
}
