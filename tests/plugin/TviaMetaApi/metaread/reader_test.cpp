// The meta-tree reader: dispatch of the root chain by keyword, its four errors, location callbacks
// and its trace records.
#include "tests/plugin/TviaMetaApi/metaread/meta_fixture.h"

#include "platform/testing/seams.h"
#include "plugin/TviaCore/trace.h"
#include "plugin/TviaMetaApi/metaread/reader.h"
#include "tests/plugin/TviaCore/runtime_test_support.h"

#include <functional>
#include <stdexcept>
#include <vector>

namespace {

using wq5test::MetaStoreTest;

// A reader walks a chain of top-level nodes and passes the content of each to the first command
// registered for its keyword; these tests observe that from outside. The recording command writes
// what it receives into a Recorder, which also travels as the data pointer, so order, content and
// data are checked together. Other helpers collect location changes and turn the reader's
// exceptions into text. The trace tests install a core and set the logger level before the reader
// runs, then compare the messages it logged.
struct Recorder {
    std::vector<std::string> calls;
};

using TextOfNode = std::function<std::string(metaTreePtrT)>;

// Records "<tag>:<text of the content it received>".
class RecordingCommand : public metaComC {
public:
    // The recorder is kept by reference and must outlive the command, so the tests declare it
    // before the reader.
    RecordingCommand(const char* keyword, const char* tag, Recorder& recorder, TextOfNode text)
        : metaComC(mzComStringC(keyword)), tag_(tag), recorder_(recorder), text_(std::move(text)) {}
    void execute(metaReaderC&, metaTreePtrT node, void* data) override {
        // Null content gets a word of its own, since the text of a null node would be empty and
        // hard to tell from a failed conversion.
        recorder_.calls.push_back(tag_ + ":" + (node ? text_(node) : "null"));
        // Ties this command to runs that are given the recorder as data.
        EXPECT_EQ(data, &recorder_);
    }

private:
    std::string tag_;
    Recorder& recorder_;
    TextOfNode text_;
};

class ThrowingCommand : public metaComC {
public:
    ThrowingCommand() : metaComC(mzComStringC("BAD")) {}
    // Deliberately not a metaApiErrorC, so that the test can tell an exception passed through from
    // one the reader raises or converts.
    void execute(metaReaderC&, metaTreePtrT, void*) override { throw std::logic_error("from the command"); }
};

class LocatingReader : public metaReaderC {
public:
    void onLocation(uint32_t location) override { locations.push_back(location); }
    std::vector<uint32_t> locations;
};

class Reader : public MetaStoreTest {
protected:
    RecordingCommand* Command(const char* keyword, const char* tag, Recorder& rec) {
        // The function holds the fixture's this pointer, so the command must not be used after the
        // test object is gone.
        return new RecordingCommand(keyword, tag, rec, [this](metaTreePtrT n) { return Text(n); });
    }
};

// Runs f and returns the text of a metaApiErrorC, or a marker if nothing was thrown. Other
// exception types are not caught and fail the calling test. The text is copied into the string
// before the exception object goes away.
std::string ErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const metaApiErrorC& e) {
        return e.what();
    }
    return "<none>";
}

TEST_F(Reader, TheRootChainIsDispatchedByKeywordWithEachNodesContent) {
    metaObjectC doc(Parse("PART{A{1} B} X{Y} PART EMPTY{Z}"), 1);
    Recorder rec;
    metaReaderC reader;
    reader.addCommand(Command("PART", "first", rec));
    reader.addCommand(Command("PART", "second", rec)); // never runs
    reader.addCommand(Command("EMPTY", "empty", rec));
    // The recorder prints the received node without its siblings, so PART{A{1} B} appears as A{1}
    // although B follows it.
    reader.execute(doc.getNode(), &rec);
    // The command gets the keyword node's first child; unknown top-level keywords are passed over.
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"first:A{1}", "first:null", "empty:Z"}));
    // Commands keep the order in which they were added: the second PART never runs but still holds
    // place 1, which puts EMPTY at 2.
    EXPECT_EQ(reader.findCommand(mzComStringC("EMPTY")), reader.commandAt(2));
    EXPECT_EQ(reader.findCommand(mzComStringC("part")), nullptr);
    EXPECT_EQ(reader.commandAt(3), nullptr);
}

