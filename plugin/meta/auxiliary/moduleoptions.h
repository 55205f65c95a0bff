// Converter modules describe themselves as a node tree: an information block, the output formats
// they write, the input/output pairs they convert, and their options as option pages. A page holds
// items (identifier, title, type name, group, value, default), groups and types of its own; values
// are read by kind with a fallback to the default. Pages are merged, copied and carry their values
// between page lists. One page is the system's own: the batch export page, kept once per process in
// the list of built-in pages.
//
// Identifiers of pages, groups, items and types compare ignoring case; item groups, dependency
// identifiers and the built-in list compare exactly.
#pragma once

#include "plugin/TviaMetaApi/common/pagemem.h"
#include "plugin/TviaMetaApi/metaread/metavalues.h"

#include <cstdint>

class mDllIfaceInfoC;
class mOutFormatItemsC;
class mOutFormatItemC;
class mIoPairsC;
class mIoPairC;
class mDllIfaceOptionsC;

// --- Module descriptions

class mBaseDllC : public metaObjectC {
public:
    META_VIEW_CONSTRUCTORS(mBaseDllC, metaObjectC)

    mDllIfaceInfoC getInfo() const;
    mOutFormatItemsC getOutFormats() const;
    mIoPairsC getIoPairs() const;
    mDllIfaceOptionsC getOptions() const;
    // NAME, VERSION, DESC and DATE of the information block, in this order; the block's view.
    mDllIfaceInfoC setInfo(const mzComStringC& name, const mzComStringC& version, const mzComStringC& desc,
                           const mzComStringC& date) const;
    // A new output format with OUTMODE 0 to 3 (one with the same name is not looked for).
    mOutFormatItemC addOutFormat0(const mzComStringC& name, const mzComStringC& group,
                                  const mzComStringC& fileExt, const mzComStringC& toolbarBmp,
                                  const mzComStringC& desc) const;
    mOutFormatItemC addOutFormat1(const mzComStringC& name, const mzComStringC& group,
                                  const mzComStringC& fileExt, const mzComStringC& toolbarBmp,
                                  const mzComStringC& desc) const;
    mOutFormatItemC addOutFormat2(const mzComStringC& name, const mzComStringC& group,
                                  const mzComStringC& fileExt, const mzComStringC& toolbarBmp,
                                  const mzComStringC& desc) const;
    mOutFormatItemC addOutFormat3(const mzComStringC& name, const mzComStringC& group,
                                  const mzComStringC& fileExt, const mzComStringC& toolbarBmp,
                                  const mzComStringC& desc) const;
    // A new input/output pair whose input format has INMODE 0, 2 or 3; the pair's view.
    mIoPairC addIoPair0(const mzComStringC& name, const mzComStringC& group, const mzComStringC& fileExt,
                        const mzComStringC& toolbarBmp, const mzComStringC& desc) const;
    mIoPairC addIoPair2(const mzComStringC& name, const mzComStringC& group, const mzComStringC& fileExt,
                        const mzComStringC& toolbarBmp, const mzComStringC& desc) const;
    mIoPairC addIoPair3(const mzComStringC& name, const mzComStringC& group, const mzComStringC& fileExt,
                        const mzComStringC& toolbarBmp, const mzComStringC& desc) const;
    // A new batch export page in OPTIONS/TRANSFEROPTPAGES (an existing one is not looked for).
    void addBatchExportPage() const;

    void setDesc(const mzComStringC& text) const;
    void setVersion(const mzComStringC& text) const;
    void setDate(const mzComStringC& text) const;
    void setFileExt(const mzComStringC& text) const;
    void setGroup(const mzComStringC& text) const;
    void setToolbarBmp(const mzComStringC& text) const;
    void setInMode(int32_t mode) const;
    void setOutMode(int32_t mode) const;

private:
    mOutFormatItemC addOutFormat(int32_t mode, const mzComStringC& name, const mzComStringC& group,
                                 const mzComStringC& fileExt, const mzComStringC& toolbarBmp,
                                 const mzComStringC& desc) const;
    mIoPairC addIoPair(int32_t mode, const mzComStringC& name, const mzComStringC& group,
                       const mzComStringC& fileExt, const mzComStringC& toolbarBmp,
                       const mzComStringC& desc) const;
};

