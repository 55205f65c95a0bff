// The bounds-checked little-endian cursor of the importers' byte readers (platform/base). Every
// read checks the bytes left first; a failed read leaves the cursor where it was. Offsets and
// lengths taken from files are checked with FitsIn before anything points into the data.
#pragma once

#include "platform/base/byte_cursor.h"
#include "platform/base/little_endian.h"
#include "platform/win32/base.h"

using ImportCursor = platform::base::ByteCursor;

using platform::base::FitsIn;
using platform::base::LoadF32;
using platform::base::LoadU16;
using platform::base::LoadU32;
using platform::base::StoreU16;
using platform::base::StoreU32;
