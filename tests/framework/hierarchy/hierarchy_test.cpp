// The node hierarchy over scripted node data: a tree described in the test, a log of what the
// tree asks of the stored data, and observers that record what they hear.
#include "framework/hierarchy/hierarchy.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using hierarchy::CHierarchy;
using hierarchy::CHierNodeBase;
using hierarchy::CHierNodeInterface;
using hierarchy::NodeList;

// What the scripted store holds: folders by name with child folders and objects, in load order.
struct Store {
    // Keys are the names the data objects carry. A name with no entry counts as an empty folder,
    // because the loaders read it with operator[].
    std::map<std::string, std::vector<std::string>> folders;
    std::map<std::string, std::vector<std::string>> objects;
    // What the tree asked of the data, in call order: "children A" and "objects A" for loads,
    // "delete y stored from A" and "move b root -> A" for changes. A load served from a node's own
    // list leaves no line, so the tests read caching off this log.
    std::vector<std::string> log;
    // The answers MoveStored and DeleteStored give; false plays a store that refuses the change.
    bool moveAnswer = true;
    bool deleteAnswer = true;
    // Data objects constructed and not yet destroyed. The fixture expects zero once the tree is
    // released, so a leaked reference to a node or its data fails the test.
    int liveData = 0;
    // Commands offered to the data ("<key> <viewer tag>", "!" for a selection) and the offer that
    // takes them.
    std::vector<std::string> offers;
    std::string takes;
};

// Node data that reads and writes a Store by its key. It keeps a reference to the store, so the
// store must outlive every node that holds such data.
class ScriptedData : public hierarchy::CHierNodeMemoryImpl {
public:
    // Without secondText the name serves as both texts; TwoLineTexts passes a different one to
    // tell the two apart.
    ScriptedData(Store& store, const std::string& name, bool isObject, const char* secondText = nullptr)
        : CHierNodeMemoryImpl(name.c_str(), secondText != nullptr ? secondText : name.c_str(), isObject),
          store_(store), key_(name) {
        ++store_.liveData;
    }
    ~ScriptedData() override { --store_.liveData; }

    // Hands the new data of each child to the node, which builds the child nodes itself. It
    // answers true for an empty folder as well, so "loaded, nothing there" is not reported as a
    // failure.
    bool LoadChildren(CHierNodeBase* node, hierarchy::CHierNodeConstructorInterface*) override {
        store_.log.push_back("children " + key_);
        for (const auto& child : store_.folders[key_]) {
            node->AddChildNode(new ScriptedData(store_, child, false));
        }
        return true;
    }
    // Unlike LoadChildren, this makes the finished nodes, with the asking node as parent, and puts
    // them in the caller's list. An empty folder answers false.
    bool LoadObjects(CHierNodeBase* node, NodeList& out) override {
        store_.log.push_back("objects " + key_);
        for (const auto& object : store_.objects[key_]) {
            out.emplace_back(
                new CHierNodeBase(node->GetHierarchy(), node, new ScriptedData(store_, object, true)));
        }
        return !store_.objects[key_].empty();
    }
    // True even for a folder without children, so a test can tell this guess from an answer based
    // on a loaded list.
    bool MayHaveChildren() override { return true; }
    // Records the name in the store and also returns a node for it. A folder listed later
    // therefore reads the object from the store, while a folder already listed can only show it by
    // taking in the returned node.
    CHierNodeBase* CreateObject(CHierNodeBase* node, LPCSTR name, LPCSTR, Gdiplus::Bitmap*, const GUID*,
                                const uint8_t*, uint32_t) override {
        store_.objects[key_].push_back(name);
        return new CHierNodeBase(node->GetHierarchy(), node, new ScriptedData(store_, name, true));
    }
    CString GetReferenceText() override { return CString(key_.c_str()); }
    bool GetReference(CString& out) override {
        out = key_.c_str();
        return true;
    }
    // Makes a fresh 8 by 8 picture at every call and counts it, so imagesMade tells how often a
    // thumbnail was built from the source instead of taken from the cache.
    Gdiplus::Image* GetImage() override {
        ++imagesMade;
        return new Gdiplus::Bitmap(8, 8, Gdiplus::PixelFormat32bppARGB);
    }
    // Derived from the name alone: two nodes called "z" share one GUID, which the index test
    // relies on. GUIDOf must keep the same formula.
    void GetGUID(GUID& guid) override {
        guid = GUID{};
        guid.Data1 = static_cast<unsigned long>(std::hash<std::string>{}(key_));
    }
    bool IsWritable() override { return true; }
    bool CanModify() override { return true; }
    // Logs the flag and the parent it was given, then answers as the test set it. The store's
    // lists stay as they are, so what a test sees afterwards comes from the tree's own lists.
    bool DeleteStored(bool flag, CHierNodeInterface* parent) override {
        store_.log.push_back("delete " + key_ + (flag ? " stored" : "") +
                             (parent ? " from " + Key(parent) : ""));
        return store_.deleteAnswer;
    }
    // Only logs and answers; it does not move the name between the store's lists. A test whose
    // target folder is still to be loaded has to edit those lists itself.
    bool MoveStored(bool, CHierNodeInterface* from, CHierNodeInterface* to) override {
        store_.log.push_back("move " + key_ + " " + Key(from) + " -> " + Key(to));
        return store_.moveAnswer;
    }
    // Writes each offer down before deciding, so refused ones are recorded too. A viewer with tag
    // 1 offering folder A as a selection gives "A 1!", the same folder met on the walk gives "A
    // 1". Only an exact match with takes is accepted, and the command number plays no part.
    bool HandleCommand(uint32_t, CQFHierarchyViewer* viewer, bool selection) override {
        const std::string offer =
            key_ + " " + std::to_string(reinterpret_cast<uintptr_t>(viewer)) + (selection ? "!" : "");
        store_.offers.push_back(offer);
        return offer == store_.takes;
    }

