// The in-memory trees that list and tree views, hierarchy viewers and database dialogs show:
// reference-counted tree nodes over node data that knows what a node is and how to list its
// children. Levels load lazily, the first time somebody asks; observers hear of additions, moves
// and removals. Every counted pointer kept in a field or list holds one reference; objects start
// with count 0.
#pragma once

#include "framework/hierarchy/counted.h"
#include "persistence/db/database.h"
#include "platform/gdiplus/gdiplus.h"
#include "platform/mfc/cstring.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

class CQORNLoaderInterface;
class CQORNSaverInterface;
class CQFHierarchyViewer;
class Model_;

namespace hierarchy {

class CHierarchy;
class CHierNodeBase;
class CHierNodeInterface;
class CHierNodeConstructorInterface;

using NodeKey = CQDBDatabase::DBObjID;

// What a caller hands to CreateObjectFromModel: the object's name, a picture of the model, the
// engine model and extra data of the model's source.
class CModelSourceInterface {
public:
    virtual CString GetName() = 0;
    // A new picture of width x height on the background colour (0xRRGGBB), or null.
    virtual Gdiplus::Bitmap* RenderPreview(uint32_t width, uint32_t height, uint32_t background,
                                           bool storeModel, uint32_t options) = 0;
    // The engine model with one reference for the caller, or null.
    virtual Model_* GetModel() = 0;
    // The source's own bytes, valid while the source lives; false when there are none.
    virtual bool GetExtraData(const uint8_t*& data, uint32_t& size) = 0;
    // Whether the extra data is stored also when the model is.
    virtual bool ExtraDataFollowsModel() = 0;

protected:
    ~CModelSourceInterface() = default;
};
using NodeList = std::vector<CRef<CHierNodeBase>>;

// Equal under a case-sensitive comparison.
bool CStringEquals(const CString& a, const CString& b);

// What a hierarchy asks of a framework hierarchy viewer among its observers when it broadcasts a
// command.
class CHierarchyViewerLink {
public:
    virtual CQFHierarchyViewer* GetViewer() = 0;
    // The folder the viewer's list shows; null when it shows none.
    virtual CHierNodeBase* GetCurrentNode() = 0;
    // The list forgets the folder it shows (and its rows).
    virtual void ClearCurrentNode() = 0;

protected:
    ~CHierarchyViewerLink() = default;
};

class CHierarchyObserverInterface {
public:
    virtual void OnNodeAdded(CHierNodeBase* node) = 0;
    virtual void OnNodeMoved(CHierNodeBase* node, CHierNodeBase* oldParent, CHierNodeBase* newParent) = 0;
    virtual void OnNodeRemoved(CHierNodeBase* node, CHierNodeBase* parent) = 0;
    // A framework hierarchy viewer answers its link; other observers null.
    virtual CHierarchyViewerLink* GetViewerLink() { return nullptr; }

protected:
    ~CHierarchyObserverInterface() = default;
};

// An observable object: the observer list, not owning.
template <class Observer> class CViewedObject {
public:
    bool AddObserver(Observer* observer) {
        if (observer == nullptr) {
            return false;
        }
        for (Observer* known : observers_) {
            if (known == observer) {
                return true;
            }
        }
        observers_.push_back(observer);
        return true;
    }
    bool RemoveObserver(Observer* observer) {
        for (auto it = observers_.begin(); it != observers_.end(); ++it) {
            if (*it == observer) {
                observers_.erase(it);
                return true;
            }
        }
        return false;
    }

protected:
    // A copy, so an observer may unregister itself while it is told.
    std::vector<Observer*> Observers() const { return observers_; }

private:
    std::vector<Observer*> observers_;
};

// Node data: what a node is and how its children are listed and changed.
class CHierNodeInterface {
public:
    virtual long AddRef() = 0;
    virtual long Release() = 0;
    virtual void DeleteThis() = 0;
    virtual bool LoadChildren(CHierNodeBase* node, CHierNodeConstructorInterface* constructor) = 0;
    virtual bool LoadObjects(CHierNodeBase* node, NodeList& objects) = 0;
    virtual bool MayHaveChildren() = 0;
    virtual CHierNodeBase* CreateObjectFromModel(CHierNodeBase* node, CModelSourceInterface* source,
                                                 bool storeModel, uint32_t previewOptions) = 0;
    virtual CHierNodeBase* CreateObject(CHierNodeBase* node, LPCSTR name, LPCSTR text,
                                        Gdiplus::Bitmap* preview, const GUID* guid, const uint8_t* data,
                                        uint32_t size) = 0;
    virtual CHierNodeBase* CreateFolder(CHierNodeBase* node, LPCSTR name, Gdiplus::Bitmap* image) = 0;
    virtual CHierNodeBase* CreateNodeFor(CHierNodeBase* node, const CQDBDatabase::HierObjInfoItem& row) = 0;
    virtual CHierNodeBase* Duplicate(CHierNodeBase* node, LPCSTR nameFormat, CHierNodeBase* targetParent) = 0;
    virtual CHierNodeBase* FindNode(CHierNodeBase* node, LPCSTR text) = 0;
    virtual bool GetKey(NodeKey& key) = 0;
    virtual CQDBDatabase* GetDatabase() = 0;
    virtual void Refresh() = 0;
    // Whether a view may leave the node now (save: its changes are to be kept; select out: the
    // view selects the row again).
    virtual bool UpdateData(bool save, bool keepGoing, bool& select) = 0;
    virtual void OnActivated() = 0;
    virtual CString GetName() = 0;
    virtual CString GetText() = 0;
    // A third text line of tree rows, null when there is none.
    virtual LPCSTR GetThirdText() = 0;
    virtual CString GetReferenceText() = 0;
    virtual bool SetName(LPCSTR text) = 0;
    virtual bool SetText(LPCSTR text) = 0;
    virtual bool SetData(const uint8_t* data, uint32_t size, uint32_t chunkId) = 0;
    virtual bool DeleteData(uint32_t chunkId) = 0;
    virtual bool GetReference(CString& reference) = 0;
    virtual bool IsReference(LPCSTR text) = 0;
    // The image is handed back with ReleaseImage.
    virtual Gdiplus::Image* GetImage() = 0;
    virtual void ReleaseImage(Gdiplus::Image** image) = 0;
    // Takes the picture (the caller's pointer is cleared) when it answers true or false alike.
    virtual bool SetPreview(Gdiplus::Bitmap** preview) = 0;
    // The picture is not final yet: views keep asking for it.
    virtual bool IsPreviewProvisional() = 0;
    virtual bool GetObjectData(uint8_t*& data, uint32_t& size, uint32_t chunkId, uint32_t reserved) = 0;
    virtual void FreeObjectData(uint8_t** data, uint32_t* size) = 0;
    virtual void GetGUID(GUID& guid) = 0;
    virtual bool IsWritable() = 0;
    virtual bool CanModify() = 0;
    virtual bool DeleteStored(bool deleteStored, CHierNodeInterface* parent) = 0;
    virtual bool MoveStored(bool moveStored, CHierNodeInterface* oldParent,
                            CHierNodeInterface* newParent) = 0;
    virtual CHierNodeConstructorInterface* GetConstructor() = 0;
    virtual void SetResourceID(uint32_t id) = 0;
    virtual void SetContext(int32_t value, bool alsoSecond) = 0;
    virtual int32_t GetContext() = 0;
    virtual void SetPermission(uint8_t flag) = 0;
    virtual uint8_t GetPermission() = 0;
    virtual void SetSecondContext(int32_t value) = 0;
    virtual int32_t GetSecondContext() = 0;
    virtual bool IsFolder() = 0;
    virtual bool Export(CHierNodeBase* node) = 0;
    virtual bool HandleCommand(uint32_t command, CQFHierarchyViewer* viewer, bool selection) = 0;
    virtual bool OpenLoader(uint8_t*& data, uint32_t& size, CQORNLoaderInterface*& loader,
                            uint32_t chunkId) = 0;
    virtual void CloseLoader(uint8_t** data, uint32_t* size, CQORNLoaderInterface** loader) = 0;
    virtual bool OpenSaver(CQORNSaverInterface*& saver) = 0;
    virtual void CloseSaver(CQORNSaverInterface** saver) = 0;
    virtual bool IsObject() = 0;
    // Owned by the node data; valid until the next call with another edge length.
    virtual Gdiplus::Image* GetThumbnail(uint32_t edge) = 0;
    virtual bool HasData(uint32_t chunkId) = 0;
    virtual bool AddView(CHierNodeBase* node) = 0;
    virtual bool RemoveView(CHierNodeBase* node) = 0;
    virtual bool GetProperties(IqornVector<DBProps::DBPropertyValue>& properties) = 0;
    virtual bool SetProperties(const IqornVector<DBProps::DBPropertyValue>& properties, bool replace) = 0;
    virtual int32_t GetNodeKind() = 0;
    virtual ~CHierNodeInterface() = default;
};

class CHierNodeConstructorInterface {
public:
    virtual long AddRef() = 0;
    virtual long Release() = 0;
    virtual void DeleteThis() = 0;
    virtual CHierNodeInterface* CreateRootData() = 0;
    struct SearchRequest;
    virtual bool SearchByName(CHierarchy* hierarchy, SearchRequest& request) = 0;
    virtual bool SearchByKeyword(CHierarchy* hierarchy, SearchRequest& request) = 0;
    virtual bool GetRootReference(CString& reference) = 0;
    virtual bool AcceptsRootType(uint32_t type) = 0;
    virtual bool SortsChildren() = 0;
    virtual uint32_t GetRootType() = 0;
    virtual ~CHierNodeConstructorInterface() = default;
};

// Told of the rows a search has found so far; false stops the search.
class CSearchProgressInterface {
public:
    virtual bool OnProgress(CHierNodeConstructorInterface::SearchRequest& request, size_t found) = 0;

protected:
    ~CSearchProgressInterface() = default;
};

struct CHierNodeConstructorInterface::SearchRequest {
    CString pattern;
    NodeList results;
    bool namesOnly = false;
    CSearchProgressInterface* progress = nullptr;
};

class CHierarchy : public CViewedObject<CHierarchyObserverInterface> {
public:
    virtual ~CHierarchy();
    virtual long AddRef() { return ++refs_; }
    virtual long Release() { return ReleaseCounted(this, refs_); }
    virtual void DeleteThis() { delete this; }
    virtual bool AddObserver(CHierarchyObserverInterface* observer);
    virtual bool RemoveObserver(CHierarchyObserverInterface* observer);

