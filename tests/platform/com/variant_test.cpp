/*
 * Checks the VARIANT functions from memory layout through ownership to type conversion. Small
 * helpers build string and decimal variants, and a table of conversions is run through
 * VariantChangeType and compared by way of _variant_t. Ownership is observed through the reference
 * count of a CountedObject, through pointers that must or must not differ, and through strings and
 * arrays that each test frees itself. The decimal helpers themselves rely on the conversion from
 * text, so a fault there shows up in many tests at once.
 */
#include "platform/com/comdef.h"
#include "platform/com/safearray.h"
#include "platform/com/variant.h"

#include "counted_object.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <string>
#include <vector>

namespace {

using test_support::CountedObject;

// The result owns its string, so the caller must clear it or hand it to something that does.
VARIANT Bstr(const char16_t* text) {
    VARIANT v;
    v.vt = VT_BSTR;
    v.bstrVal = SysAllocString(text);
    return v;
}

VARIANT Decimal(const char16_t* text) {
    VARIANT s = Bstr(text), d;
    VariantInit(&d);
    // EXPECT and not ASSERT, because this function returns a value. After a failure the caller
    // gets the empty variant set up above.
    EXPECT_EQ(VariantChangeType(&d, &s, 0, VT_DECIMAL), S_OK)
        << std::string(text, text + std::char_traits<char16_t>::length(text));
    VariantClear(&s);
    return d;
}

_variant_t DecimalValue(const char16_t* text) {
    VARIANT d = Decimal(text);
    // false makes _variant_t take over the value instead of copying it, so d must not be cleared
    // here.
    return _variant_t(d, false);
}

std::u16string TextOf(const VARIANT& v) {
    // Takes the length from the BSTR and not from a terminator, so embedded zeros are kept. The
    // variant must hold a string.
    return std::u16string(v.bstrVal, SysStringLen(v.bstrVal));
}

TEST(Variant, HasThePlatformLayout) {
    VARIANT v{};
    EXPECT_EQ(reinterpret_cast<BYTE*>(&v.vt) - reinterpret_cast<BYTE*>(&v), 0);
    // The value starts at 8, after the type field and three reserved words; a record's second
    // pointer follows at 16 with 8-byte pointers.
    EXPECT_EQ(reinterpret_cast<BYTE*>(&v.lVal) - reinterpret_cast<BYTE*>(&v), 8);
    EXPECT_EQ(reinterpret_cast<BYTE*>(&v.pRecInfo) - reinterpret_cast<BYTE*>(&v), 16);
    // A decimal covers the whole variant but its type field.
    EXPECT_EQ(reinterpret_cast<BYTE*>(&v.decVal.scale) - reinterpret_cast<BYTE*>(&v), 2);
    EXPECT_EQ(reinterpret_cast<BYTE*>(&v.decVal.Lo64) - reinterpret_cast<BYTE*>(&v), 8);
    EXPECT_EQ(VARIANT_TRUE, -1);
    // The array flag is 0x2000 and VT_I4 is 3: 8192 + 3 = 8195.
    EXPECT_EQ(VT_ARRAY | VT_I4, 8195);
}

TEST(Variant, ClearAndCopyFollowOwnership) {
    // Strings are copied with their byte length, odd lengths and embedded zeros included.
    VARIANT s;
    s.vt = VT_BSTR;
    // Five bytes: a, zero, b, c and the literal's own terminator. A copy made by characters would
    // lose the odd last byte, and one made up to the first zero nearly everything.
    s.bstrVal = SysAllocStringByteLen("a\0bc", 5);
    VARIANT c;
    VariantInit(&c);
    ASSERT_EQ(VariantCopy(&c, &s), S_OK);
    EXPECT_NE(c.bstrVal, s.bstrVal);
    EXPECT_EQ(SysStringByteLen(c.bstrVal), 5u);
    EXPECT_EQ(std::memcmp(c.bstrVal, "a\0bc", 5), 0);
    // Copying over a value frees it first (the sanitizer sees a leak otherwise).
    ASSERT_EQ(VariantCopy(&c, &s), S_OK);
    EXPECT_EQ(VariantClear(&c), S_OK);
    EXPECT_EQ(c.vt, VT_EMPTY);

    // Interfaces: a copy adds a reference, clearing drops it.
    CountedObject object;
    VARIANT o;
    o.vt = VT_DISPATCH;
    o.pdispVal = &object;
    // The object lives on the stack with a count of 1. This reference belongs to o, so the count
    // is 2 here and 3 after the copy, and clearing both variants brings it back to 1.
    object.AddRef();
    VARIANT o2;
    VariantInit(&o2);
    ASSERT_EQ(VariantCopy(&o2, &o), S_OK);
    EXPECT_EQ(object.refs, 3u);
    VariantClear(&o2);
    VariantClear(&o);
    EXPECT_EQ(object.refs, 1u);

    // A reference copies its pointer; VariantCopyInd copies the value behind it.
    VARIANT r;
    r.vt = VT_BSTR | VT_BYREF;
    // r points at the string field of s, so s has to stay alive until the copies made through r
    // are done.
    r.pbstrVal = &s.bstrVal;
    VARIANT r2;
    VariantInit(&r2);
    ASSERT_EQ(VariantCopy(&r2, &r), S_OK);
    EXPECT_EQ(r2.pbstrVal, &s.bstrVal);
    // The destination held only a reference, so overwriting it frees nothing. Afterwards r2 owns a
    // string of its own and has to be cleared.
    ASSERT_EQ(VariantCopyInd(&r2, &r), S_OK);
    EXPECT_EQ(r2.vt, VT_BSTR);
    EXPECT_NE(r2.bstrVal, s.bstrVal);
    VariantClear(&r2);
    VariantClear(&r); // owns nothing
    EXPECT_NE(s.bstrVal, nullptr);
    VariantClear(&s);

    // Unknown types are refused and left alone.
    VARIANT bad;
    bad.vt = 0x7F;
    EXPECT_EQ(VariantClear(&bad), DISP_E_BADVARTYPE);
    EXPECT_EQ(bad.vt, 0x7F);
    bad.vt = VT_VARIANT; // only as a reference
    EXPECT_EQ(VariantCopy(&c, &bad), DISP_E_BADVARTYPE);
}

TEST(Variant, ClearingALockedArrayFailsAndKeepsIt) {
    VARIANT v;
    v.vt = VT_ARRAY | VT_I4;
    v.parray = SafeArrayCreateVector(VT_I4, 0, 4);
    ASSERT_EQ(SafeArrayLock(v.parray), S_OK);
    // The refusal must leave type and array as they were, or the unlock below would have nothing
    // to work on and the array would leak.
    EXPECT_EQ(VariantClear(&v), DISP_E_ARRAYISLOCKED);
    EXPECT_EQ(v.vt, VT_ARRAY | VT_I4);
    SafeArrayUnlock(v.parray);
    EXPECT_EQ(VariantClear(&v), S_OK);
}

// One conversion with its flags and expected outcome. _variant_t owns the strings in from and
// expected and frees them with the table.
struct ChangeCase {
    const char* what;
    _variant_t from;
    VARTYPE to;
    USHORT flags;
    HRESULT hr;
    _variant_t expected; // compared when hr is S_OK
};

TEST(VariantChangeType, ConvertsAsThePlatformDoes) {
    CY cy;
    cy.int64 = 12345; // 1.2345
    CY half;
    half.int64 = 25000; // 2.5
    CY threeHalves;
    threeHalves.int64 = 35000; // 3.5
    CY cyResult;
    // The expected currency for 1.23456: times 10000 it is 12345.6, which rounds to 12346.
    cyResult.int64 = 12346;
    VARIANT null;
    null.vt = VT_NULL;
    // Some rows sit on an edge. 2147483647.5 rounds to the even 2147483648, one above the LONG
    // range. 9007199254740993 is 2^53 + 1, which a double cannot hold, so going through one would
    // change the last digit. 2.5 gives 2 and 3.5 gives 4, because halves go to the even neighbour.
    // The float 0.1f is expected to widen to its exact double value, not to 0.1.
    const std::vector<ChangeCase> cases = {
        // Numbers to text, in the "C" locale with 15 (float: 7) significant digits.
        {"int", _variant_t(LONG{7}), VT_BSTR, 0, S_OK, _variant_t(u"7")},
        {"negative int", _variant_t(LONG{-42}), VT_BSTR, 0, S_OK, _variant_t(u"-42")},
        {"double", _variant_t(0.1), VT_BSTR, 0, S_OK, _variant_t(u"0.1")},
        {"third", _variant_t(1.0 / 3), VT_BSTR, 0, S_OK, _variant_t(u"0.333333333333333")},
        {"large", _variant_t(1e20), VT_BSTR, 0, S_OK, _variant_t(u"1E+20")},
        {"small", _variant_t(1.5e-7), VT_BSTR, 0, S_OK, _variant_t(u"1.5E-07")},
        {"float", _variant_t(0.1f), VT_BSTR, 0, S_OK, _variant_t(u"0.1")},
        {"negative zero", _variant_t(-0.0), VT_BSTR, 0, S_OK, _variant_t(u"0")},
        {"bool", _variant_t(true), VT_BSTR, 0, S_OK, _variant_t(u"-1")},
        {"alpha bool", _variant_t(false), VT_BSTR, VARIANT_ALPHABOOL, S_OK, _variant_t(u"False")},
        {"currency", _variant_t(cy), VT_BSTR, 0, S_OK, _variant_t(u"1.2345")},
        {"empty", _variant_t(), VT_BSTR, 0, S_OK, _variant_t(u"")},
        {"decimal", DecimalValue(u"123.4500"), VT_BSTR, 0, S_OK, _variant_t(u"123.45")},
        {"date", _variant_t(36526.5, VT_DATE), VT_BSTR, 0, DISP_E_TYPEMISMATCH, _variant_t()},

        // Text to numbers: blanks around, "." as the decimal point, half to even.
        {"blanks", _variant_t(u" 42 "), VT_I4, 0, S_OK, _variant_t(LONG{42})},
        {"fraction up", _variant_t(u"1.5"), VT_I4, 0, S_OK, _variant_t(LONG{2})},
        {"fraction even", _variant_t(u"2.5"), VT_I4, 0, S_OK, _variant_t(LONG{2})},
        {"negative even", _variant_t(u"-2.5"), VT_I4, 0, S_OK, _variant_t(LONG{-2})},
        {"exponent", _variant_t(u"1e3"), VT_I4, 0, S_OK, _variant_t(LONG{1000})},
        {"float text", _variant_t(u"0.25"), VT_R4, 0, S_OK, _variant_t(0.25f)},
        {"comma", _variant_t(u"1,5"), VT_R8, 0, DISP_E_TYPEMISMATCH, _variant_t()},
        {"word", _variant_t(u"abc"), VT_I4, 0, DISP_E_TYPEMISMATCH, _variant_t()},
        {"nothing", _variant_t(u""), VT_R8, 0, DISP_E_TYPEMISMATCH, _variant_t()},
        {"sign only", _variant_t(u"-"), VT_R8, 0, DISP_E_TYPEMISMATCH, _variant_t()},
        {"too big for I4", _variant_t(u"3000000000"), VT_I4, 0, DISP_E_OVERFLOW, _variant_t()},
        {"fits UI4", _variant_t(u"3000000000"), VT_UI4, 0, S_OK, _variant_t(ULONG{3000000000u})},
        {"negative UI4", _variant_t(u"-1"), VT_UI4, 0, DISP_E_OVERFLOW, _variant_t()},
        {"exact I8", _variant_t(u"9007199254740993"), VT_I8, 0, S_OK, _variant_t(LONGLONG{9007199254740993})},
        {"text true", _variant_t(u" True "), VT_BOOL, 0, S_OK, _variant_t(true)},
        {"text FALSE", _variant_t(u"FALSE"), VT_BOOL, 0, S_OK, _variant_t(false)},
        {"text zero", _variant_t(u"0"), VT_BOOL, 0, S_OK, _variant_t(false)},
        {"text two", _variant_t(u"2"), VT_BOOL, 0, S_OK, _variant_t(true)},
        {"text decimal", _variant_t(u"0.1"), VT_DECIMAL, 0, S_OK, DecimalValue(u"0.1")},

        // Between numbers: rounding half to even, range checks.
        {"round up edge", _variant_t(2147483647.5), VT_I4, 0, DISP_E_OVERFLOW, _variant_t()},
        {"minus half", _variant_t(-0.5), VT_I4, 0, S_OK, _variant_t(LONG{0})},
        {"float range", _variant_t(1e40), VT_R4, 0, DISP_E_OVERFLOW, _variant_t()},
        {"byte below", _variant_t(LONG{-1}), VT_UI1, 0, DISP_E_OVERFLOW, _variant_t()},
        {"byte above", _variant_t(LONG{300}), VT_UI1, 0, DISP_E_OVERFLOW, _variant_t()},
        {"true is -1", _variant_t(true), VT_I4, 0, S_OK, _variant_t(LONG{-1})},
        {"non-zero is true", _variant_t(LONG{5}), VT_BOOL, 0, S_OK, _variant_t(true)},
        {"to currency", _variant_t(1.23456), VT_CY, 0, S_OK, _variant_t(cyResult)},
        {"currency half", _variant_t(half), VT_I4, 0, S_OK, _variant_t(LONG{2})},
        {"currency half odd", _variant_t(threeHalves), VT_I4, 0, S_OK, _variant_t(LONG{4})},
        {"float widens exactly", _variant_t(0.1f), VT_R8, 0, S_OK, _variant_t(static_cast<double>(0.1f))},
        {"date from number", _variant_t(LONG{2}), VT_DATE, 0, S_OK, _variant_t(2.0, VT_DATE)},
        {"date out of range", _variant_t(1e9), VT_DATE, 0, DISP_E_OVERFLOW, _variant_t()},

        // Null and empty.
        {"null to number", _variant_t(null), VT_I4, 0, DISP_E_TYPEMISMATCH, _variant_t()},
        {"null to null", _variant_t(null), VT_NULL, 0, S_OK, _variant_t(null)},
        {"number to null", _variant_t(LONG{1}), VT_NULL, 0, DISP_E_TYPEMISMATCH, _variant_t()},
        {"to empty", _variant_t(u"x"), VT_EMPTY, 0, S_OK, _variant_t()},
        {"empty to number", _variant_t(), VT_R8, 0, S_OK, _variant_t(0.0)},
    };
    for (const ChangeCase& c : cases) {
        // A new empty destination for each case, so that VT_EMPTY after a failure means the call
        // left it untouched.
        VARIANT out;
        VariantInit(&out);
        const HRESULT hr = VariantChangeType(&out, &c.from, c.flags, c.to);
        EXPECT_EQ(hr, c.hr) << c.what;
        // Values are compared only when success was both expected and returned. A conversion that
        // succeeds where it should fail lands in the other branch and is reported there too, by
        // its type.
        if (hr == S_OK && c.hr == S_OK) {
            // The comparison covers type as well as value, so the right number in the wrong type
            // fails.
            EXPECT_TRUE(c.expected == out)
                << c.what << ": got type " << out.vt
                << (out.vt == VT_BSTR ? " text " + std::string(_bstr_t(out.bstrVal, true)) : std::string());
        } else {
            EXPECT_EQ(out.vt, VT_EMPTY) << c.what << ": a failure leaves the destination alone";
        }
        VariantClear(&out);
    }
}

TEST(VariantChangeType, IgnoresTheProcessNumericLocale) {
    // Copied into a string because a later setlocale call may overwrite the buffer it returned.
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    // German writes the decimal point as a comma, so a conversion that followed the locale would
    // misread "0.5" or print "0,5". The locale has to be installed where the test runs.
    ASSERT_NE(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr);
    VARIANT v = Bstr(u"0.5");
    EXPECT_EQ(VariantChangeType(&v, &v, 0, VT_R8), S_OK); // in place: the string is freed
    EXPECT_EQ(v.dblVal, 0.5);
    EXPECT_EQ(VariantChangeType(&v, &v, 0, VT_BSTR), S_OK);
    EXPECT_EQ(TextOf(v), u"0.5");
    VariantClear(&v);
    // The locale belongs to the whole process, so it is put back for the tests that run later.
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(VariantChangeType, ReadsThroughReferencesAndDefaultProperties) {
    LONG nine = 9;
    VARIANT r;
    r.vt = VT_I4 | VT_BYREF;
    // r only points at nine and owns nothing, so it is not cleared.
    r.plVal = &nine;
    VARIANT out;
    VariantInit(&out);
    ASSERT_EQ(VariantChangeType(&out, &r, 0, VT_BSTR), S_OK);
    EXPECT_EQ(TextOf(out), u"9");

    VARIANT inner = Bstr(u"12");
    VARIANT vr;
    vr.vt = VT_VARIANT | VT_BYREF;
    vr.pvarVal = &inner;
    // out still holds the string "9"; the conversion frees it when it stores the new value.
    ASSERT_EQ(VariantChangeType(&out, &vr, 0, VT_UI2), S_OK);
    EXPECT_EQ(out.vt, VT_UI2);
    EXPECT_EQ(out.uiVal, 12);
    // Only inner owns the string. vr refers to it and must not be used for a value after this.
    VariantClear(&inner);

    // A reference result cannot be asked for.
    EXPECT_EQ(VariantChangeType(&out, &r, 0, VT_I4 | VT_BYREF), DISP_E_BADVARTYPE);

    CountedObject object;
    // This is what the object gives as its default property; converting the object to text yields
    // "5" from it.
    object.value.vt = VT_I4;
    object.value.lVal = 5;
    VARIANT o;
    o.vt = VT_DISPATCH;
    // Stored without AddRef, so o owns no reference and must not be cleared.
    o.pdispVal = &object;
    ASSERT_EQ(VariantChangeType(&out, &o, 0, VT_BSTR), S_OK);
    EXPECT_EQ(TextOf(out), u"5");
    VariantClear(&out);
    // The flag forbids reading the default property, so an object that converted to text just
    // before has no value to offer.
    EXPECT_EQ(VariantChangeType(&out, &o, VARIANT_NOVALUEPROP, VT_I4), DISP_E_TYPEMISMATCH);
    ASSERT_EQ(VariantChangeType(&out, &o, 0, VT_UNKNOWN), S_OK);
    // Converting to another interface type takes a reference, 1 + 1 = 2, which clearing the result
    // gives back.
    EXPECT_EQ(object.refs, 2u);
    VariantClear(&out);
    EXPECT_EQ(object.refs, 1u);

    // Arrays convert only to their own type.
    VARIANT a;
    a.vt = VT_ARRAY | VT_R4;
    a.parray = SafeArrayCreateVector(VT_R4, 0, 2);
    // Elements are not converted one by one, not even from R4 to the wider R8.
    EXPECT_EQ(VariantChangeType(&out, &a, 0, VT_ARRAY | VT_R8), DISP_E_TYPEMISMATCH);
    ASSERT_EQ(VariantChangeType(&out, &a, 0, VT_ARRAY | VT_R4), S_OK);
    // The same type gives a separate array, so both variants have to be cleared.
    EXPECT_NE(out.parray, a.parray);
    VariantClear(&out);
    VariantClear(&a);
}

TEST(Decimal, ReadsAndWritesExactly) {
    // A decimal has a 96-bit whole number and at most 28 decimal places. The row with 28 places is
    // the smallest step; the one ending in 5 at place 29 is exactly half a step and goes to the
    // even neighbour, 1. Trailing zeros are dropped on the way back, so -1.50 returns as -1.5.
    struct Case {
        const char16_t* text;
        const char16_t* back;
    } cases[] = {
        {u"0", u"0"},
        {u"-1.50", u"-1.5"},
        {u"79228162514264337593543950335", u"79228162514264337593543950335"}, // 2^96 - 1
        {u"0.0000000000000000000000000001", u"0.0000000000000000000000000001"},
        {u"1.00000000000000000000000000005", u"1"}, // half below the last place: to even
        {u"2.5e2", u"250"},
    };
    for (const Case& c : cases) {
        // A decimal is stored inside the variant and owns no memory, so d needs no VariantClear.
        VARIANT d = Decimal(c.text);
        VARIANT text;
        VariantInit(&text);
        ASSERT_EQ(VariantChangeType(&text, &d, 0, VT_BSTR), S_OK);
        EXPECT_EQ(TextOf(text), c.back);
        VariantClear(&text);
    }
    // This is 2^96, one more than the largest value in the table, so it needs a 97th bit and must
    // overflow instead of losing digits.
    VARIANT big = Bstr(u"79228162514264337593543950336");
    VARIANT out;
    VariantInit(&out);
    EXPECT_EQ(VariantChangeType(&out, &big, 0, VT_DECIMAL), DISP_E_OVERFLOW);
    VariantClear(&big);
    VARIANT d = Decimal(u"-12.75");
    ASSERT_EQ(VariantChangeType(&out, &d, 0, VT_I4), S_OK);
    // -12.75 lies nearer to -13 than to -12, so the result is rounded and not cut off.
    EXPECT_EQ(out.lVal, -13);
}

} // namespace
