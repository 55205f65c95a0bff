/*
 * Keeps remembered materials in memory as groups keyed by dialog id, control id and extra key, and
 * moves them between a binary record file, a per-user fallback file and an older ini form. Load
 * fills groups_ through Parse; callers get copies from FindGroup or GetEntry and hand changes back
 * through StoreEntry or StoreGroup, which note what differs. Save parses the file again, lays the
 * noted changes over it and writes the result through Serialize and WriteAtomically. The ini
 * import takes the same store and save path. The application-wide list is made on demand, and its
 * destructor does the last save.
 */
#include "framework/controls/custom_material_list.h"

#include "framework/app/qf_winapp.h"
#include "platform/base/byte_cursor.h"
#include "platform/base/little_endian.h"
#include "platform/inflate/inflate.h"
#include "platform/win32/files.h"
#include "platform/win32/modules.h"
#include "platform/win32/profile.h"
#include "platform/win32/shell_folders.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Parse compares these three record types and Serialize writes them, so changing a value makes
// existing files unreadable.
constexpr uint32_t kFileHeader = 19;
constexpr uint32_t kGroupRecord = 18;
constexpr uint32_t kEntryRecord = 17;
// The version Serialize writes; Parse also accepts version 1 and reads it with the same layout.
constexpr uint32_t kVersion = 2;
// The size of one preview: 64 x 64 pixels of 4 bytes are 16384 bytes.
constexpr size_t kPreviewSize = 16384;
// A list file is a few hundred kilobytes at most; a larger one is not read into memory.
constexpr uint64_t kLargestFile = 64u << 20;
// The ini form keeps at most this many characters per value.
constexpr DWORD kIniValueLength = 2000;

// The program file named with another extension (the extension is what follows the last "." of
// the file name part): the application's program when there is one (whose path tests set), else
// the process's.
std::string ProgramFileWith(const char* extension) {
    if (CQFWinApp* app = GetQFApp()) {
        CString folder;
        app->GetModuleFolder(folder);
        if (!folder.IsEmpty())
            return std::string(static_cast<LPCSTR>(folder)) + "/" + app->GetAppBaseName() + extension;
    }
    char program[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameA(nullptr, program, MAX_PATH);
    std::string path(program, length);
    const size_t slash = path.find_last_of("\\/");
    const size_t dot = path.rfind('.');
    // The dot counts only behind the last slash, so "C:\tools\app.exe" is cut to "C:\tools\app",
    // while "C:\tools.v2\app" keeps the dot of its folder.
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) path.resize(dot);
    return path + extension;
}

// An empty result means there is no per-user file; PathToRead and Save both test for that before
// they use the path.
std::string UserFileDefault() {
    CQFWinApp* app = GetQFApp();
    if (!app) return {};
    CString folder;
    app->GetUserDataFolder(folder, CSIDL_APPDATA, 0, 0);
    if (folder.IsEmpty()) return {};
    return std::string(static_cast<LPCSTR>(folder)) + "/" + app->GetAppBaseName() + ".qpmat";
}

bool ReadText(platform::base::ByteCursor& in, CString& text) {
    uint32_t length = 0;
    // The length comes from the file, so Has checks it against the bytes left before Here() is
    // read. The text has no terminator in the file, which is why the CString is built with an
    // explicit length.
    if (!in.U32(&length) || !in.Has(length)) return false;
    text = CString(reinterpret_cast<const char*>(in.Here()), static_cast<int>(length));
    return in.Skip(length);
}

bool ReadBytes(platform::base::ByteCursor& in, std::vector<uint8_t>& bytes) {
    uint32_t size = 0;
    if (!in.U32(&size) || !in.Has(size)) return false;
    bytes.assign(in.Here(), in.Here() + size);
    return in.Skip(size);
}

// The counterpart of ReadBytes and ReadText: a 32-bit size, then the bytes. An empty buffer is
// written as the size 0 alone.
void PutBytes(std::vector<uint8_t>& out, const uint8_t* data, size_t size) {
    platform::base::AppendU32(out, static_cast<uint32_t>(size));
    out.insert(out.end(), data, data + size);
}
void PutText(std::vector<uint8_t>& out, const CString& text) {
    PutBytes(out, reinterpret_cast<const uint8_t*>(static_cast<LPCSTR>(text)),
             static_cast<size_t>(text.GetLength()));
}