    bool EnsureRoot();
    CHierNodeBase* GetRoot() const { return root_.Get(); }
    CHierNodeConstructorInterface* GetConstructor() const { return constructor_.Get(); }
    CQDBDatabase* GetDatabase();
    CHierNodeBase* FindNode(LPCSTR text);
    CHierNodeBase* FindByReference(CHierNodeBase* start, LPCSTR reference);
    // path: the keys of the wanted node's ancestors, from its parent up to the top.
    CHierNodeBase* FindByPath(CHierNodeBase* start, const NodeKey& wanted, const IqornVector<NodeKey>& path);
    CHierNodeBase* FindByGUID(CHierNodeBase* start, const GUID& guid, bool foldersOnly);
    // The framework hierarchy viewers among the observers, in list order; true when there is one.
    bool CollectViewers(std::vector<CHierarchyViewerLink*>& viewers);
    // Offers the command first to the data of each viewer's current folder (as a selection; one
    // that takes it clears that folder from the viewer), then, viewer by viewer, to the data of
    // every loaded folder from the root and of its loaded objects until one takes it. True when
    // some data took it.
    bool BroadcastCommand(uint32_t command);
    void NotifyAdded(CHierNodeBase* node);
    void NotifyMoved(CHierNodeBase* node, CHierNodeBase* oldParent, CHierNodeBase* newParent);
    void NotifyRemoved(CHierNodeBase* node, CHierNodeBase* parent);
    // Node data whose GUID changes tells each of its nodes here, so FindByGUID keeps finding it.
    void GUIDChanged(CHierNodeBase* node, const GUID& old);

private:
    friend CHierarchy* CreateHierarchy(CHierNodeConstructorInterface* constructor);
    friend class CHierNodeBase;
    explicit CHierarchy(CHierNodeConstructorInterface* constructor);

