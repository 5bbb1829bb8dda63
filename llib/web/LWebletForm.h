#pragma once
// One HTTP request as the connection thread hands it to a script: its parameters,
// cookies and headers, the client, the session, and the connection the answer goes to.
// Scripts write their answer with wfprintf (LWebletScripts.h) into the form's output
// buffer of 64 KiB, which goes out when full and when the script returns. While the script
// holds a slot of the server's composing gate, what would go out is kept in memory
// instead and leaves once the slot is free again, so that a slow client never holds one.

#include "llib/gen/LHashTable.h"
#include "llib/gen/LPrintfArg.h"
#include "llib/gen/LProcessInterface.h"
#include "llib/gen/LString.h"
#include "llib/web/LWebletComposingGate.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class LSSLSocketTCP;
class LWebletForm;
// The session of a request; the session store defines it.
class LWebletSessionDataFileBased;

// Cookies of the "Cookie" header, values URL-decoded and cut to 259 bytes on a whole
// character; a repeated name keeps the later value.
class LWebletCookieData : public LHashTableTemplate<char> {
public:
    void LoadCookieData(const char* text);
};

// The request's header lines: names compared ignoring case (as HTTP has them), a name
// sent twice answers its later value. At most kMaxCount lines.
class LWebletHeaders {
public:
    static constexpr size_t kMaxCount = 64;

    // The value, or defaultText when the header was not sent.
    const char* Get(const char* name, const char* defaultText = "") const;
    // How often the header was sent.
    size_t Count(const char* name) const;
    size_t GetCount() const { return m_count; }
    const char* GetName(size_t i) const { return m_items[i].pName; }
    const char* GetValue(size_t i) const { return m_items[i].pValue; }

    void Clear() { m_count = 0; }
    // Keeps the pointers, which must outlive the request; false when full.
    bool Add(const char* name, const char* value);

private:
    struct Item {
        const char* pName;
        const char* pValue;
    };
    Item m_items[kMaxCount] = {};
    size_t m_count = 0;
};

// What the connection thread asks of the session store. Until one is installed
// (LWebletSetSessionSteps) a script gets no session.
class LWebletSessionSteps {
public:
    virtual ~LWebletSessionSteps() = default;
    // Loads the session named by the id into form.pSession; false when the id names no
    // valid session (form.pSession then stays null).
    virtual bool LoadSession(LWebletForm& form, const char* id) = 0;
    // After the request: writes the session back when it changed and frees it.
    virtual void FlushSession(LWebletForm& form) = 0;
    // Whether a script that changes stored data may run for this request (the
    // session's token and the origin).
    virtual bool IsChangeAllowed(const LWebletForm&) { return true; }
};

// Installs the session store for every connection (null removes it); the store must
// live while a web server runs.
void LWebletSetSessionSteps(LWebletSessionSteps* steps);
LWebletSessionSteps* LWebletGetSessionSteps();

class LWebletForm {
public:
    static constexpr size_t kOutputBufferSize = 65536;
    // An answer kept while composing that grows beyond this leaves the gate and streams.
    static constexpr size_t kMaxKeptBytes = 4u << 20;

    LWebletForm() = default;
    ~LWebletForm();
    LWebletForm(const LWebletForm&) = delete;
    LWebletForm& operator=(const LWebletForm&) = delete;

    // The connection thread (for sends, time-outs and stop tests).
    LProcessInterface* pProcess = nullptr;
    // The connection; every answer is written to it.
    LSSLSocketTCP* pSocket = nullptr;
    // Query parameters, then those of the body, URL-decoded.
    LHashTableTemplate<char> parameters;
    // A parameter held an encoded NUL byte ("%00"), where its stored text ends: record keys
    // and names from such a request are refused, never taken cut.
    bool bParameterHadNul = false;
    LWebletCookieData cookies;
    LWebletHeaders headers;
    // The decoded request path without its leading "/" and without the query.
    char szScriptPath[kLFixedBufferSize] = {};
    // IPv4 address of the client, first octet first.
    uint8_t ipAddress[4] = {};
    LWebletSessionDataFileBased* pSession = nullptr;
    // Set by a script after a complete answer that lets the connection stay open.
    bool bKeepAlive = false;
    // Set by the connection before the script: the client may keep the connection (HTTP/1.1,
    // no "Connection: close") and it has not reached its number of requests. An answer
    // that does not allow it says "Connection: close".
    bool bKeepAliveAllowed = false;
    // The request was HTTP/1.1: the answer may come in chunks.
    bool bHTTP11 = false;
    // The User-Agent names a phone.
    bool bMobile = false;
    // The connection is TLS.
    bool bTLS = false;
    // The method was POST (else GET).
    bool bPost = false;
    // Header lines ("Name: value\r\n" each) that the page writing the answer puts into it.
    LStringLongTemplate<char> strAnswerHeaders;
    // The request body as received (empty without one).
    LStringLongTemplate<char> strBody;

