/*
 * Reports on and edits parametric documents, whose root is named PDOC. RunParametric is the entry:
 * it turns away other roots, then runs one verb, which either returns text or changes the tree in
 * place. The pdoc verb goes to ParametricReport, which first counts the entities of each known
 * collection and then tests every listed reference key against those counts. Two tables drive that
 * check, one naming the collections and one telling which collection a key points into, so a new
 * kind of reference is mostly a matter of adding a row.
 */
#include "plugin/meta/tools/metatool/verbs_parametric.h"

#include "plugin/TviaMetaApi/metaread/metawalk.h"
#include "plugin/meta/parametric/paramclassify.h"
#include "plugin/meta/parametric/paramdocument.h"
#include "plugin/meta/parametric/runtimeclass.h"

#include <stdexcept>

namespace metatool {

namespace {

// Every collection of the document, and the collection that each reference key points into.
const char* const kCollections[] = {
    "PANNOS",        "PANNOIS",       "PATTACHS",     "PATTACHIS",     "PATTRS", "PATTRIS", "PCLASSES",
    "PCLASSENTRIES", "PCLASSENTRYIS", "PCLASSVALUES", "PCLASSVALUEIS", "PFEATS", "PFEATIS", "PFEATVECS",
    "PFEATVECDESCS", "PLOCS",         "PMODELS",      "PMODELIS",      "PRCCS",  "PRCCPS",
};

// One rule of the check: a member named key inside an entity holds numbers that count into
// collection. When list is set the member is read as a list of such numbers, otherwise as a single
// one.
struct ReferenceKey {
    const char* key;
    const char* collection;
    bool list;
};

// Each collection named here must also stand in kCollections. One that does not would count as
// empty, and every reference into it would be reported as unresolved. A key without a row is
// passed over silently.
const ReferenceKey kReferences[] = {
    {"PFEATUREREF", "PFEATS", false},
    {"PLOCATIONREF", "PLOCS", false},
    {"PFEATUREVECTORREF", "PFEATVECS", false},
    {"PANNOREF", "PANNOS", false},
    {"PATTRIBUTEREF", "PATTRS", false},
    {"PATTACHREF", "PATTACHS", false},
    {"PMODELREF", "PMODELS", false},
    {"PCLASSREF", "PCLASSES", false},
    {"PCLASSENTRYREF", "PCLASSENTRIES", false},
    {"PCLASSVALUEREF", "PCLASSVALUES", false},
    {"PRCCREF", "PRCCS", false},
    {"PFEATREFS", "PFEATS", true},
    {"PFEATIREFS", "PFEATIS", true},
    {"PANNOREFS", "PANNOS", true},
    {"PANNOIREFS", "PANNOIS", true},
    {"PATTRREFS", "PATTRS", true},
    {"PATTRIREFS", "PATTRIS", true},
    {"PATTACHREFS", "PATTACHS", true},
    {"PATTACHIREFS", "PATTACHIS", true},
    {"PMODELIREFS", "PMODELIS", true},
    {"PCLASSENTRYREFS", "PCLASSENTRIES", true},
    {"PCLASSENTRYIREFS", "PCLASSENTRYIS", true},
    {"PCLASSVALUEREFS", "PCLASSVALUES", true},
    {"PCLASSVALUEIREFS", "PCLASSVALUEIS", true},
    {"PRCCPREFS", "PRCCPS", true},
};

// The counts are taken before the walk, which reads members without creating any.
struct Counts {
    const char* key;
    int32_t count;
};

} // namespace

// Only reads the document. The text gives the collection counts first, then the root model, then
// the number of unresolved references with a line for each.
std::string ParametricReport(metaTreePtrT root) {
    const m3dParamDocumentC document(root, 0);
    metaTreeApi* api = getMetaTreeApi();
    std::string report;
    Counts counts[std::size(kCollections)];
    for (size_t i = 0; i < std::size(kCollections); ++i) {
        // A collection the document does not have still gets its line, with the count 0, so the
        // report has the same leading lines for every document.
        const metaTreePtrT collection = document.findChild(kCollections[i]);
        counts[i] = {kCollections[i], collection ? metaObjectC(collection, 0).getChildCount() : 0};
        report += std::string(kCollections[i]) + " " + std::to_string(counts[i].count) + "\n";
    }
    // Compares the text of the names and not the pointers, as the two tables hold separate
    // literals. An unknown name gives 0.
    const auto countOf = [&](const char* key) {
        for (const Counts& c : counts)
            if (std::string(c.key) == key) return c.count;
        return 0;
    };
    std::string unresolved;
    int32_t unresolvedCount = 0;
    const auto check = [&](const char* holder, int32_t entity, const std::string& what, int32_t number,
                           const char* collection) {
        // References count from 0, so with three entities 0 to 2 pass, while 3 and any negative
        // number are reported.
        if (number >= 0 && number < countOf(collection)) return;
        ++unresolvedCount;
        // A line such as "  PANNOS 2 PFEATREFS[0] 7" says that the first entry in that list of the
        // third PANNOS entity is 7, which is outside PFEATS.
        unresolved += std::string("  ") + holder + " " + std::to_string(entity) + " " + what + " " +
                      std::to_string(number) + "\n";
    };
    for (const char* key : kCollections) {
        const metaTreePtrT collection = document.findChild(key);
        int32_t entity = 0;
        // An absent collection starts with a null node, so the loop does not run. The entity
        // number goes up with every sibling and is thus the same position that references use.
        for (metaTreePtrT e = collection ? meta_detail::firstChild(api, collection) : nullptr; e;
             e = meta_detail::nextSibling(api, e), ++entity) {
            // Looks only at the direct members of an entity; a reference key nested deeper is not
            // checked.
            for (metaTreePtrT m = meta_detail::firstChild(api, e); m; m = meta_detail::nextSibling(api, m)) {
                const metaObjectC member(m, 0);
                for (const ReferenceKey& r : kReferences) {
                    if (!member.isNamed(r.key)) continue;
                    if (!r.list) {
                        int32_t ok = 0;
                        check(key, entity, r.key, metaObjIntC(m, 0).getValue(ok), r.collection);
                        // Moves on to the next row of the table, which keeps a single number from
                        // being read as a list below.
                        continue;
                    }
                    const m3dParamReferencesC list(m, 0);
                    const int32_t n = list.count();
                    for (int32_t i = 0; i < n; ++i) {
                        int32_t ok = 0;
                        check(key, entity, std::string(r.key) + "[" + std::to_string(i) + "]",
                              list.getReferenceAt(i, ok), r.collection);
                    }
                }
            }
        }
    }
    int32_t ok = 0;
    const metaTreePtrT prefs = document.findChild("PDOCPREFS");
    // The name of the root model sits in ROOTMODEL below PDOCPREFS. Either may be absent, in which
    // case the name stays empty and the report goes on.
    const metaTreePtrT rootName = prefs ? metaObjectC(prefs, 0).findChild("ROOTMODEL") : nullptr;
    const std::string name = rootName ? metaObjStrC(rootName, 0).getValue(ok).toUtf8() : std::string();
    const m3dParamModelC model = document.getModelByName(mzComStringC::fromUtf8(name.c_str()));
    report += "root model \"" + name + "\": ";
    // The model is shown by its position in PMODELS, the same numbering that PMODELREF is checked
    // against, or as "none" when the lookup gives no node.
    report += model.getNode()
                  ? "PMODELS " + std::to_string(document.getModels().indexOfChild(model.getNode()))
                  : std::string("none");
    // The lines were gathered apart from the report because their number, known only after the
    // walk, is printed ahead of them.
    report += "\nunresolved references " + std::to_string(unresolvedCount) + "\n" + unresolved;
    return report;
}

// The nested optional gives three answers. An empty outer one means the verb was not handled here,
// an outer one holding an empty inner one means the tree was changed and is the result, and a
// string inside is text to be written instead. The number function turns an argument into a
// double.
std::optional<std::optional<std::string>>
RunParametric(const std::string& verb, metaTreePtrT root, const std::vector<std::string>& args,
              const std::function<double(const std::string&)>& number) {
    // Only pdoc insists on a parametric root. The other verbs return unhandled on a different
    // root, so a name such as scale remains free for other kinds of document.
    const bool parametric = metaObjectC(root, 0).isNamed("PDOC");
    if (verb == "pdoc" && !parametric)
        throw std::runtime_error("not a parametric document (the root is " +
                                 metaObjectC(root, 0).getName().toUtf8() + ")");
    if (!parametric) return std::nullopt;
    const auto need = [&](size_t n, const char* what) {
        if (args.size() != n) throw std::runtime_error(std::string("expects ") + what);
    };
    m3dParamDocumentC document(root, 0);
    if (verb == "pdoc") {
        need(0, "no arguments");
        return ParametricReport(root);
    }
    if (verb == "unitbase") {
        need(1, "a unit base");
        // Through the 3D document base, as unit conversions reach documents.
        m3dDocumentC(root, 0).setUnitBase(number(args[0]), true);
    } else if (verb == "scale") {
        need(1, "a factor");
        document.scale(number(args[0]));
    } else if (verb == "transform") {
        // The count is checked before the loop, which reads args[0] to args[15] without a test of
        // its own. The arguments fill the matrix by its running index, so the fifth one becomes
        // m[4].
        need(16, "sixteen matrix elements");
        matrixC4x4<double> m;
        for (size_t i = 0; i < 16; ++i)
            m[static_cast<int>(i)] = number(args[i]);
        document.transform(m);
    } else if (verb == "classify-doc") {
        // The classification list of a model instance, by name, as text.
        need(1, "a model instance name");
        const mzComStringC name = mzComStringC::fromUtf8(args[0].c_str());
        // The search gives the entity's number, which getModelInstance then takes; a negative
        // number means that no instance has exactly this name.
        const int32_t found = document.findEntity(
            "PMODELIS", [&](metaTreePtrT node) { return metaObjectC(node, 0).getNameValue() == name; });
        if (found < 0) throw std::runtime_error("no model instance named " + args[0]);
        return document.getModelInstance(found).getDocClassifyList().toText(1, 1).toUtf8();
    } else if (verb == "annotation-class") {
        need(1, "an annotation number");
        const double n = number(args[0]);
        // The range is tested on the double, before the cast, since converting a value that does
        // not fit an int is undefined. A NaN fails the first comparison and ends as an unknown
        // annotation. Fractions are cut off, so 2.7 picks annotation 2.
        const m3dParamAnnotationC annotation = n >= 0 && n < document.getAnnotationCount()
                                                   ? document.getAnnotation(static_cast<int32_t>(n))
                                                   : m3dParamAnnotationC();
        if (!annotation.getNode()) throw std::runtime_error("no annotation " + args[0]);
        return annotation.createRuntimeClassInstance().toText(1, 1).toUtf8();
    } else if (verb == "translations") {
        // Every translated text: collection, entity number, language and text, a line each.
        need(0, "no arguments");
        std::string out;
        // Goes through whatever children the document has, not just those in kCollections, and
        // keeps their order.
        metaObjEnumC collections = document.enumChildren();
        // The enumerator already stands on the first child, so isValid decides about the first
        // round and next about the later ones; an empty document gives no rounds.
        for (bool more = collections.isValid() != 0; more; more = collections.next() != 0) {
            const metaObjectC collection(collections.current(), 0);
            int32_t number = 0;
            metaObjEnumC entities = collection.enumChildren();
            // The number is raised in the loop header, so it also counts entities skipped for
            // having no PTRANSS. If only the second entity has translations, its lines carry the
            // number 1.
            for (bool e = entities.isValid() != 0; e; e = entities.next() != 0, ++number) {
                const metaTreePtrT translations = metaObjectC(entities.current(), 0).findChild("PTRANSS");
                if (!translations) continue;
                const m3dParamTranslationsC pairs(translations, 0);
                for (int32_t i = 0; i < pairs.count(); ++i) {
                    const m3dParamTranslationsC::pairT pair = pairs.element(i);
                    out += collection.getName().toUtf8() + " " + std::to_string(number) + " " +
                           pair.key().getValue().toUtf8() + " " + pair.value().getValue().toUtf8() + "\n";
                }
            }
        }
        return out;
    } else {
        // Unknown here, so the caller learns that the verb was not handled even though the
        // document is parametric.
        return std::nullopt;
    }
    // An outer value with nothing inside: unitbase, scale and transform end here, and the changed
    // document is what gets written. Returning nullopt instead would say that the verb had not
    // been handled.
    return std::optional<std::string>();
}

} // namespace metatool
