// Decodes one object file into drawable engine objects, for the side-by-side runner
// (tools/bench_peers.sh): prints the decode's wall time, apart from the engine start and the
// release, and the triangles of the objects' models.
#include "converter/drivers/object_file_format.h"
#include "engine/render/all_globals.h"
#include "engine/render/engine_api.h"
#include "engine/render/model_entries.h"
#include "engine/scene/model.h"
#include "engine/scene/object.h"
#include "formats/p3d/codec/p3d_decoder.h"

#include <chrono>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: load_object_file FILE.z3q\n");
        return 2;
    }
    if (InitEngine(nullptr) != S_OK) {
        std::fprintf(stderr, "load_object_file: the engine did not start\n");
        return 1;
    }
    qornVector<Object_*> objects;
    const auto start = std::chrono::steady_clock::now();
    const HRESULT hr = P3DDecode(argv[1], kObjectFileFormats, &objects, nullptr);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    long triangles = 0;
    for (Object_* object : objects.items()) {
        if (!object || !object->model) continue;
        ModelStatistics statistics{};
        object->model->GetStatistics(&statistics, nullptr);
        triangles += statistics.faceCount;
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
    return 0;
}
