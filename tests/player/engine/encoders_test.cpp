// The encoder helpers over the GDI+ encoder list: extensions matched as whole patterns, and the
// save dialog's filter text in the encoders' order.
#include "player/engine/player_engine.h"

#include "platform/gdiplus/gdiplus.h"

#include <gtest/gtest.h>

namespace {

TEST(Encoders, FindByExtension) {
    ImageEncoderList list;
    ASSERT_TRUE(GetImageEncoderList(&list));
    // Case does not matter, but the dot does, and a mere beginning such as ".jp" must not match
    // ".jpg" or ".jpeg".
    const struct {
        const char* extension;
        const GUID* format;
    } cases[] = {{".jpeg", &Gdiplus::ImageFormatJPEG},
                 {".JPG", &Gdiplus::ImageFormatJPEG},
                 {".jpe", &Gdiplus::ImageFormatJPEG},
                 {".png", &Gdiplus::ImageFormatPNG},
                 {".Tif", &Gdiplus::ImageFormatTIFF},
                 {".bmp", &Gdiplus::ImageFormatBMP},
                 {".jp", nullptr},
                 {".pn", nullptr},
                 {"jpg", nullptr},
                 {"", nullptr}};
    for (const auto& c : cases) {
        CLSID clsid{};
        const bool found = FindEncoderByExtension(list, c.extension, &clsid);
        EXPECT_EQ(found, c.format != nullptr) << c.extension;
        // A wrong result has been reported by now; going on would follow a null format.
        if (!found || !c.format) continue;
        bool matches = false;
        // The function returns an encoder's CLSID while the table names formats, so the encoder is
        // looked up again to compare its FormatID.
        for (UINT i = 0; i < list.count; ++i)
            if (list.Items()[i].Clsid == clsid) matches = list.Items()[i].FormatID == *c.format;
        EXPECT_TRUE(matches) << c.extension;
    }
    CLSID clsid{};
    // A list without entries finds nothing, even for an extension that was found above.
    EXPECT_FALSE(FindEncoderByExtension(ImageEncoderList{}, ".png", &clsid));
}

TEST(Encoders, FilterListsEveryEncoderInOrder) {
    ImageEncoderList list;
    ASSERT_TRUE(GetImageEncoderList(&list));
    // The starting text must survive, as the filter is appended. Each encoder adds its name and
    // its patterns, each followed by the separator, including the last.
    std::string text = "start|";
    BuildEncoderFilter(list, &text, '|');
    EXPECT_EQ(text, "start|BMP|*.BMP;*.DIB;*.RLE|JPEG|*.JPG;*.JPEG;*.JPE;*.JFIF|GIF|*.GIF|TIFF|*.TIF;*.TIFF|"
                    "PNG|*.PNG|");
}

} // namespace
