// records [all], lod name, expand-sweeps, expand-copies, expand-patterns, resolve-patterns, prepare
// (the builders' sequence) and cosmetics on a part document; attach-file file format [version
// [options]] adds the file to the part's alternative-format representation, extract-file [n] writes
// the bytes of its n-th file (from 0) instead of the document.
#include "plugin/meta/tools/metatool/verbs_features.h"

#include "plugin/TviaMetaApi/metaread/metawalk.h"
#include "plugin/meta/auxiliary/geomreps.h"
#include "plugin/meta/features/drillrecog.h"
#include "plugin/meta/features/mirror.h"
#include "plugin/meta/features/patterndetect.h"
#include "plugin/meta/features/sketch/sketch.h"
#include "plugin/meta/m3d/document.h"

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace metatool {

namespace {

m3dPartC Part(metaTreePtrT root) {
    const metaObjectC view(root, 0);
    if (!view.isNamed("PART"))
        throw std::runtime_error("not a part (the root is " + view.getName().toUtf8() + ")");
    return m3dPartC(root, 0);
}

std::string Line(const itemRecordS& r) {
    char text[256];
    std::snprintf(text, sizeof text, "%d %d %.17g %.17g %.17g %.17g %.17g %.17g %.17g\n", r.kind, r.index,
                  r.start.x, r.start.y, r.start.z, r.end.x, r.end.y, r.end.z, r.diameter);
    return text;
}

// The part's first alternative-format representation; with create, a new one when there is none.
mGeomRepAltFormatC AltFormat(const m3dPartC& part, bool create) {
    if (!create && !part.hasGeomReps()) return mGeomRepAltFormatC();
    const mGeomRepresentationsC reps = part.getGeomRepresentations();
    for (int32_t i = 0; i < reps.elementCount(); ++i)
        if (reps.at(i).isNamed("ALTFMTREP")) return mGeomRepAltFormatC(reps.at(i), 0);
    return create ? mGeomRepAltFormatC(reps.addChildNode(mGeomRepAltFormatC::tag()), 0)
                  : mGeomRepAltFormatC();
}

// The nodes of that name at any depth, in document order (collected before any is changed).
std::vector<metaTreePtrT> NodesNamed(metaTreePtrT root, const char* name) {
    std::vector<metaTreePtrT> found;
    metaTreeApi* api = getMetaTreeApi();
    std::vector<metaTreePtrT> open{root};
    while (!open.empty()) {
        const metaTreePtrT n = open.back();
        open.pop_back();
        std::vector<metaTreePtrT> children;
        for (metaTreePtrT c = meta_detail::firstChild(api, n); c; c = meta_detail::nextSibling(api, c))
            children.push_back(c);
        open.insert(open.end(), children.rbegin(), children.rend());
        const metaObjectC view(n, 0);
        if (view.isNameToken() && view.isNamed(name)) found.push_back(n);
    }
    return found;
}

mzComStringC Text(const std::string& text) {
    return mzComStringC::fromUtf8(text.c_str());
}

std::string ExtractFile(const m3dPartC& part, const std::vector<std::string>& args) {
    if (args.size() > 1) throw std::runtime_error("expects at most a file number");
    size_t used = 0;
    const int index = args.empty() ? 0 : std::stoi(args[0], &used);
    if (!args.empty() && used != args[0].size()) throw std::runtime_error("not a file number: " + args[0]);
    const mGeomRepAltFormatC alt = AltFormat(part, false);
    if (!alt.getNode() || index < 0 || index >= alt.contentCount())
        throw std::runtime_error("no alternative-format file " + std::to_string(index));
    const mGeomRepAltFormatContentC content = alt.contentAt(index);
    const int32_t size = content.getSize();
    std::string bytes(size > 0 ? static_cast<size_t>(size) : 0, '\0');
    // As saveFile: only DATA that gives every byte SIZE names is written.
    if (size <= 0 || content.getData(bytes.data(), size) != size)
        throw std::runtime_error("file " + std::to_string(index) + " holds no whole data");
    return bytes;
}

} // namespace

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
        m3dDocumentC part(Part(root));
        part.expandSweeps(true);
        part.expandCopies(true);
        part.resolveSketchPlacements(true);
        part.expandPatterns(true);
    } else if (verb == "convert-drillings") {
        // Parts and assemblies (every part at any depth).
        none();
        const metaObjectC doc(root, 0);
        if (!doc.isNamed("PART") && !doc.isNamed("ASSEMBLY"))
            throw std::runtime_error("not a part or an assembly (the root is " + doc.getName().toUtf8() +
                                     ")");
        drillingRecognizerC().convertDocument(root);
    } else if (verb == "detect-pattern") {
        // A line per pattern at any depth, circular then linear (the base point included, the
        // builder's tolerance of 0.5 degrees).
        none();
        std::string lines;
        for (metaTreePtrT n : NodesNamed(root, "FEATPATTERN")) {
            const m3dFeatPatternC pattern(n, 0);
            const std::string name = pattern.hasChild("NAME") ? pattern.getNameValue().toUtf8() : "";
            featPatternGeomCircleC circle(pattern, 1, 0.5);
            char text[256];
            if (circle.detect()) {
                std::snprintf(text, sizeof text,
                              "%s circle %.10g %.10g radius %.10g step %.10g %s count %d%s\n", name.c_str(),
                              circle.center.x, circle.center.y, circle.radius, circle.step,
                              circle.counterClockwise ? "ccw" : "cw", circle.getInstanceCount(),
                              circle.isComplete() ? " complete" : "");
                lines += text;
            } else {
                lines += name + " circle none\n";
            }
            featPatternGeomLinearC grid(pattern, 1);
            if (grid.detect()) {
                std::snprintf(text, sizeof text, "%s linear spacing %.10g %.10g count %d %d%s\n",
                              name.c_str(), grid.spacing1, grid.spacing2, grid.count1, grid.count2,
                              grid.isComplete() ? " complete" : "");
                lines += text;
            } else {
                lines += name + " linear none\n";
            }
        }
        written = lines;
    } else if (verb == "assemble-loops") {
        // Every LOOP at any depth, histories included.
        none();
        for (metaTreePtrT n : NodesNamed(root, "LOOP"))
            m3dLoopC(n, 0).assembleLoop();
    } else if (verb == "mirror") {
        // Every mirror feature (an item with MIRRORPLANENAME) of every item list; the number
        // replaced goes to standard error.
        none();
        int replaced = 0;
        // Inner item lists first: a replaced mirror feature is released with everything in it.
        const std::vector<metaTreePtrT> lists = NodesNamed(root, "ITEMS");
        for (auto list = lists.rbegin(); list != lists.rend(); ++list) {
            std::vector<metaTreePtrT> mirrors;
            const metaObjectC items(*list, 0);
            for (int32_t i = 0; i < items.getChildCount(); ++i)
                if (metaObjectC(items.findChildByNumber(i), 0).hasChild("MIRRORPLANENAME"))
                    mirrors.push_back(items.findChildByNumber(i));
            for (metaTreePtrT n : mirrors)
                if (m3dFeatGenC(n, 0).mirrorFeatures()) ++replaced;
        }
        std::fprintf(stderr, "mirror: %d replaced\n", replaced);
    } else if (verb == "cosmetics") {
        none();
        // The sketches facing the z axis or turned to face it, under a RESULTS node.
        const metaObjectC results = metaObjectC::createNamed("RESULTS", 1);
        m3dDocumentC(Part(root)).collectCosmeticSketches(matrixC4x4<double>(), results);
        written = results.toText(1, 1).toUtf8();
    } else if (verb == "attach-file") {
        if (args.size() < 2 || args.size() > 4)
            throw std::runtime_error("expects a file, a format name and at most a version and options");
        const m3dPartC part = Part(root);
        const std::string name = std::filesystem::path(args[0]).filename().string();
        if (!AltFormat(part, true)
                 .addContentFile(Text(args[0]), Text(name), Text(args[1]),
                                 Text(args.size() > 2 ? args[2] : ""), Text(args.size() > 3 ? args[3] : "")))
            throw std::runtime_error("cannot read the whole file " + args[0]);
    } else if (verb == "extract-file") {
        written = ExtractFile(Part(root), args);
    } else {
        return false;
    }
    return true;
}

} // namespace metatool
