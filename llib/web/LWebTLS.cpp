/*
 * Keeps the web server's certificate and key on disk and turns them into an OpenSSL server
 * context. LWebTLSEnsureCertificate looks at which files exist, makes a pair when both are absent
 * or its own pair lacks a name, and then loads what is there as a test. Making and checking draw
 * on the same name list, so the two agree on what a certificate has to name. A marker file holding
 * the certificate's hash tells the program's own pair from an operator's.
 */
#include "llib/web/LWebTLS.h"

#include "llib/gen/LFile.h"
#include "llib/gen/LIDNA.h"
#include "llib/gen/LPrintf.h"
#include "llib/gen/LString.h"

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <netdb.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Counted from now and not from the backdated start, so the whole span is 825 days and one hour.
constexpr long kValidDays = 825;
// A client whose clock runs up to an hour behind still finds a new certificate already valid.
constexpr long kBackdateSeconds = 3600;

// The free function is a template argument, so the deleter holds no data and the pointers stay as
// small as raw ones. It must return void, which is why BIO_free_all is used for a BIO and not
// BIO_free.
template <class T, void (*Free)(T*)>
struct Deleter {
    void operator()(T* p) const { Free(p); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
using CertPtr = std::unique_ptr<X509, Deleter<X509, X509_free>>;
using BioPtr = std::unique_ptr<BIO, Deleter<BIO, BIO_free_all>>;

void SetError(char* error, size_t size, const char* text, const char* path = nullptr) {
    if (!error || size == 0)
        return;
    if (path)
        tplsnprintf(error, size, "%s: %s", text, path);
    else
        tplsnprintf(error, size, "%s", text);
    // OpenSSL keeps errors in a queue for the thread; entries left from this failure could be
    // taken for the result of a later, unrelated call.
    ERR_clear_error();
}

// True for whatever lies at the path, a folder or a dangling link included, because lstat does not
// follow a final link. A path that is taken in this way also makes the O_EXCL open in
// WritePrivateFile fail.
bool IsFile(const char* path) {
    struct stat info;
    return lstat(path, &info) == 0;
}

// An internationalised name is certified in its A-label form, as browsers ask for it.
void AddName(std::vector<std::string>& names, const std::string& name) {
    std::string form;
    // A name without an ASCII form is left out and does not stop the others.
    if (!LIDNAToASCII(name.c_str(), form))
        return;
    // Compared after the conversion, so two spellings of one name give one entry. The order of
    // insertion is kept, since MakeCertificate picks a name by its position.
    if (std::find(names.begin(), names.end(), form) == names.end())
        names.push_back(std::move(form));
}

std::vector<std::string> CertificateNames(const char* extraNames) {
    std::vector<std::string> names;
    AddName(names, "localhost");
    // Zeroed, with the last byte withheld from gethostname, so that a name that was cut is still
    // terminated.
    char host[256] = {};
    if (gethostname(host, sizeof host - 1) == 0 && host[0]) {
        AddName(names, host);
        addrinfo hints = {};
        hints.ai_flags = AI_CANONNAME;
        hints.ai_family = AF_INET;
        addrinfo* found = nullptr;
        // A failed lookup only loses the canonical name. The list is freed on success alone, as a
        // failed call hands over none.
        if (getaddrinfo(host, nullptr, &hints, &found) == 0) {
            if (found && found->ai_canonname)
                AddName(names, found->ai_canonname);
            freeaddrinfo(found);
        }
    }
    for (const std::string& address : LWebLocalIPv4Addresses())
        AddName(names, address);
    std::string extra = extraNames ? extraNames : "";
    // Splits at each separator: "one, two" gives "one" up to index 3, an empty piece between the
    // comma and the blank, then "two" from index 5 to the end.
    size_t start = 0;
    while (start < extra.size()) {
        const size_t end = extra.find_first_of(",; \t", start);
        AddName(names, extra.substr(start, end == std::string::npos ? end : end - start));
        start = end == std::string::npos ? extra.size() : end + 1;
    }
    return names;
}

// Names go into the certificate as values, never through a configuration text.

// A dotted IPv4 address, or a name of only what a host name may hold.
bool IsCertifiableName(const std::string& name) {
    // Capitals, underscores, "*" and the colons of an IPv6 address do not pass.
    unsigned char address[4];
    return inet_pton(AF_INET, name.c_str(), address) == 1 ||
           name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789-.") == std::string::npos;
}

bool AddSubjectAltNames(X509* certificate, const std::vector<std::string>& names) {
    GENERAL_NAMES* list = sk_GENERAL_NAME_new_null();
    if (!list)
        return false;
    bool ok = true;
    // A name that may not be certified is skipped; only a failed allocation or library call ends
    // the loop with ok false.
    for (const std::string& name : names) {
        GENERAL_NAME* entry = GENERAL_NAME_new();
        if (!entry) {
            ok = false;
            break;
        }
        unsigned char address[4];
        // An address goes in as its four bytes in network order under the IP type, because clients
        // do not match an address against DNS entries.
        if (inet_pton(AF_INET, name.c_str(), address) == 1) {
            ASN1_OCTET_STRING* value = ASN1_OCTET_STRING_new();
            ok = value && ASN1_OCTET_STRING_set(value, address, sizeof address) == 1;
            // Handed over before ok is looked at: the entry then owns the value, and the one free
            // below releases both.
            GENERAL_NAME_set0_value(entry, GEN_IPADD, value);
        } else {
            if (!IsCertifiableName(name)) {
                GENERAL_NAME_free(entry);
                continue;
            }
            ASN1_IA5STRING* value = ASN1_IA5STRING_new();
            ok = value && ASN1_STRING_set(value, name.data(), static_cast<int>(name.size())) == 1;
            GENERAL_NAME_set0_value(entry, GEN_DNS, value);
        }
        // After a successful push the list owns the entry; before that it has to be freed here.
        if (!ok || sk_GENERAL_NAME_push(list, entry) <= 0) {
            GENERAL_NAME_free(entry);
            ok = false;
            break;
        }
    }
    // The add1 call encodes the list into the certificate and takes no ownership, so the list is
    // freed on both outcomes.
    ok = ok && X509_add1_ext_i2d(certificate, NID_subject_alt_name, list, 0, 0) == 1;
    GENERAL_NAMES_free(list);
    return ok;
}

// value is read in OpenSSL's extension syntax, where a comma separates items, so callers pass
// fixed texts only.
bool AddExtension(X509* certificate, int nid, const char* value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    // The certificate stands as both issuer and subject. "hash" reads the public key from the
    // subject, so the key must be set before that extension is added.
    X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    if (!extension)
        return false;
    // The certificate takes a copy, and -1 appends it after the extensions already there.
    const bool ok = X509_add_ext(certificate, extension, -1) == 1;
    X509_EXTENSION_free(extension);
    return ok;
}

// Builds a certificate signed with its own key. names must not be empty, as its first entry is the
// fallback for the common name.
CertPtr MakeCertificate(EVP_PKEY* key, const std::vector<std::string>& names) {
    CertPtr certificate(X509_new());
    // Versions are counted from zero, so 2 means X.509 v3, the first version that allows
    // extensions.
    if (!certificate || X509_set_version(certificate.get(), 2) != 1)
        return nullptr;
    BIGNUM* serial = BN_new();
    // 127 random bits fit 16 bytes with the sign bit clear, so the serial stays positive. A new
    // one for each certificate matters because the issuer name can repeat, and browsers may refuse
    // two certificates with the same issuer and serial.
    bool ok = serial && BN_rand(serial, 127, BN_RAND_TOP_ANY, BN_RAND_BOTTOM_ANY) == 1 &&
              BN_to_ASN1_INTEGER(serial, X509_get_serialNumber(certificate.get()));
    BN_free(serial);
    if (!ok)
        return nullptr;
    X509_gmtime_adj(X509_getm_notBefore(certificate.get()), -kBackdateSeconds);
    X509_gmtime_adj(X509_getm_notAfter(certificate.get()), kValidDays * 24 * 3600);
    X509_NAME* subject = X509_get_subject_name(certificate.get());
    // "localhost" is put in first, so the second entry, normally the host name, says more about
    // this computer.
    const std::string& common = names.size() > 1 ? names[1] : names.front();
    // X.509 limits a common name to 64 characters and OpenSSL refuses a longer one. The full name
    // is still among the alternative names, which clients match.
    const std::string cut = common.substr(0, 64);
    // The order counts: the subject is complete before it is copied as issuer, the key is set
    // before its hash is taken, and the signature comes last because it covers all the rest.
    // X509_sign returns the signature's size, hence the test for more than 0.
    ok = X509_NAME_add_entry_by_txt(subject, "O", MBSTRING_UTF8,
                                    reinterpret_cast<const unsigned char*>("Tallion"), -1, -1,
                                    0) == 1 &&
         X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_UTF8,
                                    reinterpret_cast<const unsigned char*>(cut.c_str()), -1, -1,
                                    0) == 1 &&
         X509_set_issuer_name(certificate.get(), subject) == 1 &&
         X509_set_pubkey(certificate.get(), key) == 1 &&
         AddExtension(certificate.get(), NID_basic_constraints, "critical,CA:FALSE") &&
         AddExtension(certificate.get(), NID_key_usage, "critical,digitalSignature") &&
         AddExtension(certificate.get(), NID_ext_key_usage, "serverAuth") &&
         AddExtension(certificate.get(), NID_subject_key_identifier, "hash") &&
         AddSubjectAltNames(certificate.get(), names) &&
         X509_sign(certificate.get(), key, EVP_sha256()) > 0;
    return ok ? std::move(certificate) : nullptr;
}

// Writes the memory BIO's bytes to a new file, 0600, never through a link.
bool WritePrivateFile(const char* path, BIO* bytes) {
    char* data = nullptr;
    // data points into the BIO's own memory: it is not freed here and is valid only while the BIO
    // lives.
    const long length = BIO_get_mem_data(bytes, &data);
    if (length <= 0)
        return false;
    // O_EXCL refuses a path that exists, so an old file has to be unlinked first. The mode applies
    // from creation, so the key is at no moment readable by others.
    const int file = open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (file < 0)
        return false;
    size_t written = 0;
    while (written < static_cast<size_t>(length)) {
        // A write may take only a part: of 1000 bytes with 600 taken, the next turn writes 400
        // from offset 600.
        const ssize_t n = write(file, data + written, static_cast<size_t>(length) - written);
        if (n <= 0) {
            if (n < 0 && errno == EINTR)
                continue;
            break;
        }
        written += static_cast<size_t>(n);
    }
    const bool ok = written == static_cast<size_t>(length) && fsync(file) == 0;
    // close stands first so that the descriptor is closed even when ok is already false.
    return close(file) == 0 && ok;
}

// Reads the first certificate in the file, which in a chain file is the server's own. Null when
// the file is missing or does not parse; that is an ordinary outcome here, so its errors are
// cleared.
CertPtr ReadCertificate(const char* path) {
    BioPtr file(BIO_new_file(path, "r"));
    CertPtr certificate(file ? PEM_read_bio_X509(file.get(), nullptr, nullptr, nullptr) : nullptr);
    ERR_clear_error();
    return certificate;
}

// The program marks the certificates it makes with their SHA-256 beside them.
std::string MarkerPath(const char* certificatePath) {
    return std::string(certificatePath) + ".own";
}

// 64 lower-case hex digits, or an empty text when the digest fails; IsOwn never matches an empty
// one, as it asks for at least one byte read.
std::string Fingerprint(X509* certificate) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (X509_digest(certificate, EVP_sha256(), digest, &length) != 1)
        return "";
    std::string text;
    char hex[3];
    for (unsigned int i = 0; i < length; ++i) {
        snprintf(hex, sizeof hex, "%02x", digest[i]);
        text += hex;
    }
    return text;
}

