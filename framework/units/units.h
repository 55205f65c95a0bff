// Units of measure of the numeric fields: values are kept in the base unit (metre, radian,
// second or the plain number) and shown in a unit as value / factor with the unit's text.
#pragma once

#include "platform/mfc/cstring.h"

#include <cstdint>

struct UnitDefinition {
    int32_t id = 0;
    // The companions for small and large values (the unit itself when it has none).
    int32_t smallUnit = 0;
    int32_t largeUnit = 0;
    // Value in the base unit = value in this unit x factor.
    double factor = 1.0;
    float factorF = 1.0f;
    int32_t decimals = 0;
    CString name;
    // The text shown after values.
    CString shownText;
    CString secondText;
};

constexpr int32_t kUnitCount = 26;

// The entry of a unit number 0 to 25; the table is built on first use.
const UnitDefinition& GetUnitDefinition(int32_t unit);
// The shown text followed by the superscript two (UTF-8).
void GetUnitAreaText(CString& out, int32_t unit);
// Units of length (their base unit is the metre): the only units whose fields read feet and inches.
bool IsLengthUnit(int32_t unit);
// Frees the table; the next GetUnitDefinition builds it again.
void FreeUnitDefinitions();
