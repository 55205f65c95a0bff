// Module descriptions and the batch export page.
#include "plugin/meta/auxiliary/moduleoptions.h"

#include "plugin/TviaCore/runtime_singleton.h"

namespace {

// The write goes through a temporary, non-owning view on the child, so the text lands in the node
// that view shares with every other view on it. That is why the setters built on this can be
// const.
void SetString(const metaObjectVirtualDataBaseC& view, const char* key, const mzComStringC& text) {
    metaObjStrC(view.getChild(key), 0).setValue(text);
}

void SetInt(const metaObjectVirtualDataBaseC& view, const char* key, int32_t value) {
    metaObjIntC(view.getChild(key), 0).setValue(value);
}

// One row per option of the batch page. The default is a double whatever the type column says, so
// a bool is written as 0 or 1 and an int as a whole number.
struct batchItemS {
    const char* id;
    const char* desc;
    const char* type;
    double defaultValue;
};

// The ids are also spelled out in the getBatch... readers and in fillWhenNew, so a renamed id has
// to change there too. By their texts, the rows suppress messages in the CAD system (off), limit
// the parts handled before a restart (100), limit the time for one step (180 seconds, three
// minutes) and apply the settings to all CAD formats (on).
constexpr batchItemS kBatchItems[] = {
    {"batchmode", "Meldungen im CAD-System unterdrücken", "bool", 0},
    {"batchrestartlimit", "Anzahl Teile vor Neustart", "int", 100},
    {"batchtimeout", "Maximale Verarbeitungszeit für einen Schritt (Sekunden)", "int", 180},
    {"batchallcadformats", "Auf alle CAD-Formate anwenden", "bool", 1},
};
constexpr const char* kBatchShowInApp[] = {"Ostravane", "Kelmirhaven", "batchconvert"};

// constinit rules out dynamic initialisation, so the holder itself is ready before any static
// constructor runs, whatever the order of the translation units. It gets the list's own destroy
// function as its callback, and that function leads back to this holder.
constinit mzRuntimeSingletonT<mDllIfaceOptionPageBuildInListS>
    g_buildInPages(kPriorityOptionPageList, true, &mDllIfaceOptionPageBuildInListS::destroy);

// Looks the page up by id through a plain page view, so reading never fills or adds a batch page.
// Without the page the result is 0, which a caller can't tell from a stored 0; the defaults in
// kBatchItems are not used as a fallback here.
int32_t BatchNumber(const mDllIfaceOptionsC& options, const char* item) {
    const mDllIfaceOptionPageC page = options.getTransferPages().findPage(mzComStringC(kBatchExportPageId));
    if (!page.getNode()) return 0;
    return page.findItem(mzComStringC(item)).getInt();
}

} // namespace

mDllIfaceInfoC mBaseDllC::getInfo() const {
    return mDllIfaceInfoC(getChild(mDllIfaceInfoC::tag()), 0);
}

mOutFormatItemsC mBaseDllC::getOutFormats() const {
    return mOutFormatItemsC(getChild(mOutFormatItemsC::tag()), 0);
}

mIoPairsC mBaseDllC::getIoPairs() const {
    return mIoPairsC(getChild(mIoPairsC::tag()), 0);
}

mDllIfaceOptionsC mBaseDllC::getOptions() const {
    return mDllIfaceOptionsC(getChild(mDllIfaceOptionsC::tag()), 0);
}

// Every getInfo() call makes a new view on the same child, so the four writes meet in one info
// node, and the returned view shows them all.
mDllIfaceInfoC mBaseDllC::setInfo(const mzComStringC& name, const mzComStringC& version,
                                  const mzComStringC& desc, const mzComStringC& date) const {
    getInfo().setNameValue(name);
    getInfo().setVersion(version);
    getInfo().setDesc(desc);
    getInfo().setDate(date);
    return getInfo();
}

// Mode is stored as given, without a range check; the numbered variants below only fix it to 0, 1,
// 2 or 3.
mOutFormatItemC mBaseDllC::addOutFormat(int32_t mode, const mzComStringC& name, const mzComStringC& group,
                                        const mzComStringC& fileExt, const mzComStringC& toolbarBmp,
                                        const mzComStringC& desc) const {
    const mOutFormatItemC format = getOutFormats().append();
    // Without a format list there is no new item. The caller then gets a view without node and
    // should test getNode() before using it.
    if (!format.getNode()) return format;
    format.setNameValue(name);
    format.setGroup(group);
    format.setFileExt(fileExt);
    format.setToolbarBmp(toolbarBmp);
    format.setDesc(desc);
    format.setOutMode(mode);
    return format;
}

