// Names that a file uses resolve inside the file or below its folder, never anywhere else.
#include "formats/p3d/p3d_names.h"

#include <gtest/gtest.h>

namespace {

// Accepted names come back with forward slashes, without "." parts and doubled slashes, and with
// their case kept. A ".." counts just as a whole path part, so "a..b" and "..c" pass, while
// "maps\.." is refused although it would stay inside the folder. A colon is refused wherever it
// stands, but the loader reference, which holds one too, gets its own reason.
TEST(P3DNames, OnlyNamesBelowTheFilesFolder) {
    struct Case {
        const char* name;
        const char* relative; // null when refused
        P3DNameRefusal refusal;
    } cases[] = {
        {"wood.png", "wood.png", P3DNameRefusal::kNone},
        {"{0A1B}\\wood.png", "{0A1B}/wood.png", P3DNameRefusal::kNone},
        {"maps/./stone//grey.jpg", "maps/stone/grey.jpg", P3DNameRefusal::kNone},
        {"a..b\\..c", "a..b/..c", P3DNameRefusal::kNone},
        {"..\\secret.png", nullptr, P3DNameRefusal::kParent},
        {"maps/../../x.png", nullptr, P3DNameRefusal::kParent},
        {"maps\\..", nullptr, P3DNameRefusal::kParent},
        {"/etc/passwd", nullptr, P3DNameRefusal::kAbsolute},
        {"\\Windows\\x.bmp", nullptr, P3DNameRefusal::kAbsolute},
        {"\\\\host\\share\\x.png", nullptr, P3DNameRefusal::kNetwork},
        {"//host/share/x.png", nullptr, P3DNameRefusal::kNetwork},
        {"\\\\?\\C:\\x.png", nullptr, P3DNameRefusal::kNetwork},
        {"C:\\textures\\x.png", nullptr, P3DNameRefusal::kDrive},
        {"c:x.png", nullptr, P3DNameRefusal::kDrive},
        {"x.png:stream", nullptr, P3DNameRefusal::kDrive},
        {"*1;scene.z3q:0;", nullptr, P3DNameRefusal::kLoaderReference},
        {"", nullptr, P3DNameRefusal::kEmpty},
        {"./", nullptr, P3DNameRefusal::kEmpty},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string relative;
        // Starts as a refusal so that accepted names prove that kNone was really written.
        P3DNameRefusal refusal = P3DNameRefusal::kEmpty;
        EXPECT_EQ(NormaliseP3DLocalName(c.name, &relative, &refusal), c.relative != nullptr);
        EXPECT_EQ(refusal, c.refusal);
        // A refused name must leave no partly normalised path behind.
        EXPECT_EQ(relative, c.relative ? c.relative : "");
    }
}

// Names are looked up among the embedded records first, ignoring case and with the whole name
// compared; what is not found there becomes a path beside the file.
TEST(P3DNames, ResolverPrefersTheFilesOwnRecords) {
    P3DNameResolver resolver("C:\\scenes\\cube.z3q");
    resolver.AddEmbedded("Wood.PNG", 0);
    resolver.AddEmbedded("wood.png", 5); // a later record of the same name does not replace the first
    resolver.AddEmbedded("{GUID}\\a.jpg", 1);

    auto r = resolver.Resolve("WOOD.png");
    EXPECT_EQ(r.kind, P3DNameResolver::Result::Kind::kEmbedded);
    EXPECT_EQ(r.recordIndex, 0u);
    r = resolver.Resolve("{guid}\\A.JPG");
    EXPECT_EQ(r.kind, P3DNameResolver::Result::Kind::kEmbedded);
    EXPECT_EQ(r.recordIndex, 1u);

    r = resolver.Resolve("maps\\stone.png");
    EXPECT_EQ(r.kind, P3DNameResolver::Result::Kind::kBesideFile);
    // The folder keeps the separators it was given, while the join and the name use forward
    // slashes.
    EXPECT_EQ(r.path, "C:\\scenes/maps/stone.png");

    // The last part equals an embedded name, yet the name is refused and not cut down to
    // "wood.png".
    r = resolver.Resolve("\\\\host\\share\\wood.png");
    EXPECT_EQ(r.kind, P3DNameResolver::Result::Kind::kRefused);
    EXPECT_EQ(r.refusal, P3DNameRefusal::kNetwork);
    EXPECT_TRUE(r.path.empty());

    struct Folder {
        const char* file;
        const char* path;
    } folders[] = {{"/data/scene.z3q", "/data/tex.png"},
                   {"/scene.z3q", "/tex.png"},
                   {"scene.z3q", "tex.png"},
                   {"sub\\scene.z3q", "sub/tex.png"}};
    // A file in the root must not give "//tex.png", and a file without a folder gives the bare
    // name.
    for (const Folder& f : folders)
        EXPECT_EQ(P3DNameResolver(f.file).PathBesideFile("tex.png"), f.path) << f.file;
}

} // namespace
