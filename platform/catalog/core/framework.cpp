#include "platform/catalog/core/framework.h"

#include "platform/catalog/api/application.h"
#include "platform/catalog/api/engine.h"
#include "platform/catalog/api/handle_cells.h"
#include "platform/catalog/api/object.h"
#include "platform/catalog/config/config_store.h"
#include "platform/catalog/core/catalog_apps.h"
#include "platform/catalog/core/engine.h"
#include "platform/catalog/core/framework_ui.h"
#include "platform/catalog/core/helper_objects.h"
#include "platform/catalog/core/journal.h"
#include "platform/catalog/core/meta_options.h"
#include "platform/catalog/core/placement_objects.h"
#include "platform/catalog/core/script_objects.h"
#include "platform/catalog/core/string_service.h"
#include "platform/catalog/core/values.h"
#include "platform/catalog/metatree/meta_tree_api.h"
#include "platform/win32/text.h"

#include <iconv.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::catalog::core {

namespace {

using platform::catalog::Answers;
using platform::catalog::Object;
using platform::catalog::StaticObject;

// --- Failures and recording

std::mutex g_failMutex;
std::vector<std::string>& Failures() {
    static auto* failures = new std::vector<std::string>;
    return *failures;
}
std::atomic<bool> g_anyFailure{false};
std::atomic<bool> g_recording{true};

bool Fails(const std::string& line) {
    if (!g_anyFailure.load(std::memory_order_relaxed)) return false;
    std::lock_guard lock(g_failMutex);
    for (const std::string& prefix : Failures())
        if (line.starts_with(prefix)) return true;
    return false;
}

// --- Handles the framework hands to its clients' objects

struct TextHandle {
    mzStringHandle handle = nullptr;
    explicit TextHandle(std::u16string_view text) { SetTextUnits(handle, std::u16string(text)); }
    ~TextHandle() { StringService()->releaseText(&handle); }
    const mzComStringC& ref() const { return *reinterpret_cast<const mzComStringC*>(&handle); }
};

struct ValueHandles {
    mzVariantArrayHandle arguments = nullptr;
    mzVariantHandle result = nullptr;
    ValueHandles() {
        VariantArrayService()->create(&arguments);
        VariantService()->create(&result);
    }
    ~ValueHandles() {
        VariantArrayService()->releaseArray(&arguments);
        if (result) VariantService()->releaseValue(&result);
    }
    const mzComVariantArrayC& args() const {
        return *reinterpret_cast<const mzComVariantArrayC*>(&arguments);
    }
    mzComVariantC& answer() { return *reinterpret_cast<mzComVariantC*>(&result); }
};

// Calls a method of a client's object by name without arguments; its status.
mzStatus CallByName(mzIUnknown* object, std::u16string_view method) {
    return CallClientObject(object, method, kInvokeMethod, {}, nullptr);
}

// --- The framework object

struct Connection {
    std::u16string signal;
    mzComPtrT<mzIUnknown> receiver;
    std::u16string method;
};

std::mutex g_stateMutex;
std::vector<Connection>& Connections() {
    static auto* connections = new std::vector<Connection>;
    return *connections;
}
std::atomic<int32_t> g_externalConnections{0};

class FrameworkObject final : public ScriptObjectT<StaticObject<mzIDispatch>> {
public:
    FrameworkObject() : ScriptObjectT("framework") {}

protected:
    mzStatus call(const std::string& member, uint32_t flags, std::vector<ScriptValue>& args,
                  ScriptValue& result, std::u16string& error) override {
        if (member == "connectsignal") {
            if (args.size() != 3) return WrongArguments(error);
            if (args[0].kind != kVariantString || args[2].kind != kVariantString || !args[1].object) {
                error = u"connectsignal needs a signal, a receiver and a method";
                return mzStatusFailed;
            }
            std::lock_guard lock(g_stateMutex);
            Connections().push_back({args[0].text, args[1].object, args[2].text});
            result = ScriptValue::Bool(true);
            return mzStatusOk;
        }
        if (member == "eventloop" || member == "serviceloop") {
            result = ScriptValue::Int(0);
            return mzStatusOk;
        }
        if (member == "externalconnectioncount") {
            result = ScriptValue::Int(g_externalConnections.load());
            return mzStatusOk;
        }
        return NotMember();
    }
};

FrameworkObject& TheFramework() {
    static auto* framework = new FrameworkObject;
    return *framework;
}

// --- The engine application object

std::mutex g_appMutex;
struct AppState {
    std::u16string name;
    mzComPtrT<mzIDispatch> application;
};
AppState& App() {
    static auto* state = new AppState;
    return *state;
}

std::string ExceptionText(const mzComPtrT<mzIException>& exception) {
    std::string out;
    mzComPtrT<mzIException> e = exception;
    for (int depth = 0; e && depth < 64; ++depth) {
        mzStringHandle category = nullptr, message = nullptr;
        e->getCategory(*reinterpret_cast<mzComStringC*>(&category));
        e->getMessage(*reinterpret_cast<mzComStringC*>(&message));
        out += (depth ? " | " : "") + U8(TextUnits(category)) + ": " + U8(TextUnits(message));
        StringService()->releaseText(&category);
        StringService()->releaseText(&message);
        mzComPtrT<mzIException> inner;
        e->getInner(inner);
        e = inner;
    }
    return out;
}

// The messages of the exception chain, a line each.
std::u16string ExceptionMessages(const mzComPtrT<mzIException>& exception) {
    std::u16string out;
    mzComPtrT<mzIException> e = exception;
    for (int depth = 0; e && depth < 64; ++depth) {
        mzStringHandle message = nullptr;
        e->getMessage(*reinterpret_cast<mzComStringC*>(&message));
        const std::u16string text = TextUnits(message);
        StringService()->releaseText(&message);
        if (!text.empty()) out += (out.empty() ? u"" : u"\n") + text;
        mzComPtrT<mzIException> inner;
        e->getInner(inner);
        e = inner;
    }
    return out;
}

// The framework shows its messages where its application shows things: through the message
// interface the registered application offers (a CAD plug-in shows them in its CAD system). An
// application that offers none, or none registered, sees nothing.
mzComPtrT<mzIComAppMessageIface> ApplicationMessages() {
    mzComPtrT<mzIDispatch> application;
    {
        std::lock_guard lock(g_appMutex);
        application = App().application;
    }
    if (!application) return {};
    return mzComPtrT<mzIComAppMessageIface>::queryFrom(application.get());
}

// A message the application shows may bring the framework to show another: that one goes no
// further.
thread_local bool g_showing = false;
struct ShowingC {
    bool outer = !g_showing;
    ShowingC() { g_showing = true; }
    ~ShowingC() {
        if (outer) g_showing = false;
    }
};

class ApplicationObjectC final
    : public StaticObject<mzIComApplication, mzIComServiceFramework,
                          Answers<mzIComAppMessageIfaceExt, mzIComAppMessageIface>> {
public:
    // The engine's options take interfaces away, as a framework without them would answer.
    mzStatus queryInterface(const mzIIDS& iid, mzComPtrT<mzIUnknown>& out) override {
        const uint32_t options = EngineOptions();
        if ((iid == mzIComServiceFramework::iid() && (options & kEngineNoServiceFramework)) ||
            (iid == mzIComAppMessageIfaceExt::iid() && (options & kEngineNoAppMessageExt)) ||
            (iid == mzIComAppMessageIface::iid() && (options & kEngineNoAppMessage)))
            return mzStatusFailed;
        return StaticObject::queryInterface(iid, out);
    }

    mzStatus registerIdentity(const mzComStringC& name, const mzComStringC& version,
                              const mzComStringC& vendor, const mzComStringC& interfaces,
                              const mzComStringC& module) override {
        if (Recorded("app op3 " + U8(UnitsOf(name)) + "," + U8(UnitsOf(version)) + "," + U8(UnitsOf(vendor)) +
                     "," + U8(UnitsOf(interfaces)) + "," + U8(UnitsOf(module))))
            return mzStatusFailed;
        std::lock_guard lock(g_appMutex);
        App().name = UnitsOf(name);
        return mzStatusOk;
    }
    mzStatus setApplicationObject(const mzComPtrT<mzIDispatch>& object, uint32_t flags) override {
        if (Recorded("app op4 " + std::to_string(flags) + (object ? " object" : " null")))
            return mzStatusFailed;
        if (flags & kApplicationTerminating) {
            StopFramework();
            return mzStatusOk;
        }
        mzComPtrT<mzIDispatch> old;
        {
            std::lock_guard lock(g_appMutex);
            old = App().application;
            App().application = object;
        }
        return mzStatusOk;
    }
    mzStatus applicationOperation5() override { return mzStatusFailed; }
    mzStatus applicationOperation6() override { return mzStatusFailed; }
    mzStatus framework(mzComPtrT<mzIDispatch>& out) override {
        if (Recorded("app op7")) return mzStatusFailed;
        out = static_cast<mzIDispatch*>(&TheFramework());
        return mzStatusOk;
    }
    mzStatus completeInitialisation(void* reserved) override {
        return Recorded(reserved ? "app op8 pointer" : "app op8 null") ? mzStatusFailed : mzStatusOk;
    }
    mzStatus setParentWindow(uint64_t window) override {
        char text[32];
        std::snprintf(text, sizeof text, "app op9 %llx", static_cast<unsigned long long>(window));
        return Recorded(text) ? mzStatusFailed : mzStatusOk;
    }

    mzStatus frameworkOperation3(uintptr_t, uintptr_t) override { return mzStatusOk; }
    mzStatus frameworkOperation4(uintptr_t, uintptr_t) override { return mzStatusOk; }
    mzStatus quitServiceLoop() override { return Recorded("app quit") ? mzStatusFailed : mzStatusOk; }

    mzStatus showMessageBox(const mzComStringC& message, int32_t buttons, int32_t& reply) override {
        if (Recorded("shown box " + std::to_string(buttons) + " " + U8(UnitsOf(message))))
            return mzStatusFailed;
        reply = 1;
        const ShowingC showing;
        if (showing.outer)
            if (const auto messages = ApplicationMessages())
                messages->showMessageBox(message, buttons, reply);
        return mzStatusOk;
    }
    mzStatus showWindowMessage(const mzComStringC& message) override {
        if (Recorded("shown message " + U8(UnitsOf(message)))) return mzStatusFailed;
        const ShowingC showing;
        if (showing.outer)
            if (const auto messages = ApplicationMessages()) messages->showWindowMessage(message);
        return mzStatusOk;
    }
    mzStatus showException(const mzComPtrT<mzIException>& exception, const mzComStringC& text) override {
        const std::string extra = U8(UnitsOf(text));
        if (Recorded("shown exception " + ExceptionText(exception) + (extra.empty() ? "" : " " + extra)))
            return mzStatusFailed;
        const ShowingC showing;
        if (showing.outer)
            if (const auto messages = ApplicationMessages()) {
                std::u16string shown = UnitsOf(text);
                const std::u16string chain = ExceptionMessages(exception);
                if (!chain.empty()) shown += (shown.empty() ? u"" : u"\n") + chain;
                if (!shown.empty()) messages->showWindowMessage(TextHandle(shown).ref());
            }
        return mzStatusOk;
    }
};

ApplicationObjectC& TheApplication() {
    static auto* application = new ApplicationObjectC;
    return *application;
}

// --- Local contexts

std::atomic<int32_t> g_contexts{0};
std::atomic<int32_t> g_configs{0};

class ContextObject final : public ScriptObject {
public:
    ContextObject() : ScriptObject("context" + std::to_string(++g_contexts)) {}

protected:
    mzStatus call(const std::string& member, uint32_t, std::vector<ScriptValue>& args, ScriptValue& result,
                  std::u16string& error) override {
        if (member == "addvariable") {
            if (args.size() != 2) return WrongArguments(error);
            std::lock_guard lock(mutex_);
            variables_.push_back({TextArgument(args, 0), std::move(args[1])});
            return mzStatusOk;
        }
        if (member == "activate") {
            ++active_;
            return mzStatusOk;
        }
        if (member == "deactivate") {
            if (active_ == 0) {
                error = u"the context is not active";
                return mzStatusFailed;
            }
            --active_;
            return mzStatusOk;
        }
        if (member == "getvariable") {
            std::lock_guard lock(mutex_);
            for (const auto& [name, value] : variables_)
                if (name == TextArgument(args, 0)) result = value;
            return mzStatusOk;
        }
        return NotMember();
    }

private:
    std::mutex mutex_;
    std::vector<std::pair<std::u16string, ScriptValue>> variables_;
    std::atomic<int32_t> active_{0};
};

class ContextService final : public ScriptObject {
public:
    ContextService() : ScriptObject("contextservice") {}

protected:
    mzStatus call(const std::string& member, uint32_t, std::vector<ScriptValue>&, ScriptValue& result,
                  std::u16string&) override {
        if (member != "createcontext") return NotMember();
        result = ScriptValue::Object(static_cast<mzIDispatch*>(new ContextObject));
        return mzStatusOk;
    }
};

// --- Configurations

ScriptValue OptionValue(const config::Option* option) {
    if (!option) return {};
    if (!option->isArray) return option->text.empty() ? ScriptValue() : ScriptValue::Text(option->text);
    std::vector<ScriptValue> items;
    for (const std::u16string& e : option->elements)
        items.push_back(ScriptValue::Text(e));
    return ScriptValue::List(std::move(items));
}

class ConfigObject final : public ScriptObject {
public:
    ConfigObject() : ScriptObject("config" + std::to_string(++g_configs)) {}

protected:
    mzStatus call(const std::string& member, uint32_t, std::vector<ScriptValue>& args, ScriptValue& result,
                  std::u16string& error) override {
        if (member == "open") {
            const std::u16string name = RegisteredApplicationName();
            return open(name.empty() ? u"default" : name, error);
        }
        if (member == "openwithconfigname") {
            if (args.size() != 1 || args[0].kind != kVariantString) return WrongArguments(error);
            return open(args[0].text, error);
        }
        if (member == "getglobaloption" || member == "getglobaloptionarray") {
            if (args.size() != 2) return WrongArguments(error);
            std::lock_guard lock(mutex_);
            result = OptionValue(store_.find(TextArgument(args, 0), TextArgument(args, 1)));
            return mzStatusOk;
        }
        if (member == "getglobaloptionkeys") {
            if (args.size() != 2) return WrongArguments(error);
            const std::u16string key = TextArgument(args, 1);
            const std::u16string group = TextArgument(args, 0) + (key.empty() ? u"" : u"/" + key);
            std::lock_guard lock(mutex_);
            if (const config::Section* section = store_.section(group)) {
                std::vector<ScriptValue> keys;
                for (const config::Option& o : section->options)
                    keys.push_back(ScriptValue::Text(o.key));
                result = ScriptValue::List(std::move(keys));
            }
            return mzStatusOk;
        }
        return NotMember();
    }

private:
    mzStatus open(const std::u16string& name, std::u16string& error) {
        const std::optional<std::filesystem::path> file = SetupFileOf(name, ".cfg", u"configuration", error);
        if (!file) return mzStatusFailed;
        std::optional<config::Store> loaded = config::Store::Load(*file);
        std::lock_guard lock(mutex_);
        store_ = loaded ? std::move(*loaded) : config::Store();
        return mzStatusOk;
    }

