// Decodes one object file into drawable engine objects, for the side-by-side runner
// (tools/bench_peers.sh): prints the decode's wall time, apart from the engine start and the
// release, and the triangles of the objects' models. With --digest it also prints a digest of what
// the decode built (each section's vertices, indices, attribute ranges and adjacency, each part's
// place), so that a change to the decode can be shown to build the same objects. A "wq5!" object
// container is read by the model importers' object reader instead, the reader and model build the
// viewer control loads it with.
#include "converter/drivers/object_file_format.h"
#include "engine/render/all_globals.h"
#include "engine/render/engine_api.h"
#include "engine/render/model_entries.h"
#include "engine/render/model_geometry.h"
#include "engine/scene/model.h"
#include "engine/scene/object.h"
#include "formats/importers/model_loader.h"
#include "formats/p3d/codec/p3d_decoder.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace {

struct Digest {
    uint64_t value = 1469598103934665603ull;
    void Add(const void* data, size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i)
            value = (value ^ p[i]) * 1099511628211ull;
    }
    template <class T> void Add(const T& v) { Add(&v, sizeof v); }
};

void AddModel(Digest& digest, Model_* model) {
    for (const ModelPartEntry& part : model->parts) {
        digest.Add(part.meshIndex);
        digest.Add(part.firstTriangle);
        digest.Add(part.triangleCount);
        digest.Add(part.sourceIndex);
    }
    const DeviceSpecificModelData_* data = model->MainData();
    if (!data) return;
    for (size_t s = 0; s < data->meshes.size(); ++s) {
        const QPXMesh_* section = data->meshes[s];
        if (!section || !section->mesh) continue;
        LockedMeshBuffers locked;
        if (!LockMeshBuffers(section, &locked, false, true, true)) continue;
        digest.Add(locked.vertices, size_t{section->mesh->GetNumVertices()} * section->vertexSize);
        digest.Add(locked.indices, size_t{section->mesh->GetNumFaces()} * 3 * sizeof(uint16_t));
        UnlockMeshBuffers(&locked);
        for (const D3DXATTRIBUTERANGE& range : section->attributeTable)
            digest.Add(range);
        if (s < model->adjacency.size() && model->adjacency[s])
            digest.Add(model->adjacency[s]->GetBufferPointer(), model->adjacency[s]->GetBufferSize());
    }
}

} // namespace

int main(int argc, char** argv) {
    const bool withDigest = argc == 3 && std::strcmp(argv[1], "--digest") == 0;
    if (withDigest) {
        argv[1] = argv[2];
        argc = 2;
    }
    if (argc != 2 || std::strcmp(argv[1], "--help") == 0) {
        std::fprintf(stderr, "usage: load_object_file [--digest] FILE.z3q|FILE.wq5\n");
        return 2;
    }
    if (InitEngine(nullptr) != S_OK) {
        std::fprintf(stderr, "load_object_file: the engine did not start\n");
        return 1;
    }
    char magic[4] = {};
    std::ifstream(argv[1], std::ios::binary).read(magic, 4);
    if (std::memcmp(magic, "wq5!", 4) == 0) {
        InstallModelImporters();
        Model_* model = nullptr;
        const auto start = std::chrono::steady_clock::now();
        const HRESULT hr = LoadModel(argv[1], &model);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ModelStatistics statistics{};
        Digest digest;
        if (model) {
            model->GetStatistics(&statistics, nullptr);
            if (withDigest) AddModel(digest, model);
            model->Release();
        }
        while (CurrentEngine())
            ExitEngine();
        if (hr != S_OK || !model) {
            std::fprintf(stderr, "load_object_file: %s did not load\n", argv[1]);
            return 1;
        }
        std::printf("load_s %.3f triangles %ld\n", seconds, static_cast<long>(statistics.faceCount));
        if (withDigest) std::printf("digest %016llx\n", static_cast<unsigned long long>(digest.value));
        return 0;
    }
    qornVector<Object_*> objects;
    const auto start = std::chrono::steady_clock::now();
    const HRESULT hr = P3DDecode(argv[1], kObjectFileFormats, &objects, nullptr);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    long triangles = 0;
    Digest digest;
    for (Object_* object : objects.items()) {
        if (!object || !object->model) continue;
        ModelStatistics statistics{};
        object->model->GetStatistics(&statistics, nullptr);
        triangles += statistics.faceCount;
        if (withDigest) AddModel(digest, object->model);
    }
    ReleaseObjectList(&objects);
    while (CurrentEngine())
        ExitEngine();
    if (hr != S_OK) {
        std::fprintf(stderr, "load_object_file: %s did not decode (0x%08lX)\n", argv[1],
                     static_cast<unsigned long>(hr));
        return 1;
    }
    std::printf("decode_s %.3f triangles %ld\n", seconds, triangles);
    if (withDigest) std::printf("digest %016llx\n", static_cast<unsigned long long>(digest.value));
    return 0;
}
