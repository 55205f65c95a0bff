// The materials the user remembered in the slots of each material pick button, kept for the whole
// application: one group per button (named by its dialog, control id and extra key), per group
// the entries of the slots. The list is read from a binary file next to the program (".qpmat")
// when it is made and written back when it goes; sections of the older ini form can be imported
// once.
//
// The file: records, each starting with a 32-bit type and a 32-bit reserved word, numbers 32-bit
// little-endian, texts a 32-bit length and that many bytes. 19 file header (version 2, group
// count), 18 group (entry count, dialog id, control id, extra key, description), 17 entry (id,
// name, preview name, named byte, blob size and bytes, preview size and bytes).
#pragma once

#include "platform/base/byte_view.h"
#include "platform/mfc/cstring.h"

#include <cstdint>
#include <set>
#include <string>
#include <tuple>
#include <vector>

struct QFCustomMaterialEntry {
    int32_t id = 0; // slot index 0 to 8
    bool named = false;
    CString name;                 // for LoadMaterial; empty for a carried material
    CString previewName;          // the name the material selector knows the material by
    std::vector<uint8_t> blob;    // MaterialRecordToBlob bytes; empty for a named slot
    std::vector<uint8_t> preview; // 64 x 64 ARGB pixels, row by row
    bool operator==(const QFCustomMaterialEntry&) const = default;
};

struct QFCustomMaterialGroup {
    uint32_t dialogId = 0;
    uint32_t controlId = 0;
    uint32_t extraKey = 0;
    CString description;
    std::vector<QFCustomMaterialEntry> entries; // in the order they were first stored
};

class CQFCustomMaterialList {
public:
    // Where the list lives. file: the list's file (empty: next to the program, named like it with
    // ".qpmat"); userFile: where it goes when that file cannot be written, and is read from first
    // once it exists (empty: the per-user data folder); ini: the older ini form (empty: next to
    // the program, ".ini").
    struct Files {
        std::string file;
        std::string userFile;
        std::string ini;
    };

    CQFCustomMaterialList();
    explicit CQFCustomMaterialList(Files files);
    ~CQFCustomMaterialList();
    CQFCustomMaterialList(const CQFCustomMaterialList&) = delete;
    CQFCustomMaterialList& operator=(const CQFCustomMaterialList&) = delete;

    // The group with these keys, or a new empty one with them (a copy either way).
    QFCustomMaterialGroup FindGroup(uint32_t controlId, uint32_t dialogId, uint32_t extraKey) const;
    // Replaces the group with the same keys (description and entries) or appends it.
    void StoreGroup(const QFCustomMaterialGroup& group);
    // The entry of that slot in that group, or a fresh entry with the slot's id.
    QFCustomMaterialEntry GetEntry(uint32_t controlId, uint32_t dialogId, uint32_t extraKey,
                                   int32_t slot) const;
    // Replaces the entry with the same id in its group, or appends it.
    void StoreEntry(uint32_t controlId, uint32_t dialogId, uint32_t extraKey,
                    const QFCustomMaterialEntry& entry);
    static void FreeEntryBuffers(QFCustomMaterialEntry& entry);
    void FreeAll();
    CString GetFilePath() const;

    // Reads the file; a missing, empty or damaged file gives what could be read before the damage.
    void Load();
    // Merges what changed in this run into the file as it is on disk now (so a second instance
    // loses nothing) and writes it atomically, to the per-user file when the first cannot be
    // written. A list that ends up without groups deletes the file. False when nothing could be
    // written; the changes are then kept for the next try.
    bool Save();
    // Imports the "[MATERIALS-...]" sections of the ini file; their keys are deleted once the
    // list was saved.
    void ImportIniMaterials();

    const std::vector<QFCustomMaterialGroup>& Groups() const { return groups_; }

    // The reader of the file's bytes: the groups and entries of every complete record up to the
    // first that breaks the format (a wrong version, a count or size beyond the file, more groups
    // or entries than announced, an entry before any group).
    static std::vector<QFCustomMaterialGroup> Parse(platform::base::ByteView bytes);
    static std::vector<uint8_t> Serialize(const std::vector<QFCustomMaterialGroup>& groups);
    // The ini form of binary values: two letters "A" to "P" per byte, low nibble first. False (and
    // nothing) for a letter outside the range; an odd last letter is left out.
    static bool DecodeIniBinary(const char* text, std::vector<uint8_t>& bytes);
    // The import from the ini text (the file's content) through the ini file's keys.
    void ImportIniText(const std::string& text);

private:
    using Key = std::tuple<uint32_t, uint32_t, uint32_t>;
    static Key KeyOf(const QFCustomMaterialGroup& group) {
        return {group.dialogId, group.controlId, group.extraKey};
    }
    QFCustomMaterialGroup* Find(const Key& key);
    std::string PathToRead() const;
    static bool WriteAtomically(const std::string& path, const std::vector<uint8_t>& bytes);

    std::vector<QFCustomMaterialGroup> groups_;
    CString path_; // empty: the default path
    std::string userFile_;
    std::string ini_;
    bool readFromUserFile_ = false;
    // What this run changed: group descriptions, and entries by group and id.
    std::set<Key> changedGroups_;
    std::set<std::tuple<uint32_t, uint32_t, uint32_t, int32_t>> changedEntries_;
};

// The application's list: made (and read) on the first request when the application has material
// support, saved and deleted when the application exits. Null without such an application.
CQFCustomMaterialList* GetCustomMaterialList();
