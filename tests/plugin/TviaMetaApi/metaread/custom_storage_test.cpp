// Custom storage: the load and save chains over a tree, their order, what the only-this-node flag
// covers, and the written-form copy.
#include "tests/plugin/TviaMetaApi/metaread/meta_fixture.h"

#include "plugin/TviaMetaApi/metaread/metacustomstorage.h"
#include "plugin/TviaMetaApi/metaread/metavalues.h"
#include "tests/support/temp_dir.h"

#include <stdexcept>
#include <vector>

namespace {

using wq5test::MetaStoreTest;

// Records each hook as "<hook>:<ID member>" and stands in for itself with a node "SAVED{<ID>}".
std::vector<std::string>* g_hookLog = nullptr;
// When set, every endSave hook adds the node it is bound to, so a test can check that it belongs
// to the copy. The fixture's destructor clears the pointer.
std::vector<metaTreePtrT>* g_endSaveNodes = nullptr;
// Makes the load hook throw before it records anything.
bool g_throwOnLoad = false;

// The custom class for nodes named HOOK. The save and load chains bind the registered object to
// the node at hand, so getNode and findChild mean that node. Tests do not create the object
// themselves, which is why it reports through the globals above.
class testHookC : public metaObjectCustomStorageC {
public:
    static mzComStringC tag() { return mzComStringC("HOOK"); }
    int32_t load(metaTreePtrT root) override {
        if (g_throwOnLoad) throw std::runtime_error("load failed");
        return log("load", root);
    }
    metaTreePtrT save(metaTreePtrT root) override {
        log("save", root);
        // Null means that no node stands in: the chain copies the node itself, walks on into it
        // and later calls endSave on the copy.
        if (id() == "keep") return nullptr; // copied as an ordinary node
        // The view does not own the new node, so the node outlives it and passes to the caller.
        metaObjectC saved = metaObjectC::createNamed("SAVED", 0);
        metaObjStrC(saved.getChild("ID"), 0).setValue(mzComStringC(id().c_str()));
        return saved.getNode();
    }
    int32_t beginSave(metaTreePtrT root) override { return log("beginSave", root); }
    int32_t endSave(metaTreePtrT root) override {
        if (g_endSaveNodes) g_endSaveNodes->push_back(getNode());
        return log("endSave", root);
    }
    int32_t beginLoad(metaTreePtrT root) override { return log("beginLoad", root); }
    int32_t endLoad(metaTreePtrT root) override { return log("endLoad", root); }

private:
    // Uses findChild, which adds nothing. getChild would create a missing ID and so change the
    // tree that is being walked.
    std::string id() const { return metaObjStrC(findChild("ID"), 0).getValue().toUtf8(); }
    // The 1 returned is also the result of each hook that ends with it. Without a log the hook
    // runs silently.
    int32_t log(const char* hook, metaTreePtrT) {
        if (g_hookLog) g_hookLog->push_back(std::string(hook) + ":" + id());
        return 1;
    }
};

// Registers testHookC under its tag during static initialisation, before any test runs.
const metaClassRegistrationT<metaObjectCustomStorageC, testHookC> g_registerHook;

class CustomStorage : public MetaStoreTest {
public:
    CustomStorage() {
        // The hooks write into this fixture's own log. The throw flag is cleared here so that a
        // test which set it does not affect the next one.
        g_hookLog = &log;
        g_throwOnLoad = false;
    }
    // The log dies with the fixture, so the pointers to it and to a test's local vector must not
    // stay behind.
    ~CustomStorage() override {
        g_hookLog = nullptr;
        g_endSaveNodes = nullptr;
    }
    std::vector<std::string> log;
};

// Neither a string that reads "MOREF" nor a node named moref is a custom node: the node's name
// counts, in its exact case. The null from saveCustomStorage tells the caller to write the tree as
// it stands.
TEST_F(CustomStorage, TreesWithoutCustomNodesAreNeitherWalkedNorCopied) {
    metaObjectC doc(Parse("DOC{A{1} B{\"MOREF\"} moref}"), 1);
    EXPECT_FALSE(hasCustomStorage(doc.getNode(), 0));
    EXPECT_EQ(saveCustomStorage(doc.getNode(), 1), nullptr);
    EXPECT_EQ(doc.toText(), mzComStringC("DOC{A{1} B{\"MOREF\"} moref}"));
    loadCustomStorage(doc.getNode(), 0);
    EXPECT_TRUE(log.empty());
}

TEST_F(CustomStorage, HooksRunChildrenFirstAndTheCopyParentFirst) {
    // Each phase runs over the whole tree before the next one starts, so every beginLoad is done
    // before the first load. Inside a phase inner comes before outer, which contains it.
    metaObjectC doc(Parse("DOC{HOOK{ID{\"outer\"} HOOK{ID{\"inner\"}}} X{HOOK{ID{\"keep\"} Y}} Z}"), 1);
    loadCustomStorage(doc.getNode(), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"beginLoad:inner", "beginLoad:outer", "beginLoad:keep",
                                             "load:inner", "load:outer", "load:keep", "endLoad:inner",
                                             "endLoad:outer", "endLoad:keep"}));
    log.clear();
    std::vector<metaTreePtrT> endSaveNodes;
    g_endSaveNodes = &endSaveNodes;
    metaObjectC copy(saveCustomStorage(doc.getNode(), 1), 1);
    // A produced node stands for the whole subtree: the inner hook is never asked to save.
    EXPECT_EQ(log, (std::vector<std::string>{"beginSave:inner", "beginSave:outer", "beginSave:keep",
                                             "save:outer", "save:keep", "endSave:keep"}));
    EXPECT_EQ(Text(copy.getNode()), "DOC{SAVED{ID{\"outer\"}} X{HOOK{ID{\"keep\"} Y}} Z}");
    EXPECT_EQ(Text(doc.getNode()), "DOC{HOOK{ID{\"outer\"} HOOK{ID{\"inner\"}}} X{HOOK{ID{\"keep\"} Y}} Z}");
    // Only "keep" is left as a HOOK in the copy. The outer one was replaced by SAVED, which has no
    // hook to call.
    ASSERT_EQ(endSaveNodes.size(), 1u);
    EXPECT_EQ(endSaveNodes[0], metaObjectC(copy.findChild("X"), 0).findChild("HOOK")); // the copy's node
    // toText runs the save chain on its own, so it gives the form with SAVED while the tree in
    // memory still holds its HOOK nodes.
    EXPECT_EQ(doc.toText(), mzComStringC("DOC{SAVED{ID{\"outer\"}} X{HOOK{ID{\"keep\"} Y}} Z}"));
}

