/*
 * Hands one transaction to the accounting program through a file in a folder only the user can
 * enter. The file is created empty under a unique name, filled by LProcessXML behind a progress
 * window, and then named on the command line of the program being launched. A failure at either
 * step removes the file and returns false; after a successful launch it is left to the launched
 * program.
 */
#include "app/desktop/LAccountsTransaction.h"

#include "app/data/LProfile.h"
#include "app/desktop/ProcessDialogs.h"
#include "llib/gen/LFile.h"
#include "llib/gen/LPrintf.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* kFolderName = "Transactions";
// mkostemp needs the six X at the end and replaces them in place, so the path buffer then holds
// the real name.
constexpr const char* kFileTemplate = "0XXXXXX";
constexpr mode_t kPrivateFolderMode = 0700;

} // namespace

bool LAccountsTransactionFolder(char* out) {
    char caches[kLFixedBufferSize];
    LFile::GetTempFolder(caches);
    if (!LFile::MakeFilePathWhole(out, caches, kFolderName, ""))
        return false;
    // A folder left by an earlier call is no failure; the checks below decide whether it can be
    // used.
    if (mkdir(out, kPrivateFolderMode) != 0 && errno != EEXIST)
        return false;
    // One that was there already must be a real folder of this user, and becomes private.
    struct stat status;
    // lstat does not follow a symbolic link, so a link to a folder is refused. chmod comes last,
    // reached only once type and owner are right.
    return lstat(out, &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == geteuid() &&
           chmod(out, kPrivateFolderMode) == 0;
}

bool LAccountsTransactionSend(QWidget* parentView, LProfile& business, const char* date,
                              long long amountMinor) {
    LProcessXML order;
    char folder[kLFixedBufferSize];
    if (!LAccountsTransactionFolder(folder) ||
        !LFile::MakeFilePathWhole(order.szPath, folder, kFileTemplate, ""))
        order.szPath[0] = 0;
    // An empty path fails in the writer, which says so in its window.
    const int descriptor = order.szPath[0] ? mkostemp(order.szPath, O_CLOEXEC) : -1;
    // Only the created name is needed, since the writer is given the path and not the descriptor.
    if (descriptor >= 0)
        close(descriptor);
    else
        order.szPath[0] = 0;
    order.pDate = date;
    order.amountMinor = amountMinor;
    // Tells the writer where the decimals start: 12345 with 2 digits is 123.45.
    order.currencyDigits = business.GetCurrencyProfile().iCurrencyDigits;
    LProcessDialog<LProcessXML> writing("XMLを保存しています", order);
    writing.Open(parentView);
    if (writing.result != kLProcessDone) {
        if (order.szPath[0])
            unlink(order.szPath);
        return false;
    }
    // The quotes keep a path with spaces together as one argument.
    const std::string arguments =
        std::string("--deleteimportfile --importtransaction \"") + order.szPath + "\"";
    LLaunchApplication launch(false, kLCompanionAccounting, arguments.c_str(), "co");
    char caption[kLFixedBufferSize];
    tplsnprintf(caption, sizeof caption, "%sを実行します", kLCompanionAccounting);
    LProcessDialog<LLaunchApplication> starting(caption, launch);
    starting.Open(parentView);
    // Nobody else would delete a file the program never saw.
    if (starting.result != kLProcessDone) {
        unlink(order.szPath);
        return false;
    }
    return true;
}
