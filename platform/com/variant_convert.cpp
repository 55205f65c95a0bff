// VariantChangeType: conversions between the automation types. Numbers go through one of four
// exact forms (signed, unsigned, currency, real); text is read and written in the "C" locale.
#include "platform/com/dispatch.h"
#include "platform/com/safearray.h"
#include "platform/com/variant.h"
#include "platform/com/variant_internal.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

namespace platform::com::detail {

// The result is a shallow view. Strings, arrays and interface pointers in it still belong to the
// source or to what the source points at, so a caller must not clear it and must be done with it
// before the owner is cleared. A type of 0x4003 (VT_BYREF | VT_I4) gives a VT_I4 holding the LONG
// at plVal.
HRESULT Dereference(const VARIANT& source, VARIANT* value) {
    const VARTYPE vt = source.vt;
    if (!(vt & VT_BYREF)) {
        *value = source;
        return S_OK;
    }
    // byref shares storage with the typed pointers read below, so this one test covers them all.
    if (!source.byref) return E_INVALIDARG;
    const VARTYPE base = vt & ~VT_BYREF;
    VARIANT v{};
    v.vt = base;
    // Tested before the switch because base still carries VT_ARRAY here and would match none of
    // the cases.
    if (base & VT_ARRAY) {
        v.parray = *source.pparray;
    } else {
        switch (base) {
        case VT_VARIANT: {
            // The inner value has its own type and may be an array, so it is taken whole and v is
            // not used.
            const VARIANT& inner = *source.pvarVal;
            if (inner.vt & VT_BYREF) return DISP_E_BADVARTYPE; // one level only
            *value = inner;
            return S_OK;
        }
        case VT_I1:
            v.cVal = *source.pcVal;
            break;
        case VT_UI1:
            v.bVal = *source.pbVal;
            break;
        case VT_I2:
            v.iVal = *source.piVal;
            break;
        case VT_UI2:
            v.uiVal = *source.puiVal;
            break;
        case VT_BOOL:
            v.boolVal = *source.pboolVal;
            break;
        case VT_I4:
            v.lVal = *source.plVal;
            break;
        case VT_UI4:
            v.ulVal = *source.pulVal;
            break;
        case VT_INT:
            v.intVal = *source.pintVal;
            break;
        case VT_UINT:
            v.uintVal = *source.puintVal;
            break;
        case VT_ERROR:
            v.scode = *source.pscode;
            break;
        case VT_I8:
            v.llVal = *source.pllVal;
            break;
        case VT_UI8:
            v.ullVal = *source.pullVal;
            break;
        case VT_R4:
            v.fltVal = *source.pfltVal;
            break;
        case VT_R8:
            v.dblVal = *source.pdblVal;
            break;
        case VT_DATE:
            v.date = *source.pdate;
            break;
        case VT_CY:
            v.cyVal = *source.pcyVal;
            break;
        case VT_BSTR:
            v.bstrVal = *source.pbstrVal;
            break;
        case VT_DISPATCH:
            v.pdispVal = *source.ppdispVal;
            break;
        case VT_UNKNOWN:
            v.punkVal = *source.ppunkVal;
            break;
        case VT_DECIMAL:
            v.decVal = *source.pdecVal;
            // Assigning decVal overwrites the first field, which is the type, so the type has to
            // be set again afterwards.
            v.vt = VT_DECIMAL;
            break;
        default:
            return DISP_E_BADVARTYPE;
        }
    }
    *value = v;
    return S_OK;
}

} // namespace platform::com::detail

namespace {

using platform::com::detail::Dereference;

// ---------------------------------------------------------------------------------------------
// Numbers

struct Number {
    // Tells which of the fields below holds the value; the others keep their defaults. A currency
    // amount of 1.25 is kCurrency with i = 12500.
    enum Kind { kSigned, kUnsigned, kCurrency, kReal } kind = kSigned;
    int64_t i = 0;       // kSigned, and kCurrency (scaled by 10 000)
    uint64_t u = 0;      // kUnsigned
    double d = 0;        // kReal
    bool single = false; // a float32 source, formatted with 7 digits
};

constexpr double kDateMin = -657434.0; // year 100
constexpr double kDateMax = 2958466.0; // just past 9999-12-31
// Both powers of two are exact as doubles, while INT64_MAX and UINT64_MAX are not. Range checks
// therefore use "less than" against these constants.
constexpr double kTwo63 = 9223372036854775808.0;
constexpr double kTwo64 = 18446744073709551616.0;

// ----- DECIMAL: a 96-bit magnitude with a scale of 0..28.
using U128 = unsigned __int128;
// 79228162514264337593543950335, a number of 29 digits; some 29-digit numbers are larger, so
// counting digits alone does not prove a fit.
constexpr U128 kDecimalMax = (U128{1} << 96) - 1;

U128 DecimalMagnitude(const DECIMAL& d) {
    return (U128{d.Hi32} << 64) | d.Lo64;
}

// The magnitude must not exceed kDecimalMax, since the cast for Hi32 would drop higher bits.
DECIMAL MakeDecimal(U128 magnitude, BYTE scale, bool negative) {
    DECIMAL d{};
    d.scale = scale;
    // Zero never carries a sign, so there is one form of it.
    d.sign = negative && magnitude != 0 ? DECIMAL_NEG : 0;
    d.Hi32 = static_cast<ULONG>(magnitude >> 64);
    d.Lo64 = static_cast<ULONGLONG>(magnitude);
    return d;
}

// Exact decimal text of a decimal.
std::string DecimalText(const DECIMAL& d) {
    U128 m = DecimalMagnitude(d);
    std::string digits;
    // Runs at least once, so a zero magnitude still gives "0".
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(m % 10)));
        m /= 10;
    } while (m != 0);
    const size_t scale = d.scale;
    if (scale > 0) {
        // Pads so that at least one digit stays before the point: 5 with scale 3 becomes "0005"
        // and then "0.005".
        if (digits.size() <= scale) digits.insert(0, scale - digits.size() + 1, '0');
        digits.insert(digits.size() - scale, 1, '.');
        // The point stops this loop, so zeros of the integer part are kept: 1000 with scale 2 goes
        // from "10.00" to "10." and then to "10".
        while (digits.back() == '0')
            digits.pop_back();
        if (digits.back() == '.') digits.pop_back();
    }
    if ((d.sign & DECIMAL_NEG) && digits != "0") digits.insert(0, 1, '-');
    return digits;
}

