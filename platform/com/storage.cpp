// Storages and their streams over a tree in memory, written to lock bytes when asked.
#include "platform/base/entry_guard.h"
#include "platform/com/enum_snapshot.h"
#include "platform/com/objbase.h"
#include "platform/com/object.h"
#include "platform/com/storage_internal.h"
#include "platform/com/stream_internal.h"
#include "platform/com/stream_object.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

using platform::com::storage_detail::Node;
using platform::com::storage_detail::SameName;
using platform::com::storage_detail::ValidName;
using NodePtr = std::shared_ptr<Node>;

// Access is a two-bit number, not a set of flags: STGM_READ is 0, so it has to be compared under
// the mask and cannot be tested as a bit.
constexpr DWORD kAccessMask = 0x3;
constexpr DWORD kShareMask = 0x70;
// Flags for behaviour these storages do not offer. ValidMode refuses a mode with one of them
// instead of ignoring it.
constexpr DWORD kRefused = STGM_TRANSACTED | STGM_PRIORITY | STGM_DELETEONRELEASE | STGM_CONVERT |
                           STGM_NOSCRATCH | STGM_NOSNAPSHOT | STGM_SIMPLE | STGM_DIRECT_SWMR;

bool CanWrite(DWORD mode) {
    return (mode & kAccessMask) == STGM_WRITE || (mode & kAccessMask) == STGM_READWRITE;
}
bool CanRead(DWORD mode) {
    return (mode & kAccessMask) != STGM_WRITE;
}

// Sharing is a number as well: 0x50 lies within the mask but equals none of the named values, so
// it is refused.
bool ValidMode(DWORD mode) {
    if ((mode & kAccessMask) == 3 || (mode & kRefused)) return false;
    const DWORD share = mode & kShareMask;
    return share == 0 || share == STGM_SHARE_DENY_NONE || share == STGM_SHARE_DENY_READ ||
           share == STGM_SHARE_DENY_WRITE || share == STGM_SHARE_EXCLUSIVE;
}

// An element below the root: exclusive sharing, and only the flags an element takes.
HRESULT CheckElementMode(DWORD mode, bool create) {
    if (!ValidMode(mode) || (mode & kShareMask) != STGM_SHARE_EXCLUSIVE) return STG_E_INVALIDFLAG;
    // Opening never replaces an element, so STGM_CREATE is an error there.
    if (!create && (mode & STGM_CREATE)) return STG_E_INVALIDFLAG;
    return S_OK;
}

// Looks below the node too, because a storage object can be released while a stream opened from it
// lives on.
bool AnyOpen(const Node& node) {
    if (node.openCount > 0) return true;
    return std::any_of(node.children.begin(), node.children.end(),
                       [](const NodePtr& c) { return AnyOpen(*c); });
}

// What every object of one tree shares: the lock bytes it is written to (null for a storage in
// memory). The tree is written when the last object goes.
struct Tree {
    NodePtr root = std::make_shared<Node>();
    ILockBytes* lockBytes = nullptr; // one reference
    Tree() = default;
    // A copy would write the tree and release lockBytes a second time.
    Tree(const Tree&) = delete;
    Tree& operator=(const Tree&) = delete;
    ~Tree() {
        if (!lockBytes) return;
        // The result is lost in a destructor. A caller that needs to know whether the write worked
        // must call Commit before the last Release.
        Write();
        lockBytes->Release();
    }
    // Writes the whole tree anew, whichever storage asked for it. It is noexcept because the
    // destructor calls it.
    HRESULT Write() noexcept {
        if (!lockBytes) return S_OK;
        return platform::GuardEntry([&] {
            const std::vector<BYTE> bytes = platform::com::storage_detail::Serialize(*root);
            // WriteAt takes its length as a ULONG, so a larger image is refused before the lock
            // bytes are touched.
            if (bytes.size() > std::numeric_limits<ULONG>::max()) return STG_E_MEDIUMFULL;
            ULARGE_INTEGER size;
            size.QuadPart = bytes.size();
            // The size is set first so that an image shorter than the last one leaves no old bytes
            // behind it.
            HRESULT hr = lockBytes->SetSize(size);
            if (FAILED(hr)) return hr;
            ULONG written = 0;
            hr = lockBytes->WriteAt(ULARGE_INTEGER{}, bytes.data(), static_cast<ULONG>(bytes.size()),
                                    &written);
            if (FAILED(hr)) return hr;
            if (written != bytes.size()) return STG_E_WRITEFAULT;
            return lockBytes->Flush();
        });
    }
};
using TreePtr = std::shared_ptr<Tree>;

