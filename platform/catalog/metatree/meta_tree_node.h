// Inside the store: the node record, the tree walks shared by the store and its text form.
// Every walk is iterative, so trees of any depth are copied, compared, written and freed safely.
#pragma once

#include "platform/catalog/metatree/meta_tree_api.h"

#include <atomic>
#include <cstdint>
#include <string>

namespace platform::catalog::detail {

enum class NodeKind : uint8_t { name, string, integer, real, variant };

} // namespace platform::catalog::detail

namespace platform::catalog::detail {
struct NodeBlock;
} // namespace platform::catalog::detail

struct metaTreeNodeS {
    metaTreeNodeS* parent = nullptr;
    metaTreeNodeS* first = nullptr; // first and last child
    metaTreeNodeS* last = nullptr;
    metaTreeNodeS* prev = nullptr; // siblings
    metaTreeNodeS* next = nullptr;
    uint64_t identity = 0;
    uint32_t location = 0;
    uint32_t childChanges = 0; // moves whenever a child is linked into or cut out of its chain
    platform::catalog::detail::NodeKind kind = platform::catalog::detail::NodeKind::name;
    metaVariantKindE variantKind = metaVariantKindE::empty; // variant nodes only
    union {
        int32_t integer;
        double real;
        bool boolean;
    } value{};
    std::u16string text; // a name token's name, a string's (or string variant's) characters
    platform::catalog::detail::NodeBlock* block = nullptr; // the block it was made in, if any
};

namespace platform::catalog::detail {

using Node = metaTreeNodeS;

// Nodes made together (createTree) share one allocation, freed with the last of them.
struct NodeBlock {
    std::atomic<int32_t> remaining; // nodes not yet freed
    int32_t count;
};

// Hands out nodes with fresh identities and frees them, counting the nodes alive; shared by every
// thread of one store.
class NodeMaker {
public:
    Node* make(NodeKind kind) {
        Node* n = new Node;
        n->kind = kind;
        n->identity = next_.fetch_add(1, std::memory_order_relaxed);
        live_.fetch_add(1, std::memory_order_relaxed);
        return n;
    }
    // count nodes (count >= 1) in one allocation, as an array, each a name token without links.
    Node* makeBlock(int32_t count);
    Node* clone(const Node& source); // value, kind and location; no links, a new identity
    void destroy(Node* n);
    int64_t live() const { return live_.load(std::memory_order_relaxed); }

    // Frees nodes one after another (a tree being released), settling the counts once per run of
    // nodes of one block and once at the end instead of twice per node: a mesh of millions of nodes
    // spent as long on those counts as on the rest of its release.
    class Releaser {
    public:
        explicit Releaser(NodeMaker& maker) : maker_(maker) {}
        Releaser(const Releaser&) = delete;
        Releaser& operator=(const Releaser&) = delete;
        ~Releaser();
        void destroy(Node* n);

    private:
        void settleRun();
        NodeMaker& maker_;
        int64_t freed_ = 0;
        NodeBlock* block_ = nullptr; // the block of the current run
        int32_t run_ = 0;
    };

private:
    std::atomic<uint64_t> next_{1};
    std::atomic<int64_t> live_{0};
};

// The node after n in a pre-order walk of root's subtree; null when the walk is done.
inline const Node* nextInSubtree(const Node* n, const Node* root) {
    if (n->first) return n->first;
    while (n != root) {
        if (n->next) return n->next;
        n = n->parent;
    }
    return nullptr;
}

bool sameValue(const Node& a, const Node& b);
bool equalTrees(const Node* a, const Node* b); // same values, same shape, subtrees only
void freeTree(NodeMaker& maker, Node* root);   // root and its subtree; root must be unlinked
void freeChain(NodeMaker& maker, Node* head);  // each node of a detached chain with its subtree
Node* copyTree(NodeMaker& maker, const Node* root);

// Text form.
bool parseChain(NodeMaker& maker, std::u16string_view text, Node** root);
void writeChain(const Node* first, bool onlyNode, bool indented, std::u16string& out);
void writeValue(const Node* node, bool indented, std::u16string& out);
void writeLiteral(const Node* node, std::u16string& out);

} // namespace platform::catalog::detail
