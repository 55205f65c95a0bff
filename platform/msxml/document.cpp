// The document: loading (stream or string), the checks the parser leaves to us, the parse error,
// and the class object behind CoCreateInstance(CLSID_DOMDocument60).
#include "platform/msxml/dom.h"

#include "platform/base/entry_guard.h"
#include "platform/com/activation.h"
#include "platform/com/errorinfo.h"
#include "platform/com/objbase.h"

#include <cstring>
#include <mutex>
#include <new>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

// Turns a stream or a string into a read-only XML document behind COM interfaces, and records why
// a load failed. Both load paths convert their input to UTF-8 and meet in Parse, which scans the
// raw text, runs the parser in place and then checks the resulting nodes. A good tree replaces the
// document's current one; a refused load leaves an empty tree and a stored failure, which error
// objects copy when asked for. Trees are reference counted and point back to their document
// without owning it, so a mutex guards that link whenever the document attaches, detaches or is
// looked up. Documents are created by a single class object, registered once during static
// initialisation.
const CLSID CLSID_DOMDocument60{0x88D96A05, 0xF192, 0x11D4, {0xA6, 0x5F, 0x00, 0x40, 0x96, 0x32, 0x51, 0xE5}};

namespace platform::msxml {

namespace {

// Larger documents are refused (the platform's counts are 32 bits).
constexpr size_t kMaxDocument = 0x7FFFFFFF;
// Upper bound for one Read call, whose count is a ULONG. A document of the full 0x7FFFFFFF bytes
// therefore takes at least two calls: 2^30 bytes, then 2^30 - 1.
constexpr ULONG kReadChunk = 1u << 30;
constexpr const char16_t* kDtdProhibited = u"DTD is prohibited.\r\n";

// A code of zero means that the last load did not fail, and the error object's getters decide
// between S_OK and S_FALSE on that alone. The positions stay zero when the failure was recorded
// without any text to locate it in.
struct ParseFailure {
    LONG code = 0;
    std::u16string reason;
    // Text of the line at fault, from its start, with zero bytes and carriage returns shown as
    // blanks.
    std::u16string source;
    LONG line = 0;
    // Counted from 1 in characters, not bytes, like the line number; filepos counts from 0 over
    // the whole text.
    LONG linepos = 0;
    LONG filepos = 0;
};

class ParseErrorObject;
// Declared ahead of the class because the base template takes the table's address, while the
// table's own definition needs the class's finished getters.
extern const com::DispatchTable kParseErrorTable;

class ParseErrorObject final
    : public com::Object<com::DispatchImpl<ParseErrorObject, IXMLDOMParseError, &kParseErrorTable>> {
public:
    // Copies the failure, so an error object keeps describing the load it was asked about even
    // after the document loads something else.
    explicit ParseErrorObject(const ParseFailure& failure) : failure_(failure) {}

    HRESULT STDMETHODCALLTYPE get_errorCode(LONG* code) override { return Number(failure_.code, code); }
    HRESULT STDMETHODCALLTYPE get_url(BSTR* url) override {
        // This object reports a null out pointer as E_INVALIDARG, as its other getters do. There
        // is no URL to give, because documents come from streams and strings.
        if (!url) return E_INVALIDARG;
        *url = nullptr;
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_reason(BSTR* reason) override { return Text(failure_.reason, reason); }
    HRESULT STDMETHODCALLTYPE get_srcText(BSTR* text) override { return Text(failure_.source, text); }
    HRESULT STDMETHODCALLTYPE get_line(LONG* line) override { return Number(failure_.line, line); }
    HRESULT STDMETHODCALLTYPE get_linepos(LONG* pos) override { return Number(failure_.linepos, pos); }
    HRESULT STDMETHODCALLTYPE get_filepos(LONG* pos) override { return Number(failure_.filepos, pos); }

private:
    // Writes the value even when there is no failure, so a caller that ignores S_FALSE still reads
    // the stored number: 0 for a document that loaded.
    HRESULT Number(LONG value, LONG* out) {
        if (!out) return E_INVALIDARG;
        *out = value;
        return failure_.code ? S_OK : S_FALSE;
    }
    // With no failure the caller gets a null string and S_FALSE. With one, an empty text still
    // yields an allocated string of length 0, so a null result there means the allocation failed.
    // The caller frees the string.
    HRESULT Text(const std::u16string& value, BSTR* out) {
        if (!out) return E_INVALIDARG;
        *out = nullptr;
        if (!failure_.code) return S_FALSE;
        *out = SysAllocStringLen(value.data(), static_cast<UINT>(value.size()));
        return *out ? S_OK : E_OUTOFMEMORY;
    }
    ParseFailure failure_;
};

// The ids are what late-bound callers use at run time, so changing one breaks them even though the
// names stay the same.
const com::DispatchMember kParseErrorMembers[] = {
    com::DispatchOf<ParseErrorObject>::Get<&ParseErrorObject::get_errorCode>(u"errorCode", DISPID_VALUE),
    com::DispatchOf<ParseErrorObject>::Get<&ParseErrorObject::get_url>(u"url", 179),
    com::DispatchOf<ParseErrorObject>::Get<&ParseErrorObject::get_reason>(u"reason", 180),
    com::DispatchOf<ParseErrorObject>::Get<&ParseErrorObject::get_srcText>(u"srcText", 181),
    com::DispatchOf<ParseErrorObject>::Get<&ParseErrorObject::get_line>(u"line", 182),
    com::DispatchOf<ParseErrorObject>::Get<&ParseErrorObject::get_linepos>(u"linepos", 183),
    com::DispatchOf<ParseErrorObject>::Get<&ParseErrorObject::get_filepos>(u"filepos", 184),
};
const com::DispatchTable kParseErrorTable(IID_IXMLDOMParseError, u"IXMLDOMParseError", kParseErrorMembers);

// Line, column and the line's text around a byte offset of the text the parser worked on.
void Locate(const Buffer& text, size_t offset, ParseFailure* failure) {
    // Works on the bytes as they are now, which after a parse includes the zero bytes the parser
    // wrote. Lengths come from text.size for that reason, not from a terminator.
    const char* p = text.data.get();
    // Clamped, so that an offset past the end points just behind the last byte instead of reading
    // beyond the buffer.
    offset = offset < text.size ? offset : text.size;
    LONG line = 1;
    size_t lineStart = 0;
    LONG characters = 0;
    for (size_t i = 0; i < offset; ++i) {
        // Bytes of the form 10xxxxxx continue a UTF-8 character and are skipped, so the two bytes
        // C3 A9 count as one character.
        if ((static_cast<unsigned char>(p[i]) & 0xC0) != 0x80) ++characters;
        if (p[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    }
    LONG column = 1;
    for (size_t i = lineStart; i < offset; ++i)
        if ((static_cast<unsigned char>(p[i]) & 0xC0) != 0x80) ++column;
    // The line is extended from the offset to its newline, but no further once it is 4096 bytes
    // long. This keeps a document written as one huge line from being copied whole into the error.
    size_t lineEnd = offset;
    while (lineEnd < text.size && p[lineEnd] != '\n' && lineEnd - lineStart < 4096)
        ++lineEnd;
    // The parser cuts names and values with zero bytes; show them as blanks.
    std::string source(p + lineStart, lineEnd - lineStart);
    for (char& c : source)
        if (c == '\0' || c == '\r') c = ' ';
    BSTR wide = MakeBstr(source);
    // A null string from MakeBstr gives an empty source: SysStringLen returns 0 for null and
    // SysFreeString ignores it.
    failure->source.assign(wide ? wide : u"", SysStringLen(wide));
    SysFreeString(wide);
    failure->line = line;
    failure->linepos = column;
    failure->filepos = characters;
}

// Reasons point at string literals, so the struct can be copied and returned without owning
// anything.
struct StatusText {
    HRESULT code;
    const char16_t* reason;
};

// Maps the parser's status to an MSXML code and message. Parse calls it only for a failed result,
// so status_ok has no case of its own and would land in the default.
StatusText Describe(pugi::xml_parse_status status) {
    switch (status) {
    case pugi::status_out_of_memory:
        // The code matters beyond the message: loadXML passes E_OUTOFMEMORY on to its caller,
        // while other failures become S_FALSE.
        return {E_OUTOFMEMORY, u"Not enough memory to parse the document.\r\n"};
    case pugi::status_unrecognized_tag:
    case pugi::status_bad_start_element:
        return {XML_E_BADSTARTNAMECHAR, u"A name was started with an invalid character.\r\n"};
    case pugi::status_bad_pi:
        return {XML_E_XMLDECLSYNTAX, u"Invalid syntax for a processing instruction.\r\n"};
    case pugi::status_bad_comment:
        return {XML_E_COMMENTSYNTAX, u"Incorrect syntax was used in a comment.\r\n"};
    case pugi::status_bad_cdata:
        return {XML_E_BADCHARDATA, u"A CDATA section was not closed.\r\n"};
    case pugi::status_bad_doctype:
        // A DOCTYPE that the parser itself rejects gets the same code and text as one it accepts
        // and CheckStructure then refuses, so callers see one error for both.
        return {XML_E_INVALIDATROOTLEVEL, kDtdProhibited};
    case pugi::status_bad_pcdata:
        return {XML_E_BADCHARDATA, u"An invalid character was found in text content.\r\n"};
    case pugi::status_bad_attribute:
        return {XML_E_MISSINGQUOTE,
                u"A string literal was expected, but no opening quotation mark was found.\r\n"};
    case pugi::status_bad_end_element:
        return {XML_E_EXPECTINGTAGEND, u"The character '>' was expected.\r\n"};
    case pugi::status_end_element_mismatch:
        return {XML_E_ENDTAGMISMATCH, u"End tag does not match the start tag, or a tag was not closed.\r\n"};
    case pugi::status_append_invalid_root:
        return {XML_E_INVALIDATROOTLEVEL, u"Invalid at the top level of the document.\r\n"};
    case pugi::status_no_document_element:
        return {XML_E_MISSINGROOT, u"XML document must have a top level element.\r\n"};
    default:
        return {E_FAIL, u"The document could not be parsed.\r\n"};
    }
}

// Whether an element names an attribute twice: pairwise for the usual few, through a set for
// many, so that a forged element with thousands of attributes stays linear.
bool HasDuplicateAttribute(pugi::xml_node element, std::unordered_set<std::string_view>& seen) {
    // Counting stops at 17, which is enough to choose the method. Up to 16 attributes are compared
    // pairwise, at most 120 comparisons and no allocation.
    size_t count = 0;
    for (pugi::xml_attribute a = element.first_attribute(); a && count <= 16; a = a.next_attribute())
        ++count;
    if (count <= 16) {
        for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute())
            for (pugi::xml_attribute b = a.next_attribute(); b; b = b.next_attribute())
                if (std::strcmp(a.name(), b.name()) == 0) return true;
        return false;
    }
    // The set belongs to the caller so that its storage is reused from element to element. It must
    // be emptied first, since the same name on two different elements is no duplicate. Its keys
    // are views into the parsed names and are valid only while the document lives.
    seen.clear();
    for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute())
        if (!seen.insert(a.name()).second) return true;
    return false;
}

// What the parser accepts but a well-formed document may not have: a DTD (refused, as MSXML 6
// refuses them), anything but one element and markup at the top level, an XML declaration after
// other nodes, and an attribute given twice. Returns false with the node at fault.
bool CheckStructure(const pugi::xml_document& doc, StatusText* problem, ptrdiff_t* where) {
    // Only the direct children of the document are looked at here; attributes are checked
    // afterwards across the whole tree.
    int elements = 0;
    bool first = true;
    for (pugi::xml_node n : doc.children()) {
        switch (n.type()) {
        case pugi::node_doctype:
            *problem = {XML_E_INVALIDATROOTLEVEL, kDtdProhibited};
            *where = n.offset_debug();
            return false;
        case pugi::node_element:
            // For "<a/><b/>" the count reaches 2 at b, and the offset of b is reported.
            if (++elements > 1) {
                *problem = {XML_E_INVALIDATROOTLEVEL,
                            u"Only one top level element is allowed in an XML document.\r\n"};
                *where = n.offset_debug();
                return false;
            }
            break;
        case pugi::node_pcdata:
        case pugi::node_cdata:
            *problem = {XML_E_INVALIDATROOTLEVEL, u"Invalid at the top level of the document.\r\n"};
            *where = n.offset_debug();
            return false;
        case pugi::node_declaration:
            // A declaration is accepted only as the very first node; even a comment before it
            // makes it invalid.
            if (!first) {
                *problem = {XML_E_XMLDECLSYNTAX, u"Invalid xml declaration.\r\n"};
                *where = n.offset_debug();
                return false;
            }
            break;
        default:
            break;
        }
        first = false;
    }
    if (elements == 0) {
        *problem = {XML_E_MISSINGROOT, u"XML document must have a top level element.\r\n"};
        *where = 0;
        return false;
    }
    // Attributes given twice, in document order.
    pugi::xml_node n = doc.document_element();
    // The walk below goes through elements depth first using parent and sibling links instead of
    // recursion, so deeply nested input cannot exhaust the stack. The root is kept to know where
    // climbing ends.
    const pugi::xml_node root = n;
    std::unordered_set<std::string_view> seen;
    while (n) {
        if (HasDuplicateAttribute(n, seen)) {
            *problem = {XML_E_BADNAMECHAR, u"Duplicate attribute.\r\n"};
            *where = n.offset_debug();
            return false;
        }
        pugi::xml_node child = n.first_child();
        // Text, comments and other non-element nodes carry no attributes to check and are stepped
        // over.
        while (child && child.type() != pugi::node_element)
            child = child.next_sibling();
        if (child) {
            n = child;
            continue;
        }
        // No child element, so climb until an ancestor, or the node itself, has a following
        // element. In "<a><b/><c/></a>" b leads to its sibling c, and c climbs back to a, which
        // ends the walk.
        while (n && n != root) {
            pugi::xml_node sibling = n.next_sibling();
            while (sibling && sibling.type() != pugi::node_element)
                sibling = sibling.next_sibling();
            if (sibling) {
                n = sibling;
                break;
            }
            n = n.parent();
        }
        // Back at the root, or never below it because it has no child elements. Without this test
        // the loop would start again at the root's first child.
        if (n == root) break;
    }
    return true;
}

// The parser drops text outside the document element without a word; a well-formed document has
// only markup there. Checks what comes before the document element (forward) and after it
// (backward from the end). Returns false with the offset of the text.
bool MarkupOnlyAtTopLevel(const char* p, size_t size, size_t* where) {
    // The view carries an explicit length, so a zero byte in the input does not end the scan
    // early.
    const std::string_view s(p, size);
    size_t i = 0;
    for (;;) {
        // Leaves i at most equal to size. The compare calls below accept a position equal to the
        // length and would throw for a greater one.
        while (i < size && IsXmlSpace(s[i]))
            ++i;
        if (s.compare(i, 4, "<!--") == 0) {
            const size_t end = s.find("-->", i + 4);
            if (end == std::string_view::npos) return true; // the parser reports it
            i = end + 3;
        } else if (s.compare(i, 2, "<?") == 0) {
            const size_t end = s.find("?>", i + 2);
            if (end == std::string_view::npos) return true;
            i = end + 2;
        } else if (s.compare(i, 9, "<!DOCTYPE") == 0 || i >= size) {
            return true; // refused later, or no element at all
        } else if (s[i] == '<' && i + 1 < size && s[i + 1] != '!' && s[i + 1] != '/') {
            break; // the document element
        } else {
            *where = i;
            // Reached for plain text, a stray "</", or a "<!" that starts neither a comment nor a
            // DOCTYPE. For "hi<a/>" the offset is 0.
            return false;
        }
    }
    // The second pass peels white space, comments and processing instructions off the end, one at
    // a time, until something else is last.
    size_t end = size;
    for (;;) {
        while (end > 0 && IsXmlSpace(s[end - 1]))
            --end;
        const std::string_view head = s.substr(0, end);
        if (head.ends_with("-->")) {
            const size_t start = head.rfind("<!--", end - 3);
            // A closing mark without its opening is left for the parser to judge; this function
            // answers only for text it can place.
            if (start == std::string_view::npos) return true;
            end = start;
        } else if (head.ends_with("?>")) {
            const size_t start = head.rfind("<?", end - 2);
            if (start == std::string_view::npos) return true;
            end = start;
        } else {
            break;
        }
    }
    // What is left ends with the document element's last tag: "</name>" or "<name ... />".
    if (end == 0) return true;
    *where = end - 1;
    // The last byte must close a tag. In "<a/>junk" it is the k at offset 7, and that offset is
    // reported.
    if (s[end - 1] != '>') return false;
    const size_t open = s.rfind('<', end - 1);
    if (open == std::string_view::npos) return false;
    // Quotes are tracked so that a '>' inside an attribute value, as in <a b=">"/>, is not taken
    // for the end of the tag.
    char quote = 0;
    for (size_t k = open + 1; k + 1 < end; ++k) {
        const char c = s[k];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            *where = k + 1; // text after a tag that ended here
            // For "<a/>x>" the last '<' is at 0 and the first unquoted '>' at 3, so the text is
            // reported at offset 4.
            return false;
        }
    }
    // An end tag is enough here; whether its name matches is the parser's business.
    if (s[open + 1] == '/') return true;
    // Otherwise the tag must close itself. A start tag such as "<a>" at the very end gives false
    // too, but the parser's own error for the unclosed element takes precedence in Parse.
    size_t t = end - 1;
    while (t > open && IsXmlSpace(s[t - 1]))
        --t;
    return t > open + 1 && s[t - 1] == '/';
}

// Reads a stream from its position to its end; one buffer sized from Stat when it can say.
HRESULT ReadAll(IStream* stream, Buffer* out) {
    // Zero means unknown: Seek or Stat failed, or Stat reported nothing beyond the current
    // position. Reading then starts with 64 KB, and the size is only a hint, since the loop below
    // reads until the stream gives no more.
    size_t hint = 0;
    ULARGE_INTEGER position{};
    LARGE_INTEGER zero{};
    STATSTG stat{};
    if (SUCCEEDED(stream->Seek(zero, STREAM_SEEK_CUR, &position)) &&
        SUCCEEDED(stream->Stat(&stat, STATFLAG_NONAME)) && stat.cbSize.QuadPart > position.QuadPart) {
        // Only what lies after the current position counts: 1000 bytes in total at position 200
        // give a hint of 800.
        const ULONGLONG left = stat.cbSize.QuadPart - position.QuadPart;
        if (left > kMaxDocument) return E_OUTOFMEMORY;
        hint = static_cast<size_t>(left);
    }
    // Stat was asked to leave the name out; one that is returned anyway belongs to the caller. The
    // zeroed stat keeps this correct when Stat was never called.
    if (stat.pwcsName) CoTaskMemFree(stat.pwcsName);
    Buffer b = Buffer::Allocate(hint ? hint : 64 * 1024);
    if (!b.data) return E_OUTOFMEMORY;
    size_t capacity = b.size;
    size_t length = 0;
    for (;;) {
        if (length == capacity) {
            // Full: probe for more before growing, so an exact hint costs no second buffer.
            char probe;
            ULONG got = 0;
            const HRESULT hr = stream->Read(&probe, 1, &got);
            if (FAILED(hr)) return hr;
            // Nothing more to read, so the buffer was exactly large enough.
            if (got == 0) break;
            // The probe delivered a byte beyond the limit, so the document is too large. One of
            // exactly kMaxDocument bytes ends at the test above instead.
            if (capacity >= kMaxDocument) return E_OUTOFMEMORY;
            // Doubling keeps the total copying proportional to the document's size. Capacity is
            // below 0x7FFFFFFF here, so twice its value fits even a 32-bit size_t.
            const size_t grown = capacity * 2 < kMaxDocument ? capacity * 2 : kMaxDocument;
            Buffer bigger = Buffer::Allocate(grown);
            if (!bigger.data) return E_OUTOFMEMORY;
            std::memcpy(bigger.data.get(), b.data.get(), length);
            b = std::move(bigger);
            capacity = grown;
            // The probed byte has already left the stream and must be stored, or the document
            // would lose one character at each growth.
            b.data[length++] = probe;
            continue;
        }
        const size_t room = capacity - length;
        ULONG got = 0;
        const HRESULT hr = stream->Read(b.data.get() + length,
                                        room < kReadChunk ? static_cast<ULONG>(room) : kReadChunk, &got);
        if (FAILED(hr)) return hr;
        // The end is recognised by zero bytes, not by the return code: a stream may deliver less
        // than asked for and still have more to come.
        if (got == 0) break;
        length += got;
    }
    // From here on size means the bytes read, no longer the room allocated.
    b.size = length;
    *out = std::move(b);
    return S_OK;
}

} // namespace

class DomDocument;
extern const com::DispatchTable kDocumentTable;

class DomDocument final : public NodeBase<IXMLDOMDocument, &kDocumentTable, DomDocument, IPersistStreamInit> {
public:
    // The base starts without a tree because the tree must point back to this object; Replace then
    // sets both sides. A new document thus has an empty tree, and tree_ is non-null between calls.
    DomDocument() : NodeBase(nullptr, NodeRef{}) { Replace(new Tree); }
    // Clears the tree's pointer to this document, since nodes still in use can keep the tree alive
    // for longer.
    ~DomDocument() override { Detach(); }

