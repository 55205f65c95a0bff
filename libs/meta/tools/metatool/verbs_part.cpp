// records [all], lod name, expand-sweeps, expand-copies, expand-patterns, resolve-patterns, prepare
// (the builders' sequence) and cosmetics on a part document.
#include "libs/meta/tools/metatool/verbs_features.h"

#include "libs/meta/m3d/document.h"

#include <cstdio>
#include <stdexcept>

namespace metatool {

namespace {

// Runs before a document is built, so a tree whose root has another name ends in an exception
// instead of being read as a part.
m3dPartC Part(metaTreePtrT root) {
    const metaObjectC view(root, 0);
    if (!view.isNamed("PART"))
        throw std::runtime_error("not a part (the root is " + view.getName().toUtf8() + ")");
    return m3dPartC(root, 0);
}

// Seventeen significant digits let a double survive the trip through text unchanged. The buffer
// holds the longest line: two integers of up to 11 characters, seven doubles of up to 24, eight
// spaces, the newline and the terminator make 200 of 256.
std::string Line(const itemRecordS& r) {
    char text[256];
    std::snprintf(text, sizeof text, "%d %d %.17g %.17g %.17g %.17g %.17g %.17g %.17g\n", r.kind, r.index,
                  r.start.x, r.start.y, r.start.z, r.end.x, r.end.y, r.end.z, r.diameter);
    return text;
}

} // namespace

// Returns false for a name that is not handled here, before root or written is touched; wrong
// arguments throw instead. The expand verbs, lod and prepare leave written as it was.
bool RunPartVerb(const std::string& verb, metaTreePtrT root, const std::vector<std::string>& args,
                 std::optional<std::string>& written) {
    const auto none = [&] {
        if (!args.empty()) throw std::runtime_error("expects no arguments");
    };
    if (verb == "records") {
        if (args.size() > 1 || (args.size() == 1 && args[0] != "all"))
            throw std::runtime_error("expects nothing or all");
        m3dDocumentC part(Part(root));
        pageMemC<itemRecordS> records;
        // Classified against the z axis unless all is given.
        part.collectItemRecords(matrixC4x4<double>(), records, args.empty() ? 0 : 1);
        std::string lines;
        for (int64_t i = 0; i < records.count(); ++i)
            lines += Line(records[i]);
        // Without records this is an empty text, not an unset optional.
        written = lines;
    } else if (verb == "lod") {
        if (args.size() != 1) throw std::runtime_error("expects a level name");
        if (!Part(root).applyDetailLevel(mzComStringC::fromUtf8(args[0].c_str())))
            throw std::runtime_error("no detail level named " + args[0]);
    } else if (verb == "expand-sweeps") {
        none();
        m3dDocumentC(Part(root)).expandSweeps(true);
    } else if (verb == "expand-copies") {
        none();
        m3dDocumentC(Part(root)).expandCopies(true);
    } else if (verb == "expand-patterns") {
        none();
        m3dDocumentC(Part(root)).expandPatterns(true);
    } else if (verb == "resolve-patterns") {
        none();
        written = std::to_string(m3dDocumentC(Part(root)).resolveFeaturePatterns()) + "\n";
    } else if (verb == "prepare") {
        none();
        // The four steps share one document object. resolveSketchPlacements sits between copies
        // and patterns and has no verb of its own, so running the three expand verbs in turn does
        // not replace prepare.
        m3dDocumentC part(Part(root));
        part.expandSweeps(true);
        part.expandCopies(true);
        part.resolveSketchPlacements(true);
        part.expandPatterns(true);
    } else if (verb == "cosmetics") {
        none();
        // The sketches facing the z axis or turned to face it, under a RESULTS node.
        const metaObjectC results = metaObjectC::createNamed("RESULTS", 1);
        // The const results still receives the sketches: it acts as a handle to the RESULTS node,
        // which is printed after the call.
        m3dDocumentC(Part(root)).collectCosmeticSketches(matrixC4x4<double>(), results);
        written = results.toText(1, 1).toUtf8();
    } else {
        return false;
    }
    return true;
}

} // namespace metatool
