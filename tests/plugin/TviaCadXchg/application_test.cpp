// The catalog application "Dexmara.application" driven by name, and the native check-in through
// the exchange service.
#include "plugin/TviaCadXchg/TviaCadXchgApplication.h"
#include "tests/plugin/TviaCadXchg/exchange_fixture.h"

#include <fstream>
#include <sstream>

namespace {

using namespace wq5test;
using namespace TviaCadXchg;

class Application : public ExchangeTest {
public:
    size_t CountFrom(size_t from, const char* prefix) const { return Journal(from, {prefix}).size(); }
};

TEST_F(Application, RaisingCallsRaiseWindowOnceAndNothingWithoutRaise) {
    size_t from = JournalSize();
    EXPECT_TRUE(getDexmara(1));
    EXPECT_EQ(Journal(from, {"call dexmara"}),
              (Lines{"call dexmara MainWindow()", "call dexmara.mainwindow RaiseWindow()"}));
    from = JournalSize();
    EXPECT_TRUE(getDexmara(0));
    EXPECT_EQ(CountFrom(from, "call dexmara"), 0u);
    EXPECT_TRUE(Logged("Get Result=1"));

    core.control()->failCalls("create Dexmara.application");
    from = JournalSize();
    EXPECT_FALSE(getDexmara(1));
    EXPECT_TRUE(Logged("Get Result=0"));
    EXPECT_FALSE(raiseDexmara());
    EXPECT_FALSE(lowerDexmara());
    EXPECT_FALSE(openDexmaraProjectByMIdent(mzComStringC("M1"), 0));
    EXPECT_EQ(CountFrom(from, "call dexmara"), 0u);
}

TEST_F(Application, RaiseAndLowerReachTheApplicationWithTheCreationArgumentTwo) {
    size_t from = JournalSize();
    EXPECT_TRUE(raiseDexmara());
    EXPECT_EQ(Journal(from, {"call dexmara"}),
              (Lines{"call dexmara MainWindow()", "call dexmara.mainwindow RaiseWindow()"}));
    from = JournalSize();
    EXPECT_TRUE(lowerDexmara());
    EXPECT_EQ(Journal(from, {"call dexmara"}),
              (Lines{"call dexmara MainWindow()", "call dexmara.mainwindow Widget()",
                     "call dexmara.widget lower()"}));
    for (const std::string& line : core.journal("createex"))
        EXPECT_TRUE(line.ends_with(" 2 0")) << line;
    EXPECT_EQ(core.journal("createex").size(), 2u);

    // Nothing to lower is no success.
    for (const char* part : {"Widget", "MainWindow"}) {
        SCOPED_TRACE(part);
        EXPECT_EQ(core.control()->setCatalogAppPart(part, 0), 1);
        EXPECT_FALSE(lowerDexmara());
        EXPECT_EQ(core.control()->setCatalogAppPart(part, 1), 1);
    }
    core.control()->failCalls("call dexmara.widget lower");
    EXPECT_FALSE(lowerDexmara());
}

TEST_F(Application, OpeningAProjectIsTrueOnlyForANonzeroAnswer) {
    const struct {
        const char* answer;
        bool opened;
    } cases[] = {{"int:0", false}, {"empty", false}, {"text:x", false},
                 {"int:7", true},  {nullptr, true},  {"raise:no project", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer ? c.answer : "default");
        core.control()->setScriptAnswer("dexmara", "OpenProjectFileByMident", c.answer);
        const size_t from = JournalSize();
        EXPECT_EQ(openDexmaraProjectByMIdent(mzComStringC("M-4711"), 0), c.opened);
        EXPECT_EQ(Journal(from, {"call dexmara OpenProjectFileByMident"}),
                  Lines{"call dexmara OpenProjectFileByMident(\"M-4711\")"});
        EXPECT_EQ(Shown(from), Lines{});
    }
}

TEST_F(Application, TheActiveDocumentExportsWithTheThreeTextsInOrder) {
    const std::filesystem::path target = core.root() / "out.stp";
    size_t from = JournalSize();
    EXPECT_TRUE(exportCurrentProject(mzComStringC("STEP"), mzComStringC("AP214"),
                                     mzComStringC(target.string().c_str())));
    EXPECT_EQ(Journal(from, {"call dexmara.document"}),
              Lines{"call dexmara.document Export(\"STEP\", \"AP214\", \"" + target.string() + "\")"});
    EXPECT_TRUE(std::filesystem::exists(target));
    EXPECT_TRUE(Logged("Export Result:1"));

    core.control()->setScriptAnswer("dexmara", "Export", "int:0");
    EXPECT_FALSE(exportCurrentProject(mzComStringC("a"), mzComStringC("b"), mzComStringC("c")));
    EXPECT_TRUE(Logged("Export Result:0"));

    core.control()->setCatalogAppPart("ActiveDocument", 0);
    from = JournalSize();
    EXPECT_FALSE(exportCurrentProject(mzComStringC("a"), mzComStringC("b"), mzComStringC("c")));
    EXPECT_EQ(CountFrom(from, "call dexmara.document"), 0u);
}

TEST_F(Application, ExportThroughTheExchangeServiceShowsAFailedCall) {
    const struct {
        const char* answer;
        bool exported;
        Lines shown;
    } cases[] = {{nullptr, true, {}},
                 {"bool:false", false, {}},
                 {"empty", false, {}},
                 {"raise:no such format", false, {"Framework: no such format"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer ? c.answer : "default");
        core.control()->setScriptAnswer("exchange", "ExportFileFromDexmara", c.answer);
        const size_t from = JournalSize();
        EXPECT_EQ(exportFileFromDexmara(mzComStringC("NX"), mzComStringC("STEP"), mzComStringC("214"),
                                        mzComStringC("C:\\out\\a.stp")),
                  c.exported);
        EXPECT_EQ(
            Journal(from, {"call xchgservice"}),
            Lines{"call xchgservice ExportFileFromDexmara(\"NX\", \"STEP\", \"214\", \"C:\\out\\a.stp\")"});
        EXPECT_EQ(Shown(from), c.shown);
    }
    core.control()->failCalls("create iface.xchgservice");
    const size_t from = JournalSize();
    EXPECT_FALSE(
        exportFileFromDexmara(mzComStringC("a"), mzComStringC("b"), mzComStringC("c"), mzComStringC("d")));
    EXPECT_EQ(Shown(from), Lines{"Invoke: Call on NULL object"});
    EXPECT_TRUE(
        Logged("Enter Frame exportFileFromDexmara(cadDescription,formatName,versionName,outputTarget)"));
}

TEST_F(Application, ConversionGoesToTheGeometryFormatManager) {
    core.control()->setScriptAnswer("geoformatmgr", "STEP", "int:1");
    const size_t from = JournalSize();
    EXPECT_TRUE(convertFileThroughGeoFormatManager(mzComStringC("a.prt"), mzComStringC("a.stp"),
                                                   mzComStringC("STEP"), mzComStringC("")));
    EXPECT_EQ(Journal(from, {"call geoformatmgr"}),
              Lines{"call geoformatmgr convertFile(\"a.prt\", \"a.stp\", \"STEP\", \"\")"});
    EXPECT_FALSE(convertFileThroughGeoFormatManager(mzComStringC("a.prt"), mzComStringC("a.igs"),
                                                    mzComStringC("IGES"), mzComStringC("")));
}

TEST_F(Application, NativeCheckInAnswersThroughItsResultInsideTheContext) {
    // An empty answer is false without a message.
    core.control()->setScriptAnswer("exchange", "NativeCheckin", "empty");
    size_t from = JournalSize();
    EXPECT_FALSE(nativeCheckin(mzComStringC("P1")));
    EXPECT_EQ(Shown(from), Lines{});
    EXPECT_EQ(Journal(from, {"call xchgservice"}), Lines{"call xchgservice NativeCheckin(\"P1\")"});
    EXPECT_EQ(ContextCalls(from), (std::pair<size_t, size_t>{1, 1}));
    core.control()->setScriptAnswer("exchange", "NativeCheckin", nullptr);
    EXPECT_TRUE(nativeCheckin(mzComStringC("P1")));
    core.control()->setScriptAnswer("exchange", "NativeCheckin", "raise:locked");
    from = JournalSize();
    EXPECT_FALSE(nativeCheckin(mzComStringC("P1")));
    EXPECT_EQ(Shown(from), Lines{"Framework: locked"});

    // The node's object goes before the text.
    metaTreePtrT node = part->getNode();
    from = JournalSize();
    EXPECT_TRUE(postProcessNativeCheckin(node, mzComStringC("done")));
    EXPECT_EQ(Journal(from, {"call xchgservice"}),
              Lines{"call xchgservice postProcessNativeCheckin(object, \"done\")"});

    // Without the service: the first is traced, the second shown; the contexts still pair up.
    core.control()->failCalls("create iface.xchgservice");
    from = JournalSize();
    const size_t log = core.log().size();
    EXPECT_FALSE(nativeCheckin(mzComStringC("P1")));
    EXPECT_EQ(MessagesFrom(log, kTraceLevelError), Lines{"failed to retrieve iface.xchgservive"});
    EXPECT_EQ(Shown(from), Lines{});
    EXPECT_FALSE(postProcessNativeCheckin(node, mzComStringC("done")));
    EXPECT_EQ(Shown(from), Lines{"Invoke: Call on NULL object"});
    EXPECT_EQ(ContextCalls(from), (std::pair<size_t, size_t>{2, 2}));
}

} // namespace
