// The material, texture, texture-matrix and light members through the control as scripts call
// them, the material object, and the material files in both forms (hand-made byte fixtures).
#include "engine/render/model_entries.h"
#include "engine/scene/light.h"
#include "engine/scene/material.h"
#include "engine/scene/material_entries.h"
#include "engine/scene/material_slots.h"
#include "engine/scene/model.h"
#include "engine/scene/records/material_record.h"
#include "engine/scene/texture.h"
#include "platform/com/utf16.h"
#include "player/control/material_file.h"
#include "player/control/material_object.h"
#include "player/control/private.h"
#include "player/services/downloads.h"
#include "tests/player/control/support.h"
#include "tests/support/bstr.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/http_server.h"
#include "tests/support/importer_writers.h"
#include "tests/support/temp_dir.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <thread>

using namespace player;
using namespace playertest;
using platform::com::ComPtr;
using wq5test::Bytes;

namespace {

// Takes over the BSTR: the string is converted and then freed here, so a caller must not touch it
// afterwards, though it may hand the same variable to the next call as an out parameter. The
// length comes from SysStringLen rather than from a terminator. A null BSTR gives an empty string,
// and SysFreeString accepts null.
[[maybe_unused]] std::string Text(BSTR value) {
    std::string out =
        value ? platform::com::Utf16ToUtf8(std::u16string_view(value, SysStringLen(value))) : "";
    SysFreeString(value);
    return out;
}

using wq5test::Bstr;

// Three square parts with the material indices 0, 5 and 2 (materials 0 to 5 of the body; the
// colours tell them apart).
wq5test::BodyLayout ThreeParts() {
    wq5test::BodyLayout layout = wq5test::SquareLayout();
    // Six entries, because the highest index a part uses is 5; materials 1, 3 and 4 belong to no
    // part, which gives the tests an index such as 4 that exists but matches nothing. The loop
    // sets the first colour byte to 0, 40, 80 up to 200, which still fits a BYTE.
    layout.materials.resize(6);
    for (size_t i = 0; i < layout.materials.size(); ++i)
        layout.materials[i].colour[0] = static_cast<BYTE>(40 * i);
    // A copy, not a reference: the next line clears the vector the template part comes from.
    wq5test::BodyPart part = layout.parts[0];
    layout.parts.clear();
    // The order 0, 5, 2 is unsorted on purpose of the checks below: the control's subsets come out
    // ascending, so slot 0 has material 0, slot 1 has material 2 and slot 2 has material 5. Keep
    // this in mind when reading slot numbers in the tests.
    for (uint16_t material : {0, 5, 2}) {
        // The part has two faces, and both get the same index, so each part yields exactly one
        // subset.
        part.faceMaterials = {material, material};
        layout.parts.push_back(part);
    }
    return layout;
}

// A control showing the layout's object, loaded from a version-2 stream as entry 0 (current).
ComPtr<IWQ5Player2> ControlShowing(const wq5test::BodyLayout& layout) {
    const Bytes object = wq5test::WriteObjectContainer(wq5test::WriteObjectBody(layout), true);
    // The stream starts with the version as four bytes, low byte first (2, 0, 0, 0), followed by
    // the four-byte length of the object and then the object itself. Load depends on this order.
    Bytes stream(4);
    stream[0] = 2;
    const uint32_t size = static_cast<uint32_t>(object.size());
    stream.insert(stream.end(), reinterpret_cast<const BYTE*>(&size),
                  reinterpret_cast<const BYTE*>(&size) + 4);
    stream.insert(stream.end(), object.begin(), object.end());
    ComPtr<IWQ5Player2> control = NewControl();
    ComPtr<IStream> memory;
    EXPECT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, memory.GetAddressOf()), S_OK);
    memory->Write(stream.data(), static_cast<ULONG>(stream.size()), nullptr);
    // Writing leaves the position at the end of the stream, and Load reads from the current
    // position, so without this step it would find no data.
    memory->Seek(LARGE_INTEGER{}, STREAM_SEEK_SET, nullptr);
    ComPtr<IPersistStreamInit> persist;
    EXPECT_EQ(
        control->QueryInterface(IID_IPersistStreamInit, reinterpret_cast<void**>(persist.GetAddressOf())),
        S_OK);
    EXPECT_EQ(persist->Load(memory.Get()), S_OK);
    // EXPECT is used in this helper because the ASSERT macros return without a value and so do not
    // compile in a function that returns one.
    EXPECT_NE(Ctrl(control)->Objects().Find(0), nullptr);
    return control;
}

// The material of a slot of the current object (a reference), null when it cannot be had.
Material_* SlotMaterial(IWQ5Player2* control, DWORD slot) {
    // A successful call hands the caller a reference of its own, to be given back with
    // QVReleaseMaterial. That reference keeps the material readable even after the slot has been
    // given another one.
    Material_* material = nullptr;
    if (FAILED(GetObjectMaterial(static_cast<CPreviewCtrl*>(control)->Objects().Find(0)->object, slot,
                                 &material, nullptr)))
        return nullptr;
    return material;
}

// Reads baseDiffuse, not d3dMaterial.Diffuse: the two can differ, since a main texture turns the
// latter white. The colour is copied out before the reference goes back. A slot without a material
// gives -1 in each channel, a value none of the tests expects from a real colour.
D3DCOLORVALUE SlotDiffuse(IWQ5Player2* control, DWORD slot) {
    Material_* material = SlotMaterial(control, slot);
    const D3DCOLORVALUE colour = material ? material->baseDiffuse : D3DCOLORVALUE{-1, -1, -1, -1};
    if (material) QVReleaseMaterial(&material);
    return colour;
}

// A void helper, so ASSERT can be used, but a failure leaves only this function and the calling
// test goes on. The creating reference is released at the end; from then on the material is
// reached through the slot.
void PutColour(IWQ5Player2* control, DWORD slot, float r, float g, float b, float a) {
    Material_* material = nullptr;
    ASSERT_EQ(CreateColorMaterial(r, g, b, a, &material), S_OK);
    ASSERT_EQ(
        SetObjectMaterial(static_cast<CPreviewCtrl*>(control)->Objects().Find(0)->object, slot, material),
        S_OK);
    QVReleaseMaterial(&material);
}

std::string Brick() {
    return std::string(WQ5_SAMPLES_DIR) + "/house/brick.png";
}

class ControlMaterials : public wq5test::EngineTest {
protected:
    // Runs after the test body, when the body's ComPtr locals have already let go of their
    // controls. The order matters: the caches are emptied while the module's engine still exists,
    // then that engine is released, and the base fixture, which was set up first, is torn down
    // last.
    void TearDown() override {
        ReleaseCaches();
        ReleaseModuleEngine();
        EngineTest::TearDown();
    }
};

} // namespace

