#include "platform/catalog/core/script_host.h"

#include "platform/catalog/core/engine.h"
#include "platform/catalog/core/framework.h"
#include "platform/catalog/core/journal.h"
#include "platform/catalog/core/script_objects.h"
#include "platform/catalog/core/string_service.h"
#include "platform/catalog/script/lua_session.h"
#include "platform/win32/threads.h"

#include <charconv>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <utility>

namespace platform::catalog::core {

namespace {

namespace script = platform::catalog::script;

std::mutex g_mutex;

std::map<std::pair<std::string, std::u16string>, ScriptOutcome>& Rows() {
    static auto* rows = new std::map<std::pair<std::string, std::u16string>, ScriptOutcome>;
    return *rows;
}

std::map<std::string, std::u16string>& ModalAnswers() {
    static auto* answers = new std::map<std::string, std::u16string>;
    return *answers;
}

bool ParseAnswer(std::string_view text, ScriptOutcome& out) {
    const auto after = [&](std::string_view prefix, std::string_view& rest) {
        if (!text.starts_with(prefix)) return false;
        rest = text.substr(prefix.size());
        return true;
    };
    std::string_view rest;
    out.kind = ScriptOutcome::Kind::answered;
    if (text == "empty") return true;
    if (text == "bool:true" || text == "bool:false") {
        out.value = ScriptValue::Bool(text == "bool:true");
        return true;
    }
    if (after("int:", rest)) {
        int64_t number = 0;
        const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), number);
        if (rest.empty() || error != std::errc() || end != rest.data() + rest.size()) return false;
        out.value = ScriptValue::Int(number);
        return true;
    }
    if (after("text:", rest)) {
        out.value = ScriptValue::Text(U16(rest));
        return true;
    }
    if (after("raise:", rest)) {
        out.kind = ScriptOutcome::Kind::raised;
        out.error = U16(rest);
        return true;
    }
    return false;
}

// --- The Lua session of the framework

// The file of a module in the installation's script folder: "package.cadproxy.core" is
// scripts/package/cadproxy/core.lua, "tools.lua" scripts/tools.lua. Only plain names are taken.
std::optional<std::filesystem::path> ModuleFile(std::u16string_view source) {
    const auto setup = SetupFolder();
    if (!setup) return std::nullopt;
    std::string name = U8(source);
    if (name.ends_with(".lua")) name.resize(name.size() - 4);
    std::filesystem::path file = *setup / "scripts";
    std::stringstream parts(name);
    std::string part;
    int count = 0;
    while (std::getline(parts, part, '.')) {
        if (part.empty() || part.size() > 64 || ++count > 8) return std::nullopt;
        for (char c : part)
            if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                  c == '-'))
                return std::nullopt;
        file /= part;
    }
    if (count == 0) return std::nullopt;
    file += ".lua";
    return file;
}

