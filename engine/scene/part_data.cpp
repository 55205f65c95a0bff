/*
 * Wraps plain values in reference-counted attachments and keeps them on a loaded part under
 * private keys. Both setters go through Attach, which needs the started engine; both getters go
 * through Read, which makes no such check and copies the value out. A value is found again only by
 * the key and the exact type it was stored with.
 */
#include "engine/scene/part_data.h"

#include "engine/render/all_globals.h"

namespace {

// An attachment holding one value, counted like every attachment.
template <class T> class Held final : public IQORNUnknown {
public:
    explicit Held(T v) : value(std::move(v)) {}
    void AddRef() override { ++refs; }
    void Release() override {
        if (--refs == 0) Destroy();
    }
    T value;

private:
    long refs = 1;
};

// The address is the key, not the value: both hold 0 but are distinct objects.
const char kGrowthKey = 0;
const char kPropertiesKey = 0;

template <class T> HRESULT Attach(LoadedPart_* part, const void* key, T value) {
    if (!StartedEngine()) return E_FAIL;
    if (!part) return E_INVALIDARG;
    auto* held = new Held<T>(std::move(value));
    part->SetAttachment(key, held);
    held->Release();
    return S_OK;
}

template <class T> HRESULT Read(LoadedPart_* part, const void* key, T* out) {
    if (!part || !out) return E_INVALIDARG;
    auto* held = dynamic_cast<Held<T>*>(part->GetAttachment(key));
    if (!held) return S_FALSE;
    *out = held->value;
    return S_OK;
}

} // namespace

HRESULT SetPlantGrowth(LoadedPart_* part, float diameterFrom, float diameterTo, float heightFrom,
                       float heightTo, float speed) {
    PlantGrowth growth{diameterFrom, diameterTo, heightFrom, heightTo, speed};
    growth.heightRatio = heightTo != 0 ? heightFrom / heightTo : 1.0f;
    // Growing from 1 to 4 m high and 1 to 2 m across, heightRatio is 0.25 and widthRatio 0.5 *
    // 0.25 = 0.125.
    growth.widthRatio = diameterTo != 0 ? diameterFrom / diameterTo * growth.heightRatio : growth.heightRatio;
    return Attach(part, &kGrowthKey, growth);
}

HRESULT SetPartProperties(LoadedPart_* part, const std::vector<PartProperty>& properties) {
    return Attach(part, &kPropertiesKey, properties);
}

HRESULT GetPlantGrowth(LoadedPart_* part, PlantGrowth* growth) {
    return Read(part, &kGrowthKey, growth);
}

HRESULT GetPartProperties(LoadedPart_* part, std::vector<PartProperty>* properties) {
    return Read(part, &kPropertiesKey, properties);
}