// Digits (no sign, no point) with the power of ten they are multiplied by, to a decimal; digits
// below the 28th decimal place, or beyond the 29 a decimal holds, are rounded half to even.
HRESULT DecimalFromDigits(const std::string& digits, int exponent, bool negative, DECIMAL* out) {
    // Leading zeros must not count towards the 29 digits; a text of nothing but zeros is plain
    // zero whatever its exponent.
    const size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos) {
        *out = MakeDecimal(0, 0, false);
        return S_OK;
    }
    std::string kept = digits.substr(first);
    // The scale is the negated exponent: "1250" with exponent -2 has scale 2. It is negative for
    // numbers with trailing zeros left out, as in 5e3, until the last loop multiplies them back
    // in.
    long scale = -static_cast<long>(exponent);
    // Digits to drop from the end so that the scale is at most 28 and at most 29 digits remain.
    size_t drop = 0;
    if (scale > 28) drop = static_cast<size_t>(scale - 28);
    if (kept.size() > 29 + drop) drop = kept.size() - 29;
    if (drop > 0) {
        // More places are dropped than there are digits, so the value is under a tenth of the
        // smallest unit and rounds to zero.
        if (drop > kept.size()) {
            *out = MakeDecimal(0, 0, false);
            return S_OK;
        }
        const std::string dropped = kept.substr(kept.size() - drop);
        kept.erase(kept.size() - drop);
        // Each dropped digit moves the point by one place, so the scale shrinks by the same count.
        scale -= static_cast<long>(drop);
        // The first dropped digit decides, and the rest matter only after a 5. With "25" kept, a
        // dropped "50" is an exact half and "51" is above it.
        const bool aboveHalf =
            dropped[0] > '5' || (dropped[0] == '5' && dropped.find_first_not_of('0', 1) != std::string::npos);
        const bool half = dropped[0] == '5' && !aboveHalf;
        // When every digit was dropped, the kept value is zero and counts as even.
        const bool odd = !kept.empty() && ((kept.back() - '0') & 1);
        if (aboveHalf || (half && odd)) {
            // Gives the carry a digit to work on: "6" with exponent -29 drops its only digit, then
            // rounds up from "0" to "1" at scale 28.
            if (kept.empty()) kept.assign(1, '0');
            long i = static_cast<long>(kept.size()) - 1;
            // Carries through trailing nines: "1299" becomes "1300", and "999" turns into "000"
            // and gets a leading 1.
            while (i >= 0 && kept[static_cast<size_t>(i)] == '9')
                kept[static_cast<size_t>(i--)] = '0';
            if (i < 0)
                kept = std::string(1, '1') + kept;
            else
                ++kept[static_cast<size_t>(i)];
        }
        if (kept.empty()) kept.assign(1, '0');
    }
    U128 m = 0;
    for (char c : kept) {
        m = m * 10 + static_cast<unsigned>(c - '0');
        // Checked after each digit. The previous m is at most kDecimalMax, so the step above stays
        // far inside 128 bits.
        if (m > kDecimalMax) return DISP_E_OVERFLOW;
    }
    // A decimal has no negative scale, so the power of ten goes into the magnitude: 5e3 becomes
    // 5000 with scale 0. The overflow check also ends the loop early for a huge exponent.
    while (scale < 0) {
        m *= 10;
        if (m > kDecimalMax) return DISP_E_OVERFLOW;
        ++scale;
    }
    *out = MakeDecimal(m, static_cast<BYTE>(scale), negative);
    return S_OK;
}

double DecimalToDouble(const DECIMAL& d) {
    // Divides in long double and narrows once at the end, which keeps rounding errors of the up to
    // 28 divisions small.
    long double v = static_cast<long double>(DecimalMagnitude(d));
    for (int i = 0; i < d.scale; ++i)
        v /= 10;
    return static_cast<double>((d.sign & DECIMAL_NEG) ? -v : v);
}

