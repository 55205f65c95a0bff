// Operations on names: attributes, deleting, moving, copying, folders.
#include "platform/win32/file_object.h"
#include "platform/win32/files.h"
#include "platform/win32/host_io.h"
#include "platform/win32/paths.h"
#include "platform/win32/utf16.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::win32 {

DWORD AttributesOf(const struct stat& st, std::string_view leaf) {
    DWORD a = 0;
    if (S_ISDIR(st.st_mode))
        a |= FILE_ATTRIBUTE_DIRECTORY;
    else if (IsReadOnly(st))
        a |= FILE_ATTRIBUTE_READONLY;
    if (leaf.size() > 1 && leaf[0] == '.' && leaf != "..") a |= FILE_ATTRIBUTE_HIDDEN;
    return a ? a : FILE_ATTRIBUTE_NORMAL;
}

} // namespace platform::win32

namespace pw = platform::win32;

namespace {

BOOL Fail(DWORD error) {
    SetLastError(error);
    return FALSE;
}

bool Map(LPCSTR name, pw::HostPath& host) {
    if (!name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    if (DWORD err = pw::MapToHost(name, host); err != ERROR_SUCCESS) {
        SetLastError(err);
        return false;
    }
    return true;
}

// stat that still describes a dangling symbolic link.
int StatName(const std::string& path, struct stat& st) {
    if (::stat(path.c_str(), &st) == 0) return 0;
    return ::lstat(path.c_str(), &st);
}

std::string_view Leaf(std::string_view hostPath) {
    size_t cut = hostPath.find_last_of('/');
    return cut == std::string_view::npos ? hostPath : hostPath.substr(cut + 1);
}

// The last component of a Windows-style path as the caller spelled it.
std::string_view CallerLeaf(std::string_view path) {
    while (!path.empty() && (path.back() == '\\' || path.back() == '/'))
        path.remove_suffix(1);
    size_t cut = path.find_last_of("\\/:");
    return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

std::string ParentOf(const std::string& hostPath) {
    size_t cut = hostPath.find_last_of('/');
    if (cut == std::string::npos || cut == 0) return "/";
    return hostPath.substr(0, cut);
}

// Copies file content, mode and times; removes a partial target. Returns a Win32 error.
DWORD CopyContent(const std::string& from, const std::string& to, const struct stat& source) {
    int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return pw::ErrorFromErrno(errno);
    int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (out < 0) {
        int err = errno;
        ::close(in);
        return pw::ErrorFromErrno(err);
    }
    DWORD error = ERROR_SUCCESS;
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(in, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = ERROR_READ_FAULT;
            break;
        }
        if (n == 0) break;
        for (ssize_t done = 0; done < n;) {
            ssize_t w = ::write(out, buf + done, static_cast<size_t>(n - done));
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) {
                error = w < 0 ? pw::ErrorFromErrno(errno) : ERROR_WRITE_FAULT;
                break;
            }
            done += w;
        }
        if (error) break;
    }
    if (!error) {
        ::fchmod(out, source.st_mode & 07777);
        timespec times[2] = {source.st_atim, source.st_mtim};
        ::futimens(out, times);
    }
    if (::close(out) != 0 && !error) error = pw::ErrorFromErrno(errno);
    ::close(in);
    if (error) ::unlink(to.c_str());
    return error;
}

BOOL Delete(std::string_view name) {
    pw::HostPath host;
    if (DWORD err = pw::MapToHost(name, host); err != ERROR_SUCCESS) return Fail(err);
    struct stat st {};
    if (::lstat(host.path.c_str(), &st) != 0) return Fail(pw::ErrorForPath(errno, host));
    if (S_ISDIR(st.st_mode)) return Fail(ERROR_ACCESS_DENIED);
    if (!S_ISLNK(st.st_mode) && pw::IsReadOnly(st)) return Fail(ERROR_ACCESS_DENIED);
    if (!pw::SharingAllows(st.st_dev, st.st_ino, pw::kAccessDelete,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE))
        return Fail(ERROR_SHARING_VIOLATION);
    if (::unlink(host.path.c_str()) != 0) return Fail(pw::ErrorForPath(errno, host));
    return TRUE;
}

DWORD Attributes(std::string_view name) {
    pw::HostPath host;
    if (DWORD err = pw::MapToHost(name, host); err != ERROR_SUCCESS) {
        SetLastError(err);
        return INVALID_FILE_ATTRIBUTES;
    }
    struct stat st {};
    if (StatName(host.path, st) != 0) {
        SetLastError(pw::ErrorForPath(errno, host));
        return INVALID_FILE_ATTRIBUTES;
    }
    return pw::AttributesOf(st, Leaf(host.path));
}

BOOL MakeDirectory(std::string_view name) {
    pw::HostPath host;
    if (DWORD err = pw::MapToHost(name, host); err != ERROR_SUCCESS) return Fail(err);
    if (host.exists) return Fail(ERROR_ALREADY_EXISTS);
    if (!host.parentExists) return Fail(ERROR_PATH_NOT_FOUND);
    if (::mkdir(host.path.c_str(), 0777) != 0) return Fail(pw::ErrorForPath(errno, host));
    return TRUE;
}

} // namespace

