#include "plugin/TviaCore/mzcomstring.h"

#include "platform/catalog/api/core_exports.h"
#include "platform/win32/crt.h"
#include "plugin/TviaCore/mzsync.h"
#include "plugin/TviaCore/runtime_singleton.h"
#include "plugin/TviaCore/startup_loader.h"
#include "plugin/TviaCore/string_fallback.h"

namespace {

mzExportCell g_stringExport{nullptr};
std::atomic<mzIStringService*> g_stringService{nullptr};
// The first resolution is complete before any thread sees the pointer.
constinit mzCriticalSectionC g_stringLock;

void ForgetStringService() {
    g_stringService.store(nullptr);
    g_stringExport.store(nullptr);
}

mzIStringService* S() {
    return getStringService();
}

// A text argument as a temporary handle, released also when the call in between fails.
class Temporary {
public:
    explicit Temporary(const char* text) { S()->fromAscii(text, -1, &handle_); }
    explicit Temporary(const char16_t* text) { S()->fromWChar(text, -1, &handle_); }
    explicit Temporary(mzComCharC c) {
        const char16_t unit = c.unicode();
        S()->fromUnicode(&unit, 1, &handle_);
    }
    ~Temporary() {
        if (handle_) S()->releaseText(&handle_);
    }
    Temporary(const Temporary&) = delete;
    Temporary& operator=(const Temporary&) = delete;
    mzStringHandle get() const { return handle_; }

private:
    mzStringHandle handle_ = nullptr;
};

} // namespace

mzIStringService* getStringService() {
    if (mzIStringService* service = g_stringService.load(std::memory_order_acquire)) return service;
    mzCriticalSectionLockC hold(g_stringLock);
    if (mzIStringService* service = g_stringService.load()) return service;
    mzIStringService* service = nullptr;
    if (resolveCoreExport(kGetStringServiceExport, g_stringExport))
        reinterpret_cast<mzGetStringServiceF>(g_stringExport.load())(&service);
    if (!service) {
        // No string service in the core module: the built-in one serves, silently.
        service = builtInStringService();
        service->addRef();
    }
    mzAddTestResetHook(ForgetStringService);
    g_stringService.store(service, std::memory_order_release);
    return service;
}

// --- Characters

mzComCharC mzComCharC::toUpper() const {
    char16_t c = unicode();
    S()->charToUpper(&c);
    return mzComCharC(c);
}

mzComCharC mzComCharC::toLower() const {
    char16_t c = unicode();
    S()->charToLower(&c);
    return mzComCharC(c);
}

#define MZ_CHAR_TEST(method, operation)                                                                      \
    bool mzComCharC::method() const {                                                                        \
        bool result = false;                                                                                 \
        S()->operation(unicode(), &result);                                                                  \
        return result;                                                                                       \
    }
MZ_CHAR_TEST(isSpace, charIsSpace)
MZ_CHAR_TEST(isLetter, charIsLetter)
MZ_CHAR_TEST(isUpper, charIsUpper)
MZ_CHAR_TEST(isLower, charIsLower)
MZ_CHAR_TEST(isPunct, charIsPunct)
MZ_CHAR_TEST(isDigit, charIsDigit)
#undef MZ_CHAR_TEST

uint32_t mzComCharC::value() const {
    uint32_t result = 0;
    S()->charValue(unicode(), &result);
    return result;
}

void mzComCharRefC::store() {
    S()->setAt(handle_, index_, value_);
}

mzComCharRefC& mzComCharRefC::operator=(mzComCharC c) {
    value_ = c.unicode();
    store();
    return *this;
}

mzComCharRefC& mzComCharRefC::operator+=(int delta) {
    value_ = static_cast<char16_t>(value_ + delta);
    store();
    return *this;
}

mzComCharRefC& mzComCharRefC::operator-=(int delta) {
    value_ = static_cast<char16_t>(value_ - delta);
    store();
    return *this;
}

void mzComCharRefC::toUpper() {
    S()->charToUpper(&value_);
    store();
}

void mzComCharRefC::toLower() {
    S()->charToLower(&value_);
    store();
}

// --- Construction and assignment

mzComStringC::mzComStringC() {
    S()->create(&handle_);
}

mzComStringC::mzComStringC(const mzComStringC& other) {
    S()->copy(other.handle_, &handle_);
}