// The marker holds a hash and not just a flag, so one left behind after an operator replaced the
// certificate no longer matches.
bool IsOwn(const char* certificatePath, X509* certificate) {
    BioPtr file(BIO_new_file(MarkerPath(certificatePath).c_str(), "r"));
    if (!file) {
        ERR_clear_error();
        // Made before certificates were marked: self-signed with the program's name.
        char organisation[64] = {};
        X509_NAME_get_text_by_NID(X509_get_subject_name(certificate), NID_organizationName,
                                  organisation, sizeof organisation);
        return strcmp(organisation, "Tallion") == 0 &&
               X509_check_issued(certificate, certificate) == X509_V_OK;
    }
    char marker[2 * EVP_MAX_MD_SIZE + 2] = {};
    // Up to 129 bytes are read where 64 are expected, so a longer marker is seen as different and
    // not cut to a match. Even a line break added at the end makes it differ.
    const int got = BIO_read(file.get(), marker, sizeof marker - 1);
    return got > 0 && std::string(marker, static_cast<size_t>(got)) == Fingerprint(certificate);
}

std::vector<std::string> NamesNotCovered(X509* certificate, const char* extraNames) {
    std::vector<std::string> missing;
    for (const std::string& name : CertificateNames(extraNames)) {
        // Such a name is not put into a certificate either; counted as missing, it would have the
        // pair made again at each check.
        if (!IsCertifiableName(name))
            continue;
        unsigned char address[4];
        // Addresses are looked up among the IP entries and names among the DNS entries. Only 1 is
        // a match; 0 and the negative error results both count as not covered.
        const bool covered =
            inet_pton(AF_INET, name.c_str(), address) == 1
                ? X509_check_ip_asc(certificate, name.c_str(), 0) == 1
                : X509_check_host(certificate, name.data(), name.size(), 0, nullptr) == 1;
        if (!covered)
            missing.push_back(name);
    }
    return missing;
}

