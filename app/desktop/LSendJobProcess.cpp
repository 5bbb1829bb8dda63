/*
 * Runs the borrowed job function; a null pointer or empty function fails.
 */
#include "app/desktop/LSendJobProcess.h"

LProcessResult Process(LProcessInterface& process, LSendWindowJob& job) {
    return job.pJob && *job.pJob ? (*job.pJob)(process) : kLProcessFailed;
}

template class LProcessDialog<LSendWindowJob>;
