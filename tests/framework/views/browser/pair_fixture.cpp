/*
 * Sets up and tears down a hierarchy viewer for tests and reads its list back by row. MakeViewer
 * has to run before the row and navigation helpers, since they reach the frames through viewer_. A
 * test that needs resources from the language library loads it before making the viewer.
 */
#include "tests/framework/views/browser/pair_fixture.h"

#include "framework/controls/browser/hierarchy_view_settings.h"
#include "platform/testing/driver/driver.h"
#include "platform/win32/modules.h"

namespace browsertest {

PairTest::PairTest() {
    framework::frames::testing::ResetViewerFeatures();
    framework::controls::testing::ResetViewSettingsBehaviours();
    constructor_ = new Constructor;
}

// The windows go before the viewer object, and both before the library, because a resource handle
// must not outlive the module it names.
PairTest::~PairTest() {
    if (viewer_) viewer_->DestroyDialogWindows();
    viewer_.reset();
    if (language_) {
        AfxSetResourceHandle(nullptr);
        ::FreeLibrary(language_);
    }
}

void PairTest::UseLanguageLibrary() {
    language_ = ::LoadLibraryExA(WQ5_LANGUAGE_1033, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_TRUE(language_);
    AfxSetResourceHandle(language_);
}

void PairTest::MakeViewer(int32_t depth, const char* start) {
    // A tree the test has already built is kept; otherwise the default one is built here.
    if (!tree_) Build();
    QFHierarchyViewerConfig config(tree_.Get(), constructor_.Get(), 0, 1, 2);
    viewer_ = std::make_unique<CQFDlgHierarchyViewer>(config, depth);
    ASSERT_TRUE(viewer_->CreateInDialog(frame_, start, 1, 2));
    ASSERT_TRUE(TreeFrame() && ListFrame() && List());
    TreeFrame()->MoveWindow(0, 0, 200, 360);
    ListFrame()->MoveWindow(204, 0, 420, 360);
    TreeFrame()->ShowWindow(SW_SHOW);
    ListFrame()->ShowWindow(SW_SHOW);
    platform::testing::PumpUntilIdle();
}

int PairTest::Rows() const {
    return List()->GetListCtrl().GetItemCount();
}

std::string PairTest::RowName(int row) const {
    CListViewItem* item = List()->GetItemAt(row);
    // A row without an item yields a text that a comparison can report, not a null dereference.
    return item ? Name(item->GetNode()) : "(none)";
}

void PairTest::Navigate(const std::string& path, bool notify, bool select) {
    // An empty path means the root.
    NavigateToNode(TreeFrame(), ListFrame(), notify, path.empty() ? tree_->GetRoot() : Find(path), select);
}

hierarchy::CHierNodeBase* PairTest::Object(const std::string& folder, const std::string& name) {
    hierarchy::NodeList objects;
    Find(folder)->GetObjects(objects);
    for (const auto& object : objects)
        if (Name(object.Get()) == name) return object.Get();
    return nullptr;
}

} // namespace browsertest
