/*
 * Turns pictures held as ARGB values into PNG files and test verdicts. A test typically reads a
 * picture, makes a mask with a predicate and checks that mask against a rectangle, or compares
 * single colours within a tolerance. Saving enlarges the picture, resolves the output folder from
 * the environment and passes the result to the PNG writer. Pixels are stored row by row from the
 * top without padding, so a pixel's index is y * width + x throughout.
 */
#include "tests/support/pixels.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace wq5test {

bool WritePng(const std::string& path, UINT width, UINT height, const std::vector<D3DCOLOR>& pixels) {
    // Too few pixels are refused before the file is opened, so an existing file is not truncated;
    // surplus pixels are ignored.
    if (pixels.size() < static_cast<size_t>(width) * height) return false;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = false;
    // libpng reports errors by jumping back to this setjmp, which then returns nonzero. The block
    // is left out, ok stays false, and the cleanup below still runs.
    if (png && info && !setjmp(png_jmpbuf(png))) {
        png_init_io(png, file);
        png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        std::vector<png_byte> row(static_cast<size_t>(width) * 4);
        for (UINT y = 0; y < height; ++y) {
            for (UINT x = 0; x < width; ++x) {
                const D3DCOLOR c = pixels[static_cast<size_t>(y) * width + x];
                // PNG wants the bytes in the order R, G, B, A, whatever the machine's byte order:
                // 0x80FF4000 is written as FF 40 00 80.
                row[x * 4 + 0] = static_cast<png_byte>(c >> 16);
                row[x * 4 + 1] = static_cast<png_byte>(c >> 8);
                row[x * 4 + 2] = static_cast<png_byte>(c);
                row[x * 4 + 3] = static_cast<png_byte>(c >> 24);
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
        ok = true;
    }
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    // fclose stands first so that the file is closed even after a failure. Its result counts
    // because buffered data may only reach the disk here.
    return std::fclose(file) == 0 && ok;
}

std::string RenderPath(const std::string& name) {
    std::filesystem::path folder;
    // A variable that is set but empty counts as unset. With neither variable usable, the folder
    // is "wq5-renders" under the system's temporary directory.
    if (const char* dir = std::getenv("WQ5_RENDER_DIR"); dir && *dir)
        folder = dir;
    else if (const char* tmp = std::getenv("WQ5_TEST_TMP"); tmp && *tmp)
        folder = std::filesystem::path(tmp) / "renders";
    else
        folder = std::filesystem::temp_directory_path() / "wq5-renders";
    // A folder that cannot be made is not reported here; it shows when WritePng fails to open its
    // file.
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    return (folder / name).string();
}

::testing::AssertionResult NearColour(D3DCOLOR expected, D3DCOLOR actual, int tolerance, bool ignoreAlpha) {
    // Channels are compared from blue upwards, and stopping at bit 24 leaves alpha out. With a
    // tolerance of 2, channel values 0x10 and 0x12 match but 0x10 and 0x13 do not.
    for (int shift = 0; shift < (ignoreAlpha ? 24 : 32); shift += 8) {
        const int e = static_cast<int>((expected >> shift) & 0xFF),
                  a = static_cast<int>((actual >> shift) & 0xFF);
        if (std::abs(e - a) > tolerance) {
            char text[64];
            std::snprintf(text, sizeof text, "expected %08x, got %08x", static_cast<unsigned>(expected),
                          static_cast<unsigned>(actual));
            return ::testing::AssertionFailure() << text;
        }
    }
    return ::testing::AssertionSuccess();
}

// Values outside 0 to 1 are clamped, and a NaN becomes 0 because fmax returns its other argument.
// For example, 0.5 gives 127.5, which rounds to 128 (0x80).
D3DCOLOR ColourOf(float r, float g, float b, float a) {
    auto channel = [](float v) {
        const float c = std::round(std::fmin(std::fmax(v, 0.0f), 1.0f) * 255.0f);
        return static_cast<D3DCOLOR>(c);
    };
    return channel(a) << 24 | channel(r) << 16 | channel(g) << 8 | channel(b);
}

std::vector<bool> Picture::Mask(const std::function<bool(D3DCOLOR)>& test) const {
    std::vector<bool> mask(pixels.size());
    for (size_t i = 0; i < pixels.size(); ++i)
        mask[i] = test(pixels[i]);
    return mask;
}

::testing::AssertionResult Picture::Covers(const std::vector<bool>& mask, const RECT& rect) const {
    // The mask must have one entry per pixel of this picture. The rectangle 2, 1, 4, 3 expects
    // exactly the four pixels with x 2 to 3 and y 1 to 2. Parts of a rectangle beyond the picture
    // are not checked, and the first mismatch ends the search.
    for (UINT y = 0; y < height; ++y)
        for (UINT x = 0; x < width; ++x) {
            const bool inside = static_cast<LONG>(x) >= rect.left && static_cast<LONG>(x) < rect.right &&
                                static_cast<LONG>(y) >= rect.top && static_cast<LONG>(y) < rect.bottom;
            if (mask[static_cast<size_t>(y) * width + x] != inside)
                return ::testing::AssertionFailure()
                       << "pixel " << x << ", " << y << (inside ? " is not covered" : " is covered")
                       << std::hex << " (" << At(x, y) << ")";
        }
    return ::testing::AssertionSuccess();
}

bool Picture::Save(const std::string& name, UINT scale, bool opaque) const {
    // A scale of 0 is treated as 1, which also keeps the divisions below valid. Each output pixel
    // takes its source by integer division: at scale 3, output column 4 shows source column 1.
    scale = std::max(scale, 1u);
    std::vector<D3DCOLOR> out(static_cast<size_t>(width) * height * scale * scale);
    for (UINT y = 0; y < height * scale; ++y)
        for (UINT x = 0; x < width * scale; ++x)
            out[static_cast<size_t>(y) * width * scale + x] =
                At(x / scale, y / scale) | (opaque ? 0xFF000000 : 0);
    return WritePng(RenderPath(name), width * scale, height * scale, out);
}

} // namespace wq5test
