/*
 * Splits the bytes of a P3D file into records and sub-records, takes their payloads apart and
 * writes them back. The two Next methods walk a byte range; a Parse function then decodes one
 * payload, and its Append partner writes the fields in the same order. Sizes and counts from the
 * file are held against the bytes that remain before they are used, and most parsers answer false
 * when they do not fit. Where a payload's size is not known beforehand, BeginP3DRecord leaves a
 * gap that EndP3DRecord fills. Texture and background names are views of the input, so the input
 * has to outlive them.
 */
#include "formats/p3d/p3d_records.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

constexpr size_t kMaxPayload = std::numeric_limits<DWORD>::max();

// Caps instead of wrapping: a size of 4294967296 gives 4294967295, where a bare cast would give 0.
DWORD Size32(size_t size) {
    return static_cast<DWORD>(std::min(size, kMaxPayload));
}

} // namespace

// --- Walking.

bool P3DRecordReader::Next(P3DRecord* record) {
    // False means either the end or damage; damaged_ tells them apart, and once set it stops every
    // later call.
    if (cursor_.AtEnd() || damaged_) return false;
    const size_t offset = cursor_.Offset();
    // Reading goes through a copy, so a cut header or a size beyond the range leaves cursor_ at
    // the start of the damaged record and *record untouched.
    P3DCursor c = cursor_;
    DWORD type = 0, size = 0;
    P3DCursor payload;
    if (!c.U32(&type) || !c.U32(&size) || !c.Sub(size, &payload)) {
        damaged_ = true;
        return false;
    }
    cursor_ = c;
    record->type = type;
    // The offset is that of the record's header, not of its payload.
    record->offset = offset;
    record->payload = payload;
    return true;
}

bool P3DSubRecordReader::Next(P3DSubRecord* subRecord) {
    if (cursor_.AtEnd() || damaged_) return false;
    const size_t offset = cursor_.Offset();
    P3DCursor c = cursor_;
    DWORD type = 0, size = 0, model = 0;
    P3DCursor data;
    // The size counts only the data, not the three header words: a size of 20 moves the walk on by
    // 12 + 20 = 32 bytes.
    if (!c.U32(&type) || !c.U32(&size) || !c.U32(&model) || !c.Sub(size, &data)) {
        damaged_ = true;
        return false;
    }
    cursor_ = c;
    subRecord->type = type;
    subRecord->model = model;
    subRecord->offset = offset;
    subRecord->data = data;
    return true;
}

// --- Writing records.

size_t BeginP3DRecord(P3DByteBuffer& out, DWORD type) {
    // An offset, not a pointer, is handed back because the buffer may move as it grows. The zero
    // after the type holds the place of the size until EndP3DRecord is called with this offset.
    const size_t offset = out.Size();
    out.Append32(type);
    out.Append32(0);
    return offset;
}

bool EndP3DRecord(P3DByteBuffer& out, size_t offset) {
    // The header is not part of the size. With an 8-byte header at offset 100 and the buffer now
    // 130 long, 22 is written at offset 104. If the payload is too large for a DWORD, the size
    // field keeps its zero.
    const size_t payload = out.Size() - offset - kP3DRecordHeaderSize;
    if (payload > kMaxPayload) return false;
    out.Patch32(offset + 4, static_cast<DWORD>(payload));
    return true;
}

void AppendP3DRecord(P3DByteBuffer& out, DWORD type, const void* payload, size_t size) {
    out.Append32(type);
    out.Append32(Size32(size));
    out.Append(payload, size);
}

void AppendP3DSubRecord(P3DByteBuffer& out, DWORD type, DWORD model, const void* data, size_t size) {
    out.Append32(type);
    out.Append32(Size32(size));
    out.Append32(model);
    out.Append(data, size);
}

// --- Meshes.

P3DInstance P3DMeshRecord::Instance(DWORD index) const {
    P3DInstance instance;
    P3DCursor c = instances;
    // Steps by the size stored in the record, so wider instances still line up: with 80 bytes
    // each, index 2 starts at byte 160. When the skip fails, the default instance is returned.
    if (!c.Skip(static_cast<size_t>(index) * instanceSize)) return instance;
    c.U32(&instance.objectSlot);
    c.U32(&instance.materialArray);
    c.F32s(instance.world, 16);
    if (instanceSize > kP3DInstanceSize) c.U32(&instance.lightSet);
    return instance;
}

