/*
 * Carries a request's cookies and headers and sends its answer. Composed text gathers in an output
 * buffer, and Flush hands it to Transmit, which writes to the socket or, while the form holds a
 * composing slot, keeps it in memory until SendKept. In a chunked body the buffer reserves room
 * for each chunk's frame ahead of its bytes, so frame and bytes leave together. A failed send sets
 * m_bSendFailed, and later writes then do nothing until Reset.
 */
#include "llib/web/LWebletForm.h"

#include "llib/gen/LCharsets.h"
#include "llib/gen/LEscape.h"
#include "llib/gen/LPrintf.h"
#include "llib/net/LSSLSocket.h"

#include <sys/socket.h>
#include <sys/uio.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <strings.h>
#include <utility>

namespace {

// Shared by the whole process and null until set. Only the pointer is atomic; nothing here owns or
// frees the object.
std::atomic<LWebletSessionSteps*> gpSessionSteps{nullptr};

// Pages and downloads: the length plus 60 s, as the writers of the pages expect.
constexpr unsigned kWriteTimeoutBaseMs = 60000;

// One millisecond a byte: 40,000 bytes give 100,000 ms. The sum is made in a wider type, and the
// cap stays one below kLWaitForever so that a huge length does not turn into a wait without end.
unsigned WriteTimeout(size_t length) {
    const unsigned long long total = kWriteTimeoutBaseMs + static_cast<unsigned long long>(length);
    return total >= kLWaitForever ? kLWaitForever - 1 : static_cast<unsigned>(total);
}

// Most answers fit the socket's buffer: one send without the stop test's poll, the
// rest through the sliced wait.
bool SendAll(LProcessInterface& process, LSSLSocketTCP& socket, const char* bytes, size_t length,
             unsigned timeoutMs) {
    // Bytes may go straight to the descriptor only without a TLS session, which would have to
    // encrypt them first.
    if (!socket.HasSession() && socket.GetDescriptor() >= 0) {
        // MSG_NOSIGNAL turns a connection closed by the peer into an error code, where SIGPIPE
        // could end the process.
        const ssize_t sent =
            send(socket.GetDescriptor(), bytes, length, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent > 0) {
            bytes += sent;
            length -= static_cast<size_t>(sent);
        } else if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
            return false;
        }
        if (length == 0)
            return true;
    }
    // Reached with what the first send left over, or with everything when the socket was not ready
    // or carries TLS.
    return ProcessSend(process, socket, bytes, length, timeoutMs) == kLProcessDone;
}

// A chunk's size line has eight hex digits, so no chunk is larger than this.
constexpr size_t kLargestChunk = 0xFFFFFFFF;

// "\r\n", the size in eight hex digits, "\r\n": the frame before each chunk's bytes.
void WriteChunkFrame(char* frame, size_t size) {
    // The width is fixed so that the frame's place can be reserved before the size is known;
    // leading zeros are allowed. 0x1a2b gives "00001a2b", the first digit from a shift of 28 and
    // the last from 0.
    static constexpr char kHex[] = "0123456789abcdef";
    frame[0] = '\r';
    frame[1] = '\n';
    for (int digit = 0; digit < 8; ++digit)
        frame[2 + digit] = kHex[(size >> (28 - 4 * digit)) & 0xF];
    frame[10] = '\r';
    frame[11] = '\n';
}

} // namespace

void LWebletSetSessionSteps(LWebletSessionSteps* steps) {
    gpSessionSteps.store(steps);
}

LWebletSessionSteps* LWebletGetSessionSteps() {
    return gpSessionSteps.load();
}

