// What the main frame hears around every add of its multi-dialog container: before the add with
// the arguments (which it may change, or veto the add), after a successful add with the arguments
// the add ran with. The main frame implements it; the container reaches it as the parent frame of
// its docked bar.
#pragma once

#include "framework/dialogs/dialog_container_if.h"

#include <cstdint>

class CWnd;

// The arguments of an add; position is read by the insert operations, anchorId by the tab ones.
struct QFDialogAddArgs {
    CQFDialogFactoryIF* factory = nullptr;
    int position = 0;
    int anchorId = 0;
    int id = 0;
    CWnd* window = nullptr;
    uint32_t flags = 0;
    void* placement = nullptr;
    int titleId = 0;
};

class CQFDialogAddHooks {
public:
    // AddDialog and AddDialogEx; false vetoes the add.
    virtual bool BeforeAddDialog(QFDialogAddArgs* args) = 0;
    // AddDialogAsTab and AddDialogAsTabEx.
    virtual bool BeforeAddDialogAsTab(QFDialogAddArgs* args) = 0;
    // InsertDialog and InsertDialogEx.
    virtual bool BeforeInsertDialog(QFDialogAddArgs* args) = 0;
    virtual void AfterAddDialog(const QFDialogAddArgs& args) = 0;

protected:
    ~CQFDialogAddHooks() = default;
};
