#include "plugin/TviaCadXchg/bindings/forwarding.h"
#include "plugin/TviaCadXchg/bindings/thunks.h"
#include "plugin/TviaCore/loader/mzcomdsp.h"
#include "tests/plugin/TviaCadXchg/bindings/binding_fixtures.h"

#include <gtest/gtest.h>

namespace wq5test {
namespace {

struct Call {
    mzStatus status = 0;
    mzComVariantC result;
    mzComPtrT<mzIException> error;
};

class Tables : public ::testing::Test {
protected:
    Call call(const char* name, const mzComVariantArrayC& args, uint32_t flags = kInvokeMethod) {
        Call c;
        c.status = holder->invokeByName(mzComStringC(name), flags, args, c.result, c.error);
        return c;
    }
    InstalledCore core;
    DerivedObject* object = new DerivedObject;
    mzComPtrT<mzIDispatch> holder = Hold(object);
};

TEST_F(Tables, ScriptCallsReachTheRowOfTheirNameCountAndKind) {
    RecordingFake* fake = nullptr;
    const mzComPtrT<mzIDispatch> script = MakeFake(&fake);
    const mzComVariantC a("a");
    const mzComVariantC n(int32_t{1});
    struct Case {
        const char* name;
        uint32_t kind;
        mzComVariantArrayC args;
        mzStatus status;
        std::vector<std::string> log;
        std::string result;
    };
    const Case cases[] = {
        {"getname", kInvokeMethod, Args({}), 0, {"GetName"}, "Native"},
        {"GetName", kInvokeGet, Args({}), 4, {}, ""},
        {"GetName", kInvokeMethod, Args({a}), 4, {}, ""},
        {"AddAttribute", kInvokeMethod, Args({a, n, n, n}), 0, {"AddAttribute4(a)"}, ""},
        {"addattribute",
         kInvokeMethod,
         Args({a, n, n, n, mzComVariantC(script)}),
         0,
         {"AddAttribute5(a,object)"},
         ""},
        {"AddAttribute",
         kInvokeMethod,
         Args({a, n, n, n, mzComVariantC()}),
         0,
         {"AddAttribute5(a,null)"},
         ""},
        {"GetAttributesFilteredByFlags",
         kInvokeMethod,
         Args({n, mzComVariantC(int32_t{2}), mzComVariantC(int32_t{3})}),
         0,
         {"GetAttributesFilteredByFlags(1,2,3)"},
         ""},
        {"ToString",
         kInvokeMethod,
         Args({}),
         0,
         {"GetName", "IsValid", "GetObjectType"},
         "cadObjectC{ Valid: 1, Name: Native }"},
        {"IsValid", kInvokeMethod, Args({}), 0, {"IsValid"}, "true"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "/" + std::to_string(c.args.count()));
        object->log.clear();
        const Call r = call(c.name, c.args, c.kind);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(object->log, c.log);
        if (!c.result.empty()) {
            EXPECT_EQ(r.result.asString().toUtf8(), c.result);
        }
    }
    EXPECT_TRUE(fake->log.empty());
}

TEST_F(Tables, AFailedConversionFallsThroughToTheNextRowAndTheLastNamesItsParameter) {
    // The derived row takes a number; a text falls through to the object base's row.
    EXPECT_EQ(call("GetAttributesFilteredByName", Args({mzComVariantC(int32_t{5})})).status, 0u);
    EXPECT_EQ(call("GetAttributesFilteredByName", Args({mzComVariantC("abc")})).status, 0u);
    EXPECT_EQ(object->log, (std::vector<std::string>{"ByNumber(5)", "GetAttributesFilteredByName(abc)"}));

    struct Case {
        const char* name;
        mzComVariantArrayC args;
        const char* mismatch;
    };
    const Case cases[] = {
        {"GetAttributesFilteredByFlags",
         Args({mzComVariantC(int32_t{1}), mzComVariantC("x"), mzComVariantC(int32_t{3})}),
         "type mismatch on parameter 2"},
        // Fetched last to first: the second argument fails first.
        {"Pair", Args({mzComVariantC("x"), mzComVariantC("y")}), "type mismatch on parameter 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        object->log.clear();
        const Call r = call(c.name, c.args);
        EXPECT_EQ(r.status, 1u);
        EXPECT_EQ(Message(r.error).rfind(c.mismatch, 0), 0u) << Message(r.error);
        EXPECT_TRUE(object->log.empty());
    }
    EXPECT_EQ(
        call("Pair", Args({mzComVariantC(int32_t{9}), mzComVariantC(int32_t{4})})).result.asString().toUtf8(),
        "5");
}

TEST_F(Tables, AProxyLayerExceptionReachesTheCallerWithItsCodeCategoryAndText) {
    object->nameFailure = cadExceptionC(5, mzComStringC("Cat"), mzComStringC("Txt"));
    RecordingFake* fake = nullptr;
    const mzComPtrT<mzIDispatch> document = MakeFake(&fake);
    fake->answer("GetObjectType", mzComVariantC("Unknown"));
    struct Case {
        const char* name;
        mzComVariantArrayC args;
        const char* category;
        const char* message;
        int32_t code;
    };
    const Case cases[] = {
        {"GetName", Args({}), "Cat", "Txt", 5},
        // The conversion of an argument inside the thunk.
        {"Adopt", Args({mzComVariantC(document)}), "Proxies", "Unknown Dispatch Type", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Call r = call(c.name, c.args);
        // The runtime answers a failed member with 1; the code travels in the exception.
        EXPECT_EQ(r.status, 1u);
        EXPECT_EQ(Category(r.error), c.category);
        EXPECT_EQ(Message(r.error), c.message);
        int32_t code = 0;
        ASSERT_TRUE(r.error);
        r.error->getCode(code);
        EXPECT_EQ(code, c.code);
    }
    EXPECT_EQ(call("Adopt", Args({mzComVariantC()})).status, 0u);
    EXPECT_EQ(object->log.back(), "Adopt(null)");
}

// A list's rows reach the table in the order of their numbers, not of the list; a row numbered 0
// leaves no entry, and the end row follows the last numbered one.
TEST(MemberLists, TheTableFollowsTheRowNumbers) {
    constexpr numberedRowS rows[] = {
        {3, memberRow<&cadAttributeC::SetValue, argVariant>("SetValue")},
        {0, memberRow<&cadAttributeC::GetValue, noRow>("GetValue")},
        {1, memberRow<&cadAttributeC::IsReadOnly>("IsReadOnly")},
        {2, memberRow<&cadAttributeC::GetAttributeType>("GetAttributeType")},
    };
    constexpr auto table = numberedTable<numberedRowCount(rows)>(rows);
    static_assert(table.size() == 4);
    const char* const names[] = {"IsReadOnly", "GetAttributeType", "SetValue"};
    const int32_t counts[] = {0, 0, 1};
    for (int i = 0; i < 3; ++i) {
        EXPECT_STREQ(table[i].name, names[i]);
        EXPECT_EQ(table[i].argCount, counts[i]);
        EXPECT_EQ(table[i].kind, kProxyCall);
        EXPECT_NE(table[i].thunk, nullptr);
    }
    EXPECT_EQ(table[3].name, nullptr);
    EXPECT_EQ(table[3].thunk, nullptr);

    // The attribute's own list gives its table the same rows.
    const proxyMethodEntryS* row = cadAttributeC::methodTable();
    const char* const listed[] = {"GetAttributeClass", "GetAttributeType", "IsReadOnly", "GetValue",
                                  "SetValue"};
    for (const char* name : listed)
        EXPECT_STREQ((row++)->name, name);
    EXPECT_EQ(row->name, nullptr);
}

TEST_F(Tables, AThunkWithANullTargetOnlyAnswersItsSignature) {
    proxyArgumentListC none;
    proxyAutoTypeCastC result;
    proxySignatureT signature = nullptr;
    thunkT<&cadAttributeC::SetValue, argVariant>::thunk(nullptr, none, result, signature, false);
    ASSERT_NE(signature, nullptr);
    EXPECT_EQ(*signature[0], typeid(int32_t*));
    EXPECT_EQ(*signature[1], typeid(mzComVariantC*));
    EXPECT_EQ(signature[2], nullptr);
    EXPECT_TRUE(result.value.isEmpty());
    // Every row of the object base's table: one element per argument after the result.
    const proxyMethodEntryS* row = cadObjectC::methodTable();
    int rows = 0;
    for (; row->thunk; ++row, ++rows) {
        SCOPED_TRACE(row->name);
        proxySignatureT s = nullptr;
        row->thunk(nullptr, none, result, s, false);
        ASSERT_NE(s, nullptr);
        int32_t elements = 0;
        while (s[elements])
            ++elements;
        EXPECT_EQ(elements, row->argCount + 1);
        EXPECT_EQ(row->kind, kProxyCall);
    }
    EXPECT_EQ(rows, 10);
    EXPECT_TRUE(object->log.empty());
}

} // namespace
} // namespace wq5test
