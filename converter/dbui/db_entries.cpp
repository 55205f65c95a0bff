// The database user interface's entries and request dispatch, the folder-properties dialog and
// the list of databases that failed to open.
#include "converter/dbui/db_entries.h"

#include "converter/dbui/db_export.h"
#include "converter/dbui/export_wizard.h"
#include "converter/dbui/plant_care.h"
#include "converter/dbui/plant_details_dialog.h"
#include "converter/dbui/plant_search_dialog.h"
#include "converter/dbui/plant_table.h"
#include "converter/dbui/sub_positions.h"
#include "framework/app/qf_winapp.h"
#include "framework/controls/image_viewer.h"
#include "framework/dialogs/files/file_dialogs.h"
#include "framework/resources/resource_ids.h"
#include "persistence/db/manager.h"
#include "persistence/db/node_ref.h"
#include "persistence/db/schema.h"
#include "platform/base/utf.h"
#include "platform/mfc/exceptions.h"
#include "platform/mfc/winapp.h"
#include "platform/user32/standard_controls.h"

#include <memory>

namespace {

constexpr UINT kImageDialogFlags = 6; // hide read-only, overwrite prompt
constexpr WPARAM kSmallIcon = 0, kBigIcon = 1;

CQDBManager* DatabaseManager() {
    CQFWinApp* app = GetQFApp();
    return app ? app->GetDatabaseManager() : nullptr;
}

// A null list becomes an empty vector, so the export and the list of missing databases need no
// check of their own.
std::vector<CString> Texts(IqornVector<CString>* list) {
    std::vector<CString> texts;
    if (!list) return texts;
    for (size_t i = 0; i < list->Size(); ++i)
        texts.push_back(list->At(i));
    return texts;
}

// The one item reference of a request, parsed; false unless there is exactly one that parses.
bool SingleItem(IqornVector<CString>* itemRefs, CQDBDatabase::HierObjInfoItem& item) {
    return itemRefs && itemRefs->Size() == 1 && QDBNodeRef::Parse(itemRefs->At(0), item);
}

// A counted reference that goes with its holder.
struct Held {
    // Null means there is nothing to release. The functions below hold the manager's cache this
    // way, so an early return needs no release of its own.
    CQDBDatabase* database = nullptr;
    ~Held() {
        if (database) database->Release();
    }
};

// Runs the wizard, then the export with the settings it collected. Without a source the manager's
// cache takes its place and stays held until the function ends. A wizard closed without OK passes
// its dialog answer on; after OK the result is 1 for a complete export and 2 otherwise. Cancel is
// IDCANCEL, which is 2 as well, so only 1 tells of a complete export.
int32_t RunExport(HWND parent, int32_t request, IqornVector<CString>* itemRefs,
                  IqornVector<CString>* rootRefs, CQDBDatabase* source) {
    Held cache;
    if (!source) {
        CQDBManager* manager = DatabaseManager();
        cache.database = manager ? manager->GetCache() : nullptr;
        source = cache.database;
    }
    const std::vector<CString> items = Texts(itemRefs), roots = Texts(rootRefs);
    // True only when the one chosen item is itself the root: item A with root A gives true, item B
    // with root A or a choice of two items gives false.
    const bool singleRootItem = items.size() == 1 && roots.size() == 1 && items[0] == roots[0];
    CExportDBDlg wizard(source, CWnd::FromHandle(parent), items, singleRootItem,
                        request == dbrequest::kExportWithCategory, nullptr);
    const INT_PTR answer = wizard.DoModal();
    if (answer != IDOK) return static_cast<int32_t>(answer);
    CWinApp* app = AfxGetApp();
    if (app) app->BeginWaitCursor();
    const bool exported = ExportToDatabase(source, wizard.Settings(), items, roots);
    if (app) app->EndWaitCursor();
    return exported ? 1 : 2;
}

// Shows the details of one plant. The encyclopaedia the manager names for the item's database
// comes first; when there is none and that database has the encyclopaedia feature itself, one is
// opened through the source for the time of the dialog. The answer is 1 once the dialog has run,
// whichever button closed it, and 2 when it could not be shown.
int32_t RunPlantDetails(HWND parent, IqornVector<CString>* itemRefs, CQDBDatabase* source) {
    CQDBDatabase::HierObjInfoItem item;
    CQDBManager* manager = DatabaseManager();
    if (!SingleItem(itemRefs, item) || !manager) return 2;
    CString folder;
    CDaoDatabase* encyclopaedia = manager->GetEncyclopaediaDatabase(item.id.dbId, folder);
    CWnd* owner = CWnd::FromHandle(parent);
    CQDBDatabase::DBEncyID object{item.id, 0};
    if (!encyclopaedia && source &&
        manager->DatabaseHasFlags(item.id.dbId, persistence::db::kFeatureEncyclopaedia)) {
        // This database belongs to the function, which closes and deletes it after the dialog. The
        // one the manager returned is neither closed nor deleted here.
        std::unique_ptr<CDaoDatabase> own(OpenEncyclopaediaDatabase(source->GetDaoDatabase(false)));
        if (!own) return 2;
        object.encycRef = source->GetEncyclopaediaRef(item.id);
        CPflanzenDetailsDlg details(own.get(), object, object.encycRef, owner, nullptr, nullptr, folder,
                                    false);
        details.DoModal();
        own->Close();
        return 1;
    }
    Held cache{manager->GetCache()};
    if (!cache.database) return 2;
    object.encycRef = cache.database->GetEncyclopaediaRef(item.id);
    CPflanzenDetailsDlg details(encyclopaedia, object, object.encycRef, owner, nullptr, nullptr, folder,
                                false);
    details.DoModal();
    return 1;
}

// Collects the encyclopaedia reference of each item, then opens one dialog for all of them. Only
// the first item's database is asked for its encyclopaedia, so the items are expected to share it.
// A single reference that does not parse ends the request with 2 before any dialog appears.
int32_t RunPlantCare(HWND parent, IqornVector<CString>* itemRefs) {
    CQDBManager* manager = DatabaseManager();
    if (!itemRefs || itemRefs->Size() == 0 || !manager) return 2;
    Held cache{manager->GetCache()};
    if (!cache.database) return 2;
    std::vector<uint32_t> plants;
    CDaoDatabase* encyclopaedia = nullptr;
    for (size_t i = 0; i < itemRefs->Size(); ++i) {
        CQDBDatabase::HierObjInfoItem item;
        if (!QDBNodeRef::Parse(itemRefs->At(i), item)) return 2;
        const uint32_t plant = cache.database->GetEncyclopaediaRef(item.id);
        if (i == 0) {
            CString folder;
            encyclopaedia = manager->GetEncyclopaediaDatabase(item.id.dbId, folder);
        }
        if (!encyclopaedia) break;
        plants.push_back(plant);
    }
    // Saying nothing here would leave the user wondering why no calendar came.
    if (!encyclopaedia) {
        ::MessageBoxA(parent, LoadPlantString(IDS_NO_ENCYCLOPAEDIA), nullptr, MB_OK | MB_ICONINFORMATION);
        return 2;
    }
    if (!plants.empty()) {
        CPlantCareDlg care(CWnd::FromHandle(parent), encyclopaedia, plants);
        care.DoModal();
    }
    return 1;
}

// The texts go to the manager as paths; they are not parsed as node references. The answer is 0 on
// every way out, so it does not tell whether the user agreed.
int32_t RemoveDatabases(HWND parent, IqornVector<CString>* itemRefs) {
    if (AfxMessageBox(IDS_REMOVE_DATABASES, MB_YESNO | MB_ICONQUESTION, IDS_REMOVE_DATABASES) != IDYES)
        return 0;
    (void)parent;
    CQDBManager* manager = DatabaseManager();
    if (!manager || !itemRefs) return 0;
    for (size_t i = 0; i < itemRefs->Size(); ++i)
        manager->RemovePathFromProfile(itemRefs->At(i));
    return 0;
}

} // namespace