// ----- Text

bool IsBlank(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f';
}

std::u16string_view Trimmed(BSTR text) {
    // A null string gives an empty view. Otherwise the stored length is used, so an embedded null
    // does not end the text. The view points into the string, which must outlive it.
    std::u16string_view s(text ? text : u"", text ? SysStringLen(text) : 0);
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// Folds only A to Z in s; the second argument must already be lower case.
bool EqualsIgnoringCase(std::u16string_view s, std::u16string_view lower) {
    if (s.size() != lower.size()) return false;
    for (size_t i = 0; i < s.size(); ++i) {
        char16_t c = s[i];
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
        if (c != lower[i]) return false;
    }
    return true;
}

// A number in the "C" locale: [sign] digits [. digits] [e|E|d|D [sign] digits], blanks around it.
struct ParsedNumber {
    bool negative = false;
    std::string digits;   // integer and fraction digits together
    int exponent = 0;     // power of ten applied to digits
    bool integral = true; // no point and no exponent
};

// The value is digits times ten to the power of exponent: "12.50" gives "1250" and -2, ".5e3"
// gives "5" and 2. Digits are appended, so out must be freshly constructed. The whole trimmed text
// must match, and after a false result out may be partly filled.
bool ParseNumberText(BSTR text, ParsedNumber* out) {
    const std::u16string_view s = Trimmed(text);
    size_t i = 0;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) out->negative = s[i++] == u'-';
    size_t intDigits = 0, fracDigits = 0;
    while (i < s.size() && s[i] >= u'0' && s[i] <= u'9') {
        out->digits.push_back(static_cast<char>(s[i++]));
        ++intDigits;
    }
    if (i < s.size() && s[i] == u'.') {
        out->integral = false;
        ++i;
        while (i < s.size() && s[i] >= u'0' && s[i] <= u'9') {
            out->digits.push_back(static_cast<char>(s[i++]));
            ++fracDigits;
        }
    }
    // Digits on one side of the point are enough ("5." and ".5"), but a sign or a point alone is
    // not a number.
    if (intDigits + fracDigits == 0) return false;
    long long exponent = 0;
    if (i < s.size() && (s[i] == u'e' || s[i] == u'E' || s[i] == u'd' || s[i] == u'D')) {
        out->integral = false;
        ++i;
        bool negativeExponent = false;
        if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) negativeExponent = s[i++] == u'-';
        size_t expDigits = 0;
        while (i < s.size() && s[i] >= u'0' && s[i] <= u'9') {
            // Stops growing once it reaches 100000, so any length of exponent is read without
            // overflow. The value stays below a million, which is still far beyond every target's
            // range.
            if (exponent < 100000) exponent = exponent * 10 + (s[i] - u'0');
            ++i;
            ++expDigits;
        }
        // An exponent letter needs digits after it, so "1e" and "1e+" are refused.
        if (expDigits == 0) return false;
        if (negativeExponent) exponent = -exponent;
    }
    if (i != s.size()) return false;
    out->exponent = static_cast<int>(exponent) - static_cast<int>(fracDigits);
    return true;
}

// Text without point or exponent stays an exact 64-bit integer when it fits; "1.0" and "1e3"
// become reals. The caller's n is set only on success.
HRESULT NumberFromText(BSTR text, Number* n) {
    ParsedNumber p;
    if (!ParseNumberText(text, &p)) return DISP_E_TYPEMISMATCH;
    if (p.integral) {
        // Exact when it fits 64 bits.
        const char* b = p.digits.data();
        const char* e = b + p.digits.size();
        uint64_t magnitude = 0;
        if (std::from_chars(b, e, magnitude).ec == std::errc{}) {
            if (!p.negative) {
                // The signed form is preferred. "9223372036854775808" is one above INT64_MAX and
                // becomes kUnsigned.
                if (magnitude <= static_cast<uint64_t>(INT64_MAX)) {
                    n->kind = Number::kSigned;
                    n->i = static_cast<int64_t>(magnitude);
                } else {
                    n->kind = Number::kUnsigned;
                    n->u = magnitude;
                }
                return S_OK;
            }
            // A negative number may reach 2^63. The unsigned subtraction wraps, so
            // "-9223372036854775808" gives INT64_MIN without signed overflow. A larger magnitude
            // goes on to the real form.
            if (magnitude <= uint64_t{1} << 63) {
                n->kind = Number::kSigned;
                n->i = static_cast<int64_t>(0 - magnitude);
                return S_OK;
            }
        }
    }
    // Rebuilds a plain "1250e-2" for from_chars, which ignores the locale and would not know the D
    // exponent letter. The sign is applied afterwards.
    std::string ascii = p.digits + "e" + std::to_string(p.exponent);
    double value = 0;
    const auto result = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        // Underflow gives zero; overflow cannot be held.
        if (p.exponent < 0)
            value = 0;
        else
            return DISP_E_OVERFLOW;
    } else if (result.ec != std::errc{}) {
        return DISP_E_TYPEMISMATCH;
    }
    n->kind = Number::kReal;
    n->d = p.negative ? -value : value;
    return S_OK;
}

