/*
 * Checks global memory blocks and the streams built on them. The block tests follow a handle
 * through locking, resizing and freeing, for movable and for fixed memory. The stream tests then
 * write, seek, read, clone and copy, and look at the block underneath through
 * GetHGlobalFromStream. Ownership runs through them all: a stream created with TRUE frees its
 * block when the last stream on it is released, while one created with FALSE leaves that to the
 * caller.
 */
#include "platform/com/hglobal.h"
#include "platform/com/stream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

LARGE_INTEGER Offset(LONGLONG v) {
    LARGE_INTEGER li;
    li.QuadPart = v;
    return li;
}

// Seeking by zero from the current position reports where the stream stands without moving it.
ULONGLONG Position(IStream* s) {
    ULARGE_INTEGER pos{};
    EXPECT_EQ(s->Seek(Offset(0), STREAM_SEEK_CUR, &pos), S_OK);
    return pos.QuadPart;
}

// Reads from the current position, so callers rewind first. The small buffer forces several reads:
// 11 bytes arrive as 7, then 4, then 0, and the zero ends the loop, since reading at the end is
// not an error.
std::string ReadAll(IStream* s) {
    std::string out;
    char buf[7];
    ULONG got = 0;
    while (SUCCEEDED(s->Read(buf, sizeof buf, &got)) && got > 0)
        out.append(buf, got);
    return out;
}

TEST(GlobalMemory, MovableBlocksCountLocksAndKeepTheirHandle) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 13);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(GlobalSize(h), 13u); // exactly as asked, so streams over the block see no padding
    auto* p = static_cast<BYTE*>(GlobalLock(h));
    ASSERT_NE(p, nullptr);
    // A movable block's handle is not its address; the data is reached only through GlobalLock.
    EXPECT_NE(static_cast<void*>(p), h);
    for (SIZE_T i = 0; i < GlobalSize(h); ++i)
        EXPECT_EQ(p[i], 0) << i;
    // A second lock returns the same address and raises the count to 2, so two unlocks are needed
    // below.
    EXPECT_EQ(GlobalLock(h), p);
    EXPECT_EQ(GlobalFlags(h) & GMEM_LOCKCOUNT, 2u);
    EXPECT_EQ(GlobalHandle(p), h);

    // A locked block cannot move, so it cannot grow past its size.
    EXPECT_EQ(GlobalReAlloc(h, 4096, GMEM_MOVEABLE), nullptr);
    EXPECT_TRUE(GlobalUnlock(h));  // still locked once
    EXPECT_FALSE(GlobalUnlock(h)); // now unlocked
    // GlobalUnlock returns FALSE both when the count reaches zero and when it fails; only the last
    // error tells the two apart.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(NO_ERROR));
    EXPECT_FALSE(GlobalUnlock(h)); // was not locked
    EXPECT_NE(GetLastError(), static_cast<DWORD>(NO_ERROR));

    std::memcpy(GlobalLock(h), "content", 7);
    GlobalUnlock(h);
    // Unlocked, the block may move to grow, yet the handle stays the same and the contents come
    // along.
    ASSERT_EQ(GlobalReAlloc(h, 4096, GMEM_MOVEABLE), h);
    EXPECT_GE(GlobalSize(h), 4096u);
    EXPECT_EQ(std::memcmp(GlobalLock(h), "content", 7), 0);
    GlobalUnlock(h);

    EXPECT_EQ(GlobalFree(h), nullptr);
    // A freed handle is refused, not dereferenced.
    EXPECT_EQ(GlobalSize(h), 0u);
    EXPECT_EQ(GlobalLock(h), nullptr);
    EXPECT_EQ(GlobalFlags(h), GMEM_INVALID_HANDLE);
    // GlobalFree returns null on success and the handle itself on failure, so getting h back means
    // nothing was freed.
    EXPECT_EQ(GlobalFree(h), h);
}

