// The folder browser's two hot paths: showing a folder of 1 000 objects with 64 x 64 thumbnails in
// the hierarchical list view, painted (at most 50 ms), and opening a tree level of 1 000 folders
// (at most 20 ms). "rows_per_second" counts the rows made, "thumbnails" the pictures the shown
// folder put into the large image list.
#include "framework/app/qf_winapp.h"
#include "framework/views/hlist_view.h"
#include "framework/views/tree_views.h"
#include "platform/mfc/frame.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

using hierarchy::CHierNodeBase;

constexpr int kRows = 1000;

class App : public CQFWinAppImpl {
public:
    const char* GetCompanyName() override { return "Halvik"; }
    bool IsFeatureEnabled(const int32_t*) override { return false; }
};

// Node data held in memory: "big" has kRows objects, "wide" kRows folders; every object has its
// own 64 x 64 picture, made once.
class Data : public hierarchy::CHierNodeMemoryImpl {
public:
    // Only objects get a picture; for folders picture_ stays null and GetImage returns null.
    Data(const std::string& name, bool object)
        : CHierNodeMemoryImpl(name.c_str(), name.c_str(), object), name_(name) {
        if (object) {
            picture_ = std::make_unique<Gdiplus::Bitmap>(64, 64, Gdiplus::PixelFormat32bppARGB);
            Gdiplus::Graphics graphics(picture_.get());
            const auto hash = static_cast<Gdiplus::ARGB>(std::hash<std::string>{}(name));
            // The low 24 bits of the name's hash give the colour and the top byte is forced to FF,
            // so the picture is opaque whatever the hash.
            graphics.Clear(Gdiplus::Color(0xFF000000u | (hash & 0xFFFFFF)));
        }
    }
    // Each node decides by its own name what lies below it: "root" adds two folders, "wide" adds
    // kRows, and the rest, such as "folder 7", add nothing and still return true, which ends the
    // tree.
    bool LoadChildren(CHierNodeBase* node, hierarchy::CHierNodeConstructorInterface*) override {
        if (name_ == "root")
            for (const char* name : {"big", "wide"})
                node->AddChildNode(new Data(name, false));
        if (name_ == "wide")
            for (int i = 0; i < kRows; ++i)
                node->AddChildNode(new Data("folder " + std::to_string(i), false));
        return true;
    }
    // Objects exist under "big" alone; any other node leaves out as it was and returns false. Each
    // object is given node as its parent and shares its hierarchy.
    bool LoadObjects(CHierNodeBase* node, hierarchy::NodeList& out) override {
        if (name_ != "big") return false;
        for (int i = 0; i < kRows; ++i)
            out.emplace_back(
                new CHierNodeBase(node->GetHierarchy(), node, new Data("object " + std::to_string(i), true)));
        return true;
    }
    // True for every folder, even one whose LoadChildren adds nothing, so "folder 7" may have
    // children until it is loaded.
    bool MayHaveChildren() override { return !IsObject(); }
    Gdiplus::Image* GetImage() override { return picture_.get(); }
    // The bitmap stays owned by picture_ and is handed out again by the next GetImage, so this
    // clears the caller's pointer and deletes nothing.
    void ReleaseImage(Gdiplus::Image** image) override {
        if (image) *image = nullptr;
    }
    CString GetReferenceText() override { return CString(name_.c_str()); }
    bool GetReference(CString& out) override {
        out = name_.c_str();
        return true;
    }

private:
    std::string name_;
    std::unique_ptr<Gdiplus::Bitmap> picture_;
};

class RootConstructor : public hierarchy::CHierNodeConstrImpl {
public:
    hierarchy::CHierNodeInterface* CreateRootData() override { return new Data("root", false); }
    bool SearchByName(hierarchy::CHierarchy*, SearchRequest&) override { return false; }
    bool SearchByKeyword(hierarchy::CHierarchy*, SearchRequest&) override { return false; }
};

class Constructor : public CQFNodeConstructorImpl {
public:
    CTreeViewItem* CreateFolderTreeItem(CHierNodeBase* node) override {
        return new CNodeTVItem(node, nullptr);
    }
    CListViewItem* CreateObjectListItem(CHierNodeBase* node) override {
        return new CNodeLVItem(node, nullptr, nullptr);
    }
};

