/*
 * Runs the system's open and save dialogs from an OPENFILENAMEA record held inside the dialog
 * object, and builds previews and codec-based filter lists on top of that. Run may first rebuild
 * the filter, then DoModal calls BeforeRun, the system function and AfterRun in that order. While
 * the dialog is up, OnNotify turns the system's notifications into virtual calls, through which
 * the derived dialogs make their preview and follow the selection. The record holds bare pointers
 * into strings and buffers of the same object, so these must stay in place until the run ends. The
 * last file of a category travels through the application's profile.
 */
#include "framework/dialogs/files/file_dialogs.h"

#include "engine/scene/imaging/image_codecs.h"
#include "engine/scene/texture.h"
#include "engine/scene/util/file_helpers.h"
#include "framework/app/qf_winapp.h"
#include "framework/app/system_version.h"
#include "framework/controls/image_viewer.h"
#include "framework/resources/resource_ids.h"
#include "framework/util/drawing_helpers.h"
#include "platform/base/utf.h"
#include "platform/mfc/winapp.h"
#include "platform/win32/modules.h"
#include "platform/win32/resources.h"

#include <cstring>

namespace {

constexpr char kCategorySection[] = "FileCategory";
constexpr int32_t kFeatureRememberFolders = 25;
constexpr DWORD kRecordSize = 88;        // the whole record of a 32-bit program
constexpr DWORD kRecordSizeBefore5 = 76; // before Windows 2000 (4.90 and later take the whole one)

std::string ResourceText(UINT id) {
    std::string text;
    persistence::util::LoadResourceText(id, text);
    return text;
}

std::string Narrow(const std::u16string& text) {
    return platform::base::Utf16ToUtf8(text);
}

// "|" separates the entries given by callers; the system wants NULs.
std::string BarsToNuls(LPCSTR filter) {
    // A null filter becomes an empty one. The string keeps its length across embedded NULs:
    // "A|*.a" stays five characters long with a NUL at index 1, while code reading it through
    // c_str() would see just "A".
    std::string text = filter ? filter : "";
    for (char& c : text)
        if (c == '|') c = '\0';
    return text;
}

// One entry per codec: its description and its patterns, each ended by NUL.
void AppendCodecEntries(const Gdiplus::CqpImageCodecs& codecs, std::u16string& entries) {
    for (UINT i = 0; i < codecs.Count(); ++i) {
        const Gdiplus::ImageCodecInfo& codec = codecs.Entry(i);
        if (codec.FormatDescription) entries += codec.FormatDescription;
        entries += u'\0';
        if (codec.FilenameExtension) entries += codec.FilenameExtension;
        entries += u'\0';
    }
}

} // namespace

// --- CQFFileDialog

CQFFileDialog::CQFFileDialog(BOOL open, LPCSTR defaultExtension, LPCSTR fileName, DWORD flags, LPCSTR filter,
                             CWnd* parent)
    : CCommonDialog(parent), open_(open ? 1 : 0), fileBuffer_(new char[kFileBufferSize]()) {
    m_nIDHelp = open ? AFX_IDD_FILEOPEN : AFX_IDD_FILESAVE;
    // Version 4.10 passes the first test and fails the other two, so it gets 76; 4.90 and 5.0 get
    // 88. The system judges the record by this size, so it must match what that version knows.
    const bool before5 =
        IsWindowsVersionAtLeast(4, 0) && !IsWindowsVersionAtLeast(4, 90) && !IsWindowsVersionAtLeast(5, 0);
    ofn_.lStructSize = before5 ? kRecordSizeBefore5 : kRecordSize;
    ofn_.lpstrFile = fileBuffer_.get();
    ofn_.nMaxFile = kFileBufferSize;
    // The title buffer lies inside this object, so the record is valid only while the object stays
    // at its address.
    ofn_.lpstrFileTitle = fileTitle_;
    ofn_.nMaxFileTitle = kFileTitleSize;
    // The record keeps the caller's pointer, not a copy: the extension text must live until the
    // dialog has run.
    ofn_.lpstrDefExt = defaultExtension;
    ofn_.hInstance = AfxGetResourceHandle();
    ofn_.lpfnHook = AfxCommDlgProc;
    // The hook and the explorer style together make the system send the CDN_ notifications that
    // OnNotify handles. Without them neither the preview nor OnFileNameOK would come into play.
    ofn_.Flags = flags | OFN_ENABLESIZING | OFN_EXPLORER | OFN_ENABLEHOOK;
    // The buffer starts zeroed and at most 92158 characters are copied, so two NULs remain even
    // after the longest name.
    if (fileName) std::strncpy(fileBuffer_.get(), fileName, kFileBufferSize - 2);
    // The caller's text ends in "||" or not at all: the entries alone, then the final NUL.
    constructionFilter_ = BarsToNuls(filter);
    // "A|*.a||" arrives here as "A", NUL, "*.a", NUL, NUL. The loop takes both end NULs off and
    // one is put back below, so that Run can append further entries directly behind it.
    while (!constructionFilter_.empty() && constructionFilter_.back() == '\0')
        constructionFilter_.pop_back();
    if (!constructionFilter_.empty()) {
        constructionFilter_ += '\0';
        SetFilter(constructionFilter_);
    }
}

