// The menu actions with NX started again over the written menu files: buttons, context words, the
// run of an entry and the assembly context menu.
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/nxopen/session.h"
#include "platform/nxopen/uf.h"
#include "platform/nxopen/uf_attr.h"
#include "platform/nxopen/uf_part.h"
#include "plugin/cadlink/myAppProxy.h"
#include "tests/plugin/cadlink/plugin_fixture.h"

namespace {

using cadlinktest::PluginTest;
using wq5test::Lines;

// The tests need buttons, and NX builds these from menu files that the plug-in writes itself.
// Hence the two starts: the first produces the files, the second finds the buttons that came from
// them.
class MenuActions : public PluginTest {
public:
    // NX's second start: the plug-in writes the files, NX reads them, the plug-in starts again.
    void StartWithMenus() {
        Start();
        ASSERT_TRUE(cadlink::started());
        // The plug-in is shut down while its session still exists; then its own state and the
        // host's are reset. The menu folder is loaded after that reset and before the second
        // start, in the order NX follows. Settings a test made earlier in the host are gone after
        // this, so tests make theirs after StartWithMenus.
        ufusr_cleanup();
        cadlink::resetForTest();
        nxopen::test::Reset();
        nxopen::ui::LoadMenuFolder(Menus().string());
        ASSERT_TRUE(nxopen::ui::Bar().errors.empty()) << nxopen::ui::Bar().errors.front();
        Start();
        ASSERT_TRUE(cadlink::started());
    }
    // Gives the session a work part, which changes the context of an entry from "app" to "part" or
    // "asm".
    void NewPart() {
        tag_t part = NULL_TAG;
        ASSERT_EQ(UF_PART_new("work.prt", 1, &part), 0);
    }
    // Sets the state of NX's own assemblies button, from which the plug-in tells the two contexts
    // with a part: 1 gives "part", 0 gives "asm".
    void SetAssembliesToggle(int toggle) { nxopen::ui::FindButton("UG_APP_ASSEMBLIES")->toggle = toggle; }
};

// The number at the end of the button's name is the entry's key and returns in the name of its
// action: VLT_BTN5 calls callback_5.
TEST_F(MenuActions, TheWrittenMenuHasThePluginsButtonsAndCascade) {
    StartWithMenus();
    struct Case {
        const char* button;
        const char* label;
        const char* action;
    };
    for (const Case& c :
         {Case{"VLT_BTN3", "Open", "callback_3"}, Case{"VLT_BTN5", "Place", "callback_5"},
          Case{"VLT_BTN7", "Measure", "callback_7"}, Case{"VLT_BTN9", "Weigh", "callback_9"}}) {
        SCOPED_TRACE(c.button);
        nxopen::ui::Button* b = nxopen::ui::FindButton(c.button);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->object->Label().str(), c.label);
        EXPECT_EQ(b->object->ActionName().str(), c.action);
    }
}

// Without a work part the toggle doesn't matter and the word is "app", for which Place is refused
// with status 1 and a message box. The case without a part has to come first, because the part
// made for the second case stays open for the third.
TEST_F(MenuActions, TheContextWordFollowsTheWorkPartAndTheAssembliesToggle) {
    StartWithMenus();
    struct Case {
        bool workPart;
        int toggle;
        const char* tested;
        int status; // Place (5) may run under "part" and "asm"
    };
    const Case cases[] = {
        {false, 1, "call menu TestMenu(5, \"app\")", 1},
        {true, 1, "call menu TestMenu(5, \"part\")", 0},
        {true, 0, "call menu TestMenu(5, \"asm\")", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tested);
        if (c.workPart && !NXOpen::Session::GetSession()->Parts()->Work()) NewPart();
        SetAssembliesToggle(c.toggle);
        // The journal keeps growing over the cases, so runs are compared with the count before the
        // press: one more when allowed, none when refused.
        const size_t runs = Count("call menu ExecuteMenu(5)");
        cadlink::seamRecord().calls.clear();
        nxopen::ui::S().shown.clear();
        EXPECT_EQ(nxopen::ui::Press("VLT_BTN5"), c.status);
        EXPECT_EQ(core.journal("call menu TestMenu").back(), c.tested);
        EXPECT_EQ(Count("call menu ExecuteMenu(5)"), runs + (c.status == 0 ? 1 : 0));
        EXPECT_TRUE(cadlink::seamRecord().calls.empty());
        Lines boxes;
        for (const nxopen::ui::Shown& shown : nxopen::ui::S().shown)
            if (shown.kind == "messagebox") boxes.push_back(shown.title + ": " + shown.text);
        if (c.status == 1)
            EXPECT_EQ(boxes, Lines{"Trovia: Falsche CAD-Umgebung für die ausgewählte Funktion!"});
        else
            EXPECT_TRUE(boxes.empty());
    }
}