    // The cast holds because the trees whose data reaches this function are filled with
    // ScriptedData alone.
    static std::string Key(CHierNodeInterface* data) { return static_cast<ScriptedData*>(data)->key_; }
    int imagesMade = 0;

private:
    Store& store_;
    std::string key_;
};

// Supplies the root data and the sorting choice. Both searches answer false, so a search that goes
// through them finds nothing here.
class ScriptedConstructor : public hierarchy::CHierNodeConstrImpl {
public:
    ScriptedConstructor(Store& store, bool sorts) : store_(store), sorts_(sorts) {}
    CHierNodeInterface* CreateRootData() override { return new ScriptedData(store_, "root", false); }
    bool SearchByName(CHierarchy*, SearchRequest&) override { return false; }
    bool SearchByKeyword(CHierarchy*, SearchRequest&) override { return false; }
    bool SortsChildren() override { return sorts_; }

private:
    Store& store_;
    bool sorts_;
};

// Turns each notice into text at once. The names stay readable after a removed or moved node has
// been freed.
class Recorder : public hierarchy::CHierarchyObserverInterface {
public:
    void OnNodeAdded(CHierNodeBase* node) override { heard.push_back("added " + Name(node)); }
    void OnNodeMoved(CHierNodeBase* node, CHierNodeBase* from, CHierNodeBase* to) override {
        heard.push_back("moved " + Name(node) + " " + Name(from) + " -> " + Name(to));
    }
    void OnNodeRemoved(CHierNodeBase* node, CHierNodeBase* parent) override {
        heard.push_back("removed " + Name(node) + " from " + Name(parent));
    }
    // Also used by the index test to label its starting nodes.
    static std::string Name(CHierNodeBase* node) { return node->GetData()->GetName().GetString(); }
    std::vector<std::string> heard;
};

// A framework hierarchy viewer as the hierarchy sees it: an observer with a link, showing one
// folder in its list. Its viewer address is the tag the offers carry.
class ViewerDouble : public hierarchy::CHierarchyObserverInterface, public hierarchy::CHierarchyViewerLink {
public:
    // The tag becomes a pointer value that is never followed: HandleCommand only turns it back
    // into the number.
    explicit ViewerDouble(uintptr_t tag) : tag_(tag) {}
    void OnNodeAdded(CHierNodeBase*) override {}
    void OnNodeMoved(CHierNodeBase*, CHierNodeBase*, CHierNodeBase*) override {}
    void OnNodeRemoved(CHierNodeBase*, CHierNodeBase*) override {}
    // Returning a link is what makes CollectViewers count this observer; Recorder does not
    // override it and is left out.
    hierarchy::CHierarchyViewerLink* GetViewerLink() override { return this; }
    CQFHierarchyViewer* GetViewer() override { return reinterpret_cast<CQFHierarchyViewer*>(tag_); }
    CHierNodeBase* GetCurrentNode() override { return current; }
    // The broadcast calls this when the current folder has taken a command as a selection.
    void ClearCurrentNode() override { current = nullptr; }
    CHierNodeBase* current = nullptr;

private:
    uintptr_t tag_;
};