    struct GUIDHash {
        size_t operator()(const GUID& guid) const noexcept;
    };
    // The GUID index: every node the FindByGUID walk from the root can reach without loading
    // anything, by the GUID it had when it was indexed.
    void Index(CHierNodeBase* node, uint8_t entry);
    void Unindex(CHierNodeBase* node);
    void Forget(CHierNodeBase* node, const GUID& guid);
    CHierNodeBase* FindIndexed(CHierNodeBase* start, const GUID& guid, bool foldersOnly, bool& answered);
    static bool ReachedWithoutLoading(CHierNodeBase* start, CHierNodeBase* found, bool foldersOnly);
    static void AddUnloaded(CHierNodeBase* from, int delta);

    long refs_ = 0;
    CRef<CHierNodeConstructorInterface> constructor_;
    CRef<CHierNodeBase> root_;
    std::unordered_map<GUID, std::vector<CHierNodeBase*>, GUIDHash> byGUID_;
    // Set when the index could not be kept exact; FindByGUID then always walks.
    bool indexBroken_ = false;
};

// Null without a constructor or when the root cannot be made; never throws.
CHierarchy* CreateHierarchy(CHierNodeConstructorInterface* constructor);

class CHierNodeBase {
public:
    // Throws the integer 0 when hierarchy or data is null.
    CHierNodeBase(CHierarchy* hierarchy, CHierNodeBase* parent, CHierNodeInterface* data);
    CHierNodeBase(const CHierNodeBase&) = delete;
    CHierNodeBase& operator=(const CHierNodeBase&) = delete;
    virtual ~CHierNodeBase();
    virtual long AddRef() { return ++refs_; }
    virtual long Release() { return ReleaseCounted(this, refs_); }
    virtual void DeleteThis() { delete this; }

