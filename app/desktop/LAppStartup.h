#pragma once
// The process-wide initialisers of the desktop program, run in a fixed order on the main
// thread once the application object exists. Nothing of Qt is made by a static
// constructor; other parts of the program make their own process-wide objects on first
// use.

// Connects the lower layers' hooks to the layers above them; also run by the service.
void LAppConnectHooks();

// Loads the program's fonts and makes IPA Gothic the application font. Needs the
// QApplication.
void LAppSetApplicationFont();

// Loads the program's fonts, makes IPA Gothic the application font, connects the hooks,
// installs the send window steps, fills the start-up tables and makes the error-report
// e-mailer, which mails the log's error lines once "EmailErrors"/"On" is set. Needs the
// QApplication.
void LAppStartupInit();

// Stops and frees the error-report e-mailer; the process entry calls it once the
// application has ended.
void LAppStartupEnd();
