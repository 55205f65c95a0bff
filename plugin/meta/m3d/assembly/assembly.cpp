// The assembly document's operations, the member views and member placements.
#include "plugin/meta/m3d/assembly/assembly.h"

#include "plugin/meta/auxiliary/geomreps.h"
#include "plugin/meta/m3d/annotationsets.h"
#include "plugin/meta/m3d/assembly/mates.h"
#include "plugin/meta/m3d/connections.h"

#include "plugin/TviaMetaApi/metaread/metaobjenum.h"
#include "plugin/TviaMetaApi/metaread/metawalk.h"

#include <cmath>
#include <utility>
#include <vector>

namespace {

// A null node answers false; the token test comes before the name is compared.
bool IsNamedNode(metaTreePtrT node, const char* name) {
    return node && metaObjectC(node, 0).isNameToken() && metaObjectC(node, 0).isNamed(name);
}

// The upper 3x3 block is orthonormal within 1e-9 (mirrors included) and the fourth column is
// (0, 0, 0, 1): the transpose then is the inverse.
bool IsRigid(const matrixC4x4<double>& m) {
    // The fourth column is compared exactly; only the 3x3 block below has a tolerance.
    if (m[3] != 0.0 || m[7] != 0.0 || m[11] != 0.0 || m[15] != 1.0) return false;
    for (int r = 0; r < 3; ++r)
        for (int s = 0; s < 3; ++s) {
            // The dot product of rows r and s, which must be 1 for a row with itself and 0 for two
            // different rows. A uniform scale of 2 gives 4 on the diagonal and is not rigid.
            const double d = m[4 * r] * m[4 * s] + m[4 * r + 1] * m[4 * s + 1] + m[4 * r + 2] * m[4 * s + 2];
            // Written as a negated <= so that a NaN, as from overflowing products, counts as not
            // rigid.
            if (!(std::fabs(d - (r == s ? 1.0 : 0.0)) <= 1e-9)) return false;
        }
    return true;
}

} // namespace

// Inverts a placement, by transposing where that is exact enough and by the adjugate otherwise. On
// false, inverse keeps its former value: the affine branch works in a local matrix and copies it
// only after the last check.
bool memberFrameInverse(const matrixC4x4<double>& m, matrixC4x4<double>& inverse) {
    for (double v : m.m)
        if (!std::isfinite(v)) return false;
    if (IsRigid(m)) {
        inverse = matrixInvertRigid(m);
        return true;
    }
    // An affine placement (fourth column taken as (0, 0, 0, 1)): the 3x3 block inverted by its
    // adjugate, the translation -(t x A^-1).
    const double det = rotationDeterminant(m.m);
    // The bound is absolute, so it also limits how small a placement may be: a uniform scale of
    // 1e-5 has determinant 1e-15 and passes, one of 1e-6 has 1e-18 and is refused. The negated
    // comparison refuses a NaN as well.
    if (!(std::fabs(det) > 1e-16) || !std::isfinite(det)) return false;
    const double* a = m.m;
    matrixC4x4<double> r;
    // Cofactors are transposed and divided by the determinant. For a diagonal of 2, 4, 5 the
    // determinant is 40 and r[0] = 4 * 5 / 40 = 0.5.
    r[0] = (a[5] * a[10] - a[6] * a[9]) / det;
    r[1] = (a[2] * a[9] - a[1] * a[10]) / det;
    r[2] = (a[1] * a[6] - a[2] * a[5]) / det;
    r[4] = (a[6] * a[8] - a[4] * a[10]) / det;
    r[5] = (a[0] * a[10] - a[2] * a[8]) / det;
    r[6] = (a[2] * a[4] - a[0] * a[6]) / det;
    r[8] = (a[4] * a[9] - a[5] * a[8]) / det;
    r[9] = (a[1] * a[8] - a[0] * a[9]) / det;
    r[10] = (a[0] * a[5] - a[1] * a[4]) / det;
    r[3] = r[7] = r[11] = 0.0;
    r[15] = 1.0;
    // Points are row vectors with the translation in entries 12 to 14, so p' = p x A + t gives p =
    // p' x A^-1 - t x A^-1. With a uniform scale of 2 and t = (6, 0, 0), r[12] is -3.
    for (int c = 0; c < 3; ++c)
        r[12 + c] = -(a[12] * r[c] + a[13] * r[4 + c] + a[14] * r[8 + c]);
    // Dividing by a tiny determinant can overflow although the input was finite.
    for (double v : r.m)
        if (!std::isfinite(v)) return false;
    inverse = r;
    return true;
}

