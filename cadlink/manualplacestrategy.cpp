#include "cadlink/placementStrategies.h"

namespace PlacementStrategies {

unsigned int ManualPlaceStrategy::Execute(cadPlacementC, mzComStringC& pOutPlaceErrors) {
    return answerNotAvailable(descriptor_, pOutPlaceErrors);
}

} // namespace PlacementStrategies
