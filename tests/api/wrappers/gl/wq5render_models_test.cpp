// Models as wq5render shows them: the same textured plaque written as COLLADA (Z up and Y up),
// DirectX and 3D Studio comes out the same way round; a fitted view shows a model of 1 mm and one
// of 10 km; the six views along the axes work; and what a load leaves out is said on stderr.
#include "platform/d3d9/gl/opengl.h"
#include "platform/gdiplus/gdiplus.h"
#include "tests/support/shell_run.h"
#include "tests/support/temp_dir.h"
#include "tests/support/zip_writer.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Builds small models in memory, writes them to a temporary directory, runs wq5render on them
// through the shell and judges the exit code, the messages and the PNG it made. The plaque's
// corners and texture coordinates are held once and each writer converts them to its format's
// axes, so one set of expectations fits every file. Tests first find the box of drawn pixels and
// then sample at fractions of it, which keeps them independent of scale and margin. Standard error
// is merged into the captured output so that messages can be searched there. Without OpenGL the
// tests are skipped.
wq5test::ShellRun Wq5Render(const std::string& arguments) {
    return wq5test::RunShell(std::string(WQ5RENDER_PATH) + " " + arguments + " 2>&1");
}

class Picture {
public:
    explicit Picture(const fs::path& file) {
        // Each byte of the path becomes one UTF-16 unit, which is right for ASCII paths. The cast
        // through unsigned char stops sign extension: where char is signed, 0xE9 would otherwise
        // become 0xFFE9.
        std::u16string name;
        for (char c : file.string())
            name.push_back(char16_t(static_cast<unsigned char>(c)));
        bitmap_ = std::make_unique<Gdiplus::Bitmap>(name.c_str());
    }
    bool Ok() const { return bitmap_->GetLastStatus() == Gdiplus::Ok; }
    int Width() const { return int(bitmap_->GetWidth()); }
    int Height() const { return int(bitmap_->GetHeight()); }
    Gdiplus::Color At(int x, int y) const {
        Gdiplus::Color c;
        bitmap_->GetPixel(x, y, &c);
        return c;
    }
    // The box of the pixels that differ from the top-left corner: what was drawn.
    bool DrawnBox(int* x0, int* y0, int* x1, int* y1) const {
        // The corner stands for the whole background, so the background must be one flat colour
        // and the model must not reach the corner. A gradient would count as drawn.
        const uint32_t background = At(0, 0).GetValue();
        *x0 = Width(), *y0 = Height(), *x1 = -1, *y1 = -1;
        // The box starts inside out, so the first differing pixel sets all four sides. Both ends
        // are inclusive: a shape 10 pixels wide gives x1 - x0 = 9.
        for (int y = 0; y < Height(); ++y)
            for (int x = 0; x < Width(); ++x)
                if (At(x, y).GetValue() != background) {
                    *x0 = std::min(*x0, x), *y0 = std::min(*y0, y);
                    *x1 = std::max(*x1, x), *y1 = std::max(*y1, y);
                }
        // With no differing pixel x1 is still -1, and the box must not be used.
        return *x1 >= 0;
    }

private:
    std::unique_ptr<Gdiplus::Bitmap> bitmap_;
};

// Does nothing unless WQ5_RENDER_DIR is set. An earlier picture of the same name is overwritten; a
// failed copy throws and so fails the test.
void KeepRender(const fs::path& png, const std::string& name) {
    if (const char* renders = std::getenv("WQ5_RENDER_DIR")) {
        fs::create_directories(renders);
        fs::copy_file(png, fs::path(renders) / name, fs::copy_options::overwrite_existing);
    }
}

