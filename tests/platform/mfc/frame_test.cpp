// Frames, documents and views: the layout of bars and the view, command routing through the
// view and its document, initial updates, titles, the message bar's prompts and command help.
#include "platform/mfc/frame.h"
#include "platform/mfc/winapp.h"
#include "platform/testing/driver/driver.h"
#include "resources/ids.h"

#include "rect_text.h"
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A bar that takes a strip of the given thickness off one side of what is left.
class CStripBar : public CWnd {
public:
    char m_side = 't';
    int m_size = 0;

protected:
    LRESULT OnSizeParent(WPARAM, LPARAM lParam) {
        auto* layout = reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam);
        CRect r = layout->rect;
        switch (m_side) {
        case 't':
            r.bottom = r.top + m_size, layout->rect.top += m_size;
            break;
        case 'b':
            r.top = r.bottom - m_size, layout->rect.bottom -= m_size;
            break;
        case 'l':
            r.right = r.left + m_size, layout->rect.left += m_size;
            break;
        default:
            r.left = r.right - m_size, layout->rect.right -= m_size;
            break;
        }
        AfxRepositionWindow(layout, m_hWnd, &r);
        return 0;
    }
    void PostNcDestroy() override { delete this; }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CStripBar, CWnd)
ON_MESSAGE(WM_SIZEPARENT, OnSizeParent)
END_MESSAGE_MAP()

int g_documents = 0;
std::vector<std::string> g_log;

class CTestDoc : public CDocument {
public:
    CTestDoc() { ++g_documents; }
    ~CTestDoc() override { --g_documents; }

protected:
    void OnOpen() { g_log.push_back("doc:open"); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CTestDoc, CDocument)
ON_COMMAND(ID_FRAME_OPEN, OnOpen)
END_MESSAGE_MAP()

class CTestView : public CView {
    DECLARE_DYNCREATE(CTestView)

public:
    static int s_alive;
    CTestView() { ++s_alive; }
    ~CTestView() override { --s_alive; }
    void OnInitialUpdate() override {
        g_log.push_back("view:initial");
        CView::OnInitialUpdate();
    }
    void OnUpdate(CView*, LPARAM lHint, CObject*) override {
        g_log.push_back("view:update" + std::to_string(lHint));
    }

protected:
    void OnSave() { g_log.push_back("view:save"); }
    DECLARE_MESSAGE_MAP()
};
int CTestView::s_alive = 0;
IMPLEMENT_DYNCREATE(CTestView, CView)
BEGIN_MESSAGE_MAP(CTestView, CView)
ON_COMMAND(IDS_PROMPT, OnSave)
END_MESSAGE_MAP()

class HelpApp : public CWinApp {
public:
    HelpApp() : CWinApp("Frame test") {}
    std::vector<DWORD_PTR> m_help;
    void WinHelp(DWORD_PTR dwData, UINT) override { m_help.push_back(dwData); }
};

CStripBar* AddBar(CWnd* frame, UINT id, char side, int size) {
    auto* bar = new CStripBar;
    bar->m_side = side;
    bar->m_size = size;
    EXPECT_TRUE(bar->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), frame, id));
    return bar;
}

// A frame with one document shown in a test view.
struct DocFrame {
    CTestDoc* doc = new CTestDoc;
    CFrameWnd* frame = new CFrameWnd;
    DocFrame(DWORD style = WS_POPUP | FWS_ADDTOTITLE) {
        doc->SetTitle("Plan");
        CCreateContext context;
        context.m_pNewViewClass = RUNTIME_CLASS(CTestView);
        context.m_pCurrentDoc = doc;
        EXPECT_TRUE(
            frame->Create(nullptr, "Viewer", style, CRect(0, 0, 400, 300), nullptr, nullptr, 0, &context));
    }
    ~DocFrame() {
        if (IsWindow(frame->m_hWnd)) frame->DestroyWindow();
    }
};

