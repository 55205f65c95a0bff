// members, resolve-path path, build-path name [point] and mates on an assembly document; flatten on
// a mesh assembly.
#include "plugin/meta/tools/metatool/verbs_features.h"

#include "plugin/meta/auxiliary/meshdoc.h"
#include "plugin/meta/m3d/assembly/mates.h"

#include <cstdio>
#include <stdexcept>
#include <vector>

namespace metatool {

namespace {

// Entry check shared by members, resolve-path, build-path and mates: it throws with the root's
// real name, so the code after it can rely on an assembly root. flatten does not come through
// here, since it needs a mesh assembly and makes its own test.
m3dAsmC Assembly(metaTreePtrT root) {
    const metaObjectC view(root, 0);
    if (!isAssemblyNode(root))
        throw std::runtime_error("not an assembly (the root is " + view.getName().toUtf8() + ")");
    return m3dAsmC(root, 0);
}

// Every member below the assembly, depth first: the member and its path from the root.
std::vector<std::pair<metaTreePtrT, std::string>> AllMembers(const m3dAsmC& root) {
    // An explicit stack replaces recursion. Each pending entry holds an assembly node and the
    // ending that its members' paths get, which is empty for the root.
    std::vector<std::pair<metaTreePtrT, std::string>> out;
    std::vector<std::pair<metaTreePtrT, std::string>> pending{{root.getNode(), ""}};
    while (!pending.empty()) {
        const auto [assembly, suffix] = pending.back();
        pending.pop_back();
        const m3dMembersC members(assembly, 0);
        // Subassemblies are gathered apart first, because they have to go onto the stack in
        // reverse order once the whole member list has been read.
        std::vector<std::pair<metaTreePtrT, std::string>> below;
        for (int32_t i = 0; i < members.countMembers(); ++i) {
            const m3dMemberC member = members.getMember(i);
            // Paths count from 1 and run from the innermost member outwards. The root's third
            // member is "3", the second member inside it is "2@3", and the first member inside
            // that one is "1@2@3".
            const std::string path = std::to_string(i + 1) + suffix;
            out.emplace_back(member.getNode(), path);
            // Only a member without a part of its own is entered, so one that has both counts as a
            // leaf. MemberLine ranks the two kinds in the same way.
            if (!member.hasPart() && member.hasAssembly())
                below.emplace_back(member.findChild("ASSEMBLY"), "@" + path);
        }
        // Pushed in reverse so that the first subassembly is popped next. All members of one
        // assembly are listed before anything below them: if members 1 and 3 of three are
        // assemblies, the order is 1, 2, 3, then everything under 1, then everything under 3.
        pending.insert(pending.end(), below.rbegin(), below.rend());
    }
    return out;
}

// Builds one output line: path, kind, quoted document name and the position taken from the
// member's placement, worked out with respect to the given root and not to the member's direct
// parent.
std::string MemberLine(const m3dAsmC& root, metaTreePtrT node, const std::string& path) {
    const m3dMemberC member(node, 0);
    const m3dDocumentC document = member.getDocument();
    const char* kind = member.hasPart() ? "PART" : member.hasAssembly() ? "ASSEMBLY" : "-";
    matrixC4x4<double> placement;
    getMemberPlacement(member, root, placement);
    char text[512];
    // Elements 12 to 14 of the placement are printed as the position. Seventeen significant digits
    // are enough to read back exactly the same double. A member without a document node gets an
    // empty name between the quotes.
    std::snprintf(text, sizeof text, "%s %s \"%s\" %.17g %.17g %.17g\n", path.c_str(), kind,
                  document.getNode() ? document.getNameValue().toUtf8().c_str() : "", placement[12],
                  placement[13], placement[14]);
    return text;
}

} // namespace

// The verbs that only report fill written. flatten changes the tree in place and leaves written
// alone, so the changed document is the result. An unknown verb returns false with nothing
// touched.
bool RunAssemblyVerb(const std::string& verb, metaTreePtrT root, const std::vector<std::string>& args,
                     std::optional<std::string>& written) {
    if (verb == "members") {
        if (!args.empty()) throw std::runtime_error("expects no arguments");
        const m3dAsmC assembly = Assembly(root);
        std::string lines;
        for (const auto& [node, path] : AllMembers(assembly))
            lines += MemberLine(assembly, node, path);
        written = lines;
    } else if (verb == "resolve-path") {
        if (args.size() != 1) throw std::runtime_error("expects a member path");
        memberPathS path{mzComStringC::fromUtf8(args[0].c_str()), mzComStringC::fromUtf8(args[0].c_str())};
        const m3dMemberC member = resolveMemberPath(path, Assembly(root));
        // A failed lookup shows as a member without a node, so this test has to come before the
        // member is turned into text.
        if (!member.getNode()) throw std::runtime_error("no member at " + args[0]);
        written = member.toText(1, 1).toUtf8() + "\n";
    } else if (verb == "build-path") {
        if (args.empty() || args.size() > 2) throw std::runtime_error("expects a document name [point]");
        // Kept for the whole search, because both the path and the connection point reference are
        // built relative to this same root.
        const m3dAsmC assembly = Assembly(root);
        const mzComStringC name = mzComStringC::fromUtf8(args[0].c_str());
        for (const auto& [node, path] : AllMembers(assembly)) {
            const m3dMemberC member(node, 0);
            const m3dDocumentC document = member.getDocument();
            // A document without a node or without a NAME is passed over before its name is read.
            // The comparison is exact, and the first match in the order of AllMembers wins, so a
            // document placed several times yields its first place only.
            if (!document.getNode() || !document.hasChild("NAME") || document.getNameValue() != name)
                continue;
            if (args.size() == 1) {
                memberPathS built;
                buildMemberPath(built, assembly, member);
                written = built.path.toUtf8() + "\n";
            } else {
                const mzComStringC reference =
                    buildConnPointReference(assembly, member, mzComStringC::fromUtf8(args[1].c_str()));
                // An empty reference is taken to mean that the member has no such point. The
                // search ends here and does not go on to a later member with the same document
                // name.
                if (reference.length() == 0) throw std::runtime_error("no connection point " + args[1]);
                written = reference.toUtf8() + "\n";
            }
            return true;
        }
        // Reached only when the loop ran out, as a match returns from inside it.
        throw std::runtime_error("no member document named " + args[0]);
    } else if (verb == "mates") {
        // A line per mate: index, tag, both references, whether members and points resolve, the
        // axis comparison; then the groups by second member and by connection.
        if (!args.empty()) throw std::runtime_error("expects no arguments");
        const m3dMatesC mates = Assembly(root).getMates();
        std::string lines;
        for (int32_t i = 0; i < mates.elementCount(); ++i) {
            const m3dMateC mate = mates.getMate(i);
            mzComStringC first, second;
            mate.getMembers().getEntries(first, second);
            m3dMemberC m0, m1;
            m3dConnPointC c0, c1;
            const bool members = mate.resolveMembers(m0, m1);
            // Points count as resolved only when the call succeeds and both ends have a node; a
            // success with one empty end still prints 0.
            const bool points = mate.resolveConnectionPoints(c0, c1) && c0.getNode() && c1.getNode();
            lines += std::to_string(i) + " " + mate.getName().toUtf8() + " " + first.toUtf8() + " " +
                     second.toUtf8() + " members " + (members ? "1" : "0") + " points " +
                     (points ? "1" : "0") + " axes " + std::to_string(mate.compareAxisDirections()) + "\n";
        }
        // Prints one line per group: the title, then the child index of each mate in the mates
        // list, such as "second 0 3" for a group of two. The lines are added to the same text,
        // after those of the single mates.
        const auto groups = [&](const char* title, const pageMemC<m3dMateListT>& all) {
            for (int64_t g = 0; g < all.count(); ++g) {
                lines += title;
                for (int64_t k = 0; k < all[g].count(); ++k)
                    lines += " " + std::to_string(mates.indexOfChild(all[g][k].getNode()));
                lines += "\n";
            }
        };
        groups("second", mates.groupBySecondMember());
        groups("connection", mates.groupByConnection());
        written = lines;
    } else if (verb == "flatten") {
        if (!args.empty()) throw std::runtime_error("expects no arguments");
        // Tested before the root is wrapped as a mesh assembly, as flatten rewrites the tree.
        if (!mMeshDocC(root, 0).isAssembly()) throw std::runtime_error("flatten needs a mesh assembly");
        const mMeshAsmC assembly(root, 0);
        assembly.flatten();
        // Has to follow flatten, so that the size is updated for the flattened content and not for
        // the earlier structure.
        assembly.updateSize();
    } else {
        return false;
    }
    return true;
}

} // namespace metatool
