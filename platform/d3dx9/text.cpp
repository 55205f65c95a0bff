// D3DXCreateTextA: glyph outlines of the DC's font (FreeType, in font units scaled to one unit per
// em), curves flattened to the chordal deviation, the faces tessellated by GLU with the outline's
// own fill rule, and the sides built along the boundary of the filled region, which GLU's
// boundary mode gives with the filled side always on the left. Following that boundary (rather
// than the raw contours) keeps walls out of the inside where contours overlap.
#include "platform/d3dx9/d3dx9shape.h"

#include "platform/base/entry_guard.h"
#include "platform/com/com_ptr.h"
#include "platform/gdi/font.h"

#include <GL/glu.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

namespace platform::d3dx9 {
namespace {

using platform::com::ComPtr;

// Coordinates are font units with y pointing up. They stay in double until AddGlyph scales them to
// ems and narrows them to float.
struct Point {
    double x, y;
};
using Contour = std::vector<Point>;

// Most segments one curve is cut into, whatever the deviation asks for.
constexpr int kMaxCurveSegments = 256;

// --- Outlines

struct Flattener {
    std::vector<Contour> contours;
    // The current pen point, which is where the next segment or curve starts. LineTo moves it with
    // each point it appends.
    Point at{0, 0};
    // It has no default, so the creator must set it before the walk, and to a value above zero,
    // because Segments divides by it.
    double tolerance; // font units
    bool outOfMemory = false;