bool MakePair(const char* certificatePath, const char* keyPath, const char* extraNames) {
    KeyPtr key(EVP_EC_gen("P-256"));
    if (!key)
        return false;
    CertPtr certificate = MakeCertificate(key.get(), CertificateNames(extraNames));
    if (!certificate)
        return false;
    BioPtr keyBytes(BIO_new(BIO_s_mem()));
    BioPtr certificateBytes(BIO_new(BIO_s_mem()));
    // Both texts are complete in memory before the disk is touched, so a failure up to here leaves
    // no file.
    if (!keyBytes || !certificateBytes ||
        PEM_write_bio_PrivateKey(keyBytes.get(), key.get(), nullptr, nullptr, 0, nullptr,
                                 nullptr) != 1 ||
        PEM_write_bio_X509(certificateBytes.get(), certificate.get()) != 1)
        return false;
    if (!WritePrivateFile(keyPath, keyBytes.get())) {
        unlink(keyPath);
        return false;
    }
    // A key left alone would block the next attempt, since LWebTLSEnsureCertificate makes a pair
    // only when both files are absent.
    if (!WritePrivateFile(certificatePath, certificateBytes.get())) {
        unlink(certificatePath);
        unlink(keyPath);
        return false;
    }
    const std::string fingerprint = Fingerprint(certificate.get());
    BioPtr marker(BIO_new(BIO_s_mem()));
    const std::string markerPath = MarkerPath(certificatePath);
    // A marker of an earlier certificate may still be there, and WritePrivateFile does not
    // overwrite.
    unlink(markerPath.c_str());
    return marker && BIO_write(marker.get(), fingerprint.data(), int(fingerprint.size())) > 0 &&
           WritePrivateFile(markerPath.c_str(), marker.get());
}

} // namespace

