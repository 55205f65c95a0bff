// The small modal dialogs of the viewer control.
#include "player/control/small_dialogs.h"

namespace player {

INT_PTR ShowAboutDialog(HWND) {
    return 0;
}
INT_PTR ShowBackgroundDialog(HWND, IWQ5Player*) {
    return 0;
}
INT_PTR ShowDegradedDisplayDialog(HWND) {
    return 0;
}
INT_PTR ShowEditUrlDialog(HWND, BSTR*) {
    return 0;
}
INT_PTR ShowGeneralSettingsDialog(HWND, IWQ5Player*) {
    return 0;
}

} // namespace player
