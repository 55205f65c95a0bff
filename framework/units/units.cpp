#include "framework/units/units.h"

#include "framework/util/drawing_helpers.h"

#include <string>

namespace {

struct UnitRow {
    int32_t id, smallUnit, largeUnit;
    double factor;
    float factorF;
    int32_t decimals;
    uint32_t firstText;
    bool secondShown;
    uint32_t secondText;
};

constexpr double kInch = 0.0254;
constexpr double kFoot = kInch * 12;

constexpr UnitRow kRows[kUnitCount] = {
    {0, 0, 0, 1.0, 1.0f, 2, 0, false, 0},
    {1, 1, 3, 1e-09, 1e-09f, 0, 54006, false, 54007},
    {2, 1, 2, 1e-06, 1e-06f, 0, 54034, false, 54035},
    {3, 2, 3, 0.001, 0.001f, 0, 54008, false, 54009},
    {4, 3, 5, 0.01, 0.01f, 1, 54010, false, 54011},
    {5, 4, 6, 1.0, 1.0f, 3, 54012, false, 54013},
    {6, 5, 6, 1000.0, 1000.0f, 3, 54014, false, 54015},
    {7, 7, 8, kInch, static_cast<float>(kInch), 1, 54016, false, 54017},
    {8, 7, 9, 0.9144, 0.9144f, 1, 54018, false, 54019},
    {9, 8, 10, kFoot, static_cast<float>(kFoot), 1, 54020, false, 54021},
    {10, 9, 11, kFoot * 5280, static_cast<float>(kFoot * 5280), 2, 54022, false, 54023},
    {11, 10, 11, kFoot * 6080, static_cast<float>(kFoot * 6080), 2, 54024, false, 54025},
    {12, 12, 12, 0.017453292519943295, 0.017453292519943295f, 1, 54026, false, 54027},
    {13, 13, 13, 1.0, 1.0f, 3, 54028, false, 54029},
    {14, 14, 14, kInch / 72, static_cast<float>(kInch / 72), 0, 54030, false, 54031},
    {15, 15, 15, 0.01, 0.01f, 0, 54032, false, 54033},
    {16, 16, 16, 1.0, 1.0f, 0, 54036, false, 54037},
    {17, 17, 18, 0.001, 0.001f, 0, 54038, false, 54039},
    {18, 17, 19, 1.0, 1.0f, 0, 54040, true, 54041},
    {19, 18, 20, 60.0, 60.0f, 0, 54042, false, 54043},
    {20, 19, 21, 3600.0, 3600.0f, 0, 54044, true, 54045},
    {21, 20, 22, 86400.0, 86400.0f, 0, 54046, true, 54047},
    {22, 21, 22, 31104000.0, 31104000.0f, 2, 54048, true, 54049},
    {23, 4, 5, 0.1, 0.1f, 1, 54050, false, 54051},
    {24, 8, 10, kFoot, static_cast<float>(kFoot), 1, 54055, false, 54056},
    {25, 4, 6, 1.0, 1.0f, 3, 54057, false, 54058},
};

UnitDefinition* g_units = nullptr;

CString LoadText(uint32_t id) {
    std::string text;
    if (id == 0 || !persistence::util::LoadResourceText(id, text)) return CString();
    return CString(text.c_str());
}

} // namespace

const UnitDefinition& GetUnitDefinition(int32_t unit) {
    if (!g_units) {
        g_units = new UnitDefinition[kUnitCount];
        for (int32_t i = 0; i < kUnitCount; ++i) {
            const UnitRow& row = kRows[i];
            UnitDefinition& entry = g_units[i];
            entry.id = row.id;
            entry.smallUnit = row.smallUnit != 0 ? row.smallUnit : row.id;
            entry.largeUnit = row.largeUnit != 0 ? row.largeUnit : row.id;
            entry.factor = row.factor;
            entry.factorF = row.factorF;
            entry.decimals = row.decimals;
            entry.name = LoadText(row.firstText);
            entry.secondText = LoadText(row.secondText);
            entry.shownText = row.secondShown ? entry.secondText : entry.name;
        }
    }
    // Callers pass numbers of the table; anything else gets the plain number rather than memory
    // outside the table.
    if (unit < 0 || unit >= kUnitCount) unit = 0;
    return g_units[unit];
}

void GetUnitAreaText(CString& out, int32_t unit) {
    const std::string text = std::string(static_cast<LPCSTR>(GetUnitDefinition(unit).shownText)) + "\xC2\xB2";
    out = CString(text.c_str());
}

void FreeUnitDefinitions() {
    delete[] g_units;
    g_units = nullptr;
}

bool IsLengthUnit(int32_t unit) {
    return (unit >= 1 && unit <= 11) || unit == 14 || (unit >= 23 && unit <= 25);
}
