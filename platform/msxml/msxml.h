// The XML DOM of MSXML 6 as the system reads documents through it: DOMDocument60 (created with
// CoCreateInstance), IXMLDOMDocument, IXMLDOMNode, IXMLDOMElement, IXMLDOMAttribute,
// IXMLDOMNodeList, IXMLDOMNamedNodeMap and IXMLDOMParseError in their slot order with their ids.
//
// Next to the raw methods each interface carries the wrappers of the compiler's COM support
// (GetnodeName, GetfirstChild, Getitem ...), which return values and raise _com_error on failure;
// the IXyzPtr smart pointers raise _com_error(E_POINTER) when used while null.
//
// The DOM is read-only: it is built by loading (IPersistStreamInit::Load or loadXML) and walked.
// Methods that would change it answer E_NOTIMPL. See docs/msxml.md for the behaviour kept.
#pragma once

#include "platform/com/comdef.h"
#include "platform/com/persist.h"

// {88D96A05-F192-11D4-A65F-0040963251E5}. Defined next to the class object, so that code naming
// the class links the DOM in and with it the class object's registration.
extern const CLSID CLSID_DOMDocument60;

// {2933BF80-7B36-11D2-B20E-00C04F983E60} and the ids that follow it.
inline constexpr IID IID_IXMLDOMNode{
    0x2933BF80, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};
inline constexpr IID IID_IXMLDOMDocument{
    0x2933BF81, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};
inline constexpr IID IID_IXMLDOMNodeList{
    0x2933BF82, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};
inline constexpr IID IID_IXMLDOMNamedNodeMap{
    0x2933BF83, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};
// The last byte of the first word goes from 83 to 85 here. The ids are fixed by MSXML's binary
// contract, so the gap has to stay and the values cannot be renumbered into an even run.
inline constexpr IID IID_IXMLDOMAttribute{
    0x2933BF85, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};
inline constexpr IID IID_IXMLDOMElement{
    0x2933BF86, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};
// {3EFAA426-272F-11D2-836F-0000F87A7782}
inline constexpr IID IID_IXMLDOMParseError{
    0x3EFAA426, 0x272F, 0x11D2, {0x83, 0x6F, 0x00, 0x00, 0xF8, 0x7A, 0x77, 0x82}};

// The values are used as an index as well as a tag: get_nodeTypeString in dom.h looks up its name
// table with them, so they must stay contiguous from 0 to 12 and in step with that table. For
// example NODE_COMMENT is 8 and entry 8 is "comment". The fixed int32_t base keeps the enum at
// four bytes, the size a caller of get_nodeType provides storage for.
enum DOMNodeType : int32_t {
    NODE_INVALID = 0,
    NODE_ELEMENT = 1,
    NODE_ATTRIBUTE = 2,
    NODE_TEXT = 3,
    NODE_CDATA_SECTION = 4,
    NODE_ENTITY_REFERENCE = 5,
    NODE_ENTITY = 6,
    NODE_PROCESSING_INSTRUCTION = 7,
    NODE_COMMENT = 8,
    NODE_DOCUMENT = 9,
    NODE_DOCUMENT_TYPE = 10,
    NODE_DOCUMENT_FRAGMENT = 11,
    NODE_NOTATION = 12,
};

// Parse errors, in MSXML's parse-error range (FACILITY_INTERNET).
constexpr HRESULT XML_E_MISSINGEQUALS = static_cast<HRESULT>(0xC00CE501);
// The literals do not fit a signed 32-bit value, hence the cast. Taking 0xC00CE502 apart: the top
// bit marks a failure, so FAILED is true for it; the facility bits give 0x00C, which is 12; the
// low word 0xE502 is the code itself.
constexpr HRESULT XML_E_MISSINGQUOTE = static_cast<HRESULT>(0xC00CE502);
constexpr HRESULT XML_E_COMMENTSYNTAX = static_cast<HRESULT>(0xC00CE503);
constexpr HRESULT XML_E_BADSTARTNAMECHAR = static_cast<HRESULT>(0xC00CE504);
constexpr HRESULT XML_E_BADNAMECHAR = static_cast<HRESULT>(0xC00CE505);
constexpr HRESULT XML_E_XMLDECLSYNTAX = static_cast<HRESULT>(0xC00CE507);
constexpr HRESULT XML_E_BADCHARDATA = static_cast<HRESULT>(0xC00CE508);
constexpr HRESULT XML_E_EXPECTINGTAGEND = static_cast<HRESULT>(0xC00CE50A);
constexpr HRESULT XML_E_INVALIDATROOTLEVEL = static_cast<HRESULT>(0xC00CE556);
constexpr HRESULT XML_E_MISSINGROOT = static_cast<HRESULT>(0xC00CE558);
constexpr HRESULT XML_E_ENDTAGMISMATCH = static_cast<HRESULT>(0xC00CE56D);

