// The template switches of a material template: for each of its properties a small number that
// says how the template's value is laid over another material. Which numbers a switch offers is
// a row of the offer table; each template page shows a column of combo boxes, one per switch.
#pragma once

#include "converter/matselector/material_page_data.h"
#include "platform/base/windows_types.h"

#include <array>
#include <cstdint>
#include <span>

namespace matselector {

inline constexpr int kTemplateOfferRowCount = 19;
inline constexpr int kTemplateOffersPerRow = 6;

// The string ids a switch of the row offers for the values 0, 1, 2, ...; 0 ends the row. Rows
// outside the table offer nothing (all 0).
std::array<UINT, kTemplateOffersPerRow> TemplateOfferRow(int row);

// One combo box of a template page: its control, the switch it edits and its offer row.
struct TemplateSwitchControl {
    UINT controlId;
    int index;
    int row;
};

// The template pages, in the order the container creates them.
enum class TemplatePage { kColor, kTexture, kBumpmap, kReflectionmap, kGeneral };

// The combo boxes of a page; the bump-map and reflection-map pages differ in alternative mode.
std::span<const TemplateSwitchControl> TemplatePageSwitches(TemplatePage page, bool alternativeMode);
// The controls a page removes (closing the gap), ended by 0.
const UINT* TemplatePageRemovedControls(TemplatePage page, bool alternativeMode);

} // namespace matselector
