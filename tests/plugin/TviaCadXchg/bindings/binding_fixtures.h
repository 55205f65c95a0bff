// A native proxy with the object base's table for the binding tests: each operation records its
// name and answers fixed values; GetName can be made to throw the proxy layer's exception.
#pragma once

#include "platform/catalog/api/application.h"
#include "plugin/TviaCadXchg/bindings/forwarding.h"
#include "plugin/TviaCadXchg/bindings/thunks.h"
#include "tests/plugin/TviaCore/runtime_test_support.h"
#include "tests/support/script_fakes.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace wq5test {

using namespace TviaCadProxies;

class NativeObject : public cadObjectC {
public:
    mzIDispatchC getDispatch() override {
        return mzIDispatchC(mzComPtrT<mzIDispatch>(static_cast<mzIDispatch*>(this)));
    }
    ProxyPtrT<cadScriptingRootC> GetScriptingRoot() override {
        log.push_back("GetScriptingRoot");
        return {};
    }
    mzComStringC GetObjectType() override {
        log.push_back("GetObjectType");
        return mzComStringC("cadObjectC");
    }
    bool IsValid() override {
        log.push_back("IsValid");
        return true;
    }
    mzComStringC GetName() override {
        log.push_back("GetName");
        if (nameFailure) throw *nameFailure;
        return mzComStringC("Native");
    }
    mzComVariantArrayC GetAttributes() override {
        log.push_back("GetAttributes");
        return {};
    }
    mzComVariantArrayC GetAttributesFilteredByFlags(int32_t a, int32_t b, int32_t c) override {
        log.push_back("GetAttributesFilteredByFlags(" + std::to_string(a) + "," + std::to_string(b) + "," +
                      std::to_string(c) + ")");
        return {};
    }
    mzComVariantArrayC GetAttributesFilteredByName(const mzComStringC& name) override {
        log.push_back("GetAttributesFilteredByName(" + name.toUtf8() + ")");
        return {};
    }
    ProxyPtrT<cadAttributeC> AddAttribute(const mzComStringC& name, int32_t, int32_t, const mzComVariantC&,
                                          const mzIDispatchC& object) override {
        log.push_back("AddAttribute5(" + name.toUtf8() + (object ? ",object)" : ",null)"));
        return {};
    }
    ProxyPtrT<cadAttributeC> AddAttribute(const mzComStringC& name, int32_t, int32_t,
                                          const mzComVariantC&) override {
        log.push_back("AddAttribute4(" + name.toUtf8() + ")");
        return {};
    }

    std::vector<std::string> log;
    std::optional<cadExceptionC> nameFailure;
};

// The object base of a native test proxy of interface I.
template <class I> class NativeOf : public I {
public:
    mzIDispatchC getDispatch() override {
        return mzIDispatchC(mzComPtrT<mzIDispatch>(static_cast<mzIDispatch*>(this)));
    }
    ProxyPtrT<cadScriptingRootC> GetScriptingRoot() override { return {}; }
    mzComStringC GetObjectType() override { return I::className(); }
    bool IsValid() override { return true; }
    mzComStringC GetName() override { return mzComStringC("native"); }
    mzComVariantArrayC GetAttributes() override { return {}; }
    mzComVariantArrayC GetAttributesFilteredByFlags(int32_t, int32_t, int32_t) override { return {}; }
    mzComVariantArrayC GetAttributesFilteredByName(const mzComStringC&) override { return {}; }
    ProxyPtrT<cadAttributeC> AddAttribute(const mzComStringC&, int32_t, int32_t, const mzComVariantC&,
                                          const mzIDispatchC&) override {
        return {};
    }
    ProxyPtrT<cadAttributeC> AddAttribute(const mzComStringC&, int32_t, int32_t,
                                          const mzComVariantC&) override {
        return {};
    }
    std::vector<std::string> log;
};

// A class of its own table over the object base's: a row that shares name and count with a parent
// row, a row converting a proxy argument, and a row fetching its arguments last to first.
class DerivedObject : public NativeObject {
public:
    static const proxyTypeDescriptorC* staticTypeInfo();
    const proxyTypeDescriptorC* getStaticTypeInfo() const override { return staticTypeInfo(); }

    // Not virtual: rows may call plain members.
    mzComVariantArrayC ByNumber(int32_t number) {
        log.push_back("ByNumber(" + std::to_string(number) + ")");
        return {};
    }
    int32_t Adopt(const ProxyPtrT<cadObjectC>& object) {
        log.push_back(object ? "Adopt(object)" : "Adopt(null)");
        return 1;
    }
    int32_t Pair(int32_t a, int32_t b) {
        log.push_back("Pair(" + std::to_string(a) + "," + std::to_string(b) + ")");
        return a - b;
    }
};

