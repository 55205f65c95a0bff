// The store: nodes in sibling chains under name tokens, one reader-writer lock for the whole store
// and a change stamp that every change moves.
#include "platform/catalog/metatree/meta_tree_store.h"

#include "platform/base/entry_guard.h"
#include "platform/catalog/metatree/meta_tree_node.h"

#include <algorithm>
#include <cstring>
#include <new>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif
#include <filesystem>
#include <fstream>
#include <mutex>
#include <shared_mutex>
#include <vector>

namespace platform::catalog {
namespace detail {

// A mesh document holds millions of nodes: a larger record shows at once in its time.
static_assert(sizeof(Node) <= 64);

// Frees only the kept blocks. A block that still has live nodes is not in the pool, so this leaves
// it alone.
NodeMaker::~NodeMaker() {
    for (auto& [bytes, blocks] : pool_) {
        for (void* memory : blocks) {
#if defined(__SANITIZE_ADDRESS__)
            // freeBlock poisoned this memory when it kept it, so the mark has to come off before
            // the memory goes back to the heap.
            ASAN_UNPOISON_MEMORY_REGION(memory, bytes);
#endif
            ::operator delete(memory);
        }
    }
}

// Takes the wanted size in bytes and writes back the size really allocated. makeBlock stores that
// size in the block, and freeBlock later uses it as the pool key. A request of 200000 bytes is
// rounded up to four grains, 262144, and can reuse any kept block of that size. Below 131072 bytes
// the size stays exact and the pool is not consulted.
void* NodeMaker::allocateBlock(size_t* bytes) {
    if (*bytes < kPooledBlock) return ::operator new(*bytes);
    *bytes = (*bytes + kPoolGrain - 1) / kPoolGrain * kPoolGrain;
    {
        std::lock_guard<std::mutex> lock(poolLock_);
        auto kept = pool_.find(*bytes);
        // An entry can be there with an empty list, because taking the last block of a size leaves
        // its key in the map.
        if (kept != pool_.end() && !kept->second.empty()) {
            void* memory = kept->second.back();
            kept->second.pop_back();
            pooled_ -= *bytes;
#if defined(__SANITIZE_ADDRESS__)
            ASAN_UNPOISON_MEMORY_REGION(memory, *bytes);
#endif
            return memory;
        }
    }
    // Reached with the pool lock already released, so a slow system allocation does not hold up
    // other threads that free or take blocks.
    return ::operator new(*bytes);
}

// Expects every node of the block to be ended already. Rounding never brings a large size below
// kPooledBlock, so the size test here picks the same blocks that allocateBlock treats as large.
void NodeMaker::freeBlock(NodeBlock* block) {
    // Read before the header's life ends on the next line; the size is needed afterwards for the
    // pool.
    const size_t bytes = block->bytes;
    block->~NodeBlock();
    if (bytes >= kPooledBlock) {
        std::lock_guard<std::mutex> lock(poolLock_);
        // A block that would push the pool past its limit goes to the heap, so a single block
        // larger than kPoolBytes is never kept.
        if (pooled_ + bytes <= kPoolBytes) {
            // Keeping a block may need memory of its own; a release must not fail for want of it
            // (it runs in destructors), so without that memory the block goes to the heap.
            try {
                pool_[bytes].push_back(block);
            } catch (const std::bad_alloc&) {
                ::operator delete(block);
                return;
            }
            // Raised only once the block is in the list, so pooled_ always equals the bytes that
            // allocateBlock can take out again.
            pooled_ += bytes;
#if defined(__SANITIZE_ADDRESS__)
            // A node still used after its block went is reported as with a freed block.
            ASAN_POISON_MEMORY_REGION(block, bytes);
#endif
            return;
        }
    }
    ::operator delete(block);
}

// Gives the same offsets for the same sequence of texts, which createTree relies on: it runs the
// sequence once to learn the total and once more to copy. A two-unit text goes to offset 0 and
// takes three units with its zero, so a three-unit text after it goes to offset 3 and units()
// becomes 7.
size_t BlockTexts::place(std::u16string_view text, bool* fresh) {
    for (const Entry& e : recent_) {
        // Compares the pointer and the length, not the characters. An unused entry has a null
        // pointer and size 0, which a non-empty text cannot equal.
        if (e.data == text.data() && e.size == text.size()) {
            *fresh = false;
            return e.offset;
        }
    }
    const size_t offset = units_;
    units_ += text.size() + 1;
    // Replaces the oldest of the four entries; a hit does not make an entry younger. A text pushed
    // out of the list and met again gets a second place, which costs space but stays correct.
    recent_[next_] = {text.data(), text.size(), offset};
    next_ = (next_ + 1) % kRecent;
    *fresh = true;
    return offset;
}

// Reserves the identities and counts the nodes as live at once, before any of them is constructed.
// The caller must therefore make all count nodes, or the block's remaining count never reaches
// zero.
NodeMaker::BlockRoom NodeMaker::makeBlock(int32_t count, size_t textUnits) {
    static_assert(alignof(Node) >= alignof(char16_t));
    const auto n = static_cast<size_t>(count);
    // The layout is header, nodes, texts. The texts need no padding because a node is aligned at
    // least as strictly as a char16_t, which the assertion above checks.
    size_t bytes = kBlockHeader + n * sizeof(Node) + textUnits * sizeof(char16_t);
    void* memory = allocateBlock(&bytes);
    // Identities come as one run: if next_ is 10 and count is 3, the nodes get 10, 11 and 12 by
    // their place and the next block starts at 13. bytes is the size after allocateBlock has
    // rounded it.
    new (memory) NodeBlock{count, count, bytes, next_.fetch_add(n, std::memory_order_relaxed), 0};
    Node* nodes = reinterpret_cast<Node*>(static_cast<char*>(memory) + kBlockHeader);
    live_.fetch_add(count, std::memory_order_relaxed);
    return {nodes, reinterpret_cast<char16_t*>(nodes + n)};
}

namespace {
// Ends a block node's life; the block itself is freed with its last node.
void EndNode(Node* n) {
    // The destructor frees a text the node owns. Characters kept in the block stay, since other
    // nodes of the block may use them too.
    n->~Node();
#if defined(__SANITIZE_ADDRESS__)
    // A released node of a block that lives on is still reported when touched.
    ASAN_POISON_MEMORY_REGION(n, sizeof(Node));
#endif
}

// Counts count nodes of the block as freed; frees the block when they were its last.
void ReleaseBlockNodes(NodeMaker& maker, NodeBlock* block, int32_t count) {
    // All of a block's nodes ended together (a node made alone, a whole piece of a mesh): no other
    // node can still count, so the atomic change is not needed.
    if (count != block->count && block->remaining.fetch_sub(count, std::memory_order_acq_rel) != count)
        return;
#if defined(__SANITIZE_ADDRESS__)
    // The ended nodes were poisoned one by one, and freeBlock still has to read and destroy the
    // header in this memory.
    ASAN_UNPOISON_MEMORY_REGION(block, block->bytes);
#endif
    maker.freeBlock(block);
}
} // namespace

// Frees one node without looking at its links, so its children and neighbours must have been dealt
// with before.
void NodeMaker::destroy(Node* n) {
    live_.fetch_sub(1, std::memory_order_relaxed);
    // Has to come before EndNode, because the block is found through the node's blockIndex.
    NodeBlock* block = BlockOf(n);
    EndNode(n);
    ReleaseBlockNodes(*this, block, 1);
}

// Settles the last run, which no later node of another block has closed. Until then the live count
// still includes the nodes freed through this object.
NodeMaker::Releaser::~Releaser() {
    settleRun();
    maker_.live_.fetch_sub(freed_, std::memory_order_relaxed);
}

// Does nothing for the block when no run is open, as on the first node. Freeing three nodes of
// block A, one of B and two more of A settles A with 3, B with 1 and A with 2.
void NodeMaker::Releaser::settleRun() {
    if (block_) ReleaseBlockNodes(maker_, block_, run_);
    block_ = nullptr;
    run_ = 0;
}

// Ends the node at once but delays the block's count. A run that covers a whole block then reaches
// ReleaseBlockNodes with the full count and skips the atomic step.
void NodeMaker::Releaser::destroy(Node* n) {
    ++freed_;
    NodeBlock* block = BlockOf(n);
    EndNode(n);
    // The block stays allocated until its run is settled, so the nodes already ended are not
    // freed under a later node of the same block.
    if (block != block_) {
        settleRun();
        block_ = block;
    }
    ++run_;
}

// The copy always gets a block of its own, even when the source sits in a block made by
// createTree. It can therefore outlive the source and carry a location.
Node* NodeMaker::clone(const Node& source) {
    Node* n = make(source.kind);
    SetLocation(n, LocationOf(&source));
    n->variantKind = source.variantKind;
    // Characters are duplicated because the source's may be freed with it or with its block. Other
    // values are copied as the whole union, whichever number or flag it holds.
    if (source.hasText())
        n->setText(source.text());
    else
        n->value = source.value;
    return n;
}

// Compares the two nodes only, not their children. Kinds must agree first, so the integer 1 and
// the double 1.0 are different, and so are a string and a variant holding the same string.
bool sameValue(const Node& a, const Node& b) {
    if (a.kind != b.kind) return false;
    switch (a.kind) {
    case NodeKind::name:
    case NodeKind::string:
        return a.text() == b.text();
    case NodeKind::integer:
        return a.value.integer == b.value.integer;
    case NodeKind::real:
        // Compares bits, as operator== of metaVariantS does: a NaN equals an identical NaN, and
        // 0.0 differs from -0.0.
        return std::memcmp(&a.value.real, &b.value.real, sizeof(double)) == 0;
    case NodeKind::variant:
        if (a.variantKind != b.variantKind) return false;
        switch (a.variantKind) {
        case metaVariantKindE::empty:
            return true;
        case metaVariantKindE::boolean:
            return a.value.boolean == b.value.boolean;
        case metaVariantKindE::integer:
            return a.value.integer == b.value.integer;
        case metaVariantKindE::real:
            return std::memcmp(&a.value.real, &b.value.real, sizeof(double)) == 0;
        case metaVariantKindE::string:
            return a.text() == b.text();
        }
    }
    return false;
}

// Walks both subtrees in pre-order side by side and stops at the first difference. Nodes chained
// after the two roots are not looked at, so a member in the middle of a list can be compared with
// a detached node.
bool equalTrees(const Node* a, const Node* b) {
    const Node* ra = a;
    const Node* rb = b;
    while (a && b) {
        if (!sameValue(*a, *b) || !a->first != !b->first) return false;
        // Below the roots the two walks only stay in step when the chains end together.
        if (a != ra && !a->next != !b->next) return false;
        a = nextInSubtree(a, ra);
        b = nextInSubtree(b, rb);
    }
    // Both walks must run out together; if one still has a node, the trees differ.
    return !a && !b;
}

// Frees children before their parent by always taking the first leaf and using the nodes' own
// links as the stack. For a root R with children A and B, where A holds a1 and a2, the order is
// a1, a2, A, B, R.
void freeTree(NodeMaker& maker, Node* root) {
    NodeMaker::Releaser releaser(maker);
    Node* n = root;
    for (;;) {
        while (n->first)
            n = n->first;
        if (n == root) {
            releaser.destroy(n);
            return;
        }
        Node* parent = n->parent;
        // Takes the leaf off the front of its parent's chain. Once the last child is gone, first
        // is null, so the parent counts as a leaf itself when the loop returns to it.
        parent->first = n->next;
        // The sibling and the parent are read before destroy, after which n may no longer be
        // touched.
        Node* next = n->next;
        releaser.destroy(n);
        n = next ? next : parent;
        if (!next) parent->last = nullptr;
    }
}

void freeChain(NodeMaker& maker, Node* head) {
    while (head) {
        // Kept before freeTree, which frees head. The remaining nodes may share head's block,
        // which stays allocated as long as one of them is not yet freed.
        Node* next = head->next;
        head->next = nullptr;
        freeTree(maker, head);
        head = next;
    }
}

// Walks the source in pre-order with s and keeps c on the copy of s, so the copy's parent links
// serve for climbing back. The new top has no parent and no siblings, whatever the source is
// linked to.
Node* copyTree(NodeMaker& maker, const Node* root) {
    Node* top = maker.clone(*root);
    const Node* s = root;
    Node* c = top;
    for (;;) {
        Node* parent;
        if (s->first) {
            s = s->first;
            parent = c;
        } else {
            // Climbs until a node with a next sibling is found. Both pointers go up together; if
            // only one moved, the next copy would be hung under the wrong parent.
            while (s != root && !s->next) {
                s = s->parent;
                c = c->parent;
            }
            // Back at the root, the subtree is complete. The root's own next sibling is not
            // followed, and a root without children ends here at once.
            if (s == root) return top;
            s = s->next;
            parent = c->parent;
        }
        Node* n = maker.clone(*s);
        n->parent = parent;
        // The copy goes in as the last child. Source children are visited in order, so their order
        // is kept.
        n->prev = parent->last;
        if (parent->last)
            parent->last->next = n;
        else
            parent->first = n;
        parent->last = n;
        c = n;
    }
}

} // namespace detail

namespace {

using detail::Node;
using detail::NodeKind;

// Text coming in: a pointer and a length in code units, -1 up to the terminating zero.
bool textArg(const char16_t* text, int32_t length, std::u16string_view* out) {
    // Refuses lengths below -1 and a null pointer with a positive length. A null pointer with 0 or
    // -1 is accepted as empty text.
    if (length < -1 || (!text && length > 0)) return false;
    if (!text)
        *out = {};
    else if (length == -1)
        *out = std::u16string_view(text);
    else
        *out = std::u16string_view(text, static_cast<size_t>(length));
    return true;
}

// The first node of a parentless chain. A later node of such a chain has a previous sibling and
// does not count, so it cannot be attached or released as if it led the chain.
bool isDetachedHead(const Node* n) {
    return !n->parent && !n->prev;
}

bool isValueKind(const Node* n) {
    return n->kind != NodeKind::name;
}

// Checks that the detached chain headed by head may go next to (or under) target, which must then not
// lie in one of the chain's trees; gives the chain's last node.
metaStatusT prepareChain(Node* head, const Node* target, Node** tail) {
    // Only a head may be moved: taking a node out of the middle would leave its old neighbours or
    // parent pointing at it.
    if (!isDetachedHead(head)) return metaBadStructure;
    const Node* top = target;
    while (top->parent)
        top = top->parent;
    Node* n = head;
    for (;;) {
        // The target's topmost ancestor is compared with each node of the chain. If the chain is
        // A, B and the target lies inside B, top is B and the second step refuses; otherwise the
        // link would close a loop and the tree walks would not end.
        if (n == top) return metaBadStructure;
        if (!n->next) break;
        n = n->next;
    }
    *tail = n;
    return metaOk;
}

void setParent(Node* head, Node* parent) {
    for (Node* n = head; n; n = n->next)
        n->parent = parent;
}

// Links the chain head..tail between before and after (either may be null), under parent.
void linkBetween(Node* head, Node* tail, Node* parent, Node* before, Node* after) {
    // Done while the chain still ends at tail. After tail->next is set, this walk would run on
    // through the siblings behind it.
    setParent(head, parent);
    // Moves once per call, however many nodes the chain has.
    if (parent) ++parent->childChanges;
    head->prev = before;
    tail->next = after;
    // With no node before, the chain becomes the parent's first children; with no parent either,
    // head simply starts a detached chain. The other end works the same way below.
    if (before)
        before->next = head;
    else if (parent)
        parent->first = head;
    if (after)
        after->prev = tail;
    else if (parent)
        parent->last = tail;
}

// Closes the gap around the node and leaves its own subtree attached to it. When it leads a
// detached chain, the next node becomes the head of what remains.
void cut(Node* n) {
    if (n->parent) ++n->parent->childChanges;
    if (n->prev)
        n->prev->next = n->next;
    else if (n->parent)
        n->parent->first = n->next;
    if (n->next)
        n->next->prev = n->prev;
    else if (n->parent)
        n->parent->last = n->prev;
    // Comes last, since the steps above still read these links to join the neighbours.
    n->parent = n->prev = n->next = nullptr;
}

// Operations that change or follow links of existing nodes take lock_ for writing or reading;
// those that only build new nodes do without it until the result is handed out. Arguments are
// checked and out parameters cleared before locking. Private helpers such as createText,
// setNumber, copyOf and link hold the shared pattern, and bump follows each change.
class Store final : public metaTreeApi {
public:
    using Read = std::shared_lock<std::shared_mutex>;
    using Write = std::unique_lock<std::shared_mutex>;