std::u16string Widen(const std::string& ascii) {
    return std::u16string(ascii.begin(), ascii.end());
}

// %G with 15 (or 7 for float32) significant digits, as the platform formats reals; to_chars keeps
// the decimal point whatever the process locale says.
std::string RealText(double d, bool single) {
    // Also turns negative zero into "0" instead of "-0".
    if (d == 0) return "0";
    char buffer[64];
    // A float32 has been widened to double, so 15 digits would show its binary error: 0.1f would
    // read 0.100000001490116, while 7 digits give 0.1.
    const auto end =
        std::to_chars(buffer, buffer + sizeof buffer, d, std::chars_format::general, single ? 7 : 15);
    std::string text(buffer, end.ptr);
    for (char& c : text)
        if (c == 'e') c = 'E';
    return text;
}

std::string CurrencyText(int64_t scaled) {
    const bool negative = scaled < 0;
    // Negated in unsigned arithmetic, because INT64_MIN has no positive int64_t counterpart.
    const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(scaled) : static_cast<uint64_t>(scaled);
    std::string text = std::to_string(magnitude / 10000);
    uint64_t fraction = magnitude % 10000;
    if (fraction != 0) {
        char digits[5];
        // The four-digit padding keeps the place value: 500 is "0500", trimmed to "05", so the
        // text reads "0.05" and not "0.5".
        std::snprintf(digits, sizeof digits, "%04u", static_cast<unsigned>(fraction));
        std::string f = digits;
        while (f.back() == '0')
            f.pop_back();
        text += "." + f;
    }
    return negative ? "-" + text : text;
}

// Round half to even, as the platform rounds reals into integers.
double RoundEven(double d) {
    // Follows the current floating-point rounding mode; in the default mode ties go to even, so
    // 2.5 gives 2 and 3.5 gives 4.
    return std::nearbyint(d);
}

// Currency divided by 10 000, rounded half to even.
int64_t CurrencyToInteger(int64_t scaled) {
    int64_t q = scaled / 10000;
    const int64_t r = scaled % 10000;
    const int64_t absR = r < 0 ? -r : r;
    // Division truncates towards zero, so the step goes away from zero by the sign of the
    // remainder. 25000 has the even quotient 2 and stays 2, 35000 becomes 4, and -15000 becomes
    // -2.
    if (absR > 5000 || (absR == 5000 && (q & 1))) q += r < 0 ? -1 : 1;
    return q;
}

// ----- Reading a value as a number

HRESULT ReadNumber(const VARIANT& v, Number* n) {
    // Expects a value without VT_BYREF or VT_ARRAY, because v.vt is matched as a whole. An empty
    // value reads as zero, while null values, error codes and objects are type mismatches.
    switch (v.vt) {
    case VT_EMPTY:
        n->kind = Number::kSigned;
        n->i = 0;
        return S_OK;
    case VT_I1:
        n->kind = Number::kSigned;
        n->i = v.cVal;
        return S_OK;
    case VT_I2:
        n->kind = Number::kSigned;
        n->i = v.iVal;
        return S_OK;
    case VT_I4:
        n->kind = Number::kSigned;
        n->i = v.lVal;
        return S_OK;
    case VT_INT:
        n->kind = Number::kSigned;
        n->i = v.intVal;
        return S_OK;
    case VT_I8:
        n->kind = Number::kSigned;
        n->i = v.llVal;
        return S_OK;
    case VT_BOOL:
        n->kind = Number::kSigned;
        // Any nonzero stored value counts as true and is normalized to -1, the value of
        // VARIANT_TRUE.
        n->i = v.boolVal ? -1 : 0;
        return S_OK;
    case VT_UI1:
        n->kind = Number::kUnsigned;
        n->u = v.bVal;
        return S_OK;
    case VT_UI2:
        n->kind = Number::kUnsigned;
        n->u = v.uiVal;
        return S_OK;
    case VT_UI4:
        n->kind = Number::kUnsigned;
        n->u = v.ulVal;
        return S_OK;
    case VT_UINT:
        n->kind = Number::kUnsigned;
        n->u = v.uintVal;
        return S_OK;
    case VT_UI8:
        n->kind = Number::kUnsigned;
        n->u = v.ullVal;
        return S_OK;
    case VT_R4:
        n->kind = Number::kReal;
        n->d = v.fltVal;
        n->single = true;
        return S_OK;
    case VT_R8:
        n->kind = Number::kReal;
        n->d = v.dblVal;
        return S_OK;
    case VT_DATE:
        n->kind = Number::kReal;
        n->d = v.date;
        return S_OK;
    case VT_CY:
        n->kind = Number::kCurrency;
        n->i = v.cyVal.int64;
        return S_OK;
    case VT_DECIMAL: {
        const DECIMAL& d = v.decVal;
        const U128 m = DecimalMagnitude(d);
        const bool negative = d.sign & DECIMAL_NEG;
        // A whole decimal that fits 64 bits stays an integer. The bound is 2^63 for a negative one
        // and UINT64_MAX otherwise; anything larger, or with a nonzero scale, is read as a real.
        if (d.scale == 0 && m <= (negative ? (U128{1} << 63) : U128{UINT64_MAX})) {
            if (negative) {
                n->kind = Number::kSigned;
                // The wrapping subtraction also covers a magnitude of exactly 2^63, which gives
                // INT64_MIN.
                n->i = static_cast<int64_t>(0 - static_cast<uint64_t>(m));
            } else if (m <= static_cast<U128>(INT64_MAX)) {
                n->kind = Number::kSigned;
                n->i = static_cast<int64_t>(m);
            } else {
                n->kind = Number::kUnsigned;
                n->u = static_cast<uint64_t>(m);
            }
            return S_OK;
        }
        n->kind = Number::kReal;
        n->d = DecimalToDouble(d);
        return S_OK;
    }
    case VT_BSTR:
        return NumberFromText(v.bstrVal, n);
    default:
        return DISP_E_TYPEMISMATCH;
    }
}