inline const proxyMethodEntryS kDerivedTable[] = {
    methodRow<thunkT<&DerivedObject::ByNumber, argInt>>("GetAttributesFilteredByName"),
    methodRow<thunkT<&DerivedObject::Adopt, argProxy<cadObjectC>>>("Adopt"),
    methodRow<thunkOrderedT<&DerivedObject::Pair, std::index_sequence<1, 0>, argInt, argInt>>("Pair"),
    proxyMethodEntryS{nullptr, 0, 0, nullptr},
};

inline const proxyTypeDescriptorC* DerivedObject::staticTypeInfo() {
    static const proxyTypeDescriptorC* const kParents[] = {cadObjectC::staticTypeInfo(), nullptr};
    static const proxyTypeDescriptorC kDescriptor{
        "DerivedObject", &proxyCastT<DerivedObject>, kParents, kDerivedTable, nullptr, 0, nullptr};
    return &kDescriptor;
}

inline mzComPtrT<mzIDispatch> Hold(proxyObjectC* proxy) {
    return mzComPtrT<mzIDispatch>(static_cast<mzIDispatch*>(proxy));
}

inline mzComVariantArrayC Args(std::initializer_list<mzComVariantC> values) {
    mzComVariantArrayC array;
    for (const mzComVariantC& v : values)
        array.append(v);
    return array;
}

inline std::string Category(const mzComPtrT<mzIException>& e) {
    mzComStringC t;
    if (e) e->getCategory(t);
    return t.toUtf8();
}
inline std::string Message(const mzComPtrT<mzIException>& e) {
    mzComStringC t;
    if (e) e->getMessage(t);
    return t.toUtf8();
}

// A script value holding the object, or the native proxy as its own script object.
inline mzComVariantC ObjectOf(const mzComPtrT<mzIDispatch>& object) {
    return variantFromDispatchPtr(mzIDispatchC(object));
}
inline mzComVariantC ObjectOf(proxyObjectC* proxy) {
    return ObjectOf(Hold(proxy));
}
// An object value that holds no object, as opposed to an empty value.
inline bool HoldsNothing(const mzComVariantC& value) {
    return !value.isEmpty() && !dispatchPtrFromVariant(value);
}
inline int32_t IntOf(const mzComVariantC& value) {
    int32_t n = -999;
    EXPECT_EQ(value.getInt(n), mzStatusOk);
    return n;
}

// A recording fake as the script object, and calls by name on native proxies and wrappers.
class ByNameTest : public ::testing::Test {
protected:
    ~ByNameTest() override { fake->forget(); }
    mzStatus call(proxyObjectC* target, const char* name, const mzComVariantArrayC& args) {
        result.clear();
        error.release();
        return Hold(target)->invokeByName(mzComStringC(name), kInvokeMethod, args, result, error);
    }
    InstalledCore core;
    RecordingFake* fake = nullptr;
    mzComPtrT<mzIDispatch> script = MakeFake(&fake);
    mzComVariantC result;
    mzComPtrT<mzIException> error;
};

// A script meta object over a chosen node.
class FakeMetaObject : public mzComBaseImplT<mzIDispatch, prxMetaBaseI> {
public:
    explicit FakeMetaObject(metaTreeNodeS* node) : node_(node) {}
    mzStatus getNode(metaTreeNodeS** node, int32_t) override {
        *node = node_;
        return mzStatusOk;
    }
    mzStatus setNode(metaTreeNodeS* node, int32_t) override {
        node_ = node;
        return mzStatusOk;
    }
    mzStatus invokeByName(const mzComStringC&, uint32_t, const mzComVariantArrayC&, mzComVariantC&,
                          mzComPtrT<mzIException>&) override {
        return 1;
    }

private:
    metaTreeNodeS* node_;
};

// Each call throws a script error of the category and message.
struct ScriptErrorCase {
    const char* what;
    std::function<void()> call;
    const char* category;
    const char* message;
};
inline void ExpectScriptErrors(std::initializer_list<ScriptErrorCase> cases) {
    for (const ScriptErrorCase& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            c.call();
            ADD_FAILURE() << "no exception";
        } catch (const mzComPtrT<mzIException>& e) {
            EXPECT_EQ(Category(e), c.category);
            EXPECT_EQ(Message(e), c.message);
        }
    }
}

} // namespace wq5test