mzComStringC::mzComStringC(const char* text, int32_t length) {
    S()->fromAscii(text, length, &handle_);
}

mzComStringC::mzComStringC(const char16_t* text, int32_t length) {
    S()->fromWChar(text, length, &handle_);
}

mzComStringC::mzComStringC(const _bstr_t& text) {
    S()->fromWChar(static_cast<const OLECHAR*>(text), -1, &handle_);
}

mzComStringC::mzComStringC(mzComCharC c) {
    const char16_t unit = c.unicode();
    S()->fromUnicode(&unit, 1, &handle_);
}

mzComStringC::~mzComStringC() {
    if (handle_) S()->releaseText(&handle_);
}

void mzComStringC::adopt(mzStringHandle handle) {
    if (handle_) S()->releaseText(&handle_);
    handle_ = handle;
}

mzComStringC& mzComStringC::operator=(const mzComStringC& other) {
    if (handle_)
        S()->assign(handle_, other.handle_);
    else
        S()->copy(other.handle_, &handle_);
    return *this;
}

mzComStringC& mzComStringC::operator=(mzComStringC&& other) noexcept {
    if (this != &other) {
        mzStringHandle taken = other.handle_;
        other.handle_ = nullptr;
        adopt(taken);
    }
    return *this;
}

mzComStringC& mzComStringC::operator=(const char* text) {
    mzStringHandle fresh = nullptr;
    S()->fromAscii(text, -1, &fresh);
    adopt(fresh);
    return *this;
}

mzComStringC& mzComStringC::operator=(const char16_t* text) {
    mzStringHandle fresh = nullptr;
    S()->fromWChar(text, -1, &fresh);
    adopt(fresh);
    return *this;
}

mzComStringC mzComStringC::fromLocal8Bit(const char* text, int32_t length) {
    mzStringHandle h = nullptr;
    S()->fromLocal8Bit(text, length, &h);
    return mzComStringC(Adopt{}, h);
}

mzComStringC mzComStringC::fromUtf8(const char* text, int32_t length) {
    mzStringHandle h = nullptr;
    S()->fromUtf8(text, length, &h);
    return mzComStringC(Adopt{}, h);
}

mzComStringC mzComStringC::fromAscii(const char* text, int32_t length) {
    mzStringHandle h = nullptr;
    S()->fromAscii(text, length, &h);
    return mzComStringC(Adopt{}, h);
}

mzComStringC mzComStringC::fromWCharArray(const char16_t* text, int32_t length) {
    mzStringHandle h = nullptr;
    S()->fromWChar(text, length, &h);
    return mzComStringC(Adopt{}, h);
}

mzComStringC mzComStringC::fromBstr(const _bstr_t& text) {
    return mzComStringC(text);
}

// --- Reading

int32_t mzComStringC::length() const {
    int32_t n = 0;
    S()->length(handle_, &n);
    return n;
}

mzComCharC mzComStringC::at(int32_t index) const {
    char16_t c = 0;
    S()->at(handle_, index, &c);
    return mzComCharC(c);
}

mzComCharRefC mzComStringC::operator[](int32_t index) {
    char16_t c = 0;
    S()->at(handle_, index, &c);
    c = 0;
    S()->at(handle_, index, &c);
    return mzComCharRefC(c, handle_, index);
}

#define MZ_NEW_TEXT(call)                                                                                    \
    mzStringHandle out = nullptr;                                                                            \
    S()->call;                                                                                               \
    return mzComStringC(Adopt{}, out)

mzComStringC mzComStringC::left(int32_t count) const {
    MZ_NEW_TEXT(left(handle_, count, &out));
}
mzComStringC mzComStringC::right(int32_t count) const {
    MZ_NEW_TEXT(right(handle_, count, &out));
}
mzComStringC mzComStringC::mid(int32_t position, int32_t count) const {
    MZ_NEW_TEXT(mid(handle_, position, count, &out));
}

int32_t mzComStringC::compare(const mzComStringC& other, int32_t caseSensitive) const {
    int32_t result = 0;
    S()->compare(handle_, other.handle_, caseSensitive, &result);
    return result;
}

int32_t mzComStringC::indexOf(const mzComStringC& other, int32_t from, int32_t caseSensitive) const {
    int32_t result = -1;
    S()->indexOf(handle_, other.handle_, from, caseSensitive, &result);
    return result;
}

