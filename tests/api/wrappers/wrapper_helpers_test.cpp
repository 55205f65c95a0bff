/*
 * Runs the wrapper helpers on small inputs whose results can be worked out by hand: boxes,
 * matrices, resource texts, byte fields and a handle holder. The matrix tests build their input
 * with Rotation, whose order of turns is the one MatrixToEuler and DecomposeMatrix have to undo.
 * Where a call may refuse its input, outputs are preset first, so the test also sees that they
 * stay untouched.
 */
#include "api/wrappers/wrapper_helpers.h"

#include "engine/render/resources.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

TEST(Box3Test, TheEmptyBoxIsInvalidAndHasNoProjection) {
    Box3 box;
    box.SetEmpty();
    EXPECT_EQ(box.minX, 3.4028235e38f);
    EXPECT_EQ(box.maxZ, 1.1754944e-38f);
    EXPECT_FALSE(box.IsValid());
    // Presetting 7 and 8 shows that a refused projection writes neither output, so a caller must
    // test the result first.
    float low = 7, high = 8;
    EXPECT_FALSE(box.ProjectOnAxis(D3DXVECTOR3(1, 0, 0), &low, &high));
    EXPECT_EQ(low, 7);
    EXPECT_EQ(high, 8);
}

TEST(Box3Test, CornersFollowTheBitsAndProjectionsSpanThem) {
    const Box3 box{-1, -2, -3, 1, 2, 3};
    D3DXVECTOR3 corners[8];
    box.Corners(corners);
    EXPECT_EQ(corners[0].x, -1);
    // Bit 0 of the index picks the maximum for x, bit 1 for y, bit 2 for z: corner 5, binary 101,
    // is (1, -2, 3).
    EXPECT_EQ(corners[1].x, 1);
    EXPECT_EQ(corners[2].y, 2);
    EXPECT_EQ(corners[5].z, 3);
    EXPECT_EQ(corners[5].y, -2);
    float low = 0, high = 0;
    // The axis is not normalised: corner (1, 2, 3) projects to 1 + 2 + 2 * 3 = 9.
    ASSERT_TRUE(box.ProjectOnAxis(D3DXVECTOR3(1, 1, 2), &low, &high));
    EXPECT_FLOAT_EQ(low, -9);
    EXPECT_FLOAT_EQ(high, 9);

    const Box3 point{1, 1, 1, 1, 1, 1};
    EXPECT_TRUE(point.IsValid());
    point.Corners(corners);
    for (const D3DXVECTOR3& c : corners)
        EXPECT_TRUE(c.x == 1 && c.y == 1 && c.z == 1);
}

// Turns about X, then Y, then Z, as D3DX's row vectors let the left factor act first. Entry _13 of
// the product is -sin(y).
D3DXMATRIX Rotation(float x, float y, float z) {
    D3DXMATRIX rx, ry, rz, xy, all;
    D3DXMatrixRotationX(&rx, x);
    D3DXMatrixRotationY(&ry, y);
    D3DXMatrixRotationZ(&rz, z);
    D3DXMatrixMultiply(&xy, &rx, &ry);
    D3DXMatrixMultiply(&all, &xy, &rz);
    return all;
}

TEST(MatrixToEulerTest, RecoversTheAnglesOfEachCase) {
    struct Case {
        const char* what;
        float x, y, z;
    };
    // Each y stays inside a quarter turn, where the angles are unique. A z of 2.5 lies beyond one
    // and needs the signs of both sine and cosine.
    const Case cases[] = {
        {"identity", 0, 0, 0},         {"about X only", 0.3f, 0, 0},
        {"about Y only", 0, 0.5f, 0},  {"about Z only", 0, 0, -1.2f},
        {"general", 0.3f, 0.2f, 0.1f}, {"general, negative", -0.7f, 0.4f, 2.5f},
    };
    for (const Case& c : cases) {
        const D3DXVECTOR3 angles = MatrixToEuler(Rotation(c.x, c.y, c.z));
        EXPECT_NEAR(angles.x, c.x, 1e-5) << c.what;
        EXPECT_NEAR(angles.y, c.y, 1e-5) << c.what;
        EXPECT_NEAR(angles.z, c.z, 1e-5) << c.what;
    }
}

TEST(MatrixToEulerTest, AnEntry13OfExactlyMinusOneGivesAQuarterTurnAboutY) {
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    // -sin(y) = -1 puts y at pi/2, where the X and Z turns share one axis and cannot be told
    // apart; x is then reported as 0.
    m._11 = 0, m._13 = -1, m._31 = 1, m._33 = 0, m._21 = 0.5f;
    const D3DXVECTOR3 angles = MatrixToEuler(m);
    EXPECT_EQ(angles.x, 0);
    EXPECT_FLOAT_EQ(angles.y, 1.5707964f);
}

