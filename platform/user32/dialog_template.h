// Dialog templates (RT_DIALOG): the classic DLGTEMPLATE and the extended DLGTEMPLATEEX form, read
// into one record for the dialog manager. Every count, offset and size is checked against the
// bytes given.
#pragma once

#include "platform/base/byte_cursor.h"
#include "platform/user32/user32.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform::user32 {

// A name or an ordinal of a template (menu, class, text).
struct TemplateName {
    bool present = false;
    WORD ordinal = 0; // when not zero, the name is this number
    std::string text; // UTF-8
};

struct DialogItemTemplate {
    DWORD helpId = 0, exStyle = 0, style = 0;
    int16_t x = 0, y = 0, cx = 0, cy = 0;
    DWORD id = 0;
    TemplateName windowClass; // ordinals 0x80 button ... 0x85 combo box
    TemplateName title;
    std::vector<uint8_t> creationData;
};

struct DialogTemplate {
    bool extended = false;
    DWORD helpId = 0, exStyle = 0, style = 0;
    int16_t x = 0, y = 0, cx = 0, cy = 0;
    TemplateName menu, windowClass;
    std::string title;
    bool hasFont = false;
    WORD pointSize = 0, weight = 0;
    BYTE italic = 0, charset = 0;
    std::string face;
    std::vector<DialogItemTemplate> items;
};

// False when the bytes are not a whole template.
bool ReadDialogTemplate(const uint8_t* data, size_t size, DialogTemplate* out);

// A NUL-terminated UTF-16 string of a template (dialog or menu) as UTF-8; false when it does not end
// within the bytes or is longer than any template string can be.
bool ReadTemplateText(platform::base::ByteCursor& in, std::string* out);

// Templates built in code: the frame of a dialog the system shows (a captioned pop-up in the
// 8-point dialog font), and a visible control of a standard class (the ordinals 0x80 button,
// 0x81 edit, 0x82 static, 0x83 list box, 0x85 combo box) at a place in dialog units.
DialogTemplate SystemDialogFrame(const std::string& title, DWORD style, int cx, int cy);
DialogItemTemplate StandardItem(int id, WORD windowClass, DWORD style, const std::string& text, int x, int y,
                                int cx, int cy);

// A modal dialog the system shows itself (message boxes, the common dialogs), made from a template
// record built in code; its loop is told to the modal script as `kind`. On a display outside tests
// a person answers it; otherwise, once the script has left it open with nothing more to do, it
// ends with `unanswered`. -1 when the dialog cannot be made.
INT_PTR SystemDialogBox(HINSTANCE instance, const DialogTemplate& t, HWND owner, DLGPROC proc, LPARAM param,
                        int kind, INT_PTR unanswered);

} // namespace platform::user32