std::vector<std::string> Names(const NodeList& list) {
    std::vector<std::string> names;
    for (const auto& node : list) {
        names.emplace_back(node->GetData()->GetName().GetString());
    }
    return names;
}

// Walking the children loads them when the node has not listed them yet, which adds a "children"
// line to the store's log.
std::vector<std::string> ChildNames(CHierNodeBase* node) {
    std::vector<std::string> names;
    for (auto it = node->GetChildrenBegin(); it != node->GetChildrenEnd(); ++it) {
        names.emplace_back((*it)->GetData()->GetName().GetString());
    }
    return names;
}

// Finds the first child of that name, or null. Looking one up lists the whole level, so tests that
// count loads must allow for it. The pointer carries no reference and lasts only as long as
// something else holds the node.
CHierNodeBase* Child(CHierNodeBase* node, const std::string& name) {
    for (auto it = node->GetChildrenBegin(); it != node->GetChildrenEnd(); ++it) {
        if ((*it)->GetData()->GetName().GetString() == name) {
            return it->Get();
        }
    }
    return nullptr;
}

// Each test gets its own store, recorder and tree. Nothing is built until Build runs, so a test
// can still change the store before the first load.
class Hierarchy : public ::testing::Test {
protected:
    // The raw constructor object is handed over to CreateHierarchy, which releases it even when it
    // fails.
    void Build(bool sorts = false) {
        tree = hierarchy::CreateHierarchy(new ScriptedConstructor(store, sorts));
        ASSERT_NE(tree.Get(), nullptr);
        // The recorder listens from before the first load, yet loads are not announced: tests that
        // list several levels still expect it to have heard nothing.
        tree->AddObserver(&recorder);
        root = tree->GetRoot();
    }
    // Runs after the test body has ended, so node lists and references local to the test are
    // already gone. What is still alive after the reset was leaked by the tree.
    void TearDown() override {
        root = nullptr;
        tree.Reset();
        // Releasing the hierarchy frees every node and node data.
        EXPECT_EQ(store.liveData, 0);
    }

    // Root holds b, A and c; A holds A1 and A2; A1 holds A11. A also has the objects z and y. Both
    // lists are out of alphabetical order, so load order and sorted order give different results.
    // The store is declared before the tree and so is destroyed after it.
    Store store{{{"root", {"b", "A", "c"}}, {"A", {"A1", "A2"}}, {"A1", {"A11"}}, {"b", {}}, {"c", {}}},
                {{"A", {"z", "y"}}, {"b", {}}},
                {},
                true,
                true,
                0,
                {},
                {}};
    Recorder recorder;
    hierarchy::CRef<CHierarchy> tree;
    CHierNodeBase* root = nullptr;
};

TEST_F(Hierarchy, ChildrenKeepLoadOrderUnlessTheConstructorSorts) {
    Build(false);
    EXPECT_EQ(ChildNames(root), (std::vector<std::string>{"b", "A", "c"}));
    NodeList objects;
    ASSERT_TRUE(Child(root, "A")->GetObjects(objects));
    EXPECT_EQ(Names(objects), (std::vector<std::string>{"z", "y"}));
}

TEST_F(Hierarchy, SortingConstructorOrdersChildrenAndObjectsByNameIgnoringCase) {
    Build(true);
    // The store lists b, A, c; only sorting can put A first.
    EXPECT_EQ(ChildNames(root), (std::vector<std::string>{"A", "b", "c"}));
    NodeList objects;
    ASSERT_TRUE(Child(root, "A")->GetObjects(objects));
    EXPECT_EQ(Names(objects), (std::vector<std::string>{"y", "z"}));
}

