#pragma once
// The desktop's side of the crash and hang diagnostics: the questions after a run that
// ended abnormally, the bug report the user may choose to send, the "-crashhandler" mode,
// the main window's start and end steps around them, and the machine figures of the
// windows' bug-report commands. Nothing leaves the machine before the user presses
// "バグを報告", and the report question shows the report's text as its details.

#include <ctime>

class QWidget;

// The main window's start: notes the run's start, takes the hang detector's file and,
// when the last run ended abnormally, asks about it.
void LMainWindowDiagnosticsStart();
// The main window's normal end: the run time, the close-time checks (skipped when the
// session ends the program), the hang detector's file deleted and the marker set.
void EvMainWindowUtilBaseDestroy(bool skipExitChecks);
// The close-time checks when the window closes to the background.
void LMainWindowCloseChecks();

// Opens the bug page and, with crash and a crash report, uploads the report.
void LDebugHangDetectorBugReport(bool crash, QWidget* view);
// The whole "-crashhandler" mode under a running QApplication: waits for the fresh
// report, asks, reports when asked to. Answers the exit status.
int LDebugCrashHandlerBugReport();

// The frame windows' bug-report hooks: the machine figures and the fault record.
void LDiagnosticsSetFrameWindowHooks();

// Tests: how long "-crashhandler" looks for a fresh report (tries, ms apart) and the pause
// between the two questions.
void LDiagnosticsSetWaits(int freshReportTries, unsigned freshReportIntervalMs,
                          unsigned questionPauseMs);
