// The control loading its properties from a property bag (an object tag's parameters): the input
// is a list of parameters, each a byte choosing the property, a length byte and the value's text.
#include "engine/render/all_globals.h"
#include "engine/render/engine_api.h"
#include "platform/atl/module.h"
#include "platform/com/propbag.h"
#include "player/control/caches.h"
#include "player/control/control.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 16) return 0;
    IPropertyBag* bag = nullptr;
    if (FAILED(platform::com::CreateMemoryPropertyBag(&bag))) abort();
    const auto map = player::kPersistedProperties;
    for (size_t at = 0; at + 2 <= size;) {
        const platform::atl::PropertyEntry& entry = map[data[at] % map.size()];
        const size_t length = std::min<size_t>(data[at + 1], size - at - 2);
        const std::u16string text(data + at + 2, data + at + 2 + length);
        VARIANT value;
        VariantInit(&value);
        value.vt = VT_BSTR;
        value.bstrVal = SysAllocStringLen(text.c_str(), static_cast<UINT>(text.size()));
        bag->Write(entry.name, &value);
        VariantClear(&value);
        at += 2 + length;
    }
    if (InitEngine(nullptr) != S_OK) abort();
    {
        IPersistPropertyBag* persist = nullptr;
        if (FAILED(platform::atl::CreateInstance<player::CPreviewCtrl>(nullptr, IID_IPersistPropertyBag,
                                                                       reinterpret_cast<void**>(&persist))))
            abort();
        persist->Load(bag, nullptr);
        // What was loaded saves again.
        IPropertyBag* out = nullptr;
        if (FAILED(platform::com::CreateMemoryPropertyBag(&out))) abort();
        if (FAILED(persist->Save(out, TRUE, FALSE))) abort();
        out->Release();
        persist->Release();
    }
    bag->Release();
    player::ReleaseCaches();
    player::ReleaseModuleEngine();
    for (int i = 0; i < 100 && CurrentEngine(); ++i)
        ExitEngine();
    return 0;
}
