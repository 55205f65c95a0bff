// The seamless dialog and the geometric search of the exchange service, and the creation options
// that the meta option service writes into a document from a configuration of the setup folder.
#include "plugin/TviaCadXchg/TviaCadXchgServices.h"
#include "tests/plugin/TviaCadXchg/exchange_fixture.h"

namespace {

using namespace wq5test;
using namespace TviaCadXchg;

class Services : public ExchangeTest {};

TEST_F(Services, TheSeamlessDialogIsOpenOnlyWhenTheServiceAnswersOne) {
    // Only the number 1 counts as open. A text "1" or a true of type bool does not, so the
    // answer's type is checked as well as its value. A raised exception is the one case in which
    // the user sees something.
    struct Case {
        const char* answer; // null: the service's own
        bool open;
        Lines shown;
    } cases[] = {
        {nullptr, true, {}},      {"int:1", true, {}},
        {"int:2", false, {}},     {"int:0", false, {}},
        {"empty", false, {}},     {"text:1", false, {}},
        {"bool:true", false, {}}, {"raise:no catalog window", false, {"Framework: no catalog window"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer ? c.answer : "default");
        // A null answer puts the service's own answer back, which the first case relies on.
        core.control()->setScriptAnswer("seamless", "StartSeamlessDialog", c.answer);
        const size_t from = JournalSize();
        EXPECT_EQ(startSeamlessDialog(), c.open);
        EXPECT_EQ(Shown(from), c.shown);
    }
    core.control()->setScriptAnswer("seamless", "CloseSeamlessDialog", "int:1");
    EXPECT_TRUE(closeSeamlessDialog());
    // From here on the service object cannot be created. Both functions then return false and log
    // one error apiece, but show nothing to the user.
    core.control()->failCalls("create iface.xchgservice");
    // Both positions are taken after the table has run, so the message shown by its raising case
    // is not counted here.
    const size_t from = JournalSize(), log = core.log().size();
    EXPECT_FALSE(startSeamlessDialog());
    EXPECT_FALSE(closeSeamlessDialog());
    EXPECT_EQ(Shown(from), Lines{});
    EXPECT_EQ(MessagesFrom(log, kTraceLevelError),
              (Lines{"failed to retrieve iface.xchgservive", "failed to retrieve iface.xchgservive"}));
}

TEST_F(Services, TheGeometricSearchGetsItsArgumentsInOrderInsideTheContext) {
    size_t from = JournalSize();
    EXPECT_TRUE(startGeoSearch(mzComStringC("C:\\parts\\bolt.stp"), mzComStringC("C:\\parts")));
    EXPECT_EQ(Journal(from, {"call xchgservice"}),
              Lines{"call xchgservice startGeoSearch(\"C:\\parts\\bolt.stp\", \"C:\\parts\")"});
    // The two counts are the entries into and exits from the context. They must match, or the
    // context would stay entered after the call.
    EXPECT_EQ(ContextCalls(from), (std::pair<size_t, size_t>{1, 1}));
    EXPECT_TRUE(Logged("C:\\parts\\bolt.stp") &&
                Logged("Enter Frame startGeoSearch(fileName,startupFolder)"));
    // The answer is tied to the file name given as the second argument, and a false from the
    // service becomes the function's own result.
    core.control()->setScriptAnswer("geosearch", "nothing.stp", "bool:false");
    EXPECT_FALSE(startGeoSearch(mzComStringC("nothing.stp"), mzComStringC("")));
    core.control()->failCalls("create iface.xchgservice");
    from = JournalSize();
    EXPECT_FALSE(startGeoSearch(mzComStringC("a"), mzComStringC("b")));
    // Unlike the seamless dialog, the search still makes its call on the empty handle, so the
    // missing service reaches the user as a message.
    EXPECT_EQ(Shown(from), Lines{"Invoke: Call on NULL object"});
}

TEST_F(Services, CreationOptionsOfTheNamedConfigurationGoIntoTheDocument) {
    // One key that the configuration also sets and one that it does not, to tell replacing from
    // keeping.
    metaObjectC doc("PART{NAME{\"P1\"} CREAOPTS{CREAOPTSETS{CREAOPTSET{KEY{\"POOLPATH\"} VAL{\"old\"}} "
                    "CREAOPTSET{KEY{\"KEEP\"} VAL{\"mine\"}}}}}",
                    1, 0);
    const size_t from = JournalSize();
    EXPECT_TRUE(setupMetaCreationOptions(doc.getNode(), mzComStringC("cfg")));
    EXPECT_EQ(Journal(from, {"call metaoptionservice"}),
              Lines{"call metaoptionservice SetupObjectWithConfigName(object, \"cfg\")"})
        << "the object first, the name second";
    EXPECT_EQ(ContextCalls(from), (std::pair<size_t, size_t>{1, 1}));
    // POOLPATH keeps its place and gets the new value, KEEP stays as it was, and the keys that
    // were not there are appended after them. The text doubles backslashes, and the literal
    // doubles them once more, hence four in the source.
    EXPECT_EQ(metaObjectC(doc.findChild("CREAOPTS"), 0).toText().toUtf8(),
              "CREAOPTS{CREAOPTSETS{CREAOPTSET{KEY{\"POOLPATH\"} VAL{\"C:\\\\pool\\\\standard\"}} "
              "CREAOPTSET{KEY{\"KEEP\"} VAL{\"mine\"}} CREAOPTSET{KEY{\"DOCBEFORECREATE\"} VAL{\"cb1\"}} "
              "CREAOPTSET{KEY{\"LAYER_DEFAULT\"} VAL{\"10:Bodies\"}}}}");

    // Without a name the application's own configuration; a document without options gets them.
    metaObjectC bare("PART", 1, 0);
    // The bare document has no CREAOPTS node, so the nodes down to the single option have to be
    // created on the way.
    EXPECT_TRUE(setupMetaCreationOptions(bare.getNode()));
    EXPECT_EQ(bare.toText().toUtf8(), "PART{CREAOPTS{CREAOPTSETS{CREAOPTSET{KEY{\"FILENAME\"} "
                                      "VAL{\"catalog_part.prt\"}}}}}");
    EXPECT_TRUE(Logged("Enter Frame setupMetaCreationOptions(anyObject)"));
    // A configuration without creation options answers 0: false, nothing written, nothing shown.
    WriteSetupFile("empty.cfg", "[Other]\nx = 1\n");
    metaObjectC untouched("PART", 1, 0);
    const size_t before = JournalSize();
    EXPECT_FALSE(setupMetaCreationOptions(untouched.getNode(), mzComStringC("empty")));
    EXPECT_EQ(untouched.toText().toUtf8(), "PART");
    EXPECT_EQ(Shown(before), Lines{});
}

// The four forms are with and without a configuration name, and with and without an exception
// parameter. Neither failure comes with an exception, so even the forms that would show one stay
// silent.
TEST_F(Services, WithoutScriptObjectOrServiceFalseAndNothingShownInEveryForm) {
    metaObjectC unknown("UNKNOWN", 1, 0); // no class of the factory
    struct Case {
        const char* name;
        metaTreePtrT node;
        const char* failing;
    } cases[] = {
        {"a node without script object", unknown.getNode(), nullptr},
        {"no meta option service", part->getNode(), "create iface.metaoptionservice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the failure set by an earlier case; otherwise it would carry over into the next
        // one.
        core.control()->failCalls(nullptr);
        if (c.failing) core.control()->failCalls(c.failing);
        const size_t from = JournalSize();
        // Starts with an old exception so that clearing it can be seen. A caller may then take a
        // non-null pointer after the call as belonging to that call.
        mzComPtrT<mzIException> exception = mzComMakeException(mzComStringC("old"), mzComStringC("old"));
        EXPECT_FALSE(setupMetaCreationOptions(c.node, exception));
        EXPECT_FALSE(exception) << "cleared";
        EXPECT_FALSE(setupMetaCreationOptions(c.node, mzComStringC("cfg"), exception));
        EXPECT_FALSE(setupMetaCreationOptions(c.node));
        EXPECT_FALSE(setupMetaCreationOptions(c.node, mzComStringC("cfg")));
        EXPECT_EQ(Shown(from), Lines{});
        EXPECT_EQ(Journal(from, {"call metaoptionservice"}), Lines{});
        // Four calls give four entries and four exits: the context is left again on the failing
        // paths too.
        EXPECT_EQ(ContextCalls(from), (std::pair<size_t, size_t>{4, 4}));
    }
}

TEST_F(Services, TheServicesExceptionGoesBackOrIsShown) {
    // Each case runs twice: first with an exception parameter, which receives the error and keeps
    // it from being shown, then without one, where the same text is shown.
    struct Case {
        const char* name;
        const char* configuration;
        const char* failing;
        const char* exception;
    } cases[] = {
        {"a failing call", "cfg", "call metaoptionservice",
         "Framework: metaoptionservice.SetupObjectWithConfigName failed"},
        {"a name that is no file name", "../cfg", nullptr, "Framework: invalid configuration name '../cfg'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The second case needs the call to go through to the service, which itself refuses the
        // name, so the failure of the first case is removed here.
        core.control()->failCalls(nullptr);
        if (c.failing) core.control()->failCalls(c.failing);
        size_t from = JournalSize();
        mzComPtrT<mzIException> exception;
        EXPECT_FALSE(setupMetaCreationOptions(part->getNode(), mzComStringC(c.configuration), exception));
        // The separator stands in front of the category as well, so the text begins with ": ". The
        // text shown to the user below has no such lead.
        EXPECT_EQ(mzComExceptionText(exception, mzComStringC(": ")).toUtf8(),
                  std::string(": ") + c.exception);
        EXPECT_EQ(Shown(from), Lines{});
        // Taken again so that the check below sees the second call alone.
        from = JournalSize();
        EXPECT_FALSE(setupMetaCreationOptions(part->getNode(), mzComStringC(c.configuration)));
        EXPECT_EQ(Shown(from), Lines{c.exception});
    }
}

} // namespace
