// The add-component dialog on the host's block-styler dialogs: the reference sets it offers and
// selects, the components its Applies insert (and their picture), its failures; the menu buttons
// greyed out during a placement, and the scope guards that give them back.
#include "platform/nxopen/display/scene.h"
#include "platform/nxopen/nxopen/assemblies.h"
#include "platform/nxopen/nxopen/features.h"
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/nxopen/session.h"
#include "platform/nxopen/uf_ui.h"
#include "platform/nxopen/ui/blockstyler.h"
#include "platform/nxopen/ui/menubar.h"
#include "platform/nxopen/ui/state.h"
#include "plugin/cadlink/NXPlaceDialog.h"
#include "plugin/cadlink/NXUItools.h"
#include "plugin/geomcore/cdlklib/ugcomponents.h"
#include "plugin/geomcore/errors.h"
#include "plugin/geomcore/helpers.h"
#include "tests/platform/nxopen/fixture.h"
#include "tests/plugin/cadlink/plugin_fixture.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using cadlinktest::WriteFile;
using NXOpen::Assemblies::Component;
namespace fs = std::filesystem;

std::vector<std::string> Names(const std::vector<NXOpen::NXString>& names) {
    std::vector<std::string> out;
    for (const auto& n : names)
        out.push_back(n.str());
    return out;
}

// Fixture that starts the plug-in with a dialog file of its own. A test fills Script() with the
// user's steps, constructs an NXPlaceDialog, calls Show() and reads the callbacks' answers back
// from the same script.
class PlaceDialog : public cadlinktest::PluginTest {
public:
    PlaceDialog() {
        // This path is also the key under which Script() finds the dialog's steps, so it has to
        // equal what "%PLACE_DIALOGS%/place.dlx" expands to.
        dialogFile = (core.root() / "dialogs" / "place.dlx").string();
        WriteFile(dialogFile, "NX_BLOCK_STYLER 1\nTITLE Add component\nBLOCK group0 Group\n"
                              "BLOCK enum0 Enumeration Reference Set\nBLOCK manip0 SpecifyOrientation\n");
        // The dialog file through an environment reference, as installations name it.
        environment_ =
            std::make_unique<wq5test::ScopedEnv>("PLACE_DIALOGS", (core.root() / "dialogs").string());
        std::string cfg = cadlinktest::ReadFile(setupFolder / "cadlink.cfg");
        // 11 is the length of "[INTERFACE]", so the section header is put back with the new entry
        // right below it. Without that section find gives npos and replace throws, which fails the
        // test in its constructor.
        cfg.replace(cfg.find("[INTERFACE]"), 11, "[INTERFACE]\nplacementdialog = %PLACE_DIALOGS%/place.dlx");
        WriteFile(setupFolder / "cadlink.cfg", cfg);
        // Comes after the environment variable and the changed configuration, so that both are in
        // place when the plug-in starts.
        Start();
        // The order in this list matters: "Empty" stands first and is therefore the fallback for a
        // request that matches nothing.
        nxopen::test::SetCustomerDefault("Assemblies_DefaultReferenceSets", "Empty;Entire Part");
    }

    // A saved block part with the reference sets "Model" and "Light", still loaded.
    std::string PiecePart(const std::string& leaf, double dx = 40, double dy = 20, double dz = 10) {
        const std::string path = (core.root() / leaf).string();
        NXOpen::Part* part = nxtest::NewPart(path);
        NXOpen::Body* body = nxtest::Block(part, 0, 0, 0, dx, dy, dz)->GetBodies().front();
        for (const char* name : {"Model", "Light"}) {
            NXOpen::ReferenceSet* set = part->CreateReferenceSet();
            set->SetName(name);
            set->AddObjectsToReferenceSet({body});
        }
        // SaveAs hands back a status object that the caller has to dispose of.
        part->SaveAs(path)->Dispose();
        return path;
    }

    // The work assembly the components go into.
    NXOpen::Part* Assembly(const std::string& leaf) {
        NXOpen::Part* part = nxtest::NewPart((core.root() / leaf).string());
        // Components are inserted without naming a target; they go into whatever the work part is.
        // Making the assembly the work part here decides where they land.
        NXOpen::Session::GetSession()->Parts()->SetWork(part);
        return part;
    }