// Counts, subsets and the colours GetMaterial reports; a control without a current object.
TEST_F(ControlMaterials, TheCurrentObjectsMaterialsAndSubsetsReadBack) {
    ComPtr<IWQ5Player2> control = ControlShowing(ThreeParts());
    // The start value -1 is no possible count, so the check shows that the call really wrote its
    // result.
    LONG count = -1;
    ASSERT_EQ(control->GetMaterialCount(&count), S_OK);
    EXPECT_EQ(count, 6) << "one more than the highest material index";
    ASSERT_EQ(control->GetSubsetCount(&count), S_OK);
    EXPECT_EQ(count, 3);
    std::vector<LONG> materials, textures;
    // Subset 3 is one past the last of the three and shows the answer for an index out of range,
    // which is -1 in the out value.
    for (LONG subset : {0, 1, 2, 3}) {
        LONG m = 0, t = 0;
        control->GetMaterialIndexFromSubsetIndex(subset, &m);
        control->GetTextureIndexFromSubsetIndex(subset, &t);
        materials.push_back(m);
        textures.push_back(t);
    }
    // The subsets are sorted by material index and do not follow the order of the parts in the
    // layout (0, 5, 2).
    EXPECT_EQ(materials, (std::vector<LONG>{0, 2, 5, -1}));
    EXPECT_EQ(textures, (std::vector<LONG>{-1, -1, -1, -1}));
    ASSERT_EQ(control->GetTextureCount(&count), S_OK);
    EXPECT_EQ(count, 0);

    // The expected colour is a COLORREF, red in the lowest byte. For 1, 0.5, 0 the green is 0.5 *
    // 255 = 127.5, cut to 127, so the value is 255 + 127 * 256 = 32767. Alpha is reported in the
    // script form, where an opaque material reads as 0 and 0.5 stays 0.5.
    struct Case {
        float r, g, b, a;
        LONG colour;
        float alpha;
    } cases[] = {{1, 0.5f, 0, 1, 32767, 0}, {1, 0.5f, 0, 0.5f, 32767, 0.5f}, {0, 0, 1, 1, 255 * 65536, 0}};
    for (const Case& c : cases) {
        PutColour(control.Get(), 1, c.r, c.g, c.b, c.a);
        // The start values of the checked outputs differ from the expected results, so an output
        // that is left unwritten shows up at the first index.
        LONG diffuse = 0, specular = -1, flags = -1;
        FLOAT alpha = -1, coDiffuse = 0, coAmbient = -1, coSpecular = 0;
        VARIANT_BOOL ok = VARIANT_FALSE;
        // -3 is part 1; material index 2 is the same part.
        for (LONG index : {-3, 2}) {
            // A negative index of -2 or below names a part as -2 - index, so -3 is part 1; an
            // index from 0 up is looked up as a material index. Both routes must end at slot 1,
            // which was just given its colour.
            ASSERT_EQ(control->GetMaterial(index, &diffuse, &specular, &alpha, &coDiffuse, &coAmbient,
                                           &coSpecular, &flags, &ok),
                      S_OK);
            EXPECT_TRUE(ok);
            EXPECT_EQ(diffuse, c.colour) << index;
            EXPECT_EQ(alpha, c.alpha);
            EXPECT_EQ(coDiffuse, 1.0f);
            EXPECT_EQ(coSpecular, 1.0f);
            EXPECT_EQ(flags, 0);
        }
    }
    BSTR text = nullptr;
    // Relies on the last row of the table: slot 1 is still blue, and the text begins with the
    // diffuse colour in decimal, 255 * 65536 = 16711680. Adding a row behind it changes this
    // expectation.
    ASSERT_EQ(control->GetMaterialAsString(-3, &text), S_OK);
    EXPECT_EQ(Text(text).substr(0, 10), "16711680, ");
    ASSERT_EQ(control->GetMaterialAsString(4, &text), S_OK);
    EXPECT_EQ(Text(text), "") << "no part has material index 4";
    VARIANT_BOOL ok = VARIANT_TRUE;
    // The value outputs are optional and may be null, but the success flag is required: with a
    // null flag the call below fails with E_POINTER even though index 0 exists. An index that
    // matches nothing is no error, only a false flag.
    EXPECT_EQ(control->GetMaterial(4, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &ok),
              S_OK);
    EXPECT_FALSE(ok);
    EXPECT_EQ(control->GetMaterial(0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
              E_POINTER);

    // Without a current object the members disagree by design of their results: GetMaterialCount
    // and GetMaterial fail with E_FAIL, while the subset and texture counts succeed with 0 and the
    // index lookup succeeds with -1.
    ComPtr<IWQ5Player2> empty = NewControl();
    EXPECT_EQ(empty->GetMaterialCount(&count), E_FAIL);
    EXPECT_EQ(empty->GetMaterial(0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &ok),
              E_FAIL);
    // A value other than 0, so that the zero below must come from the call.
    count = 7;
    EXPECT_EQ(empty->GetSubsetCount(&count), S_OK);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(empty->GetTextureCount(&count), S_OK);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(empty->GetMaterialIndexFromSubsetIndex(0, &count), S_OK);
    EXPECT_EQ(count, -1);
}

// ReplaceMaterial by part (-2) and by material index (5); the flags, alpha 0 and the refraction
// coefficient of the Ex form.
TEST_F(ControlMaterials, ReplaceMaterialByPartOrMaterialIndex) {
    ComPtr<IWQ5Player2> control = ControlShowing(ThreeParts());
    const D3DCOLORVALUE part1 = SlotDiffuse(control.Get(), 1);
    VARIANT_BOOL ok = VARIANT_FALSE;
    // The ambient colour is derived from the diffuse one: red 1.0 times the ambient coefficient
    // 0.5 gives the 0.5 checked below. The specular blue is 1.0 times the coefficient 1. An alpha
    // of 0 means opaque here, the same convention GetMaterial uses when it reads back.
    ASSERT_EQ(control->ReplaceMaterial(-2, RGB(255, 0, 0), RGB(0, 0, 255), 0, 1, 0.5f, 1, 4, &ok), S_OK);
    EXPECT_TRUE(ok);
    Material_* m = SlotMaterial(control.Get(), 0);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->d3dMaterial.Diffuse.r, 1.0f);
    EXPECT_EQ(m->d3dMaterial.Diffuse.g, 0.0f);
    EXPECT_EQ(m->d3dMaterial.Diffuse.a, 1.0f) << "alpha 0 is opaque";
    EXPECT_EQ(m->d3dMaterial.Ambient.r, 0.5f);
    EXPECT_EQ(m->d3dMaterial.Specular.b, 1.0f);
    EXPECT_EQ(m->d3dMaterial.Emissive.r, 1.0f) << "flag 4: the base colour is emissive";
    QVReleaseMaterial(&m);
    const D3DCOLORVALUE kept = SlotDiffuse(control.Get(), 1);
    // Compares the bytes of the four floats, so the colour must be identical and not merely close.
    EXPECT_EQ(std::memcmp(&kept, &part1, sizeof kept), 0) << "part 1 keeps its material";

    // Material index 5 is subset 2.
    ASSERT_EQ(control->ReplaceMaterial(5, RGB(0, 255, 0), 0, 0.25f, 1, 0, 0, 0, &ok), S_OK);
    EXPECT_TRUE(ok);
    EXPECT_EQ(SlotDiffuse(control.Get(), 2).g, 1.0f);
    EXPECT_EQ(SlotDiffuse(control.Get(), 2).a, 0.25f);
    ASSERT_EQ(control->ReplaceMaterial(4, RGB(0, 255, 0), 0, 0, 1, 0, 0, 0, &ok), S_OK);
    EXPECT_FALSE(ok) << "no part has material index 4";

    // The Ex form with any coefficient makes the same material.
    for (float coefficient : {0.1f, 2.5f, 100.0f, NAN}) {
        // Part 2 is given the Ex material first and the plain one after it, so both pass through
        // the same slot and can be compared. The flag value 0x18 is 8 + 16, the two bits checked
        // at the end of the loop. NAN is among the coefficients to show that even this value has
        // no influence on colours or flags.
        ASSERT_EQ(control->ReplaceMaterialEx(-4, RGB(10, 20, 30), RGB(40, 50, 60), 0.5f, 0.8f, 0.3f, 0.7f,
                                             0x18, coefficient, &ok),
                  S_OK);
        EXPECT_TRUE(ok);
        // This reference must be held across the next call, which puts another material into the
        // slot.
        Material_* ex = SlotMaterial(control.Get(), 2);
        ASSERT_EQ(
            control->ReplaceMaterial(-4, RGB(10, 20, 30), RGB(40, 50, 60), 0.5f, 0.8f, 0.3f, 0.7f, 0x18, &ok),
            S_OK);
        Material_* plain = SlotMaterial(control.Get(), 2);
        ASSERT_TRUE(ex && plain);
        EXPECT_TRUE(MaterialColorsEqual(ex->d3dMaterial, plain->d3dMaterial)) << coefficient;
        EXPECT_EQ(ex->flags, plain->flags) << coefficient;
        EXPECT_NE(plain->flags & kMaterialKeepDiffuse, 0u) << "flag 8 mixes the texture with the colour";
        EXPECT_NE(plain->flags & kMaterialFlag4, 0u) << "flag 16 is two-sided";
        QVReleaseMaterial(&ex);
        QVReleaseMaterial(&plain);
    }
    ComPtr<IWQ5Player2> empty = NewControl();
    // Unlike GetMaterial, which fails without a current object, the replacing call returns S_OK
    // and reports through the flag.
    ASSERT_EQ(empty->ReplaceMaterial(-2, 0, 0, 0, 1, 1, 1, 0, &ok), S_OK);
    EXPECT_FALSE(ok);
}

// Tokens, FindTexture's walk over materials and usages, the texture names, and the extra paths.
TEST_F(ControlMaterials, SearchTokensAndTheFindTextureWalk) {
    ComPtr<IWQ5Player2> control = ControlShowing(ThreeParts());
    LONG token = 0;
    // A token packs the material index above the low byte and the usage into it: 3 * 256 + 1 =
    // 769. Taken apart, 0x0302 gives index 3 and usage 2. The value -1, which FindTexture returns
    // for no hit, stays -1 instead of being split into bits.
    ASSERT_EQ(control->CreateSearchToken(3, 1, &token), S_OK);
    EXPECT_EQ(token, 769);
    ASSERT_EQ(control->TextureIndexFromSearchToken(0x0302, &token), S_OK);
    EXPECT_EQ(token, 3);
    ASSERT_EQ(control->TextureUsageFromSearchToken(0x0302, &token), S_OK);
    EXPECT_EQ(token, 2);
    ASSERT_EQ(control->TextureIndexFromSearchToken(-1, &token), S_OK);
    EXPECT_EQ(token, -1);

    // Brick as the main texture of slot 0 and the bump map of slot 2, the reflection of slot 1.
    VARIANT_BOOL ok = VARIANT_FALSE;
    Bstr brick(Brick());
    ASSERT_EQ(control->ReplaceTextureEx(0, 0, brick.value, &ok), S_OK);
    EXPECT_TRUE(ok);
    ASSERT_EQ(control->ReplaceTextureEx(2, 2, brick.value, &ok), S_OK);
    ASSERT_EQ(control->ReplaceTextureEx(1, 1, brick.value, &ok), S_OK);
    // The usages run from 0 to 2. The flag is still true from the call before, so the false below
    // shows that it was written.
    ASSERT_EQ(control->ReplaceTextureEx(1, 3, brick.value, &ok), S_OK);
    EXPECT_FALSE(ok) << "usage 3";
    BSTR name = nullptr;
    ASSERT_EQ(control->GetTextureEx(2, 2, &name), S_OK);
    EXPECT_NE(Text(name).find("BRICK.PNG"), std::string::npos) << "the texture cache's name";
    ASSERT_EQ(control->GetTextureEx(2, 0, &name), S_OK);
    // A slot that has no texture for the usage gives an empty name with S_OK; only a slot that
    // does not exist makes the call fail.
    EXPECT_EQ(Text(name), "");
    EXPECT_EQ(control->GetTextureEx(7, 0, &name), E_FAIL) << "slot 7 does not exist";

    // FindTexture walks in token order, material by material and usage by usage, and starts
    // strictly after the given token; -1 starts at the beginning. The three textures sit at 0, 257
    // (material 1, usage 1) and 514 (material 2, usage 2). Starting at 0 therefore gives 257,
    // starting at 257 gives 514, and starting at 514 gives -1. An empty search text matches the
    // first texture that has a name.
    struct Case {
        const char* search;
        LONG start;
        VARIANT_BOOL caseSensitive;
        LONG found;
    } cases[] = {
        {"", -1, VARIANT_FALSE, 0},               // the first named texture
        {"brick", 0, VARIANT_FALSE, 256 + 1},     // after usage 0 of material 0: the reflection of 1
        {"brick", 769 - 512, VARIANT_FALSE, 514}, // after usage 1 of material 1
        {"brick", 514, VARIANT_FALSE, -1},        // nothing after the last
        {"brick", -1, VARIANT_TRUE, -1},          // the cache's name is upper case
        {"BRICK", -1, VARIANT_TRUE, 0},
        {"stone", -1, VARIANT_FALSE, -1},
    };
    for (const Case& c : cases) {
        Bstr search(c.search);
        // 99 is none of the expected tokens, so an unwritten result cannot pass.
        LONG found = 99;
        ASSERT_EQ(control->FindTexture(search.value, c.start, c.caseSensitive, &found), S_OK);
        EXPECT_EQ(found, c.found) << c.search << " from " << c.start;
    }

    // AddTexturePath: 32 paths, then E_FAIL; an empty one fails too.
    Bstr none("");
    EXPECT_EQ(control->AddTexturePath(none.value, &ok), E_FAIL);
    // The list takes exactly 32 entries. The call after the loop must fail, set the flag to false
    // and leave the size at 32.
    for (int i = 0; i < 32; ++i) {
        Bstr path("/textures/" + std::to_string(i));
        ASSERT_EQ(control->AddTexturePath(path.value, &ok), S_OK) << i;
        EXPECT_TRUE(ok);
    }
    Bstr more("/textures/more");
    EXPECT_EQ(control->AddTexturePath(more.value, &ok), E_FAIL);
    EXPECT_FALSE(ok);
    EXPECT_EQ(Ctrl(control)->ExtraTexturePaths().size(), 32u);
    // The texture search tries them after the texture path.
    std::vector<std::string> probed;
    // The probe records each file name the search tries. Looking for the last path added, number
    // 31, shows that the walk reaches the end of the extra list and does not stop early when
    // nothing is found.
    Ctrl(control)->SetTextureProbe([&](const std::string& file) { probed.push_back(file); });
    EXPECT_EQ(Ctrl(control)->ResolveTexture(0, "stone.jpg", ""), nullptr);
    EXPECT_TRUE(std::any_of(probed.begin(), probed.end(),
                            [](const std::string& f) { return f.starts_with("/textures/31"); }));
}