int32_t mzComStringC::lastIndexOf(const mzComStringC& other, int32_t from, int32_t caseSensitive) const {
    int32_t result = -1;
    S()->lastIndexOf(handle_, other.handle_, from, caseSensitive, &result);
    return result;
}

bool mzComStringC::contains(const mzComStringC& other, int32_t caseSensitive) const {
    return indexOf(other, 0, caseSensitive) >= 0;
}

bool mzComStringC::contains(mzComCharC c, int32_t caseSensitive) const {
    Temporary t(c);
    int32_t result = -1;
    S()->indexOf(handle_, t.get(), 0, caseSensitive, &result);
    return result >= 0;
}

bool mzComStringC::startsWith(const mzComStringC& other, int32_t caseSensitive) const {
    return indexOf(other, 0, caseSensitive) == 0;
}

bool mzComStringC::startsWith(mzComCharC c, int32_t caseSensitive) const {
    Temporary t(c);
    int32_t result = -1;
    S()->indexOf(handle_, t.get(), 0, caseSensitive, &result);
    return result == 0;
}

bool mzComStringC::endsWith(const mzComStringC& other, int32_t caseSensitive) const {
    const int32_t d = length() - other.length();
    const int32_t found = indexOf(other, d, caseSensitive);
    return d >= 0 && found == d;
}

bool mzComStringC::endsWith(mzComCharC c, int32_t caseSensitive) const {
    const int32_t n = length();
    if (n == 0) return false;
    Temporary t(c);
    int32_t result = -1;
    S()->indexOf(handle_, t.get(), n - 1, caseSensitive, &result);
    return result == n - 1;
}

mzComStringC mzComStringC::takeToken(const mzComStringC& separator) {
    mzComStringC result;
    const int32_t p = indexOf(separator, 0, 1);
    if (p >= 0) {
        result = left(p);
        const int32_t skip = separator.length();
        *this = mid(p + skip, -1);
    } else {
        result = *this;
        *this = "";
    }
    return result;
}

mzComStringC mzComStringC::arg(const mzComStringC& argument, int32_t fieldWidth, mzComCharC fill) const {
    MZ_NEW_TEXT(argText(handle_, argument.handle_, fieldWidth, fill.unicode(), &out));
}

mzComStringC mzComStringC::arg(uint32_t value, int32_t base, int32_t fieldWidth, mzComCharC fill) const {
    MZ_NEW_TEXT(argUInt(handle_, value, fieldWidth, base, fill.unicode(), &out));
}

mzComStringC mzComStringC::arg(int32_t value, int32_t base, int32_t fieldWidth, mzComCharC fill) const {
    MZ_NEW_TEXT(argLong(handle_, value, fieldWidth, base, fill.unicode(), &out));
}

mzComStringC mzComStringC::arg(int64_t value, int32_t base, int32_t fieldWidth, mzComCharC fill) const {
    MZ_NEW_TEXT(argInt64(handle_, value, fieldWidth, base, fill.unicode(), &out));
}

mzComStringC mzComStringC::argDouble(double value, char format, int32_t precision, int32_t fieldWidth,
                                     mzComCharC fill) const {
    MZ_NEW_TEXT(argDouble(handle_, value, fieldWidth, format, precision, fill.unicode(), &out));
}

mzComStringC mzComStringC::toUpper() const {
    MZ_NEW_TEXT(toUpper(handle_, &out));
}
mzComStringC mzComStringC::toLower() const {
    MZ_NEW_TEXT(toLower(handle_, &out));
}
void mzComStringC::makeUpper() {
    S()->makeUpper(handle_);
}
void mzComStringC::makeLower() {
    S()->makeLower(handle_);
}
mzComStringC mzComStringC::trimmed() const {
    MZ_NEW_TEXT(trimmed(handle_, &out));
}
mzComStringC mzComStringC::translated(const mzComStringC& domain) const {
    MZ_NEW_TEXT(translated(handle_, domain.handle_, &out));
}

int32_t mzComStringC::toInt(bool* ok) const {
    int32_t v = 0;
    S()->toInt(handle_, &v, ok);
    return v;
}

double mzComStringC::toDouble(bool* ok) const {
    double v = 0.0;
    S()->toDouble(handle_, &v, ok);
    return v;
}

