/*
 * Projects a scene's triangles and polylines through a View onto an oversized Canvas, then
 * averages that down to an 8-bit RGB Image, which the writers save as PNG, BMP or JPEG. The order
 * inside Render matters: the scene's extent fixes the scale, opaque triangles fill the depth
 * buffer, translucent ones blend against it, and edges are tested against it last. Depth grows
 * towards the viewer. The writers take Image.rgb as width * height * 3 bytes and report success as
 * a bool.
 */
#include "platform/nxopen/display/raster.h"

#include "platform/png/png_file.h"

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <limits>

// libjpeg needs FILE declared before it.
#include <jpeglib.h>

namespace nxshot {

namespace {

double Dot(const Vec3& a, const Vec3& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
// A vector of no length becomes +z instead of a division by zero, so callers always get something
// they can shade with.
Vec3 Norm(Vec3 v) {
    const double n = std::sqrt(Dot(v, v));
    return n > 0 ? Vec3{v[0] / n, v[1] / n, v[2] / n} : Vec3{0, 0, 1};
}

struct Canvas {
    int w, h;
    std::vector<double> depth;
    std::vector<Rgb> colour;
    // Depth starts at minus infinity, so the first opaque surface at a pixel passes the
    // nearer-than test whatever its z.
    Canvas(int width, int height)
        : w(width), h(height), depth(size_t(width) * height, -std::numeric_limits<double>::infinity()),
          colour(size_t(width) * height) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // NX's background: light grey-blue, darker at the bottom.
                const double t = double(y) / h;
                colour[size_t(y) * w + x] = {0.86 - 0.22 * t, 0.89 - 0.2 * t, 0.95 - 0.15 * t};
            }
    }
};

} // namespace

View Trimetric() {
    // NX's trimetric: x to the right and down, y to the right and up, z up.
    View v;
    const double a = 0.5 * std::sqrt(2.0);
    v.right = Norm({a, a, 0});
    v.towards = Norm({1, -1, 1.1});
    const Vec3& t = v.towards;
    const Vec3& r = v.right;
    // Takes out of right its part along towards, so that the cross product below gives a unit up
    // and the three rows are orthonormal. With these numbers the x axis lands at about (0.71,
    // -0.43) on the screen and y at (0.71, 0.43).
    v.right = Norm({r[0] - Dot(r, t) * t[0], r[1] - Dot(r, t) * t[1], r[2] - Dot(r, t) * t[2]});
    v.up = {t[1] * v.right[2] - t[2] * v.right[1], t[2] * v.right[0] - t[0] * v.right[2],
            t[0] * v.right[1] - t[1] * v.right[0]};
    return v;
}

