// The converter's option dialogs, its conversion progress dialog and its object open dialog.
#include "converter/app/conversion_dialogs.h"

#include "converter/drivers/object_file_format.h"
#include "framework/controls/string_edit.h"
#include "framework/controls/unit_edit.h"
#include "framework/messages/registered_messages.h"

namespace fm = framework::messages;

namespace convapp {

// Works in place on the caller's list. For example {"a", "b", "", "c"} becomes {"a", "b;c"}, and
// {"a"} becomes {"a", ""}. A list that already has two entries comes out unchanged, so repeated
// calls do no harm.
void NormalizeTextureFolders(std::vector<std::string>& folders) {
    // Growing comes first because the loop below appends to entry 1, and the texture page reads
    // entries 0 and 1 without checking the size.
    if (folders.size() < 2) folders.resize(2);
    for (size_t i = 2; i < folders.size(); ++i) {
        if (folders[i].empty()) continue;
        folders[1] += ';';
        folders[1] += folders[i];
    }
    // The entries from the third on have been merged by now, so cutting them loses no folder.
    folders.resize(2);
}

// "Objects|*.z3q|" adds "Objects", a zero, "*.z3q" and a zero. Text behind the second "|" is
// ignored. Both separators are looked up before anything is appended, so the filter gets a whole
// pair or stays as it was.
void AppendObjectFilter(std::string& filter, const std::string& filterString) {
    const size_t first = filterString.find('|');
    if (first == std::string::npos) return;
    const size_t second = filterString.find('|', first + 1);
    if (second == std::string::npos) return;
    filter += filterString.substr(0, first);
    // Appended as a single character: a "\0" literal would count as an empty string and add
    // nothing.
    filter += '\0';
    filter += filterString.substr(first + 1, second - first - 1);
    filter += '\0';
}

// An empty list becomes "*.z3q", and "*.abc" becomes "*.abc;*.z3q"; the test avoids a leading
// separator.
void AppendObjectPattern(std::string& patterns) {
    if (!patterns.empty()) patterns += ';';
    patterns += "*.z3q";
}

} // namespace convapp

using namespace convapp;

namespace {
// The writer's own presets give the limits of the integer and compression fields.
struct Presets {
    P3DParams lower{}, upper{};
    Presets() { InitP3DWriteParamPresets(&lower, &upper); }
};
// The presets are made on the first call and then shared by the geometry and texture pages. The
// reference stays valid until the program ends.
const Presets& WriterPresets() {
    static const Presets presets;
    return presets;
}

// The limits are in radians like the stored threshold (10 * pi / 180 = 0.1745), whatever unit the
// edit field shows.
constexpr float kMinSharpEdge = 0.17453292f; // 10 degrees
constexpr float kMaxSharpEdge = 2.0943952f;  // 120 degrees
constexpr int32_t kFactorUnitKind = 15;
} // namespace

// --- CdlgP3DParamsGEO

