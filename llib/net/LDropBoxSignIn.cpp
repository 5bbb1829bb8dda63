// Sign-in in the user's browser: an authorisation code with PKCE, returned to a loopback
// redirect on an ephemeral 127.0.0.1 port, then exchanged for the access token and, with
// offline access, a refresh token that renews it when it runs out.

#include "llib/net/LDropBox.h"
#include "llib/net/LDropBoxInternal.h"
#include "llib/net/LDropBoxJSON.h"

#include "llib/gen/LPrintf.h"
#include "llib/gen/LUserSettings.h"
#include "llib/gen/LWebPage.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstring>
#include <string>

using namespace ldropbox;

namespace {

constexpr const char* kDefaultClientID = "k4vt8wqz0hyn3ds";
constexpr const char* kDefaultClientSecret = "m2gfj5rk8sa0ecb";
constexpr int kWaitSliceMs = 200;
// One limit covers the whole wait for the browser, while kRequestLimit covers each connection, so
// a client that connects and sends nothing holds up the wait for seconds, not minutes.
constexpr auto kSignInLimit = std::chrono::minutes(10);
constexpr auto kRequestLimit = std::chrono::seconds(5);
constexpr size_t kRequestLimitBytes = 8192;

using Clock = std::chrono::steady_clock;

// EVP_EncodeBlock writes padded standard Base64 plus a terminating NUL, which the extra byte in
// out makes room for. Dropping the padding and swapping '+' and '/' gives text that can go into a
// URL unescaped. For 32 bytes the room is 45, 44 characters are written and 43 remain once the one
// '=' is gone.
std::string Base64URL(const unsigned char* bytes, size_t length) {
    std::string out(4 * ((length + 2) / 3) + 1, '\0');
    int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes,
                                  static_cast<int>(length));
    out.resize(static_cast<size_t>(written));
    while (!out.empty() && out.back() == '=')
        out.pop_back();
    for (char& c : out)
        c = c == '+' ? '-' : c == '/' ? '_' : c;
    return out;
}

// Fails when more than 64 bytes are asked for or the generator reports an error; out is then left
// as it was, so the result must be checked before out is used. The count is of raw bytes, not
// characters: 16 bytes become 22 characters.
bool RandomText(std::string& out, size_t bytes) {
    unsigned char random[64];
    if (bytes > sizeof random || RAND_bytes(random, static_cast<int>(bytes)) != 1)
        return false;
    out = Base64URL(random, bytes);
    return true;
}

// Only the unreserved characters of a URI pass through; every other byte becomes %XX, so UTF-8
// text is encoded byte by byte: "a b/c" gives "a%20b%2Fc". The loop variable is unsigned so that c
// >> 4 stays within the 16 digits of kHex.
std::string PercentEncode(const std::string& text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

// Reads '+' as a space, as form encoding does. A '%' without two hex digits after it is kept as
// plain text, so malformed input is passed on rather than refused.
std::string PercentDecode(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] == '%' && i + 2 < text.size() && isxdigit(text[i + 1]) &&
                   isxdigit(text[i + 2])) {
            // Both digits were checked above, so stoi has a number to read and does not throw. The
            // third character of the escape is passed by the loop's own ++i.
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The value of name in a query ("a=1&b=2"); found tells whether it was there.
std::string QueryValue(const std::string& query, const char* name, bool& found) {
    std::string key = std::string(name) + "=";
    for (size_t start = 0; start <= query.size();) {
        size_t end = query.find('&', start);
        if (end == std::string::npos)
            end = query.size();
        // The key includes its '=' and is compared only where a pair starts, so "code" matches
        // neither "xcode=1" nor "code2=1". In "code=ab&state=cd" the second pair starts at 8 and
        // its value is the 16 - 8 - 6 = 2 characters "cd". With duplicates the first one wins.
        if (query.compare(start, key.size(), key) == 0) {
            found = true;
            return PercentDecode(query.substr(start + key.size(), end - start - key.size()));
        }
        start = end + 1;
    }
    found = false;
    return {};
}

// Owns a socket and closes it on every way out of the scope. Copying is disabled because two
// owners would close the same number twice; a negative value means there is nothing to close.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : m_fd(fd) {}
    ~Descriptor() {
        if (m_fd >= 0)
            close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return m_fd; }

private:
    int m_fd;
};

