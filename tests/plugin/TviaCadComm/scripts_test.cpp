// Script evaluation through the framework: expressions of the communication service and modules
// of the script manager, answered by the framework's script host from the test's table or, without
// a row, by its Lua session.
#include "plugin/TviaCadComm/TviaCadCommVBS.h"
#include "plugin/TviaCore/loader/mzcomdsp.h"
#include "plugin/TviaCore/mzsync.h"
#include "tests/plugin/TviaCadComm/framework_fixture.h"

#include <atomic>
#include <thread>

namespace {

using namespace wq5test;
using namespace TviaCadComm;

class Scripts : public FrameworkTest {
public:
    Scripts() { EXPECT_TRUE(TviaCadCommInit(1)); }
    size_t Errors() const { return Messages(kTraceLevelError).size(); }
};

TEST_F(Scripts, ExpressionsAreEvaluatedOrTheValueStaysAsItWas) {
    core.control()->setScriptAnswer("expression", "1+2", "int:3");
    core.control()->setScriptAnswer("expression", "Part.Name", "text:bolt");
    core.control()->setScriptAnswer("expression", "1/0", "raise:division by zero");
    struct Case {
        const char* expression;
        int evaluated;
        std::string value; // the value's text afterwards ("kept" when untouched)
        Lines shown;
    } cases[] = {
        {"1+2", 1, "3", {}},
        {"Part.Name", 1, "bolt", {}},
        {"1/0", 0, "kept", {"Framework: division by zero"}},
        // Without a row the expression is Lua.
        {"2*3+1", 1, "7", {}},
        {"unknown(", 0, "kept", {"Framework: expression:1: unexpected symbol near <eof>"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression);
        const size_t from = JournalSize();
        mzComVariantC value(mzComStringC("kept"));
        EXPECT_EQ(evalVBSExpression(mzComStringC(c.expression), value), c.evaluated);
        EXPECT_EQ(value.asString().toUtf8(), c.value);
        EXPECT_EQ(Shown(from), c.shown);
        EXPECT_EQ(Journal(from, {"call commservice"}),
                  Lines{"call commservice EvalVBSExpression(\"" + std::string(c.expression) + "\")"});
    }
    // Without the service: 0, the value untouched, no failure record and nothing shown.
    core.control()->failCalls("create iface.commservice");
    const size_t from = JournalSize(), errors = Errors();
    mzComVariantC value(int32_t{7});
    EXPECT_EQ(evalVBSExpression(mzComStringC("1+2"), value), 0);
    int32_t kept = 0;
    EXPECT_TRUE(value.getInt(kept) == 0 && kept == 7);
    EXPECT_EQ(Errors(), errors);
    EXPECT_EQ(Shown(from), Lines{});
}

TEST_F(Scripts, ModulesAreLoadedInsideOneContextAndFoundByName) {
    core.control()->setScriptAnswer("load", "placement.lua", "int:1");
    core.control()->setScriptAnswer("load", "refused.lua", "int:0");
    core.control()->setScriptAnswer("load", "broken.lua", "raise:syntax error");
    struct Case {
        const char* source;
        const char* name;
        bool module;
        bool askedForTheModule;
    } cases[] = {
        {"placement.lua", "placement", true, true},
        {"refused.lua", "refused", false, false},
        // A failed load still asks; the manager has no such module.
        {"broken.lua", "broken", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        const size_t from = JournalSize();
        const mzIDispatchC module = loadVBSModule(mzComStringC(c.source), mzComStringC(c.name));
        EXPECT_EQ(static_cast<bool>(module), c.module);
        EXPECT_EQ(Journal(from, {"call modules Load"}),
                  Lines{"call modules Load(\"" + std::string(c.source) + "\", \"" + c.name + "\")"});
        EXPECT_EQ(Journal(from, {"call modules Item"}).size(), c.askedForTheModule ? 1u : 0u);
        EXPECT_EQ(ContextCalls(from), (std::pair<size_t, size_t>{1, 1}));
        EXPECT_EQ(Shown(from), Lines{}) << "module operations show nothing";
        if (module) {
            EXPECT_EQ(dispatchInvokeNoArgs(module, mzComStringC("Name")).asString().toUtf8(), c.name);
        }
    }
    EXPECT_TRUE(getVBSModule(mzComStringC("placement")));
    EXPECT_FALSE(getVBSModule(mzComStringC("refused")));
    EXPECT_FALSE(getVBSModule(mzComStringC("never loaded")));

    // Without the script manager: empty, and the early return leaves the context too.
    core.control()->failCalls("create vuredoru.scriptmanager");
    const size_t from = JournalSize();
    EXPECT_FALSE(loadVBSModule(mzComStringC("placement.lua"), mzComStringC("placement")));
    EXPECT_FALSE(getVBSModule(mzComStringC("placement")));
    EXPECT_EQ(ContextCalls(from), (std::pair<size_t, size_t>{1, 1}));
    EXPECT_EQ(Shown(from), Lines{});
}

} // namespace

namespace {

using namespace wq5test;
using namespace TviaCadComm;

class LuaScripts : public CatalogSetupTest {
public:
    void WriteScript(const std::filesystem::path& relative, const std::string& text) const {
        const auto file = setupFolder / "scripts" / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    }
};

TEST_F(LuaScripts, PackagesLoadOnceFromTheScriptFolderAndAMissingOneIsNotFatal) {
    WriteScript("package/cadproxy/core.lua",
                "Loaded = (Loaded or 0) + 1\nprint('core ' .. select(1, ...))\n");
    const size_t from = JournalSize();
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(loadVBSModule(mzComStringC("package.cadproxy.core"), mzComStringC("cadproxy")));
    EXPECT_EQ(Journal(from, {"script "}),
              (Lines{"script load package.cadproxy.core run", "script print core cadproxy",
                     "script load package.cadproxy.core already"}));
    // The module ran in the framework's session, where expressions see what it left.
    mzComVariantC value;
    EXPECT_EQ(evalVBSExpression(mzComStringC("Loaded"), value), 1);
    int32_t loaded = 0;
    EXPECT_EQ(value.getInt(loaded), mzStatusOk);
    EXPECT_EQ(loaded, 1);

    // Missing modules, and names that are no plain module names, load nothing and show nothing.
    for (const char* source : {"package.nothing", "../setup/cadlink", "package..core", "/etc/passwd"}) {
        SCOPED_TRACE(source);
        const size_t before = JournalSize();
        EXPECT_FALSE(loadVBSModule(mzComStringC(source), mzComStringC("other")));
        EXPECT_EQ(Journal(before, {"script load"}), Lines{"script load " + std::string(source) + " missing"});
        EXPECT_EQ(Shown(before), Lines{});
    }
    // A module that fails is shown and not kept.
    WriteScript("broken.lua", "error('no')");
    EXPECT_FALSE(loadVBSModule(mzComStringC("broken.lua"), mzComStringC("broken")));
}

// A call by name: its status, result and exception.
struct Answer {
    mzStatus status;
    mzComVariantC value;
    mzComPtrT<mzIException> exception;
};
Answer Call(const mzIDispatchC& object, const char* name, std::initializer_list<mzComVariantC> values,
            uint32_t flags = kInvokeMethod) {
    mzComVariantArrayC args;
    for (const auto& v : values)
        args.append(v);
    Answer a{mzStatusFailed, mzComVariantC(), {}};
    a.status = object->invokeByName(mzComStringC(name), flags, args, a.value, a.exception);
    return a;
}
std::string Category(const mzComPtrT<mzIException>& e) {
    mzComStringC text;
    if (e) e->getCategory(text);
    return text.toUtf8();
}
int32_t IntOf(const Answer& a) {
    int32_t n = -99;
    EXPECT_EQ(a.status, mzStatusOk);
    EXPECT_EQ(a.value.getInt(n), mzStatusOk) << a.value.valueText().toUtf8();
    return n;
}

// A module requires its parts by module name from the same folder: each part runs once per session
// and hands every caller the same value. A part that is missing, outside the folder or requiring
// itself fails the load with a message that names it.
TEST_F(LuaScripts, ModulesRequireTheirPartsFromTheScriptFolder) {
    WriteScript("package/kit/part.lua", "Runs = (Runs or 0) + 1\nreturn {name = ...}\n");
    WriteScript("package/kit/main.lua", "local a = require('package.kit.part')\n"
                                        "local b = require('package.kit.part')\n"
                                        "print('kit', a.name, rawequal(a, b), Runs)\n");
    const size_t from = JournalSize();
    EXPECT_TRUE(loadVBSModule(mzComStringC("package.kit.main"), mzComStringC("kit")));
    EXPECT_EQ(Journal(from, {"script "}),
              (Lines{"script load package.kit.main run", "script print kit\tpackage.kit.part\ttrue\t1"}));

    const mzIDispatchC manager = mzIDispatchC::create("vuredoru.scriptmanager");
    ASSERT_TRUE(manager);
    mzIDispatchC modules;
    variantToDispatch(manager.getProperty(mzComStringC("Modules")), modules);
    ASSERT_TRUE(modules);
    WriteScript("package/kit/loop.lua", "require('package.kit.loop')\n");
    struct Case {
        const char* part;
        const char* error;
    } cases[] = {
        {"package.kit.absent", "user1:2: module 'package.kit.absent' not found"},
        {"../setup/cadlink", "user2:2: module '../setup/cadlink' not found"},
        {"/etc/passwd", "user3:2: module '/etc/passwd' not found"},
        {"package.kit.loop", "package.kit.loop:1: module 'package.kit.loop' requires itself"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.part);
        const std::string name = "user" + std::to_string(++n);
        WriteScript(name + ".lua", "\nrequire('" + std::string(c.part) + "')\n");
        const Answer a = Call(modules, "Load", {mzComVariantC(name.c_str()), mzComVariantC(name.c_str())});
        EXPECT_NE(a.status, mzStatusOk);
        mzComStringC message;
        if (a.exception) a.exception->getMessage(message);
        EXPECT_EQ(message.toUtf8(), c.error);
    }
}

TEST_F(LuaScripts, ThePackageRegistersTheCatalogsStandIns) {
    std::filesystem::create_directories(setupFolder / "scripts");
    std::filesystem::copy(std::filesystem::path(WQ5_SOURCE_DIR) / "platform/catalog/script/package",
                          setupFolder / "scripts" / "package", std::filesystem::copy_options::recursive);
    EXPECT_FALSE(mzIDispatchC::create("iface.cadconstantfactory")) << "no class before the package";
    ASSERT_TRUE(loadVBSModule(mzComStringC("package.cadproxy.core"), mzComStringC("cadproxy")));

    // Constants: not contiguous, a name in two categories with two codes, names in any case.
    const mzIDispatchC constants = mzIDispatchC::create("iface.cadconstantfactory");
    ASSERT_TRUE(constants);
    struct Case {
        const char* method;
        const char* name;
        int32_t code;
    } cases[] = {
        {"GetAttributeClassConstant", "CAD", 0x1},
        {"GetAttributeClassConstant", "PARAMETER", 0x10},
        {"GetAttributeClassConstant", "CONTAINER", 0x80},
        {"getattributetypeconstant", "CONTAINER", 20},
        {"GetModelTypeConstant", "DRAWING", 8},
        {"GetFeatureStatusConstant", "SUPPRESSED", 16},
        {"GetRepresentationTypeConstant", "EXPLOSION", 64},
        {"GetAttributeTypeConstant", "INVALID", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IntOf(Call(constants, c.method, {mzComVariantC(c.name)})), c.code)
            << c.method << " " << c.name;
    const Answer unknown = Call(constants, "GetModelTypeConstant", {mzComVariantC("BOLT")});
    EXPECT_NE(unknown.status, mzStatusOk);
    EXPECT_EQ(Category(unknown.exception), "iface.cadconstantfactory");
    mzComVariantArrayC types;
    ASSERT_EQ(Call(constants, "GetModelTypes", {}).value.getVariantArray(types), mzStatusOk);
    ASSERT_EQ(types.count(), 5);
    EXPECT_EQ(types[4].asString().toUtf8(), "DRAWING");

    // The object factory: builders by name (with or without the root), classes otherwise.
    mzComVariantC builder;
    ASSERT_EQ(evalVBSExpression(mzComStringC("Dispatch{ Create = function() return "
                                             "CreateObject('scripting.dictionary') end }"),
                                builder),
              1);
    const mzIDispatchC factory = mzIDispatchC::create("iface.cadobjectfactory");
    ASSERT_TRUE(factory);
    const mzComVariantC root(static_cast<mzIUnknown*>(nullptr));
    EXPECT_EQ(IntOf(Call(factory, "RegisterBuilder", {root, mzComVariantC("thing"), builder})), 1);
    EXPECT_EQ(IntOf(Call(factory, "RegisterBuilder", {mzComVariantC("other"), builder})), 1);
    mzComVariantArrayC names;
    ASSERT_EQ(Call(factory, "GetBuilderNames", {}).value.getVariantArray(names), mzStatusOk);
    ASSERT_EQ(names.count(), 2);
    EXPECT_EQ(names[0].asString().toUtf8(), "other");
    for (const char* name : {"thing", "scripting.dictionary"}) {
        const Answer built = Call(factory, "Build", {mzComVariantC(name)});
        mzComPtrT<mzIDispatch> made;
        EXPECT_EQ(built.value.getDispatch(made), mzStatusOk) << name;
        EXPECT_TRUE(made) << name;
    }
    EXPECT_EQ(IntOf(Call(factory, "UnregisterBuilder", {root, mzComVariantC("thing")})), 1);
    EXPECT_EQ(IntOf(Call(factory, "UnregisterBuilder", {mzComVariantC("thing")})), 0);

    // The instance reference answers ints; the exception object keeps its properties.
    const mzIDispatchC ref = mzIDispatchC::create("iface.cadinstanceref");
    EXPECT_EQ(IntOf(Call(ref, "SetRef", {builder})), 1);
    EXPECT_EQ(IntOf(Call(ref, "Enable", {})), 1);
    EXPECT_EQ(IntOf(Call(ref, "SetRef", {mzComVariantC()})), 1);
    const mzIDispatchC exception = mzIDispatchC::create("vuredoru.exception");
    EXPECT_EQ(Call(exception, "Number", {mzComVariantC(int32_t{7})}, kInvokePut).status, mzStatusOk);
    EXPECT_EQ(IntOf(Call(exception, "number", {}, kInvokeGet)), 7);
    EXPECT_EQ(IntOf(Call(mzIDispatchC::create("vuredoru.process"), "CurrentPID", {}, kInvokeGet)),
              static_cast<int32_t>(mzCurrentProcessId()));
}

TEST_F(LuaScripts, ALuaObjectCalledFromAnotherThreadRunsOnItsOwnThread) {
    mzComVariantC made;
    ASSERT_EQ(evalVBSExpression(mzComStringC("Dispatch{ N = 0, Bump = function(self) self.N = self.N + 1 "
                                             "return self.N end }"),
                                made),
              1);
    mzComPtrT<mzIDispatch> object;
    ASSERT_EQ(made.getDispatch(object), mzStatusOk);
    const uint32_t mine = mzCurrentThreadId();
    std::atomic<mzStatus> status{99};
    std::atomic<int32_t> answer{0};
    std::thread other([&] {
        mzComVariantC result;
        mzComPtrT<mzIException> e;
        status = object->invokeByName(mzComStringC("Bump"), kInvokeMethod, mzComVariantArrayC(), result, e);
        int32_t n = 0;
        result.getInt(n);
        answer = n;
    });
    // The call waits in this thread's queue until this thread runs it.
    EXPECT_EQ(core.control()->runQueuedCalls(mine, 1, 10000), 1);
    other.join();
    EXPECT_EQ(status.load(), mzStatusOk);
    EXPECT_EQ(answer.load(), 1);
    EXPECT_EQ(Journal(0, {"marshal "}), Lines{"marshal " + std::to_string(mine) + " Bump 1"});
}

} // namespace