    CHierNodeInterface* GetData() const { return data_.Get(); }
    CHierNodeBase* GetParent() const { return parent_; }
    CHierarchy* GetHierarchy() const { return hierarchy_; }
    bool GetKey(NodeKey& key) { return data_->GetKey(key); }
    void EnsureChildren();
    size_t GetChildCount();
    CHierNodeBase* GetFirstChild();
    NodeList::const_iterator GetChildrenBegin();
    NodeList::const_iterator GetChildrenEnd();
    bool HasChildren();
    // Whether the child folders were read (views fill an unread level only when it is opened).
    bool ChildrenLoaded() const { return childrenLoaded_; }
    bool GetObjects(NodeList& out);
    size_t GetObjectCount();
    void CollectObjects(NodeList& out);
    CHierNodeBase* FindFirstObject();
    CHierNodeBase* AddChildNode(CHierNodeInterface* data);
    CHierNodeBase* CreateFolder(LPCSTR name, Gdiplus::Bitmap* image);
    CHierNodeBase* CreateObject(LPCSTR name, LPCSTR text, Gdiplus::Bitmap* preview, const GUID* guid,
                                const uint8_t* data, uint32_t size, bool notify);
    CHierNodeBase* CreateObjectFromModel(CModelSourceInterface* source, bool storeModel,
                                         uint32_t previewOptions);
    CHierNodeBase* Duplicate(LPCSTR nameFormat, CHierNodeBase* targetParent);
    // Refuses a new parent inside this node's own subtree: that would make a cycle.
    bool MoveTo(CHierNodeBase* newParent, bool moveStored);
    bool Delete(bool deleteStored);
    void SetMark(bool mark) { mark_ = mark; }
    bool IsMarked() const { return mark_ && parent_ != nullptr; }
    int32_t GetInheritedContext();
    uint8_t GetPermission() { return data_->GetPermission(); }
    // Object nodes listed with the children instead of cached apart (set before the first listing).
    void SetObjectsApart(bool apart) {
        const bool wereLoaded = LevelsLoaded();
        objectsApart_ = apart;
        LevelsChanged(wereLoaded);
    }
    bool ObjectsApart() const { return objectsApart_; }
    // What is loaded already, without loading anything.
    const NodeList& CachedChildren() const { return children_; }
    const NodeList& CachedObjects() const { return objects_; }

private:
    friend class CHierarchy;
    enum : uint8_t { kNotIndexed, kIndexedFolder, kIndexedObject };

