// The mesh document base's dispatch, boxes, mesh assemblies with their pools and members, and the
// mesh content of geometry representations.
#include "plugin/meta/auxiliary/meshdoc.h"

#include "plugin/meta/auxiliary/meshpart.h"
#include "plugin/meta/m3d/matrix.h"

#include "plugin/TviaMetaApi/metaread/metawalk.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

namespace {
const metaClassRegistrationT<mMeshDocC, mMeshAsmC, mMesh3dBaseC> registerMeshAssembly;
const metaClassRegistrationT<mMeshDocC, mMeshPartC, mMesh3dBaseC> registerMeshPart;

// A null node answers false, so callers can pass the result of a lookup unchecked.
bool IsNamed(metaTreePtrT node, const char* name) {
    return node && metaObjectC(node, 0).isNameToken() && metaObjectC(node, 0).isNamed(name);
}

// The node itself, or a copy of it and its subtree (not of the siblings after it), as the last
// child of parent; the appended node.
metaTreePtrT AppendNode(const metaObjectVirtualDataBaseC& parent, metaTreePtrT node, bool copy) {
    if (!copy) return parent.appendNode(node, 0);
    const metaTreePtrT single = metaObjectC(node, 0).copyNode(1);
    if (!single) return nullptr;
    const metaTreePtrT appended = parent.appendNode(single, 0);
    // A copy that could not be attached has no owner, so an owning view is put on it to release
    // it.
    if (!appended) metaObjectC(single, 1).reset();
    return appended;
}

matrixC4x4<double> FromArray(const double m[16]) {
    matrixC4x4<double> out;
    for (int i = 0; i < 16; ++i)
        out[i] = m[i];
    return out;
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// Dispatch by tag.

void mMeshDocC::setUnitBase(double unit, bool recurse) {
    // The class is chosen by the node's tag, so a plain mMeshDocC view on a pool child is enough
    // to reach the assembly or part code.
    metaDispatchVoid<mMeshDocC>(*this, &mMeshDocC::setUnitBase, unit, recurse);
}

void mMeshDocC::transform(const double m[16]) {
    metaDispatchVoid<mMeshDocC>(*this, &mMeshDocC::transform, m);
}

void mMeshDocC::scale(double factor) {
    metaDispatchVoid<mMeshDocC>(*this, &mMeshDocC::scale, factor);
}

mMeshPrefsC mMeshDocC::getPreferences() {
    return metaDispatch<mMeshDocC>(*this, mMeshPrefsC(), &mMeshDocC::getPreferences);
}

bool mMeshDocC::isAssembly() const {
    return IsNamed(getNode(), "MESHASM");
}

bool mMeshDocC::isPart() const {
    return IsNamed(getNode(), "MESHPART");
}

// ---------------------------------------------------------------------------------------------------
// Boxes.

bool meshBoxTransformed(const vectorC3d<double>& min, const vectorC3d<double>& max, const double m[16],
                        vectorC3d<double>& outMin, vectorC3d<double>& outMax) {
    // Written as a negated test so that a NaN corner fails as well as an inverted, empty box. The
    // outputs are then left as they were.
    if (!(min.x <= max.x && min.y <= max.y && min.z <= max.z)) return false;
    // The outputs are overwritten before the corners are read, so they must not be the same
    // objects as min and max.
    outMin = {kMeshSizeEmpty, kMeshSizeEmpty, kMeshSizeEmpty};
    outMax = {-kMeshSizeEmpty, -kMeshSizeEmpty, -kMeshSizeEmpty};
    // The three bits of the counter choose max or min per axis: corner 5, binary 101, is max.x,
    // min.y, max.z. All eight are needed, because a turn can make any of them the new extreme.
    for (int corner = 0; corner < 8; ++corner) {
        const vectorC3d<double> p{corner & 1 ? max.x : min.x, corner & 2 ? max.y : min.y,
                                  corner & 4 ? max.z : min.z};
        const vectorC3d<double> q = transformPoint3d(p, m);
        outMin = {std::min(outMin.x, q.x), std::min(outMin.y, q.y), std::min(outMin.z, q.z)};
        outMax = {std::max(outMax.x, q.x), std::max(outMax.y, q.y), std::max(outMax.z, q.z)};
    }
    return true;
}

void mMeshSizeC::setCorners(const vectorC3d<double>& min, const vectorC3d<double>& max) const {
    getMin().setValue(min);
    getMax().setValue(max);
}

void mMeshSizeC::transform(const double m[16]) const {
    // Mapping only the two stored corners gives no box after a turn or a mirror.
    vectorC3d<double> min;
    vectorC3d<double> max;
    // An empty box has no corners to map and stays as stored.
    if (meshBoxTransformed(getMinPoint(), getMaxPoint(), m, min, max)) setCorners(min, max);
}

void mMeshSizeC::merge(const mMeshSizeC& other) const {
    // A corner this box does not have starts at the empty value, which loses every comparison.
    // Merging 0..2 with 1..5 on an axis gives 0..5.
    vectorC3d<double> min{kMeshSizeEmpty, kMeshSizeEmpty, kMeshSizeEmpty};
    vectorC3d<double> max{-kMeshSizeEmpty, -kMeshSizeEmpty, -kMeshSizeEmpty};
    if (hasMin()) min = getMinPoint();
    if (hasMax()) max = getMaxPoint();
    const vectorC3d<double> a = other.getMinPoint();
    const vectorC3d<double> b = other.getMaxPoint();
    setCorners({std::min(min.x, a.x), std::min(min.y, a.y), std::min(min.z, a.z)},
               {std::max(max.x, b.x), std::max(max.y, b.y), std::max(max.z, b.z)});
}

// ---------------------------------------------------------------------------------------------------
// Pools and members.

metaTreePtrT mMeshDocPoolC::documentAt(int32_t id) const {
    // The id is the child's position in the pool. Negative ids, such as the -1 that flatten
    // writes, mean that nothing is placed.
    if (id < 0 || !getNode()) return nullptr;
    return findChildByNumber(id);
}

int32_t mMeshDocPoolC::append(metaTreePtrT node, bool copy) const {
    if (!getNode() || !node) return -1;
    if (!AppendNode(*this, node, copy)) return -1;
    // The new node is the last child, so its position is the count less one: appended to three
    // documents, it gets id 3. Removing or reordering pool children would make the stored ids
    // point to other documents.
    return getChildCount() - 1;
}

int32_t mMeshMemberC::getPoolId(int32_t& ok) const {
    return metaObjIntC(getChild("POOLID"), 0).getValue(ok);
}

void mMeshMemberC::setPoolId(int32_t id) const {
    metaObjIntC(getChild("POOLID"), 0).setValue(id);
}

mMeshMembersC mMeshMemberC::getContainer() const {
    return mMeshMembersC(getParent(), 0);
}

mMeshAsmC mMeshMembersC::getAssembly() const {
    return mMeshAsmC(getParent(), 0);
}

mMeshDocC mMeshMemberC::getDocument() const {
    if (!getNode()) return mMeshDocC();
    // The id has a meaning only in the pool of the assembly that holds this member, so the way
    // leads up through the member list to that assembly and down into its pool. A detached member
    // has no document.
    const mMeshAsmC assembly = getContainer().getAssembly();
    if (!assembly.getNode()) return mMeshDocC();
    int32_t ok = 0;
    const int32_t id = getPoolId(ok);
    return mMeshDocC(assembly.getDocPool().documentAt(id), 0);
}

void mMeshMemberC::setDocument(metaTreePtrT node, bool copy) const {
    const mMeshAsmC assembly = getContainer().getAssembly();
    if (!assembly.getNode() || !node) return;
    const int32_t id = assembly.getDocPool().append(node, copy);
    // The id is written only after the append has succeeded, so a failure leaves the old
    // placement. The document placed before stays in the pool, where other members may still use
    // it.
    if (id >= 0) setPoolId(id);
}

// ---------------------------------------------------------------------------------------------------
// Mesh assemblies.

mMeshPrefsC mMeshAsmC::getPreferences() {
    return mMeshPrefsC(getAsmPrefs());
}

namespace {

// The MESHMEM children of an assembly, in order, as handles (a walk of the siblings: the members'
// own writes do not touch the member list).
std::vector<metaTreePtrT> MemberNodes(const mMeshAsmC& assembly) {
    std::vector<metaTreePtrT> nodes;
    metaTreeApi* api = assembly.getNode() ? getMetaTreeApi() : nullptr;
    if (!api) return nodes;
    const metaTreePtrT list = assembly.getMembers().getNode();
    for (metaTreePtrT c = meta_detail::firstChild(api, list); c; c = meta_detail::nextSibling(api, c))
        if (IsNamed(c, "MESHMEM")) nodes.push_back(c);
    return nodes;
}

} // namespace

// Scales what the assembly itself stores: the translations of its members, those of their
// explosion matrices, and its box. The placed documents are left to the callers, and so the
// rotation part of a placement must not take the factor as well.
void mMeshAsmC::scaleLocal(double factor) const {
    for (metaTreePtrT node : MemberNodes(*this)) {
        const mMeshMemberC member(node, 0);
        member.getMatrixView().scaleTranslation(factor);
        const mMemberExplosionMatrixC explosion = member.getExplosionMatrix();
        matrixC4x4<double> e = explosion.getValue();
        matrix4x4ScaleTranslation(e.m, factor);
        explosion.setValue(e);
    }
    matrixC4x4<double> s;
    // Entries 0, 5 and 10 are the diagonal for x, y and z. The other entries stay as the default
    // constructor sets them.
    s[0] = s[5] = s[10] = factor;
    getSize().transform(s.m);
}

void mMeshAsmC::setUnitBase(double unit, bool recurse) {
    // A non-finite unit would write NaN into every placement.
    if (unit == 0.0 || !std::isfinite(unit)) return;
    const mMeshAsmPrefsC prefs = getAsmPrefs();
    int32_t ok = 0;
    double old = prefs.getUnitBaseValue(ok);
    // A missing or unusable old unit counts as 1, which also keeps the division below meaningful.
    if (old == 0.0 || !std::isfinite(old)) old = 1.0;
    if (!ok) prefs.setChildContent("UNITBASE", nullptr, 0);
    prefs.setUnitBaseValue(unit);
    // Numbers shrink as the unit grows: from unit 1 to unit 10 the factor is 0.1, and a
    // translation of 50 becomes 5. The old unit must be read before the new one is stored. A
    // sub-assembly placed by two members is converted once, since the second visit finds the units
    // equal.
    if (unit != old) scaleLocal(old / unit);
    if (!recurse) return;
    for (metaTreePtrT node : MemberNodes(*this)) {
        mMeshDocC document = mMeshMemberC(node, 0).getDocument();
        if (document.getNode()) document.setUnitBase(unit, recurse);
    }
}

// Moves the placements and the box but not the documents in the pool, which would otherwise be
// moved twice. The box is that of the turned old box and can be larger than needed: a unit square
// turned by 45 degrees gets sides of about 1.41. updateSize computes it anew from the members.
void mMeshAsmC::transform(const double m[16]) {
    getSize().transform(m);
    const matrixC4x4<double> t = FromArray(m);
    for (metaTreePtrT node : MemberNodes(*this)) {
        const mObjMatrix4x4C mat = mMeshMemberC(node, 0).getMatrixView();
        // The left factor acts first: the member's own placement, then the new transform.
        mat.setMatrix(matrixProduct(mat.getValue(), t));
    }
}

void mMeshAsmC::scale(double factor) {
    scaleLocal(factor);
    metaTreeApi* api = getMetaTreeApi();
    const metaTreePtrT pool = getDocPool().getNode();
    if (!api || !pool) return;
    // The walk goes over the pool and not over the members, so a document placed by several
    // members is scaled once, and one that no member places is scaled too.
    for (metaTreePtrT c = meta_detail::firstChild(api, pool); c; c = meta_detail::nextSibling(api, c))
        mMeshDocC(c, 0).scale(factor);
}

namespace {

// This assembly's box from its members, trusting the boxes stored in the placed documents.
void UpdateOwnSize(const mMeshAsmC& assembly) {
    // Starts as the empty box, so the first real box replaces it on every axis.
    vectorC3d<double> min{kMeshSizeEmpty, kMeshSizeEmpty, kMeshSizeEmpty};
    vectorC3d<double> max{-kMeshSizeEmpty, -kMeshSizeEmpty, -kMeshSizeEmpty};
    for (metaTreePtrT node : MemberNodes(assembly)) {
        const mMeshMemberC member(node, 0);
        const mMeshDocC document = member.getDocument();
        if (!document.getNode()) continue;
        const mMeshSizeC box = document.getSize();
        const matrixC4x4<double> m = member.getMatrix();
        vectorC3d<double> a;
        vectorC3d<double> b;
        // A placed document with an empty box adds nothing, where its inverted corners would
        // otherwise spoil the result.
        if (!meshBoxTransformed(box.getMinPoint(), box.getMaxPoint(), m.m, a, b)) continue;
        min = {std::min(min.x, a.x), std::min(min.y, a.y), std::min(min.z, a.z)};
        max = {std::max(max.x, b.x), std::max(max.y, b.y), std::max(max.z, b.z)};
    }
    // Without any usable member the empty box is stored, and an assembly further up then skips it
    // by the same test.
    assembly.getSize().setCorners(min, max);
}

} // namespace

void mMeshAsmC::updateSize() const {
    // The placed sub-assemblies first, deepest last in the order, so a stored box is never trusted;
    // with a stack of its own, as documents nest deeper than the call stack.
    std::vector<metaTreePtrT> order;
    std::vector<metaTreePtrT> pending{getNode()};
    std::unordered_set<metaTreePtrT> seen{getNode()};
    while (!pending.empty()) {
        const metaTreePtrT node = pending.back();
        pending.pop_back();
        order.push_back(node);
        for (metaTreePtrT member : MemberNodes(mMeshAsmC(node, 0))) {
            const mMeshDocC document = mMeshMemberC(member, 0).getDocument();
            // The insert succeeds only at the first meeting, so an assembly placed several times
            // is handled once.
            if (document.isAssembly() && seen.insert(document.getNode()).second)
                pending.push_back(document.getNode());
        }
    }
    // An assembly enters the order before those it places, so the backward run finishes the placed
    // ones first: where A places B and B places C, the order is A, B, C and the boxes are computed
    // as C, B, A.
    for (auto it = order.rbegin(); it != order.rend(); ++it)
        UpdateOwnSize(mMeshAsmC(*it, 0));
}

// Replaces each member that places a sub-assembly by copies of that sub-assembly's members, so
// that afterwards the members of this assembly place no assemblies. The members are collected
// beforehand: the copies appended on the way are not visited, and need not be, as they come from a
// sub-assembly that is already flat.
void mMeshAsmC::flatten() const {
    const mMeshDocPoolC pool = getDocPool();
    const std::vector<metaTreePtrT> members = MemberNodes(*this);
    for (auto n = members.rbegin(); n != members.rend(); ++n) {
        mMeshMemberC member(*n, 0);
        const mMeshDocC document = member.getDocument();
        if (!document.isAssembly()) continue;
        const mMeshAsmC sub(document.getNode(), 0);
        // Flattening the sub-assembly first leaves a single level to move up. When a second member
        // places the same one, this call finds nothing more to do.
        sub.flatten();
        const matrixC4x4<double> m = member.getMatrix();
        const mMeshDocPoolC subPool = sub.getDocPool();
        // A pool id is a position in the holder's pool: each document a moved member placed is
        // copied here (once per sub-assembly placement) and the member renumbered to the copy.
        std::vector<std::pair<int32_t, int32_t>> copied;
        // The sub-assembly keeps its members (copies move up): another member may place it too.
        const std::vector<metaTreePtrT> subMembers = MemberNodes(sub);
        for (auto s = subMembers.rbegin(); s != subMembers.rend(); ++s) {
            const mMeshMemberC moved(AppendNode(getMembers(), *s, true), 0);
            if (!moved.getNode()) continue;
            // The member's placement inside the sub-assembly comes first, then that of the
            // sub-assembly: a shift of 1 in one shifted by 10 along the same axis ends at 11.
            moved.setMatrix(matrixProduct(moved.getMatrix(), m).m);
            int32_t ok = 0;
            const int32_t oldId = moved.getPoolId(ok);
            int32_t newId = -1;
            for (const auto& [from, to] : copied)
                if (from == oldId) newId = to;
            // Members that shared a document in the sub-assembly share its copy too: two members
            // with old id 0 lead to one append and get the same new id.
            if (newId < 0) {
                if (const metaTreePtrT placed = subPool.documentAt(oldId)) {
                    newId = pool.append(placed, true);
                    copied.emplace_back(oldId, newId);
                }
            }
            // A member that placed nothing keeps placing nothing.
            moved.setPoolId(newId);
        }
        // Only the member goes, after its matrix and document have been used. The sub-assembly
        // stays in the pool, since taking it out would shift the positions that serve as ids.
        member.unlink(1);
    }
}

// ---------------------------------------------------------------------------------------------------
// Mesh content of geometry representations.

metaObjectC mMeshGeomRepContentC::getContent() {
    // A part is preferred when both are present, and neither is created by the lookup.
    if (const metaTreePtrT part = findChild("MESHPART")) return metaObjectC(part, 0);
    if (const metaTreePtrT assembly = findChild("MESHASM")) return metaObjectC(assembly, 0);
    return metaObjectC();
}

int32_t mMeshGeomRepContentC::scale(double factor) {
    // The content is viewed as a plain mesh document, whose dispatch finds the part or assembly
    // code. Without content nothing happens and the answer is still 1.
    mMeshDocC document(getContent().getNode(), 0);
    if (document.getNode()) document.scale(factor);
    return 1;
}

int32_t mMeshGeomRepContentC::transform(const matrixC4x4<double>& m) {
    mMeshDocC document(getContent().getNode(), 0);
    if (document.getNode()) document.transform(m.m);
    return 1;
}

void mMeshGeomRepContentC::setUnitBase(double unitBase, bool recurse) {
    mMeshDocC document(getContent().getNode(), 0);
    if (document.getNode()) document.setUnitBase(unitBase, recurse);
}

void mMeshGeomRepContentC::setContent(const mMeshDocC& document) const {
    if (!getNode() || !document.getNode()) return;
    // An owned document is copied, because its view will release the node later and the tree must
    // not hold the same one. From a view that does not own its node, the node itself is attached.
    AppendNode(*this, document.getNode(), document.isOwned());
}
