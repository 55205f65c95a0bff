#include "engine/scene/util/parallel_slots.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

TEST(ParallelSlots, EverySlotRunsOnceAndTheLowestFailureComesBack) {
    for (const size_t count : {size_t{0}, size_t{1}, size_t{2}, size_t{64}}) {
        std::vector<int> runs(count, 0);
        engine::util::RunSlotsInParallel(count, [&](size_t i) { ++runs[i]; });
        EXPECT_EQ(runs, std::vector<int>(count, 1)) << count;
    }
    // Slots 3 and 5 fail, in whichever order the threads reach them: the caller sees slot 3's
    // failure, as one thread would report it, and slots before it have all run.
    for (int round = 0; round < 50; ++round) {
        std::vector<std::atomic<int>> runs(64);
        try {
            engine::util::RunSlotsInParallel(64, [&](size_t i) {
                ++runs[i];
                if (i == 3 || i == 5) throw std::runtime_error(std::to_string(i));
            });
            ADD_FAILURE() << "no failure came back";
        } catch (const std::runtime_error& failure) {
            EXPECT_STREQ(failure.what(), "3");
        }
        for (size_t i = 0; i <= 3; ++i)
            EXPECT_EQ(runs[i].load(), 1) << i;
    }
}

} // namespace
