// The six placement strategies the catalog's place-manager dialog lists and drives by name: their
// descriptors (names, descriptions, icons), which placements each supports, their preparation and
// their end. The bodies of Execute live in a file per strategy.
#pragma once

#include "plugin/TviaCadXchg/TviaCadXchgPlacementStrategy.h"
#include "plugin/TviaCore/mzcomstring.h"

#include <array>
#include <cstdint>
#include <vector>

namespace PlacementStrategies {

using TviaCadXchg::cadPlacementC;

// One picked target: the NX object (an occurrence when picked in a component) and the picked point
// in absolute coordinates of the work part. Highlighted in NX while it is in a selection list.
struct PointObjS {
    uint32_t tag = 0;
    std::array<double, 3> point{0.0, 0.0, 0.0};
};

// Unhighlights every object of the list and empties it.
void clearSelection(std::vector<PointObjS>& selection);

// What tells the strategies apart: their texts, their placement type and which solid-body warning
// Supports gives without a solid body in the work part.
enum class solidWarningE { none, targetPart, displayPart };
struct strategyDescriptorS {
    const char* internalName;
    const char* name;
    const char* descriptionFirst;
    const char* descriptionSecond;
    const char* prompt; // null for the manual strategy
    const char* iconOption;
    const char* previewOption;
    const char* placementType;
    bool negativePart;
    solidWarningE warning;
};

// The frame the six share: every operation but Execute from the descriptor. The icons are the
// base's, read from the "Placement" options of application "cadlink" under the descriptor's keys.
class placementStrategyFrameC : public TviaCadXchg::cadPlacementStrategyC {
public:
    explicit placementStrategyFrameC(const strategyDescriptorS& descriptor);

    unsigned int GetName(mzComStringC& pOutResult) override;
    unsigned int GetInternalName(mzComStringC& pOutResult) override;
    // The translated first line, one line break, the translated second line.
    unsigned int GetDescription(mzComStringC& pOutResult) override;
    unsigned int GetDoExecuteImmediate(int& pOutResult) override;
    unsigned int GetCanExecuteRepeated(int& pOutResult) override;
    unsigned int Supports(cadPlacementC placement, bool& pOutResult) override;
    unsigned int PrepareExecute(bool& pOutResult) override;
    unsigned int EndExecute() override;

    const strategyDescriptorS& descriptor() const { return descriptor_; }

protected:
    const strategyDescriptorS& descriptor_;
};

// The five that pick targets in NX keep a prompt and their current selection.
class selectingStrategyC : public placementStrategyFrameC {
public:
    explicit selectingStrategyC(const strategyDescriptorS& descriptor);
    ~selectingStrategyC() override;

    // Answers that the strategy is not available yet and fails (status 1).
    unsigned int Execute(cadPlacementC placement, mzComStringC& pOutPlaceErrors) override;
    // Clears the selection, then what every strategy does.
    unsigned int EndExecute() override;

    mzComStringC m_selectionPrompt;
    std::vector<PointObjS> m_selectedObjects;
};

// Hands the part to NX's own component dialog through the native placement.
class ManualPlaceStrategy final : public placementStrategyFrameC {
public:
    ManualPlaceStrategy();
    // 1 when "PL_UseSimplePlacementDialog" is 1 and NX has a work part, else 0.
    unsigned int GetCanExecuteRepeated(int& pOutResult) override;
    unsigned int PrepareExecute(bool& pOutResult) override;
    // In manualplacestrategy.cpp.
    unsigned int Execute(cadPlacementC placement, mzComStringC& pOutPlaceErrors) override;
};

class ConstrainByCylinderStrategy final : public selectingStrategyC {
public:
    ConstrainByCylinderStrategy();
    // In constrainByCylinderStrategy.cpp.
    unsigned int Execute(cadPlacementC placement, mzComStringC& pOutPlaceErrors) override;
};
class PointOnSurfaceStrategy final : public selectingStrategyC {
public:
    PointOnSurfaceStrategy();
    // In pointOnSurfaceStrategy.cpp.
    unsigned int Execute(cadPlacementC placement, mzComStringC& pOutPlaceErrors) override;
};
class TouchSurfaceStrategy final : public selectingStrategyC {
public:
    TouchSurfaceStrategy();
    // In touchSurfaceStrategy.cpp.
    unsigned int Execute(cadPlacementC placement, mzComStringC& pOutPlaceErrors) override;
};
class NegativeOnEdgeStrategy final : public selectingStrategyC {
public:
    NegativeOnEdgeStrategy();
    unsigned int Execute(cadPlacementC placement, mzComStringC& pOutPlaceErrors) override;
};
class NegativePointOnSurfaceStrategy final : public selectingStrategyC {
public:
    NegativePointOnSurfaceStrategy();
    unsigned int Execute(cadPlacementC placement, mzComStringC& pOutPlaceErrors) override;
};

// The failure every Execute answers before its body exists: the reason appended, status 1.
unsigned int answerNotAvailable(const strategyDescriptorS& descriptor, mzComStringC& pOutPlaceErrors);

// The descriptors, in the order the manager registers the strategies.
const strategyDescriptorS& manualDescriptor();
const strategyDescriptorS& constrainByCylinderDescriptor();
const strategyDescriptorS& pointOnSurfaceDescriptor();
const strategyDescriptorS& touchSurfaceDescriptor();
const strategyDescriptorS& negativeOnEdgeDescriptor();
const strategyDescriptorS& negativePointOnSurfaceDescriptor();

} // namespace PlacementStrategies