BOOL DeleteFileA(LPCSTR fileName) {
    if (!fileName) return Fail(ERROR_INVALID_PARAMETER);
    return Delete(fileName);
}

BOOL DeleteFileW(LPCWSTR fileName) {
    if (!fileName) return Fail(ERROR_INVALID_PARAMETER);
    return Delete(pw::wide::ToUtf8(pw::wide::View(fileName)));
}

BOOL MoveFileA(LPCSTR existingName, LPCSTR newName) {
    return MoveFileExA(existingName, newName, MOVEFILE_COPY_ALLOWED);
}

BOOL MoveFileExA(LPCSTR existingName, LPCSTR newName, DWORD flags) {
    pw::HostPath from, to;
    if (!Map(existingName, from) || !Map(newName, to)) return FALSE;
    struct stat src {};
    if (::lstat(from.path.c_str(), &src) != 0) return Fail(pw::ErrorForPath(errno, from));
    constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    if (!pw::SharingAllows(src.st_dev, src.st_ino, pw::kAccessDelete, kShareAll))
        return Fail(ERROR_SHARING_VIOLATION);

    std::string target = to.path;
    struct stat dst {};
    if (to.exists && ::lstat(to.path.c_str(), &dst) == 0) {
        if (dst.st_dev == src.st_dev && dst.st_ino == src.st_ino) {
            // The same file under another spelling: a change of case only.
            std::string_view wanted = CallerLeaf(newName);
            if (wanted == Leaf(to.path)) return TRUE;
            target = ParentOf(to.path) + "/" + std::string(wanted);
        } else {
            if (!(flags & MOVEFILE_REPLACE_EXISTING)) return Fail(ERROR_ALREADY_EXISTS);
            if (S_ISDIR(dst.st_mode) || (!S_ISLNK(dst.st_mode) && pw::IsReadOnly(dst)))
                return Fail(ERROR_ACCESS_DENIED);
            if (!pw::SharingAllows(dst.st_dev, dst.st_ino, pw::kAccessDelete, kShareAll))
                return Fail(ERROR_SHARING_VIOLATION);
        }
    } else if (!to.parentExists) {
        return Fail(ERROR_PATH_NOT_FOUND);
    }

    int rc;
    if (flags & MOVEFILE_REPLACE_EXISTING || target != to.path)
        rc = ::rename(from.path.c_str(), target.c_str());
    else
        rc = ::renameat2(AT_FDCWD, from.path.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE);
    if (rc == 0) return TRUE;
    int err = errno;
    if (err == EEXIST) return Fail(ERROR_ALREADY_EXISTS);
    if (err == EXDEV) {
        if (!(flags & MOVEFILE_COPY_ALLOWED) || S_ISDIR(src.st_mode)) return Fail(ERROR_NOT_SAME_DEVICE);
        if (DWORD e = CopyContent(from.path, target, src); e != ERROR_SUCCESS) return Fail(e);
        if (::unlink(from.path.c_str()) != 0) return Fail(pw::ErrorFromErrno(errno));
        return TRUE;
    }
    return Fail(pw::ErrorForPath(err, to));
}

