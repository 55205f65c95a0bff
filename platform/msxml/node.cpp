// Node objects: elements, attributes and the other node kinds, child lists and attribute maps.
#include "platform/msxml/dom.h"
#include "platform/msxml/utf8_text.h"

#include "platform/base/entry_guard.h"
#include "platform/com/errorinfo.h"
#include "platform/com/utf16.h"

#include <new>
#include <string>
#include <vector>

namespace platform::msxml {

// ---------------------------------------------------------------------------------------------
// What a node is called, holds and reads as

DOMNodeType TypeOf(const NodeRef& ref) {
    // This test must come first: a NodeRef for an attribute also carries the element it sits on,
    // so asking the node for its type would report the attribute as an element.
    if (ref.IsAttribute()) return NODE_ATTRIBUTE;
    switch (ref.node.type()) {
    case pugi::node_element:
        return NODE_ELEMENT;
    case pugi::node_pcdata:
        return NODE_TEXT;
    case pugi::node_cdata:
        return NODE_CDATA_SECTION;
    case pugi::node_comment:
        return NODE_COMMENT;
    // pugixml keeps the XML declaration as a kind of its own, while callers here see it as a
    // processing instruction. ValueOf and TextUtf8 must therefore ask pugixml's type, not this
    // one, when they need to tell the two apart.
    case pugi::node_pi:
    case pugi::node_declaration:
        return NODE_PROCESSING_INSTRUCTION;
    case pugi::node_document:
        return NODE_DOCUMENT;
    case pugi::node_doctype:
        return NODE_DOCUMENT_TYPE;
    default:
        return NODE_INVALID;
    }
}

// Returns a newly allocated BSTR that the caller must free. The kinds without a name in the source
// get the fixed DOM names, and the others give their UTF-8 name converted.
BSTR NameOf(const NodeRef& ref) {
    if (ref.IsAttribute()) return MakeBstr(ref.attribute.name());
    switch (ref.node.type()) {
    case pugi::node_pcdata:
        return SysAllocString(u"#text");
    case pugi::node_cdata:
        return SysAllocString(u"#cdata-section");
    case pugi::node_comment:
        return SysAllocString(u"#comment");
    case pugi::node_document:
        return SysAllocString(u"#document");
    default:
        return MakeBstr(ref.node.name()); // elements, PI targets ("xml" for the declaration)
    }
}

// True for attributes, text, CDATA, comments and processing instructions, the declaration
// included. An empty comment still has a value, so this is not the same as asking whether ValueOf
// gives any text.
bool HasValue(const NodeRef& ref) {
    const DOMNodeType t = TypeOf(ref);
    return t != NODE_ELEMENT && t != NODE_DOCUMENT && t != NODE_INVALID && t != NODE_DOCUMENT_TYPE;
}

namespace {

// The declaration's pseudo-attributes as written: version="1.0" encoding="UTF-8".
std::string DeclarationText(pugi::xml_node declaration) {
    std::string text;
    for (pugi::xml_attribute a : declaration.attributes()) {
        // The space goes in front of each pair but the first, so the text has none at either end.
        // A declaration without attributes gives an empty string.
        if (!text.empty()) text += ' ';
        text += a.name();
        text += "=\"";
        text += a.value();
        text += '"';
    }
    return text;
}

// Drops XML white space from the front of the first pieces and the back of the last ones.
void TrimPieces(std::vector<std::string_view>& pieces) {
    // Only the views are narrowed, the text they point to stays as it is. A piece that was all
    // white space is dropped and trimming carries on into its neighbour: {"  ", " a ", "b\n",
    // "\t"} becomes {"a ", "b"}, which joins to "a b". Space between the first and last visible
    // characters is kept.
    size_t first = 0;
    while (first < pieces.size()) {
        std::string_view& p = pieces[first];
        while (!p.empty() && IsXmlSpace(p.front()))
            p.remove_prefix(1);
        if (!p.empty()) break;
        ++first;
    }
    // When every piece was white space, first equals the size, so this empties the vector and the
    // loop below does not run.
    pieces.erase(pieces.begin(), pieces.begin() + static_cast<std::ptrdiff_t>(first));
    while (!pieces.empty()) {
        std::string_view& p = pieces.back();
        while (!p.empty() && IsXmlSpace(p.back()))
            p.remove_suffix(1);
        if (!p.empty()) break;
        pieces.pop_back();
    }
}

// Text and CDATA below a node, in document order.
void CollectText(pugi::xml_node root, std::vector<std::string_view>& pieces) {
    // Walks the subtree with parent and sibling links instead of recursion, so deep nesting costs
    // no stack. The pieces are views into the tree's own storage and are good only while the tree
    // lives.
    pugi::xml_node n = root.first_child();
    while (n) {
        const pugi::xml_node_type t = n.type();
        if (t == pugi::node_pcdata || t == pugi::node_cdata) {
            pieces.emplace_back(n.value());
        } else if (t == pugi::node_element && n.first_child()) {
            // Goes down only when there is a child. An empty element falls through to the climb
            // below, like a leaf.
            n = n.first_child();
            continue;
        }
        // Climbs until some ancestor has a next sibling. For <a><b>x</b>y</a> read from a, x has
        // none, so the walk climbs to b and steps to y; after y it reaches a and returns. Stopping
        // at root keeps the text of root's own siblings out of the result.
        while (!n.next_sibling() && n != root) {
            n = n.parent();
            if (n == root) return;
        }
        if (n == root) return;
        n = n.next_sibling();
    }
}

} // namespace

BSTR ValueOf(const NodeRef& ref) {
    if (ref.IsAttribute()) return MakeBstr(ref.attribute.value());
    // pugixml holds the declaration's content as attributes and leaves its value empty, so the
    // text has to be put together again.
    if (ref.node.type() == pugi::node_declaration) return MakeBstr(DeclarationText(ref.node));
    // Elements and documents reach this line too and give an empty string; HasValue is what tells
    // them from a node whose value happens to be empty.
    return MakeBstr(ref.node.value());
}

BSTR TextOf(const Tree& tree, const NodeRef& ref) {
    switch (TypeOf(ref)) {
    case NODE_ELEMENT:
    case NODE_DOCUMENT: {
        std::vector<std::string_view> pieces;
        CollectText(ref.node, pieces);
        // Trimming works on the whole list, not on each piece, so white space next to an inner tag
        // survives: <a> x <b>y</b> </a> reads as "x y".
        if (!tree.preserveWhiteSpace) TrimPieces(pieces);
        return MakeBstr(pieces.data(), pieces.size());
    }
    case NODE_TEXT: {
        // A list of one lets a text node share the trimming used for elements. Text that is all
        // white space leaves the list empty and so reads as empty.
        std::vector<std::string_view> pieces{std::string_view(ref.node.value())};
        if (!tree.preserveWhiteSpace) TrimPieces(pieces);
        return MakeBstr(pieces.data(), pieces.size());
    }
    default:
        // CDATA is trimmed as part of an element but not when read by itself: with <a><![CDATA[ x
        // ]]></a> the element gives "x" and the CDATA node gives " x ".
        return ValueOf(ref); // attributes, CDATA, comments and instructions as they stand
    }
}

namespace {

// Reaches the pugixml handles through INodeAccess, so a node object that does not offer that
// interface is turned down with E_NOINTERFACE.
HRESULT TextUtf8(IXMLDOMNode* node, Utf8Text* out) {
    INodeAccess* access = nullptr;
    if (FAILED(node->QueryInterface(IID_INodeAccess, reinterpret_cast<void**>(&access))) || !access)
        return E_NOINTERFACE;
    Tree* tree = access->AccessTree();
    // The handles are copied out before the interface is released. From here on the caller's own
    // reference to the node has to keep the tree alive.
    const NodeRef ref = access->AccessRef();
    access->Release();
    if (!tree) return E_NOINTERFACE;
    // The same pieces TextOf joins into a BSTR.
    std::vector<std::string_view> pieces;
    // Does double duty: it holds the declaration's text when there is one, and otherwise starts
    // empty and becomes the buffer for joining the pieces.
    std::string declaration;
    switch (TypeOf(ref)) {
    case NODE_ELEMENT:
    case NODE_DOCUMENT:
        CollectText(ref.node, pieces);
        if (!tree->preserveWhiteSpace) TrimPieces(pieces);
        break;
    case NODE_TEXT:
        pieces.emplace_back(ref.node.value());
        if (!tree->preserveWhiteSpace) TrimPieces(pieces);
        break;
    default:
        if (ref.IsAttribute()) {
            pieces.emplace_back(ref.attribute.value());
        } else if (ref.node.type() == pugi::node_declaration) {
            // No piece is added here, since a view of this local string would dangle after the
            // return. With pieces empty, control goes to the joining path below, which moves the
            // string into shared storage.
            declaration = DeclarationText(ref.node);
        } else {
            pieces.emplace_back(ref.node.value());
        }
        break;
    }
    // The common case of a single piece needs no copy: the result points straight into the tree
    // and its owner holds a reference on that tree. The reference is taken before the shared_ptr
    // is made, because the deleter gives it back even if making the shared_ptr throws.
    if (pieces.size() == 1) {
        tree->AddRef();
        out->owner = std::shared_ptr<const void>(
            tree, [](const void* t) { static_cast<Tree*>(const_cast<void*>(t))->Release(); });
        out->text = pieces.front();
        return S_OK;
    }
    // With no pieces and no declaration this leaves an empty string, so a node without text still
    // succeeds.
    for (const std::string_view piece : pieces)
        declaration += piece;
    auto joined = std::make_shared<const std::string>(std::move(declaration));
    // The view is taken while joined still points to the string, as the move on the next line
    // leaves joined null. Moving the pointer does not move the characters, so the view stays good
    // for as long as the owner is held.
    out->text = *joined;
    out->owner = std::move(joined);
    return S_OK;
}

} // namespace

HRESULT GetTextUtf8(IXMLDOMNode* node, Utf8Text* out) {
    if (!node || !out) return E_INVALIDARG;
    // The view is cleared before its owner, so it never points at storage that has been let go. A
    // result object can thus be used again for another node.
    out->text = {};
    out->owner.reset();
    const HRESULT hr = platform::GuardEntry([&] { return TextUtf8(node, out); });
    // On failure the caller gets an empty result, whatever was filled in before the error.
    if (FAILED(hr)) {
        out->text = {};
        out->owner.reset();
    }
    return hr;
}

// Picks the text for the error information: the given description if there is one, else the
// system's message for hr, else an empty string.
HRESULT Failure(HRESULT hr, REFIID iid, const char16_t* description) {
    std::u16string text;
    if (description) {
        text = description;
    } else if (const char* system = com::SystemMessage(hr)) {
        text = com::Utf8ToUtf16(system);
    }
    return com::ReportError(hr, iid, u"msxml6.dll", text.c_str());
}

// ---------------------------------------------------------------------------------------------
// Node classes

class ElementNode;
class AttributeNode;
class PlainNode;
class ChildList;
class AttributeMap;
// The classes below take the addresses of these tables as template arguments, while the tables are
// built from methods of the finished classes, so they have to be declared first. Without extern
// each line would define its table instead of declaring it.
extern const com::DispatchTable kElementTable;
extern const com::DispatchTable kAttributeTable;
extern const com::DispatchTable kNodeTable;
extern const com::DispatchTable kListTable;
extern const com::DispatchTable kMapTable;

namespace {

// The attribute of an element with exactly this name (prefix included).
pugi::xml_attribute FindAttribute(pugi::xml_node element, BSTR name) {
    // A null BSTR usually stands for an empty string; here it simply matches nothing.
    if (!name) return pugi::xml_attribute();
    // The wanted name is converted once and compared as UTF-8 bytes, so case matters. The length
    // comes from the BSTR's prefix, not from a terminator.
    const std::string wanted = com::Utf16ToUtf8(std::u16string_view(name, SysStringLen(name)));
    for (pugi::xml_attribute a : element.attributes())
        if (wanted == a.name()) return a;
    return pugi::xml_attribute();
}

} // namespace

// An element object is a view of the parsed tree. Lookups by name go through FindAttribute and
// return S_FALSE when there is no such attribute, so callers must not take a success code as proof
// that one was found.
class ElementNode final : public NodeBase<IXMLDOMElement, &kElementTable, ElementNode> {
public:
    using NodeBase::NodeBase;