// The texture: four quadrants, red top left, green top right, blue bottom left, yellow bottom
// right, as a 24-bit BMP (rows stored bottom up).
std::string QuadrantBmp() {
    // A BMP row is padded to a multiple of four bytes. At 64 pixels a row is 192 bytes and needs
    // no padding, so another size must keep n * 3 divisible by four or the rows shift.
    constexpr int n = 64;
    std::string bmp(54 + n * n * 3, '\0');
    // BMP numbers are little-endian, so the lowest byte goes first whatever the host's byte order.
    const auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bmp[at + i] = char(v >> (8 * i));
    };
    bmp[0] = 'B', bmp[1] = 'M';
    put32(2, uint32_t(bmp.size()));
    // The pixels start after the 14-byte file header and the 40-byte info header, at 54.
    put32(10, 54);
    put32(14, 40);
    put32(18, n);
    // A positive height means rows are stored bottom up, which the loop below relies on.
    put32(22, n);
    // One plane and 24 bits per pixel, both 16-bit fields whose high bytes stay zero from the
    // string's fill.
    bmp[26] = 1, bmp[28] = 24;
    for (int row = 0; row < n; ++row) { // row 0 is the bottom one
        for (int x = 0; x < n; ++x) {
            const bool top = row >= n / 2, left = x < n / 2;
            // Red is set in two quadrants: alone at the top left, and with green at the bottom
            // right, which makes yellow there.
            const uint8_t r = (top && left) || (!top && !left) ? 255 : 0;
            const uint8_t g = !left ? 255 : 0;
            const uint8_t b = !top && left ? 255 : 0;
            const size_t at = 54 + size_t(row * n + x) * 3;
            // A 24-bit BMP stores blue first, then green, then red.
            bmp[at] = char(b), bmp[at + 1] = char(g), bmp[at + 2] = char(r);
        }
    }
    return bmp;
}

// The plaque, in a right-handed world with z up: 2 wide along x, 1 high along z, facing -y;
// corners bottom left, bottom right, top right, top left, with their texture coordinates (v up).
const std::array<std::array<float, 3>, 4> kPlaque = {{{0, 0, 0}, {2, 0, 0}, {2, 0, 1}, {0, 0, 1}}};
// Entry i belongs to corner i of kPlaque, so the writers can use one index for both. Each corner
// has its own pair, so a mirrored or turned plaque shows its colours in other places.
const std::array<std::array<float, 2>, 4> kPlaqueUv = {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}};

// Separators go between the values, not after the last, so callers add their format's own ending.
// %g keeps six significant digits, ample for the plaque's 0, 1 and 2 but not for large
// coordinates.
std::string Numbers(const std::vector<float>& values, const char* separator = " ") {
    std::string text;
    for (size_t i = 0; i < values.size(); ++i) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%g", double(values[i]));
        text += (i ? separator : "") + std::string(buffer);
    }
    return text;
}

