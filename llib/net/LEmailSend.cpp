/*
 * Sends one message by the route that the "Email" settings choose at the time of the call. The
 * mail client wins over sendmail, and sendmail over SMTP, which remains when neither is switched
 * on. The sendmail route runs the tool as a child process, streams the message into its standard
 * input through ToolSink and goes by its exit status, while its error output waits in a temporary
 * file. The SMTP route gathers settings for the SMTP sender and is the one that reports which
 * addresses were reached.
 */
#include "llib/net/LEmailSend.h"

#include "llib/gen/LUserSettings.h"
#include "llib/net/LEmailMIME.h"
#include "llib/net/LEmailSMTP.h"
#include "llib/net/LNetWait.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

extern char** environ;

namespace {

constexpr const char* kDefaultSendMailTool = "/usr/sbin/sendmail";
constexpr size_t kMaxToolErrorText = 2000;

// Atomic, so a send on one thread can load the hook while another stores it; null means no client
// route.
std::atomic<LEmailSendProcessAppleMailHook> gpAppleMail{nullptr};

// A missing key gives whenMissing and an empty value gives emptyIsOn. Otherwise only the first
// character counts, so "0" is off while "1" or "yes" is on.
bool SettingIsOn(const char* key, bool whenMissing, bool emptyIsOn) {
    char value[kLFixedBufferSize];
    if (!LUserSettingGetString("Email", key, "", value))
        return whenMissing;
    if (!value[0])
        return emptyIsOn;
    return value[0] != '0';
}

// The tool's standard input is one end of a socket pair, so that a tool that quits
// early gives an error rather than SIGPIPE; CR LF become LF on the way.
class ToolSink : public LEmailMessageSink {
public:
    explicit ToolSink(int descriptor) : m_descriptor(descriptor) {}
    LProcessResult Write(LProcessInterface& process, const char* bytes, size_t length) override {
        m_buffer.clear();
        m_buffer.reserve(length);
        // Drops a CR only when an LF follows it in this piece: a, CR, LF, b goes out as a, LF, b,
        // and a lone CR stays.
        for (size_t i = 0; i < length; ++i)
            if (!(bytes[i] == '\r' && i + 1 < length && bytes[i + 1] == '\n'))
                m_buffer += bytes[i];
        size_t sent = 0;
        while (sent < m_buffer.size()) {
            if (process.IsToStop())
                return kLProcessStopped;
            // Waiting in short slices lets a stop be noticed even while the tool reads nothing. A
            // slice that runs out, or a signal, just starts the next round.
            pollfd entry = {m_descriptor, POLLOUT, 0};
            int ready = poll(&entry, 1, static_cast<int>(kLNetWaitSliceMs));
            if (ready < 0 && errno != EINTR)
                return kLProcessFailed;
            if (ready <= 0)
                continue;
            // poll also wakes when the tool has closed its end; send then fails with an error code
            // because of MSG_NOSIGNAL. MSG_DONTWAIT keeps a large rest from blocking past the
            // slice.
            ssize_t n = send(m_descriptor, m_buffer.data() + sent, m_buffer.size() - sent,
                             MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n < 0 && (errno == EAGAIN || errno == EINTR))
                continue;
            if (n <= 0)
                return kLProcessFailed;
            sent += static_cast<size_t>(n);
        }
        return kLProcessDone;
    }

private:
    int m_descriptor;
    std::string m_buffer;
};

// The tool's error output, kept in an unnamed temporary file.
std::string ReadAll(int descriptor) {
    std::string text;
    // The tool wrote through a duplicate of this descriptor, which shares its file offset, so
    // reading must first go back to the start.
    lseek(descriptor, 0, SEEK_SET);
    char buffer[512];
    ssize_t n;
    while (text.size() < kMaxToolErrorText && (n = read(descriptor, buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<size_t>(n));
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

// An O_TMPFILE file has no name in the folder, so closing its last descriptor is all the cleanup
// it needs. Answers -1 when it cannot be opened.
int OpenErrorFile() {
    const char* folder = getenv("TMPDIR");
    int descriptor =
        open(folder && folder[0] ? folder : "/tmp", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    return descriptor;
}

int WaitForChild(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

} // namespace

void LEmailSendProcess::SetFromAddress(const char* from) {
    snprintf(fromAddress, sizeof fromAddress, "%s", from ? from : "");
}

void LEmailSetSendProcessAppleMail(LEmailSendProcessAppleMailHook hook) {
    gpAppleMail.store(hook);
}

bool LEmailIsMailClientRoute() {
    return SettingIsOn("UseAppleMail", false, false);
}

// out must hold kLFixedBufferSize bytes. PATH is tried in order, empty entries are skipped, and a
// candidate too long for the buffer is passed over rather than cut.
void LEmailFindSendMailTool(char* out) {
    const char* path = getenv("PATH");
    std::string folders = path ? path : "";
    size_t start = 0;
    // The <= lets the last entry through: for "/a:/b" start goes 0, 3, 6, and 6 is past the length
    // of 5.
    while (start <= folders.size()) {
        size_t end = folders.find(':', start);
        if (end == std::string::npos)
            end = folders.size();
        std::string folder = folders.substr(start, end - start);
        if (!folder.empty()) {
            std::string candidate = folder + "/sendmail";
            if (access(candidate.c_str(), X_OK) == 0 && candidate.size() < kLFixedBufferSize) {
                snprintf(out, kLFixedBufferSize, "%s", candidate.c_str());
                return;
            }
        }
        start = end + 1;
    }
    snprintf(out, kLFixedBufferSize, "%s", kDefaultSendMailTool);
}

LProcessResult Process(LProcessInterface& process, LEmailSendProcess& job) {
    // Status.
    job.delivered.clear();
    job.refusedForGood.clear();
    process.SetStatusF(0, "送信先: %s", job.recipients);
    process.SetStatus("メッセージを準備中", 1);
    // The desktop mail client, only when chosen: it cannot send at once here.
    if (LEmailIsMailClientRoute()) {
        // One load serves both the test and the call, so a hook changed in between cannot slip a
        // null past the test.
        LEmailSendProcessAppleMailHook hook = gpAppleMail.load();
        if (!hook) {
            process.SetError("デスクトップのメールクライアントからは送信できません。電子メール設定"
                             "でSMTPまたはsendmailを選択してください。");
            return kLProcessFailed;
        }
        return hook(process, job.recipients, job.subject, job.textBody, job.attachments,
                    job.attachmentCount, true);
    }
    // The sendmail tool.
    if (SettingIsOn("UseSendMail", false, false)) {
        LEmailSendProcessSendMail sendMail;
        sendMail.recipients = job.recipients;
        sendMail.fromAddress = job.fromAddress;
        sendMail.subject = job.subject;
        sendMail.textBody = job.textBody;
        sendMail.attachments = job.attachments;
        sendMail.attachmentCount = job.attachmentCount;
        return Process(process, sendMail);
    }
    // SMTP, through the configured server or straight to the mail exchangers.
    EmailSMTPSendProcess smtp;
    smtp.recipients = job.recipients;
    smtp.fromAddress = job.fromAddress;
    smtp.subject = job.subject;
    smtp.textBody = job.textBody;
    smtp.htmlBody = job.htmlBody;
    smtp.attachments = job.attachments;
    smtp.attachmentCount = job.attachmentCount;
    // smtp keeps pointers into these three buffers, so they must outlive the Process call below.
    char host[kLFixedBufferSize] = {};
    char user[kLFixedBufferSize] = {};
    char password[kLFixedBufferSize] = {};
    // With UseSMTPHost off, host, user and password stay empty and delivery goes direct. A missing
    // or empty setting counts as on.
    if (!SettingIsOn("UseSMTPHost", true, true)) {
        smtp.sendDirect = true;
    } else {
        LUserSettingGetString("Email", "MailSMTPHost", "", host);
        LUserSettingGetString("Email", "SMTPUserName", "", user);
        LUserSettingGetPassword("Email", "SMTPPassword", "", password);
        smtp.smtpHost = host;
        smtp.userName = user;
        smtp.password = password;
        smtp.sendDirect = SettingIsOn("SendDirect", true, true);
        smtp.useSSL = SettingIsOn("UseSSL", false, false);
    }
    LProcessResult result = Process(process, smtp);
    // explicit_bzero is not optimised away, as a plain memset of a buffer that is no longer read
    // could be.
    explicit_bzero(password, sizeof password);
    // Taken over after a failure too: the caller needs both lists to retry only the addresses that
    // are left.
    job.delivered = std::move(smtp.delivered);
    job.refusedForGood = std::move(smtp.refusedForGood);
    return result;
}

LProcessResult Process(LProcessInterface& process, LEmailSendProcessSendMail& job) {
    // Status and the checks of what goes into the headers and the envelope.
    process.SetStatus("電子メールを送信中", 0);
    process.SetStatus(job.recipients, 1);
    LEmailMessage message;
    message.from = job.fromAddress;
    message.recipients = job.recipients;
    message.subject = job.subject;
    message.textBody = job.textBody;
    message.attachments = job.attachments;
    message.attachmentCount = job.attachmentCount;
    if (!job.recipients[0]) {
        process.SetError("メールの受信人が入力されていません。");
        return kLProcessFailed;
    }
    if (!LEmailCheckMessageHeaders(process, message) || !LEmailCheckAttachments(process, message))
        return kLProcessFailed;
    // The tool, without a shell: sendmail [-f from] -oi -t.
    char tool[kLFixedBufferSize];
    LEmailFindSendMailTool(tool);
    int pair[2];
    // A file takes the error output with nobody reading it, whereas a full pipe would block the
    // tool while this side is still writing the message.
    int errorFile = OpenErrorFile();
    if (errorFile < 0 || socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
        if (errorFile >= 0)
            close(errorFile);
        process.SetError("電子メール送信用のunix "
                         "\"sendmail\"ツールを起動できません。電子メール設定でSMTP電子メールオプシ"
                         "ョンを選択することを提案します。");
        return kLProcessFailed;
    }
    const char* argv[7];
    int argc = 0;
    argv[argc++] = "sendmail";
    if (job.fromAddress[0]) {
        argv[argc++] = "-f";
        argv[argc++] = job.fromAddress;
    }
    // -oi keeps a line holding a single dot from ending the message; -t makes the tool take the
    // recipients from the message headers.
    argv[argc++] = "-oi";
    argv[argc++] = "-t";
    argv[argc] = nullptr;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // dup2 clears close-on-exec on the copies, while the originals keep it. If pair[0] leaked into
    // the tool, the tool would hold its own input open and never see its end.
    posix_spawn_file_actions_adddup2(&actions, pair[1], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errorFile, STDERR_FILENO);
    pid_t pid = -1;
    int spawned =
        posix_spawn(&pid, tool, &actions, nullptr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    // This side's copy of the tool's end must go: while it is open, writing to a tool that has
    // quit would fill the socket instead of failing.
    close(pair[1]);
    if (spawned != 0) {
        close(pair[0]);
        close(errorFile);
        process.SetError("電子メール送信用のunix "
                         "\"sendmail\"ツールを起動できません。電子メール設定でSMTP電子メールオプシ"
                         "ョンを選択することを提案します。");
        return kLProcessFailed;
    }
    // The message; a stop ends the tool so that no cut message leaves.
    ToolSink sink(pair[0]);
    LProcessResult result = LEmailWriteMessage(process, sink, message);
    if (result != kLProcessDone) {
        // Killing comes before closing: the close would look like the end of the input, and the
        // tool could send the part it has.
        kill(pid, SIGKILL);
        close(pair[0]);
        WaitForChild(pid);
        if (result == kLProcessFailed && process.IsToStop())
            result = kLProcessStopped;
        if (result == kLProcessFailed)
            process.SetErrorF("\"sendmail\"ツールにメッセージを渡せませんでした: %s",
                              ReadAll(errorFile).c_str());
        close(errorFile);
        return result;
    }
    // This is the end of input that the tool waits for; closing only after WaitForChild would
    // leave both sides waiting for each other.
    close(pair[0]);
    // The tool's exit status is the verdict.
    int status = WaitForChild(pid);
    std::string errors = ReadAll(errorFile);
    close(errorFile);
    // A tool ended by a signal has no exit code and is shown as -1.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        process.SetErrorF("\"sendmail\"ツールがエラーで終了しました（%d）: %s",
                          WIFEXITED(status) ? WEXITSTATUS(status) : -1, errors.c_str());
        return kLProcessFailed;
    }
    process.SetProgress(0.95);
    return kLProcessDone;
}
