// The read-only stream over caller bytes: reads and seeks within and past the end, its size, and the
// writes it refuses without touching the bytes.
#include "platform/com/stream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

LARGE_INTEGER Offset(LONGLONG v) {
    LARGE_INTEGER li;
    li.QuadPart = v;
    return li;
}

// Releases the stream at scope end, also when a failed ASSERT returns early. Tests fill p
// directly.
struct StreamPtr {
    IStream* p = nullptr;
    ~StreamPtr() {
        if (p) p->Release();
    }
};

TEST(ReadOnlyMemoryStream, ReadsSeeksAndStatsOverTheCallersBytes) {
    const BYTE bytes[] = {'a', 'b', 'c', 'd', 'e', 'f'};
    // Declared after the bytes, so it is released before the array it reads from goes away.
    StreamPtr s;
    ASSERT_EQ(CreateReadOnlyMemoryStream(bytes, sizeof bytes, &s.p), S_OK);

    char buf[8] = {};
    // Starts at 99 so that a count left unset cannot pass for a real one.
    ULONG got = 99;
    EXPECT_EQ(s.p->Read(buf, 4, &got), S_OK);
    EXPECT_EQ(std::string(buf, got), "abcd");
    // Short read at the end: what is left, and S_FALSE.
    EXPECT_EQ(s.p->Read(buf, 4, &got), S_FALSE);
    EXPECT_EQ(std::string(buf, got), "ef");
    EXPECT_EQ(s.p->Read(buf, 4, &got), S_FALSE);
    EXPECT_EQ(got, 0u);

    struct Case {
        LONGLONG move;
        DWORD origin;
        HRESULT hr;
        ULONGLONG position; // after the call; unchanged on failure
        std::string next;   // what a read of up to 8 bytes then gives
    };
    const Case cases[] = {
        {1, STREAM_SEEK_SET, S_OK, 1, "bcdef"},
        {-2, STREAM_SEEK_END, S_OK, 4, "ef"},
        {-3, STREAM_SEEK_CUR, S_OK, 3, "def"},
        {10, STREAM_SEEK_SET, S_OK, 10, ""},
        {-1, STREAM_SEEK_SET, STG_E_INVALIDFUNCTION, 6, ""},
        {0, 7, STG_E_INVALIDFUNCTION, 6, ""},
    };
    for (const Case& c : cases) {
        // Each case starts from the end, position 6. So -3 from the current position gives 3, and
        // a refused seek must still report 6.
        ASSERT_EQ(s.p->Seek(Offset(0), STREAM_SEEK_END, nullptr), S_OK);
        ULARGE_INTEGER at{};
        EXPECT_EQ(s.p->Seek(Offset(c.move), c.origin, &at), c.hr) << c.move << " from " << c.origin;
        ULARGE_INTEGER now{};
        // A move by 0 from the current position only reports where the stream stands, which shows
        // whether a failed seek moved it. Position 10 is accepted although it lies past the end;
        // reads there give nothing.
        s.p->Seek(Offset(0), STREAM_SEEK_CUR, &now);
        EXPECT_EQ(now.QuadPart, c.position) << c.move << " from " << c.origin;
        std::memset(buf, 0, sizeof buf);
        s.p->Read(buf, sizeof buf, &got);
        EXPECT_EQ(std::string(buf, got), c.next) << c.move << " from " << c.origin;
    }

    STATSTG stat;
    // Filled with junk first, so the checks below pass only if Stat writes those fields itself,
    // the null name included.
    std::memset(&stat, 0xCC, sizeof stat);
    EXPECT_EQ(s.p->Stat(&stat, STATFLAG_NONAME), S_OK);
    EXPECT_EQ(stat.type, static_cast<DWORD>(STGTY_STREAM));
    EXPECT_EQ(stat.cbSize.QuadPart, sizeof bytes);
    EXPECT_EQ(stat.pwcsName, nullptr);
    EXPECT_EQ(s.p->Stat(nullptr, STATFLAG_NONAME), STG_E_INVALIDPOINTER);
}

TEST(ReadOnlyMemoryStream, RefusesWritesAndBadArguments) {
    BYTE bytes[] = {1, 2, 3};
    StreamPtr s;
    ASSERT_EQ(CreateReadOnlyMemoryStream(bytes, sizeof bytes, &s.p), S_OK);
    const BYTE other[] = {9, 9};
    ULONG written = 99;
    EXPECT_EQ(s.p->Write(other, sizeof other, &written), STG_E_ACCESSDENIED);
    EXPECT_EQ(written, 0u);
    ULARGE_INTEGER size{};
    size.QuadPart = 1;
    EXPECT_EQ(s.p->SetSize(size), STG_E_ACCESSDENIED);
    // The array is not const, so a write that got through would show here.
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[2], 3);
    // Starts as a non-null dummy to prove that the failing call clears the out parameter; out
    // below does the same.
    IStream* clone = reinterpret_cast<IStream*>(1);
    EXPECT_EQ(s.p->Clone(&clone), E_NOTIMPL);
    EXPECT_EQ(clone, nullptr);
    EXPECT_EQ(s.p->Read(nullptr, 1, nullptr), STG_E_INVALIDPOINTER);

    IUnknown* unknown = nullptr;
    ASSERT_EQ(s.p->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)), S_OK);
    // The IUnknown has the same address as the stream, and asking for it added a reference that
    // must be released.
    EXPECT_EQ(static_cast<void*>(unknown), static_cast<void*>(s.p));
    unknown->Release();

    IStream* out = reinterpret_cast<IStream*>(1);
    // A null pointer is refused only together with a length: 4 bytes at null is an error, while 0
    // bytes at null is accepted below.
    EXPECT_EQ(CreateReadOnlyMemoryStream(nullptr, 4, &out), E_INVALIDARG);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(CreateReadOnlyMemoryStream(bytes, 0, nullptr), E_POINTER);
    // No bytes at all is an empty stream.
    StreamPtr empty;
    ASSERT_EQ(CreateReadOnlyMemoryStream(nullptr, 0, &empty.p), S_OK);
    BYTE b = 0;
    ULONG got = 99;
    EXPECT_EQ(empty.p->Read(&b, 1, &got), S_FALSE);
    EXPECT_EQ(got, 0u);
}

} // namespace
