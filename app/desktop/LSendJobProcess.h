#pragma once
// A send job handed to the desktop as a function, run under the progress window like
// every other job type: Process calls the function with the window as its process
// interface. Instantiated once, in LSendJobProcess.cpp.

#include "llib/gen/LProcessInterface.h"
#include "llib/qt/LProcessDialog.h"

#include <functional>

struct LSendWindowJob {
    // Borrowed from the caller for the run.
    const std::function<LProcessResult(LProcessInterface&)>* pJob = nullptr;
};

LProcessResult Process(LProcessInterface& process, LSendWindowJob& job);

extern template class LProcessDialog<LSendWindowJob>;
