#include "libs/cdlklib/ugnegative.h"

#include "libs/meta/m3d/part.h"

#include <utility>
#include <vector>

uint64_t getNegativeMembers(const m3dMembersC& members, pageMemC<negMemberS>& out) {
    // A stack of its own: assemblies may nest deeper than the call stack. Each level remembers the
    // next member to visit; the member count is read again at every step.
    std::vector<std::pair<m3dMembersC, int32_t>> pending;
    pending.emplace_back(members, 0);
    while (!pending.empty()) {
        auto& [level, next] = pending.back();
        if (next >= level.countMembers()) {
            pending.pop_back();
            continue;
        }
        const m3dMemberC member = level.getMember(next++);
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
            pending.emplace_back(member.getAssembly().getMembers(), 0);
        }
    }
    return static_cast<uint64_t>(out.count());
}
