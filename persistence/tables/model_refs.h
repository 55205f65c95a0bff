// Models stored by the name they are loaded from (chunk 21) and, with their placement extent and
// flags, as extended references (chunk 20). Reading loads the models again; the query tables read
// only the names.
#pragma once

#include "api/wrappers/object_wrappers.h"
#include "persistence/container/stored_text.h"
#include "persistence/tables/obj_to_id.h"

namespace qornvis {

struct ModelLoadRef {
    ModelLoadRef() = default;
    // Loads the model at once (when the name may be loaded from stored data); the model stays
    // empty when it does not load.
    ModelLoadRef(const char* name, BYTE loadFlag1, BYTE loadFlag2, const char* secondName);

    // Read like CStrings; names read from a container share its string chunk.
    persistence::StoredText name;
    persistence::StoredText secondName;
    BYTE loadFlag1 = 1;
    BYTE loadFlag2 = 1;
    qvhModelWrapper model;
};

struct ModelLoadRefEx {
    ModelLoadRefEx() = default;
    // Loads the model and takes its bounding-box size as extent, (1, 1, 1) when it did not load.
    explicit ModelLoadRefEx(const char* name);

    ModelLoadRef ref;
    BYTE flag1 = 0;
    float extent[3] = {1.0f, 1.0f, 1.0f};
    BYTE flag2 = 1;
    BYTE flag3 = 1;
    uint32_t value = 0;
    qvhObjectWrapper object;
};

} // namespace qornvis

namespace persistence {

// Equal names are one entry, whatever the other fields.
struct ModelLoadRefST {
    bool operator()(const qornvis::ModelLoadRef& a, const qornvis::ModelLoadRef& b) const;
    static size_t Hash(const qornvis::ModelLoadRef& reference);
    static bool Equal(const qornvis::ModelLoadRef& a, const qornvis::ModelLoadRef& b);
    // The name's text stays where it is while the reference moves.
    static const char* Key(const qornvis::ModelLoadRef& reference) { return reference.name.GetString(); }
};

// By name, then by extent and the first, third and second flag: equal names with another
// placement are entries of their own.
struct ModelLoadRefExST {
    bool operator()(const qornvis::ModelLoadRefEx& a, const qornvis::ModelLoadRefEx& b) const;
    static size_t Hash(const qornvis::ModelLoadRefEx& reference);
    static bool Equal(const qornvis::ModelLoadRefEx& a, const qornvis::ModelLoadRefEx& b);
};

constexpr uint32_t kModelLoadRefRecordSize = 12;
constexpr uint32_t kModelLoadRefExRecordSize = 20;

class CModelLoadRefID : public CObjToID<unsigned short, qornvis::ModelLoadRef, ModelLoadRefST> {
public:
    uint32_t GetRecordSize() const override { return kModelLoadRefRecordSize; }

protected:
    void ToRecord(BYTE* out, IqpSaver* saver, const qornvis::ModelLoadRef& reference) override;
    qornvis::ModelLoadRef FromRecord(IqpLoader* loader, const BYTE* record) override;
};

class CModelLoadRefExID : public CObjToID<unsigned short, qornvis::ModelLoadRefEx, ModelLoadRefExST> {
public:
    uint32_t GetRecordSize() const override { return kModelLoadRefExRecordSize; }

protected:
    void ToRecord(BYTE* out, IqpSaver* saver, const qornvis::ModelLoadRefEx& reference) override;
    qornvis::ModelLoadRefEx FromRecord(IqpLoader* loader, const BYTE* record) override;
};

// The names only: nothing is loaded, extent and flags keep their defaults.
class CModelLoadRefIDQuery : public CModelLoadRefID {
protected:
    qornvis::ModelLoadRef FromRecord(IqpLoader* loader, const BYTE* record) override;
};

class CModelLoadRefExIDQuery : public CModelLoadRefExID {
protected:
    qornvis::ModelLoadRefEx FromRecord(IqpLoader* loader, const BYTE* record) override;
};

} // namespace persistence
