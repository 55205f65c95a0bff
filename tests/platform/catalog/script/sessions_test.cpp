// Lua objects crossing between sessions, also between the core module's framework session and a
// session of this program: each stays an object of the session that made it.
#include "plugin/TviaCore/mzcomengine.h"
#include "tests/platform/catalog/script/script_fixture.h"

namespace wq5test {
namespace {

using SessionTest = ScriptTest;

// The framework's session evaluates the expression (through its comm service).
mzComVariantC FrameworkEvaluates(const std::string& expression) {
    mzComPtrT<mzIDispatch> service;
    EXPECT_EQ(createObjectByClassName("iface.commservice", service), mzStatusOk);
    if (!service) return {};
    mzComVariantArrayC arguments;
    arguments.append(mzComVariantC(mzComStringC(expression.c_str())));
    mzComVariantC result;
    mzComPtrT<mzIException> e;
    EXPECT_EQ(service->invokeByName(mzComStringC("EvalVBSExpression"), kInvokeMethod, arguments, result, e),
              mzStatusOk)
        << expression << "\n"
        << Category(e) << ": " << Message(e);
    return result;
}

int32_t IntOf(const mzComVariantC& value) {
    int32_t n = -1;
    EXPECT_EQ(value.getInt(n), mzStatusOk) << value.valueText().toUtf8();
    return n;
}

// A table object of one session is an object, not a table, in every other one; calls on it run
// in its own session; pushed back home it is the table again.
TEST_F(SessionTest, ATableObjectCrossesIntoAnotherSessionAsAnObject) {
    script::Session home(CoreServices());
    script::Session away(CoreServices());
    const mzComVariantC made =
        Run(home, "Home = Dispatch{ Twice = function(self, n) return 2 * n end } return Home");
    EXPECT_EQ(IntOf(Run(away, R"(
        local o = ...
        assert(type(o) == "userdata")
        Kept = o
        return o:Twice(21))",
                        {made.handle()})),
              42);
    EXPECT_EQ(IntOf(Run(home, "local o = ... return rawequal(o, Home) and 1 or 0", {made.handle()})), 1);

    // The framework's session lives in the core module, with code of its own: its table objects
    // cross into this program's sessions, and ours into it.
    ASSERT_EQ(mzComEngineStartup(), mzStatusOk);
    const mzComVariantC framework =
        FrameworkEvaluates("Dispatch{ Add = function(self, a, b) return a + b end }");
    ASSERT_EQ(framework.type(), kVariantObject);
    EXPECT_EQ(IntOf(Run(away, "local o = ... assert(type(o) == 'userdata') return o:Add(40, 2)",
                        {framework.handle()})),
              42);
    uint32_t cookie = 0;
    mzComPtrT<mzIDispatch> ours;
    ASSERT_EQ(made.getDispatch(ours), mzStatusOk);
    ASSERT_EQ(registerRunningObject(ours.get(), "test.sessions.home", 0, cookie), mzStatusOk);
    EXPECT_EQ(IntOf(FrameworkEvaluates("GetObject(\"test.sessions.home\"):Twice(4)")), 8);
    revokeRunningObject(cookie);
    mzComEngineShutdown();
}

} // namespace
} // namespace wq5test
