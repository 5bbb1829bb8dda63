// E-mail sending speed: 100 messages with a 300 KB PDF each through the SMTP client to a
// sink on loopback that speaks just enough SMTP and discards the messages; and the MIME
// encoding of a 20 MB attachment next to the Base64 encoder alone (the floor).
#include "bench/BenchHome.h"
#include "llib/gen/LBase64.h"
#include "llib/net/LEmailMIME.h"
#include "llib/net/LEmailSMTP.h"
#include "llib/net/LIPAddress.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <thread>

namespace {

constexpr size_t kPDFBytes = 300 * 1024;
constexpr size_t kLargeBytes = 20u << 20;
constexpr int kMessages = 100;

std::string WriteRandomFile(const std::string& path, size_t n) {
    std::mt19937 generator(7);
    std::string bytes(n, '\0');
    for (char& c : bytes)
        c = static_cast<char>(generator());
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

// One connection at a time: replies to commands and swallows the message.
class SMTPSink {
public:
    SMTPSink() {
        m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        listen(m_listener, 16);
        m_thread = std::thread([this] { Serve(); });
    }
    ~SMTPSink() {
        m_stop = true;
        m_thread.join();
        close(m_listener);
    }
    int Port() const { return m_port; }

private:
    void Serve() {
        while (!m_stop) {
            pollfd entry = {m_listener, POLLIN, 0};
            if (poll(&entry, 1, 100) <= 0)
                continue;
            int connection = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection >= 0) {
                Talk(connection);
                close(connection);
            }
        }
    }
    static void Say(int s, const char* text) { send(s, text, strlen(text), MSG_NOSIGNAL); }
    void Talk(int s) {
        Say(s, "220 sink\r\n");
        std::string pending;
        bool inData = false;
        char buffer[65536];
        for (;;) {
            ssize_t n = recv(s, buffer, sizeof buffer, 0);
            if (n <= 0)
                return;
            pending.append(buffer, static_cast<size_t>(n));
            for (;;) {
                if (inData) {
                    size_t end = pending.find("\r\n.\r\n");
                    if (end == std::string::npos) {
                        if (pending.size() > 4)
                            pending.erase(0, pending.size() - 4);
                        break;
                    }
                    pending.erase(0, end + 5);
                    inData = false;
                    Say(s, "250 OK\r\n");
                    continue;
                }
                size_t line = pending.find("\r\n");
                if (line == std::string::npos)
                    break;
                std::string command = pending.substr(0, line);
                pending.erase(0, line + 2);
                if (command.rfind("DATA", 0) == 0) {
                    inData = true;
                    pending.insert(0, "\r\n");
                    Say(s, "354 go on\r\n");
                } else if (command.rfind("QUIT", 0) == 0) {
                    Say(s, "221 bye\r\n");
                    return;
                } else {
                    Say(s, "250 OK\r\n");
                }
            }
        }
    }

    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

class NullSink : public LEmailMessageSink {
public:
    LProcessResult Write(LProcessInterface&, const char*, size_t length) override {
        bytes += length;
        return kLProcessDone;
    }
    size_t bytes = 0;
};

void BM_SendMessagesWithPDF(benchmark::State& state) {
    BenchHome home;
    LIPSetLocalFQDN("localhost");
    std::string pdf = WriteRandomFile(home.path + "/invoice.pdf", kPDFBytes);
    SMTPSink sink;
    std::string host = "127.0.0.1:" + std::to_string(sink.Port());
    const char* attachments[] = {pdf.c_str()};
    for (auto _ : state) {
        for (int i = 0; i < kMessages; ++i) {
            EmailSMTPSendProcess job;
            job.recipients = "to@example.com";
            job.fromAddress = "from@example.com";
            job.subject = "請求書のご送付";
            job.textBody = "請求書を添付いたします。\r\n";
            job.attachments = attachments;
            job.attachmentCount = 1;
            job.smtpHost = host.c_str();
            LProcessInterfaceVoid process;
            if (Process(process, job) != kLProcessDone)
                state.SkipWithError("a send failed");
        }
    }
    state.counters["messages/s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kMessages, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SendMessagesWithPDF)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MIMEEncodeAttachment(benchmark::State& state) {
    BenchHome home;
    std::string file = WriteRandomFile(home.path + "/large.pdf", kLargeBytes);
    for (auto _ : state) {
        NullSink sink;
        LProcessInterfaceVoid process;
        LEmailWriteFileBase64(process, sink, file.c_str(), 0, 1);
        benchmark::DoNotOptimize(sink.bytes);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kLargeBytes);
}
BENCHMARK(BM_MIMEEncodeAttachment)->Unit(benchmark::kMillisecond);

void BM_Base64EncoderFloor(benchmark::State& state) {
    std::string bytes(kLargeBytes, '\0');
    std::mt19937 generator(7);
    for (char& c : bytes)
        c = static_cast<char>(generator());
    LStringLongTemplate<char> encoded;
    for (auto _ : state) {
        LBase64Encode(bytes.data(), bytes.size(), encoded, 0);
        benchmark::DoNotOptimize(encoded.GetData());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kLargeBytes);
}
BENCHMARK(BM_Base64EncoderFloor)->Unit(benchmark::kMillisecond);

} // namespace
