#include "platform/catalog/core/catalog_apps.h"

#include "platform/catalog/api/com_wrapper.h"
#include "platform/catalog/core/framework.h"
#include "platform/catalog/core/script_host.h"
#include "platform/catalog/core/script_objects.h"
#include "platform/com/dispatch.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace platform::catalog::core {

namespace {

constexpr const char* kAppClasses[] = {"Dexmara.application", "vuredoru.remotecadconn",
                                       "comadapter.dspwrapper"};

std::mutex g_mutex;

// --- The catalog application

std::set<std::string>& MissingParts() {
    static auto* parts = new std::set<std::string>;
    return *parts;
}

bool HasPart(const char* part) {
    std::lock_guard lock(g_mutex);
    return !MissingParts().contains(part);
}

// A member answered by a test's row of the kind, else by the fallback.
mzStatus Answer(const char* kind, const char16_t* code, const std::vector<ScriptValue>& args,
                const ScriptValue& fallback, ScriptValue& result, std::u16string& error) {
    return RunScript(kind, code, args, &fallback, result, error);
}

class DexmaraWidget final : public ScriptObject {
public:
    DexmaraWidget() : ScriptObject("dexmara.widget") {}

protected:
    mzStatus call(const std::string& member, uint32_t, std::vector<ScriptValue>&, ScriptValue& result,
                  std::u16string&) override {
        if (member != "lower") return NotMember();
        result = ScriptValue::Int(1);
        return mzStatusOk;
    }
};

class DexmaraMainWindow final : public ScriptObject {
public:
    DexmaraMainWindow() : ScriptObject("dexmara.mainwindow") {}

protected:
    mzStatus call(const std::string& member, uint32_t, std::vector<ScriptValue>& args, ScriptValue& result,
                  std::u16string& error) override {
        if (member == "raisewindow")
            return Answer(kScriptDexmara, u"RaiseWindow", args, ScriptValue::Int(1), result, error);
        if (member == "widget") {
            if (HasPart("Widget")) result = ObjectValue(new DexmaraWidget);
            return mzStatusOk;
        }
        return NotMember();
    }
};

// "Export"(format, version, target): writes the target (a UTF-8 path) unless a row answers.
class DexmaraDocument final : public ScriptObject {
public:
    DexmaraDocument() : ScriptObject("dexmara.document") {}

protected:
    mzStatus call(const std::string& member, uint32_t, std::vector<ScriptValue>& args, ScriptValue& result,
                  std::u16string& error) override {
        if (member != "export") return NotMember();
        if (args.size() != 3) return WrongArguments(error);
        ScriptOutcome row = TheScriptHost().run(kScriptDexmara, u"Export", args);
        if (row.kind == ScriptOutcome::Kind::raised) return Failed(error, row.error);
        if (row.kind == ScriptOutcome::Kind::answered) {
            result = row.value;
            return mzStatusOk;
        }
        std::ofstream out(std::filesystem::path(U8(TextArgument(args, 2))), std::ios::binary);
        out << "exported by the catalog application\n";
        result = ScriptValue::Int(out.good() ? 1 : 0);
        return mzStatusOk;
    }
};

class DexmaraApplication final : public ScriptObject {
public:
    DexmaraApplication() : ScriptObject("dexmara") {}

protected:
    mzStatus call(const std::string& member, uint32_t, std::vector<ScriptValue>& args, ScriptValue& result,
                  std::u16string& error) override {
        if (member == "mainwindow") {
            if (HasPart("MainWindow")) result = ObjectValue(new DexmaraMainWindow);
            return mzStatusOk;
        }
        if (member == "activedocument") {
            if (HasPart("ActiveDocument")) result = ObjectValue(new DexmaraDocument);
            return mzStatusOk;
        }
        if (member == "openprojectfilebymident") {
            if (args.size() != 1) return WrongArguments(error);
            return Answer(kScriptDexmara, u"OpenProjectFileByMident", args, ScriptValue::Int(1), result,
                          error);
        }
        return NotMember();
    }
};

// --- Server applications and the remote CAD connection

class ServerApplication final : public ScriptObject {
public:
    ServerApplication(std::string name, int32_t connection, bool wrapped)
        : ScriptObject("server." + name), name_(std::move(name)), connection_(connection), wrapped_(wrapped) {
    }
    const std::string& name() const { return name_; }
    int32_t connection() const { return connection_; }
    bool wrapped() const { return wrapped_; }
    bool listed() const { return listed_.load(); }
    void leave() { listed_.store(false); }

protected:
    mzStatus call(const std::string& member, uint32_t, std::vector<ScriptValue>& args, ScriptValue& result,
                  std::u16string& error) override {
        if (member == "activateapplication")
            return Answer(kScriptServerApp, u"activateApplication", args, ScriptValue::Int(1), result, error);
        if (member == "openprojectfilebymident") {
            if (args.size() != 1) return WrongArguments(error);
            return Answer(kScriptServerApp, u"OpenProjectFileByMident", args, ScriptValue::Int(1), result,
                          error);
        }
        if (member == "exportfile") {
            if (args.size() != 3) return WrongArguments(error);
            return Answer(kScriptServerApp, u"ExportFile", args, ScriptValue::Int(1), result, error);
        }
        return NotMember();
    }

private:
    std::string name_;
    int32_t connection_;
    bool wrapped_;
    std::atomic<bool> listed_{true};
};

class ServerWrapper final : public ScriptObject {
public:
    explicit ServerWrapper(const std::string& server) : ScriptObject("wrapper." + server) {}

protected:
    mzStatus call(const std::string&, uint32_t, std::vector<ScriptValue>&, ScriptValue&,
                  std::u16string&) override {
        return NotMember();
    }
};

enum class ExportOutcome { written, unwritten, failed };

// The part a server application hands in: "Export"(connection, target) or "Export"(target, a, b)
// answers and writes as the event said; "ServerApplication" is the application that sent it.
class InsertedPart final : public ScriptObject {
public:
    InsertedPart(mzComPtrT<mzIUnknown> server, const std::string& name, ExportOutcome outcome)
        : ScriptObject("inserted." + name), server_(std::move(server)), outcome_(outcome) {}

protected:
    mzStatus call(const std::string& member, uint32_t, std::vector<ScriptValue>& args, ScriptValue& result,
                  std::u16string& error) override {
        if (member == "serverapplication") {
            result = ScriptValue::Object(server_.get());
            return mzStatusOk;
        }
        if (member != "export") return NotMember();
        if (args.size() != 2 && args.size() != 3) return WrongArguments(error);
        const std::u16string target = TextArgument(args, args.size() == 2 ? 1 : 0);
        if (outcome_ == ExportOutcome::written) {
            std::ofstream out(std::filesystem::path(U8(target)), std::ios::binary | std::ios::trunc);
            out << "exported by " << name_ << "\n";
        }
        result = ScriptValue::Int(outcome_ == ExportOutcome::failed ? 0 : 1);
        return mzStatusOk;
    }

private:
    mzComPtrT<mzIUnknown> server_;
    ExportOutcome outcome_;
};

// What a connection object shares with the events that reach it.
struct ConnectionState {
    int32_t number = 0;
    bool registered = false;
    mzComPtrT<mzIUnknown> owner;
    std::u16string insertHandler, cancelHandler;
};

struct Event {
    uint64_t at = 0;
    uint64_t order = 0;
    std::string server;
    int32_t connection = 0;
    std::string what;
};

struct RemoteState {
    bool clockOn = false;
    uint64_t now = 0;
    uint64_t eventOrder = 0;
    int32_t connections = 0;
    std::vector<std::weak_ptr<ConnectionState>> live;
    std::vector<mzComPtrT<mzIUnknown>> servers; // ServerApplication objects
    std::vector<Event> events;
};

RemoteState& Remote() {
    static auto* state = new RemoteState;
    return *state;
}

ServerApplication* ServerOf(const mzComPtrT<mzIUnknown>& object) {
    return static_cast<ServerApplication*>(static_cast<mzIDispatch*>(object.get()));
}

std::shared_ptr<ConnectionState> ConnectionNumbered(int32_t number) {
    for (const auto& weak : Remote().live)
        if (auto state = weak.lock(); state && state->number == number) return state;
    return nullptr;
}

// "Options": a list of named values with "Add"/"add", "Remove" and "RemoveAll".
class ConnectionOptions final : public ScriptObject {
public:
    ConnectionOptions() : ScriptObject("options") {}

protected:
    mzStatus call(const std::string& member, uint32_t, std::vector<ScriptValue>& args, ScriptValue&,
                  std::u16string& error) override {
        std::lock_guard lock(mutex_);
        if (member == "add") {
            if (args.size() != 2) return WrongArguments(error);
            values_[TextArgument(args, 0)] = std::move(args[1]);
            return mzStatusOk;
        }
        if (member == "remove") {
            if (args.size() != 1) return WrongArguments(error);
            values_.erase(TextArgument(args, 0));
            return mzStatusOk;
        }
        if (member == "removeall") {
            values_.clear();
            return mzStatusOk;
        }
        return NotMember();
    }

private:
    std::mutex mutex_;
    std::map<std::u16string, ScriptValue> values_;
};

class RemoteCadConnection final : public ScriptObject {
public:
    explicit RemoteCadConnection(std::shared_ptr<ConnectionState> state)
        : ScriptObject("remotecadconn" + std::to_string(state->number)), state_(std::move(state)),
          options_(new ConnectionOptions) {}

protected:
    mzStatus call(const std::string& member, uint32_t flags, std::vector<ScriptValue>& args,
                  ScriptValue& result, std::u16string& error) override {
        const bool put = (flags & kInvokePut) != 0;
        if (put) {
            if (args.size() != 1) return WrongArguments(error);
            std::lock_guard lock(g_mutex);
            if (member == "owner")
                state_->owner = args[0].object;
            else if (member == "inserthandler")
                state_->insertHandler = TextArgument(args, 0);
            else if (member == "cancelhandler")
                state_->cancelHandler = TextArgument(args, 0);
            else if (member != "cadname" && member != "caddesc" && member != "outformat" &&
                     member != "outversion")
                return NotMember();
            if (member != "owner") texts_[member] = args[0];
            return mzStatusOk;
        }
        if (member == "options") {
            result = ScriptValue::Object(options_.get());
            return mzStatusOk;
        }
        if (member == "outformat" || member == "outversion" || member == "cadname" || member == "caddesc") {
            std::lock_guard lock(g_mutex);
            if (const auto it = texts_.find(member); it != texts_.end()) result = it->second;
            return mzStatusOk;
        }
        if (member == "register") {
            std::lock_guard lock(g_mutex);
            state_->registered = true;
            result = ScriptValue::Int(1);
            return mzStatusOk;
        }
        if (member == "remove") {
            std::lock_guard lock(g_mutex);
            const bool was = state_->registered;
            state_->registered = false;
            result = ScriptValue::Int(was ? 1 : 0);
            return mzStatusOk;
        }
        if (member == "servercount") {
            result = ScriptValue::Int(static_cast<int64_t>(Listed().size()));
            return mzStatusOk;
        }
        if (member == "getserverapplications") {
            std::vector<ScriptValue> list;
            for (const auto& server : Listed())
                list.push_back(ScriptValue::Object(server.get()));
            result = ScriptValue::List(std::move(list));
            return mzStatusOk;
        }
        if (member == "activateserverapplications") {
            if (args.size() != 1) return WrongArguments(error);
            result = ScriptValue::Int(1);
            return mzStatusOk;
        }
        return NotMember();
    }

private:
    // The server applications listed while the connection is registered.
    std::vector<mzComPtrT<mzIUnknown>> Listed() const {
        std::vector<mzComPtrT<mzIUnknown>> out;
        std::lock_guard lock(g_mutex);
        if (!state_->registered) return out;
        for (const auto& server : Remote().servers)
            if (ServerOf(server)->connection() == state_->number && ServerOf(server)->listed())
                out.push_back(server);
        return out;
    }

