/*
 * Turns a mesh document into a PNG in one pass of steps that hand their results on. Gather
 * flattens the tree of assemblies into a list of placements, MeshOf triangulates a part the first
 * time it turns up, and WriteMeshPicture fits an orthographic view around the whole. OpenDevice
 * then uploads the triangles, so the parts map in Device must be filled before it runs. The drawn
 * back buffer is read back, averaged down and passed to SaveArgbPng. Errors travel as strings, and
 * an empty one means success.
 */
#include "plugin/meta/tools/metatool/mesh_picture.h"

#include "plugin/meta/tools/metatool/picture.h"

#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/formats.h"
#include "platform/d3d9/gl/opengl.h"
#include "plugin/meta/auxiliary/meshpart.h"
#include "plugin/meta/m3d/matrix.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

namespace metatool {
namespace {

// Bounds on what one picture draws: documents may place each other many times over.
constexpr size_t kMaxPlacements = 1'000'000;
// Counted per placement, not per distinct part: a part of 1,000 triangles placed 50,000 times just
// reaches the bound. It also keeps the vertex buffer sizes in OpenDevice within 32 bits.
constexpr uint64_t kMaxFacetsDrawn = 50'000'000;
// Pixels are drawn at twice the size in each direction and averaged, for smooth edges.
constexpr int kSupersample = 2;

// The member order is the layout the FVF code promises, position first and then normal. Its size,
// 24 bytes, serves as the stream stride, so a new member needs a matching flag.
struct Vertex { // D3DFVF_XYZ | D3DFVF_NORMAL
    float x, y, z, nx, ny, nz;
};
constexpr DWORD kVertexFvf = D3DFVF_XYZ | D3DFVF_NORMAL;

// Has no normal, so it is drawn with lighting off and the colour is used as it stands.
struct LineVertex { // D3DFVF_XYZ | D3DFVF_DIFFUSE
    float x, y, z;
    D3DCOLOR colour;
};
constexpr DWORD kLineFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE;

// A mesh part's facets as triangle corners (fans of its patches), and the box of its points.
struct PartMesh {
    // Three entries in a row make one triangle, and normals runs parallel to it index by index.
    // Its size is therefore a multiple of 3, and size / 3 is the triangle count.
    std::vector<vectorC3d<double>> positions;
    std::vector<vectorC3d<double>> normals;
    // Starts inverted so that the first finite point replaces both bounds. A part without such a
    // point keeps lo above hi, and its box must not be used.
    vectorC3d<double> lo{INFINITY, INFINITY, INFINITY};
    vectorC3d<double> hi{-INFINITY, -INFINITY, -INFINITY};
    D3DCOLORVALUE colour{};
    // Filled by OpenDevice and released by Device. It stays null for a part without triangles,
    // which is how the drawing loop knows to skip it.
    IDirect3DVertexBuffer9* buffer = nullptr;
};

// The matrix takes the part's own coordinates to those of the root document, with the offsets of
// all enclosing assemblies multiplied in.
struct Placement {
    metaTreePtrT part;
    matrixC4x4<double> m;
};

std::vector<vectorC3d<double>> Values(const mMeshPartPointsC& list) {
    std::vector<vectorC3d<double>> out;
    if (!list.getNode()) return out;
    pageMemC<vectorC3d<double>> values;
    list.getPoints(values);
    out.reserve(static_cast<size_t>(values.count()));
    for (int64_t i = 0; i < values.count(); ++i)
        out.push_back(values[i]);
    return out;
}

bool Finite(const vectorC3d<double>& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// One colour per part name, so a part keeps its colour from picture to picture; none of them is red,
// the colour of the box.
D3DCOLORVALUE ColourOf(const mzComStringC& name) {
    static const D3DCOLORVALUE palette[] = {
        {0.75f, 0.65f, 0.45f, 1}, {0.35f, 0.60f, 0.85f, 1}, {0.55f, 0.75f, 0.35f, 1},
        {0.85f, 0.75f, 0.30f, 1}, {0.65f, 0.45f, 0.80f, 1}, {0.40f, 0.75f, 0.70f, 1},
        {0.55f, 0.50f, 0.80f, 1}, {0.60f, 0.60f, 0.60f, 1},
    };
    // FNV-1a over the UTF-8 bytes, relying on unsigned wrap-around. It gives the same number in
    // every run, but two names may still meet in one palette entry, and changing the palette's
    // length recolours most parts.
    uint32_t h = 2166136261u;
    for (char c : name.toUtf8())
        h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return palette[h % (sizeof palette / sizeof palette[0])];
}

// The part's patches as triangle fans; a patch naming a point it does not have is left out, a
// missing or unusable vertex normal becomes the facet's own.
PartMesh MeshOf(const mMeshPartC& part) {
    PartMesh mesh;
    const std::vector<vectorC3d<double>> points = Values(part.getPoints());
    const std::vector<vectorC3d<double>> normals = Values(part.getNormals());
    for (const vectorC3d<double>& p : points) {
        // One infinite coordinate would stretch the box, and with it the view, beyond use.
        if (!Finite(p)) continue;
        mesh.lo = {std::min(mesh.lo.x, p.x), std::min(mesh.lo.y, p.y), std::min(mesh.lo.z, p.z)};
        mesh.hi = {std::max(mesh.hi.x, p.x), std::max(mesh.hi.y, p.y), std::max(mesh.hi.z, p.z)};
    }
    mesh.colour = ColourOf(part.hasChild("NAME") ? part.getNameValue() : mzComStringC());
    const mMeshPatchesC patches = part.getPatches();
    if (!patches.getNode()) return mesh;
    const int32_t count = patches.elementCount();
    for (int32_t i = 0; i < count; ++i) {
        const mMeshPatchC patch = patches.element(i);
        const pageMemC<int32_t> p = patch.getPointNumbers().getValues();
        const pageMemC<int32_t> n = patch.getNormalNumbers().getValues();
        // Fewer than three corners enclose no facet. The test also makes sure that p[0] exists for
        // the fan below.
        if (p.count() < 3) continue;
        bool usable = true;
        // Point numbers count from zero. The sign is tested before the cast, which would turn -1
        // into a huge index, and the point is read last, once its number is known to be in range.
        for (int64_t k = 0; k < p.count() && usable; ++k)
            usable = p[k] >= 0 && static_cast<size_t>(p[k]) < points.size() && Finite(points[p[k]]);
        if (!usable) continue;
        // Here k is the corner's place in the patch, not a point number. The list of normals may
        // be shorter than the list of points or empty, and each corner falls back on its own.
        const auto normalAt = [&](int64_t k, const vectorC3d<double>& facet) {
            if (k >= n.count() || n[k] < 0 || static_cast<size_t>(n[k]) >= normals.size()) return facet;
            const vectorC3d<double> v = normals[n[k]];
            return Finite(v) && length(v) > 0.0 ? v : facet;
        };
        // Corners 0 to 4 give the triangles (0,1,2), (0,2,3) and (0,3,4): two fewer than there are
        // corners.
        for (int64_t k = 1; k + 1 < p.count(); ++k) {
            const int64_t corner[3] = {0, k, k + 1};
            const vectorC3d<double>& a = points[p[0]];
            vectorC3d<double> facet = cross(points[p[k]] - a, points[p[k + 1]] - a);
            const double l = length(facet);
            // A triangle whose corners lie on one line has a cross product of length 0. The fixed
            // direction avoids dividing by it and still leaves three entries in both lists.
            facet = l > 0.0 ? facet * (1.0 / l) : vectorC3d<double>{0.0, 0.0, 1.0};
            for (int64_t c : corner) {
                mesh.positions.push_back(points[p[c]]);
                mesh.normals.push_back(normalAt(c, facet));
            }
        }
    }
    return mesh;
}

// Every mesh part the document draws with its placement, with a stack of its own.
std::string Gather(metaTreePtrT document, std::vector<Placement>& out) {
    // A default matrix serves as the identity here, as it does for the view and projection further
    // down, so the root document is not moved.
    std::vector<Placement> pending{{document, {}}};
    size_t visits = 0;
    while (!pending.empty()) {
        // The limit on parts alone would not end every walk: an assembly that contains itself and
        // no part adds nothing to out, and pending need not grow either. Counting visits stops it
        // after 4,000,000 rounds.
        if (++visits > 4 * kMaxPlacements) return "too many placed documents to draw";
        // Taken as a copy, since pop_back destroys the element and the push_back below may move
        // the vector's storage.
        const Placement at = pending.back();
        pending.pop_back();
        const mMeshDocC doc(at.part, 0);
        if (doc.isPart()) {
            if (out.size() >= kMaxPlacements) return "too many placed parts to draw";
            out.push_back(at);
            continue;
        }
        // Any other kind of document is passed over in silence; for the root, WriteMeshPicture has
        // already turned it down with an error.
        if (!doc.isAssembly()) continue;
        const mMeshMembersC members = mMeshAsmC(at.part, 0).getMembers();
        if (!members.getNode()) continue;
        for (int32_t i = 0; i < members.count(); ++i) {
            const mMeshMemberC member = members.at(i);
            const mMeshDocC placed = member.getDocument();
            if (!placed.getNode()) continue;
            if (pending.size() >= kMaxPlacements) return "too many placed parts to draw";
            // Points are row vectors, so the left factor acts first: the member's own matrix, then
            // its parent's. With a member shifted by 10 inside an assembly scaled by 2, the
            // member's origin lands at 20; the other order would give 10.
            pending.push_back({placed.getNode(), matrixProduct(member.getMatrix(), at.m)});
        }
    }
    return {};
}

// Copies without transposing, as both sides keep the offset in elements 12 to 14: element 12 lands
// in d.m[3][0], where Direct3D expects the x offset. Doubles narrow to float here, so large
// offsets must have cancelled before.
D3DMATRIX ToD3d(const matrixC4x4<double>& m) {
    D3DMATRIX d{};
    for (int i = 0; i < 16; ++i)
        d.m[i / 4][i % 4] = static_cast<float>(m[i]);
    return d;
}

D3DVECTOR ToD3dVector(const vectorC3d<double>& v) {
    return {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)};
}

// Needs a vector of non-zero length. The callers pass fixed directions or sums of the view axes
// that cannot vanish.
vectorC3d<double> Unit(const vectorC3d<double>& v) {
    return v * (1.0 / length(v));
}

// Releases what it holds when the picture is done or fails.
struct Device {
    // To be passed by reference, since a copy would release the same interfaces twice. The
    // destructor lets go in reverse order of creation: buffers, then the device that made them,
    // then the Direct3D object.
    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = nullptr;
    std::unordered_map<metaTreePtrT, PartMesh> parts;
    ~Device() {
        for (auto& [node, mesh] : parts)
            if (mesh.buffer) mesh.buffer->Release();
        if (device) device->Release();
        if (d3d) d3d->Release();
    }
};

// The OpenGL-backed device drawing into a back buffer of the size, with the facets of every part
// in a vertex buffer of its own; the reason when there is none.
std::string OpenDevice(Device& d, UINT drawWidth, UINT drawHeight) {
    std::string reason;
    if (!platform::d3d9::gl::OpenGlAvailable(&reason)) return "no OpenGL to draw with: " + reason;
    platform::d3d9::gl::UseOpenGlBackend();
    d.d3d = Direct3DCreate9(D3D_SDK_VERSION);
    if (!d.d3d) return "Direct3D does not start";
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = drawWidth;
    pp.BackBufferHeight = drawHeight;
    // ReadBackBuffer copies into a surface of this same format and size, which GetRenderTargetData
    // requires. It also refuses multisampled targets, so smoothing comes from the larger size
    // instead.
    pp.BackBufferFormat = D3DFMT_A8R8G8B8;
    pp.BackBufferCount = 1;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.Windowed = TRUE;
    pp.EnableAutoDepthStencil = TRUE;
    pp.AutoDepthStencilFormat = D3DFMT_D24S8;
    if (d.d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp,
                            &d.device) != D3D_OK)
        return "no Direct3D device";
    IDirect3DDevice9* device = d.device;

