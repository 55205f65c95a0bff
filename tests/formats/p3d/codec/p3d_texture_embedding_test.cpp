// Texture embedding: hidden names, keys of network textures, the image form of a texture record,
// the size limits and the caller's source bytes.
#include "formats/codec/jpeg2000.h"
#include "formats/p3d/codec/p3d_texture_embedding.h"
#include "tests/formats/p3d/codec/p3d_codec_fixture.h"

namespace {

using namespace p3dcodec;
using p3dtest::Bytes;

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" with upper-case hexadecimal digits.
bool IsGuidText(const std::string& s) {
    // The 38 characters are 32 digits, 4 dashes and 2 braces. The size is tested first, so front()
    // and back() are not reached for an empty string.
    if (s.size() != 38 || s.front() != '{' || s.back() != '}') return false;
    for (size_t i = 1; i < 37; ++i) {
        // Groups of 8, 4, 4, 4 and 12 digits after the brace at 0 put the dashes at 1 + 8 = 9,
        // then 14, 19 and 24.
        const bool dash = i == 9 || i == 14 || i == 19 || i == 24;
        const char c = s[i];
        if (dash ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
    }
    return true;
}

TEST(P3DTextureNames, HidingModes) {
    P3DWriteParams params;
    InitP3DWriteParams(&params);
    // Starts as true, so the check after the mode 0 call passes only if HideName itself clears it.
    bool hidden = true;

    params.TextureHideOpts = 0;
    P3DTextureTable plain(&params);
    EXPECT_EQ(plain.HideName("maps\\wood.png", &hidden), "maps\\wood.png");
    EXPECT_FALSE(hidden);
    // A null name is allowed and gives an empty text.
    EXPECT_EQ(plain.HideName(nullptr, &hidden), "");

    // Mode 1: one GUID per folder; a name without a folder is in the empty folder.
    params.TextureHideOpts = 1;
    P3DTextureTable folders(&params);
    const std::string a = folders.HideName("C:\\maps\\wood.png", &hidden);
    EXPECT_TRUE(hidden);
    const std::string b = folders.HideName("C:\\maps/stone.jpg", &hidden); // the later separator wins
    const std::string c = folders.HideName("C:\\other\\wood.png", &hidden);
    const std::string d = folders.HideName("bare.png", &hidden);
    const std::string e = folders.HideName("\\rooted.png", &hidden);
    // 38 for the GUID, 1 for the separator, 8 for "wood.png". This one must stop the test on
    // failure, because substr(38) throws on a shorter string.
    ASSERT_EQ(a.size(), 38u + 1 + 8);
    EXPECT_TRUE(IsGuidText(a.substr(0, 38)));
    EXPECT_EQ(a.substr(38), "\\wood.png");
    // Both names lie in "C:\maps". The separator in front of the file name is a slash in one and a
    // backslash in the other, yet the folder is the same, and the hidden name is written with a
    // backslash either way.
    EXPECT_EQ(b.substr(0, 38), a.substr(0, 38));
    EXPECT_EQ(b.substr(38), "\\stone.jpg");
    // The file name is the same as in the first call, so a GUID made from the file name instead of
    // the folder would fail here.
    EXPECT_NE(c.substr(0, 38), a.substr(0, 38));
    EXPECT_EQ(d.substr(38), "\\bare.png");
    // Nothing stands before the separator of "\rooted.png", so its folder is the empty one that
    // "bare.png" has too.
    EXPECT_EQ(e.substr(0, 38), d.substr(0, 38));
    EXPECT_EQ(e.substr(38), "\\rooted.png");

    // Mode 2: one GUID per distinct name, the same one when the name comes again.
    params.TextureHideOpts = 2;
    P3DTextureTable names(&params);
    const std::string x = names.HideName("maps\\wood.png", &hidden);
    EXPECT_TRUE(IsGuidText(x));
    EXPECT_EQ(names.HideName("maps\\wood.png", &hidden), x);
    EXPECT_NE(names.HideName("maps\\Wood.png", &hidden), x); // compared exactly
}

TEST(P3DTextureNames, NetworkKeysAndReplacer) {
    // Server and share are cut off with either kind of separator. A drive path or a relative path
    // has no share and comes back unchanged.
    EXPECT_EQ(P3DNameBelowShare("\\\\server\\share\\maps\\wood.png"), "maps\\wood.png");
    EXPECT_EQ(P3DNameBelowShare("//server/share/wood.png"), "wood.png");
    EXPECT_EQ(P3DNameBelowShare("C:\\maps\\wood.png"), "C:\\maps\\wood.png");
    EXPECT_EQ(P3DNameBelowShare("maps\\wood.png"), "maps\\wood.png");

    P3DWriteParams params;
    InitP3DWriteParams(&params);
    // The valid bit stays set for both tables. Only NonLocalDrivePathsAbs differs: at its initial
    // value the key is the name below the share, at 1 it is the full network path.
    params.valid = kP3DValidNonLocalDrivePaths;
    P3DTextureTable below(&params);
    EXPECT_EQ(below.KeyOf("\\\\server\\share\\wood.png"), "wood.png");
    params.NonLocalDrivePathsAbs = 1;
    P3DTextureTable full(&params);
    EXPECT_EQ(full.KeyOf("\\\\server\\share\\wood.png"), "\\\\server\\share\\wood.png");

    P3DReplacerPtr replacer(new CMatReplacer());
    replacer->AddPair("a.png", "{1}");
    replacer->AddPair("a.png", "{2}"); // the first pair stays
    // Look-up is exact, so "A.PNG" doesn't find the pair of "a.png". A name without a pair is
    // returned as it is, and null is returned as null.
    EXPECT_STREQ(replacer->ReplaceName("a.png"), "{1}");
    EXPECT_STREQ(replacer->ReplaceName("A.PNG"), "A.PNG");
    EXPECT_EQ(replacer->ReplaceName(nullptr), nullptr);
}

// Supplies fixed bytes as a texture's source file and answers oversize questions.
class Callback final : public P3DTextureCallback {
public:
    // Counts every question and keeps the size it was asked about, so a test can tell that a limit
    // was met and which value was reported. The answer is the preset `accept`.
    bool AcceptOversizeTexture(const char* name, UINT width, UINT height, DWORD size) override {
        ++asked;
        lastSize = size;
        return accept;
    }
    // With no source set it declines and lends nothing. Otherwise it hands out a pointer into
    // `source`, which must not be changed until the bytes are given back, so the tests change it
    // only between two writes.
    bool GetTextureSourceBytes(const char* name, const BYTE** bytes, DWORD* size) override {
        if (source.empty()) return false;
        *bytes = source.data();
        *size = static_cast<DWORD>(source.size());
        ++lent;
        return true;
    }
    void FreeTextureSourceBytes(const BYTE* bytes, DWORD size) override { --lent; }

    Bytes source;
    bool accept = true;
    int asked = 0;
    // Loans still open: up by one for each successful GetTextureSourceBytes, down by one for each
    // FreeTextureSourceBytes. It is 0 after a write only if the two calls were paired.
    int lent = 0;
    DWORD lastSize = 0;
};

class P3DTextureRecords : public P3DCodecTest {
protected:
    // Outcome of writing one texture record. `image` stays empty when the write fails, while
    // `form` is filled in either case.
    struct Written {
        bool ok = false;
        P3DImageForm form = P3DImageForm::kNone;
        Bytes image;
    };
    // Each call makes a texture of a name of its own (the engine keeps textures by name).
    Written Write(const P3DWriteParams* params, UINT side, bool transparent, bool lossless) {
        const std::string name = "T" + std::to_string(++made_) + ".PNG";
        Texture_* texture = NamedTexture(name, side, side, NoisePixels(side, side, transparent));
        P3DTextureTable table(params);
        BYTE alpha = 0;
        GetTextureAlphaState(texture, &alpha);
        // The key and the name to be written differ on purpose: the parsed record must show
        // "T.PNG", not the key "T1.PNG". The last argument comes from the alpha state the engine
        // reports, not from the `transparent` parameter.
        table.Register(name.c_str(), "T.PNG", texture, lossless, alpha != 0);
        // The test gives up its own reference before the record is written, so WriteRecord can't
        // rely on it.
        QVReleaseTexture(&texture);
        P3DByteBuffer out;
        Written w;
        w.ok = table.WriteRecord(0, out);
        w.form = table.Entry(0).written;
        if (w.ok) {
            // The record is read back with the ordinary reader and parser. The image is then
            // copied, because `out`, whose bytes the cursors walk, is destroyed on return.
            P3DRecordReader walk(out.Cursor());
            P3DRecord record;
            EXPECT_TRUE(walk.Next(&record));
            P3DTextureRecord parsed;
            EXPECT_TRUE(ParseP3DTextureRecord(record.type, record.payload, &parsed));
            EXPECT_EQ(parsed.name, "T.PNG");
            w.image.assign(parsed.image.Here(), parsed.image.Here() + parsed.image.Size());
        }
        return w;
    }
    // GoogleTest builds a new fixture for each test, so the numbering starts at T1.PNG in each of
    // them.
    int made_ = 0;
};

TEST_F(P3DTextureRecords, ImageFormFollowsTheRules) {
    P3DWriteParams lossless;
    InitP3DWriteParams(&lossless);
    lossless.valid = kP3DValidJpegCompression;
    lossless.jpegCompression = 1.0f;
    lossless.jpeg2000 = 1;
    // Copied after the valid bit and the JPEG-2000 flag are set, so the two parameter sets differ
    // in jpegCompression only: 1.0 asks for lossless, 0.1 for lossy.
    P3DWriteParams lossy = lossless;
    lossy.jpegCompression = 0.1f;
    struct Case {
        const char* name;
        const P3DWriteParams* params;
        UINT side;
        bool transparent, lossless;
        // More than one form is listed where the result depends on how the encoded sizes compare.
        // A single entry means that the rules alone decide.
        std::vector<P3DImageForm> allowed;
    };
    // The texture's own PNG file is kept by the engine: where a re-encoding is not smaller by an
    // eighth, those bytes are stored.
    using F = P3DImageForm;
    // Null parameters stand for the defaults. The pairs of sides, 64 against 23 for JPEG and 64
    // against 16 for JPEG-2000, lie on the two sides of the smallest size for lossy coding. In the
    // last row lossless JPEG-2000 competes by size with PNG and the source file, hence three
    // forms.
    const std::vector<Case> cases = {
        {"opaque noise", nullptr, 64, false, false, {F::kJpeg}},
        {"small opaque noise is never lossy", nullptr, 23, false, false, {F::kPng, F::kSource}},
        {"transparent texels", nullptr, 64, true, false, {F::kPng, F::kSource}},
        {"lossless flag", nullptr, 64, false, true, {F::kPng, F::kSource}},
        {"JPEG-2000 lossy", &lossy, 64, false, false, {F::kJpeg2000}},
        {"JPEG-2000 small", &lossy, 16, false, false, {F::kPng, F::kSource}},
        {"JPEG-2000 never lossy for alpha", &lossy, 64, true, false, {F::kPng, F::kSource}},
        {"JPEG-2000 lossless for alpha", &lossless, 64, true, false, {F::kJpeg2000, F::kPng, F::kSource}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Written w = Write(c.params, c.side, c.transparent, c.lossless);
        ASSERT_TRUE(w.ok);
        EXPECT_NE(std::find(c.allowed.begin(), c.allowed.end(), w.form), c.allowed.end())
            << P3DImageFormText(w.form);
        // Guards the indexing of the first two bytes below.
        ASSERT_GE(w.image.size(), 4u);
        UINT width = 0, height = 0;
        // Checks that the bytes are what the reported form says. JPEG starts with FF D8, JPEG-2000
        // must be understood by the size reader, and a PNG file has 'P' as its second byte.
        const bool signature = w.form == F::kJpeg ? w.image[0] == 0xFF && w.image[1] == 0xD8
                               : w.form == F::kJpeg2000
                                   ? GetJpeg2000ImageSize(w.image.data(), w.image.size(), &width, &height)
                                   : w.image[1] == 'P'; // the file's own PNG too
        EXPECT_TRUE(signature);
    }
}

// One callback and one parameter set serve the whole test, so each step builds on the settings
// left by the one before, and `asked` runs on from 1 to 3.
TEST_F(P3DTextureRecords, CallerSourceBytesAndLimits) {
    Callback callback;
    P3DWriteParams params;
    InitP3DWriteParams(&params);
    params.textureCallback = &callback;

    // Source bytes much smaller than any re-encoding are stored as they are, and given back.
    callback.source = Bytes(40, 0x5A);
    Written w = Write(&params, 32, false, false);
    EXPECT_EQ(w.form, P3DImageForm::kSource);
    EXPECT_EQ(w.image, callback.source);
    EXPECT_EQ(callback.lent, 0);

    // A JPEG-2000 code stream is not taken while the JPEG-2000 flag is clear.
    ImageBytes j2k;
    Jpeg2000BgrPixels pixels{};
    // A flat grey picture of 8 x 8 x 3 = 192 bytes, which gives a small code stream. `pixels` only
    // points at it, so it must live until the encoding is done.
    std::vector<BYTE> bgr(8 * 8 * 3, 0x40);
    pixels.width = 8;
    pixels.height = 8;
    pixels.stride = 8 * 3;
    pixels.scan0 = bgr.data();
    ASSERT_TRUE(EncodeJpeg2000Pixels(pixels, 1.0f, &j2k));
    // Copied into the callback's own buffer before the encoder's bytes are freed.
    callback.source.assign(j2k.data, j2k.data + j2k.size);
    FreeImageBytes(j2k);
    EXPECT_NE(Write(&params, 32, false, false).form, P3DImageForm::kSource);
    // The source bytes are the same as in the refused call; the flag is the only change.
    params.jpeg2000 = 1;
    EXPECT_EQ(Write(&params, 32, false, false).form, P3DImageForm::kSource);
    callback.source.clear();

    // Limits apply with a callback: a refusal fails, consent writes.
    params.maxTextureWidth = 16;
    callback.accept = false;
    w = Write(&params, 32, false, true);
    EXPECT_FALSE(w.ok);
    // The count of 1 also shows that none of the earlier writes, made before a limit was set here,
    // asked a question.
    EXPECT_EQ(callback.asked, 1);
    callback.accept = true;
    EXPECT_TRUE(Write(&params, 32, false, true).ok);
    EXPECT_EQ(callback.asked, 2);
    // 32 is now within the width limit, so the third question can come only from the limit on the
    // record size.
    params.maxTextureWidth = 1024;
    params.maxTextureRecordSize = 100;
    EXPECT_TRUE(Write(&params, 32, false, true).ok);
    EXPECT_EQ(callback.asked, 3);
    EXPECT_GT(callback.lastSize, 100u);

    // Without a callback no limit applies.
    params.textureCallback = nullptr;
    // A width of 32 is far above this limit, so a refusal would show at once.
    params.maxTextureWidth = 1;
    EXPECT_TRUE(Write(&params, 32, false, true).ok);
}

// The same refusal met by a whole encoding: width 32 against a limit of 8. The error reaches the
// caller as E_FAIL, no partial file is returned, and the question isn't repeated.
TEST_F(P3DTextureRecords, RefusedOversizedTextureFailsTheEncoding) {
    Callback callback;
    callback.accept = false;
    P3DWriteParams params;
    InitP3DWriteParams(&params);
    params.textureCallback = &callback;
    params.maxTextureWidth = 8;
    Texture_* texture = NamedTexture("BIG.PNG", 32, 32, NoisePixels(32, 32, false));
    Material_* material = ColoredMaterial(1, 1, 1, texture);
    Model_* model = Cube(material);
    Object_* object = Place(model);
    HRESULT hr = S_OK;
    const Bytes file = Encode({object}, &params, &hr);
    EXPECT_EQ(hr, E_FAIL);
    EXPECT_TRUE(file.empty());
    EXPECT_EQ(callback.asked, 1);
    QVReleaseObject(&object);
    QVReleaseModel(&model);
    QVReleaseMaterial(&material);
    QVReleaseTexture(&texture);
}

// The same texture in two materials is one record; hidden names reach the material arrays.
TEST_F(P3DTextureRecords, SharedTexturesAndHiddenNamesInArrays) {
    Texture_* wood = NamedTexture("MAPS\\WOOD.PNG", 8, 8, NoisePixels(8, 8, false));
    Texture_* stone = NamedTexture("MAPS\\STONE.PNG", 8, 8, NoisePixels(8, 8, false, 3));
    Material_* a = ColoredMaterial(1, 0, 0, wood);
    Material_* b = ColoredMaterial(0, 1, 0, wood);
    Material_* c = ColoredMaterial(0, 0, 1, stone);
    // Three cubes with three materials but only two textures: the first two materials share the
    // wood.
    Model_* models[3] = {Cube(a), Cube(b), Cube(c)};
    Object_* objects[3] = {Place(models[0]), Place(models[1]), Place(models[2])};
    for (const int32_t mode : {1, 2}) {
        SCOPED_TRACE(mode);
        P3DWriteParams params;
        InitP3DWriteParams(&params);
        params.TextureHideOpts = mode;
        const Bytes file = Encode({objects[0], objects[1], objects[2]}, &params);
        const auto records = RecordsOfType(file, RecTexture);
        ASSERT_EQ(records.size(), 2u);
        std::vector<std::string> names;
        for (const auto& r : records) {
            P3DTextureRecord t;
            ASSERT_TRUE(ParseP3DTextureRecord(r.type, P3DCursor(r.payload.data(), r.payload.size()), &t));
            // Copied into a string of its own, as the names are compared again after this loop.
            names.emplace_back(t.name);
        }
        if (mode == 1) {
            EXPECT_EQ(names[0].substr(0, 38), names[1].substr(0, 38)); // one folder, one GUID
            // Mode 1 leaves the file name readable. This check also fixes the order: the wood,
            // used first, is record 0, which the array checks below depend on.
            EXPECT_EQ(names[0].substr(38), "\\WOOD.PNG");
        } else {
            EXPECT_TRUE(IsGuidText(names[0]));
            EXPECT_NE(names[0], names[1]);
        }
        // The arrays name the textures by their hidden names only.
        const auto arrays = RecordsOfType(file, RecMaterialArray);
        ASSERT_EQ(arrays.size(), 3u);
        for (size_t i = 0; i < arrays.size(); ++i) {
            std::vector<std::string> arrayNames;
            ASSERT_TRUE(SUCCEEDED(P3DGetMaterialArrayNames(
                arrays[i].payload.data(), static_cast<DWORD>(arrays[i].payload.size()), &arrayNames)));
            ASSERT_EQ(arrayNames.size(), 1u);
            // Arrays 0 and 1 belong to the two wood materials, array 2 to the stone one. A
            // comparison with the record names proves that both places use the same hidden text.
            EXPECT_EQ(arrayNames[0], i < 2 ? names[0] : names[1]);
        }

        // The hidden names find their textures when the file is read.
        Decoded decoded;
        Decode(file, &decoded);
        ASSERT_EQ(decoded.objects.size(), 3u);
        // Object 2 is the stone cube. The material comes with a reference, which is released at
        // the end of each pass.
        Material_* back = decoded.objects[2]->GetPartMaterial(0, nullptr);
        ASSERT_NE(back, nullptr);
        EXPECT_NE(back->colorTexture, nullptr);
        QVReleaseMaterial(&back);
    }
    // The loops release through a copy of each pointer. The array elements keep their old values
    // and must not be used afterwards.
    for (Object_* o : objects)
        QVReleaseObject(&o);
    for (Model_* m : models)
        QVReleaseModel(&m);
    for (Material_* m : {a, b, c})
        QVReleaseMaterial(&m);
    QVReleaseTexture(&wood);
    QVReleaseTexture(&stone);
}

} // namespace