TEST_F(Hierarchy, LevelsLoadOnceAndOnlyWhenAsked) {
    Build();
    CHierNodeBase* a = Child(root, "A");
    // Finding A listed the root's level and nothing below it.
    EXPECT_EQ(store.log, (std::vector<std::string>{"children root"}));
    EXPECT_TRUE(a->HasChildren()); // the data's guess, nothing loaded
    EXPECT_EQ(a->GetChildCount(), 2u);
    // The repeated calls must be answered from the list: the log below holds one line for each
    // kind of load.
    EXPECT_EQ(a->GetChildCount(), 2u);
    EXPECT_EQ(a->GetObjectCount(), 2u);
    EXPECT_EQ(a->GetObjectCount(), 2u);
    EXPECT_EQ(store.log, (std::vector<std::string>{"children root", "children A", "objects A"}));
    CHierNodeBase* b = Child(root, "b");
    EXPECT_EQ(b->GetChildCount(), 0u);
    // Once b is listed and found empty, the real count replaces the data's guess, which would
    // still be true.
    EXPECT_FALSE(b->HasChildren());
}

TEST_F(Hierarchy, MoveToOwnParentSelfOrDescendant) {
    Build();
    CHierNodeBase* a = Child(root, "A");
    CHierNodeBase* a1 = Child(a, "A1");
    CHierNodeBase* a11 = Child(a1, "A11");
    // Reaching A11 loaded three levels; clearing the log leaves it to show only what the moves
    // ask.
    store.log.clear();
    // Moving to the present parent succeeds without asking the store or telling the observers, as
    // the empty log and recorder below confirm.
    EXPECT_TRUE(a->MoveTo(root, true));
    EXPECT_FALSE(a->MoveTo(a, true));
    // A1 is a child of A and A11 a grandchild. Accepting either would cut A's branch off from the
    // root and close it into a ring.
    EXPECT_FALSE(a->MoveTo(a1, true));
    EXPECT_FALSE(a->MoveTo(a11, true));
    EXPECT_FALSE(root->MoveTo(a, true)); // the root has no parent
    EXPECT_FALSE(a->MoveTo(nullptr, true));
    // The message is evaluated only when the check fails, and then the log has a first entry.
    EXPECT_TRUE(store.log.empty()) << store.log.front();
    EXPECT_TRUE(recorder.heard.empty());
    EXPECT_EQ(ChildNames(a), (std::vector<std::string>{"A1", "A2"}));
}

TEST_F(Hierarchy, FolderMovedUnderAnUnlistedParentAppearsOnceWhenItLoads) {
    Build();
    CHierNodeBase* a = Child(root, "A");
    CHierNodeBase* c = Child(root, "c");
    CHierNodeBase* b = Child(root, "b");
    // The store moves the row as the data is told to.
    store.folders["root"] = {"A", "c"};
    // MoveStored only logs, so this list is what b's first load will read.
    store.folders["b"] = {"c"};
    // Nothing lists b's children yet, so the moved node is let go and read again with them.
    ASSERT_TRUE(c->MoveTo(b, true));
    // The root was listed before the move, so c has to be taken out of its existing list.
    EXPECT_EQ(ChildNames(root), (std::vector<std::string>{"b", "A"}));
    // This c is a new node made by b's first load. The old pointer must not be used after the
    // move, since its node was let go.
    EXPECT_EQ(ChildNames(b), (std::vector<std::string>{"c"}));
    // Into a listed parent: appended at once.
    a->GetChildCount();
    ASSERT_TRUE(b->MoveTo(a, true));
    EXPECT_EQ(ChildNames(a), (std::vector<std::string>{"A1", "A2", "b"}));
    // Both moves are announced in the same form, whether or not the new parent had listed its
    // children.
    EXPECT_EQ(recorder.heard, (std::vector<std::string>{"moved c root -> b", "moved b root -> A"}));
    EXPECT_EQ(store.log.back(), "move b root -> A");
}

TEST_F(Hierarchy, ObjectsMoveBetweenCachedListsAndARefusedMoveChangesNothing) {
    Build();
    CHierNodeBase* a = Child(root, "A");
    CHierNodeBase* b = Child(root, "b");
    NodeList objects;
    a->GetObjects(objects);
    // Lists b's objects, still empty, so that the move has a cached list to add to.
    b->GetObjectCount();
    store.moveAnswer = false;
    // The data refuses, so z stays in A's list and no notice goes out; the recorder at the end
    // holds only the later, accepted move.
    EXPECT_FALSE(objects[0]->MoveTo(b, true));
    EXPECT_EQ(a->GetObjectCount(), 2u);
    store.moveAnswer = true;
    ASSERT_TRUE(objects[0]->MoveTo(b, true));
    EXPECT_EQ(a->GetObjectCount(), 1u);
    NodeList inB;
    // The store still lists no objects for b, so z can only come from the cached list.
    ASSERT_TRUE(b->GetObjects(inB));
    EXPECT_EQ(Names(inB), (std::vector<std::string>{"z"}));
    EXPECT_EQ(recorder.heard, (std::vector<std::string>{"moved z A -> b"}));
}