// Three layouts share one result. The legacy one has the geometry before the instance count; the
// two others have the instances first and the geometry last, and only RecMesh states the instance
// size itself. *mesh is written only when everything fitted, so a refused record leaves it as it
// was.
bool ParseP3DMeshRecord(DWORD type, P3DCursor payload, P3DMeshRecord* mesh) {
    P3DCursor c = payload;
    DWORD geometrySize = 0, count = 0, size = static_cast<DWORD>(kP3DInstanceSize);
    P3DCursor geometry, instances;
    // Captured by reference, so it uses the count and size read just before the call. Dividing the
    // remaining bytes avoids a product that could overflow with a huge count. The size is never
    // zero here: it is either the default or, for RecMesh, already tested against the minimum.
    auto takeInstances = [&] {
        // Instances wider than 76 bytes carry nothing more that a reader uses.
        return count <= c.Remaining() / size && c.Sub(static_cast<size_t>(count) * size, &instances);
    };
    switch (type) {
    case RecLegacyMesh:
        if (!c.U32(&geometrySize) || !c.Sub(geometrySize, &geometry) || !c.U32(&count) || !takeInstances())
            return false;
        break;
    case RecMeshV1:
        if (!c.U32(&geometrySize) || !c.U32(&count) || !takeInstances() || !c.Sub(geometrySize, &geometry))
            return false;
        break;
    case RecMesh:
        if (!c.U32(&geometrySize) || !c.U32(&count) || !c.U32(&size) || size < kP3DInstanceSize ||
            !takeInstances() || !c.Sub(geometrySize, &geometry))
            return false;
        break;
    default:
        return false;
    }
    mesh->type = type;
    mesh->instanceCount = count;
    mesh->instanceSize = size;
    mesh->instances = instances;
    mesh->geometry = geometry;
    return true;
}

namespace {

void AppendInstance(P3DByteBuffer& out, const P3DInstance& instance, DWORD size) {
    out.Append32(instance.objectSlot);
    out.Append32(instance.materialArray);
    out.AppendFloats(instance.world, 16);
    // A size above the basic one must leave room for the light set, as the zero count is an
    // unsigned difference. A size of 96 gives 76 basic bytes, 4 for the light set and 16 zeros.
    if (size > kP3DInstanceSize) {
        out.Append32(instance.lightSet);
        out.AppendZeros(size - kP3DInstanceSizeWithLightSet);
    }
}

} // namespace

void AppendP3DMeshRecord(P3DByteBuffer& out, DWORD type, const BYTE* geometry, DWORD geometrySize,
                         const P3DInstance* instances, DWORD instanceCount, DWORD instanceSize) {
    // Only RecMesh has a field for the instance size. For the other types instanceSize is ignored
    // and no light set is written, since their reader assumes the basic size.
    const DWORD size = type == RecMesh ? std::max<DWORD>(instanceSize, kP3DInstanceSize) : kP3DInstanceSize;
    const size_t record = BeginP3DRecord(out, type);
    auto appendInstances = [&] {
        for (DWORD i = 0; i < instanceCount; ++i)
            AppendInstance(out, instances[i], size);
    };
    out.Append32(geometrySize);
    // The field order has to match the cases of ParseP3DMeshRecord.
    if (type == RecLegacyMesh) {
        out.Append(geometry, geometrySize);
        out.Append32(instanceCount);
        appendInstances();
    } else {
        out.Append32(instanceCount);
        if (type == RecMesh) out.Append32(size);
        appendInstances();
        out.Append(geometry, geometrySize);
    }
    EndP3DRecord(out, record);
}

// --- Animation.

bool ParseP3DAnimationRecord(P3DCursor payload, P3DAnimationRecord* animation) {
    // The payload is passed by value, so reading the model moves only the local cursor; all that
    // follows is the animation data, which is not examined here.
    if (!payload.U32(&animation->model)) return false;
    animation->qpan = payload.Rest();
    return true;
}

void AppendP3DAnimationRecord(P3DByteBuffer& out, DWORD model, const BYTE* qpan, size_t size) {
    const size_t record = BeginP3DRecord(out, RecAnimation);
    out.Append32(model);
    out.Append(qpan, size);
    EndP3DRecord(out, record);
}

// --- Textures.

