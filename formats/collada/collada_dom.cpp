/*
 * Turns names, values and texts read from the DOM into 8-bit strings in the ANSI code page and
 * tests nodes by type and exact name. Element texts go through one helper that prefers a UTF-8
 * text shared with the DOM and otherwise converts the UTF-16 text. The raw variant may swap that
 * text for an already stored number list.
 */
#include "formats/collada/collada_dom.h"

#include "platform/msxml/utf8_text.h"
#include "platform/win32/text.h"

#include <cstring>

namespace {

// The first call measures and the second fills. Because the length is passed explicitly, no
// terminator is counted or written, and embedded nulls survive.
std::string Narrow(const OLECHAR* text, size_t length) {
    if (!text || length == 0) return std::string();
    const int wide = static_cast<int>(length);
    const int bytes = WideCharToMultiByte(CP_ACP, 0, text, wide, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) return std::string();
    std::string out(static_cast<size_t>(bytes), '\0');
    WideCharToMultiByte(CP_ACP, 0, text, wide, out.data(), bytes, nullptr, nullptr);
    return out;
}

std::string Narrow(const _bstr_t& text) {
    return Narrow(static_cast<const OLECHAR*>(text), text.length());
}

} // namespace

bool ColladaName::operator==(const char* ascii) const {
    const OLECHAR* name = static_cast<const OLECHAR*>(name_);
    const size_t length = name_.length();
    const size_t wanted = std::strlen(ascii);
    if (length != wanted) return false;
    // Going through unsigned char keeps a byte such as 0xE9 at 0x00E9; sign extension would make
    // it 0xFFE9.
    for (size_t i = 0; i < length; ++i)
        if (name[i] != static_cast<OLECHAR>(static_cast<unsigned char>(ascii[i]))) return false;
    return true;
}

std::string AttributeText(const _variant_t& value) {
    const VARIANT& v = value;
    // A null BSTR has length 0 here and so gives an empty string.
    if (v.vt == VT_BSTR) return Narrow(v.bstrVal, SysStringLen(v.bstrVal));
    if (v.vt == VT_EMPTY || v.vt == VT_NULL) return std::string();
    return Narrow(_bstr_t(value));
}

namespace {

ColladaRawText DomText(IXMLDOMNodePtr& node) {
    // The ANSI code page is UTF-8, so the DOM's own UTF-8 is the converted text.
    platform::msxml::Utf8Text text;
    if (node && platform::msxml::GetTextUtf8(node, &text) == S_OK)
        return ColladaRawText(text.text, std::move(text.owner));
    // Any result other than S_OK lands here, and so does a null node, for which the arrow operator
    // raises _com_error.
    return ColladaRawText(Narrow(node->Gettext()));
}

} // namespace

std::string ElementText(IXMLDOMNodePtr& node) {
    const ColladaRawText raw = DomText(node);
    return std::string(raw.view());
}

ColladaRawText ElementRawText(IXMLDOMNodePtr& node) {
    ColladaRawText raw = DomText(node);
    // Without a current store, or when it returns null for this text, the caller gets the text
    // itself.
    if (ColladaArrayStore* store = CurrentColladaArrays())
        if (std::shared_ptr<ColladaNumberList> numbers = store->Take(raw.view()))
            return ColladaRawText(std::move(numbers));
    return raw;
}

bool MatchAttribute(IXMLDOMNodePtr& node, const char* name, std::string& value) {
    if (node->GetnodeType() != NODE_ATTRIBUTE || !(ColladaName(node->GetnodeName()) == name)) return false;
    value = AttributeText(node->GetnodeValue());
    return true;
}

bool MatchElement(IXMLDOMNodePtr& node, const char* name) {
    return node->GetnodeType() == NODE_ELEMENT && ColladaName(node->GetnodeName()) == name;
}

void ReadTextChildren(IXMLDOMNodePtr& node, std::string& text) {
    for (IXMLDOMNodePtr child = node->GetfirstChild(); child; child = child->GetnextSibling())
        if (child->GetnodeType() == NODE_TEXT) text = ElementText(child);
}

ColladaRawText::ColladaRawText(std::string text) {
    auto owned = std::make_shared<const std::string>(std::move(text));
    // The text must be taken before the move, which leaves owned null.
    text_ = *owned;
    owner_ = std::move(owned);
}