TEST_F(Hierarchy, CreatedObjectShowsWithoutReloadAndThroughTheFirstLoad) {
    Build();
    CHierNodeBase* a = Child(root, "A");
    CHierNodeBase* c = Child(root, "c");
    EXPECT_EQ(a->GetObjectCount(), 2u);
    // The store now lists x too, but A's objects were loaded before. The exact list below shows
    // the new node was appended once, with no second read.
    ASSERT_NE(a->CreateObject("x", nullptr, nullptr, nullptr, nullptr, 0, true), nullptr);
    NodeList objects;
    a->GetObjects(objects);
    EXPECT_EQ(Names(objects), (std::vector<std::string>{"z", "y", "x"}));
    // Under a node never listed: its first load brings it, exactly once.
    // Nothing lists c's objects yet: only the caller holds the new node.
    hierarchy::CRef<CHierNodeBase> w(c->CreateObject("w", nullptr, nullptr, nullptr, nullptr, 0, false));
    ASSERT_TRUE(w);
    NodeList inC;
    ASSERT_TRUE(c->GetObjects(inC));
    EXPECT_EQ(Names(inC), (std::vector<std::string>{"w"}));
    // Only x is announced: it was created with true under a listed folder, w with false under one
    // not yet listed.
    EXPECT_EQ(recorder.heard, (std::vector<std::string>{"added x"}));
}

TEST_F(Hierarchy, DeleteAsksTheDataWithItsParentAndKeepsTheNodeWhenRefused) {
    Build();
    CHierNodeBase* a = Child(root, "A");
    // The list holds its own references, so its nodes stay usable after they have left the tree.
    NodeList objects;
    a->GetObjects(objects);
    store.deleteAnswer = false;
    EXPECT_FALSE(objects[1]->Delete(true));
    EXPECT_EQ(a->GetObjectCount(), 2u);
    store.deleteAnswer = true;
    EXPECT_TRUE(objects[1]->Delete(true));
    EXPECT_TRUE(Child(a, "A2")->Delete(false));
    EXPECT_EQ(a->GetObjectCount(), 1u);
    EXPECT_EQ(ChildNames(a), (std::vector<std::string>{"A1"}));
    EXPECT_EQ(recorder.heard, (std::vector<std::string>{"removed y from A", "removed A2 from A"}));
    // The last three lines are the accepted delete of y, the load of A's children that finding A2
    // caused, and the delete of A2. Counting from the end skips the refused attempt on y, which
    // logged the same text.
    EXPECT_EQ(store.log[store.log.size() - 3], "delete y stored from A");
    EXPECT_EQ(store.log.back(), "delete A2 from A");
    // Observers hear nothing once removed.
    tree->RemoveObserver(&recorder);
    // A second removal finds nothing to remove and says so.
    EXPECT_FALSE(tree->RemoveObserver(&recorder));
    EXPECT_TRUE(objects[0]->Delete(true));
    EXPECT_EQ(recorder.heard.size(), 2u);
}

TEST(HierNodeImpl, TwoLineTexts) {
    struct Case {
        const char* nameText;
        const char* secondText;
        const char* name;
        const char* text;
    };
    // The name is the first line of the first text. When both texts are equal, the text is the
    // second line, or the whole text if there is just one line. When they differ, it is the first
    // line of the second text: "Beech\nFagus" gives "Beech". A carriage return before the line
    // break is dropped.
    const Case cases[] = {
        {"Oak\nQuercus robur", "Oak\nQuercus robur", "Oak", "Quercus robur"},
        {"Oak\r\nQuercus robur", "Oak\r\nQuercus robur", "Oak", "Quercus robur"},
        {"Oak", "Oak", "Oak", "Oak"},
        {"Oak\nQuercus", "Beech\nFagus", "Oak", "Beech"},
        {"Oak\nQuercus", "oak\nQuercus", "Oak", "oak"}, // equal only under a case-sensitive comparison
        {"Oak", "", "Oak", ""},
        {"", "", "", ""},
    };
    for (const Case& c : cases) {
        // Declared before the data, so it is still there when the data's destructor counts down.
        Store store;
        ScriptedData impl(store, c.nameText, false, c.secondText);
        EXPECT_STREQ(impl.GetName().GetString(), c.name) << c.nameText << " / " << c.secondText;
        EXPECT_STREQ(impl.GetText().GetString(), c.text) << c.nameText << " / " << c.secondText;
    }
}