    // The stamp is 32 bits wide and wraps, so compare two readings for being equal, not for which
    // is larger.
    metaStatusT changeStamp(uint32_t* stamp) override {
        if (!stamp) return metaInvalidArgument;
        *stamp = stamp_.load(std::memory_order_acquire);
        return metaOk;
    }

    // --- Detached nodes.
    metaStatusT parseText(const char16_t* text, int32_t length, metaTreePtrT* root) override {
        if (!root) return metaInvalidArgument;
        *root = nullptr;
        std::u16string_view view;
        if (!textArg(text, length, &view)) return metaInvalidArgument;
        // The new nodes are nobody else's yet: no lock while they are built.
        if (!detail::parseChain(maker_, view, root)) return metaUnreadable;
        // Text that yields no node changes nothing, so the stamp stays where it is.
        if (*root) bump();
        return metaOk;
    }

    metaStatusT createNameToken(const char16_t* name, int32_t length, metaTreePtrT* node) override {
        return createText(NodeKind::name, name, length, node);
    }

    metaStatusT createNamedNode(const char16_t* name, int32_t length, metaTreePtrT* node) override {
        return createText(NodeKind::name, name, length, node);
    }

    metaStatusT createNamedChild(metaTreePtrT parent, const char16_t* key, int32_t length, int32_t position,
                                 metaTreePtrT* child) override {
        if (!child) return metaInvalidArgument;
        *child = nullptr;
        std::u16string_view view;
        if (!parent || !textArg(key, length, &view)) return metaInvalidArgument;
        Write lock(lock_);
        // Children hang under name tokens only; the other structure operations keep the same rule.
        if (parent->kind != NodeKind::name) return metaWrongKind;
        Node* n = maker_.make(NodeKind::name);
        n->setText(view);
        // Finds the child that will follow the new one. With children A, B, C, position 1 stops at
        // B and the new node goes between A and B; position 5 runs off the end and leaves null,
        // which means append.
        Node* after = parent->first;
        for (int32_t i = 0; after && i < position; ++i)
            after = after->next;
        // For -1 the loop does not run and after is still the first child. Without this line the
        // new node would go to the front instead of the end.
        if (position < 0) after = nullptr;
        linkBetween(n, n, parent, after ? after->prev : parent->last, after);
        *child = n;
        bump();
        return metaOk;
    }