std::vector<std::string> LWebLocalIPv4Addresses() {
    std::vector<std::string> addresses;
    ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) != 0)
        return addresses;
    // An interface can come without an address, so ifa_addr may be null; one with several
    // addresses appears once for each.
    for (ifaddrs* entry = interfaces; entry; entry = entry->ifa_next)
        if (entry->ifa_addr && entry->ifa_addr->sa_family == AF_INET) {
            char text[INET_ADDRSTRLEN];
            const auto* address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
            if (inet_ntop(AF_INET, &address->sin_addr, text, sizeof text))
                addresses.emplace_back(text);
        }
    freeifaddrs(interfaces);
    return addresses;
}

void LWebTLSGetCertificatePaths(char* certificateOut, char* keyOut) {
    char folder[kLFixedBufferSize];
    LFile::GetUserConfigFolderApp(folder);
    tplsnprintf(certificateOut, kLFixedBufferSize, "%s/web-tls.crt", folder);
    tplsnprintf(keyOut, kLFixedBufferSize, "%s/web-tls.key", folder);
}

bool LWebTLSEnsureCertificate(const char* certificatePath, const char* keyPath,
                              const char* extraNames, char* error, size_t size) {
    // With only one of the two files present nothing is made or removed, and Load reports what is
    // wrong.
    bool haveCertificate = IsFile(certificatePath);
    bool haveKey = IsFile(keyPath);
    // The program's own pair is made again when it misses a name the server is reached
    // under; an operator's is never touched.
    if (haveCertificate && haveKey) {
        CertPtr certificate = ReadCertificate(certificatePath);
        // Ownership is tested first, which also spares an operator's certificate the host name
        // lookup in NamesNotCovered.
        if (certificate && IsOwn(certificatePath, certificate.get()) &&
            !NamesNotCovered(certificate.get(), extraNames).empty()) {
            unlink(certificatePath);
            unlink(keyPath);
            haveCertificate = haveKey = false;
        }
    }
    if (!haveCertificate && !haveKey && !MakePair(certificatePath, keyPath, extraNames)) {
        SetError(error, size, "Web サーバーの証明書を作成できません", certificatePath);
        return false;
    }
    LWebTLSContext check;
    return check.Load(certificatePath, keyPath, error, size);
}