// ReplaceTexture puts the picture onto every part of a texture index, or a part's main texture,
// and tells it with TextureChanged; an unknown local name that is no address answers false.
TEST_F(ControlMaterials, ReplaceTextureByPartAndTellsTheChange) {
    ComPtr<IWQ5Player2> control = ControlShowing(ThreeParts());
    std::vector<Received> events;
    // The sink starts with a reference that belongs to the test and is given back at the end. It
    // writes into the local events vector, so it must be disconnected before that vector goes out
    // of scope.
    auto* sink = new EventSink("a", &events);
    const DWORD cookie = Connect(control.Get(), DIID__WQ5PlayerEvents, sink);
    VARIANT_BOOL ok = VARIANT_FALSE;
    Bstr brick(Brick());
    ASSERT_EQ(control->ReplaceTexture(-3, brick.value, &ok), S_OK);
    EXPECT_TRUE(ok);
    Material_* m = SlotMaterial(control.Get(), 1);
    ASSERT_TRUE(m && m->colorTexture);
    // The texture turns the displayed diffuse colour white, while the base colour is kept aside
    // for the time when the texture is removed.
    EXPECT_EQ(m->d3dMaterial.Diffuse.r, 1.0f) << "white under the texture";
    QVReleaseMaterial(&m);
    m = SlotMaterial(control.Get(), 0);
    EXPECT_FALSE(m->colorTexture);
    QVReleaseMaterial(&m);
    // One successful replacement tells exactly one event; the failing calls below must leave this
    // count at 1.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].dispid, 7);
    Bstr missing("no such texture.png");
    ASSERT_EQ(control->ReplaceTexture(-2, missing.value, &ok), S_OK);
    EXPECT_FALSE(ok);
    // Parts without a texture report the texture index -1, yet -1 is not accepted here as a way to
    // address them.
    ASSERT_EQ(control->ReplaceTexture(-1, brick.value, &ok), S_OK);
    EXPECT_FALSE(ok) << "texture index -1 matches nothing";
    EXPECT_EQ(events.size(), 1u);
    // An empty name removes the texture.
    Bstr empty("");
    ASSERT_EQ(control->ReplaceTexture(-3, empty.value, &ok), S_OK);
    EXPECT_TRUE(ok);
    m = SlotMaterial(control.Get(), 1);
    EXPECT_FALSE(m->colorTexture);
    // The slot's displayed colour is taken from the stored base colour again instead of staying
    // white.
    EXPECT_NE(m->d3dMaterial.Diffuse.r, 1.0f) << "the base colour is back";
    QVReleaseMaterial(&m);
    // ReplaceTextureEx names material slots: slot 1 directly; the slots at the ends of the range
    // do not exist and change nothing.
    ASSERT_EQ(control->ReplaceTextureEx(1, 0, brick.value, &ok), S_OK);
    EXPECT_TRUE(ok);
    m = SlotMaterial(control.Get(), 1);
    EXPECT_TRUE(m->colorTexture);
    QVReleaseMaterial(&m);
    const size_t told = events.size();
    // Slot 3 is the first one past the end, and the two largest LONG values are where adding to a
    // slot number would overflow. A slot that does not exist still answers true, in contrast to
    // the false of ReplaceTexture, but no event is told.
    for (LONG slot : {LONG{3}, std::numeric_limits<LONG>::max() - 1, std::numeric_limits<LONG>::max()}) {
        ASSERT_EQ(control->ReplaceTextureEx(slot, 0, brick.value, &ok), S_OK) << slot;
        EXPECT_TRUE(ok) << slot;
    }
    EXPECT_EQ(events.size(), told);
    Disconnect(control.Get(), DIID__WQ5PlayerEvents, cookie);
    sink->Release();
}

// Texture matrices through the members: the identity read back, absolute and relative
// transformations, the matrix text and what is refused.
TEST_F(ControlMaterials, TextureMatricesSetReadAndRefused) {
    ComPtr<IWQ5Player2> control = ControlShowing(ThreeParts());
    // Refusals are signalled by a null text with S_OK, not by an error code. The helper turns null
    // into a marker, so it cannot be confused with an empty string, and frees a real text through
    // Text.
    const auto matrixText = [&](LONG slot, LONG usage) {
        BSTR text = nullptr;
        EXPECT_EQ(control->ObjectGetTextureMatrix(0, slot, usage, &text), S_OK);
        return text ? Text(text) : std::string("(null)");
    };
    const auto transformText = [&](LONG slot, LONG usage) {
        BSTR text = nullptr;
        EXPECT_EQ(control->ObjectGetTextureTransformationAsString(0, slot, usage, &text), S_OK);
        return text ? Text(text) : std::string("(null)");
    };
    // The five numbers are scale x, scale y, shift x, shift y and angle, so an untouched texture
    // reads as scale 1 and nothing else.
    EXPECT_EQ(transformText(-2, 0), "1/1/0/0/0");
    EXPECT_EQ(matrixText(-2, 1), "1/0/0/0/0/1/0/0/0/0/1/0/0/0/0/1");
    EXPECT_EQ(matrixText(-2, 3), "(null)") << "usage 3";
    EXPECT_EQ(matrixText(4, 0), "(null)") << "no material index 4";
    // -9 names part 7 by the rule -2 - index, and the object has only three parts.
    EXPECT_EQ(matrixText(-9, 0), "(null)") << "no part 7";
    EXPECT_EQ(transformText(-2, 3), "(null)");

    VARIANT_BOOL ok = VARIANT_FALSE;
    // Two relative shifts of 0.1 add up to -0.2 in u; the other usages keep their matrices.
    for (int i = 0; i < 2; ++i) {
        // Each call is applied on top of the matrix already there, so the shifts add up. The sign
        // is turned: a relative shift of +0.1 lowers the translation by 0.1, and two of them read
        // back as -0.2, whereas the absolute setter below reads back the shift with the sign it
        // was given.
        ASSERT_EQ(control->ObjectTransformTextureWithPivot(0, -2, 0, 1, 1, 0.1f, 0, 0, 0, 0, &ok), S_OK);
        EXPECT_TRUE(ok);
    }
    FLOAT sx = 0, sy = 0, tx = 0, ty = 0, angle = 0;
    ASSERT_EQ(control->ObjectGetTextureTransformation(0, -2, 0, &sx, &sy, &tx, &ty, &angle, &ok), S_OK);
    EXPECT_TRUE(ok);
    EXPECT_NEAR(tx, -0.2f, 1e-6);
    EXPECT_EQ(matrixText(-2, 2), "1/0/0/0/0/1/0/0/0/0/1/0/0/0/0/1");

    // An absolute transformation reads back as its values; a scale of 0 counts as 1.
    struct Case {
        float scaleX, scaleY, shiftX, shiftY, angle;
        float readScaleX, readScaleY;
    } cases[] = {{2, 0.5f, 0.25f, -0.5f, 30, 2, 0.5f}, {0, 3, 0, 0.1f, -45, 1, 3}, {1, 1, 0, 0, 0, 1, 1}};
    for (const Case& c : cases) {
        ASSERT_EQ(control->ObjectSetTextureTransformation(0, -3, 1, c.scaleX, c.scaleY, c.shiftX, c.shiftY,
                                                          c.angle, &ok),
                  S_OK);
        EXPECT_TRUE(ok);
        ASSERT_EQ(control->ObjectGetTextureTransformation(0, -3, 1, &sx, &sy, &tx, &ty, &angle, &ok), S_OK);
        EXPECT_NEAR(sx, c.readScaleX, 1e-5) << c.angle;
        EXPECT_NEAR(sy, c.readScaleY, 1e-5) << c.angle;
        EXPECT_NEAR(tx, c.shiftX, 1e-5) << c.angle;
        EXPECT_NEAR(ty, c.shiftY, 1e-5) << c.angle;
        EXPECT_NEAR(angle, c.angle, 1e-4);
    }
    // About a pivot: the pivot stays where it is under a rotation.
    ASSERT_EQ(control->ObjectSetTextureTransformationWithPivot(0, -4, 0, 1, 1, 0, 0, 90, 0.5f, 0.5f, &ok),
              S_OK);
    EXPECT_TRUE(ok);
    {
        Material_* m = SlotMaterial(control.Get(), 2);
        ASSERT_TRUE(m && m->layers[kColorLayer]);
        D3DXVECTOR3 pivot(0.5f, 0.5f, 0), moved;
        // The matrix is read from the colour layer of the material, as 16 floats from _11 onwards.
        // D3DXVec3TransformCoord treats the pivot as a point with w 1, so the translation counts.
        // A quarter turn about the origin would send (0.5, 0.5) to a point with one negative
        // coordinate; only the translation for the pivot brings it back.
        const D3DXMATRIX matrix(&m->layers[kColorLayer]->matrix._11);
        D3DXVec3TransformCoord(&moved, &pivot, &matrix);
        EXPECT_NEAR(moved.x, 0.5f, 1e-6);
        EXPECT_NEAR(moved.y, 0.5f, 1e-6);
        QVReleaseMaterial(&m);
    }

    // The matrix text: 1 to 16 numbers joined by "/"; the rest of the matrix is 0.
    Bstr doubling("2/0/0/0/0/2/0/0/0/0/1/0/0/0/0/1");
    ASSERT_EQ(control->ObjectSetTextureMatrix(0, -2, 2, doubling.value, &ok), S_OK);
    EXPECT_TRUE(ok);
    EXPECT_EQ(matrixText(-2, 2), "2/0/0/0/0/2/0/0/0/0/1/0/0/0/0/1");
    Bstr one("1");
    // The fifteen numbers left out become 0, not the identity's values, so even the last diagonal
    // element is 0 afterwards.
    ASSERT_EQ(control->ObjectSetTextureMatrix(0, -2, 2, one.value, &ok), S_OK);
    EXPECT_TRUE(ok);
    EXPECT_EQ(matrixText(-2, 2), "1/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0");
    const std::string before = matrixText(-3, 0);
    // Refused are the empty text, a comma or a blank as separator, a slash at either end,
    // something that is no number, a seventeenth number and values that are not finite. The matrix
    // must stay as it was, also where the first numbers of the text were valid.
    for (const char* bad :
         {"", "1,2", "1/", "/1", "1/2/x", "1 2", "1/0/0/0/0/1/0/0/0/0/1/0/0/0/0/1/7", "nan", "1/inf"}) {
        Bstr text(bad);
        // Reset on each round, since the refusal has to write the false itself.
        ok = VARIANT_TRUE;
        ASSERT_EQ(control->ObjectSetTextureMatrix(0, -3, 0, text.value, &ok), S_OK);
        EXPECT_FALSE(ok) << bad;
        EXPECT_EQ(matrixText(-3, 0), before) << bad;
    }
    // NaN and usage 3 change nothing.
    ASSERT_EQ(control->ObjectTransformTextureWithPivot(0, -3, 0, 1, 1, 0, 0, NAN, 0, 0, &ok), S_OK);
    EXPECT_FALSE(ok);
    // A scale of 0 is replaced by 1, but NaN has no such substitute and refuses the whole call.
    ASSERT_EQ(control->ObjectSetTextureTransformation(0, -3, 0, NAN, 1, 0, 0, 0, &ok), S_OK);
    EXPECT_FALSE(ok);
    ASSERT_EQ(control->ObjectSetTextureTransformation(0, -3, 3, 1, 1, 0, 0, 0, &ok), S_OK);
    EXPECT_FALSE(ok);
    ASSERT_EQ(control->ObjectSetTextureTransformation(9, -3, 0, 1, 1, 0, 0, 0, &ok), S_OK);
    EXPECT_FALSE(ok) << "no entry 9";
    EXPECT_EQ(matrixText(-3, 0), before);
}