    std::shared_ptr<ConnectionState> state_;
    mzComPtrT<mzIUnknown> options_;
    std::map<std::string, ScriptValue> texts_;
};

class DispatchWrapper final : public ScriptObjectT<Object<mzIDispatch, mzIComDispatchWrapper>> {
public:
    DispatchWrapper() : ScriptObjectT("dspwrapper") {}
    ~DispatchWrapper() override {
        if (wrapped_) wrapped_->Release();
    }
    mzStatus wrappedDispatch(IDispatch** out) override {
        if (!out) return mzStatusFailed;
        std::lock_guard lock(mutex_);
        *out = wrapped_;
        if (wrapped_) wrapped_->AddRef();
        return wrapped_ ? mzStatusOk : mzStatusFailed;
    }
    mzStatus isWrapping(bool* result) override {
        if (!result) return mzStatusFailed;
        std::lock_guard lock(mutex_);
        *result = wrapped_ != nullptr;
        return mzStatusOk;
    }
    mzStatus wrapDispatch(IDispatch* object) override {
        if (object) object->AddRef();
        IDispatch* old = nullptr;
        {
            std::lock_guard lock(mutex_);
            old = wrapped_;
            wrapped_ = object;
        }
        if (old) old->Release();
        Recorded(std::string("wrap ") + (object ? "object" : "null"));
        return mzStatusOk;
    }

protected:
    // Calls by name are not carried over to the COM object here; only the wrapping is.
    mzStatus call(const std::string&, uint32_t, std::vector<ScriptValue>&, ScriptValue&,
                  std::u16string&) override {
        return NotMember();
    }

private:
    std::mutex mutex_;
    IDispatch* wrapped_ = nullptr;
};

ExportOutcome OutcomeOf(std::string_view what) {
    if (what == "insert nofile") return ExportOutcome::unwritten;
    if (what == "insert fail") return ExportOutcome::failed;
    return ExportOutcome::written;
}

// Runs one event: the server application calls the handler its connection's owner named.
void Fire(const Event& event) {
    mzComPtrT<mzIUnknown> server, owner;
    std::u16string handler;
    {
        std::lock_guard lock(g_mutex);
        for (const auto& s : Remote().servers)
            if (ServerOf(s)->name() == event.server) server = s;
        if (!server) return;
        if (event.what == "leave") {
            ServerOf(server)->leave();
            Recorded("event server." + event.server + " leave");
            return;
        }
        if (const auto state = ConnectionNumbered(event.connection); state && state->registered) {
            owner = state->owner;
            handler = event.what == "cancel" ? state->cancelHandler : state->insertHandler;
        }
    }
    const std::string head = "event server." + event.server + " " + event.what + " -> remotecadconn" +
                             std::to_string(event.connection);
    if (!owner || handler.empty()) {
        Recorded(head + " dropped");
        return;
    }
    mzComPtrT<mzIUnknown> argument = server;
    if (event.what != "cancel")
        argument = static_cast<mzIDispatch*>(new InsertedPart(server, event.server, OutcomeOf(event.what)));
    const mzStatus status =
        CallClientObject(owner.get(), handler, kInvokeMethod, {ScriptValue::Object(argument.get())}, nullptr);
    Recorded(head + " " + std::to_string(status));
}

} // namespace

