// The connection matrix read in cores loaded one after the other in one process: each core gives
// the native types ids of its own.
#include "platform/testing/seams.h"
#include "plugin/TviaCadXchg/TviaCadXchgPlacementConnection.h"
#include "plugin/TviaCore/mzcomdata.h"
#include "plugin/TviaCore/mzcomengine.h"
#include "tests/plugin/TviaCadXchg/catalog_placement.h"
#include "tests/plugin/TviaCore/runtime_test_support.h"

#include <gtest/gtest.h>

#include <optional>

mzComVariantC NativeMatrixVariant(const double m[16]);

namespace {

using namespace placementtest;

// The matrix of a placement of the core's own objects whose "ConnectionPointPositionInWorld" is the
// native matrix with the origin at z, as readConnectionPlacement gives it. The engine runs for the
// call, in the core the services are resolved to.
std::optional<double> OriginZReadBack(double z) {
    const double m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, z, 1};
    EXPECT_EQ(mzComEngineStartup(), mzStatusOk);
    std::optional<double> read;
    {
        const TviaCadXchg::connectionPlacementS connection = TviaCadXchg::readConnectionPlacement(
            CatalogPlacement({{"ConnectionPointPositionInWorld", NativeMatrixVariant(m)}}));
        bool same = true;
        for (int i = 0; i < 16; ++i)
            if (i != 14 && connection.matrix[i] != m[i]) same = false;
        if (same) read = connection.matrix[14];
    }
    EXPECT_EQ(mzComEngineShutdown(), mzStatusOk);
    return read;
}

TEST(NativeTypesAcrossCores, TheConnectionMatrixIsReadInEveryCore) {
    // The first core numbers the matrix first.
    wq5test::InstalledCore first;
    EXPECT_NE(nativeTypeIdOf<matrixC4x4<double>>(), 0u);
    EXPECT_EQ(OriginZReadBack(10), 10);
    {
        // Resolved anew, as between two tests, the services are the second core's; that core numbers
        // the vector first, so the matrix's old id would name the vector there.
        wq5test::InstalledCore second;
        platform::testing::ResetAll();
        ASSERT_NE(second.control(), first.control()) << "a core of its own";
        EXPECT_NE(nativeTypeIdOf<vectorC3d<double>>(), 0u);
        EXPECT_EQ(OriginZReadBack(20), 20);
        EXPECT_EQ(OriginZReadBack(-3), -3);
    }
    // And back to the first, which still knows its own ids.
    platform::testing::ResetAll();
    EXPECT_EQ(OriginZReadBack(30), 30);
}

} // namespace
