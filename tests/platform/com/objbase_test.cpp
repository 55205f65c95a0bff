/*
 * Checks BSTR memory layout, GUID text conversion, the deterministic GUID source, per-thread COM
 * initialization and ComPtr's reference counting. The tests share no objects, but the
 * initialization test needs to start on a thread with no open CoInitialize call, so it closes each
 * one it makes. Strings and streams are released by the test that obtained them. The reference
 * counts are read from what Release returns, since the stream exposes no count of its own here.
 */
#include "platform/com/bstr.h"
#include "platform/com/com_ptr.h"
#include "platform/com/objbase.h"
#include "platform/com/stream.h"

#include "platform/testing/seams.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace {

// Reads the length stored in the four bytes just before the text, so b must not be null. memcpy
// avoids an aliased or misaligned read.
uint32_t Prefix(BSTR b) {
    uint32_t n;
    std::memcpy(&n, reinterpret_cast<const BYTE*>(b) - 4, 4);
    return n;
}

TEST(Bstr, CarriesItsByteLengthBeforeTheTextAndATerminatorAfter) {
    BSTR s = SysAllocString(u"abc");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(Prefix(s), 6u);
    EXPECT_EQ(SysStringLen(s), 3u);
    EXPECT_EQ(SysStringByteLen(s), 6u);
    EXPECT_EQ(s[3], u'\0');
    SysFreeString(s);

    // Embedded zeros count; the text is not cut at them.
    BSTR z = SysAllocStringLen(u"a\0b\0c", 5);
    EXPECT_EQ(SysStringLen(z), 5u);
    EXPECT_EQ(z[4], u'c');
    EXPECT_EQ(z[5], u'\0');
    SysFreeString(z);

    // Binary content of odd length, as a picture saved into a BSTR.
    BSTR bin = SysAllocStringByteLen("\x01\x02\x03", 3);
    EXPECT_EQ(SysStringByteLen(bin), 3u);
    // The length in characters rounds down: 3 bytes hold one whole 16-bit unit.
    EXPECT_EQ(SysStringLen(bin), 1u);
    EXPECT_EQ(reinterpret_cast<const BYTE*>(bin)[2], 3);
    EXPECT_EQ(reinterpret_cast<const BYTE*>(bin)[3], 0);
    SysFreeString(bin);

    BSTR blank = SysAllocStringLen(nullptr, 4);
    EXPECT_EQ(SysStringLen(blank), 4u);
    EXPECT_EQ(blank[0], u'\0');
    // The old string is replaced through the pointer, so blank is freed once, below.
    EXPECT_TRUE(SysReAllocString(&blank, u"new"));
    EXPECT_EQ(std::u16string(blank), u"new");
    SysFreeString(blank);

    EXPECT_EQ(SysAllocString(nullptr), nullptr);
    EXPECT_EQ(SysStringLen(nullptr), 0u);
    SysFreeString(nullptr);
    // 0x7FFFFFFF characters take 0xFFFFFFFE bytes; a four-byte prefix and a terminator push that
    // past 32 bits.
    EXPECT_EQ(SysAllocStringLen(nullptr, 0x7FFFFFFF), nullptr);  // would overflow the prefix
}