    metaStatusT createIntNode(int32_t value, metaTreePtrT* node) override {
        if (!node) return metaInvalidArgument;
        Node* n = maker_.make(NodeKind::integer);
        n->value.integer = value;
        *node = n;
        bump();
        return metaOk;
    }

    metaStatusT createDoubleNode(double value, metaTreePtrT* node) override {
        if (!node) return metaInvalidArgument;
        Node* n = maker_.make(NodeKind::real);
        n->value.real = value;
        *node = n;
        bump();
        return metaOk;
    }

    metaStatusT createStringNode(const char16_t* text, int32_t length, metaTreePtrT* node) override {
        return createText(NodeKind::string, text, length, node);
    }

    // A fresh node's variantKind is already empty, so nothing more has to be set.
    metaStatusT createEmpty(metaTreePtrT* node) override {
        if (!node) return metaInvalidArgument;
        *node = maker_.make(NodeKind::variant);
        bump();
        return metaOk;
    }

    // For a detached chain A, B, C, releasing A frees all three, while releasing B frees B with
    // its subtree and joins A to C. Handles to freed nodes must not be used again.
    metaStatusT releaseNode(metaTreePtrT node) override {
        if (!node) return metaInvalidArgument;
        Write lock(lock_);
        if (isDetachedHead(node)) {
            detail::freeChain(maker_, node);
        } else {
            // The neighbours and the parent must stop pointing at the node before it is freed, and
            // freeTree expects an unlinked root.
            cut(node);
            detail::freeTree(maker_, node);
        }
        bump();
        return metaOk;
    }