    std::mutex mutex_;
    config::Store store_;
};

class ConfigService final : public ScriptObject {
public:
    ConfigService() : ScriptObject("configservice") {}

protected:
    mzStatus call(const std::string& member, uint32_t, std::vector<ScriptValue>&, ScriptValue& result,
                  std::u16string&) override {
        if (member != "getconfig") return NotMember();
        result = ScriptValue::Object(static_cast<mzIDispatch*>(new ConfigObject));
        return mzStatusOk;
    }
};

// --- Dictionaries

class DictionaryObject final : public ScriptObject {
public:
    DictionaryObject() : ScriptObject("dictionary") {}
    void add(ScriptValue key, ScriptValue value) { entries_.emplace_back(std::move(key), std::move(value)); }

protected:
    mzStatus call(const std::string& member, uint32_t flags, std::vector<ScriptValue>& args,
                  ScriptValue& result, std::u16string& error) override {
        std::lock_guard lock(mutex_);
        if (member == "add") {
            if (args.size() != 2) return WrongArguments(error);
            if (find(args[0])) {
                error = u"This key is already associated with an element of this collection";
                return mzStatusFailed;
            }
            entries_.emplace_back(std::move(args[0]), std::move(args[1]));
            return mzStatusOk;
        }
        if (member == "exists") {
            if (args.size() != 1) return WrongArguments(error);
            result = ScriptValue::Bool(find(args[0]) != nullptr);
            return mzStatusOk;
        }
        if (member == "remove") {
            if (args.size() != 1) return WrongArguments(error);
            for (auto it = entries_.begin(); it != entries_.end(); ++it)
                if (it->first == args[0]) {
                    entries_.erase(it);
                    return mzStatusOk;
                }
            error = u"Element not found";
            return mzStatusFailed;
        }
        if (member == "removeall") {
            entries_.clear();
            return mzStatusOk;
        }
        if (member == "count") {
            result = ScriptValue::Int(static_cast<int64_t>(entries_.size()));
            return mzStatusOk;
        }
        if (member == "item") {
            if ((flags & kInvokePut) && args.size() == 2) {
                if (ScriptValue* value = find(args[0]))
                    *value = std::move(args[1]);
                else
                    entries_.emplace_back(std::move(args[0]), std::move(args[1]));
                return mzStatusOk;
            }
            if (args.size() != 1) return WrongArguments(error);
            if (ScriptValue* value = find(args[0])) {
                result = *value;
                return mzStatusOk;
            }
            // Without such a key an integer is the position in the order of adding.
            int64_t index = 0;
            if (args[0].kind != kVariantString && args[0].toInt(index) && index >= 0 &&
                index < static_cast<int64_t>(entries_.size()))
                result = entries_[static_cast<size_t>(index)].second;
            return mzStatusOk;
        }
        if (member == "keys") {
            auto* keys = new DictionaryObject;
            for (size_t n = 0; n < entries_.size(); ++n)
                keys->add(ScriptValue::Int(static_cast<int64_t>(n)), entries_[n].first);
            result = ScriptValue::Object(static_cast<mzIDispatch*>(keys));
            return mzStatusOk;
        }
        return NotMember();
    }

private:
    ScriptValue* find(const ScriptValue& key) {
        for (auto& [k, v] : entries_)
            if (k == key) return &v;
        return nullptr;
    }

