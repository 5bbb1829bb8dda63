#pragma once
// The desktop's side of sending: the recipient prompts, the progress window, alerts, the
// PDF save panel and the settings windows a send asks for. The desktop program installs
// one at start-up; the background service never does.

#include "app/net/LSendWindowSteps.h"

class LDesktopSendWindowSteps : public LSendWindowSteps {
public:
    bool PromptEmailAddress(QWidget* parent, char* address, bool& remember,
                            LStringLongTemplate<char>& comment, const char* rememberText) override;
    bool PromptFaxNumber(QWidget* parent, char* faxNumber, bool& remember,
                         const char* rememberText) override;
    bool PromptEmailDetails(QWidget* parent, char* address, bool& remember, bool& attachPDF,
                            LStringLongTemplate<char>& comment, const char* rememberText,
                            eEmailDetailPromptDlgType kind) override;
    LProcessResult
    RunWithProgress(QWidget* parent, const char* caption,
                    const std::function<LProcessResult(LProcessInterface&)>& job) override;
    int Alert(QWidget* parent, const char* text, const char* caption, const char* firstButton,
              const char* secondButton) override;
    bool BrowseSavePDF(QWidget* parent, char* path, char* folder) override;
    void OpenSettingsPage(QWidget* parent, LProfile& business, int page) override;
    bool OpenFaxSettings(QWidget* parent) override;
};

// The one instance of the desktop program, made on first use.
LDesktopSendWindowSteps& LDesktopSendWindowStepsInstance();
