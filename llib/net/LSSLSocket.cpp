/*
 * Runs TLS sessions with OpenSSL over a non-blocking TCP descriptor, as client or as server.
 * OpenSSL reaches the descriptor through a transport of callbacks, which hold a pointer to the
 * socket object, so the object must stay at its address while a session lives. A client needs an
 * open descriptor and a peer name before InitSSL, then a finished Handshake before data flows. The
 * calls into the session turn OpenSSL's answers into the kLSSL codes through StatusOf, which also
 * notes whether the session waits to write or to read. CloseSocketAndContext ends session and
 * descriptor together and makes the object ready for another connection.
 */
#include "llib/net/LSSLSocket.h"

#include "llib/net/LNetWait.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <arpa/inet.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace {

using Clock = std::chrono::steady_clock;

// Limited to one below kLWaitForever, so that a measured time is never mistaken for the endless
// time-out.
unsigned ElapsedMs(Clock::time_point start) {
    auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
    return static_cast<unsigned>(std::min<long long>(elapsed.count(), kLWaitForever - 1));
}

// The transport over the non-blocking descriptor: its sends never raise a broken-pipe
// signal, and it tells the session when the peer closed.
BIO_METHOD* g_pTransport = nullptr;
// Guards the making of g_pTransport, which all sessions of the process share.
std::once_flag g_transportOnce;

} // namespace

// OpenSSL calls this when it needs bytes from the peer. An empty socket must set the retry flag:
// without it SSL_get_error would report a failed system call instead of a wish to read, and the
// session would be given up.
int LSSLSocketTCP::_SSLSocketRead(BIO* bio, char* buffer, int size) {
    auto* self = static_cast<LSSLSocketTCP*>(BIO_get_data(bio));
    BIO_clear_retry_flags(bio);
    if (!self || self->m_socket < 0) {
        errno = EBADF;
        return -1;
    }
    ssize_t got = recv(self->m_socket, buffer, static_cast<size_t>(size), 0);
    // A recv of 0 bytes is the peer's close. The flag answers the end-of-file question in
    // _SSLSocketControl and later keeps CloseSocketAndContext from sending a close notification.
    if (got == 0)
        self->m_bPeerClosed = true;
    else if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
        BIO_set_retry_read(bio);
    return static_cast<int>(got);
}

int LSSLSocketTCP::_SSLSocketWrite(BIO* bio, const char* bytes, int size) {
    auto* self = static_cast<LSSLSocketTCP*>(BIO_get_data(bio));
    BIO_clear_retry_flags(bio);
    if (!self || self->m_socket < 0) {
        errno = EBADF;
        return -1;
    }
    // When the peer is gone, errno is EPIPE instead of a signal, and StatusOf turns that into
    // kLSSLClosedAbort.
    ssize_t sent = send(self->m_socket, bytes, static_cast<size_t>(size), MSG_NOSIGNAL);
    if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
        BIO_set_retry_write(bio);
    return static_cast<int>(sent);
}

long LSSLSocketTCP::_SSLSocketControl(BIO* bio, int command, long, void*) {
    auto* self = static_cast<LSSLSocketTCP*>(BIO_get_data(bio));
    switch (command) {
    case BIO_CTRL_FLUSH:
        // Nothing is buffered here, so a flush has nothing to do, but it must report success
        // because OpenSSL flushes its transport during the handshake.
        return 1;
    case BIO_CTRL_EOF:
        return self && self->m_bPeerClosed ? 1 : 0;
    default:
        return 0;
    }
}

LSSLSocketTCP::~LSSLSocketTCP() {
    CloseSocketAndContext();
}

// Can be called repeatedly and on an object that was never opened. The session goes first, since
// its close notification is still written through m_socket.
void LSSLSocketTCP::CloseSocketAndContext() {
    if (m_pSession) {
        // A close notification makes sense only after a finished handshake and towards a peer that
        // is still there. It is sent once, without waiting for the peer's own.
        if (IsSessionConnected() && !m_bPeerClosed) {
            ERR_clear_error();
            SSL_shutdown(m_pSession);
        }
        // Frees the transport too, which the session owns since SSL_set_bio.
        SSL_free(m_pSession);
        m_pSession = nullptr;
        ERR_clear_error();
    }
    // A plain socket leaves OpenSSL's per-thread state alone: it is not made for threads
    // that never use TLS.
    if (m_socket >= 0)
        close(m_socket);
    m_socket = -1;
    m_szPeerName[0] = 0;
    m_bPeerClosed = false;
    m_bWantsWrite = false;
}