CdlgP3DParamsGEO::CdlgP3DParamsGEO(P3DParams* params, CWnd* parent)
    : CdlgP3DParamsGEO(kGeoPage, params, parent) {
    // Lists of control ids, each closed by a 0. They are static so that the pointers handed to the
    // controls stay valid after the constructor returns.
    static const UINT xyz[] = {517, 0}, uv[] = {521, 0}, untextured[] = {523, 0}, size[] = {721, 722, 0},
                      threshold[] = {723, 724, 0}, dropOut[] = {1385, 0};
    const Presets& presets = WriterPresets();
    // The switches of this page share this one word and differ only in their bit mask, so setting
    // one must leave the other bits alone.
    void* valid = &params_->valid;
    // The fields come before their switches: a field with limits enables itself when it loads,
    // and the switch loaded after it decides.
    AddLongEdit(&params_->XYZBitCnt, 517, presets.lower.XYZBitCnt, presets.upper.XYZBitCnt);
    AddCheckBoxEx(valid, 4, 0, kValidXYZ, 516, nullptr, xyz, false, false);
    AddLongEdit(&params_->UVBitCnt, 521, presets.lower.UVBitCnt, presets.upper.UVBitCnt);
    AddCheckBoxEx(valid, 4, 0, kValidUV, 520, nullptr, uv, false, false);
    AddCheckBox(&params_->IgnoreUntexturedUVs, 523, nullptr, nullptr);
    AddCheckBoxEx(valid, 4, 0, kValidUntextured, 522, nullptr, untextured, false, false);
    AddFloatEdit(&params_->geoSizeIncThreshold, 723, 1, 0.0f, 100.0f);
    // Both buttons edit the same byte: 721 stands for 1 and 722 for 0. The threshold list changes
    // its argument place between them, so controls 723 and 724 follow the choice.
    AddRadioButton(&params_->FavorSmallSize, 1, 1, 721, nullptr, threshold);
    AddRadioButton(&params_->FavorSmallSize, 1, 0, 722, threshold, nullptr);
    AddCheckBoxEx(valid, 4, 0, kValidSize, 720, nullptr, size, false, false);
    AddSharpEdgeControls();
    AddCheckBox(&params_->StoreDropOutOpt, 1385, nullptr, nullptr);
    AddCheckBoxEx(valid, 4, 0, kValidDropOut, 1384, nullptr, dropOut, false, false);
}

// Registers no controls, which lets the load-time page bring its own template and add only the
// sharp-edge group. The record is kept by pointer and must outlive the page.
CdlgP3DParamsGEO::CdlgP3DParamsGEO(UINT templateId, P3DParams* params, CWnd* parent)
    : CQFDialogImpl(templateId, parent), params_(params) {}

// Shared by the full geometry page and the load-time page, so both templates need the control ids
// used here. The order is the same as in the constructor: the angle field, then the buttons that
// govern it, then switch 716 that governs the buttons.
void CdlgP3DParamsGEO::AddSharpEdgeControls() {
    static const UINT options[] = {715, 717, 718, 0}, angle[] = {719, 726, 0};
    // The angle in the system's angle unit.
    AddControl(new CQFUFloatEdit(CQFUFloatEdit::kSystemAngle, 1, &params_->SharpEdgeThreshold, kMinSharpEdge,
                                 kMaxSharpEdge),
               719, nullptr, 0);
    AddRadioButton(&params_->SharpEdgeOpt, 4, 0, 715, nullptr, angle);
    // Value 1 is the choice that uses the angle, hence its list sits in the other argument place
    // than for 0 and 2. The conversion job likewise smooths a loaded model only for value 1.
    AddRadioButton(&params_->SharpEdgeOpt, 4, 1, 717, angle, nullptr);
    AddRadioButton(&params_->SharpEdgeOpt, 4, 2, 718, nullptr, angle);
    AddCheckBoxEx(&params_->valid, 4, 0, kValidSharpEdges, 716, nullptr, options, false, false);
}

BOOL CdlgP3DParamsGEO::OnInitDialog() {
    return CQFDialogImpl::OnInitDialog();
}

// Goes through the template constructor, not the public one, so the bit counts, size and drop-out
// fields are not registered and this page leaves them alone.
CdlgP3DParamsGEOLoad::CdlgP3DParamsGEOLoad(P3DParams* params, CWnd* parent)
    : CdlgP3DParamsGEO(kGeoLoadPage, params, parent) {
    AddSharpEdgeControls();
}

BOOL CdlgP3DParamsGEOLoad::OnInitDialog() {
    // Calls CQFDialogImpl directly and skips the geometry page's override. Anything added to that
    // override will not run for the load-time page.
    return CQFDialogImpl::OnInitDialog();
}

// --- CdlgP3DParamsTEX

