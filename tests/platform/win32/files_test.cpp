#include "platform/win32/files.h"

#include "platform/win32/handles.h"
#include "platform/win32/paths.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace pw = platform::win32;
namespace fs = std::filesystem;

namespace {

// GoogleTest builds a new fixture object for each test, so files never carry over from one test to
// the next. SetUp must map C again each time, because the folder of the test before is not this
// one's.
class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // canonical resolves symbolic links and throws if the folder is missing, so root is an
        // absolute path without links.
        root = fs::canonical(dir.path()).string();
        pw::SetDriveRoot('C', root);
    }
    // Joins the text as given, with no matching of case. On a case-sensitive host this lets a test
    // tell "F.BIN" from "f.bin" on disk.
    std::string Host(const std::string& relative) const { return root + "/" + relative; }
    std::string Read(const std::string& relative) const { return wq5test::ReadFileBytes(Host(relative)); }

    wq5test::TempDir dir;
    std::string root;
};

HANDLE Open(const char* name, DWORD access, DWORD share, DWORD disposition,
            DWORD flags = FILE_ATTRIBUTE_NORMAL) {
    return CreateFileA(name, access, share, nullptr, disposition, flags, nullptr);
}

// Both conditions count: the mapping can succeed for a name that has no file behind it, which
// host.exists then tells.
bool Exists(const char* path) {
    pw::HostPath host;
    return pw::MapToHost(path, host) == ERROR_SUCCESS && host.exists;
}

// Reads in pieces of 64 bytes from the current position. A successful read of 0 bytes means the
// end; a failed read stops the loop in the same way, so the caller gets what came before it.
std::string ReadAll(HANDLE h) {
    std::string out;
    char buf[64];
    DWORD n = 0;
    while (ReadFile(h, buf, sizeof buf, &n, nullptr) && n > 0)
        out.append(buf, n);
    return out;
}

// Demands the full count as well as success, so a short write counts as failure. The size is cast
// to DWORD, which limits the text to less than 4 GiB.
bool Write(HANDLE h, const std::string& bytes) {
    DWORD n = 0;
    return WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &n, nullptr) && n == bytes.size();
}

} // namespace

