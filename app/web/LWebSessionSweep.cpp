#include "app/web/LWebSessionSweep.h"

#include "app/web/LWebDrafts.h"
#include "llib/gen/LFile.h"
#include "llib/gen/LFolderChangeNotices.h"
#include "llib/gen/LString.h"
#include "llib/web/LWebletSession.h"

#include <chrono>
#include <string>
#include <vector>

namespace {

// How often the session files' changes are looked at, and how often sessions are pruned.
constexpr unsigned kLookMs = 2000;
constexpr auto kPruneInterval = std::chrono::seconds(60);

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Whether a session file named among the changes since mark is gone; true when the changes
// are not all known. mark moves on to now.
bool SessionFileRemoved(const std::string& folder, LFolderChangeMark& mark) {
    std::vector<std::string> names;
    LFolderChangeMark now;
    const bool known = LFolderChangeNotices::Instance().ChangedSince(folder, mark, names, now);
    const bool watched = mark.watch >= 0;
    mark = now;
    // A folder not watched yet holds no session that could end unseen since.
    if (!known)
        return watched || now.watch >= 0;
    for (const std::string& name : names)
        if (EndsWith(name, ".sess") && !LFile::TestFileExists((folder + "/" + name).c_str()))
            return true;
    return false;
}

} // namespace

void WLSessionSweepThread::ThreadFunction() {
    char folderText[kLFixedBufferSize];
    LWebletSessionDataFileBased::GetFolder(folderText);
    const std::string folder = folderText;
    LFolderChangeMark mark;
    LFolderChangeNotices::Instance().Mark(folder, mark);
    // Sessions that expired while the service was not running end at once.
    LWebletSessionDataFileBased::PruneEnded();
    auto lastPrune = std::chrono::steady_clock::now();
    while (ProcessWait(kLookMs) != kLProcessStopped) {
        const auto now = std::chrono::steady_clock::now();
        const bool pruneDue = now - lastPrune >= kPruneInterval;
        if (pruneDue) {
            LWebletSessionDataFileBased::PruneEnded();
            lastPrune = now;
        }
        if (SessionFileRemoved(folder, mark) || pruneDue)
            WLRemoveEndedWorkingCopies();
    }
}
