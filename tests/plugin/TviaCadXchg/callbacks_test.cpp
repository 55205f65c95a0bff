// Script callbacks of the creation events: what reaches the exchange service, the answers and
// failures that come back, the rule that a document runs only the callbacks the configuration
// defines, the shortcuts, and creation warnings.
#include "plugin/TviaCadXchg/TviaCadXchgCallbacks.h"
#include "tests/plugin/TviaCadXchg/exchange_fixture.h"

#include <algorithm>

namespace {

using namespace wq5test;
using namespace TviaCadXchg;

std::string ExceptionText(const mzComPtrT<mzIException>& e) {
    return mzComExceptionText(e, mzComStringC("/")).toUtf8();
}

class Callbacks : public ExchangeTest {
public:
    Callbacks() {
        core.control()->setScriptAnswer("callback", "cb1", "text:done");
        core.control()->setScriptAnswer("callback", "cbFalse", "bool:false");
        core.control()->setScriptAnswer("callback", "cbRaise", "raise:the part number is taken");
    }
    size_t Count(size_t from, const char* prefix) const { return Journal(from, {prefix}).size(); }
};

TEST_F(Callbacks, AnEmptyCodeAnswersTheDefaultWithoutTheExchangeService) {
    const size_t from = JournalSize();
    mzComVariantC answer(mzComStringC("stale"));
    mzComPtrT<mzIException> exception = mzComMakeException(mzComStringC("old"), mzComStringC("old"));
    EXPECT_TRUE(executeCallback(mzComStringC(""), part->getNode(), mzIDispatchC(), answer,
                                mzComVariantC(int32_t{5}), exception));
    int32_t value = 0;
    EXPECT_TRUE(answer.getInt(value) == 0 && value == 5);
    EXPECT_FALSE(exception);
    EXPECT_EQ(Count(from, "create iface.xchgservice"), 0u);
    EXPECT_EQ(ContextCalls(from), (std::pair<size_t, size_t>{1, 1}));
    EXPECT_TRUE(Logged("empty callback found -> ignore"));
    EXPECT_EQ(MessagesFrom(0, kTraceLevelError), Lines{}) << "no callback, no record";
}

TEST_F(Callbacks, TheCodeGoesWithADictionaryOfNodeSystemObjectAndContext) {
    const mzIDispatchC system = mzIDispatchC::create("scripting.dictionary");
    const size_t from = JournalSize();
    mzComVariantC answer;
    mzComPtrT<mzIException> exception;
    EXPECT_TRUE(
        executeCallback(mzComStringC("cb1"), part->getNode(), system, answer, mzComVariantC(), exception));
    EXPECT_EQ(answer.asString().toUtf8(), "done");
    EXPECT_FALSE(exception);
    // The entries in order, and the call inside the context activated first.
    const Lines calls = Journal(from, {"call "});
    const auto at = [&](const std::string& line) {
        return static_cast<size_t>(std::find(calls.begin(), calls.end(), line) - calls.begin());
    };
    const auto activated = std::find_if(calls.begin(), calls.end(),
                                        [](const std::string& l) { return l.ends_with(" activate()"); });
    ASSERT_NE(activated, calls.end());
    const std::string context = activated->substr(5, activated->find(' ', 5) - 5);
    const size_t order[] = {static_cast<size_t>(activated - calls.begin()),
                            at("call dictionary add(\"metaobj\", object)"),
                            at("call dictionary add(\"sysobj\", object)"),
                            at("call dictionary add(\"context\", object)"),
                            at("call xchgservice ExecuteCallback(\"cb1\", object)"),
                            at("call " + context + " Deactivate()")};
    for (size_t i = 1; i < std::size(order); ++i)
        EXPECT_LT(order[i - 1], order[i]) << i;
    EXPECT_LT(order[5], calls.size());
    EXPECT_EQ(Journal(from, {"call dictionary add"}).size(), 3u);

    // What the exchange service received.
    mzComPtrT<mzIUnknown> received;
    received.attach(core.control()->lastCallbackArguments());
    const mzIDispatchC dictionary(mzComPtrT<mzIDispatch>::queryFrom(received.get()));
    ASSERT_TRUE(dictionary);
    mzIDispatchC meta, sys, active;
    TviaCadComm::variantToDispatch(dispatchInvoke(dictionary, mzComStringC("Item"), "metaobj"), meta);
    TviaCadComm::variantToDispatch(dispatchInvoke(dictionary, mzComStringC("Item"), "sysobj"), sys);
    TviaCadComm::variantToDispatch(dispatchInvoke(dictionary, mzComStringC("Item"), "context"), active);
    metaTreeNodeS* node = nullptr;
    const auto metaInterface = mzComPtrT<prxMetaBaseI>::queryFrom(meta.get());
    ASSERT_TRUE(metaInterface);
    metaInterface->getNode(&node, 0);
    EXPECT_EQ(node, part->getNode());
    EXPECT_EQ(sys.get(), system.get());
    ASSERT_TRUE(active);
    const size_t before = JournalSize();
    dispatchInvoke(active, mzComStringC("GetVariable"), "UserApp");
    EXPECT_EQ(Journal(before, {"call context"}), Lines{"call " + context + " GetVariable(\"UserApp\")"});
}

TEST_F(Callbacks, AnswersAndFailuresComeBackAsTheScriptGaveThem) {
    struct Case {
        const char* name;
        const char* code;
        const char* failing; // a journal prefix that fails
        bool result;
        const char* answer;    // the answer's text
        const char* exception; // "" for none
        const char* error;     // a record at 40000 besides the callback's own
    } cases[] = {
        {"a script answering false", "cbFalse", nullptr, true, "false", "", nullptr},
        {"a raising script", "cbRaise", nullptr, false, "", "/Framework/the part number is taken", nullptr},
        {"no script object for the node", "cb1", "create vuredoru.metaobjectfactory", false, "", "", nullptr},
        {"no exchange service", "cb1", "create iface.xchgservice", false, "", "",
         "failed to retrieve iface.xchgservice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core.control()->failCalls(nullptr);
        if (c.failing) core.control()->failCalls(c.failing);
        const size_t from = JournalSize(), log = core.log().size();
        mzComVariantC answer(mzComStringC("stale"));
        mzComPtrT<mzIException> exception;
        EXPECT_EQ(executeCallback(mzComStringC(c.code), part->getNode(), mzIDispatchC(), answer,
                                  mzComVariantC(), exception),
                  c.result);
        EXPECT_EQ(answer.asString().toUtf8(), c.answer);
        EXPECT_EQ(ExceptionText(exception), c.exception);
        Lines errors{std::string("callback '") + c.code + "' for document 'P1': run"};
        if (c.error) errors.push_back(c.error);
        EXPECT_EQ(MessagesFrom(log, kTraceLevelError), errors);
        EXPECT_EQ(Shown(from), Lines{}) << "the full form shows nothing";
        EXPECT_EQ(ContextCalls(from).first - ContextCalls(from).second, 0u);
    }
}

TEST_F(Callbacks, ADocumentRunsOnlyTheCallbacksTheConfigurationDefines) {
    struct Case {
        const char* name;
        const char* allow; // the option "AllowDocumentScripts"
        const char* code;
        bool run;
    } cases[] = {
        {"a defined code", "0", "cb1", true},
        {"script text of the document", "0", "MsgBox \"hello\"", false},
        {"a code of another case", "0", "CB1", true},
        {"script text, documents allowed", "1", "MsgBox \"hello\"", true},
        {"script text, an option that is not 1", "yes", "MsgBox \"hello\"", false},
    };
    core.control()->setScriptAnswer("callback", "MsgBox \"hello\"", "bool:true");
    core.control()->setScriptAnswer("callback", "CB1", "bool:true");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteSetupFile("cadlink.cfg", std::string("[INTERFACE]\nAllowDocumentScripts = ") + c.allow +
                                          "\n[Callbacks]\ncb1 = onCreate\n");
        const size_t from = JournalSize(), log = core.log().size();
        mzComVariantC answer;
        mzComPtrT<mzIException> exception;
        EXPECT_TRUE(executeCallback(mzComStringC(c.code), part->getNode(), mzIDispatchC(), answer,
                                    mzComVariantC(mzComStringC("default")), exception));
        EXPECT_EQ(Count(from, "call xchgservice ExecuteCallback"), c.run ? 1u : 0u);
        if (!c.run) {
            EXPECT_EQ(answer.asString().toUtf8(), "default");
        }
        EXPECT_EQ(MessagesFrom(log, kTraceLevelError),
                  Lines{std::string("callback '") + c.code + "' for document 'P1': " +
                        (c.run ? "run" : "not run, the configuration does not define it")});
    }
    // A node without NAME is named by its tag.
    core.control()->addMetaObjectClass("ASSEMBLY");
    metaObjectC assembly("ASSEMBLY", 1, 0);
    const size_t log = core.log().size();
    mzComVariantC answer;
    mzComPtrT<mzIException> exception;
    executeCallback(mzComStringC("cb1"), assembly.getNode(), mzIDispatchC(), answer, mzComVariantC(),
                    exception);
    EXPECT_EQ(MessagesFrom(log, kTraceLevelError), Lines{"callback 'cb1' for document 'ASSEMBLY': run"});
}

// Without a test's row the framework runs a document's script text as Lua, with the callback's
// dictionary as its argument; the rule of the option decides whether it reaches the framework.
TEST_F(Callbacks, DocumentScriptTextRunsAsLuaOnlyWhenDocumentsMayCarryScripts) {
    const char* code = "local dictionary = ... return 'ran with ' .. tostring(dictionary ~= nil)";
    for (const char* allow : {"1", "0"}) {
        SCOPED_TRACE(allow);
        WriteSetupFile("cadlink.cfg", std::string("[INTERFACE]\nAllowDocumentScripts = ") + allow +
                                          "\n[Callbacks]\ncb1 = onCreate\n");
        const size_t from = JournalSize();
        mzComVariantC answer;
        mzComPtrT<mzIException> exception;
        EXPECT_TRUE(executeCallback(mzComStringC(code), part->getNode(), mzIDispatchC(), answer,
                                    mzComVariantC(mzComStringC("default")), exception));
        const bool allowed = std::string(allow) == "1";
        EXPECT_EQ(answer.asString().toUtf8(), allowed ? "ran with true" : "default");
        EXPECT_EQ(Count(from, "script callback"), allowed ? 1u : 0u);
    }
}

TEST_F(Callbacks, TheShortcutsFillTheMissingArgumentAndShowOnlyARaisedException) {
    struct Case {
        const char* code;
        bool result;
        Lines shown;
    } cases[] = {
        {"", true, {}},
        {"cbFalse", true, {}},
        {"cbRaise", false, {"Framework: the part number is taken"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        size_t from = JournalSize();
        mzComVariantC answer;
        EXPECT_EQ(executeCallback(mzComStringC(c.code), part->getNode(), mzIDispatchC(), answer,
                                  mzComVariantC(int32_t{3})),
                  c.result);
        EXPECT_EQ(Shown(from), c.shown);
        // Without a default the empty code answers the empty value; nothing is shown.
        from = JournalSize();
        mzComPtrT<mzIException> exception;
        answer = mzComVariantC(int32_t{1});
        EXPECT_EQ(executeCallback(mzComStringC(c.code), part->getNode(), mzIDispatchC(), answer, exception),
                  c.result);
        if (!*c.code) {
            EXPECT_TRUE(answer.isEmpty());
        }
        EXPECT_EQ(Shown(from), Lines{});
        EXPECT_EQ(static_cast<bool>(exception), !c.result);
    }
}

class CreationWarnings : public FrameworkTest {
public:
    // The records of the warning: message, file, signature and line of each.
    std::vector<InstalledCore::LogLine> Written(size_t from) const {
        const auto all = core.log();
        return std::vector<InstalledCore::LogLine>(all.begin() + static_cast<std::ptrdiff_t>(from),
                                                   all.end());
    }
};

TEST_F(CreationWarnings, FourRecordsTheFirstWithTheCallersPlace) {
    struct Case {
        warnLevel level;
        const char* message;
        Lines texts;
    } cases[] = {
        {warnPartFileMissing,
         "part file 'bolt.prt' not found",
         {"Creation Warning: part file 'bolt.prt' not found", "Level =90",
          "Source=Geometry engine; part 'bolt'", "Msg   =part file 'bolt.prt' not found"}},
        {warnFailure,
         "",
         {"Creation Warning: ", "Level =0", "Source=Geometry engine; part 'bolt'", "Msg   ="}},
    };
    creationWarningRecorderC recorder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const size_t from = core.log().size();
        EXPECT_TRUE(displayCreationWarningI(c.level, mzComStringC("Geometry engine; part 'bolt'"),
                                            mzComStringC(c.message), mzComStringC("not traced"),
                                            "libs\\geomcore\\x", "void builderC::build()", 412));
        const auto written = Written(from);
        ASSERT_EQ(written.size(), 4u);
        Lines texts;
        for (const auto& r : written) {
            texts.push_back(r.message);
            EXPECT_EQ(r.level, kTraceLevelInfo);
        }
        EXPECT_EQ(texts, c.texts);
        EXPECT_EQ(written[0].file, "libs\\geomcore\\x");
        EXPECT_EQ(written[0].signature, "void builderC::build()");
        EXPECT_EQ(written[0].line, 412);
        for (size_t i = 1; i < 4; ++i) {
            EXPECT_EQ(written[i].file, kTraceFileXchg);
            EXPECT_NE(written[i].signature.find("displayCreationWarningI"), std::string::npos);
        }
    }
    const auto warnings = recorder.warnings();
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_EQ(warnings[0].level, 90);
    EXPECT_EQ(warnings[0].source, "Geometry engine; part 'bolt'");
    EXPECT_EQ(warnings[0].detail, "not traced");
    EXPECT_EQ(warnings[0].line, 412);
    EXPECT_EQ(warnings[1].message, "");
}

class QuietCreationWarnings : public FrameworkTest {
public:
    QuietCreationWarnings() : FrameworkTest(kTraceLevelDetail) {}
};

TEST_F(QuietCreationWarnings, AboveTheirLevelNothingIsWrittenButTheRecorderHasThem) {
    creationWarningRecorderC outer;
    {
        creationWarningRecorderC inner;
        const size_t from = core.log().size();
        EXPECT_TRUE(displayCreationWarningI(warnValueReplaced, mzComStringC("Attribute creation"),
                                            mzComStringC("value cut"), mzComStringC(""), "f", "g", 1));
        EXPECT_EQ(core.log().size(), from);
        EXPECT_EQ(inner.warnings().size(), 1u);
    }
    EXPECT_TRUE(outer.warnings().empty()) << "the innermost recorder collects";
    displayCreationWarningI(warnSecondaryFailure, mzComStringC("s"), mzComStringC("m"), mzComStringC("d"),
                            "f", "g", 2);
    EXPECT_EQ(outer.warnings().size(), 1u);
}

} // namespace
