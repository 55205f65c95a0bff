// The CAD side of the remote CAD connection: its configuration, the owner's handlers and the wait
// over several connections, all on the engine's virtual clock, so nothing here sleeps.
#include "plugin/TviaCadXchg/TviaCadXchgRemote.h"
#include "tests/plugin/TviaCadXchg/exchange_fixture.h"

#include <memory>

namespace {

using namespace wq5test;
using namespace TviaCadXchg;

// Counts what reaches it.
class countingConnectionC : public remoteCadConnectionCallbackC {
public:
    // Both handlers return the count after the call, so the first insertion gives 1. The tests
    // read the fields directly, which tells an accepted insertion from a refused one.
    int onInsert(const mzIDispatchC&) override { return ++inserts; }
    int onCancel(const mzIDispatchC&) override { return ++cancels; }
    int inserts = 0, cancels = 0;
};

// Fixture for the connection tests. Connections are numbered in the order they are configured,
// starting at 1 in each test, and server applications, events and journal lines refer to them by
// that number.
class Remote : public ExchangeTest {
public:
    // The virtual clock is on before a test body runs, so a wait of 600000 ms costs no real time
    // and its end can be compared exactly.
    Remote() { core.control()->useVirtualClock(1); }
    // The journal lines of the connection numbered n from `from` on, without the prefix.
    Lines ConnectionCalls(size_t from, int n) const {
        // The blank at the end belongs to the match: without it connection 1 would also pick up
        // the lines of connection 12. It is also what lets substr leave a line that begins with
        // the call itself, such as "Register(4)".
        const std::string prefix = "call remotecadconn" + std::to_string(n) + " ";
        Lines out;
        for (const std::string& line : Journal(from, {prefix.c_str()}))
            out.push_back(line.substr(prefix.size()));
        return out;
    }
    // A rejected event is recorded as a failure but does not stop the test; the wait that follows
    // then runs without that event. The time is in milliseconds of the virtual clock.
    void Schedule(uint64_t at, const char* server, int connection, const char* event) {
        EXPECT_EQ(core.control()->scheduleServerEvent(at, server, connection, event), 1);
    }
};

// The whole journal of a configuration is compared, so an additional, missing or reordered
// property write fails. Register has to come last, when handlers, owner and output format are
// already set.
TEST_F(Remote, ConfigurationWritesTheNamesGivenThenTheHandlersOwnerAndFormat) {
    struct Case {
        const char* title;
        std::function<bool(remoteCadConnectionCallbackC&)> init;
        Lines names;
    } cases[] = {
        {"six arguments, empty names",
         [](remoteCadConnectionCallbackC& c) {
             // Empty names are left out rather than written as empty strings, so neither CadName
             // nor CadDesc is expected here.
             return c.initCadConnection(mzComStringC(""), mzComStringC(""), mzComStringC("STEP"),
                                        mzComStringC("214"), 0);
         },
         {}},
        {"five arguments",
         [](remoteCadConnectionCallbackC& c) {
             return c.initCadConnection(mzComStringC("NX"), mzComStringC("NX 1872"), mzComStringC("STEP"),
                                        mzComStringC("214"), 0);
         },
         {"CadName(\"NX\")", "CadDesc(\"NX 1872\")"}},
        {"four arguments",
         [](remoteCadConnectionCallbackC& c) {
             // With one name given, it serves as both the name and the description.
             return c.initCadConnection(mzComStringC("NX 1872"), mzComStringC("STEP"), mzComStringC("214"),
                                        0);
         },
         {"CadName(\"NX 1872\")", "CadDesc(\"NX 1872\")"}},
    };
    // Must advance once for each connection configured in the loop. It is incremented where the
    // configuration is compared and reused unchanged for the Remove() check of the same
    // connection.
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        remoteCadConnectionCallbackC connection;
        const size_t from = JournalSize();
        EXPECT_TRUE(c.init(connection));
        Lines expected = c.names;
        // These six lines are the same for the three forms; what differs between the cases stands
        // before them.
        for (const char* line :
             {"insertHandler(\"InsertHandler\")", "cancelHandler(\"CancelHandler\")", "Owner(object)",
              "OutFormat(\"STEP\")", "OutVersion(\"214\")", "Register(4)"})
            expected.push_back(line);
        EXPECT_EQ(ConnectionCalls(from, ++number), expected);
        EXPECT_EQ(connection.getOutFormat().toUtf8(), "STEP");
        EXPECT_EQ(connection.getOutVersion().toUtf8(), "214");
        EXPECT_TRUE(connection.terminateCadConnection());
        EXPECT_EQ(ConnectionCalls(from, number).back(), "Remove()");
    }
}

