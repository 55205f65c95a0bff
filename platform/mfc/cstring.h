// CString: the system's 8-bit text (UTF-8 here), with the members the system calls.
//
// Positions and lengths count bytes, as an ANSI CString counts chars. Comparisons are by bytes;
// CompareNoCase folds case over the whole Unicode range (text_case.h). Format takes printf
// formats; a CString argument must be passed as (LPCSTR), which the compiler enforces.
#pragma once

#include "platform/win32/base.h"

#include <cstdarg>
#include <string>

class CString {
public:
    CString() = default;
    CString(const CString&) = default;
    CString(CString&&) noexcept = default;
    CString(LPCSTR text); // null gives the empty text
    CString(LPCSTR text, int length);
    explicit CString(char ch, int repeat = 1);
    ~CString() = default;

    CString& operator=(const CString&) = default;
    CString& operator=(CString&&) noexcept = default;
    CString& operator=(LPCSTR text);
    CString& operator=(char ch);

    int GetLength() const { return static_cast<int>(text_.size()); }
    BOOL IsEmpty() const { return text_.empty(); }
    void Empty() { text_.clear(); }
    char GetAt(int index) const;
    void SetAt(int index, char ch);
    char operator[](int index) const { return GetAt(index); }
    operator LPCSTR() const { return text_.c_str(); }
    LPCSTR GetString() const { return text_.c_str(); }

    CString& operator+=(const CString& text);
    CString& operator+=(LPCSTR text);
    CString& operator+=(char ch);
    friend CString operator+(const CString& a, const CString& b);
    friend CString operator+(const CString& a, LPCSTR b);
    friend CString operator+(LPCSTR a, const CString& b);
    friend CString operator+(const CString& a, char b);

    // strcmp order: below 0, 0 or above 0.
    int Compare(LPCSTR text) const;
    int CompareNoCase(LPCSTR text) const;

    // Byte position of the first match at or after start, -1 when there is none.
    int Find(char ch, int start = 0) const;
    int Find(LPCSTR sub, int start = 0) const;
    // Position of the last ch, -1 when there is none.
    int ReverseFind(char ch) const;
    // Parts of the text; counts and positions are clamped to the text.
    CString Left(int count) const;
    CString Mid(int first) const;
    CString Mid(int first, int count) const;
    CString Right(int count) const;
    // Replaces every occurrence; returns how many there were.
    int Replace(char oldChar, char newChar);
    int Replace(LPCSTR oldText, LPCSTR newText);

    void Format(LPCSTR format, ...) __attribute__((format(printf, 2, 3)));
    void FormatV(LPCSTR format, va_list args);

    // A writable buffer of at least minLength characters plus the terminator; ReleaseBuffer ends the
    // text at newLength, or at the first zero when newLength is -1.
    LPSTR GetBuffer(int minLength);
    LPSTR GetBuffer() { return GetBuffer(0); }
    LPSTR GetBufferSetLength(int length);
    void ReleaseBuffer(int newLength = -1);

private:
    std::string text_;
};

bool operator==(const CString& a, const CString& b);
bool operator==(const CString& a, LPCSTR b);
bool operator==(LPCSTR a, const CString& b);
bool operator!=(const CString& a, const CString& b);
bool operator!=(const CString& a, LPCSTR b);
bool operator!=(LPCSTR a, const CString& b);
bool operator<(const CString& a, const CString& b);
bool operator>(const CString& a, const CString& b);
bool operator<=(const CString& a, const CString& b);
bool operator>=(const CString& a, const CString& b);
