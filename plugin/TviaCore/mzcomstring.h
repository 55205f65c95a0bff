// mzComStringC, the plug-in's text type: one handle to a text owned by the string service. Every
// operation is a call of the service; copying asks it for a copy, moving hands the handle over.
// Texts count UTF-16 code units from 0; a length of -1 means up to the terminating zero, a count of
// -1 to the end, a search result of -1 not found; a case flag of 1 is case-sensitive.
#pragma once

#include "platform/catalog/api/string_service.h"
#include "platform/com/comdef.h"

#include <cstdint>
#include <string>
#include <type_traits>

// The string service: the core module's, or the built-in one when the core module offers none.
mzIStringService* getStringService();

// One UTF-16 code unit. Built from a char it is sign-extended (0xE4 becomes 0xFFE4).
class mzComCharC {
public:
    constexpr mzComCharC() noexcept = default;
    constexpr mzComCharC(char c) noexcept
        : value_(static_cast<uint16_t>(static_cast<int16_t>(static_cast<signed char>(c)))) {}
    constexpr mzComCharC(char16_t c) noexcept : value_(c) {}
    constexpr mzComCharC(uint16_t c) noexcept : value_(c) {}

    constexpr char16_t unicode() const noexcept { return static_cast<char16_t>(value_); }
    friend constexpr auto operator<=>(mzComCharC a, mzComCharC b) noexcept { return a.value_ <=> b.value_; }
    friend constexpr bool operator==(mzComCharC a, mzComCharC b) noexcept { return a.value_ == b.value_; }
    mzComCharC& operator+=(int delta) noexcept {
        value_ = static_cast<uint16_t>(value_ + delta);
        return *this;
    }
    mzComCharC& operator-=(int delta) noexcept {
        value_ = static_cast<uint16_t>(value_ - delta);
        return *this;
    }

    mzComCharC toUpper() const;
    mzComCharC toLower() const;
    bool isSpace() const;
    bool isLetter() const;
    bool isUpper() const;
    bool isLower() const;
    uint32_t value() const;
    bool isPunct() const;
    bool isDigit() const;

private:
    uint16_t value_ = 0;
};

// A writable reference to one character: its value, the string's handle and the index. It is
// valid while that handle is.
class mzComCharRefC {
public:
    mzComCharRefC(char16_t value, mzStringHandle handle, int32_t index) noexcept
        : value_(value), handle_(handle), index_(index) {}

    mzComCharRefC& operator=(mzComCharC c);
    mzComCharRefC& operator=(char c) { return *this = mzComCharC(c); }
    mzComCharRefC& operator+=(int delta);
    mzComCharRefC& operator-=(int delta);
    void toUpper();
    void toLower();
    operator mzComCharC() const noexcept { return mzComCharC(value_); }
    // Against a char taken as an unsigned byte (0x00 to 0xFF).
    bool operator==(char c) const noexcept { return value_ == static_cast<unsigned char>(c); }

private:
    void store();

    char16_t value_;
    mzStringHandle handle_;
    int32_t index_;
};

class mzComStringC {
public:
    mzComStringC();
    mzComStringC(const mzComStringC& other);
    mzComStringC(mzComStringC&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }
    mzComStringC(const char* text, int32_t length = -1);
    mzComStringC(const char16_t* text, int32_t length = -1);
    explicit mzComStringC(const _bstr_t& text);
    explicit mzComStringC(mzComCharC c);
    ~mzComStringC();

    mzComStringC& operator=(const mzComStringC& other);
    mzComStringC& operator=(mzComStringC&& other) noexcept;
    mzComStringC& operator=(const char* text);
    mzComStringC& operator=(const char16_t* text);

    static mzComStringC fromLocal8Bit(const char* text, int32_t length = -1);
    static mzComStringC fromUtf8(const char* text, int32_t length = -1);
    static mzComStringC fromAscii(const char* text, int32_t length = -1);
    static mzComStringC fromWCharArray(const char16_t* text, int32_t length = -1);
    static mzComStringC fromBstr(const _bstr_t& text);

    // Null only after a move, or when the service produced no result.
    bool isNull() const noexcept { return handle_ == nullptr; }
    mzStringHandle handle() const noexcept { return handle_; }

    int32_t length() const;
    mzComCharC at(int32_t index) const;
    mzComCharRefC operator[](int32_t index);
    mzComStringC left(int32_t count) const;
    mzComStringC right(int32_t count) const;
    mzComStringC mid(int32_t position, int32_t count = -1) const;
    int32_t compare(const mzComStringC& other, int32_t caseSensitive = 1) const;
    int32_t indexOf(const mzComStringC& other, int32_t from = 0, int32_t caseSensitive = 1) const;
    int32_t lastIndexOf(const mzComStringC& other, int32_t from = -1, int32_t caseSensitive = 1) const;
    bool contains(const mzComStringC& other, int32_t caseSensitive = 1) const;
    bool contains(mzComCharC c, int32_t caseSensitive = 1) const;
    bool contains(char c, int32_t caseSensitive = 1) const { return contains(mzComCharC(c), caseSensitive); }
    bool startsWith(const mzComStringC& other, int32_t caseSensitive = 1) const;
    bool startsWith(mzComCharC c, int32_t caseSensitive = 1) const;
    bool startsWith(char c, int32_t caseSensitive = 1) const {
        return startsWith(mzComCharC(c), caseSensitive);
    }
    bool endsWith(const mzComStringC& other, int32_t caseSensitive = 1) const;
    bool endsWith(mzComCharC c, int32_t caseSensitive = 1) const;
    bool endsWith(char c, int32_t caseSensitive = 1) const { return endsWith(mzComCharC(c), caseSensitive); }
    // The text before the first separator; this string keeps what follows it. Without a separator
    // the whole text, and this string becomes empty.
    mzComStringC takeToken(const mzComStringC& separator);

