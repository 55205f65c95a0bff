// What grouping does to a move in progress, until the moving work takes these over.
#include "player/control/control.h"

namespace player {

void CPreviewCtrl::OnChildAddedWhileMoving(int32_t, int32_t) {}

void CPreviewCtrl::OnChildRemovedWhileMoving(int32_t, int32_t) {}

} // namespace player