bool LWebTLSIsOwnCertificate(const char* certificatePath) {
    CertPtr certificate = ReadCertificate(certificatePath);
    return certificate && IsOwn(certificatePath, certificate.get());
}

std::vector<std::string> LWebTLSNamesNotCovered(const char* certificatePath,
                                                const char* extraNames) {
    CertPtr certificate = ReadCertificate(certificatePath);
    return certificate ? NamesNotCovered(certificate.get(), extraNames)
                       : std::vector<std::string>{};
}

// The context is reference-counted and a null one is accepted: connections made from it keep it
// alive until they are freed.
LWebTLSContext::~LWebTLSContext() {
    SSL_CTX_free(m_pContext);
}

// Drops the old context first, so after a failure Get returns null and not the earlier pair. The
// new one is built in a local variable and stored only when every step has passed.
bool LWebTLSContext::Load(const char* certificatePath, const char* keyPath, char* error,
                          size_t size) {
    SSL_CTX_free(m_pContext);
    m_pContext = nullptr;
    ERR_clear_error();
    SSL_CTX* context = SSL_CTX_new(TLS_server_method());
    if (!context || SSL_CTX_set_min_proto_version(context, TLS1_2_VERSION) != 1) {
        SSL_CTX_free(context);
        SetError(error, size, "TLS を準備できません");
        return false;
    }
    // The file may hold intermediates after the server's certificate, and they are sent along with
    // it.
    if (SSL_CTX_use_certificate_chain_file(context, certificatePath) != 1) {
        SSL_CTX_free(context);
        SetError(error, size, "Web サーバーの証明書を読み込めません", certificatePath);
        return false;
    }
    if (!IsFile(keyPath)) {
        SSL_CTX_free(context);
        SetError(error, size, "Web サーバーの秘密鍵のファイルがありません", keyPath);
        return false;
    }
    BioPtr keyFile(BIO_new_file(keyPath, "r"));
    KeyPtr key(keyFile ? PEM_read_bio_PrivateKey(keyFile.get(), nullptr, nullptr, nullptr)
                       : nullptr);
    if (!key) {
        SSL_CTX_free(context);
        SetError(error, size, "Web サーバーの秘密鍵を読み込めません", keyPath);
        return false;
    }
    // The certificate is already set, so the key can be compared with it. The context takes its
    // own reference to the key, and KeyPtr still releases the one held here.
    if (SSL_CTX_use_PrivateKey(context, key.get()) != 1 ||
        SSL_CTX_check_private_key(context) != 1) {
        SSL_CTX_free(context);
        SetError(error, size, "Web サーバーの証明書と秘密鍵が一致しません", keyPath);
        return false;
    }
    // A peer that closes without the TLS closing message counts as an ordinary end, and the
    // server's cipher order wins over the client's.
    SSL_CTX_set_options(context, SSL_OP_IGNORE_UNEXPECTED_EOF | SSL_OP_NO_RENEGOTIATION |
                                     SSL_OP_CIPHER_SERVER_PREFERENCE);
    // SSL_write may report a part as written, and a retry may pass the same bytes from another
    // address; without the second mode OpenSSL rejects such a retry.
    SSL_CTX_set_mode(context, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
    m_pContext = context;
    return true;
}