    // A saved work assembly "sub.prt" holding a piece part "leaf.prt" in its set "MODEL".
    void SubAssembly(std::string& subFile) {
        // The piece part is made before the assembly, so that "sub.prt" is the work part when the
        // component is inserted. The path goes out through a parameter because ASSERT needs a
        // function returning void; callers wrap the call in ASSERT_NO_FATAL_FAILURE to stop when
        // it fails.
        const std::string leaf = PiecePart("leaf.prt");
        NXOpen::Part* sub = Assembly("sub.prt");
        ASSERT_TRUE(insertComponent(mzComStringC::fromUtf8(leaf.c_str()), mzComStringC(),
                                    mzComStringC("MODEL"), vectorC3d<double>{}, matrixC3x3<double>{}));
        subFile = (core.root() / "sub.prt").string();
        sub->SaveAs(subFile)->Dispose();
    }

    // Answers a reference, so steps set before Show() and answers read after it belong to the same
    // entry.
    nxopen::ui::BlockStylerScript& Script() { return nxopen::ui::S().blockStylers[dialogFile]; }

    std::string dialogFile;

private:
    // Held by pointer because its value is known only in the constructor's body. It has to live as
    // long as the fixture, since dialogs constructed in the tests still resolve the variable.
    std::unique_ptr<wq5test::ScopedEnv> environment_;
};

TEST_F(PlaceDialog, ReferenceSetsOfAPiecePartMatchTheRequestInAnyCase) {
    const std::string part = PiecePart("piece.prt");
    struct caseS {
        const char* request;
        const char* selected;
    };
    // Both sides are compared upper-cased; a set of the part wins over a matching default, and the
    // first default is taken when nothing matches.
    // NX keeps object names upper-cased: the sets are "MODEL" and "LIGHT".
    const caseS cases[] = {
        {"MODEL", "MODEL"},
        {"Model", "MODEL"},
        {"", "MODEL"},
        {"light", "LIGHT"},
        {"Entire Part", "Entire Part"},
        {"EMPTY", "Empty"},
        {"None", "Empty"},
    };
    for (const caseS& c : cases) {
        // The selection is settled on construction, without Show(). An empty request is not the
        // same as an unmatched one: "" selects the part's "MODEL", while "None" matches no set and
        // no default and ends at "Empty".
        NXPlaceDialog dialog(mzComStringC::fromUtf8(part.c_str()), mzComStringC::fromUtf8(c.request), false);
        EXPECT_TRUE(dialog.created());
        EXPECT_EQ(dialog.referenceSetName().str(), c.selected) << c.request;
        std::vector<std::string> offered = Names(dialog.referenceSetNames());
        EXPECT_EQ(offered.size(), 4u);
        // The list holds the two defaults first and the part's own sets behind them, so cutting it
        // to two leaves the defaults; positions 2 and 3 are checked on a fresh copy.
        offered.resize(2);
        EXPECT_EQ(offered, (std::vector<std::string>{"Empty", "Entire Part"}));
        EXPECT_EQ(Names(dialog.referenceSetNames())[2], "MODEL");
        EXPECT_EQ(Names(dialog.referenceSetNames())[3], "LIGHT");
    }
}

TEST_F(PlaceDialog, AnAssemblyOffersEntireAndEmptyOnly) {
    std::string subFile;
    ASSERT_NO_FATAL_FAILURE(SubAssembly(subFile));
    NXPlaceDialog dialog(mzComStringC::fromUtf8(subFile.c_str()), mzComStringC("MODEL"), false);
    // The order is the reverse of the customer default, with "Entire Part" in front. "MODEL" is
    // not on offer for an assembly although its child has such a set, and the first entry is
    // selected instead.
    EXPECT_EQ(Names(dialog.referenceSetNames()), (std::vector<std::string>{"Entire Part", "Empty"}));
    EXPECT_EQ(dialog.referenceSetName().str(), "Entire Part");
}

