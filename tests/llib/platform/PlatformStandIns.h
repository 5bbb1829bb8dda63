#pragma once
// Programs that stand in for the ones the platform layer starts: small shell scripts that
// record the arguments they were given (NUL-separated) and answer as told.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace platform_test {

// A script at path that writes its arguments to record and then runs body.
inline void WriteStandIn(const std::string& path, const std::string& record,
                         const std::string& body = "") {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done > '"
                        << record << ".part'\n/bin/mv '" << record << ".part' '" << record << "'\n"
                        << body << "\n";
    chmod(path.c_str(), 0700);
}

// The recorded arguments, once the record exists (waiting up to a minute for it, which only
// guards a stand-in that never ran).
inline std::vector<std::string> ReadRecordedArguments(const std::string& record) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!std::filesystem::exists(record)) {
        if (std::chrono::steady_clock::now() >= deadline) {
            ADD_FAILURE() << "no " << record << ": the stand-in never ran";
            return {};
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::ifstream in(record, std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(in)), {});
    std::vector<std::string> arguments;
    size_t start = 0;
    for (size_t end; (end = all.find('\0', start)) != std::string::npos; start = end + 1)
        arguments.push_back(all.substr(start, end - start));
    return arguments;
}

inline bool WaitForFile(const std::string& path, int ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!std::filesystem::exists(path)) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

} // namespace platform_test
