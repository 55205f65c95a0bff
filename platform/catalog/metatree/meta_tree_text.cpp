// The store's text form: a chain of nodes, each a literal, a name token optionally followed by its
// children in braces. Numbers are written and read with std::to_chars / std::from_chars, which never
// look at a locale.
//
//   document := node*
//   node     := name [ '{' node* '}' ] | string | number | '@' variant
//   name     := [A-Za-z_][A-Za-z0-9_]*  |  "'" quoted "'"
//   string   := '"' quoted '"'
//   number   := int | double
//   int      := ['-'] digits                       (32-bit)
//   double   := ['-'] digits with '.', 'e' or 'E'   | ('+'|'-') 'inf' | ('+'|'-') 'nan' ['(0x' 16 hex ')']
//   variant  := '()' | 'true' | 'false' | int | double | string
//   quoted   := any code unit but the quote and '\', or \\ \" \' \n \r \t \uXXXX
//
// Space, tab, CR and LF separate tokens. Doubles carry 17 significant digits; a NaN other than the
// default quiet NaN carries its bits.
#include "platform/catalog/metatree/meta_tree_node.h"
#include "platform/catalog/metatree/meta_tree_store.h"

#include "platform/base/utf.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <vector>

namespace platform::catalog {
namespace detail {
namespace {

// The one magnitude written as a bare nan. writeDouble omits the bits for it and number() puts
// them back, so both sides depend on this same value.
constexpr uint64_t kQuietNaN = 0x7ff8000000000000ull;
constexpr uint64_t kSignBit = 0x8000000000000000ull;

bool isNameStart(char16_t c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
}
bool isNamePart(char16_t c) {
    return isNameStart(c) || (c >= u'0' && c <= u'9');
}
bool isDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}
using platform::base::IsHighSurrogate;
using platform::base::IsLowSurrogate;

// Takes either case, although appendHex writes lower case. Anything else gives -1, which callers
// must test before using the digit.
int hexValue(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
}

// Copying the bytes avoids the undefined behaviour of reading a double through an integer pointer;
// doubleOf is the way back.
uint64_t bitsOf(double v) {
    uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

double doubleOf(uint64_t b) {
    double v;
    std::memcpy(&v, &b, sizeof v);
    return v;
}

// The step through unsigned char keeps a byte of 0x80 or more from being sign-extended into a
// different code unit.
void appendAscii(std::u16string& out, const char* s, size_t n) {
    for (size_t i = 0; i < n; ++i)
        out += static_cast<char16_t>(static_cast<unsigned char>(s[i]));
}

void appendHex(std::u16string& out, uint64_t v, int digits) {
    static const char kHex[] = "0123456789abcdef";
    for (int i = digits - 1; i >= 0; --i)
        out += static_cast<char16_t>(kHex[(v >> (4 * i)) & 15]);
}

// Escapes just enough for quoted() to give back the same code units. Only the quote in use is
// escaped, so a double quote inside a quoted name stays as it is.
void writeQuoted(std::u16string_view s, char16_t quote, std::u16string& out) {
    out += quote;
    for (size_t i = 0; i < s.size(); ++i) {
        char16_t c = s[i];
        if (c == u'\\' || c == quote) {
            out += u'\\';
            out += c;
        } else if (c == u'\n') {
            out += u"\\n";
        } else if (c == u'\r') {
            out += u"\\r";
        } else if (c == u'\t') {
            out += u"\\t";
        } else if (c < 0x20 || c == 0x7F) {
            out += u"\\u";
            appendHex(out, c, 4);
        } else if (IsHighSurrogate(c) && i + 1 < s.size() && IsLowSurrogate(s[i + 1])) {
            // A valid pair is copied whole. The extra step of i passes the low half, which the
            // next round would otherwise take for a lone surrogate and escape.
            out += c;
            out += s[++i];
        } else if (platform::base::IsSurrogate(c)) {
            // A lone surrogate stays visible as an escape, so the text converts to UTF-8 losslessly.
            out += u"\\u";
            appendHex(out, c, 4);
        } else {
            out += c;
        }
    }
    out += quote;
}

// Quotes any name that node() would not read back as a single bare token: a1 stays bare, while 1a
// and the empty name are quoted.
void writeName(std::u16string_view name, std::u16string& out) {
    bool bare = !name.empty() && isNameStart(name[0]);
    for (size_t i = 1; bare && i < name.size(); ++i)
        bare = isNamePart(name[i]);
    if (bare)
        out += name;
    else
        writeQuoted(name, u'\'', out);
}

void writeInt(int32_t v, std::u16string& out) {
    // The longest value, -2147483648, takes 11 characters, so to_chars cannot run out of room and
    // its error code needs no test.
    char buf[16];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    appendAscii(out, buf, static_cast<size_t>(r.ptr - buf));
}

void writeDouble(double v, std::u16string& out) {
    uint64_t bits = bitsOf(v);
    if (std::isnan(v)) {
        // The sign comes from the bits, since every ordering comparison with a NaN is false.
        out += (bits & kSignBit) ? u'-' : u'+';
        out += u"nan";
        if ((bits & ~kSignBit) != kQuietNaN) {
            out += u"(0x";
            // All 64 bits are written, sign included, so the sign appears twice; number() refuses
            // text in which the two disagree.
            appendHex(out, bits, 16);
            out += u')';
        }
        return;
    }
    if (std::isinf(v)) {
        // The plus is needed: node() takes a token that starts with a letter for a name, so a bare
        // inf would come back as a name token.
        out += v < 0 ? u"-inf" : u"+inf";
        return;
    }
    char buf[40];
    // Seventeen significant digits are enough to restore any double exactly. The general format
    // drops trailing zeros, so 3.0 arrives here as 3 and gets its point back below, while 1e+20
    // already has an exponent and is left alone.
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 17);
    size_t n = static_cast<size_t>(r.ptr - buf);
    appendAscii(out, buf, n);
    if (!std::memchr(buf, '.', n) && !std::memchr(buf, 'e', n)) out += u".0"; // keeps it apart from ints
}

// --- Parsing.

class Parser {
public:
    // The parser keeps pointers into the text, which must stay alive and unchanged until parse()
    // returns.
    Parser(NodeMaker& maker, std::u16string_view text)
        : maker_(maker), p_(text.data()), end_(p_ + text.size()) {}

