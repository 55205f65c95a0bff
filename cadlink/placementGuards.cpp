#include "cadlink/placementGuards.h"

namespace PlacementStrategies {

constraintBracketC::constraintBracketC(NXOpen::Part*) {}
constraintBracketC::~constraintBracketC() = default;
void constraintBracketC::close() {}

locationUndoMarkC::locationUndoMarkC() = default;
locationUndoMarkC::~locationUndoMarkC() = default;
void locationUndoMarkC::undo() {}
void locationUndoMarkC::release() {}

} // namespace PlacementStrategies