// The currency scale is removed here, so 12500 gives 1.25. Integers beyond 2^53 may be rounded to
// the nearest double.
double AsDouble(const Number& n) {
    switch (n.kind) {
    case Number::kSigned:
        return static_cast<double>(n.i);
    case Number::kUnsigned:
        return static_cast<double>(n.u);
    case Number::kCurrency:
        return static_cast<double>(n.i) / 10000.0;
    case Number::kReal:
        return n.d;
    }
    return 0;
}

// The number as an integer in [lo, hi] (signed targets) or [0, hiU] (unsigned targets).
HRESULT ToSigned(const Number& n, int64_t lo, int64_t hi, int64_t* out) {
    // Each form is first brought into int64_t with its own rounding and range check; the target's
    // limits are applied once, at the end.
    int64_t v = 0;
    switch (n.kind) {
    case Number::kSigned:
        v = n.i;
        break;
    case Number::kUnsigned:
        if (n.u > static_cast<uint64_t>(INT64_MAX)) return DISP_E_OVERFLOW;
        v = static_cast<int64_t>(n.u);
        break;
    case Number::kCurrency:
        v = CurrencyToInteger(n.i);
        break;
    case Number::kReal: {
        const double r = RoundEven(n.d);
        // Must come before the cast, which is undefined for values out of range. The condition is
        // negated so that NaN, for which every comparison is false, is refused as well.
        if (!(r >= -kTwo63 && r < kTwo63)) return DISP_E_OVERFLOW;
        v = static_cast<int64_t>(r);
        break;
    }
    }
    // Works on the rounded value: 127.4 fits VT_I1, while 127.5 rounds to 128 and overflows.
    if (v < lo || v > hi) return DISP_E_OVERFLOW;
    *out = v;
    return S_OK;
}

HRESULT ToUnsigned(const Number& n, uint64_t hi, uint64_t* out) {
    uint64_t v = 0;
    switch (n.kind) {
    case Number::kSigned:
        if (n.i < 0) return DISP_E_OVERFLOW;
        v = static_cast<uint64_t>(n.i);
        break;
    case Number::kUnsigned:
        v = n.u;
        break;
    case Number::kCurrency: {
        const int64_t i = CurrencyToInteger(n.i);
        if (i < 0) return DISP_E_OVERFLOW;
        v = static_cast<uint64_t>(i);
        break;
    }
    case Number::kReal: {
        const double r = RoundEven(n.d);
        // Tested after rounding, so -0.4 becomes negative zero, passes, and converts to 0. NaN
        // fails here too.
        if (!(r >= 0 && r < kTwo64)) return DISP_E_OVERFLOW;
        v = static_cast<uint64_t>(r);
        break;
    }
    }
    if (v > hi) return DISP_E_OVERFLOW;
    *out = v;
    return S_OK;
}

HRESULT ToCurrency(const Number& n, int64_t* out) {
    switch (n.kind) {
    case Number::kCurrency:
        *out = n.i;
        return S_OK;
    case Number::kSigned:
        // Checks the bounds before multiplying, since signed overflow is undefined. The largest
        // whole amount is 922337203685477.
        if (n.i > INT64_MAX / 10000 || n.i < INT64_MIN / 10000) return DISP_E_OVERFLOW;
        *out = n.i * 10000;
        return S_OK;
    case Number::kUnsigned:
        if (n.u > static_cast<uint64_t>(INT64_MAX / 10000)) return DISP_E_OVERFLOW;
        *out = static_cast<int64_t>(n.u) * 10000;
        return S_OK;
    case Number::kReal: {
        // Scales first and rounds afterwards, so four decimal places survive: 2.5 becomes 25000.
        const double r = RoundEven(n.d * 10000.0);
        if (!(r >= -kTwo63 && r < kTwo63)) return DISP_E_OVERFLOW;
        *out = static_cast<int64_t>(r);
        return S_OK;
    }
    }
    return DISP_E_TYPEMISMATCH;
}

