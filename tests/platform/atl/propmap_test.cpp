// The property stream: values of every type the map holds round-trip; damaged streams are refused
// before anything is allocated for them.
#include "platform/atl/propmap.h"

#include "platform/com/bstr.h"
#include "platform/com/com_ptr.h"
#include "platform/com/hglobal.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <vector>

namespace {

using platform::atl::PropertyEntry;
using platform::com::ComPtr;

// The order of the entries matters: a stream holds no names or ids, just a type and a value for
// each entry in turn. The dispids run from 1 to 5, so kMap[0] is checked below as byId[1].
const PropertyEntry kMap[] = {
    {u"Text", 1, VT_BSTR, nullptr}, {u"Number", 2, VT_I4, nullptr}, {u"Real", 3, VT_R8, nullptr},
    {u"Flag", 4, VT_BOOL, nullptr}, {u"Small", 5, VT_UI1, nullptr},
};

// Passing nullptr and TRUE makes the stream allocate its own memory and free it on the last
// release.
ComPtr<IStream> StreamOf(const std::vector<BYTE>& bytes) {
    ComPtr<IStream> stream;
    EXPECT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, stream.GetAddressOf()), S_OK);
    if (!bytes.empty()) stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), nullptr);
    // Writing leaves the position behind the last byte, and a reader starting there would find
    // nothing, so the stream is rewound first.
    const LARGE_INTEGER start{};
    stream->Seek(start, STREAM_SEEK_SET, nullptr);
    return stream;
}

// Appends the low byte first, whatever the byte order of the host: 100 becomes 64 00 00 00.
void Put32(std::vector<BYTE>* out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out->push_back(static_cast<BYTE>(v >> (8 * i)));
}
void Put16(std::vector<BYTE>* out, uint16_t v) {
    out->push_back(static_cast<BYTE>(v));
    out->push_back(static_cast<BYTE>(v >> 8));
}

// A header with an extent of 100 x 50.
std::vector<BYTE> Header() {
    // Twelve bytes: the version at 0 to 3, the width at 4 to 7 and the height at 8 to 11. The
    // damaged streams below patch these offsets directly.
    std::vector<BYTE> out;
    Put32(&out, platform::atl::kPropertyStreamVersion);
    Put32(&out, 100);
    Put32(&out, 50);
    return out;
}

// Stands in for an object with properties. It owns what its variants hold, so the tests capture it
// by reference; two copies would clear the same strings.
struct Values {
    std::map<DISPID, VARIANT> byId;
    ~Values() {
        for (auto& [id, v] : byId)
            VariantClear(&v);
    }
    // The deep copy is made first, then the old value is released and the copy's ownership moves
    // into the map by plain assignment. For a new id, operator[] makes a zeroed variant, which is
    // VT_EMPTY and harmless to clear.
    HRESULT Set(const PropertyEntry& e, const VARIANT& v) {
        VARIANT copy;
        VariantInit(&copy);
        VariantCopy(&copy, &v);
        VariantClear(&byId[e.dispid]);
        byId[e.dispid] = copy;
        return S_OK;
    }
    // VariantCopy clears its destination before filling it, so out must already be an initialized
    // variant.
    HRESULT Get(const PropertyEntry& e, VARIANT* out) const {
        auto it = byId.find(e.dispid);
        return it == byId.end() ? E_FAIL : VariantCopy(out, &it->second);
    }
};

TEST(PropertyStream, ValuesRoundTrip) {
    Values source;
    VARIANT v;
    v.vt = VT_BSTR;
    v.bstrVal = SysAllocString(u"häuser");
    source.Set(kMap[0], v);
    // Set took its own copy, so this string is still ours to free. The values that follow are
    // plain numbers and need no clearing.
    VariantClear(&v);
    v.vt = VT_I4;
    v.lVal = -7;
    source.Set(kMap[1], v);
    v.vt = VT_R8;
    v.dblVal = 3.25;
    source.Set(kMap[2], v);
    v.vt = VT_BOOL;
    v.boolVal = VARIANT_TRUE;
    source.Set(kMap[3], v);
    v.vt = VT_I4; // converted to the entry's VT_UI1 on writing
    // 200 fits an unsigned byte but not a signed one, so reading it back also shows that the sign
    // is handled properly.
    v.lVal = 200;
    source.Set(kMap[4], v);

    ComPtr<IStream> stream = StreamOf({});
    ASSERT_EQ(platform::atl::WritePropertyStream(
                  stream.Get(), SIZEL{100, 50}, kMap,
                  [&](const PropertyEntry& e, VARIANT* out) { return source.Get(e, out); }),
              S_OK);
    // The size is computed without the stream and must equal what was really written. The stream
    // started empty, so its length in Stat is exactly the writer's output.
    ULARGE_INTEGER size{};
    ASSERT_EQ(platform::atl::PropertyStreamSize(
                  kMap, [&](const PropertyEntry& e, VARIANT* out) { return source.Get(e, out); }, &size),
              S_OK);
    STATSTG stat{};
    stream->Stat(&stat, STATFLAG_NONAME);
    EXPECT_EQ(size.QuadPart, stat.cbSize.QuadPart);

    const LARGE_INTEGER start{};
    stream->Seek(start, STREAM_SEEK_SET, nullptr);
    Values read;
    SIZEL extent{};
    ASSERT_EQ(platform::atl::ReadPropertyStream(
                  stream.Get(), &extent, kMap,
                  [&](const PropertyEntry& e, const VARIANT& value) { return read.Set(e, value); }),
              S_OK);
    EXPECT_EQ(extent.cx, 100);
    EXPECT_EQ(extent.cy, 50);
    EXPECT_EQ(std::u16string(read.byId[1].bstrVal), u"häuser");
    EXPECT_EQ(read.byId[2].lVal, -7);
    EXPECT_EQ(read.byId[3].dblVal, 3.25);
    EXPECT_EQ(read.byId[4].boolVal, VARIANT_TRUE);
    EXPECT_EQ(read.byId[5].vt, VT_UI1);
    EXPECT_EQ(read.byId[5].bVal, 200);
}

