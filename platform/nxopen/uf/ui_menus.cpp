// The old-style dialogs: the menu of items (uc1603) and the text prompt (uc1600), answered from
// the session's script (else by the person at nxhost's windows) and recorded.
#include "platform/nxopen/uf/common.h"
#include "platform/nxopen/uf_ui.h"
#include "platform/nxopen/ui/state.h"

#include <algorithm>
#include <cstring>

namespace ui = nxopen::ui;

extern "C" {

// Both dialogs take the next queued answer, else ask the handler in ui::P(), else answer cancel.
// What was shown and the response are then added to the session's record. Invalid arguments return
// cancel before an answer is used up or a record made.
int uc1603(const char* title, int highlighted, char items[][UF_UI_MENU_ITEM_BYTES], int n_items) {
    NX_ENTER_OR(UF_UI_MENU_CANCEL, "uc1603", title, highlighted, n_items);
    // Both bounds are valid item responses, hence the + 1.
    const int maxItems = UF_UI_MENU_LAST_ITEM - UF_UI_MENU_FIRST_ITEM + 1;
    if (n_items < 1 || n_items > maxItems || !items) return UF_UI_MENU_CANCEL;
    ui::State& s = ui::S();
    ui::MenuShown shown;
    shown.title = title ? title : "";
    shown.highlighted = highlighted;
    // NX reads each entry up to its terminator, never past the entry.
    for (int i = 0; i < n_items; ++i)
        shown.items.emplace_back(items[i], strnlen(items[i], UF_UI_MENU_ITEM_BYTES));
    // Set beforehand so that a menu with no source of answers is recorded as cancelled.
    shown.response = UF_UI_MENU_CANCEL;
    if (!s.menuAnswers.empty()) {
        shown.response = s.menuAnswers.front();
        s.menuAnswers.pop_front();
    } else if (ui::P().menu) {
        shown.response = ui::P().menu(shown.title, shown.items, highlighted);
    }
    s.menus.push_back(shown);
    return shown.response;
}

int uc1600(const char* prompt, char* text, int* length) {
    NX_ENTER_OR(UF_UI_PROMPT_CANCEL, "uc1600", prompt);
    if (!text || !length) return UF_UI_PROMPT_CANCEL;
    ui::State& s = ui::S();
    ui::PromptShown shown;
    shown.prompt = prompt ? prompt : "";
    // On entry the length says how much of the buffer is default text. A negative value counts as
    // 0 and a large one is cut to UF_UI_MAX_STRING_LEN.
    const size_t given = static_cast<size_t>(std::clamp(*length, 0, UF_UI_MAX_STRING_LEN));
    shown.shownText.assign(text, strnlen(text, given));
    shown.response = UF_UI_PROMPT_CANCEL;
    // The handler is asked only when the queue is empty.
    const bool asked = s.promptAnswers.empty() && ui::P().prompt;
    if (!s.promptAnswers.empty() || asked) {
        ui::PromptAnswer a;
        if (asked) {
            a = ui::P().prompt(shown.prompt, shown.shownText);
        } else {
            a = s.promptAnswers.front();
            s.promptAnswers.pop_front();
        }
        shown.response = a.response;
        // Any other response leaves the caller's text and length untouched.
        if (a.response == UF_UI_PROMPT_TEXT_ENTERED) {
            // Longer text is cut. The terminator goes after the last byte, so the buffer needs
            // room for UF_UI_MAX_STRING_LEN + 1 bytes, whatever length was passed in.
            const size_t n = std::min<size_t>(a.text.size(), UF_UI_MAX_STRING_LEN);
            std::memcpy(text, a.text.data(), n);
            text[n] = 0;
            *length = static_cast<int>(n);
        }
    }
    s.prompts.push_back(shown);
    return shown.response;
}

} // extern "C"