TEST_F(Hierarchy, ThumbnailIsCachedPerEdgeLength) {
    Build();
    // The cast to the scripted type gives access to imagesMade.
    auto* data = static_cast<ScriptedData*>(Child(root, "A")->GetData());
    Gdiplus::Image* first = data->GetThumbnail(64);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetWidth(), 64u);
    // The same pointer and an unchanged count show that the second request did not go back to
    // GetImage.
    EXPECT_EQ(data->GetThumbnail(64), first);
    EXPECT_EQ(data->imagesMade, 1);
    Gdiplus::Image* small = data->GetThumbnail(32);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(small->GetWidth(), 32u);
    EXPECT_EQ(small->GetHeight(), 32u);
    // The 32 pixel thumbnail was made from a new source picture, not scaled down from the 64 pixel
    // one.
    EXPECT_EQ(data->imagesMade, 2);
}

TEST_F(Hierarchy, SearchesByReferenceGuidAndPath) {
    Build();
    CHierNodeBase* a = Child(root, "A");
    CHierNodeBase* a11 = Child(Child(a, "A1"), "A11");
    EXPECT_EQ(tree->FindNode("A11"), a11);
    EXPECT_EQ(tree->FindByReference(root, "nothing"), nullptr);
    NodeList objects;
    a->GetObjects(objects);
    // objects[1] is y, since this tree keeps load order.
    GUID guid{};
    objects[1]->GetData()->GetGUID(guid);
    EXPECT_EQ(tree->FindByGUID(root, guid, false), objects[1].Get());
    // With folders only, objects are passed over, so the GUID that was just found now gives null.
    EXPECT_EQ(tree->FindByGUID(root, guid, true), nullptr);
}

TEST_F(Hierarchy, MarksContextsAndViews) {
    Build();
    CHierNodeBase* a = Child(root, "A");
    CHierNodeBase* a1 = Child(a, "A1");
    root->SetMark(true);
    a->SetMark(true);
    EXPECT_FALSE(root->IsMarked()); // marked only with a parent
    EXPECT_TRUE(a->IsMarked());
    EXPECT_EQ(a1->GetInheritedContext(), 0);
    root->GetData()->SetContext(7, false);
    // A has no context of its own yet, so the root's 7 passes through it to A1.
    EXPECT_EQ(a1->GetInheritedContext(), 7);
    a->GetData()->SetContext(9, true);
    // The nearest ancestor with a context wins: A's 9 hides the root's 7.
    EXPECT_EQ(a1->GetInheritedContext(), 9);
    EXPECT_EQ(a->GetData()->GetSecondContext(), 9);
    auto* data = static_cast<hierarchy::CHierNodeImpl*>(a->GetData());
    // The node was entered as a view of its data without the test adding it. Each node may appear
    // once, so adding it again is refused, and so is null.
    EXPECT_EQ(data->GetViews(), (std::vector<CHierNodeBase*>{a}));
    EXPECT_FALSE(data->AddView(a));
    EXPECT_FALSE(data->AddView(nullptr));
}

TEST(CreateHierarchy, NeedsAConstructorThatGivesARoot) {
    EXPECT_EQ(hierarchy::CreateHierarchy(nullptr), nullptr);
    // Reports its own destruction through a flag outside the object, which stays readable after
    // the object is gone.
    class NoRoot : public hierarchy::CHierNodeConstrImpl {
    public:
        explicit NoRoot(bool& gone) : gone_(gone) {}
        ~NoRoot() override { gone_ = true; }
        CHierNodeInterface* CreateRootData() override { return nullptr; }
        bool SearchByName(CHierarchy*, SearchRequest&) override { return false; }
        bool SearchByKeyword(CHierarchy*, SearchRequest&) override { return false; }

    private:
        bool& gone_;
    };
    bool gone = false;
    EXPECT_EQ(hierarchy::CreateHierarchy(new NoRoot(gone)), nullptr);
    // The constructor object was released although no hierarchy came of it; a caller must not
    // delete it after a failed call.
    EXPECT_TRUE(gone);
}

