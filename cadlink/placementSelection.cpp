#include "cadlink/placementSelection.h"

namespace PlacementStrategies {

template <class RecordT>
unsigned int createSelection(std::vector<RecordT>&, const std::vector<int>&, mzComStringC&) {
    return 1;
}
template unsigned int createSelection<PointObjS>(std::vector<PointObjS>&, const std::vector<int>&,
                                                 mzComStringC&);

void processSelection(mzComStringC&, NXOpen::Selection::Response, NXOpen::TaggedObject*, vectorC3d<double>&,
                      unsigned int, std::vector<PointObjS>&) {}

void unhighlightAndRelease(std::vector<PointObjS>& selectedObjects) {
    clearSelection(selectedObjects);
    selectedObjects.shrink_to_fit();
}

unsigned int getCPData(unsigned int, const cadPlacementC&, unsigned int&, mzComStringC&, mzComStringC&, bool&,
                       mzComStringC&, matrixC4x4<double>&) {
    return 1;
}

void map_abs2view(vectorC3d<double>&, unsigned int) {}
void map_view2abs(double[3], unsigned int) {}

unsigned int findFaceOccurrenceAtPoint(unsigned int, const vectorC3d<double>&) {
    return 0;
}

void moveComponentOntoFrame(NXOpen::Assemblies::Component*, const matrixC4x4<double>&,
                            const vectorC3d<double>&, const vectorC3d<double>&, int) {}

} // namespace PlacementStrategies