    std::mutex mutex_;
    std::vector<std::pair<ScriptValue, ScriptValue>> entries_;
};

// --- Meta objects

std::mutex g_metaMutex;
std::set<std::u16string>& MetaClasses() {
    static auto* classes = new std::set<std::u16string>;
    return *classes;
}

// A node handed with bit 0 of the flag set is the object's: it releases it through the installation's
// store when it dies or is handed another node. Any other node stays its giver's.
class MetaObject final : public ScriptObjectT<Object<mzIDispatch, prxMetaBaseI>> {
public:
    explicit MetaObject(std::u16string name) : ScriptObjectT("metaobject"), name_(std::move(name)) {}
    ~MetaObject() override { Release(node_, flag_); }
    mzStatus getNode(metaTreeNodeS** node, int32_t) override {
        if (!node) return mzStatusFailed;
        std::lock_guard lock(mutex_);
        *node = node_;
        return mzStatusOk;
    }
    mzStatus setNode(metaTreeNodeS* node, int32_t flag) override {
        if (Recorded("metaobject setnode " + U8(name_) + " " + std::to_string(flag))) return mzStatusFailed;
        metaTreeNodeS* old = nullptr;
        int32_t oldFlag = 0;
        {
            std::lock_guard lock(mutex_);
            old = std::exchange(node_, node);
            oldFlag = std::exchange(flag_, flag);
        }
        // Handing the object the node it owns again keeps it.
        if (old != node) Release(old, oldFlag);
        return mzStatusOk;
    }

protected:
    mzStatus call(const std::string& member, uint32_t, std::vector<ScriptValue>&, ScriptValue& result,
                  std::u16string&) override {
        std::lock_guard lock(mutex_);
        if (member == "name") {
            result = ScriptValue::Text(name_);
            return mzStatusOk;
        }
        if (member == "flag") {
            result = ScriptValue::Int(flag_);
            return mzStatusOk;
        }
        if (member == "hasnode") {
            result = ScriptValue::Bool(node_ != nullptr);
            return mzStatusOk;
        }
        return NotMember();
    }

private:
    static void Release(metaTreeNodeS* node, int32_t flag) {
        if (!node || !(flag & 1)) return;
        if (metaTreeApi* store = InstallationStore()) store->releaseNode(node);
    }

