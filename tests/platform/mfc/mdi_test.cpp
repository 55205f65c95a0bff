// The multiple-document frames and templates: documents opened through a template, window
// numbers in titles, shared menus, maximised children and command routing to the active child.
#include "platform/mfc/doctemplate.h"
#include "platform/mfc/mdi.h"
#include "platform/mfc/winapp.h"
#include "resources/ids.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

int g_closed = 0;

class CPlanDoc : public CDocument {
    DECLARE_DYNCREATE(CPlanDoc)

protected:
    void OnClose() { ++g_closed; }
    DECLARE_MESSAGE_MAP()
};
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

CFrameWnd* FrameOf(CDocument* doc) {
    return doc->GetViews().at(0)->GetParentFrame();
}

struct MdiApp {
    CWinApp app{"MDI test"};
    std::unique_ptr<CMultiDocTemplate> plans = std::make_unique<CMultiDocTemplate>(
        IDR_PLAN, RUNTIME_CLASS(CPlanDoc), RUNTIME_CLASS(CMDIChildWnd), RUNTIME_CLASS(CPlanView));
    CMDIFrameWnd* main = new CMDIFrameWnd;
    MdiApp() {
        EXPECT_TRUE(main->LoadFrame(IDR_MDI_MAIN, WS_POPUP | WS_CAPTION | FWS_ADDTOTITLE));
        main->SetWindowPos(nullptr, 0, 0, 640, 480, SWP_NOZORDER);
        app.m_pMainWnd = main;
    }
    ~MdiApp() {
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

    HMENU own = GetMenu(a.main->m_hWnd);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(a.main->MDIGetActive(), nullptr);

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
    EXPECT_EQ(GetMenu(a.main->m_hWnd), a.plans->m_hMenuShared);
    // The children sit in the MDI client, which fills the main frame's client area.
    EXPECT_EQ(GetParent(firstFrame->m_hWnd), a.main->m_hWndMDIClient);
    EXPECT_EQ(GetDlgCtrlID(a.main->m_hWndMDIClient), static_cast<int>(AFX_IDW_PANE_FIRST));

    // A second frame on the first document numbers both.
    CFrameWnd* another = a.plans->CreateNewFrame(first, firstFrame);
    ASSERT_NE(another, nullptr);
    a.plans->InitialUpdateFrame(another, first);
    EXPECT_EQ(Title(firstFrame), "Plan1:1");
    EXPECT_EQ(Title(another), "Plan1:2");
    EXPECT_EQ(a.main->MDIGetActive(), another);

    // Commands from the main frame reach the active child's document.
    a.main->MDIActivate(secondFrame);
    g_closed = 0;
    a.main->SendMessage(WM_COMMAND, ID_PLAN_CLOSE);
    EXPECT_EQ(g_closed, 1);

    // Closing a frame takes the number away again; the document stays with its other frame.
    another->DestroyWindow();
    EXPECT_EQ(Title(firstFrame), "Plan1");
    EXPECT_EQ(a.plans->GetDocuments().size(), 2u);
    // Without children the frame shows its own menu again; the documents go with their frames.
    firstFrame->DestroyWindow();
    EXPECT_EQ(a.main->MDIGetActive(), secondFrame);
    secondFrame->DestroyWindow();
    EXPECT_EQ(a.main->MDIGetActive(), nullptr);
    EXPECT_EQ(GetMenu(a.main->m_hWnd), own);
    EXPECT_TRUE(a.plans->GetDocuments().empty());
}

TEST(Mdi, ANewDocumentRestoresTheMaximisedChildFirst) {
    MdiApp a;
    CDocument* first = a.plans->OpenDocumentFile(nullptr);
    ASSERT_NE(first, nullptr);
    auto* child = static_cast<CMDIChildWnd*>(FrameOf(first));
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
    EXPECT_EQ(full.right - full.left, client.right);
    EXPECT_EQ(full.bottom - full.top, client.bottom);

    CDocument* second = a.plans->OpenDocumentFile(nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(child->GetStyle() & WS_MAXIMIZE);
    RECT after{};
    child->GetWindowRect(&after);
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
    a.main->MDINext();
    EXPECT_EQ(a.main->MDIGetActive(&maximized), FrameOf(second));
    EXPECT_TRUE(maximized);
}

} // namespace
