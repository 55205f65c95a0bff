/*
 * Converts model references to and from fixed-size records and defines how the tables tell them
 * apart. Saving turns names into string identifiers through the saver; reading looks the text up
 * again and builds a reference from it, which loads the model. The query classes fill in just the
 * name and so skip the load. The comparison structs decide which references share an identifier.
 */
#include "persistence/tables/model_refs.h"

#include "engine/scene/loader_api.h"
#include "persistence/container/saver.h"
#include "persistence/tables/texture_table.h"

#include <compare>
#include <cstring>
#include <functional>
#include <string_view>
#include <tuple>

namespace qornvis {

ModelLoadRef::ModelLoadRef(const char* name, BYTE loadFlag1, BYTE loadFlag2, const char* secondName)
    : name(name ? name : ""), secondName(secondName ? secondName : ""), loadFlag1(loadFlag1),
      loadFlag2(loadFlag2) {
    // A name that is refused leaves the model empty but is still kept, so the reference can be
    // saved again.
    if (persistence::IsLoadableStoredName(name)) model = qvhModelWrapper(name, loadFlag1, loadFlag2);
}

ModelLoadRefEx::ModelLoadRefEx(const char* name) : ref(name, 1, 1, nullptr) {
    float box[6];
    // The box holds the minimum corner, then the maximum. An inverted box or one with NaN fails
    // these comparisons and the extent stays (1, 1, 1). An x range of -2 to 3 gives 5.
    if (ref.model.GetBoundingBox(box) && box[3] >= box[0] && box[4] >= box[1] && box[5] >= box[2]) {
        extent[0] = box[3] - box[0];
        extent[1] = box[4] - box[1];
        extent[2] = box[5] - box[2];
    }
}

} // namespace qornvis