    // Reads one token per round and keeps the open names in open_ instead of recursing, so nesting
    // uses heap, not stack. Empty or blank text succeeds with a null root; a failure also leaves
    // null, so only the return value tells them apart.
    bool parse(Node** root) {
        for (;;) {
            skipSpace();
            if (p_ == end_) break;
            if (*p_ == u'}') {
                if (open_.empty()) return fail(root);
                open_.pop_back();
                ++p_;
                continue;
            }
            // The next node would sit at depth open_.size() + 1, so with 5000 names open it would
            // be at 5001 and is refused. A closing brace is handled before this test, so a name at
            // depth 5000 may still have an empty pair of braces.
            if (open_.size() >= static_cast<size_t>(kMaxTextDepth)) return fail(root);
            // Taken before node() runs, because a quoted token may contain raw line feeds that
            // advance line_; the node gets the line it starts on.
            uint32_t line = line_;
            Node* n = node();
            if (!n) return fail(root);
            SetLocation(n, line);
            // Once attached, the node can be reached from first_, the pointer that fail()
            // releases. Until then node() and variant() must destroy what they reject themselves.
            attach(n);
            // Only a name can open braces. After any other token the brace reaches node() in the
            // next round and fails there. An empty pair adds no children, so it is not written out
            // again.
            if (n->kind == NodeKind::name) {
                skipSpace();
                if (p_ != end_ && *p_ == u'{') {
                    ++p_;
                    open_.push_back(n);
                }
            }
        }
        if (!open_.empty()) return fail(root);
        *root = first_;
        return true;
    }

private:
    bool fail(Node** root) {
        freeChain(maker_, first_);
        first_ = last_ = nullptr;
        *root = nullptr;
        return false;
    }

    // Appends at the end of the innermost open name's children, or of the top-level chain when
    // none is open. The stored last pointers make this constant time however long the chain is.
    void attach(Node* n) {
        if (open_.empty()) {
            n->prev = last_;
            if (last_)
                last_->next = n;
            else
                first_ = n;
            last_ = n;
            return;
        }
        Node* parent = open_.back();
        n->parent = parent;
        n->prev = parent->last;
        if (parent->last)
            parent->last->next = n;
        else
            parent->first = n;
        parent->last = n;
    }