    // Parameter lookups by exact name.
    const char* GetParm(const char* name, const char* defaultText = "") const {
        return parameters.GetParm(name, defaultText);
    }
    const char* GetHeader(const char* name, const char* defaultText = "") const {
        return headers.Get(name, defaultText);
    }
    const char* GetCookie(const char* name, const char* defaultText = "") const {
        return cookies.GetParm(name, defaultText);
    }
    // The client address in dotted form (16 bytes).
    void GetClientAddressText(char* out) const;

    // Output: bytes are buffered and sent when the buffer is full or on Flush; a failed
    // send drops everything after it (IsSendFailed tells).
    bool Write(const void* bytes, size_t length);
    // Writes text that stays unchanged while the answer lasts (a kept page's part): an answer
    // kept while composing holds it by reference, not as a copy.
    bool WriteShared(std::shared_ptr<const std::string> text);
    bool Flush();
    // Sends the buffered bytes and then these at once, with this time-out.
    bool SendNow(const void* bytes, size_t length, unsigned timeoutMs);
    // Formats into the output buffer (wfprintf); answers the formatted length.
    size_t PrintArgs(const char* format, const LPrintfArg* args, size_t count);
    // An answer of unknown length on a connection that stays open: the head is in the
    // buffer, ending with its empty line; what follows is sent in chunks. False (nothing
    // changed) when the head has left the buffer already.
    bool BeginChunkedBody();
    // Sends what is left and the last chunk (nothing when the body is not chunked).
    bool EndChunkedBody();
    bool IsChunked() const { return m_bChunked; }
    // The free room of the output buffer, for writers that fill it directly (a file
    // read): Commit counts what they put there.
    char* GetOutputRoom(size_t& room);
    void CommitOutput(size_t length);
    bool IsSendFailed() const { return m_bSendFailed; }
    // Every byte of the answer written from now on is also appended to copy (the chunks'
    // frames excepted); null stops it. A page keeps what it wrote this way.
    void SetCopy(std::string* copy) { m_pCopy = copy; }
    // Bytes written since the last reset (buffered or sent): tells whether a script
    // answered at all.
    unsigned long long GetBytesWritten() const { return m_bytesWritten; }

    // Composing: waits for a slot of the gate; from then on the answer is kept. False
    // (nothing kept) when the gate closed or the connection is to stop.
    bool EnterComposing(LWebletComposingGate& gate);
    // Leaves the gate and sends what was kept; the rest of the answer goes out as it is
    // written. A script calls it before it waits on a peer (a mail server). Nothing when
    // not composing.
    void LeaveComposing();
    // The connection thread's part after the script: the slot is given up, the answer is
    // still kept until SendKept.
    void ReleaseComposingSlot();
    bool SendKept();

    // Work of the request that starts only once its answer has left and its connection has
    // ended: nothing of it delays the answer or the end, or tells by their time what it
    // found. The connection thread takes it and runs it.
    void AfterAnswer(std::function<void()> work) { m_afterAnswer = std::move(work); }
    std::function<void()> TakeAfterAnswer() { return std::exchange(m_afterAnswer, nullptr); }

    // The connection thread's part: a fresh request on the same connection.
    void Reset();
    void SetOutputBuffer(char* buffer) { m_pOutput = buffer; }

private:
    // A chunk's frame: the line end closing the chunk before it (the head's empty line
    // for the first) and the chunk's size in eight hexadecimal digits.
    static constexpr size_t kChunkFrameSize = 12;
    // Room for a kept answer that a connection's thread holds on to between requests.
    static constexpr size_t kKeptRoomRetained = 1u << 20;

    bool SendRaw(const void* bytes, size_t length, unsigned timeoutMs);
    // The frame of a chunk of length sent on its own; false, the send failed, when it could
    // not be.
    bool TransmitChunkFrame(size_t length);
    // Sends the kept bytes with the shared texts in their places.
    bool SendKeptPieces();
    // Every byte of the answer passes here: kept while composing, else to the socket.
    bool Transmit(const char* bytes, size_t length, unsigned timeoutMs);
    void DropKept();
    bool SendBuffered(size_t length);
    bool FlushChunk(bool last);

    char* m_pOutput = nullptr;
    size_t m_outputLength = 0;
    // Chunked: where the buffer's frame is reserved.
    size_t m_chunkStart = 0;
    bool m_bChunked = false;
    unsigned long long m_bytesWritten = 0;
    bool m_bSendFailed = false;
    LWebletComposingGate* m_pGate = nullptr;
    LWebletComposingGate::Waiter m_gateWaiter;
    bool m_bKeeping = false;
    std::vector<char> m_kept;
    // Shared texts of the kept answer, each before the kept byte at its offset.
    struct SharedPiece {
        size_t at;
        std::shared_ptr<const std::string> text;
    };
    std::vector<SharedPiece> m_keptShared;
    std::string* m_pCopy = nullptr;
    std::function<void()> m_afterAnswer;
};
