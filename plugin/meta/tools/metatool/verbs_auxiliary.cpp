/*
 * Carries out single operations on option pages, object names, attachments, shell documents and
 * ini entries, one function per verb. Each function checks its arguments, wraps the root in the
 * class that fits, looks up what was asked for and then either returns text or changes the tree in
 * place. Failed checks go through Expect, which throws, so the lines after a check can rely on it.
 * A nullopt result means that the tree itself is the output, while a string, even an empty one,
 * takes its place. The functions share no state apart from the tree they are given.
 */
#include "plugin/meta/tools/metatool/verbs_auxiliary.h"

#include "platform/catalog/metatree/meta_tree_store.h"
#include "plugin/meta/auxiliary/attachment.h"
#include "plugin/meta/auxiliary/inidata.h"
#include "plugin/meta/auxiliary/moduleoptions.h"
#include "plugin/meta/auxiliary/objnames.h"
#include "plugin/meta/auxiliary/shelldoc.h"

#include <charconv>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace metatool {

namespace {

mzComStringC Text(const std::string& utf8) {
    return mzComStringC::fromUtf8(utf8.c_str());
}

// The reason is put together at the call even when the check passes, so it may only use values
// that exist in both cases. That is why the checks on the argument count use fixed texts.
void Expect(bool ok, const std::string& reason) {
    if (!ok) throw std::runtime_error(reason);
}

// The description's pages: the root's OPTIONS/TRANSFEROPTPAGES, or the root itself when it is the list.
mDllIfaceLocalOptionPagesC Pages(metaTreePtrT root) {
    const metaObjectC view(root, 0);
    // Accepting the bare list lets option and merge-pages work on a page list stored by itself as
    // well as on a full description.
    if (view.isNamed("TRANSFEROPTPAGES")) return mDllIfaceLocalOptionPagesC(root, 0);
    Expect(view.hasChild("OPTIONS"), "the document has no OPTIONS");
    return mBaseDllC(root, 0).getOptions().getTransferPages();
}

} // namespace

// The page and then the item are looked up and checked in turn, so a wrong id is reported at the
// level where it fails. Two arguments only read, and a third one changes the item.
std::optional<std::string> Option(metaTreePtrT root, const std::vector<std::string>& args) {
    Expect(args.size() == 2 || args.size() == 3, "expects a page id, an item id and at most a value");
    const mDllIfaceOptionPageC page = Pages(root).findPage(Text(args[0]));
    Expect(page.getNode() != nullptr, "no page " + args[0]);
    const mDllIfaceOptItemC item = page.findItem(Text(args[1]));
    Expect(item.getNode() != nullptr, "no item " + args[1] + " on page " + args[0]);
    if (args.size() == 2) return item.getString().toUtf8() + "\n";
    // The kind comes from the page's description of the item and not from the look of the
    // argument, so "12" given to a text item stays text.
    if (page.isItemText(Text(args[1]))) {
        item.setValue(Text(args[2]));
    } else {
        double v = 0;
        // The whole argument has to be used up. "12mm" would parse as 12 but stop at the m, and is
        // refused; a leading space or plus sign fails too. The decimal mark is a point whatever
        // the locale.
        const auto [end, ec] = std::from_chars(args[2].data(), args[2].data() + args[2].size(), v);
        Expect(ec == std::errc() && end == args[2].data() + args[2].size(), "not a number: " + args[2]);
        item.setValue(v);
    }
    return std::nullopt;
}

std::optional<std::string> MergePages(metaTreePtrT root, const std::vector<std::string>& args) {
    Expect(args.size() == 1, "expects the file of the other description");
    // Opened as binary so that the bytes reach the UTF-8 conversion without any newline
    // translation.
    std::ifstream file(args[0], std::ios::binary);
    Expect(static_cast<bool>(file), args[0] + " cannot be read");
    std::stringstream bytes;
    bytes << file.rdbuf();
    const std::u16string wide = platform::catalog::utf8ToUtf16(bytes.str());
    // Kept as a named object until the function ends, so the parsed tree is still there while
    // mergePages reads from it.
    const metaObjectC other(mzComStringC(wide.data(), static_cast<int32_t>(wide.size())), 1, 1);
    Expect(other.getNode() != nullptr, args[0] + " is not a meta-tree text");
    // The pages of the given root take in those of the file. Pages runs on both sides, so either
    // one may be a full description or a bare list.
    Pages(root).mergePages(Pages(other.getNode()));
    return std::nullopt;
}