// Waits for the descriptor to become readable in slices that ask the process interface.
LProcessResult WaitReadable(LProcessInterface& process, int fd, Clock::time_point deadline) {
    for (;;) {
        // Asked before the deadline is checked, so a stop is reported as a stop even when the time
        // has run out too. An empty slice or an interrupted poll goes round again, which means a
        // stop is noticed after about one slice at the latest. No error text is set here; that is
        // left to the caller.
        if (process.IsToStop())
            return kLProcessStopped;
        if (Clock::now() >= deadline)
            return kLProcessFailed;
        pollfd waiting = {fd, POLLIN, 0};
        int ready = poll(&waiting, 1, kWaitSliceMs);
        // A hang-up or socket error also makes poll return a positive count; the caller's next
        // accept or recv is what finds out.
        if (ready > 0)
            return kLProcessDone;
        if (ready < 0 && errno != EINTR)
            return kLProcessFailed;
    }
}

// The request line's target of one browser request, read within a few seconds.
LProcessResult ReadRequestTarget(LProcessInterface& process, int connection, std::string& target) {
    std::string head;
    Clock::time_point deadline = Clock::now() + kRequestLimit;
    // Only the first line matters, so reading ends at its CRLF and the headers after it are not
    // interpreted. The whole of head is searched each time because the CRLF can be split between
    // two pieces.
    while (head.find("\r\n") == std::string::npos) {
        LProcessResult result = WaitReadable(process, connection, deadline);
        if (result != kLProcessDone)
            return result;
        char piece[1024];
        ssize_t got = recv(connection, piece, sizeof piece, 0);
        // Zero means the browser closed the connection before finishing the line. The size check
        // comes before the append, so head cannot grow past the limit.
        if (got <= 0 || head.size() + static_cast<size_t>(got) > kRequestLimitBytes)
            return kLProcessFailed;
        head.append(piece, static_cast<size_t>(got));
    }
    head.resize(head.find("\r\n"));
    if (head.compare(0, 4, "GET ") != 0)
        return kLProcessFailed;
    // The target lies between the two spaces: in "GET /?code=ab HTTP/1.1" the second space is at
    // 13, which leaves the 9 characters "/?code=ab". Without a second space the rest of the line
    // is taken.
    size_t end = head.find(' ', 4);
    target = head.substr(4, end == std::string::npos ? std::string::npos : end - 4);
    return kLProcessDone;
}

// The text goes into the HTML unescaped, so callers must pass fixed wording and nothing taken from
// the request. Content-Length counts the bytes of the UTF-8 page, not its characters.
void Answer(int connection, const char* status, const char* text) {
    std::string page =
        std::string("<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body><p>") + text +
        "</p></body></html>";
    std::string answer = std::string("HTTP/1.1 ") + status +
                         "\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
                         std::to_string(page.size()) + "\r\nConnection: close\r\n\r\n" + page;
    // MSG_NOSIGNAL keeps a browser that has already closed the connection from raising SIGPIPE,
    // which would end the program by default. The page is only a courtesy to the user, so the
    // outcome of sending it does not affect the sign-in.
    ssize_t sent = send(connection, answer.data(), answer.size(), MSG_NOSIGNAL);
    (void)sent;
}

struct Redirect {
    std::string code;
    std::string error;
};

// Waits for the browser's redirect: 0 with the code or the store's refusal, 1 stopped, 2
// on a wrong state or when nothing came in time.
LProcessResult WaitForRedirect(LProcessInterface& process, int listener, const std::string& state,
                               Redirect& redirect) {
    // Set once outside the loop, so stray requests do not extend the wait.
    Clock::time_point deadline = Clock::now() + kSignInLimit;
    for (;;) {
        LProcessResult result = WaitReadable(process, listener, deadline);
        if (result == kLProcessFailed)
            process.SetError("ブラウザでのサインインが時間内に終わりませんでした。");
        if (result != kLProcessDone)
            return result;
        // The listener is non-blocking: if the client vanishes between poll and accept, this fails
        // and the loop waits again instead of hanging. Each accepted connection is closed at the
        // end of its round.
        Descriptor connection(accept4(listener, nullptr, nullptr, SOCK_CLOEXEC));
        if (connection.Get() < 0)
            continue;
        std::string target;
        result = ReadRequestTarget(process, connection.Get(), target);
        // Only a stop ends the wait here. A failed read leaves target empty, falls through to the
        // 404 below and lets the next connection have its turn.
        if (result == kLProcessStopped)
            return result;
        size_t question = target.find('?');
        std::string query = question == std::string::npos ? "" : target.substr(question + 1);
        bool hasCode = false, hasError = false, hasState = false;
        redirect.code = QueryValue(query, "code", hasCode);
        redirect.error = QueryValue(query, "error", hasError);
        std::string returned = QueryValue(query, "state", hasState);
        // Browsers ask for other things as well, such as a site icon. A request with neither code
        // nor error is not the redirect and must not end the sign-in.
        if (result != kLProcessDone || (!hasCode && !hasError)) {
            Answer(connection.Get(), "404 Not Found", "");
            continue;
        }
        // The state is random for each sign-in and comes back unchanged in the genuine redirect,
        // so a mismatch means the answer belongs to some other request. It is checked for refusals
        // as well as codes, and before either is acted on.
        if (!hasState || returned != state) {
            Answer(connection.Get(), "400 Bad Request", "サインインの応答が正しくありません。");
            process.SetError("サインインの応答が正しくありません。もう一度お試しください。");
            return kLProcessFailed;
        }
        Answer(connection.Get(), "200 OK",
               hasCode && !redirect.code.empty()
                   ? "サインインが完了しました。このウィンドウを閉じてください。"
                   : "アプリケーションが承認されませんでした。");
        if (!hasCode)
            redirect.code.clear();
        // A refusal also counts as done; the caller tells it from consent by the empty code.
        return kLProcessDone;
    }
}

