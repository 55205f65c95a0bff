// The database export: copies chosen hierarchy nodes of one object database, with everything below
// them and every item their objects reference, into an existing or a new object database. The
// export wizard fills an ExportSettings; the database user-interface entry hands it with the
// chosen node references to ExportToDatabase.
#pragma once

#include "persistence/db/database.h"

#include <cstdint>
#include <utility>
#include <vector>

class CDaoDatabase;

// Shared by the export wizard (which fills it) and the export (which reads it).
struct ExportSettings {
    CString targetPath; // full path of the target database file
    CString newDbName;  // name of a new target database
    // The wizard's preview of the chosen items: name and the names below it.
    std::vector<std::pair<CString, std::vector<CString>>> previewEntries;
    CString targetPath2;       // node path of placement mode 2, components separated by "\"
    int32_t placementMode = 0; // 0 contents into the root, 1 under a node of the item's name, 2 path
    uint32_t targetDbId = 0;   // id of a new database; after opening, the id of the target
    int32_t rootCategory = -1; // -1 keeps each item's root category
    std::vector<uint32_t> standardDbIds;  // databases whose items stay referenced
    std::vector<uint32_t> rootCategories; // the wizard's choice list
    bool chooseRootCategory = false;
    bool exportReferenced = true; // copy referenced items
    bool keepStandardRefs = true; // leave references into the standard databases
    bool createNewDb = false;     // the target is created by the export
    bool deleteSource = false;    // delete the chosen items from the source after a full success
    bool propDefsCopied = false;  // set by the export when it copied the property definitions
};

// What one export run did; the summary message shows it.
struct ExportSummary {
    uint32_t objects = 0;          // objects exported (counted ones)
    uint32_t failures = 0;         // nodes, objects or chunks that could not be written
    uint32_t sourceReferences = 0; // references left pointing into the source database
    bool allItems = false;         // every chosen item was exported
    bool sourceDeleted = false;    // the chosen items were deleted from the source
};

// String resources of the export.
constexpr UINT IDS_EXPORT_TARGET_UNUSABLE = 56008; // help id of the open failure
constexpr UINT IDS_EXPORT_SUMMARY = 56010;
constexpr UINT IDS_EXPORT_OBJECT_TEXTURES_KEPT = 56011;
constexpr UINT IDS_EXPORT_FAILURES = 56012;
constexpr UINT IDS_EXPORT_NEW_TARGET_KEPT = 56013;
constexpr UINT IDD_EXPORT_PROGRESS = 4352;
constexpr UINT IDC_EXPORT_PROGRESS_COUNT = 4353;
constexpr UINT IDB_DEFAULT_FOLDER = 4041;

// Exports the chosen nodes (itemRefs) lying under the roots (rootRefs, same length) of source into
// the target of settings. True when every item and everything inside it was exported. summary,
// when given, receives the counts also shown in the final message.
bool ExportToDatabase(CQDBDatabase* source, ExportSettings& settings, const std::vector<CString>& itemRefs,
                      const std::vector<CString>& rootRefs, ExportSummary* summary = nullptr);

// Remembers the highest user database id handed out (profile "UserDBs", "LastUserDBIdUsed").
void RememberLastUserDbId(uint32_t id);

// Finds the child of parent called name (exact case) or creates it; on success parent names the
// child. False when neither worked.
bool EnsureChildNode(CQDBDatabase* target, CQDBDatabase::DBObjID& parent, LPCSTR name, uint32_t category,
                     Gdiplus::Bitmap* preview, const GUID* guid);

// Adds the property tables to a database that lacks them. steps: 4 "tProps" and "tPropDefs" (and
// bit 4 of tInfo.Flags), 0x10 "tSubPropDefs" and the SubItem field of "tProps". Each step is
// all or nothing; a failing step is reported to the user and answers false.
bool CreatePropertyTables(CDaoDatabase* database, uint32_t steps);

// The display name of a root category: true for a known category, with the name in text and the
// string number and its two companions (+200, +400) in the outputs that are given.
bool GetRootCategoryName(uint32_t category, CString& text, UINT* nameId = nullptr, UINT* secondId = nullptr,
                         UINT* thirdId = nullptr);
