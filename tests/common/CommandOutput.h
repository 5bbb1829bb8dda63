#pragma once
// What a command run through the shell writes to its standard output: the tests read
// real files back with real tools (pdfinfo, pdftotext, the helper scripts).

#include <cstdio>
#include <string>

namespace tallion_test {

inline std::string CommandOutput(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    char buffer[4096];
    while (pipe && fgets(buffer, sizeof buffer, pipe))
        out += buffer;
    if (pipe)
        pclose(pipe);
    return out;
}

} // namespace tallion_test
