#pragma once
// What sending a document asks of the desktop's windows: the recipient prompts, the
// progress window a job runs under, alerts, the save panel and the settings pages. The
// send functions know no window library; the desktop program installs its implementation
// once at start-up. A send with a null parent view never asks it, so the service, the
// recurring runs and the automated e-mail thread need none.

#include "llib/gen/LProcessInterface.h"
#include "llib/gen/LString.h"

#include <cstdint>
#include <functional>

class LProfile;
class QWidget;

// The kind of document the e-mail details prompt asks about: its wording and help topic.
enum eEmailDetailPromptDlgType : int32_t {
    kEmailDetailInvoice = 0,
    kEmailDetailPayment = 1,
    kEmailDetailRefund = 2,
};

// The settings sheet's pages a failed send offers to open.
inline constexpr int kSendSettingsPageEmail = 21;
inline constexpr int kSendSettingsPageOther = 22;

class LSendWindowSteps {
public:
    virtual ~LSendWindowSteps() = default;

    // The prompts answer true for OK; address and fax buffers hold kLFixedBufferSize bytes.
    // A null remember text keeps the prompt's own caption, "" hides the box.
    virtual bool PromptEmailAddress(QWidget* parent, char* address, bool& remember,
                                    LStringLongTemplate<char>& comment,
                                    const char* rememberText) = 0;
    virtual bool PromptFaxNumber(QWidget* parent, char* faxNumber, bool& remember,
                                 const char* rememberText) = 0;
    virtual bool PromptEmailDetails(QWidget* parent, char* address, bool& remember, bool& attachPDF,
                                    LStringLongTemplate<char>& comment, const char* rememberText,
                                    eEmailDetailPromptDlgType kind) = 0;

    // Runs job on this thread under a modal progress window with the caption; the job's
    // result, or failed (2) when the window could not open.
    virtual LProcessResult
    RunWithProgress(QWidget* parent, const char* caption,
                    const std::function<LProcessResult(LProcessInterface&)>& job) = 0;

    // A modal alert; secondButton may be null for one button. 1 answers the first button,
    // anything else (the second, Escape, the close box) 2.
    virtual int Alert(QWidget* parent, const char* text, const char* caption,
                      const char* firstButton, const char* secondButton) = 0;

    // The save panel for a PDF: path proposes the file name and receives the chosen path,
    // folder is where it starts and receives the chosen folder; false when cancelled.
    virtual bool BrowseSavePDF(QWidget* parent, char* path, char* folder) = 0;

    // The business's settings sheet on one of its pages, and the fax settings dialog (true
    // when it was confirmed).
    virtual void OpenSettingsPage(QWidget* parent, LProfile& business, int page) = 0;
    virtual bool OpenFaxSettings(QWidget* parent) = 0;
};

// The installed steps stay the caller's; null removes them.
void LSendSetWindowSteps(LSendWindowSteps* steps);
// The installed steps; null when no desktop installed any.
LSendWindowSteps* LSendGetWindowSteps();