// As COLLADA, with the document's up axis: Y up documents hold (x, z, -y); the node places it
// with the transform.
std::string PlaqueDae(bool yUp, const std::string& transform = "") {
    std::vector<float> positions, uv;
    for (const auto& p : kPlaque) {
        // The corner (2, 0, 1) becomes (2, 1, -0) with Y up. The negative zero is written as "-0",
        // which reads back as zero.
        const std::vector<float> q =
            yUp ? std::vector<float>{p[0], p[2], -p[1]} : std::vector<float>{p[0], p[1], p[2]};
        positions.insert(positions.end(), q.begin(), q.end());
    }
    for (const auto& t : kPlaqueUv)
        uv.insert(uv.end(), t.begin(), t.end());
    // The texture is reached through a chain of ids: symbol m is bound to mat, which uses fx,
    // whose samp leads by surf and img to the file. A broken link would lose the picture. Both
    // inputs have offset 0, so each index picks a position and its texture coordinate together.
    // The triangles run counter-clockwise seen from -y, which makes that side the front.
    return std::string(
               "<?xml version=\"1.0\"?><COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" "
               "version=\"1.4.1\"><asset><up_axis>") +
           (yUp ? "Y_UP" : "Z_UP") +
           "</up_axis></asset>"
           "<library_images><image id=\"img\"><init_from>quadrants.bmp</init_from></image></library_images>"
           "<library_effects><effect id=\"fx\"><profile_COMMON>"
           "<newparam sid=\"surf\"><surface type=\"2D\"><init_from>img</init_from></surface></newparam>"
           "<newparam sid=\"samp\"><sampler2D><source>surf</source></sampler2D></newparam>"
           "<technique sid=\"t\"><lambert><diffuse><texture texture=\"samp\" texcoord=\"uv\"/></diffuse>"
           "</lambert></technique></profile_COMMON></effect></library_effects>"
           "<library_materials><material id=\"mat\"><instance_effect "
           "url=\"#fx\"/></material></library_materials>"
           "<library_geometries><geometry id=\"g\" name=\"plaque\"><mesh>"
           "<source id=\"pos\"><float_array id=\"pa\" count=\"12\">" +
           Numbers(positions) +
           "</float_array><technique_common><accessor source=\"#pa\" count=\"4\" stride=\"3\"/>"
           "</technique_common></source>"
           "<source id=\"tex\"><float_array id=\"ta\" count=\"8\">" +
           Numbers(uv) +
           "</float_array><technique_common><accessor source=\"#ta\" count=\"4\" stride=\"2\"/>"
           "</technique_common></source>"
           "<vertices id=\"v\"><input semantic=\"POSITION\" source=\"#pos\"/></vertices>"
           "<triangles count=\"2\" material=\"m\"><input semantic=\"VERTEX\" source=\"#v\" offset=\"0\"/>"
           "<input semantic=\"TEXCOORD\" source=\"#tex\" offset=\"0\"/><p>0 1 2 0 2 3</p></triangles>"
           "</mesh></geometry></library_geometries>"
           "<library_visual_scenes><visual_scene id=\"s\"><node name=\"n\">" +
           transform +
           "<instance_geometry url=\"#g\"><bind_material><technique_common><instance_material symbol=\"m\" "
           "target=\"#mat\"/>"
           "</technique_common></bind_material></instance_geometry></node></visual_scene>"
           "</library_visual_scenes><scene><instance_visual_scene url=\"#s\"/></scene></COLLADA>";
}

// As DirectX text, written the way exporters write a right-handed z-up model: left-handed with
// y up, (x, z, y), faces turned the other way round, v down.
std::string PlaqueX() {
    // Swapping y and z turns the corner (2, 0, 1) into (2, 1, 0). The swap also mirrors the shape,
    // which is why the faces below read 0,2,1 and 0,3,2 where COLLADA has 0 1 2 and 0 2 3.
    std::string x = "xof 0303txt 0032\nMesh plaque {\n4;\n";
    for (size_t i = 0; i < kPlaque.size(); ++i)
        x += Numbers({kPlaque[i][0], kPlaque[i][2], kPlaque[i][1]}, ";") +
             (i + 1 < kPlaque.size() ? ";,\n" : ";;\n");
    // The material list gives one material, two faces and index 0 for both. Its closing braces end
    // the texture name, the material and the list, leaving the mesh open for the texture
    // coordinates.
    x += "2;\n3;0,2,1;,\n3;0,3,2;;\n"
         "MeshMaterialList {\n1;\n2;\n0,\n0;;\n"
         "Material {\n1.0;1.0;1.0;1.0;;\n0.0;\n0.0;0.0;0.0;;\n0.0;0.0;0.0;;\n"
         "TextureFilename {\n\"quadrants.bmp\";\n}\n}\n}\n"
         "MeshTextureCoords {\n4;\n";
    // With v running down, the bottom left corner (0, 0) is written as (0, 1).
    for (size_t i = 0; i < kPlaqueUv.size(); ++i)
        x += Numbers({kPlaqueUv[i][0], 1 - kPlaqueUv[i][1]}, ";") +
             (i + 1 < kPlaqueUv.size() ? ";,\n" : ";;\n");
    return x + "}\n}\n";
}

