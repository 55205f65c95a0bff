// The global options of the framework's configuration store, read inside the API context, and the
// local contexts themselves.
#include "tests/plugin/TviaCadComm/framework_fixture.h"

#include <fstream>

namespace {

using namespace wq5test;
using namespace TviaCadComm;

class Options : public FrameworkTest {
public:
    Options() : setup_("VELTRA_SETUP", (core.root() / "setup").string()) {
        std::filesystem::create_directories(core.root() / "setup");
        std::ofstream(core.root() / "setup" / "cadlink.cfg") << "# the plug-in's options\n"
                                                                "[Placement]\n"
                                                                "PL_DisplayPreviewImages = 1\n"
                                                                "Empty =\n"
                                                                "Icons[] = place.png\n"
                                                                "Icons[] = \"  spaced  \"\n"
                                                                "[INTERFACE]\n"
                                                                "ForceCreateNew3DPreviews = single\n";
        EXPECT_TRUE(TviaCadCommInit(1));
    }

private:
    ScopedEnv setup_;
};

TEST_F(Options, ReadersAnswerFromTheStoreOrTheirDefaultInsideOneContextEach) {
    const globalOptionsC options = getGlobalOptions(mzComStringC("cadlink"));
    ASSERT_TRUE(options);
    EXPECT_EQ(core.journal("call config1 Open"), Lines{"call config1 OpenWithConfigName(\"cadlink\")"});
    struct Case {
        const char* reader; // "option", "array" or "keys"
        const char* section;
        const char* key;
        std::string answer; // the value's text, or the elements joined by "|"
        const char* record;
    } cases[] = {
        {"option", "Placement", "PL_DisplayPreviewImages", "1", "return config Value"},
        {"option", "placement", "pl_displaypreviewimages", "1", "return config Value"},
        {"option", "Placement", "Empty", "default", "return default"},
        {"option", "Placement", "Missing", "default", "return default"},
        {"option", "Nowhere", "Icons", "default", "return default"},
        {"option", "Placement", "Icons", "place.png|  spaced  ", "return config Value"},
        {"array", "Placement", "Icons", "place.png|  spaced  ", "return config Array"},
        {"array", "INTERFACE", "ForceCreateNew3DPreviews", "", "return empty Array"},
        {"array", "Placement", "Missing", "", "return empty Array"},
        {"keys", "Placement", "", "PL_DisplayPreviewImages|Empty|Icons", "return config Array"},
        {"keys", "Nowhere", "", "", "return empty Array"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.reader) + " " + c.section + "/" + c.key);
        const size_t from = JournalSize();
        const size_t logFrom = core.log().size();
        const mzComStringC section(c.section), key(c.key);
        std::string answer;
        const auto joined = [](const mzComVariantArrayC& array) {
            std::string out;
            for (int32_t i = 0; i < array.count(); ++i)
                out += (i ? "|" : "") + array.at(i).asString().toUtf8();
            return out;
        };
        if (std::string(c.reader) == "option") {
            const mzComVariantC value = options.getOption(section, key, mzComVariantC("default"));
            mzComVariantArrayC array;
            answer = value.isArray() && value.getVariantArray(array) == 0 ? joined(array)
                                                                          : value.asString().toUtf8();
        } else if (std::string(c.reader) == "array") {
            answer = joined(options.getOptionArray(section, key));
        } else {
            answer = joined(options.getOptionKeys(section, key));
        }
        EXPECT_EQ(answer, c.answer);
        const auto log = core.log();
        ASSERT_GT(log.size(), logFrom);
        EXPECT_EQ(log.back().message, c.record);
        EXPECT_EQ(ContextCalls(from), (std::pair<size_t, size_t>{1, 1})) << "one activate/Deactivate pair";
        EXPECT_EQ(Journal(from, {"shown"}), Lines{}) << "nothing to show";
    }
}

TEST_F(Options, AnEmptyNameOpensTheRegisteredApplicationsConfiguration) {
    ASSERT_TRUE(setUserApplication(NewAppProxy(), mzComStringC("cadlink"), versionText(1, 0, 0, 0)));
    const globalOptionsC options = getGlobalOptions(mzComStringC());
    EXPECT_EQ(core.journal("call config1 Open"), Lines{"call config1 Open()"});
    EXPECT_EQ(
        options.getOption(mzComStringC("Placement"), mzComStringC("PL_DisplayPreviewImages"), mzComVariantC())
            .asString()
            .toUtf8(),
        "1");
    // The context of every operation carries the registered application.
    EXPECT_EQ(core.journal("call context1 AddVariable"),
              Lines{"call context1 AddVariable(\"UserApp\", object)"});
}

