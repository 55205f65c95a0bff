#include "engine/scene/imaging/image_codecs.h"
#include "platform/com/stream.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Gdiplus;

TEST(CodecLists, SystemCodecsWithPseudoEntriesInFront) {
    CqpImageDecoders plain;
    ASSERT_GE(plain.Count(), 5u);
    EXPECT_NE(plain.FindByFormatId(ImageFormatGIF), nullptr);
    CqpImageDecoders noGif(nullptr, nullptr, false, false);
    EXPECT_EQ(noGif.FindByFormatId(ImageFormatGIF), nullptr);
    EXPECT_EQ(noGif.Count(), plain.Count() - 1);

    CqpImageDecoders full(u"Windows Metafile", u"Enhanced Metafile", true, true);
    ASSERT_EQ(full.Count(), plain.Count() + 3);
    EXPECT_EQ(full.Entry(0).Clsid, kJpeg2000CodecClsid);
    EXPECT_EQ(full.Entry(0).FormatID, kJpeg2000CodecClsid);
    EXPECT_EQ(std::u16string(full.Entry(0).CodecName), u"JPEG2000");
    EXPECT_EQ(full.Entry(1).FormatID, ImageFormatWMF);
    EXPECT_EQ(std::u16string(full.Entry(1).FormatDescription), u"Windows Metafile");
    EXPECT_EQ(full.Entry(2).Clsid, kEmfPseudoCodecClsid);
    EXPECT_EQ(std::u16string(full.Entry(2).MimeType), u"image/emf");

    // "image/jpeg" finds the JPEG-2000 pseudo entry first.
    CLSID clsid{};
    ASSERT_TRUE(full.GetCodecByMimeType("image/jpeg", &clsid));
    EXPECT_EQ(clsid, kJpeg2000CodecClsid);
    ASSERT_TRUE(plain.GetCodecByMimeType("image/jpeg", &clsid));
    EXPECT_NE(clsid, kJpeg2000CodecClsid);
    EXPECT_FALSE(plain.GetCodecByMimeType("IMAGE/PNG", &clsid)); // case-sensitive
    EXPECT_FALSE(plain.GetCodecByMimeType(nullptr, &clsid));
}

TEST(CodecLists, LookupsByMimeType) {
    CqpImageEncoders encoders;
    CLSID png{};
    ASSERT_TRUE(encoders.GetCodecByMimeType("image/png", &png));
    EXPECT_EQ(GetPngEncoderClsid(), png);
    CLSID unchanged = kEmfPseudoCodecClsid;
    EXPECT_EQ(GetDecoderClsidByMimeType(&unchanged, "image/x-nothing"), &unchanged);
    EXPECT_EQ(unchanged, kEmfPseudoCodecClsid);
    CLSID bmp{};
    GetDecoderClsidByMimeType(&bmp, "image/bmp");
    EXPECT_EQ(bmp, encoders.FindByFormatId(ImageFormatBMP)->Clsid);
}

TEST(CodecLists, DialogFilters) {
    CqpImageDecoders decoders(u"WMF", nullptr, false, false);
    std::u16string open = u">";
    decoders.BuildOpenFilter(open, u"Pictures");
    std::u16string expected = u">Pictures";
    expected += u'\0';
    for (UINT i = 0; i < decoders.Count(); ++i) {
        if (i) expected += u';';
        expected += decoders.Entry(i).FilenameExtension;
    }
    expected += u'\0';
    EXPECT_EQ(open, expected);
    EXPECT_EQ(open.substr(10, 5), u"*.wmf");

    CqpImageEncoders encoders;
    std::u16string save;
    encoders.BuildSaveFilter(save, u"|");
    std::u16string want;
    for (UINT i = 0; i < encoders.Count(); ++i)
        want += std::u16string(encoders.Entry(i).FormatDescription) + u"|" +
                encoders.Entry(i).FilenameExtension + u"|";
    EXPECT_EQ(save, want);
}

// 1 x 1 pixel, three frames of 5/100 s, looped three times.
std::vector<BYTE> ThreeFrameGif() {
    std::vector<BYTE> g = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF};
    const BYTE loop[] = {0x21, 0xFF, 0x0B, 'N', 'E', 'T', 'S', 'C', 'A', 'P',
                         'E',  '2',  '.',  '0', 3,   1,   3,   0,   0};
    g.insert(g.end(), std::begin(loop), std::end(loop));
    for (int frame = 0; frame < 3; ++frame) {
        const BYTE f[] = {0x21, 0xF9, 4, 0, 5, 0, 0, 0, 0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 1, 0};
        g.insert(g.end(), std::begin(f), std::end(f));
    }
    g.push_back(0x3B);
    return g;
}

Image* ImageFromBytes(const std::vector<BYTE>& bytes) {
    IStream* stream = nullptr;
    EXPECT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &stream), S_OK);
    ULONG written = 0;
    stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written);
    LARGE_INTEGER zero{};
    stream->Seek(zero, STREAM_SEEK_SET, nullptr);
    Image* image = new Bitmap(stream);
    stream->Release();
    return image;
}

TEST(ImageWrapper, FramesDelaysAndLoopCount) {
    CqpImageWrapper wrapper(ImageFromBytes(ThreeFrameGif()), true);
    QpAnimationInfo info{};
    ASSERT_TRUE(wrapper.GetAnimationInfo(&info));
    EXPECT_EQ(info.frameCount, 3u);
    EXPECT_EQ(info.currentFrame, 0u);
    EXPECT_EQ(info.firstFrameDelay, 5u);
    EXPECT_EQ(info.loopCount, 3);
    EXPECT_EQ(wrapper.GetFrameDelay(100), 50u);
    EXPECT_TRUE(wrapper.NextFrame(false));
    EXPECT_TRUE(wrapper.NextFrame(false));
    EXPECT_FALSE(wrapper.NextFrame(false)); // on the last frame
    EXPECT_TRUE(wrapper.NextFrame(true));
    wrapper.GetAnimationInfo(&info);
    EXPECT_EQ(info.currentFrame, 0u);

    PropertyItem* item = nullptr;
    ASSERT_TRUE(wrapper.GetPropertyItem(PropertyTagLoopCount, &item, PropertyTagTypeShort));
    std::free(item);
    EXPECT_FALSE(wrapper.GetPropertyItem(PropertyTagLoopCount, &item, PropertyTagTypeLong));
    EXPECT_EQ(item, nullptr);

    // A still image: not animated, the default delay.
    wrapper.SetImage(new Bitmap(4, 4, PixelFormat32bppARGB), true);
    EXPECT_FALSE(wrapper.IsAnimated());
    EXPECT_EQ(wrapper.GetFrameDelay(100), 100u);
    EXPECT_FALSE(wrapper.NextFrame(true));
    EXPECT_FALSE(wrapper.GetPropertyItem(PropertyTagFrameDelay, &item));
}

TEST(ImageWrapper, ImagesNotOwnedAreLeftAlone) {
    auto image = std::make_unique<Bitmap>(2, 2, PixelFormat32bppARGB);
    {
        CqpImageWrapper wrapper(image.get(), false);
        wrapper.SetImage(image.get(), true); // the same image: nothing changes, still not owned
    }
    EXPECT_EQ(image->GetWidth(), 2u);
}

} // namespace
