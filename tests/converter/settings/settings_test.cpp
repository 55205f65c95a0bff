/*
 * Checks that the converter's settings survive a trip through an INI profile, and that textures
 * marked as write-protected get the no-embed flag. Exchange(false) loads and Exchange(true) saves;
 * the profile tests give each settings object a temporary folder and compare either the values or
 * the bytes of the file. The engine tests watch state that lies outside the settings object: the
 * texture loader's search path, the engine's user count and its one load notification. That state
 * outlives the object, so Initialize needs its Shutdown and an installed check needs its removal.
 */
#include "converter/settings/converter_settings.h"
#include "converter/settings/texture_protection.h"
#include "engine/scene/texture.h"
#include "formats/collada/collada_loader.h"
#include "tests/engine/scene/texture_fixture.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using wq5test::TempDir;

// Only builds the two paths: neither folder exists until a test writes into it. A save therefore
// has to create the profile's folder as well as the file.
ConverterSettings::Locations In(const TempDir& dir) {
    return {(dir.path() / "profile" / "WQ5Converter.ini").string(), (dir.path() / "program").string()};
}

TEST(ConverterSettingsTest, AMissingProfileGivesTheDefaults) {
    TempDir dir;
    ConverterSettings settings(In(dir));
    settings.Exchange(false);
    const P3DParams& p = settings.GetParams(ParamsPurpose::kDirectory);
    EXPECT_EQ(p.XYZBitCnt, 12);
    EXPECT_EQ(p.BlendWBitCnt, 10);
    EXPECT_EQ(p.UVBitCnt, 10);
    EXPECT_EQ(p.IgnoreUntexturedUVs, 0);
    EXPECT_FLOAT_EQ(p.jpegCompression, 0.1f);
    EXPECT_EQ(p.NonLocalDrivePathsAbs, 0);
    EXPECT_EQ(p.valid, 0u);
    EXPECT_EQ(p.FavorSmallSize, 0);
    EXPECT_FLOAT_EQ(p.geoSizeIncThreshold, 3.0f);
    EXPECT_EQ(p.SharpEdgeOpt, 0);
    // The default threshold is pi / 6, an angle of 30 degrees in radians.
    EXPECT_FLOAT_EQ(p.SharpEdgeThreshold, 0.5235988f);
    EXPECT_EQ(p.TextureHideOpts, 0);
    EXPECT_EQ(p.StoreDropOutOpt, 1);
    EXPECT_EQ(p.maxTextureWidth, 1024);
    EXPECT_EQ(p.maxTextureHeight, 1024);
    EXPECT_EQ(p.maxTextureRecordSize, 204800);
    EXPECT_EQ(settings.GetSingleObjectOptions().openwq5Player, 1);
    EXPECT_EQ(settings.GetDirectoryOptions().OverwriteExistingFiles, 1);
    EXPECT_EQ(settings.GetDirectoryOptions().RecurseSubdirectories, 1);
    EXPECT_TRUE(settings.GetTextureFolders().empty());
    // A load that wrote its defaults back would freeze them in the user's profile.
    EXPECT_FALSE(std::filesystem::exists(In(dir).profileFile)) << "loading writes nothing";
}

