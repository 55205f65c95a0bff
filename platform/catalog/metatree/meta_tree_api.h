// The catalog framework's meta-tree store, as the plug-in reaches it: one object, `metaTreeApi`, that
// holds every node of every neutral model document.
//
// Operations are numbered by their place in the class, so the order below is part of the interface:
// add nothing in the middle. Every operation returns a status (metaOk = 0 when it was carried out)
// and hands its result through an out parameter; out parameters are always written, with the "none"
// answer (null, 0, empty) when the operation fails.
//
// Nodes are opaque one-pointer handles. A node is a name token (a keyword that may have children), a
// string value, a number (an int and a double are kept apart; both read back as a double) or a
// variant value. Children form an ordered sibling chain. A detached node (no parent, no previous
// sibling) is the head of a chain its holder owns: releasing it frees it, its subtree and the nodes
// chained after it. Attaching a node hands it to its new parent.
//
// Text is UTF-16. Text going in is a pointer and a length in code units (-1: up to the terminating
// zero). Text stored in a node comes out as a pointer and a length that stay valid until that node is
// changed or released. Text the store builds (the text form) comes out in a std::u16string.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

struct metaTreeNodeS;                // defined by the store; callers only hold and compare handles
using metaTreePtrT = metaTreeNodeS*; // null = no node

using metaStatusT = uint32_t;
inline constexpr metaStatusT metaOk = 0;
inline constexpr metaStatusT metaNotSupported = 1;    // a search or compare mode the store does not know
inline constexpr metaStatusT metaInvalidArgument = 2; // a null node or out pointer, a bad length
inline constexpr metaStatusT metaWrongKind = 3;       // the node's kind does not allow the operation
inline constexpr metaStatusT metaBadStructure = 4;    // not a detached chain, or a node into its own tree
inline constexpr metaStatusT metaUnreadable = 5;      // text that is not in the text form
inline constexpr metaStatusT metaFileError = 6;       // a file that could not be written

// Modes of the searches and of the comparison (the only ones there are).
inline constexpr int32_t metaFindNthNode = 7; // findByNumber: the n-th node of the chain, from 0
inline constexpr int32_t metaMatchProbe = 1;  // findMatching: same value, holds the probe's children
inline constexpr int32_t metaCompareDeep = 1; // compareNodes: same value, equal children in order

// Options of the text writers.
inline constexpr int32_t metaTextOnlyNode = 1; // option 1: this node and its subtree (0: also the
                                               // nodes chained after it)
inline constexpr int32_t metaTextIndented = 1; // option 2: one node per line, indented (0: one line)

// One node of a tree built in one call (createTree): its depth (0 for the nodes of the chain built,
// one more than its parent's for a child; the parent is the nearest earlier node one level up), its
// kind and its value (the name or string characters, or the number).
enum class metaNodeKindE : uint32_t { name = 0, string = 1, integer = 2, real = 3, variant = 4 };
struct metaTreeNodeDescS {
    int32_t depth = 0;
    metaNodeKindE kind = metaNodeKindE::name;
    std::u16string_view text;
    int32_t integer = 0;
    double real = 0.0;
};

// What readChildren tells of a node: its kind, its text (a name token's or a string's characters,
// valid as nodeName's and nodeString's are), its number (an int's or a double's) and its first child.
struct metaNodeInfoS {
    metaTreePtrT node = nullptr; // null: no node
    metaNodeKindE kind = metaNodeKindE::name;
    std::u16string_view text;
    double number = 0.0;
    metaTreePtrT first = nullptr;
};
// A child, and the first child it holds (a member and its value).
struct metaChildInfoS {
    metaNodeInfoS child;
    metaNodeInfoS value;
};

// A variant value held by a variant node. The kind codes are those of the framework's variants.
enum class metaVariantKindE : uint32_t { empty = 0, boolean = 1, integer = 2, real = 3, string = 4 };

struct metaVariantS {
    metaVariantKindE kind = metaVariantKindE::empty;
    bool boolean = false;
    int32_t integer = 0;
    double real = 0.0;
    std::u16string string;

    static metaVariantS fromBool(bool v) {
        metaVariantS r;
        r.kind = metaVariantKindE::boolean;
        r.boolean = v;
        return r;
    }
    static metaVariantS fromInt(int32_t v) {
        metaVariantS r;
        r.kind = metaVariantKindE::integer;
        r.integer = v;
        return r;
    }
    static metaVariantS fromDouble(double v) {
        metaVariantS r;
        r.kind = metaVariantKindE::real;
        r.real = v;
        return r;
    }
    static metaVariantS fromString(std::u16string v) {
        metaVariantS r;
        r.kind = metaVariantKindE::string;
        r.string = std::move(v);
        return r;
    }