    // --- Navigation.
    metaStatusT firstChild(metaTreePtrT node, metaTreePtrT* child) override {
        return link(node, child, &Node::first);
    }
    metaStatusT nextSibling(metaTreePtrT node, metaTreePtrT* sibling) override {
        return link(node, sibling, &Node::next);
    }
    metaStatusT previousSibling(metaTreePtrT node, metaTreePtrT* sibling) override {
        return link(node, sibling, &Node::prev);
    }
    metaStatusT parentNode(metaTreePtrT node, metaTreePtrT* parent) override {
        return link(node, parent, &Node::parent);
    }

    metaStatusT childChanges(metaTreePtrT node, uint32_t* count) override {
        if (!count) return metaInvalidArgument;
        *count = 0;
        if (!node) return metaInvalidArgument;
        Read lock(lock_);
        *count = node->childChanges;
        return metaOk;
    }

    metaStatusT chainLength(metaTreePtrT node, int32_t* count) override {
        if (!count) return metaInvalidArgument;
        *count = 0;
        // No node is a valid question here and gives 0 with metaOk, unlike in the other navigation
        // calls.
        if (!node) return metaOk;
        Read lock(lock_);
        int32_t k = 0;
        // Counts from the given node onwards, not from the start of its chain: asked at B in A, B,
        // C the answer is 2.
        for (const Node* n = node; n && k < INT32_MAX; n = n->next)
            ++k;
        *count = k;
        return metaOk;
    }

    // --- Values.
    metaStatusT nodeIsNameToken(metaTreePtrT node, int32_t* yes) override {
        return test(node, yes, [](const Node* n) { return n->kind == NodeKind::name; });
    }

    metaStatusT nodeName(metaTreePtrT node, const char16_t** text, int32_t* length) override {
        return textOf(node, NodeKind::name, text, length);
    }

    metaStatusT renameNode(metaTreePtrT node, const char16_t* name, int32_t length) override {
        std::u16string_view view;
        if (!node || !textArg(name, length, &view)) return metaInvalidArgument;
        Write lock(lock_);
        if (node->kind != NodeKind::name) return metaWrongKind;
        // The node gets an own copy. Characters in a shared block are left untouched, since other
        // nodes may be named by the same ones. The new name may point into the old one, because
        // setText copies before it frees.
        node->setText(view);
        bump();
        return metaOk;
    }

    metaStatusT nodeIsString(metaTreePtrT node, int32_t* yes) override {
        return test(node, yes, [](const Node* n) { return n->kind == NodeKind::string; });
    }

    metaStatusT nodeString(metaTreePtrT node, const char16_t** text, int32_t* length) override {
        return textOf(node, NodeKind::string, text, length);
    }

    metaStatusT setNodeString(metaTreePtrT node, const char16_t* text, int32_t length) override {
        std::u16string_view view;
        if (!node || !textArg(text, length, &view)) return metaInvalidArgument;
        Write lock(lock_);
        if (!isValueKind(node)) return metaWrongKind;
        // The old text goes only after the copy: view may point into it.
        if (!node->hasText()) node->dropText();
        // variantKind keeps its former value here; it counts only while the kind is variant.
        node->kind = NodeKind::string;
        node->setText(view);
        bump();
        return metaOk;
    }

    metaStatusT nodeIsNumber(metaTreePtrT node, int32_t* yes) override {
        // A variant that holds an integer or a double is not a number in this sense; nodeNumber
        // refuses it as well, and nodeVariant reads it.
        return test(node, yes,
                    [](const Node* n) { return n->kind == NodeKind::integer || n->kind == NodeKind::real; });
    }