bool ParseP3DTextureRecord(DWORD type, P3DCursor payload, P3DTextureRecord* texture) {
    if (type != RecTexture && type != RecTextureV1) return false;
    P3DCursor c = payload;
    DWORD flags = 0, length = 0;
    P3DCursor name;
    // RecTextureV1 has no flags word, so its flags are reported as 0.
    if (type == RecTexture && !c.U32(&flags)) return false;
    if (!c.U32(&length) || !c.Sub(length, &name)) return false;
    const char* text = reinterpret_cast<const char*>(name.Here());
    // Skipped for a length of zero, when there may be no byte to point at.
    const void* zero = length ? std::memchr(text, 0, length) : nullptr;
    texture->flags = flags;
    texture->nameLength = length;
    // The name ends at its first zero, or at the stored length if there is none. Six bytes "ab",
    // 0, "xyz" give the name "ab" and a nameLength of 6, and the image still starts after all six.
    texture->name = length ? std::string_view(text, zero ? static_cast<const char*>(zero) - text : length)
                           : std::string_view();
    texture->image = c.Rest();
    return true;
}

void AppendP3DTextureRecord(P3DByteBuffer& out, DWORD type, DWORD flags, std::string_view name,
                            const BYTE* image, size_t imageSize) {
    const size_t record = BeginP3DRecord(out, type);
    if (type != RecTextureV1) out.Append32(flags);
    // The stored length includes the closing zero: "wood" is written with length 5.
    out.Append32(Size32(name.size() + 1));
    out.AppendZeroTerminated(name);
    out.Append(image, imageSize);
    EndP3DRecord(out, record);
}

// --- Lights.

bool ParseP3DLightSet(P3DCursor payload, std::vector<P3DLightSetEntry>* entries) {
    entries->clear();
    // Entries run to the end of the payload without a count. On a cut entry the result is false,
    // but the entries before it stay in the list.
    while (!payload.AtEnd()) {
        P3DLightSetEntry entry;
        DWORD size = 0;
        if (!payload.U32(&entry.slot) || !payload.U32(&size) || !payload.Sub(size, &entry.light))
            return false;
        entries->push_back(entry);
    }
    return true;
}

void AppendP3DLightSetEntry(P3DByteBuffer& out, DWORD slot, const BYTE* light, DWORD size) {
    out.Append32(slot);
    out.Append32(size);
    out.Append(light, size);
}

// The length word at byte 4 counts the whole light, including the 8 bytes that lead up to and
// contain it. Zero means that no complete light starts here, so a caller has to test for it before
// moving on; otherwise it would stay in place.
size_t P3DSerializedLightSize(const BYTE* light, size_t available) {
    if (!light || available < 8) return 0;
    const DWORD length = platform::base::LoadU32(light + 4);
    return length >= 8 && length <= available ? length : 0;
}

bool ParseP3DLightSetList(P3DCursor payload, std::vector<P3DLightList>* sets) {
    sets->clear();
    DWORD setCount = 0;
    if (!payload.U32(&setCount)) return false;
    // setCount needs no check of its own: nothing is reserved for it, and the loop fails at the
    // first set whose count cannot be read. Sets without lights are kept, so positions in the list
    // match the file.
    for (DWORD s = 0; s < setCount; ++s) {
        DWORD lightCount = 0;
        if (!payload.U32(&lightCount)) return false;
        // Each light takes at least 8 bytes: a count beyond that cannot be met.
        if (lightCount > payload.Remaining() / 8) return false;
        P3DLightList lights;
        // The check above bounds this reservation by the payload: with 40 bytes left, at most 5
        // lights are accepted.
        lights.reserve(lightCount);
        for (DWORD l = 0; l < lightCount; ++l) {
            const size_t size = P3DSerializedLightSize(payload.Here(), payload.Remaining());
            P3DCursor light;
            if (!size || !payload.Sub(size, &light)) return false;
            lights.push_back(light);
        }
        sets->push_back(std::move(lights));
    }
    return true;
}

// Writes one set only. ParseP3DLightSetList expects the number of sets ahead of the first one, and
// the caller has to write that, as well as the record around it.
void AppendP3DLightSetListSet(P3DByteBuffer& out, const std::vector<std::vector<BYTE>>& lights) {
    // A light whose record could not be written (empty) is left out of the count as well, or
    // readers would take the next set's bytes for it.
    const auto written =
        std::count_if(lights.begin(), lights.end(), [](const auto& l) { return !l.empty(); });
    out.Append32(static_cast<DWORD>(written));
    for (const auto& light : lights)
        out.Append(light.data(), light.size());
}