namespace {

// Writes four bytes in the machine's order. The vector grows when the position lies beyond its
// end, and the bytes of a gap are filled with 0; inside the vector the old bytes are overwritten,
// so the function serves both to build a file and to patch one.
void PutU32(Bytes& out, size_t at, uint32_t value) {
    if (out.size() < at + 4) out.resize(at + 4);
    std::memcpy(out.data() + at, &value, 4);
}

// A version-0 material file: the header, the record at offset 32 (its bytes a pattern, the three
// name slots pointing at the names behind it), then the names.
Bytes Version0File(uint32_t size, const std::vector<std::string>& names) {
    // The header as the reader expects it: class id in bytes 0 to 15, version at 16, record size
    // at 20, 0 at 24 and the offset of the record at 28.
    Bytes file(kMaterialFileClassId, kMaterialFileClassId + 16);
    PutU32(file, 16, 0);
    PutU32(file, 20, size);
    PutU32(file, 24, 0);
    PutU32(file, 28, 32);
    // The size field does not count the first 32 bytes of the record, so the file needs 32 for the
    // header, 32 for that lead and then size. The first name therefore begins at 64 + size.
    file.resize(32 + 32 + size);
    // The lead of the record stays 0 and the pattern starts at record offset 32. The step of 7
    // makes neighbouring bytes differ (227, 234, 241 and so on), so a field read from a shifted
    // offset does not compare equal.
    for (size_t i = 32; i < 32 + size; ++i)
        file[32 + i] = static_cast<BYTE>(i * 7 + 3);
    // Must run after the pattern, because it overwrites the three slots at record offsets 104, 108
    // and 112. Offsets count from the start of the file. An empty name still gets an offset, to a
    // lone terminator, while a name missing from the list gets 0.
    for (size_t i = 0; i < 3; ++i) {
        uint32_t offset = 0;
        if (i < names.size()) {
            offset = static_cast<uint32_t>(file.size());
            file.insert(file.end(), names[i].begin(), names[i].end());
            file.push_back(0);
        }
        PutU32(file, 32 + 104 + 4 * i, offset);
    }
    return file;
}

// The same with a record of zeros but for its names.
Bytes PlainVersion0File(const std::vector<std::string>& names) {
    Bytes file = Version0File(kMaterialFileRecordSizeShort, names);
    // Clears the pattern except for record offsets 104 to 115, the name slots. Materials built
    // from such a file take no colours, flags or layers from pattern bytes; only the texture names
    // remain. The names lie behind the cleared range.
    for (size_t i = 32 + 32; i < 32 + 32 + kMaterialFileRecordSizeShort; ++i)
        if (i < 32 + 104 || i >= 32 + 116) file[i] = 0;
    return file;
}

// A version-1 material file: the header and the record's blob at offset 40.
Bytes Version1File(const MaterialRecord& record) {
    BYTE* blob = nullptr;
    DWORD size = 0;
    EXPECT_EQ(MaterialRecordToBlob(&record, &blob, &size), S_OK);
    Bytes file(kMaterialFileClassId, kMaterialFileClassId + 16);
    PutU32(file, 16, 1);
    PutU32(file, 20, 40);
    PutU32(file, 24, 1);
    // Grows the file to 44 bytes, with 0 between the header fields and offset 40. The blob
    // appended next then lies directly behind its length, so these two steps cannot change places.
    PutU32(file, 40, size);
    file.insert(file.end(), blob, blob + size);
    // The blob was allocated by MaterialRecordToBlob and belongs to the caller.
    delete[] blob;
    return file;
}

// Frees the strings a filled record owns, also when an ASSERT leaves the test early. It is meant
// for records filled by the readers; a record whose names point into a std::string must not be put
// into it.
struct RecordHolder {
    MaterialRecord record{};
    ~RecordHolder() { ClearMaterialRecord(&record); }
};

} // namespace

// Version 0 of both sizes maps byte for byte; everything the table does not name stays 0.
TEST(MaterialFiles, Version0RecordsMapByteForByte) {
    for (uint32_t size : {kMaterialFileRecordSizeShort, kMaterialFileRecordSizeLong}) {
        const Bytes file = Version0File(size, {"wood.jpg", "", "sky.bmp"});
        // Offsets in the checks below count from the start of the record, not of the file.
        const BYTE* rec = file.data() + 32;
        RecordHolder held;
        MaterialRecord& r = held.record;
        ASSERT_EQ(ReadBinaryMaterial(file, &r), BinaryMaterial::Read) << size;
        const bool s = size == kMaterialFileRecordSizeShort;
        // Compares bytes, not floats, because the pattern may form values such as NaN that are
        // unequal to themselves.
        const auto same = [&](const void* field, size_t from, size_t length) {
            return std::memcmp(field, rec + from, length) == 0;
        };
        EXPECT_TRUE(same(&r.diffuse, 32, 16));
        EXPECT_TRUE(same(&r.ambient, 48, 16));
        EXPECT_TRUE(same(&r.specular, 64, 16));
        EXPECT_TRUE(same(&r.emissive, 80, 16));
        EXPECT_TRUE(same(&r.power, 96, 4));
        EXPECT_TRUE(same(&r.reflectionStrength, 116, 4));
        EXPECT_TRUE(same(&r.bumpStrength, 120, 4));
        // The fields are listed in the order of the file, one byte each from offset 124 to 132, so
        // the whole group can be compared at once.
        const BYTE flags[] = {r.keepDiffuse,      r.alphaTest,     r.flag4,
                              r.hasSettingsBlock, r.bumpFromColor, r.hasLayer[0],
                              r.hasLayer[1],      r.hasLayer[2],   r.additiveReflection};
        EXPECT_TRUE(same(flags, 124, 9));
        EXPECT_EQ(r.hasLayer[3], 0);
        // The short form carries 18 settings, the long one 20 and an extra value. That shifts the
        // rest: 136 + 18 * 4 = 208 for the layers of the short form, and 136 + 20 * 4 + 4 = 220
        // for those of the long one.
        const size_t settings = s ? 18 : 20;
        EXPECT_TRUE(same(r.settings, 136, 4 * settings));
        for (size_t i = settings; i < 20; ++i)
            EXPECT_EQ(r.settings[i], 0) << i;
        if (s) {
            EXPECT_EQ(r.settingsExtra, 0);
        } else {
            EXPECT_TRUE(same(&r.settingsExtra, 216, 4));
        }
        const size_t layers = s ? 208 : 220;
        for (size_t i = 0; i < 3; ++i)
            EXPECT_TRUE(same(&r.layers[i], layers + 108 * i, 108)) << i;
        const TextureLayer zero{};
        EXPECT_EQ(std::memcmp(&r.layers[3], &zero, sizeof zero), 0);
        // Behind three layers of 108 bytes: 208 + 324 = 532, or 220 + 324 = 544. Three flag bytes
        // follow, then one byte not compared, then the transparency at + 4. Only the long form has
        // four more flags behind that, at 544 + 8 = 552.
        const size_t tail = s ? 532 : 544;
        const BYTE tailFlags[] = {r.extraFlag, r.reflectionOnly, r.transparencyOn};
        EXPECT_TRUE(same(tailFlags, tail, 3));
        EXPECT_TRUE(same(&r.transparency, tail + 4, 4));
        const BYTE layered[] = {r.layered, r.layeredModulate, r.layeredReflection, r.stateCleared};
        if (s) {
            for (BYTE b : layered)
                EXPECT_EQ(b, 0);
        } else {
            EXPECT_TRUE(same(layered, 552, 4));
        }
        EXPECT_EQ(r.flag400000 | r.flag200000 | r.alphaMode, 0);
        EXPECT_EQ(r.extraValue, 0);
        EXPECT_EQ(r.name, nullptr);
        EXPECT_EQ(r.attachedModelName, nullptr);
        ASSERT_TRUE(r.colorTextureName);
        EXPECT_STREQ(r.colorTextureName, "wood.jpg");
        // A name that is empty in the file arrives as an empty string and not as null, so code
        // that asks for the presence of a texture has to look at both.
        ASSERT_TRUE(r.bumpTextureName);
        EXPECT_STREQ(r.bumpTextureName, "");
        ASSERT_TRUE(r.reflectionTextureName);
        EXPECT_STREQ(r.reflectionTextureName, "sky.bmp");
    }
}

