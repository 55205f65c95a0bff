/*
 * Builds a whole MDI application in one process, fills it without any user input and takes it
 * apart again. Demo::Start prepares the environment, starts the application object and makes the
 * main frame, then adds the dialog pages, the database with its viewer and the plan documents; the
 * first part that reports failure ends it with a text in error_. Demo::State holds what the
 * windows work on, while frame_ and viewer_ are plain pointers to things that go with their
 * windows. PaintOnce and Shoot need a frame made by Start, and Stop destroys the windows before it
 * lets go of the objects behind them.
 */
#include "tests/framework/demo/demo.h"

#include "framework/app/qf_winapp.h"
#include "framework/app/splash.h"
#include "framework/dialogs/qf_dialog.h"
#include "framework/hierarchy/db_nodes.h"
#include "framework/messages/registered_messages.h"
#include "framework/toolbars/toolbar_manager.h"
#include "framework/views/hlist_view.h"
#include "persistence/db/database_impl.h"
#include "platform/mfc/gdi_objects.h"
#include "platform/testing/driver/driver.h"
#include "tests/framework/demo/ids.h"
#include "tests/persistence/db/db_fixture.h"
#include "tests/support/node_items.h"
#include "tests/support/texture_thumbnails.h"

#include <cstdlib>
#include <filesystem>