// On failure bytes is empty and the result false; an empty file is a success without bytes, so
// callers that care must test both.
bool ReadFileBytes(const std::string& path, std::vector<uint8_t>& bytes) {
    bytes.clear();
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER size{};
    bool ok = GetFileSizeEx(file, &size) && size.QuadPart >= 0 &&
              static_cast<uint64_t>(size.QuadPart) <= kLargestFile;
    if (ok) {
        bytes.resize(static_cast<size_t>(size.QuadPart));
        DWORD read = 0;
        // An empty file skips ReadFile. For others a short read counts as a failure, so a partly
        // filled buffer never reaches the parser. The kLargestFile limit also keeps the size
        // within the DWORD passed here.
        ok = bytes.empty() ||
             (ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) &&
              read == bytes.size());
    }
    CloseHandle(file);
    if (!ok) bytes.clear();
    return ok;
}

bool FileExists(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    // A directory of that name does not count as a file.
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string IniValue(const std::string& section, const char* key, const std::string& ini) {
    // One character more than the limit leaves room for the terminator, which the returned length
    // does not include. A missing key gives an empty string.
    std::string value(kIniValueLength + 1, '\0');
    const DWORD length = GetPrivateProfileStringA(section.c_str(), key, "", value.data(),
                                                  static_cast<DWORD>(value.size()), ini.c_str());
    value.resize(std::min<size_t>(length, kIniValueLength));
    return value;
}

// atol of the characters [from, from + 10) of a section name, as far as the name reaches.
uint32_t KeyField(const std::string& section, size_t from) {
    // substr throws when the start lies beyond the end, so a section name too short for this field
    // gives 0 instead.
    if (from >= section.size()) return 0;
    return static_cast<uint32_t>(std::atol(section.substr(from, 10).c_str()));
}

// Holds the application's list until the application's exit step.
class ListHolder final : public CQFCleaner {
public:
    // Deleting the list runs its destructor, which saves. The pointer is cleared so that a later
    // request would make a new list rather than return the deleted one.
    void Cleanup() override {
        if (CQFWinApp* app = GetQFApp()) app->UnregisterCleaner(this);
        delete list;
        list = nullptr;
    }
    CQFCustomMaterialList* list = nullptr;
};

// The application is given this object's address as a cleaner, so the holder has to outlive the
// registration; a function-local static does.
ListHolder& Holder() {
    static ListHolder holder;
    return holder;
}

} // namespace

CQFCustomMaterialList* GetCustomMaterialList() {
    CQFWinApp* app = GetQFApp();
    if (!app || !app->HasMaterialSupport()) return nullptr;
    ListHolder& holder = Holder();
    if (!holder.list) {
        holder.list = new CQFCustomMaterialList;
        // Registration goes with creation, so the holder is registered once per list and Cleanup
        // undoes it.
        app->RegisterCleaner(&holder);
    }
    return holder.list;
}

CQFCustomMaterialList::CQFCustomMaterialList() : CQFCustomMaterialList(Files{}) {}

// The per-user default applies when both file and userFile are empty. A list made for an explicit
// file without a userFile has no fallback and stays with that file. The paths must be set before
// Load runs, since it picks the file from them.
CQFCustomMaterialList::CQFCustomMaterialList(Files files)
    : path_(files.file.c_str()),
      userFile_(files.file.empty() && files.userFile.empty() ? UserFileDefault() : files.userFile),
      ini_(files.ini.empty() ? ProgramFileWith(".ini") : files.ini) {
    Load();
}

CQFCustomMaterialList::~CQFCustomMaterialList() {
    // Save must come before FreeAll because it takes the changes from groups_. Its result is
    // dropped here, so a caller that needs to know whether the changes were written has to call
    // Save itself first.
    Save();
    FreeAll();
}

