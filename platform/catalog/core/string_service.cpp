#include "platform/catalog/core/string_service.h"

#include "platform/catalog/api/object.h"
#include "platform/catalog/core/recorder.h"
#include "platform/catalog/core/translation_registry.h"
#include "platform/catalog/text/text_algorithms.h"
#include "platform/win32/text.h"

#include <atomic>
#include <charconv>
#include <cstring>
#include <limits>
#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace platform::catalog::core {

namespace {

namespace tx = platform::catalog::text;

struct Text {
    std::u16string units;
    uint64_t id;
};

std::atomic<uint64_t> g_nextId{1};
std::atomic<size_t> g_live{0};

Text* AsText(mzStringHandle h) {
    return reinterpret_cast<Text*>(h);
}
mzStringHandle AsHandle(Text* t) {
    return reinterpret_cast<mzStringHandle>(t);
}

mzStringHandle NewText(std::u16string units) {
    g_live.fetch_add(1);
    return AsHandle(new Text{std::move(units), g_nextId.fetch_add(1)});
}

// A null handle reads as the empty text.
const std::u16string& UnitsOf(mzStringHandle h) {
    static const std::u16string empty;
    return h ? AsText(h)->units : empty;
}

std::mutex g_translationMutex;
std::map<std::pair<std::u16string, std::u16string>, std::u16string>& Translations() {
    static std::map<std::pair<std::u16string, std::u16string>, std::u16string> table;
    return table;
}

// --- Recording: arguments rendered as text.
void Render(std::string& out, mzStringHandle h) {
    out += "#" + std::to_string(h ? AsText(h)->id : 0);
}
void Render(std::string& out, mzStringHandle* cell) {
    if (!cell)
        out += "null";
    else
        Render(out, *cell);
}
void Render(std::string& out, const char* text) {
    out += text ? "\"" + std::string(text) + "\"" : "null";
}
void Render(std::string& out, const char16_t* text) {
    out += text ? "\"" + platform::win32::Utf16ToUtf8(text) + "\"" : "null";
}
void Render(std::string& out, char16_t unit) {
    if (unit >= 0x20 && unit < 0x7F) {
        out += '\'';
        out += static_cast<char>(unit);
        out += '\'';
    } else {
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(unit));
        out += buffer;
    }
}
void Render(std::string& out, char c) {
    Render(out, static_cast<char16_t>(static_cast<unsigned char>(c)));
}
void Render(std::string& out, double v) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%g", v);
    out += buffer;
}
template <class T>
requires std::is_integral_v<T>
void Render(std::string& out, T v) {
    out += std::to_string(v);
}
template <class T> void Render(std::string& out, T* p) {
    out += p ? "*" : "null";
}

class Rec {
public:
    template <class... A> Rec(int operation, const A&... args) : operation_(operation), on_(Recording()) {
        if (!on_) return;
        text_ = "(";
        bool first = true;
        ((text_ += first ? "" : ",", first = false, Render(text_, args)), ...);
        text_ += ")";
    }
    ~Rec() {
        if (on_) AddRecord("string", operation_, std::move(text_));
    }
    // Notes the text stored in an out cell.
    mzStatus Out(mzStringHandle* cell, mzStatus status) {
        if (on_ && cell && *cell) {
            text_ += "->";
            Render(text_, *cell);
        }
        return status;
    }
    Rec(const Rec&) = delete;
    Rec& operator=(const Rec&) = delete;

private:
    int operation_;
    bool on_;
    std::string text_;
};

mzStatus Store(mzStringHandle* out, std::u16string units) {
    if (!out) return mzStatusFailed;
    *out = NewText(std::move(units));
    return mzStatusOk;
}

mzStatus Deliver(mzIByteReceiver* receiver, const std::string& bytes) {
    if (!receiver) return mzStatusFailed;
    return receiver->receive(bytes.data(), static_cast<int32_t>(bytes.size()));
}

mzStatus Deliver(mzIWCharReceiver* receiver, const std::u16string& units) {
    if (!receiver) return mzStatusFailed;
    return receiver->receive(units.data(), static_cast<int32_t>(units.size()));
}