    for (auto& [node, mesh] : d.parts) {
        // A buffer of zero bytes cannot be created, so such a part keeps its null pointer.
        if (mesh.positions.empty()) continue;
        // A triangle takes 3 x 24 = 72 bytes. The limit of 50,000,000 facets keeps this at
        // 3,600,000,000 at most, which fits a 32-bit UINT; a limit above 59,652,323 would not.
        const auto bytes = static_cast<UINT>(mesh.positions.size() * sizeof(Vertex));
        if (device->CreateVertexBuffer(bytes, D3DUSAGE_WRITEONLY, kVertexFvf, D3DPOOL_MANAGED, &mesh.buffer,
                                       nullptr) != D3D_OK)
            return "no vertex buffer for the facets";
        void* data = nullptr;
        if (mesh.buffer->Lock(0, 0, &data, 0) != D3D_OK) return "the vertex buffer does not lock";
        // Vertices stay in the part's own coordinates, so one buffer serves all its placements and
        // the world matrix does the moving.
        auto* v = static_cast<Vertex*>(data);
        for (size_t i = 0; i < mesh.positions.size(); ++i) {
            const vectorC3d<double>& p = mesh.positions[i];
            const vectorC3d<double>& n = mesh.normals[i];
            v[i] = {static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z),
                    static_cast<float>(n.x), static_cast<float>(n.y), static_cast<float>(n.z)};
        }
        mesh.buffer->Unlock();
    }
    return {};
}

