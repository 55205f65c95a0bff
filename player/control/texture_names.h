// Where the control looks for a texture an object names, and where it downloads it from. Names
// come from downloaded content, so they resolve only below the object's folder, the texture paths
// or the base address: an absolute, drive or network name, or one that climbs out with "..",
// gives no candidate of its own.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace player {

// Whether a name from content may be joined below a folder: relative, no drive, no "..".
bool IsContainedName(std::string_view name);

// The local files to try, in order, each in its three forms (the name, its ".jpg" form, its
// ".bms" form); inhibit (InhibitLocalTextures) gives none.
std::vector<std::string> TextureFileCandidates(const std::string& name, const std::string& baseDirectory,
                                               const std::string& texturePath,
                                               const std::vector<std::string>& furtherPaths, bool inhibit);

// The download name of a texture ("textures/brick.bms" for "wall>Textures\brick.bmp") and the
// addresses to try, in order. Only http and https addresses are kept; none without a base.
struct TextureDownload {
    std::string relativePath;
    std::string filePart;
    std::vector<std::string> candidates;
};
TextureDownload TextureDownloadCandidates(const std::string& name, const std::string& baseDirectory,
                                          const std::string& textureBaseUrl, bool flatTexturePath);

// Whether an address is an http or https address.
bool IsWebAddress(std::string_view address);

} // namespace player
