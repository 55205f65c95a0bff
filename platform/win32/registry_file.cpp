#include "platform/win32/registry_file.h"

#include "platform/win32/names.h"

#include <cstdio>

namespace platform::win32::reg {
namespace {

constexpr std::string_view kHeader = "wq5 registry 1";

// Reads one line of a hive file; every read is checked against the end of the line.
class LineCursor {
public:
    explicit LineCursor(std::string_view line) : s_(line) {}
    bool atEnd() const { return i_ >= s_.size(); }
    char peek() const { return atEnd() ? '\0' : s_[i_]; }
    bool take(char c) {
        if (atEnd() || s_[i_] != c) return false;
        ++i_;
        return true;
    }
    bool take(std::string_view word) {
        if (s_.substr(i_, word.size()) != word) return false;
        i_ += word.size();
        return true;
    }
    bool next(char& c) {
        if (atEnd()) return false;
        c = s_[i_++];
        return true;
    }
    void skipBlanks() {
        while (!atEnd() && (s_[i_] == ' ' || s_[i_] == '\t'))
            ++i_;
    }

private:
    std::string_view s_;
    size_t i_ = 0;
};

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool ReadHexByte(LineCursor& c, uint8_t& b) {
    char h, l;
    if (!c.next(h) || !c.next(l)) return false;
    int hi = HexDigit(h), lo = HexDigit(l);
    if (hi < 0 || lo < 0) return false;
    b = static_cast<uint8_t>(hi * 16 + lo);
    return true;
}

bool ReadQuoted(LineCursor& c, std::string& out, size_t maxBytes) {
    out.clear();
    if (!c.take('"')) return false;
    for (;;) {
        char ch;
        if (!c.next(ch)) return false;
        if (ch == '"') return true;
        if (ch == '\\') {
            if (!c.next(ch)) return false;
            switch (ch) {
            case '\\':
                out.push_back('\\');
                break;
            case '"':
                out.push_back('"');
                break;
            case 'n':
                out.push_back('\n');
                break;
            case 'r':
                out.push_back('\r');
                break;
            case 't':
                out.push_back('\t');
                break;
            case 'x': {
                uint8_t b;
                if (!ReadHexByte(c, b)) return false;
                out.push_back(static_cast<char>(b));
                break;
            }
            default:
                return false;
            }
        } else {
            out.push_back(ch);
        }
        if (out.size() > maxBytes) return false;
    }
}

// Length of a well-formed UTF-8 sequence at s[i] (surrogates excluded), 0 for none.
size_t Utf8Length(std::string_view s, size_t i) {
    auto b = [&](size_t k) { return k < s.size() ? static_cast<uint8_t>(s[k]) : 0; };
    auto cont = [&](size_t k, uint8_t lo = 0x80, uint8_t hi = 0xBF) {
        return k < s.size() && b(k) >= lo && b(k) <= hi;
    };
    uint8_t b0 = b(i);
    if (b0 >= 0xC2 && b0 <= 0xDF) return cont(i + 1) ? 2 : 0;
    if (b0 == 0xE0) return cont(i + 1, 0xA0, 0xBF) && cont(i + 2) ? 3 : 0;
    if ((b0 >= 0xE1 && b0 <= 0xEC) || b0 == 0xEE || b0 == 0xEF) return cont(i + 1) && cont(i + 2) ? 3 : 0;
    if (b0 == 0xED) return cont(i + 1, 0x80, 0x9F) && cont(i + 2) ? 3 : 0;
    if (b0 == 0xF0) return cont(i + 1, 0x90, 0xBF) && cont(i + 2) && cont(i + 3) ? 4 : 0;
    if (b0 >= 0xF1 && b0 <= 0xF3) return cont(i + 1) && cont(i + 2) && cont(i + 3) ? 4 : 0;
    if (b0 == 0xF4) return cont(i + 1, 0x80, 0x8F) && cont(i + 2) && cont(i + 3) ? 4 : 0;
    return 0;
}

void AppendQuoted(std::string& out, std::string_view s) {
    out.push_back('"');
    char hex[8];
    for (size_t i = 0; i < s.size();) {
        const uint8_t c = static_cast<uint8_t>(s[i]);
        switch (c) {
        case '\\':
            out += "\\\\";
            ++i;
            continue;
        case '"':
            out += "\\\"";
            ++i;
            continue;
        case '\n':
            out += "\\n";
            ++i;
            continue;
        case '\r':
            out += "\\r";
            ++i;
            continue;
        case '\t':
            out += "\\t";
            ++i;
            continue;
        default:
            break;
        }
        if (c >= 0x20 && c < 0x7F) {
            out.push_back(static_cast<char>(c));
            ++i;
            continue;
        }
        if (size_t n = c >= 0x80 ? Utf8Length(s, i) : 0) {
            out.append(s.substr(i, n));
            i += n;
            continue;
        }
        std::snprintf(hex, sizeof hex, "\\x%02x", c);
        out += hex;
        ++i;
    }
    out.push_back('"');
}

void AppendHex(std::string& out, std::string_view bytes) {
    static const char* digits = "0123456789abcdef";
    for (char ch : bytes) {
        uint8_t b = static_cast<uint8_t>(ch);
        out.push_back(digits[b >> 4]);
        out.push_back(digits[b & 15]);
    }
}

// The items of a REG_MULTI_SZ whose bytes are exactly non-empty strings with their NULs and one
// NUL more; false for anything else.
bool SplitMulti(std::string_view data, std::vector<std::string_view>& items) {
    items.clear();
    if (data.size() < 2 || data.back() != '\0' || data[data.size() - 2] != '\0') return false;
    std::string_view body = data.substr(0, data.size() - 1); // each item followed by its NUL
    while (!body.empty()) {
        size_t nul = body.find('\0');
        if (nul == 0 || nul == std::string_view::npos) return false;
        items.push_back(body.substr(0, nul));
        body.remove_prefix(nul + 1);
    }
    return !items.empty();
}

bool IsPlainString(std::string_view data) {
    return !data.empty() && data.back() == '\0' && data.find('\0') == data.size() - 1;
}

void AppendValue(std::string& out, const Value& v) {
    if (v.name.empty())
        out.push_back('@');
    else
        AppendQuoted(out, v.name);
    out.push_back('=');
    std::string_view d = v.data;
    std::vector<std::string_view> items;
    char num[32];
    if ((v.type == REG_SZ || v.type == REG_EXPAND_SZ) && IsPlainString(d)) {
        out += v.type == REG_SZ ? "sz:" : "expand_sz:";
        AppendQuoted(out, d.substr(0, d.size() - 1));
    } else if (v.type == REG_MULTI_SZ && SplitMulti(d, items)) {
        out += "multi_sz:";
        for (size_t k = 0; k < items.size(); ++k) {
            if (k) out.push_back(',');
            AppendQuoted(out, items[k]);
        }
    } else if (v.type == REG_DWORD && d.size() == 4) {
        uint32_t x = 0;
        for (int k = 3; k >= 0; --k)
            x = (x << 8) | static_cast<uint8_t>(d[static_cast<size_t>(k)]);
        std::snprintf(num, sizeof num, "dword:%08x", x);
        out += num;
    } else if (v.type == REG_QWORD && d.size() == 8) {
        uint64_t x = 0;
        for (int k = 7; k >= 0; --k)
            x = (x << 8) | static_cast<uint8_t>(d[static_cast<size_t>(k)]);
        std::snprintf(num, sizeof num, "qword:%016llx", static_cast<unsigned long long>(x));
        out += num;
    } else {
        std::snprintf(num, sizeof num, "hex(%u):", static_cast<unsigned>(v.type));
        out += num;
        AppendHex(out, d);
    }
    out.push_back('\n');
}

void AppendKey(std::string& out, const Key& key, const std::string& path, bool isTop) {
    // A key without values that has subkeys is implied by their lines.
    if (!key.values.empty() || (!isTop && key.children.empty())) {
        out.push_back('[');
        AppendQuoted(out, path);
        out += "]\n";
        for (const auto& v : key.values)
            AppendValue(out, v);
    }
    for (const auto& [folded, child] : key.children)
        AppendKey(out, *child, path.empty() ? child->name : path + "\\" + child->name, false);
}

bool ReadFixedHex(LineCursor& c, size_t bytes, std::string& data) {
    // Written most significant digit first; stored little-endian.
    std::string be;
    for (size_t k = 0; k < bytes; ++k) {
        uint8_t b;
        if (!ReadHexByte(c, b)) return false;
        be.push_back(static_cast<char>(b));
    }
    data.assign(be.rbegin(), be.rend());
    return true;
}

bool ReadDecimal(LineCursor& c, DWORD& out) {
    uint64_t v = 0;
    size_t digits = 0;
    while (c.peek() >= '0' && c.peek() <= '9') {
        char ch;
        c.next(ch);
        v = v * 10 + static_cast<uint64_t>(ch - '0');
        if (v > 0xFFFFFFFFull || ++digits > 10) return false;
    }
    out = static_cast<DWORD>(v);
    return digits > 0;
}

// name=type:payload; false (nothing changed) for a line that does not read.
bool ParseValueLine(LineCursor& c, Key& key) {
    std::string name;
    if (!c.take('@') && (!ReadQuoted(c, name, kMaxValueNameBytes) || name.empty())) return false;
    if (!c.take('=')) return false;
    DWORD type = 0;
    std::string data;
    const bool sz = c.take("sz:");
    if (sz || c.take("expand_sz:")) {
        type = sz ? REG_SZ : REG_EXPAND_SZ;
        if (!ReadQuoted(c, data, kMaxValueBytes - 1)) return false;
        data.push_back('\0');
    } else if (c.take("multi_sz:")) {
        type = REG_MULTI_SZ;
        std::string item;
        do {
            if (!ReadQuoted(c, item, kMaxValueBytes) || data.size() + item.size() + 2 > kMaxValueBytes)
                return false;
            data += item;
            data.push_back('\0');
        } while (c.take(','));
        data.push_back('\0');
    } else if (c.take("dword:")) {
        if (!ReadFixedHex(c, 4, data)) return false;
        type = REG_DWORD;
    } else if (c.take("qword:")) {
        if (!ReadFixedHex(c, 8, data)) return false;
        type = REG_QWORD;
    } else if (c.take("hex(")) {
        if (!ReadDecimal(c, type) || !c.take("):")) return false;
        while (!c.atEnd() && c.peek() != ' ' && c.peek() != '\t') {
            uint8_t b;
            if (!ReadHexByte(c, b)) return false;
            data.push_back(static_cast<char>(b));
            if (data.size() > kMaxValueBytes) return false;
        }
    } else {
        return false;
    }
    c.skipBlanks();
    if (!c.atEnd()) return false;
    key.SetValue(name, type, std::move(data));
    return true;
}

// ["path"]: the key it names, created below root; null for a line that does not read.
Key* ParseKeyLine(LineCursor& c, Key& root) {
    std::string path;
    if (!c.take('[') || !ReadQuoted(c, path, kMaxDepth * (kMaxKeyNameBytes + 1)) || !c.take(']'))
        return nullptr;
    c.skipBlanks();
    if (!c.atEnd()) return nullptr;
    Key* key = &root;
    if (path.empty()) return key;
    std::string_view rest = path;
    size_t depth = 0;
    // Check every component before creating any, so that a bad line leaves no trace.
    for (std::string_view r = rest;;) {
        size_t cut = r.find('\\');
        std::string_view part = r.substr(0, cut);
        if (part.empty() || part.size() > kMaxKeyNameBytes || ++depth > kMaxDepth) return nullptr;
        if (cut == std::string_view::npos) break;
        r.remove_prefix(cut + 1);
    }
    for (;;) {
        size_t cut = rest.find('\\');
        key = key->Child(rest.substr(0, cut));
        if (cut == std::string_view::npos) break;
        rest.remove_prefix(cut + 1);
    }
    return key;
}

} // namespace

bool IsStringType(DWORD type) {
    return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ;
}

Value* Key::FindValue(std::string_view n) {
    auto it = valueIndex.find(FoldCase(n));
    return it == valueIndex.end() ? nullptr : &values[it->second];
}

const Value* Key::FindValue(std::string_view n) const {
    auto it = valueIndex.find(FoldCase(n));
    return it == valueIndex.end() ? nullptr : &values[it->second];
}

void Key::SetValue(std::string_view n, DWORD type, std::string data) {
    if (Value* v = FindValue(n)) {
        v->type = type;
        v->data = std::move(data);
        return;
    }
    valueIndex.emplace(FoldCase(n), values.size());
    values.push_back(Value{std::string(n), type, std::move(data)});
}

bool Key::DeleteValue(std::string_view n) {
    auto it = valueIndex.find(FoldCase(n));
    if (it == valueIndex.end()) return false;
    values.erase(values.begin() + static_cast<ptrdiff_t>(it->second));
    valueIndex.clear();
    for (size_t k = 0; k < values.size(); ++k)
        valueIndex.emplace(FoldCase(values[k].name), k);
    return true;
}

Key* Key::FindChild(std::string_view n) const {
    auto it = children.find(FoldCase(n));
    return it == children.end() ? nullptr : it->second.get();
}

Key* Key::Child(std::string_view n, bool* created) {
    std::string folded = FoldCase(n);
    auto it = children.find(folded);
    if (created) *created = it == children.end();
    if (it != children.end()) return it->second.get();
    auto child = std::make_shared<Key>();
    child->name = std::string(n);
    child->parent = this;
    Key* raw = child.get();
    children.emplace(std::move(folded), std::move(child));
    return raw;
}

void Key::MarkDeleted() {
    deleted = true;
    for (auto& [folded, child] : children)
        child->MarkDeleted();
}

ParseReport ParseHive(std::string_view text, Key& root) {
    root.values.clear();
    root.valueIndex.clear();
    for (auto& [folded, child] : root.children)
        child->MarkDeleted();
    root.children.clear();
    ParseReport report;
    Key* current = nullptr; // values before any key line have no home
    bool first = true;
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (first) {
            first = false;
            if (line == kHeader) continue;
            report.headerMissing = true;
        }
        std::string_view t = line;
        while (!t.empty() && (t.front() == ' ' || t.front() == '\t'))
            t.remove_prefix(1);
        if (t.empty() || t.front() == '#' || t.front() == ';') continue;
        LineCursor c(t);
        if (t.front() == '[') {
            current = ParseKeyLine(c, root);
            if (!current) ++report.badLines;
            continue;
        }
        if (!current || !ParseValueLine(c, *current)) ++report.badLines;
    }
    return report;
}

std::string WriteHive(const Key& root, bool withHeader) {
    std::string out;
    if (withHeader) {
        out += kHeader;
        out.push_back('\n');
    }
    AppendKey(out, root, "", true);
    return out;
}

} // namespace platform::win32::reg
