// The menu, start-up hook, ribbon and toolbar files: byte-exact against golden files for the sample
// installation's menu, and the writer's rules on hand-made lists.
#include "plugin/cadlink/processmenu/processmenu.h"
#include "tests/plugin/cadlink/plugin_fixture.h"

namespace {

using cadlinktest::PluginTest;
using cadlinktest::ReadFile;
using cadlinktest::fs::path;
using wq5test::Lines;

Lines FilesBelow(const path& folder) {
    Lines out;
    if (!cadlinktest::fs::exists(folder)) return out;
    for (const auto& e : cadlinktest::fs::recursive_directory_iterator(folder))
        if (e.is_regular_file() && e.path().filename() != ".gitattributes")
            out.push_back(cadlinktest::fs::relative(e.path(), folder).generic_string());
    std::sort(out.begin(), out.end());
    return out;
}

size_t Occurrences(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

constexpr char kRestart[] = "Die Spracheinstellungen wurden angepasst";

TEST_F(PluginTest, TheStartUpWritesTheGoldenMenuFiles) {
    Start();
    ASSERT_TRUE(cadlink::started());
    const Lines golden = FilesBelow(WQ5_CADLINK_GOLDEN);
    ASSERT_EQ(FilesBelow(Menus()), golden);
    for (const std::string& file : golden) {
        SCOPED_TRACE(file);
        EXPECT_EQ(ReadFile(Menus() / file), ReadFile(path(WQ5_CADLINK_GOLDEN) / file));
    }
    // Every folder was new; the listing window has the restart message once.
    EXPECT_EQ(Occurrences(nxopen::test::Listing(), kRestart), 1u);
    // No temporary file is left beside the files.
    for (const auto& e : cadlinktest::fs::recursive_directory_iterator(Menus()))
        EXPECT_NE(e.path().extension(), ".tmp");
}

TEST_F(PluginTest, WithoutTheMainMenuFileOnlyTheHookIsWrittenAndStartUpCompletes) {
    // The folder "application" cannot be made: a file stands in its place.
    cadlinktest::WriteFile(Menus() / "application", "not a folder");
    Start();
    EXPECT_TRUE(cadlink::started());
    EXPECT_EQ(FilesBelow(Menus()), (Lines{"application", "startup/Trovia.men"}));
    EXPECT_EQ(nxopen::ui::Bar().actions.size(), 23u);
    EXPECT_EQ(nxopen::ui::Bar().contextCallbacks.size(), 1u);
    const std::string folder = (Menus() / "application").string();
    EXPECT_NE(nxopen::test::Listing().find("Fehler beim Erstellen von Menüdateien unter '" + folder + "'!"),
              std::string::npos)
        << nxopen::test::Listing();
}

// The English catalogue has the restart note too: under an English locale it is not German.
TEST_F(PluginTest, TheRestartNoteIsInTheUsersLanguage) {
    const wq5test::ScopedEnv locale("LC_ALL", "en_US.UTF-8");
    Start();
    ASSERT_TRUE(cadlink::started());
    EXPECT_EQ(
        Occurrences(nxopen::test::Listing(),
                    "The language settings were adjusted; please restart NX to get access to the menus"),
        1u)
        << nxopen::test::Listing();
    EXPECT_EQ(Occurrences(nxopen::test::Listing(), kRestart), 0u) << nxopen::test::Listing();
}

TEST_F(PluginTest, PrepareMenuFalseWritesNothing) {
    SetOption("PrepareMenu", "PrepareMenu = 0");
    Start();
    EXPECT_TRUE(cadlink::started());
    EXPECT_TRUE(FilesBelow(Menus()).empty());
}

menuEntryS E(uint32_t key, std::string text, std::string parent = "") {
    menuEntryS e;
    e.key = key;
    e.displayText = text;
    e.helpText = "help " + text;
    e.icon = text + ".bmp";
    e.parent = std::move(parent);
    return e;
}

std::string Block(uint32_t n, const std::string& text) {
    return "BUTTON VLT_BTN" + std::to_string(n) + "\r\nLABEL " + text + "\r\nMESSAGE help " + text +
           "\r\nBITMAP " + text + ".bmp\r\n";
}

const std::string kMenuHead =
    "VERSION 120\r\nEDIT UG_GATEWAY_MAIN_MENUBAR\r\n\r\nAFTER UG_APPLICATION\r\n"
    "CASCADE_BUTTON VELTRA_POOL\r\nLABEL M\r\nEND_OF_AFTER\r\n\r\nMENU VELTRA_POOL\r\n";
const std::string kRibbonHead = "TITLE M\r\nVERSION 170\r\n\nBEGIN_GROUP NX_RBN_TVIA_MAIN\r\nLABEL M\r\n";

TEST(MenuWriter, TextsFollowTheTemplates) {
    struct Case {
        const char* name;
        std::vector<menuEntryS> entries;
        std::string menu, ribbon;
    };
    const Case cases[] = {
        {"no sub-menu entries; the last top-level entry has no separator",
         {E(1, "A"), E(2, "B")},
         kMenuHead + Block(1, "A") + "ACTIONS callback_1\r\nSEPARATOR\r\n" + Block(2, "B") +
             "ACTIONS callback_2\r\nEND_OF_MENU\r\n",
         kRibbonHead + Block(1, "A") + Block(2, "B") + "END_GROUP\r\n\n"},
        {"no top-level entries: the first cascade goes beside the plug-in menu",
         {E(4, "X", "G"), E(2, "Y", "H")},
         kMenuHead + "END_OF_MENU\r\n" +
             "AFTER VELTRA_POOL\r\nCASCADE_BUTTON CASCADE1\r\nLABEL H\r\nEND_OF_AFTER\r\n" +
             "MENU CASCADE1\r\n" + Block(2, "Y") + "ACTIONS callback_2\r\nSEPARATOR\r\nEND_OF_MENU\r\n" +
             "AFTER CASCADE1\r\nCASCADE_BUTTON CASCADE0\r\nLABEL G\r\nEND_OF_AFTER\r\nMENU CASCADE0\r\n" +
             Block(4, "X") + "ACTIONS callback_4\r\nSEPARATOR\r\nEND_OF_MENU\r\n",
         kRibbonHead + "END_GROUP\r\n\n" + "BEGIN_GROUP G\r\nLABEL G\r\n" + Block(4, "X") +
             "END_GROUP\r\n\n" + "BEGIN_GROUP H\r\nLABEL H\r\n" + Block(2, "Y") + "END_GROUP\r\n\n"},
        {"an empty list", {}, kMenuHead + "END_OF_MENU\r\n", kRibbonHead + "END_GROUP\r\n\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        processMenuC writer{menuOptionsS{}};
        EXPECT_EQ(writer.menuText(c.entries, "M"), c.menu);
        EXPECT_EQ(processMenuC::ribbonText(c.entries, "M"), c.ribbon);
    }
}

TEST(MenuWriter, LineBreaksInTextsBecomeBlanks) {
    menuEntryS e = E(1, "A");
    e.displayText = menuText("Open\r\nACTIONS callback_9");
    e.helpText = menuText("two\nlines");
    e.parent = "";
    processMenuC writer{menuOptionsS{}};
    const std::string text = writer.menuText({e}, menuText("M\rN"));
    EXPECT_NE(text.find("LABEL Open  ACTIONS callback_9\r\n"), std::string::npos);
    EXPECT_NE(text.find("MESSAGE two lines\r\n"), std::string::npos);
    EXPECT_NE(text.find("LABEL M N\r\n"), std::string::npos);
    EXPECT_EQ(Occurrences(text, "\nACTIONS "), 1u) << "the label wrote no line of its own";
}

TEST(MenuWriter, TheHookNamesEachApplicationOfTheList) {
    struct Case {
        const char* list;
        Lines applications;
    };
    const Case cases[] = {
        {"", {}},
        {" modeling, Drafting", {"MODELING", "DRAFTING"}},
        {"  sbsm  ,Gateway", {"SBSM", "GATEWAY"}},
        {"a,,b", {"A", "", "B"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        EXPECT_EQ(splitApplicationList(c.list), c.applications);
        std::string pairs;
        for (const std::string& a : c.applications)
            pairs += "APPLICATION_BUTTON UG_APP_" + a + "\r\nMENU_FILES M.men\r\n";
        EXPECT_EQ(processMenuC::hookText("M", c.list),
                  "VERSION 120\r\nEDIT UG_GATEWAY_MAIN_MENUBAR\r\n\r\nMODIFY\r\n" + pairs +
                      "APPLICATION_BUTTON UG_APP_NOPART\r\nMENU_FILES MNoPart.men\r\n\r\nEND_OF_MODIFY");
    }
}

class MenuFolder : public PluginTest {
public:
    processMenuC Writer() {
        menuOptionsS o;
        o.targetFolder = Menus().string();
        o.installationFolder = (core.root() / "installation").string();
        return processMenuC(o);
    }
};

TEST_F(MenuFolder, ToolbarButtonsAreTheMenuButtonsOfTheSameLabel) {
    processMenuC writer = Writer();
    writer.menuText({E(3, "Open"), E(7, "Tool", "Tools")}, "M");
    // "Open" has the menu's key; "Gone" has no menu button and is left out; the group gets its file.
    EXPECT_EQ(writer.writeToolbarFile({E(11, "Open"), E(12, "Gone"), E(13, "Tool", "Tools")}, "T"), 1);
    EXPECT_EQ(ReadFile(Menus() / "startup" / "T.tbr"), "TITLE T\r\nVERSION 170\r\n\n" + Block(3, "Open"));
    EXPECT_EQ(ReadFile(Menus() / "startup" / "T2.tbr"),
              "TITLE T Tools\r\nVERSION 170\r\n" + Block(7, "Tool"));
}

TEST_F(MenuFolder, TheInstallationsOwnCopyAndAnUnwritableTargetWriteNothing) {
    processMenuC writer = Writer();
    cadlinktest::WriteFile(core.root() / "installation" / "application" / "M.men", "own");
    EXPECT_EQ(writer.writeMenuFile({E(1, "A")}, "application\\M.men", "M"), 0);
    EXPECT_FALSE(cadlinktest::fs::exists(Menus() / "application" / "M.men"));
    // A target that cannot be opened (a folder holds its name): reported, 0, nothing left behind.
    cadlinktest::fs::create_directories(Menus() / "application" / "N.men");
    EXPECT_EQ(writer.writeMenuFile({E(1, "A")}, "application\\N.men", "M"), 0);
    EXPECT_NE(nxopen::test::Listing().find("N.men"), std::string::npos);
    EXPECT_EQ(FilesBelow(Menus()), Lines{});
}

} // namespace
