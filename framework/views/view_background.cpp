/*
 * Climbs the parent chain from a view, asking each window by registered message whether it is a
 * dialog container and trying the others as framework dialogs. The object found draws through a
 * transform that lasts for that one call. ClientOnScreen yields a rectangle in the screen
 * coordinates the walk takes.
 */
#include "framework/views/view_background.h"

#include "engine/scene/imaging/drawing_helpers.h"
#include "framework/dialogs/dialog_container.h"
#include "framework/dialogs/qf_dialog.h"
#include "framework/messages/registered_messages.h"

namespace framework::views {

namespace {
const UINT kIsDialogContainer = framework::messages::Register(framework::messages::kIsDialogContainer);
} // namespace

HWND PaintAncestorBackground(HWND view, Gdiplus::Graphics* graphics, const RECT& screen, bool stopAtFirst) {
    for (HWND h = ::GetParent(view); h; h = ::GetParent(h)) {
        CQFDialogContainer* container = nullptr;
        CQFDialogImpl* dialog = nullptr;
        if (::SendMessageA(h, kIsDialogContainer, 0, 0) != 0) {
            CWnd* containerWnd = nullptr;
            CQFDialogContainerIF* found = nullptr;
            // A container found for some other window is dropped here, and the climb goes on from
            // h.
            if (FindDialogContainer(CWnd::FromHandle(h), &containerWnd, &found) && containerWnd &&
                containerWnd->m_hWnd == h) {
                container = dynamic_cast<CQFDialogContainer*>(found);
            }
        } else {
            dialog = dynamic_cast<CQFDialogImpl*>(GetDialogImplFromWnd(h));
        }
        if (!container && !dialog) continue;
        bool painted = false;
        if (graphics) {
            ChildBackgroundTransform moved(*graphics, view, h);
            painted = container ? container->DrawBackground(graphics, &screen)
                                : dialog->DrawChildBackground(graphics, &screen);
        }
        if (painted || stopAtFirst) return h;
    }
    return nullptr;
}

RECT ClientOnScreen(HWND window) {
    // Each pair of LONGs is laid out like a POINT, so both corners shift: a 200 x 100 client at
    // 30, 40 gives 30, 40, 230, 140.
    RECT r{};
    ::GetClientRect(window, &r);
    ::ClientToScreen(window, reinterpret_cast<POINT*>(&r.left));
    ::ClientToScreen(window, reinterpret_cast<POINT*>(&r.right));
    return r;
}

} // namespace framework::views
