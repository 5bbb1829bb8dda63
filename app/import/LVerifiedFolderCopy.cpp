#include "app/import/LVerifiedFolderCopy.h"

#include "app/data/LBusinessFolders.h"
#include "app/data/LDocumentClaim.h"
#include "app/data/LQVDraftOwner.h"
#include "app/data/LRestoredRevisions.h"
#include "llib/gen/LDataWriters.h"
#include "llib/gen/LFileUpdateLock.h"
#include "llib/platform/ProcessCopyFolderTree.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr size_t kCompareChunkBytes = 1u << 20;
// Beside the target: "<name>.partial-XXXXXX", the copy until it is in place.
constexpr const char* kPartialMark = ".partial-";

constexpr const char* kTextSpecialEntry =
    "「%s」はフォルダでも通常のファイルでもないため、使用できません。";
constexpr const char* kTextUnreadable = "「%s」を読み込めませんでした。";
constexpr const char* kTextDiffers = "コピーした「%s」が元のデータと一致しません。";
constexpr const char* kTextFolderNotMade = "フォルダ「%s」を作成できませんでした。";
constexpr const char* kTextNotPlaced = "「%s」を所定の場所に置けませんでした。";
constexpr const char* kTextInsideData =
    "「%s」はデータフォルダ「%s」そのものかその中にあるため、使用できません。";
constexpr const char* kTextSourceIsLink =
    "「%s」はフォルダへのリンクのため、復元に使用できません。リンク先のフォルダを選んでください。";
constexpr const char* kTextBrokenLink =
    "データフォルダ「%s」はリンクですが、リンク先のフォルダがありません。";
constexpr const char* kTextNotReplaceable =
    "データフォルダ「%s」はディスクの最上位のフォルダのため、置き換えられません。";

std::string Join(const std::string& folder, const std::string& name) {
    return folder.empty() || folder.back() != '/' ? folder + "/" + name : folder + name;
}

std::string ParentOf(const std::string& path) {
    std::string trimmed = path;
    while (trimmed.size() > 1 && trimmed.back() == '/')
        trimmed.pop_back();
    const size_t slash = trimmed.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : trimmed.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    std::string trimmed = path;
    while (trimmed.size() > 1 && trimmed.back() == '/')
        trimmed.pop_back();
    const size_t slash = trimmed.find_last_of('/');
    return slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
}

// The resolved path of an existing folder, or the text itself.
std::string Resolved(const char* path) {
    char resolved[PATH_MAX];
    return realpath(path, resolved) ? resolved : path;
}

// The folder a restore replaces: the data folder, or the folder a link of that name leads
// to (a data folder kept on another disk), which is replaced there and the link kept.
bool PlacedFolder(const char* target, std::string& placed) {
    struct stat status;
    placed = target;
    if (lstat(target, &status) != 0 || !S_ISLNK(status.st_mode))
        return true;
    char resolved[PATH_MAX];
    if (!realpath(target, resolved) || stat(resolved, &status) != 0 || !S_ISDIR(status.st_mode))
        return false;
    placed = resolved;
    return true;
}

// A folder and the folder holding it lie on one file system, so that the two can be
// exchanged by a rename; a mount point cannot.
bool IsReplaceable(const std::string& folder) {
    struct stat own, parent;
    if (stat(folder.c_str(), &own) != 0)
        return true;
    return stat(ParentOf(folder).c_str(), &parent) == 0 && own.st_dev == parent.st_dev;
}

bool IsSameOrInside(const std::string& folder, const std::string& path) {
    return path == folder ||
           (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
            (folder.back() == '/' || path[folder.size()] == '/'));
}

bool ListSorted(const std::string& folder, std::vector<std::string>& names) {
    DIR* listing = opendir(folder.c_str());
    if (!listing)
        return false;
    while (const dirent* entry = readdir(listing))
        if (strcmp(entry->d_name, ".") != 0 && strcmp(entry->d_name, "..") != 0)
            names.emplace_back(entry->d_name);
    closedir(listing);
    std::sort(names.begin(), names.end());
    return true;
}

// The process's file mask, read without changing it.
mode_t CurrentFileMask() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("Umask:", 0) == 0)
            return mode_t(std::strtoul(line.c_str() + 6, nullptr, 8));
    return 022;
}

constexpr unsigned kRemoveThreads = 4;