// The interfaces name each other in their signatures, such as a node that returns a list of nodes,
// so the names have to exist before the first definition.
struct IXMLDOMNode;
struct IXMLDOMNodeList;
struct IXMLDOMNamedNodeMap;
struct IXMLDOMDocument;
// A pointer to an incomplete type is enough for a slot's signature, so this type can stay a bare
// name while get_doctype keeps its place in IXMLDOMDocument.
struct IXMLDOMDocumentType;
struct IXMLDOMImplementation;
struct IXMLDOMElement;
struct IXMLDOMDocumentFragment;
struct IXMLDOMText;
struct IXMLDOMComment;
struct IXMLDOMCDATASection;
struct IXMLDOMProcessingInstruction;
struct IXMLDOMAttribute;
struct IXMLDOMEntityReference;
struct IXMLDOMParseError;

// The XyzPtr names must come before the interfaces, because the wrappers return them by value.
// Declaring such a function works while the interface is still incomplete; its body, which may
// have to call Release on the interface, does not, which is why the bodies stand at the end of the
// header.
_COM_SMARTPTR_TYPEDEF(IXMLDOMNode, IID_IXMLDOMNode);
_COM_SMARTPTR_TYPEDEF(IXMLDOMNodeList, IID_IXMLDOMNodeList);
_COM_SMARTPTR_TYPEDEF(IXMLDOMNamedNodeMap, IID_IXMLDOMNamedNodeMap);
_COM_SMARTPTR_TYPEDEF(IXMLDOMDocument, IID_IXMLDOMDocument);
_COM_SMARTPTR_TYPEDEF(IXMLDOMElement, IID_IXMLDOMElement);
_COM_SMARTPTR_TYPEDEF(IXMLDOMAttribute, IID_IXMLDOMAttribute);
_COM_SMARTPTR_TYPEDEF(IXMLDOMParseError, IID_IXMLDOMParseError);
// IPersistStreamInit is the stream route into a document, so its pointer type is provided along
// with those of the DOM.
_COM_SMARTPTR_TYPEDEF(IPersistStreamInit, IID_IPersistStreamInit);

