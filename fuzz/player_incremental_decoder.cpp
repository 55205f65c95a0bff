// The incremental decoder: any file, as it comes and repaired so that the header, CRCs and digest
// pass, fed whole and in block splits drawn from the input itself. Both feedings must end in the
// same state with the same parts, complete meshes and queued records; everything made is released.
#include "engine/render/engine_api.h"
#include "engine/scene/model.h"
#include "fuzz/p3d_repair.h"
#include "player/services/incremental_codec.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

const GUID* const kAccepted[] = {&kP3DFormatObjectConversion, &kP3DFormatViewerSave, nullptr};

struct Seen {
    DWORD state = 0;
    bool damaged = false;
    DWORD parts = 0;
    DWORD meshes = 0;
    std::vector<std::string> records;
    bool operator==(const Seen&) const = default;
};

Seen Feed(const std::vector<BYTE>& file, uint32_t seed) {
    player::CP3DReadIncrementalCodec d;
    Seen seen;
    auto drain = [&] {
        Model_* model = nullptr;
        DWORD type = 0;
        std::vector<BYTE> data;
        while (d.PopPendingRecord(&model, &type, &data)) {
            if (!model) abort();
            seen.records.push_back(std::to_string(type) + ":" + std::string(data.begin(), data.end()));
            QVReleaseModel(&model);
        }
    };
    size_t at = 0;
    while (at < file.size()) {
        size_t n = file.size() - at;
        if (seed != 0) {
            seed = seed * 1664525u + 1013904223u;
            // Mostly small blocks, now and then a large one.
            n = std::min<size_t>(n, (seed >> 28) < 12 ? 1 + (seed >> 20) % 64 : 1 + (seed >> 12) % 8192);
        }
        d.FeedIncrementalData(file.data() + at, n, static_cast<DWORD>(file.size()), nullptr, nullptr,
                              kAccepted);
        at += n;
    }
    // Records are taken at the end only, so both feedings hand out the same queue.
    drain();
    d.EndOfData();
    seen.state = d.State();
    seen.damaged = d.IsDamaged();
    seen.parts = d.PartCount();
    seen.meshes = d.CompleteMeshCount();
    std::vector<Object_*> objects;
    d.CreateProgressObjects(&objects);
    for (Object_*& o : objects)
        QVReleaseObject(&o);
    if (d.CreateFinalObjects(&objects, false))
        for (Object_*& o : objects)
            if (o) QVReleaseObject(&o);
    return seen;
}

void Check(const std::vector<BYTE>& file) {
    uint32_t seed = 0x9E3779B9u;
    for (BYTE b : file)
        seed = (seed ^ b) * 16777619u;
    const Seen a = Feed(file, 0), b = Feed(file, seed | 1);
    if (!(a == b)) {
        fprintf(stderr, "whole: state %u damaged %d parts %u meshes %u records %zu\n", a.state, a.damaged,
                a.parts, a.meshes, a.records.size());
        fprintf(stderr, "split: state %u damaged %d parts %u meshes %u records %zu\n", b.state, b.damaged,
                b.parts, b.meshes, b.records.size());
        abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    static const bool started = SUCCEEDED(InitEngine(nullptr));
    if (!started) abort();
    Check(std::vector<BYTE>(data, data + size));
    Check(p3dfuzz::Repaired(data, size));
    return 0;
}