HRESULT ToDecimal(const Number& n, DECIMAL* out) {
    switch (n.kind) {
    case Number::kSigned: {
        const bool negative = n.i < 0;
        // Takes the magnitude in unsigned arithmetic so that INT64_MIN works too.
        const uint64_t m = negative ? 0 - static_cast<uint64_t>(n.i) : static_cast<uint64_t>(n.i);
        *out = MakeDecimal(m, 0, negative);
        return S_OK;
    }
    case Number::kUnsigned:
        *out = MakeDecimal(n.u, 0, false);
        return S_OK;
    case Number::kCurrency: {
        const bool negative = n.i < 0;
        const uint64_t m = negative ? 0 - static_cast<uint64_t>(n.i) : static_cast<uint64_t>(n.i);
        *out = MakeDecimal(m, 4, negative);
        return S_OK;
    }
    case Number::kReal: {
        // Infinity and NaN have no digits or exponent for the parsing below to split.
        if (!std::isfinite(n.d)) return DISP_E_OVERFLOW;
        // The real's shortest faithful decimal form (15 or 7 digits), held exactly.
        char buffer[64];
        // Scientific form puts one digit before the point, so precision 14 means 15 digits in all
        // and precision 6 means 7. The sign is left out and passed on separately.
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(n.d),
                                       std::chars_format::scientific, n.single ? 6 : 14);
        std::string text(buffer, end.ptr);
        const size_t e = text.find('e');
        std::string digits = text.substr(0, 1) + text.substr(2, e - 2);
        // The point moves behind the last digit: 1.5 prints as "1.50000000000000e+00", which gives
        // 15 digits and the exponent 0 - 14 = -14.
        const int exponent = std::stoi(text.substr(e + 1)) - static_cast<int>(digits.size() - 1);
        return DecimalFromDigits(digits, exponent, n.d < 0, out);
    }
    }
    return DISP_E_TYPEMISMATCH;
}

HRESULT DecimalFromText(BSTR text, DECIMAL* out) {
    // Goes straight from the digits to the decimal, so text with more digits than a double holds
    // keeps them.
    ParsedNumber p;
    if (!ParseNumberText(text, &p)) return DISP_E_TYPEMISMATCH;
    return DecimalFromDigits(p.digits, p.exponent, p.negative, out);
}

// On success the caller owns *out. Types with a text form of their own are handled first; the rest
// are read as a Number and printed by its kind.
HRESULT TextOf(const VARIANT& v, USHORT flags, BSTR* out) {
    std::string text;
    switch (v.vt) {
    case VT_EMPTY:
        // Leaves the text empty, so an empty value gives an allocated string of length zero, not a
        // null one.
        break;
    case VT_BOOL:
        if (flags & (VARIANT_ALPHABOOL | VARIANT_LOCALBOOL))
            text = v.boolVal ? "True" : "False";
        else
            text = v.boolVal ? "-1" : "0";
        break;
    case VT_DECIMAL:
        // Printed from its own digits; ReadNumber would turn a scaled decimal into a real and lose
        // digits beyond a double's precision.
        text = DecimalText(v.decVal);
        break;
    case VT_DATE:
        // Needs its own case, because ReadNumber would accept the date and its day number would be
        // printed.
        return DISP_E_TYPEMISMATCH; // dates have no text form here
    default: {
        Number n;
        const HRESULT hr = ReadNumber(v, &n);
        if (FAILED(hr)) return hr;
        switch (n.kind) {
        case Number::kSigned:
            text = std::to_string(n.i);
            break;
        case Number::kUnsigned:
            text = std::to_string(n.u);
            break;
        case Number::kCurrency:
            text = CurrencyText(n.i);
            break;
        case Number::kReal:
            text = RealText(n.d, n.single);
            break;
        }
    }
    }
    const std::u16string wide = Widen(text);
    *out = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
    return *out ? S_OK : E_OUTOFMEMORY;
}

// ----- The conversion of one plain (non-reference, non-array) value.

HRESULT ConvertScalar(const VARIANT& src, USHORT flags, VARTYPE vt, VARIANT* out);