// Headers and offsets that do not fit the file are refused; other kinds of header are left to
// the text form.
TEST(MaterialFiles, LyingOrCutBinaryFilesAreRefusedOthersGoToTheTextForm) {
    // With a single name, the last byte of the file is that name's terminator; the case that
    // overwrites the last byte relies on this.
    const Bytes good = Version0File(kMaterialFileRecordSizeShort, {"wood.jpg"});
    struct Case {
        const char* what;
        std::function<void(Bytes&)> change;
        BinaryMaterial expected;
    };
    // NotBinary means that the header is not one of the two binary kinds and the text form gets
    // its turn; Refused means that the header claims to be binary but the contents do not fit.
    // Sixteen bytes alone are NotBinary, one more byte makes them Refused. A record size of 100 is
    // Refused, while one above 648 is NotBinary. Version 1 is recognised only with a 1 at offset
    // 24.
    const Case cases[] = {
        {"as written", [](Bytes&) {}, BinaryMaterial::Read},
        {"cut in the record", [](Bytes& f) { f.resize(32 + 32 + 500); }, BinaryMaterial::Refused},
        {"cut in the header", [](Bytes& f) { f.resize(24); }, BinaryMaterial::Refused},
        {"only the class id", [](Bytes& f) { f.resize(17); }, BinaryMaterial::Refused},
        {"the class id alone", [](Bytes& f) { f.resize(16); }, BinaryMaterial::NotBinary},
        {"record offset beyond", [](Bytes& f) { PutU32(f, 28, 0xFFFFFFF0u); }, BinaryMaterial::Refused},
        {"name offset beyond", [](Bytes& f) { PutU32(f, 32 + 104, 0x7FFFFFFFu); }, BinaryMaterial::Refused},
        {"name without end", [](Bytes& f) { f.back() = 'x'; }, BinaryMaterial::Refused},
        {"record size 100", [](Bytes& f) { PutU32(f, 20, 100); }, BinaryMaterial::Refused},
        {"record size above 648", [](Bytes& f) { PutU32(f, 20, 649); }, BinaryMaterial::NotBinary},
        {"version 2", [](Bytes& f) { PutU32(f, 16, 2); }, BinaryMaterial::NotBinary},
        {"another class id", [](Bytes& f) { f[3] ^= 1; }, BinaryMaterial::NotBinary},
        {"version 1 with 0 at 24", [](Bytes& f) { PutU32(f, 16, 1); }, BinaryMaterial::NotBinary},
        {"version 1, blob beyond",
         [](Bytes& f) {
             PutU32(f, 16, 1);
             PutU32(f, 20, 0x7FFFFFFFu);
             PutU32(f, 24, 1);
         },
         BinaryMaterial::Refused},
        {"version 1, length beyond",
         [](Bytes& f) {
             PutU32(f, 16, 1);
             PutU32(f, 20, 32);
             PutU32(f, 24, 1);
             // A length chosen for its overflow: in 32 bits 32 + 4 + 0xFFFFFFFF wraps round to 35,
             // which would look like an end inside the file.
             PutU32(f, 32, 0xFFFFFFFFu);
         },
         BinaryMaterial::Refused},
        {"version 1, no blob there",
         [](Bytes& f) {
             PutU32(f, 16, 1);
             PutU32(f, 20, 32);
             PutU32(f, 24, 1);
             // The 40 bytes are within the file, so the length check passes, but they are zeros
             // followed by pattern bytes and no material blob.
             PutU32(f, 32, 40);
         },
         BinaryMaterial::Refused},
    };
    for (const Case& c : cases) {
        // Each case alters a fresh copy, so the changes do not add up.
        Bytes file = good;
        c.change(file);
        RecordHolder held;
        EXPECT_EQ(ReadBinaryMaterial(file, &held.record), c.expected) << c.what;
        // A file that is not read must leave the record as it was, without a name or a colour
        // taken over before the fault was found.
        if (c.expected != BinaryMaterial::Read) {
            const MaterialRecord zero{};
            EXPECT_EQ(held.record.colorTextureName, nullptr) << c.what;
            EXPECT_EQ(std::memcmp(&held.record.diffuse, &zero.diffuse, sizeof zero.diffuse), 0) << c.what;
        }
    }
}

// Version 1 carries a material blob, taken as a whole with its names.
TEST(MaterialFiles, Version1TakesTheBlobWhole) {
    MaterialRecord source{};
    source.diffuse = {0.25f, 0.5f, 0.75f, 1};
    source.power = 12;
    const std::string name = "oak.jpg";
    // The record only borrows the characters of the local string; the cast is needed because the
    // field is a plain char pointer. For that reason source is not wrapped in a RecordHolder,
    // which would free memory it does not own.
    source.colorTextureName = const_cast<char*>(name.c_str());
    const Bytes file = Version1File(source);
    RecordHolder held;
    ASSERT_EQ(ReadBinaryMaterial(file, &held.record), BinaryMaterial::Read);
    // As a byte, 0.5 becomes 127 or 128, which is 0.498 or 0.502 when read back; both lie within
    // the tolerance of 1 / 255, about 0.0039.
    EXPECT_NEAR(held.record.diffuse.g, 0.5f, 1.0 / 255) << "the blob keeps colours as bytes";
    EXPECT_EQ(held.record.power, 12.0f);
    ASSERT_TRUE(held.record.colorTextureName);
    EXPECT_STREQ(held.record.colorTextureName, "oak.jpg");
}

