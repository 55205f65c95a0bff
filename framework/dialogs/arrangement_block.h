// The arrangement block of the main frame's dialogs, kept per toolbar configuration: which dialog
// sits in the docked container, in the selector bar's containers and in which floater, in which
// order and tab groups, expanded or not, with which heights, where each floater stands and whether
// it is open. 32-bit little-endian words, then a text area with the titles.
//
// The block comes back from a file the user owns, so the reader takes nothing on trust: every
// count, offset, title and terminator is checked against the size it is given, and a block that
// fails a check is refused whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qfarrange {
inline constexpr uint32_t kMagic = 0xFEEF0DD0u;
inline constexpr uint32_t kVersion = 5;       // written
inline constexpr uint32_t kOldestVersion = 2; // the oldest one read
inline constexpr uint32_t kFlagBit = 0x80000000u;
} // namespace qfarrange

// One dialog of a band: its id, its height and the page's last field (the mode mask, -1 when it
// was not told).
struct QFArrangeRef {
    int32_t id = 0;
    int32_t height = 0;
    int32_t last = -1;
    bool operator==(const QFArrangeRef&) const = default;
};

// One page of a container: a plain page has one reference, a tab group one per tab page.
struct QFArrangeBand {
    bool expanded = true;
    // The tab group's value word; for a band of one reference the reference's last field.
    int32_t groupValue = -1;
    std::vector<QFArrangeRef> refs;
    bool operator==(const QFArrangeBand&) const = default;
};

// The arrangement another container reported to the multi-dialog container; the key stands for
// the reporter and is compared only for identity.
struct QFArrangeLayout {
    int32_t key = 0;
    bool headerStyle = false;
    std::vector<QFArrangeBand> bands;
    bool operator==(const QFArrangeLayout&) const = default;
};

struct QFArrangeContainer {
    std::string title; // empty: none
    bool headerStyle = false;
    bool shown = true;
    // The docked container: the remembered bar width, 0, 0, 0; a floater: its window rectangle
    // (left, top, right, bottom) on the screen; otherwise 0.
    int32_t place[4] = {0, 0, 0, 0};
    int32_t entry = 0; // a radio frame's entry id
    std::vector<QFArrangeBand> bands;
    bool operator==(const QFArrangeContainer&) const = default;
};

struct QFArrangement {
    std::vector<QFArrangeLayout> layouts;
    // The docked container, the selector bar's containers, the radio frames, then the floaters.
    std::vector<QFArrangeContainer> containers;
    uint32_t selectorCount = 0;
    uint32_t radioCount = 0;

    size_t FirstFloater() const { return size_t{1} + selectorCount + radioCount; }
    bool operator==(const QFArrangement&) const = default;
};

// The block in version 5; its size is a whole number of words. The arrangement must hold at least
// FirstFloater() containers.
std::vector<uint8_t> WriteArrangementBlock(const QFArrangement& arrangement);

// Reads a block of versions 2 to 5 into *out. False, with *out untouched, for a missing block, a
// wrong magic, another version, counts or bands running past the size, a band without references,
// fewer containers than the docked one, the selector bar's and the radio frames' need, a text area
// outside the block or overlapping the records, and a title outside the text area or without its
// terminating zero inside the block.
bool ReadArrangementBlock(const uint8_t* data, size_t size, QFArrangement* out);