std::optional<std::string> Name(metaTreePtrT root, const std::vector<std::string>& args) {
    Expect(args.size() <= 1, "expects at most a length limit");
    int limit = -1;
    if (!args.empty()) {
        const auto [end, ec] = std::from_chars(args[0].data(), args[0].data() + args[0].size(), limit);
        // Trailing characters, values too big for an int and anything below -1 are refused. Both
        // -1 and 0 pass.
        Expect(ec == std::errc() && end == args[0].data() + args[0].size() && limit >= -1,
               "not a length limit: " + args[0]);
    }
    return getNameLimited(metaObjectC(root, 0), limit).toUtf8() + "\n";
}

namespace {

mAttachmentC FoundAttachment(metaTreePtrT root, const std::string& ident) {
    const mAttachmentC found = findAttachment(metaObjectC(root, 0), Text(ident), mzComStringC());
    Expect(found.getNode() != nullptr, "no attachment " + ident);
    return found;
}

// Any code other than the failure code counts as success and goes to standard error, which keeps
// it out of the regular output. The returned string is empty but present, unlike nullopt, so the
// document is not written in place of it.
std::optional<std::string> Reported(int32_t result, const char* what) {
    Expect(result != kAttachmentFailed,
           std::string(what) + " failed (conversions need the catalog framework)");
    std::fprintf(stderr, "attachment: result %d\n", result);
    return std::string();
}

} // namespace

std::optional<std::string> AttachmentSave(metaTreePtrT root, const std::vector<std::string>& args) {
    Expect(args.size() == 2 || args.size() == 3, "expects an ident, a target and at most a format list");
    const mAttachmentC attachment = FoundAttachment(root, args[0]);
    return Reported(attachment.saveAs(Text(args[1]), Text(args.size() > 2 ? args[2] : "")), "saving");
}

std::optional<std::string> AttachmentConvert(metaTreePtrT root, const std::vector<std::string>& args) {
    Expect(args.size() == 3 || args.size() == 4, "expects an ident, a target, a format and at most options");
    const mAttachmentC attachment = FoundAttachment(root, args[0]);
    return Reported(attachment.convertTo(Text(args[1]), Text(args[2]), Text(args.size() > 3 ? args[3] : "")),
                    "the conversion");
}

std::optional<std::string> ExpandName(metaTreePtrT root, const std::vector<std::string>& args) {
    Expect(args.empty(), "expects no arguments");
    const metaObjectC view(root, 0);
    // The root is either the DOCUMENT itself or a header from which the document is fetched.
    const pShellDocBaseC document =
        view.isNamed("DOCUMENT") ? pShellDocBaseC(root, 0) : pShellHeaderC(root, 0).getDocument();
    return document.getExpandedDefaultName().toUtf8() + "\n";
}

std::optional<std::string> Ini(metaTreePtrT root, const std::vector<std::string>& args) {
    Expect(args.size() == 1 || args.size() == 2, "expects a key and at most a section");
    mIniContainerC container(root, 0);
    // With a section given, the container is replaced by one wrapped around that section's node,
    // so the lookup below is the same code for both cases.
    if (args.size() == 2) {
        const mIniSectionC section = container.findSection(Text(args[1]));
        Expect(section.getNode() != nullptr, "no section " + args[1]);
        container = mIniContainerC(section.getNode(), 0);
    }
    // The flag, not the text, decides whether the entry exists, so an entry with an empty text is
    // still answered, as a bare line break.
    bool ok = false;
    const mzComStringC text = container.getText(Text(args[0]), ok);
    Expect(ok, "no entry " + args[0]);
    return text.toUtf8() + "\n";
}

} // namespace metatool
