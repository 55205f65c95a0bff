/*
 * Checks the table of measuring units: its factors, the links to smaller and larger units, and the
 * texts taken from the resource library in force. The table is shared between tests and keeps its
 * texts until FreeUnitDefinitions drops it, so a test loads the English library first and the
 * table is freed before that library.
 */
#include "framework/units/units.h"
#include "platform/mfc/winapp.h"
#include "platform/win32/modules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

class UnitsTest : public ::testing::Test {
protected:
    void SetUp() override {
        language_ = LoadLibraryA(WQ5_LANGUAGE_1033);
        ASSERT_NE(language_, nullptr);
        AfxSetResourceHandle(reinterpret_cast<HINSTANCE>(language_));
    }
    void TearDown() override {
        // Freed first, so that the next test builds its table from its own library.
        FreeUnitDefinitions();
        AfxSetResourceHandle(nullptr);
        FreeLibrary(language_);
    }
    HMODULE language_ = nullptr;
};

std::string Text(const CString& s) {
    return static_cast<LPCSTR>(s);
}

TEST_F(UnitsTest, TableEntries) {
    const UnitDefinition& plain = GetUnitDefinition(0);
    EXPECT_EQ(plain.id, 0);
    EXPECT_EQ(plain.factor, 1.0);
    EXPECT_EQ(plain.decimals, 2);
    EXPECT_EQ(plain.smallUnit, 0);
    EXPECT_EQ(plain.largeUnit, 0);
    EXPECT_TRUE(Text(plain.name).empty());
    EXPECT_TRUE(Text(plain.shownText).empty());
    EXPECT_TRUE(Text(plain.secondText).empty());

    for (int32_t i = 0; i < kUnitCount; ++i) {
        const UnitDefinition& unit = GetUnitDefinition(i);
        EXPECT_EQ(unit.id, i);
        EXPECT_EQ(unit.factorF, static_cast<float>(unit.factor));
        // Unit 0 alone may have 0 here; a unit without a smaller companion names itself, as unit
        // 12 does.
        if (i != 0) {
            EXPECT_NE(unit.smallUnit, 0);
        }
    }
    const UnitDefinition& centimetre = GetUnitDefinition(4);
    EXPECT_EQ(centimetre.factor, 0.01);
    EXPECT_EQ(centimetre.smallUnit, 3);
    EXPECT_EQ(centimetre.largeUnit, 5);
    EXPECT_EQ(Text(centimetre.shownText), "cm");
    // An exact comparison: 0.3048 is a different double and would fail.
    EXPECT_EQ(GetUnitDefinition(9).factor, 0.30479999999999996);
    EXPECT_EQ(GetUnitDefinition(10).factor, 1609.3439999999998);
    EXPECT_EQ(GetUnitDefinition(12).smallUnit, 12); // no companion: the unit itself
    // The time units whose second text is shown.
    EXPECT_EQ(Text(GetUnitDefinition(18).shownText), Text(GetUnitDefinition(18).secondText));
    EXPECT_EQ(Text(GetUnitDefinition(19).shownText), Text(GetUnitDefinition(19).name));
}

TEST_F(UnitsTest, AreaTextAndRebuild) {
    CString area;
    GetUnitAreaText(area, 5);
    EXPECT_EQ(Text(area), Text(GetUnitDefinition(5).shownText) + "\xC2\xB2");
    EXPECT_EQ(Text(area), "m\xC2\xB2");

    // Proves a text was there, so the empty one below really comes from the missing library.
    ASSERT_FALSE(Text(GetUnitDefinition(7).name).empty());
    FreeUnitDefinitions();
    // Built again, with the texts of the library now in force.
    AfxSetResourceHandle(nullptr);
    const UnitDefinition& rebuilt = GetUnitDefinition(7);
    // The factor survives without a library; only the texts depend on it.
    EXPECT_EQ(rebuilt.factor, 0.0254);
    EXPECT_TRUE(Text(rebuilt.name).empty());
}

} // namespace
