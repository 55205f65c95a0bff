// The user interface of the session: scripted and recorded. Every dialog takes its answer from a
// queue that the host program or a test fills; what was shown is kept for them to read.
#pragma once

#include "platform/nxopen/model/model.h"

#include <array>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace NXOpen::BlockStyler {
class BlockDialog;
}

namespace nxopen::ui {

using model::Tag;

// One answer of a selection dialog. While the dialog is open, during runs (it may call back into
// the plug-in, which may cancel the dialog).
struct SelectionAnswer {
    int response = 3;         // UF_UI_OK unless set
    std::vector<Tag> objects; // the selected objects
    model::Vec3 cursor{};
    Tag view = model::kNullTag;
    int exceptionCode = 0; // non-zero: the dialog throws an NXException with this code
    std::function<void()> during;
};

struct ScreenPick {
    int response = 1; // picked
    model::Vec3 position{};
    Tag view = model::kNullTag;
};

// A dialog shown, as recorded.
struct Shown {
    std::string kind; // "selection", "position", "message", "messagebox", "blockstyler"
    std::string title;
    std::string text;
    int response = 0;
};

// A selection dialog as offered: its title and scope, and the mask its initialisation set
// (UF_UI_set_sel_mask). Without a clearing mask every type is offered.
struct SelectionOffer {
    std::string title;
    int scope = 0;
    bool cleared = false;                    // only the enabled entries are offered
    std::vector<std::array<int, 3>> enabled; // type, subtype (-1 any), solid type
    std::vector<std::array<int, 3>> disabled;
    bool multiple = false;        // an NXOpen dialog that takes several objects
    bool keepHighlighted = false; // an NXOpen dialog asked to leave its picks highlighted
};

// The two-choice menu (uc1603) as shown: title, item texts as NX read them, the highlighted item.
struct MenuShown {
    std::string title;
    std::vector<std::string> items;
    int highlighted = 0;
    int response = 0;
};

// A text prompt (uc1600): what it showed as the default, and the answer it takes.
struct PromptAnswer {
    int response = 5; // text entered
    std::string text;
};
struct PromptShown {
    std::string prompt;
    std::string shownText;
    int response = 0;
};

// One step of a scripted block-styler dialog: a callback NX runs ("initialize", "shown", "update",
// "apply", "ok"). An update is the user changing the named block first: an enumeration takes the
// value, an orientation block the origin and axes that are set.
struct BlockStylerStep {
    BlockStylerStep(std::string callback_, std::string block_ = "", std::string value_ = "")
        : callback(std::move(callback_)), block(std::move(block_)), value(std::move(value_)) {}
    // The user moves and turns the orientation block, then NX calls the update handler.
    static BlockStylerStep Orient(std::string block, model::Vec3 origin, model::Vec3 xAxis,
                                  model::Vec3 yAxis) {
        BlockStylerStep step("update", std::move(block));
        step.origin = origin;
        step.xAxis = xAxis;
        step.yAxis = yAxis;
        return step;
    }
    std::string callback;
    std::string block;
    std::string value;
    std::optional<model::Vec3> origin, xAxis, yAxis;
};

struct BlockStylerScript {
    std::vector<BlockStylerStep> steps;
    int response = 1; // what Show returns
    // What the callbacks answered, in order (apply, ok and update; initialize and shown answer 0).
    std::vector<int> answers;
};

// The change-state callback user functions register (UF_UI_register_change_state_fn).
using ChangeStateFn = int (*)(int state);

struct State {
    bool locked = false;          // the interaction lock is the plug-in's
    bool refuseLock = false;      // UF_UI_lock_ug_access fails
    bool dialogOpen = false;      // a user-function dialog is open
    bool cancelRequested = false; // UF_UI_cancel_uf_dialog was called while one was open
    bool cursorView = true;
    int dismissed = 0;
    std::deque<SelectionAnswer> selections;
    std::deque<ScreenPick> picks;
    std::deque<int> messageAnswers; // the button pressed (1-based); empty: the first button
    std::map<std::string, BlockStylerScript> blockStylers; // by dialog file path
    ChangeStateFn changeState = nullptr;
    std::vector<Tag> globalSelection; // what the user had selected before the call
    std::vector<Shown> shown;
    std::vector<SelectionOffer> offers; // every selection dialog, in order
    SelectionOffer* offering = nullptr; // the one whose initialisation runs
    std::deque<int> menuAnswers;        // uc1603 responses; empty: the user cancels
    std::vector<MenuShown> menus;
    std::deque<PromptAnswer> promptAnswers; // uc1600; empty: the user cancels
    std::vector<PromptShown> prompts;
    void* defaultParent = reinterpret_cast<void*>(0x4e58); // an opaque window handle
};

State& S();

// A person at the host's windows (nxhost's interactive mode). Asked only for what the queues above
// do not answer, so scripted runs stay exactly as they are; unset, nobody is there. The session's
// reset leaves it.
struct Person {
    // The selection dialog of the offer (its mask and scope decide what can be picked); the
    // cancel response is the dialog's own.
    std::function<SelectionAnswer(const SelectionOffer& offer, const std::string& title,
                                  const std::string& message, int cancelResponse)>
        select;
    // A message or question with its buttons' texts; the 1-based button pressed.
    std::function<int(const std::string& title, const std::string& text,
                      const std::vector<std::string>& buttons)>
        message;
    // A block-styler dialog no script answers: the person's changes run its callbacks; the response.
    std::function<int(NXOpen::BlockStyler::BlockDialog& dialog)> blockDialog;
    // The listing window was written to.
    std::function<void()> listingChanged;
    // A screen position (UF_UI_specify_screen_position): the response and the point.
    std::function<ScreenPick(const std::string& message)> position;
    // The menu of items (uc1603; highlighted from 1, 0 for none): the response.
    std::function<int(const std::string& title, const std::vector<std::string>& items, int highlighted)> menu;
    // The text prompt (uc1600) showing the text: the response and the text entered.
    std::function<PromptAnswer(const std::string& prompt, const std::string& shown)> prompt;
};
Person& P();

// Whether the offered dialog lets the object be picked (its mask and scope).
bool Offers(const SelectionOffer& offer, Tag t);

// Answers a selection dialog from the queue (cancel when it is empty): the dialog is open while
// the answer's during-hook runs, and a cancel from there wins. Recorded as shown; an answer with
// an exception code throws NX's exception.
SelectionAnswer RunSelection(const std::string& title, const std::string& message, int cancelResponse);

// Fires a change of NX's user-interface state at the registered callback, as NX does when an
// interaction begins or ends (3: a macro's interaction ended). Its answer; -1 when none is registered.
int FireChangeState(int state);

} // namespace nxopen::ui