    std::u16string name_;
    std::mutex mutex_;
    metaTreeNodeS* node_ = nullptr;
    int32_t flag_ = 0;
};

class MetaObjectFactory final : public ScriptObject {
public:
    MetaObjectFactory() : ScriptObject("metaobjectfactory") {}

protected:
    mzStatus call(const std::string& member, uint32_t, std::vector<ScriptValue>& args, ScriptValue& result,
                  std::u16string& error) override {
        if (member != "create") return NotMember();
        if (args.size() != 1) return WrongArguments(error);
        const std::u16string name = TextArgument(args, 0);
        bool known = false;
        {
            std::lock_guard lock(g_metaMutex);
            known = MetaClasses().contains(name);
        }
        // A name the factory does not know gives no object; that is not a failed call.
        if (known) result = ScriptValue::Object(static_cast<mzIDispatch*>(new MetaObject(name)));
        return mzStatusOk;
    }
};

// --- Character sets, through the C library's converters

class CharsetConverter final : public Object<mzICharsetConverter> {
public:
    explicit CharsetConverter(iconv_t handle) : handle_(handle) {}
    ~CharsetConverter() override { iconv_close(handle_); }
    mzStatus converterOperation3() override { return mzStatusFailed; }
    mzStatus convert(const mzComStringC& input, mzComStringC& output) override {
        const std::u16string units = UnitsOf(input);
        std::string bytes;
        bytes.reserve(units.size());
        for (char16_t unit : units) {
            if (unit > 0xFF) return mzStatusFailed;
            bytes += static_cast<char>(unit);
        }
        std::string converted;
        {
            std::lock_guard lock(mutex_);
            iconv(handle_, nullptr, nullptr, nullptr, nullptr);
            char* in = bytes.data();
            size_t inLeft = bytes.size();
            char buffer[256];
            for (;;) {
                char* out = buffer;
                size_t outLeft = sizeof buffer;
                const size_t r = iconv(handle_, inLeft ? &in : nullptr, &inLeft, &out, &outLeft);
                converted.append(buffer, sizeof buffer - outLeft);
                if (r != static_cast<size_t>(-1)) {
                    if (inLeft == 0) break;
                    continue;
                }
                if (errno != E2BIG) return mzStatusFailed;
            }
        }
        std::u16string out;
        out.reserve(converted.size());
        for (char c : converted)
            out += static_cast<char16_t>(static_cast<unsigned char>(c));
        SetTextUnits(mzHandleCell<mzStringHandle>(output), std::move(out));
        return mzStatusOk;
    }

private:
    std::mutex mutex_;
    iconv_t handle_;
};

class CharsetFactory final : public Object<mzICharsetFactory> {
public:
    mzStatus factoryOperation3() override { return mzStatusFailed; }
    mzStatus factoryOperation4() override { return mzStatusFailed; }
    mzStatus createConverter(const mzComStringC& from, const mzComStringC& to,
                             mzComPtrT<mzICharsetConverter>& out) override {
        const std::string source = U8(UnitsOf(from)), target = U8(UnitsOf(to));
        if (Recorded("charset " + source + " " + target)) return mzStatusFailed;
        if (source.empty() || target.empty()) return mzStatusFailed;
        const iconv_t handle = iconv_open(target.c_str(), source.c_str());
        if (handle == reinterpret_cast<iconv_t>(-1)) return mzStatusFailed;
        out = static_cast<mzICharsetConverter*>(new CharsetConverter(handle));
        return mzStatusOk;
    }
};

} // namespace

