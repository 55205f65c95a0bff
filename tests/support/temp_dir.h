// The scratch folder of a test program, and a fresh folder per test below it, removed afterwards.
#pragma once

#include <filesystem>
#include <string>

namespace wq5test {

// The program's scratch folder, WQ5_TEST_TMP, made when missing. ctest sets the variable to a
// folder of the build tree; a program run by hand gets a fresh folder under the system temporary
// folder from the shared main, so files a test writes never land in the current folder.
std::filesystem::path ScratchFolder();

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // Writes bytes to a file below the folder, creating its parent folders.
    std::filesystem::path write(const std::string& relative, const std::string& bytes) const;

private:
    std::filesystem::path path_;
};

// Reads a whole file; empty when it cannot be read.
std::string ReadFileBytes(const std::filesystem::path& file);

} // namespace wq5test