CQFFileDialog::~CQFFileDialog() = default;

void CQFFileDialog::SetFilter(std::string filter) {
    // The text is moved into the member before the record points at it, because the system reads
    // it later, when the dialog opens. Changing filter_ without going through this method would
    // leave lpstrFilter pointing at old storage.
    filter_ = std::move(filter);
    if (filter_.empty()) {
        ofn_.lpstrFilter = nullptr;
        return;
    }
    // Closes the last pattern when the caller left it open; a list that already ends in NUL stays
    // as it is.
    if (filter_.back() != '\0') filter_ += '\0';
    // c_str() adds the second NUL that ends the list.
    ofn_.lpstrFilter = filter_.c_str();
}

// Does by hand what the class library does around a common dialog: it finds and disables the
// owner, hands this object to the hook, runs the dialog and then undoes these steps. BeforeRun
// must come before the system call because it sets the initial folder in the record.
INT_PTR CQFFileDialog::DoModal() {
    // The buffer ends in two NULs after the initial name.
    char* buffer = fileBuffer_.get();
    // The length is capped at 92159, so at least the last byte is cleared. Clearing the rest also
    // removes names that an earlier run left behind the first NUL.
    const size_t length = strnlen(buffer, kFileBufferSize - 1);
    std::memset(buffer + length, 0, kFileBufferSize - length);

    HWND focus = ::GetFocus();
    ofn_.hwndOwner = PreModal();
    AfxUnhookWindowCreate();
    // Remembers whether the owner was enabled, so that an owner which was already disabled is not
    // enabled afterwards.
    const bool disabled = ofn_.hwndOwner && ::IsWindowEnabled(ofn_.hwndOwner);
    if (disabled) ::EnableWindow(ofn_.hwndOwner, FALSE);
    _AFX_THREAD_STATE* state = AfxGetThreadState();
    // AfxCommDlgProc attaches the new dialog window to the object found here. It is cleared after
    // the run so that a later window is not attached to this dialog by mistake.
    state->m_pAlternateWndInit = this;

    BeforeRun();
    const BOOL chosen = open_ ? GetOpenFileNameA(&ofn_) : GetSaveFileNameA(&ofn_);
    const int32_t result = chosen ? IDOK : IDCANCEL;
    AfterRun(result);

    state->m_pAlternateWndInit = nullptr;
    // The owner is enabled before the focus goes back, since a window cannot take the focus while
    // it or its parent is disabled.
    if (disabled) ::EnableWindow(ofn_.hwndOwner, TRUE);
    if (focus && ::IsWindow(focus)) ::SetFocus(focus);
    PostModal();
    return result;
}

// The plain dialog has no entries of its own to build, so the flag has no effect here;
// CQFViewerFileDialog uses it.
int32_t CQFFileDialog::Run(bool) {
    return static_cast<int32_t>(DoModal());
}

