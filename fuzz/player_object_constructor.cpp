// The object constructor driven as a page's script could: its sixteen members in any order with
// any arguments, contours from float arrays of any shape and from script arrays of any content,
// then Finish. Whatever it is asked, it keeps within its limits, and everything it made is
// released.
#include "engine/render/engine_api.h"
#include "engine/scene/material.h"
#include "engine/scene/material_entries.h"
#include "engine/scene/model.h"
#include "platform/com/safearray.h"
#include "player/services/object_constructor.h"
#include "tools/pagehost/script_array.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// Reads the input from the front; zeros once it is used up.
class Input {
public:
    Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool Empty() const { return at_ >= size_; }
    // At the end of the data at_ stays put and 0 comes back. The readers built on this then settle
    // on the choice for 0: Int and Segments give INT32_MIN and Float gives not-a-number, so a step
    // cut short by the end of the input still runs, with extreme arguments.
    uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
    // Mostly small counts and indices, now and then one at or past a limit.
    LONG Int() {
        static const LONG kEdges[] = {INT32_MIN, -2, -1, 0, 1, 2, 3, 4, 65535, 65536, 65537, INT32_MAX};
        const uint8_t pick = Byte();
        // Twelve edges share the 24 lowest byte values, two each: 20 gives 20 % 12 = 8, which is
        // 65535. Higher bytes give 0 to 39, so 100 becomes 20.
        if (pick < 24) return kEdges[pick % (sizeof kEdges / sizeof kEdges[0])];
        return pick % 40;
    }
    // Segment counts: small ones, and those around the limits that are refused. Counts just
    // below the limits are accepted and would only make one input slow.
    LONG Segments() {
        static const LONG kEdges[] = {INT32_MIN, -1, 0, 1, 2, 65536, INT32_MAX};
        const uint8_t pick = Byte();
        // Byte 13 gives 13 % 7 = 6, INT32_MAX; from 16 up the result is 0 to 63, so 200 becomes 8.
        if (pick < 16) return kEdges[pick % (sizeof kEdges / sizeof kEdges[0])];
        return pick % 64;
    }
    // Takes one byte for the four fixed values and a second one otherwise. The second spans -8 to
    // 7.9375 in steps of 1/16: 136 gives (136 - 128) / 16 = 0.5. Such coarse steps are exact in a
    // float, so equal coordinates come up often.
    FLOAT Float() {
        const uint8_t pick = Byte();
        switch (pick % 16) {
        case 0:
            return std::numeric_limits<float>::quiet_NaN();
        case 1:
            return std::numeric_limits<float>::infinity();
        case 2:
            return 0;
        case 3:
            return 1e30f;
        default:
            return static_cast<float>(static_cast<int>(Byte()) - 128) / 16.0f;
        }
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

// Answers the constructor's requests with fixed results. It holds bare pointers and takes no
// reference, so the material and its object must outlive the constructor that owns this host.
class Host final : public player::IObjectConstructorHost {
public:
    Host(IDispatch* materialObject, Material_* material) : object_(materialObject), material_(material) {}
    Material_* ConstructorMaterial(IDispatch* argument) override {
        // Matched by pointer alone: the second script array is the same kind of object and still
        // gets null.
        return argument == object_ ? material_ : nullptr;
    }
    std::string ConstructorLanguage() override { return "EN"; }
    // The model is neither stored nor released here; only null is answered with -1.
    LONG AddConstructedModel(const std::string&, Model_* model) override { return model ? 0 : -1; }

private:
    IDispatch* object_;
    Material_* material_;
};

// A material argument: the host's material, a dispatch object that is none, null or a number.
VARIANT Material(Input& in, IDispatch* material, IDispatch* other) {
    // The dispatch pointers are lent without AddRef, so a caller must not pass this variant to
    // VariantClear, unlike the one from Points.
    VARIANT v;
    VariantInit(&v);
    switch (in.Byte() % 4) {
    case 0:
        v.vt = VT_DISPATCH;
        v.pdispVal = material;
        break;
    case 1:
        v.vt = VT_DISPATCH;
        v.pdispVal = other;
        break;
    case 2:
        v.vt = VT_NULL;
        break;
    default:
        v.vt = VT_I4;
        v.lVal = in.Int();
    }
    return v;
}

// A point list as a page may give it; the caller clears it.
VARIANT Points(Input& in) {
    VARIANT v;
    VariantInit(&v);
    const uint8_t kind = in.Byte() % 4;
    if (kind == 0) {
        // Up to 255 elements. An element of type 3 is left as VT_EMPTY, so arrays with gaps occur
        // too.
        std::vector<VARIANT> values(in.Byte());
        for (VARIANT& value : values) {
            VariantInit(&value);
            const uint8_t type = in.Byte() % 4;
            if (type == 0) {
                value.vt = VT_BSTR;
                value.bstrVal = SysAllocString(u"x");
            } else if (type == 1) {
                value.vt = VT_I4;
                value.lVal = in.Int();
            } else if (type == 2) {
                value.vt = VT_R8;
                value.dblVal = in.Float();
            }
        }
        IDispatch* array = nullptr;
        if (SUCCEEDED(pagehost::CreateScriptArray(values, &array))) {
            // The variant takes over the one reference; the caller's VariantClear gives it back.
            // If creation failed, the variant stays empty and is passed on like that.
            v.vt = VT_DISPATCH;
            v.pdispVal = array;
        }
        for (VARIANT& value : values)
            VariantClear(&value);
        return v;
    }
    if (kind == 3) {
        v.vt = VT_I4;
        v.lVal = in.Int();
        return v;
    }
    // Kinds 1 and 2 make a real SAFEARRAY, of floats or of 32-bit integers. It has one to three
    // dimensions, each with 0 to 63 elements and a lower bound of -1, 0 or 1, so empty arrays and
    // ones not based at zero are common. The largest has 63 * 63 * 63 = 250047 elements.
    const UINT dims = 1 + in.Byte() % 3;
    SAFEARRAYBOUND bounds[3];
    for (UINT i = 0; i < dims; ++i)
        bounds[i] = {static_cast<ULONG>(in.Byte() % 64), static_cast<LONG>(in.Byte() % 3) - 1};
    SAFEARRAY* array = SafeArrayCreate(kind == 1 ? VT_R4 : VT_I4, dims, bounds);
    if (!array) return v;
    // VT_ARRAY in the type is what makes VariantClear destroy the array.
    v.vt = static_cast<VARTYPE>(VT_ARRAY | (kind == 1 ? VT_R4 : VT_I4));
    v.parray = array;
    return v;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool started = SUCCEEDED(InitEngine(nullptr));
    if (!started) abort();
    Input in(data, size);
    Material_* material = nullptr;
    if (FAILED(CreateColorMaterial(0.5f, 0.5f, 0.5f, 1, &material))) abort();
    // Two empty script arrays stand in for page objects; they differ only in identity, and the
    // host knows just the first.
    IDispatch *materialObject = nullptr, *other = nullptr;
    if (FAILED(pagehost::CreateScriptArray({}, &materialObject)) ||
        FAILED(pagehost::CreateScriptArray({}, &other)))
        abort();
    IWQ5ObjectConstructor* made = nullptr;
    if (FAILED(player::CObjectConstructor::Create(std::make_unique<Host>(materialObject, material), &made)))
        abort();
    // The checks read Contours, SubObjectCount and NamesRecord through the class itself.
    auto* c = static_cast<player::CObjectConstructor*>(made);
    LONG out = 0;
    VARIANT_BOOL ok = VARIANT_FALSE;
    BSTR en = SysAllocString(u"en"), empty = SysAllocString(u""), name = SysAllocString(u"N\x01"),
         three = SysAllocString(u"ABC");
    const BSTR texts[] = {en, empty, name, three, nullptr};
    // The cap of 48 steps bounds the run time of long inputs.
    for (int step = 0; step < 48 && !in.Empty(); ++step) {
        const auto mat = [&] { return Material(in, materialObject, other); };
        switch (in.Byte() % 17) {
        case 0:
            c->SetPoint(in.Int(), in.Float(), in.Float(), in.Float(), in.Float(), in.Float());
            break;
        case 1:
            c->SetHolePoint(in.Int(), in.Int(), in.Float(), in.Float(), in.Float(), in.Float(), in.Float());
            break;
        case 2:
            c->AddTriangle(mat());
            break;
        case 3:
            c->AddQuadriliteral(mat());
            break;
        case 4: {
            size_t total = 0;
            for (const auto& contour : c->Contours())
                total += contour.size();
            // Tessellating tens of thousands of points is slow but sound; the sizes the limits
            // allow are tried by the point members.
            if (total <= 4096) c->AddPolygonWithHoles(mat());
            break;
        }
        case 5:
        case 6: {
            VARIANT points = Points(in);
            // The low bit chooses between an outer contour and a hole; the list is cleared after
            // either call, whatever its result.
            if (in.Byte() & 1)
                c->SetContur(in.Int(), points);
            else
                c->SetHoleContur(in.Int(), in.Int(), points);
            VariantClear(&points);
            break;
        }
        case 7:
            c->CloseSubObject(in.Byte() & 1 ? &out : nullptr);
            break;
        case 8:
            // Finish may come in mid-sequence, and the steps after it go on with the same object.
            c->Finish(texts[in.Byte() % 5], in.Int(), in.Byte() & 1 ? &out : nullptr);
            break;
        case 9:
            c->SetSubObjectName(in.Int(), texts[in.Byte() % 5], texts[in.Byte() % 5],
                                in.Byte() & 1 ? &ok : nullptr);
            break;
        case 10:
            c->CloseSubObjectAndSetLogType(in.Int(), &out);
            break;
        case 11:
            c->CloseSubObjectAndSetLogTypeAndInfo(in.Int(), in.Int(), &out);
            break;
        case 12: {
            const VARIANT m = mat();
            c->AddSphere(m, in.Float(), in.Float(), in.Float(), in.Segments(), in.Segments(), in.Float(),
                         in.Float(), in.Float());
            break;
        }
        case 13: {
            // Separate declarators are evaluated in order, so the bytes for b, t and m are read
            // one after the other, before those of the numbers.
            const VARIANT b = mat(), t = mat(), m = mat();
            c->AddRing(b, t, m, in.Float(), in.Float(), in.Float(), in.Float(), in.Float(), in.Float(),
                       in.Segments(), in.Float(), in.Float(), in.Float(), in.Float());
            break;
        }
        case 14: {
            const VARIANT b = mat(), t = mat(), m = mat();
            c->AddCylinder(b, t, m, in.Float(), in.Float(), in.Float(), in.Float(), in.Float(), in.Float(),
                           in.Segments(), in.Float(), in.Float());
            break;
        }
        case 15: {
            const VARIANT b = mat(), t = mat(), m = mat();
            c->AddCuboid(b, t, m, in.Float(), in.Float(), in.Float(), in.Float(), in.Float(), in.Float());
            break;
        }
        default: {
            // The limits hold whatever came before.
            size_t total = 0;
            for (const auto& contour : c->Contours())
                total += contour.size();
            // Indices run from 0 to kMaxIndex, hence one more contour than the index limit. The
            // cast comes before the addition, so the sum is made in size_t.
            if (total > player::CObjectConstructor::kMaxTotalPoints ||
                c->Contours().size() > static_cast<size_t>(player::CObjectConstructor::kMaxIndex) + 1 ||
                c->SubObjectCount() > player::CObjectConstructor::kMaxIndex + 1)
                abort();
        }
        }
    }
    // Whatever the steps left open, a last Finish must leave no sub-objects, contours or names
    // behind.
    c->Finish(en, 0, &out);
    if (c->SubObjectCount() != 0 || !c->Contours().empty() || !c->NamesRecord().empty()) abort();
    // Released before the material and its object, since the host inside still points at both.
    made->Release();
    // The null entry is fine here: SysFreeString ignores it.
    for (BSTR text : texts)
        SysFreeString(text);
    materialObject->Release();
    other->Release();
    QVReleaseMaterial(&material);
    return 0;
}
