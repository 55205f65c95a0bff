#include "tools/qmpack/catalogue.h"

#include "platform/base/big_endian.h"
#include "platform/base/utf.h"

#include <algorithm>
#include <map>
#include <tuple>

namespace qmpack {
namespace {

// --- A small reader of the XML the catalogues are written in.

struct Element {
    std::string name;
    std::map<std::string, std::string> attributes;
    std::string text; // the character data directly inside, entities resolved
    std::vector<Element> children;
};

class XmlReader {
public:
    explicit XmlReader(const std::string& text) : s_(text) {}

    bool Document(Element* root, std::string* error) {
        SkipMisc();
        if (!Starts("<") || !ReadElement(root)) return Fail(error);
        SkipMisc();
        if (at_ != s_.size()) return Fail(error, "text after the root element");
        return true;
    }

private:
    bool Fail(std::string* error, const char* what = nullptr) {
        if (error)
            *error = (what             ? what
                      : error_.empty() ? "malformed XML"
                                       : error_.c_str()) +
                     std::string(" at offset ") + std::to_string(at_);
        return false;
    }
    bool Starts(const char* p) const { return s_.compare(at_, std::char_traits<char>::length(p), p) == 0; }
    void SkipSpace() {
        while (at_ < s_.size() && (s_[at_] == ' ' || s_[at_] == '\t' || s_[at_] == '\n' || s_[at_] == '\r'))
            ++at_;
    }
    bool SkipPast(const char* end) {
        const size_t found = s_.find(end, at_);
        if (found == std::string::npos) return false;
        at_ = found + std::char_traits<char>::length(end);
        return true;
    }
    // Declarations, comments and the document type between elements.
    void SkipMisc() {
        for (;;) {
            SkipSpace();
            if (Starts("<?")) {
                if (!SkipPast("?>")) return;
            } else if (Starts("<!--")) {
                if (!SkipPast("-->")) return;
            } else if (Starts("<!DOCTYPE")) {
                if (!SkipPast(">")) return;
            } else {
                return;
            }
        }
    }
    bool Name(std::string* name) {
        const size_t from = at_;
        while (at_ < s_.size() && (isalnum(static_cast<unsigned char>(s_[at_])) || s_[at_] == '_' ||
                                   s_[at_] == '-' || s_[at_] == ':' || s_[at_] == '.'))
            ++at_;
        *name = s_.substr(from, at_ - from);
        return !name->empty();
    }
    // Character data up to the next '<' (or the quote of an attribute), entities resolved.
    bool Characters(char stop, std::string* out) {
        while (at_ < s_.size() && s_[at_] != stop && s_[at_] != '<') {
            if (s_[at_] != '&') {
                *out += s_[at_++];
                continue;
            }
            const size_t end = s_.find(';', at_);
            if (end == std::string::npos || end - at_ > 12) return Error("unfinished entity");
            const std::string entity = s_.substr(at_ + 1, end - at_ - 1);
            at_ = end + 1;
            if (entity == "lt")
                *out += '<';
            else if (entity == "gt")
                *out += '>';
            else if (entity == "amp")
                *out += '&';
            else if (entity == "quot")
                *out += '"';
            else if (entity == "apos")
                *out += '\'';
            else if (entity.size() > 1 && entity[0] == '#') {
                const bool hex = entity[1] == 'x';
                const std::string digits = entity.substr(hex ? 2 : 1);
                if (digits.empty() || digits.find_first_not_of(hex ? "0123456789abcdefABCDEF"
                                                                   : "0123456789") != std::string::npos)
                    return Error("bad character reference");
                const unsigned long c = std::stoul(digits, nullptr, hex ? 16 : 10);
                if (c == 0 || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
                    return Error("bad character reference");
                platform::base::AppendUtf8(*out, static_cast<char32_t>(c));
            } else {
                return Error("unknown entity");
            }
        }
        return true;
    }
    bool Error(const char* what) {
        error_ = what;
        return false;
    }
    bool ReadElement(Element* e) {
        ++at_; // '<'
        if (!Name(&e->name)) return Error("element name expected");
        for (;;) {
            SkipSpace();
            if (Starts("/>")) {
                at_ += 2;
                return true;
            }
            if (Starts(">")) {
                ++at_;
                break;
            }
            std::string key, value;
            if (!Name(&key)) return Error("attribute name expected");
            SkipSpace();
            if (!Starts("=")) return Error("'=' expected");
            ++at_;
            SkipSpace();
            if (at_ >= s_.size() || (s_[at_] != '"' && s_[at_] != '\'')) return Error("quote expected");
            const char quote = s_[at_++];
            if (!Characters(quote, &value) || at_ >= s_.size() || s_[at_] != quote)
                return Error("unfinished attribute");
            ++at_;
            e->attributes[key] = value;
        }
        for (;;) {
            if (!Characters('<', &e->text)) return false;
            if (at_ >= s_.size()) return Error("unclosed element");
            if (Starts("<!--")) {
                if (!SkipPast("-->")) return Error("unclosed comment");
            } else if (Starts("</")) {
                at_ += 2;
                std::string name;
                if (!Name(&name) || name != e->name) return Error("mismatched end tag");
                SkipSpace();
                if (!Starts(">")) return Error("'>' expected");
                ++at_;
                return true;
            } else {
                e->children.emplace_back();
                if (!ReadElement(&e->children.back())) return false;
            }
        }
    }

    const std::string& s_;
    size_t at_ = 0;
    std::string error_;
};

bool Reject(std::string* error, const std::string& what) {
    if (error) *error = what;
    return false;
}

// --- The binary form.

constexpr uint8_t kMagic[16] = {0x3C, 0xB8, 0x64, 0x18, 0xCA, 0xEF, 0x9C, 0x95,
                                0xCD, 0x21, 0x1C, 0xBF, 0x60, 0xA1, 0xBD, 0xDD};
enum Section : uint8_t { kHashes = 0x42, kMessages = 0x69, kNumerusRules = 0x88, kLanguage = 0xA7 };
enum Tag : uint8_t { kEnd = 1, kTranslation = 3, kSourceText = 6, kContext = 7, kComment = 8 };

// The plural rules lrelease writes for a language: "n == 1" for both languages the catalogues
// have. Another language needs its rules here before it gets a catalogue of its own.
bool NumerusRules(const std::string& language, std::vector<uint8_t>* rules) {
    if (language == "en" || language == "de") {
        *rules = {0x01, 0x01};
        return true;
    }
    return false;
}

void PutBytes(std::vector<uint8_t>& out, uint8_t tag, const std::string& bytes) {
    out.push_back(tag);
    platform::base::AppendU32BE(out, static_cast<uint32_t>(bytes.size()));
    out.insert(out.end(), bytes.begin(), bytes.end());
}
void PutSection(std::vector<uint8_t>& out, uint8_t tag, const std::vector<uint8_t>& bytes) {
    out.push_back(tag);
    platform::base::AppendU32BE(out, static_cast<uint32_t>(bytes.size()));
    out.insert(out.end(), bytes.begin(), bytes.end());
}

// The hash Qt's translator looks messages up by (an ELF hash of source text and comment).
uint32_t ElfHash(const std::string& text) {
    uint32_t h = 0;
    for (unsigned char c : text) {
        if (c == 0) break;
        h = (h << 4) + c;
        const uint32_t g = h & 0xF0000000u;
        if (g) h ^= g >> 24;
        h &= ~g;
    }
    return h ? h : 1;
}

} // namespace

bool ReadCatalogue(const std::string& xml, Catalogue* out, std::string* error) {
    Element root;
    if (!XmlReader(xml).Document(&root, error)) return false;
    if (root.name != "TS") return Reject(error, "the root element is not TS");
    const auto language = root.attributes.find("language");
    if (language == root.attributes.end() || language->second.empty())
        return Reject(error, "TS has no language");
    out->language = language->second;
    out->messages.clear();
    for (const Element& context : root.children) {
        if (context.name != "context") return Reject(error, "unexpected element " + context.name + " in TS");
        std::string name;
        bool named = false;
        for (const Element& child : context.children) {
            if (child.name == "name") {
                name = child.text, named = true;
                continue;
            }
            if (child.name != "message")
                return Reject(error, "unexpected element " + child.name + " in context");
            if (!named) return Reject(error, "a message before the context's name");
            if (!child.attributes.empty()) return Reject(error, "message attributes are not supported");
            Message m{name, {}, {}, {}};
            bool source = false, translation = false;
            for (const Element& part : child.children) {
                if (part.name == "location") continue;
                if (part.name == "source") {
                    m.source = part.text, source = true;
                } else if (part.name == "comment") {
                    m.comment = part.text;
                } else if (part.name == "translation") {
                    if (!part.attributes.empty())
                        return Reject(error, "unfinished or obsolete translation of \"" + m.source + "\"");
                    if (part.text.empty()) return Reject(error, "empty translation of \"" + m.source + "\"");
                    if (!platform::base::Utf8ToUtf16(part.text, platform::base::Malformed::kRefuse,
                                                     &m.translation))
                        return Reject(error, "translation is no UTF-8");
                    translation = true;
                } else {
                    return Reject(error, "unexpected element " + part.name + " in message");
                }
            }
            if (!source || !translation) return Reject(error, "a message without source or translation");
            out->messages.push_back(std::move(m));
        }
    }
    return true;
}

bool WriteQm(const Catalogue& catalogue, std::vector<uint8_t>* out, std::string* error) {
    std::vector<uint8_t> rules;
    if (!NumerusRules(catalogue.language, &rules))
        return Reject(error, "no plural rules for the language \"" + catalogue.language + "\"");

    // Messages in lrelease's order: context, source text, comment, translation (bytewise).
    std::vector<const Message*> sorted;
    for (const Message& m : catalogue.messages)
        sorted.push_back(&m);
    const auto key = [](const Message* m) {
        return std::tie(m->context, m->source, m->comment, m->translation);
    };
    std::sort(sorted.begin(), sorted.end(),
              [&](const Message* a, const Message* b) { return key(a) < key(b); });
    for (size_t i = 1; i < sorted.size(); ++i)
        if (std::tie(sorted[i]->context, sorted[i]->source, sorted[i]->comment) ==
            std::tie(sorted[i - 1]->context, sorted[i - 1]->source, sorted[i - 1]->comment))
            return Reject(error, "\"" + sorted[i]->source + "\" is in the catalogue twice");

    std::vector<uint8_t> messages;
    std::vector<std::pair<uint32_t, uint32_t>> offsets; // hash, offset
    for (const Message* m : sorted) {
        offsets.emplace_back(ElfHash(m->source + m->comment), static_cast<uint32_t>(messages.size()));
        messages.push_back(kTranslation);
        platform::base::AppendU32BE(messages, static_cast<uint32_t>(m->translation.size() * 2));
        for (char16_t c : m->translation) {
            messages.push_back(static_cast<uint8_t>(c >> 8));
            messages.push_back(static_cast<uint8_t>(c));
        }
        PutBytes(messages, kComment, m->comment);
        PutBytes(messages, kSourceText, m->source);
        PutBytes(messages, kContext, m->context);
        messages.push_back(kEnd);
    }
    std::sort(offsets.begin(), offsets.end());
    std::vector<uint8_t> hashes;
    for (const auto& [hash, offset] : offsets) {
        platform::base::AppendU32BE(hashes, hash);
        platform::base::AppendU32BE(hashes, offset);
    }

    out->assign(kMagic, kMagic + sizeof kMagic);
    PutSection(*out, kLanguage, std::vector<uint8_t>(catalogue.language.begin(), catalogue.language.end()));
    if (!hashes.empty()) PutSection(*out, kHashes, hashes);
    if (!messages.empty()) PutSection(*out, kMessages, messages);
    PutSection(*out, kNumerusRules, rules);
    return true;
}

} // namespace qmpack
