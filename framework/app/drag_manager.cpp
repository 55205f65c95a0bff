/*
 * Routes a drag between the view that started it and the window under the cursor. BeginDrag stores
 * the view's client, QueryTarget records the window and point and asks the client about them, and
 * DropAt repeats that query before dropping. UpdateCursor reuses the last recorded target, so it
 * should follow a query.
 */
#include "framework/app/drag_manager.h"

#include "framework/app/qf_winapp.h"
#include "framework/messages/registered_messages.h"
#include "platform/win32/threads.h"

namespace {

// A target must be a window of the dragging thread. A window of another process can report the
// thread id of ours, so its process is checked as well.
bool IsTargetWindow(HWND window) {
    if (window == nullptr) {
        return false;
    }
    DWORD process = 0;
    const DWORD thread = GetWindowThreadProcessId(window, &process);
    return thread == GetCurrentThreadId() && framework::messages::IsWindowOfThisProcess(window);
}

} // namespace

void CQFDragManager::BeginDrag(CDragClientInterface* client) {
    if (client_ != nullptr) {
        EndDrag();
    }
    client_ = client;
}

bool CQFDragManager::QueryTarget(CPoint screen) {
    if (client_ == nullptr) {
        return false;
    }
    HWND under = WindowFromPoint(screen);
    if (!IsTargetWindow(under)) {
        under = nullptr;
    }
    targetWindow_ = under != nullptr ? CWnd::FromHandle(under) : nullptr;
    // Without a target the point stays in screen coordinates. With one it is converted: screen
    // (130, 70) over a client area starting at (100, 50) becomes (30, 20).
    targetPoint_ = screen;
    if (under != nullptr) {
        ScreenToClient(under, &targetPoint_);
    }
    if (targetWindow_ != nullptr && client_->CanDropOn(targetWindow_, targetPoint_.x, targetPoint_.y)) {
        OnLeaveTarget();
        return client_->DragOverTarget(targetWindow_, targetPoint_.x, targetPoint_.y);
    }
    OnLeaveTarget();
    return false;
}

bool CQFDragManager::DropAt(CPoint screen) {
    const bool takes = QueryTarget(screen);
    // The client is tested again because its callbacks during the query may have ended the drag.
    // DropAt does not end the drag itself; that is left to the caller.
    if (takes && client_ != nullptr) {
        return client_->DropOnTarget(targetWindow_, targetPoint_.x, targetPoint_.y);
    }
    return takes;
}

void CQFDragManager::UpdateCursor() {
    if (client_ != nullptr) {
        client_->SetDropCursor(targetWindow_, targetPoint_.x, targetPoint_.y);
    }
}

void CQFDragManager::OnRightButtonDown(UINT flags, CPoint point) {
    if (client_ != nullptr) {
        client_->OnRightButtonDown(flags, point);
    }
}

void CQFDragManager::OnRightButtonUp(UINT flags, CPoint point) {
    if (client_ != nullptr) {
        client_->OnRightButtonUp(flags, point);
    }
}

CQFDragManager* GetAppDragManager() {
    CQFWinApp* app = GetQFApp();
    return app != nullptr ? app->GetDragManager() : nullptr;
}