TEST_F(PlaceDialog, APartNotLoadedOrUnreadableOffersTheDefaults) {
    NXPlaceDialog unknown(mzComStringC("/nowhere/x.prt"), mzComStringC("MODEL"), false);
    EXPECT_EQ(Names(unknown.referenceSetNames()), (std::vector<std::string>{"Empty", "Entire Part"}));
    // Unlike a loaded part with an unmatched request, which falls back to "Empty", a part that is
    // not loaded leaves the selection blank.
    EXPECT_EQ(unknown.referenceSetName().str(), "");
    EXPECT_TRUE(unknown.created());

    const std::string part = PiecePart("piece.prt");
    // Armed after the part is built, just before the dialog reads the sets. The defaults remain
    // and are still matched in any case: "ENTIRE PART" selects "Entire Part".
    nxopen::test::FailCall("BasePart::GetAllReferenceSets", 1600005, 1, 1, true);
    // Marks the end of the log so far, so that a warning caused by the first dialog cannot satisfy
    // the check below.
    const size_t from = core.log().size();
    NXPlaceDialog unreadable(mzComStringC::fromUtf8(part.c_str()), mzComStringC("ENTIRE PART"), false);
    EXPECT_EQ(Names(unreadable.referenceSetNames()), (std::vector<std::string>{"Empty", "Entire Part"}));
    EXPECT_EQ(unreadable.referenceSetName().str(), "Entire Part");
    bool warned = false;
    for (size_t i = from; i < core.log().size(); ++i)
        warned = warned || core.log()[i].message.find("Only default reference sets") != std::string::npos;
    EXPECT_TRUE(warned);
}

TEST_F(PlaceDialog, TwoAppliesInsertTwoComponentsTheSecondAtTheNewPlace) {
    const std::string part = PiecePart("piece.prt");
    NXOpen::Part* assembly = Assembly("assembly.prt");
    nxtest::Block(assembly, -20, -30, -10, 120, 70, 10); // the plate they stand on
    // The new place is (80, 10, 0) with X pointing along +Y and Y along -X, a quarter turn about
    // Z. Both the shift and the turn can thus be told apart from the starting position.
    const auto moved = nxopen::ui::BlockStylerStep::Orient("manip0", {80, 10, 0}, {0, 1, 0}, {-1, 0, 0});
    // The first Apply comes before any change and uses the requested "MODEL" at the origin; the
    // second follows the move and the switch to "LIGHT". An Apply that kept the earlier values
    // would show up in the second component.
    Script().steps = {{"initialize"}, {"shown"}, {"apply"}, moved, {"update", "enum0", "LIGHT"}, {"apply"}};
    Script().response = NXOpen::BlockStyler::BlockDialog::DialogResponseOk;

    NXPlaceDialog dialog(mzComStringC::fromUtf8(part.c_str()), mzComStringC("MODEL"), false);
    EXPECT_EQ(dialog.Show(), 1);
    // Six steps give four answers: "initialize" and "shown" record none, while the two Applies and
    // the two updates each answer 0 for success.
    EXPECT_EQ(Script().answers, (std::vector<int>{0, 0, 0, 0}));
    ASSERT_FALSE(nxopen::ui::S().shown.empty());
    EXPECT_FALSE(nxopen::ui::S().shown.back().title.empty()); // the translated title

    Component* root = assembly->ComponentAssembly()->RootComponent();
    // NX answers no root component for a part without components, so this also catches Applies
    // that inserted nothing.
    ASSERT_TRUE(root);
    const std::vector<Component*> placed = root->GetChildren();
    ASSERT_EQ(placed.size(), 2u);
    NXOpen::Point3d at;
    NXOpen::Matrix3x3 axes;
    placed[0]->GetPosition(&at, &axes);
    EXPECT_NEAR(std::hypot(at.X, at.Y, at.Z), 0, 1e-9);
    EXPECT_EQ(placed[0]->ReferenceSet().str(), "MODEL");
    placed[1]->GetPosition(&at, &axes);
    EXPECT_NEAR(at.X, 80, 1e-9);
    EXPECT_NEAR(at.Y, 10, 1e-9);
    // The matrix holds one axis per row: X reads (0, 1, ..) and Y begins with -1, as the
    // orientation step gave them.
    EXPECT_NEAR(axes.Xx, 0, 1e-9);
    EXPECT_NEAR(axes.Xy, 1, 1e-9);
    EXPECT_NEAR(axes.Yx, -1, 1e-9);
    EXPECT_EQ(placed[1]->ReferenceSet().str(), "LIGHT");

    nxshot::Scene scene;
    nxshot::AddPart(scene, assembly->Tag());
    const nxshot::Image image = nxshot::Render(scene, nxshot::Trimetric(), 480, 360);
    const std::string png = (core.root() / "place_dialog_two_applies.png").string();
    ASSERT_TRUE(nxshot::WritePng(image, png));
    // The picture is kept outside the test's own folder only when the variable is set. Overwriting
    // lets a repeated run replace the earlier picture instead of throwing.
    if (const char* snapshots = std::getenv("WQ5_SNAPSHOT_DIR")) {
        fs::create_directories(snapshots);
        fs::copy_file(png, std::string(snapshots) + "/cadlink_place_dialog_two_applies.png",
                      fs::copy_options::overwrite_existing);
    }
}