// As 3D Studio chunks.
struct Chunk {
    uint16_t id;
    std::string data;
    std::vector<Chunk> children;
    // Writes the chunk's own data first, then its children in order. The length counts the six
    // header bytes and all nested chunks: the points chunk holds 2 + 4 * 12 = 50 bytes and so says
    // 56.
    std::string Bytes() const {
        std::string inner = data;
        for (const Chunk& c : children)
            inner += c.Bytes();
        std::string out(6, '\0');
        const uint32_t length = uint32_t(inner.size() + 6);
        // The id takes two bytes and the length four, both with the low byte first.
        out[0] = char(id), out[1] = char(id >> 8);
        for (int i = 0; i < 4; ++i)
            out[2 + i] = char(length >> (8 * i));
        return out + inner;
    }
};
std::string U16(uint16_t v) {
    return std::string{char(v), char(v >> 8)};
}
// Copies the float's bytes in the host's order, which matches the file on a little-endian machine.
std::string F32(float f) {
    std::string s(4, '\0');
    std::memcpy(s.data(), &f, 4);
    return s;
}
std::string Plaque3ds() {
    // Both lists start with their 16-bit count, 4, which must match the entries appended.
    // Positions and v go in unchanged, since the format takes z up and v up like the plaque.
    std::string points = U16(4), uv = U16(4);
    for (const auto& p : kPlaque)
        points += F32(p[0]) + F32(p[1]) + F32(p[2]);
    for (const auto& t : kPlaqueUv)
        uv += F32(t[0]) + F32(t[1]);
    // The count of two is followed by four words per face: three corner indices and a flag word of
    // zero.
    const std::string faces = U16(2) + U16(0) + U16(1) + U16(2) + U16(0) + U16(0) + U16(2) + U16(3) + U16(0);
    // The explicit length of 4 takes in the terminating zero that the format needs after a name.
    // After it come the number of faces and their indices, 0 and 1. The name must equal the one in
    // the material chunk or the faces find no material.
    const Chunk group{0x4130, std::string("mat", 4) + U16(2) + U16(0) + U16(1), {}};
    const Chunk mesh{0x4100, "", {{0x4110, points, {}}, {0x4140, uv, {}}, {0x4120, faces, {group}}}};
    const Chunk material{0xAFFF,
                         "",
                         {{0xA000, std::string("mat", 4), {}},
                          {0xA020, "", {{0x0011, std::string("\xff\xff\xff", 3), {}}}},
                          {0xA200, "", {{0xA300, std::string("quadrants.bmp", 14), {}}}}}};
    // The nesting matters as much as the ids: material and object are siblings in the editor
    // chunk, and the face group sits inside the faces chunk.
    const Chunk editor{0x3D3D, "", {material, {0x4000, std::string("plaque", 7), {mesh}}}};
    return Chunk{0x4D4D, "", {editor}}.Bytes();
}

enum class Hue { kRed, kGreen, kBlue, kYellow, kOther };
// Compares each channel with half the brightest one, so lighting does not change the answer: (200,
// 90, 30) has only red above 100 and is red. Pixels whose brightest channel is under 40 are too
// dark to judge. White, cyan and magenta give kOther.
Hue HueOf(const Gdiplus::Color& c) {
    const int r = c.GetR(), g = c.GetG(), b = c.GetB();
    const int top = std::max({r, g, b});
    if (top < 40) return Hue::kOther;
    const auto high = [&](int v) { return v > top / 2; };
    if (high(r) && high(g) && !high(b)) return Hue::kYellow;
    if (high(r) && !high(g) && !high(b)) return Hue::kRed;
    if (high(g) && !high(r) && !high(b)) return Hue::kGreen;
    if (high(b) && !high(r) && !high(g)) return Hue::kBlue;
    return Hue::kOther;
}

// Asks in the test's own process, though the drawing happens in the wq5render process; the reason
// for a refusal is dropped.
bool HaveOpenGl() {
    std::string reason;
    return platform::d3d9::gl::OpenGlAvailable(&reason);
}