// ---------------------------------------------------------------------------------------------------
// Members and navigation.

bool m3dMemberC::isMember() const {
    return IsNamedNode(getNode(), "MEMBER");
}

bool isMemberNode(metaTreePtrT node) {
    return IsNamedNode(node, "MEMBER");
}

bool m3dDocumentC::isAssembly() const {
    return isAssemblyNode(getNode());
}

// The index counts MEMBER children only, as indexOfMember does; a negative index or a view without
// a node gives an empty member.
m3dMemberC m3dMembersC::getMember(int32_t i) const {
    if (i < 0 || !getNode()) return m3dMemberC();
    return m3dMemberC(findChildByKeyNumber(i, "MEMBER"), 0);
}

int32_t m3dMembersC::scale(double factor) {
    scaleChildren(factor, m3dMemberC::tag());
    return 1;
}

// Members are compared by node, not by content. Other children are passed over without counting:
// in MATES, MEMBER, ASMATTR, MEMBER the last one has index 1. A member of another assembly gives
// -1.
int32_t m3dMembersC::indexOfMember(const m3dMemberC& member) const {
    if (!getNode() || !member.getNode()) return -1;
    metaTreeApi* api = getMetaTreeApi();
    if (!api) return -1;
    int32_t k = 0;
    for (metaTreePtrT c = meta_detail::firstChild(api, getNode()); c; c = meta_detail::nextSibling(api, c)) {
        if (!isMemberNode(c)) continue;
        if (c == member.getNode()) return k;
        ++k;
    }
    return -1;
}

int32_t m3dMembersC::transformMembers(const double m[16]) const {
    matrixC4x4<double> t;
    for (int i = 0; i < 16; ++i)
        t[i] = m[i];
    for (int32_t i = 0; i < countMembers(); ++i)
        getMember(i).transformMatrix(t);
    return 1;
}

// The parent is viewed as a member list without checking what it is; callers test the result, as
// getMemberPlacement does with isAssembly.
m3dMembersC m3dGeomOpBaseC::getParentMembers() const {
    return m3dMembersC(getParent(), 0);
}

m3dAsmC m3dGeomOpBaseC::getParentAssembly() const {
    return m3dAsmC(getParent(), 0);
}

// For a document that is not placed by a member the result is no member, which isMember() tells.
m3dMemberC m3dDocumentC::getOwnerMember() const {
    return m3dMemberC(getParent(), 0);
}

// Climbs two levels a round, from the document to its MEMBER and on to the assembly holding that.
// The climb ends where the parent is no member, so an unplaced document is returned as its own
// root, viewed as an assembly whatever its kind.
m3dAsmC m3dDocumentC::getRootAssembly() const {
    metaTreePtrT current = getNode();
    for (;;) {
        const metaTreePtrT parent = metaObjectC(current, 0).getParent();
        if (!isMemberNode(parent)) break;
        const metaTreePtrT holder = metaObjectC(parent, 0).getParent();
        if (!holder) break;
        current = holder;
    }
    return m3dAsmC(current, 0);
}