// The receiver owns pwcsName and frees it with CoTaskMemFree. A failed allocation throws, so
// callers run this inside GuardEntry.
void FillStat(const Node& node, DWORD mode, DWORD flag, STATSTG* st) {
    *st = STATSTG{};
    st->type = node.type;
    st->cbSize.QuadPart = node.type == STGTY_STREAM ? node.bytes.size() : 0;
    st->grfMode = mode;
    st->clsid = node.clsid;
    st->grfStateBits = node.stateBits;
    if (flag != STATFLAG_NONAME) {
        // The + 1 is for the ending null: a 5-character name takes 6 * 2 = 12 bytes.
        const size_t bytes = (node.name.size() + 1) * sizeof(OLECHAR);
        auto* name = static_cast<LPOLESTR>(CoTaskMemAlloc(bytes));
        if (!name) throw std::bad_alloc();
        std::memcpy(name, node.name.c_str(), bytes);
        st->pwcsName = name;
    }
}

// Copy and free rules for the enumerator's items. A plain struct copy would share pwcsName between
// two owners, and both would free it, so Copy gives each STATSTG its own name.
struct StatTraits {
    static STATSTG Copy(const STATSTG& s) {
        STATSTG c = s;
        if (s.pwcsName) {
            size_t n = 0;
            while (s.pwcsName[n])
                ++n;
            c.pwcsName = static_cast<LPOLESTR>(CoTaskMemAlloc((n + 1) * sizeof(OLECHAR)));
            if (!c.pwcsName) throw std::bad_alloc();
            std::memcpy(c.pwcsName, s.pwcsName, (n + 1) * sizeof(OLECHAR));
        }
        return c;
    }
    static void Free(STATSTG& s) { CoTaskMemFree(s.pwcsName); }
};
using StatEnum = platform::com::SnapshotEnum<IEnumSTATSTG, STATSTG, StatTraits>;

// A stream over the bytes of one node. A stream and its clones share the bytes, but each has its
// own position. Holding the tree as well as the node keeps the tree from its final write until the
// stream is gone.
class ElementStream final : public platform::com::DirectStream<> {
public:
    ElementStream(TreePtr tree, NodePtr node, DWORD mode, ULONGLONG position = 0)
        : tree_(std::move(tree)), node_(std::move(node)), mode_(mode), position_(position) {
        // Counted until the destructor runs. While the count is above 0, the storage refuses to
        // open, replace, rename or destroy the element.
        ++node_->openCount;
    }

