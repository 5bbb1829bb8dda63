#pragma once
// A process interface for the tests of long jobs: it answers IsToStop with true from its
// n-th question on (counted from 0), keeps what the job reports, and can act on a status
// line, a progress step or an error the way a second process (or a full disk) would act
// while the job runs.

#include "llib/gen/LProcessInterface.h"

#include <climits>
#include <functional>
#include <string>
#include <vector>

namespace tallion_test {

class RecordingProcess : public LProcessInterfaceVoid {
public:
    explicit RecordingProcess(int stopAt = INT_MAX) : m_stopAt(stopAt) {}

    bool IsToStop() override { return asked++ >= m_stopAt; }
    void SetError(const char* text) override {
        errors.push_back(text);
        if (onError)
            onError(text);
    }
    void SetStatus(const char* text, int line) override {
        statuses.push_back(text);
        if (onStatus)
            onStatus(text, line);
    }
    void SetProgress(double fraction) override {
        progress.push_back(fraction);
        if (onProgress)
            onProgress(fraction);
    }

    // Whether every reported progress lies within 0 to 1 and never goes back.
    bool ProgressIsOrdered() const {
        double last = 0;
        for (double fraction : progress) {
            if (fraction < last || fraction > 1)
                return false;
            last = fraction;
        }
        return true;
    }

    int asked = 0;
    std::vector<std::string> errors;
    std::vector<std::string> statuses;
    std::vector<double> progress;
    std::function<void(const char*, int)> onStatus;
    std::function<void(double)> onProgress;
    std::function<void(const char*)> onError;

private:
    int m_stopAt;
};

} // namespace tallion_test
