// The expression scope that framework dialogs hand to their bound controls with every exchange:
// named values and functions that edit fields evaluate expressions in. The application keeps one
// default scope for dialogs made without their own.
#pragma once

#include "framework/expr/scope.h"

// The application's scope with one reference added for the caller; null without an application.
// Made on first use and kept until the process ends.
CQBScope* GetDefaultScope();