bool ParseP3DLightBufferOptions(P3DCursor payload, P3DLightBufferOptionsRecord* options) {
    // One check covers all six reads below, which is why their results are not tested. A longer
    // payload is accepted and its extra bytes are ignored.
    if (payload.Remaining() < kP3DLightBufferOptionsSize) return false;
    payload.I32(&options->lightSetWord);
    payload.I32(&options->onWhat);
    payload.I32(&options->resolution);
    payload.F32(&options->intensity);
    payload.F32(&options->ambientIntensity);
    payload.U32(&options->flags);
    return true;
}

void AppendP3DLightBufferOptions(P3DByteBuffer& out, const P3DLightBufferOptionsRecord& options) {
    const size_t record = BeginP3DRecord(out, RecLightBufferOptions);
    out.AppendI32(options.lightSetWord);
    out.AppendI32(options.onWhat);
    out.AppendI32(options.resolution);
    out.AppendFloat(options.intensity);
    out.AppendFloat(options.ambientIntensity);
    out.Append32(options.flags);
    EndP3DRecord(out, record);
}

// --- Value list.

bool ParseP3DValueList(P3DCursor payload, std::vector<DWORD>* values) {
    values->clear();
    // An empty list counts as a failure here, as does a broken last value: 12 bytes give three
    // values, 10 bytes give none.
    if (payload.Remaining() == 0 || payload.Remaining() % 4 != 0) return false;
    values->resize(payload.Remaining() / 4);
    for (DWORD& v : *values)
        payload.U32(&v);
    return true;
}

void AppendP3DValueList(P3DByteBuffer& out, const DWORD* values, size_t count) {
    const size_t record = BeginP3DRecord(out, RecValueList);
    for (size_t i = 0; i < count; ++i)
        out.Append32(values[i]);
    EndP3DRecord(out, record);
}

// --- Face planes.

bool ParseP3DFacePlanes(P3DCursor payload, std::vector<P3DFacePlaneEntry>* entries) {
    entries->clear();
    while (!payload.AtEnd()) {
        P3DFacePlaneEntry entry;
        DWORD count = 0;
        if (!payload.U32(&entry.objectSlot) || !payload.U32(&count)) return false;
        // Limits the item count to what the payload holds before memory is taken for it. If 10
        // items are declared and 4 fit, the entry is stored with those 4 and the function then
        // returns false.
        const DWORD whole =
            static_cast<DWORD>(std::min<size_t>(count, payload.Remaining() / kP3DFacePlaneItemSize));
        entry.items.resize(whole);
        // The fields are read one at a time because they are packed: 4 + 4 + 16 + 1 bytes, with no
        // padding after the flags.
        for (P3DFacePlaneItem& item : entry.items) {
            payload.U32(&item.part);
            payload.U32(&item.face);
            payload.F32s(item.plane, 4);
            payload.U8(&item.flags);
        }
        entries->push_back(std::move(entry));
        if (whole < count) return false;
    }
    return true;
}

void AppendP3DFacePlaneEntry(P3DByteBuffer& out, const P3DFacePlaneEntry& entry) {
    out.Append32(entry.objectSlot);
    out.Append32(static_cast<DWORD>(entry.items.size()));
    for (const P3DFacePlaneItem& item : entry.items) {
        out.Append32(item.part);
        out.Append32(item.face);
        out.AppendFloats(item.plane, 4);
        out.Append8(item.flags);
    }
}

// --- Material entry tables.

namespace {

// Reads up to count entries of entrySize bytes while a whole one remains; each entry's first
// min(entrySize, fixed) bytes land in a zeroed buffer of the fixed size.
template <size_t Fixed, class Entry, class Fill>
void ReadEntries(P3DCursor& c, DWORD count, DWORD entrySize, std::vector<Entry>* entries, Fill fill) {
    entries->clear();
    // Guards the division below; an entry size of zero gives an empty list.
    if (entrySize == 0) return;
    const size_t whole = std::min<size_t>(count, c.Remaining() / entrySize);
    entries->reserve(whole);
    for (size_t i = 0; i < whole; ++i) {
        BYTE raw[Fixed] = {};
        P3DCursor entry;
        // Moves by the size the file states, whatever the fixed size is. With a fixed size of 36,
        // entries of 40 bytes lose their last 4 and entries of 20 bytes are filled up with 16
        // zeros.
        c.Sub(entrySize, &entry);
        entry.Bytes(raw, std::min<size_t>(entrySize, Fixed));
        // Reading from the fixed buffer instead of the payload lets fill take every field without
        // checking for a short entry.
        P3DCursor fields(raw, Fixed);
        Entry e;
        fill(fields, e);
        entries->push_back(e);
    }
}

} // namespace

