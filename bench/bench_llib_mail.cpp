// E-mail sending speed: 100 messages with a 300 KB PDF each through the SMTP client to a
// sink on loopback that speaks just enough SMTP and discards the messages; and the MIME
// encoding of a 20 MB attachment next to the Base64 encoder alone (the floor).
#include "bench/BenchHome.h"
#include "bench/BenchSMTPSink.h"
#include "llib/gen/LBase64.h"
#include "llib/net/LEmailMIME.h"
#include "llib/net/LEmailSMTP.h"
#include "llib/net/LIPAddress.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <random>
#include <string>

namespace {

// Measures sending through a local SMTP sink and Base64 encoding of a large file. WriteRandomFile
// creates the attachments inside a BenchHome folder that lives as long as the benchmark. The
// encoding benchmark sends its output to NullSink, which only counts bytes, so neither network nor
// disk output enters that figure.
constexpr size_t kPDFBytes = 300 * 1024;
constexpr size_t kLargeBytes = 20u << 20;
constexpr int kMessages = 100;

// The fixed seed makes the content the same on every run. The stream is a temporary, closed at the
// end of its statement, so the file is complete before the path is returned.
std::string WriteRandomFile(const std::string& path, size_t n) {
    std::mt19937 generator(7);
    std::string bytes(n, '\0');
    for (char& c : bytes)
        c = static_cast<char>(generator());
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

class NullSink : public LEmailMessageSink {
public:
    // Reports success for every block, so the encoder runs through to the end of the file.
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
    // Holds a pointer into pdf, so pdf must stay unchanged while the jobs use it.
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
    // kIsRate divides the count by the elapsed time: 5 iterations are 500 messages, and over 2
    // seconds that gives 250 per second. UseRealTime makes this wall-clock time, which includes
    // waiting for the sink.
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
    // Counts the 20,971,520 raw bytes of the file, not the longer Base64 text, so the rate can be
    // set beside the encoder's own.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kLargeBytes);
}
BENCHMARK(BM_MIMEEncodeAttachment)->Unit(benchmark::kMillisecond);

void BM_Base64EncoderFloor(benchmark::State& state) {
    std::string bytes(kLargeBytes, '\0');
    // Same seed and length as the file in the attachment benchmark, so both encode the same bytes.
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