    // Same kind and same value; doubles compare by their bits (so a NaN equals itself, -0.0 is not 0.0),
    // the fields the kind does not use are ignored.
    friend bool operator==(const metaVariantS& a, const metaVariantS& b) {
        if (a.kind != b.kind) return false;
        switch (a.kind) {
        case metaVariantKindE::empty:
            return true;
        case metaVariantKindE::boolean:
            return a.boolean == b.boolean;
        case metaVariantKindE::integer:
            return a.integer == b.integer;
        case metaVariantKindE::real:
            return std::memcmp(&a.real, &b.real, sizeof(double)) == 0;
        case metaVariantKindE::string:
            return a.string == b.string;
        }
        return false;
    }
};

class metaTreeApi {
public:
    // Counts every change of any node; reads never move it. Atomic: callable without a lock.
    virtual metaStatusT changeStamp(uint32_t* stamp) = 0;

    // --- Detached nodes, the caller's until attached.
    // The root is the first node of the text's top-level chain; null for unreadable or empty text.
    virtual metaStatusT parseText(const char16_t* text, int32_t length, metaTreePtrT* root) = 0;
    virtual metaStatusT createNameToken(const char16_t* name, int32_t length, metaTreePtrT* node) = 0;
    virtual metaStatusT createNamedNode(const char16_t* name, int32_t length, metaTreePtrT* node) = 0;
    // Attached at once: position counts the parent's children from 0; -1 (or any position past the
    // last child) appends.
    virtual metaStatusT createNamedChild(metaTreePtrT parent, const char16_t* key, int32_t length,
                                         int32_t position, metaTreePtrT* child) = 0;
    virtual metaStatusT createIntNode(int32_t value, metaTreePtrT* node) = 0;
    virtual metaStatusT createDoubleNode(double value, metaTreePtrT* node) = 0;
    virtual metaStatusT createStringNode(const char16_t* text, int32_t length, metaTreePtrT* node) = 0;
    // A variant node holding the empty variant.
    virtual metaStatusT createEmpty(metaTreePtrT* node) = 0;
    // A detached chain head: it, its subtree and its chain. Any other node: unlinked, then it and its
    // subtree.
    virtual metaStatusT releaseNode(metaTreePtrT node) = 0;

    // --- Navigation.
    virtual metaStatusT firstChild(metaTreePtrT node, metaTreePtrT* child) = 0;
    virtual metaStatusT nextSibling(metaTreePtrT node, metaTreePtrT* sibling) = 0;
    virtual metaStatusT previousSibling(metaTreePtrT node, metaTreePtrT* sibling) = 0;
    virtual metaStatusT parentNode(metaTreePtrT node, metaTreePtrT* parent) = 0;
    // The node and those chained after it; 0 for no node.
    virtual metaStatusT chainLength(metaTreePtrT node, int32_t* count) = 0;

    // --- Values. The tests answer 1 or 0. Value setters turn any value node into their kind; they
    // refuse name tokens (metaWrongKind). renameNode works on name tokens only.
    virtual metaStatusT nodeIsNameToken(metaTreePtrT node, int32_t* yes) = 0;
    virtual metaStatusT nodeName(metaTreePtrT node, const char16_t** text, int32_t* length) = 0;
    virtual metaStatusT renameNode(metaTreePtrT node, const char16_t* name, int32_t length) = 0;
    virtual metaStatusT nodeIsString(metaTreePtrT node, int32_t* yes) = 0;
    virtual metaStatusT nodeString(metaTreePtrT node, const char16_t** text, int32_t* length) = 0;
    virtual metaStatusT setNodeString(metaTreePtrT node, const char16_t* text, int32_t length) = 0;
    virtual metaStatusT nodeIsNumber(metaTreePtrT node, int32_t* yes) = 0;
    virtual metaStatusT nodeNumber(metaTreePtrT node, double* value) = 0;
    virtual metaStatusT setNodeInt(metaTreePtrT node, int32_t value) = 0;
    virtual metaStatusT setNodeDouble(metaTreePtrT node, double value) = 0;
    virtual metaStatusT nodeIsVariant(metaTreePtrT node, int32_t* yes) = 0;
    virtual metaStatusT nodeVariant(metaTreePtrT node, metaVariantS* value) = 0;
    virtual metaStatusT setNodeVariant(metaTreePtrT node, const metaVariantS* value) = 0;
    // The target takes the source's kind and value (a name token's name); its children stay. A target
    // with children only takes a name token's value.
    virtual metaStatusT copyNodeValue(metaTreePtrT target, metaTreePtrT source) = 0;

