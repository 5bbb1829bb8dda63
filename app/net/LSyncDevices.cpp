/*
 * Keeps a list of device prefixes in cloud storage as one quoted, comma-separated line, and claims
 * a prefix for a device in it. An update downloads the list at a known revision, edits it in
 * memory, writes it to a second local file and uploads that against the revision read. When the
 * stored list has changed in between, the whole round starts again from a fresh read, so that no
 * claim rests on an outdated list.
 */
#include "app/net/LSyncDevices.h"

#include "llib/gen/LCommaSeparatedList.h"
#include "llib/gen/LFileLock.h"
#include "llib/net/LCloud.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr int kUpdateTries = 5;
constexpr unsigned kLocalLockTimeoutMs = 1000;
constexpr const char* kLocalListName = "devices.dat";
constexpr const char* kLocalNewListName = "devices.new";

// The empty test comes first because back() is undefined on an empty string; an empty folder gives
// a path relative to the working directory.
std::string LocalPath(const std::string& folder, const char* name) {
    return folder + (folder.empty() || folder.back() == '/' ? "" : "/") + name;
}

// The local copy read under a shared lock.
bool ReadLocal(const std::string& path, std::string& text) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool ok = flocktimed(fd, LOCK_SH, kLocalLockTimeoutMs);
    char buffer[4096];
    ssize_t got = 0;
    while (ok && (got = read(fd, buffer, sizeof buffer)) > 0)
        text.append(buffer, size_t(got));
    // read gives 0 at the end of the file and -1 on an error, so a partly read list is a failure,
    // not a shorter list.
    ok = ok && got == 0;
    close(fd);
    return ok;
}

// The list written whole under an exclusive lock; the file is made under the process's
// mask.
bool WriteLocal(const std::string& path, const std::string& text) {
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    // Emptied only once the lock is held; O_TRUNC in open would wipe the file under a reader still
    // holding its shared lock.
    bool ok = flocktimed(fd, LOCK_EX, kLocalLockTimeoutMs) && ftruncate(fd, 0) == 0 &&
              write(fd, text.data(), text.size()) == ssize_t(text.size());
    return close(fd) == 0 && ok;
}

} // namespace

std::vector<std::string> LSyncDevicesParse(const std::string& text) {
    std::vector<std::string> fields;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        if (!line.empty())
            for (LCommaSeparatedListIteratorTemplate<char> it(line.c_str()); !it.IsFinished();
                 it.Next())
                fields.emplace_back(it.GetItem().c_str());
        start = end + 1;
    }
    return fields;
}

// Quotes are doubled, so A"B becomes "A""B". Control characters turn into blanks, since a line
// break inside a prefix would split the entry when LSyncDevicesParse cuts the text into lines.
std::string LSyncDevicesFormat(const std::vector<std::string>& prefixes) {
    std::string line;
    for (size_t i = 0; i < prefixes.size(); ++i) {
        if (i)
            line += ',';
        line += '"';
        for (char c : prefixes[i]) {
            // Without the unsigned cast, UTF-8 bytes above 127 could compare as negative and be
            // blanked too.
            if (static_cast<unsigned char>(c) < 33)
                c = ' ';
            if (c == '"')
                line += '"';
            line += c;
        }
        line += '"';
    }
    return line + "\r\n";
}

// The first free of A to Z, then of AA to ZZ: with A, B and D held it gives C. Empty once all 702
// are taken.
std::string LSyncDevicesNextPrefix(const std::vector<std::string>& held) {
    auto taken = [&](const std::string& prefix) {
        return std::find(held.begin(), held.end(), prefix) != held.end();
    };
    for (char first = 'A'; first <= 'Z'; ++first)
        if (!taken(std::string(1, first)))
            return std::string(1, first);
    for (char first = 'A'; first <= 'Z'; ++first)
        for (char second = 'A'; second <= 'Z'; ++second) {
            const std::string prefix{first, second};
            if (!taken(prefix))
                return prefix;
        }
    return {};
}

// A list not stored yet is a success with exists false and no prefixes; callers must look at
// exists before using the revision.
LProcessResult LSyncDevicesRead(LProcessInterface& process, LCloud& cloud, const char* folder,
                                std::vector<std::string>& prefixes, bool& exists, char* revision) {
    prefixes.clear();
    LProcessResult result = cloud.GetFileState(process, kSyncDevicesFileName, exists, revision);
    if (result != kLProcessDone || !exists)
        return result;
    const std::string local = LocalPath(folder, kLocalListName);
    // The revision just asked for, so that the list and its revision agree.
    result = cloud.DownloadFile(process, kSyncDevicesFileName, local.c_str(), 0, revision);
    if (result != kLProcessDone)
        return result;
    std::string text;
    if (!ReadLocal(local, text)) {
        process.SetError("デバイスの一覧を読み込めませんでした。");
        return kLProcessFailed;
    }
    prefixes = LSyncDevicesParse(text);
    return kLProcessDone;
}

LProcessResult Process(LProcessInterface& process, LSyncDevicesUpdateJob& job) {
    for (int attempt = 0; attempt < kUpdateTries; ++attempt) {
        std::vector<std::string> prefixes;
        bool exists = false;
        char revision[260] = {};
        LProcessResult result =
            LSyncDevicesRead(process, *job.pCloud, job.folder.c_str(), prefixes, exists, revision);
        if (result != kLProcessDone)
            return result;
        // Chosen anew on each attempt, as another device may have taken the letter meanwhile;
        // job.prefix is therefore settled only when the job ends as done.
        if (job.computePrefix) {
            job.prefix = LSyncDevicesNextPrefix(prefixes);
            if (job.prefix.empty()) {
                process.SetError("使用できるデバイスの接頭語が残っていません。");
                return kLProcessFailed;
            }
        }
        std::vector<std::string> kept;
        // The device's old letter goes; the empty entry is the head's unless this is it.
        for (const std::string& prefix : prefixes)
            if ((job.previousPrefix.empty() || prefix != job.previousPrefix) &&
                prefix != job.prefix)
                kept.push_back(prefix);
        // Filtered out above and appended here, the prefix appears once: A, B, C with previous B
        // and new D becomes A, C, D.
        kept.push_back(job.prefix);
        const std::string local = LocalPath(job.folder, kLocalNewListName);
        if (!WriteLocal(local, LSyncDevicesFormat(kept))) {
            process.SetError("デバイスの一覧を書き込めませんでした。");
            return kLProcessFailed;
        }
        // Added when the store has none, else an update of the revision read.
        result = job.pCloud->UploadFile(process, kSyncDevicesFileName, local.c_str(), nullptr,
                                        false, exists ? revision : nullptr);
        if (result != kLProcessFailed)
            return result;
        // Another device wrote the list meanwhile: read it again. Any other failure ends.
        bool stillExists = false;
        // Starts zeroed like revision, so that strcmp has terminated strings even when neither
        // query found a file.
        char now[260] = {};
        if (job.pCloud->GetFileState(process, kSyncDevicesFileName, stillExists, now) !=
                kLProcessDone ||
            (stillExists == exists && strcmp(now, revision) == 0))
            return kLProcessFailed;
    }
    process.SetError("デバイスの一覧を更新できませんでした。しばらくしてから再度お試しください。");
    return kLProcessFailed;
}

LProcessResult Process(LProcessInterface& process, LCloudSignInJob& job) {
    return job.pCloud->AuthorizeApplication(process, 0);
}
