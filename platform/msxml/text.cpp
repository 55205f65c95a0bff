/*
 * Converts document bytes or UTF-16 strings into checked UTF-8 for the parser, and turns UTF-8
 * pieces back into BSTRs. On the way in, ToUtf8 picks a route by byte-order mark, first characters
 * or declared encoding; UTF-16 and single-byte input is re-encoded into a fresh Buffer, while
 * UTF-8 is checked and stays in its own. A refusal goes through Fail, which fills the TextFailure.
 * On the way out, MakeBstr measures the pieces with Utf16Length, allocates once and lets Decode
 * write them, so those two must agree unit for unit.
 */
#include "platform/msxml/text.h"

#include "platform/msxml/msxml.h"

#include <cstring>
#include <new>

namespace platform::msxml {

namespace {

constexpr const char16_t* kInvalidCharacter = u"An invalid character was found in text content.\r\n";
constexpr const char16_t* kUnsupportedEncoding = u"System does not support the specified encoding.\r\n";
constexpr const char16_t* kEncodingSwitch =
    u"Switch from current encoding to specified encoding not supported.\r\n";

constexpr uint64_t kHighBits = 0x8080808080808080ull;
constexpr uint64_t kSpaces = 0x2020202020202020ull;

// The result is false in every case, so that callers can refuse and return in one statement;
// failure must not be null.
bool Fail(TextFailure* failure, HRESULT code, const char16_t* reason, size_t offset) {
    failure->code = code;
    failure->reason = reason;
    failure->offset = offset;
    return false;
}

// A code point XML allows in a document.
constexpr bool IsXmlChar(char32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// Decodes one UTF-8 sequence at p (before end); 0 for a malformed one.
size_t DecodeUtf8(const unsigned char* p, const unsigned char* end, char32_t* out) {
    // Callers guarantee p < end, so the first byte is read before any length check.
    const unsigned char b = p[0];
    if (b < 0x80) {
        *out = b;
        return 1;
    }
    size_t length;
    char32_t c;
    // The smallest code point that needs this length; a lower result is an overlong form.
    char32_t minimum;
    if ((b & 0xE0) == 0xC0) {
        length = 2;
        c = b & 0x1F;
        minimum = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
        length = 3;
        c = b & 0x0F;
        minimum = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
        length = 4;
        c = b & 0x07;
        minimum = 0x10000;
    } else {
        return 0;
    }
    if (static_cast<size_t>(end - p) < length) return 0;
    for (size_t i = 1; i < length; ++i) {
        if ((p[i] & 0xC0) != 0x80) return 0;
        c = (c << 6) | (p[i] & 0x3F);
    }
    // C0 80 decodes to 0, below the minimum 0x80, and is refused; ED A0 80 gives 0xD800, a
    // surrogate, which UTF-8 may not carry.
    if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
    *out = c;
    return length;
}

uint64_t Load64(const unsigned char* p) {
    uint64_t w;
    // Copied because p need not be aligned for a 64-bit read. Byte order does not matter: the
    // callers only ask whether some byte fails a test.
    std::memcpy(&w, p, sizeof w);
    return w;
}

// Checks UTF-8 text; on failure the offset of the first bad byte.
bool ValidUtf8(const unsigned char* p, size_t size, size_t* bad) {
    const unsigned char* const begin = p;
    const unsigned char* const end = p + size;
    while (p < end) {
        // Fast path: eight printable ASCII bytes.
        if (end - p >= 8) {
            const uint64_t w = Load64(p);
            // w itself shows bytes from 0x80 up; the subtraction flags those below 0x20. A line
            // feed gives 0x0A - 0x20 = 0xEA, and ANDed with ~0x0A = 0xF5 that leaves 0xE0, so the
            // word takes the slow path. A borrow can also flag a space beside such a byte, which
            // costs time but accepts nothing wrong.
            if (((w | ((w - kSpaces) & ~w)) & kHighBits) == 0) {
                p += 8;
                continue;
            }
        }
        char32_t c;
        const size_t n = DecodeUtf8(p, end, &c);
        if (n == 0 || !IsXmlChar(c)) {
            *bad = static_cast<size_t>(p - begin);
            return false;
        }
        p += n;
    }
    return true;
}

// Writes one to four bytes without checking the room or the code point: callers size the buffer
// for the worst case and test with IsXmlChar first.
size_t EncodeUtf8(char32_t c, char* out) {
    if (c < 0x80) {
        out[0] = static_cast<char>(c);
        return 1;
    }
    if (c < 0x800) {
        out[0] = static_cast<char>(0xC0 | (c >> 6));
        out[1] = static_cast<char>(0x80 | (c & 0x3F));
        return 2;
    }
    if (c < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (c >> 12));
        out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (c & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (c >> 18));
    out[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (c & 0x3F));
    return 4;
}

// UTF-16 code units (read by `unit`) to a new UTF-8 buffer.
template <class Unit> bool FromUtf16(size_t count, Unit unit, Buffer* out, TextFailure* failure) {
    if (count > (SIZE_MAX - 1) / 3) return Fail(failure, E_OUTOFMEMORY, u"Out of memory.\r\n", 0);
    // Three bytes per unit is the worst case: a single unit needs up to three, and a surrogate
    // pair needs four for its two units.
    Buffer b = Buffer::Allocate(count * 3);
    if (!b.data) return Fail(failure, E_OUTOFMEMORY, u"Out of memory.\r\n", 0);
    size_t w = 0;
    for (size_t i = 0; i < count; ++i) {
        char32_t c = unit(i);
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < count) {
            const char32_t low = unit(i + 1);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            }
        }
        // A surrogate without its partner is still in 0xD800..0xDFFF here and is refused. The
        // offset w counts UTF-8 bytes written so far, not input units.
        if (!IsXmlChar(c)) return Fail(failure, XML_E_BADCHARDATA, kInvalidCharacter, w);
        w += EncodeUtf8(c, b.data.get() + w);
    }
    b.size = w;
    *out = std::move(b);
    return true;
}

// The 32 characters Windows-1252 puts at 0x80..0x9F; the five it leaves undefined keep their
// C1 code points, as the platform's conversion does.
constexpr char16_t kWindows1252[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                       0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                       0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                       0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Without windows1252 each byte is its own code point: 0xE9 becomes C3 A9. With it, 0x80 becomes
// 0x20AC and so E2 82 AC, the three bytes per character that the allocation allows for.
bool FromSingleByte(const unsigned char* p, size_t size, bool windows1252, Buffer* out,
                    TextFailure* failure) {
    if (size > (SIZE_MAX - 1) / 3) return Fail(failure, E_OUTOFMEMORY, u"Out of memory.\r\n", 0);
    Buffer b = Buffer::Allocate(size * 3);
    if (!b.data) return Fail(failure, E_OUTOFMEMORY, u"Out of memory.\r\n", 0);
    size_t w = 0;
    for (size_t i = 0; i < size; ++i) {
        char32_t c = p[i];
        if (windows1252 && c >= 0x80 && c < 0xA0) c = kWindows1252[c - 0x80];
        if (!IsXmlChar(c)) return Fail(failure, XML_E_BADCHARDATA, kInvalidCharacter, w);
        w += EncodeUtf8(c, b.data.get() + w);
    }
    b.size = w;
    *out = std::move(b);
    return true;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// The encoding an 8-bit document declares ("" when it declares none).
std::string DeclaredEncoding(const char* p, size_t size) {
    // The declaration has to close within the first 1024 bytes to be found.
    std::string_view text(p, size < 1024 ? size : 1024);
    if (text.substr(0, 5) != "<?xml" || text.size() < 6 || !IsXmlSpace(text[5])) return "";
    const size_t close = text.find("?>");
    if (close == std::string_view::npos) return "";
    // close is at least 6, since the characters before that are known by now, so the subtraction
    // cannot wrap.
    std::string_view decl = text.substr(5, close - 5);
    size_t at = decl.find("encoding");
    if (at == std::string_view::npos) return "";
    size_t i = at + 8;
    while (i < decl.size() && IsXmlSpace(decl[i]))
        ++i;
    if (i >= decl.size() || decl[i] != '=') return "";
    ++i;
    while (i < decl.size() && IsXmlSpace(decl[i]))
        ++i;
    if (i >= decl.size() || (decl[i] != '"' && decl[i] != '\'')) return "";
    const char quote = decl[i++];
    const size_t end = decl.find(quote, i);
    if (end == std::string_view::npos) return "";
    return Lower(decl.substr(i, end - i));
}

} // namespace

Buffer Buffer::Allocate(size_t size) {
    Buffer b;
    // An empty request still allocates one byte, so null data means only that memory ran out. The
    // bytes are not initialised.
    b.data.reset(new (std::nothrow) char[size ? size : 1]);
    b.size = b.data ? size : 0;
    return b;
}

bool ToUtf8(Buffer& bytes, TextFailure* failure) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data.get());
    size_t size = bytes.size;