    void skipSpace() {
        while (p_ != end_) {
            char16_t c = *p_;
            // Only LF counts as a line end, so CRLF advances the line once.
            if (c == u'\n')
                ++line_;
            else if (c != u' ' && c != u'\t' && c != u'\r')
                return;
            ++p_;
        }
    }

    // Needs at least one unread code unit, which parse() has checked. The first one decides the
    // kind of token; null means the text is ill-formed and no node is left behind.
    Node* node() {
        char16_t c = *p_;
        if (isNameStart(c)) {
            const char16_t* start = p_;
            while (p_ != end_ && isNamePart(*p_))
                ++p_;
            Node* n = maker_.make(NodeKind::name);
            n->setText(std::u16string_view(start, static_cast<size_t>(p_ - start)));
            return n;
        }
        if (c == u'\'' || c == u'"') {
            std::u16string text;
            // The text is decoded before a node is made, so a bad escape or a missing quote leaves
            // nothing to destroy.
            if (!quoted(c, text)) return nullptr;
            Node* n = maker_.make(c == u'"' ? NodeKind::string : NodeKind::name);
            n->setText(text);
            return n;
        }
        if (c == u'@') {
            ++p_;
            return variant();
        }
        // The kind is provisional: number() changes it to real where the text calls for it.
        Node* n = maker_.make(NodeKind::integer);
        if (number(n)) return n;
        maker_.destroy(n);
        return nullptr;
    }

    // Nothing may stand between the @ and its value, as no space is skipped here. For the empty
    // variant the node stays as the maker returned it.
    Node* variant() {
        Node* n = maker_.make(NodeKind::variant);
        if (literal(u"()")) return n; // the empty variant
        for (bool v : {true, false}) {
            if (literal(v ? u"true" : u"false")) {
                n->variantKind = metaVariantKindE::boolean;
                n->value.boolean = v;
                return n;
            }
        }
        if (p_ != end_ && *p_ == u'"') {
            n->variantKind = metaVariantKindE::string;
            std::u16string text;
            if (quoted(u'"', text)) {
                n->setText(text);
                return n;
            }
        } else if (number(n)) {
            // number() has overwritten the node's kind, and that is how @5 and @5.0 are told
            // apart. The kind must be read here before the next statement sets it back to variant.
            n->variantKind =
                n->kind == NodeKind::integer ? metaVariantKindE::integer : metaVariantKindE::real;
            n->kind = NodeKind::variant;
            return n;
        }
        maker_.destroy(n);
        return nullptr;
    }

    // Moves p_ only on a full match, so callers can try one word after another from the same
    // place. The length test comes first to keep the view inside the text.
    bool literal(std::u16string_view word) {
        if (static_cast<size_t>(end_ - p_) < word.size() || std::u16string_view(p_, word.size()) != word)
            return false;
        p_ += word.size();
        return true;
    }

    // Starts at the opening quote and ends past the closing one, with the decoded text appended to
    // out. Raw line feeds are allowed and counted; either quote may be escaped in either form.
    bool quoted(char16_t quote, std::u16string& out) {
        ++p_;
        for (;;) {
            if (p_ == end_) return false;
            char16_t c = *p_++;
            if (c == quote) return true;
            if (c != u'\\') {
                if (c == u'\n') ++line_;
                out += c;
                continue;
            }
            if (p_ == end_) return false;
            char16_t e = *p_++;
            switch (e) {
            case u'\\':
            case u'"':
            case u'\'':
                out += e;
                break;
            case u'n':
                out += u'\n';
                break;
            case u'r':
                out += u'\r';
                break;
            case u't':
                out += u'\t';
                break;
            case u'u': {
                // Checked once for all four digits, so the loop can read without testing for the
                // end.
                if (end_ - p_ < 4) return false;
                unsigned v = 0;
                for (int i = 0; i < 4; ++i) {
                    int h = hexValue(*p_++);
                    if (h < 0) return false;
                    v = v * 16 + static_cast<unsigned>(h);
                }
                // Each escape yields one UTF-16 code unit: a character beyond U+FFFF needs two,
                // and a lone surrogate escaped by writeQuoted comes back unchanged.
                out += static_cast<char16_t>(v);
                break;
            }
            default:
                return false;
            }
        }
    }

