#pragma once
// The one TCP socket through which the program speaks TLS (as a client, and as the web
// server's side of a connection). It connects in
// plain and turns into TLS in place (what STARTTLS needs); without a session it is a
// plain socket. The peer is always verified: the system trust store (or the file named
// by SSL_CERT_FILE), the host name checked against the peer name, TLS 1.2 at least.

#include "llib/gen/LProcessRecvLine.h"
#include "llib/gen/LString.h"
#include "llib/gen/LVector.h"
#include "llib/net/LIPSocket.h"

#include <cstddef>

typedef struct ssl_st SSL;
typedef struct bio_st BIO;
typedef struct ssl_ctx_st SSL_CTX;

// Statuses of Read and Write when no bytes moved.
inline constexpr long kLSSLWouldBlock = -9803;
inline constexpr long kLSSLClosedGracefully = -9805;
inline constexpr long kLSSLClosedAbort = -9806;
inline constexpr long kLSSLIOError = -36;

// Why the peer's certificate was refused in the last handshake.
enum class LSSLCertificateRefusal {
    kNone,          // accepted, or the handshake failed for another reason
    kUnknownIssuer, // not signed by an authority of the trust store (or self-signed)
    kWrongName,     // made out for another host name or address
    kExpired,
    kNotYetValid,
    kOther,
};

class LSSLSocketTCP : public LRecvToCharacterSource {
public:
    LSSLSocketTCP() { m_szPeerName[0] = 0; }
    ~LSSLSocketTCP() override;
    LSSLSocketTCP(const LSSLSocketTCP&) = delete;
    LSSLSocketTCP& operator=(const LSSLSocketTCP&) = delete;

    // Closes the session (sending its close notification), the descriptor, and empties
    // the peer name.
    void CloseSocketAndContext();
    // Takes over an accepted connection.
    void Assign(LIPSocketTCP& other);
    // Takes over an open descriptor, closing what was open; keeps the peer name.
    void AttachDescriptor(int descriptor);

    // A client session for the open descriptor; false when it is closed, a session
    // exists, or the TLS library refuses a step.
    bool InitSSL();
    // A server session for the open descriptor from the server's context (its certificate
    // and protocol floor); Handshake then accepts.
    bool InitServerSSL(SSL_CTX* context);
    // The handshake, waiting on the descriptor between steps in slices that ask process
    // whether to stop; bounded by timeoutMs and never longer than kHandshakeLimitMs.
    LProcessResult Handshake(LProcessInterface& process, unsigned timeoutMs);
    // InitSSL and Handshake within one time budget.
    LProcessResult ConvertSocketToSSLTimeOut(LProcessInterface& process, unsigned timeoutMs);

    // What the verification of the peer's certificate found in the last handshake.
    LSSLCertificateRefusal GetCertificateRefusal() const;

    // Bytes moved, or one of the kLSSL statuses.
    long Read(void* buffer, unsigned long size);
    long Write(const void* bytes, unsigned long size);
    // Takes the decrypted bytes up to and including a stop character (a NUL never stops),
    // at most size; the count, 0 when the peer closed, or a status.
    long ReadToCharacter(char* buffer, unsigned long size, const char* stopCharacters);
    // Decrypted bytes buffered in the session first, else the bytes waiting on the
    // descriptor; 0 while a session is not connected.
    size_t GetBytesReady();

    bool HasSession() const { return m_pSession != nullptr; }
    bool IsSessionConnected() const;
    int GetDescriptor() const { return m_socket; }
    const char* GetPeerName() const { return m_szPeerName; }
    void SetPeerName(const char* hostText);

    LProcessResult ProcessRecvToCharacter(LProcessInterface& process, char* buffer, size_t size,
                                          size_t& received, const char* stopCharacters,
                                          unsigned timeoutMs) override;

    static constexpr unsigned kHandshakeLimitMs = 60000;

private:
    long StatusOf(int returned);
    static bool MakeTransport();

    static int _SSLSocketRead(BIO* bio, char* buffer, int size);
    static int _SSLSocketWrite(BIO* bio, const char* bytes, int size);
    static long _SSLSocketControl(BIO* bio, int command, long number, void* pointer);

    int m_socket = -1;
    SSL* m_pSession = nullptr;
    // What the last step that would block waits for, and whether the peer closed.
    bool m_bWantsWrite = false;
    bool m_bPeerClosed = false;
    char m_szPeerName[kLFixedBufferSize];
};

// Connects in plain; a closed socket first takes the host part of hostText as its peer
// name. The multi-homed form asks to stop before each address.
LProcessResult ProcessConnect(LProcessInterface& process, LSSLSocketTCP& socket,
                              const char* hostText, const LIPAddressWithPort& address,
                              unsigned timeoutMs);
LProcessResult ProcessConnect(LProcessInterface& process, LSSLSocketTCP& socket,
                              const char* hostText, const LIPAddressMultiHomedWithPort& addresses,
                              unsigned timeoutMs);

LProcessResult ProcessSend(LProcessInterface& process, LSSLSocketTCP& socket, const void* bytes,
                           size_t length, unsigned timeoutMs);
LProcessResult ProcessWaitForDataOrClose(LProcessInterface& process, LSSLSocketTCP& socket,
                                         unsigned timeoutMs);
LProcessResult ProcessRecvReady(LProcessInterface& process, LSSLSocketTCP& socket, void* buffer,
                                size_t size, size_t& received, unsigned timeoutMs);
LProcessResult ProcessRecvBytes(LProcessInterface& process, LSSLSocketTCP& socket, void* buffer,
                                size_t size, size_t& received, unsigned timeoutMs);
LProcessResult ProcessRecvBytes(LProcessInterface& process, LSSLSocketTCP& socket, void* buffer,
                                size_t size, unsigned timeoutMs);
// Empties bytes, then exactly size bytes into it; 2 when the storage cannot be had.
LProcessResult ProcessRecvBytes(LProcessInterface& process, LSSLSocketTCP& socket, size_t size,
                                LVector<unsigned char>& bytes, unsigned timeoutMs);
// Everything until the peer closes (0), in steps of 32,768 bytes; 1 only on a stop.
LProcessResult ProcessRecvAll(LProcessInterface& process, LSSLSocketTCP& socket,
                              LVector<unsigned char>& bytes, unsigned timeoutMs);
LProcessResult ProcessRecvToCharacter(LProcessInterface& process, LSSLSocketTCP& socket,
                                      char* buffer, size_t size, size_t& received,
                                      const char* stopCharacters, unsigned timeoutMs);