// Takes the descriptor over from other. Closing clears the peer name, so for a client session
// SetPeerName has to come after this call.
void LSSLSocketTCP::Assign(LIPSocketTCP& other) {
    CloseSocketAndContext();
    m_socket = other.Detach();
}

void LSSLSocketTCP::AttachDescriptor(int descriptor) {
    char peer[kLFixedBufferSize];
    // Closing would clear the name, so it is saved around the call; a name set before the
    // descriptor is attached stays valid. The descriptor belongs to this object from here on.
    memcpy(peer, m_szPeerName, sizeof peer);
    CloseSocketAndContext();
    memcpy(m_szPeerName, peer, sizeof peer);
    m_socket = descriptor;
}

// Keeps the host without its port: "mail.example.org:993" becomes "mail.example.org". The name
// must match the certificate, where a port has no place.
void LSSLSocketTCP::SetPeerName(const char* hostText) {
    size_t length = strcspn(hostText, ":");
    length = std::min(length, kLFixedBufferSize - 1);
    memcpy(m_szPeerName, hostText, length);
    m_szPeerName[length] = 0;
}

// Prepares the server side on an accepted descriptor with the caller's context; the session holds
// its own reference to it. No peer name is needed, and the handshake itself is left to Handshake.
bool LSSLSocketTCP::InitServerSSL(SSL_CTX* context) {
    if (m_socket < 0 || m_pSession || !context || !MakeTransport())
        return false;
    ERR_clear_error();
    SSL* session = SSL_new(context);
    BIO* transport = session ? BIO_new(g_pTransport) : nullptr;
    // Also null when SSL_new failed; SSL_free accepts a null session, so one branch serves both
    // failures.
    if (!transport) {
        SSL_free(session);
        return false;
    }
    BIO_set_data(transport, this);
    BIO_set_init(transport, 1);
    SSL_set_bio(session, transport, transport);
    SSL_set_accept_state(session);
    m_pSession = session;
    return true;
}

bool LSSLSocketTCP::MakeTransport() {
    // Runs once per process. If it fails, g_pTransport stays null and every later call answers
    // false without another try.
    std::call_once(g_transportOnce, [] {
        BIO_METHOD* method =
            BIO_meth_new(BIO_get_new_index() | BIO_TYPE_SOURCE_SINK, "tallion socket");
        if (method && BIO_meth_set_write(method, _SSLSocketWrite) &&
            BIO_meth_set_read(method, _SSLSocketRead) &&
            BIO_meth_set_ctrl(method, _SSLSocketControl))
            g_pTransport = method;
    });
    return g_pTransport != nullptr;
}

bool LSSLSocketTCP::InitSSL() {
    // An open descriptor without a session, and a name to check the peer against.
    if (m_socket < 0 || m_pSession || m_szPeerName[0] == 0 || !MakeTransport())
        return false;
    // A client context: TLS 1.2 at least, the peer verified against the trust store.
    ERR_clear_error();
    // Each client session gets a context of its own. The session keeps a reference, so the context
    // can be released right after SSL_new.
    SSL_CTX* context = SSL_CTX_new(TLS_client_method());
    if (!context)
        return false;
    bool ready = SSL_CTX_set_min_proto_version(context, TLS1_2_VERSION) == 1 &&
                 SSL_CTX_set_default_verify_paths(context) == 1;
    // With this setting a certificate that does not verify makes the handshake fail;
    // GetCertificateRefusal then tells why.
    SSL_CTX_set_verify(context, SSL_VERIFY_PEER, nullptr);
    // A peer that closes without a close notification ends the stream like one that
    // sends it; bodies are checked against their announced length by the callers.
    SSL_CTX_set_options(context, SSL_OP_IGNORE_UNEXPECTED_EOF);
    // Write may take only a part of the bytes, and after kLSSLWouldBlock the caller may repeat the
    // same bytes from another address, which OpenSSL would otherwise refuse.
    SSL_CTX_set_mode(context, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
    SSL* session = ready ? SSL_new(context) : nullptr;
    SSL_CTX_free(context);
    if (!session)
        return false;
    // The transport, the server name and the name the certificate must carry.
    BIO* transport = BIO_new(g_pTransport);
    if (!transport) {
        SSL_free(session);
        return false;
    }
    BIO_set_data(transport, this);
    BIO_set_init(transport, 1);
    SSL_set_bio(session, transport, transport);
    in_addr numeric;
    bool isAddress = inet_pton(AF_INET, m_szPeerName, &numeric) == 1;
    // A numeric IPv4 peer is checked against the addresses in the certificate and gets no server
    // name, because that extension carries host names only. For a host name both the extension and
    // the name check must be set.
    bool named = isAddress
                     ? X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(session), m_szPeerName) == 1
                     : SSL_set_tlsext_host_name(session, m_szPeerName) == 1 &&
                           SSL_set1_host(session, m_szPeerName) == 1;
    if (!named) {
        SSL_free(session);
        return false;
    }
    SSL_set_connect_state(session);
    m_pSession = session;
    return true;
}