int32_t mzComStringC::toLong(bool* ok) const {
    int32_t v = 0;
    S()->toLong(handle_, &v, ok);
    return v;
}

int16_t mzComStringC::toShort(bool* ok) const {
    int16_t v = 0;
    S()->toShort(handle_, &v, ok);
    return v;
}

uint32_t mzComStringC::toUInt(bool* ok) const {
    uint32_t v = 0;
    S()->toUInt(handle_, &v, ok);
    return v;
}

int64_t mzComStringC::toInt64(bool* ok) const {
    int64_t v = 0;
    S()->toInt64(handle_, &v, ok);
    return v;
}

// --- Changing in place

mzComStringC& mzComStringC::operator+=(const mzComStringC& other) {
    S()->append(handle_, other.handle_);
    return *this;
}

mzComStringC& mzComStringC::operator+=(const char* text) {
    Temporary t(text);
    S()->append(handle_, t.get());
    return *this;
}

mzComStringC& mzComStringC::operator+=(const char16_t* text) {
    Temporary t(text);
    S()->append(handle_, t.get());
    return *this;
}

mzComStringC& mzComStringC::prepend(const mzComStringC& other) {
    S()->prepend(handle_, other.handle_);
    return *this;
}

mzComStringC& mzComStringC::replace(const mzComStringC& before, const mzComStringC& after,
                                    int32_t caseSensitive) {
    S()->replaceAll(handle_, before.handle_, after.handle_, caseSensitive);
    return *this;
}

mzComStringC& mzComStringC::replace(int32_t position, int32_t count, const mzComStringC& after) {
    S()->replaceRange(handle_, position, count, after.handle_);
    return *this;
}

mzComStringC& mzComStringC::replaceRegExp(const mzComStringC& pattern, const mzComStringC& replacement) {
    S()->replaceRegExp(handle_, pattern.handle_, replacement.handle_);
    return *this;
}

mzStatus mzComStringC::remove(int32_t position, int32_t count) {
    return S()->remove(handle_, position, count);
}
mzStatus mzComStringC::clear() {
    return S()->clear(handle_);
}

mzComStringC& mzComStringC::fill(mzComCharC c, int32_t count) {
    S()->fill(handle_, c.unicode(), count);
    return *this;
}

mzStatus mzComStringC::resize(int32_t count) {
    return S()->resize(handle_, count);
}
mzStatus mzComStringC::reserve(int32_t count) {
    return S()->reserve(handle_, count);
}
mzComStringC mzComStringC::escaped() const {
    MZ_NEW_TEXT(escaped(handle_, &out));
}
mzComStringC mzComStringC::unescaped() const {
    MZ_NEW_TEXT(unescaped(handle_, &out));
}

mzComStringC mzComStringC::number(double value, char format, int32_t precision) {
    MZ_NEW_TEXT(numberDouble(value, format, precision, &out));
}
mzComStringC mzComStringC::number(int32_t value, int32_t base) {
    MZ_NEW_TEXT(numberInt(value, base, &out));
}
mzComStringC mzComStringC::numberLong(int32_t value, int32_t base) {
    MZ_NEW_TEXT(numberLong(value, base, &out));
}
mzComStringC mzComStringC::number(int64_t value, int32_t base) {
    MZ_NEW_TEXT(numberInt64(value, base, &out));
}

#undef MZ_NEW_TEXT

// --- Concatenation

mzComStringC operator+(const mzComStringC& a, const mzComStringC& b) {
    mzComStringC out(a);
    S()->append(out.handle_, b.handle_);
    return out;
}

mzComStringC operator+(const mzComStringC& a, const char* b) {
    mzComStringC out(a);
    Temporary t(b);
    S()->append(out.handle_, t.get());
    return out;
}

mzComStringC operator+(const mzComStringC& a, const char16_t* b) {
    mzComStringC out(a);
    Temporary t(b);
    S()->append(out.handle_, t.get());
    return out;
}

mzComStringC operator+(const char* a, const mzComStringC& b) {
    mzComStringC out(a);
    S()->append(out.handle_, b.handle_);
    return out;
}

mzComStringC operator+(const char16_t* a, const mzComStringC& b) {
    mzComStringC out(a);
    S()->append(out.handle_, b.handle_);
    return out;
}

void mzComStringDebugOutput(const mzComStringC& text) {
    OutputDebugStringA(text.toAscii().c_str());
}
