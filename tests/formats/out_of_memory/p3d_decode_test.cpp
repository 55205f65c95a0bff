// A P3D file written by the encoder (a cube with a textured material) decoded with each of its
// allocations failing in turn.
#include "failing_allocations.h"

#include "tests/formats/p3d/codec/p3d_codec_fixture.h"

namespace {

using namespace p3dcodec;

class P3DOutOfMemory : public P3DCodecTest {};

TEST_F(P3DOutOfMemory, EveryFailedAllocationEndsTheDecodeCleanly) {
    Texture_* texture = NamedTexture("TILE.PNG", 4, 4, NoisePixels(4, 4, true));
    Material_* material = ColoredMaterial(0.8f, 0.25f, 0.1f, texture);
    Model_* model = Cube(material);
    Object_* object = Place(model, 5.0f);
    HRESULT hr = E_FAIL;
    const Bytes file = Encode({object}, nullptr, &hr);
    ASSERT_EQ(hr, S_OK);
    QVReleaseObject(&object);
    QVReleaseModel(&model);
    QVReleaseMaterial(&material);
    QVReleaseTexture(&texture);
    RestartEngine();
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
    ASSERT_EQ(decode(), S_OK); // what the engine keeps for every decode is made once
    const uint64_t runs = wq5test::FailEachAllocation(decode);
    EXPECT_GT(runs, 100u);
    RecordProperty("allocations", static_cast<int>(runs));
}

} // namespace