TEST(ConverterSettingsTest, SavedValuesComeBackAndRealsAreWrittenAsG) {
    TempDir dir;
    {
        // The block ends this object's life before the file is read, so what follows can come only
        // from the disk.
        ConverterSettings settings(In(dir));
        P3DParams& p = settings.GetParams(ParamsPurpose::kSingleObject);
        p.XYZBitCnt = 15;
        p.jpegCompression = 0.25f;
        // Small enough that %G switches to an exponent: the file must say 1E-07, and reading it
        // must give the same float.
        p.geoSizeIncThreshold = 1e-7f;
        p.SharpEdgeOpt = 1;
        p.SharpEdgeThreshold = -6.0f;
        // The top bit is set on purpose. The file stores the value as a signed number, 0x80000095
        // - 2^32 = -2147483499, and loading has to turn that back into the same unsigned bits.
        p.valid = 0x80000095u;
        p.FavorSmallSize = 1;
        p.StoreDropOutOpt = 0;
        settings.GetSingleObjectOptions().openwq5Player = 0;
        settings.GetDirectoryOptions().RecurseSubdirectories = 0;
        settings.Exchange(true);
    }
    const std::string text = wq5test::ReadFileBytes(In(dir).profileFile);
    // One search string covers the section from its heading on, so the order of the keys and the
    // CR LF line ends are checked along with the values. Whole reals such as -6 carry no decimals.
    EXPECT_NE(
        text.find(
            "[P3DParams]\r\nXYZBitCnt=15\r\nBlendWBitCnt=10\r\nUVBitCnt=10\r\nIgnoreUntexturedUVs=0\r\n"
            "jpegCompression=0.25\r\nNonLocalDrivePathsAbs=0\r\nvalid=-2147483499\r\nFavorSmallSize=1\r\n"
            "geoSizeIncThreshold=1E-07\r\nSharpEdgeOpt=1\r\nSharpEdgeThreshold=-6\r\n"
            "TextureHideOpts=0\r\nStoreDropOutOpt=0\r\n"),
        std::string::npos)
        << text;
    EXPECT_NE(text.find("[ConvDirectory]\r\nOverwriteExistingFiles=1\r\nRecurseSubdirectories=0\r\n"),
              std::string::npos);

    ConverterSettings again(In(dir));
    again.Exchange(false);
    // The values were set under the single-object purpose and are read here under another: the
    // profile holds one P3DParams section for both.
    const P3DParams& p = again.GetParams(ParamsPurpose::kDocumentSave);
    EXPECT_EQ(p.XYZBitCnt, 15);
    EXPECT_FLOAT_EQ(p.jpegCompression, 0.25f);
    EXPECT_FLOAT_EQ(p.geoSizeIncThreshold, 1e-7f);
    EXPECT_FLOAT_EQ(p.SharpEdgeThreshold, -6.0f);
    EXPECT_EQ(p.valid, 0x80000095u);
    EXPECT_EQ(p.StoreDropOutOpt, 0);
    EXPECT_EQ(again.GetSingleObjectOptions().openwq5Player, 0);
    EXPECT_EQ(again.GetDirectoryOptions().OverwriteExistingFiles, 1);
    EXPECT_EQ(again.GetDirectoryOptions().RecurseSubdirectories, 0);
}

// A stored real is used only if it can be read and lies in range; otherwise the default stays. The
// threshold may run to a full turn either way: 7 is beyond 2 pi and falls back to 0.5235988, while
// 6.2831855, the float nearest 2 pi, is still accepted.
TEST(ConverterSettingsTest, StoredValuesAreReadAsTheProfileHoldsThem) {
    struct Case {
        const char* stored; // lines of the P3DParams section
        float threshold;    // SharpEdgeThreshold after loading
        float jpeg;         // jpegCompression after loading
        // Both 5 and -1 come back as exactly 1, not as their low byte.
        BYTE favorSmall;    // a flag: any non-zero value is true
    };
    const Case cases[] = {
        {"SharpEdgeThreshold=7", 0.5235988f, 0.1f, 0},
        {"SharpEdgeThreshold=-7", 0.5235988f, 0.1f, 0},
        {"SharpEdgeThreshold=-6", -6.0f, 0.1f, 0},
        {"SharpEdgeThreshold=6.2831855", 6.2831855f, 0.1f, 0},
        {"SharpEdgeThreshold=abc\r\njpegCompression=", 0.5235988f, 0.1f, 0},
        {"jpegCompression= 0.5x\r\nFavorSmallSize=5", 0.5235988f, 0.5f, 1},
        {"jpegCompression=1e999\r\nFavorSmallSize=-1", 0.5235988f, 0.1f, 1},
    };
    for (const Case& c : cases) {
        TempDir dir;
        dir.write("profile/WQ5Converter.ini", std::string("[P3DParams]\r\n") + c.stored + "\r\n");
        ConverterSettings settings(In(dir));
        settings.Exchange(false);
        const P3DParams& p = settings.GetParams(ParamsPurpose::kDocumentSave);
        EXPECT_FLOAT_EQ(p.SharpEdgeThreshold, c.threshold) << c.stored;
        // Reading skips the blank before a number and stops at the first character that does not
        // fit, so " 0.5x" gives 0.5. An empty value or one too large for a float, such as 1e999,
        // leaves 0.1.
        EXPECT_FLOAT_EQ(p.jpegCompression, c.jpeg) << c.stored;
        EXPECT_EQ(p.FavorSmallSize, c.favorSmall) << c.stored;
        // A key missing from the section keeps its default, whatever the other keys hold.
        EXPECT_EQ(p.XYZBitCnt, 12) << c.stored;
    }
}

TEST(ConverterSettingsTest, TexturePathsSkipEmptyPiecesAndSaveWithSingleSeparators) {
    TempDir dir;
    dir.write("profile/WQ5Converter.ini", "[TexPaths]\r\nPaths=C:\\a;;C:\\b;\r\n");
    ConverterSettings settings(In(dir));
    settings.Exchange(false);
    EXPECT_EQ(settings.GetTextureFolders(), (std::vector<std::string>{"C:\\a", "C:\\b"}));
    // Saving joins the cleaned list, so the doubled and trailing separators of the old file
    // disappear.
    settings.Exchange(true);
    EXPECT_NE(wq5test::ReadFileBytes(In(dir).profileFile).find("Paths=C:\\a;C:\\b\r\n"), std::string::npos);
}