bool Decode8Bit(const char* text, int32_t length, std::u16string* out) {
    if (length < -1) return false;
    if (!text) {
        out->clear();
        return length <= 0;
    }
    const size_t n = length == -1 ? std::strlen(text) : static_cast<size_t>(length);
    *out = platform::win32::Utf8ToUtf16(std::string_view(text, n));
    return true;
}

bool Copy16(const char16_t* text, int32_t length, std::u16string* out) {
    if (length < -1) return false;
    if (!text) {
        out->clear();
        return length <= 0;
    }
    if (length == -1) {
        *out = text;
    } else {
        out->assign(text, static_cast<size_t>(length));
    }
    return true;
}

char16_t Fold(char16_t c) {
    return u16lower(c);
}

int Compare(std::u16string_view a, std::u16string_view b, bool caseSensitive) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const char16_t x = caseSensitive ? a[i] : Fold(a[i]);
        const char16_t y = caseSensitive ? b[i] : Fold(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool MatchAt(std::u16string_view text, std::u16string_view needle, size_t at, bool caseSensitive) {
    if (at + needle.size() > text.size()) return false;
    for (size_t k = 0; k < needle.size(); ++k)
        if (caseSensitive ? text[at + k] != needle[k] : Fold(text[at + k]) != Fold(needle[k])) return false;
    return true;
}

// Qt's rules: a negative from counts from the end.
int32_t IndexOf(std::u16string_view text, std::u16string_view needle, int32_t from, bool caseSensitive) {
    const auto length = static_cast<int64_t>(text.size());
    int64_t start = from;
    if (start < 0) start = std::max<int64_t>(0, start + length);
    if (start > length) return -1;
    for (int64_t p = start; p + static_cast<int64_t>(needle.size()) <= length; ++p)
        if (MatchAt(text, needle, static_cast<size_t>(p), caseSensitive)) return static_cast<int32_t>(p);
    return -1;
}

int32_t LastIndexOf(std::u16string_view text, std::u16string_view needle, int32_t from, bool caseSensitive) {
    const auto length = static_cast<int64_t>(text.size());
    const auto size = static_cast<int64_t>(needle.size());
    int64_t start = from;
    if (start < 0) start += length;
    if (start < 0 || size > length) return -1;
    start = std::min(start, length - size);
    for (int64_t p = start; p >= 0; --p)
        if (MatchAt(text, needle, static_cast<size_t>(p), caseSensitive)) return static_cast<int32_t>(p);
    return -1;
}

std::string Ascii(std::u16string_view units) {
    std::string out;
    for (char16_t c : units)
        out.push_back(c < 0x80 ? static_cast<char>(c) : '\x7F');
    return out;
}

// Strict conversions: the whole text, blanks around it allowed.
template <class T> bool ParseInteger(std::u16string_view units, T* value) {
    size_t b = 0, e = units.size();
    while (b < e && tx::IsSpace(units[b]))
        ++b;
    while (e > b && tx::IsSpace(units[e - 1]))
        --e;
    std::string s = Ascii(units.substr(b, e - b));
    if (!s.empty() && s[0] == '+') s.erase(0, 1);
    if (s.empty()) return false;
    T v{};
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v, 10);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return false;
    *value = v;
    return true;
}

bool ParseDouble(std::u16string_view units, double* value) {
    size_t b = 0, e = units.size();
    while (b < e && tx::IsSpace(units[b]))
        ++b;
    while (e > b && tx::IsSpace(units[e - 1]))
        --e;
    std::string s = Ascii(units.substr(b, e - b));
    if (!s.empty() && s[0] == '+') s.erase(0, 1);
    if (s.empty()) return false;
    double v = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return false;
    *value = v;
    return true;
}

template <class T> mzStatus Convert(std::u16string_view units, T* result, bool* ok) {
    T v{};
    const bool good = ParseInteger(units, &v);
    if (ok) *ok = good;
    if (!good) return mzStatusFailed;
    if (result) *result = v;
    return mzStatusOk;
}

mzStatus Test(bool (*test)(char16_t), char16_t unit, bool* result) {
    if (!result) return mzStatusFailed;
    *result = test(unit);
    return mzStatusOk;
}