    // --- Structure. The node handed in is a detached chain head; its whole chain moves. Parents are
    // name tokens, and no node goes into its own tree.
    virtual metaStatusT appendChain(metaTreePtrT parent, metaTreePtrT node) = 0;
    virtual metaStatusT insertAfter(metaTreePtrT node, metaTreePtrT sibling) = 0;
    virtual metaStatusT insertBefore(metaTreePtrT node, metaTreePtrT sibling) = 0;
    // As insertAfter; the name callers use while they chain detached nodes.
    virtual metaStatusT linkAfter(metaTreePtrT node, metaTreePtrT previous) = 0;
    // The value chain becomes the member's first child(ren), before any it has.
    virtual metaStatusT attachValue(metaTreePtrT member, metaTreePtrT value) = 0;
    // Cuts the node out of its parent and chain; it is then a detached node of its own.
    virtual metaStatusT unlinkNode(metaTreePtrT node, metaTreePtrT* detached) = 0;
    virtual metaStatusT clearChildren(metaTreePtrT node) = 0;

    // --- Detached copies. Copies get identities of their own and keep the source's locations.
    virtual metaStatusT copyShallow(metaTreePtrT node, metaTreePtrT* copy) = 0; // without children
    virtual metaStatusT copySingle(metaTreePtrT node, metaTreePtrT* copy) = 0;  // with its subtree
    virtual metaStatusT copyChain(metaTreePtrT node, metaTreePtrT* copy) = 0;   // and the nodes after it

    // Unique per store and never 0; serials are the low 32 bits of the identity; the location is the
    // line of the parsed text on which the node began (1 = first line), 0 for nodes made otherwise.
    virtual metaStatusT nodeIdentity(metaTreePtrT node, uint64_t* identity) = 0;
    virtual metaStatusT nodeSerial(metaTreePtrT node, int32_t* serial) = 0;
    virtual metaStatusT nodeLocation(metaTreePtrT node, uint32_t* location) = 0;

    // --- Search and comparison.
    virtual metaStatusT findByNumber(metaTreePtrT first, int32_t number, int32_t mode,
                                     metaTreePtrT* found) = 0;
    virtual metaStatusT findMatching(metaTreePtrT probe, metaTreePtrT first, int32_t mode,
                                     metaTreePtrT* found) = 0;
    virtual metaStatusT compareNodes(metaTreePtrT a, metaTreePtrT b, int32_t mode, int32_t* equal) = 0;

    // --- Text form. writeText and valueText replace the text; appendOwnText appends to it.
    virtual metaStatusT writeText(metaTreePtrT node, std::u16string* text, int32_t option1,
                                  int32_t option2) = 0;
    // What the node holds: a value node's literal, a name token's children (option 1 has no effect).
    virtual metaStatusT valueText(metaTreePtrT node, std::u16string* text, int32_t option1,
                                  int32_t option2) = 0;
    // The text form in UTF-8; written is 1 when the whole file was written, else 0.
    virtual metaStatusT writeTextFile(metaTreePtrT node, const char16_t* path, int32_t length,
                                      int32_t option1, int32_t option2, int32_t* written) = 0;
    // The node's own literal, without its children.
    virtual metaStatusT appendOwnText(metaTreePtrT node, std::u16string* text) = 0;

    // --- Bulk building and accounting.
    // A detached chain of the nodes given in pre-order (metaTreeNodeDescS), built in one call. The
    // first node has depth 0 and each next one at most one level deeper than the one before it,
    // which must then be a name token; otherwise nothing is built (metaBadStructure). count >= 1;
    // variants are not built this way (metaInvalidArgument).
    virtual metaStatusT createTree(const metaTreeNodeDescS* nodes, int32_t count, metaTreePtrT* head) = 0;
    // The children of node in order, each with its first child, read under one lock: the first
    // capacity of them go to out; count is the number of children (more than capacity when out was
    // too small).
    virtual metaStatusT readChildren(metaTreePtrT node, metaChildInfoS* out, int32_t capacity,
                                     int32_t* count) = 0;
    // The nodes of this store made and not yet released, attached or detached.
    virtual metaStatusT liveNodeCount(int64_t* count) = 0;
    // Counts the changes of the node's own chain of children: a child linked in or cut out
    // (attached, inserted, unlinked, released), the children cleared. Changes anywhere else, values
    // included, leave it, so a walk over the children checks it instead of changeStamp. A store
    // without a count of its own answers changeStamp, which moves at least as often.
    virtual metaStatusT childChanges(metaTreePtrT node, uint32_t* count) {
        (void)node;
        return changeStamp(count);
    }

protected:
    ~metaTreeApi() = default; // the store is never deleted through this interface
};

// The export of the "TviaMetaApi" module: fills the cell with the process-wide store.
extern "C" void getIMetaTreeApi(metaTreeApi** api);
