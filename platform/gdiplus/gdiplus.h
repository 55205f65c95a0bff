// The GDI+ layer as a whole: types, the flat interface, images, matrices, regions, brushes and
// graphics.
#pragma once

#include "platform/gdiplus/drawing.h"
#include "platform/gdiplus/flat.h"
#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/image.h"
#include "platform/gdiplus/types.h"