// The setup both benchmarks share. Members are destroyed in reverse order, so constructor and tree
// let go of their references while app still exists. The frame is a plain pointer because an MFC
// frame window deletes itself once its window is destroyed; hence DestroyWindow and no delete.
struct Scene {
    App app;
    CFrameWnd* frame = new CFrameWnd;
    hierarchy::CRef<hierarchy::CHierarchy> tree;
    hierarchy::CRef<CNodeConstrInterface> constructor{new Constructor};
    Scene() {
        app.InitInstance();
        frame->Create(nullptr, "Browser", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 900, 700));
        app.m_pMainWnd = frame;
        tree = hierarchy::CreateHierarchy(new RootConstructor);
    }
    ~Scene() {
        frame->DestroyWindow();
        app.m_pMainWnd = nullptr;
    }
    // Looks only at the root's direct children, so it finds "big" and "wide" but returns null for
    // "folder 7", which is one level deeper.
    CHierNodeBase* Folder(const char* name) {
        for (auto it = tree->GetRoot()->GetChildrenBegin(); it != tree->GetRoot()->GetChildrenEnd(); ++it)
            if ((*it)->GetData()->GetName() == CString(name)) return it->Get();
        return nullptr;
    }
};

void BM_ShowFolderOf1000Objects(benchmark::State& state) {
    Scene scene;
    auto* view = new CHListView(scene.constructor.Get(), false, 64);
    view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 860, 660), scene.frame, 101, nullptr);
    CHierNodeBase* big = scene.Folder("big");
    hierarchy::NodeList objects;
    big->GetObjects(objects); // the level is read once, as a folder shown before would be
    for (auto _ : state) {
        // Emptying the view first makes ShowNode build all the rows again in each pass, and that
        // work is part of the measured time.
        view->Clear();
        view->ShowNode(false, big, false, nullptr);
        // UpdateWindow paints before it returns, so the painting falls inside the measured pass
        // instead of waiting for a message loop. It needs the frame and the view to be visible.
        view->UpdateWindow(); // the rows on screen get their thumbnails
    }
    // Checks the rows left by the last pass, so a listing that came out short is reported as an
    // error and not as a fast time.
    if (view->GetListCtrl().GetItemCount() != kRows) state.SkipWithError("not every row was made");
    state.counters["thumbnails"] = view->GetLargeImageList().GetImageCount();
    // The rate is kRows times the number of passes, divided by the measured time: 100 passes in 2
    // s give 1000 * 100 / 2 = 50000 rows per second.
    state.counters["rows_per_second"] =
        benchmark::Counter(kRows, benchmark::Counter::kIsIterationInvariantRate);
    view->DestroyWindow();
}
BENCHMARK(BM_ShowFolderOf1000Objects)->Unit(benchmark::kMillisecond);

void BM_OpenTreeLevelOf1000Folders(benchmark::State& state) {
    Scene scene;
    auto* view = new CHTreeView(false, false, 0);
    view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 660), scene.frame, 102, nullptr);
    for (auto _ : state) {
        state.PauseTiming();
        // A fresh hierarchy: the level is read from the node data when it opens.
        scene.tree = hierarchy::CreateHierarchy(new RootConstructor);
        view->SetHierarchy(scene.tree.Get(), scene.constructor.Get(), 0);
        // The root is opened while the clock is stopped, so that "wide" has a tree item to find
        // and the measured Expand covers its level alone. The handle is looked up in each pass
        // because the items belong to the hierarchy just set.
        view->GetTreeCtrl().Expand(view->FindTreeItem(scene.tree->GetRoot()), TVE_EXPAND);
        HTREEITEM wide = view->FindTreeItem(scene.Folder("wide"));
        state.ResumeTiming();
        view->GetTreeCtrl().Expand(wide, TVE_EXPAND);
    }
    HTREEITEM wide = view->FindTreeItem(scene.Folder("wide"));
    int rows = 0;
    // Walks the direct children of "wide" in the tree of the last pass, one row per folder, to
    // compare with kRows.
    for (HTREEITEM h = view->GetTreeCtrl().GetChildItem(wide); h;
         h = view->GetTreeCtrl().GetNextSiblingItem(h))
        ++rows;
    if (rows != kRows) state.SkipWithError("not every folder was made");
    state.counters["rows_per_second"] =
        benchmark::Counter(kRows, benchmark::Counter::kIsIterationInvariantRate);
    view->DestroyWindow();
}
BENCHMARK(BM_OpenTreeLevelOf1000Folders)->Unit(benchmark::kMillisecond);

} // namespace