TEST_F(PlaceDialog, OnlyAFlexiblePlacementOverridesThePositionsBelowTheComponent) {
    std::string subFile;
    ASSERT_NO_FATAL_FAILURE(SubAssembly(subFile));
    Assembly("assembly.prt");
    // Set once for both passes: each Show() replays the steps, and the answers hold those of the
    // latest run alone, which is why a single 0 is expected each time.
    Script().steps = {{"initialize"}, {"shown"}, {"apply"}};
    for (const bool flexible : {false, true}) {
        nxopen::test::SetLogging(true);
        // Cleared in each pass before the dialog is made, so that the count below covers this
        // placement only.
        nxopen::test::ClearLog();
        // The sub-assembly is needed here: an override concerns a component below the placed one,
        // and a piece part has none.
        NXPlaceDialog dialog(mzComStringC::fromUtf8(subFile.c_str()), mzComStringC(), flexible);
        EXPECT_EQ(dialog.Show(), 1);
        EXPECT_EQ(Script().answers, std::vector<int>{0});
        size_t overrides = 0;
        for (const auto& call : nxopen::test::Log())
            overrides += call.name == "Component::EstablishPositionOverride";
        EXPECT_EQ(overrides > 0, flexible);
        nxopen::test::SetLogging(false);
    }
}

TEST_F(PlaceDialog, CallbacksAnswerFailureInsteadOfThrowing) {
    const std::string part = PiecePart("piece.prt");
    Assembly("assembly.prt");
    // A dialog file without the orientation block: initialisation fails, so does every Apply, and
    // nothing reaches the dialog's caller as an exception.
    const std::string lacking = (core.root() / "dialogs" / "lacking.dlx").string();
    WriteFile(lacking, "NX_BLOCK_STYLER 1\nBLOCK enum0 Enumeration\n");
    // The configuration names "place.dlx", so the content lacking "manip0" has to be written over
    // that file to take effect.
    WriteFile(dialogFile, cadlinktest::ReadFile(lacking));
    Script().steps = {{"initialize"}, {"shown"}, {"apply"}, {"ok"}};
    NXPlaceDialog dialog(mzComStringC::fromUtf8(part.c_str()), mzComStringC("MODEL"), false);
    EXPECT_EQ(dialog.Show(), 1);
    // "apply" and "ok" each answer 1, the callbacks' value for failure, yet the dialog itself was
    // shown and Show() still returned 1.
    EXPECT_EQ(Script().answers, (std::vector<int>{1, 1}));
    // A null block is accepted and answered with 0, also in a dialog whose initialisation failed.
    EXPECT_EQ(dialog.update_cb(nullptr), 0);
}

TEST_F(PlaceDialog, ADialogThatCannotBeCreatedShowsNothingAndFinishesWithZero) {
    const std::string part = PiecePart("piece.prt");
    // Three ways for a file to be refused: nothing in it, a wrong first line, and a block without
    // a type. Each leaves the dialog uncreated, and Show() answers -1 instead of raising.
    for (const char* content : {"", "not a dialog\n", "NX_BLOCK_STYLER 1\nBLOCK enum0\n"}) {
        WriteFile(dialogFile, content);
        NXPlaceDialog dialog(mzComStringC::fromUtf8(part.c_str()), mzComStringC("MODEL"), false);
        EXPECT_FALSE(dialog.created()) << content;
        EXPECT_EQ(dialog.Show(), -1);
    }
    fs::remove(dialogFile);
    NXPlaceDialog missing(mzComStringC::fromUtf8(part.c_str()), mzComStringC("MODEL"), false);
    EXPECT_EQ(missing.Show(), -1);
    // Covers all four dialogs of this test, the one with the removed file included.
    EXPECT_EQ(nxopen::ui::S().shown.size(), 0u);

    // OK and Apply finish with 0, as does a dialog that was never shown; a cancel with 1.
    const std::pair<int, int> finishes[] = {{1, 0}, {2, 0}, {-1, 0}, {3, 1}, {0, 1}};
    // -1, which Show() gave above for dialogs that were not created, finishes with 0 like OK and
    // Apply, so a dialog that failed to open does not count as a cancel.
    for (const auto& [response, finish] : finishes)
        EXPECT_EQ(placeDialogFinishStatus(response), finish) << response;
}