// The service lives as long as the module.
class CoreStringService final : public StaticObject<Answers<mzIStringService, mzIStringServiceBase>> {
public:
    mzStatus create(mzStringHandle* out) override {
        Rec r(3);
        return r.Out(out, Store(out, {}));
    }
    mzStatus copy(mzStringHandle text, mzStringHandle* out) override {
        Rec r(4, text);
        return r.Out(out, Store(out, UnitsOf(text)));
    }
    mzStatus assign(mzStringHandle target, mzStringHandle source) override {
        Rec r(5, target, source);
        if (!target) return mzStatusFailed;
        if (target != source) AsText(target)->units = UnitsOf(source);
        return mzStatusOk;
    }
    mzStatus releaseText(mzStringHandle* cell) override {
        Rec r(6, cell);
        if (!cell) return mzStatusFailed;
        if (*cell) {
            delete AsText(*cell);
            g_live.fetch_sub(1);
            *cell = nullptr;
        }
        return mzStatusOk;
    }
    mzStatus fromLocal8Bit(const char* text, int32_t length, mzStringHandle* out) override {
        Rec r(7, text, length);
        return r.Out(out, From8Bit(text, length, out));
    }
    mzStatus fromWChar(const char16_t* text, int32_t length, mzStringHandle* out) override {
        Rec r(8, text, length);
        return r.Out(out, From16(text, length, out));
    }
    mzStatus fromEncoded(const void*, const void*, uint32_t, mzStringHandle*) override {
        Rec r(9);
        return mzStatusFailed;
    }
    mzStatus fromUtf8(const char* text, int32_t length, mzStringHandle* out) override {
        Rec r(10, text, length);
        return r.Out(out, From8Bit(text, length, out));
    }
    mzStatus fromAscii(const char* text, int32_t length, mzStringHandle* out) override {
        Rec r(11, text, length);
        return r.Out(out, From8Bit(text, length, out));
    }
    mzStatus fromUnicode(const char16_t* units, int32_t length, mzStringHandle* out) override {
        Rec r(12, units && length == 1 ? *units : u'?', length);
        return r.Out(out, From16(units, length, out));
    }
    mzStatus toLocal8Bit(mzStringHandle text, mzIByteReceiver* receiver) override {
        Rec r(13, text);
        return Deliver(receiver, platform::win32::Utf16ToUtf8(UnitsOf(text)));
    }
    mzStatus toWChar(mzStringHandle text, mzIWCharReceiver* receiver) override {
        Rec r(14, text);
        return Deliver(receiver, UnitsOf(text));
    }
    mzStatus toEncoded(mzStringHandle text, void*, mzIByteReceiver*) override {
        Rec r(15, text);
        return mzStatusFailed;
    }
    mzStatus toUtf8(mzStringHandle text, mzIByteReceiver* receiver) override {
        Rec r(16, text);
        return Deliver(receiver, platform::win32::Utf16ToUtf8(UnitsOf(text)));
    }
    mzStatus toAscii(mzStringHandle text, mzIByteReceiver* receiver) override {
        Rec r(17, text);
        return Deliver(receiver, platform::win32::Utf16ToUtf8(UnitsOf(text)));
    }
    mzStatus toBstr(mzStringHandle text, mzIWCharReceiver* receiver) override {
        Rec r(18, text);
        return Deliver(receiver, UnitsOf(text));
    }
    mzStatus append(mzStringHandle text, mzStringHandle other) override {
        Rec r(19, text, other);
        if (!text) return mzStatusFailed;
        const std::u16string tail = UnitsOf(other); // other may be text itself
        AsText(text)->units += tail;
        return mzStatusOk;
    }
    mzStatus prepend(mzStringHandle text, mzStringHandle other) override {
        Rec r(20, text, other);
        if (!text) return mzStatusFailed;
        const std::u16string head = UnitsOf(other);
        AsText(text)->units.insert(0, head);
        return mzStatusOk;
    }
    mzStatus mid(mzStringHandle text, int32_t position, int32_t count, mzStringHandle* out) override {
        Rec r(21, text, position, count);
        const std::u16string& u = UnitsOf(text);
        int64_t p = position, n = count;
        if (p < 0) {
            if (n >= 0) n = std::max<int64_t>(0, n + p);
            p = 0;
        }
        if (p > static_cast<int64_t>(u.size())) return r.Out(out, Store(out, {}));
        const size_t take = n < 0 ? std::u16string::npos : static_cast<size_t>(n);
        return r.Out(out, Store(out, u.substr(static_cast<size_t>(p), take)));
    }
    mzStatus left(mzStringHandle text, int32_t count, mzStringHandle* out) override {
        Rec r(22, text, count);
        const std::u16string& u = UnitsOf(text);
        const size_t n = count < 0 ? u.size() : std::min(u.size(), static_cast<size_t>(count));
        return r.Out(out, Store(out, u.substr(0, n)));
    }
    mzStatus right(mzStringHandle text, int32_t count, mzStringHandle* out) override {
        Rec r(23, text, count);
        const std::u16string& u = UnitsOf(text);
        const size_t n = count < 0 ? u.size() : std::min(u.size(), static_cast<size_t>(count));
        return r.Out(out, Store(out, u.substr(u.size() - n)));
    }
    mzStatus length(mzStringHandle text, int32_t* result) override {
        Rec r(24, text, result);
        if (!result) return mzStatusFailed;
        *result = static_cast<int32_t>(UnitsOf(text).size());
        return mzStatusOk;
    }
    mzStatus property(mzStringHandle text, int32_t*) override {
        Rec r(25, text);
        return mzStatusFailed;
    }
    mzStatus argText(mzStringHandle text, mzStringHandle argument, int32_t fieldWidth, char16_t fill,
                     mzStringHandle* out) override {
        Rec r(26, text, argument, fieldWidth, fill);
        return r.Out(out, Store(out, tx::SubstituteArg(UnitsOf(text), UnitsOf(argument), fieldWidth, fill)));
    }
    mzStatus argDouble(mzStringHandle text, double value, int32_t fieldWidth, char format, int32_t precision,
                       char16_t fill, mzStringHandle* out) override {
        Rec r(27, text, value, fieldWidth, format, precision, fill);
        return r.Out(out,
                     Store(out, tx::SubstituteArg(UnitsOf(text), tx::FormatDouble(value, format, precision),
                                                  fieldWidth, fill)));
    }
    mzStatus argLong(mzStringHandle text, int32_t value, int32_t fieldWidth, int32_t base, char16_t fill,
                     mzStringHandle* out) override {
        Rec r(28, text, value, fieldWidth, base, fill);
        return r.Out(out, Store(out, tx::SubstituteArg(UnitsOf(text), tx::FormatInteger(value, base),
                                                       fieldWidth, fill)));
    }
    mzStatus argUInt(mzStringHandle text, uint32_t value, int32_t fieldWidth, int32_t base, char16_t fill,
                     mzStringHandle* out) override {
        Rec r(29, text, value, fieldWidth, base, fill);
        return r.Out(out, Store(out, tx::SubstituteArg(UnitsOf(text), tx::FormatUnsigned(value, base),
                                                       fieldWidth, fill)));
    }
    mzStatus replaceAll(mzStringHandle text, mzStringHandle before, mzStringHandle after,
                        int32_t caseSensitive) override {
        Rec r(30, text, before, after, caseSensitive);
        if (!text) return mzStatusFailed;
        const std::u16string b = UnitsOf(before), a = UnitsOf(after);
        tx::ReplaceAll(AsText(text)->units, b, a, caseSensitive == 1 ? tx::SameUnit : Fold);
        return mzStatusOk;
    }
    mzStatus replaceRange(mzStringHandle text, int32_t position, int32_t count,
                          mzStringHandle after) override {
        Rec r(31, text, position, count, after);
        if (!text || position < 0) return mzStatusFailed;
        std::u16string& u = AsText(text)->units;
        const std::u16string a = UnitsOf(after);
        const size_t p = std::min(u.size(), static_cast<size_t>(position));
        const size_t n = count < 0 ? u.size() - p : std::min(u.size() - p, static_cast<size_t>(count));
        u.replace(p, n, a);
        return mzStatusOk;
    }
    mzStatus clear(mzStringHandle text) override {
        Rec r(32, text);
        if (!text) return mzStatusFailed;
        AsText(text)->units.clear();
        return mzStatusOk;
    }
    mzStatus compare(mzStringHandle text, mzStringHandle other, int32_t caseSensitive,
                     int32_t* result) override {
        Rec r(33, text, other, caseSensitive, result);
        if (!result) return mzStatusFailed;
        *result = Compare(UnitsOf(text), UnitsOf(other), caseSensitive == 1);
        return mzStatusOk;
    }
    mzStatus unescaped(mzStringHandle text, mzStringHandle* out) override {
        Rec r(34, text);
        return r.Out(out, Store(out, tx::Unescape(UnitsOf(text))));
    }
    mzStatus escaped(mzStringHandle text, mzStringHandle* out) override {
        Rec r(35, text);
        return r.Out(out, Store(out, tx::Escape(UnitsOf(text))));
    }
    mzStatus fill(mzStringHandle text, char16_t unit, int32_t count) override {
        Rec r(36, text, unit, count);
        if (!text) return mzStatusFailed;
        std::u16string& u = AsText(text)->units;
        u.assign(count < 0 ? u.size() : static_cast<size_t>(count), unit);
        return mzStatusOk;
    }
    mzStatus numberDouble(double value, char format, int32_t precision, mzStringHandle* out) override {
        Rec r(37, value, format, precision);
        return r.Out(out, Store(out, tx::FormatDouble(value, format, precision)));
    }
    mzStatus numberInt(int32_t value, int32_t base, mzStringHandle* out) override {
        Rec r(38, value, base);
        return r.Out(out, Store(out, tx::FormatInteger(value, base)));
    }
    mzStatus numberLong(int32_t value, int32_t base, mzStringHandle* out) override {
        Rec r(39, value, base);
        return r.Out(out, Store(out, tx::FormatInteger(value, base)));
    }
    mzStatus trimmed(mzStringHandle text, mzStringHandle* out) override {
        Rec r(40, text);
        const std::u16string& u = UnitsOf(text);
        size_t b = 0, e = u.size();
        while (b < e && tx::IsSpace(u[b]))
            ++b;
        while (e > b && tx::IsSpace(u[e - 1]))
            --e;
        return r.Out(out, Store(out, u.substr(b, e - b)));
    }
    mzStatus indexOf(mzStringHandle text, mzStringHandle other, int32_t from, int32_t caseSensitive,
                     int32_t* result) override {
        Rec r(41, text, other, from, caseSensitive, result);
        if (!result) return mzStatusFailed;
        *result = IndexOf(UnitsOf(text), UnitsOf(other), from, caseSensitive == 1);
        return mzStatusOk;
    }
    mzStatus lastIndexOf(mzStringHandle text, mzStringHandle other, int32_t from, int32_t caseSensitive,
                         int32_t* result) override {
        Rec r(42, text, other, from, caseSensitive, result);
        if (!result) return mzStatusFailed;
        *result = LastIndexOf(UnitsOf(text), UnitsOf(other), from, caseSensitive == 1);
        return mzStatusOk;
    }
    mzStatus reserved43() override { return mzStatusFailed; }
    mzStatus remove(mzStringHandle text, int32_t position, int32_t count) override {
        Rec r(44, text, position, count);
        if (!text || position < 0) return mzStatusFailed;
        std::u16string& u = AsText(text)->units;
        if (static_cast<size_t>(position) >= u.size()) return mzStatusOk;
        u.erase(static_cast<size_t>(position), count < 0 ? std::u16string::npos : static_cast<size_t>(count));
        return mzStatusOk;
    }
    mzStatus resize(mzStringHandle text, int32_t count) override {
        Rec r(45, text, count);
        if (!text || count < 0) return mzStatusFailed;
        AsText(text)->units.resize(static_cast<size_t>(count));
        return mzStatusOk;
    }
    mzStatus reserve(mzStringHandle text, int32_t count) override {
        Rec r(46, text, count);
        if (!text || count < 0) return mzStatusFailed;
        AsText(text)->units.reserve(static_cast<size_t>(count));
        return mzStatusOk;
    }
    mzStatus toDouble(mzStringHandle text, double* result, bool* ok) override {
        Rec r(47, text, result, ok);
        double v = 0;
        const bool good = ParseDouble(UnitsOf(text), &v);
        if (ok) *ok = good;
        if (!good) return mzStatusFailed;
        if (result) *result = v;
        return mzStatusOk;
    }
    mzStatus toInt(mzStringHandle text, int32_t* result, bool* ok) override {
        Rec r(48, text, result, ok);
        return Convert(UnitsOf(text), result, ok);
    }
    mzStatus toLong(mzStringHandle text, int32_t* result, bool* ok) override {
        Rec r(49, text, result, ok);
        return Convert(UnitsOf(text), result, ok);
    }
    mzStatus toShort(mzStringHandle text, int16_t* result, bool* ok) override {
        Rec r(50, text, result, ok);
        return Convert(UnitsOf(text), result, ok);
    }
    mzStatus toUInt(mzStringHandle text, uint32_t* result, bool* ok) override {
        Rec r(51, text, result, ok);
        return Convert(UnitsOf(text), result, ok);
    }
    mzStatus charToUpper(char16_t* unit) override {
        Rec r(52, unit ? *unit : u'\0');
        if (!unit) return mzStatusFailed;
        *unit = u16upper(*unit);
        return mzStatusOk;
    }
    mzStatus makeUpper(mzStringHandle text) override {
        Rec r(53, text);
        if (!text) return mzStatusFailed;
        for (char16_t& c : AsText(text)->units)
            c = u16upper(c);
        return mzStatusOk;
    }
    mzStatus charToLower(char16_t* unit) override {
        Rec r(54, unit ? *unit : u'\0');
        if (!unit) return mzStatusFailed;
        *unit = u16lower(*unit);
        return mzStatusOk;
    }
    mzStatus makeLower(mzStringHandle text) override {
        Rec r(55, text);
        if (!text) return mzStatusFailed;
        for (char16_t& c : AsText(text)->units)
            c = u16lower(c);
        return mzStatusOk;
    }
    mzStatus toUpper(mzStringHandle text, mzStringHandle* out) override {
        Rec r(56, text);
        std::u16string u = UnitsOf(text);
        for (char16_t& c : u)
            c = u16upper(c);
        return r.Out(out, Store(out, std::move(u)));
    }
    mzStatus toLower(mzStringHandle text, mzStringHandle* out) override {
        Rec r(57, text);
        std::u16string u = UnitsOf(text);
        for (char16_t& c : u)
            c = u16lower(c);
        return r.Out(out, Store(out, std::move(u)));
    }
    mzStatus at(mzStringHandle text, int32_t index, char16_t* unit) override {
        Rec r(58, text, index, unit);
        const std::u16string& u = UnitsOf(text);
        if (!unit || index < 0 || static_cast<size_t>(index) >= u.size()) return mzStatusFailed;
        *unit = u[static_cast<size_t>(index)];
        return mzStatusOk;
    }
    mzStatus setAt(mzStringHandle text, int32_t index, char16_t unit) override {
        Rec r(59, text, index, unit);
        if (!text || index < 0 || static_cast<size_t>(index) >= AsText(text)->units.size())
            return mzStatusFailed;
        AsText(text)->units[static_cast<size_t>(index)] = unit;
        return mzStatusOk;
    }
    mzStatus charIsSpace(char16_t unit, bool* result) override {
        Rec r(60, unit);
        return Test(tx::IsSpace, unit, result);
    }
    mzStatus charIsLetter(char16_t unit, bool* result) override {
        Rec r(61, unit);
        return Test(tx::IsLetter, unit, result);
    }
    mzStatus charIsUpper(char16_t unit, bool* result) override {
        Rec r(62, unit);
        return Test(tx::IsUpper, unit, result);
    }
    mzStatus charIsLower(char16_t unit, bool* result) override {
        Rec r(63, unit);
        return Test(tx::IsLower, unit, result);
    }
    mzStatus charValue(char16_t unit, uint32_t* result) override {
        Rec r(64, unit);
        if (!result) return mzStatusFailed;
        *result = unit;
        return mzStatusOk;
    }
    mzStatus charIsPunct(char16_t unit, bool* result) override {
        Rec r(65, unit);
        return Test(tx::IsPunct, unit, result);
    }
    mzStatus charIsDigit(char16_t unit, bool* result) override {
        Rec r(66, unit);
        return Test(tx::IsDigit, unit, result);
    }
    mzStatus reserved67() override { return mzStatusFailed; }
    mzStatus reserved68() override { return mzStatusFailed; }
    mzStatus derived69(mzStringHandle, mzStringHandle*) override { return NotOffered(69); }
    mzStatus translated(mzStringHandle text, mzStringHandle domain, mzStringHandle* out) override {
        Rec r(70, text, domain);
        std::u16string result = UnitsOf(text);
        // A translation a test added comes first; then the catalogues of registered domains.
        bool added = false;
        {
            std::lock_guard lock(g_translationMutex);
            if (!Translations().empty()) {
                auto it = Translations().find({UnitsOf(domain), result});
                if (it != Translations().end()) result = it->second, added = true;
            }
        }
        if (!added) TranslateInDomain(UnitsOf(domain), UnitsOf(text), &result);
        return r.Out(out, Store(out, std::move(result)));
    }
    mzStatus derived71(mzStringHandle, mzStringHandle, mzStringHandle, mzStringHandle*) override {
        return NotOffered(71);
    }
    mzStatus derived72(mzStringHandle, mzStringHandle, mzStringHandle*) override { return NotOffered(72); }
    mzStatus derived73(mzStringHandle, mzStringHandle*) override { return NotOffered(73); }
    mzStatus derived74(mzStringHandle, mzStringHandle*) override { return NotOffered(74); }
    mzStatus derived75(mzStringHandle, mzStringHandle*) override { return NotOffered(75); }
    mzStatus derived76(mzStringHandle, mzStringHandle*) override { return NotOffered(76); }
    mzStatus derived77(mzStringHandle, mzStringHandle*) override { return NotOffered(77); }
    mzStatus derived78(mzStringHandle, mzStringHandle*) override { return NotOffered(78); }
    mzStatus replaceRegExp(mzStringHandle text, mzStringHandle pattern, mzStringHandle replacement) override {
        Rec r(79, text, pattern, replacement);
        if (!text) return mzStatusFailed;
        const std::u16string p = UnitsOf(pattern), w = UnitsOf(replacement);
        return tx::ReplaceRegExp(AsText(text)->units, p, w) ? mzStatusOk : mzStatusFailed;
    }
    mzStatus argInt64(mzStringHandle text, int64_t value, int32_t fieldWidth, int32_t base, char16_t fill,
                      mzStringHandle* out) override {
        Rec r(80, text, value, fieldWidth, base, fill);
        return r.Out(out, Store(out, tx::SubstituteArg(UnitsOf(text), tx::FormatInteger(value, base),
                                                       fieldWidth, fill)));
    }
    mzStatus toInt64(mzStringHandle text, int64_t* result, bool* ok) override {
        Rec r(81, text, result, ok);
        return Convert(UnitsOf(text), result, ok);
    }
    mzStatus numberInt64(int64_t value, int32_t base, mzStringHandle* out) override {
        Rec r(82, value, base);
        return r.Out(out, Store(out, tx::FormatInteger(value, base)));
    }

private:
    static mzStatus From8Bit(const char* text, int32_t length, mzStringHandle* out) {
        std::u16string units;
        if (!Decode8Bit(text, length, &units)) return mzStatusFailed;
        return Store(out, std::move(units));
    }
    static mzStatus From16(const char16_t* text, int32_t length, mzStringHandle* out) {
        std::u16string units;
        if (!Copy16(text, length, &units)) return mzStatusFailed;
        return Store(out, std::move(units));
    }
    static mzStatus NotOffered(int operation) {
        Rec r(operation);
        return mzStatusFailed;
    }
};

} // namespace

mzIStringService* StringService() {
    // Kept to the end of the process: clients call it from their own exit handlers.
    static CoreStringService* service = new CoreStringService;
    return service;
}

size_t LiveTexts() {
    return g_live.load();
}

std::u16string TextUnits(mzStringHandle text) {
    return UnitsOf(text);
}

void SetTextUnits(mzStringHandle& cell, std::u16string units) {
    if (cell)
        AsText(cell)->units = std::move(units);
    else
        cell = NewText(std::move(units));
}

void AddTranslation(const char* domain, const char* source, const char* translation) {
    std::lock_guard lock(g_translationMutex);
    Translations()[{platform::win32::Utf8ToUtf16(domain ? domain : ""),
                    platform::win32::Utf8ToUtf16(source ? source : "")}] =
        platform::win32::Utf8ToUtf16(translation ? translation : "");
}

void ForgetTranslations() {
    std::lock_guard lock(g_translationMutex);
    Translations().clear();
}

} // namespace platform::catalog::core
