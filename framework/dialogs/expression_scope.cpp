#include "framework/dialogs/expression_scope.h"

#include "framework/app/qf_winapp.h"

ULONG CQBScope::AddRef() {
    return ++references_;
}

ULONG CQBScope::Release() {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
}

CQBScope* GetDefaultScope() {
    if (!GetQFApp()) return nullptr;
    // The application's own reference is never given back.
    static CQBScope* const scope = new CQBScope;
    scope->AddRef();
    return scope;
}
