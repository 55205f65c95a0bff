// The text of a node as the UTF-8 that the parsed tree holds, for readers of large documents that
// would otherwise copy every long text into a BSTR and back. The characters are exactly those of
// the node's `text` property.
#pragma once

#include "platform/msxml/msxml.h"

#include <memory>
#include <string_view>

namespace platform::msxml {

struct Utf8Text {
    std::string_view text;
    // Keeps the text valid: the parsed tree where the text lies there in one piece (no copy),
    // otherwise a joined copy.
    std::shared_ptr<const void> owner;
};

// E_INVALIDARG for null arguments, E_NOINTERFACE for a node of another DOM implementation,
// E_OUTOFMEMORY.
HRESULT GetTextUtf8(IXMLDOMNode* node, Utf8Text* out);

} // namespace platform::msxml