std::span<const char* const> CatalogAppClassNames() {
    return kAppClasses;
}

const char* CatalogAppClassName(const mzIIDS& classId) {
    for (const char* name : kAppClasses)
        if (classId.isNamed(name)) return name;
    return nullptr;
}

mzIUnknown* CreateCatalogAppObject(std::string_view className) {
    if (className == "Dexmara.application") return static_cast<mzIDispatch*>(new DexmaraApplication);
    if (className == "comadapter.dspwrapper") return static_cast<mzIDispatch*>(new DispatchWrapper);
    if (className != "vuredoru.remotecadconn") return nullptr;
    auto state = std::make_shared<ConnectionState>();
    {
        std::lock_guard lock(g_mutex);
        RemoteState& remote = Remote();
        std::erase_if(remote.live, [](const auto& weak) { return weak.expired(); });
        state->number = ++remote.connections;
        remote.live.push_back(state);
    }
    return static_cast<mzIDispatch*>(new RemoteCadConnection(std::move(state)));
}

bool SetCatalogAppPart(const char* part, bool present) {
    const std::string name = part ? part : "";
    if (name != "MainWindow" && name != "Widget" && name != "ActiveDocument") return false;
    std::lock_guard lock(g_mutex);
    if (present)
        MissingParts().erase(name);
    else
        MissingParts().insert(name);
    return true;
}

