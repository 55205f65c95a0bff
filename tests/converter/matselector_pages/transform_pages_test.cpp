// The texture-transform pages: what they read from a layer, what they write back, the keep-aspect
// rule, the reset buttons that switch a plain layer off, the mouse drags and cursors, switching
// the controls off, and the pages as pictures.
#include "converter/matselector/texture_transform.h"
#include "converter/matselector/transform_pages.h"
#include "platform/testing/driver/driver.h"
#include "tests/converter/matselector_pages/page_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace ms = matselector;
namespace pt = platform::testing;

namespace {

// Prepares layers in the shared record and shows a transform page on them. A layer has to be set
// before its page is built, because the page's constructor is what splits the matrix into the
// values in data.
class TransformPages : public mstest::PageTest {
protected:
    void SetLayer(int layer, const ms::TextureTransformValues& values) {
        record.hasLayer[layer] = 1;
        // An ASSERT in a helper leaves only the helper; the calling test runs on with the failure
        // recorded.
        ASSERT_TRUE(ms::ComposeTextureMatrix(values, &record.layers[layer].matrix));
    }
    // The centre of an area in the page's client coordinates.
    static POINT Centre(CWnd* page, UINT id) {
        // With a null source window the mapping starts from screen coordinates, and the count of 2
        // treats the RECT as its two corner points.
        RECT r;
        ::GetWindowRect(Item(page, id), &r);
        ::MapWindowPoints(nullptr, page->m_hWnd, reinterpret_cast<LPPOINT>(&r), 2);
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    CQMTransform* ShowTransform(int kind) {
        return Show(new CQMTransform(&data, kind, &host), CQMTransform::kTemplateId);
    }
};

// Kinds 1 to 3 stand for layers 0 to 2. Building the page is enough to fill data; no window is
// created here.
TEST_F(TransformPages, ThePageSplitsTheLayerMatrixOfItsKind) {
    for (int kind = 1; kind <= 3; ++kind) {
        const int layer = kind - 1;
        SetLayer(layer, {2.0f, 0.5f, 0.25f, -0.5f, 0.3f});
        CQMTransform page(&data, kind, &host);
        EXPECT_NEAR(data.scale[layer][0], 2.0f, 1e-6) << kind;
        EXPECT_NEAR(data.scale[layer][1], 0.5f, 1e-6) << kind;
        EXPECT_NEAR(data.offset[layer][0], 0.25f, 1e-6) << kind;
        EXPECT_NEAR(data.offset[layer][1], -0.5f, 1e-6) << kind;
        EXPECT_NEAR(data.rotation[layer], 0.3f, 1e-6) << kind;
        // The ratio is U over V: 2 / 0.5 = 4. Keep-aspect works from it.
        EXPECT_FLOAT_EQ(page.AspectRatio(), 4.0f);
    }
    // A layer that is off counts as plain, whatever its matrix holds.
    record.hasLayer[0] = 0;
    // A new page is needed, since the values are read at construction. It must overwrite the scale
    // of 2 that the loop left in data.
    CQMTransform page(&data, 1, &host);
    EXPECT_EQ(data.scale[0][0], 1.0f);
    EXPECT_EQ(data.rotation[0], 0.0f);
}

TEST_F(TransformPages, EditsAreWrittenBackAsTheInverseMatrix) {
    auto* page = ShowTransform(2);
    // The fields speak degrees and percent while data holds radians and factors: "90" becomes pi /
    // 2 and "200" becomes 2.
    Enter(page, CQMTransformBase::kRotation, "90");
    // Keep-aspect is on: doubling scale U doubles scale V.
    Enter(page, CQMTransformBase::kScaleU, "200");
    EXPECT_FLOAT_EQ(data.scale[1][1], 2.0f);
    EXPECT_EQ(Text(Item(page, CQMTransformBase::kScaleV)), "200");
    // The layer was off at the start; an edit that makes it differ from a plain layer switches it
    // on.
    EXPECT_EQ(record.hasLayer[1], 1);
    // The record holds the inverse matrix, so its elements are not the entered scales. Splitting
    // it again gives numbers that can be compared with the fields.
    const ms::TextureTransformValues back = ms::DecomposeTextureMatrix(record.layers[1].matrix);
    EXPECT_NEAR(back.scaleU, 2.0, 1e-6);
    EXPECT_NEAR(back.scaleV, 2.0, 1e-6);
    EXPECT_NEAR(back.rotation, std::numbers::pi / 2, 1e-5);
    // An edit ends by asking the dialog for a new preview.
    EXPECT_EQ(dialog.calls.back(), "preview");
    // The other layers are untouched.
    EXPECT_TRUE(ms::IsIdentityTextureMatrix(record.layers[0].matrix));
    EXPECT_EQ(record.hasLayer[0], 0);

    // Without keep-aspect the scales are free; a scale of 0 keeps the last matrix.
    ClickItem(page, CQMTransformBase::kKeepAspect);
    EXPECT_FALSE(page->KeepAspect());
    // V drops to 50 percent and U stays at 2, where keep-aspect would have pulled it down as well.
    Enter(page, CQMTransformBase::kScaleV, "50");
    EXPECT_FLOAT_EQ(data.scale[1][0], 2.0f);
    // Copied by value before the edit, because the page writes straight into the record. Scale U
    // of 0 makes ComposeTextureMatrix refuse, and the record then has to keep these bytes.
    const D3DMATRIX before = record.layers[1].matrix;
    Enter(page, CQMTransformBase::kScaleU, "0");
    EXPECT_EQ(0, std::memcmp(&before, &record.layers[1].matrix, sizeof before));
}

TEST_F(TransformPages, ResettingTheRotationOfAnOtherwisePlainLayerTurnsItOff) {
    SetLayer(0, {1.0f, 1.0f, 0.0f, 0.0f, 0.7f});
    auto* page = ShowTransform(1);
    ClickItem(page, CQMTransformBase::kResetRotation);
    // With the rotation gone nothing sets the layer apart from a plain one, so the page clears the
    // layer's flag and leaves an identity matrix behind.
    EXPECT_EQ(data.rotation[0], 0.0f);
    EXPECT_EQ(record.hasLayer[0], 0);
    EXPECT_TRUE(ms::IsIdentityTextureMatrix(record.layers[0].matrix));

    // A clamped address mode, or an effect, keeps a plain layer on.
    struct Case {
        // The change gets both the record and the page data, as a reason to keep the layer can sit
        // in either: the address mode and layer effect in the record, the page's effect switch in
        // data.
        const char* what;
        void (*change)(MaterialRecord&, MaterialPageData&);
    };
    const Case cases[] = {
        {"clamp", [](MaterialRecord& r, MaterialPageData&) { r.layers[0].addressV = 3; }},
        {"layer effect", [](MaterialRecord& r, MaterialPageData&) { r.layers[0].effectOn = 1; }},
        {"page effect", [](MaterialRecord&, MaterialPageData& d) { d.textureEffectOn = true; }},
    };
    for (const Case& c : cases) {
        // The whole layer is replaced first to drop the previous case's clamp or effect. The
        // change has to come after this line or it would be overwritten, and SetLayer turns the
        // flag on again.
        record.layers[0] = IdentityTextureLayer(1);
        data.textureEffectOn = false;
        SetLayer(0, {1.0f, 1.0f, 0.0f, 0.0f, 0.7f});
        c.change(record, data);
        auto* again = ShowTransform(1);
        ClickItem(again, CQMTransformBase::kResetRotation);
        EXPECT_EQ(record.hasLayer[0], 1) << c.what;
        // Closes this case's page before the next one is opened on the same record and data.
        again->DestroyWindow();
    }
}

// Each reset button clears its own group of values only. Offsets and scale are reset here one
// after the other, and the rotation of 0.2 has to survive both.
TEST_F(TransformPages, ResetButtonsReloadTheFields) {
    SetLayer(2, {3.0f, 1.5f, 0.5f, 0.25f, 0.2f});
    auto* page = ShowTransform(3);
    ClickItem(page, CQMTransformBase::kResetOffsets);
    EXPECT_EQ(data.offset[2][0], 0.0f);
    EXPECT_EQ(data.offset[2][1], 0.0f);
    ClickItem(page, CQMTransformBase::kResetScale);
    EXPECT_EQ(data.scale[2][0], 1.0f);
    // The field is reloaded along with the value; a factor of 1 reads as 100 percent.
    EXPECT_EQ(Text(Item(page, CQMTransformBase::kScaleU)), "100");
    EXPECT_NEAR(data.rotation[2], 0.2f, 1e-6);
    // The remaining rotation keeps the layer on.
    EXPECT_EQ(record.hasLayer[2], 1);
}

TEST_F(TransformPages, DraggingTheScaleAreaWithKeepAspect) {
    SetLayer(0, {2.0f, 1.0f, 0.0f, 0.0f, 0.0f});
    auto* page = ShowTransform(1);
    const POINT from = Centre(page, CQMTransformBase::kScaleArea);
    // The areas are hit by position in the page's client coordinates, and the mouse input goes to
    // the page window, not to the area's control.
    pt::Drag(page->m_hWnd, from, POINT{from.x + 10, from.y}, 4);
    // 10 pixels at 0.02 each add 0.2 to U, and V follows at the ratio of 2: 2.2 and 1.1. The total
    // depends on the whole way, not on how many mouse moves it was split into.
    EXPECT_FLOAT_EQ(data.scale[0][0], 2.2f);
    EXPECT_FLOAT_EQ(data.scale[0][1], 1.1f);
    // Releasing the button ends the drag; by then the field, the data and the record's matrix must
    // agree.
    EXPECT_FALSE(page->IsDragging());
    EXPECT_EQ(Text(Item(page, CQMTransformBase::kScaleU)), "220");
    const ms::TextureTransformValues back = ms::DecomposeTextureMatrix(record.layers[0].matrix);
    EXPECT_NEAR(back.scaleU, 2.2, 1e-6);
    EXPECT_NEAR(back.scaleV, 1.1, 1e-6);
}

TEST_F(TransformPages, DraggingMovesAndRotates) {
    auto* page = ShowTransform(1);
    const POINT move = Centre(page, CQMTransformBase::kMoveArea);
    // 12 pixels right and 7 up: the screen's y falls by 7, which V turns into +0.07.
    pt::Drag(page->m_hWnd, move, POINT{move.x + 12, move.y - 7}, 3);
    EXPECT_FLOAT_EQ(data.offset[0][0], 0.12f);
    EXPECT_FLOAT_EQ(data.offset[0][1], 0.07f);
    EXPECT_EQ(record.hasLayer[0], 1);

    const POINT rotate = Centre(page, CQMTransformBase::kRotateArea);
    // Straight down from the centre of the area is a quarter turn. The distance of 30 pixels only
    // has to exceed the 10 below which the rotation is left alone.
    pt::Drag(page->m_hWnd, rotate, POINT{rotate.x, rotate.y + 30}, 3);
    EXPECT_NEAR(data.rotation[0], std::numbers::pi / 2, 1e-6);

    // A press outside the areas starts nothing.
    pt::Drag(page->m_hWnd, POINT{2, 2}, POINT{40, 40}, 2);
    EXPECT_NEAR(data.rotation[0], std::numbers::pi / 2, 1e-6);
    EXPECT_FLOAT_EQ(data.offset[0][0], 0.12f);
}

TEST_F(TransformPages, TheMouseChoosesTheCursorOfTheArea) {
    auto* page = ShowTransform(1);
    struct Case {
        UINT area;
        UINT cursor;
    };
    for (const Case& c : {Case{CQMTransformBase::kMoveArea, 19194}, Case{CQMTransformBase::kScaleArea, 19198},
                          Case{CQMTransformBase::kRotateArea, 19196}}) {
        // The page picks the cursor from the area under the latest mouse position, without a drag
        // being started.
        pt::MoveMouse(page->m_hWnd, Centre(page, c.area));
        EXPECT_EQ(page->CursorId(), c.cursor);
    }
    // The corner lies outside the three areas, where the page reports cursor 0.
    pt::MoveMouse(page->m_hWnd, POINT{2, 2});
    EXPECT_EQ(page->CursorId(), 0u);
}

TEST_F(TransformPages, SwitchedOffThePageIgnoresTheMouseAndGreysItsControls) {
    auto* page = ShowTransform(1);
    // Switching off has to do two things: disable the controls and make the page itself ignore the
    // mouse, since the drags run in the page and not in a control.
    page->EnableTransformControls(false);
    EXPECT_FALSE(::IsWindowEnabled(Item(page, CQMTransformBase::kScaleU)));
    EXPECT_FALSE(::IsWindowEnabled(Item(page, CQMTransformBase::kResetScale)));
    const POINT from = Centre(page, CQMTransformBase::kScaleArea);
    pt::Drag(page->m_hWnd, from, POINT{from.x + 10, from.y}, 2);
    EXPECT_EQ(data.scale[0][0], 1.0f);
    pt::SaveSnapshot(page->m_hWnd, "matsel_page_transform_off");
    page->EnableTransformControls(true);
    EXPECT_TRUE(::IsWindowEnabled(Item(page, CQMTransformBase::kScaleU)));
    // The area's control stays disabled even on an active page. Windows hands mouse input over a
    // disabled child to its parent, so the page receives the press; an enabled control there could
    // take it instead.
    EXPECT_FALSE(::IsWindowEnabled(Item(page, CQMTransformBase::kScaleArea)));
    pt::Drag(page->m_hWnd, from, POINT{from.x + 10, from.y}, 2);
    // The same drag now works and gives 1 + 10 * 0.02 = 1.2, so the ignored one left no
    // half-started drag behind.
    EXPECT_FLOAT_EQ(data.scale[0][0], 1.2f);
}

// Kind 4 would lead to layer 3 by the rule of kind minus 1, and that layer belongs to the object
// texture. The page must neither write there nor call the dialog.
TEST_F(TransformPages, AnUnknownKindIgnoresUpdates) {
    CQMTransform page(&data, 4, &host);
    const MaterialRecord before = record;
    page.UpdateDisplay(0, 0);
    EXPECT_EQ(0, std::memcmp(&before.layers, &record.layers, sizeof record.layers));
    EXPECT_TRUE(dialog.calls.empty());
}

// Takes over the helpers under a suite name of its own.
class ObjectTransformPage : public TransformPages {};

TEST_F(ObjectTransformPage, SplitsEditsAndRotatesTheObjectTextureLayer) {
    ms::ObjectTransformValues values;
    values.scaleU = 2.0f;
    values.scaleV = 0.5f;
    values.offset[2] = 1.5f;
    values.angle1 = 0.4f;
    values.angle2 = -0.2f;
    record.hasLayer[3] = 1;
    // Assigned before the matrix is composed, because it replaces the whole layer, matrix
    // included.
    record.layers[3] = IdentityTextureLayer(1);
    ASSERT_TRUE(ms::ComposeObjectTextureMatrix(values, &record.layers[3].matrix));
    auto* page = Show(new CQMObjTransform(&data, &host), CQMObjTransform::kTemplateId);
    EXPECT_NEAR(data.scale[3][0], 2.0f, 1e-6);
    EXPECT_NEAR(data.objectOffset[2], 1.5f, 1e-6);
    EXPECT_NEAR(data.objectAngle[0], 0.4f, 1e-6);
    EXPECT_NEAR(data.objectAngle[1], -0.2f, 1e-6);

    // Rotating: a quarter degree per pixel, both angles at once.
    const POINT rotate = Centre(page, CQMTransformBase::kRotateArea);
    pt::MoveMouse(page->m_hWnd, rotate);
    EXPECT_EQ(page->CursorId(), 19256u);
    pt::Drag(page->m_hWnd, rotate, POINT{rotate.x + 20, rotate.y + 12}, 1);
    // The drag adds to the angles the layer came with: 20 pixels right are 5 degrees on the first
    // and 12 pixels down are 3 on the second.
    EXPECT_NEAR(data.objectAngle[0], 0.4 + 5.0 * std::numbers::pi / 180, 1e-5);
    EXPECT_NEAR(data.objectAngle[1], -0.2 + 3.0 * std::numbers::pi / 180, 1e-5);

    ClickItem(page, CQMTransformBase::kResetOffsets);
    EXPECT_EQ(data.objectOffset[2], 0.0f);
    ClickItem(page, CQMTransformBase::kResetRotation);
    // Rotation and scale are both reset before the matrix is checked, as either would still show
    // in its diagonal.
    ClickItem(page, CQMTransformBase::kResetScale);
    EXPECT_EQ(data.objectAngle[0], 0.0f);
    EXPECT_EQ(data.objectAngle[1], 0.0f);
    // The depth scale is the length of the two others, so even unit scales leave a layer that
    // squeezes depth by 1 / sqrt(2): it stays on.
    const D3DMATRIX& m = record.layers[3].matrix;
    EXPECT_FLOAT_EQ(m._11, 1.0f);
    EXPECT_FLOAT_EQ(m._22, 1.0f);
    // Unit scales give a depth scale of sqrt(1 + 1), and the layer holds the inverse, about
    // 0.7071. The matrix is therefore not the identity, which is why the flag below stays set.
    EXPECT_NEAR(m._33, 1.0 / std::sqrt(2.0), 1e-6);
    EXPECT_EQ(m._41, 0.0f);
    EXPECT_EQ(record.hasLayer[3], 1);
}

TEST_F(TransformPages, Pictures) {
    SetLayer(0, {1.5f, 1.5f, 0.1f, 0.0f, 0.5f});
    auto* page = ShowTransform(1);
    pt::SaveSnapshot(page->m_hWnd, "matsel_page_transform");
    // Taken before the object page is shown, so the second page cannot appear in the first
    // picture.
    const pt::Image texture = pt::Snapshot(page->m_hWnd);
    auto* object = Show(new CQMObjTransform(&data, &host), CQMObjTransform::kTemplateId);
    pt::SaveSnapshot(object->m_hWnd, "matsel_page_object_transform");
    const pt::Image shot = pt::Snapshot(object->m_hWnd);
    ASSERT_GT(texture.width, 0);
    ASSERT_GT(shot.width, 0);

    // A control's place in its page's picture.
    const auto placeOf = [](CWnd* on, UINT id) {
        RECT r, frame;
        ::GetWindowRect(Item(on, id), &r);
        ::GetWindowRect(on->m_hWnd, &frame);
        // Measured from the window's outer corner, not its client area, so that the rectangle
        // matches pixels in a picture of the whole window.
        return RECT{r.left - frame.left, r.top - frame.top, r.right - frame.left, r.bottom - frame.top};
    };
    const auto count = [](const pt::Image& image, RECT r, auto&& test) {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                n += test(image.ColorAt(x, y)) ? 1 : 0;
        return n;
    };
    // Blue has to lead red by more than 80 and green by more than 30. Greys have equal channels
    // and never pass, so the page's background and text do not count.
    const auto blue = [](COLORREF c) {
        return GetBValue(c) > GetRValue(c) + 80 && GetBValue(c) > GetGValue(c) + 30;
    };
    const auto dark = [](COLORREF c) { return GetRValue(c) + GetGValue(c) + GetBValue(c) < 200; };
    // The three areas show their blue arrows on both pages; the numbers stand in the fields.
    for (CWnd* on : {static_cast<CWnd*>(page), static_cast<CWnd*>(object)}) {
        const pt::Image& image = on == page ? texture : shot;
        SCOPED_TRACE(on == page ? "texture page" : "object page");
        for (UINT area :
             {CQMTransformBase::kMoveArea, CQMTransformBase::kScaleArea, CQMTransformBase::kRotateArea})
            EXPECT_GT(count(image, placeOf(on, area), blue), 40) << "area " << area;
        for (UINT field : {CQMTransformBase::kScaleU, CQMTransformBase::kScaleV})
            EXPECT_GT(count(image, placeOf(on, field), dark), 10) << "field " << field;
    }
    // The move arrows are the same; the object page turns its texture with a picture of its own
    // (compared by their blue: the striped background shows through at other phases).
    const auto differing = [&](UINT area) {
        const RECT a = placeOf(page, area), b = placeOf(object, area);
        if (a.right - a.left != b.right - b.left || a.bottom - a.top != b.bottom - b.top) return -1;
        int n = 0;
        for (int y = 0; y < a.bottom - a.top; ++y)
            for (int x = 0; x < a.right - a.left; ++x)
                n +=
                    blue(texture.ColorAt(a.left + x, a.top + y)) != blue(shot.ColorAt(b.left + x, b.top + y));
        return n;
    };
    EXPECT_EQ(differing(CQMTransformBase::kMoveArea), 0);
    EXPECT_GT(differing(CQMTransformBase::kRotateArea), 40);
}

} // namespace
