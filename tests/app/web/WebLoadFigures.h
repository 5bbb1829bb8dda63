#pragma once
// What the load benchmarks read of a run: the service's CPU time and memory from /proc, the
// machine's load average, and the requests wrk reports.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/types.h>
#include <unistd.h>
#include <vector>

namespace web_kit {

// The CPU time the process has used, in milliseconds (user and system).
inline double ProcessCpuMs(pid_t pid) {
    FILE* file = fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r");
    if (!file)
        return 0;
    char text[1024] = "";
    const size_t n = fread(text, 1, sizeof text - 1, file);
    fclose(file);
    text[n] = 0;
    // The fields after the command's closing parenthesis; utime and stime are 14 and 15.
    const char* p = strrchr(text, ')');
    unsigned long long utime = 0, stime = 0;
    if (!p ||
        sscanf(p + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &utime, &stime) != 2)
        return 0;
    return 1000.0 * static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The CPU time the process's threads living now have run, from the scheduler's own count
// (in nanoseconds, where the clock ticks of ProcessCpuMs are too coarse for one request).
inline double ThreadsCpuMs(pid_t process) {
    double total = 0;
    std::error_code error;
    const std::string tasks = "/proc/" + std::to_string(process) + "/task";
    for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
        std::ifstream stat(task.path() / "schedstat");
        unsigned long long runNs = 0;
        if (stat >> runNs)
            total += static_cast<double>(runNs) / 1e6;
    }
    return total;
}

// The resident memory of the process, in megabytes.
inline double ProcessRssMb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return atof(line.c_str() + 6) / 1024.0;
    return 0;
}

// The resident memory once it has stopped moving (the service prepares its document fonts in
// the background at start): at most about 10 s.
inline double SettledRssMb(pid_t pid) {
    double last = ProcessRssMb(pid);
    for (int i = 0; i < 20; ++i) {
        usleep(500000);
        const double now = ProcessRssMb(pid);
        if (now == last)
            break;
        last = now;
    }
    return last;
}

// A figure's median and spread (its 10th and 90th percentiles).
struct Spread {
    double p10 = 0, median = 0, p90 = 0;
};
inline Spread SpreadOf(std::vector<double> values) {
    if (values.empty())
        return {};
    std::sort(values.begin(), values.end());
    const auto at = [&](double share) {
        return values[static_cast<size_t>(share * static_cast<double>(values.size() - 1) + 0.5)];
    };
    return {at(0.1), at(0.5), at(0.9)};
}

inline std::string LoadAverage() {
    std::ifstream in("/proc/loadavg");
    std::string text;
    std::getline(in, text);
    return text;
}

// The requests wrk reports.
inline double WrkRequests(const std::string& output) {
    const size_t at = output.find(" requests in ");
    if (at == std::string::npos)
        return 0;
    const size_t start = output.rfind('\n', at);
    return strtod(output.c_str() + (start == std::string::npos ? 0 : start + 1), nullptr);
}

} // namespace web_kit