void UseVirtualClock(bool on) {
    std::lock_guard lock(g_mutex);
    Remote().clockOn = on;
    Remote().now = 0;
    if (!on) Remote().events.clear();
}

bool VirtualClockOn() {
    std::lock_guard lock(g_mutex);
    return Remote().clockOn;
}

uint64_t VirtualClock() {
    std::lock_guard lock(g_mutex);
    return Remote().now;
}

void AdvanceVirtualClock(uint32_t milliseconds) {
    uint64_t until = 0;
    {
        std::lock_guard lock(g_mutex);
        until = Remote().now + milliseconds;
    }
    for (;;) {
        Event next;
        {
            std::lock_guard lock(g_mutex);
            auto& events = Remote().events;
            const auto due =
                std::min_element(events.begin(), events.end(), [](const Event& a, const Event& b) {
                    return a.at != b.at ? a.at < b.at : a.order < b.order;
                });
            if (due == events.end() || due->at > until) {
                Remote().now = until;
                return;
            }
            next = *due;
            events.erase(due);
            Remote().now = std::max(Remote().now, next.at);
        }
        Fire(next);
    }
}

void AddServerApplication(const char* name, int32_t connection, bool wrapped) {
    mzComPtrT<mzIUnknown> server =
        static_cast<mzIDispatch*>(new ServerApplication(name ? name : "", connection, wrapped));
    std::lock_guard lock(g_mutex);
    Remote().servers.push_back(std::move(server));
}

