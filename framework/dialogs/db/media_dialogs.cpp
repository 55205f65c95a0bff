// The object and texture dialogs, the run functions and the database references they hold.
// The manager's header names its strings itself, so it comes before the resource numbers.
#include "persistence/db/manager.h"

#include "engine/scene/imaging/drawing_helpers.h"
#include "engine/scene/records/material_record.h"
#include "engine/scene/texture.h"
#include "framework/app/qf_winapp.h"
#include "framework/dialogs/db/db_dialogs.h"
#include "framework/dialogs/files/file_dialogs.h"
#include "framework/dialogs/files/object_file_dialog.h"
#include "persistence/db/database.h"
#include "platform/mfc/commctrl_wrappers.h"
#include "platform/mfc/gdi_objects.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace fdb = framework::dialogs::db;
using hierarchy::CHierNodeBase;

namespace {

// IsFeatureEnabled takes the address of this number, so it has to stay an object with storage.
constexpr int32_t kFeatureNoCache = 1;
constexpr uint32_t kTextureRootType = 7;
// The chunk of a hierarchy object that is decoded as a material record; the picture comes from
// kPictureChunk instead.
constexpr uint32_t kObjectDataChunk = 0;
constexpr uint32_t kPictureChunk = 1;
constexpr int kCheckerSquare = 10;

// A database for a run function: with useCache, the application's cache stands in for a null
// database (and is released at the end); the cache itself given without useCache means none.
class DatabaseHolder {
public:
    // Three outcomes: a null database with useCache becomes the cache and owns a reference; the
    // cache passed without useCache becomes null; any other database is kept as given, borrowed
    // from the caller. Without an application or manager the argument stays unchanged.
    DatabaseHolder(CQDBDatabase* database, bool useCache) : database_(database) {
        CQFWinApp* app = GetQFApp();
        CQDBManager* manager = app ? app->GetDatabaseManager() : nullptr;
        if (!database_ && useCache && manager) {
            database_ = manager->GetCache();
            owned_ = database_ != nullptr;
        } else if (database_ && !useCache && manager) {
            // GetCache hands out a reference even when it is wanted only for this comparison, so
            // it is given back whether or not the pointers match.
            CQDBDatabase* cache = manager->GetCache();
            if (cache == database_) database_ = nullptr;
            if (cache) cache->Release();
        }
    }
    ~DatabaseHolder() {
        // Only the reference the constructor took is released; a database passed in stays the
        // caller's.
        if (owned_ && database_) database_->Release();
    }
    // A copy would release the same cache reference a second time.
    DatabaseHolder(const DatabaseHolder&) = delete;
    DatabaseHolder& operator=(const DatabaseHolder&) = delete;
    CQDBDatabase* Get() const { return database_; }

private:
    CQDBDatabase* database_;
    bool owned_ = false;
};

// Runs a file dialog of the fallback under this dialog's title.
INT_PTR RunTitled(CQFFileDialog& files, CWnd* dialog) {
    CString title;
    dialog->GetWindowText(title);
    // The structure keeps only the pointer, so the local title has to live until DoModal returns.
    files.GetOFN().lpstrTitle = title;
    return files.DoModal();
}

} // namespace

// Holds one reference to the application's cache for the life of the object. Get() is null when
// there is no application, manager or cache, so users test it.
DefaultDatabaseRef::DefaultDatabaseRef() {
    CQFWinApp* app = GetQFApp();
    if (CQDBManager* manager = app ? app->GetDatabaseManager() : nullptr) database_ = manager->GetCache();
}

DefaultDatabaseRef::~DefaultDatabaseRef() {
    if (database_) database_->Release();
}

// --- CQFObjectDBOpenDlg

CQFObjectDBOpenDlg::CQFObjectDBOpenDlg(CWnd* parent, CQDBDatabase* database, int32_t rootType,
                                       const char* startName)
    : CQFGenericDBOpenDlg(parent, database, fdb::kObjectTemplate, startName), rootType_(rootType) {}

CQFObjectDBOpenDlg::~CQFObjectDBOpenDlg() {
    ReleasePreview();
}

INT_PTR CQFObjectDBOpenDlg::OnBrowse() {
    CQF3DObjectFileDialog files(TRUE, nullptr, nullptr, OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY, nullptr,
                                GetParent(), 2036, 2038);
    const INT_PTR result = RunTitled(files, this);
    if (result == IDOK) {
        // The path is stored after the selection is cleared, so the result names the chosen file
        // and no longer a node of the tree.
        ClearSelection(false);
        resultName_ = files.GetCurrentPath().c_str();
    }
    return result;
}