std::string U8(std::u16string_view s) {
    return platform::win32::Utf16ToUtf8(s);
}
std::u16string U16(std::string_view s) {
    return platform::win32::Utf8ToUtf16(s);
}
std::u16string UnitsOf(const mzComStringC& text) {
    return TextUnits(mzHandleOf<mzStringHandle>(text));
}

std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

bool Observed() {
    return g_recording.load(std::memory_order_relaxed) || g_anyFailure.load(std::memory_order_relaxed);
}

void Raise(mzComPtrT<mzIException>& exception, const std::u16string& category,
           const std::u16string& message) {
    exception.attach(NewCoreException(category, message));
}

mzStatus RunScriptCall(ScriptMembers& members, const std::string& object, const mzComStringC& name,
                       uint32_t flags, const mzComVariantArrayC& arguments, mzComVariantC& result,
                       mzComPtrT<mzIException>& exception) {
    const std::string member = U8(UnitsOf(name));
    std::vector<ScriptValue> args = VariantAccess::Arguments(mzHandleOf<mzVariantArrayHandle>(arguments));
    if (Observed()) {
        std::string line = "call " + object + " " + member + "(";
        for (size_t n = 0; n < args.size(); ++n)
            line += (n ? ", " : "") + args[n].describe();
        if (Recorded(line + ")")) {
            Raise(exception, u"Framework", U16(object + "." + member + " failed"));
            return mzStatusFailed;
        }
    }
    ScriptValue answer;
    std::u16string error;
    const mzStatus status = members.call(Lower(member), flags, args, answer, error);
    if (status != mzStatusOk) {
        if (error.empty()) error = u"'" + U16(member) + u"' is not member of object '" + U16(object) + u"'";
        Raise(exception, u"Framework", error);
        return status;
    }
    VariantAccess::Store(mzHandleCell<mzVariantHandle>(result), answer);
    return mzStatusOk;
}