// Lists the tree below folder without following links: its files into files, its folders
// (each after the folder holding it) into folders.
void ListTree(const std::string& folder, std::vector<std::string>& files,
              std::vector<std::string>& folders) {
    folders.push_back(folder);
    DIR* listing = opendir(folder.c_str());
    if (!listing)
        return;
    while (const dirent* entry = readdir(listing)) {
        if (strcmp(entry->d_name, ".") == 0 || strcmp(entry->d_name, "..") == 0)
            continue;
        const std::string path = Join(folder, entry->d_name);
        struct stat status;
        if (entry->d_type == DT_DIR ||
            (entry->d_type == DT_UNKNOWN && lstat(path.c_str(), &status) == 0 &&
             S_ISDIR(status.st_mode)))
            ListTree(path, files, folders);
        else
            files.push_back(path);
    }
    closedir(listing);
}

// Removes a tree (links as links). The files go from a few threads at once, each from its
// own run of folders: a file system that has written a tree out spends most of a removal
// waiting on its journal file by file, and removals in one folder wait for each other.
void RemoveTree(const std::string& path) {
    struct stat status;
    if (lstat(path.c_str(), &status) != 0)
        return;
    if (!S_ISDIR(status.st_mode)) {
        unlink(path.c_str());
        return;
    }
    std::vector<std::string> files, folders;
    ListTree(path, files, folders);
    const size_t threads = files.size() > 64 ? kRemoveThreads : 1;
    const auto removeRun = [&files, threads](size_t run) {
        const size_t end = files.size() * (run + 1) / threads;
        for (size_t index = files.size() * run / threads; index < end; ++index)
            unlink(files[index].c_str());
    };
    std::vector<std::thread> helpers;
    for (size_t run = 1; run < threads; ++run)
        helpers.emplace_back(removeRun, run);
    removeRun(0);
    for (std::thread& helper : helpers)
        helper.join();
    for (auto folder = folders.rbegin(); folder != folders.rend(); ++folder)
        rmdir(folder->c_str());
}

// Removes the partial copies named after name inside folder.
void RemovePartials(const std::string& folder, const std::string& name) {
    std::vector<std::string> names;
    if (!ListSorted(folder, names))
        return;
    const std::string prefix = "." + name + kPartialMark;
    for (const std::string& entry : names)
        if (entry.rfind(prefix, 0) == 0 && entry.size() == prefix.size() + 6)
            RemoveTree(Join(folder, entry));
}

// A new private folder for the copy of name inside folder.
bool MakePartial(LProcessInterface& process, const std::string& folder, const std::string& name,
                 std::string& out) {
    std::string pattern = Join(folder, "." + name + kPartialMark + "XXXXXX");
    if (!mkdtemp(pattern.data())) {
        process.SetErrorF(kTextFolderNotMade, pattern.c_str());
        return false;
    }
    out = pattern;
    return true;
}

// The compare buffers, made once: most record files are small.
struct CompareBuffers {
    std::unique_ptr<char[]> first{new char[kCompareChunkBytes]};
    std::unique_ptr<char[]> second{new char[kCompareChunkBytes]};
};

