// Members that many features share: the foreign feature (a geometry file of another format carried in
// the model) and the PARAM field of body features (extent, reversed, both sides).
#pragma once

#include "plugin/TviaMetaApi/metaread/metabindata.h"
#include "plugin/meta/features/featgen.h"

class m3dFeatForeignInfoC : public m3dBaseObjC {
public:
    META_VIEW_CONSTRUCTORS(m3dFeatForeignInfoC, m3dBaseObjC)
    static mzComStringC tag() { return mzComStringC("FEATINFO"); }

    mzComStringC getFormatName() const { return metaObjStrC(getChild("FMTNAME"), 0).getValue(); }
    void setFormatName(const mzComStringC& v) const { metaObjStrC(getChild("FMTNAME"), 0).setValue(v); }
    mzComStringC getFormatVersion() const { return metaObjStrC(getChild("FMTVERSION"), 0).getValue(); }
    void setFormatVersion(const mzComStringC& v) const { metaObjStrC(getChild("FMTVERSION"), 0).setValue(v); }
    // Only the bare name is stored and handed out: what follows the last slash or backslash; "", "."
    // and ".." give "". The builder saves the data under this name in a temporary folder.
    mzComStringC getFileName() const;
    void setFileName(const mzComStringC& path) const;
};

// The bare file name of a path as the foreign feature keeps it.
mzComStringC foreignBareFileName(const mzComStringC& path);

class m3dFeatForeignDataC : public metaObjBinDataC, public m3dBaseObjC {
public:
    META_VIEW_CONSTRUCTORS2(m3dFeatForeignDataC, metaObjBinDataC, m3dBaseObjC)
    static mzComStringC tag() { return mzComStringC("FEATDATA"); }
};

// "FOEFEAT": no class is registered for it, every feature operation is the base's.
class m3dFeatForeignC : public m3dFeatGenC {
public:
    META_VIEW_CONSTRUCTORS(m3dFeatForeignC, m3dFeatGenC)
    static mzComStringC tag() { return mzComStringC("FOEFEAT"); }

    m3dFeatForeignInfoC getInfo() const { return m3dFeatForeignInfoC(getChild("FEATINFO"), 0); }
    m3dFeatForeignDataC getData() const { return m3dFeatForeignDataC(getChild("FEATDATA"), 0); }
    // The decoded FEATDATA into the file; 1 when every byte was written, 0 without data.
    int32_t saveData(const mzComStringC& path) const { return getData().saveFile(path); }
};

// PARAM of a body feature: [0] depth or angle, [1] 1.0 = reversed, [2] 1.0 = both sides. Read as three
// numbers only when it holds exactly three.
class m3dFeatParamFieldC : public metaObjListValContainerT<double> {
public:
    META_VIEW_CONSTRUCTORS(m3dFeatParamFieldC, metaObjListValContainerT<double>)
    static mzComStringC tag() { return mzComStringC("PARAM"); }

    // The three numbers, or (0, 0, 0) unless the list holds exactly three.
    vectorC3d<double> getTriple() const;
    // 2 when [2] is 1.0, else 1 when [1] is 1.0, else 0 (exact comparisons).
    int32_t getMode() const;
    // The triple with [0] replaced, written back as three numbers.
    void setDepth(double value) const;
    void setDirectionMode(int32_t mode) const;
};

m3dFeatParamFieldC getParamField(const m3dFeatGenC& feature);
// The node of element 0 itself (created when missing).
metaObjDoubleNodeC getParamValueNode(const m3dFeatGenC& feature);
int32_t getParamMode(const m3dFeatGenC& feature);
void setParamValue(const m3dFeatGenC& feature, double value);