// False only when the three header words are cut short. Missing entries do not fail: declaredCount
// keeps the number the file states, and a caller compares it with entries.size() to notice that
// some are absent.
bool ParseP3DMaterialEntries36(P3DCursor payload, P3DMaterialEntries36Record* record) {
    if (!payload.U32(&record->declaredCount) || !payload.U32(&record->materialArray) ||
        !payload.U32(&record->entrySize))
        return false;
    ReadEntries<kP3DMaterialEntry36Size>(payload, record->declaredCount, record->entrySize, &record->entries,
                                         [](P3DCursor& f, P3DMaterialEntry36& e) {
                                             for (DWORD& v : e.values)
                                                 f.U32(&v);
                                             for (DWORD& v : e.moreValues)
                                                 f.U32(&v);
                                             f.U32(&e.flags);
                                         });
    return true;
}

bool ParseP3DMaterialEntries76(P3DCursor payload, P3DMaterialEntries76Record* record) {
    // Here callerValue stands between the count and the material array, unlike in the 36-byte
    // layout; the rest is handled the same way.
    if (!payload.U32(&record->declaredCount) || !payload.U32(&record->callerValue) ||
        !payload.U32(&record->materialArray) || !payload.U32(&record->entrySize))
        return false;
    ReadEntries<kP3DMaterialEntry76Size>(payload, record->declaredCount, record->entrySize, &record->entries,
                                         [](P3DCursor& f, P3DMaterialEntry76& e) {
                                             for (DWORD& v : e.values)
                                                 f.U32(&v);
                                             for (DWORD& v : e.moreValues)
                                                 f.U32(&v);
                                             f.U32(&e.flags);
                                         });
    return true;
}

namespace {
// The entries of either material entry layout: their values, further values and flags.
template <class Entry> void AppendMaterialEntryValues(P3DByteBuffer& out, const Entry* entries, DWORD count) {
    for (DWORD i = 0; i < count; ++i) {
        for (DWORD v : entries[i].values)
            out.Append32(v);
        for (DWORD v : entries[i].moreValues)
            out.Append32(v);
        out.Append32(entries[i].flags);
    }
}
} // namespace

void AppendP3DMaterialEntries36(P3DByteBuffer& out, DWORD materialArray, const P3DMaterialEntry36* entries,
                                DWORD count) {
    const size_t record = BeginP3DRecord(out, RecMaterialEntries36);
    out.Append32(count);
    out.Append32(materialArray);
    // The entry size is written out because the reader steps by it.
    out.Append32(static_cast<DWORD>(kP3DMaterialEntry36Size));
    AppendMaterialEntryValues(out, entries, count);
    EndP3DRecord(out, record);
}

void AppendP3DMaterialEntries76(P3DByteBuffer& out, DWORD callerValue, DWORD materialArray,
                                const P3DMaterialEntry76* entries, DWORD count) {
    const size_t record = BeginP3DRecord(out, RecMaterialEntries76);
    out.Append32(count);
    out.Append32(callerValue);
    out.Append32(materialArray);
    out.Append32(static_cast<DWORD>(kP3DMaterialEntry76Size));
    AppendMaterialEntryValues(out, entries, count);
    EndP3DRecord(out, record);
}

// --- Material arrays.

bool ReadP3DQpmaHeader(P3DCursor block, P3DQpmaHeader* header) {
    BYTE magic[4];
    DWORD unused = 0;
    if (!block.Bytes(magic, 4) || std::memcmp(magic, "QPMA", 4) != 0) return false;
    if (!block.U32(&header->version) || header->version > 1) return false;
    return block.U32(&unused) && block.U32(&header->entryCount) && block.U32(&header->materialCount) &&
           block.U32(&header->stringCount) && block.U32(&header->stringTableSize);
}

// --- Viewings.

