// The small modal dialogs of the viewer control: about, background, display problem, object
// address and general settings.
#include "player/control/small_dialogs.h"

#include "platform/com/stream.h"
#include "platform/comdlg32/commdlg.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/olecolor.h"
#include "platform/gdiplus/flat.h"
#include "platform/user32/dialog_template.h"
#include "platform/user32/dialogs.h"
#include "platform/win32/text.h"
#include "player/control/control.h"
#include "player/control/settings.h"
#include "player/control/strings.h"
#include "player/control/text_outputs.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace player {

namespace {

// Texts are read with at most this many characters.
constexpr int kMaxText = 1024;
// The offsets are read with at most this many.
constexpr int kMaxOffsetText = 25;

// The buffer has one character more than the limit, because the API counts the terminating NUL in
// the size it is given: limit 25 makes a 26-byte buffer. The returned count leaves the NUL out, so
// the resize trims the string to the real text. An empty or missing control gives 0 and so an
// empty string.
std::string ItemText(HWND dialog, int id, int limit) {
    std::string text(static_cast<size_t>(limit) + 1, '\0');
    const UINT length = GetDlgItemTextA(dialog, id, text.data(), limit + 1);
    text.resize(length);
    return text;
}

// The whole text of a control, however long: an address typed or kept in the dialog is never cut.
std::string WholeItemText(HWND dialog, int id) {
    HWND item = GetDlgItem(dialog, id);
    if (!item) return {};
    // The reported length may be larger than the text, notably with double-byte characters, so it
    // serves just to size the buffer. The count from GetWindowTextA sets the final length.
    const int length = GetWindowTextLengthA(item);
    if (length <= 0) return {};
    std::string text(static_cast<size_t>(length) + 1, '\0');
    text.resize(static_cast<size_t>(GetWindowTextA(item, text.data(), length + 1)));
    return text;
}

// The indeterminate state of a three-state box counts as not checked.
bool Checked(HWND dialog, int id) {
    return IsDlgButtonChecked(dialog, id) == BST_CHECKED;
}

void Check(HWND dialog, int id, bool checked) {
    CheckDlgButton(dialog, id, checked ? BST_CHECKED : BST_UNCHECKED);
}

void Enable(HWND dialog, int id, bool enable) {
    if (HWND item = GetDlgItem(dialog, id)) EnableWindow(item, enable ? TRUE : FALSE);
}

// A decimal number as the C library reads one: leading blanks, a sign, digits; anything else
// reads as 0, and a number beyond LONG stops at its end.
LONG ReadNumber(const std::string& text) {
    // Parsed as 64 bits first, since LONG has 32 on Windows and needs the clamp below:
    // "3000000000" gives 2147483647, "-12px" gives -12 and an empty text gives 0. strtoll itself
    // stops at the ends of its own range.
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    return static_cast<LONG>(
        std::clamp<long long>(value, std::numeric_limits<LONG>::min(), std::numeric_limits<LONG>::max()));
}

// A null BSTR is a valid empty string by COM convention, so it is answered here and FromBstr gets
// none.
std::string Text(BSTR value) {
    return value ? FromBstr(value) : std::string();
}

// The web address of the maker's site (string 133 carries it without a scheme).
std::string MakerAddress() {
    const std::string address = ControlString(kStringMakerAddress);
    return address.find("://") == std::string::npos ? "http://" + address : address;
}

// A filter string with "|" between its parts, as the open dialog takes it: NUL between them,
// the second byte of a double-byte character left alone.
std::string FilterParts(const std::string& filter) {
    std::string parts = filter;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (IsDBCSLeadByte(static_cast<BYTE>(parts[i]))) {
            // Steps onto the trail byte, and the loop's own increment then moves past it. A trail
            // byte can have the same value as "|", and replacing it would split the character and
            // the filter.
            ++i;
            continue;
        }
        if (parts[i] == '|') parts[i] = '\0';
    }
    // The dialog takes a filter list that ends in two NULs. This one is the first and the string's
    // own terminator, reached through c_str(), is the second: "A|*.a" becomes A, NUL, *.a, NUL,
    // NUL.
    parts.push_back('\0');
    return parts;
}

