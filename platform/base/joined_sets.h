// Disjoint sets of 0 .. n - 1 (union-find with path halving). The smallest member of a set is its
// root, so the numbering that comes out of it depends only on which members were joined, never on
// the order of the joins: mesh cleaning, the crease rebuild and the encoder's shared positions all
// rely on that to give the same result for the same input.
#pragma once

#include "platform/base/huge_pages.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace platform::base {

class JoinedSets {
public:
    explicit JoinedSets(size_t n) {
        ReserveHuge(parent_, n); // a set per corner of a large model runs to megabytes
        parent_.resize(n);
        for (size_t i = 0; i < n; ++i)
            parent_[i] = static_cast<uint32_t>(i);
    }
    uint32_t Find(uint32_t i) {
        while (parent_[i] != i)
            i = parent_[i] = parent_[parent_[i]];
        return i;
    }
    void Join(uint32_t a, uint32_t b) {
        a = Find(a);
        b = Find(b);
        if (a != b) parent_[std::max(a, b)] = std::min(a, b);
    }
    // Numbers the sets 0, 1, ... in the order of their smallest members and gives each member's
    // set number; the sets cannot be used any more. Every parent lies below its child, so one pass
    // in member order finds each parent already numbered.
    std::vector<uint32_t> TakeNumbers(uint32_t* count) {
        uint32_t next = 0;
        for (size_t i = 0; i < parent_.size(); ++i)
            parent_[i] = parent_[i] == i ? next++ : parent_[parent_[i]];
        *count = next;
        return std::move(parent_);
    }

private:
    std::vector<uint32_t> parent_;
};

} // namespace platform::base
