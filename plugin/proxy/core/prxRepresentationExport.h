// What the export of a model representation decides before it writes: the format a format word
// names, whether an existing target may be replaced, and the STEP layer mask of a layer list.
#pragma once

#include "plugin/TviaCore/mzcomstring.h"

#include <vector>

namespace TviaCadProxies::RIVU {

enum class exportFormatE { none, stl, bmp, jpeg, step };

// "stl", "bmp", "jpg"/"jpeg" and "stp"/"step" without regard to case; none for any other word.
exportFormatE exportFormatOf(const mzComStringC& format);
// True for a target that does not exist yet or is a regular file with the format's extension
// (".stl", ".bmp", ".jpg"/".jpeg", ".stp"/".step", any case): an export never replaces a
// document, a folder or a link that a script named by mistake or on purpose.
bool exportTargetAllowed(const mzComStringC& fileName, exportFormatE format);
// Ascending layers as runs "first-last" and single numbers joined by ","; "1-256" for none.
mzComStringC layerMaskText(const std::vector<int>& layers);

} // namespace TviaCadProxies::RIVU
