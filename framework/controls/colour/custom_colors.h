// The user's custom colours: the record the colour pick buttons share and hand to the custom
// colour popup, and its profile section "COLORS" with one key "COLOR%02d" a cell.
#pragma once

#include <array>
#include <cstdint>

struct QFCustomColorData {
    static constexpr int kCells = 16;
    std::array<uint32_t, kCells> colours{};
    std::array<bool, kCells> set{};
    // Cells shown; the last one (count - 1) is the screen-pick cell, whose colour is the last
    // colour picked from the screen.
    int32_t count = kCells;
};

namespace qfcolour {

inline constexpr char kColorsSection[] = "COLORS";

// The one record of the colour pick buttons.
QFCustomColorData& SharedCustomColors();

// Writes the eight standard colours into cells 0 to 7, only when the section does not exist yet:
// cells the user deleted stay deleted.
void WriteDefaultCustomColors();
// Every cell from the profile: a value that is not a colour leaves its cell empty.
void ReadCustomColors(QFCustomColorData& data);
// Stores a cell's colour at once; RemoveCustomColor removes its key.
void StoreCustomColor(int cell, uint32_t argb);
void RemoveCustomColor(int cell);

} // namespace qfcolour
