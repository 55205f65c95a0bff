// The session's block-styler dialog files. NX's own files are its designer's; the session reads a
// text form of its own that names the dialog's blocks:
//
//   NX_BLOCK_STYLER 1
//   TITLE Add component
//   BLOCK enum0 Enumeration Reference Set
//   BLOCK manip0 SpecifyOrientation
//
// One statement a line; blank lines and lines starting with '#' are skipped.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace nxopen::ui {

struct DialogBlockS {
    std::string name; // letters, digits and '_', unique in the file
    std::string type; // "Enumeration", "SpecifyOrientation" or any other block type, kept as a plain block
    std::string label;
};

struct DialogFileS {
    std::string title;
    std::vector<DialogBlockS> blocks;
};

inline constexpr size_t kMaxDialogFileBytes = 1 << 20;
inline constexpr size_t kMaxDialogBlocks = 256;
inline constexpr size_t kMaxDialogLine = 4096;

// False with the first fault ("line 3: ...") and an empty dialog for text that is not of that form.
bool ParseDialogFile(std::string_view text, DialogFileS& out, std::string& error);

} // namespace nxopen::ui
