// wq5framedemo --bundles DIR [--data DIR] [--textures DIR] [--shots DIR]: runs the framework demo
// headless; with --shots, writes its pictures there as PNG and lists them.
#include "tests/framework/demo/demo.h"

#include "framework/controls/toolbar/qf_toolbar.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

// Exit codes: 2 for a wrong command line, 1 when the demo did not start, 0 otherwise.
int main(int argc, char** argv) {
    framedemo::Options options;
    options.textureFolder = "/usr/share/assimp/models/3DS";
    options.dataFolder = (std::filesystem::temp_directory_path() / "wq5framedemo").string();
    // Options are read as pairs of key and value. A last key without a value is not looked at:
    // "--bundles" alone leaves the folder empty and ends in the usage text.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i];
        if (key == "--bundles")
            options.bundles = argv[i + 1];
        else if (key == "--data")
            options.dataFolder = argv[i + 1];
        else if (key == "--textures")
            options.textureFolder = argv[i + 1];
        else if (key == "--shots")
            setenv("WQ5_SNAPSHOT_DIR", argv[i + 1], 1);
        else {
            std::fprintf(stderr, "wq5framedemo: unknown option %s\n", argv[i]);
            return 2;
        }
    }
    if (options.bundles.empty()) {
        std::fprintf(stderr, "usage: wq5framedemo --bundles DIR [--data DIR] [--textures DIR] [--shots DIR]\n"
                             "  DIR of --bundles holds WQ5Converter1033.dll and WQ5ConverterRes.dll\n");
        return 2;
    }
    framedemo::Demo demo;
    // Returning here is enough, since the destructor of demo calls Stop for whatever was started.
    if (!demo.Start(options)) {
        std::fprintf(stderr, "wq5framedemo: %s\n", demo.Error().c_str());
        return 1;
    }
    demo.PaintOnce();
    std::printf("main frame with %zu toolbars, %zu plans, %d textures in the viewer\n",
                demo.Frame()->toolbars.size(), demo.Documents().size(), demo.TextureCount());
    // Without a snapshot folder the list is empty and nothing is printed.
    for (const std::string& path : demo.Shoot())
        std::printf("wrote %s\n", path.c_str());
    // The destructor calls Stop again, which then returns at once because started is already
    // false.
    demo.Stop();
    return 0;
}
