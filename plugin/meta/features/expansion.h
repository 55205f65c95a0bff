// Pattern expansion: the working set that turns a feature pattern into one copy of its base feature
// per instance point (moved, and turned for a pattern with a rotation centre), a copy of its sketch
// and a datum plane for that sketch, and the commit that puts copies of it into a collection.
#pragma once

#include "plugin/meta/features/pattern.h"
#include "plugin/meta/features/plane.h"

#include <vector>

class m3dFeatPatternExpansionC {
public:
    explicit m3dFeatPatternExpansionC(const mzComStringC& patternName);
    m3dFeatPatternExpansionC(const m3dFeatPatternExpansionC&) = delete;
    m3dFeatPatternExpansionC& operator=(const m3dFeatPatternExpansionC&) = delete;
    ~m3dFeatPatternExpansionC() { clear(); }

    void clear();
    void removePlanes();
    void removeSketches();
    int32_t countPlanes() const { return static_cast<int32_t>(planes_.size()); }
    int32_t countSketches() const { return static_cast<int32_t>(sketches_.size()); }
    int32_t countFeatures() const { return static_cast<int32_t>(features_.size()); }
    m3dPlaneC planeAt(int32_t i) const;
    m3dSketchC sketchAt(int32_t i) const;
    m3dFeatGenC featureAt(int32_t i) const;

    // The plane a sketch placed by t lies on: an earlier PLANE item of the collection (the first
    // limit children) or a plane of this set whose normal equals t's and holds t's origin, within
    // 1e-8; otherwise a new absolute plane of that name (always with createOnly).
    m3dPlaneC findOrCreatePlane(const m3dFeatureBaseCollectionC& collection, int32_t limit,
                                const mzComStringC& name, const matrixC4x4<double>& t, bool createOnly);
    // A copy of the sketch moved by m, renamed and put on the plane; without node (nothing added)
    // when the sketch has none.
    m3dSketchC addInstanceSketch(const m3dSketchC& sketch, const mzComStringC& name,
                                 const matrixC4x4<double>& m, const mzComStringC& planeName);
    void addFeature(metaTreePtrT node);
    // Copies of the planes, sketches and features, in that order, at the front of the target or
    // right after the anchor. Into a part's ITEMS, the part's detail levels that leave the pattern
    // out leave the generated items out instead.
    void commit(const m3dFeatureBaseCollectionC& target, metaTreePtrT anchor) const;
    const mzComStringC& getName() const { return name_; }

private:
    // The set owns the detached nodes it holds (a copied view would copy the node).
    struct PlaneS {
        metaTreePtrT plane;
        matrixC4x4<double> m;
    };
    static void Release(metaTreePtrT node);
    mzComStringC name_;
    std::vector<PlaneS> planes_;
    std::vector<metaTreePtrT> sketches_;
    std::vector<metaTreePtrT> features_;
    // The planes of the collection before the pattern, read once per collection.
    metaTreePtrT candidatesOf_ = nullptr;
    int32_t candidatesLimit_ = -1;
    std::vector<std::pair<metaTreePtrT, matrixC4x4<double>>> candidates_;
};

// The clockwise angle from u to v in degrees, in [0, 360).
double angle2dDegrees(const vectorC2d<double>& v, const vectorC2d<double>& u);