TEST_F(Remote, AFailedPropertyWriteEndsTheConfigurationBeforeRegistering) {
    // The failing call is still journalled. That is why "Owner(object)" can be the last line
    // below, and its being last proves that OutFormat, OutVersion and Register were not attempted.
    core.control()->failCalls("call remotecadconn1 Owner");
    remoteCadConnectionCallbackC connection;
    const size_t from = JournalSize();
    EXPECT_FALSE(
        connection.initCadConnection(mzComStringC("NX"), mzComStringC("STEP"), mzComStringC("214"), 0));
    EXPECT_EQ(ConnectionCalls(from, 1).back(), "Owner(object)");
    EXPECT_NE(connection.ownerObject(), nullptr) << "the objects stay";
    EXPECT_TRUE(Logged("Leave Call remoteCadConnection.setProperty(\"Owner\",dspOwner.iface()) -> 1"));
}

TEST_F(Remote, EachOptionIsAddedOnTheOptionsObjectReadAfresh) {
    mzIDispatchC dictionary = mzIDispatchC::create("scripting.dictionary");
    // Fills the dictionary with a = "a1", b = "b1" and c = "c1", the pairs that are expected back
    // as Add calls in the same order.
    for (const char* key : {"a", "b", "c"})
        dispatchInvoke(dictionary, mzComStringC("add"), mzComStringC(key),
                       mzComStringC(key) + mzComStringC("1"));
    TviaComApi::DictionaryObj options(dictionary);
    remoteCadConnectionCallbackC connection;
    const size_t from = JournalSize();
    EXPECT_TRUE(connection.initCadConnection(mzComStringC("NX"), mzComStringC("NX"), mzComStringC("STEP"),
                                             mzComStringC("214"), options, 0));
    const Lines calls = ConnectionCalls(from, 1);
    // One read of Options() for each of the three keys: the options object is fetched again for
    // each addition instead of being kept from the first.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "Options()"), 3);
    EXPECT_EQ(Journal(from, {"call options"}),
              (Lines{"call options Add(\"a\", \"a1\")", "call options Add(\"b\", \"b1\")",
                     "call options Add(\"c\", \"c1\")"}));
    EXPECT_EQ(calls.back(), "Register(4)");

    const size_t later = JournalSize();
    // The key "a" is already there with the value "a1" from the configuration. Setting it again
    // shows up as a Remove followed by an add, so the new value 2 replaces the old one.
    connection.addOption(mzComStringC("a"), mzComVariantC(int32_t{2}));
    connection.resetOptions();
    EXPECT_EQ(
        Journal(later, {"call options"}),
        (Lines{"call options Remove(\"a\")", "call options add(\"a\", 2)", "call options RemoveAll()"}));
    EXPECT_TRUE(Logged("add option a='2'"));
}

TEST_F(Remote, TerminatingANeverInitialisedConnectionCallsNothing) {
    remoteCadConnectionCallbackC connection;
    const size_t from = JournalSize();
    // Terminating succeeds even though there is nothing to undo, so an owner may call it without
    // tracking whether the configuration ever ran.
    EXPECT_TRUE(connection.terminateCadConnection());
    EXPECT_EQ(connection.connected(), 0);
    EXPECT_TRUE(connection.getServerApplications().count() == 0);
    EXPECT_EQ(Journal(from, {"call", "create"}), Lines{});
}

TEST_F(Remote, ServerApplicationsAreListedWrappedWhereTheExchangeServiceCan) {
    // The second argument is the number of the connection that lists the application, the third
    // whether the exchange service can wrap it. "Other" belongs to connection 2, so connection 1
    // counts two applications and not three.
    core.control()->addServerApplication("A", 1, 0);
    core.control()->addServerApplication("W", 1, 1);
    core.control()->addServerApplication("Other", 2, 0);
    remoteCadConnectionCallbackC connection;
    EXPECT_EQ(connection.connected(), 0);
    ASSERT_TRUE(
        connection.initCadConnection(mzComStringC("NX"), mzComStringC("STEP"), mzComStringC("214"), 0));
    EXPECT_EQ(connection.connected(), 2);
    const mzComVariantArrayC list = connection.getServerApplications();
    ASSERT_EQ(list.count(), 2);
    for (int32_t i = 0; i < 2; ++i) {
        mzIDispatchC server;
        // A false result means success here: the server filled in by this call is the one invoked
        // next.
        EXPECT_FALSE(TviaCadComm::variantToDispatch(list.at(i), server));
        const size_t from = JournalSize();
        server._invoke(mzComStringC("whoAreYou"), mzComVariantArrayC());
        // The journal names the object that really received the call. "A" is reached directly,
        // while "W" is reached through its wrapper.
        EXPECT_EQ(Journal(from, {"call "}),
                  Lines{i == 0 ? "call server.A whoAreYou()" : "call wrapper.W whoAreYou()"});
    }
    // Disabling hides the applications without ending the connection: enabling brings both back
    // with no new configuration.
    connection.disable();
    EXPECT_EQ(connection.connected(), 0);
    connection.enable();
    EXPECT_EQ(connection.connected(), 2);
    EXPECT_TRUE(connection.activateServerApplications(3));
}

