// One bzip2 block unpacked on its own, faster than the library: the block sorting is undone along
// many segments of the text walked side by side and joined afterwards, which keeps several loads
// in flight instead of waiting on memory at every byte of a large block.
#pragma once

#include "platform/win32/base.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// The block whose 48-bit mark starts at bit `from` of `bytes` and which ends exactly at bit `to`
// (where the next mark starts), of a stream with the size digit `sizeDigit` ('1' to '9'). The
// result is taken only when it matches `blockCrc` and holds at most `maxUnpacked` bytes; nullopt
// for anything else (a damaged block, a randomised block, a block ending elsewhere), and the
// caller then lets the library decide. A block whose runs come to more than `maxUnpacked` is
// refused before any of it is made, with `tooLarge` set: a few hundred bytes can stand for 45 MB.
std::optional<std::vector<BYTE>> UnpackBzip2Block(const BYTE* bytes, size_t size, size_t from, size_t to,
                                                  BYTE sizeDigit, uint32_t blockCrc, size_t maxUnpacked,
                                                  bool* tooLarge = nullptr);