// Unlinks the members whose part is a negative model, in this assembly and the nested ones, and
// returns how many went at all levels together. Anything but an assembly gives 0.
int32_t m3dDocumentC::removeNegativeMembers() const {
    if (!isAssembly()) return 0;
    // A stack of its own: documents may nest deeper than the call stack.
    int32_t removed = 0;
    pageMemC<metaTreePtrT> pending;
    pending.push(getNode());
    while (pending.count() > 0) {
        const metaTreePtrT node = pending.at(pending.count() - 1);
        pending.resize(pending.count() - 1);
        const m3dMembersC members(node, 0);
        // Backwards, because unlinking member i renumbers only the members after it, which have
        // been handled already.
        for (int32_t i = members.countMembers() - 1; i >= 0; --i) {
            m3dMemberC member = members.getMember(i);
            if (member.hasAssembly()) pending.push(member.findChild("ASSEMBLY"));
            if (member.hasPart() && m3dPartC(member.findChild("PART"), 0).isNegativeModel()) {
                member.unlink(1);
                ++removed;
            }
        }
    }
    return removed;
}

// Multiplies the placements from the member outwards until the holder is the given document. A
// member at x + 1 in a subassembly that is itself placed at y + 5 ends with the translation (1, 5,
// 0). When the chain ends without meeting the document the answer is false, and out may then hold
// a partial product.
bool getMemberPlacement(const m3dMemberC& member, const m3dDocumentC& document, matrixC4x4<double>& out) {
    if (!member.isMember()) return false;
    out = matrixC4x4<double>();
    m3dMemberC current(member.getNode(), 0);
    for (;;) {
        if (!current.isMember()) return false;
        // The inner placement stands on the left, since points are row vectors and meet it first.
        out = matrixProduct(out, current.getMatrix());
        const m3dAsmC holder = current.getParentMembers().getAssembly();
        if (!holder.isAssembly()) return false;
        if (holder.getNode() == document.getNode()) return true;
        current = m3dMemberC(m3dMemberDocumentC(holder).getOwnerMember());
    }
}

mDocumentNamePrefixC getDocNamePrefixList(const metaObjectVirtualDataBaseC& attributes) {
    return mDocumentNamePrefixC(attributes.getChild("DOCNAMEPRE"), 0);
}

// The index counts ANNOTATIONCOSSKETCH children only, matching the countChildren calls that bound
// the loop in collectCosmeticSketches.
m3dCosSketchRetC getCosSketchResultAt(const metaObjectC& list, int32_t index) {
    if (index < 0 || !list.getNode()) return m3dCosSketchRetC();
    return m3dCosSketchRetC(list.findChildByKeyNumber(index, "ANNOTATIONCOSSKETCH"), 0);
}

// ---------------------------------------------------------------------------------------------------
// The assembly's members and accessors.

m3dMembersC m3dAsmC::getMembers() const {
    // Members are direct children of the assembly node, beside MATES and ASMATTR, so the list is a
    // second view of the same node. That is also why a member's parent can be viewed as the list
    // or as the assembly.
    return m3dMembersC(getNode(), 0);
}

// Created when missing, so scaling or transforming an assembly without mates leaves a MATES child
// behind.
m3dMatesC m3dAsmC::getMates() const {
    return m3dMatesC(getChild("MATES"), 0);
}

m3dAsmAttrC m3dAsmC::getAsmAttributes() const {
    return m3dAsmAttrC(getChild("ASMATTR"), 0);
}

m3dAsmDocPrefsC m3dAsmC::getAsmPreferences() const {
    return m3dAsmDocPrefsC(getChild("ASMPREFS"), 0);
}

mGeomRepresentationsC m3dAsmC::getGeomRepresentations() const {
    return mGeomRepresentationsC(getChild("GEOMREPS"), 0);
}

void m3dAsmC::getDocNamePrefixes(pageMemC<mzComStringC>& out) const {
    getDocNamePrefixList(getAsmAttributes()).getAll(out);
}

m3dDocAttrC m3dAsmC::getAttributes() {
    return m3dDocAttrC(getAsmAttributes());
}

m3dDocPrefsC m3dAsmC::getPreferences() {
    return m3dDocPrefsC(getAsmPreferences());
}

// ---------------------------------------------------------------------------------------------------
// The document operations.

