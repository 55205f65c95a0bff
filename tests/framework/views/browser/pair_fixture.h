// A hierarchy viewer over the fixture's small hierarchy, its tree and list frames placed side by
// side in the test frame.
#pragma once

#include "framework/frames/hierarchy_viewer.h"
#include "tests/framework/views/browser/browser_fixture.h"

#include <memory>

namespace browsertest {

class PairTest : public BrowserTest {
protected:
    PairTest();
    ~PairTest() override;

    // Creates the viewer (depth: the tree's expansion depth) and places both frames.
    void MakeViewer(int32_t depth = 0, const char* start = nullptr);
    CHListView* List() const { return viewer_->GetListView(); }
    CHTreeView* Tree() const { return viewer_->GetTreeFrame()->GetView(); }
    CTreeFrame* TreeFrame() const { return viewer_->GetTreeFrame(); }
    CListFrameWithTBs* ListFrame() const { return viewer_->GetListFrame(); }
    int Rows() const;
    std::string RowName(int row) const;
    void Navigate(const std::string& path, bool notify = true, bool select = false);
    // The object of that name in the folder (listing the folder's objects).
    hierarchy::CHierNodeBase* Object(const std::string& folder, const std::string& name);

    // The English language library as the resource library: the browser's strings, its name
    // dialog and its toolbar description.
    void UseLanguageLibrary();

    hierarchy::CRef<CNodeConstrInterface> constructor_;
    HMODULE language_ = nullptr;
    std::unique_ptr<CQFDlgHierarchyViewer> viewer_;
};

} // namespace browsertest