// The text of a module of the installation's script folder; none when it is missing or unreadable.
std::optional<std::string> ModuleText(std::u16string_view source) {
    const auto file = ModuleFile(source);
    if (!file) return std::nullopt;
    std::ifstream in(*file, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    return std::move(text).str();
}

mzStatus ObjectOfClass(std::u16string_view name, bool running, mzComPtrT<mzIUnknown>& out) {
    mzIUnknown* engine = nullptr;
    if (GetEngine(&engine) != mzStatusOk || !engine) return mzStatusFailed;
    mzComPtrT<mzIUnknown> held;
    held.attach(engine);
    const mzIIDS classId(U8(name).c_str());
    if (running) {
        auto table = mzComPtrT<mzIComEngineROT>::queryFrom(held.get());
        return table ? table->getObject(classId, mzIDispatch::iid(), 0, out) : mzStatusFailed;
    }
    auto factory = mzComPtrT<mzIComEngineFactory>::queryFrom(held.get());
    return factory ? factory->createInstance(nullptr, classId, out) : mzStatusFailed;
}

// Classes that scripts registered, by name.
std::map<mzIIDS, mzComPtrT<mzIDispatch>>& ScriptClasses() {
    static auto* classes = new std::map<mzIIDS, mzComPtrT<mzIDispatch>>;
    return *classes;
}

mzStatus RegisterScriptClass(std::u16string_view name, mzIDispatch* factory) {
    const std::string text = U8(name);
    if (text.empty() || text.size() > 31 || !factory) return mzStatusFailed;
    Journal("script class " + text);
    std::lock_guard lock(g_mutex);
    ScriptClasses()[mzIIDS(text.c_str())] = factory;
    return mzStatusOk;
}

script::Services FrameworkServices() {
    script::Services s;
    s.strings = StringService();
    s.variants = VariantService();
    s.arrays = VariantArrayService();
    s.createObject = [](std::u16string_view name, mzComPtrT<mzIUnknown>& out) {
        return ObjectOfClass(name, false, out);
    };
    s.getObject = [](std::u16string_view name, mzComPtrT<mzIUnknown>& out) {
        // The registered application runs under its name: scripts reach the CAD's proxy so.
        const std::u16string application = RegisteredApplicationName();
        if (!application.empty() && name == application) {
            const mzComPtrT<mzIDispatch> object = RegisteredApplicationObject();
            if (!object) return mzStatusFailed;
            out = mzComPtrT<mzIUnknown>::queryFrom(object.get());
            return out ? mzStatusOk : mzStatusFailed;
        }
        return ObjectOfClass(name, true, out);
    };
    s.registerClass = RegisterScriptClass;
    s.currentThread = [] { return static_cast<uint64_t>(::GetCurrentThreadId()); };
    s.marshal = MarshalCall;
    s.print = [](std::string_view line) { Journal("script print " + std::string(line)); };
    // A module's parts are found where module loads find modules, by the same plain names.
    s.moduleText = [](std::string_view name) { return ModuleText(U16(name)); };
    return s;
}

std::mutex g_sessionMutex;
std::shared_ptr<script::Session>& SessionCell() {
    static auto* session = new std::shared_ptr<script::Session>;
    return *session;
}

std::shared_ptr<script::Session> TheSession() {
    std::lock_guard lock(g_sessionMutex);
    auto& cell = SessionCell();
    if (!cell) cell = std::make_shared<script::Session>(FrameworkServices());
    return cell;
}

std::set<std::u16string>& RunModules() {
    static auto* modules = new std::set<std::u16string>;
    return *modules;
}

// The files run, by their source: one file loaded under two names (a package a root handed over
// and a script loads again under its own name) runs once, since running it again would register
// its classes anew and lose what their objects keep.
std::set<std::u16string>& RunSources() {
    static auto* sources = new std::set<std::u16string>;
    return *sources;
}

ScriptOutcome Raised(const mzComPtrT<mzIException>& exception) {
    ScriptOutcome out;
    out.kind = ScriptOutcome::Kind::raised;
    if (exception) {
        mzStringHandle message = nullptr;
        exception->getMessage(*reinterpret_cast<mzComStringC*>(&message));
        out.error = UnitsOf(*reinterpret_cast<const mzComStringC*>(&message));
        StringService()->releaseText(&message);
    }
    if (out.error.empty()) out.error = u"script failed";
    return out;
}

ScriptOutcome Answered(mzVariantHandle value) {
    ScriptOutcome out;
    out.kind = ScriptOutcome::Kind::answered;
    out.value = VariantAccess::Read(value);
    VariantAccess::Release(value);
    return out;
}

ScriptOutcome RunLua(script::Session& session, std::string_view code, std::string_view chunk,
                     const std::vector<ScriptValue>& arguments) {
    std::vector<mzVariantHandle> args;
    for (const ScriptValue& a : arguments) {
        mzVariantHandle h = nullptr;
        VariantAccess::Store(h, a);
        args.push_back(h);
    }
    mzVariantHandle result = nullptr;
    mzComPtrT<mzIException> exception;
    const mzStatus status = session.run(code, chunk, args, &result, exception);
    for (mzVariantHandle& h : args)
        VariantAccess::Release(h);
    if (status != mzStatusOk) {
        VariantAccess::Release(result);
        return Raised(exception);
    }
    return Answered(result);
}

// A plain name: letters, digits and '_', not beginning with a digit.
bool IsName(std::u16string_view code) {
    if (code.empty() || (code[0] >= u'0' && code[0] <= u'9')) return false;
    for (char16_t c : code)
        if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_'))
            return false;
    return true;
}

ScriptOutcome LoadModule(script::Session& session, std::u16string_view source,
                         const std::vector<ScriptValue>& args) {
    const std::u16string module =
        args.empty() || args[0].kind != kVariantString ? std::u16string(source) : args[0].text;
    {
        std::lock_guard lock(g_mutex);
        if (RunModules().contains(module) || RunSources().contains(std::u16string(source))) {
            Journal("script load " + U8(source) + " already");
            ScriptOutcome out;
            out.kind = ScriptOutcome::Kind::answered;
            out.value = ScriptValue::Int(1);
            return out;
        }
    }
    const std::optional<std::string> text = ModuleText(source);
    if (!text) {
        // A missing module is not fatal: the manager answers that nothing was loaded.
        Journal("script load " + U8(source) + " missing");
        ScriptOutcome out;
        out.kind = ScriptOutcome::Kind::answered;
        out.value = ScriptValue::Int(0);
        return out;
    }
    Journal("script load " + U8(source) + " run");
    ScriptOutcome out = RunLua(session, *text, U8(source), {ScriptValue::Text(module)});
    if (out.kind == ScriptOutcome::Kind::answered) {
        std::lock_guard lock(g_mutex);
        RunModules().insert(module);
        RunSources().insert(std::u16string(source));
        out.value = ScriptValue::Int(1);
    }
    return out;
}

// The framework's host: a test's row answers first; expressions, module loads and callback script
// text run in the framework's Lua session.
class FrameworkHost final : public ScriptHost {
public:
    ScriptOutcome run(std::string_view kind, std::u16string_view code,
                      const std::vector<ScriptValue>& arguments) override {
        {
            std::lock_guard lock(g_mutex);
            const auto it = Rows().find({std::string(kind), std::u16string(code)});
            if (it != Rows().end()) return it->second;
        }
        const std::shared_ptr<script::Session> session = TheSession();
        if (kind == kScriptExpression) {
            Journal("script expression " + U8(code));
            mzVariantHandle result = nullptr;
            mzComPtrT<mzIException> exception;
            if (session->evaluate(U8(code), &result, exception) != mzStatusOk) {
                VariantAccess::Release(result);
                return Raised(exception);
            }
            return Answered(result);
        }
        if (kind == kScriptLoad) return LoadModule(*session, code, arguments);
        // A callback code that is a name is the configuration's; anything else is script text. A
        // menu entry's callback is read the same way (the entry's key is the argument).
        if ((kind == kScriptCallback || kind == kScriptMenu) && !IsName(code)) {
            const std::string chunk = kind == kScriptMenu ? "menu" : "callback";
            Journal("script " + chunk);
            return RunLua(*session, U8(code), chunk, arguments);
        }
        return {};
    }
};

} // namespace

