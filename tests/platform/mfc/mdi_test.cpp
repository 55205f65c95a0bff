// The multiple-document frames and templates: documents opened through a template, window
// numbers in titles, shared menus, maximised children and command routing to the active child.
#include "platform/comctl32/commctrl.h"
#include "platform/mfc/bars.h"
#include "platform/mfc/ctrlview.h"
#include "platform/mfc/docking.h"
#include "platform/mfc/doctemplate.h"
#include "platform/mfc/mdi.h"
#include "platform/mfc/splitter.h"
#include "platform/mfc/winapp.h"
#include "platform/testing/driver/driver.h"
#include "platform/user32/seams.h"
#include "rect_text.h"
#include "resources/ids.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Opens plan documents through a multiple-document template inside a main frame and checks what
// the frames show: titles, menus, sizes, accelerators and bars. A command or key enters at the
// main frame or the focused view and is routed to the active child's document, which counts it in
// this global. The count outlives a test, so each use sets it to zero first. The main frame has to
// be loaded and made the application's main window before a document is opened, because the child
// frames are created inside it. The last test builds its own application to use a child frame that
// can hold a splitter.
int g_closed = 0;

// Only counts the close command and leaves the document open, so a test can tell whether the
// command arrived without losing its frames.
class CPlanDoc : public CDocument {
    DECLARE_DYNCREATE(CPlanDoc)

protected:
    void OnClose() { ++g_closed; }
    DECLARE_MESSAGE_MAP()
};
// The template is given only the runtime class, so the class must be able to create its own
// objects by name of that class.
IMPLEMENT_DYNCREATE(CPlanDoc, CDocument)
BEGIN_MESSAGE_MAP(CPlanDoc, CDocument)
ON_COMMAND(ID_PLAN_CLOSE, OnClose)
END_MESSAGE_MAP()

class CPlanView : public CView {
    DECLARE_DYNCREATE(CPlanView)
};
IMPLEMENT_DYNCREATE(CPlanView, CView)

std::string Title(CWnd* w) {
    CString text;
    w->GetWindowText(text);
    return std::string(text);
}

HMENU a_menuOf(CWnd* w) {
    return GetMenu(w->m_hWnd);
}

// Takes the first view, so a document with several frames yields the frame of its oldest view. The
// document must still have a view: at(0) throws on an empty list. For a view in a splitter pane
// the search goes up past the splitter.
CFrameWnd* FrameOf(CDocument* doc) {
    return doc->GetViews().at(0)->GetParentFrame();
}

// Sets up the application, template and main frame that most tests here share. Members are built
// in the order written, so the application object exists before the template and the frame. The
// frame is created with new and not deleted here, as MFC frame windows delete themselves once
// their window is destroyed.
struct MdiApp {
    CWinApp app{"MDI test"};
    std::unique_ptr<CMultiDocTemplate> plans = std::make_unique<CMultiDocTemplate>(
        IDR_PLAN, RUNTIME_CLASS(CPlanDoc), RUNTIME_CLASS(CMDIChildWnd), RUNTIME_CLASS(CPlanView));
    CMDIFrameWnd* main = new CMDIFrameWnd;
    MdiApp() {
        // EXPECT rather than ASSERT, because the fatal checks return from the function and cannot
        // be used in a constructor.
        EXPECT_TRUE(main->LoadFrame(IDR_MDI_MAIN, WS_POPUP | WS_CAPTION | FWS_ADDTOTITLE));
        main->SetWindowPos(nullptr, 0, 0, 640, 480, SWP_NOZORDER);
        app.m_pMainWnd = main;
    }
    ~MdiApp() {
        // Runs before the members are destroyed, so the windows go while the template and the
        // application still exist.
        if (IsWindow(main->m_hWnd)) main->DestroyWindow();
    }
};