    // Zero characters at the end are padding (global memory blocks come in multiples of 8 bytes),
    // never text: they are dropped rather than refused.
    auto utf16 = [&](size_t skip, bool bigEndian) {
        // Rounds down, so unit never reads past the end when the byte count is odd.
        size_t count = (size - skip) / 2;
        const unsigned char* q = p + skip;
        Buffer out;
        auto unit = [q, bigEndian](size_t i) -> char32_t {
            return bigEndian ? (q[2 * i] << 8) | q[2 * i + 1] : q[2 * i] | (q[2 * i + 1] << 8);
        };
        while (count > 0 && unit(count - 1) == 0)
            --count;
        if (!FromUtf16(count, unit, &out, failure)) return false;
        // This frees the block that p and q point into, so it comes after the conversion, and the
        // callers of the lambda return at once. After a failure bytes is unchanged.
        bytes = std::move(out);
        return true;
    };

    // Tested before UTF-16 because FF FE 00 00 also starts with the UTF-16 LE mark FF FE.
    if (size >= 4 && ((p[0] == 0xFF && p[1] == 0xFE && p[2] == 0 && p[3] == 0) ||
                      (p[0] == 0 && p[1] == 0 && (p[2] == 0xFE || p[2] == 0)))) {
        return Fail(failure, XML_E_BADCHARDATA, kUnsupportedEncoding, 0); // UTF-32
    }
    if (size >= 2 && p[0] == 0xFF && p[1] == 0xFE) return utf16(2, false);
    if (size >= 2 && p[0] == 0xFE && p[1] == 0xFF) return utf16(2, true);
    // Without a mark, a '<' paired with a zero byte tells the byte order.
    if (size >= 2 && p[0] == '<' && p[1] == 0) return utf16(0, false);
    if (size >= 2 && p[0] == 0 && p[1] == '<') return utf16(0, true);

