// A drawing sheet drawn into a PNG: its frame, the part's drafting curves in their line fonts and
// widths, and its notes in DejaVu Sans with their lettering.
#pragma once

#include "platform/nxopen/model/model.h"

#include <string>

namespace nxshot {

// The sheet to draw: the part's current drawing, else its first; kNullTag when it has none.
nxopen::model::Tag SheetOf(nxopen::model::Tag part);
// The curves that are not in a sketch and the notes of the sheet, seen from above; the view holds
// the sheet and everything drawn. False with the reason when the PNG cannot be written.
bool DrawSheet(nxopen::model::Tag part, nxopen::model::Tag sheet, const std::string& png, int width,
               int height, std::string* error);

} // namespace nxshot
