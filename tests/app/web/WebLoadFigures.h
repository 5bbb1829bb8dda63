#pragma once
// What the load benchmarks read of a run: the service's CPU time and memory from /proc, the
// machine's load average, and the requests wrk reports.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <sys/types.h>
#include <unistd.h>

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