bool ScheduleServerEvent(uint64_t atMs, const char* server, int32_t connection, const char* event) {
    const std::string what = event ? event : "";
    if (what != "insert" && what != "insert nofile" && what != "insert fail" && what != "cancel" &&
        what != "leave")
        return false;
    std::lock_guard lock(g_mutex);
    RemoteState& remote = Remote();
    remote.events.push_back(Event{atMs, remote.eventOrder++, server ? server : "", connection, what});
    return true;
}

mzIUnknown* ServerApplicationWrapper(mzIUnknown* object) {
    std::string name;
    {
        std::lock_guard lock(g_mutex);
        for (const auto& s : Remote().servers)
            if (s.get() == object && ServerOf(s)->wrapped()) name = ServerOf(s)->name();
    }
    if (name.empty()) return nullptr;
    return static_cast<mzIDispatch*>(new ServerWrapper(name));
}

void ResetCatalogApps() {
    std::vector<mzComPtrT<mzIUnknown>> servers;
    std::vector<std::shared_ptr<ConnectionState>> states;
    {
        std::lock_guard lock(g_mutex);
        MissingParts().clear();
        RemoteState& remote = Remote();
        servers.swap(remote.servers);
        for (const auto& weak : remote.live)
            if (auto state = weak.lock()) states.push_back(std::move(state));
        remote = RemoteState{};
    }
    // Owners the framework still holds go outside the lock: their destructors may call back.
    for (const auto& state : states) {
        mzComPtrT<mzIUnknown> owner;
        {
            std::lock_guard lock(g_mutex);
            owner = std::move(state->owner);
        }
    }
}

} // namespace platform::catalog::core
