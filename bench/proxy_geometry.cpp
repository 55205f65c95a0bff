// The geometry collections' and face meshes' hot paths on the host stand-in: the distinct vertices
// of a part with 20 004 edges (1 667 blocks, 13 336 distinct corners among 40 008 end points), checked
// once against comparing every end point with every vertex kept before it, and the mesh document
// of a sphere's face of about 100 000 facets read from an existing faceted model.
#include "platform/nxopen/nxopen/features.h"
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/nxopen/session.h"
#include "platform/nxopen/testing.h"
#include "platform/nxopen/uf_facet.h"
#include "platform/nxopen/uf_modl.h"
#include "plugin/proxy/core/geometry/NXFace.h"
#include "plugin/proxy/core/prxModelRepresentation.h"

#include "bench/catalog_installation.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace TviaCadProxies;

void Install() {
    static const bool installed = [] {
        std::filesystem::path root;
        wq5bench::InstallCatalogCore(WQ5_BENCH_CORE_MODULE, &root);
        std::filesystem::copy_file(WQ5_BENCH_METATREE_MODULE,
                                   root / "bin" / "x86" / "64" / "TviaMetaApi.dll");
        return true;
    }();
    (void)installed;
}

NXOpen::Part* NewPart(const char* name) {
    return NXOpen::Session::GetSession()->Parts()->NewDisplay(name, NXOpen::BasePart::UnitsMillimeters);
}

void Block(NXOpen::Part* part, double x, double y) {
    auto* b = part->Features()->CreateBlockFeatureBuilder(nullptr);
    b->SetOriginAndLengths({x, y, 0}, "1", "1", "1");
    b->CommitFeature();
    b->Destroy();
}

// The rule the collections follow, comparing with every vertex kept so far.
size_t PairwiseCount(const pageMemC<ProxyPtrT<cadEdgeC>>& edges, long long* comparisons) {
    std::vector<vectorC3d<double>> kept;
    for (int64_t e = 0; e < edges.count(); ++e) {
        const auto vertices = edges[e]->GetVertices();
        for (int64_t v = 0; v < vertices.count(); ++v) {
            const vectorC3d<double> p{vertices[v]->GetX(), vertices[v]->GetY(), vertices[v]->GetZ()};
            bool duplicate = false;
            for (const auto& q : kept) {
                ++*comparisons;
                const double dx = q.x - p.x, dy = q.y - p.y, dz = q.z - p.z;
                if (dx * dx + dy * dy + dz * dz < 1e-5) {
                    duplicate = true;
                    break;
                }
            }
            if (!duplicate) kept.push_back(p);
        }
    }
    return kept.size();
}

void VerticesOfTwentyThousandEdges(benchmark::State& state) {
    Install();
    nxopen::test::Reset();
    NXOpen::Part* part = NewPart("edges");
    const int blocks = static_cast<int>(state.range(0));
    for (int i = 0; i < blocks; ++i)
        Block(part, (i % 41) * 2.0, (i / 41) * 2.0);
    const ProxyPtrT<cadModelRepresentationC> representation(new RIVU::ModelRepresentation(part->Tag()));
    const ProxyPtrT<cadModelRepresentationGeometryC> geometry = representation->GetGeometry();
    const pageMemC<ProxyPtrT<cadEdgeC>> edges = geometry->GetEdges();
    long long comparisons = 0;
    const size_t expected = PairwiseCount(edges, &comparisons);
    const pageMemC<ProxyPtrT<cadVertexC>> first = geometry->GetVertices();
    if (static_cast<size_t>(first.count()) != expected || expected != static_cast<size_t>(blocks) * 8)
        std::abort();
    for (auto _ : state) {
        const pageMemC<ProxyPtrT<cadVertexC>> vertices = geometry->GetVertices();
        if (static_cast<size_t>(vertices.count()) != expected) std::abort();
        benchmark::DoNotOptimize(vertices);
    }
    state.counters["edges"] = static_cast<double>(edges.count());
    state.counters["vertices"] = static_cast<double>(expected);
    state.counters["pairwise_comparisons"] = static_cast<double>(comparisons);
}

void MeshOfAHundredThousandFacets(benchmark::State& state) {
    Install();
    nxopen::test::Reset();
    NXOpen::Part* part = NewPart("mesh");
    auto* b = part->Features()->CreateSphereBuilder(nullptr);
    b->Diameter()->SetRightHandSide("1000");
    b->SetCenterPoint(part->Points()->CreatePoint({0, 0, 0}));
    NXOpen::Features::Feature* feature = b->CommitFeature();
    b->Destroy();
    NXOpen::Body* body = feature->GetBodies().front();
    const tag_t face = body->GetFaces().front()->Tag();
    UF_FACET_parameters_t parameters{};
    UF_FACET_ask_default_parameters(&parameters);
    parameters.store_face_tags = true;
    parameters.specify_surface_tolerance = true;
    parameters.surface_dist_tolerance = static_cast<double>(state.range(0)) / 1000;
    tag_t model = 0;
    if (UF_FACET_facet_solid(body->Tag(), &parameters, &model) != 0) std::abort();
    int64_t facets = 0;
    for (auto _ : state) {
        const mMeshPartC mesh = RIVU::NXFaceC::buildMesh(face);
        facets = mesh.getPatches().elementCount();
        benchmark::DoNotOptimize(facets);
    }
    state.counters["facets"] = static_cast<double>(facets);
    // The root, its three lists, per facet a patch with two number lists of three numbers, and a
    // point and a normal of three values per vertex.
    state.counters["nodes"] = static_cast<double>(4 + facets * (3 + 6) + facets * 3 * 2 * 4);
}

} // namespace

BENCHMARK(VerticesOfTwentyThousandEdges)->Arg(1667)->Unit(benchmark::kMillisecond);
BENCHMARK(MeshOfAHundredThousandFacets)->Arg(50)->Unit(benchmark::kMillisecond);
