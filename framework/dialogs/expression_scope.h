// The expression scope that framework dialogs hand to their bound controls with every exchange:
// named values and functions that edit fields evaluate expressions in. Reference counted; the
// application keeps one default scope for dialogs made without their own.
#pragma once

#include "platform/win32/base.h"

class CQBScope {
public:
    CQBScope() = default;
    CQBScope(const CQBScope&) = delete;
    CQBScope& operator=(const CQBScope&) = delete;

    virtual ULONG AddRef();
    // Deletes the scope with its last reference.
    virtual ULONG Release();

protected:
    virtual ~CQBScope() = default;

private:
    ULONG references_ = 1;
};

// The application's scope with one reference added for the caller; null without an application.
// Made on first use and kept until the process ends.
CQBScope* GetDefaultScope();
