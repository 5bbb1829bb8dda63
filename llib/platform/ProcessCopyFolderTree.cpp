/*
 * Copies a folder tree depth first and stops at the first failure or stop request, whose result
 * travels up unchanged. ProcessCopyFolderTreeRecursive checks both paths before it writes, then
 * has one FolderTreeCopy make the destination, copy the contents and flush them, in that order.
 * CopyFolder and CopyEntry call each other for nested folders, while regular files go through
 * CopyFile and CopyContents. File access goes mostly through the LFolderCopyFileSystem object, and
 * the failing step itself sets the error text.
 */
#include "llib/platform/ProcessCopyFolderTree.h"

#include "llib/gen/LFile.h"
#include "llib/platform/LFolderCopyFileSystem.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// A stop is seen at least this often within one file.
constexpr size_t kCopyChunkBytes = 8u << 20;
// These are upper limits that the process's file mask narrows: a mask of 022 gives folders 0755
// and files 0644. The source's permissions are not carried over.
constexpr mode_t kNewFolderMode = 0777;
constexpr mode_t kNewFileMode = 0666;

constexpr const char* kTextUnreadable = "「%s」を読み込めませんでした。";
constexpr const char* kTextFolderNotMade = "フォルダ「%s」を作成できませんでした。";
constexpr const char* kTextFileNotMade = "ファイル「%s」を作成できませんでした。";
// The source comes first here and the destination second; kTextInsideSource takes them the other
// way round.
constexpr const char* kTextNotCopied = "「%s」を「%s」にコピーできませんでした。";
constexpr const char* kTextDiskFull =
    "ディスクの空き領域が足りないため、「%s」を書き込めませんでした。";
constexpr const char* kTextShort = "「%s」を最後までコピーできませんでした。";
constexpr const char* kTextTimes = "「%s」の更新日時を設定できませんでした。";
constexpr const char* kTextNotWritten = "「%s」を書き込めませんでした。";
constexpr const char* kTextSpecialFile =
    "「%s」はフォルダでも通常のファイルでもないため、コピーできません。";
constexpr const char* kTextNotFlushed = "コピー先「%s」をディスクに書き込めませんでした。";
constexpr const char* kTextInsideSource =
    "コピー先のフォルダ「%s」がコピー元のフォルダ「%s」の中にあるため、コピーできません。";

std::string Join(const std::string& folder, const std::string& name) {
    return folder.empty() || folder.back() != '/' ? folder + "/" + name : folder + name;
}

// A used-up quota is reported like a full disk, since the user has to free space in both cases.
bool IsDiskFull(int error) {
    return error == ENOSPC || error == EDQUOT;
}

// The real path of a folder that may not exist yet: its nearest existing ancestor resolved,
// the missing rest appended as written.
std::string CanonicalPath(std::string path) {
    // A relative path is tied to the current folder first, because the loop below climbs from
    // slash to slash and needs a root to end at.
    if (path.empty() || path[0] != '/') {
        char current[PATH_MAX];
        if (!getcwd(current, sizeof current))
            return path;
        path = Join(current, path);
    }
    std::string rest;
    for (;;) {
        char resolved[PATH_MAX];
        // With only "/a" existing, "/a/new/sub" fails twice: rest becomes "sub", then "new/sub",
        // and "/a" resolves, which gives "/a/new/sub" with the links in "/a" followed.
        if (realpath(path.c_str(), resolved))
            return rest.empty() ? resolved : Join(resolved, rest);
        const size_t slash = path.find_last_of('/');
        const std::string name = path.substr(slash + 1);
        // A slash at the end yields an empty name, which must not enter rest.
        if (!name.empty())
            rest = rest.empty() ? name : Join(name, rest);
        if (slash == 0)
            return "/" + rest;
        path.resize(slash);
    }
}

// Compares text only, so both paths must be resolved beforehand. The character after the prefix
// must be a slash: "/data/ab" is not inside "/data/a". A folder that ends in a slash, such as "/",
// has already supplied it.
bool IsSameOrInside(const std::string& folder, const std::string& path) {
    return path == folder ||
           (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
            (folder.back() == '/' || path[folder.size()] == '/'));
}

// Holds what stays the same during one copy, so that the recursion passes only paths. It keeps a
// reference to the process object, which must outlive it.
class FolderTreeCopy {
public:
    FolderTreeCopy(LProcessInterface& process, LFolderCopyLeaveOut leaveOut)
        : m_process(process), m_files(LFolderCopyGetFileSystem()), m_leaveOut(leaveOut) {}