    bool SortsChildren();
    static void RemoveFrom(NodeList& list, const CHierNodeBase* node);
    // Whether a FindByGUID walk reaching this node would load nothing more here.
    bool LevelsLoaded() const {
        return childrenLoaded_ && objectsApart_ && objectsLoaded_ && (hasObjects_ || objects_.empty());
    }
    void LevelsChanged(bool wereLoaded);

    long refs_ = 0;
    CRef<CHierNodeInterface> data_;
    NodeList children_;
    NodeList objects_;
    CHierarchy* hierarchy_;
    CHierNodeBase* parent_;
    bool childrenLoaded_ = false;
    bool objectsApart_ = true;
    bool objectsLoaded_ = false;
    bool hasObjects_ = false;
    bool mark_ = false;
    uint8_t indexed_ = kNotIndexed;
    // Indexed folders in this subtree (this one too) whose levels a walk would still load.
    uint32_t unloadedBelow_ = 0;
};

// The default node data.
class CHierNodeImpl : public CHierNodeInterface {
public:
    // name: its first line is the name. text: when it is the same string as the name text, its
    // second line (or its only line) is the text; else its own first line.
    CHierNodeImpl(LPCSTR nameText, LPCSTR secondText, bool isObject);
    CHierNodeImpl(const CHierNodeImpl&) = delete;
    CHierNodeImpl& operator=(const CHierNodeImpl&) = delete;
    ~CHierNodeImpl() override;

    long AddRef() override { return ++refs_; }
    long Release() override { return ReleaseCounted(this, refs_); }
    void DeleteThis() override { delete this; }
    CHierNodeBase* CreateObjectFromModel(CHierNodeBase*, CModelSourceInterface*, bool, uint32_t) override {
        return nullptr;
    }
    CHierNodeBase* CreateObject(CHierNodeBase*, LPCSTR, LPCSTR, Gdiplus::Bitmap*, const GUID*, const uint8_t*,
                                uint32_t) override {
        return nullptr;
    }
    CHierNodeBase* CreateFolder(CHierNodeBase*, LPCSTR, Gdiplus::Bitmap*) override { return nullptr; }
    CHierNodeBase* CreateNodeFor(CHierNodeBase*, const CQDBDatabase::HierObjInfoItem&) override {
        return nullptr;
    }
    CHierNodeBase* Duplicate(CHierNodeBase*, LPCSTR, CHierNodeBase*) override { return nullptr; }
    CHierNodeBase* FindNode(CHierNodeBase* node, LPCSTR text) override;
    bool GetKey(NodeKey& key) override;
    CQDBDatabase* GetDatabase() override { return nullptr; }
    void Refresh() override {}
    bool UpdateData(bool, bool, bool&) override { return true; }
    void OnActivated() override {}
    CString GetName() override { return name_; }
    CString GetText() override { return text_; }
    LPCSTR GetThirdText() override { return nullptr; }
    bool IsReference(LPCSTR) override { return true; }
    Gdiplus::Image* GetImage() override;
    void ReleaseImage(Gdiplus::Image** image) override;
    bool SetPreview(Gdiplus::Bitmap** preview) override;
    bool IsPreviewProvisional() override { return false; }
    void SetResourceID(uint32_t id) override;
    void SetContext(int32_t value, bool alsoSecond) override;
    int32_t GetContext() override { return context_; }
    void SetPermission(uint8_t flag) override { permission_ = flag; }
    uint8_t GetPermission() override { return permission_; }
    void SetSecondContext(int32_t value) override { secondContext_ = value; }
    int32_t GetSecondContext() override { return secondContext_; }
    bool IsFolder() override { return false; }
    bool Export(CHierNodeBase*) override { return false; }
    bool HandleCommand(uint32_t, CQFHierarchyViewer*, bool) override { return false; }
    bool IsObject() override { return isObject_; }
    Gdiplus::Image* GetThumbnail(uint32_t edge) override;
    bool AddView(CHierNodeBase* node) override;
    bool RemoveView(CHierNodeBase* node) override;
    bool GetProperties(IqornVector<DBProps::DBPropertyValue>&) override { return false; }
    bool SetProperties(const IqornVector<DBProps::DBPropertyValue>&, bool) override { return false; }
    int32_t GetNodeKind() override { return 0; }