    void LineTo(Point p) {
        if (contours.empty()) contours.emplace_back();
        contours.back().push_back(p);
        at = p;
    }
    // Uniform steps: n segments leave a quadratic within d / n^2 of its chords, a cubic within
    // (3/4) d / n^2, where d is the size of the second differences.
    int Segments(double d) const {
        // Written as a negation so that a NaN size also ends up as one straight segment. A curve
        // that is already flat enough costs a single point.
        if (!(d > tolerance)) return 1;
        return std::min(kMaxCurveSegments, static_cast<int>(std::ceil(std::sqrt(d / tolerance))));
    }
    // For a curve from (0,0) over (100,200) to (200,0), the second difference is (0,-400), so d is
    // 400 / 4 = 100. With a tolerance of 1 font unit that gives sqrt(100) = 10 segments.
    void Quadratic(Point c, Point to) {
        // A copy is needed because LineTo overwrites `at` on each step, while the formula must
        // keep using the original start point.
        const Point from = at;
        const int n = Segments(std::hypot(from.x - 2 * c.x + to.x, from.y - 2 * c.y + to.y) / 4);
        // The loop starts at 1 because the start point is already in the contour. At i = n, t is 1
        // and s is 0, so the last point is exactly `to` and the next segment joins without a gap.
        for (int i = 1; i <= n; ++i) {
            const double t = static_cast<double>(i) / n, s = 1 - t;
            LineTo({s * s * from.x + 2 * s * t * c.x + t * t * to.x,
                    s * s * from.y + 2 * s * t * c.y + t * t * to.y});
        }
    }
    void Cubic(Point c1, Point c2, Point to) {
        const Point from = at;
        // The larger of the two second differences bounds the whole curve. For (0,0), (0,100),
        // (100,100), (100,0) both are about 141.4, so d is about 106.1 and a tolerance of 1 gives
        // 11 segments.
        const double d = 0.75 * std::max(std::hypot(from.x - 2 * c1.x + c2.x, from.y - 2 * c1.y + c2.y),
                                         std::hypot(c1.x - 2 * c2.x + to.x, c1.y - 2 * c2.y + to.y));
        const int n = Segments(d);
        for (int i = 1; i <= n; ++i) {
            const double t = static_cast<double>(i) / n, s = 1 - t;
            LineTo({s * s * s * from.x + 3 * s * s * t * c1.x + 3 * s * t * t * c2.x + t * t * t * to.x,
                    s * s * s * from.y + 3 * s * s * t * c1.y + 3 * s * t * t * c2.y + t * t * t * to.y});
        }
    }
};

Point P(const FT_Vector* v) {
    return {static_cast<double>(v->x), static_cast<double>(v->y)};
}

// FreeType is C: no exception may unwind through it. A step that runs out of memory stops the walk
// (FreeType passes a callback's non-zero answer on), and the entry answers it once FreeType is out.
template <class Step> int Walk(void* user, Step&& step) {
    auto* f = static_cast<Flattener*>(user);
    const bool done = platform::GuardEntry(false, false, [&] {
        step(*f);
        return true;
    });
    // The flag tells lack of memory apart from other reasons for a stopped walk, which the
    // returned 1 alone could not do.
    if (!done) f->outOfMemory = true;
    return done ? 0 : 1;
}

int OutlineMoveTo(const FT_Vector* to, void* user) {
    // Opening a new contour first keeps LineTo from adding the start point to the contour before
    // it.
    return Walk(user, [&](Flattener& f) {
        f.contours.emplace_back();
        f.LineTo(P(to));
    });
}
int OutlineLineTo(const FT_Vector* to, void* user) {
    return Walk(user, [&](Flattener& f) { f.LineTo(P(to)); });
}
int OutlineConicTo(const FT_Vector* c, const FT_Vector* to, void* user) {
    return Walk(user, [&](Flattener& f) { f.Quadratic(P(c), P(to)); });
}
int OutlineCubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
    return Walk(user, [&](Flattener& f) { f.Cubic(P(c1), P(c2), P(to)); });
}

// Closed polygons without repeated points; fewer than three points are dropped.
std::vector<Contour> Clean(std::vector<Contour> contours) {
    std::vector<Contour> out;
    for (Contour& c : contours) {
        Contour kept;
        // Points are compared exactly, so near neighbours survive. Only a point equal to the one
        // last kept is skipped.
        for (const Point& p : c)
            if (kept.empty() || p.x != kept.back().x || p.y != kept.back().y) kept.push_back(p);
        // GLU closes each contour itself, so a closing copy of the first point would be a
        // zero-length edge. A square given as five points, the last equal to the first, leaves
        // here with four.
        while (kept.size() > 1 && kept.front().x == kept.back().x && kept.front().y == kept.back().y)
            kept.pop_back();
        if (kept.size() >= 3) out.push_back(std::move(kept));
    }
    return out;
}

// --- Tessellation

struct Tessellation {
    std::deque<Point> points;               // the contour points, then points GLU adds at crossings
    std::vector<size_t> triangles;          // three point indices each, counter-clockwise
    std::vector<std::vector<size_t>> loops; // boundary mode: closed loops, filled side on the left
    // Indices of the primitive now being delivered. OnBegin empties it, OnVertex fills it, and the
    // end callback turns it into triangles or a loop.
    std::vector<size_t> current;
    bool failed = false;
};

// Points travel through GLU as opaque pointers holding index + 1, so that point 0 is not a null
// pointer, which GLU treats as missing vertex data after a combine. IndexOf undoes the shift.
void* Id(size_t index) {
    return reinterpret_cast<void*>(index + 1);
}
size_t IndexOf(void* id) {
    return reinterpret_cast<size_t>(id) - 1;
}

// The primitive type can be ignored: the edge flag callback limits face output to separate
// triangles, and boundary mode delivers line loops.
void GLAPIENTRY OnBegin(GLenum, void* data) {
    static_cast<Tessellation*>(data)->current.clear();
}
void GLAPIENTRY OnVertex(void* vertex, void* data) {
    auto* t = static_cast<Tessellation*>(data);
    t->current.push_back(IndexOf(vertex));
}
void GLAPIENTRY OnEndTriangles(void* data) {
    auto* t = static_cast<Tessellation*>(data);
    // Each three consecutive indices are one triangle, and an incomplete group at the end is not
    // read.
    for (size_t i = 0; i + 2 < t->current.size(); i += 3) {
        size_t a = t->current[i], b = t->current[i + 1], c = t->current[i + 2];
        const Point &pa = t->points[a], &pb = t->points[b], &pc = t->points[c];
        // Twice the signed area, positive for counter-clockwise corners. For (0,0), (0,1), (1,0)
        // it is -1, so b and c are swapped and the triangle becomes (0,0), (1,0), (0,1). Zero
        // means the corners lie on one line and nothing would be visible.
        const double area = (pb.x - pa.x) * (pc.y - pa.y) - (pb.y - pa.y) * (pc.x - pa.x);
        if (area == 0) continue;
        if (area < 0) std::swap(b, c);
        t->triangles.insert(t->triangles.end(), {a, b, c});
    }
}
void GLAPIENTRY OnEndLoop(void* data) {
    auto* t = static_cast<Tessellation*>(data);
    if (t->current.size() >= 3) t->loops.push_back(t->current);
}
void GLAPIENTRY OnEdgeFlag(GLboolean, void*) {} // asks GLU for independent triangles only
// GLU calls this where edges cross or points coincide and needs a vertex to stand there. The
// source vertices and their weights are ignored, since a vertex here carries nothing but its
// position.
void GLAPIENTRY OnCombine(GLdouble coords[3], void* [4], GLfloat[4], void** out, void* data) {
    auto* t = static_cast<Tessellation*>(data);
    t->points.push_back({coords[0], coords[1]});
    *out = Id(t->points.size() - 1);
}
void GLAPIENTRY OnError(GLenum, void* data) {
    static_cast<Tessellation*>(data)->failed = true;
}

template <class F> _GLUfuncptr Callback(F f) {
    return reinterpret_cast<_GLUfuncptr>(f);
}

// Triangles (boundary = false) or boundary loops (boundary = true) of the filled region.
bool Tessellate(const std::vector<Contour>& contours, bool evenOdd, bool boundary, Tessellation& t) {
    GLUtesselator* tess = gluNewTess();
    if (!tess) return false;
    gluTessProperty(tess, GLU_TESS_WINDING_RULE, evenOdd ? GLU_TESS_WINDING_ODD : GLU_TESS_WINDING_NONZERO);
    gluTessProperty(tess, GLU_TESS_BOUNDARY_ONLY, boundary ? GL_TRUE : GL_FALSE);
    // Giving the normal saves GLU from estimating a plane and fixes what counts as
    // counter-clockwise: as seen from +z. The side of the fill in boundary loops depends on it.
    gluTessNormal(tess, 0, 0, 1);
    gluTessCallback(tess, GLU_TESS_BEGIN_DATA, Callback(&OnBegin));
    gluTessCallback(tess, GLU_TESS_VERTEX_DATA, Callback(&OnVertex));
    gluTessCallback(tess, GLU_TESS_END_DATA, boundary ? Callback(&OnEndLoop) : Callback(&OnEndTriangles));
    // Without an edge flag callback GLU may send fans and strips, which OnEndTriangles would
    // wrongly cut into threes.
    if (!boundary) gluTessCallback(tess, GLU_TESS_EDGE_FLAG_DATA, Callback(&OnEdgeFlag));
    gluTessCallback(tess, GLU_TESS_COMBINE_DATA, Callback(&OnCombine));
    gluTessCallback(tess, GLU_TESS_ERROR_DATA, Callback(&OnError));
    // The array gets its full size before any vertex is handed over. Growing it inside the polygon
    // could move the coordinates while GLU still has pointers to them.
    std::vector<GLdouble> coords;
    for (const Contour& c : contours)
        coords.resize(coords.size() + 3 * c.size());
    size_t at = 0;
    gluTessBeginPolygon(tess, &t);
    for (const Contour& c : contours) {
        gluTessBeginContour(tess);
        for (const Point& p : c) {
            // The point goes in before its id is made, so the id is the index it has just
            // received.
            t.points.push_back(p);
            GLdouble* xyz = &coords[at];
            xyz[0] = p.x, xyz[1] = p.y, xyz[2] = 0;
            at += 3;
            gluTessVertex(tess, xyz, Id(t.points.size() - 1));
        }
        gluTessEndContour(tess);
    }
    gluTessEndPolygon(tess);
    gluDeleteTess(tess);
    // Errors arrive through OnError at any stage up to gluTessEndPolygon, so the flag has its
    // final value only here.
    return !t.failed;
}

// --- Mesh

struct Vertex {
    D3DXVECTOR3 position, normal;
};
// D3DXCreateTextA copies the vertex array into the vertex buffer in one block, so the struct must
// be six packed floats.
static_assert(sizeof(Vertex) == 24, "the D3DFVF_XYZ | D3DFVF_NORMAL layout");

struct Geometry {
    std::vector<Vertex> vertices;
    std::vector<DWORD> indices;