TEST_F(Reader, ErrorsCarryTheirExactTexts) {
    metaObjectC doc(Parse("X{1} \"PART\""), 1);
    Recorder rec;
    metaReaderC reader;
    reader.addCommand(Command("PART", "part", rec));
    EXPECT_EQ(ErrorOf([&] { reader.execute(nullptr, &rec); }), "Run to empty Node");
    EXPECT_EQ(ErrorOf([&] { reader.exeNode(nullptr, &rec, 0); }), "Exe to a NULL node");
    // The last argument decides about unknown keywords: 1 makes them an error, 0 passes over them
    // silently, as execute does with the same X below.
    EXPECT_EQ(ErrorOf([&] { reader.exeNode(doc.getNode(), &rec, 1); }), "unknown commando:X");
    EXPECT_EQ(ErrorOf([&] { reader.exeNode(doc.getNode(), &rec, 0); }), "<none>");
    // X is passed over, then the quoted "PART" stops the run: it is a value, not a name, although
    // its text equals a registered keyword.
    EXPECT_EQ(ErrorOf([&] { reader.execute(doc.getNode(), &rec); }), "non name token");
    EXPECT_TRUE(rec.calls.empty());
    EXPECT_STREQ(metaApiErrorC(mzComStringC("")).what(), "Unknown exception");
    EXPECT_STREQ(metaApiErrorC(mzComStringC::fromUtf8("\xc3\xa4")).what(), "\xc3\xa4");
}

TEST_F(Reader, OnLocationIsCalledOnlyWhenTheLocationChanges) {
    // Two nodes on line 1, one on line 3; the created node has location 0.
    metaObjectC doc(Parse("A B\n\nC"), 1);
    LocatingReader reader;
    reader.execute(doc.getNode(), nullptr);
    // The last location is remembered across runs. The first run reports 1 once for A and B, then
    // 3 for C; this one starts again at 1.
    reader.execute(doc.getNode(), nullptr); // 3 -> 1 is a change again
    metaObjectC created = metaObjectC::createNamed("D", 1);
    reader.exeNode(created.getNode(), nullptr, 0);
    EXPECT_EQ(reader.locations, (std::vector<uint32_t>{1, 3, 1, 3, 0}));
}

TEST_F(Reader, CommandsThatThrowPassThroughAndNotOwnedCommandsStay) {
    metaObjectC doc(Parse("BAD"), 1);
    // Lives on the stack, so the reader made with 0 below must not delete it.
    ThrowingCommand command;
    {
        metaReaderC reader(0);
        reader.addCommand(&command);
        EXPECT_THROW(reader.execute(doc.getNode(), nullptr), std::logic_error);
    }
    EXPECT_EQ(command.keyword, mzComStringC("BAD")); // still alive
}

TEST_F(Reader, TraceRecordsFollowTheChannelLevel) {
    struct Case {
        // The threshold is inclusive. Frame messages appear at 5000 but not at 10000; the ExeNode
        // messages still appear at 10000 and vanish at 10001.
        int32_t level;
        std::vector<std::string> messages;
    } cases[] = {
        {5000,
         {"Enter Frame execute(root,data)", "Enter Frame exeNode(node,data,forceClass)",
          "ExeNode Start Name 'PART' at location 1", "ExeNode End Name 'PART' at location 1",
          "Leave Frame exeNode(node,data,forceClass)", "Enter Frame exeNode(node,data,forceClass)",
          "Leave Frame exeNode(node,data,forceClass)", "Leave Frame execute(root,data)"}},
        {10000, {"ExeNode Start Name 'PART' at location 1", "ExeNode End Name 'PART' at location 1"}},
        {10001, {}},
    };
    for (const auto& c : cases) {
        platform::testing::ResetAll();
        // Set again after the reset and before anything in this case reads the tree.
        mz_testing::SetMetaTreeApi(api);
        wq5test::InstalledCore core;
        core.control()->setLoggerLevel(kTraceLoggerDefault, c.level);
        // OTHER has no command, so it adds a second exeNode frame pair at level 5000 but no
        // ExeNode messages.
        metaObjectC doc(Parse("PART{A}\nOTHER"), 1);
        Recorder rec;
        metaReaderC reader;
        reader.addCommand(Command("PART", "part", rec));
        reader.execute(doc.getNode(), &rec);
        EXPECT_EQ(core.messages(), c.messages) << c.level;
        for (const auto& line : core.log()) {
            EXPECT_EQ(line.file, "..\\..\\libs\\TviaMetaApi\\metaread\\reader");
            EXPECT_EQ(line.logger, "veltra.codetrack");
        }
    }
}

TEST_F(Reader, AnErrorLeavesBothFramesWithItsExceptionRecord) {
    wq5test::InstalledCore core;
    core.control()->setLoggerLevel(kTraceLoggerDefault, 5000);
    metaObjectC doc(Parse("X"), 1);
    metaReaderC reader;
    EXPECT_THROW(reader.exeNode(doc.getNode(), nullptr, 1), metaApiErrorC);
    const auto log = core.log();
    // Enter, exception and leave: the exception is recorded before the frame closes, and calling
    // exeNode directly leaves out the frame of execute.
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[1].message, "Exception in exeNode(node,data,forceClass)");
    EXPECT_EQ(log[1].level, 40000);
    EXPECT_EQ(log[2].message, "Leave Frame exeNode(node,data,forceClass)");
}

} // namespace