std::u16string TextArgument(const std::vector<ScriptValue>& args, size_t index) {
    return index < args.size() && args[index].kind == kVariantString ? args[index].text : std::u16string();
}

mzStatus CallClientObject(mzIUnknown* object, std::u16string_view method, uint32_t flags,
                          const std::vector<ScriptValue>& arguments, ScriptValue* answer) {
    auto dispatch = mzComPtrT<mzIDispatch>::queryFrom(object);
    if (!dispatch) return mzStatusFailed;
    TextHandle name(method);
    ValueHandles values;
    for (const ScriptValue& argument : arguments) {
        mzVariantHandle cell = nullptr;
        VariantAccess::Store(cell, argument);
        VariantArrayService()->append(values.arguments, reinterpret_cast<const mzComVariantC*>(&cell));
        VariantService()->releaseValue(&cell);
    }
    mzComPtrT<mzIException> exception;
    const mzStatus status =
        dispatch->invokeByName(name.ref(), flags, values.args(), values.answer(), exception);
    if (answer) *answer = status == mzStatusOk ? VariantAccess::Read(values.result) : ScriptValue();
    return status;
}

bool Recorded(const std::string& line) {
    if (g_recording.load(std::memory_order_relaxed)) Journal(line);
    return Fails(line);
}

mzIUnknown* ApplicationObject() {
    return static_cast<mzIComApplication*>(&TheApplication());
}

