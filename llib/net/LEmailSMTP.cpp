/*
 * Delivers one mail over SMTP, or tests SMTP settings without sending one. A job first goes to the
 * configured server; when none is set, or it cannot be reached and the job allows it, each
 * recipient is served through the mail exchangers of its own domain. Both ways and the test share
 * Dialogue, which runs greeting, hello, TLS and login in that order on a connected socket before
 * the envelope may follow. A stop travels up as kLProcessStopped, while a failure leaves an error
 * text on the process. The job's delivered and refusedForGood lists tell which recipients were
 * served or permanently refused, also when the whole answers failure.
 */
#include "llib/net/LEmailSMTP.h"

#include "llib/gen/LBase64.h"
#include "llib/gen/LUserSettings.h"
#include "llib/net/LEmail.h"
#include "llib/net/LEmailMIME.h"
#include "llib/net/LIPAddress.h"
#include "llib/net/LSSLSocket.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

constexpr uint16_t kSubmissionPort = 587;
constexpr uint16_t kSMTPPort = 25;
constexpr uint16_t kImplicitTLSPort = 465;
constexpr unsigned kConnectTimeoutMs = 60000;
constexpr unsigned kCommandTimeoutMs = 20000;
constexpr unsigned kBodyTimeoutMs = 30000;
constexpr unsigned kReplyTimeoutMs = 60000;
constexpr unsigned kEhloReplyTimeoutMs = 40000;
constexpr unsigned kDirectRetryWaitMs = 5000;
// These bound what a server can make the reader keep: longer lines are cut, a reply that passes
// kMaxReplyBytes without a last line fails, and the text fits a kLFixedBufferSize buffer with its
// terminator.
constexpr size_t kMaxReplyLine = 1000;
constexpr size_t kMaxReplyBytes = 65536;
constexpr size_t kMaxReplyText = kLFixedBufferSize - 1;

const char* const kConnectionLost = "メールサーバーとの接続が切断されました（%s）。";
const char* const kNoSecureConnection =
    "メールサーバー「%s」とのセキュリティで保護された接続を作成できません。%s";

// Why the secure connection failed, as the user can act on it.
const char* SecureConnectionRefusalText(LSSLCertificateRefusal refusal) {
    switch (refusal) {
    case LSSLCertificateRefusal::kUnknownIssuer:
        return "サーバーの証明書は信頼されている認証局が発行したものではありません（発行者が不明"
               "です）。";
    case LSSLCertificateRefusal::kWrongName:
        return "サーバーの証明書は別のサーバー名に対して発行されています。電子メール設定の"
               "サーバー名を確認してください。";
    case LSSLCertificateRefusal::kExpired:
        return "サーバーの証明書の有効期限が切れています。";
    case LSSLCertificateRefusal::kNotYetValid:
        return "サーバーの証明書はまだ有効になっていません。コンピューターの日付を確認して"
               "ください。";
    case LSSLCertificateRefusal::kOther:
        return "サーバーの証明書を確認できません。";
    case LSSLCertificateRefusal::kNone:
        break;
    }
    // Reached with kNone: no certificate was refused, so the text speaks of TLS itself.
    return "サーバーが暗号化された接続（TLS）に応じません。";
}

// Gathers the message into large sends, so that the small header pieces and the end
// mark do not each wait for the peer's acknowledgement.
class SocketSink : public LEmailMessageSink {
public:
    explicit SocketSink(LSSLSocketTCP& socket) : m_socket(socket) {}
    LProcessResult Write(LProcessInterface& process, const char* bytes, size_t length) override {
        // Until kGatherBytes have gathered, nothing is sent and success is answered, so the caller
        // must end with Flush or the rest of the message stays here.
        m_buffer.append(bytes, length);
        return m_buffer.size() >= kGatherBytes ? Flush(process) : kLProcessDone;
    }
    LProcessResult Flush(LProcessInterface& process) {
        LProcessResult result =
            ProcessSend(process, m_socket, m_buffer.data(), m_buffer.size(), kBodyTimeoutMs);
        // The buffer is emptied whatever the result; after a failed or stopped send the text is
        // not kept for another try.
        m_buffer.clear();
        if (result == kLProcessFailed)
            process.SetErrorF(kConnectionLost, "DATA");
        return result;
    }

private:
    static constexpr size_t kGatherBytes = 256 * 1024;
    LSSLSocketTCP& m_socket;
    std::string m_buffer;
};

bool IsStartTLSLine(const std::string& text) {
    // Surrounding blanks and letter case do not matter, but the length does: " starttls " counts,
    // "STARTTLS X" does not.
    size_t begin = 0, end = text.size();
    while (begin < end && isspace(static_cast<unsigned char>(text[begin])))
        ++begin;
    while (end > begin && isspace(static_cast<unsigned char>(text[end - 1])))
        --end;
    return end - begin == 8 && strncasecmp(text.c_str() + begin, "STARTTLS", 8) == 0;
}

