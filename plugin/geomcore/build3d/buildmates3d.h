// The MATES command of the 3D build: the mates of an assembly become persistent positioning
// constraints between the components the assembly command made, inside one network of the work
// part; a constraint that moves the component of a mate's first member is taken back.
#pragma once

#include "plugin/TviaMetaApi/common/vectors.h"
#include "plugin/TviaMetaApi/metaread/reader.h"
#include "plugin/meta/m3d/assembly/mates.h"

#include <vector>

typedef unsigned int tag_t;

namespace NXOpen::Positioning {
class ComponentPositioner;
}

class meta3dComMatesC : public metaComC {
public:
    meta3dComMatesC() : metaComC(mzComStringC("MATES")) {}
    void execute(metaReaderC& reader, metaTreePtrT node, void* data) override;
};

// The mate is of the kind (TRANSZ, ROTATEZ, SWIVEL, TILT): its tag, or a child of that name.
bool mateIsKind(const m3dMateC& mate, const char* kind);

// The assembly's members found in one walk, so that each mate finds its members without counting
// the list up to them (an assembly of n members would cost n per lookup).
class memberIndexC {
public:
    explicit memberIndexC(const m3dAsmC& assembly);
    const m3dAsmC& assembly() const { return assembly_; }
    const std::vector<m3dMemberC>& topLevel() const { return top_; }

    // The member the path names (a nested one through its member's own assembly); no node for none.
    m3dMemberC member(memberPathS path) const;
    // The instance and occurrence of the path: a top-level member's keys, a nested member's through
    // the occurrences below it.
    bool tags(memberPathS path, tag_t& instance, tag_t& occurrence) const;
    // The mate's two members and connection points; false when a member is missing or holds no part
    // (a point that is not found is a view without node).
    bool points(const m3dMateC& mate, m3dMemberC& first, m3dMemberC& second, m3dConnPointC& point1,
                m3dConnPointC& point2) const;

private:
    m3dAsmC assembly_;
    std::vector<m3dMemberC> top_;
};

// The constraint of a mate: typeOverride 0 derives it from the mate (TRANSZ a distance, ROTATEZ an
// angle), 1 makes the axis constraint of a rotation mate. The type created, or 0 when none was.
int createConstraintFromMate(NXOpen::Positioning::ComponentPositioner* positioner, const m3dMateC& mate,
                             int typeOverride, int alignmentOverride, vectorC3d<double> hintPos);

// At least one mate of the group has a swivel or tilt and a value (FREEVAL, else VALUE) whose size
// exceeds 1e-4.
bool hasUnsupportedMate(const m3dMateListT& group);

// Every element of the two transforms differs by at most 1e-4.
bool sameTransform(const double a[4][4], const double b[4][4]);

// What createConstraintFromMate hands the constraint: value, lower and upper limit and the
// limit flags (bit 0 lower, bit 1 upper; 4 a fixed value), after the sign rule.
struct mateValueS {
    double value[3] = {0, 0, 0};
    int flags = 4;
};
// cp1 and cp2 are the connection-point frames in assembly coordinates (rows: X, Y, Z, origin).
mateValueS mateValue(const m3dMateC& mate, bool translation, const matrixC4x4<double>& cp1,
                     const matrixC4x4<double>& cp2);
