/*
 * Makes the byte-level parts of resource bodies: zero-terminated UTF-16 texts, padding, and
 * images. LoadPng decodes a file into top-down BGRA rows, and Dib writes those rows bottom-up
 * behind a 40-byte header.
 */
#include "tools/rescomp/script_binary.h"

#include "platform/win32/utf16.h"

#include <png.h>

namespace rescomp {

void PutText(std::vector<uint8_t>& out, const std::string& utf8) {
    for (char16_t c : platform::win32::wide::FromUtf8(utf8))
        AppendU16(out, c);
    AppendU16(out, 0);
}
void Align4(std::vector<uint8_t>& out) {
    while (out.size() % 4)
        out.push_back(0);
}

// The token only says which script position an error is reported at.
Pixels LoadPng(const std::string& path, const Token& at) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        throw ScriptError(at.file, at.line, "cannot read the PNG file \"" + path + "\"");
    // Set between the two libpng calls, so that the pixels are converted to four bytes each,
    // whatever the file holds.
    image.format = PNG_FORMAT_BGRA;
    // The bound keeps the 32-bit size sums from wrapping: 4096 * 4096 * 4 is 67108864. The image
    // is freed here because the finishing call, which would release it, is not reached.
    if (image.width == 0 || image.height == 0 || image.width > 4096 || image.height > 4096) {
        png_image_free(&image);
        throw ScriptError(at.file, at.line,
                          "the PNG file \"" + path + "\" is empty or larger than 4096 pixels");
    }
    Pixels p;
    p.width = image.width;
    p.height = image.height;
    p.bgra.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, p.bgra.data(), 0, nullptr))
        throw ScriptError(at.file, at.line, "cannot read the PNG file \"" + path + "\"");
    return p;
}

// A BITMAPINFOHEADER with 32-bit pixels bottom-up, and for icons the AND mask after them (the
// height counted twice, as icon images have it).
std::vector<uint8_t> Dib(const Pixels& p, bool icon) {
    std::vector<uint8_t> out;
    AppendU32(out, 40);
    AppendU32(out, p.width);
    AppendU32(out, icon ? 2 * p.height : p.height);
    AppendU16(out, 1);
    AppendU16(out, 32);
    AppendU32(out, 0);
    // One bit per pixel, rows padded to four bytes: a width of 33 gives (64 / 32) * 4 = 8.
    const uint32_t maskStride = ((p.width + 31) / 32) * 4;
    AppendU32(out, p.width * p.height * 4 + (icon ? maskStride * p.height : 0));
    AppendU32(out, 0);
    AppendU32(out, 0);
    AppendU32(out, 0);
    AppendU32(out, 0);
    for (uint32_t y = p.height; y-- > 0;)
        out.insert(out.end(), p.bgra.begin() + static_cast<ptrdiff_t>(y * p.width * 4),
                   p.bgra.begin() + static_cast<ptrdiff_t>((y + 1) * p.width * 4));
    if (icon) {
        for (uint32_t y = p.height; y-- > 0;) {
            std::vector<uint8_t> row(maskStride, 0);
            // Fully transparent pixels set their mask bit, leftmost pixel highest: x = 10 sets
            // 0x20 in row[1].
            for (uint32_t x = 0; x < p.width; ++x)
                if (p.bgra[(y * p.width + x) * 4 + 3] == 0)
                    row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
            out.insert(out.end(), row.begin(), row.end());
        }
    }
    return out;
}

} // namespace rescomp