// The text form: the values of the section [Material] names, with their defaults.
TEST(MaterialFiles, TheTextFormWithItsDefaults) {
    wq5test::TempDir dir;
    // Name in [Material] says which section holds the values. The diffuse colour is kdiffus times
    // RGBDiffus, both 0.4 by default: with kdiffus 1 it is 0.4, with neither given 0.4 * 0.4 =
    // 0.16. Alpha is 0.4 by default, and 0 becomes 1. A missing kdiffus takes the default, but one
    // that is present and empty makes the file fail. RGBDiffus255 is consulted only when RGBDiffus
    // is there and empty.
    struct Case {
        const char* what;
        std::string text;
        bool read;
        D3DCOLORVALUE diffuse;
        float power;
    } cases[] = {
        {"Oe 0.05", "[Material]\nName=M\n[M]\nkdiffus=1\nOe=0.05\n", true, {0.4f, 0.4f, 0.4f, 0.4f}, 5},
        {"Oe 30", "[Material]\nName=M\n[M]\nkdiffus=1\nOe=30\nalpha=0\n", true, {0.4f, 0.4f, 0.4f, 1}, 900},
        {"defaults", "[Material]\nName=M\n[M]\n", true, {0.16f, 0.16f, 0.16f, 0.4f}, 900},
        {"empty RGBDiffus takes RGBDiffus255",
         "[Material]\nName=M\n[M]\nkdiffus=1\nRGBDiffus=\nRGBDiffus255=255,0,0\nalpha=1\n",
         true,
         {1, 0, 0, 1},
         900},
        {"RGBDiffus255 is not read without RGBDiffus",
         "[Material]\nName=M\n[M]\nkdiffus=1\nRGBDiffus255=255,0,0\n",
         true,
         {0.4f, 0.4f, 0.4f, 0.4f},
         900},
        {"a colour without commas is black",
         "[Material]\nName=M\n[M]\nkdiffus=1\nRGBDiffus=0.5\n",
         true,
         {0, 0, 0, 0.4f},
         900},
        {"no name", "[Material]\n[M]\nkdiffus=1\n", false, {}, 0},
        {"empty kdiffus", "[Material]\nName=M\n[M]\nkdiffus=\n", false, {}, 0},
        {"empty kambient", "[Material]\nName=M\n[M]\nkambient=\n", false, {}, 0},
        {"no ini at all", "\x01\x02 not a material", false, {}, 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string file = dir.write("m" + std::to_string(n++) + ".qpm", c.text).string();
        RecordHolder held;
        ASSERT_EQ(LoadMaterialFile(file, &held.record), c.read) << c.what;
        if (!c.read) continue;
        const MaterialRecord& r = held.record;
        EXPECT_NEAR(r.diffuse.r, c.diffuse.r, 1e-6) << c.what;
        EXPECT_NEAR(r.diffuse.g, c.diffuse.g, 1e-6) << c.what;
        EXPECT_NEAR(r.diffuse.b, c.diffuse.b, 1e-6) << c.what;
        EXPECT_NEAR(r.diffuse.a, c.diffuse.a, 1e-6) << c.what;
        EXPECT_EQ(r.power, c.power) << c.what;
        // These entries come out the same for each readable text file, whatever its section says.
        EXPECT_EQ(r.hasSettingsBlock, 1);
        EXPECT_EQ(r.settings[5], 0);
        EXPECT_EQ(r.settings[6], 1);
        EXPECT_EQ(r.settings[13], 1);
        EXPECT_EQ(r.settings[14], 0);
    }
    // The flag bits and the specular colour; a file with the class id but 0 at 24 is read as text.
    Bytes binary(kMaterialFileClassId, kMaterialFileClassId + 16);
    PutU32(binary, 16, 1);
    PutU32(binary, 20, 0);
    PutU32(binary, 24, 0);
    const std::string text = "\n[Material]\nName=Glas\n[Glas]\nkspiegel=0.5\nRGBSpiegel=1,0.5,0\nBits=62\n";
    binary.insert(binary.end(), text.begin(), text.end());
    const std::string file = dir.write("glas.qpm", std::string(binary.begin(), binary.end())).string();
    RecordHolder held;
    ASSERT_TRUE(LoadMaterialFile(file, &held.record));
    const MaterialRecord& r = held.record;
    EXPECT_NEAR(r.specular.r, 0.5f, 1e-6);
    EXPECT_NEAR(r.specular.g, 0.25f, 1e-6);
    // The sum is 4 only if each of the four flags is 1. Bits is 62 = 2 + 4 + 8 + 16 + 32, with the
    // lowest bit clear.
    EXPECT_EQ(r.alphaTest + r.flag4 + r.keepDiffuse + r.reflectionOnly, 4);
    // The emissive colour is the default 0.4 itself, not the 0.16 that the default kdiffus makes
    // of it for the diffuse colour.
    EXPECT_NEAR(r.emissive.r, 0.4f, 1e-6) << "bit 4 makes the base colour emissive";
    EXPECT_FALSE(LoadMaterialFile((dir.path() / "missing.qpm").string(), &held.record));
}

// Only the last component of the texture's name counts, split at either kind of slash, and it is
// joined with a forward slash to the folder of the material file. The mixed form c:\mat/oak.jpg is
// the expected result. A material file without a folder gives the bare name.
TEST(MaterialFiles, ATextureNamedInAMaterialFileLiesNextToIt) {
    EXPECT_EQ(MaterialTexturePath("c:\\mat\\wood.qpm", "tex/oak.jpg"), "c:\\mat/oak.jpg");
    EXPECT_EQ(MaterialTexturePath("c:\\mat\\wood.qpm", "tex\\oak.jpg"), "c:\\mat/oak.jpg");
    EXPECT_EQ(MaterialTexturePath("/srv/m/wood.qpm", "oak.jpg"), "/srv/m/oak.jpg");
    EXPECT_EQ(MaterialTexturePath("wood.qpm", "a/b/oak.jpg"), "oak.jpg");
}

// The material objects the members hand out: one reference for the caller, the coclass's class
// information, safety for scripting, and the material each one holds.
TEST_F(ControlMaterials, MaterialObjectsHoldTheirMaterials) {
    ComPtr<IWQ5Player2> control = NewControl();
    // Borrows the pointer without taking a reference, so it may be used only while the material
    // object is alive.
    const auto held = [](IWQ5Material* object) { return static_cast<CMaterial*>(object)->Material(); };
    IWQ5Material* simple = nullptr;
    ASSERT_EQ(control->SimpleMaterial(0.5f, 1, 0, 0, VARIANT_TRUE, &simple), S_OK);
    ASSERT_TRUE(simple && held(simple));
    EXPECT_EQ(held(simple)->d3dMaterial.Diffuse.r, 1.0f);
    EXPECT_EQ(held(simple)->d3dMaterial.Diffuse.a, 0.5f);
    EXPECT_NE(held(simple)->flags & kMaterialFlag4, 0u) << "two-sided";
    EXPECT_EQ(control->SimpleMaterial(1, 1, 1, 1, VARIANT_FALSE, nullptr), E_POINTER);

    // Class information, dispatch without members and the safety options.
    ComPtr<IProvideClassInfo2> info;
    ASSERT_EQ(simple->QueryInterface(IID_IProvideClassInfo2, reinterpret_cast<void**>(info.GetAddressOf())),
              S_OK);
    ComPtr<ITypeInfo> coclass;
    ASSERT_EQ(info->GetClassInfo(coclass.GetAddressOf()), S_OK);
    TYPEATTR* attr = nullptr;
    ASSERT_EQ(coclass->GetTypeAttr(&attr), S_OK);
    EXPECT_EQ(attr->guid, CLSID_WQ5Material);
    EXPECT_EQ(attr->typekind, TKIND_COCLASS);
    // The one implemented type leaves no room for a source interface, which is why asking for the
    // default event interface fails below.
    EXPECT_EQ(attr->cImplTypes, 1);
    // The attributes belong to the type information and have to go back to the same object they
    // came from.
    coclass->ReleaseTypeAttr(attr);
    GUID source{};
    EXPECT_EQ(info->GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID, &source), E_FAIL) << "no events";
    ComPtr<IObjectSafety> safety;
    ASSERT_EQ(simple->QueryInterface(IID_IObjectSafety, reinterpret_cast<void**>(safety.GetAddressOf())),
              S_OK);
    DWORD supported = 0, enabled = 0;
    ASSERT_EQ(safety->GetInterfaceSafetyOptions(IID_IDispatch, &supported, &enabled), S_OK);
    EXPECT_EQ(supported, INTERFACESAFE_FOR_UNTRUSTED_CALLER | INTERFACESAFE_FOR_UNTRUSTED_DATA);
    EXPECT_EQ(enabled, 0u);
    // 3 is both supported options together. They are set through IDispatch and read back through
    // IWQ5Material, so the state is shared by the object's interfaces and not kept for each one. A
    // bit outside the supported two is refused with E_FAIL, an interface the object does not have
    // with E_NOINTERFACE.
    EXPECT_EQ(safety->SetInterfaceSafetyOptions(IID_IDispatch, 3, 3), S_OK);
    safety->GetInterfaceSafetyOptions(IID_IWQ5Material, &supported, &enabled);
    EXPECT_EQ(enabled, 3u);
    EXPECT_EQ(safety->SetInterfaceSafetyOptions(IID_IDispatch, 4, 4), E_FAIL);
    EXPECT_EQ(safety->SetInterfaceSafetyOptions(IID_IWQ5Player2, 1, 1), E_NOINTERFACE);
    UINT count = 9;
    EXPECT_EQ(simple->GetTypeInfoCount(&count), S_OK);
    EXPECT_EQ(count, 1u);
    // These two pointers hold references to the material object itself. They have to go first, or
    // the count checked next would not reach 0.
    info.Reset();
    safety.Reset();
    EXPECT_EQ(simple->Release(), 0u) << "one reference, the caller's";

    IWQ5Material* none = nullptr;
    ASSERT_EQ(control->NoMaterial(&none), S_OK);
    ASSERT_TRUE(none);
    // A valid object that holds no material: the caller gets something to pass on, and Material is
    // null.
    EXPECT_EQ(held(none), nullptr);
    none->Release();

    Bstr noTexture("");
    IWQ5Material* made = nullptr;
    // The arguments are alpha, then diffuse, ambient, specular and emissive as three channels
    // each, the power, the texture name and the two-sided switch. Nearly every channel has a value
    // of its own, so swapped arguments would show.
    ASSERT_EQ(control->CreateMaterial2(0.7f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 0, 0,
                                       0.25f, 20, noTexture.value, VARIANT_FALSE, &made),
              S_OK);
    ASSERT_TRUE(made && held(made));
    EXPECT_EQ(held(made)->d3dMaterial.Diffuse.a, 0.7f);
    EXPECT_EQ(held(made)->d3dMaterial.Ambient.b, 0.6f);
    EXPECT_EQ(held(made)->d3dMaterial.Specular.g, 0.8f);
    EXPECT_EQ(held(made)->d3dMaterial.Emissive.b, 0.25f);
    EXPECT_EQ(held(made)->d3dMaterial.Power, 20.0f);
    EXPECT_EQ(held(made)->colorTexture, nullptr);
    EXPECT_EQ(held(made)->flags & kMaterialFlag4, 0u);
    made->Release();
    Bstr brick(Brick());
    ASSERT_EQ(
        control->CreateMaterial2(1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, brick.value, VARIANT_TRUE, &made),
        S_OK);
    EXPECT_NE(held(made)->colorTexture, nullptr);
    EXPECT_NE(held(made)->flags & kMaterialFlag4, 0u);
    made->Release();

    // A material file: its values; a file that is no material gives no object.
    wq5test::TempDir dir;
    const std::string red =
        dir.write("red.qpm", "[Material]\nName=R\n[R]\nkdiffus=1\nRGBDiffus=1,0,0\nalpha=1\n").string();
    Bstr redName(red);
    ASSERT_EQ(control->CreateMaterial(redName.value, &made), S_OK);
    ASSERT_TRUE(made && held(made));
    EXPECT_EQ(held(made)->d3dMaterial.Diffuse.r, 1.0f);
    EXPECT_EQ(held(made)->d3dMaterial.Diffuse.g, 0.0f);
    made->Release();
    // The texture a material file names is taken from beside the file, not from its own path.
    const Bytes plain = PlainVersion0File({"sub/brick.png"});
    std::filesystem::copy_file(Brick(), dir.path() / "brick.png");
    Bstr textured(dir.write("textured.qpm", std::string(plain.begin(), plain.end())).string());
    ASSERT_EQ(control->CreateMaterial(textured.value, &made), S_OK);
    ASSERT_TRUE(made && held(made));
    EXPECT_NE(held(made)->colorTexture, nullptr);
    made->Release();
    Bstr junk(dir.write("junk.qpm", "nothing here").string());
    // A pointer that is neither null nor valid, so the check proves that a failing call clears its
    // output.
    made = reinterpret_cast<IWQ5Material*>(1);
    EXPECT_EQ(control->CreateMaterial(junk.value, &made), E_FAIL);
    EXPECT_EQ(made, nullptr);
    // DefaultTexturedMaterial of a picture file: a material of that texture.
    ASSERT_EQ(control->DefaultTexturedMaterial(brick.value, VARIANT_TRUE, &made), S_OK);
    ASSERT_TRUE(made && held(made));
    EXPECT_NE(held(made)->colorTexture, nullptr);
    EXPECT_NE(held(made)->flags & kMaterialFlag4, 0u);
    made->Release();
}