bool FilesEqual(const std::string& first, const std::string& second, off_t size,
                CompareBuffers& buffers) {
    const int a = open(first.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    const int b = open(second.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    bool equal = a >= 0 && b >= 0;
    char* bufferA = buffers.first.get();
    char* bufferB = buffers.second.get();
    off_t left = size;
    while (equal && left > 0) {
        const size_t want = size_t(std::min<off_t>(left, off_t(kCompareChunkBytes)));
        const ssize_t readA = pread(a, bufferA, want, size - left);
        const ssize_t readB = pread(b, bufferB, want, size - left);
        equal = readA > 0 && readA == readB && memcmp(bufferA, bufferB, size_t(readA)) == 0;
        left -= readA > 0 ? readA : 0;
    }
    // Neither may hold more than the size both stated.
    char extra;
    if (equal)
        equal = pread(a, &extra, 1, size) == 0 && pread(b, &extra, 1, size) == 0;
    if (a >= 0)
        close(a);
    if (b >= 0)
        close(b);
    return equal;
}

bool IsPlainTree(LProcessInterface& process, const std::string& folder) {
    std::vector<std::string> names;
    if (!ListSorted(folder, names)) {
        process.SetErrorF(kTextUnreadable, folder.c_str());
        return false;
    }
    for (const std::string& name : names) {
        const std::string path = Join(folder, name);
        struct stat status;
        if (lstat(path.c_str(), &status) != 0) {
            process.SetErrorF(kTextUnreadable, path.c_str());
            return false;
        }
        if (S_ISDIR(status.st_mode)) {
            if (!IsPlainTree(process, path))
                return false;
        } else if (!S_ISREG(status.st_mode)) {
            process.SetErrorF(kTextSpecialEntry, path.c_str());
            return false;
        }
    }
    return true;
}

// The copy holds what first holds but the entries leaveOut names.
LProcessResult CompareTrees(LProcessInterface& process, const std::string& first,
                            const std::string& second, CompareBuffers& buffers,
                            LFolderCopyLeaveOut leaveOut = nullptr) {
    std::vector<std::string> namesFirst, namesSecond;
    const bool listed = ListSorted(first, namesFirst) && ListSorted(second, namesSecond);
    if (leaveOut)
        std::erase_if(namesFirst, [&](const std::string& name) { return leaveOut(name.c_str()); });
    if (!listed || namesFirst != namesSecond) {
        process.SetErrorF(kTextDiffers, first.c_str());
        return kLProcessFailed;
    }
    for (const std::string& name : namesFirst) {
        if (process.IsToStop())
            return kLProcessStopped;
        const std::string pathFirst = Join(first, name), pathSecond = Join(second, name);
        struct stat statusFirst, statusSecond;
        if (lstat(pathFirst.c_str(), &statusFirst) != 0 ||
            lstat(pathSecond.c_str(), &statusSecond) != 0) {
            process.SetErrorF(kTextDiffers, pathFirst.c_str());
            return kLProcessFailed;
        }
        if (S_ISDIR(statusFirst.st_mode) && S_ISDIR(statusSecond.st_mode)) {
            const LProcessResult result =
                CompareTrees(process, pathFirst, pathSecond, buffers, leaveOut);
            if (result != kLProcessDone)
                return result;
            continue;
        }
        if (!S_ISREG(statusFirst.st_mode) || !S_ISREG(statusSecond.st_mode) ||
            statusFirst.st_size != statusSecond.st_size ||
            !FilesEqual(pathFirst, pathSecond, statusFirst.st_size, buffers)) {
            process.SetErrorF(kTextDiffers, pathFirst.c_str());
            return kLProcessFailed;
        }
    }
    return kLProcessDone;
}

// The copy of source into partial, verified, with the folder mode the file mask gives.
// Draft owner files are locks of the processes running now: a copy never carries them.
LProcessResult CopyAndVerify(LProcessInterface& process, const char* source,
                             const std::string& partial) {
    LProcessResult result =
        ProcessCopyFolderTreeRecursive(process, source, partial.c_str(), LQVIsDraftOwnerFileName);
    if (result == kLProcessDone) {
        process.SetStatus("コピーを確認しています...", 0);
        CompareBuffers buffers;
        result = CompareTrees(process, source, partial, buffers, LQVIsDraftOwnerFileName);
    }
    if (result == kLProcessDone && chmod(partial.c_str(), 0777 & ~CurrentFileMask()) != 0) {
        process.SetErrorF(kTextNotPlaced, partial.c_str());
        result = kLProcessFailed;
    }
    return result;
}

// The removals of replaced data, which run beside the program once the exchange is durable:
// what they leave when the program dies carries a leftover's name and goes at the next run.
// The last ones are waited for when the program ends.
class ReplacedDataRemovals {
public:
    ~ReplacedDataRemovals() { WaitForAll(); }
    void Start(std::string path) {
        std::lock_guard lock(m_mutex);
        m_running.emplace_back([path = std::move(path)] { RemoveTree(path); });
    }
    void WaitForAll() {
        std::vector<std::thread> running;
        {
            std::lock_guard lock(m_mutex);
            running.swap(m_running);
        }
        for (std::thread& removal : running)
            removal.join();
    }

private:
    std::mutex m_mutex;
    std::vector<std::thread> m_running;
};

ReplacedDataRemovals& Removals() {
    static ReplacedDataRemovals removals;
    return removals;
}

// Puts partial in place as target: renamed when target is missing, else exchanged with it
// in one step, after which partial names the old data, which is removed beside the program
// (the wait is the removal's alone, and the user's data is whole and durable by then).
LProcessResult PutInPlace(LProcessInterface& process, const std::string& partial,
                          const std::string& target) {
    const int flags = access(target.c_str(), F_OK) == 0 ? RENAME_EXCHANGE : RENAME_NOREPLACE;
    if (renameat2(AT_FDCWD, partial.c_str(), AT_FDCWD, target.c_str(), flags) != 0) {
        process.SetErrorF(kTextNotPlaced, target.c_str());
        return kLProcessFailed;
    }
    LFileFlushFolder(ParentOf(target).c_str());
    if (flags == RENAME_EXCHANGE)
        Removals().Start(partial);
    return kLProcessDone;
}

// The program's own writers wait until the copy ends, and those under way end first.
LProcessResult WaitForWriters(LProcessInterface& process, LDataWritersPause& pause) {
    process.SetStatus("書き込みの終了を待っています...", 0);
    return pause.Begin(process);
}

} // namespace

bool LFolderTreeIsPlain(LProcessInterface& process, const char* folder) {
    return IsPlainTree(process, folder);
}

LProcessResult LFolderTreesCompare(LProcessInterface& process, const char* first,
                                   const char* second) {
    CompareBuffers buffers;
    return CompareTrees(process, first, second, buffers);
}

LProcessResult LBackupCopyVerified(LProcessInterface& process, const char* source,
                                   const char* destinationFolder, const char* name) {
    const std::string sourceResolved = Resolved(source);
    const std::string destination = Resolved(destinationFolder);
    if (IsSameOrInside(sourceResolved, destination)) {
        process.SetErrorF(kTextInsideData, destinationFolder, source);
        return kLProcessFailed;
    }
    RemovePartials(destination, name);
    std::string partial;
    if (!MakePartial(process, destination, name, partial))
        return kLProcessFailed;
    const LProcessResult result = CopyAndVerify(process, source, partial);
    if (result != kLProcessDone) {
        RemoveTree(partial);
        return result;
    }
    return PutInPlace(process, partial, Join(destination, name));
}

LProcessResult LRestoreExchangeVerified(LProcessInterface& process, const char* source,
                                        const char* target) {
    const std::string sourceResolved = Resolved(source);
    const std::string targetResolved = Resolved(target);
    if (IsSameOrInside(targetResolved, sourceResolved)) {
        process.SetErrorF(kTextInsideData, source, target);
        return kLProcessFailed;
    }
    struct stat status;
    if (lstat(source, &status) == 0 && S_ISLNK(status.st_mode)) {
        process.SetErrorF(kTextSourceIsLink, source);
        return kLProcessFailed;
    }
    if (lstat(source, &status) != 0 || !S_ISDIR(status.st_mode)) {
        process.SetErrorF(kTextUnreadable, source);
        return kLProcessFailed;
    }
    if (!LFolderTreeIsPlain(process, source))
        return kLProcessFailed;
    std::string placed;
    if (!PlacedFolder(target, placed)) {
        process.SetErrorF(kTextBrokenLink, target);
        return kLProcessFailed;
    }
    if (!IsReplaceable(placed)) {
        process.SetErrorF(kTextNotReplaceable, placed.c_str());
        return kLProcessFailed;
    }
    RemovePartials(ParentOf(placed), NameOf(placed));
    std::string partial;
    if (!MakePartial(process, ParentOf(placed), NameOf(placed), partial))
        return kLProcessFailed;
    LProcessResult result = CopyAndVerify(process, source, partial);
    if (result == kLProcessDone)
        result = PutInPlace(process, partial, placed);
    if (result != kLProcessDone)
        RemoveTree(partial);
    return result;
}

void LVerifiedCopyWaitForRemovals() {
    Removals().WaitForAll();
}

void LRestoreRemoveLeftovers(const char* target) {
    std::string placed;
    if (PlacedFolder(target, placed))
        RemovePartials(ParentOf(placed), NameOf(placed));
}

LProcessResult Process(LProcessInterface& process, LBackupCopyJob& job) {
    process.SetProgressIndeterminateOn();
    LDataWritersPause pause;
    if (WaitForWriters(process, pause) != kLProcessDone)
        return kLProcessStopped;
    process.SetStatus("フォルダにコピー...", 0);
    return LBackupCopyVerified(process, job.source, job.destinationFolder, job.name);
}

LProcessResult Process(LProcessInterface& process, LRestoreCopyJob& job) {
    process.SetProgressIndeterminateOn();
    LDataWritersPause pause;
    if (WaitForWriters(process, pause) != kLProcessDone)
        return kLProcessStopped;
    // No claimed change of the other process writes into a business while it is exchanged.
    std::vector<std::unique_ptr<LBusinessHold>> holds;
    for (const std::string& folder : LBusinessFolderList(LBusinessFolderScope::kAll)) {
        holds.push_back(std::make_unique<LBusinessHold>(folder.c_str()));
        if (!holds.back()->IsHeld()) {
            process.SetError(kLBusinessBusyText);
            return kLProcessFailed;
        }
    }
    const LRestoredRevisionsBefore before = LRestoredRevisionsRead();
    process.SetStatus("フォルダにコピー...", 0);
    const LProcessResult result = LRestoreExchangeVerified(process, job.source, job.target);
    // The data is restored whatever comes of this: a record that could not be written (a line
    // in the day log) or a kill before the end leaves fewer records moved on.
    if (result == kLProcessDone)
        LRestoredRevisionsRaise(before);
    return result;
}