    HRESULT STDMETHODCALLTYPE Read(void* pv, ULONG cb, ULONG* pcbRead) override {
        if (pcbRead) *pcbRead = 0;
        if (!pv && cb) return STG_E_INVALIDPOINTER;
        if (!CanRead(mode_)) return STG_E_ACCESSDENIED;
        const std::vector<BYTE>& bytes = node_->bytes;
        ULONG n = 0;
        // A position at or past the end is allowed and reads 0 bytes with S_OK. With 10 bytes,
        // position 8 and cb 5, n is 2.
        if (position_ < bytes.size()) {
            n = static_cast<ULONG>(std::min<ULONGLONG>(cb, bytes.size() - position_));
            std::memcpy(pv, bytes.data() + position_, n);
            position_ += n;
        }
        if (pcbRead) *pcbRead = n;
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE Write(const void* pv, ULONG cb, ULONG* pcbWritten) override {
        if (pcbWritten) *pcbWritten = 0;
        if (!pv && cb) return STG_E_INVALIDPOINTER;
        if (!CanWrite(mode_)) return STG_E_ACCESSDENIED;
        if (cb == 0) return S_OK;
        // The sum is taken in 64 bits, so one that passes 32 bits is seen by the test below and
        // does not wrap.
        const ULONGLONG end = position_ + cb;
        if (end > kMaxSize) return STG_E_MEDIUMFULL;
        return platform::GuardEntry([&] {
            std::vector<BYTE>& bytes = node_->bytes;
            // A write beyond the end fills the gap with zeros: 4 bytes, position 10 and cb 5 give
            // a size of 15 with bytes 4 to 9 zero. If resize throws, neither content nor position
            // has changed.
            if (end > bytes.size()) bytes.resize(static_cast<size_t>(end));
            std::memcpy(bytes.data() + position_, pv, cb);
            position_ = end;
            if (pcbWritten) *pcbWritten = cb;
            return S_OK;
        });
    }

    HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) override {
        ULONGLONG target = 0;
        // The target goes to a local first, so a refused seek leaves position_ alone.
        const HRESULT hr = platform::com::detail::SeekTarget(move, origin, position_, node_->bytes.size(),
                                                             kMaxSize, &target);
        if (FAILED(hr)) return hr;
        position_ = target;
        if (newPosition) newPosition->QuadPart = position_;
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER size) override {
        if (!CanWrite(mode_)) return STG_E_ACCESSDENIED;
        if (size.QuadPart > kMaxSize) return STG_E_MEDIUMFULL;
        return platform::GuardEntry([&] {
            // Growing adds zero bytes and shrinking drops the tail. position_ does not move, even
            // when it now lies past the end.
            node_->bytes.resize(static_cast<size_t>(size.QuadPart));
            return S_OK;
        });
    }

    HRESULT STDMETHODCALLTYPE CopyTo(IStream* dest, ULARGE_INTEGER cb, ULARGE_INTEGER* pcbRead,
                                     ULARGE_INTEGER* pcbWritten) override {
        if (pcbRead) pcbRead->QuadPart = 0;
        if (pcbWritten) pcbWritten->QuadPart = 0;
        if (!dest) return STG_E_INVALIDPOINTER;
        if (!CanRead(mode_)) return STG_E_ACCESSDENIED;
        const std::vector<BYTE>& bytes = node_->bytes;
        const ULONGLONG left = position_ < bytes.size() ? bytes.size() - position_ : 0;
        // The smallest of the request, the bytes left and kMaxSize, so the cast loses nothing. A
        // cb with all bits set copies up to the end.
        const ULONG n = static_cast<ULONG>(std::min<ULONGLONG>({cb.QuadPart, left, kMaxSize}));
        ULONG written = 0;
        const HRESULT hr = n ? dest->Write(bytes.data() + position_, n, &written) : S_OK;
        position_ += n;
        if (pcbRead) pcbRead->QuadPart = n;
        if (pcbWritten) pcbWritten->QuadPart = written;
        return hr;
    }

    HRESULT STDMETHODCALLTYPE Stat(STATSTG* st, DWORD flag) override {
        if (!st) return STG_E_INVALIDPOINTER;
        return platform::GuardEntry([&] {
            FillStat(*node_, mode_, flag, st);
            return S_OK;
        });
    }

    HRESULT STDMETHODCALLTYPE Clone(IStream** out) override {
        if (!out) return STG_E_INVALIDPOINTER;
        *out = nullptr;
        // A clone starts at this position and then moves on its own. Its constructor counts the
        // node again, without the check in OpenElement that allows one opener.
        return platform::GuardEntry([&] {
            *out = new ElementStream(tree_, node_, mode_, position_);
            return S_OK;
        });
    }

private:
    // Keeps a stream's size within a ULONG; CopyNode relies on this when it passes a whole stream
    // to one Write.
    static constexpr ULONGLONG kMaxSize = 0xFFFFFFFFull;
    ~ElementStream() override { --node_->openCount; }
    TreePtr tree_;
    NodePtr node_;
    DWORD mode_;
    ULONGLONG position_;
};

// A storage object over one node. Its calls change the shared tree at once, while the lock bytes
// follow at Commit or when the last object of the tree goes. Access is checked against the mode
// this object was opened with.
class Storage final : public platform::com::Object<IStorage> {
public:
    Storage(TreePtr tree, NodePtr node, DWORD mode, bool counted)
        : tree_(std::move(tree)), node_(std::move(node)), mode_(mode), counted_(counted) {
        // The root is passed as not counted: it is in no list of children, so nothing looks at its
        // count.
        if (counted_) ++node_->openCount;
    }

