// A store that counts the calls made to it and hands them on to another store: the meta-object core's
// cost contracts (store calls per access) are checked with it.
#pragma once

#include "platform/catalog/metatree/meta_tree_api.h"

#include <atomic>
#include <map>
#include <mutex>
#include <string>

namespace wq5test {

// Wraps another store so that a test can measure what an access costs. Each override adds one
// under its own method name and then hands its arguments to the inner store, returning that
// store's status unchanged. Counting comes before the call, so failed calls count too. Nodes come
// from the inner store, so a tree stays usable when a test switches between wrapper and inner
// store. Calls the inner store makes on itself do not pass through here: writing a whole tree
// counts as one.
class CountingStore final : public metaTreeApi {
public:
    // The inner store is borrowed, not owned. It must outlive this object and must not be null,
    // since every operation goes through it unchecked.
    explicit CountingStore(metaTreeApi* inner) : inner_(inner) {}
    ~CountingStore() = default;

    // Calls since the last reset, per operation name.
    int calls(const std::string& name) {
        // The name must be spelled exactly like the method. A lookup with find adds no entry, so a
        // misspelt name reads as 0, the same as an operation that was not called.
        std::lock_guard<std::mutex> hold(lock_);
        auto it = counts_.find(name);
        return it == counts_.end() ? 0 : it->second;
    }
    int total() {
        // Sums the calls of all operations, for example one firstChild and two nextSibling give 3.
        // Nodes counted by treeNodes_ do not enter.
        std::lock_guard<std::mutex> hold(lock_);
        int sum = 0;
        for (const auto& [name, n] : counts_)
            sum += n;
        return sum;
    }
    void reset() {
        // Both counters go back to zero under one lock, so no reader sees one cleared and the
        // other not. Call it after the setup, whose parsing and creating are counted as well.
        std::lock_guard<std::mutex> hold(lock_);
        counts_.clear();
        treeNodes_ = 0;
    }
    // Nodes made by createTree since the last reset.
    int treeNodes() {
        // createTree adds to this number under the same lock, possibly on another thread.
        std::lock_guard<std::mutex> hold(lock_);
        return treeNodes_;
    }