CString CQFCustomMaterialList::GetFilePath() const {
    if (!path_.IsEmpty()) return path_;
    return CString(ProgramFileWith(".qpmat").c_str());
}

// The pointer goes into groups_ and is invalid once a group is appended.
QFCustomMaterialGroup* CQFCustomMaterialList::Find(const Key& key) {
    for (QFCustomMaterialGroup& group : groups_)
        if (KeyOf(group) == key) return &group;
    return nullptr;
}

// The parameters come as control id, then dialog id, while Key starts with the dialog id. All are
// plain 32-bit numbers, so the compiler does not notice a swap.
QFCustomMaterialGroup CQFCustomMaterialList::FindGroup(uint32_t controlId, uint32_t dialogId,
                                                       uint32_t extraKey) const {
    for (const QFCustomMaterialGroup& group : groups_)
        if (KeyOf(group) == Key{dialogId, controlId, extraKey}) return group;
    // The fresh group is not added to groups_; it enters the list when the caller passes it to
    // StoreGroup.
    QFCustomMaterialGroup fresh;
    fresh.dialogId = dialogId;
    fresh.controlId = controlId;
    fresh.extraKey = extraKey;
    return fresh;
}

// Notes the differences between the stored group and the new one, then replaces it. The comparison
// has to come first, as the assignment overwrites the old state. If slots 0 and 1 are passed and
// only slot 1 differs, only slot 1 is noted; storing identical content notes nothing.
void CQFCustomMaterialList::StoreGroup(const QFCustomMaterialGroup& group) {
    const Key key = KeyOf(group);
    QFCustomMaterialGroup* existing = Find(key);
    if (!existing || existing->description != group.description) changedGroups_.insert(key);
    for (const QFCustomMaterialEntry& entry : group.entries) {
        const QFCustomMaterialEntry* old = nullptr;
        if (existing)
            for (const QFCustomMaterialEntry& e : existing->entries)
                if (e.id == entry.id) old = &e;
        // The comparison covers all fields, including the blob and preview bytes. In a new group
        // there is no old entry, so each entry is noted.
        if (!old || !(*old == entry))
            changedEntries_.insert({group.dialogId, group.controlId, group.extraKey, entry.id});
    }
    if (existing) {
        *existing = group;
    } else {
        groups_.push_back(group);
    }
}

QFCustomMaterialEntry CQFCustomMaterialList::GetEntry(uint32_t controlId, uint32_t dialogId,
                                                      uint32_t extraKey, int32_t slot) const {
    for (const QFCustomMaterialGroup& group : groups_) {
        if (KeyOf(group) != Key{dialogId, controlId, extraKey}) continue;
        for (const QFCustomMaterialEntry& entry : group.entries)
            if (entry.id == slot) return entry;
    }
    QFCustomMaterialEntry fresh;
    fresh.id = slot;
    return fresh;
}

void CQFCustomMaterialList::StoreEntry(uint32_t controlId, uint32_t dialogId, uint32_t extraKey,
                                       const QFCustomMaterialEntry& entry) {
    // The change is made on a copy. Editing the stored group directly would leave StoreGroup
    // nothing to compare with, and Save would then miss the change.
    QFCustomMaterialGroup group = FindGroup(controlId, dialogId, extraKey);
    auto same = std::find_if(group.entries.begin(), group.entries.end(),
                             [&](const QFCustomMaterialEntry& e) { return e.id == entry.id; });
    if (same != group.entries.end()) {
        *same = entry;
    } else {
        group.entries.push_back(entry);
    }
    StoreGroup(group);
}

void CQFCustomMaterialList::FreeEntryBuffers(QFCustomMaterialEntry& entry) {
    entry.blob = {};
    entry.preview = {};
}

void CQFCustomMaterialList::FreeAll() {
    groups_.clear();
}

std::string CQFCustomMaterialList::PathToRead() const {
    // Once the per-user file exists it wins over the main file, even when the main file is there
    // too.
    if (!userFile_.empty() && FileExists(userFile_)) return userFile_;
    return static_cast<LPCSTR>(GetFilePath());
}

