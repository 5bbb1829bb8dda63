#pragma once
// The file operations of the folder copy, one virtual each, so that a test can make any
// of them fail (a read error at the k-th file, a full disk) where the real file system
// cannot be made to. Every operation answers as its POSIX call does: -1 (or false) with
// errno set on failure.

#include <cstddef>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <vector>

class LFolderCopyFileSystem {
public:
    virtual ~LFolderCopyFileSystem() = default;

    // The names in a folder, without "." and "..", in listing order.
    virtual bool ListFolder(const char* path, std::vector<std::string>& names);
    // lstat: a link is described, not followed.
    virtual int StatNoFollow(const char* path, struct stat& status);
    virtual int MakeFolder(const char* path, mode_t mode);
    // A regular file for reading; a link is not followed.
    virtual int OpenRead(const char* path);
    // Created or truncated for writing; a link at path is not followed.
    virtual int OpenWrite(const char* path, mode_t mode);
    // Copies at most count bytes from the read position of one to the other; the bytes
    // copied, 0 at the end of the source.
    virtual ssize_t CopyBytes(int from, int to, size_t count);
    virtual int SetTimes(int descriptor, const struct timespec times[2]);
    virtual int SetFolderTimes(const char* path, const struct timespec times[2]);
    virtual int Close(int descriptor);
    virtual int Remove(const char* path);
    // Writes everything of the file system that holds the open folder to the disk.
    virtual int SyncFileSystem(int folderDescriptor);
    virtual int OpenFolder(const char* path);
};

// The operations the folder copy uses; the real file system unless a test set others.
LFolderCopyFileSystem& LFolderCopyGetFileSystem();
// Null goes back to the real file system; the object stays the caller's.
void LFolderCopySetFileSystem(LFolderCopyFileSystem* fileSystem);
