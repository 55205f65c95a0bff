// The value mapping: every variant kind crosses into Lua and back unchanged.
#include "tests/platform/catalog/script/script_fixture.h"

namespace wq5test {
namespace {

// Wraps the integer 1 in the given number of arrays: Nested(0) is the plain 1, Nested(2) is [[1]].
// The array takes the value in before the variable is overwritten with the array.
mzComVariantC Nested(int levels) {
    mzComVariantC value(int32_t{1});
    for (int i = 0; i < levels; ++i) {
        mzComVariantArrayC array;
        array.append(value);
        value = mzComVariantC(array);
    }
    return value;
}

// Same kind and value all the way down (objects by identity).
void ExpectSame(const mzComVariantC& expected, const mzComVariantC& actual, const std::string& where) {
    // A failed ASSERT leaves only this call of the helper, not the test. It keeps the branches
    // below from reading a value as a kind it does not have.
    ASSERT_EQ(actual.type(), expected.type()) << where;
    if (expected.type() == kVariantArray) {
        mzComVariantArrayC a;
        mzComVariantArrayC b;
        expected.getVariantArray(a);
        actual.getVariantArray(b);
        // Must hold before the loop, which indexes both arrays by the length of the first.
        ASSERT_EQ(a.count(), b.count()) << where;
        for (int32_t i = 0; i < a.count(); ++i)
            ExpectSame(a[i], b[i], where + "[" + std::to_string(i) + "]");
    } else if (expected.type() == kVariantObject) {
        // Both sides are fetched as the same interface, so equal pointers mean the same object.
        mzComPtrT<mzIUnknown> x;
        mzComPtrT<mzIUnknown> y;
        expected.getObject(x);
        actual.getObject(y);
        EXPECT_EQ(x.get(), y.get()) << where;
    } else {
        EXPECT_TRUE(expected.equals(actual, 1)) << where << ": " << actual.valueText().toUtf8();
    }
}

using ValueTest = ScriptTest;

TEST_F(ValueTest, EveryKindCrossesUnchanged) {
    script::Session session(CoreServices());
    const vectorC3d<double> vector{{1.5, -2, 3}};
    matrixC4x4<double> matrix{};
    for (int i = 0; i < 4; ++i)
        matrix.m[i][i] = i + 1;
    // One entry off the diagonal makes the matrix asymmetric: a transposed copy would have 7.25 at
    // m[0][3] and 0 at m[3][0].
    matrix.m[3][0] = 7.25;
    mzComPtrT<mzIDispatch> object(new NativeProxy);
    // The empty variant in the middle would become a nil inside a Lua sequence, where a plain
    // length can stop short. The integer 7 and the double 7.0 must come back as different kinds.
    mzComVariantArrayC mixed;
    mixed.append(mzComVariantC(int32_t{7}));
    mixed.append(mzComVariantC());
    mixed.append(mzComVariantC("x"));
    mixed.append(mzComVariantC(7.0));

    // Several cases sit next to a value they could be mistaken for: the empty variant and the null
    // object, 7 and 7.0. Others sit at a limit: 1 << 40 does not fit 32 bits, the emoji needs a
    // surrogate pair in UTF-16, and 64 levels is the deepest nesting accepted.
    struct Case {
        const char* name;
        mzComVariantC value;
    } cases[] = {
        {"empty", mzComVariantC()},
        {"null object", mzComVariantC(static_cast<mzIUnknown*>(nullptr))},
        {"true", mzComVariantC(true)},
        {"false", mzComVariantC(false)},
        {"int 7", mzComVariantC(int32_t{7})},
        {"int min", mzComVariantC(int32_t{INT32_MIN})},
        {"double 7.0", mzComVariantC(7.0)},
        {"double -0.5", mzComVariantC(-0.5)},
        {"int64 beyond int", mzComVariantC(int64_t{1} << 40)},
        {"int64 min", mzComVariantC(INT64_MIN)},
        {"text outside the BMP", mzComVariantC(u"a\U0001F600\u00e9")},
        {"empty text", mzComVariantC("")},
        {"array with holes", mzComVariantC(mixed)},
        {"empty array", mzComVariantC(mzComVariantArrayC())},
        {"64 levels", Nested(64)},
        {"vector", mzComVariantC::fromNativeValue(nativeTypeIdOf<vectorC3d<double>>(), &vector)},
        {"matrix", mzComVariantC::fromNativeValue(nativeTypeIdOf<matrixC4x4<double>>(), &matrix)},
        {"object", mzComVariantC(object)},
    };
    for (const Case& c : cases) {
        // Fresh for each case, since Adopt takes the handle over below. A crossing that fails ends
        // the test, while a difference found by ExpectSame lets the remaining cases run.
        mzVariantHandle out = nullptr;
        mzComPtrT<mzIException> e;
        ASSERT_EQ(session.roundTrip(c.value.handle(), &out, e), mzStatusOk) << c.name << ": " << Message(e);
        ExpectSame(c.value, Adopt(out), c.name);
    }

    // The native values keep their contents.
    mzVariantHandle out = nullptr;
    mzComPtrT<mzIException> e;
    const mzComVariantC m = mzComVariantC::fromNativeValue(nativeTypeIdOf<matrixC4x4<double>>(), &matrix);
    ASSERT_EQ(session.roundTrip(m.handle(), &out, e), mzStatusOk);
    // Starts zeroed, so the numbers checked below can only come from the conversion. The diagonal
    // was filled with i + 1, hence 3.0 at m[2][2].
    matrixC4x4<double> back{};
    ASSERT_EQ(Adopt(out).toNativeValue(nativeTypeIdOf<matrixC4x4<double>>(), &back), mzStatusOk);
    EXPECT_EQ(back.m[3][0], 7.25);
    EXPECT_EQ(back.m[2][2], 3.0);
}

TEST_F(ValueTest, LuaSeesTheSubtypes) {
    script::Session session(CoreServices());
    // The array keeps the variants alive during the run, because the session is given only their
    // handles.
    const mzComVariantC args[] = {mzComVariantC(int32_t{7}), mzComVariantC(7.0), mzComVariantC(),
                                  mzComVariantC(static_cast<mzIUnknown*>(nullptr)),
                                  mzComVariantC(u"\U0001F600")};
    // The integer and the double keep their Lua subtypes. The empty variant arrives as nil, but
    // the null object arrives as Null. The emoji has length 4 because # counts UTF-8 bytes, and
    // utf8.len gives 1 because it is a single code point.
    const mzComVariantC answer =
        Run(session, R"(
        local i, d, e, n, t = ...
        return math.type(i) .. " " .. math.type(d) .. " " .. tostring(e == nil) .. " " ..
               tostring(n == Null) .. " " .. #t .. " " .. utf8.len(t))",
            {args[0].handle(), args[1].handle(), args[2].handle(), args[3].handle(), args[4].handle()});
    mzComStringC text;
    ASSERT_EQ(answer.getString(text), mzStatusOk);
    EXPECT_EQ(text.toUtf8(), "integer float true true 4 1");
}

TEST_F(ValueTest, ArraysDeeperThan64LevelsAreRefused) {
    script::Session session(CoreServices());
    mzVariantHandle out = nullptr;
    mzComPtrT<mzIException> e;
    // The temporary lives until the end of the full expression, so its handle stays valid
    // throughout the call.
    EXPECT_NE(session.roundTrip(Nested(65).handle(), &out, e), mzStatusOk);
    EXPECT_NE(Message(e).find("deeper than 64"), std::string::npos) << Message(e);
    Adopt(out);

    // Lua-made arrays likewise.
    Run(session, "function Deep(n) local a = Array{1} for i = 2, n do a = Array{a} end return a end");
    // Deep is a global and survives between runs of one session. It starts with one level and the
    // loop from 2 to n adds n - 1 more, so Deep(64) just fits and Deep(65) is one too deep.
    EXPECT_EQ(Run(session, "return Deep(64)").type(), kVariantArray);
    const auto refused = Fails(session, "return Deep(65)");
    EXPECT_NE(Message(refused).find("deeper than 64"), std::string::npos) << Message(refused);
}

TEST_F(ValueTest, SymbolReferencesResolveAndRefMakesThem) {
    script::Session session(CoreServices());
    // A symbol of the bridge's own making stands for its value when it comes back.
    const mzComVariantC symbol = Run(session, "return Ref(9)");
    // On leaving Lua the symbol is still an object. Only passing it in again replaces it by the
    // integer it holds.
    ASSERT_EQ(symbol.type(), kVariantObject);
    mzVariantHandle out = nullptr;
    mzComPtrT<mzIException> e;
    ASSERT_EQ(session.roundTrip(symbol.handle(), &out, e), mzStatusOk);
    const mzComVariantC resolved = Adopt(out);
    EXPECT_EQ(resolved.type(), kVariantInt);
    int32_t nine = 0;
    EXPECT_EQ(resolved.getInt(nine), mzStatusOk);
    EXPECT_EQ(nine, 9);

    const mzComVariantC ref = Run(session, "return Ref('x')");
    // Native code can read the value through the symbol's own interface, with no trip back into
    // the session.
    mzComPtrT<mzScriptSymbolRefI> made;
    ASSERT_EQ(ref.getSymbol(made), mzStatusOk);
    mzComVariantC value;
    ASSERT_EQ(made->symbolValue(value), mzStatusOk);
    mzComStringC text;
    ASSERT_EQ(value.getString(text), mzStatusOk);
    EXPECT_EQ(text.toUtf8(), "x");
}

// A native object crossing again is the same Lua value while Lua holds it: raw equality and table
// keys see one object; another object stays apart; the object is let go once Lua drops it.
TEST_F(ValueTest, ANativeObjectIsOneLuaValueWhileLuaHoldsIt) {
    script::Session session(CoreServices());
    mzComPtrT<mzIDispatch> object(new NativeProxy);
    mzComPtrT<mzIDispatch> other(new NativeProxy);
    const mzComVariantC a(object);
    const mzComVariantC b(other);
    // Reads the current count: release returns what is left after undoing the addRef. The absolute
    // number depends on who else holds the object, so the test only compares it with a baseline.
    const auto counted = [&] {
        object->addRef();
        return object->release();
    };
    // Taken once the variant a exists, so its reference is part of the baseline and a later rise
    // comes from Lua.
    const uint32_t before = counted();
    // Kept across chunks, then pushed again: the same userdata; the other object stays apart.
    Run(session, "Kept = ... return 0", {a.handle()});
    // rawequal and table keys bypass metamethods, so they show one userdata and not merely two
    // wrappers that compare equal. Kept comes from the previous chunk.
    const mzComVariantC identities = Run(session, R"(
        local first, again, different = ...
        local seen = {[first] = "first"}
        return rawequal(first, again) and rawequal(first, Kept) and seen[again] == "first"
            and first == again and not rawequal(first, different) and first ~= different
            and seen[different] == nil)",
                                         {a.handle(), a.handle(), b.handle()});
    bool yes = false;
    ASSERT_EQ(identities.getBool(yes), mzStatusOk);
    EXPECT_TRUE(yes);
    EXPECT_GT(counted(), before) << "Lua holds the object";
    // Clearing the global drops the last Lua reference. Lua finalizes a userdata in one collection
    // and frees it in a later one, so two full collections are run.
    Run(session, "Kept = nil collectgarbage() collectgarbage() return 0");
    EXPECT_EQ(counted(), before) << "dropped by Lua, the object is let go";
    // Pushed anew after it was let go, it is a working object again; the same object pushed twice
    // is self also through the dot.
    const mzComVariantC sum = Run(session, "local o, again = ... return o:Add(2, 3) + o.Add(again, 2, 3) - 5",
                                  {a.handle(), a.handle()});
    // Each call gives 5, and 5 + 5 - 5 is 5. Were the second push not recognised as self, Add
    // would receive three arguments and NativeProxy would refuse it.
    int32_t five = 0;
    ASSERT_EQ(sum.getInt(five), mzStatusOk);
    EXPECT_EQ(five, 5);
}

TEST_F(ValueTest, ValuesThatDoNotCrossAreErrors) {
    script::Session session(CoreServices());
    // A plain table, unlike one made with Array or Dispatch, has no variant form, nor does a
    // function. The last case shows that array elements are held to the same rule.
    for (const char* code : {"return {1, 2}", "return function() end", "return Array{print}"}) {
        const auto e = Fails(session, code);
        EXPECT_EQ(Category(e), "Script") << code;
    }
}

} // namespace
} // namespace wq5test
