// The selector's entries, its process-wide state and the dialog runner.
#include "converter/matselector/matselector.h"

#include "api/sessions/dll_handles.h"
#include "converter/matselector/matsel_dialog.h"
#include "converter/matselector/selector_globals.h"
#include "engine/scene/records/material_blob.h"
#include "engine/scene/records/material_record.h"
#include "framework/app/qf_winapp.h"
#include "persistence/db/database.h"
#include "persistence/db/manager.h"
#include "platform/mfc/winapp.h"

#include <cstring>
#include <memory>

namespace {

// Runs the material selector as one modal call and keeps the registered creators between calls.
// ShowMaterialDialog builds a private working record, lets the dialog edit it, and on OK
// serialises it once, both for the caller's new record and for the application profile. A later
// run without an initial material starts from that profile entry, and the container state saved
// beside it is handed to the next dialog. The Entry functions at the end adapt these calls to the
// signatures of the DLL's entry table, which RegisterMatSelectorEntries installs.
constexpr char kSection[] = "MaterialSelector";
constexpr char kDataEntry[] = "Data";
constexpr char kStatusEntry[] = "Status";
constexpr int32_t kOptionMoreSwitches = 274;
constexpr int32_t kFeatureOwnDatabase = 1;

// The creator is borrowed: nothing here deletes it, so it must stay alive while registered.
// Registering null brings back the built-in dialog.
struct SelectorState {
    CQMSDialogCreatorInterface* creator = nullptr;
    ViewerControlCreator viewerCreator = nullptr;
};

SelectorState& State() {
    static SelectorState state;
    return state;
}

// Holds the run's database: the given one, or (when asked) the application's cache with a
// reference of its own that closing gives back.
class DatabaseScope {
public:
    // A given database takes precedence and is never released here. The result may be null when no
    // database was given and there is no application, manager or cache, or the fallback was not
    // asked for.
    DatabaseScope(CQDBDatabase* given, bool useApplicationDefault) : database_(given) {
        if (database_ || !useApplicationDefault) return;
        CQFWinApp* app = GetQFApp();
        CQDBManager* manager = app ? app->GetDatabaseManager() : nullptr;
        database_ = manager ? manager->GetCache() : nullptr;
        owned_ = database_ != nullptr;
    }
    // Only the cache reference taken by the constructor is given back. Copying is deleted because
    // two copies would release that single reference twice.
    ~DatabaseScope() {
        if (owned_ && database_) database_->Release();
    }
    DatabaseScope(const DatabaseScope&) = delete;
    DatabaseScope& operator=(const DatabaseScope&) = delete;
    CQDBDatabase* Database() const { return database_; }

private:
    CQDBDatabase* database_ = nullptr;
    bool owned_ = false;
};

// A new record of the selector's defaults: blue, white highlights, power 14, wrap addressing.
MaterialRecord* NewDefaultRecord() {
    // The addressing modes are not set here: NormaliseSelectorRecord, which
    // NewSelectorWorkingRecord runs on each record it returns, turns a mode of 0 into 1, the
    // Direct3D value for wrap.
    auto* record = new MaterialRecord{};
    record->diffuse = {0, 0, 1, 1};
    record->ambient.a = 1;
    record->specular = {1, 1, 1, 1};
    record->emissive.a = 1;
    record->power = 14.0f;
    for (int layer = 0; layer < 3; ++layer) {
        record->layers[layer].borderColor = 0xFF00008C;
        D3DMATRIX& m = record->layers[layer].matrix;
        std::memset(&m, 0, sizeof m);
        m._11 = m._22 = m._33 = m._44 = 1;
    }
    return record;
}

// Works on a copy so that edits never reach the caller's record. If copying fails, the partly
// filled record is deleted and the result is null.
MaterialRecord* NewRecordCopy(const MaterialRecord* source) {
    auto* record = new MaterialRecord{};
    if (FAILED(CopyMaterialRecord(source, record))) {
        delete record;
        return nullptr;
    }
    return record;
}

// The stored record of the last accepted run; null when there is none or it does not decode.
MaterialRecord* StoredRecord() {
    CWinApp* app = AfxGetApp();
    if (!app) return nullptr;
    BYTE* bytes = nullptr;
    UINT size = 0;
    // GetProfileBinary allocates the buffer with new[], so it is freed with delete[] below whether
    // or not the bytes decode.
    if (!app->GetProfileBinary(kSection, kDataEntry, &bytes, &size) || !bytes) return nullptr;
    MaterialRecord* record = DecodeStoredSelectorRecord(bytes, size);
    delete[] bytes;
    return record;
}

void IdentityMatrix(D3DMATRIX* m) {
    std::memset(m, 0, sizeof *m);
    m->_11 = m->_22 = m->_33 = m->_44 = 1;
}

} // namespace

