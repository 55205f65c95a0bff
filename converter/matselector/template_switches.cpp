/*
 * Holds the constant tables behind the template pages and looks them up by row, or by page and
 * mode. A page's switch list names a control, the index of the value it edits and a row of the
 * offer table; that row gives the texts for the values. The removal lists complement the switch
 * lists, so a control dropped in one mode has no switch entry there. Both must be changed
 * together.
 */
#include "converter/matselector/template_switches.h"

namespace matselector {
namespace {

using Row = std::array<UINT, kTemplateOffersPerRow>;

// Every switch offers 19163 and 19164 first; the rows differ in what follows.
constexpr Row kTwo{19163, 19164};

// The position in a row is the value that gets stored: in row 5, value 2 shows 19167. Inserting an
// id in the middle would change the meaning of stored values. Shorter rows are filled with 0,
// which ends them; row 8 uses all six places and has no end mark.
constexpr std::array<Row, kTemplateOfferRowCount> kOffers{{
    kTwo,                                       // 0
    {19163, 19164, 19165, 19166},               // 1
    kTwo,                                       // 2
    kTwo,                                       // 3
    kTwo,                                       // 4
    {19163, 19164, 19167, 19168},               // 5
    {19163, 19164, 19169, 19170},               // 6
    {19163, 19164, 19179},                      // 7
    {19163, 19164, 19171, 19172, 19179, 19180}, // 8
    {19163, 19164, 19173, 19174},               // 9
    {19163, 19164, 19175, 19176, 19179, 19181}, // 10
    {19163, 19164, 19177, 19178, 19179, 19180}, // 11
    {19163, 19164, 19175, 19176, 19179, 19181}, // 12
    {19163, 19164, 19179},                      // 13
    kTwo,                                       // 14
    {19163, 19164, 19180},                      // 15
    {19163, 19164, 19181},                      // 16
    kTwo,                                       // 17
    kTwo,                                       // 18
}};

// Index and row are separate numbers and often differ: {19108, 0, 2} edits switch 0 with the
// offers of row 2.
constexpr TemplateSwitchControl kColor[] = {
    {19136, 1, 0}, {19103, 2, 1}, {19108, 0, 2}, {19110, 3, 3}, {19112, 5, 4}, {19114, 4, 5},
};
constexpr TemplateSwitchControl kTexture[] = {
    {19116, 6, 6},
    {19118, 14, 7},
    {19122, 9, 9},
    {19130, 15, 13},
};
constexpr TemplateSwitchControl kBumpmap[] = {{19124, 10, 10}, {19128, 7, 12}, {19134, 13, 15}};
// The normal list plus control 19241, which the normal mode removes.
constexpr TemplateSwitchControl kBumpmapAlternative[] = {
    {19124, 10, 10}, {19128, 7, 12}, {19134, 13, 15}, {19241, 19, 17}};
constexpr TemplateSwitchControl kReflectionmap[] = {{19120, 8, 8}, {19126, 11, 11}, {19135, 12, 16}};
// Control 19236 takes the place of 19135 here, with its own switch and row, so each mode removes
// the other's control.
constexpr TemplateSwitchControl kReflectionmapAlternative[] = {
    {19120, 8, 8}, {19126, 11, 11}, {19236, 20, 18}};
constexpr TemplateSwitchControl kGeneral[] = {{19132, 16, 14}};

constexpr UINT kNothingRemoved[] = {0};
constexpr UINT kBumpmapRemoved[] = {19241, 19240, 0};
constexpr UINT kReflectionmapRemoved[] = {19236, 19235, 0};
constexpr UINT kReflectionmapAlternativeRemoved[] = {19233, 19135, 0};

} // namespace

// Returns a copy. A row of -1 or 19 gives six zeros, which a reader takes as an empty list.
std::array<UINT, kTemplateOffersPerRow> TemplateOfferRow(int row) {
    if (row < 0 || row >= kTemplateOfferRowCount) return {};
    return kOffers[static_cast<size_t>(row)];
}

std::span<const TemplateSwitchControl> TemplatePageSwitches(TemplatePage page, bool alternativeMode) {
    switch (page) {
    case TemplatePage::kColor:
        return kColor;
    case TemplatePage::kTexture:
        return kTexture;
    case TemplatePage::kBumpmap:
        if (alternativeMode) return kBumpmapAlternative;
        return kBumpmap;
    case TemplatePage::kReflectionmap:
        if (alternativeMode) return kReflectionmapAlternative;
        return kReflectionmap;
    case TemplatePage::kGeneral:
        return kGeneral;
    }
    return {};
}

// The list is static and ends with 0, so the result is never null and a page that removes nothing
// gets a list of just the end mark.
const UINT* TemplatePageRemovedControls(TemplatePage page, bool alternativeMode) {
    switch (page) {
    case TemplatePage::kBumpmap:
        return alternativeMode ? kNothingRemoved : kBumpmapRemoved;
    case TemplatePage::kReflectionmap:
        return alternativeMode ? kReflectionmapAlternativeRemoved : kReflectionmapRemoved;
    default:
        return kNothingRemoved;
    }
}

} // namespace matselector
