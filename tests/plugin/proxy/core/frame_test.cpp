// The implementation frame: proxy errors reaching scripts, the default handlers, the handler trace
// frame, the attribute filters, native look-ups, the server-state report, the constant table and the
// look-up of the registered scripting root.
#include "platform/testing/seams.h"
#include "plugin/TviaCore/mzcomengine.h"
#include "plugin/TviaCore/server_state.h"
#include "plugin/proxy/core/prxConstants.h"
#include "plugin/proxy/core/prxDocument.h"
#include "plugin/proxy/core/prxImplTemplates.h"
#include "tests/plugin/TviaCore/runtime_test_support.h"
#include "tests/plugin/proxy/core/proxy_errors.h"
#include "tests/support/lua_script_objects.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wq5test {
namespace {

using namespace TviaCadProxies;

// Passed to PRX_HANDLER in Probe::onGetName; the trace texts expected further down hold the call's
// name but not this one.
constexpr char kFile[] = "frame_test";

// Non-contiguous codes, so that a wrong bit test shows.
constexpr int32_t kCad = 0x1, kTvia = 0x40, kParameter = 0x10, kProperty = 0x200;

// Reads the reference count without changing it: one reference is added and dropped again, and the
// count that release returns is the one from before. Something must already hold the object,
// because a count of zero would go to one and back to zero, the point at which a counted object
// goes away.
uint32_t References(proxyObjectC* object) {
    object->addRef();
    return object->release();
}

// One attribute of a fixed name and class.
class Attribute : public cadObjectImplT<cadAttributeC> {
public:
    // The name is kept as a bare pointer, so the text must outlive the attribute. The tests pass
    // string literals.
    Attribute(const char* name, int32_t attributeClass) : name_(name), class_(attributeClass) {}
    int32_t GetAttributeClass() override { return class_; }
    int32_t GetAttributeType() override { return 0; }
    bool IsReadOnly() override { return true; }
    mzComVariantC GetValue() override { return {}; }
    int32_t SetValue(const mzComVariantC&) override { return 0; }

protected:
    ProxyPtrT<cadScriptingRootC> onGetScriptingRoot() override { return {}; }
    bool onIsValid() override { return true; }
    mzComStringC onGetName() override { return mzComStringC(name_); }
    mzComVariantArrayC onGetAttributes() override { return {}; }

private:
    const char* name_;
    int32_t class_;
};

// A document whose handlers answer fixed values; GetName can fail with a proxy error, the object
// form of AddAttribute fails while it holds its argument copies. onSaveAs and the other AddAttribute
// keep the templates' defaults.
class Probe : public cadDocumentImplT<cadDocumentC> {
public:
    bool failName = false;
    // The count of the object argument as seen inside onAddAttribute, while the by-value copy is
    // alive. It stays 0 until that handler has run.
    uint32_t referencesInHandler = 0;
    // The answer of onGetAttributes and so the input of both attribute filters; a test fills it
    // directly.
    mzComVariantArrayC attributes;

protected:
    ProxyPtrT<cadScriptingRootC> onGetScriptingRoot() override { return {}; }
    bool onIsValid() override { return true; }
    // Runs inside PRX_HANDLER, which makes this the handler the trace tests observe: the text
    // "onGetName()" comes back in the enter, leave and exception records.
    mzComStringC onGetName() override {
        PRX_HANDLER(kFile, "onGetName()", {
            if (failName) throw cadExceptionC(5, mzComStringC("Cat"), mzComStringC("Txt"));
            return mzComStringC("probe");
        });
    }
    mzComVariantArrayC onGetAttributes() override { return attributes; }
    // Counts the references before it throws. The test needs the number from inside the call,
    // since the copy is gone once the exception has left the handler.
    ProxyPtrT<cadAttributeC> onAddAttribute(mzComStringC, uint32_t, int32_t, mzComVariantC,
                                            mzIDispatchC object) override {
        referencesInHandler = References(nativeProxyObject(object.get()));
        throw cadExceptionC(5, mzComStringC("Cat"), mzComStringC("Txt"));
    }
    using cadDocumentImplT<cadDocumentC>::onAddAttribute;
    mzComStringC onGetFileName() override { return mzComStringC("probe.prt"); }
    ProxyPtrT<cadModelDefinitionC> onGetRootModelDefinition() override { return {}; }
    ProxyPtrT<cadModelDefinitionC> onGetModelDefinitionByName(mzComStringC) override { return {}; }
    mzComVariantArrayC onGetModelDefinitions() override { return {}; }
    bool onIsModified() override { return false; }
    int32_t onSave() override { return 0; }
};

// Its answers play no part in the tests; what counts is that it exists, and so is known to the
// module state, when the server stops.
class Event : public cadEventImplT<cadEventC> {
protected:
    bool onIsEnabled() override { return false; }
    int32_t onEnable() override { return 1; }
    int32_t onDisable() override { return 1; }
};

// Picks the IDispatch base of the proxy explicitly, as that is the interface a script value
// carries. The tests keep the result for the whole test and work on the raw proxy pointer beside
// it.
mzComPtrT<mzIDispatch> Hold(proxyObjectC* proxy) {
    return mzComPtrT<mzIDispatch>(static_cast<mzIDispatch*>(proxy));
}

// Gives each test its own core and script engine. The core is declared first, so it is built
// before the engine and destroyed after it.
class Frame : public ::testing::Test {
protected:
    InstalledCore core;
    LuaScripts lua;
};

// Four script calls fail in different ways: a handler that throws, an overridden handler that
// throws while holding an object, and two handlers left at their template defaults. The error's
// number, source and text must reach the script unchanged.
TEST_F(Frame, AProxyErrorFailsTheScriptsCallWithItsNumberSourceAndTextAndFreesTheArgumentCopies) {
    auto* probe = new Probe;
    const mzComPtrT<mzIDispatch> holder = Hold(probe);
    auto* argument = new Attribute("A", kCad);
    const mzComPtrT<mzIDispatch> argumentHolder = Hold(argument);
    const uint32_t before = References(argument);
    probe->failName = true;
    // The helper failed runs a call under pcall and formats the error's fields. A call that
    // succeeded would have no Number for %d, so the script itself would fail and the check of
    // lastError would stop the test.
    const char* const kScript =
        "local p, a = ... "
        "local function failed(f) local ok, e = pcall(f) "
        "  return string.format('%s %d %s %s', tostring(ok), e.Number, e.Source, e.Description) end "
        "return table.concat({failed(function() return p:GetName() end), "
        "  failed(function() return p:AddAttribute('n', 1, 2, 3, a) end), "
        "  failed(function() return p:AddAttribute('n', 1, 2, 3) end), "
        "  failed(function() return p:SaveAs('x') end)}, ' | ')";
    const mzComVariantC answer = lua.run(kScript, {mzComVariantC(holder), mzComVariantC(argumentHolder)});
    ASSERT_FALSE(lua.lastError);
    EXPECT_EQ(answer.asString().toUtf8(),
              "false 5 Cat Txt | false 5 Cat Txt | false -1 Proxies Not Implemented! | "
              "false -1 CadProxies Not Implemented Yet.");
    // The script engine keeps its own references to its values; called natively, the handler's copy
    // is the only one added and it is gone with the error.
    const uint32_t held = References(argument);
    EXPECT_EQ(ErrorOf([&] {
                  probe->AddAttribute(mzComStringC("n"), 1, 2, mzComVariantC(int32_t{3}),
                                      mzIDispatchC(argumentHolder));
              }),
              "5 5 Cat Txt");
    // More references inside the handler than outside prove that a copy was held at the moment of
    // the throw; without this the next check could pass although nothing had to be freed.
    EXPECT_GT(probe->referencesInHandler, held);
    EXPECT_EQ(References(argument), held);
    EXPECT_GE(held, before);
}

TEST_F(Frame, TheObjectTemplatesOtherDefaultsRaiseTheirTexts) {
    Probe probe;
    // The object lives on the stack, so the test takes a reference of its own. Counted users that
    // come and go then never drop the last one.
    probe.addRef();
    EXPECT_EQ(ErrorOf([&] { probe.AddAttribute(mzComStringC("n"), 1, 2, mzComVariantC(int32_t{3})); }),
              "-1 -1 Proxies Not Implemented!");
    EXPECT_EQ(probe.GetObjectType().toUtf8(), "cadDocumentC");
    EXPECT_EQ(probe.GetAuxiliaryFileNames().count(), 0);
}

TEST_F(Frame, TheFlagFilterKeepsTheAttributesOfTheMasksInOrderAndTheNameFilterMatchesWithCase) {
    Probe probe;
    probe.addRef();
    // The classes come to 0x11 for A, 0x50 for MIdent and 0x241 for LengthUnit, so each pair
    // shares exactly one bit.
    Attribute* a = new Attribute("A", kParameter | kCad);
    Attribute* m = new Attribute("MIdent", kParameter | kTvia);
    Attribute* u = new Attribute("LengthUnit", kProperty | kCad | kTvia);
    for (Attribute* attribute : {a, m, u})
        probe.attributes.append(mzComVariantC(static_cast<proxyObjectC*>(attribute)));
    // No proxy stands behind this entry. The case with three zero masks expects just the three
    // names, so the filter has to drop it even when no mask asks for anything.
    probe.attributes.append(mzComVariantC("not an attribute"));
    auto names = [](const mzComVariantArrayC& list) {
        std::string out;
        for (int32_t i = 0; i < list.count(); ++i)
            out += variantToProxy<cadAttributeC>(list.at(i))->GetName().toUtf8() + ";";
        return out;
    };
    // All required bits must be set, no excluded bit may be, and one bit of atLeastOne is enough;
    // a zero mask sets no condition. Required 0x11 keeps A alone, since MIdent has 0x10 but not
    // 0x1. For atLeastOne 0x240, MIdent passes with 0x40 although it lacks 0x200.
    const struct {
        int32_t required, excluded, atLeastOne;
        const char* kept;
    } cases[] = {
        {0, 0, 0, "A;MIdent;LengthUnit;"},
        {kParameter, 0, 0, "A;MIdent;"},
        {kParameter | kCad, 0, 0, "A;"},
        {0, kTvia, 0, "A;"},
        {0, 0, kProperty | kTvia, "MIdent;LengthUnit;"},
        {0x8000, 0, 0, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(names(probe.GetAttributesFilteredByFlags(c.required, c.excluded, c.atLeastOne)), c.kept)
            << c.required << " " << c.excluded << " " << c.atLeastOne;
    EXPECT_EQ(names(probe.GetAttributesFilteredByName(mzComStringC("MIdent"))), "MIdent;");
    EXPECT_EQ(names(probe.GetAttributesFilteredByName(mzComStringC("mident"))), "");
}

// Records at the two sides of the call level, for a call that returns and one that fails. Above 5000
// the frame writes no call records, but an exception is still reported while 40000 is admitted.
TEST(FrameTrace, CallRecordsAreWrittenAtLevel5000AndAnExceptionAddsOneRecordAt40000) {
    // In a failing call the exception record takes the place of the leave record; the two are not
    // both written. The last case lies one above the exception's own level and expects silence.
    const struct {
        int32_t level;
        bool fail;
        std::vector<std::string> messages;
    } cases[] = {
        {5000, false, {"Enter Call onGetName()", "Leave Call onGetName() -> probe"}},
        {5000, true, {"Enter Call onGetName()", "Exception in onGetName()"}},
        {6000, false, {}},
        {6000, true, {"Exception in onGetName()"}},
        {40001, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + (c.fail ? " failing" : ""));
        platform::testing::ResetAll();
        InstalledCore core;
        core.control()->setLoggerLevel(kTraceLoggerDefault, c.level);
        Probe probe;
        probe.addRef();
        probe.failName = c.fail;
        // The error is swallowed because only the records matter here. An exception of another
        // type would escape and fail the test.
        try {
            probe.GetName();
        } catch (const proxyExecuteComExceptionC&) {
        }
        EXPECT_EQ(core.messages(), c.messages);
        // rfind with position 0 is a test for a prefix: exception records must carry level 40000,
        // call records 5000.
        for (const auto& line : core.log())
            EXPECT_EQ(line.level, line.message.rfind("Exception in ", 0) == 0 ? 40000 : 5000);
    }
}

TEST(FrameTrace, DoublesAreShownWithFourteenSignificantDigitsInTheShorterNotation) {
    // The values follow the rules of printf's %.14g. A third is cut to 14 digits, 1e20 needs the
    // exponent because it has more than 14 digits before the point, and -0.000125 stays plain
    // because its exponent of -4 is the last one shown that way.
    const struct {
        double value;
        const char* text;
    } cases[] = {{2.5, "2.5"}, {1.0 / 3, "0.33333333333333"}, {1e20, "1e+20"}, {-0.000125, "-0.000125"}};
    for (const auto& c : cases)
        EXPECT_EQ(proxyTraceDouble(c.value).toUtf8(), c.text);
}

// Null gives an empty pointer, and so does a native object of another kind. Asked for its own
// interface, the document comes back as the very same object. A script object made with the right
// type name is still refused, so the name alone does not decide.
TEST_F(Frame, UnknownToProxyAnswersOnlyModelDefinitions) {
    EXPECT_FALSE(unknownToProxy<cadModelDefinitionC>(nullptr));
    auto* document = new RIVU::Document(0);
    const mzComPtrT<mzIDispatch> holder = Hold(document);
    EXPECT_FALSE(unknownToProxy<cadModelDefinitionC>(holder.get()));
    EXPECT_EQ(unknownToProxy<cadDocumentC>(holder.get()).get(), document);
    const mzComPtrT<mzIDispatch> script = lua.object(LuaTypedObject("cadModelDefinitionC"));
    EXPECT_FALSE(unknownToProxy<cadModelDefinitionC>(script.get()));
}

TEST(FrameServerState, AnEventAliveWhenTheServerStopsLeavesItsRecord) {
    for (int32_t level : {5000, 5001}) {
        platform::testing::ResetAll();
        InstalledCore core;
        core.control()->setLoggerLevel(kTraceLoggerDefault, level);
        {
            // The block ends before the records are read, so a record written when the event goes
            // away would show up as well.
            Event event;
            event.addRef();
            // Constructing the event is enough to make it the newest entry of the module state;
            // nothing registers it by hand.
            EXPECT_EQ(mzComModuleState().newest, static_cast<mzComServerStateEventC*>(&event));
            EXPECT_EQ(static_cast<mzComServerStateEventC&>(event).serverDone(), mzStatusOk);
        }
        const std::vector<std::string> expected =
            level == 5000
                ? std::vector<std::string>{"Bad thing will happen soon: C++ CadEvent not destructed "
                                           "before TviaCadCommTerm"}
                : std::vector<std::string>{};
        EXPECT_EQ(core.messages(), expected);
    }
}

// A constant factory that answers a code per kind and position and records the names asked.
class Constants : public cadConstantFactoryC {
public:
    mzIDispatchC getDispatch() override { return {}; }
    int32_t GetAttributeClassConstant(const mzComStringC& n) override { return Ask(0, n); }
    int32_t GetAttributeTypeConstant(const mzComStringC& n) override { return Ask(1, n); }
    int32_t GetFeatureStatusConstant(const mzComStringC& n) override { return Ask(4, n); }
    int32_t GetModelTypeConstant(const mzComStringC& n) override { return Ask(2, n); }
    int32_t GetRepresentationTypeConstant(const mzComStringC& n) override { return Ask(3, n); }
    pageMemC<mzComStringC> GetAttributeClasses() override { return {}; }
    pageMemC<mzComStringC> GetAttributeTypes() override { return {}; }
    pageMemC<mzComStringC> GetFeatureStates() override { return {}; }
    pageMemC<mzComStringC> GetModelTypes() override { return {}; }
    pageMemC<mzComStringC> GetRepresentationTypes() override { return {}; }
    std::vector<std::string> asked;

private:
    // Records the question first and then builds the code from the kind and the position, counted
    // from one. The first question of kind 0 gives 1000 + 7 = 1007, so a code stored in the wrong
    // field shows.
    int32_t Ask(int kind, const mzComStringC& name) {
        asked.push_back(std::to_string(kind) + name.toUtf8());
        return (kind + 1) * 1000 + static_cast<int32_t>(asked.size()) * 7;
    }
};

TEST(ProxyConstants, AllCodesAreReadKindByKindInTheCatalogsOrderAndEachFillOverwritesThem) {
    Constants factory;
    factory.addRef();
    fillCachedProxyConstants(factory);
    ASSERT_EQ(factory.asked.size(), 47u);
    EXPECT_EQ(factory.asked.front(), "0CAD");
    EXPECT_EQ(factory.asked[4], "0PARAMETER");
    EXPECT_EQ(factory.asked[12], "1INVALID");
    EXPECT_EQ(factory.asked[26], "2PART");
    EXPECT_EQ(factory.asked[32], "3FAMILYINSTANCE");
    EXPECT_EQ(factory.asked.back(), "4HIDDEN");
    const cachedProxyConstantsS& table = cachedProxyConstants();
    // Index 4 is the fifth question, which gives 1035. In the same way PART, the 27th, gets 3189,
    // FAMILYINSTANCE, the 33rd, gets 4231 and HIDDEN, the 47th, gets 5329.
    EXPECT_EQ(table.attributeClass_PARAMETER, 1000 + 5 * 7);
    EXPECT_EQ(table.modelType_PART, 3000 + 27 * 7);
    EXPECT_EQ(table.representationType_FAMILYINSTANCE, 4000 + 33 * 7);
    EXPECT_EQ(table.featureStatus_HIDDEN, 5000 + 47 * 7);
    // The factory goes on counting, so the first question of the second fill is the 48th and CAD
    // becomes 1336. A table that kept its first values would still say 1007.
    fillCachedProxyConstants(factory);
    EXPECT_EQ(cachedProxyConstants().attributeClass_CAD, 1000 + 48 * 7);
}

TEST_F(Frame, TheScriptingRootIsTheRegisteredOneAndEmptyWithoutOne) {
    EXPECT_FALSE(getNXScriptingRoot());
    const mzComPtrT<mzIDispatch> root =
        lua.object("return Dispatch{GetObjectType = function(self) return 'cadScriptingRootC' end, "
                   "GetCadName = function(self) return 'lua' end}");
    ASSERT_TRUE(root);
    uint32_t cookie = 0;
    ASSERT_EQ(registerRunningObject(root.get(), "iface.rivu", 0, cookie), mzStatusOk);
    const ProxyPtrT<cadScriptingRootC> found = getNXScriptingRoot();
    ASSERT_TRUE(found);
    // The name can only come from the script object, which shows that the look-up found the
    // registered root.
    EXPECT_EQ(found->GetCadName().toUtf8(), "lua");
    auto* document = new RIVU::Document(0);
    const mzComPtrT<mzIDispatch> holder = Hold(document);
    EXPECT_TRUE(document->GetScriptingRoot());
    EXPECT_EQ(revokeRunningObject(cookie), mzStatusOk);
    // The pointer found is still held at this point, so an empty answer means the look-up follows
    // the registration and not the life of the object.
    EXPECT_FALSE(getNXScriptingRoot());
}

TEST_F(Frame, TypedCallsPassTextAndValueAndLeaveTheResultAloneOnAFailure) {
    const mzComPtrT<mzIDispatch> script = lua.object(
        "return Dispatch{Add = function(self, t, v) return #t + v end, "
        "Text = function(self, t, o) return t end, "
        "Fail = function(self, t, v) error(Exception{Number = 7, Source = 'S', Description = 'D'}) end}");
    ASSERT_TRUE(script);
    const mzIDispatchC dispatch(script);
    // The -5 is a marker that none of the script's answers gives, so an untouched result can be
    // told from a written one.
    int32_t result = -5;
    EXPECT_EQ(invokeDispatchMethodTextInt(dispatch, mzComStringC("Add"), kInvokeMethod, result,
                                          mzComStringC("Success"), 3),
              mzStatusOk);
    // The script adds the length of the text to the value: "Success" has 7 characters, and 7 + 3
    // is 10.
    EXPECT_EQ(result, 10);
    result = -5;
    EXPECT_NE(invokeDispatchMethodTextInt(dispatch, mzComStringC("Fail"), kInvokeMethod, result,
                                          mzComStringC("x"), 1),
              mzStatusOk);
    EXPECT_EQ(result, -5);
    // An answer that is no integer leaves the result too.
    EXPECT_EQ(invokeDispatchMethodTextObject(dispatch, mzComStringC("Text"), kInvokeMethod, result,
                                             mzComStringC("OnBegin"), mzComPtrT<mzIUnknown>()),
              mzStatusOk);
    EXPECT_EQ(result, -5);
}

} // namespace
} // namespace wq5test