CdlgP3DParamsTEX::CdlgP3DParamsTEX(P3DParams* params, CWnd* parent)
    : CQFDialogImpl(kTexPage, parent), params_(params) {
    static const UINT compression[] = {527, 0}, paths[] = {529, 0};
    const Presets& presets = WriterPresets();
    AddCheckBox(&params_->jpeg2000, 1414, nullptr, nullptr);
    // The field is registered ahead of its switch 526, for the same loading order as on the
    // geometry page.
    AddUFloatEdit(kFactorUnitKind, &params_->jpegCompression, 527, presets.lower.jpegCompression,
                  presets.upper.jpegCompression);
    AddCheckBoxEx(&params_->valid, 4, 0, kValidJpeg, 526, nullptr, compression, false, false);
    AddCheckBox(&params_->NonLocalDrivePathsAbs, 529, nullptr, nullptr);
    AddCheckBoxEx(&params_->valid, 4, 0, kValidPaths, 528, nullptr, paths, false, false);
    // Three values of one field, 0 to 2. No bit of the valid word is tied to them here, and they
    // govern no other control.
    AddRadioButton(&params_->TextureHideOpts, 4, 0, 746, nullptr, nullptr);
    AddRadioButton(&params_->TextureHideOpts, 4, 1, 747, nullptr, nullptr);
    AddRadioButton(&params_->TextureHideOpts, 4, 2, 748, nullptr, nullptr);
}

BOOL CdlgP3DParamsTEX::OnInitDialog() {
    return CQFDialogImpl::OnInitDialog();
}

BOOL CdlgP3DParamsTEX::OnCommand(WPARAM wParam, LPARAM lParam) {
    const BOOL handled = CQFDialogImpl::OnCommand(wParam, lParam);
    // The JPEG-2000 switch is its own valid bit, kept in step at once so that a page beside this
    // one that reads the record sees it before the dialog is confirmed.
    if (LOWORD(wParam) == 1414 && HIWORD(wParam) == BN_CLICKED) {
        // Comparing with BST_CHECKED reduces the button state to 1 or 0. With valid at 0x11,
        // checking gives 0x100011 and clearing gives 0x11 again; the other bits survive both ways.
        params_->jpeg2000 = IsDlgButtonChecked(1414) == BST_CHECKED ? 1 : 0;
        if (params_->jpeg2000)
            params_->valid |= kValidJpeg2000;
        else
            params_->valid &= ~kValidJpeg2000;
    }
    // The base class's answer is passed on unchanged, so the extra work above does not alter how
    // the command is routed.
    return handled;
}

// --- Option pages of single objects and directories

CdlgConvSingleObjectOptions::CdlgConvSingleObjectOptions(ConvSingleObjectOptions* options, CWnd* parent)
    : CQFDialogImpl(kSingleObjectPage, parent), options_(options) {
    AddCheckBox(&options_->openwq5Player, 511, nullptr, nullptr);
}

BOOL CdlgConvSingleObjectOptions::OnInitDialog() {
    return CQFDialogImpl::OnInitDialog();
}

CdlgConvDirectoryOptions::CdlgConvDirectoryOptions(ConvDirectoryOptions* options, CWnd* parent)
    : CQFDialogImpl(kDirectoryPage, parent), options_(options) {
    AddCheckBox(&options_->OverwriteExistingFiles, 513, nullptr, nullptr);
    AddCheckBox(&options_->RecurseSubdirectories, 514, nullptr, nullptr);
}

BOOL CdlgConvDirectoryOptions::OnInitDialog() {
    return CQFDialogImpl::OnInitDialog();
}

// --- CdlgTexturePathsProps

CdlgTexturePathsProps::CdlgTexturePathsProps(std::vector<std::string>* folders, CWnd* parent)
    : CQFDialogImpl(kTexturePathsPage, parent), folders_(folders) {
    // Must run before the two reads below, which index the list directly. It alters the caller's
    // list as soon as the page is made, not only on a save.
    NormalizeTextureFolders(*folders_);
    // The path edits work on CString members, so the folders are copied out here and copied back
    // in UpdateControls.
    first_ = (*folders_)[0].c_str();
    second_ = (*folders_)[1].c_str();
    AddControl(new CQFPathEdit(&first_, false), 545, nullptr, 0);
    AddControl(new CQFPathEdit(&second_, true), 546, nullptr, 0);
}