TEST_F(Remote, TheWaitEndsAtTheFirstInsertionOrCancellationOfAPass) {
    struct Case {
        const char* title;
        // Time in milliseconds, server name, connection number within the case (1 or 2) and event.
        // The expected result is the zero-based position in the list handed to the wait, so
        // connection 2 gives 1; cancellation and running out of connections both give -1 and
        // differ by their log record.
        std::vector<std::tuple<uint64_t, const char*, int, const char*>> events;
        int result;
        const char* record;
    } cases[] = {
        {"the second gets an insertion", {{300, "B", 2, "insert"}}, 1, "valid found"},
        {"a cancellation", {{300, "A", 1, "cancel"}}, -1, "cancel found"},
        {"an insertion before a later entry's cancellation",
         {{200, "B", 2, "cancel"}, {200, "A", 1, "insert"}},
         0,
         "valid found"},
        {"nobody stays connected",
         {{200, "A", 1, "leave"}, {400, "B", 2, "leave"}},
         -1,
         "fall back no valid"},
    };
    int connections = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // Switching the clock off and on again sets it back to 0, so the event times of a case
        // count from its own start.
        core.control()->useVirtualClock(0);
        core.control()->useVirtualClock(1);
        // Server names of this case only; connections keep counting from the earlier cases.
        const std::string tag = std::to_string(connections);
        // In the third case connections is 4, so the servers are A4 on connection 5 and B4 on
        // connection 6. The same offset is added to the events below.
        core.control()->addServerApplication(("A" + tag).c_str(), connections + 1, 0);
        core.control()->addServerApplication(("B" + tag).c_str(), connections + 2, 0);
        countingConnectionC first, second;
        ASSERT_TRUE(
            first.initCadConnection(mzComStringC("NX"), mzComStringC("STEP"), mzComStringC("214"), 0));
        ASSERT_TRUE(
            second.initCadConnection(mzComStringC("NX"), mzComStringC("STEP"), mzComStringC("214"), 0));
        // Events are scheduled after both configurations, because they name connections by the
        // numbers those have received. In the third case both events fall at 200 and the
        // cancellation is scheduled first, yet the insertion wins: the order of the list decides,
        // not the order of scheduling.
        for (const auto& [at, server, connection, event] : c.events)
            Schedule(at, (server + tag).c_str(), connections + connection, event);
        connections += 2;
        const size_t log = core.log().size();
        std::vector<remoteCadConnectionCallbackC*> list{&first, &second};
        EXPECT_EQ(remoteCadConnectionCallbackC::waitRemoteCadConnectionComplete(list), c.result);
        Lines outcome;
        for (const std::string& m : MessagesFrom(log, kTraceLevelInfo))
            if (m == "valid found" || m == "cancel found" || m == "fall back no valid") outcome.push_back(m);
        // Comparing the whole list also rules out a second outcome record, such as a cancellation
        // noticed after the insertion.
        EXPECT_EQ(outcome, Lines{c.record});
        // The latest event is at 400, so the wait has at most 100 ms more to notice it and must
        // not run on to its time out.
        EXPECT_LE(core.control()->virtualClock(), 500u);
    }
}

TEST_F(Remote, AnEmptyListGivesMinusOneAtOnce) {
    std::vector<remoteCadConnectionCallbackC*> none;
    const size_t from = JournalSize();
    EXPECT_EQ(remoteCadConnectionCallbackC::waitRemoteCadConnectionComplete(none), -1);
    EXPECT_TRUE(Logged("fall back no valid"));
    // The clock has not moved, so the empty list is answered before any waiting step.
    EXPECT_EQ(core.control()->virtualClock(), 0u);
    EXPECT_EQ(Journal(from, {"call", "create"}), Lines{});
}

