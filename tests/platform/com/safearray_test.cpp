/*
 * Checks the SAFEARRAY functions: how bounds and elements are laid out, what locks forbid, who
 * owns stored values and which arrays are refused. The layout tests share a 3 x 2 array whose
 * lower bounds are not zero, so mixing up an index with an offset shows. Data reached through
 * SafeArrayAccessData stays locked until the matching SafeArrayUnaccessData, which has to come
 * before a redim or destroy. Ownership is checked by freeing the caller's value right after
 * storing it, or by counting references.
 */
#include "platform/com/safearray.h"

#include "counted_object.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using test_support::CountedObject;

// A 3 x 2 array of LONG with dimension 1 running 1..3 and dimension 2 running 10..11.
SAFEARRAY* ThreeByTwo() {
    // Each bound is an element count followed by a lower bound, so {2, 10} runs from 10 to 11.
    SAFEARRAYBOUND bounds[2] = {{3, 1}, {2, 10}};
    return SafeArrayCreate(VT_I4, 2, bounds);
}

TEST(SafeArray, BoundsAreNumberedFromTheLeftAndStoredReversed) {
    SAFEARRAY* psa = ThreeByTwo();
    ASSERT_NE(psa, nullptr);
    EXPECT_EQ(SafeArrayGetDim(psa), 2u);
    EXPECT_EQ(SafeArrayGetElemsize(psa), 4u);
    VARTYPE vt = VT_EMPTY;
    EXPECT_EQ(SafeArrayGetVartype(psa, &vt), S_OK);
    EXPECT_EQ(vt, VT_I4);
    EXPECT_TRUE(psa->fFeatures & FADF_HAVEVARTYPE);

    struct Case {
        UINT dim;
        HRESULT hr;
        // Dimensions count from 1, so 0 and 3 are both out of range for this array.
        LONG lower, upper;
    } cases[] = {{1, S_OK, 1, 3}, {2, S_OK, 10, 11}, {0, DISP_E_BADINDEX, 0, 0}, {3, DISP_E_BADINDEX, 0, 0}};
    for (const Case& c : cases) {
        LONG lower = 0, upper = 0;
        EXPECT_EQ(SafeArrayGetLBound(psa, c.dim, &lower), c.hr) << c.dim;
        EXPECT_EQ(SafeArrayGetUBound(psa, c.dim, &upper), c.hr) << c.dim;
        if (c.hr == S_OK) {
            EXPECT_EQ(lower, c.lower);
            EXPECT_EQ(upper, c.upper);
        }
    }
    // The descriptor keeps the left-most dimension last.
    EXPECT_EQ(psa->rgsabound[1].cElements, 3u);
    EXPECT_EQ(psa->rgsabound[1].lLbound, 1);
    EXPECT_EQ(psa->rgsabound[0].cElements, 2u);
    EXPECT_EQ(SafeArrayDestroy(psa), S_OK);
}

TEST(SafeArray, ElementsLieInColumnMajorOrder) {
    SAFEARRAY* psa = ThreeByTwo();
    for (LONG j = 10; j <= 11; ++j) {
        for (LONG i = 1; i <= 3; ++i) {
            LONG index[2] = {i, j};
            // The value spells out its own index: 211 belongs at {2, 11}.
            LONG value = i * 100 + j;
            ASSERT_EQ(SafeArrayPutElement(psa, index, &value), S_OK);
        }
    }
    LONG* data = nullptr;
    ASSERT_EQ(SafeArrayAccessData(psa, reinterpret_cast<void**>(&data)), S_OK);
    // The first index moves fastest. Element {2, 11} lies at (2 - 1) + (11 - 10) * 3 = 4, where
    // 211 stands.
    const LONG expected[6] = {110, 210, 310, 111, 211, 311};
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(data[k], expected[k]) << k;
    EXPECT_EQ(SafeArrayUnaccessData(psa), S_OK);

    LONG index[2] = {2, 11};
    LONG value = 0;
    EXPECT_EQ(SafeArrayGetElement(psa, index, &value), S_OK);
    EXPECT_EQ(value, 211);
    // One step below and one above the range, in each dimension in turn.
    LONG outside[][2] = {{0, 10}, {4, 10}, {1, 9}, {1, 12}};
    for (auto& o : outside) {
        EXPECT_EQ(SafeArrayGetElement(psa, o, &value), DISP_E_BADINDEX);
        EXPECT_EQ(SafeArrayPutElement(psa, o, &value), DISP_E_BADINDEX);
    }
    SafeArrayDestroy(psa);
}