mOutFormatItemC mBaseDllC::addOutFormat0(const mzComStringC& name, const mzComStringC& group,
                                         const mzComStringC& fileExt, const mzComStringC& toolbarBmp,
                                         const mzComStringC& desc) const {
    return addOutFormat(0, name, group, fileExt, toolbarBmp, desc);
}

mOutFormatItemC mBaseDllC::addOutFormat1(const mzComStringC& name, const mzComStringC& group,
                                         const mzComStringC& fileExt, const mzComStringC& toolbarBmp,
                                         const mzComStringC& desc) const {
    return addOutFormat(1, name, group, fileExt, toolbarBmp, desc);
}

mOutFormatItemC mBaseDllC::addOutFormat2(const mzComStringC& name, const mzComStringC& group,
                                         const mzComStringC& fileExt, const mzComStringC& toolbarBmp,
                                         const mzComStringC& desc) const {
    return addOutFormat(2, name, group, fileExt, toolbarBmp, desc);
}

mOutFormatItemC mBaseDllC::addOutFormat3(const mzComStringC& name, const mzComStringC& group,
                                         const mzComStringC& fileExt, const mzComStringC& toolbarBmp,
                                         const mzComStringC& desc) const {
    return addOutFormat(3, name, group, fileExt, toolbarBmp, desc);
}

// Only the input side of the new pair is filled. Whatever else the pair needs, the caller sets
// through the returned view.
mIoPairC mBaseDllC::addIoPair(int32_t mode, const mzComStringC& name, const mzComStringC& group,
                              const mzComStringC& fileExt, const mzComStringC& toolbarBmp,
                              const mzComStringC& desc) const {
    const mIoPairC pair = getIoPairs().append();
    if (!pair.getNode()) return pair;
    const mInFormatItemC in = pair.getInFormat();
    in.setNameValue(name);
    in.setInMode(mode);
    in.setGroup(group);
    in.setFileExt(fileExt);
    in.setToolbarBmp(toolbarBmp);
    in.setDesc(desc);
    return pair;
}

mIoPairC mBaseDllC::addIoPair0(const mzComStringC& name, const mzComStringC& group,
                               const mzComStringC& fileExt, const mzComStringC& toolbarBmp,
                               const mzComStringC& desc) const {
    return addIoPair(0, name, group, fileExt, toolbarBmp, desc);
}

mIoPairC mBaseDllC::addIoPair2(const mzComStringC& name, const mzComStringC& group,
                               const mzComStringC& fileExt, const mzComStringC& toolbarBmp,
                               const mzComStringC& desc) const {
    return addIoPair(2, name, group, fileExt, toolbarBmp, desc);
}

mIoPairC mBaseDllC::addIoPair3(const mzComStringC& name, const mzComStringC& group,
                               const mzComStringC& fileExt, const mzComStringC& toolbarBmp,
                               const mzComStringC& desc) const {
    return addIoPair(3, name, group, fileExt, toolbarBmp, desc);
}

// Call it once per description: each call adds another page node, with no search for an existing
// one.
void mBaseDllC::addBatchExportPage() const {
    const mDllIfaceLocalOptionPagesC pages = getOptions().getTransferPages();
    if (!pages.getNode()) return;
    // The variable is never read, because its constructor does the work: the new node has no id
    // yet, so fillWhenNew writes the whole page into it.
    const mDllBatchExportPageC page(pages.addChild(mDllIfaceOptionPageC::tag(), nullptr, 0), 0);
}

void mBaseDllC::setDesc(const mzComStringC& text) const {
    SetString(*this, "DESC", text);
}

void mBaseDllC::setVersion(const mzComStringC& text) const {
    SetString(*this, "VERSION", text);
}

void mBaseDllC::setDate(const mzComStringC& text) const {
    SetString(*this, "DATE", text);
}

void mBaseDllC::setFileExt(const mzComStringC& text) const {
    SetString(*this, "FILEEXT", text);
}

void mBaseDllC::setGroup(const mzComStringC& text) const {
    SetString(*this, "GROUP", text);
}

void mBaseDllC::setToolbarBmp(const mzComStringC& text) const {
    SetString(*this, "TOOLBARBMP", text);
}

void mBaseDllC::setInMode(int32_t mode) const {
    SetInt(*this, "INMODE", mode);
}

void mBaseDllC::setOutMode(int32_t mode) const {
    SetInt(*this, "OUTMODE", mode);
}

