#pragma once
// Helpers of the output-template tests: a process interface that records what a job
// reports, the window steps of the desktop stood in for, and the files a job leaves.

#include "app/net/LSendWindowSteps.h"
#include "llib/gen/LFile.h"
#include "tests/llib/net/NetTestPeers.h"

#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace output_test {

// Never stops unless told; keeps the error and the status lines.
class RecordingProcess : public net_test::StopAfterProcess {
public:
    using StopAfterProcess::StopAfterProcess;
    void SetError(const char* text) override { error = text; }
    void SetStatus(const char* text, int line) override {
        status.push_back(std::to_string(line) + " " + text);
    }
    std::string error;
    std::vector<std::string> status;
};

// The desktop's window steps for the tests. Only the save panel's and the alerts'
// answers are scripted; the progress window runs the job at once on this thread under a
// recording process interface, and the prompts and settings pages are never reached
// from the output templates. Installed for the life of the object.
class ScriptedSendSteps : public LSendWindowSteps {
public:
    struct AlertSeen {
        std::string text, caption, first, second;
    };

    ScriptedSendSteps() { LSendSetWindowSteps(this); }
    ~ScriptedSendSteps() override { LSendSetWindowSteps(nullptr); }

    // The panel: OK or cancel, and the path chosen (empty keeps the proposal).
    bool panelOK = true;
    std::string panelChoice;
    // The alerts' answers in turn; 1 once they run out.
    std::deque<int> alertAnswers;

    std::vector<std::string> panelProposals, panelFolders;
    std::vector<AlertSeen> alerts;
    std::vector<std::string> progressCaptions;
    RecordingProcess progress;

    bool PromptEmailAddress(QWidget*, char*, bool&, LStringLongTemplate<char>&,
                            const char*) override {
        return false;
    }
    bool PromptFaxNumber(QWidget*, char*, bool&, const char*) override { return false; }
    bool PromptEmailDetails(QWidget*, char*, bool&, bool&, LStringLongTemplate<char>&, const char*,
                            eEmailDetailPromptDlgType) override {
        return false;
    }
    LProcessResult
    RunWithProgress(QWidget*, const char* caption,
                    const std::function<LProcessResult(LProcessInterface&)>& job) override {
        progressCaptions.push_back(caption);
        return job(progress);
    }
    int Alert(QWidget*, const char* text, const char* caption, const char* first,
              const char* second) override {
        alerts.push_back({text, caption, first, second ? second : ""});
        if (alertAnswers.empty())
            return 1;
        int answer = alertAnswers.front();
        alertAnswers.pop_front();
        return answer;
    }
    bool BrowseSavePDF(QWidget*, char* path, char* folder) override {
        panelProposals.push_back(path);
        panelFolders.push_back(folder);
        if (!panelOK)
            return false;
        if (!panelChoice.empty()) {
            snprintf(path, kLFixedBufferSize, "%s", panelChoice.c_str());
            std::string chosen = std::filesystem::path(panelChoice).parent_path().string();
            snprintf(folder, kLFixedBufferSize, "%s", chosen.c_str());
        }
        return true;
    }
    void OpenSettingsPage(QWidget*, LProfile&, int) override {}
    bool OpenFaxSettings(QWidget*) override { return false; }
};

// A parent view for the templates: they only pass it on to the steps, which are the
// test's, so it is never used as a widget.
inline QWidget* TestParentView() {
    static int anchor;
    return reinterpret_cast<QWidget*>(&anchor);
}

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// What the user's cache folder of the program holds.
inline std::vector<std::string> CacheEntries() {
    char folder[kLFixedBufferSize];
    LFile::GetTempFolder(folder);
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        names.push_back(entry.path().filename().string());
    return names;
}

} // namespace output_test