// A greyed button is switched on for the run and off again afterwards, which shows as two calls in
// the log. One that was already sensitive isn't touched, and the log has no call at all.
TEST_F(MenuActions, AnInsensitiveButtonIsSensitiveWhileItsEntryRuns) {
    StartWithMenus();
    nxopen::ui::Button* open = nxopen::ui::FindButton("VLT_BTN3");
    ASSERT_NE(open, nullptr);
    for (int before : {0, 1}) {
        SCOPED_TRACE(before);
        open->sensitivity = before;
        // The log is switched on and emptied right before the event, so that it holds just this
        // run's calls.
        nxopen::test::SetLogging(true);
        nxopen::test::ClearLog();
        NXOpen::MenuBar::MenuButtonEvent event(open->object.get());
        EXPECT_EQ(vltLoaderCallback(&event), 0);
        Lines sets;
        for (const auto& r : nxopen::test::Log())
            if (r.name.find("SetButtonSensitivity") != std::string::npos) sets.push_back(r.args);
        EXPECT_EQ(sets, before == 0 ? (Lines{"\"VLT_BTN3\", 1", "\"VLT_BTN3\", 0"}) : Lines{});
        EXPECT_EQ(open->sensitivity, before);
        nxopen::test::SetLogging(false);
    }
}

// The mode must be put back after a failed run as well, so the failure is forced here.
TEST_F(MenuActions, ARunRestoresTheTextModeAndAFailedOneSaysSo) {
    StartWithMenus();
    ASSERT_EQ(UF_TEXT_set_text_mode(5), 0);
    // Marks the place in the journal from which messages count, leaving out those of the start.
    const size_t from = JournalSize();
    core.control()->failCalls("call menu ExecuteMenu");
    cadlink::executeMenuEntry(3);
    core.control()->failCalls(nullptr);
    // Differs from the 5 expected below, so a read that fills in nothing can't pass.
    int mode = 0;
    UF_TEXT_ask_text_mode(&mode);
    EXPECT_EQ(mode, 5);
    EXPECT_EQ(Journal(from, {"shown message "}), Lines{"shown message Fehler in der Ausführung"});
    EXPECT_EQ(nxopen::test::InitializeCount(), 1) << "UF_initialize and UF_terminate pair up";
    // A button whose name has no number runs nothing and is refused.
    const size_t runs = Count("call menu ExecuteMenu");
    EXPECT_EQ(cadlink::menuEntryFromName("VLT_BTN"), -1);
    EXPECT_EQ(cadlink::menuEntryFromName("XVLT_BTN3"), -1);
    EXPECT_EQ(cadlink::menuEntryFromName("VLT_BTN3a"), -1);
    // The digits don't fit into an int, and the name is refused instead of giving a wrong key. The
    // prefix must stand at the very start and digits must fill the rest, as the neighbouring cases
    // show.
    EXPECT_EQ(cadlink::menuEntryFromName("VLT_BTN99999999999"), -1);
    EXPECT_EQ(cadlink::menuEntryFromName("VLT_BTN22"), 22);
    EXPECT_EQ(nxopen::ui::Press("UG_APP_GATEWAY"), -1);
    EXPECT_EQ(Count("call menu ExecuteMenu"), runs);
}

