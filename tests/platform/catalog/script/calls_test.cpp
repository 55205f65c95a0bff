// Calls by name in both directions, and errors on the way.
#include "tests/platform/catalog/script/script_fixture.h"

namespace wq5test {
namespace {

using CallTest = ScriptTest;

// The proxy logs a call as kind, name and argument count, so the log shows how Lua expressions
// turn into native calls. The colon form p:Add(2, 3) gives the single entry "1 Add/2", with no
// property read ahead of it.
TEST_F(CallTest, ScriptsCallNativeMethodsAndPropertiesInAnyCase) {
    script::Session session(CoreServices());
    // Kept as a raw pointer to read the log afterwards; object holds the proxy for the rest of the
    // test.
    auto* proxy = new NativeProxy;
    const mzComVariantC object{mzComPtrT<mzIDispatch>(proxy)};
    const mzComVariantC answer = Run(session, R"(
        local p = ...
        assert(p:Add(2, 3) == 5)
        assert(p:aDD(4, 5) == 9)
        p.VALUE = 42
        assert(Value(p.value) == 42)
        assert(p.Value + 1 == 43)
        -- A property's object, its members and properties.
        assert(p.Child:Add(1, 2) == 3)
        p.Child.Value = 8
        assert(Value(p.Child.Value) == 8)
        local ok, e = pcall(function() return p:fail() end)
        assert(not ok and e.Number == 5 and e.Source == "Cat" and e.Description == "Txt")
        return tostring(p.Value))",
                                     {object.handle()});
    mzComStringC text;
    ASSERT_EQ(answer.getString(text), mzStatusOk);
    EXPECT_EQ(text.toUtf8(), "42");
    // Kinds: 1 method, 2 property get, 4 property put; names as the script wrote them.
    EXPECT_EQ(proxy->calls,
              (std::vector<std::string>{"1 Add/2", "1 aDD/2", "4 VALUE/1", "2 value/0", "2 Value/0",
                                        "2 Child/0", "2 Child/0", "2 Child/0", "1 fail/0", "2 Value/0"}));
    // Each p.Child in the script is one more get on the parent, which is why "2 Child/0" stands
    // there three times, while what is done with the result is logged by the child alone.
    auto* child = static_cast<NativeProxy*>(proxy->child.get());
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->calls, (std::vector<std::string>{"1 Add/2", "4 Value/1", "2 Value/0"}));
}

TEST_F(CallTest, ErrorsReachNativeCodeAsExceptions) {
    script::Session session(CoreServices());
    struct Case {
        const char* code;
        int32_t code_;
        const char* source;
        const char* description;
    } cases[] = {
        {"error(Exception{Number = 7, Source = 'S', Description = 'D'})", 7, "S", "D"},
        {"local x = 1\nerror('boom')", 1, "Script", "test:2: boom"},
        {"local t = nil\nreturn t.x", 1, "Script", "test:2: attempt to index a nil value (local 't')"},
        {"return (", 1, "Script", "test:1: unexpected symbol near <eof>"},
    };
    for (const Case& c : cases) {
        const auto e = Fails(session, c.code);
        EXPECT_EQ(Code(e), c.code_) << c.code;
        EXPECT_EQ(Category(e), c.source) << c.code;
        EXPECT_EQ(Message(e), c.description) << c.code;
    }
}

// Recording costs every call, so a session keeps records only between its switches, and the
// calls still answer while it is off.
TEST_F(CallTest, LuaObjectsRecordCallsOnlyWhileTheSessionAsks) {
    script::Session session(CoreServices());
    mzComPtrT<mzIDispatch> object;
    ASSERT_EQ(Run(session, "return Dispatch{ N = function(self, x) return x + 1 end }").getDispatch(object),
              mzStatusOk);
    auto call = [&](int32_t x) {
        mzComVariantArrayC args;
        args.append(mzComVariantC(x));
        mzComVariantC result;
        mzComPtrT<mzIException> e;
        EXPECT_EQ(object->invokeByName(mzComStringC("N"), kInvokeMethod, args, result, e), mzStatusOk);
        int32_t answer = 0;
        EXPECT_EQ(result.getInt(answer), mzStatusOk);
        EXPECT_EQ(answer, x + 1);
    };
    // The values 1, 2 and 3 are sent before, during and after recording, so the one record "int:2"
    // tells which call was kept.
    call(1);
    EXPECT_TRUE(script::RecordedCalls(object.get()).empty());
    session.recordCalls(true);
    call(2);
    session.recordCalls(false);
    call(3);
    const auto calls = script::RecordedCalls(object.get());
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].arguments, std::vector<std::string>{"int:2"});
}

