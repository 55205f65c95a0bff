// Inside the store: the node record, the tree walks shared by the store and its text form.
// Every walk is iterative, so trees of any depth are copied, compared, written and freed safely.
#pragma once

#include "platform/catalog/metatree/meta_tree_api.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform::catalog::detail {

enum class NodeKind : uint8_t { name, string, integer, real, variant };

} // namespace platform::catalog::detail

namespace platform::catalog::detail {
struct NodeBlock;
inline constexpr char16_t kNoText[1] = {0};
} // namespace platform::catalog::detail

// 64 bytes: a mesh document holds millions of nodes, and making, walking and freeing that memory
// is most of what building and releasing it costs. Characters and numbers share one field (a node
// holds either); every node lives in a block (a node made alone in one of its own), found from the
// node's place in it, which holds the identities and the location; texts of nodes made together
// are kept in their block.
struct metaTreeNodeS {
    metaTreeNodeS* parent = nullptr;
    metaTreeNodeS* first = nullptr; // first and last child
    metaTreeNodeS* last = nullptr;
    metaTreeNodeS* prev = nullptr; // siblings
    metaTreeNodeS* next = nullptr;
    union {
        int32_t integer;
        double real;
        bool boolean;
        const char16_t* chars; // text kinds: always ended by a zero
    } value{.chars = platform::catalog::detail::kNoText};
    uint32_t size = 0;         // of the text, in code units
    uint32_t childChanges = 0; // moves whenever a child is linked into or cut out of its chain
    uint32_t blockIndex = 0;   // place in its block
    platform::catalog::detail::NodeKind kind = platform::catalog::detail::NodeKind::name;
    metaVariantKindE variantKind : 8 = metaVariantKindE::empty; // variant nodes only
    bool ownsText = false; // chars is a heap copy of the node's own (else static or in the block)

    metaTreeNodeS() = default;
    metaTreeNodeS(const metaTreeNodeS&) = delete;
    metaTreeNodeS& operator=(const metaTreeNodeS&) = delete;
    ~metaTreeNodeS() {
        if (ownsText) delete[] value.chars;
    }

    // A name token's name, a string's (or string variant's) characters; empty for other kinds.
    bool hasText() const {
        return kind == platform::catalog::detail::NodeKind::name ||
               kind == platform::catalog::detail::NodeKind::string ||
               (kind == platform::catalog::detail::NodeKind::variant &&
                variantKind == metaVariantKindE::string);
    }
    std::u16string_view text() const {
        return hasText() ? std::u16string_view(value.chars, size) : std::u16string_view();
    }
    const char16_t* textData() const { return hasText() ? value.chars : platform::catalog::detail::kNoText; }
    // Gives back an own copy; the value field is then free for a number. Call before the kind changes.
    void dropText() {
        if (ownsText) delete[] value.chars;
        ownsText = false;
        value.chars = platform::catalog::detail::kNoText;
        size = 0;
    }
    // Replaces the text with an own copy (the kind must already be one that has text).
    void setText(std::u16string_view text) {
        const char16_t* old = ownsText ? value.chars : nullptr;
        if (text.empty()) {
            value.chars = platform::catalog::detail::kNoText;
            ownsText = false;
        } else {
            auto* copy = new char16_t[text.size() + 1];
            text.copy(copy, text.size());
            copy[text.size()] = 0;
            value.chars = copy;
            ownsText = true;
        }
        size = static_cast<uint32_t>(text.size());
        delete[] old; // after the copy: text may point into it
    }
};

namespace platform::catalog::detail {

using Node = metaTreeNodeS;

// Nodes made together (createTree) share one allocation, freed with the last of them; their texts
// follow the nodes in it. A node made alone has a block of one.
struct NodeBlock {
    std::atomic<int32_t> remaining; // nodes not yet freed
    int32_t count;
    size_t bytes;           // of the whole allocation
    uint64_t firstIdentity; // the nodes' identities follow their places
    uint32_t location;      // of a node made alone (parsed or copied); 0 for a tree built at once
};

// Nodes follow the block's header at an offset that keeps them aligned.
inline constexpr size_t kBlockHeader =
    (sizeof(NodeBlock) + alignof(Node) - 1) / alignof(Node) * alignof(Node);

inline NodeBlock* BlockOf(const Node* n) {
    return reinterpret_cast<NodeBlock*>(
        const_cast<char*>(reinterpret_cast<const char*>(n - n->blockIndex) - kBlockHeader));
}
inline uint64_t IdentityOf(const Node* n) {
    return BlockOf(n)->firstIdentity + n->blockIndex;
}
inline uint32_t LocationOf(const Node* n) {
    return BlockOf(n)->location;
}
// Only for a node made alone: the nodes of a larger block have no location.
inline void SetLocation(Node* n, uint32_t line) {
    NodeBlock* block = BlockOf(n);
    if (block->count == 1) block->location = line;
}

// Places the texts of a tree built in one call in its block, each text handed in once even when
// many nodes use it: the lists of a document repeat a few names (a mesh holds a POINT3D per point).
// Texts are the same when they are the same characters at the same place.
class BlockTexts {
public:
    // The offset in code units at which text (not empty) is kept, with its terminating zero; fresh
    // tells whether it was new and must be copied there.
    size_t place(std::u16string_view text, bool* fresh);
    size_t units() const { return units_; }

private:
    static constexpr size_t kRecent = 4;
    struct Entry {
        const char16_t* data = nullptr;
        size_t size = 0;
        size_t offset = 0;
    };
    Entry recent_[kRecent];
    size_t next_ = 0;
    size_t units_ = 0;
};

// Hands out nodes with fresh identities and frees them, counting the nodes alive; shared by every
// thread of one store.
class NodeMaker {
public:
    NodeMaker() = default;
    NodeMaker(const NodeMaker&) = delete;
    NodeMaker& operator=(const NodeMaker&) = delete;
    ~NodeMaker();
    Node* make(NodeKind kind) { return makeInBlock(makeBlock(1, 0), 0, kind); }
    // Room for count nodes (count >= 1) in one allocation, followed by textUnits code units for
    // their texts. Each node is then made there with makeInBlock, before anything else touches the
    // block: making a node while its values are written touches its memory once.
    struct BlockRoom {
        Node* nodes;
        char16_t* texts;
    };
    BlockRoom makeBlock(int32_t count, size_t textUnits);
    static Node* makeInBlock(const BlockRoom& room, uint32_t i, NodeKind kind) {
        Node* n = new (room.nodes + i) Node;
        n->kind = kind;
        n->blockIndex = i;
        return n;
    }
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

    // Gives a block's memory back: to the pool, or to the heap.
    void freeBlock(NodeBlock* block);
    // Bytes of freed blocks kept for the next ones (never more than kPoolBytes).
    size_t pooledBytes() {
        std::lock_guard<std::mutex> lock(poolLock_);
        return pooled_;
    }
    static constexpr size_t kPoolBytes = size_t{128} << 20;

private:
    void* allocateBlock(size_t* bytes);

    // Large blocks given back are kept, up to kPoolBytes, for the next ones of the same size: a
    // mesh document makes and frees hundreds of megabytes in pieces of one size, and memory fresh
    // from the system is faulted in a page at a time, which took longer than building the nodes.
    static constexpr size_t kPooledBlock = size_t{128} << 10; // smaller ones go to the heap
    static constexpr size_t kPoolGrain = size_t{64} << 10;    // large sizes are rounded up to this
    std::mutex poolLock_;
    std::unordered_map<size_t, std::vector<void*>> pool_; // by size
    size_t pooled_ = 0;                                   // bytes kept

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
