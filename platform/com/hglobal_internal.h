// Access to global blocks for the layer's own streams, without the lock protocol.
#pragma once

#include "platform/com/hglobal.h"

namespace platform::com::detail {

// The block's bytes (null for an unknown handle or an empty movable block) and its usable size.
BYTE* GlobalBlockData(HGLOBAL h, SIZE_T* size);
// Resizes a movable block, keeping its bytes; false when it is locked and would have to move,
// or memory runs out.
bool GlobalBlockResize(HGLOBAL h, SIZE_T bytes);

}  // namespace platform::com::detail