    LProcessResult CopyFolder(const std::string& source, const std::string& destination);
    LProcessResult MakeDestination(const std::string& destination);
    LProcessResult Flush(const std::string& destination);

private:
    LProcessResult CopyEntry(const std::string& source, const std::string& destination);
    LProcessResult CopyFile(const std::string& source, const std::string& destination);
    LProcessResult CopyContents(int from, int to, const struct stat& status,
                                const std::string& source, const std::string& destination);
    LProcessResult MakeFolder(const std::string& path);
    void ShowFolderName(const std::string& folder);

    LProcessInterface& m_process;
    LFolderCopyFileSystem& m_files;
    // May be null, and then nothing is left out. It is asked for names at every depth, not only at
    // the top.
    LFolderCopyLeaveOut m_leaveOut;
};

void FolderTreeCopy::ShowFolderName(const std::string& folder) {
    char name[kLFixedBufferSize];
    LFile::_GetFileFromPath(name, folder.c_str());
    m_process.SetStatus(name, 1);
}

LProcessResult FolderTreeCopy::MakeFolder(const std::string& path) {
    if (m_files.MakeFolder(path.c_str(), kNewFolderMode) == 0)
        return kLProcessDone;
    struct stat status;
    // A folder that is already there is accepted, so a copy can go into an existing tree. errno is
    // tested before StatNoFollow runs, as that call may change it. A symbolic link in the folder's
    // place is not followed and counts as a failure.
    if (errno == EEXIST && m_files.StatNoFollow(path.c_str(), status) == 0 &&
        S_ISDIR(status.st_mode))
        return kLProcessDone;
    m_process.SetErrorF(kTextFolderNotMade, path.c_str());
    return kLProcessFailed;
}

LProcessResult FolderTreeCopy::MakeDestination(const std::string& destination) {
    struct stat status;
    if (m_files.StatNoFollow(destination.c_str(), status) == 0 && S_ISDIR(status.st_mode))
        return kLProcessDone;
    const size_t slash = destination.find_last_of('/');
    if (slash != std::string::npos && slash > 0) {
        const std::string parent = destination.substr(0, slash);
        // Missing parents are made from the outside in: for "/a/b/c" with only "/a" present, the
        // call for "/a/b" makes that folder before "c" is made here. A parent that exists in
        // whatever form ends the climb.
        if (m_files.StatNoFollow(parent.c_str(), status) != 0 && MakeDestination(parent) != 0)
            return kLProcessFailed;
    }
    return MakeFolder(destination);
}

// The destination folder must exist by now; MakeDestination or CopyEntry has made it.
LProcessResult FolderTreeCopy::CopyFolder(const std::string& source,
                                          const std::string& destination) {
    ShowFolderName(source);
    std::vector<std::string> names;
    if (!m_files.ListFolder(source.c_str(), names)) {
        m_process.SetErrorF(kTextUnreadable, source.c_str());
        return kLProcessFailed;
    }
    for (const std::string& name : names) {
        if (m_process.IsToStop())
            return kLProcessStopped;
        if (m_leaveOut && m_leaveOut(name.c_str()))
            continue;
        const LProcessResult result = CopyEntry(Join(source, name), Join(destination, name));
        if (result != kLProcessDone)
            return result;
    }
    return kLProcessDone;
}

LProcessResult FolderTreeCopy::CopyEntry(const std::string& source,
                                         const std::string& destination) {
    struct stat status;
    // Links are not followed, so a link shows up as neither a file nor a folder and is refused
    // below. Following one could lead out of the tree or round in a circle.
    if (m_files.StatNoFollow(source.c_str(), status) != 0) {
        m_process.SetErrorF(kTextUnreadable, source.c_str());
        return kLProcessFailed;
    }
    if (S_ISREG(status.st_mode))
        return CopyFile(source, destination);
    if (!S_ISDIR(status.st_mode)) {
        m_process.SetErrorF(kTextSpecialFile, source.c_str());
        return kLProcessFailed;
    }
    LProcessResult result = MakeFolder(destination);
    if (result == kLProcessDone)
        result = CopyFolder(source, destination);
    if (result != kLProcessDone)
        return result;
    // The folder's time last: copying into it changed it.
    const struct timespec times[2] = {status.st_atim, status.st_mtim};
    if (m_files.SetFolderTimes(destination.c_str(), times) != 0) {
        m_process.SetErrorF(kTextTimes, destination.c_str());
        return kLProcessFailed;
    }
    // Folders inside this one have put their own names in the status line, so its name is shown
    // again.
    ShowFolderName(source);
    return kLProcessDone;
}