TEST(Frames, BarsTakeTheirStripsInZOrderAndTheViewGetsTheRest) {
    struct Bar {
        char side;
        int size;
    };
    struct Case {
        std::vector<Bar> bars;       // made in this order, so laid out last first
        std::vector<CRect> expected; // in the order made
        CRect view;
    };
    // The client area is 400 x 300.
    const std::vector<Case> cases = {
        {{}, {}, {0, 0, 400, 300}},
        {{{'t', 20}}, {{0, 0, 400, 20}}, {0, 20, 400, 300}},
        {{{'t', 20}, {'b', 18}, {'l', 30}},
         {{30, 0, 400, 20}, {30, 282, 400, 300}, {0, 0, 30, 300}},
         {30, 20, 400, 282}},
        // The newest bar goes first and keeps the corners.
        {{{'l', 30}, {'t', 20}}, {{0, 20, 30, 300}, {0, 0, 400, 20}}, {30, 20, 400, 300}},
        // Bars that ask for more than there is leave the view an empty rectangle, not an inverted one.
        {{{'t', 200}, {'b', 200}}, {{0, 0, 400, 200}, {0, 100, 400, 300}}, {0, 200, 400, 200}},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        DocFrame f(WS_POPUP);
        std::vector<CStripBar*> bars;
        for (size_t b = 0; b < cases[i].bars.size(); ++b)
            bars.push_back(AddBar(f.frame, AFX_IDW_TOOLBAR + static_cast<UINT>(b), cases[i].bars[b].side,
                                  cases[i].bars[b].size));
        f.frame->RecalcLayout();
        ASSERT_EQ(bars.size(), cases[i].expected.size());
        for (size_t b = 0; b < bars.size(); ++b)
            EXPECT_EQ(ChildRectText(bars[b]), RectText(cases[i].expected[b])) << b;
        ASSERT_NE(f.frame->GetDlgItem(AFX_IDW_PANE_FIRST), nullptr);
        EXPECT_EQ(ChildRectText(f.frame->GetDlgItem(AFX_IDW_PANE_FIRST)), RectText(cases[i].view));
    }
}

TEST(Frames, AQueryMovesNothingAndResizingTheFrameLaysItOutAgain) {
    DocFrame f(WS_POPUP);
    CStripBar* bar = AddBar(f.frame, AFX_IDW_TOOLBAR, 't', 25);
    CRect rest;
    f.frame->RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, reposQuery, &rest);
    EXPECT_EQ(RectText(rest), "0,25,400,300");
    EXPECT_EQ(ChildRectText(bar), "0,0,0,0"); // not moved by the query
    f.frame->SetWindowPos(nullptr, 0, 0, 200, 100, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(ChildRectText(bar), "0,0,200,25");
    EXPECT_EQ(ChildRectText(f.frame->GetDlgItem(AFX_IDW_PANE_FIRST)), "0,25,200,100");
    // Borders kept around the view with reposExtra; bars outside the range are left alone.
    CRect borders(5, 6, 7, 8);
    f.frame->RepositionBars(AFX_IDW_TOOLBAR + 1, 0xFFFF, AFX_IDW_PANE_FIRST, reposExtra, &borders);
    EXPECT_EQ(ChildRectText(f.frame->GetDlgItem(AFX_IDW_PANE_FIRST)), "5,6,193,92");
}

TEST(Frames, TheViewAndItsDocumentSeeCommandsFirstAndGoWithTheFrame) {
    g_log.clear();
    HelpApp app;
    {
        DocFrame f;
        EXPECT_EQ(f.frame->GetActiveView(), nullptr);
        f.frame->InitialUpdateFrame(f.doc, TRUE);
        auto* view = dynamic_cast<CTestView*>(f.frame->GetActiveView());
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->GetDocument(), f.doc);
        EXPECT_EQ(view->GetParentFrame(), f.frame);
        EXPECT_EQ(f.frame->GetActiveDocument(), f.doc);
        EXPECT_TRUE(f.frame->IsWindowVisible());
        CString title;
        f.frame->GetWindowText(title);
        EXPECT_STREQ(title, "Plan - Viewer");

        f.frame->SendMessage(WM_COMMAND, ID_FRAME_OPEN); // the view has none: the document
        f.frame->SendMessage(WM_COMMAND, IDS_PROMPT);    // the view's own
        f.doc->UpdateAllViews(nullptr, 7);
        f.doc->UpdateAllViews(view, 8); // not told to the sender
        EXPECT_EQ(g_log, (std::vector<std::string>{"view:initial", "view:update0", "doc:open", "view:save",
                                                   "view:update7"}));
        // WM_INITIALUPDATE by itself, as the frame sends it to every view.
        g_log.clear();
        view->SendMessage(WM_INITIALUPDATE);
        EXPECT_EQ(g_log, (std::vector<std::string>{"view:initial", "view:update0"}));

        f.doc->SetTitle("Section");
        f.frame->GetWindowText(title);
        EXPECT_STREQ(title, "Section - Viewer");
        EXPECT_EQ(CTestView::s_alive, 1);
        EXPECT_EQ(g_documents, 1);
    }
    // The frame and its view deleted themselves; the document went with its last view.
    EXPECT_EQ(CTestView::s_alive, 0);
    EXPECT_EQ(g_documents, 0);
}

