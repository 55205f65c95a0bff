// Mates: values, scaling, resolution of their member references, and the selections and groups.
#include "plugin/meta/m3d/assembly/mates.h"

#include "plugin/TviaMetaApi/metaread/metawalk.h"

#include <map>
#include <string>

bool m3dMateMembersC::isMemberList() const {
    return isMemberNode(getNode());
}

bool m3dMateMembersC::getEntries(mzComStringC& first, mzComStringC& second) const {
    first = getAt(0);
    second = getAt(1);
    return true;
}

bool m3dMateMembersC::setEntries(const mzComStringC& first, const mzComStringC& second) const {
    // growTo goes through a copy of the view because this method is const. It has to run first, so
    // that entries 0 and 1 exist when setStringAt addresses them.
    m3dMateMembersC self(*this);
    self.growTo(2, mzComStringC(""));
    int32_t ok = 0;
    setStringAt(0, first, ok);
    setStringAt(1, second, ok);
    return true;
}

bool m3dMateMembersC::getConnPointNames(mzComStringC& first, mzComStringC& second) const {
    if (!isMemberList()) return false;
    first = referenceConnPointName(getAt(0));
    second = referenceConnPointName(getAt(1));
    return true;
}

// The paths survive a rename: with "CP1@2@5" stored, the name "CP7" gives "CP7@2@5". An entry
// without "@" has an empty path and becomes "CP7@". Both entries are read and rebuilt before
// either is written.
bool m3dMateMembersC::setConnPointNames(const mzComStringC& first, const mzComStringC& second) const {
    if (!isMemberList()) return false;
    mzComStringC a = getAt(0);
    mzComStringC b = getAt(1);
    replaceReferenceConnPointName(a, first);
    replaceReferenceConnPointName(b, second);
    return setEntries(a, b);
}

// Each result has path and rest both set to the full path, so it can be handed to
// resolveMemberPath directly. On false the arguments keep what the caller put in them.
bool m3dMateMembersC::getMemberPaths(memberPathS& first, memberPathS& second) const {
    if (!isMemberList()) return false;
    first = referencePath(getAt(0));
    second = referencePath(getAt(1));
    return true;
}

double m3dMateC::read(const char* key, int32_t* ok) const {
    int32_t found = 0;
    double value = 0.0;
    if (const metaTreePtrT node = findChild(key)) value = metaObjDoubleC(node, 0).getValue(found);
    // A key that is present but cannot be read as a double counts as absent, and whatever getValue
    // returned for it is dropped.
    if (!found) value = 0.0;
    if (ok) *ok = found;
    return value;
}

bool m3dMateC::getMemberPaths(memberPathS& first, memberPathS& second) const {
    return getMembers().getMemberPaths(first, second);
}

bool m3dMateC::resolveMembers(m3dMemberC& first, m3dMemberC& second) const {
    const m3dAsmC assembly = getMates().getAssembly();
    if (!assembly.isAssembly()) return false;
    memberPathS a;
    memberPathS b;
    // The result needs no check: without a member list both paths stay empty, and an empty path
    // resolves to a view without node, which makes the final test false. Once the assembly test
    // has passed, both arguments are assigned, so one may hold a member although the answer is
    // false.
    getMemberPaths(a, b);
    first = resolveMemberPath(a, assembly);
    second = resolveMemberPath(b, assembly);
    return first.isMember() && second.isMember();
}

bool m3dMateC::resolveConnectionPoints(m3dConnPointC& first, m3dConnPointC& second) const {
    memberPathS a;
    memberPathS b;
    if (!getMemberPaths(a, b)) return false;
    const m3dAsmC assembly = getMates().getAssembly();
    const m3dMemberC m0 = resolveMemberPath(a, assembly);
    const m3dMemberC m1 = resolveMemberPath(b, assembly);
    // Both members must hold parts, because the connection points are looked up in the part. The
    // arguments are assigned after all tests, so on false they are untouched; ConnectionKey relies
    // on that.
    if (!m0.isMember() || !m1.isMember() || !m0.hasPart() || !m1.hasPart()) return false;
    mzComStringC n0;
    mzComStringC n1;
    if (!getMembers().getConnPointNames(n0, n1)) return false;
    first = m0.getPart().getConnections().findByName(n0);
    second = m1.getPart().getConnections().findByName(n1);
    return true;
}

