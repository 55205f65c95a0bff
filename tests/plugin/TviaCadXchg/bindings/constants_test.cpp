// The constant factory over a recording fake and without its framework object: lenient codes,
// strict lists, and the rows in their own order.
#include "plugin/TviaCadXchg/bindings/constant_factory.h"
#include "tests/plugin/TviaCadXchg/bindings/binding_fixtures.h"

#include <gtest/gtest.h>

namespace wq5test {
namespace {

class Constants : public ::testing::Test {
protected:
    InstalledCore core;
    RecordingFake* fake = nullptr;
    mzComPtrT<mzIDispatch> script = MakeFake(&fake);
    cadConstantFactoryVBSC* factory = new cadConstantFactoryVBSC(mzIDispatchC(script));
    mzComPtrT<mzIDispatch> held = Hold(factory);
};

TEST_F(Constants, WithoutTheFrameworkObjectTheWrapperExistsAndEveryCallFails) {
    const ProxyPtrT<cadConstantFactoryC> missing(new cadConstantFactoryVBSC);
    EXPECT_FALSE(missing->getDispatch());
    ExpectScriptErrors({
        {"constant", [&] { missing->GetModelTypeConstant(mzComStringC("PART")); }, "Invoke",
         "Call on NULL object"},
        {"list", [&] { missing->GetModelTypes(); }, "Invoke", "Call on NULL object"},
    });
}

TEST_F(Constants, ACodeIsTheAnswerReadLenientlyAndNoNumberIsZero) {
    struct Case {
        mzComVariantC answer;
        int32_t code;
    };
    for (const Case& c : {Case{mzComVariantC(int32_t{2}), 2}, Case{mzComVariantC("4"), 4},
                          Case{mzComVariantC(), 0}, Case{mzComVariantC("PART"), 0}}) {
        fake->answer("GetModelTypeConstant", c.answer);
        EXPECT_EQ(factory->GetModelTypeConstant(mzComStringC("PART")), c.code);
    }
    ASSERT_EQ(fake->lastArguments.count(), 1);
    EXPECT_EQ(fake->lastArguments.at(0).asString().toUtf8(), "PART");
    fake->raise("GetAttributeTypeConstant", "Factory", "no such name");
    ExpectScriptErrors({{"raised", [&] { factory->GetAttributeTypeConstant(mzComStringC("X")); }, "Factory",
                         "no such name"}});
}

TEST_F(Constants, AListMustBeAnArrayAndItsElementsAreReadAsTexts) {
    fake->answer("GetAttributeClasses",
                 mzComVariantC(Args({mzComVariantC("CAD"), mzComVariantC(), mzComVariantC("PLM")})));
    const pageMemC<mzComStringC> names = factory->GetAttributeClasses();
    ASSERT_EQ(names.size(), 3);
    EXPECT_EQ(names[0].toUtf8(), "CAD");
    EXPECT_EQ(names[1].toUtf8(), "");
    EXPECT_EQ(names[2].toUtf8(), "PLM");

    fake->answer("GetAttributeTypes", mzComVariantC("CAD"));
    try {
        factory->GetAttributeTypes();
        ADD_FAILURE() << "no exception";
    } catch (const mzComPtrT<mzIException>& e) {
        EXPECT_EQ(Category(e), "Typeconversion");
        EXPECT_NE(Message(e).find("GetAttributeTypes"), std::string::npos) << Message(e);
    }
}

TEST_F(Constants, TheRowsListFirstAndReadTheirNameBeforeCallingTheFactory) {
    const char* const order[] = {"GetAttributeClasses",      "GetAttributeTypes",
                                 "GetFeatureStates",         "GetModelTypes",
                                 "GetRepresentationTypes",   "GetAttributeClassConstant",
                                 "GetAttributeTypeConstant", "GetFeatureStatusConstant",
                                 "GetModelTypeConstant",     "GetRepresentationTypeConstant"};
    const proxyMethodEntryS* row = cadConstantFactoryC::methodTable();
    for (const char* name : order) {
        ASSERT_NE(row->name, nullptr);
        EXPECT_STREQ(row->name, name);
        ++row;
    }
    EXPECT_EQ(row->name, nullptr);

    mzComVariantC result;
    mzComPtrT<mzIException> error;
    fake->answer("GetModelTypes", mzComVariantC(Args({mzComVariantC("PART"), mzComVariantC(int32_t{3})})));
    ASSERT_EQ(held->invokeByName(mzComStringC("GetModelTypes"), kInvokeMethod, Args({}), result, error),
              mzStatusOk);
    mzComVariantArrayC array;
    ASSERT_EQ(result.getVariantArray(array), mzStatusOk);
    ASSERT_EQ(array.count(), 2);
    EXPECT_EQ(array.at(1).asString().toUtf8(), "3");
    EXPECT_TRUE(array.at(1).isString());

    fake->log.clear();
    EXPECT_NE(held->invokeByName(mzComStringC("GetModelTypeConstant"), kInvokeMethod,
                                 Args({mzComVariantC(Args({}))}), result, error),
              mzStatusOk);
    EXPECT_TRUE(fake->log.empty()) << "a name that is no text never reaches the factory";
}

} // namespace
} // namespace wq5test