// Buttons of the plug-in's menu file: VLT_BTN0 to 2 and VLT_BTN4, all greyed out to start with.
class MenuButtons : public nxtest::Fresh {
protected:
    // "VLT_BTN3" is left out to make a gap in the numbering, and "VLT_BTNX" has no number at all.
    // Both "VLT_BTN4" and "VLT_BTNX" have to stay untouched in the tests. The base set-up runs
    // first, before the buttons are added.
    void SetUp() override {
        nxtest::Fresh::SetUp();
        nxopen::ui::MenuScript script;
        for (const char* name : {"VLT_BTN0", "VLT_BTN1", "VLT_BTN2", "VLT_BTN4", "VLT_BTNX"})
            script.buttons.push_back({name, name, "", "", {}, "VLT_MENU", false});
        nxopen::ui::AddScript(script, "vlt.men");
        for (const char* name : {"VLT_BTN0", "VLT_BTN1", "VLT_BTN2", "VLT_BTN4", "VLT_BTNX"})
            nxopen::ui::FindButton(name)->sensitivity = 0;
    }
    static std::vector<int> States() {
        std::vector<int> out;
        for (const char* name : {"VLT_BTN0", "VLT_BTN1", "VLT_BTN2", "VLT_BTN4", "VLT_BTNX"})
            out.push_back(nxopen::ui::FindButton(name)->sensitivity);
        return out;
    }
};

TEST_F(MenuButtons, SensitivityStopsAtTheFirstGap) {
    // The names are tried by rising number: 0, 1 and 2 are found, 3 is missing and ends the loop,
    // so "VLT_BTN4" stays at 0 although it exists.
    setMenuButtonsSensitivity(1);
    EXPECT_EQ(States(), (std::vector<int>{1, 1, 1, 0, 0}));
    setMenuButtonsSensitivity(0);
    EXPECT_EQ(States(), (std::vector<int>{0, 0, 0, 0, 0}));
    // NX refusing the look-up ends the loop as a missing button does.
    nxopen::test::FailCall("MenuBarManager::GetButtonFromName", 1600006, 2, 1, true);
    // The failure is set for the second look-up: "VLT_BTN0" is already switched when it strikes,
    // and "VLT_BTN1" and "VLT_BTN2" keep their 0.
    setMenuButtonsSensitivity(1);
    EXPECT_EQ(States(), (std::vector<int>{1, 0, 0, 0, 0}));
}

TEST_F(MenuButtons, TheGuardGivesTheButtonsBackAlsoWhenTheScopeRaises) {
    {
        // Construction sets the buttons to 1 and the end of the scope sets them to 0; it is a
        // fixed value, not a remembered earlier state.
        menuButtonsGuardC guard;
        EXPECT_EQ(States(), (std::vector<int>{1, 1, 1, 0, 0}));
    }
    EXPECT_EQ(States(), (std::vector<int>{0, 0, 0, 0, 0}));
    try {
        menuButtonsGuardC guard;
        // The exception has to be caught outside the guard's scope, so that unwinding runs its
        // destructor before the states are read.
        throw errorC(mzComStringC("the dialog raised"));
    } catch (const errorC&) {
    }
    EXPECT_EQ(States(), (std::vector<int>{0, 0, 0, 0, 0}));
    {
        menuButtonsGuardC guard;
        guard.release();
        EXPECT_EQ(States(), (std::vector<int>{0, 0, 0, 0, 0}));
        // Set to 1 by hand after the release, so that a destructor switching the buttons off a
        // second time would be seen below.
        setMenuButtonsSensitivity(1);
    } // released once only: the destructor leaves what came after alone
    EXPECT_EQ(States(), (std::vector<int>{1, 1, 1, 0, 0}));
}

// Globals, because the callback is registered as a plain function pointer and receives nothing but
// the state.
int g_states[4];
int g_stateCount = 0;
int RecordState(int state) {
    // Only the first four states are stored, but the counter goes on rising, so surplus calls are
    // noticed without writing past the array.
    if (g_stateCount < 4) g_states[g_stateCount] = state;
    ++g_stateCount;
    // This value comes back from FireChangeState, which tells a delivered call from the -1 given
    // when no callback is registered.
    return 1;
}

