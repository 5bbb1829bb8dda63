#pragma once
// The small modal progress window of long jobs: an icon, two status lines, a bar, an
// optional third line and a Cancel button. The window is the job's process interface: the
// job runs on the main thread inside MainFunction, and its stop tests and waits keep the
// window alive (see LMacProcessInterfaceModal.h). Cancel only requests a stop; the window
// stays until the job returns.

#include "llib/qt/LDialog.h"
#include "llib/qt/LMacProcessInterfaceModal.h"

#include <QPointer>

#include <cstddef>

class QWidget;

// The controls of the progress window.
inline constexpr int kIdProgressStatus0 = 101;
inline constexpr int kIdProgressStatus1 = 102;
inline constexpr int kIdProgressBar = 104;
inline constexpr int kIdProgressExtraLine = 106;
inline constexpr int kIdProgressNotice = 107;
inline constexpr int kIdProgressIcon = 110;
inline constexpr int kProgressDefaultIconId = 300;

inline constexpr char kLProgressContinueCaption[] = "続行する";

class LProgressDialog : public LMacProcessInterfaceModal, public LDialog {
public:
    // The caption is not copied: it must outlive the dialog.
    explicit LProgressDialog(const char* caption);
    ~LProgressDialog() override;

    // Opens the window over the parent view's window (a null view: over the running modal
    // window, if any), runs MainFunction in its modal session and closes it. False without
    // running the job when the parent is laying its controls out.
    bool Open(QWidget* parentView);
    // Finds the parent and makes and shows the window; false when the parent is laying out.
    bool _Open(QWidget* parentView, bool extraLine);
    // Opens the window and its session for work done by the caller, who ends with
    // DirectClose; false only when the window could not be made.
    bool DirectOpen(QWidget* parentView);
    void DirectClose(QWidget* view);
    void OpenModalWindow();
    // Ends the session and destroys the window; the stop flag stays set.
    void CloseModalWindow();

    // Lines 0 and 1; any other line is ignored.
    void SetStatus(const char* text, int line) override;
    void SetProgress(double fraction) override;
    void SetProgressIndeterminateOn() override;
    void SetProgressIndeterminateOff() override;
    // An alert over the window with one button (szErrorButton); the job goes on afterwards.
    void SetError(const char* text) override;

    // Cancel, Escape and every close: disables Cancel and requests a stop.
    void Close() override;
    void Close(int code) override;
    // Runs the job; true when it ran.
    virtual bool MainFunction() = 0;

    LMacWindow* pParentWindow = nullptr;
    QPointer<QWidget> pParentView;
    bool bExtraLine = false;
    const char* szCaption;
    // The error alert's button: what pressing it leads to ("続行する" unless the opener
    // knows better, such as a test that ends with its error).
    const char* szErrorButton = kLProgressContinueCaption;
    // The error alert's caption where the window's own, which tells what is under way,
    // would mislead (null: the window's caption).
    const char* szErrorCaption = nullptr;
    int iIconId = kProgressDefaultIconId;

private:
    void CreateProgressDialog();
};

// A Cancel that asks first, when a confirmation text is given.
class LProgressDialogConfirmCancel : public LProgressDialog {
public:
    static constexpr size_t kConfirmationSize = 260;

    // The text is copied, cut at a whole character; null or empty: no question.
    LProgressDialogConfirmCancel(const char* caption, const char* confirmation);

    // Asks "キャンセルを確認" with "中止する" (default) and "続行する"; only the first stops.
    void Close(int code) override;
    using LProgressDialog::Close;

    char szConfirmation[kConfirmationSize] = {};
};