TEST(SafeArray, LocksGuardDestroyAndRedim) {
    SAFEARRAY* psa = SafeArrayCreateVector(VT_R8, 0, 3);
    void* data = nullptr;
    ASSERT_EQ(SafeArrayAccessData(psa, &data), S_OK);
    ASSERT_EQ(SafeArrayLock(psa), S_OK);
    // Access and lock share one counter, so each needs its own release: 2 falls to 1 with the
    // unlock and to 0 with the unaccess, and one more unlock is an error.
    EXPECT_EQ(psa->cLocks, 2u);
    SAFEARRAYBOUND grown{4, 0};
    EXPECT_EQ(SafeArrayRedim(psa, &grown), DISP_E_ARRAYISLOCKED);
    EXPECT_EQ(SafeArrayDestroy(psa), DISP_E_ARRAYISLOCKED);
    EXPECT_EQ(SafeArrayUnlock(psa), S_OK);
    EXPECT_EQ(SafeArrayUnaccessData(psa), S_OK);
    EXPECT_EQ(SafeArrayUnlock(psa), E_UNEXPECTED);
    EXPECT_EQ(SafeArrayRedim(psa, &grown), S_OK);
    LONG upper = 0;
    SafeArrayGetUBound(psa, 1, &upper);
    // Four elements from lower bound 0 end at index 3.
    EXPECT_EQ(upper, 3);
    EXPECT_EQ(SafeArrayDestroy(psa), S_OK);
    EXPECT_EQ(SafeArrayDestroy(nullptr), S_OK);
}

