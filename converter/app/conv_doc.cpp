/*
 * Holds one conversion job per document and carries a model from opening through to the written
 * object file. Opening copies the shared settings' parameters, lets the user change that copy,
 * then builds a new job that inherits the old one's replacement lists. Saving settles on a path in
 * DoSave and writes it in OnSaveDocument, where the document passes itself to the encoder as its
 * texture callback. The settings and texture database are file-level pointers shared by all
 * documents and not owned here, so the application must keep them alive while a document may use
 * them.
 */
#include "converter/app/conv_doc.h"

#include "converter/app/conversion_dialogs.h"
#include "converter/drivers/conversion_drivers.h"
#include "converter/drivers/object_file_format.h"
#include "engine/scene/material_array.h"
#include "framework/resources/checked_format.h"
#include "framework/resources/resource_ids.h"
#include "persistence/db/texture_loader.h"
#include "platform/mfc/commondialog.h"
#include "platform/mfc/exceptions.h"
#include "platform/mfc/winapp.h"
#include "platform/user32/user32.h"
#include "platform/win32/files.h"

IMPLEMENT_DYNCREATE(Cwq5ConvDoc, CDocument)

namespace {

ConverterSettings* gSettings = nullptr;
CQDBDatabase* gTextureDatabase = nullptr;

// The save dialog's titles (save, save a copy).
constexpr UINT kSaveTitleId = 61441;
constexpr UINT kSaveCopyTitleId = 61444;

// RDW_UPDATENOW paints before the call returns, so a closed dialog leaves no hole in the window
// while the long load that follows keeps the message loop from running.
void RedrawMainWindow() {
    if (CWnd* main = AfxGetMainWnd(); main && main->GetSafeHwnd())
        RedrawWindow(main->GetSafeHwnd(), nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

// The wait cursor for a scope.
class WaitCursor {
public:
    explicit WaitCursor(CCmdTarget& target) : target_(target) { target_.BeginWaitCursor(); }
    ~WaitCursor() { target_.EndWaitCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    CCmdTarget& target_;
};

bool FileExists(const std::string& path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// A dot counts only after the last slash: "C:\a\model.3ds" gives "C:\a\model", while
// "C:\a.b\model" has its dot at 4 before its slash at 6 and comes back whole.
std::string WithoutExtension(const std::string& path) {
    const size_t dot = path.find_last_of('.');
    const size_t slash = path.find_last_of("\\/");
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path;
    return path.substr(0, dot);
}

CString ResourceText(UINT id) {
    CString text;
    platform::mfc::LoadResourceString(id, text);
    return text;
}

} // namespace

Cwq5ConvDoc::Cwq5ConvDoc() = default;
Cwq5ConvDoc::~Cwq5ConvDoc() = default;

void Cwq5ConvDoc::SetSharedSettings(ConverterSettings* settings) {
    gSettings = settings;
}

ConverterSettings* Cwq5ConvDoc::GetSharedSettings() {
    return gSettings;
}

void Cwq5ConvDoc::SetTextureDatabase(CQDBDatabase* database) {
    gTextureDatabase = database;
}

// Returned by value, so callers can edit the result or hang their own callback on it without
// changing the shared settings.
P3DParams Cwq5ConvDoc::CopyParams() const {
    if (gSettings) return gSettings->GetParams(ParamsPurpose::kDocumentSave);
    P3DParams params;
    InitP3DParams(&params);
    return params;
}

BOOL Cwq5ConvDoc::OnNewDocument() {
    if (!CDocument::OnNewDocument()) return FALSE;
    job_.reset();
    return TRUE;
}

BOOL Cwq5ConvDoc::OnOpenDocument(LPCSTR lpszPathName) {
    ResetContents();
    // The document counts as modified while a load is under way; the flag is cleared only once the
    // job reports that it is loaded.
    SetModifiedFlag(TRUE);
    RedrawMainWindow();
    P3DParams params = CopyParams();
    // The high bit means the key is down now: holding Shift skips the options dialog and loads
    // with the copied parameters. Cancel leaves before job_ is touched, so the previous job
    // survives.
    if (!(GetAsyncKeyState(VK_SHIFT) & 0x8000) && ShowLoadOptionsDialog(&params, AfxGetMainWnd()) != IDOK)
        return FALSE;
    RedrawMainWindow();
    WaitCursor wait(*this);
    ReplacementList textures, materials;
    if (job_) {
        ReplacementList* oldTextures = nullptr;
        ReplacementList* oldMaterials = nullptr;
        job_->GetReplacementLists(&oldTextures, &oldMaterials);
        // The lists belong to the old job, so their contents are swapped out before the reset
        // below destroys it.
        textures.swap(*oldTextures);
        materials.swap(*oldMaterials);
    }
    // The old job goes before the new one is built, so two loaded models are not held at the same
    // time.
    job_.reset();
    const std::string path = lpszPathName ? lpszPathName : "";
    const std::string profile = gSettings ? gSettings->GetLocations().profileFile : std::string();
    job_ = std::make_unique<Cwq5ConversionJob>(path, &params, profile);
    if (job_->IsLoaded()) {
        ReplacementList* newTextures = nullptr;
        ReplacementList* newMaterials = nullptr;
        job_->GetReplacementLists(&newTextures, &newMaterials);
        // The carried entries go behind whatever the new job put in its own lists while loading.
        newTextures->insert(newTextures->end(), textures.begin(), textures.end());
        newMaterials->insert(newMaterials->end(), materials.begin(), materials.end());
        SetModifiedFlag(FALSE);
        return TRUE;
    }
    // job_ now holds a job that is not loaded, which is why OfferMaterialFile and OnSaveDocument
    // test IsLoaded as well as the pointer.
    ResetContents();
    // A file that is not there (or cannot be read) is told as such, not as a model without
    // objects.
    HANDLE file =
        CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    const bool readable =
        file != INVALID_HANDLE_VALUE && !(GetFileAttributesA(path.c_str()) & FILE_ATTRIBUTE_DIRECTORY);
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    const UINT id = readable ? IDS_CONV_NOTHING_LOADED : IDS_CONV_CANNOT_READ;
    using framework::resources::Arg;
    const std::string text = framework::resources::FormatChecked(
        ResourceText(id).GetString(),
        readable ? "No 3D objects could be loaded from %s." : "%s does not exist or cannot be read.",
        {Arg(path)});
    AfxMessageBox(text.c_str(), MB_OK | MB_ICONEXCLAMATION, id);
    return FALSE;
}

void Cwq5ConvDoc::OfferMaterialFile() {
    if (!job_ || !job_->IsLoaded() || !job_->HasMaterialFile()) return;
    if (AfxMessageBox(ResourceText(IDS_CONV_APPLY_MATERIAL_FILE), MB_YESNO | MB_ICONQUESTION,
                      IDS_CONV_APPLY_MATERIAL_FILE) == IDYES)
        job_->LoadMaterialFile();
}

// Without a path, only a replacing save falls back on the title, cut at the first character that
// would act as a path separator: "part:2" proposes "part". A copy of an unnamed document gets an
// empty proposal.
std::string Cwq5ConvDoc::ProposeSaveName(bool replace) const {
    std::string name = WithoutExtension(GetPathName().GetString());
    if (name.empty() && replace) {
        name = GetTitle().GetString();
        const size_t cut = name.find_first_of(":/\\");
        if (cut != std::string::npos) name.erase(cut);
    }
    return name;
}

std::string Cwq5ConvDoc::PromptSavePath(bool replace) const {
    const std::string proposal = ProposeSaveName(replace);
    CFileDialog dialog(FALSE, GetObjectFileExtension(), proposal.c_str(),
                       OFN_PATHMUSTEXIST | OFN_HIDEREADONLY, GetObjectFileFilter().c_str(), AfxGetMainWnd());
    const CString title = ResourceText(replace ? kSaveTitleId : kSaveCopyTitleId);
    // The dialog keeps only the pointer, so title has to stay alive until DoModal returns.
    if (!title.IsEmpty()) dialog.m_ofn.lpstrTitle = title.GetString();
    if (dialog.DoModal() != IDOK) return {};
    return dialog.GetPathName().GetString();
}

// Asks for a path when none is given or when the document still bears the name of its source
// model. Only a replacing save renames the document; a saved copy leaves its path alone.
BOOL Cwq5ConvDoc::DoSave(LPCSTR lpszPathName, BOOL bReplace) {
    std::string path = lpszPathName ? lpszPathName : "";
    const bool prompted = path.empty() || HasNoObjectFileExtension(path);
    if (prompted) {
        path = PromptSavePath(bReplace != FALSE);
        if (path.empty()) return FALSE;
    }
    // Only a file this save made may be taken away again; one that was there stays.
    const bool existed = FileExists(path);
    WaitCursor wait(*this);
    if (OnSaveDocument(path.c_str())) {
        if (bReplace) SetPathName(path.c_str());
        return TRUE;
    }
    if (prompted && !existed) DeleteFileA(path.c_str());
    return FALSE;
}

BOOL Cwq5ConvDoc::OnSaveDocument(LPCSTR lpszPathName) {
    if (!lpszPathName || !*lpszPathName || !job_ || !job_->IsLoaded()) return FALSE;
    auto* progress = new CConvProgDialog;
    progress->Open(AfxGetMainWnd(), 0, 0, false);
    const std::string source = job_->GetWrittenList().GetFileName();
    const ConvProgressFileNames names{source.c_str(), lpszPathName};
    progress->ShowFileNames(&names);
    P3DParams params = CopyParams();
    params.textureCallback = this;
    IP3DMatBlobReplaceName* replacer = nullptr;
    // The slot lets the writer hand back a replacer object, which stays alive through
    // SaveMaterialFile because params still points at it, and is destroyed on success and failure
    // alike.
    params.replacerSlot = &replacer;
    NetworkRoots roots;
    const bool written =
        WriteLoadedObject(job_->GetWrittenList(), lpszPathName, params, &roots, progress->DriverProgress());
    if (written) {
        job_->SaveMaterialFile(params);
        SetModifiedFlag(FALSE);
        ShowConversionWarnings(roots);
    }
    if (replacer) replacer->Destroy();
    CQFProgressDialog::Destroy(progress);
    return written;
}

bool Cwq5ConvDoc::ConfirmLargeTexture(const char* name, UINT width, UINT height, DWORD size) {
    using framework::resources::Arg;
    const std::string text = framework::resources::FormatChecked(
        ResourceText(IDS_CONV_LARGE_TEXTURE).GetString(),
        "The texture %s is %u x %u pixels (%u bytes). Write it?",
        {Arg(std::string_view(name ? name : "")), Arg(width), Arg(height), Arg(size)});
    return AfxMessageBox(text.c_str(), MB_YESNO | MB_ICONQUESTION, IDS_CONV_LARGE_TEXTURE) == IDYES;
}

bool Cwq5ConvDoc::LoadDatabaseTexture(const char* name, const BYTE** data, DWORD* size) {
    // Made at the first request, with the database set at that moment, and then kept for the life
    // of the document.
    if (!databaseTextures_) databaseTextures_ = std::make_unique<CutilDBITexLoad>(gTextureDatabase);
    return databaseTextures_->GetTextureSourceBytes(name, data, size);
}

void Cwq5ConvDoc::FreeData(const BYTE* data, DWORD size) {
    // Bytes go back to the loader that gave them out; without a loader none were given out.
    if (databaseTextures_) databaseTextures_->FreeTextureSourceBytes(data, size);
}
