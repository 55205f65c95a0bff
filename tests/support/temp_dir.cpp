/*
 * Gives each test a uniquely named folder below the scratch folder and removes it with its
 * contents when the object dies; files are written and read in binary mode, so bytes pass
 * unchanged.
 */
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace wq5test {

std::filesystem::path ScratchFolder() {
    const char* base = std::getenv("WQ5_TEST_TMP");
    std::filesystem::path root =
        base && *base ? std::filesystem::path(base) : std::filesystem::temp_directory_path();
    std::filesystem::create_directories(root);
    return root;
}

TempDir::TempDir() {
    const std::filesystem::path root = ScratchFolder();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "wq5";
    // Parameterized tests have slashes in their names, which would read as folders that do not
    // exist: "Sizes/Draw" with "Fits/2" becomes "Sizes_Draw.Fits_2".
    for (char& c : name)
        if (c == '/' || c == ' ') c = '_';
    std::string templ = (root / (name + ".XXXXXX")).string();
    // mkdtemp overwrites the six X's in place, so templ holds the real path afterwards.
    if (!mkdtemp(templ.data())) throw std::runtime_error("mkdtemp failed under " + root.string());
    path_ = templ;
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::filesystem::path TempDir::write(const std::string& relative, const std::string& bytes) const {
    std::filesystem::path file = path_ / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return file;
}

std::string ReadFileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace wq5test
