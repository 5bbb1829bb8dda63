// The real process entry with a small main window that writes what reaches it to the
// file named by TALLION_TEST_HOST_LOG, one line per event, for the two-process tests.
// TALLION_TEST_HOST_MODAL=1 makes it behave as if a modal window refused to close.
#include "app/desktop/LAppEntry.h"

#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

class TestMainWindow : public LAppMainWindow {
public:
    TestMainWindow() {
        const char* path = getenv("TALLION_TEST_HOST_LOG");
        m_pLog = path ? fopen(path, "a") : nullptr;
        const char* modal = getenv("TALLION_TEST_HOST_MODAL");
        m_bModalRefuses = modal && std::string(modal) == "1";
    }
    ~TestMainWindow() override {
        Log("destroyed");
        if (m_pLog)
            fclose(m_pLog);
    }

    bool InitApplication() override { return true; }
    void MainWindowInitCommon() override {
        m_pWindow = std::make_unique<QWidget>();
        m_pWindow->resize(400, 300);
    }
    void ShowWindow(bool show) override { m_pWindow->setVisible(show); }
    void BringForward() override {
        m_pWindow->showNormal();
        m_pWindow->raise();
        m_pWindow->activateWindow();
        Log("forward");
    }
    bool IsClosing() const override { return false; }
    void EvRunArguments(char** argv, int count) override {
        std::string line = "args ";
        line += std::to_string(count);
        for (int i = 1; i < count; ++i) {
            line += '\t';
            line += argv[i];
        }
        Log(line.c_str());
    }
    void EvWindowReady() override { Log("ready"); }
    bool CloseTopModalWindow() override {
        if (m_bModalRefuses)
            Log("modal");
        return m_bModalRefuses;
    }
    bool CmExit() override {
        Log(m_bShutdown ? "exit shutdown" : "exit");
        m_pWindow.reset();
        return true;
    }
    void SetShutdownFlag(bool shutdown) override { m_bShutdown = shutdown; }

private:
    void Log(const char* line) {
        if (!m_pLog)
            return;
        fprintf(m_pLog, "%s\n", line);
        fflush(m_pLog);
    }

    FILE* m_pLog = nullptr;
    bool m_bModalRefuses = false;
    bool m_bShutdown = false;
    std::unique_ptr<QWidget> m_pWindow;
};

} // namespace

int main(int argc, char** argv) {
    return LAppMain(argc, argv, [] { return std::make_unique<TestMainWindow>(); });
}