    // For the nodes' way back to their document: fails once the count has reached zero.
    using NodeBase::TryAddRef;

    // --- IPersistStreamInit
    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) override {
        if (!clsid) return E_POINTER;
        *clsid = CLSID_DOMDocument60;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE IsDirty() override { return S_FALSE; }
    HRESULT STDMETHODCALLTYPE Load(LPSTREAM stream) override {
        if (!stream) return Failure(E_INVALIDARG, IID_IPersistStreamInit);
        return platform::GuardEntry([&] {
            Buffer bytes;
            const HRESULT hr = ReadAll(stream, &bytes);
            // A stream that cannot be read returns before Refuse, so the current tree and the
            // stored parse error stay as they were. Only bad content empties the document.
            if (FAILED(hr)) return Failure(hr, IID_IPersistStreamInit);
            TextFailure text;
            if (!ToUtf8(bytes, &text)) return Refuse(text.code, text.reason, bytes, text.offset);
            return Parse(std::move(bytes));
        });
    }
    HRESULT STDMETHODCALLTYPE Save(LPSTREAM, BOOL) override {
        return Failure(E_NOTIMPL, IID_IPersistStreamInit);
    }
    HRESULT STDMETHODCALLTYPE GetSizeMax(ULARGE_INTEGER*) override {
        return Failure(E_NOTIMPL, IID_IPersistStreamInit);
    }
    HRESULT STDMETHODCALLTYPE InitNew() override {
        return platform::GuardEntry([&] {
            // The new tree is built before Replace runs, so if that throws, the old tree is still
            // in place.
            Replace(new Tree);
            failure_ = ParseFailure{};
            return S_OK;
        });
    }

    // --- IXMLDOMDocument
    HRESULT STDMETHODCALLTYPE get_doctype(IXMLDOMDocumentType** type) override {
        if (!type) return Failure(E_INVALIDARG, IID_IXMLDOMDocument);
        *type = nullptr;
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_implementation(IXMLDOMImplementation** impl) override {
        return NotOffered(impl);
    }
    HRESULT STDMETHODCALLTYPE get_documentElement(IXMLDOMElement** element) override {
        if (!element) return Failure(E_INVALIDARG, IID_IXMLDOMDocument);
        *element = nullptr;
        const pugi::xml_node root = tree_->doc.document_element();
        if (!root) return S_FALSE;
        // Wrap hands out a reference that is dropped again once QueryInterface has taken its own,
        // leaving the caller with exactly one.
        IXMLDOMNode* node = Wrap(tree_, root);
        if (!node) return Failure(E_OUTOFMEMORY, IID_IXMLDOMDocument);
        void* e = nullptr;
        node->QueryInterface(IID_IXMLDOMElement, &e);
        node->Release();
        *element = static_cast<IXMLDOMElement*>(e);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE putref_documentElement(IXMLDOMElement*) override { return ReadOnly(); }
    HRESULT STDMETHODCALLTYPE createElement(BSTR, IXMLDOMElement** out) override { return ReadOnly(out); }
    HRESULT STDMETHODCALLTYPE createDocumentFragment(IXMLDOMDocumentFragment** out) override {
        return ReadOnly(out);
    }
    HRESULT STDMETHODCALLTYPE createTextNode(BSTR, IXMLDOMText** out) override { return ReadOnly(out); }
    HRESULT STDMETHODCALLTYPE createComment(BSTR, IXMLDOMComment** out) override { return ReadOnly(out); }
    HRESULT STDMETHODCALLTYPE createCDATASection(BSTR, IXMLDOMCDATASection** out) override {
        return ReadOnly(out);
    }
    HRESULT STDMETHODCALLTYPE createProcessingInstruction(BSTR, BSTR,
                                                          IXMLDOMProcessingInstruction** out) override {
        return ReadOnly(out);
    }
    HRESULT STDMETHODCALLTYPE createAttribute(BSTR, IXMLDOMAttribute** out) override { return ReadOnly(out); }
    HRESULT STDMETHODCALLTYPE createEntityReference(BSTR, IXMLDOMEntityReference** out) override {
        return ReadOnly(out);
    }
    HRESULT STDMETHODCALLTYPE getElementsByTagName(BSTR, IXMLDOMNodeList** list) override {
        return NotOffered(list);
    }
    HRESULT STDMETHODCALLTYPE createNode(VARIANT, BSTR, BSTR, IXMLDOMNode** out) override {
        return ReadOnly(out);
    }
    HRESULT STDMETHODCALLTYPE nodeFromID(BSTR, IXMLDOMNode** node) override {
        if (!node) return Failure(E_INVALIDARG, IID_IXMLDOMDocument);
        *node = nullptr;
        return S_FALSE; // no DTD, so no ID attributes
    }
    // Loading by URL or file name is not offered: documents come in as streams or strings.
    HRESULT STDMETHODCALLTYPE load(VARIANT, VARIANT_BOOL* ok) override {
        if (ok) *ok = VARIANT_FALSE;
        return Failure(E_NOTIMPL, IID_IXMLDOMDocument);
    }
    HRESULT STDMETHODCALLTYPE get_readyState(LONG* state) override {
        if (!state) return Failure(E_INVALIDARG, IID_IXMLDOMDocument);
        *state = 4; // completed: loading is synchronous
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_parseError(IXMLDOMParseError** error) override {
        // Callable at any time: after a successful load it gives an object whose code is 0, not a
        // null pointer.
        if (!error) return Failure(E_INVALIDARG, IID_IXMLDOMDocument);
        *error = new (std::nothrow) ParseErrorObject(failure_);
        return *error ? S_OK : Failure(E_OUTOFMEMORY, IID_IXMLDOMDocument);
    }
    HRESULT STDMETHODCALLTYPE get_url(BSTR* url) override {
        if (!url) return Failure(E_INVALIDARG, IID_IXMLDOMDocument);
        *url = nullptr;
        return S_FALSE;
    }
    // A stored setting only; both load paths finish before they return, whatever its value.
    HRESULT STDMETHODCALLTYPE get_async(VARIANT_BOOL* value) override { return Flag(async_, value); }
    HRESULT STDMETHODCALLTYPE put_async(VARIANT_BOOL value) override { return SetFlag(&async_, value); }
    HRESULT STDMETHODCALLTYPE abort() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE loadXML(BSTR xml, VARIANT_BOOL* ok) override {
        // Set before anything can fail, so that the flag is false on each path but the successful
        // one.
        if (ok) *ok = VARIANT_FALSE;
        const HRESULT hr = platform::GuardEntry([&] {
            // A null BSTR counts as an empty string. The length comes from the BSTR itself, so
            // embedded zero characters are passed on rather than cutting the text short.
            std::u16string_view text(xml ? xml : u"", xml ? SysStringLen(xml) : 0);
            Buffer utf8;
            TextFailure failure;
            if (!ToUtf8(text, &utf8, &failure)) {
                // There is no UTF-8 text to locate the fault in, so an empty buffer is passed and
                // Refuse leaves line, position and source unset.
                Buffer none;
                return Refuse(failure.code, failure.reason, none, 0);
            }
            return Parse(std::move(utf8));
        });
        // Refused XML is a normal outcome here: S_FALSE with the flag false, and the details in
        // parseError. Running out of memory stays an error. Load differs and returns the failure
        // code itself.
        if (hr == E_OUTOFMEMORY) return hr;
        if (FAILED(hr)) return S_FALSE;
        if (ok) *ok = VARIANT_TRUE;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE save(VARIANT) override { return NotOffered(); }
    // Stored and read back, but not consulted while parsing.
    HRESULT STDMETHODCALLTYPE get_validateOnParse(VARIANT_BOOL* value) override {
        return Flag(validate_, value);
    }
    HRESULT STDMETHODCALLTYPE put_validateOnParse(VARIANT_BOOL value) override {
        return SetFlag(&validate_, value);
    }
    // Kept as a setting only: nothing outside the document is ever read.
    HRESULT STDMETHODCALLTYPE get_resolveExternals(VARIANT_BOOL* value) override {
        return Flag(externals_, value);
    }
    HRESULT STDMETHODCALLTYPE put_resolveExternals(VARIANT_BOOL value) override {
        return SetFlag(&externals_, value);
    }
    HRESULT STDMETHODCALLTYPE get_preserveWhiteSpace(VARIANT_BOOL* value) override {
        return Flag(preserve_, value);
    }
    // Takes effect at the next load. The tree already in place keeps the setting it was parsed
    // with.
    HRESULT STDMETHODCALLTYPE put_preserveWhiteSpace(VARIANT_BOOL value) override {
        return SetFlag(&preserve_, value);
    }
    // Handlers are accepted and dropped, so callers that set them do not fail, but nothing here
    // calls them back.
    HRESULT STDMETHODCALLTYPE put_onreadystatechange(VARIANT) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE put_ondataavailable(VARIANT) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE put_ontransformnode(VARIANT) override { return S_OK; }

private:
    static HRESULT Flag(bool value, VARIANT_BOOL* out) {
        if (!out) return E_INVALIDARG;
        *out = value ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    }
    static HRESULT SetFlag(bool* flag, VARIANT_BOOL value) {
        *flag = value != VARIANT_FALSE;
        return S_OK;
    }

    // Makes tree the document's; the old tree stays with the nodes that still hold it.
    void Replace(Tree* tree) {
        // Must come first: it clears the old tree's owner and gives up this document's reference,
        // both through tree_, which the next line overwrites.
        Detach();
        tree_ = tree;
        {
            // Nodes may ask for the owner from other threads, and Tree::Owner takes the same lock.
            std::lock_guard lock(tree_->ownerMutex);
            tree_->owner = this;
        }
        // The document is itself a node, so the handle used by the inherited node methods has to
        // follow the new tree.
        ref_ = NodeRef{tree_->doc, pugi::xml_attribute()};
    }
    void Detach() {
        if (!tree_) return;
        {
            std::lock_guard lock(tree_->ownerMutex);
            // Cleared before the release, because nodes may keep the tree alive and would
            // otherwise reach a document that is gone.
            tree_->owner = nullptr;
        }
        tree_->Release();
        tree_ = nullptr;
    }

    // A failed load: the document is left empty and the failure kept for parseError.
    HRESULT Refuse(HRESULT code, const std::u16string& reason, const Buffer& text, size_t offset) {
        Replace(new Tree);
        failure_ = ParseFailure{};
        failure_.code = code;
        failure_.reason = reason;
        if (text.data) Locate(text, offset, &failure_);
        com::ReportError(code, IID_IXMLDOMDocument, u"msxml6.dll", reason.c_str());
        return code;
    }

    // Consumes the text and either installs a new tree or refuses it. The current tree stays
    // untouched until that is decided.
    HRESULT Parse(Buffer&& utf8) {
        auto* tree = new (std::nothrow) Tree;
        if (!tree) return Failure(E_OUTOFMEMORY, IID_IXMLDOMDocument);
        // Covers the time in which only this function holds the tree. On success the reference
        // passes to the document, and on refusal it is released by hand.
        const platform::UndoOnThrow giveBack([&] { tree->Release(); });
        // Looked at before the parser cuts the text up; reported when the parser finds nothing worse.
        size_t stray = 0;
        const bool markupOnly = MarkupOnlyAtTopLevel(utf8.data.get(), utf8.size, &stray);
        // The nodes refer to this text directly after an in-place parse, so the buffer must live
        // in the tree, as long as the nodes do.
        tree->text = std::move(utf8);
        tree->preserveWhiteSpace = preserve_;
        unsigned options = pugi::parse_cdata | pugi::parse_escapes | pugi::parse_eol |
                           pugi::parse_wconv_attribute | pugi::parse_comments | pugi::parse_pi |
                           pugi::parse_declaration | pugi::parse_doctype;
        // Without this option the parser leaves out text nodes that consist only of white space.
        if (preserve_) options |= pugi::parse_ws_pcdata;
        const pugi::xml_parse_result result = tree->doc.load_buffer_inplace(
            tree->text.data.get(), tree->text.size, options, pugi::encoding_utf8);
        StatusText problem{S_OK, nullptr};
        ptrdiff_t where = 0;
        // The first finding wins, in the order parser, stray text, structure. "x<a></b>" is
        // therefore reported as a tag mismatch, not as text at the top level.
        if (!result) {
            problem = Describe(result.status);
            where = result.offset;
        } else if (!markupOnly) {
            problem = {XML_E_INVALIDATROOTLEVEL, u"Invalid at the top level of the document.\r\n"};
            where = static_cast<ptrdiff_t>(stray);
        } else if (!CheckStructure(tree->doc, &problem, &where)) {
            // problem and where are set
        }
        // An offset that is unknown comes back negative from the parser's nodes and is turned into
        // 0, the start of the text.
        if (problem.code != S_OK) {
            const HRESULT hr =
                Refuse(problem.code, problem.reason, tree->text, where > 0 ? static_cast<size_t>(where) : 0);
            // Only now, since Refuse reads the tree's text to find the line at fault.
            tree->Release();
            return hr;
        }
        failure_ = ParseFailure{};
        Replace(tree); // takes over the reference made above
        return S_OK;
    }

    // Describes the latest load that reached a verdict; a successful load or InitNew resets it.
    ParseFailure failure_;
    bool async_ = true;
    bool validate_ = true;
    bool externals_ = false;
    bool preserve_ = false;
};

// Gives the document with a reference the caller must release, or null. While the lock is held,
// the destructor cannot get past Detach, so the pointer is valid here. If the last reference is
// already gone, TryAddRef fails and the dying document is not revived.
IXMLDOMDocument* Tree::Owner() {
    std::lock_guard lock(ownerMutex);
    if (owner && owner->TryAddRef()) return static_cast<IXMLDOMDocument*>(owner);
    return nullptr;
}

namespace {

using com::DispatchOf;
using com::kDispatchResult;

// A setting that can be written appears twice under one id, once for reading and once for writing.
const com::DispatchMember kDocumentMembers[] = {
    WQ5_MSXML_NODE_MEMBERS(DomDocument),
    DispatchOf<DomDocument>::Get<&DomDocument::get_documentElement>(u"documentElement", 38),
    DispatchOf<DomDocument>::Get<&DomDocument::get_readyState>(u"readyState", -525),
    DispatchOf<DomDocument>::Get<&DomDocument::get_parseError>(u"parseError", 59),
    DispatchOf<DomDocument>::Get<&DomDocument::get_async>(u"async", 61),
    DispatchOf<DomDocument>::Put<&DomDocument::put_async>(u"async", 61),
    DispatchOf<DomDocument>::Method<&DomDocument::loadXML>(u"loadXML", 63, kDispatchResult),
    DispatchOf<DomDocument>::Get<&DomDocument::get_validateOnParse>(u"validateOnParse", 65),
    DispatchOf<DomDocument>::Put<&DomDocument::put_validateOnParse>(u"validateOnParse", 65),
    DispatchOf<DomDocument>::Get<&DomDocument::get_resolveExternals>(u"resolveExternals", 66),
    DispatchOf<DomDocument>::Put<&DomDocument::put_resolveExternals>(u"resolveExternals", 66),
    DispatchOf<DomDocument>::Get<&DomDocument::get_preserveWhiteSpace>(u"preserveWhiteSpace", 67),
    DispatchOf<DomDocument>::Put<&DomDocument::put_preserveWhiteSpace>(u"preserveWhiteSpace", 67),
};

// The class object: one for the process.
class DocumentFactory final : public com::StaticObject<IClassFactory> {
public:
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        *ppv = nullptr;
        // Aggregation is not supported, so an outer object is turned down before anything is
        // created.
        if (outer) return CLASS_E_NOAGGREGATION;
        return platform::GuardEntry([&] {
            auto* document = new DomDocument;
            const HRESULT hr = document->QueryInterface(riid, ppv);
            // Drops the creator's reference. If QueryInterface succeeded the caller now holds the
            // only one; if the interface is unknown, the document is destroyed here.
            document->Release();
            return hr;
        });
    }
    // Nothing to count: the class object is static and is not freed when clients let go of it.
    HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }
};

// Has to stand before g_registered, whose initialiser registers it: variables in one source file
// are initialised in the order they are defined.
DocumentFactory g_factory;

// Code that names CLSID_DOMDocument60 links this file, and with it this registration.
[[maybe_unused]] const bool g_registered = (RegisterClasses(), true);

} // namespace

const com::DispatchTable kDocumentTable(IID_IXMLDOMDocument, u"IXMLDOMDocument", kDocumentMembers);

void RegisterClasses() {
    // Makes repeated and concurrent calls harmless, since this runs during static initialisation
    // and can also be called directly. The cookie is not kept, so the registration is not revoked
    // here.
    static std::once_flag once;
    std::call_once(once, [] {
        DWORD cookie = 0;
        CoRegisterClassObject(CLSID_DOMDocument60, &g_factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE,
                              &cookie);
    });
}

void SetMissing(bool missing) {
    com::SetClassMissing(CLSID_DOMDocument60, missing);
}

} // namespace platform::msxml