// Replaces values that would be unusable as they stand and keeps the rest: addressU 0 with
// addressV 3 becomes 1 and 3. A layer marked absent gets an identity matrix, so switching it on
// later does not pick up a stale transform.
void NormaliseSelectorRecord(MaterialRecord* record) {
    for (int layer = 0; layer < 3; ++layer) {
        TextureLayer& block = record->layers[layer];
        if (block.addressU == 0) block.addressU = 1;
        if (block.addressV == 0) block.addressV = 1;
        if (!record->hasLayer[layer]) IdentityMatrix(&block.matrix);
    }
}

MaterialRecord* DecodeStoredSelectorRecord(const BYTE* bytes, size_t size) {
    // The upper bound protects the cast to DWORD below, which would otherwise cut off a larger
    // size_t.
    if (!bytes || size == 0 || size > UINT32_MAX) return nullptr;
    MaterialRecord* record = nullptr;
    if (FAILED(MaterialRecordFromBlob(bytes, static_cast<DWORD>(size), &record))) return nullptr;
    NormaliseSelectorRecord(record);
    return record;
}

MaterialRecord* NewSelectorWorkingRecord(const MaterialRecord* initial) {
    // The stored record is consulted only when there is no initial one. If copying a given record
    // fails, the result is the defaults, not the material of the last run.
    MaterialRecord* record = initial ? NewRecordCopy(initial) : StoredRecord();
    if (!record) record = NewDefaultRecord();
    NormaliseSelectorRecord(record);
    return record;
}

HRESULT ShowMaterialDialog(const MaterialRecord* initial, MaterialRecord** newRecord, CQDBDatabase* database,
                           Gdiplus::Bitmap* preview, CString* name, Object_* const* objects, int32_t count,
                           Material_** holder, CQMSCurrentViewState* viewState, int32_t mode,
                           uint32_t pageFlags) {
    matselector::RegisterCleanerOnce();
    // Cleared before anything can fail, so an early return leaves the caller with null and not
    // with an old pointer.
    if (newRecord) *newRecord = nullptr;
    MaterialRecord* working = NewSelectorWorkingRecord(initial);
    if (!working) return E_FAIL;

    const int32_t ownDatabase = kFeatureOwnDatabase;
    // The application's cache stands in for a missing database only while feature 1 is off. The
    // scope ends after the dialog is deleted, so the cache reference lasts as long as the dialog.
    DatabaseScope scope(database, !IsFeatureEnabled(&ownDatabase));

    CMatSelectorMainDlg* dialog = nullptr;
    // Either way the dialog is destroyed with delete at the end, so a host's creator must allocate
    // it with new and keep no ownership.
    if (CQMSDialogCreatorInterface* creator = State().creator)
        dialog = creator->CreateMainDialog(working, scope.Database(), preview, name, objects, count, holder,
                                           nullptr, viewState, mode);
    else
        dialog = new CMatSelectorMainDlg(working, scope.Database(), preview, name, objects, count, holder,
                                         nullptr, viewState, mode);
    if (!dialog) {
        FreeMaterialRecord(&working);
        return E_FAIL;
    }

    CWinApp* app = AfxGetApp();
    if (app) {
        BYTE* status = nullptr;
        UINT size = 0;
        if (app->GetProfileBinary(kSection, kStatusEntry, &status, &size) && status) {
            dialog->SetContainerState(status, static_cast<int>(size));
            delete[] status;
        }
    }
    // The stored state is preferred, and the live view is asked only when there is none. The same
    // variable is written back after the run, which is how the time read here survives.
    CQMSViewState state;
    if (viewState) {
        if (viewState->GetStoredViewState(&state) || viewState->GetCurrentViewState(&state))
            dialog->SetCameraFromViewState(state);
    }
    dialog->SetPageFlags(pageFlags);

    // The dialog object outlives its window: camera and container state are read from it after
    // DoModal returns, so it is deleted only at the end.
    const INT_PTR result = dialog->DoModal();

    // Whatever the result, the caller's view keeps the preview's camera (the time stays its own).
    if (viewState && dialog->GetCameraIntoViewState(&state)) viewState->StoreViewState(&state);

    HRESULT hr = E_FAIL;
    if (result == IDOK) {
        BYTE* blob = nullptr;
        DWORD size = 0;
        // Decoding the blob gives the caller a record of its own, independent of the working
        // record freed below. If serialising fails, nothing is written to the profile and even an
        // accepted dialog returns E_FAIL.
        if (SUCCEEDED(MaterialRecordToBlob(working, &blob, &size)) && blob) {
            if (newRecord && FAILED(MaterialRecordFromBlob(blob, size, newRecord))) *newRecord = nullptr;
            if (app) app->WriteProfileBinary(kSection, kDataEntry, blob, size);
            delete[] blob;
            if (app) {
                // This vector hides the outer view state of the same name, which is no longer
                // needed at this point.
                std::vector<BYTE> state(static_cast<size_t>(dialog->GetContainerStateSize()));
                dialog->CopyContainerState(state.data(), static_cast<int>(state.size()));
                app->WriteProfileBinary(kSection, kStatusEntry, state.data(),
                                        static_cast<UINT>(state.size()));
            }
            hr = S_OK;
        }
    }
    if (FAILED(hr) && newRecord) FreeMaterialRecord(newRecord);

    FreeMaterialRecord(&working);
    delete dialog;
    return hr;
}

