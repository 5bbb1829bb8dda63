#include "llib/web/LWebTLS.h"
#include "llib/gen/LUserSettings.h"
#include "llib/web/LWebPage.h"
#include "llib/web/LWebletScripts.h"
#include "llib/web/LWebletSession.h"
#include "tests/common/CommandOutput.h"
#include "tests/llib/web/WebServerFixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace web_test {
namespace {

using tallion_test::CommandOutput;

void FormTokenScript(LWebletForm& form) {
    char token[kLWebTokenSize];
    LWebletSetFormToken(form, token);
    wfprintf(form, "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n%s\r\nok",
             form.strAnswerHeaders.c_str());
}

// A chunked answer of "<", 200,000 bytes written as one shared text, and ">".
void SharedTextScript(LWebletForm& form) {
    WLWriteAnswerHead(form, "200 OK", "text/plain");
    form.Write("<", 1);
    form.WriteShared(std::make_shared<const std::string>(200000, 'y'));
    form.Write(">", 1);
}

std::string Quoted(const std::string& text) {
    return "'" + text + "'";
}

unsigned Mode(const std::string& path) {
    struct stat info = {};
    stat(path.c_str(), &info);
    return info.st_mode & 0777;
}

class WebTLSTest : public WebServerTest {
protected:
    void SetUp() override {
        WebServerTest::SetUp();
        static std::once_flag once;
        std::call_once(once, [] {
            LWebletInstallScript("tlsformtoken", FormTokenScript, true);
            LWebletInstallScript("tlssharedtext", SharedTextScript, false);
        });
        m_certificate = Home().Path("web-tls.crt");
        m_key = Home().Path("web-tls.key");
    }

    void StartTLS() {
        Start([this](LWebletServerSettings& settings) {
            settings.bTLS = true;
            snprintf(settings.szCertificateFile, sizeof settings.szCertificateFile, "%s",
                     m_certificate.c_str());
            snprintf(settings.szKeyFile, sizeof settings.szKeyFile, "%s", m_key.c_str());
        });
    }

    // curl's answer head and body (-i), or its exit status after "exit=".
    std::string Curl(const std::string& arguments) {
        return CommandOutput("curl -sS -i --max-time 10 --cacert " + Quoted(m_certificate) + " " +
                             arguments + " 2>/dev/null; echo exit=$?");
    }