int CodeOf(const std::string& line) {
    // A line that does not start with three digits gives 0, which callers treat as no reply;
    // "250-SIZE" gives 250.
    if (line.size() < 3 || !isdigit(static_cast<unsigned char>(line[0])) ||
        !isdigit(static_cast<unsigned char>(line[1])) ||
        !isdigit(static_cast<unsigned char>(line[2])))
        return 0;
    return (line[0] - '0') * 100 + (line[1] - '0') * 10 + (line[2] - '0');
}

void AppendReplyText(LSMTPReply& reply, const std::string& line) {
    // The first four characters are the code and its separator, so "250 OK" adds "OK" and a bare
    // "250" adds nothing.
    if (line.size() <= 4)
        return;
    if (!reply.text.empty())
        reply.text += ' ';
    reply.text += line.substr(4);
    if (reply.text.size() > kMaxReplyText) {
        size_t cut = kMaxReplyText;
        // The byte at cut is the first one dropped. If it continues a UTF-8 character, the cut
        // moves back to that character's lead byte, so no half character stays at the end.
        while (cut > 0 && (static_cast<unsigned char>(reply.text[cut]) & 0xC0) == 0x80)
            --cut;
        reply.text.resize(cut);
    }
}

// The part of the recipients after their last "@"; empty when there is none.
std::string DomainOf(const char* recipients) {
    // With several recipients the last one decides: "a@x, b@y" gives "y".
    const char* at = strrchr(recipients, '@');
    if (!at || !at[1])
        return {};
    std::string domain = at + 1;
    return domain.substr(0, kLFixedBufferSize - 1);
}

// Direct does not log in and is not bound by useSSL; Verify has no recipient to name, so its error
// texts leave it out.
enum class Route { Server, Direct, Verify };

// One SMTP dialogue on a connected socket.
class Dialogue {
public:
    // The dialogue keeps references only, so process and socket must outlive it, and the socket
    // must be connected before Introduce.
    Dialogue(LProcessInterface& process, LSSLSocketTCP& socket, Route route)
        : m_process(process), m_socket(socket), m_route(route) {}

    LProcessResult Send(const std::string& text, const char* what) {
        LProcessResult result =
            ProcessSend(m_process, m_socket, text.data(), text.size(), kCommandTimeoutMs);
        if (result == kLProcessFailed)
            m_process.SetErrorF(kConnectionLost, what);
        return result;
    }
    // A stop answers 1; a failed read leaves the code read so far for the caller.
    LProcessResult Read(LSMTPReply& reply, unsigned timeoutMs = kReplyTimeoutMs) {
        LProcessResult result = ProcessSendEmailSMTPRecv(m_process, m_socket, reply, timeoutMs);
        // Callers must therefore look at reply.code after a done result; it is 0 when the server
        // sent nothing usable, as after a lost connection.
        return result == kLProcessStopped ? result : kLProcessDone;
    }
    LProcessResult Command(const std::string& text, const char* what, LSMTPReply& reply,
                           unsigned timeoutMs = kReplyTimeoutMs) {
        LProcessResult result = Send(text, what);
        // A failure answered here can only come from the send, and its error text is already set;
        // reply is then left as it was.
        return result == kLProcessDone ? Read(reply, timeoutMs) : result;
    }

    // Greeting, EHLO (HELO when EHLO is refused), STARTTLS and AUTH; the error texts
    // name what.
    LProcessResult Introduce(bool tlsFromStart, const EmailSMTPVerifyProcess& settings,
                             const char* recipients);
    LProcessResult SayHello(LSMTPReply& reply);

private:
    LProcessResult Authenticate(const EmailSMTPVerifyProcess& settings, const char* recipients);
    // Names the server and why TLS could not be set up with it.
    void ReportNoSecureConnection(const char* configuredHost) {
        const char* server = m_socket.GetPeerName()[0] ? m_socket.GetPeerName() : configuredHost;
        m_process.SetErrorF(kNoSecureConnection, server,
                            SecureConnectionRefusalText(m_socket.GetCertificateRefusal()));
    }

    LProcessInterface& m_process;
    LSSLSocketTCP& m_socket;
    Route m_route;
    // Filled by the first SayHello and used again for the hello that follows STARTTLS or a 503 to
    // AUTH.
    char m_szLocalName[kLFixedBufferSize] = {};
};

