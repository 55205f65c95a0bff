// The string lookup's hash against the comparison of text columns: texts the comparison calls
// equal must hash alike, or adding a name would add a second row for it.
#include "persistence/db/string_lookup.h"
#include "platform/mfc/text_case.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

TEST(StringLookupHash, TextsTheColumnsCallEqualHashAlike) {
    const struct {
        std::string_view a, b;
    } pairs[] = {
        {"Oak", "oAK"},
        {"Äpfel", "äPFEL"},
        {"ÉCOLE", "école"},
        {"Straße", "STRAßE"},
        {"", ""},
        {"a_b-1", "A_B-1"},
        {"Ωmega", "ωMEGA"},
        {"\xff\xfe", "\xff\xfe"},
        {"Ab\xc3", "aB\xc3"},
        {"Zürich 2", "zÜRICH 2"},
    };
    for (const auto& c : pairs) {
        const bool same = platform::mfc::CompareNoCase(c.a, c.b) == 0;
        EXPECT_EQ(same, persistence::db::FoldedTextHash(c.a) == persistence::db::FoldedTextHash(c.b))
            << c.a << " / " << c.b;
    }
    // Different texts mostly hash apart (a collision only costs a look at the table).
    EXPECT_NE(persistence::db::FoldedTextHash("Oak"), persistence::db::FoldedTextHash("Oak "));
    EXPECT_NE(persistence::db::FoldedTextHash("ab"), persistence::db::FoldedTextHash("ba"));
}

} // namespace
