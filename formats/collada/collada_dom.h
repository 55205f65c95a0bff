// How the element readers meet the DOM: exact name matching, the attribute pass and the child
// pass, and node and attribute texts in the ANSI code page. Failing DOM calls and null nodes raise
// _com_error through the DOM's smart pointers; nothing here catches it.
#pragma once

#include "formats/collada/collada_document.h"
#include "platform/msxml/msxml.h"

#include <string>
#include <string_view>

// A node name as the DOM gives it (UTF-16), compared exactly (same length, same code units) with
// an ASCII name: no case folding and no namespace handling, so a prefixed name never matches.
class ColladaName {
public:
    explicit ColladaName(_bstr_t name) : name_(std::move(name)) {}
    bool operator==(const char* ascii) const;

private:
    _bstr_t name_;
};

// A DOM value (a variant) as an 8-bit string; an empty value gives an empty string.
std::string AttributeText(const _variant_t& value);
// The text of a node and all its descendants, in the ANSI code page.
std::string ElementText(IXMLDOMNodePtr& node);
// The same text, shared with the DOM where it can be (the long number texts).
ColladaRawText ElementRawText(IXMLDOMNodePtr& node);
// The node is an attribute named name: value receives its value.
bool MatchAttribute(IXMLDOMNodePtr& node, const char* name, std::string& value);
// The node is an element named name.
bool MatchElement(IXMLDOMNodePtr& node, const char* name);

// One item of an attribute pass: its name, and its value read on demand.
class ColladaAttribute {
public:
    ColladaAttribute(IXMLDOMNodePtr& node, ColladaName name) : node_(node), name_(std::move(name)) {}
    bool Is(const char* name) const { return name_ == name; }
    std::string Value() const { return AttributeText(node_->GetnodeValue()); }

private:
    IXMLDOMNodePtr& node_;
    ColladaName name_;
};

// The attribute pass: visits the items of the node's attribute map by index while the index is
// below its length (asked again before each item). Attribute nodes only reach visit.
template <class Visit> void ForEachAttribute(IXMLDOMNodePtr& node, Visit&& visit) {
    IXMLDOMNamedNodeMapPtr map = node->Getattributes();
    if (!map) return;
    for (LONG i = 0; i < map->Getlength(); ++i) {
        IXMLDOMNodePtr item = map->Getitem(i);
        if (item->GetnodeType() != NODE_ATTRIBUTE) continue;
        const ColladaAttribute attribute(item, ColladaName(item->GetnodeName()));
        visit(attribute);
    }
}

// The child pass: the child nodes from the first along the next-sibling links; elements reach
// visit(name, child), every other kind of node is skipped.
template <class Visit> void ForEachChildElement(IXMLDOMNodePtr& node, Visit&& visit) {
    for (IXMLDOMNodePtr child = node->GetfirstChild(); child; child = child->GetnextSibling()) {
        if (child->GetnodeType() != NODE_ELEMENT) continue;
        const ColladaName name(child->GetnodeName());
        visit(name, child);
    }
}

// The texts of the element's text children (not CDATA) in turn: the last one wins; without any
// the string is left as it was.
void ReadTextChildren(IXMLDOMNodePtr& node, std::string& text);
