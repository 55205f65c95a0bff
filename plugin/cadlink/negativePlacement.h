// The run the two negative strategies share: they insert no component, they only cut the placed
// part's negative parts into the model at every location the user picks. The run picks, then takes
// each record on its own (alive, connection-point data, the strategy's own target, the connection
// direction, the catalog offset, one undo mark, the cut); what a strategy adds is how a record
// becomes a target and a direction.
#pragma once

#include "plugin/TviaMetaApi/common/vectors.h"
#include "plugin/cadlink/placementStrategies.h"

#include <vector>

namespace PlacementStrategies {

// Where one record cuts: the object handed to createNegativeParts, the position and the direction
// (the face normal as NX reports it; the run flips it as the connection point asks).
struct negativeTargetS {
    unsigned int target = 0;
    vectorC3d<double> point{0, 0, 0};
    vectorC3d<double> direction{0, 0, 0};
};

// What a strategy made of one record.
enum class negativeLocateE {
    found,    // the target is set
    skipped,  // the strategy told the user why; the run goes on with the next record
    noTarget, // an error end: nothing to cut at the location
};

// The strategy's part of the run.
class negativeLocatorI {
public:
    virtual ~negativeLocatorI() = default;
    // Right after the record's object was found alive, before the connection-point data is read.
    virtual void prepare(const PointObjS& record) = 0;
    virtual negativeLocateE locate(const PointObjS& record, negativeTargetS& target) = 0;
};

// The whole Execute of a negative strategy with the selection filter's triples. 0 for a normal end
// (also nothing picked, and no display part: the part is then opened on its own), 1 for an error
// end, with the user's text appended to pOutPlaceErrors.
unsigned int runNegativePlacement(selectingStrategyC& strategy, const std::vector<int>& selectionFilter,
                                  const cadPlacementC& placement, mzComStringC& pOutPlaceErrors,
                                  negativeLocatorI& locator);

// The connection direction the run cuts along: the face normal, negated when the connection point
// asks for the flip and names an axis (X, Y or Z, any case); a direction name of any other letter
// leaves the normal as it is.
vectorC3d<double> negativeCutDirection(vectorC3d<double> faceNormal, bool flipDir,
                                       const mzComStringC& directionName);

} // namespace PlacementStrategies