    HRESULT STDMETHODCALLTYPE CreateStream(const OLECHAR* name, DWORD mode, DWORD, DWORD,
                                           IStream** out) override {
        if (!out) return STG_E_INVALIDPOINTER;
        *out = nullptr;
        return platform::GuardEntry([&] {
            NodePtr node;
            const HRESULT hr = CreateElement(name, mode, STGTY_STREAM, &node);
            if (FAILED(hr)) return hr;
            *out = new ElementStream(tree_, node, mode);
            return S_OK;
        });
    }

    HRESULT STDMETHODCALLTYPE OpenStream(const OLECHAR* name, void*, DWORD mode, DWORD,
                                         IStream** out) override {
        if (!out) return STG_E_INVALIDPOINTER;
        *out = nullptr;
        return platform::GuardEntry([&] {
            NodePtr node;
            const HRESULT hr = OpenElement(name, mode, STGTY_STREAM, &node);
            if (FAILED(hr)) return hr;
            *out = new ElementStream(tree_, node, mode);
            return S_OK;
        });
    }

    HRESULT STDMETHODCALLTYPE CreateStorage(const OLECHAR* name, DWORD mode, DWORD, DWORD,
                                            IStorage** out) override {
        if (!out) return STG_E_INVALIDPOINTER;
        *out = nullptr;
        return platform::GuardEntry([&] {
            NodePtr node;
            const HRESULT hr = CreateElement(name, mode, STGTY_STORAGE, &node);
            if (FAILED(hr)) return hr;
            *out = new Storage(tree_, node, mode, true);
            return S_OK;
        });
    }

    HRESULT STDMETHODCALLTYPE OpenStorage(const OLECHAR* name, IStorage* priority, DWORD mode, SNB exclude,
                                          DWORD, IStorage** out) override {
        if (!out) return STG_E_INVALIDPOINTER;
        *out = nullptr;
        if (priority || exclude) return STG_E_INVALIDPARAMETER;
        return platform::GuardEntry([&] {
            NodePtr node;
            const HRESULT hr = OpenElement(name, mode, STGTY_STORAGE, &node);
            if (FAILED(hr)) return hr;
            *out = new Storage(tree_, node, mode, true);
            return S_OK;
        });
    }

    HRESULT STDMETHODCALLTYPE CopyTo(DWORD ciidExclude, const IID* iidExclude, SNB exclude,
                                     IStorage* dest) override {
        if (!dest) return STG_E_INVALIDPOINTER;
        if (!CanRead(mode_)) return STG_E_ACCESSDENIED;
        bool skipStorages = false;
        // IID_IStorage in the list leaves out the substorages; streams are still copied.
        for (DWORD i = 0; iidExclude && i < ciidExclude; ++i)
            if (iidExclude[i] == IID_IStorage) skipStorages = true;
        return platform::GuardEntry([&] {
            const HRESULT hr = CopyNode(*node_, dest, exclude, skipStorages);
            if (FAILED(hr)) return hr;
            // Comes after the elements, so a failed copy does not change the class of dest.
            return dest->SetClass(node_->clsid);
        });
    }

    HRESULT STDMETHODCALLTYPE MoveElementTo(const OLECHAR*, IStorage*, const OLECHAR*, DWORD) override {
        return STG_E_UNIMPLEMENTEDFUNCTION;
    }

    // STGM_TRANSACTED is refused, so no change is waiting in this object: committing means writing
    // the whole tree to the lock bytes.
    HRESULT STDMETHODCALLTYPE Commit(DWORD) override { return tree_->Write(); }
    // Changes take effect as they are made, so nothing is held back that could be undone.
    HRESULT STDMETHODCALLTYPE Revert() override { return S_OK; }