// The sample's Weigh entry is script text: the framework runs it, it calls the proxy's
// "PELLIKMassCalc" for the sample block, and the mass exit writes the block's weight (100 x 50 x 20
// of steel at 7.85 from the sample's density file).
TEST_F(MenuActions, TheWeighButtonWeighsTheSampleBlockThroughTheProxy) {
    StartWithMenus();
    // Set after the menus are loaded, since the reset on the way there would undo them.
    nxopen::test::SetVariable("MT_MASS_ALLOWED_TYPES", "STD;NORM");
    nxopen::test::SetVariable("MT_VELTRA_PART_TYPE", "std");
    nxopen::test::SetVariable("MT_MASS_REFSET", "Entire Part");
    nxopen::test::SetVariable("MT_VELTRA_DENSITY_FILE", (setupFolder / "density.txt").string());
    // Returns a visible word for a missing weight, which makes a failed comparison readable.
    const auto weight = [](tag_t part) {
        UF_ATTR_value_t v{};
        if (UF_ATTR_read_value(part, "MT_WEIGHT", UF_ATTR_string, &v) != 0 || v.type != UF_ATTR_string)
            return std::string("(none)");
        std::string text = v.value.string;
        UF_free(v.value.string);
        return text;
    };
    // Without a work part the entry is refused; with another part than the block the exit answers 0
    // and the entry reports its failure, to the user and to NX (an error status).
    EXPECT_EQ(nxopen::ui::Press("VLT_BTN9"), 1);
    NewPart();
    const size_t from = JournalSize();
    EXPECT_EQ(nxopen::ui::Press("VLT_BTN9"), 2);
    EXPECT_EQ(Journal(from, {"shown message "}), Lines{"shown message Fehler in der Ausführung"});
    tag_t part = NULL_TAG;
    UF_PART_load_status_t status{};
    // Opening the block makes it the work part in place of the empty one, and the next press then
    // finds the part the entry weighs.
    ASSERT_EQ(
        UF_PART_open((cadlinktest::fs::path(WQ5_SAMPLES_DIR) / "cadlink" / "parts" / "block.prt").c_str(),
                     &part, &status),
        0);
    UF_PART_free_load_status(&status);
    const size_t again = JournalSize();
    EXPECT_EQ(nxopen::ui::Press("VLT_BTN9"), 0);
    // 100000 mm³ at 7.85e-6 kg each are 0.785 kg, which is below one and keeps one decimal.
    EXPECT_EQ(weight(part), "0.8");
    EXPECT_EQ(Journal(again, {"shown message "}), Lines{});
    EXPECT_NE(nxopen::test::Syslog().find("rounded to 0.8"), std::string::npos) << nxopen::test::Syslog();
}

// Entries go in before the last item of NX's own menu, between two empty strings that stand for
// separators. Key 99 has no button and is passed over without ending the list, which is why 5 has
// to follow it. Another module, or the context name in other case, leaves the menu as it was.
TEST_F(MenuActions, TheAssemblyContextMenuGetsTheContextEntriesInModules40And48) {
    // The context list: keys 3, 99 (no NX button) and 5.
    std::string menu = cadlinktest::ReadFile(setupFolder / "cadlink.menu");
    const auto addContext = [&](const std::string& section) {
        // Finds the section first and then the first menu line after it, so the new line lands in
        // that entry and not in an earlier one.
        const size_t at = menu.find("Lists[] = menu", menu.find(section));
        menu.insert(at, "Lists[] = context\n");
    };
    addContext("[Entry open]");
    menu = std::string(menu).replace(menu.find("[Entry place]"), 0,
                                     "[Entry ghost]\nKey = 99\nDisplayText = Ghost\nLists[] = context\n\n");
    // Place must come after the ghost in the context list: its own context line moves to the end.
    const size_t placeContext = menu.find("Lists[] = context", menu.find("[Entry place]"));
    menu.erase(placeContext, std::string("Lists[] = context\n").size());
    menu += "\n[Entry place again]\nKey = 5\nDisplayText = Place\nLists[] = context\n";
    // Written before StartWithMenus, because the first start already reads this file.
    cadlinktest::WriteFile(setupFolder / "cadlink.menu", menu);
    StartWithMenus();
    const Lines original{"a", "b", "c", "d", "last"};
    struct Case {
        int module;
        const char* context;
        Lines entries;
    };
    const Lines added{"a", "b", "c", "d", "", "VLT_BTN3", "VLT_BTN5", "", "last"};
    const Case cases[] = {
        {40, "Assemblies.Component", added},
        {48, "Assemblies.Component", added},
        {41, "Assemblies.Component", original},
        {40, "assemblies.component", original},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.module);
        nxopen::test::SetApplicationModule(c.module);
        EXPECT_EQ(nxopen::ui::BuildContextMenu(c.context, original).entries_, c.entries);
    }
}

// With its context line taken out the sample has no entry for the list, but both separators are
// still added, with nothing between them.
TEST_F(MenuActions, AnEmptyContextListGivesTwoAdjacentSeparators) {
    std::string menu = cadlinktest::ReadFile(setupFolder / "cadlink.menu");
    menu.erase(menu.find("Lists[] = context\n"), std::string("Lists[] = context\n").size());
    cadlinktest::WriteFile(setupFolder / "cadlink.menu", menu);
    StartWithMenus();
    nxopen::test::SetApplicationModule(40);
    EXPECT_EQ(nxopen::ui::BuildContextMenu("Assemblies.Component", {"a", "last"}).entries_,
              (Lines{"a", "", "", "last"}));
}

} // namespace