TEST(PropertyStream, DamagedStreamsAreRefused) {
    // The declared length and the bytes really present are separate, so a text can claim more than
    // the stream holds. A length of 3 cannot be whole UTF-16 units.
    auto text = [](uint32_t bytes, size_t present) {
        std::vector<BYTE> out = Header();
        Put16(&out, VT_BSTR);
        Put32(&out, bytes);
        out.resize(out.size() + present, 'a');
        return out;
    };
    std::vector<BYTE> badVersion = Header();
    badVersion[0] = 2;
    std::vector<BYTE> negative = Header();
    // All four bytes of the width set to FF read as -1.
    negative[4] = 0xFF, negative[5] = 0xFF, negative[6] = 0xFF, negative[7] = 0xFF;
    std::vector<BYTE> wrongType = Header();
    // The first entry is VT_BSTR, so this is refused although the number itself is complete.
    Put16(&wrongType, VT_I4);
    Put32(&wrongType, 5);
    std::vector<BYTE> shortHeader = Header();
    // Six bytes hold the version and just half of the width.
    shortHeader.resize(6);

    // Bad content gives E_FAIL, and running out of bytes gives STG_E_READFAULT. A length of
    // 0x7FFFFFF0 with no data gives E_FAIL, so the cap is checked before the text is read; 4000
    // passes the cap and fails on the missing data. In the last case the two-byte text is complete
    // and gets set, then the type of Number is missing.
    const struct {
        const char* what;
        std::vector<BYTE> bytes;
        HRESULT result;
        size_t set; // properties set before the failure
    } cases[] = {
        {"another version", badVersion, E_FAIL, 0},
        {"short header", shortHeader, STG_E_READFAULT, 0},
        {"negative extent", negative, E_FAIL, 0},
        {"type not the entry's", wrongType, E_FAIL, 0},
        {"odd text length", text(3, 3), E_FAIL, 0},
        {"text beyond the stream", text(4000, 10), STG_E_READFAULT, 0},
        {"text beyond the cap", text(0x7FFFFFF0, 0), E_FAIL, 0},
        {"first text, then nothing", text(2, 2), STG_E_READFAULT, 1},
    };
    for (const auto& c : cases) {
        ComPtr<IStream> stream = StreamOf(c.bytes);
        Values read;
        SIZEL extent{};
        EXPECT_EQ(platform::atl::ReadPropertyStream(
                      stream.Get(), &extent, kMap,
                      [&](const PropertyEntry& e, const VARIANT& v) { return read.Set(e, v); }),
                  c.result)
            << c.what;
        EXPECT_EQ(read.byId.size(), c.set) << c.what;
    }
}

TEST(PropertyStream, UnsavedEntriesKeepTheirValues) {
    std::vector<BYTE> bytes = Header();
    // VT_EMPTY is a bare two-byte type with no value after it, and the reader skips the setter for
    // it.
    Put16(&bytes, VT_EMPTY); // Text not saved
    Put16(&bytes, VT_I4);
    Put32(&bytes, 12);
    // Real, Flag and Small still need their types; without them the read would end in
    // STG_E_READFAULT.
    for (int i = 0; i < 3; ++i)
        Put16(&bytes, VT_EMPTY);
    ComPtr<IStream> stream = StreamOf(bytes);
    Values read;
    SIZEL extent{};
    ASSERT_EQ(platform::atl::ReadPropertyStream(
                  stream.Get(), &extent, kMap,
                  [&](const PropertyEntry& e, const VARIANT& v) { return read.Set(e, v); }),
              S_OK);
    // Checked before byId[2] is used, because operator[] would itself add a missing entry.
    ASSERT_EQ(read.byId.size(), 1u);
    EXPECT_EQ(read.byId[2].lVal, 12);
}

} // namespace
