// The generated COLLADA document of the import benchmarks: about one million triangles (about
// 70 MB), a grid of positions with normals in the vertices, texture coordinates by their own index,
// four triangle lists over two materials, instantiated once.
#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace bench {

// The grid has one more point than quads on each side: 709 x 709 = 502,681 vertices.
inline constexpr int kColladaGrid = 708; // 708 x 708 quads: 1,002,528 triangles
inline constexpr int kColladaLists = 4;  // triangle lists, alternating between two materials

// Written in pieces, so that making the document does not raise the high-water mark.
class ColladaWriter {
public:
    // Text collects in buffer_ and goes to the file in blocks of about 1 MiB. Binary mode keeps
    // each line end a single byte on every platform.
    explicit ColladaWriter(const std::filesystem::path& path) : out_(path, std::ios::binary) {}
    ColladaWriter& operator<<(const std::string& s) { return Add(s.data(), s.size()); }
    ColladaWriter& operator<<(const char* s) { return Add(s, std::char_traits<char>::length(s)); }
    // The format must take exactly one double and give fewer than 32 characters, because snprintf
    // returns the full length even when it cuts the text, and that length is what gets appended.
    ColladaWriter& Number(const char* format, double value) {
        char text[32];
        const int n = std::snprintf(text, sizeof text, format, value);
        return Add(text, static_cast<size_t>(n));
    }
    // The space in the format separates the indices. Ten digits, the space and the terminator need
    // 12 bytes, so any 32-bit value fits.
    ColladaWriter& Index(unsigned value) {
        char text[16];
        const int n = std::snprintf(text, sizeof text, "%u ", value);
        return Add(text, static_cast<size_t>(n));
    }
    // Writes what is still below the threshold. The document is complete on disk only after the
    // writer is destroyed, so nobody may read it earlier.
    ~ColladaWriter() { Flush(); }

private:
    // The size is tested after the append, so the buffer can pass 1 MiB by the length of the last
    // piece.
    ColladaWriter& Add(const char* s, size_t n) {
        buffer_.append(s, n);
        if (buffer_.size() > (1u << 20)) Flush();
        return *this;
    }
    void Flush() {
        out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
        buffer_.clear();
    }
    std::ofstream out_;
    std::string buffer_;
};

