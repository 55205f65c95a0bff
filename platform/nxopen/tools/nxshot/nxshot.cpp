// nxshot: a part (or a STEP, IGES or STL file) drawn into a PNG: its bodies and those of its
// components faceted, shaded (translucent as the part says) and with their edges, and the part's
// named datums, ports and anchors, seen from NX's trimetric view. With --sheet, or for a part
// without bodies that has a drawing sheet, the sheet is drawn instead: its drafting curves in their
// fonts and widths and its notes.
//
//   nxshot INPUT OUTPUT.png [--size WIDTHxHEIGHT] [--sheet]
#include "platform/nxopen/geom/kernel.h"
#include "platform/nxopen/model/ops.h"
#include "platform/nxopen/model/partfile.h"
#include "platform/nxopen/nxopen/dex.h"
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/nxopen/session.h"
#include "platform/nxopen/testing.h"
#include "platform/nxopen/tools/nxshot/marks.h"
#include "platform/nxopen/tools/nxshot/raster.h"
#include "platform/nxopen/tools/nxshot/sheet.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

using namespace nxopen::model;
namespace geom = nxopen::geom;

bool EndsWith(const std::string& s, const char* tail) {
    const size_t n = std::strlen(tail);
    if (s.size() < n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(s[s.size() - n + i])) != tail[i]) return false;
    return true;
}

void AddShape(nxshot::Scene& scene, const geom::Shape& shape, const nxshot::Rgb& colour, double opacity = 1) {
    const auto mesh = geom::Facets(shape, 0);
    for (const geom::FaceMesh& f : mesh->faces)
        for (const auto& t : f.triangles) {
            nxshot::Triangle tri;
            for (int k = 0; k < 3; ++k) {
                tri.p[k] = f.vertices[t[k]];
                tri.n[k] = f.normals[t[k]];
            }
            tri.colour = colour;
            tri.opacity = opacity;
            scene.triangles.push_back(tri);
        }
    for (const auto& e : mesh->edgePolylines)
        if (e.size() > 1) scene.edges.push_back({e});
}

nxshot::Rgb ColourOf(Tag body) {
    const Object& o = Get(body);
    const PartData& p = Get(o.part).As<PartData>();
    const int c = o.display.color;
    if (c >= 0 && c < static_cast<int>(p.colours.size())) return p.colours[c].rgb;
    return {0.6, 0.6, 0.6};
}

// NX's translucency 0 to 100 as the share of the colour that hides what lies behind.
double OpacityOf(Tag body) {
    return 1 - std::clamp(Get(body).display.translucency, 0, 100) / 100.0;
}

// A symbolic thread as NX draws it: circles of the major and minor diameter at both ends and
// lines along the length between the major ones.
void AddThread(nxshot::Scene& scene, const SymbThreadData& t) {
    const geom::Vec3 a = t.axis;
    geom::Vec3 u = std::abs(a[0]) < 0.9 ? geom::Vec3{1, 0, 0} : geom::Vec3{0, 1, 0};
    const double d = u[0] * a[0] + u[1] * a[1] + u[2] * a[2];
    u = {u[0] - d * a[0], u[1] - d * a[1], u[2] - d * a[2]};
    const double n = std::hypot(u[0], u[1], u[2]);
    u = {u[0] / n, u[1] / n, u[2] / n};
    const geom::Vec3 v{a[1] * u[2] - a[2] * u[1], a[2] * u[0] - a[0] * u[2], a[0] * u[1] - a[1] * u[0]};
    auto at = [&](double radius, double angle, double along) {
        geom::Vec3 p;
        for (int i = 0; i < 3; ++i)
            p[i] = t.start[i] + radius * (std::cos(angle) * u[i] + std::sin(angle) * v[i]) + along * a[i];
        return p;
    };
    for (double along : {0.0, t.drawnLength})
        for (double radius : {t.majorDiameter / 2, t.minorDiameter / 2}) {
            std::vector<geom::Vec3> circle;
            for (int k = 0; k <= 64; ++k)
                circle.push_back(at(radius, 2 * M_PI * k / 64, along));
            scene.edges.push_back({circle});
        }
    for (int k = 0; k < 4; ++k)
        scene.edges.push_back({{at(t.majorDiameter / 2, M_PI / 2 * k, 0),
                                at(t.majorDiameter / 2, M_PI / 2 * k, t.drawnLength)}});
}

