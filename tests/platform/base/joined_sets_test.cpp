// Disjoint sets: the root of a set is its smallest member whatever the order of the joins, and the
// numbering taken from them runs in the order of those smallest members.
#include "platform/base/joined_sets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

using platform::base::JoinedSets;

TEST(JoinedSets, RootsAndNumbersDependOnlyOnWhatWasJoined) {
    // Sets {0, 4, 7}, {1}, {2, 3, 6}, {5}, {8, 9} of ten members, joined in several orders.
    std::vector<std::pair<uint32_t, uint32_t>> joins{{7, 4}, {4, 0}, {6, 3}, {2, 6}, {9, 8}, {3, 6}};
    const std::vector<uint32_t> roots{0, 1, 2, 2, 0, 5, 2, 0, 8, 8};
    const std::vector<uint32_t> numbers{0, 1, 2, 2, 0, 3, 2, 0, 4, 4};
    std::sort(joins.begin(), joins.end());
    do {
        JoinedSets sets(10);
        for (const auto& [a, b] : joins)
            sets.Join(a, b);
        for (uint32_t i = 0; i < 10; ++i)
            ASSERT_EQ(sets.Find(i), roots[i]) << i;
        uint32_t count = 0;
        EXPECT_EQ(sets.TakeNumbers(&count), numbers);
        EXPECT_EQ(count, 5u);
    } while (std::next_permutation(joins.begin(), joins.end()));

    // Numbering without a Find first: parents left half-way up a chain are numbered too.
    JoinedSets chain(6);
    for (uint32_t i = 5; i > 0; --i)
        chain.Join(i, i - 1);
    chain.Join(5, 0);
    uint32_t count = 0;
    EXPECT_EQ(chain.TakeNumbers(&count), std::vector<uint32_t>(6, 0));
    EXPECT_EQ(count, 1u);
}
