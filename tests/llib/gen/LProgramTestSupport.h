#pragma once
// Helpers of the tests that run other programs: small scripts written as programs, and
// waiting for a file that a detached program writes.

#include "tests/common/LTestEnvironment.h"
#include "tests/llib/gen/LFileTestSupport.h"

#include <chrono>
#include <string>
#include <sys/stat.h>
#include <thread>

namespace tallion_test {

// A shell script that may be run.
inline void WriteScript(const std::string& path, const std::string& body) {
    WriteFileBytes(path, "#!/bin/sh\n" + body);
    chmod(path.c_str(), 0755);
}

// Waits for path to exist and answers its content; after timeoutMs, which only guards a
// hang (a sanitizer build on a busy machine may take seconds to start a program), fails
// the test saying what did not come and answers "".
inline std::string WaitForFile(const std::string& path, int timeoutMs = 60000) {
    auto start = std::chrono::steady_clock::now();
    struct stat status;
    while (stat(path.c_str(), &status) != 0) {
        if (MillisecondsSince(start) > timeoutMs) {
            ADD_FAILURE() << "no " << path << " after " << timeoutMs << " ms";
            return "";
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return ReadFileBytes(path);
}

// A script that records its arguments, one a line, and then its session id, into
// path + ".out" (written whole at once).
inline void WriteRecordingScript(const std::string& path) {
    WriteScript(path, "printf '%s\\n' \"$@\" > \"$0.tmp\"\n"
                      "cut -d' ' -f6 /proc/$$/stat >> \"$0.tmp\"\n"
                      "echo $$ >> \"$0.tmp\"\n"
                      "mv \"$0.tmp\" \"$0.out\"\n");
}

} // namespace tallion_test
