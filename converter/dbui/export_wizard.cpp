// The export wizard: the initial settings, the four pages, the standard-database choice and the
// root-category combo box.
#include "converter/dbui/export_wizard.h"

#include "converter/dbui/plant_table.h"
#include "framework/app/qf_winapp.h"
#include "framework/dialogs/files/file_dialogs.h"
#include "framework/resources/resource_ids.h"
#include "persistence/db/manager.h"
#include "persistence/db/node_ref.h"
#include "platform/mfc/exceptions.h"
#include "platform/mfc/winapp.h"
#include "platform/win32/files.h"

#include <algorithm>
#include <strings.h>

namespace {

// Ids 90000 to 99999, both included, belong to user databases.
constexpr uint32_t kFirstUserDbId = 90000;
constexpr uint32_t kLastUserDbId = 99999;
constexpr int32_t kUnboundedIdsFeature = 89;
constexpr uint32_t kUserWriteDatabase = 2;
// The macro shifts the index into bits 12 to 15, so ticked is 0x2000 and unticked 0x1000. Image 0
// would mean no box at all.
constexpr UINT kChecked = INDEXTOSTATEIMAGEMASK(2), kUnchecked = INDEXTOSTATEIMAGEMASK(1);

CQDBManager* DatabaseManager() {
    CQFWinApp* app = GetQFApp();
    return app ? app->GetDatabaseManager() : nullptr;
}

// Without an application or manager the list is empty, and the loops over it simply do nothing.
std::vector<CQDBManager::DBDescription> OpenDatabases() {
    std::vector<CQDBManager::DBDescription> databases;
    if (CQDBManager* manager = DatabaseManager()) manager->EnumerateDatabases(databases);
    return databases;
}

// A directory of that name does not count as a file.
bool IsExistingFile(const CString& path) {
    if (path.IsEmpty()) return false;
    const DWORD attributes = ::GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The file dialog's filter: the string's "|" separated entries.
CString FileFilter() {
    return LoadPlantString(IDS_EXPORT_FILE_FILTER);
}

} // namespace

// A database is standard if it lacks the user-write flag and its id lies outside the user range:
// 89999 and 100000 qualify, 90005 does not. The ids are appended, so callers pass an empty list to
// avoid duplicates.
void FillDefaultStandardDbIds(std::vector<uint32_t>& ids) {
    for (const CQDBManager::DBDescription& d : OpenDatabases())
        if (!(d.flags & kUserWriteDatabase) && (d.dbId < kFirstUserDbId || d.dbId > kLastUserDbId))
            ids.push_back(d.dbId);
}

// --- CExportDBDlg

CExportDBDlg::CExportDBDlg(CQDBDatabase* source, CWnd* parent, const std::vector<CString>& itemRefs,
                           bool singleRootItem, bool chooseRootCategory, IRootCategoryProvider* categories)
    : CQFWizardDlg(parent), source_(source), itemRefs_(itemRefs), singleRootItem_(singleRootItem),
      chooseRootCategory_(chooseRootCategory), categories_(categories) {}

// Indexes follow the order in which AddPages fills pages_; one outside it gives null.
CQFDialogImpl* CExportDBDlg::Page(int index) const {
    return index >= 0 && static_cast<size_t>(index) < pages_.size() ? pages_[static_cast<size_t>(index)]
                                                                    : nullptr;
}

void CExportDBDlg::InitialiseSettings() {
    ExportSettings& s = settings_;
    s.placementMode = singleRootItem_ ? 0 : 1;
    CWinApp* app = AfxGetApp();
    // The default of 89999 makes the first proposed id 90000. With 90004 stored, the proposal is
    // 90005. The stored value is only read here.
    const UINT last = app ? app->GetProfileInt("UserDBs", "LastUserDBIdUsed", 89999) : 89999;
    s.targetDbId = last + 1;
    s.rootCategory = -1;
    s.exportReferenced = s.keepStandardRefs = s.createNewDb = true;
    s.deleteSource = s.propDefsCopied = false;
    s.chooseRootCategory = chooseRootCategory_;
    s.rootCategories.clear();
    s.previewEntries.clear();
    s.standardDbIds.clear();

    CQDBDatabase::HierObjInfoItem first;
    // Only the first item decides the root category. If it cannot be parsed, its category stays -1
    // or no related categories are found, the choice of category is switched off, whatever the
    // constructor was told.
    if (!itemRefs_.empty() && source_ && QDBNodeRef::Parse(itemRefs_[0], first)) {
        first.id.kind = CQDBDatabase::kNode;
        qornVector<CQDBDatabase::DBObjID> path;
        uint32_t rootType = 0;
        if (source_->GetHierPath(first.id, path, &rootType)) s.rootCategory = static_cast<int32_t>(rootType);
        std::vector<uint32_t> related;
        if (categories_ && s.rootCategory != -1 &&
            categories_->GetRelatedCategories(static_cast<uint32_t>(s.rootCategory), related)) {
            // The item's own category goes first and is skipped among the related ones: own 7 with
            // related {7, 9} gives {7, 9}, with no double entry in the combo box.
            s.rootCategories.push_back(static_cast<uint32_t>(s.rootCategory));
            for (uint32_t c : related)
                if (c != static_cast<uint32_t>(s.rootCategory)) s.rootCategories.push_back(c);
        } else {
            s.chooseRootCategory = false;
        }
    } else {
        s.chooseRootCategory = false;
    }

    // Collects names for the preview on the target page. Items that cannot be parsed or found are
    // passed over, so there may be fewer entries than references.
    for (const CString& reference : itemRefs_) {
        CQDBDatabase::HierObjInfoItem item;
        if (!source_ || !QDBNodeRef::Parse(reference, item)) continue;
        item.id.kind = CQDBDatabase::kNode;
        CQDBDatabase::HierObjInfoItem info;
        if (!source_->GetEntryInfo(item.id, info)) continue;
        std::vector<CString> names;
        qornVector<CQDBDatabase::HierObjInfoItem> below;
        source_->GetHierChildren(item.id, below, true);
        // Objects are listed only for a node without child nodes.
        if (below.Size() == 0) source_->GetNodeObjects(item.id, below, true, nullptr);
        for (size_t i = 0; i < below.Size(); ++i) {
            names.push_back(below.At(i).name);
            // Only the names are kept, so the previews handed out with the entries are freed here.
            delete below.At(i).preview;
        }
        delete info.preview;
        s.previewEntries.emplace_back(info.name, std::move(names));
    }
    FillDefaultStandardDbIds(s.standardDbIds);
}

// The settings must be ready before the pages are built: the page constructors bind controls to
// fields of settings_, and the target page decides then whether it gets a category combo box.
void CExportDBDlg::AddPages() {
    InitialiseSettings();
    newDbPage_ = new CExportWizNewDbOptionsPage(this);
    const std::pair<UINT, CQFDialogImpl*> pages[] = {
        {IDD_EXPORT_SELECT_DB, new CExportWizSelectDBPage(this)},
        {IDD_EXPORT_NEW_DB, newDbPage_},
        {IDD_EXPORT_HIER_TARGET, new CExportWizSelectHierTargetPage(this)},
        {IDD_EXPORT_OPTIONS, new CExportWizExportOptionsPage(this)},
    };
    for (const auto& [id, page] : pages) {
        page->Create(id, &container_);
        container_.AddDialog(static_cast<int>(id), page, 0, nullptr, 0);
        pages_.push_back(page);
    }
}

// Pages without a window and the page left out of the sequence are not asked, so an empty name on
// the unused new-database page cannot block Finish.
bool CExportDBDlg::CanFinishWizard() {
    for (CQFDialogImpl* page : pages_)
        if (page->m_hWnd && IsPageInSequence(page) && !page->UpdateControls(true, true)) return false;
    return true;
}

bool CExportDBDlg::IsPageInSequence(CWnd* page) {
    // Only the new-database page is conditional: it drops out when the export goes to an existing
    // file.
    return page != newDbPage_ || settings_.createNewDb;
}

// --- CExportWizSelectDBPage

BEGIN_MESSAGE_MAP(CExportWizSelectDBPage, CExpWizardPage)
ON_BN_CLICKED(IDC_EXPORT_BROWSE_NEW, OnBrowseNew)
ON_BN_CLICKED(IDC_EXPORT_BROWSE_EXISTING, OnBrowseExisting)
END_MESSAGE_MAP()

CExportWizSelectDBPage::CExportWizSelectDBPage(CExportDBDlg* wizard)
    : CExpWizardPage(IDD_EXPORT_SELECT_DB, wizard) {
    AddStringEdit(&newFile_, IDC_EXPORT_NEW_FILE);
    AddStringEdit(&existingFile_, IDC_EXPORT_EXISTING_FILE);
}

// A successful choice empties the other edit, so only one of the two paths is filled. Cancel
// changes neither.
void CExportWizSelectDBPage::OnBrowseNew() {
    const CString filter = FileFilter(), title = LoadPlantString(IDS_EXPORT_NEW_TITLE);
    CQFFileDialog dialog(FALSE, "mdb", newFile_, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, filter, this);
    dialog.GetOFN().lpstrTitle = title;
    if (dialog.DoModal() != IDOK) return;
    newFile_ = dialog.GetCurrentPath().c_str();
    existingFile_.Empty();
    TakeChosenFile();
}

void CExportWizSelectDBPage::OnBrowseExisting() {
    const CString filter = FileFilter(), title = LoadPlantString(IDS_EXPORT_EXISTING_TITLE);
    CQFFileDialog dialog(TRUE, nullptr, existingFile_, OFN_HIDEREADONLY, filter, this);
    dialog.GetOFN().lpstrTitle = title;
    if (dialog.DoModal() != IDOK) return;
    existingFile_ = dialog.GetCurrentPath().c_str();
    newFile_.Empty();
    TakeChosenFile();
}

// The edits are loaded from the variables first, because UpdateDisplay begins by reading the edits
// back; in the other order the old text would replace the path just chosen. The page then moves on
// as if Next had been pressed.
void CExportWizSelectDBPage::TakeChosenFile() {
    UpdateControls(false, true);
    UpdateDisplay(0, 0);
    wizard_->SendMessage(WM_COMMAND, CQFWizardDlg::kNext, 0);
}

// If both edits hold text, the new file wins. If both are empty, targetPath and createNewDb keep
// their earlier values.
void CExportWizSelectDBPage::UpdateDisplay(WPARAM, LPARAM) {
    UpdateControls(true, true);
    if (!newFile_.IsEmpty()) {
        settings_.targetPath = newFile_;
        settings_.createNewDb = true;
    } else if (!existingFile_.IsEmpty()) {
        settings_.targetPath = existingFile_;
        settings_.createNewDb = false;
    }
    RefreshWizard();
}

// Next needs a new path, which need not exist yet, or an existing file that is really there.
// Finish stays disabled on this page. Either output pointer may be null.
bool CExportWizSelectDBPage::QueryCommandState(UINT buttonId, bool* enabled, bool* visible) {
    if (buttonId == CQFWizardDlg::kNext) {
        const bool stored = UpdateControls(true, true);
        if (enabled) *enabled = stored && (!newFile_.IsEmpty() || IsExistingFile(existingFile_));
        if (visible) *visible = true;
        return true;
    }
    if (buttonId == CQFWizardDlg::kFinish) {
        if (enabled) *enabled = false;
        if (visible) *visible = true;
        return true;
    }
    return CExpWizardPage::QueryCommandState(buttonId, enabled, visible);
}

bool CExportWizSelectDBPage::ValidateControls() {
    if (!CExpWizardPage::ValidateControls()) return false;
    UpdateControls(true, true);
    if (!newFile_.IsEmpty()) return true;
    if (!IsExistingFile(existingFile_)) return false;
    // An existing file that a manager's database already uses is refused with a message. Case is
    // ignored, as Windows file names do not depend on it.
    for (const CQDBManager::DBDescription& d : OpenDatabases()) {
        if (strcasecmp(d.path, existingFile_) == 0) {
            AfxMessageBox(IDS_EXPORT_DB_OPEN, MB_OK);
            return false;
        }
    }
    return true;
}

void CExportWizSelectDBPage::OnPageActivated(int direction) {
    if (direction != 1) return;
    // Both edits are emptied, then the one matching createNewDb gets the stored path. Filling only
    // that one matters, because UpdateDisplay would take text in the new-file edit as a wish to
    // create a database.
    newFile_.Empty();
    existingFile_.Empty();
    (settings_.createNewDb ? newFile_ : existingFile_) = settings_.targetPath;
    UpdateControls(false, true);
}

// --- CExportWizNewDbOptionsPage

CExportWizNewDbOptionsPage::CExportWizNewDbOptionsPage(CExportDBDlg* wizard)
    : CExpWizardPage(IDD_EXPORT_NEW_DB, wizard) {
    // The id is 32-bit either way; the edit reads and writes it as signed.
    auto* id = reinterpret_cast<int32_t*>(&settings_.targetDbId);
    // With the feature on, the edit gets no limits; otherwise it is given 90000 and 99999.
    if (IsFeatureEnabled(&kUnboundedIdsFeature))
        AddLongEdit(id, IDC_EXPORT_DB_ID);
    else
        AddLongEdit(id, IDC_EXPORT_DB_ID, static_cast<int32_t>(kFirstUserDbId),
                    static_cast<int32_t>(kLastUserDbId));
    AddStringEdit(&settings_.newDbName, IDC_EXPORT_DB_NAME);
}

// Next and Finish follow the same rule: the controls' values are accepted and the database has a
// name.
bool CExportWizNewDbOptionsPage::QueryCommandState(UINT buttonId, bool* enabled, bool* visible) {
    if (buttonId == CQFWizardDlg::kNext || buttonId == CQFWizardDlg::kFinish) {
        const bool stored = UpdateControls(true, true);
        if (enabled) *enabled = stored && !settings_.newDbName.IsEmpty();
        if (visible) *visible = true;
        return true;
    }
    return CExpWizardPage::QueryCommandState(buttonId, enabled, visible);
}

void CExportWizNewDbOptionsPage::OnPageActivated(int) {
    if (CWnd* name = GetDlgItem(IDC_EXPORT_DB_NAME)) name->SetFocus();
}

// --- CRootCatSelCmb

void CRootCatSelCmb::AddItems() {
    // Each entry carries its category number as item data, so saving and loading go by number and
    // not by position or shown text. A category without a name is shown as its number, 12 as "12".
    for (uint32_t category : *categories_) {
        CString name;
        if (!GetRootCategoryName(category, name)) name.Format("%u", category);
        const int index = AddString(name);
        if (index >= 0) SetItemData(index, category);
    }
}

// No selection is a failure. A check-only pass reports success but leaves the bound value alone.
bool CRootCatSelCmb::SaveValue() {
    const int index = GetCurSel();
    if (index < 0) return false;
    if (!IsCheckOnly()) *bound_ = static_cast<int32_t>(GetItemData(index));
    return true;
}

// If the bound value is not in the list, for example -1 for no category, the selection is left as
// it was and the answer is false.
bool CRootCatSelCmb::LoadValue() {
    for (int i = 0; i < GetCount(); ++i)
        if (static_cast<int32_t>(GetItemData(i)) == *bound_) {
            SetCurSel(i);
            return true;
        }
    return false;
}

// --- CExportWizSelectHierTargetPage

CExportWizSelectHierTargetPage::CExportWizSelectHierTargetPage(CExportDBDlg* wizard)
    : CExpWizardPage(IDD_EXPORT_HIER_TARGET, wizard) {
    // The list of control ids ends with 0. Mode 2 passes it in the other position from modes 0 and
    // 1, being the only mode that uses the typed path.
    static const UINT path[] = {IDC_EXPORT_PATH, 0};
    AddRadioButton(&settings_.placementMode, 4, 0, IDC_EXPORT_MODE_ROOT, path, nullptr);
    AddRadioButton(&settings_.placementMode, 4, 1, IDC_EXPORT_MODE_NODE, path, nullptr);
    AddRadioButton(&settings_.placementMode, 4, 2, IDC_EXPORT_MODE_PATH, nullptr, path);
    AddStringEdit(&settings_.targetPath2, IDC_EXPORT_PATH);
    if (settings_.chooseRootCategory && !settings_.rootCategories.empty()) {
        // The combo box must outlive this constructor, so it is allocated. It works on the fields
        // in settings_ through pointers.
        auto* combo = new CRootCatSelCmb(&settings_.rootCategory, &settings_.rootCategories);
        combo->SetAutoDelete(true); // goes with its window
        AddControl(combo, IDC_EXPORT_ROOT_CATEGORY, nullptr, 0);
    } else {
        SetInitialControlState(IDC_EXPORT_ROOT_CATEGORY, kRemove);
        SetInitialControlState(IDC_EXPORT_ROOT_CATEGORY_LABEL, kRemove);
    }
}

BOOL CExportWizSelectHierTargetPage::OnInitDialog() {
    const BOOL answer = CExpWizardPage::OnInitDialog();
    // The first preview is drawn here, once the base call has set up the controls.
    UpdateDisplay(0, 0);
    return answer;
}

// Gives one line per child. For an item "Valves" with child "Gate", mode 0 shows "\Gate", mode 1
// "\Valves\Gate" and mode 2 with the path "\Plant" shows "\Plant\Gate". An item without children
// adds no line.
CString CExportWizSelectHierTargetPage::PreviewText() const {
    CString text;
    for (const auto& [name, children] : settings_.previewEntries) {
        for (const CString& child : children) {
            if (!text.IsEmpty()) text += "\r\n";
            switch (settings_.placementMode) {
            case 0:
                text += "\\" + child;
                break;
            case 1:
                text += "\\" + name + "\\" + child;
                break;
            default:
                text += settings_.targetPath2 + "\\" + child;
                break;
            }
        }
    }
    return text;
}

// Reads the controls, then proposes a path if mode 2 has none: "\Valves" when the first item is
// called "Valves". The proposal is written to the edit before the preview is built from it. A path
// the user empties is proposed again at the next update.
void CExportWizSelectHierTargetPage::UpdateDisplay(WPARAM, LPARAM) {
    UpdateControls(true, true);
    if (settings_.placementMode == 2 && settings_.targetPath2.IsEmpty() &&
        !settings_.previewEntries.empty()) {
        settings_.targetPath2 = "\\" + settings_.previewEntries.front().first;
        UpdateControls(false, true);
    }
    if (CWnd* preview = GetDlgItem(IDC_EXPORT_PREVIEW)) preview->SetWindowText(PreviewText());
}

// --- CExportWizExportOptionsPage

BEGIN_MESSAGE_MAP(CExportWizExportOptionsPage, CExpWizardPage)
ON_BN_CLICKED(IDC_EXPORT_CHOOSE_STANDARD, OnChooseStandard)
END_MESSAGE_MAP()

CExportWizExportOptionsPage::CExportWizExportOptionsPage(CExportDBDlg* wizard)
    : CExpWizardPage(IDD_EXPORT_OPTIONS, wizard) {
    // The standard-database controls appear in both lists, as they depend on both check boxes; the
    // keep-standard box itself depends only on the first.
    static const UINT referenced[] = {IDC_EXPORT_CHOOSE_STANDARD, IDC_EXPORT_STANDARD_LABEL,
                                      IDC_EXPORT_KEEP_STANDARD, 0};
    static const UINT standard[] = {IDC_EXPORT_CHOOSE_STANDARD, IDC_EXPORT_STANDARD_LABEL, 0};
    AddCheckBox(&settings_.exportReferenced, IDC_EXPORT_REFERENCED, nullptr, referenced);
    AddCheckBox(&settings_.keepStandardRefs, IDC_EXPORT_KEEP_STANDARD, nullptr, standard);
    AddCheckBox(&settings_.deleteSource, IDC_EXPORT_DELETE_SOURCE, nullptr, nullptr);
}

void CExportWizExportOptionsPage::OnChooseStandard() {
    // An empty list is filled with the defaults before the dialog opens, so its first display has
    // them ticked. They stay in the settings even if the dialog is cancelled.
    if (settings_.standardDbIds.empty()) FillDefaultStandardDbIds(settings_.standardDbIds);
    CStdDBSelectionDlg choice(settings_.standardDbIds, this);
    if (choice.DoModal() == IDOK && settings_.standardDbIds.empty()) {
        // With no standard database left there is nothing to keep. The check boxes are read first,
        // so the reload two lines down changes this one box and does not undo ticks the user has
        // just made.
        UpdateControls(true, true);
        settings_.keepStandardRefs = false;
        UpdateControls(false, true);
    }
}

// --- CStdDBSelectionDlg

BEGIN_MESSAGE_MAP(CStdDBSelectionDlg, CQFDialogImpl)
ON_BN_CLICKED(IDC_STANDARD_DB_CHECK_ALL, OnCheckAll)
ON_BN_CLICKED(IDC_STANDARD_DB_UNCHECK_ALL, OnUncheckAll)
END_MESSAGE_MAP()

CStdDBSelectionDlg::CStdDBSelectionDlg(std::vector<uint32_t>& ids, CWnd* parent)
    : CQFDialogImpl(IDD_STANDARD_DBS, parent), ids_(ids) {}

BOOL CStdDBSelectionDlg::OnInitDialog() {
    CQFDialogImpl::OnInitDialog();
    if (!list_.SubclassDlgItem(IDC_STANDARD_DB_LIST, this)) return TRUE;
    // The check-box style supplies the state images that kChecked and kUnchecked select, so it is
    // set before any row gets its state.
    list_.SetExtendedStyle(list_.GetExtendedStyle() | LVS_EX_CHECKBOXES);
    list_.InsertColumn(0, LoadPlantString(IDS_STANDARD_DB_ID), LVCFMT_LEFT, 80);
    list_.InsertColumn(1, LoadPlantString(IDS_STANDARD_DB_NAME), LVCFMT_LEFT, 240);
    for (const CQDBManager::DBDescription& d : OpenDatabases()) {
        // Only the flag is tested here, not the id range used for the defaults. A database 90005
        // without the flag is therefore offered, but not ticked by default.
        if (d.flags & kUserWriteDatabase) continue;
        CString id;
        id.Format("%u", d.dbId);
        const int row = list_.InsertItem(list_.GetItemCount(), id);
        if (row < 0) continue;
        list_.SetItemText(row, 1, d.name);
        // The id is kept as item data, and OnOK reads it from there rather than from the column
        // text.
        list_.SetItemData(row, d.dbId);
        const bool ticked = std::find(ids_.begin(), ids_.end(), d.dbId) != ids_.end();
        list_.SetItemState(row, ticked ? kChecked : kUnchecked, LVIS_STATEIMAGEMASK);
    }
    return TRUE;
}

void CStdDBSelectionDlg::CheckEvery(bool check) {
    for (int row = 0; row < list_.GetItemCount(); ++row)
        list_.SetItemState(row, check ? kChecked : kUnchecked, LVIS_STATEIMAGEMASK);
}

void CStdDBSelectionDlg::OnCheckAll() {
    CheckEvery(true);
}

void CStdDBSelectionDlg::OnUncheckAll() {
    CheckEvery(false);
}

// ids_ refers to the caller's list, which changes only here; Cancel leaves it untouched. It is
// rebuilt in row order, so an id whose database is not open has no row and drops out. The rows are
// read before the base call ends the dialog.
void CStdDBSelectionDlg::OnOK() {
    ids_.clear();
    for (int row = 0; row < list_.GetItemCount(); ++row)
        if (list_.GetItemState(row, LVIS_STATEIMAGEMASK) == kChecked)
            ids_.push_back(static_cast<uint32_t>(list_.GetItemData(row)));
    CQFDialogImpl::OnOK();
}
