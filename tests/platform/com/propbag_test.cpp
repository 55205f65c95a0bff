// The property bag in memory: writes, reads as stored and changed to a type, names without case,
// and conversion failures reported to the error log.
#include "platform/com/bstr.h"
#include "platform/com/object.h"
#include "platform/com/propbag.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class RecordingLog final : public platform::com::Object<IErrorLog> {
public:
    std::u16string names;
    HRESULT lastScode = S_OK;
    HRESULT STDMETHODCALLTYPE AddError(LPCOLESTR name, EXCEPINFO* info) override {
        names += name;
        names += u';';
        lastScode = info ? info->scode : E_POINTER;
        return S_OK;
    }

private:
    ~RecordingLog() override = default;
};

TEST(MemoryPropertyBag, ReadsWhatWasWrittenAsStoredOrChanged) {
    IPropertyBag* bag = nullptr;
    ASSERT_EQ(platform::com::CreateMemoryPropertyBag(&bag), S_OK);
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BSTR;
    v.bstrVal = SysAllocString(u"42");
    ASSERT_EQ(bag->Write(u"Width", &v), S_OK);
    VariantClear(&v);
    v.vt = VT_BSTR;
    v.bstrVal = SysAllocString(u"red");
    ASSERT_EQ(bag->Write(u"Colour", &v), S_OK);
    VariantClear(&v);
    v.vt = VT_I4;
    v.lVal = 7;
    ASSERT_EQ(bag->Write(u"WIDTH", &v), S_OK); // replaces, keeps its place

    VARIANT out;
    VariantInit(&out);
    ASSERT_EQ(bag->Read(u"width", &out, nullptr), S_OK);
    EXPECT_EQ(out.vt, VT_I4);
    EXPECT_EQ(out.lVal, 7);
    out.vt = VT_BSTR; // asks for a text: 7 becomes "7"
    out.bstrVal = nullptr;
    ASSERT_EQ(bag->Read(u"Width", &out, nullptr), S_OK);
    ASSERT_EQ(out.vt, VT_BSTR);
    EXPECT_EQ(std::u16string(out.bstrVal), u"7");
    VariantClear(&out);

    RecordingLog* log = new RecordingLog;
    out.vt = VT_I4;
    EXPECT_EQ(bag->Read(u"Colour", &out, log), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(log->names, u"Colour;");
    EXPECT_EQ(log->lastScode, DISP_E_TYPEMISMATCH);
    EXPECT_EQ(bag->Read(u"Missing", &out, log), E_INVALIDARG);
    EXPECT_EQ(log->names, u"Colour;"); // a missing property is not an error of the bag's values
    log->Release();

    const auto names = platform::com::PropertyBagNames(bag);
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0], u"Width");
    EXPECT_EQ(names[1], u"Colour");
    bag->Release();
}

} // namespace