HRESULT ShowMaterialDialogDefault(const MaterialRecord* initial, MaterialRecord** newRecord,
                                  CQDBDatabase* database, Gdiplus::Bitmap* preview, CString* name,
                                  Object_* const* objects, int32_t count, Material_** holder,
                                  CQMSCurrentViewState* viewState, uint32_t pageFlags) {
    return ShowMaterialDialog(initial, newRecord, database, preview, name, objects, count, holder, viewState,
                              kMaterialModePlain, pageFlags);
}

HRESULT SetMaterialDialogCreator(CQMSDialogCreatorInterface* creator) {
    State().creator = creator;
    return S_OK;
}

HRESULT SetViewerControlCreator(ViewerControlCreator creator) {
    State().viewerCreator = creator;
    return S_OK;
}

CQMSDialogCreatorInterface* RegisteredMaterialDialogCreator() {
    return State().creator;
}

ViewerControlCreator RegisteredViewerControlCreator() {
    return State().viewerCreator;
}

// Option 274 can only add flags; without it the result is exactly kDefault.
HRESULT GetDefaultPageFlags(uint32_t* flags) {
    if (!flags) return E_POINTER;
    const int32_t option = kOptionMoreSwitches;
    *flags = MaterialPageFlags::kDefault | (HasAppOption(&option) ? MaterialPageFlags::kWithOption274 : 0);
    return S_OK;
}

// A null pointer and an already freed record both answer E_FAIL, so a second call on the same
// variable fails without freeing twice.
HRESULT FreeSelectorMaterialRecord(MaterialRecord** record) {
    if (!record || !*record) return E_FAIL;
    return FreeMaterialRecord(record);
}

// --- The entries as CqornMatSelectorDLL reaches them.
namespace {

HRESULT EntryPreview(const MaterialRecord* record, Object_** object) {
    return GetMaterialPreviewObject(record, object);
}

HRESULT EntryLabels(const D3DXVECTOR3& minimum, const D3DXVECTOR3& maximum, Object_*** objects,
                    int32_t* count) {
    const float low[3] = {minimum.x, minimum.y, minimum.z};
    const float high[3] = {maximum.x, maximum.y, maximum.z};
    return CreatePreviewLabelObjects(low, high, objects, count);
}

HRESULT EntryFlags(uint32_t* flags) {
    return GetDefaultPageFlags(flags);
}

// The void pointers must have been made from exactly CQDBDatabase* and CQMSCurrentViewState*,
// since static_cast cannot check or adjust them. The name is edited in a CString copy and reaches
// the caller only on success, so a cancel keeps the old one.
HRESULT EntryDialog(const MaterialRecord* record, MaterialRecord** chosen, void* database,
                    Gdiplus::Bitmap* preview, std::string& name, Object_* const* objects, int32_t count,
                    Material_** slot, void* observer, uint32_t flags) {
    CString text(name.c_str());
    const HRESULT hr =
        ShowMaterialDialogDefault(record, chosen, static_cast<CQDBDatabase*>(database), preview, &text,
                                  objects, count, slot, static_cast<CQMSCurrentViewState*>(observer), flags);
    if (SUCCEEDED(hr)) name = static_cast<const char*>(text);
    return hr;
}

// The same rule holds here: a pointer to a derived class has to be converted to
// CQMSDialogCreatorInterface* before it becomes void*.
HRESULT EntryCreator(void* creator) {
    return SetMaterialDialogCreator(static_cast<CQMSDialogCreatorInterface*>(creator));
}

} // namespace

void RegisterMatSelectorEntries() {
    MatSelectorEntries entries;
    entries.previewObject = &EntryPreview;
    entries.labelObjects = &EntryLabels;
    entries.selectorFlags = &EntryFlags;
    entries.showDialog = &EntryDialog;
    entries.setDialogCreator = &EntryCreator;
    InstallMatSelectorEntries(entries);
}
