// NXOpen's mass properties of bodies, from the kernel's figures at unit density.
#include "platform/nxopen/nxopen/measure.h"

#include "platform/nxopen/model/ops.h"
#include "platform/nxopen/nxopen/geometry.h"
#include "platform/nxopen/nxopen/implementation.h"
#include "platform/nxopen/nxopen/wrap.h"

#include <cmath>

namespace NXOpen {

// Adds up volume, area and mass over the bodies and derives the common centroid and density at the
// end. A body listed twice is counted twice.
MeasureBodies* MeasureManager::NewMassProperties(const std::vector<Unit*>& units, double accuracy,
                                                 const std::vector<Body*>& bodies) {
    NX_ENTER_CXX("MeasureManager::NewMassProperties", part_, units.size(), accuracy, bodies.size());
    Throw(nxopen::model::Check(part_, kTypePart));
    if (bodies.empty()) Throw(core::kErrBadArgument);
    const bool inch = Get(part_).As<PartData>().units == 2;
    // Lengths are in part units; kilograms per cubic millimetre or pounds per cubic inch.
    const double perM3 = inch ? 0.45359237 / std::pow(0.0254, 3) : 1e9;
    auto* result = nxopen::cxx::Keep(new MeasureBodies);
    double cx = 0, cy = 0, cz = 0;
    for (Body* b : bodies) {
        if (!b) Throw(core::kErrBadArgument);
        Throw(nxopen::model::Check(b->Tag(), kTypeSolid));
        // Shapes are needed for the figures, so a model that is not evaluating raises an error
        // instead of returning zeros.
        if (!Evaluating()) Throw(core::kErrNotEvaluated);
        const geom::Shape s = BodyShape(b->Tag());
        if (s.Empty()) Throw(core::kErrKernel);
        const geom::MassProps m = geom::Mass(s);
        // Densities in kilograms per cubic metre are brought to part units: 7850 becomes 7.85e-6
        // per cubic millimetre, or about 0.2836 pounds per cubic inch.
        const double density = OwnDensity(b->Tag()).value_or(kDefaultDensity) / perM3;
        result->volume_ += m.volume;
        result->area_ += m.area;
        result->mass_ += m.volume * density;
        // Each centroid is weighted by its body's mass: masses 1 and 3 at x = 0 and x = 4 give 12
        // / 4 = 3.
        cx += m.centroid[0] * m.volume * density;
        cy += m.centroid[1] * m.volume * density;
        cz += m.centroid[2] * m.volume * density;
    }
    // With no mass the division is skipped and the centroid keeps its initial value.
    if (result->mass_ != 0) result->centroid_ = {cx / result->mass_, cy / result->mass_, cz / result->mass_};
    // This is the average over the bodies, in the part's own mass and length units.
    result->density_ = result->volume_ != 0 ? result->mass_ / result->volume_ : 0;
    return result;
}

// Passes on the first accuracy in the list, or 0.99 when the list is empty.
MeasureBodies* MeasureManager::NewMassProperties(const std::vector<Unit*>& units,
                                                 const std::vector<double>& accuracy,
                                                 const std::vector<Body*>& bodies) {
    return NewMassProperties(units, accuracy.empty() ? 0.99 : accuracy.front(), bodies);
}

} // namespace NXOpen
