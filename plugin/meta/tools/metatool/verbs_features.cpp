// find name, rename old new, merge-loops, circle, alt-history [name] on a part document.
#include "plugin/meta/tools/metatool/verbs_features.h"

#include "plugin/TviaMetaApi/metaread/metawalk.h"
#include "plugin/meta/features/sketch/sketch.h"
#include "plugin/meta/m3d/document.h"

#include <cstdio>
#include <stdexcept>
#include <vector>

namespace metatool {

namespace {

// Both tests come before the part is wrapped, so find, rename and alt-history fail with a clear
// reason on a wrong root or on a part without items.
m3dPartItemsC Items(metaTreePtrT root) {
    const metaObjectC view(root, 0);
    if (!view.isNamed("PART"))
        throw std::runtime_error("not a part (the root is " + view.getName().toUtf8() + ")");
    if (!view.hasChild("ITEMS")) throw std::runtime_error("the part has no ITEMS");
    return m3dPartC(root, 0).getItems();
}

// For verbs with a fixed number of arguments; alt-history takes none or one and makes its own
// check.
void Need(const std::vector<std::string>& args, size_t n, const char* what) {
    if (args.size() != n) throw std::runtime_error(std::string("expects ") + what);
}

// Every SKETCH node of the document, histories included, in document order.
std::vector<metaTreePtrT> Sketches(metaTreePtrT root) {
    metaTreeApi* api = getMetaTreeApi();
    std::vector<metaTreePtrT> found;
    // A stack of nodes still to visit replaces recursion, so deeply nested histories do not use up
    // the call stack.
    std::vector<metaTreePtrT> next{root};
    while (!next.empty()) {
        metaTreePtrT node = next.back();
        next.pop_back();
        // A sketch that was found is still searched further down, so sketches nested inside it are
        // found as well.
        if (metaObjectC(node, 0).isNamed("SKETCH")) found.push_back(node);
        std::vector<metaTreePtrT> children;
        for (metaTreePtrT c = meta_detail::firstChild(api, node); c; c = meta_detail::nextSibling(api, c))
            children.push_back(c);
        // Reversed so that the first child ends up on top and is visited next. With children A and
        // B, the order is A, everything below A, then B; pushing them as read would visit B first.
        next.insert(next.end(), children.rbegin(), children.rend());
    }
    return found;
}

// Seventeen significant digits read back as the same double. The longest such text has 24
// characters, sign and exponent included, so the buffer is ample.
std::string Format(double v) {
    char text[64];
    std::snprintf(text, sizeof text, "%.17g", v);
    return text;
}

} // namespace

// find and circle fill written. rename, merge-loops and alt-history change the tree in place and
// leave it empty, so the document is the result.
bool RunFeatureVerb(const std::string& verb, metaTreePtrT root, const std::vector<std::string>& args,
                    std::optional<std::string>& written) {
    if (verb == "find") {
        Need(args, 1, "a feature name");
        const m3dFeatGenC found = Items(root).findFeature(mzComStringC::fromUtf8(args[0].c_str()));
        if (!found.getNode()) throw std::runtime_error("no feature named " + args[0]);
        written = found.toText(1, 1).toUtf8();
    } else if (verb == "rename") {
        Need(args, 2, "the old and the new name");
        if (!Items(root).renameFeature(mzComStringC::fromUtf8(args[0].c_str()),
                                       mzComStringC::fromUtf8(args[1].c_str())))
            throw std::runtime_error("no feature named " + args[0]);
    } else if (verb == "merge-loops") {
        Need(args, 0, "no arguments");
        // The list of sketches is complete before the first merge, so changes made by merging
        // cannot disturb the walk that finds them.
        for (metaTreePtrT sketch : Sketches(root))
            m3dSketchBaseC(sketch, 0).mergeCollinearLines();
    } else if (verb == "circle") {
        Need(args, 0, "no arguments");
        std::string lines;
        for (metaTreePtrT node : Sketches(root)) {
            const m3dSketchBaseC sketch(node, 0);
            vectorC2d<double> centre;
            double radius = 0;
            lines += sketch.getNameValue().toUtf8();
            // Centre and radius are used only when getCircle reports success. Each sketch still
            // gets its line: its name with three numbers, or its name with "none".
            if (sketch.getCircle(&centre, &radius))
                lines += " " + Format(centre.x) + " " + Format(centre.y) + " " + Format(radius) + "\n";
            else
                lines += " none\n";
        }
        written = lines;
    } else if (verb == "alt-history") {
        if (args.size() > 1) throw std::runtime_error("expects at most a feature name");
        const m3dPartItemsC items = Items(root);
        // Without a name the call goes to the item list as a whole; with a name only one item is
        // changed.
        if (args.empty()) {
            items.resolveSketchPlacements();
            return true;
        }
        // The item itself, never a namesake inside another feature's history.
        const mzComStringC name = mzComStringC::fromUtf8(args[0].c_str());
        // Goes through the direct items by index and takes the first with exactly this name. It
        // returns right after the replacement, so the loop never continues over a list it has just
        // changed.
        for (int32_t i = 0; i < items.elementCount(); ++i) {
            m3dFeatGenC item = items.getItem(i);
            if (item.getNameValue() != name) continue;
            // A false result is reported as an item without a history, which keeps it apart from
            // the error for an unknown name below.
            if (!item.replaceWithAlternateHistory()) throw std::runtime_error(args[0] + " has no history");
            return true;
        }
        throw std::runtime_error("no item named " + args[0]);
    } else {
        return false;
    }
    return true;
}

} // namespace metatool
