// Renders a toolbar resource of a bundle into a PNG, as a bar shows it in a mode.
#pragma once

#include <cstdint>
#include <string>

namespace tbview {

struct Options {
    uint32_t mode = 1;
    int width = 0, height = 0; // 0: the bar's own extent
    bool wrap = false;         // breaks the content into rows (or columns)
};

struct Result {
    bool ok = false;
    std::string error;
    int width = 0, height = 0;
    int rows = 1;
    bool arrows = false; // a scroll arrow is shown
};

Result RenderToolbar(const std::string& bundle, uint32_t toolbarId, const Options& options,
                     const std::string& png);

} // namespace tbview