LProcessResult Dialogue::SayHello(LSMTPReply& reply) {
    if (!m_szLocalName[0] && LIPGetLocalFQDN(m_process, m_szLocalName) == kLProcessStopped)
        return kLProcessStopped;
    LProcessResult result =
        Command(std::string("EHLO ") + m_szLocalName + "\r\n", "EHLO", reply, kEhloReplyTimeoutMs);
    // Code 0 means that no reply came, so a second command would be pointless. Any other refusal,
    // such as 502 from a server without extensions, is followed by HELO, whose reply replaces the
    // first along with its STARTTLS flag.
    if (result != kLProcessDone || reply.code == 250 || reply.code == 0)
        return result;
    return Command(std::string("HELO ") + m_szLocalName + "\r\n", "HELO", reply);
}

LProcessResult Dialogue::Introduce(bool tlsFromStart, const EmailSMTPVerifyProcess& settings,
                                   const char* recipients) {
    LProcessResult result;
    // TLS from the start.
    if (tlsFromStart) {
        // With implicit TLS the server greets only inside the encrypted connection, so the
        // conversion must come before the greeting is read.
        result = m_socket.ConvertSocketToSSLTimeOut(m_process, kLWaitForever);
        if (result != kLProcessDone) {
            if (result == kLProcessFailed)
                ReportNoSecureConnection(settings.smtpHost);
            return result;
        }
    }
    // Greeting.
    LSMTPReply reply;
    if ((result = Read(reply)) != kLProcessDone)
        return result;
    // Only 220 lets the dialogue start; the 0 of a lost connection and the 554 of a refusing
    // server both end here.
    if (reply.code != 220) {
        if (m_route == Route::Verify)
            m_process.SetError("メールサーバーの応答がありません");
        else
            m_process.SetErrorF("メールサーバーの応答がありません: %s (%d)", recipients,
                                reply.code);
        return kLProcessFailed;
    }
    // EHLO, or HELO when EHLO is refused.
    if ((result = SayHello(reply)) != kLProcessDone)
        return result;
    // 504 gets its own text, which suspects the recipient's address. Verifying has no such
    // address, so the general text below serves there.
    if (reply.code == 504 && m_route != Route::Verify) {
        m_process.SetErrorF(
            "電子メール「%"
            "s」の送信先メールホストサーバーのエラー（HELOが受け付けられません、エラーコード504） "
            "- 通常、電子メールアドレスが正しくない場合にこのエラーが発生します。",
            recipients);
        return kLProcessFailed;
    }
    if (reply.code != 250) {
        if (m_route == Route::Verify)
            m_process.SetErrorF("メールホストサーバーエラー （HELOが承認されません）: %d",
                                reply.code);
        else
            m_process.SetErrorF(
                "メールホストサーバーエラー （HELOが承認されません）: %d emailto: %s", reply.code,
                recipients);
        return kLProcessFailed;
    }
    // STARTTLS whenever offered, so that neither the password nor the message goes in
    // clear to a server that can take TLS; "UseSSL" refuses a server that cannot.
    if (!tlsFromStart) {
        bool secured = false;
        // The flag comes from the latest hello reply. If the server offers STARTTLS but then
        // answers other than 220, secured stays false and the useSSL test below decides.
        if (reply.offersStartTLS) {
            LSMTPReply started;
            if ((result = Command("STARTTLS\r\n", "STARTTLS", started)) != kLProcessDone)
                return result;
            if (started.code == 220) {
                result = m_socket.ConvertSocketToSSLTimeOut(m_process, kLWaitForever);
                if (result != kLProcessDone) {
                    if (result == kLProcessFailed)
                        ReportNoSecureConnection(settings.smtpHost);
                    return result;
                }
                // After the handshake the SMTP session starts afresh, so the hello is repeated;
                // its reply also replaces what the server announced before encryption.
                if ((result = SayHello(reply)) != kLProcessDone)
                    return result;
                if (reply.code != 250) {
                    m_process.SetErrorF("メールホストサーバーエラー （HELOが承認されません）: %d",
                                        reply.code);
                    return kLProcessFailed;
                }
                secured = true;
            }
        }
        // useSSL belongs to the configured server, so a mail exchanger on the direct route is not
        // held to it.
        if (!secured && settings.useSSL && m_route != Route::Direct) {
            m_process.SetErrorF("メールサーバー「%"
                                "s」で暗号化された接続（STARTTLS）を開始できません。電子メール設定"
                                "を確認してください。",
                                settings.smtpHost);
            return kLProcessFailed;
        }
    }
    // AUTH LOGIN on the configured server.
    if (m_route != Route::Direct && settings.userName[0])
        return Authenticate(settings, recipients);
    return kLProcessDone;
}