// Splits at ";" and then at the first "=": "a=1; b" sets a to "1" and b to an empty text, and
// "k=a=b" sets k to "a=b". A null text counts as empty.
void LWebletCookieData::LoadCookieData(const char* text) {
    const char* p = text ? text : "";
    while (*p) {
        while (*p == ' ' || *p == '\t')
            ++p;
        const char* name = p;
        while (*p && *p != '=' && *p != ';')
            ++p;
        size_t nameLength = static_cast<size_t>(p - name);
        while (nameLength > 0 && (name[nameLength - 1] == ' ' || name[nameLength - 1] == '\t'))
            --nameLength;
        const char* value = p;
        size_t valueLength = 0;
        if (*p == '=') {
            value = ++p;
            while (*p && *p != ';')
                ++p;
            valueLength = static_cast<size_t>(p - value);
        }
        // Stepped over before the tests below, so that a skipped cookie still moves the loop
        // forward.
        if (*p == ';')
            ++p;
        // A name too long is dropped, not cut, because a cut one could pass for another cookie.
        if (nameLength == 0 || nameLength >= kLFixedBufferSize)
            continue;
        char nameText[kLFixedBufferSize];
        memcpy(nameText, name, nameLength);
        nameText[nameLength] = 0;
        // At most 259 bytes of the raw value, then of the decoded one, each on a whole
        // character.
        char raw[kLFixedBufferSize];
        LCharsetsCopyCut(raw, sizeof raw, value, valueLength);
        char decoded[kLFixedBufferSize];
        // One byte is held back for the terminator set after decoding.
        LFixedLengthStringWriterTemplate<char> writer(decoded, sizeof decoded - 1);
        LURIDecodeToWriterDirect(writer, raw);
        decoded[LCharsetsUTF8CompleteLength(decoded, writer.GetLength())] = 0;
        SetString(nameText, decoded);
    }
}

// Searches from the end, so the last of several headers with one name wins. Names are compared
// without regard to case.
const char* LWebletHeaders::Get(const char* name, const char* defaultText) const {
    for (size_t i = m_count; i-- > 0;)
        if (strcasecmp(m_items[i].pName, name) == 0)
            return m_items[i].pValue;
    return defaultText;
}

size_t LWebletHeaders::Count(const char* name) const {
    size_t count = 0;
    for (size_t i = 0; i < m_count; ++i)
        count += strcasecmp(m_items[i].pName, name) == 0;
    return count;
}

// Only the pointers are stored, so both texts must outlive the entry. False when the table is
// full, and the header is then not recorded.
bool LWebletHeaders::Add(const char* name, const char* value) {
    if (m_count == kMaxCount)
        return false;
    m_items[m_count++] = {name, value};
    return true;
}

LWebletForm::~LWebletForm() = default;

// out needs 16 bytes: four numbers of up to three digits, three dots and the terminator.
void LWebletForm::GetClientAddressText(char* out) const {
    tplsnprintf(out, 16, "%d.%d.%d.%d", ipAddress[0], ipAddress[1], ipAddress[2], ipAddress[3]);
}

bool LWebletForm::Write(const void* bytes, size_t length) {
    if (m_bSendFailed)
        return false;
    // Counts the bytes as composed, before they are sent; chunk frames are not included.
    m_bytesWritten += length;
    if (m_pCopy)
        m_pCopy->append(static_cast<const char*>(bytes), length);
    if (!m_pOutput)
        return SendRaw(bytes, length, WriteTimeout(length));
    const char* next = static_cast<const char*>(bytes);
    while (length > 0) {
        // A full buffer is sent only when more bytes follow. With 1000 bytes free, a text of 1500
        // fills them, and the next turn flushes and takes the other 500.
        if (m_outputLength == kOutputBufferSize && !Flush())
            return false;
        // A piece larger than the whole buffer goes straight out.
        if (m_outputLength == 0 && length >= kOutputBufferSize)
            return SendRaw(next, length, WriteTimeout(length));
        // In a chunked body the length is never 0, as the reserved frame counts, so large texts
        // pass through here a buffer at a time.
        const size_t room = kOutputBufferSize - m_outputLength;
        const size_t piece = length < room ? length : room;
        memcpy(m_pOutput + m_outputLength, next, piece);
        m_outputLength += piece;
        next += piece;
        length -= piece;
    }
    return true;
}