bool ParseP3DViewings32(P3DCursor data, std::vector<P3DViewing32>* viewings) {
    viewings->clear();
    // Only whole viewings are accepted: 64 bytes give two, 70 give false and an empty list. No
    // data at all is valid and gives none.
    if (data.Remaining() % kP3DViewing32Size != 0) return false;
    viewings->resize(data.Remaining() / kP3DViewing32Size);
    for (P3DViewing32& v : *viewings) {
        DWORD zero = 0;
        // The target comes before the eye here, while the 60-byte layout has the eye first. Seven
        // floats and the closing word make up the 32 bytes; the word is read only to reach the
        // next viewing.
        data.F32s(v.target, 3);
        data.F32s(v.eye, 3);
        data.F32(&v.tanHalfFieldOfView);
        data.U32(&zero);
    }
    return true;
}

bool ParseP3DViewings60(P3DCursor data, std::vector<P3DViewing60>* viewings) {
    viewings->clear();
    if (data.Remaining() % kP3DViewing60Size != 0) return false;
    viewings->resize(data.Remaining() / kP3DViewing60Size);
    for (P3DViewing60& v : *viewings) {
        data.F32s(v.eye, 3);
        data.F32s(v.target, 3);
        data.F32s(v.up, 3);
        // The order of this list is the order in the file, and AppendP3DViewing60 has to keep the
        // same one. Nine floats before it and these six make up the 60 bytes.
        for (float* f : {&v.left, &v.right, &v.bottom, &v.top, &v.nearDistance, &v.farDistance})
            data.F32(f);
    }
    return true;
}

void AppendP3DViewing32(P3DByteBuffer& out, const P3DViewing32& viewing) {
    out.AppendFloats(viewing.target, 3);
    out.AppendFloats(viewing.eye, 3);
    out.AppendFloat(viewing.tanHalfFieldOfView);
    out.Append32(0);
}

void AppendP3DViewing60(P3DByteBuffer& out, const P3DViewing60& viewing) {
    out.AppendFloats(viewing.eye, 3);
    out.AppendFloats(viewing.target, 3);
    out.AppendFloats(viewing.up, 3);
    for (float f : {viewing.left, viewing.right, viewing.bottom, viewing.top, viewing.nearDistance,
                    viewing.farDistance})
        out.AppendFloat(f);
}

bool ParseP3DCurrentViewing(P3DCursor data, P3DCurrentViewing* viewing) {
    // Tested as a minimum, so trailing bytes are allowed. On failure *viewing is left unchanged.
    if (data.Remaining() < kP3DCurrentViewingSize) return false;
    data.F32s(viewing->eye, 3);
    data.F32s(viewing->target, 3);
    data.Bytes(viewing->callerBytes, kP3DCurrentViewingCallerBytes);
    data.F32(&viewing->fieldOfView);
    data.U8(&viewing->currentFlag);
    return true;
}

void AppendP3DCurrentViewing(P3DByteBuffer& out, const P3DCurrentViewing& viewing) {
    out.AppendFloats(viewing.eye, 3);
    out.AppendFloats(viewing.target, 3);
    out.Append(viewing.callerBytes, kP3DCurrentViewingCallerBytes);
    out.AppendFloat(viewing.fieldOfView);
    out.Append8(viewing.currentFlag);
    // Seven zero bytes follow the flag; ParseP3DCurrentViewing stops at the flag and does not read
    // them.
    out.AppendZeros(3 + 4);
}

void AppendP3DViewingNames(P3DByteBuffer& out, const std::vector<P3DViewingName>& names) {
    for (const P3DViewingName& name : names) {
        if (!name.language.empty()) {
            // The tag is copied at its fixed size whatever the string's length, so a language that
            // is not empty must hold at least kP3DLanguageTagSize characters. The separator after
            // the name is what marks the text as tagged for the reader.
            out.Append(name.language.data(), kP3DLanguageTagSize);
            out.Append(name.name.data(), name.name.size());
            out.Append8(kP3DTextSeparator);
            out.Append8(0);
        } else {
            out.AppendZeroTerminated(name.name);
        }
    }
    // An extra empty text closes the list, also when there are no names.
    out.Append8(0);
}