LProcessResult LSSLSocketTCP::Handshake(LProcessInterface& process, unsigned timeoutMs) {
    if (!m_pSession)
        return kLProcessFailed;
    // The limit holds for kLWaitForever too, so a peer that stays silent cannot keep the caller
    // here for good.
    const LNetWaitSlices wait(std::min(timeoutMs, kHandshakeLimitMs));
    for (;;) {
        if (process.IsToStop())
            return kLProcessStopped;
        ERR_clear_error();
        int returned = SSL_do_handshake(m_pSession);
        if (returned == 1)
            return kLProcessDone;
        // Would-block is the only status that goes on; a refused certificate or a closed
        // connection ends the call here.
        if (StatusOf(returned) != kLSSLWouldBlock)
            return kLProcessFailed;
        if (wait.IsOver())
            return kLProcessFailed;
        // StatusOf has just noted which direction the session waits for. Polling for the wrong one
        // could sleep through the slice although the handshake could go on.
        pollfd entry = {m_socket, static_cast<short>(m_bWantsWrite ? POLLOUT : POLLIN), 0};
        // A slice that runs out or a signal just leads to another round, where a stop and the
        // deadline are looked at again.
        if (poll(&entry, 1, wait.NextMs()) < 0 && errno != EINTR)
            return kLProcessFailed;
    }
}

LProcessResult LSSLSocketTCP::ConvertSocketToSSLTimeOut(LProcessInterface& process,
                                                        unsigned timeoutMs) {
    Clock::time_point start = Clock::now();
    if (!InitSSL())
        return kLProcessFailed;
    unsigned used = ElapsedMs(start);
    if (used >= timeoutMs)
        return kLProcessFailed;
    // The handshake gets what preparing the session left over: of 5000 ms with 30 used, 4970
    // remain. The endless time-out is passed on unreduced.
    return Handshake(process, timeoutMs == kLWaitForever ? timeoutMs : timeoutMs - used);
}

// Has an answer only while the session exists, so it must be asked before CloseSocketAndContext. A
// handshake that failed for a reason other than the certificate gives kNone.
LSSLCertificateRefusal LSSLSocketTCP::GetCertificateRefusal() const {
    if (!m_pSession)
        return LSSLCertificateRefusal::kNone;
    switch (SSL_get_verify_result(m_pSession)) {
    case X509_V_OK:
        return LSSLCertificateRefusal::kNone;
    // All of these mean that the chain does not lead to an issuer in the trust store, self-signed
    // certificates included.
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
    case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE:
    case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
    case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
    case X509_V_ERR_CERT_UNTRUSTED:
        return LSSLCertificateRefusal::kUnknownIssuer;
    case X509_V_ERR_HOSTNAME_MISMATCH:
    case X509_V_ERR_IP_ADDRESS_MISMATCH:
        return LSSLCertificateRefusal::kWrongName;
    case X509_V_ERR_CERT_HAS_EXPIRED:
        return LSSLCertificateRefusal::kExpired;
    case X509_V_ERR_CERT_NOT_YET_VALID:
        return LSSLCertificateRefusal::kNotYetValid;
    default:
        return LSSLCertificateRefusal::kOther;
    }
}

