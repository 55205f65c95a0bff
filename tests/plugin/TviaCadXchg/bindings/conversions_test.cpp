#include "plugin/TviaCadXchg/bindings/forwarding.h"
#include "plugin/TviaCore/loader/mzcomdsp.h"
#include "tests/plugin/TviaCadXchg/bindings/binding_fixtures.h"
#include "tests/support/lua_script_objects.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

namespace wq5test {
namespace {

class Conversions : public ::testing::Test {
protected:
    InstalledCore core;
};

void ExpectUnknownDispatchType(const mzIDispatchC& object) {
    try {
        dispatchToProxy<cadObjectC>(object);
        ADD_FAILURE() << "no exception";
    } catch (const cadExceptionC& e) {
        EXPECT_EQ(e.getCode(), -1);
        EXPECT_EQ(e.getCategory().toUtf8(), "Proxies");
        EXPECT_EQ(e.getText().toUtf8(), "Unknown Dispatch Type");
    }
}

TEST_F(Conversions, ANativeProxyComesBackAsItselfWithoutAScriptCall) {
    auto* native = new NativeObject;
    const mzComPtrT<mzIDispatch> holder = Hold(native);
    EXPECT_EQ(native->addRef(), 2u);
    native->release();
    {
        const ProxyPtrT<cadObjectC> back = dispatchToProxy<cadObjectC>(mzIDispatchC(holder));
        EXPECT_EQ(back.get(), native);
        EXPECT_EQ(native->addRef(), 3u);
        native->release();
    }
    EXPECT_TRUE(native->log.empty());
    EXPECT_FALSE(dispatchToProxy<cadObjectC>(mzIDispatchC()));
    EXPECT_FALSE(variantToProxy<cadObjectC>(mzComVariantC(int32_t{5})));
    EXPECT_FALSE(variantToProxy<cadObjectC>(mzComVariantC()));
}

TEST_F(Conversions, TypeAnswersThatAreNotAcceptedGiveUnknownDispatchType) {
    struct Case {
        const char* what;
        std::function<void(RecordingFake&)> setUp;
        const char* lastError; // the thread's last error after the conversion, or null for none
    };
    const Case cases[] = {
        {"wrong case", [](RecordingFake& f) { f.answer("GetObjectType", mzComVariantC("cadobjectc")); },
         nullptr},
        {"no GetObjectType", [](RecordingFake&) {}, "no method GetObjectType"},
        {"a raised error", [](RecordingFake& f) { f.raise("GetObjectType", "S", "boom"); }, "boom"},
        {"a number", [](RecordingFake& f) { f.answer("GetObjectType", mzComVariantC(int32_t{5})); },
         "Error convert return value in method 'GetObjectType'"},
        {"another interface",
         [](RecordingFake& f) { f.answer("GetObjectType", mzComVariantC("cadVertexC")); }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingFake* fake = nullptr;
        const mzComPtrT<mzIDispatch> held = MakeFake(&fake);
        c.setUp(*fake);
        ExpectUnknownDispatchType(mzIDispatchC(held));
        EXPECT_EQ(fake->log, (std::vector<std::string>{"GetObjectType"}));
        const mzComPtrT<mzIException> last = mzComGetLastError();
        if (c.lastError) {
            EXPECT_EQ(Message(last), c.lastError);
        } else {
            EXPECT_FALSE(last);
        }
    }
}

TEST_F(Conversions, AScriptObjectOfTheObjectBaseIsWrappedAnewOnEveryConversion) {
    RecordingFake* fake = nullptr;
    const mzComPtrT<mzIDispatch> held = MakeFake(&fake);
    fake->answer("GetObjectType", mzComVariantC("cadObjectC"));
    const ProxyPtrT<cadObjectC> first = dispatchToProxy<cadObjectC>(mzIDispatchC(held));
    const ProxyPtrT<cadObjectC> second = dispatchToProxy<cadObjectC>(mzIDispatchC(held));
    ASSERT_TRUE(first && second);
    EXPECT_NE(first.get(), second.get());
    EXPECT_EQ(first->getDispatch().get(), held.get());
    // Back to a script value: the script object itself, which converts to a new wrapper of it.
    const mzComVariantC value = proxyToVariant(first);
    EXPECT_EQ(dispatchPtrFromVariant(value).get(), held.get());
    const ProxyPtrT<cadObjectC> third = variantToProxy<cadObjectC>(value);
    EXPECT_NE(third.get(), first.get());
    EXPECT_EQ(third->getDispatch().get(), held.get());
    EXPECT_TRUE(proxyToVariant(ProxyPtrT<cadObjectC>()).isEmpty());
}

// Conversions standing in for the interfaces whose bindings are not built here, one per entry.
std::array<int, kObjectConversionCount> g_reached{};
template <int I> ProxyPtrT<cadObjectC> Reached(const mzIDispatchC& object) {
    ++g_reached[I];
    return ProxyPtrT<cadObjectC>(new cadObjectVBST<cadObjectC>(object));
}
template <int... I>
std::array<objectConversionF, kObjectConversionCount> Recorders(std::integer_sequence<int, I...>) {
    return {&Reached<I>...};
}

TEST_F(Conversions, EachTypeNameReachesItsConversion) {
    const objectConversionS* table = objectConversions();
    const char* const kNames[] = {"cadObjectC",          "cadAttributeC",           "cadDocumentC",
                                  "cadModelDefinitionC", "cadModelRepresentationC", "cadFeatureDefinitionC",
                                  "cadGeometryC",        "cadGeometryItemC"};
    for (int i = 0; i < kObjectConversionCount; ++i)
        EXPECT_STREQ(table[i].typeName, kNames[i]);

    // The bound entries: the object base's wrapper and the attribute conversion.
    RecordingFake* fake = nullptr;
    const mzComPtrT<mzIDispatch> attribute = MakeFake(&fake);
    fake->answer("GetObjectType", mzComVariantC("cadAttributeC"));
    const ProxyPtrT<cadObjectC> converted = dispatchToProxy<cadObjectC>(mzIDispatchC(attribute));
    EXPECT_NE(dynamic_cast<cadAttributeC*>(converted.get()), nullptr);
    EXPECT_EQ(fake->log, (std::vector<std::string>{"GetObjectType", "GetObjectType"}));

    // Every entry, with recorders in place of the conversions.
    const auto recorders = Recorders(std::make_integer_sequence<int, kObjectConversionCount>());
    std::array<objectConversionF, kObjectConversionCount> saved{};
    for (int i = 0; i < kObjectConversionCount; ++i)
        saved[i] = setObjectConversion(kNames[i], recorders[i]);
    g_reached.fill(0);
    for (int i = 0; i < kObjectConversionCount; ++i) {
        SCOPED_TRACE(kNames[i]);
        RecordingFake* typed = nullptr;
        const mzComPtrT<mzIDispatch> held = MakeFake(&typed);
        typed->answer("GetObjectType", mzComVariantC(kNames[i]));
        const ProxyPtrT<cadObjectC> result = dispatchToProxy<cadObjectC>(mzIDispatchC(held));
        ASSERT_TRUE(result);
        EXPECT_EQ(result->getDispatch().get(), held.get());
        EXPECT_EQ(g_reached[i], 1);
    }
    for (int i = 0; i < kObjectConversionCount; ++i)
        EXPECT_EQ(setObjectConversion(kNames[i], saved[i]), recorders[i]);
    EXPECT_EQ(setObjectConversion("cadVertexC", recorders[0]), nullptr);
}

TEST_F(Conversions, TheAttributeConversionAcceptsOnlyItsOwnTypeAnswer) {
    RecordingFake* fake = nullptr;
    const mzComPtrT<mzIDispatch> held = MakeFake(&fake);
    fake->answer("GetObjectType", mzComVariantC("cadattributec"));
    EXPECT_THROW(dispatchToProxy<cadAttributeC>(mzIDispatchC(held)), cadExceptionC);
    // A native proxy of another interface is asked like a script object.
    auto* native = new NativeObject;
    const mzComPtrT<mzIDispatch> holder = Hold(native);
    EXPECT_THROW(dispatchToProxy<cadAttributeC>(mzIDispatchC(holder)), cadExceptionC);
    EXPECT_EQ(native->log, (std::vector<std::string>{"GetObjectType"}));
}

class NativeAttribute : public NativeOf<cadAttributeC> {
public:
    int32_t GetAttributeClass() override { return 0; }
    int32_t GetAttributeType() override { return 0; }
    bool IsReadOnly() override { return true; }
    mzComVariantC GetValue() override { return {}; }
    int32_t SetValue(const mzComVariantC&) override { return 0; }
};

// An attribute from a script value: the script's own attribute is wrapped and called by name, a
// native attribute comes back as itself, an object of another kind is refused and no object gives
// none.
TEST_F(Conversions, AnAttributeFromAScriptValueIsTheScriptsOwnOrTheNativeOne) {
    LuaScripts lua;
    const mzComPtrT<mzIDispatch> script = lua.object(
        "return Dispatch{ GetObjectType = function() return 'cadAttributeC' end,"
        " GetName = function() return 'Weight' end, GetValue = function(self) return self.value end,"
        " SetValue = function(self, v) self.value = v return 1 end,"
        " GetAttributeType = function() return 4 end, value = 2.5 }");
    ASSERT_TRUE(script) << Message(lua.lastError);
    const ProxyPtrT<cadAttributeC> attribute = variantToProxy<cadAttributeC>(mzComVariantC(script));
    ASSERT_TRUE(attribute);
    EXPECT_EQ(attribute->getDispatch().get(), script.get());
    EXPECT_EQ(attribute->GetName().toUtf8(), "Weight");
    EXPECT_EQ(attribute->GetAttributeType(), 4);
    EXPECT_EQ(attribute->SetValue(mzComVariantC(7.0)), 1);
    double value = 0;
    EXPECT_EQ(attribute->GetValue().toDouble(value), 0);
    EXPECT_EQ(value, 7.0);
    EXPECT_EQ(
        LuaScripts::calledNames(script.get()),
        (std::vector<std::string>{"GetObjectType", "GetName", "GetAttributeType", "SetValue", "GetValue"}));

    auto* native = new NativeAttribute;
    const mzComPtrT<mzIDispatch> nativeHeld = Hold(native);
    EXPECT_EQ(variantToProxy<cadAttributeC>(mzComVariantC(nativeHeld)).get(), native);

    const mzComPtrT<mzIDispatch> document = lua.object(LuaTypedObject("cadDocumentC"));
    try {
        variantToProxy<cadAttributeC>(mzComVariantC(document));
        ADD_FAILURE() << "no exception";
    } catch (const cadExceptionC& e) {
        EXPECT_EQ(e.getText().toUtf8(), "Unknown Dispatch Type");
    }
    EXPECT_FALSE(variantToProxy<cadAttributeC>(mzComVariantC()));
}

} // namespace
} // namespace wq5test