    HRESULT STDMETHODCALLTYPE EnumElements(DWORD, void*, DWORD, IEnumSTATSTG** out) override {
        if (!out) return STG_E_INVALIDPOINTER;
        *out = nullptr;
        return platform::GuardEntry([&] {
            // The enumerator gets its own names and sizes, so later changes to the storage do not
            // show in it.
            std::vector<STATSTG> items;
            try {
                for (const NodePtr& child : node_->children) {
                    // The slot is added before it is filled, so when FillStat throws, the names
                    // allocated so far are in items, where the catch block frees them.
                    items.emplace_back();
                    FillStat(*child, 0, STATFLAG_DEFAULT, &items.back());
                }
                *out = new StatEnum(std::move(items));
            } catch (...) {
                for (STATSTG& s : items)
                    CoTaskMemFree(s.pwcsName);
                throw;
            }
            return S_OK;
        });
    }

    HRESULT STDMETHODCALLTYPE DestroyElement(const OLECHAR* name) override {
        if (!name) return STG_E_INVALIDPOINTER;
        if (!CanWrite(mode_)) return STG_E_ACCESSDENIED;
        return platform::GuardEntry([&] {
            auto it = Find(name);
            if (it == node_->children.end()) return STG_E_FILENOTFOUND;
            // An object still open on the element or below it would go on changing nodes that the
            // tree no longer reaches and that are never written.
            if (AnyOpen(**it)) return STG_E_ACCESSDENIED;
            node_->children.erase(it);
            return S_OK;
        });
    }

    HRESULT STDMETHODCALLTYPE RenameElement(const OLECHAR* oldName, const OLECHAR* newName) override {
        if (!oldName || !newName) return STG_E_INVALIDPOINTER;
        if (!CanWrite(mode_)) return STG_E_ACCESSDENIED;
        return platform::GuardEntry([&] {
            const std::u16string to(newName);
            if (!ValidName(to)) return STG_E_INVALIDNAME;
            auto it = Find(oldName);
            if (it == node_->children.end()) return STG_E_FILENOTFOUND;
            auto there = Find(newName);
            // Finding the element itself under the new name is no clash, so a rename between two
            // spellings that SameName takes as equal goes through.
            if (there != node_->children.end() && there != it) return STG_E_FILEALREADYEXISTS;
            if (AnyOpen(**it)) return STG_E_ACCESSDENIED;
            (*it)->name = to;
            return S_OK;
        });
    }

    HRESULT STDMETHODCALLTYPE SetElementTimes(const OLECHAR* name, const FILETIME*, const FILETIME*,
                                              const FILETIME*) override {
        if (!CanWrite(mode_)) return STG_E_ACCESSDENIED;
        // A null name means this storage itself and needs no lookup.
        if (name && Find(name) == node_->children.end()) return STG_E_FILENOTFOUND;
        return S_OK; // times are not kept
    }