Image Render(const Scene& scene, const View& view, int width, int height) {
    constexpr int kScale = 2;
    Canvas c(width * kScale, height * kScale);
    // The scene's extent on the screen, fitted with a margin.
    double lo[2] = {1e300, 1e300}, hi[2] = {-1e300, -1e300};
    auto extent = [&](const Vec3& p) {
        const double s[2] = {Dot(p, view.right), Dot(p, view.up)};
        for (int k = 0; k < 2; ++k)
            lo[k] = std::min(lo[k], s[k]), hi[k] = std::max(hi[k], s[k]);
    };
    for (const Triangle& t : scene.triangles)
        for (const Vec3& p : t.p)
            extent(p);
    for (const Polyline& line : scene.edges)
        for (const Vec3& p : line.points)
            extent(p);
    // An empty scene never calls extent and leaves lo above hi; a box from -1 to 1 keeps span
    // finite, and the background is still drawn.
    if (lo[0] > hi[0]) lo[0] = lo[1] = -1, hi[0] = hi[1] = 1;
    const double zoom = view.zoom > 0 && std::isfinite(view.zoom) ? view.zoom : 1;
    // Model units per canvas pixel, from the tighter of the two directions so that both fit. An
    // extent of 100 by 50 on an 800 by 600 canvas gives max(0.125, 0.083) * 1.12 = 0.14, so the
    // scene covers about 714 of the 800 pixels; a zoom of 2 halves span.
    const double span = std::max((hi[0] - lo[0]) / c.w, (hi[1] - lo[1]) / c.h) * 1.12 / zoom;
    const double cx = (lo[0] + hi[0]) / 2 + view.pan[0], cy = (lo[1] + hi[1]) / 2 + view.pan[1];
    // Canvas coordinates: y is flipped because rows run downwards, and depth is divided by span
    // too, so that z is in canvas pixels like x and y.
    auto screen = [&](const Vec3& p) {
        return Vec3{(Dot(p, view.right) - cx) / span + c.w / 2.0, c.h / 2.0 - (Dot(p, view.up) - cy) / span,
                    Dot(p, view.towards) / span};
    };
    // The light is built from the view's own rows, a little above and to the right of the viewer,
    // so it turns with the view.
    const Vec3 key = Norm({0.3 * view.right[0] + 0.6 * view.up[0] + view.towards[0],
                           0.3 * view.right[1] + 0.6 * view.up[1] + view.towards[1],
                           0.3 * view.right[2] + 0.6 * view.up[2] + view.towards[2]});
    // Opaque triangles first; translucent ones are blended over them and leave the depth alone.
    std::vector<const Triangle*> order;
    for (const Triangle& t : scene.triangles)
        if (t.opacity >= 1) order.push_back(&t);
    for (const Triangle& t : scene.triangles)
        if (t.opacity < 1) order.push_back(&t);
    for (const Triangle* tp : order) {
        const Triangle& t = *tp;
        const Vec3 s[3] = {screen(t.p[0]), screen(t.p[1]), screen(t.p[2])};
        const double area =
            (s[1][0] - s[0][0]) * (s[2][1] - s[0][1]) - (s[2][0] - s[0][0]) * (s[1][1] - s[0][1]);
        // This is twice the signed area. Triangles seen edge-on are dropped before the divisions
        // below; a negative area is fine, since the sign cancels in the weights and both windings
        // are drawn.
        if (std::abs(area) < 1e-12) continue;
        const int x0 = std::max(0, int(std::floor(std::min({s[0][0], s[1][0], s[2][0]}))));
        const int x1 = std::min(c.w - 1, int(std::ceil(std::max({s[0][0], s[1][0], s[2][0]}))));
        const int y0 = std::max(0, int(std::floor(std::min({s[0][1], s[1][1], s[2][1]}))));
        const int y1 = std::min(c.h - 1, int(std::ceil(std::max({s[0][1], s[1][1], s[2][1]}))));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const double px = x + 0.5, py = y + 0.5;
                // Barycentric weights of the pixel's centre. For corners (0,0), (4,0), (0,4) the
                // area is 16, and the centre (0.5, 0.5) gets w0 = (12.25 - 0.25) / 16 = 0.75 and
                // w1 = w2 = 0.125.
                const double w0 = ((s[1][0] - px) * (s[2][1] - py) - (s[2][0] - px) * (s[1][1] - py)) / area;
                const double w1 = ((s[2][0] - px) * (s[0][1] - py) - (s[0][0] - px) * (s[2][1] - py)) / area;
                const double w2 = 1 - w0 - w1;
                // A weight of exactly 0 counts as inside, so neighbours sharing an edge leave no
                // gap along it.
                if (w0 < 0 || w1 < 0 || w2 < 0) continue;
                const double z = w0 * s[0][2] + w1 * s[1][2] + w2 * s[2][2];
                const size_t i = size_t(y) * c.w + x;
                if (z <= c.depth[i]) continue;
                const double opacity = std::clamp(t.opacity, 0.0, 1.0);
                // Since translucent faces write no depth, translucent faces and edges behind them
                // still show through.
                if (opacity >= 1) c.depth[i] = z;
                Vec3 n = Norm({w0 * t.n[0][0] + w1 * t.n[1][0] + w2 * t.n[2][0],
                               w0 * t.n[0][1] + w1 * t.n[1][1] + w2 * t.n[2][1],
                               w0 * t.n[0][2] + w1 * t.n[1][2] + w2 * t.n[2][2]});
                if (Dot(n, view.towards) < 0) n = {-n[0], -n[1], -n[2]}; // the inside of an open mesh
                const double diffuse = std::max(0.0, Dot(n, key));
                const double fill = std::max(0.0, Dot(n, view.towards));
                const Vec3 h =
                    Norm({key[0] + view.towards[0], key[1] + view.towards[1], key[2] + view.towards[2]});
                const double specular = std::pow(std::max(0.0, Dot(n, h)), 40) * 0.35;
                // Ambient, key and viewer light scale the face's colour, and the highlight is
                // added as white. A face square to the viewer gets 0.22 + 0.58 * 0.83 + 0.25,
                // about 0.95, of its colour; the cap keeps the sum within 1.
                for (int k = 0; k < 3; ++k)
                    c.colour[i][k] =
                        (1 - opacity) * c.colour[i][k] +
                        opacity *
                            std::min(1.0, t.colour[k] * (0.22 + 0.58 * diffuse + 0.25 * fill) + specular);
            }
    }
    // Edges: dark, over the faces they lie on (a little depth slack), about 1.5 pixels wide.
    const double slack = 2.0;
    for (const Polyline& line : scene.edges) {
        // Radius in canvas pixels of the disc stamped along the line: a width of 1 gives a disc 3
        // canvas pixels across, which is 1.5 in the finished picture.
        const int reach = std::max(1, int(std::lround(line.width)));
        for (size_t k = 0; k + 1 < line.points.size(); ++k) {
            const Vec3 a = screen(line.points[k]), b = screen(line.points[k + 1]);
            const double len = std::hypot(b[0] - a[0], b[1] - a[1]);
            // Two stamps per canvas pixel leave no holes; at least one step keeps the division
            // below defined for a segment seen end-on.
            const int steps = std::max(1, int(std::ceil(len * 2)));
            for (int s = 0; s <= steps; ++s) {
                const double f = double(s) / steps;
                const double x = a[0] + (b[0] - a[0]) * f, y = a[1] + (b[1] - a[1]) * f,
                             z = a[2] + (b[2] - a[2]) * f;
                for (int dy = -reach; dy <= reach; ++dy)
                    for (int dx = -reach; dx <= reach; ++dx) {
                        if (dx * dx + dy * dy > reach * reach) continue;
                        const int px = int(x) + dx, py = int(y) + dy;
                        if (px < 0 || py < 0 || px >= c.w || py >= c.h) continue;
                        const size_t i = size_t(py) * c.w + px;
                        if (!line.onTop && z + slack < c.depth[i]) continue;
                        // Edges leave the depth as it is, so where two visible lines cross, the
                        // later one in the scene wins.
                        c.colour[i] = line.colour;
                    }
            }
        }
    }
    Image out;
    out.width = width;
    out.height = height;
    out.rgb.resize(size_t(width) * height * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int k = 0; k < 3; ++k) {
                double sum = 0;
                for (int sy = 0; sy < kScale; ++sy)
                    for (int sx = 0; sx < kScale; ++sx)
                        sum += c.colour[size_t(y * kScale + sy) * c.w + x * kScale + sx][k];
                // The mean of the 2 by 2 block, rounded: samples 1, 1, 0, 0 give 127.5, stored as
                // 128. Colours must stay within 0..1 to fit the byte.
                out.rgb[(size_t(y) * width + x) * 3 + k] =
                    uint8_t(std::lround(255 * sum / (kScale * kScale)));
            }
    return out;
}

