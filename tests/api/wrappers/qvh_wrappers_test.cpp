/*
 * Exercises the ownership rules of the qvh wrappers as they are copied, assigned, attached,
 * released and left empty. Tests on live objects get a running engine from the QvhWrapperTest
 * fixture, while the last test has none, so that creation fails. A light from NewLight arrives
 * with one reference, which Attach takes over when its flag is false.
 */
#include "api/wrappers/qvh_wrappers.h"

#include "tests/support/engine_fixture.h"

#include <gtest/gtest.h>

namespace {

using qornvis::qvhLightWrapper;
using qornvis::qvhTextureWrapper;
using qornvis::qvhViewWrapper;

class QvhWrapperTest : public wq5test::EngineTest {
protected:
    static Light_* NewLight() {
        LightDesc desc{};
        Light_* light = nullptr;
        EXPECT_EQ(CreateLight(&desc, &light), S_OK);
        return light;
    }
};

TEST_F(QvhWrapperTest, CopiesOwnOneReferenceEach) {
    qvhLightWrapper a(LightDesc{});
    ASSERT_TRUE(a.IsValid());
    Light_* light = a.Get();
    EXPECT_EQ(light->refCount, 1);
    {
        qvhLightWrapper b(a);
        qvhLightWrapper c;
        c = b;
        c = c;
        EXPECT_EQ(b.Get(), light);
        // One reference each for a, b and c. The self-assignment must neither add one nor drop the
        // one c holds.
        EXPECT_EQ(light->refCount, 3);
    }
    EXPECT_EQ(light->refCount, 1);
    Light_* extra = a.GetAddRefed();
    EXPECT_EQ(extra, light);
    EXPECT_EQ(light->refCount, 2);
    QVReleaseLight(&extra);
}

TEST_F(QvhWrapperTest, AttachingTheHeldObjectAgainKeepsItAlive) {
    qvhLightWrapper w;
    Light_* light = NewLight();
    EXPECT_EQ(w.Attach(light, false), S_OK); // takes the creation's reference
    // The wrapper holds the light's only reference here, so the new reference has to be added
    // before the old one is dropped; the other order would destroy the light in between.
    EXPECT_EQ(w.Attach(light, true), S_OK);
    EXPECT_EQ(w.Get(), light);
    EXPECT_EQ(light->refCount, 1);

    Light_* other = NewLight();
    w.Attach(other, false);
    EXPECT_EQ(w.Get(), other);
    w.Release();
    EXPECT_FALSE(w.IsValid());
    EXPECT_EQ(*w.GetPointerAddress(), nullptr);
}

TEST_F(QvhWrapperTest, EmptyWrappersStayEmpty) {
    qvhLightWrapper empty;
    qvhLightWrapper copy(empty);
    EXPECT_FALSE(copy.IsValid());
    EXPECT_EQ(empty.GetAddRefed(), nullptr);
    empty.AddRefHeld();
    empty.Release();
    EXPECT_FALSE(empty.IsValid());
}

TEST_F(QvhWrapperTest, CreatingConstructorsHoldTheNewObject) {
    qvhViewWrapper view;
    ASSERT_TRUE(view.IsValid());
    // Built from the first view's description, not from its pointer, so a second engine object
    // results.
    qvhViewWrapper clone(view.Get()->Desc());
    ASSERT_TRUE(clone.IsValid());
    EXPECT_NE(clone.Get(), view.Get());

    qvhTextureWrapper texture;
    EXPECT_FALSE(texture.GetNoEmbed());
    Texture_* raw = nullptr;
    ASSERT_EQ(CreateColorTexture(0xFF, &raw, "red"), S_OK);
    texture.Attach(raw, false);
    EXPECT_FALSE(texture.GetNoEmbed());
    SetTextureNoEmbed(raw, 1);
    EXPECT_TRUE(texture.GetNoEmbed());
}

TEST(QvhWrapperWithoutEngineTest, FailedCreationLeavesTheWrapperEmpty) {
    qvhTextureWrapper texture(nullptr, nullptr); // no engine, no bitmap
    EXPECT_FALSE(texture.IsValid());
    EXPECT_FALSE(texture.GetNoEmbed());
}

} // namespace
