/*
 * Builds an e-mail as MIME text and writes it piece by piece to a sink, so a large attachment is
 * not held in memory whole. The two check functions look at addresses, subject, attachment names
 * and files; LEmailWriteMessage does not repeat them, so they belong before it. It writes the
 * headers, then either a lone text part or a multipart container with the text, optional HTML and
 * the attachments. Bodies go out as base64, and FoldedHeader breaks long header fields. A write
 * that does not return kLProcessDone ends the message, and its result goes back to the caller.
 */
#include "llib/net/LEmailMIME.h"

#include "llib/gen/LBase64.h"
#include "llib/gen/LClock.h"
#include "llib/gen/LDateTime.h"
#include "llib/gen/LFileLock.h"
#include "llib/net/LEmail.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The RFC 2047 limit for one encoded word, its markers included.
constexpr size_t kMaxEncodedWord = 75;
constexpr size_t kEncodedWordOverhead = 12; // "=?utf-8?q?" and "?="
// A multiple of 57, because 57 bytes make one base64 line of 76 characters: blocks encoded apart
// then join without padding in the middle. One block is 58368 bytes, or 1024 lines.
constexpr size_t kBase64BlockBytes = 57 * 1024;
constexpr unsigned kFileLockTimeoutMs = 1000;
constexpr int kProgressIntervalMs = 500;
constexpr const char* kMailerLine = "X-Mailer: Tallion 10.24\r\n";
constexpr size_t kMaxHeaderLine = 78;
constexpr size_t kMessageIdRandomBytes = 16;