TEST_F(CustomStorage, TheOnlyThisNodeFlagCoversTheStartNodeOrItsChainToo) {
    // Two nodes on the top level. With the flag at 1 only A{B} is looked at, with 0 the siblings
    // after it as well, and saving, writing and loading keep to the same rule.
    metaObjectC chain(Parse("A{B} HOOK{ID{\"sibling\"}}"), 1);
    EXPECT_FALSE(hasCustomStorage(chain.getNode(), 1));
    EXPECT_TRUE(hasCustomStorage(chain.getNode(), 0));
    EXPECT_EQ(saveCustomStorage(chain.getNode(), 1), nullptr);
    metaObjectC copy(saveCustomStorage(chain.getNode(), 0), 1);
    EXPECT_EQ(Text(copy.getNode(), true), "A{B} SAVED{ID{\"sibling\"}}");
    EXPECT_EQ(chain.toText(1, 0), mzComStringC("A{B}"));
    EXPECT_EQ(chain.toText(0, 0), mzComStringC("A{B} SAVED{ID{\"sibling\"}}"));
    log.clear();
    loadCustomStorage(chain.getNode(), 1);
    EXPECT_TRUE(log.empty());
}

TEST_F(CustomStorage, AHookThatThrowsLeavesTheChainWithItsObjectBoundBack) {
    metaObjectC doc(Parse("DOC{HOOK{ID{\"a\"}}}"), 1);
    auto* hook = metaLookupClassT<metaObjectCustomStorageC>::interfaceForTag(mzComStringC("HOOK"));
    ASSERT_NE(hook, nullptr);
    g_throwOnLoad = true;
    EXPECT_THROW(loadCustomStorage(doc.getNode(), 0), std::runtime_error);
    // The exception left the chain between binding and unbinding. The object is shared by all HOOK
    // nodes, so it must not stay bound to a node of this tree.
    EXPECT_EQ(hook->getNode(), nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"beginLoad:a"}));
}

TEST_F(CustomStorage, TextConstructorsRunTheLoadChainAndWritersTheSaveChain) {
    // The third argument 1 runs the load chain on the parsed text. The second, 0, leaves the node
    // without an owner, so the next view takes it over and releases it in the end.
    metaObjectC parsed("DOC{HOOK{ID{\"t\"}}}", 0, 1);
    metaObjectC owner;
    owner.setNode(parsed.getNode(), 1);
    EXPECT_EQ(log, (std::vector<std::string>{"beginLoad:t", "load:t", "endLoad:t"}));
    log.clear();
    metaObjectC unhooked("DOC{HOOK{ID{\"u\"}}}", 1, 0);
    EXPECT_TRUE(log.empty());

    wq5test::TempDir dir;
    const auto file = dir.path() / "doc.txt";
    EXPECT_EQ(owner.writeToFile(mzComStringC(file.string().c_str())), 1);
    EXPECT_EQ(wq5test::ReadFileBytes(file), "DOC {\n  SAVED {\n    ID { \"t\" }\n  }\n}\n");
    mzComStringC value;
    metaObjectVirtualDataBaseC::valueTextOf(owner.getNode(), value);
    EXPECT_EQ(value, mzComStringC("HOOK{ID{\"t\"}}")); // the raw node: no custom-storage step
}

} // namespace
