// The catalog's script host: one sandboxed Lua 5.4 state per session, whose values cross to the
// framework as variants of the core module's services and whose objects are called by name.
//
// Scripts see the base library (without dofile, loadfile or binary chunks), string (without
// dump), table, math and utf8; no io, os, package or debug. require is there only where the
// embedder hands out module texts by name. Every outermost call into the state
// runs under an instruction budget ("Script timeout"), which the work of library functions and
// allocations is charged to as well, and a memory allowance; both are settable.
// The value mapping and the object model are described in docs/catalog-scripts.md.
#pragma once

#include "platform/catalog/api/dispatch.h"
#include "platform/catalog/api/string_service.h"
#include "platform/catalog/api/value_services.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::catalog::script {

// What the embedder gives a session. The three services are required; every function may be
// empty, and the script then finds the matching global failing.
struct Services {
    mzIStringService* strings = nullptr;
    mzIVariantService* variants = nullptr;
    mzIVariantArrayService* arrays = nullptr;
    // CreateObject(name) and GetObject(name): an object of a class, a running object.
    std::function<mzStatus(std::u16string_view name, mzComPtrT<mzIUnknown>& out)> createObject;
    std::function<mzStatus(std::u16string_view name, mzComPtrT<mzIUnknown>& out)> getObject;
    // RegisterClass(name, factory): the engine creates objects of the class by calling factory.
    std::function<mzStatus(std::u16string_view name, mzIDispatch* factory)> registerClass;
    // The calling thread's id, and the marshaller that carries a call to another thread; without
    // them every thread calls into the state under its lock.
    std::function<uint64_t()> currentThread;
    std::function<mzStatus(uint64_t thread, mzIDispatch* object, const mzComStringC& name, uint32_t flags,
                           const mzComVariantArrayC& arguments, mzComVariantC& result,
                           mzComPtrT<mzIException>& exception)>
        marshal;
    // Where print writes a line; without it print writes nothing.
    std::function<void(std::string_view line)> print;
    // The text of the module a dotted name ("package.cadproxy.core") stands for, none when there is
    // no such module; require(name) loads through it. Without it scripts have no require.
    std::function<std::optional<std::string>(std::string_view name)> moduleText;
};

struct Limits {
    // Lua instructions of one outermost call (counted in steps of 1000).
    uint64_t instructions = 50'000'000;
    // Bytes the state may grow by during one outermost call.
    size_t memoryBytes = size_t{64} << 20;
};

// Deepest nesting of arrays that crosses the bridge.
inline constexpr int kMaxArrayDepth = 64;

// A call that a Lua object made by Dispatch(t) answered: the name as called, the flags, and each
// argument as "<kind>:<text>" ("int:7", "string:abc", "empty:").
struct RecordedCall {
    std::string name;
    uint32_t flags = 0;
    std::vector<std::string> arguments;
};
// The calls a Lua object answered while its session recorded them, oldest first (the last 4096);
// empty for any other object.
std::vector<RecordedCall> RecordedCalls(mzIUnknown* object);

struct SessionState;

class Session {
public:
    explicit Session(Services services, Limits limits = {});
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    void setLimits(Limits limits);
    // From now on every Lua object of the session keeps the calls it answers (RecordedCalls). Off
    // by default: describing each call's arguments costs more than many calls themselves.
    void recordCalls(bool on);

    // Runs a chunk of Lua text with the arguments as `...`; its first result goes to result (a
    // new variant; empty without a result). A failure leaves an exception: source "Script" and
    // the message with chunk and line for a Lua error, the fields of an Exception table, "Script
    // timeout" after the budget, "not enough memory" beyond the allowance.
    mzStatus run(std::string_view code, std::string_view chunkName,
                 const std::vector<mzVariantHandle>& arguments, mzVariantHandle* result,
                 mzComPtrT<mzIException>& exception);
    // An expression: "return <expression>" run as a chunk.
    mzStatus evaluate(std::string_view expression, mzVariantHandle* result,
                      mzComPtrT<mzIException>& exception);
    // The value carried into the state and back, as every crossing does.
    mzStatus roundTrip(mzVariantHandle value, mzVariantHandle* result, mzComPtrT<mzIException>& exception);

private:
    std::shared_ptr<SessionState> state_;
};

// An exception object with a code, a source (its category) and a description (its message).
mzComPtrT<mzIException> NewException(mzIStringService* strings, int32_t code, std::u16string source,
                                     std::u16string description);

} // namespace platform::catalog::script
