/*
 * Checks how COLLADA shading becomes a material: the alpha worked out from the transparency terms,
 * the texture path and sampler settings, and the finished record. The texture tests share a
 * fixture whose term leads through sampler and surface to one image, and each test changes a link
 * or the image name. The archive base is state outside the fixture that gets prefixed to image
 * names, so tests that set it reset it with a null pointer. Each record that is built is cleared
 * again with ClearMaterialRecord.
 */
#include "formats/collada/collada_archive.h"
#include "formats/collada/collada_materials.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

namespace {

// Fills just the terms that the alpha cases vary; the rest of the shading keeps its defaults.
ColladaShading Shading(std::array<float, 4> diffuse, std::array<float, 4> transparent, const char* opaque,
                       float transparency) {
    ColladaShading s;
    std::copy(diffuse.begin(), diffuse.end(), s.diffuse.color);
    std::copy(transparent.begin(), transparent.end(), s.transparent.color);
    s.transparent.opaque = opaque;
    s.transparency.value = transparency;
    return s;
}

TEST(ColladaMaterials, DiffuseAlphaFollowsTheOpaqueModeAndSketchUp) {
    struct Case {
        const char* what;
        ColladaShading shading;
        bool sketchUp;
        float alpha;
    };
    const std::array<float, 4> grey{0.5f, 0.5f, 0.5f, 1};
    // A_ONE multiplies transparent alpha by transparency, 1 * 0.25 = 0.25, and SketchUp documents
    // take the complement, 0.75. RGB_ONE uses the colour instead of the alpha: 0.3 * 0.5 = 0.15.
    // The ZERO modes subtract the product from 1: 1 - 0.3 * 1 = 0.7 and 1 - 0.4 * 1 = 0.6. Mode
    // names are case sensitive, so "a_one" counts as unknown and the diffuse alpha 0.9 stays.
    const Case cases[] = {
        {"A_ONE", Shading(grey, {1, 1, 1, 1}, "A_ONE", 0.25f), false, 0.25f},
        {"A_ONE from SketchUp", Shading(grey, {1, 1, 1, 1}, "A_ONE", 0.25f), true, 0.75f},
        {"RGB_ZERO", Shading(grey, {0.3f, 0.3f, 0.3f, 1}, "RGB_ZERO", 1.0f), false, 0.7f},
        {"RGB_ONE", Shading(grey, {0.3f, 0.3f, 0.3f, 1}, "RGB_ONE", 0.5f), false, 0.15f},
        {"A_ZERO", Shading(grey, {1, 1, 1, 0.4f}, "A_ZERO", 1.0f), false, 0.6f},
        {"other mode keeps the diffuse alpha", Shading({0.5f, 0.5f, 0.5f, 0.9f}, {1, 1, 1, 1}, "a_one", 0.1f),
         false, 0.9f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::array<float, 4> color = ColladaDiffuseColor(c.sketchUp, c.shading);
        EXPECT_EQ(color[0], 0.5f);
        // Needs a tolerance because values such as 1 - 0.3 are not exact in float, while the 0.5
        // above is.
        EXPECT_NEAR(color[3], c.alpha, 1e-6f);
    }
    ColladaShading textured = Shading(grey, {1, 1, 1, 1}, "A_ONE", 0.25f);
    // A textured diffuse term gives opaque black; neither the grey nor the transparency of 0.25
    // has an effect.
    textured.diffuse.kind = kColladaTextureTerm;
    EXPECT_EQ(ColladaDiffuseColor(false, textured), (std::array<float, 4>{0, 0, 0, 1}));
}

class ColladaTextures : public ::testing::Test {
protected:
    // Links the chain by name: term "samp" to the sampler's sid, its source "surf" to the
    // surface's sid, and that one's "img" to the image id. Tests change the parameters by index,
    // so the surface must stay at 0 and the sampler at 1.
    ColladaTextures() {
        ColladaNewParam surface;
        surface.sid = "surf";
        surface.surfaceType = "2D";
        surface.surfaceInitFrom = "img";
        ColladaNewParam sampler;
        sampler.sid = "samp";
        sampler.samplerSource = "surf";
        sampler.wrapS = "CLAMP";
        sampler.wrapT = "BORDER";
        sampler.magFilter = "LINEAR";
        sampler.borderColor = 0x80FF0000;
        profile.newParams = {surface, sampler};
        ColladaImage image;
        image.id = "img";
        image.initFrom = "../images/a.jpg";
        document.images.push_back(image);
        term.kind = kColladaTextureTerm;
        term.texture = "samp";
    }
    ColladaDocument document;
    ColladaProfileCommon profile;
    ColladaColorOrTexture term;
    std::string path;
    // Neither 0 nor 1, so a call that failed to write the flag would show.
    BYTE flag = 9;
    TextureLayer settings{};
};

TEST_F(ColladaTextures, SamplerSettingsAndTheImagePath) {
    ResolveColladaTexture(document, profile, term, path, flag, settings);
    EXPECT_EQ(path, "../images/a.jpg");
    EXPECT_EQ(flag, 1);
    // CLAMP becomes 3 and BORDER 4, and WRAP gives 1 further down, the numbers Direct3D uses for
    // its address modes.
    EXPECT_EQ(settings.addressU, 3);
    EXPECT_EQ(settings.addressV, 4);
    EXPECT_EQ(settings.borderColor, 0x80FF0000u);
    EXPECT_EQ(settings.pointFilter, 0);
    // The settings began zeroed, so the 1 shows that the call fills in the matrix too.
    EXPECT_EQ(settings.matrix._11, 1.0f);

    SetArchiveBase("*3#x.kmz*models/");
    ResolveColladaTexture(document, profile, term, path, flag, settings);
    // The base is put in front as it is and the ".." stays in the path; it is resolved when the
    // archive member is looked up by its normalized name.
    EXPECT_EQ(path, "*3#x.kmz*models/../images/a.jpg");
    SetArchiveBase(nullptr);

    // The settings stay without image; a surface that is no 2D one gives no path.
    profile.newParams[0].surfaceType = "CUBE";
    profile.newParams[1].magFilter = "NEAREST";
    profile.newParams[1].wrapS = "WRAP";
    profile.newParams[1].wrapT = "";
    ResolveColladaTexture(document, profile, term, path, flag, settings);
    EXPECT_EQ(path, "");
    EXPECT_EQ(settings.pointFilter, 1);
    // The flag tells that a sampler was found, not that there is an image: it is 1 even though the
    // CUBE surface yields no path.
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(settings.addressU, 1);
    EXPECT_EQ(settings.addressV, 1);

    // No sampler of that sid, or a colour term: the defaults.
    term.texture = "SAMP";
    ResolveColladaTexture(document, profile, term, path, flag, settings);
    // Sids are compared with case, so "SAMP" does not find "samp". The point filter set by the
    // previous call goes back to 0 and does not linger.
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(settings.pointFilter, 0);
}

// init_from is a URI: escapes are decoded, a file URI gives its path, "./" is dropped.
TEST_F(ColladaTextures, ImageNamesAreUris) {
    // Only a percent sign with two hex digits is decoded: "%2e" turns into a dot, while "%zz" and
    // the cut-off "%4" stay as written. "%00" stays too, as a decoded zero would end the name for
    // code reading it as a C string. A file URI loses the slash before a drive letter but keeps it
    // for a path such as "/home/u/t.png".
    const struct {
        const char* uri;
        const char* path;
    } cases[] = {
        {"./duck%20zaeCM.png", "duck zaeCM.png"},
        {"file:///C:/maps/a%2Bb.png", "C:/maps/a+b.png"},
        {"file:///home/u/t.png", "/home/u/t.png"},
        {"bad%2escape%zz%4", "bad.scape%zz%4"},
        {"nul%00byte", "nul%00byte"},
    };
    for (const auto& c : cases) {
        document.images[0].initFrom = c.uri;
        ResolveColladaTexture(document, profile, term, path, flag, settings);
        EXPECT_EQ(path, c.path) << c.uri;
    }
    SetArchiveBase("*3#x.zae*");
    document.images[0].initFrom = "./duck%20zaeCM.png";
    ResolveColladaTexture(document, profile, term, path, flag, settings);
    // The "./" is dropped and the escape decoded before the base goes in front, so neither ends up
    // inside the reference.
    EXPECT_EQ(path, "*3#x.zae*duck zaeCM.png");
    SetArchiveBase(nullptr);
}

TEST_F(ColladaTextures, RecordTakesColoursSlotsAndFlags) {
    ColladaProfileCommon p = profile;
    ColladaShading& s = p.shading;
    s.diffuse = term;
    s.reflective = term;
    // Ambient is marked as textured but names no sampler; its colour still comes out as opaque
    // black below.
    s.ambient.kind = kColladaTextureTerm;
    s.specular.color[0] = 0.5f;
    s.emission.color[1] = 0.25f;
    s.shininess.value = 12;
    s.reflectivity.value = 0.3f;
    p.doubleSided = true;
    MaterialRecord r;
    BuildColladaMaterialRecord(document, p, r);
    EXPECT_EQ(r.diffuse.r, 0.0f);
    EXPECT_EQ(r.diffuse.a, 1.0f);
    EXPECT_EQ(r.ambient.a, 1.0f);
    EXPECT_EQ(r.ambient.r, 0.0f);
    EXPECT_EQ(r.specular.r, 0.5f);
    EXPECT_EQ(r.emissive.g, 0.25f);
    EXPECT_EQ(r.power, 12.0f);
    EXPECT_EQ(r.reflectionStrength, 0.3f);
    EXPECT_EQ(r.flag4, 1);
    ASSERT_NE(r.colorTextureName, nullptr);
    // The name is kept although no such file need exist.
    EXPECT_STREQ(r.colorTextureName, "../images/a.jpg"); // relative names stay as written
    ASSERT_NE(r.reflectionTextureName, nullptr);
    EXPECT_EQ(r.hasLayer[kColorLayer], 1);
    EXPECT_EQ(r.hasLayer[kReflectionLayer], 1);
    // The sampler's CLAMP arrives in the layer of the slot that used it.
    EXPECT_EQ(r.layers[kColorLayer].addressU, 3);
    EXPECT_EQ(r.bumpTextureName, nullptr);
    ClearMaterialRecord(&r);
}

TEST_F(ColladaTextures, AbsoluteNamesOfMissingFilesAreCutToTheirFileName) {
    wq5test::TempDir dir;
    // A file that really exists, to show that its absolute name is kept whole.
    const std::string existing = dir.write("tex/here.png", "x").string();
    struct Case {
        std::string initFrom;
        std::string archiveBase;
        std::string name;
    };
    // Only an absolute name whose file is missing is cut, after either kind of slash and after a
    // file URI has been decoded. Relative names pass unchanged. With an archive base the full name
    // is appended to the base, so "/nowhere/e.jpg" is not cut.
    const Case cases[] = {
        {"/nowhere/at/all/a.jpg", "", "a.jpg"}, {"C:\\Models\\tex\\b.jpg", "", "b.jpg"},
        {"file:///nowhere/c.png", "", "c.png"}, {existing, "", existing},
        {"tex/d.png", "", "tex/d.png"},         {"/nowhere/e.jpg", "*3#x.kmz*", "*3#x.kmz*/nowhere/e.jpg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.initFrom);
        document.images[0].initFrom = c.initFrom;
        SetArchiveBase(c.archiveBase.c_str());
        ColladaProfileCommon p = profile;
        p.shading.diffuse = term;
        // A new record for each case, cleared at the end of the pass, so no name carries over to
        // the next one.
        MaterialRecord r;
        BuildColladaMaterialRecord(document, p, r);
        ASSERT_NE(r.colorTextureName, nullptr);
        EXPECT_EQ(std::string(r.colorTextureName), c.name);
        ClearMaterialRecord(&r);
    }
    SetArchiveBase(nullptr);
}

} // namespace