// LoadMaterial puts a local material file onto a slot, its texture looked for next to the file.
TEST_F(ControlMaterials, LoadMaterialFromALocalFileLooksForItsTextureBesideIt) {
    ComPtr<IWQ5Player2> control = ControlShowing(ThreeParts());
    wq5test::TempDir dir;
    std::filesystem::create_directories(dir.path() / "mat");
    const std::string red =
        dir.write("mat/red.qpm", "[Material]\nName=R\n[R]\nkdiffus=1\nRGBDiffus=1,0,0\nalpha=1\n").string();
    VARIANT_BOOL ok = VARIANT_FALSE;
    Bstr redName(red);
    ASSERT_EQ(control->LoadMaterial(-2, redName.value, &ok), S_OK);
    EXPECT_TRUE(ok);
    EXPECT_EQ(SlotDiffuse(control.Get(), 0).r, 1.0f);
    EXPECT_EQ(SlotDiffuse(control.Get(), 0).g, 0.0f);

    // A version-0 file naming tex/oak.jpg: the control looks for oak.jpg in the file's folder.
    Bytes binary = Version0File(kMaterialFileRecordSizeShort, {"tex/oak.jpg"});
    const std::string file = (dir.path() / "mat" / "oak.qpm").string();
    dir.write("mat/oak.qpm", std::string(binary.begin(), binary.end()));
    std::vector<std::string> probed;
    // The probe notes the names the control looks for, which makes the search visible even though
    // no oak.jpg exists. The load still answers true: a texture that is not found does not stop
    // the material from being assigned.
    Ctrl(control)->SetTextureProbe([&](const std::string& name) { probed.push_back(name); });
    Bstr oak(file);
    ASSERT_EQ(control->LoadMaterial(5, oak.value, &ok), S_OK);
    EXPECT_TRUE(ok);
    EXPECT_EQ(probed, (std::vector<std::string>{(dir.path() / "mat").string() + "/oak.jpg"}));

    // The model a material blob attaches is looked for beside the file too, never at the path the
    // file names.
    MaterialRecord attaching{};
    attaching.diffuse = {0.5f, 0.5f, 0.5f, 1};
    const Bytes body = wq5test::WriteObjectBody(ThreeParts());
    const std::string model =
        dir.write("elsewhere/model.p3d", std::string(body.begin(), body.end())).string();
    // The name leads to a model file that really exists, in another folder. If the control
    // followed it, the attached model would not be null at the end of this block.
    attaching.attachedModelName = const_cast<char*>(model.c_str());
    const Bytes attached = Version1File(attaching);
    dir.write("mat/attached.qpm", std::string(attached.begin(), attached.end()));
    // Drops the names of the load before, so the comparison below covers this load alone.
    probed.clear();
    Bstr attachedName((dir.path() / "mat" / "attached.qpm").string());
    // -4 is part 2, the same slot that index 5 filled above; the material read below is therefore
    // the new one.
    ASSERT_EQ(control->LoadMaterial(-4, attachedName.value, &ok), S_OK);
    EXPECT_TRUE(ok);
    EXPECT_EQ(probed, (std::vector<std::string>{(dir.path() / "mat").string() + "/model.p3d"}));
    Material_* m = SlotMaterial(control.Get(), 2);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->attachedModel, nullptr);
    QVReleaseMaterial(&m);

    Bstr missing((dir.path() / "none.qpm").string());
    ASSERT_EQ(control->LoadMaterial(-2, missing.value, &ok), S_OK);
    EXPECT_FALSE(ok);
    ComPtr<IWQ5Player2> empty = NewControl();
    ok = VARIANT_TRUE;
    ASSERT_EQ(empty->LoadMaterial(-2, redName.value, &ok), S_OK);
    EXPECT_FALSE(ok) << "no current object";
}

// Light sets: a number beyond the list changes nothing; a set in it becomes the lights; the
// Lights mask is stored, told and saved.
TEST_F(ControlMaterials, LightSetsAndTheLightsMask) {
    ComPtr<IWQ5Player2> control = ControlShowing(ThreeParts());
    CPreviewCtrl* ctrl = Ctrl(control);
    ComPtr<IWQ5PlayerPrivate4> host;
    ASSERT_EQ(control->QueryInterface(IID_IWQ5PlayerPrivate4, reinterpret_cast<void**>(host.GetAddressOf())),
              S_OK);
    // Each set holds one light, and the red of its diffuse colour is the number of the set, which
    // tells them apart.
    std::vector<std::vector<Light_*>> sets(2);
    for (size_t i = 0; i < sets.size(); ++i) {
        LightDesc desc{};
        desc.light.Type = D3DLIGHT_DIRECTIONAL;
        desc.light.Diffuse = {static_cast<float>(i), 1, 1, 1};
        desc.light.Direction = {0, 0, -1};
        Light_* light = nullptr;
        ASSERT_EQ(CreateLight(&desc, &light), S_OK);
        sets[i].push_back(light);
    }
    ASSERT_EQ(host->SetLightSets(&sets), S_OK);
    EXPECT_EQ(control->SelectLightSet(1), S_OK);
    EXPECT_EQ(ctrl->CurrentLightSet(), 1u);
    ASSERT_EQ(ctrl->LightList().size(), 1u);
    EXPECT_EQ(ctrl->LightList()[0], sets[1][0]);
    // 2 is the first number past the end. A number out of range is answered with S_OK, so only the
    // unchanged set and light show that it was ignored.
    for (LONG beyond : {2, -1, 1000}) {
        EXPECT_EQ(control->SelectLightSet(beyond), S_OK);
        EXPECT_EQ(ctrl->CurrentLightSet(), 1u) << beyond;
        ASSERT_EQ(ctrl->LightList().size(), 1u);
        EXPECT_EQ(ctrl->LightList()[0], sets[1][0]);
    }
    // Gives back the references from CreateLight, after the last comparison with these pointers.
    for (auto& set : sets)
        for (Light_*& light : set)
            QVReleaseLight(&light);

    // Connected only now, after the light sets were switched, so the list holds nothing but the
    // notification of the mask.
    NotifySink* notify = new NotifySink;
    const DWORD cookie = Connect(control.Get(), IID_IPropertyNotifySink, notify);
    LONG mask = 0;
    ASSERT_EQ(control->get_Lights(&mask), S_OK);
    // The default 31 has the lowest five bits set. The 5 put below keeps bits 0 and 2 and differs
    // from the default, which is what makes the property count as non-default.
    EXPECT_EQ(mask, 31);
    ASSERT_EQ(control->put_Lights(5), S_OK);
    ASSERT_EQ(control->get_Lights(&mask), S_OK);
    EXPECT_EQ(mask, 5);
    EXPECT_EQ(notify->changed, (std::vector<DISPID>{0x35}));
    EXPECT_TRUE(ctrl->IsPropertyNonDefault(0x35));
    EXPECT_EQ(control->get_Lights(nullptr), E_POINTER);
    Disconnect(control.Get(), IID_IPropertyNotifySink, cookie);
    notify->Release();

    // The switches: reflections are stored; removing shadows leaves none calculated.
    EXPECT_EQ(control->SetShowReflections(VARIANT_TRUE), S_OK);
    EXPECT_TRUE(ctrl->ShowingReflections());
    EXPECT_EQ(control->SetAutoShadowUpdate(VARIANT_TRUE), S_OK);
    EXPECT_EQ(control->RemoveShadows(), S_OK);
    // Starts as true, so the false must come from the call.
    VARIANT_BOOL calculated = VARIANT_TRUE;
    control->HasCalculatedShadows(&calculated);
    EXPECT_FALSE(calculated);
    EXPECT_FALSE(ctrl->ShadowsApply(false)) << "shadows are off";
    EXPECT_FALSE(ctrl->ShadowRecalculationRequested()) << "no light casts shadows";
}

