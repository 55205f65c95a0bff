#include "tools/pagehost/page.h"

#include "platform/base/big_endian.h"

#include <cctype>
#include <cstdint>
#include <set>

namespace pagehost {
namespace {

inline constexpr size_t kMaxAttributeBytes = 64u << 10;

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

bool SameText(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}

bool IsIdentifierStart(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '$';
}

bool IsIdentifierPart(char c) {
    return IsIdentifierStart(c) || (c >= '0' && c <= '9');
}

bool IsIdentifier(std::string_view text) {
    if (text.empty() || text.size() > 255 || !IsIdentifierStart(text[0])) return false;
    for (char c : text)
        if (!IsIdentifierPart(c)) return false;
    return true;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = Lower(c);
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// "clsid:XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX", braces allowed around the GUID.
bool ParseClassId(std::string_view text, CLSID* clsid) {
    if (text.size() < 6 || !SameText(text.substr(0, 6), "clsid:")) return false;
    text.remove_prefix(6);
    if (text.size() == 38 && text.front() == '{' && text.back() == '}') text = text.substr(1, 36);
    if (text.size() != 36) return false;
    uint8_t bytes[16];
    size_t n = 0;
    for (size_t i = 0; i < 36;) {
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (text[i] != '-') return false;
            ++i;
            continue;
        }
        const int hi = HexDigit(text[i]), lo = HexDigit(text[i + 1]);
        if (hi < 0 || lo < 0) return false;
        bytes[n++] = static_cast<uint8_t>(hi * 16 + lo);
        i += 2;
    }
    clsid->Data1 = platform::base::LoadU32BE(bytes);
    clsid->Data2 = platform::base::LoadU16BE(bytes + 4);
    clsid->Data3 = platform::base::LoadU16BE(bytes + 6);
    for (int i = 0; i < 8; ++i)
        clsid->Data4[i] = bytes[8 + i];
    return true;
}

// A width or height: digits, optionally followed by "px".
bool ParseExtent(std::string_view text, int* value) {
    if (text.size() > 2 && SameText(text.substr(text.size() - 2), "px")) text.remove_suffix(2);
    if (text.empty() || text.size() > 5) return false;
    int v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    if (v > kMaxExtent) return false;
    *value = v;
    return true;
}

void AppendUtf8(std::string* out, uint32_t cp) {
    if (cp < 0x80) {
        out->push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out->push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out->push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out->push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out->push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Attribute text with the character references &amp; &lt; &gt; &quot; &apos; &#N; &#xN; replaced;
// any other '&' stays as it is.
std::string Decode(std::string_view raw) {
    static constexpr std::pair<std::string_view, char> kNamed[] = {
        {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
    std::string out;
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] != '&') {
            out.push_back(raw[i]);
            continue;
        }
        const size_t end = raw.find(';', i + 1);
        if (end == std::string_view::npos || end - i > 10) {
            out.push_back('&');
            continue;
        }
        const std::string_view name = raw.substr(i + 1, end - i - 1);
        bool done = false;
        for (const auto& [n, c] : kNamed)
            if (name == n) {
                out.push_back(c);
                done = true;
            }
        if (!done && name.size() > 1 && name[0] == '#') {
            const bool hex = name[1] == 'x' || name[1] == 'X';
            const std::string_view digits = name.substr(hex ? 2 : 1);
            uint32_t cp = 0;
            bool ok = !digits.empty();
            for (char c : digits) {
                const int d = hex ? HexDigit(c) : (c >= '0' && c <= '9' ? c - '0' : -1);
                if (d < 0 || cp > 0x10FFFF) {
                    ok = false;
                    break;
                }
                cp = cp * (hex ? 16 : 10) + static_cast<uint32_t>(d);
            }
            if (ok && cp > 0 && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF)) {
                AppendUtf8(&out, cp);
                done = true;
            }
        }
        if (done) {
            i = end;
        } else {
            out.push_back('&');
        }
    }
    return out;
}

struct Tag {
    std::string name; // lower case
    bool closing = false;
    std::vector<std::pair<std::string, std::string>> attributes; // lower-case name, decoded value
};

class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}

    bool AtEnd() const { return at_ >= text_.size(); }
    size_t Line() const {
        size_t line = 1;
        for (size_t i = 0; i < at_ && i < text_.size(); ++i)
            line += text_[i] == '\n';
        return line;
    }

