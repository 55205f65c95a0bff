// The framework's user-interface services over the sample setup folder: the menu and its lists,
// entries and names; the dialogs of the communication service; the parent window; message boxes
// and the CAD assistant's confirmation dialog; the translation of resource texts.
#include "platform/catalog/api/object.h"
#include "plugin/TviaCadComm/TviaCadCommUI.h"
#include "tests/plugin/TviaCadComm/framework_fixture.h"

namespace {

using namespace wq5test;
using namespace TviaCadComm;

class FrameworkUI : public CatalogSetupTest {
public:
    size_t Count(size_t from, const char* prefix) const { return Journal(from, {prefix}).size(); }
    // A new connection: the component server's stop lets the menu go.
    static void Reconnect() {
        while (mzComEngineStartCount() > 0)
            TviaCadCommTerm();
        EXPECT_TRUE(TviaCadCommInit(1));
        EXPECT_TRUE(setUserApplication(NewAppProxy(), mzComStringC("cadlink"), versionText(1, 0, 0, 0)));
    }
};

TEST_F(FrameworkUI, TheMenuListsPropertiesAndNamesComeBackAsWritten) {
    const size_t from = JournalSize();
    const cadIfaceUIC ui = getCadIfaceUI();
    ASSERT_TRUE(ui);
    EXPECT_EQ(ui.getMenuName().toUtf8(), "Trovia");
    EXPECT_EQ(ui.getToolbarName().toUtf8(), "Trovia Tools");
    EXPECT_EQ(ui.getMenuSmallIcon().toUtf8() + ui.getMenuLargeIcon().toUtf8() +
                  ui.getMenuExtraLargeIcon().toUtf8(),
              "trovia_16.bmptrovia_32.bmptrovia_64.bmp");
    EXPECT_EQ(ui.getToolbarSmallIcon().toUtf8() + ui.getToolbarLargeIcon().toUtf8() +
                  ui.getToolbarExtraLargeIcon().toUtf8(),
              "tools_16.bmptools_32.bmptools_64.bmp");

    // Every property of the full menu's entries, "|" between them: key, display, short and help
    // texts, the three icons, parent, callback, separator.
    const auto describe = [](const cadIfaceUIEntryC& e) {
        return std::to_string(e.getKey()) + "|" + e.getDisplayText().toUtf8() + "|" +
               e.getDisplayShortText().toUtf8() + "|" + e.getHelpText().toUtf8() + "|" +
               e.getSmallIcon().toUtf8() + "|" + e.getLargeIcon().toUtf8() + "|" +
               e.getExtraLargeIcon().toUtf8() + "|" + e.getParent().toUtf8() + "|" +
               e.getCallback().toUtf8() + "|" + (e.isSeparator() ? "separator" : "-");
    };
    const Lines menu{
        "101|Open catalog|Catalog|Opens the part "
        "catalog|catalog_16.bmp|catalog_32.bmp|catalog_64.bmp||openCatalog|-",
        "102|Place part|Place|Places a catalog part into the work assembly|||place_64.bmp||placePart|-",
        "0|||||||||separator",
        "104|STEP||Exports the work part as STEP||||Export|exportStep|-",
        "105|IGES||Exports the work part as IGES||||Export|exportIges|-",
        "106|About Trovia|||||||about|-",
    };
    struct Case {
        const char* environment;
        Lines entries;
    } lists[] = {
        {"", menu},
        {"app", {menu[0], menu[5]}},
        {"toolbar", {menu[0]}},
        {"context", {menu[1]}},
    };
    for (const Case& c : lists) {
        SCOPED_TRACE(c.environment);
        const cadIfaceUIEntriesC entries = ui.getMenuListForEnvironment(mzComStringC(c.environment));
        ASSERT_TRUE(entries);
        ASSERT_EQ(entries.count(), static_cast<int32_t>(c.entries.size()));
        Lines got;
        for (int i = 0; i < entries.count(); ++i)
            got.push_back(describe(entries.item(i)));
        EXPECT_EQ(got, c.entries);
        EXPECT_FALSE(entries.item(entries.count())) << "past the end";
    }
    EXPECT_EQ(Shown(from), Lines{}) << "the getters show nothing";
    EXPECT_EQ(cadIfaceUIEntriesC().count(), 0);
    EXPECT_EQ(cadIfaceUIEntryC().getKey(), 0);
    EXPECT_EQ(cadIfaceUIC().getMenuName().toUtf8(), "");
}

TEST_F(FrameworkUI, TheMenuIsFetchedOnceAndAgainAfterAFailure) {
    // getCadIfaceUI twice: one "GetMenu", one "Open", the same object, one context each.
    size_t from = JournalSize();
    const cadIfaceUIC first = getCadIfaceUI();
    const cadIfaceUIC second = getCadIfaceUI();
    ASSERT_TRUE(first);
    EXPECT_EQ(first.get(), second.get());
    EXPECT_EQ(Count(from, "call menuservice GetMenu()"), 1u);
    EXPECT_EQ(Count(from, "call menu Open()"), 1u);
    EXPECT_EQ(ContextCalls(from), (std::pair<size_t, size_t>{2, 2}));
    EXPECT_TRUE(Logged("init menu start") && Logged("init menu done"));
}

TEST_F(FrameworkUI, AFailedFetchLeavesNoMenuAndTheNextCallTriesAgain) {
    struct Case {
        const char* failing;
        const char* shown;
    } cases[] = {
        {"call menuservice GetMenu", "Framework: menuservice.GetMenu failed"},
        {"call menu Open", "Framework: menu.Open failed"},
        {"create iface.menuservice", "Invoke: Call on NULL object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failing);
        Reconnect();
        size_t from = JournalSize();
        core.control()->failCalls(c.failing);
        EXPECT_FALSE(getCadIfaceUI());
        EXPECT_EQ(Shown(from), Lines{c.shown});
        EXPECT_EQ(ContextCalls(from), (std::pair<size_t, size_t>{1, 1}));
        core.control()->failCalls(nullptr);
        from = JournalSize();
        EXPECT_TRUE(getCadIfaceUI());
        EXPECT_EQ(Count(from, "call menuservice GetMenu()"), 1u) << "tried again";
    }
}

// A framework menu whose every call answers the integer 1.
class IntAnswersC final : public platform::catalog::Object<mzIDispatch> {
public:
    mzStatus invokeByName(const mzComStringC&, uint32_t, const mzComVariantArrayC&, mzComVariantC& result,
                          mzComPtrT<mzIException>&) override {
        result = mzComVariantC(int32_t{1});
        return mzStatusOk;
    }
};

TEST_F(FrameworkUI, EntriesAreTestedByTheirWordsAndRunInsideTheContext) {
    const cadIfaceUIC ui = getCadIfaceUI();
    ASSERT_TRUE(ui);
    struct Case {
        int key;
        const char* word;
        bool allowed;
        size_t shown;
    } tests[] = {
        {101, "app", true, 0},  {102, "asm", true, 0}, {102, "part", false, 0},
        {104, "app", false, 0}, {106, "", false, 0},   {999, "app", false, 1},
    };
    for (const Case& c : tests) {
        SCOPED_TRACE(std::to_string(c.key) + " " + c.word);
        const size_t from = JournalSize();
        EXPECT_EQ(ui.testMenuItem(c.key, mzComStringC(c.word)), c.allowed);
        EXPECT_EQ(Shown(from).size(), c.shown);
        EXPECT_EQ(ContextCalls(from), (std::pair<size_t, size_t>{1, 1}));
    }
    // An answer that is no boolean refuses and shows nothing.
    const size_t from = JournalSize();
    const cadIfaceUIC intMenu{mzIDispatchC(static_cast<mzIDispatch*>(new IntAnswersC))};
    EXPECT_FALSE(intMenu.testMenuItem(101, mzComStringC("app")));
    EXPECT_EQ(Shown(from), Lines{});

    // Running: the entry's callback runs through the framework's script host.
    core.control()->setScriptAnswer("menu", "exportStep", "raise:the export is not licensed");
    struct Run {
        int key;
        bool done;
        Lines shown;
    } runs[] = {
        {101, true, {}},
        {104, false, {"Framework: the export is not licensed"}},
        {999, false, {"Framework: no menu entry 999"}},
    };
    for (const Run& r : runs) {
        SCOPED_TRACE(r.key);
        const size_t before = JournalSize();
        EXPECT_EQ(ui.executeMenuItem(r.key), r.done);
        EXPECT_EQ(Shown(before), r.shown);
        const Lines calls = Journal(before, {"call context", "call menu ExecuteMenu"});
        ASSERT_EQ(calls.size(), 5u)
            << "the service's CreateContext, AddVariable, activate, the run, Deactivate";
        EXPECT_TRUE(calls[2].ends_with(" activate()") && calls[4].ends_with(" Deactivate()"));
        EXPECT_EQ(calls[3], "call menu ExecuteMenu(" + std::to_string(r.key) + ")");
    }
}

TEST_F(FrameworkUI, TheParentWindowNeedsARunningEngine) {
    EXPECT_TRUE(setUIParentWindow(0x1234abcd));
    EXPECT_EQ(core.journal("app op9"), Lines{"app op9 1234abcd"});
    while (mzComEngineStartCount() > 0)
        TviaCadCommTerm();
    EXPECT_FALSE(setUIParentWindow(0x1234abcd));
    EXPECT_EQ(core.journal("app op9").size(), 1u);
}

TEST_F(FrameworkUI, TheFileDialogAboutAndHelpGoToTheCommunicationService) {
    core.control()->setModalAnswer("openFileDialog", "C:\\parts\\bolt.prt");
    size_t from = JournalSize();
    EXPECT_EQ(openFileDialog(mzComStringC("Open"), mzComStringC("C:\\parts"), mzComStringC("*.prt")).toUtf8(),
              "C:\\parts\\bolt.prt");
    EXPECT_EQ(Journal(from, {"call commservice"}),
              Lines{"call commservice openFileDialog(\"Open\", \"C:\\parts\", \"*.prt\")"});
    EXPECT_TRUE(showAbout());
    EXPECT_TRUE(showHelp(mzComStringC("placement")));
    EXPECT_EQ(Journal(from, {"call commservice Show"}),
              (Lines{"call commservice ShowAbout()", "call commservice ShowHelp(\"placement\")"}));

    // Without the service: the failure values, one record each, nothing called and nothing shown.
    core.control()->failCalls("create iface.commservice");
    from = JournalSize();
    const size_t log = core.log().size();
    EXPECT_EQ(openFileDialog(mzComStringC("a"), mzComStringC("b"), mzComStringC("c")).toUtf8(), "");
    EXPECT_FALSE(showAbout());
    EXPECT_FALSE(showHelp(mzComStringC("x")));
    EXPECT_EQ(Count(from, "call commservice"), 0u);
    EXPECT_EQ(Shown(from), Lines{});
    size_t failures = 0;
    const auto records = core.log();
    for (size_t i = log; i < records.size(); ++i)
        failures += records[i].level == kTraceLevelError &&
                    records[i].message == "failed to retrieve iface.commservice";
    EXPECT_EQ(failures, 3u);

    // A failing call is shown and gives the failure value.
    core.control()->failCalls(nullptr);
    core.control()->failCalls("call commservice openFileDialog");
    from = JournalSize();
    EXPECT_EQ(openFileDialog(mzComStringC("a"), mzComStringC("b"), mzComStringC("c")).toUtf8(), "");
    EXPECT_EQ(Shown(from), Lines{"Framework: commservice.openFileDialog failed"});
}

TEST_F(FrameworkUI, TheWorkingDialogIsHiddenWhenItsWrapperGoesAlsoAfterAFailedStart) {
    size_t from = JournalSize();
    {
        const workingDialogC dialog;
        EXPECT_TRUE(dialog);
        dialog.show(mzComStringC("Loading catalog part ..."));
    }
    EXPECT_EQ(Journal(from, {"call commservice", "call workingdialog"}),
              (Lines{"call commservice GetWorkingDialog()",
                     "call workingdialog Show(\"Loading catalog part ...\")", "call workingdialog Hide()"}));
    EXPECT_EQ(Shown(from), Lines{});

    core.control()->failCalls("create iface.commservice");
    from = JournalSize();
    {
        const workingDialogC dialog;
        EXPECT_FALSE(dialog);
        EXPECT_EQ(Shown(from), Lines{"Invoke: Call on NULL object"})
            << "GetWorkingDialog on the empty service";
    }
    EXPECT_EQ(Shown(from), (Lines{"Invoke: Call on NULL object", "Invoke: Call on NULL object"}))
        << "and Hide on the empty dialog";
}

TEST_F(FrameworkUI, MessageBoxesPassTheirTextsInOrderAndShowNoFailure) {
    size_t from = JournalSize();
    showMessageBox(mzComStringC("Trovia"), mzComStringC("The part is placed."), mzComStringC("info"),
                   mzComStringC("ok"));
    EXPECT_EQ(
        Journal(from, {"call commservice"}),
        Lines{"call commservice ShowMessageBox(\"Trovia\", \"The part is placed.\", \"info\", \"ok\")"});
    EXPECT_TRUE(Logged("The part is placed."));
    core.control()->failCalls("create iface.commservice");
    from = JournalSize();
    showMessageBox(mzComStringC("a"), mzComStringC("b"), mzComStringC("c"), mzComStringC("d"));
    EXPECT_EQ(Shown(from), Lines{});
}

TEST_F(FrameworkUI, TheConfirmationDialogAnswersOrSaysWhyItIsNotAvailable) {
    const Lines allProperties{
        "call dialog ConfirmUI SetProperty(\"title\", \"Replace\")",
        "call dialog ConfirmUI SetProperty(\"text\", \"Replace the part?\")",
        "call dialog ConfirmUI SetProperty(\"dialogtype\", \"\")",
        "call dialog ConfirmUI SetProperty(\"icontype\", \"Question\")",
        "call dialog ConfirmUI SetProperty(\"informativetext\", \"\")",
        "call dialog ConfirmUI SetProperty(\"detailedtext\", \"bolt.prt\")",
    };
    Lines everyCall{"call cadassistdlgmgr HasDialog(\"ConfirmUI\")",
                    "call cadassistdlgmgr CreateDialog(\"ConfirmUI\")"};
    everyCall.insert(everyCall.end(), allProperties.begin(), allProperties.end());
    everyCall.push_back("call dialog ConfirmUI ShowModal()");
    struct Case {
        const char* name;
        const char* failing;   // a journal prefix that fails
        bool withoutConfirmUI; // the manager has no dialog "ConfirmUI"
        const char* answer;
        Lines calls;        // of the manager and the dialog
        const char* record; // at 40000
    } cases[] = {
        {"answered", nullptr, false, "Yes", everyCall, nullptr},
        {"HasDialog answers 0",
         nullptr,
         true,
         "",
         {"call cadassistdlgmgr HasDialog(\"ConfirmUI\")"},
         "Message Box CAD Dialog Not Available"},
        {"the third SetProperty fails",
         "call dialog ConfirmUI SetProperty(\"dialogtype\"",
         false,
         "",
         {"call cadassistdlgmgr HasDialog(\"ConfirmUI\")", "call cadassistdlgmgr CreateDialog(\"ConfirmUI\")",
          allProperties[0], allProperties[1], allProperties[2]},
         "Message Box CAD Dialog Not Available"},
        {"CreateDialog fails",
         "call cadassistdlgmgr CreateDialog",
         false,
         "",
         {"call cadassistdlgmgr HasDialog(\"ConfirmUI\")",
          "call cadassistdlgmgr CreateDialog(\"ConfirmUI\")"},
         "Message Box CAD Dialog Not Available"},
        {"ShowModal fails", "call dialog ConfirmUI ShowModal", false, "", everyCall,
         "Message Box CAD Dialog Not Available"},
        {"no dialog manager",
         "create iface.cadassistdlgmgr",
         false,
         "",
         {},
         "FAILED TO RETRIEVE CAD Dialog Manager Object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core.control()->failCalls(nullptr);
        if (c.failing) core.control()->failCalls(c.failing);
        core.control()->setAssistDialog("ConfirmUI", c.withoutConfirmUI ? 0 : 1);
        core.control()->setModalAnswer("ConfirmUI", "Yes");
        const size_t from = JournalSize();
        const size_t log = core.log().size();
        const mzComStringC answer =
            showVLTMessageBox(mzComStringC("Replace"), mzComStringC("Replace the part?"), mzComStringC(""),
                              mzComStringC("Question"), mzComStringC(""), mzComStringC("bolt.prt"));
        EXPECT_EQ(answer.toUtf8(), c.answer);
        EXPECT_EQ(Journal(from, {"call cadassistdlgmgr", "call dialog"}), c.calls);
        EXPECT_EQ(Shown(from), Lines{});
        Lines errors, arguments;
        const auto records = core.log();
        for (size_t i = log; i < records.size(); ++i) {
            const auto& line = records[i];
            if (line.level == kTraceLevelError) errors.push_back(line.message);
            if (line.level == kTraceLevelInfo &&
                line.signature.find("showVLTMessageBox") != std::string::npos &&
                line.message.find("Frame ") == std::string::npos)
                arguments.push_back(line.message);
        }
        EXPECT_EQ(errors, c.record ? Lines{c.record} : Lines{});
        EXPECT_EQ(arguments, (Lines{"Replace", "Replace the part?", "", "Question", "", "bolt.prt"}));
    }
}

TEST_F(FrameworkUI, ResourceTextsComeInTheUsersLanguageAsTheFrameworkAnswers) {
    struct Case {
        const char* locale;
        const char* input;
        const char* text;
    } cases[] = {
        {"de_DE.UTF-8", "Msg_placement_014", "Bitte wählen Sie die Zielbaugruppe"},
        {"en_US.UTF-8", "Msg_placement_014", "Please choose the target assembly"},
        {"de_DE.UTF-8", "Msg_3dExport_001", "Export failed: "},
        {"de_DE.UTF-8", "Msg_unknown_999", "Msg_unknown_999"},
        {"de_DE.UTF-8", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.input);
        const ScopedEnv locale("LC_ALL", c.locale);
        const size_t from = JournalSize();
        const size_t log = core.log().size();
        const mzComStringC text = translateResourceText(mzComStringC::fromUtf8(c.input));
        EXPECT_EQ(text.toUtf8(), c.text);
        // What the framework answers, and nothing added to it.
        mzComVariantC direct = TviaCadXchg::dispatchInvoke(
            mzIDispatchC::create("iface.menuservice"), mzComStringC("TranslateResourceText"),
            mzComStringC::fromUtf8(c.input), vorOruModuleName());
        EXPECT_EQ(direct.asString().toUtf8(), c.text);
        EXPECT_EQ(ContextCalls(from), (std::pair<size_t, size_t>{1, 1}));
        Lines records;
        const auto written = core.log();
        for (size_t i = log; i < written.size(); ++i)
            if (written[i].message.find("all translateResourceText") != std::string::npos ||
                written[i].message.starts_with("Input :"))
                records.push_back(written[i].message);
        EXPECT_EQ(records, (Lines{"Enter Call translateResourceText(input)", std::string("Input :") + c.input,
                                  std::string("Leave Call translateResourceText(input) -> ") + c.text}));
    }
}

// Without the framework's menu service the failed call is shown and the plug-in's own catalogue
// answers; this program registers none of the plug-in's catalogues, so the answer is the identifier
// itself, never an empty text.
TEST_F(FrameworkUI, WithoutTheFrameworkThePlugInsCatalogueAnswersAndTheNullCallIsShown) {
    struct Case {
        const char* missing;
        Lines shown; // per call
    } cases[] = {
        {"create iface.menuservice", {"Invoke: Call on NULL object"}},
        // No service at all: entering and leaving the local context fail on the empty context too.
        {"create iface.",
         {"Invoke: Call on NULL object", "Invoke: Call on NULL object", "Invoke: Call on NULL object"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.missing);
        core.control()->failCalls(nullptr);
        core.control()->failCalls(c.missing);
        for (int call = 0; call < 2; ++call) {
            const size_t from = JournalSize();
            EXPECT_EQ(translateResourceText(mzComStringC("Msg_placement_014")).toUtf8(), "Msg_placement_014");
            EXPECT_EQ(Shown(from), c.shown);
            EXPECT_EQ(Count(from, "call menuservice"), 0u);
        }
    }
    EXPECT_TRUE(Logged("failed to retrieve iface.menuservice"));
}

} // namespace
