#pragma once
// The background service process ("-service") and its helper ("-service -install",
// "-service -uninstall"). Both run as the user who started them.

#include "app/web/LServiceEngine.h"
#include "app/web/MainEngine.h"

// What ServiceMain writes to standard output once its pipe listener runs.
inline constexpr const char* kServiceStartedMarker = "<STOP_PIPE_BLOCKING>";

// The running engine, or null; the termination signal handler stops it.
extern LServiceEngine<MainEngine>* pServiceEngine;

// Runs the service until it is told to stop; answers the process's exit status.
int ServiceMain();
// The helper's action for the third argument; answers the exit status.
int ServiceHelper(const char* action);

// SIGTERM and SIGINT: one byte on the engine's stop signal, nothing else.
void LServiceTermSignalHandler(int signal);
