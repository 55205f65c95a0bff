// A small software renderer for nxshot: triangles shaded with a z-buffer, edges drawn over
// them, orthographic, antialiased by drawing at twice the size.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace nxshot {

using Vec3 = std::array<double, 3>;
using Rgb = std::array<double, 3>; // 0..1

struct Triangle {
    std::array<Vec3, 3> p;
    std::array<Vec3, 3> n;
    Rgb colour;
    double opacity = 1; // below 1: blended over what lies behind
    // Which body of the scene (in the order it was added) and which of its faces the triangle
    // belongs to; -1 for none.
    int body = -1, face = -1;
};

struct Polyline {
    std::vector<Vec3> points;
    Rgb colour{0.08, 0.08, 0.1};
    bool onTop = false;       // drawn over the faces in front of it (datums, ports)
    int body = -1, edge = -1; // the body of the scene and its edge the line draws; -1 for none
    double width = 1;         // in pixels
};

struct Scene {
    std::vector<Triangle> triangles;
    std::vector<Polyline> edges;
    int bodies = 0; // bodies added so far
};

// View rows: screen right, screen up, towards the viewer. The scene is fitted into the picture,
// then magnified by zoom about its middle moved by pan (model units along right and up).
struct View {
    Vec3 right{1, 0, 0}, up{0, 1, 0}, towards{0, 0, 1};
    double zoom = 1;
    double pan[2] = {0, 0};
};
View Trimetric();

struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb; // row by row, top first
};

Image Render(const Scene& scene, const View& view, int width, int height);
bool WritePng(const Image& image, const std::string& path);
// A 24-bit uncompressed Windows bitmap.
bool WriteBmp(const Image& image, const std::string& path);
// A baseline JPEG of the quality 1 to 100.
bool WriteJpeg(const Image& image, const std::string& path, int quality = 90);

} // namespace nxshot