TEST(Wq5RenderModels, TheSamePlaqueInEveryFormatReadsTheSameWayRound) {
    if (!HaveOpenGl()) GTEST_SKIP() << "no OpenGL here";
    wq5test::TempDir dir;
    // The texture goes beside the models because they name it without a folder.
    dir.write("quadrants.bmp", QuadrantBmp());
    const struct {
        const char* file;
        std::string bytes;
    } files[] = {
        {"plaque.dae", PlaqueDae(false)},
        {"plaque-y-up.dae", PlaqueDae(true)},
        {"plaque.x", PlaqueX()},
        {"plaque.3ds", Plaque3ds()},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.file);
        const fs::path model = dir.write(f.file, f.bytes);
        const fs::path front = dir.path() / (std::string(f.file) + ".png");
        // Seen from the front (the eye on -y, looking along +y) the picture's right is +x, its top +z.
        const wq5test::ShellRun run =
            Wq5Render(model.string() + " " + front.string() + " --size 240x160 --view 0,1,0");
        // Asserted, because without a successful run there is no picture to read. This also ends
        // the loop, so later formats are not tried.
        ASSERT_EQ(run.code, 0) << run.output;
        KeepRender(front, std::string("wq5render_plaque_") + f.file + ".png");
        Picture picture(front);
        ASSERT_TRUE(picture.Ok());
        int x0, y0, x1, y1;
        ASSERT_TRUE(picture.DrawnBox(&x0, &y0, &x1, &y1));
        // Twice as wide as high, as the plaque is.
        EXPECT_NEAR(double(x1 - x0) / double(y1 - y0), 2.0, 0.2);
        // Here v runs down from the top of the box. The quarter points fall in the middle of the
        // quadrants, well away from borders where filtering mixes colours.
        const auto at = [&](double u, double v) {
            return HueOf(picture.At(int(x0 + u * (x1 - x0)), int(y0 + v * (y1 - y0))));
        };
        EXPECT_EQ(at(0.25, 0.25), Hue::kRed) << "top left";
        EXPECT_EQ(at(0.75, 0.25), Hue::kGreen) << "top right";
        EXPECT_EQ(at(0.25, 0.75), Hue::kBlue) << "bottom left";
        EXPECT_EQ(at(0.75, 0.75), Hue::kYellow) << "bottom right";
        // Its back faces away: seen from behind, nothing is drawn, which is an error.
        const fs::path back = dir.path() / (std::string(f.file) + ".back.png");
        const wq5test::ShellRun behind =
            Wq5Render(model.string() + " " + back.string() + " --size 240x160 --view 0,-1,0");
        // The message names the two triangles, which shows that the model was loaded and only its
        // facing kept it out of the picture.
        EXPECT_EQ(behind.code, 3) << behind.output;
        EXPECT_NE(behind.output.find("nothing was drawn of its 2 triangles"), std::string::npos)
            << behind.output;
    }
}