// Points are row vectors here (p x MAT), so a connection point's matrix times its member's
// placement is its frame in the assembly, and elements 8 to 10 are the Z axis. The sign of the dot
// product decides, hence the axes need not be of unit length. Z axes (0,0,1) and (0,0,-1) give d =
// -1 and the answer 1; perpendicular axes give d = 0 and the answer 2.
int32_t m3dMateC::compareAxisDirections() const {
    const m3dAsmC assembly = getMates().getAssembly();
    if (!assembly.isAssembly()) return 0;
    m3dMemberC m0;
    m3dMemberC m1;
    resolveMembers(m0, m1);
    matrixC4x4<double> p0;
    matrixC4x4<double> p1;
    if (!getMemberPlacement(m0, assembly, p0) || !getMemberPlacement(m1, assembly, p1)) return 0;
    m3dConnPointC c0;
    m3dConnPointC c1;
    if (!resolveConnectionPoints(c0, c1)) return 0;
    const matrixC4x4<double> f0 = matrixProduct(c0.getMatrix(), p0);
    const matrixC4x4<double> f1 = matrixProduct(c1.getMatrix(), p1);
    const double d = f0[8] * f1[8] + f0[9] * f1[9] + f0[10] * f1[10];
    return d < 0.0 ? 1 : 2;
}

bool m3dMateC::setMembers(const m3dDocumentContainerC& first, const mzComStringC& firstPoint,
                          const m3dDocumentContainerC& second, const mzComStringC& secondPoint) const {
    const m3dAsmC assembly = getMates().getAssembly();
    const mzComStringC a = buildConnPointReference(assembly, first, firstPoint);
    // An empty text can only mean failure, since a reference that was built contains at least "@"
    // and one position. Testing both before setEntries keeps the stored pair from being half
    // replaced.
    if (a.length() == 0) return false;
    const mzComStringC b = buildConnPointReference(assembly, second, secondPoint);
    if (b.length() == 0) return false;
    return getMembers().setEntries(a, b);
}

int32_t m3dMateTransZC::scale(double factor) {
    const auto scaleKey = [&](const char* key) {
        const metaObjDoubleC value(findChild(key), 0);
        int32_t ok = 0;
        const double v = value.getValue(ok);
        // A value that could not be read is left as it is instead of being overwritten with a
        // scaled default.
        if (ok) value.setValue(v * factor);
    };
    // VALUE takes precedence: with VALUE 10, FREEVAL 4 and factor 2, VALUE becomes 20 and FREEVAL
    // stays 4. The limits are scaled independently of that choice.
    if (hasValue())
        scaleKey("VALUE");
    else if (hasFreeValue())
        scaleKey("FREEVAL");
    if (hasMinValue()) scaleKey("MINVAL");
    if (hasMaxValue()) scaleKey("MAXVAL");
    return 1;
}

// ---------------------------------------------------------------------------------------------------
// The list.

int32_t m3dMatesC::scale(double factor) {
    scaleChildren(factor, mzComStringC());
    return 1;
}

int32_t m3dMatesC::transform(const matrixC4x4<double>& m) {
    transformChildren(m, mzComStringC());
    return 1;
}

m3dMateC m3dMatesC::getMate(int32_t index, int32_t* ok) const {
    // A negative index or a list view without node is caught before the lookup; the caller then
    // gets a mate without node and ok 0.
    const metaTreePtrT node = index >= 0 && getNode() ? findChildByNumber(index) : nullptr;
    if (ok) *ok = node ? 1 : 0;
    return m3dMateC(node, 0);
}

