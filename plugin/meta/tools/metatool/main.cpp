// metatool <verb> in.mtt [args] [-o out]: one model operation on a document file, written as indented
// text to the output file (or to standard output). Verbs on 2D documents: show, scale f,
// transform m0 .. m8, unitbase u, update mode tags, filter text, merge-centre-lines, png [width]
// (needs -o; on mesh parts and mesh assemblies too, drawn lit with their box). On 3D documents: renumber
// first; classify class [classid [instid]] (writes the classified annotations, one line each, instead of the
// document). On a pool of runtime classes: instantiate class (writes the instance instead of the pool). On
// parts: find name (writes the feature), rename old new, merge-loops, circle (writes "NAME cx cy r" or "NAME
// none" per sketch), alt-history [name] (the item replaced by its history; without a name, the drafted
// extrusions). On parametric documents: unitbase u, scale f, transform m0 .. m15, pdoc (writes a report
// instead of the document), classify-doc instance, annotation-class n and translations (each writes its text
// instead of the document). On assemblies: members, resolve-path path, build-path name [point], mates (each
// writes lines instead of the document); on mesh assemblies flatten (verbs_assembly.cpp). Verbs on auxiliary
// documents (option pages, names, attachments, shell documents, ini data): see verbs_auxiliary.h. A file that
// cannot be read (also text that is not one named node with its contents) or an operation that does not
// apply gives one line naming the file and the reason, exit code 1, and no output: files are written under a
// temporary name and renamed.
#include "platform/catalog/metatree/meta_tree_store.h"
#include "platform/usage/usage.h"
#include "plugin/meta/m2d/document.h"
#include "plugin/meta/m3d/annotationsets.h"
#include "plugin/meta/m3d/document.h"
#include "plugin/meta/parametric/runtimeclass.h"
#include "plugin/meta/tools/metatool/mesh_picture.h"
#include "plugin/meta/tools/metatool/picture.h"
#include "plugin/meta/tools/metatool/verbs_auxiliary.h"
#include "plugin/meta/tools/metatool/verbs_features.h"
#include "plugin/meta/tools/metatool/verbs_parametric.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Failure {
    std::string reason;
    bool wrongArguments = false; // answered with the usage
};

double Number(const std::string& text) {
    double v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size()) throw Failure{"not a number: " + text};
    return v;
}

int Integer(const std::string& text) {
    int v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size()) throw Failure{"not an integer: " + text};
    return v;
}

void Need(const std::vector<std::string>& args, size_t n, const char* what) {
    if (args.size() != n) throw Failure{std::string("expects ") + what};
}

m2dDocumentC Document(metaTreePtrT root) {
    const metaObjectC view(root, 0);
    if (!view.isNamed("DRAWING") && !view.isNamed("FIGURE"))
        throw Failure{"not a 2D document (the root is " + view.getName().toUtf8() + ")"};
    return m2dDocumentC(root, 0);
}

void TransformFigure(const m2dFigureC& figure, const matrixC3x3<double>& m) {
    figure.getItems().transform(m);
    figure.getExplodedDims().transform(m);
    figure.getDims().transform(m);
    if (figure.hasHatches()) {
        const m2dHatchesC hatches = figure.getHatches();
        for (int32_t i = 0; i < hatches.countHatches(); ++i) {
            const m2dHatchC hatch = hatches.getHatch(i);
            mBaseShapes2dC(hatch.getHatchLines().getNode(), 0).transform(m);
            const m2dHatchLoopsC loops = hatch.getLoops();
            for (int32_t j = 0; j < loops.countLoops(); ++j)
                loops.getLoop(j).getGeometry().transform(m);
        }
    }
    // The plane's motion as a 4x4 matrix for the connection points.
    const double m4[16] = {m[0], m[1], 0, 0, m[3], m[4], 0, 0, 0, 0, 1, 0, m[6], m[7], 0, 1};
    figure.getConnections().transform(m4);
    const mObjPoint2dC insert = getPointView(figure.getInsertPoint());
    insert.setValue(transformPoint2d(insert.getValue(), m));
}

// The classified annotations of every set of the document's ANNOTATIONSETS: the set's tag, the
// annotation's index in the set and its NAME, a line each.
std::string Classify(metaTreePtrT root, const std::vector<std::string>& args) {
    if (args.empty() || args.size() > 3)
        throw Failure{"expects a class name and at most a class and an instance id"};
    const m3dGeomOpBaseC document(root, 0);
    if (!document.hasAnnotationSets()) throw Failure{"the document has no annotation sets"};
    const metaObjectC owner = metaObjectC::createNamed("OWNER", 1);
    if (args.size() > 1) metaObjStrC(owner.getChild("CLASSID"), 0).setValue(args[1].c_str());
    if (args.size() > 2) metaObjStrC(owner.getChild("INSTID"), 0).setValue(args[2].c_str());
    std::string lines;
    const m3dAnnotationSetsC sets = document.getAnnotationSets();
    for (int32_t i = 0; i < sets.elementCount(); ++i) {
        const m3dAnnotationSetC set = sets.element(i);
        const pageMemC<m3dAnnotationC> found = set.findClassifiedAnnotations(args[0].c_str(), owner);
        for (int64_t k = 0; k < found.count(); ++k)
            lines += set.getName().toUtf8() + " " + std::to_string(set.indexOfChild(found.at(k).getNode())) +
                     " " + found.at(k).getNameValue().toUtf8() + "\n";
    }
    return lines;
}

