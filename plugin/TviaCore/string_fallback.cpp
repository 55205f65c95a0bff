#include "plugin/TviaCore/string_fallback.h"

#include "platform/catalog/text/text_algorithms.h"
#include "platform/win32/text.h"
#include "plugin/TviaCore/mzcombase.h"

#include <cerrno>
#include <cstring>
#include <limits>
#include <mutex>
#include <string>

namespace {

namespace tx = platform::catalog::text;

using Units = std::u16string;

Units* AsText(mzStringHandle h) {
    return reinterpret_cast<Units*>(h);
}

mzStatus Store(mzStringHandle* out, Units units) {
    if (!out) return mzStatusFailed;
    *out = reinterpret_cast<mzStringHandle>(new Units(std::move(units)));
    return mzStatusOk;
}

// A null handle reads as the empty text.
const Units& Of(mzStringHandle h) {
    static const Units empty;
    return h ? *AsText(h) : empty;
}

bool IsCSpace(char16_t c) {
    return c == u' ' || (c >= 0x09 && c <= 0x0D);
}

Units AsciiUpperCopy(Units u) {
    for (char16_t& c : u)
        c = tx::AsciiUpper(c);
    return u;
}

int Compare(const Units& a, const Units& b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i)
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool Matches(const Units& text, const Units& needle, size_t at) {
    return at + needle.size() <= text.size() && text.compare(at, needle.size(), needle) == 0;
}

int32_t Forward(Units text, Units needle, int32_t from, int32_t cs) {
    if (from < 0 || static_cast<size_t>(from) > text.size()) return -1;
    if (cs != 1) {
        text = AsciiUpperCopy(std::move(text));
        needle = AsciiUpperCopy(std::move(needle));
    }
    for (size_t p = static_cast<size_t>(from); p + needle.size() <= text.size(); ++p)
        if (Matches(text, needle, p)) return static_cast<int32_t>(p);
    return -1;
}

int32_t Backward(Units text, Units needle, int32_t from, int32_t cs) {
    if (needle.size() > text.size()) return -1;
    if (cs != 1) {
        text = AsciiUpperCopy(std::move(text));
        needle = AsciiUpperCopy(std::move(needle));
    }
    int64_t start = from < 0 ? static_cast<int64_t>(text.size()) : from;
    start = std::min<int64_t>(start, static_cast<int64_t>(text.size() - needle.size()));
    for (int64_t p = start; p >= 0; --p)
        if (Matches(text, needle, static_cast<size_t>(p))) return static_cast<int32_t>(p);
    return -1;
}

// General notation; 'f' keeps fixed notation (no exponent) without trailing zeros.
Units NumberText(double value, char format, int32_t precision) {
    if (format != 'f') return tx::FormatDouble(value, 'g', precision);
    Units text = tx::FormatDouble(value, 'f', precision);
    if (text.find(u'.') != Units::npos) {
        while (!text.empty() && text.back() == u'0')
            text.pop_back();
        if (!text.empty() && text.back() == u'.') text.pop_back();
    }
    return text;
}

mzStatus Decode(const char* text, int32_t length, mzStringHandle* out) {
    if (length < -1) return mzStatusFailed;
    if (!text) return Store(out, {});
    const size_t n = length == -1 ? std::strlen(text) : static_cast<size_t>(length);
    return Store(out, platform::win32::Utf8ToUtf16(std::string_view(text, n)));
}

mzStatus Copy16(const char16_t* text, int32_t length, mzStringHandle* out) {
    if (length < -1 || (!text && length > 0)) return mzStatusFailed;
    if (!text) return Store(out, {});
    if (length == -1) return Store(out, Units(text));
    return Store(out, Units(text, static_cast<size_t>(length)));
}

mzStatus Deliver(mzIByteReceiver* receiver, const Units& text, bool passStatus) {
    if (!receiver) return mzStatusFailed;
    const std::string bytes = platform::win32::Utf16ToUtf8(text);
    const mzStatus s = receiver->receive(bytes.data(), static_cast<int32_t>(bytes.size()));
    return passStatus ? s : mzStatusOk;
}

mzStatus Deliver(mzIWCharReceiver* receiver, const Units& text) {
    if (!receiver) return mzStatusFailed;
    const Units copy = text;
    return receiver->receive(copy.data(), static_cast<int32_t>(copy.size()));
}

template <class T> mzStatus ToInteger(const Units& text, T* result, bool* ok) {
    const char16_t* begin = text.c_str();
    const char16_t* end = begin;
    errno = 0;
    const LONG v = u16tol(begin, &end, 10);
    const bool good = end != begin && errno != ERANGE;
    if (ok) *ok = good;
    if (!good) return mzStatusFailed;
    if (result) *result = static_cast<T>(v);
    return mzStatusOk;
}

mzStatus ToInt64(const Units& text, int64_t* result, bool* ok) {
    const std::string narrow = platform::win32::Utf16ToUtf8(text);
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(narrow.c_str(), &end, 10);
    const bool good = end != narrow.c_str() && errno != ERANGE;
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

class stringFallbackImplC final : public mzComBaseImplT<mzIStringService> {
public:
    mzStatus create(mzStringHandle* out) override { return Store(out, {}); }
    mzStatus copy(mzStringHandle text, mzStringHandle* out) override { return Store(out, Of(text)); }
    mzStatus assign(mzStringHandle target, mzStringHandle source) override {
        if (!target) return mzStatusFailed;
        if (target != source) *AsText(target) = Of(source);
        return mzStatusOk;
    }
    mzStatus releaseText(mzStringHandle* cell) override {
        if (!cell) return mzStatusFailed;
        delete AsText(*cell);
        *cell = nullptr;
        return mzStatusOk;
    }
    mzStatus fromLocal8Bit(const char* text, int32_t length, mzStringHandle* out) override {
        return Decode(text, length, out);
    }
    mzStatus fromWChar(const char16_t* text, int32_t length, mzStringHandle* out) override {
        return Copy16(text, length, out);
    }
    mzStatus fromEncoded(const void*, const void*, uint32_t, mzStringHandle*) override {
        return mzStatusFailed;
    }
    mzStatus fromUtf8(const char* text, int32_t length, mzStringHandle* out) override {
        return Decode(text, length, out);
    }
    mzStatus fromAscii(const char* text, int32_t length, mzStringHandle* out) override {
        return Decode(text, length, out);
    }
    mzStatus fromUnicode(const char16_t* units, int32_t length, mzStringHandle* out) override {
        return Copy16(units, length, out);
    }
    mzStatus toLocal8Bit(mzStringHandle text, mzIByteReceiver* receiver) override {
        return Deliver(receiver, Of(text), false);
    }
    mzStatus toWChar(mzStringHandle text, mzIWCharReceiver* receiver) override {
        return Deliver(receiver, Of(text));
    }
    mzStatus toEncoded(mzStringHandle, void*, mzIByteReceiver*) override { return mzStatusFailed; }
    mzStatus toUtf8(mzStringHandle text, mzIByteReceiver* receiver) override {
        return Deliver(receiver, Of(text), true);
    }
    mzStatus toAscii(mzStringHandle text, mzIByteReceiver* receiver) override {
        return Deliver(receiver, Of(text), false);
    }
    mzStatus toBstr(mzStringHandle text, mzIWCharReceiver* receiver) override {
        return Deliver(receiver, Of(text));
    }
    mzStatus append(mzStringHandle text, mzStringHandle other) override {
        if (!text) return mzStatusFailed;
        const Units tail = Of(other);
        *AsText(text) += tail;
        return mzStatusOk;
    }
    mzStatus prepend(mzStringHandle text, mzStringHandle other) override {
        if (!text) return mzStatusFailed;
        const Units head = Of(other);
        AsText(text)->insert(0, head);
        return mzStatusOk;
    }
    mzStatus mid(mzStringHandle text, int32_t position, int32_t count, mzStringHandle* out) override {
        const Units& u = Of(text);
        if (position < 0) return mzStatusFailed;
        const size_t p = std::min(u.size(), static_cast<size_t>(position));
        return Store(out, u.substr(p, count < 0 ? Units::npos : static_cast<size_t>(count)));
    }
    mzStatus left(mzStringHandle text, int32_t count, mzStringHandle* out) override {
        const Units& u = Of(text);
        return Store(out, u.substr(0, count < 0 ? Units::npos : static_cast<size_t>(count)));
    }
    mzStatus right(mzStringHandle text, int32_t count, mzStringHandle* out) override {
        const Units& u = Of(text);
        const size_t n = count < 0 ? u.size() : std::min(u.size(), static_cast<size_t>(count));
        return Store(out, u.substr(u.size() - n));
    }
    mzStatus length(mzStringHandle text, int32_t* result) override {
        if (!result) return mzStatusFailed;
        *result = static_cast<int32_t>(Of(text).size());
        return mzStatusOk;
    }
    mzStatus property(mzStringHandle, int32_t*) override { return mzStatusFailed; }
    mzStatus argText(mzStringHandle text, mzStringHandle argument, int32_t fieldWidth, char16_t fill,
                     mzStringHandle* out) override {
        return Store(out, tx::SubstituteArg(Of(text), Of(argument), fieldWidth, fill));
    }
    mzStatus argDouble(mzStringHandle text, double value, int32_t fieldWidth, char format, int32_t precision,
                       char16_t fill, mzStringHandle* out) override {
        return Store(out,
                     tx::SubstituteArg(Of(text), NumberText(value, format, precision), fieldWidth, fill));
    }
    mzStatus argLong(mzStringHandle text, int32_t value, int32_t fieldWidth, int32_t base, char16_t fill,
                     mzStringHandle* out) override {
        return Store(out, tx::SubstituteArg(Of(text), tx::FormatInteger(value, base), fieldWidth, fill));
    }
    mzStatus argUInt(mzStringHandle text, uint32_t value, int32_t fieldWidth, int32_t base, char16_t fill,
                     mzStringHandle* out) override {
        return Store(out, tx::SubstituteArg(Of(text), tx::FormatUnsigned(value, base), fieldWidth, fill));
    }
    mzStatus replaceAll(mzStringHandle text, mzStringHandle before, mzStringHandle after,
                        int32_t caseSensitive) override {
        if (!text) return mzStatusFailed;
        const Units b = Of(before), a = Of(after);
        tx::ReplaceAll(*AsText(text), b, a, caseSensitive == 1 ? tx::SameUnit : tx::AsciiUpper);
        return mzStatusOk;
    }
    mzStatus replaceRange(mzStringHandle text, int32_t position, int32_t count,
                          mzStringHandle after) override {
        if (!text || position < 0) return mzStatusFailed;
        Units& u = *AsText(text);
        const Units a = Of(after);
        const size_t p = std::min(u.size(), static_cast<size_t>(position));
        u.replace(p, count < 0 ? Units::npos : static_cast<size_t>(count), a);
        return mzStatusOk;
    }
    mzStatus clear(mzStringHandle text) override {
        if (!text) return mzStatusFailed;
        AsText(text)->clear();
        return mzStatusOk;
    }
    mzStatus compare(mzStringHandle text, mzStringHandle other, int32_t caseSensitive,
                     int32_t* result) override {
        if (!result) return mzStatusFailed;
        *result = caseSensitive == 1 ? Compare(Of(text), Of(other))
                                     : Compare(AsciiUpperCopy(Of(text)), AsciiUpperCopy(Of(other)));
        return mzStatusOk;
    }
    mzStatus unescaped(mzStringHandle text, mzStringHandle* out) override {
        return Store(out, tx::Unescape(Of(text)));
    }
    mzStatus escaped(mzStringHandle text, mzStringHandle* out) override {
        return Store(out, tx::Escape(Of(text)));
    }
    mzStatus fill(mzStringHandle text, char16_t unit, int32_t count) override {
        if (!text || count < 0) return mzStatusFailed;
        AsText(text)->assign(static_cast<size_t>(count), unit);
        return mzStatusOk;
    }
    mzStatus numberDouble(double value, char format, int32_t precision, mzStringHandle* out) override {
        return Store(out, NumberText(value, format, precision));
    }
    mzStatus numberInt(int32_t value, int32_t, mzStringHandle* out) override {
        return Store(out, tx::FormatInteger(value, 10));
    }
    mzStatus numberLong(int32_t value, int32_t, mzStringHandle* out) override {
        return Store(out, tx::FormatInteger(value, 10));
    }
    mzStatus trimmed(mzStringHandle text, mzStringHandle* out) override {
        const Units& u = Of(text);
        size_t b = 0, e = u.size();
        while (b < e && IsCSpace(u[b]))
            ++b;
        while (e > b && IsCSpace(u[e - 1]))
            --e;
        return Store(out, u.substr(b, e - b));
    }
    mzStatus indexOf(mzStringHandle text, mzStringHandle other, int32_t from, int32_t cs,
                     int32_t* result) override {
        if (!result) return mzStatusFailed;
        *result = Forward(Of(text), Of(other), from, cs);
        return mzStatusOk;
    }
    mzStatus lastIndexOf(mzStringHandle text, mzStringHandle other, int32_t from, int32_t cs,
                         int32_t* result) override {
        if (!result) return mzStatusFailed;
        *result = Backward(Of(text), Of(other), from, cs);
        return mzStatusOk;
    }
    mzStatus reserved43() override { return mzStatusFailed; }
    mzStatus remove(mzStringHandle text, int32_t position, int32_t count) override {
        if (!text || position < 0) return mzStatusFailed;
        Units& u = *AsText(text);
        if (static_cast<size_t>(position) < u.size())
            u.erase(static_cast<size_t>(position), count < 0 ? Units::npos : static_cast<size_t>(count));
        return mzStatusOk;
    }
    mzStatus resize(mzStringHandle text, int32_t count) override {
        if (!text || count < 0) return mzStatusFailed;
        AsText(text)->resize(static_cast<size_t>(count), u'\0');
        return mzStatusOk;
    }
    mzStatus reserve(mzStringHandle text, int32_t count) override {
        if (!text || count < 0) return mzStatusFailed;
        AsText(text)->reserve(static_cast<size_t>(count));
        return mzStatusOk;
    }
    mzStatus toDouble(mzStringHandle text, double* result, bool* ok) override {
        const Units& u = Of(text);
        const char16_t* end = u.c_str();
        errno = 0;
        const double v = u16tod(u.c_str(), &end);
        const bool good = end != u.c_str() && errno != ERANGE;
        if (ok) *ok = good;
        if (!good) return mzStatusFailed;
        if (result) *result = v;
        return mzStatusOk;
    }
    mzStatus toInt(mzStringHandle text, int32_t* result, bool* ok) override {
        return ToInteger(Of(text), result, ok);
    }
    mzStatus toLong(mzStringHandle text, int32_t* result, bool* ok) override {
        return ToInteger(Of(text), result, ok);
    }
    mzStatus toShort(mzStringHandle text, int16_t* result, bool* ok) override {
        return ToInteger(Of(text), result, ok);
    }
    mzStatus toUInt(mzStringHandle text, uint32_t* result, bool* ok) override {
        return ToInteger(Of(text), result, ok);
    }
    mzStatus charToUpper(char16_t* unit) override {
        if (!unit) return mzStatusFailed;
        *unit = u16upper(*unit);
        return mzStatusOk;
    }
    mzStatus makeUpper(mzStringHandle text) override {
        if (!text) return mzStatusFailed;
        for (char16_t& c : *AsText(text))
            c = tx::AsciiUpper(c);
        return mzStatusOk;
    }
    mzStatus charToLower(char16_t* unit) override {
        if (!unit) return mzStatusFailed;
        *unit = u16lower(*unit);
        return mzStatusOk;
    }
    mzStatus makeLower(mzStringHandle text) override {
        if (!text) return mzStatusFailed;
        for (char16_t& c : *AsText(text))
            c = tx::AsciiLower(c);
        return mzStatusOk;
    }
    mzStatus toUpper(mzStringHandle text, mzStringHandle* out) override {
        return Store(out, AsciiUpperCopy(Of(text)));
    }
    mzStatus toLower(mzStringHandle text, mzStringHandle* out) override {
        Units u = Of(text);
        for (char16_t& c : u)
            c = tx::AsciiLower(c);
        return Store(out, std::move(u));
    }
    mzStatus at(mzStringHandle text, int32_t index, char16_t* unit) override {
        const Units& u = Of(text);
        if (!unit || index < 0 || static_cast<size_t>(index) >= u.size()) return mzStatusFailed;
        *unit = u[static_cast<size_t>(index)];
        return mzStatusOk;
    }
    mzStatus setAt(mzStringHandle text, int32_t index, char16_t unit) override {
        if (!text || index < 0 || static_cast<size_t>(index) >= AsText(text)->size()) return mzStatusFailed;
        (*AsText(text))[static_cast<size_t>(index)] = unit;
        return mzStatusOk;
    }
    mzStatus charIsSpace(char16_t unit, bool* result) override { return Test(tx::IsSpace, unit, result); }
    mzStatus charIsLetter(char16_t unit, bool* result) override { return Test(tx::IsLetter, unit, result); }
    mzStatus charIsUpper(char16_t unit, bool* result) override { return Test(tx::IsUpper, unit, result); }
    mzStatus charIsLower(char16_t unit, bool* result) override { return Test(tx::IsLower, unit, result); }
    mzStatus charValue(char16_t unit, uint32_t* result) override {
        if (!result) return mzStatusFailed;
        *result = unit;
        return mzStatusOk;
    }
    mzStatus charIsPunct(char16_t unit, bool* result) override { return Test(tx::IsPunct, unit, result); }
    mzStatus charIsDigit(char16_t unit, bool* result) override { return Test(tx::IsDigit, unit, result); }
    mzStatus reserved67() override { return mzStatusFailed; }
    mzStatus reserved68() override { return mzStatusFailed; }
    mzStatus derived69(mzStringHandle, mzStringHandle*) override { return mzStatusFailed; }
    mzStatus translated(mzStringHandle text, mzStringHandle, mzStringHandle* out) override {
        return Store(out, Of(text));
    }
    mzStatus derived71(mzStringHandle, mzStringHandle, mzStringHandle, mzStringHandle*) override {
        return mzStatusFailed;
    }
    mzStatus derived72(mzStringHandle, mzStringHandle, mzStringHandle*) override { return mzStatusFailed; }
    mzStatus derived73(mzStringHandle, mzStringHandle*) override { return mzStatusFailed; }
    mzStatus derived74(mzStringHandle, mzStringHandle*) override { return mzStatusFailed; }
    mzStatus derived75(mzStringHandle, mzStringHandle*) override { return mzStatusFailed; }
    mzStatus derived76(mzStringHandle, mzStringHandle*) override { return mzStatusFailed; }
    mzStatus derived77(mzStringHandle, mzStringHandle*) override { return mzStatusFailed; }
    mzStatus derived78(mzStringHandle, mzStringHandle*) override { return mzStatusFailed; }
    mzStatus replaceRegExp(mzStringHandle text, mzStringHandle pattern, mzStringHandle replacement) override {
        if (!text) return mzStatusFailed;
        const Units p = Of(pattern), r = Of(replacement);
        return tx::ReplaceRegExp(*AsText(text), p, r) ? mzStatusOk : mzStatusFailed;
    }
    mzStatus argInt64(mzStringHandle text, int64_t value, int32_t fieldWidth, int32_t base, char16_t fill,
                      mzStringHandle* out) override {
        return Store(out, tx::SubstituteArg(Of(text), tx::FormatInteger(value, base), fieldWidth, fill));
    }
    mzStatus toInt64(mzStringHandle text, int64_t* result, bool* ok) override {
        return ToInt64(Of(text), result, ok);
    }
    mzStatus numberInt64(int64_t value, int32_t, mzStringHandle* out) override {
        return Store(out, tx::FormatInteger(value, 10));
    }
};

} // namespace

void stringFallback(mzIStringService** out) {
    if (out) *out = static_cast<mzIStringService*>(new stringFallbackImplC);
}

mzIStringService* builtInStringService() {
    static mzIStringService* const service = [] {
        mzIStringService* s = nullptr;
        stringFallback(&s);
        s->addRef(); // never released
        return s;
    }();
    return service;
}