void ShowMessageBoxText(std::u16string_view text) {
    const TextHandle message(text);
    int32_t reply = 1;
    (void)TheApplication().showMessageBox(message.ref(), 0, reply);
}

namespace {

constexpr const char* kFrameworkClasses[] = {"iface.contextservice", "iface.configservice",
                                             "scripting.dictionary", "vuredoru.metaobjectfactory"};

std::string Folded(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = mz_detail::Lower(c);
    return out;
}

// Whether a named class is one of the framework's, folded as the lookups compare. Most names that
// reach the engine are script classes: one look-up here spares them a comparison with every name.
bool FrameworkNameKnown(const mzIIDS& classId) {
    static const std::set<std::string, std::less<>> known = [] {
        std::set<std::string, std::less<>> names;
        for (const auto& table : {std::span<const char* const>(kFrameworkClasses), UiClassNames(),
                                  HelperClassNames(), CatalogAppClassNames(), PlacementClassNames()})
            for (const char* name : table)
                names.insert(Folded(name));
        return names;
    }();
    char folded[sizeof classId.data];
    const size_t length = strnlen(classId.data, sizeof classId.data);
    for (size_t i = 0; i < length; ++i)
        folded[i] = mz_detail::Lower(classId.data[i]);
    return known.contains(std::string_view(folded, length));
}

} // namespace