std::vector<QFCustomMaterialGroup> CQFCustomMaterialList::Parse(platform::base::ByteView bytes) {
    std::vector<QFCustomMaterialGroup> groups;
    platform::base::ByteCursor in(bytes.Data(), bytes.Size());
    uint32_t groupCount = 0;
    uint32_t entryCount = 0;
    bool header = false;
    // Each record needs 8 bytes for its type and reserved word; a shorter rest ends the reading.
    while (in.Remaining() >= 8) {
        const uint32_t type = in.U32();
        in.Skip(4); // reserved
        if (type == kFileHeader) {
            uint32_t version = 0;
            // The header must come before groups and may appear once. The first group count read
            // limits how many group records are accepted.
            if (header || !in.U32(&version) || (version != 1 && version != 2) || !in.U32(&groupCount)) break;
            header = true;
        } else if (type == kGroupRecord) {
            QFCustomMaterialGroup group;
            // The conditions read the fields in file order, so their sequence is the format. A
            // group cut off in the middle is not added. entryCount now belongs to this group and
            // limits the entries that follow: with a count of 2, a third entry record ends the
            // reading.
            if (!header || groups.size() >= groupCount || !in.U32(&entryCount) || !in.U32(&group.dialogId) ||
                !in.U32(&group.controlId) || !in.U32(&group.extraKey) || !ReadText(in, group.description))
                break;
            groups.push_back(std::move(group));
        } else if (type == kEntryRecord) {
            // An entry carries no keys of its own; it belongs to the last group read.
            if (groups.empty() || groups.back().entries.size() >= entryCount) break;
            QFCustomMaterialEntry entry;
            uint8_t named = 0;
            if (!in.I32(&entry.id) || !ReadText(in, entry.name) || !ReadText(in, entry.previewName) ||
                !in.U8(&named) || !ReadBytes(in, entry.blob) || !ReadBytes(in, entry.preview))
                break;
            entry.named = named != 0;
            groups.back().entries.push_back(std::move(entry));
        }
    }
    return groups;
}

// Writes the fields in exactly the order Parse reads them, with each count ahead of its records.
// An empty list takes 16 bytes; one group without description or entries adds 28, which makes 44.
std::vector<uint8_t> CQFCustomMaterialList::Serialize(const std::vector<QFCustomMaterialGroup>& groups) {
    std::vector<uint8_t> out;
    platform::base::AppendU32(out, kFileHeader);
    platform::base::AppendU32(out, 0);
    platform::base::AppendU32(out, kVersion);
    platform::base::AppendU32(out, static_cast<uint32_t>(groups.size()));
    for (const QFCustomMaterialGroup& group : groups) {
        platform::base::AppendU32(out, kGroupRecord);
        platform::base::AppendU32(out, 0);
        platform::base::AppendU32(out, static_cast<uint32_t>(group.entries.size()));
        platform::base::AppendU32(out, group.dialogId);
        platform::base::AppendU32(out, group.controlId);
        platform::base::AppendU32(out, group.extraKey);
        PutText(out, group.description);
        for (const QFCustomMaterialEntry& entry : group.entries) {
            platform::base::AppendU32(out, kEntryRecord);
            platform::base::AppendU32(out, 0);
            platform::base::AppendU32(out, static_cast<uint32_t>(entry.id));
            PutText(out, entry.name);
            PutText(out, entry.previewName);
            out.push_back(entry.named ? 1 : 0);
            PutBytes(out, entry.blob.data(), entry.blob.size());
            PutBytes(out, entry.preview.data(), entry.preview.size());
        }
    }
    return out;
}

void CQFCustomMaterialList::Load() {
    const std::string path = PathToRead();
    // Save uses this flag to write back to the file that was read.
    readFromUserFile_ = !userFile_.empty() && path == userFile_;
    std::vector<uint8_t> bytes;
    // groups_ stays as it was when nothing can be read, so a reload that must not keep old content
    // calls FreeAll first.
    if (!ReadFileBytes(path, bytes) || bytes.empty()) return;
    groups_ = Parse(platform::base::ByteView(bytes.data(), bytes.size()));
}