BOOL CdlgTexturePathsProps::OnInitDialog() {
    return CQFDialogImpl::OnInitDialog();
}

// The base call moves the texts between the controls and first_ and second_; only then can they be
// passed on to the list.
bool CdlgTexturePathsProps::UpdateControls(bool save, bool quiet) {
    const bool ok = CQFDialogImpl::UpdateControls(save, quiet);
    // A load or a failed check leaves the list as it was. Writing entries 0 and 1 relies on the
    // size set by the constructor, so the list must not shrink while the page exists.
    if (save && ok) {
        (*folders_)[0] = static_cast<const char*>(first_);
        (*folders_)[1] = static_cast<const char*>(second_);
    }
    return ok;
}

// --- Containers

CConvContainerDlg::CConvContainerDlg(UINT titleId, CWnd* parent)
    : CQFContainerDlg(kContainerTemplate, parent), titleId_(titleId) {}

BOOL CConvContainerDlg::OnInitDialog() {
    const BOOL answer = CQFContainerDlg::OnInitDialog();
    SetTitleFromString(titleId_);
    // The template is only a frame: the dialog takes the size its pages ask for.
    RequestAdjust(false, true);
    // Posted, not sent, so it is handled from the message queue after this handler has returned.
    PostMessage(fm::Register(fm::kUpdateDisplay), 0, 0);
    return answer;
}

void CConvContainerDlg::DoDataExchange(CDataExchange* pDX) {
    CQFContainerDlg::DoDataExchange(pDX);
    // The pages have all accepted their contents (OK asked them first); now they write them.
    if (!pDX->m_bSaveAndValidate) return;
    // Pages write in the order they were added. Fail throws, so after a refusal the later pages
    // are not written, while earlier ones already are; UpdateData then returns false and the
    // dialog stays open. Pages without a window are skipped.
    for (CQFDialogImpl* page : pages_)
        if (page->m_hWnd && !page->UpdateControls(true, false)) pDX->Fail();
}

// The page must come from new, because ownership passes in either case: it is deleted here on
// failure and belongs to the container on success. After false the caller must not touch the
// pointer.
bool CConvContainerDlg::AddPage(CQFDialogImpl* page, UINT templateId) {
    if (!page->Create(templateId, &container_)) {
        delete page;
        return false;
    }
    container_.AddDialog(static_cast<int>(templateId), page, 0, nullptr, 0);
    // A second, non-owning list, kept because DoDataExchange has to visit the pages.
    pages_.push_back(page);
    return true;
}

CdlgWriteProps::CdlgWriteProps(P3DParams* params, CWnd* parent)
    : CdlgWriteProps(kWritePropsTitle, params, parent) {}

CdlgWriteProps::CdlgWriteProps(UINT titleId, P3DParams* params, CWnd* parent)
    : CConvContainerDlg(titleId, parent), params_(params) {}

// Both pages edit the same record but different fields and bits of it. Results of AddPage are
// ignored, so a page that fails is simply absent and the rest still appear.
void CdlgWriteProps::AddParamsPages() {
    AddPage(new CdlgP3DParamsGEO(params_), kGeoPage);
    AddPage(new CdlgP3DParamsTEX(params_), kTexPage);
}

void CdlgWriteProps::AddPages() {
    AddParamsPages();
}

CdlgWritePropsSingleObject::CdlgWritePropsSingleObject(P3DParams* params, ConvSingleObjectOptions* options,
                                                       CWnd* parent)
    : CdlgWriteProps(kSingleObjectTitle, params, parent), options_(options) {}

void CdlgWritePropsSingleObject::AddPages() {
    // Added before the shared parameter pages, so this page comes first; the directory dialog does
    // the same.
    AddPage(new CdlgConvSingleObjectOptions(options_), kSingleObjectPage);
    AddParamsPages();
}

