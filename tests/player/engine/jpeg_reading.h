// JPEG files decoded back with libjpeg, for the picture tests.
#pragma once

#include "platform/win32/base.h"

#include <string>
#include <vector>

#include <cstdio>
// The platform types already name INT32; libjpeg must not declare it again.
#define XMD_H
#include <jpeglib.h>

namespace wq5test {

// RGB pixels, row by row.
inline std::vector<BYTE> DecodeJpegRgb(const std::string& jpeg, UINT* width, UINT* height) {
    jpeg_decompress_struct info{};
    jpeg_error_mgr error{};
    info.err = jpeg_std_error(&error);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(jpeg.data()), jpeg.size());
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    *width = info.output_width;
    *height = info.output_height;
    std::vector<BYTE> pixels(size_t{*width} * *height * 3);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = pixels.data() + size_t{info.output_scanline} * *width * 3;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return pixels;
}

} // namespace wq5test