TEST_F(FilesTest, DispositionsOnExistingAndMissingFiles) {
    // One row per disposition and starting state. The ALWAYS dispositions succeed on an existing
    // file yet still report ERROR_ALREADY_EXISTS, so for them the last error tells whether the
    // file was new, not whether the open failed.
    struct Case {
        DWORD disposition;
        bool exists;
        bool opens;
        DWORD lastError;
        const char* contentAfter; // after opening and closing, "" = empty, null = no file
    } const cases[] = {
        {CREATE_NEW, false, true, ERROR_SUCCESS, ""},
        {CREATE_NEW, true, false, ERROR_FILE_EXISTS, "old"},
        {CREATE_ALWAYS, false, true, ERROR_SUCCESS, ""},
        {CREATE_ALWAYS, true, true, ERROR_ALREADY_EXISTS, ""},
        {OPEN_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
        {OPEN_EXISTING, true, true, ERROR_SUCCESS, "old"},
        {OPEN_ALWAYS, false, true, ERROR_SUCCESS, ""},
        {OPEN_ALWAYS, true, true, ERROR_ALREADY_EXISTS, "old"},
        {TRUNCATE_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
        {TRUNCATE_EXISTING, true, true, ERROR_SUCCESS, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "disposition " << c.disposition << (c.exists ? " existing" : " missing"));
        // Either spelling may be left from the row before: the test writes "f.bin", while a file
        // made by the open is called "F.BIN". If one stayed behind, a "missing" row would find a
        // file.
        fs::remove(Host("f.bin"));
        fs::remove(Host("F.BIN"));
        if (c.exists) dir.write("f.bin", "old");
        // A value none of the rows expects shows that a successful open sets the last error too:
        // CREATE_NEW on a missing file must turn 12345 into ERROR_SUCCESS.
        SetLastError(12345);
        HANDLE h = Open("C:\\F.BIN", GENERIC_READ | GENERIC_WRITE, 0, c.disposition);
        EXPECT_EQ(h != INVALID_HANDLE_VALUE, c.opens);
        EXPECT_EQ(GetLastError(), c.lastError);
        if (h != INVALID_HANDLE_VALUE) {
            EXPECT_TRUE(CloseHandle(h));
        }
        if (c.contentAfter) {
            // ToHostPath finds the file under whichever spelling it has on disk, so the content
            // check works for both old and new files.
            EXPECT_EQ(wq5test::ReadFileBytes(pw::ToHostPath("C:\\f.bin")), c.contentAfter);
            EXPECT_EQ(fs::exists(Host("F.BIN")), !c.exists); // a new file takes the caller's spelling
        } else {
            EXPECT_FALSE(Exists("C:\\f.bin"));
        }
    }
    SetLastError(0);
    // CREATE_ALWAYS makes the file but not its folder. A missing folder gives
    // ERROR_PATH_NOT_FOUND, as distinct from the ERROR_FILE_NOT_FOUND of a missing last name.
    EXPECT_EQ(Open("C:\\missing\\f.bin", GENERIC_WRITE, 0, CREATE_ALWAYS), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
    // The last row left an empty f.bin, so the file exists and the refusal is due to the
    // arguments: 0 is not a disposition.
    EXPECT_EQ(Open("C:\\f.bin", GENERIC_READ, 0, 0), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(Open("C:\\f.bin", GENERIC_READ, 0, TRUNCATE_EXISTING),
              INVALID_HANDLE_VALUE); // needs write access
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST_F(FilesTest, ReadWritePositionsAndSizes) {
    HANDLE h = Open("C:\\data.bin", GENERIC_READ | GENERIC_WRITE, 0, CREATE_ALWAYS);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(Write(h, "0123456789"));
    // Starts at 7 to prove that the call stores the high half even when it is 0.
    DWORD high = 7;
    EXPECT_EQ(GetFileSize(h, &high), 10u);
    EXPECT_EQ(high, 0u);
    LARGE_INTEGER size{};
    EXPECT_TRUE(GetFileSizeEx(h, &size));
    EXPECT_EQ(size.QuadPart, 10);

    // The write left the position at 10, so it must go back before reading. From 2 the read yields
    // eight characters and ends at 10 again.
    EXPECT_EQ(SetFilePointer(h, 2, nullptr, FILE_BEGIN), 2u);
    EXPECT_EQ(ReadAll(h), "23456789");
    // Traced on 10 bytes: 3 before the end is 7, one back from there is 6, and reading '6' moves
    // on to 7.
    EXPECT_EQ(SetFilePointer(h, -3, nullptr, FILE_END), 7u);
    EXPECT_EQ(SetFilePointer(h, -1, nullptr, FILE_CURRENT), 6u);
    char c = 0;
    DWORD n = 0;
    EXPECT_TRUE(ReadFile(h, &c, 1, &n, nullptr));
    EXPECT_EQ(c, '6');

    SetLastError(0);
    // 7 - 20 would be -13, before the start of the file.
    EXPECT_EQ(SetFilePointer(h, -20, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), ERROR_NEGATIVE_SEEK);
    EXPECT_EQ(SetFilePointer(h, 0, nullptr, FILE_CURRENT), 7u); // a failed move leaves the position
    EXPECT_EQ(SetFilePointer(h, 0, nullptr, 9), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);

    // 64-bit positions through the high part; the file grows only when written.
    LONG hi = 1;
    // High 1 and low 5 together mean 4294967301. The high argument works both ways: it passes in
    // the upper half and receives the upper half of the new position. Moving past the end is
    // allowed.
    EXPECT_EQ(SetFilePointer(h, 5, &hi, FILE_BEGIN), 5u);
    EXPECT_EQ(hi, 1);
    EXPECT_EQ(SetFilePointer(h, 0, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER); // does not fit 32 bits
    LARGE_INTEGER to{}, now{};
    to.QuadPart = 4;
    EXPECT_TRUE(SetFilePointerEx(h, to, &now, FILE_BEGIN));
    EXPECT_EQ(now.QuadPart, 4);
    // Cuts the file at the current position, 4, so "0123456789" becomes "0123". The seek to the
    // end just below confirms the new length.
    EXPECT_TRUE(SetEndOfFile(h));
    EXPECT_EQ(GetFileSize(h, nullptr), 4u);
    to.QuadPart = 0;
    EXPECT_TRUE(SetFilePointerEx(h, to, &now, FILE_END));
    EXPECT_EQ(now.QuadPart, 4);
    EXPECT_TRUE(ReadFile(h, &c, 1, &n, nullptr)); // at the end: success, nothing read
    EXPECT_EQ(n, 0u);
    EXPECT_TRUE(FlushFileBuffers(h));
    EXPECT_TRUE(CloseHandle(h));
    EXPECT_EQ(Read("data.bin"), "0123");
}

TEST_F(FilesTest, AccessIsChecked) {
    dir.write("r.txt", "abc");
    // Both handles share reading and writing, otherwise the second open would fail on sharing and
    // the access checks could not be reached.
    HANDLE r = Open("C:\\r.txt", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
    SetLastError(0);
    EXPECT_FALSE(Write(r, "x"));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    // Cutting, flushing and setting times count as writing, so a handle opened for reading is
    // refused all three.
    EXPECT_FALSE(SetEndOfFile(r));
    EXPECT_FALSE(FlushFileBuffers(r));
    FILETIME t{1, 1};
    EXPECT_FALSE(SetFileTime(r, nullptr, nullptr, &t));
    HANDLE w = Open("C:\\r.txt", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
    char buf[4];
    DWORD n = 0;
    EXPECT_FALSE(ReadFile(w, buf, sizeof buf, &n, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    CloseHandle(r);
    CloseHandle(w);

    // Folders open only for their attributes and times.
    fs::create_directories(Host("folder"));
    EXPECT_EQ(Open("C:\\folder", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    HANDLE d = Open("C:\\folder", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
    ASSERT_NE(d, INVALID_HANDLE_VALUE);
    FILETIME written{};
    EXPECT_TRUE(GetFileTime(d, nullptr, nullptr, &written));
    // FILETIME counts steps of 100 ns since 1601 and its high half grows by one about every 7
    // minutes, so for a present-day time it cannot be 0.
    EXPECT_NE(written.dwHighDateTime, 0u);
    CloseHandle(d);
}

// A FIFO would block the open for ever and a device reads without end: neither is a file.
TEST_F(FilesTest, FifosAndDevicesAreRefused) {
    ASSERT_EQ(::mkfifo(Host("pipe").c_str(), 0600), 0);
    // The link itself is an ordinary folder entry; what decides is the device it leads to.
    fs::create_symlink("/dev/zero", Host("zero"));
    for (const char* name : {"C:\\pipe", "C:\\zero"})
        for (DWORD access : {DWORD{GENERIC_READ}, DWORD{GENERIC_WRITE}}) {
            SCOPED_TRACE(name);
            SetLastError(0);
            EXPECT_EQ(Open(name, access, FILE_SHARE_READ, OPEN_EXISTING), INVALID_HANDLE_VALUE);
            EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
        }
}

TEST_F(FilesTest, AppendOnlyWritesGoToTheEnd) {
    dir.write("log.txt", "first\n");
    HANDLE h = CreateFileW(u"C:\\LOG.TXT", FILE_APPEND_DATA, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    // Append access ignores the file position: although it is moved to 0 here, "second" must land
    // after "first" and not over it.
    SetFilePointer(h, 0, nullptr, FILE_BEGIN);
    EXPECT_TRUE(Write(h, "second\n"));
    CloseHandle(h);
    EXPECT_EQ(Read("log.txt"), "first\nsecond\n");
}

TEST_F(FilesTest, SharingBetweenOpensOfTheProcess) {
    dir.write("s.txt", "x");
    constexpr DWORD R = GENERIC_READ, W = GENERIC_WRITE, RW = GENERIC_READ | GENERIC_WRITE;
    constexpr DWORD SR = FILE_SHARE_READ, SW = FILE_SHARE_WRITE, SD = FILE_SHARE_DELETE;
    // Two opens fit together if each one's access is covered by the other's share flags, so the
    // check runs both ways. In the row W/SR then R/SR the first allows the second's reading, but
    // the second does not allow the first's writing, and the open fails; adding SW to the second
    // makes it pass.
    struct Case {
        DWORD access1, share1, access2, share2;
        bool second;
    } const cases[] = {
        {R, SR, R, SR, true},
        {R, SR, R, SR | SW, true},
        {R, SR, W, SR, false}, // the first does not share writing
        {W, SR, R, SR, false}, // the second does not allow the first's writing
        {W, SR, R, SR | SW, true},
        {RW, 0, R, SR | SW | SD, false}, // nothing shared
        {R, SR | SW, RW, SR | SW, true},
        {0, 0, RW, 0, true}, // attribute-only opens take no part
        {R, SR, DELETE, SR | SW | SD, false},
        {R, SR | SD, DELETE, SR | SW | SD, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << std::hex << c.access1 << "/" << c.share1 << " then " << c.access2 << "/" << c.share2);
        HANDLE first = Open("C:\\s.txt", c.access1, c.share1, OPEN_EXISTING);
        ASSERT_NE(first, INVALID_HANDLE_VALUE);
        SetLastError(0);
        // The other spelling must lead to the same sharing record, or the conflict would go
        // unnoticed.
        HANDLE second = Open("C:\\S.TXT", c.access2, c.share2, OPEN_EXISTING);
        EXPECT_EQ(second != INVALID_HANDLE_VALUE, c.second);
        if (second != INVALID_HANDLE_VALUE) {
            CloseHandle(second);
        } else {
            EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
        }
        // A first handle left open would take part in the next row's check and spoil its result.
        CloseHandle(first);
    }
    // A refused CREATE_ALWAYS must not have truncated the file.
    HANDLE keep = Open("C:\\s.txt", GENERIC_READ, 0, OPEN_EXISTING);
    EXPECT_EQ(Open("C:\\s.txt", GENERIC_WRITE, 0, CREATE_ALWAYS), INVALID_HANDLE_VALUE);
    CloseHandle(keep);
    EXPECT_EQ(Read("s.txt"), "x");
}

TEST_F(FilesTest, UnsharedOpenExcludesOtherProcessesThroughTheAdvisoryLock) {
    dir.write("base.log", "");
    const std::string path = Host("base.log");
    // Sharing nothing takes an exclusive flock on the host file, which other processes can see.
    HANDLE log = Open("C:\\base.log", FILE_APPEND_DATA, 0, OPEN_ALWAYS);
    ASSERT_NE(log, INVALID_HANDLE_VALUE);
    // Another open file description stands for another process: it cannot lock the file.
    int other = ::open(path.c_str(), O_RDONLY);
    ASSERT_GE(other, 0);
    // flock belongs to the open file description, not to the process, so this descriptor really
    // competes with the handle. LOCK_NB makes the call fail at once instead of waiting.
    EXPECT_NE(::flock(other, LOCK_SH | LOCK_NB), 0);
    CloseHandle(log);
    // Closing the handle must have given up its lock for this to succeed. The shared lock taken
    // here stays until the descriptor is closed and is what the next opens meet.
    EXPECT_EQ(::flock(other, LOCK_SH | LOCK_NB), 0);
    // ... and while it holds a lock, an open that shares nothing fails, as does one that would write.
    EXPECT_EQ(Open("C:\\base.log", FILE_APPEND_DATA, 0, OPEN_ALWAYS), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
    HANDLE reader = Open("C:\\base.log", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
    EXPECT_NE(reader, INVALID_HANDLE_VALUE); // shared opens coexist
    CloseHandle(reader);
    ::close(other);
}

TEST_F(FilesTest, SecondProcessCannotOpenTheBaseLogWhileItIsOpen) {
    // The pipes fix the order: the child reports over ready once it has tried to open the log,
    // then keeps it open until a byte arrives on release. Without them the parent might try too
    // early or too late.
    int ready[2], release[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(release), 0);
    const std::string name = Host("Base.log");
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child leaves through _exit, so it runs neither destructors nor the rest of the test
    // program; the fixture belongs to the parent.
    if (child == 0) {
        HANDLE h = CreateFileA(name.c_str(), FILE_APPEND_DATA, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                               nullptr);
        char ok = h != INVALID_HANDLE_VALUE ? 'y' : 'n';
        (void)!::write(ready[1], &ok, 1);
        (void)!::read(release[0], &ok, 1);
        CloseHandle(h);
        ::_exit(0);
    }
    char ok = 0;
    ASSERT_EQ(::read(ready[0], &ok, 1), 1);
    ASSERT_EQ(ok, 'y');
    EXPECT_EQ(CreateFileA("C:\\BASE.LOG", FILE_APPEND_DATA, 0, nullptr, OPEN_ALWAYS, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
    (void)!::write(release[1], &ok, 1);
    int status = 0;
    ::waitpid(child, &status, 0);
    // Waiting for the child comes first: once it has ended, its lock is gone and the same open
    // succeeds.
    HANDLE h = CreateFileA("C:\\BASE.LOG", FILE_APPEND_DATA, 0, nullptr, OPEN_ALWAYS, 0, nullptr);
    EXPECT_NE(h, INVALID_HANDLE_VALUE);
    CloseHandle(h);
    for (int fd : {ready[0], ready[1], release[0], release[1]})
        ::close(fd);
}

TEST_F(FilesTest, DeletingOrRenamingAnOpenFileNeedsSharedDeletion) {
    dir.write("open.txt", "x");
    HANDLE h = Open("C:\\open.txt", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    EXPECT_FALSE(DeleteFileA("C:\\open.txt"));
    EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
    // Renaming takes away the file's name just as deletion does, so it too needs FILE_SHARE_DELETE
    // from whoever has the file open.
    EXPECT_FALSE(MoveFileA("C:\\open.txt", "C:\\moved.txt"));
    EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
    CloseHandle(h);
    h = Open("C:\\open.txt", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, OPEN_EXISTING);
    EXPECT_TRUE(MoveFileA("C:\\open.txt", "C:\\moved.txt"));
    EXPECT_TRUE(DeleteFileW(u"C:\\moved.txt"));
    CloseHandle(h);
    EXPECT_FALSE(fs::exists(Host("moved.txt")));
}

TEST_F(FilesTest, DeleteOnCloseRemovesTheFileWithItsLastHandle) {
    HANDLE h = Open("C:\\temp.bin", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_DELETE, CREATE_NEW,
                    FILE_FLAG_DELETE_ON_CLOSE);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(Write(h, "abc"));
    // The name must stay visible while the handle is open. Unlinking the file already at creation
    // would fail here.
    EXPECT_TRUE(fs::exists(Host("temp.bin")));
    EXPECT_TRUE(CloseHandle(h));
    EXPECT_FALSE(fs::exists(Host("temp.bin")));
}

TEST_F(FilesTest, InjectedWriteFailures) {
    HANDLE h = Open("C:\\out.bin", GENERIC_WRITE, 0, CREATE_ALWAYS);
    // Leaves room for 5 more bytes. The write of 8 stores "12345" and fails with that count; the
    // next write finds no room and counts 0.
    platform::testing::FailWritesAfter(5);
    DWORD n = 99;
    SetLastError(0);
    EXPECT_FALSE(WriteFile(h, "12345678", 8, &n, nullptr));
    EXPECT_EQ(n, 5u); // what fitted was written and counted
    EXPECT_EQ(GetLastError(), ERROR_DISK_FULL);
    EXPECT_FALSE(WriteFile(h, "9", 1, &n, nullptr));
    EXPECT_EQ(n, 0u);
    platform::testing::StopFailingWrites();
    // The position advanced by the 5 bytes that were stored, so "ab" follows them directly.
    EXPECT_TRUE(Write(h, "ab"));

    platform::testing::FailNextWrite(ERROR_WRITE_FAULT);
    EXPECT_FALSE(WriteFile(h, "cd", 2, &n, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_WRITE_FAULT);
    EXPECT_EQ(n, 0u);
    EXPECT_TRUE(Write(h, "ef")); // only one write fails
    CloseHandle(h);
    // "12345", "ab" and "ef" are there; the failed writes of "9" and "cd" left nothing behind.
    EXPECT_EQ(Read("out.bin"), "12345abef");
}

TEST_F(FilesTest, InjectedFailureIsResetBetweenTests) {
    HANDLE h = Open("C:\\out.bin", GENERIC_WRITE, 0, CREATE_ALWAYS);
    EXPECT_TRUE(Write(h, "fine"));
    CloseHandle(h);
}

TEST_F(FilesTest, Attributes) {
    dir.write("plain.txt", "12345");
    dir.write(".hidden", "");
    fs::create_directories(Host("sub"));
    // FILE_ATTRIBUTE_NORMAL means that no other attribute is set. It is therefore compared alone
    // here and absent from the hidden file, whose leading dot marks it, and from the folders.
    EXPECT_EQ(GetFileAttributesA("C:\\PLAIN.TXT"), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(GetFileAttributesW(u"C:\\.hidden"), FILE_ATTRIBUTE_HIDDEN);
    EXPECT_EQ(GetFileAttributesA("C:\\sub"), FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(GetFileAttributesA("C:\\"), FILE_ATTRIBUTE_DIRECTORY);
    // In "nothing" the last name is missing, in "nothing\x" the folder before it, and the error
    // codes keep the two apart.
    EXPECT_EQ(GetFileAttributesA("C:\\nothing"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(GetFileAttributesA("C:\\nothing\\x"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(GetFileAttributesA("\\\\server\\share\\x"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), ERROR_BAD_NETPATH);

    WIN32_FILE_ATTRIBUTE_DATA data{};
    ASSERT_TRUE(GetFileAttributesExA("C:\\plain.txt", GetFileExInfoStandard, &data));
    EXPECT_EQ(data.nFileSizeLow, 5u);
    EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_NORMAL);
    EXPECT_FALSE(GetFileAttributesExA("C:\\plain.txt", GetFileExMaxInfoLevel, &data));

    // Read-only is the write permission, and it holds even for a superuser.
    ASSERT_TRUE(SetFileAttributesA("C:\\plain.txt", FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(GetFileAttributesA("C:\\plain.txt"), FILE_ATTRIBUTE_READONLY);
    EXPECT_EQ(Open("C:\\plain.txt", GENERIC_WRITE, 0, OPEN_EXISTING), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    // On a POSIX host unlink looks at the folder's permissions and not the file's, so the host
    // alone would let this deletion through. The refusal has to come from a check of the file's
    // own read-only state.
    EXPECT_FALSE(DeleteFileA("C:\\plain.txt"));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    HANDLE r = Open("C:\\plain.txt", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    EXPECT_NE(r, INVALID_HANDLE_VALUE);
    CloseHandle(r);
    // Setting NORMAL gives the write permission back; without this step the deletion below would
    // be refused again.
    ASSERT_TRUE(SetFileAttributesA("C:\\plain.txt", FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(GetFileAttributesA("C:\\plain.txt"), FILE_ATTRIBUTE_NORMAL);
    EXPECT_TRUE(DeleteFileA("C:\\plain.txt"));
}

TEST_F(FilesTest, MoveAndCopy) {
    dir.write("a.txt", "A");
    dir.write("b.txt", "B");
    // "B.TXT" matches the existing b.txt, so a plain move refuses it and leaves both files alone.
    EXPECT_FALSE(MoveFileA("C:\\a.txt", "C:\\B.TXT"));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_TRUE(MoveFileExA("C:\\a.txt", "C:\\B.TXT", MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(Read("b.txt"), "A"); // replaced under its existing name
    EXPECT_FALSE(fs::exists(Host("a.txt")));

    EXPECT_TRUE(MoveFileA("C:\\b.txt", "C:\\Renamed.TXT"));
    // The target name matches the source itself. It must not count as an existing target, or a
    // file could never change the case of its name.
    EXPECT_TRUE(MoveFileA("C:\\renamed.txt", "C:\\RENAMED.txt")); // a change of case only
    EXPECT_TRUE(fs::exists(Host("RENAMED.txt")));
    EXPECT_FALSE(fs::exists(Host("Renamed.TXT")));
    EXPECT_FALSE(MoveFileA("C:\\none.txt", "C:\\x.txt"));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);

    // With TRUE an existing target is an error, in any spelling; with FALSE, further down, its
    // content is replaced.
    EXPECT_TRUE(CopyFileA("C:\\renamed.txt", "C:\\copy.txt", TRUE));
    EXPECT_EQ(Read("copy.txt"), "A");
    EXPECT_FALSE(CopyFileA("C:\\renamed.txt", "C:\\COPY.TXT", TRUE));
    EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
    dir.write("other.txt", "longer content");
    EXPECT_TRUE(CopyFileA("C:\\other.txt", "C:\\copy.txt", FALSE));
    EXPECT_EQ(Read("copy.txt"), "longer content");
    EXPECT_FALSE(CopyFileA("C:\\other.txt", "C:\\OTHER.txt", FALSE)); // onto itself: refused, not truncated
    EXPECT_EQ(Read("other.txt"), "longer content");
    // This handle shares reading only, while overwriting the target needs writing, so the copy
    // fails on sharing.
    HANDLE busy = Open("C:\\copy.txt", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    EXPECT_FALSE(CopyFileA("C:\\other.txt", "C:\\copy.txt", FALSE));
    EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
    CloseHandle(busy);
    EXPECT_FALSE(CopyFileA("C:\\other.txt", "C:\\no\\copy.txt", FALSE));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

TEST_F(FilesTest, Folders) {
    EXPECT_TRUE(CreateDirectoryA("C:\\Level1", nullptr));
    EXPECT_FALSE(CreateDirectoryA("C:\\LEVEL1", nullptr));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    // Creates one level at a time: "b" cannot be made while "a" is missing.
    EXPECT_FALSE(CreateDirectoryW(u"C:\\a\\b", nullptr));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
    // The existing part is found without regard to case, while the new folder keeps the caller's
    // spelling, hence "Level1/Level2" on disk.
    EXPECT_TRUE(CreateDirectoryW(u"C:\\level1\\Level2", nullptr));
    EXPECT_TRUE(fs::is_directory(Host("Level1/Level2")));
    EXPECT_FALSE(RemoveDirectoryA("C:\\level1"));
    EXPECT_EQ(GetLastError(), ERROR_DIR_NOT_EMPTY);
    dir.write("file.txt", "");
    // Files and folders each have their own delete call, and the wrong one gives its own error:
    // ERROR_DIRECTORY for a file here, ERROR_ACCESS_DENIED for a folder given to DeleteFileA.
    EXPECT_FALSE(RemoveDirectoryA("C:\\file.txt"));
    EXPECT_EQ(GetLastError(), ERROR_DIRECTORY);
    EXPECT_FALSE(DeleteFileA("C:\\level1"));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_TRUE(RemoveDirectoryA("C:\\level1\\level2"));
    EXPECT_TRUE(RemoveDirectoryA("C:\\level1"));
    EXPECT_FALSE(RemoveDirectoryA("C:\\level1"));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST_F(FilesTest, ListingsAreSortedAndMatchWithoutCase) {
    for (const char* name : {"b.dae", "A.DAE", "c.x", "readme", "a.dae.bak", ".dot"})
        dir.write(std::string("models/") + name, "");
    fs::create_directories(Host("models/Sub"));
    // Gathers the names in the order they are found; a failed search gives an empty list. The last
    // error is checked before FindClose, which might change it.
    auto list = [](const char* pattern) {
        std::vector<std::string> names;
        WIN32_FIND_DATAA data{};
        HANDLE h = FindFirstFileA(pattern, &data);
        if (h == INVALID_HANDLE_VALUE) return names;
        do
            names.push_back(data.cFileName);
        while (FindNextFileA(h, &data));
        EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
        EXPECT_TRUE(FindClose(h));
        return names;
    };
    using V = std::vector<std::string>;
    // "*.*" also matches names without a dot, such as "readme". The order ignores case: by plain
    // character codes "Sub" would come before "a.dae.bak".
    EXPECT_EQ(list("C:\\MODELS\\*.*"),
              (V{".", "..", ".dot", "A.DAE", "a.dae.bak", "b.dae", "c.x", "readme", "Sub"}));
    // The pattern must match to the end of the name, so "a.dae.bak" stays out. Forward slashes and
    // a small drive letter work as well.
    EXPECT_EQ(list("c:/models/*.dae"), (V{"A.DAE", "b.dae"}));
    EXPECT_EQ(list("C:\\models\\?.DAE"), (V{"A.DAE", "b.dae"}));
    // A pattern ending in a dot picks names that have no dot.
    EXPECT_EQ(list("C:\\models\\*."), (V{"readme", "Sub"}));
    EXPECT_EQ(list("C:\\models\\sub"), (V{"Sub"}));
    EXPECT_EQ(list("C:\\*"), (V{"models"})); // a root has no "." and ".."

    WIN32_FIND_DATAA data{};
    SetLastError(0);
    EXPECT_EQ(FindFirstFileA("C:\\models\\*.png", &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(FindFirstFileA("C:\\missing\\*.*", &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
    // Nothing follows the last backslash, so there is no name to look for. The folder exists,
    // hence ERROR_FILE_NOT_FOUND and not ERROR_PATH_NOT_FOUND.
    EXPECT_EQ(FindFirstFileA("C:\\models\\", &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);

    HANDLE h = FindFirstFileA("C:\\models\\Sub", &data);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_FALSE(CloseHandle(nullptr));
    EXPECT_TRUE(FindClose(h));
    // A search handle is valid for one FindClose; the second must report an error.
    EXPECT_FALSE(FindClose(h));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST_F(FilesTest, WideNamesRoundTrip) {
    HANDLE h =
        CreateFileW(u"C:\\Grüße.txt", GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    CloseHandle(h);
    EXPECT_TRUE(fs::exists(Host("Grüße.txt")));
    WIN32_FIND_DATAW data{};
    h = FindFirstFileW(u"C:\\GRÜSSE.TXT", &data);
    EXPECT_EQ(h, INVALID_HANDLE_VALUE); // no "ß" to "SS" expansion
    // "Ü" matches "ü" although neither is ASCII, and "ß" matches itself. The search then returns
    // the spelling on disk, not that of the pattern.
    h = FindFirstFileW(u"C:\\GRÜßE.*", &data);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(std::u16string(data.cFileName), u"Grüße.txt");
    EXPECT_FALSE(FindNextFileW(h, &data));
    FindClose(h);
}

TEST_F(FilesTest, FileTimes) {
    HANDLE h = Open("C:\\t.bin", GENERIC_READ | GENERIC_WRITE, 0, CREATE_ALWAYS);
    FILETIME when{};
    // This is exactly 13200000000 seconds since 1601, so a host that keeps whole seconds loses
    // nothing. It needs more than 32 bits and is split into two halves below.
    const uint64_t stamp = 132000000000000000ull; // 2019
    when.dwLowDateTime = static_cast<DWORD>(stamp);
    when.dwHighDateTime = static_cast<DWORD>(stamp >> 32);
    ASSERT_TRUE(SetFileTime(h, &when, &when, &when));
    FILETIME created{}, accessed{}, written{};
    ASSERT_TRUE(GetFileTime(h, &created, &accessed, &written));
    EXPECT_EQ(written.dwLowDateTime, when.dwLowDateTime);
    EXPECT_EQ(written.dwHighDateTime, when.dwHighDateTime);
    EXPECT_EQ(accessed.dwHighDateTime, when.dwHighDateTime);
    FILETIME zero{0, 0};
    ASSERT_TRUE(SetFileTime(h, nullptr, nullptr, &zero)); // zero: left as it is
    ASSERT_TRUE(GetFileTime(h, nullptr, nullptr, &written));
    EXPECT_EQ(written.dwLowDateTime, when.dwLowDateTime);
    CloseHandle(h);
    // The listing must show the same write time as the open handle did.
    WIN32_FIND_DATAA data{};
    h = FindFirstFileA("C:\\t.bin", &data);
    EXPECT_EQ(data.ftLastWriteTime.dwLowDateTime, when.dwLowDateTime);
    FindClose(h);
}

TEST_F(FilesTest, HandlesAreNotReused) {
    HANDLE a = Open("C:\\h.txt", GENERIC_WRITE, 0, CREATE_ALWAYS);
    ASSERT_TRUE(CloseHandle(a));
    SetLastError(0);
    EXPECT_FALSE(CloseHandle(a));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    HANDLE b = Open("C:\\h.txt", GENERIC_WRITE, 0, CREATE_ALWAYS);
    // Both opens name the same file, so if the value were reused, the stale write below would go
    // through to the new handle unnoticed.
    EXPECT_NE(a, b);
    EXPECT_FALSE(Write(a, "stale"));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_FALSE(CloseHandle(nullptr));
    // The value of a failed open equals this pseudo-handle, so closing it reports success and
    // cannot serve to detect the failure.
    EXPECT_TRUE(CloseHandle(INVALID_HANDLE_VALUE)) << "the current-process pseudo-handle, as on Windows";
    CloseHandle(b);
}
