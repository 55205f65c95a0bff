// The plug-in's add-component dialog inside NX, built with NX's block styler from the dialog file
// that the installation names: the user picks one of the part's reference sets and positions a
// manipulator; every Apply inserts the part there as a component of the work assembly.
#pragma once

#include "platform/nxopen/nxopen/base.h"
#include "platform/nxopen/nxopen/ui.h"
#include "plugin/TviaCore/mzcomstring.h"

#include <string>
#include <vector>

namespace NXOpen {
class Session;
} // namespace NXOpen

class NXPlaceDialog {
public:
    // An empty referenceSetName asks for "MODEL". A dialog that could not be created makes Show
    // answer -1.
    NXPlaceDialog(mzComStringC partName, mzComStringC referenceSetName, bool createFlexible);
    ~NXPlaceDialog();
    NXPlaceDialog(const NXPlaceDialog&) = delete;
    NXPlaceDialog& operator=(const NXPlaceDialog&) = delete;

    // NX's response when the user closed the dialog; -1 when it could not be shown.
    int Show();

    // The block-styler callbacks. None lets an exception reach NX: each warns and answers failure.
    int apply_cb();
    int update_cb(NXOpen::BlockStyler::UIBlock* block);
    void initialize_cb();
    void dialogShown_cb();

    // What the dialog offers and has selected (for the native placement's trace and for tests).
    const std::vector<NXOpen::NXString>& referenceSetNames() const { return m_referenceSetNames; }
    const NXOpen::NXString& referenceSetName() const { return m_referenceSetName; }
    bool created() const { return m_dialog != nullptr; }

private:
    NXOpen::Point3d m_origin{0, 0, 0};
    NXOpen::Vector3d m_xAxis{1, 0, 0};
    NXOpen::Vector3d m_yAxis{0, 1, 0};
    NXOpen::NXString m_referenceSetName;
    mzComStringC m_partName;
    bool m_createFlexible = false;
    std::vector<NXOpen::NXString> m_referenceSetNames;
    NXOpen::BlockStyler::BlockDialog* m_dialog = nullptr;
    NXOpen::BlockStyler::Enumeration* m_enum0 = nullptr;
    NXOpen::BlockStyler::SpecifyOrientation* m_manip0 = nullptr;

    static NXOpen::Session* theSession;
    static NXOpen::UI* theUI;
};

// Sets the sensitivity of the menu buttons "VLT_BTN0", "VLT_BTN1" and on, up to the first number
// NX has no button for; the status goes to NX unchanged.
void setMenuButtonsSensitivity(int status);

// The finish a dialog placement reports for the response of Show: 0 for OK (1), Apply (2) and a
// dialog that could not be shown (-1), else 1.
int placeDialogFinishStatus(int response);
