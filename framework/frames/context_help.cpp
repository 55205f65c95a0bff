/*
 * Answers a context help request by climbing from the window under the cursor through its parents
 * until one yields a help id. At each level the closer sources come first: a toolbar button, an
 * expand button, an id the window carries itself, its control id, then the container page around
 * it. The id goes out as a text popup or to the application's WinHelp.
 */
#include "framework/frames/context_help.h"

#include "framework/app/qf_winapp.h"
#include "framework/controls/dlg_expand_button.h"
#include "framework/controls/toolbar/qf_toolbar.h"
#include "framework/dialogs/dialog_container.h"
#include "platform/mfc/bars.h"
#include "platform/mfc/frame.h"

#include <cstring>

namespace {

constexpr LRESULT kToolbarAnswer = 42;

bool IsDialogWindow(HWND window) {
    char name[16] = {};
    // A longer class name is cut to 15 characters, so it still cannot equal the six of #32770, the
    // system's dialog class.
    GetClassNameA(window, name, sizeof name);
    return std::strcmp(name, "#32770") == 0;
}

POINT ClientPoint(HWND window, POINT screen) {
    ScreenToClient(window, &screen);
    return screen;
}

// The help id of the container page that holds the window, 0 when none does.
int ContainerPageHelpId(HWND window) {
    // The nearest container alone decides. If none of its pages holds the window the answer is 0,
    // and containers further out are not asked.
    for (HWND ancestor = GetParent(window); ancestor; ancestor = GetParent(ancestor)) {
        auto* container = dynamic_cast<CQFDialogContainer*>(CWnd::FromHandlePermanent(ancestor));
        if (!container) continue;
        for (int i = 0; i < container->GetPageCount(); ++i) {
            const QFPageRecord* page = container->GetPage(i);
            if (page && page->wnd && page->wnd->m_hWnd &&
                (page->wnd->m_hWnd == window || IsChild(page->wnd->m_hWnd, window)))
                return page->GetHelpId();
        }
        return 0;
    }
    return 0;
}

} // namespace

void RouteContextHelp(DWORD_PTR data, UINT command) {
    CWinApp* app = AfxGetApp();
    if (!app) return;
    CQFWinApp* framework = GetQFApp();
    if (command != 1) {
        app->WinHelp(data, command);
        return;
    }
    POINT cursor{};
    GetCursorPos(&cursor);
    // False means that nothing was shown: the id was 0, there is no framework application, or the
    // popup failed. The caller then tries its next source.
    const auto popup = [&](HWND caller, uint32_t id) {
        return id != 0 && framework && framework->ShowHelpPopup(caller, id, cursor.x, cursor.y);
    };
    for (HWND window = WindowFromPoint(cursor); window;) {
        CWnd* object = CWnd::FromHandlePermanent(window);
        const HWND parent = GetParent(window);
        // A framework toolbar: the button under the cursor.
        if (::SendMessageA(window, WM_QFTB_IDENTIFY, 0, 0) == kToolbarAnswer) {
            if (auto* bar = dynamic_cast<CQFToolbar*>(object)) {
                const POINT at = ClientPoint(window, cursor);
                const int index = bar->HitTestItem(at.x, at.y);
                if (index >= 0 && index < bar->GetItemCount() && bar->Item(index).command != 0) {
                    app->WinHelp(bar->Item(index).command, command);
                    return;
                }
            }
            // A toolbar without a usable button under the cursor is passed over whole, so its own
            // control id is not tried as a help id.
            window = parent;
            continue;
        }
        // A view stands for its frame.
        if (dynamic_cast<CView*>(object)) {
            window = parent;
            continue;
        }
        if (auto* button = dynamic_cast<CQFDlgExpandButton*>(object)) {
            if (const UINT id = button->HelpIdAt(CPoint(ClientPoint(window, cursor)))) {
                app->WinHelp(id, command);
                return;
            }
        }
        if (auto* source = dynamic_cast<CQFHelpIdSource*>(object)) {
            bool asPopup = false;
            if (const uint32_t id = source->GetContextHelpId(&asPopup)) {
                // A failed popup does not resume the climb here: the id goes to WinHelp instead.
                if (!asPopup || !popup(window, id)) app->WinHelp(id, command);
                return;
            }
        }
        const int controlId = GetDlgCtrlID(window);
        // GetDlgCtrlID is meaningful only for child windows, hence the style test. The parent then
        // decides what the id stands for: a command in a toolbar, a popup text in a dialog, a help
        // context elsewhere.
        if (controlId > 0 && parent && (GetWindowLongPtrA(window, GWL_STYLE) & WS_CHILD)) {
            CWnd* parentObject = CWnd::FromHandlePermanent(parent);
            if (auto* bar = dynamic_cast<CQFToolbar*>(parentObject)) {
                if (bar->FindCommandIndex(static_cast<uint32_t>(controlId)) >= 0) {
                    app->WinHelp(static_cast<DWORD_PTR>(controlId), command);
                    return;
                }
            } else if (IsDialogWindow(parent)) {
                if (popup(window, static_cast<uint32_t>(controlId))) return;
            } else if (const int pageHelp = ContainerPageHelpId(window)) {
                if (popup(window, static_cast<uint32_t>(pageHelp))) return;
            } else if (!dynamic_cast<CStatusBar*>(parentObject)) {
                app->WinHelp(static_cast<DWORD_PTR>(controlId), command);
                return;
            }
        }
        if (const int pageHelp = ContainerPageHelpId(window);
            pageHelp && popup(window, static_cast<uint32_t>(pageHelp)))
            return;
        window = parent;
    }
    // Also reached at once when there is no window under the cursor.
    app->WinHelp(data, command);
}
