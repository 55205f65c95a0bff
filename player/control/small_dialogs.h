// The viewer control's small modal dialogs: the about box (133), the background (213), the
// display-problem notice (1310), the object address of the HTML code (248) and the general
// settings (154). Each runs modally over its owner and answers IDOK or IDCANCEL (-1 when the
// dialog could not be made). The property pages (111, 112) are in property_pages.h.
#pragma once

#include "platform/atl/window.h"
#include "platform/comdlg32/commdlg.h"
#include "player/control/interfaces.h"
#include "player/control/url_button.h"

#include <memory>
#include <string>

namespace player {

// Templates and control ids (player/wq5Player/small_dialogs.rc).
inline constexpr WORD kDialogAbout = 133, kDialogBackground = 213, kDialogDegradedDisplay = 1310,
                      kDialogEditUrl = 248, kDialogGeneralSettings = 154;
inline constexpr int kAboutPicture = 216, kAboutMakerName = 252, kAboutMakerAddress = 214;
inline constexpr int kBackTransparent = 209, kBackMonochrome = 210, kBackPicture = 211, kBackTiled = 212,
                     kBackOffsetLabel = 230, kBackOffsetXLabel = 231, kBackOffsetYLabel = 232,
                     kBackOffsetX = 228, kBackOffsetY = 229, kBackSelectColour = 215, kBackLoadImage = 227;
inline constexpr int kDegradedDoNotShow = 1311, kDegradedShowIcon = 1312, kDegradedIcon = 1313;
inline constexpr int kEditUrlText = 234;
inline constexpr int kSettingsTexturePath = 201, kSettingsBrowseTexturePath = 215,
                     kSettingsSaveWithDocument = 217, kSettingsAutoSave = 218, kSettingsObjectPath = 202,
                     kSettingsBrowseObjectPath = 216, kSettingsLanguageMenu = 1315;
// The picture of the display-problem icon (resource "IMAGE" 1314, a PNG) and the about box's
// picture (bitmap 216) and cursors.
inline constexpr WORD kDegradedIconImage = 1314, kAboutBitmap = 216, kAboutCursor = 252,
                      kAboutDragCursor = 255;
// The maker's name on the about box's link.
inline constexpr char kMakerName[] = "Halvik";
inline constexpr COLORREF kAboutLinkColour = 0xE06000, kAboutLinkHoverColour = 0x800080;

// The texts of the dialogs and pages.
enum SmallDialogStringId : unsigned {
    kStringOptionsTitle = 107,        // "Options"
    kStringOptionsDescription = 109,  // "Path settings for the wq5 player"
    kStringPathsTitle = 117,          // "Path"
    kStringPathsDescription = 118,    // "WQ5-Player options"
    kStringLoadBackgroundTitle = 136, // "Load background image"
    kStringLoadBackgroundFilter = 137,
    kStringFirstDisplayMode = 138, // 138 to 143: display modes 0 to 5
    kStringSelectObjectPath = 1287,
};

// "Info": the version, the maker's links; a clicked link ends it with IDCANCEL.
INT_PTR ShowAboutDialog(HWND owner);

// "Background": edits BackColor, BackStyle, BackPictureURL, BackPicMode and the offsets of the
// control; OK writes them back, Cancel writes nothing.
INT_PTR ShowBackgroundDialog(HWND owner, IWQ5Player* control);

// "Display Problem": the settings DlgOnDegradedDisplay and IndicateDegradedDisplay.
INT_PTR ShowDegradedDisplayDialog(HWND owner);

// "HTML source code copied": OK replaces *url (freeing the old text) by the edit's text.
INT_PTR ShowEditUrlDialog(HWND owner, BSTR* url);
// The same over text in the thread code page, as the HTML code asks for its object address.
bool AskObjectAddress(HWND owner, std::string& address);

// "wq5 Player: General Settings": the paths, AutoSave, SaveFilesWithDocument, LanguageMenu and
// the control's TexturePath.
INT_PTR ShowGeneralSettingsDialog(HWND owner, IWQ5Player* control);

// The shell's folder browser, file-system folders only, starting at path; false when cancelled
// (further_members.cpp).
bool BrowseForFolder(HWND owner, const std::string& title, std::string& path);

// The open or save dialog's record as the control's file dialogs fill it alike: the owner, the
// NUL-separated filter with its first entry chosen, the file buffer and the title; the caller
// adds the flags and the rest. filter, file and title must outlive the dialog.
OPENFILENAMEA FileDialogRecord(HWND owner, const std::string& filter, char (&file)[MAX_PATH],
                               const std::string& title);

// The OK and Cancel buttons of a dialog that only closes on them: IDOK runs keep, then ends the
// dialog with IDOK; IDCANCEL ends it with IDCANCEL; false for any other command.
template <class Keep> bool CloseOnOkOrCancel(platform::atl::CDialogImpl& dialog, int id, Keep&& keep) {
    if (id == IDOK) {
        keep();
        dialog.EndDialog(IDOK);
        return true;
    }
    if (id == IDCANCEL) {
        dialog.EndDialog(IDCANCEL);
        return true;
    }
    return false;
}

// The dialog classes behind the functions above.

// A dialog painted on white, as the about box and the address dialog are.
class CWhiteDialog : public platform::atl::CDialogImpl {
protected:
    using CDialogImpl::CDialogImpl;
    // The white answer to the colour messages; false for any other message.
    static bool WhiteBackground(UINT message, LRESULT& result);
};

class CAboutDlg final : public CWhiteDialog {
public:
    CAboutDlg();
    ~CAboutDlg() override;
    bool ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;

