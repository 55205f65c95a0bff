// The plant table's value lists and text helpers, and the plant database an object database names.
#include "converter/dbui/plant_table.h"

#include "framework/app/qf_winapp.h"
#include "persistence/db/manager.h"
#include "persistence/db/record_set.h"
#include "platform/dao/dao.h"
#include "platform/mfc/std_controls.h"
#include "platform/mfc/winapp.h"
#include "platform/win32/locale.h"
#include "platform/win32/modules.h"

#include <cctype>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Turns the plant table's stored numbers into texts and locates the plant database itself. A value
// list pairs consecutive numbers with string ids, loads the strings on first use, and then serves
// combo boxes and FormatNumberList. The database functions at the end either open the file an
// object database names or ask the application's manager for one.
constexpr uint32_t kColourIds[] = {4271, 4272, 4273, 4274, 4275, 4276, 4277, 4278, 4279,
                                   4280, 4281, 4282, 4283, 4284, 4285, 4286, 4369, 0};
constexpr uint32_t kGroupIds[] = {4287, 4288, 4289, 4290, 4291, 4292, 4293, 4294, 0};
constexpr uint32_t kLifeFormIds[] = {4295, 4296, 4297, 4298, 4299, 4300, 4301, 4302, 4303, 0};
// An id's position, not its size, gives the stored number: 4370 stands seventh and is the text of
// 7. New ids go just before the closing 0, because inserting one earlier would change the meaning
// of numbers already stored.
constexpr uint32_t kSoilIds[] = {4304, 4305, 4306, 4307, 4308, 4309, 4370, 0};
constexpr uint32_t kLightIds[] = {4310, 4311, 4312, 4313, 4314, 4315, 0};
constexpr uint32_t kNeedIds[] = {4316, 4317, 4318, 4319, 4320, 0};
constexpr uint32_t kClimateIds[] = {4321, 4322, 4323, 4324, 4325, 4326, 4327, 4328, 4329, 4330, 4331, 0};
constexpr uint32_t kClassificationIds[] = {4332, 4333, 4334, 4335, 4336, 4337, 4338, 4339, 4340,
                                           4341, 4342, 4343, 4344, 4345, 4371, 4372, 4373, 4374,
                                           4375, 4378, 4379, 4380, 4381, 4382, 4383, 0};

char* CopyText(const CString& text) {
    const size_t length = static_cast<size_t>(text.GetLength());
    char* copy = new char[length + 1];
    std::memcpy(copy, text.GetString(), length);
    copy[length] = 0;
    return copy;
}

// The locale constants of the twelve months are consecutive, so March is firstType + 2. The
// caller's text is assigned only after the lookup succeeded.
bool LocaleMonth(uint32_t month, LCTYPE firstType, CString& text) {
    if (month < 1 || month > 12) return false;
    char name[501] = {};
    if (::GetLocaleInfoA(LOCALE_USER_DEFAULT, firstType + (month - 1), name, 500) <= 0) return false;
    text = name;
    return true;
}

} // namespace

// The real upper bound is not known yet; last equals first until LoadTexts has counted the ids.
PlantValueList::PlantValueList(const uint32_t* ids, int32_t firstValue)
    : stringIds(ids), first(firstValue), last(firstValue) {}

PlantValueList::~PlantValueList() {
    if (!texts) return;
    for (int32_t v = first; v <= last; ++v)
        delete[] texts[v - first];
    delete[] texts;
}

// Counts the ids up to the closing 0 and derives last from them: eight ids with first 1 give last
// 8. Without ids, texts stays null and last falls below first, so Text finds nothing and the combo
// box loop does not run.
void PlantValueList::LoadTexts() {
    if (texts) return;
    int32_t count = 0;
    while (stringIds && stringIds[count] != 0)
        ++count;
    last = first + count - 1;
    if (count < 1) return;
    texts = new char*[static_cast<size_t>(count) + 1];
    for (int32_t i = 0; i < count; ++i)
        texts[i] = CopyText(LoadPlantString(stringIds[i]));
    texts[count] = nullptr;
}

// Loads before the range test, because last is only valid afterwards. The returned text belongs to
// the list and must not be freed by the caller.
const char* PlantValueList::Text(int32_t value) {
    LoadTexts();
    if (!texts || value < first || value > last) return nullptr;
    return texts[value - first];
}

void PlantValueList::FillComboBox(CComboBox* combo) {
    LoadTexts();
    if (!combo || !combo->m_hWnd) return;
    for (int32_t v = first; v <= last; ++v) {
        const char* text = Text(v);
        if (!text) continue;
        const int index = combo->AddString(text);
        // A sorted combo box may place the entry anywhere, so the value is attached at the index
        // AddString returned and should be read back from the item data, not from the position.
        if (index >= 0) combo->SetItemData(index, static_cast<DWORD_PTR>(v));
    }
}

namespace {

// One list object per program and list; the two need lists share texts, not objects.
template <const uint32_t* Ids, int Slot = 0> PlantValueList& ListOf() {
    // Slot only forces a second instantiation, and with it a second static object, over the same
    // ids.
    static PlantValueList list(Ids, 1);
    return list;
}

} // namespace