int32_t m3dAsmC::scale(double factor) {
    // Returning here also keeps a factor of 1 from creating MATES.
    if (factor == 1.0) return 1;
    getMembers().scale(factor);
    getMates().scaleChildren(factor, mzComStringC());
    // The has tests keep the operation from adding optional members to an assembly that lacks
    // them.
    if (hasBoundingBox()) getBoundingBox().scale(factor);
    if (hasConnections()) getConnections().scale(factor);
    if (hasAnnotationSets()) getAnnotationSets().scale(factor);
    return 1;
}

// The members take m through transformMatrix; the placed documents are not fetched or visited
// here.
int32_t m3dAsmC::transform(const matrixC4x4<double>& m) {
    const m3dMembersC members = getMembers();
    for (int32_t i = 0; i < members.countMembers(); ++i)
        members.getMember(i).transformMatrix(m);
    getMates().transformChildren(m, mzComStringC());
    if (hasBoundingBox()) getBoundingBox().transform(m);
    if (hasConnections()) getConnections().transform(m);
    if (hasAnnotationSets()) getAnnotationSets().transform(m);
    return 1;
}

namespace {

// The documents below an assembly (with nodes, the nested assemblies too) in depth-first pre-order,
// with a stack of its own: nested assemblies are entered here, other documents answer through their
// class.
void CollectBelow(const m3dAsmC& assembly, bool nodes, pageMemC<metaTreePtrT>& out) {
    // Each entry is an open assembly and the index of its next member. For a part P, a subassembly
    // S holding Q, and a part R, the order is P, S, Q, R, with S itself listed only when nodes is
    // set.
    std::vector<std::pair<metaTreePtrT, int32_t>> open{{assembly.getNode(), 0}};
    while (!open.empty()) {
        const m3dMembersC members(open.back().first, 0);
        // The index is advanced before any descent, so the walk resumes at the following member.
        // It is taken by value because emplace_back below may move the stack's entries.
        const int32_t i = open.back().second++;
        if (i >= members.countMembers()) {
            open.pop_back();
            continue;
        }
        m3dDocumentC document = members.getMember(i).getDocument();
        if (!document.getNode()) continue;
        if (document.isAssembly()) {
            if (nodes) out.push(document.getNode());
            open.emplace_back(document.getNode(), 0);
            continue;
        }
        const pageMemC<metaTreePtrT> found =
            nodes ? document.collectDocumentNodes() : document.collectDocuments();
        for (int64_t k = 0; k < found.count(); ++k)
            out.push(found.at(k));
    }
}

// Recursive unit changes reached from another one's walk (depth 2 and more) do not walk again:
// so a document d levels down is visited once from each level above it, not 2^d times.
thread_local int tUnitWalkDepth = 0;

} // namespace

// This assembly comes first in the list, then what lies below it; setUnitBase relies on finding
// itself there and skips it.
pageMemC<metaTreePtrT> m3dAsmC::collectDocumentNodes() {
    pageMemC<metaTreePtrT> nodes;
    if (!getNode()) return nodes;
    nodes.push(getNode());
    CollectBelow(*this, true, nodes);
    return nodes;
}

// Neither this assembly nor the nested ones are listed, only what their other documents answer.
pageMemC<metaTreePtrT> m3dAsmC::collectDocuments() {
    pageMemC<metaTreePtrT> nodes;
    if (getNode()) CollectBelow(*this, false, nodes);
    return nodes;
}

namespace {

// Each member that places a document, with its MAT and the frame in the document's coordinates.
// A singular placement squeezes the document flat: there is no frame to hand it, so it is left out.
template <class F> void ForEachPlacedMember(const m3dAsmC& assembly, const matrixC4x4<double>& frame, F&& f) {
    const m3dMembersC members = assembly.getMembers();
    const int32_t count = members.countMembers();
    for (int32_t i = 0; i < count; ++i) {
        const m3dMemberC member = members.getMember(i);
        // The callback gets this matrix too, to bring what the document reports back into the
        // assembly's coordinates.
        const matrixC4x4<double> m = member.getMatrix();
        matrixC4x4<double> inverse;
        if (!memberFrameInverse(m, inverse)) continue;
        m3dDocumentC document = member.getDocument();
        // The frame is given in the assembly's coordinates, and the inverse of MAT takes it on
        // into the document's. With an identity frame and a member placed at x + 10, the document
        // gets a translation of -10 in x.
        if (document.getNode()) f(document, m, matrixProduct(frame, inverse));
    }
}

} // namespace

