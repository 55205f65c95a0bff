/*
 * Shows one dialog template of a resource bundle modally and takes its picture from inside the
 * modal loop. RenderDialog registers a loop callback and then calls DialogBoxParamA, which returns
 * only once that callback has played the steps, saved the PNG and ended the dialog. ViewProc
 * leaves a pressed OK or Cancel in g_ended, which RenderDialog clears before and reads after. That
 * variable is shared by the whole process, so two renders must not overlap.
 */
#include "tools/dialogview/render.h"

#include "platform/testing/driver/driver.h"
#include "platform/user32/dialogs.h"
#include "platform/user32/seams.h"
#include "platform/user32/user32.h"
#include "platform/win32/modules.h"

#include <cctype>
#include <charconv>

namespace dialogview {
namespace {

namespace drv = platform::testing;

int g_ended = 0;

// Notes OK or Cancel without calling EndDialog, so later steps and the snapshot still find the
// dialog open. A later press replaces an earlier one: OK and then Cancel leaves 2.
INT_PTR ViewProc(HWND, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        return TRUE;
    case WM_COMMAND:
        if (HIWORD(wParam) == BN_CLICKED && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
            g_ended = LOWORD(wParam);
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

bool Play(HWND dialog, const Step& step, std::string* error) {
    POINT at{step.x, step.y};
    // A click aimed at a control id goes to the middle of that control, looked up when the step is
    // played. A control spanning 100 to 180 across the screen gives x = 140, which ScreenToClient
    // then makes relative to the dialog, as the plain X Y form is.
    if (step.control >= 0 && (step.kind == Step::Kind::Click || step.kind == Step::Kind::DoubleClick)) {
        HWND control = GetDlgItem(dialog, step.control);
        if (!control) {
            *error = "the dialog has no control " + std::to_string(step.control);
            return false;
        }
        RECT r;
        GetWindowRect(control, &r);
        at = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        ScreenToClient(dialog, &at);
    }
    switch (step.kind) {
    case Step::Kind::Click:
        drv::Click(dialog, at);
        break;
    case Step::Kind::DoubleClick:
        drv::DoubleClick(dialog, at);
        break;
    case Step::Kind::Key:
        drv::PressKey(step.key, {.control = step.control_key, .shift = step.shift, .alt = step.alt});
        break;
    case Step::Kind::Type:
        drv::TypeText(step.text);
        break;
    case Step::Kind::Wait:
        drv::AdvanceClock(step.ms);
        break;
    }
    return true;
}

} // namespace

RenderResult RenderDialog(const std::string& bundle, const std::string& templateName, const std::string& png,
                          const std::vector<Step>& steps) {
    RenderResult result;
    HMODULE module = LoadLibraryA(bundle.c_str());
    if (!module) {
        result.error = "cannot load the resource bundle " + bundle;
        return result;
    }
    // A template named by a number is found by that id.
    unsigned id = 0;
    const auto parsed = std::from_chars(templateName.data(), templateName.data() + templateName.size(), id);
    // The whole text must be a number that fits the 16 bits of a resource id. "101" is looked up
    // as an id, while "101a", "0" and "70000" are looked up as names.
    const bool numeric = parsed.ec == std::errc() &&
                         parsed.ptr == templateName.data() + templateName.size() && id > 0 && id <= 0xFFFF;
    LPCSTR name = numeric ? MAKEINTRESOURCEA(static_cast<WORD>(id)) : templateName.c_str();
    if (!FindResourceA(reinterpret_cast<HINSTANCE>(module), name, RT_DIALOG)) {
        result.error = "the bundle has no dialog template " + templateName;
        FreeLibrary(module);
        return result;
    }
    g_ended = 0;
    bool shown = false;
    drv::OnModalLoop([&](const platform::user32::ModalLoop& loop) {
        if (shown || loop.kind != MSGF_DIALOGBOX) return; // nested loops keep their own answers
        // Set before the steps are played, because a step may open a modal loop of its own and
        // bring control back into this callback.
        shown = true;
        HWND dialog = loop.window;
        for (const Step& step : steps)
            if (!Play(dialog, step, &result.error)) break;
        if (result.error.empty()) {
            const drv::Image image = drv::Snapshot(dialog);
            result.width = image.width;
            result.height = image.height;
            if (!drv::WritePng(image, png)) result.error = "cannot write " + png;
        }
        // Reached after a failed step or write as well; without it DialogBoxParamA would not
        // return.
        EndDialog(dialog, 0);
    });
    const INT_PTR r = DialogBoxParamA(reinterpret_cast<HINSTANCE>(module), name, nullptr, ViewProc, 0);
    // The callback refers to local variables of this function, so it has to be removed before they
    // go out of scope.
    drv::OnModalLoop(nullptr);
    FreeLibrary(module);
    // -1 is how DialogBoxParamA reports that it could not make the dialog. An error already
    // recorded by the callback is kept.
    if (r == -1 && result.error.empty())
        result.error = "the dialog cannot be made (a control of an unknown class?)";
    result.endedWith = g_ended;
    result.ok = result.error.empty() && shown;
    return result;
}

} // namespace dialogview
