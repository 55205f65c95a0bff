// The machinery of one export run: the exporter that walks the chosen nodes and copies objects,
// and the reference context that decides, for each reference a copied chunk holds, whether it
// stays or whether the item it names is copied too and the reference rewritten.
#pragma once

#include "converter/dbui/db_export.h"
#include "persistence/container/loader.h"
#include "persistence/container/saver.h"

#include <cstdint>
#include <map>
#include <string>
#include <unordered_set>
#include <vector>

namespace persistence {
class CQDBLoader;
class CQDBSaver;
} // namespace persistence

// The GUID of link chunks, as the 16 bytes they start with.
inline constexpr uint8_t kLinkChunkSignature[16] = {0x56, 0x72, 0xd4, 0xcb, 0x10, 0x2c, 0x24, 0x4c,
                                                    0x93, 0x75, 0x81, 0x3d, 0xab, 0x16, 0x08, 0x0a};
constexpr uint32_t kLinkChunkHeaderSize = 24;
constexpr uint32_t kModelLoadRefsChunk = 496;

constexpr uint32_t kTextureCategory = 6;
constexpr uint32_t kMaterialCategory = 29;
constexpr uint32_t kHiddenObjectsCategory = 31;

// Reference types of ExportReferenceContext::RemapReference.
constexpr int32_t kObjectTextureReference = 5;
constexpr int32_t kTextureReference = 6;
constexpr int32_t kMaterialReference = 7;

// True when the data starts with the link signature and holds both string ids.
bool IsLinkChunk(const uint8_t* data, uint32_t size);
// The two texts of a link chunk through the object's strings; false for data that is no link
// chunk or a string id the loader does not know.
bool ReadLinkChunk(const uint8_t* data, uint32_t size, CQORNLoaderInterface& loader, CString& referenceText,
                   CString& secondText);
// Puts the string ids the saver gives the two texts into a link chunk (bytes 16-19 and 20-23).
bool WriteLinkChunk(const CString& secondText, const CString& referenceText, uint8_t* data, uint32_t size,
                    CQORNSaverInterface& saver);
// The model load reference texts of a chunk-496 container (tables 20 and 21), every non-empty one
// appended to texts; false when the data does not open as a container.
bool CollectModelLoadRefs(const uint8_t* data, uint32_t size, std::vector<CString>& texts);

class CDBExporter;

class ExportReferenceContext {
public:
    using DBObjID = CQDBDatabase::DBObjID;
    using Item = CQDBDatabase::HierObjInfoItem;

    ExportReferenceContext(CQDBDatabase* source, CQDBDatabase* target, CQDBDatabase* cache,
                           std::vector<uint32_t> standardDbIds, bool exportReferenced);

    // True for a text that is no node reference, or one into a standard database. item gets the
    // parse (node flag 0); a text without the "*0;" start leaves it zero with node flag 1.
    bool IsKeptReference(const char* text, Item& item) const;
    // True when newText names a copy of the referenced item in the target.
    bool RemapReference(int32_t type, const CString& text, CString& newText);
    bool GetImportRoot(int32_t type, DBObjID& root);

    // Whether the target may hold an object with the GUID: false only when it surely does not (the
    // GUIDs of its objects are read once; those of objects the run adds are noted).
    bool TargetMayHaveObject(const GUID& guid);
    void NoteTargetObject(const GUID& guid);

    // Everything the context learnt since mark is forgotten (the target rolled those writes back).
    size_t Mark() const { return journal_.size(); }
    void RollBackTo(size_t mark, int level);
    void SetLevel(int level) { level_ = level; }
    int level() const { return level_; }

    // References that stay pointing outside the target (their item could not be copied).
    uint32_t unresolved = 0;

    CQDBDatabase* source;
    CQDBDatabase* target;
    CQDBDatabase* cache;
    std::vector<uint32_t> standardDbIds;
    bool exportReferenced;

private:
    struct Root {
        DBObjID id;
        bool known = false;
        int level = 0; // the transaction level it became known at
    };
    bool Resolve(const Item& parsed, Item& item);
    bool CopyItem(int32_t type, Item& item, const DBObjID& root, DBObjID& copy);

    std::map<std::string, DBObjID> copies_; // GUID text -> copy in the target
    std::unordered_set<std::string> targetGuids_;
    bool targetGuidsRead_ = false;
    std::vector<std::string> journal_; // GUID texts in the order they were added to copies_
    Root materialRoot_, textureRoot_;
    int level_ = 0;
};

// A string of the resource chain; empty when there is none.
CString LoadExportString(UINT id);

// Shows string 56011 once per program run.
void ShowObjectTextureMessageOnce();
namespace dbexport::testing {
void ResetObjectTextureMessage();
}

class CDBExportProgressDlg;

class CDBExporter {
public:
    using DBObjID = CQDBDatabase::DBObjID;
    using Item = CQDBDatabase::HierObjInfoItem;

    CDBExporter(CQDBDatabase* source, CQDBDatabase* target, ExportReferenceContext& context,
                bool copyProperties);
    ~CDBExporter();
    CDBExporter(const CDBExporter&) = delete;
    CDBExporter& operator=(const CDBExporter&) = delete;

    bool ExportItem(const CString& rootRef, const CString& itemRef, const ExportSettings& settings);
    bool ExportNodeContents(uint32_t category, const DBObjID& sourceNode, const DBObjID& targetParent,
                            bool newGuids);
    // One object with everything it needs, as one transaction of the target: whole or not at all.
    bool ExportObject(Item& sourceItem, const DBObjID& targetParent, bool countIt, DBObjID* outNewId);
    bool ExportCollectedReferences();
    void StepProgress();

    uint32_t count = 0;
    uint32_t failures = 0;
    // Collected references that were not exported.
    uint32_t unresolved = 0;

private:
    bool ExportObjectBody(Item& sourceItem, const DBObjID& targetParent, DBObjID* outNewId);
    bool WriteMainChunk(const Item& sourceItem, const DBObjID& copy, const uint8_t* data, uint32_t size);
    bool WriteLinkChunkCopy(const Item& sourceItem, const DBObjID& copy, const uint8_t* data, uint32_t size);
    bool WriteUnchanged(const Item& sourceItem, const DBObjID& copy, uint32_t chunkId, const uint8_t* data,
                        uint32_t size);
    bool HiddenRoot(DBObjID& root);
    bool FindRoot(uint32_t category, DBObjID& root);
    bool IsHiddenRoot(const DBObjID& node) const;
    bool CopyModelFile(const CString& reference, Item& copy);
    // A transaction level of the target around one object; End commits it or rolls it back with
    // everything the run learnt inside it.
    bool Begin();
    void End(bool commit, size_t mark, size_t collectedMark);

    CQDBDatabase* source_;
    CQDBDatabase* target_;
    ExportReferenceContext& context_;
    bool copyProperties_;
    std::vector<Item> collected_;
    DBObjID hiddenRoot_{};
    bool hiddenRootKnown_ = false;
    int hiddenRootLevel_ = 0;
    // The hidden-objects root of the collected references, looked up on its own.
    DBObjID collectedRoot_{};
    bool collectedRootKnown_ = false;
    int collectedRootLevel_ = 0;
    CDBExportProgressDlg* progress_ = nullptr;
};