    // Sets n to an integer or a real node.
    bool number(Node* n) {
        bool negative = false;
        bool signedForm = false;
        if (p_ != end_ && (*p_ == u'-' || *p_ == u'+')) {
            negative = *p_ == u'-';
            signedForm = *p_ == u'+';
            ++p_;
        }
        if (literal(u"inf")) {
            n->kind = NodeKind::real;
            n->value.real = negative ? -HUGE_VAL : HUGE_VAL;
            return true;
        }
        if (literal(u"nan")) {
            uint64_t bits = kQuietNaN;
            if (literal(u"(0x")) {
                // Sixteen digits and the closing parenthesis, all read below without another test
                // for the end.
                if (end_ - p_ < 17) return false;
                bits = 0;
                for (int i = 0; i < 16; ++i) {
                    int h = hexValue(*p_++);
                    if (h < 0) return false;
                    bits = bits * 16 + static_cast<uint64_t>(h);
                }
                // The bits must really be a NaN: +nan(0x7ff0000000000000) is refused because those
                // are the bits of infinity.
                if (*p_++ != u')' || !std::isnan(doubleOf(bits)) || ((bits & kSignBit) != 0) != negative)
                    return false;
            } else if (negative) {
                bits |= kSignBit;
            }
            n->kind = NodeKind::real;
            n->value.real = doubleOf(bits);
            return true;
        }
        if (signedForm || p_ == end_ || !isDigit(*p_)) return false; // '+' only before inf and nan
        // Longest run that can belong to a number; from_chars must take all of it.
        char buf[400];
        size_t len = 0;
        bool real = false;
        // The sign was already consumed, so a minus is put back for from_chars. A plus never gets
        // this far, and from_chars would not accept one.
        if (negative) buf[len++] = '-';
        while (p_ != end_) {
            char16_t c = *p_;
            // A sign belongs to the number only right after an exponent letter: 1e-5 is one token,
            // while 1-5 ends after the 1 and goes on with -5.
            bool exponentSign =
                (c == u'+' || c == u'-') && len > 0 && (buf[len - 1] == 'e' || buf[len - 1] == 'E');
            if (!isDigit(c) && c != u'.' && c != u'e' && c != u'E' && !exponentSign) break;
            if (len == sizeof buf) return false;
            real = real || c == u'.' || c == u'e' || c == u'E';
            buf[len++] = static_cast<char>(c);
            ++p_;
        }
        if (real) {
            double v;
            auto r = std::from_chars(buf, buf + len, v, std::chars_format::general);
            // A partial or out-of-range conversion fails the parse: 1.2.3 is collected whole but
            // converted only up to 1.2, and 1e999 does not turn into infinity.
            if (r.ec != std::errc() || r.ptr != buf + len) return false;
            n->kind = NodeKind::real;
            n->value.real = v;
        } else {
            int32_t v;
            auto r = std::from_chars(buf, buf + len, v, 10);
            // An integer outside 32 bits is refused, not widened to a double: -2147483648 is
            // accepted, 2147483648 is not.
            if (r.ec != std::errc() || r.ptr != buf + len) return false;
            n->kind = NodeKind::integer;
            n->value.integer = v;
        }
        return true;
    }

