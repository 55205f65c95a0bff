#include "plugin/cdlklib/ugnegative.h"

#include "plugin/TviaMetaApi/metaread/metaobjenum.h"
#include "plugin/meta/m3d/part.h"

#include <utility>
#include <vector>

uint64_t getNegativeMembers(const m3dMembersC& members, pageMemC<negMemberS>& out) {
    // A stack of its own: assemblies may nest deeper than the call stack. Each level enumerates its
    // children live (a member list that changes under the walk is followed as it is) and remembers
    // whether it still stands on a child; asking member i by index walks i children, so a long list
    // was quadratic.
    std::vector<std::pair<metaObjEnumC, bool>> pending;
    auto enter = [&](const metaTreePtrT assembly) {
        metaObjEnumC children = metaObjectC(assembly, 0).enumChildren();
        const bool any = children.isValid() != 0;
        pending.emplace_back(std::move(children), any);
    };
    if (members.getNode()) enter(members.getNode());
    while (!pending.empty()) {
        auto& [children, onChild] = pending.back();
        if (!onChild) {
            pending.pop_back();
            continue;
        }
        const metaTreePtrT node = children.current();
        const bool isMember = children.isNamed("MEMBER") != 0;
        onChild = children.next() != 0;
        if (!isMember) continue;
        const m3dMemberC member(node, 0);
        if (member.hasPart()) {
            const m3dPartC part = member.getPart();
            if (part.isNegativeModel()) {
                negMemberS& entry = out.push();
                entry.name = member.getDocumentName();
                const matrixC4x4<double> matrix = member.getMatrix();
                for (int i = 0; i < 16; ++i)
                    entry.matrix[i] = matrix[i];
                entry.document = m3dDocumentC(part.getNode(), 0);
            }
        } else if (member.hasAssembly()) {
            enter(member.getAssembly().getNode());
        }
    }
    return static_cast<uint64_t>(out.count());
}