TEST(GuidText, RoundTripsAndRefusesMalformedText) {
    OLECHAR text[kGuidStringLength];
    // 39 counts 38 visible characters plus the terminator, which is why a buffer of 38 is refused
    // below.
    EXPECT_EQ(StringFromGUID2(IID_IStream, text, kGuidStringLength), 39);
    EXPECT_EQ(std::u16string(text), u"{0000000C-0000-0000-C000-000000000046}");
    EXPECT_EQ(StringFromGUID2(IID_IStream, text, 38), 0);

    const GUID g{0x1D5BE4B5, 0xFA4A, 0x452D, {0x9C, 0xDD, 0x5D, 0xB3, 0x51, 0x05, 0xE7, 0xEB}};
    LPOLESTR owned = nullptr;
    ASSERT_EQ(StringFromCLSID(g, &owned), S_OK);
    EXPECT_EQ(std::u16string(owned), u"{1D5BE4B5-FA4A-452D-9CDD-5DB35105E7EB}");
    CLSID back{};
    EXPECT_EQ(CLSIDFromString(owned, &back), S_OK);
    EXPECT_EQ(back, g);
    CoTaskMemFree(owned);
    EXPECT_EQ(IIDFromString(u"{1d5be4b5-fa4a-452d-9cdd-5db35105e7eb}", &back), S_OK);
    EXPECT_EQ(back, g);

    const char16_t* bad[] = {
        u"1D5BE4B5-FA4A-452D-9CDD-5DB35105E7EB",     // no braces
        u"{1D5BE4B5-FA4A-452D-9CDD-5DB35105E7EB",    // no closing brace
        u"{1D5BE4B5-FA4A-452D-9CDD-5DB35105E7EB}x",  // trailing text
        u"{1D5BE4B5-FA4A-452D-9CDD5-DB35105E7EB}",   // misplaced dash
        u"{1D5BE4G5-FA4A-452D-9CDD-5DB35105E7EB}",   // not hex
        u"{1D5BE4B5-FA4A-452D-9CDD-5DB35105E7E}",    // short
        u"",
    };
    for (size_t i = 0; i < std::size(bad); ++i) {
        SCOPED_TRACE(i);
        const char16_t* t = bad[i];
        // Starts non-zero so that the GUID_NULL check proves the failed parse cleared it.
        CLSID c{1, 2, 3, {}};
        EXPECT_EQ(CLSIDFromString(t, &c), CO_E_CLASSSTRING);
        EXPECT_EQ(c, GUID_NULL);
        EXPECT_EQ(IIDFromString(t, &c), E_INVALIDARG);
    }
    // Null text succeeds and gives the null GUID, unlike the empty text above; back still held g
    // before this call.
    EXPECT_EQ(CLSIDFromString(nullptr, &back), S_OK);
    EXPECT_EQ(back, GUID_NULL);
}

TEST(CoCreateGuid, ComesFromTheGuidSeam) {
    platform::testing::SetGuidSequence(41);
    GUID a, b;
    ASSERT_EQ(CoCreateGuid(&a), S_OK);
    ASSERT_EQ(CoCreateGuid(&b), S_OK);
    EXPECT_EQ(a.Data1, 41u);
    EXPECT_EQ(b.Data1, 42u);
    EXPECT_EQ(CoCreateGuid(nullptr), E_INVALIDARG);
}

TEST(CoInitialize, CountsPerThreadAndKeepsTheApartmentModel) {
    EXPECT_FALSE(platform::com::IsInitializedOnThisThread());
    EXPECT_EQ(CoInitialize(nullptr), S_OK);
    EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
    // The refused call does not count: only the two successful ones need a matching
    // CoUninitialize.
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), RPC_E_CHANGED_MODE);
    // A new thread has its own count and model, so it may choose multithreaded while this thread
    // is held to its first choice.
    std::thread([] {
        EXPECT_FALSE(platform::com::IsInitializedOnThisThread());
        EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
        CoUninitialize();
    }).join();
    CoUninitialize();
    EXPECT_TRUE(platform::com::IsInitializedOnThisThread());  // one call is still open
    CoUninitialize();
    EXPECT_FALSE(platform::com::IsInitializedOnThisThread());
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);  // a fresh start may pick again
    CoUninitialize();
}

TEST(ComPtr, HoldsExactlyOneReference) {
    IStream* raw = nullptr;
    ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &raw), S_OK);
    // Adds and drops a reference, because Release returns the count that remains.
    auto refs = [&] {
        raw->AddRef();
        return raw->Release();
    };
    {
        auto owned = platform::com::ComPtr<IStream>::Adopt(raw);
        raw->AddRef();  // keep our own for counting
        EXPECT_EQ(refs(), 2u);
        platform::com::ComPtr<IStream> copy = owned;
        EXPECT_EQ(refs(), 3u);
        platform::com::ComPtr<ISequentialStream> seq;
        EXPECT_EQ(copy.As(IID_ISequentialStream, &seq), S_OK);
        EXPECT_EQ(refs(), 4u);
        // The move hands over copy's reference, so the count stays at 4. At the end of the block
        // owned, seq and moved drop three, leaving raw's own.
        platform::com::ComPtr<IStream> moved = std::move(copy);
        EXPECT_FALSE(copy);
        EXPECT_EQ(refs(), 4u);
    }
    EXPECT_EQ(raw->Release(), 0u);
}

}  // namespace