// The "IMAGE" resource decoded by GDI+, as a bitmap on the button face; null when the library
// carries none or GDI+ cannot read it.
HBITMAP DecodeModuleImage(WORD id) {
    // The caller owns the returned bitmap and must free it with DeleteObject. Each failure on the
    // way leaves the result null, and the stream is released on every path after its creation.
    const std::span<const BYTE> bytes = LoadModuleImage(id);
    if (bytes.empty()) return nullptr;
    IStream* stream = nullptr;
    // TRUE ties the memory block to the stream, so the final Release frees both.
    if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, &stream)) || !stream) return nullptr;
    HBITMAP bitmap = nullptr;
    ULONG written = 0;
    LARGE_INTEGER zero{};
    // Writing leaves the stream position at the end, so it has to go back to the start before GDI+
    // reads. A short write counts as a failure, because the image would be incomplete.
    if (SUCCEEDED(stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written)) &&
        written == bytes.size() && SUCCEEDED(stream->Seek(zero, STREAM_SEEK_SET, nullptr))) {
        using namespace Gdiplus::DllExports;
        Gdiplus::GpBitmap* decoded = nullptr;
        if (GdipCreateBitmapFromStream(stream, &decoded) == Gdiplus::Ok && decoded) {
            const COLORREF face = GetSysColor(COLOR_BTNFACE);
            // COLORREF keeps red in the lowest byte while ARGB keeps blue there, so the channels
            // are reassembled one by one. Red 1, green 2, blue 3 is 0x00030201 as COLORREF and
            // becomes 0xFF010203 here, with full opacity. This colour shows through where the
            // picture is transparent.
            const Gdiplus::ARGB background =
                0xFF000000u | (GetRValue(face) << 16) | (GetGValue(face) << 8) | GetBValue(face);
            if (GdipCreateHBITMAPFromBitmap(decoded, &bitmap, background) != Gdiplus::Ok) bitmap = nullptr;
            // Disposed before the stream is released below, since GDI+ may still read from the
            // stream as long as the decoded image lives.
            GdipDisposeImage(reinterpret_cast<Gdiplus::GpImage*>(decoded));
        }
    }
    stream->Release();
    return bitmap;
}

} // namespace

// The record stores bare pointers into the arguments and copies no text, so a temporary string
// passed as filter or title would dangle as soon as the call returns.
OPENFILENAMEA FileDialogRecord(HWND owner, const std::string& filter, char (&file)[MAX_PATH],
                               const std::string& title) {
    OPENFILENAMEA dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = filter.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = file;
    // The parameter is a reference to the array, so sizeof gives the full MAX_PATH bytes. With a
    // plain pointer parameter it would give the size of a pointer.
    dialog.nMaxFile = sizeof file;
    dialog.lpstrTitle = title.c_str();
    return dialog;
}

// --- White dialogs

bool CWhiteDialog::WhiteBackground(UINT message, LRESULT& result) {
    // Static controls ask their parent for a brush with their own message, so both are answered;
    // otherwise labels would stand as grey boxes on the white dialog. The brush is a stock object,
    // which nobody has to delete.
    if (message != WM_CTLCOLORDLG && message != WM_CTLCOLORSTATIC) return false;
    result = reinterpret_cast<LRESULT>(GetStockObject(WHITE_BRUSH));
    return true;
}

// --- About

CAboutDlg::CAboutDlg() : CWhiteDialog(kDialogAbout) {}

// The static control merely displays the bitmap, so the dialog object keeps ownership and frees it
// here. The cursors come from LoadCursorA, which hands out shared ones that must not be destroyed.
CAboutDlg::~CAboutDlg() {
    if (picture_) DeleteObject(picture_);
}

