/*
 * Measures the visible captions, shortens the buttons if allowed and needed, and then assigns
 * rectangles, so the last pass works with final lengths and the final thickness.
 */
#include "framework/dialogs/selector_layout.h"

#include <algorithm>

int SelectorButtonLength(int captionWidth, int minButtonLength) {
    if (captionWidth < minButtonLength) return minButtonLength;
    // With a minimum of 80 the step is 40: a caption of 95 gives 95 + 40 - 15 = 120, and one of
    // exactly 80 also gives 120.
    const int step = minButtonLength / 2;
    // A minimum below 2 has no usable step, and the modulo would divide by zero.
    if (step <= 0) return captionWidth;
    return captionWidth + step - captionWidth % step;
}

QFSelectorLayout LayoutSelectorButtons(std::vector<QFSelectorGroup>& groups, int available, bool horizontal,
                                       int minButtonLength, int thickness, bool shrink,
                                       const QFSelectorMeasure& measure) {
    QFSelectorLayout result;
    result.thickness = thickness;
    std::vector<int> widths(groups.size(), 0);
    int total = 1;
    for (size_t i = 0; i < groups.size(); ++i) {
        QFSelectorGroup& g = groups[i];
        if (!g.visible) continue;
        const SIZE size = measure(g.caption);
        widths[i] = size.cx;
        result.maxHeight = std::max(result.maxHeight, static_cast<int>(size.cy));
        g.length = SelectorButtonLength(size.cx, minButtonLength);
        total += g.length + 4;
    }
    if (result.maxHeight + 4 > thickness) {
        result.thickness = result.maxHeight + 4;
        result.thicknessGrew = true;
    }
    if (shrink && total > available) {
        total = 1;
        int longer = 0;
        for (size_t i = 0; i < groups.size(); ++i) {
            if (!groups[i].visible) continue;
            groups[i].length = widths[i] + 7;
            total += groups[i].length + 4;
            // Counts the buttons that still have length to give up.
            longer += groups[i].length > minButtonLength;
        }
        if (total > available && longer > 0) {
            // Rounds the share up: 30 pixels too many over 4 long buttons cut 30 / 4 + 1 = 8 each.
            // The clamp may take less, so the total is summed again.
            const int cut = (total - available) / longer + 1;
            total = 1;
            for (QFSelectorGroup& g : groups) {
                if (!g.visible) continue;
                if (g.length > minButtonLength) g.length = std::max(minButtonLength, g.length - cut);
                total += g.length + 4;
            }
        }
        result.fitsAfterShrinking = total < available;
    }
    int p = 1;
    for (QFSelectorGroup& g : groups) {
        if (!g.visible) continue;
        // A button of length 50 at position 1 spans 1 to 53 and the next starts at 55.
        if (horizontal)
            g.rcButton = {p, 1, p + g.length + 2, result.thickness};
        else
            g.rcButton = {1, p, result.thickness - 1, p + g.length + 2};
        p += g.length + 4;
    }
    result.total = total;
    return result;
}
