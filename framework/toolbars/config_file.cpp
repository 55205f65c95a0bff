// Toolbar configuration files (".tbc"): the tagged blocks of visibility pairs, the application's
// block, the menu customisation, the user chunks and the toolbar layouts, written and read. Every
// count and length read is checked against the bytes left before it is used; a file is written
// beside its target and renamed over it.
#include "framework/controls/toolbar/user_chunk_clients.h"
#include "framework/toolbars/toolbar_manager.h"
#include "platform/base/little_endian.h"
#include "platform/mfc/docking.h"
#include "platform/mfc/frame.h"
#include "platform/mfc/winapp.h"
#include "platform/win32/files.h"
#include "platform/win32/handles.h"

#include <algorithm>

namespace {

// Turns the manager's toolbar, visibility and menu state into one little-endian byte image and
// back. Saving serialises live state and swaps the finished file into place. Loading parses in two
// stages: visibility, application and menu blocks are parked in held_ until their own accessor or
// Apply method takes them, while user chunks are handed to clients during the parse and layouts go
// straight into the toolbar entries. Those entries must therefore exist before a file is read.
// Fingerprints decide whether stored layouts and menu changes still fit the current defaults.
constexpr uint32_t kMagic = 0xF79104F1;
constexpr uint32_t kVersion = 3;
constexpr uint32_t kTagVisibility = 40;
constexpr uint32_t kTagAppBlock = 50;
constexpr uint32_t kTagMenus = 70;
// Unlike the other blocks, this one carries a version instead of a byte length and runs to the end
// of the file, so it has to be written last.
constexpr uint32_t kTagLayouts = 90;
constexpr uint32_t kTagUserChunks = 100;
constexpr uint32_t kLayoutVersion = 2;
constexpr uint32_t kMenuMagic = 0x69123188;
constexpr UINT kStringEasySuffix = 2425;
// A configuration larger than this is not a configuration of ours.
constexpr DWORD kMaxFileSize = 64u << 20;
// Menus nest a few levels; deeper stored trees are refused.
constexpr int kMaxMenuDepth = 32;

using platform::base::AppendU16;
using platform::base::AppendU32;

// The application's main window when it keeps bars of its own.
CQFBarStateFrame* BarStateFrame() {
    // A missing main window also ends in nullptr, because dynamic_cast of a null pointer yields
    // null; callers test the result once.
    CWinApp* app = AfxGetApp();
    return app ? dynamic_cast<CQFBarStateFrame*>(app->m_pMainWnd) : nullptr;
}

// Reads little-endian values; a short read gives 0 and marks the reader.
struct Reader {
    // The bytes are borrowed and must outlive the reader. pos never passes size, so Left() cannot
    // wrap round.
    const uint8_t* data;
    size_t size;
    size_t pos = 0;
    bool shortRead = false;
    size_t Left() const { return size - pos; }
    uint32_t U32() {
        if (Left() < 4) {
            shortRead = true;
            // Jumping to the end makes later reads fail too, so a caller may read a run of fields
            // and test shortRead once afterwards. With 3 bytes left, U32() returns 0 and those 3
            // bytes are given up.
            pos = size;
            return 0;
        }
        const uint8_t* p = data + pos;
        pos += 4;
        return platform::base::LoadU32(p);
    }
    uint16_t U16() {
        if (Left() < 2) {
            shortRead = true;
            pos = size;
            return 0;
        }
        const uint8_t* p = data + pos;
        pos += 2;
        return platform::base::LoadU16(p);
    }
    // Restores the sign of a coordinate stored in 16 bits: 0xFFF8 comes back as -8, not 65528.
    int16_t I16() { return static_cast<int16_t>(U16()); }
};

bool NoConfiguration() {
    return HasBehaviour(&kBehaviourNoConfiguration);
}

// Depth-first search, an item before its children; the first match wins. The pointer refers into
// the given tree and is valid only until that tree is changed.
const QFMenuItem* FindItem(const std::vector<QFMenuItem>& tree, uint32_t number) {
    for (const auto& item : tree) {
        if (item.number == number) return &item;
        if (const QFMenuItem* found = FindItem(item.children, number)) return found;
    }
    return nullptr;
}

// Writes 8 bytes for each item, key then child count, followed directly by its children. ReadTree
// relies on this order, and the caller writes the top-level count itself.
void PutTree(std::vector<uint8_t>& b, const std::vector<QFMenuItem>& tree) {
    for (const auto& item : tree) {
        AppendU32(b, item.Key());
        AppendU32(b, static_cast<uint32_t>(item.children.size()));
        PutTree(b, item.children);
    }
}

// The stored keys of a tree, in pre-order, with their child counts; false when incomplete.
struct StoredNode {
    uint32_t key = 0;
    std::vector<StoredNode> children;
};
bool ReadTree(Reader& r, uint32_t count, int depth, std::vector<StoredNode>* out) {
    // A node takes at least 8 bytes, so the count is bounded before looping: with 800 bytes left,
    // more than 100 nodes is refused. Leaves also recurse, with a count of 0, so the depth limit
    // admits 32 levels of items, depths 0 to 31.
    if (depth > kMaxMenuDepth || count > r.Left() / 8) return false;
    for (uint32_t i = 0; i < count; ++i) {
        StoredNode node;
        node.key = r.U32();
        const uint32_t children = r.U32();
        if (r.shortRead || !ReadTree(r, children, depth + 1, &node.children)) return false;
        out->push_back(std::move(node));
    }
    return true;
}

} // namespace