LProcessResult Dialogue::Authenticate(const EmailSMTPVerifyProcess& settings,
                                      const char* recipients) {
    // The server asks twice with code 334, first for the user name and then for the password; each
    // is answered in Base64 on a line of its own, and 235 reports success.
    LSMTPReply reply;
    LProcessResult result = Command("AUTH LOGIN\r\n", "AUTH", reply);
    if (result != kLProcessDone)
        return result;
    // 503 reports a wrong order of commands, so the hello is repeated and AUTH is tried once more,
    // not in a loop. If that hello is refused, its code goes on to the tests below.
    if (reply.code == 503) {
        if ((result = SayHello(reply)) != kLProcessDone)
            return result;
        if (reply.code == 250 &&
            (result = Command("AUTH LOGIN\r\n", "AUTH", reply)) != kLProcessDone)
            return result;
    }
    if (reply.code == 530) {
        m_process.SetError(
            "要求した電子メールサーバには暗号化が必要です。電子メール設定を確認してください。");
        return kLProcessFailed;
    }
    // A server that does not take AUTH LOGIN, answering 502 for example, is no failure here: the
    // dialogue goes on without login and leaves it to the server to accept or refuse the sender.
    if (reply.code != 334)
        return kLProcessDone;
    LStringLongTemplate<char> encoded;
    // Line breaks are off because a CR LF inside the Base64 text would end the answer early and
    // turn the rest into another line of the dialogue.
    LBase64Encode(settings.userName, strlen(settings.userName), encoded, kLBase64NoLineBreaks);
    if ((result = Command(std::string(encoded.c_str()) + "\r\n", "AUTH", reply)) != kLProcessDone)
        return result;
    if (reply.code == 334) {
        LBase64Encode(settings.password, strlen(settings.password), encoded, kLBase64NoLineBreaks);
        if ((result = Command(std::string(encoded.c_str()) + "\r\n", "AUTH", reply)) !=
            kLProcessDone)
            return result;
    }
    // This also catches a user name refused before the password was asked for, since reply then
    // still holds that answer.
    if (reply.code != 235) {
        if (m_route == Route::Verify)
            m_process.SetError("電子メールの認証用ユーザー名またはパスワードが承認されません");
        else
            m_process.SetErrorF(
                "電子メールの認証用ユーザー名またはパスワードが承認されません (%d): %s", reply.code,
                recipients);
        return kLProcessFailed;
    }
    return kLProcessDone;
}

// The sender of MAIL FROM: the from address, else the product at the server's host or
// at the recipients' domain; empty when there is none.
std::string SenderOf(const EmailSMTPSendProcess& job) {
    if (job.fromAddress[0])
        return job.fromAddress;
    std::string domain;
    if (job.smtpHost[0]) {
        // The host text may carry a port, which must not get into the address.
        char host[kLFixedBufferSize];
        SplitPortFromAddr(job.smtpHost, host, 0);
        domain = host;
    } else {
        domain = DomainOf(job.recipients);
    }
    return domain.empty() ? std::string() : "Tallion@" + domain;
}