TEST(ConverterSettingsTest, WithoutAProfileFileNothingIsReadOrWritten) {
    ConverterSettings settings({"", ""});
    settings.GetParams(ParamsPurpose::kDocumentSave).XYZBitCnt = 3;
    settings.Exchange(true);
    // Unlike a named file that does not exist, having no profile at all leaves the values in
    // memory alone: 3 stays instead of going back to the default of 12.
    settings.Exchange(false);
    EXPECT_EQ(settings.GetParams(ParamsPurpose::kDocumentSave).XYZBitCnt, 3);
}

class ConverterSettingsEngineTest : public wq5test::EngineTest {
protected:
    // Reads the path from the engine's own loader, not from the settings, so the tests see what a
    // texture load would use.
    std::string SearchPaths() { return engine->DefaultLoader(kLoaderKindTexture)->record.searchPaths; }
};

TEST_F(ConverterSettingsEngineTest, TheSearchPathIsTheUsersFoldersThenTheProgramsTextureFolder) {
    TempDir dir;
    ConverterSettings settings(In(dir));
    settings.SetTextureFolders({"/x/one", "/x/two"});
    // Setting the folders passes them to the engine at once. The program's Texturen folder does
    // not exist yet and is left out.
    EXPECT_EQ(SearchPaths(), "/x/one;/x/two");

    std::filesystem::create_directories(dir.path() / "program" / "Texturen");
    // The folder appeared after the path was set, so the path has to be built again. The program's
    // folder comes last, which lets a user's folder win for a texture found in both.
    settings.ApplyTexturePaths();
    EXPECT_EQ(SearchPaths(), "/x/one;/x/two;" + (dir.path() / "program" / "Texturen").string());
}

TEST_F(ConverterSettingsEngineTest, AnEqualFolderListLeavesTheEnginesPathAlone) {
    TempDir dir;
    ConverterSettings settings(In(dir));
    settings.SetTextureFolders({"/x/One"});
    ASSERT_EQ(SearchPaths(), "/x/One");
    // Something else changes the engine's path; an equal list must not set it again.
    engine->DefaultLoader(kLoaderKindTexture)->record.searchPaths = "elsewhere";
    // The new list is compared with the one the settings hold, not with the engine's path, so the
    // engine's different value goes unnoticed and stays.
    settings.SetTextureFolders({"/x/One"});
    EXPECT_EQ(SearchPaths(), "elsewhere");
    // The comparison respects case: "one" is not "One", and the path is set again.
    settings.SetTextureFolders({"/x/one"});
    EXPECT_EQ(SearchPaths(), "/x/one");
}

TEST_F(ConverterSettingsEngineTest, InitializeAndShutdownBalanceTheEngineAndSaveOnlyAtTheEnd) {
    TempDir dir;
    dir.write("profile/WQ5Converter.ini",
              "[TexPaths]\r\nPaths=/t/a\r\n[ConvSingleObject]\r\nopenwq5Player=0\r\n");
    // Taken as a base, because the fixture's engine may already have users; only the difference
    // matters.
    const int32_t users = engine->userCount;
    {
        ConverterSettings settings(In(dir));
        // One call loads the profile, adds a user to the engine, sets the search path, installs
        // the texture check, keeps the data of loaded textures and makes the Collada loader
        // available.
        settings.Initialize();
        EXPECT_EQ(engine->userCount, users + 1);
        EXPECT_EQ(SearchPaths(), "/t/a");
        EXPECT_EQ(engine->loadNotify, &TextureProtectionCheck);
        EXPECT_EQ(engine->keepLoadedData[kLoaderKindTexture], 1);
        EXPECT_EQ(settings.GetSingleObjectOptions().openwq5Player, 0);
        IQVColladaLoader* loader = nullptr;
        GetColladaLoader(&loader);
        EXPECT_NE(loader, nullptr);
        // Changed in memory only. The key must not turn up in the file before Shutdown saves it.
        settings.GetDirectoryOptions().OverwriteExistingFiles = 0;
        EXPECT_EQ(wq5test::ReadFileBytes(In(dir).profileFile).find("OverwriteExistingFiles"),
                  std::string::npos);
        settings.Shutdown();
    }
    // Shutdown must undo each step of Initialize: a user count left too high, or a notification
    // still installed, would last beyond the settings object.
    EXPECT_EQ(engine->userCount, users);
    EXPECT_EQ(engine->loadNotify, nullptr);
    IQVColladaLoader* loader = nullptr;
    GetColladaLoader(&loader);
    EXPECT_EQ(loader, nullptr);
    EXPECT_NE(wq5test::ReadFileBytes(In(dir).profileFile).find("OverwriteExistingFiles=0"),
              std::string::npos);
}

class TextureProtectionTest : public wq5test::EngineTest {};