// Reports presence, not content: a zero-length application block read from a file counts as held
// here, while GetAppBlock returns false for it.
bool CQFToolBarManager::HasHeldBlock(uint32_t tag) const {
    return held_.count(tag) != 0;
}

// Language and easy mode each select a separate file. Folder C:\Data, base name App and language
// 1033 give C:\Data/App1033.tbc, with the suffix before the extension in easy mode. If the suffix
// string can't be loaded, the ordinary name is used. On failure the output is left untouched.
bool CQFToolBarManager::GetConfigFileName(CString* name) {
    CQFWinApp* app = GetQFApp();
    if (!app || !name) return false;
    CString folder;
    app->GetDataFolder(folder, 0, 0);
    std::string text = std::string(static_cast<const char*>(folder)) + "/" + app->GetAppBaseName() +
                       std::to_string(app->GetLanguageId());
    std::string suffix;
    if (app->IsEasyModeOn() && LoadAppString(kStringEasySuffix, &suffix)) text += suffix;
    *name = (text + ".tbc").c_str();
    return true;
}

bool CQFToolBarManager::SaveConfiguration() {
    // With configurations switched off, saving and loading report success without touching a file,
    // so true does not prove that one exists.
    if (NoConfiguration()) return true;
    // This profile setting stops saving alone; LoadConfiguration does not consult it.
    if (CWinApp* app = AfxGetApp(); app && app->GetProfileInt("TBConfig", "DisableTBC", 0) != 0) return false;
    CString name;
    return GetConfigFileName(&name) && WriteConfiguration(name);
}

bool CQFToolBarManager::LoadConfiguration() {
    if (NoConfiguration()) return true;
    CString name;
    if (!GetConfigFileName(&name)) return false;
    return ReadConfiguration(name);
}