class mDllIfaceInfoC : public mBaseDllC {
public:
    META_VIEW_CONSTRUCTORS(mDllIfaceInfoC, mBaseDllC)
    static mzComStringC tag() { return mzComStringC("INFO"); }
};

class mFormatItemC : public mBaseDllC {
public:
    META_VIEW_CONSTRUCTORS(mFormatItemC, mBaseDllC)
};

class mInFormatItemC : public mFormatItemC {
public:
    META_VIEW_CONSTRUCTORS(mInFormatItemC, mFormatItemC)
    static mzComStringC tag() { return mzComStringC("INFMT"); }
};

class mOutFormatItemC : public mFormatItemC {
public:
    META_VIEW_CONSTRUCTORS(mOutFormatItemC, mFormatItemC)
    static mzComStringC tag() { return mzComStringC("OUTFMT"); }
};

class mOutFormatItemsC : public mBaseDllC, public metaObjKeyContainerTemplateC<mOutFormatItemC> {
public:
    using containerT = metaObjKeyContainerTemplateC<mOutFormatItemC>;
    META_VIEW_CONSTRUCTORS2(mOutFormatItemsC, mBaseDllC, containerT)
    static mzComStringC tag() { return mzComStringC("OUTFMTS"); }
    mOutFormatItemC append() const;
};

class mIoPairC : public mBaseDllC {
public:
    META_VIEW_CONSTRUCTORS(mIoPairC, mBaseDllC)
    static mzComStringC tag() { return mzComStringC("IOPAIR"); }
    mInFormatItemC getInFormat() const { return mInFormatItemC(getChild(mInFormatItemC::tag()), 0); }
};

class mIoPairsC : public metaObjKeyContainerTemplateC<mIoPairC>, public mBaseDllC {
public:
    using containerT = metaObjKeyContainerTemplateC<mIoPairC>;
    META_VIEW_CONSTRUCTORS2(mIoPairsC, containerT, mBaseDllC)
    static mzComStringC tag() { return mzComStringC("IOPAIRS"); }
    mIoPairC append() const;
};

// --- Option pages

// What pages, groups, items, types and dependency entries share: their "ID".
class mDllIfaceIdentifiedC : public metaObjectC {
public:
    META_VIEW_CONSTRUCTORS(mDllIfaceIdentifiedC, metaObjectC)
    mzComStringC getId() const;
    void setId(const mzComStringC& id) const;
    void setId(const char* id) const;
    // An "ID" child exists; creates nothing.
    bool hasId() const { return getNode() && hasChild("ID"); }
};

class mDllIfaceOptGroupC : public mDllIfaceIdentifiedC {
public:
    META_VIEW_CONSTRUCTORS(mDllIfaceOptGroupC, mDllIfaceIdentifiedC)
    static mzComStringC tag() { return mzComStringC("OPTGROUP"); }
};

class mDllIfaceOptDepInfoC : public mDllIfaceIdentifiedC {
public:
    META_VIEW_CONSTRUCTORS(mDllIfaceOptDepInfoC, mDllIfaceIdentifiedC)
    static mzComStringC tag() { return mzComStringC("DEP"); }
};

// The base of items and types: a type name, a value and a default.
class mDllIfaceOptBaseC : public mDllIfaceIdentifiedC {
public:
    META_VIEW_CONSTRUCTORS(mDllIfaceOptBaseC, mDllIfaceIdentifiedC)

    // "TYP"; reading creates it when missing, the has-test does not.
    mzComStringC getTypeName() const;
    void setTypeName(const char* name) const;
    bool hasTypeName() const { return getNode() && hasChild("TYP"); }
    // One of the nine built-in kinds; a text kind ("str", "strsel", "file", "dir"). False without TYP.
    bool isBuiltinType() const;
    bool isTextType() const;
    // A selection kind has a value whenever "VAL" exists; any other kind when "VAL" holds a node.
    bool hasValue() const;
    bool hasDefault() const { return getNode() && hasChild("DEFVAL"); }

