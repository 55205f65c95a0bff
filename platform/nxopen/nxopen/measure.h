// NXOpen's measurement of bodies: volume, area, mass and centroid.
#pragma once

#include "platform/nxopen/nxopen/base.h"

#include <vector>

namespace NXOpen {

class Unit;
class IBody;
class Body;

// Mass properties of bodies, in the part's units (cubic millimetres, square millimetres and
// kilograms in a metric part; inches and pounds in an inch part). A body's own density counts;
// a body without one has the part's default density.
class MeasureBodies {
public:
    double Volume() const { return volume_; }
    double Area() const { return area_; }
    double Mass() const { return mass_; }
    double Weight() const { return mass_ * 9.80665; }
    Point3d Centroid() const { return centroid_; }
    double Density() const { return density_; }
    void Dispose() {}

    double volume_ = 0, area_ = 0, mass_ = 0, density_ = 0;
    Point3d centroid_;
};

class MeasureManager {
public:
    explicit MeasureManager(tag_t part) : part_(part) {}
    MeasureBodies* NewMassProperties(const std::vector<Unit*>& massUnits, double accuracy,
                                     const std::vector<Body*>& bodies);
    // The accuracy given as NX's eleven values; the first one counts.
    MeasureBodies* NewMassProperties(const std::vector<Unit*>& massUnits, const std::vector<double>& accuracy,
                                     const std::vector<Body*>& bodies);

private:
    tag_t part_;
};

} // namespace NXOpen