BOOL CopyFileA(LPCSTR existingName, LPCSTR newName, BOOL failIfExists) {
    pw::HostPath from, to;
    if (!Map(existingName, from) || !Map(newName, to)) return FALSE;
    struct stat src {};
    if (::stat(from.path.c_str(), &src) != 0) return Fail(pw::ErrorForPath(errno, from));
    if (S_ISDIR(src.st_mode)) return Fail(ERROR_ACCESS_DENIED);
    if (!pw::SharingAllows(src.st_dev, src.st_ino, pw::kAccessRead, FILE_SHARE_READ | FILE_SHARE_DELETE))
        return Fail(ERROR_SHARING_VIOLATION);
    struct stat dst {};
    if (::stat(to.path.c_str(), &dst) == 0) {
        if (failIfExists) return Fail(ERROR_FILE_EXISTS);
        if (dst.st_dev == src.st_dev && dst.st_ino == src.st_ino) return Fail(ERROR_SHARING_VIOLATION);
        if (S_ISDIR(dst.st_mode) || pw::IsReadOnly(dst)) return Fail(ERROR_ACCESS_DENIED);
        if (!pw::SharingAllows(dst.st_dev, dst.st_ino, pw::kAccessWrite, 0))
            return Fail(ERROR_SHARING_VIOLATION);
    } else if (!to.parentExists) {
        return Fail(ERROR_PATH_NOT_FOUND);
    }
    if (DWORD e = CopyContent(from.path, to.path, src); e != ERROR_SUCCESS) return Fail(e);
    return TRUE;
}

DWORD GetFileAttributesA(LPCSTR fileName) {
    if (!fileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_FILE_ATTRIBUTES;
    }
    return Attributes(fileName);
}

DWORD GetFileAttributesW(LPCWSTR fileName) {
    if (!fileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_FILE_ATTRIBUTES;
    }
    return Attributes(pw::wide::ToUtf8(pw::wide::View(fileName)));
}

BOOL GetFileAttributesExA(LPCSTR fileName, GET_FILEEX_INFO_LEVELS level, LPVOID information) {
    if (level != GetFileExInfoStandard || !information) return Fail(ERROR_INVALID_PARAMETER);
    pw::HostPath host;
    if (!Map(fileName, host)) return FALSE;
    struct stat st {};
    if (StatName(host.path, st) != 0) return Fail(pw::ErrorForPath(errno, host));
    auto* data = static_cast<WIN32_FILE_ATTRIBUTE_DATA*>(information);
    data->dwFileAttributes = pw::AttributesOf(st, Leaf(host.path));
    data->ftCreationTime = pw::CreationTimeOf(host.path, st);
    data->ftLastAccessTime = pw::FileTimeFromTimespec(st.st_atim);
    data->ftLastWriteTime = pw::FileTimeFromTimespec(st.st_mtim);
    uint64_t size = S_ISDIR(st.st_mode) ? 0 : static_cast<uint64_t>(st.st_size);
    data->nFileSizeHigh = static_cast<DWORD>(size >> 32);
    data->nFileSizeLow = static_cast<DWORD>(size);
    return TRUE;
}

BOOL SetFileAttributesA(LPCSTR fileName, DWORD attributes) {
    pw::HostPath host;
    if (!Map(fileName, host)) return FALSE;
    struct stat st {};
    if (::stat(host.path.c_str(), &st) != 0) return Fail(pw::ErrorForPath(errno, host));
    if (S_ISDIR(st.st_mode)) return TRUE;
    mode_t mode = st.st_mode & 07777;
    if (attributes & FILE_ATTRIBUTE_READONLY)
        mode &= ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH);
    else if (pw::IsReadOnly(st))
        mode |= S_IWUSR;
    if (mode != (st.st_mode & 07777) && ::chmod(host.path.c_str(), mode) != 0)
        return Fail(pw::ErrorForPath(errno, host));
    return TRUE;
}

BOOL CreateDirectoryA(LPCSTR pathName, LPSECURITY_ATTRIBUTES) {
    if (!pathName) return Fail(ERROR_INVALID_PARAMETER);
    return MakeDirectory(pathName);
}

BOOL CreateDirectoryW(LPCWSTR pathName, LPSECURITY_ATTRIBUTES) {
    if (!pathName) return Fail(ERROR_INVALID_PARAMETER);
    return MakeDirectory(pw::wide::ToUtf8(pw::wide::View(pathName)));
}

BOOL RemoveDirectoryA(LPCSTR pathName) {
    pw::HostPath host;
    if (!Map(pathName, host)) return FALSE;
    struct stat st {};
    if (::lstat(host.path.c_str(), &st) != 0) return Fail(pw::ErrorForPath(errno, host));
    if (!S_ISDIR(st.st_mode)) return Fail(ERROR_DIRECTORY);
    if (::rmdir(host.path.c_str()) != 0)
        return Fail(errno == EEXIST ? ERROR_DIR_NOT_EMPTY : pw::ErrorForPath(errno, host));
    return TRUE;
}