bool LWebletForm::WriteShared(std::shared_ptr<const std::string> text) {
    // Texts that fit the buffer, and answers not kept, go the usual way.
    const size_t length = text ? text->size() : 0;
    // A copy needs the bytes appended, and without keeping there is nothing to save by sharing, so
    // these cases take the ordinary path.
    if (!m_bKeeping || m_pCopy || !m_pOutput || length < kOutputBufferSize)
        return Write(text ? text->data() : nullptr, length);
    // Text written earlier must reach m_kept first, since the shared piece is placed by the size
    // of m_kept.
    if (!Flush())
        return false;
    m_bytesWritten += length;
    // Its own chunk, as SendRaw sends a large piece; the buffer's frame is reserved again.
    if (m_bChunked && !TransmitChunkFrame(length))
        return false;
    // Too large an answer may have left the gate meanwhile: then it streams.
    if (!m_bKeeping) {
        if (!Transmit(text->data(), length, WriteTimeout(length)))
            m_bSendFailed = true;
        return !m_bSendFailed;
    }
    // at is the number of kept bytes that go out before this text, and the shared pointer keeps
    // the text alive until it is sent. Its size does not count towards kMaxKeptBytes.
    m_keptShared.push_back({m_kept.size(), std::move(text)});
    return true;
}

bool LWebletForm::SendBuffered(size_t length) {
    if (length > 0 && !Transmit(m_pOutput, length, WriteTimeout(length)))
        m_bSendFailed = true;
    return !m_bSendFailed;
}

// Takes bytes that are already framed. It does not record a failure of its own direct send; the
// callers set m_bSendFailed when it returns false.
bool LWebletForm::Transmit(const char* bytes, size_t length, unsigned timeoutMs) {
    if (m_bKeeping) {
        if (m_kept.size() + length <= kMaxKeptBytes) {
            m_kept.insert(m_kept.end(), bytes, bytes + length);
            return true;
        }
        // Too large to keep: the slot goes, and the answer streams from here.
        LeaveComposing();
        // LeaveComposing has just sent the kept bytes, so these follow them in order; if that
        // failed, they must not go out after a gap.
        if (m_bSendFailed)
            return false;
    }
    return pSocket && pProcess && SendAll(*pProcess, *pSocket, bytes, length, timeoutMs);
}

// After true, output is kept in memory and the slot has to be given back; m_pGate remembers that
// it is held.
bool LWebletForm::EnterComposing(LWebletComposingGate& gate) {
    if (!pProcess || !gate.Enter(m_gateWaiter, *pProcess))
        return false;
    m_pGate = &gate;
    m_bKeeping = true;
    return true;
}

void LWebletForm::ReleaseComposingSlot() {
    if (LWebletComposingGate* gate = m_pGate) {
        // Cleared before Leave, so calling this again does nothing and one Enter is matched by one
        // Leave.
        m_pGate = nullptr;
        gate->Leave();
    }
}

// Without kept output it only reports whether sending has failed so far. It does not give up the
// slot itself.
bool LWebletForm::SendKept() {
    if (!m_bKeeping)
        return !m_bSendFailed;
    m_bKeeping = false;
    if (!m_bSendFailed && !SendKeptPieces())
        m_bSendFailed = true;
    DropKept();
    return !m_bSendFailed;
}

void LWebletForm::LeaveComposing() {
    // The slot goes first: a client that reads slowly would otherwise hold it for the whole send.
    ReleaseComposingSlot();
    SendKept();
}

