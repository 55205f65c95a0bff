// Member paths and references: texts, resolution and building.
#include "plugin/meta/m3d/assembly/memberpath.h"

#include <cstdint>

namespace {

// Made anew each time: a static string would outlive the string service that made it.
mzComStringC At() {
    return mzComStringC("@");
}

// Decimal digits only, within the int range; 0 (which addresses no member) otherwise. A leading
// zero is no octal prefix: documents write "010" for member 10.
int32_t DecimalComponent(const mzComStringC& text) {
    const int32_t n = text.length();
    if (n == 0) return 0;
    int64_t value = 0;
    for (int32_t i = 0; i < n; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9') return 0;
        value = value * 10 + (c - u'0');
        // Testing after each digit also keeps the 64-bit value from overflowing on long texts, as
        // it is at most INT32_MAX before the next multiplication. "2147483647" is accepted,
        // "2147483648" gives 0.
        if (value > INT32_MAX) return 0;
    }
    return static_cast<int32_t>(value);
}

} // namespace

int32_t memberPathS::popIndex() {
    // Taken from the right because the outermost position stands last and resolution starts there:
    // "2@5" yields 5 and leaves "2", the next call yields 2 and leaves "". A component that is no
    // number is removed as well, so 0 does not mean that rest is unchanged.
    const int32_t at = rest.lastIndexOf(At());
    if (at < 0) {
        const int32_t value = DecimalComponent(rest);
        rest = mzComStringC();
        return value;
    }
    const int32_t value = DecimalComponent(rest.mid(at + 1));
    rest = rest.left(at);
    return value;
}

mzComStringC referenceConnPointName(const mzComStringC& reference) {
    // The first "@" separates name and path, since the path may contain more of them; a point name
    // containing "@" would thus be cut short.
    const int32_t at = reference.indexOf(At());
    return at < 0 ? mzComStringC() : reference.left(at);
}

memberPathS referencePath(const mzComStringC& reference) {
    memberPathS out;
    const int32_t at = reference.indexOf(At());
    if (at >= 0) out.path = out.rest = reference.mid(at + 1);
    return out;
}

void replaceReferenceConnPointName(mzComStringC& reference, const mzComStringC& name) {
    mzComStringC result = name;
    result += At();
    result += referencePath(reference).path;
    reference = result;
}

namespace {

// Every component is a decimal number: "@5" and "2@" address nothing (popping alone would stop at
// the empty rest and answer member 5).
bool WellFormed(const mzComStringC& rest) {
    // Scans from left to right without consuming anything. For "2@" the second component is the
    // empty text after the "@", which gives 0 and fails; a position of 0 fails too, as positions
    // start at 1.
    int32_t from = 0;
    for (;;) {
        const int32_t at = rest.indexOf(At(), from);
        const mzComStringC component = at < 0 ? rest.mid(from) : rest.mid(from, at - from);
        if (DecimalComponent(component) <= 0) return false;
        if (at < 0) return true;
        from = at + 1;
    }
}

} // namespace

m3dMemberC resolveMemberPath(memberPathS& path, const m3dDocumentC& assembly) {
    // Checked before the first pop, so a malformed path is refused with its rest intact. After
    // that the walk consumes rest, and a caller who wants to resolve the same path again must call
    // reset() first.
    if (!WellFormed(path.rest)) return m3dMemberC();
    metaTreePtrT document = assembly.getNode();
    for (;;) {
        if (!isAssemblyNode(document)) return m3dMemberC();
        const m3dMembersC members(document, 0);
        // Positions in the text are 1-based, getMember is 0-based. For "2@5" the first round takes
        // the child with index 4 and goes on in its ASSEMBLY, the second takes index 1 there and
        // returns it because rest is empty.
        const int32_t n = path.popIndex() - 1;
        if (n < 0 || n >= members.countMembers()) return m3dMemberC();
        const m3dMemberC member = members.getMember(n);
        if (path.restLength() == 0) return member;
        // Components are left, so this member must hold an assembly; a path that continues below a
        // part addresses nothing.
        if (!member.hasAssembly()) return m3dMemberC();
        document = member.findChild("ASSEMBLY");
    }
}

m3dMemberC resolveMemberReference(const mzComStringC& reference, const m3dDocumentC& assembly) {
    memberPathS path = referencePath(reference);
    return resolveMemberPath(path, assembly);
}

m3dConnPointC resolveConnPointReference(const mzComStringC& reference, const m3dDocumentC& assembly) {
    const m3dMemberC member = resolveMemberReference(reference, assembly);
    if (!member.getNode() || !member.hasPart()) return m3dConnPointC();
    return member.getPart().getConnections().findByName(referenceConnPointName(reference));
}

bool buildMemberPath(memberPathS& out, const m3dDocumentC& assembly, const m3dDocumentContainerC& member) {
    out.path = mzComStringC();
    if (!assembly.isAssembly()) return false;
    metaTreePtrT x = member.getNode();
    mzComStringC text;
    for (;;) {
        // Also ends the walk when it climbs past the top of the tree, because a null handle is no
        // member.
        if (!isMemberNode(x)) return false;
        const metaTreePtrT parent = metaObjectC(x, 0).getParent();
        const int32_t k = m3dMembersC(parent, 0).indexOfMember(m3dMemberC(x, 0));
        if (k < 0) return false;
        // Walking upwards produces the innermost position first, which is the order
        // resolveMemberPath expects. A member with index 1 in the assembly held by the member with
        // index 4 gives "2", then "2@5".
        const mzComStringC s = mzComStringC::number(k + 1);
        if (text.length() == 0) {
            text = s;
        } else {
            text += At();
            text += s;
        }
        if (!isAssemblyNode(parent)) return false;
        // Compared by node handle, so the walk stops at this very assembly and not at another one
        // on the way up.
        if (parent == assembly.getNode()) {
            out.path = out.rest = text;
            return true;
        }
        x = metaObjectC(parent, 0).getParent();
    }
}

memberPathS& memberPathOf(const m3dDocumentContainerC& member, memberPathS& out,
                          const m3dDocumentC& assembly) {
    // buildMemberPath clears path but sets rest only on success, so both are cleared here. Failure
    // shows solely as an empty path.
    out.path = out.rest = mzComStringC();
    if (!buildMemberPath(out, assembly, member)) out.path = out.rest = mzComStringC();
    return out;
}

mzComStringC buildConnPointReference(const m3dDocumentC& assembly, const m3dDocumentContainerC& member,
                                     const mzComStringC& pointName) {
    memberPathS path;
    if (!buildMemberPath(path, assembly, member)) return mzComStringC();
    if (!member.hasPart()) return mzComStringC();
    const m3dConnPointC point = member.getPart().getConnections().findByName(pointName);
    // The name is then read from the point found, so a reference is built only for a point that
    // exists in the part.
    if (!isConnPointNode(point.getNode())) return mzComStringC();
    mzComStringC reference = point.getNameValue();
    reference += At();
    reference += path.path;
    return reference;
}