// MAIL FROM to the end of the message on an introduced connection.
LProcessResult SendEnvelopeAndMessage(LProcessInterface& process, Dialogue& dialogue,
                                      LSSLSocketTCP& socket, EmailSMTPSendProcess& job) {
    // Sender.
    std::string sender = SenderOf(job);
    LSMTPReply reply;
    LProcessResult result = dialogue.Command("MAIL FROM:<" + sender + ">\r\n", "MAIL FROM", reply);
    if (result != kLProcessDone)
        return result;
    if (reply.code != 250) {
        process.SetErrorF(
            "メールホストサーバーエラー（MAIL "
            "FROMが承認されません）。電子メール設定を確認してください。 %s - (%d - %s)",
            sender.c_str(), reply.code, reply.text.c_str());
        return kLProcessFailed;
    }
    // Recipients: the refused ones are named at the end.
    std::string refused;
    // Kept apart from job.delivered until the server has taken the message; an accepted recipient
    // alone proves no delivery.
    std::vector<std::string> accepted;
    int lastCode = 0;
    for (LEmailAddressListIterator it(job.recipients); it.GetAddress()[0]; it.Next()) {
        if ((result = dialogue.Command(std::string("RCPT TO:<") + it.GetAddress() + ">\r\n",
                                       "RCPT TO", reply)) != kLProcessDone)
            return result;
        lastCode = reply.code;
        // 251 means that the server takes the address and will forward the mail, so it counts as
        // accepted.
        if (reply.code == 250 || reply.code == 251) {
            accepted.emplace_back(it.GetAddress());
        } else {
            // Only 5xx is permanent. A 450 goes into the text for the user but not into this list,
            // so the caller can tell that another try may succeed.
            if (reply.code >= 500 && reply.code <= 599)
                job.refusedForGood.emplace_back(it.GetAddress());
            // The entries join up as "A (550 Unknown), B (450 Busy)"; one that is too long is cut
            // at the buffer's end.
            char entry[kLFixedBufferSize * 2];
            snprintf(entry, sizeof entry, "%s%s (%d %s)", refused.empty() ? "" : ", ",
                     it.GetAddress(), reply.code, reply.text.c_str());
            refused += entry;
        }
    }
    if (accepted.empty()) {
        // A stop requested meanwhile is answered as a stop, so that no error text is set for it.
        if (process.IsToStop())
            return kLProcessStopped;
        process.SetErrorF("電子メールを送信中にエラーが発生しました。アドレスが間違っているか、SMTP"
                          "サーバーがユーザー名とパスワードを要求している可能性があります。電子メー"
                          "ル設定を確認してください。 (%d): %s",
                          lastCode, job.recipients);
        return kLProcessFailed;
    }
    // DATA and the message.
    process.SetProgressIndeterminateOff();
    if ((result = dialogue.Command("DATA\r\n", "DATA", reply)) != kLProcessDone)
        return result;
    // 354 invites the message text; any other code, the 0 of a lost connection included, ends the
    // try before a byte of it is sent.
    if (reply.code != 354) {
        process.SetError("メールホストサーバーエラー（データが承認されません）");
        return kLProcessFailed;
    }
    LEmailMessage message;
    // Points into sender, which lives until the message is written. The header thus gets the same
    // address as MAIL FROM, even when the job had none.
    message.from = sender.c_str();
    message.recipients = job.recipients;
    message.subject = job.subject;
    message.textBody = job.textBody;
    message.htmlBody = job.htmlBody;
    message.attachments = job.attachments;
    message.attachmentCount = job.attachmentCount;
    // The sink writes to the same socket past the dialogue, which must not send or read again
    // until the sink is flushed.
    SocketSink sink(socket);
    result = LEmailWriteMessage(process, sink, message);
    if (result != kLProcessDone)
        return result;
    // The end mark: without it (a stop) the server discards the message.
    if (process.IsToStop())
        return kLProcessStopped;
    // The dot must stand alone on its line, so the message has to end in CR LF. Leading dots
    // inside the message are not doubled here; the bodies are Base64, whose alphabet has no dot.
    sink.Write(process, ".\r\n", 3);
    // The server answers only once it has seen the end mark, so the flush must come before the
    // read.
    if ((result = sink.Flush(process)) != kLProcessDone ||
        (result = dialogue.Read(reply)) != kLProcessDone)
        return result;
    if (reply.code == 250) {
        // Recorded before QUIT, so that a stop during the farewell does not hide mail the server
        // has already taken.
        job.delivered.insert(job.delivered.end(), accepted.begin(), accepted.end());
        process.SetProgress(0.95);
        process.SetStatus("電子メールが送信されました", 1);
        LSMTPReply bye;
        // Only a stop counts here; a connection lost at QUIT does not undo the delivery.
        if (dialogue.Command("QUIT\r\n", "QUIT", bye) == kLProcessStopped)
            return kLProcessStopped;
        // With A accepted and B refused the answer is failure although A has its mail, so a caller
        // that sends again must leave out the addresses in job.delivered.
        if (!refused.empty()) {
            process.SetErrorF(
                "以下の送信先がメールサーバーに拒否されました（他の送信先には送信されました）: %s",
                refused.c_str());
            return kLProcessFailed;
        }
        return kLProcessDone;
    }
    if (process.IsToStop())
        return kLProcessStopped;
    // Code 0 means that no reply came after the end mark: whether the server took the message is
    // unknown, and job.delivered gains nothing.
    switch (reply.code) {
    case 0:
        process.SetErrorF(kConnectionLost, "DATA");
        break;
    case 554:
        process.SetError(
            "受信者の電子メールサーバーが指定されていないため、このメールは拒否されました。 "
            "このアドレスに電子メールを送信するには、SMTPアカウントを使用してください。");
        break;
    case 552:
        process.SetError("この電子メールはアカウントに設定されているサイズの上限を超えています。");
        break;
    case 550:
        process.SetErrorF("受信者の電子メールサーバーは、この方法で受信する電子メールを許可しません"
                          "。このアドレスに電子メールを送信するには、SMTPアカウントを使用してくださ"
                          "い。 emailto: %s mailhost: %s error: %s",
                          job.recipients, job.smtpHost, reply.text.c_str());
        break;
    default:
        process.SetErrorF("メールホストサーバーエラー（データ終了が承認されません） emailto: %s "
                          "mailhost: %s error: %d",
                          job.recipients, job.smtpHost, reply.code);
    }
    return kLProcessFailed;
}

EmailSMTPVerifyProcess SettingsOf(const EmailSMTPSendProcess& job) {
    // Gives Introduce one settings type to work from, for sending as for verifying.
    EmailSMTPVerifyProcess settings;
    settings.smtpHost = job.smtpHost;
    settings.userName = job.userName;
    settings.password = job.password;
    settings.replyAddress = job.fromAddress;
    settings.useSSL = job.useSSL;
    return settings;
}

