// A CAD host session with the NX plug-in started over the catalog installation that VELTRA and
// VELTRA_SETUP name, as a script of the catalog meets it: the plug-in's scripting root is the
// running object "iface.rivu" and its thread adapter the CAD instance the framework addresses.
// Used by catalog-script and by the programs that walk the model the same way (bench, fuzz).
#pragma once

#include "platform/catalog/script/lua_session.h"
#include "plugin/TviaCore/loader/mzcomdsp.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct Wq5CoreControl;

namespace catalogscript {

class HostSession {
public:
    // Starts a fresh host session, loads the catalog's script package (its constant factory is
    // what the scripting root reads when it is made) and starts the plug-in. error() says what
    // failed; the session then holds nothing.
    HostSession();
    ~HostSession();
    HostSession(const HostSession&) = delete;
    HostSession& operator=(const HostSession&) = delete;

    bool started() const { return error_.empty(); }
    const std::string& error() const { return error_; }

    // The running "iface.rivu", and the plug-in's thread adapter; empty when there is none.
    mzComPtrT<mzIDispatch> root() const;
    mzComPtrT<mzIDispatch> adapter() const;

    // Whether calls that other threads carry to this one can be served (the installation's core
    // module offers its queue); runOnSecondThread needs it.
    bool canServeOtherThreads() const { return control_ != nullptr; }
    // Runs work on a second thread while this thread, the one NX runs on, serves the calls the
    // work carries here; returns once the work has ended.
    void runOnSecondThread(const std::function<void()>& work);

private:
    std::string error_;
    const Wq5CoreControl* control_ = nullptr;
    uint32_t mainThread_ = 0;
    bool plugin_ = false;
};

// The services of a script session over the catalog engine: objects by class name, running
// objects and print. A rivu object given answers GetObject("iface.rivu") in place of the running
// one (the thread adapter, for a script on another thread).
platform::catalog::script::Services ScriptServices(std::function<void(std::string_view)> print,
                                                   mzComPtrT<mzIDispatch> rivu = {});

// Runs the script text in a new session on the calling thread with the arguments as texts in
// `...`. Empty on success, with the text of the script's first result in result (none when it
// gives none); else the error as "<category>: <message>".
std::string RunScript(const platform::catalog::script::Services& services, std::string_view text,
                      std::string_view chunk, const std::vector<std::string>& arguments,
                      std::optional<std::string>& result);

} // namespace catalogscript
