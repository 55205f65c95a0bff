// The connection matrix read in cores loaded one after the other in one process: each core gives
// the native types ids of its own.
#include "TviaCadXchg/TviaCadXchgPlacementConnection.h"
#include "libs/TviaCore/mzcomdata.h"
#include "platform/testing/seams.h"
#include "tests/TviaCadXchg/placement_stand_ins.h"
#include "tests/libs/TviaCore/runtime_test_support.h"

#include <gtest/gtest.h>

#include <optional>

mzComVariantC NativeMatrixVariant(const double m[16]);

namespace {

using namespace placementtest;

// The matrix of a placement whose "ConnectionPointPositionInWorld" is the native matrix with the
// origin at z, as readConnectionPlacement gives it.
std::optional<double> OriginZReadBack(double z) {
    const double m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, z, 1};
    auto* placement = new placementStandInC;
    const mzComPtrT<mzIDispatch> held(static_cast<mzIDispatch*>(placement));
    placement->values["ConnectionPointPositionInWorld"] = NativeMatrixVariant(m);
    const TviaCadXchg::connectionPlacementS read =
        TviaCadXchg::readConnectionPlacement(TviaCadXchg::cadPlacementC(held));
    for (int i = 0; i < 16; ++i)
        if (i != 14 && read.matrix[i] != m[i]) return std::nullopt;
    return read.matrix[14];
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
