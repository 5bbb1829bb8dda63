/*
 * Keeps one file per recorded payment form, named by the form's id and holding the payment's key.
 * LPaymentRecord keeps an LPaymentFormClaim from FindRecorded, asked before it writes anything,
 * until NoteRecorded, called once the payment is stored, so that two posts of one form cannot both
 * find nothing.
 */
#include "app/data/LPaymentForms.h"

#include "app/data/LBusinessStore.h"
#include "llib/gen/LFile.h"
#include "llib/gen/LFileLock.h"
#include "llib/gen/LFileUpdateLock.h"
#include "llib/gen/LStringFunctions.h"

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr size_t kFormIdBytes = 16;
// Far longer than any browser retries a post.
constexpr time_t kFormIdLifeSeconds = 2 * 24 * 60 * 60;
constexpr const char* kFormClaimScope = "PaymentForm";

} // namespace

std::string LPaymentNewFormId() {
    char id[2 * kFormIdBytes + 1];
    LStringGenerateRandomHex(id, kFormIdBytes);
    return id;
}

// The id becomes a file name, so a slash or a dot is refused, as are uppercase digits and any
// length but 32.
bool LPaymentFormIdIsValid(const std::string& text) {
    return text.size() == 2 * kFormIdBytes &&
           text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

LPaymentFormClaim::LPaymentFormClaim(const LBusinessStore& business, const std::string& formId)
    : m_claim(business, kFormClaimScope, LPaymentFormIdIsValid(formId) ? formId.c_str() : ""),
      m_id(formId) {
    char intents[kLFixedBufferSize];
    // The second path is built from the first, so the order matters; when either fails, IsHeld
    // stays false even with the claim taken.
    m_bUsable = LPaymentFormIdIsValid(formId) &&
                LFile::MakeFilePathWhole(intents, business.GetDatabaseName(), ".Intents", "") &&
                LFile::MakeFilePathWhole(m_szFolder, intents, "PaymentForms", "");
}

bool LPaymentFormClaim::Path(char* path) const {
    return IsHeld() && LFile::MakeFilePathWhole(path, m_szFolder, m_id.c_str(), "");
}

bool LPaymentFormClaim::FindRecorded(std::string& key) const {
    char path[kLFixedBufferSize];
    if (!Path(path))
        return false;
    LFileDescriptor file(open(path, O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (!file.IsOpen())
        return false;
    char text[kLFixedBufferSize];
    const ssize_t got = read(file.Get(), text, sizeof text - 1);
    // An empty note counts as none.
    if (got <= 0)
        return false;
    key.assign(text, static_cast<size_t>(got));
    return true;
}

void LPaymentFormClaim::NoteRecorded(const std::string& key) {
    char path[kLFixedBufferSize];
    if (!Path(path) || (mkdir(m_szFolder, 0777) != 0 && errno != EEXIST))
        return;
    const time_t now = time(nullptr);
    LFile::FolderIterator listing;
    // Age is taken from the modification time: a regular file goes once it is more than 172800
    // seconds old.
    for (bool more = listing.Open(m_szFolder, "*"); more; more = listing.Next()) {
        char old[kLFixedBufferSize];
        struct stat status {};
        if (LFile::MakeFilePathWhole(old, m_szFolder, listing.GetFileName(), "") &&
            lstat(old, &status) == 0 && S_ISREG(status.st_mode) &&
            now - status.st_mtime > kFormIdLifeSeconds)
            unlink(old);
    }
    // Written apart and moved into place only when complete, so that FindRecorded does not read
    // half a key.
    LTemporaryFile file;
    if (file.Write(m_szFolder, key.data(), key.size(), 0666))
        file.MoveOver(path);
}