// Connects to the configured server: its port, or 587 and then 25; 465 is TLS from the
// start. Answers whether TLS starts at once through tlsFromStart.
LProcessResult ConnectServer(LProcessInterface& process, LSSLSocketTCP& socket,
                             const char* hostText, bool& tlsFromStart) {
    LIPAddressMultiHomedWithPort addresses;
    if (addresses.Resolve(process, hostText, kSubmissionPort) == kLProcessStopped)
        return kLProcessStopped;
    // Decided by the port alone: 465 means that the TLS handshake comes first, while other ports
    // begin in clear and may change over by STARTTLS.
    tlsFromStart = addresses.m_port == kImplicitTLSPort;
    LProcessResult result = ProcessConnect(process, socket, hostText, addresses, kConnectTimeoutMs);
    // Only the number is compared, so a 587 written in the settings falls back to 25 as well,
    // while a server on 2525 gets a single try. tlsFromStart is false for both ports.
    if (result == kLProcessFailed && addresses.m_port == kSubmissionPort) {
        addresses.m_port = kSMTPPort;
        result = ProcessConnect(process, socket, hostText, addresses, kConnectTimeoutMs);
    }
    return result;
}

LProcessResult SendThroughServer(LProcessInterface& process, LSSLSocketTCP& socket,
                                 bool tlsFromStart, EmailSMTPSendProcess& job, Route route) {
    // The socket must be connected already; it is closed below on success, failure and stop alike.
    process.SetProgress(0.1);
    process.SetStatus("サーバーに接続されました", 1);
    Dialogue dialogue(process, socket, route);
    LProcessResult result = dialogue.Introduce(tlsFromStart, SettingsOf(job), job.recipients);
    if (result == kLProcessDone)
        result = SendEnvelopeAndMessage(process, dialogue, socket, job);
    socket.CloseSocketAndContext();
    return result;
}

// One recipient through its domain's mail exchangers, by preference; when none accepts
// a connection, all are tried once more after a pause.
LProcessResult SendDirectOne(LProcessInterface& process, EmailSMTPSendProcess& job) {
    std::string domain = DomainOf(job.recipients);
    if (domain.empty() || strchr(job.recipients, '@') == nullptr) {
        process.SetErrorF("以下の送信先の電子メールアドレスが無効です：: %s", job.recipients);
        return kLProcessFailed;
    }
    std::vector<std::string> hosts;
    if (LEmailMXLookup(process, domain.c_str(), hosts) == kLProcessStopped)
        return kLProcessStopped;
    LSSLSocketTCP socket;
    LProcessResult result = kLProcessFailed;
    // With hosts A and B both out of reach the order is A, B, a wait of 5 seconds, A, B. The first
    // connection ends both loops, since result is then no longer kLProcessFailed; what that host
    // answers later is final, and no other host is asked.
    for (int round = 0; round < 2 && result == kLProcessFailed; ++round) {
        if (round > 0 && process.ProcessWait(kDirectRetryWaitMs) == kLProcessStopped)
            return kLProcessStopped;
        for (const std::string& host : hosts) {
            LIPAddressMultiHomedWithPort addresses;
            if (addresses.Resolve(process, host.c_str(), kSMTPPort) == kLProcessStopped)
                return kLProcessStopped;
            // Mail exchangers are reached on port 25, so it is set here whatever port Resolve
            // left.
            addresses.m_port = kSMTPPort;
            result = ProcessConnect(process, socket, host.c_str(), addresses, kConnectTimeoutMs);
            if (result != kLProcessFailed)
                break;
        }
    }
    if (result == kLProcessStopped)
        return result;
    if (result != kLProcessDone) {
        // A configured server is named too, because with one set this route is taken only after
        // connecting to it has failed.
        if (job.smtpHost[0])
            process.SetErrorF(kLEmailServerAndDirectFailed, job.smtpHost, job.recipients,
                              domain.c_str());
        else
            process.SetErrorF(kLEmailDirectFailed, job.recipients, domain.c_str());
        return kLProcessFailed;
    }
    // Port 25 starts in clear, hence false; STARTTLS can still follow in the dialogue.
    return SendThroughServer(process, socket, false, job, Route::Direct);
}