TEST(SafeArray, StringsVariantsAndInterfacesAreOwned) {
    // Strings: put and get copy; destroy and shrinking free (the sanitizer checks for leaks).
    SAFEARRAY* strings = SafeArrayCreateVector(VT_BSTR, 5, 3);
    BSTR mine = SysAllocString(u"first");
    LONG at = 5;
    // A string is passed as the BSTR itself, not as its address, unlike the LONG values above.
    ASSERT_EQ(SafeArrayPutElement(strings, &at, mine), S_OK);
    // The array made its own copy, so freeing ours must not disturb element 5, which is read back
    // below.
    SysFreeString(mine);
    at = 7;
    mine = SysAllocString(u"third");
    ASSERT_EQ(SafeArrayPutElement(strings, &at, mine), S_OK);
    SysFreeString(mine);
    BSTR got = nullptr;
    at = 5;
    ASSERT_EQ(SafeArrayGetElement(strings, &at, &got), S_OK);
    EXPECT_EQ(std::u16string(got), u"first");
    SysFreeString(got);
    at = 6;
    ASSERT_EQ(SafeArrayGetElement(strings, &at, &got), S_OK);
    EXPECT_EQ(got, nullptr); // new elements are null strings

    SAFEARRAY* copy = nullptr;
    // Taken before the redims, so it must hold its own strings: shrinking the source to one
    // element frees "third" there but not here.
    ASSERT_EQ(SafeArrayCopy(strings, &copy), S_OK);
    SAFEARRAYBOUND shorter{1, 5};
    ASSERT_EQ(SafeArrayRedim(strings, &shorter), S_OK);
    SAFEARRAYBOUND longer{4, 0}; // a new lower bound too; new elements are zero
    ASSERT_EQ(SafeArrayRedim(strings, &longer), S_OK);
    BSTR* items = nullptr;
    SafeArrayAccessData(strings, reinterpret_cast<void**>(&items));
    // Contents keep their position, not their index: the string stored at 5 is now element 0,
    // because the lower bound moved from 5 to 0.
    EXPECT_EQ(std::u16string(items[0]), u"first");
    EXPECT_EQ(items[1], nullptr);
    EXPECT_EQ(items[3], nullptr);
    SafeArrayUnaccessData(strings);
    at = 7;
    ASSERT_EQ(SafeArrayGetElement(copy, &at, &got), S_OK); // the copy kept all three
    EXPECT_EQ(std::u16string(got), u"third");
    SysFreeString(got);
    SafeArrayDestroy(copy);
    SafeArrayDestroy(strings);

    // Variants.
    SAFEARRAY* variants = SafeArrayCreateVector(VT_VARIANT, 0, 2);
    VARIANT v;
    v.vt = VT_BSTR;
    v.bstrVal = SysAllocString(u"text");
    at = 1;
    ASSERT_EQ(SafeArrayPutElement(variants, &at, &v), S_OK);
    VariantClear(&v);
    VARIANT out;
    ASSERT_EQ(SafeArrayGetElement(variants, &at, &out), S_OK);
    EXPECT_EQ(std::u16string(out.bstrVal), u"text");
    VariantClear(&out);
    SafeArrayDestroy(variants);

    // Interfaces: the array holds a reference per element.
    CountedObject object;
    SAFEARRAY* objects = SafeArrayCreateVector(VT_UNKNOWN, 0, 2);
    at = 0;
    ASSERT_EQ(SafeArrayPutElement(objects, &at, static_cast<IUnknown*>(&object)), S_OK);
    at = 1;
    ASSERT_EQ(SafeArrayPutElement(objects, &at, static_cast<IUnknown*>(&object)), S_OK);
    // One reference from the object's start plus one for each of the two elements. Reading an
    // element adds another, which the caller must release.
    EXPECT_EQ(object.refs, 3u);
    IUnknown* item = nullptr;
    ASSERT_EQ(SafeArrayGetElement(objects, &at, &item), S_OK);
    EXPECT_EQ(object.refs, 4u);
    item->Release();
    // As with strings, the pointer itself is the value, so null stores an empty element. The count
    // goes from 3 to 2.
    ASSERT_EQ(SafeArrayPutElement(objects, &at, nullptr), S_OK); // replaces: the old one is released
    EXPECT_EQ(object.refs, 2u);
    SafeArrayDestroy(objects);
    // Destroying the array drops the reference of element 0, which leaves only the starting one.
    EXPECT_EQ(object.refs, 1u);
}

TEST(SafeArray, RefusesImpossibleArrays) {
    SAFEARRAYBOUND one{1, 0};
    EXPECT_EQ(SafeArrayCreate(VT_EMPTY, 1, &one), nullptr);
    EXPECT_EQ(SafeArrayCreate(VT_I4 | VT_BYREF, 1, &one), nullptr);
    EXPECT_EQ(SafeArrayCreate(VT_I4, 0, &one), nullptr);
    // 2^31 * 2^31 elements of 8 bytes make 2^65 bytes, too many even for a 64-bit size.
    SAFEARRAYBOUND huge[2] = {{0x80000000u, 0}, {0x80000000u, 0}};
    EXPECT_EQ(SafeArrayCreate(VT_R8, 2, huge), nullptr);

    // An empty vector is fine: its upper bound is one below its lower bound.
    SAFEARRAY* empty = SafeArrayCreateVector(VT_R8, 0, 0);
    ASSERT_NE(empty, nullptr);
    LONG upper = 0;
    SafeArrayGetUBound(empty, 1, &upper);
    // 0 + 0 - 1 = -1, so no index is valid and even 0 is refused below.
    EXPECT_EQ(upper, -1);
    LONG at = 0;
    double value = 0;
    EXPECT_EQ(SafeArrayGetElement(empty, &at, &value), DISP_E_BADINDEX);
    SafeArrayDestroy(empty);
}

} // namespace