    while (size > 0 && p[size - 1] == 0)
        --size;
    bytes.size = size;
    size_t skip = 0;
    // The mark settles the encoding, so a declaration after it is not consulted.
    if (size >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF) {
        skip = 3;
    } else {
        const std::string encoding = DeclaredEncoding(bytes.data.get(), size);
        if (encoding == "iso-8859-1" || encoding == "latin1" || encoding == "iso_8859-1" ||
            encoding == "l1" || encoding == "iso8859-1" || encoding == "windows-1252" ||
            encoding == "cp1252") {
            Buffer out;
            if (!FromSingleByte(p, size, encoding == "windows-1252" || encoding == "cp1252", &out, failure))
                return false;
            bytes = std::move(out);
            return true;
        }
        // The bytes were read as 8-bit text to get this far, so a declaration of UTF-16
        // contradicts them.
        if (encoding == "utf-16" || encoding == "unicode" || encoding == "utf-16le" || encoding == "utf-16be")
            return Fail(failure, XML_E_BADCHARDATA, kEncodingSwitch, 0);
        if (!encoding.empty() && encoding != "utf-8" && encoding != "utf8" && encoding != "us-ascii" &&
            encoding != "ascii")
            return Fail(failure, XML_E_BADCHARDATA, kUnsupportedEncoding, 0);
    }
    size_t bad = 0;
    // With a mark present, the offset counts from the byte after it.
    if (!ValidUtf8(p + skip, size - skip, &bad))
        return Fail(failure, XML_E_BADCHARDATA, kInvalidCharacter, bad);
    if (skip) {
        // Moves the text to the start of the buffer, as Buffer has no start offset; the ranges
        // overlap, hence memmove.
        std::memmove(bytes.data.get(), bytes.data.get() + skip, size - skip);
        bytes.size = size - skip;
    }
    return true;
}