// A closed UV sphere of the given radius about a centre, as COLLADA triangles (Z up).
std::string SphereDae(double radius, std::array<double, 3> centre, const std::string& extraInput = "",
                      const std::string& extraSource = "", const std::string& nodes = "") {
    // Gives 13 rows of 24 points, 312 in all, and 12 * 24 * 2 = 576 triangles. The first and last
    // rows lie wholly on a pole, so 48 of the triangles there have no area.
    const int rings = 12, segments = 24;
    std::vector<float> positions;
    for (int r = 0; r <= rings; ++r)
        for (int s = 0; s < segments; ++s) {
            const double theta = 3.14159265358979 * r / rings, phi = 2 * 3.14159265358979 * s / segments;
            positions.push_back(float(centre[0] + radius * std::sin(theta) * std::cos(phi)));
            positions.push_back(float(centre[1] + radius * std::sin(theta) * std::sin(phi)));
            positions.push_back(float(centre[2] + radius * std::cos(theta)));
        }
    std::string p;
    int triangles = 0;
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            // The modulo closes the seam: for r = 0 and s = 23, a is 23 and b is 0, with c = 47
            // and d = 24 below them.
            const int a = r * segments + s, b = r * segments + (s + 1) % segments;
            const int c = a + segments, d = b + segments;
            // Outward: counter-clockwise seen from outside (theta runs down from the north pole).
            p += std::to_string(a) + " " + std::to_string(c) + " " + std::to_string(b) + " ";
            p += std::to_string(b) + " " + std::to_string(c) + " " + std::to_string(d) + " ";
            triangles += 2;
        }
    char buffer[64];
    std::string numbers;
    for (float v : positions) {
        // Nine significant digits bring every float back exactly. Six would round 24829.63 to
        // 24829.6 and roughen a sphere placed in map coordinates.
        std::snprintf(buffer, sizeof buffer, "%.9g ", double(v));
        numbers += buffer;
    }
    // extraSource lands in the mesh, extraInput among the triangles' inputs and nodes beside the
    // sphere's node. They go in unchecked, so they must be well-formed for those places.
    return "<?xml version=\"1.0\"?><COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" "
           "version=\"1.4.1\"><asset><up_axis>Z_UP</up_axis></asset>"
           "<library_geometries><geometry id=\"g\" name=\"sphere\"><mesh>"
           "<source id=\"pos\"><float_array id=\"pa\" count=\"" +
           std::to_string(positions.size()) + "\">" + numbers +
           "</float_array><technique_common><accessor source=\"#pa\" count=\"" +
           std::to_string(positions.size() / 3) + "\" stride=\"3\"/></technique_common></source>" +
           extraSource +
           "<vertices id=\"v\"><input semantic=\"POSITION\" source=\"#pos\"/></vertices>"
           "<triangles count=\"" +
           std::to_string(triangles) + "\"><input semantic=\"VERTEX\" source=\"#v\" offset=\"0\"/>" +
           extraInput + "<p>" + p +
           "</p></triangles></mesh></geometry></library_geometries>"
           "<library_visual_scenes><visual_scene id=\"s\"><node name=\"n\"><instance_geometry "
           "url=\"#g\"/></node>" +
           nodes +
           "</visual_scene></library_visual_scenes><scene><instance_visual_scene "
           "url=\"#s\"/></scene></COLLADA>";
}