void m3dAsmC::collectItemRecords(const matrixC4x4<double>& frame, pageMemC<itemRecordS>& records,
                                 int32_t all) {
    ForEachPlacedMember(
        *this, frame,
        [&](m3dDocumentC& document, const matrixC4x4<double>& m, const matrixC4x4<double>& inner) {
            // Records before this index come from earlier members or the caller and must not be
            // mapped by this MAT. With 5 present and 2 added, only 5 and 6 are mapped.
            const int64_t start = records.count();
            document.collectItemRecords(inner, records, all);
            for (int64_t k = start; k < records.count(); ++k) {
                itemRecordS& r = records.at(k);
                // Nested assemblies have already mapped their records into their own coordinates,
                // so each level applies just its own MAT.
                r.start = transformPoint3d(r.start, m.m);
                r.end = transformPoint3d(r.end, m.m);
            }
        });
}

void m3dAsmC::collectCosmeticSketches(const matrixC4x4<double>& frame, const metaObjectC& results) {
    ForEachPlacedMember(
        *this, frame,
        [&](m3dDocumentC& document, const matrixC4x4<double>& m, const matrixC4x4<double>& inner) {
            // Same scheme as for the item records: only sketches appended by this document are
            // moved.
            const int32_t start = results.countChildren("ANNOTATIONCOSSKETCH");
            document.collectCosmeticSketches(inner, results);
            for (int32_t j = start; j < results.countChildren("ANNOTATIONCOSSKETCH"); ++j) {
                const mObjMatrix4x4C mat = getCosSketchResultAt(results, j).getMatrixView();
                // The sketch's own matrix stays on the left: sketch to document first, then
                // document to assembly.
                mat.setMatrix(matrixProduct(mat.getValue(), m));
            }
        });
}

// The part of a unit change that concerns this assembly alone. Members go through scaleMatrix
// instead of their own scale, because setUnitBase reaches the placed documents separately and each
// converts itself.
void m3dAsmC::scaleContent(double factor) const {
    if (factor == 1.0) return;
    const m3dMembersC members = getMembers();
    const int32_t count = members.countMembers();
    for (int32_t i = 0; i < count; ++i)
        members.getMember(i).scaleMatrix(factor);
    getMates().scaleChildren(factor, mzComStringC());
    if (hasConnections()) getConnections().scale(factor);
    if (hasBoundingBox()) getBoundingBox().scale(factor);
    if (hasAnnotationSets()) getAnnotationSets().scale(factor);
}