// The part's own bodies and threads, then the bodies of its components, moved into place.
void AddPart(nxshot::Scene& scene, Tag part) {
    for (Tag b : Bodies(part))
        if (!Get(b).display.blank) AddShape(scene, BodyShape(b), ColourOf(b), OpacityOf(b));
    for (Tag f : Get(part).As<PartData>().features) {
        const Object* o = M().Alive(f);
        if (o && o->Is<FeatureData>() && o->As<FeatureData>().thread && !o->As<FeatureData>().suppressed)
            AddThread(scene, *o->As<FeatureData>().thread);
    }
    // An opened assembly gets its occurrence tree when first asked for it.
    if (Members(part, kTypeInstance).empty()) return;
    const Tag root = RootOccurrence(part);
    if (root == kNullTag) return;
    std::vector<Tag> stack{root};
    while (!stack.empty()) {
        const Tag occ = stack.back();
        stack.pop_back();
        const OccurrenceData& d = Get(occ).As<OccurrenceData>();
        for (Tag c : d.children)
            if (M().Alive(c)) stack.push_back(c);
        if (occ == root || d.prototype == kNullTag || !M().Alive(d.prototype)) continue;
        const Object* inst = M().Alive(d.instance);
        if (inst && inst->As<InstanceData>().suppressed) continue;
        for (Tag b : Bodies(d.prototype))
            if (!Get(b).display.blank) AddShape(scene, BodyShape(ObjectOccurrence(occ, b)), ColourOf(b));
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: nxshot INPUT OUTPUT.png [--size WIDTHxHEIGHT] [--sheet]\n");
        return 2;
    }
    const std::string input = argv[1], output = argv[2];
    int width = 1024, height = 768;
    bool sheet = false;
    for (int i = 3; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--sheet") {
            sheet = true;
        } else if (arg != "--size" || i + 1 >= argc ||
                   std::sscanf(argv[++i], "%dx%d", &width, &height) != 2) {
            std::fprintf(stderr, "nxshot: --size wants WIDTHxHEIGHT\n");
            return 2;
        }
    }
    if (width < 16 || height < 16 || width > 8192 || height > 8192) {
        std::fprintf(stderr, "nxshot: the size is out of range\n");
        return 2;
    }
    Tag part = kNullTag;
    try {
        if (EndsWith(input, ".prt")) {
            const ReadResult r = OpenPartFile(input);
            if (r.part == kNullTag) {
                std::fprintf(stderr, "nxshot: %s: %s\n", input.c_str(), r.error.c_str());
                return 1;
            }
            part = r.part;
        } else {
            NXOpen::Session* s = NXOpen::Session::GetSession();
            part = s->Parts()->NewDisplay("picture", 1)->Tag();
            NXOpen::DexManager* dex = s->DexManager();
            NXOpen::Importer* importer = EndsWith(input, ".stl")
                                             ? static_cast<NXOpen::Importer*>(dex->CreateStlImporter())
                                         : EndsWith(input, ".igs") || EndsWith(input, ".iges")
                                             ? static_cast<NXOpen::Importer*>(dex->CreateIgesImporter())
                                             : static_cast<NXOpen::Importer*>(dex->CreateStep214Importer());
            importer->SetInputFile(input);
            importer->Commit();
            importer->Destroy();
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "nxshot: %s: %s\n", input.c_str(), e.what());
        return 1;
    }
    if (sheet || (Bodies(part).empty() && nxshot::SheetOf(part) != kNullTag)) {
        const Tag drawing = nxshot::SheetOf(part);
        if (drawing == kNullTag) {
            std::fprintf(stderr, "nxshot: %s has no drawing sheet\n", input.c_str());
            return 1;
        }
        std::string error;
        if (!nxshot::DrawSheet(part, drawing, output, width, height, &error)) {
            std::fprintf(stderr, "nxshot: %s\n", error.c_str());
            return 1;
        }
        std::printf("%s: sheet %s\n", output.c_str(), Get(drawing).name.c_str());
        nxopen::test::Reset();
        return 0;
    }
    nxshot::Scene scene;
    AddPart(scene, part);
    nxshot::AddMarks(scene, part);
    if (scene.triangles.empty()) {
        std::fprintf(stderr, "nxshot: %s has no bodies to draw\n", input.c_str());
        return 1;
    }
    const nxshot::Image image = nxshot::Render(scene, nxshot::Trimetric(), width, height);
    if (!nxshot::WritePng(image, output)) {
        std::fprintf(stderr, "nxshot: cannot write %s\n", output.c_str());
        return 1;
    }
    std::printf("%s: %zu triangles, %zu edges\n", output.c_str(), scene.triangles.size(), scene.edges.size());
    nxopen::test::Reset();
    return 0;
}
