/*
 * Holds the process-wide pointer to the installed toolbar manager, null until one is set.
 */
#include "framework/controls/toolbar/toolbar_manager.h"

namespace {
IQFToolBarManager* g_manager = nullptr;
}

IQFToolBarManager* GetToolBarManager() {
    return g_manager;
}

void SetToolBarManager(IQFToolBarManager* manager) {
    g_manager = manager;
}