    metaStatusT nodeNumber(metaTreePtrT node, double* value) override {
        if (!value) return metaInvalidArgument;
        *value = 0.0;
        if (!node) return metaInvalidArgument;
        Read lock(lock_);
        if (node->kind == NodeKind::integer)
            *value = node->value.integer;
        else if (node->kind == NodeKind::real)
            *value = node->value.real;
        else
            return metaWrongKind;
        return metaOk;
    }

    metaStatusT setNodeInt(metaTreePtrT node, int32_t value) override {
        // The lambda runs inside setNumber, under the write lock and after the old text has been
        // given back.
        return setNumber(node, [value](Node* n) {
            n->kind = NodeKind::integer;
            n->value.integer = value;
        });
    }

    metaStatusT setNodeDouble(metaTreePtrT node, double value) override {
        return setNumber(node, [value](Node* n) {
            n->kind = NodeKind::real;
            n->value.real = value;
        });
    }

    metaStatusT nodeIsVariant(metaTreePtrT node, int32_t* yes) override {
        return test(node, yes, [](const Node* n) { return n->kind == NodeKind::variant; });
    }

    metaStatusT nodeVariant(metaTreePtrT node, metaVariantS* value) override {
        if (!value) return metaInvalidArgument;
        *value = metaVariantS();
        if (!node) return metaInvalidArgument;
        Read lock(lock_);
        if (node->kind != NodeKind::variant) return metaWrongKind;
        value->kind = node->variantKind;
        switch (node->variantKind) {
        case metaVariantKindE::empty:
            break;
        case metaVariantKindE::boolean:
            value->boolean = node->value.boolean;
            break;
        case metaVariantKindE::integer:
            value->integer = node->value.integer;
            break;
        case metaVariantKindE::real:
            value->real = node->value.real;
            break;
        case metaVariantKindE::string:
            // A copy, so unlike the pointer from nodeString it stays valid after the node is
            // changed or released.
            value->string = node->text();
            break;
        }
        return metaOk;
    }

    metaStatusT setNodeVariant(metaTreePtrT node, const metaVariantS* value) override {
        if (!node || !value) return metaInvalidArgument;
        Write lock(lock_);
        if (!isValueKind(node)) return metaWrongKind;
        // Must come before kind and value are overwritten: the text pointer shares its field with
        // the numbers, and an owned text could not be freed once a number lies over it.
        node->dropText();
        node->kind = NodeKind::variant;
        node->variantKind = value->kind;
        switch (value->kind) {
        case metaVariantKindE::empty:
            break;
        case metaVariantKindE::boolean:
            node->value.boolean = value->boolean;
            break;
        case metaVariantKindE::integer:
            node->value.integer = value->integer;
            break;
        case metaVariantKindE::real:
            node->value.real = value->real;
            break;
        case metaVariantKindE::string:
            node->setText(value->string);
            break;
        // The variant becomes the empty one and the call still answers metaOk.
        default:
            node->variantKind = metaVariantKindE::empty;
            break; // a kind this store does not know
        }
        bump();
        return metaOk;
    }

    metaStatusT copyNodeValue(metaTreePtrT target, metaTreePtrT source) override {
        if (!target || !source) return metaInvalidArgument;
        Write lock(lock_);
        // Keeps the rule that only name tokens have children. A target without children may take
        // any kind, so this call can also turn a name token into a value node or the reverse.
        if (target->first && source->kind != NodeKind::name) return metaWrongKind;
        // Copying a node onto itself must skip the work: dropText would clear the number before it
        // is read back from the same field.
        if (target != source) {
            if (source->hasText()) {
                // A target that already has text is left to setText, which frees the old
                // characters itself.
                if (!target->hasText()) target->dropText();
                target->kind = source->kind;
                target->variantKind = source->variantKind;
                target->setText(source->text());
            } else {
                target->dropText();
                target->kind = source->kind;
                target->variantKind = source->variantKind;
                target->value = source->value;
            }
        }
        bump();
        return metaOk;
    }

    // --- Structure.
    metaStatusT appendChain(metaTreePtrT parent, metaTreePtrT node) override {
        if (!parent || !node) return metaInvalidArgument;
        Write lock(lock_);
        if (parent->kind != NodeKind::name) return metaWrongKind;
        Node* tail;
        // metaOk is 0, so any other status ends the call here, before a link has been changed.
        if (metaStatusT s = prepareChain(node, parent, &tail)) return s;
        linkBetween(node, tail, parent, parent->last, nullptr);
        bump();
        return metaOk;
    }

    metaStatusT insertAfter(metaTreePtrT node, metaTreePtrT sibling) override {
        if (!node || !sibling) return metaInvalidArgument;
        Write lock(lock_);
        Node* tail;
        if (metaStatusT s = prepareChain(node, sibling, &tail)) return s;
        // Also works when sibling is detached: its parent is null and the two chains simply become
        // one. Inserting X, Y after A in the chain A, C gives A, X, Y, C.
        linkBetween(node, tail, sibling->parent, sibling, sibling->next);
        bump();
        return metaOk;
    }

    metaStatusT insertBefore(metaTreePtrT node, metaTreePtrT sibling) override {
        if (!node || !sibling) return metaInvalidArgument;
        Write lock(lock_);
        Node* tail;
        if (metaStatusT s = prepareChain(node, sibling, &tail)) return s;
        // When sibling led a detached chain, node is the head afterwards. The holder must then
        // release or attach the chain through node, since sibling has become a later member.
        linkBetween(node, tail, sibling->parent, sibling->prev, sibling);
        bump();
        return metaOk;
    }

    metaStatusT linkAfter(metaTreePtrT node, metaTreePtrT previous) override {
        return insertAfter(node, previous);
    }

    metaStatusT attachValue(metaTreePtrT member, metaTreePtrT value) override {
        if (!member || !value) return metaInvalidArgument;
        Write lock(lock_);
        if (member->kind != NodeKind::name) return metaWrongKind;
        Node* tail;
        if (metaStatusT s = prepareChain(value, member, &tail)) return s;
        // For a member holding c, the value chain v1, v2 gives v1, v2, c. An empty member has a
        // null first child, and the chain's tail then becomes its last child as well.
        linkBetween(value, tail, member, nullptr, member->first);
        bump();
        return metaOk;
    }

