// Bytes of a document to the UTF-8 text the parser reads, and UTF-8 pieces to BSTR.
#pragma once

#include "platform/com/bstr.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace platform::msxml {

// A writable byte buffer; the parser works in it in place, so it lives as long as the tree.
struct Buffer {
    std::unique_ptr<char[]> data;
    size_t size = 0;

    static Buffer Allocate(size_t size);
};

// Why a document could not be read, and where (a byte offset in the text as read so far).
struct TextFailure {
    HRESULT code = S_OK;
    std::u16string reason;
    size_t offset = 0;
};

// Turns the bytes of a document into UTF-8: the byte-order mark or, without one, the first
// characters decide between UTF-8, UTF-16 LE and UTF-16 BE; 8-bit documents may declare
// ISO-8859-1 or Windows-1252 (converted) or UTF-8/US-ASCII. Checks that every character is one
// XML allows. A mark is dropped, and so are zero characters at the end (the padding of a global
// memory block). Returns false with the failure filled in.
bool ToUtf8(Buffer& bytes, TextFailure* failure);
// The same for a UTF-16 string (loadXML): the declared encoding is not looked at.
bool ToUtf8(std::u16string_view text, Buffer* out, TextFailure* failure);

// XML white space: space, tab, line feed, carriage return.
constexpr bool IsXmlSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// A BSTR of UTF-8 text that ToUtf8 has checked; null when memory runs out.
BSTR MakeBstr(std::string_view utf8);
// A BSTR of pieces of such text, in order.
BSTR MakeBstr(const std::string_view* pieces, size_t count);

} // namespace platform::msxml
