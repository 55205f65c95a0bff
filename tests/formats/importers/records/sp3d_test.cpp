/*
 * Writes SP3D files in memory with the test writers, reads them back with ReadSP3D and checks the
 * scene. Triangles are written with indices relative to their part and read as indices into one
 * common vertex list. Cut data, sizes that do not fit, stray indices and a file without parts must
 * be refused.
 */
#include "formats/importers/records/import_cursor.h"
#include "formats/importers/records/sp3d_format.h"
#include "tests/support/importer_writers.h"

#include <gtest/gtest.h>

namespace {

using wq5test::Bytes;

std::vector<wq5test::Sp3dLayoutPart> TwoParts() {
    wq5test::Sp3dLayoutPart a;
    a.texture = 0;
    a.vertices = {{0, 0, 0, 0, 0}, {1, 0, 0, 1, 0}, {0, 1, 0, 0, 1}};
    a.triangles = {{0, 1, 2}};
    wq5test::Sp3dLayoutPart b = a;
    b.texture = -1;
    b.triangles = {{2, 1, 0}, {0, 0, 1}};
    return {a, b};
}

TEST(SP3D, ReadsTexturesPartsAndAbsoluteIndices) {
    const Bytes file = wq5test::WriteSP3D({{"a.png", {9, 8, 7}}}, TwoParts());
    Sp3dScene scene;
    ASSERT_TRUE(ReadSP3D(file.data(), file.size(), &scene));
    ASSERT_EQ(scene.textures.size(), 1u);
    EXPECT_EQ(scene.textures[0].name, "a.png");
    EXPECT_EQ(scene.textures[0].image, (Bytes{9, 8, 7}));
    ASSERT_EQ(scene.parts.size(), 2u);
    EXPECT_EQ(scene.parts[1].texture, -1);
    EXPECT_EQ(scene.parts[1].triangleCount, 2u);
    EXPECT_EQ(scene.vertices.size(), 6u);
    // The second part starts at vertex 3, so its (2, 1, 0) becomes 5, 4, 3. Its triangle with a
    // repeated corner is kept.
    EXPECT_EQ(scene.indices, (std::vector<uint32_t>{0, 1, 2, 5, 4, 3, 3, 3, 4}));
}

TEST(SP3D, RefusesWhatDoesNotUnpackOrFit) {
    const Bytes good = wq5test::WriteSP3D({}, TwoParts());
    Sp3dScene scene;
    ASSERT_TRUE(ReadSP3D(good.data(), good.size(), &scene));
    Bytes truncated = good;
    truncated.resize(good.size() - 4);
    EXPECT_FALSE(ReadSP3D(truncated.data(), truncated.size(), &scene)) << "the stream is cut";
    Bytes shortSize = good;
    wq5test::SetU32(shortSize, 4, 40);
    EXPECT_FALSE(ReadSP3D(shortSize.data(), shortSize.size(), &scene))
        << "unpacked size too small for the counts";

    std::vector<wq5test::Sp3dLayoutPart> parts = TwoParts();
    parts[0].triangles[0][2] = 3; // beyond the part's three vertices
    // With its base added, index 3 would land on the first vertex of the second part, so a check
    // against the total of six would miss it.
    const Bytes outside = wq5test::WriteSP3D({}, parts);
    EXPECT_FALSE(ReadSP3D(outside.data(), outside.size(), &scene));
    EXPECT_FALSE(ReadSP3D(good.data(), 17, &scene));
    const Bytes noParts = wq5test::WriteSP3D({}, {});
    EXPECT_FALSE(ReadSP3D(noParts.data(), noParts.size(), &scene));
}

} // namespace
