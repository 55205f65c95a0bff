// The user interface NX offers user functions: the listing window, status line and prompt, the
// interaction lock, selection and position dialogs and message dialogs. In this session every
// dialog answers from a script that the host or a test sets up, and is recorded.
#pragma once

#include "platform/nxopen/uf.h"

// Lock states (UF_UI_ask_lock_status) and the answer of a granted lock.
#define UF_UI_LOCK 2
#define UF_UI_UNLOCK 3
#define UF_UI_LOCK_SET 5
#define UF_UI_LOCK_REFUSED 6
#define UF_UI_FROM_CUSTOM 1

// Selection responses.
#define UF_UI_BACK 1
#define UF_UI_CANCEL 2
#define UF_UI_OK 3
#define UF_UI_OBJECT_SELECTED 4
#define UF_UI_OBJECT_SELECTED_BY_NAME 5
// Screen-position responses.
#define UF_UI_PICK_RESPONSE 1
#define UF_UI_POS_BACK 3
#define UF_UI_POS_CANCEL 4

#define UF_UI_SEL_SCOPE_NO_CHANGE 0
#define UF_UI_SEL_SCOPE_WORK_PART 1
#define UF_UI_SEL_SCOPE_ANY_IN_ASSEMBLY 2
#define UF_UI_SEL_MASK_CLEAR_AND_ENABLE_SPECIFIC 1
#define UF_UI_SEL_MASK_ENABLE_SPECIFIC 2
#define UF_UI_SEL_MASK_DISABLE_SPECIFIC 3

#define UF_UI_MESSAGE_ERROR 1
#define UF_UI_MESSAGE_WARNING 2
#define UF_UI_MESSAGE_INFORMATION 3
#define UF_UI_MESSAGE_QUESTION 4

// Solid types of mask entries of type UF_solid_type: faces and edges of any kind; 0 takes every
// object of the type.
#define UF_UI_SEL_FEATURE_ANY_FACE 20
#define UF_UI_SEL_FEATURE_ANY_EDGE 1

// Menu (uc1603) and text prompt (uc1600) responses: back and cancel; an item of the menu is
// UF_UI_MENU_FIRST_ITEM + its index; the prompt's OK keeps the default, text entered gives new text.
#define UF_UI_MENU_BACK 1
#define UF_UI_MENU_CANCEL 2
#define UF_UI_MENU_FIRST_ITEM 5
#define UF_UI_MENU_LAST_ITEM 18
#define UF_UI_MENU_ITEM_BYTES 38
#define UF_UI_PROMPT_BACK 1
#define UF_UI_PROMPT_CANCEL 2
#define UF_UI_PROMPT_OK 3
#define UF_UI_PROMPT_TEXT_ENTERED 5

#define UF_UI_SEL_SUCCESS 0
#define UF_UI_SEL_FAILURE 1

typedef struct UF_UI_mask_s {
    int object_type;
    int object_subtype;
    int solid_type;
} UF_UI_mask_t, *UF_UI_mask_p_t;

typedef void* UF_UI_selection_p_t;
// Called when a selection dialog opens; may set masks. Returns UF_UI_SEL_SUCCESS to go on.
typedef int (*UF_UI_sel_init_fn_t)(UF_UI_selection_p_t select, void* user_data);
typedef void (*UF_UI_motion_fn_t)(double screen_pos[3], void* view, void* user_data);

typedef struct UF_UI_message_buttons_s {
    logical button1, button2, button3;
    const char* label1;
    const char* label2;
    const char* label3;
    int response1, response2, response3;
} UF_UI_message_buttons_t;

extern "C" {

int UF_UI_open_listing_window(void);
int UF_UI_write_listing_window(const char* text);
int UF_UI_is_listing_window_open(logical* is_open);
int UF_UI_close_listing_window(void);
int UF_UI_exit_listing_window(void);
int UF_UI_toggle_stoplight(int state);
int UF_UI_set_prompt(const char* prompt);
int UF_UI_set_status(const char* status);
// The window that parents NX's dialogs (an opaque handle).
int UF_UI_get_default_parent(void** parent);
// Cancels the user-function dialog that is open; 1 when there is none to cancel.
int UF_UI_cancel_uf_dialog(int value);
int UF_UI_ask_lock_status(void);
int UF_UI_lock_ug_access(int value);
int UF_UI_unlock_ug_access(int value);
int UF_UI_set_cursor_view(int state);
int UF_UI_dismiss_dialog_area_2(void);
int UF_UI_set_sel_mask(UF_UI_selection_p_t select, int action, int count, UF_UI_mask_p_t masks);
int UF_UI_set_sel_procs(UF_UI_selection_p_t select, void* filter, void* callback, void* user_data);
int UF_UI_select_with_class_dialog(const char* message, const char* title, int scope,
                                   UF_UI_sel_init_fn_t init, void* user_data, int* response, int* count,
                                   tag_t** objects);
int UF_UI_select_with_single_dialog(const char* message, const char* title, int scope,
                                    UF_UI_sel_init_fn_t init, void* user_data, int* response, tag_t* object,
                                    double cursor[3], tag_t* view);
int UF_UI_specify_screen_position(const char* message, UF_UI_motion_fn_t motion, void* motion_data,
                                  double screen_pos[3], tag_t* view, int* response);
int UF_UI_message_dialog(const char* title, int type, const char** messages, int count, logical translate,
                         UF_UI_message_buttons_t* buttons, int* response);
int UF_UI_ask_global_sel_object_list(int* count, tag_t** objects);

// A menu of n_items (at most 14) entries of UF_UI_MENU_ITEM_BYTES bytes, each a terminated text,
// with the item `highlighted` (1-based, 0 none) marked; NX's response (see above).
int uc1603(const char* title, int highlighted, char items[][UF_UI_MENU_ITEM_BYTES], int n_items);
// A text prompt: text holds the default on entry and the answer on return (at most
// UF_UI_MAX_STRING_LEN characters and the terminating zero); length is its length both ways.
int uc1600(const char* prompt, char* text, int* length);
// NX's user-interface state changed; the answer is ignored.
typedef int (*UF_UI_change_state_fn_t)(int new_state);
// Registers the one change-state callback (null: none); the name is not used here.
int UF_UI_register_change_state_fn(UF_UI_change_state_fn_t fn, const char* name);
}