bool WritePng(const Image& image, const std::string& path) {
    return platform::png::WriteRgbFile(path, image.width, image.height, image.rgb.data());
}

namespace {
// Writes the lowest byte first whatever the host's byte order: 2835 (0x0B13) in 4 bytes becomes 13
// 0B 00 00.
void PutLe(std::vector<uint8_t>& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}
} // namespace

bool WriteBmp(const Image& image, const std::string& path) {
    if (image.width <= 0 || image.height <= 0) return false;
    // BMP rows are padded to a multiple of 4 bytes: a width of 5 needs 15 and takes 16, a width of
    // 4 stays at 12.
    const uint32_t row = (static_cast<uint32_t>(image.width) * 3 + 3) & ~3u;
    const uint32_t pixels = row * static_cast<uint32_t>(image.height);
    std::vector<uint8_t> out;
    out.reserve(54 + pixels);
    out.push_back('B');
    out.push_back('M');
    // The field order and sizes from here are fixed by the format: a 14-byte file header and a
    // 40-byte info header, hence pixels starting at byte 54.
    PutLe(out, 54 + pixels, 4);
    PutLe(out, 0, 4);
    PutLe(out, 54, 4);
    PutLe(out, 40, 4);
    PutLe(out, static_cast<uint32_t>(image.width), 4);
    PutLe(out, static_cast<uint32_t>(image.height), 4); // positive: bottom row first
    PutLe(out, 1, 2);
    PutLe(out, 24, 2);
    PutLe(out, 0, 4);
    PutLe(out, pixels, 4);
    PutLe(out, 2835, 4); // 72 dpi
    PutLe(out, 2835, 4);
    PutLe(out, 0, 4);
    PutLe(out, 0, 4);
    for (int y = image.height - 1; y >= 0; --y) {
        const uint8_t* p = image.rgb.data() + size_t(y) * image.width * 3;
        for (int x = 0; x < image.width; ++x) {
            // BMP stores blue, green, red, the reverse of Image.
            out.push_back(p[3 * x + 2]);
            out.push_back(p[3 * x + 1]);
            out.push_back(p[3 * x]);
        }
        for (uint32_t pad = static_cast<uint32_t>(image.width) * 3; pad < row; ++pad)
            out.push_back(0);
    }
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool written = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    // The file is closed even after a short write, and a failed close counts as failure because
    // buffered bytes may be written out then.
    return std::fclose(f) == 0 && written;
}