// Goes by the lead byte alone. A stray continuation byte (0x80 to 0xBF) counts as 1, so callers
// still move forward; the bytes that follow are not examined, so callers must watch for the
// terminator themselves.
size_t Utf8SequenceLength(unsigned char lead) {
    if (lead >= 0xF0)
        return 4;
    if (lead >= 0xE0)
        return 3;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

// The Q-encoding of one character (1 to 4 bytes).
std::string QEncode(const unsigned char* p, size_t n) {
    std::string out;
    for (size_t i = 0; i < n; ++i) {
        unsigned char c = p[i];
        // Quotes and backslashes are encoded too, since AttachmentTypeHeader puts the words inside
        // a quoted string. A blank becomes =20, and a 3-byte character takes 9 places.
        if (c <= 0x20 || c >= 0x7F || c == '?' || c == '_' || c == '=' || c == '"' || c == '\\') {
            char hex[4];
            snprintf(hex, sizeof hex, "=%02X", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// Control characters count as plain here; AttachmentDispositionHeader tests for them on its own.
bool IsPlainText(const char* text) {
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p)
        if (*p >= 0x80)
            return false;
    return true;
}

// The text as encoded words split between whole characters: the first at most
// firstLength characters long, the others at most 75.
std::vector<std::string> EncodedWords(const char* text, size_t firstLength) {
    std::vector<std::string> words;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    std::string word;
    while (*p) {
        size_t n = Utf8SequenceLength(*p);
        size_t available = 0;
        // A sequence cut off by the end of the text gives fewer than n bytes; reading on would
        // pass the terminator.
        while (available < n && p[available])
            ++available;
        std::string encoded = QEncode(p, available);
        p += available;
        size_t limit = words.empty() ? firstLength : kMaxEncodedWord;
        // An empty word takes the next character whatever the limit, so no word comes out empty.
        // Of 3-byte characters, 7 fill a word of 75 (63 + 12), and 6 fit when the limit is 69.
        if (!word.empty() && word.size() + encoded.size() + kEncodedWordOverhead > limit) {
            words.push_back("=?utf-8?q?" + word + "?=");
            word.clear();
        }
        word += encoded;
    }
    if (!word.empty())
        words.push_back("=?utf-8?q?" + word + "?=");
    return words;
}

// A header field folded before the pieces that would carry its lines past 78
// characters; a piece is never split, and the first stays on the name's line.
class FoldedHeader {
public:
    explicit FoldedHeader(const char* name) : m_line(std::string(name) + ":") {}
    // A piece after a blank (folding may put a line break before the blank).
    FoldedHeader& Add(const std::string& piece) {
        // The + 1 is the blank. An empty piece, which a doubled blank in a subject makes, stays on
        // its line; folding there could leave a line holding nothing but a blank.
        if (m_pieces > 0 && !piece.empty() && m_line.size() + 1 + piece.size() > kMaxHeaderLine) {
            m_text += m_line + "\r\n";
            m_line.clear();
        }
        m_line += " " + piece;
        ++m_pieces;
        return *this;
    }
    // Text joined to the last piece, without a blank.
    FoldedHeader& Join(const std::string& text) {
        // Not measured against the line limit; kSectionLength sets a place aside for the semicolon
        // that is joined later.
        m_line += text;
        return *this;
    }
    std::string Text() const { return m_text + m_line + "\r\n"; }

private:
    // Finished lines with their line breaks; m_line is the one still open.
    std::string m_text;
    std::string m_line;
    int m_pieces = 0;
};

// The text cut to at most limit bytes, backed off to a whole character.
std::string CutAtCharacter(const char* text, size_t limit) {
    size_t length = strlen(text);
    if (length <= limit)
        return text;
    size_t cut = limit;
    // Bytes of the form 10xxxxxx continue a character. With a limit of 4 and two 3-byte
    // characters, text[4] is such a byte and text[3] starts the second character, so 3 bytes
    // remain.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return std::string(text, cut);
}

LProcessResult WriteText(LProcessInterface& process, LEmailMessageSink& sink, const char* text) {
    return sink.Write(process, text, strlen(text));
}

LProcessResult WriteBase64Text(LProcessInterface& process, LEmailMessageSink& sink,
                               const char* text) {
    size_t length = strlen(text);
    LStringLongTemplate<char> encoded;
    LBase64Encode(text, length, encoded, 0);
    // Empty text gives an empty body, without even a line break.
    if (encoded.GetLength() == 0)
        return kLProcessDone;
    // Adds a line break where the encoder left none, so that what follows starts on its own line.
    if (encoded.GetLength() < 2 || encoded.GetData()[encoded.GetLength() - 1] != '\n')
        encoded.Append("\r\n");
    return sink.Write(process, encoded.GetData(), encoded.GetLength());
}

LProcessResult WriteTextPart(LProcessInterface& process, LEmailMessageSink& sink,
                             const char* contentType, const char* text) {
    // The blank line after these fields ends a header block: the message's own when the text part
    // stands alone, else the part's.
    LStringLongTemplate<char> header;
    header.sprintf("Content-Type: %s; charset=\"utf-8\"\r\n"
                   "Content-Transfer-Encoding: base64\r\n\r\n",
                   contentType);
    LProcessResult result = WriteText(process, sink, header);
    return result == kLProcessDone ? WriteBase64Text(process, sink, text) : result;
}

// The last component of a path, at most 259 bytes.
std::string FileNameOf(const char* path) {
    const char* name = path;
    // A path without a slash is the name itself; one that ends in a slash gives an empty name.
    for (const char* p = path; *p; ++p)
        if (*p == '/')
            name = p + 1;
    return CutAtCharacter(name, kLFixedBufferSize - 1);
}

// A quoted parameter value: quotes and backslashes escaped.
std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

// Content-Type with the file name for older readers: the name itself when it is
// ASCII, else encoded words inside the quotes.
std::string AttachmentTypeHeader(const char* type, const std::string& name) {
    FoldedHeader header("Content-Type");
    header.Add(type).Join(";");
    if (IsPlainText(name.c_str()))
        return header.Add("name=" + Quoted(name)).Text();
    // The first word shares its line with the 6 characters of name=", so its limit is 75 - 6 = 69.
    // words[0] exists, because a name that is not plain has at least one byte.
    std::vector<std::string> words = EncodedWords(name.c_str(), kMaxEncodedWord - 6);
    header.Add("name=\"" + words[0]);
    for (size_t i = 1; i < words.size(); ++i)
        header.Add(words[i]);
    return header.Join("\"").Text();
}

// Content-Disposition with the file name: quoted when it is short ASCII, else in
// RFC 2231 form ("filename*0*=utf-8''%E8...") in sections that each end at a whole
// character and fit their line.
std::string AttachmentDispositionHeader(const std::string& name) {
    FoldedHeader header("Content-Disposition");
    header.Add("attachment").Join(";");
    bool plain = IsPlainText(name.c_str());
    for (char c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            plain = false;
    // The blank and "filename=" take 1 + 9 places, which leaves 68 for the quoted value: 66
    // characters of name when nothing needs escaping. A longer ASCII name, or one with control
    // characters, goes on to the sectioned form.
    if (plain && 1 + 9 + Quoted(name).size() <= kMaxHeaderLine)
        return header.Add("filename=" + Quoted(name)).Text();
    constexpr size_t kSectionLength = kMaxHeaderLine - 20; // " filename*NN*=" and ";"
    // The charset prefix stands in the first section alone and counts towards its length. With
    // 3-byte characters at 9 places each, the first section takes 5 (7 + 45 of 58) and a later one
    // 6.
    std::vector<std::string> sections(1, "utf-8''");
    const unsigned char* p = reinterpret_cast<const unsigned char*>(name.c_str());
    while (*p) {
        size_t n = Utf8SequenceLength(*p);
        std::string encoded;
        for (size_t i = 0; i < n && *p; ++i, ++p) {
            unsigned char c = *p;
            // The test for c < 0x80 keeps isalnum away from bytes whose class depends on the
            // locale. The apostrophe, * and % are not in the list because they are syntax in this
            // form, so they are percent-encoded.
            if (c < 0x80 && (isalnum(c) || strchr("!#$&+-.^_`|~", c))) {
                encoded += static_cast<char>(c);
            } else {
                char hex[4];
                snprintf(hex, sizeof hex, "%%%02X", c);
                encoded += hex;
            }
        }
        if (sections.back().size() + encoded.size() > kSectionLength)
            sections.emplace_back();
        sections.back() += encoded;
    }
    for (size_t i = 0; i < sections.size(); ++i) {
        char attribute[32];
        snprintf(attribute, sizeof attribute, "filename*%zu*=", i);
        header.Add(attribute + sections[i]);
        if (i + 1 < sections.size())
            header.Join(";");
    }
    return header.Text();
}

// Goes by the extension after the last dot, ignoring case; no dot or another extension gives the
// general binary type.
const char* AttachmentType(const char* path) {
    const char* dot = strrchr(path, '.');
    if (dot && strcasecmp(dot, ".wav") == 0)
        return "audio/wav";
    if (dot && strcasecmp(dot, ".mp3") == 0)
        return "audio/mpeg";
    if (dot && strcasecmp(dot, ".pdf") == 0)
        return "application/pdf";
    return "application/octet-stream";
}

// "<32 random hexadecimal digits@domain>", the domain taken from the sender, else the
// host's name.
std::string MessageId(const LEmailMessage& message) {
    unsigned char random[kMessageIdRandomBytes] = {};
    size_t filled = 0;
    // getrandom may be interrupted or return fewer bytes than asked for, so the remainder is
    // requested again.
    while (filled < sizeof random) {
        ssize_t n = getrandom(random + filled, sizeof random - filled, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        filled += static_cast<size_t>(n);
    }
    std::string id = "<";
    for (unsigned char byte : random) {
        char hex[3];
        snprintf(hex, sizeof hex, "%02x", byte);
        id += hex;
    }
    const char* at = strrchr(message.from, '@');
    std::string domain = at && at[1] ? at + 1 : "";
    if (domain.empty()) {
        // The zeroed buffer and the size less one keep the name terminated even if gethostname
        // cuts it.
        char host[kLFixedBufferSize] = {};
        if (gethostname(host, sizeof host - 1) == 0 && host[0])
            domain = host;
        else
            domain = "localhost";
    }
    return id + "@" + domain + ">";
}

LProcessResult WriteHeaders(LProcessInterface& process, LEmailMessageSink& sink,
                            const LEmailMessage& message) {
    char date[kLFixedBufferSize];
    LEmailFormatDate(date, LClockGetTime());
    std::string headers = "MIME-Version: 1.0\r\n";
    // Without a from address the mail tool writes its own From line.
    if (message.from[0])
        headers += FoldedHeader("From").Add(message.from).Text();
    FoldedHeader to("To");
    // Next is called in the body, not in the loop head, so that a comma is joined only when
    // another address follows.
    for (LEmailAddressListIterator it(message.recipients); it.GetAddress()[0];) {
        to.Add(it.GetAddress());
        if (it.Next() && it.GetAddress()[0])
            to.Join(",");
    }
    headers += to.Text();
    FoldedHeader subject("Subject");
    std::string text = CutAtCharacter(message.subject, kLFixedBufferSize - 1);
    if (IsPlainText(text.c_str())) {
        // Folding may only put a line break before a blank.
        size_t start = 0;
        // Splits at single blanks: "a  b" gives "a", an empty piece and "b". Add puts a blank
        // before each, so both blanks survive.
        for (size_t blank; (blank = text.find(' ', start)) != std::string::npos; start = blank + 1)
            subject.Add(text.substr(start, blank - start));
        subject.Add(text.substr(start));
    } else {
        // "Subject: " takes 9 of the line's 78 characters, which leaves 69 for the first word.
        for (const std::string& word : EncodedWords(text.c_str(), kMaxHeaderLine - 9))
            subject.Add(word);
    }
    headers += subject.Text();
    headers += "Date: " + std::string(date) + "\r\n";
    headers += "Message-ID: " + MessageId(message) + "\r\n";
    headers += kMailerLine;
    // The block goes out without a closing blank line, because the Content-Type field written next
    // still belongs to it.
    return sink.Write(process, headers.data(), headers.size());
}

} // namespace

// The first problem found is reported through process and ends the check. An empty from address
// passes, since WriteHeaders then leaves out the From field.
bool LEmailCheckMessageHeaders(LProcessInterface& process, const LEmailMessage& message) {
    if (!LEmail::ValidateAddress(message.recipients)) {
        process.SetErrorF("以下の送信先の電子メールアドレスが無効です：: %s", message.recipients);
        return false;
    }
    if (message.from[0] && !LEmail::ValidateAddressSingle(message.from)) {
        process.SetErrorF("送信元の電子メールアドレスが無効です: %s", message.from);
        return false;
    }
    // A plain subject goes into the header as it is, so a line break in it would end the field and
    // start another.
    if (LEmailHasControlCharacters(message.subject)) {
        process.SetError(
            "電子メールの件名に改行または制御文字が含まれているため、送信できません。");
        return false;
    }
    for (int i = 0; i < message.attachmentCount; ++i) {
        if (LEmailHasControlCharacters(message.attachments[i])) {
            process.SetError(
                "添付ファイルの名前に改行または制御文字が含まれているため、送信できません。");
            return false;
        }
    }
    return true;
}

bool LEmailCheckAttachments(LProcessInterface& process, const LEmailMessage& message) {
    for (int i = 0; i < message.attachmentCount; ++i) {
        const char* path = message.attachments[i];
        // Opening tests the read permission, and S_ISREG turns away directories, which can be
        // opened for reading as well. A file can still change afterwards, so LEmailWriteFileBase64
        // reports failures of its own.
        int descriptor = open(path, O_RDONLY | O_CLOEXEC);
        struct stat info;
        bool ok = descriptor >= 0 && fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode);
        if (descriptor >= 0)
            close(descriptor);
        if (!ok) {
            process.SetErrorF("添付ファイル「%s」を読み込めません。", path);
            return false;
        }
    }
    return true;
}

void LRFC2047Encode(LStringLongTemplate<char>& out, const char* text) {
    out.Empty();
    if (IsPlainText(text)) {
        out = text;
        return;
    }
    std::string result;
    for (const std::string& word : EncodedWords(text, kMaxEncodedWord)) {
        // Readers drop the folding between neighbouring encoded words, so the text joins up again
        // without an added blank.
        result += result.empty() ? "" : "\r\n ";
        result += word;
    }
    out = result.c_str();
}

void LEmailChooseBoundary(char* out, const char* format, const char* body) {
    // Puts the numbers from 0 to 99 into format, which must take one int, and stops at the first
    // result that does not occur in body.
    for (int n = 0; n < 100; ++n) {
        snprintf(out, kLFixedBufferSize, format, n);
        if (!strstr(body, out))
            return;
    }
}

void LEmailFormatDate(char* out, time_t t) {
    struct tm local;
    localtime_r(&t, &local);
    // Minutes east of UTC. The sign is split off so that / and % work on a positive number: 19800
    // seconds are 330 minutes and give +0530, while -12600 seconds are -210 minutes and give
    // -0330.
    long offset = local.tm_gmtoff / 60;
    char sign = offset >= 0 ? '+' : '-';
    if (offset < 0)
        offset = -offset;
    snprintf(out, kLFixedBufferSize, "%s, %.2d %s %.4d %.2d:%.2d:%.2d %c%.2ld%.2ld",
             LDateTime::szWeekDays[local.tm_wday], local.tm_mday, LDateTime::szMonths[local.tm_mon],
             local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec, sign, offset / 60,
             offset % 60);
}

// Writes the base64 lines alone; the caller writes the part's headers and boundaries. An empty
// file writes nothing and succeeds.
LProcessResult LEmailWriteFileBase64(LProcessInterface& process, LEmailMessageSink& sink,
                                     const char* path, double progressStart, double progressSpan) {
    int descriptor = open(path, O_RDONLY | O_CLOEXEC);
    struct stat info;
    if (descriptor < 0 || fstat(descriptor, &info) != 0) {
        if (descriptor >= 0)
            close(descriptor);
        process.SetErrorF("添付ファイル「%s」を読み込めません。", path);
        return kLProcessFailed;
    }
    // The result is not examined: a lock that cannot be had delays the sending but does not end
    // it.
    flocktimed(descriptor, LOCK_SH, kFileLockTimeoutMs);
    process.SetProgress(progressStart);
    std::string block(kBase64BlockBytes, '\0');
    LStringLongTemplate<char> encoded;
    // At least 1, so that the progress division has no zero divisor.
    long long total = info.st_size > 0 ? info.st_size : 1;
    long long done = 0;
    auto lastReport = std::chrono::steady_clock::now();
    LProcessResult result = kLProcessDone;
    for (;;) {
        if (process.IsToStop()) {
            result = kLProcessStopped;
            break;
        }
        size_t filled = 0;
        // read may return less than asked for, so the block is filled before it is encoded: a
        // short block in mid-file would put padding inside the base64 text.
        while (filled < block.size()) {
            ssize_t got = read(descriptor, block.data() + filled, block.size() - filled);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0) {
                if (got < 0)
                    result = kLProcessFailed;
                break;
            }
            filled += static_cast<size_t>(got);
        }
        // A read error leaves the inner loop with result set to kLProcessFailed; it is reported
        // here, ahead of the encoding, so no partial block is sent.
        if (result != kLProcessDone) {
            process.SetErrorF("添付ファイル「%s」を読み込めません。", path);
            break;
        }
        if (filled == 0)
            break;
        LBase64Encode(block.data(), filled, encoded, 0);
        // Relies on the encoder to end full 57-byte lines itself; a shorter last line gets its
        // break here. A file of 100 bytes leaves 43 over, so one is added.
        if (filled % 57 != 0)
            encoded.Append("\r\n");
        result = sink.Write(process, encoded.GetData(), encoded.GetLength());
        if (result != kLProcessDone)
            break;
        done += static_cast<long long>(filled);
        auto now = std::chrono::steady_clock::now();
        if (now - lastReport >= std::chrono::milliseconds(kProgressIntervalMs)) {
            lastReport = now;
            process.SetProgress(progressStart + progressSpan * static_cast<double>(done) /
                                                    static_cast<double>(total));
        }
        // A block that was not filled means the end of the file. A file of exactly 58368 bytes
        // ends at the empty read above instead.
        if (filled < block.size())
            break;
    }
    // Stop, failure and success all leave the loop by break, so the descriptor is closed in each
    // case.
    close(descriptor);
    return result;
}

LProcessResult LEmailWriteMessage(LProcessInterface& process, LEmailMessageSink& sink,
                                  const LEmailMessage& message) {
    process.SetProgress(0.2);
    process.SetStatus("メッセージを送っています", 1);
    LProcessResult result = WriteHeaders(process, sink, message);
    if (result != kLProcessDone)
        return result;
    // A null or empty HTML body counts as none. textBody must not be null, since its length is
    // taken in both layouts.
    bool hasHTML = message.htmlBody && message.htmlBody[0];
    // A text part alone.
    if (message.attachmentCount == 0 && !hasHTML)
        return WriteTextPart(process, sink, "text/plain", message.textBody);
    // The mixed container, with the text or the alternative of text and HTML first.
    char mixed[kLFixedBufferSize];
    // The container is also used for HTML without attachments; the attachment loop then does not
    // run.
    LEmailChooseBoundary(mixed, kLEmailMixedBoundaryFormat, message.textBody);
    LStringLongTemplate<char> line;
    line.sprintf("Content-Type: multipart/mixed; boundary=%s\r\n\r\n--%s\r\n", mixed, mixed);
    if ((result = WriteText(process, sink, line)) != kLProcessDone)
        return result;
    if (hasHTML) {
        char alternative[kLFixedBufferSize];
        LEmailChooseBoundary(alternative, kLEmailAlternativeBoundaryFormat, message.textBody);
        line.sprintf("Content-Type: multipart/alternative; boundary=%s\r\n\r\n--%s\r\n",
                     alternative, alternative);
        // Text goes before HTML because mail readers show the last alternative they can handle.
        if ((result = WriteText(process, sink, line)) != kLProcessDone ||
            (result = WriteTextPart(process, sink, "text/plain", message.textBody)) !=
                kLProcessDone)
            return result;
        line.sprintf("\r\n--%s\r\n", alternative);
        if ((result = WriteText(process, sink, line)) != kLProcessDone ||
            (result = WriteTextPart(process, sink, "text/html", message.htmlBody)) != kLProcessDone)
            return result;
        // The trailing dashes close the inner container; the outer one stays open for the
        // attachments.
        line.sprintf("\r\n--%s--\r\n", alternative);
        if ((result = WriteText(process, sink, line)) != kLProcessDone)
            return result;
        process.SetProgress(0.25);
    } else if ((result = WriteTextPart(process, sink, "text/plain", message.textBody)) !=
               kLProcessDone) {
        return result;
    }
    // The attachments.
    process.SetProgress(0.3);
    process.SetStatus("添付を送信中", 1);
    int n = message.attachmentCount;
    for (int j = 0; j < n; ++j) {
        const char* path = message.attachments[j];
        std::string name = FileNameOf(path);
        // The disposition field ends its own line, so the last line break here makes the blank
        // line that ends the part's headers.
        std::string part = "\r\n--" + std::string(mixed) + "\r\n" +
                           AttachmentTypeHeader(AttachmentType(path), name) +
                           "Content-Transfer-Encoding: base64\r\n" +
                           AttachmentDispositionHeader(name) + "\r\n";
        if ((result = sink.Write(process, part.data(), part.size())) != kLProcessDone)
            return result;
        // The attachments share the progress from 0.3 to 0.9: three of them start at 0.3, 0.5 and
        // 0.7 with a span of 0.2 each. 0.6 * j is worked out first, so the division by n is not an
        // integer one.
        result = LEmailWriteFileBase64(process, sink, path, 0.3 + 0.6 * j / n, 0.6 / n);
        if (result != kLProcessDone)
            return result;
    }
    // Closes the outer container; without the trailing dashes a reader would expect another part.
    line.sprintf("\r\n--%s--\r\n", mixed);
    return WriteText(process, sink, line);
}
