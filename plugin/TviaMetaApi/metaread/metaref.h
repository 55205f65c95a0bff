// References ("MOREF") and checksums ("MOCRC"), the custom-storage classes of the meta-object core.
//
// A reference keeps its target in "REFTRGPTR" (binary data): in memory the target's 8-byte node
// identity, in the written form the target's 4-byte position (from 1; 0 = none) in the pre-order list
// of the tree being written, both least significant byte first. The save hook writes positions into
// the copy that stands for the reference; the load hook turns positions of a parsed tree back into
// identities. Targets are found by a search for the identity that starts at the reference and widens
// outwards level by level.
//
// A checksum covers the subtree of its reference's target, or of its parent: the CRC-32 (IEEE 802.3)
// of the UTF-8 text of a walk in which each node adds its own text, numbers add "VAL" and reference and
// checksum nodes add nothing. It is computed before every save.
#pragma once

#include "plugin/TviaMetaApi/metaread/metabindata.h"
#include "plugin/TviaMetaApi/metaread/metacustomstorage.h"

#include <string>

inline constexpr char kRefTargetKey[] = "REFTRGPTR";
inline constexpr char kCrcTypeKey[] = "CRCTYPE";
inline constexpr char kCrcValueKey[] = "CRCVALUE";
inline constexpr char kCrcReferenceKey[] = "MOREF";
inline constexpr int32_t kCrcTypeCrc32 = 0;
// Levels the identity search goes up and down from the reference.
inline constexpr int32_t kRefSearchWindow = 1000;
inline constexpr char kCrcNumberText[] = "VAL";

class metaObjectRefC : public metaObjectCustomStorageC {
public:
    META_VIEW_CONSTRUCTORS(metaObjectRefC, metaObjectCustomStorageC)

    static mzComStringC tag() { return mzComStringC("MOREF"); }
    static mzComStringC targetKey() { return mzComStringC(kRefTargetKey); }

    mRefTargetPtrC getTargetPtr() const;
    // The nearest node with the stored identity, within 1000 levels up and down; null when none.
    metaTreePtrT getTarget() const;
    // The same within -abs(below) to above levels.
    metaTreePtrT getTarget(int32_t below, int32_t above) const;
    void setTarget(metaTreePtrT node);
    // The 4-byte written form.
    int32_t getStoredPosition() const;
    void setStoredPosition(int32_t position);

    int32_t load(metaTreePtrT root) override;
    metaTreePtrT save(metaTreePtrT root) override;
    int32_t beginSave(metaTreePtrT root) override;
    int32_t beginLoad(metaTreePtrT root) override;

private:
    // The one body of both begin hooks.
    int32_t beginPass(metaTreePtrT root);
};

class metaObjectCRCC : public metaObjectCustomStorageC {
public:
    META_VIEW_CONSTRUCTORS(metaObjectCRCC, metaObjectCustomStorageC)

    static mzComStringC tag() { return mzComStringC("MOCRC"); }

    // Computes and stores the checksum; 0 without node or target.
    int32_t beginSave(metaTreePtrT root) override;
    // 1 when CRCVALUE equals the checksum of the target now.
    int32_t verifyCrc() const;
    int32_t hasReference() const;
    // The "MOREF" child (created when missing), not owned.
    metaObjectRefC getReference() const;
    int32_t getCrcValue(int32_t& ok) const;
    void setCrcValue(int32_t value);
    void setCrcType(int32_t type);

    // The checksum's target: the reference's, else the parent; null when neither.
    metaTreePtrT target() const;
};

namespace meta_detail {
// The text the checksum is computed over, for the subtree of node.
std::u16string crcText(metaTreePtrT node);
// CRC-32 of the UTF-8 form of the text, as stored (a signed int).
int32_t crcOfText(std::u16string_view text);
// The identity search: from start (depth 0) within [lo, hi], nearest first.
metaTreePtrT findIdentity(metaTreePtrT start, uint64_t identity, int32_t lo, int32_t hi);
} // namespace meta_detail
