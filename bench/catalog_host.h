// A catalog installation with the meta-tree module and the plug-in's sample setup (its cadlink.cfg,
// the catalog's script package), for the programs that walk a CAD host session with the plug-in
// started (catalogscript::HostSession): benchmarks and fuzz targets.
#pragma once

#include "bench/catalog_installation.h"

#include <cstdlib>
#include <filesystem>

namespace wq5bench {

// Installs the modules and the setup once per process; the installation's folder.
inline const std::filesystem::path& InstallCatalogHost(const char* coreModule, const char* metatreeModule,
                                                       const char* cadlinkSetup, const char* packageDir) {
    namespace fs = std::filesystem;
    static const fs::path root = [&] {
        fs::path folder;
        InstallCatalogCore(coreModule, &folder);
        fs::copy_file(metatreeModule, folder / "bin" / "x86" / "64" / "TviaMetaApi.dll");
        const fs::path setup = folder / "setup";
        fs::copy(cadlinkSetup, setup, fs::copy_options::recursive);
        fs::create_directories(setup / "scripts");
        fs::copy(packageDir, setup / "scripts" / "package", fs::copy_options::recursive);
        fs::create_directories(folder / "user");
        setenv("VELTRA_SETUP", setup.c_str(), 1);
        setenv("VELTRA_USER", (folder / "user").c_str(), 1);
        return folder;
    }();
    return root;
}

} // namespace wq5bench