// The instance of the named class of the pool, as indented text.
std::string Instantiate(metaTreePtrT root, const std::vector<std::string>& args) {
    Need(args, 1, "a class name");
    const metaObjListContainerC pool(root, 0);
    const mzComStringC name = mzComStringC::fromUtf8(args[0].c_str());
    if (!mRCClassDefinitionC::findByName(pool, name).getNode())
        throw Failure{"no class " + args[0] + " in the pool"};
    mRCClassInstanceC instance;
    if (!mRCClassInstanceC::instantiate(pool, name, instance))
        throw Failure{"class " + args[0] + " reaches itself or makes more than " +
                      std::to_string(kRuntimeClassMaxItems) + " properties and instances"};
    return instance.toText(1, 1).toUtf8();
}

// What is written instead of the document, when the verb writes something else.
std::optional<std::string> Run(const std::string& verb, metaTreePtrT root,
                               const std::vector<std::string>& args, const std::string& out) {
    if (auto parametric = metatool::RunParametric(verb, root, args, Number)) return *parametric;
    if (verb == "renumber") {
        Need(args, 1, "the first number");
        const int32_t last = m3dDocumentC(root, 0).renumberDocuments(Integer(args[0]));
        std::fprintf(stderr, "renumber: last number %d\n", last);
    } else if (verb == "classify") {
        return Classify(root, args);
    } else if (verb == "instantiate") {
        return Instantiate(root, args);
    } else if (verb == "option") {
        return metatool::Option(root, args);
    } else if (verb == "merge-pages") {
        return metatool::MergePages(root, args);
    } else if (verb == "name") {
        return metatool::Name(root, args);
    } else if (verb == "attachment save") {
        return metatool::AttachmentSave(root, args);
    } else if (verb == "attachment convert") {
        return metatool::AttachmentConvert(root, args);
    } else if (verb == "expand-name") {
        return metatool::ExpandName(root, args);
    } else if (verb == "ini") {
        return metatool::Ini(root, args);
    } else if (verb == "show") {
        Need(args, 0, "no arguments");
    } else if (verb == "scale") {
        Need(args, 1, "a factor");
        Document(root).scale(Number(args[0]));
    } else if (verb == "unitbase") {
        Need(args, 1, "a unit base");
        Document(root).setUnitBase(Number(args[0]));
    } else if (verb == "transform") {
        Need(args, 9, "nine matrix elements");
        matrixC3x3<double> m;
        for (int i = 0; i < 9; ++i)
            m[i] = Number(args[static_cast<size_t>(i)]);
        m2dDocumentC doc = Document(root);
        if (doc.isNamed("FIGURE")) {
            TransformFigure(m2dFigureC(root, 0), m);
        } else {
            const m2dDrawingC drawing(root, 0);
            const m2dDrawingItemsC items = drawing.getItems();
            for (int32_t i = 0; i < items.countFigures(); ++i)
                TransformFigure(items.getFigure(i), m);
            drawing.getExplodedDims().transform(m);
            drawing.getDims().transform(m);
        }
    } else if (verb == "update") {
        if (args.empty() || args.size() > 2) throw Failure{"expects a mode and a comma-separated tag list"};
        tagListT tags;
        std::stringstream list(args.size() > 1 ? args[1] : "");
        for (std::string tag; std::getline(list, tag, ',');)
            if (!tag.empty()) tags.push(mzComStringC::fromUtf8(tag.c_str()));
        const int32_t made = Document(root).update(Integer(args[0]), tags);
        std::fprintf(stderr, "update: %d shapes made\n", made);
    } else if (verb == "filter") {
        Need(args, 1, "a filter text");
        const mzComStringC filter = mzComStringC::fromUtf8(args[0].c_str());
        m2dDocumentC doc = Document(root);
        if (doc.isNamed("FIGURE")) {
            m2dFigureC(root, 0).getItems().filterByClassification(filter);
        } else {
            const m2dDrawingItemsC items = m2dDrawingC(root, 0).getItems();
            for (int32_t i = 0; i < items.countFigures(); ++i)
                items.getFigure(i).getItems().filterByClassification(filter);
        }
    } else if (verb == "merge-centre-lines") {
        Need(args, 0, "no arguments");
        if (!metaObjectC(root, 0).isNamed("DRAWING")) throw Failure{"centre lines are merged in drawings"};
        m2dDrawingC(root, 0).mergeCentreLines();
    } else if (verb == "png") {
        if (args.size() > 1) throw Failure{"expects at most a width"};
        if (out.empty()) throw Failure{"png needs -o out.png"};
        const int width = args.empty() ? 1200 : Integer(args[0]);
        const bool mesh = metaObjectC(root, 0).isNamed("MESHPART") || metaObjectC(root, 0).isNamed("MESHASM");
        const int widest = mesh ? 4096 : 16384;
        if (width < 64 || width > widest) throw Failure{"width out of range 64.." + std::to_string(widest)};
        if (!mesh) Document(root);
        const std::filesystem::path temp = out + ".tmp";
        const std::string error = mesh ? metatool::WriteMeshPicture(root, temp.string(), width)
                                       : metatool::WritePicture(root, temp.string(), width);
        if (!error.empty()) throw Failure{error};
        std::filesystem::rename(temp, out);
    } else if (std::optional<std::string> written; metatool::RunFeatureVerb(verb, root, args, written)) {
        return written;
    } else if (std::optional<std::string> part; metatool::RunPartVerb(verb, root, args, part)) {
        return part;
    } else if (std::optional<std::string> assembly; metatool::RunAssemblyVerb(verb, root, args, assembly)) {
        return assembly;
    } else {
        throw Failure{"unknown verb " + verb, true};
    }
    return std::nullopt;
}