PlantValueList& ColourList() {
    return ListOf<kColourIds>();
}
PlantValueList& GroupList() {
    return ListOf<kGroupIds>();
}
PlantValueList& LifeFormList() {
    return ListOf<kLifeFormIds>();
}
PlantValueList& SoilList() {
    return ListOf<kSoilIds>();
}
PlantValueList& LightList() {
    return ListOf<kLightIds>();
}
PlantValueList& WaterList() {
    return ListOf<kNeedIds>();
}
PlantValueList& NutrientList() {
    return ListOf<kNeedIds, 1>();
}
PlantValueList& ClimateZoneList() {
    return ListOf<kClimateIds>();
}
PlantValueList& ClassificationList() {
    return ListOf<kClassificationIds>();
}

bool GetMonthName(uint32_t month, CString& text) {
    return LocaleMonth(month, LOCALE_SMONTHNAME1, text);
}

bool GetShortMonthName(uint32_t month, CString& text) {
    return LocaleMonth(month, LOCALE_SABBREVMONTHNAME1, text);
}

// Stops at the first bad number instead of skipping it: with bounds 1 to 99, "2,120,7" gives just
// 2. Commas and white space both separate, so "2 5" reads as two numbers.
std::vector<int> ReadNumberList(const char* cellText, int lowest, int highest, size_t limit) {
    std::vector<int> numbers;
    if (!cellText) return numbers;
    const char* p = cellText;
    while (numbers.size() < limit) {
        while (*p == ',' || std::isspace(static_cast<unsigned char>(*p)))
            ++p;
        if (!std::isdigit(static_cast<unsigned char>(*p))) break;
        int value = 0;
        while (std::isdigit(static_cast<unsigned char>(*p))) {
            // 12345 stops growing at 1234, so a long run of digits cannot overflow the int, yet
            // the whole run is still consumed.
            if (value < 1000) value = value * 10 + (*p - '0'); // past 999 the size no longer matters
            ++p;
        }
        if (value < lowest || value > highest) break;
        numbers.push_back(value);
    }
    return numbers;
}

void FormatNumberList(const char* cellText, PlantValueList& list, CString& out) {
    out.Empty();
    for (const int value : ReadNumberList(cellText, 1, 99, SIZE_MAX)) {
        const char* text = list.Text(value);
        // A number within 1 to 99 but beyond the list is skipped and reading goes on: "2,50,3"
        // with a five-entry list gives the texts of 2 and 3.
        if (!text || !*text) continue;
        if (!out.IsEmpty()) out += ", ";
        out += text;
    }
}

bool TableHasRows(CDaoDatabase* database, const char* tableName) {
    if (!database || !database->IsOpen() || !tableName) return false;
    CQDBRecordSet table(database);
    return table.OpenTable(tableName) && !table.IsEOFOrClosed();
}

bool HasAudioTable(CDaoDatabase* database) {
    return TableHasRows(database, "Audio");
}

bool HasImagesTable(CDaoDatabase* database) {
    return TableHasRows(database, "Images");
}

CString LoadPlantString(uint32_t id) {
    if (id == 0) return CString();
    // Windows keeps string resources in blocks of 16: id 4116 lies in block 4116 / 16 + 1 = 258,
    // which is what the module lookup searches for. The zeroed buffer makes a missing string come
    // out empty.
    char text[1024] = {};
    ::LoadStringA(AfxFindResourceHandle(MAKEINTRESOURCEA(id / 16 + 1), RT_STRING), id, text, sizeof text);
    return CString(text);
}

CDaoDatabase* OpenEncyclopaediaDatabase(CDaoDatabase* objectDatabase) {
    if (!objectDatabase || !objectDatabase->IsOpen()) return nullptr;
    CString name;
    {
        // The inner scope ends this query before the second database is opened.
        CQDBRecordSet info(objectDatabase, "SELECT Encyclopaedia FROM tInfo;", true);
        if (!info.HasCurrentRecord() || !info.GetFieldString(0, name) || name.IsEmpty()) return nullptr;
    }
    // A database names a file beside itself and nothing else: the name comes from the file.
    const std::string plain = name.GetString();
    if (plain.find_first_of("\\/:") != std::string::npos || plain == "." || plain == "..") return nullptr;
    const std::string own = objectDatabase->GetName().GetString();
    const size_t slash = own.find_last_of("\\/");
    // Keeps the folder up to and including the last separator: D:\data\own.mdb with plants.mdb
    // gives D:\data\plants.mdb.
    const std::string path = slash == std::string::npos ? plain : own.substr(0, slash + 1) + plain;
    auto* plants = new CDaoDatabase;
    try {
        plants->Open(path.c_str(), FALSE, FALSE, "");
    } catch (CDaoException* e) {
        e->ReportError();
        e->Delete();
    }
    // Reached after a caught error too, so the object is deleted here in every case where the open
    // did not succeed.
    if (!plants->IsOpen()) {
        delete plants;
        return nullptr;
    }
    return plants;
}

// The cache is stored before the search, so *cache can be set even when the result is null; the
// caller has to deal with it separately.
CDaoDatabase* FindManagedEncyclopaedia(CQDBDatabase** cache, CString& folder) {
    CQFWinApp* app = GetQFApp();
    CQDBManager* manager = app ? app->GetDatabaseManager() : nullptr;
    if (!manager) return nullptr;
    if (cache) *cache = manager->GetCache();
    std::vector<CQDBManager::DBDescription> databases;
    manager->EnumerateDatabases(databases);
    // The first database with this flag decides; if its plant database comes back null, later ones
    // are not tried.
    for (const CQDBManager::DBDescription& d : databases)
        if (d.dbFlags & 2) return manager->GetEncyclopaediaDatabase(d.dbId, folder);
    return nullptr;
}