TEST(Frames, TheMessageBarShowsPromptsTextsAndTheIdleMessage) {
    HelpApp app;
    DocFrame f;
    CWnd* bar = new CStripBar;
    ASSERT_TRUE(
        bar->Create("Static", "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), f.frame, AFX_IDW_STATUS_BAR));
    auto barText = [&] {
        CString text;
        bar->GetWindowText(text);
        return std::string(text);
    };
    struct Case {
        UINT message;
        WPARAM wParam;
        LPCSTR text;
        std::string shown;
        UINT tracking;
    };
    const Case cases[] = {
        {WM_SETMESSAGESTRING, ID_FRAME_OPEN, nullptr, "Opens a document", ID_FRAME_OPEN}, // first line only
        {WM_SETMESSAGESTRING, 0, "Loading plan", "Loading plan", 0},
        {WM_POPMESSAGESTRING, AFX_IDS_IDLEMESSAGE, nullptr, "Ready", AFX_IDS_IDLEMESSAGE},
        {WM_SETMESSAGESTRING, 4242, nullptr, "", 4242}, // no string: an empty prompt
        {WM_POPMESSAGESTRING, 0, nullptr, "Ready", AFX_IDS_IDLEMESSAGE},
    };
    UINT last = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        LRESULT previous = f.frame->SendMessage(c.message, c.wParam, reinterpret_cast<LPARAM>(c.text));
        EXPECT_EQ(barText(), c.shown);
        EXPECT_EQ(f.frame->m_nIDTracking, c.tracking);
        EXPECT_EQ(static_cast<UINT>(previous), last);
        last = c.tracking;
    }
    // Help on the tracked command, or on the context given.
    f.frame->SendMessage(WM_SETMESSAGESTRING, ID_FRAME_OPEN);
    EXPECT_TRUE(f.frame->SendMessage(WM_COMMANDHELP, 0, 0));
    EXPECT_TRUE(f.frame->SendMessage(WM_COMMANDHELP, 0, 0x20123));
    EXPECT_EQ(app.m_help, (std::vector<DWORD_PTR>{0x10000 + ID_FRAME_OPEN, 0x20123}));
    f.frame->SendMessage(WM_POPMESSAGESTRING, AFX_IDS_IDLEMESSAGE);
    EXPECT_FALSE(f.frame->SendMessage(WM_COMMANDHELP, 0, 0)); // nothing tracked
}

} // namespace

