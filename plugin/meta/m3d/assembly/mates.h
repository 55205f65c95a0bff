// Mates: the children of an assembly's MATES list, each tying two members by member references
// (MEMBER entries 0 and 1, "point@path" relative to the assembly holding the list) and carrying
// VALUE, FREEVAL, MINVAL and MAXVAL. TRANSZ has a class of its own; other tags are plain mates.
#pragma once

#include "plugin/meta/m3d/assembly/memberpath.h"

class m3dMatesC;

class m3dMateMembersC : public m3dBaseObjC, public metaObjListStrContainerC {
public:
    META_VIEW_CONSTRUCTORS2(m3dMateMembersC, m3dBaseObjC, metaObjListStrContainerC)

    bool isMemberList() const;
    // Entries 0 and 1 as stored ("" when absent); true.
    bool getEntries(mzComStringC& first, mzComStringC& second) const;
    // Empty entries appended up to two, then entries 0 and 1 written; true.
    bool setEntries(const mzComStringC& first, const mzComStringC& second) const;
    bool getConnPointNames(mzComStringC& first, mzComStringC& second) const;
    bool setConnPointNames(const mzComStringC& first, const mzComStringC& second) const;
    bool getMemberPaths(memberPathS& first, memberPathS& second) const;
};

class m3dMateC : public m3dGeomOpBaseC {
public:
    META_VIEW_CONSTRUCTORS(m3dMateC, m3dGeomOpBaseC)

    m3dMateMembersC getMembers() const { return m3dMateMembersC(getChild("MEMBER"), 0); }
    m3dMatesC getMates() const;
    // The values without creating their keys; 0 with ok 0 when absent.
    double getValue(int32_t* ok = nullptr) const { return read("VALUE", ok); }
    double getFreeValue(int32_t* ok = nullptr) const { return read("FREEVAL", ok); }
    double getMinValue(int32_t* ok = nullptr) const { return read("MINVAL", ok); }
    double getMaxValue(int32_t* ok = nullptr) const { return read("MAXVAL", ok); }
    bool hasValue() const { return hasChild("VALUE"); }
    bool hasFreeValue() const { return hasChild("FREEVAL"); }
    bool hasMinValue() const { return hasChild("MINVAL"); }
    bool hasMaxValue() const { return hasChild("MAXVAL"); }
    void setValue(double v) const { metaObjDoubleC(getChild("VALUE"), 0).setValue(v); }
    void setFreeValue(double v) const { metaObjDoubleC(getChild("FREEVAL"), 0).setValue(v); }
    void setMinValue(double v) const { metaObjDoubleC(getChild("MINVAL"), 0).setValue(v); }
    void setMaxValue(double v) const { metaObjDoubleC(getChild("MAXVAL"), 0).setValue(v); }

    bool getMemberPaths(memberPathS& first, memberPathS& second) const;
    // Both members resolved in the assembly holding the list; true when both are members.
    bool resolveMembers(m3dMemberC& first, m3dMemberC& second) const;
    // True when both members hold parts; a point not found is a view without node.
    bool resolveConnectionPoints(m3dConnPointC& first, m3dConnPointC& second) const;
    // 1 when the two points' Z axes (in the assembly) point against each other, 2 otherwise, 0 when
    // they cannot be compared.
    int32_t compareAxisDirections() const;
    // Both references built, then written; false (MEMBER unchanged) when either cannot be.
    bool setMembers(const m3dDocumentContainerC& first, const mzComStringC& firstPoint,
                    const m3dDocumentContainerC& second, const mzComStringC& secondPoint) const;

private:
    double read(const char* key, int32_t* ok) const;
};

class m3dMateTransZC : public m3dMateC {
public:
    META_VIEW_CONSTRUCTORS(m3dMateTransZC, m3dMateC)
    static mzComStringC tag() { return mzComStringC("TRANSZ"); }
    // VALUE (or, without one, FREEVAL), MINVAL and MAXVAL times the factor where present; 1.
    int32_t scale(double factor) override;
};

using m3dMateListT = pageMemC<m3dMateC>;

class m3dMatesC : public metaObjListObjectCommonBaseTemplateC<m3dMateC>, public m3dGeomOpBaseC {
public:
    META_VIEW_CONSTRUCTORS2(m3dMatesC, metaObjListObjectCommonBaseTemplateC<m3dMateC>, m3dGeomOpBaseC)
    static mzComStringC tag() { return mzComStringC("MATES"); }

    int32_t scale(double factor) override;
    int32_t transform(const matrixC4x4<double>& m) override;
    m3dMateC getMate(int32_t index, int32_t* ok = nullptr) const;
    m3dAsmC getAssembly() const { return m3dAsmC(getParent(), 0); }
    m3dMateListT matesWithFirstMember(const mzComStringC& path) const;
    m3dMateListT matesWithSecondMember(const mzComStringC& path) const;
    pageMemC<m3dMateListT> groupBySecondMember() const;
    pageMemC<m3dMateListT> groupByConnection() const;
};

inline m3dMatesC m3dMateC::getMates() const {
    return m3dMatesC(getParent(), 0);
}
