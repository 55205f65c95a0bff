// The application's one drag manager: while a framework view drags rows or items, it finds the
// window under the cursor and lets the view's drag client ask that window whether it takes the
// drop, which cursor to show, and finally perform the drop. Only windows of the dragging thread
// (and so of this process) are ever targets: the drag data travels as addresses.
#pragma once

#include "platform/mfc/cstring.h"
#include "platform/mfc/wnd.h"

#include <cstdint>

namespace qornvis {
class qvhMaterialWrapper;
}

// What a dragging view answers to the drag manager and to the drop targets. Target windows get
// points in their own client coordinates.
class CDragClientInterface {
public:
    virtual bool CanDropOn(CWnd* target, int x, int y) = 0;
    virtual bool DragOverTarget(CWnd* target, int x, int y) = 0;
    virtual bool DropOnTarget(CWnd* target, int x, int y) = 0;
    // False leaves the cursor to the view.
    virtual bool SetDropCursor(CWnd* target, int x, int y) = 0;
    virtual void OnRightButtonDown(UINT flags, CPoint point) = 0;
    virtual void OnRightButtonUp(UINT flags, CPoint point) = 0;
    virtual uintptr_t GetDragData1() = 0;
    virtual uintptr_t GetDragData2() = 0;
    virtual bool GetDragMaterial(qornvis::qvhMaterialWrapper* wrapper) = 0;
    // What is dropped: for database rows the node's name and its reference text.
    virtual void DragName(CString& text) = 0;
    virtual void DragReloadID(CString& text) = 0;

protected:
    ~CDragClientInterface() = default;
};

class CDragManagerInterface {
public:
    // Ends a running drag first; a null client only ends it.
    virtual void BeginDrag(CDragClientInterface* client) = 0;
    // Whether the window under the screen point takes the drag now.
    virtual bool QueryTarget(CPoint screen) = 0;
    virtual void OnLeaveTarget() = 0;
    virtual void EndDrag() = 0;
    virtual bool DropAt(CPoint screen) = 0;
    virtual void UpdateCursor() = 0;
    virtual void OnRightButtonDown(UINT flags, CPoint point) = 0;
    virtual void OnRightButtonUp(UINT flags, CPoint point) = 0;
    virtual ~CDragManagerInterface() = default;
};

class CQFDragManager : public CDragManagerInterface {
public:
    void BeginDrag(CDragClientInterface* client) override;
    bool QueryTarget(CPoint screen) override;
    void OnLeaveTarget() override {}
    void EndDrag() override { client_ = nullptr; }
    bool DropAt(CPoint screen) override;
    void UpdateCursor() override;
    void OnRightButtonDown(UINT flags, CPoint point) override;
    void OnRightButtonUp(UINT flags, CPoint point) override;

    CDragClientInterface* GetClient() const { return client_; }
    CWnd* GetTargetWindow() const { return targetWindow_; }
    CPoint GetTargetPoint() const { return targetPoint_; }

private:
    CDragClientInterface* client_ = nullptr; // not owned
    CPoint targetPoint_{0, 0};
    CWnd* targetWindow_ = nullptr;
};

// The running framework application's drag manager, or null.
CQFDragManager* GetAppDragManager();
