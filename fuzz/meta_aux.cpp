// Any text as the auxiliary documents: every DOCUMENT's default name expanded and its files looked
// up, every option item's value carried through the text form, creation options and ini entries
// looked up, option pages merged with each other and copied between lists, and names made within
// limits. Expansion must end within its bounds, and a generated name must never be empty or longer
// than asked.
#include "fuzz/meta_fuzz.h"
#include "plugin/meta/auxiliary/creaopts.h"
#include "plugin/meta/auxiliary/inidata.h"
#include "plugin/meta/auxiliary/moduleoptions.h"
#include "plugin/meta/auxiliary/objnames.h"
#include "plugin/meta/auxiliary/shelldoc.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

using meta_fuzz::Check;

// Nodes of the text by name, in pre-order, at most 32 of each.
struct NodesS {
    std::vector<metaTreePtrT> documents, items, settings, inis, pages, strings;
};

// A parent is added before its children, but siblings come last first because the stack is emptied
// from the back. The cap therefore keeps the first 32 in that order, which need not be the first
// 32 in the text.
void Collect(metaTreeApi* api, metaTreePtrT root, NodesS& out) {
    std::vector<metaTreePtrT> open{root};
    while (!open.empty()) {
        metaTreePtrT n = open.back();
        open.pop_back();
        const metaObjectC view(n, 0);
        const auto add = [](std::vector<metaTreePtrT>& list, metaTreePtrT node) {
            if (list.size() < 32) list.push_back(node);
        };
        if (view.isNamed("DOCUMENT")) add(out.documents, n);
        if (view.isNamed("OPTITEM") || view.isNamed("OPTTYPE")) add(out.items, n);
        if (view.isNamed("CREAOPTSETS")) add(out.settings, n);
        if (view.isNamed("SECTION") || view.isNamed("INI")) add(out.inis, n);
        if (view.isNamed("OPTPAGE")) add(out.pages, n);
        if (!view.isNameToken()) add(out.strings, n);
        metaTreePtrT c = nullptr;
        for (api->firstChild(n, &c); c; api->nextSibling(c, &c))
            open.push_back(c);
    }
}

mzComStringC TextOf(metaTreePtrT node) {
    int32_t ok = 0;
    return metaObjStrNodeC(node, 0).getValue(ok);
}

} // namespace

// The document's own strings serve as the lookup keys, so that searches can hit real entries as
// well as miss. At most four of them are tried per node, which with 32 nodes to a list bounds each
// lookup loop at 128 rounds.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    metaObjectC doc;
    if (!meta_fuzz::Parse(data, size, doc)) return 0;
    NodesS nodes;
    Collect(meta_fuzz::Store(), doc.getNode(), nodes);
    std::vector<mzComStringC> texts;
    for (metaTreePtrT n : nodes.strings)
        texts.push_back(TextOf(n));
    // Keeps texts from being empty, which texts.front() in the page loop below depends on.
    if (texts.empty()) texts.push_back(mzComStringC("x"));

    for (metaTreePtrT n : nodes.documents) {
        const pShellDocBaseC document(n, 0);
        int32_t ok = 0;
        const int32_t stored = document.getDefaultName(ok).length();
        const mzComStringC expanded = document.getExpandedDefaultName();
        // The bound is the larger of the two lengths: a stored name already longer than
        // kShellExpandMaxLength may come back at its full length, but expansion may not make it
        // longer still.
        Check(expanded.length() <= (stored > kShellExpandMaxLength ? stored : kShellExpandMaxLength));
        for (size_t k = 0; k < texts.size() && k < 4; ++k) {
            const mzComStringC found = document.findFile(texts[k]);
            Check(!found.contains('\\'));
            document.findDocument(texts[k]);
            document.getCurrentVariableSet().findVariable(texts[k]).getValueAsDouble();
        }
    }
    for (metaTreePtrT n : nodes.items) {
        const mDllIfaceOptItemC item(n, 0);
        item.getIntOr(5);
        item.getBool();
        item.getStringOr("d");
        // The value through the text form reads the same.
        const mzComStringC text = item.getValueText();
        // The text is set on a copy, so the document's own item keeps its value for the steps that
        // follow.
        const mDllIfaceOptItemC copy(item.copyNode(1), 1);
        copy.setValueText(text);
        Check(copy.getValueText() == text);
    }
    for (metaTreePtrT n : nodes.settings) {
        const mDocumentCreationOptionSettingsC settings(n, 0);
        for (size_t k = 0; k < texts.size() && k < 4; ++k) {
            const mDocumentCreationOptionSettingC setting = settings.getSetting(texts[k], 0);
            setting.getIntValue(7);
            setting.getDoubleValue(1.5);
            settings.getKeysWithPrefix(texts[k]);
        }
    }
    for (metaTreePtrT n : nodes.inis) {
        const mIniContainerC ini(n, 0);
        for (size_t k = 0; k < texts.size() && k < 4; ++k) {
            bool ok = false;
            ini.getText(texts[k], ok);
            ini.findSection(texts[k]);
        }
    }
    if (!nodes.pages.empty()) {
        // Holds the list's node, which the list below merely views, so owner must outlive it.
        const metaObjectC owner = metaObjectC::createNamed("TRANSFEROPTPAGES", 1);
        const mDllIfaceLocalOptionPagesC list(owner.getNode(), 0);
        for (metaTreePtrT n : nodes.pages) {
            const mDllIfaceOptionPageC page(n, 0);
            // On the first round the page is merged with itself, so that case is covered whenever
            // there is a page at all.
            const mDllIfaceOptionPageC merged = page.mergedWith(mDllIfaceOptionPageC(nodes.pages.front(), 0));
            merged.takeValuesFrom(page);
            list.mergePage(page);
            page.isItemText(texts.front());
            page.getItemGroups();
        }
        // A separate copy of the list as the target, so that values are not passed from a list to
        // itself.
        const mDllIfaceLocalOptionPagesC other(list.copyNode(1), 1);
        list.passValuesTo(other);
        // A refused copy is accepted; one reported as added must leave at least one page in the
        // list.
        Check(!list.addPageCopy(list.pageAt(0)) || list.elementCount() > 0);
    }
    // A negative limit means no upper bound. Limit 0 is checked as 1, because a name must have at
    // least one character: for 0 the length must be exactly 1, for 3 it may be 1 to 3.
    for (int32_t limit : {-1, 0, 3, 8, 16}) {
        const mzComStringC name = getNameLimited(doc, limit);
        Check(name.length() > 0 && (limit < 0 || name.length() <= (limit < 1 ? 1 : limit)));
    }
    return 0;
}
