/*
 * Wraps the system calls that a folder copy needs in one replaceable object. Most methods pass
 * straight through and leave errno for the caller; CopyBytes picks between a copy inside the
 * kernel and one through a buffer. Callers fetch the current object with LFolderCopyGetFileSystem,
 * and LFolderCopySetFileSystem exchanges it.
 */
#include "llib/platform/LFolderCopyFileSystem.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace {

LFolderCopyFileSystem gRealFileSystem;
// Not null at any time: it starts at the real file system, and the setter turns null back into
// that.
std::atomic<LFolderCopyFileSystem*> gFileSystem{&gRealFileSystem};

constexpr size_t kFallbackBufferSize = 1 << 20;

// Between file systems that cannot copy in the kernel: through a buffer. A write that
// takes only part is continued; one that takes nothing is an error of its own.
ssize_t CopyThroughBuffer(int from, int to, size_t count) {
    // One call moves at most 1 MiB, so a request for 3 MiB returns early and the caller has to
    // call again until it gets 0, the end of the file.
    const size_t size = count < kFallbackBufferSize ? count : kFallbackBufferSize;
    std::unique_ptr<char[]> buffer(new char[size]);
    ssize_t got;
    do
        got = read(from, buffer.get(), size);
    while (got < 0 && errno == EINTR);
    if (got <= 0)
        return got;
    size_t written = 0;
    while (written < size_t(got)) {
        ssize_t put = write(to, buffer.get() + written, size_t(got) - written);
        if (put < 0 && errno == EINTR)
            continue;
        if (put < 0)
            return -1;
        // Without this, a write that takes nothing would keep the loop turning forever.
        if (put == 0) {
            errno = EIO;
            return -1;
        }
        written += size_t(put);
    }
    return got;
}

} // namespace

bool LFolderCopyFileSystem::ListFolder(const char* path, std::vector<std::string>& names) {
    names.clear();
    DIR* folder = opendir(path);
    if (!folder)
        return false;
    // readdir returns null both at the end and on an error, and only errno tells them apart. It is
    // cleared before every call, because adding a name may change it.
    errno = 0;
    while (const dirent* entry = readdir(folder)) {
        if (strcmp(entry->d_name, ".") != 0 && strcmp(entry->d_name, "..") != 0)
            names.emplace_back(entry->d_name);
        errno = 0;
    }
    // Saved because closedir may overwrite it. After an error, names holds what was read up to
    // then.
    const int error = errno;
    closedir(folder);
    errno = error;
    return error == 0;
}

int LFolderCopyFileSystem::StatNoFollow(const char* path, struct stat& status) {
    return lstat(path, &status);
}

int LFolderCopyFileSystem::MakeFolder(const char* path, mode_t mode) {
    return mkdir(path, mode);
}

int LFolderCopyFileSystem::OpenRead(const char* path) {
    // O_NOFOLLOW makes a symbolic link fail, and O_NONBLOCK keeps a FIFO from holding up the copy.
    return open(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
}

int LFolderCopyFileSystem::OpenWrite(const char* path, mode_t mode) {
    // An existing file is emptied and keeps its permissions; mode, less the umask, applies only to
    // a new one.
    return open(path, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, mode);
}

ssize_t LFolderCopyFileSystem::CopyBytes(int from, int to, size_t count) {
    ssize_t copied;
    // With null offsets both descriptors' own positions are used and moved, so the fallback
    // carries on from the same place.
    do
        copied = copy_file_range(from, nullptr, to, nullptr, count, 0);
    while (copied < 0 && errno == EINTR);
    if (copied >= 0)
        return copied;
    if (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP)
        return CopyThroughBuffer(from, to, count);
    return -1;
}

int LFolderCopyFileSystem::SetTimes(int descriptor, const struct timespec times[2]) {
    return futimens(descriptor, times);
}

int LFolderCopyFileSystem::SetFolderTimes(const char* path, const struct timespec times[2]) {
    return utimensat(AT_FDCWD, path, times, AT_SYMLINK_NOFOLLOW);
}

int LFolderCopyFileSystem::Close(int descriptor) {
    // Not repeated after EINTR: Linux has released the number by then, and another thread may
    // already have it.
    return close(descriptor);
}

int LFolderCopyFileSystem::Remove(const char* path) {
    return unlink(path);
}

int LFolderCopyFileSystem::SyncFileSystem(int folderDescriptor) {
    // Flushes the whole file system that holds the folder, not just the folder.
    return syncfs(folderDescriptor);
}

int LFolderCopyFileSystem::OpenFolder(const char* path) {
    return open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

LFolderCopyFileSystem& LFolderCopyGetFileSystem() {
    return *gFileSystem.load();
}

// The object is not owned and must outlive its use, including references handed out before a
// change.
void LFolderCopySetFileSystem(LFolderCopyFileSystem* fileSystem) {
    gFileSystem.store(fileSystem ? fileSystem : &gRealFileSystem);
}
