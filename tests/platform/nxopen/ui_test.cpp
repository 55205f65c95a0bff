// The scripted user interface: the lock, selection with a dialog that calls back and cancels,
// screen picks, message dialogs, block-styler dialogs; menu scripts and the menu bar.
#include "tests/platform/nxopen/fixture.h"

#include "platform/nxopen/nxopen/menubar.h"
#include "platform/nxopen/nxopen/ui.h"
#include "platform/nxopen/uf_disp.h"
#include "platform/nxopen/uf_ui.h"
#include "platform/nxopen/ui/menu_script.h"
#include "platform/nxopen/ui/menubar.h"

#include <array>
#include <filesystem>
#include <fstream>

namespace {

using namespace NXOpen;
namespace t = nxopen::test;
namespace ui = nxopen::ui;

// Drives a scripted user interface and checks what the calling code gets back. A test queues
// answers in the shared state that t::UserInterface() returns, then calls the UF_UI functions or
// their NXOpen counterparts, which take those answers and record what was shown. An answer must be
// queued before the call that uses it, because a selection or a screen pick with nothing queued
// counts as a cancel. The menu tests first parse script text into a MenuScript, then load a folder
// of such files, so that pressing a button by name reaches the callback registered under its
// action.
class UserInterface : public nxtest::Fresh {};

// One lock stands behind both interfaces: it is taken here through UF_UI and released through
// NXOpen, and each side must see the other's change.
TEST_F(UserInterface, TheLockIsTheUserFunctionsUntilReleased) {
    EXPECT_EQ(UF_UI_ask_lock_status(), UF_UI_UNLOCK);
    EXPECT_EQ(UI::GetUI()->AskLockStatus(), UI::StatusUnlock);
    EXPECT_EQ(UF_UI_lock_ug_access(UF_UI_FROM_CUSTOM), UF_UI_LOCK_SET);
    EXPECT_EQ(UF_UI_ask_lock_status(), UF_UI_LOCK);
    EXPECT_EQ(UI::GetUI()->AskLockStatus(), UI::StatusLock);
    UI::GetUI()->UnlockAccess();
    EXPECT_EQ(UF_UI_ask_lock_status(), UF_UI_UNLOCK);
    // The lock is free at this point, so the refusal below comes from this switch and not from an
    // earlier holder.
    t::UserInterface().refuseLock = true;
    EXPECT_NE(UF_UI_lock_ug_access(UF_UI_FROM_CUSTOM), UF_UI_LOCK_SET);
}

// Each selection call consumes one queued entry, whichever interface makes it, so the order of the
// push_back calls has to match the order of the dialogs.
TEST_F(UserInterface, ASelectionDialogAnswersFromItsQueueAndACallbackCanCancelIt) {
    Part* part = nxtest::NewPart("select");
    const tag_t body = nxtest::Block(part, 0, 0, 0, 1, 1, 1)->GetBodies().front()->Tag();
    ui::State& s = t::UserInterface();
    // The entry holds the response, the picked objects, the cursor position, the view, an error
    // code and a callback to run while the dialog is open.
    s.selections.push_back({UF_UI_OBJECT_SELECTED, {body}, {1, 2, 3}, NULL_TAG, 0, nullptr});
    // While the second dialog is open, the plug-in is called back and cancels it.
    int cancelled = -1;
    // The entry says OK with one body, so the cancel and the zero count checked below can come
    // only from the callback. The lambda writes to a local by reference and must therefore run
    // before this test returns.
    s.selections.push_back(
        {UF_UI_OK, {body}, {}, NULL_TAG, 0, [&] { cancelled = UF_UI_cancel_uf_dialog(1); }});
    int response;
    tag_t picked;
    double cursor[3];
    tag_t view;
    ASSERT_EQ(UF_UI_select_with_single_dialog("Pick a body", "Select", UF_UI_SEL_SCOPE_WORK_PART, nullptr,
                                              nullptr, &response, &picked, cursor, &view),
              0);
    EXPECT_EQ(response, UF_UI_OBJECT_SELECTED);
    EXPECT_EQ(picked, body);
    EXPECT_EQ(cursor[2], 3);
    int count = 0;
    tag_t* objects = nullptr;
    ASSERT_EQ(UF_UI_select_with_class_dialog("Pick", "Select", UF_UI_SEL_SCOPE_WORK_PART, nullptr, nullptr,
                                             &response, &count, &objects),
              0);
    // It starts at -1, so 0 proves both that the callback ran and that the cancel call succeeded.
    EXPECT_EQ(cancelled, 0);
    // A cancel overrides the scripted response and also drops the scripted body from the result.
    EXPECT_EQ(response, UF_UI_CANCEL);
    EXPECT_EQ(count, 0);
    UF_free(objects);
    EXPECT_EQ(UF_UI_cancel_uf_dialog(1), 0) << "no dialog open now: nothing to cancel";
    // An empty queue is a user who cancels; NXOpen's selection reads the same queue.
    TaggedObject* o = nullptr;
    Point3d p;
    EXPECT_EQ(UI::GetUI()->SelectionManager()->SelectTaggedObject(
                  "m", "t", Selection::SelectionScopeWorkPart,
                  Selection::SelectionActionClearAndEnableSpecific, false, false, {}, &o, &p),
              Selection::ResponseCancel);
    // A nonzero error code wins over the response: although the entry says ResponseOk, the NXOpen
    // call throws instead of returning it.
    s.selections.push_back({Selection::ResponseOk, {}, {}, NULL_TAG, 512006, nullptr});
    EXPECT_THROW(UI::GetUI()->SelectionManager()->SelectTaggedObject(
                     "m", "t", Selection::SelectionScopeWorkPart,
                     Selection::SelectionActionClearAndEnableSpecific, false, false, {}, &o, &p),
                 NXException);
    // Two UF dialogs and two NXOpen ones make four. The dialog that ended in an exception is
    // recorded too, while the cancel call with no dialog open adds nothing.
    ASSERT_EQ(s.shown.size(), 4u);
    EXPECT_EQ(s.shown[0].title, "Select");
    EXPECT_EQ(s.shown[0].text, "Pick a body");
}

// No answer is queued here, so the dialog ends as a cancel, yet what it offered is still recorded.
TEST_F(UserInterface, NXOpenDialogsRecordTheirMaskAndTheGlobalSelectionLosesOneEntryOrAll) {
    Part* part = nxtest::NewPart("global");
    Body* body = nxtest::Block(part, 0, 0, 0, 1, 1, 1)->GetBodies().front();
    Face* face = body->GetFaces().front();
    ui::State& s = t::UserInterface();
    Selection* selection = UI::GetUI()->SelectionManager();
    std::vector<TaggedObject*> picked;
    // The mask triples must arrive in the offer unchanged and in the same order. The action passed
    // as 3 is the one that the offer reports as cleared.
    selection->SelectTaggedObjects("m", "Faces", Selection::SelectionScopeWorkPart,
                                   static_cast<Selection::SelectionAction>(3), false, false,
                                   {{70, 2, 20}, {70, 3, 1}}, &picked);
    ASSERT_EQ(s.offers.size(), 1u);
    EXPECT_TRUE(s.offers[0].multiple && s.offers[0].cleared);
    EXPECT_EQ(s.offers[0].title, "Faces");
    EXPECT_EQ(s.offers[0].enabled, (std::vector<std::array<int, 3>>{{70, 2, 20}, {70, 3, 1}}));

    EXPECT_FALSE(selection->IsGlobalSelectionActive());
    // The test fills the list directly, standing in for objects selected before any dialog opens.
    // Two entries are needed to show that removing the face leaves the body in place.
    s.globalSelection = {face->Tag(), body->Tag()};
    EXPECT_TRUE(selection->IsGlobalSelectionActive());
    selection->RemoveFromGlobalSelectionList(face);
    selection->RemoveFromGlobalSelectionList(face); // no longer there: nothing changes
    EXPECT_EQ(s.globalSelection, (std::vector<nxopen::model::Tag>{body->Tag()}));
    selection->ClearGlobalSelectionList();
    EXPECT_FALSE(selection->IsGlobalSelectionActive());
}

// NXOpen's Highlight and UF_DISP_set_highlight work on the same counter, which goes 1, 2, 1, 0
// here and then stays at 0.
TEST_F(UserInterface, HighlightsAreCountedSoEachRemovalTakesOneOff) {
    Part* part = nxtest::NewPart("highlight");
    Body* body = nxtest::Block(part, 0, 0, 0, 1, 1, 1)->GetBodies().front();
    // Looks the object up again on each call, so every check sees the current count and not a copy
    // taken earlier.
    const auto count = [&] { return t::Model().Find(body->Tag())->highlight; };
    body->Highlight();
    ASSERT_EQ(UF_DISP_set_highlight(body->Tag(), 1), 0);
    EXPECT_EQ(count(), 2);
    body->Unhighlight();
    EXPECT_EQ(count(), 1) << "the other request still shows it";
    ASSERT_EQ(UF_DISP_set_highlight(body->Tag(), 0), 0);
    // One removal more than there were requests. If the counter went to -1, the next Highlight
    // would bring it only to 0 and the body would stay dark.
    body->Unhighlight();
    EXPECT_EQ(count(), 0) << "never below none";
}

// Picks and message answers have queues of their own, while a block-styler dialog plays a list of
// steps stored under its file path.
TEST_F(UserInterface, PicksMessagesAndBlockStylerDialogsAreScripted) {
    ui::State& s = t::UserInterface();
    s.picks.push_back({UF_UI_PICK_RESPONSE, {5, 6, 7}, NULL_TAG});
    double pos[3];
    tag_t view;
    int response;
    ASSERT_EQ(UF_UI_specify_screen_position("Where?", nullptr, nullptr, pos, &view, &response), 0);
    EXPECT_EQ(response, UF_UI_PICK_RESPONSE);
    EXPECT_EQ(pos[1], 6);
    // The single pick was used up by the call above, so this one finds the queue empty and reports
    // a cancel.
    ASSERT_EQ(UF_UI_specify_screen_position("Again?", nullptr, nullptr, pos, &view, &response), 0);
    EXPECT_EQ(response, UF_UI_POS_CANCEL);

    // The answer is the position of the button, counted from 1, not the response code. Button 2 is
    // "No", whose code in the structure below is 20, and that is what the caller receives.
    s.messageAnswers.push_back(2);
    const char* lines[] = {"Replace the part?", "It is modified."};
    UF_UI_message_buttons_t buttons = {true, true, false, "Yes", "No", nullptr, 10, 20, 0};
    ASSERT_EQ(UF_UI_message_dialog("Question", UF_UI_MESSAGE_QUESTION, lines, 2, false, &buttons, &response),
              0);
    EXPECT_EQ(response, 20);
    EXPECT_EQ(s.shown.back().text, "Replace the part?\nIt is modified.");
    // The queued answer is already spent, so this box falls back to 1.
    EXPECT_EQ(UI::GetUI()->NXMessageBox()->Show("Info", NXMessageBox::DialogTypeInformation, "done"), 1);

    EXPECT_THROW(UI::GetUI()->CreateDialog(""), NXException);
    // A dialog file of the session's own form; the update names the block the user changed.
    const std::string file = nxtest::TempDir("ui_blockstyler") + "/place.dlx";
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before CreateDialog reads it.
    std::ofstream(file) << "NX_BLOCK_STYLER 1\nTITLE Place\nBLOCK enum0 Enumeration Set\nBLOCK manip0 "
                           "SpecifyOrientation\n";
    EXPECT_THROW(UI::GetUI()->CreateDialog(file + ".missing"), NXException);
    // The key must be the same path string that CreateDialog gets. An update step names the block
    // and its new value.
    s.blockStylers[file].steps = {{"initialize"}, {"shown"}, {"update", "enum0", "B"}, {"apply"}};
    s.blockStylers[file].response = BlockStyler::BlockDialog::DialogResponseOk;
    BlockStyler::BlockDialog* d = UI::GetUI()->CreateDialog(file);
    // The TITLE line of the file becomes the label of the top block.
    EXPECT_EQ(d->TopBlock()->Label().str(), "Place");
    EXPECT_EQ(d->TopBlock()->FindBlock("nothing"), nullptr);
    // FindBlock returns the general block type. The word after the block's name in the file
    // decides the class, so the cast fails if the two disagree.
    auto* e = dynamic_cast<BlockStyler::Enumeration*>(d->TopBlock()->FindBlock("enum0"));
    ASSERT_TRUE(e);
    EXPECT_EQ(e->Label().str(), "Set");
    EXPECT_TRUE(dynamic_cast<BlockStyler::SpecifyOrientation*>(d->TopBlock()->FindBlock("manip0")));
    // Each handler adds its letter, so the string shows which handlers ran and in what order.
    std::string order;
    // The members are set before the update step chooses "B". With no value set, the block reads
    // as its first member, "A", and a value outside the list is refused.
    d->AddInitializeHandler([&] {
        order += "i";
        e->SetEnumMembers({"A", "B"});
        EXPECT_EQ(e->ValueAsString().str(), "A");
        EXPECT_THROW(e->SetValueAsString("C"), NXException);
    });
    d->AddDialogShownHandler([&] { order += "s"; });
    // The new value is stored before the handler is called: the block already reads "B" here, and
    // the handler gets the same object that FindBlock returned.
    d->AddUpdateHandler([&](BlockStyler::UIBlock* block) {
        order += "u";
        EXPECT_EQ(block, e);
        EXPECT_EQ(e->GetProperties()->GetEnumAsString("Value").str(), "B");
        UF_UI_cancel_uf_dialog(1); // the user presses Cancel while it updates
        return 0;
    });
    d->AddApplyHandler([&] {
        order += "a";
        return 0;
    });
    // The cancel made inside the update handler replaces the scripted OK.
    EXPECT_EQ(d->Show(), BlockStyler::BlockDialog::DialogResponseCancel);
    // The apply step was scripted but is missing from the order, because the cancel ends the run
    // of steps after the update.
    EXPECT_EQ(order, "isu");
    d->Dispose();
}

// Works on text alone, so it needs no session and no fixture.
TEST(MenuScript, ReadsTheStatementsOfMenuHookRibbonAndToolbarFiles) {
    const ui::MenuScript men = ui::ReadMenuScript("VERSION 120\r\n"
                                                  "EDIT UG_GATEWAY_MAIN_MENUBAR\r\n\r\n"
                                                  "AFTER UG_APPLICATION\r\n"
                                                  "CASCADE_BUTTON VELTRA_POOL\r\n"
                                                  "LABEL Catalog\r\n"
                                                  "END_OF_AFTER\r\n\r\n"
                                                  "MENU VELTRA_POOL\r\n"
                                                  "BUTTON VLT_BTN7\r\n"
                                                  "LABEL Place part\r\n"
                                                  "MESSAGE Places a catalog part\r\n"
                                                  "BITMAP place.bmp\r\n"
                                                  "ACTIONS callback_7\r\n"
                                                  "SEPARATOR\r\n"
                                                  "! a comment\r\n"
                                                  "BUTTON VLT_BTN8\r\n"
                                                  "LABEL Öffnen\r\n"
                                                  "ACTIONS callback_8\r\n"
                                                  "END_OF_MENU\r\n");
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(men.errors.empty()) << men.errors.front();
    EXPECT_EQ(men.version, 120);
    // The CASCADE_BUTTON is kept apart from the ordinary buttons, so it does not count here.
    ASSERT_EQ(men.buttons.size(), 2u);
    EXPECT_EQ(men.buttons[0].name, "VLT_BTN7");
    EXPECT_EQ(men.buttons[0].label, "Place part");
    EXPECT_EQ(men.buttons[0].message, "Places a catalog part");
    EXPECT_EQ(men.buttons[0].bitmap, "place.bmp");
    EXPECT_EQ(men.buttons[0].actions, std::vector<std::string>{"callback_7"});
    EXPECT_EQ(men.buttons[1].label, "Öffnen");
    ASSERT_EQ(men.cascades.size(), 1u);
    EXPECT_EQ(men.cascades[0].label, "Catalog");
    // The anchor comes from the AFTER statement that encloses the cascade button.
    EXPECT_EQ(men.cascades[0].anchor, "UG_APPLICATION");
    ASSERT_EQ(men.menus.size(), 1u);
    // A separator is stored as an empty name between its neighbours, and the comment line leaves
    // no item.
    EXPECT_EQ(men.menus[0].items, (std::vector<std::string>{"VLT_BTN7", "", "VLT_BTN8"}));

    // A MENU_FILES line belongs to the APPLICATION_BUTTON before it. The last line has no line
    // ending and must still be read, or MODIFY would count as left open.
    const ui::MenuScript hook =
        ui::ReadMenuScript("VERSION 120\r\nEDIT UG_GATEWAY_MAIN_MENUBAR\r\n\r\nMODIFY\r\n"
                           "APPLICATION_BUTTON UG_APP_MODELING\r\nMENU_FILES M.men\r\n"
                           "APPLICATION_BUTTON UG_APP_NOPART\r\nMENU_FILES MNoPart.men\r\n\r\nEND_OF_MODIFY");
    EXPECT_TRUE(hook.errors.empty());
    ASSERT_EQ(hook.attachments.size(), 2u);
    EXPECT_EQ(hook.attachments[1].application, "UG_APP_NOPART");
    EXPECT_EQ(hook.attachments[1].menuFiles, std::vector<std::string>{"MNoPart.men"});

    // Mixes both kinds of line ending and blank lines. The first LABEL follows BEGIN_GROUP with no
    // button yet, and it must not be reported as stray.
    const ui::MenuScript ribbon =
        ui::ReadMenuScript("TITLE Catalog\r\nVERSION 170\r\n\nBEGIN_GROUP NX_RBN_TVIA_MAIN\r\n"
                           "LABEL Catalog\r\nBUTTON VLT_BTN7\r\nLABEL Place\r\nEND_GROUP\r\n\n");
    EXPECT_TRUE(ribbon.errors.empty());
    EXPECT_EQ(ribbon.title, "Catalog");
    ASSERT_EQ(ribbon.buttons.size(), 1u);
    // A ribbon button may come without ACTIONS, which leaves its list empty and is no error.
    EXPECT_TRUE(ribbon.buttons[0].actions.empty());

    // What is not understood is skipped with its line.
    const ui::MenuScript bad = ui::ReadMenuScript("VERSION x\nBUTTON\nFROB 1\nLABEL stray\nMENU A\nMENU B\n" +
                                                  std::string(ui::kMaxScriptLine + 1, 'x') + "\n");
    ASSERT_EQ(bad.errors.size(), 7u);
    EXPECT_EQ(bad.errors[0], "line 1: VERSION needs a number");
    EXPECT_EQ(bad.errors[2], "line 3: unknown statement 'FROB'");
    EXPECT_EQ(bad.errors[5], "line 7: the line is too long");
    // Names B and not A, so the second MENU statement took over as the open menu.
    EXPECT_EQ(bad.errors[6], "line 7: the file ends inside the menu 'B'");
}

TEST_F(UserInterface, TheMenuBarComesFromTheMenuFolderAndPressingRunsTheAction) {
    const std::string dir = nxtest::TempDir("menus");
    // An output stream does not create missing folders, so both must exist before the files are
    // written.
    std::filesystem::create_directories(dir + "/startup");
    std::filesystem::create_directories(dir + "/application");
    std::ofstream(dir + "/startup/M.men")
        << "VERSION 120\r\nEDIT UG_GATEWAY_MAIN_MENUBAR\r\n\r\nMODIFY\r\n"
           "APPLICATION_BUTTON UG_APP_NOPART\r\nMENU_FILES M.men\r\nEND_OF_MODIFY";
    // This file shares its name with the one in startup, whose MENU_FILES line refers to M.men.
    // The buttons checked below are defined in this one.
    std::ofstream(dir + "/application/M.men")
        << "VERSION 120\r\nMENU VELTRA_POOL\r\nBUTTON VLT_BTN3\r\nLABEL Three\r\n"
           "ACTIONS callback_3\r\nBUTTON VLT_BTN4\r\nACTIONS callback_4\r\n"
           "END_OF_MENU\r\n";
    ui::LoadMenuFolder(dir);
    MenuBar::MenuBarManager* bar = Session::GetSession()->MenuBarManager();
    ASSERT_NE(bar->GetButtonFromName("VLT_BTN3"), nullptr);
    EXPECT_EQ(bar->GetButtonFromName("VLT_BTN9"), nullptr);
    ASSERT_NE(bar->GetButtonFromName("UG_APP_ASSEMBLIES"), nullptr) << "NX's own buttons are there";
    std::string pressed;
    // The name must equal the one on the button's ACTIONS line, since that is the link between the
    // two. The event tells the callback which button was pressed.
    bar->AddMenuAction("callback_3", [&](MenuBar::MenuButtonEvent* e) {
        pressed = e->ActiveButton()->ButtonName().str();
        return MenuBar::MenuBarManager::CallbackStatusContinue;
    });
    EXPECT_EQ(ui::Press("VLT_BTN3"), 0);
    EXPECT_EQ(pressed, "VLT_BTN3");
    EXPECT_EQ(ui::Press("VLT_BTN4"), -1) << "no action registered for it";
    // The action is still registered and worked a moment ago, so the refusal that follows is due
    // to the sensitivity alone.
    bar->GetButtonFromName("VLT_BTN3")
        ->SetButtonSensitivity(MenuBar::MenuButton::SensitivityStatusInsensitive);
    EXPECT_EQ(ui::Press("VLT_BTN3"), -1) << "insensitive";

    // Context menus: every callback in the order registered, with the context.
    const int id = bar->RegisterConfigureContextMenuCallback(
        "TVIAContextMenu", "Trovia Context Menu",
        [&](MenuBar::ContextMenu* menu, MenuBar::ContextMenuProperties* p) {
            // The callback filters by context itself and leaves other menus as they are.
            if (p->Context() != NXString("Assemblies.Component")) return 0;
            // The position is the index of the last entry, so the insertion lands just before
            // "Properties". With two entries the separator goes to 1; then there are three, and
            // the button goes to 2.
            menu->AddSeparator(menu->NumberOfEntries() - 1);
            menu->AddMenuButton(bar->GetButtonFromName("VLT_BTN3"), menu->NumberOfEntries() - 1);
            return 0;
        });
    EXPECT_NE(id, 0);
    const MenuBar::ContextMenu menu = ui::BuildContextMenu("Assemblies.Component", {"Open", "Properties"});
    EXPECT_EQ(menu.entries_, (std::vector<std::string>{"Open", "", "VLT_BTN3", "Properties"}));
    // An id is good for one removal, and the second attempt throws.
    bar->UnregisterConfigureContextMenuCallback(id);
    EXPECT_THROW(bar->UnregisterConfigureContextMenuCallback(id), NXException);
}

} // namespace
