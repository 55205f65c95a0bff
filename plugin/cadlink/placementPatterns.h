// Filling the feature pattern of a placement target: finding out whether the picked faces and edges
// belong to patterned features (asking the user once whether to fill the patterns), and making the
// component pattern that copies a placed component to every instance of such a pattern.
#pragma once

#include "plugin/TviaCore/mzcomstring.h"
#include "plugin/cadlink/placementStrategies.h"

#include <vector>

namespace PlacementStrategies {

// -1 when the user aborted; 0 when no picked object is patterned, when the user chose to place at
// the picked positions only, or when NX failed (the list is unchanged then); 1 when the user chose
// to fill the patterns: the list then holds one record per distinct pattern (the first pick on it)
// and one per unpatterned pick, in selection order. Picks that are no solid face or edge are left
// out of that list.
int checkForPatterns(std::vector<PointObjS>* selectedObjects);

// Makes the component pattern of the placed component insertOcc (its occurrence in the work part)
// that follows the pattern of the picked face or edge, named after the component; a piece part
// takes defaultReferenceSet. 1 when the pattern was made (also without members), 0 when NX failed.
int usePatterns(PointObjS selectedObject, mzComStringC defaultReferenceSet, unsigned int insertOcc);

} // namespace PlacementStrategies