// Every recipient on its own connection; any failure fails the whole, keeping the
// first failure's text.
LProcessResult SendDirect(LProcessInterface& process, EmailSMTPSendProcess& job) {
    // The attempts report to the keeper and their error texts are read from m_error, so that a
    // later recipient's failure does not replace the first one's text.
    LProcessInterfaceErrorKeeper keeper(process);
    std::string firstError;
    bool failed = false;
    const char* recipients = job.recipients;
    for (LEmailAddressListIterator it(recipients); it.GetAddress()[0]; it.Next()) {
        std::string one = it.GetAddress();
        // The copy gets its own recipient and emptied result lists; without the clearing, earlier
        // deliveries would be added to the job a second time below. The string one must outlive
        // the use of single, which points into it.
        EmailSMTPSendProcess single = job;
        single.recipients = one.c_str();
        keeper.m_error.clear();
        single.delivered.clear();
        single.refusedForGood.clear();
        LProcessResult result = SendDirectOne(keeper, single);
        // Merged before the stop is looked at, so recipients already served are recorded even when
        // the job ends here.
        job.delivered.insert(job.delivered.end(), single.delivered.begin(), single.delivered.end());
        job.refusedForGood.insert(job.refusedForGood.end(), single.refusedForGood.begin(),
                                  single.refusedForGood.end());
        if (result == kLProcessStopped)
            return result;
        // If the second of three recipients fails, the third is still tried; when that succeeds,
        // job.delivered holds the first and third, and the answer is failure with the second's
        // text.
        if (result == kLProcessFailed && !failed) {
            failed = true;
            firstError = keeper.m_error;
        }
    }
    if (failed) {
        process.SetError(firstError.c_str());
        return kLProcessFailed;
    }
    return kLProcessDone;
}

} // namespace

LProcessResult ProcessSendEmailSMTPRecv(LProcessInterface& process, LSSLSocketTCP& socket,
                                        LSMTPReply& reply, unsigned timeoutMs) {
    // Lines are collected until one has no "-" after its code: "250-mail", "250-STARTTLS", "250
    // SIZE" make one reply with code 250 and STARTTLS offered. The reset keeps anything of an
    // earlier answer out of it.
    reply = LSMTPReply();
    std::string line;
    size_t total = 0;
    for (;;) {
        char piece[512];
        size_t received = 0;
        // The timeout holds for each wait for data, not for the reply as a whole.
        LProcessResult result =
            ProcessRecvReady(process, socket, piece, sizeof piece, received, timeoutMs);
        if (result != kLProcessDone)
            return result;
        total += received;
        for (size_t i = 0; i < received; ++i) {
            char c = piece[i];
            if (c != '\n') {
                // CR is dropped. An overlong line loses its end but is still read on to its LF, so
                // the next line starts in the right place.
                if (c != '\r' && line.size() < kMaxReplyLine)
                    line += c;
                continue;
            }
            int code = CodeOf(line);
            // A bare "250" ends the reply too, and so does an empty line, which gives code 0.
            bool last = line.size() < 4 || line[3] != '-';
            AppendReplyText(reply, line);
            // An extension may stand on any line, the last one included.
            if (line.size() > 4 && IsStartTLSLine(line.substr(4)))
                reply.offersStartTLS = true;
            if (last) {
                // The last line's code replaces the provisional one. Bytes behind this line in the
                // same piece are dropped; the dialogue sends one command at a time, so no further
                // reply is due.
                reply.code = code;
                return kLProcessDone;
            }
            // Provisional, for a connection that ends before the last line arrives.
            if (reply.code == 0)
                reply.code = code;
            line.clear();
        }
        // A line that has not ended yet gives its code too: "250 OK" without a line end, followed
        // by a lost connection, still leaves 250 for Dialogue::Read.
        if (reply.code == 0 && line.size() > 3)
            reply.code = CodeOf(line);
        if (total > kMaxReplyBytes)
            return kLProcessFailed;
    }
}

LProcessResult Process(LProcessInterface& process, EmailSMTPSendProcess& job) {
    process.SetProgressIndeterminateOn();
    // Emptied before the checks, so that a job they turn down does not show the results of an
    // earlier run.
    job.delivered.clear();
    job.refusedForGood.clear();
    // What is sent is checked first.
    if (!job.recipients[0]) {
        process.SetError("メールの受信人が入力されていません。");
        return kLProcessFailed;
    }
    // Checked before a connection is opened; an unreadable attachment would otherwise show up only
    // in the middle of DATA.
    LEmailMessage message;
    message.from = job.fromAddress;
    message.recipients = job.recipients;
    message.subject = job.subject;
    message.attachments = job.attachments;
    message.attachmentCount = job.attachmentCount;
    if (!LEmailCheckMessageHeaders(process, message) || !LEmailCheckAttachments(process, message))
        return kLProcessFailed;
    process.SetStatusF(0, "送信先: %s", job.recipients);
    process.SetStatus("サーバーに接続しています", 1);
    process.SetProgress(0);
    // The configured server.
    if (job.smtpHost[0]) {
        LSSLSocketTCP socket;
        bool tlsFromStart = false;
        LProcessResult result = ConnectServer(process, socket, job.smtpHost, tlsFromStart);
        if (result == kLProcessStopped)
            return result;
        // Once connected, the server's answer is final: a refused mail is not tried again on the
        // direct route.
        if (result == kLProcessDone)
            return SendThroughServer(process, socket, tlsFromStart, job, Route::Server);
        // The flag matters only here, after a failed connection; with no server configured the
        // direct route is taken whatever it says.
        if (!job.sendDirect) {
            process.SetErrorF(
                "メールサーバー「%s」へ接続できません（電子メールを「%s」に送信中）。",
                job.smtpHost, job.recipients);
            return kLProcessFailed;
        }
    }
    // Straight to the recipients' mail exchangers.
    return SendDirect(process, job);
}

