// The position text of a record's placement: its 16 matrix elements row by row, each as "%e" in
// the "C" number format, joined by "/". Scripts store and restore placements with it.
#pragma once

#include "platform/d3dx9/d3dx9math.h"

#include <string>

namespace player {

std::string PositionText(const D3DXMATRIX& matrix);
// Exactly 16 finite numbers of the "C" format, each but the last followed by "/" (a number may
// have leading white space, as strtod reads it); false for anything else, the output then left
// as it was. Whatever the thread's locale, a decimal comma is no number's part.
bool ParsePositionText(const std::string& text, D3DXMATRIX* matrix);

} // namespace player
