// A P3D file written by the encoder (a cube with a textured material) decoded with each of its
// allocations failing in turn.
#include "tests/support/failing_allocations.h"

#include "tests/formats/p3d/codec/p3d_codec_fixture.h"

namespace {

using namespace p3dcodec;

class P3DOutOfMemory : public P3DCodecTest {};

TEST_F(P3DOutOfMemory, EveryFailedAllocationEndsTheDecodeCleanly) {
    Texture_* texture = NamedTexture("TILE.PNG", 4, 4, NoisePixels(4, 4, true));
    Material_* material = ColoredMaterial(0.8f, 0.25f, 0.1f, texture);
    Model_* model = Cube(material);
    const Bytes file = EncodeAlone(Place(model, 5.0f), model, material, texture);
    // Released parts would wait in the release cache, which the count of live allocations would
    // take for leaks.
    engine->releaseCache.enabled = 0;

    // Objects through the collector, models and textures kept by the loader.
    const auto decode = [&] {
        qornVector<Object_*> collector;
        IP3DLoader* loader = nullptr;
        const HRESULT result = P3DDecodeBuffer("cube.z3q", kP3DSystemFormats, file.data(), file.size(),
                                               &collector, &loader, nullptr);
        for (size_t i = 0; i < collector.Size(); ++i) {
            Object_* o = collector.At(i);
            if (o) QVReleaseObject(&o);
        }
        if (loader) loader->Release();
        return result;
    };
    wq5test::FailEachAllocation(decode);
}

} // namespace