    // Moves to the next tag; false at the end of the text. Comments and declarations are skipped.
    bool NextTag(Tag* tag, std::string* error) {
        for (;;) {
            const size_t lt = text_.find('<', at_);
            if (lt == std::string_view::npos) {
                at_ = text_.size();
                return false;
            }
            at_ = lt;
            if (text_.substr(at_, 4) == "<!--") {
                const size_t end = text_.find("-->", at_ + 4);
                if (end == std::string_view::npos) return Fail(error, "unterminated comment");
                at_ = end + 3;
                continue;
            }
            if (at_ + 1 < text_.size() && (text_[at_ + 1] == '!' || text_[at_ + 1] == '?')) {
                const size_t end = text_.find('>', at_);
                if (end == std::string_view::npos) return Fail(error, "unterminated declaration");
                at_ = end + 1;
                continue;
            }
            ++at_;
            *tag = Tag{};
            if (at_ < text_.size() && text_[at_] == '/') {
                tag->closing = true;
                ++at_;
            }
            while (at_ < text_.size() && (IsIdentifierPart(text_[at_]) || text_[at_] == '-'))
                tag->name.push_back(Lower(text_[at_++]));
            if (tag->name.empty()) continue; // a '<' that starts no tag
            return ReadAttributes(tag, error);
        }
    }

    // The raw text up to "</name" (any case), and moves past the closing tag.
    bool RawTextUntil(std::string_view name, std::string* out, std::string* error) {
        for (size_t i = at_; i + 2 + name.size() <= text_.size(); ++i) {
            if (text_[i] == '<' && text_[i + 1] == '/' && SameText(text_.substr(i + 2, name.size()), name)) {
                const size_t gt = text_.find('>', i);
                if (gt == std::string_view::npos) break;
                *out = std::string(text_.substr(at_, i - at_));
                at_ = gt + 1;
                return true;
            }
        }
        return Fail(error, "unterminated <" + std::string(name) + ">");
    }

private:
    static bool Fail(std::string* error, std::string text) {
        *error = std::move(text);
        return false;
    }

    void SkipSpace() {
        while (at_ < text_.size() && IsSpace(text_[at_]))
            ++at_;
    }

    bool ReadAttributes(Tag* tag, std::string* error) {
        for (;;) {
            SkipSpace();
            if (at_ >= text_.size()) return Fail(error, "unterminated <" + tag->name + ">");
            if (text_[at_] == '>') {
                ++at_;
                return true;
            }
            if (text_[at_] == '/') {
                ++at_;
                continue;
            }
            std::string name;
            while (at_ < text_.size() && !IsSpace(text_[at_]) && text_[at_] != '=' && text_[at_] != '>' &&
                   text_[at_] != '/') {
                name.push_back(Lower(text_[at_++]));
                if (name.size() > 255) return Fail(error, "attribute name too long");
            }
            if (name.empty()) { // a stray character such as a lone quote
                ++at_;
                continue;
            }
            SkipSpace();
            std::string value;
            if (at_ < text_.size() && text_[at_] == '=') {
                ++at_;
                SkipSpace();
                if (at_ < text_.size() && (text_[at_] == '"' || text_[at_] == '\'')) {
                    const char quote = text_[at_++];
                    const size_t end = text_.find(quote, at_);
                    if (end == std::string_view::npos) return Fail(error, "unterminated attribute value");
                    if (end - at_ > kMaxAttributeBytes) return Fail(error, "attribute value too long");
                    value = Decode(text_.substr(at_, end - at_));
                    at_ = end + 1;
                } else {
                    const size_t start = at_;
                    while (at_ < text_.size() && !IsSpace(text_[at_]) && text_[at_] != '>')
                        ++at_;
                    if (at_ - start > kMaxAttributeBytes) return Fail(error, "attribute value too long");
                    value = Decode(text_.substr(start, at_ - start));
                }
            }
            if (tag->attributes.size() >= 64) return Fail(error, "too many attributes");
            tag->attributes.emplace_back(std::move(name), std::move(value));
        }
    }

    std::string_view text_;
    size_t at_ = 0;
};

const std::string* Attribute(const Tag& tag, std::string_view name) {
    for (const auto& [n, v] : tag.attributes)
        if (n == name) return &v;
    return nullptr;
}

bool ReadObject(const Tag& tag, PageObject* object, std::string* error) {
    const std::string* id = Attribute(tag, "id");
    if (!id || !IsIdentifier(*id)) {
        *error = "<object> needs an id that is a script name";
        return false;
    }
    object->id = *id;
    const std::string* classid = Attribute(tag, "classid");
    if (!classid || !ParseClassId(*classid, &object->clsid)) {
        *error = "<object id=\"" + *id + "\"> needs classid=\"clsid:...\"";
        return false;
    }
    for (const char* name : {"width", "height"}) {
        const std::string* text = Attribute(tag, name);
        int* into = name[0] == 'w' ? &object->width : &object->height;
        if (text && !ParseExtent(*text, into)) {
            *error = std::string("bad ") + name + " of <object id=\"" + *id + "\">";
            return false;
        }
    }
    return true;
}

} // namespace