// Addresses: LoadMaterial and ReplaceTexture answer false at once and put the material or the
// texture in place when the download ends; CreateMaterial's object gets the file's values then.
TEST_F(ControlMaterials, DownloadedMaterialsAndTexturesArriveInPlace) {
    ComPtr<IWQ5Player2> control = ControlShowing(ThreeParts());
    CPreviewCtrl* ctrl = Ctrl(control);
    wq5::test::LoopbackHttpServer server;
    wq5::test::HttpResponse red;
    red.body = "[Material]\nName=R\n[R]\nkdiffus=1\nRGBDiffus=1,0,0\nalpha=1\n";
    server.Route("/m/red.qpm", red);
    wq5::test::HttpResponse picture;
    picture.body = wq5test::ReadFileBytes(Brick());
    server.Route("/t/brick.png", picture);

    // Starts as true, because a load that is still running has to set it to false.
    VARIANT_BOOL ok = VARIANT_TRUE;
    Bstr material(server.Url("/m/red.qpm"));
    ASSERT_EQ(control->LoadMaterial(-3, material.value, &ok), S_OK);
    EXPECT_FALSE(ok) << "not there yet";
    // The result can be checked only after this wait: until the download has ended, the slot still
    // has its old material.
    ASSERT_TRUE(PumpUntilNoDownloadOfKind(ctrl, kDownloadMaterialFile));
    EXPECT_EQ(SlotDiffuse(control.Get(), 1).r, 1.0f);
    EXPECT_EQ(SlotDiffuse(control.Get(), 1).g, 0.0f);
    // Cached under its address now: the next load assigns it at once.
    ASSERT_EQ(control->LoadMaterial(-2, material.value, &ok), S_OK);
    EXPECT_TRUE(ok);
    EXPECT_EQ(SlotDiffuse(control.Get(), 0).r, 1.0f);

    Bstr texture(server.Url("/t/brick.png"));
    ASSERT_EQ(control->ReplaceTexture(-4, texture.value, &ok), S_OK);
    EXPECT_FALSE(ok);
    ASSERT_TRUE(PumpUntilNoDownloadOfKind(ctrl, kDownloadUsageTexture));
    Material_* m = SlotMaterial(control.Get(), 2);
    ASSERT_TRUE(m);
    EXPECT_NE(m->colorTexture, nullptr);
    QVReleaseMaterial(&m);

    // A bare name comes from the host's texture prefix.
    ComPtr<IWQ5PlayerPrivate4> host;
    ASSERT_EQ(control->QueryInterface(IID_IWQ5PlayerPrivate4, reinterpret_cast<void**>(host.GetAddressOf())),
              S_OK);
    // The prefix is put in front of the name, so brick.png is fetched from /t/brick.png on the
    // server.
    ASSERT_EQ(host->SetTextureFallbackBase(server.Url("/t/").c_str()), S_OK);
    Bstr bare("brick.png");
    ASSERT_EQ(control->ReplaceTexture(-2, bare.value, &ok), S_OK);
    EXPECT_FALSE(ok);
    ASSERT_TRUE(PumpUntilNoDownloadOfKind(ctrl, kDownloadUsageTexture));
    m = SlotMaterial(control.Get(), 0);
    ASSERT_TRUE(m);
    EXPECT_NE(m->colorTexture, nullptr);
    QVReleaseMaterial(&m);
    // The texture that arrived is cached under its name: ReplaceTextureEx takes it from there.
    const size_t requests = server.Requests().size();
    ASSERT_EQ(control->ReplaceTextureEx(1, 0, bare.value, &ok), S_OK);
    EXPECT_TRUE(ok);
    EXPECT_EQ(ctrl->FindRunningDownload(kDownloadUsageTexture), nullptr);
    EXPECT_EQ(server.Requests().size(), requests);

    IWQ5Material* made = nullptr;
    ASSERT_EQ(control->CreateMaterial(material.value, &made), S_OK);
    ASSERT_TRUE(made);
    // The object exists before the file does, and the file's values are written into the material
    // it already holds. The borrowed pointer therefore stays the same across the wait and shows
    // first the grey and then the red.
    Material_* held = static_cast<CMaterial*>(made)->Material();
    EXPECT_EQ(held->d3dMaterial.Diffuse.g, 0.5f) << "grey until the file arrives";
    ASSERT_TRUE(PumpUntilNoDownloadOfKind(ctrl, kDownloadCreateMaterial));
    EXPECT_EQ(held->d3dMaterial.Diffuse.r, 1.0f);
    EXPECT_EQ(held->d3dMaterial.Diffuse.g, 0.0f);
    made->Release();
    // DefaultTexturedMaterial: the picture becomes the material's own texture when it arrives.
    ASSERT_EQ(control->DefaultTexturedMaterial(texture.value, VARIANT_FALSE, &made), S_OK);
    ASSERT_TRUE(made);
    held = static_cast<CMaterial*>(made)->Material();
    // Empty at first, although the same address was already fetched for a slot above: this member
    // starts a download of its own.
    EXPECT_EQ(held->colorTexture, nullptr);
    ASSERT_TRUE(PumpUntilNoDownloadOfKind(ctrl, kDownloadMaterialTexture));
    EXPECT_NE(held->colorTexture, nullptr);
    made->Release();
}

// A downloaded material file's textures are fetched from beside the file's own address: into the
// slot's new material (LoadMaterial) and into a free-standing material (CreateMaterial), each
// usage the file names once.
TEST_F(ControlMaterials, ADownloadedMaterialFilesTexturesComeFromBesideItsAddress) {
    ComPtr<IWQ5Player2> control = ControlShowing(ThreeParts());
    CPreviewCtrl* ctrl = Ctrl(control);
    wq5::test::LoopbackHttpServer server;
    // A plain record naming a main and a bump texture.
    const Bytes file = PlainVersion0File({"tex/brick.png", "bump/brick.png"});
    wq5::test::HttpResponse material;
    material.body = std::string(file.begin(), file.end());
    server.Route("/m/oak.qpm", material);
    wq5::test::HttpResponse picture;
    picture.body = wq5test::ReadFileBytes(Brick());
    server.Route("/m/brick.png", picture);
    // Counts over the whole life of the server, so the second figure below includes the first.
    // Each comparison adds 0 or 1.
    const auto brickRequests = [&] {
        size_t n = 0;
        for (const auto& request : server.Requests())
            n += request.target == "/m/brick.png";
        return n;
    };

    Bstr url(server.Url("/m/oak.qpm"));
    VARIANT_BOOL ok = VARIANT_TRUE;
    ASSERT_EQ(control->LoadMaterial(-3, url.value, &ok), S_OK);
    EXPECT_FALSE(ok);
    // The two waits cannot change places: the texture downloads start only when the material file
    // has arrived and its names are known, so waiting for them first would find none and return at
    // once.
    ASSERT_TRUE(PumpUntilNoDownloadOfKind(ctrl, kDownloadMaterialFile));
    ASSERT_TRUE(PumpUntilNoDownloadOfKind(ctrl, kDownloadMaterialTexture));
    Material_* m = SlotMaterial(control.Get(), 1);
    ASSERT_TRUE(m);
    EXPECT_NE(m->colorTexture, nullptr);
    EXPECT_NE(m->bumpTexture, nullptr);
    EXPECT_EQ(m->reflectionTexture, nullptr);
    QVReleaseMaterial(&m);
    EXPECT_EQ(brickRequests(), 1u) << "one fetch serves both usages of the same address";

    IWQ5Material* made = nullptr;
    ASSERT_EQ(control->CreateMaterial(url.value, &made), S_OK);
    ASSERT_TRUE(made);
    Material_* held = static_cast<CMaterial*>(made)->Material();
    ASSERT_TRUE(PumpUntilNoDownloadOfKind(ctrl, kDownloadCreateMaterial));
    ASSERT_TRUE(PumpUntilNoDownloadOfKind(ctrl, kDownloadMaterialTexture));
    EXPECT_NE(held->colorTexture, nullptr);
    EXPECT_NE(held->bumpTexture, nullptr);
    made->Release();
    // The free-standing material fetches the picture once more rather than reusing the one from
    // the slot, again with a single request for its two usages: 1 + 1 = 2.
    EXPECT_EQ(brickRequests(), 2u);
}

// While a container has made the control safe for scripting, local files outside the allowed
// folders are refused before anything is opened or written.
TEST_F(ControlMaterials, SafeForScriptingRefusesLocalFilesOutsideTheAllowedFolders) {
    ComPtr<IWQ5Player2> control = ControlShowing(ThreeParts());
    Texture_* texture = nullptr;
    ASSERT_EQ(CreateColorTexture(RGB(10, 20, 30), &texture, nullptr), S_OK);
    // Puts the texture into the cache under the name used below, so no file wood.jpg is needed.
    Caches().textures.Add("wood.jpg", texture);
    wq5test::TempDir dir;
    const std::string target = (dir.path() / "wood.bmp").string();
    Bstr wood("wood.jpg"), file(target), none("");
    VARIANT_BOOL ok = VARIANT_TRUE;
    // An empty texture name is no error but a false flag; this runs before the restriction is
    // switched on.
    ASSERT_EQ(control->SaveTextureToLocalFile(none.value, file.value, &ok), S_OK);
    EXPECT_FALSE(ok);
    const std::string red =
        dir.write("red.qpm", "[Material]\nName=R\n[R]\nkdiffus=1\nRGBDiffus=1,0,0\n").string();
    Bstr redName(red);

    ComPtr<IObjectSafety> safety;
    ASSERT_EQ(control->QueryInterface(IID_IObjectSafety, reinterpret_cast<void**>(safety.GetAddressOf())),
              S_OK);
    // The second argument is the mask of options to change and the third their new values. The
    // same bit in both turns the option on; the later call with 0 as value turns it off.
    ASSERT_EQ(safety->SetInterfaceSafetyOptions(IID_IDispatch, INTERFACESAFE_FOR_UNTRUSTED_CALLER,
                                                INTERFACESAFE_FOR_UNTRUSTED_CALLER),
              S_OK);
    EXPECT_EQ(control->SaveTextureToLocalFile(wood.value, file.value, &ok), E_ACCESSDENIED);
    // The refusal must come before the output file is created, not merely before it is filled.
    EXPECT_FALSE(std::filesystem::exists(target));
    IWQ5Material* made = nullptr;
    EXPECT_EQ(control->CreateMaterial(redName.value, &made), E_ACCESSDENIED);
    EXPECT_EQ(made, nullptr);
    EXPECT_EQ(control->LoadMaterial(-2, redName.value, &ok), E_ACCESSDENIED);
    // The refused file would have made the green 0, so a green other than 0 means that slot 0 was
    // not touched.
    EXPECT_NE(SlotDiffuse(control.Get(), 0).g, 0.0f) << "the slot kept its material";

    ASSERT_EQ(safety->SetInterfaceSafetyOptions(IID_IDispatch, INTERFACESAFE_FOR_UNTRUSTED_CALLER, 0), S_OK);
    // The same call with the same arguments now succeeds, so the earlier refusal was due to the
    // option alone.
    ASSERT_EQ(control->SaveTextureToLocalFile(wood.value, file.value, &ok), S_OK);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(std::filesystem::exists(target));
}