namespace persistence {

namespace {

const char* TextOf(IqpLoader* loader, uint32_t stringId) {
    const char* text = loader->GetStringText(stringId);
    // Never null, so callers can pass the text straight on.
    return text ? text : "";
}

// The first (or second) load name of the model, or the reference's own name when the model is not
// loaded or has no load entry.
uint32_t LoadNameId(IqpSaver* saver, const qornvis::ModelLoadRef& reference, bool second) {
    char* name = nullptr;
    const char* text = reference.name;
    if (reference.model.IsValid() &&
        SUCCEEDED(second ? GetTextureLoadNames(reference.model.Get(), nullptr, &name)
                         : GetTextureLoadNames(reference.model.Get(), &name, nullptr)) &&
        name)
        text = name;
    const uint32_t id = saver->AddStringText(text);
    // Must come after AddStringText, because text may point at this string.
    FreeStringPair(&name, nullptr);
    return id;
}

BYTE Flags(const qornvis::ModelLoadRefEx& reference) {
    // Packs the flags into bits 0 to 2: flag1 and flag3 set without flag2 gives 1 + 4 = 5.
    return static_cast<BYTE>((reference.flag1 ? 1 : 0) | (reference.flag2 ? 2 : 0) |
                             (reference.flag3 ? 4 : 0));
}

} // namespace

bool ModelLoadRefST::operator()(const qornvis::ModelLoadRef& a, const qornvis::ModelLoadRef& b) const {
    return std::strcmp(a.name, b.name) < 0;
}

size_t ModelLoadRefST::Hash(const qornvis::ModelLoadRef& reference) {
    return std::hash<std::string_view>()(std::string_view(reference.name.GetString()));
}

bool ModelLoadRefST::Equal(const qornvis::ModelLoadRef& a, const qornvis::ModelLoadRef& b) {
    return a.name == b.name;
}

size_t ModelLoadRefExST::Hash(const qornvis::ModelLoadRefEx& reference) {
    // Hashes just the name. That suits Equal, as equal references have equal names; those
    // differing in extent or flags merely collide.
    return ModelLoadRefST::Hash(reference.ref);
}

bool ModelLoadRefExST::Equal(const qornvis::ModelLoadRefEx& a, const qornvis::ModelLoadRefEx& b) {
    // Derived from the ordering, so the two can never disagree about what counts as the same
    // entry.
    return !ModelLoadRefExST()(a, b) && !ModelLoadRefExST()(b, a);
}

bool ModelLoadRefExST::operator()(const qornvis::ModelLoadRefEx& a, const qornvis::ModelLoadRefEx& b) const {
    const int names = std::strcmp(a.ref.name, b.ref.name);
    if (names != 0) return names < 0;
    // Extents come from stored records: a total order keeps NaNs from breaking the map.
    for (int i = 0; i < 3; ++i) {
        // This order also separates the zeros: -0.0 sorts before 0.0, so such extents make two
        // entries.
        const auto order = std::strong_order(a.extent[i], b.extent[i]);
        if (order != 0) return order < 0;
    }
    return std::tie(a.flag1, a.flag3, a.flag2) < std::tie(b.flag1, b.flag3, b.flag2);
}

void CModelLoadRefID::ToRecord(BYTE* out, IqpSaver* saver, const qornvis::ModelLoadRef& reference) {
    // The record holds three string identifiers: the reference's own name at 0, then the model's
    // first and second load names at 4 and 8.
    platform::base::StoreU32(out, saver->AddStringText(reference.name));
    platform::base::StoreU32(out + 4, LoadNameId(saver, reference, false));
    platform::base::StoreU32(out + 8, LoadNameId(saver, reference, true));
}

qornvis::ModelLoadRef CModelLoadRefID::FromRecord(IqpLoader* loader, const BYTE* record) {
    // The own name at offset 0 is enough to load the model; the two load names are not read back.
    return qornvis::ModelLoadRef(TextOf(loader, platform::base::LoadU32(record)), 1, 1, nullptr);
}

void CModelLoadRefExID::ToRecord(BYTE* out, IqpSaver* saver, const qornvis::ModelLoadRefEx& reference) {
    platform::base::StoreU32(out, saver->AddStringText(reference.ref.name));
    for (int i = 0; i < 3; ++i)
        platform::base::StoreF32(out + 4 + 4 * i, reference.extent[i]);
    // Ends the 20-byte record: 4 for the name, 3 * 4 for the extent, 4 for the flags.
    platform::base::StoreU32(out + 16, Flags(reference));
}

qornvis::ModelLoadRefEx CModelLoadRefExID::FromRecord(IqpLoader* loader, const BYTE* record) {
    // The constructor loads the model and measures its box; the stored extent then replaces that
    // measurement, so a saved placement survives a changed model.
    qornvis::ModelLoadRefEx reference(TextOf(loader, platform::base::LoadU32(record)));
    for (int i = 0; i < 3; ++i)
        reference.extent[i] = platform::base::LoadF32(record + 4 + 4 * i);
    const uint32_t flags = platform::base::LoadU32(record + 16);
    // Undoes the packing in Flags: 5 sets flag1 and flag3 and clears flag2. Higher bits are
    // ignored.
    reference.flag1 = flags & 1 ? 1 : 0;
    reference.flag2 = flags & 2 ? 1 : 0;
    reference.flag3 = flags & 4 ? 1 : 0;
    return reference;
}

qornvis::ModelLoadRef CModelLoadRefIDQuery::FromRecord(IqpLoader* loader, const BYTE* record) {
    // Built empty and named afterwards, since the constructor that takes a name would load the
    // model.
    qornvis::ModelLoadRef reference;
    reference.name = loader->GetStoredText(platform::base::LoadU32(record));
    return reference;
}

qornvis::ModelLoadRefEx CModelLoadRefExIDQuery::FromRecord(IqpLoader* loader, const BYTE* record) {
    qornvis::ModelLoadRefEx reference;
    reference.ref.name = loader->GetStoredText(platform::base::LoadU32(record));
    return reference;
}

} // namespace persistence