namespace {

// --- The end of the program, menus as they open, and the document's save commands

bool QuitPosted() {
    MSG msg;
    return PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != FALSE;
}

TEST(Frames, TheMainWindowGoingEndsTheMessageLoop) {
    CWinApp app("Quit test");
    // Another frame going changes nothing.
    auto* other = new CFrameWnd;
    ASSERT_TRUE(other->Create(nullptr, "Other", WS_OVERLAPPEDWINDOW, CRect(0, 0, 200, 100)));
    auto* main = new CFrameWnd;
    ASSERT_TRUE(main->Create(nullptr, "Main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300)));
    app.m_pMainWnd = main;
    other->DestroyWindow();
    EXPECT_FALSE(QuitPosted());
    // The Exit command closes the main window, which posts the quit the loop ends on.
    main->SendMessage(WM_COMMAND, ID_APP_EXIT);
    EXPECT_EQ(app.m_pMainWnd, nullptr);
    EXPECT_TRUE(QuitPosted());

    // A dialog-based program's main window is its dialog.
    CWnd dialog;
    ASSERT_TRUE(
        dialog.CreateEx(0, nullptr, "Dialog", WS_POPUP | WS_CAPTION, CRect(0, 0, 200, 100), nullptr, 0));
    app.m_pMainWnd = &dialog;
    dialog.DestroyWindow();
    EXPECT_EQ(app.m_pMainWnd, nullptr);
    EXPECT_TRUE(QuitPosted());
}

class CMenuFrame : public CFrameWnd {
public:
    std::vector<std::string> m_done;
    bool m_allowPaste = false;

protected:
    void OnCopy() { m_done.push_back("copy"); }
    void OnPaste() { m_done.push_back("paste"); }
    void OnUpdatePaste(CCmdUI* ui) { ui->Enable(m_allowPaste); }
    void OnUpdateRuler(CCmdUI* ui) { ui->SetCheck(1); }
    void OnRuler() {}
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CMenuFrame, CFrameWnd)
ON_COMMAND(501, OnCopy)
ON_COMMAND(502, OnPaste)
ON_UPDATE_COMMAND_UI(502, OnUpdatePaste)
ON_COMMAND(504, OnRuler)
ON_UPDATE_COMMAND_UI(504, OnUpdateRuler)
END_MESSAGE_MAP()

TEST(Frames, APopupAboutToOpenShowsEachCommandsStateAndPromptsFollowTheSelection) {
    CWinApp app("Menu test");
    auto* frame = new CMenuFrame;
    ASSERT_TRUE(frame->Create(nullptr, "Menus", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300)));
    HMENU sub = CreatePopupMenu();
    AppendMenuA(sub, MF_STRING, 501, "Deeper");
    HMENU edit = CreatePopupMenu();
    AppendMenuA(edit, MF_STRING, 501, "&Copy");
    AppendMenuA(edit, MF_STRING, 502, "&Paste");
    AppendMenuA(edit, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(edit, MF_STRING, 503, "&Nobody");
    AppendMenuA(edit, MF_STRING, 504, "&Ruler");
    AppendMenuA(edit, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "&More");
    frame->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(edit), 0);
    const auto grey = [&](UINT position) {
        return (GetMenuState(edit, position, MF_BYPOSITION) & MF_GRAYED) != 0;
    };
    EXPECT_FALSE(grey(0)); // handled
    EXPECT_TRUE(grey(1));  // its update handler says no
    EXPECT_TRUE(grey(3));  // nobody handles it
    EXPECT_FALSE(grey(4)); // handled and checked
    EXPECT_TRUE(GetMenuState(edit, 4, MF_BYPOSITION) & MF_CHECKED);
    EXPECT_FALSE(grey(5)); // a submenu is never greyed for want of a handler
    // Without the automatic greying, an item nobody handles keeps the state it has.
    frame->m_allowPaste = true;
    frame->m_bAutoMenuEnable = FALSE;
    EnableMenuItem(edit, 3, MF_BYPOSITION | MF_ENABLED);
    frame->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(edit), 0);
    EXPECT_FALSE(grey(1));
    EXPECT_FALSE(grey(3));
    // The selected command's prompt shows in the message bar, the idle text once the menu goes.
    CWnd bar;
    ASSERT_TRUE(
        bar.Create("Static", "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 20), frame, AFX_IDW_STATUS_BAR));
    frame->SendMessage(WM_MENUSELECT, MAKEWPARAM(ID_FRAME_OPEN, MF_HILITE), reinterpret_cast<LPARAM>(edit));
    CString text;
    bar.GetWindowText(text);
    EXPECT_STREQ(text, "Opens a document");
    frame->SendMessage(WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    bar.GetWindowText(text);
    EXPECT_STREQ(text, "Ready");
    DestroyMenu(edit);
    frame->DestroyWindow();
}

class CSavingDoc : public CDocument {
public:
    std::vector<std::string> m_saves;
    BOOL DoSave(LPCSTR lpszPathName, BOOL) override {
        m_saves.push_back(lpszPathName ? lpszPathName : "(ask)");
        return TRUE;
    }
};

TEST(Frames, SaveGoesToTheDocumentsPathAndSaveAsAsks) {
    auto* doc = new CSavingDoc;
    auto* frame = new CFrameWnd;
    CCreateContext context;
    context.m_pNewViewClass = RUNTIME_CLASS(CTestView);
    context.m_pCurrentDoc = doc;
    ASSERT_TRUE(
        frame->Create(nullptr, "Saving", WS_POPUP, CRect(0, 0, 300, 200), nullptr, nullptr, 0, &context));
    frame->InitialUpdateFrame(doc, FALSE);
    frame->SendMessage(WM_COMMAND, ID_FILE_SAVE); // no path yet: asked for
    doc->SetPathName("/plans/one.plan", FALSE);
    frame->SendMessage(WM_COMMAND, ID_FILE_SAVE);
    frame->SendMessage(WM_COMMAND, ID_FILE_SAVE_AS);
    EXPECT_EQ(doc->m_saves, (std::vector<std::string>{"(ask)", "/plans/one.plan", "(ask)"}));
    frame->DestroyWindow();
}

} // namespace