TEST(DecomposeMatrixTest, SplitsScaleRotationAndTranslation) {
    D3DXMATRIX scale, translate, sr, m;
    D3DXMatrixScaling(&scale, 2, 3, 4);
    D3DXMatrixTranslation(&translate, 5, 6, 7);
    D3DXMATRIX rotation = Rotation(0.3f, 0.2f, 0.1f);
    // Scaling first stretches the rotation's rows to lengths 2, 3 and 4. Translation last lands
    // unrounded in the fourth row, hence the exact comparison below.
    D3DXMatrixMultiply(&sr, &scale, &rotation);
    D3DXMatrixMultiply(&m, &sr, &translate);

    D3DXVECTOR3 s, t;
    D3DXMATRIX r;
    DecomposeMatrix(m, &s, &r, &t);
    EXPECT_NEAR(s.x, 2, 1e-5);
    EXPECT_NEAR(s.y, 3, 1e-5);
    EXPECT_NEAR(s.z, 4, 1e-5);
    EXPECT_EQ(t.x, 5);
    EXPECT_EQ(t.y, 6);
    EXPECT_EQ(t.z, 7);
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            EXPECT_NEAR(r.m[row][col], rotation.m[row][col], 1e-5) << row << col;
    DecomposeMatrix(m, nullptr, nullptr, nullptr); // no outputs asked for
}

TEST(ResourceTextTest, StringsAndPromptsComeFromTheResourceTable) {
    auto put = [](int id, const std::string& text) {
        engine::SetResource(kStringResourceType, id, std::vector<BYTE>(text.begin(), text.end()));
    };
    put(10, "Tooltip\nStatus prompt");
    put(11, "One line");
    put(12, std::string("Ends here\0junk", 14));
    struct Case {
        int id;
        const char* string;
        const char* prompt;
    };
    // The prompt is what follows the line break, or the whole text without one. Text stops at a
    // zero byte, and an id that was not put gives empty strings.
    const Case cases[] = {
        {10, "Tooltip\nStatus prompt", "Status prompt"},
        {11, "One line", "One line"},
        {12, "Ends here", "Ends here"},
        {13, "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LoadResourceString(c.id), c.string) << c.id;
        EXPECT_EQ(LoadResourcePrompt(c.id), c.prompt) << c.id;
    }
}

TEST(ChunkFieldTest, ByteSumCountsUnsignedBytes) {
    const BYTE bytes[] = {0xFF, 0xFF, 1};
    EXPECT_EQ(ByteSum(bytes, 3), 511u);
    EXPECT_EQ(ByteSum(bytes, 0), 0u);
    // 255 * 0x1010101 is exactly 2^32 - 1, so one more byte wraps the sum to 254.
    std::vector<BYTE> many(0x1010102, 0xFF); // sums past 2^32
    EXPECT_EQ(ByteSum(many.data(), many.size()), static_cast<uint32_t>(0x1010102ull * 0xFF));
}

TEST(ChunkFieldTest, ReadFieldCopiesWhatFitsAndSkipsTheWholeField) {
    const BYTE data[] = {1, 2, 3, 4, 5, 6};
    const BYTE* end = data + sizeof data;
    struct Case {
        const char* what;
        DWORD field, required, capacity;
        bool ok;
        int copied;
    };
    // Capacity limits only the copy, while the cursor moves by the field's length: field 4 with
    // capacity 2 copies two bytes and skips four. A refused read moves nothing.
    const Case cases[] = {
        {"larger than the capacity", 4, 2, 2, true, 2},
        {"smaller than the capacity", 3, 3, 8, true, 3},
        {"shorter than required", 2, 3, 8, false, 0},
        {"past the end", 7, 1, 8, false, 0},
    };
    for (const Case& c : cases) {
        BYTE out[8] = {};
        const BYTE* cursor = data;
        EXPECT_EQ(ReadField(out, &cursor, end, c.field, c.required, c.capacity), c.ok) << c.what;
        EXPECT_EQ(cursor, c.ok ? data + c.field : data) << c.what;
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(out[i], i < c.copied ? data[i] : 0) << c.what;
    }
    EXPECT_FALSE(ReadField(nullptr, nullptr, end, 1, 0, 0));
}

TEST(LibHandleHolderTest, ReleasesOnceThroughTheHandle) {
    struct Handle {
        int releases = 0;
        // Counting from 40 tells the handle's own result, 41, from the 0 of a holder with nothing
        // to release.
        int Release() { return 40 + ++releases; }
    } handle;
    LibHandleHolder<Handle> holder;
    EXPECT_EQ(holder.ReleaseLibHandle(), 0);
    holder.Set(&handle);
    EXPECT_EQ(holder.ReleaseLibHandle(), 41);
    EXPECT_EQ(holder.ReleaseLibHandle(), 0);
    EXPECT_EQ(handle.releases, 1);
}

} // namespace