    NodeMaker& maker_;
    const char16_t* p_;
    const char16_t* end_;
    // Line of the next unread code unit, counted from 1.
    uint32_t line_ = 1;
    std::vector<Node*> open_; // name tokens whose braces are open
    Node* first_ = nullptr;   // the top-level chain
    Node* last_ = nullptr;
};

bool allChildless(const Node* n) {
    for (const Node* c = n->first; c; c = c->next)
        if (c->first) return false;
    return true;
}

void indent(size_t depth, std::u16string& out) {
    // Depth 3 gives 6 spaces; depth 32 and everything deeper gives 64.
    out.append(2 * std::min(depth, static_cast<size_t>(kMaxTextIndentLevels)), u' ');
}

} // namespace

bool parseChain(NodeMaker& maker, std::u16string_view text, Node** root) {
    return Parser(maker, text).parse(root);
}

// Writes the node alone, never its children; writeChain adds those with their braces.
void writeLiteral(const Node* n, std::u16string& out) {
    switch (n->kind) {
    case NodeKind::name:
        writeName(n->text(), out);
        return;
    case NodeKind::string:
        writeQuoted(n->text(), u'"', out);
        return;
    case NodeKind::integer:
        writeInt(n->value.integer, out);
        return;
    case NodeKind::real:
        writeDouble(n->value.real, out);
        return;
    case NodeKind::variant:
        out += u'@';
        switch (n->variantKind) {
        case metaVariantKindE::empty:
            out += u"()";
            return;
        case metaVariantKindE::boolean:
            out += n->value.boolean ? u"true" : u"false";
            return;
        case metaVariantKindE::integer:
            writeInt(n->value.integer, out);
            return;
        case metaVariantKindE::real:
            writeDouble(n->value.real, out);
            return;
        case metaVariantKindE::string:
            writeQuoted(n->text(), u'"', out);
            return;
        }
    }
}

// Compact: everything on one line, siblings apart by one space. Indented: one node per line, two
// spaces per level; a name token whose children have no children of their own keeps them on its line.
void writeChain(const Node* first, bool onlyNode, bool indented, std::u16string& out) {
    // A name whose children are being written. The stack of these replaces recursion, and its size
    // is the depth of the node being written.
    struct Open {
        const Node* node;
        bool inlineChildren;
    };
    std::vector<Open> open;
    // Whether a node at the current level has a line to itself; never so in the compact form or
    // among children kept on their parent's line.
    auto onOwnLine = [&] { return indented && (open.empty() || !open.back().inlineChildren); };
    const Node* n = first;
    bool firstOfChain = true;
    while (n) {
        bool ownLine = onOwnLine();
        if (ownLine)
            indent(open.size(), out);
        else if (!firstOfChain)
            out += u' ';
        writeLiteral(n, out);
        if (n->first) {
            // For a name a with children 1 and 2, the compact form gives a{1 2} and the indented
            // one a { 1 2 }, since neither child has children.
            bool inlineChildren = !indented || allChildless(n);
            out += !indented ? u"{" : inlineChildren ? u" { " : u" {\n";
            open.push_back({n, inlineChildren});
            n = n->first;
            firstOfChain = true;
            continue;
        }
        if (ownLine) out += u'\n';
        firstOfChain = false;
        // On to the next sibling, closing the braces of every chain that ends here.
        for (;;) {
            if (open.empty()) {
                // Tested only at the top level, so onlyNode leaves out the first node's siblings
                // but still writes everything below it.
                n = onlyNode ? nullptr : n->next;
                break;
            }
            if (n->next) {
                n = n->next;
                break;
            }
            // Copied because the pop destroys the entry. Popping first makes open.size() the depth
            // of the name itself, so the closing brace lines up with it.
            Open closed = open.back();
            open.pop_back();
            if (!indented) {
                out += u'}';
            } else if (closed.inlineChildren) {
                out += u" }";
            } else {
                indent(open.size(), out);
                out += u'}';
            }
            if (onOwnLine()) out += u'\n';
            // Continues from the name just closed: its next sibling is looked at in the following
            // round, and if it has none, the enclosing brace is closed too.
            n = closed.node;
        }
    }
}

// The value of a name is its children, written without the name or its braces, and nothing at all
// when it has none. Any other node is its own value; the added line feed matches the line ends
// writeChain produces.
void writeValue(const Node* n, bool indented, std::u16string& out) {
    if (n->kind != NodeKind::name) {
        writeLiteral(n, out);
        if (indented) out += u'\n';
    } else if (n->first) {
        writeChain(n->first, false, indented, out);
    }
}

} // namespace detail

// Text from the writers above loses nothing here, because they escape lone surrogates; in other
// text a lone surrogate is replaced.
std::string utf16ToUtf8(std::u16string_view text) {
    return platform::base::Utf16ToUtf8(text, platform::base::Malformed::kReplace);
}

// Bad bytes do not fail here. The parser accepts the replacement character inside quotes and
// refuses it anywhere else.
std::u16string utf8ToUtf16(std::string_view text) {
    return platform::base::Utf8ToUtf16(text, platform::base::Malformed::kReplace);
}

} // namespace platform::catalog
