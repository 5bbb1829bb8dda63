#pragma once
// A process interface for reader tests: it records the errors it is given and, when
// asked to, says stop from a chosen poll on.

#include "llib/gen/LProcessInterface.h"

#include <string>
#include <vector>

namespace tallion_test {

class ParserProcess : public LProcessInterfaceVoid {
public:
    ParserProcess() = default;
    // Answers stop from the poll after the first pollsBeforeStop ones.
    explicit ParserProcess(long pollsBeforeStop) : m_pollsBeforeStop(pollsBeforeStop) {}

    bool IsToStop() override {
        ++polls;
        return m_pollsBeforeStop >= 0 && polls > m_pollsBeforeStop;
    }
    void SetError(const char* text) override { errors.push_back(text); }

    std::vector<std::string> errors;
    long polls = 0;

private:
    long m_pollsBeforeStop = -1;
};

} // namespace tallion_test
