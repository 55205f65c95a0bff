/*
 * Defines registration functions with empty bodies, so calling them registers nothing.
 */
#include "platform/comctl32/classes.h"
namespace platform::comctl32 {

void RegisterToolTips() {}
void RegisterTrackBar() {}
void RegisterTab() {}
void RegisterUpDown() {}
void RegisterProgress() {}
} // namespace platform::comctl32
