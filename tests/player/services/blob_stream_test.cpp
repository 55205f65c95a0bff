// The memory stream: reads up to the end, seeks that stay inside, the statistics record, and
// the block freed only when the stream owns it.
#include "player/services/blob_stream.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using player::CSimpleBlobStream;

LARGE_INTEGER Offset(LONGLONG v) {
    LARGE_INTEGER l;
    l.QuadPart = v;
    return l;
}

TEST(BlobStream, ReadsSeeksAndStats) {
    BYTE bytes[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    IStream* s = new CSimpleBlobStream(bytes, sizeof bytes, false);
    BYTE out[16] = {};
    ULONG read = 0;
    EXPECT_EQ(s->Read(out, 4, &read), S_OK);
    EXPECT_EQ(read, 4u);
    EXPECT_EQ(s->Read(out, 16, &read), S_OK);
    EXPECT_EQ(read, 6u);
    EXPECT_EQ(out[0], 4);
    EXPECT_EQ(s->Read(out, 16, &read), S_OK);
    EXPECT_EQ(read, 0u);

    struct Case {
        LONGLONG offset;
        DWORD origin;
        HRESULT result;
        ULONGLONG position; // afterwards
    };
    const Case cases[] = {
        {3, STREAM_SEEK_SET, S_OK, 3},        {2, STREAM_SEEK_CUR, S_OK, 5},
        {0, STREAM_SEEK_END, S_OK, 10},       {1, STREAM_SEEK_END, E_FAIL, 10},
        {-4, STREAM_SEEK_END, S_OK, 6},       {11, STREAM_SEEK_SET, E_FAIL, 6},
        {7, 9 /* unknown origin */, S_OK, 7},
    };
    for (const Case& c : cases) {
        ULARGE_INTEGER position{};
        EXPECT_EQ(s->Seek(Offset(c.offset), c.origin, &position), c.result) << c.offset << " " << c.origin;
        ULARGE_INTEGER now{};
        s->Seek(Offset(0), STREAM_SEEK_CUR, &now);
        EXPECT_EQ(now.QuadPart, c.position);
    }
    STATSTG stat;
    std::memset(&stat, 0xCC, sizeof stat);
    EXPECT_EQ(s->Stat(&stat, 0), S_OK);
    EXPECT_EQ(stat.cbSize.QuadPart, 10u);
    EXPECT_EQ(stat.type, 3u);
    EXPECT_EQ(stat.pwcsName, nullptr);
    IStream* clone = reinterpret_cast<IStream*>(1);
    EXPECT_EQ(s->Clone(&clone), E_FAIL);
    EXPECT_EQ(clone, nullptr);
    ULONG written = 1;
    EXPECT_EQ(s->Write(out, 3, &written), S_OK);
    EXPECT_EQ(bytes[0], 0);
    EXPECT_EQ(s->Release(), 0u);
    EXPECT_EQ(bytes[9], 9); // not owned: untouched

    // An owned block goes with the stream (the sanitizer build sees a leak otherwise).
    auto* owned = new BYTE[4]{1, 2, 3, 4};
    IStream* o = new CSimpleBlobStream(owned, 4, true);
    EXPECT_EQ(o->Release(), 0u);
}

} // namespace
