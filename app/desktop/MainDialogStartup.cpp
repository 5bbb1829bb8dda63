// The checks before the main window is built (first start, allowed users) and the
// business folders' "Misc" folders.
#include "app/data/LBusinessFolders.h"
#include "app/data/LOptionRecord.h"
#include "app/data/LOptions.h"
#include "app/desktop/MainDialog.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LFile.h"
#include "llib/gen/LUser.h"
#include "llib/gen/LUserSettings.h"
#include "llib/platform/LInstaller.h"
#include "llib/qt/LAlert.h"

#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr mode_t kFolderMode = 0777;
// Deep enough for any business folder; guards against link loops.
constexpr int kMaxFolderDepth = 8;

// Calls visit with the path and name of every entry of the folder but "." and "..".
template <class Visit>
void ForEachEntry(const char* folder, Visit&& visit) {
    LFile::FolderIteratorAllFiles entries;
    for (bool more = entries.Open(folder, "*"); more; more = entries.Next()) {
        const char* name = entries.GetFileName();
        if (strcmp(name, ".") == 0 || strcmp(name, "..") == 0)
            continue;
        char path[kLFixedBufferSize];
        if (entries.GetFilePath(path))
            visit(path, name);
    }
}

bool IsRealFolder(const char* path) {
    struct stat status;
    return lstat(path, &status) == 0 && S_ISDIR(status.st_mode);
}

// Whether any file lies in the folder or below it; folders alone make an unused business.
bool HoldsFiles(const char* folder, int depth = 0) {
    bool found = false;
    ForEachEntry(folder, [&](const char* path, const char*) {
        if (found)
            return;
        if (!IsRealFolder(path))
            found = true;
        else if (depth < kMaxFolderDepth)
            found = HoldsFiles(path, depth + 1);
    });
    return found;
}

// Whether name is one of the comma-separated names of list (spaces around names ignored).
bool ListHoldsName(const char* list, const char* name) {
    const size_t length = strlen(name);
    for (const char* p = list; *p;) {
        while (*p == ' ' || *p == ',')
            ++p;
        const char* end = strchr(p, ',');
        if (!end)
            end = p + strlen(p);
        const char* last = end;
        while (last > p && last[-1] == ' ')
            --last;
        if (size_t(last - p) == length && length && strncmp(p, name, length) == 0)
            return true;
        p = end;
    }
    return false;
}

bool UserIsAllowed(const LProfile& business) {
    LOptions options;
    LOptionRecordOpen(business, options);
    if (!options.GetOptionBool("AllowAdministratorsAndUsers"))
        return true;
    if (LIsUserAdministrator() || LIsUserRunningAsAdministrator())
        return true;
    char list[kLFixedBufferSize] = {};
    options.GetString("AllowedUsersList", "", list);
    // An absent list holds the user's own name.
    if (!list[0])
        return true;
    char user[kLFixedBufferSize];
    LGetLoginName(user);
    return ListHoldsName(list, user);
}

} // namespace

bool MainDialog::InitApplication() {
    if (!LMainWindow::InitApplication())
        return false;
    // First start: a business that holds files is kept whatever the settings say.
    char firstRun[kLFixedBufferSize] = {};
    _LUserSettingGetString("Settings", "FirstRun", "", firstRun);
    if (!firstRun[0] || strcmp(firstRun, "0") == 0) {
        char shared[kLFixedBufferSize];
        LFile::GetSharedDataFolderApp(shared);
        if (!HoldsFiles(shared)) {
            CopyInstallResources();
            profile.SetDatabaseName(nullptr);
        }
    }
    // Allowed users: a refused user quits before anything else starts.
    if (!UserIsAllowed(profile)) {
        PopupBoxError(
            "このユーザーには実行権限がありませんTallion 請求書作成ソフト。\n\nソフトウェアの"
            "管理者に問い合わせ、アクセス権を取得してください。\nご自身が管理者の場合は、"
            "管理者としてTallionを実行しオプション設定の変更を行ってください。",
            "アクセスが拒否されました");
        return false;
    }
    return true;
}

void MainDialog::CopyInstallResources() {
    char install[kLFixedBufferSize], shared[kLFixedBufferSize];
    LInstaller::GetApplicationBundleInstallFolder(install);
    if (!install[0])
        return;
    LFile::GetSharedDataFolderApp(shared);
    LInstallCopyFolderFiles(install, install, shared);
}

void MainDialog::RebuildDatabase() {
    for (const std::string& folder : LBusinessFolderList(LBusinessFolderScope::kAll))
        MoveOptions(folder.c_str());
}

void MainDialog::MoveOptions(const char* folder) {
    char misc[kLFixedBufferSize];
    if (LFile::MakeFilePathWhole(misc, folder, kLListMisc, ""))
        mkdir(misc, kFolderMode);
}
