// File tests, copies, tree walks and whole-file saves.
#include "llib/gen/LFile.h"

#include "llib/gen/LCharsets.h"
#include "llib/gen/LFileLock.h"
#include "llib/gen/LPrintf.h"
#include "llib/gen/LWriteFile.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

// The process's umask still takes bits away: with 022 a new folder gets 0755.
constexpr mode_t kFolderMode = 0777;
constexpr size_t kCopyBlockSize = 65536;
constexpr size_t kAttributeListSize = 65536;

// Entries of a walk are looked at without following links, so a link to a folder is
// copied or deleted as a link and never walked into.
bool IsRealFolder(const char* path) {
    // A path that cannot be looked at counts as no folder, so callers treat it like a file.
    struct stat status;
    return lstat(path, &status) == 0 && S_ISDIR(status.st_mode);
}

bool IsDotOrDotDot(const char* name) {
    return strcmp(name, ".") == 0 || strcmp(name, "..") == 0;
}

// Calls visit(path) for each entry of folder but "." and ".."; entries whose path would
// not fit a path buffer are left alone.
template <class Visit>
void ForEachEntry(const char* folder, Visit visit) {
    LFile::FolderIteratorAllFiles it;
    for (bool more = it.Open(folder, "*"); more; more = it.Next()) {
        char path[kLFixedBufferSize];
        if (!IsDotOrDotDot(it.GetFileName()) && it.GetFilePath(path))
            visit(path);
    }
}

// Refuses an empty path, a missing one and a link. Failures on single entries are not reported on
// the way; they show in the last rmdir, which fails while anything is left in the folder.
bool DeleteTree(const char* path, bool always) {
    if (!path[0] || !IsRealFolder(path))
        return false;
    if (always) {
        // Lifts what keeps the entries of a folder from being deleted: a folder the
        // owner cannot write.
        struct stat status;
        if (lstat(path, &status) == 0)
            chmod(path, (status.st_mode & 07777) | S_IRWXU);
    }
    // Runs after the chmod above, because entries can be removed only from a folder that the owner
    // may write and search.
    ForEachEntry(path, [always](const char* entry) {
        if (IsRealFolder(entry))
            DeleteTree(entry, always);
        else
            unlink(entry);
    });
    return rmdir(path) == 0;
}

void StripTrailingSeparators(char* path) {
    size_t n = strlen(path);
    // Keeps the first character, so that "/" stays the root, while "/a/b//" becomes "/a/b".
    while (n > 1 && (path[n - 1] == '/' || path[n - 1] == '\\'))
        path[--n] = 0;
}

// The copy's temporary name, hidden in the target's folder: ".name.XXXXXX".
bool MakeTemporaryCopyPath(char* out, const char* target) {
    // The temporary file lies in the target's own folder because rename cannot move a file to
    // another file system. A target without a folder part uses the current folder.
    char folder[kLFixedBufferSize], name[kLFixedBufferSize], hidden[kLFixedBufferSize];
    LFile::_GetFolderFromPath(folder, target);
    LFile::_GetFileFromPath(name, target);
    if (!folder[0])
        strcpy(folder, ".");
    size_t n = tplsnprintf(hidden, sizeof hidden, ".%s.XXXXXX", name);
    // The dot in front and ".XXXXXX" add 1 + 7 = 8 characters. Any other length means that the
    // name did not fit, and mkostemp needs the six X at the end.
    return n == strlen(name) + 8 && LFile::MakeFilePathWhole(out, folder, hidden, "");
}

