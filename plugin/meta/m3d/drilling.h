// A drilling: a hole from STARTPOINT along DIRECTION by DEPTH with a DIAMETER, optional counterbore
// and countersink at either end, ORIENTATION across the axis and the thread annotations of the hole.
// The lengths follow scale; a transform maps the start point and turns the two directions (kept as
// unit vectors), and its element 15 scales the lengths.
#pragma once

#include "plugin/meta/features/featgen.h"

class mDrillingStartPointC : public metaObjPoint3dC {
public:
    META_VIEW_CONSTRUCTORS(mDrillingStartPointC, metaObjPoint3dC)
    static mzComStringC tag() { return mzComStringC("STARTPOINT"); }
};

class mDrillingDirectionC : public metaObjPoint3dC {
public:
    META_VIEW_CONSTRUCTORS(mDrillingDirectionC, metaObjPoint3dC)
    static mzComStringC tag() { return mzComStringC("DIRECTION"); }
};

class mDrillingOrientationC : public metaObjPoint3dC {
public:
    META_VIEW_CONSTRUCTORS(mDrillingOrientationC, metaObjPoint3dC)
    static mzComStringC tag() { return mzComStringC("ORIENTATION"); }
};

class m3dFeatDrillingC : public m3dFeatGenC {
public:
    META_VIEW_CONSTRUCTORS(m3dFeatDrillingC, m3dFeatGenC)
    static mzComStringC tag() { return mzComStringC("DRILLING"); }

    // The feature's own scale, then DEPTH, DIAMETER and STARTPOINT (written also when absent) and the
    // present counterbore and countersink lengths times the factor; the angles stay. 1.
    int32_t scale(double factor) override;
    // The feature's own transform; STARTPOINT mapped; DIRECTION and ORIENTATION turned by the 3x3
    // block and made unit vectors (one that maps to length 0 keeps its old value); then every length
    // and the start point times element 15. 1.
    int32_t transform(const matrixC4x4<double>& m) override;
    // The records of the features of its history; the list's count.
    uint32_t collectItemRecords(pageMemC<axisRecordS>& records) override;
    uint32_t isCut() override { return 1; }
    // resolveSketchOnFace.
    int32_t resolveIntoItems() override { return resolveSketchOnFace(); }
    // vectorsParallel (DIRECTION, direction).
    bool isParallelTo(const vectorC3d<double>& direction) override;

    // The far end becomes the start, both directions turn round, INVERTED toggles and the start and
    // end counterbores and countersinks change places (all eight exist afterwards).
    void invert() const;
    // Rows ORIENTATION, DIRECTION x ORIENTATION, ORIENTATION x (DIRECTION x ORIENTATION), STARTPOINT;
    // nothing is normalised.
    matrixC4x4<double> getPlacementMatrix() const;
    // 1 when one NX hole can make the drilling: not a taper (CONIC) with any sink, counterbore or
    // thread, nor counterbores at both ends; else 0.
    int canBuildAsHole() const;

    double getDepth(int32_t* ok = nullptr) const { return Get("DEPTH", ok); }
    void setDepth(double v) const { Set("DEPTH", v); }
    double getDiameter(int32_t* ok = nullptr) const { return Get("DIAMETER", ok); }
    void setDiameter(double v) const { Set("DIAMETER", v); }
    mDrillingStartPointC getStartPointView() const { return mDrillingStartPointC(getChild("STARTPOINT"), 0); }
    mDrillingDirectionC getDirectionView() const { return mDrillingDirectionC(getChild("DIRECTION"), 0); }
    mDrillingOrientationC getOrientationView() const {
        return mDrillingOrientationC(getChild("ORIENTATION"), 0);
    }
    vectorC3d<double> getStartPoint() const { return getStartPointView().getValue(); }
    void setStartPoint(const vectorC3d<double>& p) const { getStartPointView().setValue(p); }
    vectorC3d<double> getDirection() const { return getDirectionView().getValue(); }
    void setDirection(const vectorC3d<double>& d) const { getDirectionView().setValue(d); }
    vectorC3d<double> getOrientation() const { return getOrientationView().getValue(); }
    void setOrientation(const vectorC3d<double>& o) const { getOrientationView().setValue(o); }
    int32_t getInverted() const { return metaObjIntC(getChild("INVERTED"), 0).getValue(); }
    void setInverted(int32_t v) const { metaObjIntC(getChild("INVERTED"), 0).setValue(v); }