int32_t CQFFileDialog::OnShareViolation(const char*) {
    // Zero leaves the sharing warning to the system.
    return 0;
}
bool CQFFileDialog::OnFileNameOK() {
    return false;
}
void CQFFileDialog::OnLBSelChangedNotify(UINT, UINT, UINT) {}

void CQFFileDialog::OnInitDone() {
    // With the explorer style this object's window is a child inside the system's dialog, so it is
    // the parent that gets centred.
    if (CWnd* frame = GetParent()) frame->CenterWindow();
}

void CQFFileDialog::OnFileNameChange() {}
void CQFFileDialog::OnFolderChange() {}
void CQFFileDialog::OnTypeChange() {}

int32_t CQFFileDialog::GetFileCategoryId() {
    return 0;
}

std::string CQFFileDialog::CategoryKey() {
    // A category set from outside wins over the virtual one. An empty answer, for category 0 or
    // with the feature off, switches off both reading and writing of the remembered file.
    const int32_t category = fileCategory_ ? fileCategory_ : GetFileCategoryId();
    if (category == 0) return {};
    const int32_t feature = kFeatureRememberFolders;
    if (!IsFeatureEnabled(&feature)) return {};
    return ResourceText(static_cast<UINT>(category));
}

void CQFFileDialog::BeforeRun() {
    const std::string key = CategoryKey();
    CWinApp* app = AfxGetApp();
    if (key.empty() || !app) return;
    const std::string folder = static_cast<LPCSTR>(app->GetProfileString(kCategorySection, key.c_str(), ""));
    if (folder.empty()) return;
    // What is remembered is the chosen file; the dialog starts in its folder.
    initialFolder_ = folder;
    // A remembered "C:\pics\old\a.png" is no folder, so it is cut at the last slash to
    // "C:\pics\old". A text that names a folder is used whole, and so is one without a slash.
    if (!IsDirectory(folder.c_str())) {
        const size_t slash = folder.find_last_of("/\\");
        if (slash != std::string::npos) initialFolder_ = folder.substr(0, slash);
    }
    // The record points into the member, which therefore has to outlive this method; a local
    // string would be gone when the system reads it.
    ofn_.lpstrInitialDir = initialFolder_.c_str();
}

void CQFFileDialog::AfterRun(int32_t result) {
    // A cancelled or failed run leaves the remembered file as it was.
    if (result != IDOK) return;
    const std::string key = CategoryKey();
    CWinApp* app = AfxGetApp();
    if (key.empty() || !app) return;
    app->WriteProfileString(kCategorySection, key.c_str(), GetCurrentPath().c_str());
}

std::string CQFFileDialog::GetCurrentPath() const {
    // While the window exists its frame is asked, otherwise the buffer that the system filled on
    // OK is read. AfterRun relies on the second way.
    CWnd* frame = m_hWnd ? GetParent() : nullptr;
    if (frame) {
        char text[MAX_PATH] = {};
        frame->SendMessage(CDM_GETSPEC, sizeof text, reinterpret_cast<LPARAM>(text));
        // An empty name box answers empty before the full path is asked for, so that callers can
        // take an empty text as "nothing chosen".
        if (!*text) return {};
        char path[MAX_PATH] = {};
        frame->SendMessage(CDM_GETFILEPATH, sizeof path, reinterpret_cast<LPARAM>(path));
        return path;
    }
    return std::string(fileBuffer_.get(), strnlen(fileBuffer_.get(), kFileBufferSize));
}

