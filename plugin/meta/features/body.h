// Body features: "BASE" adds material and "CUT" removes it, by extruding their sketch (USED) along its
// normal (TYP "EXTRUDE") or rotating it about its centre line ("ROTATE"); PARAM holds the depth or
// angle and the direction mode, EXTDFTANGLE an extrusion's draft angle. Also the axis records that
// extruded circles and revolutions contribute to a part's list of axes.
#pragma once

#include "plugin/meta/features/foreign.h"

class m3dFeatBodyC : public m3dFeatGenC {
public:
    META_VIEW_CONSTRUCTORS(m3dFeatBodyC, m3dFeatGenC)

    void setUsedName(const mzComStringC& name) const { metaObjStrC(getChild("USED"), 0).setValue(name); }

    // The base's scale; an extrusion's depth times the factor (angles stay); 1.
    int32_t scale(double factor) override;
    // The generic transform; a mirror also reverses a revolution of less than a full turn.
    int32_t transform(const matrixC4x4<double>& m) override;
    // A revolution's axis record, or one record per circular loop of an extrusion; the list's count.
    uint32_t collectItemRecords(pageMemC<axisRecordS>& records) override;
    // USED; 1.
    uint32_t collectReferences(pageMemC<mzComStringC>& references) override;
    uint32_t renameReference(const mzComStringC& oldName, const mzComStringC& newName) override;
    // A revolution: its centre line (a sketch without one is parallel to every direction); an
    // extrusion: its sketch normal, and the sketch is one circle.
    bool isParallelTo(const vectorC3d<double>& direction) override;

    // A two-sided (mode 2) feature of a part's ITEMS rewritten one-sided: a drafted extrusion split
    // into a forward one and a reversed "_CPY" one on a copy of the sketch (a pattern on it copied
    // too); an undrafted extrusion made forward of twice the depth and a rotation reversed of twice
    // the angle, their sketch moved back (turned forward) onto a new absolute plane. A sketch other
    // features use stays; this feature's copy of it moves. False (unchanged) otherwise, also for a
    // rotation without a usable centre line and a feature whose USED names no sketch.
    bool expandTwoSided() const;
};

class m3dFeatExtrudeC : public m3dFeatBodyC {
public:
    META_VIEW_CONSTRUCTORS(m3dFeatExtrudeC, m3dFeatBodyC)
};

class m3dFeatRotateC : public m3dFeatBodyC {
public:
    META_VIEW_CONSTRUCTORS(m3dFeatRotateC, m3dFeatBodyC)
};

class m3dFeatBaseC : public m3dFeatBodyC {
public:
    META_VIEW_CONSTRUCTORS(m3dFeatBaseC, m3dFeatBodyC)
    static mzComStringC tag() { return mzComStringC("BASE"); }
    uint32_t isCut() override { return 0; }
};

class m3dFeatCutC : public m3dFeatBodyC {
public:
    META_VIEW_CONSTRUCTORS(m3dFeatCutC, m3dFeatBodyC)
    static mzComStringC tag() { return mzComStringC("CUT"); }
    uint32_t isCut() override { return 1; }
};

// The views the part builder makes: the first base behaves as the extrusion or revolution, the second
// as the BASE or CUT class.
class m3dFeatBaseExtrudeC : public m3dFeatExtrudeC, public m3dFeatBaseC {
public:
    META_VIEW_CONSTRUCTORS2(m3dFeatBaseExtrudeC, m3dFeatExtrudeC, m3dFeatBaseC)
};

class m3dFeatBaseRotateC : public m3dFeatRotateC, public m3dFeatBaseC {
public:
    META_VIEW_CONSTRUCTORS2(m3dFeatBaseRotateC, m3dFeatRotateC, m3dFeatBaseC)
};

class m3dFeatCutExtrudeC : public m3dFeatExtrudeC, public m3dFeatCutC {
public:
    META_VIEW_CONSTRUCTORS2(m3dFeatCutExtrudeC, m3dFeatExtrudeC, m3dFeatCutC)
};

class m3dFeatCutRotateC : public m3dFeatRotateC, public m3dFeatCutC {
public:
    META_VIEW_CONSTRUCTORS2(m3dFeatCutRotateC, m3dFeatRotateC, m3dFeatCutC)
};

// One record per loop of the feature's sketch that is a single circle (loop 0 of a CUT whose sketch
// has several loops is its outline and left out): the circle's centre to centre + depth along the
// sketch normal by the direction mode, diameter 2 r. The list's count afterwards.
uint32_t collectExtrudeAxisRecords(const m3dFeatGenC& feature, pageMemC<axisRecordS>& records);
// The axis segment of a revolution in part space, as long as the profile's box projected on the
// centre line, and the diameter of the cylinder about it that holds the box; false without a sketch or
// centre line, and for a half disc whose arc lies on the axis (a sphere).
bool computeRevolveAxis(const m3dFeatGenC& feature, vectorC3d<double>& start, vectorC3d<double>& end,
                        double& diameter);
// |1 - |a.b| / (|a| |b|)| <= 1e-10; a zero vector counts as parallel to everything.
bool vectorsParallel(const vectorC3d<double>& a, const vectorC3d<double>& b);
