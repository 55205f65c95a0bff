// The mass-calculation exit: weighs a loaded part (its bodies, or its components' stored weights)
// and stores the rounded mass in kilograms as the part's text attribute MT_WEIGHT. It speaks only
// to NX: attributes, variables, the density file and the system log.
#pragma once

#include "platform/nxopen/uf.h"
#include "platform/nxopen/uf_modl.h"

#include <optional>
#include <string>
#include <string_view>

// 0 when the part is not loaded; otherwise calculates it and answers 1.
int RunCalcMass(const char* partName);
void CalculateMass(tag_t part);
bool CheckPiecePart(tag_t part);
// Gives the part's counted bodies the density of its material; false when there is none.
bool AssignVeltraDensity(tag_t part);
// The density (g/cm3) of the material from the density file; -1 when there is none.
double GetDensityFromFile(const char* material);
// The mass (kg) of the part's counted bodies; nullopt when NX could not measure them.
std::optional<double> CalculateMassFromBodies(tag_t part, tag_t refset, bool wholePart);
double CalculateMassFromComponents(tag_t part);
void CopyListToArray(uf_list_p_t list, tag_t** array, int* count);
// The mass as MT_WEIGHT holds it: below 1 to its first significant decimal (at most 15
// decimals; 0 gives "0"), below 100 with two decimals, else none. Logs the rounding.
std::string formatRoundedMass(double mass);

// One line of the density file: when its material name (before the first ';') equals the
// material without regard to case, the density text after it and its leading number (0 without
// one; a value that is not finite reads as 0).
struct densityLineS {
    std::string densityText;
    double density = 0;
};
std::optional<densityLineS> matchDensityLine(std::string_view line, std::string_view material);
// The first match in a density file's text, read in lines of at most 1023 characters as the
// exit reads the file.
std::optional<densityLineS> findDensity(std::string_view text, std::string_view material);
