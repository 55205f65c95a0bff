// Sweeps ("SWEEP"): a solid through the sketches SWEEPSKLIST names, in order; SOLIDOP other than 0
// removes material. Before building, a sweep through more than two sketches is split into a chain of
// two-sketch sweeps.
#pragma once

#include "plugin/meta/features/featgen.h"

class m3dFeatSweepSketchListC : public metaObjListStrContainerC {
public:
    META_VIEW_CONSTRUCTORS(m3dFeatSweepSketchListC, metaObjListStrContainerC)
    static mzComStringC tag() { return mzComStringC("SWEEPSKLIST"); }
};

class m3dFeatSweepC : public m3dFeatGenC {
public:
    META_VIEW_CONSTRUCTORS(m3dFeatSweepC, m3dFeatGenC)
    static mzComStringC tag() { return mzComStringC("SWEEP"); }

    m3dFeatSweepSketchListC getSketchList() const {
        return m3dFeatSweepSketchListC(getChild("SWEEPSKLIST"), 0);
    }
    // SOLIDOP; 0 with ok 0 when it holds none.
    int32_t getSolidOp(int32_t& ok) const { return metaObjIntC(getChild("SOLIDOP"), 0).getValue(ok); }

    uint32_t isCut() override;
    // Every name of the list, in order; 1.
    uint32_t collectReferences(pageMemC<mzComStringC>& references) override;
    // Every entry equal to old, plus the feature base's count.
    uint32_t renameReference(const mzComStringC& oldName, const mzComStringC& newName) override;
    // Through n > 2 sketches: the sweep keeps the first two, and copies named NAME + k + "_CPY" after
    // it take sketches k and k + 1; false (unchanged) otherwise.
    bool split() const;
};

bool isSweepNode(const metaObjectVirtualDataBaseC& view);