namespace {
// libjpeg reports fatal errors through a callback that must not return.
struct JpegError {
    // Must stay the first member: JpegFailed casts libjpeg's pointer to it back to the whole
    // JpegError.
    jpeg_error_mgr base;
    jmp_buf jump;
};
void JpegFailed(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}
} // namespace

bool WriteJpeg(const Image& image, const std::string& path, int quality) {
    if (image.width <= 0 || image.height <= 0) return false;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    jpeg_compress_struct info{};
    JpegError error{};
    info.err = jpeg_std_error(&error.base);
    error.base.error_exit = JpegFailed;
    // Set before jpeg_create_compress, which can itself fail. The zeroed info makes destroying it
    // valid even then, and f is not changed after this point, so its value survives the jump.
    if (setjmp(error.jump)) {
        jpeg_destroy_compress(&info);
        std::fclose(f);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, f);
    info.image_width = static_cast<JDIMENSION>(image.width);
    info.image_height = static_cast<JDIMENSION>(image.height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // Needs in_color_space and input_components already set, and resets the quality, so
    // jpeg_set_quality has to follow it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, std::clamp(quality, 1, 100), TRUE);
    jpeg_start_compress(&info, TRUE);
    // jpeg_write_scanlines advances next_scanline, which both ends the loop and selects the row.
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(image.rgb.data() + size_t(info.next_scanline) * image.width * 3);
        jpeg_write_scanlines(&info, &row, 1);
    }
    // Writes the remaining data to f but does not close it, so the result still depends on fclose.
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return std::fclose(f) == 0;
}

} // namespace nxshot