TEST(CHierNodeBase, RefusesMissingDataOrHierarchy) {
    Store store;
    hierarchy::CRef<ScriptedData> data(new ScriptedData(store, "x", false));
    // The data is valid, so the null hierarchy alone causes the throw. The exception is a plain
    // int, which a handler for std::exception would not catch.
    EXPECT_THROW(CHierNodeBase(nullptr, nullptr, data.Get()), int);
}

} // namespace

namespace {

// The order FindByGUID looks at nodes in: the node itself, then its objects in listed order,
// then its children depth first. Listing everything loads what the walk would load.
void WalkOrder(CHierNodeBase* node, bool foldersOnly, std::vector<CHierNodeBase*>& order) {
    // Recursion gives the depth-first order. With objects at A, the start is root, A, A's objects,
    // then A1 and what lies below it, before the root's next child.
    order.push_back(node);
    NodeList objects;
    // The flag is tested first, so a walk over folders only does not load any objects.
    if (!foldersOnly && node->GetObjects(objects)) {
        for (const auto& object : objects) {
            order.push_back(object.Get());
        }
    }
    for (auto it = node->GetChildrenBegin(); it != node->GetChildrenEnd(); ++it) {
        WalkOrder(it->Get(), foldersOnly, order);
    }
}

// The plain answer the index is measured against: the first match in walk order, or null. The
// order is gathered in full before comparing, so everything below the start gets loaded even when
// the start itself matches.
CHierNodeBase* WalkForGUID(CHierNodeBase* start, const GUID& guid, bool foldersOnly) {
    std::vector<CHierNodeBase*> order;
    WalkOrder(start, foldersOnly, order);
    for (CHierNodeBase* node : order) {
        GUID own{};
        node->GetData()->GetGUID(own);
        if (own == guid) {
            return node;
        }
    }
    return nullptr;
}

// Repeats the formula of ScriptedData::GetGUID, with the remaining fields zero in both, so a GUID
// can be asked for without having the node.
GUID GUIDOf(const std::string& name) {
    GUID guid{};
    guid.Data1 = static_cast<unsigned long>(std::hash<std::string>{}(name));
    return guid;
}

} // namespace

// The GUID index answers as the walk does, through loads, moves, deletes and additions, with
// names (so GUIDs) listed twice and levels still unloaded.
TEST_F(Hierarchy, FindByGUIDAnswersAsTheWalkThroughChanges) {
    store.objects["c"] = {"z", "x"};   // "z" also in A: the walk's first one wins
    store.folders["c"] = {"A2", "C1"}; // "A2" also under A
    store.objects["C1"] = {"w"};
    Build(true);
    // Every name used in the tree, plus "new", which exists only after the last step. Until then
    // the index and the walk must both give null for it.
    const std::vector<std::string> names{"root", "A", "A1", "A11", "A2", "b",  "c",
                                         "C1",   "z", "y",  "x",   "w",  "new"};
    // Compares the two for every name, from each start, with and without objects. Starting below
    // the root matters because a duplicate that comes first from the root may lie outside the
    // start's branch.
    auto check = [&](const char* step) {
        SCOPED_TRACE(step);
        std::vector<CHierNodeBase*> starts{root};
        for (const char* folder : {"A", "c"}) {
            // Once c has moved under A it is no longer a child of the root, and that start drops
            // out.
            if (CHierNodeBase* node = Child(root, folder)) {
                starts.push_back(node);
            }
        }
        for (CHierNodeBase* start : starts) {
            for (const auto& name : names) {
                for (bool foldersOnly : {false, true}) {
                    // The index is asked before the walk, so it cannot profit from what this
                    // comparison's walk loads.
                    CHierNodeBase* found = tree->FindByGUID(start, GUIDOf(name), foldersOnly);
                    EXPECT_EQ(found, WalkForGUID(start, GUIDOf(name), foldersOnly))
                        << name << " from " << Recorder::Name(start) << (foldersOnly ? " folders" : "");
                }
            }
        }
    };
    // Before anything below the root is listed, then once it all is.
    EXPECT_EQ(tree->FindByGUID(root, GUIDOf("x"), false), WalkForGUID(root, GUIDOf("x"), false));
    check("loaded");
    check("loaded again");

    CHierNodeBase* a = Child(root, "A");
    CHierNodeBase* c = Child(root, "c");
    // C1 brings its object w along, so w must now be found from A and no longer from c.
    ASSERT_TRUE(Child(c, "C1")->MoveTo(Child(a, "A1"), true));
    check("folder moved");
    NodeList objects;
    a->GetObjects(objects);
    ASSERT_TRUE(objects.front()->MoveTo(Child(root, "b"), true)); // "y", sorted first
    check("object moved");
    // The A2 under c remains. From the root it becomes the answer in place of the deleted one,
    // while from A there is none until c moves in.
    ASSERT_TRUE(Child(a, "A2")->Delete(true));
    check("folder deleted");
    // A now contains both nodes named z. Its own object still comes before those of its child c,
    // so the answer for z stays the same.
    ASSERT_TRUE(c->MoveTo(a, true));
    check("folder with a duplicate moved");
    ASSERT_NE(Child(root, "b")->CreateObject("new", nullptr, nullptr, nullptr, nullptr, 0, true), nullptr);
    check("object added");
}