    metaStatusT unlinkNode(metaTreePtrT node, metaTreePtrT* detached) override {
        if (!detached) return metaInvalidArgument;
        *detached = nullptr;
        if (!node) return metaInvalidArgument;
        Write lock(lock_);
        // Only this node and its subtree leave; the siblings behind it stay where they were. The
        // handle returned is the one passed in, not a copy, and the caller now owns it.
        cut(node);
        *detached = node;
        bump();
        return metaOk;
    }

    metaStatusT clearChildren(metaTreePtrT node) override {
        if (!node) return metaInvalidArgument;
        Write lock(lock_);
        Node* children = node->first;
        node->first = node->last = nullptr;
        // Moves even when there was no child to clear.
        ++node->childChanges;
        if (children) {
            // Makes the children an ordinary detached chain, which is what freeChain expects.
            setParent(children, nullptr);
            detail::freeChain(maker_, children);
        }
        bump();
        return metaOk;
    }

    // --- Copies: they read the source under the shared lock; the new nodes are the caller's.
    metaStatusT copyShallow(metaTreePtrT node, metaTreePtrT* copy) override {
        return copyOf(node, copy, [this](const Node* n) { return maker_.clone(*n); });
    }

    metaStatusT copySingle(metaTreePtrT node, metaTreePtrT* copy) override {
        return copyOf(node, copy, [this](const Node* n) { return detail::copyTree(maker_, n); });
    }

    metaStatusT copyChain(metaTreePtrT node, metaTreePtrT* copy) override {
        // Copies the node and those after it; earlier siblings are left out. Each tree is copied
        // on its own and the tops are chained by hand, with no parent.
        return copyOf(node, copy, [this](const Node* n) {
            Node* head = detail::copyTree(maker_, n);
            Node* last = head;
            for (n = n->next; n; n = n->next) {
                Node* c = detail::copyTree(maker_, n);
                c->prev = last;
                last->next = c;
                last = c;
            }
            return head;
        });
    }

    // --- Identity.
    metaStatusT nodeIdentity(metaTreePtrT node, uint64_t* identity) override {
        if (!identity) return metaInvalidArgument;
        *identity = 0;
        // The identity is stored in the node's block, so the node must still be alive when this is
        // asked.
        if (!node) return metaInvalidArgument;
        *identity = detail::IdentityOf(node); // never changes: no lock
        return metaOk;
    }

    // Only the low half of the identity survives: 4294967301 gives 5, and 2147483648 gives
    // -2147483648. A serial can thus be negative, and it repeats after 2^32 identities.
    metaStatusT nodeSerial(metaTreePtrT node, int32_t* serial) override {
        if (!serial) return metaInvalidArgument;
        *serial = 0;
        if (!node) return metaInvalidArgument;
        *serial = static_cast<int32_t>(static_cast<uint32_t>(detail::IdentityOf(node)));
        return metaOk;
    }

    // Nodes built by createTree answer 0, while copies of a parsed node answer the line of their
    // source.
    metaStatusT nodeLocation(metaTreePtrT node, uint32_t* location) override {
        if (!location) return metaInvalidArgument;
        *location = 0;
        if (!node) return metaInvalidArgument;
        *location = detail::LocationOf(node);
        return metaOk;
    }

    // --- Search and comparison.
    metaStatusT findByNumber(metaTreePtrT first, int32_t number, int32_t mode, metaTreePtrT* found) override {
        if (!found) return metaInvalidArgument;
        *found = nullptr;
        // The mode is checked before the node, so an unknown mode gives metaNotSupported even with
        // a null node.
        if (mode != metaFindNthNode) return metaNotSupported;
        if (!first) return metaInvalidArgument;
        // A negative number, like one past the end, finds nothing and is still metaOk; callers
        // have to test the handle.
        if (number < 0) return metaOk;
        Read lock(lock_);
        Node* n = first;
        for (int32_t i = 0; n && i < number; ++i)
            n = n->next;
        *found = n;
        return metaOk;
    }

    metaStatusT findMatching(metaTreePtrT probe, metaTreePtrT first, int32_t mode,
                             metaTreePtrT* found) override {
        if (!found) return metaInvalidArgument;
        *found = nullptr;
        if (mode != metaMatchProbe) return metaNotSupported;
        if (!probe || !first) return metaInvalidArgument;
        Read lock(lock_);
        // Returns the first match in chain order, starting at first itself. No match leaves null
        // with metaOk.
        for (Node* n = first; n; n = n->next) {
            if (matches(probe, n)) {
                *found = n;
                break;
            }
        }
        return metaOk;
    }

    metaStatusT compareNodes(metaTreePtrT a, metaTreePtrT b, int32_t mode, int32_t* equal) override {
        if (!equal) return metaInvalidArgument;
        *equal = 0;
        if (mode != metaCompareDeep) return metaNotSupported;
        if (!a || !b) return metaInvalidArgument;
        Read lock(lock_);
        *equal = detail::equalTrees(a, b) ? 1 : 0;
        return metaOk;
    }

    // --- Text form.
    metaStatusT writeText(metaTreePtrT node, std::u16string* text, int32_t option1,
                          int32_t option2) override {
        if (!text) return metaInvalidArgument;
        text->clear();
        if (!node) return metaInvalidArgument;
        Read lock(lock_);
        detail::writeChain(node, option1 == metaTextOnlyNode, option2 == metaTextIndented, *text);
        return metaOk;
    }

    metaStatusT valueText(metaTreePtrT node, std::u16string* text, int32_t, int32_t option2) override {
        if (!text) return metaInvalidArgument;
        text->clear();
        if (!node) return metaInvalidArgument;
        Read lock(lock_);
        detail::writeValue(node, option2 == metaTextIndented, *text);
        return metaOk;
    }