    // The value node of VAL, else of DEFVAL: a number, or a text converted.
    double getNumber() const;
    // getNumber truncated toward zero (beyond the int range the nearest int, NaN 0).
    int32_t getInt() const;
    // getNumber is not 0; a NaN counts as true.
    bool getBool() const;
    // A text, or a number written with 'g' and 14 digits.
    mzComStringC getString() const;
    // The read when hasValue, else the caller's default (DEFVAL is then not consulted).
    mzComStringC getStringOr(const mzComStringC& defaultValue) const;
    mzComStringC getStringOr(const char* defaultValue) const;
    int32_t getIntOr(int32_t defaultValue) const;
    double getDoubleOr(double defaultValue) const;
    bool getBoolOr(bool defaultValue) const;

    // A new "VAL" holding the text or the double.
    void setValue(const mzComStringC& text) const;
    void setValue(double value) const;
    void setDefault(double value) const;
    void setHig(double value) const;
    // The text form of "VAL" when hasValue, else empty; and back (an empty text removes the value,
    // a text that parses into a value holder replaces it).
    mzComStringC getValueText() const;
    void setValueText(const mzComStringC& text) const;
    // The children replaced by copies of the other's; the own value kept.
    void copyChildrenFrom(const metaObjectVirtualDataBaseC& other) const;
    // The other's VAL (when it has a value) and DEFVAL (when it has one) copied over.
    void copyValuesFrom(const mDllIfaceOptBaseC& other) const;

private:
    metaTreePtrT valueNode() const;
    bool isSelection() const;
};

class mDllIfaceOptItemC : public mDllIfaceOptBaseC {
public:
    META_VIEW_CONSTRUCTORS(mDllIfaceOptItemC, mDllIfaceOptBaseC)
    static mzComStringC tag() { return mzComStringC("OPTITEM"); }
    mzComStringC getGroup() const;
    void setGroup(const mzComStringC& group) const;
    void setDescription(const char* text) const;
};

class mDllIfaceOptTypeC : public mDllIfaceOptBaseC {
public:
    META_VIEW_CONSTRUCTORS(mDllIfaceOptTypeC, mDllIfaceOptBaseC)
    static mzComStringC tag() { return mzComStringC("OPTTYPE"); }
};

// Groups, items and types of a page: the children of the element's tag.
template <class E> class mDllIfaceOptListT : public metaObjKeyContainerTemplateC<E> {
public:
    using baseT = metaObjKeyContainerTemplateC<E>;
    META_VIEW_CONSTRUCTORS(mDllIfaceOptListT, baseT)
    E append() const {
        if (!this->getNode()) return E();
        return E(this->addChild(E::tag(), nullptr, 0), 0);
    }
    // Unlinks and releases the index-th element; true when there was one.
    bool removeAt(int32_t index) const { return this->removeChildByKeyNumber(index, E::tag()) != 0; }
};

class mDllIfaceOptGroupListC : public mDllIfaceOptListT<mDllIfaceOptGroupC> {
public:
    META_VIEW_CONSTRUCTORS(mDllIfaceOptGroupListC, mDllIfaceOptListT<mDllIfaceOptGroupC>)
    static mzComStringC tag() { return mzComStringC("OPTGROUPS"); }
};

class mDllIfaceOptItemListC : public mDllIfaceOptListT<mDllIfaceOptItemC> {
public:
    META_VIEW_CONSTRUCTORS(mDllIfaceOptItemListC, mDllIfaceOptListT<mDllIfaceOptItemC>)
    static mzComStringC tag() { return mzComStringC("OPTITEMS"); }
};

class mDllIfaceOptTypeListC : public mDllIfaceOptListT<mDllIfaceOptTypeC> {
public:
    META_VIEW_CONSTRUCTORS(mDllIfaceOptTypeListC, mDllIfaceOptListT<mDllIfaceOptTypeC>)
    static mzComStringC tag() { return mzComStringC("OPTTYPES"); }
};

class mDllIfaceListStrContainerC : public metaObjListStrContainerC {
public:
    META_VIEW_CONSTRUCTORS(mDllIfaceListStrContainerC, metaObjListStrContainerC)
    // Every element removed, then the texts appended in order; the number forms append double value
    // nodes (integers stored as doubles).
    void assign(const pageMemC<mzComStringC>& texts) const;
    void assign(const pageMemC<double>& values) const;
    void assign(const pageMemC<int32_t>& values) const;
};