// Puts kept bytes and shared texts back in order. With 500 kept bytes and two shared texts both at
// 200, the pieces are bytes 0 to 200, the two texts, then bytes 200 to 500.
bool LWebletForm::SendKeptPieces() {
    if (m_kept.empty() && m_keptShared.empty())
        return true;
    if (!pSocket || !pProcess)
        return false;
    std::vector<iovec> pieces;
    pieces.reserve(2 * m_keptShared.size() + 1);
    size_t from = 0;
    for (const SharedPiece& piece : m_keptShared) {
        if (piece.at > from)
            pieces.push_back({m_kept.data() + from, piece.at - from});
        // iovec has no const pointer; the sends only read the text.
        pieces.push_back({const_cast<char*>(piece.text->data()), piece.text->size()});
        from = piece.at;
    }
    if (m_kept.size() > from)
        pieces.push_back({m_kept.data() + from, m_kept.size() - from});
    // A plain socket takes as much as it can of all of them at once; the rest, and a TLS
    // connection's, go piece by piece.
    size_t sent = 0;
    if (!pSocket->HasSession() && pSocket->GetDescriptor() >= 0 && pieces.size() > 1) {
        msghdr message{};
        message.msg_iov = pieces.data();
        // The kernel refuses more than IOV_MAX pieces in a call; those beyond it go out in the
        // loop below.
        message.msg_iovlen = std::min<size_t>(pieces.size(), IOV_MAX);
        const ssize_t done =
            sendmsg(pSocket->GetDescriptor(), &message, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (done < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            return false;
        sent = done > 0 ? static_cast<size_t>(done) : 0;
    }
    for (const iovec& piece : pieces) {
        // Passes over what sendmsg took. With pieces of 200, 5000 and 300 bytes and 1200 sent, the
        // first is skipped, the second goes on from byte 1000 and the third goes whole.
        const size_t skip = std::min(sent, piece.iov_len);
        sent -= skip;
        const size_t rest = piece.iov_len - skip;
        if (rest > 0 &&
            !SendAll(*pProcess, *pSocket, static_cast<const char*>(piece.iov_base) + skip, rest,
                     WriteTimeout(rest)))
            return false;
    }
    return true;
}

void LWebletForm::DropKept() {
    m_bKeeping = false;
    m_kept.clear();
    m_keptShared.clear();
    // The connection's thread keeps room for ordinary pages, not for a rare large one.
    if (m_kept.capacity() > kKeptRoomRetained)
        std::vector<char>().swap(m_kept);
}

bool LWebletForm::Flush() {
    if (m_bSendFailed)
        return false;
    if (m_bChunked)
        return FlushChunk(false);
    const size_t length = m_outputLength;
    // Emptied before sending, so a failed send does not leave the same bytes to go out again.
    m_outputLength = 0;
    return SendBuffered(length);
}

// To be called when the buffer ends with the head's empty line; on false nothing has changed. With
// 200 bytes buffered, the 12-byte frame starts at 198 and the body at 210.
bool LWebletForm::BeginChunkedBody() {
    if (!m_pOutput || m_bChunked || m_outputLength < 4 ||
        memcmp(m_pOutput + m_outputLength - 4, "\r\n\r\n", 4) != 0 ||
        m_outputLength - 2 + kChunkFrameSize > kOutputBufferSize)
        return false;
    // The frame starts on the head's empty line and writes it again.
    m_chunkStart = m_outputLength - 2;
    m_outputLength = m_chunkStart + kChunkFrameSize;
    m_bChunked = true;
    return true;
}

bool LWebletForm::FlushChunk(bool last) {
    const size_t body = m_outputLength - m_chunkStart - kChunkFrameSize;
    // Without body bytes the frame is left out, since a chunk of size 0 would end the body. A head
    // waiting in the buffer then goes without its empty line, which the next frame or the last
    // chunk supplies.
    size_t end = m_chunkStart;
    if (body > 0) {
        WriteChunkFrame(m_pOutput + m_chunkStart, body);
        end = m_outputLength;
    }
    // The first line break closes the chunk before it; the rest is the chunk of size 0 and the
    // empty line after it.
    static constexpr char kLastChunk[] = "\r\n0\r\n\r\n";
    constexpr size_t kLastChunkSize = sizeof kLastChunk - 1;
    const bool lastFits = last && end + kLastChunkSize <= kOutputBufferSize;
    if (lastFits) {
        memcpy(m_pOutput + end, kLastChunk, kLastChunkSize);
        end += kLastChunkSize;
    }
    // Set up for the next chunk before the send. The bytes themselves stay in place, and end still
    // tells how many to send.
    m_chunkStart = 0;
    m_outputLength = last ? 0 : kChunkFrameSize;
    m_bChunked = !last;
    if (!SendBuffered(end))
        return false;
    if (last && !lastFits && !Transmit(kLastChunk, kLastChunkSize, WriteTimeout(kLastChunkSize)))
        m_bSendFailed = true;
    return !m_bSendFailed;
}

// The client knows the body is complete only by the last chunk, so a chunked answer has to end
// here; any other is just flushed.
bool LWebletForm::EndChunkedBody() {
    if (m_bSendFailed)
        return false;
    return m_bChunked ? FlushChunk(true) : Flush();
}

// Counts and copies as Write does but goes past the buffer, with the caller's own time limit.
bool LWebletForm::SendNow(const void* bytes, size_t length, unsigned timeoutMs) {
    m_bytesWritten += length;
    if (m_pCopy)
        m_pCopy->append(static_cast<const char*>(bytes), length);
    return SendRaw(bytes, length, timeoutMs);
}

size_t LWebletForm::PrintArgs(const char* format, const LPrintfArg* args, size_t count) {
    if (m_bSendFailed)
        return 0;
    if (m_pOutput) {
        // Straight into the buffer; what does not fit goes after a flush, and a text
        // larger than the whole buffer is formatted apart.
        for (int attempt = 0; attempt < 2; ++attempt) {
            // m_outputLength moves only when the whole text fitted, so a cut attempt leaves
            // nothing behind and the second one formats it all again from args.
            const size_t start = m_outputLength;
            LFixedLengthStringWriterTemplate<char> writer(m_pOutput, kOutputBufferSize, start);
            tplprintf(writer, format, args, count);
            if (!writer.WasCut()) {
                m_outputLength = writer.GetLength();
                if (m_pCopy)
                    m_pCopy->append(m_pOutput + start, m_outputLength - start);
                m_bytesWritten += m_outputLength - start;
                return m_outputLength - start;
            }
            // Starting at 0 the text had the whole buffer and still did not fit, so another flush
            // would not help.
            if (start == 0 || !Flush())
                break;
        }
        if (m_bSendFailed)
            return 0;
    }
    LStringLongTemplate<char> text;
    LUTF8EncodeWriter writer(text);
    tplprintf(writer, format, args, count);
    const size_t length = writer.GetLength();
    writer.Terminate();
    Write(text.c_str(), length);
    return length;
}

// The caller may write up to room bytes at the returned place and then calls CommitOutput, with no
// other output between. After a failed send the room is 0.
char* LWebletForm::GetOutputRoom(size_t& room) {
    room = m_pOutput && !m_bSendFailed ? kOutputBufferSize - m_outputLength : 0;
    return m_pOutput ? m_pOutput + m_outputLength : nullptr;
}

// length must not exceed the room given by GetOutputRoom, as it is not checked here.
void LWebletForm::CommitOutput(size_t length) {
    if (m_pCopy)
        m_pCopy->append(m_pOutput + m_outputLength, length);
    m_outputLength += length;
    m_bytesWritten += length;
}

bool LWebletForm::TransmitChunkFrame(size_t length) {
    char frame[kChunkFrameSize];
    WriteChunkFrame(frame, length);
    if (!Transmit(frame, kChunkFrameSize, WriteTimeout(kChunkFrameSize)))
        m_bSendFailed = true;
    return !m_bSendFailed;
}

bool LWebletForm::SendRaw(const void* bytes, size_t length, unsigned timeoutMs) {
    // Buffered text was written earlier, so it has to leave first.
    if (!Flush())
        return false;
    const char* next = static_cast<const char*>(bytes);
    while (length > 0 && !m_bSendFailed) {
        // In a chunked body 5,000,000,000 bytes go as 4,294,967,295 and then 705,032,705. A length
        // of 0 never enters the loop, so no chunk of size 0 ends the body early.
        const size_t piece = m_bChunked ? std::min(length, kLargestChunk) : length;
        // The buffer's frame is reserved again; this chunk gets its own.
        if (m_bChunked && !TransmitChunkFrame(piece))
            return false;
        if (!Transmit(next, piece, timeoutMs))
            m_bSendFailed = true;
        next += piece;
        length -= piece;
    }
    return !m_bSendFailed;
}

// Readies the form for another request. A new member that belongs to one request has to be cleared
// here too, or its value carries over into the next. Text still in the buffer is dropped, not
// sent.
void LWebletForm::Reset() {
    parameters.Clear();
    bParameterHadNul = false;
    cookies.Clear();
    headers.Clear();
    szScriptPath[0] = 0;
    pSession = nullptr;
    bKeepAlive = false;
    bKeepAliveAllowed = false;
    bHTTP11 = false;
    bMobile = false;
    bPost = false;
    strAnswerHeaders.Empty();
    strBody.Empty();
    m_outputLength = 0;
    m_chunkStart = 0;
    m_bChunked = false;
    m_bytesWritten = 0;
    m_bSendFailed = false;
    m_pCopy = nullptr;
    m_afterAnswer = nullptr;
    // An answer not sent by now is dropped; a slot is never kept past its request.
    ReleaseComposingSlot();
    DropKept();
}
