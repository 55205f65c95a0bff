#include "framework/dialogs/expression_scope.h"

#include "framework/app/qf_winapp.h"

CQBScope* GetDefaultScope() {
    if (!GetQFApp()) return nullptr;
    // The application's own reference is never given back.
    static CQBScope* const scope = CreateExpressionScope();
    scope->AddRef();
    return scope;
}