// The edges of the box as a line list about the centre.
std::vector<LineVertex> BoxLines(const vectorC3d<double>& boxLo, const vectorC3d<double>& boxHi,
                                 const vectorC3d<double>& centre) {
    std::vector<LineVertex> lines;
    const D3DCOLOR colour = 0xffd02020;
    for (int c = 0; c < 8; ++c)
        for (int axis = 1; axis < 8; axis <<= 1) {
            // An edge is emitted from the end whose axis bit is clear, so none comes twice. Bits
            // 0, 1 and 2 pick the upper x, y and z: corner 1 yields edges to corners 3 and 5, and
            // the whole box gives 12 edges, or 24 vertices.
            if (c & axis) continue;
            for (int e : {c, c | axis}) {
                const vectorC3d<double> q =
                    vectorC3d<double>{e & 1 ? boxHi.x : boxLo.x, e & 2 ? boxHi.y : boxLo.y,
                                      e & 4 ? boxHi.z : boxLo.z} -
                    centre;
                lines.push_back(
                    {static_cast<float>(q.x), static_cast<float>(q.y), static_cast<float>(q.z), colour});
            }
        }
    return lines;
}

// The back buffer's pixels (drawWidth x drawHeight); false when they could not be read.
bool ReadBackBuffer(IDirect3DDevice9* device, UINT drawWidth, UINT drawHeight, std::vector<uint32_t>& big) {
    // The caller sizes big to drawWidth * drawHeight beforehand. Both pointers start as null
    // because the chain of calls stops at the first failure, and the releases at the end test what
    // was obtained.
    IDirect3DSurface9* back = nullptr;
    IDirect3DSurface9* copy = nullptr;
    bool read = device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back) == D3D_OK &&
                device->CreateOffscreenPlainSurface(drawWidth, drawHeight, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM,
                                                    &copy, nullptr) == D3D_OK &&
                device->GetRenderTargetData(back, copy) == D3D_OK;
    D3DLOCKED_RECT locked{};
    if (read && copy->LockRect(&locked, nullptr, D3DLOCK_READONLY) == D3D_OK) {
        // Rows are found through Pitch, which counts bytes and may exceed drawWidth * 4. The
        // result is packed without such padding.
        for (UINT y = 0; y < drawHeight; ++y)
            for (UINT x = 0; x < drawWidth; ++x)
                big[static_cast<size_t>(y) * drawWidth + x] = platform::d3d9::ReadArgb(
                    D3DFMT_A8R8G8B8, static_cast<const BYTE*>(locked.pBits) + y * locked.Pitch + x * 4);
        copy->UnlockRect();
    } else {
        read = false;
    }
    if (copy) copy->Release();
    if (back) back->Release();
    return read;
}