void CQFObjectDBOpenDlg::GetRootFilter(uint32_t& rootType, CString& rootText, bool& createMissingRoot) {
    rootType = static_cast<uint32_t>(rootType_);
    rootText = fdb::ResourceText(fdb::kObjectRootString);
    createMissingRoot = false;
}

void CQFObjectDBOpenDlg::ReleasePreview() {
    // The window goes while the viewer object is still whole, so its handlers can run during
    // destruction. A viewer without a window is just deleted, and a second call does nothing.
    if (preview_ && preview_->m_hWnd) preview_->DestroyWindow();
    preview_.reset();
}

void CQFObjectDBOpenDlg::OnNodeSelected(CHierNodeBase* node) {
    SelectNode(node);
    // resultName_ is read after SelectNode has run for the new node. Folders and a null node leave
    // the preview as it was, and preview_ is null if there was no database or the viewer's window
    // could not be created.
    if (preview_ && node && node->GetData()->IsObject()) preview_->ShowFile(resultName_);
}

BOOL CQFObjectDBOpenDlg::OnInitDialog() {
    CQFGenericDBOpenDlg::OnInitDialog();
    CWnd* place = GetDlgItem(fdb::kPreviewControl);
    if (database_ && place) {
        CRect rect;
        place->GetWindowRect(&rect);
        // The placeholder's rectangle comes in screen coordinates, while a child window is placed
        // in the dialog's client coordinates.
        ScreenToClient(&rect);
        place->ShowWindow(SW_HIDE);
        preview_ = std::make_unique<C3DObjectFileViewer>();
        // The hidden placeholder keeps its id, so the viewer gets one 1000 higher and GetDlgItem
        // stays unambiguous.
        if (preview_->CreateEx(0, "STATIC", "", WS_CHILD | WS_VISIBLE, rect, this,
                               fdb::kPreviewControl + 1000)) {
            // This rectangle is relative to the viewer's own window, hence the origin at 0, 0.
            preview_->CreateViewer(CRect(0, 0, rect.Width(), rect.Height()));
        } else {
            preview_.reset();
        }
    }
    return TRUE;
}

// --- CQFTextureDBOpenDlg

BEGIN_MESSAGE_MAP(CQFTextureDBOpenDlg, CQFGenericDBOpenDlg)
ON_NOTIFY(LVN_ITEMCHANGED, fdb::kPreviewControl, OnListItemChanged)
END_MESSAGE_MAP()

CQFTextureDBOpenDlg::CQFTextureDBOpenDlg(CWnd* parent, CQDBDatabase* database, bool okDisabled,
                                         const std::vector<std::string>* presets)
    : CQFGenericDBOpenDlg(parent, database, fdb::kObjectTemplate, ""), okDisabled_(okDisabled),
      presets_(presets) {}

CQFTextureDBOpenDlg::~CQFTextureDBOpenDlg() {
    images_.clear();
}

INT_PTR CQFTextureDBOpenDlg::OnBrowse() {
    // The application's texture dialog: the converter's shows whether a texture may be embedded.
    std::unique_ptr<CQFTextureFileDialog> files(CreateAppTextureFileDialog(
        TRUE, resultName_, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, GetParent(), nullptr));
    // Without a file dialog, browsing counts as cancelled and the current result stays.
    if (!files) return IDCANCEL;
    const INT_PTR result = RunTitled(*files, this);
    if (result == IDOK) {
        ClearSelection(false);
        resultName_ = files->GetCurrentPath().c_str();
        std::string path, name;
        // When this fails, the plain path stored just before remains the result, without a display
        // text.
        if (files->GetResult(path, name, true)) {
            resultName_ = path.c_str();
            resultText_ = name.c_str();
        }
    }
    return result;
}

void CQFTextureDBOpenDlg::GetRootFilter(uint32_t& rootType, CString& rootText, bool& createMissingRoot) {
    rootType = kTextureRootType;
    rootText = fdb::ResourceText(fdb::kTextureRootString);
    createMissingRoot = false;
}

