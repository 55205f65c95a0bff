// Member paths: the 1-based positions of the MEMBER children from a member up to the assembly the
// path starts at, innermost first, joined by "@" ("2@5" is member 2 of the assembly that member 5
// holds). A member reference puts a connection point name in front: "CP1@2@5". Components are
// decimal digits only ("010" is member 10); an empty, signed or out-of-range component addresses
// nothing.
#pragma once

#include "plugin/meta/m3d/assembly/assembly.h"
#include "plugin/meta/m3d/connections.h"

struct memberPathS {
    mzComStringC path;
    mzComStringC rest; // consumed from the right by popIndex and resolveMemberPath

    // The last component of rest, which loses it (and its "@"); 0 for a component that is not a
    // decimal number within the int range.
    int32_t popIndex();
    int32_t restLength() const { return rest.length(); }
    void reset() { rest = path; }
    mzComStringC restCopy() const { return rest; }
};

// The text before the first "@" ("" without one); the path after it (both empty without one).
mzComStringC referenceConnPointName(const mzComStringC& reference);
memberPathS referencePath(const mzComStringC& reference);
// reference := name + "@" + its old path.
void replaceReferenceConnPointName(mzComStringC& reference, const mzComStringC& name);

// The addressed member, or a view without node; nothing is created.
m3dMemberC resolveMemberPath(memberPathS& path, const m3dDocumentC& assembly);
m3dMemberC resolveMemberReference(const mzComStringC& reference, const m3dDocumentC& assembly);
m3dConnPointC resolveConnPointReference(const mzComStringC& reference, const m3dDocumentC& assembly);

// The path of the member relative to the assembly (an ancestor); false, and an empty path, when the
// walk up does not reach it through MEMBER and ASSEMBLY nodes.
bool buildMemberPath(memberPathS& out, const m3dDocumentC& assembly, const m3dDocumentContainerC& member);
memberPathS& memberPathOf(const m3dDocumentContainerC& member, memberPathS& out,
                          const m3dDocumentC& assembly);
// NAME@path of the named connection point of the member's part; "" when there is none.
mzComStringC buildConnPointReference(const m3dDocumentC& assembly, const m3dDocumentContainerC& member,
                                     const mzComStringC& pointName);

// A non-null handle of a name node named MEMBER.
bool isMemberNode(metaTreePtrT node);
