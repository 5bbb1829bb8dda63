#pragma once
// Progress windows bound to one job: MainFunction calls Process(interface, data) for the
// job's data and keeps its result (2, failed, until the job ran). The caller constructs
// one with a caption, calls Open with the parent view, reads the result and destroys it.
// Each job type is instantiated once, where the job's library meets the desktop.

#include "llib/qt/LProgressDialog.h"

template <class Data>
class LProcessDialog : public LProgressDialog {
public:
    LProcessDialog(const char* caption, Data& data) : LProgressDialog(caption), data(data) {}

    bool MainFunction() override {
        result = Process(static_cast<LProcessInterface&>(*this), data);
        return true;
    }

    LProcessResult result = kLProcessFailed;
    Data& data;
};

template <class Data>
class LProcessDialogConfirmCancel : public LProgressDialogConfirmCancel {
public:
    // Without a confirmation text Cancel stops without asking.
    LProcessDialogConfirmCancel(const char* caption, const char* confirmation, Data& data)
        : LProgressDialogConfirmCancel(caption, confirmation), data(data) {}

    bool MainFunction() override {
        result = Process(static_cast<LProcessInterface&>(*this), data);
        return true;
    }

    LProcessResult result = kLProcessFailed;
    Data& data;
};

// A progress window for work that the caller does itself between DirectOpen and the
// end; Close (Cancel included) closes the window at once.
class LProcessDialogRunInterface : public LProgressDialog {
public:
    explicit LProcessDialogRunInterface(const char* caption) : LProgressDialog(caption) {}
    ~LProcessDialogRunInterface() override;

    // Remembers the view for Close.
    bool DirectOpen(QWidget* parentView);
    bool MainFunction() override { return false; }
    void Close() override;
    using LProgressDialog::Close;

    QPointer<QWidget> pOpenedView;
};
