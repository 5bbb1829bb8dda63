#pragma once
// The SMTP route: one message to the configured server (STARTTLS, or TLS from the start
// on port 465, and AUTH LOGIN) or straight to each recipient's mail exchanger, and the
// settings test that goes as far as RCPT TO. Every failure sets one error text and
// answers 2; a stop answers 1.

#include "llib/gen/LProcessInterface.h"
#include "llib/gen/LString.h"

#include <string>
#include <vector>

class LSSLSocketTCP;

// Direct delivery that reached none of the recipient's mail servers ("%s": the recipient,
// then its domain). It says what was tried, so that nobody takes the recipient's domain
// for a server of their own.
inline constexpr const char* kLEmailDirectFailed =
    "「%s」宛てのメールを、受信者のメールサーバー（%s）へ直接送信できませんでした。送信用の"
    "メールサーバーを使わない設定のため、Tallionはメールを受信者のメールサーバーへ直接届けよう"
    "としましたが、多くのプロバイダーやネットワークはこの送信を遮断しています。ツール → "
    "環境設定... → 電子メールで、お使いのプロバイダーのSMTPサーバーを設定してください。";
// The configured server and then direct delivery both failed ("%s": the server, the
// recipient, its domain).
inline constexpr const char* kLEmailServerAndDirectFailed =
    "メールサーバー「%s」に接続できず、「%s」宛てのメールを受信者のメールサーバー（%s）へ直接"
    "送信することもできませんでした。";

struct EmailSMTPSendProcess {
    const char* recipients = "";
    const char* fromAddress = "";
    const char* subject = "";
    const char* textBody = "";
    const char* htmlBody = "";
    const char* const* attachments = nullptr;
    int attachmentCount = 0;
    const char* smtpHost = "";
    const char* userName = "";
    const char* password = "";
    bool sendDirect = false;
    bool useSSL = false;
    // Out: the addresses that took the message, and those refused for good (a 5xx
    // answer to RCPT TO); a send that failed for some is retried only to the rest.
    std::vector<std::string> delivered;
    std::vector<std::string> refusedForGood;
};

struct EmailSMTPVerifyProcess {
    const char* smtpHost = "";
    const char* userName = "";
    const char* password = "";
    const char* replyAddress = "";
    bool useSSL = false;
};

LProcessResult Process(LProcessInterface& process, EmailSMTPSendProcess& job);
LProcessResult Process(LProcessInterface& process, EmailSMTPVerifyProcess& job);

// One SMTP reply: its code (0 when none arrived or it was not a number), its text lines
// after the codes joined by blanks (at most 259 bytes), and whether an EHLO reply
// offered STARTTLS.
struct LSMTPReply {
    int code = 0;
    std::string text;
    bool offersStartTLS = false;
};
// Reads one reply in pieces of up to 512 bytes, each waited for up to timeoutMs. A
// failed read answers its result with the code read so far (a cut last line counts
// once its code arrived).
LProcessResult ProcessSendEmailSMTPRecv(LProcessInterface& process, LSSLSocketTCP& socket,
                                        LSMTPReply& reply, unsigned timeoutMs = 60000);

// The mail exchangers of a domain by preference, through the system resolver (a
// malformed answer or one without MX records gives the domain itself). 1 on a stop.
LProcessResult LEmailMXLookup(LProcessInterface& process, const char* domain,
                              std::vector<std::string>& hosts);

// The mailbox that the settings test names at RCPT TO: "Email"/"TestMailbox", else the
// reply address, else postmaster at the server's host.
void LEmailGetTestMailbox(char* out, const char* replyAddress, const char* smtpHost);
