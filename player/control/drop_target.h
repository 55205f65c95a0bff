// Files dropped onto the viewer control from other programs: what kind of file a name is, and
// the one name a CF_HDROP block carries.
#pragma once

#include "platform/com/hglobal.h"

#include <cstddef>
#include <optional>
#include <string>

namespace player {

// By the lower-cased extension after the last dot.
enum class DropKind { None = 0, Object = 1, Texture = 2, Material = 3 };
DropKind ClassifyDropFile(const std::string& name);

// The longest dropped file name the control takes, in bytes.
inline constexpr size_t kDropFileNameLimit = 260;

// The name of a drop block (global memory holding a DROPFILES record and its names: outside
// bytes) when it carries exactly one file whose name fits kDropFileNameLimit with its NUL; nothing
// for any other block.
std::optional<std::string> ReadSingleDropFile(HGLOBAL block);

} // namespace player