// Slot order: IDispatch (7), then the 36 below: 43 in all.
struct IXMLDOMNode : IDispatch {
    // From here on the declaration order is the binary contract: counting from zero, IDispatch
    // takes slots 0 to 6 and this method is slot 7. Inserting, removing or swapping a virtual
    // shifts the slots after it for callers that were compiled against the MSXML layout.
    virtual HRESULT STDMETHODCALLTYPE get_nodeName(BSTR* name) = 0;
    // NodeBase answers S_FALSE with VT_NULL for a node that has no value, such as an element, so
    // success alone does not mean there is a string in the VARIANT.
    virtual HRESULT STDMETHODCALLTYPE get_nodeValue(VARIANT* value) = 0;
    // The setters stay declared although the DOM is read-only, because they hold a slot. Without
    // this one get_nodeType would move from slot 10 to slot 9.
    virtual HRESULT STDMETHODCALLTYPE put_nodeValue(VARIANT value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_nodeType(DOMNodeType* type) = 0;
    // In NodeBase an attribute reports no parent, answering S_FALSE and null. A top-level node has
    // the document as its parent, and that also turns into S_FALSE and null once the document
    // object is gone.
    virtual HRESULT STDMETHODCALLTYPE get_parentNode(IXMLDOMNode** parent) = 0;
    // NodeBase makes a list object even for a node kind that cannot have children; that list is
    // built over an empty node. A null result there means that memory ran out, not that there are
    // no children.
    virtual HRESULT STDMETHODCALLTYPE get_childNodes(IXMLDOMNodeList** childList) = 0;
    // In NodeBase elements and documents are the kinds that have children. An attribute's text is
    // therefore reached through its value or text and not through a child node.
    virtual HRESULT STDMETHODCALLTYPE get_firstChild(IXMLDOMNode** firstChild) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_lastChild(IXMLDOMNode** lastChild) = 0;
    // NodeBase gives attributes and the document node no siblings in either direction. To go from
    // one attribute to the next, use the map from get_attributes.
    virtual HRESULT STDMETHODCALLTYPE get_previousSibling(IXMLDOMNode** previousSibling) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_nextSibling(IXMLDOMNode** nextSibling) = 0;
    // S_FALSE and null mean that the node is not an element. For an element NodeBase asks for a
    // map whether or not there are attributes, so test the length and not the pointer to find out
    // if it has some.
    virtual HRESULT STDMETHODCALLTYPE get_attributes(IXMLDOMNamedNodeMap** attributeMap) = 0;
    // The four tree-editing methods from here to appendChild clear a non-null out pointer before
    // they fail in NodeBase, so the caller is not left with a stale node to release.
    virtual HRESULT STDMETHODCALLTYPE insertBefore(IXMLDOMNode* newChild, VARIANT refChild,
                                                   IXMLDOMNode** outNewChild) = 0;
    virtual HRESULT STDMETHODCALLTYPE replaceChild(IXMLDOMNode* newChild, IXMLDOMNode* oldChild,
                                                   IXMLDOMNode** outOldChild) = 0;
    virtual HRESULT STDMETHODCALLTYPE removeChild(IXMLDOMNode* childNode, IXMLDOMNode** oldChild) = 0;
    virtual HRESULT STDMETHODCALLTYPE appendChild(IXMLDOMNode* newChild, IXMLDOMNode** outNewChild) = 0;
    // The answer comes twice in NodeBase: VARIANT_TRUE with S_OK, or VARIANT_FALSE with S_FALSE.
    // Code that looks at SUCCEEDED alone sees both as success and must read the out value.
    virtual HRESULT STDMETHODCALLTYPE hasChildNodes(VARIANT_BOOL* hasChild) = 0;
    // NodeBase gives null with S_FALSE for the document node itself and for a node that has
    // outlived its document. Holding a node keeps the tree alive but not the document object.
    virtual HRESULT STDMETHODCALLTYPE get_ownerDocument(IXMLDOMDocument** XMLDOMDocument) = 0;
    virtual HRESULT STDMETHODCALLTYPE cloneNode(VARIANT_BOOL deep, IXMLDOMNode** cloneRoot) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_nodeTypeString(BSTR* nodeType) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_text(BSTR* text) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_text(BSTR text) = 0;
    // NodeBase reports VARIANT_TRUE for each node, so this does not tell attributes written in the
    // text from defaulted ones.
    virtual HRESULT STDMETHODCALLTYPE get_specified(VARIANT_BOOL* isSpecified) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_definition(IXMLDOMNode** definitionNode) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_nodeTypedValue(VARIANT* typedValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_nodeTypedValue(VARIANT typedValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_dataType(VARIANT* dataTypeName) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_dataType(BSTR dataTypeName) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_xml(BSTR* xmlString) = 0;
    virtual HRESULT STDMETHODCALLTYPE transformNode(IXMLDOMNode* stylesheet, BSTR* xmlString) = 0;
    // NodeBase answers both query methods with E_NOTIMPL and a null result. Finding a node means
    // walking the children or using the attribute map.
    virtual HRESULT STDMETHODCALLTYPE selectNodes(BSTR queryString, IXMLDOMNodeList** resultList) = 0;
    virtual HRESULT STDMETHODCALLTYPE selectSingleNode(BSTR queryString, IXMLDOMNode** resultNode) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_parsed(VARIANT_BOOL* isParsed) = 0;
    // NodeBase gives a null string and S_FALSE even when the name has a prefix, so nodes cannot be
    // told apart by namespace here; compare the names as written.
    virtual HRESULT STDMETHODCALLTYPE get_namespaceURI(BSTR* namespaceURI) = 0;
    // The name is split at its first colon: "a:b" gives prefix "a" and base name "b", and "a:b:c"
    // gives "a" and "b:c". Without a colon the prefix is null with S_FALSE while the base name is
    // the whole name. Node kinds other than elements and attributes get null and S_FALSE for both.
    virtual HRESULT STDMETHODCALLTYPE get_prefix(BSTR* prefixString) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_baseName(BSTR* nameString) = 0;
    virtual HRESULT STDMETHODCALLTYPE transformNodeToObject(IXMLDOMNode* stylesheet,
                                                            VARIANT outputObject) = 0;

    // Wrappers raising _com_error.
    _bstr_t GetnodeName();
    // The wrappers are not virtual and so take no slot; they can be added to or reordered without
    // touching the binary layout.
    _variant_t GetnodeValue();
    DOMNodeType GetnodeType();
    // S_FALSE is a success code, so a relative that does not exist comes back as a null pointer
    // and not as an exception. Test the result before using it with the arrow, since that raises
    // on null.
    IXMLDOMNodePtr GetparentNode();
    IXMLDOMNodeListPtr GetchildNodes();
    IXMLDOMNodePtr GetfirstChild();
    IXMLDOMNodePtr GetlastChild();
    IXMLDOMNodePtr GetpreviousSibling();
    IXMLDOMNodePtr GetnextSibling();
    IXMLDOMNamedNodeMapPtr Getattributes();
    // This shares its name with the raw method and is told apart by the missing argument. A class
    // that overrides the raw one, as NodeBase does, hides this overload, so call it through an
    // IXMLDOMNode pointer.
    VARIANT_BOOL hasChildNodes();
    IXMLDOMDocumentPtr GetownerDocument();
    _bstr_t GetnodeTypeString();
    _bstr_t Gettext();
    _bstr_t GetnamespaceURI();
    _bstr_t Getprefix();
    _bstr_t GetbaseName();

protected:
    // The destructor is protected so that a node cannot be deleted through its interface; its life
    // ends with Release. It is also not virtual, because a virtual destructor would add entries to
    // the slot table.
    ~IXMLDOMNode() = default;
};
WQ5_COM_INTERFACE(IXMLDOMNode, IDispatch, IID_IXMLDOMNode);

// Slot order: IDispatch (7), getNamedItem, setNamedItem, removeNamedItem, get_item, get_length,
// getQualifiedItem, removeQualifiedItem, nextNode, reset, get__newEnum: 17 in all.
struct IXMLDOMNamedNodeMap : IDispatch {
    virtual HRESULT STDMETHODCALLTYPE getNamedItem(BSTR name, IXMLDOMNode** namedItem) = 0;
    virtual HRESULT STDMETHODCALLTYPE setNamedItem(IXMLDOMNode* newItem, IXMLDOMNode** nameItem) = 0;
    virtual HRESULT STDMETHODCALLTYPE removeNamedItem(BSTR name, IXMLDOMNode** namedItem) = 0;
    // This is slot 10 here but slot 7 in IXMLDOMNodeList, since three methods come before it. The
    // two collections look alike but cannot stand in for each other through a cast.
    virtual HRESULT STDMETHODCALLTYPE get_item(LONG index, IXMLDOMNode** listItem) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_length(LONG* listLength) = 0;
    virtual HRESULT STDMETHODCALLTYPE getQualifiedItem(BSTR baseName, BSTR namespaceURI,
                                                       IXMLDOMNode** qualifiedItem) = 0;
    virtual HRESULT STDMETHODCALLTYPE removeQualifiedItem(BSTR baseName, BSTR namespaceURI,
                                                          IXMLDOMNode** qualifiedItem) = 0;
    virtual HRESULT STDMETHODCALLTYPE nextNode(IXMLDOMNode** nextItem) = 0;
    virtual HRESULT STDMETHODCALLTYPE reset() = 0;
    // The double underscore belongs to the Automation name _NewEnum, the property through which
    // script languages run a For Each loop over a collection.
    virtual HRESULT STDMETHODCALLTYPE get__newEnum(IUnknown** ppUnk) = 0;

    IXMLDOMNodePtr getNamedItem(const _bstr_t& name);
    IXMLDOMNodePtr Getitem(LONG index);
    LONG Getlength();
    IXMLDOMNodePtr nextNode();

protected:
    ~IXMLDOMNamedNodeMap() = default;
};
WQ5_COM_INTERFACE(IXMLDOMNamedNodeMap, IDispatch, IID_IXMLDOMNamedNodeMap);

// Slot order: IDispatch (7), get_item, get_length, nextNode, reset, get__newEnum: 12 in all.
struct IXMLDOMNodeList : IDispatch {
    virtual HRESULT STDMETHODCALLTYPE get_item(LONG index, IXMLDOMNode** listItem) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_length(LONG* listLength) = 0;
    virtual HRESULT STDMETHODCALLTYPE nextNode(IXMLDOMNode** nextItem) = 0;
    virtual HRESULT STDMETHODCALLTYPE reset() = 0;
    virtual HRESULT STDMETHODCALLTYPE get__newEnum(IUnknown** ppUnk) = 0;

    IXMLDOMNodePtr Getitem(LONG index);
    LONG Getlength();
    IXMLDOMNodePtr nextNode();

protected:
    ~IXMLDOMNodeList() = default;
};
WQ5_COM_INTERFACE(IXMLDOMNodeList, IDispatch, IID_IXMLDOMNodeList);

// Slot order: IXMLDOMNode (43), then the 9 below: 52 in all.
struct IXMLDOMElement : IXMLDOMNode {
    virtual HRESULT STDMETHODCALLTYPE get_tagName(BSTR* tagName) = 0;
    // The result is a VARIANT and not a BSTR so that an attribute that is absent can be told from
    // one whose value is empty.
    virtual HRESULT STDMETHODCALLTYPE getAttribute(BSTR name, VARIANT* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE setAttribute(BSTR name, VARIANT value) = 0;
    virtual HRESULT STDMETHODCALLTYPE removeAttribute(BSTR name) = 0;
    virtual HRESULT STDMETHODCALLTYPE getAttributeNode(BSTR name, IXMLDOMAttribute** attributeNode) = 0;
    virtual HRESULT STDMETHODCALLTYPE setAttributeNode(IXMLDOMAttribute* DOMAttribute,
                                                       IXMLDOMAttribute** attributeNode) = 0;
    virtual HRESULT STDMETHODCALLTYPE removeAttributeNode(IXMLDOMAttribute* DOMAttribute,
                                                          IXMLDOMAttribute** attributeNode) = 0;
    virtual HRESULT STDMETHODCALLTYPE getElementsByTagName(BSTR tagName, IXMLDOMNodeList** resultList) = 0;
    virtual HRESULT STDMETHODCALLTYPE normalize() = 0;

    _bstr_t GettagName();
    // VT_NULL when the element has no such attribute.
    _variant_t getAttribute(const _bstr_t& name);
    IXMLDOMAttributePtr getAttributeNode(const _bstr_t& name);

protected:
    ~IXMLDOMElement() = default;
};
WQ5_COM_INTERFACE(IXMLDOMElement, IXMLDOMNode, IID_IXMLDOMElement);

// Slot order: IXMLDOMNode (43), get_name, get_value, put_value: 46 in all.
struct IXMLDOMAttribute : IXMLDOMNode {
    virtual HRESULT STDMETHODCALLTYPE get_name(BSTR* attributeName) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_value(VARIANT* attributeValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_value(VARIANT attributeValue) = 0;

    _bstr_t Getname();
    _variant_t Getvalue();

protected:
    ~IXMLDOMAttribute() = default;
};
WQ5_COM_INTERFACE(IXMLDOMAttribute, IXMLDOMNode, IID_IXMLDOMAttribute);

// Slot order: IXMLDOMNode (43), then the 33 below: 76 in all.
struct IXMLDOMDocument : IXMLDOMNode {
    // The document's own methods start at slot 43, and so do those of IXMLDOMElement and
    // IXMLDOMAttribute. Going from a node to one of the three therefore takes QueryInterface; a
    // plain cast to the wrong one would call an unrelated method.
    virtual HRESULT STDMETHODCALLTYPE get_doctype(IXMLDOMDocumentType** documentType) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_implementation(IXMLDOMImplementation** impl) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_documentElement(IXMLDOMElement** DOMElement) = 0;
    // The prefix putref_ is Automation's form for a property that is set by object reference, in
    // contrast to put_ for a plain value.
    virtual HRESULT STDMETHODCALLTYPE putref_documentElement(IXMLDOMElement* DOMElement) = 0;
    virtual HRESULT STDMETHODCALLTYPE createElement(BSTR tagName, IXMLDOMElement** element) = 0;
    virtual HRESULT STDMETHODCALLTYPE createDocumentFragment(IXMLDOMDocumentFragment** docFrag) = 0;
    virtual HRESULT STDMETHODCALLTYPE createTextNode(BSTR data, IXMLDOMText** text) = 0;
    virtual HRESULT STDMETHODCALLTYPE createComment(BSTR data, IXMLDOMComment** comment) = 0;
    virtual HRESULT STDMETHODCALLTYPE createCDATASection(BSTR data, IXMLDOMCDATASection** cdata) = 0;
    virtual HRESULT STDMETHODCALLTYPE createProcessingInstruction(BSTR target, BSTR data,
                                                                  IXMLDOMProcessingInstruction** pi) = 0;
    virtual HRESULT STDMETHODCALLTYPE createAttribute(BSTR name, IXMLDOMAttribute** attribute) = 0;
    virtual HRESULT STDMETHODCALLTYPE createEntityReference(BSTR name,
                                                            IXMLDOMEntityReference** entityRef) = 0;
    virtual HRESULT STDMETHODCALLTYPE getElementsByTagName(BSTR tagName, IXMLDOMNodeList** resultList) = 0;
    virtual HRESULT STDMETHODCALLTYPE createNode(VARIANT Type, BSTR name, BSTR namespaceURI,
                                                 IXMLDOMNode** node) = 0;
    virtual HRESULT STDMETHODCALLTYPE nodeFromID(BSTR idString, IXMLDOMNode** node) = 0;
    // There are two results to look at: the HRESULT tells whether the call worked, and
    // isSuccessful tells whether a document came out of it.
    virtual HRESULT STDMETHODCALLTYPE load(VARIANT xmlSource, VARIANT_BOOL* isSuccessful) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_readyState(LONG* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_parseError(IXMLDOMParseError** errorObj) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_url(BSTR* urlString) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_async(VARIANT_BOOL* isAsync) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_async(VARIANT_BOOL isAsync) = 0;
    virtual HRESULT STDMETHODCALLTYPE abort() = 0;
    virtual HRESULT STDMETHODCALLTYPE loadXML(BSTR bstrXML, VARIANT_BOOL* isSuccessful) = 0;
    virtual HRESULT STDMETHODCALLTYPE save(VARIANT destination) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_validateOnParse(VARIANT_BOOL* isValidating) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_validateOnParse(VARIANT_BOOL isValidating) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_resolveExternals(VARIANT_BOOL* isResolving) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_resolveExternals(VARIANT_BOOL isResolving) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_preserveWhiteSpace(VARIANT_BOOL* isPreserving) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_preserveWhiteSpace(VARIANT_BOOL isPreserving) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_onreadystatechange(VARIANT readystatechangeSink) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_ondataavailable(VARIANT ondataavailableSink) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_ontransformnode(VARIANT ontransformnodeSink) = 0;

    IXMLDOMElementPtr GetdocumentElement();
    IXMLDOMParseErrorPtr GetparseError();
    // Parse failures give VARIANT_FALSE (and the parse error), not an exception.
    VARIANT_BOOL loadXML(const _bstr_t& xml);
    VARIANT_BOOL GetpreserveWhiteSpace();
    // Set this before loading. In MSXML the setting steers how white space is handled while
    // parsing, and each Tree here carries its own flag beside its text.
    void PutpreserveWhiteSpace(VARIANT_BOOL preserve);

protected:
    ~IXMLDOMDocument() = default;
};
WQ5_COM_INTERFACE(IXMLDOMDocument, IXMLDOMNode, IID_IXMLDOMDocument);

// Slot order: IDispatch (7), get_errorCode, get_url, get_reason, get_srcText, get_line,
// get_linepos, get_filepos: 14 in all.
struct IXMLDOMParseError : IDispatch {
    virtual HRESULT STDMETHODCALLTYPE get_errorCode(LONG* errorCode) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_url(BSTR* urlString) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_reason(BSTR* reasonString) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_srcText(BSTR* sourceString) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_line(LONG* lineNumber) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_linepos(LONG* linePosition) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_filepos(LONG* filePosition) = 0;

    LONG GeterrorCode();
    _bstr_t Getreason();
    _bstr_t GetsrcText();
    LONG Getline();
    LONG Getlinepos();
    LONG Getfilepos();

protected:
    ~IXMLDOMParseError() = default;
};
WQ5_COM_INTERFACE(IXMLDOMParseError, IDispatch, IID_IXMLDOMParseError);

namespace platform::msxml {
// Test switch: DOMDocument60 looks not installed (CoCreateInstance answers REGDB_E_CLASSNOTREG).
// Reset before each test.
void SetMissing(bool missing);
// Registers the DOM's class objects; runs at start-up and may be called again.
void RegisterClasses();
} // namespace platform::msxml

// ---------------------------------------------------------------------------------------------
// Wrapper bodies.

namespace platform::msxml::detail {
// S_FALSE passes, because FAILED looks at the sign bit alone. On a failure _com_issue_errorex asks
// self whether it supports error information for iid, picks up the thread's error object if so,
// and throws. The iid passed must thus be one the object confirms in InterfaceSupportsErrorInfo,
// or the description set by Failure is lost.
template <class I> void Check(HRESULT hr, I* self, REFIID iid) {
    if (FAILED(hr)) _com_issue_errorex(hr, self, iid);
}
} // namespace platform::msxml::detail

// The false means "do not copy": the _bstr_t takes over the string that the getter allocated and
// frees it later. With true that string would leak. A null string that came with S_FALSE, such as
// the prefix of a name without a colon, ends up as an empty _bstr_t.
#define WQ5_MSXML_BSTR_GETTER(Interface, Name, Raw, iid)                                                     \
    inline _bstr_t Interface::Name() {                                                                       \
        BSTR value = nullptr;                                                                                \
        platform::msxml::detail::Check(Raw(&value), this, iid);                                              \
        return _bstr_t(value, false);                                                                        \
    }
// The false means "do not AddRef": the getter has already handed over a reference, and one more
// would keep the object alive for good. Out is passed separately because the raw method needs the
// address of a plain interface pointer, not of the smart pointer.
#define WQ5_MSXML_NODE_GETTER(Interface, Name, Raw, PtrType, Out, iid)                                       \
    inline PtrType Interface::Name() {                                                                       \
        Out* value = nullptr;                                                                                \
        platform::msxml::detail::Check(Raw(&value), this, iid);                                              \
        return PtrType(value, false);                                                                        \
    }
// The braces zero the value first, so a raw call that succeeds without writing gives 0,
// NODE_INVALID or VARIANT_FALSE and not stack contents.
#define WQ5_MSXML_VALUE_GETTER(Interface, Name, Raw, Type, iid)                                              \
    inline Type Interface::Name() {                                                                          \
        Type value{};                                                                                        \
        platform::msxml::detail::Check(Raw(&value), this, iid);                                              \
        return value;                                                                                        \
    }

// All interfaces are complete from this point on, which the smart pointers in these bodies rely
// on. The bodies are inline because the header may be included in many translation units.
WQ5_MSXML_BSTR_GETTER(IXMLDOMNode, GetnodeName, get_nodeName, IID_IXMLDOMNode)
WQ5_MSXML_VALUE_GETTER(IXMLDOMNode, GetnodeType, get_nodeType, DOMNodeType, IID_IXMLDOMNode)
WQ5_MSXML_NODE_GETTER(IXMLDOMNode, GetparentNode, get_parentNode, IXMLDOMNodePtr, IXMLDOMNode,
                      IID_IXMLDOMNode)
WQ5_MSXML_NODE_GETTER(IXMLDOMNode, GetchildNodes, get_childNodes, IXMLDOMNodeListPtr, IXMLDOMNodeList,
                      IID_IXMLDOMNode)
WQ5_MSXML_NODE_GETTER(IXMLDOMNode, GetfirstChild, get_firstChild, IXMLDOMNodePtr, IXMLDOMNode,
                      IID_IXMLDOMNode)
WQ5_MSXML_NODE_GETTER(IXMLDOMNode, GetlastChild, get_lastChild, IXMLDOMNodePtr, IXMLDOMNode, IID_IXMLDOMNode)
WQ5_MSXML_NODE_GETTER(IXMLDOMNode, GetpreviousSibling, get_previousSibling, IXMLDOMNodePtr, IXMLDOMNode,
                      IID_IXMLDOMNode)
WQ5_MSXML_NODE_GETTER(IXMLDOMNode, GetnextSibling, get_nextSibling, IXMLDOMNodePtr, IXMLDOMNode,
                      IID_IXMLDOMNode)
WQ5_MSXML_NODE_GETTER(IXMLDOMNode, Getattributes, get_attributes, IXMLDOMNamedNodeMapPtr, IXMLDOMNamedNodeMap,
                      IID_IXMLDOMNode)
WQ5_MSXML_NODE_GETTER(IXMLDOMNode, GetownerDocument, get_ownerDocument, IXMLDOMDocumentPtr, IXMLDOMDocument,
                      IID_IXMLDOMNode)
WQ5_MSXML_BSTR_GETTER(IXMLDOMNode, GetnodeTypeString, get_nodeTypeString, IID_IXMLDOMNode)
WQ5_MSXML_BSTR_GETTER(IXMLDOMNode, Gettext, get_text, IID_IXMLDOMNode)
WQ5_MSXML_BSTR_GETTER(IXMLDOMNode, GetnamespaceURI, get_namespaceURI, IID_IXMLDOMNode)
WQ5_MSXML_BSTR_GETTER(IXMLDOMNode, Getprefix, get_prefix, IID_IXMLDOMNode)
WQ5_MSXML_BSTR_GETTER(IXMLDOMNode, GetbaseName, get_baseName, IID_IXMLDOMNode)

inline _variant_t IXMLDOMNode::GetnodeValue() {
    VARIANT value;
    // A VARIANT has no constructor, so its type tag is random until this call, and the _variant_t
    // below would act on that tag when it cleans up.
    VariantInit(&value);
    platform::msxml::detail::Check(get_nodeValue(&value), this, IID_IXMLDOMNode);
    // The false attaches the VARIANT and does not copy it, so a string inside it changes owner and
    // is freed once.
    return _variant_t(value, false);
}
inline VARIANT_BOOL IXMLDOMNode::hasChildNodes() {
    VARIANT_BOOL value = VARIANT_FALSE;
    // The argument selects the raw overload, so this is not a recursion. A node without children
    // answers S_FALSE, which Check lets through; the answer is therefore taken from value and not
    // from the HRESULT.
    platform::msxml::detail::Check(hasChildNodes(&value), this, IID_IXMLDOMNode);
    return value;
}

// Name and Raw are the same word here: the generated wrapper takes no argument and calls the
// virtual overload that takes one. A null result that comes with a success code is what ends a
// loop over the map.
WQ5_MSXML_NODE_GETTER(IXMLDOMNamedNodeMap, nextNode, nextNode, IXMLDOMNodePtr, IXMLDOMNode,
                      IID_IXMLDOMNamedNodeMap)
WQ5_MSXML_VALUE_GETTER(IXMLDOMNamedNodeMap, Getlength, get_length, LONG, IID_IXMLDOMNamedNodeMap)
inline IXMLDOMNodePtr IXMLDOMNamedNodeMap::Getitem(LONG index) {
    IXMLDOMNode* value = nullptr;
    // Whether a bad index raises or gives a null pointer depends on the raw answer: a failure code
    // raises, while S_FALSE with null comes back as an empty pointer.
    platform::msxml::detail::Check(get_item(index, &value), this, IID_IXMLDOMNamedNodeMap);
    return IXMLDOMNodePtr(value, false);
}
inline IXMLDOMNodePtr IXMLDOMNamedNodeMap::getNamedItem(const _bstr_t& name) {
    IXMLDOMNode* value = nullptr;
    // The string is lent for the call: an input BSTR stays the caller's in COM, so name still owns
    // it afterwards.
    platform::msxml::detail::Check(getNamedItem(static_cast<BSTR>(name), &value), this,
                                   IID_IXMLDOMNamedNodeMap);
    return IXMLDOMNodePtr(value, false);
}

WQ5_MSXML_NODE_GETTER(IXMLDOMNodeList, nextNode, nextNode, IXMLDOMNodePtr, IXMLDOMNode, IID_IXMLDOMNodeList)
WQ5_MSXML_VALUE_GETTER(IXMLDOMNodeList, Getlength, get_length, LONG, IID_IXMLDOMNodeList)
inline IXMLDOMNodePtr IXMLDOMNodeList::Getitem(LONG index) {
    IXMLDOMNode* value = nullptr;
    platform::msxml::detail::Check(get_item(index, &value), this, IID_IXMLDOMNodeList);
    return IXMLDOMNodePtr(value, false);
}

WQ5_MSXML_BSTR_GETTER(IXMLDOMElement, GettagName, get_tagName, IID_IXMLDOMElement)
inline _variant_t IXMLDOMElement::getAttribute(const _bstr_t& name) {
    VARIANT value;
    VariantInit(&value);
    platform::msxml::detail::Check(getAttribute(static_cast<BSTR>(name), &value), this, IID_IXMLDOMElement);
    return _variant_t(value, false);
}
inline IXMLDOMAttributePtr IXMLDOMElement::getAttributeNode(const _bstr_t& name) {
    // The raw call returns the attribute interface directly, so no QueryInterface is needed to
    // reach Getname and Getvalue.
    IXMLDOMAttribute* value = nullptr;
    platform::msxml::detail::Check(getAttributeNode(static_cast<BSTR>(name), &value), this,
                                   IID_IXMLDOMElement);
    return IXMLDOMAttributePtr(value, false);
}

WQ5_MSXML_BSTR_GETTER(IXMLDOMAttribute, Getname, get_name, IID_IXMLDOMAttribute)
inline _variant_t IXMLDOMAttribute::Getvalue() {
    VARIANT value;
    VariantInit(&value);
    platform::msxml::detail::Check(get_value(&value), this, IID_IXMLDOMAttribute);
    return _variant_t(value, false);
}

WQ5_MSXML_NODE_GETTER(IXMLDOMDocument, GetdocumentElement, get_documentElement, IXMLDOMElementPtr,
                      IXMLDOMElement, IID_IXMLDOMDocument)
WQ5_MSXML_NODE_GETTER(IXMLDOMDocument, GetparseError, get_parseError, IXMLDOMParseErrorPtr, IXMLDOMParseError,
                      IID_IXMLDOMDocument)
WQ5_MSXML_VALUE_GETTER(IXMLDOMDocument, GetpreserveWhiteSpace, get_preserveWhiteSpace, VARIANT_BOOL,
                       IID_IXMLDOMDocument)
inline VARIANT_BOOL IXMLDOMDocument::loadXML(const _bstr_t& xml) {
    // It starts as VARIANT_FALSE so that success has to be stated by the raw call. Malformed text
    // does not raise, so a caller has to test the returned flag and then turn to GetparseError for
    // the cause.
    VARIANT_BOOL ok = VARIANT_FALSE;
    platform::msxml::detail::Check(loadXML(static_cast<BSTR>(xml), &ok), this, IID_IXMLDOMDocument);
    return ok;
}
inline void IXMLDOMDocument::PutpreserveWhiteSpace(VARIANT_BOOL preserve) {
    // A setter has no value to hand back, so a refusal by the raw method shows up purely as an
    // exception.
    platform::msxml::detail::Check(put_preserveWhiteSpace(preserve), this, IID_IXMLDOMDocument);
}

// The code comes back as a signed LONG, the same type as HRESULT, so it can be compared with the
// XML_E_ constants directly. They are negative: 0xC00CE558, for XML_E_MISSINGROOT, reads as
// -1072896680.
WQ5_MSXML_VALUE_GETTER(IXMLDOMParseError, GeterrorCode, get_errorCode, LONG, IID_IXMLDOMParseError)
WQ5_MSXML_BSTR_GETTER(IXMLDOMParseError, Getreason, get_reason, IID_IXMLDOMParseError)
WQ5_MSXML_BSTR_GETTER(IXMLDOMParseError, GetsrcText, get_srcText, IID_IXMLDOMParseError)
WQ5_MSXML_VALUE_GETTER(IXMLDOMParseError, Getline, get_line, LONG, IID_IXMLDOMParseError)
WQ5_MSXML_VALUE_GETTER(IXMLDOMParseError, Getlinepos, get_linepos, LONG, IID_IXMLDOMParseError)
WQ5_MSXML_VALUE_GETTER(IXMLDOMParseError, Getfilepos, get_filepos, LONG, IID_IXMLDOMParseError)

#undef WQ5_MSXML_BSTR_GETTER
#undef WQ5_MSXML_NODE_GETTER
#undef WQ5_MSXML_VALUE_GETTER
