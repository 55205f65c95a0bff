/*
 * Walks the parts below an assembly's members and copies name, placement and document of each part
 * with a negative model into the caller's list.
 */
#include "plugin/geomcore/cdlklib/ugnegative.h"

#include "plugin/TviaMetaApi/metaread/metaobjenum.h"
#include "plugin/meta/m3d/part.h"

#include <utility>
#include <vector>

uint64_t getNegativeMembers(const m3dMembersC& members, pageMemC<negMemberS>& out) {
    forEachMemberPart(members.getNode(), [&](const m3dMemberC& member, const m3dPartC& part) {
        if (part.isNegativeModel()) {
            // The entry is filled in place through the reference, which is not used after this
            // visit, when a further push may follow.
            negMemberS& entry = out.push();
            entry.name = member.getDocumentName();
            const matrixC4x4<double> matrix = member.getMatrix();
            for (int i = 0; i < 16; ++i)
                entry.matrix[i] = matrix[i];
            entry.document = m3dDocumentC(part.getNode(), 0);
        }
        return false;
    });
    return static_cast<uint64_t>(out.count());
}
