// Any text as assemblies and mesh documents: member paths and references taken from the document's
// own strings resolved and built back, mates resolved and grouped, unit changes there and back,
// mesh transforms, boxes and flatten. A built path must resolve to its member, an axis comparison
// is 0, 1 or 2, a facet normal is unit or zero, and a recomputed box holds nothing or is ordered.
#include "fuzz/meta_fuzz.h"
#include "plugin/meta/auxiliary/meshpart.h"
#include "plugin/meta/m3d/assembly/mates.h"

#include "plugin/TviaMetaApi/metaread/metawalk.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

using meta_fuzz::Check;

// Plain node pointers that own nothing: a set is good until an operation releases one of its
// nodes, and must then be collected afresh.
struct NodesS {
    std::vector<metaTreePtrT> assemblies, members, meshAssemblies, meshParts, patches;
    std::vector<mzComStringC> strings;
};

// Walks with its own stack, so deeply nested input cannot exhaust the call stack. Children are
// pushed in order and taken from the back: a root with children A and B is visited as root, B, A.
// A full list drops later nodes while the walk goes on for the others, and one node may enter
// several lists.
void Collect(metaTreeApi* api, metaTreePtrT root, NodesS& out) {
    std::vector<metaTreePtrT> open{root};
    while (!open.empty()) {
        metaTreePtrT n = open.back();
        open.pop_back();
        const metaObjectC view(n, 0);
        const auto add = [](std::vector<metaTreePtrT>& list, metaTreePtrT node) {
            if (list.size() < 32) list.push_back(node);
        };
        if (isAssemblyNode(n)) add(out.assemblies, n);
        if (isMemberNode(n)) add(out.members, n);
        if (mMeshDocC(n, 0).isAssembly()) add(out.meshAssemblies, n);
        if (mMeshDocC(n, 0).isPart()) add(out.meshParts, n);
        if (view.isNameToken() && view.isNamed("MESHPATCH")) add(out.patches, n);
        // Tokens that getValue does not accept as strings are left out, so the texts tried as
        // paths are real string values.
        if (!view.isNameToken() && out.strings.size() < 32) {
            int32_t ok = 0;
            const mzComStringC s = metaObjStrC(n, 0).getValue(ok);
            if (ok) out.strings.push_back(s);
        }
        for (metaTreePtrT c = meta_detail::firstChild(api, n); c; c = meta_detail::nextSibling(api, c))
            open.push_back(c);
    }
}

