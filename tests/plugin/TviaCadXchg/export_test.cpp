// The direct export from the catalog application over a remote CAD connection of its own, on the
// engine's virtual clock, and the operations on one server application.
#include "plugin/TviaCadXchg/TviaCadXchgExport.h"
#include "plugin/TviaCadXchg/TviaCadXchgRemote.h"
#include "tests/plugin/TviaCadXchg/exchange_fixture.h"

#include <fstream>
#include <sstream>

namespace {

using namespace wq5test;
using namespace TviaCadXchg;

std::string Contents(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

class DirectExport : public ExchangeTest {
public:
    DirectExport() {
        core.control()->useVirtualClock(1);
        // The export's own connection is the first one created.
        core.control()->addServerApplication("A", 1, 0);
    }
    bool Export() {
        return exportFileFromDexmaraDirect(mzComStringC("NX 1872"), mzComStringC("STEP"), mzComStringC("214"),
                                           mzComStringC(target.string().c_str()));
    }
    const std::filesystem::path target = core.root() / "part.stp";
};

TEST_F(DirectExport, ThePartInsertedWritesTheTarget) {
    ASSERT_EQ(core.control()->scheduleServerEvent(300, "A", 1, "insert"), 1);
    const size_t from = JournalSize();
    EXPECT_TRUE(Export());
    EXPECT_EQ(Contents(target), "exported by inserted.A\n");
    EXPECT_FALSE(std::filesystem::exists(core.root() / "~part.stp"));
    EXPECT_EQ(Journal(from, {"call remotecadconn1 ActivateServerApplications", "call remotecadconn1 Remove"}),
              (Lines{"call remotecadconn1 ActivateServerApplications(0)", "call remotecadconn1 Remove()"}));
    EXPECT_EQ(Journal(from, {"call inserted.A"}).size(), 2u); // the sender, then the export
    EXPECT_TRUE(Logged("Target =" + target.string()) && Logged("Export=1"));
}

TEST_F(DirectExport, AnEarlierTargetSurvivesEveryExportThatDoesNotReplaceIt) {
    const struct {
        const char* event; // null: nothing comes until the server application leaves
        bool exported;
        const char* contents;
    } cases[] = {
        {"insert fail", false, "earlier\n"},
        {"insert nofile", false, "earlier\n"},
        {"cancel", false, "earlier\n"},
        {nullptr, false, "earlier\n"},
        {"insert", true, "exported by inserted.S5\n"},
    };
    int connection = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.event ? c.event : "leave");
        std::ofstream(target, std::ios::binary | std::ios::trunc) << "earlier\n";
        const std::string server = "S" + std::to_string(++connection);
        core.control()->addServerApplication(server.c_str(), connection, 0);
        core.control()->scheduleServerEvent(200, server.c_str(), connection, c.event ? c.event : "leave");
        EXPECT_EQ(Export(), c.exported);
        EXPECT_EQ(Contents(target), c.contents);
        EXPECT_FALSE(std::filesystem::exists(core.root() / "~part.stp"));
    }
}

TEST_F(DirectExport, NothingIsWrittenWithoutTheApplicationOrAConnectedServer) {
    core.control()->failCalls("create Dexmara.application");
    EXPECT_FALSE(Export());
    core.control()->failCalls(nullptr);
    core.control()->failCalls("create vuredoru.remotecadconn");
    EXPECT_FALSE(Export());
    EXPECT_FALSE(std::filesystem::exists(target));
    EXPECT_EQ(core.control()->virtualClock(), 0u);
}

TEST_F(DirectExport, TheFourArgumentExportHandsTheTargetFirst) {
    core.control()->scheduleServerEvent(100, "A", 1, "insert");
    struct grabC : remoteCadConnectionCallbackC {
        int onInsert(const mzIDispatchC& object) override {
            part = object;
            return 1;
        }
        mzIDispatchC part;
    } connection;
    ASSERT_TRUE(
        connection.initCadConnection(mzComStringC("NX"), mzComStringC("STEP"), mzComStringC("214"), 0));
    std::vector<remoteCadConnectionCallbackC*> list{&connection};
    ASSERT_EQ(remoteCadConnectionCallbackC::waitRemoteCadConnectionComplete(list), 0);
    const std::string side = (core.root() / "~part.stp").string();
    const size_t from = JournalSize();
    EXPECT_EQ(connection.exportFile(connection.part, mzComStringC(target.string().c_str()), mzComStringC("b"),
                                    mzComStringC("c")),
              1);
    EXPECT_EQ(Journal(from, {"call inserted.A"}),
              Lines{"call inserted.A Export(\"" + side + "\", \"b\", \"c\")"});
    EXPECT_TRUE(std::filesystem::exists(target));
}

class ServerApplicationCalls : public ExchangeTest {
public:
    ServerApplicationCalls() {
        core.control()->addServerApplication("A", 1, 0);
        EXPECT_TRUE(
            connection.initCadConnection(mzComStringC("NX"), mzComStringC("STEP"), mzComStringC("214"), 0));
        const mzComVariantArrayC list = connection.getServerApplications();
        EXPECT_EQ(list.count(), 1);
        if (list.count() == 1) TviaCadComm::variantToDispatch(list.at(0), server);
    }
    remoteCadConnectionCallbackC connection;
    mzIDispatchC server;
};

TEST_F(ServerApplicationCalls, EachIsTrueOnlyForAnAnswerOfExactlyOne) {
    const struct {
        const char* code;
        const char* answer;
        bool result;
        Lines shown;
    } cases[] = {
        {"activateApplication", nullptr, true, {}},
        {"activateApplication", "int:2", false, {}},
        {"activateApplication", "raise:busy", false, {"Framework: busy"}},
        {"OpenProjectFileByMident", "bool:true", false, {}},
        {"OpenProjectFileByMident", nullptr, true, {}},
        {"ExportFile", "int:0", false, {}},
        {"ExportFile", nullptr, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " " + (c.answer ? c.answer : "default"));
        core.control()->setScriptAnswer("serverapp", c.code, c.answer);
        const size_t from = JournalSize();
        const std::string code = c.code;
        const bool result = code == "activateApplication" ? activateServerApplication(server)
                            : code == "ExportFile"
                                ? exportFileFromServerApplication(server, mzComStringC("a"),
                                                                  mzComStringC("b"), mzComStringC("c"))
                                : openServerApplicationProject(server, mzComStringC("M1"), false);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(Shown(from), c.shown);
        core.control()->setScriptAnswer("serverapp", c.code, nullptr);
    }
    const size_t from = JournalSize();
    exportFileFromServerApplication(server, mzComStringC("a"), mzComStringC("b"), mzComStringC("c"));
    EXPECT_EQ(Journal(from, {"call server.A"}), Lines{"call server.A ExportFile(\"a\", \"b\", \"c\")"});
}

TEST_F(ServerApplicationCalls, AFailingActivationIsShownAndTheProjectStillOpens) {
    core.control()->setScriptAnswer("serverapp", "activateApplication", "raise:not running");
    const size_t from = JournalSize();
    EXPECT_TRUE(openServerApplicationProject(server, mzComStringC("M-1"), true));
    EXPECT_EQ(Journal(from, {"call server.A"}), (Lines{"call server.A activateApplication()",
                                                       "call server.A OpenProjectFileByMident(\"M-1\")"}));
    EXPECT_EQ(Shown(from), Lines{"Framework: not running"});
}

} // namespace
