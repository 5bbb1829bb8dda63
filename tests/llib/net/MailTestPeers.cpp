/*
 * Starts the mail peers as child processes and handles the files they share with the tests. A test
 * names a store folder, a peer writes the received messages there, and the test reads them back as
 * folders and files. The sendmail replacement is found through environment variables instead, so
 * its object must live as long as the code under test may start it.
 */
#include "tests/llib/net/MailTestPeers.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace net_test {

namespace {

constexpr const char* kPython = "/usr/bin/python3";

// Remembers the old value before setting the new one. A lone \x01 marks a variable that was not
// set, since an empty string is a possible real value.
void SetVariable(std::vector<std::pair<std::string, std::string>>& saved, const char* name,
                 const std::string& value) {
    const char* old = getenv(name);
    saved.emplace_back(name, old ? old : std::string("\x01"));
    setenv(name, value.c_str(), 1);
}

} // namespace

// A file that cannot be opened reads as empty text.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::vector<std::string> StoredMessages(const std::string& store) {
    std::vector<std::string> folders;
    std::error_code error;
    // A store that cannot be opened gives an empty list instead of an exception. Folders whose
    // names begin with "tmp-" are still being written and are left out.
    for (const auto& entry : std::filesystem::directory_iterator(store, error))
        if (entry.is_directory() && entry.path().filename().string().rfind("tmp-", 0) != 0)
            folders.push_back(entry.path().string());
    std::sort(folders.begin(), folders.end());
    return folders;
}

std::unique_ptr<PeerProcess> StartSMTPServer(const std::string& store,
                                             const std::vector<std::string>& options) {
    std::filesystem::create_directories(store);
    std::vector<std::string> argv = {kPython, PeerScript("smtp_server.py"), "--store", store};
    argv.insert(argv.end(), options.begin(), options.end());
    return std::make_unique<PeerProcess>(argv);
}

std::unique_ptr<PeerProcess> StartRawSMTPPeer(const std::string& scenario, const std::string& log) {
    return std::make_unique<PeerProcess>(
        std::vector<std::string>{kPython, PeerScript("smtp_raw.py"), scenario, log});
}

SendMailStandIn::SendMailStandIn(const std::string& store, const std::string& log, int exitCode) {
    std::filesystem::create_directories(store);
    const char* path = getenv("PATH");
    SetVariable(m_saved, "PATH", PeerScript("bin") + ":" + (path ? path : "/usr/bin:/bin"));
    SetVariable(m_saved, "SENDMAIL_STORE", store);
    SetVariable(m_saved, "SENDMAIL_LOG", log);
    SetVariable(m_saved, "SENDMAIL_EXIT", std::to_string(exitCode));
}

SendMailStandIn::~SendMailStandIn() {
    // Undone in reverse order, so a variable saved twice would end with its oldest value.
    for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
        if (it->second == "\x01")
            unsetenv(it->first.c_str());
        else
            setenv(it->first.c_str(), it->second.c_str(), 1);
    }
}

} // namespace net_test