bool CQFCustomMaterialList::WriteAtomically(const std::string& path, const std::vector<uint8_t>& bytes) {
    // The new content goes to a neighbouring file that replaces the target once it is complete, so
    // a failed write leaves the old file in place.
    const std::string temporary = path + ".new";
    HANDLE file = CreateFileA(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    bool ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
              written == bytes.size() && FlushFileBuffers(file);
    // CloseHandle stands first so that it runs even when the write has failed.
    ok = CloseHandle(file) && ok;
    if (!ok || !MoveFileExA(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        DeleteFileA(temporary.c_str());
        return false;
    }
    return true;
}

bool CQFCustomMaterialList::Save() {
    const bool changed = !changedGroups_.empty() || !changedEntries_.empty();
    const std::string path = readFromUserFile_ ? userFile_ : std::string(static_cast<LPCSTR>(GetFilePath()));
    // What another instance wrote since this one read the file stays; this run's changes go over it.
    std::vector<uint8_t> onDisk;
    ReadFileBytes(path, onDisk);
    std::vector<QFCustomMaterialGroup> merged = Parse(platform::base::ByteView(onDisk.data(), onDisk.size()));
    // Finds or adds the merged group with the same keys. The reference goes into merged and may
    // dangle after the next addition, so it is fetched again for each use.
    auto groupOf = [&merged](const QFCustomMaterialGroup& mine) -> QFCustomMaterialGroup& {
        for (QFCustomMaterialGroup& group : merged)
            if (KeyOf(group) == KeyOf(mine)) return group;
        QFCustomMaterialGroup fresh = mine;
        // A group new to the file starts without entries; the loop below adds those noted as
        // changed.
        fresh.entries.clear();
        return merged.emplace_back(std::move(fresh));
    };
    for (const QFCustomMaterialGroup& mine : groups_) {
        const Key key = KeyOf(mine);
        if (changedGroups_.count(key)) groupOf(mine).description = mine.description;
        for (const QFCustomMaterialEntry& entry : mine.entries) {
            // Unchanged entries are passed over, because this run's copy may be older than the
            // file's. If another instance wrote slot 3 and this one changed slot 1, the result
            // holds both.
            if (!changedEntries_.count({mine.dialogId, mine.controlId, mine.extraKey, entry.id})) continue;
            QFCustomMaterialGroup& target = groupOf(mine);
            auto same = std::find_if(target.entries.begin(), target.entries.end(),
                                     [&](const QFCustomMaterialEntry& e) { return e.id == entry.id; });
            if (same != target.entries.end()) {
                *same = entry;
            } else {
                target.entries.push_back(entry);
            }
        }
    }
    bool saved = false;
    if (merged.empty()) {
        saved = !FileExists(path) || DeleteFileA(path.c_str());
    } else if (!changed) {
        saved = true;
    } else {
        const std::vector<uint8_t> bytes = Serialize(merged);
        saved = WriteAtomically(path, bytes);
        // After a successful fallback the flag makes later saves go to the per-user file too.
        if (!saved && !readFromUserFile_ && !userFile_.empty() && WriteAtomically(userFile_, bytes)) {
            saved = true;
            readFromUserFile_ = true;
        }
    }
    if (!saved) return false;
    // The list takes over the merged state, including what other instances wrote. The change notes
    // are dropped only now, after the write succeeded.
    groups_ = std::move(merged);
    changedGroups_.clear();
    changedEntries_.clear();
    return true;
}

bool CQFCustomMaterialList::DecodeIniBinary(const char* text, std::vector<uint8_t>& bytes) {
    bytes.clear();
    const size_t length = text ? std::strlen(text) : 0;
    bytes.reserve(length / 2);
    // Takes letters in pairs, the first being the low nibble: "BA" gives 0x01 and "AB" gives 0x10.
    // Null or empty text succeeds with no bytes, so callers that need content test for it.
    for (size_t i = 0; i + 1 < length; i += 2) {
        const char low = text[i];
        const char high = text[i + 1];
        if (low < 'A' || low > 'P' || high < 'A' || high > 'P') {
            bytes.clear();
            return false;
        }
        bytes.push_back(static_cast<uint8_t>((low - 'A') | (high - 'A') << 4));
    }
    return true;
}

void CQFCustomMaterialList::ImportIniMaterials() {
    std::vector<uint8_t> bytes;
    if (!ReadFileBytes(ini_, bytes)) return;
    ImportIniText(std::string(bytes.begin(), bytes.end()));
}

// The text serves to find the section names; the values are read through the profile functions
// from ini_, so both must be the same file.
void CQFCustomMaterialList::ImportIniText(const std::string& text) {
    static const char* const kSlotKeys[] = {"MATERIAL%02d", "MATERIALID%02d", "MATERIALPREVIEW%02d",
                                            "MATERIALNAME%02d"};
    std::vector<std::pair<std::string, std::string>> imported; // (section, key), deleted once saved
    for (size_t at = text.find("[MATERIALS-"); at != std::string::npos;
         at = text.find("[MATERIALS-", at + 1)) {
        const size_t end = text.find(']', at + 1);
        if (end == std::string::npos) break;
        const std::string section = text.substr(at + 1, end - at - 1);
        // "MATERIALS-" fills positions 0 to 9, then come fields of ten characters with one
        // separator between them, at 10, 21 and 32. "MATERIALS-0000000123-0000000456-0000000007"
        // gives dialog 123, control 456 and extra key 7.
        QFCustomMaterialGroup group =
            FindGroup(KeyField(section, 21), KeyField(section, 10), KeyField(section, 32));
        group.description = IniValue(section, "Description", ini_).c_str();
        imported.emplace_back(section, "Description");
        // Stored before the slots are read, so a section whose slots are all empty still keeps its
        // description.
        StoreGroup(group);
        for (int n = 0; n <= 9; ++n) {
            std::string values[4];
            bool any = false;
            for (int k = 0; k < 4; ++k) {
                char key[32];
                std::snprintf(key, sizeof key, kSlotKeys[k], n);
                values[k] = IniValue(section, key, ini_);
                any = any || !values[k].empty();
                imported.emplace_back(section, key);
            }
            if (!any) continue;
            QFCustomMaterialEntry entry;
            entry.id = n;
            DecodeIniBinary(values[0].c_str(), entry.blob); // an undecodable blob leaves the slot empty
            entry.name = values[1].c_str();
            entry.named = !values[1].empty();
            std::vector<uint8_t> packed;
            std::vector<uint8_t> preview;
            // The limit is one byte above the preview size so that an overlong preview shows in
            // the size test: 16384 bytes pass, 16385 do not. A preview that fails any step is left
            // empty and the rest of the slot is still imported.
            if (DecodeIniBinary(values[2].c_str(), packed) && !packed.empty() &&
                platform::inflate::Inflate(platform::base::ByteView(packed.data(), packed.size()),
                                           platform::inflate::Format::kZlib, kPreviewSize + 1,
                                           &preview) == platform::inflate::Inflated::kEnd &&
                preview.size() <= kPreviewSize)
                entry.preview = std::move(preview);
            entry.previewName = values[3].c_str();
            StoreEntry(group.controlId, group.dialogId, group.extraKey, entry);
        }
    }
    if (!Save()) return; // the ini keys stay until their content is in the list's file
    // A null value makes WritePrivateProfileStringA delete the key.
    for (const auto& [section, key] : imported)
        WritePrivateProfileStringA(section.c_str(), key.c_str(), nullptr, ini_.c_str());
    FreeAll();
    Load();
}

namespace {
// Initialising this constant registers the two functions at program start. The list made here is
// separate from the one GetCustomMaterialList holds: its caller owns it and gives it back through
// deleteCustomMaterials, which also saves it.
const bool kCustomMaterialsMaker = [] {
    framework::app::Makers().customMaterials = [] { return new CQFCustomMaterialList; };
    framework::app::Makers().deleteCustomMaterials = [](CQFCustomMaterialList* list) { delete list; };
    return true;
}();
} // namespace