    mzComStringC arg(const mzComStringC& argument, int32_t fieldWidth = 0,
                     mzComCharC fill = mzComCharC(' ')) const;
    mzComStringC arg(uint32_t value, int32_t base = 10, int32_t fieldWidth = 0,
                     mzComCharC fill = mzComCharC(' ')) const;
    mzComStringC arg(int32_t value, int32_t base = 10, int32_t fieldWidth = 0,
                     mzComCharC fill = mzComCharC(' ')) const;
    mzComStringC arg(int64_t value, int32_t base = 10, int32_t fieldWidth = 0,
                     mzComCharC fill = mzComCharC(' ')) const;
    // Only for floating-point values, so that integer arguments never take this form.
    template <class D>
    requires std::is_floating_point_v<D> mzComStringC arg(D value, char format = 'g', int32_t precision = -1,
                                                          int32_t fieldWidth = 0,
                                                          mzComCharC fill = mzComCharC(' '))
    const { return argDouble(static_cast<double>(value), format, precision, fieldWidth, fill); }

    mzComStringC toUpper() const;
    mzComStringC toLower() const;
    void makeUpper();
    void makeLower();
    mzComStringC trimmed() const;
    mzComStringC translated(const mzComStringC& domain) const;

    int32_t toInt(bool* ok = nullptr) const;
    double toDouble(bool* ok = nullptr) const;
    int32_t toLong(bool* ok = nullptr) const;
    // The service's second whole-number conversion (its long conversion).
    int32_t toIntegerValue(bool* ok = nullptr) const { return toLong(ok); }
    int16_t toShort(bool* ok = nullptr) const;
    uint32_t toUInt(bool* ok = nullptr) const;
    int64_t toInt64(bool* ok = nullptr) const;

    mzComStringC& operator+=(const mzComStringC& other);
    mzComStringC& operator+=(const char* text);
    mzComStringC& operator+=(const char16_t* text);
    mzComStringC& prepend(const mzComStringC& other);
    mzComStringC& replace(const mzComStringC& before, const mzComStringC& after, int32_t caseSensitive = 1);
    mzComStringC& replace(int32_t position, int32_t count, const mzComStringC& after);
    mzComStringC& replaceRegExp(const mzComStringC& pattern, const mzComStringC& replacement);
    mzStatus remove(int32_t position, int32_t count);
    mzStatus clear();
    mzComStringC& fill(mzComCharC c, int32_t count);
    mzStatus resize(int32_t count);
    mzStatus reserve(int32_t count);
    mzComStringC escaped() const;
    mzComStringC unescaped() const;

    static mzComStringC number(double value, char format = 'g', int32_t precision = 6);
    static mzComStringC number(int32_t value, int32_t base = 10);
    static mzComStringC numberLong(int32_t value, int32_t base = 10);
    static mzComStringC number(int64_t value, int32_t base = 10);

    // Conversions through receivers.
    std::string toStdString() const;
    // The same 8-bit text (local code page).
    std::string toNarrowString() const { return toStdString(); }
    std::string toAscii() const;
    std::string toLatin1() const { return toAscii(); }
    std::string toUtf8() const;
    std::string toEncoded(void* codec) const;
    std::u16string toStdWString() const;
    _bstr_t toBstr() const;

    friend bool operator==(const mzComStringC& a, const mzComStringC& b) { return a.compare(b) == 0; }
    friend bool operator!=(const mzComStringC& a, const mzComStringC& b) { return a.compare(b) != 0; }
    friend bool operator<(const mzComStringC& a, const mzComStringC& b) { return a.compare(b) < 0; }
    friend bool operator<=(const mzComStringC& a, const mzComStringC& b) { return a.compare(b) < 1; }
    friend bool operator>(const mzComStringC& a, const mzComStringC& b) { return a.compare(b) > 0; }
    friend bool operator>=(const mzComStringC& a, const mzComStringC& b) { return a.compare(b) > -1; }

private:
    mzComStringC argDouble(double value, char format, int32_t precision, int32_t fieldWidth,
                           mzComCharC fill) const;
    struct Adopt {};
    mzComStringC(Adopt, mzStringHandle handle) noexcept : handle_(handle) {}
    void adopt(mzStringHandle handle);

    mzStringHandle handle_ = nullptr;

    friend mzComStringC operator+(const mzComStringC& a, const mzComStringC& b);
    friend mzComStringC operator+(const mzComStringC& a, const char* b);
    friend mzComStringC operator+(const mzComStringC& a, const char16_t* b);
    friend mzComStringC operator+(const char* a, const mzComStringC& b);
    friend mzComStringC operator+(const char16_t* a, const mzComStringC& b);
};

mzComStringC operator+(const mzComStringC& a, const mzComStringC& b);
mzComStringC operator+(const mzComStringC& a, const char* b);
mzComStringC operator+(const mzComStringC& a, const char16_t* b);
mzComStringC operator+(const char* a, const mzComStringC& b);
mzComStringC operator+(const char16_t* a, const mzComStringC& b);

// Writes the string's toAscii text to the debugger output.
void mzComStringDebugOutput(const mzComStringC& text);
