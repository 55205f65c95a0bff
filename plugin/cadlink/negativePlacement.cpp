#include "plugin/cadlink/negativePlacement.h"

#include "platform/nxopen/uf_assem.h"
#include "platform/nxopen/uf_modl.h"
#include "platform/nxopen/uf_obj.h"
#include "platform/nxopen/uf_part.h"
#include "plugin/TviaCadComm/TviaCadCommUI.h"
#include "plugin/TviaCadXchg/TviaCadXchgCallbacks.h"
#include "plugin/TviaCore/trace.h"
#include "plugin/cadlink/NXUItools.h"
#include "plugin/cadlink/nxplacementmanager.h"
#include "plugin/cadlink/placementGuards.h"
#include "plugin/cadlink/placementSelection.h"
#include "plugin/geomcore/cdlklib/ugnegative.h"
#include "plugin/geomcore/cdlklib/ugpart.h"
#include "plugin/geomcore/cdlklib/ugtools.h"
#include "plugin/meta/m3d/document.h"

#include <cmath>

namespace PlacementStrategies {

namespace {

constexpr char kTraceFile[] = "cadlink\\negativePlacement";
constexpr int kAlive = 3; // UF_OBJ_ask_status of a live object

mzComStringC Translated(const char* id) {
    return TviaCadComm::translateResourceText(mzComStringC(id));
}

void Warn(const mzComStringC& message, int line) {
    TviaCadXchg::displayCreationWarningI(TviaCadXchg::warnFailure, mzComStringC("Placement engine"), message,
                                         mzComStringC(), kTraceFile, "runNegativePlacement", line);
}

// Whether the direction name's first letter names an axis (the flip of the connection point
// applies only then).
bool NamesAxis(const mzComStringC& directionName) {
    if (directionName.length() == 0) return false;
    const mzComStringC letter = directionName.left(1).toUpper();
    return letter == mzComStringC("X") || letter == mzComStringC("Y") || letter == mzComStringC("Z");
}

class negativeRunC {
public:
    negativeRunC(nxPlacementManager& manager, const cadPlacementC& placement, mzComStringC& errors,
                 negativeLocatorI& locator)
        : manager_(manager), placement_(placement), errors_(errors), locator_(locator) {}

    // One record; false when it ended the run with an error.
    bool process(const PointObjS& record) {
        if (UF_OBJ_ask_status(record.tag) != kAlive) {
            TVIA_TRACE(kTraceFile, kTraceLevelInfo, "Placement not possible - selected object is not alive!");
            errors_ += Translated("Msg_placement_012");
            return false;
        }
        locator_.prepare(record);

        unsigned int cpInstance = 0;
        mzComStringC cpAxisName, cpPlaneName, directionName;
        bool flipDir = false;
        matrixC4x4<double> cpPositionMatrix;
        if (getCPData(0, placement_, cpInstance, cpAxisName, cpPlaneName, flipDir, directionName,
                      cpPositionMatrix) != 0) {
            Warn(mzComStringC("Failed to retrieve connection point data!"), __LINE__);
            return false;
        }

        negativeTargetS target;
        switch (locator_.locate(record, target)) {
        case negativeLocateE::skipped:
            return true;
        case negativeLocateE::noTarget:
            TVIA_TRACE(kTraceFile, kTraceLevelInfo,
                       "No appropriate placement target found at selected location!");
            errors_ += Translated("Msg_placement_026");
            return false;
        case negativeLocateE::found:
            break;
        }
        flipDir = flipDir && NamesAxis(directionName);
        target.direction = negativeCutDirection(target.direction, flipDir, directionName);

        if (!applyOffset(target, flipDir)) return false;

        locationUndoMarkC mark;
        const int result =
            createNegativeParts(manager_.GetM3dDocument(), target.target, target.point, target.direction);
        if (result == -1) {
            TVIA_TRACE(kTraceFile, kTraceLevelInfo, "Failed to create any negative parts!");
            errors_ += Translated("Msg_placement_027");
            mark.undo();
            return false;
        }
        if (result != 0) {
            TVIA_TRACE(kTraceFile, kTraceLevelInfo, "Failed to create some negative parts!");
            errors_ += mzComStringC("\n") + Translated("Msg_placement_028").arg(int32_t{result}, 10, 0);
        }
        return true;
    }

private:
    // The catalog offset along the cut direction, asked only when the connection point lies below
    // the placed part's top level. A non-finite offset would carry the position out of the model: it
    // ends the run, nothing is cut.
    bool applyOffset(negativeTargetS& target, bool flipDir) {
        int units = 1;
        UF_CALL(UF_PART_ask_units(UF_ASSEM_ask_work_part(), &units));
        int entries = 0;
        placement_.GetCountComponentPathEntries(entries);
        if (entries <= 1) return true;
        double offset = 0;
        manager_.CalculatePartConnectionPlacementOffset(placement_, (units - 1) * 24.4 + 1.0, offset);
        if (!std::isfinite(offset)) {
            Warn(mzComStringC("Invalid placement offset: ") + mzComStringC::number(offset), __LINE__);
            errors_ += Translated("Msg_placement_027");
            return false;
        }
        if (offset == 0) return true;
        if (flipDir) offset = -offset;
        target.point = target.point + target.direction * offset;
        return true;
    }