// Converts this assembly's lengths to the new unit base and, with recurse, has the documents below
// do the same.
void m3dAsmC::setUnitBase(double unitBase, bool recurse) {
    // A non-finite unit base would write NaN or infinity into every length.
    if (unitBase == 0.0 || !std::isfinite(unitBase)) return;
    const m3dAsmDocPrefsC prefs = getAsmPreferences();
    int32_t ok = 0;
    double old = prefs.getUnitBaseValue(ok);
    // A missing or unusable stored value counts as 1.
    if (old == 0.0 || !std::isfinite(old)) old = 1.0;
    if (old != unitBase) {
        // Length times unit base stays constant: going from 1 to 25, a length of 50 becomes 2. The
        // old value must be read before the new one is stored, or the factor is lost.
        scaleContent(old / unitBase);
        if (hasGeomReps()) getGeomRepresentations().setUnitBase(unitBase, true);
        // Text in UNITBASE would keep the value from being stored (see the part).
        if (!ok) prefs.setChildContent("UNITBASE", nullptr, 0);
        prefs.setUnitBaseValue(unitBase);
    }
    // This assembly is converted by now; only the walk below is left out. The outermost walk runs
    // its documents at depth 1 and theirs run at depth 2, where it stops.
    if (!recurse || tUnitWalkDepth >= 2) return;
    // Kept as callers know it: a nested assembly walks its documents again, which find their unit
    // stored and change nothing.
    const pageMemC<metaTreePtrT> nodes = collectDocumentNodes();
    ++tUnitWalkDepth;
    // The destructor lowers the depth on an exception too; a count left raised would stop later
    // unit changes on this thread from recursing.
    struct LeaveS {
        ~LeaveS() { --tUnitWalkDepth; }
    } leave;
    for (int64_t k = 0; k < nodes.count(); ++k)
        if (nodes.at(k) != getNode()) m3dDocumentC(nodes.at(k), 0).setUnitBase(unitBase, recurse);
}

namespace {

// Visits direct members only; deeper levels are reached when a nested assembly runs the same
// operation on its own members. The count is read once, so f must not add or remove members of
// this assembly.
template <class F> void ForEachMemberDocument(const m3dAsmC& assembly, F&& f) {
    const m3dMembersC members = assembly.getMembers();
    const int32_t count = members.countMembers();
    for (int32_t i = 0; i < count; ++i) {
        m3dDocumentC document = members.getMember(i).getDocument();
        if (document.getNode()) f(document);
    }
}

} // namespace

// An assembly expands nothing itself, so without recurse the call has no effect.
void m3dAsmC::expandPatterns(bool recurse) {
    if (recurse) ForEachMemberDocument(*this, [](m3dDocumentC& d) { d.expandPatterns(true); });
}

void m3dAsmC::expandCopies(bool recurse) {
    if (recurse) ForEachMemberDocument(*this, [](m3dDocumentC& d) { d.expandCopies(true); });
}

void m3dAsmC::expandSweeps(bool recurse) {
    if (recurse) ForEachMemberDocument(*this, [](m3dDocumentC& d) { d.expandSweeps(true); });
}

// Here flag plays the part of recurse: false does nothing.
void m3dAsmC::resolveSketchPlacements(bool flag) {
    if (flag) ForEachMemberDocument(*this, [](m3dDocumentC& d) { d.resolveSketchPlacements(true); });
}

// Visits member parts depth first in child order, entering a nested assembly where its member
// stands. A visit that returns true ends the whole walk, not just the current level.
void forEachMemberPart(metaTreePtrT assembly,
                       const std::function<bool(const m3dMemberC& member, const m3dPartC& part)>& visit) {
    // Each level: its enumerator, and whether it still stands on a child. Asking member i by index
    // walks i children, so a long list would be quadratic.
    std::vector<std::pair<metaObjEnumC, bool>> pending;
    auto enter = [&](metaTreePtrT node) {
        metaObjEnumC children = metaObjectC(node, 0).enumChildren();
        const bool any = children.isValid() != 0;
        pending.emplace_back(std::move(children), any);
    };
    if (assembly) enter(assembly);
    while (!pending.empty()) {
        // These refer into the vector, and enter may reallocate it, so neither may be used after
        // that call.
        auto& [children, onChild] = pending.back();
        if (!onChild) {
            pending.pop_back();
            continue;
        }
        const metaTreePtrT node = children.current();
        const bool isMember = children.isNamed("MEMBER") != 0;
        // Advanced before the visit or descent, so the level already stands on its next child when
        // the walk returns to it.
        onChild = children.next() != 0;
        if (!isMember) continue;
        const m3dMemberC member(node, 0);
        // The part is tested first: a member with a part is visited and not searched for an
        // assembly.
        if (member.hasPart()) {
            if (visit(member, member.getPart())) return;
        } else if (member.hasAssembly()) {
            enter(member.getAssembly().getNode());
        }
    }
}