// Puts a live link exactly where the template has a placeholder control, so the layout stays in
// the resource. A template without that control simply gets no link.
void CAboutDlg::PlaceLink(CUrlButton& link, int placeholder, const std::string& text,
                          const std::string& address) {
    HWND item = GetDlgItem(m_hWnd, placeholder);
    if (!item) return;
    RECT place{};
    GetWindowRect(item, &place);
    // GetWindowRect answers in screen coordinates, but a child window is placed in its parent's
    // client coordinates. The count of 2 converts the rectangle as its two corner points.
    MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&place), 2);
    link.Create(m_hWnd, place, text.c_str(), WS_CHILD | WS_VISIBLE);
    // The dialog's window goes along as the one to notify; the click comes back as
    // kMessageLinkClicked and closes the box.
    link.SetTarget(text, address, m_hWnd);
    link.SetNormalColour(kAboutLinkColour);
    link.SetHoverColour(kAboutLinkHoverColour);
}

// The colour messages are answered first. A return of true means the message is handled with the
// answer in result, false leaves it to the default handling.
bool CAboutDlg::ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
    if (WhiteBackground(message, result)) return true;
    switch (message) {
    case WM_INITDIALOG: {
        const HMODULE module = ControlResourceModule();
        normal_ = LoadCursorA(module, MakeIntResource(kAboutCursor));
        dragCursor_ = LoadCursorA(module, MakeIntResource(kAboutDragCursor));
        picture_ = LoadModuleBitmap(kAboutBitmap);
        if (picture_)
            SendDlgItemMessageA(m_hWnd, kAboutPicture, STM_SETIMAGE, IMAGE_BITMAP,
                                reinterpret_cast<LPARAM>(picture_));
        const std::string address = MakerAddress();
        // The link shows the string as it stands in the resource, while its target is the
        // completed address with a scheme. The name link below shares that target.
        PlaceLink(address_, kAboutMakerAddress, ControlString(kStringMakerAddress), address);
        PlaceLink(name_, kAboutMakerName, kMakerName, address);
        result = TRUE;
        return true;
    }
    case WM_NCHITTEST:
        // The whole box is its caption: it is dragged from anywhere.
        dragging_ = false;
        result = HTCAPTION;
        return true;
    case WM_NCLBUTTONDOWN:
        dragging_ = true;
        if (dragCursor_) SetCursor(dragCursor_);
        // The press is noted but left unhandled, so that the default handling still starts the
        // move of the window. Returning true here would stop the dragging.
        return false;
    case WM_SETCURSOR: {
        // The hit test clears the flag and a press on the caption sets it, so the drag cursor
        // lasts from the press until the next hit test. If the wanted cursor failed to load, the
        // default handling picks one.
        HCURSOR cursor = dragging_ ? dragCursor_ : normal_;
        if (!cursor) return false;
        SetCursor(cursor);
        result = TRUE;
        return true;
    }
    case kMessageLinkClicked:
        EndDialog(IDCANCEL);
        return true;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            EndDialog(LOWORD(wParam));
            return true;
        }
        return false;
    default:
        return false;
    }
}

INT_PTR ShowAboutDialog(HWND owner) {
    CAboutDlg dialog;
    return dialog.DoModal(owner);
}

// --- Background

CBackGroundDlg::CBackGroundDlg(IWQ5Player* control) : CDialogImpl(kDialogBackground), control_(control) {
    if (!control_) return;
    control_->AddRef();
    control_->get_BackColor(&colour_);
    BSTR url = nullptr;
    if (SUCCEEDED(control_->get_BackPictureURL(&url))) {
        const std::string text = Text(url);
        // "file://" alone names no file.
        if (!text.empty() && text != "file://") picture_ = text;
    }
    SysFreeString(url);
    wq5BackStyle style{};
    // Style 0 is transparent and, below, mode 2 is tiled; Write uses the same numbers when it
    // sends the choice back.
    if (SUCCEEDED(control_->get_BackStyle(&style))) transparent_ = style == 0;
    wq5BackPicModes mode{};
    if (SUCCEEDED(control_->get_BackPicMode(&mode))) tiled_ = mode == 2;
    control_->get_BackPicOffsetX(&offsetX_);
    control_->get_BackPicOffsetY(&offsetY_);
}

CBackGroundDlg::~CBackGroundDlg() {
    if (control_) control_->Release();
}