BOOL CQFFileDialog::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    // The base class gets the notification first, and what it handles does not reach the virtual
    // methods. *pResult is the dialog's answer to the system, while the return value only says
    // whether the notification was handled.
    if (CCommonDialog::OnNotify(wParam, lParam, pResult)) return TRUE;
    const auto* n = reinterpret_cast<const OFNOTIFYA*>(lParam);
    *pResult = 0;
    switch (n->hdr.code) {
    case CDN_TYPECHANGE:
        OnTypeChange();
        return TRUE;
    case CDN_FILEOK:
        *pResult = OnFileNameOK() ? 1 : 0;
        return TRUE;
    case CDN_HELP:
        // The help command, else the class library's help for the dialog.
        if (!OnCmdMsg(IDHELP, CN_COMMAND, nullptr, nullptr)) SendMessage(WM_COMMANDHELP, 0, 0);
        return TRUE;
    case CDN_SHAREVIOLATION:
        *pResult = OnShareViolation(n->pszFile);
        return TRUE;
    case CDN_FOLDERCHANGE:
        OnFolderChange();
        return TRUE;
    case CDN_SELCHANGE:
        OnFileNameChange();
        return TRUE;
    // The system sends this once it has finished arranging its controls, so a preview made in
    // OnInitDone finds the final sizes.
    case CDN_INITDONE:
        OnInitDone();
        return TRUE;
    default:
        return FALSE;
    }
}

// --- CQFViewerFileDialog

CQFViewerFileDialog::CQFViewerFileDialog(BOOL open, LPCSTR defaultExtension, LPCSTR fileName, DWORD flags,
                                         LPCSTR filter, CWnd* parent, UINT templateId, UINT previewId)
    : CQFFileDialog(open, defaultExtension, fileName, flags | OFN_EXPLORER | OFN_ENABLETEMPLATE, filter,
                    parent),
      previewId_(previewId) {
    LPCSTR name = MAKEINTRESOURCEA(static_cast<WORD>(templateId));
    GetOFN().lpTemplateName = name;
    // The base constructor set the general resource module; the template may sit in another
    // library, so the module that really holds it replaces that one.
    GetOFN().hInstance = AfxFindResourceHandle(name, RT_DIALOG);
}

CQFViewerFileDialog::~CQFViewerFileDialog() {
    delete preview_;
}

int32_t CQFViewerFileDialog::Run(bool buildFilter) {
    if (buildFilter) {
        // Starts from the filter given at construction, not from the current one. A second Run
        // therefore rebuilds the list instead of appending the same entries again.
        std::string filter = constructionFilter_;
        if (IsOpenDialog())
            AppendFilter(filter);
        else
            AppendSaveFilter(filter);
        if (IsOpenDialog() && WantsAllFilesEntry()) {
            filter += ResourceText(IDS_FILTER_ALL_FILES);
            filter += '\0';
            filter += "*.*";
            filter += '\0';
        }
        SetFilter(std::move(filter));
    }
    return static_cast<int32_t>(DoModal());
}

// Runs once per opening. The preview object takes over the template's control, and LayoutPreview
// follows only when that worked. OnInitPreview comes last and in all cases, so overrides must
// allow for a missing preview or one without a window.
void CQFViewerFileDialog::OnInitDone() {
    CQFFileDialog::OnInitDone();
    if (previewId_) {
        CWnd* made = CreatePreviewWindow();
        // On a second run the preview of the first one is still held; its window, if any, goes
        // before the object.
        if (preview_) {
            if (preview_->m_hWnd) preview_->DestroyWindow();
            delete preview_;
        }
        preview_ = made;
        if (preview_ && GetDlgItem(static_cast<int>(previewId_)) &&
            preview_->SubclassDlgItem(previewId_, this))
            LayoutPreview();
    }
    OnInitPreview();
}

void CQFViewerFileDialog::OnFileNameChange() {
    const std::string path = GetCurrentPath();
    ShowPreview(!path.empty() && IsFileReadable(path.c_str()) ? path.c_str() : "");
}

// --- CQFImageFileDialog

void CQFImageFileDialog::OnInitDone() {
    CQFViewerFileDialog::OnInitDone();
    // The image viewer has no setting of its own to take; the value is kept for derived dialogs.
    (void)imageSetting_;
}

int32_t CQFImageFileDialog::GetFileCategoryId() {
    return IDS_FILE_CATEGORY_IMAGES;
}