// A length that is infinite or NaN passes too, since extreme coordinates in the input can overflow
// the arithmetic.
bool UnitOrZero(const vectorC3d<double>& v) {
    const double l = length(v);
    return l == 0.0 || std::fabs(l - 1.0) < 1e-9 || !std::isfinite(l);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    metaObjectC doc;
    if (!meta_fuzz::Parse(data, size, doc)) return 0;
    metaTreeApi* api = meta_fuzz::Store();
    NodesS nodes;
    Collect(api, doc.getNode(), nodes);

    // The lists were filled once before this loop, so it relies on their nodes staying in place
    // from one assembly to the next. The caps bound the work: 32 assemblies with 32 strings give
    // at most 1024 rounds of resolving.
    for (metaTreePtrT a : nodes.assemblies) {
        m3dAsmC assembly(a, 0);
        for (const mzComStringC& text : nodes.strings) {
            memberPathS path{text, text};
            resolveMemberPath(path, assembly);
            resolveMemberReference(text, assembly);
            resolveConnPointReference(text, assembly);
        }
        for (metaTreePtrT m : nodes.members) {
            memberPathS built;
            // A refusal to build is accepted, but a path that was built must lead back to this
            // same node, not merely to a member that looks alike.
            if (buildMemberPath(built, assembly, m3dMemberC(m, 0))) {
                memberPathS again{built.path, built.path};
                Check(resolveMemberPath(again, assembly).getNode() == m);
            }
            matrixC4x4<double> placement;
            getMemberPlacement(m3dMemberC(m, 0), assembly, placement);
        }
        const m3dMatesC mates = assembly.getMates();
        for (int32_t i = 0; i < mates.elementCount() && i < 16; ++i) {
            const int32_t axes = mates.getMate(i).compareAxisDirections();
            Check(axes >= 0 && axes <= 2);
        }
        mates.groupBySecondMember();
        mates.groupByConnection();
        Check(assembly.collectDocumentNodes().count() >= 1);
    }
    if (const NodesS first =
            [&] {
                NodesS f;
                Collect(api, doc.getNode(), f);
                return f;
            }();
        !first.assemblies.empty()) {
        m3dDocumentC top(first.assemblies.front(), 0);
        top.setUnitBase(25.4, true);
        top.setUnitBase(1.0, true);
        pageMemC<itemRecordS> records;
        top.collectItemRecords({}, records, 1);
        top.removeNegativeMembers();
    }

    // Operations may rebuild a malformed list and release nodes found before them, so the nodes are
    // found again before each step.
    const double c = std::cos(0.7), s = std::sin(0.7);
    // Turns by 0.7 radians, doubles the second row, mirrors z and moves by (1, 2, 3). The
    // determinant of the 3x3 part is 2 * -1 = -2, so the transform meets uneven scale and reversed
    // orientation together.
    const double m[16] = {c, s, 0, 0, -2 * s, 2 * c, 0, 0, 0, 0, -1, 0, 1, 2, 3, 1};
    const auto again = [&] {
        NodesS fresh;
        Collect(api, doc.getNode(), fresh);
        return fresh;
    };
    // A facet normal is unit, or (collinear first vertices) the first vertex normal as stored.
    for (metaTreePtrT p : again().patches) {
        // The loop reads a member of the temporary that again() returns; binding the range to that
        // member keeps the whole temporary alive until the loop ends.
        const mMeshPatchC patch(p, 0);
        const vectorC3d<double> n = patch.getNormal();
        const mMeshPartC part = patch.getPatches().getPart();
        int32_t ok = 0;
        const int32_t first = patch.getNormalNumbers().getValueAt(0, ok);
        const vectorC3d<double> w =
            part.getNode() ? part.getNormals().pointValue(first) : vectorC3d<double>{};
        // A stored normal (0, 0, 2) has length 2 and passes just by equality with w. NaN never
        // equals itself, so that comparison alone would refuse it.
        Check(UnitOrZero(n) || (n.x == w.x && n.y == w.y && n.z == w.z) ||
              (std::isnan(n.x) || std::isnan(n.y) || std::isnan(n.z)));
    }
    // Takes the k-th part of a new collection each time, because the transform and unit change of
    // the part before may have released nodes.
    for (size_t k = 0; k < 8; ++k) {
        const NodesS fresh = again();
        if (k >= fresh.meshParts.size()) break;
        mMeshDocC part(fresh.meshParts[k], 0);
        part.transform(m);
        part.setUnitBase(25.4, false);
    }
    const NodesS fresh = again();
    if (!fresh.meshAssemblies.empty()) {
        const mMeshAsmC top(fresh.meshAssemblies.front(), 0);
        mMeshDocC(top).setUnitBase(2.0, true);
        mMeshDocC(top).transform(m);
        top.updateSize();
        const vectorC3d<double> lo = top.getSize().getMinPoint(), hi = top.getSize().getMaxPoint();
        // An empty box has its limits inverted, so it must be recognised before the order is
        // tested. The order test is a negated "greater than", which lets NaN limits through.
        const bool empty = lo.x == kMeshSizeEmpty && hi.x == -kMeshSizeEmpty;
        Check(empty || !(lo.x > hi.x || lo.y > hi.y || lo.z > hi.z));
        top.flatten();
        top.updateSize();
    }
    return 0;
}