// Folders and null pass, so the tree can still be opened down to its objects. An object passes
// only if its record decodes and names at least one texture: an empty colour name with a bump name
// is enough, three empty names are not.
bool CQFTextureDBOpenDlg::AcceptsNode(CHierNodeBase* node) {
    if (!node || !node->GetData()->IsObject()) return true;
    uint8_t* data = nullptr;
    uint32_t size = 0;
    if (!node->GetData()->GetObjectData(data, size, kObjectDataChunk, 0) || !data) return false;
    MaterialRecord* record = nullptr;
    const bool decoded = SUCCEEDED(MaterialRecordFromBlob(data, size, &record)) && record;
    // Worked out before the record is freed, since it reads the record's strings.
    const bool names = decoded && ((record->colorTextureName && *record->colorTextureName) ||
                                   (record->bumpTextureName && *record->bumpTextureName) ||
                                   (record->reflectionTextureName && *record->reflectionTextureName));
    if (record) FreeMaterialRecord(&record);
    node->GetData()->FreeObjectData(&data, &size);
    return names;
}

// Replaces the pictures with those of the node's material. FillImageList then clears the selection
// made by SelectNode and selects the first row, so the result becomes that texture's path rather
// than the node. A null node leaves the list alone.
void CQFTextureDBOpenDlg::OnNodeSelected(CHierNodeBase* node) {
    SelectNode(node);
    if (!node) return;
    uint8_t* data = nullptr;
    uint32_t size = 0;
    MaterialRecord* record = nullptr;
    if (node->GetData()->GetObjectData(data, size, kObjectDataChunk, 0) && data)
        MaterialRecordFromBlob(data, size, &record);
    // Also ends the presets: from here on, selecting a folder empties the list.
    ClearImages();
    if (record) {
        AddTexture(record->colorTextureName);
        AddTexture(record->bumpTextureName);
        AddTexture(record->reflectionTextureName);
        FreeMaterialRecord(&record);
    }
    if (data) node->GetData()->FreeObjectData(&data, &size);
    FillImageList();
    if (okDisabled_) EnableOk(true);
}

void CQFTextureDBOpenDlg::OnFolderSelected(CHierNodeBase* node) {
    SelectNode(node);
    // Preset paths stay while folders are browsed.
    if (!(presets_ && node && !node->GetData()->IsObject())) {
        ClearImages();
        FillImageList();
    }
}

BOOL CQFTextureDBOpenDlg::OnInitDialog() {
    CQFGenericDBOpenDlg::OnInitDialog();
    if (!database_) return TRUE;
    // Of the handlers here only OnNodeSelected turns OK on again; the preset row that
    // FillImageList selects does not.
    if (okDisabled_) EnableOk(false);
    if (presets_) {
        for (const std::string& path : *presets_)
            AddTexture(path.c_str());
    }
    FillImageList();
    return TRUE;
}

// Takes either an object reference into a database or a file path. Entries without a usable
// picture are dropped, so every entry of images_ has a bitmap with a size, which FillImageList
// relies on.
void CQFTextureDBOpenDlg::AddTexture(const char* path) {
    if (!path || !*path) return;
    std::unique_ptr<Gdiplus::Bitmap> picture;
    CString name;
    CQDBDatabase::HierObjInfoItem item;
    if (database_ && database_->ParseObjectReference(path, item)) {
        CQDBDatabase::DBObjID found = item.id;
        // The GUID decides over the id written in the reference; if it is not found, the parsed id
        // is tried as it is.
        if (database_->FindByGUID(&item.guid, found)) item.id = found;
        if (CQDBDatabase* holder = database_->GetDatabaseById(item.id.dbId)) {
            picture.reset(holder->ReadChunkImage(item.id, kPictureChunk));
        } else {
            // The database the id names is not available, so the application's cache is asked for
            // the same id.
            DefaultDatabaseRef cache;
            if (cache.Get()) picture.reset(cache.Get()->ReadChunkImage(item.id, kPictureChunk));
        }
    } else {
        Texture_* texture = nullptr;
        if (SUCCEEDED(LoadTexture(path, nullptr, &texture)) && texture) {
            Gdiplus::Bitmap* bitmap = nullptr;
            if (SUCCEEDED(GetTextureBitmap(texture, &bitmap))) picture.reset(bitmap);
            QVReleaseTexture(&texture);
        }
        // Only files get a name here; for an object reference it stays empty, and so does the
        // result text when its row is chosen.
        name = path;
    }
    if (!picture || picture->GetWidth() == 0 || picture->GetHeight() == 0) return;
    largestWidth_ = std::max(largestWidth_, static_cast<int>(picture->GetWidth()));
    largestHeight_ = std::max(largestHeight_, static_cast<int>(picture->GetHeight()));
    images_.push_back(ImageEntry{std::move(picture), CString(path), name});
}