// Handles a VT_DISPATCH or VT_UNKNOWN source. Interface targets get a reference of their own;
// other types are converted from the object's default property. A null object converts only to a
// null interface.
HRESULT ConvertObject(const VARIANT& src, USHORT flags, VARTYPE vt, VARIANT* out) {
    IUnknown* unknown = src.punkVal;
    if (vt == VT_UNKNOWN) {
        out->vt = VT_UNKNOWN;
        out->punkVal = unknown;
        if (unknown) unknown->AddRef();
        return S_OK;
    }
    if (vt == VT_DISPATCH) {
        out->vt = VT_DISPATCH;
        if (!unknown) {
            out->pdispVal = nullptr;
            return S_OK;
        }
        if (src.vt == VT_DISPATCH) {
            out->pdispVal = src.pdispVal;
            src.pdispVal->AddRef();
            return S_OK;
        }
        void* dispatch = nullptr;
        const HRESULT hr = unknown->QueryInterface(IID_IDispatch, &dispatch);
        // out already says VT_DISPATCH here but no pointer was stored, so after a failure the
        // caller must drop out without clearing it.
        if (FAILED(hr)) return hr;
        out->pdispVal = static_cast<IDispatch*>(dispatch);
        return S_OK;
    }
    // Any other type: the object's default property.
    if ((flags & VARIANT_NOVALUEPROP) || !unknown) return DISP_E_TYPEMISMATCH;
    IDispatch* dispatch = nullptr;
    if (src.vt == VT_DISPATCH) {
        dispatch = src.pdispVal;
        // Takes an extra reference so that the Release after Invoke is right on both paths;
        // QueryInterface below returns one already.
        dispatch->AddRef();
    } else {
        void* p = nullptr;
        if (FAILED(unknown->QueryInterface(IID_IDispatch, &p))) return DISP_E_TYPEMISMATCH;
        dispatch = static_cast<IDispatch*>(p);
    }
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    VARIANT value;
    VariantInit(&value);
    HRESULT hr =
        dispatch->Invoke(DISPID_VALUE, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &value, nullptr, nullptr);
    dispatch->Release();
    if (FAILED(hr)) return DISP_E_TYPEMISMATCH;
    VARIANT plain;
    // plain only borrows from value, so value must stay alive until the conversion is done and is
    // cleared at the end. This step also resolves a property returned by reference.
    hr = Dereference(value, &plain);
    if (SUCCEEDED(hr)) {
        // The scalar conversion does not handle arrays, so a property that returns one is refused.
        // VARIANT_NOVALUEPROP is added for the nested call: a property that yields another object
        // ends in a type mismatch instead of a further, possibly endless, lookup.
        if (plain.vt & VT_ARRAY)
            hr = DISP_E_TYPEMISMATCH;
        else
            hr = ConvertScalar(plain, flags | VARIANT_NOVALUEPROP, vt, out);
    }
    VariantClear(&value);
    return hr;
}

// src must be neither a reference nor an array, and out must be initialized, since the same-type
// path clears it through VariantCopy. The order of the tests matters: special types are settled
// first, and only then does the value go through a Number.
HRESULT ConvertScalar(const VARIANT& src, USHORT flags, VARTYPE vt, VARIANT* out) {
    // Every source reaching this point, null values and objects included, converts to empty.
    if (vt == VT_EMPTY) {
        out->vt = VT_EMPTY;
        return S_OK;
    }
    if (src.vt == VT_DISPATCH || src.vt == VT_UNKNOWN) return ConvertObject(src, flags, vt, out);
    // Comes before the refusals below, so a null or an error value can still be converted to its
    // own type.
    if (src.vt == vt) return VariantCopy(out, &src);
    if (src.vt == VT_NULL || vt == VT_NULL || src.vt == VT_ERROR || vt == VT_ERROR)
        return DISP_E_TYPEMISMATCH;
    if (vt == VT_DISPATCH || vt == VT_UNKNOWN) return DISP_E_TYPEMISMATCH;

    if (vt == VT_BSTR) {
        BSTR text = nullptr;
        const HRESULT hr = TextOf(src, flags, &text);
        if (FAILED(hr)) return hr;
        out->vt = VT_BSTR;
        out->bstrVal = text;
        return S_OK;
    }
    // The words are accepted in any letter case. Other text falls through to the number path, so
    // "5" is true, "0" is false, and "yes" is a type mismatch.
    if (vt == VT_BOOL && src.vt == VT_BSTR) {
        const std::u16string_view s = Trimmed(src.bstrVal);
        if (EqualsIgnoringCase(s, u"true") || EqualsIgnoringCase(s, u"false")) {
            out->vt = VT_BOOL;
            out->boolVal = EqualsIgnoringCase(s, u"true") ? VARIANT_TRUE : VARIANT_FALSE;
            return S_OK;
        }
    }
    // Bypasses ReadNumber, which would read text with a point or an exponent as a double.
    if (vt == VT_DECIMAL && src.vt == VT_BSTR) {
        DECIMAL d;
        const HRESULT hr = DecimalFromText(src.bstrVal, &d);
        if (FAILED(hr)) return hr;
        out->decVal = d;
        // Set after decVal, whose first field overlays the type.
        out->vt = VT_DECIMAL;
        return S_OK;
    }

    Number n;
    HRESULT hr = ReadNumber(src, &n);
    if (FAILED(hr)) return hr;
    int64_t s = 0;
    uint64_t u = 0;
    switch (vt) {
    case VT_I1:
        if (FAILED(hr = ToSigned(n, INT8_MIN, INT8_MAX, &s))) return hr;
        out->cVal = static_cast<CHAR>(s);
        break;
    case VT_I2:
        if (FAILED(hr = ToSigned(n, INT16_MIN, INT16_MAX, &s))) return hr;
        out->iVal = static_cast<SHORT>(s);
        break;
    case VT_I4:
    case VT_INT:
        if (FAILED(hr = ToSigned(n, INT32_MIN, INT32_MAX, &s))) return hr;
        // intVal and lVal are both 32-bit members of the same union, so one store serves VT_I4 and
        // VT_INT; the unsigned pair below works alike.
        out->lVal = static_cast<LONG>(s);
        break;
    case VT_I8:
        if (FAILED(hr = ToSigned(n, INT64_MIN, INT64_MAX, &s))) return hr;
        out->llVal = s;
        break;
    case VT_UI1:
        if (FAILED(hr = ToUnsigned(n, UINT8_MAX, &u))) return hr;
        out->bVal = static_cast<BYTE>(u);
        break;
    case VT_UI2:
        if (FAILED(hr = ToUnsigned(n, UINT16_MAX, &u))) return hr;
        out->uiVal = static_cast<USHORT>(u);
        break;
    case VT_UI4:
    case VT_UINT:
        if (FAILED(hr = ToUnsigned(n, UINT32_MAX, &u))) return hr;
        out->ulVal = static_cast<ULONG>(u);
        break;
    case VT_UI8:
        if (FAILED(hr = ToUnsigned(n, UINT64_MAX, &u))) return hr;
        out->ullVal = u;
        break;
    case VT_R4: {
        const double d = AsDouble(n);
        // Only finite values can overflow; infinity and NaN are carried over into the float.
        if (std::isfinite(d) && std::fabs(d) > FLT_MAX) return DISP_E_OVERFLOW;
        out->fltVal = static_cast<float>(d);
        break;
    }
    case VT_R8:
        out->dblVal = AsDouble(n);
        break;
    case VT_DATE: {
        if (src.vt == VT_BSTR) return DISP_E_TYPEMISMATCH; // no date parsing here
        const double d = AsDouble(n);
        // The upper bound is excluded, so 2958465.5 is accepted and 2958466 is not. NaN fails the
        // negated test.
        if (!(d >= kDateMin && d < kDateMax)) return DISP_E_OVERFLOW;
        out->date = d;
        break;
    }
    case VT_BOOL: {
        // Tests the value unrounded, so 0.4 is true. Currency uses its scaled integer, so the
        // smallest amount, 0.0001, is true as well.
        const bool nonzero =
            n.kind == Number::kReal ? n.d != 0 : (n.kind == Number::kUnsigned ? n.u != 0 : n.i != 0);
        out->boolVal = nonzero ? VARIANT_TRUE : VARIANT_FALSE;
        break;
    }
    case VT_CY:
        if (FAILED(hr = ToCurrency(n, &s))) return hr;
        out->cyVal.int64 = s;
        break;
    case VT_DECIMAL: {
        DECIMAL d;
        if (FAILED(hr = ToDecimal(n, &d))) return hr;
        out->decVal = d;
        break;
    }
    default:
        return DISP_E_BADVARTYPE;
    }
    // Written last for every type, which also repairs the type after the decimal case has
    // overwritten it.
    out->vt = vt;
    return S_OK;
}

} // namespace