namespace {

mzComStringC PathText(const m3dMateC& mate, bool second) {
    memberPathS a;
    memberPathS b;
    // A mate without a member list leaves both paths empty, so it is treated as a mate whose path
    // is "".
    mate.getMemberPaths(a, b);
    return second ? b.path : a.path;
}

m3dMateListT MatesWith(const m3dMatesC& mates, const mzComStringC& path, bool second) {
    m3dMateListT out;
    const int32_t count = mates.elementCount();
    for (int32_t i = 0; i < count; ++i) {
        const m3dMateC mate = mates.getMate(i);
        // Paths are compared as text, not by the member they address: "010" and "10" both lead to
        // member 10 but do not match each other.
        if (PathText(mate, second) == path) out.push(mate);
    }
    return out;
}

// Equality covers all four texts in their order, so a mate from member 2 to member 3 and one from
// member 3 to member 2 have different keys.
struct ConnectionKeyS {
    mzComStringC first;
    mzComStringC second;
    mzComStringC firstPoint;
    mzComStringC secondPoint;
    bool operator==(const ConnectionKeyS&) const = default;
};

ConnectionKeyS ConnectionKey(const m3dMateC& mate) {
    m3dConnPointC c0;
    m3dConnPointC c1;
    // The result is ignored on purpose of the key: if resolution fails, c0 and c1 stay without
    // node and their names become "", while the paths still tell the mates apart. The names come
    // from the points found, not from the reference text, so "CP1@2" and "CP9@2" give the same
    // name "" when neither point exists.
    mate.resolveConnectionPoints(c0, c1);
    memberPathS a;
    memberPathS b;
    mate.getMemberPaths(a, b);
    return {a.path, b.path, c0.getNode() ? c0.getNameValue() : mzComStringC(),
            c1.getNode() ? c1.getNameValue() : mzComStringC()};
}

} // namespace

m3dMateListT m3dMatesC::matesWithFirstMember(const mzComStringC& path) const {
    return MatesWith(*this, path, false);
}

m3dMateListT m3dMatesC::matesWithSecondMember(const mzComStringC& path) const {
    return MatesWith(*this, path, true);
}

pageMemC<m3dMateListT> m3dMatesC::groupBySecondMember() const {
    // One walk over the mates with each second member's path read once: large assemblies have a
    // group per member, so looking the mates up again per group would cost the square of the list.
    pageMemC<m3dMateListT> groups;
    // Maps a second member's path to the index of its group. Groups therefore appear in the order
    // in which their paths first occur, and mates keep their list order within a group.
    std::map<std::u16string, int64_t> groupOf;
    metaTreeApi* api = getNode() ? getMetaTreeApi() : nullptr;
    for (metaTreePtrT n = api ? meta_detail::firstChild(api, getNode()) : nullptr; n;
         n = meta_detail::nextSibling(api, n)) {
        const m3dMateC mate(n, 0);
        const mzComStringC path = PathText(mate, true);
        // groups.count() is the index the new group will get, so the push must follow directly
        // when the path was added; for a known path emplace keeps the old index. Second paths "2",
        // "3", "2" yield the indices 0, 1, 0 and so two groups, the first with two mates.
        const auto [it, added] = groupOf.emplace(path.toStdWString(), groups.count());
        if (added) groups.push(m3dMateListT());
        groups.at(it->second).push(mate);
    }
    return groups;
}

pageMemC<m3dMateListT> m3dMatesC::groupByConnection() const {
    // Each group's key is computed once: all mates of a group share it.
    pageMemC<m3dMateListT> groups;
    // keys and groups grow together, so that index g means the same group in both.
    pageMemC<ConnectionKeyS> keys;
    const int32_t count = elementCount();
    for (int32_t i = 0; i < count; ++i) {
        const m3dMateC mate = getMate(i);
        const ConnectionKeyS key = ConnectionKey(mate);
        int64_t g = 0;
        while (g < keys.count() && !(keys.at(g) == key))
            ++g;
        // The search ran past the last key, so this connection is new; g already equals the index
        // that the two pushes fill.
        if (g == keys.count()) {
            keys.push(key);
            groups.push(m3dMateListT());
        }
        groups.at(g).push(mate);
    }
    return groups;
}