    HRESULT STDMETHODCALLTYPE SetClass(REFCLSID clsid) override {
        if (!CanWrite(mode_)) return STG_E_ACCESSDENIED;
        node_->clsid = clsid;
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE SetStateBits(DWORD bits, DWORD mask) override {
        if (!CanWrite(mode_)) return STG_E_ACCESSDENIED;
        // Only bits in the mask change: old 0x0F with bits 0x30 and mask 0x3C gives 0x03 | 0x30 =
        // 0x33.
        node_->stateBits = (node_->stateBits & ~mask) | (bits & mask);
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE Stat(STATSTG* st, DWORD flag) override {
        if (!st) return STG_E_INVALIDPOINTER;
        return platform::GuardEntry([&] {
            FillStat(*node_, mode_, flag, st);
            return S_OK;
        });
    }

private:
    ~Storage() override {
        if (counted_) --node_->openCount;
    }

    // name must not be null. The iterator holds only until the list of children changes.
    std::vector<NodePtr>::iterator Find(const OLECHAR* name) {
        const std::u16string wanted(name);
        return std::find_if(node_->children.begin(), node_->children.end(),
                            [&](const NodePtr& c) { return SameName(c->name, wanted); });
    }

    // The common part of CreateStream and CreateStorage. It touches the tree only after the flags,
    // the access, the name and an existing element have passed their checks.
    HRESULT CreateElement(const OLECHAR* name, DWORD mode, DWORD type, NodePtr* out) {
        if (!name) return STG_E_INVALIDPOINTER;
        HRESULT hr = CheckElementMode(mode, true);
        if (FAILED(hr)) return hr;
        // Both modes count: this storage must be writable because its list of children changes,
        // and a new element cannot be created for reading only.
        if (!CanWrite(mode_) || !CanWrite(mode)) return STG_E_ACCESSDENIED;
        const std::u16string elementName(name);
        if (!ValidName(elementName)) return STG_E_INVALIDNAME;
        auto it = Find(name);
        if (it != node_->children.end()) {
            // Replacing takes STGM_CREATE and drops the old element with everything below it, so
            // nothing in there may be open. The old element may be of the other type.
            if (!(mode & STGM_CREATE)) return STG_E_FILEALREADYEXISTS;
            if (AnyOpen(**it)) return STG_E_ACCESSDENIED;
        }
        auto node = std::make_shared<Node>();
        node->name = elementName;
        node->type = type;
        if (it != node_->children.end())
            *it = node; // replaced in its place
        else
            node_->children.push_back(node);
        *out = std::move(node);
        return S_OK;
    }

    HRESULT OpenElement(const OLECHAR* name, DWORD mode, DWORD type, NodePtr* out) {
        if (!name) return STG_E_INVALIDPOINTER;
        HRESULT hr = CheckElementMode(mode, false);
        if (FAILED(hr)) return hr;
        // An element cannot be opened for writing through a storage that is read-only; opening it
        // for reading is still possible.
        if (CanWrite(mode) && !CanWrite(mode_)) return STG_E_ACCESSDENIED;
        auto it = Find(name);
        // A stream asked for as a storage, or the other way round, counts as not found.
        if (it == node_->children.end() || (*it)->type != type) return STG_E_FILENOTFOUND;
        // Only the element's own count matters here, not AnyOpen: a storage whose object has gone
        // can be opened again while a stream inside it is still in use.
        if ((*it)->openCount > 0) return STG_E_ACCESSDENIED;
        *out = *it;
        return S_OK;
    }

    // The list ends with a null pointer, and a null list excludes nothing.
    static bool Excluded(SNB exclude, const std::u16string& name) {
        for (SNB p = exclude; p && *p; ++p)
            if (SameName(name, *p)) return true;
        return false;
    }

    // Copies the elements of `from` into `dest` through dest's own interface, so that any storage
    // can take them.
    static HRESULT CopyNode(const Node& from, IStorage* dest, SNB exclude, bool skipStorages) {
        // STGM_CREATE lets the copy replace elements of the same name in dest.
        constexpr DWORD kMode = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
        for (const NodePtr& child : from.children) {
            if (Excluded(exclude, child->name)) continue;
            if (child->type == STGTY_STREAM) {
                IStream* stream = nullptr;
                HRESULT hr = dest->CreateStream(child->name.c_str(), kMode, 0, 0, &stream);
                if (FAILED(hr)) return hr;
                ULONG written = 0;
                const size_t size = child->bytes.size();
                // An empty stream is not written; written stays 0 and so matches size in the check
                // below.
                hr = size ? stream->Write(child->bytes.data(), static_cast<ULONG>(size), &written) : S_OK;
                // Released before hr is tested, so the error returns below do not leak it.
                stream->Release();
                if (FAILED(hr)) return hr;
                if (written != size) return STG_E_WRITEFAULT;
            } else if (!skipStorages) {
                IStorage* storage = nullptr;
                HRESULT hr = dest->CreateStorage(child->name.c_str(), kMode, 0, 0, &storage);
                if (FAILED(hr)) return hr;
                // The exclusions hold for the top level only: a substorage that is copied is
                // copied whole.
                hr = CopyNode(*child, storage, nullptr, false);
                if (SUCCEEDED(hr)) hr = storage->SetClass(child->clsid);
                // The full mask replaces all 32 state bits instead of merging them with those in
                // the new storage.
                if (SUCCEEDED(hr)) hr = storage->SetStateBits(child->stateBits, 0xFFFFFFFFu);
                storage->Release();
                if (FAILED(hr)) return hr;
            }
        }
        return S_OK;
    }

    TreePtr tree_;
    NodePtr node_;
    DWORD mode_;
    bool counted_;
};

// The common path for creating, opening and memory-only storages. Null bytes give a storage in
// memory; create starts with an empty tree and does not read what the bytes hold.
HRESULT OpenRoot(ILockBytes* bytes, DWORD mode, bool create, IStorage** out) {
    if (!out) return STG_E_INVALIDPOINTER;
    *out = nullptr;
    if (!ValidMode(mode)) return STG_E_INVALIDFLAG;
    if (create && !CanWrite(mode)) return STG_E_INVALIDFLAG;
    return platform::GuardEntry([&] {
        auto tree = std::make_shared<Tree>();
        if (bytes && !create) {
            STATSTG st{};
            // No name is asked for, so there is none to free.
            HRESULT hr = bytes->Stat(&st, STATFLAG_NONAME);
            if (FAILED(hr)) return hr;
            // ReadAt takes its length as a ULONG, and Tree::Write refuses larger images as well.
            if (st.cbSize.QuadPart > std::numeric_limits<ULONG>::max()) return STG_E_DOCFILECORRUPT;
            std::vector<BYTE> data(static_cast<size_t>(st.cbSize.QuadPart));
            ULONG got = 0;
            hr = data.empty()
                     ? S_OK
                     : bytes->ReadAt(ULARGE_INTEGER{}, data.data(), static_cast<ULONG>(data.size()), &got);
            if (FAILED(hr)) return hr;
            // Parses the bytes that arrived, not the size asked for, so a short read is judged by
            // its real length.
            hr = platform::com::storage_detail::Parse(data.data(), got, tree->root.get());
            if (FAILED(hr)) return hr;
        }
        // Must stay after parsing: a Tree that has lock bytes writes itself when it is destroyed,
        // so attaching them earlier would let a failed parse overwrite the data with a partly read
        // tree.
        if (bytes && CanWrite(mode)) {
            tree->lockBytes = bytes; // a storage opened for reading never writes its bytes back
            bytes->AddRef();
        }
        auto* storage = new Storage(tree, tree->root, mode, false);
        // A new storage is written at once while still empty, so lock bytes that cannot be written
        // are reported here and not at the first Commit.
        if (create) {
            const HRESULT hr = tree->Write();
            if (FAILED(hr)) {
                storage->Release();
                return hr;
            }
        }
        *out = storage;
        return S_OK;
    });
}

} // namespace

HRESULT StgCreateDocfileOnILockBytes(ILockBytes* plkbyt, DWORD grfMode, DWORD, IStorage** ppstgOpen) {
    if (!plkbyt) return STG_E_INVALIDPOINTER;
    return OpenRoot(plkbyt, grfMode, true, ppstgOpen);
}

HRESULT StgOpenStorageOnILockBytes(ILockBytes* plkbyt, IStorage* pstgPriority, DWORD grfMode, SNB snbExclude,
                                   DWORD, IStorage** ppstgOpen) {
    // Cleared here because the checks below return before OpenRoot can do it.
    if (ppstgOpen) *ppstgOpen = nullptr;
    if (!plkbyt) return STG_E_INVALIDPOINTER;
    if (pstgPriority || snbExclude) return STG_E_INVALIDPARAMETER;
    return OpenRoot(plkbyt, grfMode, false, ppstgOpen);
}

HRESULT StgIsStorageILockBytes(ILockBytes* plkbyt) {
    if (!plkbyt) return STG_E_INVALIDPOINTER;
    BYTE head[8] = {};
    ULONG got = 0;
    const HRESULT hr = plkbyt->ReadAt(ULARGE_INTEGER{}, head, sizeof head, &got);
    if (FAILED(hr)) return hr;
    // Only the first 8 bytes come from the lock bytes; the rest of the buffer handed to the check
    // is zero. When fewer than 8 can be read, the answer is S_FALSE and not an error.
    BYTE padded[20] = {};
    std::memcpy(padded, head, got);
    return got == sizeof head && platform::com::storage_detail::LooksLikeStorage(padded, sizeof padded)
               ? S_OK
               : S_FALSE;
}

namespace platform::com {

HRESULT CreateMemoryStorage(IStorage** storage) {
    // Without lock bytes the write in OpenRoot does nothing, and the content is gone with the last
    // object of the tree.
    return OpenRoot(nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, true, storage);
}

} // namespace platform::com