TEST_F(MenuButtons, ChangeStateCallbacksFireOnDemandOnlyWhileRegistered) {
    g_stateCount = 0;
    EXPECT_EQ(nxopen::ui::FireChangeState(3), -1);
    EXPECT_EQ(UF_UI_register_change_state_fn(RecordState, nullptr), 0);
    EXPECT_EQ(nxopen::ui::FireChangeState(2), 1);
    EXPECT_EQ(nxopen::ui::FireChangeState(3), 1);
    EXPECT_EQ(UF_UI_register_change_state_fn(nullptr, nullptr), 0);
    EXPECT_EQ(nxopen::ui::FireChangeState(3), -1);
    // Four states were fired and two arrived: those before the registration and after its removal
    // did not reach the callback.
    ASSERT_EQ(g_stateCount, 2);
    EXPECT_EQ(g_states[0], 2);
    EXPECT_EQ(g_states[1], 3);
}

} // namespace

namespace {

using NXOpen::Selection;

TEST_F(PlaceDialog, ChoiceDialogAnswersByButton) {
    // The first button answers 2, the second 1, the third 0; a failed dialog 0 too.
    const std::pair<int, int> presses[] = {{1, 2}, {2, 1}, {3, 0}};
    for (const auto& [pressed, answer] : presses) {
        nxopen::ui::S().messageAnswers = {pressed};
        EXPECT_EQ(choiceDialog(mzComStringC("Pattern"), mzComStringC("Fill the pattern?"),
                               mzComStringC("Yes"), mzComStringC("No"), mzComStringC("Abort")),
                  answer);
    }
    EXPECT_EQ(nxopen::ui::S().shown.back().title, "Pattern");
    EXPECT_EQ(nxopen::ui::S().shown.back().text, "Fill the pattern?");
    nxopen::test::FailCall("UF_UI_message_dialog", 1600005);
    // The queued press would answer 2, so the 0 below comes from the failing call. A caller cannot
    // tell it from the third button.
    nxopen::ui::S().messageAnswers = {1};
    EXPECT_EQ(choiceDialog(mzComStringC("Pattern"), mzComStringC("?"), mzComStringC("Yes"),
                           mzComStringC("No"), mzComStringC()),
              0);
}

TEST_F(PlaceDialog, SelectionDialogResultsByResponse) {
    const std::vector<Selection::MaskTriple> faces{{70, 2, 20}};
    NXOpen::TaggedObject* object = nullptr;
    // Values that no queued cursor uses, so an output written by mistake would be noticed.
    vectorC3d<double> point{7, 7, 7};
    Selection::Response response = Selection::ResponseOk;
    // Without a work part nothing is asked and the outputs stay.
    EXPECT_EQ(selectionDialog(mzComStringC("T"), mzComStringC("Pick"), faces, object, point, response, 1,
                              Selection::SelectionScopeWorkPart),
              -2);
    EXPECT_TRUE(nxopen::ui::S().offers.empty());
    EXPECT_EQ(point.x, 7);

    // From here on there is a work part, and the same call gets as far as asking.
    NXOpen::Part* part = Assembly("work.prt");
    NXOpen::Body* body = nxtest::Block(part, 0, 0, 0, 10, 10, 10)->GetBodies().front();
    const nxopen::model::Tag face = body->GetFaces().front()->Tag();
    struct caseS {
        int response;
        int allowEmpty;
        int result;
    };
    // OK with nothing selected (3) is 0, or 1 when an empty selection is allowed; an object (4, 5)
    // gives 1 either way. Back gives -1 and cancel -2, the value already seen without a work part,
    // even where empty is allowed.
    const caseS cases[] = {{4, 0, 1}, {5, 0, 1}, {3, 0, 0}, {3, 1, 1}, {1, 1, -1}, {2, 1, -2}};
    for (const caseS& c : cases) {
        nxopen::ui::SelectionAnswer answer;
        answer.response = c.response;
        if (c.response >= 4) answer.objects = {face};
        answer.cursor = {1, 2, 3};
        nxopen::ui::S().selections = {answer};
        // Reset in each pass, since an object left from the pass before would spoil the check for
        // responses without one.
        object = nullptr;
        EXPECT_EQ(selectionDialog(mzComStringC("T"), mzComStringC("Pick"), faces, object, point, response,
                                  c.allowEmpty, Selection::SelectionScopeWorkPart),
                  c.result)
            << c.response;
        EXPECT_EQ(static_cast<int>(response), c.response);
        EXPECT_EQ(object != nullptr, c.response >= 4);
        // The cursor is handed out for each response, back and cancel included.
        EXPECT_EQ(point.z, 3);
    }
    EXPECT_TRUE(nxopen::ui::S().offers.back().keepHighlighted);
    EXPECT_EQ(nxopen::ui::S().offers.back().enabled, (std::vector<std::array<int, 3>>{{70, 2, 20}}));

    // NX raising an error: 2, and the response is what it was.
    nxopen::ui::SelectionAnswer failing;
    failing.exceptionCode = 1600005;
    nxopen::ui::S().selections = {failing};
    // Set to a value other than the 2 the loop left behind, so that "unchanged" can be told from a
    // stale or newly written response.
    response = Selection::ResponseBack;
    EXPECT_EQ(selectionDialog(mzComStringC("T"), mzComStringC("Pick"), faces, object, point, response, 1,
                              Selection::SelectionScopeWorkPart),
              2);
    EXPECT_EQ(response, Selection::ResponseBack);
}

TEST(DialogFile, TheFormAndItsRefusals) {
    nxopen::ui::DialogFileS dialog;
    std::string error;
    // Accepted besides the plain form are comment lines, CR LF line ends, blank lines and
    // indentation. The label is the rest of the line after the type, blanks included: "Reference
    // Set".
    ASSERT_TRUE(nxopen::ui::ParseDialogFile("# place\r\nNX_BLOCK_STYLER 1\r\nTITLE Add component\r\n\r\n"
                                            "  BLOCK enum0 Enumeration Reference Set\r\nBLOCK manip0 "
                                            "SpecifyOrientation\r\n",
                                            dialog, error))
        << error;
    EXPECT_EQ(dialog.title, "Add component");
    ASSERT_EQ(dialog.blocks.size(), 2u);
    EXPECT_EQ(dialog.blocks[0].label, "Reference Set");
    EXPECT_EQ(dialog.blocks[1].type, "SpecifyOrientation");

    // Each reason is the beginning of the expected message. The text with a NUL needs its length
    // spelled out, 18 characters for the first line and 10 for the second, or the string would end
    // at the NUL.
    const std::pair<std::string, std::string> refused[] = {
        {"", "empty dialog file"},
        {"BLOCK a Group\n", "line 1: not a block-styler dialog file"},
        {"NX_BLOCK_STYLER 2\n", "line 1: not a block-styler"},
        {"NX_BLOCK_STYLER 1\nBLOCK a\n", "line 2: BLOCK needs a name and a type"},
        {"NX_BLOCK_STYLER 1\nBLOCK a-b Group\n", "line 2: BLOCK needs"},
        {"NX_BLOCK_STYLER 1\nBLOCK a Group\nBLOCK a Label\n", "line 3: block 'a' named twice"},
        {"NX_BLOCK_STYLER 1\nFROB\n", "line 2: unknown statement 'FROB'"},
        {"NX_BLOCK_STYLER 1\n" + std::string(5000, 'x') + "\n", "line 2: line too long"},
        {std::string("NX_BLOCK_STYLER 1\nTITLE a\0b\n", 28), "line 2: NUL byte"},
        {std::string(nxopen::ui::kMaxDialogFileBytes + 1, '#'), "dialog file larger than"},
    };
    for (const auto& [text, reason] : refused) {
        EXPECT_FALSE(nxopen::ui::ParseDialogFile(text, dialog, error)) << reason;
        EXPECT_EQ(error.rfind(reason, 0), 0u) << error;
        // A refusal leaves no blocks, neither those of the earlier successful parse nor those read
        // before the bad line, such as the first 'a' of the duplicate case.
        EXPECT_TRUE(dialog.blocks.empty());
    }
    std::string many = "NX_BLOCK_STYLER 1\n";
    // Running up to and including the limit gives one block too many: with 256 allowed, b0 to b256
    // are 257.
    for (size_t i = 0; i <= nxopen::ui::kMaxDialogBlocks; ++i)
        many += "BLOCK b" + std::to_string(i) + " Group\n";
    EXPECT_FALSE(nxopen::ui::ParseDialogFile(many, dialog, error));
    EXPECT_NE(error.find("more than 256 blocks"), std::string::npos) << error;
}

} // namespace