// The offsets and their labels are usable just while tiling is the choice. Code that changes the
// radio buttons itself must call this too, because CheckRadioButton sends no click notification.
void CBackGroundDlg::EnableOffsets(bool enable) {
    for (const int id : {kBackOffsetLabel, kBackOffsetXLabel, kBackOffsetYLabel, kBackOffsetX, kBackOffsetY})
        Enable(m_hWnd, id, enable);
}

// Transparent takes precedence over a picture, and a tiled mode counts only when there is a
// picture. With mode 2 but an empty address, the plain colour is checked.
void CBackGroundDlg::Initialise() {
    const bool picture = !picture_.empty();
    int checked = kBackMonochrome;
    if (transparent_)
        checked = kBackTransparent;
    else if (picture && tiled_)
        checked = kBackTiled;
    else if (picture)
        checked = kBackPicture;
    // This call clears every button from the first id to the last and checks one, so the four
    // radio ids must stay consecutive: 209 to 212.
    CheckRadioButton(m_hWnd, kBackTransparent, kBackTiled, checked);
    Enable(m_hWnd, kBackPicture, picture);
    Enable(m_hWnd, kBackTiled, picture);
    SetDlgItemTextA(m_hWnd, kBackOffsetX, std::to_string(offsetX_).c_str());
    SetDlgItemTextA(m_hWnd, kBackOffsetY, std::to_string(offsetY_).c_str());
    EnableOffsets(checked == kBackTiled);
}

void CBackGroundDlg::SelectColour() {
    // The custom colours last as long as the process.
    static COLORREF custom[16] = {};
    COLORREF start = 0;
    // The stored colour may be an index of a system colour, which the colour dialog cannot take,
    // so it is resolved to plain RGB first. If that fails, the dialog starts at black.
    if (FAILED(OleTranslateColor(colour_, nullptr, &start))) start = 0;
    CHOOSECOLORA dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = m_hWnd;
    dialog.rgbResult = start;
    dialog.lpCustColors = custom;
    dialog.Flags = CC_RGBINIT;
    if (!ChooseColorA(&dialog)) return;
    // A COLORREF is also a valid OLE_COLOR, so the result can be stored directly. The flag tells
    // Write to send it; without a pick the control keeps its value, including a system colour
    // index.
    colour_ = dialog.rgbResult;
    colourChanged_ = true;
    CheckRadioButton(m_hWnd, kBackTransparent, kBackTiled, kBackMonochrome);
    EnableOffsets(false);
}

void CBackGroundDlg::LoadImage() {
    const std::string title = ControlString(kStringLoadBackgroundTitle);
    const std::string filter = FilterParts(ControlString(kStringLoadBackgroundFilter));
    // The dialog reads this buffer as the initial file name, so it must start empty; uninitialised
    // bytes would be taken for a name.
    char file[MAX_PATH] = {};
    OPENFILENAMEA dialog = FileDialogRecord(m_hWnd, filter, file, title);
    dialog.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
    if (!GetOpenFileNameA(&dialog)) return;
    // Remembered only: the control hears of the file in Write, after OK. The picture buttons may
    // have been disabled for want of a picture, so they are enabled before one is checked.
    newPicture_ = file;
    Enable(m_hWnd, kBackPicture, true);
    Enable(m_hWnd, kBackTiled, true);
    CheckRadioButton(m_hWnd, kBackTransparent, kBackTiled, kBackPicture);
    EnableOffsets(false);
}

bool CBackGroundDlg::ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
    switch (message) {
    case WM_INITDIALOG:
        Initialise();
        result = TRUE;
        return true;
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        // Filters out other notifications, such as those of the offset edits while the user types.
        // BN_CLICKED is 0, so the commands that Enter and Escape produce also get through.
        if (HIWORD(wParam) != BN_CLICKED) return false;
        if (id >= kBackTransparent && id <= kBackTiled) {
            EnableOffsets(id == kBackTiled);
            return true;
        }
        if (id == kBackSelectColour) {
            SelectColour();
            return true;
        }
        if (id == kBackLoadImage) {
            LoadImage();
            return true;
        }
        // The controls are read while the dialog still exists, because the windows are gone once
        // DoModal returns. The copy in choice_ is what Run hands to Write.
        return CloseOnOkOrCancel(*this, id, [this] {
            choice_.transparent = Checked(m_hWnd, kBackTransparent);
            choice_.monochrome = Checked(m_hWnd, kBackMonochrome);
            choice_.picture = Checked(m_hWnd, kBackPicture);
            choice_.tiled = Checked(m_hWnd, kBackTiled);
            choice_.offsetX = ItemText(m_hWnd, kBackOffsetX, kMaxOffsetText);
            choice_.offsetY = ItemText(m_hWnd, kBackOffsetY, kMaxOffsetText);
        });
    }
    default:
        return false;
    }
}

