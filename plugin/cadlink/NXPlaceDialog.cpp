/*
 * Runs a block-styler dialog that inserts a part as a component. The constructor works out which
 * reference sets to offer and which one to preselect, then creates the dialog and registers the
 * callbacks. Show hands control to NX, which calls back: initialize_cb finds the two blocks and
 * fills them, update_cb copies the user's changes into the members, and apply_cb inserts the
 * component from them. The members are thus the state shared between callbacks, and the block
 * pointers stay null until initialize_cb has succeeded. Two free functions at the end serve the
 * menu buttons and the finish status.
 */
#include "plugin/cadlink/NXPlaceDialog.h"

#include "platform/nxopen/nxopen/assemblies.h"
#include "platform/nxopen/nxopen/menubar.h"
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/nxopen/session.h"
#include "plugin/TviaCadComm/TviaCadComm.h"
#include "plugin/TviaCadXchg/TviaCadXchgCallbacks.h"
#include "plugin/TviaCore/TviaCadSystem/TviaCadSystem.h"
#include "plugin/geomcore/cdlklib/ugcomponents.h"
#include "plugin/geomcore/cdlklib/ugpart.h"
#include "plugin/geomcore/errors.h"
#include "plugin/geomcore/helpers.h"

#include <exception>
#include <string>

NXOpen::Session* NXPlaceDialog::theSession = nullptr;
NXOpen::UI* NXPlaceDialog::theUI = nullptr;

namespace {

// Texts are made when used: a text built before main would start the runtime too early.
void warn(TviaCadXchg::warnLevel level, const mzComStringC& text, const char* function, int line) {
    // Function and line come from the caller, since __func__ and __LINE__ taken here would name
    // this helper instead of the place that failed.
    TviaCadXchg::displayCreationWarningI(level, mzComStringC("Placement engine"), text, mzComStringC(),
                                         __FILE__, function, line);
}

// Reference-set names are compared upper-cased on both sides, so that "Model" and "MODEL" both
// find the set "Model".
bool sameReferenceSet(const NXOpen::NXString& candidate, const mzComStringC& requestUpper) {
    // Only the candidate is upper-cased here, so the caller must pass the request already in upper
    // case.
    return NXStr2Str(candidate).toUpper().compare(requestUpper) == 0;
}

// The reference sets of the part to place, or why they could not be read.
class referenceSetsUnreadableC : public std::exception {};

} // namespace