TEST_F(TextureProtectionTest, ProtectedTexturesAreFlaggedNoEmbed) {
    TempDir dir;
    const std::string bmp = wq5test::Bmp8Bytes(2, 2, {0, 1, 2, 3});
    struct Case {
        const char* file;
        // The definition file's name is the texture's full file name plus the suffix, as in
        // locked.bmp.texdef; the .bmp is not replaced.
        const char* texdef; // null: no ".texdef" file
        bool noEmbed;
    };
    const Case cases[] = {
        {"locked.bmp", "[Texture]\r\nWriteProtected=1\r\n", true},
        {"open.bmp", "[Texture]\r\nWriteProtected=0\r\n", false},
        {"bare.bmp", nullptr, false},
        {"otherkey.bmp", "[Texture]\r\nProtected=1\r\n", false},
    };
    // Has to come before the loads, since the check runs as the engine's load notification and
    // sees only textures loaded after it is installed.
    ASSERT_EQ(InstallTextureProtectionCheck(), S_OK);
    for (const Case& c : cases) {
        const std::string path = dir.write(c.file, bmp).string();
        // Written before the texture is loaded, because the check looks for it during the load.
        if (c.texdef) dir.write(std::string(c.file) + ".texdef", c.texdef);
        Texture_* texture = nullptr;
        ASSERT_EQ(LoadTexture(path.c_str(), nullptr, &texture), S_OK) << c.file;
        // Starts non-zero so that, for a texture that should not be flagged, a call that succeeded
        // without writing the flag would fail the test.
        BYTE flag = 0xFF;
        ASSERT_EQ(GetTextureNoEmbed(texture, &flag), S_OK);
        EXPECT_EQ(flag != 0, c.noEmbed) << c.file;
        QVReleaseTexture(&texture);
    }
    EXPECT_EQ(RemoveTextureProtectionCheck(), S_OK);
    EXPECT_EQ(engine->loadNotify, nullptr);
}

TEST_F(TextureProtectionTest, OnlyTexturesNamedByFilesAreExamined) {
    TempDir dir;
    // Only the definition file is created, with no wood.bmp beside it: the check goes by the name
    // and never needs the picture itself.
    dir.write("sub/wood.bmp.texdef", "[Texture]\r\nWriteProtected=1\r\n");
    const std::string folder = (dir.path() / "sub").string();
    struct Case {
        int32_t kind;
        std::string name;
        bool noEmbed;
    };
    const Case cases[] = {
        {kLoaderKindTexture, folder + "/wood.bmp", true},
        {kLoaderKindTexture, folder + ">wood.bmp", true}, // ">" stands for a folder separator
        {kLoaderKindMaterial, folder + "/wood.bmp", false},
        {kLoaderKindTexture, "*0;1;2;{00000000-0000-0000-0000-000000000000};", false},
        {kLoaderKindTexture, "", false},
    };
    int n = 0;
    for (const Case& c : cases) {
        Texture_* texture = nullptr;
        // A new texture with its own name for each case, so that a flag set by one case cannot be
        // seen in the next.
        const std::string plain = "plain" + std::to_string(n++);
        ASSERT_EQ(CreateColorTexture(0xFF0000, &texture, plain.c_str()), S_OK);
        // Called directly, without a loader. Kind and name decide, and the flag goes on the
        // texture passed last, whose own name plays no part: a material with the very same file
        // name is left unflagged.
        TextureProtectionCheck(nullptr, c.kind, c.name.c_str(), 0, texture);
        BYTE flag = 0xFF;
        ASSERT_EQ(GetTextureNoEmbed(texture, &flag), S_OK);
        EXPECT_EQ(flag != 0, c.noEmbed) << c.name;
        QVReleaseTexture(&texture);
    }
}

TEST_F(TextureProtectionTest, AnotherNotificationIsNeitherReplacedNorRemoved) {
    auto other = [](Loader_*, int32_t, const char*, DWORD, LoadedPart_*) {};
    // The plus sign turns the lambda into a plain function pointer, which can be compared with the
    // engine's notification afterwards.
    ASSERT_EQ(SetLoadNotifyCallback(+other), S_OK);
    EXPECT_EQ(InstallTextureProtectionCheck(), E_FAIL);
    // S_FALSE is a success code: finding someone else's notification is no error for the removal,
    // there is just nothing of its own to take out.
    EXPECT_EQ(RemoveTextureProtectionCheck(), S_FALSE);
    EXPECT_EQ(engine->loadNotify, +other);
    {
        // The scope meets the same refusal and must remember it, so that its destructor does not
        // remove a notification it never installed.
        TextureProtectionScope scope;
        EXPECT_FALSE(scope.Installed());
    }
    EXPECT_EQ(engine->loadNotify, +other);
}

} // namespace