    DWORD Add(float x, float y, float z, float nx, float ny, float nz) {
        vertices.push_back({D3DXVECTOR3(x, y, z), D3DXVECTOR3(nx, ny, nz)});
        return static_cast<DWORD>(vertices.size() - 1);
    }
};

// One glyph at pen position penX (ems); `scale` turns font units into ems.
bool AddGlyph(const std::vector<Contour>& contours, bool evenOdd, double penX, double scale, float extrusion,
              Geometry& g) {
    // Two separate runs, each with its own point list, so indices from one must not be used with
    // the other. A plain square gives 4 vertices and 2 triangles on each face and 4 vertices and 2
    // triangles for each of its 4 walls, in all 24 vertices and 12 triangles.
    Tessellation faces, boundary;
    if (!Tessellate(contours, evenOdd, false, faces) || !Tessellate(contours, evenOdd, true, boundary))
        return false;
    const auto x = [&](const Point& p) { return static_cast<float>(penX + p.x * scale); };
    const auto y = [&](const Point& p) { return static_cast<float>(p.y * scale); };
    for (int side = 0; side < 2; ++side) {
        // Front at z = 0 facing +z, back at z = -extrusion facing -z, wound the other way.
        const float z = side == 0 ? 0.f : -extrusion, nz = side == 0 ? 1.f : -1.f;
        // Maps a point to its vertex on this side, with 0xFFFFFFFF for one not added yet.
        // Triangles of one face share vertices this way, while front and back need their own
        // because their normals differ.
        std::vector<DWORD> index(faces.points.size(), 0xFFFFFFFF);
        for (size_t i = 0; i < faces.triangles.size(); i += 3) {
            DWORD corner[3];
            for (int k = 0; k < 3; ++k) {
                const size_t p = faces.triangles[i + k];
                if (index[p] == 0xFFFFFFFF)
                    index[p] = g.Add(x(faces.points[p]), y(faces.points[p]), z, 0.f, 0.f, nz);
                corner[k] = index[p];
            }
            // The back swaps two corners, since a triangle that is counter-clockwise from the
            // front looks clockwise from behind.
            if (side == 0)
                g.indices.insert(g.indices.end(), {corner[0], corner[1], corner[2]});
            else
                g.indices.insert(g.indices.end(), {corner[0], corner[2], corner[1]});
        }
    }
    for (const std::vector<size_t>& loop : boundary.loops)
        for (size_t i = 0; i < loop.size(); ++i) {
            const Point& p = boundary.points[loop[i]];
            // The modulo joins the last point back to the first, which closes the wall around the
            // loop.
            const Point& q = boundary.points[loop[(i + 1) % loop.size()]];
            const float px = x(p), py = y(p), qx = x(q), qy = y(q);
            const float dx = qx - px, dy = qy - py, length = std::hypot(dx, dy);
            // Distinct points can fall together once narrowed to float, and a zero length would
            // make the normal 0 / 0.
            if (length == 0) continue;
            // The filled side is on the left, so the outside is on the right.
            const float nx = dy / length, ny = -dx / length;
            // Each wall gets four vertices of its own, so its normal is flat and corners stay
            // sharp. The bottom edge of a square, from (0,0) to (1,0), has dx = 1 and dy = 0, so
            // its normal is (0,-1), away from the fill.
            const DWORD a = g.Add(px, py, 0.f, nx, ny, 0.f), b = g.Add(qx, qy, 0.f, nx, ny, 0.f);
            const DWORD c = g.Add(qx, qy, -extrusion, nx, ny, 0.f),
                        d = g.Add(px, py, -extrusion, nx, ny, 0.f);
            // Both triangles run counter-clockwise seen from outside, matching the faces. With
            // that bottom edge and an extrusion of 1, the corners a, c, b are (0,0,0), (1,0,-1),
            // (1,0,0), whose cross product points to -y like the normal.
            g.indices.insert(g.indices.end(), {a, c, b, a, d, c});
        }
    return true;
}

// The next character of UTF-8 text; a byte that starts no valid sequence is its Latin-1 character.
char32_t NextCharacter(const unsigned char*& p) {
    const unsigned char c = *p;
    // The lead byte gives the sequence length. Zero marks a byte that cannot lead, such as a stray
    // continuation byte.
    int length = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
    char32_t value = length == 1 ? c : length == 2 ? c & 0x1F : length == 3 ? c & 0x0F : c & 0x07;
    for (int i = 1; i < length; ++i) {
        // The terminating zero is not a continuation byte, so a sequence cut short by the end of
        // the string stops here and nothing past the terminator is read.
        if ((p[i] & 0xC0) != 0x80) {
            length = 0;
            break;
        }
        // Each continuation byte adds six bits: C3 A9 starts as 3 and becomes 3 * 64 + 0x29 =
        // 0xE9.
        value = (value << 6) | (p[i] & 0x3F);
    }
    const bool overlong = (length == 2 && value < 0x80) || (length == 3 && value < 0x800) ||
                          (length == 4 && (value < 0x10000 || value > 0x10FFFF));
    // Advancing by one byte lets decoding resume at the very next one. E9 followed by 61 yields
    // 0xE9 and then the letter a.
    if (length == 0 || overlong || (value >= 0xD800 && value <= 0xDFFF)) {
        ++p;
        return c;
    }
    p += length;
    return value;
}

} // namespace
} // namespace platform::d3dx9