// Sends the accepted choice to the control. Colour and style are sent only if changed, the picture
// settings and offsets on every OK.
void CBackGroundDlg::Write(const Choice& choice) {
    if (colourChanged_) control_->put_BackColor(colour_);
    if (choice.transparent != transparent_) control_->put_BackStyle(wq5BackStyle(choice.transparent ? 0 : 1));
    const bool picture = choice.picture || choice.tiled;
    BSTR url = nullptr;
    // Neither picture button is checked, so the control's picture address is cleared and its mode
    // goes to 0. This also applies when transparent is chosen.
    if (!picture) {
        ToBstr("", &url);
        control_->put_BackPictureURL(url);
        control_->put_BackPicMode(wq5BackPicModes(0));
    } else if (!newPicture_.empty()) {
        // A picture chosen here counts only while a picture is the choice: "&Monochrome" after
        // "&Load image..." keeps the plain background.
        ToBstr("file://" + newPicture_, &url);
        control_->put_BackPictureURL(url);
        control_->put_BackPicMode(wq5BackPicModes(choice.tiled ? 2 : 1));
    }
    SysFreeString(url);
    // Needed for the case without a new file: switching the existing picture between plain and
    // tiled changes the mode while the address stays as it is.
    if (choice.tiled)
        control_->put_BackPicMode(wq5BackPicModes(2));
    else if (choice.picture)
        control_->put_BackPicMode(wq5BackPicModes(1));
    control_->put_BackPicOffsetX(ReadNumber(choice.offsetX));
    control_->put_BackPicOffsetY(ReadNumber(choice.offsetY));
}

// Nothing is written unless the answer is IDOK, so a cancelled dialog and one that could not be
// made both leave the control untouched.
INT_PTR CBackGroundDlg::Run(HWND owner) {
    if (!control_) return -1;
    const INT_PTR answer = DoModal(owner);
    if (answer == IDOK) Write(choice_);
    return answer;
}

INT_PTR ShowBackgroundDialog(HWND owner, IWQ5Player* control) {
    CBackGroundDlg dialog(control);
    return dialog.Run(owner);
}

// --- Display problem

CBadGADlg::CBadGADlg() : CDialogImpl(kDialogDegradedDisplay) {}

// The bitmap is lent to the button in the dialog, so its owner, this object, deletes it.
CBadGADlg::~CBadGADlg() {
    if (icon_) DeleteObject(icon_);
}

bool CBadGADlg::ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
    switch (message) {
    case WM_INITDIALOG:
        icon_ = DecodeModuleImage(kDegradedIconImage);
        if (icon_)
            SendDlgItemMessageA(m_hWnd, kDegradedIcon, BM_SETIMAGE, IMAGE_BITMAP,
                                reinterpret_cast<LPARAM>(icon_));
        Check(m_hWnd, kDegradedShowIcon, GetSettingIndicateDegradedDisplay() != 0);
        // The box asks the opposite of what the setting stores: setting 0 shows as checked, and a
        // checked box is stored as 0. Both directions must stay inverted together.
        Check(m_hWnd, kDegradedDoNotShow, GetSettingDlgOnDegradedDisplay() == 0);
        result = TRUE;
        return true;
    case WM_COMMAND:
        return CloseOnOkOrCancel(*this, LOWORD(wParam), [this] {
            SetSettingDlgOnDegradedDisplay(Checked(m_hWnd, kDegradedDoNotShow) ? 0 : 1);
            SetSettingIndicateDegradedDisplay(Checked(m_hWnd, kDegradedShowIcon) ? 1 : 0);
        });
    default:
        return false;
    }
}

