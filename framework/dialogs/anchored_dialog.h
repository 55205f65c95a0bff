// Resizable framework dialogs: CQFDialogWithChildren moves its controls by anchor rules,
// CQFDialogWithClient adds one client window in place of a placeholder item, and
// CQFDialogAndContainer places a main part beside a 300-pixel container part (or, in state 2,
// hands both to a host container and does not open itself).
#pragma once

#include "framework/dialogs/dialog_container.h"
#include "framework/dialogs/qf_dialog.h"

#include <cstdint>
#include <vector>

// How each edge follows the client area: 0 stays, 1 the near edge, 2 the centre, 3 the far edge.
struct AnchorModes {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

struct ChildAnchor {
    AnchorModes modes;
    UINT controlId = 0;
    CWnd* window = nullptr;
    RECT rect{};
    CWnd* dialog = nullptr;
    RECT clientAtAttach{};

    ChildAnchor(UINT id, const AnchorModes& anchorModes);
    // Captures the window's rectangle in its parent's client coordinates at once.
    ChildAnchor(CWnd* child, const AnchorModes& anchorModes);
    // Where the control goes for the current client rectangle; false when it stays.
    bool Place(const RECT& client, RECT* placed) const;
    // Whether the control stands elsewhere than placed (parent's client coordinates).
    static bool Differs(HWND control, const RECT& placed);
};

class CQFDialogWithChildren : public CQFDialogImpl {
    DECLARE_DYNAMIC(CQFDialogWithChildren)

public:
    CQFDialogWithChildren(UINT templateId, CWnd* parent = nullptr, CQBScope* scope = nullptr,
                          UINT backgroundId = 1, UINT leftStripId = 0, UINT overlayId = 1);
    ~CQFDialogWithChildren() override;

    virtual void AddAnchors() {}
    void AddAnchor(UINT controlId, const AnchorModes& modes);
    void AddAnchor(CWnd* window, const AnchorModes& modes);
    const std::vector<ChildAnchor>& Anchors() const { return *anchors_; }

    BOOL OnInitDialog() override;

protected:
    void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()

    std::vector<ChildAnchor>* anchors_;
};

class CQFDialogWithClient : public CQFDialogWithChildren {
    DECLARE_DYNAMIC(CQFDialogWithClient)

public:
    using CQFDialogWithChildren::CQFDialogWithChildren;

    virtual UINT GetClientPlaceholderId() { return 0; }
    // A dialog with a client makes its window here.
    virtual bool CreateClient(const RECT& rect, CWnd** window, AnchorModes* modes) = 0;
    CWnd* ClientWindow() const { return client_; }

    BOOL OnInitDialog() override;

protected:
    CWnd* client_ = nullptr;
};

class CQFDialogAndContainer : public CQFDialogImpl {
    DECLARE_DYNAMIC(CQFDialogAndContainer)

public:
    enum DisplayState : int32_t { kClosed = 0, kOwnDialog = 1, kInHost = 2 };
    static constexpr int kContainerWidth = 300;

    CQFDialogAndContainer(UINT templateId, CWnd* parent, CQBScope* scope, UINT backgroundId, UINT leftStripId,
                          UINT overlayId, uint32_t paintFlags);

    virtual void OnSizeParts(UINT type, int width, int height);
    virtual void OnShowParts(WPARAM wParam, LPARAM lParam);
    virtual CWnd* GetMainPart() { return mainPart_; }
    virtual void CreateMainPart(int, int, int) {}
    virtual void DestroyContainerPart(int) {}
    virtual void CreateContainerPart(CQFDialogContainerIF*, int) {}
    virtual void DestroyMainPart(int) {}
    virtual void OnPartsLaidOut() {}

    void SetMainPart(CWnd* window, int value);
    void SetContainerPart(CQFDialogContainer* container, int value, uint32_t sideFlags);
    void SetPartMargins(int left, int top, int right, int bottom);
    void SetHost(CQFDialogContainerIF* host) { host_ = host; }
    void SetDisplayState(int32_t state) { state_ = state; }
    int32_t DisplayState() const { return state_; }
    void LayoutParts();

    INT_PTR DoModal() override;
    BOOL DestroyWindow() override;
    BOOL OnInitDialog() override;

protected:
    void OnSize(UINT nType, int cx, int cy);
    void OnShowWindow(BOOL bShow, UINT nStatus);
    void OnPaint();
    DECLARE_MESSAGE_MAP()

    struct Recorded {
        HWND window;
        int left, top, width, height;
        uint32_t follow; // 2 with the right edge, 8 with the bottom edge
    };
    void RecordLayout(int width, int height);
    void TakePartsOut();

    int32_t state_ = kClosed;
    CQFDialogContainerIF* host_ = nullptr;
    int minWidth_ = 0, minHeight_ = 0;
    bool recorded_ = false;
    CWnd* mainPart_ = nullptr;
    int mainValue_ = 0;
    CQFDialogContainer* containerPart_ = nullptr;
    int containerValue_ = 0;
    uint32_t sideFlags_ = 0;
    int margins_[4] = {0, 0, 0, 0};
    std::vector<Recorded> layout_;
    HICON icon_ = nullptr;
    bool initialising_ = false;
    uint32_t paintFlags_;
};