bool CQFToolBarManager::WriteConfiguration(const char* fileName) {
    if (NoConfiguration()) return true;
    if (!fileName) return false;
    // The main window's own bars go into the file as the application's block.
    if (CQFBarStateFrame* frame = BarStateFrame()) frame->StoreDialogBarInToolbars();
    // Has to follow StoreDialogBarInToolbars, since serialising writes out the held application
    // block and then drops it.
    const std::vector<uint8_t> bytes = SerializeConfiguration();
    // Being in the target's own folder keeps the later rename on one volume; MoveFileExA without
    // the copy flag can't move across volumes.
    const std::string temporary = std::string(fileName) + ".new";
    HANDLE file = CreateFileA(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const bool ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                    written == bytes.size();
    // The handle was opened without sharing, so it must be closed before the file can be renamed
    // or deleted.
    CloseHandle(file);
    // On a failed write or rename the temporary file is removed, and the previous configuration
    // stays as it was.
    if (!ok || !MoveFileExA(temporary.c_str(), fileName, MOVEFILE_REPLACE_EXISTING)) {
        DeleteFileA(temporary.c_str());
        return false;
    }
    return true;
}

bool CQFToolBarManager::ReadConfiguration(const char* fileName) {
    // Blocks left from an earlier read are dropped first, so they can't mix with the new file's.
    // This and the flag below happen even when the file then fails to open.
    held_.clear();
    configurationRead_ = true;
    if (NoConfiguration()) return true;
    if (!fileName) return false;
    HANDLE file = CreateFileA(fileName, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD high = 0;
    const DWORD size = GetFileSize(file, &high);
    std::vector<uint8_t> bytes;
    // A nonzero high part means 4 GB or more, where the low part alone would look like a small
    // size.
    bool ok = high == 0 && size != INVALID_FILE_SIZE && size <= kMaxFileSize;
    if (ok) {
        bytes.resize(size);
        DWORD read = 0;
        ok = size == 0 || (ReadFile(file, bytes.data(), size, &read, nullptr) && read == size);
    }
    CloseHandle(file);
    // An empty file reaches the parser with size 0, fails the magic test there and returns true
    // with nothing loaded.
    return ok && ParseConfiguration(bytes.data(), bytes.size());
}

bool CQFToolBarManager::ReloadConfiguration(const char* fileName) {
    if (NoConfiguration()) return true;
    // Old customisation is undone before reading. ApplyMenuBlock edits the current tree in place
    // when no stored tree exists, so earlier removals and renamed texts would otherwise survive
    // under the new file's.
    ResetLayouts();
    for (QFMenuEntry& m : menus_) {
        if (!m.hasOverrides && !m.restructured) continue;
        m.current = m.defaults;
        m.overrides.clear();
        m.hasOverrides = m.restructured = false;
        for (HMENU h : m.handles)
            RebuildHandle(h, m.current);
    }
    const bool read = ReadConfiguration(fileName);
    // Runs even if the read failed, since the layouts were already reset above.
    RebuildToolbars();
    return read;
}

// Besides building the bytes, this changes the manager: held visibility, application and menu
// blocks are discarded and layouts are derived afresh. A second call writes no application block
// unless SetAppBlock has been called again.
std::vector<uint8_t> CQFToolBarManager::SerializeConfiguration() {
    std::vector<uint8_t> b;
    AppendU32(b, kMagic);
    AppendU32(b, kVersion);
    std::vector<uint8_t> block;
    GetVisibilityPairs(&block);
    AppendU32(b, kTagVisibility);
    AppendU32(b, static_cast<uint32_t>(block.size()));
    b.insert(b.end(), block.begin(), block.end());
    // The live state just written supersedes the held block; a later ApplyVisibility finds nothing
    // and can't bring back older values.
    held_.erase(kTagVisibility);
    if (auto it = held_.find(kTagAppBlock); it != held_.end()) {
        if (!it->second.empty()) {
            AppendU32(b, kTagAppBlock);
            AppendU32(b, static_cast<uint32_t>(it->second.size()));
            b.insert(b.end(), it->second.begin(), it->second.end());
        }
        held_.erase(it);
    }
    block = MenuBlock();
    AppendU32(b, kTagMenus);
    AppendU32(b, static_cast<uint32_t>(block.size()));
    b.insert(b.end(), block.begin(), block.end());
    held_.erase(kTagMenus);

    block.clear();
    for (const ChunkClient& c : clients_) {
        std::vector<uint8_t> chunk;
        // Clients with nothing to save leave no record, so a stored chunk has at least one byte.
        // DeliverUserChunks depends on that when it tests for more than 12 bytes.
        if (!c.client->SaveChunk(c.group, c.id, &chunk) || chunk.empty()) continue;
        AppendU32(block, static_cast<uint32_t>(c.group));
        AppendU32(block, static_cast<uint32_t>(c.id));
        AppendU32(block, static_cast<uint32_t>(chunk.size()));
        block.insert(block.end(), chunk.begin(), chunk.end());
    }
    if (!block.empty()) {
        AppendU32(b, kTagUserChunks);
        AppendU32(b, static_cast<uint32_t>(block.size()));
        b.insert(b.end(), block.begin(), block.end());
    }

    block.clear();
    CWnd* main = AfxGetApp() ? AfxGetApp()->m_pMainWnd : nullptr;
    for (auto& e : toolbars_) {
        CQFToolbar* bar = e->window;
        if (!bar || !bar->m_hWnd) continue;
        const bool floating = bar->IsFloating() != FALSE;
        UINT holder = 0;
        if (bar->m_pDockBar && bar->m_pDockBar->m_hWnd)
            holder = static_cast<UINT>(bar->m_pDockBar->GetDlgCtrlID());
        // A docked bar that was neither restored nor changed and still sits in its recorded dock
        // bar is left out, so its defaults apply on the next load. Only the low 16 bits are
        // compared because the file stores the dock in 16 bits.
        if (!floating && !e->restoredOrChanged && (holder & 0xFFFF) == (e->dockBar & 0xFFFF)) continue;
        CRect r;
        bar->GetWindowRect(&r);
        UINT dock = 0;
        if (floating) {
            dock = kDockFloating;
            CWnd* frame = bar->m_pDockSite ? static_cast<CWnd*>(bar->m_pDockSite) : main;
            if (frame && frame->m_hWnd) {
                CRect f;
                frame->GetWindowRect(&f);
                // Floating positions are kept relative to the frame, so they follow it when it
                // moves. With the frame at (100, 50), a bar at (300, 200) to (420, 230) is stored
                // as (200, 150) to (320, 180).
                r.OffsetRect(-f.left, -f.top);
            }
        } else if (e->dockingFlags != 0 && bar->m_pDockBar && bar->m_pDockBar->m_hWnd) {
            dock = holder;
            CRect d;
            bar->m_pDockBar->GetWindowRect(&d);
            r.OffsetRect(-d.left, -d.top);
        }
        // A record is 22 bytes plus 8 for each layout entry: id 2, fingerprint 4, dock 2,
        // rectangle 8 and three counts 6. Five entries make 62 bytes. ParseConfiguration reads the
        // same order.
        AppendU16(block, e->id);
        AppendU32(block, Fingerprint(*e));
        AppendU16(block, dock);
        for (LONG v : {r.left, r.top, r.right, r.bottom})
            AppendU16(block, static_cast<uint32_t>(v));
        // Must come before the counts, so that counts and entries describe the same lists.
        DeriveLayouts(*e);
        for (const auto& list : e->layouts)
            AppendU16(block, static_cast<uint32_t>(list.size()));
        for (const auto& list : e->layouts)
            for (const QFLayoutEntry& l : list)
                for (int32_t v : {l.sourceToolbar, l.command, l.x, l.y})
                    AppendU16(block, static_cast<uint32_t>(v));
    }
    if (!block.empty()) {
        AppendU32(b, kTagLayouts);
        AppendU32(b, kLayoutVersion);
        b.insert(b.end(), block.begin(), block.end());
    }
    return b;
}

// Returns false only for an unknown layout version. A wrong magic or version, an unknown tag or a
// cut-off block ends the parse with true, and whatever was taken up to then stays.
bool CQFToolBarManager::ParseConfiguration(const uint8_t* data, size_t size) {
    Reader r{data, size};
    if (r.U32() != kMagic || r.U32() != kVersion) return true;
    for (;;) {
        // At the end of the data this reads 0, which is no known tag, so a file without layouts
        // ends here normally.
        const uint32_t tag = r.U32();
        if (tag == kTagVisibility || tag == kTagAppBlock || tag == kTagMenus || tag == kTagUserChunks) {
            const uint32_t length = r.U32();
            if (r.shortRead || length > r.Left()) return true;
            // Assigning replaces an earlier block with the same tag, so the last one in the file
            // counts.
            held_[tag].assign(data + r.pos, data + r.pos + length);
            r.pos += length;
            // Clients already registered are served now; the block stays held for those that
            // register later.
            if (tag == kTagUserChunks) DeliverUserChunks();
            continue;
        }
        if (tag != kTagLayouts) return true;
        if (r.U32() != kLayoutVersion) return false;
        for (;;) {
            const uint16_t id = r.U16();
            // The layout records have no terminator of their own: reading past the last one gives
            // id 0. An id that matches no toolbar also ends the load, leaving later records
            // unread.
            if (id == 0) return true;
            QFToolbarEntry* e = FindToolbar(id);
            if (!e) return true;
            const uint32_t stored = r.U32();
            const uint16_t dock = r.U16();
            RECT rect;
            rect.left = r.I16();
            rect.top = r.I16();
            rect.right = r.I16();
            rect.bottom = r.I16();
            uint32_t counts[3];
            for (auto& c : counts)
                c = r.U16();
            const size_t entries = static_cast<size_t>(counts[0]) + counts[1] + counts[2];
            // Tested before the entry is touched, so a cut-off record leaves its toolbar
            // unchanged. The counts are 16-bit, which keeps the product far from overflow.
            if (r.shortRead || entries * 8 > r.Left()) return true;
            const uint32_t current = Fingerprint(*e);
            // The defaults differ from those the layout was saved over, so it is stepped over by
            // size and the next record is read; 5 entries skip 40 bytes.
            if (stored != current) {
                r.pos += entries * 8;
                continue;
            }
            e->fingerprint = current;
            e->restoredOrChanged = true;
            e->placement = rect;
            e->dockBar = dock;
            for (int k = 0; k < 3; ++k) {
                auto& list = e->layouts[k];
                list.clear();
                for (uint32_t i = 0; i < counts[k]; ++i) {
                    QFLayoutEntry l;
                    l.sourceToolbar = r.U16();
                    l.command = r.U16();
                    l.x = r.I16();
                    l.y = r.I16();
                    list.push_back(l);
                }
            }
            e->layoutLoaded = true;
        }
    }
}

// --- Held blocks

void CQFToolBarManager::SetAppBlock(const uint8_t* data, size_t size) {
    if (!data || size == 0) {
        held_.erase(kTagAppBlock);
        return;
    }
    held_[kTagAppBlock].assign(data, data + size);
}

// Hands out a pointer into held_ without copying. It stays valid until the block is replaced,
// cleared, written by SerializeConfiguration or dropped by a new read.
bool CQFToolBarManager::GetAppBlock(const uint8_t** data, size_t* size) {
    auto it = held_.find(kTagAppBlock);
    if (it == held_.end() || it->second.empty()) return false;
    if (data) *data = it->second.data();
    if (size) *size = it->second.size();
    return true;
}

void CQFToolBarManager::ClearAppBlock() {
    held_.erase(kTagAppBlock);
}

// Produces 8 bytes a pair, id then value: the mask and the application bar first, then the
// toolbars. Five toolbars give 7 pairs, 56 bytes.
bool CQFToolBarManager::GetVisibilityPairs(std::vector<uint8_t>* out) {
    out->clear();
    AppendU32(*out, kBarVisibilityMaskPair);
    AppendU32(*out, visibilityMask_);
    AppendU32(*out, kApplicationBarCommand);
    AppendU32(*out, applicationBar_ ? 1 : 0);
    for (const auto& e : toolbars_) {
        AppendU32(*out, e->id);
        AppendU32(*out, e->visible ? 1 : 0);
    }
    return true;
}

void CQFToolBarManager::SetVisibilityPairs(const uint8_t* data, size_t size) {
    Reader r{data, size};
    // Trailing bytes that don't fill a whole pair are ignored.
    while (r.Left() >= 8) {
        const uint32_t id = r.U32();
        const uint32_t value = r.U32();
        // This id switches the whole mask on or off, whereas the mask pair below restores its
        // exact bits. GetVisibilityPairs writes just the latter.
        if (id == kBarVisibilityCommand)
            visibilityMask_ = value != 0 ? 0xFFFFFFFF : 0;
        else if (id == kBarVisibilityMaskPair)
            visibilityMask_ = value;
        else
            SetBarVisible(id, value != 0);
        if (CQFBarStateFrame* frame = BarStateFrame()) frame->ShowBar(id, value != 0);
    }
}

void CQFToolBarManager::ApplyVisibility() {
    auto it = held_.find(kTagVisibility);
    if (it == held_.end()) return;
    // The block is moved out and erased before it is applied, so it takes effect once and nothing
    // called meanwhile can invalidate the bytes in use. ApplyMenuCustomisation works the same way.
    const std::vector<uint8_t> block = std::move(it->second);
    held_.erase(it);
    SetVisibilityPairs(block.data(), block.size());
}

void CQFToolBarManager::ApplyMenuCustomisation() {
    auto it = held_.find(kTagMenus);
    if (it == held_.end()) return;
    const std::vector<uint8_t> block = std::move(it->second);
    held_.erase(it);
    ApplyMenuBlock(block.data(), block.size());
}

// --- User chunks

void CQFToolBarManager::RegisterUserChunkClient(intptr_t group, int32_t id, CQFTBCUserChunkClient* client) {
    if (!client) return;
    clients_.push_back({group, id, client, false});
    // Makes up for a delivery that happened before this client existed. The filter is the client
    // pointer, so other registrations of the same client are served again as well.
    if (HasHeldBlock(kTagUserChunks)) DeliverUserChunks(client);
}

void CQFToolBarManager::UnregisterUserChunkClient(intptr_t group, int32_t id, CQFTBCUserChunkClient* client) {
    std::erase_if(clients_,
                  [&](const ChunkClient& c) { return c.group == group && c.id == id && c.client == client; });
}

void CQFToolBarManager::DeliverUserChunks(CQFTBCUserChunkClient* only) {
    auto it = held_.find(kTagUserChunks);
    if (it == held_.end()) return;
    // A client may unregister or register others while it is served: walk a copy of the list.
    std::vector<ChunkClient> clients = clients_;
    for (auto& c : clients)
        c.served = false;
    // A copy of the block too, so the bytes passed to clients stay put if held_ changes during a
    // call.
    const std::vector<uint8_t> block = it->second;
    Reader r{block.data(), block.size()};
    while (r.Left() > 12) {
        // The three declarators are evaluated left to right, which matches the stored order of
        // group, id and length.
        const uint32_t keyA = r.U32(), keyB = r.U32(), length = r.U32();
        if (length > r.Left()) break;
        const uint8_t* bytes = block.data() + r.pos;
        r.pos += length;
        for (auto& c : clients) {
            // One registration gets at most one chunk for each delivery; if a key occurs twice in
            // the block, the first wins. Several clients sharing a key each receive it.
            if (c.served || (only && c.client != only)) continue;
            // The file keeps 32 bits of the group, so the registered value is cut to the same
            // width before comparing.
            if (static_cast<uint32_t>(c.group) != keyA || static_cast<uint32_t>(c.id) != keyB) continue;
            c.client->RestoreChunk(c.group, c.id, length, bytes);
            c.served = true;
        }
    }
    // A full delivery ends by telling unmatched clients, with length 0 and a null pointer, that
    // nothing was stored for them. A late registration gets no such call.
    if (only) return;
    for (auto& c : clients)
        if (!c.served) c.client->RestoreChunk(c.group, c.id, 0, nullptr);
}

// --- The menu customisation block

std::vector<uint8_t> CQFToolBarManager::MenuBlock() {
    std::vector<uint8_t> strings;
    uint32_t stringCount = 0;
    std::vector<uint8_t> records;
    AppendU32(records, static_cast<uint32_t>(menus_.size()));
    for (const QFMenuEntry& m : menus_) {
        AppendU32(records, m.id);
        AppendU32(records, m.fingerprint);
        AppendU32(records, static_cast<uint32_t>(m.overrides.size()));
        for (const QFMenuOverride& o : m.overrides) {
            AppendU32(records, o.key);
            if (o.removed) {
                AppendU32(records, 0);
                AppendU32(records, 1);
            } else {
                strings.insert(strings.end(), o.text.begin(), o.text.end());
                strings.push_back(0);
                // String numbers start at 1, leaving 0 for removed items, which have no text.
                AppendU32(records, ++stringCount);
                AppendU32(records, 0);
            }
        }
        if (m.restructured) {
            AppendU32(records, static_cast<uint32_t>(m.current.size()));
            PutTree(records, m.current);
        } else {
            AppendU32(records, 0);
        }
    }
    // Padding keeps the records on a 4-byte boundary: "Open" and "Exit" take 10 bytes with their
    // terminators and are padded to 12.
    while (strings.size() % 4 != 0)
        strings.push_back(0);
    std::vector<uint8_t> b;
    AppendU32(b, kMenuMagic);
    AppendU32(b, stringCount);
    AppendU32(b, static_cast<uint32_t>(strings.size()));
    b.insert(b.end(), strings.begin(), strings.end());
    b.insert(b.end(), records.begin(), records.end());
    return b;
}

// Applies menus one by one. A record that is malformed, names an unknown menu or has a different
// fingerprint stops the work; menus before it keep their changes, and the failing one is not
// touched.
void CQFToolBarManager::ApplyMenuBlock(const uint8_t* data, size_t size) {
    Reader r{data, size};
    if (size < 12 || r.U32() != kMenuMagic) return;
    const uint32_t stringCount = r.U32();
    const uint32_t areaSize = r.U32();
    if (areaSize > r.Left()) return;
    std::vector<std::string> strings;
    // Stopping at stringCount keeps the zero padding from being read as extra empty strings.
    for (size_t at = r.pos, end = r.pos + areaSize; at < end && strings.size() < stringCount;) {
        const auto* nul = static_cast<const uint8_t*>(std::memchr(data + at, 0, end - at));
        if (!nul) break;
        strings.emplace_back(reinterpret_cast<const char*>(data + at),
                             static_cast<size_t>(nul - (data + at)));
        at = static_cast<size_t>(nul - data) + 1;
    }
    r.pos += areaSize;
    const uint32_t menuCount = r.U32();
    for (uint32_t n = 0; n < menuCount && !r.shortRead; ++n) {
        const uint32_t id = r.U32();
        const uint32_t fingerprint = r.U32();
        const uint32_t overrideCount = r.U32();
        // Each override takes 12 bytes, which bounds the loop before anything is collected.
        if (r.shortRead || overrideCount > r.Left() / 12) return;
        auto menu =
            std::find_if(menus_.begin(), menus_.end(), [&](const QFMenuEntry& m) { return m.id == id; });
        if (menu == menus_.end() || menu->fingerprint != fingerprint) return;
        std::vector<QFMenuOverride> overrides;
        for (uint32_t i = 0; i < overrideCount; ++i) {
            QFMenuOverride o;
            o.key = r.U32();
            const uint32_t number = r.U32();
            o.removed = r.U32() != 0;
            if (!o.removed) {
                // Rejects 0 and numbers past the table, so the subtraction below can't leave the
                // vector.
                if (number == 0 || number > strings.size()) return;
                o.text = strings[number - 1];
            }
            overrides.push_back(std::move(o));
        }
        const uint32_t treeCount = r.U32();
        std::vector<StoredNode> stored;
        if (r.shortRead || !ReadTree(r, treeCount, 0, &stored)) return;
        // From here the whole record has been read and checked, so the menu may be changed.
        menu->overrides = std::move(overrides);
        menu->hasOverrides = true;
        auto overrideOf = [&](uint32_t key) -> const QFMenuOverride* {
            for (const auto& o : menu->overrides)
                if (o.key == key) return &o;
            return nullptr;
        };
        if (treeCount != 0) {
            menu->restructured = true;
            // The lambda receives itself as an argument because it can't refer to its own name
            // while being defined.
            auto build = [&](auto&& self, const std::vector<StoredNode>& nodes,
                             std::vector<QFMenuItem>* into) -> void {
                for (const StoredNode& node : nodes) {
                    // The key's upper half is the menu's index plus 1, the lower half the item
                    // number: 0x0003000A means item 10 in the defaults of menus_[2]. An item may
                    // thus come from another menu. An upper half of 0 names no menu and is
                    // skipped.
                    const uint32_t menuIndex = (node.key >> 16) - 1;
                    if ((node.key >> 16) == 0 || menuIndex >= menus_.size()) continue;
                    const QFMenuItem* source = FindItem(menus_[menuIndex].defaults, node.key & 0xFFFF);
                    const QFMenuOverride* o = overrideOf(node.key);
                    // Skipping a node drops its stored children with it.
                    if (!source || (o && o->removed)) continue;
                    QFMenuItem item = *source;
                    // The copy brings the default children along; they are cleared because the
                    // stored tree says which children belong here.
                    item.children.clear();
                    if (o) item.text = o->text;
                    self(self, node.children, &item.children);
                    into->push_back(std::move(item));
                }
            };
            std::vector<QFMenuItem> tree;
            build(build, stored, &tree);
            menu->current = std::move(tree);
            for (HMENU h : menu->handles)
                RebuildHandle(h, menu->current);
        } else {
            auto apply = [&](auto&& self, std::vector<QFMenuItem>& tree) -> void {
                for (size_t i = 0; i < tree.size();) {
                    const QFMenuOverride* o = overrideOf(tree[i].Key());
                    if (o && o->removed) {
                        tree.erase(tree.begin() + static_cast<ptrdiff_t>(i));
                        // The next item has moved into position i, so the index must not advance.
                        continue;
                    }
                    if (o) tree[i].text = o->text;
                    // Children are visited after their parent was kept; those of a removed item
                    // went with it.
                    self(self, tree[i].children);
                    ++i;
                }
            };
            apply(apply, menu->current);
            for (HMENU h : menu->handles)
                ApplyOverridesToHandle(h, menu->overrides);
        }
    }
}
