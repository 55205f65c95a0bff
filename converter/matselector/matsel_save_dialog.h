// Saving the selector's material into an object database: the material flavour of the framework's
// database save dialog, and the save command that stores the record with its thumbnail.
#pragma once

#include "framework/dialogs/db/db_dialogs.h"
#include "persistence/db/database.h"

class CQDBDatabase;
struct MaterialRecord;

class CMatSaveDlg : public CGenericSaveDBDlg {
public:
    static constexpr uint32_t kMaterialItemKind = 7;
    static constexpr UINT kTitleString = 56107;

    CMatSaveDlg(CWnd* parent, CQDBDatabase* database);
    void GetRootFilter(uint32_t& rootType, CString& rootText, bool& createMissingRoot) override;
};

// Asks for a target and stores the record there: a new item in a folder, or over an existing item
// (whose image files then go into the database). withThumbnail: a viewer control exists, so the
// item gets a preview picture. False when nothing was saved (cancelled, or failed: message 19221).
bool SaveSelectorMaterial(CWnd* parent, CQDBDatabase* database, const MaterialRecord* record,
                          bool withThumbnail, bool hasPreviewObject);

namespace matselector {
// The save without its dialog: the target the dialog gave, as SaveSelectorMaterial stores it.
// Errors show message 19221. saved, when given, gets the item written.
bool StoreMaterialAt(CQDBDatabase* database, const MaterialRecord* record,
                     const CQDBDatabase::DBObjID& target, const char* name, bool withThumbnail,
                     bool hasPreviewObject, CQDBDatabase::DBObjID* saved = nullptr);
// Stands for the save dialog: answers IDOK with a target, or anything else to cancel.
using SaveTargetPicker = INT_PTR (*)(CQDBDatabase* database, CQDBDatabase::DBObjID* target, CString* name);
} // namespace matselector

namespace matselector::testing {
// Replaces the save dialog for one test (reset before every test).
void SetSaveTargetPicker(SaveTargetPicker picker);
} // namespace matselector::testing