TEST_F(Options, WithoutTheConfigurationServiceTheDefaultsComeBackAndTheFailureIsShown) {
    core.control()->failCalls("create iface.configservice");
    const globalOptionsC options = getGlobalOptions(mzComStringC("cadlink"));
    EXPECT_FALSE(options);
    EXPECT_EQ(Messages(kTraceLevelError), Lines{"failed to retrieve iface.configservice"});
    const size_t from = JournalSize();
    EXPECT_EQ(
        options
            .getOption(mzComStringC("Placement"), mzComStringC("PL_DisplayPreviewImages"), mzComVariantC(5))
            .asString()
            .toUtf8(),
        "5");
    EXPECT_EQ(options.getOptionArray(mzComStringC("Placement"), mzComStringC("Icons")).count(), 0);
    EXPECT_EQ(Journal(from, {"shown"}), (Lines{"shown exception Invoke: Call on NULL object",
                                               "shown exception Invoke: Call on NULL object"}));
    EXPECT_EQ(ContextCalls(from), (std::pair<size_t, size_t>{2, 2}));
}

TEST_F(Options, ConfigurationNamesThatAreNoPlainFileNamesAreRefused) {
    for (const char* name : {"../cadlink", "sub/cadlink", ".hidden", "a b"}) {
        const size_t from = JournalSize();
        const globalOptionsC options = getGlobalOptions(mzComStringC(name));
        EXPECT_EQ(Journal(from, {"shown exception"}).size(), 1u) << name;
        EXPECT_TRUE(options
                        .getOption(mzComStringC("Placement"), mzComStringC("PL_DisplayPreviewImages"),
                                   mzComVariantC())
                        .isEmpty())
            << name;
    }
}

class Contexts : public FrameworkTest {};

TEST_F(Contexts, AGuardDeactivatesItsContextAlsoWhenTheOperationThrows) {
    ASSERT_TRUE(TviaCadCommInit(1));
    struct Failure {};
    try {
        const apiContextGuardC guard;
        EXPECT_EQ(core.journal("call context1"),
                  (Lines{"call context1 AddVariable(\"UserApp\", empty)", "call context1 activate()"}));
        throw Failure{};
    } catch (const Failure&) {
    }
    EXPECT_EQ(core.journal("call context1").back(), "call context1 Deactivate()");
    const contextC second = getLocalContext();
    EXPECT_TRUE(second) << "every call makes a new context";
    EXPECT_EQ(core.journal("call contextservice"),
              (Lines{"call contextservice CreateContext()", "call contextservice CreateContext()"}));
}

TEST_F(Contexts, AServiceThatMakesNoContextStillGetsTheVariableCallOnTheEmptyOne) {
    ASSERT_TRUE(TviaCadCommInit(1));
    core.control()->failCalls("call contextservice CreateContext");
    const contextC context = getLocalContext();
    EXPECT_FALSE(context);
    EXPECT_EQ(core.journal("shown exception"),
              (Lines{"shown exception Framework: contextservice.CreateContext failed",
                     "shown exception Invoke: Call on NULL object"}));
    core.control()->failCalls("create iface.contextservice");
    EXPECT_FALSE(getLocalContext());
    EXPECT_EQ(Messages(kTraceLevelError).back(), "failed to retrieve iface.contextservice");
}

TEST_F(Contexts, AssigningAnApiPointerTakesTheOthersObjectAndBothStayListening) {
    ASSERT_TRUE(TviaCadCommInit(1));
    mzComApiPtrT<mzIDispatchC> first(mzIDispatchC::create("scripting.dictionary"));
    mzComApiPtrT<mzIDispatchC> second(mzIDispatchC::create("scripting.dictionary"));
    ASSERT_TRUE(first && second && first.get() != second.get());
    TviaCadXchg::dispatchInvoke(first, mzComStringC("Add"), mzComStringC("k"), mzComStringC("first"));
    second = first;
    EXPECT_EQ(second.get(), first.get());
    EXPECT_EQ(TviaComApi::DictionaryObj(second).Count(), 1);
    ASSERT_TRUE(TviaCadCommTerm());
    EXPECT_FALSE(first);
    EXPECT_FALSE(second) << "both released when the server stopped";
}

} // namespace