    std::string m_certificate;
    std::string m_key;
};

TEST_F(WebTLSTest, CertificateIsMadeOncePrivateAndForThisComputersNames) {
    char error[kLFixedBufferSize] = {};
    ASSERT_TRUE(LWebTLSEnsureCertificate(m_certificate.c_str(), m_key.c_str(),
                                         "203.0.113.5, shop.example.jp;bad$name", error,
                                         sizeof error))
        << error;
    EXPECT_EQ(Mode(m_certificate), 0600u);
    EXPECT_EQ(Mode(m_key), 0600u);
    const std::string text =
        CommandOutput("openssl x509 -noout -text -in " + Quoted(m_certificate));
    for (const char* expected : {"DNS:localhost", "IP Address:127.0.0.1", "IP Address:203.0.113.5",
                                 "DNS:shop.example.jp", "prime256v1", "TLS Web Server"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    EXPECT_EQ(text.find("bad"), std::string::npos);
    // A second call keeps the pair (the operator's own files are never replaced).
    const std::string before = CommandOutput("sha256sum " + Quoted(m_certificate));
    ASSERT_TRUE(
        LWebTLSEnsureCertificate(m_certificate.c_str(), m_key.c_str(), "", error, sizeof error));
    EXPECT_EQ(CommandOutput("sha256sum " + Quoted(m_certificate)), before);
}

// The program's own certificate is made again when a name the server is reached under is
// missing (the public address the wizard stored later); an operator's is never touched, and
// the names it misses are told.
TEST_F(WebTLSTest, OwnCertificateFollowsTheNamesAndAnOperatorsIsKept) {
    char error[kLFixedBufferSize] = {};
    ASSERT_TRUE(
        LWebTLSEnsureCertificate(m_certificate.c_str(), m_key.c_str(), "", error, sizeof error));
    EXPECT_TRUE(LWebTLSIsOwnCertificate(m_certificate.c_str()));
    EXPECT_EQ(LWebTLSNamesNotCovered(m_certificate.c_str(), "203.0.113.6,shop.example"),
              (std::vector<std::string>{"203.0.113.6", "shop.example"}));
    ASSERT_TRUE(LWebTLSEnsureCertificate(m_certificate.c_str(), m_key.c_str(),
                                         "203.0.113.6,shop.example", error, sizeof error))
        << error;
    EXPECT_TRUE(LWebTLSNamesNotCovered(m_certificate.c_str(), "203.0.113.6,shop.example").empty());
    EXPECT_TRUE(LWebTLSIsOwnCertificate(m_certificate.c_str()));
    EXPECT_EQ(Mode(m_certificate), 0600u);
    EXPECT_EQ(Mode(m_key), 0600u);
    // An operator's pair (made by openssl, not by the program): kept as it is.
    const std::string subject = "/CN=shop.example";
    CommandOutput("openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 30 "
                  "-subj " +
                  subject + " -addext subjectAltName=DNS:shop.example -keyout " + Quoted(m_key) +
                  " -out " + Quoted(m_certificate) + " 2>/dev/null");
    const std::string before = CommandOutput("sha256sum " + Quoted(m_certificate));
    EXPECT_FALSE(LWebTLSIsOwnCertificate(m_certificate.c_str()));
    ASSERT_TRUE(LWebTLSEnsureCertificate(m_certificate.c_str(), m_key.c_str(),
                                         "203.0.113.6,shop.example", error, sizeof error))
        << error;
    EXPECT_EQ(CommandOutput("sha256sum " + Quoted(m_certificate)), before);
    const std::vector<std::string> missing =
        LWebTLSNamesNotCovered(m_certificate.c_str(), "203.0.113.6,shop.example");
    EXPECT_NE(std::find(missing.begin(), missing.end(), "203.0.113.6"), missing.end());
    EXPECT_EQ(std::find(missing.begin(), missing.end(), "shop.example"), missing.end());
}

// A Japanese domain is certified under its A-label, the name browsers check, and a browser
// asking for it over TLS is served.
TEST_F(WebTLSTest, AnInternationalisedDomainIsCertifiedInItsALabelForm) {
    char error[kLFixedBufferSize] = {};
    // The domain as typed, and as an input method leaves it with a full-width space after it.
    ASSERT_TRUE(LWebTLSEnsureCertificate(m_certificate.c_str(), m_key.c_str(),
                                         "請求書.JP.,請求書.jp\u3000", error, sizeof error))
        << error;
    EXPECT_TRUE(LWebTLSNamesNotCovered(m_certificate.c_str(), "請求書.jp").empty());
    const std::string names =
        CommandOutput("openssl x509 -noout -ext subjectAltName -in " + Quoted(m_certificate));
    EXPECT_NE(names.find("DNS:xn--rovq1j9s5a.jp"), std::string::npos) << names;
    EXPECT_EQ(names.find("xn--jp"), std::string::npos) << names;
    // As the service reads its settings: the stored domain, as an input method left it,
    // answers while internet access is on.
    LUserSettingSetString("Routing", "DomainName", "請求書.JP.\u3000");
    LUserSettingSetString("WebServer", "PublicEnabled", "1");
    LUserSettingSetString("WebServer", "TLS", "1");
    Start([this](LWebletServerSettings& settings) {
        settings.bTLS = true;
        settings.strAllowedHosts = "";
        snprintf(settings.szCertificateFile, sizeof settings.szCertificateFile, "%s",
                 m_certificate.c_str());
        snprintf(settings.szKeyFile, sizeof settings.szKeyFile, "%s", m_key.c_str());
    });
    WriteFile("a.css", "x");
    const std::string port = std::to_string(m_port);
    const std::string answer =
        Curl("--connect-to xn--rovq1j9s5a.jp:" + port + ":127.0.0.1:" + port +
             " https://xn--rovq1j9s5a.jp:" + port + "/a.css");
    EXPECT_EQ(answer.rfind("HTTP/1.1 200", 0), 0u) << answer;
}

TEST_F(WebTLSTest, BadFilesAreRefusedWithAMessageAndNoServerStarts) {
    char error[kLFixedBufferSize] = {};
    const std::string otherCertificate = Home().Path("other.crt");
    const std::string otherKey = Home().Path("other.key");
    const std::string ownCertificate = Home().Path("own.crt");
    const std::string ownKey = Home().Path("own.key");
    ASSERT_TRUE(LWebTLSEnsureCertificate(otherCertificate.c_str(), otherKey.c_str(), "", error,
                                         sizeof error));
    ASSERT_TRUE(
        LWebTLSEnsureCertificate(ownCertificate.c_str(), ownKey.c_str(), "", error, sizeof error));
    struct Case {
        const char* name;
        std::string certificate; // a file to copy, or the text itself after "="
        std::string key;         // a file to copy, or empty for none
        const char* error;       // how the message begins
    };
    const Case cases[] = {
        {"certificate not parsing", "=-----BEGIN CERTIFICATE-----\nnot base64\n", ownKey,
         "Web サーバーの証明書を読み込めません"},
        {"key of another certificate", ownCertificate, otherKey,
         "Web サーバーの証明書と秘密鍵が一致しません"},
        {"key missing", ownCertificate, "", "Web サーバーの秘密鍵のファイルがありません"},
        {"key not a key", ownCertificate, "=not a key\n", "Web サーバーの秘密鍵を読み込めません"},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(m_certificate);
        std::filesystem::remove(m_key);
        if (c.certificate[0] == '=')
            std::ofstream(m_certificate) << c.certificate.substr(1);
        else
            std::filesystem::copy_file(c.certificate, m_certificate);
        if (!c.key.empty() && c.key[0] == '=')
            std::ofstream(m_key) << c.key.substr(1);
        else if (!c.key.empty())
            std::filesystem::copy_file(c.key, m_key);
        error[0] = 0;
        EXPECT_FALSE(
            LWebTLSEnsureCertificate(m_certificate.c_str(), m_key.c_str(), "", error, sizeof error))
            << c.name;
        EXPECT_EQ(std::string(error).rfind(c.error, 0), 0u) << c.name << ": " << error;
        EXPECT_EQ(std::filesystem::exists(m_key), !c.key.empty()) << c.name;
        LWebletServerSettings settings;
        settings.port = 0;
        settings.bTLS = true;
        snprintf(settings.szCertificateFile, sizeof settings.szCertificateFile, "%s",
                 m_certificate.c_str());
        snprintf(settings.szKeyFile, sizeof settings.szKeyFile, "%s", m_key.c_str());
        EXPECT_FALSE(m_server.StartServer(settings)) << c.name;
        EXPECT_FALSE(m_server.IsRunning()) << c.name;
    }
}

TEST_F(WebTLSTest, ServerSpeaksOnlyTLSAndCookiesCarrySecure) {
    StartTLS();
    const std::string port = std::to_string(m_port);
    // The certificate verifies for the loopback name and address.
    for (const char* host : {"localhost", "127.0.0.1"}) {
        const std::string answer =
            Curl("'https://" + std::string(host) + ":" + port + "/echo?a=1'");
        EXPECT_NE(answer.find("path=echo;a=1"), std::string::npos) << host << answer;
        EXPECT_NE(answer.find("exit=0"), std::string::npos) << host << answer;
    }
    // A body larger than one TLS record arrives whole.
    const std::string big(200000, 'x');
    const std::string bodyFile = Home().Path("body");
    std::ofstream(bodyFile) << big;
    const std::string posted =
        Curl("--data-binary @" + Quoted(bodyFile) + " 'https://localhost:" + port + "/echo'");
    EXPECT_NE(posted.find("post=1;body=200000"), std::string::npos) << posted;
    // So does an answer holding a shared text, piece after piece.
    const std::string shared = Curl("'https://localhost:" + port + "/tlssharedtext'");
    EXPECT_NE(shared.find("<" + std::string(200000, 'y') + ">"), std::string::npos);
    // Cookies carry Secure.
    const std::string token = Curl("'https://localhost:" + port + "/tlsformtoken'");
    EXPECT_NE(token.find("SameSite=Strict; Secure"), std::string::npos) << token;
    // Plain HTTP gets no answer, and the server goes on serving.
    const std::string plain = CommandOutput("curl -sS -i --max-time 10 'http://127.0.0.1:" + port +
                                            "/echo' 2>/dev/null; echo exit=$?");
    EXPECT_EQ(plain.find("HTTP/"), std::string::npos) << plain;
    EXPECT_EQ(plain.find("exit=0"), std::string::npos) << plain;
    EXPECT_NE(Curl("'https://localhost:" + port + "/echo'").find("path=echo"), std::string::npos);
    // TLS 1.1 is refused.
    const std::string old = CommandOutput(
        "openssl s_client -connect 127.0.0.1:" + port +
        " -tls1_1 -cipher DEFAULT@SECLEVEL=0 </dev/null 2>&1 | grep -c 'Cipher is (NONE)'");
    EXPECT_EQ(old, "1\n") << old;
}

// Every name the certificate lists, asked for by a peer on this computer's networks and by
// one beyond them (a second loopback address; it came through the router's forward), over
// the plain and the TLS server, as internet access is switched on and off again: beyond
// them only the TLS server answers and only while internet access is on, refused before
// the request is read; the public names are the TLS server's while it is on.
TEST_F(WebTLSTest, PeersAndNamesOverBothServersAsInternetAccessIsSwitched) {
    LUserSettingSetString("Routing", "StaticIPAddress", "203.0.113.8");
    LUserSettingSetString("Routing", "DomainName", "shop.example");
    char host[256] = {};
    gethostname(host, sizeof host - 1);
    std::vector<std::string> localNames = {"localhost", host};
    for (const std::string& address : LWebLocalIPv4Addresses())
        localNames.push_back(address);
    const std::vector<std::string> publicNames = {"203.0.113.8", "shop.example"};
    for (const bool tls : {false, true}) {
        Start([&](LWebletServerSettings& settings) {
            settings.strOwnNetworks = "127.0.0.1/32";
            settings.strAllowedHosts = "";
            settings.strRateLimitExempt = "127.0.0.1,127.0.0.2";
            settings.bTLS = tls;
            snprintf(settings.szCertificateFile, sizeof settings.szCertificateFile, "%s",
                     m_certificate.c_str());
            snprintf(settings.szKeyFile, sizeof settings.szKeyFile, "%s", m_key.c_str());
        });
        WriteFile("a.css", "x");
        const std::string port = std::to_string(m_port);
        for (const bool on : {false, true, false}) {
            LUserSettingSetString("WebServer", "PublicEnabled", on ? "1" : "0");
            LUserSettingSetString("WebServer", "TLS", on ? "1" : "0");
            for (const char* peer : {"127.0.0.1", "127.0.0.2"}) {
                const bool inside = strcmp(peer, "127.0.0.1") == 0;
                for (const bool isPublic : {false, true}) {
                    for (const std::string& name : isPublic ? publicNames : localNames) {
                        SCOPED_TRACE(std::string(tls ? "TLS" : "plain") + (on ? ", on" : ", off") +
                                     ", from " + peer + ", Host " + name);
                        const int expected = !inside && !(tls && on)    ? 403
                                             : isPublic && !(tls && on) ? 421
                                                                        : 200;
                        const std::string hostHeader = "Host: " + name + ":" + port;
                        if (tls) {
                            const std::string status = CommandOutput(
                                "curl -sS -k -o /dev/null -w '%{http_code}' --max-time 20 "
                                "--interface " +
                                std::string(peer) + " -H " + Quoted(hostHeader) +
                                " https://127.0.0.1:" + port + "/a.css");
                            EXPECT_EQ(status, std::to_string(expected));
                        } else {
                            const Response answer = Exchange(
                                m_port, "GET /a.css HTTP/1.1\r\n" + hostHeader + "\r\n\r\n", peer);
                            EXPECT_EQ(answer.status, expected) << answer.statusLine;
                        }
                    }
                }
            }
        }
    }
}

} // namespace
} // namespace web_test
