/*
 * Tests two in-memory IStream classes and the functions that encode images to memory.
 * CSimpleBlobStream reads a fixed block, owned or borrowed according to its last constructor
 * argument, and CWriteBlobStream grows as it is written to. Both start with a reference count of 1
 * and are given up through Release, not delete. The image test encodes a bitmap, converts the
 * result to PNG and decodes that through a stream.
 */
#include "engine/scene/blob_stream.h"

#include "engine/scene/imaging/image_codecs.h"
#include "engine/scene/texture.h"

#include <gtest/gtest.h>

#include <memory>
#include <numeric>
#include <vector>

namespace {

LARGE_INTEGER Offset(int64_t v) {
    LARGE_INTEGER l{};
    l.QuadPart = v;
    return l;
}

// Each byte equals its index, so a value read back tells the position it came from.
std::vector<BYTE> Hundred() {
    std::vector<BYTE> b(100);
    std::iota(b.begin(), b.end(), BYTE{0});
    return b;
}

TEST(BlobStream, ReadsAndSeeksWithinTheBlock) {
    const std::vector<BYTE> bytes = Hundred();
    auto* s = new CSimpleBlobStream(bytes.data(), 100, 0);
    BYTE buffer[10] = {};
    ULONG read = 0;
    ULARGE_INTEGER at{};
    ASSERT_EQ(s->Seek(Offset(95), STREAM_SEEK_SET, &at), S_OK);
    // From 95 only 5 of the 10 bytes are left. A short read and a read at the very end both return
    // S_OK, so callers must look at the count to notice the end.
    EXPECT_EQ(s->Read(buffer, 10, &read), S_OK);
    EXPECT_EQ(read, 5u);
    EXPECT_EQ(buffer[0], 95);
    EXPECT_EQ(s->position(), 100u);
    EXPECT_EQ(s->Read(buffer, 10, &read), S_OK);
    EXPECT_EQ(read, 0u);
    EXPECT_EQ(s->Read(nullptr, 1, &read), E_INVALIDARG);

    struct Case {
        int64_t offset;
        DWORD origin;
        HRESULT result;
        uint64_t position;
    };
    // The rows depend on their order, because a relative or failed seek builds on the position
    // before it: 100 - 4 = 96, then 96 - 6 = 90. Position 100, just past the last byte, is
    // allowed; 101 is not.
    const Case cases[] = {
        {-4, STREAM_SEEK_END, S_OK, 96}, // 0xFFFFFFFC wraps round
        {-6, STREAM_SEEK_CUR, S_OK, 90},
        {0x100000000LL + 7, STREAM_SEEK_SET, S_OK, 7}, // only the low 32 bits count
        {101, STREAM_SEEK_SET, E_FAIL, 7},             // past the end: position kept and reported
        {1, STREAM_SEEK_END, E_FAIL, 7},
        {50, 9, S_OK, 0}, // unknown origin: the start
        {100, STREAM_SEEK_SET, S_OK, 100},
    };
    for (const Case& c : cases) {
        ULARGE_INTEGER position{};
        EXPECT_EQ(s->Seek(Offset(c.offset), c.origin, &position), c.result) << c.offset;
        EXPECT_EQ(position.QuadPart, c.position) << c.offset;
    }
    ULONG written = 9;
    // Writing to the fixed block returns S_OK, and only the count of 0 tells that nothing was
    // stored.
    EXPECT_EQ(s->Write(buffer, 3, &written), S_OK);
    EXPECT_EQ(written, 0u);
    STATSTG stat{};
    EXPECT_EQ(s->Stat(&stat, 0), S_OK);
    EXPECT_EQ(stat.type, 3u);
    EXPECT_EQ(stat.cbSize.QuadPart, 100u);
    EXPECT_EQ(stat.pwcsName, nullptr);
    IStream* clone = reinterpret_cast<IStream*>(1);
    EXPECT_EQ(s->Clone(&clone), E_FAIL);
    EXPECT_EQ(clone, nullptr);

    // Interfaces and counting; the last release leaves caller bytes alone.
    void* unknown = nullptr;
    // The successful query adds a reference, so two releases are needed below; the failed one adds
    // none and clears the pointer.
    EXPECT_EQ(s->QueryInterface(IID_ISequentialStream, &unknown), S_OK);
    EXPECT_EQ(unknown, static_cast<IStream*>(s));
    const GUID other{1, 2, 3, {4}};
    EXPECT_EQ(s->QueryInterface(other, &unknown), E_NOINTERFACE);
    EXPECT_EQ(unknown, nullptr);
    EXPECT_EQ(s->Release(), 1u);
    EXPECT_EQ(s->Release(), 0u);
    EXPECT_EQ(bytes[99], 99);
}

TEST(BlobStream, CopyToMovesTheRemainingBytes) {
    const std::vector<BYTE> bytes = Hundred();
    auto* from = new CSimpleBlobStream(bytes.data(), 100, 0);
    auto* to = new CWriteBlobStream();
    from->Seek(Offset(90), STREAM_SEEK_SET, nullptr);
    ULARGE_INTEGER count{}, read{}, written{};
    // Asking for 50 with 10 left copies 10, and both counts report what was moved.
    count.QuadPart = 50;
    EXPECT_EQ(from->CopyTo(to, count, &read, &written), S_OK);
    EXPECT_EQ(read.QuadPart, 10u);
    EXPECT_EQ(written.QuadPart, 10u);
    ASSERT_EQ(to->length(), 10u);
    EXPECT_EQ(to->data()[0], 90);
    EXPECT_EQ(from->CopyTo(nullptr, count, &read, &written), STG_E_INVALIDPOINTER);
    from->Release();
    to->Release();
}

TEST(BlobStream, WriteStreamAppends) {
    auto* s = new CWriteBlobStream();
    EXPECT_EQ(s->data(), nullptr);
    const BYTE a[3] = {1, 2, 3}, b[5] = {4, 5, 6, 7, 8};
    ULONG written = 0;
    EXPECT_EQ(s->Write(a, 3, &written), S_OK);
    EXPECT_EQ(written, 3u);
    EXPECT_EQ(s->Write(b, 5, &written), S_OK);
    ASSERT_EQ(s->length(), 8u);
    for (BYTE i = 0; i < 8; ++i)
        EXPECT_EQ(s->data()[i], i + 1);
    STATSTG stat{};
    s->Stat(&stat, 0);
    EXPECT_EQ(stat.cbSize.QuadPart, 8u);
    BYTE buffer[4];
    ULONG read = 9;
    EXPECT_EQ(s->Read(buffer, 4, &read), S_OK);
    EXPECT_EQ(read, 0u);
    ULARGE_INTEGER at{};
    // The limit follows the current length: 9 is past the 8 bytes written, while 2 back from the
    // end gives 6.
    EXPECT_EQ(s->Seek(Offset(9), STREAM_SEEK_SET, &at), E_FAIL);
    EXPECT_EQ(s->Seek(Offset(-2), STREAM_SEEK_END, &at), S_OK);
    EXPECT_EQ(at.QuadPart, 6u);
    EXPECT_EQ(s->AddRef(), 2u);
    EXPECT_EQ(s->Release(), 1u);
    EXPECT_EQ(s->length(), 8u) << "a release with count 2 keeps the data";
    s->Release();
}

TEST(BlobStream, EncodeImageToMemoryAtAQuality) {
    // Red grows with x and green with y, because a flat picture would give the two qualities
    // little to differ in.
    Gdiplus::Bitmap bitmap(16, 16, Gdiplus::PixelFormat24bppRGB);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            bitmap.SetPixel(x, y,
                            Gdiplus::Color(255, static_cast<BYTE>(x * 16), static_cast<BYTE>(y * 16), 0));
    CLSID jpeg{};
    ASSERT_GE(FindImageEncoder(u"image/jpeg", &jpeg), 0);
    BYTE* low = nullptr;
    BYTE* high = nullptr;
    DWORD lowSize = 0, highSize = 0;
    ASSERT_TRUE(EncodeImageToMemory(jpeg, 5, &bitmap, &low, &lowSize));
    ASSERT_TRUE(EncodeImageToMemory(jpeg, 100, &bitmap, &high, &highSize));
    EXPECT_LT(lowSize, highSize) << "the quality reaches the encoder";
    EXPECT_EQ(low[0], 0xFF);
    EXPECT_EQ(low[1], 0xD8);

    // Bytes re-encoded as PNG read back at the same size.
    const CLSID& png = Gdiplus::GetPngEncoderClsid();
    BYTE* out = nullptr;
    DWORD outSize = 0;
    ASSERT_TRUE(ReencodeImage(high, highSize, nullptr, png, 90, &out, &outSize));
    EXPECT_EQ(out[1], 'P');
    // The stream frees this buffer, which is why low and high get a delete[] below and out does
    // not.
    auto* stream = new CSimpleBlobStream(out, outSize, 1); // owns the bytes
    std::unique_ptr<Gdiplus::Bitmap> back(Gdiplus::Bitmap::FromStream(stream));
    stream->Release();
    EXPECT_EQ(back->GetWidth(), 16u);
    delete[] low;
    delete[] high;

    // Bytes GDI+ cannot read give nothing.
    const BYTE junk[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // Both outputs start with other values to show that a failed call resets them.
    out = reinterpret_cast<BYTE*>(1);
    outSize = 5;
    EXPECT_FALSE(ReencodeImage(junk, 8, nullptr, png, 90, &out, &outSize));
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(outSize, 0u);

    // A failed save hands nothing out.
    const CLSID unknown{0x12345678, 0, 0, {0}};
    EXPECT_FALSE(EncodeImageToMemory(unknown, 50, &bitmap, &out, &outSize));
    EXPECT_EQ(out, nullptr);
}

} // namespace