// Maps a request number to its dialog. The missing-databases and sub-position requests return the
// answer of DoModal, the plant search 1 once it has run, and a number without a case 0. The
// meaning of the lists depends on the request: itemRefs holds file names for the missing databases
// and paths for the removal, while rootRefs is read only by the export and, for its title, by the
// search.
int32_t RunDatabaseDialog(HWND parent, int32_t request, IqornVector<CString>* itemRefs,
                          IqornVector<CString>* rootRefs, CQDBDatabase* source) {
    switch (request) {
    case dbrequest::kMissingDatabases: {
        CMissingDBsDlg dialog(CWnd::FromHandle(parent), Texts(itemRefs));
        return static_cast<int32_t>(dialog.DoModal());
    }
    case dbrequest::kExport:
    case dbrequest::kExportWithCategory:
        return RunExport(parent, request, itemRefs, rootRefs, source);
    case dbrequest::kPlantDetails:
        return RunPlantDetails(parent, itemRefs, source);
    case dbrequest::kPlantSearch:
    case dbrequest::kPlantSearchWithoutPictures: {
        const CString title =
            rootRefs && rootRefs->Size() > 0 ? rootRefs->At(0) : LoadPlantString(IDS_PLANT_SEARCH_TITLE);
        CPflanzenDBDlg search(CWnd::FromHandle(parent), source, itemRefs, title, nullptr, 0,
                              request == dbrequest::kPlantSearchWithoutPictures ? 2 : 0);
        search.DoModal();
        return 1;
    }
    case dbrequest::kPlantCare:
        return RunPlantCare(parent, itemRefs);
    case dbrequest::kRemoveDatabases:
        return RemoveDatabases(parent, itemRefs);
    case dbrequest::kSubPositions: {
        CQDBDatabase::HierObjInfoItem item;
        if (!SingleItem(itemRefs, item)) return 2;
        CEditSubPositionsDlg editor(item.id, source, CWnd::FromHandle(parent));
        return static_cast<int32_t>(editor.DoModal());
    }
    default:
        return 0;
    }
}

