// The template offer table and the switch controls of the template pages.
#include "converter/matselector/template_switches.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace ms = matselector;

namespace {

// A 0 ends a row early, so only the ids in front of it count. A row number outside the table gives
// an empty list.
std::vector<UINT> Offers(int row) {
    std::vector<UINT> out;
    for (UINT id : ms::TemplateOfferRow(row)) {
        if (id == 0) break;
        out.push_back(id);
    }
    return out;
}

TEST(TemplateOffers, EveryRowOffersItsStrings) {
    const std::vector<UINT> two{19163, 19164};
    struct Case {
        std::vector<int> rows;
        std::vector<UINT> strings;
    };
    const Case cases[] = {
        {{0, 2, 3, 4, 14, 17, 18}, two},
        {{1}, {19163, 19164, 19165, 19166}},
        {{5}, {19163, 19164, 19167, 19168}},
        {{6}, {19163, 19164, 19169, 19170}},
        {{7, 13}, {19163, 19164, 19179}},
        {{8}, {19163, 19164, 19171, 19172, 19179, 19180}},
        {{9}, {19163, 19164, 19173, 19174}},
        {{10, 12}, {19163, 19164, 19175, 19176, 19179, 19181}},
        {{11}, {19163, 19164, 19177, 19178, 19179, 19180}},
        {{15}, {19163, 19164, 19180}},
        {{16}, {19163, 19164, 19181}},
    };
    std::set<int> seen;
    for (const Case& c : cases)
        for (int row : c.rows) {
            EXPECT_EQ(Offers(row), c.strings) << "row " << row;
            seen.insert(row);
        }
    // The set holds each row once, so this fails when a row is added to the table without an
    // expectation above.
    EXPECT_EQ(seen.size(), static_cast<size_t>(ms::kTemplateOfferRowCount));
    EXPECT_TRUE(Offers(-1).empty());
    // The rows run from 0 to 18, so -1 and 19 are the nearest numbers outside.
    EXPECT_TRUE(Offers(19).empty());
}

TEST(TemplateOffers, EverySwitchButSeventeenAndEighteenHasOneControlInEachMode) {
    const ms::TemplatePage pages[] = {ms::TemplatePage::kColor, ms::TemplatePage::kTexture,
                                      ms::TemplatePage::kBumpmap, ms::TemplatePage::kReflectionmap,
                                      ms::TemplatePage::kGeneral};
    for (bool alternative : {false, true}) {
        // A multiset, so that a switch with two controls counts 2 and fails, which a plain set
        // would hide.
        std::multiset<int> indexes;
        for (ms::TemplatePage page : pages)
            for (const ms::TemplateSwitchControl& control : ms::TemplatePageSwitches(page, alternative)) {
                indexes.insert(control.index);
                EXPECT_FALSE(Offers(control.row).empty()) << control.controlId;
            }
        for (int index = 0; index < kTemplateSwitchCount; ++index) {
            // Plain mode shows switches 0 to 16; the alternative mode drops 12 and adds those from
            // 19 on. So 12 counts 1 and then 0, while 19 counts 0 and then 1.
            const bool shown = index != 17 && index != 18 && (alternative ? index != 12 : index < 19);
            EXPECT_EQ(indexes.count(index), shown ? 1u : 0u)
                << "index " << index << " alternative " << alternative;
        }
    }
}

} // namespace