FrameworkCreation CreateFrameworkObject(const mzIIDS& classId, mzComPtrT<mzIUnknown>& out) {
    mzIUnknown* made = nullptr;
    const char* name = nullptr;
    if (classId == mzICharsetFactory::iid()) {
        name = "mzICharsetFactory";
    } else if (classId.len == 0) {
        if (!FrameworkNameKnown(classId)) return FrameworkCreation::unknown;
        for (const char* known : kFrameworkClasses)
            if (classId.isNamed(known)) name = known;
    }
    const char* ui = name ? nullptr : UiClassName(classId);
    if (ui) name = ui;
    const char* helper = name ? nullptr : HelperClassName(classId);
    if (helper) name = helper;
    const char* app = name ? nullptr : CatalogAppClassName(classId);
    if (app) name = app;
    const char* placement = name ? nullptr : PlacementClassName(classId);
    if (placement) name = placement;
    if (!name) return FrameworkCreation::unknown;
    if (Recorded(std::string("create ") + name)) return FrameworkCreation::refused;
    const std::string_view which = name;
    if (ui)
        made = CreateUiObject(which);
    else if (helper)
        made = CreateHelperObject(which);
    else if (app)
        made = CreateCatalogAppObject(which);
    else if (placement)
        made = CreatePlacementObject(which);
    else if (which == "mzICharsetFactory")
        made = static_cast<mzICharsetFactory*>(new CharsetFactory);
    else if (which == "iface.contextservice")
        made = static_cast<mzIDispatch*>(new ContextService);
    else if (which == "iface.configservice")
        made = static_cast<mzIDispatch*>(new ConfigService);
    else if (which == "scripting.dictionary")
        made = static_cast<mzIDispatch*>(new DictionaryObject);
    else
        made = static_cast<mzIDispatch*>(new MetaObjectFactory);
    out = made;
    return FrameworkCreation::made;
}

std::u16string RegisteredApplicationName() {
    std::lock_guard lock(g_appMutex);
    return App().name;
}

mzComPtrT<mzIDispatch> RegisteredApplicationObject() {
    std::lock_guard lock(g_appMutex);
    return App().application;
}

std::optional<std::filesystem::path> SetupFolder() {
    const char* setup = std::getenv("VELTRA_SETUP");
    if (!setup || !*setup) return std::nullopt;
    return std::filesystem::path(setup);
}

std::optional<std::filesystem::path> SetupFileOf(std::u16string_view name, std::string_view extension,
                                                 std::u16string_view what, std::u16string& error) {
    // Names come from scripts and callers: only a plain file name of the setup folder is opened.
    if (!config::IsConfigName(name)) {
        error = u"invalid " + std::u16string(what) + u" name '" + std::u16string(name) + u"'";
        return std::nullopt;
    }
    const std::optional<std::filesystem::path> setup = SetupFolder();
    if (!setup) {
        error = u"the installation has no setup folder";
        return std::nullopt;
    }
    return config::SetupFile(*setup, name, extension);
}

void StopFramework() {
    std::vector<Connection> connections;
    mzComPtrT<mzIDispatch> application;
    {
        std::lock_guard lock(g_stateMutex);
        connections.swap(Connections());
    }
    {
        std::lock_guard lock(g_appMutex);
        application = std::move(App().application);
    }
}

void ResetFramework() {
    StopFramework();
    {
        std::lock_guard lock(g_appMutex);
        App().name.clear();
    }
    FailCalls(nullptr);
    RecordCalls(true);
    g_externalConnections.store(0);
    g_contexts.store(0);
    g_configs.store(0);
    ResetUiFramework();
    ResetHelperObjects();
    ResetCatalogApps();
    std::lock_guard lock(g_metaMutex);
    MetaClasses().clear();
}

void FailCalls(const char* prefix) {
    std::lock_guard lock(g_failMutex);
    if (!prefix)
        Failures().clear();
    else
        Failures().emplace_back(prefix);
    g_anyFailure.store(!Failures().empty());
}

void RecordCalls(bool on) {
    g_recording.store(on);
}

int32_t RaiseSignal(const char* signal) {
    const std::u16string wanted = U16(signal ? signal : "");
    std::vector<Connection> receivers;
    {
        std::lock_guard lock(g_stateMutex);
        for (const Connection& c : Connections())
            if (c.signal == wanted) receivers.push_back(c);
    }
    if (receivers.empty()) return -1;
    int32_t succeeded = 0;
    for (const Connection& c : receivers) {
        const mzStatus status = CallByName(c.receiver.get(), c.method);
        Recorded("signal " + U8(wanted) + " -> " + U8(c.method) + " " + std::to_string(status));
        if (status == mzStatusOk) ++succeeded;
    }
    return succeeded;
}

void SetExternalConnections(int32_t count) {
    g_externalConnections.store(count);
}

void AddMetaObjectClass(const char* name) {
    std::lock_guard lock(g_metaMutex);
    MetaClasses().insert(U16(name ? name : ""));
}

} // namespace platform::catalog::core