    HRESULT STDMETHODCALLTYPE get_tagName(BSTR* name) override { return get_nodeName(name); }
    HRESULT STDMETHODCALLTYPE getAttribute(BSTR name, VARIANT* value) override {
        if (!value) return Failure(E_INVALIDARG, IID_IXMLDOMElement);
        // Overwrites the VARIANT without freeing what it held, as suits a pure output parameter. A
        // caller passing a used one must clear it first.
        VariantInit(value);
        const pugi::xml_attribute a = FindAttribute(ref_.node, name);
        if (!a) {
            // A missing attribute gives VT_NULL with S_FALSE, while one written as a="" gives an
            // empty string with S_OK.
            value->vt = VT_NULL;
            return S_FALSE;
        }
        // The type is set only once the string exists. If the allocation fails the VARIANT is
        // still VT_EMPTY, and clearing it does no harm.
        value->bstrVal = MakeBstr(a.value());
        if (!value->bstrVal) return Failure(E_OUTOFMEMORY, IID_IXMLDOMElement);
        value->vt = VT_BSTR;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE setAttribute(BSTR, VARIANT) override { return ReadOnly(); }
    HRESULT STDMETHODCALLTYPE removeAttribute(BSTR) override { return ReadOnly(); }
    HRESULT STDMETHODCALLTYPE getAttributeNode(BSTR name, IXMLDOMAttribute** node) override {
        if (!node) return Failure(E_INVALIDARG, IID_IXMLDOMElement);
        const pugi::xml_attribute a = FindAttribute(ref_.node, name);
        *node = a ? WrapAttribute(tree_, ref_.node, a) : nullptr;
        // Null has two meanings here: a null object for an attribute that was found means memory
        // ran out, while null without an attribute is just "not there".
        if (a && !*node) return Failure(E_OUTOFMEMORY, IID_IXMLDOMElement);
        return *node ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE setAttributeNode(IXMLDOMAttribute*, IXMLDOMAttribute** out) override {
        return ReadOnly(out);
    }
    HRESULT STDMETHODCALLTYPE removeAttributeNode(IXMLDOMAttribute*, IXMLDOMAttribute** out) override {
        return ReadOnly(out);
    }
    HRESULT STDMETHODCALLTYPE getElementsByTagName(BSTR, IXMLDOMNodeList** list) override {
        return NotOffered(list);
    }
    HRESULT STDMETHODCALLTYPE normalize() override { return S_OK; } // parsed text is already merged
};

class AttributeNode final : public NodeBase<IXMLDOMAttribute, &kAttributeTable, AttributeNode> {
public:
    using NodeBase::NodeBase;

    HRESULT STDMETHODCALLTYPE get_name(BSTR* name) override { return get_nodeName(name); }
    HRESULT STDMETHODCALLTYPE get_value(VARIANT* value) override { return get_nodeValue(value); }
    HRESULT STDMETHODCALLTYPE put_value(VARIANT) override { return ReadOnly(); }
};

// Text, CDATA, comments and processing instructions.
class PlainNode final : public NodeBase<IXMLDOMNode, &kNodeTable, PlainNode> {
public:
    using NodeBase::NodeBase;
};

// Common parts of the two collections: reference counts, the tree, error information. Item is the
// handle the collection walks (a child node or an attribute).
template <class Interface, const com::DispatchTable* kTable, class Self, class Item>
class Collection : public com::Object<com::DispatchImpl<Self, Interface, kTable>, ISupportErrorInfo> {
public:
    // pugixml handles are bare pointers into the tree, so the collection holds a reference on the
    // tree for its whole life and can outlast the node it was asked from.
    Collection(Tree* tree, pugi::xml_node owner) : tree_(tree), owner_(owner) { tree_->AddRef(); }
    ~Collection() override { tree_->Release(); }
    Collection(const Collection&) = delete;
    Collection& operator=(const Collection&) = delete;

    HRESULT STDMETHODCALLTYPE InterfaceSupportsErrorInfo(REFIID riid) override {
        return riid == kTable->Iid() ? S_OK : S_FALSE;
    }

    // --- by index and in sequence, with the last position kept (the DOM does not change)
    HRESULT STDMETHODCALLTYPE get_item(LONG index, IXMLDOMNode** item) override {
        if (!item) return Failure(E_INVALIDARG, kTable->Iid());
        *item = nullptr;
        // An index out of range is not an error: the item is null and the result S_FALSE, which is
        // also how nextNode signals the end.
        if (index < 0 || index >= Length()) return S_FALSE;
        // Siblings are linked, not indexed, so the last position is kept to make a forward loop
        // cheap. After item 5, item 7 takes two steps; item 2 lies behind the cursor and starts
        // again from the first.
        if (!cursor_ || index < cursorIndex_) {
            cursor_ = Self::First(owner_);
            cursorIndex_ = 0;
        }
        // The check against Length above guarantees that the cursor does not run off the end.
        while (cursorIndex_ < index) {
            cursor_ = Self::Next(cursor_);
            ++cursorIndex_;
        }
        *item = static_cast<Self*>(this)->Make(cursor_);
        return *item ? S_OK : Failure(E_OUTOFMEMORY, kTable->Iid());
    }
    HRESULT STDMETHODCALLTYPE get_length(LONG* length) override {
        if (!length) return Failure(E_INVALIDARG, kTable->Iid());
        *length = Length();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE nextNode(IXMLDOMNode** item) override {
        if (!item) return Failure(E_INVALIDARG, kTable->Iid());
        *item = nullptr;
        // The sequence has its own counter, so calls to get_item between two nextNode calls move
        // the cursor but do not skip or repeat items.
        const HRESULT hr = get_item(next_, item);
        // At the end the counter stays put, and further calls keep returning S_FALSE until reset.
        // After a failure to make the object, the next call tries the same item again.
        if (hr == S_OK) ++next_;
        return hr;
    }
    HRESULT STDMETHODCALLTYPE reset() override {
        next_ = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get__newEnum(IUnknown** out) override {
        if (out) *out = nullptr;
        return Failure(E_NOTIMPL, kTable->Iid());
    }

protected:
    LONG Length() {
        // Counted on first use and kept, which holds only because the tree does not change.
        if (length_ < 0) {
            LONG n = 0;
            // The count stops at the largest LONG; wrapping to a negative number would read as
            // "not counted yet".
            for (auto i = Self::First(owner_); i; i = Self::Next(i))
                if (n < 0x7FFFFFFF) ++n;
            length_ = n;
        }
        return length_;
    }

    Tree* tree_;
    pugi::xml_node owner_;

private:
    // Negative means not counted yet; zero is a real length.
    LONG length_ = -1;
    Item cursor_{};
    // Index of the item cursor_ stands on, meaningful only once cursor_ is set. The two must be
    // changed together.
    LONG cursorIndex_ = 0;
    // Index of the item nextNode returns next; reset changes this alone and leaves the cursor to
    // get_item.
    LONG next_ = 0;
};

// Gives Collection the three operations it calls through Self: First, Next and Make. First and
// Next must yield a handle that tests false at the end, since the counting loop stops on that.
class ChildList final : public Collection<IXMLDOMNodeList, &kListTable, ChildList, pugi::xml_node> {
public:
    using Collection::Collection;
    static pugi::xml_node First(pugi::xml_node owner) { return owner.first_child(); }
    static pugi::xml_node Next(pugi::xml_node n) { return n.next_sibling(); }
    IXMLDOMNode* Make(pugi::xml_node n) { return Wrap(tree_, n); }
};

class AttributeMap final
    : public Collection<IXMLDOMNamedNodeMap, &kMapTable, AttributeMap, pugi::xml_attribute> {
public:
    using Collection::Collection;
    static pugi::xml_attribute First(pugi::xml_node owner) { return owner.first_attribute(); }
    static pugi::xml_attribute Next(pugi::xml_attribute a) { return a.next_attribute(); }
    // The owning element goes along because an attribute's NodeRef needs both handles.
    IXMLDOMNode* Make(pugi::xml_attribute a) { return WrapAttribute(tree_, owner_, a); }

    HRESULT STDMETHODCALLTYPE getNamedItem(BSTR name, IXMLDOMNode** item) override {
        if (!item) return Failure(E_INVALIDARG, IID_IXMLDOMNamedNodeMap);
        const pugi::xml_attribute a = FindAttribute(owner_, name);
        *item = a ? Make(a) : nullptr;
        // Tells a found attribute whose object could not be made from a name that is not there, as
        // getAttributeNode does.
        if (a && !*item) return Failure(E_OUTOFMEMORY, IID_IXMLDOMNamedNodeMap);
        return *item ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE setNamedItem(IXMLDOMNode*, IXMLDOMNode** out) override { return ReadOnly(out); }
    HRESULT STDMETHODCALLTYPE removeNamedItem(BSTR, IXMLDOMNode** out) override { return ReadOnly(out); }
    HRESULT STDMETHODCALLTYPE getQualifiedItem(BSTR, BSTR, IXMLDOMNode** out) override {
        if (out) *out = nullptr;
        return Failure(E_NOTIMPL, IID_IXMLDOMNamedNodeMap);
    }
    HRESULT STDMETHODCALLTYPE removeQualifiedItem(BSTR, BSTR, IXMLDOMNode** out) override {
        return ReadOnly(out);
    }

private:
    // Nulls the output before failing, so a caller that ignores the result does not use a stale
    // pointer.
    HRESULT ReadOnly(IXMLDOMNode** out) {
        if (out) *out = nullptr;
        return Failure(E_NOTIMPL, IID_IXMLDOMNamedNodeMap, u"This document cannot be changed.\r\n");
    }
};

// ---------------------------------------------------------------------------------------------
// Making node objects

IXMLDOMNode* Wrap(Tree* tree, pugi::xml_node node) {
    if (!node) return nullptr;
    const NodeRef ref{node, pugi::xml_attribute()};
    switch (node.type()) {
    case pugi::node_element:
        return new (std::nothrow) ElementNode(tree, ref);
    // The document node gets no new wrapper: the tree's owning document object stands for it. The
    // result is null when the tree has no owner, so null from Wrap does not always mean that
    // memory ran out.
    case pugi::node_document: {
        IXMLDOMDocument* owner = tree->Owner();
        return owner ? static_cast<IXMLDOMNode*>(owner) : nullptr;
    }
    // Text, CDATA, comments, instructions, the declaration and the doctype share one class, since
    // TypeOf, NameOf and ValueOf work out the differences from the handle.
    default:
        return new (std::nothrow) PlainNode(tree, ref);
    }
}

IXMLDOMAttribute* WrapAttribute(Tree* tree, pugi::xml_node element, pugi::xml_attribute attribute) {
    // An empty attribute handle is not caught here, unlike in Wrap, so callers test it first. Null
    // means that memory ran out.
    return new (std::nothrow) AttributeNode(tree, NodeRef{element, attribute});
}

IXMLDOMNodeList* MakeChildList(Tree* tree, pugi::xml_node parent) {
    return new (std::nothrow) ChildList(tree, parent);
}

IXMLDOMNamedNodeMap* MakeAttributeMap(Tree* tree, pugi::xml_node element) {
    return new (std::nothrow) AttributeMap(tree, element);
}

// ---------------------------------------------------------------------------------------------
// Calls by name

namespace {
using com::DispatchOf;
using com::kDispatchResult;

const com::DispatchMember kNodeMembers[] = {WQ5_MSXML_NODE_MEMBERS(PlainNode)};
const com::DispatchMember kElementMembers[] = {
    WQ5_MSXML_NODE_MEMBERS(ElementNode),
    DispatchOf<ElementNode>::Get<&ElementNode::get_tagName>(u"tagName", 97),
    DispatchOf<ElementNode>::Method<&ElementNode::getAttribute>(u"getAttribute", 99, kDispatchResult),
    DispatchOf<ElementNode>::Method<&ElementNode::getAttributeNode>(u"getAttributeNode", 102,
                                                                    kDispatchResult),
};
const com::DispatchMember kAttributeMembers[] = {
    WQ5_MSXML_NODE_MEMBERS(AttributeNode),
    DispatchOf<AttributeNode>::Get<&AttributeNode::get_name>(u"name", 118),
    DispatchOf<AttributeNode>::Get<&AttributeNode::get_value>(u"value", 120),
};
// DISPID_VALUE makes item the default member, so a script can write list(0) for list.item(0).
const com::DispatchMember kListMembers[] = {
    DispatchOf<ChildList>::Get<&ChildList::get_item>(u"item", DISPID_VALUE),
    DispatchOf<ChildList>::Get<&ChildList::get_length>(u"length", 74),
    DispatchOf<ChildList>::Method<&ChildList::nextNode>(u"nextNode", 76, kDispatchResult),
    DispatchOf<ChildList>::Method<&ChildList::reset>(u"reset", 77),
};
const com::DispatchMember kMapMembers[] = {
    DispatchOf<AttributeMap>::Method<&AttributeMap::getNamedItem>(u"getNamedItem", 83, kDispatchResult),
    DispatchOf<AttributeMap>::Get<&AttributeMap::get_item>(u"item", DISPID_VALUE),
    DispatchOf<AttributeMap>::Get<&AttributeMap::get_length>(u"length", 74),
    DispatchOf<AttributeMap>::Method<&AttributeMap::nextNode>(u"nextNode", 76, kDispatchResult),
    DispatchOf<AttributeMap>::Method<&AttributeMap::reset>(u"reset", 77),
};
} // namespace

// The interface id given here is also the one Collection compares in InterfaceSupportsErrorInfo
// and puts in its error reports, so it must match the interface its class implements.
const com::DispatchTable kNodeTable(IID_IXMLDOMNode, u"IXMLDOMNode", kNodeMembers);
const com::DispatchTable kElementTable(IID_IXMLDOMElement, u"IXMLDOMElement", kElementMembers);
const com::DispatchTable kAttributeTable(IID_IXMLDOMAttribute, u"IXMLDOMAttribute", kAttributeMembers);
const com::DispatchTable kListTable(IID_IXMLDOMNodeList, u"IXMLDOMNodeList", kListMembers);
const com::DispatchTable kMapTable(IID_IXMLDOMNamedNodeMap, u"IXMLDOMNamedNodeMap", kMapMembers);

} // namespace platform::msxml
