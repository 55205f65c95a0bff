// Script evaluation through the framework: expressions of the communication service and modules
// of the script manager, answered by the framework's script host from the test's table.
#include "TviaCadComm/TviaCadCommVBS.h"
#include "tests/TviaCadComm/framework_fixture.h"

namespace {

using namespace wq5test;
using namespace TviaCadComm;

class Scripts : public FrameworkTest {
public:
    Scripts() { EXPECT_TRUE(TviaCadCommInit(1)); }
    size_t Errors() const { return Messages(kTraceLevelError).size(); }
};

TEST_F(Scripts, ExpressionsAreEvaluatedOrTheValueStaysAsItWas) {
    core.control()->setScriptAnswer("expression", "1+2", "int:3");
    core.control()->setScriptAnswer("expression", "Part.Name", "text:bolt");
    core.control()->setScriptAnswer("expression", "1/0", "raise:division by zero");
    struct Case {
        const char* expression;
        int evaluated;
        std::string value; // the value's text afterwards ("kept" when untouched)
        Lines shown;
    } cases[] = {
        {"1+2", 1, "3", {}},
        {"Part.Name", 1, "bolt", {}},
        {"1/0", 0, "kept", {"Framework: division by zero"}},
        {"unknown(", 0, "kept", {"Framework: no script for expression 'unknown('"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression);
        const size_t from = JournalSize();
        mzComVariantC value(mzComStringC("kept"));
        EXPECT_EQ(evalVBSExpression(mzComStringC(c.expression), value), c.evaluated);
        EXPECT_EQ(value.asString().toUtf8(), c.value);
        EXPECT_EQ(Shown(from), c.shown);
        EXPECT_EQ(Journal(from, {"call commservice"}),
                  Lines{"call commservice EvalVBSExpression(\"" + std::string(c.expression) + "\")"});
    }
    // Without the service: 0, the value untouched, no failure record and nothing shown.
    core.control()->failCalls("create iface.commservice");
    const size_t from = JournalSize(), errors = Errors();
    mzComVariantC value(int32_t{7});
    EXPECT_EQ(evalVBSExpression(mzComStringC("1+2"), value), 0);
    int32_t kept = 0;
    EXPECT_TRUE(value.getInt(kept) == 0 && kept == 7);
    EXPECT_EQ(Errors(), errors);
    EXPECT_EQ(Shown(from), Lines{});
}

TEST_F(Scripts, ModulesAreLoadedInsideOneContextAndFoundByName) {
    core.control()->setScriptAnswer("load", "refused.lua", "int:0");
    core.control()->setScriptAnswer("load", "broken.lua", "raise:syntax error");
    struct Case {
        const char* source;
        const char* name;
        bool module;
        bool askedForTheModule;
    } cases[] = {
        {"placement.lua", "placement", true, true},
        {"refused.lua", "refused", false, false},
        // A failed load still asks; the manager has no such module.
        {"broken.lua", "broken", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        const size_t from = JournalSize();
        const mzIDispatchC module = loadVBSModule(mzComStringC(c.source), mzComStringC(c.name));
        EXPECT_EQ(static_cast<bool>(module), c.module);
        EXPECT_EQ(Journal(from, {"call modules Load"}),
                  Lines{"call modules Load(\"" + std::string(c.source) + "\", \"" + c.name + "\")"});
        EXPECT_EQ(Journal(from, {"call modules Item"}).size(), c.askedForTheModule ? 1u : 0u);
        EXPECT_EQ(ContextCalls(from), (std::pair<size_t, size_t>{1, 1}));
        EXPECT_EQ(Shown(from), Lines{}) << "module operations show nothing";
        if (module) {
            EXPECT_EQ(dispatchInvokeNoArgs(module, mzComStringC("Name")).asString().toUtf8(), c.name);
        }
    }
    EXPECT_TRUE(getVBSModule(mzComStringC("placement")));
    EXPECT_FALSE(getVBSModule(mzComStringC("refused")));
    EXPECT_FALSE(getVBSModule(mzComStringC("never loaded")));

    // Without the script manager: empty, and the early return leaves the context too.
    core.control()->failCalls("create vuredoru.scriptmanager");
    const size_t from = JournalSize();
    EXPECT_FALSE(loadVBSModule(mzComStringC("placement.lua"), mzComStringC("placement")));
    EXPECT_FALSE(getVBSModule(mzComStringC("placement")));
    EXPECT_EQ(ContextCalls(from), (std::pair<size_t, size_t>{1, 1}));
    EXPECT_EQ(Shown(from), Lines{});
}

} // namespace