void CopyExtendedAttributes(int from, int to) {
    std::unique_ptr<char[]> names(new char[kAttributeListSize]);
    ssize_t length = flistxattr(from, names.get(), kAttributeListSize);
    std::unique_ptr<char[]> value(new char[kAttributeListSize]);
    // The list holds names that each end with a NUL, so each step is the name's length plus one.
    // When the list cannot be read, the length is -1 and the loop does not run.
    for (ssize_t i = 0; i < length; i += static_cast<ssize_t>(strlen(names.get() + i)) + 1) {
        const char* name = names.get() + i;
        ssize_t size = fgetxattr(from, name, value.get(), kAttributeListSize);
        // An attribute whose value cannot be read or exceeds the buffer is left out, and a failure
        // to set one does not fail the copy.
        if (size >= 0)
            fsetxattr(to, name, value.get(), static_cast<size_t>(size), 0);
    }
}

bool CopyData(int from, int to) {
    std::unique_ptr<char[]> block(new char[kCopyBlockSize]);
    LWriteFileRef writer(to);
    for (;;) {
        ssize_t n = read(from, block.get(), kCopyBlockSize);
        // A signal interrupted the read before any data came; the same block is asked for again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        if (!writer.WriteBytes(block.get(), static_cast<size_t>(n)))
            return false;
    }
}