bool ParseP3DViewingNames(P3DCursor data, std::vector<P3DViewingName>* names) {
    names->clear();
    std::vector<std::string_view> texts;
    while (!data.AtEnd()) {
        std::string_view text;
        if (!data.CString(&text)) return false;
        texts.push_back(text);
    }
    // The closing zero reads as a last empty text.
    if (!texts.empty() && texts.back().empty()) texts.pop_back();
    for (std::string_view text : texts) {
        P3DViewingName name;
        // A tagged text needs room for the tag and the separator, and its name may be empty. The
        // cast matters where char is signed: a separator above 127 would otherwise be compared
        // with a negative number.
        if (text.size() >= kP3DLanguageTagSize + 1 && static_cast<BYTE>(text.back()) == kP3DTextSeparator) {
            name.language = std::string(text.substr(0, kP3DLanguageTagSize));
            name.name = std::string(text.substr(kP3DLanguageTagSize, text.size() - kP3DLanguageTagSize - 1));
        } else {
            name.name = std::string(text);
        }
        names->push_back(std::move(name));
    }
    return true;
}

// --- Part parameters, background, information text.

bool ParseP3DPartParams(P3DCursor data, std::vector<P3DPartParams>* items) {
    items->clear();
    // The division drops a broken last item. The whole ones are still filled in, and the bytes
    // left over make the function return false.
    items->resize(data.Remaining() / kP3DPartParamsItemSize);
    for (P3DPartParams& item : *items) {
        data.U32(&item.value);
        data.Bytes(item.projection, kP3DPartProjectionSize);
    }
    return data.AtEnd();
}

void AppendP3DPartParams(P3DByteBuffer& out, const P3DPartParams& item) {
    out.Append32(item.value);
    out.Append(item.projection, kP3DPartProjectionSize);
}

bool ParseP3DBackground(P3DCursor data, P3DBackgroundSubRecord* background) {
    background->textureNames.clear();
    if (!data.Sub(kP3DBackgroundRecordSize, &background->record)) return false;
    // The names are optional: a sub-record that ends after the fixed part is valid and has none.
    if (data.AtEnd()) return true;
    std::string_view names;
    if (!data.CString(&names)) return false;
    // Splits at line feeds and keeps empty names, so each name stays at its position: "a\n\nb"
    // gives "a", "" and "b". The names point into the data and are not copied.
    for (size_t start = 0;;) {
        const size_t end = names.find('\n', start);
        background->textureNames.push_back(
            names.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return true;
}

void AppendP3DBackground(P3DByteBuffer& out, const BYTE record[kP3DBackgroundRecordSize],
                         const std::vector<std::string>& textureNames) {
    out.Append(record, kP3DBackgroundRecordSize);
    std::string joined;
    for (size_t i = 0; i < textureNames.size(); ++i) {
        if (i) joined += '\n';
        joined += textureNames[i];
    }
    // Without any text the string is left out altogether, so a list with one empty name reads back
    // as no names. Two empty names join to a single line feed and are written.
    if (!joined.empty()) out.AppendZeroTerminated(joined);
}

bool ParseP3DInformationText(P3DCursor data, P3DInformationText* text) {
    std::string_view joined;
    if (!data.Bytes(text->language, kP3DLanguageTagSize) || !data.F32(&text->value) || !data.CString(&joined))
        return false;
    size_t start = 0;
    for (size_t i = 0; i < kP3DInformationTextFields; ++i) {
        // After a field that ran to the end of the text, start is one past its size, and the
        // remaining fields are cleared. A start equal to the size is still a field, an empty one
        // behind a closing separator.
        if (start > joined.size()) {
            text->fields[i].clear();
            continue;
        }
        // Separators beyond the expected number are not lost: they remain inside the last field.
        size_t end = joined.find(static_cast<char>(kP3DTextSeparator), start);
        // The last field takes the rest.
        if (i + 1 == kP3DInformationTextFields || end == std::string_view::npos) end = joined.size();
        text->fields[i] = std::string(joined.substr(start, end - start));
        start = end + 1;
    }
    return true;
}

void AppendP3DInformationText(P3DByteBuffer& out, const P3DInformationText& text) {
    out.Append(text.language, kP3DLanguageTagSize);
    out.AppendFloat(text.value);
    // Separators are written between empty fields too, so each field returns to its own place. A
    // separator inside any field but the last would shift the ones after it when read.
    for (size_t i = 0; i < kP3DInformationTextFields; ++i) {
        if (i) out.Append8(kP3DTextSeparator);
        out.Append(text.fields[i].data(), text.fields[i].size());
    }
    out.Append8(0);
}
