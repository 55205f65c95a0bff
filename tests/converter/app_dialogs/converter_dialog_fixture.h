// Running the converter's dialogs in the framework application: modal runs with a script, and the
// state of a page's controls.
#pragma once

#include "platform/testing/driver/driver.h"
#include "tests/framework/dialogs/dialog_fixture.h"

#include <functional>
#include <string>

namespace convtest {

class ConverterDialogs : public dlgtest::RunningApp {
protected:
    ConverterDialogs() = default;
    // With another language library under its program-folder name.
    ConverterDialogs(const char* language, const char* libraryName)
        : dlgtest::RunningApp(language, libraryName, WQ5_SKIN) {}
    // Runs the dialog modally; the script gets its window once the modal loop runs.
    static INT_PTR Run(CDialog& dialog, const std::function<void(HWND)>& script) {
        platform::testing::OnModalLoop([script](const platform::user32::ModalLoop& loop) {
            if (loop.kind == MSGF_DIALOGBOX) script(loop.window);
        });
        const INT_PTR result = dialog.DoModal();
        platform::testing::OnModalLoop(nullptr);
        return result;
    }
    static HWND Item(HWND window, UINT id) { return ::GetDlgItem(window, static_cast<int>(id)); }
    static bool Enabled(HWND window, UINT id) { return ::IsWindowEnabled(Item(window, id)) != FALSE; }
    static std::string Text(HWND window, UINT id) {
        char text[512] = {};
        ::GetWindowTextA(Item(window, id), text, sizeof text);
        return text;
    }
    // A click in the middle of the control.
    static void Click(HWND window, UINT id) {
        RECT r;
        ::GetClientRect(Item(window, id), &r);
        platform::testing::Click(Item(window, id), POINT{r.right / 2, r.bottom / 2});
    }
    static void Press(HWND window, UINT buttonId) { ::SendMessageA(window, WM_COMMAND, buttonId, 0); }
};

} // namespace convtest