// The data, mode, times and extended attributes (access-control lists included) of a
// regular file into a new temporary file.
bool CopyRegularFile(const char* source, const struct stat& status, char* temporary) {
    // O_NOFOLLOW makes the open fail if the path has become a link since the caller's lstat.
    LFileDescriptor from(open(source, O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (!from.IsOpen())
        return false;
    // Writes the real name over the six X in temporary, which is how the caller learns what to
    // rename.
    int to = mkostemp(temporary, O_CLOEXEC);
    if (to < 0)
        return false;
    bool copied = CopyData(from.Get(), to);
    // mkostemp creates the file for the owner alone, so the source's mode has to be set
    // explicitly.
    fchmod(to, status.st_mode & 07777);
    CopyExtendedAttributes(from.Get(), to);
    const timespec times[2] = {status.st_atim, status.st_mtim};
    // The times come after the data, because each write would set the modification time anew.
    futimens(to, times);
    // Some file systems report a failed write only at the close, so its result counts as part of
    // the copy. Mode, attributes and times do not decide the result.
    if (close(to) != 0)
        copied = false;
    if (!copied)
        unlink(temporary);
    return copied;
}

bool CopySymbolicLink(const char* source, char* temporary) {
    char link[PATH_MAX];
    // readlink adds no NUL, so one byte is kept free for it.
    ssize_t n = readlink(source, link, sizeof link - 1);
    if (n < 0)
        return false;
    link[n] = 0;
    // Reserves a unique name, then puts the link in its place.
    int reserved = mkostemp(temporary, O_CLOEXEC);
    if (reserved < 0)
        return false;
    close(reserved);
    unlink(temporary);
    // symlink does not replace an existing entry. If the name is taken again after the unlink, the
    // call fails and nothing is overwritten.
    return symlink(link, temporary) == 0;
}

// The longest name (cut at a whole character) that, with suffix and extension, still
// gives a whole path in folder.
bool MakeCandidatePath(char* out, const char* folder, const char* name, const char* suffix,
                       const char* extension) {
    char candidate[kLFixedBufferSize];
    size_t nameLength = strlen(name);
    size_t folderLength = strlen(folder);
    // The one is for the separator. Folder "/tmp/out", suffix "_0" and extension ".txt" take 8 + 1
    // + 2 + 4 = 15 bytes, and the name may use what the buffer has left after the NUL. Only the
    // name is cut, so the number that makes the path unique survives.
    size_t fixed = folderLength + 1 + strlen(suffix) + strlen(extension);
    if (fixed >= kLFixedBufferSize - 1)
        return false;
    size_t keep = LCharsetsUTF8CutLength(name, nameLength, kLFixedBufferSize - 1 - fixed);
    char cutName[kLFixedBufferSize];
    LCharsetsCopyCut(cutName, sizeof cutName, name, keep);
    tplsnprintf(candidate, sizeof candidate, "%s%s", cutName, suffix);
    return LFile::MakeFilePathWhole(out, folder, candidate, extension);
}

} // namespace

bool LFile::TestFileExists(const char* path) {
    if (!path || !path[0])
        return false;
    // A link whose target is missing still names an entry: one lstat answers for both.
    struct stat status;
    return lstat(path, &status) == 0;
}

// Follows links, so a link to a folder counts as one here, unlike in IsRealFolder.
bool LFile::IsFolder(const char* path) {
    struct stat status;
    return stat(path, &status) == 0 && S_ISDIR(status.st_mode);
}

bool LFile::TestFileShareWriteBlocked(const char* path) {
    LFileDescriptor file(open(path, O_RDONLY | O_CLOEXEC));
    // Asks for an exclusive lock without waiting; it is refused when another open of the file
    // holds a shared or an exclusive lock. A file that cannot be opened answers false.
    return file.IsOpen() && flock(file.Get(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
}

bool LFile::TestFolderWritable(const char* folder) {
    char name[kLFixedBufferSize], path[kLFixedBufferSize];
    // The thread's number in the name keeps threads that test the same folder at once from using
    // each other's file; thread 255 uses "ff__wt".
    tplsnprintf(name, sizeof name, "%zx__wt", static_cast<size_t>(gettid()));
    _MakeFilePath(path, folder, name, "");
    int descriptor = open(path, O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (descriptor < 0)
        return false;
    flocktimed(descriptor, LOCK_EX | LOCK_NB, kLFileLockTimeoutMs);
    static_cast<void>(ftruncate(descriptor, 0) == 0);
    close(descriptor);
    unlink(path);
    return true;
}

// Climbs from path to its parents and compares device and inode numbers instead of names, so links
// and different spellings of a folder still match. The path itself counts as inside when it is the
// folder.
bool LFile::IsSubFolder(const char* folder, const char* path) {
    struct stat wanted;
    if (stat(folder, &wanted) != 0)
        return false;
    char base[kLFixedBufferSize], current[kLFixedBufferSize];
    _GetBaseFolderFromPath(base, path);
    utf8strlcpy(current, path, sizeof current);
    while (current[0]) {
        struct stat status;
        // A part that does not exist is no match, but the climb goes on to its parents.
        if (stat(current, &status) == 0 && status.st_dev == wanted.st_dev &&
            status.st_ino == wanted.st_ino)
            return true;
        if (strcmp(current, base) == 0)
            return false;
        char parent[kLFixedBufferSize];
        _GetFolderFromPath(parent, current);
        // A parent equal to its child would keep the loop running for ever.
        if (strcmp(parent, current) == 0 || strcmp(parent, "/") == 0)
            return false;
        strcpy(current, parent);
    }
    return false;
}

bool LFile::CreateFolderTree(const char* path) {
    char folder[kLFixedBufferSize], parent[kLFixedBufferSize];
    utf8strlcpy(folder, path, sizeof folder);
    StripTrailingSeparators(folder);
    // One that exists is only looked at (making it again would lock its parent).
    if (TestFileExists(folder))
        return false;
    _GetFolderFromPath(parent, folder);
    // The result of making the parents is not needed, since the mkdir below fails when one is
    // missing. True therefore means that this call made the last folder, and an existing one
    // answers false.
    if (parent[0] && strcmp(parent, folder) != 0 && !TestFileExists(parent))
        CreateFolderTree(parent);
    return mkdir(folder, kFolderMode) == 0;
}

bool LFile::CopyFile(const char* source, const char* target) {
    struct stat status;
    char temporary[kLFixedBufferSize];
    if (lstat(source, &status) != 0 || !MakeTemporaryCopyPath(temporary, target))
        return false;
    // Other kinds, such as folders, pipes and devices, are not copied.
    bool made = S_ISREG(status.st_mode)   ? CopyRegularFile(source, status, temporary)
                : S_ISLNK(status.st_mode) ? CopySymbolicLink(source, temporary)
                                          : false;
    if (!made)
        return false;
    // The rename replaces the target whole, and a link at the target itself, not the
    // file it points to.
    if (rename(temporary, target) != 0) {
        unlink(temporary);
        return false;
    }
    return true;
}

void LFile::CopyFolderFiles(const char* source, const char* target) {
    if (!IsFolder(source))
        return;
    // IsFolder has to be asked first, because CreateFolderTree also answers false for a folder
    // that exists.
    if (!IsFolder(target) && !CreateFolderTree(target))
        return;
    ForEachEntry(source, [target](const char* from) {
        char name[kLFixedBufferSize], to[kLFixedBufferSize];
        _GetFileFromPath(name, from);
        if (!MakeFilePathWhole(to, target, name, ""))
            return;
        if (IsRealFolder(from)) {
            // Fails without harm when the folder is already there, so that the copy merges into
            // it; the nested call tests the target again.
            mkdir(to, kFolderMode);
            CopyFolderFiles(from, to);
        } else {
            // A file that cannot be copied does not stop the others, and the caller is not told.
            CopyFile(from, to);
        }
    });
}

bool LFile::DeleteFolderTree(const char* path) {
    return DeleteTree(path, false);
}

bool LFile::DeleteFolderTreeAlways(const char* path) {
    return DeleteTree(path, true);
}

bool LFile::DeleteFolderAndFiles(const char* path) {
    // Removes files and links but no subfolders; a folder that holds one therefore stays, emptied
    // of its files.
    ForEachEntry(path, [](const char* entry) {
        if (!IsRealFolder(entry))
            unlink(entry);
    });
    rmdir(path);
    // Judged by what is left, so a path that was missing from the start answers true, while
    // DeleteFolderTree answers false for it.
    return !TestFileExists(path);
}

void LFile::SetFolderSecurityAllAccess(const char* path) {
    // Gives the owner full access to everything below path; never opens it to others.
    struct stat status;
    // Links are skipped because chmod would change the file they point to, which may lie outside
    // the tree.
    if (lstat(path, &status) != 0 || S_ISLNK(status.st_mode))
        return;
    mode_t access = S_ISDIR(status.st_mode) ? S_IRWXU : S_IRUSR | S_IWUSR;
    // Bits are only added, and only the owner's: a file with 0444 gets 0644, a folder with 0555
    // gets 0755. The folder comes before its entries, since it must be readable to be walked.
    chmod(path, (status.st_mode & 07777) | access);
    if (S_ISDIR(status.st_mode))
        ForEachEntry(path, [](const char* entry) { SetFolderSecurityAllAccess(entry); });
}

char* LFile::MakeUniqueOrderedFilePath(char* out, const char* folder, const char* name,
                                       const char* extension) {
    char suffix[16] = "";
    // Tries the plain name first, then "_0", "_1" and so on up to the largest unsigned value. The
    // counter has 64 bits because it must go one beyond that value; a 32-bit one would wrap and
    // never end the loop. The longest suffix, "_4294967295", has 11 characters and fits.
    for (uint64_t i = 0; i <= static_cast<uint64_t>(UINT_MAX) + 1; ++i) {
        if (i > 0)
            tplsnprintf(suffix, sizeof suffix, "_%u", static_cast<unsigned>(i - 1));
        if (!MakeCandidatePath(out, folder, name, suffix, extension))
            break;
        if (!TestFileExists(out))
            return out;
    }
    // An empty path tells the caller that no free name was found or that none fits the buffer.
    out[0] = 0;
    return out;
}

bool LFile::SaveFile(const char* path, const void* data, size_t length, unsigned lockTimeoutMs) {
    int descriptor = LFileOpenForWriting(path, lockTimeoutMs);
    if (descriptor < 0)
        return false;
    bool written = LWriteFileRef(descriptor).WriteBytes(data, length);
    // The close stands first so that it also runs after a failed write; the other order would skip
    // it and leave the descriptor open.
    return close(descriptor) == 0 && written;
}