NXPlaceDialog::NXPlaceDialog(mzComStringC partName, mzComStringC referenceSetName, bool createFlexible)
    : m_partName(std::move(partName)), m_createFlexible(createFlexible) {
    // Both pointers are static and shared by all dialogs; each constructor sets them again.
    theSession = NXOpen::Session::GetSession();
    theUI = NXOpen::UI::GetUI();
    try {
        mzComStringC dialogFile;
        TviaCadComm::getGlobalOptions(mzComStringC("cadlink"))
            .getOption(mzComStringC("Interface"), mzComStringC("placementdialog"),
                       mzComVariantC(mzComStringC()))
            .getString(dialogFile);
        dialogFile = TviaCadSystem::resolveEnvironment(dialogFile);
        if (referenceSetName.length() == 0) referenceSetName = mzComStringC("MODEL");
        const mzComStringC requestUpper = referenceSetName.toUpper();

        const std::vector<NXOpen::NXString> defaults =
            theSession->Parts()->LoadOptions()->GetDefaultReferenceSets();
        // The defaults are stored before the part is looked up, so there is something to offer
        // even when the part is not loaded.
        m_referenceSetNames = defaults;
        NXOpen::BasePart* part = nullptr;
        try {
            part = theSession->Parts()->FindObject(Str2NXStr(m_partName));
        } catch (const NXOpen::NXException&) {
            part = nullptr; // not loaded: only the defaults are offered, none selected
        }
        if (part) {
            // The first default is the fallback selection whether or not it matches the request,
            // which is why the loop below can start at index 1.
            if (!defaults.empty()) m_referenceSetName = defaults.front();
            if (isPiecePart(part)) {
                // The last match wins. With the defaults "ENTIRE", "Facet" and the request
                // "facet", the selection moves from "ENTIRE" to "Facet".
                for (size_t i = 1; i < defaults.size(); ++i)
                    if (sameReferenceSet(defaults[i], requestUpper)) m_referenceSetName = defaults[i];
                try {
                    const std::vector<NXOpen::ReferenceSet*> sets = part->GetAllReferenceSets();
                    // The lists are built in local copies and moved to the members only after
                    // every set was read. If NX throws halfway, the members still hold the
                    // defaults and the selection made from them.
                    std::vector<NXOpen::NXString> names = m_referenceSetNames;
                    NXOpen::NXString selected = m_referenceSetName;
                    for (NXOpen::ReferenceSet* set : sets) {
                        if (!set) continue;
                        const NXOpen::NXString name = set->Name();
                        names.push_back(name);
                        // A matching set of the part itself replaces a default of the same name,
                        // so the selection takes the spelling used in the part.
                        if (sameReferenceSet(name, requestUpper)) selected = name;
                    }
                    m_referenceSetNames = std::move(names);
                    m_referenceSetName = selected;
                } catch (const NXOpen::NXException&) {
                    warn(
                        TviaCadXchg::warnSecondaryFailure,
                        mzComStringC("Failed to retrieve reference set data from inserted part! Only default "
                                     "reference sets are available for selection."),
                        __func__, __LINE__);
                }
            } else {
                // A part that is not a piece part gets just the entire and the empty set, with the
                // entire one selected; the requested name plays no role here. Without a root
                // component the names come from the static calls.
                NXOpen::Assemblies::Component* root = part->ComponentAssembly()->RootComponent();
                const NXOpen::NXString entire = root ? root->EntirePartRefsetName()
                                                     : NXOpen::Assemblies::Component::EntirePartRefsetName();
                const NXOpen::NXString empty =
                    root ? root->EmptyPartRefsetName() : NXOpen::Assemblies::Component::EmptyPartRefsetName();
                m_referenceSetNames = {entire, empty};
                m_referenceSetName = entire;
            }
        }

        m_dialog = theUI->CreateDialog(Str2NXStr(dialogFile));
        // The handlers capture this, so the object must stay at its address and outlive the
        // dialog. Copying is deleted for that reason as well, and the destructor disposes of the
        // dialog.
        m_dialog->AddApplyHandler([this] { return apply_cb(); });
        m_dialog->AddUpdateHandler([this](NXOpen::BlockStyler::UIBlock* block) { return update_cb(block); });
        m_dialog->AddInitializeHandler([this] { initialize_cb(); });
        m_dialog->AddDialogShownHandler([this] { dialogShown_cb(); });
    } catch (const NXOpen::NXException& e) {
        warn(TviaCadXchg::warnFailure,
             mzComStringC("Failed to create placement dialog! Reason: ") + utf8ToComString(e.Message()),
             __func__, __LINE__);
        // An NX failure ends here without a throw: the object exists with a null m_dialog, and
        // Show then answers -1.
        if (m_dialog) m_dialog->Dispose();
        m_dialog = nullptr;
    } catch (const std::exception& e) {
        const mzComStringC reason = utf8ToComString(e.what());
        warn(TviaCadXchg::warnFailure, mzComStringC("Failed to create placement dialog! Reason: ") + reason,
             __func__, __LINE__);
        // The dialog is disposed of here because the throw below leaves the constructor, and the
        // destructor does not run for an object that was never completed.
        if (m_dialog) m_dialog->Dispose();
        m_dialog = nullptr;
        throw errorC(formatErrorText(reason, __FILE__, __LINE__));
    }
}

NXPlaceDialog::~NXPlaceDialog() {
    if (m_dialog) m_dialog->Dispose();
}

int NXPlaceDialog::Show() {
    if (!m_dialog) return -1;
    try {
        return static_cast<int>(m_dialog->Show());
    } catch (const std::exception& e) {
        warn(TviaCadXchg::warnCreationFailed,
             mzComStringC("Failed to open placement dialog! Reason: ") + utf8ToComString(e.what()), __func__,
             __LINE__);
        // Both handlers answer the same -1 as a missing dialog, which placeDialogFinishStatus
        // turns into 0.
        return -1;
    } catch (const errorC& e) {
        warn(TviaCadXchg::warnCreationFailed,
             mzComStringC("Failed to open placement dialog! Reason: ") + e.getMessage(), __func__, __LINE__);
        return -1;
    }
}

// NX runs the callbacks inside its own dialog code: nothing may leave them as an exception, so each
// failure is traced and answered as a failed callback.
void NXPlaceDialog::initialize_cb() {
    try {
        NXOpen::BlockStyler::CompositeBlock* top = m_dialog->TopBlock();
        top->SetLabel(Str2NXStr(zTR("Komponente hinzufügen")));
        // The cast gives null for a missing block as well as for one of another type, so the test
        // below covers both.
        m_enum0 = dynamic_cast<NXOpen::BlockStyler::Enumeration*>(top->FindBlock("enum0"));
        m_manip0 = dynamic_cast<NXOpen::BlockStyler::SpecifyOrientation*>(top->FindBlock("manip0"));
        if (!m_enum0 || !m_manip0)
            throw NXOpen::NXException(1, "the dialog file lacks the blocks \"enum0\" and \"manip0\"");
        m_enum0->SetEnumMembers(m_referenceSetNames);
        // The name is empty when the part is not loaded, or when a piece part has neither defaults
        // nor a matching set; the block then keeps its own selection.
        if (!m_referenceSetName.str().empty()) m_enum0->SetValueAsString(m_referenceSetName);
        m_enum0->SetLabel(Str2NXStr(zTR("Reference Set")));
        m_manip0->SetOrigin(m_origin);
        m_manip0->SetXAxis(m_xAxis);
        m_manip0->SetYAxis(m_yAxis);
    } catch (const std::exception& e) {
        // Clearing both pointers makes the later callbacks harmless: update_cb matches no block
        // and apply_cb refuses to insert.
        m_enum0 = nullptr;
        m_manip0 = nullptr;
        warn(TviaCadXchg::warnCreationFailed,
             mzComStringC("Failed to initialize placement dialog! Reason: ") + utf8ToComString(e.what()),
             __func__, __LINE__);
    }
}

