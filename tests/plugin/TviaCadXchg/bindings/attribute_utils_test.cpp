#include "plugin/TviaCadXchg/bindings/attribute_utils.h"
#include "tests/plugin/TviaCadXchg/bindings/binding_fixtures.h"

#include <gtest/gtest.h>

namespace wq5test {
namespace {

// A native utility object that records the operation and the arguments it received.
class NativeUtils : public cadAttributeUtilsC {
public:
    mzIDispatchC getDispatch() override {
        return mzIDispatchC(mzComPtrT<mzIDispatch>(static_cast<mzIDispatch*>(this)));
    }
    mzComVariantArrayC Record(std::string what) {
        log.push_back(std::move(what));
        return {};
    }
    mzComVariantArrayC GetAttributes(const ProxyPtrT<cadObjectC>&) override { return Record("All"); }
    mzComVariantArrayC GetAttributesRecursive(const ProxyPtrT<cadObjectC>&) override {
        return Record("AllR");
    }
    mzComVariantArrayC GetAttributesFiltered(const ProxyPtrT<cadObjectC>&, int32_t, int32_t) override {
        return Record("F2");
    }
    mzComVariantArrayC GetAttributesFilteredRecursive(const ProxyPtrT<cadObjectC>&, int32_t,
                                                      int32_t) override {
        return Record("F2R");
    }
    mzComVariantArrayC GetAttributesFiltered(const ProxyPtrT<cadObjectC>&, int32_t, int32_t,
                                             int32_t) override {
        return Record("F3");
    }
    mzComVariantArrayC GetAttributesFilteredRecursive(const ProxyPtrT<cadObjectC>&, int32_t, int32_t,
                                                      int32_t) override {
        return Record("F3R");
    }
    mzComVariantArrayC GetAttributesByName(const ProxyPtrT<cadObjectC>&, const mzComStringC&) override {
        return Record("N");
    }
    mzComVariantArrayC GetAttributesByNameRecursive(const ProxyPtrT<cadObjectC>&,
                                                    const mzComStringC&) override {
        return Record("NR");
    }
    mzComVariantArrayC GetAttributesByNameFiltered(const ProxyPtrT<cadObjectC>&, const mzComStringC&, int32_t,
                                                   int32_t) override {
        return Record("NF2");
    }
    mzComVariantArrayC GetAttributesByNameFilteredRecursive(const ProxyPtrT<cadObjectC>&,
                                                            const mzComStringC& name, int32_t a,
                                                            int32_t b) override {
        return Record("NF2R(" + name.toUtf8() + "," + std::to_string(a) + "," + std::to_string(b) + ")");
    }
    mzComVariantArrayC GetAttributesByNameFiltered(const ProxyPtrT<cadObjectC>&, const mzComStringC&, int32_t,
                                                   int32_t, int32_t) override {
        return Record("NF3");
    }
    mzComVariantArrayC GetAttributesByNameFilteredRecursive(const ProxyPtrT<cadObjectC>&, const mzComStringC&,
                                                            int32_t, int32_t, int32_t) override {
        return Record("NF3R");
    }
    mzComVariantArrayC GetModelRepresentationAttributesCombined(const ProxyPtrT<cadModelRepresentationC>&,
                                                                int32_t, int32_t) override {
        return Record("Combined");
    }
    std::vector<std::string> log;
};

class AttributeUtils : public ::testing::Test {
protected:
    mzStatus call(const char* name, const mzComVariantArrayC& args) {
        result.clear();
        error.release();
        return held->invokeByName(mzComStringC(name), kInvokeMethod, args, result, error);
    }
    InstalledCore core;
    NativeUtils* utils = new NativeUtils;
    mzComPtrT<mzIDispatch> held = Hold(utils);
    NativeObject* object = new NativeObject;
    mzComPtrT<mzIDispatch> objectHeld = Hold(object);
    mzComVariantC result;
    mzComPtrT<mzIException> error;
};

TEST_F(AttributeUtils, TheDoubleSRowsReachTheOperationAndObjectsMustBeNative) {
    const mzComVariantC native(objectHeld);
    const mzComVariantC one(int32_t{1});
    const mzComVariantC two(int32_t{2});
    const mzComVariantC name("Mass");
    ASSERT_EQ(call("GetAttributessByNameFilteredRecursive", Args({native, name, one, two})), 0);
    EXPECT_EQ(utils->log, std::vector<std::string>{"NF2R(Mass,1,2)"});
    ASSERT_EQ(call("GetAttributessByNameFilteredRecursive", Args({native, name, one, two, one})), 0);
    // The operation's own spelling has no row.
    EXPECT_NE(call("GetAttributesByNameFilteredRecursive", Args({native, name, one, two})), 0);
    EXPECT_EQ(utils->log.size(), 2u);

    // A script object, a number or an empty value is no native proxy: a mismatch on parameter 1.
    RecordingFake* fake = nullptr;
    const mzComPtrT<mzIDispatch> script = MakeFake(&fake);
    for (const mzComVariantC& notNative : {mzComVariantC(script), one, mzComVariantC()}) {
        EXPECT_NE(call("GetAttributes", Args({notNative})), 0);
        ASSERT_TRUE(error);
        EXPECT_NE(Message(error).find("parameter 1"), std::string::npos) << Message(error);
    }
    EXPECT_TRUE(fake->log.empty());
    EXPECT_EQ(utils->log.size(), 2u);
}

TEST_F(AttributeUtils, TheForwarderPassesTheObjectsScriptObjectAndReadsOnlyArrays) {
    RecordingFake* service = nullptr;
    const mzComPtrT<mzIDispatch> serviceHeld = MakeFake(&service);
    const ProxyPtrT<cadAttributeUtilsC> forwarder(new cadAttributeUtilsVBSC(mzIDispatchC(serviceHeld)));
    const ProxyPtrT<cadObjectC> document(object);

    service->answer("GetAttributesByNameFilteredRecursive", mzComVariantC(Args({mzComVariantC("a")})));
    EXPECT_EQ(forwarder->GetAttributesByNameFilteredRecursive(document, mzComStringC("n"), 1, 2).count(), 1);
    EXPECT_EQ(service->log, std::vector<std::string>{"GetAttributesByNameFilteredRecursive"});
    ASSERT_EQ(service->lastArguments.count(), 4);
    mzComPtrT<mzIDispatch> passed;
    ASSERT_EQ(service->lastArguments.at(0).getDispatch(passed), 0);
    EXPECT_EQ(passed.get(), objectHeld.get());

    // A non-array answer is an empty list without an error.
    service->answer("GetAttributes", mzComVariantC(int32_t{7}));
    EXPECT_EQ(forwarder->GetAttributes(document).count(), 0);
    // Without a service every call is a call on a null object.
    const ProxyPtrT<cadAttributeUtilsC> missing(new cadAttributeUtilsVBSC(mzIDispatchC()));
    try {
        missing->GetAttributesRecursive(document);
        ADD_FAILURE() << "no exception";
    } catch (const mzComPtrT<mzIException>& e) {
        EXPECT_EQ(Message(e), "Call on NULL object");
    }
}

} // namespace
} // namespace wq5test