// The picture changes hands twice: the dialog takes the caller's, or request 6 deletes it, and
// afterwards the caller gets the dialog's current one. The variable is cleared in between because
// the dialog may delete the picture when another is chosen. A request that is not served returns
// before name or picture is touched.
INT_PTR RunImageSoundDialog(HWND parent, int32_t request, std::string& name, Gdiplus::Bitmap*& picture) {
    if (request != 2 && request != 3 && request != 6 && request != 7) return 0;
    const bool empty = request == 6;
    CDBNewFolderPropsDlg dialog(CWnd::FromHandle(parent), empty ? "" : name.c_str(),
                                empty ? nullptr : picture);
    if (empty) delete picture; // the caller handed it over; the empty dialog does not show it
    picture = nullptr;
    const INT_PTR answer = dialog.DoModal();
    name = dialog.Name().GetString();
    picture = dialog.TakePicture();
    return answer;
}

// --- CDBNewFolderPropsDlg

BEGIN_MESSAGE_MAP(CDBNewFolderPropsDlg, CQFDialogImpl)
ON_BN_CLICKED(IDC_FOLDER_CHOOSE, OnChoosePicture)
ON_EN_CHANGE(IDC_FOLDER_NAME, OnNameChanged)
END_MESSAGE_MAP()

CDBNewFolderPropsDlg::CDBNewFolderPropsDlg(CWnd* parent, const char* name, Gdiplus::Bitmap* picture)
    : CQFDialogImpl(IDD_FOLDER_PROPS, parent), name_(name ? name : ""), picture_(picture),
      viewer_(new CQFImageViewer(false)) {
    AddStringEdit(&name_, IDC_FOLDER_NAME);
}

// An attached viewer goes with its window, so it is deleted here only when the dialog was never
// shown or the attachment failed. The picture is deleted unless TakePicture has handed it over.
CDBNewFolderPropsDlg::~CDBNewFolderPropsDlg() {
    if (viewer_ && !viewerAttached_) delete viewer_;
    delete picture_;
}

// Clearing the member keeps the destructor from deleting what the caller now owns; a second call
// returns null.
Gdiplus::Bitmap* CDBNewFolderPropsDlg::TakePicture() {
    Gdiplus::Bitmap* picture = picture_;
    picture_ = nullptr;
    return picture;
}