// Must follow the failed call directly on the same thread, because SSL_get_error also looks at the
// thread's error queue and errno is read here. That is why the callers clear the queue before each
// call.
long LSSLSocketTCP::StatusOf(int returned) {
    m_bWantsWrite = false;
    switch (SSL_get_error(m_pSession, returned)) {
    case SSL_ERROR_WANT_WRITE:
        m_bWantsWrite = true;
        return kLSSLWouldBlock;
    case SSL_ERROR_WANT_READ:
        return kLSSLWouldBlock;
    case SSL_ERROR_ZERO_RETURN:
        return kLSSLClosedGracefully;
    case SSL_ERROR_SYSCALL:
        return errno == ECONNRESET || errno == EPIPE ? kLSSLClosedAbort : kLSSLIOError;
    default:
        return kLSSLIOError;
    }
}

bool LSSLSocketTCP::IsSessionConnected() const {
    return m_pSession && SSL_is_init_finished(m_pSession);
}

long LSSLSocketTCP::Read(void* buffer, unsigned long size) {
    if (!m_pSession)
        return kLSSLIOError;
    size_t got = 0;
    ERR_clear_error();
    int returned = SSL_read_ex(m_pSession, buffer, size, &got);
    return returned == 1 ? static_cast<long>(got) : StatusOf(returned);
}

// Returns how many bytes were taken, which can be fewer than size, or a status; the caller sends
// the rest itself.
long LSSLSocketTCP::Write(const void* bytes, unsigned long size) {
    if (!m_pSession)
        return kLSSLIOError;
    if (size == 0)
        return 0;
    size_t sent = 0;
    ERR_clear_error();
    int returned = SSL_write_ex(m_pSession, bytes, size, &sent);
    return returned == 1 ? static_cast<long>(sent) : StatusOf(returned);
}

// Reads up to and including the first stop character and leaves what follows in the session. With
// "OK\r\nAB" waiting and "\n" as stop it returns 4, and "AB" is there for the next read. Without a
// stop character all peeked bytes are taken, at most size.
long LSSLSocketTCP::ReadToCharacter(char* buffer, unsigned long size, const char* stopCharacters) {
    if (!m_pSession)
        return kLSSLIOError;
    for (;;) {
        size_t peeked = 0;
        ERR_clear_error();
        int returned = SSL_peek_ex(m_pSession, buffer, size, &peeked);
        if (returned == 1) {
            size_t take = peeked;
            for (size_t i = 0; i < peeked; ++i) {
                // strchr also finds the end of its string, so without the first test a NUL byte in
                // the data would count as a stop character.
                if (buffer[i] != 0 && strchr(stopCharacters, buffer[i])) {
                    take = i + 1;
                    break;
                }
            }
            return Read(buffer, take);
        }
        long status = StatusOf(returned);
        // Bytes have reached the socket since the peek, so it is tried again at once instead of
        // reporting a wait.
        if (status == kLSSLWouldBlock && GetBytesReady() != 0)
            continue;
        if (status == kLSSLClosedGracefully || status == kLSSLClosedAbort)
            return 0;
        return status;
    }
}

size_t LSSLSocketTCP::GetBytesReady() {
    if (m_pSession) {
        // Until the handshake is finished, waiting bytes belong to it and are no data for the
        // caller.
        if (!SSL_is_init_finished(m_pSession))
            return 0;
        // Decrypted bytes held by the session come first, as the descriptor no longer shows them.
        // The count from the descriptor below is of encrypted bytes, so it says that something
        // waits, not how much can be read.
        int pending = SSL_pending(m_pSession);
        if (pending > 0)
            return static_cast<size_t>(pending);
    }
    int waiting = 0;
    if (m_socket < 0 || ioctl(m_socket, FIONREAD, &waiting) != 0 || waiting < 0)
        return 0;
    return static_cast<size_t>(waiting);
}

LProcessResult LSSLSocketTCP::ProcessRecvToCharacter(LProcessInterface& process, char* buffer,
                                                     size_t size, size_t& received,
                                                     const char* stopCharacters,
                                                     unsigned timeoutMs) {
    // The leading :: is needed because the member's name hides the free function of the same name.
    return ::ProcessRecvToCharacter(process, *this, buffer, size, received, stopCharacters,
                                    timeoutMs);
}