// The sections refer to each other by id: a material to its effect, the triangles to the sources,
// and the scene to the geometry and the materials. Renaming an id means changing each place that
// uses it.
inline void WriteColladaDocument(const std::filesystem::path& path) {
    ColladaWriter w(path);
    const int side = kColladaGrid + 1;
    const int vertices = side * side;
    w << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
         "<COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" version=\"1.4.1\">\n"
         "<asset><contributor><authoring_tool>bench</authoring_tool></contributor>"
         "<unit name=\"centimeter\" meter=\"0.01\"/><up_axis>Y_UP</up_axis></asset>\n"
         "<library_effects>\n";
    // The two effects differ only in their ids, which is enough to give the lists two distinct
    // materials.
    for (int m = 0; m < 2; ++m) {
        w << "<effect id=\"e" + std::to_string(m) +
                 "\"><profile_COMMON><technique sid=\"t\"><phong>"
                 "<diffuse><color>0.8 0.5 0.2 1</color></diffuse><shininess><float>20</float></shininess>"
                 "</phong></technique></profile_COMMON></effect>\n";
    }
    w << "</library_effects>\n<library_materials>\n";
    for (int m = 0; m < 2; ++m)
        w << "<material id=\"m" + std::to_string(m) + "\"><instance_effect url=\"#e" + std::to_string(m) +
                 "\"/></material>\n";
    w << "</library_materials>\n<library_geometries><geometry id=\"grid\" name=\"grid\"><mesh>\n";

    // Positions on a gently waved grid, normals, texture coordinates.
    w << "<source id=\"p\"><float_array id=\"pa\" count=\"" + std::to_string(vertices * 3) + "\">";
    // Rows are the outer loop, so point (x, y) gets index y * side + x, which the triangle code
    // below relies on. The height repeats in steps of 0.01 from 0 to 0.16: x = 3, y = 2 gives 47 %
    // 17 = 13, so 0.130.
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            w.Number("%.3f ", x * 0.5)
                .Number("%.3f ", ((x * 7 + y * 13) % 17) * 0.01)
                .Number("%.3f\n", y * 0.5);
    w << "</float_array><technique_common><accessor source=\"#pa\" count=\"" + std::to_string(vertices) +
             "\" stride=\"3\"><param name=\"X\" type=\"float\"/><param name=\"Y\" type=\"float\"/>"
             "<param name=\"Z\" type=\"float\"/></accessor></technique_common></source>\n";
    w << "<source id=\"n\"><float_array id=\"na\" count=\"" + std::to_string(vertices * 3) + "\">";
    // The normals point almost straight up and are only nearly of unit length; x and z change from
    // vertex to vertex, so that the values are not all alike.
    for (int i = 0; i < vertices; ++i)
        w.Number("%.3f ", ((i * 5) % 11) * 0.01)
            .Number("%.3f ", 0.999)
            .Number("%.3f\n", ((i * 3) % 7) * 0.01);
    w << "</float_array><technique_common><accessor source=\"#na\" count=\"" + std::to_string(vertices) +
             "\" stride=\"3\"/></technique_common></source>\n";
    w << "<source id=\"t\"><float_array id=\"ta\" count=\"" + std::to_string(vertices * 2) + "\">";
    // Same order as the positions, so one index fits both. Dividing by the number of quads, not of
    // points, makes the last column and row exactly 1.0000.
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            w.Number("%.4f ", static_cast<double>(x) / kColladaGrid)
                .Number("%.4f\n", static_cast<double>(y) / kColladaGrid);
    w << "</float_array><technique_common><accessor source=\"#ta\" count=\"" + std::to_string(vertices) +
             "\" stride=\"2\"/></technique_common></source>\n"
             "<vertices id=\"v\"><input semantic=\"POSITION\" source=\"#p\"/>"
             "<input semantic=\"NORMAL\" source=\"#n\"/></vertices>\n";

    const int rowsPerList = kColladaGrid / kColladaLists;
    for (int list = 0; list < kColladaLists; ++list) {
        const int first = list * rowsPerList;
        // The last list also takes the rows that the division leaves over. 708 rows give four
        // lists of 177; with 710, the last would get 179.
        const int last = list + 1 == kColladaLists ? kColladaGrid : first + rowsPerList;
        // Each quad gives two triangles: 177 x 708 x 2 = 250,632 in a list, and four lists make
        // 1,002,528. Lists 0 and 2 use symbol s0, lists 1 and 3 use s1, which the scene binds to
        // m0 and m1.
        w << "<triangles count=\"" + std::to_string((last - first) * kColladaGrid * 2) + "\" material=\"s" +
                 std::to_string(list % 2) +
                 "\"><input semantic=\"VERTEX\" source=\"#v\" offset=\"0\"/>"
                 "<input semantic=\"TEXCOORD\" source=\"#t\" offset=\"1\" set=\"0\"/><p>";
        for (int y = first; y < last; ++y) {
            for (int x = 0; x < kColladaGrid; ++x) {
                // The corners of a quad: for x = 2, y = 1 they are a = 711, b = 712, c = 1420, d =
                // 1421. The triangles a-c-b and b-c-d share the diagonal and have the same
                // winding, facing up like the normals. Each index is written twice, for the VERTEX
                // input at offset 0 and the TEXCOORD input at offset 1.
                const unsigned a = static_cast<unsigned>(y * side + x), b = a + 1, c = a + side, d = c + 1;
                for (unsigned corner : {a, c, b, b, c, d})
                    w.Index(corner).Index(corner);
            }
            w << "\n";
        }
        w << "</p></triangles>\n";
    }
    w << "</mesh></geometry></library_geometries>\n"
         "<library_visual_scenes><visual_scene id=\"scene\"><node name=\"root\"><translate>1 2 3</translate>"
         "<instance_geometry url=\"#grid\"><bind_material><technique_common>"
         "<instance_material symbol=\"s0\" target=\"#m0\"/><instance_material symbol=\"s1\" target=\"#m1\"/>"
         "</technique_common></bind_material></instance_geometry></node></visual_scene>"
         "</library_visual_scenes>\n<scene><instance_visual_scene url=\"#scene\"/></scene>\n</COLLADA>\n";
}

} // namespace bench
