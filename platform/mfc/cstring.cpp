/*
 * Implements a byte string on top of one std::string, text_, which is the whole state. Assignment
 * and comparison take a null pointer as empty text, and the methods that cut out parts clamp their
 * positions, whereas GetAt and SetAt throw on a bad index. Text replacement and formatting build
 * the result in a separate string and move it into text_ last. GetBuffer hands out text_'s own
 * storage, so a caller that writes through it must call ReleaseBuffer afterwards to set the length
 * again.
 */
#include "platform/mfc/cstring.h"

#include "platform/mfc/exceptions.h"
#include "platform/mfc/text_case.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

CString::CString(LPCSTR text) : text_(text ? text : "") {}

CString::CString(LPCSTR text, int length) {
    // Copies exactly length bytes, zeros included, without looking for a terminator, so the caller
    // must have that many readable.
    if (text && length > 0) text_.assign(text, static_cast<size_t>(length));
}

CString::CString(char ch, int repeat) {
    if (repeat > 0) text_.assign(static_cast<size_t>(repeat), ch);
}

CString& CString::operator=(LPCSTR text) {
    text_ = text ? text : "";
    return *this;
}

CString& CString::operator=(char ch) {
    text_.assign(1, ch);
    return *this;
}

char CString::GetAt(int index) const {
    if (index < 0 || index >= GetLength()) AfxThrowInvalidArgException();
    return text_[static_cast<size_t>(index)];
}

void CString::SetAt(int index, char ch) {
    if (index < 0 || index >= GetLength()) AfxThrowInvalidArgException();
    text_[static_cast<size_t>(index)] = ch;
}

CString& CString::operator+=(const CString& text) {
    text_ += text.text_;
    return *this;
}

CString& CString::operator+=(LPCSTR text) {
    if (text) text_ += text;
    return *this;
}

CString& CString::operator+=(char ch) {
    text_ += ch;
    return *this;
}

CString operator+(const CString& a, const CString& b) {
    CString r(a);
    r += b;
    return r;
}

CString operator+(const CString& a, LPCSTR b) {
    CString r(a);
    r += b;
    return r;
}

CString operator+(LPCSTR a, const CString& b) {
    CString r(a);
    r += b;
    return r;
}

CString operator+(const CString& a, char b) {
    CString r(a);
    r += b;
    return r;
}

int CString::Compare(LPCSTR text) const {
    return std::strcmp(text_.c_str(), text ? text : "");
}

int CString::CompareNoCase(LPCSTR text) const {
    // The qualified name is needed because the member of the same name hides the free function
    // here.
    return platform::mfc::CompareNoCase(text_, text ? text : "");
}

int CString::Find(char ch, int start) const {
    if (start < 0) start = 0;
    if (start >= GetLength()) return -1;
    const size_t at = text_.find(ch, static_cast<size_t>(start));
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::Find(LPCSTR sub, int start) const {
    if (sub == nullptr) return -1;
    if (start < 0) start = 0;
    // A start equal to the length is allowed, and only an empty sub matches there: Find("", 3) on
    // "abc" gives 3.
    if (start > GetLength()) return -1;
    const size_t at = text_.find(sub, static_cast<size_t>(start));
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::ReverseFind(char ch) const {
    const size_t at = text_.rfind(ch);
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

CString CString::Left(int count) const {
    count = std::clamp(count, 0, GetLength());
    return CString(text_.c_str(), count);
}

CString CString::Mid(int first) const {
    return Mid(first, GetLength());
}

CString CString::Mid(int first, int count) const {
    first = std::clamp(first, 0, GetLength());
    // first is clamped before this so that the upper bound cannot be negative. On "report.txt",
    // Mid(7, 50) gets count 3 and gives "txt"; Mid(20, 2) gets first 10 and count 0.
    count = std::clamp(count, 0, GetLength() - first);
    return CString(text_.c_str() + first, count);
}

CString CString::Right(int count) const {
    count = std::clamp(count, 0, GetLength());
    return CString(text_.c_str() + (GetLength() - count), count);
}

int CString::Replace(char oldChar, char newChar) {
    int n = 0;
    for (char& c : text_)
        if (c == oldChar) {
            c = newChar;
            ++n;
        }
    return n;
}

int CString::Replace(LPCSTR oldText, LPCSTR newText) {
    if (oldText == nullptr || *oldText == '\0') return 0;
    const std::string from(oldText), to(newText ? newText : "");
    std::string out;
    int n = 0;
    size_t at = 0;
    // The search resumes after the match, so matches never overlap: replacing "aa" by "b" in "aaa"
    // gives "ba" and returns 1.
    for (size_t hit; (hit = text_.find(from, at)) != std::string::npos; at = hit + from.size()) {
        out.append(text_, at, hit - at);
        out += to;
        ++n;
    }
    if (n == 0) return 0;
    out.append(text_, at, std::string::npos);
    text_ = std::move(out);
    return n;
}

void CString::Format(LPCSTR format, ...) {
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
}

void CString::FormatV(LPCSTR format, va_list args) {
    if (format == nullptr) AfxThrowInvalidArgException();
    va_list copy;
    va_copy(copy, args);
    // The measuring pass uses up its va_list, hence the copy; args stays fresh for the second
    // pass. For "%d items" with 12, n is 8 and out gets 9 bytes, so the terminator fits before it
    // is trimmed off.
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n < 0) AfxThrowInvalidArgException();
    std::string out(static_cast<size_t>(n) + 1, '\0');
    std::vsnprintf(out.data(), out.size(), format, args);
    out.resize(static_cast<size_t>(n));
    // text_ is replaced last, so an argument may point into this object's own text.
    text_ = std::move(out);
}

LPSTR CString::GetBuffer(int minLength) {
    if (minLength < 0) AfxThrowInvalidArgException();
    // Only grows: longer text is kept whole, and the added bytes are zeros.
    if (static_cast<size_t>(minLength) > text_.size()) text_.resize(static_cast<size_t>(minLength), '\0');
    return text_.data();
}

LPSTR CString::GetBufferSetLength(int length) {
    if (length < 0) AfxThrowInvalidArgException();
    text_.resize(static_cast<size_t>(length), '\0');
    return text_.data();
}

void CString::ReleaseBuffer(int newLength) {
    if (newLength < 0) newLength = static_cast<int>(std::strlen(text_.c_str()));
    // A newLength beyond the buffer is cut to its size. After GetBufferSetLength(10) and writing
    // "abc", the default -1 measures 3.
    text_.resize(std::min(static_cast<size_t>(newLength), text_.size()));
}

bool operator==(const CString& a, const CString& b) {
    return a.Compare(b) == 0 && a.GetLength() == b.GetLength();
}
bool operator==(const CString& a, LPCSTR b) {
    return a.Compare(b) == 0;
}
bool operator==(LPCSTR a, const CString& b) {
    return b.Compare(a) == 0;
}
bool operator!=(const CString& a, const CString& b) {
    return !(a == b);
}
bool operator!=(const CString& a, LPCSTR b) {
    return !(a == b);
}
bool operator!=(LPCSTR a, const CString& b) {
    return !(a == b);
}
bool operator<(const CString& a, const CString& b) {
    return a.Compare(b) < 0;
}
bool operator>(const CString& a, const CString& b) {
    return a.Compare(b) > 0;
}
bool operator<=(const CString& a, const CString& b) {
    return a.Compare(b) <= 0;
}
bool operator>=(const CString& a, const CString& b) {
    return a.Compare(b) >= 0;
}
