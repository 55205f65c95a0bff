// The selector bar's group record and the placing of its buttons along the bar: every visible
// group gets a button at least as long as the sample text, and too many buttons shrink first to
// their captions and then evenly before the rest is left to scrolling.
#pragma once

#include "framework/dialogs/dialog_container_if.h"
#include "platform/mfc/cstring.h"

#include <functional>
#include <vector>

// One button of the selector bar and the pages behind it.
struct QFSelectorGroup {
    int cx = 0, cy = 0; // remembered frame size; 0, 0 = not set
    int x = -1, y = -1; // remembered frame position (main-window client coordinates)
    int captionId = 0;
    int groupValue = 0;
    std::vector<QFPageRecord> pages;
    CString caption;
    RECT rcButton{0, 0, 0, 0}; // bar client coordinates, before scrolling
    int length = 0;
    bool visible = false;
    bool standard = false;
    bool fixedCaption = false;
};

// The sample whose width is the shortest button and whose height sets the bar's thickness.
inline constexpr char kSelectorSampleText[] = "ToolMMMionen  ";

struct QFSelectorLayout {
    int total = 0;                   // 1 + the lengths of the visible buttons with their gaps
    int thickness = 0;               // the bar's thickness after the layout
    bool thicknessGrew = false;      // a caption was taller than the bar: the frame must lay out again
    bool fitsAfterShrinking = false; // the shrinking made everything fit: scrolling starts over
    int maxHeight = 0;
};

// Caption size in whole pixels, as the bar's font measures it.
using QFSelectorMeasure = std::function<SIZE(const CString&)>;

// The length of a button for a caption w pixels wide: the sample's width for narrower captions,
// else the next multiple of half that width above w.
int SelectorButtonLength(int captionWidth, int minButtonLength);

// Measures and places the buttons of the visible groups in a bar of the given available length;
// thickness is the bar's current thickness. With shrink false (floating bars) the buttons keep
// their lengths whatever the room.
QFSelectorLayout LayoutSelectorButtons(std::vector<QFSelectorGroup>& groups, int available, bool horizontal,
                                       int minButtonLength, int thickness, bool shrink,
                                       const QFSelectorMeasure& measure);
