// UF_UI: the listing window, status and prompt, the lock and the scripted dialogs.
#include "platform/nxopen/uf/common.h"
#include "platform/nxopen/uf_ui.h"
#include "platform/nxopen/ui/state.h"

using namespace nxopen::uf;
namespace ui = nxopen::ui;

namespace {
// Answers the UF_UI calls from shared session state: the listing, prompt and status texts sit in
// H(), while the lock, the queued answers and the record of dialogs sit in ui::S(). A selection
// dialog first runs the caller's init function with an offer open, and UF_UI_set_sel_mask writes
// its mask into that offer. The answer is then fetched through Select and stripped of objects the
// offer excludes. Position and message dialogs take a queued answer first, then turn to the
// handler in ui::P(), and fall back to a fixed result when there is neither.
ui::SelectionAnswer Select(const char* title, const char* message) {
    return ui::RunSelection(title ? title : "", message ? message : "", UF_UI_CANCEL);
}

// An entry holds object type, subtype and solid type, in the order UF_UI_set_sel_mask packs them.
bool EntryTakes(const std::array<int, 3>& e, const nxopen::model::Object& o) {
    if (e[0] != o.type) return false;
    // For solids the third slot decides and the subtype slot is not read. An entry with
    // UF_UI_SEL_FEATURE_ANY_FACE takes a face and refuses an edge, while a third slot that is
    // neither any-face nor any-edge takes every object of the solid type.
    if (o.type == UF_solid_type) {
        if (e[2] == UF_UI_SEL_FEATURE_ANY_FACE) return o.subtype == UF_solid_face_subtype;
        if (e[2] == UF_UI_SEL_FEATURE_ANY_EDGE) return o.subtype == UF_solid_edge_subtype;
        return true;
    }
    // For other types -1 is the wildcard subtype.
    return e[1] == -1 || e[1] == o.subtype;
}

// What the user can pick in the offered dialog: the mask's types, within the scope.
bool Offered(const ui::SelectionOffer& offer, Tag t) {
    // A tag that is no longer alive can't be picked, whatever the mask says.
    const nxopen::model::Object* o = M().Alive(t);
    if (!o) return false;
    // The disabled entries are tested first, so they win over an enabled entry that takes the same
    // object.
    for (const auto& e : offer.disabled)
        if (EntryTakes(e, *o)) return false;
    // The enabled list narrows the choice only after a clear. Without one, everything not disabled
    // stays pickable, and entries added by UF_UI_SEL_MASK_ENABLE_SPECIFIC change nothing here.
    // After a clear with no entries, nothing can be picked.
    if (offer.cleared) {
        bool taken = false;
        for (const auto& e : offer.enabled)
            taken = taken || EntryTakes(e, *o);
        if (!taken) return false;
    }
    // Only the work part scope restricts by part; under other scopes an object of any part passes.
    return offer.scope != UF_UI_SEL_SCOPE_WORK_PART || o->part == M().work;
}

// Runs the dialog's initialisation with the offer open for UF_UI_set_sel_mask; false when it
// refused (the dialog does not open).
bool Initialise(ui::SelectionOffer& offer, UF_UI_sel_init_fn_t init, void* user_data) {
    ui::State& s = ui::S();
    int selection = 0;
    // The offer is reachable through the session only while init runs. It is a local of the
    // calling dialog function, so the pointer must be reset before that function returns, or a
    // later UF_UI_set_sel_mask would write to a dead object.
    s.offering = &offer;
    // A dialog without an init function counts as initialised and keeps the offer as it came.
    const int answer = init ? init(&selection, user_data) : UF_UI_SEL_SUCCESS;
    s.offering = nullptr;
    // Recorded after init so that the entry includes the mask, and recorded even when init
    // refused.
    s.offers.push_back(offer);
    return answer == UF_UI_SEL_SUCCESS;
}

// The answer's objects that the dialog offered; an answer left with none is a cancel.
void KeepOffered(const ui::SelectionOffer& offer, ui::SelectionAnswer& a) {
    // An answer that came without objects keeps its own response; only one emptied by the filter
    // below turns into a cancel.
    if (a.objects.empty()) return;
    std::vector<Tag> kept;
    // The order of the picks is kept. If two of three objects are refused, the third stays and the
    // response is unchanged; if all three are refused, the response becomes UF_UI_CANCEL.
    for (Tag t : a.objects)
        if (Offered(offer, t)) kept.push_back(t);
    if (kept.empty()) a.response = UF_UI_CANCEL;
    a.objects = std::move(kept);
}
} // namespace

