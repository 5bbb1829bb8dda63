#pragma once
// The mail peers of the tests: the SMTP stand-in (plain, STARTTLS or TLS at once), the
// scripted raw SMTP peer, and the sendmail stand-in first on PATH. Received messages
// land in a store folder, one numbered folder per message, decoded by the peers.

#include "tests/llib/net/NetTestPeers.h"

#include <memory>
#include <string>
#include <vector>

namespace net_test {

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);

// The numbered message folders of a store, in order; a peer renames a folder to its
// number only once everything is written.
std::vector<std::string> StoredMessages(const std::string& store);

// The SMTP stand-in; options are passed on (--tls, --auth, --reject, ...).
std::unique_ptr<PeerProcess> StartSMTPServer(const std::string& store,
                                             const std::vector<std::string>& options);
// The raw peer with one scenario; every line it receives goes to the log.
std::unique_ptr<PeerProcess> StartRawSMTPPeer(const std::string& scenario, const std::string& log);

// Puts the sendmail stand-in first on PATH with its store and log, for the life of
// the object.
class SendMailStandIn {
public:
    SendMailStandIn(const std::string& store, const std::string& log, int exitCode = 0);
    ~SendMailStandIn();

private:
    std::vector<std::pair<std::string, std::string>> m_saved;
};

} // namespace net_test