void CQFImageFileDialog::AppendFilter(std::string& filter) {
    const Gdiplus::CqpImageDecoders decoders(windowsMetafiles_ ? u"Windows Metafile" : nullptr,
                                             enhancedMetafiles_ ? u"Enhanced Metafile" : nullptr);
    const std::u16string title = platform::base::Utf8ToUtf16(ResourceText(IDS_FILTER_ALL_PICTURES));
    std::u16string entries;
    // The cast is sound because WCHAR and char16_t are both 16 bits wide on Windows.
    decoders.BuildOpenFilter(entries, reinterpret_cast<const WCHAR*>(title.c_str()));
    AppendCodecEntries(decoders, entries);
    filter += Narrow(entries);
}

void CQFImageFileDialog::AppendSaveFilter(std::string& filter) {
    std::u16string entries;
    // Saving gets one entry per encoder and no joint entry.
    AppendCodecEntries(Gdiplus::CqpImageEncoders(), entries);
    filter += Narrow(entries);
}

CWnd* CQFImageFileDialog::CreatePreviewWindow() {
    return new CQFImageViewer(true);
}

CQFImageViewer* CQFImageFileDialog::GetImageViewer() const {
    // Null when no preview has been made yet or when a derived dialog made a different kind of
    // window.
    return dynamic_cast<CQFImageViewer*>(GetPreviewWindow());
}

bool CQFImageFileDialog::ShowPreview(const char* path) {
    CQFImageViewer* viewer = GetImageViewer();
    return viewer && viewer->LoadFromFile(path);
}

// --- CQFTextureFileDialog

namespace {

std::string TextureReferenceToPath(LPCSTR fileName) {
    std::string name = fileName ? fileName : "";
    const size_t mark = name.find('>');
    // "wood>oak.png" becomes "wood\oak.png"; any further mark is left alone.
    if (mark != std::string::npos) name[mark] = '\\';
    return name;
}

} // namespace

// The converted name is a temporary that lives until the base constructor returns. That is long
// enough, because the name is copied into the file buffer there. A null name stays null and leaves
// the buffer empty.
CQFTextureFileDialog::CQFTextureFileDialog(BOOL open, LPCSTR defaultExtension, LPCSTR fileName, DWORD flags,
                                           LPCSTR filter, CWnd* parent, UINT templateId, UINT previewId,
                                           LPCSTR textureName)
    : CQFImageFileDialog(open, defaultExtension,
                         fileName ? TextureReferenceToPath(fileName).c_str() : nullptr, flags, filter, parent,
                         templateId, previewId),
      textureName_(textureName ? textureName : "") {}

int32_t CQFTextureFileDialog::GetFileCategoryId() {
    return IDS_FILE_CATEGORY_TEXTURES;
}

bool CQFTextureFileDialog::GetResult(std::string& path, std::string& name, bool resolve) {
    const std::string current = GetCurrentPath();
    if (current.empty()) return false;
    path = current;
    // "C:\tex\oak.png" gives the name "oak.png"; a path without a slash is its own name.
    const size_t slash = current.find_last_of("/\\");
    name = slash == std::string::npos ? current : current.substr(slash + 1);
    if (resolve) {
        // The engine keeps a texture under the name it was loaded by, so a texture that loads
        // leaves both texts as they are.
        Texture_* texture = nullptr;
        // The load is a trial, so the reference it hands out is released at once.
        if (SUCCEEDED(LoadTexture(current.c_str(), nullptr, &texture)) && texture) QVReleaseTexture(&texture);
    }
    return true;
}

namespace {
// The framework application's texture dialog: templates 2036 (dialog) and 2038 (preview).
CQFTextureFileDialog* MakeTextureFileDialog(BOOL open, LPCSTR fileName, DWORD flags, CWnd* parent,
                                            LPCSTR textureName) {
    return new CQFTextureFileDialog(open, nullptr, fileName, flags, nullptr, parent, 2036, 2038, textureName);
}
// Set while static objects are initialised, so the maker is in place before the application runs.
// The comma expression yields true, which lets the assignment sit in an initialiser.
const bool kTextureDialogMaker = (framework::app::Makers().textureFileDialog = &MakeTextureFileDialog, true);
} // namespace