constexpr wq5usage::Usage
    kUsage("metatool",
           "usage: metatool VERB in.mtt [ARGS] [-o out]\n"
           "Runs one model operation on a document file and writes the document as indented text to the\n"
           "output file (or to standard output). Verbs: show, scale, transform, unitbase, update, filter,\n"
           "merge-centre-lines, png, renumber, classify, instantiate, option, merge-pages, name,\n"
           "attachment save, attachment convert, expand-name, ini, pdoc, find, rename, merge-loops,\n"
           "circle, alt-history, classify-doc, annotation-class, translations, records, lod,\n"
           "expand-sweeps, expand-copies, expand-patterns, resolve-patterns, prepare, convert-drillings,\n"
           "detect-pattern, assemble-loops, mirror, cosmetics, attach-file, extract-file, members,\n"
           "resolve-path, build-path, mates, flatten.\n");

} // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && wq5usage::IsHelp(argv[1])) return kUsage.Help();
    if (argc >= 2 && wq5usage::IsOptionLike(argv[1])) return kUsage.Unknown(argv[1]);
    if (argc < 3) return kUsage.Wrong("a verb and a document file are needed");
    // "attachment save" and "attachment convert" are verbs of two words.
    const int first = std::string(argv[1]) == "attachment" ? 2 : 1;
    if (argc < first + 2) return kUsage.Wrong("a verb and a document file are needed");
    const std::string verb = first == 2 ? std::string(argv[1]) + " " + argv[2] : std::string(argv[1]);
    const std::string in = argv[first + 1];
    if (wq5usage::IsOptionLike(in)) return kUsage.Unknown(in);
    std::vector<std::string> args;
    std::string out;
    // The verb's own arguments may be negative numbers: only -o is an option here.
    for (int i = first + 2; i < argc; ++i) {
        if (std::string(argv[i]) == "-o") {
            if (i + 1 >= argc) return kUsage.NeedsValue("-o");
            out = argv[++i];
        } else {
            args.push_back(argv[i]);
        }
    }
    platform::catalog::MetaTreeStorePtr store = platform::catalog::createMetaTreeStore();
    mz_testing::SetMetaTreeApi(store.get());
    try {
        std::ifstream file(in, std::ios::binary);
        if (!file) throw Failure{"cannot be read"};
        std::stringstream bytes;
        bytes << file.rdbuf();
        const std::string text = bytes.str();
        const std::u16string wide = platform::catalog::utf8ToUtf16(text);
        const metaObjectC doc(mzComStringC(wide.data(), static_cast<int32_t>(wide.size())), 1, 1);
        if (!doc.getNode()) throw Failure{"not a meta-tree text"};
        // A document is one named node with its contents in braces; a bare word (a file of "P") or
        // several nodes side by side are text of the form but no document.
        metaTreePtrT after = nullptr;
        store->nextSibling(doc.getNode(), &after);
        if (!doc.isNameToken() || doc.getChildCount() == 0 || after)
            throw Failure{"not a document (the text is not one named node with its contents in braces)"};
        const std::optional<std::string> result =
            Run(verb, doc.getNode(), args, verb == "png" ? out : std::string());
        if (verb == "png") return 0;
        const std::string written = result ? *result : doc.toText(1, 1).toUtf8();
        if (out.empty()) {
            std::fwrite(written.data(), 1, written.size(), stdout);
            return std::fflush(stdout) == 0 ? 0 : 1;
        }
        const std::string temp = out + ".tmp";
        {
            std::ofstream o(temp, std::ios::binary | std::ios::trunc);
            o.write(written.data(), static_cast<std::streamsize>(written.size()));
            if (!o.flush()) throw Failure{"cannot write " + out};
        }
        std::filesystem::rename(temp, out);
        return 0;
    } catch (const Failure& f) {
        if (f.wrongArguments) return kUsage.Wrong(f.reason);
        std::fprintf(stderr, "%s: %s\n", in.c_str(), f.reason.c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", in.c_str(), e.what());
    }
    std::error_code ignored;
    if (!out.empty()) std::filesystem::remove(out + ".tmp", ignored);
    return 1;
}