CdlgWritePropsDirectory::CdlgWritePropsDirectory(P3DParams* params, ConvDirectoryOptions* options,
                                                 CWnd* parent)
    : CdlgWriteProps(kDirectoryTitle, params, parent), options_(options) {}

void CdlgWritePropsDirectory::AddPages() {
    AddPage(new CdlgConvDirectoryOptions(options_), kDirectoryPage);
    AddParamsPages();
}

CdlgTexturePaths::CdlgTexturePaths(std::vector<std::string>* folders, CWnd* parent)
    : CConvContainerDlg(kTexturePathsTitle, parent), folders_(folders) {}

void CdlgTexturePaths::AddPages() {
    AddPage(new CdlgTexturePathsProps(folders_), kTexturePathsPage);
}

// The page serves as a dialog of its own here, without a container, and lives on the stack until
// DoModal returns.
INT_PTR ShowLoadOptionsDialog(P3DParams* params, CWnd* parent) {
    CdlgP3DParamsGEOLoad dialog(params, parent);
    return dialog.DoModal();
}

// --- Cwq5MatSaveOptionsDlg

Cwq5MatSaveOptionsDlg::Cwq5MatSaveOptionsDlg(BYTE* createObjectCategory, BYTE* appendObjectName, CWnd* parent)
    : CQFDialogImpl(kMatSaveTemplate, parent), createCategory_(createObjectCategory),
      appendName_(appendObjectName) {
    // The check boxes are bound to the caller's bytes through the stored pointers, so both bytes
    // must outlive the dialog.
    AddCheckBox(createCategory_, 575, nullptr, nullptr);
    AddCheckBox(appendName_, 576, nullptr, nullptr);
}

BOOL Cwq5MatSaveOptionsDlg::OnInitDialog() {
    return CQFDialogImpl::OnInitDialog();
}

// --- CConvProgDialog

CConvProgDialog::CConvProgDialog() : CQFProgressDialog(kProgressTemplate, kProgressBar) {}

void CConvProgDialog::ShowFileNames(const ConvProgressFileNames* names) {
    // Before the window exists there are no controls to fill, so the names are dropped and not
    // kept for later.
    if (!names || !m_hWnd) return;
    SetItemText(kProgressSource, names->source ? names->source : "");
    SetItemText(kProgressTarget, names->target ? names->target : "");
}

// The callback captures this dialog by pointer, so it must not be called after the dialog is
// destroyed.
ConversionProgress CConvProgDialog::DriverProgress() {
    return [this](float progress, const ConversionPathPair* pair) {
        // Without a pair only the bar moves and the names shown last stay in place.
        if (!pair) return SetProgress(progress);
        // Holds bare pointers into the pair's strings and exists only for this call, so the status
        // has to be used before the call returns.
        ConvProgressFileNames names{pair->source.c_str(), pair->target.c_str()};
        return SetProgressWithStatus(progress, &names);
    };
}

// --- Cwq5ConversionFileDialog

void Cwq5ConversionFileDialog::AppendFilter(std::string& filter) {
    // The base class appends first, so the converter's own pair comes after the standard ones.
    CQF3DObjectFileDialog::AppendFilter(filter);
    AppendObjectFilter(filter, GetObjectFileFilter());
}

void Cwq5ConversionFileDialog::OnInitPreview() {
    CQF3DObjectFileDialog::OnInitPreview();
    C3DObjectFileViewer* preview = GetObjectViewer();
    // Both the preview and its inner viewer may be null, in which case no formats are added.
    if (preview && preview->GetViewer()) preview->GetViewer()->AddAcceptedFormats(kObjectFileFormats);
}

void Cwq5ConversionFileDialog::GetExtensions(std::string& text) {
    // Must come first: the helper below looks at whether the text is empty to decide on the ";".
    CQF3DObjectFileDialog::GetExtensions(text);
    AppendObjectPattern(text);
}
