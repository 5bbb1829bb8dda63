/*
 * Drives a headless Chromium by sending hand-built JSON requests to a local chromedriver and
 * picking the answers apart with plain text searches. Start reuses an idle driver of the same
 * shape or launches one: StartDriver spawns chromedriver, then StartSession opens the browser in
 * it, and the page methods need that session. Stop resets the browser and moves its whole Driver
 * record (process, pipe, port, session, profile) into a program-wide idle list, or ends it if the
 * reset fails. Start, Open and WaitFor leave the reason for a failure in m_error.
 */
#include "tests/app/web/kit/Browser.h"

#include "llib/gen/LBase64.h"
#include "tests/app/web/ServiceTestSupport.h"
#include "tests/llib/net/NetTestPeers.h"
#include "tests/llib/web/WebTestClient.h"

#include <arpa/inet.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <regex>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// POSIX leaves this declaration to the program. It is handed to posix_spawnp so that the child
// gets this process's environment.
extern char** environ;

namespace web_kit {

namespace {

using namespace std::chrono_literals;

// The fixed key under which the WebDriver standard returns an element reference. FindElement reads
// the id by it, and DoubleClick sends the id back under it.
constexpr const char* kElementKey = "element-6066-11e4-a52e-4f735466cecf";

// The lead byte takes the top bits and each following byte six more. U+672C takes the three-byte
// branch: 0x672C >> 12 is 6, giving E6, then 9C and AC.
void AppendUTF8(std::string& out, unsigned code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// One WebDriver request to the chromedriver on port; its answer's body ("" when none came).
std::string CallDriver(int port, const std::string& method, const std::string& path,
                       const std::string& body) {
    // Each request has a connection of its own, in step with the Connection: close header, so no
    // state is carried from call to call except in chromedriver itself.
    web_test::RawClient client;
    if (!client.Connect(port))
        return "";
    std::string request = method + " " + path +
                          " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                          "\r\nConnection: close\r\n";
    // The length counts the bytes of the UTF-8 body, not its characters. Other methods send no
    // length, so their callers pass an empty body.
    if (method == "POST")
        request += "Content-Type: application/json; charset=utf-8\r\nContent-Length: " +
                   std::to_string(body.size()) + "\r\n";
    request += "\r\n" + body;
    if (!client.Send(request))
        return "";
    return client.Read(60000, true).body;
}

} // namespace

std::string JsonQuote(const std::string& text) {
    std::string out = "\"";
    // The bytes are taken as unsigned: with a signed char, UTF-8 bytes from 0x80 up would be
    // negative and fall into the control character branch. As it is they pass through unchanged.
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char unit[8];
            snprintf(unit, sizeof unit, "\\u%04x", c);
            out += unit;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

// Searches the text without parsing the nesting, so the first place where the quoted key stands
// decides, at whatever depth.
std::string JsonString(const std::string& json, const std::string& key) {
    const std::string marker = "\"" + key + "\"";
    size_t at = json.find(marker);
    if (at == std::string::npos)
        return "";
    // Steps over the colon and blanks to the value. A value that is no string, such as null, a
    // number or an object, gives "" just as an absent key does.
    at = json.find_first_not_of(" \t\r\n:", at + marker.size());
    if (at == std::string::npos || json[at] != '"')
        return "";
    std::string out;
    for (size_t i = at + 1; i < json.size(); ++i) {
        const char c = json[i];
        if (c == '"')
            break;
        // A backslash that ends the text has nothing to escape and is kept as it is.
        if (c != '\\' || i + 1 >= json.size()) {
            out += c;
            continue;
        }
        const char e = json[++i];
        switch (e) {
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case 't':
            out += '\t';
            break;
        case 'b':
            out += '\b';
            break;
        case 'f':
            out += '\f';
            break;
        case 'u': {
            // Reads the four hex digits after the u; i then rests on the last of them, and the
            // loop's own ++i moves past it.
            unsigned code =
                static_cast<unsigned>(strtoul(json.substr(i + 1, 4).c_str(), nullptr, 16));
            i += 4;
            // Characters above U+FFFF come as two escapes, a high and a low surrogate, each
            // carrying ten bits. D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The
            // extra 6 skips the second escape whole.
            if (code >= 0xD800 && code < 0xDC00 && json.compare(i + 1, 2, "\\u") == 0) {
                const unsigned low =
                    static_cast<unsigned>(strtoul(json.substr(i + 3, 4).c_str(), nullptr, 16));
                code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                i += 6;
            }
            AppendUTF8(out, code);
            break;
        }
        // Covers the escaped quote, backslash and slash, which stand for themselves.
        default:
            out += e;
        }
    }
    return out;
}

// Idle browsers by shape; the pipes of their shells end them too if the program dies.
struct Browser::Idle {
    std::vector<Driver> drivers;
    ~Idle() {
        for (Driver& driver : drivers)
            End(driver);
    }
};

// The list is built at first use and destroyed at a normal exit, when ~Idle ends the browsers
// still in it.
Browser::Idle& Browser::IdleDrivers() {
    static Idle idle;
    return idle;
}

Browser::~Browser() {
    Stop();
}

bool Browser::Start(int width, int height, const std::string& userAgent, bool mobile) {
    // A browser this object already holds goes back first, so a second Start with the same shape
    // can get the same one again after its reset.
    Stop();
    // The defaults give "1280x800 ". The text must hold whatever is fixed at launch, or a case
    // could be handed a browser started with other options.
    const std::string shape = std::to_string(width) + "x" + std::to_string(height) + " " +
                              (mobile ? "mobile " : "") + userAgent;
    std::vector<Driver>& idle = IdleDrivers().drivers;
    for (auto at = idle.begin(); at != idle.end(); ++at) {
        if (at->shape == shape) {
            // The record is moved out before its slot is erased; the loop must end here because
            // erase invalidates the iterator.
            m_driver = std::move(*at);
            idle.erase(at);
            return true;
        }
    }
    // Set before Launch, which carries it over its retries, so that the driver can be found by it
    // once Stop has put it in the idle list.
    m_driver.shape = shape;
    if (Launch(width, height, userAgent, mobile))
        return true;
    // A failed launch can leave a shell, an open pipe and a profile folder behind. End clears
    // them, and m_error keeps the reason.
    End(m_driver);
    return false;
}

bool Browser::Launch(int width, int height, const std::string& userAgent, bool mobile) {
    // A port found free can be taken before chromedriver binds it; it then ends at once, and
    // another port is tried.
    DriverStart started = DriverStart::PortTaken;
    // Starting from PortTaken lets the first attempt run. Only that result leads to another, up to
    // five in all; Failed stops at once.
    for (int attempt = 0; attempt < 5 && started == DriverStart::PortTaken; ++attempt) {
        if (attempt > 0) {
            // The fresh Driver would lose the shape, so it is saved across the reset. End comes
            // first, as it needs the old pid, pipe and folder to clean up.
            const std::string shape = m_driver.shape;
            End(m_driver);
            m_driver = Driver();
            m_driver.shape = shape;
        }
        started = StartDriver();
    }
    if (started != DriverStart::Ready)
        return false;
    return StartSession(width, height, userAgent, mobile);
}

Browser::DriverStart Browser::StartDriver() {
    m_driver.port = net_test::FreePort();
    // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char folder[] = "/tmp/tallion-chromium-XXXXXX";
    if (!mkdtemp(folder)) {
        m_error = "no profile folder";
        return DriverStart::Failed;
    }
    m_driver.profile = folder;
    // chromedriver and the browser run in a process group of their own under a shell
    // that ends the whole group when the pipe from this process closes: at End, and
    // also when a test program dies without ending them.
    // The log says when chromedriver listens, and when it ended.
    const std::string log = m_driver.profile + "/chromedriver.log";
    // chromedriver runs in the background while the shell waits in read on its standard input,
    // which is the pipe. When the last write end closes, read meets end of file and kill -TERM 0
    // signals the whole process group, the shell included.
    const std::string script = "(chromedriver --port=" + std::to_string(m_driver.port) +
                               "; echo '" + kDriverEnded + "') > '" + log +
                               "' 2>&1 & read line; kill -TERM 0";
    int lifeline[2];
    // Close-on-exec keeps the write end out of other programs started from here. A child holding a
    // copy would keep the pipe open, and the shell would never see it close.
    if (pipe2(lifeline, O_CLOEXEC) != 0) {
        m_error = "no pipe";
        return DriverStart::Failed;
    }
    // setsid makes the shell the leader of a new session and group, so its pid is also the group
    // id that End uses with kill(-shell).
    std::vector<const char*> argv{"setsid", "sh", "-c", script.c_str(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The copy on descriptor 0 does not inherit close-on-exec, so the shell keeps just this end of
    // the pipe.
    posix_spawn_file_actions_adddup2(&actions, lifeline[0], 0);
    const int spawned = posix_spawnp(&m_driver.shell, "setsid", &actions, nullptr,
                                     const_cast<char* const*>(argv.data()), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(lifeline[0]);
    // Stored before the spawn result is looked at, so that End closes the pipe after a failed
    // spawn too.
    m_driver.lifeline = lifeline[1];
    if (spawned != 0) {
        // The pid is unspecified after a failed spawn; -1 keeps End from waiting for or killing
        // some other process.
        m_driver.shell = -1;
        m_error = "chromedriver did not start";
        return DriverStart::Failed;
    }
    // Only this chromedriver's own word that it listens makes the port's answers its own.
    std::string said;
    const bool settled = tallion_test::WaitUntil(
        [&] {
            said = tallion_test::ReadWholeFile(log);
            return said.find("started successfully") != std::string::npos ||
                   said.find(kDriverEnded) != std::string::npos;
        },
        std::chrono::milliseconds(kHangGuardMs));
    // Looked at before the time-out, since the wait also succeeds when chromedriver has ended. A
    // failed bind is the one cause that Launch answers with another port.
    if (said.find(kDriverEnded) != std::string::npos) {
        m_error = "chromedriver ended: " + said;
        return said.find("bind() failed") != std::string::npos ? DriverStart::PortTaken
                                                               : DriverStart::Failed;
    }
    // Listening is not yet ready: /status is polled until it says so. The log has to come first,
    // because another program on the same port might answer this request.
    if (!settled ||
        !tallion_test::WaitUntil(
            [&] { return Call("GET", "/status", "").find("\"ready\":true") != std::string::npos; },
            std::chrono::milliseconds(kHangGuardMs))) {
        m_error = "chromedriver not ready: " + tallion_test::ReadWholeFile(log);
        return DriverStart::Failed;
    }
    return DriverStart::Ready;
}

bool Browser::StartSession(int width, int height, const std::string& userAgent, bool mobile) {
    // The User-Agent goes in as a switch only for a plain window; a phone's travels with the
    // emulation below. The browser's data lies inside the driver's folder, so End removes it along
    // with the log.
    const std::string arguments =
        "[\"--headless\",\"--no-sandbox\",\"--disable-gpu\",\"--disable-quic\",\"--no-first-run\","
        "\"--disable-background-networking\",\"--disable-component-update\",\"--disable-sync\","
        "\"--disable-dev-shm-usage\",\"--lang=ja\",\"--window-size=" +
        std::to_string(width) + "," + std::to_string(height) + "\"," +
        (userAgent.empty() || mobile ? "" : JsonQuote("--user-agent=" + userAgent) + ",") +
        "\"--user-data-dir=" + m_driver.profile + "/profile\"]";
    // A phone's screen as the phone lays pages out: its width, its pixels, its touch.
    const std::string emulation =
        mobile ? ",\"mobileEmulation\":{\"deviceMetrics\":{\"width\":" + std::to_string(width) +
                     ",\"height\":" + std::to_string(height) +
                     ",\"pixelRatio\":3,\"mobile\":true,\"touch\":true},\"userAgent\":" +
                     JsonQuote(userAgent) + "}"
               : std::string();
    // The emulation text is empty or begins with its own comma, so it can follow the args array
    // directly. The prompt setting "ignore" leaves dialogs open, which lets AlertText read them.
    const std::string answer =
        Call("POST", "/session",
             "{\"capabilities\":{\"alwaysMatch\":{\"browserName\":\"chrome\","
             "\"unhandledPromptBehavior\":"
             "\"ignore\",\"goog:chromeOptions\":{\"binary\":\"/usr/bin/chromium\",\"args\":" +
                 arguments + emulation + "}}}}");
    m_driver.session = JsonString(answer, "sessionId");
    if (m_driver.session.empty()) {
        m_error = "no browser session: " + answer;
        return false;
    }
    return true;
}

void Browser::Stop() {
    // With neither a session nor a shell there is nothing to hand back, so repeated calls, and the
    // destructor after an explicit Stop, do nothing.
    if (m_driver.session.empty() && m_driver.shell < 0)
        return;
    if (!m_driver.session.empty() && MakeAsNew())
        IdleDrivers().drivers.push_back(std::move(m_driver));
    else
        End(m_driver);
    // Moving a Driver only copies its pid and descriptor. Without this reset the object would
    // still hold numbers that now belong to the idle entry, and a later End would close and kill
    // that browser.
    m_driver = Driver();
}

bool Browser::MakeAsNew() {
    // No answer at all counts as a failure here, as well as a WebDriver error.
    const auto fine = [](const std::string& answer) {
        return !answer.empty() && answer.find("\"error\"") == std::string::npos;
    };
    // Goes first because an open dialog would make the following commands fail. With no dialog
    // open this answers an error, which is ignored.
    Call("POST", SessionPath("/alert/dismiss"), "{}");
    // A new tab, blank, with no history; the case's windows are closed.
    const std::string opened =
        JsonString(Call("POST", SessionPath("/window/new"), "{\"type\":\"tab\"}"), "handle");
    if (opened.empty())
        return false;
    const std::string handles = Call("GET", SessionPath("/window/handles"), "");
    // Picks the window handles out of the answer by their form, quoted runs of at least 16 hex
    // digits, so the key "value" does not match.
    static const std::regex kHandle("\"([0-9A-Fa-f]{16,})\"");
    for (std::sregex_iterator at(handles.begin(), handles.end(), kHandle), end; at != end; ++at) {
        if ((*at)[1] == opened)
            continue;
        // DELETE closes the current window, hence the switch to each old one before it.
        Call("POST", SessionPath("/window"), "{\"handle\":" + JsonQuote((*at)[1]) + "}");
        Call("DELETE", SessionPath("/window"), "");
    }
    // The current window may be one just closed, so the session has to be pointed at the new tab
    // before it is used again.
    if (!fine(Call("POST", SessionPath("/window"), "{\"handle\":" + JsonQuote(opened) + "}")))
        return false;
    for (const char* command : {"Network.clearBrowserCookies", "Network.clearBrowserCache"})
        if (!fine(Call("POST", SessionPath("/goog/cdp/execute"),
                       "{\"cmd\":\"" + std::string(command) + "\",\"params\":{}}")))
            return false;
    return true;
}

// Copes with a half-filled Driver: each step tests its own field and resets it, so a second call
// finds nothing to do.
void Browser::End(Driver& driver) {
    // The session is deleted while chromedriver still runs, so that it can close the browser
    // itself.
    if (!driver.session.empty())
        CallDriver(driver.port, "DELETE", "/session/" + driver.session, "");
    driver.session.clear();
    if (driver.lifeline >= 0) {
        close(driver.lifeline);
        driver.lifeline = -1;
    }
    if (driver.shell > 0) {
        int status = 0;
        // Closing the pipe has told the shell to end; this allows it 500 rounds of 10 ms, about 5
        // s. waitpid gives 0 while the child still runs.
        for (int i = 0; i < 500 && waitpid(driver.shell, &status, WNOHANG) == 0; ++i)
            std::this_thread::sleep_for(10ms);
        // If the loop has already reaped the shell, this gives -1 and not 0, so the kill is
        // skipped. Otherwise the whole group is killed and the shell reaped, leaving no zombie.
        if (waitpid(driver.shell, &status, WNOHANG) == 0) {
            kill(-driver.shell, SIGKILL);
            waitpid(driver.shell, &status, 0);
        }
        driver.shell = -1;
    }
    // Comes last because the processes write into this folder. The error_code overload reports a
    // failed removal without throwing.
    if (!driver.profile.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(driver.profile, ignored);
        driver.profile.clear();
    }
}

std::string Browser::Call(const std::string& method, const std::string& path,
                          const std::string& body) {
    return CallDriver(m_driver.port, method, path, body);
}

std::string Browser::SessionPath(const std::string& rest) const {
    return "/session/" + m_driver.session + rest;
}

bool Browser::Open(const std::string& url) {
    const std::string answer =
        Call("POST", SessionPath("/url"), "{\"url\":" + JsonQuote(url) + "}");
    if (answer.find("\"error\"") != std::string::npos) {
        m_error = answer;
        return false;
    }
    return true;
}

std::string Browser::Eval(const std::string& body) {
    // String() turns whatever the body returns into text, because JsonString reads only string
    // values: true arrives as "true", and a body without a return gives "undefined". A script that
    // throws yields "" and sets m_error.
    const std::string script = "return String((function(){" + body + "})());";
    const std::string answer = Call("POST", SessionPath("/execute/sync"),
                                    "{\"script\":" + JsonQuote(script) + ",\"args\":[]}");
    if (answer.find("\"error\"") != std::string::npos)
        m_error = answer;
    return JsonString(answer, "value");
}

bool Browser::WaitFor(const std::string& expression, int timeoutMs) {
    if (tallion_test::WaitUntil(
            [&] {
                // The !! reduces a truthy value to true, and an expression that throws, say on an
                // element not there yet, counts as not yet true.
                return Eval("try { return !!(" + expression + "); } catch (e) { return false; }") ==
                       "true";
            },
            std::chrono::milliseconds(timeoutMs)))
        return true;
    // Replaces whatever error the last poll may have left in m_error.
    m_error = "waited " + std::to_string(timeoutMs) + " ms in vain for: " + expression;
    std::fprintf(stderr, "%s\n", m_error.c_str());
    return false;
}

std::string Browser::FindElement(const std::string& css) {
    // Looks once, without waiting, as the session sets no implicit wait. For an element that a
    // script adds later, call WaitFor first.
    const std::string answer =
        Call("POST", SessionPath("/element"),
             "{\"using\":\"css selector\",\"value\":" + JsonQuote(css) + "}");
    const std::string id = JsonString(answer, kElementKey);
    if (id.empty())
        m_error = answer;
    return id;
}

bool Browser::Type(const std::string& css, const std::string& text) {
    const std::string id = FindElement(css);
    if (id.empty())
        return false;
    // Clearing first makes the text replace the field's content instead of adding to it. The
    // result rests on the typing alone.
    Call("POST", SessionPath("/element/" + id + "/clear"), "{}");
    const std::string answer = Call("POST", SessionPath("/element/" + id + "/value"),
                                    "{\"text\":" + JsonQuote(text) + "}");
    return answer.find("\"error\"") == std::string::npos;
}

bool Browser::Click(const std::string& css) {
    const std::string id = FindElement(css);
    if (id.empty())
        return false;
    const std::string answer = Call("POST", SessionPath("/element/" + id + "/click"), "{}");
    return answer.find("\"error\"") == std::string::npos;
}

bool Browser::DoubleClick(const std::string& css) {
    const std::string id = FindElement(css);
    if (id.empty())
        return false;
    // Both clicks travel in one actions request, so no round trip falls between them to stretch
    // the pause beyond a double click.
    const std::string press = "{\"type\":\"pointerDown\",\"button\":0},"
                              "{\"type\":\"pointerUp\",\"button\":0}";
    // With the element as origin, x and y count from its centre, so 0,0 presses in the middle.
    const std::string answer =
        Call("POST", SessionPath("/actions"),
             "{\"actions\":[{\"type\":\"pointer\",\"id\":\"mouse\",\"parameters\":{"
             "\"pointerType\":\"mouse\"},\"actions\":[{\"type\":\"pointerMove\",\"duration\":0,"
             "\"origin\":{\"" +
                 std::string(kElementKey) + "\":\"" + id + "\"},\"x\":0,\"y\":0}," + press + "," +
                 press + "]}]}");
    return answer.find("\"error\"") == std::string::npos;
}

std::string Browser::AlertText() {
    const std::string answer = Call("GET", SessionPath("/alert/text"), "");
    // Having no dialog open is an ordinary answer here, so the error becomes "" and m_error stays
    // untouched.
    return answer.find("\"error\"") != std::string::npos ? "" : JsonString(answer, "value");
}

std::string Browser::CookiesJson() {
    return Call("GET", SessionPath("/cookie"), "");
}

bool Browser::Screenshot(const std::string& pngPath) {
    // The picture comes as base64 text in "value" and is decoded before it is written as a binary
    // file.
    const std::string data = JsonString(Call("GET", SessionPath("/screenshot"), ""), "value");
    if (data.empty())
        return false;
    LSizedArray<unsigned char> bytes;
    LBase64Decode(data.c_str(), data.size(), bytes);
    std::ofstream file(pngPath, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.GetArray()),
               static_cast<std::streamsize>(bytes.GetSize()));
    return file.good() && bytes.GetSize() > 0;
}

} // namespace web_kit