    // A cached access still asks for the stamp to learn whether its cache is valid, so its total
    // is small but not 0.
    metaStatusT changeStamp(uint32_t* a) override {
        count("changeStamp");
        return inner_->changeStamp(a);
    }
    // One count for the whole text, however many nodes it makes.
    metaStatusT parseText(const char16_t* a, int32_t b, metaTreePtrT* c) override {
        count("parseText");
        return inner_->parseText(a, b, c);
    }
    metaStatusT createNameToken(const char16_t* a, int32_t b, metaTreePtrT* c) override {
        count("createNameToken");
        return inner_->createNameToken(a, b, c);
    }
    metaStatusT createNamedNode(const char16_t* a, int32_t b, metaTreePtrT* c) override {
        count("createNamedNode");
        return inner_->createNamedNode(a, b, c);
    }
    // Building a tree child by child shows up here once per node, while createTree shows up once
    // for the whole tree.
    metaStatusT createNamedChild(metaTreePtrT a, const char16_t* b, int32_t c, int32_t d,
                                 metaTreePtrT* e) override {
        count("createNamedChild");
        return inner_->createNamedChild(a, b, c, d, e);
    }
    metaStatusT createIntNode(int32_t a, metaTreePtrT* b) override {
        count("createIntNode");
        return inner_->createIntNode(a, b);
    }
    metaStatusT createDoubleNode(double a, metaTreePtrT* b) override {
        count("createDoubleNode");
        return inner_->createDoubleNode(a, b);
    }
    metaStatusT createStringNode(const char16_t* a, int32_t b, metaTreePtrT* c) override {
        count("createStringNode");
        return inner_->createStringNode(a, b, c);
    }
    metaStatusT createEmpty(metaTreePtrT* a) override {
        count("createEmpty");
        return inner_->createEmpty(a);
    }
    // One count per call, however many nodes go with the released one.
    metaStatusT releaseNode(metaTreePtrT a) override {
        count("releaseNode");
        return inner_->releaseNode(a);
    }
    // Walking a list costs one call of this and one nextSibling for each further element: 200
    // elements take 1 + 199 calls, and one more nextSibling sees the end.
    metaStatusT firstChild(metaTreePtrT a, metaTreePtrT* b) override {
        count("firstChild");
        return inner_->firstChild(a, b);
    }
    metaStatusT nextSibling(metaTreePtrT a, metaTreePtrT* b) override {
        count("nextSibling");
        return inner_->nextSibling(a, b);
    }
    metaStatusT previousSibling(metaTreePtrT a, metaTreePtrT* b) override {
        count("previousSibling");
        return inner_->previousSibling(a, b);
    }
    metaStatusT parentNode(metaTreePtrT a, metaTreePtrT* b) override {
        count("parentNode");
        return inner_->parentNode(a, b);
    }
    metaStatusT chainLength(metaTreePtrT a, int32_t* b) override {
        count("chainLength");
        return inner_->chainLength(a, b);
    }
    metaStatusT nodeIsNameToken(metaTreePtrT a, int32_t* b) override {
        count("nodeIsNameToken");
        return inner_->nodeIsNameToken(a, b);
    }
    // The pointer to the characters comes straight from the inner store. Nothing is copied here,
    // so it stays valid only as long as the inner store keeps it.
    metaStatusT nodeName(metaTreePtrT a, const char16_t** b, int32_t* c) override {
        count("nodeName");
        return inner_->nodeName(a, b, c);
    }
    metaStatusT renameNode(metaTreePtrT a, const char16_t* b, int32_t c) override {
        count("renameNode");
        return inner_->renameNode(a, b, c);
    }
    metaStatusT nodeIsString(metaTreePtrT a, int32_t* b) override {
        count("nodeIsString");
        return inner_->nodeIsString(a, b);
    }
    // As with nodeName, the characters belong to the inner store.
    metaStatusT nodeString(metaTreePtrT a, const char16_t** b, int32_t* c) override {
        count("nodeString");
        return inner_->nodeString(a, b, c);
    }
    metaStatusT setNodeString(metaTreePtrT a, const char16_t* b, int32_t c) override {
        count("setNodeString");
        return inner_->setNodeString(a, b, c);
    }
    metaStatusT nodeIsNumber(metaTreePtrT a, int32_t* b) override {
        count("nodeIsNumber");
        return inner_->nodeIsNumber(a, b);
    }
    metaStatusT nodeNumber(metaTreePtrT a, double* b) override {
        count("nodeNumber");
        return inner_->nodeNumber(a, b);
    }
    metaStatusT setNodeInt(metaTreePtrT a, int32_t b) override {
        count("setNodeInt");
        return inner_->setNodeInt(a, b);
    }
    metaStatusT setNodeDouble(metaTreePtrT a, double b) override {
        count("setNodeDouble");
        return inner_->setNodeDouble(a, b);
    }
    metaStatusT nodeIsVariant(metaTreePtrT a, int32_t* b) override {
        count("nodeIsVariant");
        return inner_->nodeIsVariant(a, b);
    }
    metaStatusT nodeVariant(metaTreePtrT a, metaVariantS* b) override {
        count("nodeVariant");
        return inner_->nodeVariant(a, b);
    }
    metaStatusT setNodeVariant(metaTreePtrT a, const metaVariantS* b) override {
        count("setNodeVariant");
        return inner_->setNodeVariant(a, b);
    }
    metaStatusT copyNodeValue(metaTreePtrT a, metaTreePtrT b) override {
        count("copyNodeValue");
        return inner_->copyNodeValue(a, b);
    }
    metaStatusT appendChain(metaTreePtrT a, metaTreePtrT b) override {
        count("appendChain");
        return inner_->appendChain(a, b);
    }
    metaStatusT insertAfter(metaTreePtrT a, metaTreePtrT b) override {
        count("insertAfter");
        return inner_->insertAfter(a, b);
    }
    metaStatusT insertBefore(metaTreePtrT a, metaTreePtrT b) override {
        count("insertBefore");
        return inner_->insertBefore(a, b);
    }
    metaStatusT linkAfter(metaTreePtrT a, metaTreePtrT b) override {
        count("linkAfter");
        return inner_->linkAfter(a, b);
    }
    metaStatusT attachValue(metaTreePtrT a, metaTreePtrT b) override {
        count("attachValue");
        return inner_->attachValue(a, b);
    }
    metaStatusT unlinkNode(metaTreePtrT a, metaTreePtrT* b) override {
        count("unlinkNode");
        return inner_->unlinkNode(a, b);
    }
    metaStatusT clearChildren(metaTreePtrT a) override {
        count("clearChildren");
        return inner_->clearChildren(a);
    }
    metaStatusT copyShallow(metaTreePtrT a, metaTreePtrT* b) override {
        count("copyShallow");
        return inner_->copyShallow(a, b);
    }
    metaStatusT copySingle(metaTreePtrT a, metaTreePtrT* b) override {
        count("copySingle");
        return inner_->copySingle(a, b);
    }
    metaStatusT copyChain(metaTreePtrT a, metaTreePtrT* b) override {
        count("copyChain");
        return inner_->copyChain(a, b);
    }
    metaStatusT nodeIdentity(metaTreePtrT a, uint64_t* b) override {
        count("nodeIdentity");
        return inner_->nodeIdentity(a, b);
    }
    metaStatusT nodeSerial(metaTreePtrT a, int32_t* b) override {
        count("nodeSerial");
        return inner_->nodeSerial(a, b);
    }
    metaStatusT nodeLocation(metaTreePtrT a, uint32_t* b) override {
        count("nodeLocation");
        return inner_->nodeLocation(a, b);
    }
    metaStatusT findByNumber(metaTreePtrT a, int32_t b, int32_t c, metaTreePtrT* d) override {
        count("findByNumber");
        return inner_->findByNumber(a, b, c, d);
    }
    metaStatusT findMatching(metaTreePtrT a, metaTreePtrT b, int32_t c, metaTreePtrT* d) override {
        count("findMatching");
        return inner_->findMatching(a, b, c, d);
    }
    metaStatusT compareNodes(metaTreePtrT a, metaTreePtrT b, int32_t c, int32_t* d) override {
        count("compareNodes");
        return inner_->compareNodes(a, b, c, d);
    }
    // The inner store fills the string itself, so the steps it takes through the tree are not
    // counted as firstChild or nextSibling.
    metaStatusT writeText(metaTreePtrT a, std::u16string* b, int32_t c, int32_t d) override {
        count("writeText");
        return inner_->writeText(a, b, c, d);
    }
    metaStatusT valueText(metaTreePtrT a, std::u16string* b, int32_t c, int32_t d) override {
        count("valueText");
        return inner_->valueText(a, b, c, d);
    }
    metaStatusT writeTextFile(metaTreePtrT a, const char16_t* b, int32_t c, int32_t d, int32_t e,
                              int32_t* f) override {
        count("writeTextFile");
        return inner_->writeTextFile(a, b, c, d, e, f);
    }
    metaStatusT appendOwnText(metaTreePtrT a, std::u16string* b) override {
        count("appendOwnText");
        return inner_->appendOwnText(a, b);
    }
    // The only operation with a second counter: a successful call with b = 5 adds 1 to its calls
    // and 5 to treeNodes_. A failed one counts as a call but adds no nodes.
    metaStatusT createTree(const metaTreeNodeDescS* a, int32_t b, metaTreePtrT* c) override {
        count("createTree");
        const metaStatusT status = inner_->createTree(a, b, c);
        if (status == metaOk) {
            // Taken only after the inner call and after count has let go of it. std::mutex is not
            // recursive, so holding the lock across count would deadlock.
            std::lock_guard<std::mutex> hold(lock_);
            treeNodes_ += b;
        }
        return status;
    }
    // Counts once whatever number of children it reads, so a test can tell reading in one go from
    // stepping over siblings.
    metaStatusT readChildren(metaTreePtrT a, metaChildInfoS* b, int32_t c, int32_t* d) override {
        count("readChildren");
        return inner_->readChildren(a, b, c, d);
    }
    // The number is the inner store's own and includes nodes made without this wrapper.
    metaStatusT liveNodeCount(int64_t* a) override {
        count("liveNodeCount");
        return inner_->liveNodeCount(a);
    }

private:
    int treeNodes_ = 0;
    // Takes the lock itself, so no caller may hold it. The first call of an operation creates its
    // entry at 0 before adding one.
    void count(const char* name) {
        std::lock_guard<std::mutex> hold(lock_);
        ++counts_[name];
    }

    metaTreeApi* inner_;
    // Guards counts_ and treeNodes_ only. It is not held during inner calls, so it neither orders
    // nor protects what threads do in the inner store.
    std::mutex lock_;
    // Holds entries only for operations called since the last reset.
    std::map<std::string, int> counts_;
};

} // namespace wq5test
