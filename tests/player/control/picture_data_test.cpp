// The picture export's pure parts: the view window brought to a picture's aspect, and the "data:"
// URLs the control reads (what makes one a picture and what refuses it).
#include "player/control/picture_export.h"
#include "player/engine/player_engine.h"
#include "tests/player/control/support.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

TEST(PictureViewWindow, TheShortSideGrowsAboutItsMiddleAndTheFullWindowIsTheOldOne) {
    struct Case {
        ViewExtents window;
        int width, height;
        ViewExtents fitted;
    };
    const Case cases[] = {
        {{-2, 2, 1, -1}, 400, 100, {-4, 4, 1, -1}}, // a wider picture: the window grows sideways
        {{-2, 2, 1, -1}, 100, 100, {-2, 2, 2, -2}}, // a square picture of a wide window: taller
        {{-1, 1, 2, -2}, 200, 100, {-4, 4, 2, -2}}, // a wide picture of a tall window: wider
        {{0, 4, 3, 1}, 200, 100, {0, 4, 3, 1}},     // the same aspect stays
    };
    for (const Case& c : cases) {
        ViewDesc desc{};
        desc.extents = c.window;
        player::FitViewWindow(desc, c.width, c.height);
        SCOPED_TRACE(c.width);
        EXPECT_FLOAT_EQ(desc.baseExtents.left, c.window.left);
        EXPECT_FLOAT_EQ(desc.baseExtents.top, c.window.top);
        EXPECT_FLOAT_EQ(desc.extents.left, c.fitted.left);
        EXPECT_FLOAT_EQ(desc.extents.right, c.fitted.right);
        EXPECT_FLOAT_EQ(desc.extents.top, c.fitted.top);
        EXPECT_FLOAT_EQ(desc.extents.bottom, c.fitted.bottom);
    }
}

TEST(PictureDataUrls, OnlyBase64OfAnEncodersTypeGivesBytes) {
    // "AQID" is the bytes 1, 2, 3.
    struct Case {
        const char* url;
        bool accepted;
        size_t size;
    };
    const Case cases[] = {
        {"data:image/png;base64,AQID", true, 3},
        {"data:image/png;base64, AQ\r\nID\t", true, 3}, // white space anywhere
        {"data:image/png;base64,AQ==", true, 1},        // padding
        {"data:image/png;base64,AQI= ", true, 2},
        {"data:image/png;base64,", true, 0},
        {"data:image/png;base64,AQ*D", false, 0},     // outside the alphabet
        {"data:image/png;base64,AQ==AQID", false, 0}, // data after the padding
        {"data:image/png;base64,A===", false, 0},     // three padding characters
        {"data:image/x-icon;base64,AQID", false, 0},  // no encoder has the type
        {"data:PNG;base64,AQID", false, 0},           // types compare exactly
        {"data:image/png,AQID", false, 0},            // not Base64
        {"data:image/png;charset=x;base64,AQID", false, 0},
        {"data:image/png", false, 0},
        {"image/png;base64,AQID", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        std::string mime;
        const auto bytes = player::DecodeDataUrlBytes(c.url, &mime);
        ASSERT_EQ(bytes.has_value(), c.accepted);
        if (!bytes) continue;
        EXPECT_EQ(mime, "image/png");
        EXPECT_EQ(bytes->size(), c.size);
        for (size_t i = 0; i < bytes->size(); ++i)
            EXPECT_EQ((*bytes)[i], i + 1);
    }
    // Bytes that are no picture give no picture.
    EXPECT_EQ(player::DecodeDataUrlImage("data:image/png;base64,AQID"), nullptr);
}

TEST(PictureDataUrls, AnEncodedPictureDecodesToItsPixels) {
    Gdiplus::Bitmap picture(3, 2, Gdiplus::PixelFormat32bppARGB);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            picture.SetPixel(x, y,
                             Gdiplus::Color(static_cast<BYTE>(x == 0 ? 0 : 255), static_cast<BYTE>(40 * x),
                                            static_cast<BYTE>(100 * y), 7));
    for (const char* type : {"image/png", "image/bmp", "image/tiff"}) {
        SCOPED_TRACE(type);
        CLSID encoder{};
        ASSERT_TRUE(player::FindEncoderByMimeType(type, &encoder));
        EXPECT_EQ(player::EncoderMimeType(encoder), type);
        const auto url = player::EncodeImageAsDataUrl(&picture, encoder);
        ASSERT_TRUE(url);
        EXPECT_EQ(url->rfind(std::string("data:") + type + ";base64,", 0), 0u);
        std::unique_ptr<Gdiplus::Bitmap> back(player::DecodeDataUrlImage(*url));
        ASSERT_NE(back, nullptr);
        ASSERT_EQ(back->GetWidth(), 3u);
        ASSERT_EQ(back->GetHeight(), 2u);
        Gdiplus::Color colour;
        back->GetPixel(2, 1, &colour);
        EXPECT_EQ(colour.GetR(), 80);
        EXPECT_EQ(colour.GetG(), 100);
        EXPECT_EQ(colour.GetB(), 7);
    }
    const CLSID unknown{0x12345678, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
    EXPECT_FALSE(player::EncodeImageAsDataUrl(&picture, unknown));
}

// Before the control runs, a picture URL waits for the start; one that is no picture is refused.
TEST(PictureDataUrls, ABackgroundUrlBeforeTheStartIsKeptForItAndABadOneRefused) {
    auto control = playertest::NewControl();
    Gdiplus::Bitmap picture(2, 2, Gdiplus::PixelFormat24bppRGB);
    CLSID encoder{};
    ASSERT_TRUE(player::FindEncoderByMimeType("image/png", &encoder));
    const auto url = player::EncodeImageAsDataUrl(&picture, encoder);
    ASSERT_TRUE(url);
    const std::u16string wide(url->begin(), url->end());
    BSTR good = SysAllocString(wide.c_str()), bad = SysAllocString(u"data:image/png;base64,AQ*D");
    EXPECT_EQ(control->put_BackPictureURL(good), S_OK);
    EXPECT_EQ(control->put_BackPictureURL(bad), E_INVALIDARG);
    BSTR kept = nullptr;
    EXPECT_EQ(control->get_BackPictureURL(&kept), S_OK);
    EXPECT_EQ(SysStringLen(kept), 0u);
    SysFreeString(kept);
    SysFreeString(good);
    SysFreeString(bad);
}

} // namespace