// Stands in for DoModal: it finds and reads the template itself, then runs it through
// SystemDialogBox with the same dialog procedure. The object travels as the init parameter. The
// result is -1 if the dialog is already open or its template cannot be found or read.
INT_PTR CBadGADlg::RunUnattended(HWND owner) {
    if (m_hWnd) return -1;
    const HINSTANCE module = ModuleInstance();
    HRSRC resource = FindResourceA(module, MakeIntResource(kDialogDegradedDisplay), RT_DIALOG);
    const auto* bytes =
        resource ? static_cast<const uint8_t*>(LockResource(LoadResource(module, resource))) : nullptr;
    platform::user32::DialogTemplate form;
    // The null test must come first, because the size is queried from a resource handle that may
    // be null.
    if (!bytes || !platform::user32::ReadDialogTemplate(bytes, SizeofResource(module, resource), &form))
        return -1;
    return platform::user32::SystemDialogBox(module, form, owner, &CWindowImplBase::DialogProc,
                                             reinterpret_cast<LPARAM>(this), MSGF_DIALOGBOX, IDCANCEL);
}

INT_PTR ShowDegradedDisplayDialog(HWND owner) {
    CBadGADlg dialog;
    return dialog.DoModal(owner);
}

void CPreviewCtrl::ShowDegradedNotice() {
    // The setting is tested before the flag is set, so a notice suppressed by the setting does not
    // use up the one showing and can still appear once the setting is turned on.
    if (degradedNoticeShown_ || !GetSettingDlgOnDegradedDisplay()) return;
    // Set before the dialog runs: its message loop can bring further degraded frames, which would
    // otherwise open a second notice on top of the first.
    degradedNoticeShown_ = true;
    // A degraded frame, not the user, opens it: it must not hold a program nobody answers.
    RunModal([this] {
        CBadGADlg dialog;
        return dialog.RunUnattended(m_hWnd);
    });
}

// --- Object address

CEditUrlDlg::CEditUrlDlg(BSTR* url) : CWhiteDialog(kDialogEditUrl), url_(url) {}

// Edits the caller's BSTR in place. The pointer must therefore stay valid for the whole modal run,
// and the text behind it may be a different allocation afterwards.
bool CEditUrlDlg::ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
    if (WhiteBackground(message, result)) return true;
    switch (message) {
    case WM_INITDIALOG:
        if (url_ && *url_ && **url_) SetDlgItemTextA(m_hWnd, kEditUrlText, FromBstr(*url_).c_str());
        result = TRUE;
        return true;
    case WM_COMMAND:
        return CloseOnOkOrCancel(*this, LOWORD(wParam), [this] {
            if (!url_) return;
            BSTR text = nullptr;
            // The new text is made before the old one is freed, so a failed conversion leaves the
            // caller with its former, still valid string.
            if (SUCCEEDED(ToBstr(WholeItemText(m_hWnd, kEditUrlText), &text))) {
                SysFreeString(*url_);
                *url_ = text;
            }
        });
    default:
        return false;
    }
}

INT_PTR ShowEditUrlDialog(HWND owner, BSTR* url) {
    CEditUrlDlg dialog(url);
    return dialog.DoModal(owner);
}

// Wraps the dialog with a temporary BSTR that is owned here. OK may have replaced it, so it is the
// current pointer that is freed at the end. Unless the answer is IDOK, address keeps its value.
bool AskObjectAddress(HWND owner, std::string& address) {
    BSTR text = nullptr;
    if (FAILED(ToBstr(address, &text))) return false;
    const bool accepted = ShowEditUrlDialog(owner, &text) == IDOK;
    if (accepted) address = Text(text);
    SysFreeString(text);
    return accepted;
}

// --- General settings

CGeneralSettingsDlg::CGeneralSettingsDlg(IWQ5Player* control)
    : CDialogImpl(kDialogGeneralSettings), control_(control) {
    if (control_) control_->AddRef();
}

// The control is held from the constructor to here, so it outlives the modal run. Freeing a null
// string is allowed, as when the path was never fetched.
CGeneralSettingsDlg::~CGeneralSettingsDlg() {
    SysFreeString(texturePathBefore_);
    if (control_) control_->Release();
}