    nxPlacementManager& manager_;
    const cadPlacementC& placement_;
    mzComStringC& errors_;
    negativeLocatorI& locator_;
};

} // namespace

vectorC3d<double> negativeCutDirection(vectorC3d<double> faceNormal, bool flipDir,
                                       const mzComStringC& directionName) {
    return flipDir && NamesAxis(directionName) ? faceNormal * -1.0 : faceNormal;
}

unsigned int runNegativePlacement(selectingStrategyC& strategy, const std::vector<int>& selectionFilter,
                                  const cadPlacementC& placement, mzComStringC& pOutPlaceErrors,
                                  negativeLocatorI& locator) {
    const ProxyPtrT<nxPlacementManager> manager = nxPlacementManager::Instance();
    if (!manager) return 1; // no catalog dialog has the strategies registered
    // Unlocks on every way out, error ends and exceptions included: the dialog must not stay locked.
    placementDialogLockC dialogLock(manager.get());

    if (UF_PART_ask_display_part() == 0) {
        // Nothing to cut into: the catalog part is opened as a part of its own.
        tag_t part = 0;
        condOpenPart(manager->GetCadPlacedDocumentFileName(), mzComStringC(), nullptr, part);
        dialogLock.release();
        manager->NotifyPlacementFinished(0);
        return 0;
    }

    workPartSwitchC workPart; // the work and display part come back on every way out
    UF_CALL(UF_MODL_update_all_features());

    bool failed = false, picked = false;
    if (createSelection(strategy.m_selectedObjects, selectionFilter, strategy.m_selectionPrompt) != 0) {
        TVIA_TRACE(kTraceFile, kTraceLevelInfo, "The selection dialog failed!");
        failed = true;
    } else if (!strategy.m_selectedObjects.empty()) {
        picked = true;
        std::vector<PointObjS> highlighted = strategy.m_selectedObjects;
        unhighlightAndRelease(highlighted);
        negativeRunC run(*manager.get(), placement, pOutPlaceErrors, locator);
        // A copy: the records stay the run's even if something clears the strategy's list.
        const std::vector<PointObjS> records = strategy.m_selectedObjects;
        for (const PointObjS& record : records)
            if (!run.process(record)) {
                failed = true;
                break;
            }
    }

    dialogLock.release();
    clearSelection(strategy.m_selectedObjects);
    // A normal end with picks is a finished placement even when every pick was skipped with an
    // information box: the user was told why at each of them. An error end never is.
    manager->NotifyPlacementFinished(!failed && picked ? 1 : 0);
    return failed ? 1 : 0;
}

} // namespace PlacementStrategies