TEST(Mdi, DocumentsOpenInNumberedChildFramesThatShareTheTemplatesMenu) {
    MdiApp a;
    EXPECT_EQ(Title(a.main), "Planner");
    EXPECT_NE(a.plans->m_hMenuShared, nullptr);
    CString name;
    EXPECT_TRUE(a.plans->GetDocString(name, CDocTemplate::docName));
    EXPECT_STREQ(name, "Plan");
    EXPECT_FALSE(a.plans->GetDocString(name, CDocTemplate::filterExt));

    // Kept for the end of the test: opening a document replaces this menu with the template's, and
    // closing the last child must bring it back.
    HMENU own = GetMenu(a.main->m_hWnd);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(a.main->MDIGetActive(), nullptr);

    // A null path asks for a new, untitled document; the template numbers these, which gives Plan1
    // and Plan2.
    CDocument* first = a.plans->OpenDocumentFile(nullptr);
    ASSERT_NE(first, nullptr);
    CDocument* second = a.plans->OpenDocumentFile(nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(a.plans->GetDocuments().size(), 2u);
    CFrameWnd* firstFrame = FrameOf(first);
    CFrameWnd* secondFrame = FrameOf(second);
    EXPECT_EQ(Title(firstFrame), "Plan1");
    EXPECT_EQ(Title(secondFrame), "Plan2");
    EXPECT_EQ(a.main->MDIGetActive(), secondFrame);
    EXPECT_EQ(a.main->GetActiveFrame(), secondFrame);
    // Both children use the one menu handle held by the template, so the main frame shows that
    // same handle.
    EXPECT_EQ(GetMenu(a.main->m_hWnd), a.plans->m_hMenuShared);
    // The children sit in the MDI client, which fills the main frame's client area.
    EXPECT_EQ(GetParent(firstFrame->m_hWnd), a.main->m_hWndMDIClient);
    EXPECT_EQ(GetDlgCtrlID(a.main->m_hWndMDIClient), static_cast<int>(AFX_IDW_PANE_FIRST));

    // A second frame on the first document numbers both.
    CFrameWnd* another = a.plans->CreateNewFrame(first, firstFrame);
    ASSERT_NE(another, nullptr);
    // CreateNewFrame only builds the frame. This step sends the views their first update,
    // activates the frame and brings the window numbers in the titles up to date.
    a.plans->InitialUpdateFrame(another, first);
    EXPECT_EQ(Title(firstFrame), "Plan1:1");
    EXPECT_EQ(Title(another), "Plan1:2");
    EXPECT_EQ(a.main->MDIGetActive(), another);

    // Commands from the main frame reach the active child's document.
    a.main->MDIActivate(secondFrame);
    g_closed = 0;
    // With no control handle and a zero high word this is a menu command, sent to the main frame
    // and not to the document's own windows.
    a.main->SendMessage(WM_COMMAND, ID_PLAN_CLOSE);
    EXPECT_EQ(g_closed, 1);

    // Closing a frame takes the number away again; the document stays with its other frame.
    another->DestroyWindow();
    EXPECT_EQ(Title(firstFrame), "Plan1");
    // Still two, because the first document keeps a view in firstFrame.
    EXPECT_EQ(a.plans->GetDocuments().size(), 2u);
    // Without children the frame shows its own menu again; the documents go with their frames.
    firstFrame->DestroyWindow();
    EXPECT_EQ(a.main->MDIGetActive(), secondFrame);
    secondFrame->DestroyWindow();
    EXPECT_EQ(a.main->MDIGetActive(), nullptr);
    EXPECT_EQ(GetMenu(a.main->m_hWnd), own);
    // Each document went with its last view, so first and second no longer point to anything
    // usable.
    EXPECT_TRUE(a.plans->GetDocuments().empty());
}

// Keys through the windows' PreTranslateMessage, as the program's loop takes them.
void PressWithControl(int key) {
    // The queue keeps the order of the keys, so Control counts as down when the letter is handled
    // even though its release is already injected before the loop starts.
    platform::user32::InjectKey(VK_CONTROL, true);
    platform::user32::InjectKey(key, true);
    platform::user32::InjectKey(key, false);
    platform::user32::InjectKey(VK_CONTROL, false);
    MSG msg;
    // The peek leaves the message in the queue for AfxPumpMessage to fetch and translate. It also
    // ends the loop on an empty queue, where pumping would wait for a message.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE))
        AfxPumpMessage();
}

TEST(Mdi, KeysAreTheActiveDocumentsAcceleratorsElseTheMainFrames) {
    MdiApp a;
    // Both tables must be loaded, or the checks below that a key does nothing would prove nothing.
    ASSERT_NE(a.main->m_hAccelTable, nullptr);
    ASSERT_NE(a.plans->m_hAccelTable, nullptr);
    CDocument* doc = a.plans->OpenDocumentFile(nullptr);
    ASSERT_NE(doc, nullptr);
    CFrameWnd* child = FrameOf(doc);
    // The child uses the template's table and has no copy of its own.
    EXPECT_EQ(child->m_hAccelTable, a.plans->m_hAccelTable);
    ::SetFocus(doc->GetViews().at(0)->m_hWnd);
    g_closed = 0;
    PressWithControl('W'); // the document's table: its Close command
    EXPECT_EQ(g_closed, 1);
    PressWithControl('Q'); // in no table
    EXPECT_EQ(g_closed, 1);
    // Without a document only the main frame's keys count.
    child->DestroyWindow();
    ::SetFocus(a.main->m_hWnd);
    // The same key that worked before is now unknown, as it is only in the document's table; the
    // count stays at 1.
    PressWithControl('W');
    EXPECT_EQ(g_closed, 1);
}

TEST(Mdi, ANewDocumentRestoresTheMaximisedChildFirst) {
    MdiApp a;
    CDocument* first = a.plans->OpenDocumentFile(nullptr);
    ASSERT_NE(first, nullptr);
    auto* child = static_cast<CMDIChildWnd*>(FrameOf(first));
    // The normal place of the child, to which it must return exactly once the second document
    // opens.
    RECT before{};
    child->GetWindowRect(&before);
    RECT client{};
    GetClientRect(a.main->m_hWndMDIClient, &client);

    child->MDIMaximize();
    BOOL maximized = FALSE;
    EXPECT_EQ(a.main->MDIGetActive(&maximized), child);
    EXPECT_TRUE(maximized);
    EXPECT_TRUE(child->GetStyle() & WS_MAXIMIZE);
    RECT full{};
    child->GetWindowRect(&full);
    // Compares sizes, not positions: one rectangle is in screen coordinates and the other in
    // client coordinates, where left and top are zero.
    EXPECT_EQ(full.right - full.left, client.right);
    EXPECT_EQ(full.bottom - full.top, client.bottom);

    CDocument* second = a.plans->OpenDocumentFile(nullptr);
    ASSERT_NE(second, nullptr);
    // Opening the second document took the first child out of the maximised state before the new
    // one became active.
    EXPECT_FALSE(child->GetStyle() & WS_MAXIMIZE);
    RECT after{};
    child->GetWindowRect(&after);
    // RECT has no comparison operator, so the four edges are compared as tuples.
    EXPECT_EQ(std::tie(after.left, after.top, after.right, after.bottom),
              std::tie(before.left, before.top, before.right, before.bottom));
    EXPECT_EQ(a.main->MDIGetActive(&maximized), FrameOf(second));
    EXPECT_FALSE(maximized);
    // Cascaded: the second child starts one step further in.
    RECT next{};
    FrameOf(second)->GetWindowRect(&next);
    EXPECT_EQ(next.left - before.left, 20);

    // A maximised active child passes the maximised state on when another is activated.
    a.main->MDIMaximize(FrameOf(second));
    a.main->MDIActivate(child);
    EXPECT_TRUE(child->GetStyle() & WS_MAXIMIZE);
    EXPECT_FALSE(FrameOf(second)->GetStyle() & WS_MAXIMIZE);
    // With two children, the next one after child is the second document's frame, and the
    // maximised state moves with the activation.
    a.main->MDINext();
    EXPECT_EQ(a.main->MDIGetActive(&maximized), FrameOf(second));
    EXPECT_TRUE(maximized);
}

// A child frame of the plans' template; the next one made holds a 2 x 2 splitter of a list, a
// tree and two plain views.
bool g_splitNext = false;
class CPlanFrame : public CMDIChildWnd {
    DECLARE_DYNCREATE(CPlanFrame)

public:
    // A member, so that the splitter object lives as long as the frame whose client area it fills.
    CSplitterWnd m_split;

protected:
    // Called while the frame is being created. Without the flag it makes the template's usual
    // single view.
    BOOL OnCreateClient(LPCREATESTRUCTA lpcs, CCreateContext* pContext) override {
        if (!g_splitNext) return CMDIChildWnd::OnCreateClient(lpcs, pContext);
        // Cleared before the panes are made, so the flag serves one frame only, even if creating a
        // pane fails.
        g_splitNext = false;
        // The chain stops at the first failure and returns FALSE, which makes the frame's creation
        // fail. pContext carries the document to each pane, so all four views are attached to it.
        // Sizes of 0 are for the last row and column, which take what is left.
        return m_split.CreateStatic(this, 2, 2) &&
               m_split.CreateView(0, 0, RUNTIME_CLASS(CListView), {220, 150}, pContext) &&
               m_split.CreateView(0, 1, RUNTIME_CLASS(CTreeView), {0, 150}, pContext) &&
               m_split.CreateView(1, 0, RUNTIME_CLASS(CPlanView), {220, 0}, pContext) &&
               m_split.CreateView(1, 1, RUNTIME_CLASS(CPlanView), {0, 0}, pContext);
    }
};
IMPLEMENT_DYNCREATE(CPlanFrame, CMDIChildWnd)

// A plain bar, 32 pixels across and 200 along its edge.
class CSideBar : public CControlBar {
public:
    BOOL Create(CWnd* parent, UINT id) { return CreateBar(WS_VISIBLE | CBRS_LEFT, parent, id); }
    // Gives 200 by 32 when horizontal and 32 by 200 when vertical. A stretched bar asks for 32767
    // along its edge, more than a frame offers, so that it fills the whole edge.
    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override {
        const int length = bStretch ? 32767 : 200;
        return bHorz ? CSize(length, 32) : CSize(32, length);
    }
    // The bar has no items to update, but the base class requires an answer.
    void OnUpdateCmdUI(CFrameWnd*, BOOL) override {}
};

TEST(Mdi, TheTestApplicationShowsItsBarsChildrenAndSplitter) {
    CWinApp app{"MDI test"};
    CMultiDocTemplate plans(IDR_PLAN, RUNTIME_CLASS(CPlanDoc), RUNTIME_CLASS(CPlanFrame),
                            RUNTIME_CLASS(CPlanView));
    auto* main = new CMDIFrameWnd;
    ASSERT_TRUE(main->LoadFrame(IDR_MDI_MAIN, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
    main->SetWindowPos(nullptr, 20, 20, 760, 520, SWP_NOZORDER);
    app.m_pMainWnd = main;
    CStatusBar status;
    const UINT indicators[] = {ID_SEPARATOR, ID_INDICATOR_MODE, ID_INDICATOR_CAPS, ID_INDICATOR_NUM};
    ASSERT_TRUE(status.Create(main));
    ASSERT_TRUE(status.SetIndicators(indicators, 4));
    CDialogBar commands;
    // Each bar gets an id of its own, because the frame tells its bars apart by id.
    ASSERT_TRUE(commands.Create(main, IDD_COMMAND_BAR, WS_VISIBLE | CBRS_TOP, AFX_IDW_TOOLBAR + 5));
    CSideBar side, floating;
    ASSERT_TRUE(side.Create(main, AFX_IDW_TOOLBAR + 6));
    ASSERT_TRUE(floating.Create(main, AFX_IDW_TOOLBAR + 7));
    // Prepares the frame's docking areas, so it comes before the bars are docked. A bar can then
    // dock only where both it and the frame allow: commands at top or bottom, the other two on any
    // side.
    main->EnableDocking(CBRS_ALIGN_ANY);
    commands.EnableDocking(CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM);
    side.EnableDocking(CBRS_ALIGN_ANY);
    floating.EnableDocking(CBRS_ALIGN_ANY);
    main->DockControlBar(&commands, AFX_IDW_DOCKBAR_TOP);
    main->DockControlBar(&side, AFX_IDW_DOCKBAR_LEFT);
    main->FloatControlBar(&floating, {560, 380});
    EXPECT_TRUE(floating.IsFloating());
    EXPECT_FALSE(side.IsFloating());

    CDocument* plain = plans.OpenDocumentFile(nullptr);
    // Set between the two documents, so the first gets a plain view and only the second gets the
    // splitter.
    g_splitNext = true;
    CDocument* split = plans.OpenDocumentFile(nullptr);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(split, nullptr);
    auto* frame = dynamic_cast<CPlanFrame*>(FrameOf(split));
    ASSERT_NE(frame, nullptr);
    // One view for each pane, all on the same document.
    EXPECT_EQ(split->GetViews().size(), 4u);

    CSplitterWnd& s = frame->m_split;
    auto* list = dynamic_cast<CListView*>(s.GetPane(0, 0));
    auto* tree = dynamic_cast<CTreeView*>(s.GetPane(0, 1));
    ASSERT_NE(list, nullptr);
    ASSERT_NE(tree, nullptr);
    char cls[64] = {};
    // Confirms that the view's window is the list control itself and not a plain window around
    // one.
    GetClassNameA(list->m_hWnd, cls, sizeof cls);
    EXPECT_STREQ(cls, WC_LISTVIEWA);
    CListCtrl& rows = list->GetListCtrl();
    rows.InsertColumn(0, "Part", LVCFMT_LEFT, 120);
    rows.InsertColumn(1, "Layer", LVCFMT_LEFT, 80);
    const char* parts[] = {"Bracket", "Housing", "Shaft"};
    for (int i = 0; i < 3; ++i) {
        rows.InsertItem(i, parts[i]);
        rows.SetItemText(i, 1, std::to_string(i + 1).c_str());
    }
    EXPECT_EQ(rows.GetItemCount(), 3);
    CTreeCtrl& items = tree->GetTreeCtrl();
    HTREEITEM root = items.InsertItem("Assembly");
    items.InsertItem("Bracket", root);
    items.InsertItem("Housing", root);
    // Expanded after its children are in, since an item without children has nothing to expand.
    items.Expand(root, TVE_EXPAND);

    // The panes follow the ideal sizes: 220 wide, 150 high, the rest to the last ones.
    int cur = 0, min = 0;
    s.GetColumnInfo(0, cur, min);
    EXPECT_EQ(cur, 220);
    s.GetRowInfo(0, cur, min);
    EXPECT_EQ(cur, 150);
    EXPECT_EQ(Title(frame), "Plan2");
    EXPECT_EQ(a_menuOf(main), plans.m_hMenuShared);

    main->ShowWindow(SW_SHOW);
    main->SendMessage(WM_POPMESSAGESTRING, AFX_IDS_IDLEMESSAGE);
    // No application loop runs here, so the update that idle time would bring is sent by hand;
    // otherwise the picture would show indicators and buttons that were never updated.
    main->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
    platform::testing::PumpUntilIdle();
    platform::testing::SaveSnapshot(main->m_hWnd, "mfc_mdi_application");
    // A floating bar sits in a dock bar of its own, and that dock bar's parent is the mini frame.
    CWnd* mini = floating.m_pDockBar->GetParent();
    CRect miniRect;
    mini->GetWindowRect(&miniRect);
    EXPECT_TRUE(mini->IsWindowVisible());
    // Starts at the point given to FloatControlBar. It is 206 by 54: the bar's 200 by 32 plus 6
    // across and 22 down for the mini frame's border and caption.
    EXPECT_EQ(RectText(miniRect), "560,380,766,434");
    // The window system does not keep owned windows above their owner yet: raise the mini frame
    // that showing the main frame covered.
    ::SetWindowPos(mini->m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // A null window takes the whole screen, so the mini frame, a separate top-level window, is in
    // the picture too.
    platform::testing::SaveImage(platform::testing::Snapshot(nullptr), "mfc_mdi_application_screen");
    // Destroyed here while the bars, which are local objects, still exist; their windows go with
    // the frame.
    main->DestroyWindow();
}

} // namespace