// Lets callers outside apply the same rule that KeepOffered uses on an answer.
bool nxopen::ui::Offers(const SelectionOffer& offer, Tag t) {
    return Offered(offer, t);
}

extern "C" {

int UF_UI_open_listing_window(void) {
    NX_ENTER("UF_UI_open_listing_window");
    // Opening sets the flag only, so text from an earlier opening remains in the listing.
    H().listingOpen = true;
    return 0;
}

int UF_UI_write_listing_window(const char* text) {
    NX_ENTER("UF_UI_write_listing_window", text);
    if (!text) return nxopen::core::kErrBadArgument;
    // The window must have been opened first; text written while it is closed is refused, not kept
    // for later.
    if (!H().listingOpen) return nxopen::core::kErrNoDialog;
    // Text is appended as given, with no line break added. The listener is called afterwards, so
    // it finds the new text already in H().listing.
    H().listing += text;
    if (ui::P().listingChanged) ui::P().listingChanged();
    return 0;
}

int UF_UI_is_listing_window_open(logical* is_open) {
    NX_ENTER("UF_UI_is_listing_window_open");
    if (!is_open) return nxopen::core::kErrBadArgument;
    *is_open = H().listingOpen;
    return 0;
}

int UF_UI_close_listing_window(void) {
    NX_ENTER("UF_UI_close_listing_window");
    // The collected text outlives the window; only writing stops until the next open.
    H().listingOpen = false;
    return 0;
}

int UF_UI_exit_listing_window(void) {
    NX_ENTER("UF_UI_exit_listing_window");
    H().listingOpen = false;
    return 0;
}

int UF_UI_toggle_stoplight(int state) {
    NX_ENTER("UF_UI_toggle_stoplight", state);
    H().stoplight = state;
    return 0;
}

int UF_UI_set_prompt(const char* prompt) {
    NX_ENTER("UF_UI_set_prompt", prompt);
    // A null prompt clears the text, since a std::string can't be assigned from a null pointer.
    H().prompt = prompt ? prompt : "";
    return 0;
}

int UF_UI_set_status(const char* status) {
    NX_ENTER("UF_UI_set_status", status);
    H().status = status ? status : "";
    return 0;
}

int UF_UI_get_default_parent(void** parent) {
    NX_ENTER("UF_UI_get_default_parent");
    if (!parent) return nxopen::core::kErrBadArgument;
    *parent = ui::S().defaultParent;
    return 0;
}

int UF_UI_cancel_uf_dialog(int value) {
    NX_ENTER("UF_UI_cancel_uf_dialog", value);
    ui::State& s = ui::S();
    // Nothing open is nothing to cancel, which is no failure.
    if (s.dialogOpen) s.cancelRequested = true;
    return 0;
}

int UF_UI_ask_lock_status(void) {
    NX_ENTER_OR(UF_UI_UNLOCK, "UF_UI_ask_lock_status");
    return ui::S().locked ? UF_UI_LOCK : UF_UI_UNLOCK;
}

int UF_UI_lock_ug_access(int value) {
    NX_ENTER("UF_UI_lock_ug_access", value);
    ui::State& s = ui::S();
    // A refusal is checked first and leaves the lock flag as it was.
    if (s.refuseLock) return UF_UI_LOCK_REFUSED;
    // The lock is a flag, not a count: locking twice succeeds twice, and a single
    // UF_UI_unlock_ug_access releases it.
    s.locked = true;
    return UF_UI_LOCK_SET;
}

int UF_UI_register_change_state_fn(UF_UI_change_state_fn_t fn, const char* name) {
    NX_ENTER("UF_UI_register_change_state_fn", fn != nullptr, name ? name : "");
    // One function is held at a time. A new registration replaces the previous one, and null
    // removes it.
    ui::S().changeState = fn;
    return 0;
}

int UF_UI_unlock_ug_access(int value) {
    NX_ENTER("UF_UI_unlock_ug_access", value);
    ui::S().locked = false;
    return 0;
}

int UF_UI_set_cursor_view(int state) {
    NX_ENTER("UF_UI_set_cursor_view", state);
    ui::S().cursorView = state != 0;
    return 0;
}

int UF_UI_dismiss_dialog_area_2(void) {
    NX_ENTER("UF_UI_dismiss_dialog_area_2");
    ++ui::S().dismissed;
    return 0;
}

int UF_UI_set_sel_mask(UF_UI_selection_p_t select, int action, int count, UF_UI_mask_p_t masks) {
    NX_ENTER("UF_UI_set_sel_mask", action, count);
    // Null masks are accepted when count is 0, because the loop then reads none of them.
    if (!select || count < 0 || (count && !masks)) return nxopen::core::kErrBadArgument;
    ui::SelectionOffer* offer = ui::S().offering;
    if (!offer) return 0; // no dialog of the session's is being set up
    std::vector<std::array<int, 3>> entries;
    for (int i = 0; i < count; ++i)
        entries.push_back({masks[i].object_type, masks[i].object_subtype, masks[i].solid_type});
    switch (action) {
    case UF_UI_SEL_MASK_CLEAR_AND_ENABLE_SPECIFIC:
        // A clear starts the mask afresh: it replaces the enabled entries and also drops those
        // disabled earlier in the same init function. Disabling therefore has to come after the
        // clear to have effect.
        offer->cleared = true;
        offer->enabled = entries;
        offer->disabled.clear();
        break;
    case UF_UI_SEL_MASK_ENABLE_SPECIFIC:
        // Adds to the earlier entries and leaves the cleared flag alone.
        offer->enabled.insert(offer->enabled.end(), entries.begin(), entries.end());
        break;
    case UF_UI_SEL_MASK_DISABLE_SPECIFIC:
        offer->disabled.insert(offer->disabled.end(), entries.begin(), entries.end());
        break;
    default:
        // An unknown action is refused with the offer untouched.
        return nxopen::core::kErrBadArgument;
    }
    return 0;
}

int UF_UI_set_sel_procs(UF_UI_selection_p_t select, void* filter, void* callback, void* user_data) {
    NX_ENTER("UF_UI_set_sel_procs");
    return select ? 0 : nxopen::core::kErrBadArgument;
}

int UF_UI_select_with_class_dialog(const char* message, const char* title, int scope,
                                   UF_UI_sel_init_fn_t init, void* user_data, int* response, int* count,
                                   tag_t** objects) {
    NX_ENTER("UF_UI_select_with_class_dialog", message, title, scope);
    if (!response || !count || !objects) return nxopen::core::kErrBadArgument;
    ui::SelectionOffer offer;
    offer.title = title ? title : "";
    offer.scope = scope;
    // The class dialog takes several objects: a person's picks end with OK, not the first click.
    offer.multiple = true;
    // A refused initialisation is still a successful call. The return code is 0 and the caller
    // learns of it from the cancel response, with a zero count and a null array.
    if (!Initialise(offer, init, user_data)) {
        *response = UF_UI_CANCEL;
        *count = 0;
        *objects = nullptr;
        return 0;
    }
    ui::SelectionAnswer a = Select(title, message);
    // Filter before the outputs are filled, so that response, count and array all describe the
    // same kept objects.
    KeepOffered(offer, a);
    *response = a.response;
    *count = static_cast<int>(a.objects.size());
    *objects = nxopen::core::AllocateArray(a.objects);
    return 0;
}

int UF_UI_select_with_single_dialog(const char* message, const char* title, int scope,
                                    UF_UI_sel_init_fn_t init, void* user_data, int* response, tag_t* object,
                                    double cursor[3], tag_t* view) {
    NX_ENTER("UF_UI_select_with_single_dialog", message, title, scope);
    if (!response || !object) return nxopen::core::kErrBadArgument;
    *object = NULL_TAG;
    ui::SelectionOffer offer;
    offer.title = title ? title : "";
    offer.scope = scope;
    // The object was already set to NULL_TAG above, so only the response is needed here.
    if (!Initialise(offer, init, user_data)) {
        *response = UF_UI_CANCEL;
        return 0;
    }
    ui::SelectionAnswer a = Select(title, message);
    KeepOffered(offer, a);
    *response = a.response;
    // The first object that survived the filter is returned: if the first pick is refused and the
    // second kept, the caller gets the second. A cancel leaves NULL_TAG.
    if (!a.objects.empty()) *object = a.objects.front();
    Copy3(a.cursor, cursor);
    if (view) *view = a.view;
    return 0;
}

int UF_UI_specify_screen_position(const char* message, UF_UI_motion_fn_t motion, void* motion_data,
                                  double screen_pos[3], tag_t* view, int* response) {
    NX_ENTER("UF_UI_specify_screen_position", message);
    if (!screen_pos || !response) return nxopen::core::kErrBadArgument;
    ui::State& s = ui::S();
    ui::ScreenPick pick;
    // A queued pick goes before the handler, and with neither the response is UF_UI_POS_CANCEL.
    // Each queued pick is used once.
    if (s.picks.empty() && ui::P().position)
        pick = ui::P().position(message ? message : "");
    else if (s.picks.empty())
        pick.response = UF_UI_POS_CANCEL;
    else {
        pick = s.picks.front();
        s.picks.pop_front();
    }
    Copy3(pick.position, screen_pos);
    if (view) *view = pick.view;
    *response = pick.response;
    // Recorded with the final response, whichever source gave it.
    s.shown.push_back({"position", "", message ? message : "", pick.response});
    return 0;
}

int UF_UI_message_dialog(const char* title, int type, const char** messages, int count, logical translate,
                         UF_UI_message_buttons_t* buttons, int* response) {
    NX_ENTER("UF_UI_message_dialog", title, type, count);
    if (count < 0 || (count && !messages) || !response) return nxopen::core::kErrBadArgument;
    // Lines are joined by newlines with none at the end, and a null line becomes a blank one: "a",
    // null, "b" gives "a", an empty line, then "b".
    std::string text;
    for (int i = 0; i < count; ++i)
        text += (i ? "\n" : "") + std::string(messages[i] ? messages[i] : "");
    ui::State& s = ui::S();
    // Button 1 counts as pressed when there is neither a queued answer nor a handler.
    int pressed = 1;
    if (!s.messageAnswers.empty()) {
        // A queued answer is a button number, which is turned into the caller's response further
        // down.
        pressed = s.messageAnswers.front();
        s.messageAnswers.pop_front();
    } else if (ui::P().message) {
        // The buttons the caller shows, by their number.
        std::vector<std::string> labels;
        // Hidden buttons are left out of the labels, so this list maps a label's position back to
        // its button. With buttons 1 and 3 shown it holds 1 and 3, and choosing the second label
        // presses button 3.
        std::vector<int> numbers;
        if (buttons) {
            const logical shown[3] = {buttons->button1, buttons->button2, buttons->button3};
            const char* texts[3] = {buttons->label1, buttons->label2, buttons->label3};
            for (int k = 0; k < 3; ++k)
                if (shown[k]) {
                    labels.push_back(texts[k] ? texts[k] : "");
                    numbers.push_back(k + 1);
                }
        }
        // The handler gets at least one label, which also keeps numbers.back() below valid.
        if (labels.empty()) {
            labels.push_back("OK");
            numbers.push_back(1);
        }
        // The handler answers with a position counted from 1. Anything outside the list, such as
        // 0, counts as the last shown button.
        const int chosen = ui::P().message(title ? title : "", text, labels);
        pressed =
            chosen >= 1 && chosen <= static_cast<int>(numbers.size()) ? numbers[chosen - 1] : numbers.back();
    }
    // The response of the pressed button as the caller defined it.
    int value = pressed;
    // Without a button structure the number itself is the response. With one, any number other
    // than 1 or 2 gives response3.
    if (buttons)
        value = pressed == 1 ? buttons->response1 : pressed == 2 ? buttons->response2 : buttons->response3;
    *response = value;
    s.shown.push_back({"message", title ? title : "", text, value});
    return 0;
}

int UF_UI_ask_global_sel_object_list(int* count, tag_t** objects) {
    NX_ENTER("UF_UI_ask_global_sel_object_list");
    if (!count || !objects) return nxopen::core::kErrBadArgument;
    // Tags that fail AliveOrAssembly are left out of the answer, while the stored selection is not
    // changed.
    std::vector<Tag> live;
    for (Tag t : ui::S().globalSelection)
        if (AliveOrAssembly(t)) live.push_back(t);
    *count = static_cast<int>(live.size());
    *objects = nxopen::core::AllocateArray(live);
    return 0;
}

} // extern "C"
