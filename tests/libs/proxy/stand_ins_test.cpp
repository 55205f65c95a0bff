// The attribute utilities and the native check-in over the catalog's Lua stand-ins of their
// framework services, built through the component engine as in the plug-in.
#include "TviaCadComm/TviaCadCommVBS.h"
#include "libs/proxy/bindings/attribute_utils.h"
#include "libs/proxy/bindings/forwarding.h"
#include "tests/TviaCadComm/framework_fixture.h"
#include "tests/libs/proxy/binding_fixtures.h"

#include <gtest/gtest.h>

namespace wq5test {
namespace {

// Each test gets a setup folder holding a copy of the script package. The copy has to come before
// the module is loaded, because the load needs the scripts in place.
class StandIns : public CatalogSetupTest {
public:
    StandIns() {
        std::filesystem::create_directories(setupFolder / "scripts");
        std::filesystem::copy(std::filesystem::path(WQ5_SOURCE_DIR) / "platform/catalog/script/package",
                              setupFolder / "scripts" / "package", std::filesystem::copy_options::recursive);
        EXPECT_TRUE(
            TviaCadComm::loadVBSModule(mzComStringC("package.cadproxy.core"), mzComStringC("cadproxy")));
    }
    // Another object of the stand-in's class: it shares the record of calls and answers.
    static mzIDispatchC Record(const char* className) {
        const mzIDispatchC record = mzIDispatchC::create(className);
        EXPECT_TRUE(record);
        // The record is shared by the whole class, so calls and answers left by an earlier user
        // are cleared before a test adds its own.
        forwardRaw(record, "Reset");
        return record;
    }
    // Reads the recorded calls as texts of the form Name(arguments), in the order they were made,
    // so one comparison checks names, arguments and order together.
    static std::vector<std::string> Calls(const mzIDispatchC& record) {
        const mzComVariantArrayC calls = forwardTyped<mzComVariantArrayC>(record, "Calls");
        std::vector<std::string> out;
        for (int32_t i = 0; i < calls.count(); ++i)
            out.push_back(calls.at(i).asString().toUtf8());
        return out;
    }
};

TEST_F(StandIns, TheCheckinSendsTheIntOneAndReadsErrorsAsTexts) {
    const mzIDispatchC record = Record("iface.cadnativecheckin");
    forwardRaw(record, "Answer", mzComStringC("Execute"), int32_t{0});
    // The answer mixes a text with an int, so the list read back shows the conversion: the int 7
    // arrives as "7".
    forwardRaw(record, "Answer", mzComStringC("GetErrors"),
               Args({mzComVariantC("a"), mzComVariantC(int32_t{7})}));
    const ProxyPtrT<cadNativeCheckinC> checkin(new cadNativeCheckinC);
    EXPECT_EQ(checkin->Execute(true), 0);
    EXPECT_EQ(checkin->Execute(false), 0);
    const pageMemC<mzComStringC> errors = checkin->GetErrorList();
    ASSERT_EQ(errors.size(), 2);
    EXPECT_EQ(errors[0].toUtf8(), "a");
    EXPECT_EQ(errors[1].toUtf8(), "7");
    // The bool travels as an int, true as 1 and false as 0, and GetErrorList reaches the service
    // under the name GetErrors.
    EXPECT_EQ(Calls(record), (std::vector<std::string>{"Execute(1)", "Execute(0)", "GetErrors()"}));
}

TEST_F(StandIns, TheAttributeUtilitiesCallTheServiceByTheOperationsName) {
    const mzIDispatchC record = Record("iface.cadattributeutils");
    forwardRaw(record, "Answer", mzComStringC("GetAttributes"), int32_t{7});
    const ProxyPtrT<cadAttributeUtilsC> utils(new cadAttributeUtilsVBSC);
    // No answer was prepared for this operation, and the result is an empty list. The empty object
    // handed in is logged as nil.
    EXPECT_EQ(utils->GetAttributesByNameFilteredRecursive({}, mzComStringC("n"), 1, 2).count(), 0);
    EXPECT_EQ(utils->GetAttributes({}).count(), 0) << "an answer that is no array is an empty list";
    EXPECT_EQ(Calls(record), (std::vector<std::string>{"GetAttributesByNameFilteredRecursive(nil,n,1,2)",
                                                       "GetAttributes(nil)"}));
}

TEST(NativeCheckin, AFactoryAnsweringNoObjectLeavesANullMemberWhoseCallsFail) {
    InstalledCore core;
    // The raw pointer is for preparing answers and reading the log; held is the reference that is
    // passed on to the code under test.
    RecordingFake* factory = nullptr;
    const mzComPtrT<mzIDispatch> held = MakeFake(&factory);
    // An int is not an object, yet construction succeeds: the failure shows up only when a method
    // is called on the null member.
    factory->answer("Build", mzComVariantC(int32_t{5}));
    const ProxyPtrT<cadNativeCheckinC> checkin(new cadNativeCheckinC(mzIDispatchC(held)));
    // Construction makes exactly one call on the factory.
    EXPECT_EQ(factory->log, std::vector<std::string>{"Build"});
    ExpectScriptErrors({
        {"Execute", [&] { checkin->Execute(true); }, "Invoke", "Call on NULL object"},
        {"GetErrorList", [&] { checkin->GetErrorList(); }, "Invoke", "Call on NULL object"},
    });
    // A factory whose Build fails fails the construction.
    factory->raise("Build", "Factory", "no builder");
    // The factory still logs and answers as before, but its error now leaves the constructor as a
    // COM exception pointer instead of being kept for the first call.
    EXPECT_THROW(ProxyPtrT<cadNativeCheckinC>(new cadNativeCheckinC(mzIDispatchC(held))),
                 mzComPtrT<mzIException>);
}

} // namespace
} // namespace wq5test