bool RenameHandlers(std::string_view script, std::string* out, std::vector<EventHandler>* handlers) {
    out->clear();
    size_t i = 0;
    auto startsWord = [&](size_t at) { return at == 0 || !IsIdentifierPart(script[at - 1]); };
    while (i < script.size()) {
        const char c = script[i];
        if (c == '"' || c == '\'' || c == '`') { // a string: copied as it is
            size_t j = i + 1;
            while (j < script.size() && script[j] != c) {
                if (script[j] == '\\') ++j;
                ++j;
            }
            j = std::min(j + 1, script.size());
            out->append(script.substr(i, j - i));
            i = j;
            continue;
        }
        if (c == '/' && i + 1 < script.size() && (script[i + 1] == '/' || script[i + 1] == '*')) {
            const bool line = script[i + 1] == '/';
            size_t j = script.find(line ? "\n" : "*/", i + 2);
            j = j == std::string_view::npos ? script.size() : j + (line ? 0 : 2);
            out->append(script.substr(i, j - i));
            i = j;
            continue;
        }
        if (c == 'f' && startsWord(i) && script.substr(i, 8) == "function" && i + 8 < script.size() &&
            IsSpace(script[i + 8])) {
            size_t j = i + 8;
            while (j < script.size() && IsSpace(script[j]))
                ++j;
            size_t k = j;
            while (k < script.size() && IsIdentifierPart(script[k]))
                ++k;
            const std::string_view object = script.substr(j, k - j);
            if (IsIdentifier(object) && script.substr(k, 2) == "::") {
                size_t m = k + 2;
                while (m < script.size() && IsIdentifierPart(script[m]))
                    ++m;
                const std::string_view event = script.substr(k + 2, m - k - 2);
                if (IsIdentifier(event)) {
                    if (handlers->size() >= kMaxHandlers) return false;
                    EventHandler handler{std::string(object), std::string(event),
                                         "__pagehost_handler_" + std::to_string(handlers->size())};
                    out->append("function ");
                    out->append(handler.function);
                    handlers->push_back(std::move(handler));
                    i = m;
                    continue;
                }
            }
        }
        out->push_back(c);
        ++i;
    }
    return true;
}

bool ParsePage(std::string_view bytes, Page* page, std::string* error) {
    *page = Page{};
    if (bytes.size() > kMaxPageBytes) {
        *error = "page larger than 4 MiB";
        return false;
    }
    Reader reader(bytes);
    std::set<std::string> ids;
    PageObject* open = nullptr; // the object whose <param> elements are being read
    Tag tag;
    std::string why;
    auto fail = [&](const std::string& text) {
        *error = "line " + std::to_string(reader.Line()) + ": " + text;
        *page = Page{};
        return false;
    };
    while (reader.NextTag(&tag, &why)) {
        if (tag.name == "object" && !tag.closing) {
            if (open) return fail("<object> inside <object>");
            if (page->objects.size() >= kMaxObjects) return fail("more than 64 objects");
            PageObject object;
            if (!ReadObject(tag, &object, &why)) return fail(why);
            if (!ids.insert(object.id).second) return fail("duplicate id \"" + object.id + "\"");
            page->objects.push_back(std::move(object));
            open = &page->objects.back();
        } else if (tag.name == "object") {
            open = nullptr;
        } else if (tag.name == "param" && !tag.closing && open) {
            const std::string* name = Attribute(tag, "name");
            if (!name || name->empty()) return fail("<param> without a name");
            if (open->params.size() >= kMaxParams) return fail("more than 256 params");
            const std::string* value = Attribute(tag, "value");
            open->params.emplace_back(*name, value ? *value : std::string());
        } else if (tag.name == "script" && !tag.closing) {
            std::string text;
            if (!reader.RawTextUntil("script", &text, &why)) return fail(why);
            if (page->scripts.size() >= kMaxScripts) return fail("more than 64 scripts");
            std::string renamed;
            if (!RenameHandlers(text, &renamed, &page->handlers))
                return fail("more than 1024 event handlers");
            page->scripts.push_back(std::move(renamed));
        }
    }
    if (!why.empty()) return fail(why);
    if (open) return fail("unterminated <object id=\"" + open->id + "\">");
    return true;
}

} // namespace pagehost