// Rows are inserted without removing old ones, so the list must be new or emptied by ClearImages
// first.
void CQFTextureDBOpenDlg::FillImageList() {
    CListCtrl* list = static_cast<CListCtrl*>(GetDlgItem(fdb::kPreviewControl));
    if (!list || !list->m_hWnd) return;
    // The lower bound matters for an empty list: a largest width of 0 still gives a cell of 1, as
    // an image list needs a positive size.
    const int cellWidth = std::max(1, std::min(largestWidth_, fdb::kLargestCell));
    const int cellHeight = std::max(1, std::min(largestHeight_, fdb::kLargestCell));
    // The control must let go of the old image list before the assignment below destroys it.
    list->SetImageList(nullptr, LVSIL_NORMAL);
    imageList_ = std::make_unique<CImageList>();
    imageList_->Create(cellWidth, cellHeight, ILC_COLOR32 | ILC_MASK, static_cast<int>(images_.size()), 1);
    list->SetImageList(imageList_.get(), LVSIL_NORMAL);
    ClearSelection(false);
    CRect client;
    list->GetClientRect(&client);
    // Spacing nearly as wide as the control puts one picture in each line: a client width of 200
    // gives 170, so a second column does not fit. A cell height of 100 gives 120, leaving a fifth
    // as the gap.
    list->SetIconSpacing(std::max(1, static_cast<int>(client.Width()) - 30), cellHeight + cellHeight / 5);
    for (size_t i = 0; i < images_.size(); ++i) {
        Gdiplus::Bitmap* picture = images_[i].image.get();
        // Each side is limited by itself: in a 100x100 cell a 200x50 picture is drawn as 100x50.
        const int width = std::min(static_cast<int>(picture->GetWidth()), cellWidth);
        const int height = std::min(static_cast<int>(picture->GetHeight()), cellHeight);
        // Every image fills a whole cell (a narrower bitmap would add no image to the list); a
        // smaller picture keeps its size in the cell's corner, the rest is masked out.
        Gdiplus::Bitmap cell(cellWidth, cellHeight, Gdiplus::PixelFormat32bppARGB);
        {
            // The inner block ends the drawing before the bitmap is converted below.
            Gdiplus::Graphics graphics(&cell);
            graphics.Clear(Gdiplus::Color(0, 0, 0, 0));
            // White in the corner square, mid grey beside it.
            const Gdiplus::Color white(255, 255, 255, 255);
            const Gdiplus::Color grey(0xFF808080);
            FillCheckerboard(graphics, width, height, kCheckerSquare, &grey, &white);
            graphics.DrawImage(picture, 0, 0, width, height);
        }
        HBITMAP device = nullptr;
        int image = -1;
        // Transparent pixels are blended onto black, the colour that Add then turns into the mask.
        if (cell.GetHBITMAP(Gdiplus::Color(255, 0, 0, 0), &device) == Gdiplus::Ok && device) {
            CBitmap bitmap;
            // CBitmap now owns the handle and deletes it at the end of the block; the image list
            // keeps its own copy.
            bitmap.Attach(device);
            image = imageList_->Add(&bitmap, RGB(0, 0, 0));
        }
        char label[64];
        // Shows the picture's real size, not the size drawn: the second one at 640x480 reads "2. -
        // 640x480".
        std::snprintf(label, sizeof label, "%d. - %dx%d", static_cast<int>(i + 1),
                      static_cast<int>(picture->GetWidth()), static_cast<int>(picture->GetHeight()));
        const int row = list->InsertItem(static_cast<int>(i), label, image);
        // The row carries its index into images_, which OnListItemChanged uses to find the path. A
        // row whose image failed is still listed, with image -1.
        if (row >= 0) list->SetItemData(row, static_cast<DWORD_PTR>(i));
    }
    // Selecting the row sends the change notification, so OnListItemChanged fills in the result
    // without a click.
    if (!images_.empty()) list->SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

void CQFTextureDBOpenDlg::ClearImages() {
    presets_ = nullptr;
    if (CListCtrl* list = static_cast<CListCtrl*>(GetDlgItem(fdb::kPreviewControl)); list && list->m_hWnd) {
        // Rows and image list leave the control before the pictures and the list they refer to are
        // freed.
        list->DeleteAllItems();
        list->SetImageList(nullptr, LVSIL_NORMAL);
    }
    // Otherwise the next set of pictures would get cells sized for the old one.
    largestWidth_ = largestHeight_ = 0;
    images_.clear();
    imageList_.reset();
}

void CQFTextureDBOpenDlg::OnListItemChanged(NMHDR* header, LRESULT* result) {
    const auto* change = reinterpret_cast<const NMLISTVIEW*>(header);
    *result = 0;
    // iItem -1 stands for every row at once and names no picture.
    if (change->iItem < 0) return;
    // Only a row going from unselected to selected counts; focus moves, deselection and changes to
    // an already selected row leave the result alone.
    if (!(change->uChanged & LVIF_STATE) || !(change->uNewState & LVIS_SELECTED) ||
        (change->uOldState & LVIS_SELECTED))
        return;
    CListCtrl* list = static_cast<CListCtrl*>(GetDlgItem(fdb::kPreviewControl));
    if (!list) return;
    const size_t index = list->GetItemData(change->iItem);
    if (index >= images_.size()) return;
    ClearSelection(false);
    resultName_ = images_[index].path;
    resultText_ = images_[index].name;
}

// --- Run functions

int32_t RunMaterialDBOpenDialog(CWnd* parent, CQDBDatabase* database, CString& name, CString& text,
                                bool showNone) {
    // Declared before the dialog, so it is destroyed after it and the database outlives its user.
    DatabaseHolder holder(database, true);
    CQFMaterialDBOpenDlg dialog(parent, holder.Get(), name);
    dialog.SetOkAfterSelection(true);
    dialog.SetShowNoneButton(showNone);
    // Cancelling returns 0 and leaves name and text untouched. OK gives 1 with a name and 2 with
    // an empty one, so callers can tell no material from no answer.
    if (dialog.DoModal() != IDOK) return 0;
    dialog.GetResult(name, text, nullptr);
    return name.IsEmpty() ? 2 : 1;
}

namespace {

int32_t RunFromShell(CWnd* parent, void* databases, CString& name, CString& text, int32_t option) {
    // The pointer must have been a CQDBDatabase* when it became void*. Any option other than 1
    // hides the None button.
    return RunMaterialDBOpenDialog(parent, static_cast<CQDBDatabase*>(databases), name, text, option == 1);
}

// Wherever the dialogs are linked in, the shell's controls reach them.
[[maybe_unused]] const bool kMaterialDialogInstalled = (InstallMaterialDBOpenDialog(), true);

} // namespace

// Runs during static initialisation through kMaterialDialogInstalled, so it must not depend on the
// application object.
void InstallMaterialDBOpenDialog() {
    SetMaterialDBOpenDialogRunner(&RunFromShell);
}

int32_t RunMaterialDBOpenDialogOnHierarchy(CWnd* parent, hierarchy::CHierarchy* tree, CString& name,
                                           CString& text, bool showNone) {
    // No DatabaseHolder here: the tree belongs to the caller and has to last until the dialog
    // closes. A null tree reads as cancelled.
    if (!tree) return 0;
    CQFMaterialDBOpenDlg dialog(parent, tree, name);
    dialog.SetOkAfterSelection(true);
    dialog.SetShowNoneButton(showNone);
    if (dialog.DoModal() != IDOK) return 0;
    dialog.GetResult(name, text, nullptr);
    return name.IsEmpty() ? 2 : 1;
}

bool RunObjectDBOpenDialog(CWnd* parent, CQDBDatabase* database, CString& name, CString& text,
                           int32_t rootType) {
    DatabaseHolder holder(database, true);
    CQFObjectDBOpenDlg dialog(parent, holder.Get(), rootType, name);
    if (dialog.DoModal() != IDOK) return false;
    dialog.GetResult(name, text, nullptr);
    // OK with an empty name also returns false, though name and text have been overwritten by
    // then, unlike after cancelling.
    return !name.IsEmpty();
}

bool RunDBOpenDialog(CWnd* parent, CQDBDatabase* database, CString& name, CString& text, bool okDisabled,
                     const std::vector<std::string>* presets) {
    // With the feature on, a null database stays null and the cache itself is turned into null, so
    // the dialog opens without one; any other database is used either way.
    const bool useCache = !IsFeatureEnabled(&kFeatureNoCache);
    DatabaseHolder holder(database, useCache);
    // The dialog keeps the presets by pointer and reads them when it initialises, so the caller's
    // vector must outlive DoModal.
    CQFTextureDBOpenDlg dialog(parent, holder.Get(), okDisabled, presets);
    if (dialog.DoModal() != IDOK) return false;
    dialog.GetResult(name, text, nullptr);
    return !name.IsEmpty();
}