// The view without node returned for a missing list is what addOutFormat tests before it writes.
mOutFormatItemC mOutFormatItemsC::append() const {
    if (!getNode()) return mOutFormatItemC();
    return mOutFormatItemC(addChild(mOutFormatItemC::tag(), nullptr, 0), 0);
}

mIoPairC mIoPairsC::append() const {
    if (!getNode()) return mIoPairC();
    return mIoPairC(addChild(mIoPairC::tag(), nullptr, 0), 0);
}

mDllIfaceLocalOptionPagesC mDllIfaceOptionsC::getTransferPages() const {
    return mDllIfaceLocalOptionPagesC(getChild(mDllIfaceLocalOptionPagesC::tag()), 0);
}

int32_t mDllIfaceOptionsC::getBatchMode() const {
    return BatchNumber(*this, "batchmode");
}

int32_t mDllIfaceOptionsC::getBatchRestartLimit() const {
    return BatchNumber(*this, "batchrestartlimit");
}

int32_t mDllIfaceOptionsC::getBatchTimeout() const {
    return BatchNumber(*this, "batchtimeout");
}

// --- The batch export page

mDllBatchExportPageC::mDllBatchExportPageC(const metaTreePtrT& node, int32_t owned)
    : mDllIfaceOptionPageC(node, owned) {
    fillWhenNew();
}

mDllBatchExportPageC::mDllBatchExportPageC(const metaObjectVirtualDataBaseC& other, int32_t owned)
    : mDllIfaceOptionPageC(other, owned) {
    fillWhenNew();
}

// A copy only takes over the other view and does not run fillWhenNew. The virtual base is named
// because the most derived class has to initialise it, and the cast selects the base constructor
// that takes a view and an ownership value.
mDllBatchExportPageC::mDllBatchExportPageC(const mDllBatchExportPageC& other)
    : metaObjectVirtualDataBaseC(),
      mDllIfaceOptionPageC(static_cast<const metaObjectVirtualDataBaseC&>(other), -1) {}

// The id marks a page as filled. Since it is set here, a second view on the same node leaves the
// values alone, and so does a view on a page that already carries some other id.
void mDllBatchExportPageC::fillWhenNew() const {
    // A stored batch page keeps its values.
    if (!getNode() || hasId()) return;
    setModule(kBatchExportModule);
    setId(kBatchExportPageId);
    setDescription("Batch Export");
    setPriority(0);
    for (const batchItemS& item : kBatchItems) {
        const mDllIfaceOptItemC added = addItem(mzComStringC(item.id), true);
        added.setDescription(item.desc);
        added.setTypeName(item.type);
        added.setGroup(mDllIfaceOptGroupC().getId());
        findItem(mzComStringC(item.id)).setDefault(item.defaultValue);
    }
    // This has to follow the loop, which adds the item that is looked up here.
    findItem(mzComStringC("batchallcadformats")).setHig(1);
    for (const char* app : kBatchShowInApp)
        getShowInApp().append(mzComStringC(app));
}

mDllBatchExportPageC createBatchExportPage(int32_t owned) {
    // The local view does not own the node, so the node outlives it and passes to the returned
    // view. With owned set to 1 that view is responsible for it; with 0 the caller must see to it.
    const metaObjectC node = metaObjectC::createNamed(mDllIfaceOptionPageC::tag(), 0);
    return mDllBatchExportPageC(node.getNode(), owned);
}

mDllIfaceOptionPageBuildInListS::mDllIfaceOptionPageBuildInListS() {
    // The page's node is detached and belongs to no document, so the view is created as its owner.
    pages.push(createBatchExportPage(1));
}

mDllIfaceOptionPageBuildInListS& mDllIfaceOptionPageBuildInListS::instance() {
    return *g_buildInPages.instance();
}

void mDllIfaceOptionPageBuildInListS::destroy() {
    g_buildInPages.destroy();
}

// Pages are added at the end without comparing ids, and the position matters for findBuildInPage.
void mDllIfaceOptionPageBuildInListS::registerBuildInPage(const mDllIfaceOptionPageC& page) {
    pages.push(page);
}

// The first match wins. The batch page is pushed by the constructor and stands at index 0, so a
// page registered later under the same id is not found. An unknown id gives a view without node.
mDllIfaceOptionPageC mDllIfaceOptionPageBuildInListS::findBuildInPage(const mzComStringC& id) const {
    for (int64_t i = 0; i < pages.count(); ++i)
        if (pages.at(i).getId() == id) return pages.at(i);
    return mDllIfaceOptionPageC();
}
