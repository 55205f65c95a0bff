// A running framework application with a started engine for the material selector's tests, a
// viewer control served from the test program itself, and a way to script the modal dialog.
#pragma once

#include "converter/matselector/matsel_dialog.h"
#include "converter/matselector/matselector.h"
#include "tests/framework/dialogs/dialog_fixture.h"

#include <functional>
#include <vector>

namespace matseltest {

class SelectorTest : public dlgtest::RunningApp {
protected:
    SelectorTest();
    ~SelectorTest() override;

    // Serves the viewer control from the linked-in control class and registers the creator.
    void UseViewerControl();
    // Runs the script once the selector dialog's modal loop starts; the script ends the dialog.
    void OnDialog(std::function<void(CMatSelectorMainDlg&)> script);
    // Ends the open dialog with OK or Cancel.
    static void Press(CMatSelectorMainDlg& dialog, UINT command);

    bool engineStarted_ = false;
};

// A record of the defaults with the given diffuse colour.
MaterialRecord* NewRecord(float red, float green, float blue);

} // namespace matseltest
