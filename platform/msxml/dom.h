// The DOM's inner parts: the parsed tree shared by a document and its node objects, and the
// common implementation of IXMLDOMNode. Node objects are made on demand for each call that hands
// a node out; they hold the tree, so nodes stay valid after their document is released.
#pragma once

#include "platform/com/dispatch_table.h"
#include "platform/msxml/msxml.h"
#include "platform/msxml/text.h"

#include <pugixml.hpp>

#include <atomic>
#include <mutex>
#include <string_view>

namespace platform::msxml {

class DomDocument;

// One parse: the text (parsed in place, so names and values point into it) and the tree.
struct Tree {
    std::atomic<ULONG> refs{1};
    Buffer text;
    pugi::xml_document doc;
    bool preserveWhiteSpace = false;

    // The document object that made the tree, while it lives (parent of the top-level nodes).
    std::mutex ownerMutex;
    DomDocument* owner = nullptr;

    void AddRef() { ++refs; }
    void Release() {
        if (--refs == 0) delete this;
    }
    // A new reference on the owner document, or null when it is gone.
    IXMLDOMDocument* Owner();
};

// A node of a tree: an element, text, CDATA, comment, processing instruction or the document
// itself, or an attribute of an element.
struct NodeRef {
    pugi::xml_node node;
    pugi::xml_attribute attribute; // set for attribute nodes; node is then the element