// The supersampled picture averaged down to width x height, opaque.
std::vector<uint32_t> Downsample(const std::vector<uint32_t>& big, UINT drawWidth, int width, int height) {
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint32_t sum[4] = {0, 0, 0, 0};
            for (int dy = 0; dy < kSupersample; ++dy)
                for (int dx = 0; dx < kSupersample; ++dx) {
                    // With a factor of 2, pixel (3, 1) averages columns 6 and 7 of rows 2 and 3.
                    const uint32_t c = big[static_cast<size_t>(y * kSupersample + dy) * drawWidth +
                                           static_cast<size_t>(x * kSupersample + dx)];
                    for (int k = 0; k < 4; ++k)
                        sum[k] += (c >> (8 * k)) & 0xff;
                }
            uint32_t out = 0;
            // Channel 3 is alpha, set to 255 whatever the drawing left there. The others divide
            // with truncation: 255, 255, 255 and 0 sum to 765 and give 191.
            for (int k = 0; k < 4; ++k)
                out |= (k == 3 ? 0xffu : sum[k] / (kSupersample * kSupersample)) << (8 * k);
            pixels[static_cast<size_t>(y) * width + x] = out;
        }
    return pixels;
}

} // namespace

// The extent is measured before the device is opened, because the height of the picture, and so
// the size of the back buffer, follows from it. The width must be positive, as it goes into buffer
// sizes and an unsigned cast. Returns after d is declared leave the releasing to its destructor.
std::string WriteMeshPicture(metaTreePtrT document, const std::string& path, int width) {
    const mMeshDocC root(document, 0);
    if (!root.isPart() && !root.isAssembly()) return "not a mesh document";
    std::vector<Placement> placements;
    if (std::string error = Gather(document, placements); !error.empty()) return error;

    Device d;
    uint64_t facets = 0;
    // The extent of everything drawn, and of the stored box when it holds something.
    vectorC3d<double> lo{INFINITY, INFINITY, INFINITY}, hi{-INFINITY, -INFINITY, -INFINITY};
    const auto widen = [&](const vectorC3d<double>& p) {
        if (!Finite(p)) return;
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    };
    for (const Placement& at : placements) {
        // The node is the key, so a part placed a thousand times is triangulated once and later
        // shares one vertex buffer.
        auto [it, added] = d.parts.try_emplace(at.part);
        if (added) it->second = MeshOf(mMeshPartC(at.part, 0));
        const PartMesh& mesh = it->second;
        facets += mesh.positions.size() / 3;
        if (facets > kMaxFacetsDrawn) return "too many facets to draw";
        // Without triangles the part shows nothing, so it must not widen the view; its box may
        // even still be the inverted, infinite one.
        if (mesh.positions.empty()) continue;
        // Transforming the eight corners of the part's box spares transforming all its points.
        // Under rotation the result can be looser than the part, but it still encloses it.
        for (int c = 0; c < 8; ++c)
            widen(transformPoint3d(
                {c & 1 ? mesh.hi.x : mesh.lo.x, c & 2 ? mesh.hi.y : mesh.lo.y, c & 4 ? mesh.hi.z : mesh.lo.z},
                at.m.m));
    }
    const mMeshSizeC size = root.getSize();
    // Equal bounds pass, so a flat box is still drawn. Reversed or non-finite ones count as no box
    // at all.
    const bool hasBox = size.getNode() && size.hasMin() && size.hasMax() && Finite(size.getMinPoint()) &&
                        Finite(size.getMaxPoint()) && size.getMinPoint().x <= size.getMaxPoint().x &&
                        size.getMinPoint().y <= size.getMaxPoint().y &&
                        size.getMinPoint().z <= size.getMaxPoint().z;
    const vectorC3d<double> boxLo = hasBox ? size.getMinPoint() : vectorC3d<double>{};
    const vectorC3d<double> boxHi = hasBox ? size.getMaxPoint() : vectorC3d<double>{};
    if (hasBox) widen(boxLo), widen(boxHi);
    // True when nothing widened the extent. Testing x is enough, since widen sets the three axes
    // together. The unit cube keeps the view's numbers finite, and an empty document gives a blank
    // picture.
    if (!(hi.x >= lo.x)) lo = {0, 0, 0}, hi = {1, 1, 1};

    // Seen from the front right and above, z up; everything is drawn about the centre of the extent
    // so float positions keep their precision.
    const vectorC3d<double> centre = (lo + hi) * 0.5;
    // This is the way the eye looks, so the eye itself sits towards +x, -y and +z.
    const vectorC3d<double> forward = Unit({-1.0, 1.6, -1.1});
    // The cross product with the z axis makes right horizontal, about (0.85, 0.53, 0). It would
    // vanish if forward were vertical.
    const vectorC3d<double> right = Unit(cross(forward, {0.0, 0.0, 1.0}));
    // Already of unit length, since right and forward are perpendicular unit vectors.
    const vectorC3d<double> up = cross(right, forward);
    double x0 = INFINITY, x1 = -INFINITY, y0 = INFINITY, y1 = -INFINITY, z0 = INFINITY, z1 = -INFINITY;
    // Measures the extent's corners along the three view axes, giving the rectangle to show and
    // the range of depths.
    for (int c = 0; c < 8; ++c) {
        const vectorC3d<double> p =
            vectorC3d<double>{c & 1 ? hi.x : lo.x, c & 2 ? hi.y : lo.y, c & 4 ? hi.z : lo.z} - centre;
        x0 = std::min(x0, dot(p, right)), x1 = std::max(x1, dot(p, right));
        y0 = std::min(y0, dot(p, up)), y1 = std::max(y1, dot(p, up));
        z0 = std::min(z0, dot(p, forward)), z1 = std::max(z1, dot(p, forward));
    }
    // The smallest span keeps the divisions below from meeting zero when the extent is a single
    // point. The margin also widens the depth range, so the outermost facets do not lie on the
    // clipping planes.
    const double span = std::max({x1 - x0, y1 - y0, 1e-9});
    const double margin = 0.05 * span;
    x0 -= margin, x1 += margin, y0 -= margin, y1 += margin, z0 -= margin, z1 += margin;
    // A view of 20 by 10 gets a margin of 1 on each side and becomes 22 by 12, so a width of 800
    // gives 800 * 12 / 22, cut to 436.
    const int height =
        static_cast<int>(std::clamp(width * (y1 - y0) / std::max(x1 - x0, 1e-3 * span), 64.0, 4096.0));
    const UINT drawWidth = static_cast<UINT>(width * kSupersample);
    const UINT drawHeight = static_cast<UINT>(height * kSupersample);

    if (std::string error = OpenDevice(d, drawWidth, drawHeight); !error.empty()) return error;
    IDirect3DDevice9* device = d.device;

    // Camera space: x right, y up, z into the picture; an orthographic view of the extent.
    matrixC4x4<double> view;
    // The axes stand in the columns because points multiply from the left. There is no offset
    // here: the world matrices already move the centre to the origin.
    view[0] = right.x, view[4] = right.y, view[8] = right.z;
    view[1] = up.x, view[5] = up.y, view[9] = up.z;
    view[2] = forward.x, view[6] = forward.y, view[10] = forward.z;
    matrixC4x4<double> projection;
    // Maps x0..x1 and y0..y1 to -1..1, but depth to Direct3D's 0..1. With z0 = -5 and z1 = 15 the
    // factor is 0.05 and the offset 0.25, so -5 gives 0 and 15 gives 1.
    projection[0] = 2.0 / (x1 - x0);
    projection[5] = 2.0 / (y1 - y0);
    projection[10] = 1.0 / (z1 - z0);
    projection[12] = (x0 + x1) / (x0 - x1);
    projection[13] = (y0 + y1) / (y0 - y1);
    projection[14] = z0 / (z0 - z1);
    const D3DMATRIX v = ToD3d(view), p = ToD3d(projection);
    device->SetTransform(D3DTS_VIEW, &v);
    device->SetTransform(D3DTS_PROJECTION, &p);
    // A key light from above left of the eye and a weaker fill from the right.
    D3DLIGHT9 key{};
    key.Type = D3DLIGHT_DIRECTIONAL;
    key.Diffuse = {0.85f, 0.85f, 0.85f, 1};
    // A directional light's vector is the way the light travels, not the way to the lamp.
    key.Direction = ToD3dVector(Unit(forward - up * 0.6 + right * 0.4));
    D3DLIGHT9 fill = key;
    fill.Diffuse = {0.3f, 0.3f, 0.3f, 1};
    fill.Direction = ToD3dVector(Unit(forward - right * 0.8 + up * 0.2));
    device->SetLight(0, &key);
    device->SetLight(1, &fill);
    device->LightEnable(0, TRUE);
    device->LightEnable(1, TRUE);
    // Keeps facets that face away from both lights from turning black; it works through the
    // material's ambient colour set for each part.
    device->SetRenderState(D3DRS_AMBIENT, 0xff404040);
    // Normals from the document need not have unit length, and placement matrices may scale them.
    // Either would change the brightness.
    device->SetRenderState(D3DRS_NORMALIZENORMALS, TRUE);
    // Mirrored members turn their facets over.
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xffffffff, 1.f, 0);
    device->BeginScene();
    bool drawn = true;
    matrixC4x4<double> toCentre;
    toCentre[12] = -centre.x, toCentre[13] = -centre.y, toCentre[14] = -centre.z;
    device->SetRenderState(D3DRS_LIGHTING, TRUE);
    device->SetFVF(kVertexFvf);
    for (const Placement& at : placements) {
        const PartMesh& mesh = d.parts.at(at.part);
        if (!mesh.buffer) continue;
        // Multiplied in double and narrowed afterwards, so large offsets cancel first. A part at
        // 1,000,000.01 about a centre at 1,000,000 comes out at 0.01, whereas floats of that size
        // step by 0.0625.
        const D3DMATRIX world = ToD3d(matrixProduct(at.m, toCentre));
        device->SetTransform(D3DTS_WORLD, &world);
        D3DMATERIAL9 material{};
        material.Diffuse = mesh.colour;
        material.Ambient = mesh.colour;
        device->SetMaterial(&material);
        device->SetStreamSource(0, mesh.buffer, 0, sizeof(Vertex));
        const auto triangles = static_cast<UINT>(mesh.positions.size() / 3);
        constexpr UINT kChunk = 1u << 20;
        // Large parts go out in several calls: 2,500,000 triangles make two of 1,048,576 and one
        // of 402,848. The start is given in vertices, hence the factor 3. After a failure, later
        // parts draw nothing either.
        for (UINT first = 0; first < triangles && drawn; first += kChunk)
            drawn = device->DrawPrimitive(D3DPT_TRIANGLELIST, first * 3,
                                          std::min(kChunk, triangles - first)) == D3D_OK;
    }
    if (hasBox) {
        const std::vector<LineVertex> lines = BoxLines(boxLo, boxHi, centre);
        // BoxLines has already subtracted the centre, so the last part's world matrix must be
        // replaced.
        const D3DMATRIX identity = ToD3d({});
        device->SetTransform(D3DTS_WORLD, &identity);
        device->SetRenderState(D3DRS_LIGHTING, FALSE);
        // The box shows through the parts it holds.
        device->SetRenderState(D3DRS_ZFUNC, D3DCMP_ALWAYS);
        device->SetFVF(kLineFvf);
        drawn = drawn && device->DrawPrimitiveUP(D3DPT_LINELIST, static_cast<UINT>(lines.size() / 2),
                                                 lines.data(), sizeof(LineVertex)) == D3D_OK;
    }
    // Closes the scene even after a failed draw, so the error is returned only afterwards.
    device->EndScene();
    if (!drawn) return "the facets could not be drawn";

    // The picture is read without a Present, after which a back buffer with the discard swap
    // effect no longer has defined contents.
    std::vector<uint32_t> big(static_cast<size_t>(drawWidth) * drawHeight);
    if (!ReadBackBuffer(device, drawWidth, drawHeight, big)) return "the picture could not be read back";
    std::vector<uint32_t> pixels = Downsample(big, drawWidth, width, height);
    return SaveArgbPng(path, width, height, pixels);
}

} // namespace metatool