ScriptHost& TheScriptHost() {
    static auto* host = new FrameworkHost;
    return *host;
}

mzStatus RunScript(std::string_view kind, std::u16string_view code, std::vector<ScriptValue> arguments,
                   const ScriptValue* fallback, ScriptValue& result, std::u16string& error) {
    ScriptOutcome outcome = TheScriptHost().run(kind, code, arguments);
    switch (outcome.kind) {
    case ScriptOutcome::Kind::answered:
        result = std::move(outcome.value);
        return mzStatusOk;
    case ScriptOutcome::Kind::raised:
        error = std::move(outcome.error);
        return mzStatusFailed;
    case ScriptOutcome::Kind::unknown:
        break;
    }
    if (!fallback) {
        error = u"no script for " + U16(kind) + u" '" + std::u16string(code) + u"'";
        return mzStatusFailed;
    }
    result = *fallback;
    return mzStatusOk;
}

bool SetScriptAnswer(const char* kind, const char* code, const char* answer) {
    std::pair<std::string, std::u16string> key{kind ? kind : "", U16(code ? code : "")};
    std::lock_guard lock(g_mutex);
    if (!answer) {
        Rows().erase(key);
        return true;
    }
    ScriptOutcome outcome;
    if (!ParseAnswer(answer, outcome)) return false;
    Rows()[std::move(key)] = std::move(outcome);
    return true;
}

void SetModalAnswer(const char* dialog, const char* answer) {
    std::lock_guard lock(g_mutex);
    if (!answer)
        ModalAnswers().erase(dialog ? dialog : "");
    else
        ModalAnswers()[dialog ? dialog : ""] = U16(answer);
}

std::u16string ModalAnswer(std::string_view dialog) {
    std::lock_guard lock(g_mutex);
    const auto it = ModalAnswers().find(std::string(dialog));
    return it == ModalAnswers().end() ? std::u16string() : it->second;
}

bool CreateScriptClassObject(const mzIIDS& classId, mzComPtrT<mzIUnknown>& out) {
    mzComPtrT<mzIDispatch> factory;
    {
        std::lock_guard lock(g_mutex);
        const auto it = ScriptClasses().find(classId);
        if (it == ScriptClasses().end()) return false;
        factory = it->second;
    }
    mzStringHandle name = nullptr;
    StringService()->fromUtf8("Create", -1, &name);
    mzVariantArrayHandle args = nullptr;
    VariantArrayService()->create(&args);
    mzVariantHandle result = nullptr;
    mzComPtrT<mzIException> exception;
    const mzStatus status =
        factory->invokeByName(*reinterpret_cast<const mzComStringC*>(&name), kInvokeMethod,
                              *reinterpret_cast<const mzComVariantArrayC*>(&args),
                              *reinterpret_cast<mzComVariantC*>(&result), exception);
    mzIUnknown* object = nullptr;
    if (status == mzStatusOk && VariantAccess::IsObject(result, &object) && object) out = object;
    VariantAccess::Release(result);
    VariantArrayService()->releaseArray(&args);
    StringService()->releaseText(&name);
    return true;
}

void ResetScriptHost() {
    std::map<mzIIDS, mzComPtrT<mzIDispatch>> classes;
    {
        std::lock_guard lock(g_mutex);
        classes.swap(ScriptClasses());
        Rows().clear();
        ModalAnswers().clear();
        RunModules().clear();
        RunSources().clear();
    }
    std::shared_ptr<script::Session> old;
    {
        std::lock_guard lock(g_sessionMutex);
        old.swap(SessionCell());
    }
}

} // namespace platform::catalog::core
