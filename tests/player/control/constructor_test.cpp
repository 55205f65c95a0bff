// CreateObjectConstructor: the constructor takes the control's own material objects only, names
// subobjects in the control's language when none is given, and adds what it builds to the
// control as a new shown object.
#include "engine/render/model_entries.h"
#include "engine/scene/model.h"
#include "engine/scene/model_constructor.h"
#include "engine/scene/object.h"
#include "platform/com/utf16.h"
#include "player/control/control.h"
#include "player/control/material_object.h"
#include "tests/player/control/support.h"
#include "tests/support/bstr.h"
#include "tests/support/engine_fixture.h"

#include <gtest/gtest.h>

using platform::com::ComPtr;

namespace {

using wq5test::Bstr;

VARIANT Dispatch(IDispatch* object) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_DISPATCH;
    v.pdispVal = object;
    return v;
}

struct EngineStop {
    ~EngineStop() {
        player::ReleaseModuleEngine();
        wq5test::StopEngine();
    }
};

} // namespace

TEST(ControlConstructor, BuildsAnObjectOfTheControlFromItsOwnMaterials) {
    EngineStop stop;
    ComPtr<IWQ5Player2> control = playertest::NewControl();
    EXPECT_EQ(control->CreateObjectConstructor(nullptr, nullptr), E_POINTER);
    ComPtr<IWQ5ObjectConstructor> constructor;
    ASSERT_EQ(control->CreateObjectConstructor(nullptr, constructor.GetAddressOf()), S_OK);
    ASSERT_NE(constructor, nullptr);
    auto* own = static_cast<player::CObjectConstructor*>(constructor.Get());

    // A material of this control counts; a material object holding no material and another
    // control's material object that is not one (another object) count as none.
    ComPtr<IWQ5Material> red, empty;
    ASSERT_EQ(control->SimpleMaterial(1, 1, 0, 0, VARIANT_FALSE, red.GetAddressOf()), S_OK);
    ASSERT_EQ(player::CMaterial::Create(nullptr, empty.GetAddressOf()), S_OK);
    const size_t before = own->EngineConstructor()->faces.size();
    EXPECT_EQ(constructor->AddSphere(Dispatch(empty.Get()), 0, 0, 0, 4, 4, 1, 0, 0), E_INVALIDARG);
    EXPECT_EQ(constructor->AddSphere(Dispatch(control.Get()), 0, 0, 0, 4, 4, 1, 0, 0), E_INVALIDARG);
    EXPECT_EQ(own->EngineConstructor()->faces.size(), before);
    ASSERT_EQ(constructor->AddSphere(Dispatch(red.Get()), 0, 0, 0, 4, 4, 1, 0, 0), S_OK);
    ASSERT_EQ(own->EngineConstructor()->faces.size(), before + 24);
    EXPECT_EQ(own->EngineConstructor()->faces.back().material,
              static_cast<player::CMaterial*>(red.Get())->Material());

    // An empty language is the control's.
    Bstr de("DE"), none(""), ball("Ball");
    ASSERT_EQ(control->put_Language(de.value), S_OK);
    VARIANT_BOOL ok = VARIANT_FALSE;
    ASSERT_EQ(constructor->SetSubObjectName(0, none.value, ball.value, &ok), S_OK);
    EXPECT_TRUE(ok);

    Bstr name("Kugel");
    LONG index = -1;
    ASSERT_EQ(constructor->Finish(name.value, 0, &index), S_OK);
    ASSERT_EQ(index, 0);
    player::CPreviewCtrl* ctrl = playertest::Ctrl(control);
    const player::ObjectEntry* entry = ctrl->Objects().Find(index);
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->visible);
    EXPECT_EQ(entry->url, "Kugel");
    Model_* model = nullptr;
    ASSERT_EQ(ObjectGetModel(entry->object, &model), S_OK);
    std::string text;
    EXPECT_EQ(ModelGetPartName(model, 0, "DE", &text), S_OK);
    EXPECT_EQ(text, "Ball");
    QVReleaseModel(&model);

    // Nothing added: the control gets no model and the index is -1; the next object is 1.
    ASSERT_EQ(constructor->Finish(name.value, 0, &index), S_OK);
    EXPECT_EQ(index, -1);
    ASSERT_EQ(constructor->AddCuboid(Dispatch(red.Get()), Dispatch(red.Get()), Dispatch(red.Get()), 0, 0, 0,
                                     1, 1, 1),
              S_OK);
    ASSERT_EQ(constructor->Finish(name.value, 0, &index), S_OK);
    EXPECT_EQ(index, 1);
    constructor.Reset();
    red.Reset();
    empty.Reset();
}