LProcessResult Process(LProcessInterface& process, EmailSMTPVerifyProcess& job) {
    process.SetStatus("SMTP設定を確認しています", 0);
    process.SetStatus("サーバーに接続しています", 1);
    process.SetProgress(0);
    // Connect, as sending does.
    LSSLSocketTCP socket;
    bool tlsFromStart = false;
    // An empty host counts as a failed connection and gets the same error text.
    LProcessResult result = job.smtpHost[0]
                                ? ConnectServer(process, socket, job.smtpHost, tlsFromStart)
                                : kLProcessFailed;
    if (result == kLProcessStopped)
        return result;
    if (result != kLProcessDone) {
        process.SetErrorF("メールサーバー「%s」に接続できません。", job.smtpHost);
        return kLProcessFailed;
    }
    process.SetProgress(0.3);
    process.SetStatus("サーバーに接続されました", 1);
    // Greeting, EHLO, STARTTLS, AUTH.
    Dialogue dialogue(process, socket, Route::Verify);
    // The recipient can be empty because the texts for Route::Verify do not name one.
    if ((result = dialogue.Introduce(tlsFromStart, job, "")) != kLProcessDone)
        return result;
    // MAIL FROM and RCPT TO without a message.
    process.SetProgress(0.6);
    process.SetStatus("テストコマンドをサーバーに送信しています", 1);
    // Falls back as SenderOf does, so the test uses the sender that real mail through this server
    // would have.
    std::string sender = job.replyAddress;
    if (sender.empty()) {
        char host[kLFixedBufferSize];
        SplitPortFromAddr(job.smtpHost, host, 0);
        sender = std::string("Tallion@") + host;
    }
    LSMTPReply reply;
    if ((result = dialogue.Command("MAIL FROM:<" + sender + ">\r\n", "MAIL FROM", reply)) !=
        kLProcessDone)
        return result;
    if (reply.code != 250) {
        process.SetErrorF("メールホストサーバーエラー（MAIL "
                          "FROMが承認されません）。電子メール設定を確認してください。 (%d)",
                          reply.code);
        return kLProcessFailed;
    }
    char mailbox[kLFixedBufferSize];
    LEmailGetTestMailbox(mailbox, job.replyAddress, job.smtpHost);
    if ((result = dialogue.Command(std::string("RCPT TO:<") + mailbox + ">\r\n", "RCPT TO",
                                   reply)) != kLProcessDone)
        return result;
    // No DATA follows, so the test leaves no mail in the mailbox.
    if (reply.code == 250 || reply.code == 251) {
        process.SetProgress(0.95);
        process.SetStatus("サーバーの接続を中止しています", 1);
        LSMTPReply bye;
        return dialogue.Command("QUIT\r\n", "QUIT", bye) == kLProcessStopped ? kLProcessStopped
                                                                             : kLProcessDone;
    }
    // The server's own words are shown when it gave some; a lost connection, for one, leaves none.
    if (!reply.text.empty())
        process.SetErrorF(
            "電子メールを送信中にエラーが発生しました:\r\n[%s]"
            "\r\n\r\n電子メールアドレスが間違っているか、SMTPサーバーにパスワードまたはユーザー名の"
            "入力が必要な可能性があります。\r\n電子メール設定を確認してください。",
            reply.text.c_str());
    else
        process.SetError(
            "電子メールを送信中にエラーが発生しました。アドレスが間違っているか、SMTPサーバーがユー"
            "ザー名とパスワードを要求している可能性があります。電子メール設定を確認してください。");
    return kLProcessFailed;
}

void LEmailGetTestMailbox(char* out, const char* replyAddress, const char* smtpHost) {
    // The user's setting comes first, then a valid reply address, then postmaster at the server's
    // host, a mailbox that SMTP requires mail domains to accept. out must hold kLFixedBufferSize
    // bytes.
    if (LUserSettingGetString("Email", "TestMailbox", "", out) && out[0])
        return;
    // A null, empty or malformed reply address falls through to postmaster.
    if (replyAddress && replyAddress[0] && LEmail::ValidateAddressSingle(replyAddress)) {
        snprintf(out, kLFixedBufferSize, "%s", replyAddress);
        return;
    }
    char host[kLFixedBufferSize];
    SplitPortFromAddr(smtpHost, host, 0);
    std::string mailbox = std::string("postmaster@") + host;
    snprintf(out, kLFixedBufferSize, "%s", mailbox.c_str());
}
