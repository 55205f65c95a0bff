// Feature-pattern geometry detection: whether the instance positions of a pattern sketch (in its
// plane) lie on one circle at multiples of one angular step, or on a grid of two directions at
// multiples of two spacings, and the instance index of every position. Nothing in the model changes.
#pragma once

#include "plugin/meta/features/pattern.h"

#include <cstdint>
#include <vector>

class featPatternGeomDetectionBaseC {
public:
    // The positions of the pattern sketch; with withBasePoint the base feature's own position (in
    // the sketch plane) first, and sketch positions equal to it left out.
    featPatternGeomDetectionBaseC(const m3dFeatPatternC& pattern, int32_t withBasePoint);
    virtual void reset() {}
    virtual int32_t detect() = 0;
    virtual ~featPatternGeomDetectionBaseC() = default;

    std::vector<vectorC2d<double>> points;
    int32_t hasRotationCenter = 0;
    int32_t withBasePoint = 0;
};

class featPatternGeomCircleC : public featPatternGeomDetectionBaseC {
public:
    featPatternGeomCircleC(const m3dFeatPatternC& pattern, int32_t withBasePoint, double tolerance);
    void reset() override;
    // The circle through every point and its angular step (at least the tolerance).
    int32_t detect() override;
    // The step that every point's angle from the first is a multiple of, counter-clockwise or
    // clockwise (whichever is larger); 0 when neither reaches the tolerance.
    double getAngularStep();
    // 0 for the first point, then each point's multiple of the step, sorted; false when a point is
    // off its multiple by the tolerance or more.
    bool getInstanceIndices(std::vector<int32_t>& out) const;
    // The last sorted index plus 1; 0 without indices.
    int32_t getInstanceCount() const;
    // The sorted indices (computed when none are given) are exactly 0, 1, 2, ...
    bool isComplete(const std::vector<int32_t>* indices = nullptr) const;

    double tolerance = 0.5;
    double radius = -1.0;
    vectorC2d<double> center;
    int32_t found = 0;
    double step = 0.0;
    int32_t counterClockwise = 1;
};

class featPatternGeomLinearC : public featPatternGeomDetectionBaseC {
public:
    featPatternGeomLinearC(const m3dFeatPatternC& pattern, int32_t withBasePoint);
    void reset() override;
    // Needs the base point and no rotation centre.
    int32_t detect() override;
    // The spacing of the instances' coordinates along u (measured parallel to w) and their largest
    // coordinate; -1 when one lies behind the base point.
    double getSpacing(const vectorC2d<double>& u, const vectorC2d<double>& w, double& extent) const;
    // 0 for the base point, then i + k count1 per instance, sorted; true.
    bool getInstanceIndices(std::vector<int32_t>& out) const;
    bool isComplete(const std::vector<int32_t>* indices = nullptr) const;

    vectorC2d<double> direction1;
    vectorC2d<double> direction2;
    double spacing1 = 1.0;
    double spacing2 = 1.0;
    int32_t found = 0;
    int32_t count1 = 0;
    int32_t count2 = 0;
};

// The tolerant greatest common divisor of the values above 1e-8 (0 when there is none).
double approximateGcd(const double* values, int32_t count);
double approximateGcdPair(double a, double b);