// A listening socket on an ephemeral port of 127.0.0.1; its port in port.
int ListenOnLoopback(int& port) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
    // The zeroed address leaves the port at 0, which asks the kernel to pick a free one.
    // getsockname then overwrites the structure with the port chosen, and that is where port comes
    // from. The caller owns the returned descriptor; -1 means failure with nothing left open.
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(fd, 4) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        close(fd);
        return -1;
    }
    port = ntohs(address.sin_port);
    return fd;
}

} // namespace

// The scope is ignored: whatever is asked for, the same sign-in runs.
LProcessResult LDropBox::AuthorizeApplication(LProcessInterface& process, LCloudAuthScope) {
    return SignIn(process);
}

// Runs the whole exchange in order: secrets, listener, browser, redirect, token request. The
// client ID and secret come from the user's settings, with built-in values as the fallback. Each
// failure sets its message on process, while a stop is passed up without one.
LProcessResult LDropBox::SignIn(LProcessInterface& process) {
    char clientID[kLFixedBufferSize], secret[kLFixedBufferSize];
    LUserSettingGetString(kLDropBoxSection, "ClientID", kDefaultClientID, clientID);
    LUserSettingGetString(kLDropBoxSection, "ClientSecret", kDefaultClientSecret, secret);
    // The verifier stays here; only its hash goes through the browser.
    std::string verifier, state;
    if (!RandomText(verifier, 32) || !RandomText(state, 16)) {
        process.SetError("サインインの準備ができませんでした。");
        return kLProcessFailed;
    }
    unsigned char digest[SHA256_DIGEST_LENGTH];
    // The hash is taken over the encoded text, not over the 32 random bytes, because that text is
    // what the token request sends as code_verifier and what the server hashes to compare with the
    // challenge.
    SHA256(reinterpret_cast<const unsigned char*>(verifier.data()), verifier.size(), digest);
    std::string challenge = Base64URL(digest, sizeof digest);
    int port = 0;
    // The listener must exist before the address is built, since its port is part of the redirect.
    // It is also listening before the browser opens, so an early redirect waits in the queue
    // instead of being refused.
    Descriptor listener(ListenOnLoopback(port));
    if (listener.Get() < 0) {
        process.SetError("サインインの準備ができませんでした。");
        return kLProcessFailed;
    }
    // The same string goes into the authorize page and into the token request; OAuth requires the
    // two to match, so build it only once.
    std::string redirectURI = "http://127.0.0.1:" + std::to_string(port) + "/";
    // The authorize page in the browser.
    LStringLongTemplate<char> page;
    GetURL(page, LDropBoxHost::Web, "/oauth2/authorize");
    std::string address =
        std::string(page.c_str()) + "?response_type=code&client_id=" + PercentEncode(clientID) +
        "&redirect_uri=" + PercentEncode(redirectURI) + "&code_challenge=" + challenge +
        "&code_challenge_method=S256&token_access_type=offline&state=" + state;
    process.SetStatus("ブラウザでアクセスを許可してください...", 0);
    if (!LOpenWebPage(address.c_str())) {
        process.SetError("ブラウザを開けませんでした。");
        return kLProcessFailed;
    }
    Redirect redirect;
    LProcessResult result = WaitForRedirect(process, listener.Get(), state, redirect);
    if (result != kLProcessDone)
        return result;
    if (redirect.code.empty()) {
        process.SetError("アプリケーションが承認されませんでした。");
        return kLProcessFailed;
    }
    // The code and the verifier for the token.
    std::string body = "code=" + PercentEncode(redirect.code) +
                       "&grant_type=authorization_code&client_id=" + PercentEncode(clientID) +
                       "&redirect_uri=" + PercentEncode(redirectURI) + "&code_verifier=" + verifier;
    // An empty secret is left out altogether rather than sent as an empty field; the verifier is
    // still in the body.
    if (secret[0])
        body += "&client_secret=" + PercentEncode(secret);
    LStringLongTemplate<char> url, reply;
    GetURL(url, LDropBoxHost::API, "/oauth2/token");
    LProcessInterfaceSubProcess request(process, 0, 0.95);
    result = Request(request, url, nullptr, body.c_str(), nullptr,
                     "application/x-www-form-urlencoded", reply);
    if (result != kLProcessDone) {
        if (result == kLProcessFailed)
            process.SetError("アクセストークンを要求できませんでした。");
        return result;
    }
    LProcessInterfaceSubProcess parse(process, 0.95, 0.05);
    return TakeTokens(parse, process, reply);
}