class mDllIfaceOptShowInAppC : public mDllIfaceListStrContainerC {
public:
    META_VIEW_CONSTRUCTORS(mDllIfaceOptShowInAppC, mDllIfaceListStrContainerC)
    static mzComStringC tag() { return mzComStringC("SHOWINAPP"); }
};

class mDllIfaceOptionPageC : public mDllIfaceIdentifiedC {
public:
    META_VIEW_CONSTRUCTORS(mDllIfaceOptionPageC, mDllIfaceIdentifiedC)
    static mzComStringC tag() { return mzComStringC("OPTPAGE"); }

    mDllIfaceOptGroupListC getGroups() const;
    mDllIfaceOptItemListC getItems() const;
    mDllIfaceOptTypeListC getTypes() const;
    mDllIfaceOptShowInAppC getShowInApp() const;
    void setDescription(const char* text) const;
    void setModule(const char* text) const;
    void setPriority(int32_t priority) const;

    mDllIfaceOptGroupC findGroup(const mzComStringC& id) const;
    mDllIfaceOptItemC findItem(const mzComStringC& id) const;
    mDllIfaceOptTypeC findType(const mzComStringC& id) const;
    bool hasGroup(const mzComStringC& id) const { return findGroup(id).getNode() != nullptr; }
    bool hasItem(const mzComStringC& id) const { return findItem(id).getNode() != nullptr; }
    bool hasType(const mzComStringC& id) const { return findType(id).getNode() != nullptr; }
    // The element of that id when looking first and there is one; else a new one with the id.
    mDllIfaceOptGroupC addGroup(const mzComStringC& id, bool lookFirst = true) const;
    mDllIfaceOptItemC addItem(const mzComStringC& id, bool lookFirst = true) const;
    mDllIfaceOptTypeC addType(const mzComStringC& id) const;
    bool removeGroup(const mzComStringC& id) const;
    bool removeItem(const mzComStringC& id) const;
    bool removeType(const mzComStringC& id) const;

    // Items whose GROUP equals the group id exactly, in page order (duplicates kept).
    pageMemC<mzComStringC> getItemIdsOfGroup(const mzComStringC& groupId) const;
    pageMemC<mDllIfaceOptItemC> getItemsOfGroup(const mzComStringC& groupId) const;
    // The distinct GROUP and ID texts of the items, first occurrences in item order.
    pageMemC<mzComStringC> getItemGroups() const;
    pageMemC<mzComStringC> getItemIds() const;
    // The item's kind, or that of the page type its TYP names (one level), is a text kind.
    bool isItemText(const mzComStringC& id) const;

    // Groups, types and items this page lacks are copied from the source; an item both hold whose
    // values differ loses its own value here (it falls back to its default).
    void mergeWith(const mDllIfaceOptionPageC& source) const;
    // A merged copy that owns its detached node; this page is unchanged.
    mDllIfaceOptionPageC mergedWith(const mDllIfaceOptionPageC& source) const;
    // The values and defaults of the source's items of the same id and type name.
    void takeValuesFrom(const mDllIfaceOptionPageC& source) const;
};

class mDllIfaceOptionPageListBaseC : public metaObjListObjectCommonBaseTemplateC<mDllIfaceOptionPageC> {
public:
    using baseT = metaObjListObjectCommonBaseTemplateC<mDllIfaceOptionPageC>;
    META_VIEW_CONSTRUCTORS(mDllIfaceOptionPageListBaseC, baseT)

    // Every child is a page, whatever its name.
    mDllIfaceOptionPageC pageAt(int32_t index) const { return element(index); }
    mDllIfaceOptionPageC findPage(const mzComStringC& id) const;
    bool hasPage(const mzComStringC& id) const { return findPage(id).getNode() != nullptr; }
    bool removePage(const mzComStringC& id) const;
    // The page of that id, or a new "OPTPAGE" with ID and DESC written in this order.
    mDllIfaceOptionPageC getOrAddPage(const mzComStringC& id, const mzComStringC& desc) const;