TEST(GlobalMemory, FixedBlocksAreTheirOwnAddress) {
    HGLOBAL h = GlobalAlloc(GPTR, 10);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(GlobalLock(h), h);
    EXPECT_EQ(GlobalFlags(h) & GMEM_LOCKCOUNT, 0u); // fixed blocks do not count locks
    EXPECT_TRUE(GlobalUnlock(h));
    // Growing moves the block only when allowed, and then the handle changes with the address.
    EXPECT_EQ(GlobalReAlloc(h, 100, 0), nullptr);
    // From here on only moved is valid; h named the old address.
    HGLOBAL moved = GlobalReAlloc(h, 100, GMEM_MOVEABLE);
    ASSERT_NE(moved, nullptr);
    EXPECT_GE(GlobalSize(moved), 100u);
    EXPECT_EQ(GlobalFree(moved), nullptr);
}

TEST(HGlobalStream, GrowsOnWritesAndExposesItsBlock) {
    IStream* s = nullptr;
    ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &s), S_OK);
    ULONG written = 0;
    EXPECT_EQ(s->Write("abc", 3, &written), S_OK);
    EXPECT_EQ(written, 3u);
    std::vector<char> big(100000, 'x');
    EXPECT_EQ(s->Write(big.data(), static_cast<ULONG>(big.size()), &written), S_OK);

    ULARGE_INTEGER end{};
    ASSERT_EQ(s->Seek(Offset(0), STREAM_SEEK_END, &end), S_OK);
    // 3 bytes plus 100000, with the position at the end of both writes.
    EXPECT_EQ(end.QuadPart, 100003u);
    STATSTG stat;
    // STATFLAG_NONAME leaves pwcsName null, so there is no name for the caller to free.
    ASSERT_EQ(s->Stat(&stat, STATFLAG_NONAME), S_OK);
    EXPECT_EQ(stat.type, static_cast<DWORD>(STGTY_STREAM));
    EXPECT_EQ(stat.cbSize.QuadPart, 100003u);
    EXPECT_EQ(stat.pwcsName, nullptr);

    HGLOBAL h = nullptr;
    ASSERT_EQ(GetHGlobalFromStream(s, &h), S_OK);
    ASSERT_NE(h, nullptr);
    // The block may be larger than the stream; the exact length is the one Stat reports.
    EXPECT_GE(GlobalSize(h), 100003u);
    const auto* p = static_cast<const char*>(GlobalLock(h));
    EXPECT_EQ(std::string(p, 3), "abc");
    EXPECT_EQ(p[100002], 'x');
    // While the caller holds the block locked, the stream cannot move it to grow.
    EXPECT_EQ(s->Write(big.data(), static_cast<ULONG>(big.size()), &written), STG_E_MEDIUMFULL);
    GlobalUnlock(h);

    EXPECT_EQ(s->Release(), 0u);
    // The TRUE given at creation ties the block to the stream, so h must not be used once the
    // stream is gone.
    EXPECT_EQ(GlobalFlags(h), GMEM_INVALID_HANDLE); // freed with the stream
}

TEST(HGlobalStream, ReadSeekAndSizeFollowTheStreamRules) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 8);
    std::memcpy(GlobalLock(h), "01234567", 8);
    GlobalUnlock(h);
    IStream* s = nullptr;
    ASSERT_EQ(CreateStreamOnHGlobal(h, FALSE, &s), S_OK);

    char buf[16];
    ULONG got = 0;
    EXPECT_EQ(s->Seek(Offset(5), STREAM_SEEK_SET, nullptr), S_OK);
    EXPECT_EQ(s->Read(buf, 10, &got), S_OK);
    // Ten bytes were asked for, but from position 5 of 8 only 3 remain; a short read still returns
    // S_OK.
    EXPECT_EQ(got, 3u);
    EXPECT_EQ(s->Read(buf, 10, &got), S_OK); // at the end: nothing, but no error
    EXPECT_EQ(got, 0u);

    EXPECT_EQ(s->Seek(Offset(-100), STREAM_SEEK_CUR, nullptr), STG_E_INVALIDFUNCTION);
    // A refused seek leaves the position alone, here at 8 where the reads stopped.
    EXPECT_EQ(Position(s), 8u);
    EXPECT_EQ(s->Seek(Offset(0), 7, nullptr), STG_E_INVALIDFUNCTION);

    // Past the end is allowed; a write there fills the gap with zeros.
    EXPECT_EQ(s->Seek(Offset(10), STREAM_SEEK_SET, nullptr), S_OK);
    EXPECT_EQ(s->Write("!", 1, nullptr), S_OK);
    s->Seek(Offset(0), STREAM_SEEK_SET, nullptr);
    // 8 original bytes, 2 zeros for positions 8 and 9, and the mark at 10 make 11. The length is
    // given because the string would otherwise end at the first zero.
    EXPECT_EQ(ReadAll(s), std::string("01234567\0\0!", 11));

    ULARGE_INTEGER size;
    size.QuadPart = 4;
    EXPECT_EQ(s->SetSize(size), S_OK);
    s->Seek(Offset(0), STREAM_SEEK_SET, nullptr);
    EXPECT_EQ(ReadAll(s), "0123");

    ULARGE_INTEGER zero{};
    EXPECT_EQ(s->LockRegion(zero, size, LOCK_WRITE), STG_E_INVALIDFUNCTION);
    EXPECT_EQ(s->Commit(STGC_DEFAULT), S_OK);
    s->Release();
    EXPECT_GE(GlobalSize(h), 4u); // the caller kept ownership
    GlobalFree(h);
}