namespace {

TEST_F(Hierarchy, ABroadcastReachesTheViewersFoldersAndTheLoadedTree) {
    Build();
    ViewerDouble first(1), second(2);
    tree->AddObserver(&first);
    tree->AddObserver(&second);
    std::vector<hierarchy::CHierarchyViewerLink*> viewers;
    ASSERT_TRUE(tree->CollectViewers(viewers));
    ASSERT_EQ(viewers.size(), 2u); // the recorder is no viewer
    // The links come in the order the observers were added, which also fixes the order of the
    // offers below.
    EXPECT_EQ(viewers[0], static_cast<hierarchy::CHierarchyViewerLink*>(&first));

    // Loaded: root's children, A's children and objects; A1's children and c's are not.
    CHierNodeBase* a = Child(root, "A");
    NodeList objects;
    a->GetObjects(objects);
    a->GetChildCount();
    first.current = a;
    const std::vector<std::string> logBefore = store.log;

    // Nobody takes it: each viewer's folder as a selection, then every loaded node for each viewer.
    EXPECT_FALSE(tree->BroadcastCommand(2154));
    // The walk order: a node, its loaded objects, then its children. Thus z and y come between A
    // and A1. A11 is absent because A1's children are not loaded.
    const std::vector<std::string> walk = {"root", "b", "A", "z", "y", "A1", "A2", "c"};
    // The second viewer shows no folder, so there is one selection offer. With eight nodes for
    // each of two viewers that makes 17 offers.
    std::vector<std::string> expected = {"A 1!"};
    for (const char* tag : {" 1", " 2"})
        for (const std::string& key : walk)
            expected.push_back(key + tag);
    EXPECT_EQ(store.offers, expected);
    // A1 and c were still unlisted, so a walk that loaded levels would have added lines here.
    EXPECT_EQ(store.log, logBefore) << "the broadcast loaded something";
    EXPECT_EQ(first.current, a);

    // The first viewer's folder takes it as a selection: that viewer forgets the folder, and the
    // walk still runs.
    store.offers.clear();
    store.takes = "A 1!";
    EXPECT_TRUE(tree->BroadcastCommand(2154));
    EXPECT_EQ(first.current, nullptr);
    // The taken selection does not shorten anything: again 17 offers, 1 plus 8 plus 8.
    EXPECT_EQ(store.offers.size(), expected.size());

    // An object of the second viewer's walk takes it: that walk stops there, the first's ran whole.
    store.offers.clear();
    store.takes = "z 2";
    // The first viewer's folder was cleared above, so the second viewer now makes the only
    // selection offer.
    second.current = Child(root, "b");
    EXPECT_TRUE(tree->BroadcastCommand(2155));
    // The selection on b was refused and the command was taken on the walk instead, so the viewer
    // keeps its folder.
    EXPECT_EQ(second.current, Child(root, "b"));
    ASSERT_FALSE(store.offers.empty());
    EXPECT_EQ(store.offers.front(), "b 2!");
    EXPECT_EQ(store.offers.back(), "z 2");
    // One selection, the first viewer's full walk of 8, and root, b, A and z for the second: 13
    // offers.
    EXPECT_EQ(store.offers.size(), 1u + walk.size() + 4u);

    // The viewers are locals and die before TearDown releases the tree, so they must be taken out
    // first.
    tree->RemoveObserver(&first);
    tree->RemoveObserver(&second);
    viewers.clear();
    // The recorder is still registered, yet without viewers there is nothing to collect and nobody
    // to broadcast for.
    EXPECT_FALSE(tree->CollectViewers(viewers));
    EXPECT_FALSE(tree->BroadcastCommand(2154));
}

} // namespace
