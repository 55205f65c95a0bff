// The save command of the selector dialog.
#include "converter/matselector/matsel_save_dialog.h"

#include "api/wrappers/qvh_wrappers.h"
#include "engine/scene/material.h"
#include "engine/scene/material_entries.h"
#include "engine/scene/records/material_record.h"
#include "framework/app/qf_winapp.h"
#include "framework/views/items/view_items.h"
#include "persistence/db/database.h"
#include "persistence/db/material_import.h"
#include "platform/gdiplus/gdiplus.h"
#include "platform/mfc/exceptions.h"
#include "platform/testing/seams.h"

#include <memory>
#include <string>

namespace {

// Saves one material record into an object database. SaveSelectorMaterial gets a target and a
// name, from the picker when one is set and otherwise from the modal CMatSaveDlg, and passes them
// to StoreMaterialAt. That turns the record into a blob and writes it as chunk 1, into a newly
// added item when the target is a node and over the existing item otherwise. A cancel returns
// false silently, while a failed write returns false after an error message.
constexpr UINT kSaveFailedMessage = 19221;
constexpr uint32_t kMaterialChunk = 1;
constexpr int32_t kFeatureSwatchPreview = 2;
constexpr int kPreviewKind = 4;

// The function-local static is built on first use, so the order in which static objects are
// initialised does not matter to callers.
matselector::SaveTargetPicker& Picker() {
    static matselector::SaveTargetPicker picker = nullptr;
    return picker;
}

[[maybe_unused]] const bool kPickerReset = [] {
    platform::testing::RegisterReset([] { Picker() = nullptr; });
    return true;
}();

// The caller owns the bitmap. hasPreviewObject counts only while feature 2 is off; with the
// feature on, DrawPreview runs without it.
std::unique_ptr<Gdiplus::Bitmap> MakeThumbnail(const MaterialRecord* record, bool hasPreviewObject) {
    const CSize size = GetThumbnailSize(true);
    auto bitmap = std::make_unique<Gdiplus::Bitmap>(size.cx, size.cy, Gdiplus::PixelFormat32bppARGB);
    qornvis::qvhMaterialWrapper wrapper(*record);
    const int32_t feature = kFeatureSwatchPreview;
    if (IsFeatureEnabled(&feature))
        wrapper.DrawPreview(kPreviewKind, bitmap.get());
    else
        wrapper.DrawPreviewObjects(hasPreviewObject, kPreviewKind, bitmap.get());
    return bitmap;
}

void ReportFailure() {
    AfxMessageBox(kSaveFailedMessage, MB_OK | MB_ICONERROR, kSaveFailedMessage);
}

} // namespace

CMatSaveDlg::CMatSaveDlg(CWnd* parent, CQDBDatabase* database)
    : CGenericSaveDBDlg(parent, database, nullptr, "") {}

// Answers through its three out parameters. LoadAppString fills a std::string, hence the detour
// before the CString is assigned.
void CMatSaveDlg::GetRootFilter(uint32_t& rootType, CString& rootText, bool& createMissingRoot) {
    rootType = kMaterialItemKind;
    std::string title;
    LoadAppString(kTitleString, &title);
    rootText = title.c_str();
    createMissingRoot = false;
}

void matselector::testing::SetSaveTargetPicker(SaveTargetPicker picker) {
    Picker() = picker;
}

bool matselector::StoreMaterialAt(CQDBDatabase* database, const MaterialRecord* record,
                                  const CQDBDatabase::DBObjID& target, const char* name, bool withThumbnail,
                                  bool hasPreviewObject, CQDBDatabase::DBObjID* saved) {
    if (!database || !record) return false;
    std::unique_ptr<Gdiplus::Bitmap> thumbnail;
    if (withThumbnail) thumbnail = MakeThumbnail(record, hasPreviewObject);
    bool done = false;
    // For an existing item this stays equal to target. For a node, AddObject receives it as the
    // new item's id through the alias made, while target itself remains the parent.
    CQDBDatabase::DBObjID written = target;
    if (target.kind == CQDBDatabase::kNode) {
        CQDBDatabase::DBObjID& made = written;
        if (database->AddObject(made, target, name, thumbnail.get(), nullptr)) {
            BYTE* blob = nullptr;
            DWORD size = 0;
            if (SUCCEEDED(MaterialRecordToBlob(record, &blob, &size)) && blob) {
                done = database->WriteChunk(made, kMaterialChunk, blob, size);
                delete[] blob;
            }
        }
    } else {
        // The importer stores the record's image files in the database and names them there.
        auto importer = std::make_unique<persistence::CQDBSingleMatImportHelper>(database, *record);
        BYTE* blob = nullptr;
        DWORD size = 0;
        // The blob must come from the importer's record and not from the caller's, because the
        // importer's carries the names the images have in the database.
        if (SUCCEEDED(MaterialRecordToBlob(&importer->GetMaterial(), &blob, &size)) && blob) {
            CQDBDatabase::HierObjInfoItem item;
            if (database->GetEntryInfo(target, item)) {
                // The preview that came with the entry info is not used here, so it is freed
                // before the new one is set; deleting null does nothing.
                delete item.preview;
                if (database->SetPreview(target, thumbnail.get()))
                    done = database->WriteChunk(target, kMaterialChunk, blob, size);
            }
            delete[] blob;
        }
    }
    // A step that fails above leaves done false, so this one message covers them all, and saved is
    // left untouched.
    if (!done) ReportFailure();
    if (done && saved) *saved = written;
    return done;
}

bool SaveSelectorMaterial(CWnd* parent, CQDBDatabase* database, const MaterialRecord* record,
                          bool withThumbnail, bool hasPreviewObject) {
    if (!database || !record) return false;
    CQDBDatabase::DBObjID target;
    CString name;
    // A set picker replaces the dialog entirely, but the rule is the same: any answer except IDOK
    // ends the save before StoreMaterialAt runs.
    if (matselector::SaveTargetPicker picker = Picker()) {
        if (picker(database, &target, &name) != IDOK) return false;
    } else {
        CMatSaveDlg dialog(parent, database);
        if (dialog.DoModal() != IDOK) return false;
        CString reference;
        // GetResult also yields a reference name, which is dropped because the store works from
        // target alone.
        dialog.GetResult(reference, name, &target);
    }
    return matselector::StoreMaterialAt(database, record, target, name, withThumbnail, hasPreviewObject);
}
