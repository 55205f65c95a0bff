// The viewer control's small modal dialogs: the about box (133), the background (213), the
// display-problem notice (1310), the object address of the HTML code (248) and the general
// settings (154). Each runs modally over its owner and answers IDOK or IDCANCEL (0 when the
// dialog could not be made). The property pages (111, 112) are in property_pages.h.
#pragma once

#include "platform/user32/user32.h"
#include "player/control/interfaces.h"

namespace player {

// "Info": the version, the maker's links; a clicked link ends it with IDCANCEL.
INT_PTR ShowAboutDialog(HWND owner);

// "Background": edits BackColor, BackStyle, BackPictureURL, BackPicMode and the offsets of the
// control; OK writes them back, Cancel writes nothing.
INT_PTR ShowBackgroundDialog(HWND owner, IWQ5Player* control);

// "Display Problem": the settings DlgOnDegradedDisplay and IndicateDegradedDisplay.
INT_PTR ShowDegradedDisplayDialog(HWND owner);

// "HTML source code copied": OK replaces *url (freeing the old text) by the edit's text.
INT_PTR ShowEditUrlDialog(HWND owner, BSTR* url);

// "wq5 Player: General Settings": the paths, AutoSave, SaveFilesWithDocument, LanguageMenu and
// the control's TexturePath.
INT_PTR ShowGeneralSettingsDialog(HWND owner, IWQ5Player* control);

} // namespace player