bool ToUtf8(std::u16string_view text, Buffer* out, TextFailure* failure) {
    size_t skip = !text.empty() && text[0] == 0xFEFF ? 1 : 0;
    auto unit = [&](size_t i) -> char32_t { return text[skip + i]; };
    return FromUtf16(text.size() - skip, unit, out, failure);
}

namespace {

// UTF-16 units that Decode writes for the text: ASCII runs quickly, the rest as Decode reads it
// (character references can put sequences into the tree that are not valid UTF-8).
size_t Utf16Length(std::string_view utf8) {
    // Has to take the same steps as Decode, since MakeBstr allocates by this count and Decode
    // checks no bounds.
    size_t n = 0;
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const auto* end = p + utf8.size();
    while (p < end) {
        if (end - p >= 8 && (Load64(p) & kHighBits) == 0) {
            n += 8;
            p += 8;
            continue;
        }
        char32_t c;
        const size_t length = DecodeUtf8(p, end, &c);
        if (length == 0) {
            // Each malformed byte counts as one unit: ED A0 80 becomes three 0xFFFD.
            ++n;
            ++p;
        } else {
            n += c >= 0x10000 ? 2 : 1;
            p += length;
        }
    }
    return n;
}

OLECHAR* Decode(std::string_view utf8, OLECHAR* out) {
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const auto* end = p + utf8.size();
    while (p < end) {
        if (end - p >= 8 && (Load64(p) & kHighBits) == 0) {
            for (int i = 0; i < 8; ++i)
                out[i] = p[i];
            out += 8;
            p += 8;
            continue;
        }
        char32_t c;
        size_t n = DecodeUtf8(p, end, &c);
        if (n == 0) { // from a character reference to no character
            c = 0xFFFD;
            n = 1;
        }
        if (c >= 0x10000) {
            // 0x1F600 leaves 0xF600, which splits into 0xD800 + 0x3D and 0xDC00 + 0x200.
            c -= 0x10000;
            *out++ = static_cast<OLECHAR>(0xD800 + (c >> 10));
            *out++ = static_cast<OLECHAR>(0xDC00 + (c & 0x3FF));
        } else {
            *out++ = static_cast<OLECHAR>(c);
        }
        p += n;
    }
    return out;
}

} // namespace

BSTR MakeBstr(std::string_view utf8) {
    return MakeBstr(&utf8, 1);
}

// Each piece is decoded on its own, so a UTF-8 sequence must not be split between two pieces. The
// caller owns the returned BSTR.
BSTR MakeBstr(const std::string_view* pieces, size_t count) {
    size_t units = 0;
    for (size_t i = 0; i < count; ++i)
        units += Utf16Length(pieces[i]);
    // Keeps the cast to UINT from losing bits; too long a text gives null, just as a failed
    // allocation does.
    if (units > 0x7FFFFFFF) return nullptr;
    BSTR b = SysAllocStringLen(nullptr, static_cast<UINT>(units));
    if (!b) return nullptr;
    OLECHAR* out = b;
    for (size_t i = 0; i < count; ++i)
        out = Decode(pieces[i], out);
    return b;
}

} // namespace platform::msxml