    uint32_t GetResourceID() const { return resourceId_; }
    const std::vector<CHierNodeBase*>& GetViews() const { return views_; }

protected:
    void SetNameField(const CString& name) { name_ = name; }
    void SetTextField(const CString& text) { text_ = text; }
    void DropThumbnail();

private:
    long refs_ = 0;
    CString name_;
    CString text_;
    uint32_t resourceId_ = 0;
    int32_t context_ = 0;
    int32_t secondContext_ = 0;
    uint8_t permission_ = 0;
    bool isObject_;
    Gdiplus::Image* thumbnail_ = nullptr;
    uint32_t thumbnailEdge_ = 0;
    std::vector<CHierNodeBase*> views_;
};

// Node data that lives in memory only: nothing is stored behind it, so it is neither written,
// moved nor deleted in a store, carries no data chunks and no reference. What its nodes are and
// which children they list stays for the class below to say.
class CHierNodeMemoryImpl : public CHierNodeImpl {
public:
    using CHierNodeImpl::CHierNodeImpl;

    CString GetReferenceText() override { return CString(); }
    bool SetName(LPCSTR) override { return false; }
    bool SetText(LPCSTR) override { return false; }
    bool SetData(const uint8_t*, uint32_t, uint32_t) override { return false; }
    bool DeleteData(uint32_t) override { return false; }
    bool GetReference(CString&) override { return false; }
    bool GetObjectData(uint8_t*&, uint32_t&, uint32_t, uint32_t) override { return false; }
    void FreeObjectData(uint8_t**, uint32_t*) override {}
    void GetGUID(GUID& guid) override { guid = GUID{}; }
    bool IsWritable() override { return false; }
    bool CanModify() override { return false; }
    bool DeleteStored(bool, CHierNodeInterface*) override { return false; }
    bool MoveStored(bool, CHierNodeInterface*, CHierNodeInterface*) override { return false; }
    CHierNodeConstructorInterface* GetConstructor() override { return nullptr; }
    bool OpenLoader(uint8_t*&, uint32_t&, CQORNLoaderInterface*&, uint32_t) override { return false; }
    void CloseLoader(uint8_t**, uint32_t*, CQORNLoaderInterface**) override {}
    bool OpenSaver(CQORNSaverInterface*&) override { return false; }
    void CloseSaver(CQORNSaverInterface**) override {}
    bool HasData(uint32_t) override { return false; }
};

// The default node constructor.
class CHierNodeConstrImpl : public CHierNodeConstructorInterface {
public:
    long AddRef() override { return ++refs_; }
    long Release() override { return ReleaseCounted(this, refs_); }
    void DeleteThis() override { delete this; }
    bool GetRootReference(CString&) override { return false; }
    bool AcceptsRootType(uint32_t) override { return true; }
    bool SortsChildren() override { return false; }
    uint32_t GetRootType() override { return 0; }

private:
    long refs_ = 0;
};

} // namespace hierarchy