TEST_F(CallTest, LuaObjectsAnswerNativeCallsAndRecordThem) {
    script::Session session(CoreServices());
    // Switched on before the object is made, so that the list checked at the end starts with the
    // first call.
    session.recordCalls(true);
    const mzComVariantC made = Run(session, R"(
        return Dispatch{
            Count = 3,
            Greet = function(self, name) return "hi " .. name end,
            Wrong = function() return 1.5 end,
            Nothing = function() end,
            NullAnswer = function() return Null end,
            Fails = function() error(Exception{Number = 9, Source = "Mine", Description = "no"}) end,
        })");
    mzComPtrT<mzIDispatch> object;
    ASSERT_EQ(made.getDispatch(object), mzStatusOk);

    auto call = [&](const char* name, uint32_t flags, std::initializer_list<mzComVariantC> values,
                    mzComVariantC& result, mzComPtrT<mzIException>& e) {
        mzComVariantArrayC args;
        for (const auto& v : values)
            args.append(v);
        return object->invokeByName(mzComStringC(name), flags, args, result, e);
    };
    mzComVariantC result;
    mzComPtrT<mzIException> e;
    ASSERT_EQ(call("gReEt", kInvokeMethod, {mzComVariantC("Bo")}, result, e), mzStatusOk);
    mzComStringC text;
    EXPECT_EQ(result.getString(text), mzStatusOk);
    EXPECT_EQ(text.toUtf8(), "hi Bo");
    ASSERT_EQ(call("wrong", kInvokeMethod, {}, result, e), mzStatusOk);
    EXPECT_EQ(result.type(), kVariantDouble);
    int32_t asInt = 0;
    EXPECT_NE(result.getInt(asInt), mzStatusOk); // strict readers see the wrong type
    ASSERT_EQ(call("NOTHING", kInvokeMethod, {}, result, e), mzStatusOk);
    // A function that returns nothing gives an empty variant, while Null gives a variant of object
    // type that holds no object, so a native caller can tell the two apart.
    EXPECT_TRUE(result.isEmpty());
    ASSERT_EQ(call("nullanswer", kInvokeMethod, {}, result, e), mzStatusOk);
    EXPECT_EQ(result.type(), kVariantObject);
    EXPECT_FALSE(result.hasObject());
    ASSERT_EQ(call("count", kInvokeGet, {}, result, e), mzStatusOk);
    EXPECT_EQ(result.type(), kVariantInt);
    // A put carries the new value as its only argument. The read that follows uses other capitals
    // and gets 5, so the write reached the existing field Count.
    ASSERT_EQ(call("Count", kInvokePut, {mzComVariantC(int32_t{5})}, result, e), mzStatusOk);
    ASSERT_EQ(call("COUNT", kInvokeGet, {}, result, e), mzStatusOk);
    EXPECT_EQ(result.getInt(asInt), mzStatusOk);
    EXPECT_EQ(asInt, 5);
    // The exception's Number comes back as the status itself, with source and text in e.
    EXPECT_EQ(call("Fails", kInvokeMethod, {}, result, e), 9u);
    EXPECT_EQ(Category(e), "Mine");
    EXPECT_EQ(Message(e), "no");
    // Drops the exception of the call before, so that the message checked next can only come from
    // "Missing".
    e.release();
    EXPECT_NE(call("Missing", kInvokeMethod, {}, result, e), mzStatusOk);
    EXPECT_EQ(Message(e), "'Missing' is not member of the Lua object");

    const auto calls = script::RecordedCalls(object.get());
    // Failed calls are recorded too: index 7 is Fails and index 8 the unknown name. Names keep the
    // caller's spelling although they are matched without regard to case, and the self that Lua
    // functions receive is not among the arguments.
    ASSERT_EQ(calls.size(), 9u);
    EXPECT_EQ(calls[0].name, "gReEt");
    EXPECT_EQ(calls[0].flags, kInvokeMethod);
    EXPECT_EQ(calls[0].arguments, std::vector<std::string>{"string:Bo"});
    EXPECT_EQ(calls[5].name, "Count");
    EXPECT_EQ(calls[5].flags, kInvokePut);
    EXPECT_EQ(calls[5].arguments, std::vector<std::string>{"int:5"});
    EXPECT_EQ(calls[8].name, "Missing");

    // The same table is the same object, and comes back into Lua as the table.
    EXPECT_EQ(Run(session, "T = Dispatch{} return T").handle() != nullptr, true);
    // T is a global, so it outlives the Run that made it. Both variants stay alive until the
    // comparison, so equal pointers mean one object and not an address used again.
    const mzComVariantC again = Run(session, "return T");
    const mzComVariantC once = Run(session, "return T");
    mzComPtrT<mzIUnknown> a;
    mzComPtrT<mzIUnknown> b;
    again.getObject(a);
    once.getObject(b);
    EXPECT_EQ(a.get(), b.get());
    const mzComVariantC same = Run(session, "return select(1, ...) == T", {again.handle()});
    bool yes = false;
    EXPECT_EQ(same.getBool(yes), mzStatusOk);
    EXPECT_TRUE(yes);
}

