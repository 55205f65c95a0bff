// UF_UI: the listing window, status and prompt, the lock and the scripted dialogs.
#include "platform/nxopen/uf/common.h"
#include "platform/nxopen/uf_ui.h"
#include "platform/nxopen/ui/state.h"

using namespace nxopen::uf;
namespace ui = nxopen::ui;

namespace {
ui::SelectionAnswer Select(const char* title, const char* message) {
    return ui::RunSelection(title ? title : "", message ? message : "", UF_UI_CANCEL);
}
} // namespace

extern "C" {

int UF_UI_open_listing_window(void) {
    NX_ENTER("UF_UI_open_listing_window");
    H().listingOpen = true;
    return 0;
}

int UF_UI_write_listing_window(const char* text) {
    NX_ENTER("UF_UI_write_listing_window", text);
    if (!text) return nxopen::core::kErrBadArgument;
    if (!H().listingOpen) return nxopen::core::kErrNoDialog;
    H().listing += text;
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
    if (!s.dialogOpen) return 1;
    s.cancelRequested = true;
    return 0;
}

int UF_UI_ask_lock_status(void) {
    NX_ENTER_OR(UF_UI_UNLOCK, "UF_UI_ask_lock_status");
    return ui::S().locked ? UF_UI_LOCK : UF_UI_UNLOCK;
}

int UF_UI_lock_ug_access(int value) {
    NX_ENTER("UF_UI_lock_ug_access", value);
    ui::State& s = ui::S();
    if (s.refuseLock) return UF_UI_LOCK_REFUSED;
    s.locked = true;
    return UF_UI_LOCK_SET;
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
    if (!select || count < 0 || (count && !masks)) return nxopen::core::kErrBadArgument;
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
    int selection = 0;
    if (init && init(&selection, user_data) != UF_UI_SEL_SUCCESS) {
        *response = UF_UI_CANCEL;
        *count = 0;
        *objects = nullptr;
        return 0;
    }
    const ui::SelectionAnswer a = Select(title, message);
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
    int selection = 0;
    *object = NULL_TAG;
    if (init && init(&selection, user_data) != UF_UI_SEL_SUCCESS) {
        *response = UF_UI_CANCEL;
        return 0;
    }
    const ui::SelectionAnswer a = Select(title, message);
    *response = a.response;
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
    if (s.picks.empty())
        pick.response = UF_UI_POS_CANCEL;
    else {
        pick = s.picks.front();
        s.picks.pop_front();
    }
    Copy3(pick.position, screen_pos);
    if (view) *view = pick.view;
    *response = pick.response;
    s.shown.push_back({"position", "", message ? message : "", pick.response});
    return 0;
}

int UF_UI_message_dialog(const char* title, int type, const char** messages, int count, logical translate,
                         UF_UI_message_buttons_t* buttons, int* response) {
    NX_ENTER("UF_UI_message_dialog", title, type, count);
    if (count < 0 || (count && !messages) || !response) return nxopen::core::kErrBadArgument;
    std::string text;
    for (int i = 0; i < count; ++i)
        text += (i ? "\n" : "") + std::string(messages[i] ? messages[i] : "");
    ui::State& s = ui::S();
    int pressed = 1;
    if (!s.messageAnswers.empty()) {
        pressed = s.messageAnswers.front();
        s.messageAnswers.pop_front();
    }
    // The response of the pressed button as the caller defined it.
    int value = pressed;
    if (buttons)
        value = pressed == 1 ? buttons->response1 : pressed == 2 ? buttons->response2 : buttons->response3;
    *response = value;
    s.shown.push_back({"message", title ? title : "", text, value});
    return 0;
}

int UF_UI_ask_global_sel_object_list(int* count, tag_t** objects) {
    NX_ENTER("UF_UI_ask_global_sel_object_list");
    if (!count || !objects) return nxopen::core::kErrBadArgument;
    std::vector<Tag> live;
    for (Tag t : ui::S().globalSelection)
        if (M().Alive(t)) live.push_back(t);
    *count = static_cast<int>(live.size());
    *objects = nxopen::core::AllocateArray(live);
    return 0;
}

} // extern "C"