// Works in three steps: check both types, build the converted value in a local, then replace the
// destination. Nothing is written to the destination before the conversion has succeeded, which
// also lets it be the source itself.
HRESULT VariantChangeTypeEx(VARIANTARG* pvargDest, const VARIANTARG* pvarSrc, LCID, USHORT wFlags,
                            VARTYPE vt) {
    using platform::com::detail::IsAutomationType;
    using platform::com::detail::IsValidVariantType;
    if (!pvargDest || !pvarSrc) return E_INVALIDARG;
    if (!IsValidVariantType(pvarSrc->vt)) return DISP_E_BADVARTYPE;
    const VARTYPE base = vt & VT_TYPEMASK;
    // The target may be a base type, with or without VT_ARRAY. Any other flag is refused, so a
    // result is never a reference.
    if ((vt & ~(VT_TYPEMASK | VT_ARRAY)) || !IsAutomationType(base) || base == VT_VARIANT) {
        return DISP_E_BADVARTYPE;
    }

    VARIANT src;
    // src borrows from the source and is never cleared here; result is what gets its own copies
    // and references.
    HRESULT hr = Dereference(*pvarSrc, &src);
    if (FAILED(hr)) return hr;

    VARIANT result;
    VariantInit(&result);
    // Compares full types, array flag included, so an array of VT_I4 does not convert to VT_I4 or
    // to an array of VT_I2.
    if ((vt & VT_ARRAY) || (src.vt & VT_ARRAY)) {
        // Arrays convert only to themselves.
        if (src.vt != vt) return DISP_E_TYPEMISMATCH;
        hr = VariantCopy(&result, &src);
    } else {
        hr = ConvertScalar(src, wFlags, vt, &result);
    }
    // A failed conversion leaves nothing in result to release, so it is dropped without a clear;
    // its type field may not be meaningful.
    if (FAILED(hr)) return hr;
    // Cleared only now, because src may still point at the string, array or object that the
    // destination owns. If clearing fails, as for a locked array, the new value is released and
    // the destination keeps the old one.
    hr = VariantClear(pvargDest);
    if (FAILED(hr)) {
        VariantClear(&result);
        return hr;
    }
    *pvargDest = result;
    return S_OK;
}

HRESULT VariantChangeType(VARIANTARG* pvargDest, const VARIANTARG* pvarSrc, USHORT wFlags, VARTYPE vt) {
    return VariantChangeTypeEx(pvargDest, pvarSrc, 0, wFlags, vt);
}
