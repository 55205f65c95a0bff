#include "plugin/TviaCadXchg/bindings/forwarding.h"
#include "plugin/TviaCadXchg/bindings/thunks.h"
#include "tests/plugin/TviaCadXchg/bindings/binding_fixtures.h"

#include <gtest/gtest.h>

#include <functional>

namespace wq5test {
namespace {

class Bindings : public ::testing::Test {
protected:
    InstalledCore core;
};

// A fake that answers as a script object of the type, named Bore (or the given name) and valid.
mzComPtrT<mzIDispatch> TypedFake(const char* type, RecordingFake** raw, const char* name = "Bore") {
    mzComPtrT<mzIDispatch> held = MakeFake(raw);
    (*raw)->answer("GetObjectType", mzComVariantC(type)).answer("GetName", mzComVariantC(name));
    (*raw)->answer("IsValid", mzComVariantC(true));
    return held;
}

// --- Forwarded calls

TEST_F(Bindings, AForwarderOverANullScriptObjectFailsEveryCallWithCallOnNullObject) {
    cadObjectVBST<cadObjectC> wrapper{mzIDispatchC()};
    EXPECT_FALSE(wrapper.getDispatch());
    const std::vector<std::pair<const char*, std::function<void()>>> calls = {
        {"GetName", [&] { wrapper.GetName(); }},
        {"IsValid", [&] { wrapper.IsValid(); }},
        {"GetScriptingRoot", [&] { wrapper.GetScriptingRoot(); }},
        {"GetAttributes", [&] { wrapper.GetAttributes(); }},
        {"GetAttributesFilteredByFlags", [&] { wrapper.GetAttributesFilteredByFlags(1, 2, 3); }},
        {"GetAttributesFilteredByName", [&] { wrapper.GetAttributesFilteredByName(mzComStringC("a")); }},
        {"AddAttribute/4", [&] { wrapper.AddAttribute(mzComStringC("a"), 1, 2, mzComVariantC()); }},
        {"AddAttribute/5",
         [&] { wrapper.AddAttribute(mzComStringC("a"), 1, 2, mzComVariantC(), mzIDispatchC()); }},
        {"ToString", [&] { wrapper.ToString(); }},
    };
    for (const auto& [name, call] : calls) {
        SCOPED_TRACE(name);
        try {
            call();
            ADD_FAILURE() << "no exception";
        } catch (const mzComPtrT<mzIException>& e) {
            EXPECT_EQ(Category(e), "Invoke");
            EXPECT_EQ(Message(e), "Call on NULL object");
        }
    }
    // The type of the object level is its own answer, without a call.
    EXPECT_EQ(wrapper.GetObjectType().toUtf8(), "cadObjectC");
}

TEST_F(Bindings, ToStringAsksNameAndValidityOfTheScriptAndTheTypeOfTheWrapperLevel) {
    RecordingFake* fake = nullptr;
    const mzComPtrT<mzIDispatch> held = TypedFake("cadObjectC", &fake);
    cadObjectVBST<cadObjectC> object{mzIDispatchC(held)};
    EXPECT_EQ(object.ToString().toUtf8(), "cadObjectC{ Valid: 1, Name: Bore }");
    EXPECT_EQ(fake->log, (std::vector<std::string>{"GetName", "IsValid"}));

    RecordingFake* attributeFake = nullptr;
    const mzComPtrT<mzIDispatch> attributeHeld = TypedFake("cadAttributeC", &attributeFake, "Weight");
    attributeFake->answer("IsValid", mzComVariantC(false));
    cadAttributeVBST<cadAttributeC> attribute{mzIDispatchC(attributeHeld)};
    EXPECT_EQ(attribute.ToString().toUtf8(), "cadAttributeC{ Valid: 0, Name: Weight }");
    EXPECT_EQ(attributeFake->log, (std::vector<std::string>{"GetName", "IsValid", "GetObjectType"}));
}

TEST_F(Bindings, FailedForwardedCallsThrowTheRecordedExceptionOrTheExecuteError) {
    RecordingFake* fake = nullptr;
    const mzComPtrT<mzIDispatch> held = MakeFake(&fake);
    fake->raise("GetName", "S", "D").answer("IsValid", mzComVariantC("x")).failQuietly("GetAttributes");
    fake->answer("GetAttributesFilteredByName", mzComVariantC(int32_t{4}));
    cadObjectVBST<cadObjectC> object{mzIDispatchC(held)};
    ExpectScriptErrors({
        {"the script's own error", [&] { object.GetName(); }, "S", "D"},
        {"a bool read of a text", [&] { object.IsValid(); }, "Typeconversion",
         "Error convert return value in method 'IsValid'"},
        {"an array read of a number", [&] { object.GetAttributesFilteredByName(mzComStringC("n")); },
         "Typeconversion", "Error convert return value in method 'GetAttributesFilteredByName'"},
    });
    try {
        object.GetAttributes();
        ADD_FAILURE() << "no exception";
    } catch (const proxyExecuteExceptionC& e) {
        EXPECT_EQ(e.code, 1);
        EXPECT_EQ(e.category.toUtf8(), "Scripting");
        EXPECT_EQ(e.message.toUtf8(), "DSP Exception");
    }
}

TEST_F(Bindings, ForwardersPassTheirArgumentsInOrderAndConvertTheirAnswers) {
    RecordingFake* fake = nullptr;
    const mzComPtrT<mzIDispatch> held = MakeFake(&fake);
    fake->answer("GetAttributesFilteredByFlags", mzComVariantC(mzComVariantArrayC()));
    cadObjectVBST<cadObjectC> object{mzIDispatchC(held)};
    object.GetAttributesFilteredByFlags(1, 2, 3);
    ASSERT_EQ(fake->lastArguments.count(), 3);
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_TRUE(fake->lastArguments.at(i).equals(mzComVariantC(i + 1)));
    EXPECT_EQ(fake->lastFlags, kInvokeMethod);

    // AddAttribute: an attribute answer arrives as an attribute, an empty answer as null, any other
    // kind is refused.
    RecordingFake* attributeFake = nullptr;
    const mzComPtrT<mzIDispatch> attribute = TypedFake("cadAttributeC", &attributeFake);
    RecordingFake* plainFake = nullptr;
    const mzComPtrT<mzIDispatch> plain = TypedFake("cadObjectC", &plainFake);
    fake->answer("AddAttribute", mzComVariantC(attribute));
    const ProxyPtrT<cadAttributeC> added =
        object.AddAttribute(mzComStringC("W"), 1, 2, mzComVariantC(int32_t{7}), mzIDispatchC(plain));
    ASSERT_TRUE(added);
    EXPECT_EQ(added->getDispatch().get(), attribute.get());
    ASSERT_EQ(fake->lastArguments.count(), 5);
    EXPECT_TRUE(fake->lastArguments.at(3).equals(mzComVariantC(int32_t{7})));
    EXPECT_TRUE(fake->lastArguments.at(4).hasObject());
    object.AddAttribute(mzComStringC("W"), 1, 2, mzComVariantC(), mzIDispatchC());
    EXPECT_FALSE(fake->lastArguments.at(4).hasObject());

    fake->answer("AddAttribute", mzComVariantC());
    EXPECT_FALSE(object.AddAttribute(mzComStringC("W"), 1, 2, mzComVariantC()));
    EXPECT_EQ(fake->lastArguments.count(), 4);

    fake->answer("AddAttribute", mzComVariantC(plain));
    try {
        object.AddAttribute(mzComStringC("W"), 1, 2, mzComVariantC());
        ADD_FAILURE() << "no exception";
    } catch (const cadExceptionC& e) {
        EXPECT_EQ(e.getCode(), -1);
        EXPECT_EQ(e.getCategory().toUtf8(), "Proxies");
        EXPECT_EQ(e.getText().toUtf8(), "Unknown Dispatch Type");
    }
}

TEST_F(Bindings, TheLastReleaseOfAForwarderReleasesItsScriptObjectOnce) {
    RecordingFake* fake = nullptr;
    mzComPtrT<mzIDispatch> held = MakeFake(&fake);
    {
        ProxyPtrT<cadObjectC> wrapper(new cadObjectVBST<cadObjectC>(mzIDispatchC(held)));
        EXPECT_EQ(fake->addRef(), 3u);
        fake->release();
    }
    EXPECT_EQ(fake->addRef(), 2u);
    fake->release();
}

// --- Identifiers

TEST_F(Bindings, QueryInterfaceAnswersTheChainOfInterfaceNamesWithoutCase) {
    RecordingFake* fake = nullptr;
    const mzComPtrT<mzIDispatch> held = TypedFake("cadAttributeC", &fake);
    ProxyPtrT<cadAttributeC> attribute(new cadAttributeVBST<cadAttributeC>(mzIDispatchC(held)));
    struct Case {
        const char* id;
        mzStatus status;
    };
    for (const Case& c : {Case{"cadattributec", 0}, Case{"cadAttributeC", 0}, Case{"CADOBJECTC", 0},
                          Case{"cadDocumentC", 1}}) {
        SCOPED_TRACE(c.id);
        mzComPtrT<mzIUnknown> out;
        EXPECT_EQ(attribute->queryInterface(mzIIDS(c.id), out), c.status);
        EXPECT_EQ(out.get() != nullptr, c.status == 0);
        if (out) {
            EXPECT_EQ(out.get(), static_cast<mzIUnknown*>(static_cast<mzIDispatch*>(attribute.get())));
        }
    }
    EXPECT_TRUE(fake->log.empty());
}

TEST_F(Bindings, ANativePointerConversionTakesOnlyNativeProxiesOfTheKind) {
    auto* native = new NativeObject;
    const mzComPtrT<mzIDispatch> holder = Hold(native);
    RecordingFake* fake = nullptr;
    const mzComPtrT<mzIDispatch> script = TypedFake("cadObjectC", &fake);

    ProxyPtrT<cadObjectC> object = proxyFromNative<cadObjectC>(holder.get());
    EXPECT_EQ(object.get(), native);
    EXPECT_FALSE(proxyFromNative<cadAttributeC>(holder.get()));
    EXPECT_FALSE(proxyFromNative<cadObjectC>(script.get()));
    EXPECT_FALSE(proxyFromNative<cadObjectC>(nullptr));
    assignFromNative(object, script.get());
    EXPECT_FALSE(object);
    EXPECT_TRUE(fake->log.empty());
    EXPECT_TRUE(native->log.empty());
}

} // namespace
} // namespace wq5test
