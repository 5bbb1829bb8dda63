#pragma once
// The interface every long operation takes: it polls whether it should stop, waits
// through the interface, and reports errors, status lines and progress to it. The same
// code then runs under a progress window, on a worker thread, in a web job or with no
// user interface at all (LProcessInterfaceVoid).

#include "llib/gen/LPrintfArg.h"
#include "llib/gen/LSignalObject.h"

#include <cstddef>
#include <string>

// The result of a long operation, and of the waits.
enum LProcessResult : int {
    kLProcessDone = 0,    // done; for a wait: a signal fired or the time elapsed
    kLProcessStopped = 1, // stopped by request
    kLProcessFailed = 2,  // failed; for a wait: timed out or failed
};

class LProcessInterface {
public:
    virtual ~LProcessInterface() = default;

    virtual bool IsToStop() = 0;
    virtual LProcessResult ProcessWait(unsigned timeoutMs) = 0;
    virtual LProcessResult ProcessWaitSignal(const LSignalObjectRef& signal,
                                             unsigned timeoutMs) = 0;
    virtual LProcessResult ProcessWaitSignalObjectGroup(LSignalObjectGroup& group,
                                                        unsigned timeoutMs) = 0;
    virtual LProcessResult ProcessWaitUntilStopped() { return ProcessWait(kLWaitForever); }
    virtual LProcessResult ProcessWaitSignalForever(const LSignalObjectRef& signal) {
        return ProcessWaitSignal(signal, kLWaitForever);
    }
    virtual LProcessResult ProcessWaitSignalObjectGroupForever(LSignalObjectGroup& group) {
        return ProcessWaitSignalObjectGroup(group, kLWaitForever);
    }
    virtual void SetError(const char* text) { (void)text; }
    virtual void SetStatus(const char* text, int line) { (void)text, (void)line; }
    virtual void SetProgress(double fraction) { (void)fraction; }
    virtual void SetProgressIndeterminateOn() {}
    virtual void SetProgressIndeterminateOff() {}

    // Format into 8,192 bytes and report.
    template <class... A>
    void SetErrorF(const char* format, const A&... args) {
        SetErrorArgs(format, LPrintfArgs<A...>(args...).items, sizeof...(A));
    }
    template <class... A>
    void SetStatusF(int line, const char* format, const A&... args) {
        SetStatusArgs(line, format, LPrintfArgs<A...>(args...).items, sizeof...(A));
    }

private:
    void SetErrorArgs(const char* format, const LPrintfArg* args, size_t count);
    void SetStatusArgs(int line, const char* format, const LPrintfArg* args, size_t count);
};

// Work without a user interface that cannot be stopped.
class LProcessInterfaceVoid : public LProcessInterface {
public:
    bool IsToStop() override { return false; }
    LProcessResult ProcessWait(unsigned timeoutMs) override;
    LProcessResult ProcessWaitSignal(const LSignalObjectRef& signal, unsigned timeoutMs) override;
    LProcessResult ProcessWaitSignalObjectGroup(LSignalObjectGroup& group,
                                                unsigned timeoutMs) override;
};

// Forwards stopping, waiting and errors to a parent.
class LProcessInterfaceNested : public LProcessInterface {
public:
    explicit LProcessInterfaceNested(LProcessInterface& parent) : m_pParent(&parent) {}

    bool IsToStop() override { return m_pParent->IsToStop(); }
    LProcessResult ProcessWait(unsigned timeoutMs) override {
        return m_pParent->ProcessWait(timeoutMs);
    }
    LProcessResult ProcessWaitSignal(const LSignalObjectRef& signal, unsigned timeoutMs) override {
        return m_pParent->ProcessWaitSignal(signal, timeoutMs);
    }
    LProcessResult ProcessWaitSignalObjectGroup(LSignalObjectGroup& group,
                                                unsigned timeoutMs) override {
        return m_pParent->ProcessWaitSignalObjectGroup(group, timeoutMs);
    }
    LProcessResult ProcessWaitUntilStopped() override {
        return m_pParent->ProcessWaitUntilStopped();
    }
    LProcessResult ProcessWaitSignalForever(const LSignalObjectRef& signal) override {
        return m_pParent->ProcessWaitSignalForever(signal);
    }
    LProcessResult ProcessWaitSignalObjectGroupForever(LSignalObjectGroup& group) override {
        return m_pParent->ProcessWaitSignalObjectGroupForever(group);
    }
    void SetError(const char* text) override { m_pParent->SetError(text); }

protected:
    LProcessInterface* m_pParent;
};

// Keeps the error of a step instead of reporting it, so that the caller decides whether
// it is one; status and progress go to the parent.
class LProcessInterfaceErrorKeeper : public LProcessInterfaceNested {
public:
    explicit LProcessInterfaceErrorKeeper(LProcessInterface& parent)
        : LProcessInterfaceNested(parent) {}
    void SetError(const char* text) override { m_error = text ? text : ""; }
    void SetStatus(const char* text, int line) override { m_pParent->SetStatus(text, line); }
    void SetProgress(double fraction) override { m_pParent->SetProgress(fraction); }
    // Hands the kept error on to the parent.
    void ReportError() { m_pParent->SetError(m_error.c_str()); }
    std::string m_error;
};

// A sub-operation: its progress maps into [offset, offset + scale] of the parent's
// progress and its status goes to the parent's next status line.
class LProcessInterfaceSubProcess : public LProcessInterfaceNested {
public:
    LProcessInterfaceSubProcess(LProcessInterface& parent, double offset, double scale)
        : LProcessInterfaceNested(parent), m_offset(offset), m_scale(scale) {}

    void SetStatus(const char* text, int line) override { m_pParent->SetStatus(text, line + 1); }
    void SetProgress(double fraction) override {
        m_pParent->SetProgress(fraction * m_scale + m_offset);
    }
    void SetProgressIndeterminateOn() override {}
    void SetProgressIndeterminateOff() override {}
    void SetRange(double offset, double scale) {
        m_offset = offset;
        m_scale = scale;
    }

private:
    double m_offset;
    double m_scale;
};