LProcessResult FolderTreeCopy::CopyFile(const std::string& source, const std::string& destination) {
    // The source is opened before the destination is made, so an unreadable file leaves no empty
    // copy behind.
    const int from = m_files.OpenRead(source.c_str());
    if (from < 0) {
        m_process.SetErrorF(kTextUnreadable, source.c_str());
        return kLProcessFailed;
    }
    // What was opened is what was looked at: nothing swapped in meanwhile.
    struct stat status;
    if (fstat(from, &status) != 0 || !S_ISREG(status.st_mode)) {
        m_files.Close(from);
        m_process.SetErrorF(kTextSpecialFile, source.c_str());
        return kLProcessFailed;
    }
    const int to = m_files.OpenWrite(destination.c_str(), kNewFileMode);
    if (to < 0) {
        m_files.Close(from);
        m_process.SetErrorF(kTextFileNotMade, destination.c_str());
        return kLProcessFailed;
    }
    LProcessResult result = CopyContents(from, to, status, source, destination);
    m_files.Close(from);
    // A write error may surface only when the file is closed, so the result of Close counts too.
    // Close comes first in the condition because it must run in any case; an earlier failure keeps
    // its own message.
    if (m_files.Close(to) != 0 && result == kLProcessDone) {
        m_process.SetErrorF(IsDiskFull(errno) ? kTextDiskFull : kTextNotWritten,
                            destination.c_str());
        result = kLProcessFailed;
    }
    // A partly written copy would pass for a whole one.
    if (result != kLProcessDone)
        m_files.Remove(destination.c_str());
    return result;
}

LProcessResult FolderTreeCopy::CopyContents(int from, int to, const struct stat& status,
                                            const std::string& source,
                                            const std::string& destination) {
    // The size is fixed when the file is opened: bytes added later are not copied, and a file that
    // has shrunk ends in a step of 0 and fails. An empty file skips the loop and only gets its
    // times.
    const size_t size = size_t(status.st_size);
    size_t copied = 0;
    while (copied < size) {
        if (m_process.IsToStop())
            return kLProcessStopped;
        const size_t left = size - copied;
        // A step may copy less than asked for, and the loop goes on from what was really copied. A
        // file of 20 MiB takes at least three steps, of 8, 8 and 4 MiB.
        const ssize_t step =
            m_files.CopyBytes(from, to, left < kCopyChunkBytes ? left : kCopyChunkBytes);
        if (step < 0) {
            if (IsDiskFull(errno))
                m_process.SetErrorF(kTextDiskFull, destination.c_str());
            else
                m_process.SetErrorF(kTextNotCopied, source.c_str(), destination.c_str());
            return kLProcessFailed;
        }
        if (step == 0) {
            m_process.SetErrorF(kTextShort, source.c_str());
            return kLProcessFailed;
        }
        copied += size_t(step);
    }
    // The times are set after the last byte, since each write would change the modification time
    // again.
    const struct timespec times[2] = {status.st_atim, status.st_mtim};
    if (m_files.SetTimes(to, times) != 0) {
        m_process.SetErrorF(kTextTimes, destination.c_str());
        return kLProcessFailed;
    }
    return kLProcessDone;
}

// The open folder only tells SyncFileSystem which file system to write out, and it is closed
// whether that works or not.
LProcessResult FolderTreeCopy::Flush(const std::string& destination) {
    const int folder = m_files.OpenFolder(destination.c_str());
    bool flushed = folder >= 0 && m_files.SyncFileSystem(folder) == 0;
    if (folder >= 0)
        m_files.Close(folder);
    if (flushed)
        return kLProcessDone;
    m_process.SetErrorF(kTextNotFlushed, destination.c_str());
    return kLProcessFailed;
}

} // namespace

LProcessResult Process(LProcessInterface& process, ProcessCopyFolderTree& order) {
    process.SetProgressIndeterminateOn();
    process.SetStatus("フォルダにコピー...", 0);
    // No filter is passed, so this work order copies every entry.
    return ProcessCopyFolderTreeRecursive(process, order.source, order.destination);
}

LProcessResult ProcessCopyFolderTreeRecursive(LProcessInterface& process, const char* source,
                                              const char* destination,
                                              LFolderCopyLeaveOut leaveOut) {
    const std::string from = source ? source : "";
    const std::string to = destination ? destination : "";
    char resolved[PATH_MAX];
    // The source must exist, because realpath fails otherwise; its resolved form is what the
    // destination is compared with. A null path has become an empty one and is refused as well.
    if (from.empty() || !realpath(from.c_str(), resolved)) {
        process.SetErrorF(kTextUnreadable, from.c_str());
        return kLProcessFailed;
    }
    // A copy into itself would never end.
    if (to.empty() || IsSameOrInside(resolved, CanonicalPath(to))) {
        process.SetErrorF(kTextInsideSource, to.c_str(), from.c_str());
        return kLProcessFailed;
    }
    // Nothing has been written up to here, so a refused copy leaves the disk as it was.
    FolderTreeCopy copy(process, leaveOut);
    LProcessResult result = copy.MakeDestination(to);
    if (result == kLProcessDone)
        result = copy.CopyFolder(from, to);
    if (result == kLProcessDone)
        result = copy.Flush(to);
    return result;
}
