// The import of Jet files: refused inputs leave nothing behind, and every Jet file of the folder
// named by WQ5_JET_SAMPLES (when there is one) imports with its tables' row counts.
#include "platform/dao/dao.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

namespace {

// Runs the import program as a child process through the shell and judges it by its wait status,
// its standard output and the files it leaves. Quoted builds the command's words, Import runs it
// and returns an ImportRun, and the tests compare that with the disk. For a good import each
// output line names a table with two row counts, which are checked against each other and against
// a query of the new database.
struct ImportRun {
    int status;
    std::string output;
};

// Makes one shell word of any text. A single quote cannot stand inside single quotes, so it closes
// the quoting, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string Quoted(const std::string& s) {
    std::string out = "'";
    for (char c : s)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

ImportRun Import(const std::string& jet, const std::string& out) {
    const std::string command =
        Quoted(WQ5_MDBIMPORT) + " " + Quoted(jet) + " " + Quoted(out) + " 2>/dev/null";
    // The deleter closes the pipe if appending to the output throws.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    ImportRun run{-1, {}};
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0)
        run.output.append(buffer, n);
    // Releasing first keeps the deleter from closing the pipe a second time. The value is a wait
    // status, not a bare exit code; 0 still means a normal exit with code 0.
    run.status = pclose(pipe.release());
    return run;
}

TEST(MdbImport, RefusedInputsLeaveNoFile) {
    wq5test::TempDir dir;
    std::string header(4096, '\0');
    // The length is given because the text holds zero bytes and would otherwise end at the first
    // one: 4 bytes, 15 letters and spaces, and a closing zero make 20. Only the start looks like a
    // Jet file.
    header.replace(0, 20, std::string("\0\1\0\0Standard Jet DB\0", 20));
    const struct {
        const char* name;
        std::string bytes;
    } inputs[] = {{"broken.mdb", header}, {"text.mdb", "not a database at all"}};
    for (const auto& input : inputs) {
        SCOPED_TRACE(input.name);
        const auto jet = dir.write(input.name, input.bytes);
        const std::string out = (dir.path() / "out.mdb").string();
        EXPECT_NE(Import(jet.string(), out).status, 0);
        EXPECT_FALSE(std::filesystem::exists(out));
        EXPECT_EQ(wq5test::ReadFileBytes(jet), input.bytes);
    }
}

TEST(MdbImport, JetSamplesImportWithTheirRowCounts) {
    const char* samples = std::getenv("WQ5_JET_SAMPLES");
    if (!samples || !*samples) GTEST_SKIP() << "WQ5_JET_SAMPLES names no folder of Jet files";
    wq5test::TempDir dir;
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(samples)) {
        const std::string ext = entry.path().extension().string();
        if (ext != ".mdb" && ext != ".MDB" && ext != ".accdb") continue;
        SCOPED_TRACE(entry.path().string());
        ++files;
        const std::string before = wq5test::ReadFileBytes(entry.path());
        const std::string out = (dir.path() / (entry.path().stem().string() + ".db")).string();
        const ImportRun run = Import(entry.path().string(), out);
        ASSERT_EQ(run.status, 0);
        EXPECT_EQ(wq5test::ReadFileBytes(entry.path()), before) << "the Jet file changed";
        CDaoDatabase db;
        db.Open(out.c_str(), FALSE, TRUE);
        std::istringstream lines(run.output);
        std::string line;
        while (std::getline(lines, line)) {
            // A line reads table, tab, copied, tab, stated. With no tab or just one, both searches
            // give the same position and the assertion stops the test.
            const size_t a = line.find('\t'), b = line.rfind('\t');
            ASSERT_NE(a, b) << line;
            const std::string table = line.substr(0, a);
            // For "Orders\t12\t12", a is 6 and b is 9, so two characters are taken from position
            // 7.
            const long copied = std::stol(line.substr(a + 1, b - a - 1));
            const long stated = std::stol(line.substr(b + 1));
            EXPECT_EQ(copied, stated) << table;
            CDaoRecordset rs(&db);
            // The brackets let a table name with spaces stand in the query.
            rs.Open(dbOpenSnapshot, ("SELECT COUNT(*) FROM [" + table + "];").c_str(), dbReadOnly);
            EXPECT_EQ(rs.GetFieldValue(0).lVal, copied) << table;
        }
    }
    // Without this a folder holding no Jet file would pass with nothing checked.
    EXPECT_GT(files, 0) << "no .mdb or .accdb file in " << samples;
}

} // namespace
