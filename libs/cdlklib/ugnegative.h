// The negative members of a placed catalog document: parts whose model type is "NEG", found under
// an assembly's members and below its sub-assemblies, each with its own member's placement.
#pragma once

#include "libs/meta/common/pagemem.h"
#include "libs/meta/m3d/assembly/assembly.h"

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
