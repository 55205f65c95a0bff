// The framework's user-interface and exchange services, created by class name: the menu service
// "iface.menuservice" (the menu of the installation's menu definition and the resource texts of
// its modules), the communication service "iface.commservice" (expressions, the file dialog, the
// working dialog, about, help and message boxes), the CAD assistant's dialog manager
// "iface.cadassistdlgmgr" with its "ConfirmUI" dialog, the script manager "vuredoru.scriptmanager",
// the exchange service "iface.xchgservice" (callbacks, the seamless dialog, the geometric search)
// and the meta option service "iface.metaoptionservice" (creation options of neutral documents).
// Script code runs through the script host, modal dialogs answer from the modal-answer seam
// (script_host.h); every call is journalled as the other framework objects' are.
#pragma once

#include "platform/catalog/api/mz_unknown.h"
#include "platform/catalog/core/framework.h"

#include <span>
#include <string_view>

namespace platform::catalog::core {

// The class name of one of these services, or null.
const char* UiClassName(const mzIIDS& classId);
// All the names UiClassName knows.
std::span<const char* const> UiClassNames();
// A new object of the class (one UiClassName gave).
mzIUnknown* CreateUiObject(std::string_view className);

// Whether the dialog manager has a dialog of the name (at first it has "ConfirmUI" only).
void SetAssistDialog(const char* name, bool available);
// The dictionary the exchange service's last "ExecuteCallback" received, with a reference for the
// caller; null when there was none.
mzIUnknown* LastCallbackArguments();

void ResetUiFramework();

} // namespace platform::catalog::core