    bool IsAttribute() const { return static_cast<bool>(attribute); }
};

// The tree and node behind a node object of this DOM (GetTextUtf8 reaches them through it).
// {6D0B7A51-3C2E-4F0B-9E77-5A1C0C4D2E91}
inline constexpr IID IID_INodeAccess{
    0x6D0B7A51, 0x3C2E, 0x4F0B, {0x9E, 0x77, 0x5A, 0x1C, 0x0C, 0x4D, 0x2E, 0x91}};
struct INodeAccess : IUnknown {
    virtual Tree* AccessTree() = 0;
    virtual const NodeRef& AccessRef() = 0;

protected:
    ~INodeAccess() = default;
};
WQ5_COM_INTERFACE(INodeAccess, IUnknown, IID_INodeAccess);

DOMNodeType TypeOf(const NodeRef& ref);
// A new node object for a node of the tree (the owner document for the document node);
// null for an empty node.
IXMLDOMNode* Wrap(Tree* tree, pugi::xml_node node);
IXMLDOMAttribute* WrapAttribute(Tree* tree, pugi::xml_node element, pugi::xml_attribute attribute);
IXMLDOMNodeList* MakeChildList(Tree* tree, pugi::xml_node parent);
IXMLDOMNamedNodeMap* MakeAttributeMap(Tree* tree, pugi::xml_node element);

// The node's name, value and text as BSTRs (null when memory runs out).
BSTR NameOf(const NodeRef& ref);
// Whether the node has a value (VT_NULL for elements and documents).
bool HasValue(const NodeRef& ref);
BSTR ValueOf(const NodeRef& ref);
BSTR TextOf(const Tree& tree, const NodeRef& ref);

// Sets the thread's error object for a failing DOM call and returns hr.
HRESULT Failure(HRESULT hr, REFIID iid, const char16_t* description = nullptr);

// IXMLDOMNode for Self, which implements Interface (IXMLDOMNode or an interface derived from it)
// and the further interfaces Extra.
template <class Interface, const com::DispatchTable* kTable, class Self, class... Extra>
class NodeBase : public com::Object<com::DispatchImpl<Self, Interface, kTable>, ISupportErrorInfo,
                                    INodeAccess, Extra...> {
public:
    NodeBase(Tree* tree, NodeRef ref) : tree_(tree), ref_(ref) {
        if (tree_) tree_->AddRef();
    }
    ~NodeBase() override {
        if (tree_) tree_->Release();
    }
    NodeBase(const NodeBase&) = delete;
    NodeBase& operator=(const NodeBase&) = delete;

    Tree* AccessTree() override { return tree_; }
    const NodeRef& AccessRef() override { return ref_; }
    HRESULT STDMETHODCALLTYPE InterfaceSupportsErrorInfo(REFIID riid) override {
        return riid == IID_IXMLDOMNode || riid == kTable->Iid() ? S_OK : S_FALSE;
    }

    // --- IXMLDOMNode
    HRESULT STDMETHODCALLTYPE get_nodeName(BSTR* name) override {
        if (!name) return Failure(E_INVALIDARG, kTable->Iid());
        *name = NameOf(ref_);
        return *name ? S_OK : Failure(E_OUTOFMEMORY, kTable->Iid());
    }
    HRESULT STDMETHODCALLTYPE get_nodeValue(VARIANT* value) override {
        if (!value) return Failure(E_INVALIDARG, kTable->Iid());
        VariantInit(value);
        if (!HasValue(ref_)) {
            value->vt = VT_NULL;
            return S_FALSE;
        }
        value->bstrVal = ValueOf(ref_);
        if (!value->bstrVal) return Failure(E_OUTOFMEMORY, kTable->Iid());
        value->vt = VT_BSTR;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_nodeValue(VARIANT) override { return ReadOnly(); }
    HRESULT STDMETHODCALLTYPE get_nodeType(DOMNodeType* type) override {
        if (!type) return Failure(E_INVALIDARG, kTable->Iid());
        *type = TypeOf(ref_);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_parentNode(IXMLDOMNode** parent) override {
        if (ref_.IsAttribute()) return Node(pugi::xml_node(), parent);
        return Node(ref_.node.parent(), parent);
    }
    HRESULT STDMETHODCALLTYPE get_childNodes(IXMLDOMNodeList** list) override {
        if (!list) return Failure(E_INVALIDARG, kTable->Iid());
        *list = MakeChildList(tree_, HasChildren() ? ref_.node : pugi::xml_node());
        return *list ? S_OK : Failure(E_OUTOFMEMORY, kTable->Iid());
    }
    HRESULT STDMETHODCALLTYPE get_firstChild(IXMLDOMNode** child) override {
        return Node(HasChildren() ? ref_.node.first_child() : pugi::xml_node(), child);
    }
    HRESULT STDMETHODCALLTYPE get_lastChild(IXMLDOMNode** child) override {
        return Node(HasChildren() ? ref_.node.last_child() : pugi::xml_node(), child);
    }
    HRESULT STDMETHODCALLTYPE get_previousSibling(IXMLDOMNode** sibling) override {
        return Node(HasSiblings() ? ref_.node.previous_sibling() : pugi::xml_node(), sibling);
    }
    HRESULT STDMETHODCALLTYPE get_nextSibling(IXMLDOMNode** sibling) override {
        return Node(HasSiblings() ? ref_.node.next_sibling() : pugi::xml_node(), sibling);
    }
    HRESULT STDMETHODCALLTYPE get_attributes(IXMLDOMNamedNodeMap** map) override {
        if (!map) return Failure(E_INVALIDARG, kTable->Iid());
        *map = nullptr;
        if (TypeOf(ref_) != NODE_ELEMENT) return S_FALSE;
        *map = MakeAttributeMap(tree_, ref_.node);
        return *map ? S_OK : Failure(E_OUTOFMEMORY, kTable->Iid());
    }
    HRESULT STDMETHODCALLTYPE insertBefore(IXMLDOMNode*, VARIANT, IXMLDOMNode** out) override {
        return ReadOnly(out);
    }
    HRESULT STDMETHODCALLTYPE replaceChild(IXMLDOMNode*, IXMLDOMNode*, IXMLDOMNode** out) override {
        return ReadOnly(out);
    }
    HRESULT STDMETHODCALLTYPE removeChild(IXMLDOMNode*, IXMLDOMNode** out) override { return ReadOnly(out); }
    HRESULT STDMETHODCALLTYPE appendChild(IXMLDOMNode*, IXMLDOMNode** out) override { return ReadOnly(out); }
    HRESULT STDMETHODCALLTYPE hasChildNodes(VARIANT_BOOL* has) override {
        if (!has) return Failure(E_INVALIDARG, kTable->Iid());
        const bool any = HasChildren() && ref_.node.first_child();
        *has = any ? VARIANT_TRUE : VARIANT_FALSE;
        return any ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_ownerDocument(IXMLDOMDocument** document) override {
        if (!document) return Failure(E_INVALIDARG, kTable->Iid());
        *document = TypeOf(ref_) == NODE_DOCUMENT || !tree_ ? nullptr : tree_->Owner();
        return *document ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE cloneNode(VARIANT_BOOL, IXMLDOMNode** out) override { return ReadOnly(out); }
    HRESULT STDMETHODCALLTYPE get_nodeTypeString(BSTR* text) override {
        if (!text) return Failure(E_INVALIDARG, kTable->Iid());
        static constexpr const char16_t* kNames[] = {u"",
                                                     u"element",
                                                     u"attribute",
                                                     u"text",
                                                     u"cdatasection",
                                                     u"entityreference",
                                                     u"entity",
                                                     u"processinginstruction",
                                                     u"comment",
                                                     u"document",
                                                     u"documenttype",
                                                     u"documentfragment",
                                                     u"notation"};
        *text = SysAllocString(kNames[TypeOf(ref_)]);
        return *text ? S_OK : Failure(E_OUTOFMEMORY, kTable->Iid());
    }
    HRESULT STDMETHODCALLTYPE get_text(BSTR* text) override {
        if (!text) return Failure(E_INVALIDARG, kTable->Iid());
        *text = TextOf(*tree_, ref_);
        return *text ? S_OK : Failure(E_OUTOFMEMORY, kTable->Iid());
    }
    HRESULT STDMETHODCALLTYPE put_text(BSTR) override { return ReadOnly(); }
    HRESULT STDMETHODCALLTYPE get_specified(VARIANT_BOOL* specified) override {
        if (!specified) return Failure(E_INVALIDARG, kTable->Iid());
        *specified = VARIANT_TRUE;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_definition(IXMLDOMNode** node) override {
        return Node(pugi::xml_node(), node);
    }
    // No schema types: an element's typed value is its text, other nodes' their value.
    HRESULT STDMETHODCALLTYPE get_nodeTypedValue(VARIANT* value) override {
        if (!value) return Failure(E_INVALIDARG, kTable->Iid());
        if (TypeOf(ref_) != NODE_ELEMENT) return get_nodeValue(value);
        VariantInit(value);
        value->bstrVal = TextOf(*tree_, ref_);
        if (!value->bstrVal) return Failure(E_OUTOFMEMORY, kTable->Iid());
        value->vt = VT_BSTR;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_nodeTypedValue(VARIANT) override { return ReadOnly(); }
    HRESULT STDMETHODCALLTYPE get_dataType(VARIANT* type) override {
        if (!type) return Failure(E_INVALIDARG, kTable->Iid());
        VariantInit(type);
        type->vt = VT_NULL;
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE put_dataType(BSTR) override { return ReadOnly(); }
    HRESULT STDMETHODCALLTYPE get_xml(BSTR* xml) override { return NotOffered(xml); }
    HRESULT STDMETHODCALLTYPE transformNode(IXMLDOMNode*, BSTR* xml) override { return NotOffered(xml); }
    HRESULT STDMETHODCALLTYPE selectNodes(BSTR, IXMLDOMNodeList** list) override { return NotOffered(list); }
    HRESULT STDMETHODCALLTYPE selectSingleNode(BSTR, IXMLDOMNode** node) override { return NotOffered(node); }
    HRESULT STDMETHODCALLTYPE get_parsed(VARIANT_BOOL* parsed) override {
        if (!parsed) return Failure(E_INVALIDARG, kTable->Iid());
        *parsed = VARIANT_TRUE;
        return S_OK;
    }
    // No namespace processing: names are kept as written.
    HRESULT STDMETHODCALLTYPE get_namespaceURI(BSTR* uri) override {
        if (!uri) return Failure(E_INVALIDARG, kTable->Iid());
        *uri = nullptr;
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_prefix(BSTR* prefix) override { return NamePart(prefix, true); }
    HRESULT STDMETHODCALLTYPE get_baseName(BSTR* name) override { return NamePart(name, false); }
    HRESULT STDMETHODCALLTYPE transformNodeToObject(IXMLDOMNode*, VARIANT) override { return NotOffered(); }

protected:
    bool HasChildren() const {
        const DOMNodeType t = TypeOf(ref_);
        return t == NODE_ELEMENT || t == NODE_DOCUMENT;
    }
    bool HasSiblings() const { return !ref_.IsAttribute() && TypeOf(ref_) != NODE_DOCUMENT; }
    HRESULT Node(pugi::xml_node node, IXMLDOMNode** out) {
        if (!out) return Failure(E_INVALIDARG, kTable->Iid());
        if (!node) {
            *out = nullptr;
            return S_FALSE;
        }
        *out = Wrap(tree_, node);
        if (*out) return S_OK;
        // A document node whose document is gone is none; any other node failed to be made.
        return node.type() == pugi::node_document ? S_FALSE : Failure(E_OUTOFMEMORY, kTable->Iid());
    }
    HRESULT ReadOnly() { return Failure(E_NOTIMPL, kTable->Iid(), u"This document cannot be changed.\r\n"); }
    template <class Out> HRESULT ReadOnly(Out** out) {
        if (out) *out = nullptr;
        return ReadOnly();
    }
    HRESULT NotOffered() { return Failure(E_NOTIMPL, kTable->Iid()); }
    template <class Out> HRESULT NotOffered(Out** out) {
        if (out) *out = nullptr;
        return NotOffered();
    }
    HRESULT NamePart(BSTR* out, bool prefix) {
        if (!out) return Failure(E_INVALIDARG, kTable->Iid());
        *out = nullptr;
        const DOMNodeType t = TypeOf(ref_);
        if (t != NODE_ELEMENT && t != NODE_ATTRIBUTE) return S_FALSE;
        const std::string_view name = ref_.IsAttribute() ? ref_.attribute.name() : ref_.node.name();
        const size_t colon = name.find(':');
        if (prefix && colon == std::string_view::npos) return S_FALSE;
        const std::string_view part = colon == std::string_view::npos
                                          ? name
                                          : (prefix ? name.substr(0, colon) : name.substr(colon + 1));
        *out = MakeBstr(part);
        return *out ? S_OK : Failure(E_OUTOFMEMORY, kTable->Iid());
    }

    Tree* tree_;
    NodeRef ref_;
};

// The IXMLDOMNode members that script can call by name, for a table of class T.
#define WQ5_MSXML_NODE_MEMBERS(T)                                                                            \
    com::DispatchOf<T>::Get<&T::get_nodeName>(u"nodeName", 2),                                               \
        com::DispatchOf<T>::Get<&T::get_nodeValue>(u"nodeValue", 3),                                         \
        com::DispatchOf<T>::Get<&T::get_nodeType>(u"nodeType", 4),                                           \
        com::DispatchOf<T>::Get<&T::get_parentNode>(u"parentNode", 6),                                       \
        com::DispatchOf<T>::Get<&T::get_childNodes>(u"childNodes", 7),                                       \
        com::DispatchOf<T>::Get<&T::get_firstChild>(u"firstChild", 8),                                       \
        com::DispatchOf<T>::Get<&T::get_lastChild>(u"lastChild", 9),                                         \
        com::DispatchOf<T>::Get<&T::get_previousSibling>(u"previousSibling", 10),                            \
        com::DispatchOf<T>::Get<&T::get_nextSibling>(u"nextSibling", 11),                                    \
        com::DispatchOf<T>::Get<&T::get_attributes>(u"attributes", 12),                                      \
        com::DispatchOf<T>::Method<&T::hasChildNodes>(u"hasChildNodes", 19, com::kDispatchResult),           \
        com::DispatchOf<T>::Get<&T::get_ownerDocument>(u"ownerDocument", 20),                                \
        com::DispatchOf<T>::Get<&T::get_nodeTypeString>(u"nodeTypeString", 21),                              \
        com::DispatchOf<T>::Get<&T::get_text>(u"text", 24),                                                  \
        com::DispatchOf<T>::Get<&T::get_nodeTypedValue>(u"nodeTypedValue", 25),                              \
        com::DispatchOf<T>::Get<&T::get_prefix>(u"prefix", 33),                                              \
        com::DispatchOf<T>::Get<&T::get_baseName>(u"baseName", 34)

} // namespace platform::msxml
