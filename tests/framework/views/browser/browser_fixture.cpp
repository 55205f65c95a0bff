/*
 * Backs the browser tests with a folder tree held in memory. BrowserTest::Build passes a
 * RootConstructor to CreateHierarchy, and the Data behind each node answers reads by looking its
 * own name up in the fixture's Store. That Store is shared by reference, so a test's edits to its
 * maps show in later reads, and reads of child folders and offered commands are logged there in
 * turn.
 */
#include "tests/framework/views/browser/browser_fixture.h"

#include <functional>
#include <sstream>

namespace browsertest {

using hierarchy::CHierNodeBase;

Data::Data(Store& store, const std::string& name, bool isObject)
    : CHierNodeMemoryImpl(name.c_str(), name.c_str(), isObject), store_(store), name_(name) {}

bool Data::LoadChildren(CHierNodeBase* node, hierarchy::CHierNodeConstructorInterface*) {
    store_.log.push_back("children " + name_);
    // Indexing adds an empty list for a name the test left out, so A11, which has no entry, loads
    // as a folder without children.
    for (const auto& child : store_.folders[name_])
        node->AddChildNode(new Data(store_, child, false));
    return true;
}

// The offer is logged before the answer is worked out, so refused commands show up too: A offered
// as the selection by the viewer named 1 gives "A@1*".
bool Data::HandleCommand(uint32_t command, CQFHierarchyViewer* viewer, bool selection) {
    const auto named = store_.viewerNames.find(viewer);
    store_.offers.push_back(name_ + "@" + (named != store_.viewerNames.end() ? named->second : "?") +
                            (selection ? "*" : ""));
    const auto taken = store_.takes.find(name_);
    return taken != store_.takes.end() && taken->second == command;
}

bool Data::LoadObjects(CHierNodeBase* node, hierarchy::NodeList& out) {
    for (const auto& object : store_.objects[name_])
        out.emplace_back(new CHierNodeBase(node->GetHierarchy(), node, new Data(store_, object, true)));
    // Unlike LoadChildren, answers false when there is nothing to load.
    return !store_.objects[name_].empty();
}

bool Data::GetReference(CString& out) {
    out = name_.c_str();
    return true;
}

// Objects with a colour show it as their picture; everything else has none.
Gdiplus::Image* Data::GetImage() {
    const auto colour = store_.colours.find(name_);
    if (colour == store_.colours.end()) return nullptr;
    auto* picture = new Gdiplus::Bitmap(32, 24, Gdiplus::PixelFormat32bppARGB);
    Gdiplus::Graphics graphics(picture);
    graphics.Clear(Gdiplus::Color(colour->second));
    return picture;
}

void Data::GetGUID(GUID& guid) {
    guid = GUID{};
    guid.Data1 = static_cast<unsigned long>(std::hash<std::string>{}(name_));
    // Keeps the GUID from being all zeros even if the name hashes to 0.
    guid.Data4[7] = 7;
}

CTreeViewItem* Constructor::CreateFolderTreeItem(CHierNodeBase* node) {
    return new CNodeTVItem(node, GetListFrame());
}

CListViewItem* Constructor::CreateObjectListItem(CHierNodeBase* node) {
    return new CNodeLVItem(node, GetListFrame(), GetTreeFrame());
}

namespace {
class RootConstructor : public hierarchy::CHierNodeConstrImpl {
public:
    explicit RootConstructor(Store& store) : store_(store) {}
    hierarchy::CHierNodeInterface* CreateRootData() override { return new Data(store_, "root", false); }
    bool SearchByName(hierarchy::CHierarchy*, SearchRequest&) override { return false; }
    bool SearchByKeyword(hierarchy::CHierarchy*, SearchRequest&) override { return false; }

private:
    Store& store_;
};
} // namespace

BrowserTest::BrowserTest() {
    frame_->Create(nullptr, "Browser", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 640, 400));
    app_.m_pMainWnd = frame_;
    store_.folders = {
        {"root", {"A", "b", "c"}}, {"A", {"A1", "A2"}}, {"A1", {"A11"}}, {"b", {}}, {"c", {"c1"}}};
    store_.objects = {{"A", {"z", "y"}}};
}

BrowserTest::~BrowserTest() {
    // The frame deletes itself once its window is destroyed, as MFC frame windows do, so no delete
    // follows.
    frame_->DestroyWindow();
    app_.m_pMainWnd = nullptr;
}

void BrowserTest::Build() {
    tree_ = hierarchy::CreateHierarchy(new RootConstructor(store_));
    ASSERT_TRUE(tree_);
}

std::string BrowserTest::Name(CHierNodeBase* node) {
    return node ? node->GetData()->GetName().GetString() : "(none)";
}

// Goes down one name per step: "A/A1" takes the root, A, then A1. An empty path yields the root, a
// missing name null, and among siblings of the same name the last one wins.
CHierNodeBase* BrowserTest::Find(const std::string& path) {
    CHierNodeBase* node = tree_->GetRoot();
    std::stringstream parts(path);
    std::string part;
    while (node && std::getline(parts, part, '/')) {
        CHierNodeBase* next = nullptr;
        for (auto it = node->GetChildrenBegin(); it != node->GetChildrenEnd(); ++it)
            if (Name(it->Get()) == part) next = it->Get();
        node = next;
    }
    return node;
}

} // namespace browsertest
