#include "platform/catalog/config/config_store.h"

#include "platform/win32/text.h"

#include <fstream>
#include <system_error>

namespace platform::catalog::config {

namespace {

char16_t Fold(char16_t c) {
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

bool Blank(char16_t c) {
    return c == u' ' || c == u'\t';
}

std::u16string_view Trim(std::u16string_view s) {
    while (!s.empty() && Blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && Blank(s.back()))
        s.remove_suffix(1);
    return s;
}

// A quoted text at the start of s (s[0] is '"'); the rest after the closing quote. False for an
// unclosed quote or an unknown escape.
bool Unquote(std::u16string_view& s, std::u16string& out) {
    out.clear();
    for (size_t i = 1; i < s.size(); ++i) {
        const char16_t c = s[i];
        if (c == u'"') {
            s.remove_prefix(i + 1);
            return true;
        }
        if (c != u'\\') {
            out += c;
            continue;
        }
        if (++i == s.size()) return false;
        switch (s[i]) {
        case u'\\':
            out += u'\\';
            break;
        case u'"':
            out += u'"';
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
        default:
            return false;
        }
    }
    return false;
}

std::u16string Quote(std::u16string_view s) {
    std::u16string out = u"\"";
    for (char16_t c : s) {
        switch (c) {
        case u'\\':
            out += u"\\\\";
            break;
        case u'"':
            out += u"\\\"";
            break;
        case u'\n':
            out += u"\\n";
            break;
        case u'\r':
            out += u"\\r";
            break;
        case u'\t':
            out += u"\\t";
            break;
        default:
            out += c;
        }
    }
    return out + u"\"";
}

bool HasBreak(std::u16string_view s) {
    return s.find_first_of(u"\r\n") != std::u16string_view::npos;
}

std::u16string KeyText(std::u16string_view key) {
    const bool plain = !key.empty() && !Blank(key.front()) && !Blank(key.back()) && !HasBreak(key) &&
                       std::u16string_view(u"\"[#;").find(key.front()) == std::u16string_view::npos &&
                       key.find(u'=') == std::u16string_view::npos && !key.ends_with(u"[]");
    return plain ? std::u16string(key) : Quote(key);
}

std::u16string ValueText(std::u16string_view value) {
    const bool plain = !value.empty() && !Blank(value.front()) && !Blank(value.back()) && !HasBreak(value) &&
                       value.front() != u'"';
    return plain ? std::u16string(value) : Quote(value);
}

struct Parser {
    Store& store;
    std::u16string section;

    // False for a line that does not fit the form.
    bool line(std::u16string_view s) {
        s = Trim(s);
        if (s.empty() || s.front() == u'#' || s.front() == u';') return true;
        if (s.front() == u'[') {
            if (s.back() != u']' || s.size() < 2) return false;
            section = std::u16string(Trim(s.substr(1, s.size() - 2)));
            return true;
        }
        std::u16string key;
        bool array = false;
        if (s.front() == u'"') {
            if (!Unquote(s, key)) return false;
            s = Trim(s);
            if (s.starts_with(u"[]")) {
                array = true;
                s = Trim(s.substr(2));
            }
            if (s.empty() || s.front() != u'=') return false;
        } else {
            const size_t equals = s.find(u'=');
            if (equals == std::u16string_view::npos) return false;
            std::u16string_view name = Trim(s.substr(0, equals));
            if (name.ends_with(u"[]")) {
                array = true;
                name = Trim(name.substr(0, name.size() - 2));
            }
            key = std::u16string(name);
            s = s.substr(equals);
        }
        if (key.empty()) return false;
        s = Trim(s.substr(1));
        std::u16string value;
        const bool given = !s.empty();
        if (given && s.front() == u'"') {
            if (!Unquote(s, value) || !Trim(s).empty()) return false;
        } else {
            value = std::u16string(s);
        }
        if (!array)
            store.setText(section, key, value);
        else if (given)
            store.append(section, key, value);
        else
            store.setArray(section, key, {});
        return true;
    }
};

} // namespace

Store Store::Parse(std::string_view bytes) {
    Store store;
    Parser parser{store, {}};
    // A byte-order mark at the start is not part of the first line.
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    while (!bytes.empty()) {
        const size_t end = bytes.find('\n');
        std::string_view raw = bytes.substr(0, end);
        bytes = end == std::string_view::npos ? std::string_view() : bytes.substr(end + 1);
        if (raw.ends_with('\r')) raw.remove_suffix(1);
        if (!parser.line(platform::win32::Utf8ToUtf16(raw))) ++store.skipped_;
    }
    return store;
}

std::optional<std::string> ReadSetupBytes(const std::filesystem::path& file) {
    std::error_code error;
    const auto size = std::filesystem::file_size(file, error);
    if (error || size > kMaxConfigFileBytes) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes(static_cast<size_t>(size), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A file that changed size meanwhile is read as far as it goes.
    bytes.resize(static_cast<size_t>(in.gcount()));
    return bytes;
}

std::optional<Store> Store::Load(const std::filesystem::path& file) {
    std::optional<std::string> bytes = ReadSetupBytes(file);
    if (!bytes) return std::nullopt;
    return Parse(*bytes);
}

std::string Store::text() const {
    std::u16string out;
    for (const Section& s : sections_) {
        out += u"[" + s.name + u"]\n";
        for (const Option& o : s.options) {
            const std::u16string key = KeyText(o.key);
            if (!o.isArray) {
                out += key + u" =" + (o.text.empty() ? u"" : u" " + ValueText(o.text)) + u"\n";
                continue;
            }
            if (o.elements.empty()) out += key + u"[] =\n";
            for (const std::u16string& e : o.elements)
                out += key + u"[] = " + (e.empty() ? u"\"\"" : ValueText(e)) + u"\n";
        }
    }
    return platform::win32::Utf16ToUtf8(out);
}

const Section* Store::section(std::u16string_view name) const {
    for (const Section& s : sections_)
        if (SameName(s.name, name)) return &s;
    return nullptr;
}

const Option* Store::find(std::u16string_view sectionName, std::u16string_view key) const {
    if (const Section* s = section(sectionName))
        for (const Option& o : s->options)
            if (SameName(o.key, key)) return &o;
    return nullptr;
}

Option& Store::option(std::u16string_view sectionName, std::u16string_view key) {
    Section* s = nullptr;
    for (Section& candidate : sections_)
        if (SameName(candidate.name, sectionName)) s = &candidate;
    if (!s) s = &sections_.emplace_back(Section{std::u16string(sectionName), {}});
    for (Option& o : s->options)
        if (SameName(o.key, key)) return o;
    return s->options.emplace_back(Option{std::u16string(key), false, {}, {}});
}

void Store::setText(std::u16string_view sectionName, std::u16string_view key, std::u16string_view text) {
    Option& o = option(sectionName, key);
    o.isArray = false;
    o.elements.clear();
    o.text = std::u16string(text);
}

void Store::setArray(std::u16string_view sectionName, std::u16string_view key,
                     std::vector<std::u16string> elements) {
    Option& o = option(sectionName, key);
    o.isArray = true;
    o.text.clear();
    o.elements = std::move(elements);
}

void Store::append(std::u16string_view sectionName, std::u16string_view key, std::u16string_view element) {
    Option& o = option(sectionName, key);
    if (!o.isArray) {
        o.isArray = true;
        o.text.clear();
        o.elements.clear();
    }
    o.elements.emplace_back(element);
}

bool SameName(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Fold(a[i]) != Fold(b[i])) return false;
    return true;
}

bool IsConfigName(std::u16string_view name) {
    if (name.empty() || name.size() > 64 || name.front() == u'.') return false;
    for (char16_t c : name) {
        const bool allowed = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
                             (c >= u'0' && c <= u'9') || c == u'_' || c == u'-' || c == u'.';
        if (!allowed) return false;
    }
    return true;
}

std::filesystem::path SetupFile(const std::filesystem::path& setupFolder, std::u16string_view name,
                                std::string_view extension) {
    return setupFolder / (platform::win32::Utf16ToUtf8(name) + std::string(extension));
}

std::filesystem::path ConfigFile(const std::filesystem::path& setupFolder, std::u16string_view name) {
    return SetupFile(setupFolder, name, ".cfg");
}

} // namespace platform::catalog::config
