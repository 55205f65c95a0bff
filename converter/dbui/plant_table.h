// The plant database's layout as the plant dialogs read it: the table "Tabelle1" (one plant per
// row, read by column position), the optional "Images" and "Audio" tables, the value lists that
// turn stored numbers into texts, and small text helpers. docs/plant-database.md describes the file.
#pragma once

#include "platform/mfc/cstring.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CComboBox;
class CDaoDatabase;
class CQDBDatabase;

// Positions of "SELECT * FROM Tabelle1" that the dialogs read.
namespace plantcol {
inline constexpr int kNumber = 0;
inline constexpr int kLatinName = 1;
inline constexpr int kGermanName = 2;
inline constexpr int kLatinFamily = 3;
inline constexpr int kGermanFamily = 4;
inline constexpr int kGroup = 5;
inline constexpr int kLifeForm = 6;
inline constexpr int kHeightFrom = 8;
inline constexpr int kHeightTo = 9;
inline constexpr int kDiameterFrom = 10;
inline constexpr int kDiameterTo = 11;
inline constexpr int kColours = 12;
inline constexpr int kRangeAFrom = 13;
inline constexpr int kRangeATo = 14;
inline constexpr int kYesNoA = 16;
inline constexpr int kYesNoB = 17;
inline constexpr int kRangeBFrom = 19;
inline constexpr int kRangeBTo = 20;
inline constexpr int kYesNoC = 21;
inline constexpr int kLight = 22;
inline constexpr int kFrost = 23;
inline constexpr int kSoil = 24;
inline constexpr int kClassification = 26;
inline constexpr int kRangeCFrom = 27;
inline constexpr int kRangeCTo = 28;
inline constexpr int kRangeDFrom = 29;
inline constexpr int kRangeDTo = 30;
inline constexpr int kNeedA = 31;
inline constexpr int kNeedB = 32;
inline constexpr int kPictureOf = 36;
inline constexpr int kClimateZone = 38;
inline constexpr int kYesNoD = 39;
} // namespace plantcol

// The stored texts with a fixed meaning (resource strings).
inline constexpr uint32_t IDS_PLANT_YES = 4116;
inline constexpr uint32_t IDS_PLANT_NO = 4117;
inline constexpr uint32_t IDS_PLANT_FROST_THIRD = 4385;
inline constexpr uint32_t IDS_PLANT_FROST_UNKNOWN = 4386;

// Values first..last, the text of value k being string stringIds[k - first]; texts load on
// first use.
struct PlantValueList {
    PlantValueList(const uint32_t* stringIds, int32_t first);
    ~PlantValueList();
    PlantValueList(const PlantValueList&) = delete;
    PlantValueList& operator=(const PlantValueList&) = delete;

    void LoadTexts();
    // One entry per value with the value as item data (a value without text adds nothing).
    void FillComboBox(CComboBox* combo);
    // The text of a value; null outside first..last.
    const char* Text(int32_t value);

    const uint32_t* stringIds;
    char** texts = nullptr;
    int32_t first;
    int32_t last;
};

// The nine lists of the program.
PlantValueList& ColourList();         // Blütenfarbe
PlantValueList& GroupList();          // Gruppe
PlantValueList& LifeFormList();       // Lebensform
PlantValueList& SoilList();           // Bodenart
PlantValueList& LightList();          // Lichtanspruch
PlantValueList& WaterList();          // Wasserbedarf
PlantValueList& NutrientList();       // Nährstoffbedarf
PlantValueList& ClimateZoneList();    // Klimazone
PlantValueList& ClassificationList(); // position 26

// The locale's full name of month 1 to 12; false, text unchanged, for any other number.
bool GetMonthName(uint32_t month, CString& text);
// The locale's abbreviated name of month 1 to 12, else false.
bool GetShortMonthName(uint32_t month, CString& text);

// The numbers of a number-list cell ("2, 5,7") in order, up to the first that lies outside
// lowest..highest or is no number, at most limit of them.
std::vector<int> ReadNumberList(const char* cellText, int lowest, int highest, size_t limit);
// The texts of the numbers of a number-list cell ("2, 5,7"), joined by ", ". Numbers without text
// are left out; the first number outside 1 to 99, or anything that is no number, ends the list.
void FormatNumberList(const char* cellText, PlantValueList& list, CString& out);

// Whether the table exists and holds a row.
bool TableHasRows(CDaoDatabase* database, const char* tableName);
bool HasAudioTable(CDaoDatabase* database);
bool HasImagesTable(CDaoDatabase* database);

// A resource string of the program (empty when missing).
CString LoadPlantString(uint32_t id);

// The plant database an object database names in tInfo.Encyclopaedia, opened for writing; null
// when it names none, names anything but a plain file beside the database, or does not open (a
// DAO error is shown to the user). The caller deletes it.
CDaoDatabase* OpenEncyclopaediaDatabase(CDaoDatabase* objectDatabase);

// Through the application's database manager: its cache (one added reference, into *cache) and
// the plant database of the first database linked to one, with its media folder; null without.
CDaoDatabase* FindManagedEncyclopaedia(CQDBDatabase** cache, CString& folder);
