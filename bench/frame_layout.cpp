// The layout of a busy MDI frame: 12 bars docked three to each edge's dock bar, 3 child frames,
// the active one maximised and holding a 2 x 2 static splitter of views. Each step changes the
// thickness of a bar on the right, so RecalcLayout resizes its dock bar, the MDI client, the
// maximised child and the splitter's panes.
#include "platform/mfc/bars.h"
#include "platform/mfc/docking.h"
#include "platform/mfc/mdi.h"
#include "platform/mfc/splitter.h"
#include "platform/mfc/winapp.h"

#include <benchmark/benchmark.h>

namespace {

class BenchBar : public CControlBar {
public:
    int m_thickness = 20;
    BOOL Create(CWnd* parent, DWORD style, UINT id) { return CreateBar(style, parent, id); }
    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override {
        const int length = bStretch ? 32767 : 100;
        return bHorz ? CSize(length, m_thickness) : CSize(m_thickness, length);
    }
    void OnUpdateCmdUI(CFrameWnd*, BOOL) override {}
};

class BenchView : public CView {
    DECLARE_DYNCREATE(BenchView)
};
IMPLEMENT_DYNCREATE(BenchView, CView)

class SplitChild : public CMDIChildWnd {
public:
    CSplitterWnd m_split;

protected:
    BOOL OnCreateClient(LPCREATESTRUCTA, CCreateContext* pContext) override {
        if (!m_split.CreateStatic(this, 2, 2)) return FALSE;
        for (int row = 0; row < 2; ++row)
            for (int col = 0; col < 2; ++col)
                if (!m_split.CreateView(row, col, RUNTIME_CLASS(BenchView), {200, 150}, pContext))
                    return FALSE;
        return TRUE;
    }
};

void RecalcLayoutOfABusyFrame(benchmark::State& state) {
    CWinApp app("Frame layout bench");
    auto* main = new CMDIFrameWnd;
    main->Create(nullptr, "Bench", WS_POPUP | WS_VISIBLE, CRect(0, 0, 1280, 960));
    app.m_pMainWnd = main;
    main->EnableDocking(CBRS_ALIGN_ANY);
    const UINT docks[] = {AFX_IDW_DOCKBAR_TOP, AFX_IDW_DOCKBAR_BOTTOM, AFX_IDW_DOCKBAR_LEFT,
                          AFX_IDW_DOCKBAR_RIGHT};
    BenchBar bars[12];
    for (int i = 0; i < 12; ++i) {
        bars[i].Create(main, WS_VISIBLE | CBRS_TOP, AFX_IDW_TOOLBAR + 0x10 + static_cast<UINT>(i));
        bars[i].EnableDocking(CBRS_ALIGN_ANY);
        main->DockControlBar(&bars[i], docks[i % 4]);
    }
    for (int i = 0; i < 2; ++i) {
        auto* child = new CMDIChildWnd;
        child->Create(nullptr, "Plain", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW,
                      CRect(CW_USEDEFAULT, 0, 0, 0), main);
    }
    auto* split = new SplitChild;
    split->Create(nullptr, "Split", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW,
                  CRect(CW_USEDEFAULT, 0, 0, 0), main);
    split->MDIMaximize();
    main->RecalcLayout();
    int step = 0;
    for (auto _ : state) {
        bars[11].m_thickness = 20 + (++step & 1); // a bar on the right edge
        main->RecalcLayout();
    }
    main->DestroyWindow();
}
BENCHMARK(RecalcLayoutOfABusyFrame)->Unit(benchmark::kMicrosecond);

} // namespace
