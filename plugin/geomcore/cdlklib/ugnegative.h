// The negative members of a placed catalog document: parts whose model type is "NEG", found under
// an assembly's members and below its sub-assemblies, each with its own member's placement.
#pragma once

#include "plugin/TviaMetaApi/common/pagemem.h"
#include "plugin/meta/m3d/assembly/assembly.h"

#include <cstdint>

struct negMemberS {
    mzComStringC name;
    // Row-vector form: rows 1 to 3 the axes, the origin in elements 12 to 14.
    double matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    m3dDocumentC document;
};

// Appends the negative members under `members` (depth first, in stored order; a member inside a
// sub-assembly keeps its own MAT, the sub-assembly's is not applied) and answers out's count.
uint64_t getNegativeMembers(const m3dMembersC& members, pageMemC<negMemberS>& out);

// frameFromOriginAndNormal with the direction normalised in place (a zero direction stays zero and
// gives the frame of Z).
matrixC4x4<double> placementFromOriginAndAxis(const vectorC3d<double>& origin, vectorC3d<double>& zDirection);

// Cuts the negative members of a placed catalog document into the bodies of the work assembly they
// meet: drillings as NX holes where they can be, BASE and CUT features otherwise. partDoc is the
// placed assembly (insInstance its inserted component) or a negative part itself (insInstance the
// object the user picked); point and direction place a negative part or a member without drilling.
// -1 when nothing was created at all; else the 1-based index of the first member that made no
// feature, 0 when every member made one. A target inside a catalog part, or a picked object that
// the building destroyed, stops with a warning and the index of the member at hand. The work part
// is always put back.
int createNegativeParts(m3dDocumentC partDoc, unsigned int insInstance, vectorC3d<double> point,
                        vectorC3d<double> direction);
// The same with a zero point and a zero direction.
int createNegativePartsDefault(m3dDocumentC partDoc, unsigned int insInstance);