void NXPlaceDialog::dialogShown_cb() {
    try {
        if (m_enum0 && !m_referenceSetName.str().empty())
            m_enum0->GetProperties()->SetEnumAsString("Value", m_referenceSetName);
    } catch (const std::exception& e) {
        // The error is shown to the user in a message box. That call can throw too, so it has its
        // own try, and the warning is the last resort.
        try {
            theUI->NXMessageBox()->Show("Block Styler", NXOpen::NXMessageBox::DialogTypeError, e.what());
        } catch (...) {
            warn(TviaCadXchg::warnCreationFailed, utf8ToComString(e.what()), __func__, __LINE__);
        }
    }
}

int NXPlaceDialog::update_cb(NXOpen::BlockStyler::UIBlock* block) {
    try {
        // The null test on block matters after a failed initialization: m_enum0 is then null, and
        // a null block would compare equal to it and be dereferenced.
        if (block && block == m_enum0) {
            m_referenceSetName = m_enum0->ValueAsString();
        } else if (block && block == m_manip0) {
            m_origin = m_manip0->Origin();
            m_xAxis = m_manip0->XAxis();
            m_yAxis = m_manip0->YAxis();
        }
        return 0;
    } catch (const std::exception& e) {
        warn(TviaCadXchg::warnCreationFailed,
             mzComStringC("Failed to update placement dialog! Reason: ") + utf8ToComString(e.what()),
             __func__, __LINE__);
        return 1;
    }
}

int NXPlaceDialog::apply_cb() {
    try {
        if (!m_manip0) throw NXOpen::NXException(1, "the dialog was not initialized");
        const NXOpen::Point3d origin = m_manip0->Origin();
        matrixC3x3<double> orientation;
        // Elements 0 to 2 take the X axis and 3 to 5 the Y axis, so the default axes give 1, 0, 0,
        // 0, 1, 0.
        orientation[0] = m_xAxis.X;
        orientation[1] = m_xAxis.Y;
        orientation[2] = m_xAxis.Z;
        orientation[3] = m_yAxis.X;
        orientation[4] = m_yAxis.Y;
        orientation[5] = m_yAxis.Z;
        NXOpen::Assemblies::Component* component =
            insertComponent(m_partName, mzComStringC(), NXStr2Str(m_referenceSetName),
                            vectorC3d<double>{origin.X, origin.Y, origin.Z}, orientation);
        // A null component counts as a failed Apply, but no warning is issued here.
        if (!component) return 1;
        if (m_createFlexible) overrideComponentPositions(component);
        return 0;
    } catch (const std::exception& e) {
        warn(TviaCadXchg::warnCreationFailed,
             mzComStringC("Failed to insert the component! Reason: ") + utf8ToComString(e.what()), __func__,
             __LINE__);
        return 1;
    } catch (const errorC& e) {
        warn(TviaCadXchg::warnCreationFailed,
             mzComStringC("Failed to insert the component! Reason: ") + e.getMessage(), __func__, __LINE__);
        return 1;
    }
}

void setMenuButtonsSensitivity(int status) {
    NXOpen::MenuBar::MenuBarManager* bar = NXOpen::Session::GetSession()->MenuBarManager();
    // The loop has no upper bound and relies on NX answering null or throwing for an unknown name.
    // The numbering must have no gaps: with buttons 0, 1 and 3, button 3 is not reached.
    for (int n = 0;; ++n) {
        try {
            NXOpen::MenuBar::MenuButton* button = bar->GetButtonFromName("VLT_BTN" + std::to_string(n));
            if (!button) return;
            button->SetButtonSensitivity(static_cast<NXOpen::MenuBar::MenuButton::SensitivityStatus>(status));
        } catch (const NXOpen::NXException&) {
            // A throw from setting the sensitivity also ends up here and leaves the remaining
            // buttons as they are.
            return;
        }
    }
}

int placeDialogFinishStatus(int response) {
    // The conditional binds weaker than ||, so the whole test picks the result: 2 and -1 give 0,
    // while 0 and 3 give 1.
    return response == 1 || response == 2 || response < 0 ? 0 : 1;
}