    double getCounterboreDepth(int32_t* ok = nullptr) const { return Get("COUNTERBOREDEPTH", ok); }
    void setCounterboreDepth(double v) const { Set("COUNTERBOREDEPTH", v); }
    bool hasCounterboreDepth() const { return hasChild("COUNTERBOREDEPTH") != 0; }
    double getCounterboreDiameter(int32_t* ok = nullptr) const { return Get("COUNTERBOREDIAMETER", ok); }
    void setCounterboreDiameter(double v) const { Set("COUNTERBOREDIAMETER", v); }
    bool hasCounterboreDiameter() const { return hasChild("COUNTERBOREDIAMETER") != 0; }
    double getCountersinkDepth(int32_t* ok = nullptr) const { return Get("COUNTERSINKDEPTH", ok); }
    void setCountersinkDepth(double v) const { Set("COUNTERSINKDEPTH", v); }
    bool hasCountersinkDepth() const { return hasChild("COUNTERSINKDEPTH") != 0; }
    double getCountersinkAngle(int32_t* ok = nullptr) const { return Get("COUNTERSINKANGLE", ok); }
    void setCountersinkAngle(double v) const { Set("COUNTERSINKANGLE", v); }
    double getEndCounterboreDepth(int32_t* ok = nullptr) const { return Get("ENDCOUNTERBOREDEPTH", ok); }
    void setEndCounterboreDepth(double v) const { Set("ENDCOUNTERBOREDEPTH", v); }
    bool hasEndCounterboreDepth() const { return hasChild("ENDCOUNTERBOREDEPTH") != 0; }
    double getEndCounterboreDiameter(int32_t* ok = nullptr) const {
        return Get("ENDCOUNTERBOREDIAMETER", ok);
    }
    void setEndCounterboreDiameter(double v) const { Set("ENDCOUNTERBOREDIAMETER", v); }
    bool hasEndCounterboreDiameter() const { return hasChild("ENDCOUNTERBOREDIAMETER") != 0; }
    double getEndCountersinkDepth(int32_t* ok = nullptr) const { return Get("ENDCOUNTERSINKDEPTH", ok); }
    void setEndCountersinkDepth(double v) const { Set("ENDCOUNTERSINKDEPTH", v); }
    bool hasEndCountersinkDepth() const { return hasChild("ENDCOUNTERSINKDEPTH") != 0; }
    double getEndCountersinkAngle(int32_t* ok = nullptr) const { return Get("ENDCOUNTERSINKANGLE", ok); }
    void setEndCountersinkAngle(double v) const { Set("ENDCOUNTERSINKANGLE", v); }
    // Written by drilling recognition only: a taper (CONIC 1) with its included CONEANGLE, and the
    // included angle of the cone that closes the far end.
    int32_t getConic() const { return metaObjIntC(getChild("CONIC"), 0).getValue(); }
    void setConic(int32_t v) const { metaObjIntC(getChild("CONIC"), 0).setValue(v); }
    double getConeAngle(int32_t* ok = nullptr) const { return Get("CONEANGLE", ok); }
    void setConeAngle(double v) const { Set("CONEANGLE", v); }
    double getSinkAngle(int32_t* ok = nullptr) const { return Get("SINKANGLE", ok); }
    void setSinkAngle(double v) const { Set("SINKANGLE", v); }

private:
    double Get(const char* key, int32_t* ok) const {
        int32_t found = 0;
        const double v = metaObjDoubleC(getChild(key), 0).getValue(found);
        if (ok) *ok = found;
        return v;
    }
    void Set(const char* key, double v) const { metaObjDoubleC(getChild(key), 0).setValue(v); }
    // The member times the factor when it exists (or always); nothing is created otherwise.
    void ScaleLength(const char* key, double factor, bool always) const;
    void ScaleLengths(double factor, bool withStart) const;
};
