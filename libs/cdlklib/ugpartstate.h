// The part of one NX build: the neutral part view with what the builder collects while it makes
// the NX part (the NX objects of each feature and sketch, threads still to be made, counters).
#pragma once

#include "libs/meta/common/pagemem.h"
#include "libs/meta/features/featgen.h"
#include "libs/meta/features/sketch/sketch.h"
#include "libs/meta/m3d/document.h"

// The NX objects made for one neutral feature or sketch: the first is the NX feature or sketch.
struct ugBuiltFeatureS {
    pageMemC<unsigned int> tags;
    m3dFeatGenC feature;
};

// A thread still to be made as a surface: radius, length and the placement by rows (the images of
// the x, y and z axes, then the origin; points are row vectors).
struct ugThreadSurfaceS {
    double radius = 0;
    double length = 0;
    double placement[16] = {};
};

class ugPartC : public m3dPartC {
public:
    ugPartC() = default;
    ugPartC(const metaTreePtrT& node, int32_t owned);
    // Copies every member; the views of the copy stand on the same nodes without owning them.
    ugPartC(const ugPartC& other);
    ugPartC& operator=(const ugPartC& other);
    ~ugPartC() override;

    // Adds the tag to the record of the feature's (or sketch's) node, made when there is none.
    void addFeatureTag(const unsigned int& tag, const m3dFeatGenC& feature);
    void addSketchTag(const unsigned int& tag, const m3dFeatGenC& sketch);
    void addRemoveParamsTag(int tag);
    // The first record whose view's NAME is the name (case-sensitive), copied to out: 1, or 0 with
    // out's tags emptied.
    int findBuiltFeature(const mzComStringC& name, ugBuiltFeatureS& out) const;
    int findBuiltSketch(const mzComStringC& name, ugBuiltFeatureS& out) const;

    // The facet models of the part's bodies that are shown: on layers 1 to 256 and not blanked.
    // A partly loaded part is loaded fully first.
    static pageMemC<unsigned int> facetSolidsOfPart(unsigned int partTag);

    pageMemC<unsigned int> removeParamsTags;
    mzComStringC firstText;
    int reverseLoops = 0;
    unsigned int ugActivePart = 0;
    unsigned int targetBody = 0; // 0: the first body of the work part
    m3dSketchC currentSketch;
    pageMemC<unsigned int> sketchItems;
    pageMemC<ugBuiltFeatureS> builtFeatures;
    pageMemC<ugBuiltFeatureS> builtSketches;
    pageMemC<ugThreadSurfaceS> threadSurfaces;
    int threadSurfaceCount = 0;
    int sketchCount = 0;
    int firstBodyPending = 1; // until the first base, cut or sweep feature is built
    mzComStringC templateText;
    int detailColour = 0;

private:
    void copyState(const ugPartC& other);
};

// Appends every tag of source to target, in order.
void appendTags(const pageMemC<unsigned int>& source, pageMemC<unsigned int>& target);
// The NAME of the record's feature is the name (case-sensitive).
bool featureNameEquals(const ugBuiltFeatureS& record, const mzComStringC& name);
