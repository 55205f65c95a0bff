// The page scripts on duktape. A page's objects are script globals whose members are looked up by
// name (GetIDsOfNames) on each use and reached through IDispatch: reading a member is a property
// get, or gives a function when the member is a method; writing one is a property put; a call
// passes its arguments as they are given, so a member's optional arguments may be left out. A
// member that fails throws an Error whose message is the member's description and whose `number`
// is its HRESULT. `host` offers the page host's functions, and `print` writes a line.
#pragma once

#include "platform/com/dispatch.h"

#include <memory>
#include <string>
#include <vector>

struct duk_hthread;

namespace pagehost {

// What the `host` object of the scripts does; the page host implements it.
class HostFunctions {
public:
    virtual ~HostFunctions() = default;
    virtual void Print(const std::string& line) = 0;
    // host.pump(): the window messages waiting are handled.
    virtual void Pump() = 0;
    // host.snapshot(name): false with a reason when the picture cannot be written.
    virtual bool Snapshot(const std::string& name, std::string* error) = 0;
    // host.mouse(x, y, action) in client coordinates of the page's window: "click" (the default),
    // "dblclick", "rclick", "move".
    virtual bool Mouse(int x, int y, const std::string& action, std::string* error) = 0;
    // host.key(key, action): a virtual-key number or a one-character text; "press" (the default)
    // or "ctrl" (pressed with the control key held).
    virtual bool Key(int vk, const std::string& action, std::string* error) = 0;
};

class ScriptEngine {
public:
    // A page's scripts may hold at most memoryLimit bytes; an allocation past it fails, and the
    // script gets an error instead of the process running out of memory.
    static constexpr size_t kDefaultMemoryLimit = 256u << 20;
    explicit ScriptEngine(HostFunctions* host, size_t memoryLimit = kDefaultMemoryLimit);
    ~ScriptEngine();
    ScriptEngine(const ScriptEngine&) = delete;
    ScriptEngine& operator=(const ScriptEngine&) = delete;

    // A global named `name` for the object (one reference held while the script can reach it).
    void AddObject(const std::string& name, IDispatch* object);
    // Runs one script; false with the error's text (its stack when it has one).
    bool Run(const std::string& source, const std::string& fileName, std::string* error);
    // Calls the global function `function` with the arguments (first first); false with the error.
    // A missing function is not an error: *called is false then.
    bool Call(const std::string& function, const std::vector<VARIANT>& arguments, bool* called,
              std::string* error);

    struct Memory {
        size_t used = 0;
        size_t limit = 0;
    };

private:
    std::unique_ptr<Memory> memory_;
    duk_hthread* ctx_;
};

} // namespace pagehost