    bool Dragging() const { return dragging_; }
    CUrlButton& AddressLink() { return address_; }
    CUrlButton& NameLink() { return name_; }

private:
    void PlaceLink(CUrlButton& link, int placeholder, const std::string& text, const std::string& address);

    HCURSOR normal_ = nullptr, dragCursor_ = nullptr;
    HBITMAP picture_ = nullptr;
    bool dragging_ = false;
    CUrlButton address_, name_;
};

class CBackGroundDlg final : public platform::atl::CDialogImpl {
public:
    explicit CBackGroundDlg(IWQ5Player* control);
    ~CBackGroundDlg() override;
    // The modal run; after OK the choices go to the control.
    INT_PTR Run(HWND owner);
    bool ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;

private:
    struct Choice {
        bool transparent = false, monochrome = false, picture = false, tiled = false;
        std::string offsetX, offsetY;
    };
    void Initialise();
    void EnableOffsets(bool enable);
    void SelectColour();
    void LoadImage();
    void Write(const Choice& choice);

    IWQ5Player* control_;
    OLE_COLOR colour_ = 0;
    bool colourChanged_ = false;
    std::string picture_; // the control's picture address, empty for none
    bool transparent_ = false, tiled_ = false;
    LONG offsetX_ = 0, offsetY_ = 0;
    std::string newPicture_; // a file chosen here
    Choice choice_;
};

class CBadGADlg final : public platform::atl::CDialogImpl {
public:
    CBadGADlg();
    ~CBadGADlg() override;
    // The notice as the control shows it by itself, not at the user's asking: where nobody can
    // answer it (no display, or a script that leaves it open) it ends with IDCANCEL instead of
    // waiting, as the system's own dialogs do.
    INT_PTR RunUnattended(HWND owner);
    bool ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;

private:
    HBITMAP icon_ = nullptr;
};

class CEditUrlDlg final : public CWhiteDialog {
public:
    explicit CEditUrlDlg(BSTR* url);
    bool ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;

private:
    BSTR* url_;
};

class CGeneralSettingsDlg final : public platform::atl::CDialogImpl {
public:
    explicit CGeneralSettingsDlg(IWQ5Player* control);
    ~CGeneralSettingsDlg() override;
    bool ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;

private:
    void Initialise();
    void Accept();
    void Cancel();

    IWQ5Player* control_;
    BSTR texturePathBefore_ = nullptr; // the control's, restored by Cancel after a browse
    bool browsed_ = false;
};

} // namespace player
