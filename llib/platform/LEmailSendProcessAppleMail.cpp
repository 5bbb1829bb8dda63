/*
 * Hands a message to the desktop's mail client by running a command-line tool.
 * LEmailSendProcessAppleMail checks the input, finds the tool, has CopyAttachments put the files
 * in a folder of their own, and builds the argument list with the recipients as one mailto
 * address. The outcome is then judged from the exit code and the timeout. The checks come first,
 * so a refused message leaves no files behind.
 */
#include "llib/platform/LEmailSendProcessAppleMail.h"

#include "llib/gen/LCharsets.h"
#include "llib/gen/LFile.h"
#include "llib/gen/LPrintf.h"
#include "llib/gen/LStringList.h"
#include "llib/gen/LUnixCommand.h"
#include "llib/net/LEmailSend.h"
#include "llib/platform/LProcessLaunch.h"

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <sys/stat.h>

namespace {

constexpr const char* kMailClientTool = "xdg-email";
constexpr const char* kAttachmentsFolder = "mail-client";
// One week, 604800 seconds, counted from the folder's last modification.
constexpr time_t kAttachmentsKeptSeconds = 7 * 24 * 3600;

// Letters, digits and "!-._~" stay; every other byte becomes "%" and two hexadecimal digits.
void AppendPercentEncoded(std::string& out, const std::string& text) {
    static const char kHex[] = "0123456789ABCDEF";
    // The bytes must be unsigned: from a signed char, a UTF-8 byte would be negative, which
    // isalnum does not accept and which would index kHex out of range. A blank, 0x20, becomes
    // "%20".
    for (unsigned char c : text) {
        if (isalnum(c) || strchr("!-._~", c)) {
            out += char(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
}

// "mailto:" and the addresses of the list (separated by "," or ";"), each encoded whole,
// so that nothing of them can be read as an option or a header.
std::string MailtoOf(const char* recipients) {
    std::string mailto = "mailto:";
    bool first = true;
    std::string address;
    // The loop has no end condition, because the final NUL must act as a separator too and flush
    // the last address. "x; ,y z" gives "mailto:x,y%20z": the blank entry is dropped, and commas
    // are written only between addresses kept.
    for (const char* c = recipients;; ++c) {
        if (*c && *c != ',' && *c != ';') {
            address += *c;
            continue;
        }
        const size_t start = address.find_first_not_of(" \t");
        const size_t end = address.find_last_not_of(" \t");
        if (start != std::string::npos) {
            if (!first)
                mailto += ',';
            AppendPercentEncoded(mailto, address.substr(start, end - start + 1));
            first = false;
        }
        address.clear();
        if (!*c)
            break;
    }
    return mailto;
}

// Removes the attachment folders of earlier messages that the client has long read.
void RemoveOldAttachmentFolders(const char* parent) {
    LFile::FolderIterator folders;
    if (!folders.Open(parent, "*"))
        return;
    const time_t now = time(nullptr);
    do {
        char path[kLFixedBufferSize];
        struct stat status;
        // lstat does not follow links, so a symbolic link to a folder is passed over and its
        // target is not deleted. The continue goes on to the Next call in the loop's condition.
        if (LFile::FolderIterator::IsDotFolderOrMetadata(folders.GetFileName()) ||
            !folders.GetFilePath(path) || lstat(path, &status) != 0 || !S_ISDIR(status.st_mode))
            continue;
        if (now - status.st_mtime > kAttachmentsKeptSeconds)
            LFile::DeleteFolderTree(path);
    } while (folders.Next());
}

// Copies the attachments into a new private folder; false when a copy cannot be made.
bool CopyAttachments(LProcessInterface& process, const char* const* attachments, int count,
                     LStringListTemplate<char>& copies) {
    char caches[kLFixedBufferSize], parent[kLFixedBufferSize];
    LFile::GetTempFolder(caches);
    if (!LFile::MakeFilePathWhole(parent, caches, kAttachmentsFolder, ""))
        return false;
    mkdir(parent, 0700);
    RemoveOldAttachmentFolders(parent);
    char folder[kLFixedBufferSize];
    // mkdtemp replaces the six X with characters that make the name unique and creates the folder
    // with mode 0700. Each message thus has its own folder, and files of the same name in
    // different messages do not meet.
    if (!LFile::MakeFilePathWhole(folder, parent, "0XXXXXX", "") || !mkdtemp(folder))
        return false;
    for (int i = 0; i < count; ++i) {
        char name[kLFixedBufferSize], copy[kLFixedBufferSize];
        // The copy keeps the file's own name, because that is what the recipient gets to see.
        LFile::_GetFileFromPath(name, attachments[i]);
        if (!LFile::MakeFilePathWhole(copy, folder, name, "") ||
            !LFile::CopyFile(attachments[i], copy)) {
            process.SetErrorF("添付（%s）がありません", attachments[i]);
            return false;
        }
        copies.Add(copy);
    }
    return true;
}

// stat follows links, so a link to a regular file is accepted. A null path gives false.
bool IsRegularFile(const char* path) {
    struct stat status;
    return path && stat(path, &status) == 0 && S_ISREG(status.st_mode);
}

} // namespace

LProcessResult LEmailSendProcessAppleMail(LProcessInterface& process, const char* recipients,
                                          const char* subject, const char* body,
                                          const char* const* attachments, int attachmentCount,
                                          bool sendNow) {
    recipients = recipients ? recipients : "";
    // 1.
    if (!IsAccessibilityAllowed(nullptr))
        return kLProcessFailed;
    // 2.
    if (!subject || !subject[0]) {
        process.SetError("Subject must not be empty");
        return kLProcessFailed;
    }
    // 3.
    const char* text = body && body[0] ? body : " ";
    // 4.-5.
    if (attachmentCount > 0) {
        // Every attachment is checked before the first is copied, so a missing one is reported
        // while nothing has been created yet.
        for (int i = 0; i < attachmentCount; ++i)
            if (!IsRegularFile(attachments[i])) {
                char message[kLFixedBufferSize];
                tplsnprintf(message, sizeof message, "添付（%s）がありません",
                            attachments[i] ? attachments[i] : "");
                process.SetError(message);
                return kLProcessFailed;
            }
        if (!recipients[0]) {
            process.SetError("Email address must not be empty");
            return kLProcessFailed;
        }
    } else if (sendNow && !recipients[0]) {
        // Without attachments and without sendNow an empty recipient is allowed; the message then
        // opens with no address, and the mailto argument is left out.
        process.SetError("Email address must not be empty when we are using the send action");
        return kLProcessFailed;
    }
    // 6.
    char tool[kLFixedBufferSize];
    LUnixExecutableGetAbsolutePath(tool, kMailClientTool);
    if (!tool[0]) {
        process.SetError("電子メールを送信するためのスクリプトが、プログラムバンドル内に見つかり"
                         "ませんでした");
        return kLProcessFailed;
    }
    // 7.
    LStringListTemplate<char> copies;
    // Comes after the search for the tool, so that nothing is copied when there is no client to
    // take it. From here on the arguments name the copies and not the caller's files.
    if (attachmentCount > 0 && !CopyAttachments(process, attachments, attachmentCount, copies))
        return kLProcessFailed;
    LStringListTemplate<char> arguments;
    // Option and value are separate entries, so blanks or quotes in the subject and text need no
    // escaping here.
    for (const char* argument :
         {static_cast<const char*>(tool), "--utf8", "--subject", subject, "--body", text})
        arguments.Add(argument);
    for (size_t i = 0; i < copies.GetCount(); ++i) {
        arguments.Add("--attach");
        arguments.Add(copies[i]);
    }
    if (recipients[0])
        arguments.Add(MailtoOf(recipients).c_str());
    // 8.
    int exitCode = -1;
    bool timedOut = false;
    const LProcessResult result =
        LRunArgumentsWithExitCode(process, arguments, kLMailClientWaitMs, exitCode, &timedOut);
    // A stop is passed on as it is, with no error text, and is tested before the timeout, which
    // would count as success.
    if (result == kLProcessStopped)
        return result;
    // A client still open in the foreground has the message.
    if (timedOut || (result == kLProcessDone && exitCode == 0))
        return kLProcessDone;
    process.SetError("スクリプトを実行中に問題が発生");
    return kLProcessFailed;
}

bool IsAccessibilityAllowed(void* parentView) {
    return LTurnOnAssistiveDevices(parentView);
}

// Nothing has to be switched on here, so any view will do, null included, and the first check of
// the send does not refuse.
bool LTurnOnAssistiveDevices(void*) {
    return true;
}

void LEmailInstallMailClientRoute() {
    LEmailSetSendProcessAppleMail(&LEmailSendProcessAppleMail);
}