void CGeneralSettingsDlg::Initialise() {
    // The path fetched here has two uses: it fills the edit, and Cancel puts it back after a
    // browse. It must be kept unchanged until the dialog closes.
    if (control_ && SUCCEEDED(control_->get_TexturePath(&texturePathBefore_)))
        SetDlgItemTextA(m_hWnd, kSettingsTexturePath, Text(texturePathBefore_).c_str());
    Check(m_hWnd, kSettingsSaveWithDocument, GetSettingSaveFilesWithDocument() != 0);
    Check(m_hWnd, kSettingsAutoSave, GetSettingAutoSave() != 0);
    Check(m_hWnd, kSettingsLanguageMenu, GetSettingLanguageMenu() != 0);
    SetDlgItemTextA(m_hWnd, kSettingsObjectPath, GetSettingObjectPath());
}

// The edits are read into copies first, cut at 1024 characters. The texture path goes to two
// places, the stored setting and the running control.
void CGeneralSettingsDlg::Accept() {
    const std::string objectPath = ItemText(m_hWnd, kSettingsObjectPath, kMaxText);
    const std::string texturePath = ItemText(m_hWnd, kSettingsTexturePath, kMaxText);
    SetSettingObjectPath(objectPath.c_str());
    SetSettingTexturePath(texturePath.c_str());
    if (control_) {
        BSTR text = nullptr;
        if (SUCCEEDED(ToBstr(texturePath, &text))) control_->put_TexturePath(text);
        SysFreeString(text);
    }
    SetSettingSaveFilesWithDocument(Checked(m_hWnd, kSettingsSaveWithDocument) ? 1 : 0);
    SetSettingAutoSave(Checked(m_hWnd, kSettingsAutoSave) ? 1 : 0);
    SetSettingLanguageMenu(Checked(m_hWnd, kSettingsLanguageMenu) ? 1 : 0);
    EndDialog(IDOK);
}

// The object path needs no undoing, because its browser changes just the text in the edit and the
// setting is stored in Accept.
void CGeneralSettingsDlg::Cancel() {
    // The texture path's browser sets the control's path at once; Cancel takes it back.
    if (browsed_ && control_) control_->put_TexturePath(texturePathBefore_);
    EndDialog(IDCANCEL);
}

bool CGeneralSettingsDlg::ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
    switch (message) {
    case WM_INITDIALOG:
        Initialise();
        result = TRUE;
        return true;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case kSettingsBrowseTexturePath:
            if (HIWORD(wParam) != BN_CLICKED || !control_) return false;
            // Set before the browser opens, since the control's path may change during that call.
            // From here on Cancel restores the former path, even if the user chose no folder.
            browsed_ = true;
            control_->BrowseForTexturePath();
            // The path is read back from the control whatever the browser's outcome, so the edit
            // shows what the control now has. This replaces text typed there but not yet accepted.
            if (BSTR path = nullptr; SUCCEEDED(control_->get_TexturePath(&path))) {
                SetDlgItemTextA(m_hWnd, kSettingsTexturePath, Text(path).c_str());
                SysFreeString(path);
            }
            return true;
        case kSettingsBrowseObjectPath: {
            if (HIWORD(wParam) != BN_CLICKED) return false;
            // The typed text is the browser's starting folder, and the same string receives the
            // choice. If the browser is cancelled, the edit stays as it was.
            std::string path = ItemText(m_hWnd, kSettingsObjectPath, kMaxText);
            if (BrowseForFolder(m_hWnd, ControlString(kStringSelectObjectPath), path))
                SetDlgItemTextA(m_hWnd, kSettingsObjectPath, path.c_str());
            return true;
        }
        case IDOK:
            Accept();
            return true;
        case IDCANCEL:
            Cancel();
            return true;
        default:
            return false;
        }
    default:
        return false;
    }
}

INT_PTR ShowGeneralSettingsDialog(HWND owner, IWQ5Player* control) {
    if (!control) return -1;
    CGeneralSettingsDlg dialog(control);
    return dialog.DoModal(owner);
}

} // namespace player