HRESULT WINAPI D3DXCreateTextA(IDirect3DDevice9* pDevice, HDC hDC, LPCSTR pText, FLOAT Deviation,
                               FLOAT Extrusion, ID3DXMesh** ppMesh, ID3DXBuffer** ppAdjacency,
                               LPGLYPHMETRICSFLOAT pGlyphMetrics) {
    return platform::GuardEntry([&]() -> HRESULT {
        using namespace platform::d3dx9;
        if (ppMesh) *ppMesh = nullptr;
        if (ppAdjacency) *ppAdjacency = nullptr;
        // The negated comparisons also reject NaN. An infinite Deviation passes and leaves each
        // curve as one chord.
        if (!pDevice || !hDC || !pText || !ppMesh || !(Deviation >= 0) || !(Extrusion >= 0) ||
            !std::isfinite(Extrusion))
            return D3DERR_INVALIDCALL;
        FT_Face face = platform::gdi::GetFontFace(static_cast<HFONT>(GetCurrentObject(hDC, OBJ_FONT)));
        if (!face || !face->units_per_EM) return D3DERR_INVALIDCALL;
        const double units = face->units_per_EM, scale = 1.0 / units;
        // Deviation is in ems and the outline in font units: 0.001 in a font of 2048 units per em
        // allows 2.048 units. Zero would ask for endless segments, so it stands for one font unit.
        const double tolerance = Deviation > 0 ? Deviation * units : 1.0;

        Geometry g;
        double pen = 0;
        const auto* p = reinterpret_cast<const unsigned char*>(pText);
        // Counts decoded characters, not bytes, so a two-byte sequence fills one entry of
        // pGlyphMetrics. A glyph that fails to load still gets an entry, all zero, and leaves the
        // pen where it is.
        for (int character = 0; *p; ++character) {
            const char32_t c = NextCharacter(p);
            GLYPHMETRICSFLOAT metrics{};
            if (FT_Load_Glyph(face, FT_Get_Char_Index(face, c),
                              FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0) {
                FT_GlyphSlot slot = face->glyph;
                // A blank such as a space has no outline points. It adds no geometry, but its
                // advance below still moves the pen.
                if (slot->format == FT_GLYPH_FORMAT_OUTLINE && slot->outline.n_points > 0) {
                    Flattener flat;
                    flat.tolerance = tolerance;
                    const FT_Outline_Funcs funcs{
                        &OutlineMoveTo, &OutlineLineTo, &OutlineConicTo, &OutlineCubicTo, 0, 0};
                    FT_Outline_Decompose(&slot->outline, &funcs, &flat);
                    if (flat.outOfMemory) return E_OUTOFMEMORY;
                    const bool evenOdd = (slot->outline.flags & FT_OUTLINE_EVEN_ODD_FILL) != 0;
                    const std::vector<Contour> contours = Clean(std::move(flat.contours));
                    if (!contours.empty() && !AddGlyph(contours, evenOdd, pen, scale, Extrusion, g))
                        return E_FAIL;
                    FT_BBox box;
                    FT_Outline_Get_CBox(&slot->outline, &box);
                    metrics.gmfBlackBoxX = static_cast<FLOAT>((box.xMax - box.xMin) * scale);
                    metrics.gmfBlackBoxY = static_cast<FLOAT>((box.yMax - box.yMin) * scale);
                    // The origin is the box's upper left corner relative to the glyph's own pen
                    // position, not to the start of the text.
                    metrics.gmfptGlyphOrigin = {static_cast<FLOAT>(box.xMin * scale),
                                                static_cast<FLOAT>(box.yMax * scale)};
                }
                metrics.gmfCellIncX = static_cast<FLOAT>(slot->advance.x * scale);
                metrics.gmfCellIncY = static_cast<FLOAT>(slot->advance.y * scale);
                pen += slot->advance.x * scale;
            }
            if (pGlyphMetrics) pGlyphMetrics[character] = metrics;
        }
        // Text that is empty or made of blanks ends here, because a mesh needs at least one face.
        // The metrics have been written by then.
        if (g.indices.empty()) return D3DERR_INVALIDCALL;

        ComPtr<ID3DXMesh> mesh;
        // Without D3DXMESH_32BIT the index buffer holds 16-bit values, which is why the indices
        // are narrowed one by one below instead of being copied as a block.
        HRESULT hr = D3DXCreateMeshFVF(static_cast<DWORD>(g.indices.size() / 3),
                                       static_cast<DWORD>(g.vertices.size()), D3DXMESH_MANAGED,
                                       D3DFVF_XYZ | D3DFVF_NORMAL, pDevice, mesh.ReleaseAndGetAddressOf());
        if (FAILED(hr)) return hr;
        void* v = nullptr;
        if (FAILED(hr = mesh->LockVertexBuffer(0, &v))) return hr;
        std::memcpy(v, g.vertices.data(), g.vertices.size() * sizeof(Vertex));
        mesh->UnlockVertexBuffer();
        void* i = nullptr;
        if (FAILED(hr = mesh->LockIndexBuffer(0, &i))) return hr;
        for (size_t k = 0; k < g.indices.size(); ++k)
            static_cast<WORD*>(i)[k] = static_cast<WORD>(g.indices[k]);
        mesh->UnlockIndexBuffer();
        ComPtr<ID3DXBuffer> adjacency;
        if (ppAdjacency) {
            if (FAILED(hr = D3DXCreateBuffer(mesh->GetNumFaces() * 3 * sizeof(DWORD),
                                             adjacency.ReleaseAndGetAddressOf())))
                return hr;
            // With an epsilon of zero, vertices must share the exact position to count as joined.
            // Faces and walls have separate vertices, so adjacency between them comes from
            // positions.
            mesh->GenerateAdjacency(0.f, static_cast<DWORD*>(adjacency->GetBufferPointer()));
            *ppAdjacency = adjacency.Detach();
        }
        *ppMesh = mesh.Detach();
        return D3D_OK;
    });
}