// However small or large, a model fills a fitted picture: the near plane never cuts it away and
// the eye never goes where a view may not be.
TEST(Wq5RenderModels, FittedViewsShowModelsFromAMillimetreToTenKilometres) {
    if (!HaveOpenGl()) GTEST_SKIP() << "no OpenGL here";
    wq5test::TempDir dir;
    // The radius is half the size in the name. The cases away from the origin show that the fit
    // follows the model's centre and not only its size.
    const struct {
        const char* name;
        double radius;
        std::array<double, 3> centre;
    } cases[] = {
        {"1 mm", 0.0005, {0, 0, 0}},
        {"2 cm", 0.01, {0, 0, 0}},
        {"2 cm away from the origin", 0.01, {3, -2, 1}},
        {"1 m", 0.5, {0, 0, 0}},
        {"10 km", 5000, {0, 0, 0}},
        {"10 km in map coordinates", 5000, {20000, 40000, 300}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path model = dir.write("sphere.dae", SphereDae(c.radius, c.centre));
        // The empty string leaves the view to the program. The other one brings its own leading
        // space because it is appended straight to the arguments.
        for (const char* view : {"", " --view 0,0,-1"}) {
            SCOPED_TRACE(view);
            const fs::path png = dir.path() / "sphere.png";
            const wq5test::ShellRun run =
                Wq5Render(model.string() + " " + png.string() + " --size 200x200" + view);
            ASSERT_EQ(run.code, 0) << run.output;
            Picture picture(png);
            int x0, y0, x1, y1;
            ASSERT_TRUE(picture.DrawnBox(&x0, &y0, &x1, &y1));
            // A round picture of the sphere, most of the picture's height, with a margin.
            EXPECT_GT(y1 - y0, 120);
            EXPECT_LT(y1 - y0, 196);
            EXPECT_NEAR(x1 - x0, y1 - y0, 6);
            // Its middle is drawn: nothing cut it away.
            EXPECT_NE(picture.At((x0 + x1) / 2, (y0 + y1) / 2).GetValue(), picture.At(0, 0).GetValue());
        }
        // Both views write the same file, so the picture kept is that of the last one, from above.
        // The test on the centre picks one of the two cases with radius 5000.
        if (c.radius == 0.0005) KeepRender(dir.path() / "sphere.png", "wq5render_sphere_1mm.png");
        if (c.radius == 5000 && c.centre[0] != 0)
            KeepRender(dir.path() / "sphere.png", "wq5render_sphere_10km.png");
    }
}

// A view along each axis, straight down and straight up included, has a valid up vector.
TEST(Wq5RenderModels, TheSixAxisViewsRender) {
    if (!HaveOpenGl()) GTEST_SKIP() << "no OpenGL here";
    wq5test::TempDir dir;
    dir.write("quadrants.bmp", QuadrantBmp());
    // Turning by -90 degrees about x takes the top left corner (0, 0, 1) to (0, 1, 0) and the
    // facing direction -y to +z.
    const fs::path model = dir.write("plaque.dae", PlaqueDae(false, "<rotate>1 0 0 -90</rotate>"));
    // A sphere looks the same from all six sides, whereas the flat plaque would vanish edge-on or
    // from behind.
    const fs::path sphere = dir.write("sphere.dae", SphereDae(1, {0, 0, 0}));
    for (const char* view : {"1,0,0", "-1,0,0", "0,1,0", "0,-1,0", "0,0,1", "0,0,-1"}) {
        SCOPED_TRACE(view);
        const fs::path png = dir.path() / "view.png";
        const wq5test::ShellRun run =
            Wq5Render(sphere.string() + " " + png.string() + " --size 160x120 --view " + view);
        ASSERT_EQ(run.code, 0) << run.output;
        Picture picture(png);
        int x0, y0, x1, y1;
        ASSERT_TRUE(picture.DrawnBox(&x0, &y0, &x1, &y1));
        // Checks that the sphere stays round although the picture is not square.
        EXPECT_NEAR(x1 - x0, y1 - y0, 4);
    }
    // From straight above, a plan: +x to the right, +y up. The plaque laid on its back (its top
    // edge towards +y, facing +z) reads as it does from the front.
    const fs::path png = dir.path() / "top.png";
    const wq5test::ShellRun run =
        Wq5Render(model.string() + " " + png.string() + " --size 160x120 --view 0,0,-1");
    ASSERT_EQ(run.code, 0) << run.output;
    KeepRender(png, "wq5render_plaque_from_above.png");
    Picture picture(png);
    int x0, y0, x1, y1;
    ASSERT_TRUE(picture.DrawnBox(&x0, &y0, &x1, &y1));
    const auto at = [&](double u, double v) {
        return HueOf(picture.At(int(x0 + u * (x1 - x0)), int(y0 + v * (y1 - y0))));
    };
    // Two opposite quadrants are enough to catch a flip or a half turn, since either would move
    // red away from the top left.
    EXPECT_EQ(at(0.25, 0.25), Hue::kRed) << "top left";
    EXPECT_EQ(at(0.75, 0.75), Hue::kYellow) << "bottom right";
}

// What a load leaves out is said, one line each, and the picture is still made of the rest.
TEST(Wq5RenderModels, LossesAreSaidOnStandardError) {
    if (!HaveOpenGl()) GTEST_SKIP() << "no OpenGL here";
    wq5test::TempDir dir;
    const std::string colours =
        "<source id=\"col\"><float_array id=\"ca\" count=\"3\">1 0 0</float_array><technique_common>"
        "<accessor source=\"#ca\" count=\"1\" stride=\"3\"/></technique_common></source>";
    // Replaces the document's only mention of the texture with a file that is not in the
    // directory. The geometry is untouched, so there is still something to draw.
    const std::string missingTexture = [] {
        std::string dae = PlaqueDae(false);
        const std::string from = "quadrants.bmp";
        dae.replace(dae.find(from), from.size(), "missing.png");
        return dae;
    }();
    // The colours must go inside the mesh, so they are inserted before another of its members. All
    // four vertices get the same red.
    const std::string coloursX = [] {
        std::string x = PlaqueX();
        const std::string before = "MeshTextureCoords {";
        x.insert(x.find(before), "MeshVertexColors {\n4;\n0;1.0;0.0;0.0;1.0;;,\n1;1.0;0.0;0.0;1.0;;,\n"
                                 "2;1.0;0.0;0.0;1.0;;,\n3;1.0;0.0;0.0;1.0;;;\n}\n");
        return x;
    }();
    // One bone with a unit matrix holds vertex 0 at full weight, enough to make the mesh count as
    // skinned.
    const std::string skinnedX = [] {
        std::string x = PlaqueX();
        const std::string before = "MeshTextureCoords {";
        x.insert(x.find(before), "SkinWeights {\n\"bone\";\n1;\n0;\n1.0;\n"
                                 "1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0;;\n}\n");
        return x;
    }();
    // The phrase in said is what must appear. Other lines may come with it, as quadrants.bmp is
    // not written here either. In skinned.dae the sphere beside the controller node leaves
    // something to draw, which the exit code 0 needs.
    const struct {
        const char* file;
        std::string bytes;
        std::string said;
    } cases[] = {
        {"colours.dae",
         SphereDae(1, {0, 0, 0}, "<input semantic=\"COLOR\" source=\"#col\" offset=\"0\"/>", colours),
         "colours.dae: vertex colours dropped"},
        {"colours.x", coloursX, "colours.x: vertex colours dropped"},
        {"skinned.x", skinnedX, "skinned.x: skinned mesh: bones and weights dropped"},
        {"skinned.dae",
         SphereDae(1, {0, 0, 0}, "", "", "<node name=\"body\"><instance_controller url=\"#skin\"/></node>"),
         "skinned.dae: skinned mesh not converted"},
        {"plaque.dae", missingTexture,
         "texture \"missing.png\" not found in \"" + dir.path().string() + "\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const fs::path model = dir.write(c.file, c.bytes);
        const fs::path png = dir.path() / "loss.png";
        const wq5test::ShellRun run =
            Wq5Render(model.string() + " " + png.string() + " --size 120x90 --view 0,1,0");
        EXPECT_EQ(run.code, 0) << run.output;
        // The first and the last place of the phrase must be the same, so a loss repeated for each
        // triangle or vertex would fail.
        EXPECT_NE(run.output.find(c.said), std::string::npos) << run.output;
        // One line for the loss.
        EXPECT_EQ(run.output.find(c.said), run.output.rfind(c.said)) << run.output;
    }
}

// A COLLADA archive (.zae, as the converters take it) renders with the texture it holds.
TEST(Wq5RenderModels, ReadsColladaArchives) {
    if (!HaveOpenGl()) GTEST_SKIP() << "no OpenGL here";
    wq5test::TempDir dir;
    // The manifest leads to a document in a subfolder with the texture beside it, so the image
    // name has to be resolved from the document's folder, not from the archive's root.
    const std::string zae =
        wq5test::ZipWriter()
            .Add("manifest.xml", "<?xml version=\"1.0\"?><dae_root>./models/plaque.dae</dae_root>")
            .Add("models/plaque.dae", PlaqueDae(false))
            .Add("models/quadrants.bmp", QuadrantBmp())
            .Finish();
    const fs::path model = dir.write("plaque.zae", zae);
    const fs::path png = dir.path() / "zae.png";
    const wq5test::ShellRun run =
        Wq5Render(model.string() + " " + png.string() + " --size 240x160 --view 0,1,0");
    ASSERT_EQ(run.code, 0) << run.output;
    Picture picture(png);
    int x0, y0, x1, y1;
    ASSERT_TRUE(picture.DrawnBox(&x0, &y0, &x1, &y1));
    // Samples a quarter and three quarters of the way across the drawn box. Red and yellow there
    // show that the texture came out of the archive and lies the right way round.
    EXPECT_EQ(HueOf(picture.At(x0 + (x1 - x0) / 4, y0 + (y1 - y0) / 4)), Hue::kRed);
    EXPECT_EQ(HueOf(picture.At(x0 + 3 * (x1 - x0) / 4, y0 + 3 * (y1 - y0) / 4)), Hue::kYellow);
}

} // namespace
