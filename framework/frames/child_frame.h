// The framework's MDI document template and child frame. CQFMultiDocTemplate ties a document, a
// child-frame and a view class to a resource id, gives each new frame its help id and can describe
// a split layout of views. CQFChildFrame opens maximised when it is the first child, builds split
// layouts of up to two nested grids of views, re-uses views between layouts by a per-view cookie
// ("KELVORA::WM_GET_LAYOUT_COOKIE") and can show its active view alone (full view).
#pragma once

#include "framework/frames/context_help.h"
#include "platform/mfc/doctemplate.h"
#include "platform/mfc/mdi.h"
#include "platform/mfc/splitter.h"

#include <cstdint>
#include <utility>
#include <vector>

class CQFSplitterWnd : public CSplitterWnd {
    DECLARE_DYNAMIC(CQFSplitterWnd)
};

// A split layout: the two parts' grids (0 = not used), whether they stand side by side, and the
// cookies of the views in filling order.
struct QFSplitLayout {
    bool sideBySide = false;
    int32_t cols1 = 0;
    int32_t rows1 = 0;
    int32_t cols2 = 0;
    int32_t rows2 = 0;
    std::vector<int32_t> cookies;
};

class CQFMultiDocTemplate : public CMultiDocTemplate {
    DECLARE_DYNAMIC(CQFMultiDocTemplate)

public:
    CQFMultiDocTemplate(UINT resourceId, const CRuntimeClass* documentClass, const CRuntimeClass* frameClass,
                        const CRuntimeClass* viewClass, uint32_t frameHelpId);

    // The template's layout; an empty cookie list describes none.
    void SetLayout(const QFSplitLayout& layout);
    // False without a layout; otherwise the fields, the cookies appended to the emptied list.
    bool GetLayout(bool* sideBySide, int32_t* cols1, int32_t* rows1, int32_t* cols2, int32_t* rows2,
                   std::vector<int32_t>* cookies) const;
    // MFC's, then the shared menu and the resource id go to the toolbar manager.
    void LoadTemplate() override;
    // A maximised active child is restored first; the new frame gets the template's help id.
    CFrameWnd* CreateNewFrame(CDocument* document, CFrameWnd* other) override;

    uint32_t FrameHelpId() const { return frameHelpId_; }

private:
    std::vector<int32_t> layoutViews_;
    int32_t cols1_ = 0, cols2_ = 0, rows1_ = 0, rows2_ = 0;
    uint32_t frameHelpId_;
    bool layoutEnabled_ = false;
    bool sideBySide_ = false;
};

class CQFChildFrame : public CMDIChildWnd, public CQFHelpIdSource {
    DECLARE_DYNCREATE(CQFChildFrame)

public:
    static constexpr UINT kFirstPane = AFX_IDW_PANE_FIRST;
    static constexpr int32_t kBehaviourLayoutCookies = 165;
    static constexpr int32_t kBehaviourEasyMark = 232;
    static constexpr int32_t kFeatureEasyMark = 84;
    static constexpr UINT kEasyModeMark = 2430;
    static constexpr int kMaximisedOverhang = 64;

    CQFChildFrame() = default;
    ~CQFChildFrame() override;

    virtual int32_t Reserved1() { return 0; }
    virtual CView* CreatePaneView(CWnd* parent, UINT paneId, SIZE size, int32_t cookie,
                                  CCreateContext* context);
    virtual bool Reserved2() { return false; }
    // A suffix for the caption; none here.
    virtual void GetTitleSuffix(CString& out) { out.Empty(); }
    virtual bool GetTemplateLayout(CDocTemplate* docTemplate, bool* sideBySide, int32_t* cols1,
                                   int32_t* rows1, int32_t* cols2, int32_t* rows2,
                                   std::vector<int32_t>* cookies);
    virtual bool ApplyLayout(bool sideBySide, int32_t cols1, int32_t rows1, int32_t cols2, int32_t rows2,
                             const std::vector<int32_t>& cookies);
    virtual bool ApplyTemplateLayout(CDocTemplate* docTemplate);

    BOOL PreCreateWindow(CREATESTRUCTA& cs) override;
    void RecalcLayout(BOOL bNotify = TRUE) override;
    // Context help: the help string of its template, shown as a popup.
    uint32_t GetContextHelpId(bool* popup) override {
        *popup = true;
        return m_nIDHelp;
    }
    void OnUpdateFrameTitle(BOOL bAddToTitle) override;

    // Shows the active view alone (on) or back in its pane (off).
    void SetFullView(bool on);
    bool IsFullView() const { return fullViewParent_ != nullptr; }
    CQFSplitterWnd& MainSplitter() { return mainSplitter_; }
    CQFSplitterWnd& FirstSplitter() { return firstSplitter_; }
    CQFSplitterWnd& SecondSplitter() { return secondSplitter_; }
    size_t PooledViews() const { return viewPool_.size(); }

protected:
    LRESULT OnCommandHelp(WPARAM wParam, LPARAM lParam);
    void OnGetMinMaxInfo(MINMAXINFO* info);
    void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    void Park(CView* view);
    void ParkPanes(CQFSplitterWnd& splitter);
    CView* PaneView(CWnd* parent, UINT paneId, const RECT& rect, int32_t cookie, CCreateContext* context);
    // Fills a splitter's grid with views of the cookies from *next on.
    bool FillGrid(CQFSplitterWnd& splitter, int rows, int cols, SIZE pane,
                  const std::vector<int32_t>& cookies, size_t* next, CCreateContext* context, CView** last);
    void DestroyPool(CView* lastPlaced);

    CQFSplitterWnd mainSplitter_;
    CQFSplitterWnd firstSplitter_;
    CQFSplitterWnd secondSplitter_;
    std::vector<std::pair<CView*, uint32_t>> viewPool_;
    CWnd* fullViewParent_ = nullptr;
};