    metaStatusT writeTextFile(metaTreePtrT node, const char16_t* path, int32_t length, int32_t option1,
                              int32_t option2, int32_t* written) override {
        if (!written) return metaInvalidArgument;
        *written = 0;
        std::u16string_view pathView;
        if (!node || !textArg(path, length, &pathView) || pathView.empty()) return metaInvalidArgument;
        std::u16string text;
        // writeText takes the read lock itself, so this method must not hold it: a shared_mutex
        // may not be locked again by the thread that has it. The file is then written with no lock
        // held, and a slow disk does not stop writers.
        if (metaStatusT s = writeText(node, &text, option1, option2)) return s;
        std::string bytes = utf16ToUtf8(text);
        std::string file = utf16ToUtf8(pathView);
        // Working on the UTF-8 bytes is fine, since a backslash byte never occurs inside a longer
        // UTF-8 sequence.
        for (char& c : file)
            if (c == '\\') c = '/';
        // An existing file is emptied here, before the new text is written.
        std::ofstream out(std::filesystem::path(file), std::ios::binary | std::ios::trunc);
        if (!out) return metaFileError;
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Closing flushes the buffer, so a failure that shows only then is caught by the test
        // below, and written stays 0.
        out.close();
        if (!out) return metaFileError;
        *written = 1;
        return metaOk;
    }

    metaStatusT appendOwnText(metaTreePtrT node, std::u16string* text) override {
        if (!node || !text) return metaInvalidArgument;
        Read lock(lock_);
        detail::writeLiteral(node, *text);
        return metaOk;
    }

    // --- Bulk building and accounting.
    metaStatusT createTree(const metaTreeNodeDescS* nodes, int32_t count, metaTreePtrT* head) override {
        if (!head) return metaInvalidArgument;
        *head = nullptr;
        if (!nodes || count <= 0) return metaInvalidArgument;
        // The whole list is checked before a node is made, so a refusal leaves nothing behind.
        int32_t depth = -1, deepest = 0;
        detail::BlockTexts texts;
        for (int32_t i = 0; i < count; ++i) {
            const metaTreeNodeDescS& desc = nodes[i];
            // The kinds are numbered name 0 to variant 4, so this refuses variants and any larger
            // value. It also keeps the later lookup in kKinds within its four entries.
            if (desc.kind > metaNodeKindE::real) return metaInvalidArgument; // variants are not built here
            if (desc.kind <= metaNodeKindE::string && !desc.text.empty()) {
                // Text lengths are handed out as int32_t, so a longer text could not be reported
                // by nodeName or nodeString.
                if (desc.text.size() > INT32_MAX) return metaInvalidArgument;
                bool fresh;
                // A trial run: only the total of units matters here, so that one allocation can
                // hold nodes and texts.
                texts.place(desc.text, &fresh);
            }
            // Because depth starts at -1, the first node must have depth 0. The depths 0, 1, 2, 1
            // pass, while 0, 2 is refused because the node would have no parent.
            if (desc.depth < 0 || desc.depth > depth + 1) return metaBadStructure;
            // One level deeper means a child of the node just before it, and only a name token can
            // hold children.
            if (desc.depth == depth + 1 && i > 0 && nodes[i - 1].kind != metaNodeKindE::name)
                return metaBadStructure;
            depth = desc.depth;
            deepest = std::max(deepest, depth);
        }
        // The new nodes are nobody else's yet: no lock while they are built.
        // The last node made at each depth, valid below `levels`.
        std::vector<Node*> open(static_cast<size_t>(deepest) + 1);
        size_t levels = 0;
        Node* first = nullptr;
        // Made after the vector, so a failed allocation there leaves no counted block behind.
        const detail::NodeMaker::BlockRoom room = maker_.makeBlock(count, texts.units());
        // Starts the placing again from nothing. The second pass then decides exactly as the first
        // did, and the texts fill the reserved units without running over.
        texts = detail::BlockTexts();
        for (int32_t i = 0; i < count; ++i) {
            const metaTreeNodeDescS& desc = nodes[i];
            Node* n = detail::NodeMaker::makeInBlock(room, static_cast<uint32_t>(i),
                                                     kKinds[static_cast<uint32_t>(desc.kind)]);
            switch (desc.kind) {
            case metaNodeKindE::name:
            case metaNodeKindE::string:
                if (!desc.text.empty()) {
                    bool fresh;
                    char16_t* chars = room.texts + texts.place(desc.text, &fresh);
                    if (fresh) {
                        desc.text.copy(chars, desc.text.size());
                        chars[desc.text.size()] = 0;
                    }
                    // ownsText stays false: the characters belong to the block and go with it. An
                    // empty text skips this and keeps the shared kNoText.
                    n->value.chars = chars;
                    n->size = static_cast<uint32_t>(desc.text.size());
                }
                break;
            case metaNodeKindE::integer:
                n->value.integer = desc.integer;
                break;
            case metaNodeKindE::real:
                n->value.real = desc.real;
                break;
            case metaNodeKindE::variant: // refused above
                break;
            }
            const auto d = static_cast<size_t>(desc.depth);
            Node* parent = d > 0 ? open[d - 1] : nullptr;
            // An entry of open counts only below levels. With depths 0, 1, 1, 0, 1 the third node
            // follows the second, but the fourth brings levels back to 1, so the fifth starts a
            // new chain under the fourth instead of following the third.
            Node* prev = d < levels ? open[d] : nullptr;
            linkBetween(n, n, parent, prev, nullptr);
            if (!parent && !prev) first = n;
            open[d] = n;
            // Entries deeper than this node belong to a subtree that is now finished.
            levels = d + 1;
        }
        *head = first;
        bump();
        return metaOk;
    }

    metaStatusT readChildren(metaTreePtrT node, metaChildInfoS* out, int32_t capacity,
                             int32_t* count) override {
        if (!count) return metaInvalidArgument;
        *count = 0;
        if (!node || capacity < 0 || (!out && capacity > 0)) return metaInvalidArgument;
        Read lock(lock_);
        int32_t i = 0;
        for (const Node* c = node->first; c; c = c->next, ++i) {
            // Goes on counting when out is full: with capacity 2 and five children, two are
            // described and count is 5. A capacity of 0 with a null out just asks for the number.
            if (i >= capacity) continue;
            describe(c, out[i].child);
            if (c->first)
                describe(c->first, out[i].value);
            else
                out[i].value = metaNodeInfoS{};
        }
        *count = i;
        return metaOk;
    }