// Lua is entered a second time while the outer script still waits in p:Call. The path goes from
// the script to the proxy, on to Notify, and back with 21 * 2 = 42.
TEST_F(CallTest, NativeCodeCallsBackIntoLuaDuringAScriptCall) {
    script::Session session(CoreServices());
    const mzComVariantC object{mzComPtrT<mzIDispatch>(new NativeProxy)};
    const mzComVariantC answer = Run(session, R"(
        local p = ...
        local listener = Dispatch{ Notify = function(self, n) return n * 2 end }
        return p:Call(listener, "notify", 21))",
                                     {object.handle()});
    int32_t value = 0;
    EXPECT_EQ(answer.getInt(value), mzStatusOk);
    EXPECT_EQ(value, 42);
}

// The sum 20 + 22 = 42 comes out only if both crossings work. The local variable keeps the table
// alive between them, whatever the native side has let go of.
TEST_F(CallTest, ATableReleasedByNativeCodeCrossesAgainInTheSameCall) {
    script::Session session(CoreServices());
    const mzComVariantC object{mzComPtrT<mzIDispatch>(new NativeProxy)};
    const mzComVariantC answer = Run(session, R"(
        local p = ...
        local listener = Dispatch{ Notify = function(self, n) return n end }
        return p:Call(listener, "notify", 20) + p:Call(listener, "notify", 22))",
                                     {object.handle()});
    int32_t value = 0;
    EXPECT_EQ(answer.getInt(value), mzStatusOk);
    EXPECT_EQ(value, 42);
}

TEST_F(CallTest, ExpressionsEvaluate) {
    script::Session session(CoreServices());
    mzVariantHandle out = nullptr;
    mzComPtrT<mzIException> e;
    ASSERT_EQ(session.evaluate("1+2", &out, e), mzStatusOk);
    const mzComVariantC three = Adopt(out);
    EXPECT_EQ(three.type(), kVariantInt);
    int32_t value = 0;
    EXPECT_EQ(three.getInt(value), mzStatusOk);
    EXPECT_EQ(value, 3);
    // The first handle has gone to three. Clearing the variable keeps Adopt below from getting
    // that handle a second time if the failing call leaves out untouched.
    out = nullptr;
    EXPECT_NE(session.evaluate("1+", &out, e), mzStatusOk);
    EXPECT_EQ(Category(e), "Script");
    // Takes over whatever the failed call may have stored, so that a handle given out along with
    // an error is not left without an owner.
    Adopt(out);
}

} // namespace
} // namespace wq5test