TEST_F(Remote, TheWaitEndsAfterTheConfiguredTimeOut) {
    // The option is in seconds, the clock in milliseconds: "2" ends at 2000 and the default at
    // 600000. With "0" there is no limit, shown by an insertion at 900000, well past the default,
    // that is still found.
    const struct {
        const char* option; // null: the default
        uint64_t insertAt;  // 0: nothing comes
        int result;
        uint64_t clock;
    } cases[] = {
        {"2", 0, -1, 2000},
        {nullptr, 0, -1, 600000},
        {"0", 900000, 0, 900000},
        {"5", 4000, 0, 4000},
    };
    int connection = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option ? c.option : "default");
        WriteSetupFile("cadlink.cfg",
                       c.option ? std::string("[INTERFACE]\nRemoteCadWaitSeconds = ") + c.option + "\n"
                                : std::string("[INTERFACE]\n"));
        // Without this reset the second case would start at 2000, where the first one timed out,
        // and the exact comparison of the clock would fail.
        core.control()->useVirtualClock(0);
        core.control()->useVirtualClock(1);
        const std::string server = "A" + std::to_string(++connection);
        core.control()->addServerApplication(server.c_str(), connection, 0);
        countingConnectionC listener;
        ASSERT_TRUE(
            listener.initCadConnection(mzComStringC("NX"), mzComStringC("STEP"), mzComStringC("214"), 0));
        if (c.insertAt) Schedule(c.insertAt, server.c_str(), connection, "insert");
        const size_t log = core.log().size();
        std::vector<remoteCadConnectionCallbackC*> list{&listener};
        EXPECT_EQ(remoteCadConnectionCallbackC::waitRemoteCadConnectionComplete(list), c.result);
        EXPECT_EQ(core.control()->virtualClock(), c.clock);
        const std::string seconds = std::to_string(c.clock / 1000);
        // The message carries whole seconds, 2000 / 1000 = 2 for the first case. Where an
        // insertion ended the wait, no error at all may be logged.
        EXPECT_EQ(MessagesFrom(log, kTraceLevelError),
                  c.result == -1 ? Lines{"remote CAD wait timed out after " + seconds + " s"} : Lines{});
    }
}

TEST_F(Remote, AnInsertionFromAServerApplicationTheConnectionDoesNotListIsRefused) {
    core.control()->addServerApplication("A", 1, 0);
    core.control()->addServerApplication("B", 2, 0);
    countingConnectionC first, second;
    ASSERT_TRUE(first.initCadConnection(mzComStringC("NX"), mzComStringC("STEP"), mzComStringC("214"), 0));
    ASSERT_TRUE(second.initCadConnection(mzComStringC("NX"), mzComStringC("STEP"), mzComStringC("214"), 0));
    // Server "A" is listed by connection 1, but its insertion is addressed to connection 2. It has
    // to be refused without ending the wait; the insertion from "B" at 500 is the one that counts.
    Schedule(100, "A", 2, "insert");
    Schedule(500, "B", 2, "insert");
    const size_t log = core.log().size();
    std::vector<remoteCadConnectionCallbackC*> list{&first, &second};
    EXPECT_EQ(remoteCadConnectionCallbackC::waitRemoteCadConnectionComplete(list), 1);
    // Neither the callback nor the owner has counted the refused insertion. Had it been accepted,
    // both would stand at 2 or the clock below would have stopped near 100.
    EXPECT_EQ(second.inserts, 1);
    EXPECT_EQ(second.ownerObject()->insertCount(), 1);
    EXPECT_EQ(core.control()->virtualClock(), 500u);
    EXPECT_EQ(MessagesFrom(log, kTraceLevelError),
              Lines{"insertion refused: its server application is not listed by this connection"});
}

TEST_F(Remote, HandlersAreDetachedBeforeTheOwnerGoes) {
    core.control()->addServerApplication("A", 1, 0);
    auto connection = std::make_unique<countingConnectionC>();
    ASSERT_TRUE(
        connection->initCadConnection(mzComStringC("NX"), mzComStringC("STEP"), mzComStringC("214"), 0));
    // Someone else still holds the owner when the connection side goes.
    ownerTargetC* owner = connection->ownerObject();
    // Keeps the owner alive past serverDone and the end of the connection. Without this reference
    // the handler calls below could run on a destroyed object.
    owner->addRef();
    const mzIDispatchC part = mzIDispatchC::create("scripting.dictionary");
    EXPECT_EQ(connection->serverDone(), mzStatusOk);
    EXPECT_TRUE(Logged("handler terminate in ServerDone"));
    EXPECT_EQ(connection->ownerObject(), nullptr);
    // The callback object is gone from here on, so a handler that still forwarded to it would use
    // freed memory. The handlers must answer 0 by themselves and leave the counters alone.
    connection.reset();
    EXPECT_EQ(owner->InsertHandler(part), 0);
    EXPECT_EQ(owner->CancelHandler(part), 0);
    EXPECT_EQ(owner->UpdateHandler(part), 0);
    EXPECT_EQ(owner->insertCount() + owner->cancelCount(), 0);
    // Gives back the reference taken above; owner must not be used after this.
    owner->release();
}

} // namespace