// Shared by sign-in and renewal. Progress and stops while parsing go through parse, whereas the
// final message goes to process, so a caller can silence the first and still show the second.
LProcessResult LDropBox::TakeTokens(LProcessInterface& parse, LProcessInterface& process,
                                    const char* reply) {
    Value root;
    char token[kLFixedBufferSize] = {};
    LProcessResult result = ParseReply(parse, reply, root);
    if (result == kLProcessDone && (GetText(root, "access_token", token) != Found::Ok || !token[0]))
        result = kLProcessFailed;
    if (result != kLProcessDone) {
        if (result == kLProcessFailed)
            process.SetError("応答からアクセストークンを解析できませんでした。");
        return result;
    }
    // Reached only with a non-empty token in hand, so a bad reply leaves the current token and the
    // stored one as they were. The member serves the requests of this run, the stored copy later
    // ones.
    tplsnprintf(m_szAccessToken, sizeof m_szAccessToken, "%s", token);
    LUserSettingSetPassword(kLDropBoxSection, "Token", m_szAccessToken);
    // A renewal may answer without a new refresh token: the kept one stays good.
    char refresh[kLFixedBufferSize] = {};
    if (GetText(root, "refresh_token", refresh) == Found::Ok && refresh[0])
        LUserSettingSetPassword(kLDropBoxSection, "RefreshToken", refresh);
    // explicit_bzero is used because the compiler may drop a plain memset on buffers that are not
    // read again.
    explicit_bzero(token, sizeof token);
    explicit_bzero(refresh, sizeof refresh);
    return kLProcessDone;
}

// The password has to be fetched to learn whether there is one, so the copy on the stack is wiped
// before returning.
bool LDropBox::HasRefreshToken() {
    char refresh[kLFixedBufferSize];
    LUserSettingGetPassword(kLDropBoxSection, "RefreshToken", "", refresh);
    const bool kept = refresh[0] != 0;
    explicit_bzero(refresh, sizeof refresh);
    return kept;
}

// Trades the stored refresh token for a new access token without the browser. With no refresh
// token it fails at once and sets no message, which HasRefreshToken lets a caller find out
// beforehand.
LProcessResult LDropBox::RenewAccessToken(LProcessInterface& process) {
    char clientID[kLFixedBufferSize], secret[kLFixedBufferSize], refresh[kLFixedBufferSize];
    LUserSettingGetString(kLDropBoxSection, "ClientID", kDefaultClientID, clientID);
    LUserSettingGetString(kLDropBoxSection, "ClientSecret", kDefaultClientSecret, secret);
    LUserSettingGetPassword(kLDropBoxSection, "RefreshToken", "", refresh);
    if (!refresh[0])
        return kLProcessFailed;
    std::string body = "grant_type=refresh_token&refresh_token=" + PercentEncode(refresh) +
                       "&client_id=" + PercentEncode(clientID);
    if (secret[0])
        body += "&client_secret=" + PercentEncode(secret);
    explicit_bzero(refresh, sizeof refresh);
    LStringLongTemplate<char> url, reply;
    GetURL(url, LDropBoxHost::API, "/oauth2/token");
    LProcessInterfaceErrorKeeper request(process);
    LProcessResult result = Request(request, url, nullptr, body.c_str(), nullptr,
                                    "application/x-www-form-urlencoded", reply);
    // Wiped before the result is looked at, so that the failure and stop paths are covered too;
    // the body holds the refresh token and perhaps the client secret.
    explicit_bzero(body.data(), body.size());
    if (result != kLProcessDone) {
        if (result == kLProcessFailed)
            process.SetError(
                "アクセストークンを更新できませんでした。もう一度サインインしてください。");
        return result;
    }
    // The parsing step reports nowhere; only an error found by TakeTokens reaches process.
    LProcessInterfaceVoid parse;
    return TakeTokens(parse, process, reply);
}