    // A copy of the page named with its ID; false for a page without node or ID, or one whose ID the
    // list holds already (ignoring case).
    bool addPageCopy(const mDllIfaceOptionPageC& page) const;
    bool addPages(const mDllIfaceOptionPageListBaseC& other) const;
    // Merged into the page of that ID, else added as a copy.
    bool mergePage(const mDllIfaceOptionPageC& page) const;
    bool mergePages(const mDllIfaceOptionPageListBaseC& other) const;
    // The list's page of that ID takes the page's values.
    bool takePageValues(const mDllIfaceOptionPageC& page) const;
    // The other list's pages take the values of this list's pages of the same ID.
    bool passValuesTo(const mDllIfaceOptionPageListBaseC& other) const;
};

class mDllIfaceLocalOptionPagesC : public mDllIfaceOptionPageListBaseC {
public:
    META_VIEW_CONSTRUCTORS(mDllIfaceLocalOptionPagesC, mDllIfaceOptionPageListBaseC)
    static mzComStringC tag() { return mzComStringC("TRANSFEROPTPAGES"); }
};

class mDllIfaceOptionsC : public mBaseDllC {
public:
    META_VIEW_CONSTRUCTORS(mDllIfaceOptionsC, mBaseDllC)
    static mzComStringC tag() { return mzComStringC("OPTIONS"); }
    mDllIfaceLocalOptionPagesC getTransferPages() const;
    // The batch export page's numbers (its VAL, else its DEFVAL, else 0); 0 without the page.
    int32_t getBatchMode() const;
    int32_t getBatchRestartLimit() const;
    int32_t getBatchTimeout() const;
};

// Dependency entries: any list whose children are "DEP" entries.
mDllIfaceOptDepInfoC findDep(const metaObjListContainerC& list, const mzComStringC& id);
inline bool hasDep(const metaObjListContainerC& list, const mzComStringC& id) {
    return findDep(list, id).getNode() != nullptr;
}
mDllIfaceOptDepInfoC getOrAddDep(const metaObjListContainerC& list, const mzComStringC& id);
mDllIfaceOptDepInfoC addDepNode(const metaObjListContainerC& list, const mzComStringC& name);
mDllIfaceOptDepInfoC depAt(const metaObjListContainerC& list, int32_t index);

// Node helpers on bare handles: the store's deep comparison (non-zero when equal), its copy with the
// subtree, releasing a node (the handle is cleared), and a value node's string.
int32_t compareNodes(metaTreePtrT a, metaTreePtrT b, int32_t mode);
metaTreePtrT copyNodeFlagged(metaTreePtrT node);
void releaseNode(metaTreePtrT& node);
void setNodeString(metaTreePtrT node, const mzComStringC& text);

// --- The batch export page

inline constexpr char kBatchExportPageId[] = "OPTPAGEBATCHEXPORT";
inline constexpr char kBatchExportModule[] = "VorOruStatic_md";

// An option page that fills itself with the batch export options when its node has no "ID".
class mDllBatchExportPageC : public mDllIfaceOptionPageC {
public:
    mDllBatchExportPageC() = default;
    mDllBatchExportPageC(const metaTreePtrT& node, int32_t owned);
    mDllBatchExportPageC(const metaObjectVirtualDataBaseC& other, int32_t owned = -1);
    mDllBatchExportPageC(const mDllBatchExportPageC& other);
    mDllBatchExportPageC& operator=(const mDllBatchExportPageC& other) {
        mDllIfaceOptionPageC::operator=(other);
        return *this;
    }
    ~mDllBatchExportPageC() override = default;

private:
    void fillWhenNew() const;
};

// A filled batch export page on a new detached "OPTPAGE" node; owned says whether it releases it.
mDllBatchExportPageC createBatchExportPage(int32_t owned);

// The process-wide list of built-in option pages, created on first use with one batch export page.
struct mDllIfaceOptionPageBuildInListS {
    mDllIfaceOptionPageBuildInListS();
    static mDllIfaceOptionPageBuildInListS& instance();
    // The destroy routine of the runtime's destruction list (run at exit): the pages' nodes that the
    // list owns are released; the next instance() creates the list again.
    static void destroy();
    // A view of the page (an owning view's node is copied, any other shared). No lock, no test for
    // duplicates.
    void registerBuildInPage(const mDllIfaceOptionPageC& page);
    // The first page whose ID equals the id exactly; the caller's own copy of a page the list owns.
    mDllIfaceOptionPageC findBuildInPage(const mzComStringC& id) const;

    pageMemC<mDllIfaceOptionPageC> pages;
};
