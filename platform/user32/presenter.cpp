// The presenter: top-level windows shown on an X display when one is set.
#include "platform/user32/window_table.h"

namespace platform::user32::detail {

void PresenterWindowChanged(HWND) {}

} // namespace platform::user32::detail