    metaStatusT liveNodeCount(int64_t* count) override {
        if (!count) return metaInvalidArgument;
        *count = maker_.live();
        return metaOk;
    }

private:
    // Called under the read lock. For a variant only the kind and the links are told; its value
    // comes from nodeVariant. The text is a view into the node and not a copy.
    static void describe(const Node* n, metaNodeInfoS& out) {
        out = metaNodeInfoS{};
        out.node = const_cast<Node*>(n);
        out.first = n->first;
        switch (n->kind) {
        case NodeKind::name:
            out.kind = metaNodeKindE::name;
            out.text = n->text();
            break;
        case NodeKind::string:
            out.kind = metaNodeKindE::string;
            out.text = n->text();
            break;
        case NodeKind::integer:
            out.kind = metaNodeKindE::integer;
            out.number = n->value.integer;
            break;
        case NodeKind::real:
            out.kind = metaNodeKindE::real;
            out.number = n->value.real;
            break;
        case NodeKind::variant:
            out.kind = metaNodeKindE::variant;
            break;
        }
    }

    // Indexed by metaNodeKindE, so the order must follow that enum's numbers.
    static constexpr NodeKind kKinds[] = {NodeKind::name, NodeKind::string, NodeKind::integer,
                                          NodeKind::real};

    // Pairs with the acquire load in changeStamp: a thread that sees the new stamp also sees the
    // change made before it. Being atomic, it needs no write lock, which the creating calls and
    // copyOf rely on.
    void bump() { stamp_.fetch_add(1, std::memory_order_acq_rel); }

    metaStatusT createText(NodeKind kind, const char16_t* text, int32_t length, metaTreePtrT* node) {
        if (!node) return metaInvalidArgument;
        *node = nullptr;
        std::u16string_view view;
        if (!textArg(text, length, &view)) return metaInvalidArgument;
        Node* n = maker_.make(kind);
        n->setText(view);
        *node = n;
        bump();
        return metaOk;
    }

    // One body for the four navigation calls; member says which link to read. The last child's
    // next sibling is null with metaOk, while a null node is metaInvalidArgument.
    metaStatusT link(metaTreePtrT node, metaTreePtrT* out, Node* Node::*member) {
        if (!out) return metaInvalidArgument;
        *out = nullptr;
        if (!node) return metaInvalidArgument;
        Read lock(lock_);
        *out = node->*member;
        return metaOk;
    }

    template <class Pred> metaStatusT test(metaTreePtrT node, int32_t* yes, Pred pred) {
        if (!yes) return metaInvalidArgument;
        *yes = 0;
        if (!node) return metaInvalidArgument;
        Read lock(lock_);
        *yes = pred(node) ? 1 : 0;
        return metaOk;
    }

    // The pointer handed out is used after the lock is gone, so the caller must see to it that the
    // node is neither changed nor released meanwhile. On failure it points to an empty text, not
    // null.
    metaStatusT textOf(metaTreePtrT node, NodeKind kind, const char16_t** text, int32_t* length) {
        if (!text || !length) return metaInvalidArgument;
        *text = u"";
        *length = 0;
        if (!node) return metaInvalidArgument;
        Read lock(lock_);
        if (node->kind != kind) return metaWrongKind;
        *text = node->textData();
        *length = static_cast<int32_t>(node->size);
        return metaOk;
    }

    template <class Set> metaStatusT setNumber(metaTreePtrT node, Set set) {
        if (!node) return metaInvalidArgument;
        Write lock(lock_);
        if (!isValueKind(node)) return metaWrongKind;
        // Gives the text back and clears ownsText before the number goes into the same field.
        // Otherwise the node's destructor would delete the number's bits as a pointer.
        node->dropText();
        set(node);
        bump();
        return metaOk;
    }

    template <class Copy> metaStatusT copyOf(metaTreePtrT node, metaTreePtrT* copy, Copy make) {
        if (!copy) return metaInvalidArgument;
        *copy = nullptr;
        if (!node) return metaInvalidArgument;
        {
            // The source must not change while it is copied. The lock ends with this block,
            // because the stamp needs none.
            Read lock(lock_);
            *copy = make(node);
        }
        bump();
        return metaOk;
    }

    // A node matches the probe when it has the probe's value and holds, for each of the probe's
    // children, a child equal to it (in any order; further children do not matter).
    static bool matches(const Node* probe, const Node* n) {
        if (!detail::sameValue(*probe, *n)) return false;
        for (const Node* p = probe->first; p; p = p->next) {
            bool held = false;
            // Each probe child is looked up on its own, so two equal children of the probe may
            // both be met by a single child of n. Below that level equalTrees demands the same
            // children in the same order.
            for (const Node* c = n->first; c && !held; c = c->next)
                held = detail::equalTrees(p, c);
            if (!held) return false;
        }
        return true;
    }

    std::shared_mutex lock_;
    // Starts at 1, so a caller that remembers 0 as "nothing read yet" differs from a new store.
    std::atomic<uint32_t> stamp_{1};
    // Has its own atomics and pool lock, which is why nodes can be made without holding lock_.
    detail::NodeMaker maker_;
};

} // namespace

// metaTreeApi has a protected, non-virtual destructor, so the object must be deleted as the Store
// it was made as.
void MetaTreeStoreDeleter::operator()(metaTreeApi* store) const {
    delete static_cast<Store*>(store);
}

// A separate store with its own lock, stamp, identities and pool, owned by the pointer returned;
// it is not the one getIMetaTreeApi hands out.
MetaTreeStorePtr createMetaTreeStore() {
    return MetaTreeStorePtr(new Store);
}

} // namespace platform::catalog

// Every call after a successful one gives the same store. Initialising the local static is
// thread-safe, so callers arriving together still get a single store; they do not own it.
extern "C" __attribute__((visibility("default"))) void getIMetaTreeApi(metaTreeApi** api) {
    // Null when the store cannot be made; a later call tries again.
    metaTreeApi* const store = platform::GuardEntry<metaTreeApi*>(nullptr, nullptr, [] {
        // Never destroyed: documents may still be released while the process shuts down.
        static platform::catalog::Store* made = new platform::catalog::Store;
        return made;
    });
    // A null cell is accepted, and the store is then made without being handed out.
    if (api) *api = store;
}