BOOL CDBNewFolderPropsDlg::OnInitDialog() {
    CQFDialogImpl::OnInitDialog();
    viewerAttached_ = viewer_->SubclassDlgItem(IDC_FOLDER_PICTURE, this) != FALSE;
    if (viewerAttached_) viewer_->SetAutoDelete(true);
    viewer_->SetCentred(true);
    viewer_->SetCheckerboard(true);
    if (!picture_) {
        // The default folder picture, as a bitmap the dialog can hand back.
        std::unique_ptr<Gdiplus::Image> standard(LoadAppBitmap(IDB_DEFAULT_FOLDER));
        if (standard) {
            // The resource comes as an Image while picture_ is a Bitmap, so it is drawn into a
            // 32-bit bitmap of the same size, which keeps its transparency. With this default in
            // place, OK depends on the name alone.
            const auto width = static_cast<INT>(standard->GetWidth()),
                       height = static_cast<INT>(standard->GetHeight());
            picture_ = new Gdiplus::Bitmap(width, height, Gdiplus::PixelFormat32bppARGB);
            Gdiplus::Graphics graphics(picture_);
            graphics.DrawImage(standard.get(), 0, 0, width, height);
        }
    }
    if (picture_) viewer_->SetImage(picture_, false);
    viewer_->Invalidate();
    UpdateOK();
    return TRUE;
}

bool CDBNewFolderPropsDlg::UsePictureFile(const char* path) {
    if (!path) return false;
    const std::u16string wide = platform::base::Utf8ToUtf16(path);
    std::unique_ptr<Gdiplus::Bitmap> chosen(
        Gdiplus::Bitmap::FromFile(reinterpret_cast<const WCHAR*>(wide.c_str())));
    // GDI+ can return an object for a file it could not load, so the status is asked as well.
    // Until these tests pass, the old picture stays shown and owned.
    if (!chosen || chosen->GetLastStatus() != Gdiplus::Ok || chosen->GetWidth() == 0) return false;
    // The viewer lets the old picture go before it is deleted.
    viewer_->SetImage(chosen.get(), false);
    delete picture_;
    picture_ = chosen.release();
    viewer_->Invalidate();
    return true;
}

void CDBNewFolderPropsDlg::OnChoosePicture() {
    CQFImageFileDialog dialog(TRUE, nullptr, nullptr, kImageDialogFlags, nullptr, this, IDD_FILE_PREVIEW,
                              IDC_FILE_PREVIEW);
    // The result is not needed: after a file that cannot be used the earlier picture stays, and
    // UpdateOK judges by that one.
    if (dialog.DoModal() == IDOK) UsePictureFile(dialog.GetCurrentPath().c_str());
    UpdateOK();
}

void CDBNewFolderPropsDlg::OnNameChanged() {
    UpdateOK();
}

// OK needs a picture and at least one character in the name. The length is taken from the edit
// control, so the button follows the typing without relying on name_; a single space already
// counts as a name.
void CDBNewFolderPropsDlg::UpdateOK() {
    CWnd* ok = GetDlgItem(IDOK);
    CWnd* edit = GetDlgItem(IDC_FOLDER_NAME);
    if (ok) ok->EnableWindow(edit && edit->GetWindowTextLength() > 0 && picture_ != nullptr);
}

// --- CMissingDBsDlg

BEGIN_MESSAGE_MAP(CMissingDBsDlg, CDialog)
ON_COMMAND(IDHELP, OnHelp)
ON_BN_CLICKED(IDC_MISSING_DB_OTHER, OnOther)
END_MESSAGE_MAP()

CMissingDBsDlg::CMissingDBsDlg(CWnd* parent, const std::vector<CString>& files)
    : CDialog(IDD_MISSING_DBS, parent), files_(files) {}

BOOL CMissingDBsDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    if (CWinApp* app = AfxGetApp()) {
        const HICON icon = app->LoadIcon(IDI_MISSING_DBS);
        SendMessage(WM_SETICON, kBigIcon, reinterpret_cast<LPARAM>(icon));
        SendMessage(WM_SETICON, kSmallIcon, reinterpret_cast<LPARAM>(icon));
    }
    if (CWnd* list = GetDlgItem(IDC_MISSING_DB_LIST))
        for (const CString& file : files_)
            list->SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(file.GetString()));
    return TRUE;
}

void CMissingDBsDlg::OnHelp() {
    CWinApp* app = AfxGetApp();
    if (!app) return;
    // Help wants a main window to hang on; before the frame exists this dialog stands in.
    const bool standIn = app->m_pMainWnd == nullptr;
    if (standIn) app->m_pMainWnd = this;
    app->WinHelp(IDD_MISSING_DBS);
    if (standIn) app->m_pMainWnd = nullptr;
}

// Ends the dialog with the button's control ID, which RunDatabaseDialog returns, so the caller can
// tell this button from OK and Cancel.
void CMissingDBsDlg::OnOther() {
    EndDialog(IDC_MISSING_DB_OTHER);
}
