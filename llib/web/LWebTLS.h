#pragma once
// The server side of TLS: the certificate the web server presents and the context its
// connections share. The certificate is the program's own, self-signed (EC P-256) for this
// computer's names and addresses and the public address or domain, made again when they
// change; an operator may put their own files in its place, which are never touched. Both files are
// private to the user (0600).

#include <cstddef>
#include <string>
#include <vector>

typedef struct ssl_ctx_st SSL_CTX;

// This computer's IPv4 addresses, dotted (the loopback address included).
std::vector<std::string> LWebLocalIPv4Addresses();

// "web-tls.crt" and "web-tls.key" in the user's config folder; out: 260 bytes each.
void LWebTLSGetCertificatePaths(char* certificateOut, char* keyOut);

// Makes the pair when neither file exists, naming "localhost", the host name, its fully
// qualified name, the local IPv4 addresses and extraNames (separated by commas, blanks or
// semicolons), and marks the certificate as the program's own. The program's own pair is
// made again when its certificate misses one of those names; an operator's files are never
// replaced. Then checks that the certificate parses and matches its key. False with a
// message in error (size bytes) when any step fails.
bool LWebTLSEnsureCertificate(const char* certificatePath, const char* keyPath,
                              const char* extraNames, char* error, size_t size);
// The certificate is one the program made.
bool LWebTLSIsOwnCertificate(const char* certificatePath);
// The names above (this computer's and extraNames) that the certificate does not name;
// empty when it names them all or does not load.
std::vector<std::string> LWebTLSNamesNotCovered(const char* certificatePath,
                                                const char* extraNames);

// A server context for the pair: TLS 1.2 or later only.
class LWebTLSContext {
public:
    LWebTLSContext() = default;
    ~LWebTLSContext();
    LWebTLSContext(const LWebTLSContext&) = delete;
    LWebTLSContext& operator=(const LWebTLSContext&) = delete;

    // False with a message in error when the files do not load or do not match.
    bool Load(const char* certificatePath, const char* keyPath, char* error, size_t size);
    SSL_CTX* Get() const { return m_pContext; }

private:
    SSL_CTX* m_pContext = nullptr;
};