namespace framedemo {

namespace pt = platform::testing;
namespace fm = framework::messages;
using hierarchy::CHierNodeBase;
using hierarchy::CRef;

namespace {

constexpr uint32_t kDatabaseId = 7;
constexpr uint32_t kTextureRoot = 7;
// The high word of the viewer's page ids: MAKELONG(1, 0x0050) is 0x00500001 and pane 2 is
// 0x00500002. The viewer's config and the ExpandDialog calls have to use the same value.
constexpr int32_t kViewerPanes = 0x0050;
constexpr int kFloatingToolbar = 9; // the tenth bar floats
// The bars that stand at the left edge.
bool Vertical(int index) {
    // Indexes count from 0, so with IDS_DEMO_FIRST_TOOLBAR at 6101 these are the bars 6108 and
    // 6109.
    return index == 7 || index == 8;
}

class DemoApp : public CQFWinAppImpl {
public:
    const char* GetCompanyName() override { return "Halvik"; }
    bool HasBehaviour(const int32_t* id) override {
        return id && *id == CQFChildFrame::kBehaviourLayoutCookies;
    }
    bool IsFeatureEnabled(const int32_t* id) override { return id && (*id == 2 || *id == 5); }
    // Both UINT arguments are ignored: one folder answers every request, and OpenDatabase asks
    // here for the place of its file.
    void GetDataFolder(CString& out, UINT, UINT) override { out = dataFolder.c_str(); }
    bool WantsSplash() override { return splash; }
    std::string dataFolder;
    bool splash = true;
};

using Constructor = wq5test::NodeItemsConstructor;

// ON_REGISTERED_MESSAGE stores the address of its variable, not the value, so these two must be
// variables that live as long as the message map.
const UINT kGetCookie = fm::Register(fm::kGetLayoutCookie);
const UINT kSetCookie = fm::Register(fm::kSetLayoutCookie);

class PlanDoc : public CDocument {
    DECLARE_DYNCREATE(PlanDoc)
};

// One view of a plan: its colour and label follow its layout cookie.
class PlanView : public CView {
    DECLARE_DYNCREATE(PlanView)

public:
    void OnDraw(CDC* dc) override {
        CRect client;
        GetClientRect(&client);
        static const COLORREF colours[] = {RGB(236, 242, 250), RGB(226, 240, 226), RGB(250, 238, 222)};
        // The remainder keeps any cookie inside the three colours: a view without a cookie yet (0)
        // takes the first, cookies 1 and 2 the second and third.
        dc->FillSolidRect(&client, colours[cookie % 3]);
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(RGB(40, 40, 60));
        CString text = GetDocument() ? GetDocument()->GetTitle() : CString("Plan");
        text += cookie == 1 ? "  (plan view)" : "  (section)";
        dc->TextOut(12, 12, text);
        // A floor plan's outline.
        CRect room(client.left + 30, client.top + 40, client.right - 30, client.bottom - 30);
        // The margins take 60 from the width and 70 from the height, so the outline appears only
        // in a client area wider than 100 and higher than 110; a smaller pane shows just its text.
        if (room.Width() > 40 && room.Height() > 40) {
            dc->FillSolidRect(room.left, room.top, room.Width(), 3, RGB(60, 60, 80));
            dc->FillSolidRect(room.left, room.bottom - 3, room.Width(), 3, RGB(60, 60, 80));
            dc->FillSolidRect(room.left, room.top, 3, room.Height(), RGB(60, 60, 80));
            dc->FillSolidRect(room.right - 3, room.top, 3, room.Height(), RGB(60, 60, 80));
            // The inner wall starts at the middle of the top and stops at two thirds of the
            // height: in a room 300 high it is 200 long and leaves an opening of 100.
            dc->FillSolidRect(room.left + room.Width() / 2, room.top, 3, room.Height() * 2 / 3,
                              RGB(60, 60, 80));
        }
    }
    uint32_t cookie = 0;

protected:
    LRESULT OnGetCookie(WPARAM wParam, LPARAM lParam) {
        // The cookie is written through lParam, so both tests must pass before the cast. The
        // result 0 means nothing was written, 1 that the caller's variable is filled.
        if (!lParam || !fm::IsSentWithAddresses(kGetCookie, wParam, lParam)) return 0;
        *reinterpret_cast<uint32_t*>(lParam) = cookie;
        return 1;
    }
    LRESULT OnSetCookie(WPARAM wParam, LPARAM) {
        cookie = static_cast<uint32_t>(wParam);
        // Colour and label both depend on the cookie, so the old picture is void as soon as it
        // changes.
        Invalidate();
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

IMPLEMENT_DYNCREATE(PlanDoc, CDocument)
IMPLEMENT_DYNCREATE(PlanView, CView)

BEGIN_MESSAGE_MAP(PlanView, CView)
ON_REGISTERED_MESSAGE(kGetCookie, OnGetCookie)
ON_REGISTERED_MESSAGE(kSetCookie, OnSetCookie)
END_MESSAGE_MAP()

} // namespace

// --- The main frame

BEGIN_MESSAGE_MAP(DemoMainFrame, CQFMainFrame)
ON_WM_PAINT()
ON_COMMAND_RANGE(IDS_DEMO_FIRST_TOOLBAR, IDS_DEMO_FIRST_TOOLBAR + 9, OnToggle)
ON_UPDATE_COMMAND_UI_RANGE(IDS_DEMO_FIRST_TOOLBAR, IDS_DEMO_FIRST_TOOLBAR + 9, OnUpdateToggle)
END_MESSAGE_MAP()

void DemoMainFrame::CreateAppBars() {
    EnableStandardDocking();
    CQFToolBarManager* manager = Manager();
    for (int i = 0; i < toolbarCount; ++i) {
        const uint32_t id = IDS_DEMO_FIRST_TOOLBAR + static_cast<uint32_t>(i);
        auto* bar = new CQFToolbar;
        // A control bar with this flag deletes itself once its window is destroyed, which is why
        // the vector can hold plain pointers. The explicit delete is for a bar whose creation
        // failed.
        bar->m_bAutoDelete = TRUE;
        if (!CreateToolbar(bar, id, 0, 0, CBRS_ALIGN_ANY, Vertical(i) ? CBRS_LEFT : CBRS_TOP)) {
            delete bar;
            continue;
        }
        toolbars.push_back(bar);
        // Only the wanted place is noted here; Start calls DockToolbars once the frame is loaded.
        // Index 9 floats, 7 and 8 go left and 0 to 6 go to the top, so a toolbarCount of 9 or less
        // gives no floating bar.
        if (QFToolbarEntry* entry = manager ? manager->FindToolbar(id) : nullptr)
            entry->dockBar = i == kFloatingToolbar ? kDockFloating
                             : Vertical(i)         ? AFX_IDW_DOCKBAR_LEFT
                                                   : AFX_IDW_DOCKBAR_TOP;
    }
}

void DemoMainFrame::OnPaint() {
    painted = true;
    // Default passes WM_PAINT on to the window procedure, which validates the update region.
    // Without it the region would stay invalid and WM_PAINT would keep coming.
    Default();
}

void DemoMainFrame::OnToggle(UINT id) {
    // The command id is the toolbar's own id, so the ten commands from 6101 to 6110 need no table.
    ToggleBar(id);
}

void DemoMainFrame::OnUpdateToggle(CCmdUI* pCmdUI) {
    UpdateBarCommand(pCmdUI);
}

// --- The demo

struct Demo::State {
    std::unique_ptr<DemoApp> app;
    // SetToolBarManager publishes the address of this member, so Stop sets the global pointer back
    // to null before the state can go.
    CQFToolBarManager manager;
    std::unique_ptr<CQFMultiDocTemplate> plans;
    // Not a CRef: Stop calls Release on it by hand, after the tree that reads from it has been
    // reset.
    CQDBDatabaseImpl* database = nullptr;
    CRef<hierarchy::CHierarchy> tree;
    CRef<CNodeConstrInterface> constructor;
    bool started = false;
};

Demo::Demo() : state_(std::make_unique<State>()) {}

Demo::~Demo() {
    Stop();
}

bool Demo::Start(const Options& options) {
    std::filesystem::create_directories(options.dataFolder);
    setenv("WQ5_APPDATA_DIR", options.dataFolder.c_str(), 1);
    framework::app::testing::SetProgramPath(options.bundles + "/WQ5Converter.exe");
    state_->app = std::make_unique<DemoApp>();
    state_->app->dataFolder = options.dataFolder;
    state_->app->splash = options.splash;
    SetToolBarManager(&state_->manager);
    if (!state_->app->InitInstance()) {
        error_ = "the application did not start (language and skin libraries in " + options.bundles + "?)";
        return false;
    }
    // From here on Stop has work to do, so a later failure in this method can simply return and
    // leave the cleaning up to Stop or the destructor.
    state_->started = true; // the start-up splash shows from here until the main window is shown

    frame_ = new DemoMainFrame;
    frame_->toolbarCount = options.toolbars;
    if (!frame_->LoadFrame(IDR_DEMO_MAIN, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE)) {
        error_ = "the main frame was not made";
        // A frame window whose creation fails deletes itself in PostNcDestroy, so the pointer is
        // dropped here and must not be deleted.
        frame_ = nullptr;
        return false;
    }
    state_->app->m_pMainWnd = frame_;
    // The handle is kept beside the pointer because a closed frame deletes itself; Stop can then
    // ask about the window without touching frame_.
    frameWindow_ = frame_->m_hWnd;
    frame_->SetWindowPos(nullptr, 0, 0, 1180, 820, SWP_NOZORDER | SWP_NOACTIVATE);
    // The toolbar manager places its bars for the main window.
    state_->manager.DockToolbars(frame_);
    for (CQFToolbar* bar : frame_->toolbars) {
        bar->ShowWindow(SW_SHOW);
        // A floating bar sits in a dock bar whose parent is a mini frame. For a docked bar the
        // cast gives null and nothing is moved.
        if (CWnd* dock = bar->GetParent())
            if (auto* mini = dynamic_cast<CMiniDockFrameWnd*>(dock->GetParent())) {
                mini->RecalcLayout();
                mini->SetWindowPos(nullptr, 760, 560, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
                mini->ShowWindow(SW_SHOWNOACTIVATE);
            }
    }
    if (!AddPages()) return false;
    frame_->ApplyToolbarMode(); // the container's pages follow the toolbar mode
    frame_->ShowWindow(SW_SHOW);
    frame_->RecalcLayout();
    // Owned windows made before their frame showed are raised above it.
    for (HWND top = ::GetWindow(::GetDesktopWindow(), GW_CHILD); top;) {
        // The next window is fetched before this one is raised: from its new place at the top the
        // walk would begin again and never end.
        const HWND next = ::GetWindow(top, GW_HWNDNEXT);
        if (::GetWindow(top, GW_OWNER) == frame_->m_hWnd && ::IsWindowVisible(top))
            ::SetWindowPos(top, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        top = next;
    }
    if (!options.textureFolder.empty() && !OpenDatabase(options.textureFolder)) return false;
    if (options.documents && !OpenDocuments()) return false;
    frame_->RecalcLayout();
    if (state_->app->Splash()) {
        // The screen as the splash leaves it, then the splash goes as at the first idle time.
        pt::PumpUntilIdle();
        pt::SaveSnapshot(nullptr, "demo_start");
        pt::SaveSnapshot(state_->app->Splash()->Window(), "demo_splash");
        state_->app->CloseSplash(frame_);
    }
    return true;
}

bool Demo::AddPages() {
    CQFMultiDlgContainer& bar = frame_->DialogBar();
    if (!frame_->HasDialogBar()) {
        error_ = "the dialog container was not made";
        return false;
    }
    const auto add = [&](UINT templateId, int id, int placement) {
        auto* page = new CQFDialogImpl(templateId, frame_);
        if (!page->Create(templateId, frame_)) {
            delete page;
            return false;
        }
        return bar.AddDialog(id, page, 0, &placement, static_cast<int>(templateId));
    };
    // The first page that fails ends the chain. The light page's id carries 5 in its high word,
    // MAKELONG(9302, 5) = 0x00052456; the other ids are the bare template ids.
    if (!add(IDD_DEMO_SETTINGS, IDD_DEMO_SETTINGS, CQFMultiDlgContainer::kDocked) ||
        !add(IDD_DEMO_LIGHT, static_cast<int>(MAKELONG(IDD_DEMO_LIGHT, 5)), CQFMultiDlgContainer::kFloater) ||
        !add(IDD_DEMO_LAYERS, IDD_DEMO_LAYERS, CQFMultiDlgContainer::kSelectorBar) ||
        !add(IDD_DEMO_NOTES, IDD_DEMO_NOTES, CQFMultiDlgContainer::kSelectorBar)) {
        error_ = "a page of the dialog container was not added";
        return false;
    }
    if (CQFDlgContFloatFrame* floater = Floater()) {
        floater->SetWindowPos(nullptr, 880, 180, 260, 170, SWP_NOZORDER | SWP_NOACTIVATE);
        floater->ShowWindow(SW_SHOWNOACTIVATE);
    }
    return true;
}

CQFDlgContFloatFrame* Demo::Floater() {
    return frame_ && frame_->HasDialogBar() ? frame_->DialogBar().GetFloater(0) : nullptr;
}

bool Demo::OpenDatabase(const std::string& textureFolder) {
    auto pictures = wq5test::TextureThumbnails(textureFolder.c_str(), 96, 96);
    // The folders below take their pictures from front() and back(), which need at least one
    // element.
    if (pictures.empty()) {
        error_ = "no pictures in " + textureFolder;
        return false;
    }
    const CString folder = [] {
        CString out;
        GetQFApp()->GetDataFolder(out, 0, 0);
        return out;
    }();
    const std::string path = std::string(static_cast<const char*>(folder)) + "/textures.mdb";
    std::error_code ignored;
    // A file left by an earlier run is removed so that the database starts afresh; with the error
    // code overload a failed removal does not throw.
    std::filesystem::remove(path, ignored);
    wq5test::MakeObjectDatabase(path, kDatabaseId, "Textures", 1, 31);
    state_->database = CQDBDatabaseImpl::Open(kDatabaseId, nullptr, path.c_str(), 0x0409, false, 31);
    if (!state_->database) {
        error_ = "the texture database did not open";
        return false;
    }
    CQDBDatabase::DBObjID root;
    state_->database->AddRoot(root, kTextureRoot, "Textures", nullptr, nullptr);
    const auto build = [&] {
        state_->tree = hierarchy::CreateHierarchy(
            hierarchy::CreateHierNodeConstrDB(state_->database, kTextureRoot, "Textures", false, nullptr));
    };
    build();
    CHierNodeBase* top = state_->tree->GetRoot();
    const std::string name = std::filesystem::path(textureFolder).filename().string();
    CHierNodeBase* textures = top->CreateFolder(name.c_str(), pictures.front().second.get());
    CHierNodeBase* large = top->CreateFolder("Large", pictures.back().second.get());
    if (!textures || !large) {
        error_ = "the folders were not made";
        return false;
    }
    for (auto& [file, picture] : pictures) {
        CRef<CHierNodeBase> one(
            textures->CreateObject(file.c_str(), nullptr, picture.get(), nullptr, nullptr, 0, true));
        // A picture whose object could not be made is passed over, so the count can be lower than
        // the number of pictures.
        if (one) ++textures_;
    }
    // The node pointers taken from the first tree are not used after this; the folder to show is
    // looked up again by name in the new tree.
    build(); // read back from the database
    state_->constructor = new Constructor;
    QFHierarchyViewerConfig config(state_->tree.Get(), state_->constructor.Get(), kViewerPanes, 1, 2);
    config.listHeight = 330;
    frame_->DialogBar().Docked()->SetAccordion(false);
    viewer_ = frame_->AddHierarchyViewer(config, 0, 0, 0);
    if (!viewer_) {
        error_ = "the hierarchy viewer was not opened";
        return false;
    }
    for (const int pane : {1, 2})
        frame_->DialogBar().ExpandDialog(static_cast<int>(MAKELONG(pane, kViewerPanes)), true);
    // Show the textures' folder.
    for (auto it = state_->tree->GetRoot()->GetChildrenBegin();
         it != state_->tree->GetRoot()->GetChildrenEnd(); ++it)
        if ((*it)->GetData()->GetName() == CString(name.c_str()))
            NavigateToNode(viewer_->GetTreeFrame(), viewer_->GetListFrame(), true, it->Get(), false);
    return true;
}

bool Demo::OpenDocuments() {
    state_->plans = std::make_unique<CQFMultiDocTemplate>(IDR_DEMO_PLAN, RUNTIME_CLASS(PlanDoc),
                                                          RUNTIME_CLASS(CQFChildFrame),
                                                          RUNTIME_CLASS(PlanView), IDS_DEMO_PLAN_HELP);
    QFSplitLayout layout;
    layout.sideBySide = true;
    // PlanView labels cookie 1 as the plan view and 2 as the section, so each document shows one
    // of both.
    layout.cookies = {1, 2};
    state_->plans->SetLayout(layout);
    state_->plans->LoadTemplate();
    for (int i = 0; i < 2; ++i) {
        // A null path makes a new, untitled document instead of reading a file.
        CDocument* document = state_->plans->OpenDocumentFile(nullptr);
        if (!document || document->GetViews().empty()) {
            error_ = "a plan document did not open";
            return false;
        }
        auto* child = dynamic_cast<CQFChildFrame*>(document->GetViews().front()->GetParentFrame());
        if (!child || !child->ApplyTemplateLayout(state_->plans.get())) {
            error_ = "a plan's layout was not made";
            return false;
        }
        documents_.push_back(child);
    }
    // The first plan beside the second.
    documents_[0]->SetWindowPos(nullptr, 8, 8, 330, 250, SWP_NOZORDER | SWP_NOACTIVATE);
    // This frame spans 120 to 620 across and 200 to 520 down, so it overlaps the lower right
    // corner of the first, which ends at 338 and 258.
    documents_[1]->SetWindowPos(nullptr, 120, 200, 500, 320, SWP_NOZORDER | SWP_NOACTIVATE);
    for (CQFChildFrame* child : documents_)
        child->OnUpdateFrameTitle(TRUE);
    return true;
}

bool Demo::PaintOnce() {
    if (!frame_) return false;
    frame_->UpdateWindow(); // a frame painted already (while the splash waited) stays painted
    pt::PumpUntilIdle();
    return frame_->painted;
}

std::vector<std::string> Demo::Shoot() {
    std::vector<std::string> written;
    if (!frame_) return written;
    pt::PumpUntilIdle();
    // SaveSnapshot gives an empty path when it wrote nothing; such entries are left out, so the
    // result lists real files only.
    const auto keep = [&](const std::string& path) {
        if (!path.empty()) written.push_back(path);
    };
    keep(pt::SaveSnapshot(nullptr, "demo_screen"));
    keep(pt::SaveSnapshot(frame_->m_hWnd, "demo_main_frame"));
    if (CQFDlgContFloatFrame* floater = Floater()) keep(pt::SaveSnapshot(floater->m_hWnd, "demo_floater"));
    return written;
}

void Demo::Stop() {
    if (!state_->started) return;
    documents_.clear();
    // The frame deletes itself when its window goes (a closed demo has none left).
    if (frame_ && ::IsWindow(frameWindow_) && CWnd::FromHandlePermanent(frameWindow_) == frame_) {
        frame_->CloseHierarchyViewers();
        frame_->DestroyWindow();
    }
    viewer_ = nullptr;
    frame_ = nullptr;
    // Messages left over from the destruction are handled while the application, the tree and the
    // database still exist.
    pt::PumpUntilIdle();
    state_->plans.reset();
    state_->tree.Reset();
    state_->constructor.Reset();
    if (state_->database) state_->database->Release();
    state_->database = nullptr;
    state_->app->m_pMainWnd = nullptr;
    state_->app->ExitInstance();
    SetToolBarManager(nullptr);
    state_->started = false;
    state_->app.reset();
}

} // namespace framedemo
