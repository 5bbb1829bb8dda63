#include "tests/llib/net/GatewayStandIns.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace net_test {

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Asks for path at 127.0.0.1:port and reads until the peer closes.
void Get(int port, const char* path) {
    const int descriptor = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        const std::string request = std::string("GET ") + path + " HTTP/1.0\r\n\r\n";
        if (write(descriptor, request.data(), request.size()) > 0) {
            char buffer[512];
            while (read(descriptor, buffer, sizeof buffer) > 0) {
            }
        }
    }
    close(descriptor);
}

} // namespace

GatewayStandIns::GatewayStandIns(const std::string& folder,
                                 const std::vector<std::vector<std::string>>& gateways)
    : m_folder(folder), m_count(gateways.size()) {
    std::vector<std::string> argv = {"/usr/bin/python3", PeerScript("upnp_gateway.py"),
                                     "--order-file", m_folder + "/gateway-order"};
    for (size_t index = 0; index < gateways.size(); ++index) {
        const char name = static_cast<char>('A' + index);
        if (index > 0)
            argv.push_back("--next");
        argv.insert(argv.end(), {"--name", std::string(1, name), "--log", Log(name), "--table",
                                 m_folder + "/gateway-" + name + ".table"});
        argv.insert(argv.end(), gateways[index].begin(), gateways[index].end());
    }
    unlink((m_folder + "/gateway-order").c_str());
    ClearLogs();
    m_process = std::make_unique<PeerProcess>(argv);
}

std::string GatewayStandIns::SearchTarget() const {
    return "127.0.0.1:" + std::to_string(m_process->Port(0));
}

void GatewayStandIns::SetOrder(const std::string& names) const {
    const std::string path = m_folder + "/gateway-order";
    std::string spaced;
    for (char name : names)
        spaced += std::string(1, name) + " ";
    std::ofstream(path + ".new") << spaced;
    rename((path + ".new").c_str(), path.c_str());
}

void GatewayStandIns::Reboot(char name) const {
    Get(m_process->Port(static_cast<size_t>(name - 'A') + 1), "/reboot");
}

void GatewayStandIns::RebootAtAnotherPort(char name) const {
    Get(m_process->Port(static_cast<size_t>(name - 'A') + 1), "/reboot-port");
}

void GatewayStandIns::SetExternal(char name, const std::string& address) const {
    Get(m_process->Port(static_cast<size_t>(name - 'A') + 1), ("/external?" + address).c_str());
}

std::string GatewayStandIns::Log(char name) const {
    return m_folder + "/gateway-" + name + ".log";
}

std::vector<std::string> GatewayStandIns::Requests(char name) const {
    std::vector<std::string> all;
    std::istringstream lines(ReadFile(Log(name)));
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string first, action;
        words >> first >> action;
        if (action.empty()) {
            if (first != "SEARCH" || all.empty() || all.back() != "SEARCH")
                all.push_back(first);
            continue;
        }
        if (first == "WANPPPConnection")
            action = "PPP " + action;
        const size_t port = line.find("<NewExternalPort>");
        if (port != std::string::npos)
            action += " " + line.substr(port + 17, line.find('<', port + 17) - port - 17);
        all.push_back(action);
    }
    return all;
}

std::string GatewayStandIns::Received(char name) const {
    static const std::pair<const char*, char> kLetters[] = {
        {"SEARCH", 'S'},
        {"DESCRIPTION", 'D'},
        {"GetConnectionTypeInfo", 'T'},
        {"GetNATRSIPStatus", 'N'},
        {"GetExternalIPAddress", 'X'},
        {"GetSpecificPortMappingEntry", '?'},
        {"AddPortMapping", '+'},
        {"DeletePortMapping", '-'},
    };
    std::string letters;
    for (std::string request : Requests(name)) {
        if (request.rfind("PPP ", 0) == 0) {
            letters += 'p';
            request.erase(0, 4);
        }
        const std::string action = request.substr(0, request.find(' '));
        char letter = '!';
        for (const auto& [text, mark] : kLetters)
            if (action == text)
                letter = mark;
        letters += letter;
    }
    return letters;
}

std::string GatewayStandIns::Table(char name) const {
    return ReadFile(m_folder + "/gateway-" + name + ".table");
}

void GatewayStandIns::ClearLogs() const {
    for (size_t index = 0; index < m_count; ++index)
        std::ofstream(Log(static_cast<char>('A' + index)), std::ios::trunc);
}

} // namespace net_test