TEST(HGlobalStream, ClonesShareBytesButNotPositions) {
    IStream* s = nullptr;
    ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &s), S_OK);
    s->Write("hello", 5, nullptr);
    IStream* c = nullptr;
    ASSERT_EQ(s->Clone(&c), S_OK);
    // A clone starts at the position of its source, here after the 5 bytes written, and moves on
    // its own afterwards.
    EXPECT_EQ(Position(c), 5u);
    c->Seek(Offset(0), STREAM_SEEK_SET, nullptr);
    // Rewinding the clone did not move s, so this appends at 5 and the clone reads all 11 bytes.
    s->Write(" world", 6, nullptr);
    EXPECT_EQ(ReadAll(c), "hello world");
    HGLOBAL hs = nullptr, hc = nullptr;
    GetHGlobalFromStream(s, &hs);
    GetHGlobalFromStream(c, &hc);
    EXPECT_EQ(hs, hc);
    s->Release();
    // The block lives until the last stream on it is gone.
    EXPECT_NE(GlobalFlags(hc), GMEM_INVALID_HANDLE);
    c->Release();
    EXPECT_EQ(GlobalFlags(hc), GMEM_INVALID_HANDLE);
}

TEST(HGlobalStream, AnswersItsInterfacesAndCopiesToOtherStreams) {
    IStream* s = nullptr;
    CreateStreamOnHGlobal(nullptr, TRUE, &s);
    s->Write("payload", 7, nullptr);
    s->Seek(Offset(2), STREAM_SEEK_SET, nullptr);

    for (const IID* iid : {&IID_IUnknown, &IID_ISequentialStream, &IID_IStream}) {
        void* p = nullptr;
        EXPECT_EQ(s->QueryInterface(*iid, &p), S_OK);
        EXPECT_EQ(p, static_cast<void*>(s));
        // Each successful query adds a reference. p is the same pointer as s, so releasing through
        // s balances it.
        s->Release();
    }
    // Starts as a non-null value to show that a failed query clears the pointer.
    void* p = reinterpret_cast<void*>(1);
    EXPECT_EQ(s->QueryInterface(GUID_NULL, &p), E_NOINTERFACE);
    EXPECT_EQ(p, nullptr);

    IStream* target = nullptr;
    CreateStreamOnHGlobal(nullptr, TRUE, &target);
    ULARGE_INTEGER cb, read, written;
    // More than is left: from position 2 of 7 the copy stops after 5 bytes and still succeeds,
    // reporting the true counts.
    cb.QuadPart = 100;
    EXPECT_EQ(s->CopyTo(target, cb, &read, &written), S_OK);
    EXPECT_EQ(read.QuadPart, 5u);
    EXPECT_EQ(written.QuadPart, 5u);
    target->Seek(Offset(0), STREAM_SEEK_SET, nullptr);
    EXPECT_EQ(ReadAll(target), "yload");

    HGLOBAL h;
    EXPECT_EQ(GetHGlobalFromStream(nullptr, &h), E_INVALIDARG);
    target->Release();
    s->Release();
}

} // namespace
